// Tools > Backup/Restore Wizard, opened from a real main frame the way a user
// opens it, over a temporary data folder.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "base/Exception.h"
#include "core/ObjectFilers.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "settings/FormSettings.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "setup/BackupRestoreProcessor.h"
#include "setup/forms/BackupRestoreWizardForm.h"
#include "setup/forms/MaintainSymbolsWizardForm.h"
#include "shell/forms/MainCommands.h"
#include "tests/setup/SetupWindowTestSupport.h"
#include "tests/shell/ShellFormsFixture.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/WhenModal.h"
#include "watchlists/UserFileCatalogue.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

// The main database as far as a backup uses it: no portfolio tables open.
class TQuietMainDatabase : public TMainDatabase {
public:
  void OpenTables() override {
    if (!OpenFails.empty()) throw EDatabaseError(OpenFails);
  }
  std::string OpenFails;  // what opening the tables raises, nothing when empty
  void CloseTables() override {}
  void GetPortfolioFiles(std::vector<std::string>&) override {}
};

class BackupWizardTest : public MainFrameTest {
protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    setenv("MIVO_DATA_DIR", program.Path().c_str(), 1);
    FreeKelvarnSettings();
    SetMainProgramFolder(program.Path());
    TMainDatabase::FreeSingletons();
    old_ = MainDatabase;
    MainDatabase = &db_;
    RegisterUserFileCatalogues();
    InstallBackupRestoreWizard();
    TfrmBackupRestoreWizard::SettingsImportPauseMs = 0;
    BackupRestoreHooks().UpgradeLibraryFile = [] { return fs::path(); };
    SetupWindowHooks().ShowHelp = [this](int context) { helped.push_back(context); };
    MainFrameTest::SetUp();
  }
  void TearDown() override {
    MainFrameTest::TearDown();
    TMainDatabase::FreeSingletons();
    MainDatabase = old_;
    BackupRestoreHooks() = {};
    SetupWindowHooks().ShowHelp = nullptr;
    SetMainProgramFolder({});
    FreeKelvarnSettings();
    unsetenv("MIVO_DATA_DIR");
  }
  // Tools > Backup/Restore Wizard with the window handed to `act`; true when
  // it closed with OK.
  bool Wizard(const std::function<void(TfrmBackupRestoreWizard&)>& act) {
    bool ran = false;
    int result = -1;
    OnNextModal([&](QDialog* d) {
      auto* w = qobject_cast<TfrmBackupRestoreWizard*>(d);
      ASSERT_NE(w, nullptr);
      ran = true;
      act(*w);
      if (w->isVisible()) {
        ADD_FAILURE() << "the wizard is still open on page " << w->Page();
        w->done(QDialog::Rejected);
      }
      result = w->result();
    });
    frame->Commands()->Execute("mnuToolsBackupRestore");
    Drain();
    EXPECT_TRUE(ran);
    return result == QDialog::Accepted;
  }
  static void Tick(QListWidget* list, const std::vector<std::string>& on) {
    for (int i = 0; i < list->count(); ++i) {
      const bool tick = std::find(on.begin(), on.end(), list->item(i)->text().toStdString()) != on.end();
      list->item(i)->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
    }
  }
  static void SelectRow(QTreeView* grid, int row) {
    grid->setCurrentIndex(grid->model()->index(row, 1));
  }
  static std::vector<std::string> Column(QTreeView* grid, int column) {
    std::vector<std::string> out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      out.push_back(grid->model()->index(r, column).data().toString().toStdString());
    return out;
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const TDialogRequest& r : dialogs.shown) out.push_back(r.text);
    return out;
  }
  // A backup made by the processor, listed in the folder.
  void MakeBackup(const std::string& folder, const std::string& name, const std::vector<std::string>& categories) {
    TBackupRestoreProcessor p;
    p.Folder = folder;
    p.DataFolder = program.Path().string();
    p.BackupName = name;
    p.Categories = categories;
    bool cancel = false;
    p.CreateBackup(cancel);
  }
  // Keeps a picture of the page and presses Help on it.
  void Picture(QWidget& w, const std::string& name) {
    QApplication::processEvents();
    KeepWindowPicture(w, name);
    if (auto* help = w.findChild<QPushButton*>("btnHelp")) help->click();
  }
  std::vector<int> helped;
  TempDir config;
  TempDir backups;
  FileDialogRecorder files;

  TQuietMainDatabase db_;

private:
  TMainDatabase* old_ = nullptr;
};

// A new user backs up every category of a filled data folder, deletes a
// quote list, restores it and sees it listed again.
TEST_F(BackupWizardTest, BackUpDeleteRestoreAndSeeItAgain) {
  TFileDescList* quoteLists = UserFileCatalogue(2);
  ASSERT_NE(quoteLists, nullptr);
  ASSERT_TRUE(quoteLists->CreateFile("Banks", ""));
  WriteFileBytes(program / "Chart Pages" / "BHP.MCP", "chart");
  WriteFileBytes(program / "Logs" / "Today.log", "log");
  ASSERT_GE(quoteLists->IndexOfName("Banks"), 0);
  const std::string location = (backups / "Mine").string();

  dialogs.Answer(mrYes);  // the default-locations warning
  dialogs.Answer(mrYes);  // create the folder
  EXPECT_TRUE(Wizard([&](TfrmBackupRestoreWizard& w) {
    EXPECT_EQ(w.windowTitle(), "Backup/Restore Wizard");
    EXPECT_EQ(w.edtBackupLocation->text().toStdString(), program.Path().string() + "/Backups");
    EXPECT_EQ(w.edtBackupName->text().toStdString(), "Backup for " + FormatDateTime("dddddd", Today()));
    EXPECT_EQ(w.nbWizard->currentWidget()->objectName(), "OptionSelection");
    EXPECT_FALSE(w.btnPrevious->isEnabled());
    Picture(w, "backup-wizard-page0");
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 1);
    EXPECT_EQ(w.clbBackupItems->count(), 11);
    EXPECT_EQ(w.clbBackupItems->item(3)->text(), "Portfolios/Strategies");
    Picture(w, "backup-wizard-page1");
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 2);
    w.edtBackupLocation->setText(QString::fromStdString(location));
    w.edtBackupName->setText("Before cleaning");
    Picture(w, "backup-wizard-page2");
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 3);
    EXPECT_EQ(w.btnNext->text(), "Finish");
    EXPECT_FALSE(w.btnCancel->isEnabled());
    EXPECT_EQ(w.lblBackupName->text(), "Before cleaning");
    EXPECT_EQ(w.pbBackup->value(), w.pbBackup->maximum());
    EXPECT_EQ(w.lblBackupFileNumber->text(),
              QString("%1 of %1").arg(w.pbBackup->maximum()));
    Picture(w, "backup-wizard-page3");
    w.btnNext->click();
  }));
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "This backup procedure will only backup files saved in default locations.\rAny Files not "
                         "saved in the default locations will not be backed up.\rDo you wish to continue?",
                         "The Folder you have selected for Backups does not exist. Do you wish to create it?"}));
  ASSERT_TRUE(fs::exists(fs::path(location) / "Backup1.zip"));
  // Finish kept the location.
  auto entry = TFormSettings::GetSettings("frmBackupRestoreWizard", program.Path().string() + "/");
  EXPECT_EQ(entry->ReadString("BackupLocation", ""), location);

  // The user deletes the quote list.
  fs::remove(quoteLists->GetFileName("Banks"));
  quoteLists->Refresh();
  ASSERT_LT(quoteLists->IndexOfName("Banks"), 0);

  dialogs.shown.clear();
  dialogs.Answer(mrYes);  // overwrite warning
  EXPECT_TRUE(Wizard([&](TfrmBackupRestoreWizard& w) {
    EXPECT_EQ(w.edtBackupLocation->text().toStdString(), location);
    w.rbRestore->setChecked(true);
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 4);
    EXPECT_EQ(w.edtRestoreLocation->text().toStdString(), location);
    EXPECT_EQ(Column(w.vstRestore, 1), (std::vector<std::string>{"Before cleaning"}));
    w.btnNext->click();
    EXPECT_EQ(w.Page(), 4);  // nothing chosen yet
    SelectRow(w.vstRestore, 0);
    Picture(w, "backup-wizard-page4");
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 5);
    ASSERT_EQ(w.clbRestoreItems->count(), 11);
    Tick(w.clbRestoreItems, {"Quote Pages"});
    Picture(w, "backup-wizard-page5");
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 6);
    EXPECT_EQ(w.lblRestoreName->text(), "Before cleaning");
    EXPECT_EQ(w.lblRestoreFileNumber->text(), "1 of 1");
    Picture(w, "backup-wizard-page6");
    w.btnNext->click();
  }));
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "Please select a Backup to Restore.",
                         "WARNING: Restoring this backup will overwrite existing files with files from this Backup. "
                         "\r\rDo you wish to proceed?"}));
  EXPECT_GE(quoteLists->IndexOfName("Banks"), 0);
  EXPECT_TRUE(fs::exists(quoteLists->GetFileName("Banks")));
  // Each page has its own help topic.
  EXPECT_EQ(helped, (std::vector<int>{6102, 6103, 6104, 6105, 6106, 6107, 6108}));
}

// A file of every kind of the user-file catalogue that has a folder, backed
// up with all categories, deleted, and restored with all of them: each comes
// back to its own folder byte for byte (a trading system, a quote list and a
// chart page among them).
TEST_F(BackupWizardTest, EveryKindOfUserFileComesBackByteForByte) {
  std::vector<std::pair<fs::path, std::string>> files;
  int n = 0;
  for (const TFileStruct& kind : FileStructs()) {
    if (kind.Folder.empty()) continue;  // chosen by the user anywhere: no folder to back up
    const fs::path file = program / kind.Folder / ("Mine" + std::to_string(n) + kind.Extension);
    // Bytes a text copy would change: line ends, a zero, high bytes.
    const std::string bytes = kind.Name + "\r\n" + std::string(1, '\0') + "\xff\x80" + std::to_string(n++);
    WriteFileBytes(file, bytes);
    files.emplace_back(file, bytes);
  }
  ASSERT_EQ(files.size(), 15u);
  const std::string location = backups.Path().string();
  QString backedUp;  // the files and the settings the wizard exports first
  dialogs.Answer(mrYes);  // the default-locations warning
  EXPECT_TRUE(Wizard([&](TfrmBackupRestoreWizard& w) {
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 1);
    w.btnNext->click();  // every category ticked
    w.edtBackupLocation->setText(QString::fromStdString(location));
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 3);
    backedUp = w.lblBackupFileNumber->text();
    w.btnNext->click();
  }));
  for (const auto& [file, bytes] : files) fs::remove(file);

  dialogs.Answer(mrYes);  // overwrite warning
  EXPECT_TRUE(Wizard([&](TfrmBackupRestoreWizard& w) {
    w.rbRestore->setChecked(true);
    w.btnNext->click();
    SelectRow(w.vstRestore, 0);
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 5);
    w.btnNext->click();  // every category ticked
    ASSERT_EQ(w.Page(), 6);
    EXPECT_EQ(w.lblRestoreFileNumber->text(), backedUp);
    w.btnNext->click();
  }));
  for (const auto& [file, bytes] : files) {
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(ReadFileBytes(file), bytes) << file;
  }
}

// Tables that cannot be opened again after the backup: the backup is made
// and listed, the user is told why after it, and the program goes on.
TEST_F(BackupWizardTest, TablesNotReopenedAreReportedAfterTheBackup) {
  WriteFileBytes(program / "Logs" / "Today.log", "log");
  db_.OpenFails = "The table Ports.dbf is in use";
  const std::string location = backups.Path().string();
  dialogs.Answer(mrYes);  // the default-locations warning
  EXPECT_TRUE(Wizard([&](TfrmBackupRestoreWizard& w) {
    w.btnNext->click();
    Tick(w.clbBackupItems, {"Log Files"});
    w.btnNext->click();
    w.edtBackupLocation->setText(QString::fromStdString(location));
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 3);
    EXPECT_EQ(w.btnNext->text(), "Finish");
    EXPECT_EQ(Shown().back(),
              "The portfolio tables could not be opened again: The table Ports.dbf is in use.\rPortfolios cannot be "
              "used until the program is started again.");
    Picture(w, "backup-wizard-tables-not-reopened");
    w.btnNext->click();
  }));
  EXPECT_TRUE(fs::exists(backups / "Backup1.zip"));
  TBackupList list;
  list.Load(location);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(frame->isVisible());
}

// Validation texts of the backup pages, overwriting by name in another case,
// and the warning skipped once it was told not to ask.
TEST_F(BackupWizardTest, BackupPagesCheckTheirInput) {
  const std::string location = backups.Path().string();
  MakeBackup(location, "Weekly", {"Alerts"});
  KelvarnSettings()->WriteBool("Dialogs", "ShowBackupWarning", true);
  dialogs.Answer(mrOk);   // no category
  dialogs.Answer(mrOk);   // no name
  dialogs.Answer(mrOk);   // no location
  dialogs.Answer(mrNo);   // do not overwrite
  dialogs.Answer(mrYes);  // overwrite
  dialogs.Answer(mrYes);  // leave the wizard
  EXPECT_FALSE(Wizard([&](TfrmBackupRestoreWizard& w) {
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 1);
    Tick(w.clbBackupItems, {});
    w.btnNext->click();
    EXPECT_EQ(w.Page(), 1);
    Tick(w.clbBackupItems, {"Log Files"});
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 2);
    w.edtBackupName->clear();
    w.btnNext->click();
    w.edtBackupName->setText("WEEKLY");
    w.edtBackupLocation->clear();
    w.btnNext->click();
    w.edtBackupLocation->setText(QString::fromStdString(location));
    w.btnNext->click();
    EXPECT_EQ(w.Page(), 2);
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 3);
    EXPECT_TRUE(w.OverwriteExisting);
    // Previous from the finished backup goes back a page; Cancel asks.
    w.btnPrevious->click();
    EXPECT_EQ(w.Page(), 2);
    w.btnCancel->click();
  }));
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "Please select the files you wish to Backup.", "Please enter a Name for this Backup.",
                         "Please enter a Location for this Backup.",
                         "A Backup with the Name you have specified already exists. Do you wish to overwrite it?.",
                         "A Backup with the Name you have specified already exists. Do you wish to overwrite it?.",
                         "Are you sure you wish to cancel the Backup/Restore Wizard?"}));
  TBackupList list;
  list.Load(location);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetItem(0)->BackupName, "Weekly");
}

// Cancel during a backup asks with its own text and stops before the next file.
TEST_F(BackupWizardTest, CancelDuringBackup) {
  for (int i = 0; i < 5; ++i) WriteFileBytes(program / "Logs" / ("l" + std::to_string(i) + ".log"), "x");
  const std::string location = backups.Path().string();
  dialogs.Answer(mrYes);  // warning
  EXPECT_TRUE(Wizard([&](TfrmBackupRestoreWizard& w) {
    w.btnNext->click();
    Tick(w.clbBackupItems, {"Log Files"});
    w.btnNext->click();
    w.edtBackupLocation->setText(QString::fromStdString(location));
    // The user presses Cancel while the first file is copied.
    bool once = false;
    QObject::connect(w.pbBackup, &QProgressBar::valueChanged, &w, [&](int v) {
      if (v == 1 && !once) {
        once = true;
        dialogs.Answer(mrYes);
        w.btnCancel->click();
      }
    });
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 3);
    EXPECT_EQ(w.lblBackupFileNumber->text(), "1 of 5");
    w.btnNext->click();
  }));
  EXPECT_EQ(Shown().back(), "Are you wish to Cancel this Backup?");
  EXPECT_FALSE(fs::exists(backups / "Backup1.zip"));
  TBackupList list;
  list.Load(location);
  EXPECT_EQ(list.Count(), 0);
}

// The restore's settings import runs only for ticked items and never after a
// cancel; an archive without a listing offers the page-1 categories.
TEST_F(BackupWizardTest, SettingsImportOnlyForTickedItemsAndNotAfterCancel) {
  const std::string location = backups.Path().string();
  KelvarnSettings()->WriteString("General", "Marker", "backed up");
  KelvarnSettings()->BackupSettings();
  MakeBackup(location, "Settings", {"Application Settings", "Log Files"});
  WriteFileBytes(program / "Logs" / "a.log", "a");
  KelvarnSettings()->WriteString("General", "Marker", "changed");

  auto restore = [&](const std::vector<std::string>& ticked, bool cancel) {
    dialogs.Answer(mrYes);  // overwrite warning
    if (cancel) dialogs.Answer(mrYes);
    Wizard([&](TfrmBackupRestoreWizard& w) {
      w.edtRestoreLocation->setText(QString::fromStdString(location));
      w.rbRestore->setChecked(true);
      w.btnNext->click();
      SelectRow(w.vstRestore, 0);
      w.btnNext->click();
      ASSERT_EQ(w.Page(), 5);
      EXPECT_EQ(w.clbRestoreItems->count(), 2);
      Tick(w.clbRestoreItems, ticked);
      if (cancel)
        QObject::connect(w.pbRestore, &QProgressBar::valueChanged, &w, [&w](int v) {
          if (v == 1) w.btnCancel->click();
        });
      w.btnNext->click();
      ASSERT_EQ(w.Page(), 6);
      w.btnNext->click();
    });
  };
  restore({"Log Files"}, false);
  EXPECT_EQ(KelvarnSettings()->ReadString("General", "Marker", ""), "changed");
  restore({"Application Settings", "Log Files"}, true);
  EXPECT_EQ(Shown().back(), "Are you wish to Cancel the Current Restore?");
  EXPECT_EQ(KelvarnSettings()->ReadString("General", "Marker", ""), "changed");
  restore({"Application Settings"}, false);
  EXPECT_EQ(KelvarnSettings()->ReadString("General", "Marker", ""), "backed up");

  // Without "FileListing.txt" the eleven categories come with page 1's ticks.
  {
    platform::TZipWriter z;
    z.Create(backups / "Bare.zip");
    z.AddFromMemory("Logs/b.log", "b");
    z.Close();
    TBackupList list;
    list.Load(location);
    auto b = std::make_unique<TBackup>();
    b->BackupName = "Bare";
    b->BackupFile = (backups / "Bare.zip").string();
    list.Add(std::move(b));
    list.Save(location);
  }
  dialogs.Answer(mrYes);
  EXPECT_FALSE(Wizard([&](TfrmBackupRestoreWizard& w) {
    w.edtRestoreLocation->setText(QString::fromStdString(location));
    w.rbRestore->setChecked(true);
    w.btnNext->click();
    SelectRow(w.vstRestore, 1);
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 5);
    EXPECT_EQ(w.clbRestoreItems->count(), 11);
    EXPECT_EQ(w.clbRestoreItems->item(3)->text(), "Portfolios/Strategies");
    EXPECT_EQ(w.clbRestoreItems->item(3)->checkState(), Qt::Checked);
    w.btnCancel->click();
  }));
}

// A restore is refused while a window is open in the main frame, as soon
// as the user chooses it, before anything is picked.
TEST_F(BackupWizardTest, RestoreNeedsClosedWindows) {
  MakeBackup(backups.Path().string(), "One", {"Alerts"});
  Open("Chart 1");
  dialogs.Answer(mrYes);  // the menu's own question
  dialogs.Answer(mrOk);   // windows open
  dialogs.Answer(mrYes);  // leave
  Wizard([&](TfrmBackupRestoreWizard& w) {
    w.edtRestoreLocation->setText(QString::fromStdString(backups.Path().string()));
    w.rbRestore->setChecked(true);
    w.btnNext->click();
    EXPECT_EQ(w.Page(), 0);
    w.btnCancel->click();
  });
  ASSERT_GE(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, "All Windows must be closed before Restoring a Backup.");
}

// Maintenance: sorting by a header click, renaming through "Edit Backup"
// (its own name in another case is fine, another backup's is not), deleting.
TEST_F(BackupWizardTest, MaintainRenamesSortsAndDeletes) {
  const std::string location = backups.Path().string();
  MakeBackup(location, "beta", {"Alerts"});
  MakeBackup(location, "Alpha", {"Alerts"});
  MakeBackup(location, "gamma", {"Alerts"});
  dialogs.Answer(mrOk);   // no row to edit
  dialogs.Answer(mrOk);   // name taken
  dialogs.Answer(mrYes);  // delete
  files.Answer({(backups / "Elsewhere").string()});
  EXPECT_TRUE(Wizard([&](TfrmBackupRestoreWizard& w) {
    w.rbMaintain->setChecked(true);
    w.edtBackupLocation->setText(QString::fromStdString(location));
    w.btnNext->click();
    ASSERT_EQ(w.Page(), 7);
    EXPECT_EQ(w.btnNext->text(), "Finish");
    EXPECT_EQ(Column(w.vstMaintain, 1), (std::vector<std::string>{"beta", "Alpha", "gamma"}));
    w.btnEdit->click();
    w.vstMaintain->header()->sectionClicked(1);
    EXPECT_EQ(Column(w.vstMaintain, 1), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    w.vstMaintain->header()->sectionClicked(1);
    EXPECT_EQ(Column(w.vstMaintain, 1), (std::vector<std::string>{"gamma", "beta", "Alpha"}));
    w.vstMaintain->header()->sectionClicked(0);
    EXPECT_EQ(Column(w.vstMaintain, 1), (std::vector<std::string>{"gamma", "beta", "Alpha"}));
    Picture(w, "backup-wizard-page7");
    SelectRow(w.vstMaintain, 1);  // beta
    OnNextModal([&](QDialog* d) {
      auto* edit = qobject_cast<TfrmEditBackup*>(d);
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->windowTitle(), "Edit Backup");
      EXPECT_EQ(edit->edtBackupName->text(), "beta");
      Picture(*edit, "backup-wizard-edit");
      edit->edtBackupName->setText("ALPHA");
      edit->btnOK->click();
      EXPECT_TRUE(edit->isVisible());
      edit->edtBackupName->setText("BETA");
      edit->btnOK->click();
      EXPECT_FALSE(edit->isVisible());
    });
    w.btnEdit->click();
    EXPECT_EQ(Column(w.vstMaintain, 1), (std::vector<std::string>{"gamma", "BETA", "Alpha"}));
    SelectRow(w.vstMaintain, 0);
    w.btnDelete->click();
    EXPECT_EQ(Column(w.vstMaintain, 1), (std::vector<std::string>{"BETA", "Alpha"}));
    // A double click on a row edits it too; Cancel changes nothing.
    SelectRow(w.vstMaintain, 1);
    bool edited = false;
    OnNextModal([&](QDialog* d) {
      auto* edit = qobject_cast<TfrmEditBackup*>(d);
      ASSERT_NE(edit, nullptr);
      edited = edit->edtBackupName->text() == "Alpha";
      edit->btnCancel->click();
    });
    emit w.vstMaintain->doubleClicked(w.vstMaintain->model()->index(1, 1));
    EXPECT_TRUE(edited);
    EXPECT_EQ(Column(w.vstMaintain, 1), (std::vector<std::string>{"BETA", "Alpha"}));
    w.btnBrowseMaintain->click();
    EXPECT_EQ(w.edtMaintainLocation->text().toStdString(), (backups / "Elsewhere").string());
    w.btnNext->click();
  }));
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "Please select a Backup to Edit.",
                         "A Backup with that name already exists. Please enter a New Name for this Backup.",
                         "Are you sure you wish to delete this Backup?\r\rOnce deleted, this Backup cannot be "
                         "recovered."}));
  EXPECT_EQ(helped, (std::vector<int>{6109, 6109}));  // the page, then Edit Backup
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].caption, "Database Location");
  TBackupList list;
  list.Load(location);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(0)->BackupName, "BETA");
  EXPECT_EQ(list.GetItem(1)->BackupName, "Alpha");
  EXPECT_FALSE(fs::exists(backups / "Backup3.zip"));
}

}  // namespace
}  // namespace mivo::test
