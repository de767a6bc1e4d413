#include "setup/forms/MaintainSymbolsWizardForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>

#include "base/Dialogs.h"
#include "database/ClientExchangeUnit.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseUnit.h"
#include "online/SymbolSearchThread.h"
#include "online/forms/DownloadingForm.h"
#include "platform/Folders.h"
#include "platform/SystemUtils.h"
#include "platform/qt/ItemViewLooks.h"
#include "settings/MIVOKelvarnSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "base/DateTime.h"
#include "database/SymbolsClassificationTypes.h"
#include "online/ReferenceDataThreads.h"
#include "watchlists/forms/SelectGroupFrame.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr const char* kCancelQuestion =
    "Are you sure you wish to cancel the Symbol Maintenance Wizard?\rIf you wish to return to this wizard, select "
    "Symbol Maintenance Wizard from the Tools > Maintenance menu.";

struct TPageText {
  const char* Name;
  const char* Title;
  const char* Text;
};
const TPageText kPages[] = {
    {"Symbols", "Symbols to Download", "Please select the Markets that you wish to download to your local Symbols Listing."},
    {"Symbols-Advanced", "Symbols to Download",
     "Please select the Instruments that you wish to download to your local Symbols Listing."},
    {"Additional", "Additional Download Settings", "Please select any additional settings and click Next to continue."},
    {"Download", "Update in Progress...", "Please wait while your system is updated."},
    {"Complete", "Symbol Maintenance Wizard is Complete", "Click on Finish to exit the Symbol Maintenance Wizard."},
};
constexpr int kLastPage = 4;

// The instruments a market offers in the advanced chooser.
std::vector<std::string> InstrumentsOf(const std::string& market) {
  if (market == "Foreign Exchange") return {"Forex"};
  if (market == "World Futures") return {"Future"};
  return {"Stock", "Index", "CFD", "Option", "Warrant"};
}

// A comma path of quoted items, as the choosers' trees take one.
std::string QuotedItems(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    std::string quoted = "\"";
    for (char c : item) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    out += (out.empty() ? "" : ",") + quoted + "\"";
  }
  return out;
}

bool WholeInstrument(const std::string& instrument) {
  return SameText(instrument, "Forex") || SameText(instrument, "Future");
}

// The groups a chooser's selection holds: a futures or forex root stands
// for its whole instrument; the other roots for their countries, or the
// countries' exchanges where some are chosen.
std::vector<TSymbolGroup> GroupsOfSelection(const TScanableInstrumentList& selection) {
  std::vector<TSymbolGroup> groups;
  for (int r = 0; r < selection.Count(); ++r) {
    const TClassificationNode* root = selection.GetItem(r);
    const std::string instrument = root->Instrument.empty() ? root->Description : root->Instrument;
    const TClassificationNodeList& countries = root->Children();
    if (WholeInstrument(instrument) || countries.Count() == 0) {
      groups.push_back({instrument, "", ""});
      continue;
    }
    for (int c = 0; c < countries.Count(); ++c) {
      const TClassificationNode* country = countries.GetItem(c);
      const TClassificationNodeList& exchanges = country->Children();
      if (exchanges.Count() == 0) groups.push_back({instrument, country->Description, ""});
      for (int e = 0; e < exchanges.Count(); ++e)
        groups.push_back({instrument, country->Description, exchanges.GetItem(e)->Description});
    }
  }
  return groups;
}

}  // namespace

std::vector<std::string> CombinationsOfExchanges(const TClientExchangeList& exchanges) {
  std::vector<std::string> lines;
  // Plain names between commas, as the service's lines are.
  auto add = [&](const std::vector<std::string>& items) {
    std::string line;
    for (const std::string& item : items) line += (line.empty() ? "" : ",") + item;
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  };
  for (const std::string& market : MarketsOfExchanges(exchanges))
    for (const std::string& instrument : InstrumentsOf(market)) add({instrument, market});
  for (int i = 0; i < exchanges.Count(); ++i) {
    const TExchange* e = exchanges.GetItem(i);
    if (!e->Country.empty() && e->Country != "Global" && !WholeInstrument(e->Instrument) && !e->Instrument.empty())
      add({e->Instrument, e->Country, e->Code});
  }
  return lines;
}

QWidget* MakeWizardHeading(QWidget* parent, QLabel*& title, QLabel*& text) {
  auto* heading = new QWidget(parent);
  heading->setAutoFillBackground(true);
  heading->setStyleSheet("background: white;");
  auto* hl = new QVBoxLayout(heading);
  title = new QLabel(heading);
  title->setObjectName("lblTitle");
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  text = new QLabel(heading);
  text->setObjectName("lblText");
  text->setWordWrap(true);
  hl->addWidget(title);
  hl->addWidget(text);
  return heading;
}

QPushButton* WizardButton(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(name);
  return b;
}

TWaitCursor::TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
TWaitCursor::~TWaitCursor() { QApplication::restoreOverrideCursor(); }

void DetachSearchWorker(TMivoThread* worker, const std::shared_ptr<TSymbolUpdateResults>& results) {
  std::shared_ptr<TSymbolUpdateResults> keep = results;
  worker->OnTerminate = [keep](TMivoThread*) {};
  worker->Terminate();
}

TSetupWindowHooks& SetupWindowHooks() {
  static TSetupWindowHooks hooks;
  return hooks;
}

std::string SetupProgramFolder() {
  if (SetupWindowHooks().ProgramFolder) {
    std::string folder = SetupWindowHooks().ProgramFolder();
    if (!folder.empty()) return folder;
  }
  std::string folder = MainProgramFolder().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::vector<std::string> MarketsOfExchanges(const TClientExchangeList& exchanges) {
  std::set<std::string> markets;
  for (int i = 0; i < exchanges.Count(); ++i) {
    const TExchange* e = exchanges.GetItem(i);
    if (e->Instrument == "Future") markets.insert("World Futures");
    else if (e->Instrument == "Forex") markets.insert("Foreign Exchange");
    else if (e->Country != "Global" && !e->Country.empty()) markets.insert(e->Country);
  }
  return {markets.begin(), markets.end()};
}

TfrmMaintainSymbolsWizard::TfrmMaintainSymbolsWizard(QWidget* parent)
    : QDialog(parent), results_(std::make_shared<TSymbolUpdateResults>()) {
  setObjectName("frmMaintainSymbolsWizard");
  setWindowTitle("Symbol Maintenance Wizard");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MakeWizardHeading(this, lblTitle, lblText));

  nbWizard = new QStackedWidget(this);
  nbWizard->setObjectName("nbWizard");
  layout->addWidget(nbWizard, 1);

  FrameSelectGroup2 = new TFrameSelectGroup;
  FrameSelectGroup2->setObjectName("FrameSelectGroup2");
  platform::SetEmptyNote(FrameSelectGroup2->vstClassifications,
                         "No markets are known yet: they come with the data service's market information or the "
                         "exchanges of the symbols database.");
  FrameSelectGroup1 = new TFrameSelectGroup;
  FrameSelectGroup1->setObjectName("FrameSelectGroup1");
  vstClassifications = FrameSelectGroup1->vstClassifications;
  vstSelection = FrameSelectGroup1->vstSelection;
  btnAdd = FrameSelectGroup1->btnAdd;
  btnRemove = FrameSelectGroup1->btnRemove;
  btnClear = FrameSelectGroup1->btnClear;
  for (QPushButton* b : {btnAdd, btnRemove, btnClear}) {
    b->setAutoDefault(false);
    b->setFixedWidth(36);
  }
  lblMarketsSource = new QLabel(this);
  lblMarketsSource->setObjectName("lblMarketsSource");
  lblMarketsSource->setWordWrap(true);
  lblMarketsSource->setText("The data service's market information has not been received yet: the markets of the "
                            "symbols database's exchanges are shown.");
  lblMarketsSource->hide();
  layout->addWidget(lblMarketsSource);
  auto* options = new QWidget;
  auto* ol = new QVBoxLayout(options);
  ol->setSpacing(2);
  auto box = [&](QCheckBox*& target, const char* name, const char* text) {
    target = new QCheckBox(text, options);
    target->setObjectName(name);
    ol->addWidget(target);
  };
  box(chkRemoveAll, "chkRemoveAll", "Refresh all Symbols");
  box(chkRemoveOptions, "chkRemoveOptions", "Refresh all Option Symbols");
  box(chkRemoveExpired, "chkRemoveExpired", "Remove all Expired Symbols");
  box(chkFuturesRoot, "chkFuturesRoot", "Update Futures Root Symbols");
  ol->addStretch(1);
  auto* download = new QWidget;
  auto* dl = new QVBoxLayout(download);
  lblStatus = new QLabel("Please wait", download);
  lblStatus->setObjectName("lblStatus");
  dl->addWidget(lblStatus);
  dl->addStretch(1);
  auto* complete = new QWidget;
  auto* cl = new QVBoxLayout(complete);
  Label2 = new QLabel(complete);
  Label2->setObjectName("Label2");
  Label2->setWordWrap(true);
  cl->addWidget(Label2);
  cl->addStretch(1);
  for (QWidget* w : {static_cast<QWidget*>(FrameSelectGroup2), static_cast<QWidget*>(FrameSelectGroup1), options,
                     download, complete})
    nbWizard->addWidget(w);

  auto* buttons = new QHBoxLayout;
  btnAdvanced = WizardButton(this, "btnAdvanced", "Advanced");
  btnAdvanced->setCheckable(true);
  btnSelectAll = WizardButton(this, "btnSelectAll", "Select All");
  btnCancel = WizardButton(this, "btnCancel", "Cancel");
  btnPrevious = WizardButton(this, "btnPrevious", "&Previous");
  btnNext = WizardButton(this, "btnNext", "&Next");
  btnHelp = WizardButton(this, "btnHelp", "&Help");
  buttons->addWidget(btnAdvanced);
  buttons->addWidget(btnSelectAll);
  buttons->addStretch(1);
  for (QPushButton* b : {btnCancel, btnPrevious, btnNext, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);
  tmrStatus = new QTimer(this);
  tmrStatus->setObjectName("tmrStatus");
  tmrStatus->setInterval(2000);
  resize(520, 400);

  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
  connect(btnAdvanced, &QPushButton::clicked, this, [this] { btnAdvancedClick(); });
  connect(btnSelectAll, &QPushButton::clicked, this, [this] { btnSelectAllClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(btnHelp, &QPushButton::clicked, this, [this] {
    if (SetupWindowHooks().ShowHelp) SetupWindowHooks().ShowHelp(advanced_ ? 314 : 310);
  });
  connect(chkRemoveAll, &QCheckBox::clicked, this, [this] { OptionClick(); });
  connect(chkRemoveOptions, &QCheckBox::clicked, this, [this] { OptionClick(); });
  connect(tmrStatus, &QTimer::timeout, this, [this] { lblStatus->setText(lblStatus->text() + ". "); });
  // The frame's own buttons change its selection first.
  connect(btnAdd, &QPushButton::clicked, this, [this] { ChooserChanged(false); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { ChooserChanged(true); });
  connect(btnClear, &QPushButton::clicked, this, [this] { ChooserChanged(false); });
  connect(vstClassifications, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) {
    vstClassifications->setCurrentItem(i);
    FrameSelectGroup1->AddFocused();
    ChooserChanged(false);
  });
  connect(vstSelection, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) {
    vstSelection->setCurrentItem(i);
    FrameSelectGroup1->RemoveFocused();
    ChooserChanged(true);
  });

  LoadSymbolChoice(SetupProgramFolder(), Selection, UpdateDates);
  FillChoosers();
  OptionClick();
  SetPage(0);
}

TfrmMaintainSymbolsWizard::~TfrmMaintainSymbolsWizard() {
  Detach();
  if (!saved_) SaveChoice();
}

int TfrmMaintainSymbolsWizard::Page() const { return nbWizard->currentIndex(); }

// The kept scannable combinations; without them the exchange list's markets, and a note saying so.
void TfrmMaintainSymbolsWizard::FillChoosers() {
  filling_ = true;
  const std::vector<std::string>* kept = GetScanableCombinations();
  MarketsFromExchanges = !kept;
  std::vector<std::string> fallback;
  if (!kept && SymbolsDatabase)
    if (TClientExchangeList* list = SymbolsDatabase->GetExchanges()) fallback = CombinationsOfExchanges(*list);
  const std::vector<std::string>* lines = kept ? kept : &fallback;
  FrameSelectGroup2->Setup(TClassificationNodeList::gpMarketRoots2, true, false, true, lines);
  FrameSelectGroup2->SetAvailableCaption("Available Markets");
  FrameSelectGroup2->OnNodeChecked = [this](const std::string& market, bool checked) { MarketChecked(market, checked); };
  FrameSelectGroup1->Setup(0, true, false, false, lines);
  FrameSelectGroup1->SetAvailableCaption("Available Instruments");
  FrameSelectGroup1->SetSelectionCaption("Selected Instruments");
  filling_ = false;
  RefreshChoosers();
}

void TfrmMaintainSymbolsWizard::RefreshChoosers(bool withMarkets) {
  filling_ = true;
  // The markets chosen are ticked.
  FrameSelectGroup2->Selection->Clear();
  for (const std::string& m : Selection.Markets()) FrameSelectGroup2->Selection->FindOrAddRoot(m);
  if (withMarkets) FrameSelectGroup2->RefreshTrees();
  // The chosen groups as paths of the instrument chooser.
  TScanableInstrumentList& chosen = *FrameSelectGroup1->Selection;
  chosen.Clear();
  for (const TSymbolGroup& g : Selection.Groups()) {
    std::vector<std::string> items{g.Instrument};
    if (!WholeInstrument(g.Instrument) && !g.Country.empty()) {
      items.push_back(g.Country);
      if (!g.Exchange.empty()) items.push_back(g.Exchange);
    }
    chosen.AddGroupPath(QuotedItems(items), items.size() == 2 ? 0u : std::uint32_t{TClassificationNodeList::gpSingleLevel});
  }
  chosen.SortTree();
  FrameSelectGroup1->RefreshTrees();
  vstSelection->expandAll();
  filling_ = false;
}

void TfrmMaintainSymbolsWizard::MarketChecked(const std::string& market, bool checked) {
  if (filling_) return;
  if (checked)
    Selection.AddMarket(market, true);
  else
    Selection.RemoveMarket(market);
  // The market tree keeps its rows: the one just ticked is still reporting.
  RefreshChoosers(false);
  OptionClick();
}

void TfrmMaintainSymbolsWizard::ChooserChanged(bool removed) {
  if (filling_) return;
  const TSymbolGroupSelection before = Selection;
  Selection.Clear();
  for (const TSymbolGroup& g : GroupsOfSelection(*FrameSelectGroup1->Selection)) {
    // The last country taken from an instrument leaves its bare root, which chooses nothing.
    if (removed && g.Country.empty() && g.Exchange.empty() && !WholeInstrument(g.Instrument) && !before.HasGroup(g))
      continue;
    Selection.AddGroup(g);
  }
  SelectionChanged();
}

void TfrmMaintainSymbolsWizard::SelectionChanged() {
  RefreshChoosers();
  OptionClick();
}

void TfrmMaintainSymbolsWizard::OptionClick() {
  chkRemoveOptions->setEnabled(!chkRemoveAll->isChecked());
  chkRemoveExpired->setEnabled(chkRemoveOptions->isEnabled() && !chkRemoveOptions->isChecked());
  chkFuturesRoot->setChecked(Selection.HasMarket("World Futures"));
}

void TfrmMaintainSymbolsWizard::SetPage(int page) {
  nbWizard->setCurrentIndex(page);
  lblMarketsSource->setVisible(MarketsFromExchanges && page <= 1);
  lblTitle->setText(kPages[page].Title);
  lblText->setText(kPages[page].Text);
  UpdateButtons();
}

void TfrmMaintainSymbolsWizard::UpdateButtons() {
  const int page = Page();
  finishing_ = page == kLastPage;
  btnNext->setText(finishing_ ? "Finish" : "&Next");
  btnNext->setEnabled(true);
  btnNext->setDefault(true);
  btnCancel->setEnabled(!finishing_);
  btnPrevious->setEnabled(page != 0 && !finishing_);
  btnAdvanced->setEnabled(!finishing_);
  btnSelectAll->setEnabled(page == 0);
}

void TfrmMaintainSymbolsWizard::btnNextClick() {
  if (Page() == kLastPage) {
    closing_ = true;
    done(QDialog::Accepted);
    return;
  }
  const int next = Page() == 0 && !advanced_ ? 3 : Page() + 1;
  SetPage(next);
  if (next == 3) {
    for (QPushButton* b : {btnNext, btnPrevious, btnAdvanced, btnSelectAll}) b->setEnabled(false);
    StartUpdate(true);
  }
}

void TfrmMaintainSymbolsWizard::btnPreviousClick() {
  if (Page() > 0) SetPage(Page() - 1);
}

void TfrmMaintainSymbolsWizard::btnAdvancedClick() {
  advanced_ = btnAdvanced->isChecked();
  if (advanced_ && Page() == 0) {
    SetPage(2);
    btnSelectAll->setEnabled(false);
  } else if (!advanced_ && Page() == 2) {
    SetPage(0);
  }
}

void TfrmMaintainSymbolsWizard::btnSelectAllClick() {
  QTreeWidget* markets = FrameSelectGroup2->vstClassifications;
  for (int i = 0; i < markets->topLevelItemCount(); ++i) markets->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

bool TfrmMaintainSymbolsWizard::btnCancelClick() {
  if (!btnCancel->isEnabled()) {
    closing_ = true;
    done(QDialog::Accepted);
    return true;
  }
  if (MessageDlg(kCancelQuestion, mtConfirmation, {mbYes, mbNo}) != mrYes) return false;
  if (worker_) {
    Detach();
    if (recordActivity_) {
      TRemoteActionEntry end;
      end.Kind = 3;
      end.RequestId = activity_;
      end.Failed = true;
      end.Caption1 = end.Caption2 = "Symbols";
      LogRemoteAction(end);
    }
  }
  tmrStatus->stop();
  closing_ = true;
  done(QDialog::Rejected);
  return true;
}

void TfrmMaintainSymbolsWizard::reject() { btnCancelClick(); }

void TfrmMaintainSymbolsWizard::closeEvent(QCloseEvent* event) {
  if (closing_) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
  btnCancelClick();
}

// The completion goes before the worker is stopped, so nothing it brought
// is written; the lists stay alive until the worker has ended.
void TfrmMaintainSymbolsWizard::Detach() {
  if (!worker_) return;
  DetachSymbolSearch(worker_, results_);
  results_ = std::make_shared<TSymbolUpdateResults>();
}

void TfrmMaintainSymbolsWizard::SaveChoice() {
  saved_ = true;
  try {
    SaveSymbolChoice(SetupProgramFolder(), Selection, UpdateDates);
  } catch (const std::exception&) {
  }
  if (SetupWindowHooks().NotifyWindows) SetupWindowHooks().NotifyWindows(252, "");
}

void TfrmMaintainSymbolsWizard::StartUpdate(bool recordActivity) {
  if (worker_ || !SymbolsDatabase) return;
  options_.RefreshAll = chkRemoveAll->isChecked();
  options_.RefreshOptions = chkRemoveOptions->isEnabled() && chkRemoveOptions->isChecked();
  options_.RemoveExpired = chkRemoveExpired->isEnabled() && chkRemoveExpired->isChecked();
  options_.FuturesRoot = chkFuturesRoot->isChecked();
  TClientExchangeList& exchanges = *SymbolsDatabase->GetExchanges();
  PrepareSymbolUpdate(options_, UpdateDates, exchanges);
  results_->Clear();
  auto* worker = new TMivoSymbolSearchThread(true);
  worker->SecurityList = &results_->Symbols;
  worker->ProviderList = &results_->Mappings;
  worker->FuturesList = &results_->FuturesRoots;
  worker->Classifications = &results_->Classifications;
  TMIVOKelvarnSettings* settings = KelvarnSettings();
  worker->AccountName = settings->GetLoginID(true);
  worker->Password = settings->GetLoginPassword(true);
  worker->UniqueID = platform::GetSystemDriveSerial();
  const bool futuresRow = options_.FuturesRoot || SymbolsDatabase->GetFuturesRootCount() == 0;
  worker->RequestXML = BuildSymbolRequest(Selection, UpdateDates, futuresRow, exchanges);
  recordActivity_ = recordActivity;
  if (recordActivity) {
    activity_ = GlobalProperties()->NextSequenceNumber();
    TRemoteActionEntry start;
    start.Kind = 2;
    start.RequestId = activity_;
    start.Caption1 = start.Caption2 = "Symbols";
    remoteActions_.Log(start);
  }
  worker->FreeOnTerminate = true;
  std::shared_ptr<TSymbolUpdateResults> keep = results_;
  worker->OnTerminate = [this, keep](TMivoThread* t) { UpdateFinished(t); };
  worker_ = worker;
  tmrStatus->start();
  worker->Resume();
}

void TfrmMaintainSymbolsWizard::UpdateFinished(TMivoThread* worker) {
  tmrStatus->stop();
  TWaitCursor wait;
  if (recordActivity_) {
    TRemoteActionEntry end;
    end.Kind = 3;
    end.RequestId = activity_;
    end.Failed = worker->Failed;
    end.Caption1 = end.Caption2 = "Symbols";
    end.ErrorMessage = worker->ErrorMessage;
    end.ErrorCode = worker->ErrorCode;
    LogRemoteAction(end);
  }
  const bool failed = worker->Failed || worker->ErrorCode != 0;
  if (worker->ErrorCode == -101) {
    MessageDlg(kSymbolSearchTimedOut, mtInformation, {mbOK});
    SetPage(2);
  } else if (failed) {
    Label2->setText(kSymbolUpdateFailed);
  } else {
    try {
      Label2->setText(Q(WriteSymbolUpdate(options_, *results_, DayNumber(SymbolsToday()), Selection, UpdateDates,
                                          *SymbolsDatabase->GetExchanges())));
    } catch (const std::exception& e) {
      Label2->setText(Q(std::string(kSymbolUpdateFailed) + "\n" + e.what()));
    }
  }
  worker_ = nullptr;
  if (isVisible()) SetPage(std::min(Page() + 1, kLastPage));
}

namespace {

// The download run's symbol update: the wizard, hidden, with the stored choice.
class TWizardSymbolUpdate : public IBackgroundUpdate {
public:
  void Start() override {
    wizard_ = std::make_unique<TfrmMaintainSymbolsWizard>();
    wizard_->StartUpdate(false);
  }
  bool Finished() override { return !wizard_ || !wizard_->Worker(); }

private:
  std::unique_ptr<TfrmMaintainSymbolsWizard> wizard_;
};

}  // namespace

void InstallDownloadSymbolUpdate() {
  DownloadServices().Symbols = [] { return std::make_unique<TWizardSymbolUpdate>(); };
}

}  // namespace mivo
