#pragma once
// The one procedure that fills the scanner registries with every kind of
// criterion, once at start-up. The order of the families is the order of the
// categories wherever the registry lists them.
#include <functional>

namespace mivo {

// The families that register themselves from their own subsystems; an empty
// step registers nothing.
struct TScannerRegistrationSteps {
  std::function<void()> Candlestick;  // "HiLites": "Candlestick Pattern"
  std::function<void()> ElliottWave;  // "HiLites": "Elliott Wave"
  std::function<void()> Gartley;      // "HiLites": "Gartley Pattern"
  std::function<void()> Abc;          // "HiLites": "ABC Points"
  std::function<void()> Fundamental;  // "Fundamental", "Fundamental Experts"
};
TScannerRegistrationSteps& ScannerRegistrationSteps();

// Chart price criteria, the four families above, then the indicator and
// signal criteria. Nothing is caught: a family's failure stops the rest and
// reaches the start-up, which ends the program.
void RegisterScannerItems();

}  // namespace mivo
