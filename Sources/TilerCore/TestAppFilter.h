#pragma once

#include <optional>
#include <string>
#include <string_view>

// The allow list that narrows a test run to a few applications.
namespace brivola::TestAppFilter {

// True only when the bundle identifier is present and equals one entry of the comma-separated list
// exactly; entries are trimmed of spaces and tabs, empty ones are dropped.
bool allows(const std::optional<std::string>& bundle, std::string_view only);

} // namespace brivola::TestAppFilter
