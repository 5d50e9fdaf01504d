#pragma once

#include "Platform/UserDefaults.h"

#include <filesystem>
#include <string>

namespace brivola {

// User defaults kept as one JSON object a domain, in `folder`/<domain>.json. The own domain is read once and
// written through atomically at each change; other domains are read when asked.
class HostDefaults final : public UserDefaults {
public:
    HostDefaults(std::filesystem::path folder, std::string domain);

    std::optional<nlohmann::json> value(std::string_view key) const override;
    void setValue(std::string_view key, nlohmann::json value) override;
    void removeValue(std::string_view key) override;
    std::optional<nlohmann::json> foreignValue(std::string_view domain, std::string_view key) const override;

private:
    std::filesystem::path fileOf(std::string_view domain) const;
    void save() const;

    std::filesystem::path folder_;
    std::string domain_;
    nlohmann::json values_ = nlohmann::json::object();
};

} // namespace brivola
