#pragma once

#include "TilerCore/TileRect.h"
#include "TilerSystem/Adapters/DisplayInfo.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace brivola {

// The screens the passes met, with the usable area each had at the last one, so that a pass can tell which
// screens came, went or changed since.
class KnownScreens {
public:
    struct Changes {
        // Still there with another usable area: a screen that keeps its key but changes size, or gains or
        // loses a dock.
        std::vector<std::string> resized;
        std::vector<std::string> left;
        std::vector<std::string> arrived;

        bool operator==(const Changes&) const = default;
    };

    // Takes in the screens there are now and answers what changed since the last call. The first screens
    // met are only learned: none of them arrived.
    Changes follow(const std::vector<DisplayInfo>& displays);
    const std::set<std::string>& keys() const { return keys_; }

private:
    std::set<std::string> keys_;
    std::map<std::string, TileRect> usable_;
};

} // namespace brivola
