#pragma once

#include "Platform/RunLoop.h"

#include <QObject>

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
    // Parent of every timer and notifier, so that they go with the loop.
    QObject owner_;
};

} // namespace brivola
