/*
 * Shows a short notice on one display, holds it, then takes it away. panel_ owns the single card;
 * hideTask_ leads to fade(), which either removes the card at once or starts the fade and leaves
 * the removal to fadeTask_. A new notice cancels both tasks and drops the old card before it
 * builds its own. The reduced-motion choice is read once per notice and carried through to its
 * end.
 */
#include "TilerUI/Notices/FloatHUD.h"

#include "TilerSystem/Adapters/Displays.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/RoundedShape.h"
#include "TilerUI/Notices/FloatHUDLayout.h"

#include <QAccessible>
#include <QPropertyAnimation>
#include <algorithm>

namespace brivola {

namespace {

void animateOpacity(QWidget& window, double to, Duration span) {
    auto* animation = new QPropertyAnimation(&window, "windowOpacity", &window);
    animation->setDuration(
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(span).count()));
    // Starts from the present opacity, so the change begins without a jump. The animation belongs
    // to the window and goes with it if the window is deleted first.
    animation->setStartValue(window.windowOpacity());
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

FloatHUD::FloatHUD(Platform platform) : platform_(platform) {}

FloatHUD::~FloatHUD() = default;

void FloatHUD::show(const std::string& title, const std::string& detail, const std::string& displayKey,
                    AppearanceChoice appearance) {
    const std::vector<DisplayInfo> displays = Displays::all(platform_);
    const auto display = std::find_if(displays.begin(), displays.end(),
                                      [&](const DisplayInfo& d) { return d.key == displayKey; });
    if (display == displays.end()) {
        // A notice already shown runs its course.
        return;
    }
    LookFont::registerFonts();

    // Both tasks go before the card does. They know their card only by its address, which a new
    // card could be given again, and an old task would then take the new notice for its own.
    hideTask_.cancel();
    fadeTask_.cancel();
    panel_.reset();

    const LookEnvironment environment = LookEnvironment::read(platform_.desktopLook);
    auto card = std::make_unique<FloatHUDView>(title, detail);
    // The notice lies over other windows, so presses pass through it and it takes no focus. On X11
    // it also bypasses the window manager, which therefore does not move it.
    card->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                         Qt::NoDropShadowWindowHint | Qt::X11BypassWindowManagerHint);
    card->setAttribute(Qt::WA_ShowWithoutActivating);
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    card->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    LookRoot::install(*card, LookRoot::palette(appearance, environment), false);

    const QSize size = card->sizeHint();
    const TileRect frame = FloatHUDLayout::frame(display->usable, size.width(), size.height());
    card->setGeometry(static_cast<int>(frame.x), static_cast<int>(frame.y), size.width(), size.height());
    RoundedShape::apply(*card, QRectF(0, 0, size.width(), size.height()), 22,
                        platform_.compositing.isActive());

    // Named before it shows, so a screen reader that notices the notification reads it out whole.
    const QString spoken = QString::fromStdString(FloatHUDLayout::announcement(title, detail));
    card->setAccessibleName(spoken);

    const bool reduceMotion = environment.reduceMotion;
    // Set before the show; otherwise the card would flash at full strength before fading in.
    card->setWindowOpacity(reduceMotion ? 1.0 : 0.0);
    card->show();
    card->raise();
    if (!reduceMotion) {
        animateOpacity(*card, 1.0, FloatHUDLayout::fadeIn);
    }

    // Sent as an alert because the card never takes the focus, which is what would usually make a
    // screen reader speak.
    QAccessibleEvent announce(card.get(), QAccessible::Alert);
    QAccessible::updateAccessibility(&announce);

    // Kept only to recognise the card later: fade() and orderOut() compare it with panel_ before
    // they use it.
    FloatHUDView* shown = card.get();
    panel_ = std::move(card);
    // The hold is counted from the show, so the fade-in is part of it.
    hideTask_ = platform_.runLoop.after(FloatHUDLayout::holdTime(detail),
                                        [this, shown, reduceMotion] { fade(shown, reduceMotion); });
}

void FloatHUD::fade(FloatHUDView* shown, bool reduceMotion) {
    if (panel_.get() != shown) {
        return;
    }
    if (reduceMotion) {
        orderOut(shown);
        return;
    }
    animateOpacity(*shown, 0.0, FloatHUDLayout::fadeOut);
    // The removal waits for a task of the same length as the fade, not for the animation to report
    // its end.
    fadeTask_ = platform_.runLoop.after(FloatHUDLayout::fadeOut, [this, shown] { orderOut(shown); });
}

void FloatHUD::orderOut(FloatHUDView* shown) {
    // Only the notice this task showed; a newer one has its own task.
    if (panel_.get() == shown) {
        panel_->hide();
        panel_.reset();
    }
}

} // namespace brivola
