/*
 * Answers the interface's questions about screens, mostly with fixed values that ignore the
 * arguments. Two answers come from live data: the number of displays and whether a display is in
 * the clean-space set.
 */
#include "TilerSystem/TilerController.h"

namespace brivola {

// Placeholders until the interface queries land.

ScreenPrefs TilerController::prefs(const std::optional<std::string>&) const {
    return ScreenPrefs{};
}

std::optional<ScreenPrefs> TilerController::prefsForActiveDisplay() const {
    return std::nullopt;
}

// 5 for every style and display.
std::int64_t TilerController::capacity(LayoutStyle, const std::optional<std::string>&) const {
    return 5;
}

std::optional<std::string> TilerController::fitNote(const std::optional<std::string>&) const {
    return std::nullopt;
}

std::vector<TilerController::ScreenApp> TilerController::apps(const std::optional<std::string>&) const {
    return {};
}

// Lists the displays anew on each call, so the count follows screens that come and go.
std::int64_t TilerController::displayCount() const {
    return static_cast<std::int64_t>(Displays::all(platform_).size());
}

std::vector<DisplayOverlay> TilerController::displayOverlays() const {
    return {};
}

std::optional<SwitcherModel> TilerController::makeSwitcher(bool) const {
    return std::nullopt;
}

std::string TilerController::displayName(const std::string&) const {
    return "Screen";
}

// A key that was never added simply gives false.
bool TilerController::isCleanSpace(const std::string& displayKey) const {
    return cleanSpace_.contains(displayKey);
}

} // namespace brivola
