#pragma once

#include <string>
#include <string_view>

namespace brivola {

// A failed change of the autostart entry as the switch beside it says it: what failed, the file and
// the reason, with the home folder as "~" so that it fits.
std::string loginFailureNote(std::string_view failure, std::string_view home);

} // namespace brivola
