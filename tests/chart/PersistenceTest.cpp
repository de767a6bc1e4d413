// The "Chart" object of a document: a round trip with panes, series, tools
// and texts; defaults where keys are missing; the dates kept on reading.
#include <gtest/gtest.h>

#include "chart/MIVOCharter.h"
#include "core/ObjectFilers.h"
#include "tests/chart/InteractionSupport.h"

namespace mivo {
namespace {

using namespace test;

const TDateTime kMonday = EncodeDate(2024, 3, 4);

struct PersistenceFixture : ::testing::Test {
  TTestKinds kinds;
  TTestTools tools;
  std::unique_ptr<TSeriesData> data = MakeDailyData(Weekdays(kMonday, 120));

  // A chart whose series ask for their prices get this fixture's data.
  void Host(TCharter& c) {
    c.OnGetSeriesDataSource = [this](TCharter*, TSeries*, const std::string&, const std::string&, std::int32_t) {
      return data.get();
    };
  }
  std::string Save(TCharter& c, bool AsTemplate = false) {
    TObjectFiler filer;
    c.SaveToFiler(*filer.GetObject("Chart"), AsTemplate);
    return filer.SaveToBytes();
  }
  void Load(TCharter& c, const std::string& bytes) {
    TObjectFiler filer;
    filer.LoadFromBytes(bytes);
    c.LoadFromFiler(*filer.GetObject("Chart"));
  }
};

TEST_F(PersistenceFixture, RoundTripKeepsSettingsPanesSeriesToolsAndTexts) {
  TCharter chart;
  Host(chart);
  SetUpBase(chart, data.get());
  chart.SetBarSpacing(5);
  chart.SetDisplayWeekends(true);
  chart.SetColor(clYellow);
  chart.SetGradientFill(true);
  chart.SetGradientDirection(static_cast<TGradientDirection>(2));
  chart.Locked = false;
  chart.DisplayTimePriceOfCursor = true;
  TChartWindow* first = chart.GetChartWindows().GetWindow(0);
  first->AddSeries(std::make_unique<TTestLine>());
  chart.AddChartWindow();
  chart.GetChartWindows().GetWindow(1)->AddSeries(std::make_unique<TTestOverlay>());
  auto tool = std::make_unique<TTrendTool>();
  tool->SetChartWindow(first);
  tool->SetSeries(first->GetSeries(0));
  tool->StartDate = kMonday + 7;
  tool->EndDate = kMonday + 21;
  tool->StartValue = 12.5;
  tool->EndValue = 20.25;
  chart.AddDrawingTool(std::move(tool));
  auto text = std::make_unique<TMIVOTextItem>();
  text->Pane = first;
  text->Series = first->GetSeries(0);
  text->Text = "Breakout";
  text->Date = kMonday + 14;
  text->Value = 18;
  chart.AddTextItem(std::move(text));
  chart.SetModified(true);

  const std::string bytes = Save(chart);
  EXPECT_FALSE(chart.Modified());

  TCharter back;
  Host(back);
  back.SetChartSize(400, 600);
  Load(back, bytes);
  EXPECT_EQ(back.BarSpacing(), 5);
  EXPECT_TRUE(back.DisplayWeekends());
  EXPECT_EQ(back.Color(), clYellow);
  EXPECT_TRUE(back.GradientFill());
  EXPECT_EQ(static_cast<int>(back.GradientDirection()), 2);
  EXPECT_FALSE(back.Locked);
  EXPECT_TRUE(back.DisplayTimePriceOfCursor);
  ASSERT_NE(back.BaseSeries(), nullptr);
  EXPECT_EQ(back.BaseSeries()->GetTypeName(), "Test Bar");
  ASSERT_EQ(back.GetChartWindows().Count(), 2);
  EXPECT_EQ(back.GetChartWindows().GetWindow(0)->SeriesCount(), 2);
  EXPECT_EQ(back.GetChartWindows().GetWindow(0)->GetSeries(1)->GetTypeName(), "Test Line");
  EXPECT_EQ(back.GetChartWindows().GetWindow(1)->GetSeries(0)->GetTypeName(), "Test Overlay");
  ASSERT_EQ(back.DrawingToolCount(), 1);
  EXPECT_EQ(back.GetDrawingTool(0)->GetName(), "Test Trend");
  EXPECT_DOUBLE_EQ(back.GetDrawingTool(0)->EndValue, 20.25);
  EXPECT_EQ(back.GetDrawingTool(0)->StartDate, kMonday + 7);
  ASSERT_EQ(back.TextItemCount(), 1);
  EXPECT_EQ(back.GetTextItem(0)->Text, "Breakout");
  EXPECT_EQ(back.GetTextItem(0)->Date, kMonday + 14);
}

TEST_F(PersistenceFixture, MissingKeysReadTheDefaultsRecord) {
  TCharter chart;
  Host(chart);
  chart.SetChartSize(400, 600);
  chart.Defaults.BarSpacing = 7;
  chart.Defaults.Color = clAqua;
  chart.Defaults.DisplayWeekends = true;
  chart.Defaults.RightMargin = 3;
  chart.Defaults.Font.Name = "Verdana";
  TObjectFiler filer;
  TObjectFilerObject* o = filer.GetObject("Chart");
  o->GetObject("BaseSeries")->WriteString("SeriesName", "Test Bar");
  chart.LoadFromFiler(*o);
  EXPECT_EQ(chart.BarSpacing(), 7);
  EXPECT_EQ(chart.Color(), clAqua);
  EXPECT_TRUE(chart.DisplayWeekends());
  EXPECT_DOUBLE_EQ(chart.RightMarginBars(), 3);
  EXPECT_EQ(chart.Font().Name, "Verdana");
  EXPECT_TRUE(chart.Locked);  // a chart without the key opens locked
  EXPECT_FALSE(chart.DisplayTimePriceOfCursor);
  EXPECT_EQ(chart.Compression(), dcDaily);
}

TEST_F(PersistenceFixture, UnknownCompressionNameReadsTheDefaultsCompression) {
  TCharter other;
  Host(other);
  other.SetChartSize(400, 600);
  other.Defaults.Compression = dcWeekly;
  TObjectFiler f2;
  TObjectFilerObject* o2 = f2.GetObject("Chart");
  o2->WriteString("Compression", "dcFortnightly");
  // Without a base series the chart keeps what it read.
  o2->GetObject("BaseSeries")->WriteString("SeriesName", "No Such Kind");
  EXPECT_THROW(other.LoadFromFiler(*o2), std::exception);
  EXPECT_EQ(other.Compression(), dcWeekly);
  EXPECT_EQ(other.BaseSeries(), nullptr);
  EXPECT_FALSE(other.UpdateLocked());  // the bracket was closed
}

TEST_F(PersistenceFixture, UnknownBaseKindRaisesTheMessage) {
  TCharter chart;
  Host(chart);
  chart.SetChartSize(400, 600);
  TObjectFiler filer;
  TObjectFilerObject* o = filer.GetObject("Chart");
  o->GetObject("BaseSeries")->WriteString("SeriesName", "Unknown Kind");
  try {
    chart.LoadFromFiler(*o);
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Base Series Available not for this Chart");
  }
}

// A page in which two series take each other's price scale, and one with a
// chain of three links back to its start: each loop's closing link is
// refused on loading, and every series finds a scale to draw with.
TEST_F(PersistenceFixture, ScaleLinksThatComeBackToTheirStartAreRefused) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<int, int>> Links;  // pane series: Index1 takes Index2's scale
    std::vector<int> Kept;                   // per series the index of its scale series, -1 for none
  };
  const TCase cases[] = {
      {"each other's", {{1, 2}, {2, 1}}, {-1, 2, -1}},
      {"a chain of three", {{1, 2}, {2, 3}, {3, 1}}, {-1, 2, 3, -1}},
      {"to itself", {{1, 1}, {2, 1}}, {-1, -1, 1}},
  };
  for (const TCase& c : cases) {
    TCharter chart;
    Host(chart);
    SetUpBase(chart, data.get());
    TChartWindow* pane = chart.GetChartWindows().GetWindow(0);
    while (pane->SeriesCount() < static_cast<int>(c.Kept.size())) pane->AddSeries(std::make_unique<TTestLine>());
    TObjectFiler filer;
    chart.SaveToFiler(*filer.GetObject("Chart"), false);
    TObjectFilerObject* panes = filer.GetObject("Chart")->Objects().FindByName("WindowList");
    ASSERT_NE(panes, nullptr) << c.Name;
    TObjectFilerObject* links = panes->Objects().GetItem(0)->Objects().FindByName("LinkedSeriesList");
    ASSERT_NE(links, nullptr) << c.Name;
    links->Objects().Clear();
    for (const auto& [from, to] : c.Links) {
      auto link = std::make_unique<TObjectFilerObject>("LinkedSeries");
      link->WriteInteger("Index1", from);
      link->WriteInteger("Index2", to);
      links->Objects().Add(std::move(link));
    }
    TCharter loaded;
    Host(loaded);
    loaded.SetChartSize(400, 600);
    Load(loaded, filer.SaveToBytes());
    TChartWindow* back = loaded.GetChartWindows().GetWindow(0);
    ASSERT_EQ(back->SeriesCount(), static_cast<int>(c.Kept.size())) << c.Name;
    for (int i = 0; i < back->SeriesCount(); ++i) {
      TSeries* shared = back->GetSeries(i)->GetScaleSeries();
      EXPECT_EQ(shared ? back->IndexOfSeries(shared) : -1, c.Kept[static_cast<std::size_t>(i)]) << c.Name << " " << i;
      back->GetSeries(i)->PriceToY(10);  // ends
    }
  }
}

TEST_F(PersistenceFixture, EndDateIsReadAsAWholeDay) {
  const TDateTime last = data->GetLastDate();
  struct Case {
    double Stored;
    TDateTime Expected;
  } cases[] = {{last + 10.75, last + 11}, {last + 10.25, last + 10}, {last - 30.0, last}};
  for (const Case& c : cases) {
    TCharter chart;
    Host(chart);
    chart.SetChartSize(400, 600);
    TObjectFiler filer;
    TObjectFilerObject* o = filer.GetObject("Chart");
    o->WriteFloat("EndDateTime", c.Stored);
    o->GetObject("BaseSeries")->WriteString("SeriesName", "Test Bar");
    chart.LoadFromFiler(*o);
    EXPECT_EQ(chart.FutureEndDate(), c.Expected) << c.Stored;
  }
}

TEST_F(PersistenceFixture, RightDateBeforeTheNewestBarOpensAtTheNewestBar) {
  const TDateTime last = data->GetLastDate();
  TCharter chart;
  Host(chart);
  chart.SetChartSize(400, 600);
  TObjectFiler filer;
  TObjectFilerObject* o = filer.GetObject("Chart");
  o->WriteFloat("RightDate", last - 365);
  o->WriteFloat("EndDateTime", last);
  o->GetObject("BaseSeries")->WriteString("SeriesName", "Test Bar");
  chart.LoadFromFiler(*o);
  EXPECT_EQ(chart.RightDate(), last);
}

TEST_F(PersistenceFixture, WideRightMarginFallsBackToTheDefaultsRecord) {
  TCharter chart;
  Host(chart);
  chart.SetChartSize(400, 600);
  chart.Defaults.RightMargin = 4;
  TObjectFiler filer;
  TObjectFilerObject* o = filer.GetObject("Chart");
  o->WriteInteger("BarSpacing", 1);  // bar width 4
  o->WriteFloat("RightMarginBars", 500);
  o->GetObject("BaseSeries")->WriteString("SeriesName", "Test Bar");
  chart.LoadFromFiler(*o);
  EXPECT_DOUBLE_EQ(chart.RightMarginBars(), 4);
}

TEST_F(PersistenceFixture, TemplateCarriesNoDates) {
  TCharter chart;
  Host(chart);
  SetUpBase(chart, data.get());
  TObjectFiler filer;
  chart.SaveToFiler(*filer.GetObject("Chart"), true);
  TObjectFilerObject* o = filer.GetObject("Chart");
  EXPECT_EQ(o->Properties().FindByName("EndDateTime"), nullptr);
  EXPECT_EQ(o->Properties().FindByName("RightDate"), nullptr);
  EXPECT_NE(o->Objects().FindByName("BaseSeries"), nullptr);
  EXPECT_NE(o->Objects().FindByName("WindowList"), nullptr);
  EXPECT_NE(o->Objects().FindByName("BottomDateAxis"), nullptr);
}

TEST_F(PersistenceFixture, NotificationsForUnknownObjectsChangeNothing) {
  TMessageCapture messages;
  TCharter chart;
  SetUpBase(chart, data.get());
  TChartWindow* first = chart.GetChartWindows().GetWindow(0);
  chart.Update(kNotifySeriesRemoved, first->GetSeries(0)->IdentityText());
  EXPECT_EQ(first->SeriesCount(), 1);
  ASSERT_EQ(messages.Texts.size(), 1u);
  EXPECT_EQ(messages.Texts[0], "Main Data Series cannot be removed from the Chart.");
  chart.Update(kNotifyToolRemoved, "12345");
  chart.Update(kNotifyTextRemoved, "12345");
  EXPECT_EQ(first->SeriesCount(), 1);
}

}  // namespace
}  // namespace mivo
