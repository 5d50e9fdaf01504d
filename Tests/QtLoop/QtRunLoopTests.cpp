/*
 * Drives a real `QtRunLoop` on the process's Qt event loop and checks when scheduled work runs and
 * when it stops. The tests schedule work, keep the returned `Registration`, then turn the loop
 * through `runUntil` or `runFor`; the handlers report back through captured locals. `main`
 * supplies the application object that has to exist before the loop is used.
 */
#include "Platform/QtLoop/QtRunLoop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace brivola {
namespace {

using namespace std::chrono_literals;

// Runs the loop until `done` holds, with a generous deadline for a loaded machine.
template <typename Done> bool runUntil(QtRunLoop& loop, Done done) {
    const MonoTime deadline = loop.now() + 10s;
    while (!done() && loop.now() < deadline) {
        loop.runFor(5ms);
    }
    // Asked once more after the loop, so work finished in the last 5 ms slice still counts even
    // when the deadline has passed.
    return done();
}

TEST(QtRunLoop, DelayedWorkRunsAfterTheCurrentTaskInOrderUnlessWithdrawn) {
    QtRunLoop loop;
    std::string order;
    Registration first = loop.after(0s, [&] { order += "a"; });
    Registration withdrawn = loop.after(0s, [&] { order += "x"; });
    Registration second = loop.after(0s, [&] { order += "b"; });
    Registration later = loop.after(20ms, [&] { order += "c"; });
    withdrawn.cancel();
    // Added before the loop first turns, so "-" leads the string only if `after(0s)` queues its
    // work rather than calling it on the spot.
    order += "-";
    ASSERT_TRUE(runUntil(loop, [&] { return order.size() == 4; }));
    EXPECT_EQ(order, "-abc");
    EXPECT_TRUE(first.isHeld());
}

TEST(QtRunLoop, DelayedWorkNeverRunsEarly) {
    QtRunLoop loop;
    const MonoTime start = loop.now();
    MonoTime ranAt{};
    Registration work = loop.after(30ms, [&] { ranAt = loop.now(); });
    ASSERT_TRUE(runUntil(loop, [&] { return ranAt != MonoTime{}; }));
    EXPECT_GE(ranAt - start, 30ms);
}

TEST(QtRunLoop, RepeatingWorkTicksUntilItsRegistrationGoes) {
    QtRunLoop loop;
    int ticks = 0;
    // Held by pointer so that the test can destroy the registration itself, without calling
    // `cancel`.
    auto timer = std::make_unique<Registration>(loop.every(1ms, [&] { ++ticks; }));
    ASSERT_TRUE(runUntil(loop, [&] { return ticks >= 3; }));
    timer.reset();
    const int seen = ticks;
    loop.runFor(20ms);
    EXPECT_EQ(ticks, seen);
}

TEST(QtRunLoop, WorkCanDropItsOwnRegistration) {
    QtRunLoop loop;
    int ticks = 0;
    Registration timer;
    timer = loop.every(1ms, [&] {
        ++ticks;
        timer.cancel();
    });
    Registration once;
    bool ran = false;
    once = loop.after(0s, [&] {
        ran = true;
        once.cancel();
    });
    ASSERT_TRUE(runUntil(loop, [&] { return ticks == 1 && ran; }));
    loop.runFor(10ms);
    EXPECT_EQ(ticks, 1);
}

TEST(QtRunLoop, ReadableDescriptorsWakeTheirHandler) {
    QtRunLoop loop;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string received;
    Registration watch = loop.watchReadable(fds[0], [&] {
        char buffer[16];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        // `read` gives -1 on failure; without the clamp to 0 the cast would turn that into a huge
        // length.
        received.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    });
    ASSERT_EQ(::write(fds[1], "hi", 2), 2);
    EXPECT_TRUE(runUntil(loop, [&] { return received == "hi"; }));
    // Withdrawn before the pipe is closed, so the loop is not left watching a closed descriptor.
    watch.cancel();
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(QtRunLoop, RegistrationsOutliveTheLoop) {
    Registration work;
    {
        QtRunLoop loop;
        work = loop.after(1s, [] {});
    }
    work.cancel(); // must not touch the gone loop
    EXPECT_FALSE(work.isHeld());
}

} // namespace
} // namespace brivola

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
