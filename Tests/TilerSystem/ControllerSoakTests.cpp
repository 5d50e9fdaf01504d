// Hours of a busy desktop in virtual time: apps launch and quit, windows open, close, move, resize,
// minimise and refuse sizes, screens leave and come back, workspaces come, go and switch, shortcuts are
// pressed. After every pass the controller's books must still add up, and its tables must not grow with
// time while the number of windows stays within bounds.
//
// CI runs a short span with a fixed seed. A longer run by hand:
//     BRIVOLA_SOAK_HOURS=8 BRIVOLA_SOAK_SEED=7 build/TilerSystemTests --gtest_filter='ControllerSoak*'
#include "ControllerFixture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace brivola {
namespace {

// step() checks both limits before it launches or opens anything, so the desktop stays within
// them, and the bound on known windows in checkBooks() is derived from the second.
constexpr std::size_t maxApps = 8;
constexpr std::size_t maxWindows = 40;

// An unset or empty variable gives the fallback, and text that does not begin with a number gives
// 0. The seed passes through a double as well, which holds whole numbers exactly up to 2^53.
double fromEnvironment(const char* name, double fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtod(text, nullptr) : fallback;
}

// The slot outlives the screen: frame and number stay while it is unplugged, so that the screen
// comes back under the number it had.
struct ScreenSlot {
    PlatformRect frame;
    std::uint32_t number = 0;
    bool shown = false;
};

class ControllerSoakTest : public ControllerTest {
protected:
    void SetUp() override {
        seed_ = static_cast<std::uint64_t>(fromEnvironment("BRIVOLA_SOAK_SEED", 20261231));
        random_.seed(seed_);
        // Side by side without gaps: 1440 + 1920 = 3360 is where the third begins. The heights
        // differ, which matters for the conversion in someFrame().
        slots_ = {{{0, 0, 1440, 900}}, {{1440, 0, 1920, 1080}}, {{3360, 0, 1280, 1024}}};
        for (ScreenSlot& slot : slots_) {
            slot.number = addScreen(slot.frame);
            slot.shown = true;
        }
        make();
        // Set after make(), which creates the controller, and before start(), so that the first
        // pass is checked too. Changes such as setEnabled() also signal, so the books must hold at
        // those moments as well, and passes_ counts them along.
        controller().onStateChange = [this] {
            ++passes_;
            checkBooks();
        };
        start();
    }

    // ---- Random choices

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    // n must be at least 1, as n - 1 would wrap around for 0; callers check for an empty list
    // first. All choices draw from the one generator, so the same seed gives the same run with the
    // same standard library, and an added or removed draw changes everything after it.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    double between(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }

    std::vector<std::int32_t> runningPids() {
        std::vector<std::int32_t> pids;
        for (const RunningApp& app : desk().runningApps()) {
            if (app.activationPolicy == ActivationPolicy::regular) {
                pids.push_back(app.pid);
            }
        }
        return pids;
    }

    // Collected from the running apps on each call, so the ids of closed windows and of apps that
    // quit are not in the list.
    std::vector<SimWindowId> openWindows() {
        std::vector<SimWindowId> windows;
        for (const std::int32_t pid : runningPids()) {
            const auto& own = desk().app(pid).windows;
            windows.insert(windows.end(), own.begin(), own.end());
        }
        return windows;
    }

    // A frame somewhere on a shown screen, in top-left coordinates (the first screen is 900 high).
    PlatformRect someFrame() {
        std::vector<const ScreenSlot*> shown;
        for (const ScreenSlot& slot : slots_) {
            if (slot.shown) {
                shown.push_back(&slot);
            }
        }
        // All screens can be unplugged at once. The first slot's frame then stands in, as pick()
        // cannot choose from nothing.
        const PlatformRect screen = shown.empty() ? slots_[0].frame : shown[pick(shown.size())]->frame;
        const double width = between(200, screen.width);
        const double height = between(150, screen.height);
        const double x = screen.x + between(0, screen.width - width);
        // Slots count y upwards from the bottom of the first screen, windows count downwards from
        // its top. The second screen, 1080 high at y 0, thus has its top at 900 - 1080 = -180, and
        // the third at 900 - 1024 = -124.
        const double top = 900 - (screen.y + screen.height);
        return {x, top + between(0, screen.height - height), width, height};
    }

    // ---- What happens on the desktop

    void show(const ScreenSlot& slot) {
        const PlatformRect& f = slot.frame;
        // The visible frame keeps its lower edge and loses 25 at the top, so a screen 900 high
        // offers 875.
        desk().addScreen(
            {.frame = f, .visibleFrame = {f.x, f.y, f.width, f.height - 25}, .number = slot.number});
    }

    // One random event, then a random stretch of time. The roll picks a band, and a band whose
    // condition fails hands over to the next that fits: a roll of 3 with eight apps running quits
    // an app instead of launching one, and a roll of 15 with 40 windows open closes a window. This
    // keeps the numbers in bounds without drawing again. The lists are taken before the event and
    // are out of date after it.
    void step() {
        const std::vector<std::int32_t> pids = runningPids();
        const std::vector<SimWindowId> windows = openWindows();
        const double roll = between(0, 100);
        if (roll < 6 && pids.size() < maxApps) {
            // Twelve names for at most eight apps, so an app often returns after quitting, and two
            // processes may share one identifier.
            const std::size_t n = pick(12);
            const std::int32_t pid =
                launch("org.example.app" + std::to_string(n), "App " + std::to_string(n));
            if (chance(0.15)) {
                desk().app(pid).observerFails = true;
            }
        } else if (roll < 9 && !pids.empty()) {
            desk().quitApp(pids[pick(pids.size())]);
        } else if (roll < 30 && !pids.empty() && windows.size() < maxWindows) {
            // The traits below are drawn independently, so one window can be fixed in size, have a
            // minimum and also be slow.
            SimWindowSpec spec{.title = "Window " + std::to_string(++opened_), .frame = someFrame()};
            if (chance(0.1)) {
                spec.kind = WindowKind::dialog;
            }
            if (chance(0.1)) {
                spec.isResizable = false;
            }
            if (chance(0.2)) {
                // Up to 1300 wide, which is more than the third screen's 1280, so some windows
                // cannot fit the place they are given.
                spec.minSize = PlatformSize{between(300, 1300), between(200, 900)};
            }
            if (chance(0.1)) {
                spec.sizeIncrement = PlatformSize{7, 13};
            }
            const SimWindowId id = desk().openWindow(pids[pick(pids.size())], spec);
            // Refusing sizes and answering late are set on the open window, as the spec does not
            // carry them here.
            if (chance(0.1)) {
                desk().window(id).takesSize = false;
            }
            if (chance(0.1)) {
                desk().window(id).sizeDelay = secondsSpan(between(0.01, 0.3));
            }
        } else if (roll < 45 && !windows.empty()) {
            desk().closeWindow(windows[pick(windows.size())]);
        } else if (roll < 62 && !windows.empty()) {
            desk().moveWindow(windows[pick(windows.size())], someFrame());
        } else if (roll < 67 && !windows.empty()) {
            SimWindow& window = desk().window(windows[pick(windows.size())]);
            // Flipped in both directions, so a window that refused sizes can begin to take them,
            // and the other way round.
            window.takesSize = !window.takesSize;
        } else if (roll < 71 && !windows.empty()) {
            const SimWindowId id = windows[pick(windows.size())];
            desk().setMinimized(id, !desk().window(id).isMinimized);
        } else if (roll < 73 && !windows.empty()) {
            const SimWindowId id = windows[pick(windows.size())];
            desk().setFullScreen(id, !desk().window(id).isFullScreen);
        } else if (roll < 80 && !windows.empty()) {
            desk().focusWindow(windows[pick(windows.size())]);
        } else if (roll < 84) {
            // Any screen may go, the first and the last remaining one included. The flag is
            // flipped after both branches and must match the desktop, since someFrame() and the
            // end of the test rely on it.
            ScreenSlot& slot = slots_[pick(slots_.size())];
            if (slot.shown) {
                desk().removeScreen(slot.number);
            } else {
                show(slot);
            }
            slot.shown = !slot.shown;
        } else if (roll < 88) {
            const std::int64_t count = static_cast<std::int64_t>(controller().workspaceNames().size());
            // Adding when no more workspaces are allowed turns into switching. The last one is
            // never deleted: with a single workspace, values from 3.6 up do nothing.
            const double what = between(0, 4);
            if (what < 1 && controller().canAddWorkspace()) {
                controller().addWorkspace("Space " + std::to_string(count + 1));
            } else if (what < 2.5) {
                controller().switchWorkspace(
                    static_cast<std::int64_t>(pick(static_cast<std::size_t>(count))));
            } else if (what < 3.6) {
                controller().sendFocusedToWorkspace(
                    static_cast<std::int64_t>(pick(static_cast<std::size_t>(count))));
            } else if (count > 1) {
                controller().deleteWorkspace(
                    static_cast<std::int64_t>(pick(static_cast<std::size_t>(count))));
            }
        } else if (roll < 96) {
            const auto actions = allTilerActions();
            const TilerAction action = actions[pick(actions.size())];
            // Switching tiling off is tried, but not left off for long.
            controller().perform(action);
            // The action toggles, so it is remembered only if it left tiling off.
            if (action == TilerAction::toggleTiling && !controller().settings().isEnabled) {
                toggledOff_ = true;
            }
        } else if (roll < 98) {
            // Long enough at times to put a pass off more than once; the button is always released
            // within the same step.
            desk().setMouseButtons(1);
            advance(between(0.05, 1.5));
            desk().setMouseButtons(0);
        } else if (roll < 98.6 || windows.empty()) {
            // Another of three spaces shows; the windows of the others are hidden, not gone.
            desk().switchSpace(static_cast<SpaceId>(1 + pick(3)));
        } else if (roll < 99.3) {
            // One move in five names no space at all, the others one of the three.
            const SimWindowId moved = windows[pick(windows.size())];
            desk().moveToSpace(moved, chance(0.2)
                                          ? std::optional<SpaceId>{}
                                          : std::optional<SpaceId>(static_cast<SpaceId>(1 + pick(3))));
        } else {
            desk().changeSpace();
        }
        // While tiling is off, each step switches it back on with a chance of 0.3, which takes a
        // little over three steps on average. No number is drawn while the flag is unset.
        if (toggledOff_ && chance(0.3)) {
            controller().setEnabled(true);
            toggledOff_ = false;
        }
        // About 1.5 s on average, sometimes less than a pass's delay and sometimes beyond a tick
        // of the 2 s timer, so events meet both finished and pending passes.
        advance(between(0.02, 3.0));
    }

    // ---- The books

    void checkBooks() {
        // ASSERT only leaves this method, not the test, so later signals would go on reporting the
        // same damage.
        if (HasFailure()) {
            return; // the first broken pass tells the story
        }
        TilerController& c = controller();
        const auto& entries = ControllerProbe::windows(c).entries();
        const auto& boards = ControllerProbe::boards(c);
        const auto& parked = ControllerProbe::parking(c).frames();
        // Seed, pass and time go into the messages below, so that a failing run can be repeated
        // and the moment found.
        std::ostringstream where;
        where << "seed " << seed_ << ", pass " << passes_ << ", " << elapsed() << " s";
        const std::string context = where.str();

        // Filled by the loop below with the board of each placed window, and used again further
        // down to compare with the known windows and with those of other spaces.
        std::map<WindowId, std::string> boardOf;
        for (const auto& [key, board] : boards) {
            ASSERT_GE(board.capacity(), 1) << context;
            ASSERT_LE(static_cast<std::int64_t>(board.tiles().size()), board.capacity())
                << key << ", " << context;
            // Windows may wait only while every tile is taken; a waiting window beside a free tile
            // would mean that it was passed over.
            if (!board.waiting().empty()) {
                ASSERT_EQ(static_cast<std::int64_t>(board.tiles().size()), board.capacity()) << context;
            }
            for (const auto& stack : board.tiles()) {
                ASSERT_FALSE(stack.empty()) << "an empty tile on " << key << ", " << context;
            }
            for (const WindowId id : board.windows()) {
                // emplace() does not replace an existing entry, so a second sighting leaves the
                // first board in place and the message can name both.
                const auto [at, fresh] = boardOf.emplace(id, key);
                ASSERT_TRUE(fresh) << "window " << id << " twice, on " << at->second << " and " << key << ", "
                                   << context;
                ASSERT_FALSE(parked.contains(id))
                    << "parked window " << id << " on " << key << ", " << context;
            }
        }

        // Ids are handed out once: an id always names the window it first named, and new ids only grow.
        std::set<WindowId> fresh;
        for (const auto& [key, id] : ControllerProbe::windows(c).ids()) {
            // idOwners_ is never cleared, so an id given to another window is noticed even long
            // after its first window is gone.
            const auto [known, isNew] = idOwners_.emplace(id, key);
            if (isNew) {
                fresh.insert(id);
            } else {
                ASSERT_TRUE(known->second == key) << "id " << id << " names another window, " << context;
            }
        }
        if (!fresh.empty()) {
            // The set is sorted: its first element is the smallest new id and its last the
            // largest. With 41 as the highest so far, 42 and 43 pass and 43 is remembered, while
            // an unseen 40 fails.
            ASSERT_GT(*fresh.begin(), highestId_)
                << "id " << *fresh.begin() << " handed out again, " << context;
            highestId_ = *fresh.rbegin();
        }
        // Each id in the registry must have its entry and the other way round, so the counts are
        // equal.
        if (ControllerProbe::windows(c).ids().size() != entries.size()) {
            ADD_FAILURE() << "registry and entries disagree, " << context;
        }

        // Whatever is kept of a window is kept only while the window is known.
        const auto knownWindow = [&](WindowId id) { return entries.contains(id); };
        // For tables keyed by window id; plain lists and sets of ids have their own loops below.
        // EXPECT goes on after a failure, so one bad pass names all the leftovers.
        const auto keysKnown = [&](const auto& table, const char* name) {
            for (const auto& item : table) {
                EXPECT_TRUE(knownWindow(item.first))
                    << name << " keeps window " << item.first << ", " << context;
            }
        };
        keysKnown(ControllerProbe::windows(c).firstSeenTimes(), "firstSeen");
        keysKnown(ControllerProbe::windows(c).snapBacks(), "snapBacks");
        keysKnown(ControllerProbe::settledFrames(c), "settledFrames");
        keysKnown(ControllerProbe::forcedHome(c), "forcedHome");
        keysKnown(parked, "parked");
        // A parked window lies beyond every screen: only a workspace that is not showing may keep it there.
        for (const auto& [id, frame] : parked) {
            // A window without an owner fails as well, since nothing would then bring it back.
            const auto owner = ControllerProbe::workspaces(c).owner(id);
            EXPECT_TRUE(owner && *owner != ControllerProbe::workspaces(c).current())
                << "window " << id << " parked for " << (owner ? std::to_string(*owner) : "no workspace")
                << " while " << ControllerProbe::workspaces(c).current() << " is current, " << context;
        }
        keysKnown(ControllerProbe::learner(c).learned(), "learned sizes");
        for (const WindowId id : ControllerProbe::userFloating(c)) {
            EXPECT_TRUE(knownWindow(id)) << "userFloating keeps window " << id << ", " << context;
        }
        for (const WindowId id : ControllerProbe::windows(c).recency()) {
            EXPECT_TRUE(knownWindow(id)) << "recency keeps window " << id << ", " << context;
        }
        for (const WindowId id : ControllerProbe::learner(c).noFixedLimit()) {
            EXPECT_TRUE(knownWindow(id)) << "noFixedLimit keeps window " << id << ", " << context;
        }
        for (const auto& workspace : ControllerProbe::workspaces(c).workspaces()) {
            for (const WindowId id : workspace.windows) {
                EXPECT_TRUE(knownWindow(id)) << "workspace keeps window " << id << ", " << context;
            }
        }
        for (const auto& [id, key] : boardOf) {
            EXPECT_TRUE(knownWindow(id)) << "board " << key << " keeps window " << id << ", " << context;
        }
        // The boards of the spaces not showing keep only known windows, each once, within their capacity.
        for (const auto& [space, shelf] : ControllerProbe::shelves(c)) {
            // A new set for each space: a window may be on the shelves of several spaces, but only
            // once within any one of them.
            std::set<WindowId> onShelf;
            for (const auto& [key, board] : shelf.boards) {
                EXPECT_LE(static_cast<std::int64_t>(board.tiles().size()), board.capacity()) << context;
                for (const WindowId id : board.windows()) {
                    EXPECT_TRUE(knownWindow(id))
                        << "space " << space << " keeps window " << id << ", " << context;
                    EXPECT_TRUE(onShelf.insert(id).second) << "window " << id << " twice, " << context;
                }
            }
            // One board for each screen at most, three here, whether or not all are plugged in.
            EXPECT_LE(shelf.boards.size(), slots_.size()) << context;
        }
        for (const WindowId id : ControllerProbe::otherSpace(c)) {
            EXPECT_TRUE(knownWindow(id)) << "otherSpace keeps window " << id << ", " << context;
            EXPECT_FALSE(boardOf.contains(id))
                << "window " << id << " of another space on a board, " << context;
        }

        // Bounded tables: windows known at most those open plus those of apps that just quit; screens at most
        // the ones there are; logs at their lengths.
        EXPECT_LE(entries.size(), 2 * maxWindows) << context;
        EXPECT_LE(ControllerProbe::windows(c).recency().size(), 200u) << context;
        EXPECT_LE(ControllerProbe::listingLog(c).size(), 12u) << context;
        EXPECT_LE(ControllerProbe::forgotten(c).size(), 30u) << context;
        const std::size_t screenKeys = slots_.size();
        // All of these are kept by screen. Screens come back under their old number, so unplugging
        // and plugging in again must not add entries: three is the limit however long the run.
        for (const std::size_t size :
             {boards.size(), ControllerProbe::screens(c).keys().size(),
              ControllerProbe::fits(c).shapes().size(), ControllerProbe::lastLayoutAt(c).size(),
              ControllerProbe::fits(c).tiles().size(), ControllerProbe::fits(c).weights().size(),
              ControllerProbe::fits(c).splits().size(), ControllerProbe::hands(c).dividerDrags().size(),
              ControllerProbe::focusMode(c).size(), ControllerProbe::cleanSpace(c).size(),
              ControllerProbe::away(c).away().size(), c.fitNotes().size()}) {
            EXPECT_LE(size, screenKeys) << context;
        }
    }

    std::uint64_t seed_ = 0;
    std::mt19937_64 random_;
    std::vector<ScreenSlot> slots_;
    // Holds the windows of the whole run, gone ones included, unlike the controller's own tables.
    std::map<WindowId, ElementKey> idOwners_;
    WindowId highestId_ = 0;
    int passes_ = 0;
    int opened_ = 0;
    bool toggledOff_ = false;
};

TEST_F(ControllerSoakTest, BooksAddUpAfterEveryPassOfABusyDesktop) {
    // 0.2 hours are 720 s of virtual time, around 470 steps.
    const double hours = fromEnvironment("BRIVOLA_SOAK_HOURS", 0.2);
    // checkBooks() runs inside step() by way of the signal, so a failure there stops the run after
    // the current step.
    while (elapsed() < hours * 3600 && !HasFailure()) {
        step();
    }
    // Then the desktop calms down: every app quits, and nothing of their windows may stay behind.
    for (const std::int32_t pid : runningPids()) {
        desk().quitApp(pid);
    }
    // All screens return, so that boards kept for an absent one have to be cleared as well.
    for (ScreenSlot& slot : slots_) {
        if (!slot.shown) {
            show(slot);
            slot.shown = true;
        }
    }
    // Passes do not signal while tiling is off, so it is switched on to have the books checked
    // during the calm too.
    controller().setEnabled(true);
    // Some fifteen ticks of the 2 s timer, well past the extra look given to the windows of quit
    // apps.
    advance(30);
    // Without signals the checks would never have run and the test would pass for nothing.
    EXPECT_GT(passes_, 100);
    EXPECT_TRUE(ControllerProbe::windows(controller()).entries().empty());
    for (const auto& [key, board] : ControllerProbe::boards(controller())) {
        EXPECT_TRUE(board.windows().empty()) << key;
    }
}

} // namespace
} // namespace brivola
