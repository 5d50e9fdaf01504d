/*
 * Gives one window's element typed operations on top of the platform's window service, translating
 * between the platform's types and the tiler's own. Reads go to the platform on every call and
 * keep nothing, so two reads in a row may disagree. Writes report the platform's answer, and
 * coordinates are checked to be finite before they are sent.
 */
#include "TilerSystem/Adapters/AXWindow.h"

#include <cmath>
#include <utility>

namespace brivola {

namespace {

// A value that cannot be made: non-finite numbers are never sent to a window.
bool isWritable(double a, double b) {
    return std::isfinite(a) && std::isfinite(b);
}

WindowRole roleOf(WindowKind kind) {
    switch (kind) {
    case WindowKind::standard:
        return WindowRole::standard;
    case WindowKind::dialog:
        return WindowRole::dialog;
    case WindowKind::floating:
        return WindowRole::panel;
    case WindowKind::sheet:
        return WindowRole::sheet;
    case WindowKind::other:
        break;
    }
    // Reached for the kind other and for a value outside the enumerators; the policy floats such
    // windows, since it tiles only the standard role.
    return WindowRole::other;
}

} // namespace

std::optional<WindowFacts> AXWindow::facts(const Platform& platform) const {
    return platform.windows.facts(element);
}

std::optional<std::string> AXWindow::title(const Platform& platform) const {
    std::optional<WindowFacts> read = facts(platform);
    return read ? std::optional(std::move(read->title)) : std::nullopt;
}

bool AXWindow::isMinimized(const Platform& platform) const {
    const std::optional<WindowFacts> read = facts(platform);
    // False also when no facts could be read, so false alone does not prove that the window is
    // showing.
    return read && read->isMinimized;
}

std::optional<TileRect> AXWindow::frame(const Platform& platform) const {
    const std::optional<PlatformRect> read = platform.windows.frame(element);
    if (!read) {
        return std::nullopt;
    }
    return TileRect{read->x, read->y, read->width, read->height};
}

std::optional<TileSize> AXWindow::sizeIncrement(const Platform& platform) const {
    const std::optional<WindowFacts> read = facts(platform);
    // Absent in two cases the caller cannot tell apart: the facts could not be read, or the window
    // states no increment.
    if (!read || !read->sizeIncrement) {
        return std::nullopt;
    }
    return TileSize{read->sizeIncrement->width, read->sizeIncrement->height};
}

bool AXWindow::setFrame(const Platform& platform, const TileRect& rect) const {
    // std::round takes halves away from zero.
    const PlatformPoint origin{std::round(rect.x), std::round(rect.y)};
    const PlatformSize size{std::round(rect.width), std::round(rect.height)};
    // Rounding leaves NaN and infinity as they are, so checking the rounded values is enough.
    // Position and size are judged apart: with x NaN and a size of 800 by 600, only the size is
    // written and the answer is false.
    const bool placeable = isWritable(origin.x, origin.y);
    const bool sizeable = isWritable(size.width, size.height);
    if (placeable && sizeable) {
        return platform.windows.setFrame(element, PlatformRect{origin.x, origin.y, size.width, size.height});
    }
    // What can be written still is, and the write as a whole fails.
    if (sizeable) {
        platform.windows.setSize(element, size);
    }
    if (placeable) {
        platform.windows.setPosition(element, origin);
    }
    return false;
}

WindowTraits AXWindow::traits(const Platform& platform, std::string app) const {
    // The default facts are the neutral ones.
    return traits(facts(platform).value_or(WindowFacts{}), std::move(app));
}

WindowTraits AXWindow::traits(const WindowFacts& facts, std::string app) {
    WindowTraits traits;
    traits.app = std::move(app);
    traits.title = facts.title;
    traits.role = roleOf(facts.kind);
    traits.hasMinimizeButton = facts.hasMinimizeButton;
    traits.hasFullScreenButton = facts.hasFullScreenButton;
    traits.isModal = facts.isModal;
    // Set to a constant, so for windows read here the policy's dialog test rests on role, modality
    // and the two title bar buttons.
    traits.hasDialogButtons = false;
    traits.isResizable = facts.isResizable;
    traits.isMinimized = facts.isMinimized;
    traits.isFullScreen = facts.isFullScreen;
    return traits;
}

bool AXWindow::raise(const Platform& platform) const {
    return platform.windows.raise(element);
}

bool AXWindow::setMinimized(const Platform& platform, bool minimized) const {
    return platform.windows.setMinimized(element, minimized);
}

bool AXWindow::focus(const Platform& platform) const {
    return platform.windows.focus(element);
}

bool AXWindow::setPosition(const Platform& platform, double x, double y) const {
    // The check comes first, so a non-finite coordinate answers false without reaching the
    // platform.
    return isWritable(x, y) && platform.windows.setPosition(element, PlatformPoint{x, y});
}

bool AXWindow::setSize(const Platform& platform, double width, double height) const {
    return isWritable(width, height) && platform.windows.setSize(element, PlatformSize{width, height});
}

} // namespace brivola
