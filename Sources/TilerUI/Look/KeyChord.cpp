/*
 * Turns a shortcut into a row of key caps, one for each part CheatSheet gives, or into a single
 * dim label when there is no shortcut. The accessible name is set on the whole chord.
 */
#include "TilerUI/Look/KeyChord.h"

#include "TilerCore/CheatSheet.h"
#include "TilerUI/Look/BoxLayouts.h"
#include "TilerUI/Look/Keycap.h"
#include "TilerUI/Look/LookAccessibility.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Look/LookLabel.h"

#include <QHBoxLayout>

namespace brivola {

KeyChord::KeyChord(const std::optional<KeyCombo>& combo, QWidget* parent) : QWidget(parent) {
    // Has to come before setAccessibleName, which already tells the accessibility layer about this
    // widget.
    LookAccessibility::install();
    auto* row = line(this, 4);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!combo) {
        row->addWidget(new LookLabel(QStringLiteral("Off"), LookFont::font(LookFont::inter, 12),
                                     &LookPalette::textTertiary, this),
                       0, Qt::AlignVCenter);
        setAccessibleName(QStringLiteral("Off"));
        return;
    }
    QStringList spoken;
    for (const std::string& part : CheatSheet::parts(*combo)) {
        const QString text = QString::fromStdString(part);
        row->addWidget(new Keycap(text, this), 0, Qt::AlignVCenter);
        spoken << text;
    }
    // Parts "Ctrl" and "A" are read out as "Ctrl A".
    setAccessibleName(spoken.join(' '));
}

} // namespace brivola
