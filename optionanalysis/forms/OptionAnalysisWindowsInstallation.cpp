#include "optionanalysis/forms/OptionAnalysisWindowsInstallation.h"

#include "optionanalysis/forms/OptionAnalysisWindow.h"
#include "optionanalysis/forms/PositionsForm.h"

namespace mivo {

void InstallOptionAnalysisWindows() {
  RegisterPositionsWindow();
  RegisterOptionAnalysisWindow();
}

}  // namespace mivo
