/*
 * Looks up and changes layout preferences by display key, and turns the whole memory into JSON and
 * back. The setters start from what `prefs` answers, change a copy and store it under the key. The
 * first stored change therefore copies all the defaults into the screen's own entry, and later
 * changes to the defaults no longer reach that screen.
 */
#include "TilerCore/ScreenMemory.h"

#include "TilerCore/JsonRead.h"
#include "TilerCore/Text.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace brivola {

ScreenPrefs ScreenMemory::prefs(const std::string& key) const {
    const auto it = perScreen.find(key);
    return it == perScreen.end() ? defaults : it->second;
}

void ScreenMemory::setStyle(LayoutStyle style, const std::string& key) {
    const ScreenPrefs current = prefs(key);
    if (style == current.style) {
        return;
    }
    // Hand-set sizes belong to the old arrangement, so they do not carry over to the new one.
    ScreenPrefs next = current;
    next.style = style;
    next.weights.reset();
    next.mainSplit.reset();
    perScreen[key] = next;
}

void ScreenMemory::setCount(std::int64_t count, const std::string& key) {
    const ScreenPrefs current = prefs(key);
    // Clamped before the comparison: asking for 9 on a screen at 5 changes nothing, while a stored
    // 9 becomes 5 and loses its sizes.
    const std::int64_t clamped = ScreenPrefs::clampedCount(count);
    if (clamped == current.count) {
        return;
    }
    ScreenPrefs next = current;
    next.count = clamped;
    next.weights.reset();
    next.mainSplit.reset();
    perScreen[key] = next;
}

void ScreenMemory::setMainShare(MainShare share, const std::string& key) {
    ScreenPrefs next = prefs(key);
    next.mainShare = share;
    next.mainSplit.reset();
    perScreen[key] = next;
}

void ScreenMemory::setWeights(std::optional<std::vector<double>> weights, const std::string& key) {
    // No value passes and clears the weights; an empty list passes too and is stored as it is.
    if (weights &&
        !std::all_of(weights->begin(), weights->end(), [](double w) { return std::isfinite(w); })) {
        return;
    }
    ScreenPrefs next = prefs(key);
    next.weights = std::move(weights);
    perScreen[key] = next;
}

void ScreenMemory::setMainSplit(std::optional<double> split, const std::string& key) {
    if (split && !std::isfinite(*split)) {
        return;
    }
    ScreenPrefs next = prefs(key);
    next.mainSplit = split;
    perScreen[key] = next;
}

void ScreenMemory::resetSizes(const std::string& key) {
    const auto it = perScreen.find(key);
    if (it == perScreen.end()) {
        return;
    }
    // Edited in place, so the entry stays even if it now equals the defaults.
    it->second.weights.reset();
    it->second.mainSplit.reset();
}

nlohmann::json ScreenMemory::toJson() const {
    nlohmann::json screens = nlohmann::json::object();
    for (const auto& [key, prefs] : perScreen) {
        // The JSON library throws by default when it writes out a string that is not valid UTF-8,
        // so display keys go through this first.
        screens[text::validUtf8(key)] = prefs.toJson();
    }
    return {{"defaults", defaults.toJson()}, {"perScreen", std::move(screens)}};
}

std::optional<ScreenMemory> ScreenMemory::fromJson(const nlohmann::json& value) {
    const auto* defaults = jsonread::member(value, "defaults");
    const auto* screens = jsonread::member(value, "perScreen");
    if (!defaults || !screens || !screens->is_object()) {
        return std::nullopt;
    }
    auto shared = ScreenPrefs::fromJson(*defaults);
    if (!shared) {
        return std::nullopt;
    }
    // Filled locally and returned only after every entry has parsed, so a caller never gets half a
    // memory.
    ScreenMemory memory;
    memory.defaults = *shared;
    for (const auto& [key, entry] : screens->items()) {
        auto prefs = ScreenPrefs::fromJson(entry);
        if (!prefs) {
            return std::nullopt;
        }
        memory.perScreen.emplace(key, std::move(*prefs));
    }
    return memory;
}

} // namespace brivola
