// The highlighter base's evaluation mode, evaluation date, busy-cursor flag
// and data-window texts.
#include <gtest/gtest.h>

#include "hilites/MajorPoints.h"

namespace mivo {
namespace {

TEST(HiLiteMode, ThreeValuedModeWithTheStepThroughSwitch) {
  TMajorPointHiLite6040 h;  // any kind will do
  EXPECT_EQ(h.HiLiteMode(), hmHiLite);
  EXPECT_TRUE(h.ShowBusyCursor);
  IChartHiLite& asChart = h;
  asChart.SetMode(true);  // the chart's step-through of dates
  EXPECT_EQ(h.HiLiteMode(), hmScanner);
  EXPECT_TRUE(h.StepThroughMode());
  asChart.SetMode(false);
  EXPECT_EQ(h.HiLiteMode(), hmHiLite);
  EXPECT_FALSE(h.StepThroughMode());
  h.SetMode(hmBackTest);
  EXPECT_EQ(h.HiLiteMode(), hmBackTest);
  EXPECT_EQ(static_cast<int>(hmBackTest), 2);
  h.SetMode(hmHiLite);
  EXPECT_EQ(h.HiLiteMode(), hmHiLite);
}

TEST(HiLiteMode, EvaluationDateStartsUnset) {
  TMajorPointHiLite6040 h;
  EXPECT_EQ(h.EvaluationDate(), -1);
  EXPECT_FALSE(h.EvaluationDateSet());
  h.SetEvaluationDate(45000);
  EXPECT_EQ(h.EvaluationDate(), 45000);
  EXPECT_TRUE(h.EvaluationDateSet());
}

TEST(HiLiteMode, DataWindowTextsOutsideTheCalculatedRangeAreIgnored) {
  TMajorPointHiLite6040 h;
  h.SetDataWindowText(100, "before any range");
  h.SetCalculatedRange(100, 110);
  EXPECT_EQ(h.GetDataWindowText(100), "");
  for (int day : {99, 100, 110, 111}) h.SetDataWindowText(day, "W3|Ebot=1.00");
  EXPECT_EQ(h.GetDataWindowText(99), "");
  EXPECT_EQ(h.GetDataWindowText(100), "W3|Ebot=1.00");
  EXPECT_EQ(h.GetDataWindowText(110), "W3|Ebot=1.00");
  EXPECT_EQ(h.GetDataWindowText(111), "");
  h.SetCalculatedRange(95, 120);  // a new range starts without texts
  EXPECT_EQ(h.GetDataWindowText(100), "");
}

}  // namespace
}  // namespace mivo
