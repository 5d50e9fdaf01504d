#pragma once

#include "Platform/Platform.h"
#include "Platform/Registration.h"
#include "TilerCore/LayoutStyle.h"
#include "TilerCore/TilerAction.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brivola {

class TilerController;

// The welcome's pages and everything chosen on them: which page shows, the permission as last seen,
// the first layout, the login switch and the opening. The window draws it and sends the person's presses
// here; only "Start tiling" hands the choices to the controller. The access page is left out when the
// windows can be moved already, as they can on an X display, which asks no one's leave. Main thread only.
class WelcomeFlow final {
public:
    enum class Step { intro, access, layout, done };
    static constexpr std::array<Step, 4> steps{Step::intro, Step::access, Step::layout, Step::done};

    // One scene of the intro's picture after the opening.
    struct Scene {
        std::int64_t windows;
        std::string_view caption;
    };
    static constexpr std::array<Scene, 4> scenes{{
        {1, "Open a window. It fills the screen."},
        {2, "Open another. They share it."},
        {3, "And a third. Nothing to drag."},
        {2, "Close one. The rest fill the gap."},
    }};

    struct ShortcutRow {
        TilerAction action;
        std::string_view title;
    };
    static constexpr std::array<ShortcutRow, 3> shortcutRows{{
        {TilerAction::makePrimary, "Make this the big window"},
        {TilerAction::tabView, "Switch between every window"},
        {TilerAction::cheatSheet, "See all the shortcuts"},
    }};

    static constexpr std::int64_t reopenHintAfter = 15;

    struct Callbacks {
        std::function<void()> finish = [] {};
        std::function<void()> surface = [] {};
        std::function<void()> reopen = [] {};
    };

    // `startStep` indexes `steps`. Reads the permission at once; the rest waits for `appear`.
    WelcomeFlow(TilerController& controller, Callbacks callbacks, std::int64_t startStep, bool playsOpening,
                bool asksForPermission);
    WelcomeFlow(const WelcomeFlow&) = delete;
    WelcomeFlow& operator=(const WelcomeFlow&) = delete;

    // The page is on screen: takes the stored switches (again at each later showing, but for one the
    // person flipped here), starts the permission watch and the opening.
    void appear();

    // ---- What the page shows

    // The page's place among the pages shown, from 0.
    std::int64_t stepIndex() const;
    std::int64_t pageCount() const { return leavesOutAccess_ ? 3 : 4; }
    // An index past the end shows the last page.
    Step step() const;
    bool granted() const { return granted_; }
    bool asked() const { return asked_; }
    // The permission arrived on the access page, which leaves by itself in a moment.
    bool movingOn() const { return movingOn_; }
    std::int64_t secondsWaiting() const { return secondsWaiting_; }
    LayoutStyle style() const { return style_; }
    std::int64_t count() const { return count_; }
    bool sameEverywhere() const { return sameEverywhere_; }
    bool openAtLogin() const { return openAtLogin_; }
    const std::optional<std::string>& loginNote() const { return loginNote_; }
    bool asksForPermission() const { return asksForPermission_; }
    bool opening() const { return opening_; }
    std::int64_t openingCount() const { return openingCount_; }
    bool reduceMotion() const { return reduceMotion_; }

    bool showsProgress() const;
    // "2 of 4", or "2 of 3" without the access page.
    std::string progressText() const;
    bool showsBack() const;
    // On the permission page of a completed welcome the page is a one-step dialog that ends with "Done".
    bool finishesHere() const;
    std::string primaryTitle() const;
    bool primaryEnabled() const;
    bool showsReopenHint() const;
    // The intro picture: the opening's count while it runs, else the current scene's.
    std::int64_t introWindows() const;
    const Scene& introScene() const { return scenes[static_cast<std::size_t>(sceneIndex_ % 4)]; }

    // ---- What the person does

    void pressPrimary();
    void pressBack();
    void begin();
    void setStyle(LayoutStyle style);
    void setCount(std::int64_t count);
    void setSameEverywhere(bool on);
    void setLogin(bool on);
    // Also the click on the page during the opening.
    void endOpening();
    // "Reopen Brivola".
    void reopen() { callbacks_.reopen(); }

    // ---- Timed work, run by the flow's own timers (public for the window's checks)

    void tick();
    void introTick();

    // Runs after every change of what the page shows.
    std::function<void()> onChange;

private:
    void changed();
    void goTo(std::int64_t step);
    // The next or previous page shown from the current one.
    std::int64_t neighbour(std::int64_t direction) const;
    // The access page's rule on being put on screen: ask the system once by itself.
    void accessShown();
    void introShown();
    void playOpening(std::int64_t next);
    bool readTrusted() const;

    TilerController& controller_;
    Platform platform_;
    Callbacks callbacks_;
    bool asksForPermission_;

    std::int64_t step_;
    bool granted_;
    bool leavesOutAccess_;
    bool asked_ = false;
    bool movingOn_ = false;
    std::int64_t secondsWaiting_ = 0;
    LayoutStyle style_ = LayoutStyle::grid;
    std::int64_t count_ = 3;
    bool sameEverywhere_ = false;
    bool sameEverywhereChosen_ = false;
    bool openAtLogin_ = false;
    std::optional<std::string> loginNote_;
    bool opening_;
    std::int64_t openingCount_ = 1;
    bool reduceMotion_ = false;
    std::int64_t sceneIndex_ = 2;
    bool skipTick_ = true;

    Registration tick_;
    Registration introTimer_;
    Registration openingWork_;
    // Each arrival of the permission schedules its own follow-up; none is withdrawn.
    std::vector<Registration> followUps_;
    Registration lookWatch_;
};

} // namespace brivola
