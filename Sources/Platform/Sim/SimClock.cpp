/*
 * Keeps virtual time that moves only when asked to, with all work in one queue ordered by deadline
 * and then by order of arrival. The scheduling calls wrap work in a shared Job and enqueue it;
 * sleep, runFor, runDue and runUntilIdle all end up in moveTo, which runs jobs and moves now_.
 * Jobs may schedule, cancel or move time themselves, so moveTo has to cope with being re-entered.
 */
#include "Platform/Sim/SimClock.h"

#include <algorithm>

namespace brivola {

SimClock::SimClock(WallTime wallStart) : wallStart_(wallStart) {}

WallTime SimClock::wallNow() const {
    return wallStart_ + std::chrono::duration_cast<WallTime::duration>(now_);
}

void SimClock::enqueue(MonoTime deadline, std::shared_ptr<Job> job) {
    // The sequence number keeps keys unique, so jobs with equal deadlines neither collide in the
    // map nor swap places.
    queue_.emplace(Key{deadline, ++sequence_}, std::move(job));
}

Registration SimClock::handle(const std::shared_ptr<Job>& job) {
    // A weak hold: the registration may outlive the job and the clock alike.
    return Registration([weak = std::weak_ptr<Job>(job)] {
        if (auto job = weak.lock()) {
            job->cancelled = true;
        }
    });
}

Registration SimClock::after(Duration delay, std::function<void()> work) {
    auto job = std::make_shared<Job>(Job{std::move(work)});
    enqueue(now_ + std::max(delay, Duration{0}), job);
    return handle(job);
}

Registration SimClock::every(Duration interval, std::function<void()> work) {
    // A zero interval would tick forever at one instant.
    interval = std::max(interval, Duration{1});
    auto job = std::make_shared<Job>(Job{std::move(work), interval});
    enqueue(now_ + interval, job);
    return handle(job);
}

void SimClock::post(Duration delay, std::function<void()> work) {
    enqueue(now_ + std::max(delay, Duration{0}), std::make_shared<Job>(Job{std::move(work)}));
}

void SimClock::simulateAfter(Duration delay, std::function<void()> event) {
    auto job = std::make_shared<Job>(Job{std::move(event)});
    job->mainThread = false;
    enqueue(now_ + std::max(delay, Duration{0}), std::move(job));
}

Registration SimClock::watchReadable(int, std::function<void()>) {
    // The empty function still makes isHeld() true, as for a real watch.
    return Registration([] {});
}

void SimClock::sleep(Duration span) {
    moveTo(now_ + std::max(span, Duration{0}), false);
}

void SimClock::runFor(Duration span) {
    moveTo(now_ + std::max(span, Duration{0}), true);
}

void SimClock::advance(Duration span) {
    runFor(span);
}

void SimClock::runDue() {
    moveTo(now_, true);
}

void SimClock::moveTo(MonoTime target, bool runMainThread) {
    for (;;) {
        // Searches from the start each time, since the last job may have changed the queue. In a
        // sleep, main-thread jobs are passed over and stay queued.
        auto next = std::find_if(queue_.begin(), queue_.end(), [&](const auto& entry) {
            return entry.first.first <= target && (runMainThread || !entry.second->mainThread);
        });
        // The queue is ordered by deadline: the first runnable entry past the target ends the walk.
        if (next == queue_.end() || next->first.first > target) {
            break;
        }
        // Copied and erased before running: the job must outlive its entry, and a nested run must
        // not find it again.
        auto [key, job] = *next;
        queue_.erase(next);
        if (job->cancelled) {
            continue;
        }
        // Work that fell due while the main thread was blocked runs late, at the current time.
        now_ = std::max(now_, key.first);
        job->work();
        if (job->interval > Duration{0} && !job->cancelled) {
            // Counted from the due time to keep the rhythm: interval 10, due at 10 but run at 35,
            // next at 40.
            MonoTime deadline = key.first + job->interval;
            while (deadline <= now_) {
                deadline += job->interval;
            }
            enqueue(deadline, job);
        }
    }
    // A job that slept may have carried now_ past the target; time must not go back.
    now_ = std::max(now_, target);
}

std::size_t SimClock::pendingCount() const {
    return static_cast<std::size_t>(std::count_if(queue_.begin(), queue_.end(), [](const auto& entry) {
        return !entry.second->cancelled && entry.second->interval == Duration{0};
    }));
}

bool SimClock::runUntilIdle(Duration limit) {
    const MonoTime end = now_ + limit;
    for (;;) {
        auto next = std::find_if(queue_.begin(), queue_.end(), [](const auto& entry) {
            return !entry.second->cancelled && entry.second->interval == Duration{0};
        });
        if (next == queue_.end()) {
            return true;
        }
        if (next->first.first > end) {
            moveTo(end, true);
            return false;
        }
        // Overdue work has a deadline before now_, hence the max.
        moveTo(std::max(now_, next->first.first), true);
    }
}

} // namespace brivola
