#include "TestDesktop.h"

#include "Platform/AXNames.h"

#include <variant>

namespace brivola {

std::optional<WindowRef> TestDesktop::element(std::int32_t pid, const std::string& title) {
    Accessibility& ax = platform().accessibility;
    const AXResult<AXValue> windows = ax.copyAttribute(ax.applicationElement(pid), axname::windows);
    if (!windows.value) {
        return std::nullopt;
    }
    for (const WindowRef& window : std::get<std::vector<WindowRef>>(*windows.value)) {
        const AXResult<AXValue> name = ax.copyAttribute(window, axname::title);
        if (name.value && std::get<std::string>(*name.value) == title) {
            return window;
        }
    }
    return std::nullopt;
}

SimTestDesktop::SimTestDesktop() {
    desk.addScreen({.frame = {0, 0, 1440, 900}, .visibleFrame = PlatformRect{0, 0, 1440, 875}});
}

std::int32_t SimTestDesktop::launchApp(const std::string& bundle) {
    return desk.launchApp({.bundleIdentifier = bundle, .localizedName = bundle});
}

void SimTestDesktop::openWindow(std::int32_t pid, const TestWindowSpec& spec) {
    SimWindowSpec window;
    window.title = spec.title;
    window.frame = spec.frame;
    window.isResizable = spec.isResizable;
    if (spec.isDialog) {
        window.subrole = std::string(axname::dialog);
        window.hasMinimizeButton = false;
        window.hasFullScreenButton = false;
    }
    ids_[spec.title] = desk.openWindow(pid, window);
}

PlatformRect SimTestDesktop::frameOf(const std::string& title) {
    return desk.window(ids_.at(title)).frame;
}

std::vector<TestDesktopKind> testDesktops() {
    return {{"Sim", [] { return std::make_unique<SimTestDesktop>(); }}};
}

} // namespace brivola
