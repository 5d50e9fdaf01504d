#pragma once

#include "Platform/Registration.h"

#include <functional>
#include <memory>

class QWidget;

namespace brivola {

class TilerController;
class WelcomeView;

// The first-run welcome window, made on the first show and kept while hidden, so that a later show
// brings it back where the person left it. A show at the permission step replaces it with a fresh one
// that starts there. Main thread only.
class WelcomeController final {
public:
    // `onFinished` runs when the person finishes the welcome, `terminate` asks the program to quit once a
    // relaunch has started; no window is made yet.
    WelcomeController(TilerController& controller, std::function<void()> onFinished,
                      std::function<void()> terminate);
    ~WelcomeController();
    WelcomeController(const WelcomeController&) = delete;
    WelcomeController& operator=(const WelcomeController&) = delete;

    void show(bool atPermissionStep);
    // Whether the program has an item in the desktop's status area; the done step says what to do without.
    void setHasStatusItem(bool hasStatusItem) { hasStatusItem_ = hasStatusItem; }

    // The window, shown or hidden; none before the first show.
    WelcomeView* window() const { return window_.get(); }

private:
    // Puts the window in the palette of now; whether that changed it.
    bool applyLook();
    void finish();
    void surface();
    // Starts the program again and quits this copy; when the relaunch cannot start, nothing happens.
    void reopenApp();

    TilerController& controller_;
    std::function<void()> onFinished_;
    std::function<void()> terminate_;
    std::unique_ptr<WelcomeView> window_;
    bool hasStatusItem_ = true;
    Registration lookWatch_;
};

} // namespace brivola
