#include "setup/forms/BackupRestoreWizardForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <filesystem>

#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "platform/Registry.h"
#include "platform/qt/FileDialogs.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "setup/BackupRestoreProcessor.h"
#include "setup/forms/MaintainSymbolsWizardForm.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/RememberedDialogs.h"
#include "shell/kit/VirtualTreeUtils.h"
#include "watchlists/SymbolTreeUnit.h"
#include "watchlists/UserFileCatalogue.h"

namespace mivo {
namespace fs = std::filesystem;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

const char* const kFormName = kBackupWizardFormName;
constexpr int kSortRole = Qt::UserRole + 1;
constexpr int kFileRole = Qt::UserRole + 2;

struct TPageText {
  const char* Name;
  const char* Title;
  const char* Text;
};
const TPageText kPages[] = {
    {"OptionSelection", "Backup or Restore?",
     "Do you wish to Backup existing files, Restore a Previous Backup or Maintain your Backups? Select an option "
     "below and click on the Next Button to continue."},
    {"CreateItems", "Files to Backup", "Please select the files you wish to Backup from the list below."},
    {"CreateLocation", "Backup Name and Location",
     "You will now need to enter a Name for this Backup for future reference and a location where you would like "
     "the Backup to be stored."},
    {"BackingUp", "Backing Up Files...",
     "Files are now being backed up. See below for current progress. When completed, click Finish to exit the "
     "Backup/Restore Wizard."},
    {"SelectBackup", "Select the Backup you wish to restore",
     "Please select the Backup you wish to restore from the list below and click on the Next button to restore that "
     "Backup."},
    {"FilesToRestore", "Select the Files you wish to restore",
     "Please select the Files you wish to restore from the list below and click on the Next button to restore those "
     "Files."},
    {"RestoreBackup", "Restoring Backup...",
     "Currently restoring a backup. See below for the current progress of the Restore. When completed, click Finish "
     "to exit the Backup/Restore Wizard."},
    {"MaintainBackups", "Maintain Existing Backups",
     "Select the Backup you wish to Edit or Delete using the list below. When you are finished, click on the Finish "
     "button to Exit the Backup/Restore Wizard."},
};

QLabel* Named(QLabel* l, const char* name) {
  l->setObjectName(name);
  return l;
}

QListWidget* CheckList(const char* name) {
  auto* l = new QListWidget;
  l->setObjectName(name);
  return l;
}

void AddChecked(QListWidget* list, const std::string& text, bool on) {
  auto* item = new QListWidgetItem(Q(text), list);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

std::vector<std::string> Ticked(const QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked) out.push_back(S(list->item(i)->text()));
  return out;
}

bool Confirm(const std::string& text) { return MessageDlg(text, mtConfirmation, {mbYes, mbNo}) == mrYes; }
void Inform(const std::string& text) { MessageDlg(text, mtInformation, {mbOK}); }

// A location box with its browse button, as one row.
QWidget* LocationRow(QLineEdit*& box, const char* boxName, QPushButton*& browse, const char* browseName,
                     QPushButton** load = nullptr, const char* loadName = nullptr) {
  auto* row = new QWidget;
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  box = new QLineEdit(row);
  box->setObjectName(boxName);
  browse = WizardButton(row, browseName, "...");
  browse->setFixedWidth(28);
  l->addWidget(box, 1);
  l->addWidget(browse);
  if (load) {
    *load = WizardButton(row, loadName, "&Load");
    l->addWidget(*load);
  }
  return row;
}

QTreeView* BackupGrid(const char* name, QStandardItemModel*& model, QWidget* owner) {
  auto* grid = new QTreeView;
  grid->setObjectName(name);
  model = new QStandardItemModel(0, 3, owner);
  model->setHorizontalHeaderLabels({"", "Name", "Date"});
  grid->setModel(model);
  grid->setRootIsDecorated(false);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TVirtualTreeUtils::StyleTree(grid);
  grid->header()->setSectionsClickable(true);
  grid->setColumnWidth(0, 22);
  grid->setColumnWidth(1, 260);
  return grid;
}

}  // namespace

// ---------------------------------------------------------------------------
// Edit Backup

TfrmEditBackup::TfrmEditBackup(QWidget* parent) : QDialog(parent) {
  setObjectName("frmEditBackup");
  setWindowTitle("Edit Backup");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Named(new QLabel("New Backup Name:", this), "lblBackupName"));
  edtBackupName = new QLineEdit(this);
  edtBackupName->setObjectName("edtBackupName");
  layout->addWidget(edtBackupName);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = WizardButton(this, "btnOK", "OK");
  btnCancel = WizardButton(this, "btnCancel", "Cancel");
  btnHelp = WizardButton(this, "btnHelp", "&Help");
  for (QPushButton* b : {btnOK, btnCancel, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);
  btnOK->setDefault(true);
  resize(340, 110);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, [] {
    if (SetupWindowHooks().ShowHelp) SetupWindowHooks().ShowHelp(6109);
  });
}

void TfrmEditBackup::SetBackupName(const std::string& Name) {
  current_ = Name;
  edtBackupName->setText(Q(Name));
}

void TfrmEditBackup::btnOKClick() {
  const std::string typed = S(edtBackupName->text());
  const std::string trimmed = Trim(typed);
  if (trimmed.empty()) {
    Inform("Please enter a Name for this Backup.");
    return;
  }
  if (backups_)
    for (int i = 0; i < backups_->Count(); ++i) {
      const std::string& other = backups_->GetItem(i)->BackupName;
      if (SameText(other, typed) && !SameText(other, current_)) {
        Inform("A Backup with that name already exists. Please enter a New Name for this Backup.");
        return;
      }
    }
  newName_ = trimmed;
  accept();
}

// ---------------------------------------------------------------------------
// The wizard

int TfrmBackupRestoreWizard::SettingsImportPauseMs = 3000;

TfrmBackupRestoreWizard::TfrmBackupRestoreWizard(QWidget* parent) : QDialog(parent) {
  setObjectName(kFormName);
  setWindowTitle("Backup/Restore Wizard");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  QLabel* title = nullptr;
  QLabel* text = nullptr;
  layout->addWidget(MakeWizardHeading(this, title, text));
  title->setObjectName("lblTitle");
  text->setObjectName("lblText");
  // Room for the longest page text, so changing pages never clips it.
  text->setMinimumHeight(text->fontMetrics().lineSpacing() * 3);
  nbWizard = new QStackedWidget(this);
  nbWizard->setObjectName("nbWizard");
  layout->addWidget(nbWizard, 1);
  auto page = [this](const char* name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    auto* l = new QVBoxLayout(w);
    nbWizard->addWidget(w);
    return l;
  };

  QVBoxLayout* p = page(kPages[0].Name);
  p->addWidget(Named(new QLabel("Do you wish to:"), "lblDoYouWish"));
  rbCreate = new QRadioButton("&1. Create a New Backup");
  rbCreate->setObjectName("rbCreate");
  rbRestore = new QRadioButton("&2. Restore a Previous Backup");
  rbRestore->setObjectName("rbRestore");
  rbMaintain = new QRadioButton("&3. Maintain Existing Backups");
  rbMaintain->setObjectName("rbMaintain");
  rbCreate->setChecked(true);
  for (QRadioButton* r : {rbCreate, rbRestore, rbMaintain}) p->addWidget(r);
  p->addStretch(1);

  p = page(kPages[1].Name);
  clbBackupItems = CheckList("clbBackupItems");
  p->addWidget(clbBackupItems);

  p = page(kPages[2].Name);
  QLabel* locationLabel = Named(new QLabel("Please select a &Location for this Backup:"), "lblLocation");
  p->addWidget(locationLabel);
  p->addWidget(LocationRow(edtBackupLocation, "edtBackupLocation", btnBrowseBackup, "btnBrowseBackup"));
  locationLabel->setBuddy(edtBackupLocation);
  // Alt+N stays with "&Next".
  QLabel* nameLabel = Named(new QLabel("Please enter a N&ame for this Backup:"), "lblName");
  p->addWidget(nameLabel);
  edtBackupName = new QLineEdit;
  edtBackupName->setObjectName("edtBackupName");
  nameLabel->setBuddy(edtBackupName);
  p->addWidget(edtBackupName);
  p->addStretch(1);

  auto progressPage = [&](const char* name, QLabel*& nameLabel, QLabel*& number, QLabel*& file, QProgressBar*& bar,
                          const char* prefix) {
    QVBoxLayout* l = page(name);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Backup:"));
    nameLabel = Named(new QLabel, (std::string("lbl") + prefix + "Name").c_str());
    row->addWidget(nameLabel, 1);
    l->addLayout(row);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(new QLabel("Current File:"));
    number = Named(new QLabel("N/A"), (std::string("lbl") + prefix + "FileNumber").c_str());
    row2->addWidget(number);
    row2->addStretch(1);
    l->addLayout(row2);
    file = Named(new QLabel("N/A"), (std::string("lbl") + prefix + "File").c_str());
    file->setWordWrap(true);
    l->addWidget(file);
    bar = new QProgressBar;
    bar->setObjectName((std::string("pb") + prefix).c_str());
    bar->setTextVisible(false);
    l->addWidget(bar);
    l->addStretch(1);
  };
  progressPage(kPages[3].Name, lblBackupName, lblBackupFileNumber, lblBackupFile, pbBackup, "Backup");

  p = page(kPages[4].Name);
  QLabel* restoreLabel = Named(new QLabel("L&ocation:"), "lblRestoreLocation");
  p->addWidget(restoreLabel);
  p->addWidget(LocationRow(edtRestoreLocation, "edtRestoreLocation", btnBrowseRestore, "btnBrowseRestore",
                           &btnLoadRestore, "btnLoadRestore"));
  restoreLabel->setBuddy(edtRestoreLocation);
  vstRestore = BackupGrid("vstRestore", restoreModel_, this);
  p->addWidget(vstRestore, 1);

  p = page(kPages[5].Name);
  clbRestoreItems = CheckList("clbRestoreItems");
  p->addWidget(clbRestoreItems);

  progressPage(kPages[6].Name, lblRestoreName, lblRestoreFileNumber, lblRestoreFile, pbRestore, "Restore");

  p = page(kPages[7].Name);
  QLabel* maintainLabel = Named(new QLabel("L&ocation:"), "lblMaintainLocation");
  p->addWidget(maintainLabel);
  p->addWidget(LocationRow(edtMaintainLocation, "edtMaintainLocation", btnBrowseMaintain, "btnBrowseMaintain",
                           &btnLoadMaintain, "btnLoadMaintain"));
  maintainLabel->setBuddy(edtMaintainLocation);
  vstMaintain = BackupGrid("vstMaintain", maintainModel_, this);
  p->addWidget(vstMaintain, 1);
  auto* edits = new QHBoxLayout;
  btnEdit = WizardButton(this, "btnEdit", "&Edit");
  btnDelete = WizardButton(this, "btnDelete", "&Delete");
  edits->addStretch(1);
  edits->addWidget(btnEdit);
  edits->addWidget(btnDelete);
  p->addLayout(edits);

  auto* buttons = new QHBoxLayout;
  btnCancel = WizardButton(this, "btnCancel", "Cancel");
  btnPrevious = WizardButton(this, "btnPrevious", "&Previous");
  btnNext = WizardButton(this, "btnNext", "&Next");
  btnHelp = WizardButton(this, "btnHelp", "&Help");
  buttons->addStretch(1);
  for (QPushButton* b : {btnCancel, btnPrevious, btnNext, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);
  resize(560, 430);

  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    if (ConfirmCancel()) QDialog::reject();
  });
  connect(btnHelp, &QPushButton::clicked, this, [this] {
    if (SetupWindowHooks().ShowHelp) SetupWindowHooks().ShowHelp(HelpContext());
  });
  connect(btnLoadRestore, &QPushButton::clicked, this,
          [this] { LoadGrid(vstRestore, restoreModel_, RestoreBackups, edtRestoreLocation); });
  connect(btnLoadMaintain, &QPushButton::clicked, this,
          [this] { LoadGrid(vstMaintain, maintainModel_, MaintainBackups, edtMaintainLocation); });
  connect(btnBrowseBackup, &QPushButton::clicked, this, [this] { Browse(edtBackupLocation); });
  connect(btnBrowseRestore, &QPushButton::clicked, this, [this] { Browse(edtRestoreLocation); });
  connect(btnBrowseMaintain, &QPushButton::clicked, this, [this] { Browse(edtMaintainLocation); });
  connect(vstRestore->header(), &QHeaderView::sectionClicked, this, [this](int c) { SortGrid(vstRestore, c); });
  connect(vstMaintain->header(), &QHeaderView::sectionClicked, this, [this](int c) { SortGrid(vstMaintain, c); });
  connect(btnEdit, &QPushButton::clicked, this, [this] { EditClick(); });
  connect(vstMaintain, &QTreeView::doubleClicked, this, [this] { EditClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });

  // Inside the data folder, where the user finds it (not a sibling folder).
  backupLocation_ = DefaultBackupFolder(SetupProgramFolder());
  for (const std::string& c : BackupCategoryCaptions()) AddChecked(clbBackupItems, c, true);
  edtBackupName->setText(Q("Backup for " + FormatDateTime("dddddd", Today())));
  SetPage(0);
  try {
    std::unique_ptr<TObjectFilerObject> entry = TFormSettings::GetSettings(kFormName, SetupProgramFolder());
    if (entry) backupLocation_ = entry->ReadString("BackupLocation", backupLocation_);
  } catch (const std::exception&) {
    // A damaged settings file keeps the default location.
  }
  edtBackupLocation->setText(Q(backupLocation_));
}

TfrmBackupRestoreWizard::~TfrmBackupRestoreWizard() = default;

int TfrmBackupRestoreWizard::Page() const { return nbWizard->currentIndex(); }

void TfrmBackupRestoreWizard::SetPage(int page) {
  nbWizard->setCurrentIndex(page);
  findChild<QLabel*>("lblTitle")->setText(kPages[page].Title);
  findChild<QLabel*>("lblText")->setText(kPages[page].Text);
  UpdateButtons();
}

void TfrmBackupRestoreWizard::UpdateButtons() {
  const int page = Page();
  FinishMode = page == 3 || page == 6 || page == 7;
  btnNext->setText(FinishMode ? "Finish" : "&Next");
  btnNext->setEnabled(true);
  btnCancel->setEnabled(!FinishMode);
  btnPrevious->setEnabled(page != 0);
}

void TfrmBackupRestoreWizard::btnPreviousClick() {
  const int page = Page();
  if (page == 0) return;
  SetPage(page == 1 || page == 4 || page == 7 ? 0 : page - 1);
}

void TfrmBackupRestoreWizard::btnNextClick() {
  switch (Page()) {
    case 0:
      if (rbCreate->isChecked()) {
        const int answer = MessageDlgDontAskReg(
            "This backup procedure will only backup files saved in default locations.\rAny Files not saved in the "
            "default locations will not be backed up.\rDo you wish to continue?",
            mtConfirmation, {mbYes, mbNo}, 0, platform::kCurrentUserRoot, KelvarnSettings()->BaseKey() + "Dialogs",
            "ShowBackupWarning");
        if (answer == mrNo) {
          QDialog::reject();
          return;
        }
        KelvarnSettings()->BackupSettings();
        SetPage(1);
      } else if (rbRestore->isChecked()) {
        // Said at once, rather than after the user has chosen what to restore.
        if (IMainFrame* frame = MainForm(); frame && !frame->OpenWindows.empty()) {
          Inform("All Windows must be closed before Restoring a Backup.");
          return;
        }
        if (edtRestoreLocation->text().isEmpty()) edtRestoreLocation->setText(edtBackupLocation->text());
        LoadGrid(vstRestore, restoreModel_, RestoreBackups, edtRestoreLocation);
        SetPage(4);
      } else {
        if (edtMaintainLocation->text().isEmpty()) edtMaintainLocation->setText(edtBackupLocation->text());
        LoadGrid(vstMaintain, maintainModel_, MaintainBackups, edtMaintainLocation);
        SetPage(7);
      }
      return;
    case 1:
      if (Ticked(clbBackupItems).empty()) {
        Inform("Please select the files you wish to Backup.");
        return;
      }
      SetPage(2);
      return;
    case 2: {
      const std::string name = S(edtBackupName->text());
      const std::string location = S(edtBackupLocation->text());
      if (name.empty()) {
        Inform("Please enter a Name for this Backup.");
        return;
      }
      if (location.empty()) {
        Inform("Please enter a Location for this Backup.");
        return;
      }
      std::error_code ec;
      if (!fs::is_directory(location, ec) &&
          !Confirm("The Folder you have selected for Backups does not exist. Do you wish to create it?"))
        return;
      TBackupList list;
      list.Load(location);
      OverwriteExisting = false;
      ExistingBackupFile.clear();
      for (int i = 0; i < list.Count(); ++i)
        if (SameText(list.GetItem(i)->BackupName, name)) {
          if (!Confirm("A Backup with the Name you have specified already exists. Do you wish to overwrite it?."))
            return;
          OverwriteExisting = true;
          ExistingBackupFile = list.GetItem(i)->BackupFile;
          break;
        }
      SetPage(3);
      RunBackup();
      return;
    }
    case 4: {
      const TBackup* backup = SelectedBackup(vstRestore, RestoreBackups);
      if (!backup) {
        Inform("Please select a Backup to Restore.");
        return;
      }
      std::vector<std::string> lines;
      bool listed = false;
      try {
        listed = TBackupFunctions::GetFileListing(backup->BackupFile, lines);
      } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, {mbOK});
        return;
      }
      clbRestoreItems->clear();
      if (listed) {
        for (const std::string& l : lines)
          if (!l.empty()) AddChecked(clbRestoreItems, l, true);
      } else {
        for (int i = 0; i < clbBackupItems->count(); ++i)
          AddChecked(clbRestoreItems, S(clbBackupItems->item(i)->text()),
                     clbBackupItems->item(i)->checkState() == Qt::Checked);
      }
      SetPage(5);
      return;
    }
    case 5:
      if (Ticked(clbRestoreItems).empty()) {
        Inform("Please select Files you wish to Restore from the List.");
        return;
      }
      if (IMainFrame* frame = MainForm(); frame && !frame->OpenWindows.empty()) {
        Inform("All Windows must be closed before Restoring a Backup.");
        return;
      }
      if (!Confirm("WARNING: Restoring this backup will overwrite existing files with files from this Backup. "
                   "\r\rDo you wish to proceed?"))
        return;
      SetPage(6);
      RunRestore();
      return;
    default:
      // Pages 3, 6 and 7 finish the wizard.
      if (!FinishMode) return;
      try {
        std::unique_ptr<TObjectFilerObject> entry = TFormSettings::GetSettings(kFormName, SetupProgramFolder());
        entry->WriteString("BackupLocation", S(edtBackupLocation->text()));
        TFormSettings::SaveSettings(kFormName, *entry, SetupProgramFolder());
      } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, {mbOK});
      }
      accept();
      return;
  }
}

void TfrmBackupRestoreWizard::RunBackup() {
  lblBackupFileNumber->setText("N/A");
  lblBackupFile->setText("N/A");
  pbBackup->setValue(0);
  BackupRunning = true;
  CancelRequested = false;
  btnNext->setEnabled(false);
  btnPrevious->setEnabled(false);
  btnCancel->setEnabled(true);
  std::string error;
  std::string reopenError;
  {
    TBackupRestoreProcessor processor;
    processor.Folder = S(edtBackupLocation->text());
    processor.DataFolder = SetupProgramFolder();
    processor.BackupName = S(edtBackupName->text());
    processor.Overwrite = OverwriteExisting;
    processor.OverwriteFile = ExistingBackupFile;
    processor.Categories = Ticked(clbBackupItems);
    lblBackupName->setText(edtBackupName->text());
    processor.OnBackupProgress = [this](const std::string& file, int n, int total) {
      lblBackupFile->setText(Q(file));
      lblBackupFileNumber->setText(Q(std::to_string(n) + " of " + std::to_string(total)));
      pbBackup->setMaximum(total);
      pbBackup->setValue(n);
    };
    try {
      processor.CreateBackup(CancelRequested);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      error = e.what();
    }
    reopenError = processor.ReopenError;
  }
  BackupRunning = false;
  UpdateButtons();
  if (!error.empty()) MessageDlg(error, mtError, {mbOK});
  ReportReopenError(reopenError);
}

void TfrmBackupRestoreWizard::ReportReopenError(const std::string& reason) {
  if (reason.empty()) return;
  MessageDlg("The portfolio tables could not be opened again: " + reason +
                 ".\rPortfolios cannot be used until the program is started again.",
             mtError, {mbOK});
}

void TfrmBackupRestoreWizard::RunRestore() {
  lblRestoreFileNumber->setText("N/A");
  lblRestoreFile->setText("N/A");
  pbRestore->setValue(0);
  RestoreRunning = true;
  CancelRequested = false;
  btnNext->setEnabled(false);
  btnPrevious->setEnabled(false);
  btnCancel->setEnabled(true);
  std::string error;
  std::string reopenError;
  bool completed = false;
  std::vector<std::string> refused;
  const TBackup* backup = SelectedBackup(vstRestore, RestoreBackups);
  const std::vector<std::string> items = Ticked(clbRestoreItems);
  {
    TBackupRestoreProcessor processor;
    processor.Folder = SetupProgramFolder();
    processor.SourceBackup = backup;
    processor.Categories = items;
    if (backup) lblRestoreName->setText(Q(backup->BackupName));
    processor.OnRestoreProgress = [this](const std::string& file, int n, int total) {
      lblRestoreFile->setText(Q(file));
      lblRestoreFileNumber->setText(Q(std::to_string(n) + " of " + std::to_string(total)));
      pbRestore->setMaximum(total);
      pbRestore->setValue(n);
    };
    try {
      processor.RestoreBackup(CancelRequested);
      completed = true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      error = e.what();
    }
    refused = processor.Refused;
    reopenError = processor.ReopenError;
  }
  if (completed) {
    bool appSettings = false, chartDefaults = false;
    for (const std::string& i : items) {
      appSettings = appSettings || SameText(i, "Application settings");
      chartDefaults = chartDefaults || SameText(i, "Chart defaults");
    }
    if (appSettings || chartDefaults) {
      TWaitCursor wait;
      const QString before = lblRestoreFile->text();
      lblRestoreFile->setText("Updating registry keys...");
      QElapsedTimer t;
      t.start();
      do {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
      } while (t.elapsed() < SettingsImportPauseMs);
      if (appSettings) KelvarnSettings()->RestoreSettings(0);
      if (chartDefaults) KelvarnSettings()->RestoreSettings(1);
      lblRestoreFile->setText(before);
    }
  }
  RestoreRunning = false;
  UpdateButtons();
  if (!error.empty()) MessageDlg(error, mtError, {mbOK});
  ReportReopenError(reopenError);
  ReportRefused(refused);
}

void TfrmBackupRestoreWizard::ReportRefused(const std::vector<std::string>& refused) {
  if (refused.empty()) return;
  std::string text =
      "These files of the Backup were not restored, as they name places outside the folder restored into:\r";
  for (std::size_t i = 0; i < refused.size() && i < 20; ++i) text += "\r" + refused[i];
  if (refused.size() > 20) text += "\r...";
  MessageDlg(text, mtWarning, {mbOK});
}

bool TfrmBackupRestoreWizard::ConfirmCancel() {
  if (BackupRunning) {
    if (Confirm("Are you wish to Cancel this Backup?")) CancelRequested = true;
    return false;
  }
  if (RestoreRunning) {
    if (Confirm("Are you wish to Cancel the Current Restore?")) CancelRequested = true;
    return false;
  }
  return Confirm("Are you sure you wish to cancel the Backup/Restore Wizard?");
}

void TfrmBackupRestoreWizard::reject() {
  // Escape asks like Cancel.
  if (ConfirmCancel()) QDialog::reject();
}

void TfrmBackupRestoreWizard::closeEvent(QCloseEvent* event) {
  if (result() == QDialog::Accepted || closing_) {
    event->accept();
    return;
  }
  event->ignore();
  if (ConfirmCancel()) {
    closing_ = true;
    QDialog::reject();
  }
}

void TfrmBackupRestoreWizard::LoadGrid(QTreeView* grid, QStandardItemModel* model, TBackupList& list,
                                       QLineEdit* location) {
  list.Load(S(location->text()));
  model->removeRows(0, model->rowCount());
  for (int i = 0; i < list.Count(); ++i) {
    const TBackup* b = list.GetItem(i);
    auto* image = new QStandardItem;
    auto* name = new QStandardItem(Q(b->BackupName));
    name->setData(Q(b->BackupName).toLower(), kSortRole);
    name->setData(Q(b->BackupFile), kFileRole);
    auto* date = new QStandardItem(Q(FormatDateTime("ddddd", b->BackupDate)));
    date->setData(b->BackupDate, kSortRole);
    model->appendRow({image, name, date});
  }
  grid->setProperty("sortColumn", -1);
}

const TBackup* TfrmBackupRestoreWizard::SelectedBackup(QTreeView* grid, TBackupList& list) const {
  const QModelIndex current = grid->selectionModel()->currentIndex();
  if (!current.isValid() || !grid->selectionModel()->isRowSelected(current.row(), QModelIndex())) return nullptr;
  auto* model = static_cast<QStandardItemModel*>(grid->model());
  const std::string file = S(model->item(current.row(), 1)->data(kFileRole).toString());
  for (int i = 0; i < list.Count(); ++i)
    if (list.GetItem(i)->BackupFile == file) return list.GetItem(i);
  return nullptr;
}

void TfrmBackupRestoreWizard::SortGrid(QTreeView* grid, int column) {
  if (column == 0) return;  // the image column does not sort
  const bool wasAscending =
      grid->property("sortColumn").toInt() == column && grid->property("sortAscending").toBool();
  const Qt::SortOrder order = wasAscending ? Qt::DescendingOrder : Qt::AscendingOrder;
  auto* model = static_cast<QStandardItemModel*>(grid->model());
  model->setSortRole(kSortRole);
  model->sort(column, order);
  grid->setProperty("sortColumn", column);
  grid->setProperty("sortAscending", order == Qt::AscendingOrder);
  grid->header()->setSortIndicator(column, order);
}

void TfrmBackupRestoreWizard::EditClick() {
  TBackup* backup = const_cast<TBackup*>(SelectedBackup(vstMaintain, MaintainBackups));
  if (!backup) {
    Inform("Please select a Backup to Edit.");
    return;
  }
  TfrmEditBackup edit(this);
  edit.SetBackupName(backup->BackupName);
  edit.SetBackups(&MaintainBackups);
  if (edit.exec() != QDialog::Accepted) return;
  backup->BackupName = edit.NewName();
  const int row = vstMaintain->selectionModel()->currentIndex().row();
  QStandardItem* name = maintainModel_->item(row, 1);
  name->setText(Q(backup->BackupName));
  name->setData(Q(backup->BackupName).toLower(), kSortRole);
  MaintainBackups.Save(MaintainBackups.Folder);
  vstMaintain->viewport()->update();
}

void TfrmBackupRestoreWizard::DeleteClick() {
  const TBackup* backup = SelectedBackup(vstMaintain, MaintainBackups);
  if (!backup) {
    Inform("Please select a Backup to Delete.");
    return;
  }
  if (!Confirm("Are you sure you wish to delete this Backup?\r\rOnce deleted, this Backup cannot be recovered."))
    return;
  std::error_code ec;
  fs::remove(backup->BackupFile, ec);
  const int row = vstMaintain->selectionModel()->currentIndex().row();
  for (int i = 0; i < MaintainBackups.Count(); ++i)
    if (MaintainBackups.GetItem(i) == backup) {
      MaintainBackups.Delete(i);
      break;
    }
  maintainModel_->removeRow(row);
  MaintainBackups.Save(MaintainBackups.Folder);
}

void TfrmBackupRestoreWizard::Browse(QLineEdit* box) {
  std::string folder = S(box->text());
  if (platform::SelectDirectory("Database Location", std::string(), folder)) box->setText(Q(folder));
}

void InstallBackupRestoreWizard() {
  RegisterDialogClass("TfrmBackupRestoreWizard",
                      [](QWidget* Owner) { return std::make_unique<TfrmBackupRestoreWizard>(Owner); });
  TBackupRestoreHooks& hooks = BackupRestoreHooks();
  hooks.RefreshFileLists = [] {
    for (int kind = 0; kind < kUserFileListKinds; ++kind)
      if (TFileDescList* list = UserFileCatalogue(kind)) list->Refresh();
  };
  hooks.ClearQuotePagesTreeCache = [] { TSymbolTreeFunctions::ClearQuotePagesTreeCache(); };
  hooks.ClearChartPagesTreeCache = [] { TSymbolTreeFunctions::ClearChartPagesTreeCache(); };
  hooks.NotifyWindows = [](int Code) {
    if (IMainFrame* frame = MainForm()) frame->NotifyWindows(Code, std::string());
  };
  hooks.ReloadChartFavourites = [] {
    if (IMainFrame* frame = MainForm())
      frame->ReloadChartFavourites();
  };
}

}  // namespace mivo
