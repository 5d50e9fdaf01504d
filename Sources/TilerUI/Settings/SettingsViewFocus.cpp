/*
 * Builds the page for marking the window in use, dimming the others, switching by pointer and
 * choosing the sharing background. Current values are read from the settings once, and changes go
 * back through bindings to single fields of those settings. Controls that depend on another
 * setting get their enabled state at build time, so they follow a flipped switch when the page is
 * next built.
 */
#include "TilerSystem/Controller/DimmingAvailability.h"
#include "TilerUI/Look/BoxLayouts.h"
#include "TilerUI/Look/LookFont.h"
#include "TilerUI/Settings/SettingsTexts.h"
#include "TilerUI/Settings/SettingsView.h"

#include <QVBoxLayout>

namespace brivola {

QWidget* SettingsView::focus() {
    const TilerSettings& s = model_.settings();
    // Asked once, so the warning, the switch and the darkness slider agree. If dimming is stored
    // as on but can't be done here, the switch shows off and is disabled, the slider is disabled
    // and the warning appears, while the stored choice stays as it was.
    const bool canDim = model_.canDim();
    auto* page = new QWidget;
    auto* column = brivola::column(page, 22);

    // Each slider is live only while the switch above it is on: with pointer switching off, the
    // wait can be seen but not changed.
    column->addWidget(
        card("The window you are in",
             "Borders are drawn in the gaps between windows. Dimming shades every other window whole and "
             "leaves the one you are in clear.",
             {{"Mark it",
               {},
               {},
               menu({{static_cast<int>(HighlightStyle::none), "Nothing"},
                     {static_cast<int>(HighlightStyle::activeBorder), "A border"},
                     {static_cast<int>(HighlightStyle::allBorders), "Borders on every window"}},
                    static_cast<int>(s.highlight), "Mark the window in use",
                    [this](int v) {
                        // The menu deals in plain numbers. Casting back is sound because the items
                        // listed above were made from the same enumeration; a new style needs an
                        // item there to be selectable.
                        model_.bind(&TilerSettings::highlight).set(static_cast<HighlightStyle>(v));
                    })},
              {"Dim the other windows",
               {},
               canDim ? std::nullopt : std::optional<std::string>(DimmingAvailability::unavailable),
               switchControl(s.dimOthers && canDim, "Dim the other windows",
                             model_.bind(&TilerSettings::dimOthers).set, canDim)},
              {"How dark",
               {},
               {},
               sliderControl(model_.bind(&TilerSettings::dimAmount), 0.1, 0.8, std::nullopt,
                             SettingsTexts::percent, "How dark", s.dimOthers && canDim)},
              {"Switch by resting the pointer on a window",
               {},
               {},
               boundSwitch(&TilerSettings::activateOnHover, "Switch by resting the pointer on a window")},
              {"Wait before switching",
               {},
               {},
               sliderControl(model_.bind(&TilerSettings::hoverDelay), 0.1, 1.5, std::nullopt,
                             SettingsTexts::delay, "Wait before switching", s.activateOnHover)}}));

    // These four switches depend on nothing else on the page. Each names its field once, and that
    // one binding serves for both reading and writing.
    column->addWidget(
        card("On each window", std::nullopt,
             {{"Show Big, Fill and Float over each window",
               {},
               {},
               boundSwitch(&TilerSettings::hoverBar, "Show Big, Fill and Float over each window")},
              {"Show Focus, Dim and Restore on each window",
               "A thin handle at the top of each window. Point at it and it opens",
               {},
               boundSwitch(&TilerSettings::quickChip, "Show Focus, Dim and Restore on each window")},
              {"Show a bar for each stacked window",
               "Click a bar to bring that window forward",
               {},
               boundSwitch(&TilerSettings::stackChips, "Show a bar for each stacked window")},
              {"Tell me when a window floats or overlaps",
               "A message that fades by itself, like the volume one",
               {},
               boundSwitch(&TilerSettings::floatNotice, "Tell me when a window floats or overlaps")}}));

    column->addWidget(
        card("Plain screen for sharing",
             "Shortcut Ctrl+Alt+E. The window in use fills the screen on this background.",
             {{"Background",
               {},
               {},
               segments({{static_cast<int>(CleanTone::dark), "Dark"},
                         {static_cast<int>(CleanTone::gray), "Gray"},
                         {static_cast<int>(CleanTone::light), "Light"}},
                        static_cast<int>(s.cleanTone), "Background", [this](int v) {
                            // The callback reaches the setting through the model and doesn't
                            // capture the local reference, which ends with this function.
                            model_.bind(&TilerSettings::cleanTone).set(static_cast<CleanTone>(v));
                        })}}));
    return page;
}

} // namespace brivola
