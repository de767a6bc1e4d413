// Securities, data currency, remote requests, the trade finder's filters and
// the volatility symbols, against the MIVO Int plug-in and a recording router.
#include "core/QuoteDataUnit.h"
#include "core/SeriesData.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SecurityServices.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

class RecordingRouter : public TRemoteData {
public:
  struct Request {
    TSymbolRec rec;
    TDateTime from;
    std::int32_t flags;
    std::uint8_t periodicity;
  };
  bool ShowExchangeStatus(const std::string&) override { return active; }
  bool IsExchangeServed(const std::string&) override { return served; }
  bool IsSymbolServed(const TSymbolRec&, std::uint8_t) override { return false; }
  bool RequestDataOnDemand(const TSymbolRec& rec, bool& requested, std::uint8_t) override {
    onDemand.push_back(rec);
    requested = true;
    return true;
  }
  bool RequestData(const TSymbolRec& r, IObserver*, TDateTime f, std::int32_t fl, std::uint8_t p) override {
    data.push_back({r, f, fl, p});
    return true;
  }
  bool active = false, served = false;
  std::vector<TSymbolRec> onDemand;
  std::vector<Request> data;
};

class SecurityServicesTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    SetRemoteDataFactory([this] {
      auto r = std::make_unique<RecordingRouter>();
      router = r.get();
      return std::unique_ptr<TRemoteData>(std::move(r));
    });
    RemoteData();
    KelvarnSettings()->SetOldDataUpdateType(duAuto);
  }
  // Pins the clock so that the exchange's own time is the given one.
  void AtExchangeTime(const std::string& exchange, TDateTime exchangeTime) {
    const double offset = SymbolsDatabase->GetExchanges()->GetTimeOffset(exchange);
    SecurityServiceHooks().Now = [=] { return exchangeTime - offset; };
  }
  RecordingRouter* router = nullptr;
};

const TDateTime kFriday = EncodeDate(2024, 1, 12);
const TDateTime kMonday = EncodeDate(2024, 1, 15);

TEST_F(SecurityServicesTest, StalenessCountsTradingDaysFromTheExchangesClock) {
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  ASSERT_NE(SymbolsDatabase->GetExchanges()->FindByCode("ASX"), nullptr);
  struct Row {
    const char* name;
    TDateTime at;
    bool afterClose;
    bool served;
    std::int32_t days;
    bool stale;
  };
  const Row rows[] = {
      {"Monday 08:00, after close: counts as Sunday", kMonday + 8.0 / 24, true, false, 1, false},
      {"Monday 18:00, after close: counts as Tuesday", kMonday + 18.0 / 24, true, false, 4, true},
      {"Monday 10:00, not served", kMonday + 10.0 / 24, false, false, 1, false},
      {"Saturday 10:00, served", kFriday + 1 + 10.0 / 24, false, true, 0, false},
      {"Sunday 10:00, served", kFriday + 2 + 10.0 / 24, false, true, 0, false},
      {"Tuesday 10:00, served", kMonday + 1 + 10.0 / 24, false, true, 4, true},
  };
  for (const Row& row : rows) {
    AtExchangeTime("ASX", row.at);
    router->served = row.served;
    EXPECT_EQ(TSecurityServices::DaysOutOfDate("ASX", row.afterClose, kFriday), row.days) << row.name;
    EXPECT_EQ(TSecurityServices::IsDataOutOfDate("ASX", row.afterClose, kFriday), row.stale) << row.name;
  }
  EXPECT_EQ(TSecurityServices::DaysOutOfDate("NOWHERE", true, kFriday), 99999);
  EXPECT_FALSE(TSecurityServices::IsDataOutOfDate("NOWHERE", true, kFriday));
}

TEST_F(SecurityServicesTest, TheAverageDividesByTheRecordsThereAre) {
  std::map<int, double> ten, three;
  for (int i = 1; i <= 10; ++i) ten[45300 + i] = i;
  for (int i = 1; i <= 3; ++i) three[45300 + i] = i;
  WriteSecurity(Location("Default"), "TEN", ten);
  WriteSecurity(Location("Default"), "THREE", three);
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(true);
  ASSERT_NE(db, nullptr);
  EXPECT_DOUBLE_EQ(TSecurityServices::GetAveragePrice(db->FindSecurity(Rec("TEN"), kPeriodDaily), 10), 5.5);
  EXPECT_DOUBLE_EQ(TSecurityServices::GetAveragePrice(db->FindSecurity(Rec("TEN"), kPeriodDaily), 4), 8.5);
  EXPECT_DOUBLE_EQ(TSecurityServices::GetAveragePrice(db->FindSecurity(Rec("THREE"), kPeriodDaily), 10), 2);
  EXPECT_EQ(TSecurityServices::GetAveragePrice(nullptr, 10), 0);
}

TEST_F(SecurityServicesTest, SecuritiesComeFromTheDefaultDatabaseOrAreAskedOfTheRouter) {
  WriteSecurity(Location("Default"), "BHP", {{static_cast<int>(kFriday), 10}});
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("BHP", "ASX", "BHP Group");
  AtExchangeTime("ASX", kMonday + 10.0 / 24);
  bool requested = true;
  // Not held and no provider active for the exchange: nothing, nothing asked.
  EXPECT_EQ(TSecurityServices::GetSecurity(Rec("RIO"), requested, 0, kPeriodDaily), nullptr);
  EXPECT_FALSE(requested);
  EXPECT_TRUE(router->onDemand.empty());
  // An active provider is asked on demand, unless options bit 2 says not to.
  router->active = true;
  EXPECT_EQ(TSecurityServices::GetSecurity(Rec("RIO"), requested, 0, kPeriodDaily), nullptr);
  EXPECT_TRUE(requested);
  ASSERT_EQ(router->onDemand.size(), 1u);
  EXPECT_EQ(TSecurityServices::GetSecurity(Rec("RIO"), requested, 2, kPeriodDaily), nullptr);
  EXPECT_FALSE(requested);
  EXPECT_EQ(router->onDemand.size(), 1u);

  // Held: returned (MIVO Int securities keep no description of their own; the symbols tables give it).
  TVKTSecurity* bhp = TPriceDatabases::DefaultDatabase(false)->FindSecurity(Rec("BHP"), kPeriodDaily);
  ASSERT_NE(bhp, nullptr);
  EXPECT_EQ(TSecurityServices::FindSecurityByCode("BHP", "ASX", 1, kPeriodDaily), bhp);
  std::string text;
  TSecurityServices::GetSymbolDescription(bhp, text);
  EXPECT_EQ(text, "BHP Group");
  TSecurityServices::GetSymbolDescription(nullptr, text);
  EXPECT_EQ(text, "");
  TSymbolRec rec;
  TSecurityServices::SecurityToSymbolRec(bhp, rec);
  EXPECT_EQ(rec.Symbol, "BHP");
  EXPECT_EQ(rec.Occurrence, 1);
  TSymbolRec blank = Rec("BHP");
  TSecurityServices::CompleteSymbolInstrument(blank);
  EXPECT_EQ(blank.Instrument, "Stock");
  EXPECT_TRUE(messages.empty());
}

TEST_F(SecurityServicesTest, WithoutADefaultDatabaseLookupsSaySoAndGiveNothing) {
  Configure({});
  bool requested = true;
  EXPECT_EQ(TSecurityServices::GetSecurity(Rec("BHP"), requested, 0, kPeriodDaily), nullptr);
  EXPECT_FALSE(requested);
  EXPECT_EQ(messages,
            std::vector<std::string>{"Unable to Initialise the Default Database. Please check your Database Settings."});
}

TEST_F(SecurityServicesTest, StaleDataIsAskedForFromTheDayAfterItsLastRecord) {
  WriteSecurity(Location("Default"), "BHP", {{static_cast<int>(kFriday), 10}});
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  router->active = true;
  AtExchangeTime("ASX", kMonday + 8.0 / 24);  // not stale yet
  bool requested = false;
  ASSERT_NE(TSecurityServices::GetSecurity(Rec("BHP"), requested, 0, kPeriodDaily), nullptr);
  EXPECT_TRUE(router->data.empty());
  AtExchangeTime("ASX", kMonday + 18.0 / 24);
  ASSERT_NE(TSecurityServices::GetSecurity(Rec("BHP"), requested, 0, kPeriodDaily), nullptr);
  ASSERT_EQ(router->data.size(), 1u);
  EXPECT_EQ(router->data[0].from, kFriday + 1);
  EXPECT_EQ(router->data[0].flags, 6);
  EXPECT_EQ(router->data[0].periodicity, dcDaily);
  // Options bit 1 skips the check.
  TSecurityServices::GetSecurity(Rec("BHP"), requested, 1, kPeriodDaily);
  EXPECT_EQ(router->data.size(), 1u);
  // The setting says never.
  KelvarnSettings()->SetOldDataUpdateType(duNone);
  TSecurityServices::GetSecurity(Rec("BHP"), requested, 0, kPeriodDaily);
  EXPECT_EQ(router->data.size(), 1u);
}

TEST_F(SecurityServicesTest, CheckingTheServersAsksAndRemembersATickedAnswer) {
  const std::string question =
      "Data for BHP on Exchange ASX is out of date.\r\rWould you like to check the remote data servers?";
  KelvarnSettings()->SetOldDataUpdateType(duNone);
  EXPECT_FALSE(TSecurityServices::AskCheckRemoteServers("BHP", "ASX"));
  KelvarnSettings()->SetOldDataUpdateType(duAuto);
  EXPECT_TRUE(TSecurityServices::AskCheckRemoteServers("BHP", "ASX"));
  EXPECT_TRUE(messages.empty());

  KelvarnSettings()->SetOldDataUpdateType(duAsk);
  answer = mrNo;
  EXPECT_FALSE(TSecurityServices::AskCheckRemoteServers("BHP", "ASX"));
  EXPECT_EQ(KelvarnSettings()->ReadOldDataUpdateType(), duAsk);  // box not ticked
  answer = mrYes;
  answerValue = "1";
  EXPECT_TRUE(TSecurityServices::AskCheckRemoteServers("BHP", "ASX"));
  EXPECT_EQ(KelvarnSettings()->ReadOldDataUpdateType(), duAuto);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], question);

  KelvarnSettings()->SetOldDataUpdateType(duAsk);
  answer = mrNo;
  bool ticked = true;
  SecurityServiceHooks().DontAskQuestion = [&](const std::string& text, bool& t) {
    EXPECT_EQ(text, question);
    t = ticked;
    return mrNo;
  };
  EXPECT_FALSE(TSecurityServices::AskCheckRemoteServers("BHP", "ASX"));
  EXPECT_EQ(KelvarnSettings()->ReadOldDataUpdateType(), duNone);
}

TEST_F(SecurityServicesTest, ChartDownloadsAskForTheSettingsSpanFromToday) {
  SecurityServiceHooks().Now = [] { return kMonday + 0.5; };
  KelvarnSettings()->SetRequestTick(2);
  KelvarnSettings()->SetRequestMinute(6);
  TSecurityServices::ChartDownloadDefault(nullptr, "BHP", "ASX", 1, dcTick);
  TSecurityServices::ChartDownloadDefault(nullptr, "BHP", "ASX", 1, dcHourly);
  TSecurityServices::ChartDownloadDefault(nullptr, "BHP", "ASX", 1, dcWeekly);
  ASSERT_EQ(router->data.size(), 3u);
  EXPECT_EQ(router->data[0].from, EncodeDate(2024, 1, 11));  // two weekdays back: Friday, Thursday
  EXPECT_EQ(router->data[0].periodicity, 0);
  EXPECT_EQ(router->data[1].from, EncodeDate(2024, 1, 5));  // six weekdays back
  EXPECT_EQ(router->data[1].periodicity, 1);
  EXPECT_EQ(router->data[2].from, IncMonth(kMonday, -KelvarnSettings()->RequestMonths()));
  EXPECT_EQ(router->data[2].periodicity, 2);
  for (const auto& r : router->data) EXPECT_EQ(r.flags, 12);
  try {
    TSecurityServices::ChartDownloadDefault(nullptr, "BHP", "ASX", 1, dcQuarterly);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error: TGlobalFunctions.DownloadCustom: Invalid Compression");
  }
  EXPECT_THROW(TSecurityServices::ChartDownloadCustom(nullptr, "BHP", "ASX", 1, 8), Exception);

  int modeShown = -1;
  SecurityServiceHooks().DownloadCustom = [&](int mode, int& days, int& months) {
    modeShown = mode;
    days = 1;
    months = 2;
    return true;
  };
  TSecurityServices::ChartDownloadCustom(nullptr, "BHP", "ASX", 1, dcQuarterly);
  EXPECT_EQ(modeShown, 4);
  ASSERT_EQ(router->data.size(), 4u);
  EXPECT_EQ(router->data[3].from, IncMonth(kMonday, -2));
  std::string caption;
  TSecurityServices::ChartDownloadCaption(nullptr, false, caption);
  EXPECT_EQ(caption, "2 Days");
  TSecurityServices::ChartDownloadCaption(nullptr, true, caption);
  EXPECT_EQ(caption, std::to_string(KelvarnSettings()->ReadRequestNumber()) + " " +
                         KelvarnSettings()->ReadRequestType());
}

// Records the remote symbol row a volatility symbol writes.
class RecordingSymbols : public TSymbolsDatabaseCB {
public:
  bool SaveRemoteSymbolTexts(const std::array<std::string, kSymbolsFieldCount>& t, bool pack) override {
    texts = t;
    packed = pack;
    return true;
  }
  std::array<std::string, kSymbolsFieldCount> texts;
  bool packed = false;
};

std::string Column(const std::array<std::string, kSymbolsFieldCount>& texts, const std::string& name) {
  for (int i = 0; i < kSymbolsFieldCount; ++i)
    if (SymbolsFields[static_cast<std::size_t>(i)] == name) return texts[static_cast<std::size_t>(i)];
  return "?";
}

TEST(VolatilitySymbols, KindsWriteTheirNameAndClassId) {
  const std::pair<int, std::pair<const char*, const char*>> rows[] = {
      {0, {"Auto Bands", ""}},           {1, {"All Calls and Puts", "141"}}, {2, {"All Calls", "155"}},
      {3, {"All Puts", "156"}},           {4, {"All Calls or All Puts", ""}}, {5, {"Put/Call Ratio", "161"}},
      {6, {"7 to 30 Day Calls and Puts", "157"}}, {9, {"Over 90 Day Calls and Puts", "160"}},
      {13, {"Calls Over 90 Days", ""}},   {17, {"Puts Over 90 Days", ""}}};
  RecordingSymbols recorder;
  TSymbolsDatabase* previous = SymbolsDatabase;
  SymbolsDatabase = &recorder;
  TSymbolRec rec;
  rec.Symbol = "BHP";
  rec.Exchange = "ASX";
  rec.Occurrence = 3;
  rec.Instrument = "Stock";
  for (const auto& [kind, expected] : rows) {
    recorder.texts = {};
    TSecurityServices::AddVolatilitySymbol(rec, kind);
    EXPECT_EQ(Column(recorder.texts, "DESC"), expected.first) << kind;
    EXPECT_EQ(Column(recorder.texts, "SUBCLASS"), expected.first) << kind;
    EXPECT_EQ(Column(recorder.texts, "CLASS_ID"), expected.second) << kind;
    EXPECT_EQ(Column(recorder.texts, "CLASS"), "Volatility");
    EXPECT_EQ(Column(recorder.texts, "OCCURRENCE"), "1");
    EXPECT_EQ(Column(recorder.texts, "SYMBOL_ID"), "BHP");
    EXPECT_EQ(Column(recorder.texts, "EXCH_CODE"), "ASX");
    EXPECT_EQ(Column(recorder.texts, "INSTRUMENT"), "Stock");
    EXPECT_EQ(Column(recorder.texts, "ROOT_SYM"), "");
    EXPECT_TRUE(recorder.packed);
  }
  SymbolsDatabase = previous;
  EXPECT_EQ(std::string(VolatilityKinds[10].Name), "Calls 0 to 30 Days");
  EXPECT_EQ(std::string(VolatilityKinds[14].Name), "Puts 0 to 30 Days");
}

TEST(TradeFinderFilters, TheExpiryWindowThenTheStrategysFilters) {
  auto F = [](const char* Name, double Value, TScannerOperator Op) {
    TTradeFinderFilter f;
    f.Name = Name;
    f.Value = Value;
    f.Operator = Op;
    return f;
  };
  struct Row {
    int strategy;
    std::int32_t minimum, maximum;
    std::vector<TTradeFinderFilter> want;
  };
  const std::vector<TTradeFinderFilter> none;
  const Row rows[] = {
      {27, 5, 10, {F("ExpiryGreater", 35, ioIsGreaterThan), F("ExpiryLess", 40, ioIsLessThanOrEqualTo),
                   F("Delta", 0.2, ioIsGreaterThan), F("OpenInt", 100, ioIsGreaterThan), F("OTM", 25, ioIsLessThan)}},
      {29, -10, -5, {F("ExpiryGreater", 20, ioIsGreaterThan), F("MaxStrikeInc", 15, ioIsEqualTo),
                     F("OpenInt", 100, ioIsGreaterThan), F("OTM", 1, ioIsGreaterThan)}},
      {35, -40, kOffsetNotGiven, {F("OpenInt", 100, ioIsGreaterThan), F("ATM", 15, ioIsWithin)}},
      {36, kOffsetNotGiven, 0, {F("OpenInt", 100, ioIsGreaterThan), F("ATM", 15, ioIsWithin)}},
      {43, kOffsetNotGiven, kOffsetNotGiven,
       {F("Delta", -0.2, ioIsLessThan), F("OpenInt", 100, ioIsGreaterThan), F("OTM", 25, ioIsLessThan)}},
      {46, kOffsetNotGiven, kOffsetNotGiven,
       {F("MaxStrikeInc", 15, ioIsEqualTo), F("OpenInt", 100, ioIsGreaterThan), F("OTM", 1, ioIsGreaterThan)}},
      {60, kOffsetNotGiven, kOffsetNotGiven,
       {F("MaxStrikeInc", 10, ioIsEqualTo), F("OpenInt", 100, ioIsGreaterThan), F("ATM", 25, ioIsWithin)}},
      {75, kOffsetNotGiven, kOffsetNotGiven,
       {F("MaxStrikeInc", 10, ioIsEqualTo), F("OpenInt", 100, ioIsGreaterThan), F("ATM", 25, ioIsWithin)}},
      {67, kOffsetNotGiven, kOffsetNotGiven, {F("OpenInt", 100, ioIsGreaterThan), F("ATM", 20, ioIsWithin)}},
      {68, kOffsetNotGiven, kOffsetNotGiven, {F("OpenInt", 100, ioIsGreaterThan), F("ATM", 20, ioIsWithin)}},
      {71, kOffsetNotGiven, kOffsetNotGiven,
       {F("TradeCost", 300, ioIsLessThanOrEqualTo), F("OpenInt", 100, ioIsGreaterThan), F("ATM", 10, ioIsWithin)}},
      {72, kOffsetNotGiven, kOffsetNotGiven,
       {F("TradeCost", 300, ioIsLessThanOrEqualTo), F("OpenInt", 100, ioIsGreaterThan), F("ATM", 10, ioIsWithin)}},
      {81, kOffsetNotGiven, kOffsetNotGiven, {F("OpenInt", 100, ioIsGreaterThan), F("ATM", 25, ioIsWithin)}},
      {82, kOffsetNotGiven, kOffsetNotGiven, {F("OpenInt", 100, ioIsGreaterThan), F("ATM", 25, ioIsWithin)}},
      {86, kOffsetNotGiven, kOffsetNotGiven, {F("Delta", 0.7, ioIsGreaterThan), F("OpenInt", 100, ioIsGreaterThan)}},
      {87, kOffsetNotGiven, kOffsetNotGiven, {F("Delta", -0.7, ioIsLessThan), F("OpenInt", 100, ioIsGreaterThan)}},
      {1, kOffsetNotGiven, kOffsetNotGiven, none},
  };
  for (const Row& row : rows)
    EXPECT_EQ(TradeFinderFilters(row.strategy, row.minimum, row.maximum, 30), row.want) << row.strategy;
}

TEST_F(SecurityServicesTest, TheTradeFinderOpensFromImpliedVolatility) {
  std::vector<std::string> params = {"CurrentPrice=10.5", "FuturePrice=12", "CurrentDate=" + DateToStr(kMonday),
                                     "FutureDate=" + DateToStr(kMonday + 30)};
  TSymbolRec rec = Rec("BHP");
  TSecurityServices::OpenTradeFinderFromIV(rec, nullptr);  // no parameters: nothing
  EXPECT_TRUE(messages.empty());

  TSecurityServiceHooks& hooks = SecurityServiceHooks();
  int status = -1, after = 0, span = 0;
  hooks.LoadImpliedVolatility = [&](const TSymbolRec&, int days) {
    span = days;
    return status;
  };
  hooks.ShowIVLoader = [&] { return after; };
  TSecurityServices::OpenTradeFinderFromIV(rec, &params);
  EXPECT_EQ(span, 30);
  status = 0;
  TSecurityServices::OpenTradeFinderFromIV(rec, &params);
  EXPECT_EQ(messages, (std::vector<std::string>{"Cannot find IV for BHP!", "Cannot download IV for BHP!"}));

  after = 2;
  TOptionScannerToolInput seen;
  std::optional<TOptionScannerToolResult> choice;
  hooks.OptionScannerTool = [&](const TOptionScannerToolInput& in) {
    seen = in;
    return choice;
  };
  std::vector<TTradeFinderRequest> opened;
  hooks.OpenTradeFinder = [&](const TTradeFinderRequest& r) { opened.push_back(r); };
  TSecurityServices::OpenTradeFinderFromIV(rec, &params);  // cancelled
  EXPECT_TRUE(opened.empty());
  EXPECT_DOUBLE_EQ(seen.CurrentPrice, 10.5);
  EXPECT_DOUBLE_EQ(seen.FuturePrice, 12);
  EXPECT_EQ(seen.FutureDate, kMonday + 30);
  EXPECT_EQ(seen.LoaderStatus, 2);

  choice = TOptionScannerToolResult{"Bull Call", 86, true, false, 5, kOffsetNotGiven};
  TSecurityServices::OpenTradeFinderFromIV(rec, &params);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].Name, "Bull Call");
  EXPECT_EQ(opened[0].StrategyTexts, (std::vector<std::string>{"Bull Call", "Max Profit / Risk", "", "", ""}));
  EXPECT_EQ(opened[0].OptionFlags, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(opened[0].Filters, TradeFinderFilters(86, 5, kOffsetNotGiven, 30));
  EXPECT_TRUE(opened[0].Flag);
}

TEST_F(SecurityServicesTest, QuotesTakeTheirExchangesOffsetAndCompletion) {
  ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
  AddSymbolRow("BHP", "ASX", "BHP Group");
  TQuote quote(Rec("BHP"));
  EXPECT_DOUBLE_EQ(quote.TimeOffset, SymbolsDatabase->GetExchanges()->GetTimeOffset("ASX"));
  EXPECT_EQ(quote.Symbol.Description, "BHP Group");
  EXPECT_EQ(quote.Symbol.Instrument, "Stock");
}

}  // namespace
}  // namespace mivo::test
