// Scan results: ranking and acceptance, the profit and break-even figures,
// the stored form and the result file against hand-spelled documents.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/ObjectFilers.h"
#include "options/ScanResults.h"
#include "tests/options/FilerBytes.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

std::unique_ptr<TScanResult> Result(int order, const std::function<void(TScanResult&)>& set) {
  auto r = std::make_unique<TScanResult>();
  r->Order = order;
  set(*r);
  return r;
}

// The orders of results after ranking them all into one list.
std::vector<int> Ranked(int rankOrder, std::vector<std::unique_ptr<TScanResult>> results, int limit = 10) {
  TScanResultList list;
  for (auto& r : results) EXPECT_EQ(list.AddRanked(std::move(r), rankOrder, limit), nullptr);
  std::vector<int> orders;
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.GetResult(i)->Rank, i + 1);
    orders.push_back(list.GetResult(i)->Order);
  }
  return orders;
}

TEST(ScanRanking, EveryOrderSortsByItsFieldWithTies) {
  struct Case {
    int order;
    const char* text;
    std::function<void(TScanResult&, double)> set;
    bool largerFirst;
  };
  const Case cases[] = {
      {0, "Dollars", [](TScanResult& r, double v) { r.ProfitDollars = v; }, true},
      {1, "Percent", [](TScanResult& r, double v) { r.ProfitPercent = v; }, true},
      {2, "Probility of Profit", [](TScanResult& r, double v) { r.ProbProfit = v; }, false},
      {3, "Max Profit", [](TScanResult& r, double v) { r.MaxProfit = v; }, true},
      {4, "Max Profit / Risk", [](TScanResult& r, double v) { r.MaxProfitOverRisk = v; }, false},
      {5, "Expected Profit / Risk", [](TScanResult& r, double v) { r.ExpectedProfitOverRisk = v; }, false},
      {6, "Odds", [](TScanResult& r, double v) { r.Odds = v; }, false},
      {7, "Max Profit / Cost", [](TScanResult& r, double v) { r.MaxProfitOverCost = v; }, false},
      {8, "Rate Of Return", [](TScanResult& r, double v) { r.ReturnRateToExpiration = v; }, false},
      {9, "Cost", [](TScanResult& r, double v) { r.Cost = v; }, false},
      {14, "beyond the table", [](TScanResult& r, double v) { r.ProfitPercent = v; }, true},
  };
  for (const Case& c : cases) {
    if (c.order < kScanRankCount) { EXPECT_STREQ(ScanRankNames[c.order], c.text); }
    std::vector<std::unique_ptr<TScanResult>> rs;
    // Orders 1..4 with values 1, 3, 2, 3: the two 3s tie.
    const double values[] = {1, 3, 2, 3};
    for (int i = 0; i < 4; ++i) rs.push_back(Result(i + 1, [&](TScanResult& r) { c.set(r, values[i]); }));
    const std::vector<int> got = Ranked(c.order, std::move(rs));
    // Ties: the later result first, except the cheapest-first Cost order.
    const std::vector<int> tieLater = c.largerFirst ? std::vector<int>{4, 2, 3, 1} : std::vector<int>{1, 3, 4, 2};
    const std::vector<int> expected = c.order == 9 ? std::vector<int>{1, 3, 2, 4} : tieLater;
    EXPECT_EQ(got, expected) << c.text;
  }
  // Percent puts debits before credits whatever their percent.
  std::vector<std::unique_ptr<TScanResult>> rs;
  rs.push_back(Result(1, [](TScanResult& r) { r.ResultType = rtCredit; r.ProfitPercent = 90; }));
  rs.push_back(Result(2, [](TScanResult& r) { r.ResultType = rtDebit; r.ProfitPercent = 5; }));
  rs.push_back(Result(3, [](TScanResult& r) { r.ResultType = rtZero; r.ProfitPercent = 1; }));
  EXPECT_EQ(Ranked(1, std::move(rs)), (std::vector<int>{3, 2, 1}));
}

TEST(ScanRanking, CompareByField) {
  struct Case {
    TMivoDisplayField field;
    std::function<void(TScanResult&, int)> set;
    int lowFirst;  // -1: the smaller value sorts first; 1: the larger; 0: equal
  };
  const Case cases[] = {
      {mdfProfitDollars, [](TScanResult& r, int v) { r.ProfitDollars = v; }, 1},
      {mdfMaxProfit, [](TScanResult& r, int v) { r.MaxProfit = v; }, 1},
      {mdfMaxProfit1, [](TScanResult& r, int v) { r.MaxProfit = v; }, 1},
      {mdfCost, [](TScanResult& r, int v) { r.Cost = v; }, 1},
      {mdfOpenInt, [](TScanResult& r, int v) { r.MinOI = v; }, -1},
      {mdfOpenInterest, [](TScanResult& r, int v) { r.MinOI = v; }, -1},
      {mdfRank, [](TScanResult& r, int v) { r.Rank = v; }, -1},
      {mdfConstruction, [](TScanResult& r, int v) { r.Rank = v; }, -1},
      {mdfStockPrice, [](TScanResult& r, int v) { r.StockPrice = v; }, -1},
      {mdfMaxRisk, [](TScanResult& r, int v) { r.MaxRisk = v; }, -1},
      {mdfDays, [](TScanResult& r, int v) { r.Days = v; }, -1},
      {mdfVolume, [](TScanResult& r, int v) { r.MinVolume = v; }, -1},
      {mdfDelta, [](TScanResult& r, int v) { r.Delta = v; }, -1},
      {mdfReturnRateToExpiration, [](TScanResult& r, int v) { r.ReturnRateToExpiration = v; }, -1},
      {mdfStock, [](TScanResult& r, int v) { r.Stock = v == 1 ? "abc" : "ABD"; }, -1},
      {mdfSymbol, [](TScanResult& r, int v) { r.Stock = v == 1 ? "abc" : "ABD"; }, -1},
      {mdfStrategy, [](TScanResult& r, int v) { r.StratDesc = v == 1 ? "bull" : "CALL"; }, -1},
      {mdfFees, [](TScanResult& r, int v) { r.Cost = v; }, 0},
  };
  for (const Case& c : cases) {
    TScanResult small, big;
    small.Order = 1;
    big.Order = 2;
    c.set(small, 1);
    c.set(big, 2);
    const int expected = c.lowFirst == 0 ? 1 : c.lowFirst;  // equal: the larger Order first
    EXPECT_EQ(small.Compare(c.field, big), expected) << DisplayFieldName(c.field);
    EXPECT_EQ(big.Compare(c.field, small), -expected) << DisplayFieldName(c.field);
  }
  TScanResult a, b;
  a.Stock = "ABC";
  b.Stock = "abc";
  b.Order = 5;
  EXPECT_GT(a.Compare(mdfStock, b), 0);  // same text ignoring case: Order decides
}

TEST(ScanRanking, AddRankedKeepsTheBestWithinTheLimit) {
  TScanResultList list;
  for (int i = 1; i <= 3; ++i)
    list.AddRanked(Result(i, [&](TScanResult& r) { r.ProfitDollars = 10 * i; }), 0, 3);
  // Not better than the last: handed back, the list unchanged.
  auto rejected = list.AddRanked(Result(4, [](TScanResult& r) { r.ProfitDollars = 5; }), 0, 3);
  ASSERT_NE(rejected, nullptr);
  EXPECT_EQ(rejected->Order, 4);
  EXPECT_EQ(list.AddRanked(Result(5, [](TScanResult& r) { r.ProfitDollars = 15; }), 0, 3), nullptr);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetResult(0)->ProfitDollars, 30);
  EXPECT_EQ(list.GetResult(2)->ProfitDollars, 15);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.GetResult(i)->Rank, i + 1);
  // An equal profit ranks before the older one by its larger Order.
  EXPECT_EQ(list.AddRanked(Result(6, [](TScanResult& r) { r.ProfitDollars = 20; }), 0, 3), nullptr);
  EXPECT_EQ(list.GetResult(1)->Order, 6);
  EXPECT_EQ(list.GetResult(2)->Order, 2);

  TScanResultList cheap;
  for (int i = 1; i <= 3; ++i) cheap.AddRanked(Result(i, [&](TScanResult& r) { r.Cost = 100 * i; }), 9, 3);
  EXPECT_EQ(cheap.AddRanked(Result(4, [](TScanResult& r) { r.Cost = 50; }), 9, 3), nullptr);
  EXPECT_EQ(cheap.GetResult(0)->Cost, 50);
  EXPECT_EQ(cheap.GetResult(2)->Cost, 200);
  EXPECT_NE(cheap.AddRanked(Result(5, [](TScanResult& r) { r.Cost = 250; }), 9, 3), nullptr);
  // An equal cost does not beat the older result.
  EXPECT_NE(cheap.AddRanked(Result(6, [](TScanResult& r) { r.Cost = 200; }), 9, 3), nullptr);

  // A limit below 1 keeps one.
  TScanResultList one;
  one.AddRanked(Result(1, [](TScanResult& r) { r.ProfitDollars = 1; }), 0, 0);
  one.AddRanked(Result(2, [](TScanResult& r) { r.ProfitDollars = 2; }), 0, -5);
  ASSERT_EQ(one.Count(), 1);
  EXPECT_EQ(one.GetResult(0)->Order, 2);
}

TEST(ScanResultLegs, SameLegsAndContainsLegs) {
  TSymbolRec a, b;
  KeyToSymbolRec("BHPC45;ASX;1;Option;", a);
  KeyToSymbolRec("BHPC50;ASX;1;Option;", b);
  TScanResult x, y, z;
  x.SymbolList.Add(TSymbolData::CreateFromRec(a));
  x.SymbolList.Add(TSymbolData::CreateFromRec(b));
  y.SymbolList.Add(TSymbolData::CreateFromRec(a));
  y.SymbolList.Add(TSymbolData::CreateFromRec(b));
  z.SymbolList.Add(TSymbolData::CreateFromRec(b));
  z.SymbolList.Add(TSymbolData::CreateFromRec(a));
  EXPECT_TRUE(x.SameLegs(y));
  EXPECT_FALSE(x.SameLegs(z));
  TScanResultList list;
  list.Add(std::make_unique<TScanResult>());
  EXPECT_FALSE(list.ContainsLegs(x));
  auto copy = std::make_unique<TScanResult>();
  copy->SymbolList.AddFromKeys(x.SymbolList.GetKeysText(), false);
  list.Add(std::move(copy));
  EXPECT_TRUE(list.ContainsLegs(y));
}

TEST(ScanResultFigures, ProfitBreakEvensAndRatios) {
  TScanResult debit;
  debit.SetProfit(100, 0.5, -2.0);
  EXPECT_EQ(debit.ResultType, rtDebit);
  EXPECT_DOUBLE_EQ(debit.ProfitPercent, -75);
  EXPECT_DOUBLE_EQ(debit.ProfitDollars, -150);
  TScanResult credit;
  credit.SetProfit(1, -0.25, 1.0);
  EXPECT_EQ(credit.ResultType, rtCredit);
  EXPECT_DOUBLE_EQ(credit.ProfitDollars, 0.75);
  EXPECT_EQ(credit.ProfitPercent, 0);
  TScanResult zero;
  zero.SetProfit(1, 0.1, 0);
  EXPECT_EQ(zero.ResultType, rtZero);

  TScanResult r;
  r.Volatility = 0.25;
  r.Days = 10;
  r.SetStockPrice(50);
  // Fewer than 30 days count as 30.
  const double s = 0.25 * std::sqrt(30 / 365.25);
  EXPECT_DOUBLE_EQ(r.StdDevUp4, 50 * std::exp(4 * s));
  EXPECT_DOUBLE_EQ(r.StdDevDown4, 50 * std::exp(-4 * s));
  EXPECT_EQ(r.FieldState(mdfStockPrice), rtValid);
  r.SetUpsideBreakEven(55);
  EXPECT_EQ(r.FieldState(mdfUpsideBreakEven), rtValid);
  EXPECT_DOUBLE_EQ(r.StockChangeToUpsideBE, 0.1);
  EXPECT_DOUBLE_EQ(r.NumOfSvsToUpsideBE, std::log(55.0 / 50) / (std::sqrt(10 / 365.25) * 0.25));
  r.SetDownsideBreakEven(-1);
  EXPECT_EQ(r.FieldState(mdfDownsideBreakEven), rtInvalid);
  EXPECT_EQ(r.FieldState(mdfStockChangeToDownsideBE), rtInvalid);
  EXPECT_EQ(r.DisplayText("0.00", mdfDownsideBreakEven, 1), "n/a");
  TScanResult noDays;
  noDays.StockPrice = 50;
  noDays.Volatility = 0.2;
  noDays.Days = 0;
  noDays.SetUpsideBreakEven(60);
  noDays.SetDownsideBreakEven(40);
  EXPECT_EQ(noDays.FieldState(mdfStockChangeToUpsideBE), rtValid);
  EXPECT_EQ(noDays.FieldState(mdfNumOfSvsToUpsideBE), rtInvalid);
  EXPECT_EQ(noDays.FieldState(mdfNumOfSvsToDownsideBE), rtInvalid);

  TScanResult m;
  m.Cost = 4;
  m.ExpectedProfit = 1;
  m.SetFieldState(mdfExpectedProfit, rtValid);
  m.SetMaxProfitRisk(rtValid, rtValid, 6, -2);
  EXPECT_DOUBLE_EQ(m.MaxProfitOverRisk, 3);
  EXPECT_DOUBLE_EQ(m.MaxProfitOverCost, 1.5);
  EXPECT_DOUBLE_EQ(m.ExpectedProfitOverRisk, -0.5);
  EXPECT_EQ(m.FieldState(mdfMaxProfitOverRisk), rtValid);
  TScanResult u;
  u.SetMaxProfitRisk(rtUnlimited, rtValid, 123, -2);
  EXPECT_EQ(u.MaxProfitOverRisk, 0);
  EXPECT_EQ(u.DisplayText("0.00", mdfMaxProfit1, 1), "Unlimited");
  EXPECT_EQ(u.DisplayText("0.00", mdfMaxProfit, 1), "Unlimited");  // the same figure
  EXPECT_EQ(u.DisplayText("0.00", mdfMaxRisk, 100), "-200.00");
}

TEST(ScanResultFigures, NewResultsAndTheirTexts) {
  TScanResult r;
  EXPECT_EQ(r.Rank, -1);
  EXPECT_EQ(r.Days, -1);
  EXPECT_EQ(r.MinVolume, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(r.MinOI, std::numeric_limits<std::int32_t>::max());
  for (TMivoDisplayField f : {mdfRank, mdfStock, mdfStrategy, mdfConstruction, mdfStockPrice, mdfCost, mdfDays,
                              mdfVega, mdfTheta, mdfGamma, mdfDelta, mdfSv, mdfBuyIvSellIv})
    EXPECT_EQ(r.FieldState(f), rtValid) << DisplayFieldName(f);
  for (TMivoDisplayField f : {mdfMaxProfit1, mdfMaxRisk, mdfProbProfit, mdfOdds, mdfVolume, mdfAtmIvOverSv,
                              mdfAtmIvNearFar, mdfLowAtmIv, mdfModelProfit, mdfReturnRateToExpiration})
    EXPECT_EQ(r.FieldState(f), rtNone) << DisplayFieldName(f);
  EXPECT_EQ(r.DisplayText("0.00", mdfMaxRisk, 1), "-");
  r.SetFieldState(mdfCost, rtZero);
  EXPECT_EQ(r.DisplayText("0.00", mdfCost, 1), "Zero");
  r.SetFieldState(mdfDelta, rtUnlimited);
  r.Delta = 1.5;
  EXPECT_EQ(r.DisplayText("0.00", mdfDelta, 1), "Unlimited");
  r.SetFieldState(mdfDelta, rtValid);
  EXPECT_EQ(r.DisplayText("0.00", mdfDelta, 100), "150.00");
  r.Sv = 0.234;
  EXPECT_EQ(r.DisplayText("0.0", mdfSv, 1), "23.4");
  r.SetFieldState(mdfOdds, rtValid);
  r.Odds = 2.5;
  EXPECT_EQ(r.DisplayText("0.00", mdfOdds, 1), "2.5 to 1");
  TSymbolRec bhp;
  KeyToSymbolRec("BHP;ASX;1;Stock;BHP Group", bhp);
  r.SetUnderlying(bhp);
  EXPECT_EQ(r.DisplayText("", mdfStock, 1), "BHP");
  r.Display = {"+1 * Mar 09 45.00C @ $2.500", "-1 * Mar 09 50.00C @ $1.000"};
  EXPECT_EQ(r.ConstructionText(), "+1 * Mar 09 45.00C @ $2.500\n\r-1 * Mar 09 50.00C @ $1.000\n\r");
  r.LegIds = {7, 9};
  r.EntryPrices = {2.5, 1.0};
  r.ImpliedVols = {"31%", "n/a"};
  EXPECT_EQ(r.EntryPriceOfLeg(9), 1.0);
  EXPECT_EQ(r.EntryPriceOfLeg(8), 0);
  EXPECT_DOUBLE_EQ(r.ImpliedVolOfLeg(7), 0.31);
  EXPECT_EQ(r.ImpliedVolOfLeg(9), -1);
  EXPECT_EQ(r.ImpliedVolOfLeg(3), -1);
  EXPECT_THROW(TScanResult().GetAssetRec(), EScanResultError);
  EXPECT_EQ(r.GetAssetRec().Symbol, "BHP");
  try {
    (void)TScanResult().GetAssetClose();
    ADD_FAILURE();
  } catch (const EScanResultError& e) {
    EXPECT_EQ(e.Message(), "TScanResult.GetAssetRec: Asset close not set");
  }
}

// One stored result spelled by hand, its last Display and ImpliedVols items
// without "|", a last LegIds and EntryPrices item without "|" too (dropped).
std::string HandWrittenResults(bool withResult = true) {
  test::FilerBytes b(kTradeScanResultKind, 1.0);
  b.Begin("ScanResults").Str("Title", "Sunday scan").Int("MaxLegs", 2).Children();
  if (withResult) {
    b.Begin("ScanResult").Float("AssetClose", 47.5).Str("AssetRec", "BHP;ASX;1;Stock;BHP Group");
    b.Int("ContractSize", 100).Int("Order", 12).Int("LineId", 31).Float("ProfitDollars", 25.5);
    b.Float("ProfitPercent", 12.25).Int("Rank", 1).Str("ResultType", "rtDebit").Float("StdDevUp4", 80);
    b.Float("StdDevDown4", 30).Str("StratDesc", "Bull Call Spread").Int("StratId", 3).Float("Volatility", 0.25);
    b.Str("Display", "+1 * A|-1 * B").Str("ResultTypes", "61=rtValid|88=rtUnlimited|89=rtBogus|");
    b.Str("ImpliedVols", "30%|28%").Str("LegIds", "1|2|3").Str("EntryPrices", "2.5|1.25|9");
    b.Str("SymbolList", "BHPC45;ASX;1;Option;|BHPC50;ASX;1;Option;|").Str("Stock", "BHP");
    b.Float("StockPrice", 47.5).Float("Cost", 125).Float("MaxProfit", 375).Float("MaxRisk", -125);
    b.Float("ProbProfit", 0).Float("Odds", 1.5).Int("Days", 45).Int("MinVolume", 10).Int("MinOI", 20);
    b.Float("Delta", 0.25).Float("PercentToDouble", 7.5).End();
  }
  b.End();
  return b.Done();
}

TEST(ScanResultTexts, ReadersTakeWhatParsesAndSkipTheRest) {
  TScanResult r;
  r.ParseLegIds("5|x|1e30|-7|99999999999|2.5|8");
  EXPECT_EQ(r.LegIds, (std::vector<std::int32_t>{5, 0, 0, -7, 0, 0}));
  r.ParseEntryPrices("1.5|junk|-2|");
  EXPECT_EQ(r.EntryPrices, (std::vector<double>{1.5, 0, -2}));
  r.ParseResultTypes("61=rtValid|=rtZero|1e30=rtDebit|x=rtCredit|62rtInvalid|63=|");
  EXPECT_EQ(r.ResultTypes, (std::map<std::int32_t, TResultType>{{61, rtValid}, {63, rtNone}}));
  r.ParseDisplay("a||b");
  EXPECT_EQ(r.Display, (std::vector<std::string>{"a", "", "b"}));
  r.ParseImpliedVols("");
  EXPECT_TRUE(r.ImpliedVols.empty());
}

TEST(ScanResultFile, AHandWrittenFileLoadsAndSavesRoundTrip) {
  test::TempDir dir;
  test::DialogRecorder dialogs;
  const auto path = dir / "scan.tsr";
  test::WriteFileBytes(path, HandWrittenResults());
  TScanResultList list;
  ASSERT_TRUE(list.LoadFromFile(path.string()));
  EXPECT_EQ(list.Title, "Sunday scan");
  EXPECT_EQ(list.MaxLegs, 2);
  ASSERT_EQ(list.Count(), 1);
  const TScanResult& r = *list.GetResult(0);
  EXPECT_EQ(r.AssetClose, 47.5);
  EXPECT_EQ(r.AssetRec.Description, "BHP Group");
  EXPECT_EQ(r.ContractSize, 100);
  EXPECT_EQ(r.Order, 12);
  EXPECT_EQ(r.ResultType, rtDebit);
  EXPECT_EQ(r.Display, (std::vector<std::string>{"+1 * A", "-1 * B"}));
  EXPECT_EQ(r.ImpliedVols, (std::vector<std::string>{"30%", "28%"}));
  EXPECT_EQ(r.LegIds, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(r.EntryPrices, (std::vector<double>{2.5, 1.25}));
  EXPECT_EQ(r.SymbolList.Count(), 2);
  EXPECT_EQ(r.FieldState(ColumnTagToDisplayField(61)), rtValid);
  ASSERT_EQ(DisplayFieldToColumnTag(mdfMaxProfit1), 88);
  ASSERT_EQ(DisplayFieldToColumnTag(mdfMaxRisk), 89);
  EXPECT_EQ(r.FieldState(mdfMaxProfit1), rtUnlimited);
  EXPECT_EQ(r.FieldState(mdfMaxRisk), rtNone);  // no value name
  EXPECT_EQ(r.FieldState(mdfDelta), rtNone);    // states were replaced, not merged
  EXPECT_EQ(r.DisplayText("0.00", mdfMaxProfit1, 1), "Unlimited");
  EXPECT_EQ(r.Days, 45);
  EXPECT_EQ(r.MinVolume, 10);
  EXPECT_EQ(r.Delta, 0.25);
  EXPECT_EQ(r.PercentToDouble, 7.5);
  EXPECT_EQ(r.Vega, 0);

  const auto again = dir / "again.tsr";
  list.SaveToFile(again.string());
  TObjectFiler saved;
  saved.LoadFromFile(again.string());
  EXPECT_EQ(saved.FileType(), "Trade Scan Result");
  TObjectFilerObject& root = *saved.GetObject("ScanResults");
  TObjectFilerObject& stored = *root.Objects().GetItem(0);
  EXPECT_EQ(stored.Name(), "ScanResult");
  const char* firstKeys[] = {"AssetClose", "AssetRec", "ContractSize", "Order", "LineId", "ProfitDollars"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(stored.Properties().GetItem(i)->Name(), firstKeys[i]);
  EXPECT_EQ(stored.Properties().GetItem(stored.Properties().Count() - 1)->Name(), "PercentToDouble");
  EXPECT_EQ(stored.Properties().Count(), 54);
  EXPECT_EQ(stored.ReadString("Display", ""), "+1 * A|-1 * B|");
  EXPECT_EQ(stored.ReadString("LegIds", ""), "1|2|");
  EXPECT_EQ(stored.ReadString("EntryPrices", ""), "2.5|1.25|");
  EXPECT_EQ(stored.ReadString("ResultType", ""), "rtDebit");
  TScanResultList back;
  ASSERT_TRUE(back.LoadFromFile(again.string()));
  const TScanResult& b = *back.GetResult(0);
  EXPECT_EQ(b.Display, r.Display);
  EXPECT_EQ(b.EntryPrices, r.EntryPrices);
  EXPECT_EQ(b.ResultTypes, r.ResultTypes);
  EXPECT_TRUE(b.SameLegs(r));
  EXPECT_EQ(b.StratDesc, "Bull Call Spread");
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST(ScanResultFile, DamagedAndEmptyFiles) {
  test::TempDir dir;
  test::DialogRecorder dialogs;
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    int count;
    int maxLegs;
  };
  test::FilerBytes noResults(kTradeScanResultKind, 1.0);
  noResults.Begin("Other").Str("Title", "x").End();
  const std::string good = HandWrittenResults();
  const Case cases[] = {
      {"no ScanResults object", noResults.Done(), true, 0, 1},
      {"no results", HandWrittenResults(false), true, 0, 2},
      // The root object never completed: a new empty one answers.
      {"truncated inside the result", good.substr(0, good.find("Cost")), false, 0, 1},
      {"garbage body", good.substr(0, 60) + std::string(100, '\xee'), false, 0, 1},
      {"no file", "", true, 0, 1},
  };
  for (const Case& c : cases) {
    const auto path = dir / (std::string(c.what) + ".tsr");
    if (!c.bytes.empty()) test::WriteFileBytes(path, c.bytes);
    TScanResultList list;
    EXPECT_EQ(list.LoadFromFile(path.string()), c.ok) << c.what;
    EXPECT_EQ(list.Count(), c.count) << c.what;
    EXPECT_EQ(list.MaxLegs, c.maxLegs) << c.what;
  }
}

TEST(ScanResultFile, EveryTruncationFailsQuietlyKeepingOnlyWholeResults) {
  test::TempDir dir;
  test::DialogRecorder dialogs;
  const std::string good = HandWrittenResults();
  const std::size_t header = std::string("ObjectFiler1.0").size() + 2;
  const auto path = dir / "cut.tsr";
  for (std::size_t n = 1; n < good.size(); n += 2) {
    test::WriteFileBytes(path, good.substr(0, n));
    TScanResultList list;
    // Short of the signature it is no document at all: nothing, and no failure.
    EXPECT_EQ(list.LoadFromFile(path.string()), n < header) << n;
    ASSERT_LE(list.Count(), 1) << n;
    // A result that made it is whole, down to its last key.
    if (list.Count() == 1) { EXPECT_EQ(list.GetResult(0)->PercentToDouble, 7.5) << n; }
  }
}

}  // namespace
}  // namespace mivo
