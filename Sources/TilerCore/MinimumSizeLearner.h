#pragma once

#include "TilerCore/TileSize.h"
#include "TilerCore/Time.h"
#include "TilerCore/WindowId.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace brivola {

// Learns the smallest size a window agrees to take by watching what it settles at after a layout: a
// window that keeps ending up bigger than asked, by the same amount, has found its minimum.
class MinimumSizeLearner {
public:
    struct Settings {
        // Readings this soon after the user stopped dragging are the user's doing, not the app's.
        Duration dragQuietPeriod = std::chrono::seconds(3);
        // Readings this soon after a window appeared or a Space change need more agreeing readings.
        Duration settlePeriod = std::chrono::milliseconds(1500);
        double sameSizeTolerance = 1.0;
        double biggerThanAskedTolerance = 1.0;
        std::int64_t samplesNeeded = 2;
        std::int64_t samplesNeededWhileSettling = 3;
        std::int64_t giveUpAfter = 3;
        std::int64_t unsettledRetries = 2;

        bool operator==(const Settings&) const = default;
    };

    enum class Ignored { appExcluded, noFixedLimit, afterDrag, notBiggerThanAsked, alreadyKnown };

    struct Outcome {
        enum class Kind { ignored, learned, askAgain, noFixedLimit };

        Kind kind = Kind::askAgain;
        // Present exactly when `kind` is ignored.
        std::optional<Ignored> reason;
        // The full reading that was learned, present exactly when `kind` is learned.
        std::optional<TileSize> size;

        bool operator==(const Outcome&) const = default;

        static Outcome ignored(Ignored why) { return {Kind::ignored, why, std::nullopt}; }
        static Outcome learned(TileSize got) { return {Kind::learned, std::nullopt, got}; }
        static Outcome askAgain() { return {Kind::askAgain, std::nullopt, std::nullopt}; }
        static Outcome noFixedLimit() { return {Kind::noFixedLimit, std::nullopt, std::nullopt}; }
    };

    MinimumSizeLearner();
    MinimumSizeLearner(Settings settings, std::set<std::string> neverLearn);

    // Judges one settled read-back of a window that was asked to take `asked`.
    Outcome observe(WindowId window, const std::string& app, TileSize asked, TileSize got, MonoTime now,
                    std::optional<MonoTime> lastDragEnd, std::optional<MonoTime> firstSeen,
                    std::optional<MonoTime> lastSpaceChange);

    // The user resized the window: a learned axis it no longer needs is dropped. True when that changed.
    bool seen(WindowId window, TileSize size);

    // True while another look at a window whose size had not settled is still worth taking.
    bool readingDidNotSettle(WindowId window);
    void readingSettled(WindowId window);
    bool hasGivenUpWaiting(WindowId window) const;

    // What was learned goes; what the window declared stays.
    void forget(WindowId window);

    // The smallest size the window itself gives (zero on an axis it gives none for), or none.
    void declare(WindowId window, std::optional<TileSize> minimum);
    // The window is gone: everything about it goes.
    void closed(WindowId window);
    // The minimum the fit planner starts from: on each axis the larger of the learned and the declared.
    std::optional<TileSize> minimumOf(WindowId window) const;

    const Settings& settings() const { return settings_; }
    const std::set<std::string>& neverLearn() const { return neverLearn_; }
    const std::unordered_set<WindowId>& noFixedLimit() const { return noFixedLimit_; }
    // The learned minimums, as the fit planner takes them.
    const std::unordered_map<WindowId, TileSize>& learned() const { return learned_; }

private:
    struct Sample {
        std::int64_t count = 0;
        TileSize last;
        // The tile the sample was gathered for.
        TileSize asked;
        bool agreed = true;
    };

    Settings settings_;
    std::set<std::string> neverLearn_;
    std::unordered_set<WindowId> noFixedLimit_;
    std::unordered_map<WindowId, TileSize> learned_;
    std::unordered_map<WindowId, TileSize> declared_;
    std::unordered_map<WindowId, Sample> samples_;
    std::unordered_map<WindowId, std::int64_t> unsettled_;
};

} // namespace brivola
