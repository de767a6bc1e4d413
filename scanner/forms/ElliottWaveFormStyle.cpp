// The embedded Elliott-wave form's background, apart from the form itself:
// the style controller's header and the chart dialog helpers name different
// types alike.
#include <QScrollArea>

#include "scanner/forms/ElliottWaveScannerForms.h"
#include "shell/kit/dmStyleControllerUnit.h"

namespace mivo {

void TfrmElliottWaveScanPropertiesEmbedded::SetBackground(bool Parent) {
  if (Parent) {
    sbMain->setAutoFillBackground(false);
    sbMain->viewport()->setAutoFillBackground(false);
    if (sbMain->widget()) sbMain->widget()->setAutoFillBackground(false);
    return;
  }
  if (dmStyleController) dmStyleController->ApplyStyle({sbMain, pnlCriteria, pnlAdvanced}, 2, 2);
}

}  // namespace mivo
