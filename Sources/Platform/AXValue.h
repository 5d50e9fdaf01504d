#pragma once

#include "Platform/PlatformGeometry.h"
#include "Platform/WindowRef.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brivola {

// Status of an accessibility call, with the numeric codes that logs and status files show.
enum class AXStatus : std::int32_t {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidElement = -25202,
    invalidObserver = -25203,
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notificationUnsupported = -25207,
    notImplemented = -25208,
    notificationAlreadyRegistered = -25209,
    notificationNotRegistered = -25210,
    apiDisabled = -25211,
    noValue = -25212,
};

constexpr std::int32_t statusCode(AXStatus status) {
    return static_cast<std::int32_t>(status);
}

// A value read from or written to an attribute. Points, sizes and rectangles are in top-left desktop
// coordinates.
using AXValue = std::variant<std::string, bool, double, PlatformPoint, PlatformSize, WindowRef,
                             std::vector<WindowRef>, PlatformRect>;

// The status of a call and, on success, what it answered.
template <class T> struct AXResult {
    AXStatus status = AXStatus::failure;
    std::optional<T> value{};

    bool isSuccess() const { return status == AXStatus::success; }
    bool operator==(const AXResult&) const = default;
};

} // namespace brivola
