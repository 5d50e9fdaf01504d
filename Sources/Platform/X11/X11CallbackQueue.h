#pragma once

#include "Platform/RunLoop.h"

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace brivola {

// Work to run from the run loop after the current call, in the order it was posted.
class X11CallbackQueue {
public:
    explicit X11CallbackQueue(RunLoop& loop) : loop_(loop) {}

    void post(std::function<void()> work) {
        queue_.push_back(std::move(work));
        if (!pending_) {
            pending_ = true;
            // The registration of a round that is running now must not be cancelled from inside it.
            retired_.push_back(std::move(scheduled_));
            scheduled_ = loop_.after(Duration::zero(), [this] { flush(); });
        }
    }

private:
    void flush() {
        pending_ = false;
        retired_.clear();
        auto batch = std::exchange(queue_, {});
        for (auto& work : batch) {
            work();
        }
    }

    RunLoop& loop_;
    std::deque<std::function<void()>> queue_;
    Registration scheduled_;
    std::vector<Registration> retired_;
    bool pending_ = false;
};

} // namespace brivola
