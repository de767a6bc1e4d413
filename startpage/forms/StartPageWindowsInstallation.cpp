#include "startpage/forms/StartPageWindowsInstallation.h"

#include "startpage/forms/MivoDeskStartPage.h"
#include "startpage/forms/NewsWindow.h"
#include "startpage/forms/StartPageForm.h"
#include "startpage/forms/StartPageListPanels.h"

namespace mivo {

void InstallStartPageWindows() {
  RegisterNewsWindows();
  RegisterStartPageWindow();
  RegisterStartPageListPanels();
  RegisterMivoDeskStartPage();
}

}  // namespace mivo
