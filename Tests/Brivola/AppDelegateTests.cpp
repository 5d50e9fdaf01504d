/*
 * Tests the application from launch to quit on a simulated desktop, clock and process, with small
 * fakes for the services it is given. The fixture keeps settings and bundles in a temporary
 * folder; make() builds the delegate, and launch() also starts it and runs the tasks then due.
 * Results are read from outside: the lifecycle lines of the log, the stored reason for the last
 * quit, the files on disk, the visible windows and the fixture's counters. Counters, environment
 * and stored values last as long as the fixture, so a test with several rounds has to reset those
 * it depends on.
 */
#include "Brivola/AppDelegate.h"
#include "Platform/Sim/SimDesktop.h"
#include "TilerCore/SettingsStore.h"
#include "TilerSystem/Adapters/InstallLocation.h"
#include "TilerUI/Overlays/OverlayView.h"
#include "TilerUI/Welcome/WelcomeView.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace brivola {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An earlier copy that holds the channel until `quitsAt` (forever when none).
struct FakeInstance final : InstanceChannel {
    // Keeps a reference, so the clock has to outlive it; in the fixture desk_ is declared first
    // and destroyed later.
    explicit FakeInstance(const RunLoop& clock) : clock(clock) {}
    const RunLoop& clock;
    std::optional<MonoTime> quitsAt;
    bool earlier = false;
    int claims = 0;
    int handOvers = 0;
    std::function<void(std::optional<std::string>)> pendingDone;

    // The end is exclusive: with quitsAt one second after the start, the copy is running at 999 ms
    // and gone at 1000 ms.
    bool earlierCopyRunning() override { return earlier && (!quitsAt || clock.now() < *quitsAt); }
    bool claim() override {
        // Counts each attempt, refused ones included.
        ++claims;
        return !earlierCopyRunning();
    }
    std::optional<MonoTime> handedOverAt;
    // The running copy answers as soon as it is asked.
    bool answersAtOnce = false;
    void handOver(std::function<void(std::optional<std::string>)> done) override {
        // Notes the time of the request, then answers on the spot or keeps `done` for the test to
        // call. nullopt is the answer of a copy that opened, a text says why there was none.
        ++handOvers;
        handedOverAt = clock.now();
        if (answersAtOnce) {
            done(std::nullopt);
            return;
        }
        pendingDone = std::move(done);
    }
};

struct FakeDialogs final : Dialogs {
    MoveAnswer answer;
    int moveOffers = 0;
    int moveFailures = 0;
    std::optional<std::string> typedName;
    // Runs while the alert is up, as the loop does under a modal alert.
    std::function<void()> whileOffering;
    MoveAnswer offerMove() override {
        ++moveOffers;
        if (whileOffering) {
            whileOffering();
        }
        return answer;
    }
    void couldNotMove() override { ++moveFailures; }
    std::optional<std::string> renameWorkspace(const std::string&, std::function<LookPalette()>,
                                               QWidget*) override {
        return typedName;
    }
    int x11Notices = 0;
    bool dontTellAgain = false;
    void tellX11Only(std::function<void(bool)> answered) override {
        // Answers before it returns, so the delegate's callback runs while its own call is still
        // going on.
        ++x11Notices;
        answered(dontTellAgain);
    }
};

// Reads the fixture's flag through the reference at each call, so a test can take the status area
// away from an item that already exists. The counting is done where the fixture makes the item.
struct CountingStatusItem final : StatusItem {
    explicit CountingStatusItem(const bool& noStatusArea) : noStatusArea(noStatusArea) {}
    bool hasStatusArea() const override { return !noStatusArea; }
    const bool& noStatusArea;
};

class AppDelegateTest : public ::testing::Test {
protected:
    // The order of the members matters: instance_ takes the clock of desk_, and the initialiser of
    // files_ calls temp(), which writes to temp_. Both desk_ and temp_ must stay declared above
    // their users.
    AppDelegateTest() : instance_(desk_.clock()), files_(temp() / "Trash") {
        SimProcessFacts& facts = desk_.system().facts();
        facts.homeDirectory = (temp() / "home").string();
        facts.environment = {{"XDG_CONFIG_HOME", (temp() / "config").string()}};
        // The bundle already lies in the home folder's Applications, so a plain launch has no move
        // to offer. Tests that want the offer change this path.
        facts.bundlePath = (temp() / "home" / "Applications" / "Brivola.app").string();
        fs::create_directories(facts.bundlePath);
        desk_.addScreen({.frame = {0, 0, 1440, 900}});
    }
    ~AppDelegateTest() override {
        // The delegate goes first, while the folder with its settings is still there.
        delegate_.reset();
        fs::remove_all(temp_);
    }

    // Makes the folder at the first call and returns the same one afterwards. mkdtemp() writes the
    // final name over the X's, so it needs a string it may change.
    const fs::path& temp() {
        if (temp_.empty()) {
            std::string pattern = (fs::temp_directory_path() / "brivola-shell-XXXXXX").string();
            temp_ = ::mkdtemp(pattern.data());
        }
        return temp_;
    }
    fs::path settingsFile() { return temp() / "config" / "Brivola" / "settings.json"; }
    void writeSettings(bool completedWelcome) {
        TilerSettings settings;
        settings.hasCompletedWelcome = completedWelcome;
        SettingsStore(settingsFile()).save(settings);
    }

    // Builds a delegate without starting it. The new one is constructed before the assignment
    // destroys an old one, so loops that launch several times reset delegate_ at the end of each
    // round.
    AppDelegate& make() {
        ShellServices services{
            desk_.platform(),
            &instance_,
            dialogs_,
            files_,
            [](UpdaterDelegate&) { return std::unique_ptr<Updater>(new NoUpdater); },
            [this] {
                // Counted even when the result is null, so statusItems_ is the number of requests,
                // not of items made.
                ++statusItems_;
                return std::unique_ptr<StatusItem>(noStatusArea_ ? nullptr
                                                                 : new CountingStatusItem(noStatusArea_));
            },
            [this](std::function<void()> quitShortcut) { quitShortcut_ = std::move(quitShortcut); },
            [this] { ++exits_; },
            [this](std::function<void()> changed) { statusAreaChanged_ = std::move(changed); }};
        delegate_ = std::make_unique<AppDelegate>(std::move(services), quit_,
                                                  Logger(desk_.system(), "app.brivola.Brivola", "lifecycle"));
        return *delegate_;
    }
    AppDelegate& launch() {
        make().applicationDidFinishLaunching();
        // Carries out the tasks the start has queued, a quit among them. Tests that need the
        // moment before call make() and start the delegate themselves.
        desk_.runDue();
        return *delegate_;
    }

    // Later reads of the log start here.
    void markLog() { logStart_ = desk_.system().allEntries().size(); }
    std::vector<std::string> lifecycle() {
        std::vector<std::string> lines;
        const auto& all = desk_.system().allEntries();
        for (std::size_t i = logStart_; i < all.size(); ++i) {
            const LogEntry& entry = all[i];
            if (entry.category == "lifecycle") {
                lines.push_back(entry.message);
            }
        }
        return lines;
    }
    bool logged(const std::string& line) {
        const auto lines = lifecycle();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Empty when nothing is stored, or something other than a string. The stored text goes on
    // after the reason, so the tests compare its beginning, the comma included.
    std::string lastQuit() {
        const auto stored = desk_.system().value("BrivolaLastQuit");
        return stored && stored->is_string() ? stored->get<std::string>() : "";
    }
    // Exactly one request for a status item. A start that steps aside, relaunches or is ended by a
    // quit makes none, so this tells whether it went all the way. Rounds after the first have to
    // set statusItems_ back to 0.
    bool launched() { return statusItems_ == 1; }
    // Counts the windows of the whole process, so a test compares two calls instead of relying on
    // one number.
    static long visibleWindows() {
        const auto windows = QApplication::topLevelWidgets();
        return std::count_if(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); });
    }

    struct NoUpdater final : Updater {
        void startUpdater() override {}
        bool automaticallyChecksForUpdates() const override { return false; }
        void setAutomaticallyChecksForUpdates(bool) override {}
        void checkForUpdates() override {}
    };

    SimDesktop desk_;
    fs::path temp_;
    FakeInstance instance_;
    FakeDialogs dialogs_;
    LocalFileManager files_;
    Quit quit_;
    std::size_t logStart_ = 0;
    int statusItems_ = 0;
    bool noStatusArea_ = false;
    int exits_ = 0;
    std::function<void()> quitShortcut_;
    std::function<void()> statusAreaChanged_;
    std::unique_ptr<AppDelegate> delegate_;
};

// A tray that starts after the program gets the item, and one that quits takes it away; each change once.
TEST_F(AppDelegateTest, TheStatusItemFollowsTheStatusAreaAsItComesAndGoes) {
    writeSettings(true);
    noStatusArea_ = true;
    AppDelegate& app = launch();
    // Calling an empty std::function would throw, so the test ends here if the delegate installed
    // no callback.
    ASSERT_TRUE(statusAreaChanged_);
    EXPECT_FALSE(app.hasStatusItem());
    markLog();

    noStatusArea_ = false;
    statusAreaChanged_();
    EXPECT_TRUE(app.hasStatusItem());
    EXPECT_TRUE(logged("a status area appeared: the status item is in it"));
    statusAreaChanged_(); // a tray that replaced another: still the one item
    // One request at launch, which got null, and one when the area appeared: 1 + 1 = 2. The second
    // notice added none.
    EXPECT_EQ(statusItems_, 2);

    noStatusArea_ = true;
    statusAreaChanged_();
    EXPECT_FALSE(app.hasStatusItem());
    EXPECT_TRUE(logged("the status area went away: no status item until one is there again"));
    app.togglePanel(); // the panel opens at the screen's corner instead
    app.terminateNow({});
    statusAreaChanged_(); // nothing after the quit
    EXPECT_EQ(statusItems_, 2);
}

TEST_F(AppDelegateTest, FirstRunSwitchesTilingOffAndOpensTheWelcome) {
    AppDelegate& app = launch();
    EXPECT_TRUE(launched());
    EXPECT_EQ(app.dataFolder(), temp() / "config" / "Brivola");
    // Read back from the disk, so the checks see what the next launch would find, not what the
    // delegate holds in memory.
    const TilerSettings saved = SettingsStore(settingsFile()).load();
    EXPECT_FALSE(saved.isEnabled);
    EXPECT_FALSE(saved.hasCompletedWelcome);
    EXPECT_TRUE(logged("started"));
    EXPECT_TRUE(logged("welcome shown from its start"));
    EXPECT_FALSE(logged("welcome shown at its permission step"));
}

TEST_F(AppDelegateTest, AWaylandSessionIsToldOnceThatOnlyX11WindowsTileAndTheLaunchGoesOn) {
    writeSettings(true);
    struct Case {
        std::map<std::string, std::string> session;
        bool told;
    };
    // Either sign is enough: the session type wayland, or a display such as wayland-0. The display
    // counts even when the session calls itself x11, as the last row shows.
    const Case cases[] = {
        {{}, false},
        {{{"XDG_SESSION_TYPE", "x11"}}, false},
        {{{"XDG_SESSION_TYPE", "tty"}, {"WAYLAND_DISPLAY", ""}}, false},
        {{{"XDG_SESSION_TYPE", "wayland"}}, true},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {{{"XDG_SESSION_TYPE", "x11"}, {"WAYLAND_DISPLAY", "wayland-1"}}, true},
    };
    const std::string line = "a Wayland session: only the windows of X11 programs can be tiled";
    auto& environment = desk_.system().facts().environment;
    const auto plain = environment;
    for (const Case& c : cases) {
        // Each row starts from the fixture's own environment, or the variables of the row before
        // would still be set.
        environment = plain;
        environment.insert(c.session.begin(), c.session.end());
        dialogs_ = FakeDialogs{};
        statusItems_ = 0;
        markLog();
        launch();
        EXPECT_EQ(dialogs_.x11Notices, c.told ? 1 : 0) << c.session.size();
        EXPECT_EQ(logged(line), c.told);
        EXPECT_TRUE(launched());
        delegate_.reset();
    }
    // Told no more once the person asked so; the log still says it.
    environment["XDG_SESSION_TYPE"] = "wayland";
    dialogs_.dontTellAgain = true;
    launch();
    delegate_.reset();
    // New dialogs have dontTellAgain off, so the silence in the next launch can only come from the
    // answer kept from the last one.
    dialogs_ = FakeDialogs{};
    statusItems_ = 0;
    markLog();
    launch();
    EXPECT_EQ(dialogs_.x11Notices, 0);
    EXPECT_TRUE(logged(line));
    EXPECT_TRUE(launched());
}

TEST_F(AppDelegateTest, TheWelcomesReopenQuitsWithTheInferredReason) {
    // No settings have been written, so this is a first run and the welcome opens.
    launch();
    WelcomeView* welcome = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* view = dynamic_cast<WelcomeView*>(window); view && view->isVisible()) {
            welcome = view;
        }
    }
    ASSERT_NE(welcome, nullptr);
    welcome->flow().reopen();
    desk_.runDue();
    EXPECT_EQ(exits_, 1);
    // No cause comes with this quit, so the reason is stored as unknown.
    EXPECT_TRUE(lastQuit().starts_with("unknown, ")) << lastQuit();
}

TEST_F(AppDelegateTest, WithoutAStatusAreaTheWelcomesLastStepTellsHowToReachThePanel) {
    for (const bool noStatusArea : {false, true}) {
        noStatusArea_ = noStatusArea;
        launch();
        WelcomeView* welcome = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* view = dynamic_cast<WelcomeView*>(window); view && view->isVisible()) {
                welcome = view;
            }
        }
        ASSERT_NE(welcome, nullptr);
        welcome->flow().endOpening();
        // Ends only when the flow reaches its last step; a primary button that led nowhere would
        // hold the test here.
        while (welcome->flow().step() != WelcomeFlow::Step::done) {
            welcome->flow().pressPrimary();
        }
        // A press only schedules the rebuild. Calling it directly lets findChild() see the done
        // step without running the event loop.
        welcome->rebuild();
        const auto* hint = welcome->findChild<QLabel*>("noStatusArea");
        EXPECT_EQ(hint != nullptr, noStatusArea);
        if (hint) {
            EXPECT_TRUE(hint->text().contains("start Brivola again from the applications menu"));
        }
        delegate_.reset();
    }
}

TEST_F(AppDelegateTest, MissingPermissionOpensTheWelcomeAtItsStepUnlessNarrowedToBundles) {
    // The order matters: the variable set in the narrowed round is not taken out again, so that
    // round has to be the last.
    for (const bool narrowed : {false, true}) {
        writeSettings(true);
        desk_.setTrusted(false);
        if (narrowed) {
            desk_.system().facts().environment["BRIVOLA_ONLY_BUNDLE"] = "";
        }
        markLog();
        launch();
        // Unlike a first run, a completed welcome leaves tiling on while the permission is
        // missing.
        EXPECT_TRUE(SettingsStore(settingsFile()).load().isEnabled);
        EXPECT_EQ(logged("welcome shown at its permission step"), !narrowed);
        delegate_.reset();
    }
}

// Reopening is asked of a delegate that was built but not launched. Opening the panel leaves no
// lifecycle line, so that row is recognised by its new window and an empty log.
TEST_F(AppDelegateTest, ReopenShowsWhatIsMissing) {
    struct Case {
        bool completed;
        bool trusted;
        bool narrowed;
        const char* shown; // empty: nothing
    };
    const Case cases[] = {
        {true, true, false, "(panel)"},
        {true, false, false, "welcome shown at its permission step"},
        {true, false, true, ""},
        {false, true, false, "welcome shown from its start"},
    };
    for (const Case& c : cases) {
        writeSettings(c.completed);
        desk_.setTrusted(c.trusted);
        desk_.system().facts().environment.erase("BRIVOLA_ONLY_BUNDLE");
        if (c.narrowed) {
            desk_.system().facts().environment["BRIVOLA_ONLY_BUNDLE"] = "com.example.notes";
        }
        make();
        markLog();
        // Taken after make(), when the delegate of the round before is gone, so a window shown by
        // this round makes a difference of exactly one.
        const auto windowsBefore = visibleWindows();
        EXPECT_FALSE(delegate_->applicationShouldHandleReopen());
        const auto lines = lifecycle();
        // An empty text begins with its zero byte, so *c.shown is false for the row that shows
        // nothing.
        EXPECT_EQ(visibleWindows(), windowsBefore + (*c.shown ? 1 : 0));
        if (std::string(c.shown) == "(panel)") {
            EXPECT_TRUE(lines.empty());
        } else if (*c.shown) {
            EXPECT_EQ(lines, std::vector<std::string>{c.shown});
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

TEST_F(AppDelegateTest, QuitRecordsItsReasonOnce) {
    struct Case {
        std::string preset;
        QuitCause cause;
        std::string recorded;
    };
    // A reason set beforehand wins over the cause: with the signal preset, a key press still
    // records the signal. With "unknown" the cause decides, and without a cause "unknown" itself
    // is recorded.
    const Case cases[] = {
        {std::string(Quit::terminationSignal),
         {QuitCause::Kind::keyDown, {}},
         "termination signal (SIGTERM)"},
        {"unknown", {QuitCause::Kind::keyDown, {}}, "Ctrl+Q in a Brivola window"},
        {"unknown", {QuitCause::Kind::quitRequest, "Files"}, "quit request from Files"},
        {"unknown", {QuitCause::Kind::quitRequest, {}}, "quit request from the system"},
        {"unknown", {}, "unknown"},
    };
    for (const Case& c : cases) {
        writeSettings(true);
        launch();
        // quit_ is shared by the rounds and still holds the last reason, so each one sets its own.
        quit_.reason = c.preset;
        const int exitsBefore = exits_;
        delegate_->requestTerminate(c.cause);
        // The second request has to add nothing: runDue() brings one exit for both, and
        // terminateNow() below brings no further one.
        delegate_->requestTerminate(c.cause);
        EXPECT_EQ(exits_, exitsBefore); // a task on the loop, not at once
        desk_.runDue();
        EXPECT_EQ(exits_, exitsBefore + 1);
        EXPECT_TRUE(lastQuit().starts_with(c.recorded + ", ")) << lastQuit();
        EXPECT_TRUE(logged("quitting: " + c.recorded));
        delegate_->terminateNow({});
        EXPECT_EQ(exits_, exitsBefore + 1);
        delegate_.reset();
        // The next round searches the log from here; otherwise a line of this round could pass for
        // its own.
        markLog();
    }
}

TEST_F(AppDelegateTest, SigtermPutsParkedWindowsBack) {
    TilerSettings settings;
    settings.hasCompletedWelcome = true;
    SettingsStore(settingsFile()).save(settings);
    const std::int32_t pid =
        desk_.launchApp({.bundleIdentifier = "com.example.notes", .localizedName = "Notes"});
    const SimWindowId note = desk_.openWindow(pid, {.frame = {100, 100, 800, 600}});
    AppDelegate& app = launch();
    desk_.advance(1s);
    const PlatformRect tiled = desk_.window(note).frame;
    // Gives the last check its meaning: if tiling had left the window where it was opened, finding
    // it there again would prove nothing.
    EXPECT_NE(tiled, (PlatformRect{100, 100, 800, 600}));

    app.controller().addWorkspace("Two");
    // Workspaces count from 0, so 1 is the one just added. The note belongs to the first and has
    // to leave the screen, which is 1440 wide.
    app.controller().switchWorkspace(1);
    desk_.advance(1s);
    EXPECT_GE(desk_.window(note).frame.x, 1440); // parked beyond the screen

    quit_.reason = Quit::terminationSignal;
    app.requestTerminate();
    desk_.runDue();
    EXPECT_EQ(exits_, 1);
    // Back at its tiled place, not at the 100, 100 where it was opened.
    EXPECT_EQ(desk_.window(note).frame, tiled);
    EXPECT_TRUE(lastQuit().starts_with("termination signal (SIGTERM), ")) << lastQuit();
}

TEST_F(AppDelegateTest, TheVeilsFollowACompositingManagerThatStopsAndStarts) {
    TilerSettings settings;
    settings.hasCompletedWelcome = true;
    settings.dimOthers = true;
    SettingsStore(settingsFile()).save(settings);
    const std::int32_t pid =
        desk_.launchApp({.bundleIdentifier = "com.example.notes", .localizedName = "Notes"});
    desk_.openWindow(pid, {.frame = {100, 100, 800, 600}});
    // Two windows, so that one has the focus and there is another to dim.
    const SimWindowId second = desk_.openWindow(pid, {.frame = {300, 100, 800, 600}});
    launch();
    desk_.focusWindow(second);
    desk_.advance(1s);
    // Counts afresh at each call. The cast gives null for widgets that are no overlays, and hidden
    // overlays are left out.
    const auto veils = [] {
        const auto windows = QApplication::topLevelWidgets();
        return std::count_if(windows.begin(), windows.end(), [](QWidget* w) {
            const auto* overlay = dynamic_cast<OverlayView*>(w);
            return overlay && overlay->isVisible() && overlay->kind() == OverlayStyle::Kind::veil;
        });
    };
    const auto dimmed = veils();
    // With no veil to begin with, both later checks, for none and for as many as before, would
    // pass without showing anything.
    ASSERT_GT(dimmed, 0);

    desk_.setCompositing(false);
    desk_.runDue();
    EXPECT_EQ(veils(), 0) << "no tiling pass needed";
    EXPECT_TRUE(logged("the compositing manager stopped"));
    desk_.setCompositing(true);
    desk_.runDue();
    EXPECT_EQ(veils(), dimmed);
}

TEST_F(AppDelegateTest, MenuPanelCallbacks) {
    writeSettings(true);
    desk_.system().facts().environment["BRIVOLA_ONLY_BUNDLE"] = "";
    AppDelegate& app = launch();
    markLog();
    app.panelPermission(); // narrowed to bundles: no permission step
    EXPECT_TRUE(lifecycle().empty());
    const auto shown = [] { return visibleWindows(); };
    const auto before = shown();
    // The same callback opens the sheet and closes it again: one window more after the first call,
    // the old number after the second.
    app.panelShortcuts();
    EXPECT_EQ(shown(), before + 1); // the cheat sheet opened
    app.panelShortcuts();
    EXPECT_EQ(shown(), before);
    app.panelSettings();
    // Looked up by title, because a count could not tell which window has opened.
    const auto windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [](QWidget* w) {
        return w->isVisible() && w->windowTitle() == "Brivola Settings";
    }));
    app.panelQuit();
    desk_.runDue();
    EXPECT_EQ(exits_, 1);
    EXPECT_TRUE(lastQuit().starts_with("Quit in the Brivola panel, ")) << lastQuit();
}

TEST_F(AppDelegateTest, SwitcherShortcutOpensTheSwitcherAndItsCommitFocuses) {
    writeSettings(true);
    const std::int32_t notes =
        desk_.launchApp({.bundleIdentifier = "com.example.notes", .localizedName = "Notes"});
    const std::int32_t mail =
        desk_.launchApp({.bundleIdentifier = "com.example.mail", .localizedName = "Mail"});
    const SimWindowId first = desk_.openWindow(notes, {.frame = {100, 100, 800, 600}});
    const SimWindowId second = desk_.openWindow(mail, {.frame = {200, 200, 800, 600}});
    desk_.focusWindow(second);
    AppDelegate& app = launch();
    desk_.advance(1s);
    // The second window had the focus before the launch and the first gets it now. That makes the
    // second the most recent one behind the current window, and so the switcher's first choice.
    desk_.focusWindow(first);
    desk_.advance(1s);

    const auto shown = [] { return visibleWindows(); };
    const auto before = shown();
    desk_.setModifiers(modifierFlag::control | modifierFlag::option); // the prefix is held
    app.controller().perform(TilerAction::tabView);
    desk_.runDue();
    EXPECT_EQ(shown(), before + 1);
    // Letting go of the prefix commits the choice, and the simulated 100 ms give the switcher time
    // to notice it.
    desk_.setModifiers(0);
    desk_.advance(100ms);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(desk_.focusedWindow(), second); // the next window by recency
}

TEST_F(AppDelegateTest, QuitShortcutOfTheMainMenuQuits) {
    writeSettings(true);
    launch();
    ASSERT_TRUE(quitShortcut_);
    // Takes the place of the key press: the delegate handed this function to the fixture's
    // installer during the launch.
    quitShortcut_();
    desk_.runDue();
    EXPECT_EQ(exits_, 1);
    EXPECT_TRUE(lastQuit().starts_with("Ctrl+Q in a Brivola window, ")) << lastQuit();
}

TEST_F(AppDelegateTest, StepsAsideForACopyThatKeepsRunning) {
    writeSettings(true);
    instance_.earlier = true;
    const MonoTime start = desk_.clock().now();
    make().applicationDidFinishLaunching();
    // quitsAt is not set, so the other copy never goes away. The start waits 2 s on the simulated
    // clock and has to decide within another 200 ms.
    EXPECT_GE(desk_.clock().now() - start, 2s);
    EXPECT_LT(desk_.clock().now() - start, 2200ms);
    EXPECT_FALSE(launched());
    EXPECT_EQ(instance_.handOvers, 1);
    EXPECT_TRUE(logged("another copy is running: stepping aside"));
    desk_.runDue();
    EXPECT_EQ(exits_, 0); // waits for the running copy to answer
    // A text means that the hand-over failed. This copy quits all the same, as it does after a
    // good answer.
    instance_.pendingDone("no answer");
    desk_.runDue();
    EXPECT_EQ(exits_, 1);
    EXPECT_TRUE(lastQuit().starts_with("another copy was already running, ")) << lastQuit();
}

TEST_F(AppDelegateTest, KeepsRunningWhenTheEarlierCopyQuitsWithinTheWait) {
    writeSettings(true);
    instance_.earlier = true;
    // Gone halfway through the 2 s. The start has to notice within 200 ms and go on, not use up
    // the rest of the wait.
    instance_.quitsAt = desk_.clock().now() + 1s;
    const MonoTime start = desk_.clock().now();
    launch();
    EXPECT_GE(desk_.clock().now() - start, 1s);
    EXPECT_LT(desk_.clock().now() - start, 1200ms);
    EXPECT_TRUE(launched());
    // One claim in the whole launch, although the wait lasted a second: watching the other copy
    // does not claim again each time.
    EXPECT_EQ(instance_.claims, 1);
    EXPECT_EQ(instance_.handOvers, 1) << "asked to open before the wait";
    // The request went out before the wait, so its answer can still arrive after this copy has
    // taken over.
    instance_.pendingDone(std::nullopt);
    desk_.runDue();
    EXPECT_EQ(exits_, 0) << "the answer of a copy that quit ends nothing";
}

TEST_F(AppDelegateTest, AsksTheRunningCopyToOpenAtOnceAndStepsAsideAfterTheWait) {
    writeSettings(true);
    instance_.earlier = true;
    // `done` now runs inside handOver(), before it is decided who steps aside, so the answer has
    // to be remembered until the wait is over.
    instance_.answersAtOnce = true;
    const MonoTime start = desk_.clock().now();
    make().applicationDidFinishLaunching();
    ASSERT_TRUE(instance_.handedOverAt);
    EXPECT_EQ(*instance_.handedOverAt, start) << "the running copy opens without waiting for the 2 s rule";
    EXPECT_GE(desk_.clock().now() - start, 2s);
    EXPECT_FALSE(launched());
    EXPECT_EQ(instance_.handOvers, 1);
    desk_.runDue();
    EXPECT_EQ(exits_, 1) << "answered during the wait, so it quits once the wait decided";
}

TEST_F(AppDelegateTest, TakesTheNewFileNameAndRelaunches) {
    writeSettings(true);
    const fs::path old = temp() / "apps" / "Plenk.app";
    fs::create_directories(old);
    // A file inside the bundle, to show at the end that the contents came along with the new name.
    std::ofstream(old / "Brivola") << "program";
    desk_.system().facts().bundlePath = old.string();
    desk_.system().facts().environment["BRIVOLA_STATUS"] = "1";
    desk_.system().setLoginStatus(LoginItemStatus::enabled);

    launch();
    EXPECT_FALSE(launched());
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(temp() / "apps" / "Brivola.app" / "Brivola"));
    EXPECT_EQ(desk_.system().value("RestoreOpenAtLogin"), nlohmann::json(true));
    // Stops the test if there is no child, because the next line reads the first one.
    ASSERT_EQ(desk_.system().children().size(), 1u);
    const SimChildProcess& child = desk_.system().children()[0];
    EXPECT_EQ(child.executable, "/bin/sh");
    // Compared with the helper's own result, so the test pins down the path and environment handed
    // on, not the wording of the command.
    EXPECT_EQ(child.arguments, InstallLocation::reopenArguments(temp() / "apps" / "Brivola.app",
                                                                desk_.system().facts().environment));
    EXPECT_EQ(exits_, 1);
    EXPECT_TRUE(lastQuit().starts_with("reopening under the new file name, ")) << lastQuit();
}

TEST_F(AppDelegateTest, AFailedRelaunchPutsTheBundleBackAndGoesOn) {
    writeSettings(true);
    const fs::path old = temp() / "apps" / "Plenk.app";
    fs::create_directories(old);
    desk_.system().facts().bundlePath = old.string();
    // No child process can be started now, so the new file name has to be taken back.
    desk_.system().setChildFailure("no shell");
    desk_.system().setLoginStatus(LoginItemStatus::enabled);

    launch();
    EXPECT_TRUE(fs::exists(old));
    EXPECT_FALSE(fs::exists(temp() / "apps" / "Brivola.app"));
    // The mark stays and the next step acts on it at once.
    EXPECT_EQ(desk_.system().value("RestoreOpenAtLogin"), std::nullopt);
    EXPECT_TRUE(launched());
    EXPECT_EQ(exits_, 0);
}

TEST_F(AppDelegateTest, RestoresOpenAtLoginOnceAndLogsAFailure) {
    // The failing round is last: the log is not marked between rounds, and its failure line would
    // still be found in a round after it.
    for (const bool fails : {false, true}) {
        writeSettings(true);
        // Needed in the second round, because the first has switched the entry on.
        desk_.system().setLoginStatus(LoginItemStatus::notRegistered);
        desk_.system().setLoginFailure(fails ? std::optional<std::string>("denied") : std::nullopt);
        desk_.system().setValue("RestoreOpenAtLogin", true);
        launch();
        EXPECT_EQ(desk_.system().status(), fails ? LoginItemStatus::notRegistered : LoginItemStatus::enabled);
        // The mark goes even when registering fails, so the next launch does not try again.
        EXPECT_EQ(desk_.system().value("RestoreOpenAtLogin"), std::nullopt);
        EXPECT_EQ(logged("could not restore open at login: denied"), fails);
        delegate_.reset();
    }
}

TEST_F(AppDelegateTest, OffersTheMoveIntoApplications) {
    struct Case {
        // The first flag says whether to move, the second whether to stop asking. The second
        // counts with a move as well as without one.
        Dialogs::MoveAnswer answer;
        bool blockTarget;
        bool moved;
        bool skipSet;
        int failures;
        LoginItemStatus login = LoginItemStatus::notRegistered;
    };
    // The rows in turn: declined for good, declined for now, moved with the mark set, moved
    // without it, and a move that fails.
    const Case cases[] = {
        {{false, true}, false, false, true, 0},
        {{false, false}, false, false, false, 0, LoginItemStatus::enabled},
        {{true, true}, false, true, true, 0},
        {{true, false}, false, true, false, 0, LoginItemStatus::enabled},
        {{true, false}, true, false, false, 1, LoginItemStatus::enabled},
    };
    const fs::path downloads = temp() / "home" / "Downloads" / "Brivola.app";
    const fs::path applications = temp() / "home" / "Applications";
    for (const Case& c : cases) {
        writeSettings(true);
        fs::remove_all(applications);
        fs::remove_all(downloads);
        fs::create_directories(downloads);
        if (c.blockTarget) {
            // A plain file in the folder's place makes the move fail. It is removed at the end of
            // the round, or the launch after the loop would meet it.
            std::ofstream(applications.string()) << "a file where the folder should be";
        }
        desk_.system().facts().bundlePath = downloads.string();
        desk_.system().removeValue("SkipMoveToApplications");
        desk_.system().removeValue("RestoreOpenAtLogin");
        desk_.system().setLoginStatus(c.login);
        dialogs_ = FakeDialogs{};
        dialogs_.answer = c.answer;
        statusItems_ = exits_ = 0;
        // The children of earlier rounds stay in the list, so this round's own are counted as a
        // difference.
        const std::size_t childrenBefore = desk_.system().children().size();

        launch();
        EXPECT_EQ(dialogs_.moveOffers, 1);
        EXPECT_EQ(fs::exists(applications / "Brivola.app"), c.moved);
        EXPECT_EQ(fs::exists(downloads), !c.moved);
        EXPECT_EQ(desk_.system().children().size() - childrenBefore, c.moved ? 1u : 0u);
        EXPECT_EQ(launched(), !c.moved);
        EXPECT_EQ(exits_, c.moved ? 1 : 0);
        EXPECT_EQ(desk_.system().value("SkipMoveToApplications").has_value(), c.skipSet);
        EXPECT_EQ(dialogs_.moveFailures, c.failures);
        // The entry at login names the old place: the moved copy registers itself anew.
        EXPECT_EQ(desk_.system().value("RestoreOpenAtLogin").has_value(),
                  c.moved && c.login == LoginItemStatus::enabled);
        delegate_.reset();
        fs::remove_all(applications);
    }
    // Asked never again once skipped.
    desk_.system().setValue("SkipMoveToApplications", true);
    dialogs_ = FakeDialogs{};
    launch();
    EXPECT_EQ(dialogs_.moveOffers, 0);
}

// No move is offered when the folder around the bundle is the build folder noted in the bundle's
// info. The two are compared as places, not as text: a dot inside one path or a slash at the end
// of the other makes no difference.
TEST_F(AppDelegateTest, TheCopyInItsBuildFolderIsNotOfferedTheMove) {
    writeSettings(true);
    const fs::path build = temp() / "src" / "build-release";
    fs::create_directories(build / "Brivola.app");
    fs::create_directories(temp() / "home" / "Downloads" / "Brivola.app");
    struct Case {
        fs::path bundle;
        std::optional<std::string> buildFolder;
        bool offered;
    };
    const Case cases[] = {
        {build / "Brivola.app", build.string(), false},
        // Reached by another spelling of the same folder.
        {temp() / "src" / "." / "build-release" / "Brivola.app", build.string() + "/", false},
        // Carried away from its build, or installed: the launch steps as they are.
        {temp() / "home" / "Downloads" / "Brivola.app", build.string(), true},
        {build / "Brivola.app", std::nullopt, true},
        {build / "Brivola.app", "", true},
    };
    for (const Case& c : cases) {
        desk_.system().facts().bundlePath = c.bundle.string();
        if (c.buildFolder) {
            desk_.system().facts().bundleInfo["BrivolaBuildFolder"] = *c.buildFolder;
        } else {
            // An entry left by the row before would otherwise count for this one too.
            desk_.system().facts().bundleInfo.erase("BrivolaBuildFolder");
        }
        dialogs_ = FakeDialogs{};
        statusItems_ = 0;
        launch();
        EXPECT_EQ(dialogs_.moveOffers, c.offered ? 1 : 0) << c.bundle;
        // The start goes on in each row, also after an offer that was not taken up.
        EXPECT_TRUE(launched());
        delegate_.reset();
    }
}

TEST_F(AppDelegateTest, AQuitDuringTheMoveOfferEndsTheLaunch) {
    writeSettings(true);
    const fs::path downloads = temp() / "home" / "Downloads" / "Brivola.app";
    fs::create_directories(downloads);
    desk_.system().facts().bundlePath = downloads.string();
    // Runs inside offerMove(), in the middle of the start. delegate_ is set by then, because
    // make() has returned before launch() starts it. The nested runDue() carries out the quit
    // while the offer is still up.
    dialogs_.whileOffering = [this] {
        quit_.reason = Quit::terminationSignal;
        delegate_->requestTerminate();
        desk_.runDue();
    };
    launch();
    EXPECT_EQ(exits_, 1);
    // Back from the offer, the start has to notice the quit and stop before it asks for a status
    // item.
    EXPECT_FALSE(launched());
    EXPECT_TRUE(lastQuit().starts_with("termination signal (SIGTERM), ")) << lastQuit();
}

TEST_F(AppDelegateTest, RefusesARelativeDataFolder) {
    desk_.system().facts().environment["BRIVOLA_DATA_DIR"] = "data";
    // The constructor itself throws, so make() leaves no delegate behind and can be called again
    // below.
    EXPECT_THROW(make(), std::invalid_argument);
    desk_.system().facts().environment["BRIVOLA_DATA_DIR"] = (temp() / "elsewhere").string();
    // An absolute folder is taken as it is, without the Brivola subfolder that is added under the
    // configuration folder.
    EXPECT_EQ(make().dataFolder(), temp() / "elsewhere");
}

} // namespace
} // namespace brivola
