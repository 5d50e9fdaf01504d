#pragma once

#include <functional>
#include <utility>

namespace brivola {

// Proof that a callback is installed somewhere (a timer, an observer, a handler). Destroying, cancelling or
// assigning over it removes the callback, so a callback never outlives the object that holds it.
// Backends make their cancel functions safe to call after the backend itself is gone.
class [[nodiscard]] Registration {
public:
    Registration() = default;
    explicit Registration(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    Registration(Registration&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Registration& operator=(Registration&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    ~Registration() { cancel(); }

    void cancel() {
        if (auto cancel = std::exchange(cancel_, nullptr)) {
            cancel();
        }
    }

    // True until cancelled; a one-shot that has already run still counts as held.
    bool isHeld() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

} // namespace brivola
