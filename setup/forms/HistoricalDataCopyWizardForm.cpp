#include "setup/forms/HistoricalDataCopyWizardForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "base/Dialogs.h"
#include "database/ClientExchangeUnit.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "fundamentals/FundamentalDatabase.h"
#include "online/ConnectionDialer.h"
#include "online/ConnectionSettings.h"
#include "online/forms/ConnectionSettingsForms.h"
#include "platform/Folders.h"
#include "platform/qt/ItemViewLooks.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "setup/DataCopy.h"
#include "setup/forms/DataWindows.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

const char* const kPageNames[] = {"CD Drive",           "3rd Party Data Format", "Instruments",
                                  "Database Location",  "Copying Data",          "Report CD DataDate",
                                  "Data Report Status", "Complete"};
const int kHelpContexts[] = {201, 203, 204, 205, 206, 207, 207, -1};

// Free bytes where the folder would be made: its nearest existing folder.
std::int64_t FreeBytes(const std::string& Folder) {
  fs::path at = Folder;
  std::error_code ec;
  while (!at.empty() && !fs::exists(at, ec)) at = at.parent_path();
  if (at.empty()) return -1;
  return QStorageInfo(Q(at.string())).bytesAvailable();
}

}  // namespace

TfrmHistoricalDataCopyWizard::TfrmHistoricalDataCopyWizard(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmHistoricalDataCopyWizard");
  setWindowTitle("Historical Data Copy Wizard");
  resize(560, 420);
  Password_ = DataCDPassword(platform::ProgramFolder());
  auto* v = new QVBoxLayout(this);
  nbkPages_ = new QStackedWidget(this);
  nbkPages_->setObjectName("nbkPages");
  v->addWidget(nbkPages_, 1);
  auto page = [&](int index, const char* name) {
    auto* p = new QWidget(nbkPages_);
    p->setObjectName(name);
    auto* l = new QVBoxLayout(p);
    auto* title = new QLabel(kPageNames[index], p);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    title->setFont(f);
    l->addWidget(title);
    nbkPages_->addWidget(p);
    return l;
  };
  auto label = [](QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
  };

  // CD Drive
  QVBoxLayout* l = page(pgCDDrive, "tsCDDrive");
  QWidget* p = nbkPages_->widget(pgCDDrive);
  l->addWidget(label(p, "lblDrivePrompt", "Please select the drive (or folder) that holds your Data CD."));
  auto* row = new QHBoxLayout;
  cbxDrive_ = new QComboBox(p);
  cbxDrive_->setObjectName("cbxDrive");
  cbxDrive_->setEditable(true);
  for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
    const QString type = QString::fromUtf8(s.fileSystemType()).toLower();
    const QString device = QString::fromUtf8(s.device());
    if (type == "iso9660" || type == "udf" || device.startsWith("/dev/sr") || s.rootPath().startsWith("/media/") ||
        s.rootPath().startsWith("/run/media/"))
      cbxDrive_->addItem(s.rootPath());
  }
  row->addWidget(cbxDrive_, 1);
  auto* browse = new QPushButton("Browse...", p);
  browse->setObjectName("btnBrowseDrive");
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString d = QFileDialog::getExistingDirectory(this, "CD Drive", cbxDrive_->currentText());
    if (!d.isEmpty()) cbxDrive_->setEditText(d);
  });
  row->addWidget(browse);
  l->addLayout(row);
  l->addStretch();

  // 3rd Party Data Format
  l = page(pgDataFormat, "tsDataFormat");
  p = nbkPages_->widget(pgDataFormat);
  l->addWidget(label(p, "lblDataFormatPrompt", "Please select the 3rd Party Software you will be using."));
  lstDataFormats_ = new QListWidget(p);
  lstDataFormats_->setObjectName("lstDataFormats");
  connect(lstDataFormats_, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  l->addWidget(lstDataFormats_, 1);

  // Instruments
  l = page(pgInstruments, "tsInstruments");
  p = nbkPages_->widget(pgInstruments);
  lblInstrumentsCaption_ = label(p, "lblInstrumentsCaption", "Markets to Copy");
  lblInstrumentsPrompt_ = label(p, "lblInstrumentsPrompt",
                                "Please select the Markets you wish to copy to your Hard Drive from the lists below.");
  l->addWidget(lblInstrumentsCaption_);
  l->addWidget(lblInstrumentsPrompt_);
  clbMarkets_ = new QListWidget(p);
  clbMarkets_->setObjectName("clbMarkets");
  platform::SetEmptyNote(clbMarkets_, "No markets were found on the chosen drive.");
  connect(clbMarkets_, &QListWidget::itemChanged, this, [this] { RecomputeSpace(); });
  l->addWidget(clbMarkets_, 1);
  auto* space = new QHBoxLayout;
  space->addWidget(new QLabel("Total Space Needed:", p));
  lblTotalSpace_ = label(p, "lblTotalSpace", "0 MB");
  space->addWidget(lblTotalSpace_, 1);
  l->addLayout(space);

  // Database Location
  l = page(pgDatabaseLocation, "tsDatabaseLocation");
  p = nbkPages_->widget(pgDatabaseLocation);
  auto location = [&](const char* name, const char* caption, const std::string& folder) {
    TLocation loc;
    loc.Panel = new QWidget(p);
    loc.Panel->setObjectName(QString("pnl%1").arg(name));
    auto* pl = new QVBoxLayout(loc.Panel);
    pl->addWidget(new QLabel(caption, loc.Panel));
    auto* r = new QHBoxLayout;
    loc.Folder = new QLineEdit(Q(folder), loc.Panel);
    loc.Folder->setObjectName(QString("edt%1Folder").arg(name));
    loc.Browse = new QPushButton("...", loc.Panel);
    loc.Browse->setObjectName(QString("btn%1Folder").arg(name));
    r->addWidget(loc.Folder, 1);
    r->addWidget(loc.Browse);
    pl->addLayout(r);
    loc.Overwrite = new QCheckBox("Overwrite Existing Database", loc.Panel);
    loc.Overwrite->setObjectName(QString("chk%1Overwrite").arg(name));
    pl->addWidget(loc.Overwrite);
    l->addWidget(loc.Panel);
    QLineEdit* edit = loc.Folder;
    QPushButton* button = loc.Browse;
    QCheckBox* box = loc.Overwrite;
    connect(edit, &QLineEdit::textChanged, this, [this] { LocationChanged(); });
    connect(button, &QPushButton::clicked, this, [this, edit] {
      const QString d = QFileDialog::getExistingDirectory(this, "Database Location", edit->text());
      if (!d.isEmpty()) edit->setText(d);
    });
    connect(box, &QCheckBox::toggled, this, [this, edit, button](bool on) {
      edit->setReadOnly(on);
      button->setEnabled(!on);
      edit->setStyleSheet(on ? "QLineEdit { background: silver; }" : "QLineEdit { background: white; }");
      LocationChanged();
    });
    return loc;
  };
  std::string own;
  if (TGlobalFunctions::HasDefaultDatabase()) own = TGlobalFunctions::CurrentDefaultDatabase()->Location;
  Mivo_ = location("Mivo", "MIVO Database Location", own);
  Fundamental_ = location("Fundamental", "Fundamental Database Location", (platform::DataFolder() / "Fundamental").string());
  MetaStock_ = location("MetaStock", "3rd Party Database Location", (platform::DataFolder() / "MSData").string());
  l->addStretch();

  // Copying Data
  l = page(pgCopyingData, "tsCopyingData");
  p = nbkPages_->widget(pgCopyingData);
  lblCopyDatabase_ = label(p, "lblCopyDatabase", "N/A");
  lblCopyFile_ = label(p, "lblCopyFile", "N/A");
  lblCopyNumber_ = label(p, "lblCopyNumber", "");
  pbCopy_ = new QProgressBar(p);
  pbCopy_->setObjectName("pbCopy");
  for (QWidget* w : {static_cast<QWidget*>(lblCopyDatabase_), static_cast<QWidget*>(lblCopyFile_),
                     static_cast<QWidget*>(lblCopyNumber_), static_cast<QWidget*>(pbCopy_)})
    l->addWidget(w);
  l->addStretch();

  // Report CD DataDate
  l = page(pgReportDataDate, "tsReportDataDate");
  p = nbkPages_->widget(pgReportDataDate);
  lblDataDateQuestion_ = label(p, "lblDataDateQuestion", Q(DataDateQuestion("")));
  rbBuild_ = new QRadioButton("Yes, Build data from the last Date of Data on the CD", p);
  rbBuild_->setObjectName("rbBuild");
  rbBuild_->setChecked(true);
  rbNoBuild_ = new QRadioButton("No, Do not Build Data - Click on Finish to Exit the Historical Data Copy Wizard", p);
  rbNoBuild_->setObjectName("rbNoBuild");
  connect(rbBuild_, &QRadioButton::clicked, this, [this] { UpdateButtons(); });
  connect(rbNoBuild_, &QRadioButton::clicked, this, [this] { UpdateButtons(); });
  l->addWidget(lblDataDateQuestion_);
  l->addWidget(rbBuild_);
  l->addWidget(rbNoBuild_);
  l->addStretch();

  // Data Report Status
  l = page(pgDataReportStatus, "tsDataReportStatus");
  p = nbkPages_->widget(pgDataReportStatus);
  lblReportStatus_ = label(p, "lblReportStatus", "Unable to Build Data.");
  lblReportError_ = label(p, "lblReportError", "No Message Available.");
  lblReportStatus_->hide();
  lblReportError_->hide();
  l->addWidget(lblReportStatus_);
  l->addWidget(lblReportError_);
  l->addStretch();

  // Complete
  l = page(pgComplete, "tsComplete");
  p = nbkPages_->widget(pgComplete);
  l->addWidget(label(p, "lblComplete", "The following databases have been successfully setup:"));
  lvComplete_ = new QTreeWidget(p);
  lvComplete_->setObjectName("lvComplete");
  lvComplete_->setHeaderLabels({"Type", "Location", "Instruments"});
  lvComplete_->setRootIsDecorated(false);
  lvComplete_->setSortingEnabled(true);
  lvComplete_->sortByColumn(0, Qt::AscendingOrder);
  l->addWidget(lvComplete_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  btnCancel_ = button("btnCancel", "Cancel");
  btnPrevious_ = button("btnPrevious", "< Previous");
  btnNext_ = button("btnNext", "Next >");
  btnHelp_ = button("btnHelp", "Help");
  v->addLayout(buttons);
  connect(btnCancel_, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnPrevious_, &QPushButton::clicked, this, [this] { Previous(); });
  connect(btnNext_, &QPushButton::clicked, this, [this] { Next(); });
  connect(btnHelp_, &QPushButton::clicked, this, [this] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(HelpContext_);
  });

  RequestHooks.ApplicationTitle = DataWindowsTitle();
  RequestHooks.MakeDialer = [] {
    auto d = std::make_unique<TConnectionDialer>();
    d->LoadSettings(true);
    return d;
  };
  RequestHooks.EditSettings = [this] {
    TMIVOKelvarnSettings* s = KelvarnSettings();
    TfrmConnectionSettings d(this);
    d.SelectLAN(s->GetLANConnection());
    d.SelectModem(s->GetModemConnection());
    d.SetRASConnection(s->GetDUNEntry());
    d.AutoDisconnect = s->GetAutoDisconnect();
    d.Proxy = StoredProxySettings(*s);
    if (d.exec() != QDialog::Accepted) return false;
    s->SetModemConnection(d.ModemConnection);
    s->SetLANConnection(d.LANConnection);
    s->SetDUNEntry(d.DUNEntry);
    s->SetAutoDisconnect(d.AutoDisconnect);
    StoreProxySettings(*s, d.Proxy);
    return true;
  };
  RequestHooks.Cancelled = &Cancelled_;
  nbkPages_->setCurrentIndex(pgCDDrive);
  UpdateButtons();
}

TfrmHistoricalDataCopyWizard::~TfrmHistoricalDataCopyWizard() = default;

int TfrmHistoricalDataCopyWizard::Page() const { return nbkPages_->currentIndex(); }
std::string TfrmHistoricalDataCopyWizard::CDRoot() const { return S(cbxDrive_->currentText()); }

void TfrmHistoricalDataCopyWizard::ShowPage(int Page) {
  nbkPages_->setCurrentIndex(Page);
  if (kHelpContexts[Page] > 0) HelpContext_ = kHelpContexts[Page];
  UpdateButtons();
  if (Page == pgDatabaseLocation) LocationChanged();
  QApplication::processEvents();
}

void TfrmHistoricalDataCopyWizard::UpdateButtons() {
  const int page = Page();
  const bool last = page == pgComplete;
  btnNext_->setText(last ? "Finish" : "Next >");
  btnCancel_->setEnabled(!last);
  btnNext_->setEnabled(true);
  btnPrevious_->setEnabled(page != pgCDDrive && !last && page != pgDataReportStatus);
  if (page == pgDataFormat) btnNext_->setEnabled(!lstDataFormats_->selectedItems().isEmpty());
  if (page == pgInstruments) btnNext_->setEnabled(Needed_.Total() != 0 || Markets_.Items.empty());
  // Nothing moves the wizard while it copies or reports.
  if (Copying_ || Reporting_) {
    btnNext_->setEnabled(false);
    btnPrevious_->setEnabled(false);
  }
}

std::vector<std::string> TfrmHistoricalDataCopyWizard::Ticked() const {
  std::vector<std::string> out;
  for (int i = 0; i < clbMarkets_->count(); ++i)
    if (clbMarkets_->item(i)->checkState() == Qt::Checked) out.push_back(S(clbMarkets_->item(i)->text()));
  return out;
}

void TfrmHistoricalDataCopyWizard::LoadMarkets() {
  Markets_ = LoadCDMarkets(CDRoot());
  clbMarkets_->blockSignals(true);
  clbMarkets_->clear();
  const bool tick = Markets_.InstrumentMode || CDType_ == cdFundamental;
  for (const std::string& item : Markets_.Items) {
    auto* it = new QListWidgetItem(Q(item), clbMarkets_);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
  }
  clbMarkets_->blockSignals(false);
  if (Markets_.InstrumentMode) {
    lblInstrumentsCaption_->setText("Instruments to Copy");
    lblInstrumentsPrompt_->setText(
        "Please select the Instruments you wish to copy to your Hard Drive from the lists below.");
  }
  RecomputeSpace();
}

void TfrmHistoricalDataCopyWizard::RecomputeSpace() {
  Needed_ = NeededSpace(Markets_, CDType_, Ticked());
  lblTotalSpace_->setText(QString("%1 MB").arg(Needed_.Total()));
  UpdateButtons();
}

bool TfrmHistoricalDataCopyWizard::RecogniseDrive() {
  CDType_ = RecogniseDataCD(CDRoot());
  if (CDType_ == cdNone) {
    MessageDlg("There is no Historical Data on the Drive you have Selected.\rPlease choose another drive that "
               "contains a Data CD.",
               mtWarning, {mbOK});
    return false;
  }
  lstDataFormats_->clear();
  for (const std::string& name : WizardDataFormatNames(CDRoot())) lstDataFormats_->addItem(Q(name));
  LoadMarkets();
  DataDate_ = ReadDataDate(CDRoot(), Password_);
  lblDataDateQuestion_->setText(Q(DataDateQuestion(DataDate_)));
  Mivo_.Panel->setVisible(CDType_ == cdMivo);
  Fundamental_.Panel->setVisible(CDType_ == cdFundamental);
  MetaStock_.Panel->setVisible(CDType_ == cdMetaStock);
  clbMarkets_->setEnabled(CDType_ != cdFundamental);
  return true;
}

void TfrmHistoricalDataCopyWizard::LocationChanged() {
  for (TLocation* loc : {&Mivo_, &Fundamental_, &MetaStock_}) {
    std::error_code ec;
    loc->Overwrite->setEnabled(fs::exists(S(loc->Folder->text()), ec));
  }
  if (Page() != pgDatabaseLocation) return;
  const TLocation& loc = CDType_ == cdMetaStock ? MetaStock_ : CDType_ == cdFundamental ? Fundamental_ : Mivo_;
  std::error_code ec;
  btnNext_->setEnabled(!fs::exists(S(loc.Folder->text()), ec) || loc.Overwrite->isChecked());
}

bool TfrmHistoricalDataCopyWizard::LocationNext() {
  const TLocation& loc = CDType_ == cdMetaStock ? MetaStock_ : CDType_ == cdFundamental ? Fundamental_ : Mivo_;
  const std::int64_t needed = CDType_ == cdMetaStock ? Needed_.MetaStock
                              : CDType_ == cdFundamental ? Needed_.Fundamental
                                                         : Needed_.Own;
  const std::int64_t free = FreeBytes(S(loc.Folder->text()));
  const char* what = CDType_ == cdMetaStock ? "a 3rd Party" : CDType_ == cdFundamental ? "a Fundamental" : "a MIVO";
  if (free >= 0 && needed * 1024000 >= free &&
      MessageDlg(std::string("You may not have enough Hard Disk Space to install ") + what +
                     " Database on the Specified Drive!\rDo you wish to continue?",
                 mtWarning, {mbYes, mbNo}) == mrNo)
    return false;
  if (loc.Overwrite->isEnabled() && loc.Overwrite->isChecked() &&
      MessageDlg("WARNING: You have selected to overwrite an existing Database. Any updated data that you currently "
                 "have for the markets and instruments that you have selected to copy, will be replaced. "
                 "\r\rDo you wish to continue?",
                 mtWarning, {mbYes, mbNo}) == mrNo)
    return false;
  return true;
}

void TfrmHistoricalDataCopyWizard::CopyData() {
  btnNext_->setEnabled(false);
  btnPrevious_->setEnabled(false);
  Copying_ = true;
  Cancelled_ = false;
  lvComplete_->clear();
  TDataCopySetup setup;
  setup.SourceDrive = CDRoot();
  setup.Password = Password_;
  setup.CountryOfMivoCode = [](const std::string& code) {
    return SymbolsDatabase && SymbolsDatabase->GetExchanges() ? SymbolsDatabase->GetExchanges()->GetCountryByMivoCode(code)
                                                              : std::string();
  };
  const std::vector<std::string> ticked = Ticked();
  auto addRow = [this](const std::string& type, const std::string& folder, const std::string& what) {
    new QTreeWidgetItem(lvComplete_, {Q(type), Q(folder), Q(what)});
  };
  try {
    if (CDType_ == cdFundamental) {
      const auto& databases = KelvarnSettings()->GetDatabases();
      if (!databases.empty())
        Fundamental_.Folder->setText(Q((fs::path(databases.front()->Location) / "Fundamental").string()));
      setup.FundamentalFolder = S(Fundamental_.Folder->text());
      setup.OnPercent = [this](int percent, bool& cancel) {
        pbCopy_->setMaximum(100);
        pbCopy_->setValue(percent);
        cancel = Cancelled_;
      };
      lblCopyDatabase_->setText(Q("Fundamental [" + setup.FundamentalFolder + "]"));
      lblCopyFile_->setText("FundDB.db3");
      setup.CopyFundamentalData();
      if (!Cancelled_) {
        btnCancel_->setEnabled(false);
        TFundamentalDataUpdater updater;
        updater.StatusControl = [this](const std::string& text) {
          lblCopyNumber_->setText(Q(text));
          QApplication::processEvents();
        };
        updater.Execute();
        btnCancel_->setEnabled(true);
      }
      for (const std::string& item : Markets_.Items) addRow("Fundamental", setup.FundamentalFolder, item);
    } else {
      setup.CopyMetaStock = CDType_ == cdMetaStock;
      setup.CopyMivoInt = CDType_ == cdMivo;
      setup.MivoDatabaseFolder = S(Mivo_.Folder->text());
      const std::string kind = CDType_ == cdMivo ? "MIVO" : "MetaStock";
      TInstDataList* instruments = MainDatabase ? MainDatabase->InstDataList() : nullptr;
      for (const std::string& item : ticked) {
        const bool instrument = Markets_.InstrumentMode ||
                                (instruments && (instruments->IndexOfInstrument(item) >= 0 ||
                                                 instruments->IndexOfPlural(item) >= 0));
        if (instrument) {
          setup.Instruments.Add(item);
          setup.Markets.Add(item);
          continue;
        }
        for (int i = 0; instruments && i < instruments->Count(); ++i) {
          const std::string plural = instruments->GetInstData(i)->Plural;
          for (const auto& line : Markets_.Lines)
            if (line.first == kind + "|" + item + "|" + plural) setup.Instruments.Add(plural);
        }
        setup.Markets.Add(item);
      }
      if (Markets_.InstrumentMode) setup.Markets.Add("All");
      setup.MetaStockFolder = S(MetaStock_.Folder->text());
      if (!lstDataFormats_->selectedItems().isEmpty())
        setup.ChartingPackage = S(lstDataFormats_->selectedItems().front()->text());
      setup.OnProgress = [this](const std::string& title, const std::string& file, bool& cancel, int total,
                                int number) {
        lblCopyDatabase_->setText(Q(title));
        lblCopyFile_->setText(Q(file));
        lblCopyNumber_->setText(QString("%1 of %2").arg(number).arg(total));
        pbCopy_->setMaximum(std::max(1, total));
        pbCopy_->setValue(number);
        cancel = Cancelled_;
      };
      setup.CopyHistoricalData();
      const std::string folder = CDType_ == cdMivo ? setup.MivoDatabaseFolder : setup.MetaStockFolder;
      if (Markets_.InstrumentMode) {
        lvComplete_->headerItem()->setText(2, "Instruments");
        std::string list;
        for (const std::string& i : setup.Instruments.Items()) list += (list.empty() ? "" : ",") + i;
        addRow(kind, folder, list);
      } else {
        lvComplete_->headerItem()->setText(2, "Markets");
        for (const std::string& market : setup.Markets.Items())
          for (const auto& line : Markets_.Lines)
            if (line.first.rfind(kind + "|" + market + "|", 0) == 0) {
              addRow(kind, folder, market);
              break;
            }
      }
    }
  } catch (const EAbort&) {
  }
  lvComplete_->resizeColumnToContents(1);
  lblCopyDatabase_->setText("N/A");
  lblCopyFile_->setText("N/A");
  lblCopyNumber_->setText("");
  Copying_ = false;
  if (Cancelled_) {
    // The old fundamentals file stays when the copy was stopped: nothing to restore.
    if (CDType_ == cdFundamental)
      QDialog::reject();
    else
      ShowPage(pgDatabaseLocation);
    return;
  }
  ShowPage(pgReportDataDate);
}

void TfrmHistoricalDataCopyWizard::Report() {
  btnNext_->setEnabled(false);
  btnPrevious_->setEnabled(false);
  btnCancel_->setEnabled(true);
  Reporting_ = true;
  Cancelled_ = false;
  if (rbBuild_->isChecked()) {
    const std::string login = KelvarnSettings()->GetLoginID(true);
    const TBuildRequestResult r = RunBuildRequest(BuildRequestPath(login, DataDate_, CDType_, Ticked()), RequestHooks);
    if (!r.Status.empty()) lblReportStatus_->setText(Q(r.Status));
    if (!r.Error.empty()) lblReportError_->setText(Q(r.Error));
    lblReportError_->setVisible(!r.Success);
  }
  lblReportStatus_->show();
  Reporting_ = false;
  UpdateButtons();
}

void TfrmHistoricalDataCopyWizard::Next() {
  switch (Page()) {
    case pgCDDrive:
      if (!RecogniseDrive()) return;
      ShowPage(CDType_ == cdMetaStock ? pgDataFormat : pgInstruments);
      return;
    case pgDataFormat:
      if (lstDataFormats_->selectedItems().isEmpty()) {
        MessageDlg("Please select the 3rd Party Software you will be using from the list.", mtInformation, {mbOK});
        return;
      }
      ShowPage(pgInstruments);
      return;
    case pgInstruments:
      if (Ticked().empty()) {
        MessageDlg("Please select at least one market from the list to copy.", mtInformation, {mbOK});
        return;
      }
      if (CDType_ == cdFundamental) {
        Copying_ = true;
        ShowPage(pgCopyingData);
        CopyData();
      } else {
        ShowPage(pgDatabaseLocation);
      }
      return;
    case pgDatabaseLocation:
      if (!LocationNext()) return;
      Copying_ = true;
      ShowPage(pgCopyingData);
      CopyData();
      return;
    case pgReportDataDate:
      if (rbNoBuild_->isChecked()) {
        ShowPage(pgComplete);
      } else {
        Reporting_ = true;
        ShowPage(pgDataReportStatus);
        Report();
      }
      return;
    case pgDataReportStatus: ShowPage(pgComplete); return;
    case pgComplete: accept(); return;
    default: return;
  }
}

void TfrmHistoricalDataCopyWizard::Previous() {
  switch (Page()) {
    case pgDataFormat: ShowPage(pgCDDrive); return;
    case pgInstruments: ShowPage(CDType_ == cdMetaStock ? pgDataFormat : pgCDDrive); return;
    case pgDatabaseLocation: ShowPage(pgInstruments); return;
    case pgReportDataDate: {
      const std::vector<std::string> t = Ticked();
      ShowPage(t.size() == 1 && t[0] == "Fundamental" ? pgInstruments : pgDatabaseLocation);
      return;
    }
    case pgComplete: ShowPage(pgReportDataDate); return;
    default: return;
  }
}

bool TfrmHistoricalDataCopyWizard::CancelQuery() {
  if (Copying_ || Reporting_) {
    const char* question = Copying_ ? "Are you sure you want to Stop Copying Historical Data?\rWARNING : Cancelling "
                                      "the Historical Data Copy can cause Data Corruption."
                                    : "Are you sure you want to stop Reporting the Date of Data back to the Server?";
    if (MessageDlg(question, mtConfirmation, {mbYes, mbNo}) == mrYes) {
      Cancelled_ = true;
      btnCancel_->setEnabled(false);
    }
    return false;
  }
  return MessageDlg("Are you sure you wish to cancel the Historical Data Copy Wizard?\rIf you wish to return to this "
                    "wizard, from the Tools > Maintenance menu select Historical Data Copy Wizard.",
                    mtConfirmation, {mbYes, mbNo}) != mrNo;
}

void TfrmHistoricalDataCopyWizard::reject() {
  if (CancelQuery()) QDialog::reject();
}

void TfrmHistoricalDataCopyWizard::closeEvent(QCloseEvent* Event) {
  if (result() == QDialog::Accepted || CancelQuery()) {
    QDialog::closeEvent(Event);
    return;
  }
  Event->ignore();
}

void RegisterHistoricalDataCopyWizard() {
  RegisterDialogClass("TfrmHistoricalDataCopyWizard",
                      [](QWidget* Owner) { return std::make_unique<TfrmHistoricalDataCopyWizard>(Owner); });
}

}  // namespace mivo
