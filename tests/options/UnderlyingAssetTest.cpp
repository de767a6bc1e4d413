#include "options/UnderlyingAsset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "options/OptionModelUnit.h"
#include "tests/options/ChainFixture.h"

using namespace mivo;
using mivo::test::ProgramFolderOfBuild;
using mivo::test::TFixtureUnderlying;
using mivo::test::TempDir;

namespace {

class TLeg : public IPricedLeg {
public:
  TLeg(int direction, double entry = 0) : Direction(direction), Entry(entry) {}
  int LegDirection() const override { return Direction; }
  double LegEntryVolatility() const override { return Entry; }
  int Direction;
  double Entry;
};

// The smile every test month lies on.
double Smile(double strike) { return 0.25 + 0.00004 * (strike - 100) * (strike - 100); }

// Calls on strikes 90 to 120 and puts on 80 to 110 in two months, quoted at
// mid prices on the smile (deep in-the-money prices hardly move with the
// volatility, so they would tell the fit little).
void FillChain(TFixtureUnderlying& u) {
  for (int days : {30, 90})
    for (double k = 80; k <= 120; k += 5) {
      if (k >= 90) u.QuoteAt(u.Add(otCall, k, days), Smile(k), 0.005);
      if (k <= 110) u.QuoteAt(u.Add(otPut, k, days), Smile(k), 0.005);
    }
  u.Build();
}

}  // namespace

TEST(UnderlyingAsset, TheVolatilityCascade) {
  TFixtureUnderlying u;
  TOptionBase& o = u.Add(otCall, 100, 45);  // no price: no implied volatility
  u.ModelSettings.VolatilityType = vtImplied;
  o.SkewVolatility = 0.27;
  u.ImpliedAverages[iaCall30to60] = 0.31;
  EXPECT_DOUBLE_EQ(u.GetVolatility(o, 0), 0.27);
  EXPECT_EQ(o.VolatilityTypeUsed, vtImpliedSkew);
  o.SkewVolatility = -1;
  EXPECT_DOUBLE_EQ(u.GetVolatility(o, 0), 0.31);  // the settings' average: iaAuto
  u.ImpliedAverages[iaCall30to60] = -1;
  u.ImpliedAverages[iaCallAll] = 0.33;
  EXPECT_DOUBLE_EQ(u.GetVolatility(o, 0), 0.33);
  u.ImpliedAverages[iaCallAll] = -1;
  EXPECT_DOUBLE_EQ(u.GetVolatility(o, 0), 0.2);  // historical
  EXPECT_EQ(o.VolatilityTypeUsed, vtHistorical);
  u.ModelSettings.CascadeVolatility = false;
  EXPECT_DOUBLE_EQ(u.GetVolatility(o, 0), -1);

  // A quoted option's own implied volatility, with the offset.
  u.ModelSettings.CascadeVolatility = true;
  u.QuoteAt(o, 0.3, 0);
  EXPECT_NEAR(u.GetVolatility(o, 0), 0.3, 1e-4);
  EXPECT_NEAR(u.GetVolatility(o, 0.05), 0.35, 1e-4);

  // Manual volatility without an entry reads the skew; with one, the entry.
  u.ModelSettings.VolatilityType = vtManual;
  o.SkewVolatility = 0.26;
  EXPECT_DOUBLE_EQ(u.GetVolatility(o, 0), 0.26);
  u.ManualVolatilities.push_back({static_cast<TDateTime>(o.ExpiryDate), 100, 0.4});
  EXPECT_DOUBLE_EQ(u.GetVolatility(o, 0), 0.4);
  EXPECT_DOUBLE_EQ(u.LookupManualVolatility(o.ExpiryDate, 100.5), -1);

  // The manual flag's cascade: the average of the option's expiry band, then all options.
  u.ModelSettings.VolatilityType = vtImpliedSkew;
  u.ModelSettings.ManualVolatility = true;
  TOptionBase& p = u.Add(otPut, 90, 45);
  u.ImpliedAverages[iaIvag30to60] = 0.29;
  EXPECT_DOUBLE_EQ(u.GetVolatility(p, 0), 0.29);
  u.ImpliedAverages[iaIvag30to60] = -1;
  u.ImpliedAverages[iaIvagAll] = 0.28;
  EXPECT_DOUBLE_EQ(u.GetVolatility(p, 0), 0.28);
  EXPECT_DOUBLE_EQ(u.GetVolatility(o, 0), 0.4);  // a manual entry comes first whatever the type
}

TEST(UnderlyingAsset, AutoAverageOfA45DayPut) {
  TFixtureUnderlying u;
  TOptionBase& p = u.Add(otPut, 100, 45);
  u.ImpliedAverages[iaPut30to60] = 0.31;
  u.ImpliedAverages[iaPutAll] = 0.32;
  u.ImpliedAverages[iaIvagAll] = 0.33;
  u.ImpliedAverages[iaCallAll] = 0.5;
  EXPECT_DOUBLE_EQ(u.GetVolatilityOfType(p, vtImpliedAverage, 0, iaAuto, ivBidAsk), 0.31);
  u.ImpliedAverages[iaPut30to60] = -1;
  EXPECT_DOUBLE_EQ(u.GetVolatilityOfType(p, vtImpliedAverage, 0, iaAuto, ivBidAsk), 0.32);
  u.ImpliedAverages[iaPutAll] = -1;
  EXPECT_DOUBLE_EQ(u.GetVolatilityOfType(p, vtImpliedAverage, 0, iaAuto, ivBidAsk), 0.33);
  EXPECT_DOUBLE_EQ(u.GetVolatilityOfType(p, vtImpliedAverage, 0, iaCallAll, ivBidAsk), 0.5);
  std::string text;
  u.FormatImpliedAverage(iaCallAll, text);
  EXPECT_EQ(text, "50.0%");
  u.FormatImpliedAverage(iaPutAll, text);
  EXPECT_EQ(text, "-");
  u.ImpliedAverages[iaPutCallRatio] = 1.23456;
  u.FormatImpliedAverage(iaPutCallRatio, text);
  EXPECT_EQ(text, "1.2346");
}

TEST(UnderlyingAsset, PricingEdges) {
  TFixtureUnderlying u;
  u.FixedDate = TFixtureUnderlying::Day();
  TOptionBase& expired = u.Add(otCall, 90, -10, 1, 2, 1.5);
  expired.Volatility = 0.3;
  TOptionPricingResult r;
  r.CallPrice = 5;
  u.CalcOptionValues(expired, true, r);
  EXPECT_TRUE(r.Valid);
  EXPECT_EQ(r.CallPrice, 0);
  EXPECT_EQ(r.PutPrice, 0);
  EXPECT_EQ(r.CallDelta, 0);
  EXPECT_EQ(u.GetVolatilityOfType(expired, vtImplied, 0, iaAuto, ivBidAsk), -1);  // expired: none

  // A leg at its side's implied volatility, or at its own entry volatility.
  TOptionBase& o = u.Add(otCall, 100, 60);
  o.ImpliedVolatilities[ivBid] = 0.22;
  o.ImpliedVolatilities[ivAsk] = 0.28;
  o.Volatility = 0.25;
  auto priceAt = [&](double sigma) { return u.PriceAt(o, sigma); };
  const struct {
    int Direction;
    double Entry;
    int Flags;
    double Offset;
    double Sigma;
  } cases[] = {{1, 0, kPriceAtLegSide, 0, 0.22}, {2, 0, kPriceAtLegSide, 0, 0.28}, {2, 0, kPriceAtLegSide, 0.02, 0.30},
               {1, 0.4, kPriceAtLegSide, 0, 0.4}, {1, 0, 0, 0, 0.25},             {2, 0, 0, -0.05, 0.20}};
  for (const auto& c : cases) {
    TLeg leg(c.Direction, c.Entry);
    u.PriceOption(o, TFixtureUnderlying::Day(), r, &leg, c.Flags, true, c.Offset, u.Price());
    EXPECT_NEAR(r.CallPrice, priceAt(c.Sigma), 1e-9) << c.Direction << " " << c.Flags << " " << c.Offset;
  }
  TLeg neither(0);
  u.PriceOption(o, TFixtureUnderlying::Day(), r, &neither, kPriceAtLegSide, true, 0, u.Price());
  EXPECT_FALSE(r.Valid);  // no side, no volatility
  o.Volatility = -1;
  EXPECT_EQ(u.UpdateOptionValues(o, true), -1);
}

TEST(UnderlyingAsset, NearestStrikesAndQuoteLookups) {
  TFixtureUnderlying u(ProgramFolderOfBuild(), 50);
  for (double k : {55.0, 45.0, 50.0}) u.Add(otCall, k, 30);
  double above, below, nearest;
  u.FindNearestStrikes(above, below, nearest);
  EXPECT_EQ(above, 50);
  EXPECT_EQ(below, 50);
  EXPECT_EQ(nearest, 50);
  u.Underlyings.GetUnderlying(0)->QuoteValues[4] = 52.5;
  u.FindNearestStrikes(above, below, nearest);
  EXPECT_EQ(above, 55);
  EXPECT_EQ(below, 50);
  EXPECT_EQ(nearest, 50);  // a tie goes below
  u.Underlyings.GetUnderlying(0)->QuoteValues[4] = 53;
  u.FindNearestStrikes(above, below, nearest);
  EXPECT_EQ(nearest, 55);

  const std::int32_t today = TFixtureUnderlying::Day();
  EXPECT_EQ(u.GetUnderlyingPriceAt(u.Symbol, today), 53);
  EXPECT_EQ(u.GetUnderlyingPriceAt(u.Symbol, today - 1), 0);
  EXPECT_EQ(u.GetUnderlyingPriceAt(u.Symbol, 0), 0);
  TSymbolRec other;
  KeyToSymbolRec("RIO;ASX;1", other);
  EXPECT_EQ(u.GetUnderlyingValueFor(4, other), 0);
  EXPECT_EQ(u.GetUnderlyingValueFor(4, TSymbolRec()), 53);
  EXPECT_EQ(u.GetUnderlyingValueFor(11, u.Symbol), u.Underlyings.GetUnderlying(0)->QuoteValues[0]);

  // Futures contracts: options find their price by occurrence.
  TUnderlyingList futures;
  for (int i = 1; i <= 3; ++i) {
    auto f = std::make_unique<TUnderlying>();
    f->ExpiryDate = today + 30 * i;
    f->MonthDate = today + 30 * i - 10;
    f->QuoteValues[4] = 100 + i;
    futures.Add(std::move(f));
  }
  EXPECT_EQ(futures.PriceForOccurrence(today + 31), 102);
  EXPECT_EQ(futures.PriceForOccurrence(today), 101);
  EXPECT_EQ(futures.PriceForOccurrence(today + 91), 0);
  EXPECT_EQ(futures.GetMonthText(*futures.GetUnderlying(0), today),
            FormatDateTime("mmm yy", today + 20) + " [30]");
}

TEST(UnderlyingAsset, FitSmileThroughVolmeshFollowsTheParabolaOfTheMidPriceVolatilities) {
  TFixtureUnderlying u;
  ASSERT_NE(u.FitRoutine, nullptr);
  FillChain(u);
  TOptionBase& noBid = u.Add(otCall, 102.5, 30, 0, 5);  // not usable: no bid
  u.Build();
  u.FitSmile();
  for (TOptionList* list : {&u.Calls, &u.Puts}) {
    ASSERT_EQ(list->Months.Count(), 2);
    for (int m = 0; m < 2; ++m) {
      const TExpiryMonth& month = *list->Months.GetMonth(m);
      EXPECT_TRUE(month.FitValid);
      EXPECT_EQ(month.Strikes.size(), 7u);
      EXPECT_NEAR(month.Coefficients[2], 0.00004, 2e-6);
    }
    for (TOptionBase* o : list->Items())
      EXPECT_NEAR(o->SkewVolatility, Smile(o->Strike), 2e-4)
          << o->Symbol << " iv " << u.GetVolatilityOfType(*o, vtImplied, 0, iaAuto, ivBidAsk) << " bid " << o->Bid;
  }
  EXPECT_NEAR(noBid.SkewVolatility, Smile(102.5), 2e-4);  // read off the smile all the same

  // A futures root fits on last prices traded within 5 days.
  TFixtureUnderlying root;
  root.Symbol.Instrument = "Root";
  TUnderlying& quote = *root.Underlyings.GetUnderlying(0);
  quote.QuoteValues[0] = Today() - 6;  // quoted then, last traded today
  quote.QuoteValues[11] = Today();
  for (double k = 80; k <= 120; k += 5) {
    TOptionBase& o = root.Add(otCall, k, 60);
    o.Last = root.PriceAt(o, Smile(k));
    o.LastTradedDate = Today();
  }
  TOptionBase& stale = root.Add(otCall, 102.5, 60);
  stale.Last = root.PriceAt(stale, 0.9);
  stale.LastTradedDate = Today() - 6;
  ASSERT_GT(root.GetVolatilityOfType(stale, vtImplied, 0, iaAuto, ivLast), 0.5);
  root.Build();
  root.FitSmile();
  const TExpiryMonth& month = *root.Calls.Months.GetMonth(0);
  EXPECT_TRUE(month.FitValid);
  EXPECT_EQ(month.Strikes.size(), 9u);
  EXPECT_NEAR(stale.SkewVolatility, Smile(102.5), 2e-4);
}

TEST(UnderlyingAsset, RecalculateFillsVolatilitiesPricesAndMonthStatistics) {
  TFixtureUnderlying u;
  FillChain(u);
  u.FixedDate = TFixtureUnderlying::Day();
  // Deep in the money: the largest volume and open interest, but not counted.
  TOptionBase& deep = u.Add(otCall, 40, 30);
  u.QuoteAt(deep, 0.6, 0.01);
  deep.Bid = 0;  // not a point of the fit
  deep.Volume = 99999;
  deep.OpenInterest = 99999;
  TOptionBase& busy = *u.Calls.GetOption(u.Calls.IndexOfSymbolCode("C10500-30"));
  busy.Volume = 700;
  busy.OpenInterest = 900;
  u.Calls.GetOption(u.Calls.IndexOfSymbolCode("C9500-30"))->Volume = 400;
  u.Build();
  u.FitSmile();
  u.MaxIVThreshold = 0.05;  // options cheaper than 5 cents do not set the month's highest IV
  u.Recalculate();

  for (TOptionBase* o : u.Calls.Items()) {
    if (o == &deep) continue;
    EXPECT_NEAR(o->ImpliedVolatilities[ivBidAsk], Smile(o->Strike), 1e-4) << o->Symbol;
    EXPECT_LT(o->ImpliedVolatilities[ivBid], o->ImpliedVolatilities[ivBidAsk]) << o->Symbol;
    EXPECT_GT(o->ImpliedVolatilities[ivAsk], o->ImpliedVolatilities[ivBidAsk]) << o->Symbol;
    EXPECT_EQ(o->ImpliedVolatilities[ivLast], -1);
    EXPECT_NEAR(o->Volatility, Smile(o->Strike), 2e-4);  // the skew
    EXPECT_NEAR(o->ModelPrice, u.PriceAt(*o, o->Volatility), 1e-9);
    EXPECT_TRUE(o->Values.Valid);
  }
  EXPECT_GE(deep.Values.CallDelta, 0.98);
  const TExpiryMonth& m = *u.Calls.Months.GetMonth(0);
  EXPECT_EQ(m.MaxVolume, 700);
  EXPECT_EQ(m.MaxOpenInterest, 900);
  EXPECT_TRUE(busy.IsMonthHighVolume);
  EXPECT_TRUE(busy.IsMonthHighOpenInterest);
  EXPECT_FALSE(deep.IsMonthHighVolume);
  // Highest and lowest mid IV of the month: the wings priced above 5 cents, and the money.
  double highest = 0, lowest = 100000;
  for (TOptionBase* o : u.Calls.Items())
    if (o->Values.CallDelta < 0.98 && o->ExpiryDate == m.ExpiryDate) {
      if (o->GetMidPrice() > 0.05) highest = std::max(highest, o->ImpliedVolatilities[ivBidAsk]);
      lowest = std::min(lowest, o->ImpliedVolatilities[ivBidAsk]);
    }
  EXPECT_DOUBLE_EQ(m.MaxIV, highest);
  EXPECT_DOUBLE_EQ(m.MinIV, lowest);
  int highFlags = 0, lowFlags = 0;
  for (TOptionBase* o : u.Calls.Items()) {
    if (o->ExpiryDate != m.ExpiryDate) continue;
    highFlags += o->IsMonthHighIV;
    lowFlags += o->IsMonthLowIV;
    EXPECT_EQ(o->IsMonthHighIV, o->ImpliedVolatilities[ivBidAsk] == m.MaxIV) << o->Symbol;
    EXPECT_EQ(o->IsMonthLowIV, o->ImpliedVolatilities[ivBidAsk] == m.MinIV) << o->Symbol;
  }
  EXPECT_GE(highFlags, 1);
  EXPECT_GE(lowFlags, 1);
  TOptionBase& atm = *u.Calls.GetOption(u.Calls.IndexOfSymbolCode("C10000-30"));
  EXPECT_TRUE(atm.IsMonthLowIV);

  // Puts use the put delta; their deep in-the-money side is the high strikes.
  const TExpiryMonth& pm = *u.Puts.Months.GetMonth(0);
  EXPECT_GT(pm.MaxIV, 0);
  EXPECT_LT(pm.MinIV, 100000);

  // The rank settings recalculate only when they change.
  u.Calls.GetOption(0)->ModelPrice = 123;
  u.SetRankSettings(ivBidAsk, ivBidAsk, 0, 0.05);
  EXPECT_EQ(u.Calls.GetOption(0)->ModelPrice, 123);
  u.SetRankSettings(ivAsk, ivBidAsk, 0, 0.05);
  EXPECT_NE(u.Calls.GetOption(0)->ModelPrice, 123);
}

namespace {
class TPercentileUnderlying : public TFixtureUnderlying {
public:
  void ApplyPercentileFilter(TOptionBaseList& calls, TOptionBaseList& puts, const TFilter& f) override {
    ++PercentileCalls;
    LastBound = f.Value;
    CallsSeen = calls.Count();
    PutsSeen = puts.Count();
  }
  int PercentileCalls = 0, CallsSeen = 0, PutsSeen = 0;
  double LastBound = 0;
};

TFilter Filter(std::uint8_t kind, int op, double value) {
  TFilter f;
  f.Kind = kind;
  f.Name = FilterNames[kind - 1];
  f.Operator = op;
  f.Value = value;
  return f;
}

std::string Symbols(const TOptionBaseList& l) {
  std::string s;
  for (int i = 0; i < l.Count(); ++i) s += l.GetOption(i)->Symbol + " ";
  return s;
}
}  // namespace

TEST(UnderlyingAsset, FilteredOptions) {
  TPercentileUnderlying u;
  u.FixedDate = TFixtureUnderlying::Day();
  for (double k : {90.0, 95.0, 100.0, 105.0})
    for (int days : {30, 60}) {
      u.Add(otCall, k, days).Volatility = 0.18 + k / 1000;  // 0.27 to 0.285
      u.Add(otPut, k, days).Volatility = -1;
    }
  TOptionList calls(false), puts(false);
  u.GetFilteredOptions(calls, puts, 0, 0);
  EXPECT_EQ(calls.Count(), 8);
  EXPECT_EQ(puts.Count(), 8);
  EXPECT_TRUE(calls.GetOption(0)->Values.Valid);  // values computed with Greeks
  EXPECT_NE(calls.GetOption(0)->Values.CallGamma, 0);

  u.GetFilteredOptions(calls, puts, 100, TFixtureUnderlying::Day() + 60);
  EXPECT_EQ(Symbols(calls), "C10000-60 ");
  EXPECT_EQ(Symbols(puts), "P10000-60 ");

  // ModelIVHist 10 % above a historical 0.2: 0.22; puts without a volatility never pass.
  u.HistVol = 0.2;
  u.Calls.GetOption(0)->Volatility = 0.21;
  u.Calls.GetOption(1)->Volatility = 0.2201;
  u.Filters = {Filter(15, 1, 10)};
  u.GetFilteredOptions(calls, puts, 0, 0);
  EXPECT_EQ(calls.Count(), 7);
  EXPECT_EQ(calls.IndexOfSymbolCode(u.Calls.GetOption(0)->Symbol), -1);
  EXPECT_EQ(puts.Count(), 0);
  EXPECT_EQ(u.Filters[0].Value, 10);  // the active filter is not changed

  // Percentile goes to the descendant and removes nothing itself.
  u.Filters = {Filter(16, 1, 50)};
  u.GetFilteredOptions(calls, puts, 0, 0);
  EXPECT_EQ(u.PercentileCalls, 1);
  EXPECT_EQ(u.CallsSeen, 8);
  EXPECT_EQ(u.PutsSeen, 8);
  EXPECT_EQ(calls.Count() + puts.Count(), 16);

  // ATM with operator 5 compares the strike with the one nearest the underlying price.
  u.Underlyings.GetUnderlying(0)->QuoteValues[4] = 96;
  u.Filters = {Filter(25, 5, 0)};
  u.GetFilteredOptions(calls, puts, 0, 0);
  EXPECT_EQ(Symbols(calls), "C9500-30 C9500-60 ");
  EXPECT_EQ(Symbols(puts), "P9500-30 P9500-60 ");

  // The scanner's kinds are skipped; filters apply in order.
  u.Filters = {Filter(26, 1, 1e9), Filter(38, 1, 1e9), Filter(1, 0, 2), Filter(2, 2, 100)};
  u.GetFilteredOptions(calls, puts, 0, 0);
  EXPECT_EQ(calls.Count(), 0);
  EXPECT_EQ(Symbols(puts), "P10000-30 P10000-60 P10500-30 P10500-60 ");
  TFilter found;
  EXPECT_TRUE(u.FindFilter(2, found));
  EXPECT_EQ(found.Value, 100);
  EXPECT_FALSE(u.FindFilter(3, found));
  u.ClearFilters();
  EXPECT_TRUE(u.Filters.empty());
  // The output lists do not own: the underlying's options stay.
  EXPECT_EQ(u.Calls.Count(), 8);
}

TEST(UnderlyingAsset, WithoutThePricingLibrariesClosedFormPricingAndTheCascadeGoOn) {
  TempDir folder;
  std::filesystem::create_directories(folder / "lib");
  TFixtureUnderlying bare(folder.Path());
  TFixtureUnderlying full;
  EXPECT_EQ(bare.FitRoutine, nullptr);
  ASSERT_NE(full.FitRoutine, nullptr);
  for (TFixtureUnderlying* u : {&bare, &full}) {
    FillChain(*u);
    u->FixedDate = TFixtureUnderlying::Day();
    u->ImpliedAverages[iaCall0to30] = u->ImpliedAverages[iaCall60to90] = 0.31;
    u->ImpliedAverages[iaPut0to30] = u->ImpliedAverages[iaPut60to90] = 0.32;
    u->FitSmile();
    u->Recalculate();
  }
  for (int i = 0; i < bare.Calls.Count(); ++i) {
    const TOptionBase& b = *bare.Calls.GetOption(i);
    const TOptionBase& f = *full.Calls.GetOption(i);
    EXPECT_EQ(b.SkewVolatility, -1);
    EXPECT_FALSE(bare.Calls.Months.FindMonth(b.ExpiryDate)->FitValid);
    EXPECT_DOUBLE_EQ(b.Volatility, 0.31);  // the skew is missing: the implied average
    EXPECT_EQ(b.VolatilityTypeUsed, vtImpliedAverage);
    EXPECT_DOUBLE_EQ(b.ImpliedVolatilities[ivBidAsk], f.ImpliedVolatilities[ivBidAsk]);
    EXPECT_NEAR(b.ModelPrice, full.PriceAt(f, 0.31), 1e-9);  // Black-Scholes as with the libraries
    EXPECT_NEAR(f.Volatility, Smile(f.Strike), 2e-4);
  }
  EXPECT_DOUBLE_EQ(bare.Puts.GetOption(0)->Volatility, 0.32);

  // Binomial pricing needs Pricora: it fails with the pricer's own text; the library is bound on first use.
  EXPECT_EQ(full.Tree, nullptr);
  bare.ModelSettings.PricingModel = pmBinomial;
  TOptionPricingResult r;
  try {
    bare.CalcOptionValues(*bare.Calls.GetOption(0), true, r);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "File \"" + (folder.Path() / "lib" / "libpricora.so").string() + "\" does not exist!");
  }
  full.ModelSettings.PricingModel = pmBinomial;
  full.ModelSettings.PricingStyle = psEuropean;
  full.ModelSettings.Steps = 200;
  TOptionBase& atm = *full.Calls.GetOption(full.Calls.IndexOfSymbolCode("C10000-90"));
  full.CalcOptionValues(atm, true, r);
  ASSERT_NE(full.Tree, nullptr);
  EXPECT_TRUE(r.Valid);
  EXPECT_NEAR(r.CallPrice, full.PriceAt(atm, atm.Volatility), 0.05);
}

TEST(UnderlyingAsset, VolmeshLoadsOnlyFromTheProgramFolder) {
  TempDir folder;
  std::filesystem::create_directories(folder / "lib");
  EXPECT_EQ(LoadVolmesh(folder.Path()), nullptr);
  {
    std::ofstream planted(folder / "lib/libvolmesh.so");
    planted << "not a library";
  }
  EXPECT_EQ(LoadVolmesh(folder.Path()), nullptr);
  EXPECT_NE(LoadVolmesh(ProgramFolderOfBuild()), nullptr);
}

TEST(UnderlyingAsset, ResetAndSymbol) {
  TFixtureUnderlying u;
  u.Add(otCall, 100, 30);
  EXPECT_TRUE(u.HasNoOptions());
  u.Add(otPut, 100, 30);
  EXPECT_FALSE(u.HasNoOptions());
  bool answer = true;
  EXPECT_FALSE(u.CheckDataAvailable(answer, true));
  EXPECT_FALSE(answer);
  u.SetInterestRates();
  EXPECT_EQ(u.Calls.GetOption(0)->InterestRate, 0.015);
  TSymbolRec same = u.Symbol;
  u.SetSymbol(same);
  EXPECT_EQ(u.Calls.Count(), 1);
  u.Calls.LoadQuotes(0, 45000);
  TSymbolRec other;
  KeyToSymbolRec("RIO;ASX;1;Stock", other);
  u.HistVolCache = 0.3;
  u.SetSymbol(other);
  EXPECT_EQ(u.Calls.Count(), 0);
  EXPECT_EQ(u.Puts.Count(), 0);
  EXPECT_EQ(u.Underlyings.Count(), 0);
  EXPECT_EQ(u.HistVolCache, -1);
  EXPECT_EQ(u.Calls.QuoteRequestDate, 0);
  EXPECT_EQ(u.Symbol.Symbol, "RIO");
  EXPECT_EQ(u.GetUnderlyingValue(4), 0);
}
