/*
 * Two maps share the window id as their key: one holds the rectangles to hand out, the other the
 * sequence number of the latest change seen for each window. Events move that mark forward, and a
 * reply has to be newer than it to be stored. Forgetting a rectangle leaves its mark in place, so
 * replies still under way are measured against it.
 */
#include "Platform/X11/X11FrameCache.h"

namespace brivola {
namespace {

// Sequence numbers wrap at 2^32; two that are in flight together are never half the range apart.
bool atOrAfter(std::uint32_t a, std::uint32_t b) {
    // The unsigned difference survives the wrap: a = 2 and b = 0xfffffffe give 4, so a counts as
    // later.
    return static_cast<std::int32_t>(a - b) >= 0;
}

} // namespace

std::optional<X11Rect> X11FrameCache::find(xcb_window_t frame) const {
    auto it = entries_.find(frame);
    if (it == entries_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void X11FrameCache::store(xcb_window_t frame, X11Rect rect, std::uint32_t requestSequence) {
    if (auto change = lastChange_.find(frame);
        change != lastChange_.end() && atOrAfter(change->second, requestSequence)) {
        return;
    }
    entries_[frame] = rect;
}

void X11FrameCache::changed(xcb_window_t frame, std::uint32_t eventSequence) {
    auto [change, inserted] = lastChange_.try_emplace(frame, eventSequence);
    // An event older than the mark still drops the rectangle, but the mark never moves back.
    if (!inserted && atOrAfter(eventSequence, change->second)) {
        change->second = eventSequence;
    }
    entries_.erase(frame);
}

void X11FrameCache::configured(xcb_window_t frame, X11Rect rect, std::uint32_t eventSequence) {
    auto [change, inserted] = lastChange_.try_emplace(frame, eventSequence);
    if (!inserted) {
        if (!atOrAfter(eventSequence, change->second)) {
            return;
        }
        change->second = eventSequence;
    }
    entries_[frame] = rect;
}

void X11FrameCache::forget(xcb_window_t frame) {
    entries_.erase(frame);
}

void X11FrameCache::keepOnly(const std::set<xcb_window_t>& frames) {
    auto gone = [&](const auto& entry) { return frames.count(entry.first) == 0; };
    std::erase_if(entries_, gone);
    std::erase_if(lastChange_, gone);
}

} // namespace brivola
