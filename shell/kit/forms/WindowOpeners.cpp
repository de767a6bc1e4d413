#include <QDialog>
#include <QMdiSubWindow>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <filesystem>
#include <map>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "core/VKTDataClasses.h"
#include "core/forms/SubjectForms.h"
#include "settings/FeatureUsage.h"
#include "platform/Folders.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/WindowUtils.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/ActionInProgressForm.h"
#include "shell/kit/forms/DataWindowForm.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {
namespace {

std::map<std::string, TFormClass>& WindowClasses() {
  static std::map<std::string, TFormClass> classes;
  return classes;
}

QPointer<TfrmDataWindow>& DataWindowRef() {
  static QPointer<TfrmDataWindow> window;
  return window;
}

QPointer<TfrmActionInProgress>& ActionWindowRef() {
  static QPointer<TfrmActionInProgress> window;
  return window;
}

std::string FileNameWithoutExtension(const std::string& file) {
  return std::filesystem::path(file).stem().string();
}

// A folder of the user's data folder, made when missing; the data folder itself when it cannot be made.
std::string FolderBesideProgram(const std::string& name) {
  IMainFrame* frame = mivo::MainForm();
  std::string program = frame ? frame->ProgramFolder() : platform::DataFolder().string();
  if (!program.empty() && program.back() != '/') program += '/';
  const std::string folder = program + name + "/";
  std::string error;
  if (platform::ForceFolders(folder, 0700, &error)) return folder;
  return program;
}

bool ChooseFile(const std::string& folder, const std::string& filter, std::string& file) {
  platform::TFileDialogRequest request;
  request.caption = "Select a file...";
  request.initialDir = folder;
  request.filter = filter;
  return platform::OpenFileDialog(request, file);
}

TChartOpenSetup MakeChartSetup(const std::string& title, const std::string& templateFile, const std::string& add1,
                               const std::string& add2, TDateTime date, int dataBarMode,
                               const std::vector<std::string>* indicators) {
  TChartOpenSetup setup;
  setup.Title = title;
  setup.TemplateFile = templateFile;
  setup.ChartAddition1 = add1;
  setup.ChartAddition2 = add2;
  if (date > 0) setup.TargetDate = date;
  if (dataBarMode == 0) setup.DataBarMode = 3;
  if (dataBarMode == 1) {
    setup.DataBarMode = 4;
    setup.Weekly = true;
  }
  if (indicators) setup.Indicators = *indicators;
  return setup;
}

void HandOverChartList(TChartOpenSetup& setup, const TChartListItemList* list, int index) {
  if (!list || list->Count() == 0) return;
  auto copy = std::make_shared<TChartListItemList>();
  TChartListItemList::AddCopies(*copy, *list);
  setup.ChartList = std::move(copy);
  setup.ChartIndex = index;
}

bool ValidSymbol(const TSymbolRec& r) { return !r.Exchange.empty() && !r.Symbol.empty() && r.Occurrence > 0; }

}  // namespace

IMainFrame* TGlobalForms::MainForm() { return mivo::MainForm(); }

std::function<void(const std::string&, const std::string&)> TGlobalForms::DisplayStrings;

void TGlobalForms::ShowStatusMessages() {
  const std::vector<std::string>& lines = GlobalProperties()->StatusMessages;
  if (lines.empty() || !DisplayStrings) return;
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  DisplayStrings("Status Messages", text);
}

void TGlobalForms::Notify(std::int32_t Code, const std::string& Data) {
  if (IMainFrame* frame = MainForm()) frame->NotifyWindows(Code, Data);
}

void TGlobalForms::ShowRemoteActions() {
  IMainFrame* frame = MainForm();
  if (!frame) return;
  TfrmActionInProgress* w = ActionInProgress();
  w->show();
  w->raise();
  frame->SetRemoteActionShown(true);
}

void TGlobalForms::KeepFormOnScreen(QWidget* Form) {
  if (!Form) return;
  QScreen* screen = Form->screen() ? Form->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect s = screen->geometry();
  QRect g = Form->geometry();
  int left = g.x(), top = g.y();
  if (top < 0) top = 0;
  if (top > s.height()) top = s.height() - g.height();
  if (left + g.width() < 0) left = 0;
  if (left > s.width()) left = s.width() - g.width();
  if (left != g.x() || top != g.y()) Form->move(left, top);
}

TfrmDataWindow* TGlobalForms::DataWindow() {
  QPointer<TfrmDataWindow>& ref = DataWindowRef();
  if (!ref) {
    ref = new TfrmDataWindow(nullptr);
    if (IMainFrame* frame = MainForm()) {
      ref->Attach(frame);
      // The frame's data-window switch shows and hides this window.
      if (!frame->ShowDataWindowHook())
        frame->ShowDataWindowHook() = [](bool visible) {
          if (TfrmDataWindow* w = DataWindowRef()) {
            if (visible && !w->Clients.empty())
              w->show();
            else if (!visible)
              w->hide();
          }
        };
      QObject::connect(frame, &QObject::destroyed, ref.data(), [] {
        if (DataWindowRef()) DataWindowRef()->deleteLater();
      });
    }
  }
  return ref;
}

TfrmActionInProgress* TGlobalForms::ActionInProgress() {
  QPointer<TfrmActionInProgress>& ref = ActionWindowRef();
  if (!ref) {
    IMainFrame* frame = MainForm();
    ref = new TfrmActionInProgress(frame);
    if (frame) ref->Attach(frame);
  }
  return ref;
}

void TGlobalForms::FreeFloatingWindows() {
  delete DataWindowRef().data();
  delete ActionWindowRef().data();
}

void TGlobalForms::RegisterWindowClass(const std::string& ClassCaption, const TFormClass& FormClass) {
  WindowClasses()[ClassCaption] = FormClass;
}

void TGlobalForms::UnregisterWindowClass(const std::string& ClassCaption) { WindowClasses().erase(ClassCaption); }

const TFormClass* TGlobalForms::FindWindowClass(const std::string& ClassCaption) {
  auto it = WindowClasses().find(ClassCaption);
  return it == WindowClasses().end() ? nullptr : &it->second;
}

TSimpleSubjectForm* TGlobalForms::OpenWindow(std::int32_t Activity, const std::string& ClassCaption,
                                             const std::string& Caption, TOpenKind Kind,
                                             const std::function<void(IOpenedWindow&)>& Then, bool* Created,
                                             const std::string& Document) {
  if (Created) *Created = false;
  if (Activity > 0) RecordFeatureUsage(Activity);
  IMainFrame* frame = MainForm();
  const TFormClass* cls = FindWindowClass(ClassCaption);
  if (!frame || !cls) return nullptr;
  const bool suspend = Kind == okOpenEx || Kind == okOpenChildForm;
  const bool lock = Kind == okOpenExLocked || Kind == okOpenChildFormLocked;
  const bool childForm = Kind == okOpenChildForm || Kind == okOpenChildFormLocked || Kind == okOpenChildFormNoSuspend;
  if (suspend) frame->BeginUpdate();
  struct TResume {
    IMainFrame* frame;
    bool on;
    ~TResume() {
      if (on) frame->EndUpdate();
    }
  } resume{frame, suspend};
  bool created = false;
  TSimpleSubjectForm* form = nullptr;
  if (childForm) {
    form = frame->OpenChildForm(*cls, lock, Caption);
    created = true;  // the subject goes to every window returned
  } else {
    form = frame->OpenChildFormEx(*cls, lock, Caption, created);
  }
  if (Created) *Created = created;
  // A new window starts with the caption it was asked for; it may set its own.
  if (form && created && !Caption.empty() && form->windowTitle().isEmpty())
    form->setWindowTitle(QString::fromStdString(Caption));
  if (form && created && Then)
    if (auto* target = dynamic_cast<IOpenedWindow*>(form)) {
      const bool loaded = LoadDocument(Document.empty() ? Caption : Document, [&] { Then(*target); });
      if (!loaded) {
        // The window was made for this document only: it goes, unasked; the
        // other windows are left as they were.
        if (Created) *Created = false;
        if (auto* subject = qobject_cast<TSubjectForm*>(form)) {
          subject->CloseUnasked();
        } else if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
          sub->close();
        } else {
          form->close();
        }
        return nullptr;
      }
    }
  return form;
}

bool TGlobalForms::LoadDocument(const std::string& File, const std::function<void()>& Load) {
  std::string problem;
  try {
    Load();
    return true;
  } catch (const Exception& e) {
    problem = e.Message();
  } catch (const std::exception& e) {
    problem = e.what();
  } catch (...) {
    problem = "An unexpected error occurred.";
  }
  if (!problem.empty() && problem.back() != '.') problem += '.';
  MessageDlg(File + " could not be opened.\r" + problem, mtError, {mbOK});
  return false;
}

TSimpleSubjectForm* TGlobalForms::OpenChartFile(const std::string& File, const std::string& Title) {
  return OpenWindow(86, "Chart", std::string(), okOpenEx, [&](IOpenedWindow& w) {
    w.LoadFile(Title, File);
    w.SetName(Title);
  }, nullptr, File);
}

TSimpleSubjectForm* TGlobalForms::OpenSplitScreen(const std::string& Name, const std::string& File) {
  return OpenWindow(0, "Split Screen", "Split Screen - " + Name, okOpenExLocked, [&](IOpenedWindow& w) {
    w.LoadFile(Name, File);
    w.SetName(Name);
  }, nullptr, File);
}

TSimpleSubjectForm* TGlobalForms::OpenFundamentalData(const TSymbolRec& Record) {
  return OpenWindow(48, "Fundamental Data", "Fundamental Data - " + Record.Symbol, okOpenEx,
                    [&](IOpenedWindow& w) { w.SetSymbol(Record); });
}

TSimpleSubjectForm* TGlobalForms::OpenCompanyProfile(int Page, const TSymbolRec& Record) {
  const auto show = [&](IOpenedWindow& w) {
    w.SetOption("Page", Page);
    w.RefreshWindow();
    w.SetSymbol(Record);
  };
  bool created = false;
  TSimpleSubjectForm* form = OpenWindow(0, "Company Profile", "Detail Page", okOpenExNoSuspend, show, &created);
  // The one profile window shows whichever stock it was opened for last.
  if (form && !created)
    if (auto* w = dynamic_cast<IOpenedWindow*>(form)) show(*w);
  return form;
}

TOpenerHooks& OpenerHooks() {
  static TOpenerHooks hooks;
  return hooks;
}

void TGlobalForms::OpenPortfolioByName(const std::string& Name) {
  const auto& show = OpenerHooks().PortfolioByName;
  if (show && show(Name)) return;
  if (IMainFrame* main = MainForm()) main->ExecuteCommand("actPortfolioDisplay");
}

TSimpleSubjectForm* TGlobalForms::OpenFundamentalDetail(const TSymbolRec& Record) {
  return OpenWindow(0, "Fundamental", "Fundamental Data - " + Record.Symbol, okOpenEx, [&](IOpenedWindow& w) {
    w.SetOption("Page", 0);
    w.SetSymbol(Record);
  });
}

TSimpleSubjectForm* TGlobalForms::OpenFundamentalSummary(const TSymbolRec& Record, int Page) {
  return OpenWindow(55, "Fundamental (Start Page)", "Fundamental Data - " + Record.Symbol, okOpenEx,
                    [&](IOpenedWindow& w) {
                      w.SetSymbol(Record);
                      w.SetOption("Page", Page);
                    });
}

TSimpleSubjectForm* TGlobalForms::OpenFundamentalList(const TSymbolRec& Record,
                                                      const std::vector<std::string>* Symbols) {
  if (!Symbols) return nullptr;
  const std::string caption = "Fundamental (" + Record.Description + ")";
  TSimpleSubjectForm* form =
      OpenWindow(0, "Fundamental", caption, okOpenChildFormLocked, [&](IOpenedWindow& w) {
        w.SetOption("Page", 5);
        w.SetSymbol(Record);
        for (const std::string& entry : *Symbols) {
          const auto semi = entry.find(';');
          if (semi == std::string::npos) continue;
          TSymbolRec r;
          r.Symbol = entry.substr(0, semi);
          r.Exchange = entry.substr(semi + 1);
          r.Instrument = "Stock";
          r.Occurrence = 1;
          if (TSecurityServices::SymbolExists(r) && !w.ShowsSymbol(r)) w.AddSymbol(r);
        }
      });
  if (form) form->setWindowTitle(QString::fromStdString(caption));
  return form;
}

TSimpleSubjectForm* TGlobalForms::OpenWatchListFile(const std::string& File) {
  const std::string name = FileNameWithoutExtension(File);
  return OpenWindow(0, "Quote List", "Quote List - " + File, okOpenEx, [&](IOpenedWindow& w) {
    w.RefreshWindow();
    w.LoadFile(name, File);
  }, nullptr, File);
}

TSimpleSubjectForm* TGlobalForms::OpenWatchList(const std::string& Name, const std::string& File, bool Flag) {
  return OpenWindow(0, "Quote List", "Quote List - " + Name, okOpenEx, [&](IOpenedWindow& w) {
    w.SetOption("Flag", Flag ? 1 : 0);
    w.RefreshWindow();
    w.LoadFile(Name, File);
  }, nullptr, File);
}

TSimpleSubjectForm* TGlobalForms::OpenTandrelStartPage() {
  return OpenWindow(76, "Tandrel Start Page", "Tandrel Start Page", okOpenChildFormLocked, {});
}

TSimpleSubjectForm* TGlobalForms::OpenSystemBuilder(const std::string& File, bool Flag) {
  return OpenWindow(110, "System Builder", FileNameWithoutExtension(File), okOpenEx, [&](IOpenedWindow& w) {
    w.SetOption("Flag", Flag ? 1 : 0);
    w.LoadFile(FileNameWithoutExtension(File), File);
  }, nullptr, File);
}

TSimpleSubjectForm* TGlobalForms::OpenSystemStop(const std::string& Name, const std::string& File, int Kind,
                                                 bool Flag) {
  return OpenWindow(100, "SystemStops", "System Stop - " + Name, okOpenEx, [&](IOpenedWindow& w) {
    w.SetOption("Kind", Kind);
    w.SetOption("Flag", Flag ? 1 : 0);
    w.LoadFile(Name, File);
  }, nullptr, File);
}

TSimpleSubjectForm* TGlobalForms::OpenScannerFile(const std::string& File, bool LocalScan, bool CriteriaOnly) {
  return OpenWindow(71, "Scanner", "Scanner - " + File, okOpenEx, [&](IOpenedWindow& w) {
    w.SetOption("LocalScan", LocalScan ? 1 : 0);
    w.LoadFile(FileNameWithoutExtension(File), File);
    w.SetOption("CriteriaOnly", CriteriaOnly ? 1 : 0);
  }, nullptr, File);
}

TSimpleSubjectForm* TGlobalForms::OpenScannerResults(const std::string& File) {
  return OpenWindow(0, "Scanner", "Scanner - " + File, okOpenEx, [&](IOpenedWindow& w) {
    w.SetOption("LocalScan", 0);
    w.SetOption("CriteriaOnly", 0);
    w.LoadFile(FileNameWithoutExtension(File), File);
  }, nullptr, File);
}

TSimpleSubjectForm* TGlobalForms::OpenVolatilityChart(const TSymbolRec& Record) {
  return OpenWindow(114, "Volatility", "Volatility Chart", okOpenChildFormLocked, [&](IOpenedWindow& w) {
    if (ValidSymbol(Record)) w.SetSymbol(Record);
  });
}

TSimpleSubjectForm* TGlobalForms::OpenVolatilitySkew(const TSymbolRec& Record) {
  return OpenWindow(117, "Volatility Skew", "Volatility Skew", okOpenChildFormLocked, [&](IOpenedWindow& w) {
    if (ValidSymbol(Record)) w.SetSymbol(Record);
  });
}

TSimpleSubjectForm* TGlobalForms::OpenFuturesResearch(const std::string& Name, const TSymbolRec& Record) {
  const auto show = [&](IOpenedWindow& w) {
    w.SetName(Name);
    w.SetSymbol(Record);
  };
  bool created = false;
  TSimpleSubjectForm* form = OpenWindow(0, "Futures Research", "Futures Research", okOpenEx, show, &created);
  // A window that was already open shows the group and contract too.
  if (form && !created)
    if (auto* w = dynamic_cast<IOpenedWindow*>(form)) show(*w);
  return form;
}

TSimpleSubjectForm* TGlobalForms::OpenWarrantScanner() {
  return OpenWindow(118, "Warrant Scanner", "Warrants Scanner", okOpenChildForm, {});
}

std::string TGlobalForms::EducationPageAddress() { return "https://www.sorvane.example/education.php"; }

void TGlobalForms::OpenEducationPage() {
  const std::string address = EducationPageAddress();
  if (FrameCommandHooks().OpenAddress)
    FrameCommandHooks().OpenAddress(address);
  else
    platform::OpenInDefaultBrowser(address);
}

TSimpleSubjectForm* TGlobalForms::OpenBrokerAccounts() {
  return OpenWindow(69, "Broker Accounts", "Broker Accounts", okOpenChildFormNoSuspend, {});
}

TSimpleSubjectForm* TGlobalForms::OpenBrokerAccount(const std::string& Account, int Page) {
  return OpenWindow(0, "Broker Accounts", "Broker Accounts", okOpenChildFormNoSuspend, [&](IOpenedWindow& w) {
    w.SetName(Account);
    w.SetOption("Page", Page);
  });
}

TSimpleSubjectForm* TGlobalForms::OpenChart(const TSymbolRec& Record, const std::string& Title,
                                            const std::string& TemplateFile, const std::string& ChartAddition1,
                                            const std::string& ChartAddition2, TDateTime Date, int DataBarMode,
                                            const std::vector<std::string>* Indicators, int SelectedIndicator,
                                            double TriggerValue, int PeriodicityKind,
                                            const TChartListItemList* ChartList, int ChartIndex) {
  bool requested = false;
  TVKTSecurity* security = TSecurityServices::GetSecurity(Record, requested, 0, 2);
  std::string templateFile = TemplateFile;
  if (templateFile.empty() && KelvarnSettings()->GetAlwaysUseDefaultTemplate())
    templateFile = KelvarnSettings()->GetDefaultChartTemplate();
  if (security)
    return OpenChartForSecurity(security, Record, Title, templateFile, ChartAddition1, ChartAddition2, Date,
                                DataBarMode, Indicators, SelectedIndicator, TriggerValue, PeriodicityKind, ChartList,
                                ChartIndex);
  if (requested)
    return OpenRemoteChart(Record, Title, templateFile, ChartAddition1, ChartAddition2, DataBarMode, Indicators,
                           Date, ChartList, ChartIndex);
  return nullptr;
}

TSimpleSubjectForm* TGlobalForms::OpenChartForCode(const std::string& Symbol, const std::string& Exchange,
                                                   const std::string& Title, std::int32_t Occurrence,
                                                   const std::string& TemplateFile, const std::string& ChartAddition) {
  TVKTSecurity* security = TSecurityServices::FindSecurityByCode(Symbol, Exchange, Occurrence, 2);
  if (!security) return nullptr;
  TSymbolRec record;
  TSecurityServices::SecurityToSymbolRec(security, record);
  return OpenChartForSecurity(security, record, Title, TemplateFile, ChartAddition, std::string(), 0, 0, nullptr,
                              -1, 0, 0);
}

TSimpleSubjectForm* TGlobalForms::OpenChartForSecurity(TVKTSecurity* Security, const TSymbolRec& Record,
                                                       const std::string& Title, const std::string& TemplateFile,
                                                       const std::string& ChartAddition1,
                                                       const std::string& ChartAddition2, TDateTime Date,
                                                       int DataBarMode, const std::vector<std::string>* Indicators,
                                                       int SelectedIndicator, double TriggerValue,
                                                       int PeriodicityKind, const TChartListItemList* ChartList,
                                                       int ChartIndex) {
  if (!Security) return nullptr;
  TChartOpenSetup setup =
      MakeChartSetup(Title, TemplateFile, ChartAddition1, ChartAddition2, Date, DataBarMode, Indicators);
  HandOverChartList(setup, ChartList, ChartIndex);
  setup.SelectedIndicator = SelectedIndicator;
  setup.TriggerRecord = Record;
  setup.TriggerValue = TriggerValue;
  setup.PeriodicityKind = PeriodicityKind;
  return OpenWindow(86, "Chart", "Chart - " + Security->GetSymbol(), okOpenEx, [&](IOpenedWindow& w) {
    w.SetChartSetup(setup);
    w.SetSecurity(Security);
  });
}

TSimpleSubjectForm* TGlobalForms::OpenRemoteChart(const TSymbolRec& Record, const std::string& Title,
                                                  const std::string& TemplateFile, const std::string& ChartAddition1,
                                                  const std::string& ChartAddition2, int DataBarMode,
                                                  const std::vector<std::string>* Indicators, TDateTime Date,
                                                  const TChartListItemList* ChartList, int ChartIndex) {
  TChartOpenSetup setup =
      MakeChartSetup(Title, TemplateFile, ChartAddition1, ChartAddition2, Date, DataBarMode, Indicators);
  HandOverChartList(setup, ChartList, ChartIndex);
  TSimpleSubjectForm* form = OpenWindow(0, "Chart", "Chart - " + Record.Symbol, okOpenEx, [&](IOpenedWindow& w) {
    w.SetSymbol(Record);  // the prices come from the router later
    w.SetChartSetup(setup);
  });
  QApplication::processEvents();
  return form;
}

TSimpleSubjectForm* TGlobalForms::OpenPrecomputedChart(bool Flag) {
  return OpenWindow(86, "Chart", "Chart", okOpenEx,
                    [Flag](IOpenedWindow& w) { w.SetOption("PrecomputedScanMode", Flag ? 1 : 0); });
}

TSimpleSubjectForm* TGlobalForms::SelectAndOpenWatchList() {
  RecordFeatureUsage(89);
  std::string file;
  if (!ChooseFile(FolderBesideProgram("Quote Lists"), "Quote Lists (*.mql)|*.mql", file)) return nullptr;
  if (!TPriceDatabases::DefaultDatabase(true) || !std::filesystem::exists(file)) return nullptr;
  return OpenWatchList(FileNameWithoutExtension(file), file, false);
}

TSimpleSubjectForm* TGlobalForms::NewTradeScan() { return SelectAndOpenTradeScan(TSymbolRec()); }

TSimpleSubjectForm* TGlobalForms::SelectAndOpenTradeScan(const TSymbolRec& Record) {
  RecordFeatureUsage(106);
  std::string file;
  if (!ChooseFile(FolderBesideProgram("Trade Scans"), "Trade Scan (*.trs)|*.trs", file)) return nullptr;
  if (!std::filesystem::exists(file)) return nullptr;
  return OpenTradeScanFile(Record, file, false);
}

TSimpleSubjectForm* TGlobalForms::OpenPriceData(const TSymbolRec& Record) {
  RecordFeatureUsage(87);
  bool requested = false;
  TVKTSecurity* security = TSecurityServices::GetSecurity(Record, requested, 0, 2);
  if (security) return OpenPriceDataForSecurity(security);
  if (requested) return OpenRemotePriceData(Record);
  return nullptr;
}

TSimpleSubjectForm* TGlobalForms::OpenPriceDataForSecurity(TVKTSecurity* Security) {
  if (!Security) return nullptr;
  return OpenWindow(0, "Price Data", "Price Data - " + Security->GetSymbol(), okOpenEx,
                    [&](IOpenedWindow& w) { w.SetSecurity(Security); });
}

TSimpleSubjectForm* TGlobalForms::OpenRemotePriceData(const TSymbolRec& Record) {
  std::string description;
  TSecurityServices::GetSymbolRecDescription(Record, description);
  TSimpleSubjectForm* form =
      OpenWindow(0, "Price Data", "Price Data - " + description, okOpenEx, [&](IOpenedWindow& w) {
        TSymbolRec completed = Record;
        TSecurityServices::CompleteSymbolInstrument(completed);
        w.SetSymbol(completed);
      });
  // The prices arrive from the router later.
  QApplication::processEvents();
  return form;
}

TSimpleSubjectForm* TGlobalForms::OpenNewTradeScan(const std::string& Name) {
  return OpenWindow(0, "Trade Finder", "Trade Scanner - " + Name, okOpenChildForm, [&](IOpenedWindow& w) {
    w.SetOption("Mode", 1);
    w.LoadFile(Name, "");
    w.SetOption("Flag", 1);
  });
}

TSimpleSubjectForm* TGlobalForms::OpenTradeScanFile(const TSymbolRec& Record, const std::string& File, bool Flag) {
  return OpenWindow(0, "Trade Finder", "Trade Scanner - " + File, okOpenChildForm, [&](IOpenedWindow& w) {
    w.SetOption("Mode", 1);
    w.LoadFile(FileNameWithoutExtension(File), File);
    w.SetOption("Flag", Flag ? 1 : 0);
    if (ValidSymbol(Record)) w.SetSymbol(Record);
  });
}

}  // namespace mivo
