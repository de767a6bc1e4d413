// "Elliott Wave (Long Range)": its names, keys and pictures, its registration
// after the standard kind, copies across the kinds, a count that carries on
// over major points, and a chart page holding both kinds.
#include <gtest/gtest.h>

#include <QImage>

#include "chart/ChartRegistries.h"
#include "core/ObjectFilers.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "elliottwave/ElliottWaveHilite_NoMP.h"
#include "elliottwave/ElliottWaveRegistration.h"
#include "tests/elliottwave/WaveChartFixture.h"

namespace mivo {
namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new test::TEmptyHiveEnvironment);

TEST(ElliottWaveLongRange, NamesKeysHelpAndPicturesOfBothKinds) {
  TElliottWaveHiLite standard;
  TElliottWaveHiLite_NoMP longRange;
  struct {
    TElliottWaveHiLite* h;
    const char* type;
    const char* title;
    int help;
    const char* key;
  } rows[] = {
      {&standard, "Elliott Wave", "Elliott Wave [300]", 1946, "Software\\MIVO\\Mivo Desk\\Charts\\HiLites\\ElliottWave"},
      {&longRange, "Elliott Wave (Long Range)", "Elliott Wave (Long Range) [300]", 1947,
       "Software\\MIVO\\Mivo Desk\\Charts\\HiLites\\ElliottWave NMP"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.h->GetTypeName(), r.type);
    EXPECT_EQ(r.h->GetTitle(), r.title);
    EXPECT_EQ(r.h->GetShortName(), std::string("\"SeriesName=") + r.type + "\",\"MaximumDataPoints=300\"");
    EXPECT_EQ(r.h->HelpContext, r.help);
    EXPECT_EQ(r.h->SettingsKey(), r.key);
    EXPECT_EQ(r.h->Projection().SettingsKey, r.key);
    EXPECT_EQ(r.h->HiLiteModeKind(), hmHiLite);
    EXPECT_EQ(r.h->RefusedCompressionText(),
              "Elliott Wave and Elliott Wave (Long Range) only works with Daily, Weekly or Monthly data.");
    EXPECT_FALSE(r.h->LabelBitmap(2, false)->isNull()) << r.type;
    EXPECT_FALSE(r.h->LabelBitmap(7, false)->isNull()) << r.type;
    ASSERT_EQ(r.h->PointStyles().size(), 5u);
    EXPECT_FALSE(r.h->PointStyles()[0]->Bitmap.isNull()) << r.type;
  }
  // The long-range pictures are resources of their own under "NMP" names.
  for (const char* name : {"S_NMPEW_1BITMAP_1", "L_NMPEW_5BITMAP_5", "M_NMPEW_ABITMAP", "S_NMPEWA_3BITMAP",
                           "NMPSTYLE_1", "NMPSTYLE_5"})
    EXPECT_FALSE(QImage(QString(":/elliottwave/") + name + ".png").isNull()) << name;
  EXPECT_FALSE(standard.IsLongRange());
  EXPECT_TRUE(longRange.IsLongRange());
}

TEST(ElliottWaveLongRange, RegisteredRightAfterTheStandardKindOnce) {
  RegisterElliottWaveHiLite();
  RegisterElliottWaveHiLite();
  const int standard = HiLiteAgents().IndexOfExact("Elliott Wave");
  ASSERT_GE(standard, 0);
  EXPECT_EQ(HiLiteAgents().IndexOfExact("Elliott Wave (Long Range)"), standard + 1);
}

TEST(ElliottWaveLongRange, CopiesAcrossKindsTakeOnlyTheBase) {
  TElliottWaveHiLite standard;
  standard.MaximumDataPoints = 450;
  standard.CountStart = 45000;
  TElliottWaveHiLite_NoMP longRange;
  longRange.AssignFrom(standard);
  EXPECT_EQ(longRange.MaximumDataPoints, 300);
  EXPECT_EQ(longRange.CountStart, -1);
  TElliottWaveHiLite_NoMP other;
  other.MaximumDataPoints = 620;
  other.CountStart = 45010;
  longRange.AssignFrom(other);
  EXPECT_EQ(longRange.MaximumDataPoints, 620);
  EXPECT_EQ(longRange.CountStart, 45010);
  standard.AssignFrom(other);
  EXPECT_EQ(standard.MaximumDataPoints, 450);
  const std::unique_ptr<THiLite> clone = longRange.Clone();
  EXPECT_EQ(clone->GetTypeName(), "Elliott Wave (Long Range)");
  EXPECT_EQ(dynamic_cast<TElliottWaveHiLite&>(*clone).MaximumDataPoints, 620);
}

TEST(ElliottWaveLongRange, TheCountCarriesOnOverMajorPointsAlsoInAWalkThrough) {
  auto data = test::WaveSeries(100, test::UpwardCount(), EncodeDate(2022, 1, 3), 11);
  TElliottWaveHiLite standard;
  TElliottWaveHiLite_NoMP longRange;
  for (TElliottWaveHiLite* h : {static_cast<TElliottWaveHiLite*>(&standard), static_cast<TElliottWaveHiLite*>(&longRange)}) {
    h->ShowBusyCursor = false;
    h->MaximumDataPoints = 700;
    h->SetSeriesData(data.get());
  }
  ASSERT_GT(standard.MajorPointRestarts, 0);
  EXPECT_EQ(longRange.MajorPointRestarts, 0);
  EXPECT_GT(longRange.CountRuns, 0);
  // Stepping through earlier dates as a chart's walk-through does.
  longRange.SetMode(true);
  for (int back = 200; back >= 0; back -= 40) longRange.SetEvaluationDate(data->GetLastDate() - back);
  EXPECT_EQ(longRange.MajorPointRestarts, 0);
  EXPECT_EQ(longRange.HiLiteModeKind(), hmHiLite);
  // The count sees chart mode: the scanner's extra steps never run.
  EXPECT_EQ(longRange.GetHiLiteMode(), hmHiLite);
  standard.SetMode(true);
  EXPECT_EQ(standard.GetHiLiteMode(), hmScanner);
  longRange.SetMode(false);
}

TEST(ElliottWaveLongRange, AChartPageKeepsBothKindsWithTheirTitles) {
  RegisterChartSeries();
  RegisterElliottWaveHiLite();
  test::TWaveChart c(test::UpwardCount(), 100, 11);
  auto owned = std::make_unique<TElliottWaveHiLite_NoMP>();
  owned->ShowBusyCursor = false;
  owned->SetHiLiteChart(&c.Chart);
  owned->SetScaleSeries(c.Bars);
  TSeries* longRange = c.Pane->AddSeries(std::move(owned));
  longRange->SetSeriesData(c.Data.get());
  c.HiLite->MaximumDataPoints = 300;
  TObjectFiler filer;
  c.Chart.SaveToFiler(*filer.GetObject("Chart"), false);
  const std::string bytes = filer.SaveToBytes();

  TCharter reopened;
  reopened.OnGetSeriesDataSource = [&](TCharter*, TSeries*, const std::string&, const std::string&, std::int32_t) {
    return c.Data.get();
  };
  TObjectFiler back;
  back.LoadFromBytes(bytes);
  reopened.LoadFromFiler(*back.GetObject("Chart"));
  std::vector<std::string> titles;
  TChartWindow* pane = reopened.GetChartWindows().GetWindow(0);
  ASSERT_NE(pane, nullptr);
  for (int i = 0; i < pane->SeriesCount(); ++i)
    if (dynamic_cast<TElliottWaveHiLite*>(pane->GetSeries(i))) titles.push_back(pane->GetSeries(i)->GetTitle());
  EXPECT_EQ(titles, (std::vector<std::string>{"Elliott Wave [300]", "Elliott Wave (Long Range) [300]"}));
}

}  // namespace
}  // namespace mivo
