#pragma once

#include "TilerCore/WindowId.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace brivola {

// One screen's assignment of windows to tiles. Tile i is laid into rectangle i of the layout; tile 0 is
// the main tile. Within a stack index 0 is the visible front window.
class TileBoard {
public:
    enum class NewWindow { nextFreeTile, mainTile };
    // `floating` is stored as "float".
    enum class WhenFull { stack, floating };

    struct Placement {
        WindowId window = 0;
        std::int64_t tile = 0;
        bool isFront = false;
        bool operator==(const Placement&) const = default;
    };

    explicit TileBoard(std::int64_t capacity = 1, NewWindow newWindow = NewWindow::nextFreeTile,
                       WhenFull whenFull = WhenFull::stack);

    // The rules apply to later changes; the controller sets them afresh at every layout.
    NewWindow newWindow;
    WhenFull whenFull;

    const std::vector<std::vector<WindowId>>& tiles() const { return tiles_; }
    const std::vector<WindowId>& waiting() const { return waiting_; }
    std::int64_t capacity() const { return capacity_; }

    std::vector<WindowId> windows() const;
    bool contains(WindowId window) const;
    std::vector<WindowId> fronts() const;
    std::vector<Placement> placements() const;
    std::optional<std::int64_t> tile(WindowId window) const;
    std::vector<WindowId> stackOrder(std::int64_t tile) const;
    std::optional<std::int64_t> frontPosition(std::int64_t tile) const;

    void open(WindowId window, std::optional<WindowId> active);
    void close(WindowId window);
    void setCapacity(std::int64_t capacity);
    void swap(WindowId a, WindowId b);
    void stack(WindowId window, WindowId onto);
    void makePrimary(WindowId window);
    void bringToFront(WindowId window);
    std::optional<WindowId> cycle(WindowId inTileOf, bool forward);

    bool operator==(const TileBoard&) const = default;

private:
    struct Position {
        std::size_t tile;
        std::size_t depth;
    };

    std::optional<Position> position(WindowId window) const;
    void remove(WindowId window);
    void dropEmptyTiles();
    std::optional<std::size_t> deepestStack() const;
    void overflow(WindowId window, std::optional<WindowId> active);
    void trimToCapacity();
    void fillGaps();
    std::int64_t tileCount() const { return static_cast<std::int64_t>(tiles_.size()); }

    std::vector<std::vector<WindowId>> tiles_;
    std::vector<WindowId> waiting_;
    std::int64_t capacity_;
};

// The texts of the settings file.
std::string_view toString(TileBoard::NewWindow rule);
std::string_view toString(TileBoard::WhenFull rule);
std::optional<TileBoard::NewWindow> newWindowFromString(std::string_view text);
std::optional<TileBoard::WhenFull> whenFullFromString(std::string_view text);

} // namespace brivola

template <> struct std::hash<brivola::TileBoard::Placement> {
    std::size_t operator()(const brivola::TileBoard::Placement& p) const noexcept {
        std::size_t h = std::hash<brivola::WindowId>{}(p.window);
        h = h * 31 + std::hash<std::int64_t>{}(p.tile);
        return h * 31 + (p.isFront ? 1 : 0);
    }
};
