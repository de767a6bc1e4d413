#include "shell/kit/forms/FrameCommands.h"

#include <QDialog>
#include <QWidget>

#include <map>

#include "base/Dialogs.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

std::vector<TSplitStep> SplitScreenLayout(int Index) {
  switch (Index) {
    case 0: return {{1, 1, 50}, {0, 1, 50}, {0, 2, 50}};
    case 1: return {{1, 1, 50}};
    case 2: return {{0, 1, 50}};
    case 3: return {{1, 1, 50}, {0, 1, 33}, {0, 1, 50}, {0, 2, 33}, {0, 2, 50}};
    default: return {};
  }
}

TFrameCommandHooks& FrameCommandHooks() {
  static TFrameCommandHooks hooks;
  return hooks;
}

void ShowFeatureNotAvailable() { MessageDlg(kFeatureNotAvailable, mtInformation, {mbOK}); }

std::string HelpNotDeliveredText() {
  return "The help files are not delivered with this version of " + GlobalProperties()->ProductTitle +
         ", so this help topic cannot be shown.";
}

void ShowHelpNotDelivered(int) { MessageDlg(HelpNotDeliveredText(), mtInformation, {mbOK}); }

void ShowHelpContext(int Context) {
  if (FrameCommandHooks().ShowHelp)
    FrameCommandHooks().ShowHelp(Context);
  else
    ShowHelpNotDelivered(Context);
}

TDownloadResult& LastDownload() {
  static TDownloadResult result;
  return result;
}

std::function<int()>& DownloadAlertRun() {
  static std::function<int()> run;
  return run;
}

bool ConfirmClosingWindows(IMainFrame& Frame, bool Exit) {
  const std::size_t n = Frame.OpenWindows.size();
  if (n == 0 || (!Exit && n == 1)) return true;
  const std::string windows = n == 1 ? "the open window" : "all " + std::to_string(n) + " open windows";
  const std::string text = Exit ? "Do you wish to close " + windows + " and exit " + GlobalProperties()->ProductTitle + "?"
                                : "Do you wish to close " + windows + "?";
  return MessageDlg(text, mtConfirmation, {mbYes, mbNo}) == mrYes;
}

namespace {
std::map<std::string, TDialogFactory>& DialogClasses() {
  static std::map<std::string, TDialogFactory> table;
  return table;
}
}  // namespace

void RegisterDialogClass(const std::string& DialogClass, TDialogFactory Factory) {
  DialogClasses()[DialogClass] = std::move(Factory);
}

void UnregisterDialogClass(const std::string& DialogClass) { DialogClasses().erase(DialogClass); }

std::unique_ptr<QDialog> MakeDialog(const std::string& DialogClass, QWidget* Owner) {
  auto it = DialogClasses().find(DialogClass);
  return it == DialogClasses().end() || !it->second ? nullptr : it->second(Owner);
}

bool HasDialogClass(const std::string& DialogClass) {
  auto it = DialogClasses().find(DialogClass);
  return it != DialogClasses().end() && it->second;
}

}  // namespace mivo
