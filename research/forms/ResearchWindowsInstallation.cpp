#include "research/forms/ResearchWindowsInstallation.h"

#include "research/forms/FXCalculator.h"
#include "research/forms/FXPairsForm.h"
#include "research/forms/FutureChainsForm.h"
#include "research/forms/FuturesResearchForm.h"
#include "research/forms/GannEmblemForecaster.h"
#include "research/forms/HVPropertiesForm.h"
#include "research/forms/InterEconomyForm.h"
#include "research/forms/InterMarketForm.h"
#include "research/forms/SquareOf144Calculator.h"
#include "research/forms/SquareOf9Calculator.h"
#include "research/forms/WarrantScannerForm.h"

namespace mivo {

void InstallResearchWindows() {
  RegisterGannEmblemForecaster();
  RegisterSquareOf144Calculator();
  RegisterSquareOf9Calculator();
  // "FX Calculator" and "FX Pairs".
  RegisterFXCalculator();
  RegisterFXPairsWindow();
  // "Inter Market" and "Inter Economy".
  RegisterInterMarketWindow();
  RegisterInterEconomyWindow();
  // "Warrant Scanner", "Interest Rates", "Yield Curve" and "Historical Volatility".
  RegisterWarrantScannerWindow();
  RegisterRateAndVolatilityDialogs();
  // "Futures Chains" and "Futures Research".
  RegisterFutureChainsWindow();
  RegisterFuturesResearchWindow();
}

}  // namespace mivo
