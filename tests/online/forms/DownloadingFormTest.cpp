// The "Downloading" window as the Update command opens it, against the
// loopback data site (login, listing, files, import reports) and the
// loopback FTP server, with fake background updates and a fixed clock.
#include <QApplication>
#include <QMessageBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "base/Formatting.h"
#include "online/ConnectionDialer.h"
#include "online/LogFile.h"
#include "online/forms/DownloadingForm.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "platform/qt/QtDialogs.h"
#include "tests/online/FakeRasBackend.h"
#include "tests/online/OnlineFixture.h"
#include "tests/support/ConnectProxyTestServer.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/FtpTestServer.h"
#include "tests/support/SeamGuard.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

struct TFakeUpdateState {
  int PollsNeeded = 1;
  int Started = 0;
  int Polls = 0;
  std::atomic<bool> Finished{false};
};

class TFakeUpdate : public IBackgroundUpdate {
public:
  explicit TFakeUpdate(std::shared_ptr<TFakeUpdateState> state) : state_(std::move(state)) {}
  void Start() override { ++state_->Started; }
  bool Finished() override {
    if (++state_->Polls >= state_->PollsNeeded) state_->Finished = true;
    return state_->Finished;
  }

private:
  std::shared_ptr<TFakeUpdateState> state_;
};

THttpTestReply Plain(const std::string& body, std::vector<std::pair<std::string, std::string>> headers = {}) {
  THttpTestReply r;
  r.Headers = std::move(headers);
  r.Body = body;
  return r;
}

// What the window showed when it closed.
struct TRowLook {
  std::string Caption, Status;
  bool Checked;
};

class DownloadingFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    http.Trust();
    folder = KelvarnSettings()->ProgramFolder();
    if (folder.back() != '/') folder += '/';
    std::error_code ec;
    fs::remove_all(folder + "Logs", ec);
    fs::remove_all(folder + "Download", ec);
    TMainDatabase::FreeSingletons();
    TSymbolsDatabase::FreeSingletons();
    oldMain_ = MainDatabase;
    oldSymbols_ = SymbolsDatabase;
    MainDatabase = &mainDb;
    SymbolsDatabase = &symbolsDb;
    mainDb.Servers = {{"MIVO Demand Server", "127.0.0.1:1"}, {"MIVO Primary Server", http.HostPort()}};
    TMIVOKelvarnSettings* s = KelvarnSettings();
    s->SetLoginID("trader one");
    s->SetLoginPassword("p&ss=w/1");
    s->SetUseHTTP(true);
    s->SetUseProxy(false);
    s->SetModemConnection(false);
    s->SetAutoDisconnect(true);
    s->SetFTPPassword("loopback-test-value");
    TDownloadServices& d = DownloadServices();
    d = TDownloadServices();
    d.StepTime = std::chrono::milliseconds(5);
    d.AvailabilityPause = std::chrono::milliseconds(5);
    d.Clock = [] { return EncodeDate(2009, 12, 31) + EncodeTime(23, 59, 59, 0); };
    d.FtpPort = ftp.Port();
    d.BondRates = [this] { return std::make_unique<TFakeUpdate>(bond); };
    d.CrossRates = [this] { return std::make_unique<TFakeUpdate>(cross); };
    d.Symbols = [this] { return std::make_unique<TFakeUpdate>(symbols); };
    d.Combinations = [] { return nullptr; };
    d.Classifications = [] { return nullptr; };
    LastDownload() = TDownloadResult();
    http.Handle("/MIVOKelvarn/Imported.asp", [this](const THttpTestRequest&) {
      reportedAfterUpdates = reportedAfterUpdates && bond->Finished && cross->Finished && symbols->Finished;
      return Plain(reportReply, {});
    });
    // The distribution that follows a run with files: records what it was handed.
    RegisterDialogClass("TfrmDistribution", [this](QWidget* owner) {
      distributed = LastDownload().Files;
      auto dialog = std::make_unique<QDialog>(owner);
      QTimer::singleShot(0, dialog.get(), &QDialog::reject);
      return dialog;
    });
    RegisterDialogClass("TfrmDistributionStatus", [](QWidget* owner) {
      auto dialog = std::make_unique<QDialog>(owner);
      QTimer::singleShot(0, dialog.get(), &QDialog::reject);
      return dialog;
    });
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    UnregisterDialogClass("TfrmDistribution");
    UnregisterDialogClass("TfrmDistributionStatus");
    DownloadServices() = TDownloadServices();
    KelvarnSettings()->SetFTPPassword("");
    MainDatabase = oldMain_;
    SymbolsDatabase = oldSymbols_;
  }

  void Listing(const std::string& body) {
    http.Handle("/MIVOKelvarn/Login.asp", [body](const THttpTestRequest&) { return Plain(body, {}); });
  }
  void File(const std::string& path, const std::string& content, int delayMs = 0) {
    http.Handle(path, [content, delayMs](const THttpTestRequest&) {
      THttpTestReply r = Plain(content, {{"Content-Type", "application/zip"}});
      r.DelayMs = delayMs;
      return r;
    });
  }

  // Runs the Update command as the user does; `during` sees the window every
  // few milliseconds while it is up. Keeps the rows as they were at the close.
  void RunUpdate(const std::function<void(TfrmDownload&)>& during = {}, const std::string& picturePrefix = {}) {
    rows.clear();
    QTimer poll;
    poll.setInterval(5);
    TfrmDownload* seen = nullptr;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<TfrmDownload*>(w);
        if (!d || !d->isVisible()) continue;
        if (d != seen) {
          seen = d;
          QObject::connect(d, &QDialog::finished, d, [this, d, picturePrefix] {
            for (int i = 0; i < d->StepCount(); ++i)
              rows.push_back({d->StepCaption(i), d->StepStatus(i), d->StepChecked(i)});
            if (!picturePrefix.empty()) Picture(*d, picturePrefix + "-done.png");
          });
        }
        if (during) during(*d);
      }
    });
    poll.start();
    frame->Commands()->Execute("actDownloadData");
    poll.stop();
  }
  void Picture(QWidget& w, const std::string& name) {
    const fs::path file = program / name;
    w.grab().save(QString::fromStdString(file.string()));
    KeepPicture(file, name);
  }
  std::string DownloadLog() const {
    return ReadFileBytes(folder + "Logs/dn" + FormatDateTime("yymmdd", Today()) + ".log");
  }
  std::string ErrorLog() const {
    const fs::path file = folder + "Logs/er" + FormatDateTime("yymmdd", Today()) + ".log";
    return fs::exists(file) ? ReadFileBytes(file) : std::string();
  }
  std::vector<THttpTestRequest> RequestsTo(const std::string& path) const {
    std::vector<THttpTestRequest> out;
    for (const THttpTestRequest& r : http.Requests())
      if (r.Path == path) out.push_back(r);
    return out;
  }
  static bool Has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

  TempDir program;
  std::string folder;
  HttpTestServer http{true};  // the data site: https only, for the login
  FtpTestServer ftp;
  TTestMainDatabase mainDb;
  TTestSymbolsDatabase symbolsDb;
  DialogRecorder dialogs;
  std::unique_ptr<TfrmMain> frame;
  std::shared_ptr<TFakeUpdateState> bond = std::make_shared<TFakeUpdateState>(),
                                    cross = std::make_shared<TFakeUpdateState>(),
                                    symbols = std::make_shared<TFakeUpdateState>();
  std::string reportReply = "SUCCESS";
  bool reportedAfterUpdates = true;
  std::vector<TRowLook> rows;
  std::vector<std::string> distributed;

private:
  TMainDatabase* oldMain_ = nullptr;
  TSymbolsDatabase* oldSymbols_ = nullptr;
};

const char* const kCaptions[] = {"Connecting To Server",        "Verifying User Information",
                                 "Determining Available Data",  "Downloading Data",
                                 "Updating System Information", "Updating Symbol Information",
                                 "Disconnecting From Server"};

TEST_F(DownloadingFormTest, AWholeRunByHttpFetchesTheCountedFilesAndReportsThem) {
  Listing("MIVODownloadListing,2,/MIVOKelvarn/Data/a.zip,/MIVOKelvarn/Data/b.zip,/MIVOKelvarn/Data/c.zip");
  File("/MIVOKelvarn/Data/a.zip", "first", 150);
  File("/MIVOKelvarn/Data/b.zip", "second", 150);
  File("/MIVOKelvarn/Data/c.zip", "third");
  symbols->PollsNeeded = 3;  // the close timer waits for it
  // Day logs older than ten days go after the run.
  const std::string oldLog = folder + "Logs/dn" + FormatDateTime("yymmdd", Today() - 11) + ".log";
  const std::string recentLog = folder + "Logs/er" + FormatDateTime("yymmdd", Today() - 3) + ".log";
  WriteFileBytes(oldLog, "old");
  WriteFileBytes(recentLog, "recent");
  bool sawRunning = false, sawStartRows = false;
  RunUpdate(
      [&](TfrmDownload& d) {
        if (!sawStartRows) {
          sawStartRows = true;
          EXPECT_EQ(d.windowTitle().toStdString(), "Downloading");
          auto* label = d.findChild<QLabel*>("lblPerform");
          ASSERT_TRUE(label);
          EXPECT_EQ(label->text().toStdString(), GlobalProperties()->ProductTitle +
                                                     " is now performing the following actions:");
          ASSERT_TRUE(d.findChild<QTreeWidget*>("lvwActions"));
          ASSERT_TRUE(d.findChild<QWidget*>("AnimatedImage1"));
          for (int i = 0; i < 7; ++i) EXPECT_EQ(d.StepCaption(i).substr(0, 10), std::string(kCaptions[i]).substr(0, 10));
        }
        if (!sawRunning && d.StepCaption(3) == "Downloading Data (File 2 of 2)") {
          sawRunning = true;
          EXPECT_EQ(d.StepStatus(3), "B.ZIP");
          EXPECT_TRUE(d.StepChecked(0));
          EXPECT_TRUE(d.StepChecked(1));
          EXPECT_EQ(d.StepStatus(4), kNotStarted);
          EXPECT_FALSE(d.StepChecked(4));
          // A click on the list cannot tick a row.
          auto* list = d.findChild<QTreeWidget*>("lvwActions");
          list->topLevelItem(4)->setCheckState(0, Qt::Checked);
          QApplication::processEvents();
          EXPECT_FALSE(d.StepChecked(4));
          Picture(d, "downloading-running.png");
        }
      },
      "downloading");
  EXPECT_TRUE(sawRunning);
  const TDownloadResult& result = LastDownload();
  EXPECT_EQ(result.ModalResult, 1);
  EXPECT_FALSE(result.HadErrors);
  const std::string download = folder + "Download/";
  EXPECT_EQ(result.Files, (std::vector<std::string>{download + "091231_235959.0", download + "091231_235959.1"}));
  EXPECT_EQ(ReadFileBytes(download + "091231_235959.0"), "first");
  EXPECT_EQ(ReadFileBytes(download + "091231_235959.1"), "second");
  EXPECT_TRUE(RequestsTo("/MIVOKelvarn/Data/c.zip").empty());
  EXPECT_FALSE(fs::exists(download + "log.inf"));
  // Every row finished and checked, the download row under its own caption again.
  ASSERT_EQ(rows.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].Caption, kCaptions[i]);
    EXPECT_EQ(rows[i].Status, kComplete);
    EXPECT_TRUE(rows[i].Checked);
  }
  // The login's values go escaped in the body of a post over https, never
  // in the address, and not into the log.
  const auto logins = RequestsTo("/MIVOKelvarn/Login.asp");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].Method, "POST");
  EXPECT_TRUE(logins[0].OverTls);
  EXPECT_EQ(logins[0].Target, "/MIVOKelvarn/Login.asp");
  EXPECT_EQ(logins[0].Body, "UserName=trader%20one&Password=p%26ss%3Dw/1");
  const std::string log = DownloadLog();
  EXPECT_TRUE(Has(log, "\"Requesting data from server\",\"https://" + http.HostPort() + "/MIVOKelvarn/Login.asp\""));
  EXPECT_FALSE(Has(log, "p%26ss"));
  EXPECT_FALSE(Has(log, "p&ss"));
  EXPECT_TRUE(Has(log, "\"No Server Ping Set - Ping Skipped - Using First Server\",\"MIVO Primary Server\""));
  EXPECT_TRUE(Has(log, "\"Downloading Remote File\",\"/MIVOKelvarn/Data/a.zip\",\"" + download + "091231_235959.0\""));
  // Both fetched files reported, after the background updates finished.
  const auto reports = RequestsTo("/MIVOKelvarn/Imported.asp");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_TRUE(reports[0].OverTls);
  EXPECT_EQ(reports[0].Target, "/MIVOKelvarn/Imported.asp?Client=trader%20one&FileName=/MIVOKelvarn/Data/a.zip");
  EXPECT_EQ(reports[1].Target, "/MIVOKelvarn/Imported.asp?Client=trader%20one&FileName=/MIVOKelvarn/Data/b.zip");
  EXPECT_TRUE(reportedAfterUpdates);
  EXPECT_EQ(bond->Started, 1);
  EXPECT_EQ(cross->Started, 1);
  EXPECT_EQ(symbols->Started, 1);
  EXPECT_GE(symbols->Polls, 3);
  // Start line after a blank line, completion line, then the reports of step 7.
  EXPECT_EQ(log.find("\r\n"), 0u);
  const std::size_t start = log.find(",\"***** Starting Download *****\"\r\n");
  const std::size_t complete = log.find(",\"***** Download Complete *****\"\r\n\r\n");
  const std::size_t reported = log.find("\"File Report was Successful\"");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(complete, std::string::npos);
  ASSERT_NE(reported, std::string::npos);
  EXPECT_LT(start, complete);
  EXPECT_LT(complete, reported);
  EXPECT_EQ(ErrorLog(), "");
  EXPECT_FALSE(fs::exists(oldLog));
  EXPECT_TRUE(fs::exists(recentLog));
  EXPECT_EQ(KelvarnSettings()->ReadInteger("General", "UpdateManagerLastRun", 0), static_cast<int>(Today()));
  // Nothing was asked of the user, and the distribution followed with the files.
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(distributed, result.Files);
}

// A run that cannot reach the data site, is refused or reads no listing
// goes on through its steps, then the Update command says it could not be
// completed with the first failure and the error log's name; the fixed login
// messages come first. The reminder date stays until a run logs in.
TEST_F(DownloadingFormTest, AFailedLoginOrListingIsToldAndTheReminderDateWaits) {
  std::string goneAddress;  // a port nobody listens on any more
  {
    HttpTestServer gone;
    goneAddress = gone.HostPort();
  }
  struct Case {
    std::string what, reply, logged, message, first;
    bool refused;
  };
  const Case cases[] = {
      {"refused", "", "\"Error Connecting to Download Server\",\"", "", "Error Connecting to Download Server: ", true},
      {"unknown user", "Unknown Username trader", "\"Invalid UserID entered\"",
       "Invalid UserID entered - please correct this before trying again.", "Invalid UserID entered", false},
      {"denied", "Access Denied", "\"Invalid Password entered\"",
       "Invalid Password entered - please correct this before trying again.", "Invalid Password entered", false},
      {"garbage", "<html>\r\nServer busy\r\n</html>", "\"Invalid File Listing\",\"<html> Server busy </html>\"", "",
       "Invalid File Listing: <html> Server busy </html>", false},
      // A reply quoting the password: the box shows neither its form.
      {"echo", "Bad Password=p%26ss%3Dw/1 or p&ss=w/1", "\"Invalid File Listing\"", "",
       "Invalid File Listing: Bad Password=***** or *****\r", false},
  };
  const std::string errorLog = folder + DayLogName("er", Today());
  const std::string told = "The update could not be completed:\r";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(folder + "Logs", ec);
    dialogs.shown.clear();
    KelvarnSettings()->WriteInteger("General", "UpdateManagerLastRun", 0);
    mainDb.Servers = {{"MIVO Primary Server", c.refused ? goneAddress : http.HostPort()}};
    Listing(c.reply);
    RunUpdate({}, c.what == "denied" ? "downloading-denied" : "");
    EXPECT_EQ(LastDownload().ModalResult, 1);
    EXPECT_TRUE(LastDownload().HadErrors);
    EXPECT_TRUE(LastDownload().Files.empty());
    std::vector<std::string> said;
    for (const TDialogRequest& r : dialogs.shown) said.push_back(r.text);
    ASSERT_EQ(said.size(), c.message.empty() ? 1u : 2u) << (said.empty() ? "" : said[0]);
    if (!c.message.empty()) {
      EXPECT_EQ(said[0], c.message);
    }
    const std::string& box = said.back();
    EXPECT_EQ(box.rfind(told + c.first, 0), 0u) << box;
    EXPECT_NE(box.find("\r\rThe log " + errorLog + " has the details."), std::string::npos) << box;
    if (c.refused) {
      EXPECT_NE(box.substr((told + c.first).size(), 1), "\r") << "the transport's reason follows";
    }
    EXPECT_EQ(dialogs.shown.back().type, mtWarning);
    if (c.what == "refused") {
      // The box as the user sees it.
      std::unique_ptr<QMessageBox> shown = platform::CreateMessageBox(dialogs.shown.back());
      shown->show();  // laid out as when it is shown
      QApplication::processEvents();
      Picture(*shown, "update-failed.png");
      shown->close();
    }
    EXPECT_TRUE(Has(DownloadLog(), c.logged)) << DownloadLog();
    EXPECT_TRUE(Has(ErrorLog(), c.logged));
    EXPECT_TRUE(Has(DownloadLog(), "\"***** Download Complete [With Errors] *****\""));
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[1].Status, kInProgress);
    EXPECT_FALSE(rows[1].Checked);
    EXPECT_EQ(rows[6].Status, kComplete);
    // The reminder asks again next time.
    EXPECT_EQ(KelvarnSettings()->ReadInteger("General", "UpdateManagerLastRun", 0), 0);
  }
  EXPECT_TRUE(RequestsTo("/MIVOKelvarn/Imported.asp").empty());
  // A run that logged in moves the date, even without files, and says nothing.
  mainDb.Servers = {{"MIVO Primary Server", http.HostPort()}};
  Listing("MIVODownloadListing,0");
  dialogs.shown.clear();
  RunUpdate();
  EXPECT_FALSE(LastDownload().HadErrors);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(KelvarnSettings()->ReadInteger("General", "UpdateManagerLastRun", 0), static_cast<int>(Today()));
  // After a good login a file that fails leaves nothing to distribute: told too, but the date moves.
  KelvarnSettings()->WriteInteger("General", "UpdateManagerLastRun", 0);
  Listing("MIVODownloadListing,1,/MIVOKelvarn/Data/gone.zip");
  RunUpdate();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text.rfind(told + "Error Downloading Remote File: The server answered 404: "
                                                "/MIVOKelvarn/Data/gone.zip", 0), 0u) << dialogs.shown[0].text;
  EXPECT_EQ(KelvarnSettings()->ReadInteger("General", "UpdateManagerLastRun", 0), static_cast<int>(Today()));
}

TEST_F(DownloadingFormTest, AListingWithoutFilesFetchesAndReportsNothing) {
  for (const char* listing : {"MIVODownloadListing,0,/MIVOKelvarn/Data/a.zip", "MIVODownloadListing",
                              "MIVODownloadListing,/MIVOKelvarn/Data/a.zip"}) {
    SCOPED_TRACE(listing);
    Listing(listing);
    File("/MIVOKelvarn/Data/a.zip", "first");
    RunUpdate();
    EXPECT_EQ(LastDownload().ModalResult, 1);
    EXPECT_FALSE(LastDownload().HadErrors);
    EXPECT_TRUE(LastDownload().Files.empty());
  }
  EXPECT_TRUE(RequestsTo("/MIVOKelvarn/Data/a.zip").empty());
  EXPECT_TRUE(RequestsTo("/MIVOKelvarn/Imported.asp").empty());
}

TEST_F(DownloadingFormTest, FailedFilesAreNeitherKeptNorReported) {
  // Missing on the server, reaching for another host, or no file name to store under.
  Listing("MIVODownloadListing,6,/MIVOKelvarn/Data/gone.zip,//other.example/x.zip,@other.example/x.zip,"
          "/MIVOKelvarn/Data/..,/MIVOKelvarn/Data/,/MIVOKelvarn/Data/good.zip");
  File("/MIVOKelvarn/Data/good.zip", "good");
  reportReply = "FAILED\r\nnot imported";
  RunUpdate();
  const TDownloadResult& result = LastDownload();
  EXPECT_EQ(result.ModalResult, 1);
  EXPECT_TRUE(result.HadErrors);
  EXPECT_EQ(result.Files, std::vector<std::string>{folder + "Download/091231_235959.5"});
  EXPECT_EQ(ReadFileBytes(folder + "Download/091231_235959.5"), "good");
  EXPECT_FALSE(fs::exists(folder + "Download/091231_235959.0"));
  for (const THttpTestRequest& r : http.Requests()) EXPECT_EQ(r.Header("Host"), http.HostPort()) << r.Target;
  const auto reports = RequestsTo("/MIVOKelvarn/Imported.asp");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].Target.find("FileName=/MIVOKelvarn/Data/good.zip"), std::string::npos);
  const std::string errors = ErrorLog();
  for (const char* entry : {"/MIVOKelvarn/Data/gone.zip", "//other.example/x.zip", "@other.example/x.zip",
                            "/MIVOKelvarn/Data/..", "/MIVOKelvarn/Data/"})
    EXPECT_TRUE(Has(errors, "\",\"" + std::string(entry) + "\"\r\n")) << entry;
  EXPECT_TRUE(Has(errors, "\"Error Downloading Remote File\",\"The server answered 404\",\"/MIVOKelvarn/Data/gone.zip\""));
  // An answer other than SUCCESS is logged but is no error of the run's own.
  EXPECT_TRUE(Has(errors, "\"File Report was Unsuccessful\",\"FAILED not imported\""));
}

TEST_F(DownloadingFormTest, ByFtpTheFilesArriveUnderTheirLocalNames) {
  KelvarnSettings()->SetUseHTTP(false);
  KelvarnSettings()->SetPassive(true);
  ftp.SetAnonymousPassword("loopback-test-value");
  ftp.AddFile("/MIVOKelvarn/Data/a.zip", std::string(30000, 'a'));
  ftp.AddFile("/MIVOKelvarn/Data/b.zip", "bbb");
  Listing("MIVODownloadListing,3,/MIVOKelvarn/Data/a.zip,/MIVOKelvarn/Data/missing.zip,/MIVOKelvarn/Data/b.zip");
  RunUpdate();
  const TDownloadResult& result = LastDownload();
  EXPECT_EQ(result.ModalResult, 1);
  EXPECT_TRUE(result.HadErrors);
  const std::string download = folder + "Download/";
  EXPECT_EQ(result.Files, (std::vector<std::string>{download + "091231_235959.0", download + "091231_235959.2"}));
  EXPECT_EQ(ReadFileBytes(download + "091231_235959.0"), std::string(30000, 'a'));
  EXPECT_EQ(ReadFileBytes(download + "091231_235959.2"), "bbb");
  EXPECT_FALSE(fs::exists(download + "a.zip"));
  EXPECT_EQ(ftp.Logins(), 1);
  EXPECT_EQ(ftp.CommandsOf("USER"), std::vector<std::string>{"USER anonymous"});
  const std::string hostPort = "127.0.0.1:" + std::to_string(ftp.Port());
  const std::string log = DownloadLog();
  EXPECT_TRUE(Has(log, "\"Connecting to FTP Server\",\"" + hostPort + "\""));
  EXPECT_TRUE(Has(log, "\"Disconnecting from FTP Server\",\"" + hostPort + "\""));
  EXPECT_FALSE(Has(log, "loopback-test-value"));
  EXPECT_TRUE(Has(ErrorLog(), "\"Error Downloading Remote File\",\"550 "));
  EXPECT_EQ(RequestsTo("/MIVOKelvarn/Imported.asp").size(), 2u);
  // A password the server refuses fails the step without fetching.
  ftp.SetAnonymousPassword("another");
  RunUpdate();
  EXPECT_TRUE(Has(ErrorLog(), "\"Error Connecting to FTP Server\",\"Bad password connecting to 127.0.0.1\",\"" +
                                  hostPort + "\""));
  EXPECT_TRUE(LastDownload().Files.empty());
}

TEST_F(DownloadingFormTest, CancelAsksStopsAtTheNextFileAndStillRunsTheLastStep) {
  Listing("MIVODownloadListing,3,/a.zip,/b.zip,/c.zip");
  File("/a.zip", "a", 300);
  File("/b.zip", "b", 300);
  File("/c.zip", "c");
  dialogs.Answer(mrNo);
  dialogs.Answer(mrYes);
  int clicks = 0;
  RunUpdate([&](TfrmDownload& d) {
    // While the first file is on its way: the run stops before the next one.
    if (clicks < 2 && d.StepCaption(3) == "Downloading Data (File 1 of 3)" && !RequestsTo("/a.zip").empty()) {
      ++clicks;
      d.findChild<QPushButton*>("btnCancel")->click();  // No, then Yes
      if (clicks == 2) {
        EXPECT_FALSE(d.findChild<QPushButton*>("btnCancel")->isEnabled());
      }
    }
  });
  ASSERT_EQ(clicks, 2);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].text, "Are you sure you wish to cancel the Download?");
  EXPECT_EQ(dialogs.shown[0].buttons, (TMsgDlgButtons{mbYes, mbNo}));
  const TDownloadResult& result = LastDownload();
  EXPECT_EQ(result.ModalResult, 2);
  EXPECT_EQ(result.Files, std::vector<std::string>{folder + "Download/091231_235959.0"});
  EXPECT_TRUE(RequestsTo("/b.zip").empty());
  EXPECT_TRUE(RequestsTo("/MIVOKelvarn/Imported.asp").empty());
  EXPECT_EQ(bond->Started, 0);
  EXPECT_EQ(symbols->Started, 0);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[4].Status, kNotStarted);
  EXPECT_EQ(rows[6].Status, kComplete);
}

TEST_F(DownloadingFormTest, AnInvalidHostCancelsTheRun) {
  mainDb.Servers = {{"MIVO Primary Server", "no-such-host.invalid"}};
  RunUpdate();
  EXPECT_EQ(LastDownload().ModalResult, 2);
  EXPECT_TRUE(LastDownload().HadErrors);
  const std::string log = DownloadLog();
  EXPECT_TRUE(Has(log, ",\"Invalid Host Error\"\r\n"));
  EXPECT_TRUE(Has(log, "\"Error Connecting to Download Server\""));
  EXPECT_EQ(bond->Started, 0);
  // Without any download server the run says so in both logs.
  mainDb.Servers = {{"MIVO Demand Server", http.HostPort()}};
  RunUpdate();
  EXPECT_TRUE(Has(ErrorLog(), "\"No Responding Servers Found. Please check your Internet connection is operating "
                              "correctly.\""));
  EXPECT_TRUE(Has(ErrorLog(), "\"Last Error: Unknown Error\""));
}

TEST_F(DownloadingFormTest, ADialledConnectionIsHungUpAtTheEnd) {
  auto backend = std::make_shared<TFakeRasBackend>();
  TRasBackendScope scope(backend);
  KelvarnSettings()->SetModemConnection(true);
  KelvarnSettings()->SetDUNEntry("Dial Mivo");
  Listing("MIVODownloadListing,0");
  RunUpdate();
  EXPECT_EQ(backend->dials, std::vector<std::string>{"Dial Mivo"});
  EXPECT_EQ(backend->hangUps.size(), 1u);
  const std::string log = DownloadLog();
  EXPECT_TRUE(Has(log, "\"Using Dial-Up-Networking (RAS) Connection\""));
  EXPECT_TRUE(Has(log, "\"Connecting to RAS Entry\",\"Dial Mivo\""));
  EXPECT_TRUE(Has(log, "\"Hanging up\",\"Dial Mivo\""));
  // A connection that was up before is used and left up.
  backend->connections = {{"Dial Mivo", 5}};
  backend->hangUps.clear();
  RunUpdate();
  EXPECT_TRUE(backend->hangUps.empty());
  EXPECT_TRUE(Has(DownloadLog(), "\"RAS Connection Already exists\""));
  KelvarnSettings()->SetModemConnection(false);
}

TEST_F(DownloadingFormTest, OldDownloadedFilesGoAfterTheDistributionWhenAskedFor) {
  // The clock says 31 Dec 2009: 90 days back is 2 Oct 2009 ("091002"), 10 days back 21 Dec 2009.
  const std::string download = folder + "Download/";
  const std::string outside = program.Path().string() + "/outside/";
  struct Name {
    std::string name;
    bool goesAt90, goesAt10;
  } names[] = {
      {"091002_235959.0", true, true},    // the cut-off day itself
      {"090115_101010.zip", true, true},  // any extension
      {"081231_000000.7", true, true},    // the year before
      {"091003_000000.0", false, true},
      {"091231_235958.3", false, false},
      {"0910O2_000000.0", false, false},  // a letter among the digits
      {"090230_000000.0", false, false},  // no such day
      {"090101_12000.0", false, false},
      {"090101-120000.0", false, false},
      {"090101_120000", false, false},
      {"x090101_120000.0", false, false},
      {"notes.txt", false, false},
  };
  for (const Name& n : names) WriteFileBytes(download + n.name, n.name);
  // Neither a folder of that name, nor what lies below it, nor a link out of the folder.
  WriteFileBytes(download + "090101_120000.d/090101_120000.0", "below");
  WriteFileBytes(outside + "090101_120000.0", "outside");
  fs::create_symlink(outside + "090101_120000.0", download + "090101_120000.lnk");
  auto present = [&](const std::string& name) { return fs::exists(fs::symlink_status(download + name)); };
  auto keptBeside = [&] {
    EXPECT_TRUE(fs::exists(download + "090101_120000.d/090101_120000.0"));
    EXPECT_TRUE(present("090101_120000.lnk"));
    EXPECT_EQ(ReadFileBytes(outside + "090101_120000.0"), "outside");
  };
  File("/MIVOKelvarn/Data/a.zip", "first");
  const std::string withFile = "MIVODownloadListing,1,/MIVOKelvarn/Data/a.zip";

  // Not asked for: everything stays.
  Listing(withFile);
  RunUpdate();
  ASSERT_EQ(distributed, std::vector<std::string>{download + "091231_235959.0"});
  for (const Name& n : names) EXPECT_TRUE(present(n.name)) << n.name;

  // Asked for, but a run that brings nothing distributes nothing and removes nothing.
  KelvarnSettings()->WriteBool("Download", "RemoveDownloadedFiles", true);
  Listing("MIVODownloadListing,0");
  distributed.clear();
  RunUpdate();
  EXPECT_TRUE(distributed.empty());
  for (const Name& n : names) EXPECT_TRUE(present(n.name)) << n.name;

  // After a distribution: what is 90 days old or older goes, the file just fetched stays.
  Listing(withFile);
  RunUpdate();
  EXPECT_EQ(distributed, std::vector<std::string>{download + "091231_235959.0"});
  for (const Name& n : names) EXPECT_EQ(present(n.name), !n.goesAt90) << n.name;
  EXPECT_TRUE(present("091231_235959.0"));
  keptBeside();

  KelvarnSettings()->WriteInteger("Download", "RemoveDownloadedFilesDays", 10);
  RunUpdate();
  for (const Name& n : names) EXPECT_EQ(present(n.name), !n.goesAt10) << n.name;
  EXPECT_TRUE(present("091231_235959.0"));
  keptBeside();

  // Days reaching back into the last century keep this century's files.
  KelvarnSettings()->WriteInteger("Download", "RemoveDownloadedFilesDays", 5000);
  WriteFileBytes(download + "000101_000000.0", "2000");
  RunUpdate();
  EXPECT_TRUE(present("000101_000000.0"));
  EXPECT_TRUE(present("091231_235958.3"));

  // A download folder that is a link elsewhere is not followed.
  fs::remove_all(download);
  WriteFileBytes(outside + "Download/080101_000000.0", "old");
  fs::create_symlink(outside + "Download", folder + "Download");
  RunUpdate();
  EXPECT_EQ(LastDownload().Files.size(), 1u);
  EXPECT_EQ(ReadFileBytes(outside + "Download/080101_000000.0"), "old");
  fs::remove(folder + "Download");
  KelvarnSettings()->WriteBool("Download", "RemoveDownloadedFiles", false);
  KelvarnSettings()->WriteInteger("Download", "RemoveDownloadedFilesDays", 90);
}

// A probe that records every ping.
class TCountingProbe : public IServerProbe {
public:
  bool Ping(const std::string& Address, std::string& Status) override {
    pinged.push_back(Address);
    Status = "Echo Success";
    return true;
  }
  std::vector<std::string> pinged;
};

TEST_F(DownloadingFormTest, WithAProxyNoServerIsPingedAndTheFirstDownloadServerIsUsed) {
  auto probe = std::make_shared<TCountingProbe>();
  TSetterGuard previous(SetServerProbe, probe);
  // The loopback proxy tunnels to the server the request names: it sees
  // which server was taken, the server's certificate is still checked.
  ConnectProxyTestServer proxy;
  KelvarnSettings()->SetUseProxy(true);
  KelvarnSettings()->SetProxyAdvanced(false);
  KelvarnSettings()->SetProxyAddress("127.0.0.1");
  KelvarnSettings()->SetProxyPort(proxy.Port());
  RefusingLoopbackPort second;
  mainDb.Servers = {{"MIVO Demand Server", "demand.example"},
                    {"MIVO Primary Server", http.HostPort()},
                    {"MIVO Second Server", second.HostPort()}};
  Listing("MIVODownloadListing,1,/MIVOKelvarn/Data/a.zip");
  File("/MIVOKelvarn/Data/a.zip", "by proxy");
  http.Handle("/MIVOKelvarn/Imported.asp", [](const THttpTestRequest&) { return Plain("Success"); });
  RunUpdate();
  KelvarnSettings()->SetUseProxy(false);
  previous.Restore();
  EXPECT_TRUE(probe->pinged.empty());
  EXPECT_EQ(LastDownload().ModalResult, 1);
  ASSERT_EQ(LastDownload().Files.size(), 1u);
  EXPECT_EQ(ReadFileBytes(LastDownload().Files[0]), "by proxy");
  const std::string log = DownloadLog();
  EXPECT_TRUE(Has(log, "\"Proxy Set - Ping Skipped - Using First Server\",\"MIVO Primary Server\",\"" +
                           http.HostPort() + "\""));
  // "Success" in any letter case is a successful report.
  EXPECT_TRUE(Has(log, "\"File Report was Successful\""));
  EXPECT_EQ(RequestsTo("/MIVOKelvarn/Imported.asp").size(), 1u);
  // Login, file and report each went through a tunnel to the first server.
  const std::vector<std::string> targets = proxy.Targets();
  EXPECT_EQ(targets.size(), 3u);
  for (const std::string& t : targets) EXPECT_EQ(t, http.HostPort());
  EXPECT_TRUE(proxy.OtherRequests().empty());
  for (const THttpTestRequest& r : http.Requests()) EXPECT_TRUE(r.OverTls) << r.Target;
}

// A login is never sent where it could be read on the way: a server address
// given as plain http is refused before anything reaches it, with a message
// that names the setting to change; without a scheme the server is reached
// over https, and the password is in no address either way.
TEST_F(DownloadingFormTest, TheLoginIsRefusedOverPlainHttpAndNeverPartOfAnAddress) {
  HttpTestServer plain;
  plain.Handle("/MIVOKelvarn/Login.asp",
               [](const THttpTestRequest&) { return Plain("MIVODownloadListing,0"); });
  Listing("MIVODownloadListing,0");
  struct Case {
    std::string server;
    bool accepted;
  };
  const Case cases[] = {{http.HostPort(), true},
                        {"https://" + http.HostPort(), true},
                        {"http://" + plain.HostPort(), false},
                        {"HTTP://" + plain.HostPort(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    std::error_code ec;
    fs::remove_all(folder + "Logs", ec);
    mainDb.Servers = {{"MIVO Primary Server", c.server}};
    const std::size_t before = RequestsTo("/MIVOKelvarn/Login.asp").size();
    RunUpdate({}, c.server.rfind("http://", 0) == 0 ? "downloading-plain-http" : "");
    EXPECT_EQ(LastDownload().HadErrors, !c.accepted) << ErrorLog();
    EXPECT_EQ(RequestsTo("/MIVOKelvarn/Login.asp").size(), before + (c.accepted ? 1 : 0));
    if (!c.accepted) {
      const std::string errors = ErrorLog();
      EXPECT_TRUE(Has(errors, "\"Error Connecting to Download Server\",\"The request carries your login and goes "
                              "only over https, but " + c.server + "/MIVOKelvarn/Login.asp is not an https address. "
                              "Change the server's address (File > Settings > Servers) to an https address.\""))
          << errors;
      ASSERT_EQ(rows.size(), 7u);
      EXPECT_EQ(rows[1].Status, kInProgress);
    }
  }
  EXPECT_EQ(plain.RequestCount(), 0u);
  // Neither the address of a login nor a log holds the password.
  for (const THttpTestRequest& r : http.Requests()) {
    EXPECT_TRUE(r.OverTls);
    EXPECT_EQ(r.Target.find("p%26ss"), std::string::npos) << r.Target;
    EXPECT_EQ(r.Target.find("Password"), std::string::npos) << r.Target;
  }
  EXPECT_FALSE(Has(DownloadLog(), "p%26ss"));
  EXPECT_FALSE(Has(ErrorLog(), "p%26ss"));
}

TEST(DownloadingFormAddresses, EntriesThatCouldLeaveTheServerHaveNoAddress) {
  const std::pair<std::string, std::string> cases[] = {
      {"/MIVOKelvarn/a.zip", "https://srv/MIVOKelvarn/a.zip"},
      {"MIVOKelvarn/a.zip", "https://srv/MIVOKelvarn/a.zip"},
      {"//other/x", ""},
      {"@other/x", ""},
      {"/x/../", ""},
      {"/x/..", ""},
      {"/x/.", ""},
      {"http://other/x", ""},
      {"/a b.zip", ""},
      {"/a.zip?x=1", ""},
      {"", ""},
  };
  for (const auto& [entry, address] : cases) EXPECT_EQ(TfrmDownload::EntryAddress("srv", entry), address) << entry;
  // The site's scheme: https unless the server's address names one.
  EXPECT_EQ(TfrmDownload::SiteAddress("srv:8443", "/x"), "https://srv:8443/x");
  EXPECT_EQ(TfrmDownload::SiteAddress("https://srv", "/x"), "https://srv/x");
  EXPECT_EQ(TfrmDownload::SiteAddress("http://srv", "/x"), "http://srv/x");
  EXPECT_EQ(TfrmDownload::QueryValue("a b&c=d/e~f"), "a%20b%26c%3Dd/e~f");
}

}  // namespace
}  // namespace mivo::test
