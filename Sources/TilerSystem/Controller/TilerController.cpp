/*
 * Builds the controller, ties it to the desktop and lets go of it again. Construction loads the
 * settings and reports in the log how well that went. `start` then connects the callbacks,
 * shortcuts, observers and timers, puts back windows left parked, and schedules the first pass.
 * `stop` runs roughly the other way: it withdraws waiting work before it moves parked windows
 * back, and drops the shortcuts and observers last. The destructor only cuts the callbacks, so an
 * owner that wants parked windows back must call `stop` first.
 */
#include "TilerSystem/Controller/TilerController.h"

#include "TilerCore/IcuCalendar.h"
#include "TilerSystem/Adapters/AXAccess.h"

#include <chrono>
#include <string>
#include <utility>

namespace brivola {

namespace {

MinimumSizeLearner::Settings learnerSettings() {
    MinimumSizeLearner::Settings settings;
    settings.dragQuietPeriod = std::chrono::seconds(3);
    settings.settlePeriod = std::chrono::milliseconds(1500);
    settings.sameSizeTolerance = 1.0;
    settings.biggerThanAskedTolerance = 1.0;
    settings.samplesNeeded = 2;
    settings.samplesNeededWhileSettling = 3;
    settings.giveUpAfter = 3;
    settings.unsettledRetries = 2;
    return settings;
}

// Ten minutes, handed to the away tracker when the controller is built.
constexpr std::chrono::seconds awayKeepTime{600};
constexpr Duration passTimerInterval = std::chrono::seconds(2);
constexpr Duration firstPassDelay = std::chrono::milliseconds(150);

} // namespace

TilerController::TilerController(Platform platform, SettingsStore store)
    : platform_(platform), store_(std::move(store)),
      log_(platform.logStore, platform.process.bundleIdentifier().value_or("Brivola"), "tiler"),
      watcher_(platform), hotkeys_(platform), clockStart_(platform.runLoop.now()),
      hover_(platform.runLoop, [this] { hoverTick(); }), learner_(learnerSettings(), {}), away_(awayKeepTime),
      workspaces_("Workspace 1"), calendar_(std::make_unique<IcuCalendar>()) {
    // Loaded in the body because `settings_` is declared before `store_` and so is initialised
    // first; an initialiser for it would read a store not yet built.
    settings_ = store_.load();
    store_.removeStaleTemporaries();
    // The user who finds the defaults again is told where the file went.
    const std::string name = store_.url().filename().string();
    const std::string kept = store_.keptAtNextSave()
                                 ? "it is set aside before it is next saved"
                                 : "a copy of it is kept as " + store_.backupUrl().filename().string();
    // An error means every value fell back to its default, a notice that only some values changed.
    // A missing file is not worth a message, since there was nothing to lose.
    switch (store_.loaded()) {
    case SettingsStore::Loaded::unreadable:
        log_.error(name + " cannot be read: the defaults are used, and " + kept);
        break;
    case SettingsStore::Loaded::notSettings:
        log_.error(name + " holds no settings that can be read: the defaults are used, and " + kept);
        break;
    case SettingsStore::Loaded::valuesDropped:
        log_.notice("some values in " + name + " could not be read and keep their defaults; " + kept);
        break;
    case SettingsStore::Loaded::valuesOutOfRange:
        log_.notice("some values in " + name +
                    " lay outside what the settings allow and were brought within "
                    "range; " +
                    kept);
        break;
    case SettingsStore::Loaded::whole:
    case SettingsStore::Loaded::missing:
        break;
    }
}

TilerController::~TilerController() {
    // Whatever still refers back to this object goes before the fields do.
    reconcileWork_.cancel();
    settleLookWork_.cancel();
    followSettingsWork_.cancel();
    timer_.cancel();
    hover_.follow(false);
    observers_.clear();
    watcher_.onChange = nullptr;
    hotkeys_.onAction = nullptr;
}

void TilerController::start() {
    watcher_.onChange = [this] { watcherChanged(); };
    hotkeys_.onAction = [this](TilerAction action) { perform(action); };
    started_ = true;
    // Both tests come before the read, so an absent value, or one of another type, counts as off.
    const auto stageManager = platform_.defaults.foreignValue("com.apple.WindowManager", "GloballyEnabled");
    stageManager_ = stageManager && stageManager->is_boolean() && stageManager->get<bool>();

    registerShortcuts();

    for (WorkspaceEvent event : {WorkspaceEvent::appLaunched, WorkspaceEvent::appTerminated,
                                 WorkspaceEvent::activeSpaceChanged, WorkspaceEvent::didWake}) {
        // The event is captured by value because the loop variable is gone by the time the
        // observer fires.
        observers_.push_back(platform_.workspace.observe(event, [this, event] { workspaceChanged(event); }));
    }
    observers_.push_back(platform_.workspace.observe(WorkspaceEvent::windowManagerChanged,
                                                     [this] { windowManagerChanged(); }));
    followWindowManager();
    observers_.push_back(platform_.screens.observeParameters([this] { screenParametersChanged(); }));

    timer_ = platform_.runLoop.every(passTimerInterval, [this] { timerTick(); });
    hover_.countTicksFrom(platform_.runLoop.now());
    followHoverSetting();

    // Windows left parked go back before the first pass is even scheduled, so that pass lists them
    // where they belong.
    putBackOrphans();
    scheduleReconcile(firstPassDelay);
}

void TilerController::stop() {
    timer_.cancel();
    followHoverSetting();
    // A pass still waiting would observe the apps again and write frames after everything is put back.
    reconcileWork_.cancel();
    settleLookWork_.cancel();
    // The flags are lowered along with the work they stand for; left up, `isPassScheduled` would
    // go on reporting a pass that was withdrawn.
    reconcileScheduled_ = false;
    settleLookScheduled_ = false;
    settling_.clear();

    unparkAll();
    started_ = false;
    hotkeys_.unregisterAll();
    watcher_.stopAll();
    observers_.clear();
}

bool TilerController::isAccessibilityGranted() const {
    return AXAccess::isTrusted(platform_);
}

bool TilerController::canDim() const {
    return platform_.compositing.isActive();
}

// Counted from construction, not from `start`, so stopping and starting again does not reset it.
// With `clockStart_` at 100 s and the run loop at 107.5 s the result is 7.5 s.
Duration TilerController::now() const {
    return platform_.runLoop.now() - clockStart_;
}

WallTime TilerController::today() const {
    return platform_.runLoop.wallNow();
}

} // namespace brivola
