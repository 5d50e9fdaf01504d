/*
 * Holds the state behind the welcome's pages and moves it on by presses and timers. The first
 * appear() starts a one-second tick that polls the permission, plus the intro's timers if that
 * page is up; page changes go through goTo(), which runs the new page's own start work. Whatever
 * alters the picture ends in changed(), which tells the window through onChange. Choices stay in
 * the flow until begin() writes them to the controller, except the login switch, which acts at
 * once.
 */
#include "TilerUI/Welcome/WelcomeFlow.h"

#include "TilerCore/LoginFailureNote.h"
#include "TilerSystem/Adapters/AXAccess.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/Look/LookRoot.h"

#include <exception>

namespace brivola {

namespace {

constexpr auto tickInterval = std::chrono::seconds(1);
constexpr auto followUpDelay = std::chrono::milliseconds(900);
// The opening begins with one window, shows two after 220 ms and three after 440 ms, and ends
// after the hold at 760 ms.
constexpr auto openingStep = std::chrono::milliseconds(220);
constexpr auto openingHold = std::chrono::milliseconds(320);
constexpr auto sceneInterval = std::chrono::milliseconds(1800);
constexpr auto lastIndex = static_cast<std::int64_t>(WelcomeFlow::steps.size()) - 1;

} // namespace

// The order of the members matters: granted_ reads platform_, and leavesOutAccess_ reads step_ and
// granted_. Whether the access page is left out is settled here for good, so a permission that
// arrives later doesn't change the page count. A flow started on the access page always keeps it.
WelcomeFlow::WelcomeFlow(TilerController& controller, Callbacks callbacks, std::int64_t startStep,
                         bool playsOpening, bool asksForPermission)
    : controller_(controller), platform_(controller.platform()), callbacks_(std::move(callbacks)),
      asksForPermission_(asksForPermission), step_(startStep), granted_(readTrusted()),
      leavesOutAccess_(granted_ && step() != Step::access), opening_(playsOpening) {
    lookWatch_ = platform_.desktopLook.observeAppearance([this] {
        const bool reduce = LookEnvironment::read(platform_.desktopLook).reduceMotion;
        // Before the first appear() there is no tick, and appear() reads the setting itself.
        if (reduce == reduceMotion_ || !tick_.isHeld()) {
            return;
        }
        reduceMotion_ = reduce;
        if (reduce && opening_) {
            endOpening();
        }
        changed();
    });
}

bool WelcomeFlow::readTrusted() const {
    return AXAccess::isTrusted(platform_);
}

void WelcomeFlow::changed() {
    if (onChange) {
        onChange();
    }
}

void WelcomeFlow::appear() {
    // Both may have changed elsewhere while the page was hidden, the login item in the settings window
    // above all; a switch the person flipped here is their choice and stays.
    if (!sameEverywhereChosen_) {
        sameEverywhere_ = controller_.settings().sameOnEveryScreen;
    }
    openAtLogin_ = platform_.loginItem.status() == LoginItemStatus::enabled;
    // A held tick means the page has appeared before. Only the switches are refreshed then; going
    // on would restart the intro's scenes and its timer.
    if (tick_.isHeld()) {
        changed();
        return;
    }
    reduceMotion_ = LookEnvironment::read(platform_.desktopLook).reduceMotion;
    tick_ = platform_.runLoop.every(tickInterval, [this] { tick(); });
    if (step() == Step::access) {
        accessShown();
    } else if (step() == Step::intro) {
        introShown();
    }
    if (opening_) {
        if (reduceMotion_) {
            endOpening();
        } else {
            // The count stands at 1 already, so the first timed step is the second window.
            playOpening(2);
        }
    }
    changed();
}

WelcomeFlow::Step WelcomeFlow::step() const {
    return steps[static_cast<std::size_t>(std::clamp<std::int64_t>(step_, 0, lastIndex))];
}

bool WelcomeFlow::finishesHere() const {
    return controller_.settings().hasCompletedWelcome && step() == Step::access;
}

bool WelcomeFlow::showsProgress() const {
    return !opening_ && !finishesHere();
}

std::int64_t WelcomeFlow::stepIndex() const {
    const std::int64_t index = std::clamp<std::int64_t>(step_, 0, lastIndex);
    // Without the access page, layout (2) counts as 1 and done (3) as 2, which gives "2 of 3" and
    // "3 of 3".
    return leavesOutAccess_ && index > 1 ? index - 1 : index;
}

std::string WelcomeFlow::progressText() const {
    return std::to_string(stepIndex() + 1) + " of " + std::to_string(pageCount());
}

bool WelcomeFlow::showsBack() const {
    return step_ >= 1 && !finishesHere();
}

std::int64_t WelcomeFlow::neighbour(std::int64_t direction) const {
    std::int64_t next = std::clamp<std::int64_t>(step_, 0, lastIndex) + direction;
    // Steps over the access page in the direction of travel: from 0 forward 1 becomes 2, from 2
    // back 1 becomes 0. The final clamp keeps a move past either end on the end page.
    if (leavesOutAccess_ &&
        steps[static_cast<std::size_t>(std::clamp<std::int64_t>(next, 0, lastIndex))] == Step::access) {
        next += direction;
    }
    return std::clamp<std::int64_t>(next, 0, lastIndex);
}

std::string WelcomeFlow::primaryTitle() const {
    if (step_ >= lastIndex) {
        return "Start tiling";
    }
    if (step() == Step::intro) {
        return "Get started";
    }
    return finishesHere() ? "Done" : "Continue";
}

bool WelcomeFlow::primaryEnabled() const {
    return step_ >= lastIndex || step() != Step::access || granted_;
}

bool WelcomeFlow::showsReopenHint() const {
    // The seconds add up over all visits to the access page; leaving it doesn't reset them.
    return !granted_ && secondsWaiting_ >= reopenHintAfter;
}

std::int64_t WelcomeFlow::introWindows() const {
    return opening_ ? openingCount_ : introScene().windows;
}

void WelcomeFlow::pressPrimary() {
    if (!primaryEnabled()) {
        return;
    }
    // The order of these cases counts. During the opening a press only ends it and stays on the
    // page, and a completed welcome closes from the access page instead of going on to the layout.
    if (step_ >= lastIndex) {
        begin();
    } else if (opening_) {
        endOpening();
    } else if (finishesHere()) {
        callbacks_.finish();
    } else {
        goTo(neighbour(1));
    }
}

void WelcomeFlow::pressBack() {
    if (showsBack()) {
        goTo(neighbour(-1));
    }
}

void WelcomeFlow::goTo(std::int64_t step) {
    step_ = step;
    // Leaving the page also withdraws the "Moving on" notice, as the pending follow-up returns
    // early once another page shows.
    movingOn_ = false;
    if (this->step() == Step::intro) {
        introShown();
    } else {
        introTimer_.cancel();
    }
    if (this->step() == Step::access) {
        accessShown();
    }
    changed();
}

void WelcomeFlow::accessShown() {
    // Asks at most once for each flow, however often the page is shown again.
    if (asksForPermission_ && !granted_ && !asked_) {
        asked_ = true;
        AXAccess::requestPrompt(platform_);
    }
}

void WelcomeFlow::introShown() {
    // Scene 2 shows three windows, the number the opening ends with, so the picture doesn't jump
    // when the scenes take over. The first tick, at 1.8 s, is swallowed, and the caption changes
    // at 3.6 s.
    sceneIndex_ = 2;
    skipTick_ = true;
    introTimer_ = platform_.runLoop.every(sceneInterval, [this] { introTick(); });
}

void WelcomeFlow::begin() {
    controller_.setStyle(style_, std::nullopt, ActivityStats::Input::mouse);
    controller_.setCount(count_, std::nullopt, ActivityStats::Input::mouse);
    const bool same = sameEverywhere_;
    controller_.update([same](TilerSettings& settings) {
        settings.isEnabled = true;
        settings.hasCompletedWelcome = true;
        settings.sameOnEveryScreen = same;
    });
    // Comes last, so that the settings already say the welcome is completed when the finish
    // callback runs.
    callbacks_.finish();
}

void WelcomeFlow::setStyle(LayoutStyle style) {
    style_ = style;
    changed();
}

void WelcomeFlow::setCount(std::int64_t count) {
    count_ = count;
    changed();
}

void WelcomeFlow::setSameEverywhere(bool on) {
    sameEverywhere_ = on;
    // From now on appear() leaves this switch alone instead of reading the stored value again.
    sameEverywhereChosen_ = true;
    changed();
}

void WelcomeFlow::setLogin(bool on) {
    try {
        if (on) {
            platform_.loginItem.registerItem();
        } else {
            platform_.loginItem.unregisterItem();
        }
        loginNote_.reset();
    } catch (const std::exception& failure) {
        loginNote_ = loginFailureNote(failure.what(), platform_.process.homeDirectory());
    }
    // The switch follows what the system reports, not what was asked, so it goes back when
    // registering fails.
    openAtLogin_ = platform_.loginItem.status() == LoginItemStatus::enabled;
    changed();
}

void WelcomeFlow::playOpening(std::int64_t next) {
    openingWork_ = platform_.runLoop.after(openingStep, [this, next] {
        // A press or click may have ended the opening while this step was pending.
        if (!opening_) {
            return;
        }
        openingCount_ = next;
        changed();
        if (next < 3) {
            playOpening(next + 1);
        } else {
            openingWork_ = platform_.runLoop.after(openingHold, [this] { endOpening(); });
        }
    });
}

void WelcomeFlow::endOpening() {
    // Can be reached by a press, a click, the reduced-motion setting and the timer; only the first
    // has an effect.
    if (!opening_) {
        return;
    }
    opening_ = false;
    changed();
}

void WelcomeFlow::tick() {
    const bool old = granted_;
    granted_ = readTrusted();
    bool moved = old != granted_;
    if (step() == Step::access && !granted_) {
        ++secondsWaiting_;
        // Counts as a change every second, so that the reopen hint turns up when its time comes.
        moved = true;
    }
    // True only on the tick where the permission goes from missing to granted, so the follow-up
    // isn't scheduled again each second.
    if (step() == Step::access && granted_ && !old) {
        callbacks_.surface();
        movingOn_ = true;
        followUps_.push_back(platform_.runLoop.after(followUpDelay, [this] {
            // In the 900 ms the person may have pressed Continue or Back; moving on then would
            // skip a page.
            if (step() != Step::access) {
                return;
            }
            movingOn_ = false;
            if (controller_.settings().hasCompletedWelcome) {
                callbacks_.finish();
            } else {
                goTo(neighbour(1));
            }
        }));
    }
    if (moved) {
        changed();
    }
}

void WelcomeFlow::introTick() {
    if (opening_ || reduceMotion_) {
        return;
    }
    if (skipTick_) {
        skipTick_ = false;
        return;
    }
    // The scenes run 2, 3, 0, 1 and round again.
    sceneIndex_ = (sceneIndex_ + 1) % 4;
    changed();
}

} // namespace brivola
