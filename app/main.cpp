#include "chartwindows/forms/ChartWindowForm.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/ProgramMain.h"

int main(int argc, char** argv) {
  // Charts open in the chart windows.
  mivo::RegisterChartWindow();
  mivo::FrameCommandHooks().NewChart = mivo::OpenNewChartWindow;
  return mivo::RunMivoDesk(argc, argv);
}
