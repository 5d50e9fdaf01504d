/*
 * Keeps windows in an ordered list of stacks, one per tile, plus a queue of windows that wait for
 * a tile. Opening adds a tile or, on a full board, sends the window to a stack or the queue by the
 * whenFull rule. Closing a window or changing the capacity ends in fillGaps, which hands free
 * tiles to waiting windows first and then spreads out the stacks. Tile numbers are plain indices,
 * so they shift whenever a tile is inserted or erased before them. A window is expected in one
 * place at a time, which open and stack take care to keep.
 */
#include "TilerCore/TileBoard.h"

#include <algorithm>

namespace brivola {

// The capacity is at least 1 here and in setCapacity; trimToCapacity relies on that to have a tile
// left to merge into.
TileBoard::TileBoard(std::int64_t capacity, NewWindow newWindow, WhenFull whenFull)
    : newWindow(newWindow), whenFull(whenFull), capacity_(std::max<std::int64_t>(capacity, 1)) {}

// Main tile first, each stack from front to back, then the waiting windows in queue order.
std::vector<WindowId> TileBoard::windows() const {
    std::vector<WindowId> all;
    for (const auto& stack : tiles_)
        all.insert(all.end(), stack.begin(), stack.end());
    all.insert(all.end(), waiting_.begin(), waiting_.end());
    return all;
}

bool TileBoard::contains(WindowId window) const {
    return position(window).has_value() || std::ranges::find(waiting_, window) != waiting_.end();
}

std::vector<WindowId> TileBoard::fronts() const {
    std::vector<WindowId> result;
    for (const auto& stack : tiles_)
        if (!stack.empty())
            result.push_back(stack.front());
    return result;
}

std::vector<TileBoard::Placement> TileBoard::placements() const {
    std::vector<Placement> result;
    for (std::size_t t = 0; t < tiles_.size(); ++t)
        for (std::size_t d = 0; d < tiles_[t].size(); ++d)
            result.push_back({tiles_[t][d], static_cast<std::int64_t>(t), d == 0});
    return result;
}

std::optional<std::int64_t> TileBoard::tile(WindowId window) const {
    if (auto at = position(window))
        return static_cast<std::int64_t>(at->tile);
    return std::nullopt;
}

// Sorted by window id instead of by depth, so the order stays put while cycling changes which
// window is in front.
std::vector<WindowId> TileBoard::stackOrder(std::int64_t tile) const {
    if (tile < 0 || tile >= tileCount())
        return {};
    auto sorted = tiles_[static_cast<std::size_t>(tile)];
    std::ranges::sort(sorted);
    return sorted;
}

// For a stack {7, 3, 5} the sorted order is 3, 5, 7 and the front window 7 is at position 2. One
// forward cycle makes the stack {3, 5, 7}: the order is the same and the position is now 0.
std::optional<std::int64_t> TileBoard::frontPosition(std::int64_t tile) const {
    if (tile < 0 || tile >= tileCount() || tiles_[static_cast<std::size_t>(tile)].empty())
        return std::nullopt;
    const auto sorted = stackOrder(tile);
    const auto front = tiles_[static_cast<std::size_t>(tile)].front();
    return static_cast<std::int64_t>(std::ranges::find(sorted, front) - sorted.begin());
}

void TileBoard::open(WindowId window, std::optional<WindowId> active) {
    // A window already on the board, tiled or waiting, keeps its place.
    if (contains(window))
        return;
    if (newWindow == NewWindow::mainTile) {
        // Every other tile moves down by one and the excess falls off the end. With capacity 2 and
        // tiles {A}, {B}, opening C gives {C}, {A}, {B}, which is trimmed to {C}, {A, B} when
        // stacking, or to {C}, {A} with B waiting when floating.
        tiles_.insert(tiles_.begin(), std::vector<WindowId>{window});
        trimToCapacity();
    } else if (tileCount() >= capacity_) {
        overflow(window, active);
    } else {
        tiles_.push_back({window});
    }
}

void TileBoard::close(WindowId window) {
    std::erase(waiting_, window);
    if (auto at = position(window)) {
        auto& stack = tiles_[at->tile];
        stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(at->depth));
        // Erasing an emptied tile moves the later ones up by one; fillGaps then adds its new tiles
        // at the end.
        if (stack.empty())
            tiles_.erase(tiles_.begin() + static_cast<std::ptrdiff_t>(at->tile));
    }
    fillGaps();
}

// Lowering the capacity merges tiles from the end, raising it spreads windows out. After a trim
// the board is exactly full, so fillGaps does not undo the merge.
void TileBoard::setCapacity(std::int64_t capacity) {
    capacity_ = std::max<std::int64_t>(capacity, 1);
    trimToCapacity();
    fillGaps();
}

// Exchanges both tile and depth, so a front window traded with a hidden one becomes hidden. Does
// nothing unless both windows are in tiles; waiting ones do not count.
void TileBoard::swap(WindowId a, WindowId b) {
    if (a == b)
        return;
    const auto atA = position(a);
    const auto atB = position(b);
    if (!atA || !atB)
        return;
    std::swap(tiles_[atA->tile][atA->depth], tiles_[atB->tile][atB->depth]);
}

// Puts the window in front of the target's stack. It may come from a tile or from the queue, but
// the target must be in a tile.
void TileBoard::stack(WindowId window, WindowId onto) {
    if (window == onto || !position(onto))
        return;
    const bool fromStack = position(window).has_value();
    if (!fromStack && std::ranges::find(waiting_, window) == waiting_.end())
        return;
    remove(window);
    // Removal leaves empty tiles in place, so the target's tile index still holds.
    auto& target = tiles_[position(onto)->tile];
    target.insert(target.begin(), window);
    // Only a window taken from a tile can leave an empty one. The gap is closed without fillGaps,
    // which could split the very stack just made.
    if (fromStack)
        dropEmptyTiles();
}

void TileBoard::makePrimary(WindowId window) {
    if (!position(window) || tiles_.empty() || tiles_.front().empty())
        return;
    // The former main window takes over the place this one had, including its depth in a stack.
    swap(window, tiles_.front().front());
}

void TileBoard::bringToFront(WindowId window) {
    const auto at = position(window);
    if (!at || at->depth == 0)
        return;
    auto& stack = tiles_[at->tile];
    // Rotates only the part up to the window, so the ones before it move back a step in the same
    // order: {A, B, C} with C raised becomes {C, A, B}.
    std::rotate(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(at->depth),
                stack.begin() + static_cast<std::ptrdiff_t>(at->depth) + 1);
}

// Turns the whole stack by one and returns the new front window: {A, B, C} becomes {B, C, A}
// forward and {C, A, B} backward. None when the window is not in a tile or is alone there.
std::optional<WindowId> TileBoard::cycle(WindowId inTileOf, bool forward) {
    const auto at = position(inTileOf);
    if (!at || tiles_[at->tile].size() < 2)
        return std::nullopt;
    auto& stack = tiles_[at->tile];
    if (forward)
        std::rotate(stack.begin(), stack.begin() + 1, stack.end());
    else
        std::rotate(stack.begin(), stack.end() - 1, stack.end());
    return stack.front();
}

std::optional<TileBoard::Position> TileBoard::position(WindowId window) const {
    for (std::size_t t = 0; t < tiles_.size(); ++t) {
        const auto& stack = tiles_[t];
        if (auto it = std::ranges::find(stack, window); it != stack.end())
            return Position{t, static_cast<std::size_t>(it - stack.begin())};
    }
    return std::nullopt;
}

// Unlike close, leaves an emptied tile in the list; the caller has to drop it.
void TileBoard::remove(WindowId window) {
    std::erase(waiting_, window);
    if (auto at = position(window)) {
        auto& stack = tiles_[at->tile];
        stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(at->depth));
    }
}

void TileBoard::dropEmptyTiles() {
    std::erase_if(tiles_, [](const auto& stack) { return stack.empty(); });
}

// Considers only stacks of two or more, as taking the sole window of a tile would gain nothing.
// The >= makes the last of equally deep stacks win.
std::optional<std::size_t> TileBoard::deepestStack() const {
    std::optional<std::size_t> deepest;
    for (std::size_t t = 0; t < tiles_.size(); ++t)
        if (tiles_[t].size() >= 2 && (!deepest || tiles_[t].size() >= tiles_[*deepest].size()))
            deepest = t;
    return deepest;
}

void TileBoard::overflow(WindowId window, std::optional<WindowId> active) {
    if (whenFull == WhenFull::floating) {
        waiting_.push_back(window);
        return;
    }
    if (tiles_.empty()) {
        tiles_.push_back({window});
        return;
    }
    // Without an active window, or with one that is not in a tile, the new window goes in front of
    // the last tile's stack.
    const auto at = active ? position(*active) : std::nullopt;
    auto& target = at ? tiles_[at->tile] : tiles_.back();
    target.insert(target.begin(), window);
}

void TileBoard::trimToCapacity() {
    while (tileCount() > capacity_) {
        // The last tile is taken off first, so back() then names the tile before it. Its windows
        // go behind those already there, which keeps that tile's front window visible.
        auto last = std::move(tiles_.back());
        tiles_.pop_back();
        auto& into = whenFull == WhenFull::floating ? waiting_ : tiles_.back();
        into.insert(into.end(), last.begin(), last.end());
    }
}

// Each round adds one tile, until the board is full or no window can be spared. With capacity 3,
// nothing waiting and one stack {A, B, C}, C leaves first and then B, giving {A}, {C}, {B}.
void TileBoard::fillGaps() {
    dropEmptyTiles();
    while (tileCount() < capacity_) {
        if (!waiting_.empty()) {
            const auto window = waiting_.front();
            waiting_.erase(waiting_.begin());
            tiles_.push_back({window});
        } else if (const auto deepest = deepestStack()) {
            const auto window = tiles_[*deepest].back();
            tiles_[*deepest].pop_back();
            tiles_.push_back({window});
        } else {
            break;
        }
    }
}

std::string_view toString(TileBoard::NewWindow rule) {
    return rule == TileBoard::NewWindow::mainTile ? "mainTile" : "nextFreeTile";
}

std::string_view toString(TileBoard::WhenFull rule) {
    return rule == TileBoard::WhenFull::floating ? "float" : "stack";
}

// The match is exact and case-sensitive; an unknown text gives none, which leaves the choice of a
// default to the caller.
std::optional<TileBoard::NewWindow> newWindowFromString(std::string_view text) {
    if (text == "nextFreeTile")
        return TileBoard::NewWindow::nextFreeTile;
    if (text == "mainTile")
        return TileBoard::NewWindow::mainTile;
    return std::nullopt;
}

std::optional<TileBoard::WhenFull> whenFullFromString(std::string_view text) {
    if (text == "stack")
        return TileBoard::WhenFull::stack;
    if (text == "float")
        return TileBoard::WhenFull::floating;
    return std::nullopt;
}

} // namespace brivola
