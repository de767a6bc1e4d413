// A sample stock's chart walked back and forth through its dates with the
// chart window's "Walk Thru" button and the frame's step buttons.
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "chart/DrawingTool.h"
#include "chart/MIVOCharter.h"
#include "chart/forms/ChartControl.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "tests/chartwindows/ChartWindowFixture.h"

namespace mivo::test {
namespace {

class ChartWalkThru : public ChartWindowFixture {
protected:
  void Click(QWidget* Button) {
    ASSERT_NE(Button, nullptr);
    ASSERT_TRUE(Button->isVisible()) << Button->objectName().toStdString() << " is not shown";
    QTest::mouseClick(Button, Qt::LeftButton);
    Drain();
  }
  // The count as its records hold it: each record's date and points.
  static std::vector<std::pair<TDateTime, double>> Waves(TElliottWaveHiLite& H) {
    std::vector<std::pair<TDateTime, double>> rows;
    TSeriesData& w = H.WaveData();
    for (w.First(); !w.Eof(); w.Next()) rows.emplace_back(w.CurrentDate(), w.GetValueByName("Price1"));
    return rows;
  }
  static int StepLines(TCharter& Chart) {
    int n = 0;
    for (int i = 0; i < Chart.DrawingToolCount(); ++i)
      n += Chart.GetDrawingTool(i)->GetName() == "Chart Step Through Line";
    return n;
  }
};

TDateTime D(int Y, int M, int Day) { return EncodeDate(Y, M, Day); }

TEST_F(ChartWalkThru, StepsTheChartAndItsHighlighterThroughTheDates) {
  TfrmChart* window = NewChart("MSFT");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsStudyShown(kStudyHiLite, "Elliott Wave"));
  TFrameMivoChart& frame = *window->Frame();
  TCharter& chart = frame.Chart();
  auto* ew = dynamic_cast<TElliottWaveHiLite*>(frame.HiLiteDetails().GetHiLite("Elliott Wave"));
  ASSERT_NE(ew, nullptr);
  TSeriesData& data = *chart.BaseSeries()->GetSeriesData();
  // The sample bars end on the Tuesday before the test clock's Wednesday.
  const TDateTime last = D(2026, 12, 22);
  ASSERT_EQ(std::trunc(data.GetLastDate()), last);
  const TDateTime first = std::trunc(data.FirstDate());
  const auto waves = Waves(*ew);
  ASSERT_FALSE(waves.empty());
  auto* steps = frame.findChild<QWidget*>("pnlStepThroughButtons");
  ASSERT_NE(steps, nullptr);
  EXPECT_FALSE(steps->isVisible());

  ClickBarCommand(*window, "btnWalkThru");
  ASSERT_TRUE(window->WalkThru());
  EXPECT_TRUE(chart.StepThroughMode());
  EXPECT_TRUE(steps->isVisible());
  EXPECT_EQ(StepLines(chart), 1);
  EXPECT_EQ(ew->THiLite::HiLiteMode(), hmScanner);

  struct Step {
    const char* Button;
    TDateTime Date;
  } const table[] = {
      {nullptr, last},                        // on: at the last bar
      {"btnPreviousWeek", D(2026, 12, 15)},   // a week back
      {"btnPreviousWeek", D(2026, 12, 8)},    // and another
      {"btnPreviousDay", D(2026, 12, 7)},     // Monday
      {"btnPreviousDay", D(2026, 12, 4)},     // over the weekend to Friday
      {"btnNextDay", D(2026, 12, 7)},         // a Friday steps to Monday
      {"btnNextWeek", D(2026, 12, 14)},
      {"btnLastDay", last},
      {"btnNextDay", last},                   // the end holds
      {"btnNextWeek", last},
      {"btnFirstDay", first},
      {"btnPreviousDay", first},              // so does the start
      {"btnNextWeek", std::trunc(first) + 7}, // the sample starts on a weekday
  };
  for (const Step& s : table) {
    if (s.Button) Click(frame.findChild<QToolButton*>(s.Button));
    const std::string at = s.Button ? s.Button : "Walk Thru";
    EXPECT_EQ(chart.StepThroughDate(), s.Date) << at << " to " << DateToStr(s.Date);
    // The chart's last shown bar, the highlighter evaluated at it and nothing of its count after it.
    EXPECT_EQ(std::trunc(data.GetLastDate()), s.Date) << at;
    EXPECT_EQ(ew->EvaluationDate(), s.Date) << at;
    TSeriesData& waves = ew->WaveData();
    for (waves.First(); !waves.Eof(); waves.Next()) ASSERT_LT(waves.CurrentDate(), s.Date + 1) << at;
    if (s.Button && std::string(s.Button) == "btnPreviousWeek" && s.Date == D(2026, 12, 15))
      Picture(window, "chart-walk-thru");
  }

  ClickBarCommand(*window, "btnWalkThru");
  EXPECT_FALSE(window->WalkThru());
  EXPECT_FALSE(chart.StepThroughMode());
  EXPECT_FALSE(steps->isVisible());
  EXPECT_EQ(StepLines(chart), 0);
  EXPECT_EQ(ew->THiLite::HiLiteMode(), hmHiLite);
  EXPECT_LE(ew->EvaluationDate(), 0);
  EXPECT_EQ(std::trunc(data.GetLastDate()), last);
  EXPECT_EQ(chart.RightDate(), chart.DateArray().back());
  // The chart's own count again, not one reaching back from a walked date.
  EXPECT_EQ(Waves(*ew), waves);
}

}  // namespace
}  // namespace mivo::test
