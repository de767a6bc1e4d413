#pragma once
// TColor to QColor and back. System colours (negative values) take the
// current value of the matching role of the application's palette.
#include <QColor>
#include <QPalette>

#include "core/Colors.h"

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

}  // namespace mivo::platform
