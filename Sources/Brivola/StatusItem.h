#pragma once

#include <QRect>
#include <functional>
#include <optional>

namespace brivola {

// The program's item in the desktop's status area.
class StatusItem {
public:
    virtual ~StatusItem() = default;
    // Where the item is on the desktop (top-left coordinates), when the desktop tells it: panels open under
    // it.
    virtual std::optional<QRect> anchor() const { return std::nullopt; }
    // Whether the status area that holds the item is still there.
    virtual bool hasStatusArea() const { return true; }
    // Runs when the person presses the item.
    std::function<void()> onPress;
};

} // namespace brivola
