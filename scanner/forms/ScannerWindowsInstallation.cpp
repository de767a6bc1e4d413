#include "scanner/forms/ScannerWindowsInstallation.h"

#include "scanner/ElliottWaveScannerItems.h"
#include "fundamentals/FundamentalScannerItems.h"
#include "scanner/PatternScannerItems.h"
#include "scanner/ScannerInitialisationUnit.h"
#include "scanner/forms/ElliottWaveScannerForms.h"
#include "scanner/forms/FundamentalScannerForms.h"
#include "scanner/forms/PrecomputedScansWindow.h"
#include "scanner/forms/ScannerWindow.h"

namespace mivo {

void InstallScannerWindows() {
  InstallPatternScannerSteps();
  RegisterScannerWindow();
  RegisterPrecomputedScansWindow();
  ScannerRegistrationSteps().Fundamental = RegisterFundamentalScannerItems;
  InstallFundamentalScannerForms();
  ScannerRegistrationSteps().ElliottWave = RegisterElliottWaveScannerItem;
  InstallElliottWaveScannerForms();
}

}  // namespace mivo
