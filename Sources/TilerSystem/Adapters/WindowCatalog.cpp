/*
 * Answers questions about applications and their windows by asking the platform each time, keeping
 * no state between calls. `guiApps` filters the running applications, reading its environment
 * variables afresh on every call, and one of its results can then be handed to `listing`.
 * `focusedWindow` starts from the frontmost application instead and applies none of those filters.
 * Both window queries set the process's answer timeout before they ask it anything, so the limit
 * covers the question that follows.
 */
#include "TilerSystem/Adapters/WindowCatalog.h"

#include "TilerCore/TestAppFilter.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <string>

namespace brivola::WindowCatalog {

namespace {

constexpr Duration listingTimeout = std::chrono::seconds(1);
constexpr Duration focusTimeout = std::chrono::milliseconds(500);

std::optional<std::int32_t> pidFromText(std::string_view text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // An empty piece and a lone sign both end here: without a digit there is no number, and the
    // loop below would otherwise yield 0.
    if (at == text.size()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Checked after each digit, so a long run of digits stops well before the 64-bit value
        // could overflow. The bound is one above the 32-bit maximum because the sign is applied
        // later: 2147483648 passes here, stands as -2147483648, and is refused below when it has
        // no minus.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::string variable(const std::map<std::string, std::string>& environment, const std::string& name) {
    const auto found = environment.find(name);
    return found == environment.end() ? std::string() : found->second;
}

} // namespace

std::set<std::int32_t> onlyPids(std::string_view list) {
    std::set<std::int32_t> pids;
    std::size_t start = 0;
    // The last piece ends at the list's size, which puts `start` one past it and ends the loop.
    // With `<=`, an empty last piece, as in "12,", is still visited and dropped.
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (const std::optional<std::int32_t> pid = pidFromText(list.substr(start, comma - start))) {
            pids.insert(*pid);
        }
        start = comma + 1;
    }
    return pids;
}

std::vector<RunningApp> guiApps(const Platform& platform) {
    const std::map<std::string, std::string> environment = platform.process.environment();
    const std::int32_t ownPid = platform.process.pid();
    const std::set<std::int32_t> pids = onlyPids(variable(environment, "BRIVOLA_ONLY_PID"));
    const std::string bundles = variable(environment, "BRIVOLA_ONLY_BUNDLE");

    std::vector<RunningApp> apps;
    for (RunningApp& app : platform.workspace.runningApps()) {
        if (app.activationPolicy != ActivationPolicy::regular || app.isTerminated || app.pid == ownPid) {
            continue;
        }
        // Ids take precedence over bundles even when they match no running application, in which
        // case the result is empty.
        const bool kept = !pids.empty()     ? pids.contains(app.pid)
                          : bundles.empty() ? true
                                            : TestAppFilter::allows(app.bundleIdentifier, bundles);
        if (kept) {
            apps.push_back(std::move(app));
        }
    }
    return apps;
}

Listing listing(const Platform& platform, const RunningApp& app) {
    platform.windows.setAnswerTimeout(app.pid, listingTimeout);
    // An application that answers with no windows still gives a complete listing; only a missing
    // answer makes it incomplete.
    if (std::optional<std::vector<WindowRef>> windows = platform.windows.windowsOf(app.pid)) {
        return Listing{std::move(*windows), true};
    }
    return Listing{{}, false};
}

std::optional<WindowRef> focusedWindow(const Platform& platform) {
    const std::optional<RunningApp> front = platform.workspace.frontmostApp();
    if (!front) {
        return std::nullopt;
    }
    platform.windows.setAnswerTimeout(front->pid, focusTimeout);
    const std::optional<WindowRef> window = platform.windows.focusedWindowOf(front->pid);
    // A null reference counts as no window, so a returned value is never null.
    if (!window || window->isNull()) {
        return std::nullopt;
    }
    return window;
}

} // namespace brivola::WindowCatalog
