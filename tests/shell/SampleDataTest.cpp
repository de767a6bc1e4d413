// The sample price database of a first start: made once on an empty data
// folder through the start-up's own step, never over a configured database
// or again after the user removed it, and found by the New Chart dialog's
// Search.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>
#include <set>

#include "chartwindows/forms/ChartChoiceDialogs.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "database/PriceDataLink.h"
#include "database/SymbolsDatabaseUnit.h"
#include "options/UnderlyingAssets.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SampleDatabase.h"
#include "shell/SampleOptionChain.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/SplashForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/SeamGuard.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

constexpr TDateTime kToday = 46379;  // Wednesday 23 December 2026

class SampleDataTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    SetSampleDataCountrySource([] { return std::string("Australia"); });
    Configure({});
    KelvarnSettings()->SetSampleDatabaseCreated(false);
  }
  void TearDown() override {
    KelvarnSettings()->SetSampleDatabaseCreated(false);
    SetSampleDataCountrySource(nullptr);
    PriceDataFixture::TearDown();
  }
  // The start-up's database step, as a start of the program runs it.
  void Start() {
    TGlobalFunctions::ResetDefaultDatabase();
    TSplashSteps(dir.Path().string() + "/").OpenDefaultDatabase();
  }
  std::string SampleLocation() const { return (dir.Path() / kSampleDatabaseName).string() + "/"; }
  fs::path SampleIndexFile() const { return fs::path(SampleLocation()) / "Daily/Stocks/ASX/mexdex.dat"; }
  // The bars of a security of the default database.
  std::vector<TVKTDataRecord> Bars(const std::string& symbol, const std::string& exchange = "ASX") {
    std::vector<TVKTDataRecord> records;
    TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
    if (!db) return records;
    db->ScanDirectories();
    if (TVKTSecurity* s = db->FindSecurity(Rec(symbol, exchange), kPeriodDaily)) {
      records.resize(static_cast<std::size_t>(s->GetRecordCount()));
      records.resize(static_cast<std::size_t>(s->GetRecords(records)));
    }
    return records;
  }
};

TEST_F(SampleDataTest, TwoStartsOnAnEmptyDataFolderMakeTheSampleOnce) {
  Start();
  const auto& databases = KelvarnSettings()->GetDatabases();
  ASSERT_EQ(databases.size(), 1u);
  EXPECT_EQ(databases.front()->FormatName, "MIVO Int");
  EXPECT_EQ(databases.front()->Location, SampleLocation());
  ASSERT_TRUE(fs::exists(SampleIndexFile()));

  // Every holding of the country and the exchange's index, from the fill
  // day to the weekday before today, opening at the fill price.
  for (const TSampleHolding& h : SampleSecurities()) {
    TSymbolRec rec;
    KeyToSymbolRec(h.Key, rec);
    const std::vector<TVKTDataRecord> bars = Bars(rec.Symbol, rec.Exchange);
    int lastWeekday = static_cast<int>(std::floor(Now())) - 1;
    while (DayOfWeek(lastWeekday) == 1 || DayOfWeek(lastWeekday) == 7) --lastWeekday;
    std::size_t weekdays = 0;  // one bar for each
    for (int d = 37624; d <= lastWeekday; ++d) weekdays += DayOfWeek(d) != 1 && DayOfWeek(d) != 7;
    ASSERT_EQ(bars.size(), weekdays) << h.Key;
    EXPECT_EQ(bars.front().Date, 37624) << h.Key;
    EXPECT_EQ(bars.front().Open, h.Price) << h.Key;
    EXPECT_EQ(bars.back().Date, lastWeekday) << h.Key;
  }
  const std::vector<TVKTDataRecord> bhp = Bars("BHP");
  ASSERT_FALSE(bhp.empty());
  for (const TVKTDataRecord& b : bhp) {
    const int weekday = DayOfWeek(b.Date);
    ASSERT_TRUE(weekday != 1 && weekday != 7) << b.Date;
    ASSERT_GE(b.High, std::max(b.Open, b.Close)) << b.Date;
    ASSERT_LE(b.Low, std::min(b.Open, b.Close)) << b.Date;
    ASSERT_GT(b.Low, 0) << b.Date;
    ASSERT_GT(b.Volume, 0) << b.Date;
  }
  EXPECT_EQ(Bars("XJO").size(), bhp.size());

  // The second start finds its database configured and writes nothing.
  const auto written = fs::last_write_time(SampleIndexFile());
  const auto size = fs::file_size(fs::path(SampleLocation()) / "Daily/Stocks/ASX/mexdat.dat");
  Start();
  EXPECT_EQ(KelvarnSettings()->GetDatabases().size(), 1u);
  EXPECT_EQ(fs::last_write_time(SampleIndexFile()), written);
  EXPECT_EQ(fs::file_size(fs::path(SampleLocation()) / "Daily/Stocks/ASX/mexdat.dat"), size);
}

TEST_F(SampleDataTest, TheBarsAreTheSameOnEveryRunAndEndBeforeToday) {
  TVKTFieldRecordArray fields = {{"Open", 3}, {"High", 3}, {"Low", 3}, {"Close", 3}, {"Volume", 5}};
  const TVKTPriceDataRecordArray a = SampleBars("BHP;ASX;1;Stock;x", 10.18, kToday, fields);
  const TVKTPriceDataRecordArray b = SampleBars("BHP;ASX;1;Stock;x", 10.18, kToday, fields);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i].Values, b[i].Values) << i;
  EXPECT_EQ(a.back().Date, kToday - 1);  // Tuesday
  // Pinned: the bars may not change from build to build or machine to machine.
  EXPECT_EQ(a.size(), 6253u);
  EXPECT_EQ(a[1000].Values[0], 9.16);
  EXPECT_EQ(a[1000].Values[3], 9.16);
  double low = 1e9, high = 0;
  for (const auto& bar : a) low = std::min(low, bar.Values[3]), high = std::max(high, bar.Values[3]);
  // Two decades of walking stay in a believable band around the start.
  EXPECT_GT(low, 10.18 / 4);
  EXPECT_LT(high, 10.18 * 4);
  EXPECT_EQ(a.back().Values[3], 5.58);
  // Before a Monday the bars end on Friday; another key walks elsewhere.
  EXPECT_EQ(SampleBars("BHP;ASX;1;Stock;x", 10.18, kToday - 2, fields).back().Date, kToday - 5);  // Monday
  EXPECT_NE(SampleBars("TLS;ASX;1;Stock;x", 10.18, kToday, fields)[5].Values, a[5].Values);
}

TEST_F(SampleDataTest, AConfiguredDatabaseIsNeverReplaced) {
  Configure({Location("Mine")});
  Start();
  const auto& databases = KelvarnSettings()->GetDatabases();
  ASSERT_EQ(databases.size(), 1u);
  EXPECT_EQ(databases.front()->Location, Location("Mine"));
  EXPECT_FALSE(fs::exists(SampleLocation()));
  EXPECT_FALSE(KelvarnSettings()->GetSampleDatabaseCreated());
}

TEST_F(SampleDataTest, AfterTheStartUpWizardANewEmptyDatabaseGetsTheSampleSecurities) {
  Start();
  ASSERT_TRUE(IsSampleDatabase(dir.Path(), KelvarnSettings()->GetDatabases().front()->Location));
  EXPECT_FALSE(IsSampleDatabase(dir.Path(), Location("Mine")));

  // The wizard's new default database, empty: it takes the sample securities.
  fs::create_directories(Location("Chosen"));
  TPriceDatabases::SetDefaultDatabase("MIVO Int", Location("Chosen"));
  ASSERT_TRUE(AddSampleSecuritiesIfEmpty(kToday));
  EXPECT_GT(Bars("BHP").size(), 6000u);
  // A database holding price data is never written.
  const fs::path index = fs::path(Location("Chosen")) / "Daily/Stocks/ASX/mexdex.dat";
  const auto written = fs::last_write_time(index);
  EXPECT_FALSE(AddSampleSecuritiesIfEmpty(kToday));
  EXPECT_EQ(fs::last_write_time(index), written);
}

TEST_F(SampleDataTest, ARemovedSampleIsNotMadeAgain) {
  Start();
  ASSERT_EQ(KelvarnSettings()->GetDatabases().size(), 1u);
  // The user deletes "Sample Data" from the database settings.
  Configure({});
  fs::remove_all(SampleLocation());
  Start();
  EXPECT_TRUE(KelvarnSettings()->GetDatabases().empty());
  EXPECT_FALSE(fs::exists(SampleLocation()));
}

TEST_F(SampleDataTest, PriceChartSearchFindsASampleSecurity) {
  Start();
  RegisterChartWindow();
  FrameCommandHooks().NewChart = OpenNewChartWindow;
  auto frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
  frame->show();
  frame->setEnabled(true);
  TfrmSymbolSearch::Runner() = [](TfrmSymbolSearch& s) {
    if (auto* bySymbol = s.findChild<QRadioButton*>("optSymbol")) bySymbol->setChecked(true);
    s.findChild<QLineEdit*>("edtSearchData")->setText("RIO");
    s.findChild<QPushButton*>("btnSearch")->click();
    s.findChild<QPushButton*>("btnOK")->click();
    return s.result() == QDialog::Accepted;
  };
  // Charts > Price Chart, then its Search, then OK.
  QString found, description;
  auto* timer = new QTimer(qApp);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [&found, &description, timer, tries] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      if (auto* search = dialog->findChild<QPushButton*>("btnSearch")) {
        search->click();
        if (auto* symbol = dialog->findChild<QLineEdit*>("edSymbol")) found = symbol->text();
        if (auto* label = dialog->findChild<QLabel*>("lblDescription")) description = label->text();
        if (auto* ok = dialog->findChild<QPushButton*>("btnOK")) ok->click();
      }
      timer->deleteLater();
    } else if (++*tries > 400) {
      timer->deleteLater();
    }
  });
  timer->start(25);
  frame->Commands()->Execute("actChartNew");
  QApplication::processEvents();
  EXPECT_EQ(found, "RIO");
  EXPECT_EQ(description, "Rio Tinto Limited");  // each code with its own company's name
  ASSERT_EQ(frame->OpenWindows.size(), 1u) << (messages.empty() ? "" : messages.back());
  auto* chart = dynamic_cast<TfrmChart*>(frame->OpenWindows[0]->Form);
  ASSERT_NE(chart, nullptr);
  ASSERT_NE(chart->Frame()->MainData(), nullptr);
  EXPECT_GT(chart->Frame()->MainData()->RecordCount(), 6000);
  frame.reset();
  TfrmSymbolSearch::Runner() = nullptr;
  FrameCommandHooks() = TFrameCommandHooks();
  TGlobalForms::UnregisterWindowClass("Chart");
}

// The chain's dates follow the program's today: three third Fridays, the
// first at least two weeks out; nine strikes around the last close, a call
// and a put at each, every quote a spread around its close.
TEST(SampleOptionChainTest, ExpiriesFollowTodayAndStrikesTheLastClose) {
  struct Case {
    TDateTime today;
    double last;
    std::int32_t expiries[3];
    double step;
  } cases[] = {
      // Wednesday 23 December 2026: January's third Friday is 15 January.
      {EncodeDate(2026, 12, 23), 27.92, {static_cast<std::int32_t>(EncodeDate(2027, 1, 15)),
                                         static_cast<std::int32_t>(EncodeDate(2027, 2, 19)),
                                         static_cast<std::int32_t>(EncodeDate(2027, 3, 19))}, 1},
      // Friday 6 March 2026: 20 March is two weeks out, so it is the first.
      {EncodeDate(2026, 3, 6), 5.58, {static_cast<std::int32_t>(EncodeDate(2026, 3, 20)),
                                      static_cast<std::int32_t>(EncodeDate(2026, 4, 17)),
                                      static_cast<std::int32_t>(EncodeDate(2026, 5, 15))}, 0.25},
      // Monday 9 March 2026: 20 March is too near.
      {EncodeDate(2026, 3, 9), 1845.25, {static_cast<std::int32_t>(EncodeDate(2026, 4, 17)),
                                         static_cast<std::int32_t>(EncodeDate(2026, 5, 15)),
                                         static_cast<std::int32_t>(EncodeDate(2026, 6, 19))}, 50},
  };
  for (const Case& c : cases) {
    SetTestClock(c.today);
    std::vector<std::pair<std::int32_t, double>> closes;
    for (int d = 10; d >= 1; --d) closes.emplace_back(static_cast<std::int32_t>(Today()) - d, c.last * (1 + 0.001 * d));
    closes.back().second = c.last;
    const std::vector<TSampleOption> chain = SampleOptionChain("MSFT", closes, Today());
    ASSERT_EQ(chain.size(), 3u * 9 * 2) << c.last;
    std::set<std::int32_t> expiries;
    std::set<double> strikes;
    for (const TSampleOption& o : chain) {
      expiries.insert(o.Expiry);
      strikes.insert(o.Strike);
      EXPECT_NE(o.Description.find("generated, not market data"), std::string::npos) << o.Symbol;
      ASSERT_EQ(o.Bars.size(), 5u) << o.Symbol;
      EXPECT_EQ(o.Bars.back().Day, closes.back().first) << o.Symbol;
      for (const TSampleOptionBar& b : o.Bars) {
        EXPECT_GT(b.Bid, 0) << o.Symbol;
        EXPECT_LE(b.Bid, b.Close) << o.Symbol;
        EXPECT_GE(b.Ask, b.Close) << o.Symbol;
        EXPECT_LT(b.Bid, b.Ask) << o.Symbol;
        EXPECT_GT(b.OpenInterest, 0) << o.Symbol;
        EXPECT_GE(b.High, b.Low) << o.Symbol;
      }
      // Never less than what the contract is in the money.
      const double inTheMoney = o.Call ? c.last - o.Strike : o.Strike - c.last;
      EXPECT_GE(o.Bars.back().Close + 0.01, inTheMoney) << o.Symbol;
    }
    EXPECT_EQ(std::vector<std::int32_t>(expiries.begin(), expiries.end()),
              std::vector<std::int32_t>(std::begin(c.expiries), std::end(c.expiries)));
    ASSERT_EQ(strikes.size(), 9u);
    const std::vector<double> k(strikes.begin(), strikes.end());
    EXPECT_NEAR(k[1] - k[0], c.step, 1e-9) << c.last;
    EXPECT_LE(k[3], c.last);
    EXPECT_GE(k[5], c.last);
    // Calls dearer at lower strikes, puts at higher ones.
    double call = 1e9, put = 0;
    for (const TSampleOption& o : chain)
      if (o.Expiry == c.expiries[0]) {
        double& previous = o.Call ? call : put;
        if (o.Call) {
          EXPECT_LE(o.Bars.back().Close, previous) << o.Symbol;
        } else {
          EXPECT_GE(o.Bars.back().Close, previous) << o.Symbol;
        }
        previous = o.Bars.back().Close;
      }
  }
  EXPECT_EQ(SampleOptionChain("MSFT", {}, Today()).size(), 0u);
  SetTestClock(0);
}

// A fresh data folder's sample database holds the first stock's chain in
// the symbols store and its quotes in the prices, and the underlying loads
// it through its store path (the chain, then each contract's quote) with
// no data service; its historical volatility comes from the local prices.
TEST_F(SampleDataTest, TheFirstSampleStockCarriesAnOptionChainLoadedFromTheStores) {
  Start();
  TSymbolRec bhp;
  KeyToSymbolRec(SampleSecurities().front().Key, bhp);
  ASSERT_EQ(bhp.Symbol, "BHP");
  TOptionServices s;
  s.CompleteSymbol = [](TSymbolRec& r) { SymbolsDatabase->CompleteSymbolRec(r); };
  s.LoadOptionChain = [](TOptionList& calls, TOptionList& puts, TDateTime day, const TSymbolRec& entry) {
    SymbolsDatabase->GetOptionChain(calls, puts, entry, day);
  };
  s.ReadOptionDetails = [](TOptionBase& o) { return SymbolsDatabase->LoadOptionDetails(o); };
  s.HasDefaultDatabase = [] { return TGlobalFunctions::HasDefaultDatabase(); };
  s.PriceHistory = [](const TSymbolRec& security, bool&, TMIVOPriceDataRecordArray& records) {
    const TPriceDataLink& link = PriceDataLink();
    if (!link.HasSecurity(security)) return false;
    std::string name;
    for (const TPriceRecordValues& r : link.LastRecords(security, 0, 300, name))
      records.push_back({r.Date, r.Value("Open"), r.Value("High"), r.Value("Low"), r.Value("Close"), 0, 0, 0, 0});
    return true;
  };
  TSetterGuard previous(SetOptionServices, s);
  {
    TUnderlyingAsset asset(bhp, false, false, DayNumber(Today()), true);
    ASSERT_EQ(asset.Calls.Count(), 27);
    ASSERT_EQ(asset.Puts.Count(), 27);
    EXPECT_TRUE(asset.OptionsLoaded);
    const double last = asset.GetUnderlyingValue(4);
    EXPECT_GT(last, 0);
    int quoted = 0;
    for (TOptionList* list : {&asset.Calls, &asset.Puts})
      for (TOptionBase* o : list->Items()) {
        EXPECT_EQ(o->Multiplier, 100) << o->Symbol;
        EXPECT_NE(o->Description.find("not market data"), std::string::npos) << o->Symbol;
        EXPECT_GT(o->GetExpiryDate(), DayNumber(Today()) + 13) << o->Symbol;
        EXPECT_LT(std::fabs(o->Strike - last), last * 0.15) << o->Symbol;
        if (o->HasData && o->Last > 0 && o->Bid > 0 && o->Ask >= o->Bid && o->OpenInterest > 0) ++quoted;
      }
    EXPECT_EQ(quoted, 54);
    const double hv = asset.GetHistoricalVolatility();
    EXPECT_GT(hv, 0.05);
    EXPECT_LT(hv, 1);
  }
}

}  // namespace
}  // namespace mivo::test
