#pragma once

#include "TilerCore/TileRect.h"
#include "TilerCore/Time.h"

#include <string>
#include <string_view>

// The float notice's decisions: how long it stays, how wide it is, where it sits and what it says aloud.
namespace brivola::FloatHUDLayout {

inline constexpr Duration fadeIn = std::chrono::milliseconds(150);
inline constexpr Duration fadeOut = std::chrono::milliseconds(300);

// 0.06 s a character of the detail, at least 1.8 s and at most 5.0 s.
Duration holdTime(std::string_view detail);

// 200 points for a detail under 41 characters, else 280.
double cardWidth(std::string_view detail);

// Centred on the usable area, its bottom edge 40 points above the area's bottom; whole points.
TileRect frame(const TileRect& usable, double width, double height);

// The title, ". ", then the detail.
std::string announcement(std::string_view title, std::string_view detail);

} // namespace brivola::FloatHUDLayout
