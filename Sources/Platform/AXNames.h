#pragma once

#include <string_view>

namespace brivola::axname {

// Attribute, action and notification names both sides of the platform layer agree on.

inline constexpr std::string_view role = "AXRole";
inline constexpr std::string_view subrole = "AXSubrole";
inline constexpr std::string_view title = "AXTitle";
inline constexpr std::string_view position = "AXPosition";
inline constexpr std::string_view size = "AXSize";
// Position and size written at once, where a backend can (one request instead of three).
inline constexpr std::string_view frame = "AXFrame";
// The steps a window's size moves in (a terminal's character cell), where the window has them.
inline constexpr std::string_view sizeIncrement = "AXSizeIncrement";
inline constexpr std::string_view minimized = "AXMinimized";
inline constexpr std::string_view modal = "AXModal";
inline constexpr std::string_view fullScreen = "AXFullScreen";
inline constexpr std::string_view minimizeButton = "AXMinimizeButton";
inline constexpr std::string_view fullScreenButton = "AXFullScreenButton";
inline constexpr std::string_view main = "AXMain";
inline constexpr std::string_view focused = "AXFocused";
inline constexpr std::string_view windows = "AXWindows";
inline constexpr std::string_view focusedWindow = "AXFocusedWindow";

inline constexpr std::string_view raise = "AXRaise";

// Role and subrole values.
inline constexpr std::string_view applicationRole = "AXApplication";
inline constexpr std::string_view windowRole = "AXWindow";
inline constexpr std::string_view sheetRole = "AXSheet";
inline constexpr std::string_view buttonRole = "AXButton";
inline constexpr std::string_view standardWindow = "AXStandardWindow";
inline constexpr std::string_view dialog = "AXDialog";
inline constexpr std::string_view systemDialog = "AXSystemDialog";
inline constexpr std::string_view floatingWindow = "AXFloatingWindow";
inline constexpr std::string_view systemFloatingWindow = "AXSystemFloatingWindow";

// Notifications.
inline constexpr std::string_view windowCreated = "AXWindowCreated";
inline constexpr std::string_view focusedWindowChanged = "AXFocusedWindowChanged";
inline constexpr std::string_view windowMiniaturized = "AXWindowMiniaturized";
inline constexpr std::string_view windowDeminiaturized = "AXWindowDeminiaturized";
inline constexpr std::string_view elementDestroyed = "AXUIElementDestroyed";
inline constexpr std::string_view windowMoved = "AXWindowMoved";
inline constexpr std::string_view windowResized = "AXWindowResized";

} // namespace brivola::axname
