#pragma once

#include "Platform/RunLoop.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace brivola {

// Virtual time for the simulated desktop. Main-thread work (timers, delayed work, queued notifications)
// runs by deadline, first in first out on ties, only while a test drives the loop. App-side events run
// whenever time passes them, also while the main thread is blocked in a sleep or a slow call.
class SimClock final : public RunLoop {
public:
    explicit SimClock(WallTime wallStart);

    MonoTime now() const override { return now_; }
    WallTime wallNow() const override;
    Registration after(Duration delay, std::function<void()> work) override;
    Registration every(Duration interval, std::function<void()> work) override;
    void sleep(Duration span) override;
    void runFor(Duration span) override;
    // The simulation has no descriptors: a watch never fires.
    Registration watchReadable(int fd, std::function<void()> handler) override;

    // Queues main-thread work that nobody can withdraw (notification deliveries).
    void post(Duration delay, std::function<void()> work);
    // Schedules an app-side event.
    void simulateAfter(Duration delay, std::function<void()> event);

    // Runs what falls due within `span`, then leaves the clock at its end.
    void advance(Duration span);
    // Runs what is due now, zero-delay work queued meanwhile included; time stands still.
    void runDue();
    // Runs until no one-shot work or app-side event is left (repeating timers tick along on the way);
    // false when work is still left `limit` from now.
    bool runUntilIdle(Duration limit = std::chrono::minutes(10));
    // One-shot main-thread work and app-side events still waiting.
    std::size_t pendingCount() const;

private:
    struct Job {
        std::function<void()> work;
        Duration interval{0}; // zero for one-shot work
        bool cancelled = false;
        bool mainThread = true;
    };
    using Key = std::pair<MonoTime, std::uint64_t>;

    void enqueue(MonoTime deadline, std::shared_ptr<Job> job);
    Registration handle(const std::shared_ptr<Job>& job);
    void moveTo(MonoTime target, bool runMainThread);

    WallTime wallStart_{};
    MonoTime now_{0};
    std::uint64_t sequence_ = 0;
    std::map<Key, std::shared_ptr<Job>> queue_{};
};

} // namespace brivola
