#include "scanner/ScannerInitialisationUnit.h"

#include "scanner/ChartScannerItems.h"
#include "scanner/IndicatorScannerItems.h"

namespace mivo {

TScannerRegistrationSteps& ScannerRegistrationSteps() {
  static TScannerRegistrationSteps steps;
  return steps;
}

void RegisterScannerItems() {
  RegisterChartScannerItems();
  const TScannerRegistrationSteps& steps = ScannerRegistrationSteps();
  for (const std::function<void()>* step :
       {&steps.Candlestick, &steps.ElliottWave, &steps.Gartley, &steps.Abc, &steps.Fundamental})
    if (*step) (*step)();
  RegisterIndicatorScannerItems();
}

}  // namespace mivo
