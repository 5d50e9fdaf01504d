#pragma once

#include "Platform/Platform.h"
#include "Platform/Registration.h"
#include "TilerCore/TilerSettings.h"
#include "TilerUI/Notices/FloatHUDView.h"

#include <memory>
#include <string>

namespace brivola {

// The one float notice on screen: a card near the bottom of a display that says what just happened to
// a window, takes neither mouse nor keyboard, and fades away after a time that grows with its detail.
// A new notice replaces the old one at once. Main thread only.
class FloatHUD final {
public:
    explicit FloatHUD(Platform platform);
    ~FloatHUD();
    FloatHUD(const FloatHUD&) = delete;
    FloatHUD& operator=(const FloatHUD&) = delete;

    // Shows the notice on the display with that key; nothing changes when no display has it.
    void show(const std::string& title, const std::string& detail, const std::string& displayKey,
              AppearanceChoice appearance);

    // The notice on screen; none when there is none.
    const FloatHUDView* panel() const { return panel_.get(); }

private:
    void fade(FloatHUDView* shown, bool reduceMotion);
    void orderOut(FloatHUDView* shown);

    Platform platform_;
    std::unique_ptr<FloatHUDView> panel_;
    Registration hideTask_;
    Registration fadeTask_;
};

} // namespace brivola
