/*
 * Owns the settings window, which is made on the first show() and kept between showings, and
 * carries state between the tiler controller, the settings model and the view. Each show() fits
 * the window to a screen, loads the current settings into the model, then applies the look and
 * updates the view. While the model records a shortcut and the window is visible, the tiler's
 * shortcuts are suspended and the window grabs the keyboard. Changes in the recording and in the
 * window's visibility both lead to followRecording(), which works from the current state.
 */
#include "TilerUI/Settings/SettingsController.h"

#include "TilerSystem/Adapters/Displays.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/WindowFit.h"
#include "TilerUI/Settings/KeyRecorder.h"
#include "TilerUI/Settings/SettingsView.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace brivola {

namespace {

// Hands the window's showing and hiding to a callback.
class ShownWatch final : public QObject {
public:
    explicit ShownWatch(std::function<void()> changed) : changed_(std::move(changed)) {}

protected:
    // Only listens: the event still goes on to the window. The callback reads isVisible(), which
    // already holds the new state when either event arrives.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            changed_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> changed_;
};

} // namespace

SettingsModel::Outlets SettingsController::desktopOutlets() {
    return {[](const std::string& text) {
                QClipboard* clipboard = QGuiApplication::clipboard();
                clipboard->clear();
                clipboard->setText(QString::fromStdString(text));
            },
            [](const std::string& address) {
                // Strict parsing rejects a malformed address instead of repairing it, and nothing
                // is opened then.
                const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
                if (url.isValid()) {
                    QDesktopServices::openUrl(url);
                }
            }};
}

SettingsController::SettingsController(Platform platform, TilerController& controller,
                                       UpdateControlling* updates)
    : SettingsController(platform, controller, updates, desktopOutlets()) {}

SettingsController::SettingsController(Platform platform, TilerController& controller,
                                       UpdateControlling* updates, SettingsModel::Outlets outlets)
    : platform_(platform), controller_(controller),
      model_(std::make_unique<SettingsModel>(platform, controller, updates, std::move(outlets))) {
    model_->onRecording = [this] { followRecording(); };
    // Changes that come before the first show() do nothing, because applyAppearance() returns
    // while there is no window.
    lookWatch_ = platform_.desktopLook.observeAppearance([this] { applyAppearance(); });
}

SettingsController::~SettingsController() {
    // Cut off first, so that nothing in the teardown calls back into a half-destroyed controller.
    model_->onRecording = nullptr;
    if (window_ && windowWatch_) {
        // Destroying a visible window hides it, and the watch would then call followRecording() in
        // the middle of the teardown.
        window_->removeEventFilter(windowWatch_.get());
    }
    if (window_ && QWidget::keyboardGrabber() == window_.get()) {
        window_->releaseKeyboard();
    }
    // The suspension is held by the tiler controller, which this object only refers to. Without
    // this line, going away during a recording would leave the shortcuts off.
    controller_.suspendShortcuts(false);
    if (recorder_) {
        qApp->removeEventFilter(recorder_.get());
    }
    // The view observes the model, so it goes first.
    window_.reset();
}

void SettingsController::show() {
    LookFont::registerFonts();
    const bool made = !window_;
    if (made) {
        // Titled and closable; neither resizable nor minimisable.
        window_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint |
                                                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        window_->setWindowTitle(QStringLiteral("Brivola Settings"));
        // Closing only hides the window, so window_ stays valid and the next show() reuses it with
        // its view.
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* stack = new QVBoxLayout(window_.get());
        stack->setContentsMargins(0, 0, 0, 0);
        // The look has to be in place before the view is built, because pages read their colours
        // while they are being built.
        applyAppearance();
        view_ = new SettingsView(*model_, SettingsTab::general, window_.get());
        stack->addWidget(view_);
        windowWatch_ = std::make_unique<ShownWatch>([this] { followRecording(); });
        window_->installEventFilter(windowWatch_.get());
    }
    // Needs view_, which it sizes along with the window. Only a new window is placed; a later
    // show() leaves it where it was moved.
    fitToScreen(made);
    window_->show();
    window_->raise();
    window_->activateWindow();
    // Comes after the window is shown, because updateDisplay() takes the window's own screen only
    // when it is visible and the pointer's display otherwise.
    updateDisplay();
    model_->setLoginStatus(model_->readLoginStatus());
    // updateDisplay() may have loaded another appearance choice. This has to precede
    // rebuildIfNeeded(), since a new palette invalidates the view.
    applyAppearance();
    installRecorder();
    if (view_) {
        view_->followRequest();
        view_->rebuildIfNeeded();
    }
}

void SettingsController::fitToScreen(bool place) {
    // A hidden window is fitted to the primary screen, a visible one to the screen it is on.
    QScreen* screen = window_->isVisible() ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        window_->setFixedSize(SettingsView::width, SettingsView::height);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QMargins frame = WindowFit::frameOf(*window_);
    const QSize size = WindowFit::size({SettingsView::width, SettingsView::height}, area, frame);
    // The page scrolls in what height there is; the rail keeps its place.
    view_->setFixedSize(size);
    window_->setFixedSize(size);
    if (place) {
        window_->move(WindowFit::centred(size, area, frame));
    }
}

void SettingsController::showAbout() {
    // Set before show(), which has the view follow the request.
    model_->setRequestedTab(SettingsTab::about);
    show();
}

void SettingsController::showKeyboard() {
    model_->setRequestedTab(SettingsTab::keyboard);
    model_->setRequestsFirstWarning(true);
    show();
}

void SettingsController::refresh() {
    // The order matters: applyAppearance() takes the appearance choice from the settings this
    // loads into the model.
    updateDisplay();
    applyAppearance();
}

void SettingsController::updateDisplay() {
    std::optional<std::string> key;
    if (window_ && window_->isVisible() && window_->screen() != nullptr) {
        // The display whose frame is the window's screen; a screen the tiler does not know has no key.
        const QRect geometry = window_->screen()->geometry();
        for (const DisplayInfo& display : Displays::all(platform_)) {
            // The display's fractional bounds are rounded to compare with Qt's whole numbers, so a
            // width of 1919.6 matches 1920. All four values must agree.
            if (std::lround(display.full.x) == geometry.x() && std::lround(display.full.y) == geometry.y() &&
                std::lround(display.full.width) == geometry.width() &&
                std::lround(display.full.height) == geometry.height()) {
                key = display.key;
                break;
            }
        }
    } else {
        key = controller_.pointerDisplayKey();
    }
    // The key goes in first, because the preferences below are looked up by the key read back from
    // the model.
    model_->setDisplayKey(key);
    model_->setSettings(controller_.settings());
    model_->setPrefs(controller_.prefs(model_->displayKey()));
    model_->setCanDim(platform_.compositing.isActive());
}

void SettingsController::applyAppearance() {
    if (!window_) {
        return;
    }
    const LookEnvironment environment = LookEnvironment::read(platform_.desktopLook);
    if (view_) {
        // Done ahead of the early return below, since reduced motion can change while the palette
        // stays the same.
        view_->setReduceMotion(environment.reduceMotion);
    }
    const AppearanceChoice choice = model_->settings().appearance;
    const LookPalette palette = LookRoot::palette(choice, environment);
    // The property records that a palette was really installed. Comparing palettes alone could
    // skip the first installation if the window's look already equalled the wanted one.
    if (look(window_.get()) == palette && window_->property("brivolaLookSet").toBool()) {
        return;
    }
    LookRoot::install(*window_, palette, true);
    window_->setProperty("brivolaLookSet", true);
    if (view_) {
        // Every page reads its colours when it is built.
        view_->invalidate();
    }
}

void SettingsController::followRecording() {
    const bool waiting = model_->recording().has_value() && window_ && window_->isVisible();
    // Runs before the window check, so without a window, where `waiting` is false, the shortcuts
    // are switched back on.
    controller_.suspendShortcuts(waiting);
    if (!window_) {
        return;
    }
    // Asking who holds the keyboard makes repeated calls harmless: no second grab, and no release
    // of another widget's.
    const bool holds = QWidget::keyboardGrabber() == window_.get();
    if (waiting && !holds) {
        window_->grabKeyboard();
    } else if (!waiting && holds) {
        window_->releaseKeyboard();
    }
}

void SettingsController::installRecorder() {
    // One recorder serves every showing and stays installed until the destructor, passing keys
    // through while nothing is recorded.
    if (recorder_) {
        return;
    }
    recorder_ = std::make_unique<KeyRecorder>(*model_);
    qApp->installEventFilter(recorder_.get());
}

} // namespace brivola
