#include "TilerCore/SystemShortcuts.h"

#include "TilerCore/Key.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace brivola::SystemShortcuts {
namespace {

std::optional<std::int64_t> idFromKey(std::string_view key) {
    // from_chars takes a "-" but not a "+", and would let "+-1" through if the "+" were simply dropped.
    const std::string_view digits = key.starts_with('+') || key.starts_with('-') ? key.substr(1) : key;
    if (digits.empty()) {
        return std::nullopt;
    }
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    const std::string_view number = key.starts_with('+') ? digits : key;
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), id);
    if (error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return id;
}

// A whole number, or the integer part of a real; none for anything else or for a value that does not fit.
std::optional<std::int64_t> integerPart(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(INT64_MAX) ? std::optional(static_cast<std::int64_t>(v))
                                                          : std::nullopt;
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // -2^63 is exact in a double; 2^63 is the first value past the range.
        if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

bool isSwitchedOff(const nlohmann::json& shortcut) {
    const auto it = shortcut.find("enabled");
    if (it == shortcut.end()) {
        return false;
    }
    if (it->is_boolean()) {
        return !it->get<bool>();
    }
    return it->is_number() && it->get<double>() == 0.0;
}

std::optional<KeyCombo> comboOf(const nlohmann::json& shortcut) {
    const auto value = shortcut.find("value");
    if (value == shortcut.end() || !value->is_object()) {
        return std::nullopt;
    }
    const auto parameters = value->find("parameters");
    if (parameters == value->end() || !parameters->is_array() || parameters->size() < 3) {
        return std::nullopt;
    }
    const auto keyCode = integerPart((*parameters)[1]);
    const auto flags = integerPart((*parameters)[2]);
    if (!keyCode || !flags || *keyCode < 0 || *keyCode > 65534) {
        return std::nullopt;
    }
    Modifiers modifiers;
    const std::int64_t bits = *flags;
    if (bits & (std::int64_t{1} << 17)) {
        modifiers |= Modifiers::shift;
    }
    if (bits & (std::int64_t{1} << 18)) {
        modifiers |= Modifiers::control;
    }
    if (bits & (std::int64_t{1} << 19)) {
        modifiers |= Modifiers::option;
    }
    if (bits & (std::int64_t{1} << 20)) {
        modifiers |= Modifiers::command;
    }
    return KeyCombo{static_cast<std::uint16_t>(*keyCode), modifiers};
}

} // namespace

const std::map<std::int64_t, Entry>& defaultsByID() {
    static const std::map<std::int64_t, Entry> table{
        {32, {"Mission Control", {Key::up, Modifiers::control}}},
        {33, {"Application windows", {Key::down, Modifiers::control}}},
        {79, {"Move left a space", {Key::left, Modifiers::control}}},
        {81, {"Move right a space", {Key::right, Modifiers::control}}},
        {60, {"Select the previous input source", {Key::space, Modifiers::control}}},
        {61, {"Select next source in Input menu", {Key::space, {Modifiers::control, Modifiers::option}}}},
        {64, {"Show Spotlight search", {Key::space, Modifiers::command}}},
        {65, {"Show Finder search window", {Key::space, {Modifiers::option, Modifiers::command}}}},
        {52, {"Turn Dock hiding on or off", {Key::d, {Modifiers::option, Modifiers::command}}}},
        {118, {"Switch to Desktop 1", {Key::k1, Modifiers::control}}},
        {119, {"Switch to Desktop 2", {Key::k2, Modifiers::control}}},
        {120, {"Switch to Desktop 3", {Key::k3, Modifiers::control}}},
        {121, {"Switch to Desktop 4", {Key::k4, Modifiers::control}}},
        {-1, {"Switch applications", {Key::tab, Modifiers::command}}},
    };
    return table;
}

const ShortcutTable& builtIn() {
    static const ShortcutTable table = effective(nlohmann::json::object());
    return table;
}

ShortcutTable effective(const nlohmann::json& prefs) {
    std::map<std::int64_t, Entry> rows = defaultsByID();
    if (prefs.is_object()) {
        for (const auto& [key, shortcut] : prefs.items()) {
            const auto id = idFromKey(key);
            if (!id || !shortcut.is_object()) {
                continue;
            }
            const auto row = rows.find(*id);
            if (isSwitchedOff(shortcut)) {
                if (row != rows.end()) {
                    rows.erase(row);
                }
                continue;
            }
            const auto combo = comboOf(shortcut);
            if (!combo) {
                continue;
            }
            if (row != rows.end()) {
                row->second.combo = *combo;
            } else {
                rows.emplace(*id, Entry{"A macOS keyboard shortcut", *combo});
            }
        }
    }
    // When two rows share a combination, the one with the lower id keeps it.
    ShortcutTable table;
    for (const auto& [id, entry] : rows) {
        table.emplace(entry.combo, entry.name);
    }
    return table;
}

} // namespace brivola::SystemShortcuts
