#pragma once

#include <string>
#include <string_view>
#include <vector>

// The wording of the notices shown when windows need more room than their tiles. The singular or plural
// form follows the number of entries passed, not the number of distinct names.
namespace brivola::FitNotice {

inline constexpr std::string_view overlapTitle = "Windows overlap";
inline constexpr std::string_view dividerTitle = "Divider stopped";

// "A", "A and B", "A, B and C"; no names reads as "A window".
std::string names(const std::vector<std::string>& apps);
std::string overlap(const std::vector<std::string>& apps);
// The overlap text with advice, kept as the screen's note for the problem report.
std::string overlapNote(const std::vector<std::string>& apps);
std::string dividerStopped(const std::vector<std::string>& apps);

} // namespace brivola::FitNotice
