#include "shell/forms/PostStartRoutine.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/Dialogs.h"
#include "database/MainDataModule.h"
#include "platform/FileLookup.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SampleDatabase.h"
#include "shell/forms/AccessBar.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "shell/kit/RememberedDialogs.h"

namespace mivo {

namespace fs = std::filesystem;

TPostStartHooks& PostStartHooks() {
  static TPostStartHooks hooks;
  return hooks;
}

std::vector<std::string>& CommandLineParameters() {
  static std::vector<std::string> parameters;
  return parameters;
}

namespace {

void SetVisible(TfrmMain& frame, const char* name, bool visible) {
  for (QAction* a : frame.findChildren<QAction*>(name)) a->setVisible(visible);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The name without its folder, cut before its first ".".
std::string ShortName(const fs::path& file) {
  std::string name = file.filename().string();
  return name.substr(0, name.find('.'));
}

}  // namespace

void OpenCommandLineDocument(const std::vector<std::string>& Parameters) {
  std::string joined;
  for (const std::string& p : Parameters) joined += (joined.empty() ? "" : " ") + p;
  while (!joined.empty() && std::isspace(static_cast<unsigned char>(joined.back()))) joined.pop_back();
  std::size_t first = joined.find_first_not_of(" \t");
  if (first == std::string::npos) return;
  joined.erase(0, first);
  std::error_code ec;
  fs::path file = fs::weakly_canonical(joined, ec);
  if (ec) file = joined;
  if (!fs::is_regular_file(file, ec)) return;
  std::string ext = Upper(file.extension().string());
  TPostStartHooks& h = PostStartHooks();
  if (ext == ".OPL") {
    // Chart pages and split screens load under the openers' guard; this one too.
    if (h.OpenPositionsFile) TGlobalForms::LoadDocument(file.string(), [&] { h.OpenPositionsFile(file.string()); });
  } else if (ext == ".MCP") {
    if (h.OpenChartFile) h.OpenChartFile(file.string(), ShortName(file));
  } else if (ext == ".MCS") {
    if (h.OpenSplitScreen) h.OpenSplitScreen(ShortName(file), file.string());
  }
}

void RunPostStartRoutine(TfrmMain& frame) {
  TMIVOKelvarnSettings* settings = KelvarnSettings();
  TPostStartHooks& h = PostStartHooks();
  // 2-3. The layout; the list-exchange item follows the provider.
  frame.LoadLayout();
  SetVisible(frame, "mitmVireldoListExchange", frame.RemoteData() && frame.RemoteData()->HasProvider("Vireldo"));
  // 4. The splash has enabled the frame; wait for that to be seen.
  QElapsedTimer wait;
  wait.start();
  while (!frame.isEnabled() && wait.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);

  // 5. A large temporary symbols table is offered for merging.
  // The table's file is named in whatever case the engine or an older copy wrote it.
  std::error_code ec;
  const std::optional<fs::path> remote =
      GlobalProperties()->SymbolsFolder.empty()
          ? std::nullopt
          : platform::FindPathIgnoringCase(GlobalProperties()->SymbolsFolder, "SymRemot.dbf");
  if (remote && fs::is_regular_file(*remote, ec)) {
    double mb = static_cast<double>(fs::file_size(*remote, ec)) / 1024.0 / 1024.0;
    if (!ec && mb > 2) {
      char text[200];
      std::snprintf(text, sizeof text,
                    "Your temporary symbols database is currently %8.2f MB.\rWould you like to move these to your "
                    "main symbols database?",
                    mb);
      if (MessageDlg(text, mtConfirmation, {mbYes, mbNo}) == mrYes) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bool ok = !h.MergeTemporarySymbols || h.MergeTemporarySymbols();
        QApplication::restoreOverrideCursor();
        if (!ok) MessageDlg("You do not have enough disk space to perform this operation", mtInformation, {mbOK});
      }
    }
  }

  // 6. The start-up wizard unless the first database is ours. The sample
  // database a first start made counts as none: the new user still chooses.
  const auto& databases = settings->GetDatabases();
  // Without the set-up subsystem's wizard there is nothing to configure with:
  // the start goes on as it is.
  if (h.StartUpWizard && (databases.empty() || Upper(databases.front()->FormatName) != "MIVO INT" ||
                          IsSampleDatabase(MainProgramFolder(), databases.front()->Location))) {
    int result = h.StartUpWizard(frame);
    if (result == mrAbort) return;
    // mrNone: the user chose not to see the wizard; the start goes on.
    if (result != mrNone && settings->GetDatabases().empty()) {
      frame.close();
      return;
    }
  }

  // 7. The registries.
  frame.SetHelpFile(GlobalProperties()->ProductTitle);
  TApplicationInitialisation::InitialiseApplication();
  if (frame.Closing) return;

  // 8. The download login, offered once. An account is optional: without
  // one the program goes on with its local data, and download, news and data
  // on demand each say what they need when first used.
  // Only a registered download provider can give the login. After one
  // offer the user asks for it in File > Settings > Data Providers.
  if (frame.RemoteData() && frame.RemoteData()->HasProvider("MIVO") && settings->IsLoginMissing(false) &&
      !settings->GetLoginOffered()) {
    settings->SetLoginOffered(true);
    frame.RemoteData()->EditProviderSettings("MIVO");
    settings->ReloadLogin();
  }
  // 9.
  SetVisible(frame, "mnuToolsStartupWizard", settings->GetDatabases().empty());
  // 10. A market-data vendor's software.
  std::string service;
  if (settings->CheckESignalInstalled(service)) {
    const std::string& title = GlobalProperties()->ProductTitle;
    MessageDlg(title + " has detected that the " + service +
                   " data service may be installed on this machine.\r\rYou will now be prompted to select which data "
                   "services you wish to use.",
               mtInformation, {mbOK});
    if (h.EditExchanges) h.EditExchanges(frame);
  }
  // 11. The sample account and portfolio, once.
  if (!settings->GetSampleInstalled() && PortfolioDatabase) {
    bool installed = false;
    try {
      installed = PortfolioDatabase->InstallSampleData();
    } catch (...) {
      installed = false;
    }
    settings->SetSampleInstalled(installed);
  }
  // 12.
  SetVisible(frame, "mitmFXCalculator", true);
  SetVisible(frame, "mitmRavoZadaz", true);
  // 13. What fails from here on is not shown.
  if (frame.Closing) return;
  // The ticker shows the first headline whenever new ones arrive; without a
  // login there are none to ask for.
  if (!settings->IsLoginMissing(false)) try {
      frame.NewsCollection = CreateNewsCollection();
      TfrmMain* f = &frame;
      frame.NewsCollection->OnChanged = [f] {
        if (f->AccessBar()) f->AccessBar()->NewsChanged();
      };
      frame.NewsCollection->RequestHeadlines(frame.NewsDefaultMarket ? frame.NewsDefaultMarket() : std::string(),
                                             true);
    } catch (...) {
    }
  try {
    if (settings->GetShowStartPage()) {
      int page = settings->ReadDefaultStartPage();
      if (h.OpenStartPage)
        h.OpenStartPage(frame, page);
      else if (frame.Commands()) {
        static const char* const kCommands[] = {nullptr, "actMivoDesk", "actSorvane", "actQuorvel",
                                                "actViewStartPage", "actFundamentalStart", "actViewNorvessaStartPage"};
        // A start page whose subsystem is not there is left out without a word.
        if (page > 0 && page < 7 && frame.Commands()->CanRun(kCommands[page])) frame.Commands()->Execute(kCommands[page]);
      }
    }
  } catch (...) {
  }
  SetVisible(frame, "mnuViewClockBar", false);
  if (frame.AccessBar()) frame.AccessBar()->ShowNewsHeader(true);
  try {
    if (IBrokerIntegrationManager* brokers = BrokerIntegration()) {
      brokers->DeInitialiseBrokers();
      brokers->InitialiseBrokers();
      TApplicationInitialisation::InitialiseDrawingTools();
      brokers->LoginStartupAccounts();
    } else {
      TApplicationInitialisation::InitialiseDrawingTools();
    }
  } catch (...) {
  }
  try {
    OpenCommandLineDocument(CommandLineParameters());
  } catch (...) {
  }
}

void RunAfterStart(TfrmMain& frame) {
  if (frame.Closing) return;
  TMIVOKelvarnSettings* settings = KelvarnSettings();
  // The handle is registered with the maker's community service under the
  // download login: without a login there is nothing to register it with.
  if (settings->GetCommunityHandle().empty() && !settings->IsLoginMissing(false) &&
      PostStartHooks().CommunityHandleWizard)
    PostStartHooks().CommunityHandleWizard(frame);
  // Without a login there is nothing to update from: no reminder.
  if (frame.Closing || settings->IsLoginMissing(false)) return;
  settings->SetReminderBox([](const std::string& caption, const std::string& text, bool& doNotRemind) {
    return MessageDlgWithCheckBox(text, caption, "Do not remind me again", mtConfirmation, {mbYes, mbNo}, 0,
                                  doNotRemind);
  });
  if (settings->CheckUpdateManagerReminder() && frame.Commands()) frame.Commands()->Execute("actDownloadData");
}

void InstallPostStartRoutine(TfrmMain& Frame) {
  Frame.OnPostStart = [](TfrmMain& f) { RunPostStartRoutine(f); };
  // Queued, so that the frame's messages (701 among them) reach it while a
  // question of this step is open.
  Frame.OnAfterStart = [](TfrmMain& f) { QTimer::singleShot(0, &f, [&f] { RunAfterStart(f); }); };
  // Message 700 from another program runs the frame's own data update.
  Frame.OnDownloadData = [&Frame] {
    if (Frame.Commands()) Frame.Commands()->Execute("actDownloadData");
  };
  // The market of the headlines asked for as windows open.
  Frame.NewsDefaultMarket = [] { return KelvarnSettings()->GetNewsDefaultMarket(); };
}

}  // namespace mivo
