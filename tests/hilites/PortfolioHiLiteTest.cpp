// The portfolio highlighter on a value chart: transaction days found from
// the "Transaction" column, their bar colour, the close dash and the
// transactions' texts stacked above it.
#include <gtest/gtest.h>

#include "chart/MIVOCharterLineSeries.h"
#include "hilites/MIVOPortfolioHiLite.h"
#include "tests/chart/PaintTestSupport.h"

namespace mivo::test {
namespace {

[[maybe_unused]] ::testing::Environment* const kRegistry =
    ::testing::AddGlobalTestEnvironment(new TPrivateChartRegistry);

const TDateTime kFirst = EncodeDate(2024, 3, 4);  // a Monday

// Ten weekdays of portfolio value; Transaction per day as given.
std::unique_ptr<TSeriesData> ValueSeries(const std::vector<double>& transactions) {
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close", "Transaction"});
  data->InitCompression(dcDaily, 1);
  std::vector<TDateTime> dates;
  TDateTime d = kFirst;
  for (std::size_t i = 0; i < transactions.size(); ++i, d += 1) {
    while (DayOfWeek(d) == 1 || DayOfWeek(d) == 7) d += 1;
    dates.push_back(d);
  }
  data->SetDateRange(dates.front(), dates.back());
  for (std::size_t i = 0; i < dates.size(); ++i) {
    const double v = 1000 + 10.0 * i;
    data->AddValues({v, v + 5, v - 5, v, transactions[i]}, dates[i]);
  }
  return data;
}

class PortfolioHiLiteTest : public ::testing::Test {
protected:
  void SetUp() override {
    data = ValueSeries({0, 1, 0, 3, 256, 0, 2, 0, 0, 1});
    line = MakeChart<TLineSeries>(chart, data.get(), 600, 300, 20);
    hilite.SetSeriesData(data.get());
    hilite.SetScaleSeries(line);
    chart.GetChartWindows().GetWindow(0)->AddSeries(static_cast<TSeries*>(&hilite));
    line->AttachedHiLites()->Add(&hilite);
    // Tuesday: three transactions; Thursday: one; the 256 day: none listed.
    const TDateTime tue = Day(1), thu = Day(3);
    texts.Add(thu, 2, "Sell 50 BHP");
    texts.Add(tue, 1, "Buy 100 BHP");
    texts.Add(tue, 2, "Sell 20 RIO");
    texts.Add(tue, 3, "Dividend WOW");
    hilite.Transactions = &texts;
  }
  void TearDown() override { chart.GetChartWindows().GetWindow(0)->DetachSeries(&hilite); }
  TDateTime Day(int i) const {
    data->First();
    data->MoveBy(i);
    return data->CurrentDate();
  }

  std::unique_ptr<TSeriesData> data;
  TCharter chart;
  TLineSeries* line = nullptr;
  TPortfolioHiLite hilite;
  TPortfolioTransactionTexts texts;
};

TEST_F(PortfolioHiLiteTest, TransactionDaysAreMatchedByTheLowByteOfTheirCount) {
  EXPECT_EQ(hilite.GetTypeName(), "Portfolio");
  EXPECT_EQ(hilite.GetTitle(), "Portfolio HiLite");
  ASSERT_NE(hilite.FindParameter("Portfolio Bar"), nullptr);
  EXPECT_EQ(hilite.FindParameter("Portfolio Bar")->DefaultValue, clFuchsia);
  EXPECT_EQ(hilite.BulletStyle, 1);
  EXPECT_EQ(hilite.BulletPosition, 3);
  const bool expected[] = {false, true, false, true, false, false, true, false, false, true};
  for (int i = 0; i < 10; ++i) {
    const THiLiteCalculatedValue v = hilite.GetCalculatedValue(DayNumber(Day(i)));
    EXPECT_EQ(v.Matched, expected[i]) << i;
    if (v.Matched) {
      EXPECT_EQ(v.Color, clFuchsia) << i;
    }
  }
  // Bar colours follow "Portfolio Bar" after the colours are applied again.
  hilite.FindParameter("Portfolio Bar")->Value = clTeal;
  hilite.ApplyColours();
  TColor c = clBlack;
  hilite.GetBarColour(c, Day(3));
  EXPECT_EQ(c, clTeal);
  c = clBlack;
  hilite.GetBarColour(c, Day(4));  // 256: no transaction
  EXPECT_EQ(c, clBlack);
}

TEST_F(PortfolioHiLiteTest, ADayWithThreeTransactionsStacksThreeLabelsAboveTheDash) {
  TRecordingCanvas canvas;
  const TDateTime tue = Day(1);
  const int x = chart.DateToX(tue);
  hilite.DrawRangeAt(canvas, x, tue);
  const int y = hilite.PriceToY(1010);
  ASSERT_EQ(canvas.Lines.size(), 2u);
  EXPECT_EQ(canvas.Lines[0].From, (TPoint{x - 5, y}));
  EXPECT_EQ(canvas.Lines[0].To, (TPoint{x + 5, y}));
  EXPECT_EQ(canvas.Lines[0].Width, 2);
  EXPECT_EQ(canvas.Lines[0].Color, clFuchsia);
  EXPECT_EQ(canvas.Lines[1].From, (TPoint{x - 5, y - 1}));
  ASSERT_EQ(canvas.Texts.size(), 3u);
  // First of the day nearest the dash; 13-pixel lines, two apart.
  EXPECT_EQ(canvas.Texts[0].Text, "Buy 100 BHP");
  EXPECT_EQ(canvas.Texts[0].Y, y - 12 - 2);
  EXPECT_EQ(canvas.Texts[0].X, x - 33);
  EXPECT_EQ(canvas.Texts[0].Font.Color, clGreen);
  EXPECT_EQ(canvas.Texts[0].Font.Size, chart.Font().Size - 1);
  EXPECT_EQ(canvas.Texts[1].Text, "Sell 20 RIO");
  EXPECT_EQ(canvas.Texts[1].Y, y - 14 - 15);
  EXPECT_EQ(canvas.Texts[1].Font.Color, clRed);
  EXPECT_EQ(canvas.Texts[2].Text, "Dividend WOW");
  EXPECT_EQ(canvas.Texts[2].Y, y - 14 - 30);
  EXPECT_EQ(canvas.Texts[2].Font.Color, clFuchsia);
}

TEST_F(PortfolioHiLiteTest, DaysWithoutTransactionsDrawNothing) {
  TRecordingCanvas canvas;
  for (int i : {0, 2, 4, 5}) hilite.DrawRangeAt(canvas, chart.DateToX(Day(i)), Day(i));
  EXPECT_TRUE(canvas.Lines.empty());
  EXPECT_TRUE(canvas.Texts.empty());
  // A whole chart draws the four transaction days' dashes and five labels.
  TRecordingCanvas whole;
  hilite.DrawRange(whole, 0, static_cast<int>(chart.DateArray().size()) - 1);
  int dashes = 0;
  for (const auto& l : whole.Lines)
    if (l.Color == clFuchsia && l.Width == 2) ++dashes;
  EXPECT_EQ(dashes, 8);
  EXPECT_EQ(whole.Texts.size(), 4u);
}

}  // namespace
}  // namespace mivo::test
