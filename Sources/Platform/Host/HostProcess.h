#pragma once

#include "Platform/ProcessFacts.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace brivola {

// This process on Linux. The application's folder is the executable's folder when it holds the information
// file "Info.json" (the bundle keys as one JSON object); otherwise there is no bundle identifier.
class HostProcess final : public ProcessFacts {
public:
    static constexpr const char* infoFileName = "Info.json";

    // `executable` defaults to the running program.
    explicit HostProcess(std::filesystem::path executable = {});

    std::map<std::string, std::string> environment() const override;
    std::int32_t pid() const override;
    std::optional<std::string> hardwareModel() const override;
    std::string systemVersion() const override;
    std::string homeDirectory() const override;
    std::optional<std::string> bundleIdentifier() const override;
    std::string bundlePath() const override { return bundle_.string(); }
    std::optional<std::string> bundleInfo(std::string_view key) const override;
    void startChild(const std::string& executable, const std::vector<std::string>& arguments) override;

    const std::filesystem::path& executablePath() const { return executable_; }

private:
    std::filesystem::path executable_;
    std::filesystem::path bundle_;
    nlohmann::json info_ = nlohmann::json::object();
};

} // namespace brivola
