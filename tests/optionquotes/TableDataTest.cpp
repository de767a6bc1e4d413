// The floating analysis tables' strategies: line shades and custom colours,
// line dates and captions, and the list's shown tables, nearest expiry, leg
// counts and analysis date over strategies with option legs.
#include <gtest/gtest.h>

#include <memory>

#include "base/DateTime.h"
#include "chart/MIVOCharterLineSeries.h"
#include "options/OptionTransactions.h"
#include "optionquotes/TableData.h"
#include "tests/database/StoresFixture.h"
#include "tests/optionquotes/StrategyTableFixture.h"

namespace mivo::test {
namespace {

TEST(TableData, LinesAreShadesOfTheBaseColourUnlessCustomColoursAreSet) {
  TTableData t;
  t.Colour = RGBColor(0, 0, 255);
  t.ApplyColours();
  // Line 4 the base colour, each line below 18 percent lighter: channel c
  // becomes c + p * (255 - c) / 100.
  const TColor want[] = {RGBColor(183, 183, 255), RGBColor(137, 137, 255), RGBColor(91, 91, 255),
                         RGBColor(45, 45, 255), RGBColor(0, 0, 255)};
  for (int i = 0; i < kTableLineCount; ++i) {
    EXPECT_EQ(t.GetLineSeries(i)->Color, want[i]) << i;
    EXPECT_EQ(t.LineColour(i), want[i]) << i;
  }
  EXPECT_EQ(TableLineShade(clBlack, 0), RGBColor(183, 183, 183));
  EXPECT_EQ(t.GetLineSeries(5), nullptr);
  EXPECT_EQ(t.GetLineSeries(-1), nullptr);

  const std::vector<TColor> custom = {clRed, clGreen, clBlue, clFuchsia, clAqua};
  t.SetCustomColours(custom);
  t.ApplyColours();
  for (int i = 0; i < kTableLineCount; ++i) EXPECT_EQ(t.GetLineSeries(i)->Color, custom[i]) << i;
  t.ClearCustomColours();
  t.ApplyColours();
  EXPECT_EQ(t.GetLineSeries(0)->Color, want[0]);
}

TEST(TableData, CreatedShownWithUnsetLineValuesAndActiveLines) {
  TTableData t;
  EXPECT_TRUE(t.Shown);
  for (int i = 0; i < kTableLineCount; ++i) {
    EXPECT_EQ(t.LineValues[static_cast<std::size_t>(i)], -1);
    EXPECT_TRUE(t.LineActive(i));
  }
  t.SetLinesActive(false);
  for (int i = 0; i < kTableLineCount; ++i) EXPECT_FALSE(t.LineActive(i));
  t.SetLineActive(2, true);
  EXPECT_TRUE(t.LineActive(2));
  EXPECT_FALSE(t.LineActive(9));
  EXPECT_FALSE(t.HasTransactions());  // no trade detail
  t.BuildLegTexts();
  EXPECT_TRUE(t.LegTexts.empty());
}

TEST(TableData, LineDatesAndCaptions) {
  TTableData t;
  const std::int32_t expiry = 45500;
  EXPECT_EQ(t.DatedLineCount(), 0);
  t.ResetLineDates();
  EXPECT_EQ(t.DatedLineCount(), 5);
  EXPECT_EQ(t.LineDates[3], DayNumber(Today()));
  t.SetLineDate(0, 0);
  t.SetLineDate(1, expiry);
  t.SetLineDate(2, expiry - 30);
  t.SetLineDate(3, expiry - 1);
  t.SetLineDate(7, 1);  // ignored
  EXPECT_EQ(t.DatedLineCount(), 4);
  struct Case {
    int line;
    const char* want;
  } cases[] = {{0, ""}, {1, "Exp"}, {2, "30 days"}, {3, "1 days"}, {9, ""}};
  for (const Case& c : cases) EXPECT_EQ(t.LineCaption(expiry, c.line), c.want) << c.line;
}

// The legs go through the portfolio store's repository.
class TableDataListTest : public StoresFixture {};

TEST_F(TableDataListTest, ShownTablesNearestExpiryAndLegCounts) {
  TTableDataList list;
  const std::int32_t today = DayNumber(Today());
  list.Add(StrategyTable({today + 60, today + 30}));
  list.Add(std::make_unique<TTableData>());  // no strategy yet
  list.Add(StrategyTable({today + 90, today + 20, today + 120}));
  list.Add(StrategyTable({}));
  EXPECT_EQ(list.NearestExpiry(), today + 20);
  EXPECT_EQ(list.MaxLegCount(), 3);
  EXPECT_TRUE(list.GetTableData(0)->HasTransactions());
  EXPECT_FALSE(list.GetTableData(1)->HasTransactions());
  EXPECT_FALSE(list.GetTableData(3)->HasTransactions());
  list.GetTableData(0)->Shown = false;
  EXPECT_FALSE(list.GetTableData(0)->HasTransactions());  // hidden

  EXPECT_EQ(list.ShownCount(), 3);
  struct Case {
    int n, want;
  } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, -1}, {-1, -1}};
  for (const Case& c : cases) EXPECT_EQ(list.ShownTableIndex(c.n), c.want) << c.n;

  list.GetTableData(0)->BuildLegTexts();
  EXPECT_EQ(list.GetTableData(0)->LegTexts.size(), 2u);

  list.SetAnalysis(today + 10, 42.5);
  for (int i : {0, 2, 3}) {
    EXPECT_EQ(list.GetTableData(i)->TradeDetail->ValuationDate, today + 10) << i;
    EXPECT_EQ(list.GetTableData(i)->TradeDetail->OptionUnderlyingPrice, 42.5) << i;
  }
  EXPECT_EQ(list.GetTableData(7), nullptr);
  list.Delete(1);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.MaxLegCount(), 3);
}

TEST(TableDataList, AnEmptyListHasNoExpiryOrLegs) {
  TTableDataList list;
  EXPECT_EQ(list.NearestExpiry(), 0);
  EXPECT_EQ(list.MaxLegCount(), 0);
  EXPECT_EQ(list.ShownCount(), 0);
  EXPECT_EQ(list.ShownTableIndex(0), -1);
}

}  // namespace
}  // namespace mivo::test
