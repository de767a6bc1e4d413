#include "setup/forms/StartUpWizardForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <set>

#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/InputFilters.h"
#include "database/ClientExchangeUnit.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseUnit.h"
#include "online/MivoCommunity.h"
#include "online/EventPump.h"
#include "online/ReferenceDataThreads.h"
#include "online/SimpleFTP.h"
#include "online/SymbolSearchThread.h"
#include "platform/Folders.h"
#include "platform/Http.h"
#include "platform/SystemUtils.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "setup/forms/MaintainSymbolsWizardForm.h"
#include "shell/DefaultDatabaseUnit.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
std::string Title() { return GlobalProperties()->ProductTitle; }


// Free bytes of the drive holding the folder (or its nearest existing
// parent); -1 when unknown.
long long FreeBytes(const std::string& folder) {
  fs::path p = folder;
  std::error_code ec;
  while (!p.empty() && !fs::exists(p, ec)) {
    if (p == p.parent_path()) break;
    p = p.parent_path();
  }
  QStorageInfo info(Q(p.string()));
  return info.isValid() && info.isReady() ? info.bytesAvailable() : -1;
}

// The markets of the scannable combinations, as the market tree shows them.
std::vector<std::string> MarketsOfCombinations(const std::vector<std::string>& lines) {
  std::set<std::string> markets;
  for (const std::string& line : lines) {
    if (line.find("Extras") != std::string::npos) continue;
    const std::vector<std::string> items = SplitCommaText(line);
    if (items.empty() || items[0].empty()) continue;
    if (SameText(items[0], "Forex")) markets.insert("Foreign Exchange");
    else if (SameText(items[0], "Future")) markets.insert("World Futures");
    else if (items.size() > 1 && !items[1].empty()) markets.insert(items[1]);
  }
  return {markets.begin(), markets.end()};
}


constexpr const char* kCommunityText =
    "Please enter a handle that will uniquely identify you in the <Application Name> community.";

}  // namespace

std::string GetEditionCode() { return "MD"; }

// In the data folder, under a name the user knows (not the plug-in's).
std::string DefaultStartUpDatabaseFolder() { return (platform::DataFolder() / "Price Database").string(); }

bool SetCommunityHandle(const std::string& server, const std::string& login, std::string& handle,
                        std::int32_t& errorCode, std::string* notSent) {
  std::string suggested;
  return TMivoCommunity::SetCommunityHandle(server, login, handle, suggested, errorCode, notSent);
}

TfrmStartUpWizard::TfrmStartUpWizard(QWidget* parent)
    : QDialog(parent), results_(std::make_shared<TSymbolUpdateResults>()), alive_(std::make_shared<bool>(true)) {
  setObjectName("frmStartUpWizard");
  setWindowTitle("Startup Wizard");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MakeWizardHeading(this, lblTitle, lblText));
  pgcWizard = new QStackedWidget(this);
  pgcWizard->setObjectName("pgcWizard");
  layout->addWidget(pgcWizard, 1);

  auto* welcome = new QWidget;
  auto* wl = new QVBoxLayout(welcome);
  wl->addStretch(1);
  chkDontShow = new QCheckBox("&Don't show this Wizard again", welcome);
  chkDontShow->setObjectName("chkDontShow");
  chkDontShow->hide();
  wl->addWidget(chkDontShow);

  auto* database = new QWidget;
  auto* dl = new QVBoxLayout(database);
  auto* caption = new QLabel("Destination of &MIVO Database:", database);
  edtDatabase = new QLineEdit(database);
  edtDatabase->setObjectName("edtDatabase");
  caption->setBuddy(edtDatabase);
  btnSelect = WizardButton(database, "btnSelect", "&Select...");
  auto* row = new QHBoxLayout;
  row->addWidget(edtDatabase, 1);
  row->addWidget(btnSelect);
  chkUseExisting = new QCheckBox("&Use Existing Database", database);
  chkUseExisting->setObjectName("chkUseExisting");
  chkUseExisting->setEnabled(false);
  dl->addWidget(caption);
  dl->addLayout(row);
  dl->addWidget(chkUseExisting);
  dl->addStretch(1);

  auto* symbols = new QWidget;
  auto* sl = new QVBoxLayout(symbols);
  lblMarketStatus = new QLabel(symbols);
  lblMarketStatus->setObjectName("lblMarketStatus");
  lblMarketStatus->setWordWrap(true);
  tvwAvailable = new QTreeWidget(symbols);
  tvwAvailable->setObjectName("tvwAvailable");
  tvwAvailable->setHeaderLabels({"Available Markets"});
  tvwAvailable->setRootIsDecorated(false);
  lstSelected = new QListWidget(symbols);
  lstSelected->setObjectName("lstSelected");
  auto* selectedCaption = new QLabel("Selected Markets", symbols);
  selectedCaption->setObjectName("lblSelectedMarkets");
  auto* lists = new QHBoxLayout;
  auto* right = new QVBoxLayout;
  right->addWidget(selectedCaption);
  right->addWidget(lstSelected);
  lists->addWidget(tvwAvailable);
  lists->addLayout(right);
  sl->addWidget(lblMarketStatus);
  sl->addLayout(lists, 1);
  tvwAvailable->hide();
  lstSelected->hide();
  selectedCaption->hide();

  auto* request = new QWidget;
  auto* rl = new QVBoxLayout(request);
  lblFailure = new QLabel(request);
  lblFailure->setObjectName("lblFailure");
  lblFailure->setWordWrap(true);
  lblFailure->hide();
  lblStatus = new QLabel(request);
  lblStatus->setObjectName("lblStatus");
  lblAddedHeading = new QLabel(request);
  lblAddedHeading->setObjectName("lblAddedHeading");
  lblAddedHeading->hide();
  lstAdded = new QListWidget(request);
  lstAdded->setObjectName("lstAdded");
  lstAdded->setSortingEnabled(true);
  lstAdded->hide();
  rl->addWidget(lblFailure);
  rl->addWidget(lblStatus);
  rl->addWidget(lblAddedHeading);
  rl->addWidget(lstAdded, 1);

  auto* community = new QWidget;
  auto* cl = new QVBoxLayout(community);
  auto* handleCaption = new QLabel("Your &Handle:", community);
  edtHandle = new QLineEdit(community);
  edtHandle->setObjectName("edtHandle");
  handleCaption->setBuddy(edtHandle);
  cl->addWidget(handleCaption);
  cl->addWidget(edtHandle);
  cl->addStretch(1);
  for (QWidget* w : {welcome, database, symbols, request, community}) pgcWizard->addWidget(w);

  auto* buttons = new QHBoxLayout;
  btnCancel = WizardButton(this, "btnCancel", "Cancel");
  btnPrevious = WizardButton(this, "btnPrevious", "&Previous");
  btnNext = WizardButton(this, "btnNext", "&Next");
  btnFinish = WizardButton(this, "btnFinish", "&Finish");
  btnHelp = WizardButton(this, "btnHelp", "&Help");
  buttons->addStretch(1);
  for (QPushButton* b : {btnCancel, btnPrevious, btnNext, btnFinish, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);
  tmrStatus = new QTimer(this);
  tmrStatus->setInterval(1500);
  resize(540, 400);

  initialFolder_ = DefaultStartUpDatabaseFolder();
  edtDatabase->setText(Q(initialFolder_));
  LoadSymbolChoice(SetupProgramFolder(), Selection, UpdateDates);

  connect(edtDatabase, &QLineEdit::textChanged, this, [this] { FolderChanged(); });
  connect(chkUseExisting, &QCheckBox::toggled, this, [this] { FolderChanged(); });
  connect(btnSelect, &QPushButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getExistingDirectory(this, "MIVO Database: Location", edtDatabase->text());
    if (!chosen.isEmpty()) edtDatabase->setText(chosen);
    FolderChanged();
  });
  connect(chkDontShow, &QCheckBox::toggled, this, [this](bool on) {
    finishEnabled_ = on;
    UpdateButtons();
  });
  connect(btnNext, &QPushButton::clicked, this, [this] { NextClick(); });
  connect(btnPrevious, &QPushButton::clicked, this, [this] { PreviousClick(); });
  connect(btnFinish, &QPushButton::clicked, this, [this] { FinishClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(btnHelp, &QPushButton::clicked, this, [this] {
    static const int kHelp[] = {4520, 4527, 4528, 4529, 6000};
    if (SetupWindowHooks().ShowHelp) SetupWindowHooks().ShowHelp(kHelp[Page()]);
  });
  connect(tmrStatus, &QTimer::timeout, this, [this] { lblStatus->setText(lblStatus->text() + ". "); });
  connect(tvwAvailable, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* i, int) { MarketChecked(i); });
  SetPage(pgWelcome);
}

TfrmStartUpWizard::~TfrmStartUpWizard() {
  *alive_ = false;
  Detach();
}

int TfrmStartUpWizard::Page() const { return pgcWizard->currentIndex(); }

void TfrmStartUpWizard::SetShowDontShowAgain(bool show) { chkDontShow->setVisible(show); }

void TfrmStartUpWizard::Prepare() {
  if (!CommunityMode) return;
  login_ = KelvarnSettings()->GetLoginID(true);
  for (QPushButton* b : {btnHelp, btnPrevious, btnNext, btnCancel}) b->hide();
  btnFinish->setText("OK");
  finishEnabled_ = true;
  SetPage(pgCommunity);
  edtHandle->setFocus();
}

void TfrmStartUpWizard::SetPage(int page) {
  struct TText {
    const char* Title;
    const char* Text;
  };
  static const TText kTexts[] = {
      {"Welcome to the Start Up Wizard",
       "This wizard will guide you through the initial setup of your software. \n\nClick on the Next Button to "
       "continue."},
      {"Default MIVO Database", "Please select the location of your default database."},
      {"Market Data", ""},
      {"Update in Progress...", "Please wait while your system is updated."},
      {"Community Login Settings", kCommunityText},
  };
  pgcWizard->setCurrentIndex(page);
  lblTitle->setText(kTexts[page].Title);
  std::string text = kTexts[page].Text;
  if (page == pgCommunity) {
    const std::string placeholder = "<application name>";
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = lower.find(placeholder);
    if (at != std::string::npos) text.replace(at, placeholder.size(), Title());
  }
  lblText->setText(Q(text));
  if (page != pgSymbols) UpdateButtons();
}

void TfrmStartUpWizard::UpdateButtons() {
  btnFinish->setEnabled(finishEnabled_);
  btnFinish->setDefault(finishEnabled_);
  btnNext->setDefault(!finishEnabled_);
  const bool next = !finishEnabled_ && !symbolWorker_;
  btnNext->setEnabled(next);
  btnCancel->setEnabled(next);
  btnPrevious->setEnabled(Page() != pgWelcome && Page() != pgCommunity && next);
  if (Page() == pgDatabase && next) FolderChanged();
}

void TfrmStartUpWizard::FolderChanged() {
  std::error_code ec;
  const bool exists = fs::is_directory(S(edtDatabase->text()), ec);
  chkUseExisting->setEnabled(exists);
  if (Page() == pgDatabase && !finishEnabled_)
    btnNext->setEnabled(!(exists && chkUseExisting->isEnabled() && !chkUseExisting->isChecked()));
}

void TfrmStartUpWizard::NextClick() {
  switch (Page()) {
    case pgWelcome:
      SetPage(pgDatabase);
      edtDatabase->setFocus();
      FolderChanged();
      break;
    case pgDatabase:
      DatabaseNext();
      break;
    case pgSymbols:
      StartSymbolRequest();
      break;
    default:
      break;
  }
}

void TfrmStartUpWizard::DatabaseNext() {
  btnNext->setEnabled(false);
  const std::string folder = S(edtDatabase->text());
  for (const std::string& f : {initialFolder_, folder}) {
    if (FreeBytes(f) <= 0 &&
        MessageDlg("You may not have enough Hard Disk Space to install a MIVO Database on the Specified "
                   "Drive!\rDo you wish to continue?",
                   mtWarning, {mbYes, mbNo}) == mrNo)
      return;  // Next stays off until the folder or the box changes
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  TPriceDatabases::SetDefaultDatabase("MIVO Int", folder);
  if (SetupWindowHooks().DefaultDatabaseMade) SetupWindowHooks().DefaultDatabaseMade();
  const bool fundamentals = !SetupWindowHooks().EnsureFundamentalDatabase || SetupWindowHooks().EnsureFundamentalDatabase();
  if (!fundamentals) {
    MessageDlg("A default Fundamental Database could not be located.\rPlease contact support and quote the above "
               "message.\r\r" + Title() + " will now terminate.",
               mtError, {mbOK});
    closing_ = true;
    done(mrAbort);
    return;
  }
  SetPage(pgSymbols);
  ArriveAtSymbols();
}

void TfrmStartUpWizard::ArriveAtSymbols() {
  if (marketsLoaded_) {
    UpdateButtons();
    return;
  }
  lblMarketStatus->setText(Q("Please wait while " + Title() + " requests available market information"));
  auto* worker = SetupWindowHooks().MakeCombinationsWorker ? SetupWindowHooks().MakeCombinationsWorker()
                                                           : new TMivoCombinationsThread(true);
  worker->FreeOnTerminate = true;
  std::shared_ptr<bool> alive = alive_;
  worker->OnTerminate = [this, alive](TMivoThread*) {
    if (*alive) MarketsLoaded();
  };
  combinationsRunning_ = true;
  btnNext->setEnabled(false);
  btnPrevious->setEnabled(false);
  worker->Resume();
}

void TfrmStartUpWizard::MarketsLoaded() {
  combinationsRunning_ = false;
  const std::vector<std::string>* lines = GetScanableCombinations();
  const std::vector<std::string> markets = lines ? MarketsOfCombinations(*lines) : std::vector<std::string>();
  if (markets.empty()) {
    // No service answered and no list was kept: the wizard goes on without markets.
    lblMarketStatus->setText(Q("No market information could be obtained from the " + Title() +
                               " data service. Click on Next to continue without symbols."));
  } else {
    lblMarketStatus->setText("Please select the markets that you wish to trade.");
  }
  filling_ = true;
  tvwAvailable->clear();
  for (const std::string& m : markets) {
    auto* item = new QTreeWidgetItem(tvwAvailable, {Q(m)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
  }
  filling_ = false;
  tvwAvailable->setVisible(!markets.empty());
  lstSelected->setVisible(!markets.empty());
  if (QWidget* c = findChild<QWidget*>("lblSelectedMarkets")) c->setVisible(!markets.empty());
  marketsLoaded_ = true;
  // All markets start selected.
  Selection.Clear();
  for (int i = 0; i < tvwAvailable->topLevelItemCount(); ++i) {
    tvwAvailable->topLevelItem(i)->setCheckState(0, Qt::Checked);
    tvwAvailable->topLevelItem(i)->setSelected(true);
  }
  RefreshSelected();
  UpdateButtons();
}

void TfrmStartUpWizard::MarketChecked(QTreeWidgetItem* item) {
  if (filling_ || !item) return;
  if (item->checkState(0) == Qt::Checked)
    Selection.AddMarket(S(item->text(0)), false);
  else
    Selection.RemoveMarket(S(item->text(0)));
  RefreshSelected();
}

void TfrmStartUpWizard::RefreshSelected() {
  lstSelected->clear();
  for (const std::string& m : Selection.Markets()) lstSelected->addItem(Q(m));
}

void TfrmStartUpWizard::StartSymbolRequest() {
  results_->Clear();
  lstAdded->clear();
  // Without the data service's login nothing is asked for, as with its other services.
  TMIVOKelvarnSettings* login = KelvarnSettings();
  if (login->IsLoginMissing(false)) login->ReloadLogin();
  if (login->IsLoginMissing(false)) {
    SetPage(pgRequest);
    ShowSymbolsOutcome("No symbols were downloaded. Downloading symbols needs a login at the data service: enter it "
                       "in File > Settings > Data Providers.");
    return;
  }
  auto* worker = new TMivoSymbolSearchThread(true);
  worker->SecurityList = &results_->Symbols;
  worker->ProviderList = &results_->Mappings;
  worker->FuturesList = &results_->FuturesRoots;
  TMIVOKelvarnSettings* settings = KelvarnSettings();
  worker->AccountName = settings->GetLoginID(false);
  worker->Password = settings->GetLoginPassword(false);
  worker->UniqueID = platform::GetSystemDriveSerial();
  worker->RequestXML = TMivoSymbolSearchThread::MakeRequest(Selection.RequestRows(UpdateDates, false) + kFuturesRootRow);
  worker->FreeOnTerminate = true;
  std::shared_ptr<TSymbolUpdateResults> keep = results_;
  worker->OnTerminate = [this, keep](TMivoThread* t) { SymbolRequestDone(t); };
  symbolWorker_ = worker;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  lblStatus->setText("Please wait");
  tmrStatus->start();
  SetPage(pgRequest);
  worker->Resume();
}

void TfrmStartUpWizard::SymbolRequestDone(TMivoThread* worker) {
  lstAdded->clear();
  const bool failed = worker->Failed || worker->ErrorCode != 0;
  std::string failure;
  if (!failed) {
    TSymbolsDatabase& db = *SymbolsDatabase;
    WriteStartUpSymbols(*results_, DayNumber(SymbolsToday()), Selection, UpdateDates);
    try {
      SaveSymbolChoice(SetupProgramFolder(), Selection, UpdateDates);
    } catch (const std::exception&) {
    }
    TClientExchangeList& exchanges = *db.GetExchanges();
    const std::vector<std::string> markets = Selection.Markets();
    if (!markets.empty()) exchanges.SetMarketInUse("", false);
    for (const std::string& m : markets) {
      exchanges.SetMarketInUse(m, true);
      if (m == "Foreign Exchange" || m == "World Futures") {
        lstAdded->addItem(Q(m));
        if (m == "World Futures") db.AddFuturesRootSymbols();
      } else {
        lstAdded->addItem(Q(m + "\t\t" + (m == "Australia" ? "Stocks, Indices, CFDs and Options" : "Stocks, Indices and Options")));
      }
    }
    db.SaveExchanges(exchanges);
  } else {
    // The page says so rather than reporting an update that did not happen.
    failure = "No symbols were downloaded.";
    if (!worker->ErrorMessage.empty()) failure += " " + worker->ErrorMessage;
  }
  QApplication::restoreOverrideCursor();
  tmrStatus->stop();
  symbolWorker_ = nullptr;
  ShowSymbolsOutcome(failure);
}

void TfrmStartUpWizard::ShowSymbolsOutcome(const std::string& Failure) {
  lblFailure->setText(Q(Failure));
  lblFailure->setVisible(!Failure.empty());
  lblTitle->setText("Update Complete");
  lblText->setText("The Startup wizard is now complete.  Click on Finish to exit the Startup Wizard.");
  // The heading stands over the markets actually added, never over an empty list.
  const bool added = lstAdded->count() > 0;
  lblAddedHeading->setText(Q("The following markets have been added to " + Title() + ":"));
  lblAddedHeading->setVisible(added);
  lstAdded->setVisible(added);
  lblStatus->hide();
  finishEnabled_ = true;
  UpdateButtons();
}

void TfrmStartUpWizard::PreviousClick() {
  if (Page() == pgDatabase) {
    SetPage(pgWelcome);
  } else if (Page() == pgSymbols) {
    SetPage(pgDatabase);
    edtDatabase->setFocus();
  }
}

void TfrmStartUpWizard::FinishClick() {
  if (CommunityMode) {
    CommunityOK();
    return;
  }
  if (chkDontShow->isVisible() && chkDontShow->isChecked()) KelvarnSettings()->SetShowStartupWizard(false);
  closing_ = true;
  done(mrOk);
}

void TfrmStartUpWizard::CommunityOK() {
  std::string handle = Trim(S(edtHandle->text()));
  if (handle.empty()) return;
  TWaitCursor wait;
  std::string server;
  if (MainDatabase)
    if (TServerList* servers = MainDatabase->Servers()) server = servers->DemandServerAddress();
  std::int32_t code = 0;
  handle = S(edtHandle->text());
  std::string notSent;
  if (SetCommunityHandle(server, login_, handle, code, &notSent)) {
    KelvarnSettings()->SetCommunityHandle(handle);
    if (SetupWindowHooks().NotifyWindows) SetupWindowHooks().NotifyWindows(242, handle);
    closing_ = true;
    done(mrOk);
  } else if (!notSent.empty()) {
    MessageDlg(notSent, mtWarning, {mbOK});
  } else {
    MessageDlg("The Community Handle chosen is not available. Please enter a new community handle", mtInformation,
               {mbOK});
  }
}

bool TfrmStartUpWizard::CancelClick() {
  // In community mode the close box and Escape leave without a handle.
  if (CommunityMode) {
    closing_ = true;
    done(mrCancel);
    return true;
  }
  if (!btnCancel->isEnabled()) return false;
  std::string text = "Are you sure you wish to cancel the Startup Wizard?";
  if (KelvarnSettings()->GetDatabases().empty())
    text += "\r\rWARNING: " + Title() + " requires a database location to be specified. " +
            "Click on the No button to return to the Startup Wizard.";
  if (MessageDlg(text, mtConfirmation, {mbYes, mbNo}) == mrNo) return false;
  closing_ = true;
  done(mrCancel);
  return true;
}

void TfrmStartUpWizard::reject() { CancelClick(); }

void TfrmStartUpWizard::closeEvent(QCloseEvent* event) {
  if (closing_) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
  CancelClick();
}

void TfrmStartUpWizard::Detach() {
  if (!symbolWorker_) return;
  DetachSymbolSearch(symbolWorker_, results_);
  QApplication::restoreOverrideCursor();
}

}  // namespace mivo
