#include "Platform/Host/HostDefaults.h"

#include "TilerCore/AtomicFile.h"

#include <iostream>

namespace brivola {
namespace fs = std::filesystem;

namespace {

std::optional<nlohmann::json> readObject(const fs::path& file) {
    // Only a regular file of a sane size is read: no device behind a link, no named pipe.
    const atomicfile::FileRead read = atomicfile::read(file);
    if (read.status != atomicfile::ReadStatus::ok) {
        return std::nullopt;
    }
    nlohmann::json parsed = nlohmann::json::parse(read.bytes, nullptr, false);
    if (!parsed.is_object()) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace

HostDefaults::HostDefaults(fs::path folder, std::string domain)
    : folder_(std::move(folder)), domain_(std::move(domain)) {
    atomicfile::removeStaleTemporaries(fileOf(domain_));
    if (auto stored = readObject(fileOf(domain_))) {
        values_ = std::move(*stored);
    }
}

fs::path HostDefaults::fileOf(std::string_view domain) const {
    // A domain is a reverse-DNS name; anything that could leave the folder is not one.
    std::string name(domain);
    for (char& c : name) {
        if (c == '/' || c == '\0') {
            c = '_';
        }
    }
    if (name.empty() || name == "." || name == "..") {
        name = "_";
    }
    return folder_ / (name + ".json");
}

std::optional<nlohmann::json> HostDefaults::value(std::string_view key) const {
    auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return *found;
}

void HostDefaults::setValue(std::string_view key, nlohmann::json value) {
    change(key, std::move(value));
}

void HostDefaults::removeValue(std::string_view key) {
    change(key, std::nullopt);
}

std::optional<nlohmann::json> HostDefaults::foreignValue(std::string_view domain,
                                                         std::string_view key) const {
    auto stored = readObject(fileOf(domain));
    if (!stored) {
        return std::nullopt;
    }
    auto found = stored->find(key);
    if (found == stored->end()) {
        return std::nullopt;
    }
    return *found;
}

void HostDefaults::change(std::string_view key, std::optional<nlohmann::json> value) {
    const auto apply = [&] {
        if (value) {
            values_[std::string(key)] = *value;
            return true;
        }
        return values_.erase(std::string(key)) > 0;
    };
    try {
        const fs::path file = fileOf(domain_);
        atomicfile::createFolders(file.parent_path());
        const atomicfile::FolderLock lock(atomicfile::target(file).parent_path());
        // Another copy of the program, on another display, may have saved keys of its own since.
        if (auto stored = readObject(file)) {
            values_ = std::move(*stored);
        }
        if (apply()) {
            atomicfile::write(file, values_.dump(2) + "\n");
        }
    } catch (const std::exception& failure) {
        apply();
        // Defaults are a convenience: a full disk must not stop the program.
        std::cerr << "could not save the defaults: " << failure.what() << "\n";
    }
}

} // namespace brivola
