// What the program's installation connects, met as the user meets it after
// the program's own start-up: the temporary symbols merge the post-start
// routine offers, the community-handle step after the start, the symbol
// tree's page files after a received classification file, the education
// page, and fundamental history from the data service (against the loopback
// data-on-demand server) kept in the per-symbol fundamentals store.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "database/MainDataModule.h"
#include "database/SymbolsDataModule.h"
#include "fundamentals/FundamentalDataUnit.h"
#include "online/RemoteDataUnit.h"
#include "platform/Zip.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/WindowUtils.h"
#include "setup/forms/StartUpWizardForm.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "tests/app/ProgramStartFixture.h"
#include "tests/support/DataOnDemandTestServer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTemporarySymbolsQuestion = "Your temporary symbols database is currently";

class StartUpConnectionsTest : public ProgramStartFixture {
protected:
  // The symbols tables as an earlier run left them.
  fs::path OpenSymbolsTables() {
    TGlobalFunctions::ResetDefaultDatabase();
    TSplashSteps(dir.Path().string() + "/").OpenDefaultDatabase();
    EXPECT_TRUE(symbols->EnsureOpen());
    return GlobalProperties()->SymbolsFolder;
  }
  // Rows "TMP00000", "TMP00001", ... in the temporary symbols table until
  // its file holds at least the bytes given (one row for 0).
  int FillTemporarySymbols(const fs::path& File, std::uintmax_t Bytes) {
    TCBTable& t = symbols->cbtblRemoteSymbols;
    int n = 0;
    do {
      char code[16];
      std::snprintf(code, sizeof code, "TMP%05d", n++);
      t.Append();
      t.FieldByName("SYMBOL_ID").SetAsString(code);
      t.FieldByName("EXCH_CODE").SetAsString("ASX");
      t.FieldByName("OCCURRENCE").SetAsInteger(1);
      t.FieldByName("INSTRUMENT").SetAsString("Stock");
      t.FieldByName("DESC").SetAsString(std::string("Temporary ") + code);
      t.Post();
    } while (fs::file_size(File) < Bytes);
    return n;
  }
  int LocalRowsStartingWith(const std::string& Prefix) {
    TCBTable& t = symbols->cbtblSymbols;
    t.SetFiltered(false);
    int n = 0;
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("SYMBOL_ID").AsString().rfind(Prefix, 0) == 0) ++n;
    return n;
  }
};

TEST_F(StartUpConnectionsTest, ATemporarySymbolsTableAboveTwoMegabytesIsOfferedAndYesMovesItsSymbols) {
  const struct {
    const char* name;
    std::uintmax_t bytes;
    bool asked;
  } cases[] = {
      {"2.01 MB", static_cast<std::uintmax_t>(2.01 * 1024 * 1024), true},
      {"a few rows", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame.reset();
    const fs::path folder = OpenSymbolsTables();
    // The engine writes its table files upper-case.
    const fs::path file = folder / "SYMREMOT.DBF";
    ASSERT_TRUE(fs::exists(file)) << file;
    const int rows = FillTemporarySymbols(file, c.bytes);
    const int localBefore = LocalRowsStartingWith("TMP");

    // The question as the user sees it, answered with its Yes button.
    std::vector<std::string> questions;
    const TDialogHandler recording = SetDialogHandler([&](const TDialogRequest& r) {
      if (r.text.rfind(kTemporarySymbolsQuestion, 0) != 0) {
        messages.push_back(r.text);
        return TDialogAnswer{answer, {}};
      }
      questions.push_back(r.text);
      WhenModal([this](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        const fs::path picture = dir.Path() / "temporary-symbols-question.png";
        box->grab().save(QString::fromStdString(picture.string()));
        KeepPicture(picture, "temporary-symbols-question.png");
        for (QAbstractButton* b : box->buttons())
          if (box->buttonRole(b) == QMessageBox::YesRole) b->click();
      });
      return platform::ShowQtDialog(r);
    });
    StartProgram();
    SetDialogHandler(recording);
    ASSERT_TRUE(frame->isEnabled());

    if (!c.asked) {
      EXPECT_TRUE(questions.empty());
      EXPECT_EQ(LocalRowsStartingWith("TMP"), localBefore);
      continue;
    }
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], std::string(kTemporarySymbolsQuestion) +
                                "     2.01 MB.\rWould you like to move these to your main symbols database?");
    for (const std::string& m : messages) EXPECT_EQ(m.find("disk space"), std::string::npos) << m;
    // Every temporary symbol is now in the symbols table, found by its code;
    // the temporary table is empty.
    EXPECT_EQ(LocalRowsStartingWith("TMP"), localBefore + rows);
    TSymbolRec last;
    last.Symbol = "TMP00000";
    last.Exchange = "ASX";
    last.Occurrence = 1;
    EXPECT_TRUE(SymbolsDatabase->CompleteSymbolRec(last));
    EXPECT_EQ(last.Description, "Temporary TMP00000");
    EXPECT_EQ(symbols->cbtblRemoteSymbols.RecordCount(), 0u);
  }
}

TEST_F(StartUpConnectionsTest, TheCommunityHandleIsAskedForAfterTheStartOnlyWithADownloadLogin) {
  const struct {
    const char* name;
    std::string login;
    bool asked;
  } cases[] = {
      {"with a download login", "trader", true},
      {"without a login", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame.reset();
    KelvarnSettings()->SetLoginID(c.login);
    KelvarnSettings()->SetLoginPassword(c.login.empty() ? "" : "secret");
    KelvarnSettings()->SetCommunityHandle("");
    bool shown = false, handleOnly = false;
    QObject owner;
    OnModalNamed(
        "frmStartUpWizard",
        [&](QDialog* d) {
          auto* w = static_cast<TfrmStartUpWizard*>(d);
          shown = true;
          handleOnly = w->CommunityMode && w->edtHandle->isVisible() && !w->btnNext->isVisible();
          w->close();
        },
        &owner);
    StartProgram();
    EXPECT_EQ(shown, c.asked);
    EXPECT_EQ(handleOnly, c.asked);
  }
  KelvarnSettings()->SetLoginID("");
  KelvarnSettings()->SetLoginPassword("");
}

TEST_F(StartUpConnectionsTest, AReceivedClassificationFileDropsTheSymbolTreesPageFiles) {
  StartProgram();
  ASSERT_TRUE(frame->isEnabled());
  const fs::path symbolsFolder = GlobalProperties()->SymbolsFolder;
  ASSERT_FALSE(symbolsFolder.empty());
  WriteFileBytes(symbolsFolder / "st_Sectors.dat", "MIVOST1 old groups");
  // A classifications file as the data update delivers it.
  std::string folder = KelvarnSettings()->ProgramFolder();
  if (folder.back() != '/') folder += '/';
  fs::create_directories(folder + "Download");
  platform::TZipWriter zip;
  zip.Create(folder + "Download/091231_000001.zip");
  zip.AddFromMemory("CLS091231.txt", "Type=Classifications\r\n1|12|Sector|FIN|Financials|F\r\n");
  zip.Close();

  // Tools > Distribute Downloaded Files, every file, Distribute.
  QObject owner;
  OnModalNamed(
      "frmDistributeDownloadedFiles",
      [](QDialog* d) {
        QTimer::singleShot(0, d, [d] {
          d->findChild<QComboBox*>("cbFileTypes")->setCurrentIndex(2);
          d->findChild<QListWidget*>("lbFiles")->selectAll();
          d->findChild<QPushButton*>("btnDistribute")->click();
          d->findChild<QPushButton*>("btnClose")->click();
        });
      },
      &owner);
  auto* closer = new QTimer(&owner);
  QObject::connect(closer, &QTimer::timeout, [] {
    // The summary at the end.
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
      if (d->objectName() == "frmDistributionStatus")
        if (auto* ok = d->findChild<QPushButton*>("btnOK")) ok->click();
  });
  closer->start(20);
  frame->Commands()->Execute("mnuToolsDistributeDownloadedFiles");
  closer->stop();

  EXPECT_FALSE(fs::exists(symbolsFolder / "st_Sectors.dat")) << "the tree would show its old groups";
}

TEST_F(StartUpConnectionsTest, TheEducationPageOpensInTheBrowser) {
  StartProgram();
  std::vector<std::string> opened;
  const platform::TOpenUrlHandler previous =
      platform::SetOpenUrlHandler([&](const std::string& Url) { opened.push_back(Url); });
  // The access panel's "Education" link.
  frame->Commands()->Execute("lblEducation");
  platform::SetOpenUrlHandler(previous);
  EXPECT_EQ(opened, std::vector<std::string>{"https://www.sorvane.example/education.php"});
}

// The data service's fundamental history of a stock, asked for through the
// program's router: each record lands in the per-symbol store in
// "Fundamental" beside the default database, under its item, with its
// months and whether it is annual.
TEST_F(StartUpConnectionsTest, FundamentalHistoryFromTheDataServiceIsKeptInTheFundamentalStore) {
  const struct {
    int item;
    int year, month, day;
    double value;
    bool annual;
    int months;
  } records[] = {
      {4, 2022, 6, 30, 1.25, true, 12},
      {4, 2022, 12, 31, 0.61, false, 6},
      {4, 2023, 6, 30, 1.4, true, 12},
      {17, 2023, 6, 30, -3.5, true, 12},
  };
  std::string xml = "<fundhist s=\"BHP\" u=\"1\" rc=\"" + std::to_string(std::size(records)) + "\">";
  for (const auto& r : records) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", r.year, r.month, r.day);
    xml += std::string("<r><d>") + date + "</d><itmid>" + std::to_string(r.item) + "</itmid><val>" +
           FormatFloat("0.####", r.value) + "</val><ann>" + (r.annual ? "1" : "0") + "</ann><mnths>" +
           std::to_string(r.months) + "</mnths></r>";
  }
  xml += "</fundhist>";
  DataOnDemandTestServer server;
  server.Trust();
  server.Reply("fundhist", xml);
  TServerList* servers = MainDatabase->Servers();
  ASSERT_NE(servers, nullptr);
  for (int i = 0; i < servers->Count(); ++i)
    if (servers->GetServer(i)->Description.find("Demand") != std::string::npos)
      servers->GetServer(i)->Address = server.HostPort();
  KelvarnSettings()->SetLoginID("trader");
  KelvarnSettings()->SetLoginPassword("secret");
  KelvarnSettings()->SetCommunityHandle("trader");
  QObject owner;
  OnModalNamed("frmStartUpWizard", [](QDialog* d) { d->close(); }, &owner);
  StartProgram();
  auto* router = dynamic_cast<TRemoteDataUnit*>(RemoteData());
  ASSERT_NE(router, nullptr);
  // Online whatever this machine's network.
  router->NetworkChanged(true);

  router->RequestFundamentalHistory(Rec("BHP"));
  const fs::path file = fs::path(Location("Default")) / "Fundamental" / "BHP.db";
  const bool kept = Until([&] { return fs::exists(file); });
  KelvarnSettings()->SetLoginID("");
  KelvarnSettings()->SetLoginPassword("");
  KelvarnSettings()->SetCommunityHandle("");
  ASSERT_TRUE(kept) << server.Queries("fundhist").size() << " requests; "
                    << (messages.empty() ? "" : messages.back());
  ASSERT_EQ(server.Queries("fundhist").size(), 1u);
  EXPECT_NE(server.Queries("fundhist")[0].find("SymbolID=BHP&"), std::string::npos) << server.Queries("fundhist")[0];

  TFundamentalDataItem stored("BHP", file.string());
  for (int item : {4, 17}) {
    std::vector<TDateValueRecord> expected;
    for (const auto& r : records)
      if (r.item == item)
        expected.push_back({EncodeDate(r.year, r.month, r.day), r.value, static_cast<std::uint8_t>(r.annual),
                            static_cast<std::uint8_t>(r.months)});
    const std::vector<TDateValueRecord> read = stored.GetValues(item);
    ASSERT_EQ(read.size(), expected.size()) << "item " << item;
    for (std::size_t i = 0; i < read.size(); ++i) {
      SCOPED_TRACE("item " + std::to_string(item) + " record " + std::to_string(i));
      EXPECT_EQ(read[i].Date, expected[i].Date);
      EXPECT_DOUBLE_EQ(read[i].Value, expected[i].Value);
      EXPECT_EQ(read[i].Annual, expected[i].Annual);
      EXPECT_EQ(read[i].Months, expected[i].Months);
    }
  }
  EXPECT_TRUE(stored.GetValues(5).empty());
}

}  // namespace
}  // namespace mivo::test
