#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "database/DatabaseInstallation.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "platform/FileVersion.h"
#include "platform/qt/WindowUtils.h"
#include "shell/LogViewerModel.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/AboutForm.h"
#include "shell/kit/forms/LegalNoticeForm.h"
#include "shell/forms/SupportCenterForm.h"
#include "shell/forms/ViewLogForm.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/SmtpTestServer.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using test::DialogRecorder;

TEST(LogViewerModel, LinesSplitAtTheFirstComma) {
  TLogEntry e = SplitLogLine("03/02/2024 10:15:00,\"Symbols\",42");
  EXPECT_EQ(e.DateTime, "03/02/2024 10:15:00");
  EXPECT_EQ(e.Details, "\"Symbols\",42");
  e = SplitLogLine("no comma here");
  EXPECT_EQ(e.DateTime, "no comma here");
  EXPECT_EQ(e.Details, "");
}

TEST(LogViewerModel, PagesRoundUpAndNeverEndEmpty) {
  struct Case {
    int count, perPage, pages;
  };
  // A count that is a multiple of the page size gives no empty last page.
  for (const Case& c : {Case{7, 3, 3}, Case{6, 3, 2}, Case{3, 3, 1}, Case{1, 3, 1}, Case{0, 3, 1}, Case{5, 0, 5}}) {
    EXPECT_EQ(LogPageCount(c.count, c.perPage), c.pages) << c.count << "/" << c.perPage;
  }
  EXPECT_EQ(LogEntriesPerPage(1100, 100), 3);
  EXPECT_EQ(LogEntriesPerPage(500, 100), 1);
}

TEST(LogViewerModel, DayFilesOfOneKindWithTheirDates) {
  test::TempDir dir;
  for (const char* name : {"dn260203.log", "dn991231.log", "dn240230.log", "dnabc.log", "di260203.log", "dn260101.txt"})
    test::WriteFileBytes(dir / name, "x\r\n");
  const auto items = FindLogFiles(dir.Path().string(), "dn");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", items[0].Date), "2026-02-03");  // not 1926
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", items[1].Date), "2099-12-31");
  EXPECT_EQ(fs::path(items[0].FileName).filename(), "dn260203.log");
  std::vector<TLogEntry> entries;
  EXPECT_THROW(ReadLogFile((dir / "missing.log").string(), entries), EInOutError);
}

class HelpWindowsTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallShippedStringTable();
    TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
    fs::create_directories(program_ / "Logs");
    TSettingsEnvironment env;
    env.ProgramFolder = program_.string() + "/";
    env.Hive = platform::TRegistryHive::Open(dir_ / "registry.reg");
    env.Secrets = platform::TSecretStore::Open(dir_.Path() / "secrets");
    TFormatSettings numbers;
    numbers.ShortDateFormat = "dd/MM/yyyy";
    env.FormatSettings = numbers;
    settings_ = std::make_unique<TMIVOKelvarnSettings>(env);
    previousOpen_ = platform::SetOpenUrlHandler([this](const std::string& url) { opened_.push_back(url); });
  }
  void TearDown() override { platform::SetOpenUrlHandler(previousOpen_); }
  void WriteLog(const std::string& name, const std::string& text) {
    test::WriteFileBytes(program_ / "Logs" / name, text);
  }
  std::unique_ptr<TfrmViewLog> Viewer(const std::string& prefix = "dn") {
    auto v = std::make_unique<TfrmViewLog>(nullptr, settings_.get());
    v->SetLogTitle("Download Log");
    v->LoadLogList(prefix);
    return v;
  }
  static std::vector<std::string> Rows(QTreeWidget* list) {
    std::vector<std::string> r;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      r.push_back(list->topLevelItem(i)->text(0).toStdString() + "|" + list->topLevelItem(i)->text(1).toStdString());
    return r;
  }

  test::TempDir dir_;
  fs::path program_ = dir_ / "program";
  std::unique_ptr<TMIVOKelvarnSettings> settings_;
  std::vector<std::string> opened_;
  platform::TOpenUrlHandler previousOpen_;
};

TEST_F(HelpWindowsTest, LogViewerListsTheDaysAndTheLastDaysEntries) {
  WriteLog("dn240203.log", "03/02/2024 10:15:00,Started\r\n03/02/2024 10:16:00,\"Symbols\",42\r\n");
  WriteLog("dn240201.log", "01/02/2024 09:00:00,Old day\r\n");
  WriteLog("dn24x201.log", "not a date\r\n");
  WriteLog("di240203.log", "other kind\r\n");
  auto v = Viewer();
  EXPECT_EQ(v->windowTitle(), "Download Log");
  auto* dates = v->findChild<QListWidget*>("lbDates");
  ASSERT_EQ(dates->count(), 2);
  EXPECT_EQ(dates->item(0)->text().toStdString(), "01/02/2024");
  EXPECT_EQ(dates->item(1)->text().toStdString(), "03/02/2024");
  EXPECT_EQ(dates->currentRow(), 1);
  auto* list = v->findChild<QTreeWidget*>("lvEntries");
  EXPECT_EQ(list->headerItem()->text(0), "Date/Time");
  EXPECT_EQ(list->headerItem()->text(1), "Details");
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"03/02/2024 10:15:00|Started",
                                                  "03/02/2024 10:16:00|\"Symbols\",42"}));
  dates->setCurrentRow(0);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"01/02/2024 09:00:00|Old day"}));

  // Choosing an entry enables Details, which shows it.
  auto* details = v->findChild<QPushButton*>("btnDetails");
  EXPECT_FALSE(details->isEnabled());
  list->setCurrentItem(list->topLevelItem(0));
  EXPECT_TRUE(details->isEnabled());
  std::string shownTime, shownText;
  QTimer::singleShot(0, [&] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Log Entry Details");
    shownTime = w->findChild<QLabel*>("lblDateTime")->text().toStdString();
    shownText = w->findChild<QPlainTextEdit*>("Memo")->toPlainText().toStdString();
    static_cast<QDialog*>(w)->accept();
  });
  details->click();
  EXPECT_EQ(shownTime, "01/02/2024 09:00:00");
  EXPECT_EQ(shownText, "Old day");
}

TEST_F(HelpWindowsTest, ADayThatCannotBeReadIsReported) {
  WriteLog("dn260201.log", "01/02/2026 09:00:00,Old day\r\n");
  WriteLog("dn260203.log", "03/02/2026 09:00:00,New day\r\n");
  auto v = Viewer();
  fs::remove(program_ / "Logs" / "dn260201.log");
  DialogRecorder dialogs;
  v->findChild<QListWidget*>("lbDates")->setCurrentRow(0);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].type, mtError);
  EXPECT_EQ(v->findChild<QTreeWidget*>("lvEntries")->topLevelItemCount(), 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the hourglass is gone
}

TEST_F(HelpWindowsTest, NoLogFiles) {
  auto v = Viewer("er");
  auto* list = v->findChild<QTreeWidget*>("lvEntries");
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"-|No Log Files available."}));
  list->setCurrentItem(list->topLevelItem(0));
  EXPECT_FALSE(v->findChild<QPushButton*>("btnDetails")->isEnabled());
  DialogRecorder dialogs;
  v->findChild<QPushButton*>("btnPrint")->click();
  v->findChild<QPushButton*>("btnEmail")->click();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].text, "There is nothing to Print.");
  EXPECT_EQ(dialogs.shown[1].text, "There is nothing to Send.");
}

TEST_F(HelpWindowsTest, PrintingSplitsTheDayIntoPages) {
  std::string text;
  for (int i = 1; i <= 7; ++i) text += "03/02/2024 10:0" + std::to_string(i) + ":00,Entry " + std::to_string(i) + "\r\n";
  WriteLog("dn240203.log", text);
  auto v = Viewer();
  QPdfWriter pdf(QString::fromStdString((dir_ / "log.pdf").string()));
  const auto pages = v->PrintDay(pdf, 3);
  EXPECT_EQ(pages, (std::vector<std::pair<int, int>>{{0, 3}, {3, 3}, {6, 1}}));
  QPdfWriter six(QString::fromStdString((dir_ / "six.pdf").string()));
  WriteLog("dn240203.log", text.substr(0, text.rfind("03/02")));
  v->LoadLogList("dn");
  EXPECT_EQ(v->PrintDay(six, 3), (std::vector<std::pair<int, int>>{{0, 3}, {3, 3}}));
  EXPECT_GT(fs::file_size(dir_ / "log.pdf"), 0u);
}

TEST_F(HelpWindowsTest, LogViewerMailsTheDayToTheLoopbackServer) {
  WriteLog("dn240203.log", "03/02/2024 10:15:00,Started\r\nplain line\r\n");
  test::SmtpTestServer server;
  settings_->WriteString("Connection", "MailHost", "127.0.0.1");
  settings_->WriteInteger("Connection", "MailPort", server.Port());
  settings_->WriteBool("Connection", "MailRequireTLS", false);
  settings_->SetLoginID("acct-4711");
  settings_->SetMailLogin("smtp-user");
  settings_->SetMailPassword("smtp-pass");
  auto v = Viewer();
  v->SetMailServer("mail.unused.example", "support@mivo.example");
  EXPECT_EQ(v->SupportRecipientText(), "\"MIVO Support\" <support@mivo.example>");

  DialogRecorder dialogs;
  dialogs.Answer(mrYes);
  dialogs.Answer(mrOk, "me@example.org");
  dialogs.Answer(mrOk);
  v->findChild<QPushButton*>("btnEmail")->click();
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[0].text, "Do you wish to Email this Log to Support?");
  EXPECT_EQ(dialogs.shown[1].caption, "Reply Email Address");
  EXPECT_EQ(dialogs.shown[1].text, "Please enter YOUR Email Address:");
  EXPECT_EQ(dialogs.shown[2].text, "Download Log has been Sent!");
  EXPECT_EQ(settings_->GetEmailAddress(), "me@example.org");

  const auto got = server.Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].From, "me@example.org");
  EXPECT_EQ(got[0].To, (std::vector<std::string>{"support@mivo.example"}));
  const std::string& data = got[0].Data;
  EXPECT_NE(data.find("Subject: Download Log from acct-4711 for 03 Feb 2024 ("), std::string::npos) << data;
  EXPECT_NE(data.find("\r\n\r\n03/02/2024 10:15:00   Started\r\nplain line\r\n"), std::string::npos) << data;
  // The server login went through AUTH.
  EXPECT_EQ(server.Logins(), (std::vector<std::string>{"smtp-user:smtp-pass"}));

  // The stored address is offered next time; one without "@" is refused.
  dialogs.shown.clear();
  dialogs.Answer(mrYes);
  dialogs.Answer(mrOk, "nobody");
  dialogs.Answer(mrOk);
  v->Email();
  EXPECT_EQ(dialogs.shown[1].defaultValue, "me@example.org");
  EXPECT_EQ(dialogs.shown[2].text, "Please enter a valid Email Address.");
  EXPECT_EQ(server.Messages().size(), 1u);
}

// The viewer takes the mail host and support's address from the primary
// server of the SERVERS table.
TEST_F(HelpWindowsTest, LogMailGoesToTheServersTablesHostAndSupport) {
  WriteLog("dn240203.log", "03/02/2024 10:15:00,Started\r\n");
  const fs::path main = dir_ / "main";
  InstallDatabases();
  SetMainProgramFolder(main);
  TMainDatabase::FreeSingletons();
  auto dm = std::make_unique<TdmMain>(main);
  struct TEnd {
    std::unique_ptr<TdmMain>& dm;
    ~TEnd() {
      TMainDatabase::FreeSingletons();
      dm.reset();
      SetMainProgramFolder({});
    }
  } end{dm};
  auto setPrimary = [](const std::string& mail, const std::string& support) {
    TServerList list;
    ASSERT_TRUE(list.Load());
    ASSERT_NE(list.PrimaryServer(), nullptr);
    list.PrimaryServer()->MailServer = mail;
    list.PrimaryServer()->SupportAddress = support;
    ASSERT_TRUE(list.Save());
  };
  test::SmtpTestServer server;
  settings_->WriteInteger("Connection", "MailPort", server.Port());
  settings_->WriteBool("Connection", "MailRequireTLS", false);
  settings_->SetLoginID("acct-4711");
  setPrimary("127.0.0.1", "help@support.example");
  {
    auto v = Viewer();
    EXPECT_EQ(v->SupportRecipientText(), "\"MIVO Support\" <help@support.example>");
    DialogRecorder dialogs;
    dialogs.Answer(mrYes);
    dialogs.Answer(mrOk, "me@example.org");
    dialogs.Answer(mrOk);
    v->Email();
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].text, "Download Log has been Sent!");
    ASSERT_EQ(server.Messages().size(), 1u);
    EXPECT_EQ(server.Messages()[0].To, (std::vector<std::string>{"help@support.example"}));
    EXPECT_NE(server.Messages()[0].Data.find("Subject: Download Log from acct-4711 for 03 Feb 2024 (Mivo Desk Version "),
              std::string::npos)
        << server.Messages()[0].Data;
  }
  // Without a support address nothing is asked or sent.
  setPrimary("127.0.0.1", "");
  {
    auto v = Viewer();
    DialogRecorder dialogs;
    v->Email();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "No support address is set.");
  }
  // Without a mail server the failure reads as one sentence.
  setPrimary("", "help@support.example");
  {
    auto v = Viewer();
    DialogRecorder dialogs;
    dialogs.Answer(mrYes);
    dialogs.Answer(mrOk, "me@example.org");
    dialogs.Answer(mrOk);
    v->Email();
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].text,
              "Unable to Connect to Mail Server.\rError : No mail server is set.\rPlease make sure you are connected to "
              "the Internet before trying again.");
  }
  EXPECT_EQ(server.Messages().size(), 1u);
}

TEST_F(HelpWindowsTest, MailFailureAndRequiredTls) {
  WriteLog("dn240203.log", "03/02/2024 10:15:00,Started\r\n");
  test::SmtpTestServer server;
  settings_->WriteString("Connection", "MailHost", "127.0.0.1");
  // TLS is required by default, on port 587 unless set: the plain test server is refused.
  EXPECT_TRUE(ReadLogMailSettings(*settings_, "x").RequireTls);
  EXPECT_EQ(ReadLogMailSettings(*settings_, "x").Port, 587);
  EXPECT_EQ(ReadLogMailSettings(*settings_, "x").Host, "127.0.0.1");
  auto v = Viewer();
  v->SetMailServer("unused", "support@mivo.example");
  DialogRecorder dialogs;
  dialogs.Answer(mrYes);
  dialogs.Answer(mrOk, "me@example.org");
  dialogs.Answer(mrOk);
  v->Email();
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[2].text.rfind("Unable to Connect to Mail Server.\rError : ", 0), 0u) << dialogs.shown[2].text;
  EXPECT_NE(dialogs.shown[2].text.find(".\rPlease make sure you are connected to the Internet before trying again."),
            std::string::npos);
  EXPECT_TRUE(server.Messages().empty());
  // No MailHost: the primary server's host.
  settings_->WriteString("Connection", "MailHost", "");
  EXPECT_EQ(ReadLogMailSettings(*settings_, "mail.mivo.com").Host, "mail.mivo.com");
}

TEST_F(HelpWindowsTest, LogMailGoesOverStartTlsByDefault) {
  WriteLog("dn260203.log", "03/02/2026 10:15:00,Started\r\n");
  test::SmtpTestServer server(true);
  test::WriteFileBytes(dir_ / "ca.pem", server.CertificatePem());
  settings_->WriteString("Connection", "MailHost", "127.0.0.1");
  settings_->WriteInteger("Connection", "MailPort", server.Port());
  settings_->WriteString("Connection", "MailCAFile", (dir_ / "ca.pem").string());
  settings_->SetMailLogin("smtp-user");
  settings_->SetMailPassword("smtp-pass");
  auto v = Viewer();
  v->SetMailServer("unused", "support@mivo.example");
  DialogRecorder dialogs;
  dialogs.Answer(mrYes);
  dialogs.Answer(mrOk, "me@example.org");
  dialogs.Answer(mrOk);
  v->Email();
  ASSERT_EQ(dialogs.shown.size(), 3u);
  EXPECT_EQ(dialogs.shown[2].text, "Download Log has been Sent!");
  ASSERT_EQ(server.Messages().size(), 1u);
  EXPECT_TRUE(server.Messages()[0].OverTls);
  EXPECT_EQ(server.LoginsOverTls(), (std::vector<bool>{true}));
}

TEST_F(HelpWindowsTest, PictureOfTheLogViewer) {
  WriteLog("dn240201.log", "01/02/2024 09:00:00,Old day\r\n");
  WriteLog("dn240203.log",
           "03/02/2024 10:15:00,Download started\r\n03/02/2024 10:15:04,\"ASX Equities\",1523 symbols\r\n"
           "03/02/2024 10:16:40,Download finished\r\n");
  auto v = Viewer();
  v->show();
  QApplication::processEvents();
  QImage image(v->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  v->render(&image);
  ASSERT_TRUE(image.save(QString::fromStdString((test::BinaryDir() / "tests" / "log-viewer.png").string())));
}

fs::path VersionFile(const fs::path& dir, const std::string& fileVersion, const std::string& productVersion) {
  platform::TFileVersionInfo info;
  info.Version = {3, 0, 0, 155};
  info.HasStrings = true;
  info.Strings = {{"FileDescription", "Mivo Desk"},
                  {"LegalCopyRight", "Copyright (c) 2024 MIVO Software"},
                  {"FileVersion", fileVersion},
                  {"ProductVersion", productVersion},
                  {"Website", "www.mivo.example"},
                  {"Sales", "sales@mivo.example"},
                  {"Support", "support@mivo.example"}};
  const fs::path file = dir / ("prog-" + fileVersion);
  test::WriteFileBytes(file, "\x7f" "ELF padding" + platform::FileVersionBlock(info) + "tail");
  return file;
}

TEST_F(HelpWindowsTest, AboutBoxShowsTheEmbeddedVersion) {
  TfrmAbout about(nullptr, VersionFile(dir_.Path(), "3.0.0.155", "3.0").string());
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_EQ(about.findChild<QLabel*>("lblVersion")->text(), "Version 3.0 [155]");
  EXPECT_EQ(about.findChild<QLabel*>("lblAppTitle")->text(), "Mivo Desk");
  EXPECT_EQ(about.findChild<QLabel*>("lblCopyright")->text(), "Copyright (c) 2024 MIVO Software");
  EXPECT_EQ(about.findChild<QLabel*>("lblWebsite")->text(), "www.mivo.example");
  about.OpenWebsite();
  about.OpenSupport();
  about.OpenSales();
  EXPECT_EQ(opened_, (std::vector<std::string>{"http://www.mivo.example", "mailto:support@mivo.example",
                                               "mailto:sales@mivo.example"}));
  DialogRecorder dialogs;
  about.findChild<QPushButton*>("btnSysInfo")->click();
  const std::string facts = dialogs.shown.at(0).text;
  EXPECT_EQ(facts.rfind("Operating system: " + QSysInfo::prettyProductName().toStdString() + "\rKernel: ", 0), 0u)
      << facts;
  EXPECT_NE(facts.find(std::string("\rQt: ") + qVersion()), std::string::npos) << facts;
  EXPECT_NE(facts.find("\rMemory: "), std::string::npos) << facts;

  TfrmAbout zero(nullptr, VersionFile(dir_.Path(), "3.1.0.0", "3.1").string());
  EXPECT_EQ(zero.findChild<QLabel*>("lblVersion")->text(), "Version 3.1");
  struct Case {
    const char *product, *file, *text;
  };
  for (const Case& c : {Case{"3.0", "3.0.0.155", "Version 3.0 [155]"}, Case{"3.0", "3.0.0.0", "Version 3.0"},
                        Case{"3.0", "3.0.0.x1", "Version 3.0"}, Case{"3.0", "", "Version 3.0"}}) {
    EXPECT_EQ(TfrmAbout::VersionText(c.product, c.file), c.text) << c.file;
  }

  // Without version information the labels keep their design texts.
  test::WriteFileBytes(dir_ / "bare", "no block");
  TfrmAbout bare(nullptr, (dir_ / "bare").string());
  EXPECT_EQ(bare.findChild<QLabel*>("lblVersion")->text(), "Version");
}

TEST_F(HelpWindowsTest, SupportCentreAddressNamesTheAccountOnly) {
  const std::string a = TfrmSupportCenter::SupportCenterAddress("http://127.0.0.1:9/", "joe & co");
  EXPECT_EQ(a, "http://127.0.0.1:9/supportcentre/index.asp?accName=joe%20%26%20co");
  settings_->SetLoginID("acct-4711");
  settings_->SetLoginPassword("pw-secret");
  TfrmSupportCenter window(nullptr, "http://127.0.0.1:9", settings_.get());
  EXPECT_EQ(window.Address(), "http://127.0.0.1:9/supportcentre/index.asp?accName=acct-4711");
  EXPECT_EQ(window.Address().find("pw-secret"), std::string::npos);
  EXPECT_EQ(window.Address().find("pwd"), std::string::npos);
  EXPECT_EQ(window.GetTabCaption(), "Support Center");
  EXPECT_EQ(window.FormType, tabSupportCenter);

  // Closing tells the observers, with code 2 and the window's name.
  test::RecordingObserver observer;
  window.Attach(&observer);
  window.show();
  EXPECT_TRUE(window.close());
  EXPECT_EQ(observer.calls, (std::vector<test::RecordingObserver::Call>{{2, "frmSupportCenter"}}));
  window.Detach(&observer);
}

TEST_F(HelpWindowsTest, LegalNotice) {
  TfrmLegalNotice notice;
  EXPECT_EQ(notice.windowTitle(), "Legal Notice");
  EXPECT_NE(notice.findChild<QLabel*>("lblNotice")->text().indexOf("intellectual property of Thomson Reuters"), -1);
  auto* close = notice.findChild<QPushButton*>("btnClose");
  EXPECT_EQ(close->text(), "&Close");
  notice.show();
  close->click();
  EXPECT_EQ(notice.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace mivo
