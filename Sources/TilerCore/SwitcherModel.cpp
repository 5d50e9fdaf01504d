/*
 * Holds the windows a switcher offers and which of them is selected. The constructor sorts them
 * twice: `items` by screen and then by recency, and a temporary list by recency alone, which
 * decides the first selection. After that advance() steps through `items`, so it follows the
 * screens and not the focus history. The selection is an index into `items`, and the order of
 * `items` must not change under it.
 */
#include "TilerCore/SwitcherModel.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

namespace brivola {
namespace {

// Sorts after every real position, so windows and screens missing from the given orders come last.
constexpr auto unlisted = std::numeric_limits<std::int64_t>::max();

// emplace() leaves an existing key alone, so a repeated entry keeps its first place: 7, 3, 7 gives
// 7 at 0 and 3 at 1.
template <typename Key> std::map<Key, std::int64_t> firstPositions(const std::vector<Key>& order) {
    std::map<Key, std::int64_t> positions;
    for (std::size_t i = 0; i < order.size(); ++i)
        positions.emplace(order[i], static_cast<std::int64_t>(i));
    return positions;
}

template <typename Key>
std::int64_t positionIn(const std::map<Key, std::int64_t>& positions, const Key& key) {
    const auto found = positions.find(key);
    return found == positions.end() ? unlisted : found->second;
}

// The remainder of a negative value is negative in C++, hence the second step: -1 of 5 gives -1,
// then 4. The count must not be 0.
std::int64_t wrapped(std::int64_t value, std::int64_t count) {
    return ((value % count) + count) % count;
}

} // namespace

SwitcherModel::SwitcherModel(std::vector<SwitcherItem> windows, const std::vector<WindowId>& recency,
                             const std::vector<std::string>& screenOrder, std::optional<WindowId> current,
                             bool backwards) {
    const auto recent = firstPositions(recency);
    const auto screenAt = firstPositions(screenOrder);
    // Windows out of the focus history follow it, newest first.
    const auto ranksBefore = [&](const SwitcherItem& a, const SwitcherItem& b) {
        const auto pa = positionIn(recent, a.window), pb = positionIn(recent, b.window);
        return pa != pb ? pa < pb : a.window > b.window;
    };

    // Has to be a copy, taken before `windows` is moved into `items`.
    auto byRecency = windows;
    std::ranges::stable_sort(byRecency, ranksBefore);
    items = std::move(windows);
    std::ranges::stable_sort(items, [&](const SwitcherItem& a, const SwitcherItem& b) {
        const auto sa = positionIn(screenAt, a.screen), sb = positionIn(screenAt, b.screen);
        return sa != sb ? sa < sb : ranksBefore(a, b);
    });

    if (byRecency.empty())
        return;
    const auto n = static_cast<std::int64_t>(byRecency.size());
    // Stays at the most recent window when `current` is absent or not in the list. With the
    // recency 9, 4, 7 and 9 as current, forwards selects 4 and backwards 7.
    std::int64_t at = 0;
    if (current) {
        const auto found = std::ranges::find(byRecency, *current, &SwitcherItem::window);
        if (found != byRecency.end())
            at = found - byRecency.begin();
    }
    const auto target =
        n == 1 ? byRecency.front().window
               : byRecency[static_cast<std::size_t>(wrapped(at + (backwards ? -1 : 1), n))].window;
    selection = std::ranges::find(items, target, &SwitcherItem::window) - items.begin();
}

std::optional<SwitcherItem> SwitcherModel::selected() const {
    if (selection < 0 || selection >= static_cast<std::int64_t>(items.size()))
        return std::nullopt;
    return items[static_cast<std::size_t>(selection)];
}

void SwitcherModel::advance(bool forward) {
    if (items.empty())
        return;
    const auto n = static_cast<std::int64_t>(items.size());
    // Wrapping first keeps a stray selection from overflowing.
    selection = wrapped(wrapped(selection, n) + (forward ? 1 : -1), n);
}

std::vector<std::string> SwitcherModel::screens() const {
    std::vector<std::string> keys;
    for (const auto& item : items)
        if (std::ranges::find(keys, item.screen) == keys.end())
            keys.push_back(item.screen);
    return keys;
}

// Each entry carries its index in the whole of `items`, so it can be compared with the selection
// directly.
std::vector<SwitcherModel::Entry> SwitcherModel::itemsOn(const std::string& screen) const {
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].screen == screen)
            entries.push_back({static_cast<std::int64_t>(i), items[i]});
    return entries;
}

} // namespace brivola
