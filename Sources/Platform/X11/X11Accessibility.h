#pragma once

#include "Platform/Accessibility.h"
#include "Platform/X11/X11CallbackQueue.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11Screens.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace brivola {

// Accessibility over X: an application is the client windows of one process, a window element is one
// client window, and its attributes come from the window's properties and its frame. Trust is held while
// the connection is open. Positions and sizes are in points, on the screens' scale.
class X11Accessibility final : public Accessibility {
public:
    X11Accessibility(X11Desktop& desktop, const X11Screens& screens, X11CallbackQueue& callbacks);
    ~X11Accessibility() override;

    bool isTrusted() const override;
    bool promptForTrust() override;
    WindowRef applicationElement(std::int32_t pid) override;
    AXResult<AXValue> copyAttribute(const WindowRef& element, std::string_view attribute) override;
    AXStatus setAttribute(const WindowRef& element, std::string_view attribute,
                          const AXValue& value) override;
    AXResult<bool> isAttributeSettable(const WindowRef& element, std::string_view attribute) override;
    AXStatus performAction(const WindowRef& element, std::string_view action) override;
    AXStatus setMessagingTimeout(const WindowRef& element, Duration timeout) override;
    std::unique_ptr<AXObserver> createObserver(std::int32_t pid, AXNotificationHandler handler) override;

    // Hands the desktop's changes to the observers of their processes.
    void deliver(const std::vector<X11Notice>& notices);

    struct ObserverState {
        std::int32_t pid = 0;
        std::set<std::string, std::less<>> names;
        bool started = false;
        AXNotificationHandler handler;
    };

private:
    AXResult<AXValue> applicationAttribute(std::int32_t pid, std::string_view attribute);
    AXResult<AXValue> windowAttribute(xcb_window_t window, std::string_view attribute);

    // The desktop's own record of a known window, or one read into `read`; null for none. Valid until the
    // desktop lists its windows again.
    const X11Client* clientOf(xcb_window_t window, std::optional<X11Client>& read);

    X11Desktop& desktop_;
    const X11Screens& screens_;
    X11CallbackQueue& callbacks_;
    std::shared_ptr<std::set<std::shared_ptr<ObserverState>>> observers_;
};

} // namespace brivola
