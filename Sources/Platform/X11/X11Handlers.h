#pragma once

#include "Platform/Registration.h"
#include "Platform/RunLoop.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace brivola {

// Callbacks that others installed, each removed when its registration goes. A registration may outlive the
// list: cancelling it then does nothing.
template <class... Args> class X11HandlerList {
public:
    using Handler = std::function<void(Args...)>;

    Registration add(Handler handler) {
        int id = state_->next++;
        state_->handlers.emplace(id, std::make_shared<Handler>(std::move(handler)));
        std::weak_ptr<State> weak = state_;
        return Registration([weak, id] {
            if (auto state = weak.lock()) {
                state->handlers.erase(id);
            }
        });
    }

    // Calls every handler that is still installed when its turn comes.
    void call(Args... args) const {
        auto snapshot = state_->handlers;
        for (const auto& [id, handler] : snapshot) {
            if (state_->handlers.count(id) != 0) {
                (*handler)(args...);
            }
        }
    }

    bool empty() const { return state_->handlers.empty(); }

private:
    struct State {
        int next = 1;
        std::map<int, std::shared_ptr<Handler>> handlers;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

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
