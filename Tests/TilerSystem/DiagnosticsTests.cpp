/*
 * Checks the diagnostics report and the log excerpt behind it against a simulated desktop. Each
 * test changes the simulated system's facts, settings, clock or log, then builds the report and
 * looks for complete lines in it, so indentation and punctuation count as much as the words.
 */
#include "ControllerFixture.h"
#include "TilerSystem/Controller/Diagnostics.h"

namespace brivola {
namespace {

class DiagnosticsTest : public ControllerTest {
protected:
    // Leading spaces are kept, which is why the expected lines below carry their two-space indent.
    // A final newline adds no empty entry.
    std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> result;
        std::stringstream in(text);
        for (std::string line; std::getline(in, line);) {
            result.push_back(line);
        }
        return result;
    }
    bool has(const std::string& text, const std::string& line) {
        const auto all = lines(text);
        return std::find(all.begin(), all.end(), line) != all.end();
    }
};

TEST_F(DiagnosticsTest, FreshInstallWithNoScreens) {
    desk().system().facts().bundleInfo.clear();
    desk().system().facts().hardwareModel = std::nullopt;
    const std::string text = Diagnostics::report(desk().platform(), make(), std::nullopt);
    // With the bundle facts cleared, the version falls back to "development" and the build to "?".
    // The missing hardware model likewise becomes "this computer" in the next check.
    EXPECT_TRUE(has(text, "App: Brivola development (build ?)")) << text;
    EXPECT_TRUE(has(text, "Computer: this computer, Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64"))
        << text;
    EXPECT_TRUE(has(text, "  Last quit: none recorded")) << text;
    EXPECT_FALSE(has(text, "Screens")) << text;
    EXPECT_TRUE(has(text, "  (nothing)")) << text;
}

TEST_F(DiagnosticsTest, ScreensSettingsAndQuitFromTheLiveSystem) {
    // The fractions must be cut off, not rounded: 1440.9 by 875.9 is reported as 1440×875, where
    // rounding would give 1441×876.
    addScreen({0, 0, 1440, 900}, PlatformRect{0, 0, 1440.9, 875.9});
    desk().system().setValue(Diagnostics::lastQuitKey, "Quit in the Brivola panel, Dec 31, 2026, 9:00:00 AM");
    const std::string text = Diagnostics::report(desk().platform(), make(), "beta");
    EXPECT_TRUE(has(text, "App: Brivola 1.0.0 (build 1), beta channel")) << text;
    EXPECT_TRUE(has(text, "  Screen 1: 1440\u00D7875 usable, grid, 3 windows")) << text;
    EXPECT_TRUE(has(text, "  Last quit: Quit in the Brivola panel, Dec 31, 2026, 9:00:00 AM")) << text;
    EXPECT_TRUE(has(text, "  Screen 1 setting: grid, 3 windows, main 50%")) << text;
}

TEST_F(DiagnosticsTest, LogHoldsOnlyThisProgramsRecentLinesScrubbed) {
    make();
    SimSystem& system = desk().system();
    const std::string id = *system.facts().bundleIdentifier;
    system.write(id, "lifecycle", LogLevel::notice, "too old");
    // Puts the first line outside the period that counts as recent; the lines written after this
    // step stay inside it.
    desk().advance(std::chrono::minutes(61));
    system.write("com.apple.AppKit", "window", LogLevel::notice, "framework chatter");
    system.write(id, "lifecycle", LogLevel::notice, "started");
    system.write(id, "tiler", LogLevel::error, "read /Users/ann/x and /home/tester/y, mail ann@example.com");

    const auto log = Diagnostics::recentLog(desk().platform());
    // Of four lines two remain: one is dropped for its age, the AppKit one for its subsystem.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].ends_with(" [lifecycle] started")) << log[0];
    // Comparing lengths checks the shape of the time prefix without tying the test to a clock
    // reading.
    EXPECT_EQ(log[0].size(), std::string("00:00:00 [lifecycle] started").size());

    system.facts().homeDirectory = "/home/tester";
    const std::string text = Diagnostics::report(desk().platform(), controller(), std::nullopt);
    EXPECT_EQ(text.find("framework chatter"), std::string::npos);
    EXPECT_EQ(text.find("too old"), std::string::npos);
    // Only the user names and the mail address are replaced; the rest of each path stays readable.
    EXPECT_NE(text.find("[tiler] read /Users/[user]/x and /home/[user]/y, mail [email]"), std::string::npos)
        << text;

    // Without a bundle identifier the program's loggers write under its name.
    system.facts().bundleIdentifier = std::nullopt;
    system.write("Brivola", "tiler", LogLevel::notice, "running from a bare folder");
    // The lines logged under the identifier no longer match, so just the new one is left.
    ASSERT_EQ(Diagnostics::recentLog(desk().platform()).size(), 1u);
    EXPECT_TRUE(
        Diagnostics::recentLog(desk().platform())[0].ends_with(" [tiler] running from a bare folder"));

    // A log that can't be read gives an empty list, not an exception.
    system.setLogReadable(false);
    EXPECT_TRUE(Diagnostics::recentLog(desk().platform()).empty());
}

} // namespace
} // namespace brivola
