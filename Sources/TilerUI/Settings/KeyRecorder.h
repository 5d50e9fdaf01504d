#pragma once

#include "TilerCore/KeyCombo.h"

#include <QObject>
#include <functional>
#include <optional>

namespace brivola {

class SettingsModel;

// Catches key presses in every window of the application while the settings model records a shortcut,
// and hands each one to the model; the press reaches no view, also when the model refuses it.
class KeyRecorder final : public QObject {
public:
    explicit KeyRecorder(SettingsModel& model, QObject* parent = nullptr);

    // The stored key code and modifiers of a key event; none for a modifier key pressed alone or a key
    // that has no stored code. Control, Alt, Meta and Shift stand for control, option, command and shift;
    // Backspace and, pressed alone, Delete both stand for the key that turns a shortcut off.
    static std::optional<KeyCombo> combo(int qtKey, Qt::KeyboardModifiers modifiers);
    // A key that only modifies others (and the locks), which is not a press of its own.
    static bool isModifierKey(int qtKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SettingsModel& model_;
};

} // namespace brivola
