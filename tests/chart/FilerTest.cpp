// Panes and price scales through the object filer: round trips, templates,
// links across panes and kinds that cannot be restored.
#include <gtest/gtest.h>

#include "chart/MIVOCharter.h"
#include "core/ObjectFilers.h"
#include "drawingtools/MIVODrawingTool.h"
#include "tests/chart/ChartTestSupport.h"

namespace mivo {
namespace {

using test::MakeDailyData;
using test::SetUpBase;
using test::TTestBar;
using test::TTestOverlay;
using test::TUnknownKind;
using test::Weekdays;

const TDateTime kMonday = EncodeDate(2024, 3, 4);

TEST(PriceScaleFiler, EveryKeyRoundTrips) {
  TPriceScale scale;
  scale.AutoMinimumUnit = false;
  scale.MinimumUnit = 0.5;
  scale.AutoMaximumUnit = false;
  scale.MaximumUnit = 2.5;
  scale.AutoBottom = false;
  scale.SetMinimum(12.25);
  scale.AutoTop = false;
  scale.SetMaximum(80.75);
  scale.Color = clTeal;
  scale.UseSeriesColor = true;
  scale.Location = 3;
  scale.DisplayFormat = df32nds;
  scale.DisplayFormatString = "0.00";
  TObjectFiler filer;
  scale.SaveToFiler(*filer.GetObject("PriceScale"));
  TObjectFiler back;
  back.LoadFromBytes(filer.SaveToBytes());
  TPriceScale loaded;
  loaded.LoadFromFiler(*back.GetObject("PriceScale"));
  EXPECT_FALSE(loaded.AutoMinimumUnit);
  EXPECT_DOUBLE_EQ(loaded.MinimumUnit, 0.5);
  EXPECT_FALSE(loaded.AutoMaximumUnit);
  EXPECT_DOUBLE_EQ(loaded.MaximumUnit, 2.5);
  EXPECT_FALSE(loaded.AutoBottom);
  EXPECT_DOUBLE_EQ(loaded.Bottom(), 12.25);
  EXPECT_FALSE(loaded.AutoTop);
  EXPECT_DOUBLE_EQ(loaded.Top(), 80.75);
  EXPECT_DOUBLE_EQ(loaded.Range(), 68.5);
  EXPECT_EQ(loaded.Color, clTeal);
  EXPECT_TRUE(loaded.UseSeriesColor);
  EXPECT_EQ(loaded.Location, 3);
  EXPECT_EQ(loaded.DisplayFormat, df32nds);
  EXPECT_EQ(loaded.DisplayFormatString, "0.00");
  // Missing keys keep the current values.
  TPriceScale untouched;
  untouched.Location = 1;
  untouched.LoadFromFiler(TObjectFilerObject("Empty"));
  EXPECT_EQ(untouched.Location, 1);
  EXPECT_EQ(untouched.DisplayFormatString, "0.000#");
}

class PaneFiler : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterDrawingTools();
    data = MakeDailyData(Weekdays(kMonday, 30));
    base = SetUpBase(chart, data.get());
    chart.AddChartWindow();
    TChartWindow* p0 = chart.GetChartWindows().GetWindow(0);
    overlay = p0->AddSeries(std::make_unique<TTestOverlay>());
    overlay->SetSeriesData(data.get());
    overlay->SetScaleSeries(base);
    overlay->Color = clRed;
    overlay->PriceScale()->Location = 1;
    TChartWindow* p1 = chart.GetChartWindows().GetWindow(1);
    lower = p1->AddSeries(std::make_unique<TTestBar>());
    lower->SetSeriesData(data.get());
    lower->SetScaleSeries(base);  // a link to another pane is not kept
    auto line = std::make_unique<TVerticalLine>();
    line->SetChartWindow(p0);
    line->SetSeries(base);
    line->StartDate = chart.DateArray()[7];
    line->Color = clGreen;
    line->Weighting = 3;
    chart.AddDrawingTool(std::move(line));
    auto text = std::make_unique<TMIVOTextItem>();
    text->Pane = p1;
    text->Series = lower;
    text->Text = "Note";
    text->Value = 12.5;
    chart.AddTextItem(std::move(text));
  }

  // A fresh chart with the same base series, reading the saved pane list.
  void Reload(TCharter& into, const TObjectFilerObject& list) {
    SetUpBase(into, data.get());
    into.OnGetSeriesDataSource = [&](TCharter*, TSeries*, const std::string& symbol, const std::string& exchange,
                                     std::int32_t occurrence) -> TSeriesData* {
      EXPECT_EQ(symbol, "BHP");
      EXPECT_EQ(exchange, "ASX");
      EXPECT_EQ(occurrence, 1);
      return data.get();
    };
    // The stored base series is the one already set.
    into.OnGetSeries = [given = false](TCharter* c, const std::string& name) mutable -> TSeries* {
      if (given || name != "Test Bar") return nullptr;
      given = true;
      return c->BaseSeries();
    };
    // Charts read their panes inside an update bracket: added panes are laid out once, at its end.
    ASSERT_TRUE(into.BeginUpdate());
    into.GetChartWindows().LoadFromFiler(list);
  }

  test::TTestKinds kinds;
  std::unique_ptr<TSeriesData> data;
  TCharter chart;
  TSeries* base = nullptr;
  TSeries* overlay = nullptr;
  TSeries* lower = nullptr;
};

TEST_F(PaneFiler, PanesSeriesLinksTextsAndToolsRoundTrip) {
  chart.LayoutChartWindows();
  TObjectFiler filer;
  chart.GetChartWindows().SaveToFiler(*filer.GetObject("WindowList"), false);
  TObjectFiler back;
  back.LoadFromBytes(filer.SaveToBytes());

  TCharter copy;
  Reload(copy, *back.GetObject("WindowList"));
  ASSERT_EQ(copy.GetChartWindows().Count(), 2);
  TChartWindow* p0 = copy.GetChartWindows().GetWindow(0);
  TChartWindow* p1 = copy.GetChartWindows().GetWindow(1);
  EXPECT_EQ(p0->Height(), chart.GetChartWindows().GetWindow(0)->Height());
  EXPECT_EQ(p1->Top(), chart.GetChartWindows().GetWindow(1)->Top());
  EXPECT_EQ(p1->ChartTop(), chart.GetChartWindows().GetWindow(1)->ChartTop());
  copy.EndUpdate();
  ASSERT_EQ(p0->SeriesCount(), 2);
  EXPECT_EQ(p0->GetSeries(0), copy.BaseSeries());
  EXPECT_EQ(p0->GetSeries(1)->GetTypeName(), "Test Overlay");
  EXPECT_EQ(p0->GetSeries(1)->Color, clRed);
  EXPECT_EQ(p0->GetSeries(1)->PriceScale()->Location, 1);
  EXPECT_EQ(p0->GetSeries(1)->GetScaleSeries(), copy.BaseSeries());
  ASSERT_EQ(p1->SeriesCount(), 1);
  EXPECT_EQ(p1->GetSeries(0)->GetScaleSeries(), nullptr);
  ASSERT_EQ(copy.DrawingToolCount(), 1);
  TDrawingTool* tool = copy.GetDrawingTool(0);
  EXPECT_EQ(tool->GetName(), "Vertical Line");
  EXPECT_EQ(tool->Pane(), p0);
  EXPECT_EQ(tool->StartDate, chart.DateArray()[7]);
  EXPECT_EQ(tool->Color, clGreen);
  EXPECT_EQ(tool->Weighting, 3);
  ASSERT_EQ(copy.TextItemCount(), 1);
  EXPECT_EQ(copy.GetTextItem(0)->Text, "Note");
  EXPECT_EQ(copy.GetTextItem(0)->Pane, p1);
  EXPECT_EQ(copy.GetTextItem(0)->Series, p1->GetSeries(0));
  EXPECT_DOUBLE_EQ(copy.GetTextItem(0)->Value, 12.5);
}

TEST_F(PaneFiler, TemplatesCarryNoTextsToolsOrScales) {
  TObjectFilerObject list("WindowList");
  chart.GetChartWindows().SaveToFiler(list, true);
  ASSERT_EQ(list.Objects().Count(), 2);
  const TObjectFilerObject* pane = list.Objects().GetItem(0);
  EXPECT_EQ(pane->Objects().FindByName("TextList"), nullptr);
  EXPECT_EQ(pane->Objects().FindByName("ToolList"), nullptr);
  const TObjectFilerObject* series = pane->Objects().FindByName("SeriesList")->Objects().GetItem(1);
  EXPECT_EQ(series->ReadString("Symbol", ""), "Template");
  EXPECT_EQ(series->Objects().FindByName("PriceScale"), nullptr);
  // The other pane's link names no second index.
  const TObjectFilerObject* links = list.Objects().GetItem(1)->Objects().FindByName("LinkedSeriesList");
  ASSERT_EQ(links->Objects().Count(), 1);
  EXPECT_EQ(links->Objects().GetItem(0)->ReadInteger("Index1", -1), 0);
  EXPECT_EQ(links->Objects().GetItem(0)->ReadInteger("Index2", -1), -1);
}

TEST_F(PaneFiler, UnknownKindsAndRefusedCompressionsAreSkipped) {
  TObjectFilerObject list("WindowList");
  chart.GetChartWindows().SaveToFiler(list, false);
  TObjectFilerObject* seriesList = list.Objects().GetItem(0)->GetObject("SeriesList");
  seriesList->Objects().GetItem(1)->WriteString("SeriesName", "Unknown Kind");
  TObjectFilerObject* tools = list.Objects().GetItem(0)->GetObject("ToolList");
  tools->Objects().GetItem(0)->WriteString("Name", "No Such Tool");
  TCharter copy;
  Reload(copy, list);
  copy.EndUpdate();
  EXPECT_EQ(copy.GetChartWindows().GetWindow(0)->SeriesCount(), 1);
  EXPECT_EQ(copy.DrawingToolCount(), 0);

  // Kinds that do not allow the base series' compression are not placed.
  TObjectFilerObject again("WindowList");
  chart.GetChartWindows().SaveToFiler(again, false);
  auto plain = MakeDailyData(Weekdays(kMonday, 5));
  TCharter ticks;
  TSeries* b = SetUpBase(ticks, plain.get());
  ticks.OnGetSeriesDataSource = [&](TCharter*, TSeries*, const std::string&, const std::string&, std::int32_t) {
    return plain.get();
  };
  b->Compression = dcTick;  // no test kind allows tick bars
  TChartWindow* pane = ticks.GetChartWindows().GetWindow(0);
  pane->LoadFromFiler(*again.Objects().GetItem(0));
  EXPECT_EQ(pane->SeriesCount(), 1);
  b->Compression = dcDaily;
  pane->LoadFromFiler(*again.Objects().GetItem(0));
  EXPECT_EQ(pane->SeriesCount(), 3);
}

}  // namespace
}  // namespace mivo
