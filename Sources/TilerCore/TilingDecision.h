#pragma once

#include <optional>

namespace brivola {

// The policy's verdict on one window: give it a tile, leave it floating where it is, or pass it over for now.
struct TilingDecision {
    enum class FloatReason { excludedApp, rule, dialog, notResizable };
    enum class IgnoreReason { minimized, fullScreen };
    enum class Kind { tile, floating, ignore };

    Kind kind = Kind::tile;
    // Present exactly when `kind` is floating.
    std::optional<FloatReason> floatReason;
    // Present exactly when `kind` is ignore.
    std::optional<IgnoreReason> ignoreReason;

    bool operator==(const TilingDecision&) const = default;

    static TilingDecision tile() { return {}; }
    static TilingDecision floating(FloatReason reason) { return {Kind::floating, reason, std::nullopt}; }
    static TilingDecision ignore(IgnoreReason reason) { return {Kind::ignore, std::nullopt, reason}; }
};

} // namespace brivola
