#include "platform/qt/SystemColors.h"

#include <QGuiApplication>
#include <QWidget>

namespace mivo::platform {

TSystemColorRole SystemColorRole(TColor c) {
  using P = QPalette;
  switch (c & 0xFF) {
    case 0: return {P::Active, P::Button};             // scroll bar
    case 1: return {P::Active, P::Dark};               // desktop
    case 2: return {P::Active, P::Highlight};          // active caption
    case 3: return {P::Inactive, P::Mid};              // inactive caption
    case 4: return {P::Active, P::Window};             // menu
    case 5: return {P::Active, P::Base};               // window
    case 6: return {P::Active, P::Shadow};             // window frame
    case 7: return {P::Active, P::WindowText};         // menu text
    case 8: return {P::Active, P::Text};               // window text
    case 9: return {P::Active, P::HighlightedText};    // caption text
    case 10: return {P::Active, P::Window};            // active border
    case 11: return {P::Inactive, P::Window};          // inactive border
    case 12: return {P::Active, P::Dark};              // application workspace
    case 13: return {P::Active, P::Highlight};
    case 14: return {P::Active, P::HighlightedText};
    case 15: return {P::Active, P::Button};            // button face
    case 16: return {P::Active, P::Dark};              // button shadow
    case 17: return {P::Disabled, P::Text};            // grey text
    case 18: return {P::Active, P::ButtonText};
    case 19: return {P::Inactive, P::WindowText};      // inactive caption text
    case 20: return {P::Active, P::Light};             // button highlight
    case 21: return {P::Active, P::Shadow};            // 3-D dark shadow
    case 22: return {P::Active, P::Midlight};          // 3-D light
    case 23: return {P::Active, P::ToolTipText};       // info text
    case 24: return {P::Active, P::ToolTipBase};       // info background
    case 26: return {P::Active, P::Link};              // hot light
    case 27: return {P::Active, P::Highlight};         // gradient active caption
    case 28: return {P::Inactive, P::Midlight};        // gradient inactive caption
    case 29: return {P::Active, P::Highlight};         // menu highlight
    case 30: return {P::Active, P::Window};            // menu bar
    default: return {P::Active, P::Window};
  }
}

TColor ColorToRGB(TColor color) {
  if (!IsSystemColor(color)) return color;
  TSystemColorRole r = SystemColorRole(color);
  QPalette pal = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
  return FromQColor(pal.color(r.group, r.role));
}

QColor ToQColor(TColor color) {
  if (color == clNone) return QColor(Qt::transparent);
  TColor c = ColorToRGB(color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor FromQColor(const QColor& color) { return RGBColor(color.red(), color.green(), color.blue()); }

TColor WidgetColor(const QWidget* widget) { return FromQColor(widget->palette().color(QPalette::Window)); }

void SetWidgetColor(QWidget* widget, TColor color) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  widget->setPalette(pal);
  widget->setAutoFillBackground(true);
}

TColor WidgetFontColor(const QWidget* widget) { return FromQColor(widget->palette().color(QPalette::WindowText)); }

void SetWidgetFontColor(QWidget* widget, TColor color) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::WindowText, ToQColor(color));
  pal.setColor(QPalette::Text, ToQColor(color));
  widget->setPalette(pal);
}

}  // namespace mivo::platform
