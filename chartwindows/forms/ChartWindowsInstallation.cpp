#include "chartwindows/forms/ChartWindowsInstallation.h"

#include "chartwindows/forms/ChartDialogs.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/SeriesPropertiesForm.h"
#include "chartwindows/forms/SplitScreenOpen.h"
#include "chartwindows/forms/SymbolLookupForm.h"

namespace mivo {

void InstallChartWindows() {
  InstallChartDialogs();
  InstallSeriesDialogs();
  RegisterChartWindow();
  RegisterSplitScreenWindow();
  // By class name.
  RegisterSymbolLookupDialogs();
}

}  // namespace mivo
