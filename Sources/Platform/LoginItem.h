#pragma once

namespace brivola {

enum class LoginItemStatus {
    notRegistered,
    enabled,
    requiresApproval,
    notFound,
};

// This application as an item opened at login.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    virtual LoginItemStatus status() const = 0;
    // Both throw std::runtime_error with a readable description when the change cannot be made.
    virtual void registerItem() = 0;
    virtual void unregisterItem() = 0;
};

} // namespace brivola
