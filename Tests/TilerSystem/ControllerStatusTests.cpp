/*
 * Runs the controller on a simulated desktop and reads back the JSON status file, checking when it
 * is written, what it holds and who may read it. Each test builds its own harness, prepares the
 * environment, settings and screen before the start, and then advances the simulated clock far
 * enough for a pass. The count of state changes shows whether the controller itself went on
 * working, whatever became of the file.
 */
#include "ControllerFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace brivola {
namespace {

// Near misses such as "01" and "1 " must count as off, so the value is neither trimmed nor parsed
// as a number.
TEST(ControllerStatusTest, TheFileIsWrittenOnlyWhenTheSwitchIsExactlyOne) {
    const std::vector<std::optional<std::string>> values = {std::nullopt, "", "true", "01", "1 ", "yes", "1"};
    for (const auto& value : values) {
        SCOPED_TRACE(value.value_or("(unset)"));
        ControllerHarness t;
        if (value) {
            t.setEnvironment("BRIVOLA_STATUS", *value);
        }
        t.addScreen();
        t.start();
        t.advance(0.15);
        EXPECT_EQ(t.stateChanges(), 1);
        // An empty optional never equals "1", so the unset case expects no file either.
        EXPECT_EQ(std::filesystem::exists(t.statusFile()), value == "1");
    }
}

TEST(ControllerStatusTest, APassThatStopsBecauseTilingIsOffStillWritesTheFile) {
    ControllerHarness t;
    t.enableStatusFile();
    TilerSettings off;
    off.isEnabled = false;
    t.writeSettings(off);
    t.addScreen();
    t.start();
    t.advance(0.15);
    EXPECT_EQ(t.stateChanges(), 0);
    const auto status = t.readStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->at("enabled"), false);
    EXPECT_EQ(status->at("trusted"), true);
}

TEST(ControllerStatusTest, TheSnapshotTellsTheControllersState) {
    ControllerHarness t;
    t.enableStatusFile();
    t.addScreen();
    const auto notes = t.launch("com.example.notes", "Notes");
    // Launched without a bundle identifier, this app is the "?" in the apps list below.
    t.desk().launchApp({.localizedName = "Scratch"});
    t.openWindow(notes);
    t.openWindow(notes);
    // Reserved before the start, so the controller finds the combination taken when it registers
    // its own: one hotkeyFailures.
    t.desk().reserveHotKey(47, modifierFlag::control | modifierFlag::option);
    t.start();
    t.advance(0.15);

    const auto status = t.readStatus();
    ASSERT_TRUE(status);
    // Seventeen keys are checked here and "trusted" is the eighteenth; a key added to the snapshot
    // has to raise this number.
    EXPECT_EQ(status->size(), 18u);
    EXPECT_EQ(status->at("enabled"), true);
    EXPECT_EQ(status->at("windows"), 2); // both tiled
    EXPECT_EQ(status->at("pid"), t.desk().system().pid());
    const double now = std::chrono::duration<double>(t.desk().clock().wallNow().time_since_epoch()).count();
    EXPECT_DOUBLE_EQ(status->at("time").get<double>(), now);
    EXPECT_EQ(status->at("hotkeyFailures"), 1);
    EXPECT_EQ(status->at("workspace"), 0);
    EXPECT_EQ(status->at("workspaceWindows"), nlohmann::json::parse("[[1, 2]]"));
    EXPECT_EQ(status->at("parkedWindows"), nlohmann::json::array());
    EXPECT_EQ(status->at("forgotten"), nlohmann::json::array());
    EXPECT_EQ(status->at("listingLog"), nlohmann::json::array());
    EXPECT_EQ(status->at("workspaceNames"), nlohmann::json::parse(R"(["Workspace 1"])"));
    EXPECT_EQ(status->at("systemShortcuts"), 1) << "the reserved combination";
    EXPECT_EQ(status->at("clean"), 0);
    EXPECT_EQ(status->at("fitNotes"), 0);
    EXPECT_EQ(status->at("lastNotice"), "");
    EXPECT_TRUE(status->at("screenApps").is_array());
    EXPECT_EQ(status->at("apps"), nlohmann::json::parse(R"(["com.example.notes", "?"])"));

    // The mask keeps the group and other bits: 0600 leaves none, while 0644 would leave 044 and
    // fail.
    const auto permissions = std::filesystem::status(t.statusFile()).permissions();
    EXPECT_EQ(permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST(ControllerStatusTest, AFileThatCannotBeWrittenLeavesThePassAlone) {
    ControllerHarness t;
    t.enableStatusFile();
    // A regular file stands where the settings path needs a directory, so nothing can be created
    // below it.
    std::ofstream(t.dataDir() / "blocked") << "x";
    t.useSettingsFile(t.dataDir() / "blocked" / "settings.json");
    t.addScreen();
    t.start();
    t.advance(2.0);
    EXPECT_EQ(t.stateChanges(), 2);
    EXPECT_TRUE(t.logLines(LogLevel::error).empty());
}

} // namespace
} // namespace brivola
