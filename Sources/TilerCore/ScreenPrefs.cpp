/*
 * Builds one screen's preferences and converts them to and from JSON. Style, count and main share
 * are always written and required on reading, while the two hand-set sizes are written only when
 * present and usable. Reading stops at the first bad value and gives nothing, which in turn makes
 * `ScreenMemory::fromJson` reject the whole memory.
 */
#include "TilerCore/ScreenPrefs.h"

#include "TilerCore/JsonRead.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace brivola {

ScreenPrefs::ScreenPrefs(LayoutStyle style, std::int64_t count, MainShare mainShare,
                         std::optional<std::vector<double>> weights, std::optional<double> mainSplit)
    : style(style), count(clampedCount(count)), mainShare(mainShare), weights(std::move(weights)),
      mainSplit(mainSplit) {}

// 0 becomes 1, 9 becomes 5, and 1 to 5 stay.
std::int64_t ScreenPrefs::clampedCount(std::int64_t count) {
    return std::clamp<std::int64_t>(count, 1, 5);
}

nlohmann::json ScreenPrefs::toJson() const {
    nlohmann::json out = {
        {"style", std::string(toString(style))}, {"count", count}, {"mainShare", mainShareValue(mainShare)}};
    // A number that JSON cannot hold would come back as null and make the whole screen memory unreadable.
    if (weights && std::all_of(weights->begin(), weights->end(), [](double w) { return std::isfinite(w); })) {
        // One number that is not finite leaves out the whole list, since dropping just that one
        // would shift the rest to other columns or rows.
        out["weights"] = *weights;
    }
    if (mainSplit && std::isfinite(*mainSplit)) {
        out["mainSplit"] = *mainSplit;
    }
    return out;
}

std::optional<ScreenPrefs> ScreenPrefs::fromJson(const nlohmann::json& value) {
    const auto* style = jsonread::member(value, "style");
    const auto* count = jsonread::member(value, "count");
    const auto* share = jsonread::member(value, "mainShare");
    if (!style || !count || !share) {
        return std::nullopt;
    }
    const auto styleText = jsonread::string(*style);
    const auto shareNumber = jsonread::number(*share);
    ScreenPrefs prefs;
    const auto styleValue = styleText ? layoutStyleFromString(*styleText) : std::nullopt;
    // The full integer range is allowed, so a stored count outside 1 to 5 is not a reason to
    // reject the entry.
    const auto countValue = jsonread::integer(*count, std::numeric_limits<std::int64_t>::min(),
                                              std::numeric_limits<std::int64_t>::max());
    const auto shareValue = shareNumber ? mainShareFromValue(*shareNumber) : std::nullopt;
    if (!styleValue || !countValue || !shareValue) {
        return std::nullopt;
    }
    prefs.style = *styleValue;
    // Assigned directly, since the constructor with arguments would clamp the count and the value
    // read would no longer match the stored one.
    prefs.count = *countValue;
    prefs.mainShare = *shareValue;

    // A missing key and a null both mean no hand-set weights, but an empty array gives a list that
    // is present and empty.
    if (const auto* weights = jsonread::member(value, "weights"); weights && !weights->is_null()) {
        if (!weights->is_array()) {
            return std::nullopt;
        }
        std::vector<double> list;
        for (const auto& element : *weights) {
            const auto w = jsonread::number(element);
            if (!w) {
                return std::nullopt;
            }
            list.push_back(*w);
        }
        prefs.weights = std::move(list);
    }
    if (const auto* split = jsonread::member(value, "mainSplit"); split && !split->is_null()) {
        const auto s = jsonread::number(*split);
        if (!s) {
            return std::nullopt;
        }
        prefs.mainSplit = *s;
    }
    return prefs;
}

} // namespace brivola
