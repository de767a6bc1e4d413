// The popup menus the chart shows for its series: every registered chart
// series and HiLite kind has the items of its own menu builder, and the
// Elliott-wave HiLite's "Always Show Target" works from a right click.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "chart/ChartRegistries.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/MIVOCharterBarSeries.h"
#include "chart/forms/ChartControl.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "elliottwave/ElliottWaveRegistration.h"
#include "tests/elliottwave/ElliottWaveHiLiteFixtures.h"
#include "tests/elliottwave/WaveChartFixture.h"
#include "tests/indicators/IndicatorTestSupport.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new test::TEmptyHiveEnvironment);

constexpr std::uint32_t kUpSeed = 11;

std::vector<std::string> Captions(const TChartMenu& Menu) {
  std::vector<std::string> out;
  for (const TChartMenuItem& i : Menu.Items) out.push_back(i.Caption);
  return out;
}

// The menu as the chart pops it up for a made series of each registered kind.
TEST(SeriesPopups, EveryRegisteredKindShowsTheItemsOfItsOwnBuilder) {
  RegisterChartSeries();
  RegisterElliottWaveHiLite();
  const std::vector<std::string> tail = {"-", "Cu&t", "&Copy", "&Delete", "-", "&Help"};
  auto with = [&](std::vector<std::string> head) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const std::map<std::string, std::vector<std::string>> expected = {
      {"Bar", with({"Bar &Properties", "Chart T&ype"})},
      {"CandleStick", with({"CandleStick &Properties", "Chart T&ype"})},
      {"Line", with({"Line &Properties", "Chart T&ype"})},
      {"Point & Figure", with({"Point and Figure &Properties", "Chart T&ype"})},
      {"Point Swing", with({"Point Swing &Properties", "Chart T&ype"})},
      {"Time Swing", with({"Time Swing &Properties", "Chart T&ype"})},
      {"Elliott Wave", with({"Elliott Wave &Properties", "Always Show Target"})},
      {"Elliott Wave (Long Range)", with({"Elliott Wave (Long Range) &Properties", "Always Show Target"})},
  };
  std::vector<std::string> kinds;
  for (TSeriesAgentList* registry : {&ChartSeriesTypes(), &HiLiteAgents()}) {
    for (int i = 0; i < registry->Count(); ++i) {
      const std::string kind = registry->Caption(i);
      SCOPED_TRACE(kind);
      kinds.push_back(kind);
      std::unique_ptr<TSeries> series = registry->Agent(i)->CreateSeries();
      ASSERT_NE(series, nullptr);
      series->UpdatePopupMenu({0, 0});
      const auto row = expected.find(kind);
      ASSERT_NE(row, expected.end()) << "a registered kind without a row in the table";
      EXPECT_EQ(Captions(series->PopupMenu()), row->second);
    }
  }
  EXPECT_EQ(kinds.size(), expected.size());
}

// A chart control with bars and an Elliott-wave count over them.
struct TWaveControl {
  TWaveControl() : Data(test::WaveSeries(100, test::UpwardCount(), EncodeDate(2022, 1, 3), kUpSeed)) {
    Control.resize(1100, 560);
    Control.show();
    TCharter& chart = Control.Chart();
    HiLite = test::AddWaveSeries(chart, Data.get(), Bars);
    chart.SetBarSpacing(1);  // one day to a slot: a label is hit on its own day
    chart.SetRightDate(Data->GetLastDate());
    chart.RecalculatePriceScales();
    chart.RenderBuffer();
    QApplication::processEvents();
  }
  // A point on the label of the last visible wave peak.
  QPoint OnPeakLabel() {
    TCharter& chart = Control.Chart();
    TSeriesData& w = HiLite->WaveData();
    std::vector<std::pair<double, double>> peaks;  // date, price: the hit test moves the rows' cursor
    for (w.First(); !w.Eof(); w.Next())
      if (w.GetValueByName("Price1") != 0 && w.GetValueByName("WaveTrend1") != 0)
        peaks.push_back({std::trunc(w.CurrentDate()), w.GetValueByName("Price1")});
    QPoint at(-1, -1);
    for (const auto& [date, price] : peaks) {
      // The x whose slot holds the peak's day.
      int x = -1;
      for (int dx = -8; dx <= 8 && x < 0; ++dx) {
        const int c = chart.DateToX(date) + dx;
        if (c > 0 && std::trunc(chart.XToDate(c)) == date) x = c;
      }
      if (x <= 0) continue;
      // On the label and off the bars, which the chart asks first.
      const int f = HiLite->PriceToY(price);
      for (int y = f - 40; y <= f; ++y)
        if (HiLite->HitTest(x, y) && !Bars->HitTest(x, y)) {
          at = QPoint(x, y);
          break;
        }
    }
    return at;
  }
  QMenu* RightClick(QPoint At) {
    QTest::mouseClick(&Control, Qt::RightButton, {}, At);
    QApplication::processEvents();
    return Control.LastPopupMenu();
  }
  std::unique_ptr<TSeriesData> Data;
  TChartControl Control;
  TSeries* Bars = nullptr;
  TElliottWaveHiLite* HiLite = nullptr;
};

std::vector<std::string> ActionTexts(QMenu* Menu) {
  std::vector<std::string> out;
  for (QAction* a : Menu->actions()) out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  return out;
}

void Keep(QWidget* W, const std::string& Name) {
  test::TempDir dir;
  const auto file = dir / Name;
  ASSERT_TRUE(W->grab().save(QString::fromStdString(file.string())));
  test::KeepPicture(file, Name);
}

TEST(ElliottWavePopup, ARightClickOnAWaveLabelTogglesAlwaysShowTarget) {
  TWaveControl c;
  const QPoint label = c.OnPeakLabel();
  ASSERT_GT(label.x(), 0);
  QMenu* menu = c.RightClick(label);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isVisible());
  const std::vector<std::string> texts = ActionTexts(menu);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Elliott Wave &Properties");
  EXPECT_EQ(texts[1], "Always Show Target");
  QAction* always = menu->actions()[1];
  EXPECT_TRUE(always->isEnabled());
  EXPECT_FALSE(always->isChecked());
  Keep(menu, "elliott-wave-popup.png");

  // Wave 4's time window as if it had ended before the last bar: the
  // projection is drawn only once the item is on.
  TTimePriceProjection& p = c.HiLite->Projection();
  const double last = std::trunc(c.Data->GetLastDate());
  auto drawnLines = [&] {
    p.W4TimeStart = last - 40;
    p.W4TimeEnd = last - 10;
    test::TRecordingCanvas canvas;
    p.Draw(canvas, *c.HiLite, last);
    return canvas.Count("LineTo");
  };
  ASSERT_EQ(p.Wave->PointCount(), 4);
  EXPECT_EQ(drawnLines(), 0);
  const int layouts = c.Control.Chart().LayoutCount();
  always->trigger();
  menu->close();
  EXPECT_TRUE(p.AlwaysShowTarget);
  EXPECT_EQ(c.Control.Chart().LayoutCount(), layouts + 1);  // redrawn
  EXPECT_GT(drawnLines(), 1);

  // Ticked on the next right click; a second click takes it off again.
  menu = c.RightClick(label);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(ActionTexts(menu)[1], "Always Show Target");
  EXPECT_TRUE(menu->actions()[1]->isChecked());
  Keep(menu, "elliott-wave-popup-ticked.png");
  menu->close();
  p.W4TimeStart = last - 40;
  p.W4TimeEnd = last - 10;
  c.Control.Chart().RenderBuffer();
  c.Control.update();
  QApplication::processEvents();
  Keep(&c.Control, "elliott-wave-target-kept.png");
  menu = c.RightClick(label);
  menu->actions()[1]->trigger();
  menu->close();
  EXPECT_FALSE(p.AlwaysShowTarget);
}

}  // namespace
}  // namespace mivo
