/*
 * Gives each accessibility element a numeric id and files what is known of its window under that
 * id. Windows come in through identify and leave through forget, which must clear every container
 * so that no trace of an id stays behind. The focus order and the put-back counts are kept apart
 * from the entries: noteFocused and putBack take the id as given and don't look it up.
 */
#include "TilerSystem/Controller/WindowRegistry.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace brivola {

namespace {

constexpr std::size_t recencyLimit = 200;
constexpr Duration snapBackWindow = std::chrono::seconds(10);
// After this many snap-backs in a row the user clearly wants the window where it is.
constexpr std::int64_t snapBacksBeforeGivingIn = 3;

} // namespace

WindowRegistry::Identified WindowRegistry::identify(const ElementKey& key, WindowEntry entry, Duration now) {
    if (const auto known = ids_.find(key); known != ids_.end()) {
        // A known element has only its entry replaced: the id, first-seen time, recency and
        // put-back count carry on.
        entries_[known->second] = std::move(entry);
        return {known->second, false};
    }
    const WindowId id = nextID_++;
    ids_[key] = id;
    entries_[id] = std::move(entry);
    firstSeen_[id] = now;
    return {id, true};
}

std::optional<WindowId> WindowRegistry::idOf(const ElementKey& key) const {
    if (const auto known = ids_.find(key); known != ids_.end()) {
        return known->second;
    }
    return std::nullopt;
}

std::optional<Duration> WindowRegistry::firstSeen(WindowId window) const {
    if (const auto first = firstSeen_.find(window); first != firstSeen_.end()) {
        return first->second;
    }
    return std::nullopt;
}

std::vector<WindowId> WindowRegistry::leaving(const std::set<WindowId>& keep) const {
    std::vector<WindowId> leaving;
    for (const auto& [key, id] : ids_) {
        if (!keep.contains(id)) {
            leaving.push_back(id);
        }
    }
    // The element map has no order of its own.
    std::sort(leaving.begin(), leaving.end());
    return leaving;
}

void WindowRegistry::forget(WindowId window) {
    if (const auto entry = entries_.find(window); entry != entries_.end()) {
        // The key is rebuilt from the stored entry, so this must come before the entry is erased,
        // and the entry's element has to match the key given to identify.
        ids_.erase(ElementKey{entry->second.ax.element});
        entries_.erase(entry);
    }
    firstSeen_.erase(window);
    snapBacks_.erase(window);
    std::erase(recency_, window);
}

void WindowRegistry::noteFocused(WindowId window) {
    if (!recency_.empty() && recency_.front() == window) {
        return;
    }
    std::erase(recency_, window);
    recency_.insert(recency_.begin(), window);
    if (recency_.size() > recencyLimit) {
        recency_.resize(recencyLimit);
    }
}

bool WindowRegistry::putBack(WindowId window, Duration now) {
    const auto record = snapBacks_.find(window);
    const std::int64_t count = record == snapBacks_.end() ? 0 : record->second.first;
    // Without a record `last` is zero, so `recent` may be true early on, but a count of 0 still
    // lets the window through.
    const Duration last = record == snapBacks_.end() ? Duration::zero() : record->second.second;
    const bool recent = now - last < snapBackWindow;
    if (recent && count >= snapBacksBeforeGivingIn) {
        return false;
    }
    // Put back at 100, 105 and 110 s, a window counts 1, 2, 3. At 115 s the answer is false and
    // the time stays 110, so at 120 s the gap is no longer under 10 s and the count restarts at 1.
    snapBacks_[window] = {recent ? count + 1 : 1, now};
    return true;
}

} // namespace brivola
