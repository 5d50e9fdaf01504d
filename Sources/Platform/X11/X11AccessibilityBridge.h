#pragma once

#include "Platform/Accessibility.h"
#include "Platform/WindowAccess.h"

namespace brivola {

// The typed window seam over the attribute interface of X11Accessibility, until the backend answers it
// natively. Every call is one or more attribute reads or writes on the window's or its process's element.
class X11AccessibilityBridge final : public WindowAccess {
public:
    explicit X11AccessibilityBridge(Accessibility& accessibility) : ax_(accessibility) {}

    bool isTrusted() const override;
    bool promptForTrust() override;
    void setAnswerTimeout(std::int32_t pid, Duration timeout) override;
    void setAnswerTimeout(WindowRef window, Duration timeout) override;
    std::optional<std::vector<WindowRef>> windowsOf(std::int32_t pid) override;
    std::optional<WindowRef> focusedWindowOf(std::int32_t pid) override;
    std::optional<WindowFacts> facts(WindowRef window) override;
    std::optional<PlatformRect> frame(WindowRef window) override;
    bool setFrame(WindowRef window, const PlatformRect& frame) override;
    bool setPosition(WindowRef window, PlatformPoint position) override;
    bool setSize(WindowRef window, PlatformSize size) override;
    bool raise(WindowRef window) override;
    bool setMinimized(WindowRef window, bool minimized) override;
    bool focus(WindowRef window) override;
    std::unique_ptr<WindowWatch> watch(std::int32_t pid, WindowEventHandler handler) override;

private:
    Accessibility& ax_;
};

} // namespace brivola
