#pragma once

// What assistive technology learns of the interface's own controls, which Qt would otherwise see as
// plain widgets: a switch is a button with the value "On" or "Off", a pop-up menu has the chosen title as
// its value, segments and tile handles hold a button per painted piece, a key chord is one element, the
// float notice is a notification, texts are static text or headings, and the brand mark and the symbols are
// not shown at all.
class QWidget;

namespace brivola::LookAccessibility {

// Teaches Qt's accessibility layer these controls; only the first call does the work. Every control
// concerned calls it when it is made.
void install();

// Marks `widget` as a notification (the float notice), which is read out when it shows. Call it before
// anything tells the accessibility layer about the widget.
void markNotification(QWidget& widget);

// Marks a button as one tab of a row of tabs (the settings window's rail), selected or not: assistive
// technology reads it as a page tab that can be selected, and which is. Call it before anything tells
// the accessibility layer about the button.
void markTab(QWidget& button, bool selected);

} // namespace brivola::LookAccessibility
