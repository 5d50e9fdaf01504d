#pragma once

#include "Platform/Platform.h"
#include "Platform/Registration.h"
#include "Platform/Workspace.h"
#include "TilerCore/ActivityStats.h"
#include "TilerCore/AwayTracker.h"
#include "TilerCore/Calendar.h"
#include "TilerCore/Direction.h"
#include "TilerCore/KeyCombo.h"
#include "TilerCore/LayoutStyle.h"
#include "TilerCore/MinimumSizeLearner.h"
#include "TilerCore/NoticeMemory.h"
#include "TilerCore/PresenceTracker.h"
#include "TilerCore/ScreenGeometry.h"
#include "TilerCore/ScreenPrefs.h"
#include "TilerCore/SettingsStore.h"
#include "TilerCore/SwitcherModel.h"
#include "TilerCore/TileBoard.h"
#include "TilerCore/TileRect.h"
#include "TilerCore/TileSize.h"
#include "TilerCore/TilerAction.h"
#include "TilerCore/TilerSettings.h"
#include "TilerCore/Time.h"
#include "TilerCore/WindowId.h"
#include "TilerCore/WorkspaceSet.h"
#include "TilerSystem/Adapters/AXWindow.h"
#include "TilerSystem/Adapters/Displays.h"
#include "TilerSystem/Adapters/ElementKey.h"
#include "TilerSystem/Adapters/HotkeyCenter.h"
#include "TilerSystem/Adapters/Logger.h"
#include "TilerSystem/Adapters/WindowCatalog.h"
#include "TilerSystem/Adapters/WindowWatcher.h"
#include "TilerSystem/Controller/DisplayOverlay.h"
#include "TilerSystem/Controller/FitMemory.h"
#include "TilerSystem/Controller/FrameSettling.h"
#include "TilerSystem/Controller/HandTracking.h"
#include "TilerSystem/Controller/HoverFocus.h"
#include "TilerSystem/Controller/KnownScreens.h"
#include "TilerSystem/Controller/Parking.h"
#include "TilerSystem/Controller/ScreenApp.h"
#include "TilerSystem/Controller/TileAction.h"
#include "TilerSystem/Controller/UIRequest.h"
#include "TilerSystem/Controller/WindowRegistry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brivola {

struct ControllerProbe;

// The live tiling state and the one place that changes it. Every call, callback, timer and notification
// runs on the main thread. The controller is split over several files by concern: state and lifecycle,
// scheduling, settings, identification, screens, status, the pass, layout, drags, queries, actions, tile
// actions, hover and workspaces. The window registry, parking, hover focus, fit memory, hand tracking and
// the known screens are parts of their own, each holding its state.
class TilerController final {
public:
    using Entry = WindowEntry;

    using ScreenApp = brivola::ScreenApp;

    // Loads the settings at once; nothing is observed or registered until `start`.
    TilerController(Platform platform, SettingsStore store);
    // Unregisters every callback that refers back to the controller; moves no window.
    ~TilerController();
    TilerController(const TilerController&) = delete;
    TilerController& operator=(const TilerController&) = delete;

    // ---- State and lifecycle

    void start();
    void stop();
    const TilerSettings& settings() const { return settings_; }
    // The desktop services the controller runs on, for the windows of the interface.
    const Platform& platform() const { return platform_; }
    std::int64_t hotkeyFailures() const { return hotkeyFailures_; }
    // The actions whose shortcut the last registration could not set up.
    const std::set<TilerAction>& unregisteredActions() const { return unregistered_; }
    // The combinations another program holds, as far as the program has met them.
    const ShortcutTable& systemShortcuts() const { return systemShortcuts_; }
    // Asks the desktop whether another program holds the combination, and keeps the answer in
    // `systemShortcuts`.
    bool isHeldElsewhere(const KeyCombo& combo);
    // While suspended no shortcut is registered, so that their keys reach the program's own windows (a
    // shortcut being recorded); lifting it registers them again.
    void suspendShortcuts(bool suspended);
    bool areShortcutsSuspended() const { return shortcutsSuspended_; }
    // Asked anew on every call.
    bool isAccessibilityGranted() const;
    // Dimming shows only where a compositing manager blends its veils. Without one no action switches it,
    // and the stored setting waits for one to start.
    bool canDim() const;
    // Whether a change was seen that a pass still has to handle, so that a caller can tell when the
    // tiler has caught up.
    bool isPassScheduled() const { return reconcileScheduled_ || settleLookScheduled_; }

    // ---- Settings

    // Applies the edit; an edit that changes nothing saves and signals nothing.
    void update(const std::function<void(TilerSettings&)>& change);
    void setEnabled(bool on);

    // ---- Interface queries (read only)

    ScreenPrefs prefs(const std::optional<std::string>& displayKey) const;
    std::optional<ScreenPrefs> prefsForActiveDisplay() const;
    const TilerSettings& effectiveSettings() const { return settings_; }
    std::int64_t capacity(LayoutStyle style, const std::optional<std::string>& displayKey) const;
    std::optional<std::string> fitNote(const std::optional<std::string>& displayKey) const;
    std::vector<ScreenApp> apps(const std::optional<std::string>& displayKey) const;
    std::int64_t displayCount() const;
    std::vector<DisplayOverlay> displayOverlays() const;
    std::optional<SwitcherModel> makeSwitcher(bool forward) const;
    std::string displayName(const std::string& displayKey) const;
    bool isCleanSpace(const std::string& displayKey) const;
    // The overlap note of every screen's last layout, for the problem report.
    const std::map<std::string, std::string>& fitNotes() const { return fits_.notes(); }

    // ---- Keyboard and menu actions

    void perform(TilerAction action);
    void setStyle(LayoutStyle style, const std::optional<std::string>& displayKey,
                  ActivityStats::Input input);
    void setCount(std::int64_t count, const std::optional<std::string>& displayKey,
                  ActivityStats::Input input);
    void setTiled(bool on, const std::string& bundle);
    void retile();
    void restoreNormal(const std::optional<std::string>& displayKey);
    void activate(WindowId window);
    std::optional<std::string> pointerDisplayKey() const;

    // ---- Tile handles

    void tileAction(const TileAction& action, const std::string& displayKey, std::int64_t tile);

    // ---- Workspaces (runtime only, never saved)

    std::vector<std::string> workspaceNames() const;
    std::int64_t currentWorkspace() const;
    bool canAddWorkspace() const;
    void addWorkspace(std::string_view name);
    void switchWorkspace(std::int64_t index);
    void sendFocusedToWorkspace(std::int64_t index);
    void deleteWorkspace(std::int64_t index);
    void renameWorkspace(std::int64_t index, std::string_view name);

private:
    friend struct ControllerProbe;

    // What one pass gathers while it lists the windows.
    struct PassState {
        // The screens, read once for the pass, and their full frames.
        std::vector<DisplayInfo> displays;
        std::vector<ScreenGeometry::DisplayFrame> screens;
        // The screen each window must be on after this pass.
        std::map<WindowId, std::string> homes;
        // Windows that must not be forgotten this pass.
        std::set<WindowId> seen;
        std::optional<WindowId> focused;
        // A window was kept although missing: look again soon.
        bool retry = false;
        // The known windows by process, gathered at the first listing of the pass.
        std::optional<std::map<std::int32_t, std::set<WindowId>>> knownByPid;
        // Known windows missing from their listing because they live on a space that is not showing.
        std::set<WindowId> otherSpace;
    };

    // The frames of one screen's layouts still being read.
    struct SettleRound {
        TileRect usable;
        std::map<WindowId, FrameSettling> windows;
        Registration tick;
    };

    // What a space that is not showing keeps of its screens until it shows again.
    struct SpaceShelf {
        std::map<std::string, TileBoard> boards;
        std::map<std::string, WindowId> focusMode;
    };

    // ---- Time

    // The time since `clockStart_`.
    Duration now() const;
    // Today on the wall clock, for the usage numbers.
    WallTime today() const;

    // ---- Scheduling and handlers

    void scheduleReconcile(Duration delay);
    void scheduleSettleLook();
    void watcherChanged();
    void workspaceChanged(WorkspaceEvent event);
    // Whether an app the tiler does not watch yet already shows windows.
    bool launchedWithWindows() const;
    // Forgets the watcher's observers of processes that are no longer running.
    void dropQuitProcesses();
    void screenParametersChanged();
    // A new window manager (or none) took the frames over: every screen is laid out again, unless the
    // new one tiles the windows itself, when the controller stands aside until the manager changes.
    void windowManagerChanged();
    void followWindowManager();
    void timerTick();

    // ---- Settings

    // Saves the settings, and holds what was saved: another copy's changes to the file merged in.
    void persist();
    // Holds `next` in place of the settings; the shortcuts, the layout and the interface follow what
    // changed after the current task.
    void adoptSettings(const TilerSettings& next);
    void followAdoptedSettings();
    // Takes what another copy saved to the settings file since this one last read or wrote it.
    void followSettingsFile();
    // Registers the shortcuts of the settings, unless they are suspended, and learns which of them
    // another program holds.
    void registerShortcuts();

    // ---- The pass

    void reconcile();
    // The pass up to its status file; returns at the first guard that stops it.
    void runPass();
    // The guards: false when the pass must leave the windows alone now, else the screens are in `pass`.
    bool passMayRun(PassState& pass);
    // Lists every managed application's windows: identifies them, reads their frames and the focus, and
    // finds the screen each must be on.
    void listWindows(PassState& pass);
    // The screen a listed window of the current workspace must be on, unless it floats; a window that opened
    // floating by the user's rules is announced.
    void chooseHome(WindowId id, const std::optional<WindowFacts>& facts, const TileRect& frame,
                    const RunningApp& app, const std::string& identity, PassState& pass);
    // Windows of applications that quit keep their tiles until the presence tracker lets them go.
    void keepWindowsOfQuitApps(PassState& pass);
    // Takes in the focus and the windows of other spaces, forgets the windows not seen, and asks for
    // another look when one was kept although missing.
    void forgetUnseen(PassState& pass);
    // A board for every new screen, and off its board every window whose home is elsewhere.
    void followHomes(const PassState& pass);
    // Opens the windows that have no tile yet on the board of their home.
    void openArrivals(const PassState& pass);
    // The focused window goes to the front of its stack, on screen too.
    void bringFocusedToFront(const PassState& pass);
    // Lays out the screens that changed, then closes the pass.
    void layOutChanged(const PassState& pass);
    // The localised name of the running application with that process id, else the identity.
    std::string appName(std::int32_t pid, const std::string& identity) const;

    // ---- Identification and forgetting

    WindowId identify(const WindowRef& element, const AXWindow& ax, std::int32_t pid,
                      const std::string& bundle);
    // The bookkeeping after one application's listing: which of its windows are present, which are kept
    // although missing, and the listing log.
    void bookListing(const RunningApp& app, const std::set<WindowId>& listed,
                     const WindowCatalog::Listing& listing, PassState& pass);
    void forget(const std::set<WindowId>& keep);

    // ---- Screens

    void handleDisplayChanges(const std::vector<DisplayInfo>& displays);

    // ---- Spaces

    // Shelves the boards of a space that stopped showing and brings back those of the one showing now.
    void followSpace(const std::vector<DisplayInfo>& displays);
    // Whether a known window lives on a space that is not showing: hidden, not gone.
    bool livesElsewhere(const Entry& entry) const;

    // ---- Boards

    // The key of the screen whose board holds the window.
    std::optional<std::string> boardKeyOf(WindowId window) const;

    // ---- Layout and frame writing

    void layout(const DisplayInfo& display);
    std::vector<TileRect> tileRects(const TileBoard& board, const DisplayInfo& display) const;
    // Gives a window just brought to the front of its stack the tile's frame, on top of the others.
    void showFront(const std::string& displayKey, WindowId window);
    // Writes the frame unless the window stands there already or is still being read for the same
    // target; what is written joins `next` for the readings. False when the write failed.
    bool place(WindowId window, const TileRect& rect, bool learns,
               std::map<WindowId, FrameSettling>& previous, std::map<WindowId, FrameSettling>& next);
    // The window's frame as this pass read it, else as it is now.
    std::optional<TileRect> currentFrame(WindowId window, const AXWindow& ax) const;
    void armSettling(const std::string& displayKey);
    // One reading of every frame of the screen still being read; 15 ms apart until all stand still.
    void settleTick(const std::string& displayKey);
    // A frame that stood still: keeps it on the screen and hands it to the size learner; true when the
    // learner wants another look.
    bool learn(WindowId window, const TileRect& asked, TileSize got, const TileRect& usable);

    // ---- Drags

    void detectDrags(const DisplayInfo& display);

    // ---- Actions

    std::optional<std::string> activeDisplayKey() const;
    std::vector<std::string> targets(const std::string& displayKey) const;
    // Counts the action, applies `change` to every display it reaches (the given one, else the active
    // one) and lays them out again.
    void changeTargets(const std::optional<std::string>& displayKey, ActivityStats::Input input,
                       const std::function<void(const std::string&)>& change);
    // The id of the focused window, when it is one the tiler knows.
    std::optional<WindowId> focusedID() const;
    // Runs `body` with the focused window's id and the key of the board that holds it, when there is one.
    void withFocused(const std::function<void(WindowId, const std::string&)>& body);
    void toggleFloat();
    void announceFloat(WindowId window, bool floating);
    // Says on that display why dimming cannot be switched now.
    void announceNoDimming(const std::optional<std::string>& displayKey);
    void stepMainShare(std::int64_t step);
    void toggleCleanSpace();
    void swap(Direction direction);
    void cycle(bool forward);
    void moveToNextScreen();

    // ---- Hover

    void hoverTick();
    // Whether the frontmost window at `point` (top-left desktop coordinates) is one of this process's.
    bool ownWindowAt(const PlatformPoint& point) const;
    // Runs the hover timer only while hover activation can act, on the ticks it would have had anyway.
    void followHoverSetting();

    // ---- Workspaces

    void apply(const WorkspaceSet::Switch& change);
    // `screens` gives the screens, read at most once however many windows a switch parks.
    void park(WindowId window, const std::function<const std::vector<DisplayInfo>&()>& screens);
    // Minimises a parked window that the desktop kept partly on a screen.
    void hideIfStillShown(WindowId window, const std::vector<DisplayInfo>& displays);
    // Moves every parked window to the parking corner of the current screens.
    void repark();
    // Writes a parked window's remembered frame back, onto a screen that is there.
    void unpark(WindowId window, const TileRect& frame, const std::vector<DisplayInfo>& displays);
    void syncParking();
    void unparkAll();
    // The mark on a parked window that lets a later copy put it back, as its records stand now.
    void markParked(WindowId window);
    void unmarkParked(WindowId window);
    // Puts back the windows an earlier copy parked and left so.
    void putBackOrphans();
    // Shows the workspace of a parked window, which brings the window back to its place with the others.
    void showWorkspaceOf(WindowId window);

    // ---- Status file

    void writeStatus();

    // ---- Fields. The platform comes first: the others are built from it.

    Platform platform_;

    TilerSettings settings_;

public:
    std::function<void()> onStateChange;
    std::function<void(const UIRequest&)> onUIRequest;

private:
    SettingsStore store_;
    Logger log_;
    WindowWatcher watcher_;
    HotkeyCenter hotkeys_;
    MonoTime clockStart_;
    HoverFocus hover_;
    std::map<std::string, TileBoard> boards_;
    WindowRegistry windows_;
    std::set<WindowId> userFloating_;
    MinimumSizeLearner learner_;
    FitMemory fits_;
    AwayTracker away_;
    PresenceTracker presence_;
    KnownScreens screens_;
    std::map<WindowId, std::string> forcedHome_;
    // The space the boards belong to, the shelves of the spaces not showing, and the windows the last
    // pass found on those.
    std::optional<SpaceId> space_;
    std::map<SpaceId, SpaceShelf> shelves_;
    std::set<WindowId> otherSpace_;
    // Windows a returning screen claimed back, in their former tile order, so they reopen in that order.
    std::vector<WindowId> returning_;
    std::set<std::string> pending_;
    std::vector<std::string> listingLog_;
    std::vector<std::string> forgotten_;
    bool reconcileScheduled_ = false;
    bool activityDirty_ = false;
    std::int64_t hotkeyFailures_ = 0;
    std::set<TilerAction> unregistered_;
    bool shortcutsSuspended_ = false;
    // Between `start` and `stop`: lifting a suspension registers nothing outside it.
    bool started_ = false;
    WorkspaceSet workspaces_;
    Parking parking_;
    std::map<std::string, WindowId> focusMode_;
    std::map<std::string, Duration> lastLayoutAt_;
    std::map<std::string, SettleRound> settling_;
    // The frames the running pass read while it listed the windows.
    std::map<WindowId, TileRect> passFrames_;
    std::map<WindowId, TileRect> settledFrames_;
    std::set<std::string> cleanSpace_;
    HandTracking hands_;
    NoticeMemory noticeMemory_;
    std::optional<std::string> lastNoticeText_;
    std::optional<Duration> lastSpaceChange_;
    bool floatSeeded_ = false;
    std::set<WindowId> openedThisPass_;
    ShortcutTable systemShortcuts_;
    Registration timer_;
    std::vector<Registration> observers_;
    bool settleLookScheduled_ = false;

    // Beyond the table: the calendar of the usage numbers, and the delayed pass and settling look still
    // waiting, so that `stop` can withdraw them.
    std::unique_ptr<Calendar> calendar_;
    Registration reconcileWork_;
    Registration settleLookWork_;
    // The settings before `adoptSettings` replaced them, until `followSettingsWork_` has followed them.
    std::optional<TilerSettings> adoptedFrom_;
    Registration followSettingsWork_;
    Registration managerRetileWork_;
    // The other platform's window manager preference, read at start: while it is on, the windows are its.
    bool stageManager_ = false;
    // The tiling window manager the controller leaves the windows to.
    std::optional<std::string> standingAsideFor_;
    // The managed applications as the running pass read them, for everything that pass looks up.
    std::optional<std::vector<RunningApp>> passApps_;
};

} // namespace brivola
