#pragma once

#include "TilerCore/WindowId.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brivola {

struct SwitcherItem {
    WindowId window = 0;
    std::string screen; // display key
    std::string app;
    std::string title;
    bool isMinimized = false;
    bool operator==(const SwitcherItem&) const = default;
};

// One opening of the window switcher: the windows grouped by screen, then by recency, and the selected one.
struct SwitcherModel {
    struct Entry {
        std::int64_t index; // position in `items`
        SwitcherItem item;
        bool operator==(const Entry&) const = default;
    };

    std::vector<SwitcherItem> items;
    std::int64_t selection = 0;

    SwitcherModel() = default;
    // `recency` is most recently focused first; the first selection is one step from `current` in that
    // order, forward or backward.
    SwitcherModel(std::vector<SwitcherItem> windows, const std::vector<WindowId>& recency,
                  const std::vector<std::string>& screenOrder, std::optional<WindowId> current,
                  bool backwards);

    std::optional<SwitcherItem> selected() const;
    // Steps through the shown order, wrapping.
    void advance(bool forward);
    std::vector<std::string> screens() const;
    std::vector<Entry> itemsOn(const std::string& screen) const;

    bool operator==(const SwitcherModel&) const = default;
};

} // namespace brivola

template <> struct std::hash<brivola::SwitcherItem> {
    std::size_t operator()(const brivola::SwitcherItem& item) const noexcept {
        std::size_t h = std::hash<brivola::WindowId>{}(item.window);
        for (const auto* part : {&item.screen, &item.app, &item.title})
            h = h * 31 + std::hash<std::string>{}(*part);
        return h * 31 + (item.isMinimized ? 1 : 0);
    }
};
