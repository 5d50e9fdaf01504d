/*
 * Builds the menu panel's wording from plain values, with no state kept between calls, so the same
 * input gives the same text.
 */
#include "TilerUI/MenuPanel/MenuPanelTexts.h"

#include <QString>

namespace brivola::MenuPanelTexts {

std::string status(bool needsPermission, bool tilingOn) {
    if (needsPermission) {
        return "Needs permission";
    }
    return tilingOn ? "Tiling on" : "Tiling off";
}

std::string styleName(LayoutStyle style) {
    std::string name(toString(style));
    // Plain ASCII arithmetic, 'g' - 'a' + 'A' giving 'G': the name must not be empty and must
    // begin with a small letter from a to z.
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string capacity(LayoutStyle style, std::int64_t capacity) {
    return styleName(style) + " holds up to " + std::to_string(capacity) + " windows on this screen.";
}

std::string windowCount(std::int64_t windows) {
    // Only exactly one takes the singular, so none reads "0 windows".
    return windows == 1 ? "1 window" : std::to_string(windows) + " windows";
}

std::string appsHeading(std::int64_t displayCount, const std::string& screenName) {
    if (displayCount < 2) {
        return "Apps on this screen";
    }
    // Lowered through QString, which handles letters beyond ASCII that a byte-by-byte change would
    // miss.
    return "Apps on " + QString::fromStdString(screenName).toLower().toStdString();
}

std::string quickLabel(const std::string& title, bool on) {
    return on ? title + ", on" : title;
}

std::string unregisteredShortcuts(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " shortcut" : " shortcuts") + " could not be set up";
}

} // namespace brivola::MenuPanelTexts
