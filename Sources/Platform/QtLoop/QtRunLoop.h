#pragma once

#include "Platform/RunLoop.h"

#include <QObject>
#include <chrono>
#include <set>

namespace brivola {

// The main thread's loop on QtCore's event loop: timers are precise QTimers, delayed work single-shot
// timers, descriptors socket notifiers. Make it on the main thread once the QCoreApplication exists.
class QtRunLoop final : public RunLoop {
public:
    QtRunLoop();
    ~QtRunLoop() override;

    MonoTime now() const override;
    WallTime wallNow() const override;
    Registration after(Duration delay, std::function<void()> work) override;
    Registration every(Duration interval, std::function<void()> work) override;
    void sleep(Duration span) override;
    void runFor(Duration span) override;
    Registration watchReadable(int fd, std::function<void()> handler) override;

private:
    // Qt's wait for a timer rounds what is left of it up to whole milliseconds, from wherever the loop
    // stands when it waits: work done after a timer was set made it late by up to a millisecond. A timer
    // descriptor that falls due with it wakes the wait on time.
    void wakeAt(std::chrono::steady_clock::time_point deadline);
    void woken();

    // Parent of every timer and notifier, so that they go with the loop.
    QObject owner_;
    int wakeFd_ = -1;
    QObject* waker_ = nullptr;
    std::multiset<std::chrono::steady_clock::time_point> deadlines_;
};

} // namespace brivola
