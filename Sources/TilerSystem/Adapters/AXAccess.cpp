#include "TilerSystem/Adapters/AXAccess.h"

namespace brivola::AXAccess {

bool isTrusted(const Platform& platform) {
    return platform.accessibility.isTrusted();
}

bool requestPrompt(const Platform& platform) {
    return platform.accessibility.promptForTrust();
}

} // namespace brivola::AXAccess
