/*
 * Builds the controller and the windows around it, takes the program through its launch steps,
 * passes the controller's requests on to a window and writes down why the program quit. A launch
 * step can end the launch when this copy gives way to another one: it returns true, normally with
 * a quit queued or waiting for the other copy's answer. The controller starts only after these
 * steps have let the launch through. From then on a state change refreshes the overlays, the tile
 * handles, the settings window and the menu panel. Quits end in terminateNow or recordQuitOnly,
 * which share the terminated_ flag so that just the first takes effect.
 */
#include "Brivola/AppDelegate.h"

#include "Brivola/DataFolder.h"
#include "Brivola/WaylandSession.h"
#include "TilerCore/SettingsStore.h"
#include "TilerSystem/Adapters/InstallLocation.h"
#include "TilerSystem/Controller/Diagnostics.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Settings/SettingsTexts.h"

#include <exception>
#include <stdexcept>
#include <unicode/datefmt.h>
#include <unicode/unistr.h>
#include <utility>

namespace brivola {

namespace {

namespace fs = std::filesystem;

// The wait for an earlier copy is cut into slices so that its end, or a quit of this copy, is
// noticed soon: 2000 ms in steps of 100 ms gives about 20 checks.
constexpr auto stepAsideDeadline = std::chrono::milliseconds(2000);
constexpr auto stepAsideSlice = std::chrono::milliseconds(100);
// Set when the program is moved to a new path while open at login is on, and used up by
// restoreOpenAtLogin, as a rule in the copy started from that path.
constexpr std::string_view restoreOpenAtLoginKey = "RestoreOpenAtLogin";
constexpr std::string_view skipMoveKey = "SkipMoveToApplications";
constexpr std::string_view skipWaylandNoticeKey = "SkipWaylandSessionNotice";
// This platform has no one Applications folder: the person may choose one.
constexpr std::string_view applicationsFolderKey = "ApplicationsFolder";
constexpr std::string_view buildFolderKey = "BrivolaBuildFolder";

// A copy that runs in the build folder it was built in (its information file names that folder) is a
// developer's: moving it would take it out of its build. Any copy elsewhere, installed or carried away,
// follows the launch steps.
bool runsInItsBuildFolder(const ProcessFacts& process) {
    const auto built = process.bundleInfo(buildFolderKey);
    std::error_code error;
    // Compares the folders themselves, not their spelling, so a symbolic link to the build folder
    // matches too. With /work/build/App as the bundle, /work/build is compared. A recorded folder
    // that no longer exists sets the error code instead of throwing, and the answer is false.
    return built && !built->empty() &&
           fs::equivalent(fs::path(process.bundlePath()).parent_path(), *built, error);
}

// A missing value and one of another type, such as the text "true", both count as false.
bool storedTrue(const UserDefaults& defaults, std::string_view key) {
    const auto value = defaults.value(key);
    return value && value->is_boolean() && value->get<bool>();
}

// The date in the abbreviated style and the time in the standard style of the person's locale.
std::string localDateTime(WallTime moment) {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kMedium));
    // With no format the date stays empty, and the quit record then holds the reason alone before
    // its comma.
    if (!format) {
        return {};
    }
    icu::UnicodeString text;
    // ICU takes a date as milliseconds since 1970 in a floating-point number, hence the cast to
    // whole milliseconds first.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
    format->format(static_cast<UDate>(ms), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace

// Creates all the pieces but starts none of them: signals from the controller are connected in
// applicationDidFinishLaunching. The order matters where one piece is handed to another, as with
// the controller and updates_, which must exist before the windows that take them.
AppDelegate::AppDelegate(ShellServices services, Quit& quit, Logger lifecycleLog)
    : services_(std::move(services)), quit_(quit), log_(std::move(lifecycleLog)) {
    // Refers to the member, because the parameter has been moved from by now.
    const Platform& platform = services_.platform;
    overlays_ = std::make_unique<OverlayManager>(platform);
    tileControls_ = std::make_unique<TileControlsManager>(platform);
    floatHUD_ = std::make_unique<FloatHUD>(platform);
    cheatSheet_ = std::make_unique<CheatSheetController>(platform);
    switcher_ = std::make_unique<SwitcherController>(platform);
    updates_ = std::make_unique<Updates>(platform.process, services_.makeUpdater);

    const DataFolderChoice choice =
        DataFolder::choose(platform.process.environment(), platform.process.homeDirectory(),
                           [](const fs::path& path) { return fs::is_directory(path); });
    // Refuses before the settings store is made, so no settings are opened in an unusable folder.
    // The destructor does not run after this throw; the pieces made so far are released by their
    // own pointers.
    if (!choice.refusal.empty()) {
        throw std::invalid_argument(choice.refusal);
    }
    dataFolder_ = choice.folder;
    controller_ = std::make_unique<TilerController>(platform, SettingsStore(dataFolder_ / "settings.json"));

    settingsWindow_ = std::make_unique<SettingsController>(platform, *controller_, updates_.get());
    // The relaunch sets no reason of its own: the quit records what the shell infers.
    welcome_ = std::make_unique<WelcomeController>(
        *controller_, [] {}, [this] { requestTerminate(); });
    menuPanel_ = std::make_unique<MenuPanelController>(
        *controller_, [this] { panelSettings(); }, [this] { panelShortcuts(); },
        [this] { renameWorkspace(); }, [this] { panelPermission(); }, [this] { panelQuit(); },
        [this] { panelKeyboard(); });

    // Connected before the launch steps, some of which run the loop, so a later copy can be
    // answered during them too.
    if (services_.instance) {
        services_.instance->onReopen = [this] {
            log_.log(LogLevel::info, "opened again by a later copy");
            applicationShouldHandleReopen();
        };
    }
}

// Cuts the callbacks that capture this object before the fields go. Fields are destroyed in
// reverse order of declaration, which alone would not be enough here.
AppDelegate::~AppDelegate() {
    compositingWatch_.cancel();
    if (services_.instance) {
        services_.instance->onReopen = nullptr;
    }
    // The status item is declared before the menu panel and so outlives it, while its press would
    // open that panel.
    if (statusItem_) {
        statusItem_->onPress = nullptr;
    }
    // Their callbacks reach into the rest.
    menuPanel_.reset();
    welcome_.reset();
    // The settings window was given a bare pointer to updates_, which is declared later and would
    // otherwise be destroyed first.
    settingsWindow_.reset();
    controller_->onStateChange = nullptr;
    controller_->onUIRequest = nullptr;
}

void AppDelegate::applicationDidFinishLaunching() {
    // A quit signal that came while the program started has ended it already.
    if (terminated_) {
        return;
    }
    // Nothing here quits on its own when no window is open: the process entry saw to that.
    log_.notice("started");
    // The check for another copy comes first, so that a copy which steps aside does not rename the
    // bundle on its way out.
    if (stepAsideForEarlierCopy() || adoptNewFileName()) {
        return;
    }
    // Comes before the offer to move, which reads the login status: an entry restored here counts
    // as enabled there and is carried over to the new place.
    restoreOpenAtLogin();
    // The offer's alert runs the loop: a quit that came meanwhile ends the launch too.
    if (offerMoveToApplications() || terminated_) {
        return;
    }
    // Connected before start, so that no signal of the controller is lost.
    controller_->onStateChange = [this] { stateChanged(); };
    controller_->onUIRequest = [this](const UIRequest& request) { handle(request); };
    compositingWatch_ = services_.platform.compositing.observeChanges([this] {
        log_.log(LogLevel::info, services_.platform.compositing.isActive()
                                     ? "a compositing manager started"
                                     : "the compositing manager stopped");
        stateChanged();
    });

    // Read once and kept, since the welcome window can complete the welcome while the rest of the
    // launch still relies on the answer.
    const bool firstRun = !controller_->settings().hasCompletedWelcome;
    if (firstRun) {
        // Switched off before the start, so that the controller does not begin a first run with
        // isEnabled set.
        controller_->update([](TilerSettings& settings) { settings.isEnabled = false; });
    }
    // The first pass comes a fixed time after the start: what follows here waits for no pass, so it runs
    // in that time instead of before it. Each notice registers the fonts it draws with on its own.
    controller_->start();

    installMainMenu();
    tellOfWaylandSession();
    if (!makeStatusItem()) {
        log_.notice("no status item: the desktop has no status area; the shortcuts work all the same");
    }
    // A tray often starts after the programs of the session.
    if (services_.watchStatusArea) {
        services_.watchStatusArea([this] { followStatusArea(); });
    }
    if (firstRun) {
        showWelcome(false);
    }
    registerBrivolaFonts();
    updates_->start();
    // A first run has its welcome open already. Later runs open it at the permission step only if
    // the permission is missing and no bundle filter is set.
    if (!firstRun && !controller_->isAccessibilityGranted() && !hasOnlyBundleFilter()) {
        showWelcome(true);
    }
}

// An unfinished welcome goes before everything else; after it the permission decides between the
// menu panel and the welcome's permission step. With a bundle filter and no permission, nothing
// opens.
bool AppDelegate::applicationShouldHandleReopen() {
    if (!controller_->settings().hasCompletedWelcome) {
        showWelcome(false);
    } else if (controller_->isAccessibilityGranted()) {
        showMenuPanel();
    } else if (!hasOnlyBundleFilter()) {
        showWelcome(true);
    }
    return false;
}

bool AppDelegate::applicationShouldTerminate(const QuitCause& cause) {
    // The cause fills in a reason only while none is known, so one set earlier, such as the menu
    // panel's, is kept. A quit request without a sender is recorded as coming from "the system".
    if (quit_.reason == Quit::unknown && cause.kind == QuitCause::Kind::quitRequest) {
        quit_.reason =
            std::string(Quit::quitRequestFrom) + (cause.sender.empty() ? "the system" : cause.sender);
    }
    if (quit_.reason == Quit::unknown && cause.kind == QuitCause::Kind::keyDown) {
        quit_.reason = Quit::quitShortcut;
    }
    log_.notice("quitting: " + quit_.reason);
    // Kept in the defaults as "reason, date and time", so that it outlasts the process.
    services_.platform.defaults.setValue(
        Diagnostics::lastQuitKey, quit_.reason + ", " + localDateTime(services_.platform.runLoop.wallNow()));
    return true;
}

void AppDelegate::applicationWillTerminate() {
    hideOverlaysAndHandles();
    controller_->stop();
}

// Queues the quit with no delay instead of quitting in place, so that the caller, often a window's
// callback or a launch step, returns before the controller is stopped. While one request is
// waiting, further ones are dropped and the first cause counts.
void AppDelegate::requestTerminate(QuitCause cause) {
    if (terminated_ || terminateWork_.isHeld()) {
        return;
    }
    terminateWork_ = services_.platform.runLoop.after(Duration{0}, [this, cause] { terminateNow(cause); });
}

void AppDelegate::terminateNow(QuitCause cause) {
    if (terminated_) {
        return;
    }
    // Set before the work below, so that a second quit arriving during it returns at once.
    terminated_ = true;
    applicationShouldTerminate(cause);
    applicationWillTerminate();
    // Comes last: by now the reason is recorded, the overlays are hidden and the controller has
    // stopped.
    if (services_.exitLoop) {
        services_.exitLoop();
    }
}

void AppDelegate::recordQuitOnly(std::string_view reason) {
    // Tests and sets the flag in one step. A later terminateNow then does nothing, so neither the
    // overlays nor the controller are touched after this.
    if (std::exchange(terminated_, true)) {
        return;
    }
    // Replaces a reason set earlier, unlike applicationShouldTerminate, which then finds the
    // reason filled in and only logs and stores it.
    quit_.reason = reason;
    applicationShouldTerminate({});
}

// Runs on each signal of the status area and compares the item with what is there. An item that
// still has its area is left alone; one that lost it is dropped, so that a later signal can make a
// new one.
void AppDelegate::followStatusArea() {
    if (terminated_) {
        return;
    }
    if (statusItem_ && !statusItem_->hasStatusArea()) {
        statusItem_.reset();
        welcome_->setHasStatusItem(false);
        log_.notice("the status area went away: no status item until one is there again");
    } else if (!statusItem_ && makeStatusItem()) {
        log_.notice("a status area appeared: the status item is in it");
    }
}

// Used at launch and again when a status area appears. The welcome window is told the result
// either way, so its view of the status item follows the real one.
bool AppDelegate::makeStatusItem() {
    if (services_.makeStatusItem) {
        statusItem_ = services_.makeStatusItem();
    }
    if (statusItem_) {
        statusItem_->onPress = [this] { togglePanel(); };
    }
    welcome_->setHasStatusItem(statusItem_ != nullptr);
    return statusItem_ != nullptr;
}

void AppDelegate::togglePanel() {
    // Without a status item there is no anchor, and the panel is asked to open without one.
    menuPanel_->toggle(statusItem_ ? statusItem_->anchor() : std::nullopt);
}

bool AppDelegate::hasOnlyBundleFilter() const {
    // Only the presence of the variable counts: set to an empty text, it still keeps the welcome's
    // permission step from opening.
    return services_.platform.process.environment().contains("BRIVOLA_ONLY_BUNDLE");
}

// ---- Routing

void AppDelegate::stateChanged() {
    updateOverlaysAndHandles();
    settingsWindow_->refresh();
    menuPanel_->refresh();
}

void AppDelegate::handle(const UIRequest& request) {
    // The branch is picked at compile time for each type the request can hold. The last one takes
    // the types not named above it, so a type added to the request opens the settings window until
    // it has a branch of its own.
    std::visit(
        [this](const auto& value) {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, UIRequest::Switcher>) {
                beginSwitcher(value.forward);
            } else if constexpr (std::is_same_v<Value, UIRequest::FloatHUD>) {
                showFloatNotice(value.title, value.detail, value.display);
            } else if constexpr (std::is_same_v<Value, UIRequest::Menu>) {
                showMenuPanel();
            } else if constexpr (std::is_same_v<Value, UIRequest::CheatSheet>) {
                toggleCheatSheet();
            } else {
                showSettingsWindow();
            }
        },
        request.value);
}

void AppDelegate::renameWorkspace() {
    const auto names = controller_->workspaceNames();
    // Read before the dialog opens and used again after it, so the typed name goes to the
    // workspace the dialog was opened for, even if another became current meanwhile. An index
    // outside the list, such as 3 with three names, starts the dialog with an empty name.
    const std::int64_t current = controller_->currentWorkspace();
    const std::string name = current >= 0 && current < static_cast<std::int64_t>(names.size())
                                 ? names[static_cast<std::size_t>(current)]
                                 : "";
    // A function and not a finished palette: each call reads the appearance and the desktop's look
    // afresh.
    const auto palette = [this] {
        return LookRoot::palette(controller_->settings().appearance,
                                 LookEnvironment::read(services_.platform.desktopLook));
    };
    if (auto typed = services_.dialogs.renameWorkspace(name, palette, menuPanel_->closedPanel())) {
        controller_->renameWorkspace(current, *typed);
    }
}

// ---- The interface's attachment points

void AppDelegate::showWelcome(bool atPermissionStep) {
    log_.log(LogLevel::info,
             atPermissionStep ? "welcome shown at its permission step" : "welcome shown from its start");
    welcome_->show(atPermissionStep);
}

void AppDelegate::showMenuPanel() {
    menuPanel_->show(statusItem_ ? statusItem_->anchor() : std::nullopt, std::nullopt);
}

void AppDelegate::showSettingsWindow() {
    settingsWindow_->show();
}

void AppDelegate::panelSettings() {
    showSettingsWindow();
}

void AppDelegate::panelKeyboard() {
    settingsWindow_->showKeyboard();
    tileControls_->hide();
}

// Serves both the controller's request and the menu panel. The warnings are worked out at each
// call from the current shortcuts, the system's own and the actions that could not be registered.
void AppDelegate::toggleCheatSheet() {
    const TilerSettings& settings = controller_->settings();
    cheatSheet_->toggle(settings.shortcuts, settings.isEnabled, settings.appearance,
                        SettingsTexts::shortcutWarnings(settings.shortcuts, controller_->systemShortcuts(),
                                                        controller_->unregisteredActions()));
}

void AppDelegate::showFloatNotice(const std::string& title, const std::string& detail,
                                  const std::string& display) {
    floatHUD_->show(title, detail, display, controller_->settings().appearance);
}

void AppDelegate::beginSwitcher(bool forward) {
    // The same request opens the switcher and steps through it: the first one builds the model, a
    // repeated one moves the selection in its direction.
    if (switcher_->isShowing()) {
        switcher_->advance(forward);
        return;
    }
    const auto model = controller_->makeSwitcher(forward);
    if (!model) {
        return;
    }
    const TilerSettings& settings = controller_->settings();
    switcher_->begin(
        *model, settings.shortcuts.prefix, settings.appearance,
        [this](const std::string& key) { return controller_->displayName(key); },
        [this](WindowId window) { controller_->activate(window); });
}

void AppDelegate::updateOverlaysAndHandles() {
    // One snapshot for the overlays and the handles alike; the settings and menu windows refresh after.
    const std::vector<DisplayOverlay> snapshot = controller_->displayOverlays();
    overlays_->update(snapshot, controller_->settings());
    // A press on a handle goes back to the controller with its action, display and tile; nothing
    // is decided here.
    tileControls_->update(snapshot, controller_->settings(),
                          [this](TileAction action, const std::string& display, int tile) {
                              controller_->tileAction(action, display, tile);
                          });
}

void AppDelegate::hideOverlaysAndHandles() {
    overlays_->hide();
    tileControls_->hide();
}

void AppDelegate::panelQuit() {
    // Set before the quit is queued, since applicationShouldTerminate keeps a reason that is
    // already there.
    quit_.reason = Quit::menuPanel;
    requestTerminate();
}

void AppDelegate::panelPermission() {
    if (!hasOnlyBundleFilter()) {
        showWelcome(true);
    }
}

void AppDelegate::panelShortcuts() {
    toggleCheatSheet();
}

// ---- Launch steps

void AppDelegate::tellOfWaylandSession() {
    if (!WaylandSession::isWayland(services_.platform.process.environment())) {
        return;
    }
    log_.notice("a Wayland session: only the windows of X11 programs can be tiled");
    UserDefaults& defaults = services_.platform.defaults;
    // The stored choice silences the dialog only; the log line above is written in each Wayland
    // session.
    if (storedTrue(defaults, skipWaylandNoticeKey)) {
        return;
    }
    // The capture refers to the defaults object itself, not to the local name, so the answer may
    // come after this method has returned.
    services_.dialogs.tellX11Only([&defaults](bool dontTellAgain) {
        if (dontTellAgain) {
            defaults.setValue(skipWaylandNoticeKey, true);
        }
    });
}

// Without a bundle identifier or a channel, no other copy is looked for and the launch goes on.
bool AppDelegate::stepAsideForEarlierCopy() {
    InstanceChannel* instance = services_.instance;
    if (!services_.platform.process.bundleIdentifier() || !instance) {
        return false;
    }
    // Both parts are needed: a claim can fail although no earlier copy was seen, and this copy
    // then goes through the handover as well.
    if (!instance->earlierCopyRunning() && instance->claim()) {
        return false;
    }
    // The running copy opens at once; whether this one steps aside is decided after the wait.
    instance->handOver([this](const std::optional<std::string>&) {
        // The answer and the decision to step aside can come in either order, and the later of the
        // two asks for the quit. An answer during the wait is only noted here and acted on after
        // the wait; one that comes later quits from this callback.
        handOverAnswered_ = true;
        if (steppingAside_) {
            requestTerminate();
        }
    });
    RunLoop& loop = services_.platform.runLoop;
    const MonoTime deadline = loop.now() + stepAsideDeadline;
    // A copy that is relaunching this one quits within the wait.
    while (instance->earlierCopyRunning() && loop.now() < deadline) {
        // Runs the loop instead of sleeping, so that the answer and a quit can arrive during the
        // wait.
        loop.runFor(stepAsideSlice);
        if (terminated_) {
            return true;
        }
    }
    // The earlier copy has gone, as in a relaunch, so this one takes its place and launches
    // normally, even if its request was answered.
    if (!instance->earlierCopyRunning() && instance->claim()) {
        return false;
    }
    log_.notice("another copy is running: stepping aside");
    quit_.reason = Quit::anotherCopy;
    steppingAside_ = true;
    if (handOverAnswered_) {
        requestTerminate();
    }
    // Ends the launch although no quit may be queued yet: the loop keeps running until the other
    // copy answers.
    return true;
}

bool AppDelegate::adoptNewFileName() {
    const Platform& platform = services_.platform;
    const fs::path bundle = platform.process.bundlePath();
    const auto renamed = InstallLocation::renamedLocation(bundle, services_.files);
    if (!renamed) {
        return false;
    }
    // Read before the move, because the login entry names the program by its path and may no
    // longer match afterwards.
    const LoginItemStatus loginStatus = platform.loginItem.status();
    try {
        services_.files.move(bundle, *renamed);
    } catch (const std::exception& failure) {
        log_.error(std::string("could not take the new file name: ") + failure.what());
        // Nothing has moved yet, so the launch goes on under the old name.
        return false;
    }
    if (loginStatus == LoginItemStatus::enabled) {
        // Stored before the new copy is opened, so that it finds the flag in its launch.
        platform.defaults.setValue(restoreOpenAtLoginKey, true);
    }
    try {
        // If the new copy cannot be opened, the bundle is moved back and this launch goes on;
        // restoreOpenAtLogin, the next step, then uses up the flag itself.
        InstallLocation::reopen(*renamed, platform.process.environment(), platform.process);
    } catch (const std::exception&) {
        try {
            services_.files.move(*renamed, bundle);
        } catch (const std::exception&) {
        }
        return false;
    }
    quit_.reason = Quit::newFileName;
    requestTerminate();
    return true;
}

void AppDelegate::restoreOpenAtLogin() {
    const Platform& platform = services_.platform;
    if (!storedTrue(platform.defaults, restoreOpenAtLoginKey)) {
        return;
    }
    try {
        platform.loginItem.registerItem();
    } catch (const std::exception& failure) {
        log_.error(std::string("could not restore open at login: ") + failure.what());
    }
    // Removed after a failure too, so that registering is tried once and not again at each launch.
    platform.defaults.removeValue(restoreOpenAtLoginKey);
}

bool AppDelegate::offerMoveToApplications() {
    const Platform& platform = services_.platform;
    if (runsInItsBuildFolder(platform.process)) {
        return false;
    }
    const fs::path home = platform.process.homeDirectory();
    fs::path applications = home / "Applications";
    // Only an absolute path given as text replaces the default: "/opt/apps" is taken, while
    // "Programs" leaves the folder in the home directory.
    if (const auto chosen = platform.defaults.value(applicationsFolderKey);
        chosen && chosen->is_string() && fs::path(chosen->get<std::string>()).is_absolute()) {
        applications = chosen->get<std::string>();
    }
    const auto environment = platform.process.environment();
    if (!InstallLocation::shouldOfferMove(platform.process.bundlePath(), platform.process.bundleIdentifier(),
                                          environment, storedTrue(platform.defaults, skipMoveKey), home,
                                          applications)) {
        return false;
    }
    const Dialogs::MoveAnswer answer = services_.dialogs.offerMove();
    // Stored whichever way the offer was answered, so it also holds for the copy that is moved
    // now.
    if (answer.dontAskAgain) {
        platform.defaults.setValue(skipMoveKey, true);
    }
    if (!answer.move) {
        return false;
    }
    // The autostart entry names the program by its path, which the move changes: the copy in its new place
    // registers itself again.
    const LoginItemStatus loginStatus = platform.loginItem.status();
    try {
        std::error_code ignored; // a folder that cannot be made fails the copy below
        fs::create_directories(applications, ignored);
        const fs::path moved =
            InstallLocation::move(platform.process.bundlePath(), applications, services_.files);
        // Set only once the move has succeeded, and before the new copy is opened, which reads it
        // at its launch.
        if (loginStatus == LoginItemStatus::enabled) {
            platform.defaults.setValue(restoreOpenAtLoginKey, true);
        }
        InstallLocation::reopen(moved, environment, platform.process);
    } catch (const std::exception&) {
        services_.dialogs.couldNotMove();
        return false;
    }
    requestTerminate();
    return true;
}

void AppDelegate::installMainMenu() {
    if (services_.installMainMenu) {
        // The key press is passed as the cause, from which applicationShouldTerminate records the
        // quit shortcut as the reason.
        services_.installMainMenu([this] { requestTerminate({QuitCause::Kind::keyDown, {}}); });
    }
}

} // namespace brivola
