#include "shell/forms/MainCommands.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTimer>
#include <QLayout>
#include <QStyle>
#include <QToolButton>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/WindowUtils.h"
#include "core/forms/SubjectForms.h"
#include "core/RemoteData.h"
#include "database/SymbolsDatabaseUnit.h"
#include "online/distribution/DistributionController.h"
#include "online/SymbolDownloader.h"
#include "online/forms/AutoUpdateForm.h"
#include "online/forms/DistributionForm.h"
#include "online/forms/DownloadingForm.h"
#include "settings/GlobalHousekeeping.h"
#include "settings/FeatureUsage.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "setup/forms/ApplicationOptionsForm.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"
#include "shell/forms/AboutForm.h"
#include "shell/kit/forms/ActionInProgressForm.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/SupportCenterForm.h"
#include "shell/forms/ViewLogForm.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {

// -1 when the alerts are not run after a download.
int RunAlertsAfterDistribution() {
  if (!DownloadAlertRun() || !KelvarnSettings()->GetRunAfterDownload()) return -1;
  return DownloadAlertRun()();
}

// "yymmdd_hhnnss.*" as the download names its files, with a real date. The
// years are read within the century around today (up to 20 years ahead), so
// a cut-off many years back never takes this century's files for older ones.
bool DownloadedFileDate(const std::string& name, TDateTime today, TDateTime& date) {
  if (name.size() < 14 || name[6] != '_' || name[13] != '.') return false;
  for (int i = 0; i < 6; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  const int yymmdd = std::stoi(name.substr(0, 6));
  const int current = YearOf(today);
  int year = current / 100 * 100 + yymmdd / 10000;
  if (year > current + 20) year -= 100;
  return TryEncodeDate(year, yymmdd / 100 % 100, yymmdd % 100, date);
}

// Once distributed, the downloaded files are kept for the configured days
// when the user asked for their removal. Only the folder's own regular files
// go: neither the folder nor an entry in it is followed as a link.
void RemoveOldDownloadedFiles() {
  TMIVOKelvarnSettings* settings = KelvarnSettings();
  if (!settings->GetRemoveDownloadedFiles() || settings->ProgramFolder().empty()) return;
  std::string program = settings->ProgramFolder();
  if (program.back() != '/') program += '/';
  const fs::path folder = program + "Download";
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return;
  const auto& clock = DownloadServices().Clock;
  const TDateTime today = DateOf(clock ? clock() : Now());
  const TDateTime cutOff = today - std::max(settings->GetRemoveDownloadedFilesDays(), 0);
  std::vector<fs::path> old;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    TDateTime date = 0;
    std::error_code kind;
    if (DownloadedFileDate(it->path().filename().string(), today, date) && date <= cutOff &&
        fs::is_regular_file(it->symlink_status(kind)))
      old.push_back(it->path());
  }
  for (const fs::path& p : old) fs::remove(p, ec);  // a file that cannot go stays
}

void OfferNewAlerts(TfrmMain& frame, int count) {
  if (count <= 0 || LastDownload().HadErrors) return;
  const std::string alerts = count == 1 ? " New Alert." : " New Alerts.";
  if (MessageDlg("You have " + IntToStr(count) + alerts + "\nDo you wish to view them now?", mtInformation,
                 {mbYes, mbNo}) != mrYes)
    return;
  bool created = false;
  TGlobalForms::OpenWindow(0, "Alerts", "Alerts", TGlobalForms::okOpenChildFormLocked,
                           [](IOpenedWindow& w) { w.SetOption("Page", 1); }, &created);
  if (!created) frame.NotifyWindows(91, "");
}

}  // namespace

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The name without its folder, cut before its first ".".
std::string ShortName(const std::string& file) {
  std::string name = fs::path(file).filename().string();
  return name.substr(0, name.find('.'));
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The window class each of these commands opens: while its subsystem has not
// registered it, the command says so before it asks for any file.
const std::map<std::string, std::string>& CommandWindowClasses() {
  static const std::map<std::string, std::string> classes = {
      {"actQuotesList", "Quote List"},           {"actQuotesListNew", "Quote List"},
      {"actScannerMarket", "Scanner"},           {"actScannerMarketNew", "Scanner"},
      {"actScannerMarketResults", "Online Market Scanner"},
      {"actScannerTrade", "Trade Finder"},       {"actScannerTradeNew", "Trade Finder"},
      {"actScannerTradeResults", "Option Scanner"},
      {"actScannerWarrant", "Warrant Scanner"},  {"actSystemBuilder", "System Builder"},
      {"mitmSystemBuilderNew", "System Builder"}, {"actSystemStops", "SystemStops"},
      {"mitmSystemStopNew", "SystemStops"},      {"actChartVolatility", "Volatility"},
      {"actChartVolatilitySkew", "Volatility Skew"},
      {"actViewStartPage", "Tandrel Start Page"}, {"actFundamentalStart", "Fundamental (Start Page)"},
      {"mitmOpenPositions", "Positions"},        {"actAccountInfo", "Broker Accounts"},
      {"actMivoDesk", "MivoDesk Start Page"},    {"actSorvane", "Summary Page"},
      {"actQuorvel", "Chart"},                   {"actViewNorvessaStartPage", "Norvessa Start Page"},
  };
  return classes;
}
}  // namespace

std::vector<std::string> TMainCommands::RecentPositionsFiles() const {
  TRecentFilesList recent(10, "Option positions", frame_.ProgramFolder());
  std::vector<std::string> files;
  std::error_code ec;
  for (const std::string& file : recent.Items)
    if (fs::is_regular_file(file, ec)) files.push_back(file);
  return files;
}

namespace {
// Runs the spread update and tells what it did, or what it needs.
std::string UpdateSpreadsText() {
  const TSpreadsUpdate done = SymbolsDatabase ? SymbolsDatabase->UpdateSpreads() : TSpreadsUpdate();
  if (!done.Opened)
    return "The spreads could not be updated: no default price database is open.\r\rChoose one in File > Settings > "
           "Databases.";
  if (done.Spreads == 0)
    return "No spreads are defined, so none was updated.\r\rSpreads come with the data update (Tools > Update "
           "Manager), which needs a login at the data service.";
  std::string text = "Spreads updated: " + std::to_string(done.Updated) + " of " + std::to_string(done.Spreads) + ".";
  if (done.Updated < done.Spreads)
    text += "\r\rA spread gets no prices while a security of its legs has none on the same days in the default "
            "price database.";
  return text;
}
}  // namespace

std::string TMainCommands::NextUntitledName() const {
  std::vector<std::string> captions;
  for (const auto& info : frame_.OpenWindows) captions.push_back(info->Form->GetWindowTitle());
  return NextUntitledCaption(captions);
}

std::vector<std::string> TMainCommands::ChooseFiles(const std::string& Folder, const std::string& Filter,
                                                    const std::string& DefaultExt, const std::string& Title,
                                                    bool Several) {
  std::string program = frame_.ProgramFolder();
  std::string folder = program + Folder + "/";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) folder = program;
  platform::TFileDialogRequest request;
  request.caption = Title;
  request.initialDir = folder;
  request.filter = Filter;
  request.defaultExt = DefaultExt;
  request.multiSelect = Several;
  platform::TFileDialogAnswer answer = platform::ExecuteFileDialog(request);
  std::vector<std::string> files;
  if (!answer.accepted) return files;
  // A file that is gone by now is passed over.
  for (const std::string& f : answer.files)
    if (fs::is_regular_file(f, ec)) files.push_back(f);
  return files;
}

namespace {
void RegisterFrameDialogClasses();
}  // namespace

TMainCommands::TMainCommands(TfrmMain& Frame) : QObject(&Frame), frame_(Frame) {
  setObjectName("ActionListMain");
  // What the distribution asks of the program's price databases and router.
  TDistributionHooks& hooks = DistributionHooks();
  hooks.DefaultDatabase = [] { return TPriceDatabases::DefaultDatabase(false); };
  hooks.ClearSnapshotData = [] { TPriceDatabases::ClearSnapshotData(); };
  hooks.ClearQuotes = [] {
    if (TRemoteData* router = RemoteData()) router->ClearQuotes();
  };
  SymbolDownloaderServices().IsDataOutOfDate = [](const std::string& Exchange, TDateTime Date) {
    return TSecurityServices::IsDataOutOfDate(Exchange, false, Date);
  };
  RegisterFrameDialogClasses();
  BuildCommands();
  BuildMenus();
  BuildBars();
}

QAction* TMainCommands::Action(const std::string& Name) const {
  auto it = actions_.find(Name);
  return it == actions_.end() ? nullptr : it->second;
}

bool TMainCommands::CanRun(const std::string& Name) const {
  auto needs = CommandWindowClasses().find(Name);
  return Action(Name) && (needs == CommandWindowClasses().end() || TGlobalForms::FindWindowClass(needs->second));
}

void TMainCommands::Execute(const std::string& Name) {
  if (QAction* a = Action(Name)) a->trigger();
}

QAction* TMainCommands::Add(const std::string& Name, const std::string& Caption, std::int32_t Activity,
                            std::function<void()> Run, const std::string& Hint) {
  // The frame's own items keep their action.
  QAction* a = frame_.findChild<QAction*>(Q(Name), Qt::FindDirectChildrenOnly);
  if (!a) a = new QAction(Q(Caption), &frame_);
  a->setObjectName(Q(Name));
  if (!Hint.empty()) a->setToolTip(Q(Hint)), a->setStatusTip(Q(Hint));
  auto needs = CommandWindowClasses().find(Name);
  if (needs != CommandWindowClasses().end())
    Run = [cls = needs->second, run = std::move(Run)] {
      if (TGlobalForms::FindWindowClass(cls))
        run();
      else
        ShowFeatureNotAvailable();
    };
  // The frame records the activity and then runs the command.
  frame_.BindCommand(a, Activity, Run);
  actions_[Name] = a;
  commands_.push_back({Name, Caption, Activity, std::move(Run)});
  return a;
}

void TMainCommands::SetItemShown(QAction* Item, bool Shown) {
  if (!Item) return;
  Item->setProperty(kItemHidden, !Shown);
  Item->setVisible(Shown);
}

QAction* TMainCommands::Link(const std::string& ItemName, const std::string& ActionName, const std::string& Caption) {
  QAction* target = Action(ActionName);
  auto* a = new QAction(Q(Caption.empty() && target ? target->text().toStdString() : Caption), &frame_);
  a->setObjectName(Q(ItemName));
  if (target) {
    connect(a, &QAction::triggered, target, &QAction::trigger);
    a->setShortcut(QKeySequence());
    // The item shows its command's state: enabled, visible, checked.
    auto mirror = [a, target] {
      a->setEnabled(target->isEnabled());
      a->setVisible(target->isVisible() && !a->property(kItemHidden).toBool());
      a->setCheckable(target->isCheckable());
      if (target->isCheckable()) a->setChecked(target->isChecked());
    };
    mirror();
    connect(target, &QAction::changed, a, mirror);
    connect(target, &QAction::toggled, a, mirror);
  }
  actions_[ItemName] = a;
  return a;
}

namespace {
// The frame's own dialogs, which the commands open by class name unless a
// subsystem registered its own under that name.
void RegisterFrameDialogClasses() {
  const std::pair<const char*, TDialogFactory> table[] = {
      {"TfrmApplicationOptions", [](QWidget* owner) { return std::make_unique<TfrmApplicationOptions>(owner); }},
      {"TfrmDownload", [](QWidget* owner) { return std::make_unique<TfrmDownload>(owner); }},
      // The update file's address is a connection setting (File > Settings > Connection).
      {"TfrmAutoUpdate",
       [](QWidget* owner) {
         auto dialog = std::make_unique<TfrmAutoUpdate>(owner);
         dialog->SetUpdateAddress(StoredUpdateAddress(*KelvarnSettings()));
         return dialog;
       }},
      // After the Update command: the files the download window fetched.
      {"TfrmDistribution",
       [](QWidget* owner) {
         auto dialog = std::make_unique<TfrmDistribution>(owner);
         dialog->Files = LastDownload().Files;
         return dialog;
       }},
      {"TfrmDistributionStatus", [](QWidget* owner) { return std::make_unique<TfrmDistributionStatus>(owner); }},
      {"TfrmDistributeDownloadedFiles",
       [](QWidget* owner) { return std::make_unique<TfrmDistributeDownloadedFiles>(owner); }},
  };
  for (const auto& [name, factory] : table)
    if (!HasDialogClass(name)) RegisterDialogClass(name, factory);
}
}  // namespace

int TMainCommands::Dialog(const std::string& Class, const std::function<void(QDialog&)>& Prepare) {
  auto& hook = FrameCommandHooks().ShowDialog;
  if (hook) return hook(Class);
  std::unique_ptr<QDialog> dialog = MakeDialog(Class, &frame_);
  if (!dialog) {
    ShowFeatureNotAvailable();
    return mrCancel;
  }
  if (Prepare) Prepare(*dialog);
  return dialog->exec() == QDialog::Accepted ? mrOk : mrCancel;
}

void TMainCommands::PlaceOrder(int Action) {
  TTradeItemArray items;
  if (auto* source = dynamic_cast<ITradeItemSource*>(frame_.CurrentWindow)) source->GetTradeItems(items);
  if (items.empty()) {
    if (FrameCommandHooks().PlaceBlankStockOrder) FrameCommandHooks().PlaceBlankStockOrder(Action);
    else Dialog(Action == kTradeActionBuy ? "PlaceBlankStockOrder:Buy" : "PlaceBlankStockOrder:Sell");
    return;
  }
  for (TTradeItem& item : items)
    if (item.Action == 0) item.Action = Action;
  if (FrameCommandHooks().PlaceTrade)
    FrameCommandHooks().PlaceTrade(items);
  else
    ShowFeatureNotAvailable();
}

void TMainCommands::OpenClass(std::int32_t Activity, const std::string& ClassCaption, const std::string& Caption) {
  // The class registry is the contract: a subsystem registers its window class.
  if (!TGlobalForms::FindWindowClass(ClassCaption)) {
    ShowFeatureNotAvailable();
    return;
  }
  TGlobalForms::OpenWindow(Activity, ClassCaption, Caption, TGlobalForms::okOpenChildFormLocked, {});
}

void TMainCommands::ShowLog(const std::string& Title, const std::string& Prefix, int Help) {
  if (FrameCommandHooks().ShowLog) {
    FrameCommandHooks().ShowLog(Title, Prefix, Help);
    return;
  }
  TfrmViewLog view(&frame_);
  view.SetLogTitle(Title);
  view.LoadLogList(Prefix);
  view.exec();
}

bool TMainCommands::CheckDiskSpace() {
  // The program's folder first, then each database location; each file system once.
  std::vector<std::string> folders{frame_.ProgramFolder()};
  for (const auto& db : KelvarnSettings()->GetDatabases()) folders.push_back(db->Location);
  std::set<unsigned long long> seen;
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    std::error_code ec;
    fs::path p = fs::weakly_canonical(folder, ec);
    if (ec) p = folder;
    // A file system stands for the drive; the warning names the folder.
    std::string drive = p.string();
    struct stat st {};
    unsigned long long device = ::stat(drive.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_dev)
                                                                 : std::hash<std::string>()(drive);
    if (!seen.insert(device).second) continue;
    long long freeBytes = -1;
    if (FrameCommandHooks().FreeSpace) {
      freeBytes = FrameCommandHooks().FreeSpace(drive);
    } else {
      fs::space_info info = fs::space(p, ec);
      if (!ec) freeBytes = static_cast<long long>(info.available);
    }
    if (freeBytes < 0 || freeBytes >= 10000000) continue;
    const std::string text = LowDiskSpaceWarning(drive, freeBytes);
    if (MessageDlg(text, mtWarning, {mbYes, mbNo}) == mrNo) return false;
  }
  return true;
}

namespace {
// A run that failed before any file arrived: its first failure and the log holding the rest.
std::string UpdateFailedText(const std::string& FirstError, const std::string& LogName) {
  const std::string reason = FirstError.empty() ? std::string("An error occurred during the download.") : FirstError;
  return "The update could not be completed:\r" + reason + "\r\rThe log " + LogName + " has the details.";
}
}  // namespace

void TMainCommands::DownloadData() {
  if (KelvarnSettings()->NoteLoginNeeded("Downloading data")) return;
  if (!CheckDiskSpace()) return;
  // The download and distribution windows belong to the online services.
  if (FrameCommandHooks().ShowDialog) {
    if (Dialog("TfrmDownload") != mrOk) return;
  } else {
    std::unique_ptr<QDialog> dialog = MakeDialog("TfrmDownload", &frame_);
    if (!dialog) return ShowFeatureNotAvailable();
    // 1: finished, 2: cancelled; the distribution follows only when files arrived.
    const int result = dialog->exec();
    auto* download = qobject_cast<TfrmDownload*>(dialog.get());
    if (download) LastDownload() = {download->DownloadedFiles, download->HadErrors, result};
    // A run that failed before any file came would otherwise close without a word.
    if (download && download->HadErrors && download->DownloadedFiles.empty())
      MessageDlg(UpdateFailedText(download->FirstError, download->ErrorLogName()), mtWarning, {mbOK});
    if (result != mrOk || !download || download->DownloadedFiles.empty()) return;
  }
  if (FrameCommandHooks().ShowDialog) {
    Dialog("TfrmDistribution");
    RemoveOldDownloadedFiles();
    frame_.NotifyWindows(60, "");
    const int alerts = RunAlertsAfterDistribution();
    Dialog("TfrmDistributionStatus");
    OfferNewAlerts(frame_, alerts);
    return;
  }
  std::unique_ptr<QDialog> distribution = MakeDialog("TfrmDistribution", &frame_);
  if (!distribution) return ShowFeatureNotAvailable();
  distribution->exec();
  RemoveOldDownloadedFiles();
  frame_.NotifyWindows(60, "");
  const int alerts = RunAlertsAfterDistribution();
  std::unique_ptr<QDialog> status = MakeDialog("TfrmDistributionStatus", &frame_);
  if (!status) return;
  auto* run = qobject_cast<TfrmDistribution*>(distribution.get());
  if (auto* summary = qobject_cast<TfrmDistributionStatus*>(status.get()); summary && run) {
    summary->SetFilesReceived(run->FilesReceived);
    summary->SetRecordsProcessed(run->RecordsProcessed);
    summary->SetNewSecurities(run->NewSecurities);
    summary->ShowAlerts(alerts >= 0);
    if (alerts >= 0) summary->SetNewAlerts(alerts);
  }
  distribution.reset();
  status->exec();
  OfferNewAlerts(frame_, alerts);
}

void TMainCommands::NewChart() {
  if (FrameCommandHooks().NewChart) FrameCommandHooks().NewChart(frame_);
}

void TMainCommands::FileSettings() {
  bool changed = false;
  if (FrameCommandHooks().ShowDialog) {
    if (Dialog("TfrmApplicationOptions") != mrOk) return;
  } else {
    std::unique_ptr<QDialog> dialog = MakeDialog("TfrmApplicationOptions", &frame_);
    if (!dialog) return ShowFeatureNotAvailable();
    if (dialog->exec() != QDialog::Accepted) return;
    if (auto* options = qobject_cast<TfrmApplicationOptions*>(dialog.get())) changed = options->DefaultDatabaseChanged();
  }
  QApplication::processEvents();
  for (QMdiSubWindow* s : frame_.ClientArea()->subWindowList())
    if (auto* f = qobject_cast<TSubjectForm*>(s->widget())) f->Update(231, frame_.objectName().toStdString());
  const bool configured = !KelvarnSettings()->GetDatabases().empty();
  if (QAction* w = Action("mnuToolsStartupWizard")) w->setVisible(!configured);
  if (configured && changed) {
    // The window has stored the whole list with the new default first;
    // making the default anew from it keeps the user's other databases and
    // the kinds just chosen, which rewriting the list here would drop.
    TGlobalFunctions::ResetDefaultDatabase();
    if (TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false)) db->GetDirectories();
  }
}

bool TMainCommands::AskForSymbol(TSymbolRec& Symbol) {
  if (!FrameCommandHooks().AskForSymbol) {
    ShowFeatureNotAvailable();
    return false;
  }
  return FrameCommandHooks().AskForSymbol(&frame_, Symbol) && IsValidSymbolRec(Symbol);
}

void TMainCommands::BuildAccessPanelLinks() {
  TfrmMain& f = frame_;
  Add("Label1", "Fundamental", 0, [this] {
    TSymbolRec symbol;
    if (AskForSymbol(symbol)) TGlobalForms::OpenCompanyProfile(1, symbol);
  });
  Add("Label16", "Splits Calendar", 0, [this] {
    TSymbolRec symbol;
    if (AskForSymbol(symbol)) TGlobalForms::OpenCompanyProfile(2, symbol);
  });
  Add("Label6", "Technical", 0, [this, &f] {
    TSymbolRec symbol;
    if (!AskForSymbol(symbol)) return;
    f.BeginUpdate();
    try {
      TGlobalForms::OpenChart(symbol, "", KelvarnSettings()->GetDefaultChartTemplate(), "", "", 0, -1, nullptr, -1, 0,
                              0);
    } catch (...) {
      f.EndUpdate();
      throw;
    }
    f.EndUpdate();
  });
  Add("Label5", "Precomputed Scans", 0, [this] {
    if (FrameCommandHooks().OpenPrecomputedList)
      FrameCommandHooks().OpenPrecomputedList("Tarnel Toolkit");
    else
      Execute("actPrecomputedLists");
  });
  Add("Label24", "Paper Trade", 0, [] { TGlobalForms::OpenPortfolioByName("Paper Trade Portfolio"); });
  Add("Label22", "Portfolio", 0, [this] { Execute("actPortfolioDisplay"); });
  Add("Label23", "Watch List", 0, [this] { Execute("actQuotesList"); });
  Add("lblEducation", "Education", 0, [] { TGlobalForms::OpenEducationPage(); });
  // The "Community" drop-down's items run no command: they show, greyed, so
  // that a click is never met with nothing.
  for (const auto& [name, caption] : std::vector<std::pair<const char*, const char*>>{
           {"btnCommunityPage", "Community"}, {"btnRatings", "Ratings"}, {"btnBlogs", "Blogs"},
           {"btnTradingRooms", "Trading Rooms"}, {"btnMyTradingRoom", "My Trading Room"}, {"btnForums", "Forums"}})
    Add(name, caption, 0, [] {}, "The community pages are not part of this program.")->setEnabled(false);
}

void TMainCommands::BuildCommands() {
  TfrmMain& f = frame_;
  auto open = [this](std::int32_t activity, const char* cls, const char* caption) {
    return [this, activity, cls, caption] { OpenClass(activity, cls, caption); };
  };
  auto dialog = [this](const char* cls) { return [this, cls] { Dialog(cls); }; };

  QAction* download = Add("actDownloadData", "Update", 111, [this] { DownloadData(); }, "Update|Download and distribute the latest data");
  download->setShortcut(QKeySequence("Ctrl+D"));
  Add("actExitApplication", "E&xit", 0, [&f] {
    if (ConfirmClosingWindows(f, true)) f.close();
  });
  Add("actQuotesList", "Quotes", 0, [] { TGlobalForms::SelectAndOpenWatchList(); });
  Add("actQuotesListNew", "New Quote List", 0, [this] { TGlobalForms::OpenWatchList(NextUntitledName(), "", true); });
  Add("actChartNew", "Price Charts", 0, [this] { NewChart(); }, "Price Charts|Open a new price chart");
  Add("actChartPages", "Saved Chart Pages", 0, [this] {
    for (const std::string& file :
         ChooseFiles("Chart Pages",
                     "All Chart Pages (*.mcp;*.mcs)|*.mcp;*.mcs|Chart Page (*.mcp)|*.mcp|Split Screen Chart Page "
                     "(*.mcs)|*.mcs",
                     "mcp", "Open Chart Page", true)) {
      if (Upper(fs::path(file).extension().string()) == ".MCS")
        TGlobalForms::OpenSplitScreen(ShortName(file), file);
      else
        TGlobalForms::OpenChartFile(file, ShortName(file));
      QApplication::processEvents();
    }
  });
  Add("actPortfolioDisplay", "Portfolio Manager", 82, open(0, "Portfolio List", "Portfolios"));
  Add("actPortfolioAccounts", "Accounts", 30, open(0, "Account List", "Accounts"));
  Add("actPortfolioBrokers", "Broker Accounts", 35, dialog("TfrmBrokers"));
  Add("actPortfolioReports", "Portfolio Reports", 83, dialog("TfrmReportList"));
  Add("actAlerts", "Alerts", 16, open(0, "Alerts", "Alerts"));
  Add("actDisplayTradingDiary", "Trading Diary", 107, open(0, "Trading Diary", "Trading Diary"));
  Add("actTradingPlans", "Trading Plans", 108, open(0, "Trading Plans", "Trading Plans"));
  Add("actScannerMarket", "Market Scanner", 0, [this] {
    for (const std::string& file : ChooseFiles("Market Scans", "Market Scan (*.mks)|*.mks", ""))
      TGlobalForms::OpenScannerResults(file);
  });
  Add("actScannerMarketNew", "New Market Scanner", 0,
      [this] { TGlobalForms::OpenScannerFile(NextUntitledName(), true, false); });
  Add("actScannerMarketResults", "Market Scanner Results", 71, [this] {
    for (const std::string& file : ChooseFiles("Market Scan Results", "Market Scan Result|*.msr", "msr"))
      TGlobalForms::OpenWindow(0, "Online Market Scanner", "Online Market Scanner - " + ShortName(file),
                               TGlobalForms::okOpenEx, [&](IOpenedWindow& w) {
                                 w.SetOption("LocalScan", 0);
                                 w.LoadFile(ShortName(file), file);
                               }, nullptr, file);
  });
  Add("actScannerTrade", "Trade Scanner", 0, [] { TGlobalForms::NewTradeScan(); });
  // Numbered over all open windows, as the other new documents are.
  Add("actScannerTradeNew", "New Trade Scanner", 0, [this] { TGlobalForms::OpenNewTradeScan(NextUntitledName()); });
  Add("actScannerTradeResults", "Trade Scanner Results", 106, [this] {
    for (const std::string& file : ChooseFiles("Trade Scan Results", "Trade Scan Result|*.tsr", "tsr"))
      TGlobalForms::OpenWindow(0, "Option Scanner", "Trade Scanner - " + ShortName(file), TGlobalForms::okOpenEx,
                               [&](IOpenedWindow& w) { w.LoadFile(ShortName(file), file); });
  });
  Add("actScannerWarrant", "Warrants Scanner", 0, [] { TGlobalForms::OpenWarrantScanner(); });
  Add("actPrecomputedLists", "Precomputed Scans", 0, open(85, "Precomputed Scans", "Pre-computed Scans"));
  Add("actSystemBuilder", "System Builder", 0, [this] {
    for (const std::string& file : ChooseFiles("Trading Systems", "Trading System|*.tds", "tds"))
      TGlobalForms::OpenSystemBuilder(file, false);
  });
  Add("mitmSystemBuilderNew", "New Trading System", 0, [this] {
    TGlobalForms::OpenSystemBuilder(frame_.ProgramFolder() + "Trading Systems/" + NextUntitledName() + ".tds", true);
  });
  Add("actSystemStops", "System Stops", 0, [this] {
    for (const std::string& file : ChooseFiles("System Stops", "System Stop (*.stp)|*.stp", ""))
      TGlobalForms::OpenSystemStop(ShortName(file), file, 0, false);
  });
  Add("mitmSystemStopNew", "New System Stop", 0,
      [this] { TGlobalForms::OpenSystemStop(NextUntitledName(), "", 0, true); });
  Add("actAnalysisSaved", "Saved Analyses", 0, dialog("TfrmStrategies"));
  Add("actAnalysisNew", "New Strategy Analysis", 0, open(17, "Option Analysis", "Option Analysis"));
  Add("actQuotesOptionChain", "Option Chain", 0, open(77, "Option Quotes", "Series"));
  Add("actQuotesWarrantChain", "Warrant Chain", 0, open(77, "Warrant Quotes", "Warrants Chain"));
  Add("actChartOptionGraphs", "Option Graphs", 0, open(75, "Option Graphs", "Option Graphs"));
  Add("actChartVolatility", "Volatility Chart", 0, [] { TGlobalForms::OpenVolatilityChart(TSymbolRec()); });
  Add("actChartVolatilitySkew", "Volatility Skew", 0, [] { TGlobalForms::OpenVolatilitySkew(TSymbolRec()); });
  Add("actCalcOptionValue", "Fair Value Calculator", 0, open(44, "Option Value", "Fair Value"));
  Add("actCalcOptionVolatility", "Volatility Calculator", 0, open(113, "Option Volatility", "Product Volatility"));
  Add("mitmOptionModel", "Configure Option Model", 0, dialog("TfrmOptionModel"));
  Add("actCaddrelCalculator", "Warrant Calculator", 0, open(24, "Warrant Value", "Warrant Value"));
  Add("actValueCalculator", "Marivell Calculator", 97, dialog("TfrmValueCalculatorSymbol"));
  Add("actCalcSquareOf144", "Square of 144 Calculator", 93, dialog("TfrmSquareOf144CalculatorNew"));
  Add("mitmSquareofNineCalculator", "Square of Nine Calculator", 94, dialog("TfrmSquareOf9CalculatorSymbol"));
  Add("actGannEmblemForecaster", "Gann Emblem Forecaster", 61, dialog("TfrmGannEmblemForecaster"));
  Add("mitmFXCalculator", "FX Calculator", 59, dialog("TfrmFXCalculator"));
  Add("actForexFutures", "Forex/Futures", 57, open(0, "Future Chains", "Futures Chains"));
  Add("btnInterMarket", "Inter Market", 67, open(0, "Inter Market", "Inter Market"));
  Add("btnInterEconomy", "Inter Economy", 66, open(0, "Inter Economy", "Inter Economy"));
  Add("btnEconomicCalendar", "Economic Reports Calendar", 34,
      open(0, "Economic Reports Calendar", "Economic Reports Calendar"));
  Add("btnFXPairs", "FX Pairs", 60, open(0, "FX Pairs", "FX Pairs"));
  Add("btnFuturesResearch", "Futures Research", 58, open(0, "Futures Research", "Futures Research"));
  Add("mitmYieldCurve", "Yield Curve", 42, dialog("TfrmInterestRates"));
  Add("mitmBondRates", "Interest Rates", 41, dialog("TfrmBondRates"));
  Add("mitmHistoricalVolatility", "Historical Volatility", 39, dialog("TfrmHVProperties"));
  Add("mnuToolsEditCurrencies", "Currencies", 37, dialog("TfrmEditCurrencies"));
  Add("mnuToolsEditCrossRates", "Cross Rates", 36, dialog("TfrmEditCrossRates"));
  Add("mitmDataProviders", "Data Providers", 38, dialog("TfrmEditExchanges"));
  Add("mitmFileSettings", "&Settings", 18, [this] { FileSettings(); });
  Add("mnuEditPriceData", "&Price Data", 0, dialog("TfrmSelectEditPriceData"));
  Add("mnuEditFundamentalData", "&Fundamental Data", 0, dialog("TfrmSelectEditSecurity"));
  Add("actNewSecurity", "New Security", 0, dialog("TfrmDetailedSecurityInformation"));
  Add("mnuToolsBackupRestore", "Backup/Restore Wizard", 20, [this, &f] {
    if (!f.OpenWindows.empty() &&
        MessageDlg("If you are Restoring a Backup, please close all application pages before continuing.\rDo you "
                   "wish to continue?",
                   mtConfirmation, {mbYes, mbNo}) == mrNo)
      return;
    Dialog("TfrmBackupRestoreWizard");
  });
  Add("mnuToolsDistributeDownloadedFiles", "Distribute Downloaded Files", 31, [this, &f] {
    if (Dialog("TfrmDistributeDownloadedFiles") == mrOk) f.NotifyWindows(60, "");
  });
  Add("mnuToolsCopyHistoricalData", "Historical Data Copy Wizard", 62, dialog("TfrmHistoricalDataCopyWizard"));
  Add("mitmSymbolsMaintenance", "Symbols Maintenance Wizard", 99, dialog("TfrmMaintainSymbolsWizard"));
  Add("mitmFundamentalMaintenance", "Fundamental Maintenance", 49, dialog("TfrmMaintenanceTool"));
  Add("UpdateSpreads1", "Update Spreads", 112, [] { MessageDlg(UpdateSpreadsText(), mtInformation, {mbOK}); });
  Add("mnuToolsStartupWizard", "Startup Wizard", 95, [this] {
    Dialog("TfrmStartUpWizard");
    if (QAction* w = Action("mnuToolsStartupWizard")) w->setVisible(KelvarnSettings()->GetDatabases().empty());
  });
  Add("mnuDataWizard", "Real-Time Data Wizard", 91, dialog("TfrmDataWizard"));
  Add("mitmVireldoListExchange", "List Exchange", 80, [this, &f] {
    if (Dialog("TfrmVireldoListExchange") == mrOk) f.SetProviderButtonVisible(false);
  });
  Add("actTraining", "Teach", 101, [this, &f] {
    // Teaching takes the symbol as entered: no search from the dialog.
    TSymbolRec symbol;
    auto noSearch = [&symbol](QDialog& d) {
      if (QWidget* search = d.findChild<QWidget*>("btnSearch")) search->hide();
      QObject::connect(&d, &QDialog::accepted, &d, [&symbol, &d] {
        if (auto* chosen = dynamic_cast<ISymbolProvider*>(&d)) chosen->GetCurrentSymbol(symbol);
      });
    };
    if (Dialog("TfrmSymbolLookup", noSearch) != mrOk) return;
    TVKTSecurity* security = nullptr;
    if (IsValidSymbolRec(symbol)) {
      bool requested = false;
      security = TSecurityServices::GetSecurity(symbol, requested, 0, 2);
      if (requested) {
        security = nullptr;  // the panels wait for the provider's data
      } else if (!security) {
        // Without a default database the lookup has said so already.
        if (TPriceDatabases::DefaultDatabase(false))
          MessageDlg("There is No Data Available For " + symbol.Symbol + ".", mtInformation, {mbOK});
        return;
      }
    }
    if (FrameCommandHooks().OpenSplitScreen) FrameCommandHooks().OpenSplitScreen(f, {{0, 1, 50}}, symbol, security);
  });
  Add("actPageMonitor", "Page Monitor", 102, [&f] { f.SetPageMonitorVisible(!f.PageMonitorVisible); })
      ->setCheckable(true);
  Add("mitmRemoteAction", "Show Remote Action", 103, [&f] {
    if (f.RemoteActionShown()) {
      TGlobalForms::ActionInProgress()->hide();
      f.SetRemoteActionShown(false);
    } else {
      TGlobalForms::ShowRemoteActions();
    }
  })->setCheckable(true);
  Add("mnuViewToolbar", "Show Toolbar", 104, [] {});
  Add("actViewStartPage", "Tandrel Start Page", 0, [] { TGlobalForms::OpenTandrelStartPage(); });
  Add("actMivoDesk", "MIVO Desk", 63, open(0, "MivoDesk Start Page", "MivoDesk Start Page"));
  Add("actSorvane", "Start Page", 96, open(0, "Summary Page", "Summary Page"));
  // For the active window's symbol when it gives one.
  Add("actFundamentalStart", "Start Page", 0, [this] {
    TSymbolRec symbol;
    if (auto* provider = dynamic_cast<ISymbolProvider*>(frame_.CurrentWindow))
      if (!provider->GetCurrentSymbol(symbol)) symbol = TSymbolRec();
    TGlobalForms::OpenFundamentalSummary(symbol, 0);
  });
  Add("actQuorvel", "Quorvel", 0, [] { TGlobalForms::OpenPrecomputedChart(true); });
  Add("actViewNorvessaStartPage", "Norvessa Start Page", 0, [] {});
  // "Enter Symbol", then the fundamental detail window on the item's page.
  Add("btnStockOverview", "Stock Overview", 0, dialog("TfrmFundamentalPage:0"));
  Add("mnuExpertsAnalysis", "Experts Analysis", 0, dialog("TfrmFundamentalPage:1"));
  Add("mnuFundFinStat", "Financial Statements", 0, dialog("TfrmFundamentalPage:2"));
  Add("mnuReportedData", "Reported Data", 0, dialog("TfrmFundamentalPage:3"));
  Add("mnuFundRationAnalysis", "Ratio Analysis", 0, dialog("TfrmFundamentalPage:4"));
  Add("mnuFundComparison", "Company Comparison", 0, dialog("TfrmFundamentalPage:5"));
  Add("mnuStreetEventSymbol", "Street Events", 0, dialog("TfrmFundamentalPage:6"));
  Add("mnuFundEvent", "Market Events Calendar", 0, open(52, "Events Calendar", "Brenlow (Street Events)"));
  Add("mnuItem2", "Company Profile", 0, open(0, "Detail Page", "Detail Page"));
  Add("mitmNewPositions", "New Position", 0, open(84, "Positions", " Positions"));
  Add("mitmOpenPositions", "Open Position", 0, [this] {
    for (const std::string& file : ChooseFiles("Positions", "Option Position (*.opl)|*.opl", ""))
      TGlobalForms::OpenWindow(0, "Positions", ShortName(file), TGlobalForms::okOpenEx,
                               [&](IOpenedWindow& w) { w.LoadFile(ShortName(file), file); });
  });
  Add("actVerdanoReopen", "Reopen", 74, [this] {
    // The recent option-position files, most recent first; a file that is
    // gone by now is passed over.
    if (!TGlobalForms::FindWindowClass("Positions")) {
      ShowFeatureNotAvailable();
      return;
    }
    QMenu menu(&frame_);
    menu.setObjectName("pmPositionsReopen");
    for (const std::string& file : RecentPositionsFiles())
      menu.addAction(QString::fromStdString(file))->setData(QString::fromStdString(file));
    if (menu.isEmpty()) {
      MessageDlg("No positions file has been opened recently.", mtInformation, {mbOK});
      return;
    }
    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen) return;
    const std::string file = chosen->data().toString().toStdString();
    TGlobalForms::OpenWindow(0, "Positions", ShortName(file), TGlobalForms::okOpenEx,
                             [&](IOpenedWindow& w) { w.LoadFile(ShortName(file), file); });
  });
  Add("acBrokerBuy", "Buy", 0, [this] { PlaceOrder(kTradeActionBuy); });
  Add("acBrokerSell", "Sell", 0, [this] { PlaceOrder(kTradeActionSell); });
  Add("lblRefresh", "Refresh", 0, [&f] {
    if (auto* w = dynamic_cast<IRefreshableWindow*>(f.CurrentWindow)) w->Refresh();
  });
  Add("actAccountInfo", "Broker Account View", 0, [] { TGlobalForms::OpenBrokerAccounts(); });
  Add("actBrokingManager", "Broker Account Configuration", 0, dialog("ShowBrokersList"));
  Add("actSupportCenter", "Support Center", 98, [&f] {
    f.OpenChildForm(FormClassOf<TfrmSupportCenter>("TfrmSupportCenter"), true, "Support Center");
  });
  // The news window opens whether or not the service can be reached: its
  // frames say why there is no news.
  Add("btnOpenNews", "Open News", 0, open(0, "News", "News"));
  Add("btnDisplayNews", "News", 0, open(0, "News", "News"));
  Add("btnArticles", "Articles", 0, [] {
    // The news window, on its articles side.
    if (!TGlobalForms::FindWindowClass("News")) return ShowFeatureNotAvailable();
    TGlobalForms::OpenWindow(0, "News", "News", TGlobalForms::okOpenChildFormLocked,
                             [](IOpenedWindow& w) { w.SetOption("Page", 1); });
  });
  Add("actWindowCloseAll", "Close All", 0, [&f] {
    if (ConfirmClosingWindows(f, false) && f.CloseAllChildren()) f.ResumeAfterCloseAll();
  });
  Add("actWindowClose", "&Close", 0, [&f] {
    if (QMdiSubWindow* s = f.ClientArea()->activeSubWindow()) s->close();
  });
  Add("actWindowCascade", "&Cascade", 0, [&f] { f.ClientArea()->cascadeSubWindows(); });
  // Vertically: side by side, each as high as the area; horizontally: one
  // above the other, each as wide as the area.
  auto tile = [&f](bool SideBySide) {
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* s : f.ClientArea()->subWindowList())
      if (s->isVisible() && !s->isMinimized()) shown << s;
    if (shown.isEmpty()) return;
    const QRect area = f.ClientArea()->viewport()->rect();
    const int n = static_cast<int>(shown.size());
    for (int i = 0; i < n; ++i) {
      QMdiSubWindow* s = shown[i];
      if (s->isMaximized()) s->showNormal();
      if (SideBySide) {
        const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
        s->setGeometry(left, 0, right - left, area.height());
      } else {
        const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
        s->setGeometry(0, top, area.width(), bottom - top);
      }
    }
  };
  Add("actWindowTileVertical", "Tile &Vertically", 0, [tile] { tile(true); });
  Add("actWindowTileHorizontal", "Tile &Horizontally", 0, [tile] { tile(false); });
  // The minimised windows in rows along the foot of the area, from the left;
  // the others stay as they are. (The area's own tiling would grow the frame
  // past the screen to give every window its smallest size.)
  Add("actWindowArrangeIcons", "&Arrange Icons", 0, [&f] {
    const QRect area = f.ClientArea()->viewport()->rect();
    int i = 0;
    for (QMdiSubWindow* s : f.ClientArea()->subWindowList()) {
      if (!s->isMinimized()) continue;
      const int perRow = std::max(1, area.width() / std::max(1, s->width()));
      s->move(i % perRow * s->width(), area.height() - (i / perRow + 1) * s->height());
      ++i;
    }
  });
  Add("actWindowMinimizeAll", "&Minimize All", 0, [&f] {
    QMdiArea* area = f.ClientArea();
    QMdiSubWindow* active = area->activeSubWindow();
    // While one window is maximised, each window activated shows maximised:
    // minimising the active one would maximise the next in its place.
    const bool maximised = active && active->isMaximized();
    const QList<QMdiSubWindow*> subs = area->subWindowList();
    for (QMdiSubWindow* s : subs) {
      if (s->isMinimized()) continue;
      // Each comes back as it stood when it is chosen.
      s->setProperty(kRestoreMaximised, maximised);
      s->setProperty(kRestoreGeometry, maximised ? QVariant() : QVariant(s->geometry()));
    }
    if (maximised) active->showNormal();
    for (QMdiSubWindow* s : subs)
      if (!s->isMinimized()) s->showMinimized();
  });
  auto help = [](int context) { return [context] { ShowHelpContext(context); }; };
  auto address = [](std::string TGlobalProperties::*field) {
    return [field] {
      std::string a = GlobalProperties()->*field;
      if (FrameCommandHooks().OpenAddress)
        FrameCommandHooks().OpenAddress(a);
      else
        platform::OpenInDefaultBrowser(a);
    };
  };
  Add("mnuHelpContents", "&Contents", 0, help(1));
  Add("mnuAboutModules", "About Modules", 0, help(4505));
  Add("mnuHelpAutoUpdate", "Auto Update", 0, dialog("TfrmAutoUpdate"));
  Add("mnuHelpAbout", "&About", 0, [&f] {
    TfrmAbout about(&f);
    about.exec();
  });
  Add("mnuHelpMIVOWebSiteHomePage", "Home Page", 0, address(&TGlobalProperties::HomePageAddress));
  Add("mnuHelpMIVOWebSiteProducts", "Products", 0, address(&TGlobalProperties::ProductsPageAddress));
  Add("mnuHelpMIVOWebSiteSupport", "Support", 0, address(&TGlobalProperties::SupportPageAddress));
  Add("sbStatus", "Status Messages", 0, [] { TGlobalForms::ShowStatusMessages(); });
  Add("mnuToolsViewDownloadLog", "Download Log", 33, [this] { ShowLog("Download Log", "dn", 1310); });
  Add("mnuToolsViewDistributionLog", "Distribution Log", 32, [this] { ShowLog("Distribution Log", "di", 1320); });
  Add("mnuToolsViewErrorLog", "Error Log", 43, [this] { ShowLog("Error Log", "er", 1330); });
  Add("mnuToolsViewDorvanaLog", "Dorvana Synchronisation Log", 88,
      [this] { ShowLog("Dorvana Synchronisation Log", "ds", 1340); });
  // Commands that do nothing: their items are left out of the menus rather
  // than sit there inert.
  for (const char* name : {"mnuEditIndicatorSignalCriteria", "mnuToolsIndicatorWizard", "actSystems",
                           "actScannerFundamental", "actLaunchDorvana", "mnuToolsPerformDorvanaSynchronisation",
                           "mnuViewClockBar"})
    Add(name, name, 0, [] {});
  BuildAccessPanelLinks();
  Action("mnuEditIndicatorSignalCriteria")->setText("&Indicator Signal Criteria");
  Action("mnuToolsIndicatorWizard")->setText("Indicator Wizard");
  Action("mnuToolsPerformDorvanaSynchronisation")->setText("Dorvana Synchronisation");
  Action("mnuViewClockBar")->setText("Show Trader World Clocks");
  Action("actWindowCloseAll")->setEnabled(false);
}

QMenu* TMainCommands::Menu(QWidget* Parent, const std::string& Name, const std::string& Caption,
                           const std::vector<std::string>& Items) {
  auto* m = new QMenu(Q(Caption), Parent);
  m->setObjectName(Q(Name));
  for (const std::string& item : Items) {
    if (item == "|") {
      m->addSeparator();
    } else if (QAction* a = Action(item)) {
      m->addAction(a);
    }
  }
  TGlobalForms::StylePopupMenu(m);
  return m;
}

void TMainCommands::BuildMenus() {
  // Menu items of their own name that run a command of the table.
  const std::vector<std::array<const char*, 3>> links = {
      {"mitmNewQuoteList", "actQuotesListNew", "New Quote List"},
      {"mitmNewOptionChain", "actQuotesOptionChain", "Option Chain"},
      {"mitmNewWarrantChain", "actQuotesWarrantChain", "Warrant Chain"},
      {"mitmNewPriceChart", "actChartNew", "Price Chart"},
      {"mitmOptionGraphs", "actChartOptionGraphs", "Option Graphs"},
      {"mitmNewVolatilityChart", "actChartVolatility", "Volatility Chart"},
      {"mitmVolitilitySkew", "actChartVolatilitySkew", "Volatility Skew"},
      {"mitmNewStrategyAnalysis", "actAnalysisNew", "Strategy Analysis"},
      {"mitmNewMarketScanner", "actScannerMarketNew", "New Market Scanner"},
      {"mitmNewTradeScanner", "actScannerTradeNew", "New Trade Scanner"},
      {"mnuNewSecurity", "actNewSecurity", "Security"},
      {"mitmOpenQuoteList", "actQuotesList", "Quote List"},
      {"mitmSavedCharts", "actChartPages", "Open Price Chart"},
      {"mitmSavedAnalysis", "actAnalysisSaved", "Saved Analysis"},
      {"mitmPrecomputed", "actPrecomputedLists", "Precomputed Scans"},
      {"mitmOpenMarketScanner", "actScannerMarket", "Open Market Scanner"},
      {"mitmOpenMarketScannerResults", "actScannerMarketResults", "Market Scanner Results"},
      {"mitmOpenTradeScanner", "actScannerTrade", "Open Trade Scanner"},
      {"mitmOpenTradeScannerResults", "actScannerTradeResults", "Trade Scanner Results"},
      {"mitmSystemBuilderOpen", "actSystemBuilder", "System Builder"},
      {"mitmSystemStopOpen", "actSystemStops", "System Stops"},
      {"mitmPortfolioManager", "actPortfolioDisplay", "Portfolio Manager"},
      {"mitmReportManager", "actPortfolioReports", "Report Manager"},
      {"mnuViewAccounts", "actPortfolioAccounts", "Accounts"},
      {"mitmFileClose", "actWindowClose", "&Close"},
      {"mitmFileCloseAll", "actWindowCloseAll", "Close A&ll"},
      {"mitmFileExit", "actExitApplication", "E&xit"},
      {"mitmBrokerAccounts", "actPortfolioBrokers", "Broker Accounts"},
      {"mnuViewTabs", "actPageMonitor", "Page Monitor"},
      {"mitmStartPage", "actViewStartPage", "Tandrel Start Page"},
      {"mitmNorvessaStartPage", "actViewNorvessaStartPage", "Norvessa Start Page"},
      {"btnMivoDeskStartPage", "actMivoDesk", "MIVO Desk"},
      {"mnuToolsDownload", "actDownloadData", "Update Manager"},
      {"mitmFairValueCalculator", "actCalcOptionValue", "Fair Value Calculator"},
      {"mitmVolatilityCalculator", "actCalcOptionVolatility", "Volatility Calculator"},
      {"mnuToolsAlerts", "actAlerts", "Alerts"},
      {"mnuToolsTradingPlans", "actTradingPlans", "Trading Plans"},
      {"mnuToolsMarketScanner", "actScannerMarketNew", "Market Scanner"},
      {"mnuToolsTradingDiary", "actDisplayTradingDiary", "Trading Diary"},
      {"mnuTeach", "actTraining", "Teach"},
      {"mnuWindowCascade", "actWindowCascade", "&Cascade"},
      {"mnuWindowTileVertically", "actWindowTileVertical", "Tile &Vertically"},
      {"mnuWindowTileHorizontally", "actWindowTileHorizontal", "Tile &Horizontally"},
      {"mnuWindowArrangeIcons", "actWindowArrangeIcons", "&Arrange Icons"},
      {"mnuWindowMinimizeAll", "actWindowMinimizeAll", "&Minimize All"},
      {"mitmScanWarrantChain", "actScannerWarrant", "Warrants Scanner"},
      {"mitmPositionsReopen", "actVerdanoReopen", "Open Recent Positions"},
      {"mitmValueCalculator", "actValueCalculator", "Marivell Calculator"},
      {"mitmCaddrelCalculator", "actCaddrelCalculator", "Warrant Calculator"},
  };
  for (const auto& l : links) Link(l[0], l[1], l[2]);
  Action("mnuToolsDownload")->setShortcut(QKeySequence("Ctrl+U"));

  menuBar_ = new QMenuBar(&frame_);
  menuBar_->setObjectName("barMenu");
  frame_.setMenuBar(menuBar_);
  QMenu* file = new QMenu("&File", menuBar_);
  file->setObjectName("mnuFile");
  file->addMenu(Menu(file, "mnuFileNew", "&New",
                     {"mitmNewQuoteList", "mitmNewOptionChain", "mitmNewWarrantChain", "|", "mitmNewPriceChart", "|",
                      "mitmOptionGraphs", "mitmNewVolatilityChart", "mitmVolitilitySkew", "|",
                      "mitmNewStrategyAnalysis", "mitmNewMarketScanner", "mitmNewTradeScanner", "mnuNewSecurity"}));
  file->addMenu(Menu(file, "mnuFileOpen", "Open",
                     {"mitmOpenQuoteList", "mitmSavedCharts", "mitmSavedAnalysis", "mitmPrecomputed", "|",
                      "mitmOpenMarketScanner", "mitmOpenMarketScannerResults", "|", "mitmOpenTradeScanner",
                      "mitmOpenTradeScannerResults", "|", "mitmSystemBuilderOpen", "mitmSystemStopOpen", "|",
                      "btnOpenNews", "|", "mitmPortfolioManager", "mitmReportManager", "mnuViewAccounts"}));
  file->addSeparator();
  for (const char* n : {"mitmFileClose", "mitmFileCloseAll"}) file->addAction(Action(n));
  file->addSeparator();
  file->addAction(Action("mitmFileSettings"));
  file->addSeparator();
  file->addAction(Action("mitmFileExit"));
  TGlobalForms::StylePopupMenu(file);
  menuBar_->addMenu(file);
  menuBar_->addMenu(Menu(menuBar_, "mnuEdit", "&Edit",
                         {"mnuToolsEditCurrencies", "mnuToolsEditCrossRates", "mitmBondRates", "mitmYieldCurve", "|",
                          "mitmDataProviders", "mitmBrokerAccounts", "mitmHistoricalVolatility",
                          "mnuEditIndicatorSignalCriteria"}));
  QMenu* view = Menu(menuBar_, "mnuView", "&View",
                     {"mnuEditPriceData", "mnuEditFundamentalData", "|", "mnuViewTabs", "mitmRemoteAction",
                      "mnuViewToolbar", "mnuViewClockBar", "|", "mitmStartPage", "mitmNorvessaStartPage",
                      "btnMivoDeskStartPage"});
  view->addMenu(Menu(view, "mnuViewLogs", "Logs",
                     {"mnuToolsViewDownloadLog", "mnuToolsViewDistributionLog", "mnuToolsViewErrorLog",
                      "mnuToolsViewDorvanaLog"}));
  view->addSeparator();
  view->addAction(Action("mnuDataWizard"));
  menuBar_->addMenu(view);
  QMenu* tools = Menu(menuBar_, "mnuTools", "&Tools", {"mnuToolsDownload"});
  tools->addMenu(Menu(tools, "mnuToolsMaintenance", "Maintenance",
                      {"mnuToolsDistributeDownloadedFiles", "mnuToolsCopyHistoricalData", "mitmSymbolsMaintenance",
                       "mitmFundamentalMaintenance", "UpdateSpreads1", "mnuToolsPerformDorvanaSynchronisation"}));
  tools->addAction(Action("mnuToolsBackupRestore"));
  tools->addAction(Action("mitmVireldoListExchange"));
  tools->addSeparator();
  tools->addMenu(Menu(tools, "mnuToolsOptionCalculators", "Option Calculators",
                      {"mitmFairValueCalculator", "mitmVolatilityCalculator"}));
  tools->addAction(Action("mnuToolsStartupWizard"));
  tools->addSeparator();
  for (const char* n : {"mnuToolsAlerts", "mnuToolsTradingPlans", "mnuToolsMarketScanner", "mnuToolsIndicatorWizard",
                        "mnuToolsTradingDiary", "mnuTeach"})
    tools->addAction(Action(n));
  menuBar_->addMenu(tools);
  QMenu* window = Menu(menuBar_, "mnuWindow", "&Window",
                       {"mnuWindowCascade", "mnuWindowTileVertically", "mnuWindowTileHorizontally", "|",
                        "mnuWindowArrangeIcons", "mnuWindowMinimizeAll", "|", "mitmFileClose", "mitmFileCloseAll"});
  // The list of current windows, in page-monitor order, the active one marked.
  QMenu* list = new QMenu("List Of Current Windows", window);
  list->setObjectName("mnuWindowList");
  connect(list, &QMenu::aboutToShow, this, [this, list] {
    list->clear();
    for (std::size_t i = 0; i < frame_.OpenWindows.size(); ++i) {
      TSubjectForm* form = frame_.OpenWindows[i]->Form;
      QAction* a = list->addAction(Q(form->GetWindowTitle()));
      a->setCheckable(true);
      a->setChecked(form == frame_.CurrentWindow);
      connect(a, &QAction::triggered, this, [this, i] { frame_.ChooseRow(static_cast<int>(i)); });
    }
  });
  window->addMenu(list);
  menuBar_->addMenu(window);
  const QString title = Q(GlobalProperties()->ProductTitle);
  QMenu* helpMenu = Menu(menuBar_, "mnuHelp", "&Help", {"mnuHelpContents", "|", "mnuAboutModules", "|"});
  helpMenu->addMenu(Menu(helpMenu, "mnuHelpMIVOWebSite", QString("%1 Web Site").arg(title).toStdString(),
                         {"mnuHelpMIVOWebSiteProducts", "mnuHelpMIVOWebSiteSupport", "mnuHelpMIVOWebSiteHomePage"}));
  Action("mnuHelpMIVOWebSiteProducts")->setText(title);
  helpMenu->addSeparator();
  helpMenu->addAction(Action("mnuHelpAutoUpdate"));
  helpMenu->addAction(Action("mnuHelpAbout"));
  menuBar_->addMenu(helpMenu);
  // Items the frame hides until the post-start routine shows them.
  for (const char* n : {"mitmVireldoListExchange", "mnuToolsStartupWizard", "mitmFXCalculator", "actCaddrelCalculator"})
    Action(n)->setVisible(false);
  // Items the frame hides at its creation (the start-up's bar set-up shows
  // the trade scanner, the accounts and the data wizard again). The interest
  // rates item stays: no other road leads to that window.
  for (const char* n : {"mitmNorvessaStartPage", "mitmFileClose", "mnuHelpMIVOWebSiteSupport", "mnuDataWizard",
                        "mnuViewAccounts", "mnuToolsMarketScanner", "mitmNewTradeScanner", "mnuAboutModules",
                        "mnuViewClockBar", "actSorvane"})
    SetItemShown(Action(n), false);
  for (const char* n : {"mitmSymbolsMaintenance", "mitmRemoteAction", "mitmDataProviders", "mnuViewTabs"})
    SetItemShown(Action(n), true);
  for (const char* n : {"actExitApplication", "mitmFileExit"}) {
    Action(n)->setToolTip("Exit " + title);
    Action(n)->setStatusTip("Exit " + title);
  }
  Action("mnuHelpAbout")->setToolTip("About " + title);
  Action("mnuHelpAbout")->setStatusTip("About " + title);
  // Not offered: the commands that do nothing here (no synchronisation
  // partner, no indicator wizard, no second start page, no tool-bar switch).
  for (const char* n : {"mnuEditIndicatorSignalCriteria", "mnuToolsIndicatorWizard",
                        "mnuToolsPerformDorvanaSynchronisation", "mnuToolsViewDorvanaLog", "mnuViewToolbar",
                        "actViewNorvessaStartPage"})
    Action(n)->setVisible(false);
}

namespace {
// A pop-up menu or dialog takes the pointer's leave from the button that
// opened it, so a button the pointer has left would stay drawn hot, like a
// pressed one. Buttons the pointer is no longer over are drawn plain again.
void DropStaleHover(const std::vector<QToolBar*>& Bars) {
  const QPoint pointer = QCursor::pos();
  for (QToolBar* bar : Bars)
    for (QToolButton* b : bar->findChildren<QToolButton*>())
      if (b->underMouse() && !b->rect().contains(b->mapFromGlobal(pointer))) {
        b->setAttribute(Qt::WA_UnderMouse, false);
        b->update();
      }
}
}  // namespace

void TMainCommands::BuildBars() {
  barMain_ = new QToolBar("Main Button Bar", &frame_);
  barMain_->setObjectName("barMain");
  barMain_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  frame_.addToolBar(Qt::TopToolBarArea, barMain_);
  frame_.insertToolBar(frame_.SubMenuBar(), barMain_);
  struct TButton {
    const char* Name;
    const char* Caption;
    std::vector<std::string> Items;
  };
  const std::vector<TButton> buttons = {
      {"btnQuotes", "Quotes", {"mitmNewQuoteList", "mitmOpenQuoteList", "|", "mitmNewOptionChain",
                               "mitmNewWarrantChain"}},
      {"btnCharts", "Charts", {"mitmNewPriceChart", "mitmSavedCharts"}},
      {"btnScanners", "Scanners", {"mitmNewMarketScanner", "mitmOpenMarketScanner", "mitmOpenMarketScannerResults",
                                   "|", "mitmNewTradeScanner", "mitmOpenTradeScanner", "mitmOpenTradeScannerResults",
                                   "|", "mitmScanWarrantChain", "|", "mitmPrecomputed"}},
      {"btnAnalysis", "Options", {"mitmNewStrategyAnalysis", "mitmSavedAnalysis", "|", "mitmNewPositions",
                                  "mitmOpenPositions", "mitmPositionsReopen", "|", "actChartOptionGraphs", "|",
                                  "mitmNewVolatilityChart", "mitmVolitilitySkew", "|", "mitmFairValueCalculator",
                                  "mitmVolatilityCalculator", "|", "mitmOptionModel"}},
      {"btnCalculators", "Calculators", {"mitmValueCalculator", "actCalcSquareOf144", "actGannEmblemForecaster",
                                         "mitmSquareofNineCalculator", "mitmFXCalculator", "mitmCaddrelCalculator"}},
      {"btnPortfolio", "Portfolio", {"mitmPortfolioManager", "mitmReportManager", "mitmBrokerAccounts"}},
      {"btnSystems", "Systems", {"mitmSystemBuilderNew", "mitmSystemBuilderOpen", "|", "mitmSystemStopNew",
                                 "mitmSystemStopOpen"}},
      {"btnFundamental", "Fundamental", {"actFundamentalStart", "btnStockOverview", "mnuExpertsAnalysis",
                                         "mnuFundFinStat", "mnuReportedData", "mnuFundRationAnalysis",
                                         "mnuFundComparison", "mnuStreetEventSymbol", "|", "mnuFundEvent",
                                         "mnuItem2"}},
      {"btnForexFutures", "Futures/FX", {"btnFuturesResearch", "actForexFutures", "btnInterMarket", "btnInterEconomy",
                                         "btnFXPairs", "btnEconomicCalendar"}},
      {"btnCommunity", "Community", {"btnCommunityPage", "btnRatings", "btnBlogs", "btnTradingRooms",
                                     "btnMyTradingRoom", "btnForums"}},
      {"btnBroking", "Broking", {"acBrokerBuy", "acBrokerSell", "|", "actAccountInfo", "actBrokingManager"}},
      {"btnNews", "News", {"btnDisplayNews", "btnArticles"}},
  };
  barMain_->addAction(Action("actDownloadData"));
  for (const TButton& b : buttons) {
    QMenu* menu = Menu(barMain_, std::string(b.Name) + "Menu", b.Caption, b.Items);
    // The warrant calculator is offered while its pricing library is installed.
    if (std::find(b.Items.begin(), b.Items.end(), "mitmCaddrelCalculator") != b.Items.end())
      connect(menu, &QMenu::aboutToShow, this, [this] {
        const auto& installed = FrameCommandHooks().WarrantCalculatorInstalled;
        if (QAction* a = Action("actCaddrelCalculator")) a->setVisible(installed && installed());
      });
    // "Open Recent Positions" is offered only while there is a recent file.
    if (std::find(b.Items.begin(), b.Items.end(), "mitmPositionsReopen") != b.Items.end())
      connect(menu, &QMenu::aboutToShow, this, [this] {
        if (QAction* reopen = Action("actVerdanoReopen")) reopen->setEnabled(!RecentPositionsFiles().empty());
      });
    auto* button = new QToolButton(barMain_);
    button->setObjectName(b.Name);
    button->setText(b.Caption);
    button->setMenu(menu);
    // A click on the button drops its menu down too.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    barMain_->addWidget(button);
    connect(menu, &QMenu::aboutToHide, this, [this] { DropStaleHoverLater(); });
  }
  TGlobalForms::StyleToolbar(barMain_);

  barExit_ = new QToolBar("Exit Button Bar", &frame_);
  barExit_->setObjectName("barExit");
  frame_.insertToolBar(frame_.SubMenuBar(), barExit_);
  barExit_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  barExit_->addAction(Action("actExitApplication"));
  TGlobalForms::StyleToolbar(barExit_);
  // When the row is short of room the button bar folds its buttons away,
  // never the Exit button.
  if (QWidget* exit = barExit_->widgetForAction(Action("actExitApplication"))) {
    exit->ensurePolished();
    const QMargins m = barExit_->contentsMargins() + barExit_->layout()->contentsMargins();
    const int handle = barExit_->isMovable() ? barExit_->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent) : 0;
    barExit_->setMinimumWidth(exit->sizeHint().width() + m.left() + m.right() + handle +
                              2 * barExit_->style()->pixelMetric(QStyle::PM_ToolBarItemSpacing));
  }
  // A plain button's command may have shown a dialog meanwhile.
  for (QToolBar* bar : {barMain_, barExit_})
    connect(bar, &QToolBar::actionTriggered, this, [this] { DropStaleHoverLater(); });
}

void TMainCommands::DropStaleHoverLater() {
  // Once the menu or the command is done and the pointer's place is known.
  QTimer::singleShot(0, this, [this] { DropStaleHover({barMain_, barExit_}); });
}

}  // namespace mivo
