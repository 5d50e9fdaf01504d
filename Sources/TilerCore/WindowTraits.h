#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace brivola {

// The kind of a window, mapped from its accessibility role and subrole.
enum class WindowRole { standard, dialog, sheet, panel, other };

inline constexpr std::array<WindowRole, 5> allWindowRoles{
    WindowRole::standard, WindowRole::dialog, WindowRole::sheet, WindowRole::panel, WindowRole::other};

// The stored text, also the role's JSON form.
inline std::string toString(WindowRole role) {
    switch (role) {
    case WindowRole::standard:
        return "standard";
    case WindowRole::dialog:
        return "dialog";
    case WindowRole::sheet:
        return "sheet";
    case WindowRole::panel:
        return "panel";
    case WindowRole::other:
        return "other";
    }
    return "other";
}

// Only the five stored texts, exactly.
inline std::optional<WindowRole> windowRoleFromString(std::string_view text) {
    for (const WindowRole role : allWindowRoles) {
        if (text == toString(role)) {
            return role;
        }
    }
    return std::nullopt;
}

// What the tiling policy knows of one live window; built afresh for each decision.
struct WindowTraits {
    // The app identity of the window's application.
    std::string app;
    std::string title;
    WindowRole role = WindowRole::standard;
    bool hasMinimizeButton = false;
    bool hasFullScreenButton = false;
    bool isModal = false;
    bool hasDialogButtons = false;
    bool isResizable = false;
    bool isMinimized = false;
    bool isFullScreen = false;

    bool operator==(const WindowTraits&) const = default;
};

} // namespace brivola
