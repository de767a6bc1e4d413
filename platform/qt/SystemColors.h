#pragma once
// TColor to QColor and back. System colours (negative values) take the
// current value of the matching role of the application's palette.
#include <QColor>
#include <QPalette>

class QWidget;

#include "base/Colors.h"

namespace mivo::platform {

// The colour as RGB (0x00BBGGRR): system colours resolved, others unchanged.
TColor ColorToRGB(TColor color);
// clNone gives a transparent colour.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// The palette group and role a system colour stands for.
struct TSystemColorRole {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};
TSystemColorRole SystemColorRole(TColor systemColor);

// A control's colour: its background (the palette's window role). Setting it
// makes the control paint its background in that colour.
TColor WidgetColor(const QWidget* widget);
void SetWidgetColor(QWidget* widget, TColor color);
// The control's text colour (the palette's window-text role).
TColor WidgetFontColor(const QWidget* widget);
void SetWidgetFontColor(QWidget* widget, TColor color);

}  // namespace mivo::platform
