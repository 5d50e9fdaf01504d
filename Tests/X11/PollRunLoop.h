#pragma once

#include "Platform/RunLoop.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace brivola {

// A plain run loop for the backend's tests: timers on the steady clock and descriptors watched with poll.
class PollRunLoop final : public RunLoop {
public:
    PollRunLoop();

    MonoTime now() const override;
    WallTime wallNow() const override { return std::chrono::system_clock::now(); }
    Registration after(Duration delay, std::function<void()> work) override;
    Registration every(Duration interval, std::function<void()> work) override;
    void sleep(Duration span) override;
    void runFor(Duration span) override;
    Registration watchReadable(int fd, std::function<void()> handler) override;

    // Waits at most `wait` for a descriptor or a timer, then runs what is ready and what fell due.
    void runOnce(std::chrono::milliseconds wait);
    // How many descriptors are watched now.
    std::size_t watchedDescriptors() const { return state_->watches.size(); }

private:
    struct Timer {
        MonoTime due;
        Duration interval{0};
        std::shared_ptr<std::function<void()>> work;
    };
    struct State {
        std::map<int, Timer> timers;
        std::map<int, std::pair<int, std::shared_ptr<std::function<void()>>>> watches;
        int next = 1;
    };
    Registration addTimer(Duration delay, Duration interval, std::function<void()> work);

    std::chrono::steady_clock::time_point start_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace brivola
