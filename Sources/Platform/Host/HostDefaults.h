#pragma once

#include "Platform/UserDefaults.h"

#include <filesystem>
#include <optional>
#include <string>

namespace brivola {

// User defaults kept as one JSON object a domain, in `folder`/<domain>.json. The own domain is read at
// start and again at each change, which goes on top of what the file holds and is written through
// atomically; other domains are read when asked.
class HostDefaults final : public UserDefaults {
public:
    HostDefaults(std::filesystem::path folder, std::string domain);

    std::optional<nlohmann::json> value(std::string_view key) const override;
    void setValue(std::string_view key, nlohmann::json value) override;
    void removeValue(std::string_view key) override;
    std::optional<nlohmann::json> foreignValue(std::string_view domain, std::string_view key) const override;

private:
    std::filesystem::path fileOf(std::string_view domain) const;
    // Takes the file as it is now, changes the key (removes it for none) and saves when that changed it.
    void change(std::string_view key, std::optional<nlohmann::json> value);

    std::filesystem::path folder_;
    std::string domain_;
    nlohmann::json values_ = nlohmann::json::object();
};

} // namespace brivola
