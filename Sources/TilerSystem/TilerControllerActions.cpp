/*
 * Gives the controller's user actions bodies that leave its state as it is: the commands take
 * their arguments and return at once. The two display lookups answer none, so callers have to
 * handle an absent key.
 */
#include "TilerSystem/TilerController.h"

namespace brivola {

// Placeholders until keyboard action dispatch lands.

void TilerController::perform(TilerAction) {}

void TilerController::setStyle(LayoutStyle, const std::optional<std::string>&, ActivityStats::Input) {}

void TilerController::setCount(std::int64_t, const std::optional<std::string>&, ActivityStats::Input) {}

void TilerController::setTiled(bool, const std::string&) {}

void TilerController::retile() {}

void TilerController::restoreNormal(const std::optional<std::string>&) {}

void TilerController::activate(WindowId) {}

std::optional<std::string> TilerController::pointerDisplayKey() const {
    return std::nullopt;
}

std::optional<std::string> TilerController::activeDisplayKey() const {
    return std::nullopt;
}

// The answer is the given key alone, even when it is empty or names no connected display.
std::vector<std::string> TilerController::targets(const std::string& displayKey) const {
    return {displayKey};
}

// The callback is not called, so callers can't count on its effects.
void TilerController::withFocused(const std::function<void(WindowId, const std::string&)>&) {}

void TilerController::toggleFloat() {}

void TilerController::stepMainShare(std::int64_t) {}

void TilerController::toggleCleanSpace() {}

void TilerController::swap(Direction) {}

void TilerController::cycle(bool) {}

void TilerController::moveToNextScreen() {}

} // namespace brivola
