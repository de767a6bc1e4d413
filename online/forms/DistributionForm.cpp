#include "online/forms/DistributionForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/DataFormatLoader.h"
#include "database/SymbolsDatabaseUnit.h"
#include "core/RemoteData.h"
#include "database/PriceDataLayout.h"
#include "online/EventPump.h"
#include "online/SymbolDownloader.h"
#include "online/distribution/AsciiExporter.h"
#include "online/distribution/DistributionController.h"
#include "platform/SystemUtils.h"
#include "platform/Zip.h"
#include "settings/GlobalHousekeeping.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(name);
  return l;
}
QLabel* MakeHeading(QWidget* parent, const char* text) {
  QLabel* heading = MakeLabel(parent, "lblHeading", text);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  return heading;
}
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}
QProgressBar* MakeBar(QWidget* parent, const char* name) {
  auto* b = new QProgressBar(parent);
  b->setObjectName(name);
  b->setTextVisible(false);
  b->setRange(0, 0);
  b->setMaximum(1);
  b->setValue(0);
  return b;
}
void SetRange(QProgressBar* bar, int minimum, int maximum) {
  bar->setRange(minimum, std::max(minimum, maximum));
  bar->setValue(minimum);
}
}  // namespace

std::function<double()>& DistributionClock() {
  static std::function<double()> clock;
  return clock;
}
std::function<long long(const std::string&)>& DistributionFreeSpace() {
  static std::function<long long(const std::string&)> free;
  return free;
}

// ===========================================================================
// TfrmDistribution

TfrmDistribution::TfrmDistribution(QWidget* parent) : QDialog(parent) {
  setObjectName("frmDistribution");
  setWindowTitle("Distributing Data");
  setProperty("HelpContext", 1210);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  programFolder_ = KelvarnSettings()->ProgramFolder();
  if (!programFolder_.empty() && programFolder_.back() != '/') programFolder_ += '/';
  const TDateTime today = Today();
  for (TLogFile* log : {&DistributionLog, &ErrorLog}) {
    log->IncludeDateTime = true;
    log->ProgramFolder = programFolder_;
  }
  DistributionLog.FileName = DayLogName("di", today);
  ErrorLog.FileName = DayLogName("er", today);

  Label4 = MakeLabel(this, "Label4", "Data File:");
  lblDataFile = MakeLabel(this, "lblDataFile", kNotAvailable);
  Label5 = MakeLabel(this, "Label5", "Date:");
  lblDataDate = MakeLabel(this, "lblDataDate", kNotAvailable);
  lblSecurityLabel = MakeLabel(this, "lblSecurityLabel", "Security:");
  lblSecurity = MakeLabel(this, "lblSecurity", kNotAvailable);
  Label7 = MakeLabel(this, "Label7", "Date:");
  lblSecurityDate = MakeLabel(this, "lblSecurityDate", kNotAvailable);
  Label1 = MakeLabel(this, "Label1", "Database:");
  lblCurrentDatabase = MakeLabel(this, "lblCurrentDatabase", kNotAvailable);
  Label3 = MakeLabel(this, "Label3", "Format:");
  lblCurrentDatabaseFormat = MakeLabel(this, "lblCurrentDatabaseFormat", kNotAvailable);
  pgbDatabase = MakeBar(this, "pgbDatabase");
  pgbDataFiles = MakeBar(this, "pgbDataFiles");
  pgbSecurities = MakeBar(this, "pgbSecurities");
  btnPause = MakeButton(this, "btnPause", "Pause");
  btnPause->setCheckable(true);
  btnPause->setEnabled(false);
  btnCancel = MakeButton(this, "btnCancel", "Cancel");
  btnHelp = MakeButton(this, "btnHelp", "&Help");
  pnlInitialisingDatabases = new QWidget(this);
  pnlInitialisingDatabases->setObjectName("pnlInitialisingDatabases");
  lblInitialising = MakeLabel(pnlInitialisingDatabases, "lblInitialising", "Initialising...");
  lblInitStatus = MakeLabel(pnlInitialisingDatabases, "lblInitStatus", "");
  auto* panel = new QVBoxLayout(pnlInitialisingDatabases);
  panel->addWidget(lblInitialising);
  panel->addWidget(lblInitStatus);
  tmrClose = new QTimer(this);
  tmrClose->setObjectName("tmrClose");
  tmrClose->setInterval(100);
  tmrClose->setSingleShot(true);

  auto* grid = new QGridLayout;
  QLabel* pairs[][2] = {{Label4, lblDataFile}, {Label5, lblDataDate},   {lblSecurityLabel, lblSecurity},
                        {Label7, lblSecurityDate}, {Label1, lblCurrentDatabase}, {Label3, lblCurrentDatabaseFormat}};
  for (int i = 0; i < 6; ++i) {
    grid->addWidget(pairs[i][0], i / 2, (i % 2) * 2);
    grid->addWidget(pairs[i][1], i / 2, (i % 2) * 2 + 1);
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnPause);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(pnlInitialisingDatabases);
  layout->addWidget(pgbDatabase);
  layout->addWidget(pgbDataFiles);
  layout->addWidget(pgbSecurities);
  layout->addLayout(buttons);
  resize(520, 300);

  // The run lets this window's events run through the event pump.
  previousPump_ = TEventPump::SetHandler([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(btnPause, &QPushButton::clicked, this, [this] { PauseClick(); });
  connect(tmrClose, &QTimer::timeout, this, [this] { done(Cancelled ? QDialog::Rejected : QDialog::Accepted); });
}

TfrmDistribution::~TfrmDistribution() { TEventPump::SetHandler(std::move(previousPump_)); }

void TfrmDistribution::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  activated_ = true;
  QTimer::singleShot(0, this, [this] { Activate(); });
}

void TfrmDistribution::keyPressEvent(QKeyEvent* event) {
  // Escape asks, as Cancel does, rather than closing under the run.
  if (event->key() == Qt::Key_Escape) {
    CancelClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmDistribution::Activate() {
  if (HistoryMode) {
    try {
      RunHistoryCopy();
    } catch (...) {
    }
  } else {
    ErrorsOccurred = false;
    try {
      RunDistribution();
      DeleteOldLogs(programFolder_);
    } catch (const std::exception& e) {
      LogError({"Error During Distribution", e.what()});
    }
  }
  tmrClose->start();
}

void TfrmDistribution::CancelClick() {
  if (MessageDlg("Are you sure you wish to cancel the Data Distribution?", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  Paused = false;
  btnPause->setChecked(false);
  Cancelled = true;
}

void TfrmDistribution::PauseClick() {
  // Only the state changes here; the run holds at its next pump.
  Paused = !Paused;
  btnPause->setChecked(Paused);
}

void TfrmDistribution::HoldWhilePaused() {
  while (Paused && !Cancelled) TEventPump::Wait(std::chrono::milliseconds(1000));
}

void TfrmDistribution::Pump() {
  TEventPump::ProcessEvents();
  HoldWhilePaused();
}

void TfrmDistribution::Log(const std::vector<std::string>& fields) {
  try {
    DistributionLog.Write(fields);
  } catch (const std::exception&) {
  }
}

void TfrmDistribution::LogError(const std::vector<std::string>& fields) {
  ErrorsOccurred = true;
  try {
    ErrorLog.Write(fields);
  } catch (const std::exception&) {
  }
}

void TfrmDistribution::ShowStatus(const std::string& Text) {
  lblInitialising->setText(Q(Text));
  pnlInitialisingDatabases->show();
  TEventPump::ProcessEvents();
}

void TfrmDistribution::SetInitStatus(const std::string& Text) {
  lblInitStatus->setText(Q(Text));
  lblInitStatus->repaint();
}

void TfrmDistribution::ResetLabels(const char* Text) {
  for (QLabel* l : {lblDataFile, lblDataDate, lblSecurity, lblSecurityDate, lblCurrentDatabase,
                    lblCurrentDatabaseFormat})
    l->setText(QString::fromUtf8(Text));
}

void TfrmDistribution::StepBar(QProgressBar* Bar) { Bar->setValue(std::min(Bar->maximum(), Bar->value() + 1)); }

void TfrmDistribution::ShowFile(const TOpenedDataFile& File) {
  lblDataFile->setText(Q(File.EntryName));
  const TDateTime date = DataDateFromEntryName(File.EntryName);
  lblDataDate->setText(date > 0 ? Q(DateToStr(date)) : QString(kNotAvailable));
}

template <class TProcessor>
void TfrmDistribution::LinkProcessor(TProcessor& Processor) {
  Processor.SetProgressBar({[this](int minimum, int maximum) { SetRange(pgbSecurities, minimum, maximum); },
                            [this](int position) { pgbSecurities->setValue(position); }});
  Processor.SetSecurityLabel([this](const std::string& t) { lblSecurity->setText(Q(t)); });
  Processor.SetDateLabel([this](const std::string& t) { lblSecurityDate->setText(Q(t)); });
  Processor.SetDistributionLog([this](const std::vector<std::string>& f) { Log(f); });
  Processor.SetErrorLog([this](const std::vector<std::string>& f) { LogError(f); });
}

TOpenedDataFile TfrmDistribution::OpenDataFile(const std::string& Path) {
  platform::TZipReader zip;
  try {
    zip.OpenFile(Path);
  } catch (const std::exception&) {
    throw Exception("Invalid Download File : " + Path);
  }
  if (zip.Count() == 0) throw Exception("Download File is Empty : " + Path);
  // The password comes from the secrets store; archives without one open as well.
  const std::string password = KelvarnSettings()->GetArchivePassword();
  if (!password.empty()) zip.SetPassword(password);
  TOpenedDataFile file;
  file.EntryName = zip.Entries()[0].Name;
  try {
    file.Text = zip.ExtractToMemory(0);
  } catch (const std::exception&) {
    file.Text.clear();
  }
  if (file.Text.empty()) throw Exception("Error During Initial Process of download file : " + Path);
  return file;
}

namespace {
// Copies of the configured databases for one run.
std::vector<std::unique_ptr<TMIVODatabase>> HeldDatabases() {
  std::vector<std::unique_ptr<TMIVODatabase>> held;
  for (const auto& entry : KelvarnSettings()->GetDatabases()) {
    auto db = std::make_unique<TMIVODatabase>();
    db->FormatName = entry->FormatName;
    db->Location = entry->Location;
    db->Include = entry->Include;
    db->SetDataFormat(entry->GetDataFormat());
    if (TVKTDataFormat* format = entry->GetDataFormat()) {
      std::unique_ptr<TVKTExtendedSettings> settings = format->CreateExtendedSettings();
      if (settings && entry->GetFormatSettings()) settings->Assign(*entry->GetFormatSettings());
      db->SetFormatSettings(std::move(settings));
    }
    held.push_back(std::move(db));
  }
  return held;
}

TMIVODatabase* DefaultDatabaseOfRun() {
  return DistributionHooks().DefaultDatabase ? DistributionHooks().DefaultDatabase()
                                             : TGlobalFunctions::CurrentDefaultDatabase();
}

// Waits, letting events run, until the time has passed since Start.
void WaitSince(std::chrono::steady_clock::time_point Start, std::chrono::milliseconds Least) {
  const auto left = Least - std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start);
  if (left.count() > 0) TEventPump::Wait(left);
}
}  // namespace

void TfrmDistribution::RunDistribution() {
  const bool& cancel = Cancelled;
  const TProcessPump pump = [this] { Pump(); };
  RecordsProcessed = FilesReceived = NewSecurities = SkippedSecurities = 0;
  skippedKeys_.clear();
  if (SymbolsDatabase) SymbolsDatabase->GetClassifications();
  kinds_.clear();
  int metaCount = 0, dataCount = 0;
  const auto& pauseQueue = DistributionHooks().PauseFundamentalsQueue;
  if (pauseQueue) pauseQueue(true);
  struct TEnd {
    const std::function<void(bool)>& PauseQueue;
    ~TEnd() {
      if (SymbolsDatabase) SymbolsDatabase->FreeClassifications();
      // Also after a failure or a cancel.
      if (PauseQueue) PauseQueue(false);
    }
  } end{pauseQueue};

  // Pre-scan, last file first: files that cannot be opened or are of no
  // known kind leave the run, each with a line in the error log.
  for (int i = static_cast<int>(Files.size()) - 1; i >= 0; --i) {
    Pump();
    if (Cancelled) return;
    const std::string path = Files[static_cast<std::size_t>(i)];
    std::string kind;
    try {
      TOpenedDataFile file = OpenDataFile(path);
      std::istringstream in(file.Text);
      kind = ReadDataFileHeader(in).Kind;
    } catch (const std::exception& e) {
      LogError({e.what(), path});
      Files.erase(Files.begin() + i);
      continue;
    }
    if (MetaFileProcessors().Find(kind)) {
      ++metaCount;
    } else if (kind == kSecurityDataKind) {
      ++dataCount;
    } else {
      LogError({"Unknown Download File Type:", kind, path});
      Files.erase(Files.begin() + i);
      continue;
    }
    kinds_.insert(kinds_.begin(), kind);
  }
  btnPause->setEnabled(true);

  if (metaCount > 0) {
    Log({"Processing Meta Files"});
    pnlInitialisingDatabases->hide();
    FilesReceived += metaCount;
    SetRange(pgbDataFiles, 0, metaCount);
    for (std::size_t i = 0; i < Files.size(); ++i) {
      Pump();
      if (Cancelled) return;
      const std::string& kind = kinds_[i];
      if (kind == kSecurityDataKind) continue;
      Log({"Processing Meta File:", kind, Files[i]});
      TMetaFileProcessorAgent* agent = MetaFileProcessors().Find(kind);
      if (!agent) {
        Log({"Meta File Type is Invalid:", kind});
        LogError({"Meta File Type is Invalid:", kind});
        continue;
      }
      TOpenedDataFile file;
      if (!OpenForRun(i, file)) continue;
      std::unique_ptr<TMetaFileProcessor> processor = agent->CreateProcessor();
      LinkProcessor(*processor);
      processor->DataDate = DataDateFromEntryName(file.EntryName);
      std::istringstream in(file.Text);
      try {
        processor->Process(in, cancel, pump);
      } catch (const std::exception& e) {
        // One file the tables refuse (a locked table, say) is reported and
        // the run goes on with the others.
        Log({"Error Processing Meta File:", kind, e.what()});
        LogError({"Error Processing Meta File:", kind, Files[i], e.what()});
      }
      RecordsProcessed += processor->RecordCount;
      StepBar(pgbDataFiles);
    }
    Log({"Completed Processing Meta Files"});
  }

  if (dataCount == 0) return;
  Log({"Processing Security Data Files"});
  FilesReceived += dataCount;
  const std::vector<std::string> listing = KelvarnSettings()->GetExportAsciiListing();
  // The run keeps its own entries: the settings rebuild theirs on every read.
  std::vector<std::unique_ptr<TMIVODatabase>> held = HeldDatabases();
  const auto& databases = held;
  databases_ = &held;
  struct TForget {
    const std::vector<std::unique_ptr<TMIVODatabase>>*& list;
    ~TForget() { list = nullptr; }
  } forget{databases_};
  SetRange(pgbDataFiles, 0, dataCount);
  SetRange(pgbDatabase, 0, static_cast<int>(listing.size() + databases.size()));
  auto selected = [this](const std::string& location) {
    return !SelectedOnly ||
           std::find(SelectedDatabases.begin(), SelectedDatabases.end(), location) != SelectedDatabases.end();
  };
  std::size_t first = 0;
  TMIVODatabase* def = DefaultDatabaseOfRun();
  if (def) {
    first = 1;
    if (selected(def->Location)) {
      Log({"Processing Database:", def->FormatName, def->Location});
      def->GetDirectories();
      bool added = false;
      DistributeToDatabase(*def, true, added);
      if (added) KelvarnSettings()->ReloadDatabaseIncludes(databases);
    }
    pgbDatabase->setValue(1);
    if (TVKTDataDirectoryList* dirs = def->CurrentDirectories())
      for (int d = 0; d < dirs->Count(); ++d)
        if (dirs->GetItem(d)) dirs->GetItem(d)->CloseSecurities();
    Log({"Completed Processing Database:", def->FormatName, def->Location});
  }
  for (std::size_t i = first; i < databases.size(); ++i) {
    if (Cancelled) return;
    TMIVODatabase& db = *databases[i];
    if (!selected(db.Location)) continue;
    Log({"Processing Database:", db.FormatName, db.Location});
    TVKTDataFormat* format = FindDataFormat(db.FormatName);
    if (!format) {
      Log({"Database Format Not Found:", db.FormatName, db.Location});
      LogError({"Database Format Not Found:", db.FormatName, db.Location});
      pgbDataFiles->setValue(dataCount);
      continue;
    }
    db.SetDataFormat(format);
    ShowStatus(Format("Opening %s Database...", db.FormatName.c_str()));
    db.ScanDirectories([this](const std::string& t) { SetInitStatus(t); });
    SetInitStatus("");
    bool added = false;
    DistributeToDatabase(db, false, added);
    if (added) KelvarnSettings()->ReloadDatabaseIncludes(databases);
    StepBar(pgbDatabase);
    db.FreeDirectories();
    Log({"Completed Processing Database:", db.FormatName, db.Location});
  }
  Log({"Completed Processing Security Data Files"});

  SetRange(pgbDataFiles, 0, dataCount);
  std::vector<TAsciiSpecification> specifications;
  LoadSpecifications(specifications, fs::path(programFolder_) / kExportSpecificationsFile);
  for (const std::string& name : listing) {
    if (Cancelled) return;
    for (const TAsciiSpecification& s : specifications)
      if (s.Name == name) {
        ExportAscii(s);
        break;
      }
    StepBar(pgbDatabase);
  }
}

bool TfrmDistribution::OpenForRun(std::size_t Index, TOpenedDataFile& File) {
  try {
    File = OpenDataFile(Files[Index]);
  } catch (const std::exception& e) {
    LogError({e.what(), Files[Index]});
    return false;
  }
  ShowFile(File);
  return true;
}

bool TfrmDistribution::EachSecurityDataFile(bool HoldFirst,
                                            const std::function<void(std::size_t, TDistributionController&, std::istream&)>& Work) {
  for (std::size_t i = 0; i < Files.size(); ++i) {
    if (HoldFirst) HoldWhilePaused();
    Log({"Processing Security Data File:", kinds_[i], Files[i]});
    Pump();
    if (Cancelled) return false;
    if (kinds_[i] != kSecurityDataKind) continue;
    TOpenedDataFile file;
    if (!OpenForRun(i, file)) continue;
    TDistributionController controller;
    LinkProcessor(controller);
    std::istringstream in(file.Text);
    Work(i, controller, in);
    Log({"Completed Processing Security Data File:", kinds_[i], Files[i]});
    StepBar(pgbDataFiles);
  }
  return true;
}

void TfrmDistribution::DistributeToDatabase(TMIVODatabase& Database, bool StopAfterFirst, bool& PackAdded) {
  const bool& cancel = Cancelled;
  const TProcessPump pump = [this] { Pump(); };
  PackAdded = false;
  lblCurrentDatabase->setText(Q(Database.Location));
  lblCurrentDatabaseFormat->setText(Q(Database.FormatName));
  pnlInitialisingDatabases->hide();
  struct TClose {
    TfrmDistribution& w;
    TMIVODatabase& db;
    ~TClose() {
      w.pgbDataFiles->setValue(0);
      w.pgbSecurities->setValue(0);
      w.ResetLabels(kNotAvailable);
      w.ShowStatus(Format("Closing %s Database...", db.FormatName.c_str()));
    }
  } close{*this, Database};
  EachSecurityDataFile(false, [&](std::size_t, TDistributionController& controller, std::istream& in) {
    controller.SetDatabase(&Database);
    controller.StopAfterFirst = StopAfterFirst;
    controller.Databases = databases_;
    controller.SkippedKeys = &skippedKeys_;
    bool added = false;
    controller.ProcessFile(in, cancel, added, pump);
    PackAdded = PackAdded || added;
    RecordsProcessed += controller.RecordsWritten;
    NewSecurities += controller.NewSecurities;
    SkippedSecurities += controller.SkippedSecurities;
  });
}

void TfrmDistribution::ExportAscii(const TAsciiSpecification& Specification) {
  const bool& cancel = Cancelled;
  const TProcessPump pump = [this] { Pump(); };
  Log({"Exporting Ascii Data:", Specification.Name, Specification.OutputLocation});
  lblCurrentDatabase->setText(Q(Specification.Name));
  lblCurrentDatabaseFormat->setText("Ascii");
  pnlInitialisingDatabases->hide();
  auto reset = [this] {
    pgbDataFiles->setValue(0);
    pgbSecurities->setValue(0);
    ResetLabels(kNotAvailable);
  };
  const bool completed =
      EachSecurityDataFile(true, [&](std::size_t i, TDistributionController& controller, std::istream& in) {
        controller.ExportFile(in, cancel, i == 0, Specification, pump);
      });
  if (!completed) return reset();
  reset();
  ShowStatus("");
  Log({"Completed Exporting Ascii Data"});
}

void TfrmDistribution::SetHistoryMode(TDownloadSymbolList* Symbols) {
  HistoryMode = true;
  DownloadSymbols = Symbols;
  Label4->setText("Security:");
  Label5->hide();
  lblDataDate->hide();
  lblSecurityLabel->setText("History for:");
  lblSecurity->setText("");
  lblSecurityDate->setText("");
}

std::chrono::milliseconds& TfrmDistribution::HistoryOpenTime() {
  static std::chrono::milliseconds least{1000};
  return least;
}

void TfrmDistribution::RunHistoryCopy() {
  btnPause->setEnabled(true);
  std::vector<std::unique_ptr<TMIVODatabase>> held = HeldDatabases();
  if (held.size() < 2) return;
  TMIVODatabase* source = DefaultDatabaseOfRun();
  bool stop = false;
  for (std::size_t i = 1; i < held.size() && !Cancelled && !stop; ++i) {
    TMIVODatabase& db = *held[i];
    TVKTDataFormat* format = FindDataFormat(db.FormatName);
    if (!format || db.FormatName != "MetaStock") continue;
    db.SetDataFormat(format);
    ShowStatus(Format("Opening %s Database...", db.FormatName.c_str()));
    auto opened = std::chrono::steady_clock::now();
    bool open = false;
    while (!open) {
      db.ScanDirectories([this](const std::string& t) { SetInitStatus(t); });
      if (db.ScanError.empty()) {
        open = true;
        break;
      }
      db.FreeDirectories();
      if (MessageDlg(GlobalProperties()->ProductTitle +
                         " could not open database.  Please ensure that no applications are currently using this "
                         "database\r\rDo you want to try again?",
                     mtInformation, {mbYes, mbNo}) == mrNo) {
        stop = true;
        break;
      }
    }
    if (open) {
      SetInitStatus("");
      TEventPump::ProcessEvents();
      WaitSince(opened, HistoryOpenTime());
      if (source) CopyHistories(*source, db);
      pgbDataFiles->setValue(0);
      pgbSecurities->setValue(0);
      ResetLabels("");
      ShowStatus(Format("Closing %s Database...", db.FormatName.c_str()));
      const auto closing = std::chrono::steady_clock::now();
      db.FreeDirectories();
      WaitSince(closing, HistoryOpenTime());
    }
  }
}

void TfrmDistribution::CopyHistories(TMIVODatabase& Source, TMIVODatabase& Target) {
  lblCurrentDatabase->setText(Q(Target.Location));
  lblCurrentDatabaseFormat->setText(Q(Target.FormatName));
  lblSecurity->setText("");
  pnlInitialisingDatabases->hide();
  TDistributionController controller;
  controller.SetDatabase(&Target);
  controller.StopAfterFirst = true;
  LinkProcessor(controller);
  const int count = DownloadSymbols ? DownloadSymbols->Count() : 0;
  SetRange(pgbDataFiles, 0, count);
  for (int e = 0; e < count && !Cancelled; ++e) {
    HoldWhilePaused();
    const TDownloadSymbol& entry = *DownloadSymbols->Get(e);
    TSymbolRec rec = entry.Symbol;
    std::int32_t fields = 0;
    TStandardFieldIndexArray map{};
    GetPriceDataLayout(fields, rec.Instrument, rec.Exchange, 2, map);
    StepBar(pgbDataFiles);
    lblDataFile->setText(Q(rec.Symbol));
    TEventPump::ProcessEvents();
    if (InstrumentTypeFromText(rec.Instrument) == itExtras || fields <= 0) continue;
    auto record = [&](TDateTime date, const std::function<double(int position)>& value) {
      TVKTPriceDataRecord price;
      price.Date = date;
      price.Values.assign(static_cast<std::size_t>(fields), 0.0);
      for (int p = 1; p <= 8; ++p) {
        const std::int32_t at = map[static_cast<std::size_t>(p)];
        if (at >= 0 && at < fields) price.Values[static_cast<std::size_t>(at)] = value(p);
      }
      return price;
    };
    TVKTSecurity* target = Target.FindSecurity(rec, kPeriodDaily);
    TDateTime start = target && target->GetLastDate() > 0 ? std::floor(target->GetLastDate()) - 1 : 0;
    TVKTSecurity* from = Source.FindSecurity(rec, kPeriodDaily);
    if (from && ((entry.Requested & kRequestHistory) || start == 0 || from->GetLastDate() > start)) {
      if (start == 0) start = std::floor(from->GetFirstDate());
      const TDateTime last = std::floor(from->GetLastDate());
      std::vector<TDateTime> days;
      for (TDateTime day = start; day <= last; day += 1)
        if (from->LocateOnOrBefore(day) && std::floor(from->CurrentDate()) == day) days.push_back(day);
      const bool showing = days.size() > 3;
      if (showing) {
        SetRange(pgbSecurities, 0, static_cast<int>(days.size()));
        lblSecurity->setText(Q(rec.Symbol));
      }
      for (TDateTime day : days) {
        if (Cancelled) return;
        if (showing) {
          StepBar(pgbSecurities);
          lblSecurityDate->setText(Q(DateToStr(day)));
        }
        TEventPump::ProcessEvents();
        from->LocateOnOrBefore(day);
        controller.WriteRecord(record(day, [&](int p) {
          const std::int32_t at = map[static_cast<std::size_t>(p)];
          return at >= 0 ? from->GetValue(at) : 0.0;
        }), rec);
      }
      pgbSecurities->setValue(0);
    }
    TQuoteValues quote{};
    if ((entry.Requested & kRequestQuote) && RemoteData()->GetLatestQuote(rec, quote)) {
      lblSecurityDate->setText(Q(DateToStr(quote[qvTradeDateTime])));
      controller.WriteRecord(record(quote[qvTradeDateTime], [&](int p) { return quote[static_cast<std::size_t>(p)]; }), rec);
    }
  }
}

// ===========================================================================
// TfrmDistributionStatus

TfrmDistributionStatus::TfrmDistributionStatus(QWidget* parent) : QDialog(parent) {
  setObjectName("frmDistributionStatus");
  setWindowTitle("Distribution Status");
  setProperty("HelpContext", 1230);
  auto* heading = MakeHeading(this, "Distribution Status Summary");
  auto* grid = new QGridLayout;
  lblFilesReceived = MakeLabel(this, "lblFilesReceived", "0.");
  lblRecordsProcessed = MakeLabel(this, "lblRecordsProcessed", "0.");
  lblNewSecurities = MakeLabel(this, "lblNewSecurities", "0.");
  lblSkippedSecurities = MakeLabel(this, "lblSkippedSecurities", "0.");
  lblNewAlertsCaption = MakeLabel(this, "lblNewAlertsCaption", "Number of New Alerts:");
  lblNewAlerts = MakeLabel(this, "lblNewAlerts", "0.");
  grid->addWidget(MakeLabel(this, "Label1", "Number of Files Received:"), 0, 0);
  grid->addWidget(lblFilesReceived, 0, 1, Qt::AlignRight);
  grid->addWidget(MakeLabel(this, "Label2", "Number of Records Processed:"), 1, 0);
  grid->addWidget(lblRecordsProcessed, 1, 1, Qt::AlignRight);
  grid->addWidget(MakeLabel(this, "Label3", "Number of New Securities Added:"), 2, 0);
  grid->addWidget(lblNewSecurities, 2, 1, Qt::AlignRight);
  grid->addWidget(MakeLabel(this, "Label4", "Number of Unknown Securities Skipped:"), 3, 0);
  grid->addWidget(lblSkippedSecurities, 3, 1, Qt::AlignRight);
  grid->addWidget(lblNewAlertsCaption, 4, 0);
  grid->addWidget(lblNewAlerts, 4, 1, Qt::AlignRight);
  btnOK = MakeButton(this, "btnOK", "OK");
  btnOK->setDefault(true);
  btnHelp = MakeButton(this, "btnHelp", "&Help");
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addLayout(buttons);
  ShowAlerts(false);
}

namespace {
QString Counted(std::int32_t n) { return QString::number(n) + "."; }
}  // namespace

void InstallHistoryDistribution() {
  SymbolDownloaderServices().DistributeHistories = [](TDownloadSymbolList& Symbols) {
    TfrmDistribution window(QApplication::activeWindow());
    window.SetHistoryMode(&Symbols);
    window.exec();
  };
}

void TfrmDistributionStatus::SetFilesReceived(std::int32_t Count) {
  FilesReceived = Count;
  lblFilesReceived->setText(Counted(Count));
}
void TfrmDistributionStatus::SetRecordsProcessed(std::int32_t Count) {
  RecordsProcessed = Count;
  lblRecordsProcessed->setText(Counted(Count));
}
void TfrmDistributionStatus::SetNewSecurities(std::int32_t Count) {
  NewSecurities = Count;
  lblNewSecurities->setText(Counted(Count));
}
void TfrmDistributionStatus::SetSkippedSecurities(std::int32_t Count) {
  SkippedSecurities = Count;
  lblSkippedSecurities->setText(Counted(Count));
}
void TfrmDistributionStatus::SetNewAlerts(std::int32_t Count) {
  NewAlerts = Count;
  lblNewAlerts->setText(Counted(Count));
}

void TfrmDistributionStatus::ShowAlerts(bool Show) {
  AlertsShown = Show;
  lblNewAlertsCaption->setVisible(Show);
  lblNewAlerts->setVisible(Show);
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
  const int height = static_cast<int>(std::lround((Show ? 181 : 156) * dpi / 96.0));
  setFixedHeight(height);
  setMinimumWidth(300);
}

// ===========================================================================
// TfrmDatabaseSelection

TfrmDatabaseSelection::TfrmDatabaseSelection(QWidget* parent) : QDialog(parent) {
  setObjectName("frmDatabaseSelection");
  setWindowTitle("Database Selection");
  auto* heading = MakeHeading(this, "Data Distribution");
  auto* text = MakeLabel(this, "lblText", "Please select the database(s) that you wish to distribute data to.");
  lvDatabases = new QTreeWidget(this);
  lvDatabases->setObjectName("lvDatabases");
  lvDatabases->setHeaderLabels({"Database Format", "Location"});
  lvDatabases->setRootIsDecorated(false);
  for (const auto& db : KelvarnSettings()->GetDatabases()) {
    auto* item = new QTreeWidgetItem(lvDatabases, {Q(db->FormatName), Q(db->Location)});
    item->setCheckState(0, Qt::Checked);
  }
  lvDatabases->resizeColumnToContents(0);
  btnOK = MakeButton(this, "btnOK", "OK");
  btnCancel = MakeButton(this, "btnCancel", "Cancel");
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(text);
  layout->addWidget(lvDatabases);
  layout->addLayout(buttons);
  resize(460, 260);
}

const std::vector<std::string>& TfrmDatabaseSelection::SelectedLocations() {
  selected_.clear();
  for (int i = 0; i < lvDatabases->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = lvDatabases->topLevelItem(i);
    if (item->checkState(0) == Qt::Checked) selected_.push_back(item->text(1).toStdString());
  }
  return selected_;
}

// ===========================================================================
// TfrmDistributeDownloadedFiles

std::function<void(TfrmDistribution&)>& TfrmDistributeDownloadedFiles::OnDistributionCreated() {
  static std::function<void(TfrmDistribution&)> hook;
  return hook;
}

TfrmDistributeDownloadedFiles::TfrmDistributeDownloadedFiles(QWidget* parent) : QDialog(parent) {
  setObjectName("frmDistributeDownloadedFiles");
  setWindowTitle("Distribute Downloaded Files");
  setProperty("HelpContext", 1220);
  const TDateTime now = DistributionClock() ? DistributionClock()() : Now();
  const std::string today = FormatDateTime("yymmdd", now);
  const std::string yesterday = FormatDateTime("yymmdd", now - 1);
  FileTypes = {{"Today's Downloaded Files", today + "_??????.*"},
               {"Yesterday's Downloaded Files", yesterday + "_??????.*"},
               {"All Downloaded Files", "??????_??????.*"},
               {"All Files", "*.*"}};

  auto* heading = MakeHeading(this, "Download File Distribution");
  auto* text = MakeLabel(this, "lblText",
                         "Please select the file(s) you wish to distribute and click the Distribute button.");
  folders_ = new QFileSystemModel(this);
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  tvFolders = new QTreeView(this);
  tvFolders->setObjectName("tvFolders");
  tvFolders->setModel(folders_);
  for (int c = 1; c < folders_->columnCount(); ++c) tvFolders->hideColumn(c);
  tvFolders->setHeaderHidden(true);
  lbFiles = new QListWidget(this);
  lbFiles->setObjectName("lbFiles");
  lbFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  cbFileTypes = new QComboBox(this);
  cbFileTypes->setObjectName("cbFileTypes");
  for (const auto& [name, mask] : FileTypes) cbFileTypes->addItem(Q(name));
  cbFileTypes->setCurrentIndex(0);
  btnDistribute = MakeButton(this, "btnDistribute", "&Distribute");
  btnClose = MakeButton(this, "btnClose", "&Close");
  btnHelp = MakeButton(this, "btnHelp", "&Help");

  auto* left = new QVBoxLayout;
  auto* folderLabel = MakeLabel(this, "lblFolder", "F&older:");
  folderLabel->setBuddy(tvFolders);
  left->addWidget(folderLabel);
  left->addWidget(tvFolders);
  auto* right = new QVBoxLayout;
  auto* filesLabel = MakeLabel(this, "lblFiles", "&File(s):");
  filesLabel->setBuddy(lbFiles);
  right->addWidget(filesLabel);
  right->addWidget(lbFiles);
  auto* typeLabel = MakeLabel(this, "lblFileTypes", "Files of &Type:");
  typeLabel->setBuddy(cbFileTypes);
  right->addWidget(typeLabel);
  right->addWidget(cbFileTypes);
  auto* lists = new QHBoxLayout;
  lists->addLayout(left, 1);
  lists->addLayout(right, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnDistribute);
  buttons->addWidget(btnClose);
  buttons->addWidget(btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(text);
  layout->addLayout(lists);
  layout->addLayout(buttons);
  resize(560, 380);

  connect(cbFileTypes, &QComboBox::currentIndexChanged, this, [this] {
    if (Activated) FillFileList();
  });
  connect(tvFolders->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (Activated) ChangeFolder(folders_->filePath(current).toStdString());
          });
  connect(btnDistribute, &QPushButton::clicked, this, [this] { Distribute(); });
  connect(lbFiles, &QListWidget::itemDoubleClicked, this, [this] { Distribute(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

void TfrmDistributeDownloadedFiles::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (Activated) return;
  std::string folder = KelvarnSettings()->ProgramFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  CurrentFolder = folder + "Download";
  std::error_code ec;
  fs::create_directories(CurrentFolder, ec);
  // The whole file system, so that files anywhere (a removable disk, the
  // user's own downloads) can be distributed; it opens on "Download".
  folders_->setRootPath(QDir::rootPath());
  const QModelIndex index = folders_->index(Q(CurrentFolder));
  tvFolders->setCurrentIndex(index);
  tvFolders->scrollTo(index);
  // The tree fills and sorts its folders in the background, each filling
  // pushing the rows below it down: "Download" is brought back in sight after
  // each, until the user scrolls the tree or chooses another folder.
  auto placing = std::make_shared<std::vector<QMetaObject::Connection>>();
  const auto stop = [placing] {
    for (const QMetaObject::Connection& c : *placing) disconnect(c);
    placing->clear();
  };
  const auto place = [this, stop] {
    if (QDir::cleanPath(folders_->filePath(tvFolders->currentIndex())) != QDir::cleanPath(Q(CurrentFolder))) return stop();
    // Once the model has sorted what came in.
    QTimer::singleShot(0, this, [this] { tvFolders->scrollTo(tvFolders->currentIndex(), QAbstractItemView::PositionAtCenter); });
  };
  placing->push_back(connect(folders_, &QFileSystemModel::directoryLoaded, this, place));
  placing->push_back(connect(folders_, &QAbstractItemModel::layoutChanged, this, place));
  placing->push_back(connect(folders_, &QAbstractItemModel::rowsInserted, this, place));
  placing->push_back(connect(tvFolders->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, stop));
  Activated = true;
  FillFileList();
}

void TfrmDistributeDownloadedFiles::done(int result) {
  // Something distributed answers OK, otherwise No.
  (void)result;
  QDialog::done(DistributedSomething ? mrOk : mrNo);
}

void TfrmDistributeDownloadedFiles::FillFileList() {
  lbFiles->clear();
  std::vector<std::string> found;
  const int type = std::max(0, cbFileTypes->currentIndex());
  platform::FindFiles(CurrentFolder, FileTypes[static_cast<std::size_t>(type)].second, false, found);
  for (const std::string& f : found) lbFiles->addItem(Q(fs::path(f).filename().string()));
}

bool TfrmDistributeDownloadedFiles::ChangeFolder(const std::string& Folder) {
  const std::string previous = CurrentFolder;
  CurrentFolder = Folder;
  std::error_code ec;
  if (!fs::is_directory(Folder, ec)) {
    CurrentFolder = previous;
    if (Activated)
      MessageDlg("Unable to change to the selected Folder/Drive.\rYou may need to insert a Disk before selecting this "
                 "location.",
                 mtError, {mbOK});
    const QSignalBlocker block(tvFolders->selectionModel());
    tvFolders->setCurrentIndex(folders_->index(Q(previous)));
    return false;
  }
  try {
    FillFileList();
  } catch (const std::exception&) {
    CurrentFolder = previous;
    return false;
  }
  return true;
}

std::string LowDiskSpaceWarning(const std::string& Folder, long long FreeBytes) {
  return "WARNING: - Your \"" + Folder + "\" drive is running low on storage space and has approximately " +
         std::to_string(FreeBytes < 0 ? 0 : FreeBytes / 1024000) + " MB Free. " + GlobalProperties()->ProductTitle +
         " requires a minimum of 10 MB free space to download and distribute downloaded files. It is recommended "
         "that you delete some files from this drive as soon as possible. You may be able to download files now "
         "without any difficulty but you may experience difficulties in the future.\r\rSelect YES to continue to "
         "download and distribute data or NO to cancel the download.";
}

bool TfrmDistributeDownloadedFiles::CheckDiskSpace() {
  // Each file system is tested once; the warning names the folder where the
  // drive letter stood.
  std::set<unsigned long long> seen;
  for (const auto& db : KelvarnSettings()->GetDatabases()) {
    const std::string location = db->Location;
    if (location.empty() || location.rfind("\\\\", 0) == 0 || location.rfind("//", 0) == 0) continue;
    struct stat st {};
    const unsigned long long device = ::stat(location.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_dev)
                                                                          : std::hash<std::string>()(location);
    if (!seen.insert(device).second) continue;
    long long freeBytes = -1;
    if (DistributionFreeSpace()) {
      freeBytes = DistributionFreeSpace()(location);
    } else {
      std::error_code ec;
      const fs::space_info info = fs::space(location, ec);
      if (!ec) freeBytes = static_cast<long long>(info.available);
    }
    if (freeBytes >= 10000000) continue;
    const std::string text = LowDiskSpaceWarning(location, freeBytes);
    if (MessageDlg(text, mtWarning, {mbYes, mbNo}) == mrNo) return false;
  }
  return true;
}

void TfrmDistributeDownloadedFiles::Distribute() {
  auto window = std::make_unique<TfrmDistribution>(this);
  std::string folder = CurrentFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  for (QListWidgetItem* item : lbFiles->selectedItems()) window->Files.push_back(folder + item->text().toStdString());
  if (window->Files.empty()) {
    MessageDlg("Please select a File or Files to Update your Databases with.", mtInformation, {mbOK});
    return;
  }
  if (!CheckDiskSpace()) return;
  while (window->SelectedDatabases.empty()) {
    const auto& databases = KelvarnSettings()->GetDatabases();
    if (databases.size() == 1) {
      window->SelectedDatabases.push_back(databases.front()->Location);
      break;
    }
    TfrmDatabaseSelection selection(this);
    if (selection.exec() != QDialog::Accepted) return;
    window->SelectedDatabases = selection.SelectedLocations();
    window->SelectedOnly = true;
    if (window->SelectedDatabases.empty())
      MessageDlg("Please select a Database or Databases to Update.", mtInformation, {mbOK});
  }
  if (OnDistributionCreated()) OnDistributionCreated()(*window);
  window->exec();
  TfrmDistributionStatus status(this);
  status.SetRecordsProcessed(window->RecordsProcessed);
  status.SetFilesReceived(window->FilesReceived);
  status.SetNewSecurities(window->NewSecurities);
  status.SetSkippedSecurities(window->SkippedSecurities);
  status.exec();
  DistributedSomething = true;
}

}  // namespace mivo
