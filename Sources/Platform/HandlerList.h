#pragma once

#include "Platform/Registration.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace brivola {

// Callbacks that others installed, each removed when its registration goes. A registration may outlive the
// list: cancelling it then does nothing.
template <class... Args> class HandlerList {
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

} // namespace brivola
