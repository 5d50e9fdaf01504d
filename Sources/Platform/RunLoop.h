#pragma once

#include "Platform/Registration.h"
#include "TilerCore/Time.h"

#include <chrono>
#include <functional>

namespace brivola {

using WallTime = std::chrono::system_clock::time_point;

// The main thread's loop. Every callback of the platform layer (timers, delayed work, notifications,
// hot keys, observers) runs from here, one at a time, never inline from the call that caused it.
class RunLoop {
public:
    virtual ~RunLoop() = default;

    virtual MonoTime now() const = 0;
    virtual WallTime wallNow() const = 0;

    // Runs `work` once, `delay` from now; a zero delay runs after the current task. Dropping the
    // registration withdraws work that has not run yet.
    virtual Registration after(Duration delay, std::function<void()> work) = 0;

    // Runs `work` every `interval`, the first time one interval from now. A tick that comes late (the
    // loop was blocked) runs once; missed ticks are skipped, not made up.
    virtual Registration every(Duration interval, std::function<void()> work) = 0;

    // Blocks the main thread: no callback runs meanwhile, but the rest of the desktop goes on.
    virtual void sleep(Duration span) = 0;

    // Runs the loop from inside a task for `span`: due callbacks run, then control comes back.
    virtual void runFor(Duration span) = 0;

    // Runs `handler` whenever the file descriptor has data to read, for a backend's connection.
    virtual Registration watchReadable(int fd, std::function<void()> handler) = 0;
};

} // namespace brivola
