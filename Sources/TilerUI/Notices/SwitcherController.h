#pragma once

#include "Platform/Platform.h"
#include "Platform/Registration.h"
#include "TilerCore/Modifiers.h"
#include "TilerCore/SwitcherModel.h"
#include "TilerCore/TilerSettings.h"
#include "TilerCore/Time.h"
#include "TilerCore/WindowId.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace brivola {

// The keyboard's window switcher: a list in the middle of the pointer's screen, open while the
// shortcut prefix is held, whose selection moves on each further press and whose selected window is
// brought forward when any prefix key is let go. Main thread only.
class SwitcherController final {
public:
    using ScreenName = std::function<std::string(const std::string& displayKey)>;
    using Commit = std::function<void(WindowId)>;

    static constexpr Duration pollInterval = std::chrono::milliseconds(40);
    static constexpr Duration longestHold = std::chrono::seconds(12);

    explicit SwitcherController(Platform platform);
    ~SwitcherController();
    SwitcherController(const SwitcherController&) = delete;
    SwitcherController& operator=(const SwitcherController&) = delete;

    // True from `begin` until the switcher closes.
    bool isShowing() const { return model_.has_value(); }
    // Opens the switcher on the model; nothing while it is open already.
    void begin(const SwitcherModel& model, Modifiers prefix, AppearanceChoice appearance,
               ScreenName screenName, Commit onCommit);
    // Moves the selection one row, wrapping; nothing while closed.
    void advance(bool forward);
    // Closes without bringing any window forward.
    void cancel();

    // The modifier keys, as the input state reports them, that keep the switcher open.
    static std::uint32_t holdingFlags(Modifiers prefix);
    // Whether one look at the keyboard closes (and commits): a prefix key let go, or held too long.
    static bool shouldFinish(std::uint32_t held, std::uint32_t holding, Duration open);

    const std::optional<SwitcherModel>& model() const { return model_; }
    QWidget* panel() const { return panel_.get(); }

private:
    void poll();
    void render();
    void finish(bool commit);

    Platform platform_;
    std::unique_ptr<QWidget> panel_;
    std::optional<SwitcherModel> model_;
    Registration poll_;
    Registration lookWatch_;
    MonoTime started_{};
    std::uint32_t holding_ = 0;
    Commit onCommit_;
    ScreenName screenName_ = [](const std::string&) { return std::string(); };
    AppearanceChoice appearance_ = AppearanceChoice::dark;
};

} // namespace brivola
