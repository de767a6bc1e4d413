// System trades: the money arithmetic, the excursion update, the exit, the
// wave information, the grid texts, the stored form and the export.
#include <gtest/gtest.h>

#include "backtest/SystemTrades.h"
#include "backtest/TradingSystems.h"
#include "tests/backtest/BacktestFixture.h"

namespace mivo::test {
namespace {

class SystemTrades : public BacktestFixture {
protected:
  const TDateTime entry = EncodeDate(2024, 3, 4);
  const TDateTime exit = EncodeDate(2024, 3, 8);

  // Six wave points with the information values of points 4 and 5.
  static TWavePoints SixPoints() {
    TWavePoints points(6);
    for (int i = 0; i < 6; ++i) {
      points[i].PointDate = 45000 + i;
      points[i].Direction = i % 2;
      points[i].Length = 1.5 * i;
      points[i].OscillatorMax = 10 + i;
      points[i].OscillatorMin = -10 - i;
      points[i].OscillatorValue = 0.25 * i;
      points[i].Value = 20 + i;
    }
    points[4].VolatilityValue = 1.5;
    points[4].AreaValue = 2.25;
    points[4].RetExtRatio = 0.618;
    points[4].ComplexCount = 2;
    points[5].RetExtRatio = 1.618;
    return points;
  }
  // A closed long trade: 100 at 10.00, brokerage 20 a side, out at 10.504.
  std::unique_ptr<TSystemTrade> ClosedTrade() {
    auto t = Trade(entry, 10, 100, 20);
    t->TradeNumber = 3;
    t->ExitData.TradeDate = exit;
    t->ExitPrice = 10.504;
    t->CurrentClose = 10.6;
    t->MinProfit = -55.5;
    t->MaxProfit = 80;
    t->Profit = t->GetProfitAt(t->ExitPrice);
    t->ExitType = "Stop, at \"open\"";
    t->AddWaveInfo(SixPoints());
    return t;
  }
};

TEST_F(SystemTrades, ProfitIsTakenAtThePriceRoundedToCents) {
  auto t = Trade(entry, 10, 100, 20);
  EXPECT_DOUBLE_EQ(t->GetProfitAt(10.504), 10.0);
  EXPECT_NEAR(t->GetProfitAt(10.506), 11.0, 1e-9);
  t->Long = false;
  EXPECT_DOUBLE_EQ(t->GetProfitAt(9.496), 10.0);

  // Closing at a price a stop set keeps the price and rounds only the profit.
  auto closed = Trade(entry, 10, 100, 0);
  closed->ExitPrice = 10.504;
  TSystemActionItem action;
  closed->CloseTrade(Bar(exit, 10.2, 10.8, 10.1, 10.6), "Price Stop Loss ", false, action, 20, exit);
  EXPECT_EQ(closed->ExitPrice, 10.504);
  EXPECT_DOUBLE_EQ(closed->Profit, 10.0);
  EXPECT_DOUBLE_EQ(closed->GetNetProfit(), 10.0);
  EXPECT_EQ(closed->Brokerage, 20);
  EXPECT_EQ(closed->ExitType, "Price Stop Loss ");
  EXPECT_EQ(closed->ExitData.TradeDate, exit);
  EXPECT_EQ(closed->ExitData.Close, 10.6);
  EXPECT_DOUBLE_EQ(closed->GetEntryValue(true), 1040);
  EXPECT_DOUBLE_EQ(closed->GetProfitPercent(), 10.0 / 1040);

  // An open trade is valued at its last close, and shows no exit figures.
  auto open = Trade(entry, 10, 100, 20);
  open->CurrentClose = 10.3;
  EXPECT_NEAR(open->GetNetProfit(), -10.0, 1e-9);
  EXPECT_DOUBLE_EQ(open->GetEntryValue(true), 1020);
  for (TMivoDisplayField f : {mdfRealisedProfit, mdfExitPrice, mdfProfitPercent, mdfExitDate})
    EXPECT_EQ(open->GetDisplayText(f), "") << int(f);
}

// The numeric rounding answers what the shown text reads back as, on half
// cents that binary fractions only nearly hold and on a seeded spread of prices.
TEST_F(SystemTrades, RoundingToCentsMatchesTheShownText) {
  const TFormatSettings& dot = TFormatSettings::Invariant();
  auto shown = [&](double v) { return StrToFloat(FormatFloat("0.00", v, dot), dot); };
  std::vector<double> prices = {1.005, 1.015, 2.675, 0.125, -0.125, 10.245, 1234567.895, 0.004999999, 99.995, 0, -3.3};
  std::uint64_t seed = 7;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    prices.push_back(static_cast<double>(seed >> 20) / 1e6 * ((seed & 1) ? 1 : -1));
    prices.push_back(std::trunc(static_cast<double>(seed >> 40)) / 1000);  // many exact half cents
  }
  for (double p : prices) EXPECT_EQ(RoundToCents(p), shown(p)) << FormatFloat("0.000000000", p, dot);
}

TEST_F(SystemTrades, TheExitPriceFollowsTheExitActionAndStaysInsideTheBar) {
  struct Case {
    std::uint8_t field;
    int points, pointType, direction;
    double price;
  } const cases[] = {
      {mdfLast, 0, 0, 0, 10.5},    {mdfFirst, 0, 0, 0, 10.2},   {mdfHigh, 0, 0, 0, 10.8},
      {mdfLow, 0, 0, 0, 10.1},     {mdfHighLow, 0, 0, 0, 10.5}, {mdfLast, 5, 0, 1, 10.45},
      {mdfLast, 3, 1, 0, 10.53},   {mdfLast, 2, 2, 1, 10.29},   {mdfLast, 1, 7, 0, 10.51},
      {mdfHigh, 5, 0, 0, 10.8},  // above the high: cut to it
      {mdfLow, 50, 0, 1, 10.1},  // below the low: cut to it
  };
  for (const Case& c : cases) {
    auto t = Trade(entry, 10, 100, 0);
    TSystemActionItem action;
    action.PriceField = c.field;
    action.Points = c.points;
    action.PointType = static_cast<std::uint8_t>(c.pointType);
    action.PointsDirection = c.direction;
    t->CloseTrade(Bar(exit, 10.2, 10.8, 10.1, 10.5), "Exit", true, action, 0, exit);
    EXPECT_NEAR(t->ExitPrice, c.price, 1e-9) << int(c.field) << " " << c.points << " " << c.pointType;
  }
}

TEST_F(SystemTrades, ExcursionWidensTheWorstAndBestProfit) {
  auto t = Trade(entry, 10, 100, 0);
  t->EntryData.PriceField = mdfLast;
  // Entered at this close: only the mark moves.
  t->UpdateExcursion(Bar(entry, 9, 12, 8, 10), mdfLast, mdfLast);
  EXPECT_EQ(t->CurrentDate, entry);
  EXPECT_EQ(t->CurrentClose, 10);
  EXPECT_EQ(t->MinProfit, 0);
  EXPECT_EQ(t->MaxProfit, 0);
  EXPECT_EQ(t->DaysHeld, 1);
  t->UpdateExcursion(Bar(entry + 1, 10, 10.5, 9.8, 10.1), mdfLast, mdfLast);
  EXPECT_NEAR(t->MinProfit, -20, 1e-9);
  EXPECT_NEAR(t->MaxProfit, 50, 1e-9);
  EXPECT_EQ(t->DaysHeld, 2);
  t->UpdateExcursion(Bar(entry + 1, 10, 10.5, 9.8, 10.1), mdfLast, mdfLast);
  EXPECT_EQ(t->DaysHeld, 2);  // the same day marked again
  t->UpdateExcursion(Bar(entry + 2, 10, 10.2, 9.9, 10.1), mdfLast, mdfLast);
  EXPECT_NEAR(t->MinProfit, -20, 1e-9);
  EXPECT_NEAR(t->MaxProfit, 50, 1e-9);

  // A short measures against the high and for the low.
  auto s = Trade(entry, 10, 100, 0, false);
  s->UpdateExcursion(Bar(entry + 1, 10, 10.3, 9.6, 10), mdfFirst, mdfLast);
  EXPECT_NEAR(s->MinProfit, -30, 1e-9);
  EXPECT_NEAR(s->MaxProfit, 40, 1e-9);

  // On the exit day at the open only the open counts.
  auto o = Trade(entry, 10, 100, 0);
  o->ExitData.TradeDate = exit;
  o->ExitAtOpen = true;
  o->UpdateExcursion(Bar(exit, 10.4, 11, 9, 10), mdfFirst, mdfLast);
  EXPECT_NEAR(o->MinProfit, 0, 1e-9);
  EXPECT_NEAR(o->MaxProfit, 40, 1e-9);
  EXPECT_EQ(o->DaysHeld, 0);
}

TEST_F(SystemTrades, WaveInformation) {
  auto four = Trade(entry, 10, 1, 0);
  TWavePoints points = SixPoints();
  points.resize(4);
  four->AddWaveInfo(points);
  ASSERT_EQ(four->TradeInfoList.Count(), 6);
  const char* const names[] = {"Volatility Value", "Area Value",     "Total Value",
                               "Wave 4 Ret/Ext",   "Wave 4 Complex", "Wave 5 Ret/Ext"};
  for (int i = 0; i < 6; ++i) {
    const TTradeInfo& info = *four->TradeInfoList.GetItem(i);
    EXPECT_EQ(info.InfoName, names[i]);
    EXPECT_FALSE(info.ValueSet);
    EXPECT_EQ(info.Value, 0);
    EXPECT_EQ(info.Text(), "");
  }
  EXPECT_EQ(four->WavePoints.size(), 4u);

  auto six = Trade(entry, 10, 1, 0);
  six->AddWaveInfo(SixPoints());
  const char* const texts[] = {"1.5000", "2.2500", "3.7500", "0.6180", "2.0000", "1.6180"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(six->TradeInfoList.GetItem(i)->Text(), texts[i]);
  auto five = Trade(entry, 10, 1, 0);
  TWavePoints first5 = SixPoints();
  first5.resize(5);
  five->AddWaveInfo(first5);
  EXPECT_TRUE(five->TradeInfoList.GetItem(4)->ValueSet);
  EXPECT_FALSE(five->TradeInfoList.GetItem(5)->ValueSet);
}

TEST_F(SystemTrades, GridTexts) {
  auto t = ClosedTrade();
  struct Cell {
    TMivoDisplayField field;
    const char* text;
  } const cells[] = {
      {mdfTradeNo, "3"},          {mdfSymbol, "BHP"},           {mdfEntryDate, "4/03/2024"},
      {mdfTradeDirection, "Long"}, {mdfEntryPrice, "10.00"},    {mdfTranCount, "100"},
      {mdfLast, "10.60"},         {mdfMAE, "-55.50"},           {mdfMFE, "80.00"},
      {mdfMAEPercent, "-5.34%"},  {mdfMFEPercent, "7.69%"},     {mdfExitDate, "8/03/2024"},
      {mdfExitPrice, "10.50"},    {mdfExitType, "Stop, at \"open\""}, {mdfRealisedProfit, "10.00"},
      {mdfProfitPercent, "0.96%"}, {mdfExchange, ""},           {mdfVolume, ""},
  };
  for (const Cell& c : cells) EXPECT_EQ(t->GetDisplayText(c.field), c.text) << int(c.field);
  t->Long = false;
  EXPECT_EQ(t->GetDisplayText(mdfTradeDirection), "Short");
  // The grid shows the locale's separator.
  TFormatSettings comma = TFormatSettings::Default();
  comma.DecimalSeparator = ',';
  EXPECT_EQ(t->GetDisplayText(mdfEntryPrice, comma), "10,00");
}

TEST_F(SystemTrades, StoredKeysAndRoundTrip) {
  auto t = ClosedTrade();
  t->ChartIndicators = "Long|TST(1)|";
  t->ExitAtOpen = true;
  t->EntryType = "Rule";
  t->PointCurrency = "AUD";
  t->EntryData.Open = 9.9;
  t->EntryData.Volume = 5000000000LL;
  t->ExitData.OpenInterest = 12;
  auto data = std::make_unique<TStopData>(stPriceStopLoss, 4);
  data->Active = true;
  data->Values = {95, 45000, 45001, 7};
  t->StopDataList.Add(std::move(data));
  t->ActiveStopList.AddNewStop(stPriceTarget);

  TObjectFilerObject o("SystemTrade");
  t->SaveToFiler(o);
  std::vector<std::string> want = {"Brokerage", "ChartIndicators", "CurrentValue", "CurrentDate", "CurrentClose",
                                   "FExitAtOpen", "EntryPrice ", "EntryType", "ExitPrice", "ExitTriggered",
                                   "ExitType", "Long", "MaxProfit", "MinProfit", "Profit", "PointSize",
                                   "PointValue", "PointCurrency", "SharesBought", "TradeNumber", "Symbol",
                                   "Exchange", "Occurrence", "Instrument"};
  for (const char* prefix : {"EntryData", "ExitData"})
    for (const char* key : {"TradeDate", "Open", "High", "Low", "Close", "BidPrice", "AskPrice", "Volume",
                            "OpenInterest"})
      want.push_back(std::string(prefix) + key);
  want.push_back("WavePointsCount");
  for (int i = 0; i < 6; ++i)
    for (const char* key : {"PointDate", "Direction", "Length", "OscillatorMax", "OscillatorMin", "OscillatorValue",
                            "Value"})
      want.push_back(key + std::to_string(i));
  EXPECT_EQ(Keys(o), want);
  EXPECT_EQ(Children(o), (std::vector<std::string>{"ActiveStopList", "TradeInfoList", "StopDataList"}));
  const TObjectFilerObject& stopData = *o.Objects().FindByName("StopDataList")->Objects().GetItem(0);
  EXPECT_EQ(stopData.Name(), "StopDataList");
  EXPECT_EQ(Keys(stopData), (std::vector<std::string>{"Active", "SystemStopType", "ValueCount", "Value0", "Value1",
                                                      "Value2", "Value3"}));
  EXPECT_EQ(stopData.ReadInteger("ValueCount", 0), 3);
  const TObjectFilerObject& info = *o.Objects().FindByName("TradeInfoList")->Objects().GetItem(0);
  EXPECT_EQ(info.Name(), "TradeInfoList");
  EXPECT_EQ(Keys(info), (std::vector<std::string>{"InfoName", "Value", "ValueSet"}));

  TSystemTrade back;
  back.LoadFromFiler(o);
  EXPECT_EQ(back.EntryPrice, 10);
  EXPECT_TRUE(back.ExitAtOpen);
  EXPECT_EQ(back.ExitPrice, 10.504);
  EXPECT_EQ(back.ExitType, t->ExitType);
  EXPECT_EQ(back.ChartIndicators, t->ChartIndicators);
  EXPECT_EQ(back.TradeNumber, 3);
  EXPECT_EQ(back.Security.Symbol, "BHP");
  EXPECT_EQ(back.Security.Occurrence, 1);
  EXPECT_EQ(back.EntryData.TradeDate, entry);
  EXPECT_EQ(back.EntryData.Volume, 5000000000LL);
  EXPECT_EQ(back.ExitData.OpenInterest, 12);
  EXPECT_EQ(back.ExitData.TradeDate, exit);
  ASSERT_EQ(back.WavePoints.size(), 6u);
  EXPECT_EQ(back.WavePoints[5].Value, 25);
  EXPECT_EQ(back.WavePoints[3].Direction, 1);
  EXPECT_EQ(back.WavePoints[2].OscillatorMin, -12);
  ASSERT_EQ(back.TradeInfoList.Count(), 6);
  EXPECT_EQ(back.TradeInfoList.GetItem(2)->Text(), "3.7500");
  ASSERT_EQ(back.StopDataList.Count(), 1);
  EXPECT_TRUE(back.StopDataList.GetItem(0)->Active);
  EXPECT_EQ(back.StopDataList.GetItem(0)->Values, (std::vector<double>{95, 45000, 45001, 7}));
  ASSERT_EQ(back.ActiveStopList.Count(), 1);
  EXPECT_EQ(back.ActiveStopList.GetItem(0)->StopType, stPriceTarget);

  // Read defaults: long, no wave points (a missing direction reads -1).
  TObjectFilerObject bare;
  bare.WriteInteger("WavePointsCount", 1);
  TSystemTrade d;
  d.LoadFromFiler(bare);
  EXPECT_TRUE(d.Long);
  EXPECT_EQ(d.PointSize, 0);
  ASSERT_EQ(d.WavePoints.size(), 1u);
  EXPECT_EQ(d.WavePoints[0].Direction, -1);
}

TEST_F(SystemTrades, TradeLists) {
  TSystemTradeList all;
  for (int i = 1; i <= 3; ++i) {
    auto t = Trade(entry, 10, 1, 0);
    t->TradeNumber = i;
    if (i == 2) t->Security.Symbol = "CBA";
    all.Add(std::move(t));
  }
  TSymbolRec cba;
  cba.Symbol = "CBA";
  cba.Exchange = "ASX";
  cba.Occurrence = 1;
  EXPECT_EQ(all.IndexOfSymbol(cba), 1);
  cba.Occurrence = 2;
  EXPECT_EQ(all.IndexOfSymbol(cba), -1);
  EXPECT_EQ(all.IndexOfTradeNumber(3), 2);
  EXPECT_EQ(all.FindByTradeNumber(7), nullptr);

  // A list that does not own its trades leaves them to the one that does.
  TSystemTradeList open(false);
  open.Add(all.GetItem(0));
  open.Remove(all.GetItem(0));
  EXPECT_EQ(open.Count(), 0);
  EXPECT_EQ(all.GetItem(0)->TradeNumber, 1);
  all.Remove(all.GetItem(1));
  EXPECT_EQ(all.Count(), 2);
  EXPECT_EQ(all.IndexOfTradeNumber(3), 1);

  TObjectFilerObject holder;
  all.SaveToFiler(holder);
  EXPECT_EQ(Children(holder), (std::vector<std::string>{"SystemTradeList"}));
  EXPECT_EQ(Children(*holder.Objects().GetItem(0)), (std::vector<std::string>{"SystemTrade", "SystemTrade"}));
  TSystemTradeList back;
  back.LoadFromFiler(holder);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetItem(1)->TradeNumber, 3);
}

TEST_F(SystemTrades, ExportKeepsItsColumnsWhateverTheLocaleAndTheNotes) {
  TSystemTest test;
  const std::string header =
      "TradeNumber,Symbol,Exchange,EntryDate,EntryPrice,SharesBought,Last,MAE, MFE, ExitDate,MAE%,MFE%,ExitPrice,"
      "ExitType,RealisedProfit,Profit%,Direction,Classification,";
  test.ExportTrades(PathOf("empty.csv"));
  EXPECT_EQ(ReadFileBytes(dir / "empty.csv"), header + "\r\n");

  test.AllTrades.Add(ClosedTrade());
  auto open = Trade(exit, 20, 50, 0, false);
  open->TradeNumber = 4;
  open->CurrentClose = 19.5;
  open->ExitType = "Caf\xc3\xa9";  // written in the file's code page
  test.AllTrades.Add(std::move(open));
  TFormatSettings comma = TFormatSettings::Default();
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  test.ExportTrades(PathOf("trades.csv"), comma);
  const std::string want =
      header + "Volatility Value,Area Value,Total Value,Wave 4 Ret/Ext,Wave 4 Complex,Wave 5 Ret/Ext,\r\n" +
      "3,BHP,ASX,4/03/2024,10.00,100,10.60,-55.50,80.00,8/03/2024,-5.34%,7.69%,10.50,\"Stop, at \"\"open\"\"\","
      "10.00,0.01,Long,,1.5000,2.2500,3.7500,0.6180,2.0000,1.6180,\r\n"
      "4,BHP,ASX,8/03/2024,20.00,50,19.50,0.00,0.00,,0.00%,0.00%,0.00,Caf\xe9,25.00,0.03,Short,,\r\n";
  EXPECT_EQ(ReadFileBytes(dir / "trades.csv"), want);

  // Every line has the header's columns.
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
  EXPECT_EQ(CsvField("plain text"), "plain text");

  // A file that cannot be written raises.
  EXPECT_ANY_THROW(test.ExportTrades((dir / "no such folder" / "x.csv").string()));
}

}  // namespace
}  // namespace mivo::test
