// The option graphs' per-bar values on a fixture option and underlying with
// daily histories: implied volatility, model price and Greeks, the skipped
// bars, the dividends of each bar's window, the titles and the history
// requests of "Refresh".
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "base/DateTime.h"
#include "options/BinomialTree.h"
#include "optionquotes/OptionDetailGraphs.h"
#include "tests/options/ChainFixture.h"

namespace mivo::test {
namespace {

constexpr double kStrike = 100, kRate = 0.05, kTrueVol = 0.30, kHistVol = 0.25;
const TDateTime kFirst = EncodeDate(2024, 1, 8);   // a Monday
const TDateTime kExpiry = EncodeDate(2024, 2, 2);  // a Friday, bar 19

double Years(TDateTime day) { return (kExpiry - day) / 365.25; }
double Spot(int i) { return 95 + 0.5 * i; }

// Weekdays from kFirst: the underlying on every one, the option from bar
// OptionFrom on, past the expiry by three bars; the option closes at the
// closed-form price at kTrueVol.
struct TFixture {
  TSeriesData Underlying, Option;
  std::vector<TDateTime> Days;
  explicit TFixture(TOptionType type = otCall, int optionFrom = 0, int bars = 23) {
    Underlying.AddFieldNames({"Open", "High", "Low", "Close"});
    Option.AddFieldNames({"Open", "High", "Low", "Close"});
    TDateTime d = kFirst;
    for (int i = 0; i < bars; ++i, d += 1) {
      while (DayOfWeek(d) == 1 || DayOfWeek(d) == 7) d += 1;
      Days.push_back(d);
      const double s = Spot(i);
      Underlying.AddValues({s, s, s, s}, d);
      if (i < optionFrom) continue;
      TOptionPricingResult r;
      TOptionProc::PriceWithYield(s, kStrike, kRate, 0, std::max(Years(d), 1.0 / 365.25), kTrueVol, r, false);
      const double p = type == otPut ? r.PutPrice : r.CallPrice;
      Option.AddValues({p, p, p, p}, d);
    }
  }
};

TOptionGraphInputs Inputs(TOptionType type) {
  TOptionGraphInputs in;
  in.OptionType = type;
  in.Strike = kStrike;
  in.Rate = kRate;
  in.Expiry = static_cast<std::int32_t>(kExpiry);
  in.HistoricalVolatility = [](TDateTime) { return kHistVol; };
  return in;
}

std::vector<std::pair<TDateTime, double>> Points(TSeriesData& d) {
  std::vector<std::pair<TDateTime, double>> out;
  for (d.First(); !d.Eof(); d.Next()) out.emplace_back(d.CurrentDate(), d.GetValue(0));
  return out;
}

TEST(OptionDetailGraphs, EachBarBeforeExpiryGetsItsImpliedVolatilityModelPriceAndGreeks) {
  for (TOptionType type : {otCall, otPut}) {
    SCOPED_TRACE(type == otCall ? "call" : "put");
    TFixture f(type);
    TOptionGraphs g;
    CalculateGraphs(f.Underlying, f.Option, Inputs(type), g);
    const auto iv = Points(g.Volatility);
    const auto model = Points(g.ModelPrice);
    // Bars 0..18 lie before the expiry bar 19; 19..22 are skipped.
    ASSERT_EQ(iv.size(), 19u);
    ASSERT_EQ(model.size(), 19u);
    for (std::size_t i = 0; i < iv.size(); ++i) {
      EXPECT_EQ(iv[i].first, f.Days[i]);
      EXPECT_NEAR(iv[i].second, kTrueVol, 2e-3) << i;
      TOptionPricingResult want;
      TOptionProc::PriceWithYield(Spot(static_cast<int>(i)), kStrike, kRate, 0, Years(f.Days[i]), kHistVol, want, true);
      EXPECT_NEAR(model[i].second, type == otCall ? want.CallPrice : want.PutPrice, 1e-9) << i;
      int g_i = 0;
      for (TSeriesData* s : {&g.Delta, &g.Vega, &g.Gamma, &g.Rho, &g.Theta}) {
        s->First();
        s->MoveBy(static_cast<int>(i));
        EXPECT_EQ(s->CurrentDate(), f.Days[i]);
        EXPECT_NEAR(s->GetValue(0), PricingResultGreek(want, type, g_i), 1e-9) << GreekName(g_i) << " bar " << i;
        ++g_i;
      }
    }
    // The last priced bar is the one before expiry.
    TOptionPricingResult last;
    TOptionProc::PriceWithYield(Spot(18), kStrike, kRate, 0, Years(f.Days[18]), kHistVol, last, true);
    EXPECT_NEAR(g.LastModelPrice, type == otCall ? last.CallPrice : last.PutPrice, 1e-9);
    EXPECT_NEAR(PricingResultGreek(g.LastResult, type, 0), type == otCall ? last.CallDelta : last.PutDelta, 1e-9);
    // Delta keeps its sign by side.
    EXPECT_GT(PricingResultGreek(g.LastResult, type, 0) * (type == otCall ? 1 : -1), 0);
  }
}

TEST(OptionDetailGraphs, BarsWithoutVolatilityOrModelPriceAddOnlyWhatTheyHave) {
  struct Case {
    const char* name;
    TOptionType type;
    std::function<double(TDateTime)> histVol;
    int optionFrom;
    std::size_t ivPoints, modelPoints;
  } cases[] = {
      // No option type: a volatility is found, the model price reads 0.
      {"no option type", otNone, [](TDateTime) { return kHistVol; }, 0, 19, 0},
      // Without a historical volatility no price is made.
      {"no historical volatility", otCall, [](TDateTime) { return -1.0; }, 0, 19, 0},
      {"option from bar 10", otCall, [](TDateTime) { return kHistVol; }, 10, 9, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFixture f(c.type == otNone ? otPut : c.type, c.optionFrom);
    TOptionGraphInputs in = Inputs(c.type);
    in.HistoricalVolatility = c.histVol;
    TOptionGraphs g;
    CalculateGraphs(f.Underlying, f.Option, in, g);
    EXPECT_EQ(Points(g.Volatility).size(), c.ivPoints);
    EXPECT_EQ(Points(g.ModelPrice).size(), c.modelPoints);
    EXPECT_EQ(Points(g.Delta).size(), c.modelPoints);
    if (c.modelPoints == 0) {
      EXPECT_EQ(g.LastModelPrice, 0);
      EXPECT_EQ(GreekTitle(0, PricingResultGreek(g.LastResult, c.type, 0)), "Delta [0]");
    }
  }
}

TEST(OptionDetailGraphs, BarsWithoutAFittingVolatilityAreSkipped) {
  // Bar 3 closes below its intrinsic value, bar 5 at nothing: no volatility fits.
  TFixture put(otPut);
  TSeriesData badPut;
  badPut.AddFieldNames({"Open", "High", "Low", "Close"});
  int i = 0;
  for (auto [day, p] : Points(put.Option)) {
    if (i == 3) p = 0.5 * (kStrike - Spot(3));  // below intrinsic
    if (i == 5) p = 0;
    badPut.AddValues({p, p, p, p}, day);
    ++i;
  }
  TOptionGraphs g;
  CalculateGraphs(put.Underlying, badPut, Inputs(otPut), g);
  const auto iv = Points(g.Volatility);
  ASSERT_EQ(iv.size(), 17u);
  for (const auto& [day, v] : iv) {
    EXPECT_NE(day, put.Days[3]);
    EXPECT_NE(day, put.Days[5]);
  }
  EXPECT_EQ(Points(g.ModelPrice).size(), 17u);
}

TEST(OptionDetailGraphs, AnOptionBarBeforeTheUnderlyingsHistoryIsNotPricedFromALaterClose) {
  TFixture f(otCall);
  TSeriesData late;
  late.AddFieldNames({"Open", "High", "Low", "Close"});
  int i = 0;
  for (auto [day, s] : Points(f.Underlying)) {
    if (i++ >= 4) late.AddValues({s, s, s, s}, day);
  }
  TOptionGraphs g;
  CalculateGraphs(late, f.Option, Inputs(otCall), g);
  const auto iv = Points(g.Volatility);
  ASSERT_EQ(iv.size(), 15u);
  EXPECT_EQ(iv.front().first, f.Days[4]);
}

TEST(OptionDetailGraphs, SpecifiedDividendsPriceABarOnlyInsideItsWindowToExpiry) {
  TFixture f(otCall);
  TDividendList dividends;
  dividends.DividendYield = 0.03;
  // Before bar 10, on bar 10, on the expiry day and after it.
  dividends.AddDividend(std::make_unique<TDividend>(1.0, f.Days[9]));
  dividends.AddDividend(std::make_unique<TDividend>(0.5, f.Days[10]));
  dividends.AddDividend(std::make_unique<TDividend>(0.25, kExpiry));
  dividends.AddDividend(std::make_unique<TDividend>(2.0, kExpiry + 3));
  TOptionGraphInputs in = Inputs(otCall);
  in.Settings.DividendType = dtSpecified;
  in.Dividends = &dividends;
  TOptionGraphs g;
  CalculateGraphs(f.Underlying, f.Option, in, g);
  // The last priced bar's window: the expiry-day dividend only.
  ASSERT_EQ(g.BarDividends.Count(), 1);
  EXPECT_EQ(g.BarDividends.GetDividend(0)->Amount, 0.25);
  EXPECT_DOUBLE_EQ(g.BarDividends.DividendYield, 0.03);
  // Bar 10 is priced with the dividends of 10 and of the expiry day.
  TDividendList inside, window;
  inside.DividendYield = 0.03;
  inside.AddDividend(std::make_unique<TDividend>(0.5, f.Days[10]));
  inside.AddDividend(std::make_unique<TDividend>(0.25, kExpiry));
  window.CopyRange(inside, f.Days[10], kExpiry);
  TOptionPricingResult want;
  TOptionProc::CalcOptionValues(0, in.Settings, Spot(10), kStrike, kRate, Years(f.Days[10]), kHistVol, window, want,
                                true);
  auto model = Points(g.ModelPrice);
  ASSERT_EQ(model.size(), 19u);
  EXPECT_NEAR(model[10].second, want.CallPrice, 1e-9);
  // Without the window the price would be lower (more dividends paid).
  TOptionPricingResult all;
  TDividendList everything;
  everything.CopyRange(dividends, f.Days[0], kExpiry + 3);
  TOptionProc::CalcOptionValues(0, in.Settings, Spot(10), kStrike, kRate, Years(f.Days[10]), kHistVol, everything, all,
                                true);
  EXPECT_GT(std::abs(all.CallPrice - want.CallPrice), 1e-3);
}

TEST(OptionDetailGraphs, TheBinomialModelPricesThroughTheTreeWithItsSteps) {
  TBinomialTree tree(ProgramFolderOfBuild());
  TFixture f(otPut);
  TOptionGraphInputs in = Inputs(otPut);
  in.Settings.PricingModel = pmBinomial;
  in.Settings.PricingStyle = psEuropean;
  in.Settings.Steps = 100;
  tree.SetSteps(100);
  tree.SetStyle(psEuropean);
  in.Tree = &tree;
  TOptionGraphs g;
  CalculateGraphs(f.Underlying, f.Option, in, g);
  const auto model = Points(g.ModelPrice);
  ASSERT_EQ(model.size(), 19u);
  for (std::size_t i = 0; i < model.size(); ++i) {
    TOptionPricingResult bs;
    TOptionProc::PriceWithYield(Spot(static_cast<int>(i)), kStrike, kRate, 0, Years(f.Days[i]), kHistVol, bs, false);
    EXPECT_NEAR(model[i].second, bs.PutPrice, 0.05) << i;
  }
  // The tree is told each bar's day, so discrete dividends count from it.
  EXPECT_EQ(tree.ValuationDay, static_cast<std::int32_t>(f.Days[18]));
  // Without a tree the binomial model prices nothing.
  in.Tree = nullptr;
  CalculateGraphs(f.Underlying, f.Option, in, g);
  EXPECT_EQ(Points(g.ModelPrice).size(), 0u);
  EXPECT_EQ(Points(g.Volatility).size(), 19u);
}

TEST(OptionDetailGraphs, GreekIndexesReadTheSideOfTheOption) {
  TOptionPricingResult r;
  r.CallDelta = 1, r.CallVega = 2, r.CallGamma = 3, r.CallRho = 4, r.CallTheta = 5;
  r.PutDelta = -1, r.PutVega = -2, r.PutGamma = -3, r.PutRho = -4, r.PutTheta = -5;
  struct Case {
    TOptionType type;
    int index;
    double want;
  } cases[] = {{otCall, 0, 1}, {otCall, 1, 2}, {otCall, 2, 3}, {otCall, 3, 4}, {otCall, 4, 5}, {otCall, 5, 0},
               {otPut, 0, -1}, {otPut, 1, -2}, {otPut, 2, -3}, {otPut, 3, -4}, {otPut, 4, -5}, {otPut, -1, 0},
               {otNone, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(PricingResultGreek(r, c.type, c.index), c.want) << c.type << "/" << c.index;
}

TEST(OptionDetailGraphs, SeriesTitles) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {UnderlyingSeriesTitle("BHP", 45.1234), "BHP [45.123]"},
      {ClosePriceTitle(1.5), "Close Price [1.50]"},
      {ModelPriceTitle(0), "Model Price [0.00]"},
      {HistoricalVolatilityTitle("BHP", 0.23456), "BHP - Historical Volatility [23.46%]"},
      {VolatilitySeriesTitle("BHP-IVAG", 0.3), "BHP-IVAG [30.00%]"},
      {OptionVolatilityTitle("BHPXY9", 0.255), "BHPXY9 - Last IV [25.50%]"},
      {GreekTitle(0, 0.512345), "Delta [0.5123]"},
      {GreekTitle(1, 0.1), "Vega [0.1]"},
      {GreekTitle(2, 0.03), "Gamma [0.03]"},
      {GreekTitle(3, -0.04), "Rho [-0.04]"},
      {GreekTitle(4, -0.0123456), "Theta [-0.0123]"},
      {SideVolatilitySuffix(otCall), "-IVC"},
      {SideVolatilitySuffix(otPut), "-IVP"},
      {SideVolatilitySuffix(otNone), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  TSymbolRec u;
  u.Symbol = "BHP", u.Exchange = "ASX", u.Occurrence = 1, u.Instrument = "Equity";
  const TSymbolRec v = VolatilitySymbol(u, "-IVAG");
  EXPECT_EQ(v.Symbol, "BHP-IVAG");
  EXPECT_EQ(v.Instrument, "Stock");
  EXPECT_EQ(v.Exchange, "ASX");
  EXPECT_EQ(v.Occurrence, 1);
}

TEST(OptionDetailGraphs, RefreshAsksForTheMissingHistoriesWithTheirFlags) {
  const TDateTime today = EncodeDate(2024, 6, 14);
  TGraphDataState s;
  s.Option.Symbol = "BHPXY9", s.Option.Exchange = "ASX", s.Option.Occurrence = 1;
  s.Underlying.Symbol = "BHP", s.Underlying.Exchange = "ASX", s.Underlying.Occurrence = 1;
  struct Case {
    const char* name;
    TOptionType type;
    TDateTime optionLast, underlyingLast, averageLast, sideLast;
    std::vector<std::string> pending;
    std::vector<std::tuple<std::string, TDateTime, int, int>> want;  // symbol, from, flags, kind
  } cases[] = {
      {"call with all data", otCall, 45400, 45401, 45402, 45403, {},
       {{"BHPXY9", 45400, 4, 0}, {"BHP", 45401, 4, 0}, {"BHP-IVAG", 45402, 4, 1}, {"BHP-IVC", 45403, 4, 2}}},
      {"put without volatility series", otPut, 45400, 45401, 0, 0, {},
       {{"BHPXY9", 45400, 4, 0},
        {"BHP", 45401, 4, 0},
        {"BHP-IVAG", EncodeDate(2021, 6, 14), 12, 1},
        {"BHP-IVP", EncodeDate(2021, 6, 14), 12, 3}}},
      {"no option data, pending underlying", otCall, 0, 45401, 45402, 0, {"BHP", "BHP-IVC"},
       {{"BHP-IVAG", 45402, 4, 1}}},
      {"neither call nor put", otNone, 45400, 0, 45402, 45403, {}, {{"BHPXY9", 45400, 4, 0}, {"BHP-IVAG", 45402, 4, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.OptionType = c.type;
    s.OptionLast = c.optionLast, s.UnderlyingLast = c.underlyingLast, s.AverageLast = c.averageLast,
    s.SideLast = c.sideLast;
    s.Pending = [&](const TSymbolRec& r) {
      return std::find(c.pending.begin(), c.pending.end(), r.Symbol) != c.pending.end();
    };
    const auto got = PlanMissingData(s, today, 36);
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].Symbol.Symbol, std::get<0>(c.want[i]));
      EXPECT_EQ(got[i].From, std::get<1>(c.want[i])) << got[i].Symbol.Symbol;
      EXPECT_EQ(got[i].Flags, std::get<2>(c.want[i])) << got[i].Symbol.Symbol;
      EXPECT_EQ(got[i].DerivedKind, std::get<3>(c.want[i])) << got[i].Symbol.Symbol;
      if (got[i].DerivedKind) {
        EXPECT_EQ(got[i].Symbol.Instrument, "Stock");
      }
    }
  }
  // Nothing without an option.
  s.Option = TSymbolRec{};
  EXPECT_TRUE(PlanMissingData(s, today, 36).empty());
}

}  // namespace
}  // namespace mivo::test
