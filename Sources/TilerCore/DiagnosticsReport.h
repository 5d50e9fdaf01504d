#pragma once

#include "TilerCore/DiagnosticsFacts.h"
#include "TilerCore/TilerSettings.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brivola::DiagnosticsReport {

inline constexpr std::size_t maxLogLines = 150;
inline constexpr std::size_t maxLineLength = 300;

// The plain-text problem report, lines joined by "\n" with none at the end.
std::string text(const DiagnosticsFacts& facts);

// A summary of the settings, then one line for each screen key in the order given.
std::vector<std::string> settingsLines(const TilerSettings& settings,
                                       const std::vector<std::string>& screenKeys);

// One log line with user folder names and e-mail addresses replaced, cut to `maxLineLength` characters.
// `home` is the user's own home folder, scrubbed wherever it lies; empty when unknown.
std::string clean(std::string_view line, std::string_view home = {});

} // namespace brivola::DiagnosticsReport
