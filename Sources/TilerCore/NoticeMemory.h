#pragma once

#include "TilerCore/Time.h"

#include <chrono>
#include <string>
#include <unordered_map>

namespace brivola {

// Keeps notices from crowding a screen: after any notice the screen stays quiet for a while, and the same
// notice waits longer before it repeats. Only the latest notice per screen is remembered.
class NoticeMemory {
public:
    explicit NoticeMemory(Duration anyTextQuiet = std::chrono::seconds(5)) : anyTextQuiet_(anyTextQuiet) {}

    // True when the notice may show on that screen now; only then is it recorded.
    bool shouldShow(const std::string& text, const std::string& displayKey, MonoTime now,
                    Duration repeatAfter);

    Duration anyTextQuiet() const { return anyTextQuiet_; }

private:
    struct Shown {
        std::string text;
        MonoTime at;
    };

    Duration anyTextQuiet_;
    std::unordered_map<std::string, Shown> last_;
};

} // namespace brivola
