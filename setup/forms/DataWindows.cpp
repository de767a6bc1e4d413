#include "setup/forms/DataWindows.h"


#include "setup/forms/DataWizardForm.h"
#include "setup/forms/EditSecurityForm.h"
#include "setup/forms/HistoricalDataCopyWizardForm.h"

#include <QApplication>

#include "settings/MIVOKelvarnGlobal.h"

namespace mivo {

std::string DataWindowsTitle() {
  if (GlobalProperties() && !GlobalProperties()->ProductTitle.empty()) return GlobalProperties()->ProductTitle;
  const std::string name = QApplication::applicationDisplayName().toStdString();
  return name.empty() ? "Mivo Desk" : name;
}

void RegisterDataWindows() {
  RegisterEditSecurityWindow();
  RegisterHistoricalDataCopyWizard();
  RegisterDataWizard();
}

}  // namespace mivo
