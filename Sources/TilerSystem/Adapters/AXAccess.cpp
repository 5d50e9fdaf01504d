/*
 * Passes the permission questions straight to the platform's window service, storing no answer.
 */
#include "TilerSystem/Adapters/AXAccess.h"

namespace brivola::AXAccess {

bool isTrusted(const Platform& platform) {
    return platform.windows.isTrusted();
}

bool requestPrompt(const Platform& platform) {
    return platform.windows.promptForTrust();
}

} // namespace brivola::AXAccess
