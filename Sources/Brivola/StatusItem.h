#pragma once

#include <functional>

namespace brivola {

// The program's item in the desktop's status area.
class StatusItem {
public:
    virtual ~StatusItem() = default;
    // Runs when the person presses the item.
    std::function<void()> onPress;
};

} // namespace brivola
