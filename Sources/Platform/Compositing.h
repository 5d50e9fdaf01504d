#pragma once

#include "Platform/Registration.h"

#include <functional>

namespace brivola {

// Whether a compositing manager runs on the desktop. Only with one does a window's translucency blend
// with what lies below it; without one the clear parts of a window show black, and only a window's shape
// cuts it out.
class Compositing {
public:
    virtual ~Compositing() = default;

    virtual bool isActive() const = 0;

    // The handler runs on the run loop after a compositing manager started or stopped.
    virtual Registration observeChanges(std::function<void()> handler) = 0;
};

} // namespace brivola
