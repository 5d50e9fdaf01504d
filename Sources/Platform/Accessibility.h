#pragma once

#include "Platform/AXValue.h"
#include "Platform/WindowRef.h"
#include "TilerCore/Time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace brivola {

// Watches one process's accessibility notifications. Nothing is delivered before `start`; callbacks
// arrive on the run loop. Destroying the observer removes every registration it made.
class AXObserver {
public:
    virtual ~AXObserver() = default;

    // Registers one notification on an element of the observed process (usually its application element).
    virtual AXStatus add(const WindowRef& element, std::string_view notification) = 0;

    // Hooks the observer into the run loop.
    virtual void start() = 0;
};

using AXNotificationHandler = std::function<void(const WindowRef& element, const std::string& notification)>;

// The raw accessibility interface of other processes' applications and windows. Every call is synchronous
// on the main thread and blocks until the target answers or its messaging time-out passes.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    // Whether this process holds the accessibility permission now.
    virtual bool isTrusted() const = 0;
    // Asks the user for the permission; answers whether it is held at this moment.
    virtual bool promptForTrust() = 0;

    // The application element of a process; a process that does not exist gives an element whose calls fail.
    virtual WindowRef applicationElement(std::int32_t pid) = 0;

    virtual AXResult<AXValue> copyAttribute(const WindowRef& element, std::string_view attribute) = 0;
    virtual AXStatus setAttribute(const WindowRef& element, std::string_view attribute,
                                  const AXValue& value) = 0;
    virtual AXResult<bool> isAttributeSettable(const WindowRef& element, std::string_view attribute) = 0;
    virtual AXStatus performAction(const WindowRef& element, std::string_view action) = 0;

    // How long calls on this element wait for an answer; zero restores the default.
    virtual AXStatus setMessagingTimeout(const WindowRef& element, Duration timeout) = 0;

    // An observer of one process, or null when the process cannot be observed.
    virtual std::unique_ptr<AXObserver> createObserver(std::int32_t pid, AXNotificationHandler handler) = 0;
};

} // namespace brivola
