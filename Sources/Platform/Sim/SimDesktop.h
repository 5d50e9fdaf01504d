#pragma once

#include "Platform/HandlerList.h"
#include "Platform/Platform.h"
#include "Platform/Sim/SimClock.h"
#include "Platform/Sim/SimSystem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace brivola {

// A window's number in the simulation; also its number in the on-screen window list.
using SimWindowId = std::int64_t;

// A call on one window, for making it fail. Position and size writes fail also inside a frame write.
enum class SimCall : std::uint8_t { facts, frame, setFrame, setPosition, setSize, raise, minimize, focus };

struct SimAppSpec {
    std::optional<std::string> bundleIdentifier{};
    std::optional<std::string> localizedName{};
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    std::optional<std::string> bundlePath{};
    std::optional<WallTime> launchDate{}; // none: the wall clock at launch
    std::int32_t pid = 0;                 // zero: the next free pid
};

// A running app and how it behaves. Tests change the behaviour fields directly.
struct SimApp {
    std::int32_t pid = 0;
    std::optional<std::string> bundleIdentifier{};
    std::optional<std::string> localizedName{};
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    bool isTerminated = false;
    std::optional<WallTime> launchDate{};
    std::optional<std::string> bundlePath{};
    std::vector<SimWindowId> windows{}; // the app's own order, front first
    std::optional<SimWindowId> focusedWindow{};

    // How long the app takes to answer each call; past the call's answer time-out the call fails after
    // waiting the time-out.
    Duration responseDelay{0};
    // The window listing cannot be read.
    bool listingFails = false;
    // Events the app does not report; without `created` it cannot be watched.
    std::set<WindowEvent> refusedEvents{};
    // The process cannot be watched at all.
    bool observerFails = false;
};

struct SimWindowSpec {
    WindowKind kind = WindowKind::standard;
    std::optional<std::string> title = std::string(); // none reads as no title
    PlatformRect frame{0, 0, 800, 600};               // top-left desktop coordinates
    std::optional<PlatformSize> minSize{};
    std::optional<PlatformSize> maxSize{};
    std::optional<PlatformSize> sizeIncrement{}; // sizes snap down to the minimum plus whole increments
    bool isResizable = true;
    bool isMinimized = false;
    bool isFullScreen = false;
    bool isModal = false;
    bool hasMinimizeButton = true;
    bool hasFullScreenButton = true;
    std::optional<double> layer = 0.0;
    std::optional<double> alpha = 1.0;
    // None: the space showing when it opens. On a window, none is every space.
    std::optional<SpaceId> space{};
};

// A window: what it is, where it is, and how it misbehaves.
struct SimWindow : SimWindowSpec {
    SimWindowId id = 0;
    std::int32_t pid = 0;
    bool isOpen = true;
    bool isOnScreen = true; // false keeps it out of the window list (another Space, say)

    // Size writes take effect this long after they are made (while the main thread may be asleep).
    Duration sizeDelay{0};
    // False: size writes are accepted and then ignored.
    bool takesSize = true;
    // False: minimise writes are accepted and then ignored, as by a manager that keeps no icons.
    bool takesMinimize = true;
    // False: the window keeps its `minSize` to itself, as one whose smallest size comes from its content.
    bool declaresMinSize = true;
    // The window answers this many more reads (of its facts or its frame), then closes.
    std::optional<int> readsBeforeDeath{};
    // These calls fail.
    std::set<SimCall> failingCalls{};
    // Position and size writes the window accepted.
    int positionWrites = 0;
    int sizeWrites = 0;

    // The park mark on the window, and the copy of the program that set it.
    std::optional<ParkMark> parkMark{};
    std::uint64_t parkMarkCopy = 0;
};

struct SimScreenSpec {
    PlatformRect frame{};        // bottom-left desktop coordinates
    PlatformRect visibleFrame{}; // empty: the whole frame
    std::uint32_t number = 0;    // zero: the next free number
    bool reportsNumber = true;
    bool hasUUID = true;
};

struct SimScreen {
    PlatformRect frame{};
    PlatformRect visibleFrame{};
    std::uint32_t number = 0;
    bool reportsNumber = true;
    bool hasUUID = true;
};

// One place in the stacking of every window: a simulated window or one of this process's own windows.
struct SimStackEntry {
    bool isOwn = false;
    std::uint64_t id = 0; // the window's number, or the own window's native id

    bool operator==(const SimStackEntry&) const = default;
    static SimStackEntry window(SimWindowId id) { return {false, static_cast<std::uint64_t>(id)}; }
    static SimStackEntry own(std::uint64_t id) { return {true, id}; }
};

// The simulated desktop behind every platform interface: apps, windows, screens, pointer, hot keys and the
// process's stores, on virtual time. See Platform.h for a guide.
class SimDesktop final : public WindowAccess,
                         public WindowList,
                         public HotKeys,
                         public Workspace,
                         public Screens,
                         public InputState,
                         public WindowStacking,
                         public Compositing,
                         public DesktopLook,
                         public ParkMarks {
public:
    SimDesktop();
    ~SimDesktop() override;
    SimDesktop(const SimDesktop&) = delete;
    SimDesktop& operator=(const SimDesktop&) = delete;

    Platform platform();
    SimClock& clock() { return clock_; }
    SimSystem& system() { return system_; }

    // Time.
    void advance(Duration span) { clock_.advance(span); }
    void runDue() { clock_.runDue(); }
    bool runUntilIdle(Duration limit = std::chrono::minutes(10)) { return clock_.runUntilIdle(limit); }
    void simulateAfter(Duration delay, std::function<void()> event) {
        clock_.simulateAfter(delay, std::move(event));
    }

    // Apps.
    std::int32_t launchApp(SimAppSpec spec);
    void quitApp(std::int32_t pid);
    SimApp& app(std::int32_t pid);

    // Windows, as their users and owners change them.
    SimWindowId openWindow(std::int32_t pid, SimWindowSpec spec);
    void closeWindow(SimWindowId id);
    void moveWindow(SimWindowId id, PlatformRect frame); // the size within the window's constraints
    void setMinimized(SimWindowId id, bool minimized);
    void setFullScreen(SimWindowId id, bool fullScreen);
    void focusWindow(SimWindowId id); // a click: its app comes to the front, the window with it
    SimWindow& window(SimWindowId id);
    // Every open window, front to back.
    std::vector<SimWindowId> zOrder() const { return zOrder_; }
    std::optional<SimWindowId> focusedWindow() const;
    // Every open window and every own window that was stacked, front to back.
    std::vector<SimStackEntry> stacking() const;
    // The ref of a window, and back.
    WindowRef elementOf(SimWindowId id);
    std::optional<SimWindowId> windowOf(const WindowRef& element) const;

    // Screens; each change is announced.
    std::uint32_t addScreen(SimScreenSpec spec);
    void removeScreen(std::uint32_t number);
    void setScreenFrames(std::uint32_t number, PlatformRect frame,
                         PlatformRect visibleFrame = {});         // empty: the whole frame
    void arrangeScreens(const std::vector<std::uint32_t>& order); // the first gets the menu bar

    // Pointer, keys and the system.
    void movePointer(PlatformPoint location) { pointer_ = location; }
    // A button that goes down is a press; its observers hear of it on the loop.
    void setMouseButtons(std::uint32_t buttons);
    void setModifiers(std::uint32_t modifiers) { modifiers_ = modifiers; }
    // True when a registered hot key matched; its handlers run on the loop.
    bool pressHotKey(std::uint32_t keyCode, std::uint32_t modifiers);
    // Another program holds this combination: registering it fails.
    void reserveHotKey(std::uint32_t keyCode, std::uint32_t modifiers);
    std::size_t hotKeyCount() const { return hotKeys_.size(); }
    void setTrusted(bool trusted) { trusted_ = trusted; }
    int trustPromptCount() const { return trustPrompts_; }
    void changeSpace() { announce(WorkspaceEvent::activeSpaceChanged); }
    // Shows another space (the desktop has spaces from the first call on) and announces the change.
    // Windows of the other spaces leave their apps' listings and the window list, and keep answering.
    void switchSpace(SpaceId space);
    // Moves a window to a space; none or `allSpaces` shows it on every space.
    void moveToSpace(SimWindowId id, std::optional<SpaceId> space);
    bool isShowing(const SimWindow& window) const;
    void wake() { announce(WorkspaceEvent::didWake); }
    // Another window manager takes over (none: the manager quits); the change is announced.
    void replaceWindowManager(std::optional<std::string> name) {
        windowManager_ = std::move(name);
        announce(WorkspaceEvent::windowManagerChanged);
    }
    void setWindowListReadable(bool readable) { windowListReadable_ = readable; }
    // A compositing manager starts or stops; a change is announced.
    void setCompositing(bool active);
    // The program's copy ends without a word, as a kill ends it: its park marks stay, held by nobody.
    void endCopy() { ++copy_; }
    // A window manager that pulls a window moved off every screen back until a corner this large shows
    // (openbox does); none lets windows go anywhere.
    void keepWindowsOnScreen(std::optional<PlatformSize> corner) { keptCorner_ = corner; }
    const std::vector<std::string>& openedApplications() const { return openedApplications_; }
    void setOpenFailure(std::optional<std::string> error) { openFailure_ = std::move(error); }
    // How long a call waits where neither its window nor its process was given a time-out.
    static constexpr Duration defaultAnswerTimeout = std::chrono::seconds(6);

    // WindowAccess
    bool isTrusted() const override { return trusted_; }
    bool promptForTrust() override;
    void setAnswerTimeout(std::int32_t pid, Duration timeout) override;
    void setAnswerTimeout(WindowRef window, Duration timeout) override;
    std::optional<std::vector<WindowRef>> windowsOf(std::int32_t pid) override;
    std::optional<WindowRef> focusedWindowOf(std::int32_t pid) override;
    std::optional<WindowFacts> facts(WindowRef window) override;
    std::optional<PlatformRect> frame(WindowRef window) override;
    // A size, a position and the size again, each its own write, as the other platform writes a frame.
    bool setFrame(WindowRef window, const PlatformRect& frame) override;
    bool setPosition(WindowRef window, PlatformPoint position) override;
    bool setSize(WindowRef window, PlatformSize size) override;
    bool raise(WindowRef window) override;
    bool setMinimized(WindowRef window, bool minimized) override;
    bool focus(WindowRef window) override;
    std::unique_ptr<WindowWatch> watch(std::int32_t pid, WindowEventHandler handler) override;

    // WindowList
    std::optional<std::vector<WindowListEntry>> onScreenWindows() const override;

    // HotKeys
    HotKeyRegistration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id) override;
    std::int32_t unregisterHotKey(HotKeyRef ref) override;
    bool isHeldElsewhere(std::uint32_t keyCode, std::uint32_t modifiers) override;
    Registration installHandler(std::function<void(HotKeyID)> handler) override;

    // Workspace
    std::vector<RunningApp> runningApps() const override;
    std::optional<RunningApp> frontmostApp() const override;
    bool activate(std::int32_t pid) override;
    void openApplication(const std::string& path,
                         std::function<void(std::optional<std::string> error)> done) override;
    Registration observe(WorkspaceEvent event, std::function<void()> handler) override;
    std::optional<SpaceId> currentSpace() const override { return currentSpace_; }
    std::optional<SpaceId> spaceOf(const WindowRef& window) const override;
    std::optional<std::string> windowManagerName() const override { return windowManager_; }

    // Screens
    std::vector<ScreenRecord> screens() const override;
    std::optional<std::string> displayUUID(std::uint32_t screenNumber) const override;
    Registration observeParameters(std::function<void()> handler) override;

    // InputState
    PlatformPoint pointerLocation() const override { return pointer_; }
    std::uint32_t pressedMouseButtons() const override { return buttons_; }
    std::uint32_t heldModifiers() const override { return modifiers_; }
    Registration observePresses(std::function<void(const ButtonPress& press)> handler) override;

    // WindowStacking
    bool orderAbove(std::uint64_t ownWindow, std::int64_t windowNumber) override;

    // Compositing
    bool isActive() const override { return compositing_; }
    Registration observeChanges(std::function<void()> handler) override;
    // DesktopLook
    DesktopAppearance appearance() const override { return appearance_; }
    Registration observeAppearance(std::function<void()> changed) override;
    // As the desktop's settings would change it; observers hear of it on the loop.
    void setAppearance(DesktopAppearance appearance);

    // ParkMarks
    bool setParkMark(const WindowRef& window, const ParkMark& mark) override;
    void clearParkMark(const WindowRef& window) override;
    std::vector<MarkedWindow> orphanedParkMarks() override;

private:
    class Watch;
    friend class Watch;

    struct WatchState {
        std::int32_t pid = 0;
        WindowEventHandler handler{};
        std::set<WindowEvent> events{};
        // A watch is bound to one process, not to its id: a later process given the id is not heard.
        bool processQuit = false;
    };
    struct HotKeyEntry {
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        HotKeyID id{};
    };
    SimApp* liveApp(std::int32_t pid);
    SimWindow* openWindowPtr(SimWindowId id);
    // The app or the window once it has answered, after its response delay; null when the call fails.
    SimApp* answeringApp(std::int32_t pid, Duration limit);
    SimApp* answeringApp(std::int32_t pid);
    SimWindow* answeringWindow(WindowRef window, std::optional<SimCall> call);
    // Counts a read against `readsBeforeDeath`; false when the window closed instead.
    bool answersRead(SimWindow& window);
    bool writePosition(SimWindow& window, PlatformPoint position);
    bool writeSize(SimWindow& window, PlatformSize size);
    PlatformSize constrained(const SimWindow& window, PlatformSize asked) const;
    PlatformPoint keptOnScreen(const SimWindow& window, PlatformPoint asked) const;
    void applySize(SimWindowId id, PlatformSize size);
    void bringToFront(SimWindowId id);
    void setAppFocus(SimApp& app, std::optional<SimWindowId> id);
    void notify(SimWindowId id, WindowEvent event);
    void announce(WorkspaceEvent event);
    void announceScreens();
    SimScreen& screen(std::uint32_t number);
    // Each handler still installed when the loop comes to it hears of the news.
    template <class... Args> void post(const HandlerList<Args...>& handlers, Args... args);

    SimClock clock_;
    SimSystem system_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::uint64_t nextId_ = 0;

    std::map<std::int32_t, std::unique_ptr<SimApp>> apps_{};
    std::vector<std::int32_t> listed_{}; // running apps in launch order
    std::optional<std::int32_t> frontmost_{};
    std::int32_t nextPid_ = 500;
    std::map<SimWindowId, std::unique_ptr<SimWindow>> windows_{};
    std::vector<SimWindowId> zOrder_{};
    std::vector<SimStackEntry> stack_{}; // as last settled; `stacking` brings it up to date with zOrder_
    SimWindowId nextWindow_ = 1;
    bool compositing_ = true;
    HandlerList<> compositingHandlers_{};

    bool trusted_ = true;
    int trustPrompts_ = 0;
    std::map<std::uint64_t, SimWindowId> refs_{};   // by token
    std::map<SimWindowId, std::uint64_t> tokens_{}; // by window
    std::map<std::int32_t, Duration> processTimeouts_{};
    std::map<std::uint64_t, Duration> windowTimeouts_{};
    std::map<std::uint64_t, WatchState> watches_{};

    bool windowListReadable_ = true;
    std::optional<PlatformSize> keptCorner_{};
    std::map<std::uint64_t, HotKeyEntry> hotKeys_{};
    std::set<std::pair<std::uint32_t, std::uint32_t>> reservedHotKeys_{};
    HandlerList<HotKeyID> hotKeyHandlers_{};

    std::map<WorkspaceEvent, HandlerList<>> workspaceHandlers_{};
    std::optional<SpaceId> currentSpace_{};
    std::optional<std::string> windowManager_;
    std::vector<std::string> openedApplications_{};
    std::optional<std::string> openFailure_{};

    std::vector<SimScreen> screens_{};
    HandlerList<> screenHandlers_{};
    HandlerList<> appearanceHandlers_{};
    HandlerList<const ButtonPress&> pressHandlers_{};
    DesktopAppearance appearance_{};

    // The running copy of the program, whose park marks are held.
    std::uint64_t copy_ = 1;

    PlatformPoint pointer_{};
    std::uint32_t buttons_ = 0;
    std::uint32_t modifiers_ = 0;
};

} // namespace brivola
