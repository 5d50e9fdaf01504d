#pragma once

#include "Platform/WindowList.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

class QWidget;

// This program's windows, told apart: the decorations it draws over other programs' windows (overlays and
// handles), which stay below every other window of its own, and those other windows (the menu panel, the
// settings, the notices...), which nothing of its own may cover.
namespace brivola::OwnWindows {

void markDecoration(QWidget& window);
bool isDecoration(const QWidget& window);

// The shown windows that decorations stay clear of: every shown top-level window of the program but the
// decorations and the tooltips, which come and go with the pointer over a decoration.
std::vector<QWidget*> solid();
// The window-list numbers of the program's shown windows that are not solid: its decorations and tooltips.
std::set<std::int64_t> passedOver();
// Those of its shown decorations alone.
std::set<std::int64_t> decorations();

// The window number of the frontmost window of another program on the ordinary layer, to stack a decoration
// right above when it belongs in front of every other program's window but below the program's own.
std::optional<std::int64_t> frontmostForeign(const std::vector<WindowListEntry>& list, std::int32_t selfPid);

} // namespace brivola::OwnWindows
