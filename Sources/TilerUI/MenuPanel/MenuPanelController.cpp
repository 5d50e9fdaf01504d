#include "TilerUI/MenuPanel/MenuPanelController.h"

#include "TilerSystem/Adapters/Displays.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/MenuPanel/MenuPanel.h"
#include "TilerUI/MenuPanel/MenuPanelPlacement.h"
#include "TilerUI/MenuPanel/MenuPanelView.h"

#include <QApplication>
#include <QVBoxLayout>

namespace brivola {

namespace {

constexpr auto reopenGuard = std::chrono::milliseconds(250);
// How often the pointer's buttons are read while the panel is open.
constexpr auto pressWatch = std::chrono::milliseconds(30);

struct PanelScreen {
    std::optional<std::string> key;
    TileRect usable;
};

bool contains(const TileRect& rect, double x, double y) {
    return x >= rect.x && x < rect.maxX() && y >= rect.y && y < rect.maxY();
}

// The screen that holds the anchor's centre, else the one under the pointer, else the first.
std::optional<PanelScreen> panelScreen(const Platform& platform, const MenuPanelController::Anchor& anchor) {
    const std::vector<ScreenRecord> screens = platform.screens.screens();
    if (screens.empty()) {
        return std::nullopt;
    }
    const double height = screens.front().frame.height;
    const PlatformPoint pointer = platform.input.pointerLocation();
    const ScreenRecord* chosen = nullptr;
    for (const ScreenRecord& screen : screens) {
        const TileRect full = Displays::flipped(screen.frame, height);
        if (anchor && contains(full, anchor->center().x(), anchor->center().y())) {
            chosen = &screen;
            break;
        }
    }
    for (const ScreenRecord& screen : screens) {
        if (!chosen && contains(Displays::flipped(screen.frame, height), pointer.x, height - pointer.y)) {
            chosen = &screen;
        }
    }
    if (!chosen) {
        chosen = &screens.front();
    }
    return PanelScreen{Displays::key(platform, *chosen), Displays::flipped(chosen->visibleFrame, height)};
}

} // namespace

MenuPanelController::MenuPanelController(TilerController& controller, std::function<void()> onSettings,
                                         std::function<void()> onShortcuts, std::function<void()> onRename,
                                         std::function<void()> onPermission, std::function<void()> onQuit,
                                         std::function<void()> onKeyboard)
    : platform_(controller.platform()), model_(controller) {
    // The model lives inside this controller, so its callbacks never outlive it.
    const auto closingFirst = [this](std::function<void()> then) {
        return [this, then = std::move(then)] {
            close();
            if (then) {
                then();
            }
        };
    };
    model_.onSettings = closingFirst(std::move(onSettings));
    model_.onShortcuts = closingFirst(std::move(onShortcuts));
    model_.onRename = closingFirst(std::move(onRename));
    model_.onPermission = closingFirst(std::move(onPermission));
    model_.onKeyboard = closingFirst(std::move(onKeyboard));
    model_.onQuit = [onQuit = std::move(onQuit)] {
        if (onQuit) {
            onQuit();
        }
    };
    lookWatch_ = platform_.desktopLook.observeAppearance([this] { followLook(); });
}

MenuPanelController::~MenuPanelController() {
    monitor_.cancel();
    panel_.reset();
}

bool MenuPanelController::isShowing() const {
    return panel_ && panel_->isVisible();
}

QWidget* MenuPanelController::panel() const {
    return panel_.get();
}

void MenuPanelController::toggle(const Anchor& anchor) {
    if (isShowing()) {
        close();
        return;
    }
    if (closedAt_ && platform_.runLoop.now() - *closedAt_ < reopenGuard) {
        return;
    }
    show(anchor);
}

void MenuPanelController::show(const Anchor& anchor, const std::optional<std::string>& note) {
    close();
    LookFont::registerFonts();

    const std::optional<PanelScreen> screen = panelScreen(platform_, anchor);
    model_.setDisplayKey(screen ? screen->key : std::nullopt);
    model_.refresh();

    auto window = std::make_unique<MenuPanel>();
    const LookEnvironment environment = LookEnvironment::read(platform_.desktopLook);
    LookRoot::install(*window, LookRoot::palette(model_.settings().appearance, environment), false);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The window always takes the card's own size, also when a section comes or goes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    view_ = new MenuPanelView(model_, note, window.get());
    view_->setReduceMotion(environment.reduceMotion);
    if (screen) {
        // A screen too short for the whole card (a small one at a high scale) gets it scrolling.
        view_->setRoom(static_cast<int>(screen->usable.height - 2 * MenuPanelPlacement::edgeInset));
    }
    layout->addWidget(view_);
    window->adjustSize();
    const QSize size = window->size();

    window->onEscape = [this] { close(); };
    window->setComposited(platform_.compositing.isActive());
    if (screen) {
        const QPointF origin =
            anchor
                ? MenuPanelPlacement::origin(
                      TileRect{static_cast<double>(anchor->x()), static_cast<double>(anchor->y()),
                               static_cast<double>(anchor->width()), static_cast<double>(anchor->height())},
                      screen->usable, size.width(), size.height())
                // Where a status item would be, on the screen the person is looking at.
                : MenuPanelPlacement::corner(screen->usable, size.width());
        window->move(static_cast<int>(std::lround(origin.x())), static_cast<int>(std::lround(origin.y())));
    } else {
        window->move(0, 0);
    }
    window->show();
    window->raise();
    window->activateWindow();
    panel_ = std::move(window);
    watchOutsidePresses();
}

void MenuPanelController::watchOutsidePresses() {
    const auto closeIfOutside = [this](const std::optional<ButtonPress>& press) {
        // A press in the panel's own pop-up menus is not outside.
        if (!panel_ || QApplication::activePopupWidget()) {
            return;
        }
        const std::vector<ScreenRecord> screens = platform_.screens.screens();
        const double height = screens.empty() ? 0 : screens.front().frame.height;
        const PlatformPoint pointer = press ? press->location : platform_.input.pointerLocation();
        const QPointF at(pointer.x, height - pointer.y);
        if (press && panel_->tookPress(press->time, at)) {
            return;
        }
        if (!QRectF(panel_->frameGeometry()).contains(at)) {
            close();
        }
    };
    monitor_ =
        platform_.input.observePresses([closeIfOutside](const ButtonPress& press) { closeIfOutside(press); });
    if (monitor_.isHeld()) {
        return;
    }
    // A desktop that tells of no presses: watch the buttons instead. A click shorter than the watch's
    // interval goes unseen.
    auto wasDown = std::make_shared<bool>(platform_.input.pressedMouseButtons() != 0);
    monitor_ = platform_.runLoop.every(pressWatch, [this, wasDown, closeIfOutside] {
        const bool down = platform_.input.pressedMouseButtons() != 0;
        const bool pressed = down && !*wasDown;
        *wasDown = down;
        if (pressed) {
            closeIfOutside(std::nullopt);
        }
    });
}

void MenuPanelController::close() {
    if (closing_) {
        return;
    }
    closing_ = true;
    monitor_.cancel();
    if (panel_) {
        closedAt_ = platform_.runLoop.now();
        view_->detach();
        view_ = nullptr;
        panel_->hide();
        // A press inside the card may be what closes it: let that press finish first.
        closed_ = panel_.get();
        panel_.release()->deleteLater();
    }
    closing_ = false;
}

void MenuPanelController::refresh() {
    if (isShowing()) {
        panel_->setComposited(platform_.compositing.isActive());
        model_.refresh();
        // The appearance setting may be what changed.
        followLook();
    }
}

void MenuPanelController::followLook() {
    if (!panel_ || !view_) {
        return;
    }
    const LookEnvironment environment = LookEnvironment::read(platform_.desktopLook);
    const LookPalette palette = LookRoot::palette(model_.settings().appearance, environment);
    if (look(panel_.get()) != palette) {
        LookRoot::install(*panel_, palette, false);
        // Every section reads its colours when it is built; no press of the panel leads here.
        view_->rebuild();
        view_->update();
    }
    view_->setReduceMotion(environment.reduceMotion);
}

} // namespace brivola
