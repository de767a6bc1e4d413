#include "shell/forms/SetupWindows.h"

#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "setup/forms/MaintainSymbolsWizardForm.h"

namespace mivo {

void InstallSetupWindows() {
  TSetupWindowHooks& hooks = SetupWindowHooks();
  hooks.ShowHelp = [](int Context) {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(Context);
  };
  hooks.NotifyWindows = [](int Code, const std::string& Text) {
    if (TfrmMain* frame = MainForm()) frame->NotifyWindows(Code, Text);
  };
  hooks.ProgramFolder = []() -> std::string {
    if (TfrmMain* frame = MainForm()) return frame->ProgramFolder();
    return std::string();
  };
  RegisterDialogClass("TfrmMaintainSymbolsWizard",
                      [](QWidget* Owner) { return std::make_unique<TfrmMaintainSymbolsWizard>(Owner); });
  InstallDownloadSymbolUpdate();
}

}  // namespace mivo
