// The option crosstab's legs, cells and strategy rows without its window:
// what a leg step does to the strategy, the texts and colours of a cell, and
// the Strategy Summary's rows.
#include <gtest/gtest.h>

#include "base/Formatting.h"
#include "optionanalysis/CrosstabLegs.h"
#include "optionanalysis/CrosstabRows.h"
#include "tests/optionanalysis/CrosstabFixture.h"

namespace mivo::test {
namespace {

constexpr TColor kAqua = RGBColor(0, 255, 255), kBlue = RGBColor(0, 0, 255), kRed = RGBColor(255, 0, 0);

class CrosstabModelTest : public ::testing::Test {
protected:
  CrosstabModelTest() {
    services.MakeLeg = [this](const std::string& instrument, const TSymbolRec& root) {
      auto* row = new TPersistedTransaction;
      row->TransID = row->ID = TPortfolioInterface::NextTemporaryID();
      row->SetInstrument(instrument);
      row->RootSymbol = root;
      Repository().AddObject(row);
      ++made;
      return TPortfolioInterface::LoadTransaction(row->TransID, false);
    };
    services.DefaultBroker = [] { return 7; };
    services.Brokerage = [this](std::int32_t broker, const TSymbolRec&, double value, double contracts, std::int32_t units) {
      asked.push_back({broker, value, contracts, units});
      return 9.5;
    };
  }
  TTransBase* LegOf(const TSymbolRec& symbol) {
    const int at = chain.detail.Transactions->IndexOfSymbol(symbol);
    return at >= 0 ? chain.detail.Transactions->GetItem(at) : nullptr;
  }
  std::int64_t Net(const TSymbolRec& symbol) {
    int locked = 0;
    return chain.detail.Transactions->NetQuantity(symbol, locked);
  }

  struct Brokerage {
    std::int32_t Broker;
    double Value, Contracts;
    std::int32_t Units;
  };
  CrosstabChain chain;
  TCrosstabLegServices services;
  std::vector<Brokerage> asked;
  int made = 0;
};

TEST_F(CrosstabModelTest, OptionStepsBuySellAndRemoveWithTheBrokersCommission) {
  TOptionBase& c100 = *chain.Option(otCall, 100, kNearDays);
  const TSymbolRec symbol = c100.GetSymbolRec();
  struct Step {
    int step;
    TLegChange change;
    std::int64_t net;  // units after the step
    double price;      // 0: no leg
  } steps[] = {
      {0, TLegChange::None, 0, 0},                     // nothing to remove
      {2, TLegChange::Recalculate, 200, c100.Ask},     // a Buy of 2 at the ask
      {-1, TLegChange::Recalculate, 100, c100.Ask},
      {-3, TLegChange::Recalculate, -200, c100.Bid},   // through zero to a Sell of 2
      {0, TLegChange::Recalculate, 0, 0},              // removed
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.step);
    EXPECT_EQ(StepOptionLeg(chain.detail, &chain.asset, c100, s.step, services), s.change);
    EXPECT_EQ(Net(symbol), s.net);
    TTransBase* leg = LegOf(symbol);
    ASSERT_EQ(leg != nullptr, s.price != 0);
    if (leg) {
      EXPECT_DOUBLE_EQ(leg->GetFillPrice(), s.price);
      EXPECT_EQ(leg->GetBrokerID(), 7);
      EXPECT_DOUBLE_EQ(leg->GetCommission(), 9.5);
      EXPECT_EQ(leg->GetCurrency(), "AUD");
    }
  }
  // One leg made, then resized; the commission asked for its contracts and units.
  EXPECT_EQ(made, 1);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].Broker, 7);
  EXPECT_DOUBLE_EQ(asked[0].Contracts, 2);
  EXPECT_EQ(asked[0].Units, 200);
  EXPECT_DOUBLE_EQ(asked[2].Contracts, 2);

  // A locked leg is left to the adjust window.
  chain.AddLeg(c100, 1, true);
  EXPECT_EQ(StepOptionLeg(chain.detail, &chain.asset, c100, 1, services), TLegChange::Locked);
  EXPECT_EQ(Net(symbol), 100);
  // No leg can be made: nothing happens.
  TOptionBase& p95 = *chain.Option(otPut, 95, kNearDays);
  services.MakeLeg = nullptr;
  EXPECT_EQ(StepOptionLeg(chain.detail, &chain.asset, p95, 1, services), TLegChange::None);
  EXPECT_EQ(LegOf(p95.GetSymbolRec()), nullptr);
}

TEST_F(CrosstabModelTest, UnderlyingStepsOnlyRefreshTheRowsWhileTheLegStays) {
  const TSymbolRec stock = chain.asset.Symbol;
  EXPECT_EQ(StepUnderlyingLeg(chain.detail, &chain.asset, stock, 0, services), TLegChange::None);
  EXPECT_EQ(StepUnderlyingLeg(chain.detail, &chain.asset, stock, 10, services), TLegChange::Recalculate);
  ASSERT_NE(LegOf(stock), nullptr);
  EXPECT_EQ(Net(stock), 10);  // units, no multiplier
  EXPECT_EQ(StepUnderlyingLeg(chain.detail, &chain.asset, stock, -15, services), TLegChange::RefreshRows);
  EXPECT_EQ(Net(stock), -5);
  EXPECT_EQ(StepUnderlyingLeg(chain.detail, &chain.asset, stock, 5, services), TLegChange::Recalculate);
  EXPECT_EQ(LegOf(stock), nullptr);
  EXPECT_TRUE(asked.empty());  // underlying legs carry no commission
}

TEST_F(CrosstabModelTest, EnteredFieldsChangeALegOnlyWhenTheyDiffer) {
  TOptionBase& c100 = *chain.Option(otCall, 100, kFarDays);
  TTransBase& leg = *chain.AddLeg(c100, 1);
  const struct {
    TMivoDisplayField field;
    const char* text;
    bool changed;
  } cases[] = {
      {mdfFillQuantity, " 300 ", true}, {mdfFillQuantity, "300", false}, {mdfType, "Sell", true},
      {mdfType, "Sell", false},         {mdfType, "Buy", true},          {mdfEntryPrice, "2.25", true},
      {mdfEntryPrice, "2.25", false},   {mdfSymbol, "X", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplyLegFieldText(leg, c.field, c.text), c.changed) << c.text;
  EXPECT_DOUBLE_EQ(leg.GetFillQuantity(), 300);
  EXPECT_EQ(leg.GetTransType(), 1);
  EXPECT_DOUBLE_EQ(leg.GetFillPrice(), 2.25);

  EXPECT_DOUBLE_EQ(VolatilityEntry(" 32.5% "), 32.5);
  EXPECT_DOUBLE_EQ(VolatilityEntry(""), 0);
  auto& option = dynamic_cast<TOptionTransBase&>(leg);
  EXPECT_FALSE(ClearLegVolatility(&leg));  // no override yet
  EXPECT_TRUE(ApplyLegVolatilityText(leg, "32.5%"));
  EXPECT_DOUBLE_EQ(option.EntryVolatility, 0.325);
  EXPECT_FALSE(ApplyLegVolatilityText(leg, "32.5"));
  EXPECT_TRUE(ClearLegVolatility(&leg));
  EXPECT_EQ(option.EntryVolatility, 0);
  EXPECT_FALSE(ClearLegVolatility(nullptr));
}

TEST_F(CrosstabModelTest, AnOptionCellShowsItsLegStaleQuotesAndShading) {
  TOptionBase& c100 = *chain.Option(otCall, 100, kNearDays);
  TOptionBase& c105 = *chain.Option(otCall, 105, kNearDays);
  chain.AddLeg(c100, -2);
  const TCrosstabCellArray layout = {{{0, 50, mdfBid, "0.00"}, {50, 30, mdfContracts, ""}},
                                     {{0, 80, mdfNone, ""}}};
  TCrosstabCellSource source;
  source.Detail = &chain.detail;
  source.Layout = &layout;
  source.TextHeight = 12;
  source.CountText = [](std::int64_t n) { return "n=" + std::to_string(n); };
  const TColor row = RGBColor(1, 2, 3);

  TCrosstabCellPaint cell = CrosstabOptionCell(source, c100, row, false);
  EXPECT_TRUE(cell.HasOption);
  EXPECT_EQ(cell.Background, row);  // shading off
  ASSERT_EQ(cell.Texts.size(), 3u);
  EXPECT_EQ(cell.Texts[0].Text, FormatFloat("0.00", c100.Bid));
  EXPECT_EQ(cell.Texts[0].Color, clWindowText);
  EXPECT_EQ(cell.Texts[1].Text, "n=-2");  // contracts, not units
  EXPECT_TRUE(cell.Texts[1].Bold);
  EXPECT_EQ(cell.Texts[1].Color, kBlue);
  EXPECT_EQ(cell.Texts[1].Left, 50);
  EXPECT_EQ(cell.Texts[2].Top, 14);  // the second line
  EXPECT_EQ(cell.Texts[2].Text, "");

  // A stale quote is blue; a locked leg's count red; shading marks the leg.
  chain.AddLeg(c100, 1, true);
  source.ShadeCells = true;
  cell = CrosstabOptionCell(source, c100, row, true);
  EXPECT_EQ(cell.Texts[0].Color, kBlue);
  EXPECT_EQ(cell.Texts[1].Color, kRed);
  EXPECT_EQ(cell.Background, kAqua);
  // No leg: an empty count and the row's colour without a held quote.
  cell = CrosstabOptionCell(source, c105, row, false);
  EXPECT_EQ(cell.Texts[1].Text, "");
  EXPECT_EQ(cell.Background, row);

  // Without option lists every quote counts as stale.
  EXPECT_TRUE(CrosstabQuoteStale(c100, &chain.asset, false));
}

TEST_F(CrosstabModelTest, TheSummaryRowsEndInTheTotals) {
  // Empty: only the totals, without Credit or Debit.
  std::vector<TCrosstabSummaryRow> rows = CrosstabSummaryRows(&chain.detail, &chain.asset);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Leg, -1);
  EXPECT_EQ(rows[0].Texts[kSummaryColTotal + 1], "");
  // Sold a call for 2.00, bought one for 1.00, one contract each, the sold
  // one's volatility overridden.
  TTransBase* sold = chain.AddLeg(*chain.Option(otCall, 100, kFarDays), -1);
  sold->SetFillPrice(2.0);
  sold->CalculateTotal();
  dynamic_cast<TOptionTransBase*>(sold)->EntryVolatility = 0.4;
  TTransBase* bought = chain.AddLeg(*chain.Option(otCall, 110, kFarDays), 1);
  bought->SetFillPrice(1.0);
  bought->CalculateTotal();
  rows = CrosstabSummaryRows(&chain.detail, &chain.asset);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Leg, 0);
  EXPECT_EQ(rows[0].Texts[kSummaryColAction], "Sell");
  EXPECT_TRUE(rows[0].BoldVolatility);
  EXPECT_EQ(rows[0].Texts[kSummaryColVolatility], "40.0%");
  EXPECT_FALSE(rows[1].BoldVolatility);
  const TCrosstabSummaryRow& totals = rows[2];
  EXPECT_DOUBLE_EQ(StrToFloat(totals.Texts[kSummaryColTotal]), 100);
  EXPECT_EQ(totals.Texts[kSummaryColTotal + 1], "Credit");
  EXPECT_DOUBLE_EQ(StrToFloat(totals.Texts[kSummaryColEntryPrice]), 1.0);  // the net premium

  // Which columns edit what.
  for (int c = 0; c < kCrosstabSummaryColumns; ++c) {
    const bool number = c == kSummaryColQty || c == kSummaryColEntryPrice || c == kSummaryColVolatility;
    EXPECT_EQ(CrosstabSummaryEditKind(c), number ? 1 : c == kSummaryColAction ? 2 : 0) << c;
  }
  EXPECT_EQ(CrosstabSummaryEditKind(18), 0);
  EXPECT_TRUE(CrosstabSummaryRightAligned(kSummaryColTotal));
  EXPECT_FALSE(CrosstabSummaryRightAligned(kSummaryColAction));
}

TEST_F(CrosstabModelTest, TradeItemsAreTheNetContractsOfTheLegs) {
  TOptionBase& c100 = *chain.Option(otCall, 100, kNearDays);
  TOptionBase& p95 = *chain.Option(otPut, 95, kNearDays);
  TOptionBase& p90 = *chain.Option(otPut, 90, kNearDays);
  chain.AddLeg(c100, 2);
  chain.AddLeg(p95, -3);
  chain.AddLeg(p90, 1);
  chain.AddLeg(p90, -1);  // nets to nothing: no item
  chain.AddLeg(c100, 1);  // a second leg of the call: one item for its net of 3
  const TTradeItemArray items = CrosstabTradeItems(&chain.detail, &chain.asset);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Symbol.Symbol, c100.Symbol);
  EXPECT_EQ(items[0].Quantity, 3);
  EXPECT_EQ(items[0].Action, kTradeActionBuy);
  EXPECT_TRUE(items[0].Kind);
  EXPECT_EQ(items[1].Symbol.Symbol, p95.Symbol);
  EXPECT_EQ(items[1].Quantity, 3);
  EXPECT_EQ(items[1].Action, kTradeActionSell);
  EXPECT_TRUE(CrosstabTradeItems(nullptr, &chain.asset).empty());
}

}  // namespace
}  // namespace mivo::test
