/*
 * Exercises SettingsStore on real files in a temporary folder that each test gets for itself,
 * checking the settings returned as well as the bytes, links, modes and backups left on disk. The
 * common path is to put something at file_, load it through a store, compare with freshSettings()
 * plus the differences a case expects, and then look at backup_. Results of a save are mostly read
 * through a newly built SettingsStore, so that they come from the disk and not from what the
 * saving store remembers. Failures are provoked through the system itself: a file size limit, a
 * held flock, pipes, link loops, folders in a file's place and removed permissions.
 */
#include "TilerCore/AtomicFile.h"
#include "TilerCore/CustomSettings.h"
#include "TilerCore/SettingsStore.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivola {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a text
// mismatch and not as an exception.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

// Makes every write past `bytes` fail with EFBIG instead of killing the process.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops, so no write can meet the limit while SIGXFSZ
    // still has its deadly default action. Only the soft limit changes; the hard one stays, which
    // is what lets the destructor raise the soft limit again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse order: the limit goes up before the old handler returns.
    // Both are process-wide, so while an object lives the test's own writeText() is bound by the
    // limit too; keep its scope down to the calls that should fail.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

class SettingsStoreTest : public ::testing::Test {
protected:
    // mkdtemp() fills in the X characters in place, hence the writable string. folder_ is only
    // named here and not created, so a test that saves straight away also proves that the store
    // makes its own folder.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "brivola-settings-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        folder_ = root_ / "Brivola";
        file_ = folder_ / "settings.json";
        backup_ = folder_ / "settings.bak.json";
    }
    // Permissions come back first, since a test that ended early may have left folder_ without
    // write permission, and remove_all() could then not delete what is in it. The error code
    // overloads keep this from throwing when folder_ was never created.
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, ignored);
        fs::remove_all(root_, ignored);
    }

    // Writes in place, as an editor might, and without any store knowing of it. This is how tests
    // bring in changes from outside.
    void store(const std::string& text) {
        fs::create_directories(folder_);
        writeText(file_, text);
    }

    // Iteration order is unspecified, so the names are sorted to compare with a fixed list. Names
    // with a leading dot are included, which makes a forgotten temporary file fail the comparison.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_, folder_, file_, backup_;
};

// What a load gives for a file without any setting.
TilerSettings freshSettings() {
    TilerSettings settings;
    // A load of a file without the flag adds the starting list and raises the flag, so the
    // expected value needs both; a plain TilerSettings() would not match.
    settings.policy.excludedApps = TilingPolicy::startingLeftAlone();
    settings.addedStartingLeftAlone = true;
    return settings;
}

TEST_F(SettingsStoreTest, SavesEveryKeySortedAndReadsItBack) {
    SettingsStore settingsStore(file_);
    settingsStore.save(TilerSettings());

    const std::string text = readText(file_);
    const auto json = nlohmann::json::parse(text);
    // nlohmann::json keeps object keys ordered, so dumping the parsed text again gives the same
    // bytes only if the file was already sorted, indented by two and ended with a newline.
    EXPECT_EQ(text, json.dump(2) + "\n") << "pretty-printed with sorted keys";
    std::vector<std::string> keys;
    for (const auto& item : json.items()) {
        keys.push_back(item.key());
    }
    // The list is exact: a setting that is added, renamed or no longer written at its default
    // value fails here.
    const std::vector<std::string> expected = {"activateOnHover",
                                               "activity",
                                               "addedStartingLeftAlone",
                                               "appearance",
                                               "cleanTone",
                                               "dimAmount",
                                               "dimOthers",
                                               "floatNotice",
                                               "gap",
                                               "hasCompletedWelcome",
                                               "highlight",
                                               "hoverBar",
                                               "hoverDelay",
                                               "isEnabled",
                                               "memory",
                                               "newWindow",
                                               "policy",
                                               "quickChip",
                                               "sameOnEveryScreen",
                                               "shortcuts",
                                               "stackChips",
                                               "whenFull"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(json["memory"]["perScreen"], nlohmann::json::object());
    EXPECT_EQ(json["activity"]["days"], nlohmann::json::object());
    EXPECT_EQ(json["whenFull"], "stack");
    EXPECT_EQ(json["highlight"], "none");

    // Masking with perms::all compares just the nine permission bits: 0700 for the folder and 0600
    // for the file. A set-group bit inherited from the parent folder would not matter.
    EXPECT_EQ(fs::status(folder_).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    const TilerSettings custom = customSettings();
    settingsStore.save(custom);
    EXPECT_EQ(SettingsStore(file_).load(), custom);
    // The stored word for WhenFull::floating is "float", not the enumerator's name.
    EXPECT_EQ(nlohmann::json::parse(readText(file_))["whenFull"], "float");
    // The second save replaced a file the store had written itself, so there is neither a backup
    // nor a temporary file beside it.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, AddsTheStartingLeftAloneAppsOnce) {
    EXPECT_EQ(SettingsStore(file_).load(), freshSettings());
    EXPECT_EQ(TilingPolicy::startingLeftAlone().size(), 27u);
    EXPECT_FALSE(fs::exists(folder_)) << "loading writes nothing";

    // Without the flag they are merged with what is there; with it, the user's list stands.
    store(R"({"policy":{"excludedApps":["kclock","Gimp"],"rules":[]}})");
    auto merged = SettingsStore(file_).load();
    EXPECT_TRUE(merged.addedStartingLeftAlone);
    // The 27 starting names and the file's two give 28, so exactly one of the two was in the
    // starting list already and is not counted twice.
    EXPECT_EQ(merged.policy.excludedApps.size(), 28u);

    // The flag is now saved as true, so the erased name has to stay away. Were the flag lost in
    // the save, the next load would merge the name back in and the comparison would fail.
    merged.policy.excludedApps.erase("kclock");
    SettingsStore(file_).save(merged);
    EXPECT_EQ(SettingsStore(file_).load(), merged);
    EXPECT_FALSE(fs::exists(backup_));
}

TEST_F(SettingsStoreTest, ReadsDamagedFilesKeyByKeyAndKeepsWhatItDrops) {
    // expect turns freshSettings() into what the load must give, so whatever a case does not
    // mention has to keep its default.
    struct Case {
        const char* text;
        bool backedUp;
        std::function<void(TilerSettings&)> expect;
    };
    const auto none = [](TilerSettings&) {};
    // Text that is not a JSON object gives defaults and a backup. Null and unknown keys are no
    // damage. A wrong type or unknown word drops just its own top-level key: "gap":"wide" is lost
    // while dimOthers beside it is read. A flaw deeper down drops the whole top-level key as well,
    // so ["a",7] does not keep "a", and the faulty memory object goes while gap 3 stays.
    const Case cases[] = {
        {"{}", false, none},
        {"[]", true, none},
        {"", true, none},
        {"{\"gap\": 4", true, none},
        {"42", true, none},
        {R"({"gap":null,"somethingNew":{"x":1},"hoverBar":true})", false,
         [](TilerSettings& s) { s.hoverBar = true; }},
        {R"({"gap":"wide","dimOthers":true})", true, [](TilerSettings& s) { s.dimOthers = true; }},
        {R"({"dimAmount":5,"hoverDelay":3})", false,
         [](TilerSettings& s) {
             // Numbers above the range are pulled to its upper end, 5 to 0.8 and 3 to 2.0. For
             // these two keys that does not count as damage, so no backup is made.
             s.dimAmount = 0.8;
             s.hoverDelay = 2.0;
         }},
        {R"({"dimAmount":0,"hoverDelay":0.01})", false,
         [](TilerSettings& s) {
             // The lower end is 0.1 for both, so 0 and 0.01 each become 0.1.
             s.dimAmount = 0.1;
             s.hoverDelay = 0.1;
         }},
        {R"({"highlight":"rainbow","appearance":"system","cleanTone":"Gray"})", true,
         [](TilerSettings& s) { s.appearance = AppearanceChoice::system; }},
        {R"({"isEnabled":1,"newWindow":"mainTile","whenFull":"float"})", true,
         [](TilerSettings& s) {
             // The number 1 is not taken for true: isEnabled keeps its default and is the reason
             // for the backup, while the two words beside it are read.
             s.newWindow = TileBoard::NewWindow::mainTile;
             s.whenFull = TileBoard::WhenFull::floating;
         }},
        {R"({"memory":{"defaults":{"style":"rows","count":2,"mainShare":0.5}},"gap":3})", true,
         [](TilerSettings& s) { s.gap = 3; }},
        {R"({"policy":{"excludedApps":["a",7],"rules":[]}})", true, none},
        {R"({"shortcuts":{"prefix":3,"overrides":["retile"],"disabled":[]}})", true, none},
        {R"({"activity":{"days":{"2026-03-07":{"windowsTiled":1}}}})", true, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A copy left by the previous case would make the check for a backup meaningless.
        fs::remove(backup_);
        store(c.text);
        TilerSettings expected = freshSettings();
        c.expect(expected);
        SettingsStore settingsStore(file_);
        EXPECT_EQ(settingsStore.load(), expected);
        EXPECT_EQ(readText(file_), c.text) << "the file itself is left for the next save";
        // No save has run yet, so the copy of a damaged file must be made by the load itself, byte
        // for byte.
        EXPECT_EQ(fs::exists(backup_), c.backedUp);
        if (c.backedUp) {
            EXPECT_EQ(readText(backup_), c.text);
        }
    }
}

TEST_F(SettingsStoreTest, NumbersNoControlCouldSetAreBroughtWithinRangeAndTheFileKept) {
    struct Case {
        std::string text;
        bool backedUp;
        std::function<void(TilerSettings&)> expect;
    };
    // Wraps the preferences of one screen, S, in an otherwise valid memory object, so that only
    // they are in question. The defaults written here equal the built-in ones, which is why the
    // expected settings change nothing but perScreen.
    const auto memory = [](const std::string& prefs) {
        return R"({"memory":{"defaults":{"style":"grid","count":3,"mainShare":0.5},"perScreen":{"S":)" +
               prefs + "}}}";
    };
    // Builds the expected preferences of S; nullopt stands for a value the load had to drop. The
    // inner lambda captures by copy because it outlives these parameters.
    const auto screen = [](std::optional<std::vector<double>> weights, std::optional<double> split) {
        return [=](TilerSettings& s) {
            s.memory.perScreen["S"] = ScreenPrefs(LayoutStyle::columns, 3, MainShare::half, weights, split);
        };
    };
    // gap is held to 0 through 24: 5000 becomes 24, -4 becomes 0, and 24 itself is within range.
    // Weights are not repaired but dropped as a whole when the list is empty or holds a zero, a
    // negative or a huge number; three times 1e308 would already sum to infinity. Good weights
    // such as 2, 1, 1 come back as written, not normalised. mainSplit is held to 0.25 through
    // 0.75, so 5 becomes 0.75. Each correction here also asks for a backup.
    const Case cases[] = {
        {R"({"gap":5000})", true, [](TilerSettings& s) { s.gap = 24; }},
        {R"({"gap":1e308})", true, [](TilerSettings& s) { s.gap = 24; }},
        {R"({"gap":-500})", true, [](TilerSettings& s) { s.gap = 0; }},
        {R"({"gap":-1e308})", true, [](TilerSettings& s) { s.gap = 0; }},
        {R"({"gap":-4})", true, [](TilerSettings& s) { s.gap = 0; }},
        {R"({"gap":7.5})", false, [](TilerSettings& s) { s.gap = 7.5; }},
        {R"({"gap":24})", false, [](TilerSettings& s) { s.gap = 24; }},
        {memory(R"({"style":"columns","count":3,"mainShare":0.5,"weights":[1e308,-1e308,0]})"), true,
         screen(std::nullopt, std::nullopt)},
        {memory(R"({"style":"columns","count":3,"mainShare":0.5,"weights":[1e308,1,1]})"), true,
         screen(std::nullopt, std::nullopt)},
        {memory(R"({"style":"columns","count":3,"mainShare":0.5,"weights":[1e308,1e308,1e308]})"), true,
         screen(std::nullopt, std::nullopt)},
        {memory(R"({"style":"columns","count":3,"mainShare":0.5,"weights":[1,1,0]})"), true,
         screen(std::nullopt, std::nullopt)},
        {memory(R"({"style":"columns","count":3,"mainShare":0.5,"weights":[]})"), true,
         screen(std::nullopt, std::nullopt)},
        {memory(R"({"style":"columns","count":3,"mainShare":0.5,"weights":[2,1,1],"mainSplit":0.3})"), false,
         screen(std::vector<double>{2, 1, 1}, 0.3)},
        {memory(R"({"style":"columns","count":3,"mainShare":0.5,"weights":[0.7,0.15,0.15]})"), false,
         screen(std::vector<double>{0.7, 0.15, 0.15}, std::nullopt)},
        {memory(R"({"style":"columns","count":3,"mainShare":0.5,"weights":[2,1,1],"mainSplit":5})"), true,
         screen(std::vector<double>{2, 1, 1}, 0.75)},
        {memory(R"({"style":"columns","count":3,"mainShare":0.5,"mainSplit":-1e308})"), true,
         screen(std::nullopt, 0.25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::remove(backup_);
        store(c.text);
        TilerSettings expected = freshSettings();
        c.expect(expected);
        SettingsStore settingsStore(file_);
        EXPECT_EQ(settingsStore.load(), expected);
        // loaded() describes the load just done on this same object, so it has to be asked after
        // load(). A corrected number is told apart from a file that was taken whole.
        EXPECT_EQ(settingsStore.loaded(),
                  c.backedUp ? SettingsStore::Loaded::valuesOutOfRange : SettingsStore::Loaded::whole);
        EXPECT_EQ(fs::exists(backup_), c.backedUp);
        if (c.backedUp) {
            EXPECT_EQ(readText(backup_), c.text);
        }
    }
}

// A store remembers the file as it last knew it. Against that it can tell the caller's own changes
// from those another store has saved since, and merge the two.
TEST_F(SettingsStoreTest, TwoStoresOnOneFileMergeWhatTheOtherSavedBeforeTheySaveAndWhenAsked) {
    SettingsStore a(file_);
    SettingsStore b(file_);
    TilerSettings mineA = a.load();
    TilerSettings mineB = b.load();
    EXPECT_EQ(a.refresh(mineA), std::nullopt) << "no file, and none since";

    mineA.isEnabled = false;
    // save() returns what was really written, including changes taken from the file. The caller
    // has to go on with that value, or its next save would look like a wish to undo them.
    mineA = a.save(mineA);
    // Only memory differs from what b loaded, so b's save keeps its own rows for K and takes
    // isEnabled from the file that a has just written.
    mineB.memory.setStyle(LayoutStyle::rows, "K");
    mineB = b.save(mineB);
    EXPECT_FALSE(mineB.isEnabled) << "taken from the file before saving";
    EXPECT_EQ(SettingsStore(file_).load(), mineB);

    const auto followed = a.refresh(mineA);
    ASSERT_TRUE(followed.has_value());
    EXPECT_EQ(*followed, mineB);
    EXPECT_EQ(a.refresh(*followed), std::nullopt) << "taken as read";

    // Written in place by hand, and then damaged: the change is seen, the damage kept aside.
    store(R"({"gap": 3,   "addedStartingLeftAlone": true, "isEnabled": false})");
    const auto edited = b.refresh(mineB);
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(edited->gap, 3);
    // b had no unsaved changes, so the file wins completely: it has no memory key, and the rows
    // style saved for K earlier is gone.
    EXPECT_EQ(edited->memory, TilerSettings().memory) << "the file's own";
    store("{\"gap\": ");
    // A damaged file offers nothing to follow, so the settings in use stay. The save after it
    // merges nothing from the file either, but by its end the damaged bytes are in the backup.
    EXPECT_EQ(b.refresh(*edited), std::nullopt);
    EXPECT_EQ(b.save(*edited), *edited);
    EXPECT_EQ(readText(backup_), "{\"gap\": ");
    EXPECT_EQ(SettingsStore(file_).load(), *edited);

    // A save that failed took nothing in: the next one still merges what the other store saved.
    TilerSettings changedA = a.load();
    // changedA was loaded before this store saves again, so it still holds a gap of 3 when 5
    // reaches the file.
    TilerSettings changedB = *edited;
    changedB.gap = 5;
    b.save(changedB);
    changedA.hoverBar = true;
    {
        // Sixteen bytes are too few for any settings file the store writes, so the save fails on
        // the way.
        const FileSizeLimit limit(16);
        EXPECT_THROW(a.save(changedA), std::system_error);
    }
    // Had the failed save noted the 5 as already known, this one would take changedA's gap of 3
    // for a change of its own and write it over the 5.
    const TilerSettings saved = a.save(changedA);
    EXPECT_EQ(saved.gap, 5);
    EXPECT_TRUE(saved.hoverBar);
}

// Another copy that stopped in the middle of its save (a stopped process, a hung file system) must not
// stop this one's saves with it.
TEST_F(SettingsStoreTest, AFolderLockHeldForEverDoesNotHoldASaveForEver) {
    store("{}");
    // A flock belongs to the open file description, so this separate open of the folder conflicts
    // with the store's lock just as another process would.
    const int other = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    // The lock object stops waiting after a while and is then not held; whoever builds one has to
    // ask isHeld().
    EXPECT_FALSE(atomicfile::FolderLock(folder_).isHeld());
    TilerSettings changed = SettingsStore(file_).load();
    changed.gap = 5;
    // Without the lock the save still goes through, at the price of not being kept apart from
    // another writer.
    EXPECT_EQ(SettingsStore(file_).save(changed).gap, 5);
    EXPECT_EQ(SettingsStore(file_).load().gap, 5);
    ::close(other);
    // Closing the only descriptor of that open released its flock.
    EXPECT_TRUE(atomicfile::FolderLock(folder_).isHeld()) << "free again";
}

TEST_F(SettingsStoreTest, ANewBackupReplacesTheOldOnlyWhenComplete) {
    store("[1]");
    SettingsStore(file_).load();
    store("[2]");
    SettingsStore(file_).load();
    // Both arrays are damage, and both copies go to the same name, so the newer replaces the
    // older.
    EXPECT_EQ(readText(backup_), "[2]");

    // The next damaged file is too large to copy: the older backup stays whole, and the save that would
    // overwrite the damaged file refuses until the copy can be made.
    const std::string big = R"({"gap":"x","pad":")" + std::string(8192, 'p') + "\"}";
    // Valid JSON with a wrong type for gap and more than 8192 bytes long: under the limit of 4096
    // below it can be read but not copied. It must be written before that limit applies.
    store(big);
    SettingsStore settingsStore(file_);
    TilerSettings loaded;
    {
        const FileSizeLimit limit(4096);
        // The failed copy does not make the load throw. The store has to remember that the copy is
        // still owed, since the save depends on it.
        loaded = settingsStore.load();
        EXPECT_EQ(readText(backup_), "[2]");
        EXPECT_THROW(settingsStore.save(loaded), std::system_error);
    }
    EXPECT_EQ(readText(backup_), "[2]");
    EXPECT_EQ(readText(file_), big);

    // The same store now succeeds: the owed copy comes first and only then is the damaged file
    // overwritten. The other order would lose its contents.
    settingsStore.save(loaded);
    EXPECT_EQ(readText(backup_), big);
    EXPECT_EQ(SettingsStore(file_).load(), loaded);
    // The failed attempts at the copy and the save left no temporary files.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"settings.bak.json", "settings.json"}));
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsSetAsideBeforeTheFirstSave) {
    // A folder in the file's place cannot be read even by root; a file without read permission can.
    fs::create_directories(file_);
    writeText(file_ / "inside", "kept");
    SettingsStore settingsStore(file_);
    EXPECT_EQ(settingsStore.load(), freshSettings());
    EXPECT_FALSE(fs::exists(backup_)) << "nothing is written while loading";
    // The save moves the whole folder to the backup name, contents included, and so frees the name
    // for the settings file.
    settingsStore.save(customSettings());
    EXPECT_EQ(SettingsStore(file_).load(), customSettings());
    EXPECT_EQ(readText(backup_ / "inside"), "kept");

    // Root reads files whatever their mode, so the rest, which relies on a refused read, would
    // prove nothing.
    if (runningAsRoot()) {
        return;
    }
    fs::remove_all(folder_);
    store(R"({"gap": 3})");
    writeText(backup_, "older backup");
    // Reading now fails, but renaming needs write permission on the folder only, so the file can
    // still be set aside.
    fs::permissions(file_, fs::perms::none);
    SettingsStore locked(file_);
    EXPECT_EQ(locked.load(), freshSettings());
    // Loading must not touch the older backup: there are no new bytes to put in its place yet.
    EXPECT_EQ(readText(backup_), "older backup");
    locked.save(customSettings());
    EXPECT_EQ(SettingsStore(file_).load(), customSettings());
    // The mode moved along with the file, so the backup is as unreadable as the original was until
    // it gets read permission.
    fs::permissions(backup_, fs::perms::owner_read);
    EXPECT_EQ(readText(backup_), R"({"gap": 3})");
}

TEST_F(SettingsStoreTest, WhatIsNotARegularFileIsSetAsideUnread) {
    // make puts something at file_, and expectKept checks that the very same thing, not a copy of
    // its contents, ends up at backup_.
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<void()> expectKept;
    };
    // One byte more than the store is willing to read.
    const std::uintmax_t big = atomicfile::maxReadBytes + 1;
    // An ordinary read would never finish on the first two: /dev/zero has no end, and opening a
    // pipe for reading waits for a writer. A load that hangs here is the failure looked for.
    const Case cases[] = {
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", file_); },
         [&] { EXPECT_EQ(fs::read_symlink(backup_), "/dev/zero"); }},
        {"a named pipe nobody writes to", [&] { ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0); },
         [&] { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(backup_))); }},
        {"a file far larger than settings grow",
         [&] {
             writeText(file_, "{}");
             // Sets the length without writing that many bytes.
             fs::resize_file(file_, big);
         },
         [&] { EXPECT_EQ(fs::file_size(backup_), big); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        c.make();
        SettingsStore settingsStore(file_);
        EXPECT_EQ(settingsStore.load(), freshSettings());
        // symlink_status() looks at the entry itself; a plain exists() would follow a link and
        // answer for its target.
        EXPECT_FALSE(fs::exists(fs::symlink_status(backup_))) << "nothing was taken from it to copy";
        settingsStore.save(customSettings());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
        EXPECT_EQ(SettingsStore(file_).load(), customSettings());
        c.expectKept();
    }

    // A link to a regular file is read as that file.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    writeText(root_ / "elsewhere.json", R"({"gap": 3})");
    fs::create_symlink(root_ / "elsewhere.json", file_);
    EXPECT_EQ(SettingsStore(file_).load().gap, 3);
}

TEST_F(SettingsStoreTest, ALinkedFileIsWrittenThroughTheLinkAndTheLinkStays) {
    struct Case {
        const char* name;
        fs::path link;   // what settings.json points at, as written in the link
        fs::path target; // the file that holds the settings in the end
        std::function<void()> make;
    };
    const fs::path dotfiles = root_ / "dotfiles";
    const Case cases[] = {
        {"an absolute link", dotfiles / "brivola.json", dotfiles / "brivola.json",
         [&] { writeText(dotfiles / "brivola.json", R"({"gap": 3})"); }},
        {"a relative link", "../dotfiles/brivola.json", dotfiles / "brivola.json",
         [&] { writeText(dotfiles / "brivola.json", R"({"gap": 3})"); }},
        {"a link to a link", dotfiles / "current.json", dotfiles / "brivola.json",
         [&] {
             writeText(dotfiles / "brivola.json", R"({"gap": 3})");
             fs::create_symlink("brivola.json", dotfiles / "current.json");
         }},
        {"a link whose file is not there yet", dotfiles / "brivola.json", dotfiles / "brivola.json", [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders start empty in each case, or the target of an earlier case would make the
        // last one's missing file exist.
        fs::remove_all(folder_);
        fs::remove_all(dotfiles);
        fs::create_directories(folder_);
        fs::create_directories(dotfiles);
        c.make();
        // The link text is stored as given. A relative one is resolved from folder_, so
        // "../dotfiles/brivola.json" leads to dotfiles beside it.
        fs::create_symlink(c.link, file_);

        SettingsStore settingsStore(file_);
        settingsStore.load();
        settingsStore.save(customSettings());

        ASSERT_TRUE(fs::is_symlink(file_));
        // The text of the link has to be the same, not merely its destination: a relative link
        // must not turn absolute, nor a link to a link be shortened.
        EXPECT_EQ(fs::read_symlink(file_), c.link);
        EXPECT_EQ(SettingsStore(c.target).load(), customSettings());
        EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.json"});
        for (const auto& entry : fs::directory_iterator(dotfiles)) {
            // Searching backwards from position 0 can only match at the start, so npos means that
            // the name has no leading dot, which the temporary names have.
            EXPECT_EQ(entry.path().filename().string().rfind('.', 0), std::string::npos)
                << "no temporary file is left beside the target: " << entry.path();
        }
    }

    // A link to what is not a regular file is replaced, and what it points at stays as it was.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ASSERT_EQ(::mkfifo((dotfiles / "pipe").c_str(), 0600), 0);
    fs::create_symlink(dotfiles / "pipe", file_);
    SettingsStore(file_).save(customSettings());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dotfiles / "pipe")));

    // A loop of links cannot be read: it is set aside like any unreadable file, and the link is not followed.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The two links point at each other, so opening either fails. The backup must therefore be the
    // link itself with its text, as there are no contents to copy.
    fs::create_symlink("loop.json", file_);
    fs::create_symlink("settings.json", folder_ / "loop.json");
    SettingsStore looped(file_);
    looped.load();
    looped.save(customSettings());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
    EXPECT_EQ(fs::read_symlink(backup_), "loop.json");
    EXPECT_EQ(SettingsStore(file_).load(), customSettings());
}

TEST_F(SettingsStoreTest, TemporaryFilesThatAKilledSaveLeftAreRemovedAndNoOthers) {
    const fs::path dotfiles = root_ / "dotfiles";
    fs::create_directories(folder_);
    fs::create_directories(dotfiles);
    writeText(dotfiles / "brivola.json", "{}");
    fs::create_symlink(dotfiles / "brivola.json", file_);
    // The pattern is a dot, the name of the file being written, another dot and six letters or
    // digits. It applies to the settings file, to its backup, and to a link's target in the
    // target's own folder.
    const std::vector<fs::path> stale = {folder_ / ".settings.json.a1B2c3",
                                         folder_ / ".settings.bak.json.ZZ9zz9",
                                         dotfiles / ".brivola.json.Qx7Rt0"};
    // Each name misses the pattern in one way: three characters, eight, a character that is no
    // letter or digit, another file's name, no leading dot. The last one fits and is spared only
    // for its lock.
    const std::vector<fs::path> kept = {
        folder_ / ".settings.json.abc",    folder_ / ".settings.json.a1B2c3d4",
        folder_ / ".settings.json.a1B2c!", folder_ / ".status.json.a1B2c3",
        folder_ / "settings.json.a1B2c3",  dotfiles / ".other.json.Qx7Rt0",
        folder_ / ".settings.json.BeingW",
    };
    for (const fs::path& file : stale) {
        writeText(file, std::string(4096, 'x'));
    }
    for (const fs::path& file : kept) {
        writeText(file, "not ours");
    }
    // This name and the next fit the pattern as well, but belong to a folder and a link, and only
    // regular files may go.
    fs::create_directory(folder_ / ".settings.json.Folder");
    fs::create_symlink(root_ / "elsewhere", folder_ / ".settings.json.Linked");
    // Another copy is writing this one right now.
    const int writing = ::open((folder_ / ".settings.json.BeingW").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writing, 0);
    // The lock must stay held until removeStaleTemporaries() has returned, since nothing else sets
    // this file apart from a stale one.
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);

    SettingsStore settingsStore(file_);
    settingsStore.load();
    settingsStore.removeStaleTemporaries();
    ::close(writing);

    for (const fs::path& file : stale) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << file;
    }
    for (const fs::path& file : kept) {
        EXPECT_EQ(readText(file), "not ours") << file;
    }
    EXPECT_TRUE(fs::is_directory(folder_ / ".settings.json.Folder"));
    EXPECT_TRUE(fs::is_symlink(folder_ / ".settings.json.Linked"));
    EXPECT_EQ(readText(dotfiles / "brivola.json"), "{}");
}

TEST_F(SettingsStoreTest, ABackupThatCannotBeWrittenGoesUnderAFreeNameAndSavingGoesOn) {
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<void(const fs::path&)> expectKept;
    };
    const Case cases[] = {
        // Damaged bytes are copied aside.
        {"damaged", [&] { writeText(file_, "[1, 2"); },
         [&](const fs::path& kept) { EXPECT_EQ(readText(kept), "[1, 2"); }},
        // What cannot be read is moved aside.
        {"unreadable", [&] { ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0); },
         [&](const fs::path& kept) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(kept))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        // A folder with something in it cannot be replaced by a copy or a rename, so the usual
        // backup name is blocked. With number 2 taken below, the next free name is
        // settings.bak.3.json.
        fs::create_directories(backup_);
        writeText(backup_ / "inside", "kept");
        writeText(folder_ / "settings.bak.2.json", "taken");
        c.make();
        SettingsStore settingsStore(file_);
        TilerSettings settings = settingsStore.load();
        EXPECT_NO_THROW(settingsStore.save(settings));
        settings.gap = 3;
        // A second save with a real change shows that the blocked backup name does not come back
        // to stop later saves.
        EXPECT_NO_THROW(settingsStore.save(settings));
        EXPECT_EQ(SettingsStore(file_).load(), settings);
        c.expectKept(folder_ / "settings.bak.3.json");
        EXPECT_EQ(readText(backup_ / "inside"), "kept");
        EXPECT_EQ(readText(folder_ / "settings.bak.2.json"), "taken");
    }
}

TEST_F(SettingsStoreTest, AFailedSaveThrowsAndLeavesTheOldFileWhole) {
    // A folder that is a regular file cannot hold the settings.
    writeText(root_ / "plain", "x");
    // No folder can be made below a regular file, so this fails before there is any file to write.
    EXPECT_THROW(SettingsStore(root_ / "plain" / "Brivola" / "settings.json").save(TilerSettings()),
                 std::system_error);
    EXPECT_EQ(readText(root_ / "plain"), "x");

    SettingsStore settingsStore(file_);
    settingsStore.save(customSettings());
    const std::string old = readText(file_);
    TilerSettings bigger = customSettings();
    // Two hundred more days make the new text much longer than the old one plus the 100 bytes
    // allowed below.
    for (int i = 0; i < 200; ++i) {
        bigger.activity.days["day " + std::to_string(i)] = {i, i, i};
    }
    {
        // The limit lets more bytes through than the old file has, so a save that wrote in place
        // would have overwritten all of it before failing.
        const FileSizeLimit limit(old.size() + 100);
        EXPECT_THROW(settingsStore.save(bigger), std::system_error);
    }
    EXPECT_EQ(readText(file_), old);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.json"}) << "no temporary file is left";

    if (!runningAsRoot()) {
        // The file itself stays writable, but nothing can be created or renamed in the folder. The
        // expected failure shows that the store does not fall back to writing in place.
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_THROW(settingsStore.save(bigger), std::system_error);
        fs::permissions(folder_, fs::perms::owner_all);
        EXPECT_EQ(readText(file_), old);
    }
}

TEST_F(SettingsStoreTest, TextsAndNumbersJsonCannotHoldDoNotBreakSaving) {
    TilerSettings settings = freshSettings();
    // A lone 0xff or 0xfe byte is not valid UTF-8, and nlohmann::json throws on such text when
    // dumping with its default settings.
    settings.policy.excludedApps.insert("bad\xff");
    settings.memory.perScreen["screen\xfe"] = ScreenPrefs(LayoutStyle::rows, 2, MainShare::half);
    settings.gap = std::numeric_limits<double>::quiet_NaN();
    settings.hoverDelay = std::numeric_limits<double>::infinity();
    SettingsStore settingsStore(file_);
    ASSERT_NO_THROW(settingsStore.save(settings));

    const TilerSettings read = SettingsStore(file_).load();
    // The bad byte was replaced by U+FFFD on saving, in a list entry and in a screen's key alike,
    // and the rest of the text was kept.
    EXPECT_TRUE(read.policy.excludedApps.count("bad\uFFFD"));
    EXPECT_EQ(read.memory.prefs("screen\uFFFD").style, LayoutStyle::rows);
    // JSON has no NaN or infinity, so both numbers come back as the defaults, 8 and 0.35, and the
    // missing backup shows that the file does not count as damaged.
    EXPECT_EQ(read.gap, 8.0);
    EXPECT_EQ(read.hoverDelay, 0.35);
    EXPECT_FALSE(fs::exists(backup_));
}

} // namespace
} // namespace brivola
