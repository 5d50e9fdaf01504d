/*
 * Timers and descriptor watches live in one shared State, keyed by ids from a single counter.
 * runOnce drives them: it polls no longer than the nearest due time, calls the handlers of
 * readable descriptors, then runs due timers. The Registrations hold only a weak pointer to that
 * State, so they may outlive the loop. sleep only blocks the thread and runs nothing.
 */
#include "PollRunLoop.h"

#include <poll.h>
#include <thread>
#include <vector>

namespace brivola {

PollRunLoop::PollRunLoop() : start_(std::chrono::steady_clock::now()) {}

MonoTime PollRunLoop::now() const {
    return MonoTime(std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_));
}

Registration PollRunLoop::addTimer(Duration delay, Duration interval, std::function<void()> work) {
    int id = state_->next++;
    state_->timers[id] = {now() + delay, interval, std::make_shared<std::function<void()>>(std::move(work))};
    std::weak_ptr<State> weak = state_;
    return Registration([weak, id] {
        if (auto state = weak.lock()) {
            state->timers.erase(id);
        }
    });
}

Registration PollRunLoop::after(Duration delay, std::function<void()> work) {
    return addTimer(delay, Duration::zero(), std::move(work));
}

Registration PollRunLoop::every(Duration interval, std::function<void()> work) {
    return addTimer(interval, interval, std::move(work));
}

void PollRunLoop::sleep(Duration span) {
    std::this_thread::sleep_for(span);
}

void PollRunLoop::runFor(Duration span) {
    const MonoTime end = now() + span;
    do {
        // The cast drops fractions: with 0.6 ms left the wait is 0, and the loop turns without
        // blocking until the end.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now());
        runOnce(std::max(left, std::chrono::milliseconds(0)));
    } while (now() < end);
}

Registration PollRunLoop::watchReadable(int fd, std::function<void()> handler) {
    int id = state_->next++;
    state_->watches[id] = {fd, std::make_shared<std::function<void()>>(std::move(handler))};
    std::weak_ptr<State> weak = state_;
    return Registration([weak, id] {
        if (auto state = weak.lock()) {
            state->watches.erase(id);
        }
    });
}

void PollRunLoop::runOnce(std::chrono::milliseconds wait) {
    auto state = state_;
    for (const auto& [id, timer] : state->timers) {
        auto untilDue = std::chrono::duration_cast<std::chrono::milliseconds>(timer.due - now());
        // An overdue timer gives a negative span, raised to 0 because poll takes a negative
        // timeout as no limit.
        wait = std::max(std::chrono::milliseconds(0), std::min(wait, untilDue));
    }
    std::vector<pollfd> fds;
    std::vector<int> ids;
    for (const auto& [id, watch] : state->watches) {
        fds.push_back({watch.first, POLLIN, 0});
        ids.push_back(id);
    }
    ::poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
    for (std::size_t i = 0; i < fds.size(); ++i) {
        // A handler called earlier in this turn may have removed this watch, so it is looked up
        // again by id.
        auto it = state->watches.find(ids[i]);
        if ((fds[i].revents & POLLIN) != 0 && it != state->watches.end()) {
            auto handler = it->second.second;
            (*handler)();
        }
    }
    // Work that falls due while running due work (zero delays) runs in the same turn.
    for (int round = 0; round < 100; ++round) {
        // Ids are collected first because work may add or erase timers. The 100 rounds bound a
        // turn whose work keeps adding zero delays.
        std::vector<int> due;
        for (const auto& [id, timer] : state->timers) {
            if (timer.due <= now()) {
                due.push_back(id);
            }
        }
        if (due.empty()) {
            break;
        }
        for (int id : due) {
            auto it = state->timers.find(id);
            if (it == state->timers.end()) {
                continue;
            }
            auto work = it->second.work;
            if (it->second.interval > Duration::zero()) {
                // Set before the work runs, as the work may erase this timer and leave the
                // iterator dangling.
                it->second.due = now() + it->second.interval;
            } else {
                // A one-shot timer stays in the map, never due again, until its Registration's
                // callback erases it.
                it->second.due = MonoTime::max();
            }
            (*work)();
        }
    }
}

} // namespace brivola
