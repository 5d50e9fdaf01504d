/*
 * Runs the switcher from opening to commit. `begin` stores the model and starts a repeating poll,
 * `advance` moves the selection, and each change draws the list anew through `render`. The poll
 * compares the modifier keys held now with those of the prefix, and `finish` is the one way out
 * for both commit and cancel. Whether `model_` holds a value is the open state that the other
 * methods test, so it is set before the first render and cleared before the callback runs.
 */
#include "TilerUI/Notices/SwitcherController.h"

#include "Platform/InputState.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/PointerScreen.h"
#include "TilerUI/Look/RoundedShape.h"
#include "TilerUI/Notices/SwitcherView.h"

#include <QWidget>

namespace brivola {

SwitcherController::SwitcherController(Platform platform) : platform_(platform) {
    // An open switcher follows a change of the desktop's look at once, since `render` reads the
    // look afresh.
    lookWatch_ = platform_.desktopLook.observeAppearance([this] {
        if (panel_ && panel_->isVisible()) {
            render();
        }
    });
}

// Defined here because the header only forward-declares QWidget, and destroying the panel's
// unique_ptr needs the complete type.
SwitcherController::~SwitcherController() = default;

std::uint32_t SwitcherController::holdingFlags(Modifiers prefix) {
    std::uint32_t flags = 0;
    if (prefix.contains(Modifiers::control)) {
        flags |= modifierFlag::control;
    }
    if (prefix.contains(Modifiers::option)) {
        flags |= modifierFlag::option;
    }
    if (prefix.contains(Modifiers::command)) {
        flags |= modifierFlag::command;
    }
    if (prefix.contains(Modifiers::shift)) {
        flags |= modifierFlag::shift;
    }
    return flags;
}

bool SwitcherController::shouldFinish(std::uint32_t held, std::uint32_t holding, Duration open) {
    // Extra keys on top of the prefix do not matter; an empty prefix only ever times out.
    return (held & holding) != holding || open > longestHold;
}

void SwitcherController::begin(const SwitcherModel& model, Modifiers prefix, AppearanceChoice appearance,
                               ScreenName screenName, Commit onCommit) {
    // A second `begin` while open is dropped whole, its callback included.
    if (model_) {
        return;
    }
    model_ = model;
    holding_ = holdingFlags(prefix);
    onCommit_ = std::move(onCommit);
    screenName_ = std::move(screenName);
    appearance_ = appearance;
    started_ = platform_.runLoop.now();
    render();
    poll_ = platform_.runLoop.every(pollInterval, [this] { poll(); });
}

void SwitcherController::advance(bool forward) {
    if (!model_) {
        return;
    }
    model_->advance(forward);
    render();
}

void SwitcherController::cancel() {
    finish(false);
}

void SwitcherController::poll() {
    // Running past `longestHold` commits the selection just as letting go of a key does.
    if (shouldFinish(platform_.input.heldModifiers(), holding_, platform_.runLoop.now() - started_)) {
        finish(true);
    }
}

void SwitcherController::render() {
    if (!model_) {
        return;
    }
    LookFont::registerFonts();
    if (!panel_) {
        panel_ = std::make_unique<QWidget>();
        panel_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint |
                               Qt::X11BypassWindowManagerHint);
        panel_->setAttribute(Qt::WA_ShowWithoutActivating);
        panel_->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    }
    // Each render replaces the list and measures it anew.
    for (QWidget* old : panel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Deletion waits for the event loop, so the old list is hidden now to keep it from showing
        // along with the new one.
        old->hide();
        old->deleteLater();
    }
    LookRoot::install(*panel_, LookRoot::palette(appearance_, LookEnvironment::read(platform_.desktopLook)),
                      false);
    auto* view = new SwitcherView(*model_, screenName_, panel_.get());
    const QSize size = view->size();
    view->move(0, 0);
    // A child added to a parent that is already visible stays hidden until it is shown itself.
    view->show();
    RoundedShape::apply(*panel_, QRectF(QPointF(0, 0), size), 20, platform_.compositing.isActive());

    // The screen is looked up on each render, not kept from `begin`; the size can change too, as
    // the list is rebuilt.
    if (const std::optional<DisplayInfo> screen = PointerScreen::find(platform_)) {
        panel_->setGeometry(QRect(PointerScreen::centred(*screen, size.width(), size.height()), size));
    }
    panel_->show();
    panel_->raise();
}

void SwitcherController::finish(bool commit) {
    poll_.cancel();
    if (panel_) {
        panel_->hide();
        // `panel_` is empty from here on, so the next `render` builds a new panel, while the old
        // one is deleted later by the event loop and may still be in use further up the call
        // stack.
        panel_.release()->deleteLater();
    }
    std::optional<SwitcherItem> chosen;
    if (commit && model_) {
        // Taken as a copy before the model is reset, because the callback needs it afterwards. On
        // cancel it stays empty and the callback is dropped uncalled.
        chosen = model_->selected();
    }
    model_.reset();
    // Moved out of the member first, so that a `begin` inside the callback can store its own
    // without touching the one running.
    Commit callback = std::exchange(onCommit_, nullptr);
    // The switcher is idle again first, so the callback may open it anew.
    if (chosen && callback) {
        callback(chosen->window);
    }
}

} // namespace brivola
