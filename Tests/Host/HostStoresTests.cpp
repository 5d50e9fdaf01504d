/*
 * Checks the host layer's small stores and process facts against real files, with the folders,
 * clock and output stream handed in by each test. Where persistence matters, a second object
 * opened on the same folder plays the next run, so its answers have to come from disk. Several
 * tests also write or inspect the raw files themselves, which pins down the on-disk form as well
 * as the values returned. The tests share no state and can run in any order.
 */
#include "Platform/Host/HostDefaults.h"
#include "Platform/Host/HostLog.h"
#include "Platform/Host/HostLoginItem.h"
#include "Platform/Host/HostProcess.h"
#include "Support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace brivola {
namespace {
namespace fs = std::filesystem;

// A file that can't be opened gives an empty string and no error, so callers must look for
// expected content to notice it.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HostDefaults, KeepsValuesAcrossRunsInAPrivateFile) {
    TempFolder temp{"brivola-host"};
    const fs::path folder = temp.path() / "defaults";
    {
        // This copy is destroyed at the end of the block, before the next one is made.
        HostDefaults defaults(folder, "app.brivola.Brivola");
        defaults.setValue("BrivolaLastQuit", "Quit in the Brivola panel, Dec 31, 2026");
        defaults.setValue("SkipMoveToApplications", true);
        defaults.removeValue("SkipMoveToApplications");
    }
    HostDefaults again(folder, "app.brivola.Brivola");
    EXPECT_EQ(again.value("BrivolaLastQuit"), nlohmann::json("Quit in the Brivola panel, Dec 31, 2026"));
    EXPECT_EQ(again.value("SkipMoveToApplications"), std::nullopt);

    struct stat info {};
    ASSERT_EQ(::stat((folder / "app.brivola.Brivola.json").c_str(), &info), 0);
    // st_mode also carries the file type, so the mask keeps only the permission bits: 0100600 for
    // a regular file becomes 0600.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(HostDefaults, TwoCopiesOnOneFileKeepEachOthersKeys) {
    TempFolder temp{"brivola-host"};
    // Both copies exist before either writes. One that saved only what it knew at construction
    // would wipe the other's key.
    HostDefaults one(temp.path(), "app.brivola.Brivola");
    HostDefaults other(temp.path(), "app.brivola.Brivola");
    one.setValue("BrivolaLastQuit", "quit");
    other.setValue("SUEnableAutomaticChecks", false);
    // The key was never set. The call acts on the shared file after the other copy has written,
    // and that copy's key must survive it.
    one.removeValue("SkipMoveToApplications");
    EXPECT_EQ(one.value("SUEnableAutomaticChecks"), nlohmann::json(false));
    other.removeValue("BrivolaLastQuit");

    const HostDefaults again(temp.path(), "app.brivola.Brivola");
    EXPECT_EQ(again.value("BrivolaLastQuit"), std::nullopt);
    EXPECT_EQ(again.value("SUEnableAutomaticChecks"), nlohmann::json(false));
}

TEST(HostDefaults, OtherDomainsAreReadAndBrokenFilesIgnored) {
    TempFolder temp{"brivola-host"};
    std::ofstream(temp.path() / "com.apple.symbolichotkeys.json") << R"({"AppleSymbolicHotKeys": {"64": 1}})";
    std::ofstream(temp.path() / "app.brivola.Brivola.json") << "{not json";
    HostDefaults defaults(temp.path(), "app.brivola.Brivola");
    // The domain plus ".json" names the file, and the answer is the value under the key, not the
    // whole document.
    EXPECT_EQ(defaults.foreignValue("com.apple.symbolichotkeys", "AppleSymbolicHotKeys"),
              nlohmann::json::parse(R"({"64": 1})"));
    EXPECT_EQ(defaults.foreignValue("com.apple.symbolichotkeys", "missing"), std::nullopt);
    EXPECT_EQ(defaults.foreignValue("../escape", "x"), std::nullopt);
    EXPECT_EQ(defaults.value("anything"), std::nullopt);
}

TEST(HostDefaults, OnlyRegularFilesAreRead) {
    TempFolder temp{"brivola-host"};
    // Neither may be read: one never ends, the other waits for a writer that never comes.
    fs::create_symlink("/dev/zero", temp.path() / "app.brivola.Brivola.json");
    ASSERT_EQ(::mkfifo((temp.path() / "org.example.Pipe.json").c_str(), 0600), 0);
    std::ofstream(temp.path() / "org.example.Real.json") << R"({"key": 1})";
    // What counts is where a link leads: this one ends at a regular file and is read, while the
    // one to the device is not.
    fs::create_symlink(temp.path() / "org.example.Real.json", temp.path() / "org.example.Linked.json");

    HostDefaults defaults(temp.path(), "app.brivola.Brivola");
    EXPECT_EQ(defaults.value("anything"), std::nullopt);
    EXPECT_EQ(defaults.foreignValue("org.example.Pipe", "key"), std::nullopt);
    EXPECT_EQ(defaults.foreignValue("org.example.Linked", "key"), nlohmann::json(1));

    // Saving puts a file of its own in the link's place; the device stays what it was.
    defaults.setValue("BrivolaLastQuit", "test");
    // symlink_status looks at the entry itself. Following it would also accept a link to some
    // regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temp.path() / "app.brivola.Brivola.json")));
    EXPECT_EQ(HostDefaults(temp.path(), "app.brivola.Brivola").value("BrivolaLastQuit"),
              nlohmann::json("test"));
}

// An Exec value is unescaped twice, first as a desktop entry string and then as a quoted argument,
// so escaping is applied twice as well. A quote in the path becomes \" and then \\", and a single
// backslash becomes two and then four. A percent sign is doubled because it otherwise starts a
// field code.
TEST(HostLoginItem, ExecLineQuotesEveryAwkwardPath) {
    struct Case {
        const char* path;
        const char* exec;
    };
    const Case cases[] = {
        {"/opt/Brivola.app/Brivola", R"("/opt/Brivola.app/Brivola")"},
        {"/home/ann/My Apps/Brivola.app/Brivola", R"("/home/ann/My Apps/Brivola.app/Brivola")"},
        {"/tmp/100%/Brivola", R"("/tmp/100%%/Brivola")"},
        {"/tmp/a\"b/$(x)`y`/c\\d/Brivola", R"("/tmp/a\\"b/\\$(x)\\`y\\`/c\\\\d/Brivola")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostLoginItem::execLine(c.path), c.exec) << c.path;
    }
    // A raw line break would end the Exec line early and leave the rest of the path as a line of
    // its own, so such a path is refused.
    EXPECT_THROW(HostLoginItem::execLine("/tmp/a\nb/Brivola"), std::runtime_error);
}

TEST(HostLoginItem, RegistersAndRemovesTheAutostartEntry) {
    TempFolder temp{"brivola-host"};
    HostLoginItem item(temp.path() / "autostart", "app.brivola.Brivola", "/opt/My Apps/Brivola.app/Brivola");
    // The autostart folder does not exist yet: asking for the status must cope with that, and
    // registering must create it.
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    item.registerItem();
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    const std::string entry = readFile(temp.path() / "autostart" / "app.brivola.Brivola.desktop");
    // The line breaks in the search text make it match the whole Exec line, not just a part of it.
    EXPECT_NE(entry.find("\nExec=\"/opt/My Apps/Brivola.app/Brivola\"\n"), std::string::npos) << entry;
    EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n"));

    // The temporary stream closes at the end of this statement, so the line is on disk before the
    // status is asked. The entry still exists, which shows that the status depends on its content
    // too.
    std::ofstream(item.entryPath(), std::ios::app) << "Hidden=true\n";
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered); // the user switched it off in the desktop
    item.unregisterItem();
    EXPECT_FALSE(fs::exists(item.entryPath()));
}

TEST(HostLoginItem, AnEntryThatCannotBeWrittenSaysWhichFileAndWhy) {
    TempFolder temp{"brivola-host"};
    // A file where the autostart folder should be: no entry can go in it, whoever runs the test.
    std::ofstream(temp.path() / "autostart") << "not a folder";
    HostLoginItem item(temp.path() / "autostart", "app.brivola.Brivola", "/opt/Brivola.app/Brivola");
    // Caught by hand because the message is checked, not only the type.
    try {
        item.registerItem();
        FAIL() << "registered into a file";
    } catch (const std::runtime_error& failure) {
        const std::string what = failure.what();
        EXPECT_NE(what.find((temp.path() / "autostart").string()), std::string::npos) << what;
        // This is the system's text for ENOTDIR.
        EXPECT_NE(what.find("Not a directory"), std::string::npos) << what;
    }
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
}

TEST(HostLog, KeepsEntriesInOrderAndAnswersFromADate) {
    WallTime now{};
    std::FILE* echo = std::tmpfile();
    // The clock is a lambda over a local variable, so the loop sets each entry's time. The last
    // argument limits the store to three entries.
    HostLog log(
        echo, [&] { return now; }, 3);
    for (int i = 0; i < 4; ++i) {
        now = WallTime{} + std::chrono::minutes(i);
        log.write("app.brivola.Brivola", "lifecycle", LogLevel::notice, "line " + std::to_string(i));
    }
    // The start time is inclusive: of the entries at minutes 1, 2 and 3 still held, those at 2 and
    // 3 come back.
    const auto recent = log.entries(WallTime{} + std::chrono::minutes(2));
    ASSERT_TRUE(recent);
    ASSERT_EQ(recent->size(), 2u);
    EXPECT_EQ((*recent)[0].message, "line 2");
    EXPECT_EQ((*recent)[1].category, "lifecycle");
    EXPECT_EQ(log.entries(WallTime{})->size(), 3u); // the oldest fell out of the store

    // The log wrote through this same stream, so it must be repositioned before it can be read.
    std::rewind(echo);
    char buffer[4096] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, echo);
    std::fclose(echo);
    EXPECT_NE(std::string(buffer, n).find("[lifecycle] notice: line 3\n"), std::string::npos);
}

TEST(HostProcess, ReadsTheBundleKeysBesideTheProgram) {
    TempFolder temp{"brivola-host"};
    const fs::path bundle = temp.path() / "Brivola.app";
    fs::create_directories(bundle);
    std::ofstream(bundle / "Info.json") << R"({"CFBundleIdentifier": "app.brivola.Brivola",
        "CFBundleShortVersionString": "1.2.0", "CFBundleVersion": 7})";
    // No program exists at this path; its parent folder is enough to find Info.json.
    HostProcess process(bundle / "Brivola");
    EXPECT_EQ(process.bundlePath(), bundle.string());
    EXPECT_EQ(process.bundleIdentifier(), "app.brivola.Brivola");
    EXPECT_EQ(process.bundleInfo("CFBundleShortVersionString"), "1.2.0");
    // The number 7 is not converted to text; the key answers as if absent.
    EXPECT_EQ(process.bundleInfo("CFBundleVersion"), std::nullopt); // not a string
    EXPECT_EQ(HostProcess(temp.path() / "elsewhere" / "Brivola").bundleIdentifier(), std::nullopt);
    EXPECT_EQ(process.pid(), ::getpid());
    EXPECT_FALSE(process.systemVersion().empty());
}

} // namespace
} // namespace brivola
