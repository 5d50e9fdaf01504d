/*
 * Implements the simulated desktop behind the common test interface, along with the title lookup
 * that any desktop inherits. Opening a window records its id under its title, and the frame lookup
 * later goes through that record, while element searches the application's own listing instead.
 */
#include "TestDesktop.h"

namespace brivola {

std::optional<WindowRef> TestDesktop::element(std::int32_t pid, const std::string& title) {
    WindowAccess& windows = platform().windows;
    // A listing that cannot be read counts as empty, so the caller gets no ref rather than an
    // error. Windows whose facts cannot be read are skipped.
    for (const WindowRef& window : windows.windowsOf(pid).value_or(std::vector<WindowRef>{})) {
        const std::optional<WindowFacts> facts = windows.facts(window);
        if (facts && facts->title == title) {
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
        window.kind = WindowKind::dialog;
        window.hasMinimizeButton = false;
        window.hasFullScreenButton = false;
    }
    // A second window with the same title would replace this id and leave the first one out of
    // reach.
    ids_[spec.title] = desk.openWindow(pid, window);
}

PlatformRect SimTestDesktop::frameOf(const std::string& title) {
    // Throws for a title that was never opened here.
    return desk.window(ids_.at(title)).frame;
}

std::vector<TestDesktopKind> testDesktops() {
    return {{"Sim", [] { return std::make_unique<SimTestDesktop>(); }}};
}

} // namespace brivola
