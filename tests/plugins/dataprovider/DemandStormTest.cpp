// A chart opened on a security without local data, with the program's router,
// libOrvalis.so as its "MIVO" provider and the loopback data-on-demand server
// as the "Demand" row: whatever the server answers without bars, the chart
// asks once, says "There is No Data Available For ..." once and the program
// stays idle (the server's count); the frame's Refresh asks once more, and a
// look-up after the retry time once more again, never more. Server rows
// saved in the settings window are what the next requests use.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/MainThreadDispatcher.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "online/MivoThread.h"
#include "online/ReferenceDataThreads.h"
#include "online/forms/ConnectionSettingsForms.h"
#include "setup/forms/ApplicationOptionsForm.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "online/RemoteDataUnit.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/RemoteDataHost.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/DataOnDemandTestServer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/OnlineWatcher.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

using namespace std::chrono_literals;

// The new-chart dialog gets the symbol typed into its focused field and Return.
void AnswerChartDialog(const QString& text) {
  auto* timer = new QTimer(qApp);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, text] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      if (auto* field = qobject_cast<QLineEdit*>(dialog->focusWidget())) {
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
      }
      timer->deleteLater();
    } else if (++*tries > 200) {
      timer->deleteLater();
    }
  });
  timer->start(25);
}

class DemandStormTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    server.Trust();
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    SymbolsDatabase->AddExchange("ASX", "Australia", "Australian Securities Exchange");
    TSymbolsDatabaseCB::FreeExchanges();
    TExchange* asx = SymbolsDatabase->GetExchanges()->FindByCode("ASX");
    ASSERT_NE(asx, nullptr);
    asx->DataProvider = "MIVO";
    TServerList* servers = MainDatabase->Servers();
    ASSERT_NE(servers, nullptr);
    for (int i = 0; i < servers->Count(); ++i)
      if (servers->GetServer(i)->Description.find("Demand") != std::string::npos)
        servers->GetServer(i)->Address = server.HostPort();
    ASSERT_EQ(servers->DemandServerAddress(), server.HostPort());
    KelvarnSettings()->SetLoginID("tester");
    KelvarnSettings()->SetLoginPassword("abc123");
    KelvarnSettings()->SetNoDataUpdateType(duAuto);
    SetRemoteDataFactory([this]() -> std::unique_ptr<TRemoteData> {
      TRemoteDataHost host = MakeProgramRemoteDataHost();
      host.DemandRetryFirst = retryFirst;
      auto router =
          std::make_unique<TRemoteDataUnit>(BinaryDir() / "MivoDesk", TVersion{}, std::move(host), std::make_unique<TOnline>());
      return router;
    });
    RegisterChartWindow();
    FrameCommandHooks().NewChart = OpenNewChartWindow;
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    FrameCommandHooks() = TFrameCommandHooks();
    TGlobalForms::UnregisterWindowClass("Chart");
    FreeRemoteData();
    SetRemoteDataFactory(nullptr);
    PriceDataFixture::TearDown();
  }
  std::size_t Asked(const std::string& symbol) const {
    std::size_t n = 0;
    for (const std::string& q : server.Queries("hist"))
      if (q.find("SymbolID=" + symbol + "&") != std::string::npos) ++n;
    return n;
  }
  long Said(const std::string& text) const { return std::count(messages.begin(), messages.end(), text); }
  TfrmChart* ChartOf(const std::string& symbol) const {
    for (const auto& w : frame->OpenWindows)
      if (auto* chart = dynamic_cast<TfrmChart*>(w->Form))
        if (chart->GetWindowTitle() == "Chart - " + symbol) return chart;
    return nullptr;
  }

  DataOnDemandTestServer server{true};
  std::unique_ptr<TfrmMain> frame;
  std::chrono::milliseconds retryFirst{std::chrono::minutes(10)};
};

TEST_F(DemandStormTest, AHistoryWithoutBarsIsAskedOnceAndSaidOnce) {
  const struct {
    const char* symbol;
    const char* reply;  // printf form: the symbol
  } cases[] = {
      {"NODATA", "<hist s=\"%s\" u=\"1\" rc=\"0\"><x>nodata</x></hist>"},
      {"RCZERO", "<hist s=\"%s\" u=\"1\" rc=\"0\"></hist>"},
      {"NOROWS", "<hist s=\"%s\" u=\"1\" rc=\"5\"></hist>"},
      {"NOHIST", "<reply><r><c>1</c></r></reply>"},
      {"ERRSTAT", "<hist s=\"%s\" u=\"1\" rc=\"1\"><x>Server busy</x></hist>"},
      {"UNAUTH", "<hist s=\"%s\" u=\"1\" rc=\"0\"><x>unauthorised</x></hist>"},
  };
  for (const auto& c : cases) AddSymbolRow(c.symbol, "ASX", "No local data");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    char reply[256];
    std::snprintf(reply, sizeof reply, c.reply, c.symbol);
    server.Reply("hist", reply);
    const std::string said = std::string("There is No Data Available For ") + c.symbol + ".";
    answer = mrOk;
    AnswerChartDialog(c.symbol);
    frame->Commands()->Execute("actChartNew");
    ASSERT_TRUE(Until([&] { return Said(said) > 0; }, 30s)) << Asked(c.symbol);
    // Idle from then on: no request, no second message.
    ServeFor(10s);
    EXPECT_EQ(Asked(c.symbol), 1u);
    EXPECT_EQ(Said(said), 1);
    TfrmChart* chart = ChartOf(c.symbol);
    ASSERT_NE(chart, nullptr);
    // The user refreshes: one more request, said once more.
    frame->CurrentWindow = chart;
    frame->Commands()->Execute("lblRefresh");
    ASSERT_TRUE(Until([&] { return Said(said) > 1; }, 30s)) << Asked(c.symbol);
    ServeFor(2s);
    EXPECT_EQ(Asked(c.symbol), 2u);
    EXPECT_EQ(Said(said), 2);
  }
}

// A router whose first retry comes soon.
class DemandRetryTest : public DemandStormTest {
protected:
  DemandRetryTest() { retryFirst = 300ms; }
};

// A repeat goes only once its retry time has come, and only one.
TEST_F(DemandRetryTest, ALookUpAfterTheRetryTimeRepeatsOnce) {
  AddSymbolRow("LATER", "ASX", "No local data");
  server.Reply("hist", "<hist s=\"LATER\" u=\"1\" rc=\"0\"><x>nodata</x></hist>");
  TSymbolRec rec;
  rec.Symbol = "LATER";
  rec.Exchange = "ASX";
  rec.Occurrence = 1;
  // The router tells its observers when a request ended without data.
  RecordingObserver ends;
  RemoteData()->Attach(&ends);
  auto failures = [&] { return std::count_if(ends.calls.begin(), ends.calls.end(), [](const auto& c) { return c.kind == 66; }); };
  bool requested = false;
  TSecurityServices::GetSecurity(rec, requested, 0, 2);
  EXPECT_TRUE(requested);
  ASSERT_TRUE(Until([&] { return failures() == 1; }, 30s));
  // Before the retry time: answered from the failure, nothing sent.
  TSecurityServices::GetSecurity(rec, requested, 0, 2);
  EXPECT_FALSE(requested);
  ServeFor(400ms);
  TSecurityServices::GetSecurity(rec, requested, 0, 2);
  EXPECT_TRUE(requested);
  ASSERT_TRUE(Until([&] { return failures() == 2; }, 30s));
  ServeFor(1500ms);
  for (int i = 0; i < 50; ++i) TSecurityServices::GetSecurity(rec, requested, 0, 2);
  EXPECT_FALSE(requested);
  ServeFor(500ms);
  EXPECT_EQ(Asked("LATER"), 2u);
  RemoteData()->Detach(&ends);
}

// File > Settings > Servers: rows edited in their dialog and saved with OK
// are what the next chart request, the next reference-data request and the
// exit message use, without a restart; the columns the page does not edit
// stay as they were.
TEST_F(DemandStormTest, SavedServerRowsAreUsedAtOnceAndKeepTheirOtherColumns) {
  DataOnDemandTestServer moved{true};
  moved.Trust();
  // The stored rows: the demand server on the first loopback host, with mail and support columns.
  {
    struct Row {
      std::string description, address, mail, support;
    };
    const Row given[] = {{"MIVO Primary Server", "data.old.example", "mail.old.example", "support@old.example"},
                         {"MIVO Demand Server", server.HostPort(), "mail.demand.example", "help@demand.example"}};
    TServerList rows;
    for (const Row& g : given) {
      auto row = std::make_unique<TServer>();
      row->Description = g.description;
      row->Address = g.address;
      row->Order = rows.Count() + 1;
      row->MailServer = g.mail;
      row->SupportAddress = g.support;
      rows.Add(std::move(row));
    }
    ASSERT_TRUE(rows.Save());
  }
  ASSERT_EQ(MainDatabase->Servers()->DemandServerAddress(), server.HostPort());
  server.Reply("hist", "<hist s=\"BEFORE\" u=\"1\" rc=\"0\"><x>nodata</x></hist>");
  moved.Reply("hist", "<hist s=\"AFTER\" u=\"1\" rc=\"0\"><x>nodata</x></hist>");
  AddSymbolRow("BEFORE", "ASX", "No local data");
  AddSymbolRow("AFTER", "ASX", "No local data");
  auto chart = [&](const char* symbol) {
    const std::string said = std::string("There is No Data Available For ") + symbol + ".";
    answer = mrOk;
    AnswerChartDialog(symbol);
    frame->Commands()->Execute("actChartNew");
    return Until([&] { return Said(said) > 0; }, 30s);
  };
  auto askedOf = [](const DataOnDemandTestServer& s, const std::string& symbol) {
    std::size_t n = 0;
    for (const std::string& q : s.Queries("hist"))
      if (q.find("SymbolID=" + symbol + "&") != std::string::npos) ++n;
    return n;
  };
  auto reached = [](const DataOnDemandTestServer& s, const std::string& part) {
    std::size_t n = 0;
    for (const THttpTestRequest& r : s.Requests())
      if (r.Path.find(part) != std::string::npos) ++n;
    return n;
  };
  ASSERT_TRUE(chart("BEFORE"));
  EXPECT_EQ(askedOf(server, "BEFORE"), 1u);

  // Both rows changed in the "Edit Server" dialog, then OK.
  KelvarnSettings()->WriteBool("General", "EditServers", true);
  bool saved = false;
  OnModalNamed("frmApplicationOptions", [&](QDialog* d) {
    auto* w = static_cast<TfrmApplicationOptions*>(d);
    const std::pair<const char*, std::string> edits[] = {{"Primary", "data.new.example"},
                                                         {"Demand", moved.HostPort()}};
    for (const auto& [which, address] : edits) {
      int row = -1;
      for (int i = 0; i < w->lstServers->count(); ++i)
        if (w->lstServers->item(i)->text().contains(which)) row = i;
      ASSERT_GE(row, 0) << which;
      w->lstServers->setCurrentRow(row);
      const std::string to = address;
      OnModalNamed("frmServerDetails", [to](QDialog* e) {
        auto* details = static_cast<TfrmServerDetails*>(e);
        details->edtServerAddress->setText(QString::fromStdString(to));
        details->Buttons.btnOK->click();
      });
      w->btnEditServer->click();
      EXPECT_TRUE(w->lstServers->item(row)->text().startsWith(QString::fromStdString(to)));
    }
    w->btnOK->click();
    saved = !w->isVisible();
  });
  frame->Commands()->Execute("mitmFileSettings");
  Until([&] { return saved; }, 5s);
  ASSERT_TRUE(saved) << (messages.empty() ? "" : messages.back());

  // The columns the page does not show are as they were.
  TServerList stored;
  ASSERT_TRUE(MainDatabase->LoadServers(stored));
  ASSERT_EQ(stored.Count(), 2);
  EXPECT_EQ(stored.GetServer(0)->Address, "data.new.example");
  EXPECT_EQ(stored.GetServer(0)->MailServer, "mail.old.example");
  EXPECT_EQ(stored.GetServer(0)->SupportAddress, "support@old.example");
  EXPECT_EQ(stored.GetServer(1)->Address, moved.HostPort());
  EXPECT_EQ(stored.GetServer(1)->MailServer, "mail.demand.example");
  EXPECT_EQ(stored.GetServer(1)->SupportAddress, "help@demand.example");

  // The next chart asks the new host through a provider connected anew.
  ASSERT_TRUE(chart("AFTER"));
  EXPECT_EQ(askedOf(moved, "AFTER"), 1u);
  EXPECT_EQ(askedOf(server, "AFTER"), 0u);
  // The next reference-data worker posts to the new host.
  bool ended = false;
  auto* worker = new TMivoClassificationsThread(true);
  worker->FreeOnTerminate = true;
  worker->OnTerminate = [&ended](TMivoThread*) { ended = true; };
  worker->Resume();
  ASSERT_TRUE(Until([&] { return ended; }, 30s));
  EXPECT_EQ(reached(moved, "/scripts/MivoDataUpdateWebSrvP.dll/classifications"), 1u);
  EXPECT_EQ(reached(server, "/scripts/MivoDataUpdateWebSrvP.dll/classifications"), 0u);
  // Closing the frame sends the exit message there too.
  answer = mrYes;
  frame->close();
  ServeFor(100ms);
  EXPECT_EQ(reached(moved, "/scripts/MivoDataUpdateWebSrvP.dll/ExitMessage"), 1u);
  EXPECT_EQ(reached(server, "/scripts/MivoDataUpdateWebSrvP.dll/ExitMessage"), 0u);
}

}  // namespace
}  // namespace mivo::test
