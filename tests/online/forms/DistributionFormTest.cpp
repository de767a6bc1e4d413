// The distribution windows as the user meets them: Tools > Distribute
// Downloaded Files on fixture archives (a meta file, a security data file, one
// of an unknown kind and a damaged one) into the real "MIVO Int" default
// database and a second one, with one ASCII export specification; the
// progress window's Pause and Cancel, its logs and the summary.
#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "base/Formatting.h"
#include "database/SymbolsDataModule.h"
#include "online/distribution/DistributionController.h"
#include "online/forms/DistributionForm.h"
#include "online/forms/DownloadingForm.h"
#include "platform/Zip.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/SeamGuard.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

}  // namespace
// DistributionSpecification.cpp: "Daily", symbol and close into Output/daily.txt.
bool WriteDailySpecification(const std::filesystem::path& programFolder, const std::filesystem::path& output);
namespace {

// Answers the modal windows as they come up, each instance once per handler.
class TModalDriver {
public:
  using THandler = std::function<void(QDialog&)>;
  TModalDriver() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  void On(const char* objectName, THandler handler) { handlers_[objectName] = std::move(handler); }

private:
  void Poll() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(w);
      if (!d || !d->isVisible()) continue;
      auto it = handlers_.find(d->objectName().toStdString());
      if (it == handlers_.end() || seen_.count(d)) continue;
      seen_.insert(d);
      // A later window may be made at the same address.
      QObject::connect(d, &QObject::destroyed, &timer_, [this, d] { seen_.erase(d); });
      it->second(*d);
    }
  }
  QTimer timer_;
  std::map<std::string, THandler> handlers_;
  std::set<QDialog*> seen_;
};

template <class T>
T* Child(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

std::string Text(QWidget& w, const char* label) { return Child<QLabel>(w, label)->text().toStdString(); }

// Calls Then once, as the watched widget is first enabled: the change
// event comes inside setEnabled, before the caller goes on.
class TOnEnabled : public QObject {
public:
  TOnEnabled(QWidget* Watched, std::function<void()> Then) : QObject(Watched), then_(std::move(Then)) {
    Watched->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (then_ && e->type() == QEvent::EnabledChange && static_cast<QWidget*>(o)->isEnabled()) {
      auto then = std::move(then_);
      then_ = nullptr;
      then();
    }
    return false;
  }

private:
  std::function<void()> then_;
};

class DistributionFormTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    folder = KelvarnSettings()->ProgramFolder();
    if (folder.back() != '/') folder += '/';
    std::error_code ec;
    fs::remove_all(folder + "Logs", ec);
    fs::remove_all(folder + "Download", ec);
    fs::create_directories(folder + "Download");
    KelvarnSettings()->SetPackTypes("\"Stock\"");
    KelvarnSettings()->SetArchivePassword("");
    KelvarnSettings()->SetExportAsciiListing({});
    DistributionClock() = [] { return EncodeDate(2009, 12, 31) + 0.5; };
    DistributionFreeSpace() = [](const std::string&) { return 50000000LL; };
    WriteSecurity(Location("Default"), "BHP", {{40176, 10}});  // 29/12/2009
    WriteSecurity(Location("Second"), "BHP", {{40176, 10}});
    Configure({Location("Default"), Location("Second")});
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    AddSymbolRow("BHP", "ASX", "BHP Group");
    AddSymbolRow("RIO", "ASX", "Rio Tinto");
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    DistributionClock() = nullptr;
    DistributionFreeSpace() = nullptr;
    DistributionHooks() = TDistributionHooks();
    PriceDataFixture::TearDown();
  }

  // A downloaded archive in "Download/" holding one entry.
  std::string Archive(const std::string& name, const std::string& entry, const std::string& text) {
    const std::string path = folder + "Download/" + name;
    platform::TZipWriter zip;
    zip.Create(path);
    zip.AddFromMemory(entry, text);
    zip.Close();
    return path;
  }
  // The four fixture files; the export specification "Daily" into "Export/".
  void Fixtures() {
    Archive("091231_000001.zip", "SRV091231.txt", "Type=ServerList\r\n1|a.example|First\r\n2|b.example|Second\r\n");
    Archive("091231_000002.zip", "ASX091231.txt",
            "Type=DataFile,Exchange=ASX,Instrument=Stock,\"PackDesc=Premium Pack\"\r\n"
            "E1,BHP,20091231,20+1-1:,1000,0,1\r\n"
            "E1,RIO,20091231,30+1-1:,2000,0,1\r\n"
            "X9,ZZZ,20091231,1,0,0,1\r\n");
    Archive("091231_000003.zip", "MYS091231.txt", "Type=Mystery\r\n1|2\r\n");
    WriteFileBytes(folder + "Download/091231_000004.zip", "PK\x03\x04 this archive was cut off");
    fs::create_directories(dir.Path() / "Export");
    ASSERT_TRUE(WriteDailySpecification(fs::path(folder), dir.Path() / "Export"));
    KelvarnSettings()->SetExportAsciiListing({"Daily", "Missing"});
  }
  std::string Log(const char* kind) const {
    const fs::path file = folder + "Logs/" + kind + FormatDateTime("yymmdd", Today()) + ".log";
    return fs::exists(file) ? ReadFileBytes(file) : std::string();
  }
  // The positions of the texts in the log, in the order given; -1 when missing.
  static std::vector<long> Positions(const std::string& log, const std::vector<std::string>& texts) {
    std::vector<long> out;
    std::size_t from = 0;
    for (const std::string& t : texts) {
      const std::size_t at = log.find(t, from);
      out.push_back(at == std::string::npos ? -1 : static_cast<long>(at));
      if (at != std::string::npos) from = at + t.size();
    }
    return out;
  }
  void Picture(QWidget& w, const std::string& name) {
    const fs::path file = dir.Path() / name;
    w.grab().save(QString::fromStdString(file.string()));
    KeepPicture(file, name);
  }
  // The manual dialog: all downloaded files selected, Distribute, then Close.
  void DistributeAll(TModalDriver& driver) {
    driver.On("frmDistributeDownloadedFiles", [this](QDialog& d) {
      QTimer::singleShot(0, &d, [this, &d] {
        Child<QComboBox>(d, "cbFileTypes")->setCurrentIndex(2);
        Child<QListWidget>(d, "lbFiles")->selectAll();
        Picture(d, "distribute-downloaded-files.png");
        Child<QPushButton>(d, "btnDistribute")->click();
        Child<QPushButton>(d, "btnClose")->click();
      });
    });
    frame->Commands()->Execute("mnuToolsDistributeDownloadedFiles");
  }

  std::string folder;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(DistributionFormTest, DistributeDownloadedFilesRunsThePhasesInOrderIntoTheChosenDatabases) {
  Fixtures();
  TModalDriver driver;
  std::vector<std::string> listed;
  driver.On("frmDatabaseSelection", [&](QDialog& d) {
    auto* list = Child<QTreeWidget>(d, "lvDatabases");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      listed.push_back(list->topLevelItem(i)->text(0).toStdString() + "|" + list->topLevelItem(i)->text(1).toStdString());
    Picture(d, "database-selection.png");
    Child<QPushButton>(d, "btnOK")->click();
  });
  TfrmDistribution* run = nullptr;
  std::vector<std::string> files;
  std::int32_t received = -1, records = -1, added = -1;
  driver.On("frmDistribution", [&](QDialog& d) {
    run = qobject_cast<TfrmDistribution*>(&d);
    QObject::connect(&d, &QDialog::finished, &d, [&, run] {
      files = run->Files;
      received = run->FilesReceived;
      records = run->RecordsProcessed;
      added = run->NewSecurities;
      Picture(*run, "distributing-data-done.png");
    });
  });
  std::map<std::string, std::string> summary;
  driver.On("frmDistributionStatus", [&](QDialog& d) {
    for (const char* l : {"lblFilesReceived", "lblRecordsProcessed", "lblNewSecurities"}) summary[l] = Text(d, l);
    summary["alerts"] = Child<QLabel>(d, "lblNewAlerts")->isVisible() ? "shown" : "hidden";
    Picture(d, "distribution-status.png");
    Child<QPushButton>(d, "btnOK")->click();
  });
  DistributeAll(driver);

  EXPECT_EQ(listed, (std::vector<std::string>{"MIVO Int|" + Location("Default"), "MIVO Int|" + Location("Second")}));
  ASSERT_NE(run, nullptr) << "the progress window never showed";
  // The unknown kind and the damaged archive left the run.
  EXPECT_EQ(files, (std::vector<std::string>{folder + "Download/091231_000001.zip", folder + "Download/091231_000002.zip"}));
  EXPECT_EQ(received, 2);
  // 2 server rows, 2 price records into each database; RIO is new in both.
  EXPECT_EQ(records, 6);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(summary["lblFilesReceived"], "2.");
  EXPECT_EQ(summary["lblRecordsProcessed"], "6.");
  EXPECT_EQ(summary["lblNewSecurities"], "2.");
  EXPECT_EQ(summary["alerts"], "hidden");

  const std::string di = Log("di");
  const std::string datafile = folder + "Download/091231_000002.zip";
  const std::vector<std::string> order{"\"Processing Meta Files\"",
                                       "\"Processing Meta File:\",\"ServerList\"",
                                       "\"Completed Processing Meta Files\"",
                                       "\"Processing Security Data Files\"",
                                       "\"Processing Database:\",\"MIVO Int\",\"" + Location("Default") + "\"",
                                       "\"Processing Security Data File:\",\"DataFile\",\"" + datafile + "\"",
                                       "\"Completed Processing Security Data File:\",\"DataFile\"",
                                       "\"Completed Processing Database:\",\"MIVO Int\",\"" + Location("Default") + "\"",
                                       "\"Processing Database:\",\"MIVO Int\",\"" + Location("Second") + "\"",
                                       "\"Completed Processing Database:\",\"MIVO Int\",\"" + Location("Second") + "\"",
                                       "\"Completed Processing Security Data Files\"",
                                       "\"Exporting Ascii Data:\",\"Daily\"",
                                       "\"Completed Exporting Ascii Data\""};
  const std::vector<long> at = Positions(di, order);
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_GE(at[i], 0) << order[i] << "\n" << di;
  const std::string er = Log("er");
  EXPECT_NE(er.find("\"Unknown Download File Type:\",\"Mystery\""), std::string::npos) << er;
  EXPECT_NE(er.find("\"Invalid Download File : " + folder + "Download/091231_000004.zip\""), std::string::npos) << er;

  // The new pack type went into every MIVO Int database and the setting.
  EXPECT_EQ(KelvarnSettings()->GetPackTypes(), "\"Stock\",\"Premium Pack\"");
  for (const auto& db : KelvarnSettings()->GetDatabases())
    EXPECT_NE(std::find(db->Include.begin(), db->Include.end(), "Premium Pack"), db->Include.end()) << db->Location;

  // The records are in both databases: BHP appended, RIO created.
  for (const char* name : {"Default", "Second"}) {
    TMIVODatabase db;
    db.FormatName = "MIVO Int";
    db.Location = Location(name);
    db.SetDataFormat(Format());
    db.SetFormatSettings(Format()->CreateExtendedSettings());
    TSymbolRec bhp = Rec("BHP"), rio = Rec("RIO");
    bhp.Instrument = rio.Instrument = "Stock";
    TVKTSecurity* s = db.FindSecurity(bhp, kPeriodDaily);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->GetLastDate(), EncodeDate(2009, 12, 31)) << name;
    ASSERT_TRUE(s->LocateOnOrBefore(EncodeDate(2009, 12, 31)));
    EXPECT_EQ(s->GetValueByName("Close"), 20);
    TVKTSecurity* r = db.FindSecurity(rio, kPeriodDaily);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_EQ(r->GetLastDate(), EncodeDate(2009, 12, 31));
  }
  // The export wrote both records; the missing specification exported nothing.
  const std::string exported = ReadFileBytes(dir.Path() / "Export" / "daily.txt");
  EXPECT_NE(exported.find("BHP,20091231,20"), std::string::npos) << exported;
  EXPECT_NE(exported.find("RIO,20091231,30"), std::string::npos) << exported;
  EXPECT_EQ(exported.find("ZZZ"), std::string::npos);
}

TEST_F(DistributionFormTest, PauseHoldsTheRunAndCancelAsksFirst) {
  Fixtures();
  Configure({Location("Default")});
  TModalDriver driver;
  bool heldWhilePaused = false, ranAfterRelease = false;
  std::int32_t received = -1;
  driver.On("frmDistribution", [&](QDialog& d) {
    auto* w = qobject_cast<TfrmDistribution*>(&d);
    // Pause is offered once the files were looked at; pressed the moment it
    // is enabled (not on a timer that a loaded machine may serve late), it
    // holds the run before its first meta file.
    new TOnEnabled(w->btnPause, [&, w] {
      w->btnPause->click();
      EXPECT_TRUE(w->Paused);
      EXPECT_TRUE(w->btnPause->isChecked());
      QTimer::singleShot(1300, w, [&, w] {
        heldWhilePaused = Log("di").find("Processing Meta File:") == std::string::npos && w->RecordsProcessed == 0;
        Picture(*w, "distributing-data-paused.png");
        w->btnPause->click();
      });
    });
    QObject::connect(&d, &QDialog::finished, &d, [&, w] {
      ranAfterRelease = !Log("di").empty();
      received = w->FilesReceived;
    });
  });
  driver.On("frmDistributionStatus", [](QDialog& d) { Child<QPushButton>(d, "btnOK")->click(); });
  DistributeAll(driver);
  EXPECT_TRUE(heldWhilePaused);
  EXPECT_TRUE(ranAfterRelease);
  EXPECT_EQ(received, 2);
}

TEST_F(DistributionFormTest, CancelConfirmedDuringTheMetaPhaseLeavesTheDataAndExportUndone) {
  Fixtures();
  Configure({Location("Default")});
  TModalDriver driver;
  std::vector<std::string> asked;
  TSetterGuard previous(SetDialogHandler, [&](const TDialogRequest& r) {
    asked.push_back(r.text);
    TDialogAnswer a;
    a.modalResult = asked.size() == 1 ? mrNo : mrYes;
    return a;
  });
  int result = -1;
  driver.On("frmDistribution", [&](QDialog& d) {
    auto* w = qobject_cast<TfrmDistribution*>(&d);
    // Declined first: the run goes on; then confirmed.
    Child<QPushButton>(d, "btnCancel")->click();
    EXPECT_FALSE(w->Cancelled);
    Child<QPushButton>(d, "btnCancel")->click();
    EXPECT_TRUE(w->Cancelled);
    QObject::connect(&d, &QDialog::finished, &d, [&](int r) { result = r; });
  });
  driver.On("frmDistributionStatus", [](QDialog& d) { Child<QPushButton>(d, "btnOK")->click(); });
  // The fundamentals queue is held for the run and let go after a cancel too.
  std::vector<bool> queuePaused;
  DistributionHooks().PauseFundamentalsQueue = [&](bool Paused) { queuePaused.push_back(Paused); };
  DistributeAll(driver);
  previous.Restore();
  EXPECT_EQ(queuePaused, (std::vector<bool>{true, false}));
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[0], "Are you sure you wish to cancel the Data Distribution?");
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(Log("di").find("Processing Security Data Files"), std::string::npos) << Log("di");
  EXPECT_FALSE(fs::exists(dir.Path() / "Export" / "daily.txt"));
}

TEST_F(DistributionFormTest, TheManualDialogsMasksSelectionRulesAndDiskSpaceWarning) {
  TModalDriver driver;
  std::vector<std::string> masks, names;
  std::vector<std::string> shown;
  std::string treeTop, treeCurrent;
  TSetterGuard previous(SetDialogHandler, [&](const TDialogRequest& r) {
    shown.push_back(r.text);
    TDialogAnswer a;
    a.modalResult = mrNo;
    return a;
  });
  Archive("091231_000002.zip", "ASX091231.txt", "Type=DataFile,Exchange=ASX,Instrument=Stock\r\n");
  Archive("091230_000001.zip", "ASX091230.txt", "Type=DataFile,Exchange=ASX,Instrument=Stock\r\n");
  WriteFileBytes(folder + "Download/notes.txt", "x");
  TempDir elsewhere;
  WriteFileBytes((elsewhere.Path() / "091229_000007.zip").string(), "x");
  std::vector<std::string> elsewhereNames;
  // Both databases on one file system with 5,000,000 bytes free: asked once.
  DistributionFreeSpace() = [](const std::string&) { return 5000000LL; };
  driver.On("frmDistributeDownloadedFiles", [&](QDialog& d) {
    QTimer::singleShot(0, &d, [&] {
      auto* w = qobject_cast<TfrmDistributeDownloadedFiles*>(&d);
      for (const auto& [name, mask] : w->FileTypes) masks.push_back(name + "=" + mask);
      // The folder tree is the whole file system, opened on "Download" and showing it.
      auto* tree = Child<QTreeView>(d, "tvFolders");
      auto* model = qobject_cast<QFileSystemModel*>(tree->model());
      ASSERT_NE(model, nullptr);
      treeTop = model->filePath(model->index(0, 0, tree->rootIndex())).toStdString();
      treeCurrent = model->filePath(tree->currentIndex()).toStdString();
      for (QModelIndex up = tree->currentIndex().parent(); up.isValid(); up = up.parent())
        EXPECT_TRUE(tree->isExpanded(up)) << model->filePath(up).toStdString();
      auto* list = Child<QListWidget>(d, "lbFiles");
      auto* types = Child<QComboBox>(d, "cbFileTypes");
      for (int t = 0; t < 4; ++t) {
        types->setCurrentIndex(t);
        std::string line;
        for (int i = 0; i < list->count(); ++i) line += list->item(i)->text().toStdString() + " ";
        names.push_back(line);
      }
      // Nothing selected.
      list->clearSelection();
      Child<QPushButton>(d, "btnDistribute")->click();
      // Selected, but No to the low-space warning.
      types->setCurrentIndex(0);
      list->selectAll();
      Child<QPushButton>(d, "btnDistribute")->click();
      // A folder outside the program's, chosen in the tree, lists its files.
      tree->setCurrentIndex(model->index(QString::fromStdString(elsewhere.Path().string())));
      types->setCurrentIndex(2);
      for (int i = 0; i < list->count(); ++i) elsewhereNames.push_back(list->item(i)->text().toStdString());
      Child<QPushButton>(d, "btnClose")->click();
    });
  });
  frame->Commands()->Execute("mnuToolsDistributeDownloadedFiles");
  previous.Restore();
  EXPECT_EQ(treeTop, "/");
  EXPECT_EQ(elsewhereNames, std::vector<std::string>{"091229_000007.zip"});
  EXPECT_EQ(fs::path(treeCurrent), fs::path(folder + "Download"));
  EXPECT_EQ(masks, (std::vector<std::string>{"Today's Downloaded Files=091231_??????.*",
                                             "Yesterday's Downloaded Files=091230_??????.*",
                                             "All Downloaded Files=??????_??????.*", "All Files=*.*"}));
  EXPECT_EQ(names, (std::vector<std::string>{"091231_000002.zip ", "091230_000001.zip ",
                                             "091230_000001.zip 091231_000002.zip ",
                                             "091230_000001.zip 091231_000002.zip notes.txt "}));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Please select a File or Files to Update your Databases with.");
  EXPECT_EQ(shown[1].rfind("WARNING: - Your \"" + Location("Default") + "\" drive is running low on storage space and "
                           "has approximately 4 MB Free. ", 0), 0u) << shown[1];
  EXPECT_NE(shown[1].find("\r\rSelect YES to continue to download and distribute data or NO to cancel the download."),
            std::string::npos);
}

TEST_F(DistributionFormTest, OneDatabaseNeedsNoChoiceAndCancelledSelectionRunsNothing) {
  Fixtures();
  int selections = 0, runs = 0;
  {
    TModalDriver driver;
    driver.On("frmDatabaseSelection", [&](QDialog& d) {
      ++selections;
      Child<QPushButton>(d, "btnCancel")->click();
    });
    driver.On("frmDistribution", [&](QDialog&) { ++runs; });
    driver.On("frmDistributionStatus", [](QDialog& d) { Child<QPushButton>(d, "btnOK")->click(); });
    DistributeAll(driver);
  }
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(Log("di").empty());

  Configure({Location("Default")});
  TModalDriver second;
  second.On("frmDatabaseSelection", [&](QDialog&) { ++selections; });
  second.On("frmDistribution", [&](QDialog&) { ++runs; });
  second.On("frmDistributionStatus", [](QDialog& d) { Child<QPushButton>(d, "btnOK")->click(); });
  DistributeAll(second);
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(runs, 1);
}

TEST(DistributionStatus, CountsEndInAFullStopAndTheHeightFollowsTheScreen) {
  TfrmDistributionStatus status;
  status.SetFilesReceived(12);
  status.SetNewAlerts(3);
  EXPECT_EQ(status.lblFilesReceived->text().toStdString(), "12.");
  EXPECT_EQ(status.lblRecordsProcessed->text().toStdString(), "0.");
  const double scale = QGuiApplication::primaryScreen()->logicalDotsPerInch() / 96.0;
  EXPECT_EQ(status.height(), static_cast<int>(std::lround(156 * scale)));
  status.ShowAlerts(true);
  EXPECT_EQ(status.height(), static_cast<int>(std::lround(181 * scale)));
  EXPECT_FALSE(status.lblNewAlerts->isHidden());
}

TEST(MetaStockDescription, RootSymbolDescriptionAndFolderLayouts) {
  struct TCase {
    const char* instrument;
    const char* layout;
    const char* expected;
  };
  for (const TCase& c : {TCase{"Stock", "Inst;Exch;", "Inst;Market;Exch;"}, TCase{"Stock", "Exch;", "Exch;"},
                         TCase{"Index", "Exch;Inst;", "Inst;Market;"}, TCase{"CFD", "", "Inst;Market;"},
                         TCase{"Future", "Inst;", "Inst;"}}) {
    TVKTNewSecurityData d;
    d.Instrument = c.instrument;
    d.AlphaFormat = d.ClassFormat = c.layout;
    d.RootSymbol = "BHP;ASX;1";
    d.Description = std::string(50, 'x');
    AdjustForMetaStock(d);
    EXPECT_EQ(d.AlphaFormat, c.expected) << c.instrument << " " << c.layout;
    EXPECT_EQ(d.ClassFormat, c.expected);
    EXPECT_EQ(d.RootSymbol, "BHP");
    EXPECT_EQ(d.Description.size(), 46u);
  }
}

}  // namespace
}  // namespace mivo::test

namespace mivo::test {
namespace {

class DistributionEdgeTest : public DistributionFormTest {
protected:
  // Runs the manual dialog on all downloaded files; the selection unticks
  // the rows named.
  void Run(const std::vector<int>& untick = {}) {
    TModalDriver driver;
    driver.On("frmDatabaseSelection", [&](QDialog& d) {
      auto* list = Child<QTreeWidget>(d, "lvDatabases");
      for (int row : untick) list->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
      Child<QPushButton>(d, "btnOK")->click();
    });
    driver.On("frmDistributionStatus", [](QDialog& d) { Child<QPushButton>(d, "btnOK")->click(); });
    DistributeAll(driver);
  }
  TVKTSecurity* Find(TMIVODatabase& db, const std::string& name, const std::string& symbol) {
    db.FormatName = "MIVO Int";
    db.Location = Location(name);
    db.SetDataFormat(Format());
    db.SetFormatSettings(Format()->CreateExtendedSettings());
    TSymbolRec r = Rec(symbol);
    r.Instrument = "Stock";
    return db.FindSecurity(r, kPeriodDaily);
  }
};

TEST_F(DistributionEdgeTest, OnlyMetaFilesRunTheMetaPhaseAlone) {
  Fixtures();
  fs::remove(folder + "Download/091231_000002.zip");
  Run();
  const std::string di = Log("di");
  EXPECT_NE(di.find("Completed Processing Meta Files"), std::string::npos) << di;
  EXPECT_EQ(di.find("Processing Database:"), std::string::npos) << di;
  EXPECT_EQ(di.find("Exporting Ascii Data:"), std::string::npos) << di;
  EXPECT_FALSE(fs::exists(dir.Path() / "Export" / "daily.txt"));
}

TEST_F(DistributionEdgeTest, AnUnselectedDefaultDatabaseReceivesNothingButIsClosedAndLogged) {
  Fixtures();
  Run({0});
  const std::string di = Log("di");
  EXPECT_EQ(di.find("\"Processing Database:\",\"MIVO Int\",\"" + Location("Default") + "\""), std::string::npos);
  EXPECT_NE(di.find("\"Completed Processing Database:\",\"MIVO Int\",\"" + Location("Default") + "\""),
            std::string::npos);
  TMIVODatabase def, second;
  TVKTSecurity* a = Find(def, "Default", "BHP");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetLastDate(), 40176);
  TVKTSecurity* b = Find(second, "Second", "BHP");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetLastDate(), EncodeDate(2009, 12, 31));
}

// A meta file the tables refuse (here the engine cannot have the futures
// roots to itself to pack them) is reported, and the run goes on with the
// other files: the server list before it and the price data after it.
TEST_F(DistributionEdgeTest, AMetaFileTheTablesRefuseIsReportedAndTheRunGoesOn) {
  Fixtures();
  Archive("091231_000005.zip", "FUT091231.txt", "Type=FuturesRoot1\r\n");
  ASSERT_NE(dmSymbolsCB, nullptr);
  ASSERT_TRUE(dmSymbolsCB->EnsureOpen());
  TCBTable& roots = dmSymbolsCB->cbtblFuturesRoot;
  roots.Open();
  const fs::path symbols = roots.FileName().parent_path();
  roots.Close();
  roots.platform::TDbfTable::Open(symbols, "FUTROOT", platform::domShared);
  platform::TDbfTable other;
  other.Open(symbols, "FUTROOT", platform::domShared);
  Run();
  other.Close();
  const std::string er = Log("er");
  EXPECT_NE(er.find("\"Error Processing Meta File:\",\"FuturesRoot1\""), std::string::npos) << er;
  const std::string di = Log("di");
  EXPECT_NE(di.find("\"Completed Processing Meta Files\""), std::string::npos) << di;
  EXPECT_NE(di.find("\"Completed Processing Security Data Files\""), std::string::npos) << di;
  TMIVODatabase def;
  TVKTSecurity* bhp = Find(def, "Default", "BHP");
  ASSERT_NE(bhp, nullptr);
  EXPECT_EQ(bhp->GetLastDate(), EncodeDate(2009, 12, 31));
}

// A security the symbols database cannot describe is logged once to the
// error log and counted; a pack description holding a double quote is
// added once and found again by the next file.
TEST_F(DistributionEdgeTest, UnknownSecuritiesAreLoggedOnceAndAQuotedPackRoundTrips) {
  const std::string head = "Type=DataFile,Exchange=ASX,Instrument=Stock,\"PackDesc=Gold \"\"Plus\"\"\"\r\n";
  Archive("091231_000005.zip", "ASX091231.txt",
          head + "E1,BHP,20091231,20+1-1:,1000,0,1\r\nE1,NOSUCH,20091231,5+1-1:,10,0,1\r\n"
                 "E1,NOSUCH,20091230,5+1-1:,10,0,1\r\n");
  Archive("091231_000006.zip", "ASX091230.txt", head + "E1,BHP,20091230,20+1-1:,1000,0,1\r\n");
  std::string skipped;
  TModalDriver driver;
  driver.On("frmDatabaseSelection", [](QDialog& d) { Child<QPushButton>(d, "btnOK")->click(); });
  driver.On("frmDistributionStatus", [&](QDialog& d) {
    skipped = Text(d, "lblSkippedSecurities");
    Picture(d, "distribution-status-skipped.png");
    Child<QPushButton>(d, "btnOK")->click();
  });
  DistributeAll(driver);
  const std::string er = Log("er");
  const std::string line = "\"Unknown Security Skipped:\",\"NOSUCH\",\"ASX\",1\r\n";
  ASSERT_NE(er.find(line), std::string::npos) << er;
  EXPECT_EQ(er.find(line, er.find(line) + 1), std::string::npos) << er;
  EXPECT_EQ(skipped, "1.");
  EXPECT_EQ(KelvarnSettings()->GetPackTypes(), "\"Stock\",\"Gold \"\"Plus\"\"\"");
  for (const auto& db : KelvarnSettings()->GetDatabases())
    EXPECT_EQ(std::count(db->Include.begin(), db->Include.end(), "Gold \"Plus\""), db->FormatName == "MIVO Int" ? 1 : 0);
}

TEST_F(DistributionEdgeTest, APackTypeADatabaseDoesNotIncludeIsLoggedButNotWritten) {
  Fixtures();
  // Known already (no database gains it), included by neither database.
  KelvarnSettings()->SetPackTypes("\"Stock\",\"Premium Pack\"");
  Run();
  const std::string di = Log("di");
  EXPECT_NE(di.find("\"Completed Processing Security Data File:\",\"DataFile\""), std::string::npos) << di;
  TMIVODatabase def;
  TVKTSecurity* a = Find(def, "Default", "BHP");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetLastDate(), 40176);
  TMIVODatabase other;
  EXPECT_EQ(Find(other, "Default", "RIO"), nullptr);
}

}  // namespace
}  // namespace mivo::test

namespace mivo::test {
namespace {

// A download window that "fetched" the fixture files: it closes with OK at
// once instead of connecting (the loopback run is the download window's own test).
class TFetchedDownload : public TfrmDownload {
public:
  TFetchedDownload(QWidget* owner, std::vector<std::string> files) : TfrmDownload(owner) {
    DownloadedFiles = std::move(files);
  }

protected:
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
  }
};

TEST_F(DistributionFormTest, TheUpdateCommandDistributesTheFetchedFilesAndShowsTheSummary) {
  Fixtures();
  Configure({Location("Default")});
  const std::vector<std::string> fetched{folder + "Download/091231_000001.zip", folder + "Download/091231_000002.zip"};
  RegisterDialogClass("TfrmDownload", [&](QWidget* owner) { return std::make_unique<TFetchedDownload>(owner, fetched); });
  TModalDriver driver;
  std::vector<std::string> handed;
  driver.On("frmDistribution", [&](QDialog& d) { handed = qobject_cast<TfrmDistribution*>(&d)->Files; });
  std::map<std::string, std::string> summary;
  driver.On("frmDistributionStatus", [&](QDialog& d) {
    for (const char* l : {"lblFilesReceived", "lblRecordsProcessed", "lblNewSecurities"}) summary[l] = Text(d, l);
    Child<QPushButton>(d, "btnOK")->click();
  });
  // An update asks for the data site's login first.
  KelvarnSettings()->SetLoginID("tester");
  KelvarnSettings()->SetLoginPassword("secret");
  frame->Commands()->Execute("actDownloadData");
  RegisterDialogClass("TfrmDownload", [](QWidget* owner) { return std::make_unique<TfrmDownload>(owner); });
  EXPECT_EQ(handed, fetched);
  EXPECT_EQ(summary["lblFilesReceived"], "2.");
  EXPECT_EQ(summary["lblRecordsProcessed"], "4.");  // 2 server rows, 2 price records
  EXPECT_EQ(summary["lblNewSecurities"], "1.");
  TMIVODatabase db;
  db.FormatName = "MIVO Int";
  db.Location = Location("Default");
  db.SetDataFormat(Format());
  db.SetFormatSettings(Format()->CreateExtendedSettings());
  TSymbolRec rio = Rec("RIO");
  rio.Instrument = "Stock";
  ASSERT_NE(db.FindSecurity(rio, kPeriodDaily), nullptr);
}

}  // namespace
}  // namespace mivo::test
