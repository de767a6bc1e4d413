// Server scans: the request documents, the "runscan" worker against a
// loopback scan service, and the scanner window's server scan with its
// time-out, error and empty replies.
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <thread>

#include "database/ClientExchangeUnit.h"
#include "online/ScanThread.h"
#include "scanner/ChartScannerItems.h"
#include "scanner/ScannerInitialisationUnit.h"
#include "scanner/ServerScanReply.h"
#include "scanner/ServerScanRequest.h"
#include "scanner/forms/ScanResultsFrame.h"
#include "scanner/forms/ScannerWindow.h"
#include "indicators/IndicatorRegistration.h"
#include "tests/scanner/ScanServiceTestServer.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/QtDispatcher.h"

namespace mivo::test {
namespace {

const char* const kHead = "<?xml version=|1.0| standalone=|yes| ?><ScanParams>";

std::string GapRecord(const char* element, const char* instrument, int seq, const char* date, const char* type,
                      const std::string& country = "Australia") {
  return std::string("<") + element + "><r co=|" + country + "| e=|| inst=|" + instrument + "| P1=|| P2=|| Seq=|" +
         std::to_string(seq) + "| FromDate=|" + date + "| CurrDay=|0| PrevDay=|10| SearchType=|" + type + "|  /></" +
         element + ">";
}

TScannerCriteriaItemList& TwoCriteria() {
  static TScannerCriteriaItemList list;
  if (list.Count() == 0) {
    list.AddItem(CreateScannerItem<TChartScannerGapUp>("Chart", "Gap Up"));
    list.AddItem(CreateScannerItem<TChartScannerNewHigh>("Chart", "New High"));
  }
  return list;
}

TEST(ServerScanRequest, RecordsPerCriterionAndGroupInTheirOrder) {
  struct Case {
    const char* name;
    TDateTime date;
    bool indices;
    std::string expected;
  };
  const Case cases[] = {
      {"current data, stocks and indices", 0, true,
       std::string(kHead) + GapRecord("S5", "Stock", 0, "0", "1") + GapRecord("S5", "Index", 0, "0", "1") +
           GapRecord("S6", "Stock", 1, "0", "1") + GapRecord("S6", "Index", 1, "0", "1") + "</ScanParams>"},
      {"a search date, stocks only", EncodeDate(2008, 3, 3), false,
       std::string(kHead) + GapRecord("S5", "Stock", 0, "20080303", "1") +
           GapRecord("S6", "Stock", 1, "20080303", "1") + "</ScanParams>"},
  };
  for (const Case& c : cases) {
    TServerScanRequest r;
    r.Criteria = &TwoCriteria();
    r.Date = c.date;
    r.AddGroup({"Stock", "Australia", "", "", ""});
    if (c.indices) r.AddGroup({"Index", "Australia", "", "", ""});
    EXPECT_EQ(r.Build(), c.expected) << c.name;
  }
}

TEST(ServerScanRequest, APresetSendsItsNameOncePerGroup) {
  TServerScanRequest r;
  r.Criteria = &TwoCriteria();
  r.Predefined = true;
  r.ScanName = "Breakouts";
  r.AddGroup({"Stock", "Australia", "", "", ""});
  r.AddGroup({"Index", "Australia", "", "", ""});
  EXPECT_EQ(r.Build(), std::string(kHead) +
                           "<S7><r co=|Australia| e=|| inst=|Stock| P1=|| P2=|| ScanName=|Breakouts|  FromDate=|0| "
                           "/></S7><S7><r co=|Australia| e=|| inst=|Index| P1=|| P2=|| ScanName=|Breakouts|  "
                           "FromDate=|0| /></S7></ScanParams>");
}

TEST(ServerScanRequest, NamesAreEscapedSoTheDocumentHolds) {
  TServerScanRequest r;
  r.Predefined = true;
  r.ScanName = "Highs & Lows <20|50>";
  r.AddGroup({"Stock", "A&B|C", "", "", ""});
  // An equal group adds its parameter texts to the one held.
  r.AddGroup({"STOCK", "a&b|c", "", "x", "y"});
  EXPECT_EQ(r.Groups.size(), 1u);
  EXPECT_EQ(r.Build(), std::string(kHead) +
                           "<S7><r co=|A&amp;B&#124;C| e=|| inst=|Stock| P1=|x| P2=|y| ScanName=|Highs &amp; Lows "
                           "&lt;20&#124;50&gt;|  FromDate=|0| /></S7></ScanParams>");
  EXPECT_EQ(EscapeRequestAttribute("Plain name 1"), "Plain name 1");
  // A double quote would be sent as the quote character itself.
  EXPECT_EQ(EscapeRequestAttribute("Top \"10\""), "Top &quot;10&quot;");
}

// ---------------------------------------------------------------------------

// The online tests' symbols database with an exchange list, which quotes ask for.
class TScanSymbolsDatabase : public TTestSymbolsDatabase {
public:
  TClientExchangeList* GetExchanges() override { return &Exchanges; }
  bool CompleteSymbolRec(TSymbolRec&) override { return true; }
  bool SymbolExists(const TSymbolRec&) override { return true; }
  void GetSymbolDescription(const TSymbolRec& rec, std::string& text) override { text = rec.Symbol + " Limited"; }
  void FillScannableStockMarkets(TItemList& markets) override {
    markets.Clear();
    markets.Add("Australia");
  }
  TClientExchangeList Exchanges;
};

class ScanServiceTest : public OnlineFixture {
protected:
  static void SetUpTestSuite() {
    RegisterIndicators();
    RegisterScannerItems();
  }
  void SetUp() override {
    OnlineFixture::SetUp();
    SymbolsDatabase = &scanSymbols;
    // Results of the workers come to this thread through Qt's event loop, as in the program.
    RunDispatcherOnQtLoop();
    SetRemoteActionLog([this](const TRemoteActionEntry& e) { actions.push_back(e); });
  }
  void TearDown() override {
    SetRemoteActionLog(nullptr);
    TMainThreadDispatcher::Instance().SetWakeUp({});
    OnlineFixture::TearDown();
  }

  // Runs the worker over one reply into the result.
  int Run(const ScanServiceTestServer::TReply& reply, TScanerResult& result, int criteria = 2) {
    service.Queue(reply);
    auto* t = new TMivoScanThread(true);
    t->CriteriaCount = criteria;
    t->Result = &result;
    t->RequestXML = "<ScanParams/>";
    int code = 99;
    t->OnScanDone = [&code](TMivoScanThread* done) { code = done->ErrorCode; };
    t->Resume();
    t->WaitFor();
    return code;
  }
  static std::vector<std::string> Symbols(const TScanerResult& r) {
    std::vector<std::string> s;
    for (int i = 0; i < r.AllRows.Count(); ++i) s.push_back(r.AllRows.GetItem(i)->Symbol);
    return s;
  }

  TScanSymbolsDatabase scanSymbols;
  ScanServiceTestServer service{server};
  std::vector<TRemoteActionEntry> actions;
};

TEST_F(ScanServiceTest, ASecurityUnderTwoDetailsIsOneRowWithBothResults) {
  TScanerResult r;
  EXPECT_EQ(Run({0, "",
                 "<scanner scantype=\"1\" ordered=\"no\"><scaninfo d=\"20240112\" dm=\"20240112183000\"/>"
                 "<detail seq=\"0\" inst=\"Stock\"><r s=\"BHP\" e=\"ASX\" u=\"1\" sr=\"gap 2%\" ho=\"yes\"/>"
                 "<r s=\"BAD\" e=\"\" u=\"1\" sr=\"x\"/></detail>"
                 "<detail seq=\"1\" inst=\"Stock\"><r s=\"BHP\" e=\"ASX\" u=\"1\" sr=\"new high\"/>"
                 "<r s=\"RIO\" e=\"ASX\" u=\"abc\" sr=\"y\"/></detail>"
                 "<detail seq=\"7\"><r s=\"CBA\" e=\"ASX\" u=\"1\" sr=\"z\"/></detail></scanner>"},
                r),
            0);
  // RIO's occurrence does not convert and BAD has no exchange; seq 7 lies past the criteria.
  ASSERT_EQ(Symbols(r), (std::vector<std::string>{"BHP", "CBA"}));
  const TScannerResultItem& bhp = *r.AllRows.GetItem(0);
  EXPECT_EQ(bhp.Results, (std::vector<bool>{true, true}));
  EXPECT_EQ(bhp.Display, (std::vector<std::string>{"gap 2%", "new high"}));
  EXPECT_EQ(bhp.Instrument, "Stock");
  EXPECT_EQ(bhp.Description, "BHP Limited");  // completed from the symbols database
  EXPECT_TRUE(bhp.Optionable);
  EXPECT_EQ(r.AllRows.GetItem(1)->Results, (std::vector<bool>{false, false}));
  EXPECT_EQ(r.DataDate, EncodeDate(2024, 1, 12));
  EXPECT_NEAR(r.ServerDate, EncodeDate(2024, 1, 12) + 18.5 / 24, 1e-6);
  ASSERT_EQ(service.Requests().size(), 1u);
  EXPECT_EQ(service.Requests()[0], "<ScanParams/>");
}

TEST_F(ScanServiceTest, UnorderedRepliesAreSortedByResultTypeThenSymbol) {
  const std::string rows = "<detail seq=\"0\"><r s=\"ZED\" e=\"ASX\" u=\"1\" rt=\"Watch\"/>"
                           "<r s=\"abc\" e=\"ASX\" u=\"1\"/><r s=\"MID\" e=\"ASX\" u=\"1\" rt=\"Setup\" tt=\"Short\"/>"
                           "<r s=\"Bee\" e=\"ASX\" u=\"1\" rt=\"Setup\"/></detail></scanner>";
  TScanerResult unordered, ordered;
  Run({0, "", "<scanner scantype=\"1\">" + rows}, unordered);
  EXPECT_EQ(Symbols(unordered), (std::vector<std::string>{"Bee", "MID", "ZED", "abc"}));
  EXPECT_EQ(unordered.AllRows.GetItem(1)->TradeType, 2);
  Run({0, "", "<scanner scantype=\"1\" ordered=\"TRUE\">" + rows}, ordered);
  EXPECT_EQ(Symbols(ordered), (std::vector<std::string>{"ZED", "abc", "MID", "Bee"}));
}

TEST_F(ScanServiceTest, RowsPerElementSeriesColumnsAndStrategies) {
  TScanerResult r;
  Run({0, "",
       "<scanner scantype=\"2\" ordered=\"1\">"
       "<column seq=\"0\" name=\"Pattern\" hint=\"The pattern\"/>"
       "<as sp=\"Period=|14|\" sn=\"RSI\"/><as><sp>Length=|5|,</sp><sn>MA</sn></as><rs sn=\"Volume\"/>"
       "<wr s=\"BHP\" e=\"ASX\" u=\"1\" inst=\"Stock\"><val seq=\"1\" sr=\"flag\"/><val seq=\"4\" sr=\"no\"/>"
       "<sr_sid>12</sr_sid><sr_lne>x</sr_lne><sr_sdesc>Bull call</sr_sdesc><sr_dis>Buy 1|Sell 1|</sr_dis>"
       "<sr_ent>1.5|2.25|</sr_ent></wr>"
       "<r s=\"BHP\" e=\"ASX\" u=\"1\"><val seq=\"0\" sr=\"daily\"/></r></scanner>"},
      r);
  ASSERT_EQ(r.AllRows.Count(), 2);  // one row per element, even for the same security
  const TScannerResultItem& weekly = *r.AllRows.GetItem(0);
  EXPECT_EQ(weekly.Compression, scWeekly);
  EXPECT_EQ(weekly.Results, (std::vector<bool>{false, true}));
  EXPECT_EQ(weekly.Display[1], "flag");
  EXPECT_EQ(weekly.Strategy.StratId, 12);
  EXPECT_EQ(weekly.Strategy.LineId, -1);
  EXPECT_EQ(weekly.Strategy.StratDesc, "Bull call");
  EXPECT_EQ(weekly.Strategy.LegDescriptions, (std::vector<std::string>{"Buy 1", "Sell 1"}));
  EXPECT_EQ(weekly.Strategy.LegEntryPrices, (std::vector<double>{1.5, 2.25}));
  EXPECT_TRUE(r.HasStrategies);
  EXPECT_EQ(r.AllRows.GetItem(1)->Compression, scDaily);
  ASSERT_EQ(r.Columns.Count(), 1);
  EXPECT_EQ(r.Columns.GetItem(0)->ColumnName, "Pattern");
  EXPECT_EQ(r.Columns.GetItem(0)->Sequence, 0);
  EXPECT_EQ(r.Columns.GetItem(0)->Filter, 1);
  // "sp" before "sn" still gives the name part first.
  EXPECT_EQ(r.AdditionalSeries, "\"SeriesName=RSI\",Period=\"14\",|\"SeriesName=MA\",Length=\"5\",|");
  EXPECT_EQ(r.RemoveSeries, "\"SeriesName=Volume\",|");
}

TEST_F(ScanServiceTest, FailedRepliesAddNoRows) {
  const std::string body = "<scanner><detail seq=\"0\"><r s=\"BHP\" e=\"ASX\" u=\"1\" sr=\"x\"/></detail></scanner>";
  TScanerResult timedOut, failed, empty;
  EXPECT_EQ(Run({-101, "", body}, timedOut), -101);
  EXPECT_EQ(Symbols(timedOut), (std::vector<std::string>{"BHP"}));
  EXPECT_EQ(Run({7, "Login refused", body}, failed), -1);
  EXPECT_EQ(failed.AllRows.Count(), 0);
  EXPECT_EQ(Run({0, "", ""}, empty), -1);
  EXPECT_EQ(empty.AllRows.Count(), 0);
}

TEST(ServerScanReply, BooleansOfTheReply) {
  for (const char* t : {"yes", "On", "TRUE", "1", "-3"}) {
    bool v = false;
    EXPECT_TRUE(ParseReplyBoolean(t, v) && v) << t;
  }
  for (const char* f : {"no", "OFF", "False", "0"}) {
    bool v = true;
    EXPECT_TRUE(ParseReplyBoolean(f, v) && !v) << f;
  }
  bool v = true;
  EXPECT_FALSE(ParseReplyBoolean("maybe", v));
}

// The reader fed part by part, as the walk meets a reply.
TEST(ServerScanReply, RowWidthsFromTheColumnsAndTheListsOfAStrategy) {
  TServerScanReplyReader r(-1);  // a pre-computed list: the reply says how wide its rows are
  r.StartElement("scanner", {{"scantype", "2"}});
  r.StartElement("column", {{"seq", "0"}, {"name", "A"}});
  r.EndElement("column");
  r.StartElement("column", {{"seq", "1"}, {"name", "B"}});
  r.EndElement("column");
  r.StartElement("column", {{"name", "no sequence"}});
  r.EndElement("column");
  r.StartElement("val", {{"seq", "0"}, {"sr", "no row yet"}});  // ignored
  r.StartElement("r", {{"s", "BHP"}, {"e", "ASX"}, {"u", "1"}});
  r.StartElement("val", {{"seq", "1"}, {"sr", "B of BHP"}});
  r.StartElement("val", {{"seq", "2"}, {"sr", "past the row"}});  // ignored
  struct Case {
    const char* element;
    const char* text;
    std::vector<double> numbers;
  };
  // Every number ends with "|": a last piece without one is dropped.
  for (const Case& c : {Case{"sr_ent", "1.5|2.25|", {1.5, 2.25}}, Case{"sr_ent", "1.5|2.25", {1.5}},
                        Case{"sr_ent", "1.5|x|", {1.5, -1}}}) {
    r.Content(c.element, c.text);
    EXPECT_EQ(r.Staged.AllRows.GetItem(0)->Strategy.LegEntryPrices, c.numbers) << c.text;
  }
  r.EndElement("r");
  ASSERT_EQ(r.Staged.AllRows.Count(), 1);
  EXPECT_EQ(r.Staged.AllRows.GetItem(0)->Results, (std::vector<bool>{false, true}));
  EXPECT_EQ(r.Staged.AllRows.GetItem(0)->Display[1], "B of BHP");
}

// ---------------------------------------------------------------------------
// The window's server scan.

class ScannerWindowServerScan : public ScanServiceTest {
protected:
  void SetUp() override {
    ScanServiceTest::SetUp();
    dialogs.Answer(mrNo);  // "No": a scan on the price servers
    window = std::make_unique<TfrmScannerServerSide>();
    window->SetOption("LocalScan", 1);
    window->LoadFile("Untitled 1", "Untitled 1");
    window->cbxCountry->setCurrentIndex(window->cbxCountry->findText("Australia"));
    window->chkIncludeIndices->setChecked(true);
    window->AddCriterion("Chart", "Gap Up");
  }
  void TearDown() override {
    window.reset();
    ScanServiceTest::TearDown();
  }
  void Start() {
    window->actStart->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->actStart->isEnabled(); }, 20000));
  }
  bool Shown(const std::string& text) const {
    for (const TDialogRequest& r : dialogs.shown)
      if (r.text == text) return true;
    return false;
  }
  DialogRecorder dialogs;
  FileDialogRecorder files;  // cancels any file dialog
  std::unique_ptr<TfrmScannerServerSide> window;
};

TEST_F(ScannerWindowServerScan, ATimedOutScanShowsItsPartialRowsAndSaysSo) {
  ASSERT_TRUE(window->ServerScan);
  service.Queue({-101, "", "<scanner><scaninfo d=\"20240112\"/><detail seq=\"0\" inst=\"Stock\">"
                           "<r s=\"BHP\" e=\"ASX\" u=\"1\" sr=\"gap\"/></detail></scanner>"});
  Start();
  ASSERT_EQ(service.Requests().size(), 1u);
  EXPECT_EQ(service.Requests()[0], std::string(kHead) + GapRecord("S5", "Stock", 0, "0", "1") +
                                       GapRecord("S5", "Index", 0, "0", "1") + "</ScanParams>");
  EXPECT_TRUE(Shown("The Scan has timed out on the server."));
  EXPECT_EQ(window->frmResults->ShownCount(), 1);
  // A server scan has no "Data Date" column.
  for (int i = 0; i < window->Result->Columns.Count(); ++i)
    EXPECT_NE(window->Result->Columns.GetItem(i)->ColumnName, "Data Date");
  EXPECT_EQ(window->lblDataDate->text().toStdString(), "Results for 12 Jan 2024");
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].Kind, 2);
  EXPECT_EQ(actions[0].Caption1, "Scan");
  EXPECT_EQ(actions[1].Kind, 3);
  EXPECT_EQ(actions[1].ErrorCode, -101);
}

TEST_F(ScannerWindowServerScan, AServiceErrorShowsItsMessageInTheRemoteActionEntry) {
  service.Queue({12, "Your subscription has expired", "<scanner/>"});
  Start();
  EXPECT_EQ(window->Result->AllRows.Count(), 0);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_TRUE(actions[1].Failed);
  EXPECT_EQ(actions[1].ErrorCode, -1);
  EXPECT_EQ(actions[1].ErrorMessage, "Your subscription has expired");
  EXPECT_FALSE(Shown("The Scan has timed out on the server."));
  // The login travels in the form only, never in an entry.
  ASSERT_EQ(service.Forms().size(), 1u);
  EXPECT_NE(service.Forms()[0].find("PWD=pw\r\n"), std::string::npos);
  for (const TRemoteActionEntry& e : actions)
    for (const std::string& text : {e.Caption1, e.Caption2, e.ErrorMessage}) EXPECT_EQ(text.find("pw"), std::string::npos);
}

TEST_F(ScannerWindowServerScan, APresetRunsOnTheServerByItsName) {
  TStandardScannerSearchCriteria preset;
  preset.Predefined = true;
  preset.ScanOnline = true;
  preset.ExchangeChecked = true;
  preset.UseLastDate = true;
  preset.Market = "Australia";
  preset.IncludeIndices = true;
  preset.ScanItems.AddItem(CreateScannerItem<TChartScannerGapUp>("Chart", "Gap Up"));
  const std::string file = (dir.Path() / "Volume Leaders.mks").string();
  preset.SaveToFile(file);
  TfrmScannerServerSide opened;
  opened.SetOption("LocalScan", 0);
  opened.LoadFile("Volume Leaders", file);
  opened.SetOption("CriteriaOnly", 0);
  ASSERT_TRUE(opened.Predefined);
  ASSERT_TRUE(opened.ServerScan);
  service.Queue({0, "", "<scanner/>"});
  opened.actStart->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.Requests().size() == 1 && opened.actStart->isEnabled(); }, 20000));
  EXPECT_EQ(service.Requests()[0],
            std::string(kHead) +
                "<S7><r co=|Australia| e=|| inst=|Stock| P1=|| P2=|| ScanName=|Volume Leaders|  FromDate=|0| /></S7>"
                "<S7><r co=|Australia| e=|| inst=|Index| P1=|| P2=|| ScanName=|Volume Leaders|  FromDate=|0| /></S7>"
                "</ScanParams>");
}

TEST_F(ScannerWindowServerScan, ClosingDuringAServerScanLetsGoOfTheResult) {
  service.Queue({0, "", "<scanner><detail seq=\"0\"><r s=\"BHP\" e=\"ASX\" u=\"1\" sr=\"gap\"/></detail></scanner>"});
  window->actStart->trigger();
  ASSERT_TRUE(QTest::qWaitFor([this] { return window->ScanThread != nullptr; }, 5000));
  window->SaveOnClose = false;
  EXPECT_TRUE(window->CloseQuery());
  window.reset();
  // The worker ends on its own without a window to tell.
  QTest::qWait(200);
  TMainThreadDispatcher::Instance().ProcessPending();
  // The entry ended with the window, then left the log with it.
  ASSERT_GE(actions.size(), 2u);
  EXPECT_EQ(actions[actions.size() - 2].Kind, 3);
  EXPECT_EQ(actions.back().Kind, 4);
  EXPECT_EQ(actions.back().RequestId, actions[actions.size() - 2].RequestId);
}

}  // namespace
}  // namespace mivo::test
