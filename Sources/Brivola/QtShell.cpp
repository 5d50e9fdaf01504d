/*
 * Builds the program's dialogs, tray icon and menus from Qt widgets and passes what the person
 * does back through return values or callbacks. The two questions and the warning about a failed
 * move block in `runInFront` until they are closed, while the Wayland notice and the update news
 * return at once and live on in the event loop. Tray clicks reach `onPress`, a change of tray
 * reaches the watch's callback through a timer, and both the Quit entry and the key filter end in
 * the same quit callback. All of it needs a running QApplication.
 */
#include "Brivola/QtShell.h"

#include "TilerUI/Look/BrandMark.h"
#include "TilerUI/MenuPanel/RenameDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace brivola {

namespace {

// Shows a modal box in front and with the keyboard, as the program has no window of its own to come from.
int runInFront(QDialog& dialog) {
    // Raising and activating act on a window that is already shown, so `show` comes first. `exec`
    // then runs a nested event loop, so timers and other events are still handled while the caller
    // waits.
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    return dialog.exec();
}

// The product's mark for the status area, in the desktop's text colour.
QIcon statusIcon() {
    QImage mark = BrandMark::image(18, 2.0);
    QImage tinted(mark.size(), QImage::Format_ARGB32_Premultiplied);
    // Both images need the same ratio, or the mark is drawn at the wrong size: 36 pixels at ratio
    // 2 cover 18 units, only half the width of a 36-unit canvas.
    tinted.setDevicePixelRatio(mark.devicePixelRatio());
    tinted.fill(QApplication::palette().color(QPalette::WindowText));
    QPainter painter(&tinted);
    // Keeps the fill only as far as the mark is opaque: where the mark's alpha is one half, the
    // text colour stays at half strength. The mark's own colours play no part.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(QPointF(0, 0), mark);
    painter.end();
    return QIcon(QPixmap::fromImage(tinted));
}

} // namespace

Dialogs::MoveAnswer QtDialogs::offerMove() {
    QMessageBox box;
    box.setIcon(QMessageBox::Question);
    box.setText("Move Brivola to your Applications folder?");
    box.setInformativeText(
        "Brivola works best from Applications: it can update itself and open when you log in. "
        "Brivola will move itself and open again.");
    QPushButton* move = box.addButton("Move to Applications", QMessageBox::AcceptRole);
    box.addButton("Not Now", QMessageBox::RejectRole);
    box.setDefaultButton(move);
    auto* suppress = new QCheckBox("Don't ask again");
    box.setCheckBox(suppress);
    runInFront(box);
    // Read while the box still exists, since it owns the checkbox. Any way out other than the move
    // button counts as no, and the tick is reported with either answer.
    return {box.clickedButton() == move, suppress->isChecked()};
}

void QtDialogs::couldNotMove() {
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setText("Brivola could not move itself");
    box.setInformativeText(
        "You can drag Brivola into your Applications folder yourself. Brivola will keep working "
        "from where it is for now.");
    box.addButton(QMessageBox::Ok);
    runInFront(box);
}

void QtDialogs::tellX11Only(std::function<void(bool dontTellAgain)> answered) {
    // The box is not run with `exec`, so it must outlive this call: the member keeps it, and a
    // second call replaces the first box.
    x11Notice_ = std::make_unique<QMessageBox>();
    QMessageBox* box = x11Notice_.get();
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle("Brivola");
    box->setText("Brivola can only arrange the windows of X11 programs");
    box->setInformativeText(
        "This is a Wayland session. Brivola works through X11, so it tiles the windows of programs that run "
        "on X11 (through XWayland) and leaves the windows of Wayland programs where they are.");
    box->addButton(QMessageBox::Ok);
    auto* suppress = new QCheckBox("Don't tell me again");
    box->setCheckBox(suppress);
    // `suppress` is a child of the box, which is both sender and context here, so the pointer is
    // valid whenever this runs. An empty callback is allowed.
    QObject::connect(box, &QMessageBox::finished, box, [suppress, answered = std::move(answered)] {
        if (answered) {
            answered(suppress->isChecked());
        }
    });
    box->show();
    box->raise();
    box->activateWindow();
}

std::optional<std::string> QtDialogs::renameWorkspace(const std::string& current,
                                                      std::function<LookPalette()> palette,
                                                      QWidget* openedFrom) {
    RenameDialog dialog(QString::fromStdString(current), std::move(palette), desktopLook_, openedFrom);
    // No value means the dialog was dismissed, which callers can tell apart from any text that was
    // typed.
    if (runInFront(dialog) != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.typed().toStdString();
}

void QtDialogs::tellUpdate(const UpdateNews& news, const std::string& current) {
    // Not modal: an automatic check must not stop the tiling.
    auto* box = new QMessageBox;
    // Nobody keeps a pointer to this box, so closing it is what frees it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    switch (news.kind) {
    case UpdateNews::Kind::newer: {
        box->setText("A new version of Brivola is available");
        // A `newer` result must carry an item, as it is read without a check. Escaping keeps a
        // quote in the link from ending the `href` attribute below.
        const QString link = QString::fromStdString(news.item->link).toHtmlEscaped();
        // Both values go into one `arg` call, which fills the places in a single pass: a "%2"
        // inside the first version would stay as it is.
        QString text = QString("Brivola %1 is out; you have %2.")
                           .arg(QString::fromStdString(news.item->shortVersion).toHtmlEscaped(),
                                QString::fromStdString(current).toHtmlEscaped());
        if (!link.isEmpty()) {
            text += QString("<br><a href=\"%1\">%1</a>").arg(link);
        }
        box->setInformativeText(text);
        box->setTextInteractionFlags(Qt::TextBrowserInteraction);
        break;
    }
    case UpdateNews::Kind::upToDate:
        box->setText("Brivola is up to date");
        box->setInformativeText(
            QString("Brivola %1 is the newest version.").arg(QString::fromStdString(current)));
        break;
    case UpdateNews::Kind::failed:
        box->setText("Brivola could not check for updates");
        box->setInformativeText(QString::fromStdString(news.detail).toHtmlEscaped());
        break;
    }
    box->show();
}

TrayStatusItem::TrayStatusItem() : icon_(statusIcon()) {
    icon_.setToolTip("Brivola");
    // A second click soon after the first comes as a double click: it is a press all the same, or the
    // click that should close the panel would do nothing.
    QObject::connect(&icon_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        // `onPress` is looked up at each click, so it may be set after the item is made. A middle
        // click does nothing.
        if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context ||
             reason == QSystemTrayIcon::DoubleClick) &&
            onPress) {
            onPress();
        }
    });
    icon_.show();
}

std::unique_ptr<StatusItem> TrayStatusItem::make() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return nullptr;
    }
    // The constructor is private, which `std::make_unique` could not call.
    return std::unique_ptr<StatusItem>(new TrayStatusItem());
}

std::optional<QRect> TrayStatusItem::anchor() const {
    const QRect frame = icon_.geometry();
    // A default QRect has width 0 and is invalid, so an unknown place becomes no value rather than
    // a panel opened at the corner 0,0.
    if (!frame.isValid()) {
        return std::nullopt;
    }
    return frame;
}

bool TrayStatusItem::hasStatusArea() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

StatusAreaWatch::StatusAreaWatch(std::function<void()> changed) {
    relay_.setSingleShot(true);
    // Starting a timer that is already pending restarts it, so three signals in a row still end in
    // one call on a later pass of the loop.
    relay_.setInterval(0);
    QObject::connect(&relay_, &QTimer::timeout, [changed = std::move(changed)] { changed(); });
    // Asking once starts Qt's watch of the tray.
    QSystemTrayIcon::isSystemTrayAvailable();
    // The interface's type is incomplete here, so the compiler cannot convert it to its base; the
    // cast relies on QObject being its first base.
    auto* native = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
    // On a platform plugin without this signal nothing is connected, and `changed` never runs.
    if (native != nullptr && native->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") >= 0) {
        QObject::connect(native, SIGNAL(systemTrayWindowChanged(QScreen*)), &relay_, SLOT(start()));
    }
}

MainMenu::MainMenu(std::function<void()> quitShortcut) : quitShortcut_(std::move(quitShortcut)) {
    QMenu* application = bar_.addMenu(QString());
    QAction* quit = application->addAction("Quit Brivola");
    quit->setShortcut(QKeySequence::Quit);
    QObject::connect(quit, &QAction::triggered, this, [this] { quitShortcut_(); });

    QMenu* edit = bar_.addMenu("Edit");
    // Each goes to the widget with the keyboard focus, as the standard editing slots of Qt's text widgets.
    const auto addEdit = [edit](const char* title, QKeySequence keys, const char* slot) {
        QAction* action = edit->addAction(title);
        action->setShortcut(keys);
        QObject::connect(action, &QAction::triggered, action, [slot] {
            if (QWidget* focus = QApplication::focusWidget()) {
                QMetaObject::invokeMethod(focus, slot);
            }
        });
    };
    addEdit("Undo", QKeySequence::Undo, "undo");
    addEdit("Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "redo");
    edit->addSeparator();
    addEdit("Cut", QKeySequence::Cut, "cut");
    addEdit("Copy", QKeySequence::Copy, "copy");
    addEdit("Paste", QKeySequence::Paste, "paste");
    addEdit("Select All", QKeySequence::SelectAll, "selectAll");
    // On the application object the filter sees the events of every window, dialogs included.
    qApp->installEventFilter(this);
}

bool MainMenu::eventFilter(QObject* watched, QEvent* event) {
    // Text widgets take the editing keys themselves; only the quit key needs the program's help.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A held key repeats, but only its first press quits. Returning true ends the delivery, so
        // no parent widget brings the same press here again.
        if (key->matches(QKeySequence::Quit) && !key->isAutoRepeat()) {
            quitShortcut_();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace brivola
