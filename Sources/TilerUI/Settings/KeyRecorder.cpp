/*
 * Translates Qt key events into the key codes and modifiers that shortcuts are stored with, and
 * passes them to the settings model while it records. SettingsController installs the filter on
 * the application object, so it sees the key events of every window. It asks the model on each key
 * event whether a recording runs, so it needs no start or stop of its own and lets keys through at
 * other times. While one runs, key events bound for widgets are swallowed whether or not combo()
 * can translate them.
 */
#include "TilerUI/Settings/KeyRecorder.h"

#include "TilerUI/Settings/SettingsModel.h"

#include <QEvent>
#include <QKeyEvent>
#include <map>

namespace brivola {
namespace {

// The modifiers that make a press more than a lone key. Other flags, such as the keypad's, are
// masked out.
constexpr Qt::KeyboardModifiers modifierKeys =
    Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier;

// Qt's keys by the position of the key on a US keyboard, shifted symbols included.
const std::map<int, std::uint16_t>& codes() {
    // Shift+1 can arrive as Key_Exclam, so it and Key_1 both map to 18, and Shift is told by the
    // modifiers alone. Code 0 is a real entry (Key_A), so a missing key has to be recognised by
    // the failed lookup, not by a zero.
    static const std::map<int, std::uint16_t> table{
        {Qt::Key_A, 0},
        {Qt::Key_S, 1},
        {Qt::Key_D, 2},
        {Qt::Key_F, 3},
        {Qt::Key_H, 4},
        {Qt::Key_G, 5},
        {Qt::Key_Z, 6},
        {Qt::Key_X, 7},
        {Qt::Key_C, 8},
        {Qt::Key_V, 9},
        {Qt::Key_B, 11},
        {Qt::Key_Q, 12},
        {Qt::Key_W, 13},
        {Qt::Key_E, 14},
        {Qt::Key_R, 15},
        {Qt::Key_Y, 16},
        {Qt::Key_T, 17},
        {Qt::Key_1, 18},
        {Qt::Key_Exclam, 18},
        {Qt::Key_2, 19},
        {Qt::Key_At, 19},
        {Qt::Key_3, 20},
        {Qt::Key_NumberSign, 20},
        {Qt::Key_4, 21},
        {Qt::Key_Dollar, 21},
        {Qt::Key_6, 22},
        {Qt::Key_AsciiCircum, 22},
        {Qt::Key_5, 23},
        {Qt::Key_Percent, 23},
        {Qt::Key_Equal, 24},
        {Qt::Key_Plus, 24},
        {Qt::Key_9, 25},
        {Qt::Key_ParenLeft, 25},
        {Qt::Key_7, 26},
        {Qt::Key_Ampersand, 26},
        {Qt::Key_Minus, 27},
        {Qt::Key_Underscore, 27},
        {Qt::Key_8, 28},
        {Qt::Key_Asterisk, 28},
        {Qt::Key_0, 29},
        {Qt::Key_ParenRight, 29},
        {Qt::Key_BracketRight, 30},
        {Qt::Key_BraceRight, 30},
        {Qt::Key_O, 31},
        {Qt::Key_U, 32},
        {Qt::Key_BracketLeft, 33},
        {Qt::Key_BraceLeft, 33},
        {Qt::Key_I, 34},
        {Qt::Key_P, 35},
        {Qt::Key_Return, 36},
        {Qt::Key_L, 37},
        {Qt::Key_J, 38},
        {Qt::Key_Apostrophe, 39},
        {Qt::Key_QuoteDbl, 39},
        {Qt::Key_K, 40},
        {Qt::Key_Semicolon, 41},
        {Qt::Key_Colon, 41},
        {Qt::Key_Backslash, 42},
        {Qt::Key_Bar, 42},
        {Qt::Key_Comma, 43},
        {Qt::Key_Less, 43},
        {Qt::Key_Slash, 44},
        {Qt::Key_Question, 44},
        {Qt::Key_N, 45},
        {Qt::Key_M, 46},
        {Qt::Key_Period, 47},
        {Qt::Key_Greater, 47},
        {Qt::Key_Tab, 48},
        {Qt::Key_Backtab, 48},
        {Qt::Key_Space, 49},
        {Qt::Key_QuoteLeft, 50},
        {Qt::Key_AsciiTilde, 50},
        {Qt::Key_Backspace, 51},
        {Qt::Key_Escape, 53},
        {Qt::Key_F17, 64},
        {Qt::Key_VolumeUp, 72},
        {Qt::Key_VolumeDown, 73},
        {Qt::Key_VolumeMute, 74},
        {Qt::Key_Enter, 76},
        {Qt::Key_F18, 79},
        {Qt::Key_F19, 80},
        {Qt::Key_F20, 90},
        {Qt::Key_F5, 96},
        {Qt::Key_F6, 97},
        {Qt::Key_F7, 98},
        {Qt::Key_F3, 99},
        {Qt::Key_F8, 100},
        {Qt::Key_F9, 101},
        {Qt::Key_F11, 103},
        {Qt::Key_F13, 105},
        {Qt::Key_F16, 106},
        {Qt::Key_F14, 107},
        {Qt::Key_F10, 109},
        {Qt::Key_F12, 111},
        {Qt::Key_F15, 113},
        {Qt::Key_Help, 114},
        {Qt::Key_Home, 115},
        {Qt::Key_PageUp, 116},
        {Qt::Key_Delete, 117},
        {Qt::Key_F4, 118},
        {Qt::Key_End, 119},
        {Qt::Key_F2, 120},
        {Qt::Key_PageDown, 121},
        {Qt::Key_F1, 122},
        {Qt::Key_Left, 123},
        {Qt::Key_Right, 124},
        {Qt::Key_Down, 125},
        {Qt::Key_Up, 126},
    };
    return table;
}

} // namespace

// Only a reference is kept, so the model must outlive the recorder.
KeyRecorder::KeyRecorder(SettingsModel& model, QObject* parent) : QObject(parent), model_(model) {}

// Sorts the keys without a code for eventFilter(): those listed here pass silently, while others
// pressed alone bring up the hint. Key_unknown and 0, which name no key, count as silent too.
bool KeyRecorder::isModifierKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_unknown:
    case 0:
        return true;
    default:
        return false;
    }
}

// Ctrl+Shift+1 arriving as Key_Exclam with both flags gives code 18 with control and shift.
std::optional<KeyCombo> KeyRecorder::combo(int qtKey, Qt::KeyboardModifiers modifiers) {
    const auto it = codes().find(qtKey);
    if (it == codes().end()) {
        return std::nullopt;
    }
    // Delete alone becomes 51, the code of Backspace, while Ctrl+Delete keeps 117 with control.
    // The mask lets a Delete that carries only the keypad flag count as alone.
    if (qtKey == Qt::Key_Delete && !(modifiers & modifierKeys)) {
        // The hint's "Delete turns it off" names the key a PC keyboard labels Delete too; with modifiers
        // it stays the forward delete key it is.
        return KeyCombo{codes().at(Qt::Key_Backspace), {}};
    }
    // Only the four flags tested below are carried over, so 5 on the keypad gives the same 23 as 5
    // in the top row.
    Modifiers held;
    if (modifiers.testFlag(Qt::ControlModifier)) {
        held |= Modifiers::control;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        held |= Modifiers::option;
    }
    if (modifiers.testFlag(Qt::MetaModifier)) {
        held |= Modifiers::command;
    }
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        held |= Modifiers::shift;
    }
    return KeyCombo{it->second, held};
}

bool KeyRecorder::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // Releases are caught along with presses, so a view does not get the release of a key whose
    // press it never saw.
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease) {
        return QObject::eventFilter(watched, event);
    }
    const auto action = model_.recording();
    if (!action) {
        return false;
    }
    // Only widgets see the press once: the window's own copy of the event is let through to them.
    if (!watched->isWidgetType()) {
        return false;
    }
    // Qt sends this event before the key press to ask whether a widget wants the key for itself.
    // Accepting it keeps a matching shortcut from firing, so the key comes back as an ordinary
    // KeyPress and can be recorded.
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // A held key is recorded once; its repeats are swallowed below without reaching the model.
    if (type == QEvent::KeyPress && !key->isAutoRepeat()) {
        if (const auto pressed = combo(key->key(), key->modifiers())) {
            // Lone keys are handed over as well, since taking or refusing a combination is up to
            // the model.
            model_.record(*pressed, *action);
        } else if (!isModifierKey(key->key()) && !(key->modifiers() & modifierKeys)) {
            // A key with no stored code, pressed alone, still earns the hint any lone key gets.
            model_.setMessage(std::string(SettingsModel::modifierHint));
        }
    }
    return true;
}

} // namespace brivola
