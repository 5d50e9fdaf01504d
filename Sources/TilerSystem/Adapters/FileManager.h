#pragma once

#include <filesystem>

namespace brivola {

// The file work of moving the application's folder about. Failures throw std::filesystem::filesystem_error
// or std::runtime_error with a readable description.
class FileManager {
public:
    virtual ~FileManager() = default;

    virtual bool exists(const std::filesystem::path& path) const = 0;
    // The folder exists and new entries can be made in it.
    virtual bool isWritableFolder(const std::filesystem::path& folder) const = 0;
    // The entry can be removed from its folder.
    virtual bool isDeletable(const std::filesystem::path& path) const = 0;

    // Copies a file or a whole folder; the target must not exist.
    virtual void copy(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual void move(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual void remove(const std::filesystem::path& path) = 0;
    // Moves the entry into the user's trash, where it can be put back from.
    virtual void trash(const std::filesystem::path& path) = 0;
};

// The real file system, with the trash of the freedesktop.org trash layout in `trashFolder` (usually
// $XDG_DATA_HOME/Trash).
class LocalFileManager final : public FileManager {
public:
    explicit LocalFileManager(std::filesystem::path trashFolder) : trashFolder_(std::move(trashFolder)) {}

    bool exists(const std::filesystem::path& path) const override;
    bool isWritableFolder(const std::filesystem::path& folder) const override;
    bool isDeletable(const std::filesystem::path& path) const override;
    void copy(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void move(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void remove(const std::filesystem::path& path) override;
    void trash(const std::filesystem::path& path) override;

private:
    std::filesystem::path trashFolder_;
};

} // namespace brivola
