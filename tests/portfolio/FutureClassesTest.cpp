// Futures transactions, trades and positions: valued in points.
#include <gtest/gtest.h>

#include "portfolio/PortfolioInterface.h"

namespace mivo::test {
namespace {

class FutureClassesTest : public ::testing::Test {
protected:
  void TearDown() override { Repository().Clear(); }
  // An open futures lot of the type: 2 contracts at 100, point size 0.5,
  // point value 25, brokerage 20, now at 101.
  std::unique_ptr<TTransBase> Lot(std::uint8_t type, std::int32_t id) {
    auto* s = Repository().AcquireByID<TPersistedTransaction>(id);
    s->Symbol.Symbol = "SPI";
    s->Symbol.Instrument = "Future";
    s->TransType = type;
    s->FillType = 3;
    s->FillQuantity = 2;
    s->FillPrice = 100;
    s->PointSize = 0.5;
    s->PointValue = 25;
    s->Fees = 20;
    std::unique_ptr<TTransBase> t = MakeTransactionWrapper(s);
    t->OpenQuantity = 2;
    t->MatchedCost = -20;  // an open futures lot keeps only its brokerage
    t->SetCurrentPrice(101);
    return t;
  }
};

TEST_F(FutureClassesTest, ProfitIsTheMoveInPointsTimesThePointValue) {
  std::unique_ptr<TTransBase> buy = Lot(ttBuy, -50);
  ASSERT_NE(dynamic_cast<TFutureTransaction*>(buy.get()), nullptr);
  EXPECT_DOUBLE_EQ(buy->GetProfit(), 80);
  EXPECT_DOUBLE_EQ(buy->GetSortValue(), 80);
  std::unique_ptr<TTransBase> sell = Lot(ttSell, -51);
  EXPECT_DOUBLE_EQ(sell->GetProfit(), -120);
  // No open quantity or no price: nothing.
  buy->OpenQuantity = 0;
  EXPECT_DOUBLE_EQ(buy->GetProfit(), 0);
  sell->SetCurrentPrice(0);
  EXPECT_DOUBLE_EQ(sell->GetProfit(), 0);
}

TEST_F(FutureClassesTest, PricesShowInThePointSizeFormat) {
  struct Case {
    double size;
    const char* format;
  } cases[] = {{0.25, "0.00"}, {0.005, "0.000"}, {1, "0."}, {0.5, "0.0"}, {0.0001, "0.0000"}, {10, "0."}};
  for (const Case& c : cases) EXPECT_EQ(PointSizeFormat(c.size), c.format) << c.size;

  std::unique_ptr<TTransBase> buy = Lot(ttBuy, -52);
  buy->Stored().PointSize = 0.25;
  buy->SetCurrentPrice(1234.5);
  std::string text;
  buy->GetColumnTextFormatted("$ 0.00", mdfLast, text, 1);
  EXPECT_EQ(text, "1234.50");
  buy->GetColumnTextFormatted("$ 0.00", mdfEntryPrice, text, 1);
  EXPECT_EQ(text, "100.00");
  buy->GetColumnTextFormatted("$ 0.00", mdfExitPrice, text, 1);
  EXPECT_EQ(text, "-");
  buy->GetColumnTextFormatted("$ 0.00", mdfFillPrice, text, 1);
  EXPECT_EQ(text, "100.00");
  buy->Stored().Exit = true;
  buy->GetColumnTextFormatted("$ 0.00", mdfEntryPrice, text, 1);
  EXPECT_EQ(text, "-");
  buy->GetColumnTextFormatted("$ 0.00", mdfExitPrice, text, 1);
  EXPECT_EQ(text, "100.00");
}

TEST_F(FutureClassesTest, AFuturesTradeShowsNoEntryOrExitPriceAndAddsProfits) {
  std::unique_ptr<TTradeBase> trade = TPortfolioInterface::CreateTradeForKind(5);
  ASSERT_NE(dynamic_cast<TFutureTrade*>(trade.get()), nullptr);
  std::unique_ptr<TTransBase> buy = Lot(ttBuy, -53), sell = Lot(ttSell, -54);
  trade->TradeTransactions->Add(buy.get());
  trade->TradeTransactions->Add(sell.get());
  trade->PointSize = 0.25;
  trade->CurrentPrice = 1234.5;
  std::string text;
  for (int field : {mdfEntryPrice, mdfExitPrice}) {
    trade->GetColumnText("$ 0.00", field, text, 1);
    EXPECT_EQ(text, "-");
  }
  trade->GetColumnText("$ 0.00", mdfLast, text, 1);
  EXPECT_EQ(text, "1234.50");
  EXPECT_DOUBLE_EQ(trade->GetValue(), 80 - 120);
  trade->TradeTransactions->Clear();
}

TEST_F(FutureClassesTest, APositionsProfitFractionIsTheMoveOverTheAverage) {
  TFutureOpenPosition p;
  p.Price = 110;
  EXPECT_DOUBLE_EQ(p.GetReturnOnCost(), 0);  // no trades: average 0
  std::string text;
  p.FormatColumnWith("$ 0.00##", mdfLast, text, 1);
  EXPECT_EQ(text, "110.00");
}

}  // namespace
}  // namespace mivo::test
