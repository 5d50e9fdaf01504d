#pragma once

#include "TilerCore/ActivityStats.h"
#include "TilerCore/ScreenMemory.h"
#include "TilerCore/ShortcutMap.h"
#include "TilerCore/TileBoard.h"
#include "TilerCore/TilingPolicy.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace brivola {

enum class AppearanceChoice { dark, light, system };
// The colour of the plain background used for screen sharing.
enum class CleanTone { dark, gray, light };
// Borders around the active tile or around every tile.
enum class HighlightStyle { none, activeBorder, allBorders };

std::string_view toString(AppearanceChoice choice);
std::string_view toString(CleanTone tone);
std::string_view toString(HighlightStyle style);
std::optional<AppearanceChoice> appearanceChoiceFromString(std::string_view text);
std::optional<CleanTone> cleanToneFromString(std::string_view text);
std::optional<HighlightStyle> highlightStyleFromString(std::string_view text);

// Every user setting, saved whole in the settings file after each change.
struct TilerSettings {
    // The range the gap's slider offers; a gap read from the file is kept within it.
    static constexpr double lowestGap = 0.0;
    static constexpr double highestGap = 24.0;

    bool isEnabled = true;
    double gap = 8.0;
    ScreenMemory memory;
    TilingPolicy policy;
    ShortcutMap shortcuts;
    TileBoard::NewWindow newWindow = TileBoard::NewWindow::nextFreeTile;
    TileBoard::WhenFull whenFull = TileBoard::WhenFull::stack;
    ActivityStats activity;
    HighlightStyle highlight = HighlightStyle::none;
    bool dimOthers = false;
    // Kept within 0.1...0.8 when read from the file.
    double dimAmount = 0.35;
    bool activateOnHover = false;
    // Seconds, kept within 0.1...2.0 when read from the file.
    double hoverDelay = 0.35;
    bool hasCompletedWelcome = false;
    bool addedStartingLeftAlone = false;
    bool hoverBar = false;
    bool stackChips = true;
    bool quickChip = true;
    bool floatNotice = true;
    CleanTone cleanTone = CleanTone::dark;
    AppearanceChoice appearance = AppearanceChoice::dark;
    bool sameOnEveryScreen = false;

    bool operator==(const TilerSettings&) const = default;

    // All 22 keys, also those at their defaults.
    nlohmann::json toJson() const;

    // What reading had to do to a file's values.
    struct ReadNotes {
        // A present value did not read and keeps its default.
        bool dropped = false;
        // A number no control could set was brought within range, or hand-set sizes that would squeeze a
        // tile to nothing were dropped.
        bool outOfRange = false;
    };

    // Tolerant: each key is taken on its own, and a key that is missing, null or does not read keeps its
    // default; a nested object is taken whole or not at all. None when the top level is not an object.
    static std::optional<TilerSettings> fromJson(const nlohmann::json& value, ReadNotes* notes = nullptr);
};

} // namespace brivola
