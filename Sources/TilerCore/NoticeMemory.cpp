/*
 * Lets a notice through unless its screen showed one too recently, and records only notices let
 * through, so a refused one does not lengthen the wait.
 */
#include "TilerCore/NoticeMemory.h"

namespace brivola {

bool NoticeMemory::shouldShow(const std::string& text, const std::string& displayKey, MonoTime now,
                              Duration repeatAfter) {
    if (const auto found = last_.find(displayKey); found != last_.end()) {
        const Duration since = now - found->second.at;
        if (since < anyTextQuiet_ || (found->second.text == text && since < repeatAfter)) {
            return false;
        }
    }
    last_[displayKey] = Shown{text, now};
    return true;
}

} // namespace brivola
