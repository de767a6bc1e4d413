// The chart control: base series, copying, changing a series' kind,
// clearing, notifications, fixed messages, step-through and defaults.
#include <gtest/gtest.h>

#include "chart/MIVOCharter.h"
#include "core/ExtRegistry.h"
#include "drawingtools/MIVODrawingTool.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

using test::MakeDailyData;
using test::SetUpBase;
using test::TTestBar;
using test::TTestOverlay;
using test::TUnknownKind;
using test::Weekdays;

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }
const TDateTime kMonday = D(2024, 3, 4);

class Charter : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterDrawingTools();
    data = MakeDailyData(Weekdays(kMonday, 60));
    base = SetUpBase(chart, data.get());
  }
  test::TTestKinds kinds;
  std::unique_ptr<TSeriesData> data;
  TCharter chart;
  TSeries* base = nullptr;
};

TEST_F(Charter, BaseSeriesShowsItsLastSlotAndClearsModified) {
  EXPECT_EQ(chart.BaseSeries(), base);
  EXPECT_EQ(chart.RightIndex(), 59);
  EXPECT_EQ(chart.RightDate(), chart.DateArray().back());
  EXPECT_FALSE(chart.Modified());
  EXPECT_EQ(chart.Compression(), dcDaily);
  EXPECT_EQ(chart.CompressionPeriods(), 1);
}

TEST_F(Charter, CompressionChangeRebuildsAndKeepsTheNewestBar) {
  chart.SetCompression(dcWeekly, 1);
  EXPECT_EQ(data->Compression(), dcWeekly);
  EXPECT_EQ(chart.DateArray().size(), 12u);
  EXPECT_EQ(chart.RightIndex(), 11);
  chart.SetCompression(dcDaily, 1);
  EXPECT_EQ(chart.DateArray().size(), 60u);
}

TEST_F(Charter, AssignCopiesKindsPanesLinksToolsAndTexts) {
  chart.SetBarSpacing(6);
  chart.SetDisplayWeekends(true);
  chart.AddChartWindow();
  TSeries* overlay = chart.GetChartWindows().GetWindow(0)->AddSeries(std::make_unique<TTestOverlay>());
  overlay->SetSeriesData(data.get());
  overlay->SetScaleSeries(base);
  TSeries* lower = chart.GetChartWindows().GetWindow(1)->AddSeries(std::make_unique<TTestBar>());
  lower->Color = clRed;
  chart.GetChartWindows().GetWindow(1)->AddSeries(std::make_unique<TUnknownKind>());
  auto line = std::make_unique<TVerticalLine>();
  line->SetChartWindow(chart.GetChartWindows().GetWindow(1));
  line->SetSeries(lower);
  line->StartDate = chart.DateArray()[5];
  chart.AddDrawingTool(std::move(line));
  auto text = std::make_unique<TMIVOTextItem>();
  text->Pane = chart.GetChartWindows().GetWindow(0);
  text->Series = base;
  text->Text = "Breakout";
  chart.AddTextItem(std::move(text));
  chart.SetRightDate(chart.DateArray()[40]);

  TCharter copy;
  copy.Assign(chart);
  ASSERT_NE(copy.BaseSeries(), nullptr);
  EXPECT_NE(copy.BaseSeries(), base);
  EXPECT_EQ(copy.BaseSeries()->GetSeriesData(), data.get());
  EXPECT_EQ(copy.BarSpacing(), 6);
  EXPECT_TRUE(copy.DisplayWeekends());
  ASSERT_EQ(copy.GetChartWindows().Count(), 2);
  TChartWindow* p0 = copy.GetChartWindows().GetWindow(0);
  TChartWindow* p1 = copy.GetChartWindows().GetWindow(1);
  ASSERT_EQ(p0->SeriesCount(), 2);
  EXPECT_EQ(p0->GetSeries(0), copy.BaseSeries());
  EXPECT_EQ(p0->GetSeries(1)->GetTypeName(), "Test Overlay");
  EXPECT_EQ(p0->GetSeries(1)->GetScaleSeries(), copy.BaseSeries());
  EXPECT_EQ(dynamic_cast<TTestOverlay*>(p0->GetSeries(1))->Recalculations, 1);
  ASSERT_EQ(p1->SeriesCount(), 1);  // the unregistered kind is skipped
  EXPECT_EQ(p1->GetSeries(0)->Color, clRed);
  ASSERT_EQ(copy.DrawingToolCount(), 1);
  EXPECT_EQ(copy.GetDrawingTool(0)->Pane(), p1);
  EXPECT_EQ(copy.GetDrawingTool(0)->Series(), p1->GetSeries(0));
  EXPECT_EQ(copy.GetDrawingTool(0)->StartDate, chart.DateArray()[5]);
  ASSERT_EQ(copy.TextItemCount(), 1);
  EXPECT_EQ(copy.GetTextItem(0)->Text, "Breakout");
  EXPECT_EQ(copy.GetTextItem(0)->Series, copy.BaseSeries());
  EXPECT_EQ(copy.RightDate(), chart.DateArray()[40]);
}

TEST_F(Charter, AssignWithoutARegisteredBaseKindCopiesNoSeries) {
  auto other = MakeDailyData(Weekdays(kMonday, 5));
  TCharter source;
  TSeries* unknown = source.GetChartWindows().GetWindow(0)->AddSeries(std::make_unique<TUnknownKind>());
  unknown->SetSeriesData(other.get());
  source.SetBaseSeries(unknown);
  TCharter copy;
  copy.Assign(source);
  EXPECT_EQ(copy.BaseSeries(), nullptr);
  EXPECT_EQ(copy.GetChartWindows().GetWindow(0)->SeriesCount(), 0);
}

TEST_F(Charter, ChangeSeriesTypeOfTheBaseSeries) {
  TSeries* overlay = chart.GetChartWindows().GetWindow(0)->AddSeries(std::make_unique<TTestOverlay>());
  overlay->SetScaleSeries(base);
  auto line = std::make_unique<TVerticalLine>();
  line->SetChartWindow(chart.GetChartWindows().GetWindow(0));
  line->SetSeries(base);
  TDrawingTool* tool = chart.AddDrawingTool(std::move(line));
  base->Color = clBlue;
  base->PriceScale()->Location = 3;
  chart.SetRightDate(chart.DateArray()[30]);
  const TDateTime right = chart.RightDate();
  std::string from, to;
  int changed = 0;
  chart.OnSeriesTypeChanging = [&](TCharter*, const std::string& a, const std::string& b) {
    from = a;
    to = b;
  };
  chart.OnSeriesTypeChanged = [&](TCharter*) { ++changed; };

  ASSERT_TRUE(chart.ChangeSeriesType(base, "test line", false));  // found ignoring case
  TSeries* fresh = chart.BaseSeries();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetTypeName(), "Test Line");
  EXPECT_EQ(chart.GetChartWindows().GetWindow(0)->GetSeries(0), fresh);
  EXPECT_EQ(fresh->GetSeriesData(), data.get());
  EXPECT_EQ(fresh->Color, clBlue);
  EXPECT_EQ(fresh->PriceScale()->Location, 3);
  EXPECT_EQ(overlay->GetScaleSeries(), fresh);
  EXPECT_EQ(tool->Series(), fresh);
  EXPECT_EQ(chart.RightDate(), right);
  EXPECT_EQ(from, "Test Bar");
  EXPECT_EQ(to, "Test Line");
  EXPECT_EQ(changed, 1);
  chart.FreeRetired();
  EXPECT_EQ(chart.RetiredCount(), 0);

  // A caption that names no kind changes nothing.
  EXPECT_FALSE(chart.ChangeSeriesType(fresh, "No Such Kind", false));
  EXPECT_EQ(chart.BaseSeries(), fresh);
  EXPECT_EQ(changed, 1);
}

TEST_F(Charter, ClearChartLeavesOneEmptyPane) {
  chart.AddChartWindow();
  chart.GetChartWindows().GetWindow(1)->AddSeries(std::make_unique<TTestBar>());
  chart.AdoptSeries(std::make_unique<TTestBar>());
  chart.AddTextItem(std::make_unique<TMIVOTextItem>());
  chart.ClearChart();
  EXPECT_EQ(chart.GetChartWindows().Count(), 1);
  EXPECT_EQ(chart.GetChartWindows().GetWindow(0)->SeriesCount(), 0);
  EXPECT_EQ(chart.BaseSeries(), nullptr);
  EXPECT_EQ(chart.TextItemCount(), 0);
  EXPECT_FALSE(chart.Enabled());
}

TEST_F(Charter, MainSeriesRefusesRemovalThroughTheMessageBox) {
  test::DialogRecorder dialogs;
  base->Delete();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Main Data Series cannot be removed from the Chart.");
  EXPECT_EQ(dialogs.shown[0].type, mtInformation);
  EXPECT_EQ(dialogs.shown[0].buttons, TMsgDlgButtons{mbOK});
  EXPECT_EQ(chart.GetChartWindows().GetWindow(0)->GetSeries(0), base);
  EXPECT_EQ(chart.RetiredCount(), 0);
}

TEST_F(Charter, DeleteSelectionRefusesTheMainSeriesButDeletesTheRest) {
  test::DialogRecorder dialogs;
  chart.AddChartWindow();
  TSeries* other = chart.GetChartWindows().GetWindow(1)->AddSeries(std::make_unique<TTestBar>());
  base->Selected = true;
  other->Selected = true;
  int deleted = 0;
  chart.OnSeriesDeleted = [&](TCharter*) { ++deleted; };
  chart.DeleteSelection();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Main Data Series cannot be removed from the Chart.");
  EXPECT_EQ(chart.GetChartWindows().Count(), 1);  // the emptied pane went too
  EXPECT_EQ(chart.GetChartWindows().GetWindow(0)->GetSeries(0), base);
  EXPECT_TRUE(chart.Modified());
  EXPECT_EQ(deleted, 1);
}

TEST_F(Charter, AcceptedPropertiesThatEmptyTheChartShowTheFixedMessage) {
  test::DialogRecorder dialogs;
  SetSeriesPropertiesDialog([](TSeries& s) {
    s.SetSeriesData(nullptr);
    return true;
  });
  int notified = 0;
  struct Counter : IObserver {
    int* n;
    void Update(std::int32_t kind, const std::string&) override { *n += kind == kNotifySeriesEdited; }
  } counter;
  counter.n = &notified;
  base->Attach(&counter);
  EXPECT_TRUE(base->EditProperties());
  SetSeriesPropertiesDialog(nullptr);
  base->Detach(&counter);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Unable to display the chart using the chosen settings.");
  EXPECT_EQ(notified, 1);
}

TEST_F(Charter, NewRecordsExtendTheArrayExceptInStepThrough) {
  data->AddValues({1, 2, 0.5, 1.5}, D(2024, 5, 27));
  EXPECT_EQ(chart.DateArray().size(), 61u);
  EXPECT_EQ(chart.RightDate(), D(2024, 5, 27));
  chart.SetStepThroughMode(true, 0, false);
  ASSERT_TRUE(chart.StepThroughMode());
  data->AddValues({1, 2, 0.5, 1.5}, D(2024, 5, 28));
  EXPECT_EQ(chart.DateArray().size(), 61u);
}

TEST_F(Charter, StepThroughMovesToTheNextDayWithARecord) {
  chart.SetStepThroughMode(true, D(2024, 3, 8), false);
  ASSERT_TRUE(chart.StepThroughMode());
  ASSERT_EQ(chart.DrawingToolCount(), 1);
  TDrawingTool* line = chart.GetDrawingTool(0);
  EXPECT_EQ(line->GetName(), "Chart Step Through Line");
  EXPECT_EQ(line->StartDate, D(2024, 3, 8));
  EXPECT_EQ(line->EndValue, 50);
  EXPECT_EQ(chart.StepThroughMaxDate, chart.DateArray().back());
  int changes = 0;
  chart.OnStepThroughDateChanged = [&](TCharter*) { ++changes; };
  chart.StepThroughMinDate = D(2024, 3, 4);
  chart.SetStepThroughDate(D(2024, 3, 8));  // a Friday
  chart.StepThrough(1);
  EXPECT_EQ(chart.StepThroughDate(), D(2024, 3, 11));
  EXPECT_EQ(data->GetLastDate(), D(2024, 3, 11));
  // The array is built without the limit.
  EXPECT_EQ(chart.DateArray().size(), 60u);
  chart.SetStepThroughDate(chart.StepThroughMaxDate);
  chart.StepThrough(1);
  EXPECT_EQ(chart.StepThroughDate(), chart.StepThroughMaxDate);
  chart.SetStepThroughDate(D(2024, 3, 11));
  chart.StepThrough(-1);
  EXPECT_EQ(chart.StepThroughDate(), D(2024, 3, 8));
  EXPECT_GE(changes, 4);
  chart.SetStepThroughMode(false, 0, false);
  EXPECT_FALSE(chart.StepThroughMode());
  EXPECT_EQ(chart.DrawingToolCount(), 0);
  EXPECT_EQ(data->EndLimit(), 0);
}

TEST_F(Charter, StepThroughNeedsItsToolKind) {
  FreeChartRegistries();
  chart.SetStepThroughMode(true, kMonday, false);
  EXPECT_FALSE(chart.StepThroughMode());
}

TEST_F(Charter, ToolAndTextRemovalRequestsAreHonoured) {
  auto line = std::make_unique<TVerticalLine>();
  line->SetChartWindow(chart.GetChartWindows().GetWindow(0));
  TDrawingTool* tool = chart.AddDrawingTool(std::move(line));
  TMIVOTextItem* text = chart.AddTextItem(std::make_unique<TMIVOTextItem>());
  std::vector<TDrawingTool*> told;
  chart.OnDeleteDrawingTool = [&](TDrawingTool* t) { told.push_back(t); };
  tool->Delete();
  text->Delete();
  EXPECT_EQ(chart.DrawingToolCount(), 0);
  EXPECT_EQ(chart.TextItemCount(), 0);
  EXPECT_EQ(told, std::vector<TDrawingTool*>{tool});
  EXPECT_EQ(chart.RetiredCount(), 2);
  chart.FreeRetired();
  EXPECT_EQ(chart.RetiredCount(), 0);
  // Identities the chart does not hold change nothing.
  chart.Update(kNotifyToolRemoved, "12345");
  chart.Update(kNotifySeriesRemoved, "12345");
  EXPECT_EQ(chart.GetChartWindows().GetWindow(0)->SeriesCount(), 1);
}

TEST_F(Charter, ScaleSidesFollowTheVisibleAxes) {
  chart.AddChartWindow();
  TSeries* lower = chart.GetChartWindows().GetWindow(1)->AddSeries(std::make_unique<TTestBar>());
  base->PriceScale()->Location = 1;
  lower->PriceScale()->Location = 1;
  chart.ArrangePriceScaleSides();  // only the right axis shows
  EXPECT_EQ(base->PriceScale()->Location, 2);
  EXPECT_EQ(lower->PriceScale()->Location, 3);
  chart.LeftPriceAxis().SetVisible(true);
  base->PriceScale()->Location = 2;
  lower->PriceScale()->Location = 2;
  chart.ArrangePriceScaleSides();
  EXPECT_EQ(base->PriceScale()->Location, 3);
  EXPECT_EQ(lower->PriceScale()->Location, 3);
  // Both axes shown but no scale on the right: the right axis goes.
  base->PriceScale()->Location = 1;
  lower->PriceScale()->Location = 1;
  chart.ArrangePriceScaleSides();
  EXPECT_FALSE(chart.RightPriceAxis().Visible());
  // After the properties dialog only the per-pane halves run.
  chart.RightPriceAxis().SetVisible(true);
  lower->PriceScale()->Location = 0;
  chart.EnsureScalesOnVisibleAxes();
  EXPECT_EQ(lower->PriceScale()->Location, 3);
  EXPECT_EQ(base->PriceScale()->Location, 3);
}

TEST_F(Charter, ResetScalesMakesScalesAutomaticAndTakesTheDefaultSpacing) {
  base->PriceScale()->AutoTop = false;
  base->PriceScale()->AutoMaximumUnit = false;
  chart.SetBarSpacing(9);
  chart.SetRightDate(chart.DateArray()[10]);
  int offered = 0;
  chart.OnResetScales = [&](TCharter*, int& spacing) {
    offered = spacing;
    spacing = 4;
  };
  chart.ResetScales();
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(chart.BarSpacing(), 4);
  EXPECT_TRUE(base->PriceScale()->AutoTop);
  EXPECT_TRUE(base->PriceScale()->AutoMaximumUnit);
  EXPECT_EQ(chart.RightIndex(), 59);
  EXPECT_GT(base->PriceScale()->Top(), base->PriceScale()->Bottom());
}

TEST_F(Charter, ReloadedDataRebuildsAndTellsTheHost) {
  int changed = 0;
  chart.OnDataChanged = [&](TCharter*) { ++changed; };
  data->SetNotifyEnabled(false);
  data->AddValues({1, 2, 0.5, 1.5}, D(2024, 5, 27));
  data->SetNotifyEnabled(true);
  EXPECT_EQ(chart.DateArray().size(), 60u);
  chart.Update(kNotifyPricesChanged, "");
  EXPECT_EQ(chart.DateArray().size(), 61u);
  EXPECT_EQ(chart.RightDate(), D(2024, 5, 27));
  EXPECT_EQ(changed, 1);
  chart.SetStepThroughMode(true, 0, false);
  chart.Update(kNotifyPricesChanged, "");
  EXPECT_EQ(changed, 1);
}

TEST(ChartDefaults, BuiltInRecordsAndAnEmptyRegistry) {
  EXPECT_EQ(DefaultChartProperties.BarSpacing, 2);
  EXPECT_EQ(DefaultChartProperties.GradientEndColor, clNavy);
  EXPECT_DOUBLE_EQ(DefaultChartProperties.RightMargin, 4);
  EXPECT_EQ(DefaultChartProperties.CompressionPeriods, 0);
  EXPECT_TRUE(DefaultChartProperties.PromptToSaveOnModify);
  EXPECT_EQ(DefaultChartProperties.Font.Name, "Tahoma");
  EXPECT_EQ(DefaultChartProperties.Font.Size, 8);
  EXPECT_FALSE(DefaultLeftPriceAxisProperties.Visible);
  EXPECT_TRUE(DefaultRightPriceAxisProperties.Visible);
  EXPECT_EQ(DefaultRightPriceAxisProperties.Width, 70);
  EXPECT_EQ(DefaultRightPriceAxisProperties.GridColor, clSilver);
  EXPECT_EQ(DefaultBottomDateAxisProperties.Height, 15);
  EXPECT_TRUE(DefaultBottomDateAxisProperties.Visible);
  EXPECT_FALSE(DefaultTopDateAxisProperties.Visible);

  test::TempDir dir;
  SetChartRegistryHive(platform::TRegistryHive::Open(dir / "registry.reg"));
  TCharter chart;
  chart.LoadDefaultSettings();
  EXPECT_EQ(chart.Defaults, DefaultChartProperties);
  EXPECT_EQ(chart.BarSpacing(), 2);
  EXPECT_DOUBLE_EQ(chart.RightMarginBars(), 4);
  EXPECT_TRUE(chart.Locked);
  EXPECT_EQ(chart.Color(), clWhite);

  TExtRegistry r(ChartRegistryHive());
  ASSERT_TRUE(r.OpenKey("\\" + ChartsKey(), true));
  r.WriteBool("AlwaysUnlockCharts", true);
  r.WriteInteger("BarSpacing", 7);
  r.WriteInteger("RightMargin", 6);
  r.WriteString("Compression", "dcWeekly");
  r.WriteString("FontStyle", "Bold;Italic");
  r.WriteString("Color", "clYellow");
  TCharter user;
  user.LoadDefaultSettings();
  EXPECT_FALSE(user.Locked);
  EXPECT_EQ(user.BarSpacing(), 7);
  EXPECT_DOUBLE_EQ(user.RightMarginBars(), 6);
  EXPECT_EQ(user.Compression(), dcWeekly);
  EXPECT_EQ(user.Font().Style, kChartFontBold | kChartFontItalic);
  EXPECT_EQ(user.Color(), clYellow);
  r.WriteString("Compression", "dcFortnightly");  // no such value: the record's stays
  TCharter odd;
  odd.LoadDefaultSettings();
  EXPECT_EQ(odd.Defaults.Compression, dcDaily);
  SetChartRegistryHive(nullptr);
}

}  // namespace
}  // namespace mivo
