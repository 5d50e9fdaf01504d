/*
 * Carries the edits made on the settings pages to the controller and copies the result back, so
 * the pages draw from the model's copy. Fields are written through `store`, which runs `onChange`
 * only when the value differs, and that is what makes the view build itself anew. A caught key
 * press goes through `record`, which turns the shortcut off, cancels, asks for other keys or sets
 * the new ones. What the person has to be told ends up in the one `message_` line.
 */
#include "TilerUI/Settings/SettingsModel.h"

#include "TilerCore/CheatSheet.h"
#include "TilerCore/LoginFailureNote.h"
#include "TilerSystem/Controller/Diagnostics.h"
#include "TilerSystem/Controller/TilerController.h"

#include <QByteArray>
#include <exception>
#include <variant>

namespace brivola {
namespace {

constexpr std::uint16_t deleteKey = 51;
constexpr std::uint16_t escapeKey = 53;

// Everything but the unreserved characters is escaped.
std::string percentEncoded(const std::string& text) {
    return QByteArray::fromStdString(text).toPercentEncoding().toStdString();
}

} // namespace

// No screen is known yet, so the layout is asked for without a display key. `setStyle` and
// `setCount` later use whatever `displayKey_` holds by then.
SettingsModel::SettingsModel(Platform platform, TilerController& controller, UpdateControlling* updates,
                             Outlets outlets)
    : platform_(platform), controller_(controller), updates_(updates), outlets_(std::move(outlets)),
      settings_(controller.settings()), prefs_(controller.prefs(std::nullopt)) {
    loginStatus_ = readLoginStatus();
}

// The change is not applied to the copy: the settings are read back, so the pages show what the
// controller made of the edit.
void SettingsModel::edit(const std::function<void(TilerSettings&)>& change) {
    controller_.update(change);
    setSettings(controller_.settings());
}

// Both copies are taken back, which can run `onChange` twice; the view gathers such calls into one
// rebuild.
void SettingsModel::setStyle(LayoutStyle style) {
    controller_.setStyle(style, displayKey_, ActivityStats::Input::mouse);
    setSettings(controller_.settings());
    setPrefs(controller_.prefs(displayKey_));
}

void SettingsModel::setCount(std::int64_t count) {
    controller_.setCount(count, displayKey_, ActivityStats::Input::mouse);
    setSettings(controller_.settings());
    setPrefs(controller_.prefs(displayKey_));
}

std::string SettingsModel::loginText(LoginItemStatus status) {
    switch (status) {
    case LoginItemStatus::requiresApproval:
        return "approval";
    case LoginItemStatus::enabled:
        return "on";
    case LoginItemStatus::notRegistered:
    case LoginItemStatus::notFound:
        return "off";
    }
    // Reached only by a value outside the enumeration.
    return "off";
}

std::string SettingsModel::readLoginStatus() const {
    return loginText(platform_.loginItem.status());
}

// The status is read back after success and failure alike, so the page shows the state the system
// reports and not the one asked for.
void SettingsModel::setLogin(bool on) {
    try {
        if (on) {
            platform_.loginItem.registerItem();
        } else {
            platform_.loginItem.unregisterItem();
        }
        // Success takes away the note of an earlier failure.
        setMessage(std::nullopt);
    } catch (const std::exception& failure) {
        // The reason is what the user can act on here; "installed as an app" means nothing on this desktop.
        setMessage(loginFailureNote(failure.what(), platform_.process.homeDirectory()));
    }
    setLoginStatus(readLoginStatus());
}

std::optional<std::string> SettingsModel::clashMessage(const KeyCombo& combo, TilerAction action) const {
    const auto clash = settings_.shortcuts.conflict(combo, action, controller_.systemShortcuts(), {});
    if (!clash) {
        return std::nullopt;
    }
    const std::string label = CheatSheet::label(combo);
    if (const auto* other = std::get_if<KeyConflict::AnotherShortcut>(&clash->reason)) {
        return label + " already does “" + std::string(title(other->action)) + "”. Pick other keys.";
    }
    if (const auto* system = std::get_if<KeyConflict::System>(&clash->reason)) {
        return label + " is held by " + system->name + ". Pick other keys.";
    }
    // The two other reasons are ruled out above; `std::get` throws if the clash holds neither them
    // nor this one.
    const auto& app = std::get<KeyConflict::App>(clash->reason);
    return app.name + " uses " + label + ". Pick other keys.";
}

// A press without modifiers never becomes a shortcut. Delete and Esc end the recording, while any
// other bare key, like a clash further down, leaves it running so that other keys can be pressed
// at once.
void SettingsModel::record(const KeyCombo& combo, TilerAction action) {
    if (combo.modifiers.isEmpty()) {
        if (combo.keyCode == deleteKey) {
            edit([action](TilerSettings& s) { s.shortcuts.disable(action); });
            setRecording(std::nullopt);
            setMessage(std::nullopt);
        } else if (combo.keyCode == escapeKey) {
            setRecording(std::nullopt);
            setMessage(std::nullopt);
        } else {
            setMessage(std::string(modifierHint));
        }
        return;
    }
    // Only asking tells whether another program holds the keys; the answer lands in the system table.
    controller_.isHeldElsewhere(combo);
    if (auto clash = clashMessage(combo, action)) {
        setMessage(std::move(clash));
        return;
    }
    edit([combo, action](TilerSettings& s) { s.shortcuts.set(combo, action); });
    // Recording ends only after the edit, so `onRecording` runs with the new keys already in the
    // settings.
    setRecording(std::nullopt);
    setMessage(std::nullopt);
}

std::string SettingsModel::freshReport() const {
    return Diagnostics::report(platform_, controller_,
                               updates_ ? updates_->channelName() : std::optional<std::string>{});
}

void SettingsModel::toggleReport() {
    // The mark belongs to the text shown until now, so it goes whether the report opens or closes.
    store(reportCopied_, false);
    if (reportText_) {
        store(reportText_, std::optional<std::string>{});
    } else {
        store(reportText_, std::optional<std::string>{freshReport()});
    }
}

// Only the texts are encoded, not the separators: "Brivola problem" becomes "Brivola%20problem",
// while the "&" before the body still starts a new field.
std::string SettingsModel::mailURL() {
    return "mailto:" + supportAddress + "?subject=" + percentEncoded("Brivola problem") + "&body=" +
           percentEncoded("What happened?\n\n\n(Paste the report here: it is already on your clipboard.)");
}

// A report already open on the page is reused, so the text copied is the text shown. The copy
// comes before the mail opens, because the mail's body says the report is on the clipboard.
void SettingsModel::emailSupport() {
    const std::string text = reportText_ ? *reportText_ : freshReport();
    store(reportText_, std::optional<std::string>{text});
    if (outlets_.copyText) {
        outlets_.copyText(text);
    }
    store(reportCopied_, true);
    if (outlets_.openURL) {
        outlets_.openURL(mailURL());
    }
}

} // namespace brivola
