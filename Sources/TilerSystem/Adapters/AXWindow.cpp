#include "TilerSystem/Adapters/AXWindow.h"

#include "Platform/AXNames.h"

#include <cmath>
#include <utility>

namespace brivola {

namespace {

// A value that cannot be made: non-finite numbers are never sent to a window.
bool isWritable(double a, double b) {
    return std::isfinite(a) && std::isfinite(b);
}

AXStatus writeSize(const Platform& platform, const WindowRef& element, const PlatformSize& size) {
    if (!isWritable(size.width, size.height)) {
        return AXStatus::failure;
    }
    return platform.accessibility.setAttribute(element, axname::size, size);
}

} // namespace

std::optional<std::string> AXWindow::string(const Platform& platform, std::string_view attribute) const {
    AXResult<AXValue> read = platform.accessibility.copyAttribute(element, attribute);
    if (!read.isSuccess() || !read.value) {
        return std::nullopt;
    }
    if (auto* text = std::get_if<std::string>(&*read.value)) {
        return std::move(*text);
    }
    return std::nullopt;
}

bool AXWindow::boolean(const Platform& platform, std::string_view attribute) const {
    const AXResult<AXValue> read = platform.accessibility.copyAttribute(element, attribute);
    if (!read.isSuccess() || !read.value) {
        return false;
    }
    const bool* value = std::get_if<bool>(&*read.value);
    return value != nullptr && *value;
}

std::optional<std::string> AXWindow::role(const Platform& platform) const {
    return string(platform, axname::role);
}

std::optional<std::string> AXWindow::subrole(const Platform& platform) const {
    return string(platform, axname::subrole);
}

std::optional<std::string> AXWindow::title(const Platform& platform) const {
    return string(platform, axname::title);
}

bool AXWindow::isMinimized(const Platform& platform) const {
    return boolean(platform, axname::minimized);
}

std::optional<TileRect> AXWindow::frame(const Platform& platform) const {
    const AXResult<AXValue> position = platform.accessibility.copyAttribute(element, axname::position);
    if (!position.isSuccess() || !position.value) {
        return std::nullopt;
    }
    const auto* point = std::get_if<PlatformPoint>(&*position.value);
    if (point == nullptr) {
        return std::nullopt;
    }
    const AXResult<AXValue> size = platform.accessibility.copyAttribute(element, axname::size);
    if (!size.isSuccess() || !size.value) {
        return std::nullopt;
    }
    const auto* extent = std::get_if<PlatformSize>(&*size.value);
    if (extent == nullptr) {
        return std::nullopt;
    }
    return TileRect{point->x, point->y, extent->width, extent->height};
}

std::optional<TileSize> AXWindow::sizeIncrement(const Platform& platform) const {
    const AXResult<AXValue> read = platform.accessibility.copyAttribute(element, axname::sizeIncrement);
    if (!read.isSuccess() || !read.value) {
        return std::nullopt;
    }
    const auto* step = std::get_if<PlatformSize>(&*read.value);
    if (step == nullptr) {
        return std::nullopt;
    }
    return TileSize{step->width, step->height};
}

bool AXWindow::setFrame(const Platform& platform, const TileRect& rect) const {
    // std::round takes halves away from zero.
    const PlatformPoint origin{std::round(rect.x), std::round(rect.y)};
    const PlatformSize size{std::round(rect.width), std::round(rect.height)};

    if (isWritable(origin.x, origin.y) && isWritable(size.width, size.height)) {
        const AXStatus whole = platform.accessibility.setAttribute(
            element, axname::frame, PlatformRect{origin.x, origin.y, size.width, size.height});
        if (whole != AXStatus::attributeUnsupported) {
            return whole == AXStatus::success;
        }
    }
    // Sizing first lets a window that would not fit at the new place move there.
    writeSize(platform, element, size);
    if (!isWritable(origin.x, origin.y)) {
        return false;
    }
    const AXStatus positionStatus = platform.accessibility.setAttribute(element, axname::position, origin);
    // Sizing again catches a window that clamped its size to the screen it was on before the move.
    const AXStatus sizeStatus = writeSize(platform, element, size);
    return positionStatus == AXStatus::success && sizeStatus == AXStatus::success;
}

WindowTraits AXWindow::traits(const Platform& platform, std::string app) const {
    WindowTraits traits;
    traits.app = std::move(app);
    traits.title = title(platform).value_or("");

    const std::optional<std::string> sub = subrole(platform);
    if (sub == axname::standardWindow) {
        traits.role = WindowRole::standard;
    } else if (sub == axname::dialog || sub == axname::systemDialog) {
        traits.role = WindowRole::dialog;
    } else if (sub == axname::floatingWindow || sub == axname::systemFloatingWindow) {
        traits.role = WindowRole::panel;
    } else {
        traits.role = role(platform) == axname::sheetRole ? WindowRole::sheet : WindowRole::other;
    }

    const auto hasValue = [&](std::string_view attribute) {
        const AXResult<AXValue> read = platform.accessibility.copyAttribute(element, attribute);
        return read.isSuccess() && read.value.has_value();
    };
    traits.hasMinimizeButton = hasValue(axname::minimizeButton);
    traits.hasFullScreenButton = hasValue(axname::fullScreenButton);
    traits.isModal = boolean(platform, axname::modal);
    traits.hasDialogButtons = false;
    const AXResult<bool> settable = platform.accessibility.isAttributeSettable(element, axname::size);
    traits.isResizable = settable.isSuccess() && settable.value.value_or(false);
    traits.isMinimized = boolean(platform, axname::minimized);
    traits.isFullScreen = boolean(platform, axname::fullScreen);
    return traits;
}

bool AXWindow::raise(const Platform& platform) const {
    return platform.accessibility.performAction(element, axname::raise) == AXStatus::success;
}

bool AXWindow::setBoolean(const Platform& platform, std::string_view attribute, bool value) const {
    return platform.accessibility.setAttribute(element, attribute, value) == AXStatus::success;
}

bool AXWindow::setPosition(const Platform& platform, double x, double y) const {
    if (!isWritable(x, y)) {
        return false;
    }
    return platform.accessibility.setAttribute(element, axname::position, PlatformPoint{x, y}) ==
           AXStatus::success;
}

bool AXWindow::setSize(const Platform& platform, double width, double height) const {
    return writeSize(platform, element, PlatformSize{width, height}) == AXStatus::success;
}

} // namespace brivola
