// Kept apart: the style controller's header and the chart's types both name a
// TGridStyle, so this unit sees only the former. Declared in PatternScanForms.h.
#include <QWidget>

#include <vector>

#include "shell/kit/dmStyleControllerUnit.h"

namespace mivo {

void ApplyBandStyle(const std::vector<QWidget*>& Widgets) {
  if (dmStyleController) dmStyleController->ApplyStyle(Widgets, 0, 2);
}

}  // namespace mivo
