// Option legs and option strategies: profit, texts, volatility, Greeks,
// profits over dates and saving.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Formatting.h"
#include "core/MivoConstants.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "portfolio/PortfolioClasses.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "portfolio/PortfolioInterface.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {
namespace {

constexpr std::uint8_t kBuy = 1, kSell = 2;

// A kept row with one reference taken, for the leg made over it.
TPersistedTransactionBase* Row(std::int32_t id, std::uint8_t type, double quantity, double fill, TDateTime date,
                               const std::string& instrument = "Option") {
  TPersistedTransactionBase* t = Repository().AcquireByID<TPersistedTransaction>(id);
  t->SetSymbolCode("BHPC45");
  t->SetInstrument(instrument);
  t->TransType = type;
  t->FillQuantity = quantity;
  t->FillPrice = fill;
  t->FillDate = date;
  t->PointSize = 1;
  t->PointValue = 1;
  return t;
}

std::unique_ptr<TOptionBase> Call(double strike, std::int32_t expiry, double model) {
  auto o = std::make_unique<TOption>();
  o->Symbol = "BHPC45";
  o->OptionType = otCall;
  o->Strike = strike;
  o->ExpiryDate = expiry;
  o->Values.Valid = true;
  o->Values.CallPrice = model;
  o->Detached = true;
  return o;
}

TEST(OptionLeg, ProfitTextAndTheModelRate) {
  // A sold call: (2.00 - 2.50) x 10 x 100 / 1, negated for the sale.
  auto option = Call(45, static_cast<std::int32_t>(EncodeDate(2009, 3, 20)), 2.0);
  TOptionTransaction sold(Row(-501, kSell, 10, 2.5, 40000), false, false, false);
  sold.Stored().PointValue = 100;
  sold.SetOption(option.get(), false);
  EXPECT_DOUBLE_EQ(sold.GetProfit(), 500);
  EXPECT_DOUBLE_EQ(sold.GetModelDifference(), 0.5);
  EXPECT_DOUBLE_EQ(sold.GetModelDifferencePercent(), 0.2);
  option->Values.Valid = false;
  EXPECT_DOUBLE_EQ(sold.GetProfit(), 0);

  TOptionTransaction bought(Row(-502, kBuy, 1, 2.5, 40000), false, false, false);
  bought.SetOption(option.get(), false);
  EXPECT_EQ(bought.ConstructionText(), "+1 * Mar 09 45.00C @ $2.500");
  EXPECT_EQ(sold.ConstructionText(), "- 10 * Mar 09 45.00C @ $2.500");

  // Without an option: zeros and a multiplier of 1.
  TOptionTransaction bare(Row(-503, kBuy, 1, 1, 40000), false, false, false);
  EXPECT_EQ(bare.GetStrikePrice(), 0);
  EXPECT_EQ(bare.GetMultiplier(), 1);
  EXPECT_EQ(bare.GetCurrentPrice(), 0);

  TOptionTradeDetail detail;
  detail.ModelSettings.VolatilityRate = 0.33;
  bought.Volatility = 0.2;
  bought.Owner = &detail;
  EXPECT_DOUBLE_EQ(bought.GetVolatility(), 0.2);
  detail.UseModelVolatilityRate = true;
  EXPECT_DOUBLE_EQ(bought.GetVolatility(), 0.33);
  bought.Owner = nullptr;
}

TEST(OptionLeg, ColumnsComeFromTheOptionOnceItHasData) {
  auto option = Call(45, static_cast<std::int32_t>(EncodeDate(2009, 3, 20)), 2.0);
  option->Underlying.Symbol = "BHP";
  option->Bid = 1.9;
  option->SetGreek(0, 0.5);
  TOptionTransaction leg(Row(-505, kBuy, 4, 2.5, EncodeDate(2009, 3, 10)), false, false, false);
  leg.SetOption(option.get(), false);
  leg.Volatility = -1;
  std::string text;
  leg.GetColumnCodeText(mdfRootProd, text);
  EXPECT_EQ(text, "BHP");
  EXPECT_DOUBLE_EQ(leg.GetColumnValue(mdfBid), 1.9);
  EXPECT_DOUBLE_EQ(leg.GetColumnValue(mdfStrikePrice), 45);
  // Without quote data: the base columns; with it, the option's.
  leg.GetColumnTextFormatted("0.00", mdfConstruction, text, 1);
  const std::string base = text;
  option->HasData = true;
  leg.GetColumnTextFormatted("0.00", mdfConstruction, text, 1);
  EXPECT_EQ(text, "+4 * Mar 09 45.00C @ $2.500");
  EXPECT_NE(text, base);
  leg.GetColumnTextFormatted("0.00", mdfVolatility, text, 1);
  EXPECT_EQ(text, "N/A");
  leg.GetColumnTextFormatted("0", mdfDays, text, 1);
  EXPECT_EQ(text, "10");
  leg.GetColumnTextFormatted("0.00", mdfDelta, text, 1);
  EXPECT_EQ(text, "2.00");
  leg.GetColumnTextFormatted("0.00", mdfForecastValue, text, 100);
  EXPECT_EQ(text, "200.00");
}

// The contract's terms are the option's whether or not it has quotes: a
// leg of 100 units of a 100-multiplier option is one contract.
TEST(OptionLeg, ContractsExpiryAndStrikeShowWithoutQuoteData) {
  const auto expiry = static_cast<std::int32_t>(EncodeDate(2009, 3, 20));
  struct Case {
    double quantity, multiplier, storedContracts;
    bool hasData;
    std::string contracts;
  } cases[] = {
      {100, 100, 0, false, "1"},  {100, 100, 0, true, "1"}, {300, 100, 0, false, "3"},
      {50, 100, 0, false, "0.5"}, {10, 1, 0, false, "10"},  {100, 100, 4, false, "4"},  // a scan's own count
      {100, 0, 0, false, "0"},
  };
  for (const Case& c : cases) {
    auto option = Call(45, expiry, 2.0);
    option->Multiplier = c.multiplier;
    option->HasData = c.hasData;
    TOptionTransaction leg(Row(-506, kBuy, c.quantity, 2.5, EncodeDate(2009, 3, 10)), false, false, false);
    leg.Stored().Contracts = c.storedContracts;
    leg.SetOption(option.get(), false);
    std::string text;
    leg.GetColumnTextFormatted(DisplayFieldFormat(mdfContracts), mdfContracts, text, 1);
    EXPECT_EQ(text, c.contracts) << c.quantity << " of x" << c.multiplier;
    EXPECT_DOUBLE_EQ(leg.GetColumnValue(mdfContracts), std::stod(c.contracts)) << c.quantity;
    leg.GetColumnTextFormatted(DisplayFieldFormat(mdfExpiryDate), mdfExpiryDate, text, 1);
    EXPECT_EQ(text, FormatDateTime(DisplayFieldFormat(mdfExpiryDate), expiry)) << c.hasData;
    leg.GetColumnTextFormatted("0.000", mdfStrikePrice, text, 1);
    EXPECT_EQ(text, "45.000") << c.hasData;
    // Prices still wait for quote data.
    leg.GetColumnTextFormatted("0.00", mdfVolatility, text, 1);
    if (!c.hasData) {
      EXPECT_EQ(text, "-");
    }
  }
  // Without an option the row's own count and dashes.
  TOptionTransaction bare(Row(-507, kBuy, 100, 1, 40000), false, false, false);
  std::string text;
  bare.GetColumnTextFormatted("", mdfContracts, text, 1);
  EXPECT_EQ(text, "0");
  bare.GetColumnTextFormatted("", mdfStrikePrice, text, 1);
  EXPECT_EQ(text, "-");
}

TEST(OptionLeg, LegsCompareByTheirOptionsThenDayThenId) {
  auto low = Call(40, 40090, 1), high = Call(45, 40060, 1);
  high->Description = "alpha";
  low->Description = "Beta";
  TOptionTransaction a(Row(-560, kBuy, 1, 1, 40000.7), false, false, false);
  TOptionTransaction b(Row(-561, kBuy, 1, 1, 40000.2), false, false, false);
  a.SetOption(low.get(), false);
  b.SetOption(high.get(), false);
  EXPECT_LT(a.CompareByColumn(b, mdfStrikePrice), 0);
  EXPECT_GT(a.CompareByColumn(b, mdfExpiryDate), 0);
  EXPECT_GT(a.CompareByColumn(b, mdfDescription), 0);  // ignoring case
  // Equal values: the same day, so the ids decide (-10 style ids nearest zero first).
  b.SetOption(low.get(), false);
  EXPECT_EQ(a.CompareByColumn(b, mdfStrikePrice), CompareTransIDs(-560, -561));
}

TEST(OptionLeg, OptionRowsLoadAsOptionLegs) {
  auto leg = MakeTransactionWrapper(Row(-510, kBuy, 1, 1, 40000));
  auto* option = dynamic_cast<TOptionTransaction*>(leg.get());
  ASSERT_NE(option, nullptr);
  ASSERT_NE(option->Option, nullptr);
  EXPECT_TRUE(option->OwnsOption);
  EXPECT_EQ(option->Option->Symbol, "BHPC45");
  // A clone shares the option and does not free it.
  auto clone = leg->Clone();
  auto* cloned = dynamic_cast<TOptionTransBase*>(clone.get());
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->Option, option->Option);
  EXPECT_FALSE(cloned->OwnsOption);
}

TEST(OptionLeg, ClampToSpread) {
  const struct {
    double Last, Bid, Ask, Expected;
  } cases[] = {{10.50, 10.40, 10.45, 10.45}, {10.30, 10.40, 10.45, 10.40}, {10.42, 10.40, 10.45, 10.42},
               {10.42, 0, 0, 10.42},         {0, 0, 0, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ClampToSpread(c.Last, c.Bid, c.Ask), c.Expected) << c.Last;
}

TEST(OptionStrategies, ANewPortfolioOfStrategiesInTheBaseCurrency) {
  // The abstract store raises: the portfolio is still made, new.
  KelvarnSettings()->SetBaseCurrency("AUD");
  auto p = TOptionStrategies::Create();
  EXPECT_EQ(p->Name, "Option Strategies");
  EXPECT_EQ(p->DefaultCurrency, "AUD");
  EXPECT_EQ(p->PortfolioType, 1);
  EXPECT_TRUE(p->Loaded);
  EXPECT_EQ(p->AsOfDate, DayNumber(Today()));
  // A store that holds one: its type 1 and the flag for the transactions.
  struct Store : TPortfolioDatabase {
    bool OpenPortfolioOfType(TPortfolio& portfolio, std::uint8_t kind, const std::string&, bool flag) override {
      Kind = kind;
      Flag = flag;
      portfolio.Name = "Kept";
      return true;
    }
    int Kind = 0;
    bool Flag = true;
  } store;
  TPortfolioDatabase* previous = PortfolioDatabase;
  PortfolioDatabase = &store;
  auto header = TOptionStrategies::CreateHeader();
  PortfolioDatabase = previous;
  EXPECT_EQ(header->Name, "Kept");
  EXPECT_EQ(store.Kind, 1);
  EXPECT_FALSE(store.Flag);
}

class OptionDetailTest : public ::testing::Test {
protected:
  void SetUp() override {
    asset.Symbol.Symbol = "BHP";
    asset.Symbol.Instrument = "Stock";
    auto entry = std::make_unique<TUnderlying>();
    entry->Symbol = asset.Symbol;
    entry->QuoteValues[4] = 10.50;
    entry->QuoteValues[5] = 10.40;
    entry->QuoteValues[6] = 10.45;
    entry->QuoteValues[10] = 10.00;
    asset.Underlyings.Add(std::move(entry));
    detail.Asset = &asset;
    detail.OptionUnderlyingPrice = 45;
    detail.ValuationDate = 40000;
  }
  TOptionTransaction* AddLeg(std::int32_t id, std::uint8_t type, double quantity, double fill, TDateTime date,
                             TOptionBase* option) {
    auto* leg = new TOptionTransaction(Row(id, type, quantity, fill, date), false, false, false);
    leg->SetOption(option, false);
    legs.emplace_back(leg);
    leg->Owner = &detail;
    detail.Transactions->Add(leg);
    return leg;
  }
  void TearDown() override {
    detail.Transactions->Clear();
    for (auto& l : legs) l->Owner = nullptr;
  }
  TUnderlyingAssetBase asset;
  TOptionTradeDetail detail;
  std::vector<std::unique_ptr<TTransBase>> legs;
};

TEST_F(OptionDetailTest, AnEntryVolatilityReplacesTheModels) {
  auto option = Call(45, 40000 + 90, 0);
  option->Underlying = asset.Symbol;
  option->Volatility = 0.2;
  option->InterestRate = 0.05;
  TOptionTransaction* leg = AddLeg(-520, kBuy, 1, 2, 39990, option.get());
  const double atModel = detail.CalcTransactionValues(*leg, 0);
  EXPECT_GT(atModel, 0);
  EXPECT_DOUBLE_EQ(leg->ModelValue, atModel);
  leg->EntryVolatility = 0.5;
  const double atEntry = detail.CalcTransactionValues(*leg, 0);
  option->Volatility = 0.5;
  leg->EntryVolatility = 0;
  EXPECT_GT(atEntry, atModel);
  EXPECT_DOUBLE_EQ(detail.CalcTransactionValues(*leg, 0), atEntry);
  // Without an underlying the values are cleared.
  detail.Asset = nullptr;
  option->Underlying = TSymbolRec();
  TOptionTransaction orphan(Row(-521, kBuy, 1, 2, 39990), false, false, false);
  EXPECT_EQ(orphan.GetGreek(0), 0);
}

TEST_F(OptionDetailTest, NetGreeksCountBuysUpAndSellsDown) {
  auto a = Call(45, 40090, 2);
  auto b = Call(50, 40090, 1);
  a->SetGreek(0, 0.5);
  b->SetGreek(0, 0.3);
  a->SetGreek(1, 0.10);
  b->SetGreek(1, 0.08);
  AddLeg(-530, kBuy, 2, 2, 39990, a.get());
  AddLeg(-531, kSell, 1, 1, 39990, b.get());
  EXPECT_DOUBLE_EQ(detail.GetNetGreek(0), 2 * 0.5 - 0.3);
  EXPECT_DOUBLE_EQ(detail.GetNetGreek(1), 2 * 0.10 - 0.08);
}

TEST_F(OptionDetailTest, ProfitsOverDates) {
  const TDateTime day = 40000;
  auto a = Call(45, 40090, 0);
  a->PrevClose = 2.2;
  a->ModelPrice = 2.6;
  a->Last = 2.9;
  a->Bid = 2.5;
  a->Ask = 2.7;
  auto b = Call(50, 40090, 0);
  b->PrevClose = 1.0;
  b->ModelPrice = 0.8;
  b->Last = 0.7;
  b->Bid = 0.75;
  b->Ask = 0.85;
  AddLeg(-540, kBuy, 10, 2.0, day - 3, a.get());   // before the day
  AddLeg(-541, kSell, 5, 1.2, day + 0.4, b.get());  // on the day
  // A stock leg before the day, valued at the underlying's prices.
  auto* stock = new TTransaction(Row(-542, kBuy, 100, 10.1, day - 1, "Stock"));
  legs.emplace_back(stock);
  detail.Transactions->Add(stock);

  EXPECT_NEAR(detail.PreviousCloseProfit(day), (2.2 - 2.0) * 10 + (10.0 - 10.1) * 100, 1e-9);
  EXPECT_NEAR(detail.CurrentProfit(day), (2.6 - 2.0) * 10 + (10.45 - 10.1) * 100, 1e-9);
  EXPECT_NEAR(detail.DayProfitChange(day), detail.PreviousCloseProfit(day) - detail.CurrentProfit(day), 1e-9);
  // The leg of the day at its last held in the spread: 0.75.
  EXPECT_NEAR(detail.ProfitOfDay(day), (1.2 - 0.75) * 5, 1e-9);
  EXPECT_NEAR(detail.ProfitToDate(day), detail.ProfitOfDay(day) + detail.PreviousCloseProfit(day), 1e-9);
}

TEST_F(OptionDetailTest, AFailedSaveLeavesTheStrategyModified) {
  auto a = Call(45, 40090, 2);
  TOptionTransaction* leg = AddLeg(-550, kBuy, 1, 2, 39990, a.get());
  leg->Modified = true;
  detail.DeletedIDs = {77};
  detail.SetModified(true);
  // No store is installed, so the trade's write fails.
  EXPECT_FALSE(detail.Save());
  EXPECT_TRUE(detail.IsModified());
  EXPECT_EQ(detail.DeletedIDs, std::vector<std::int32_t>{77});
}

// Answers the detail's price questions and records how they were asked.
class RecordingInterface : public TPortfolioInterface {
public:
  double GetLatestPrice(const TSymbolRec& symbol, TDateTime& priceDate, TDateTime asOfDate, bool localOnly) override {
    Latest.push_back({symbol.Symbol, asOfDate, localOnly});
    priceDate = asOfDate;
    return 44.5;
  }
  double PriceAt(const TSymbolRec& symbol, TDateTime date) override {
    PricedAt.push_back({symbol.Symbol, date, false});
    return 10.5;
  }
  struct Asked {
    std::string Symbol;
    TDateTime Date;
    bool LocalOnly;
  };
  std::vector<Asked> Latest, PricedAt;
};

class InterfaceScope {
public:
  InterfaceScope() {
    auto made = std::make_unique<RecordingInterface>();
    Recorder = made.get();
    TPortfolioInterface::Install(std::move(made));
  }
  ~InterfaceScope() { TPortfolioInterface::Install(nullptr); }
  RecordingInterface* Recorder;
};

// An option whose quote loads are recorded instead of read.
class QuotedOption : public TOption {
public:
  void LoadQuote(std::uint8_t flag, double date) override { Loads.emplace_back(flag, date); }
  std::vector<std::pair<int, double>> Loads;
};

TEST_F(OptionDetailTest, TheDateTakesLocalPricesOnlyForAPastEvaluationDate) {
  InterfaceScope pi;
  detail.Underlying = asset.Symbol;
  detail.Underlying.Exchange = "ASX";
  detail.Underlying.Occurrence = 1;
  const TDateTime today = DayNumber(Today());
  const struct {
    bool UseEvaluation;
    double EvaluationDate;
    bool LocalOnly;
  } cases[] = {{false, today - 5, false}, {true, today - 5, true}, {true, today, false}};
  TDateTime date = today - 30;
  for (const auto& c : cases) {
    asset.UseEvaluationDate = c.UseEvaluation;
    asset.EvaluationDate = c.EvaluationDate;
    pi.Recorder->Latest.clear();
    detail.UnderlyingPrice = 0;
    detail.SetAsOfDate(++date);
    ASSERT_EQ(pi.Recorder->Latest.size(), 1u);
    EXPECT_EQ(pi.Recorder->Latest[0].Symbol, "BHP");
    EXPECT_EQ(pi.Recorder->Latest[0].LocalOnly, c.LocalOnly) << c.UseEvaluation << " " << c.EvaluationDate;
    EXPECT_DOUBLE_EQ(detail.UnderlyingPrice, 44.5);
  }
  // Without an asset a newer live quote may always stand in.
  detail.Asset = nullptr;
  pi.Recorder->Latest.clear();
  detail.SetAsOfDate(++date);
  ASSERT_EQ(pi.Recorder->Latest.size(), 1u);
  EXPECT_FALSE(pi.Recorder->Latest[0].LocalOnly);
}

TEST_F(OptionDetailTest, RefreshingPricesAsksEachLegsOwnSource) {
  InterfaceScope pi;
  QuotedOption option;
  option.Symbol = "BHPC45";
  TOptionTransaction* leg = AddLeg(-570, kBuy, 1, 2, 39990, &option);
  auto* stock = new TTransaction(Row(-571, kBuy, 100, 10.1, 39990, "Stock"));
  stock->Stored().Symbol.Symbol = "BHP";
  legs.emplace_back(stock);
  detail.Transactions->Add(stock);
  detail.AsOfDate = 40001;
  asset.UseEvaluationDate = true;
  detail.RefreshPrices();
  // The stock leg at the detail date's price, the option through its quote.
  ASSERT_EQ(pi.Recorder->PricedAt.size(), 1u);
  EXPECT_EQ(pi.Recorder->PricedAt[0].Symbol, "BHP");
  EXPECT_EQ(pi.Recorder->PricedAt[0].Date, 40001);
  EXPECT_DOUBLE_EQ(stock->GetCurrentPrice(), 10.5);
  ASSERT_EQ(option.Loads.size(), 1u);
  EXPECT_EQ(option.Loads[0], std::make_pair(1, 40001.0));
  EXPECT_EQ(leg->GetOption(), &option);
  // Without an asset the option keeps its quote.
  detail.Asset = nullptr;
  detail.RefreshPrices();
  EXPECT_EQ(option.Loads.size(), 1u);
  EXPECT_EQ(pi.Recorder->PricedAt.size(), 2u);
}

TEST_F(OptionDetailTest, LoadingFromAnotherStrategyTakesItsDateAndUnderlying) {
  InterfaceScope pi;
  TOptionTradeDetail other;
  other.Asset = &asset;
  other.ValuationDate = 40123;
  other.OptionUnderlyingPrice = 46;
  other.Underlying = asset.Symbol;
  other.Trade->TradeID = NewTradeID;
  other.Modified = true;
  TOptionTradeDetail copy;
  copy.LoadFromTradeDetail(other, NewTradeID);
  EXPECT_EQ(copy.ValuationDate, 40123);
  EXPECT_EQ(copy.Asset, &asset);
  EXPECT_DOUBLE_EQ(copy.OptionUnderlyingPrice, 46);
  EXPECT_EQ(copy.Underlying.Symbol, "BHP");
  EXPECT_TRUE(copy.IsModified());
  // A strategy not yet written is numbered as it is taken.
  EXPECT_GT(copy.Trade->StrategyNumber, 0);
  // So is one taken from a portfolio for the new-trade id, unmodified.
  TPortfolio portfolio;
  portfolio.ID = 12;
  TOptionTradeDetail fromPortfolio;
  fromPortfolio.Modified = true;
  fromPortfolio.LoadFromPortfolio(portfolio, NewTradeID);
  EXPECT_EQ(fromPortfolio.Trade->TradeID, NewTradeID);
  EXPECT_EQ(fromPortfolio.Trade->PortfolioID, 12);
  EXPECT_GT(fromPortfolio.Trade->StrategyNumber, copy.Trade->StrategyNumber);
  EXPECT_FALSE(fromPortfolio.IsModified());
}

TEST_F(OptionDetailTest, TheTypeTextNamesTheStrategysTemplate) {
  auto bull = std::make_unique<TStrategyTemplate>(25);
  bull->Desc = "Bull Call Spread";
  StrategyTemplates().Add(std::move(bull));
  const struct {
    std::int32_t StrategyID;
    const char* Instrument;
    const char* Text;
  } cases[] = {{25, "Option", "Bull Call Spread"},
               {26, "Option", "Option"},  // a template no longer listed
               {-1, "Option Strategy", "Option Strategy"},
               {-1, "", "Option"}};
  for (const auto& c : cases) {
    detail.Trade->StrategyID = c.StrategyID;
    detail.Trade->InstrumentText = c.Instrument;
    EXPECT_EQ(detail.GetTypeText(), c.Text) << c.StrategyID;
  }
  FreeStrategyTemplates();
}

}  // namespace
}  // namespace mivo
