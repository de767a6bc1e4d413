// Point-and-figure columns: the box grid, reversals, one-box reversals,
// unusable stored parameters, titles, value range and drawing.
#include <gtest/gtest.h>

#include <sstream>

#include "chart/MIVOCharterPointFigureSeries.h"
#include "core/ObjectFilers.h"
#include "tests/chart/PaintTestSupport.h"

namespace mivo::test {
namespace {

[[maybe_unused]] ::testing::Environment* const kRegistry =
    ::testing::AddGlobalTestEnvironment(new TPrivateChartRegistry);

const TDateTime kFirstDay = EncodeDate(2024, 1, 1);

// Bars whose high and low are the given prices (one bar a calendar day).
std::unique_ptr<TSeriesData> Prices(const std::vector<std::pair<double, double>>& HighLow) {
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close"});
  data->InitCompression(dcDaily, 1);
  data->SetDescription("Fixture Ltd");
  data->SetDateRange(kFirstDay, kFirstDay + static_cast<double>(HighLow.size() - 1));
  for (std::size_t i = 0; i < HighLow.size(); ++i) {
    const auto [h, l] = HighLow[i];
    data->AddValues({l, h, l, h}, kFirstDay + static_cast<double>(i));
  }
  return data;
}

std::unique_ptr<TSeriesData> Closes(const std::vector<double>& Prices_) {
  std::vector<std::pair<double, double>> hl;
  for (double p : Prices_) hl.push_back({p, p});
  return Prices(hl);
}

// The columns as "day: direction high low extra" lines.
std::string Columns(const TPointFigureSeries& s) {
  std::ostringstream out;
  TSeriesData* c = s.Columns();
  for (c->First(); !c->Eof() && c->RecordCount() > 0; c->Next())
    out << (c->CurrentDate() - kFirstDay) << ": " << c->GetValue(0) << ' ' << c->GetValue(1) << ' '
        << c->GetValue(2) << ' ' << c->GetValue(3) << '\n';
  return out.str();
}

void SetBoxAndReversal(TPointFigureSeries& s, TSeriesParameter::TValue Box, TSeriesParameter::TValue Reversal) {
  s.Parameters().GetItem(0)->Value = Box;
  s.Parameters().GetItem(1)->Value = Reversal;
}

TEST(PointFigure, RisingColumnThenReversalOfThreeBoxes) {
  // 10 up to 15, back to 11.9 (bar 8), then one more bar.
  auto data = Closes({10, 11, 12, 13, 14, 15, 14, 13, 11.9, 12.5});
  TPointFigureSeries s;
  s.SetSeriesData(data.get());
  // The rising column 10-15 is dated by the bar whose low reached 12 (11.9
  // rounded up); the falling column starts one box down at 14 and reaches 12.
  EXPECT_EQ(Columns(s), "8: 1 15 10 0\n9: 0 14 12 0\n");
  EXPECT_EQ(s.Columns()->GetFirstDate(), kFirstDay + 8);
  EXPECT_EQ(s.Columns()->GetLastDate(), kFirstDay + 9);

  // Ending on the reversing bar: the column it starts has no date of its own yet.
  auto cut = Closes({10, 11, 12, 13, 14, 15, 14, 13, 11.9});
  s.SetSeriesData(cut.get());
  EXPECT_EQ(Columns(s), "8: 1 15 10 0\n");

  // Two boxes back (to 13) is not enough for a reversal of three.
  auto shallow = Closes({10, 11, 12, 13, 14, 15, 14, 13});
  s.SetSeriesData(shallow.get());
  EXPECT_EQ(Columns(s), "7: 1 15 10 0\n");
}

TEST(PointFigure, HighsRoundDownAndLowsUpToTheBoxGrid) {
  TPointFigureSeries s;
  // One bar: the direction never becomes known, so one falling column.
  auto one = Prices({{15.99, 10.01}});
  s.SetSeriesData(one.get());
  EXPECT_EQ(Columns(s), "0: 0 15 11 0\n");
  // Prices already on the grid stay where they are; a quarter box works in
  // the same fixed-point steps.
  auto grid = Prices({{15, 10}});
  s.SetSeriesData(grid.get());
  EXPECT_EQ(Columns(s), "0: 0 15 10 0\n");
  SetBoxAndReversal(s, 0.25, std::int32_t{3});
  auto quarter = Prices({{15.99, 10.01}});
  s.SetSeriesData(quarter.get());
  EXPECT_EQ(Columns(s), "0: 0 15.75 10.25 0\n");
}

TEST(PointFigure, UnknownDirectionOnlyWidensTheFirstColumn) {
  // Inside and equal bars never set a direction.
  auto data = Prices({{14, 11}, {13, 12}, {14, 11}, {13.5, 11.5}});
  TPointFigureSeries s;
  s.SetSeriesData(data.get());
  EXPECT_EQ(Columns(s), "3: 0 14 11 0\n");
}

TEST(PointFigure, OneBoxReversalTurnsASingleBoxColumnInPlace) {
  auto data = Closes({15, 14, 13, 14, 13, 12});
  TPointFigureSeries s;
  SetBoxAndReversal(s, 1.0, std::int32_t{1});
  s.SetSeriesData(data.get());
  // Falling 15-13 ends at bar 3; the one-box rise to 14 turns down in place
  // and is kept as a falling column with an X on top.
  EXPECT_EQ(Columns(s), "3: 0 15 13 0\n5: 0 14 12 1\n");
  // The mirror image: a one-box fall that turns up again is kept as a
  // rising column with an O at the bottom.
  auto rising = Closes({10, 11, 12, 11, 12, 13});
  s.SetSeriesData(rising.get());
  EXPECT_EQ(Columns(s), "3: 1 12 10 0\n5: 1 13 11 2\n");
}

TEST(PointFigure, UnusableStoredBoxAndReversalFallBackToDefaults) {
  auto data = Closes({10, 11, 12, 13, 14, 15, 14, 13, 11.9, 12.5});
  TPointFigureSeries reference;
  reference.SetSeriesData(data.get());
  const std::string expected = Columns(reference);

  struct {
    TSeriesParameter::TValue Box, Reversal;
  } bad[] = {{0.0, std::int32_t{3}},  {-2.0, std::int32_t{3}}, {1.0, std::int32_t{0}},
             {1.0, std::int32_t{-4}}, {0.0, std::int32_t{0}},  {0.00001, std::int32_t{3}}};
  for (const auto& b : bad) {
    TPointFigureSeries saved;
    SetBoxAndReversal(saved, b.Box, b.Reversal);
    TObjectFilerObject object("Series");
    saved.SaveToFiler(object, false);

    TPointFigureSeries loaded;
    loaded.SetSeriesData(data.get());
    loaded.LoadFromFiler(nullptr, object);
    EXPECT_EQ(std::get<double>(loaded.Parameters().GetItem(0)->Value), 1.0);
    EXPECT_EQ(std::get<std::int32_t>(loaded.Parameters().GetItem(1)->Value), 3);
    EXPECT_EQ(Columns(loaded), expected);

    // Set directly (not through a document), the walk still ends, on the defaults.
    TPointFigureSeries direct;
    SetBoxAndReversal(direct, b.Box, b.Reversal);
    direct.SetSeriesData(data.get());
    EXPECT_EQ(Columns(direct), expected);
  }
  // Good stored values are kept.
  TPointFigureSeries saved;
  SetBoxAndReversal(saved, 0.5, std::int32_t{2});
  TObjectFilerObject object("Series");
  saved.SaveToFiler(object, false);
  TPointFigureSeries loaded;
  loaded.LoadFromFiler(nullptr, object);
  EXPECT_EQ(loaded.BoxSize(), 0.5);
  EXPECT_EQ(loaded.ReversalCount(), 2);
}

TEST(PointFigure, TitlesAndValueRange) {
  TPointFigureSeries s;
  s.Compression = dcDaily;
  EXPECT_EQ(s.GetTitle(), "Daily Point & Figure Chart [1, 3]");
  SetBoxAndReversal(s, 0.25, std::int32_t{2});
  s.Compression = dcWeekly;
  EXPECT_EQ(s.GetTitle(), "Weekly Point & Figure Chart [0.25, 2]");
  s.Compression = dcMinute;
  EXPECT_EQ(s.GetTitle(), " Point & Figure Chart [0.25, 2]");
  EXPECT_EQ(s.GetTypeName(), "Point & Figure");
  EXPECT_FALSE(s.IsTimeBased());

  double high = 0, low = 0;
  s.GetValueRange(high, low, 0, 1e6);
  EXPECT_EQ(high, 0.25);  // no columns: one box above 0
  EXPECT_EQ(low, 0);

  TPointFigureSeries t;
  auto data = Closes({10, 11, 12, 13, 14, 15, 14, 13, 11.9, 12.5});
  t.SetSeriesData(data.get());
  EXPECT_EQ(t.GetDisplayData(), t.Columns());
  t.GetValueRange(high, low, 0, 1e6);
  EXPECT_EQ(high, 16);  // top box of 15 reaches 16
  EXPECT_EQ(low, 10);
  t.GetValueRange(high, low, kFirstDay + 9, 1e6);
  EXPECT_EQ(high, 15);
  EXPECT_EQ(low, 12);
}

TEST(PointFigure, DrawsXBoxesAndOBoxes) {
  auto data = Closes({10, 11, 12, 13, 14, 15, 14, 13, 11.9, 12.5});
  TCharter chart;
  auto* s = MakeChart<TPointFigureSeries>(chart, data.get(), 400, 300, 10, 8, 18);
  TRecordingCanvas canvas;
  // The rising column: 6 X boxes (10..15) plus the top one drawn twice, two strokes each.
  s->DrawRangeAt(canvas, 0, 100, 0, kFirstDay + 8);
  EXPECT_EQ(canvas.Lines.size(), 14u);
  EXPECT_TRUE(canvas.Boxes.empty());
  for (const auto& l : canvas.Lines) EXPECT_EQ(l.Color, clGreen);
  const int top = s->PriceToY(16), bottom = s->PriceToY(10);
  int minY = 1 << 20, maxY = -1;
  for (const auto& l : canvas.Lines) {
    minY = std::min({minY, l.From.Y, l.To.Y});
    maxY = std::max({maxY, l.From.Y, l.To.Y});
  }
  EXPECT_GE(minY, top - 1);
  EXPECT_LE(maxY, bottom);
  // The falling column 14..12: three O boxes in the down colour.
  canvas.Clear();
  s->DrawRangeAt(canvas, 100, 90, kFirstDay + 8, kFirstDay + 9);
  EXPECT_TRUE(canvas.Lines.empty());
  ASSERT_EQ(canvas.Boxes.size(), 3u);
  for (const auto& b : canvas.Boxes) {
    EXPECT_EQ(b.Pen, clRed);
    EXPECT_FALSE(b.Filled);
  }
  // The highlighted column takes the highlight colour throughout.
  canvas.Clear();
  s->SetCurrentDate(kFirstDay + 9);
  s->DrawRangeAt(canvas, 100, 90, kFirstDay + 8, kFirstDay + 9);
  for (const auto& b : canvas.Boxes) EXPECT_EQ(b.Pen, clBlue);
  // Nothing at a date without a column.
  canvas.Clear();
  s->DrawRangeAt(canvas, 100, 90, kFirstDay + 8, kFirstDay + 3);
  EXPECT_TRUE(canvas.Lines.empty() && canvas.Boxes.empty());
}

TEST(PointFigure, OneBoxReversalColumnDrawsAnXOnTop) {
  auto data = Closes({15, 14, 13, 14, 13, 12});
  TCharter chart;
  auto* s = MakeChart<TPointFigureSeries>(chart, data.get(), 400, 300, 10, 8, 18);
  SetBoxAndReversal(*s, 1.0, std::int32_t{1});
  s->CalculateColumns();
  TRecordingCanvas canvas;
  s->DrawRangeAt(canvas, 0, 100, 0, kFirstDay + 5);
  EXPECT_EQ(canvas.Lines.size(), 2u);  // the X at 14
  for (const auto& l : canvas.Lines) EXPECT_EQ(l.Color, clGreen);
  EXPECT_EQ(canvas.Boxes.size(), 2u);  // O boxes at 13 and 12
}

}  // namespace
}  // namespace mivo::test
