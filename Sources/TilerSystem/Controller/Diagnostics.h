#pragma once

#include "Platform/Platform.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brivola {

class TilerController;

// The facts of the problem report, gathered from the running system when the user asks for it.
namespace Diagnostics {

// The user-defaults key of the last quit's reason, date and time.
inline constexpr std::string_view lastQuitKey = "BrivolaLastQuit";

std::string report(const Platform& platform, const TilerController& controller,
                   const std::optional<std::string>& channel);

// This program's own log lines of the last hour, oldest first, as "HH:mm:ss [category] message".
std::vector<std::string> recentLog(const Platform& platform);

// The machine's model name, "this computer" when the system tells none.
std::string hardwareModel(const Platform& platform);

} // namespace Diagnostics
} // namespace brivola
