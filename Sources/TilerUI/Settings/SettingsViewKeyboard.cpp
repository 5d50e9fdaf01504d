/*
 * Builds the keyboard page of the settings window: a card of toggles for the prefix modifiers, one
 * card of action rows for each cheat sheet group, and a button that resets everything. Widgets are
 * filled from the model's state while the page is built. Clicks go back to the model through edit,
 * setRecording and setMessage, and no handler here touches a widget, so a change only shows once
 * the page is built again. CapsuleButton is the clickable frame shared by the prefix toggles and
 * the key chords.
 */
#include "TilerCore/CheatSheet.h"
#include "TilerSystem/Controller/TilerController.h"
#include "TilerUI/Look/BoxLayouts.h"
#include "TilerUI/Look/KeyChord.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookLabel.h"
#include "TilerUI/Look/LookRoot.h"
#include "TilerUI/Look/Pill.h"
#include "TilerUI/Settings/SettingsTexts.h"
#include "TilerUI/Settings/SettingsView.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace brivola {
namespace {

// A capsule button around its content, drawn in the given fill and border.
class CapsuleButton final : public QAbstractButton {
public:
    // Colours are passed as pointers to palette members and looked up at each paint, so the button
    // follows the palette in force instead of keeping a copied colour.
    CapsuleButton(QWidget* content, QColor LookPalette::*fill, QColor LookPalette::*border, int padding,
                  QWidget* parent = nullptr)
        : QAbstractButton(parent), fill_(fill), border_(border) {
        auto* across = new QHBoxLayout(this);
        across->setContentsMargins(padding, 0, padding, 0);
        content->setParent(this);
        // The content lets mouse events through, so a click on the text counts as a click on the
        // button.
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        across->addWidget(content, 0, Qt::AlignCenter);
        setMinimumHeight(28);
        // The size hint comes from the layout: the content's width plus the padding on both sides.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Without a fill nothing is painted, not even a border that was given.
        if (fill_ == nullptr) {
            return;
        }
        const LookPalette palette = look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintPill(painter, QRectF(rect()), palette.*fill_,
                  border_ ? std::optional<QColor>(palette.*border_) : std::nullopt);
    }

private:
    QColor LookPalette::*fill_;
    QColor LookPalette::*border_;
};

// The order of the table is the order on screen; each title also serves as the object name and the
// accessible name.
struct PrefixPill {
    Modifiers modifier;
    const char* title;
};
constexpr PrefixPill prefixPills[] = {{Modifiers::control, "Ctrl"},
                                      {Modifiers::option, "Alt"},
                                      {Modifiers::shift, "Shift"},
                                      {Modifiers::command, "Super"}};

} // namespace

QWidget* SettingsView::keyboard() {
    const ShortcutMap& map = model_.settings().shortcuts;
    auto* page = new QWidget;
    // Qualified because the new variable has the function's name and would already hide it in its
    // own initialiser.
    auto* column = brivola::column(page, 22);

    auto* pills = new QWidget;
    auto* across = line(pills, 6);
    for (const PrefixPill& pill : prefixPills) {
        const bool on = map.prefix.contains(pill.modifier);
        auto* label =
            new LookLabel(QString::fromUtf8(pill.title), LookFont::font(LookFont::inter, 12, QFont::DemiBold),
                          on ? &LookPalette::onSelected : &LookPalette::textSecondary);
        auto* button = new CapsuleButton(label, on ? &LookPalette::selected : &LookPalette::raised,
                                         on ? nullptr : &LookPalette::hairline, 12, pills);
        button->setObjectName(QString::fromUtf8(pill.title));
        button->setAccessibleName(QString::fromUtf8(pill.title));
        button->setProperty("selected", on);
        // The handler runs long after the loop has ended, so it holds the modifier by value.
        const Modifiers modifier = pill.modifier;
        connect(button, &QAbstractButton::clicked, this, [this, modifier] {
            model_.edit([modifier](TilerSettings& s) {
                // The toggle is decided on the prefix stored at the time of the edit, not on the
                // state drawn. With Ctrl and Alt stored, a click on Alt leaves Ctrl, and a click
                // on Shift gives all three.
                const Modifiers stored = s.shortcuts.prefix;
                s.shortcuts.setPrefix(stored.contains(modifier) ? stored.subtracting(modifier)
                                                                : stored | modifier);
            });
        });
        across->addWidget(button);
    }
    column->addWidget(card("Every shortcut starts with", SettingsTexts::keyboardFootnote(model_.message()),
                           {{"Prefix keys", {}, {}, pills}}));

    // Each group scans the full action list, so rows keep the order of allTilerActions within
    // their card. A group without actions would still get a card, with no rows.
    for (const CheatSheet::Group group : CheatSheet::allGroups) {
        std::vector<TilerAction> actions;
        for (const TilerAction action : allTilerActions()) {
            if (brivola::group(action) == group) {
                actions.push_back(action);
            }
        }
        std::vector<Row> rows;
        for (const TilerAction action : actions) {
            // The warning weighs the map against the system's shortcuts and the actions the
            // controller could not register, as they stand while the page is built.
            rows.push_back(
                {std::string(title(action)), std::nullopt,
                 SettingsTexts::shortcutWarning(map, action, model_.controller().systemShortcuts(),
                                                model_.controller().unregisteredActions().contains(action)),
                 shortcutRow(action, false)});
        }
        column->addWidget(card(std::string(CheatSheet::title(group)), std::nullopt, std::move(rows)));
    }

    column->addWidget(trailingRight(softButton("Reset all shortcuts", false, [this] {
        model_.edit([](TilerSettings& s) { s.shortcuts.resetAll(); });
        model_.setMessage(std::nullopt);
    })));
    return page;
}

// Builds the control at the end of an action's row: the chord, which starts or stops recording,
// and a reset button where there is something to reset.
QWidget* SettingsView::shortcutRow(TilerAction action, bool) {
    const ShortcutMap& map = model_.settings().shortcuts;
    const auto combo = map.combo(action);
    // An empty optional equals no action, so no row is in recording state while nothing is
    // recorded, and at most one action matches otherwise.
    const bool recording = model_.recording() == action;

    auto* strip = new QWidget;
    auto* across = line(strip, 8);
    // The two branches have different pointer types; the cast gives the conditional a common one.
    QWidget* label =
        recording ? static_cast<QWidget*>(new LookLabel(QStringLiteral("Press keys…"),
                                                        LookFont::font(LookFont::inter, 12, QFont::DemiBold),
                                                        &LookPalette::accentText))
                  : new KeyChord(combo);
    // Outside recording both colours are null, so the capsule paints nothing and only the chord
    // shows.
    auto* chord = new CapsuleButton(label, recording ? &LookPalette::accentSoft : nullptr,
                                    recording ? &LookPalette::accent : nullptr, 8, strip);
    chord->setObjectName(QStringLiteral("chord-") + QString::fromStdString(std::string(toString(action))));
    chord->setAccessibleName(QString::fromStdString(SettingsTexts::chordAccessibility(action, combo)));
    connect(chord, &QAbstractButton::clicked, this, [this, action] {
        // An old message goes first. Clicking the recording row stops it; clicking another row
        // moves the recording there, since the model holds one action.
        model_.setMessage(std::nullopt);
        model_.setRecording(model_.recording() == action ? std::nullopt : std::optional<TilerAction>(action));
    });
    across->addWidget(chord);
    // A disabled action counts as changed too, so it can be brought back with the same button.
    if (map.overrides.contains(action) || map.disabled.contains(action)) {
        auto* reset = softButton("Reset", true, [this, action] {
            model_.edit([action](TilerSettings& s) { s.shortcuts.reset(action); });
        });
        reset->setObjectName(QStringLiteral("reset-") +
                             QString::fromStdString(std::string(toString(action))));
        across->addWidget(reset);
    }
    return strip;
}

} // namespace brivola
