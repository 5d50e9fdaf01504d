/*
 * Implements the typed WindowAccess calls by reading and writing named attributes through an
 * Accessibility reference. Reads go through one template that turns failed or oddly typed answers
 * into nullopt, and writes shrink the status to a bool. Watching creates an observer, registers a
 * table of names with it and uses the same table to turn names back into events. The bridge itself
 * keeps no state besides the reference, which must outlive it.
 */
#include "Platform/X11/X11AccessibilityBridge.h"

#include "Platform/AXNames.h"

#include <array>
#include <string>
#include <utility>

namespace brivola {

namespace {

// T must be exactly the alternative stored in the AXValue. An error status, a success without a
// value and a value of another type all end as nullopt, so the caller cannot tell them apart.
template <class T>
std::optional<T> read(Accessibility& ax, const WindowRef& element, std::string_view attribute) {
    AXResult<AXValue> answer = ax.copyAttribute(element, attribute);
    if (!answer.isSuccess() || !answer.value) {
        return std::nullopt;
    }
    if (auto* value = std::get_if<T>(&*answer.value)) {
        return std::move(*value);
    }
    return std::nullopt;
}

// An attribute that cannot be read counts as false.
bool flag(Accessibility& ax, const WindowRef& element, std::string_view attribute) {
    return read<bool>(ax, element, attribute).value_or(false);
}

// The subrole decides first, and the role is consulted only to recognise a sheet. An empty
// optional equals no name, so a window that answers neither is `other`.
WindowKind kindOf(const std::optional<std::string>& subrole, const std::optional<std::string>& role) {
    if (subrole == axname::standardWindow) {
        return WindowKind::standard;
    }
    if (subrole == axname::dialog || subrole == axname::systemDialog) {
        return WindowKind::dialog;
    }
    if (subrole == axname::floatingWindow || subrole == axname::systemFloatingWindow) {
        return WindowKind::floating;
    }
    return role == axname::sheetRole ? WindowKind::sheet : WindowKind::other;
}

// Serves both directions in watch: the names are registered with the observer, and an incoming
// name is looked up here to find its event.
constexpr std::array<std::pair<std::string_view, WindowEvent>, 7> watchedNotifications{{
    {axname::windowCreated, WindowEvent::created},
    {axname::focusedWindowChanged, WindowEvent::focusChanged},
    {axname::windowMiniaturized, WindowEvent::minimized},
    {axname::windowDeminiaturized, WindowEvent::restored},
    {axname::elementDestroyed, WindowEvent::destroyed},
    {axname::windowMoved, WindowEvent::moved},
    {axname::windowResized, WindowEvent::resized},
}};

// Owns the observer and does nothing else: destroying the watch destroys the observer and so ends
// the notifications.
class ObserverWatch final : public WindowWatch {
public:
    explicit ObserverWatch(std::unique_ptr<AXObserver> observer) : observer_(std::move(observer)) {}

private:
    std::unique_ptr<AXObserver> observer_;
};

} // namespace

bool X11AccessibilityBridge::isTrusted() const {
    return ax_.isTrusted();
}

bool X11AccessibilityBridge::promptForTrust() {
    return ax_.promptForTrust();
}

void X11AccessibilityBridge::setAnswerTimeout(std::int32_t pid, Duration timeout) {
    ax_.setMessagingTimeout(ax_.applicationElement(pid), timeout);
}

void X11AccessibilityBridge::setAnswerTimeout(WindowRef window, Duration timeout) {
    ax_.setMessagingTimeout(window, timeout);
}

// An empty vector means a process without windows; nullopt means that the list could not be read.
std::optional<std::vector<WindowRef>> X11AccessibilityBridge::windowsOf(std::int32_t pid) {
    return read<std::vector<WindowRef>>(ax_, ax_.applicationElement(pid), axname::windows);
}

std::optional<WindowRef> X11AccessibilityBridge::focusedWindowOf(std::int32_t pid) {
    const std::optional<WindowRef> window =
        read<WindowRef>(ax_, ax_.applicationElement(pid), axname::focusedWindow);
    // A successful answer may still carry a null element, which is treated as no focused window.
    return window && !window->isNull() ? window : std::nullopt;
}

// Only the frame is required. Every other fact falls back to a plain value when its attribute
// cannot be read: false, an empty title, or no size increment.
std::optional<WindowFacts> X11AccessibilityBridge::facts(WindowRef window) {
    const std::optional<PlatformRect> at = frame(window);
    if (!at) {
        return std::nullopt;
    }
    WindowFacts facts;
    facts.frame = *at;
    facts.kind =
        kindOf(read<std::string>(ax_, window, axname::subrole), read<std::string>(ax_, window, axname::role));
    facts.title = read<std::string>(ax_, window, axname::title).value_or("");
    // Checks only that a value is present, whatever its type. For the buttons, noValue thus
    // becomes false.
    const auto hasValue = [&](std::string_view attribute) {
        const AXResult<AXValue> answer = ax_.copyAttribute(window, attribute);
        return answer.isSuccess() && answer.value.has_value();
    };
    facts.hasMinimizeButton = hasValue(axname::minimizeButton);
    facts.hasFullScreenButton = hasValue(axname::fullScreenButton);
    facts.isModal = flag(ax_, window, axname::modal);
    const AXResult<bool> settable = ax_.isAttributeSettable(window, axname::size);
    facts.isResizable = settable.isSuccess() && settable.value.value_or(false);
    facts.isMinimized = flag(ax_, window, axname::minimized);
    facts.isFullScreen = flag(ax_, window, axname::fullScreen);
    facts.sizeIncrement = read<PlatformSize>(ax_, window, axname::sizeIncrement);
    return facts;
}

// Position and size are two separate reads, and a window that vanishes between them gives nullopt,
// not half a frame.
std::optional<PlatformRect> X11AccessibilityBridge::frame(WindowRef window) {
    const std::optional<PlatformPoint> position = read<PlatformPoint>(ax_, window, axname::position);
    if (!position) {
        return std::nullopt;
    }
    const std::optional<PlatformSize> size = read<PlatformSize>(ax_, window, axname::size);
    if (!size) {
        return std::nullopt;
    }
    return PlatformRect{position->x, position->y, size->width, size->height};
}

// Tries to write the frame in one go; any status other than attributeUnsupported is final. The
// fallback writes size, position and size again: the first result is ignored, since the old place
// may not allow the new size. If that write fails but the move and the second size write succeed,
// the result is true.
bool X11AccessibilityBridge::setFrame(WindowRef window, const PlatformRect& frame) {
    const AXStatus whole = ax_.setAttribute(window, axname::frame, frame);
    if (whole != AXStatus::attributeUnsupported) {
        return whole == AXStatus::success;
    }
    const PlatformSize size{frame.width, frame.height};
    ax_.setAttribute(window, axname::size, size);
    const bool placed = setPosition(window, PlatformPoint{frame.x, frame.y});
    // setSize stands first so that it runs even when the move failed; with the operands swapped,
    // && would skip it.
    return setSize(window, size) && placed;
}

bool X11AccessibilityBridge::setPosition(WindowRef window, PlatformPoint position) {
    return ax_.setAttribute(window, axname::position, position) == AXStatus::success;
}

bool X11AccessibilityBridge::setSize(WindowRef window, PlatformSize size) {
    return ax_.setAttribute(window, axname::size, size) == AXStatus::success;
}

bool X11AccessibilityBridge::raise(WindowRef window) {
    return ax_.performAction(window, axname::raise) == AXStatus::success;
}

bool X11AccessibilityBridge::setMinimized(WindowRef window, bool minimized) {
    return ax_.setAttribute(window, axname::minimized, minimized) == AXStatus::success;
}

// Both writes are made whatever the first returns, because its result is stored and tested last.
// Success needs both.
bool X11AccessibilityBridge::focus(WindowRef window) {
    const bool main = ax_.setAttribute(window, axname::main, true) == AXStatus::success;
    return ax_.setAttribute(window, axname::focused, true) == AXStatus::success && main;
}

// Returns null for an empty handler, a refused observer or a process whose new windows cannot be
// watched. On the last path the local observer is destroyed together with the names already added.
std::unique_ptr<WindowWatch> X11AccessibilityBridge::watch(std::int32_t pid, WindowEventHandler handler) {
    if (!handler) {
        return nullptr;
    }
    std::unique_ptr<AXObserver> observer = ax_.createObserver(
        pid, [handler = std::move(handler)](const WindowRef& element, const std::string& notification) {
            for (const auto& [name, event] : watchedNotifications) {
                if (notification == name) {
                    handler(element, event);
                }
            }
        });
    if (!observer) {
        return nullptr;
    }
    const WindowRef application = ax_.applicationElement(pid);
    bool seesNewWindows = false;
    for (const auto& [name, event] : watchedNotifications) {
        const AXStatus status = observer->add(application, name);
        // Without new windows a watch is of little use; the other events are a bonus.
        if (event == WindowEvent::created) {
            // A name that is already registered is as good as a new one. Failures for the other
            // events are ignored, so a watch may deliver only some of them.
            seesNewWindows = status == AXStatus::success || status == AXStatus::notificationAlreadyRegistered;
        }
    }
    if (!seesNewWindows) {
        return nullptr;
    }
    // Started only after all names are added, so events cannot arrive while the registration is
    // half done.
    observer->start();
    return std::make_unique<ObserverWatch>(std::move(observer));
}

} // namespace brivola
