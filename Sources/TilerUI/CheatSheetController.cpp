/*
 * Shows the shortcut sheet in a frameless panel above other windows and takes it away again. Each
 * show builds a new panel from the shortcut map and the palette of the moment, so a change of
 * desktop appearance is followed by showing again with the remembered arguments. At most one panel
 * is held: show closes the former one first.
 */
#include "TilerUI/CheatSheetController.h"

#include "TilerUI/CheatSheetView.h"
#include "TilerUI/LookFont.h"
#include "TilerUI/LookRoot.h"
#include "TilerUI/PointerScreen.h"

#include <QKeyEvent>
#include <QPainterPath>
#include <QWidget>
#include <functional>

namespace brivola {

// A floating window that can take the keyboard, so that Esc reaches it.
class CheatSheetPanel final : public QWidget {
public:
    std::function<void()> onEscape;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            if (onEscape) {
                onEscape();
            }
            // Esc ends here even without a handler; other keys go on to the base class.
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

CheatSheetController::CheatSheetController(Platform platform) : platform_(platform) {
    lookWatch_ = platform_.desktopLook.observeAppearance([this] {
        // shown_ outlives a closed sheet, so visibility is checked too; otherwise an appearance
        // change would reopen it.
        if (isShowing() && shown_) {
            // show() takes the map by reference and replaces shown_, so it gets a copy and not a
            // reference into the member.
            const Shown again = *shown_;
            show(again.map, again.tilingOn, again.appearance);
        }
    });
}

CheatSheetController::~CheatSheetController() = default;

bool CheatSheetController::isShowing() const {
    return panel_ && panel_->isVisible();
}

QWidget* CheatSheetController::panel() const {
    return panel_.get();
}

void CheatSheetController::toggle(const ShortcutMap& map, bool tilingOn, AppearanceChoice appearance) {
    if (isShowing()) {
        close();
    } else {
        show(map, tilingOn, appearance);
    }
}

void CheatSheetController::close() {
    if (!panel_) {
        return;
    }
    // Deletion waits for the event loop, so the panel is hidden first. Releasing it empties
    // panel_, and isShowing() is false as soon as this returns.
    panel_->hide();
    // Esc closes the sheet from inside the window's own key handling.
    panel_.release()->deleteLater();
}

void CheatSheetController::show(const ShortcutMap& map, bool tilingOn, AppearanceChoice appearance) {
    close();
    LookFont::registerFonts();
    shown_ = Shown{map, tilingOn, appearance};

    auto panel = std::make_unique<CheatSheetPanel>();
    panel->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::NoDropShadowWindowHint);
    LookRoot::install(*panel, LookRoot::palette(appearance, LookEnvironment::read(platform_.desktopLook)),
                      false);
    // The panel is the view's parent and deletes it.
    auto* view = new CheatSheetView(CheatSheet::groups(map), tilingOn, map, panel.get());
    const QSize size = view->size();
    panel->resize(size);
    view->move(0, 0);
    // Without a compositor the clear corners would show black.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), size), 20, 20);
    panel->setMask(QRegion(outline.toFillPolygon().toPolygon()));

    // Captures the controller, which therefore has to outlive the panel.
    panel->onEscape = [this] { close(); };
    if (const std::optional<DisplayInfo> screen = PointerScreen::find(platform_)) {
        panel->move(PointerScreen::centred(*screen, size.width(), size.height()));
    } else {
        panel->move(0, 0);
    }
    panel_ = std::move(panel);
    panel_->show();
    panel_->raise();
    // The panel needs to be the active window to receive Esc.
    panel_->activateWindow();
}

} // namespace brivola
