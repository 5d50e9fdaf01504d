/*
 * Checks which running apps are managed, how their windows are listed and which window has the
 * focus, all against a simulated desktop. The environment variables that narrow the managed apps
 * are set on the simulated system, and slow or failing apps are made by setting fields on the
 * simulated app. Waits are measured on the run loop's clock, so they can be compared exactly.
 */
#include "TestDesktop.h"
#include "TilerSystem/Adapters/WindowCatalog.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace brivola {
namespace {

TEST(PidListTest, PidListReadsWholeDecimalPiecesOnly) {
    struct Case {
        const char* list;
        std::set<std::int32_t> pids;
    };
    // A piece counts only if all of it is a number that fits 32 bits, and a bad piece does not
    // spoil its neighbours. In "123, 456" the space drops the second piece, 2147483648 is one too
    // large while -2147483648 just fits, and +6 is read as 6.
    const Case cases[] = {
        {"123,,456", {123, 456}},
        {"123, 456", {123}},
        {"abc", {}},
        {"", {}},
        {",", {}},
        {"77", {77}},
        {"-5,+6", {-5, 6}},
        {"2147483647,2147483648,-2147483648", {2147483647, -2147483648}},
        {"12a,0x10,1.5,-,+", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowCatalog::onlyPids(c.list), c.pids) << c.list;
    }
}

class WindowCatalogTest : public ::testing::Test {
protected:
    // An app without a bundle identifier appears by its name in parentheses, so it cannot be
    // mistaken for one that has it. The order of the apps is kept and is part of what the test
    // compares.
    std::vector<std::string> managed() {
        std::vector<std::string> names;
        for (const RunningApp& app : WindowCatalog::guiApps(platform)) {
            names.push_back(app.bundleIdentifier.value_or("(" + app.localizedName.value_or("") + ")"));
        }
        return names;
    }

    // Runs the call and returns how far the run loop's clock moved meanwhile.
    template <typename Call> Duration blocked(Call call) {
        const MonoTime start = platform.runLoop.now();
        call();
        return platform.runLoop.now() - start;
    }

    SimTestDesktop sim;
    Platform platform = sim.platform();
};

TEST_F(WindowCatalogTest, ManagedAppsAreRegularOthersNarrowedByPidsBeforeBundles) {
    const std::int32_t notes = sim.launchApp("com.example.notes");
    sim.launchApp("com.example.mail");
    sim.desk.launchApp({.localizedName = "Untitled Tool"});
    sim.desk.launchApp(
        {.bundleIdentifier = "com.example.menu", .activationPolicy = ActivationPolicy::accessory});
    sim.desk.launchApp(
        {.bundleIdentifier = "com.example.daemon", .activationPolicy = ActivationPolicy::prohibited});
    // This process never manages itself, even as a regular app.
    sim.desk.app(sim.desk.system().facts().pid).activationPolicy = ActivationPolicy::regular;

    const std::string notesPid = std::to_string(notes);
    struct Case {
        std::map<std::string, std::string> environment;
        std::vector<std::string> managed;
    };
    // A usable pid list decides alone: with the pid of notes the bundle list is ignored, and with
    // 99999, which no app here has, the result is empty even though mail is named. The list "abc"
    // holds no usable pid, so the bundles decide. Bundle names are trimmed of blanks but compared
    // with their case, and naming an accessory app does not make it managed.
    const Case cases[] = {
        {{}, {"com.example.notes", "com.example.mail", "(Untitled Tool)"}},
        {{{"BRIVOLA_ONLY_PID", notesPid}}, {"com.example.notes"}},
        {{{"BRIVOLA_ONLY_PID", notesPid}, {"BRIVOLA_ONLY_BUNDLE", "com.example.mail"}},
         {"com.example.notes"}},
        {{{"BRIVOLA_ONLY_PID", "abc"}, {"BRIVOLA_ONLY_BUNDLE", " com.example.mail\t,,"}},
         {"com.example.mail"}},
        {{{"BRIVOLA_ONLY_PID", "99999"}, {"BRIVOLA_ONLY_BUNDLE", "com.example.mail"}}, {}},
        {{{"BRIVOLA_ONLY_BUNDLE", "com.example.Mail"}}, {}},
        {{{"BRIVOLA_ONLY_BUNDLE", "com.example.menu"}}, {}},
        {{{"BRIVOLA_ONLY_PID", ""}, {"BRIVOLA_ONLY_BUNDLE", ""}},
         {"com.example.notes", "com.example.mail", "(Untitled Tool)"}},
    };
    for (const Case& c : cases) {
        // The platform was made before this is set, so guiApps has to use the environment as it
        // stands at the time of the call.
        sim.desk.system().facts().environment = c.environment;
        std::string label;
        for (const auto& [name, value] : c.environment) {
            label += name + "=" + value + " ";
        }
        EXPECT_EQ(managed(), c.managed) << label;
    }
}

// An empty list alone does not tell an app without windows from one that gave no answer. Callers
// have to look at the complete flag before treating missing windows as closed.
TEST_F(WindowCatalogTest, AnEmptyListingIsCompleteAndAnUnansweredOneIsNot) {
    const std::int32_t notes = sim.launchApp("com.example.notes");
    const RunningApp app = WindowCatalog::guiApps(platform).at(0);
    EXPECT_EQ(WindowCatalog::listing(platform, app), (WindowCatalog::Listing{{}, true}));

    sim.openWindow(notes, {.title = "One"});
    sim.openWindow(notes, {.title = "Two"});
    const WindowCatalog::Listing two = WindowCatalog::listing(platform, app);
    EXPECT_TRUE(two.complete);
    EXPECT_EQ(two.elements.size(), 2u);

    // Both windows are still open, yet the failed listing carries neither of them.
    sim.desk.app(notes).listingFails = true;
    EXPECT_EQ(WindowCatalog::listing(platform, app), (WindowCatalog::Listing{{}, false}));

    // A hung app is given a second, not the default wait.
    sim.desk.app(notes).listingFails = false;
    sim.desk.app(notes).responseDelay = std::chrono::seconds(5);
    WindowCatalog::Listing hung;
    // The answer would take five seconds, so the call gives up after one and reports the same
    // result as an outright failure.
    EXPECT_EQ(blocked([&] { hung = WindowCatalog::listing(platform, app); }), std::chrono::seconds(1));
    EXPECT_EQ(hung, (WindowCatalog::Listing{{}, false}));
}

TEST_F(WindowCatalogTest, TheFocusedWindowIsTheFrontmostAppsWhetherManagedOrNot) {
    EXPECT_EQ(WindowCatalog::focusedWindow(platform), std::nullopt);

    const std::int32_t notes = sim.launchApp("com.example.notes");
    sim.openWindow(notes, {.title = "Todo"});
    const std::int32_t mail = sim.launchApp("com.example.mail");
    sim.openWindow(mail, {.title = "Inbox"});
    // Narrows the managed apps to notes while mail is in front. The focus lookup must ignore this,
    // and the window of mail is expected.
    sim.desk.system().facts().environment = {{"BRIVOLA_ONLY_PID", std::to_string(notes)}};
    EXPECT_EQ(WindowCatalog::focusedWindow(platform), sim.element(mail, "Inbox"));

    // Focusing a window also brings its app to the front, which is what the lookup follows.
    sim.desk.focusWindow(sim.idOf("Todo"));
    EXPECT_EQ(WindowCatalog::focusedWindow(platform), sim.element(notes, "Todo"));

    sim.desk.app(notes).responseDelay = std::chrono::seconds(2);
    std::optional<WindowRef> focused;
    // The focus lookup waits half a second, less than the one second a listing gets. When the time
    // runs out there is no answer, and it does not fall back to another app's window.
    EXPECT_EQ(blocked([&] { focused = WindowCatalog::focusedWindow(platform); }),
              std::chrono::milliseconds(500));
    EXPECT_EQ(focused, std::nullopt);
}

} // namespace
} // namespace brivola
