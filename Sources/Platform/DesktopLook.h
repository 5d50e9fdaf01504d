#pragma once

#include "Platform/Registration.h"

#include <functional>
#include <optional>

namespace brivola {

// How the desktop wants windows to look and move: its light or dark preference, increased contrast and
// reduced motion.
struct DesktopAppearance {
    // None when the desktop states no preference (or cannot be asked).
    std::optional<bool> dark{};
    bool increasedContrast = false;
    bool reduceMotion = false;

    bool operator==(const DesktopAppearance&) const = default;
};

class DesktopLook {
public:
    virtual ~DesktopLook() = default;

    // The appearance as last heard from the desktop; the defaults above until it has answered.
    virtual DesktopAppearance appearance() const = 0;
    // Called after the appearance changed, whichever part of it.
    virtual Registration observeAppearance(std::function<void()> changed) = 0;
};

// A desktop that states nothing and never changes, where there is nobody to ask.
class SilentDesktopLook final : public DesktopLook {
public:
    DesktopAppearance appearance() const override { return {}; }
    Registration observeAppearance(std::function<void()>) override { return {}; }

    static SilentDesktopLook& shared() {
        static SilentDesktopLook look;
        return look;
    }
};

} // namespace brivola
