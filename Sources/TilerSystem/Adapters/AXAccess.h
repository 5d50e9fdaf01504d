#pragma once

#include "Platform/Platform.h"

// The accessibility permission of this process.
namespace brivola::AXAccess {

// Asked anew on every call: the user may grant or revoke the permission at any time.
bool isTrusted(const Platform& platform);

// Shows the system's permission request; answers whether the permission is held at this moment, which
// is normally not yet on the first call.
bool requestPrompt(const Platform& platform);

} // namespace brivola::AXAccess
