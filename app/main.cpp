#include "chart/ChartSeriesInitialisationUnit.h"
#include "chartwindows/forms/ChartDialogs.h"
#include "chartwindows/forms/SeriesPropertiesForm.h"
#include "indicators/IndicatorRegistration.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/forms/ProgramMain.h"

int main(int argc, char** argv) {
  // The program's subsystems join the start-up's registration steps, which
  // run them in their fixed order once the main frame is up.
  mivo::RegistrationSteps().ChartSeries = [] { mivo::RegisterChartSeries(); };
  mivo::RegistrationSteps().Indicators = [] { mivo::RegisterIndicators(); };
  // The chart's property dialogs: the chart engine only knows their hooks.
  mivo::InstallChartDialogs();
  mivo::InstallSeriesDialogs();
  return mivo::RunMivoDesk(argc, argv);
}
