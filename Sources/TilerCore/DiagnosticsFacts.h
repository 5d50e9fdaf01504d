#pragma once

#include "TilerCore/Calendar.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brivola {

// What the problem report tells, gathered from the running system.
struct DiagnosticsFacts {
    std::string appVersion;
    std::string build;
    std::optional<std::string> channel;
    std::string bundleID;
    // The system's name and version from os-release, then the kernel's.
    std::string system;
    // The machine's model, "this computer" when it tells none.
    std::string model;
    bool accessibilityGranted = false;
    std::int64_t hotkeyFailures = 0;
    std::vector<std::string> screens;
    std::vector<std::string> settings;
    std::vector<std::string> fitNotes;
    // Oldest first.
    std::vector<std::string> logLines;
    WallTime generatedAt;
    // The user's own home folder, scrubbed from the log like the usual user folders; empty when unknown.
    std::string homeFolder;

    bool operator==(const DiagnosticsFacts&) const = default;
};

} // namespace brivola
