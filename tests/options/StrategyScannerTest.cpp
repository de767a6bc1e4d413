// The strategy scanner over a synthetic chain: which combinations each line
// kind enumerates, what the scan filters remove, the percent to double of a
// debit spread, the set-up errors, cancelling and re-entry.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "base/Formatting.h"

#include "options/OptionFilters.h"
#include "options/StrategyScanner.h"
#include "tests/options/ChainFixture.h"
#include "tests/options/ScanFixture.h"

namespace mivo {
namespace {

using test::TLegSpec;

class StrategyScannerTest : public ::testing::Test {
protected:
  StrategyScannerTest() : asset(test::ProgramFolderOfBuild()) {
    asset.Fill(test::StrikeGrid(90, 5, 5), {30, 60, 120});
    bull = &test::AddTemplate(templates, 3, "Bull Call Spread", 2,
                              {{otCall, 1, "A"}, {otCall, 2, "B"}});
    bear = &test::AddTemplate(templates, 4, "Bear Call Spread", 2,
                              {{otCall, 1, "B"}, {otCall, 2, "A"}});
    strangle = &test::AddTemplate(templates, 5, "Long Strangle", 2, {{otPut, 1, "A"}, {otCall, 1, "B"}});
    calendar = &test::AddTemplate(templates, 6, "Call Calendar", 4,
                                  {{otCall, 2, "", 2}, {otCall, 1, "", 3}});
    covered = &test::AddTemplate(templates, 7, "Covered Call", 2, {{otNone, 1, ""}, {otCall, 2, "A"}});
    scanner.Templates = &templates;
    scanner.EntryPriceKind = 3;  // natural: buy at the ask, sell at the bid
    scanner.ResultLimit = 100000;
  }
  // Set-up as the scanner window does it, then the line.
  void Scan(const TStrategyLineBase& line, const TOptionFilter* filter = nullptr) {
    scanner.SetAsset(&asset);
    scanner.SetSymbol(asset.Symbol);
    scanner.Initialise(asset.Symbol, filter, &results, Today());
    scanner.ScanLine(templates.FindStrategy(line.StratId)->Desc, line);
  }
  // The strikes and expiry offsets of each result's legs.
  std::vector<std::vector<std::pair<double, int>>> Legs() const {
    std::vector<std::vector<std::pair<double, int>>> all;
    for (int i = 0; i < results.Count(); ++i) {
      std::vector<std::pair<double, int>> legs;
      const TScanResult& r = *results.GetResult(i);
      for (int k = 0; k < r.SymbolList.Count(); ++k) {
        TOptionBase* o = asset.FindOption(r.SymbolList.GetItem(k)->GetSymbolRec());
        legs.emplace_back(o ? o->Strike : -1, o ? o->ExpiryDate - test::TScanUnderlying::Day() : -1);
      }
      all.push_back(legs);
    }
    return all;
  }

  test::TScanUnderlying asset;
  TStrategyTemplateList templates;
  TStrategyLineBase *bull = nullptr, *bear = nullptr, *strangle = nullptr, *calendar = nullptr,
                    *covered = nullptr;
  TStrategyScanner scanner;
  TScanResultList results;
};

using TLegs = std::vector<std::pair<double, int>>;

// Every pair of the grid's strikes within each month, in the order given.
std::set<TLegs> PairsOfEachMonth(bool ascending) {
  std::set<TLegs> pairs;
  const std::vector<double> strikes = test::StrikeGrid(90, 5, 5);
  for (int days : {30, 60, 120})
    for (double a : strikes)
      for (double b : strikes)
        if (ascending ? a < b : a > b) pairs.insert({{a, days}, {b, days}});
  return pairs;
}

TEST_F(StrategyScannerTest, EachLineKindEnumeratesItsCombinations) {
  // Two calls, strikes ascending: exactly the strictly increasing pairs of each month.
  Scan(*bull);
  EXPECT_EQ(scanner.EvaluationCount(), 30);
  const auto ascending = Legs();
  EXPECT_EQ(std::set<TLegs>(ascending.begin(), ascending.end()), PairsOfEachMonth(true));
  EXPECT_EQ(ascending.size(), 30u);

  // Descending: the strictly decreasing pairs.
  results.Clear();
  Scan(*bear);
  EXPECT_EQ(scanner.EvaluationCount(), 30);
  const auto descending = Legs();
  EXPECT_EQ(std::set<TLegs>(descending.begin(), descending.end()), PairsOfEachMonth(false));

  // A put and a call: the full product is tried; the strangle keeps the put below the call.
  results.Clear();
  Scan(*strangle);
  EXPECT_EQ(scanner.EvaluationCount(), 3 * 5 * 5);
  for (const TLegs& l : Legs()) {
    EXPECT_LT(l[0].first, l[1].first);
    EXPECT_EQ(l[0].second, l[1].second);
  }
  EXPECT_EQ(results.Count(), 30);
}

TEST_F(StrategyScannerTest, ACalendarPairsOnlyMonthsWithinTheDayWindow) {
  // Without filters 35 and 36 the window is empty.
  Scan(*calendar);
  EXPECT_EQ(scanner.EvaluationCount(), 0);
  // Far month 20 to 60 days after the near one: 30 with 60 only (120 is 90
  // after 30, and 60 after 60 is not less than 60).
  asset.AddFilter(35, 20);
  asset.AddFilter(36, 60);
  Scan(*calendar);
  EXPECT_EQ(scanner.EvaluationCount(), 15);  // the far strike never below the near one
  ASSERT_EQ(results.Count(), 15);
  for (const TLegs& l : Legs()) {
    EXPECT_EQ(l[0].second, 30);
    EXPECT_EQ(l[1].second, 60);
    EXPECT_GE(l[1].first, l[0].first);
  }
  // Widened to take 120 after 60 as well.
  results.Clear();
  asset.Filters.back().Value = 61;
  Scan(*calendar);
  EXPECT_EQ(scanner.EvaluationCount(), 30);
}

TEST_F(StrategyScannerTest, AResultCarriesTheTradeAndItsFigures) {
  std::vector<int> heard;
  scanner.OnResult = [&](TStrategyScanner& s) { heard.push_back(s.Results()->Count()); };
  Scan(*bull);
  ASSERT_EQ(results.Count(), 30);
  EXPECT_EQ(heard.size(), 30u);
  const TScanResult* r = nullptr;
  for (int i = 0; i < results.Count(); ++i) {
    const TLegs l = Legs()[static_cast<std::size_t>(i)];
    if (l == TLegs{{95, 30}, {105, 30}}) r = results.GetResult(i);
  }
  ASSERT_NE(r, nullptr);
  const TOptionBase& low = *asset.Calls.GetOption(asset.Calls.IndexOfSymbolCode("C9500-30"));
  const TOptionBase& high = *asset.Calls.GetOption(asset.Calls.IndexOfSymbolCode("C10500-30"));
  EXPECT_EQ(r->StratDesc, "Bull Call Spread");
  EXPECT_EQ(r->StratId, 3);
  EXPECT_EQ(r->LineId, 31);
  EXPECT_EQ(r->AssetClose, 100);
  EXPECT_EQ(r->Stock, "BHP");
  EXPECT_EQ(r->ContractSize, 1);
  EXPECT_EQ(r->LegIds, (std::vector<std::int32_t>{301, 302}));
  EXPECT_EQ(r->EntryPrices, (std::vector<double>{low.Ask, high.Bid}));
  EXPECT_NEAR(r->Cost, low.Ask - high.Bid, 1e-12);
  EXPECT_EQ(r->ResultType, rtDebit);
  EXPECT_EQ(r->ImpliedVols[0], FormatFloat("0%", low.Volatility * 100));
  EXPECT_EQ(r->Days, 30);
  EXPECT_EQ(r->MinVolume, low.Volume);
  EXPECT_EQ(r->MinOI, 1030);
  EXPECT_EQ(r->Volatility, 0.25);
  EXPECT_GT(r->Delta, 0);
  EXPECT_EQ(r->FieldState(mdfMaxRisk), rtValid);
  EXPECT_NEAR(r->MaxRisk, -r->Cost, 0.05);
  EXPECT_NEAR(r->MaxProfit, 10 - r->Cost, 0.05);
  EXPECT_NEAR(r->UpsideBreakEven, 95 + r->Cost, 0.05);
  // Model edge: the legs at their model values less what they cost.
  EXPECT_NEAR(r->ProfitDollars, (low.Last - high.Last) - (low.Ask - high.Bid), 1e-9);
  EXPECT_NEAR(r->ProfitPercent, r->ProfitDollars / r->Cost * 100, 1e-9);
  // Ranked by dollars, 1 first.
  for (int i = 1; i < results.Count(); ++i)
    EXPECT_GE(results.GetResult(i - 1)->ProfitDollars, results.GetResult(i)->ProfitDollars);
  // The paper trade's legs are back at their line quantities.
  for (TTransBase* t : scanner.PaperTrade().Transactions->Items()) EXPECT_EQ(t->GetFillQuantity(), 1);
}

TEST_F(StrategyScannerTest, PercentToDoubleOfADebitSpread) {
  Scan(*bull);
  for (int i = 0; i < results.Count(); ++i) {
    const TScanResult& r = *results.GetResult(i);
    const TLegs l = Legs()[static_cast<std::size_t>(i)];
    const double width = l[1].first - l[0].first;
    // Worth twice its debit at expiry where the underlying is at the lower
    // strike plus twice the debit, when the spread is wide enough for it.
    if (2 * r.Cost < width - 0.5 && l[0].second == 30) {
      const double doubled = l[0].first + 2 * r.Cost;
      EXPECT_NEAR(r.PercentToDouble, (doubled / 100 - 1) * 100, 0.02) << l[0].first << "/" << l[1].first;
    }
  }
  // A credit trade does not double.
  results.Clear();
  Scan(*bear);
  for (int i = 0; i < results.Count(); ++i) EXPECT_EQ(results.GetResult(i)->PercentToDouble, 0);
}

TEST_F(StrategyScannerTest, EachScanFilterRemovesWhatItShould) {
  auto& shortCall = test::AddTemplate(templates, 8, "Short Call", 2, {{otCall, 2, "A"}});
  struct Case {
    const char* what;
    std::uint8_t kind;
    double value;
    std::int32_t op;
    const TStrategyLineBase* line;
    std::function<bool(const TScanResult&)> kept;
  };
  const Case cases[] = {
      {"30 delta", 30, 0.3, 0, bull, [](const TScanResult& r) { return std::fabs(r.Delta) <= 0.3; }},
      {"31 gamma", 31, 0.02, 0, bull, [](const TScanResult& r) { return std::fabs(r.Gamma) <= 0.02; }},
      {"32 cost", 32, 2.0, 0, bull, [](const TScanResult& r) { return r.Cost <= 2.0; }},
      {"33 risk", 33, -2.0, 0, bull,
       [](const TScanResult& r) { return r.FieldState(mdfMaxRisk) == rtValid && r.MaxRisk >= -2.0; }},
      // A naked call's loss is unlimited (a short range can hide that, see the note).
      {"33 unlimited risk", 33, -1000, 0, &shortCall,
       [](const TScanResult& r) { return r.FieldState(mdfMaxRisk) == rtValid && r.MaxRisk >= -1000; }},
      {"40 percent to double", 40, 5.0, 1, bull,
       [](const TScanResult& r) { return r.PercentToDouble != 0 && std::fabs(r.PercentToDouble) > 5.0; }},
  };
  for (const Case& c : cases) {
    asset.Filters.clear();
    results.Clear();
    Scan(*c.line);
    int keep = 0;
    for (int i = 0; i < results.Count(); ++i) keep += c.kept(*results.GetResult(i)) ? 1 : 0;
    const int all = results.Count();
    ASSERT_GT(all, keep) << c.what << ": the filter must have something to remove";
    asset.AddFilter(c.kind, c.value, c.op);
    results.Clear();
    Scan(*c.line);
    EXPECT_EQ(results.Count(), keep) << c.what;
    for (int i = 0; i < results.Count(); ++i) EXPECT_TRUE(c.kept(*results.GetResult(i))) << c.what;
  }
  // The scanner's own delta limit does what filter 30 does.
  asset.Filters.clear();
  results.Clear();
  scanner.UseMaxDelta = true;
  scanner.MaxDelta = 0.3;
  Scan(*bull);
  for (int i = 0; i < results.Count(); ++i) EXPECT_LE(std::fabs(results.GetResult(i)->Delta), 0.3);
}

TEST_F(StrategyScannerTest, AnOptionFilterNarrowsTheLists) {
  TOptionFilter nearMoney;
  nearMoney.Name = "near";
  nearMoney.Criteria[6] = {true, otWithin, 0.06};  // 95, 100 and 105
  Scan(*bull, &nearMoney);
  EXPECT_EQ(scanner.EvaluationCount(), 3 * 3);
}

TEST_F(StrategyScannerTest, StockLegsNeedALastPriceAndLegsAreNotAddedTwice) {
  Scan(*covered);
  EXPECT_EQ(results.Count(), 15);
  const TScanResult& r = *results.GetResult(0);
  EXPECT_EQ(r.Display[0], "+1 * BHP @ $100.000");
  EXPECT_EQ(r.ImpliedVols[0], "");
  EXPECT_EQ(r.SymbolList.Count(), 1);  // the option legs only
  // The same line again: every combination is already listed.
  Scan(*covered);
  EXPECT_EQ(scanner.EvaluationCount(), 15);
  EXPECT_EQ(results.Count(), 15);

  results.Clear();
  asset.SetPrice(0);
  Scan(*covered);
  EXPECT_EQ(scanner.EvaluationCount(), 15);
  EXPECT_EQ(results.Count(), 0);
}

TEST_F(StrategyScannerTest, InitialiseReportsWhatIsMissingInOrder) {
  const auto message = [&](TStrategyScanner& s, const TSymbolRec& rec) {
    try {
      s.Initialise(rec, nullptr, nullptr, Today());
    } catch (const EStrategyScannerError& e) {
      return e.Message();
    }
    return std::string("no error");
  };
  TStrategyScanner bare;
  TSymbolRec noInstrument = asset.Symbol;
  noInstrument.Instrument.clear();
  EXPECT_EQ(message(bare, noInstrument), "TStrategyScanner.Initialise: SymbolRec.Instrument = '");
  EXPECT_EQ(message(bare, asset.Symbol), "TStrategyScanner.Initialise: StrategyTemplates = nil");
  bare.Templates = &templates;
  EXPECT_EQ(message(bare, asset.Symbol), "TStrategyScanner.Initialise: Asset = nil");
  bare.SetAsset(&asset);
  EXPECT_EQ(message(bare, asset.Symbol), "no error");
  // Without a list of its own the scanner keeps the results.
  ASSERT_NE(bare.Results(), nullptr);
  bare.SetSymbol(asset.Symbol);
  bare.ScanLine("Bull Call Spread", *bull);
  EXPECT_EQ(bare.Results()->Count(), 10);  // the default limit
  EXPECT_EQ(bare.Results()->GetResult(9)->Rank, 10);
}

TEST_F(StrategyScannerTest, CancelStopsAfterTheCurrentCombinationAndScansDoNotReenter) {
  std::vector<int> cancels;
  scanner.OnCancel = [&](TStrategyScanner& s, int code) {
    EXPECT_EQ(&s, &scanner);
    cancels.push_back(code);
  };
  int pumped = 0;
  bool reentered = false;
  scanner.ProcessMessages = [&] {
    // The event loop runs between combinations: a second scan is refused,
    // and the Stop command arrives after the seventh.
    if (!reentered) {
      reentered = true;
      EXPECT_THROW(scanner.ScanLine("again", *bull), EStrategyScannerError);
      // Nor may the underlying or the run be changed under it.
      EXPECT_THROW(scanner.SetAsset(nullptr), EStrategyScannerError);
      EXPECT_THROW(scanner.SetSymbol(asset.Symbol), EStrategyScannerError);
      EXPECT_THROW(scanner.Initialise(asset.Symbol, nullptr, &results, Today()), EStrategyScannerError);
    }
    if (++pumped == 7) scanner.Cancelled = true;
  };
  std::vector<std::pair<int, int>> progress;
  scanner.OnProgress = [&](int position, int maximum) { progress.emplace_back(position, maximum); };
  std::string caption;
  scanner.OnCaption = [&](const std::string& c) { caption = c; };
  Scan(*bull);
  EXPECT_EQ(scanner.EvaluationCount(), 7);
  EXPECT_EQ(cancels, std::vector<int>{1});
  EXPECT_EQ(results.Count(), 7);
  EXPECT_EQ(caption, "Bull Call Spread  ");
  EXPECT_EQ(progress.back(), std::make_pair(0, 0));  // reset at the end
  EXPECT_FALSE(scanner.Scanning());
  // The next run starts afresh.
  scanner.ProcessMessages = nullptr;
  results.Clear();
  Scan(*bull);
  EXPECT_EQ(scanner.EvaluationCount(), 30);
  EXPECT_EQ(cancels.size(), 1u);
}

TEST_F(StrategyScannerTest, APerStrikeLineTakesEachStrikeAcrossTheMonths) {
  auto& straddle = test::AddTemplate(templates, 10, "Long Straddle", 1, {{otCall, 1, "A"}, {otPut, 1, "A"}});
  std::vector<std::pair<int, int>> progress;
  scanner.OnProgress = [&](int position, int maximum) { progress.emplace_back(position, maximum); };
  Scan(straddle);
  // Per strike, the calls and the puts of all three months: 5 x 3 x 3.
  EXPECT_EQ(scanner.EvaluationCount(), 45);
  for (const TLegs& l : Legs()) EXPECT_EQ(l[0].first, l[1].first);
  ASSERT_EQ(progress.size(), 6u);
  EXPECT_EQ(progress[0], std::make_pair(1, 5));
  EXPECT_EQ(progress[4], std::make_pair(5, 5));
}

TEST_F(StrategyScannerTest, TheSingleOptionModeCollectsEveryCallThenEveryPut) {
  scanner.SetAsset(&asset);
  scanner.InitialiseOptionList(asset.Symbol, nullptr, Today());
  scanner.CollectOptions();
  TOptionBaseList* all = scanner.SingleOptions();
  ASSERT_NE(all, nullptr);
  ASSERT_EQ(all->Count(), 30);
  EXPECT_EQ(all->GetOption(0)->OptionType, otCall);
  EXPECT_EQ(all->GetOption(15)->OptionType, otPut);
  EXPECT_FALSE(all->OwnsObjects());  // the underlying keeps its options
  TOptionBaseList mine(false);
  scanner.InitialiseOptionList(asset.Symbol, &mine, Today());
  scanner.CollectOptions();
  EXPECT_EQ(mine.Count(), 30);
}

TEST_F(StrategyScannerTest, TwoScannersTakingTurnsKeepTheirOwnLegs) {
  Scan(*bull);
  std::vector<double> alone;
  for (int i = 0; i < results.Count(); ++i) alone.push_back(results.GetResult(i)->ProfitDollars);
  // A second window's scanner runs a whole line inside one turn of the first's.
  TStrategyScanner other;
  other.Templates = &templates;
  other.EntryPriceKind = 3;
  TScanResultList otherResults;
  bool once = false;
  scanner.ProcessMessages = [&] {
    if (once) return;
    once = true;
    other.SetAsset(&asset);
    other.SetSymbol(asset.Symbol);
    other.Initialise(asset.Symbol, nullptr, &otherResults, Today());
    other.ScanLine("Bear Call Spread", *bear);
  };
  results.Clear();
  Scan(*bull);
  EXPECT_EQ(otherResults.Count(), 10);
  ASSERT_EQ(results.Count(), static_cast<int>(alone.size()));
  for (int i = 0; i < results.Count(); ++i)
    EXPECT_EQ(results.GetResult(i)->ProfitDollars, alone[static_cast<std::size_t>(i)]) << i;
}

TEST(OptionListList, ArraysGrowToTheIndexAsked) {
  TOptionListList lists;
  TOptionList calls(false);
  EXPECT_EQ(lists.Add(&calls, 7, 2), 0);
  EXPECT_EQ(lists.GetList(0), &calls);
  EXPECT_EQ(lists.GetList(1), nullptr);
  EXPECT_EQ(lists.LegId(0), 7);
  EXPECT_EQ(lists.LegQuantity(0), 2);
  EXPECT_EQ(lists.LegId(4), 0);  // grown, not out of range
  lists.SetLegQuantity(9, 3);
  EXPECT_EQ(lists.LegQuantity(9), 3);
  EXPECT_EQ(lists.Count(), 1);
}

}  // namespace
}  // namespace mivo
