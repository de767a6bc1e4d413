// "Vireldo List Exchange" opened by the main frame's command against the
// loopback list service: no provider no window; the catalogue's trees; a
// remote list stored as a new quote list; an own list's United States
// symbols uploaded; the window closed while a download runs.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/MainThreadDispatcher.h"
#include "online/VireldoInterfaceUnit.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/VireldoTestServer.h"
#include "tests/support/WhenModal.h"
#include "watchlists/UserFileCatalogue.h"
#include "watchlists/WatchListUnit.h"
#include "watchlists/forms/VireldoListExchangeForm.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

const char* kCatalogue =
    "<Result><item><sListName>Tech Leaders</sListName><sListType>Growth</sListType><dListNum>11</dListNum>"
    "<dListCount>3</dListCount><sListDate>2024-02-09</sListDate></item>"
    "<item><sListName>Cheap Banks</sListName><sListType>Value</sListType><dListNum>12</dListNum>"
    "<dListCount>2</dListCount><sListDate>2024-02-09</sListDate></item></Result>";

class VireldoExchange : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    WriteSecurity(Location("Default"), "MSFT", {{45300, 10}}, "NYSE");
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    AddExchangeRows({{"NYSE", "United States"}, {"ASX", "Australia"}});
    AddSymbolRow("MSFT", "NYSE", "Microsoft");
    AddSymbolRow("IBM", "NYSE", "IBM");
    AddSymbolRow("BHP", "ASX", "BHP Group");
    RegisterUserFileCatalogues();
    RegisterVireldoListExchange();
    SetRemoteActionLog([this](const TRemoteActionEntry& e) { log.push_back(e); });
    service.Answer("AvailableList",
                   [](const THttpTestRequest&) { return VireldoTestServer::Envelope("AvailableList", kCatalogue); });
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    SetRemoteActionLog(nullptr);
    UnregisterDialogClass("TfrmVireldoListExchange");
    PriceDataFixture::TearDown();
  }
  std::vector<std::string> Login() const { return {"StartOfURL=" + service.Url(), "Username=u", "Password=p"}; }
  // The menu command; Act runs inside the window, which is closed after it.
  bool Open(std::function<void(TfrmVireldoListExchange*)> Act) {
    QObject owner;
    bool seen = false;
    OnModalNamed(
        "frmVireldoListExchange",
        [&](QDialog* d) {
          seen = true;
          Act(static_cast<TfrmVireldoListExchange*>(d));
          if (d->isVisible()) d->findChild<QPushButton*>("btnClose")->click();
        },
        &owner);
    frame->findChild<QAction*>("mitmVireldoListExchange")->trigger();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return seen;
  }
  static std::vector<std::string> Rows(QTreeWidget* t) {
    std::vector<std::string> out;
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
      QTreeWidgetItem* top = t->topLevelItem(i);
      out.push_back(top->text(0).toStdString() + (top->isExpanded() ? " +" : " -"));
      for (int c = 0; c < top->childCount(); ++c)
        out.push_back("  " + top->child(c)->text(0).toStdString() + " " + top->child(c)->text(1).toStdString());
    }
    return out;
  }
  static QTreeWidgetItem* Find(QTreeWidget* t, const std::string& Text) {
    const auto found = t->findItems(QString::fromStdString(Text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  }
  // A quote list of the catalogue's folder.
  std::string WriteQuoteList(const std::string& Name, const std::vector<TSymbolRec>& Symbols) {
    TFileDescList* lists = UserFileCatalogue(2);
    const std::string file = lists->Folder() + Name + ".mql";
    fs::create_directories(fs::path(file).parent_path());
    TGroupedWatchList list;
    for (const TSymbolRec& s : Symbols) list.Groups.AddQuote(std::make_unique<TWatchListQuote>(s, 1));
    list.SaveToFile(file);
    return file;
  }

  VireldoTestServer service;
  std::vector<TRemoteActionEntry> log;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(VireldoExchange, NoProviderOrNoLoginOpensNothing) {
  {
    VireldoProvider none({});
    EXPECT_FALSE(Open([](TfrmVireldoListExchange*) {}));
  }
  {
    VireldoProvider noPassword({"StartOfURL=" + service.Url(), "Username=u"});
    EXPECT_FALSE(Open([](TfrmVireldoListExchange*) {}));
  }
  EXPECT_EQ(service.http.RequestCount(), 0u);
  EXPECT_TRUE(log.empty());
}

TEST_F(VireldoExchange, CatalogueFillsTheRemoteTreeByType) {
  VireldoProvider provider(Login());
  std::vector<std::string> all, growth, types;
  ASSERT_TRUE(Open([&](TfrmVireldoListExchange* w) {
    auto* tree = w->findChild<QTreeWidget*>("vdtVireldo");
    ASSERT_TRUE(Until([&] { return tree->topLevelItemCount() > 0; }));
    all = Rows(tree);
    auto* chooser = w->findChild<QComboBox*>("cbxVireldo");
    for (int i = 0; i < chooser->count(); ++i) types.push_back(chooser->itemText(i).toStdString());
    w->resize(760, 480);
    const fs::path shot = dir / "exchange.png";
    w->grab().save(QString::fromStdString(shot.string()));
    KeepPicture(shot, "vireldo-list-exchange.png");
    chooser->setCurrentIndex(1);
    growth = Rows(tree);
    // Buttons follow the selections.
    EXPECT_FALSE(w->findChild<QPushButton*>("btnAddToMivo")->isEnabled());
    tree->setCurrentItem(Find(tree, "Tech Leaders"));
    EXPECT_TRUE(w->findChild<QPushButton*>("btnAddToMivo")->isEnabled());
    EXPECT_FALSE(w->findChild<QPushButton*>("btnOverwriteVireldo")->isEnabled());
  }));
  EXPECT_EQ(types, (std::vector<std::string>{"All Lists", "Growth", "Value"}));
  EXPECT_EQ(all, (std::vector<std::string>{"Growth +", "  Tech Leaders 3", "Value +", "  Cheap Banks 2"}));
  EXPECT_EQ(growth, (std::vector<std::string>{"Growth +", "  Tech Leaders 3"}));
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].Kind, 2);
  EXPECT_EQ(log[0].Caption1, "Precomputed Lists");
  EXPECT_EQ(log[1].Kind, 3);
  EXPECT_FALSE(log[1].Failed);
}

TEST_F(VireldoExchange, EmptyCatalogueStopsTheWaitAndClosesTheEntry) {
  VireldoProvider provider(Login());
  service.Answer("AvailableList",
                 [](const THttpTestRequest&) { return VireldoTestServer::Envelope("AvailableList", "<Result/>"); });
  ASSERT_TRUE(Open([&](TfrmVireldoListExchange* w) {
    ASSERT_TRUE(Until([&] { return log.size() >= 2; }));
    EXPECT_FALSE(w->findChild<QWidget*>("aniWaiting")->isVisible());
  }));
  EXPECT_EQ(log[1].Kind, 3);
}

TEST_F(VireldoExchange, NewStoresTheDownloadedListAsAQuoteList) {
  VireldoProvider provider(Login());
  service.Answer("GetStockList", [](const THttpTestRequest&) {
    return VireldoTestServer::Envelope("GetStockList", "<Result><item>MSFT</item><item>IBM</item><item>ZZZZ</item></Result>");
  });
  FileDialogRecorder files;
  const std::string target = UserFileCatalogue(2)->Folder() + "Tech Leaders.mql";
  files.Answer({target});
  std::size_t requestsAfterFirst = 0;
  ASSERT_TRUE(Open([&](TfrmVireldoListExchange* w) {
    auto* tree = w->findChild<QTreeWidget*>("vdtVireldo");
    ASSERT_TRUE(Until([&] { return Find(tree, "Tech Leaders") != nullptr; }));
    tree->setCurrentItem(Find(tree, "Tech Leaders"));
    w->findChild<QPushButton*>("btnAddToMivo")->click();
    ASSERT_TRUE(Until([&] { return fs::exists(target); }));
    requestsAfterFirst = service.http.RequestCount();
    // Loaded already: the next New writes at once, without a request.
    files.Answer({UserFileCatalogue(2)->Folder() + "Again.mql"});
    w->findChild<QPushButton*>("btnAddToMivo")->click();
    EXPECT_TRUE(fs::exists(UserFileCatalogue(2)->Folder() + "Again.mql"));
    EXPECT_EQ(service.http.RequestCount(), requestsAfterFirst);
  }));
  ASSERT_FALSE(files.shown.empty());
  EXPECT_EQ(files.shown[0].caption, "Save File As...");
  EXPECT_EQ(files.shown[0].filter, "Quote Lists (*.mql)|*.mql");
  EXPECT_EQ(files.shown[0].fileName, "Tech Leaders");
  EXPECT_TRUE(files.shown[0].overwritePrompt);
  TGroupedWatchList saved;
  ASSERT_TRUE(saved.LoadFromFile(target));
  std::vector<std::string> quotes;
  for (int g = 0; g < saved.Groups.Count(); ++g)
    for (int q = 0; q < saved.Groups.GetItem(g)->Quotes.Count(); ++q) {
      const TSymbolRec& s = saved.Groups.GetItem(g)->Quotes.GetItem(q)->Symbol;
      quotes.push_back(s.Symbol + "/" + s.Exchange);
    }
  EXPECT_EQ(quotes, (std::vector<std::string>{"MSFT/NYSE", "IBM/NYSE", "ZZZZ/"}));
}

TEST_F(VireldoExchange, OverwriteRemoteSendsOnlyUnitedStatesSymbols) {
  VireldoProvider provider(Login());
  std::string body;
  service.Answer("InputStockList", [&](const THttpTestRequest& r) {
    body = r.Body;
    return VireldoTestServer::Envelope("InputStockList", "<sMessage>OK</sMessage>");
  });
  WriteQuoteList("Mixed", {Rec("MSFT", "NYSE"), Rec("BHP", "ASX"), Rec("IBM", "NYSE")});
  std::vector<std::string> after;
  ASSERT_TRUE(Open([&](TfrmVireldoListExchange* w) {
    auto* remote = w->findChild<QTreeWidget*>("vdtVireldo");
    auto* own = w->findChild<QTreeWidget*>("vdtMivo");
    ASSERT_TRUE(Until([&] { return Find(remote, "Cheap Banks") != nullptr; }));
    remote->setCurrentItem(Find(remote, "Cheap Banks"));
    ASSERT_NE(Find(own, "Mixed"), nullptr);
    own->setCurrentItem(Find(own, "Mixed"));
    ASSERT_TRUE(w->findChild<QPushButton*>("btnOverwriteVireldo")->isEnabled());
    w->findChild<QPushButton*>("btnOverwriteVireldo")->click();
    ASSERT_TRUE(Until([&] { return w->SelectedList() && !w->SelectedList()->Busy(); }));
    after = Rows(remote);
  }));
  EXPECT_NE(body.find("<sList xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[2]\">"
                      "<item xsi:type=\"xsd:string\">MSFT</item><item xsi:type=\"xsd:string\">IBM</item></sList>"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("<sListName xsi:type=\"xsd:string\">Mixed</sListName>"), std::string::npos);
  EXPECT_NE(std::find(after.begin(), after.end(), "  Mixed 2"), after.end());
}

TEST_F(VireldoExchange, ClosingDuringADownloadLeavesNoCompletionBehind) {
  VireldoProvider provider(Login());
  service.Answer("GetStockList", [](const THttpTestRequest&) {
    THttpTestReply r = VireldoTestServer::Envelope("GetStockList", "<Result><item>MSFT</item></Result>");
    r.DelayMs = 400;
    return r;
  });
  ASSERT_TRUE(Open([&](TfrmVireldoListExchange* w) {
    auto* tree = w->findChild<QTreeWidget*>("vdtVireldo");
    ASSERT_TRUE(Until([&] { return Find(tree, "Tech Leaders") != nullptr; }));
    tree->setCurrentItem(Find(tree, "Tech Leaders"));
    w->findChild<QPushButton*>("btnAddToMivo")->click();
  }));
  // The window and its lists are gone; the worker's end finds nothing to call.
  ServeFor(std::chrono::milliseconds(1500));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace mivo::test
