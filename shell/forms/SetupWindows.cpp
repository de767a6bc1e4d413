#include "shell/forms/SetupWindows.h"

#include "setup/forms/InitialisingDefaultDatabaseForm.h"

#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "base/Dialogs.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SampleDatabase.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/forms/PostStartRoutine.h"
#include "shell/forms/PriceDataWindows.h"
#include "setup/forms/EditExchangesForm.h"
#include "setup/forms/MaintainSymbolsWizardForm.h"
#include "setup/forms/StartUpWizardForm.h"

namespace mivo {

void ShowDisplayStrings(const std::string& Caption, const std::string& Text) {
  TfrmDisplayStrings dialog(MainForm());
  dialog.setWindowTitle(QString::fromStdString(Caption));
  dialog.SetStrings(Text);
  dialog.exec();
}

void InstallSetupWindows() {
  InstallPriceDataWindows();
  TSetupWindowHooks& hooks = SetupWindowHooks();
  hooks.ShowHelp = ShowHelpContext;
  hooks.NotifyWindows = [](int Code, const std::string& Text) {
    if (TfrmMain* frame = FrameForm()) frame->NotifyWindows(Code, Text);
  };
  hooks.ProgramFolder = []() -> std::string {
    if (TfrmMain* frame = FrameForm()) return frame->ProgramFolder();
    return std::string();
  };
  // A new, empty default database still gets the sample securities, however
  // the wizard ends afterwards.
  hooks.DefaultDatabaseMade = [] { AddSampleSecuritiesIfEmpty(Now()); };
  hooks.EnsureFundamentalDatabase = [] {
    const auto& check = TApplicationInitialisation::FundamentalDatabaseCheck;
    return !check || check();
  };
  RegisterDialogClass("TfrmMaintainSymbolsWizard",
                      [](QWidget* Owner) { return std::make_unique<TfrmMaintainSymbolsWizard>(Owner); });
  // The Tools menu's wizard offers no "Don't show" box.
  RegisterDialogClass("TfrmStartUpWizard", [](QWidget* Owner) {
    auto wizard = std::make_unique<TfrmStartUpWizard>(Owner);
    wizard->SetShowDontShowAgain(false);
    wizard->Prepare();
    return wizard;
  });
  PostStartHooks().StartUpWizard = [](TfrmMain& Frame) {
    // "Don't show this Wizard again", once ticked, is honoured.
    if (!KelvarnSettings()->ReadBool("Initialisation", "ShowStartupWizard", true)) return int(mrNone);
    TfrmStartUpWizard wizard(&Frame);
    wizard.SetShowDontShowAgain(true);
    wizard.Prepare();
    return wizard.exec();
  };
  RegisterDialogClass("TfrmEditExchanges", [](QWidget* Owner) { return std::make_unique<TfrmEditExchanges>(Owner); });
  PostStartHooks().EditExchanges = [](TfrmMain& Frame) {
    TfrmEditExchanges window(&Frame);
    window.exec();
  };
  InstallDownloadSymbolUpdate();
}

}  // namespace mivo
