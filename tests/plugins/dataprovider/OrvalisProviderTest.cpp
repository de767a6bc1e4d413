// The "MIVO" provider against the loopback data-on-demand server: the query
// of every verb, the handshake, the reply readers and their events, the
// request pools, and the provider's own rules and settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/Encrypt.h"
#include "platform/Registry.h"
#include "plugins/dataprovider/WorkerThreads.h"
#include "tests/plugins/dataprovider/OrvalisFixture.h"

using namespace mivo;
using namespace mivo::test;
using orvalis::TMivoRemoteData;

namespace {

std::string Who(const TMivoRemoteData& p) { return "AccountName=tester&UniqueID=" + p.UniqueID; }
const std::string kVer = "&FileVersion=6100&ProductVersion=610&ProductNumber=77";

}  // namespace

// --- queries and handshake --------------------------------------------------------

TEST_F(OrvalisFixture, EveryVerbSendsItsQuery) {
  auto& p = Make();
  server.Reply("single", "<single><r><c>1</c></r></single>");
  p.RequestData(Sym("A&B#C D"), nullptr, 0, rbQuote, pdDaily);
  ASSERT_TRUE(PumpFinished(1)) << Dump();
  p.RequestData(Sym("BHP"), nullptr, EncodeDate(2024, 1, 2), rbHistory | rbHistoryAlways, pdDaily);
  p.RequestData(Sym("BHP"), nullptr, EncodeDate(2024, 1, 2), rbFundamentalHistory, pdDaily);
  p.RequestFundamentals(Sym("BHP"), static_cast<std::int32_t>(EncodeDate(2023, 6, 30)), 0, 2, p.CallVersion);
  p.RequestStockSplits(Sym("BHP"), EncodeDate(2024, 3, 15));
  p.RequestStockSplits(Sym("CBA"), 0);
  p.RequestOptionChain(Sym("BHP"), static_cast<std::int32_t>(EncodeDate(2024, 5, 6)));
  p.RequestData(Sym("@SB", "NYB", 1, "Root"), nullptr, 0, rbOptionChain, pdDaily);
  p.RequestData(Sym("@ES", "CME", 1, "Root"), nullptr, 0, rbFuturesChain, pdDaily);
  p.RequestWarrants(Sym("BHP"), static_cast<std::int32_t>(EncodeDate(2024, 5, 7)));
  p.RequestData(Sym("BHP"), nullptr, 0, rbSymbolSearch, pdDaily);
  ASSERT_TRUE(PumpFinished(11)) << Dump();

  const std::string today = orvalis::QueryDate(Today());
  EXPECT_EQ(server.Queries("single"),
            std::vector<std::string>{"single?" + Who(p) +
                                     "&SymbolID=A%26B%23C~D&Exchange=ASX&Instrument=Equity&Occurrence=1" + kVer});
  EXPECT_EQ(server.Queries("hist"), std::vector<std::string>{"hist?" + Who(p) +
                                                             "&SymbolID=BHP&Exchange=ASX&Instrument=Equity&Occurrence=1"
                                                             "&StartDate=20240102&EndDate=" + today + kVer});
  EXPECT_EQ(server.Queries("fundhist"),
            std::vector<std::string>{"fundhist?" + Who(p) +
                                     "&SymbolID=BHP&Exchange=ASX&Instrument=Fundamental&Occurrence=1&StartDate=20240102"
                                     "&EndDate=" + today});
  EXPECT_EQ(server.Queries("fundamentals"),
            std::vector<std::string>{"fundamentals?" + Who(p) +
                                     "&SymbolID=BHP&ExchangeCode=ASX&Instrument=Fundamental&Occurrence=1&CallType=2"
                                     "&StartDate=20230630&EndDate=" + today + "&IncExp=1" + kVer});
  // Two workers may send these in either order.
  std::vector<std::string> splits = server.Queries("stocksplits");
  std::sort(splits.begin(), splits.end());
  EXPECT_EQ(splits, (std::vector<std::string>{"stocksplits?month=0&year=0&symbol=CBA&exchange=ASX",
                                               "stocksplits?month=3&year=2024&symbol=BHP&exchange=ASX"}));
  EXPECT_EQ(server.Queries("optionchain"),
            std::vector<std::string>{"optionchain?" + Who(p) + "&Underlying=BHP%3BASX%3B1&DataDate=20240506" + kVer});
  EXPECT_EQ(server.Queries("futureoptionchain"),
            std::vector<std::string>{"futureoptionchain?" + Who(p) + "&RootSymbol=SB%3BNYB%3B1&DataDate=0"});
  EXPECT_EQ(server.Queries("futurechain"),
            std::vector<std::string>{"futurechain?" + Who(p) + "&RootSymbol=ES%3BCME%3B1&DataDate="});
  EXPECT_EQ(server.Queries("WarrantQuotes"),
            std::vector<std::string>{"WarrantQuotes?" + Who(p) + "&Underlying=BHP%3BASX%3B1&DataDate=20240507"});
  std::vector<THttpTestRequest> searches;
  for (const auto& r : server.Requests())
    if (r.Path.find("/symbolsearch") != std::string::npos) searches.push_back(r);
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_EQ(searches[0].Method, "POST");
  EXPECT_EQ(searches[0].Body, "AccountName=tester\r\nUniqueID=" + p.UniqueID +
                                  "\r\nRequestXML=<ScanParams><S1><r co=|| s=|BHP| e=|ASX| inst=|Stock| st=|0| "
                                  "sb=|0| md=|0| ocr=|1|></S1><S2></S2></ScanParams>");
}

TEST_F(OrvalisFixture, HandshakeNeedsTheInvalidRequestText) {
  StoreLogin("tester");
  auto& p = Make(false);
  EXPECT_TRUE(p.Connect(server.HostPort()));
  EXPECT_TRUE(p.Active);
  EXPECT_TRUE(Has("status Mivo Server Connected []")) << Dump();
  Events.clear();
  server.SetHandshake("Welcome");
  auto& q = Make(false);
  EXPECT_FALSE(q.Connect(server.HostPort()));
  EXPECT_FALSE(q.Active);
  EXPECT_TRUE(Events.empty()) << Dump();
  // Nothing listening: the error reaches the caller.
  auto& r = Make(false);
  EXPECT_THROW(r.Connect("127.0.0.1:1"), Exception);
  // No address.
  auto& s = Make(false);
  EXPECT_FALSE(s.Connect(""));
  EXPECT_TRUE(Has("status MIVO: Could not connect to Mivo Server []")) << Dump();
}

// The account goes only over https with the server's certificate checked:
// an http address is refused before anything is sent, naming the setting to
// change, and a server without TLS or with a certificate nobody trusts fails.
TEST_F(OrvalisFixture, TheAccountTravelsOnlyOverCheckedHttps) {
  StoreLogin("tester");
  auto& p = Make(false);
  EXPECT_TRUE(p.Connect("https://" + server.HostPort()));
  EXPECT_EQ(p.BaseAddress.rfind("https://", 0), 0u);
  const std::size_t before = server.Requests().size();
  auto& q = Make(false);
  EXPECT_FALSE(q.Connect("http://" + server.HostPort()));
  EXPECT_EQ(server.Requests().size(), before);
  ASSERT_FALSE(Events.empty());
  EXPECT_NE(Events.back().find("File > Settings > Servers"), std::string::npos) << Dump();
  EXPECT_NE(Events.back().find("not an https address"), std::string::npos) << Dump();
  // A plain server, and a TLS server whose certificate is not trusted.
  DataOnDemandTestServer plain(false);
  DataOnDemandTestServer untrusted(true);
  for (DataOnDemandTestServer* other : {&plain, &untrusted}) {
    auto& r = Make(false);
    EXPECT_THROW(r.Connect(other->HostPort()), platform::EHttpError);
    EXPECT_FALSE(r.Active);
    for (const auto& request : other->Requests()) EXPECT_NE(request.Path, "/scripts/MivoDODWebSrvP.dll");
  }
  // Every request went over TLS, and no address held the password.
  for (const auto& request : server.Requests()) {
    EXPECT_TRUE(request.OverTls);
    EXPECT_EQ(request.Target.find("pw123"), std::string::npos);
  }
}

// --- reply readers --------------------------------------------------------------

TEST_F(OrvalisFixture, SingleQuoteDeliversItsValues) {
  auto& p = Make();
  server.Reply("single", "<single><r><s>BHP</s><d>20240105</d><o>1.5</o><h>2</h><l>1</l><c>1.75</c><b>1.7</b>"
                         "<a>1.8</a><v>1200</v><i>7</i><pc>1.6</pc><q>20240105_101500</q></r><r><c>99</c></r></single>");
  p.RequestData(Sym("BHP"), nullptr, 0, rbQuote, pdDaily);
  ASSERT_TRUE(PumpFinished(1)) << Dump();
  ASSERT_EQ(Quotes.size(), 1u);
  const TQuoteValues& v = Quotes[0].second;
  EXPECT_EQ(v[0], EncodeDate(2024, 1, 5));
  EXPECT_EQ(v[1], 1.5);
  EXPECT_EQ(v[4], 1.75);
  EXPECT_EQ(v[8], 1200);
  EXPECT_EQ(v[9], 7);
  EXPECT_EQ(v[10], 1.6);
  EXPECT_NEAR(v[11], EncodeDateTime(2024, 1, 5, 10, 15, 0, 0), 1e-6);
  EXPECT_EQ(v[7], 0);
  EXPECT_TRUE(Has("notify 62 BHP;ASX;1")) << Dump();
  EXPECT_TRUE(Has("finished BHP;ASX;1 status 0"));

  // A status text: no data; an empty body: no data.
  Events.clear();
  server.Reply("single", "<single><r><x>nodata</x></r></single>");
  p.RequestData(Sym("CBA"), nullptr, 0, rbQuote, pdDaily);
  ASSERT_TRUE(PumpFinished(2));
  EXPECT_TRUE(Has("done 66 CBA;ASX;1")) << Dump();
  EXPECT_TRUE(Has("finished CBA;ASX;1 status 1"));
  server.Fault("single", TDodFault::Empty);
  p.RequestData(Sym("NAB"), nullptr, 0, rbQuote, pdDaily);
  ASSERT_TRUE(PumpFinished(3));
  EXPECT_TRUE(Has("done 66 NAB;ASX;1")) << Dump();
  // A reply without a row end still ends its request.
  server.Fault("single", TDodFault::None);
  server.Reply("single", "<single><r><c>1</c>");
  p.RequestData(Sym("WBC"), nullptr, 0, rbQuote, pdDaily);
  ASSERT_TRUE(PumpFinished(4));
  EXPECT_TRUE(Has("finished WBC;ASX;1 status 1")) << Dump();
}

TEST_F(OrvalisFixture, MultiRowsKeepThePreviousRowsValues) {
  auto& p = Make();
  server.Reply("multi", "<multi><r><s>AAA</s><e>ASX</e><u>1</u><o>5</o><c>6</c></r>"
                        "<r><s>BBB</s><c>7</c></r>"
                        "<r><s>OPT</s><u>9998</u><c>1</c></r>"
                        "<r><s>NOD</s><x>nodata</x></r></multi>");
  std::vector<std::unique_ptr<TRequest>> batch;
  // Straight to one process: four requests make one "multi" call.
  orvalis::TMivoDataProcess proc(&p, p.BaseAddress, "tester", p.UniqueID, [](const std::function<void()>& f) { f(); });
  for (const auto& s : {Sym("AAA"), Sym("BBB"), Sym("OPT", "ASX", 10000, "Option"), Sym("NOD")}) {
    auto r = std::make_unique<TRequest>(++Sequence, Today(), -1, 1, nullptr, s);
    proc.AddRequest(std::move(r));
  }
  proc.Run();
  EXPECT_EQ(server.Queries("multi"),
            std::vector<std::string>{"multi?" + Who(p) +
                                     "&SymbolID=AAA=ASX;Equity;1,BBB=ASX;Equity;1,OPT=ASX;Option;9998,NOD=ASX;Equity;1,"});
  ASSERT_EQ(Quotes.size(), 3u) << Dump();
  EXPECT_EQ(Quotes[1].first.Symbol, "BBB");
  EXPECT_EQ(Quotes[1].first.Exchange, "ASX");  // kept from the row before
  EXPECT_EQ(Quotes[1].second[1], 5);           // open kept, close new
  EXPECT_EQ(Quotes[1].second[4], 7);
  EXPECT_EQ(Quotes[2].first.Occurrence, 9998);  // 10000 went out as 9998 and is not raised back
  EXPECT_TRUE(Has("done 66 NOD;ASX;1")) << Dump();
  EXPECT_EQ(FinishedCount, 4);  // OPT's row (9998) matches no request: it is ended with the rest
  proc.Run();                   // an empty process does nothing
  EXPECT_EQ(server.Queries("multi").size(), 1u);
}

TEST_F(OrvalisFixture, EmptyMultiFailsEveryRequestOfTheBatch) {
  auto& p = Make();
  server.Fault("multi", TDodFault::Empty);
  orvalis::TMivoDataProcess proc(&p, p.BaseAddress, "tester", p.UniqueID, [](const std::function<void()>& f) { f(); });
  proc.AddRequest(std::make_unique<TRequest>(1, Today(), -1, 1, nullptr, Sym("AAA")));
  proc.AddRequest(std::make_unique<TRequest>(2, Today(), -1, 1, nullptr, Sym("BBB")));
  proc.Run();
  EXPECT_TRUE(Has("status Invalid XMLSource. [AAA;ASX;1]")) << Dump();
  EXPECT_TRUE(Has("finished AAA;ASX;1 status 1"));
  EXPECT_TRUE(Has("finished BBB;ASX;1 status 1"));
}

TEST_F(OrvalisFixture, HistoryBarsFollowTheFieldLayout) {
  auto& p = Make();
  server.Reply("hist", "<hist s=\"BHP\" u=\"1\" rc=\"2\"><r><d>20240102</d><o>1</o><h>2</h><l>0.5</l><c>1.5</c>"
                       "<v>300</v></r><r><d>20240103</d><c>1.6</c></r><r><d>20240104</d></r></hist>");
  p.RequestData(Sym("BHP"), nullptr, EncodeDate(2024, 1, 1), rbHistory, pdDaily);
  ASSERT_TRUE(PumpFinished(1)) << Dump();
  ASSERT_EQ(Bars.size(), 2u);
  EXPECT_EQ(Bars[0].Date, EncodeDate(2024, 1, 2));
  EXPECT_EQ(Bars[0].Values, (std::vector<double>{EncodeDate(2024, 1, 2), 1, 2, 0.5, 1.5, 300}));
  EXPECT_EQ(Bars[1].Values[4], 1.6);
  EXPECT_TRUE(Has("prices 2 BHP 60 BHP;ASX;1 per 2")) << Dump();

  // A mismatching symbol ends without bars but the request still ends.
  Bars.clear();
  server.Reply("hist", "<hist s=\"bhp\" u=\"1\" rc=\"1\"><r><c>1</c></r></hist>");
  p.RequestData(Sym("BHP"), nullptr, 0, rbHistory | rbHistoryAlways, pdDaily);
  ASSERT_TRUE(PumpFinished(2));
  EXPECT_TRUE(Bars.empty());
  EXPECT_TRUE(Has("finished BHP;ASX;1 status 1")) << Dump();

  // No layout for the instrument: the request is sent, nothing is delivered.
  LayoutCount = 0;
  const auto sent = server.Queries("hist").size();
  p.RequestData(Sym("CBA"), nullptr, 0, rbHistory, pdDaily);
  ASSERT_TRUE(PumpFinished(3));
  EXPECT_EQ(server.Queries("hist").size(), sent + 1);
  EXPECT_TRUE(Has("finished CBA;ASX;1 status 0")) << Dump();
  EXPECT_TRUE(Bars.empty());
}

// Every history reply without bars ends its request as failed, with the
// code the reply gives, and delivers no prices.
TEST_F(OrvalisFixture, AHistoryWithoutBarsEndsAsFailed) {
  auto& p = Make();
  const struct {
    const char* symbol;
    const char* reply;
    int code;
  } cases[] = {
      {"N1", "<hist s=\"N1\" u=\"1\" rc=\"0\"><x>nodata</x></hist>", 66},
      {"N2", "<hist s=\"N2\" u=\"1\" rc=\"0\"><x>unauthorised</x></hist>", 68},
      {"N3", "<hist s=\"N3\" u=\"1\" rc=\"0\"><x>Server busy</x></hist>", 66},
      {"N4", "<hist s=\"N4\" u=\"1\" rc=\"0\"></hist>", 66},
      {"N5", "<hist s=\"N5\" u=\"1\" rc=\"3\"></hist>", 66},
      {"N6", "<other><r><c>1</c></r></other>", 66},
      {"N7", "<hist s=\"ZZ\" u=\"1\" rc=\"1\"><r><d>20240102</d><c>1</c></r></hist>", 66},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    Events.clear();
    server.Reply("hist", c.reply);
    p.RequestData(Sym(c.symbol), nullptr, 0, rbHistory, pdDaily);
    ASSERT_TRUE(PumpFinished(++n)) << Dump();
    const std::string key = std::string(c.symbol) + ";ASX;1";
    EXPECT_EQ(Events, (std::vector<std::string>{"done " + std::to_string(c.code) + " " + key,
                                                "finished " + key + " status 1"}));
  }
  EXPECT_EQ(server.Queries("hist").size(), std::size(cases));
}

TEST_F(OrvalisFixture, FundamentalsScriptAndSplits) {
  auto& p = Make();
  server.Reply("fundamentals", "<f><![CDATA[1;2;3;4;5;C;Name;BHP;AU;45000]]><r><cvgcid>1</cvgcid></r></f>");
  p.RequestFundamentals(Sym("BHP"), 45000, 0, 1, p.CallVersion);
  ASSERT_TRUE(PumpFinished(1)) << Dump();
  EXPECT_EQ(Script.rfind("begin transaction;\r\n", 0), 0u);
  EXPECT_TRUE(Has("script 93 calltype 1"));
  EXPECT_TRUE(Has("notify 93 BHP;ASX;1"));
  server.Reply("fundamentals", "<f><r><cvgcid>1</cvgcid></r></f>");
  p.RequestFundamentals(Sym("CBA"), 45000, 0, 1, p.CallVersion);
  ASSERT_TRUE(PumpFinished(2));
  EXPECT_TRUE(Has("done 66 CBA;ASX;1")) << Dump();

  server.Reply("stocksplits", "<ss><r><ssgsmb>BHP</ssgsmb><ssgedt>20240301</ssgedt><ssgrt1>2</ssgrt1>"
                              "<ssgrt2>1</ssgrt2></r><r><ssgsmb>BHP</ssgsmb><ssgrt1>3</ssgrt1></r></ss>");
  p.RequestStockSplits(Sym("BHP"), 0);
  ASSERT_TRUE(PumpFinished(3));
  ASSERT_EQ(Splits.size(), 2u) << Dump();
  EXPECT_EQ(Splits[0].ExDate, EncodeDate(2024, 3, 1));
  EXPECT_EQ(Splits[1].Ratio1, 3);
  // "nodata" without rows: nothing delivered, finished with Status 0.
  Events.clear();
  server.Reply("stocksplits", "<ss><x>nodata</x></ss>");
  p.RequestStockSplits(Sym("CBA"), 0);
  ASSERT_TRUE(PumpFinished(4));
  EXPECT_EQ(Events, std::vector<std::string>{"finished CBA;ASX;1 status 0"});
}

TEST_F(OrvalisFixture, ChainsStoreTheirRowsAndEnd) {
  auto& p = Make();
  server.Reply("futureoptionchain",
               "<futureoptionchain><r><s>SBH4C2000</s><e>NYB</e><u>45300</u><y>SB;NYB;1</y><n>20240301</n>"
               "<t>1234</t><g>90</g><c>0.5</c></r></futureoptionchain>");
  p.RequestData(Sym("@SB", "NYB", 1, "Root"), nullptr, 0, rbOptionChain, pdDaily);
  ASSERT_TRUE(PumpFinished(1)) << Dump();
  ASSERT_EQ(Stored.size(), 1u);
  EXPECT_NEAR(Stored[0].Strike, 123.4, 1e-9);  // a tenth for "@SB"
  EXPECT_TRUE(Has("notify 63 SB;NYB;1|SBH4C2000;NYB;45302")) << Dump();
  EXPECT_TRUE(Has("notify 203 @SB;NYB;1"));

  server.Reply("symbolsearch", "<ss><r><s>XYZ</s><e>ASX</e><u>3</u><inst>Stock</inst><de>Xyz Ltd</de></r></ss>");
  p.RequestData(Sym("XYZ"), nullptr, 0, rbSymbolSearch, pdDaily);
  ASSERT_TRUE(PumpFinished(2));
  EXPECT_TRUE(Has("store XYZ new")) << Dump();
  EXPECT_TRUE(Has("notify 200 XYZ;ASX;1"));
  EXPECT_EQ(Stored.back().GetSymbolRec().Occurrence, 5);
  server.Fault("symbolsearch", TDodFault::Empty);
  p.RequestData(Sym("QQQ"), nullptr, 0, rbSymbolSearch, pdDaily);
  ASSERT_TRUE(PumpFinished(3));
  EXPECT_TRUE(Has("notify 201 QQQ;ASX;1")) << Dump();
  EXPECT_TRUE(Has("finished QQQ;ASX;1 status 1"));
}

// --- failures -------------------------------------------------------------------

TEST_F(OrvalisFixture, FaultyRepliesFailTheirRequestsCleanly) {
  auto& p = Make();
  server.Reply("hist", "<hist s=\"BHP\" u=\"1\" rc=\"1\"><r><c>1</c></r></hist>");
  const struct {
    TDodFault fault;
    const char* symbol;
  } cases[] = {{TDodFault::ErrorCode, "E1"}, {TDodFault::NotZlib, "E2"}, {TDodFault::Truncated, "E3"},
               {TDodFault::Empty, "E4"}};
  int n = 0;
  for (const auto& c : cases) {
    server.Fault("hist", c.fault);
    p.RequestData(Sym(c.symbol), nullptr, 0, rbHistory, pdDaily);
    ASSERT_TRUE(PumpFinished(++n)) << c.symbol << "\n" << Dump();
    EXPECT_TRUE(Has(std::string("finished ") + c.symbol + ";ASX;1 status 1")) << Dump();
  }
  EXPECT_TRUE(Has("status Account suspended [E1;ASX;1]")) << Dump();
  // Damaged XML in every reader.
  for (const char* verb : {"single", "multi", "fundhist", "fundamentals", "stocksplits", "optionchain"})
    server.Reply(verb, "<r><c>1</c><<<&&");
  server.Fault("hist", TDodFault::None);
  server.Reply("hist", "<hist s=\"X\" rc=\"99999999999\"><r>");
  p.RequestData(Sym("D1"), nullptr, 0, rbQuote, pdDaily);
  p.RequestData(Sym("X"), nullptr, 0, rbHistory, pdDaily);
  p.RequestData(Sym("D3"), nullptr, 0, rbFundamentalHistory, pdDaily);
  p.RequestFundamentals(Sym("D4"), 45000, 0, 1, p.CallVersion);
  p.RequestStockSplits(Sym("D5"), 0);
  p.RequestOptionChain(Sym("D6"), 0);
  ASSERT_TRUE(PumpFinished(n + 6)) << Dump();
}

TEST_F(OrvalisFixture, AStalledRunIsResentWhileRetriesLastThenFails) {
  auto& p = Make(true, 300);
  server.Reply("single", "<single><r><c>1</c></r></single>");
  server.Fault("single", TDodFault::Stall, 1500);
  p.RequestData(Sym("SLOW"), nullptr, 0, rbQuote, pdDaily);
  ASSERT_TRUE(Pump([&] { return FinishedCount >= 1; }, 20000)) << Dump();
  EXPECT_EQ(server.Queries("single").size(), 4u);  // the first try and three retries
  EXPECT_TRUE(Has("finished SLOW;ASX;1 status 1")) << Dump();
  // The retries counted over the process's life: the next time-out fails at once.
  Events.clear();
  p.RequestData(Sym("SLOW2"), nullptr, 0, rbQuote, pdDaily);
  ASSERT_TRUE(Pump([&] { return FinishedCount >= 2; }, 20000)) << Dump();
  EXPECT_GE(server.Queries("single").size(), 5u);
}

TEST_F(OrvalisFixture, DestroyingWhileWorkersWaitDoesNotHang) {
  auto& p = Make(true, 5000);
  server.Fault("single", TDodFault::Stall, 3000);
  for (int i = 0; i < 8; ++i) p.RequestData(Sym("S" + std::to_string(i)), nullptr, 0, rbQuote, pdDaily);
  p.RequestData(Sym("H"), nullptr, 0, rbHistory, pdDaily);
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  const auto start = std::chrono::steady_clock::now();
  Provider.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// --- pools ----------------------------------------------------------------------

namespace {

// A process that records its batches and can be held inside Run.
class THeldProcess : public orvalis::TProcess {
public:
  void AddRequest(std::unique_ptr<TRequest> r) override {
    std::lock_guard l(Lock);
    held.push_back(std::move(r));
  }
  bool HasRequests() const override {
    std::lock_guard l(Lock);
    return !held.empty();
  }
  bool HasMatching(const TSymbolRec& s, std::uint8_t kind, std::int32_t, std::int32_t) const override {
    std::lock_guard l(Lock);
    for (const auto& r : held)
      if (r->Kind == kind && orvalis::SameRequestSymbol(r->Symbol, s)) return true;
    return false;
  }
  void Run() override {
    std::size_t n;
    {
      std::lock_guard l(Lock);
      n = held.size();
    }
    {
      std::unique_lock l(gate);
      batches.push_back(n);
      started = std::chrono::steady_clock::now();
      cv.notify_all();
      cv.wait(l, [&] { return open; });
    }
    std::lock_guard l(Lock);
    held.clear();
  }
  static inline std::mutex gate;
  static inline std::condition_variable cv;
  static inline bool open = true;
  static inline std::vector<std::size_t> batches;
  static inline std::chrono::steady_clock::time_point started;
  std::vector<std::unique_ptr<TRequest>> held;
};

std::unique_ptr<TRequest> Req(int i, std::uint16_t chainKind = 0) {
  auto r = std::make_unique<TRequest>(i, Today(), 0, 1, nullptr, Sym("S" + std::to_string(i)));
  r->ChainKind = chainKind;
  return r;
}

}  // namespace

TEST(OrvalisPool, StateTableAndRetryLimitOverTheProcessLife) {
  THeldProcess p;
  int changes = 0;
  p.OnStateChange = [&] { ++changes; };
  const struct {
    std::uint8_t set, state;
    int changes;
  } steps[] = {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 2}, {2, 2, 2}, {2, 2, 2}, {2, 1, 2}, {2, 1, 2}, {7, 7, 2}};
  for (const auto& s : steps) {
    p.SetState(s.set);
    EXPECT_EQ(p.State, s.state) << int(s.set);
    EXPECT_EQ(changes, s.changes);
  }
  EXPECT_EQ(p.Retries, 3);
}

TEST(OrvalisPool, ThirtyQuotesGoAsTwentyFiveAndFive) {
  THeldProcess::batches.clear();
  THeldProcess::open = true;
  orvalis::TThreadPoolManager pool(5, 25, [](int) { return std::make_unique<THeldProcess>(); });
  for (int i = 0; i < 30; ++i) pool.Enqueue(Req(i));
  EXPECT_TRUE(pool.IsQueued(Sym("S7"), 0));
  EXPECT_FALSE(pool.IsQueued(Sym("S7"), 1));
  pool.Start();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    {
      std::lock_guard l(THeldProcess::gate);
      if (THeldProcess::batches.size() >= 2) break;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), end);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::lock_guard l(THeldProcess::gate);
  // The two workers may start their runs in either order.
  std::vector<std::size_t> sizes = THeldProcess::batches;
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{5, 25}));
  EXPECT_FALSE(pool.IsQueued(Sym("S7"), 0));  // taken by a worker
}

TEST(OrvalisPool, AQueuedRequestGoesOutSoonAfterAWorkerIsFree) {
  THeldProcess::batches.clear();
  {
    std::lock_guard l(THeldProcess::gate);
    THeldProcess::open = false;
  }
  auto pool = std::make_unique<orvalis::TThreadPoolManager>(5, 1, [](int) { return std::make_unique<THeldProcess>(); });
  // Whatever fails, the held runs are let go before the pool is joined.
  struct Release {
    ~Release() {
      std::lock_guard l(THeldProcess::gate);
      THeldProcess::open = true;
      THeldProcess::cv.notify_all();
    }
  } release;
  pool->Start();
  for (int i = 0; i < 6; ++i) pool->Enqueue(Req(i));
  {
    std::unique_lock l(THeldProcess::gate);
    ASSERT_TRUE(THeldProcess::cv.wait_for(l, std::chrono::seconds(10), [] { return THeldProcess::batches.size() == 5; }));
  }
  EXPECT_EQ(pool->QueueCount(), 1u);
  EXPECT_TRUE(pool->IsInProgress(Sym("S0"), 1));
  std::chrono::steady_clock::time_point freed;
  {
    std::lock_guard l(THeldProcess::gate);
    THeldProcess::open = true;
    freed = std::chrono::steady_clock::now();
    THeldProcess::cv.notify_all();
  }
  std::unique_lock l(THeldProcess::gate);
  ASSERT_TRUE(THeldProcess::cv.wait_for(l, std::chrono::seconds(10), [] { return THeldProcess::batches.size() == 6; }));
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(THeldProcess::started - freed).count();
  std::printf("queued request dispatched %lld ms after a worker went idle\n", static_cast<long long>(waited));
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(waited, 100);
#endif
}

// --- the provider's rules ---------------------------------------------------------

TEST_F(OrvalisFixture, CheckRequestMovesWhatIsNotServed) {
  auto& p = Make(false);
  std::uint16_t req = rbStreaming | rbQuote | rbHistory, uns = 0;
  p.CheckRequest("Australia", 2, true, req, uns);
  EXPECT_EQ(req, rbQuote | rbHistory);
  EXPECT_EQ(uns, rbStreaming);
  req = rbQuote | rbHistory;
  uns = 0;
  p.CheckRequest("Australia", 2, false, req, uns);
  EXPECT_EQ(req, 0);
  EXPECT_EQ(uns, rbQuote | rbHistory);
}

TEST_F(OrvalisFixture, RequestDataOrderAndDuplicates) {
  auto& p = Make();
  server.Fault("single", TDodFault::Stall, 2000);
  EXPECT_FALSE(p.RequestData(Sym("BHP"), nullptr, 0, rbStreaming | rbQuote, pdDaily));
  EXPECT_TRUE(Started.empty());
  // Every bit in its order, each once.
  EXPECT_TRUE(p.RequestData(Sym("BHP"), nullptr, 45000,
                            rbWarrants | rbSymbolSearch | rbOptionChain | rbFuturesChain | rbFundamentals8 |
                                rbFundamentals7 | rbFundamentalHistory | rbHistory | rbQuote,
                            pdDaily));
  EXPECT_EQ(Started, (std::vector<std::string>{"1/0 BHP;ASX;1", "3/0 BHP;ASX;1", "6/0 BHP;ASX;1", "7/0 BHP;ASX;1",
                                               "8/0 BHP;ASX;1", "1/2 BHP;ASX;1", "1/1 BHP;ASX;1", "1/8 BHP;ASX;1",
                                               "1/128 BHP;ASX;1"}));
  // Asked again at once: the queued ones are not repeated (fundamentals have no test).
  Started.clear();
  p.RequestData(Sym("bhp", "asx"), nullptr, 45000, rbQuote | rbHistory | rbOptionChain | rbFundamentals7, pdDaily);
  EXPECT_EQ(Started, std::vector<std::string>{"7/0 bhp;asx;1"});
  // Futures roots get no history; other periodicities neither.
  Started.clear();
  p.RequestData(Sym("@ES", "CME", 1, "Root"), nullptr, 0, rbHistory, pdDaily);
  p.RequestData(Sym("CBA"), nullptr, 0, rbHistory, pdWeekly);
  EXPECT_TRUE(Started.empty());
  p.RequestPeriodHistory(Sym("CBA"), pdMinute);
  EXPECT_TRUE(Has("status MIVO: Unsupported periodicity [Minute] [CBA;ASX;1]")) << Dump();
  // Known symbols get code 67 unless 0x8 asks anyway.
  p.KnownSymbols.push_back(Sym("KNO"));
  p.RequestData(Sym("KNO"), nullptr, 0, rbHistory, pdDaily);
  EXPECT_TRUE(Has("broadcast 67 KNO;ASX;1"));
  EXPECT_TRUE(Started.empty());
  p.ForgetSymbol(Sym("kno"));
  EXPECT_FALSE(p.HasSymbol(Sym("KNO"), true));
  // Fundamentals: call type 5 queues nothing.
  p.RequestFundamentals(Sym("CBA"), 45000, 0, 5, p.CallVersion);
  EXPECT_TRUE(Started.empty());
  // After a worker has taken the quote, a new one is queued.
  ASSERT_TRUE(Pump([&] { return !p.BatchPool->IsQueued(Sym("BHP"), 0); }));
  p.RequestData(Sym("BHP"), nullptr, 0, rbQuote, pdDaily);
  EXPECT_EQ(Started, std::vector<std::string>{"1/0 BHP;ASX;1"});
}

TEST_F(OrvalisFixture, SetActiveCountsOnlyAfterConnect) {
  auto& p = Make(false);
  p.SetActive(true);
  EXPECT_FALSE(p.Active);
  StoreLogin("tester");
  ASSERT_TRUE(p.Connect(server.HostPort()));
  p.SetActive(false);
  EXPECT_FALSE(p.Active);
  p.SetActive(true);
  EXPECT_TRUE(p.Active);
}

// --- settings -------------------------------------------------------------------

TEST_F(OrvalisFixture, LoginLivesInTheSecretsStoreAndNeverInTheClear) {
  StoreLogin("alice", "s3cret");
  auto& p = Make(false);
  EXPECT_EQ(p.LoginID, "alice");
  EXPECT_EQ(p.Password, "s3cret");
  EXPECT_EQ(p.GetSettingsSummary(),
            (std::vector<std::string>{"Action=Modify", "Display=Login: alice", "Display=Password: ********",
                                      "Display=Downloaded files: Do not remove"}));
  p.RemoveDownloadedFiles = true;
  p.RemoveDownloadedFilesDays = 30;
  p.LoginID = "bob";
  p.Password = "xyz99";
  p.SaveSettings();
  EXPECT_EQ(p.GetSettingsSummary().back(), "Display=Downloaded files: Remove after 30 days");
  std::string v;
  ASSERT_TRUE(Secrets->Get(SecretName("LoginPassword"), v));
  EXPECT_EQ(v, "xyz99");
  const std::string hive = ReadFileBytes(dir.Path() / "registry.reg");
  EXPECT_EQ(hive.find("xyz99"), std::string::npos);
  EXPECT_EQ(hive.find("bob"), std::string::npos);
  EXPECT_NE(hive.find("RemoveDownloadedFilesDays"), std::string::npos);
}

TEST_F(OrvalisFixture, AnEncipheredPairMovesIntoTheSecretsStore) {
  {
    platform::TRegistry reg(Hive);
    ASSERT_TRUE(reg.OpenKey(std::string("\\") + kTestDownloadKey, true));
    reg.WriteString("LoginID", EncryptText("carol"));
    reg.WriteString("LoginPassword", EncryptText("pass77"));
    reg.WriteInteger("Encrypted", 1);
  }
  auto& p = Make(false);
  EXPECT_EQ(p.LoginID, "carol");
  EXPECT_EQ(p.Password, "pass77");
  platform::TRegistry reg(Hive);
  ASSERT_TRUE(reg.OpenKey(std::string("\\") + kTestDownloadKey, false));
  EXPECT_EQ(reg.ReadInteger("Encrypted"), 0);
  EXPECT_FALSE(reg.ValueExists("LoginID"));
  EXPECT_FALSE(reg.ValueExists("LoginPassword"));
  std::string v;
  EXPECT_TRUE(Secrets->Get(SecretName("LoginPassword"), v));
  EXPECT_EQ(v, "pass77");
}

TEST_F(OrvalisFixture, NoLoginOffersTheDialogAndItsLoginServes) {
  int shown = 0;
  TMivoRemoteData::SettingsDialog = [&](orvalis::TOrvalisSettings& v) {
    ++shown;
    v.Login = "newuser";
    v.Password = "abc";
    return true;
  };
  auto& p = Make(false);
  EXPECT_TRUE(p.Connect(server.HostPort()));
  EXPECT_EQ(shown, 1);
  std::string v;
  EXPECT_TRUE(Secrets->Get(SecretName("LoginID"), v));
  EXPECT_EQ(v, "newuser");
  // Cancelled: no login, no connection.
  Secrets->Remove(SecretName("LoginID"));
  TMivoRemoteData::SettingsDialog = [](orvalis::TOrvalisSettings&) { return false; };
  auto& q = Make(false);
  EXPECT_FALSE(q.Connect(server.HostPort()));
}
