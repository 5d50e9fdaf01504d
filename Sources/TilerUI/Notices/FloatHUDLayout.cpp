/*
 * Pure arithmetic and text building for the float notice: no state is kept, and each result
 * depends on the arguments alone.
 */
#include "TilerUI/Notices/FloatHUDLayout.h"

#include "TilerCore/Text.h"

#include <algorithm>
#include <cmath>

namespace brivola::FloatHUDLayout {

Duration holdTime(std::string_view detail) {
    // 50 characters give 3.0 s; 30 or fewer stay at 1.8 s, and from 84 on the 5.0 s cap holds.
    const double characters = static_cast<double>(text::characterCount(detail));
    return secondsSpan(std::min(std::max(characters * 0.06, 1.8), 5.0));
}

double cardWidth(std::string_view detail) {
    return text::characterCount(detail) < 41 ? 200 : 280;
}

TileRect frame(const TileRect& usable, double width, double height) {
    const double x = std::round(usable.x + (usable.width - width) * 0.5);
    const double bottom = std::round(usable.maxY() - 40);
    return TileRect{x, bottom - height, width, height};
}

std::string announcement(std::string_view title, std::string_view detail) {
    std::string spoken(title);
    spoken += ". ";
    spoken += detail;
    return spoken;
}

} // namespace brivola::FloatHUDLayout
