#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/SplitScreenOpen.h"
#include "shell/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/PostStartRoutine.h"
#include "shell/forms/ProgramMain.h"

int main(int argc, char** argv) {
  // Charts open in the chart windows, several side by side in split screens.
  mivo::RegisterChartWindow();
  mivo::RegisterSplitScreenWindow();
  mivo::FrameCommandHooks().NewChart = mivo::OpenNewChartWindow;
  mivo::FrameCommandHooks().OpenSplitScreen = [](mivo::TfrmMain&, const std::vector<mivo::TFrameStep>& Steps) {
    std::vector<std::array<int, 3>> split;
    for (const mivo::TFrameStep& s : Steps) split.push_back({s.Direction, s.Panel, s.Percent});
    mivo::OpenSplitScreenWindow(1, split);
  };
  // Chart pages and split-screen pages named on the command line.
  mivo::PostStartHooks().OpenChartFile = [](const std::string& File, const std::string& Name) {
    mivo::TGlobalForms::OpenChartFile(File, Name);
  };
  mivo::PostStartHooks().OpenSplitScreen = [](const std::string& Name, const std::string& File) {
    mivo::TGlobalForms::OpenSplitScreen(Name, File);
  };
  return mivo::RunMivoDesk(argc, argv);
}
