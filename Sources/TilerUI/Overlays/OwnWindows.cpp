/*
 * Tells the program's own windows apart by a dynamic property set on each decoration, and turns
 * the shown ones into window numbers for comparison with the system's window list.
 * frontmostForeign works from that list alone, by process id.
 */
#include "TilerUI/Overlays/OwnWindows.h"

#include <QApplication>
#include <QWidget>

namespace brivola::OwnWindows {

namespace {

constexpr const char* decorationProperty = "brivolaDecoration";

bool passesOver(const QWidget& window) {
    return isDecoration(window) || window.windowType() == Qt::ToolTip;
}

std::set<std::int64_t> numbers(bool (*wanted)(const QWidget&)) {
    std::set<std::int64_t> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Only a window that has its native window already: asking for the id would make one.
        if (window->isVisible() && wanted(*window) && window->internalWinId() != 0) {
            found.insert(static_cast<std::int64_t>(window->internalWinId()));
        }
    }
    return found;
}

} // namespace

void markDecoration(QWidget& window) {
    window.setProperty(decorationProperty, true);
}

// A widget that was never marked has no such property, and the invalid value reads as false.
bool isDecoration(const QWidget& window) {
    return window.property(decorationProperty).toBool();
}

std::vector<QWidget*> solid() {
    std::vector<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isWindow() && window->isVisible() && !passesOver(*window)) {
            windows.push_back(window);
        }
    }
    return windows;
}

std::set<std::int64_t> passedOver() {
    return numbers(passesOver);
}

std::set<std::int64_t> decorations() {
    return numbers(isDecoration);
}

// Returns the first match, so the list has to run from front to back. Entries without a known
// owner or number are skipped, since neither could be used for stacking.
std::optional<std::int64_t> frontmostForeign(const std::vector<WindowListEntry>& list, std::int32_t selfPid) {
    for (const WindowListEntry& entry : list) {
        if (entry.ownerPid && *entry.ownerPid != selfPid && entry.isOrdinary() && entry.windowNumber) {
            return entry.windowNumber;
        }
    }
    return std::nullopt;
}

} // namespace brivola::OwnWindows
