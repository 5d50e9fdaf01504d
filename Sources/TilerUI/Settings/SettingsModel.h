#pragma once

#include "Platform/LoginItem.h"
#include "Platform/Platform.h"
#include "TilerCore/KeyCombo.h"
#include "TilerCore/LayoutStyle.h"
#include "TilerCore/ScreenPrefs.h"
#include "TilerCore/TilerAction.h"
#include "TilerCore/TilerSettings.h"
#include "TilerUI/Settings/SettingsTab.h"
#include "TilerUI/Settings/UpdateControlling.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brivola {

class TilerController;

// A two-way link to one value: the pages build their controls on it.
template <typename T> struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;
};

// The state behind the settings window: a copy of the controller's settings and of the layout of the
// window's screen, and the window's own state (a requested tab, the problem report, the shortcut being
// recorded, one line of feedback, the login item). It never changes a setting itself: every edit goes to
// the controller, and the controller's settings are copied back. Main thread only.
class SettingsModel final {
public:
    // Where the problem report goes besides the page: the clipboard and the mail application.
    struct Outlets {
        std::function<void(const std::string& text)> copyText;
        std::function<void(const std::string& url)> openURL;
    };

    inline static const std::string supportAddress = "support@brivola.app";

    SettingsModel(Platform platform, TilerController& controller, UpdateControlling* updates,
                  Outlets outlets);
    SettingsModel(const SettingsModel&) = delete;
    SettingsModel& operator=(const SettingsModel&) = delete;

    TilerController& controller() const { return controller_; }
    UpdateControlling* updates() const { return updates_; }
    const Platform& platform() const { return platform_; }

    // Runs after any field took a different value; an equal write stays silent.
    std::function<void()> onChange;
    // Runs when recording starts or stops, after `onChange`.
    std::function<void()> onRecording;

    const std::optional<SettingsTab>& requestedTab() const { return requestedTab_; }
    // With the requested tab: open it scrolled to its first warning, not to its top.
    bool requestsFirstWarning() const { return requestsFirstWarning_; }
    const std::optional<std::string>& reportText() const { return reportText_; }
    bool reportCopied() const { return reportCopied_; }
    const TilerSettings& settings() const { return settings_; }
    const ScreenPrefs& prefs() const { return prefs_; }
    const std::optional<std::string>& displayKey() const { return displayKey_; }
    const std::optional<TilerAction>& recording() const { return recording_; }
    const std::optional<std::string>& message() const { return message_; }
    const std::string& loginStatus() const { return loginStatus_; }
    // Whether a compositing manager runs, without which there is no dimming.
    bool canDim() const { return canDim_; }

    void setRequestedTab(std::optional<SettingsTab> tab) { store(requestedTab_, std::move(tab)); }
    void setRequestsFirstWarning(bool requests) { store(requestsFirstWarning_, requests); }
    void setSettings(TilerSettings settings) { store(settings_, std::move(settings)); }
    void setPrefs(ScreenPrefs prefs) { store(prefs_, std::move(prefs)); }
    void setDisplayKey(std::optional<std::string> key) { store(displayKey_, std::move(key)); }
    void setRecording(std::optional<TilerAction> action) {
        const bool changes = action != recording_;
        store(recording_, action);
        if (changes && onRecording) {
            onRecording();
        }
    }
    void setMessage(std::optional<std::string> message) { store(message_, std::move(message)); }
    void setLoginStatus(std::string status) { store(loginStatus_, std::move(status)); }
    void setCanDim(bool can) { store(canDim_, can); }

    // One field of the settings: reads the copy, writes through the controller.
    template <typename T> Binding<T> bind(T TilerSettings::*field) {
        return {[this, field] { return settings_.*field; },
                [this, field](T value) { edit([field, value](TilerSettings& s) { s.*field = value; }); }};
    }
    // Any change of the settings through the controller, then the copy taken back.
    void edit(const std::function<void(TilerSettings&)>& change);

    // The layout of the window's screen.
    void setStyle(LayoutStyle style);
    void setCount(std::int64_t count);
    void setLogin(bool on);
    // One key press caught while `recording` holds an action.
    void record(const KeyCombo& combo, TilerAction action);
    void toggleReport();
    void emailSupport();

    // The login item's state as the pages name it: "on", "off" or "approval".
    static std::string loginText(LoginItemStatus status);
    std::string readLoginStatus() const;

    // The clash message for a combination recorded for `action`; none when it is free.
    std::optional<std::string> clashMessage(const KeyCombo& combo, TilerAction action) const;
    // The new mail to support. The report stays out of the address: the body asks for it from the
    // clipboard, so the person sends only what they chose to paste.
    static std::string mailURL();

    static constexpr std::string_view modifierHint =
        "Hold at least one modifier key (Ctrl, Alt, Shift, Super) as well.";

private:
    template <typename T> void store(T& field, T value) {
        if (field == value) {
            return;
        }
        field = std::move(value);
        if (onChange) {
            onChange();
        }
    }
    std::string freshReport() const;

    Platform platform_;
    TilerController& controller_;
    UpdateControlling* updates_;
    Outlets outlets_;
    std::optional<SettingsTab> requestedTab_;
    bool requestsFirstWarning_ = false;
    std::optional<std::string> reportText_;
    bool reportCopied_ = false;
    TilerSettings settings_;
    ScreenPrefs prefs_;
    std::optional<std::string> displayKey_;
    std::optional<TilerAction> recording_;
    std::optional<std::string> message_;
    std::string loginStatus_;
    bool canDim_ = true;
};

} // namespace brivola
