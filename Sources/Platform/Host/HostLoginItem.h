#pragma once

#include "Platform/LoginItem.h"

#include <filesystem>
#include <string>

namespace brivola {

// The program as an XDG autostart entry, `autostartFolder`/<name>.desktop, starting `executable`.
class HostLoginItem final : public LoginItem {
public:
    HostLoginItem(std::filesystem::path autostartFolder, std::string name, std::filesystem::path executable);

    LoginItemStatus status() const override;
    void registerItem() override;
    void unregisterItem() override;

    std::filesystem::path entryPath() const { return folder_ / (name_ + ".desktop"); }

    // The Exec value that starts `executable` with no arguments, quoted and escaped for a desktop entry.
    static std::string execLine(const std::filesystem::path& executable);

private:
    std::filesystem::path folder_;
    std::string name_;
    std::filesystem::path executable_;
};

} // namespace brivola
