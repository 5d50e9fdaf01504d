/*
 * Builds one fixed, fully changed `TilerSettings` value by starting from the defaults and
 * overwriting them field by field.
 */
#pragma once

#include "TilerCore/TilerSettings.h"

namespace brivola {

// Every setting away from its default, so that a field that a save, a load or a merge forgets shows.
inline TilerSettings customSettings() {
    // A field added to `TilerSettings` needs a line here too; left at its default, its loss would
    // go unnoticed.
    TilerSettings s;
    s.isEnabled = false;
    s.gap = 12.5;
    s.memory.defaults = ScreenPrefs(LayoutStyle::rows, 2, MainShare::sixty);
    // This entry differs from `defaults` above and also fills the optional sizes, so mixing up the
    // two shows.
    s.memory.perScreen["37D8832A-2D66-02CA-B9F7-8F30A301B230"] =
        ScreenPrefs(LayoutStyle::side, 4, MainShare::twoThirds, std::vector<double>{1.5, 1}, 0.62);
    s.policy.excludedApps = {"org.gimp.Gimp"};
    // One rule has a title and one has none, to cover both forms.
    s.policy.rules = {{"firefox", "Library"}, {"xterm", std::nullopt}};
    s.shortcuts.setPrefix(Modifiers{Modifiers::command});
    s.shortcuts.set(KeyCombo{40, Modifiers{Modifiers::control, Modifiers::shift}}, TilerAction::retile);
    s.shortcuts.disable(TilerAction::cheatSheet);
    s.newWindow = TileBoard::NewWindow::mainTile;
    s.whenFull = TileBoard::WhenFull::floating;
    s.activity.days["2026-03-07"] = {4, 5, 6};
    s.highlight = HighlightStyle::allBorders;
    s.dimOthers = true;
    s.dimAmount = 0.5;
    s.activateOnHover = true;
    s.hoverDelay = 1.25;
    s.hasCompletedWelcome = true;
    s.addedStartingLeftAlone = true;
    s.hoverBar = true;
    s.stackChips = false;
    s.quickChip = false;
    s.floatNotice = false;
    s.cleanTone = CleanTone::gray;
    s.appearance = AppearanceChoice::system;
    s.sameOnEveryScreen = true;
    return s;
}

} // namespace brivola
