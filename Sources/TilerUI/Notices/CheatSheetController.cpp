/*
 * Keeps at most one cheat sheet window, owned by panel_. show() closes the sheet there is,
 * remembers its arguments in shown_, then builds, sizes and places a new window before it takes
 * the keyboard. When the desktop's look changes, a visible sheet is built again from shown_. That
 * record stays after close(), so isShowing() is what keeps a closed sheet from coming back.
 */
#include "TilerUI/Notices/CheatSheetController.h"

#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/PointerScreen.h"
#include "TilerUI/Look/RoundedShape.h"
#include "TilerUI/Notices/CheatSheetView.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>
#include <functional>

namespace brivola {

namespace {

// What a sheet too tall for its screen keeps clear above and below.
constexpr double screenMargin = 8;

} // namespace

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
            // Esc ends here even without a callback. The callback closes the sheet, so nothing of
            // the panel is used after it.
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

CheatSheetController::CheatSheetController(Platform platform) : platform_(platform) {
    lookWatch_ = platform_.desktopLook.observeAppearance([this] {
        if (isShowing() && shown_) {
            // A copy, because show() overwrites shown_ while it is still using the arguments it
            // was given.
            const Shown again = *shown_;
            show(again.map, again.tilingOn, again.appearance, again.marks);
        }
    });
}

// Defined here, where CheatSheetPanel is a complete type; the header only declares it, and the
// owning pointer needs the whole type to delete it.
CheatSheetController::~CheatSheetController() = default;

bool CheatSheetController::isShowing() const {
    return panel_ && panel_->isVisible();
}

QWidget* CheatSheetController::panel() const {
    return panel_.get();
}

void CheatSheetController::toggle(const ShortcutMap& map, bool tilingOn, AppearanceChoice appearance,
                                  const std::map<TilerAction, std::string>& marks) {
    if (isShowing()) {
        close();
    } else {
        show(map, tilingOn, appearance, marks);
    }
}

void CheatSheetController::close() {
    if (!panel_) {
        return;
    }
    panel_->hide();
    // Esc closes the sheet from inside the window's own key handling.
    panel_.release()->deleteLater();
}

void CheatSheetController::show(const ShortcutMap& map, bool tilingOn, AppearanceChoice appearance,
                                const std::map<TilerAction, std::string>& marks) {
    close();
    LookFont::registerFonts();
    shown_ = Shown{map, tilingOn, appearance, marks};

    auto panel = std::make_unique<CheatSheetPanel>();
    panel->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::NoDropShadowWindowHint);
    LookRoot::install(*panel, LookRoot::palette(appearance, LookEnvironment::read(platform_.desktopLook)),
                      false);
    auto* view = new CheatSheetView(CheatSheet::groups(map), tilingOn, map, marks, panel.get());
    const std::optional<DisplayInfo> screen = PointerScreen::find(platform_);
    QSize size = view->size();
    // A usable height of 600 gives 600 - 2 * 8 = 584. With no screen found it is 0, which switches
    // the scrolling below off.
    const int room = screen ? static_cast<int>(screen->usable.height - 2 * screenMargin) : 0;
    if (room > 0 && size.height() > room) {
        // A screen too short for the whole sheet (a small one at a high scale) gets it scrolling, by wheel
        // or keys.
        auto* scroll = new QScrollArea(panel.get());
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(view);
        // Only the height is cut; the sheet keeps its full width, so nothing needs to scroll
        // sideways.
        size.setHeight(room);
        scroll->setGeometry(0, 0, size.width(), size.height());
    } else {
        view->move(0, 0);
    }
    panel->resize(size);
    // The radius matches the one CheatSheetView paints its card with; change both together.
    RoundedShape::apply(*panel, QRectF(QPointF(0, 0), size), 20, platform_.compositing.isActive());

    panel->onEscape = [this] { close(); };
    if (screen) {
        panel->move(PointerScreen::centred(*screen, size.width(), size.height()));
    } else {
        panel->move(0, 0);
    }
    panel_ = std::move(panel);
    panel_->show();
    panel_->raise();
    // Key presses go to the active window, so without this Esc would not reach the panel.
    panel_->activateWindow();
}

} // namespace brivola
