/*
 * Owns the welcome window and ties it to the rest of the program. A show builds the window if
 * there is none, then brings look, status item and content up to date before raising it. The
 * window's flow calls back here to finish, to come forward or to start the program again, and a
 * watch on the desktop's look rebuilds the content when the palette changes.
 */
#include "TilerUI/Welcome/WelcomeController.h"

#include "TilerSystem/Adapters/InstallLocation.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookNS.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/PointerScreen.h"
#include "TilerUI/Look/WindowFit.h"
#include "TilerUI/Welcome/WelcomeView.h"

#include <cmath>
#include <exception>

namespace brivola {

WelcomeController::WelcomeController(TilerController& controller, std::function<void()> onFinished,
                                     std::function<void()> terminate)
    : controller_(controller), onFinished_(std::move(onFinished)), terminate_(std::move(terminate)) {
    lookWatch_ = controller_.platform().desktopLook.observeAppearance([this] {
        // The window is tested first because applyLook dereferences it. The rebuild is needed
        // since the pages take some colours from the palette while they are built.
        if (window_ && applyLook()) {
            window_->rebuild();
        }
    });
}

// Defined here because the header only declares WelcomeView, and unique_ptr needs the whole type
// to delete it.
WelcomeController::~WelcomeController() = default;

void WelcomeController::show(bool atPermissionStep) {
    LookFont::registerFonts();
    const Platform& platform = controller_.platform();
    std::int64_t startStep = 0;
    if (atPermissionStep) {
        if (window_) {
            window_->hide();
            window_.reset();
        }
        // Index 1 is the access page in WelcomeFlow::steps. Being other than 0, it also switches
        // the opening off in the constructor call below.
        startStep = 1;
    }
    // The name alone is enough, whatever its value.
    const bool asksForPermission = !platform.process.environment().contains("BRIVOLA_ONLY_BUNDLE");

    if (!window_) {
        WelcomeFlow::Callbacks callbacks;
        callbacks.finish = [this] { finish(); };
        callbacks.surface = [this] { surface(); };
        callbacks.reopen = [this] { reopenApp(); };
        window_ = std::make_unique<WelcomeView>(controller_, std::move(callbacks), startStep, startStep == 0,
                                                asksForPermission);
        window_->setWindowTitle("Welcome to Brivola");
        // With no screen found, the window keeps its own size and is placed by the desktop.
        if (const std::optional<DisplayInfo> screen = PointerScreen::find(platform)) {
            const TileRect& usable = screen->usable;
            const QRect area(static_cast<int>(std::lround(usable.x)), static_cast<int>(std::lround(usable.y)),
                             static_cast<int>(std::lround(usable.width)),
                             static_cast<int>(std::lround(usable.height)));
            const QSize size =
                WindowFit::size({WelcomeView::width, WelcomeView::height}, area, WindowFit::assumedFrame);
            window_->fitHeight(size.height());
            window_->move(WindowFit::centred(size, area, WindowFit::assumedFrame));
        }
    }
    // The look and the status item must be set before the rebuild, because the pages read both
    // while they are built.
    applyLook();
    window_->setHasStatusItem(hasStatusItem_);
    window_->rebuild();

    window_->show();
    window_->raise();
    window_->activateWindow();
}

// Needs an existing window; both callers make sure of it.
bool WelcomeController::applyLook() {
    const AppearanceChoice appearance = controller_.settings().appearance;
    const LookEnvironment environment = LookEnvironment::read(controller_.platform().desktopLook);
    const LookPalette palette = LookRoot::palette(appearance, environment);
    // Compared before the install below, which would make the two equal. The property marks a
    // window that has had a look installed, so a new one counts as changed even if its default
    // palette happens to match.
    const bool changed = look(window_.get()) != palette || !window_->property("brivolaLookSet").toBool();
    LookRoot::install(*window_, palette, true);
    window_->setProperty("brivolaLookSet", true);
    QPalette background = window_->palette();
    background.setColor(QPalette::Window, LookNS::canvas(appearance, environment.systemDark));
    window_->setPalette(background);
    return changed;
}

// The window is only hidden, not destroyed: this call comes from the flow that lives inside it.
void WelcomeController::finish() {
    if (window_) {
        window_->hide();
    }
    if (onFinished_) {
        onFinished_();
    }
}

void WelcomeController::surface() {
    if (window_) {
        window_->show();
        window_->raise();
        window_->activateWindow();
    }
}

void WelcomeController::reopenApp() {
    const Platform& platform = controller_.platform();
    try {
        InstallLocation::reopen(platform.process.bundlePath(), platform.process.environment(),
                                platform.process);
    } catch (const std::exception&) {
        // The person can still quit and start the program by hand.
        return;
    }
    // Reached only when the relaunch didn't throw, so a failed one leaves this copy running.
    if (terminate_) {
        terminate_();
    }
}

} // namespace brivola
