// Any bytes as "settings.json": loading never fails, keeps defaults for what does not read, and a load
// followed by a save never loses the user's file. Either everything was taken (the saved file reads back
// as the same settings) or the original bytes are kept in the backup.
#include "FuzzInput.h"
#include "TilerCore/AtomicFile.h"
#include "TilerCore/SettingsStore.h"

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace brivola;

namespace {

// One folder for the whole run, on a memory file system where there is one: every input is written,
// read and saved again.
class Folder {
public:
    Folder() {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "brivola-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string contents(const std::filesystem::path& file) {
    const auto read = atomicfile::read(file);
    return read.status == atomicfile::ReadStatus::ok ? read.bytes : std::string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Folder folder;
    SettingsStore store(folder.path() / "settings.json");
    std::filesystem::remove(store.backupUrl());
    const std::string original(reinterpret_cast<const char*>(data), size);
    atomicfile::write(store.url(), original);

    TilerSettings::ReadNotes notes;
    const auto decoded = TilerSettings::fromJson(fuzz::parsed(data, size), &notes);
    const bool takenWhole = decoded && !notes.dropped && !notes.outOfRange;

    const TilerSettings loaded = store.load();
    fuzz::require(contents(store.url()) == original, "loading never writes the settings file");
    fuzz::require(loaded.addedStartingLeftAlone, "the starting apps are merged in on every load");
    fuzz::require(loaded.dimAmount >= 0.1 && loaded.dimAmount <= 0.8, "dim amount kept in range");
    fuzz::require(loaded.hoverDelay >= 0.1 && loaded.hoverDelay <= 2.0, "hover delay kept in range");
    if (decoded) {
        fuzz::require(loaded.gap == decoded->gap && loaded.memory == decoded->memory &&
                          loaded.shortcuts == decoded->shortcuts,
                      "the store reads what the decoder reads");
    }

    store.save(loaded);
    const std::string saved = contents(store.url());
    if (takenWhole) {
        SettingsStore reread(store.url());
        fuzz::require(reread.load() == loaded, "a file taken whole is saved with nothing lost");
    } else {
        fuzz::require(contents(store.backupUrl()) == original,
                      "a file not taken whole is kept as the backup");
    }
    SettingsStore reread(store.url());
    fuzz::require(reread.load() == loaded, "saved settings read back the same");
    fuzz::require(contents(store.url()) == saved, "reading the saved file leaves it alone");
    return 0;
}
