/*
 * Drives the menu's model against a simulated desktop and a real controller, counting how often
 * its observers are told of a change. The model holds a copy of the controller's state that moves
 * on refresh or through the model's own setters, so most checks change the controller first, then
 * refresh and compare. The chosen display key decides which screen's apps and preferences are
 * loaded.
 */
#include "TilerSystem/ControllerFixture.h"
#include "TilerUI/MenuPanel/MenuModel.h"

#include <gtest/gtest.h>

namespace brivola {
namespace {

struct MenuModelTest : testing::Test, ControllerHarness {
    MenuModelTest() {
        addScreen();
        start();
        advance(0.2);
        // Observing starts last, so nothing that happens during the set-up is counted.
        watch = model.observe([this] { ++notified; });
    }

    // Built before the constructor's body runs, so it copies a controller that has no screen and
    // has not started; the first test relies on that empty start. The harness is a base class and
    // therefore exists by then.
    MenuModel model{controller()};
    int notified = 0;
    Registration watch;
};

TEST_F(MenuModelTest, StartsFromTheControllerAndReloadsOnlyRealChanges) {
    EXPECT_EQ(model.settings(), controller().settings());
    EXPECT_EQ(model.prefs(), ScreenPrefs());
    EXPECT_FALSE(model.displayKey());
    EXPECT_TRUE(model.workspaces().empty());
    EXPECT_FALSE(model.canAddWorkspace());
    EXPECT_EQ(model.screenName(), "This screen");

    // The workspaces and the permission to add one change together here, yet the count goes up by
    // one.
    model.refresh();
    EXPECT_EQ(notified, 1) << "several fields changed, the dependants hear once";
    EXPECT_EQ(model.workspaces(), controller().workspaceNames());
    EXPECT_TRUE(model.canAddWorkspace());
    EXPECT_FALSE(model.needsPermission());

    model.refresh();
    EXPECT_EQ(notified, 1) << "nothing new";

    desk().setTrusted(false);
    model.refresh();
    EXPECT_EQ(notified, 2);
    EXPECT_TRUE(model.needsPermission());

    watch.cancel();
    desk().setTrusted(true);
    model.refresh();
    EXPECT_EQ(notified, 2) << "a dropped dependant hears nothing";
}

TEST_F(MenuModelTest, AppListsCompareElementByElement) {
    const std::vector<ScreenApp> base{{"a", "A", 2, true}, {"b", "B", 1, true}};
    model.setApps(base);
    ASSERT_EQ(notified, 1);
    struct Case {
        const char* what;
        std::vector<ScreenApp> apps;
        bool changes;
    };
    const Case cases[] = {
        {"same list", base, false},
        {"one tiled flag", {{"a", "A", 2, true}, {"b", "B", 1, false}}, true},
        {"one window count", {{"a", "A", 3, true}, {"b", "B", 1, true}}, true},
        {"one name", {{"a", "A", 2, true}, {"b", "Bee", 1, true}}, true},
        {"shorter", {{"a", "A", 2, true}}, true},
        {"reordered", {{"b", "B", 1, true}, {"a", "A", 2, true}}, true},
    };
    for (const Case& c : cases) {
        model.setApps(base);
        // Going back to the base list may itself notify, so the count is cleared after it and
        // before the list under test.
        notified = 0;
        model.setApps(c.apps);
        EXPECT_EQ(notified, c.changes ? 1 : 0) << c.what;
    }
}

TEST_F(MenuModelTest, TheDisplayKeyNamesTheScreenAndChoosesWhatIsLoaded) {
    const auto pid = launch("com.example.notes", "Notes");
    openWindow(pid);
    advance(0.5);
    const std::string key = Displays::all(desk().platform())[0].key;

    model.refresh();
    EXPECT_EQ(model.apps(), controller().apps(std::nullopt)) << "no key: the controller's active screen";

    model.setDisplayKey(key);
    model.refresh();
    EXPECT_EQ(model.screenName(), "This screen");
    EXPECT_EQ(model.apps(), (std::vector<ScreenApp>{{"com.example.notes", "Notes", 1, true}}));
    EXPECT_EQ(model.prefs(), controller().prefs(key));

    // The name turns from "This screen" to "Screen 1" without a refresh: it is worked out from the
    // screens present at the time of the call, while apps and preferences wait for one.
    addScreen({1440, 0, 1440, 900});
    advance(0.5);
    EXPECT_EQ(model.screenName(), "Screen 1");
    // A key that matches no screen gives the plain name and, once refreshed, an empty app list
    // rather than that of the active screen.
    model.setDisplayKey("gone");
    EXPECT_EQ(model.screenName(), "Screen");
    model.refresh();
    EXPECT_TRUE(model.apps().empty());
}

TEST_F(MenuModelTest, NewWorkspacesAreNumberedAfterTheCountAndSameEverywhereGoesThroughTheController) {
    model.refresh();
    const auto before = controller().workspaceNames().size();
    // Renaming the first workspace shows that the new number comes from the count and not from the
    // names: with one workspace, called "Mail", the next is "Workspace 2".
    controller().renameWorkspace(0, "Mail");
    model.newWorkspace();
    ASSERT_EQ(model.workspaces().size(), before + 1) << "refreshed by itself";
    EXPECT_EQ(model.workspaces().back(), "Workspace " + std::to_string(before + 1));
    while (controller().canAddWorkspace()) {
        model.newWorkspace();
    }
    const auto full = model.workspaces();
    model.newWorkspace();
    EXPECT_EQ(model.workspaces(), full) << "the limit is the controller's";

    model.setSame(true);
    EXPECT_TRUE(controller().settings().sameOnEveryScreen);
    EXPECT_TRUE(model.settings().sameOnEveryScreen);
    EXPECT_TRUE(savedSettings().sameOnEveryScreen);
}

} // namespace
} // namespace brivola
