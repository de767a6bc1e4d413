// The profit-to-risk warrant scan over a fake warrant underlying, once with
// a recording pricer and once with the closed form checked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "research/WarrantScanner.h"

namespace mivo::test {
namespace {

constexpr std::int32_t kSearchDay = 45000;

TSymbolRec Rec(const std::string& code, const std::string& exchange = "ASX", int occurrence = 1) {
  TSymbolRec r;
  r.Symbol = code;
  r.Exchange = exchange;
  r.Occurrence = occurrence;
  r.Instrument = "Warrant";
  return r;
}

// A warrant underlying with a historical volatility the test sets.
class FakeUnderlying : public TWarrantUnderlyingAsset {
public:
  FakeUnderlying() : TWarrantUnderlyingAsset(Rec("BHP"), false, false, false) { Symbol.Instrument = "Stock"; }
  double GetHistoricalVolatility() override { return HistVol; }
  TWarrantBase& AddWarrant(TWarrantKind kind, const std::string& code, TOptionType type, double strike,
                           std::int32_t expiry, double ratio, double last, double ask = 0) {
    auto w = CreateWarrantOfKind(kind, Symbol, Rec(code));
    w->SetOptionType(type);
    w->Strike = strike;
    w->ExpiryDate = expiry;
    w->Ratio = ratio;
    w->Last = last;
    w->Ask = ask;
    w->InterestRate = 0.05;
    TWarrantBase& kept = *w;
    ListOfKind(kind)->Add(std::move(w));
    return kept;
  }
  double HistVol = -1;
};

// Records what the scan asks of its pricer and answers fixed prices.
class RecordingScan : public TWarrantProfitToRiskScan {
public:
  double WarrantVolatility() override {
    Visited.push_back(Warrant->Symbol);
    return WarrantVol;
  }
  bool PriceWarrant(int, double S, double K, double R, double T, double Sigma, TOptionPricingResult& Result,
                    std::string& Error) override {
    Calls.push_back({S, K, R, T, Sigma});
    Result.CallPrice = CallPrice;
    Result.PutPrice = PutPrice;
    Error = FailWith;
    return FailWith.empty();
  }
  struct Call {
    double S, K, R, T, Sigma;
  };
  std::vector<std::string> Visited;
  std::vector<Call> Calls;
  double WarrantVol = 0.3;
  double CallPrice = 1, PutPrice = 0.5;
  std::string FailWith;
};

class WarrantScannerTest : public ::testing::Test {
protected:
  void SetUp() override {
    scanner.Underlying = &underlying;
    scan.TargetPrice = 12;
    scan.SearchDate = kSearchDay + 0.75;  // only the day counts
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    TMemoryTable& t = scanner.Results.DataSet;
    for (t.First(); !t.Eof(); t.Next()) out.push_back(t.AsString("Symbol"));
    return out;
  }
  const TWarrantProfitToRiskResult& Result(int i) {
    return *dynamic_cast<TWarrantProfitToRiskResult*>(scanner.Results.GetResult(i));
  }

  FakeUnderlying underlying;
  RecordingScan scan;
  TWarrantScanner scanner;
};

TEST_F(WarrantScannerTest, ScansTradingWarrantsOnlyAndVisitsKindsInTheirFixedOrder) {
  EXPECT_EQ(scan.Kinds, 8u);
  underlying.AddWarrant(wkBarrier, "BAR", otCall, 10, kSearchDay + 30, 1, 1);
  underlying.AddWarrant(wkTrading, "TRD", otCall, 10, kSearchDay + 30, 1, 1);
  underlying.AddWarrant(wkStructured, "STR", otCall, 10, kSearchDay + 30, 1, 1);
  underlying.AddWarrant(wkInstalment, "INS", otCall, 10, kSearchDay + 30, 1, 1);
  underlying.AddWarrant(wkEndowment, "END", otCall, 10, kSearchDay + 30, 1, 1);
  scanner.Run(scan);
  EXPECT_EQ(scan.Visited, std::vector<std::string>{"TRD"});

  scan.Visited.clear();
  scan.Kinds = 2 | 4 | 8 | 16 | 32;
  scanner.Run(scan);
  EXPECT_EQ(scan.Visited, (std::vector<std::string>{"END", "INS", "STR", "TRD", "BAR"}));
  EXPECT_EQ(scanner.Results.Count(), 5);

  // Nothing happens without an underlying: the last results stay.
  scanner.Underlying = nullptr;
  scanner.Run(scan);
  EXPECT_EQ(scanner.Results.Count(), 5);
}

TEST_F(WarrantScannerTest, TheResultTableHasTwelveFieldsWithTheirLabelsAndFormats) {
  struct Field {
    const char* name;
    const char* label;
    TMemoryFieldKind kind;
    int size;
    const char* format;
  };
  const Field expected[] = {
      {"Symbol", "Symbol", mfText, 10, ""},
      {"Exchange", "Exchange", mfText, 10, ""},
      {"Occurrence", "Occurrence", mfInteger, 0, ""},
      {"Type", "Type", mfText, 10, ""},
      {"ExpiryDate", "Expiry Date", mfDate, 0, "yyyy-mm-dd"},
      {"ExercisePrice", "Strike Price", mfFloat, 0, "#.0000"},
      {"Ratio", "Ratio", mfFloat, 0, "#.0000"},
      {"Ask", "Ask", mfFloat, 0, "#.0000"},
      {"Value", "Value", mfFloat, 0, "#.0000"},
      {"Risk", "Risk", mfFloat, 0, "#.0000"},
      {"Profit", "Profit", mfFloat, 0, "#.0000"},
      {"Profit/Risk", "Profit/Risk", mfFloat, 0, "#.0000"},
  };
  // A second run rebuilds the fields rather than adding to them.
  scanner.Run(scan);
  scanner.Run(scan);
  const auto& fields = scanner.Results.DataSet.Fields();
  ASSERT_EQ(fields.size(), std::size(expected));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(fields[i].Name, expected[i].name);
    EXPECT_EQ(fields[i].DisplayLabel, expected[i].label);
    EXPECT_EQ(fields[i].Kind, expected[i].kind);
    if (expected[i].kind == mfText) {
      EXPECT_EQ(fields[i].Size, expected[i].size);
    }
    EXPECT_EQ(fields[i].DisplayFormat, expected[i].format);
  }
  // An unknown kind code adds nothing.
  TMemoryTable t;
  TWarrantScanTypeBase::AddField(t, "X", "X", 7);
  EXPECT_TRUE(t.Fields().empty());
}

TEST_F(WarrantScannerTest, OneWarrantsFiguresByHand) {
  // Black-Scholes call at S 12, K 11, r 5 %, sigma 30 %, 73.05 days.
  TWarrantProfitToRiskScan real;
  real.ModelSettings = TOptionModelSettings{};
  real.ModelSettings.PricingModel = pmBlackScholes;
  real.TargetPrice = 12;
  real.SearchDate = kSearchDay;
  underlying.HistVol = 0.3;
  underlying.ModelSettings.VolatilityType = vtHistorical;
  TWarrantBase& w = underlying.AddWarrant(wkTrading, "BHPTZA", otCall, 11, kSearchDay + 73, 0.5, 0.9, 0.95);
  w.WarrantSymbol.Occurrence = 2;
  w.WarrantSymbol.Exchange = "CXA";
  scanner.Run(real);
  ASSERT_EQ(scanner.Results.Count(), 1);
  const double S = 12, K = 11, r = 0.05, sigma = 0.3, T = 73 / 365.25;
  auto N = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
  const double d1 = (std::log(S / K) + (r + sigma * sigma / 2) * T) / (sigma * std::sqrt(T));
  const double d2 = d1 - sigma * std::sqrt(T);
  const double value = S * N(d1) - K * std::exp(-r * T) * N(d2);
  const auto& res = Result(0);
  EXPECT_NEAR(res.Value, value, 1e-6);
  EXPECT_NEAR(res.Profit, (value - 0.9) * 500, 1e-3);
  EXPECT_DOUBLE_EQ(res.Risk, 450);
  EXPECT_NEAR(res.ProfitRisk, (value - 0.9) * 500 / 450, 1e-6);
  EXPECT_EQ(res.UnderlyingSymbol.Symbol, "BHP");
  EXPECT_EQ(res.Warrant, &w);

  // The row as the grid shows it.
  TMemoryTable& t = scanner.Results.DataSet;
  t.First();
  EXPECT_EQ(t.AsString("Symbol"), "BHPTZA");
  EXPECT_EQ(t.AsString("Exchange"), "CXA");
  EXPECT_EQ(t.AsFloat("Occurrence"), 2);
  EXPECT_EQ(t.AsString("Type"), "Call");
  EXPECT_EQ(t.DisplayText("ExpiryDate"), FormatDateTime("yyyy-mm-dd", kSearchDay + 73));
  EXPECT_EQ(t.DisplayText("ExercisePrice"), "11.0000");
  EXPECT_EQ(t.DisplayText("Ratio"), ".5000");
  EXPECT_EQ(t.DisplayText("Ask"), ".9500");
  EXPECT_EQ(t.DisplayText("Risk"), "450.0000");
  EXPECT_EQ(t.DisplayText("Value"), FormatFloat("#.0000", value));
}

TEST_F(WarrantScannerTest, ExpiryDayIsPricedWithZeroTimeAndTheDayBeforeIsLeftOut) {
  underlying.AddWarrant(wkTrading, "TODAY", otCall, 10, kSearchDay, 1, 1);
  underlying.AddWarrant(wkTrading, "GONE", otCall, 10, kSearchDay - 1, 1, 1);
  scanner.Run(scan);
  ASSERT_EQ(scan.Calls.size(), 1u);
  EXPECT_EQ(scan.Calls[0].T, 0);
  EXPECT_EQ(Listed(), std::vector<std::string>{"TODAY"});

  // With the closed form the zero time gives the intrinsic value.
  TWarrantProfitToRiskScan real;
  real.ModelSettings.PricingModel = pmBlackScholes;
  underlying.ModelSettings.VolatilityType = vtHistorical;
  underlying.HistVol = 0.25;
  real.TargetPrice = 12.5;
  real.SearchDate = kSearchDay;
  scanner.Run(real);
  ASSERT_EQ(scanner.Results.Count(), 1);
  EXPECT_DOUBLE_EQ(Result(0).Value, 2.5);
}

TEST_F(WarrantScannerTest, WarrantsWithoutALastPriceOrRatioAreNeverListed) {
  underlying.AddWarrant(wkTrading, "NOLAST", otCall, 10, kSearchDay + 30, 1, 0);
  underlying.AddWarrant(wkTrading, "NORATIO", otCall, 10, kSearchDay + 30, 0, 1);
  underlying.AddWarrant(wkTrading, "OK", otCall, 10, kSearchDay + 30, 1, 1);
  scanner.Run(scan);
  EXPECT_EQ(scan.Calls.size(), 3u);
  EXPECT_EQ(Listed(), std::vector<std::string>{"OK"});
}

TEST_F(WarrantScannerTest, ReturnTopKeepsTheBestFiveOfEightOrAllOfThem) {
  // Last prices 0.1 .. 0.8 against a value of 1: the cheapest rank best.
  for (int i = 8; i >= 1; --i)
    underlying.AddWarrant(wkTrading, "W" + std::to_string(i), otCall, 10, kSearchDay + 30, 1, i / 10.0);
  scanner.MaxResults = 5;
  scanner.Run(scan);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"W1", "W2", "W3", "W4", "W5"}));
  EXPECT_EQ(scanner.Results.DataSet.RecordCount(), 5);
  EXPECT_DOUBLE_EQ(Result(0).ProfitRisk, 9);  // (1 - 0.1) / 0.1

  scanner.MaxResults = 0;
  scanner.Run(scan);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"W1", "W2", "W3", "W4", "W5", "W6", "W7", "W8"}));
}

TEST_F(WarrantScannerTest, CallsPutsAndNeitherTakeTheirOwnValue) {
  underlying.AddWarrant(wkTrading, "CALL", otCall, 10, kSearchDay + 30, 2, 0.8);
  underlying.AddWarrant(wkTrading, "PUT", otPut, 10, kSearchDay + 30, 2, 0.8);
  underlying.AddWarrant(wkTrading, "NONE", otNone, 10, kSearchDay + 30, 2, 0.8);
  scan.CallPrice = 1.2;
  scan.PutPrice = 0.3;
  scanner.Run(scan);
  ASSERT_EQ(scanner.Results.Count(), 3);
  // Ranked: call (+), put (-), neither (-1).
  EXPECT_EQ(Listed(), (std::vector<std::string>{"CALL", "PUT", "NONE"}));
  EXPECT_DOUBLE_EQ(Result(0).Value, 1.2);
  EXPECT_DOUBLE_EQ(Result(1).Value, 0.3);
  EXPECT_NEAR(Result(1).Profit, (0.3 - 0.8) * 2000, 1e-9);  // a loss is still listed
  EXPECT_DOUBLE_EQ(Result(2).Value, 0);
  EXPECT_DOUBLE_EQ(Result(2).Profit, -0.8 * 2 * 1000);
  EXPECT_DOUBLE_EQ(Result(2).ProfitRisk, -1);
  TMemoryTable& t = scanner.Results.DataSet;
  t.First();
  EXPECT_EQ(t.AsString("Type"), "Call");
  t.Next();
  EXPECT_EQ(t.AsString("Type"), "Put");
  t.Next();
  EXPECT_EQ(t.AsString("Type"), "");
  // The pricing inputs: target price, strike, the warrant's rate.
  EXPECT_EQ(scan.Calls[0].S, 12);
  EXPECT_EQ(scan.Calls[0].K, 10);
  EXPECT_EQ(scan.Calls[0].R, 0.05);
  EXPECT_DOUBLE_EQ(scan.Calls[0].T, 30 / 365.25);
}

TEST_F(WarrantScannerTest, VolatilityFallsBackToHistoricalThenToZero) {
  underlying.AddWarrant(wkTrading, "W", otCall, 10, kSearchDay + 30, 1, 1);
  struct Case {
    double warrant, historical, used;
  } cases[] = {{0.3, 0.4, 0.3}, {-1, 0.4, 0.4}, {-1, -1, 0}, {0, 0.4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warrant);
    scan.Calls.clear();
    scan.WarrantVol = c.warrant;
    underlying.HistVol = c.historical;
    scanner.Run(scan);
    ASSERT_EQ(scan.Calls.size(), 1u);
    EXPECT_EQ(scan.Calls[0].Sigma, c.used);
  }
}

TEST_F(WarrantScannerTest, PricingErrorsAreCollectedOnceAndTheScanGoesOn) {
  for (const char* code : {"A", "B", "C"}) underlying.AddWarrant(wkTrading, code, otCall, 10, kSearchDay + 30, 1, 1);
  scan.FailWith = "Volatility must be positive";
  scanner.Run(scan);
  EXPECT_EQ(scan.Calls.size(), 3u);
  EXPECT_EQ(scanner.Results.Count(), 3);
  EXPECT_EQ(scan.PricingErrors, std::vector<std::string>{"Volatility must be positive"});
  scan.FailWith.clear();
  scanner.Run(scan);
  EXPECT_TRUE(scan.PricingErrors.empty());
}

}  // namespace
}  // namespace mivo::test
