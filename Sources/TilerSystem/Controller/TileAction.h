#pragma once

namespace brivola {

// A button of a tile handle.
struct TileAction {
    // `floatApp` is Float pressed with Alt: a float rule for the front window's app, which floats it.
    enum class Kind { show, makeBig, fill, floating, next, previous, focus, dim, plain, restore, floatApp };

    Kind kind = Kind::show;
    // For `show`: which window of the tile's stable stack order to bring to the front.
    int index = 0;

    // The index belongs to `show` alone: two other actions of one kind are equal whatever it holds.
    bool operator==(const TileAction& other) const {
        return kind == other.kind && (kind != Kind::show || index == other.index);
    }

    static constexpr TileAction show(int index) { return {Kind::show, index}; }
    static constexpr TileAction makeBig() { return {Kind::makeBig}; }
    static constexpr TileAction fill() { return {Kind::fill}; }
    static constexpr TileAction floating() { return {Kind::floating}; }
    static constexpr TileAction next() { return {Kind::next}; }
    static constexpr TileAction previous() { return {Kind::previous}; }
    static constexpr TileAction focus() { return {Kind::focus}; }
    static constexpr TileAction dim() { return {Kind::dim}; }
    static constexpr TileAction plain() { return {Kind::plain}; }
    static constexpr TileAction restore() { return {Kind::restore}; }
    static constexpr TileAction floatApp() { return {Kind::floatApp}; }
};

} // namespace brivola
