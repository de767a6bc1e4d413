#include "setup/forms/DataWindows.h"

#include "setup/forms/DataWizardForm.h"
#include "setup/forms/EditSecurityForm.h"
#include "setup/forms/HistoricalDataCopyWizardForm.h"

namespace mivo {

void RegisterDataWindows() {
  RegisterEditSecurityWindow();
  RegisterHistoricalDataCopyWizard();
  RegisterDataWizard();
}

}  // namespace mivo
