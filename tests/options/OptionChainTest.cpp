#include "options/OptionChain.h"

#include <gtest/gtest.h>

#include "base/Colors.h"
#include "base/Formatting.h"
#include "tests/options/ChainFixture.h"

using namespace mivo;
using mivo::test::TFixtureUnderlying;

namespace {

TOptionBase Contract(TOptionType type, double strike) {
  TOptionBase o;
  o.OptionType = type;
  o.Strike = strike;
  o.Symbol = "X";
  return o;
}

// A routine that reports a failed fit.
std::int32_t FailingFit(std::int32_t, std::int32_t, std::int32_t, const double*, const double*, const double*,
                        double*, double*, double*, double, double*, double*, std::int32_t* status) {
  *status = kVolmeshNoConvergence;
  return 0;
}

class TCountingOption : public TOptionBase {
public:
  void LoadQuote(std::uint8_t flag, double date) override {
    TOptionBase::LoadQuote(flag, date);
    ++Reads;
  }
  int Reads = 0;
};

}  // namespace

TEST(OptionContract, EdgeCases) {
  // Moneyness of a call at 100: the band is 1 % of the underlying price.
  const struct {
    double Price;
    TMoneyType Type;
    double Distance;
  } money[] = {{100.99, mtAtTheMoney, 0.99 / 100.99},
               {101.01, mtAtTheMoney, 1.01 / 101.01},
               {101.02, mtInTheMoney, 1.02 / 101.02},
               {95, mtOutTheMoney, 5.0 / 95},
               {0, mtOutTheMoney, 0}};
  for (const auto& m : money) {
    TOptionBase call = Contract(otCall, 100);
    call.SetUnderlyingPrice(m.Price);
    EXPECT_EQ(call.MoneyType, m.Type) << m.Price;
    EXPECT_NEAR(call.MoneyDistance, m.Distance, 1e-12) << m.Price;
  }
  TOptionBase put = Contract(otPut, 100);
  put.SetUnderlyingPrice(98.9);
  EXPECT_EQ(put.MoneyType, mtInTheMoney);
  put.SetUnderlyingPrice(101.02);
  EXPECT_EQ(put.MoneyType, mtOutTheMoney);
  put.SetUnderlyingPrice(100.5);
  EXPECT_EQ(put.MoneyType, mtAtTheMoney);

  // No type: no moneyness, Greeks, model value or intrinsic value.
  TOptionBase none = Contract(otNone, 100);
  none.Values.CallPrice = none.Values.PutPrice = 3;
  none.Values.CallDelta = 0.5;
  none.SetUnderlyingPrice(120);
  EXPECT_EQ(none.MoneyType, mtNone);
  EXPECT_EQ(none.GetGreek(0), 0);
  EXPECT_EQ(none.GetModelValue(), 0);
  EXPECT_EQ(none.GetIntrinsicValue(), 0);

  // Prices fall back to the model price to the nearest cent, and to -1 without one.
  TOptionBase quiet = Contract(otCall, 100);
  quiet.ModelPrice = 1.2351;
  for (int type : {0, 2, 3}) EXPECT_DOUBLE_EQ(quiet.GetPrice(type, 1), 1.24) << type;
  EXPECT_DOUBLE_EQ(quiet.GetPrice(1, 1), 1.2351);  // the model price itself is positive
  quiet.ModelPrice = -1;
  EXPECT_DOUBLE_EQ(quiet.GetPrice(0, 1), -1);
  EXPECT_DOUBLE_EQ(quiet.GetPrice(3, 2), -1);
  quiet.Last = 2.5;
  EXPECT_DOUBLE_EQ(quiet.GetPrice(0, 1), 2.5);

  // A buyer's natural price without an ask is the mid price, here the bid alone.
  TOptionBase bidOnly = Contract(otCall, 100);
  bidOnly.Bid = 1.5;
  EXPECT_DOUBLE_EQ(bidOnly.GetNaturalPrice(1), 1.5);
  EXPECT_DOUBLE_EQ(bidOnly.GetNaturalPrice(2), 1.5);
  bidOnly.Ask = 1.7;
  EXPECT_DOUBLE_EQ(bidOnly.GetNaturalPrice(1), 1.7);
  EXPECT_DOUBLE_EQ(bidOnly.GetNaturalPrice(3), 1.6);

  // Missing values show "-".
  std::string text;
  TOptionBase shown = Contract(otCall, 100);
  for (double v : {-1.0, 0.0}) {
    shown.Volatility = v;
    shown.FormatDisplayText("0.0", mdfVolatility, text, 1);
    EXPECT_EQ(text, "-") << v;
  }
  shown.ModelPrice = -1;
  shown.FormatDisplayText("0.00", mdfModelPrice, text, 1);
  EXPECT_EQ(text, "-");

  // A column without an order: strike, then symbol.
  TOptionBase a = Contract(otCall, 100), b = Contract(otCall, 105);
  a.Bid = 5;
  b.Bid = 1;
  EXPECT_LT(a.CompareByColumn(b, mdfFees), 0);
  EXPECT_GT(a.CompareByColumn(b, mdfBid), 0);
  b.Strike = 100;
  b.Symbol = "y";
  EXPECT_LT(a.CompareByColumn(b, mdfFees), 0);  // "X" before "y", case ignored
  b.Symbol = "x";
  EXPECT_EQ(a.CompareByColumn(b, mdfFees), 0);

  // Filter kinds 1 and 22.
  TFixtureUnderlying u;
  TFilter puts;
  puts.Kind = 1;
  puts.Value = 2;
  TOptionBase call = Contract(otCall, 100), putContract = Contract(otPut, 100);
  EXPECT_FALSE(call.MatchesFilter(puts, u));
  EXPECT_TRUE(putContract.MatchesFilter(puts, u));
  TFilter modelLast;
  modelLast.Kind = 22;
  modelLast.Addition = "Last";
  modelLast.Operator = 6;
  modelLast.Value = 100;
  call.Values.CallPrice = 2;
  EXPECT_FALSE(call.MatchesFilter(modelLast, u));  // no last price
  call.Last = 1.9;
  EXPECT_TRUE(call.MatchesFilter(modelLast, u));

  // Strikes all in the money have no at-the-money index.
  TPriceList strikes;
  for (double s : {90.0, 95.0, 98.0}) strikes.Add(std::make_unique<TPrice>(TPrice{0, s, mtInTheMoney}));
  EXPECT_EQ(strikes.GetAtTheMoneyIndex(), 0);
  EXPECT_EQ(TPriceList().GetAtTheMoneyIndex(), 0);

  // A failed fit leaves the month invalid and its evaluation -1.
  TExpiryMonth month(TFixtureUnderlying::Day() + 30, "", "BHP;ASX;1");
  month.AddFitPoint(0.3, 90);
  month.AddFitPoint(0.25, 100);
  month.AddFitPoint(0.28, 110);
  month.FitSmile(&FailingFit, 100);
  EXPECT_FALSE(month.FitValid);
  EXPECT_EQ(month.Evaluate(100), -1);
  month.FitSmile(nullptr, 100);
  EXPECT_FALSE(month.FitValid);

  // Quotes are read once per date unless forced.
  TOptionList list;
  auto* counting = new TCountingOption;
  list.Add(counting);
  list.LoadQuotes(0, 45000);
  list.LoadQuotes(0, 45000);
  EXPECT_EQ(counting->Reads, 1);
  EXPECT_EQ(counting->QuoteRequestDate, 45000);
  list.LoadQuotes(1, 45000);
  EXPECT_EQ(counting->Reads, 2);
  list.LoadQuotes(0, 45001);
  EXPECT_EQ(counting->Reads, 3);
}

TEST(OptionContract, DisplayTextsOfEveryColumn) {
  TOptionBase o;
  KeyToSymbolRec("BHP;ASX;1;Stock", o.Underlying);
  o.Symbol = "BHPKO9";
  o.RootProdCode = "BHP";
  o.Description = "BHP June 40 call";
  o.AbbDesc = "BHP J40C";
  o.ShortDesc = "J40C";
  o.ISIN = "AU0000BHPKO9";
  o.ExTypeCode = "A";
  o.Broker = "CommSec";
  o.OptionType = otCall;
  o.Strike = 40;
  o.Multiplier = 100;
  o.ExpiryDate = DayNumber(EncodeDate(2024, 6, 27));
  o.FirstActive = EncodeDate(2024, 1, 2);
  o.LastActive = 0;
  o.LastTradedDate = EncodeDate(2024, 3, 15);
  o.LastTradedTime = EncodeTime(14, 5, 0, 0);
  o.Volatility = 0.253;
  o.ImpliedVolatilities = {0.21, 0.22, -1, 0.24};
  o.Bid = 1.2;
  o.Ask = 1.3;
  o.High = 1.4;
  o.Low = 1.1;
  o.First = 1.15;
  o.Last = 1.25;
  o.PrevClose = 1;
  o.CumSalesValue = 1234.5;
  o.Volume = 1500;
  o.NumBuyers = 3;
  o.NumSellers = 4;
  o.OpenInterest = 20000;
  o.ModelPrice = 1.2468;
  o.InterestRate = 0.0425;
  o.VolatilityTypeUsed = vtImpliedSkew;
  o.Values.CallDelta = 0.55;
  o.Values.CallVega = 0.07;
  o.Values.CallGamma = 0.03;
  o.Values.CallRho = 0.02;
  o.Values.CallTheta = -0.01;
  o.Values.CallPercentToDouble = 12.5;
  o.SetUnderlyingPrice(41);

  const TFormatSettings& fs = TFormatSettings::Default();
  const struct {
    TMivoDisplayField Column;
    const char* Format;
    double Scale;
    std::string Text;
  } cases[] = {
      {mdfRootProd, "", 1, "BHP"},
      {mdfSymbol, "", 1, "BHPKO9"},
      {mdfRootProdCode, "", 1, "BHP"},
      {mdfDescription, "", 1, "BHP June 40 call"},
      {mdfAbbDesc, "", 1, "BHP J40C"},
      {mdfShortDesc, "", 1, "J40C"},
      {mdfISIN, "", 1, "AU0000BHPKO9"},
      {mdfExTypeCode, "", 1, "A"},
      {mdfBroker, "", 1, "CommSec"},
      {mdfVolatility, "0.0", 1, "25.3"},
      {mdfLastIV, "0.0", 1, "21.0"},
      {mdfMidIV, "0.0", 1, "22.0"},
      {mdfBidIV, "0.0", 1, "-"},
      {mdfAskIV, "0.0", 1, "24.0"},
      {mdfInstrument, "", 1, "Call"},
      {mdfMultiplier, "", 1, "100"},
      {mdfExpiryDate, "dd/mm/yy", 1, "27/06/24"},
      {mdfExpiryDate, "", 1, DateToStr(EncodeDate(2024, 6, 27), fs)},
      {mdfFirstActive, "", 1, DateToStr(EncodeDate(2024, 1, 2), fs)},
      {mdfLastActive, "", 1, "-"},
      {mdfLastTradedDate, "", 1, DateToStr(EncodeDate(2024, 3, 15), fs)},
      {mdfLastTradedTime, "", 1, TimeToStr(EncodeTime(14, 5, 0, 0), fs)},
      {mdfStrikePrice, "0.00", 1, "40.00"},
      {mdfBid, "0.00", 100, "120.00"},
      {mdfAsk, "0.00", 0, "1.30"},
      {mdfHigh, "0.00", 1, "1.40"},
      {mdfLow, "0.00", 1, "1.10"},
      {mdfFirst, "0.000", 1, "1.150"},
      {mdfLast, "0.00", 2, "2.50"},
      {mdfCumSalesValue, "0.0", 1, "1234.5"},
      {mdfCumSalesVolume, "", 1, "1500"},
      {mdfVolume, "", 1, "1500"},
      {mdfIntrinsicValue, "0.00", 1, "1.00"},
      {mdfNumSellers, "", 1, "4"},
      {mdfNumBuyers, "", 1, "3"},
      {mdfOpenInt, "", 1, "20000"},
      {mdfOpenInterest, "", 1, "20000"},
      {mdfMoneyType, "", 1, "ITM"},
      {mdfChange, "0.00", 1, "0.25"},
      {mdfChangePercent, "0.0", 1, "25.0"},
      {mdfDelta, "0.00", 1, "0.55"},
      {mdfGamma, "0.00", 1, "0.03"},
      {mdfVega, "0.00", 1, "0.07"},
      {mdfTheta, "0.00", 1, "-0.01"},
      {mdfRho, "0.00", 1, "0.02"},
      {mdfModelPrice, "0.000", 1, "1.247"},
      {mdfBidAsk, "", 1, "1.20/1.30"},
      {mdfMid, "0.000", 1, "1.250"},
      {mdfInterestRate, "0.00", 1, "4.25"},
      {mdfVolatilityType, "", 1, "Implied Skew"},
      {mdfPercentToDouble, "0.0", 1, "12.5"},
      {mdfFees, "0.00", 1, ""},
  };
  for (const auto& c : cases) {
    std::string text = "stale";
    o.FormatDisplayText(c.Format, c.Column, text, c.Scale);
    EXPECT_EQ(text, c.Text) << DisplayFieldName(c.Column) << " " << c.Format;
  }
  // Without a previous close the change is missing; without a volatility its type too.
  o.PrevClose = 0;
  o.Volatility = -1;
  o.Values.CallPercentToDouble = 0;
  for (TMivoDisplayField f : {mdfChange, mdfChangePercent, mdfVolatilityType, mdfPercentToDouble}) {
    std::string text;
    o.FormatDisplayText("0.00", f, text, 1);
    EXPECT_EQ(text, "-") << DisplayFieldName(f);
  }
}

TEST(OptionList, MonthsAndStrikesComeFromTheSortedContracts) {
  TFixtureUnderlying u;
  const int d = TFixtureUnderlying::Day();
  u.Add(otCall, 110, 60);
  u.Add(otCall, 100, 30);
  u.Add(otCall, 90, 60);
  u.Add(otCall, 100, 60);
  u.Add(otCall, 110, 30);
  u.Build();
  TOptionList& calls = u.Calls;
  ASSERT_EQ(calls.Months.Count(), 2);
  EXPECT_EQ(calls.Months.GetMonth(0)->ExpiryDate, d + 30);
  EXPECT_EQ(calls.Months.GetMonth(0)->Name, FormatDateTime("mmm yy", d + 30));
  EXPECT_EQ(calls.Months.GetMonth(1)->Name, FormatDateTime("mmm yy", d + 60));
  EXPECT_EQ(calls.Months.GetMonth(1)->UnderlyingKey, "BHP;ASX;1");
  EXPECT_EQ(calls.Months.GetMonth(1)->UnderlyingSymbol.Symbol, "BHP");
  EXPECT_EQ(calls.Months.IndexOfExpiry(d + 45), -1);
  // The contracts are in order of expiry, then strike.
  std::string order;
  for (int i = 0; i < calls.Count(); ++i) order += calls.GetOption(i)->Symbol + " ";
  EXPECT_EQ(order, "C10000-30 C11000-30 C9000-60 C10000-60 C11000-60 ");

  ASSERT_EQ(calls.Strikes.Count(), 3);
  const struct {
    double Strike;
    TMoneyType Type;
    std::uint32_t Colour;
  } strikes[] = {{90, mtInTheMoney, 0x00CEFFE7}, {100, mtAtTheMoney, 0x00D5FFFF}, {110, mtOutTheMoney, 0x00C6D7FF}};
  for (int i = 0; i < 3; ++i) {
    const TPrice* p = calls.Strikes.GetPrice(i);
    EXPECT_EQ(p->Strike, strikes[i].Strike);
    EXPECT_EQ(p->MoneyType, strikes[i].Type);
    EXPECT_EQ(p->Colour, strikes[i].Colour);
  }
  EXPECT_EQ(calls.Strikes.GetAtTheMoneyIndex(), 1);
  EXPECT_EQ(calls.Strikes.IndexOfStrike(110), 2);
  EXPECT_EQ(OptionMoneynessColor(Contract(otNone, 1)), static_cast<std::uint32_t>(clWindow));

  // Lookups.
  EXPECT_EQ(calls.FindByExpiryAndStrike(100, d + 60 + 0.75), calls.GetOption(3));
  EXPECT_EQ(calls.FindByExpiryAndStrike(105, d + 60), nullptr);
  EXPECT_EQ(calls.IndexOfSymbolCode("C9000-60"), 2);
  EXPECT_EQ(calls.IndexOfSymbolCode("c9000-60"), -1);
  EXPECT_EQ(calls.IndexOfStrike(110), 1);
  EXPECT_EQ(calls.IndexOf("C9000-60", "ASX", d + 60), 2);
  EXPECT_EQ(calls.IndexOf("C9000-60", "ASX", d + 30), -1);
  TSymbolRec rec;
  rec.Symbol = "c9000-60";
  rec.Exchange = "asx";
  rec.Occurrence = d + 60;
  EXPECT_EQ(calls.IndexOfSymbol(rec), 2);
  EXPECT_EQ(u.FindOption(calls.GetOption(2)->GetSymbolRec()), calls.GetOption(2));

  // Contracts listed outside the day go.
  for (int i = 0; i < calls.Count(); ++i) {
    calls.GetOption(i)->FirstActive = d - 10;
    calls.GetOption(i)->LastActive = d + 10;
  }
  calls.GetOption(0)->FirstActive = d + 1;
  calls.GetOption(4)->LastActive = d - 1;
  calls.RemoveInactive(d);
  EXPECT_EQ(calls.Count(), 3);
  EXPECT_EQ(calls.IndexOfSymbolCode("C10000-30"), -1);
  EXPECT_EQ(calls.IndexOfSymbolCode("C11000-60"), -1);
}

TEST(OptionList, PriceTextsAndStrikeFormats) {
  TFixtureUnderlying u;
  TOptionBase& c = u.Add(otCall, 100, 30, 0, 0, 2.5);
  c.Volatility = 0.25;
  c.ModelPrice = 2.456;
  std::string text;
  const TDateTime expiry = c.ExpiryDate;
  const struct {
    int Kind;
    double Volatility;
    const char* Text;
  } cases[] = {{0, 0.25, "2.50"}, {1, 0.25, "2.50 [25%]"}, {2, 0.25, "2.46 [25%]"}, {1, -1, "2.50 [-]"},
               {2, -1, "2.46 [-]"}};
  for (const auto& k : cases) {
    c.Volatility = k.Volatility;
    u.Calls.GetPriceText(k.Kind, text, 100, expiry);
    EXPECT_EQ(text, k.Text) << k.Kind;
  }
  u.Calls.GetPriceText(1, text, 105, expiry);
  EXPECT_EQ(text, "");

  const struct {
    const char* Key;
    const char* Format;
    double Strike;
    const char* Text;
  } formats[] = {{"BHP;ASX;1;Stock", "$0.00##", 12.5, "$12.50"},
                 {"VOD;LSE;1;Stock", "0.00##", 12.125, "12.125"},
                 {"XJO;ASX;1;Index", "0.####", 5012.25, "5012.25"},
                 {"AP;SFE;1;Future", "0.####", 5000, "5000"}};
  for (const auto& f : formats) {
    TSymbolRec rec;
    KeyToSymbolRec(f.Key, rec);
    TOptionList list;
    list.SetUnderlyingSymbol(rec);
    EXPECT_EQ(list.Strikes.StrikeFormat, f.Format) << f.Key;
    list.Strikes.Add(std::make_unique<TPrice>(TPrice{0, f.Strike, mtNone}));
    list.Strikes.FormatPrice(0, text);
    EXPECT_EQ(text, f.Text) << f.Key;
  }
}

TEST(OptionContract, EveryFilterKind) {
  TFixtureUnderlying u;
  TOptionBase& o = u.Add(otCall, 95, 40);
  u.QuoteAt(o, 0.30, 0.0);
  o.Bid = u.PriceAt(o, 0.28);
  o.Ask = u.PriceAt(o, 0.32);
  o.Last = 6.5;
  o.LastTradedDate = Today() - 3;
  o.Volume = 500;
  o.OpenInterest = 1200;
  o.Volatility = 0.25;
  o.Values.CallDelta = 0.7;
  o.Values.CallGamma = 0.04;
  o.Values.CallTheta = -0.02;
  o.Values.CallVega = 0.12;
  o.Values.CallPrice = 7.0;
  o.SetUnderlyingPrice(100);  // in the money by 5 %

  auto f = [](std::uint8_t kind, int op, double value, const char* addition = "") {
    TFilter filter;
    filter.Kind = kind;
    filter.Name = kind >= 1 && kind <= kFilterNameCount ? FilterNames[kind - 1] : "";
    filter.Operator = op;
    filter.Value = value;
    filter.Addition = addition;
    return filter;
  };
  const struct {
    TFilter Filter;
    bool Pass;
  } cases[] = {
      {f(1, 0, 0), true},         {f(1, 0, 1), true},          {f(1, 0, 2), false},        {f(1, 0, 3), false},
      {f(2, 1, 90), true},        {f(2, 3, 90), false},        {f(3, 2, o.Bid), true},     {f(4, 4, o.Ask), true},
      {f(5, 5, 6.5), true},       {f(5, 5, 6.50001), false},   {f(6, 1, 1e9), true},       {f(7, 1, 499), true},
      {f(7, 1, 500), false},      {f(8, 2, 1200), true},       {f(9, 4, 3), true},         {f(9, 3, 3), false},
      {f(10, 2, 40), true},       {f(10, 1, 40), false},       {f(11, 3, 41), true},       {f(12, 1, 0.24), true},
      {f(12, 3, 0.24), false},    {f(13, 3, 0.281), true},     {f(13, 1, 0.279), true},    {f(13, 1, 0.281), false},
      {f(14, 1, 0.319), true},    {f(14, 1, 0.321), false},    {f(15, 1, 0.24), true},     {f(16, 4, 0.25), true},
      {f(17, 6, 0.7), true},      {f(17, 1, 0.7), false},      {f(18, 5, 0.04), true},     {f(19, 3, 0), true},
      {f(20, 1, 0.1), true},      {f(21, 2, 7), true},         {f(22, 1, 0.07, "Last"), true},
      {f(22, 3, 0.01, "Last"), false},                         {f(22, 6, 0.5, "Mid"), true},
      {f(22, 1, -1, "Bid"), true}, {f(22, 1, 1, "Ask"), false}, {f(22, 1, 9, "Close"), true},
      {f(23, 6, 0.05), true},     {f(23, 3, 0.04), false},     {f(24, 0, 0), false},       {f(25, 5, 95), true},
      {f(25, 5, 100), false},     {f(25, 1, 0.01), true},      {f(26, 1, 1e9), true},      {f(40, 1, 1e9), true},
      {f(0, 1, 1e9), true},       {f(2, 7, 1e9), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(o.MatchesFilter(c.Filter, u), c.Pass)
        << "kind " << int(c.Filter.Kind) << " op " << c.Filter.Operator << " value " << c.Filter.Value << " "
        << c.Filter.Addition;

  // Out of the money and at the money.
  o.SetUnderlyingPrice(90);
  EXPECT_TRUE(o.MatchesFilter(f(24, 4, 0.06), u));
  EXPECT_FALSE(o.MatchesFilter(f(23, 0, 0), u));
  // The model below the market by more than the bound, with operator 3.
  o.Values.CallPrice = 6.0;
  EXPECT_TRUE(o.MatchesFilter(f(22, 3, 0.05, "Last"), u));
  EXPECT_FALSE(o.MatchesFilter(f(22, 3, 0.1, "Last"), u));
  // Without a volatility, ModelIVHist never passes.
  o.Volatility = -1;
  EXPECT_FALSE(o.MatchesFilter(f(15, 0, 0), u));

  EXPECT_EQ(FilterKindOfName("ModelIVHist"), 15);
  EXPECT_EQ(FilterKindOfName("PercentToDouble"), 40);
  EXPECT_EQ(FilterKindOfName("modelivhist"), 0);
  EXPECT_TRUE(FilterCompare(5, 0.12346, 0.123456));
  EXPECT_FALSE(FilterCompare(5, 0.12345, 0.123456));
  EXPECT_TRUE(FilterCompare(6, 2, -2));
}

TEST(OptionContract, AssignCopiesAllButTheMonthHighlightsAndClearKeepsExchangeAndBroker) {
  TFixtureUnderlying u;
  TOptionBase& src = u.Add(otPut, 105, 45, 1, 2, 1.5);
  src.SetUnderlyingPrice(100);
  src.IsMonthHighIV = true;
  src.VolatilityTypeUsed = vtHistorical;
  src.QuoteTime = 5;
  src.HasData = true;
  src.Broker = "B";
  TOptionBase copy;
  copy.QuoteTime = 9;
  copy.Assign(src);
  EXPECT_EQ(copy.Symbol, src.Symbol);
  EXPECT_EQ(copy.Strike, 105);
  EXPECT_DOUBLE_EQ(copy.IntrinsicValue, 5);
  EXPECT_EQ(copy.AutoAverageType, iaPut30to60);
  EXPECT_FALSE(copy.IsMonthHighIV);
  EXPECT_EQ(copy.VolatilityTypeUsed, vtImplied);
  EXPECT_EQ(copy.QuoteTime, 9);
  EXPECT_TRUE(copy.HasData);

  copy.Clear();
  EXPECT_EQ(copy.Symbol, "");
  EXPECT_EQ(copy.Strike, 0);
  EXPECT_EQ(copy.OptionType, otNone);
  EXPECT_EQ(copy.Bid, 0);
  EXPECT_EQ(copy.Underlying.Symbol, "");
  EXPECT_FALSE(copy.HasData);
  EXPECT_EQ(copy.Exchange, "ASX");
  EXPECT_EQ(copy.Broker, "B");

  copy.SetMoneyTypeText("OTM");
  EXPECT_EQ(copy.MoneyType, mtOutTheMoney);
  copy.SetMoneyTypeText("otm");
  EXPECT_EQ(copy.MoneyType, mtNone);
  EXPECT_EQ(copy.GetMoneyTypeText(), "-");
  TSymbolRec rec = src.GetSymbolRec();
  EXPECT_EQ(rec.Instrument, "Option");
  EXPECT_EQ(rec.Occurrence, src.Occurrence);
}
