#include "scanner/forms/ScannerWindow.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsClassificationTypes.h"
#include "database/SymbolsDatabaseUnit.h"
#include "online/PrecomputedLists.h"
#include "online/ScanThread.h"
#include "platform/Registry.h"
#include "platform/SystemUtils.h"
#include "platform/qt/FileDialogs.h"
#include "core/InputFilters.h"
#include "platform/qt/QtClock.h"
#include "scanner/ScannerFiles.h"
#include "scanner/ServerScanRequest.h"
#include "scanner/forms/RtfTextEdit.h"
#include "scanner/forms/ScanResultsFrame.h"
#include "scanner/forms/ScannerParameterForms.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "shell/kit/RememberedDialogs.h"
#include "watchlists/WatchListUnit.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

constexpr const char* kWindowName = "frmScannerServerSide";
const char* const kLocalSearchTypes[] = {"Quote Lists", "Scan Results", "Precomputed Lists", "Entire Market"};

std::string BaseName(const std::string& Path) {
  std::string name = fs::path(Path).filename().string();
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
bool HasExtension(const std::string& Path, const char* Ext) {
  return CompareText(fs::path(Path).extension().string(), Ext) == 0;
}
QDate ToQDate(TDateTime d) { return QDate(1899, 12, 30).addDays(static_cast<qint64>(d)); }
TDateTime FromQDate(const QDate& d) { return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(d)); }

std::string UserFolder(const char* Name) {
  const fs::path dir = fs::path(MainProgramFolder()) / Name;
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir.string();
}
bool AskSaveFile(const char* Caption, const char* Filter, const char* Ext, const std::string& Folder,
                 const std::string& Name, std::string& File) {
  platform::TFileDialogRequest r;
  r.kind = platform::TFileDialogRequest::fdSave;
  r.caption = Caption;
  r.filter = Filter;
  r.defaultExt = Ext;
  r.initialDir = Folder;
  r.fileName = Name;
  return platform::SaveFileDialog(r, File);
}
std::string ProgramFolderOfFrame() {
  IMainFrame* main = TGlobalForms::MainForm();
  return main ? main->ProgramFolder() : MainProgramFolder().string() + "/";
}
}  // namespace

TfrmScannerServerSide::TfrmScannerServerSide(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName(kWindowName);
  LocalScanner = std::make_unique<TMarketScannerLocal>();
  Criteria = std::make_unique<TStandardScannerSearchCriteria>();
  Result = std::make_unique<TScanerResult>();
  PrecomputedLists = std::make_unique<TCountryGroupList>();
  BuildControls();
  ReadFormSettings();
  SetServerScan(false);
  pgScanner->setCurrentIndex(0);
}

TfrmScannerServerSide::~TfrmScannerServerSide() {
  AbandonServerScan();
  // The forms go with the window; only the criteria let go of them.
  for (int i = 0; i < Criteria->ScanItems.Count(); ++i) {
    Criteria->ScanItems.GetItem(i)->DetachParametersForm();
    Criteria->ScanItems.GetItem(i)->OnChange = nullptr;
  }
  for (TScannerEmbeddedForm* f : ParameterForms) f->OnChange = nullptr;
  WriteFormSettings();
  // The results frame lets go of the result's rows as it goes: before the result does.
  delete frmResults;
  frmResults = nullptr;
}

void TfrmScannerServerSide::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tbScanner = new QToolBar(this);
  tbScanner->setObjectName("tbScanner");
  pmnuAction = new QMenu(this);
  pmnuAction->setObjectName("pmnuAction");
  mitmActionsFor = pmnuAction->addMenu("Actions For...");
  mitmActionsFor->setObjectName("mitmActionsFor");
  auto addTo = [this](QMenu* menu, const char* name, const char* caption, std::function<void()> act) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, std::move(act));
    return a;
  };
  addTo(mitmActionsFor, "mitmActPriceData", "Price Data", [this] { frmResults->OpenPriceData(); });
  addTo(mitmActionsFor, "mitmActFundamentalData", "Fundamental Data", [this] { frmResults->OpenFundamentalData(); });
  addTo(mitmActionsFor, "mitmActPriceChart", "Price Chart", [this] { frmResults->OpenPriceChart(); });
  addTo(mitmActionsFor, "mitmActVolatilityChart", "Volatility Chart", [this] { frmResults->OpenVolatilityChart(); });
  addTo(mitmActionsFor, "mitmActTradeAnalysis", "Trade Analysis", [this] { frmResults->OpenTradeAnalysis(); });
  addTo(mitmActionsFor, "mitmActOptionsChain", "Options Chain", [this] { frmResults->OpenOptionsChain(); });
  addTo(mitmActionsFor, "mitmActInformation", "Information", [this] { frmResults->OpenInformation(); });
  connect(mitmActionsFor, &QMenu::aboutToShow, this, [this] { UpdateActionsMenu(); });
  mitmScanOffline = addTo(pmnuAction, "mitmScanOffline", "Scan Offline", [this] {
    SetServerScan(!mitmScanOffline->isChecked());
    SetModified(true);
  });
  mitmScanOffline->setCheckable(true);
  mitmSaveSearchCriteria = addTo(pmnuAction, "mitmSaveSearchCriteria", "Save Search Criteria", [this] { SaveSearchCriteria(); });
  mitmSaveScannerAs = addTo(pmnuAction, "mitmSaveScannerAs", "Save Scanner As...", [this] { SaveScannerAs(); });
  mitmSaveSearchResult = addTo(pmnuAction, "mitmSaveSearchResult", "Save Search Result", [this] { SaveSearchResult(); });
  mitmPrintResults = addTo(pmnuAction, "mitmPrintResults", "Print Results", [this] { frmResults->PrintResults(); });
  mitmPrintNotes = addTo(pmnuAction, "mitmPrintNotes", "Print \"About This Scan\"", [this] {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    printer.setDocName(Q(FileName));
    printer.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    reAbout->document()->print(&printer);
  });
  mitmSaveSearchResult->setEnabled(false);
  mitmPrintResults->setEnabled(false);
  btnAction = new QToolButton(tbScanner);
  btnAction->setObjectName("btnAction");
  btnAction->setText("Action");
  btnAction->setMenu(pmnuAction);
  btnAction->setPopupMode(QToolButton::InstantPopup);
  tbScanner->addWidget(btnAction);
  auto tool = [this](const char* name, const char* caption, std::function<void()> act) {
    QAction* a = tbScanner->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, std::move(act));
    return a;
  };
  actSave = tool("actSave", "Save", [this] { SaveSearchCriteria(); });
  actStart = tool("actStart", "Start", [this] { StartScan(); });
  actStop = tool("actStop", "Stop", [this] { StopScan(); });
  actStop->setEnabled(false);
  actExportResults = tool("actExportResults", "Export Results", [this] { ExportResults(); });
  actExportResults->setEnabled(false);
  actBuy = tool("actBuy", "Buy", [this] { frmResults->Trade(5); });
  actSell = tool("actSell", "Sell", [this] { frmResults->Trade(6); });
  chkWeekly = new QCheckBox("Scan on weekly charts", tbScanner);
  chkWeekly->setObjectName("chkWeekly");
  tbScanner->addWidget(chkWeekly);
  connect(chkWeekly, &QCheckBox::toggled, this, [this] { SetModified(true); });
  lblAnimation = new QLabel(tbScanner);
  lblAnimation->setObjectName("lblAnimation");
  tbScanner->addWidget(lblAnimation);
  layout->addWidget(tbScanner);

  pgScanner = new QTabWidget(this);
  pgScanner->setObjectName("pgScanner");
  layout->addWidget(pgScanner, 1);

  // --- Search Criteria
  tsSearchCriteria = new QWidget;
  tsSearchCriteria->setObjectName("tsSearchCriteria");
  auto* criteriaLayout = new QVBoxLayout(tsSearchCriteria);
  grpSearchSettings = new QWidget(tsSearchCriteria);
  grpSearchSettings->setObjectName("grpSearchSettings");
  auto* settings = new QGridLayout(grpSearchSettings);
  settings->setContentsMargins(4, 4, 4, 4);
  auto named = [](auto* w, const char* name) {
    w->setObjectName(name);
    return w;
  };
  cbxSearchType = named(new QComboBox(grpSearchSettings), "cbxSearchType");
  beWatchList = named(new QLineEdit(grpSearchSettings), "beWatchList");
  beScanResults = named(new QLineEdit(grpSearchSettings), "beScanResults");
  cbxCountry = named(new QComboBox(grpSearchSettings), "cbxCountry");
  cbxPrecomputed = named(new QComboBox(grpSearchSettings), "cbxPrecomputed");
  chkIncludeIndices = named(new QCheckBox("Include Indices", grpSearchSettings), "chkIncludeIndices");
  cbxScanCompression = named(new QComboBox(grpSearchSettings), "cbxScanCompression");
  cbxScanCompression->addItems({"Daily", "Weekly"});
  chkUseCurrentData = named(new QCheckBox("Use Current Data", grpSearchSettings), "chkUseCurrentData");
  chkUseCurrentData->setChecked(true);
  deStartDate = named(new QDateEdit(CurrentQDate(), grpSearchSettings), "deStartDate");
  deEndDate = named(new QDateEdit(CurrentQDate(), grpSearchSettings), "deEndDate");
  deStartDate->setCalendarPopup(true);
  deEndDate->setCalendarPopup(true);
  deStartDate->setEnabled(false);
  deEndDate->setEnabled(false);
  lblStartDate = named(new QLabel("Start Date", grpSearchSettings), "lblStartDate");
  lblEndDate = named(new QLabel("End Date", grpSearchSettings), "lblEndDate");
  settings->addWidget(new QLabel("Search On:", grpSearchSettings), 0, 0);
  settings->addWidget(cbxSearchType, 0, 1);
  settings->addWidget(beWatchList, 0, 2);
  settings->addWidget(beScanResults, 0, 3);
  settings->addWidget(cbxCountry, 0, 4);
  settings->addWidget(cbxPrecomputed, 0, 5);
  settings->addWidget(cbxScanCompression, 0, 6);
  settings->addWidget(chkIncludeIndices, 0, 7);
  settings->addWidget(chkUseCurrentData, 1, 0);
  settings->addWidget(lblStartDate, 1, 1);
  settings->addWidget(deStartDate, 1, 2);
  settings->addWidget(lblEndDate, 1, 3);
  settings->addWidget(deEndDate, 1, 4);
  settings->setColumnStretch(8, 1);
  cbxCountry->hide();
  cbxScanCompression->hide();
  {
    TItemList markets;
    try {
      if (SymbolsDatabase) SymbolsDatabase->FillScannableStockMarkets(markets);
      // No market downloaded: the local symbols tables' markets can be scanned offline.
      if (markets.Count() == 0) FillLocalStockMarkets(markets);
    } catch (const std::exception&) {
      // No markets to offer: the combo stays empty.
    }
    for (const TItemEntry& e : markets.Items) cbxCountry->addItem(Q(e.Text));
    // The first market until the form settings name the one used last.
    cbxCountry->setCurrentIndex(cbxCountry->count() > 0 ? 0 : -1);
  }
  criteriaLayout->addWidget(grpSearchSettings);

  auto* split = new QSplitter(Qt::Horizontal, tsSearchCriteria);
  split->setObjectName("splCriteria");
  auto* availablePanel = new QWidget(split);
  availablePanel->setObjectName("pnlSearchCriteria");
  auto* al = new QVBoxLayout(availablePanel);
  al->addWidget(new QLabel("Search Criteria", availablePanel));
  tvAvailable = named(new QTreeWidget(availablePanel), "tvAvailable");
  tvAvailable->setHeaderHidden(true);
  al->addWidget(tvAvailable, 1);
  auto* buttons = new QHBoxLayout;
  btnAdd = named(new QPushButton("Add", availablePanel), "btnAdd");
  btnRemove = named(new QPushButton("Remove", availablePanel), "btnRemove");
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnRemove);
  al->addLayout(buttons);
  auto* selectedPanel = new QSplitter(Qt::Vertical, split);
  selectedPanel->setObjectName("pnlSelectedCriteria");
  auto* selectedTop = new QWidget(selectedPanel);
  auto* sl = new QVBoxLayout(selectedTop);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->addWidget(new QLabel("Selected Criteria", selectedTop));
  tvSelected = named(new QTreeWidget(selectedTop), "tvSelected");
  tvSelected->setColumnCount(2);
  tvSelected->setHeaderLabels({"Criteria", "Description"});
  tvSelected->setRootIsDecorated(false);
  tvSelected->setAlternatingRowColors(true);
  tvSelected->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* del = new QAction("Delete", tvSelected);
  del->setObjectName("mitmDelete");
  tvSelected->addAction(del);
  connect(del, &QAction::triggered, this, [this] { RemoveFocusedCriterion(); });
  tvSelected->installEventFilter(this);
  sl->addWidget(tvSelected, 1);
  pnlParameters = named(new QWidget(selectedPanel), "pnlParameters");
  auto* pl = new QVBoxLayout(pnlParameters);
  pl->setContentsMargins(0, 0, 0, 0);
  // One embedded form per distinct form class of the registered prototypes.
  std::vector<std::string> classes;
  for (const TScannerCategory& c : ScannerRegistry().GetCategories())
    for (int i = 0; i < c.Items->Count(); ++i) {
      std::string name;
      c.Items->Prototype(i)->GetParametersFormClassName(name);
      if (std::find(classes.begin(), classes.end(), name) == classes.end()) classes.push_back(name);
    }
  for (const std::string& name : classes)
    if (TScannerEmbeddedForm* form = CreateEmbeddedParametersForm(name, pnlParameters)) {
      form->hide();
      pl->addWidget(form);
      ParameterForms.push_back(form);
    }
  selectedPanel->setChildrenCollapsible(false);
  selectedPanel->setStretchFactor(1, 1);
  selectedSplit_ = selectedPanel;
  split->addWidget(availablePanel);
  split->addWidget(selectedPanel);
  split->setStretchFactor(1, 2);
  criteriaLayout->addWidget(split, 1);
  pgScanner->addTab(tsSearchCriteria, "Search Criteria");

  // --- Search Results
  tsSearchResults = new QWidget;
  tsSearchResults->setObjectName("tsSearchResults");
  auto* rl = new QVBoxLayout(tsSearchResults);
  frmResults = new TFrameScanResultsDisplay(tsSearchResults);
  frmResults->KeepColumnFilters = true;
  pnlProgress = named(new QWidget(tsSearchResults), "pnlProgress");
  auto* progress = new QHBoxLayout(pnlProgress);
  auto pair = [&](const char* caption, const char* name) {
    progress->addWidget(new QLabel(caption, pnlProgress));
    auto* l = named(new QLabel("0", pnlProgress), name);
    progress->addWidget(l);
    return l;
  };
  lblSearched = pair("Searched", "lblSearched");
  lblMeetsAll = pair("Meets All", "lblMeetsAll");
  lblMeetsSome = pair("Meets Some", "lblMeetsSome");
  lblMeetsNone = pair("Meets None", "lblMeetsNone");
  lblAreShown = pair("Are shown", "lblAreShown");
  lblDataDate = named(new QLabel(pnlProgress), "lblDataDate");
  lblDataDate->hide();
  progress->addStretch(1);
  progress->addWidget(lblDataDate);
  rl->addWidget(pnlProgress);
  rl->addWidget(frmResults, 1);
  frmResults->OnRowsChanged = [this] { lblAreShown->setText(QString::number(frmResults->ShownCount())); };
  pgScanner->addTab(tsSearchResults, "Search Results");

  // --- About This Scan
  tsAboutThisScan = new QWidget;
  tsAboutThisScan->setObjectName("tsAboutThisScan");
  auto* about = new QVBoxLayout(tsAboutThisScan);
  reAbout = named(new QTextEdit(tsAboutThisScan), "reAbout");
  about->addWidget(reAbout);
  connect(reAbout, &QTextEdit::textChanged, this, [this] {
    if (!LoadingResult_) SetModified(true);
  });
  pgScanner->addTab(tsAboutThisScan, "About This Scan");

  // --- behaviour
  connect(btnAdd, &QPushButton::clicked, this, [this] {
    QTreeWidgetItem* i = tvAvailable->currentItem();
    if (i && i->parent()) AddCriterion(S(i->parent()->text(0)), S(i->text(0)));
  });
  connect(tvAvailable, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) {
    if (i && i->parent()) AddCriterion(S(i->parent()->text(0)), S(i->text(0)));
  });
  connect(tvAvailable, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* i) {
    CollapsedCategories.push_back(S(i->text(0)));
  });
  connect(tvAvailable, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* i) {
    const std::string name = S(i->text(0));
    std::erase_if(CollapsedCategories, [&](const std::string& c) { return CompareText(c, name) == 0; });
  });
  connect(btnRemove, &QPushButton::clicked, this, [this] { RemoveFocusedCriterion(); });
  connect(tvSelected, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
    FocusCriterion(now ? tvSelected->indexOfTopLevelItem(now) : -1);
  });
  connect(tvSelected, &QTreeWidget::itemDoubleClicked, this, [this] { EditFocusedCriterion(); });
  connect(cbxSearchType, &QComboBox::currentIndexChanged, this, [this] {
    SearchTypeChanged();
    SetModified(true);
  });
  connect(chkUseCurrentData, &QCheckBox::toggled, this, [this](bool on) {
    deStartDate->setEnabled(!on);
    deEndDate->setEnabled(!on);
    chkWeekly->setEnabled(on);
    chkWeekly->setChecked(false);
    SetModified(true);
  });
  for (QComboBox* c : {cbxCountry, cbxPrecomputed, cbxScanCompression})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { SetModified(true); });
  connect(cbxCountry, &QComboBox::currentIndexChanged, this, [this] {
    if (cbxPrecomputed->isVisibleTo(this)) FillPrecomputedCombo();
  });
  connect(cbxPrecomputed, &QComboBox::currentIndexChanged, this, [this] { PrecomputedChosen(); });
  connect(cbxScanCompression, &QComboBox::currentIndexChanged, this, [this](int at) {
    PrecomputedCompression = static_cast<std::uint8_t>(std::max(0, at));
  });
  // A new search date asks for that day's catalogue.
  auto dateSet = [this] {
    if (S(cbxSearchType->currentText()) == "Precomputed Lists") LoadPrecomputedLists();
  };
  connect(deEndDate, &QDateEdit::editingFinished, this, dateSet);
  connect(deEndDate->calendarWidget(), &QCalendarWidget::clicked, this, [this, dateSet] {
    QTimer::singleShot(0, this, dateSet);
  });
  connect(chkUseCurrentData, &QCheckBox::toggled, this, dateSet);
  connect(chkIncludeIndices, &QCheckBox::toggled, this, [this] { SetModified(true); });
  // A file box holds only a file picked in its dialog: its button, or any
  // key but Tab, opens the dialog.
  auto fileBox = [this](QLineEdit* box, const char* filter, const char* folder) {
    box->setReadOnly(true);
    auto* browse = new QToolButton(box);
    browse->setObjectName(Q(S(box->objectName()) + "Button"));
    browse->setText("...");
    browse->setCursor(Qt::ArrowCursor);
    browse->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 1, 0);
    row->addStretch(1);
    row->addWidget(browse);
    box->setTextMargins(0, 0, browse->sizeHint().width(), 0);
    box->setMinimumWidth(260);
    connect(browse, &QToolButton::clicked, this, [this, box, filter, folder] {
      platform::TFileDialogRequest r;
      r.caption = "Select a file...";
      r.filter = filter;
      r.initialDir = UserFolder(folder);
      std::string file;
      if (platform::OpenFileDialog(r, file)) {
        box->setText(Q(file));
        SetModified(true);
      }
    });
    box->installEventFilter(this);
    fileBoxButtons_[box] = browse;
  };
  fileBox(beScanResults, "Market Scan Results|*.msr", "Market Scan Results");
  fileBox(beWatchList, "Quote List|*.mql", "Quote Lists");
  UpdateEditingControls();
}

// ---------------------------------------------------------------------------
// Window answers

std::string TfrmScannerServerSide::RuleText() const {
  return std::string(LongRule ? "Long" : "Short") + (EntryRule ? " Entry" : " Exit");
}

std::string TfrmScannerServerSide::GetWindowTitle() {
  if (CriteriaOnly) return BaseName(FileName) + " - " + RuleText() + " Criteria";
  return "Scanner - " + ScanName;
}

std::string TfrmScannerServerSide::GetDescription() {
  // The Page Monitor tells a scan from a trading system of the same name.
  return CriteriaOnly ? ScanName + "(" + RuleText() + ")" : GetWindowTitle();
}

void TfrmScannerServerSide::SetModified(bool Flag) {
  Modified = Flag;
  actSave->setEnabled(Flag);
}

void TfrmScannerServerSide::SetOption(const std::string& Option, int Value) {
  if (Option == "LocalScan") SetLocalScanMode(Value != 0);
  else if (Option == "CriteriaOnly") SetCriteriaOnlyMode(Value != 0);
}

void TfrmScannerServerSide::LoadFile(const std::string& /*Name*/, const std::string& File) {
  if (HasExtension(File, ".msr")) OpenResultFile(File);
  else OpenScannerFile(File);
}

void TfrmScannerServerSide::OpenScannerFile(const std::string& Path) {
  setUpdatesEnabled(false);
  FileName = Path;
  ScanName = BaseName(Path);
  setWindowTitle(Q(GetWindowTitle()));
  if (!CriteriaOnly && !NewScan) LoadScan();
  setUpdatesEnabled(true);
}

void TfrmScannerServerSide::SetLocalScanMode(bool Flag) {
  NewScan = Flag;
  if (Flag) ReadOnlyPreset = false;
  if (Flag && !CriteriaOnly) {
    const int answer = MessageDlg("Would you like to scan on your local database?\r\rBy selecting \"No\", Indicators, "
                                  "Hi-Lites and Signals will not be available as you will be scanning on the Mivo "
                                  "Price Servers.",
                                  mtConfirmation, {mbYes, mbNo});
    SetServerScan(answer == mrNo);
  } else if (Flag) {
    SetServerScan(false);
  }
}

void TfrmScannerServerSide::SetCriteriaOnlyMode(bool Flag) {
  CriteriaOnly = Flag;
  if (!Flag) return;
  ReadOnlyPreset = false;
  SetServerScan(false);
  pgScanner->setTabVisible(pgScanner->indexOf(tsSearchResults), false);
  pgScanner->setTabVisible(pgScanner->indexOf(tsAboutThisScan), false);
  grpSearchSettings->hide();
  actStart->setVisible(false);
  actStop->setVisible(false);
  mitmPrintNotes->setVisible(false);
  chkWeekly->setVisible(false);
  for (QAction* a : tbScanner->actions())
    if (tbScanner->widgetForAction(a) == chkWeekly || tbScanner->widgetForAction(a) == lblAnimation) a->setVisible(false);
  setWindowTitle(Q(GetWindowTitle()));
}

void TfrmScannerServerSide::SetRuleSide(bool IsEntry, bool IsLong) {
  EntryRule = IsEntry;
  LongRule = IsLong;
  setWindowTitle(Q(GetWindowTitle()));
}

void TfrmScannerServerSide::SetRuleCriteria(const TScannerCriteriaItemList& List) {
  DetachForms();
  Criteria->ScanItems.AssignClones(List);
  for (int i = Criteria->ScanItems.Count() - 1; i >= 0; --i) {
    const TScannerCriteriaItem* c = Criteria->ScanItems.GetItem(i);
    if (c->ItemName == "ABC Points" || c->GroupName == "Fundamental Experts") Criteria->ScanItems.Delete(i);
  }
  RefreshSelectedTree(0);
  SetModified(false);
}

void TfrmScannerServerSide::OpenResultFile(const std::string& Path) {
  LoadingResult_ = true;
  for (QAction* a : {actStart, actStop, actSave, mitmScanOffline, mitmSaveSearchCriteria, mitmSaveSearchResult,
                     mitmSaveScannerAs})
    a->setVisible(false);
  btnAdd->hide();
  btnRemove->hide();
  FileName = Path;
  ScanName = BaseName(Path);
  setWindowTitle(Q(GetWindowTitle()));
  pnlProgress->hide();
  Result->Clear(true, true);
  Result->LoadFromFile(Path);
  actExportResults->setEnabled(Result->AllRows.Count() > 0);
  pgScanner->setTabVisible(pgScanner->indexOf(tsAboutThisScan), false);
  pgScanner->setTabVisible(pgScanner->indexOf(tsSearchCriteria), false);
  frmResults->SetScanResult(Result.get());
  frmResults->SetDescription(Result->ScanDescription);
  pgScanner->setCurrentWidget(tsSearchResults);
  mitmPrintResults->setEnabled(frmResults->ShownCount() > 0);
  LoadingResult_ = false;
  SetModified(false);
}

// ---------------------------------------------------------------------------
// Server or local

void TfrmScannerServerSide::SetServerScan(bool Flag) {
  const bool toLocal = !Flag && ServerScan;
  ServerScan = Flag;
  mitmScanOffline->setChecked(!Flag);
  pnlProgress->setVisible(!Flag && !LoadingResult_);
  deStartDate->setVisible(!Flag);
  lblStartDate->setVisible(!Flag);
  lblEndDate->setText(Flag ? "Search Date" : "End Date");
  const QString was = cbxSearchType->currentText();
  {
    const QSignalBlocker block(cbxSearchType);
    cbxSearchType->clear();
    if (Flag) cbxSearchType->addItem("Entire Market");
    else
      for (const char* t : kLocalSearchTypes) cbxSearchType->addItem(t);
    const int at = cbxSearchType->findText(was);
    cbxSearchType->setCurrentIndex(at >= 0 ? at : cbxSearchType->count() - 1);
    // The box keeps room for its longest choice, however narrow the window.
    cbxSearchType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbxSearchType->setMinimumWidth(cbxSearchType->sizeHint().width());
  }
  if (toLocal && !LoadingResult_)
    MessageDlgDontAskReg("Please ensure that your local database is up to date before performing an Offline market "
                         "scan.\rPrice data can be updated from the Tools > Update Manager menu item, which needs a login "
                         "at the data service (File > Settings > Data Providers); without one, View > Price Data "
                         "edits a security's prices.",
                         mtInformation, {mbOK}, 0, platform::kCurrentUserRoot, KelvarnSettings()->BaseKey() + "Dialogs",
                         "MarketScanner");
  chkWeekly->setVisible(!Flag && !CriteriaOnly);
  SearchTypeChanged();
  RebuildAvailableTree();
  // The focused criterion's form offers what this kind of scan can do.
  const int focused = Focused_;
  DetachForms();
  FocusCriterion(focused);
}

void TfrmScannerServerSide::SearchTypeChanged() {
  const std::string type = S(cbxSearchType->currentText());
  beWatchList->setVisible(type == "Quote Lists");
  beScanResults->setVisible(type == "Scan Results");
  cbxCountry->setVisible(type == "Entire Market" || type == "Precomputed Lists");
  chkIncludeIndices->setVisible(type == "Entire Market");
  cbxPrecomputed->setVisible(type == "Precomputed Lists");
  cbxScanCompression->setVisible(type == "Precomputed Lists");
  if (type == "Precomputed Lists") LoadPrecomputedLists();
}

void TfrmScannerServerSide::LoadPrecomputedLists() {
  PrecomputedLists->StopLoading();
  if (PrecomputedLists->Folder.empty()) PrecomputedLists->Folder = ProgramFolderOfFrame() + "PrecomputedLists/";
  const TDateTime date = chkUseCurrentData->isChecked() ? 0 : FromQDate(deEndDate->date());
  QPointer<TfrmScannerServerSide> self(this);
  PrecomputedLists->Load(date, 1, true, [self](TMivoThread*) {
    if (self) self->FillPrecomputedCombo();
  });
  // From disk (or nothing to fetch) the lists are there now; a fetch refills on its end.
  FillPrecomputedCombo();
}

void TfrmScannerServerSide::FillPrecomputedCombo() {
  const std::string name = PrecomputedName;
  const std::uint8_t compression = PrecomputedCompression;
  {
    const QSignalBlocker block(cbxPrecomputed);
    cbxPrecomputed->clear();
    const int c = PrecomputedLists->IndexOfCountry(S(cbxCountry->currentText()));
    if (c >= 0)
      for (const auto& g : PrecomputedLists->GetCountry(c)->Groups)
        for (const auto& l : g->Lists)
          if (cbxPrecomputed->findText(Q(l->ScanName), Qt::MatchFixedString) < 0) cbxPrecomputed->addItem(Q(l->ScanName));
    const int at = cbxPrecomputed->findText(Q(name), Qt::MatchFixedString);
    cbxPrecomputed->setCurrentIndex(at >= 0 ? at : cbxPrecomputed->count() > 0 ? 0 : -1);
  }
  // Without the catalogue the stored choice stays for the next one.
  if (cbxPrecomputed->count() == 0) return;
  const bool modified = Modified;
  PrecomputedChosen();
  if (cbxPrecomputed->currentText() == Q(name) && compression == scWeekly && cbxScanCompression->isEnabled())
    cbxScanCompression->setCurrentIndex(1);
  SetModified(modified);
}

void TfrmScannerServerSide::PrecomputedChosen() {
  if (cbxPrecomputed->currentIndex() < 0) return;
  PrecomputedName = S(cbxPrecomputed->currentText());
  const TDownloadList* list = PrecomputedList();
  const bool weekly = list && (list->Availability & kAvailWeekly);
  cbxScanCompression->setEnabled(weekly);
  if (!weekly) cbxScanCompression->setCurrentIndex(0);
}

TDownloadList* TfrmScannerServerSide::PrecomputedList() const {
  return PrecomputedLists->FindList(S(cbxCountry->currentText()), PrecomputedName);
}

void TfrmScannerServerSide::RebuildAvailableTree() {
  tvAvailable->clear();
  for (const TScannerCategory& c : ScannerRegistry().GetCategories()) {
    if (ServerScan && CompareText(c.Name, "Chart") != 0) continue;
    if (CriteriaOnly && c.Name == "Fundamental Experts") continue;
    auto* node = new QTreeWidgetItem(tvAvailable, {Q(c.Name)});
    for (int i = 0; i < c.Items->Count(); ++i) {
      if (CriteriaOnly && c.Items->Name(i) == "ABC Points") continue;
      new QTreeWidgetItem(node, {Q(c.Items->Name(i))});
    }
    const bool collapsed = std::any_of(CollapsedCategories.begin(), CollapsedCategories.end(),
                                       [&](const std::string& n) { return CompareText(n, c.Name) == 0; });
    const QSignalBlocker block(tvAvailable);
    node->setExpanded(!collapsed);
  }
}

// ---------------------------------------------------------------------------
// The criteria

bool TfrmScannerServerSide::AddCriterion(const std::string& Category, const std::string& ItemName) {
  if (Predefined) return false;
  if (ServerScan && CompareText(Category, "Chart") != 0) return false;
  std::unique_ptr<TScannerCriteriaItem> item = ScannerRegistry().FindItem(Category, ItemName);
  if (!item) return false;
  DetachForms();
  const int at = Criteria->ScanItems.AddItem(std::move(item));
  RefreshSelectedTree(at);
  SetModified(true);
  return true;
}

void TfrmScannerServerSide::RemoveFocusedCriterion() {
  if (Predefined || Scanning_) return;
  const int at = Focused_;
  if (at < 0 || at >= Criteria->ScanItems.Count()) return;
  DetachForms();
  Criteria->ScanItems.Delete(at);
  RefreshSelectedTree(std::min(at, Criteria->ScanItems.Count() - 1));
  SetModified(true);
}

void TfrmScannerServerSide::DetachForms() {
  for (int i = 0; i < Criteria->ScanItems.Count(); ++i) {
    TScannerCriteriaItem* c = Criteria->ScanItems.GetItem(i);
    c->DetachParametersForm();
    c->OnChange = nullptr;
  }
  for (TScannerEmbeddedForm* f : ParameterForms) {
    f->DetachItem();
    f->hide();
  }
  Focused_ = -1;
}

void TfrmScannerServerSide::RefreshSelectedTree(int Focus) {
  {
    const QSignalBlocker block(tvSelected);
    tvSelected->clear();
    for (int i = 0; i < Criteria->ScanItems.Count(); ++i) {
      const TScannerCriteriaItem* c = Criteria->ScanItems.GetItem(i);
      std::string description;
      c->GetDescription(description);
      new QTreeWidgetItem(tvSelected, {Q(c->GroupName + ": " + c->ItemName), Q(description)});
    }
    // A criterion's name is shown whole: the column widens to the longest
    // (never narrows below the width the user left it at).
    const int kept = tvSelected->columnWidth(0);
    tvSelected->resizeColumnToContents(0);
    if (tvSelected->columnWidth(0) < kept) tvSelected->setColumnWidth(0, kept);
  }
  UpdateEditingControls();
  if (Focus >= 0 && Focus < tvSelected->topLevelItemCount()) tvSelected->setCurrentItem(tvSelected->topLevelItem(Focus));
  else FocusCriterion(-1);
}

void TfrmScannerServerSide::FocusCriterion(int Index) {
  if (Index == Focused_) return;
  if (!Predefined) DetachForms();
  Focused_ = Index;
  if (Index < 0 || Index >= Criteria->ScanItems.Count()) return;
  TScannerCriteriaItem* c = Criteria->ScanItems.GetItem(Index);
  std::string cls;
  c->GetParametersFormClassName(cls);
  for (TScannerEmbeddedForm* f : ParameterForms) {
    if (cls != f->FormClass()->Name) continue;
    c->AttachParametersForm(f, ServerScan);
    f->AttachItem(c, ServerScan);
    f->show();
  }
  c->OnChange = [this, Index](TScannerCriteriaItem* Sender) {
    SetModified(true);
    if (QTreeWidgetItem* node = tvSelected->topLevelItem(Index)) {
      std::string description;
      Sender->GetDescription(description);
      node->setText(1, Q(description));
    }
  };
}

void TfrmScannerServerSide::EditFocusedCriterion() {
  if (Focused_ < 0 || Focused_ >= Criteria->ScanItems.Count() || Predefined) return;
  const int at = Focused_;
  TScannerCriteriaItem* c = Criteria->ScanItems.GetItem(at);
  DetachForms();
  if (c->ExecuteParametersDialog(ServerScan)) SetModified(true);
  RefreshSelectedTree(at);
}

void TfrmScannerServerSide::UpdateEditingControls() {
  btnAdd->setEnabled(!Predefined);
  btnRemove->setEnabled(btnAdd->isEnabled() && Criteria->ScanItems.Count() > 0);
  pnlParameters->setEnabled(btnAdd->isEnabled() && btnRemove->isEnabled());
  bool fundamental = false;
  for (int i = 0; i < Criteria->ScanItems.Count(); ++i)
    if (Criteria->ScanItems.GetItem(i)->GroupName == "Fundamental") fundamental = true;
  chkUseCurrentData->setEnabled(!fundamental);
  if (fundamental) chkUseCurrentData->setChecked(true);
}

void TfrmScannerServerSide::showEvent(QShowEvent* Event) {
  TSubjectForm::showEvent(Event);
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!sub || sub == subWindow_) return;
  subWindow_ = sub;
  connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates Was, Qt::WindowStates Now) {
    if ((Was & Qt::WindowActive) && !(Now & Qt::WindowActive) && CriteriaOnly && OnRuleChanged && Modified)
      SaveScan();
  });
}

bool TfrmScannerServerSide::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    const auto at = fileBoxButtons_.find(Watched);
    if (at != fileBoxButtons_.end()) {
      const int key = static_cast<QKeyEvent*>(Event)->key();
      // Tab moves on; a modifier alone is part of a key yet to come.
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Shift || key == Qt::Key_Control ||
          key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr)
        return false;
      at->second->click();
      return true;
    }
  }
  if (Watched == tvSelected && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete) {
    RemoveFocusedCriterion();
    return true;
  }
  return TSubjectForm::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// Loading and saving

void TfrmScannerServerSide::LoadScan() {
  std::error_code ec;
  const fs::path path = TStandardScannerSearchCriteria::FilePath(FileName);
  const auto perms = fs::status(path, ec).permissions();
  ReadOnlyPreset = !NewScan && !ec && fs::exists(path, ec) && (perms & fs::perms::owner_write) == fs::perms::none;
  DetachForms();
  Criteria = std::make_unique<TStandardScannerSearchCriteria>();
  Criteria->LoadFromFile(path.string());
  LoadingResult_ = true;
  beWatchList->setText(Q(Criteria->WatchList));
  beScanResults->setText(Q(Criteria->ScanResult));
  // A scan saved without a market keeps the one chosen.
  if (const int market = cbxCountry->findText(Q(Criteria->Market)); market >= 0) cbxCountry->setCurrentIndex(market);
  chkIncludeIndices->setChecked(Criteria->IncludeIndices);
  chkUseCurrentData->setChecked(Criteria->UseLastDate);
  if (!Criteria->UseLastDate) {
    deStartDate->setDate(ToQDate(Criteria->DateToStart));
    deEndDate->setDate(ToQDate(Criteria->DateToUse));
  }
  SetServerScan(Criteria->ScanOnline);
  if (Criteria->UseLastDate) chkWeekly->setChecked(Criteria->ScanOnWeekly);
  {
    const QSignalBlocker block(cbxSearchType);
    const char* type = Criteria->WatchListChecked    ? "Quote Lists"
                       : Criteria->ScanResultChecked ? "Scan Results"
                       : Criteria->PrecomputedUse    ? "Precomputed Lists"
                                                     : "Entire Market";
    const int at = cbxSearchType->findText(type);
    if (at >= 0) cbxSearchType->setCurrentIndex(at);
  }
  SetRtfText(*reAbout, Criteria->About.Bytes());
  mitmPrintNotes->setEnabled(!reAbout->toPlainText().isEmpty());
  Predefined = Criteria->Predefined;
  PrecomputedCompression = Criteria->PrecomputedCompression;
  PrecomputedName = Criteria->PrecomputedName;
  SearchTypeChanged();
  LoadingResult_ = false;
  RefreshSelectedTree(0);
  SetModified(false);
}

void TfrmScannerServerSide::CopyControlsToCriteria() {
  const std::string type = S(cbxSearchType->currentText());
  Criteria->WatchListChecked = type == "Quote Lists";
  Criteria->ScanResultChecked = type == "Scan Results";
  Criteria->PrecomputedUse = type == "Precomputed Lists";
  Criteria->ExchangeChecked = type == "Entire Market";
  Criteria->WatchList = S(beWatchList->text());
  Criteria->ScanResult = S(beScanResults->text());
  Criteria->Market = S(cbxCountry->currentText());
  Criteria->ScanOnWeekly = chkWeekly->isChecked();
  Criteria->IncludeIndices = chkIncludeIndices->isChecked();
  Criteria->UseLastDate = chkUseCurrentData->isChecked();
  Criteria->DateToStart = FromQDate(deStartDate->date());
  Criteria->DateToUse = FromQDate(deEndDate->date());
  Criteria->About.SetBytes(GetRtfText(*reAbout));
  Criteria->ScanOnline = ServerScan;
  Criteria->Predefined = Predefined;
  Criteria->PrecomputedCompression = PrecomputedCompression;
  Criteria->PrecomputedName = PrecomputedName;
}

void TfrmScannerServerSide::SaveScan() {
  if (ReadOnlyPreset) return;
  if (CriteriaOnly && OnRuleChanged) {
    OnRuleChanged(this, Criteria->ScanItems, EntryRule, LongRule);
    SetModified(false);
    return;
  }
  CopyControlsToCriteria();
  try {
    Criteria->SaveToFile(FileName);
  } catch (const std::exception& e) {
    ShowMessage(e.what());
    return;
  }
  SetModified(false);
}

void TfrmScannerServerSide::SaveSearchCriteria() {
  if (ReadOnlyPreset) {
    if (MessageDlg("The scanner you are trying to modify is preset and is not able to be changed.\rWould you like to "
                   "save this scanner as a new scanner?",
                   mtConfirmation, {mbYes, mbNo}) == mrYes)
      SaveScannerAs();
    return;
  }
  if (NewScan && !CriteriaOnly) SaveScannerAs();
  else SaveScan();
}

void TfrmScannerServerSide::SaveScannerAs() {
  std::string file;
  if (!AskSaveFile("Save Market Scanner As...", "Market Scan|*.mks", "mks", UserFolder("Market Scans"), ScanName, file))
    return;
  NewScan = ReadOnlyPreset = Predefined = false;
  Criteria->Predefined = false;
  const std::string old = FileName;
  FileName = file;
  SaveScan();
  Rename(BaseName(file));
  Notify(3, GetWindowTitle());
}

void TfrmScannerServerSide::Rename(const std::string& NewName) {
  ScanName = NewName;
  setWindowTitle(Q(GetWindowTitle()));
}

void TfrmScannerServerSide::SaveSearchResult() {
  std::string file;
  if (!AskSaveFile("Save Scan Results As...", "Market Scan Results|*.msr", "msr", UserFolder("Market Scan Results"),
                   ScanName, file))
    return;
  Criteria->ScanItems.GetCriteriaText(Result->ScanDescription);
  try {
    Result->SaveToFile(file, ScanName, false);
  } catch (const std::exception& e) {
    ShowMessage(e.what());
    return;
  }
  Notify(32, file);
}

void TfrmScannerServerSide::ExportResults() {
  if (frmResults->ShownCount() == 0) return;
  std::string file;
  if (!AskSaveFile("Export Results As...", "Comma Seperated|*.csv", "csv", "", "", file)) return;
  std::ofstream out(fs::path(file), std::ios::binary | std::ios::trunc);
  if (!out) {
    ShowMessage("Unable to write " + file);
    return;
  }
  for (int i = 0; i < Result->ShownRows.Count(); ++i) {
    const TScannerResultItem* row = Result->ShownRows.GetItem(i);
    out << row->Symbol << ',' << row->Exchange << "\r\n";
  }
  if (!out.flush()) ShowMessage("Unable to write " + file);
}

// ---------------------------------------------------------------------------
// Scanning

void TfrmScannerServerSide::StartScan() {
  if (Scanning_ || ScanThread) return;
  if (Criteria->ScanItems.Count() == 0) {
    ShowMessage("There is nothing to Scan with.");
    return;
  }
  if (ServerScan && cbxCountry->currentText().isEmpty()) {
    ShowMessage("Please select a market to scan.");
    return;
  }
  DetachForms();
  frmResults->SetScanResult(nullptr);
  Result->Clear(true, true);
  auto column = [this](const std::string& name, const std::string& hint, int sequence) {
    auto c = std::make_unique<TScannerResultColumn>();
    c->ColumnName = name;
    c->ColumnHint = hint;
    c->Sequence = sequence;
    Result->Columns.Add(std::move(c));
  };
  column("", "Price Chart", -2);
  column("", "Buy", -2);
  column("", "Sell", -2);
  column("Symbol", "", -1);
  if (!ServerScan) column("Data Date", "", -1);
  for (int i = 0; i < Criteria->ScanItems.Count(); ++i) {
    TScannerCriteriaItem* c = Criteria->ScanItems.GetItem(i);
    std::string caption;
    c->GetCaption(caption);
    column(caption, caption, i);
  }
  for (int i = 0; i < Criteria->ScanItems.Count(); ++i)
    if (!Criteria->ScanItems.GetItem(i)->ValidateParameters(true)) {
      RefreshSelectedTree(i);
      return;
    }
  const bool current = chkUseCurrentData->isChecked();
  Result->NumberOfScanners = Criteria->ScanItems.Count();
  Result->DataDate = current ? 0 : FromQDate(deEndDate->date());
  Result->ScanName = ScanName;
  Criteria->ScanItems.GetRequiredSeries(Result->AdditionalSeries);
  Result->Compression = chkWeekly->isChecked() ? scWeekly : scDaily;
  frmResults->SetScanResult(Result.get());
  mitmSaveSearchResult->setEnabled(true);
  mitmPrintResults->setEnabled(true);
  actStart->setEnabled(false);
  btnAction->setEnabled(false);
  tsSearchCriteria->setEnabled(false);
  actStop->setEnabled(false);
  pgScanner->setCurrentWidget(tsSearchResults);
  lblAnimation->setText("Scanning...");
  QTimer::singleShot(100, this, [this] {
    if (ServerScan) StartServerScan();
    else RunLocalScan();
  });
}

void TfrmScannerServerSide::RunLocalScan() {
  pnlProgress->show();
  Scanning_ = true;
  struct TScanEnd {
    TfrmScannerServerSide* w;
    ~TScanEnd() {
      w->Scanning_ = false;
      w->actStop->setEnabled(false);
      w->actStart->setEnabled(!w->CriteriaOnly);
      w->tsSearchCriteria->setEnabled(true);
      w->btnAction->setEnabled(true);
      w->lblAnimation->clear();
      w->LocalScanner->Symbols.Clear();
      w->actExportResults->setEnabled(w->Result->ShownRows.Count() > 0);
      w->frmResults->BindRows();
      // A close asked for during the scan completes now that StartScan has returned.
      if (w->CloseAfterScan_) QTimer::singleShot(0, w, [w = w] { w->CloseWindow(); });
    }
  } end{this};
  TMarketScannerLocal& scanner = *LocalScanner;
  scanner.Reset();
  const std::string type = S(cbxSearchType->currentText());
  try {
    // A picked file may have gone since: the scan says so rather than finding no symbols.
    auto readable = [](const QLineEdit* box, const char* kind) {
      const std::string file = S(box->text());
      if (file.empty()) return true;  // nothing picked: no symbols to scan
      std::error_code ec;
      if (fs::is_regular_file(fs::path(file), ec) && std::ifstream(fs::path(file), std::ios::binary)) return true;
      ShowMessage("The " + std::string(kind) + " \"" + file + "\" cannot be read.");
      return false;
    };
    if (type == "Quote Lists") {
      if (!readable(beWatchList, "quote list")) return;
      TWatchListFunctions::LoadSymbolList(scanner.Symbols, S(beWatchList->text()));
    } else if (type == "Scan Results") {
      if (!readable(beScanResults, "scan result file")) return;
      TScannerFunctions::LoadSymbolsFromScanResult(scanner.Symbols, S(beScanResults->text()));
    } else if (type == "Entire Market" || type == "Precomputed Lists") {
      if (cbxCountry->currentText().isEmpty()) {
        ShowMessage("Please select market to scan");
        return;
      }
      if (type == "Precomputed Lists") {
        TDownloadList* list = PrecomputedList();
        if (!list) {
          ShowMessage("Can not find precomputed scan");
          return;
        }
        if (!list->Loaded && !list->LoadResults()) {
          // The list's results come first; the scan runs again once they are here.
          QPointer<TfrmScannerServerSide> self(this);
          list->OnLoaded = [self](TDownloadList*) {
            if (self) QTimer::singleShot(0, self, [self] { self->StartScan(); });
          };
          list->Download();
          return;
        }
        TScannerFunctions::AddSymbolsOfRows(scanner.Symbols, *list->Results, PrecomputedCompression);
      }
    }
    if (type == "Entire Market") {
      TSearchGroupList groups;
      auto group = [&](const char* instrument) {
        auto g = std::make_unique<TSearchGroup>();
        g->Instrument = instrument;
        g->Country = S(cbxCountry->currentText());
        groups.Add(std::move(g));
      };
      group("Stock");
      if (chkIncludeIndices->isChecked()) group("Index");
      if (SymbolsDatabase)
        SymbolsDatabase->GetSymbolsForSearchGroups(scanner.Symbols, groups,
                                                   chkUseCurrentData->isChecked() ? 0 : FromQDate(deEndDate->date()));
    }
    if (scanner.Symbols.Count() == 0) {
      ShowMessage("No symbols to scan");
      return;
    }
    const bool current = chkUseCurrentData->isChecked();
    scanner.AllLabel = [this](const std::string& t) { lblMeetsAll->setText(Q(t)); };
    scanner.NoneLabel = [this](const std::string& t) { lblMeetsNone->setText(Q(t)); };
    scanner.SomeLabel = [this](const std::string& t) { lblMeetsSome->setText(Q(t)); };
    scanner.ProgressControl = [this](const std::string& t) { lblSearched->setText(Q(t)); };
    scanner.Result = Result.get();
    scanner.Criteria = &Criteria->ScanItems;
    scanner.OnRowAdded = [this](TMarketScannerLocal*, TScannerResultItem*) { frmResults->BindRows(); };
    scanner.OnProcessMessages = [] { QApplication::processEvents(); };
    scanner.StartDate = current ? 0 : FromQDate(deStartDate->date());
    scanner.EndDate = current ? 0 : FromQDate(deEndDate->date());
    scanner.Weekly = chkWeekly->isChecked();
    actStop->setEnabled(true);
    scanner.StartScan();
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
}

void TfrmScannerServerSide::StopScan() {
  actStart->setEnabled(!CriteriaOnly);
  tsSearchCriteria->setEnabled(true);
  btnAction->setEnabled(true);
  actStop->setEnabled(false);
  LocalScanner->Stopped = true;
  LocalScanner->Paused = false;
  actExportResults->setEnabled(Result->ShownRows.Count() > 0);
}

void TfrmScannerServerSide::StartServerScan() {
  TServerScanRequest request;
  request.Criteria = &Criteria->ScanItems;
  request.Predefined = Predefined;
  request.ScanName = BaseName(FileName);
  request.Date = chkUseCurrentData->isChecked() ? 0 : FromQDate(deEndDate->date());
  request.AddGroup({"Stock", S(cbxCountry->currentText()), "", "", ""});
  if (chkIncludeIndices->isChecked()) request.AddGroup({"Index", S(cbxCountry->currentText()), "", "", ""});
  auto* thread = new TMivoScanThread(true);
  thread->AccountName = KelvarnSettings()->GetLoginID(true);
  thread->Password = KelvarnSettings()->GetLoginPassword(true);
  thread->UniqueID = platform::GetSystemDriveSerial();
  thread->RequestXML = request.Build();
  thread->CriteriaCount = Criteria->ScanItems.Count();
  thread->Result = Result.get();
  RemoteActionId = thread->RequestId;
  RemoteActions.Log({2, RemoteActionId, false, "Scan", GetDescription(), "", 0});
  thread->OnScanDone = [this](TMivoScanThread* t) { ServerScanDone(t); };
  ScanThread = thread;
  thread->Resume();
}

void TfrmScannerServerSide::ServerScanDone(TMivoScanThread* Thread) {
  ScanThread = nullptr;
  frmResults->SetScanResult(Result.get());
  lblDataDate->setVisible(Result->DataDate != 0);
  if (Result->DataDate != 0) lblDataDate->setText(Q("Results for " + FormatDateTime("dd mmm yyyy", Result->DataDate)));
  LogRemoteAction({3, RemoteActionId, Thread->ErrorCode != 0 && Thread->ErrorCode != -101, "Scan", GetDescription(),
                   Thread->ErrorMessage, Thread->ErrorCode});
  if (Thread->ErrorCode == -101) ShowMessage("The Scan has timed out on the server.");
  actStart->setEnabled(true);
  tsSearchCriteria->setEnabled(true);
  btnAction->setEnabled(true);
  lblAnimation->clear();
  actExportResults->setEnabled(Result->ShownRows.Count() > 0);
}

void TfrmScannerServerSide::AbandonServerScan() {
  if (!ScanThread) return;
  TMivoScanThread* thread = ScanThread;
  ScanThread = nullptr;
  thread->OnScanDone = nullptr;
  thread->Result = nullptr;
  thread->Terminate();
  LogRemoteAction({3, RemoteActionId, true, "Scan", GetDescription(), "", 0});
}

// ---------------------------------------------------------------------------
// Closing and notifications

bool TfrmScannerServerSide::CloseQuery() {
  if (Scanning_) {
    // The scan runs inside this event pump: stop it, and close once it has returned.
    LocalScanner->Stopped = true;
    CloseAfterScan_ = true;
    return false;
  }
  if (SaveOnClose && Modified && TGlobalFunctions::GetCloseSaveMode() != csmWithoutSaving) {
    const std::string rule = CriteriaOnly ? " " + RuleText() + " " : std::string();
    if (MessageDlg("Search criteria for this " + rule + "scan have changed.\r\rDo you want to save?", mtConfirmation,
                   {mbYes, mbNo}) == mrYes) {
      if (ReadOnlyPreset || NewScan) SaveSearchCriteria();
      else SaveScan();
    }
  }
  AbandonServerScan();
  return true;
}

void TfrmScannerServerSide::CloseWithoutSaving() {
  SaveOnClose = false;
  QTimer::singleShot(0, this, [this] { CloseWindow(); });
}

void TfrmScannerServerSide::CloseWindow() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
  else close();
}

void TfrmScannerServerSide::Update(std::int32_t Code, const std::string& Data) {
  TSubjectForm::Update(Code, Data);
  if (Code == 12) {
    const auto bar = Data.find('|');
    if (bar == std::string::npos) return;
    if (CompareText(Data.substr(0, bar), ScannerFileKindName(kFileKindMarketScan)) == 0 &&
        CompareText(BaseName(Data.substr(bar + 1)), ScanName) == 0)
      CloseWithoutSaving();
  } else if (Code == 30) {
    const auto semi = Data.find(';');
    if (semi == std::string::npos) return;
    if (CompareText(Data.substr(0, semi), ScanName) == 0) {
      const std::string renamed = Data.substr(semi + 1);
      FileName = (fs::path(FileName).parent_path() / (BaseName(renamed) + ".mks")).string();
      Rename(BaseName(renamed));
      SaveScan();
    }
  } else if (Code == 31) {
    if (CompareText(Data, ScanName) == 0) CloseWithoutSaving();
  }
}

void TfrmScannerServerSide::UpdateActionsMenu() {
  TSymbolRec rec;
  frmResults->GetFocusedSymbol(rec);
  const TScannerResultItem* row = frmResults->FocusedRow();
  mitmActionsFor->setTitle(row ? Q("Actions for \"" + rec.Symbol + "\"") : QString("Actions for ..."));
  for (QAction* a : mitmActionsFor->actions()) a->setEnabled(row != nullptr);
  const bool options = OffersOptionActions(row);
  for (const char* n : {"mitmActVolatilityChart", "mitmActTradeAnalysis", "mitmActOptionsChain"})
    if (QAction* a = mitmActionsFor->findChild<QAction*>(n)) a->setEnabled(options);
}

// ---------------------------------------------------------------------------
// Form settings

void TfrmScannerServerSide::ReadFormSettings() {
  int height = 155, width = 150;
  try {
    std::unique_ptr<TObjectFilerObject> s = TFormSettings::GetSettings(kWindowName, ProgramFolderOfFrame());
    for (const std::string& c : SplitCommaText(s->ReadString("Collapsed", ""))) CollapsedCategories.push_back(c);
    height = s->ReadInteger("CriteriaHeight", 155);
    width = s->ReadInteger("CriteriaCol0Width", 150);
    const int market = cbxCountry->findText(Q(s->ReadString("Market", "")));
    if (market >= 0) {
      const QSignalBlocker quiet(cbxCountry);
      cbxCountry->setCurrentIndex(market);
    }
  } catch (const std::exception&) {
  }
  tvSelected->setColumnWidth(0, width);
  criteriaHeight_ = std::max(40, height);
  selectedSplit_->setSizes({criteriaHeight_ + 20, 400});
}

void TfrmScannerServerSide::WriteFormSettings() {
  try {
    TObjectFilerObject s;
    std::string collapsed;
    for (std::size_t i = 0; i < CollapsedCategories.size(); ++i)
      collapsed += (i ? "," : "") + std::string(CollapsedCategories[i].find(' ') != std::string::npos
                                                    ? "\"" + CollapsedCategories[i] + "\""
                                                    : CollapsedCategories[i]);
    s.WriteString("Collapsed", collapsed);
    s.WriteInteger("CriteriaHeight", isVisible() ? tvSelected->height() : criteriaHeight_);
    s.WriteInteger("CriteriaCol0Width", tvSelected->columnWidth(0));
    s.WriteString("Market", S(cbxCountry->currentText()));
    TFormSettings::SaveSettings(kWindowName, s, ProgramFolderOfFrame());
  } catch (const std::exception&) {
  }
}

// ---------------------------------------------------------------------------

void RegisterScannerWindow() {
  for (const char* c : {"Scanner", "Online Market Scanner"}) {
    TGlobalForms::UnregisterWindowClass(c);
    TGlobalForms::RegisterWindowClass(c, FormClassOf<TfrmScannerServerSide>("TfrmScannerServerSide"));
  }
  InstallScannerParameterDialogs();
}

}  // namespace mivo
