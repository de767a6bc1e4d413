// The trade frame's grids as rows of texts without the frame: the Trade row,
// the legs with their totals, the Greeks at the price labels and the
// Summary page's strategies, over the crosstab tests' quoted chain.
#include <gtest/gtest.h>

#include "base/Formatting.h"
#include "optionanalysis/TradeFrameGridRows.h"
#include "tests/optionanalysis/CrosstabFixture.h"

namespace mivo::test {
namespace {

int LegColumn(TMivoDisplayField field) {
  const auto& ids = LegGridIds();
  for (int c = 0; c < kLegGridColumns; ++c)
    if (ColumnTagToDisplayField(ids[static_cast<std::size_t>(c)]) == field) return c;
  return -1;
}

class TradeFrameGridRowsTest : public ::testing::Test {
protected:
  CrosstabChain chain;
};

TEST_F(TradeFrameGridRowsTest, TheLegsEndInTheirTotalsWithCreditOrDebit) {
  TTransBase* sold = chain.AddLeg(*chain.Option(otCall, 100, kFarDays), -1);
  sold->SetFillPrice(2.0);
  sold->CalculateTotal();
  dynamic_cast<TOptionTransBase*>(sold)->EntryVolatility = 0.3;
  TTransBase* bought = chain.AddLeg(*chain.Option(otCall, 110, kFarDays), 1);
  bought->SetFillPrice(1.0);
  bought->CalculateTotal();
  const std::vector<TLegGridRow> rows = LegGridRows(chain.detail, &chain.asset);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Leg, 0);
  EXPECT_EQ(rows[2].Leg, -1);
  const int total = LegColumn(mdfTotal), volatility = LegColumn(mdfVolatility), quantity = LegColumn(mdfFillQuantity);
  ASSERT_GE(total, 0);
  EXPECT_TRUE(rows[0].BoldVolatility);
  EXPECT_EQ(rows[0].Texts[static_cast<std::size_t>(volatility)], FormatFloat(DisplayFieldFormat(mdfVolatility), 30));
  EXPECT_FALSE(rows[1].BoldVolatility);
  EXPECT_EQ(rows[0].Kinds[static_cast<std::size_t>(quantity)], lekNumber);
  EXPECT_EQ(rows[0].Kinds[static_cast<std::size_t>(LegColumn(mdfType))], lekBuySell);
  EXPECT_EQ(rows[0].Kinds[static_cast<std::size_t>(total)], lekNone);
  // Sold for 2.00, bought for 1.00, a contract each: a credit of 100.
  const TLegGridRow& totals = rows[2];
  EXPECT_DOUBLE_EQ(StrToFloat(totals.Texts[static_cast<std::size_t>(total)]), 100);
  EXPECT_EQ(totals.Texts[static_cast<std::size_t>(total + 1)], "Credit");
  EXPECT_DOUBLE_EQ(StrToFloat(totals.Texts[static_cast<std::size_t>(LegColumn(mdfEntryPrice))]), 1.0);
  EXPECT_EQ(totals.Kinds, std::vector<std::uint8_t>(kLegGridColumns, 0));
  // Without legs the totals say neither.
  chain.detail.ClearTransactions();
  EXPECT_EQ(LegGridRows(chain.detail, &chain.asset).back().Texts[static_cast<std::size_t>(total + 1)], "");
  EXPECT_TRUE(StrategyOnlyField(mdfMaxRisk));
  EXPECT_FALSE(StrategyOnlyField(mdfFillQuantity));
}

TEST_F(TradeFrameGridRowsTest, TheTradeRowShowsPercentToDoubleAndDropsTheVolatilityChangeAfterwards) {
  chain.AddLeg(*chain.Option(otCall, 100, kNearDays), 1);
  const struct {
    double p2d;
    const char* shown;
  } cases[] = {{-1, "n/a"}, {0, "n/a"}, {12.5, "12.50%"}};
  for (const auto& c : cases) {
    const auto texts = TradeGridTexts(chain.detail, &chain.asset, 0.05, false, c.p2d);
    EXPECT_EQ(texts[14], c.shown);
    EXPECT_EQ(texts[7], "5.0%");
    EXPECT_EQ(chain.detail.VolatilityOffset, 0);
  }
}

TEST_F(TradeFrameGridRowsTest, GreeksColumnsAreValuedAtEachNumberLabel) {
  chain.AddLeg(*chain.Option(otCall, 100, kFarDays), 1);
  const std::int32_t day = CrosstabAsset::Day() + 1;
  const std::vector<TGreeksColumn> columns = GreeksGridColumns(chain.detail, {"100.00", "x", "110.00"}, day);
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(chain.detail.ValuationDate, day);
  for (std::size_t r = 0; r < 5; ++r) {
    EXPECT_TRUE(columns[0][r].has_value()) << r;
    EXPECT_FALSE(columns[1][r].has_value()) << r;  // no price: the cells stay
  }
  // The call is worth more at 110 than at 100.
  EXPECT_GT(StrToFloat(*columns[2][0]), StrToFloat(*columns[0][0]));
  // A strategy without a symbol shows empty cells.
  TOptionTradeDetail bare;
  const std::vector<TGreeksColumn> empty = GreeksGridColumns(bare, {"100.00"}, day);
  for (const auto& cell : empty[0]) EXPECT_EQ(cell, std::string());
}

TEST_F(TradeFrameGridRowsTest, TheSummaryListsTheShownStrategiesWithTheirLegs) {
  chain.AddLeg(*chain.Option(otCall, 100, kNearDays), 1);
  chain.AddLeg(*chain.Option(otPut, 95, kNearDays), -2);
  chain.detail.Trade->Name = "Strangle";
  CrosstabChain other;
  other.AddLeg(*other.Option(otCall, 105, kNearDays), 1);
  other.AddLeg(*other.Option(otCall, 110, kNearDays), 1);
  other.AddLeg(*other.Option(otCall, 115, kNearDays), 1);
  const std::vector<std::int32_t> ids = {DisplayFieldToColumnTag(mdfStrategy),
                                         -DisplayFieldToColumnTag(mdfFillQuantity),  // hidden columns count too
                                         DisplayFieldToColumnTag(mdfMaxRisk)};
  const std::int32_t day = CrosstabAsset::Day() + 2;
  const TSummaryGrid grid = SummaryGridRows({&chain.detail, &other.detail}, {true, false}, ids, day, 0);
  EXPECT_EQ(grid.MostLegs, 3);  // the hidden strategy's legs count
  EXPECT_EQ(other.detail.ValuationDate, day);
  ASSERT_EQ(grid.Strategies.size(), 1u);
  const TSummaryGridStrategy& s = grid.Strategies[0];
  EXPECT_EQ(s.Strategy, 0);
  ASSERT_EQ(s.Texts.size(), static_cast<std::size_t>(kSummaryGridColumns + 1));
  EXPECT_EQ(s.Texts[0], "Strangle");
  EXPECT_EQ(s.Texts[kSummaryGridColumns], "0");
  ASSERT_EQ(s.Legs.size(), 2u);
  EXPECT_EQ(s.Legs[1][1], "200");  // the put's units
  EXPECT_EQ(s.Legs[0][2], "n/a");  // a strategy's figure on a leg
  EXPECT_EQ(s.Legs[0][kSummaryGridColumns], "0");
}

}  // namespace
}  // namespace mivo::test
