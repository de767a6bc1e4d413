// The "Elliott Wave" highlighter: names, settings, the count driver in chart
// and evaluation modes, its records, hit tests and persistence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Formatting.h"
#include "base/Exception.h"
#include "core/ExtRegistry.h"
#include "core/ObjectFilers.h"
#include "chart/ChartRegistries.h"
#include "tests/support/DialogRecorder.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "tests/elliottwave/ElliottWaveHiLiteFixtures.h"
#include "tests/elliottwave/WaveChartFixture.h"
#include "tests/indicators/IndicatorTestSupport.h"
#include "tests/support/TestSupport.h"
#include "chart/MIVOCharterBarSeries.h"
#include "chart/forms/ChartCanvasQt.h"

namespace mivo {
namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new test::TEmptyHiveEnvironment);

using test::TWaveChart;

constexpr std::uint32_t kUpSeed = 11, kDownSeed = 5;

std::unique_ptr<TSeriesData> UpSeries() { return test::WaveSeries(100, test::UpwardCount(), EncodeDate(2022, 1, 3), kUpSeed); }

std::unique_ptr<TElliottWaveHiLite> Counted(TSeriesData& Data, int Points = 700) {
  auto h = std::make_unique<TElliottWaveHiLite>();
  h->ShowBusyCursor = false;
  h->MaximumDataPoints = Points;
  h->SetSeriesData(&Data);
  return h;
}

// Point codes of WaveData in date order, with their "WavePoints".
std::vector<std::pair<int, int>> Codes(TSeriesData& w) {
  std::vector<std::pair<int, int>> out;
  for (w.First(); !w.Eof(); w.Next())
    if (w.GetValueByName("WavePoint1") != 0)
      out.push_back({static_cast<int>(w.GetValueByName("WavePoint1")), static_cast<int>(w.GetValueByName("WavePoints"))});
  return out;
}

TEST(ElliottWaveNames, TitleShortNameAndParameters) {
  TElliottWaveHiLite h;
  EXPECT_EQ(h.GetTypeName(), "Elliott Wave");
  EXPECT_EQ(h.MaximumDataPoints, 300);
  EXPECT_EQ(h.GetTitle(), "Elliott Wave [300]");
  EXPECT_EQ(h.GetShortName(), "\"SeriesName=Elliott Wave\",\"MaximumDataPoints=300\"");
  EXPECT_EQ(h.HelpContext, 1946);
  EXPECT_FALSE(h.AllowsCompression(dcMinute));
  EXPECT_FALSE(h.AllowsCompression(dcHourly));
  EXPECT_TRUE(h.AllowsCompression(dcWeekly));
  h.ApplyParameterStrings(std::vector<std::string>{"MaximumDataPoints=250", "W4DeviationLevel2=1.25", "OscShort="});
  EXPECT_EQ(h.MaximumDataPoints, 250);
  EXPECT_DOUBLE_EQ(h.W4DeviationLevel2, 1.25);
  EXPECT_THROW(h.ApplyParameterStrings(std::vector<std::string>{"W3DeviationLevel1=wide"}), EConvertError);
  EXPECT_DOUBLE_EQ(h.RMF(), 0);
  // The chart's start extent is point 2's date, and 0 while there are two points or fewer.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h.GetStartDateExtent(), 0);
    auto p = std::make_unique<TElliottWavePoint>(45000.0 + 10 * i);
    h.ElliottWave().Points.Add(std::move(p));
  }
  EXPECT_EQ(h.GetStartDateExtent(), 45020.0);
}

TEST(ElliottWaveNames, BarsToDateCountsWeekdays) {
  const double monday = EncodeDate(2024, 1, 8), saturday = EncodeDate(2024, 1, 6);
  struct {
    TDataCompression c;
    double a, b;
    int expected;
  } rows[] = {
      {dcWeekly, monday, monday + 11, 2},       // Mon .. Fri a week later: 10 weekdays
      {dcWeekly, saturday, saturday + 1, 1},    // no weekday at all
      {dcWeekly, monday, monday + 15, 2},       // 12 weekdays: 2.4
      {dcWeekly, monday, monday + 16, 3},       // 13 weekdays: 2.6
      {dcDaily, monday, monday + 4, 5},
      {dcMonthly, monday, monday + 63, 1},      // 46 weekdays: 1.48
      {dcMonthly, monday, monday + 64, 2},      // 47 weekdays: 1.52
      {dcDaily, monday + 4, monday, 5},         // either order
  };
  for (const auto& r : rows) EXPECT_EQ(BarsToDate(r.c, r.a, r.b), r.expected) << r.a << " " << r.b;
}

TEST(ElliottWaveCount, ChartModeCountsTheImpulseItsCorrectionAndTheNextCount) {
  auto data = UpSeries();
  auto h = Counted(*data);
  const std::vector<std::pair<int, int>> expected = {{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 7}, {7, 0},
                                                     {8, 0}, {9, 0}, {2, 4}, {3, 4}, {4, 4}};
  EXPECT_EQ(Codes(h->WaveData()), expected);
  ASSERT_EQ(h->ElliottWave().PointCount(), 4);
  EXPECT_EQ(h->CurrentWave, 3);
  EXPECT_EQ(h->GetStartDateExtent(), h->ElliottWave().Point(2)->PointDate);
  EXPECT_EQ(h->ElliottWave().Trend, 1);
  // The finished impulse spans the records; the A-B-C range follows it.
  EXPECT_EQ(h->CountStart, data->GetFirstDate());
  EXPECT_EQ(h->LastCountStart, h->ElliottWave().Point(0)->PointDate);
  ASSERT_GE(h->ABCRanges().Count(), 2);
  EXPECT_EQ(h->ABCRanges().GetItem(1)->Points.Count(), 3);
  // Four points and the last bar inside wave 4's window: the projection is computed.
  EXPECT_NE(h->Projection().Wave3Bars, -1);
  EXPECT_GT(h->Projection().W5TimeEnd, data->GetLastDate());
  EXPECT_EQ(h->GetEndDateExtent(), h->Projection().W5TimeEnd);
}

TEST(ElliottWaveCount, DownwardSeriesCountsAFallingImpulse) {
  auto data = test::WaveSeries(200, test::DownwardCount(), EncodeDate(2022, 1, 3), kDownSeed);
  auto h = Counted(*data);
  const auto codes = Codes(h->WaveData());
  int six = 0;
  for (auto [code, points] : codes) six += code == 6 && points == 7;
  EXPECT_EQ(six, 1);
  EXPECT_EQ(h->ElliottWave().Trend, 0);
  TSeriesData& w = h->WaveData();
  for (w.First(); !w.Eof(); w.Next())
    if (w.GetValueByName("WavePoint1") == 6) {
      EXPECT_EQ(w.GetValueByName("WaveTrend1"), 0);  // wave 5 a trough
    }
}

TEST(ElliottWaveCount, ShortWindowHourlyDataAndNoData) {
  auto data = UpSeries();
  // A window longer than the data starts at the first record.
  auto h = Counted(*data, 5000);
  EXPECT_EQ(h->CountStart, data->GetFirstDate());
  // With the default window of 300 bars the count starts 300 bars back.
  auto d300 = Counted(*data, 300);
  data->Last();
  data->MoveBy(-300);
  EXPECT_EQ(d300->CountStart, std::trunc(data->CurrentDate()));
  // Hourly data is never counted.
  TSeriesData hourly(dcHourly, 1);
  hourly.AddFieldNames({"Open", "High", "Low", "Close"});
  for (int i = 0; i < 200; ++i) hourly.AddValues({10, 11, 9, 10.0 + i % 7}, 45000 + i / 24.0);
  TElliottWaveHiLite none;
  none.SetSeriesData(&hourly);
  EXPECT_EQ(none.CountRuns, 0);
  EXPECT_EQ(none.WaveData().RecordCount(), 0);
  none.RunCount();
  none.SetSeriesData(nullptr);
  none.RunCount();
  EXPECT_EQ(none.WaveData().RecordCount(), 0);
}

TEST(ElliottWaveCount, ScannerModeKeepsSnapshotsAndReadsTheCountAtTheEvaluationDate) {
  auto data = UpSeries();
  TElliottWaveHiLite h;
  h.ShowBusyCursor = false;
  h.SetHiLiteMode(hmScanner);
  h.MaximumDataPoints = 300;
  h.SetMode(hmScanner);
  h.SetSeriesData(data.get());
  const double last = std::trunc(data->GetLastDate());
  h.SetEvaluationDate(last);
  ASSERT_GT(h.WalkBackwardsList().Count(), 100);
  const TElliottWave& e = h.ElliottWave();
  ASSERT_GE(e.PointCount(), 2);
  EXPECT_EQ(h.CurrentWave, e.PointCount() - 1);
  EXPECT_LE(e.Points.Last()->PointDate, last);
  // The measures the criterion reads are filled.
  int withBars = 0;
  for (int i = 1; i < e.PointCount(); ++i) withBars += e.Point(i)->WaveBars > 0;
  EXPECT_EQ(withBars, e.PointCount() - 1);
  EXPECT_GE(e.Point(1)->ConfirmBars, 0);
  EXPECT_GE(e.Points.Last()->BarsSince, 0);
  // An earlier evaluation date shows the count as it stood then: nothing after it.
  data->Last();
  data->MoveBy(-60);
  const double earlier = std::trunc(data->CurrentDate());
  h.SetEvaluationDate(earlier);
  for (int i = 0; i < h.ElliottWave().PointCount(); ++i) EXPECT_LE(h.ElliottWave().Point(i)->PointDate, earlier);
  TSeriesData& w = h.WaveData();
  for (w.First(); !w.Eof(); w.Next()) EXPECT_LE(w.CurrentDate(), earlier);
  // Back in chart mode the evaluation date is 0.
  h.SetMode(hmHiLite);
  EXPECT_EQ(h.EvaluationDate(), 0);
  EXPECT_FALSE(h.InEvaluationMode());
}

TEST(ElliottWaveCount, StepThroughOnAChartShowsSnapshotsUpToTheDate) {
  auto data = UpSeries();
  auto h = Counted(*data);
  const int chartRecords = h->WaveData().RecordCount();
  const double chartStart = h->CountStart;
  h->SetMode(true);  // the chart's walk-through
  EXPECT_EQ(h->SavedChartStart, chartStart);
  data->Last();
  data->MoveBy(-150);
  const double date = std::trunc(data->CurrentDate());
  h->SetEvaluationDate(date);
  EXPECT_TRUE(h->InEvaluationMode());
  EXPECT_GT(h->WalkBackwardsList().Count(), 0);
  TSeriesData& w = h->WaveData();
  for (w.First(); !w.Eof(); w.Next()) EXPECT_LT(w.CurrentDate(), date + 1);
  h->SetMode(false);
  EXPECT_EQ(h->CountStart, chartStart);
  EXPECT_EQ(h->WaveData().RecordCount(), chartRecords);
}

TEST(ElliottWaveRecords, WriteCountRecordsOfACompleteImpulse) {
  auto data = UpSeries();
  TElliottWaveHiLite h;
  h.ShowBusyCursor = false;
  h.SetSeriesData(data.get());
  h.WaveData().Clear();
  h.ABCRanges().Clear();
  TElliottWave& w = h.WorkWave();
  w.Points.Clear();
  data->First();
  std::vector<double> dates;
  for (int i = 0; i < 8; ++i) {
    dates.push_back(std::trunc(data->CurrentDate()));
    data->MoveBy(10);
  }
  const double values[6] = {95, 120, 110, 150, 140, 170};
  for (int i = 0; i < 6; ++i) {
    auto p = std::make_unique<TElliottWavePoint>(dates[static_cast<std::size_t>(i)]);
    p->Value = values[i];
    p->Direction = i % 2;
    p->Retracement = 10.0 * i;
    p->VolValue = i;
    p->AreaValue = 2 * i;
    w.Points.Add(std::move(p));
  }
  w.DailyInfo.SetValue(1, 123.5, dates[4]);  // on point 4
  w.DailyInfo.SetValue(2, 171.5, dates[6]);  // a bar with only band values
  // An earlier impulse's point 5 on this count's point 0 stays.
  h.AddWaveDataRow({1, 6, 99, 0, 0, 0, 0, 0, 6}, dates[0]);
  h.CountStart = dates[0] - 30;
  h.LastCountEnd = -1;
  h.ScanDate = std::trunc(data->GetLastDate());
  h.WriteCountRecords(w);
  TSeriesData& out = h.WaveData();
  ASSERT_TRUE(out.Locate(dates[0]));
  EXPECT_EQ(out.GetValueByName("WavePoint1"), 6);
  EXPECT_EQ(out.GetValueByName("WavePoints"), 7);  // step 5: the earlier impulse is complete
  // Point 0 took its price from its bar.
  data->Locate(dates[0]);
  EXPECT_EQ(w.Point(0)->Value, data->GetValueByName("Low"));
  for (int i = 1; i < 6; ++i) {
    ASSERT_TRUE(out.Locate(dates[static_cast<std::size_t>(i)])) << i;
    EXPECT_EQ(out.GetValueByName("WavePoint1"), i + 1);
    EXPECT_EQ(out.GetValueByName("Price1"), values[i]);
    EXPECT_EQ(out.GetValueByName("Retracement"), 10.0 * i);
    EXPECT_EQ(out.GetValueByName("TotalValue"), 3.0 * i);
    EXPECT_EQ(out.GetValueByName("WavePoints"), 6);
  }
  out.Locate(dates[4]);
  EXPECT_EQ(out.GetValueByName("StdDevValue41"), 123.5);
  ASSERT_TRUE(out.Locate(dates[6]));
  EXPECT_EQ(out.GetValueByName("WavePoint1"), 0);
  EXPECT_EQ(out.GetValueByName("StdDevValue51"), 171.5);
  EXPECT_EQ(out.GetValueByName("WavePoints"), 6);
  // Step 3: a range from the count's start to point 0; step 4: the count reached the end.
  ASSERT_EQ(h.ABCRanges().Count(), 1);
  EXPECT_EQ(h.ABCRanges().GetItem(0)->StartDate, dates[0] - 30);
  EXPECT_EQ(h.LastCountStart, dates[0]);
  EXPECT_EQ(h.LastCountEnd, std::trunc(data->GetLastDate()));

  // A snapshot of six settled points is a completed impulse (7); with fewer
  // than four points its corrective points are written instead.
  h.WaveData().Clear();
  h.WriteSnapshotRecords(w, {}, true);
  out.Locate(dates[5]);
  EXPECT_EQ(out.GetValueByName("WavePoints"), 7);
  h.WaveData().Clear();
  w.TruncatePoints(3);
  TABCPointDescList descs;
  descs.Add(std::make_unique<TABCPointDesc>(0, dates[7], 7, 101.0));
  h.WriteSnapshotRecords(w, descs, false);
  EXPECT_EQ(out.RecordCount(), 1);
  ASSERT_TRUE(out.Locate(dates[7]));
  EXPECT_EQ(out.GetValueByName("WavePoint1"), 7);
  EXPECT_EQ(out.GetValueByName("Price1"), 101.0);
  EXPECT_EQ(h.LastWave1EndDate(), 0);
}

TEST(ElliottWaveRecords, DataWindowEntriesArePrunedAndFiltered) {
  auto data = UpSeries();
  auto h = Counted(*data);
  const int day = static_cast<int>(std::trunc(data->GetLastDate()));
  h->SetDataWindowText(day, "W3|Ebot=1.5,W4|Ebot=2.5,W5|Ebot=3.5,Close=4");
  EXPECT_EQ(h->GetDataWindowText(day), "W3|Ebot=1.5,W4|Ebot=2.5,W5|Ebot=3.5,Close=4");
  h->DataWindowEbot4 = false;
  EXPECT_EQ(h->GetDataWindowText(day), "W3|Ebot=1.5,W5|Ebot=3.5,Close=4");
  // A four-point count keeps wave 3's entry after point 3 only, and empties days before it.
  const TElliottWave& c = h->ElliottWave();
  ASSERT_EQ(c.PointCount(), 4);
  const int before = static_cast<int>(c.Point(3)->PointDate) - 1;
  h->SetDataWindowText(before, "W3|Ebot=1,Close=2");
  h->PruneEbotTexts(c, before, day);
  EXPECT_EQ(h->GetDataWindowText(before), "");
  EXPECT_EQ(h->GetDataWindowText(day), "W3|Ebot=1.5,Close=4");
}

TEST(ElliottWaveSettings, FilerKeysInOrderAndChartDefaults) {
  TElliottWaveHiLite h;
  h.W3DeviationLevel1 = 1.5;
  h.PointSize = 2;
  TObjectFilerObject o("Series");
  h.SaveToFiler(o, false);
  std::vector<std::string> names;
  for (int i = 0; i < o.Properties().Count(); ++i) names.push_back(o.Properties().GetItem(i)->Name());
  const std::vector<std::string> own = {
      "DataPoints", "PointStyle", "DisplayProjection", "EwpColor", "EwpSize", "AbcColor", "OscShort", "OscLong",
      "DisplayW3StdDev", "DisplayW4StdDev", "DisplayW5StdDev", "W3EbotShowAll", "W4EbotShowAll", "W5EbotShowAll",
      "W3DeviationLevel1", "W3DeviationLevel2", "W4DeviationLevel1", "W4DeviationLevel2", "W5DeviationLevel1",
      "W5DeviationLevel2", "EbotPoint3Color", "EbotPoint4Color", "EbotPoint5Color", "EbotPoint3Weighting",
      "EbotPoint4Weighting", "EbotPoint5Weighting"};
  ASSERT_GE(names.size(), own.size());
  EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<std::ptrdiff_t>(own.size()), names.end()), own);
  // The base keys come first.
  const auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  for (const char* base : {"ChangeBarColor", "DisplayBullet", "BulletStyle", "BulletPosition", "ColorParameterList",
                           "ParameterList"})
    EXPECT_LT(at(base), at("DataPoints")) << base;
  EXPECT_EQ(o.ReadString("EwpColor", ""), "clPurple");
  EXPECT_EQ(o.ReadString("EbotPoint5Color", ""), "clLime");

  TElliottWaveHiLite reopened;
  reopened.LoadFromFiler(nullptr, o);
  EXPECT_DOUBLE_EQ(reopened.W3DeviationLevel1, 1.5);
  EXPECT_EQ(reopened.PointSize, 2);
  EXPECT_TRUE(reopened.DisplayW4StdDev);  // saved as the new highlighter had it

  // An older chart without the keys: the chart defaults, EBOT lines of waves 4 and 5 off.
  TElliottWaveHiLite old;
  EXPECT_TRUE(old.DisplayW4StdDev);
  old.LoadFromFiler(nullptr, TObjectFilerObject("Series"));
  EXPECT_FALSE(old.DisplayW4StdDev);
  EXPECT_FALSE(old.DisplayW5StdDev);
  EXPECT_EQ(old.MaximumDataPoints, 300);
  EXPECT_EQ(old.PointStyle, 4);
  EXPECT_EQ(old.AbcColor, clRed);
  EXPECT_EQ(old.EbotPoint4Weighting, 3);

  TObjectFilerObject lower("Series");
  lower.WriteInteger("ewpSize", 1);
  TElliottWaveHiLite sized;
  sized.LoadFromFiler(nullptr, lower);
  EXPECT_EQ(sized.PointSize, 1);
}

TEST(ElliottWaveSettings, RegistryValuesWrittenByHandAreRead) {
  test::TPrivateHive hive;
  {
    TExtRegistry r(hive.Hive);
    ASSERT_TRUE(r.OpenKey("\\Software\\MIVO\\Mivo Desk\\Charts\\HiLites\\ElliottWave", true));
    r.WriteInteger("DataPoints", 450);
    r.WriteInteger("PointStyle", 2);
    r.WriteBool("DisplayProjection", false);
    r.WriteString("EwpColor", "clNavy");
    r.WriteInteger("PointSize", 1);
    r.WriteString("AbcColor", "$00008000");
    r.WriteBool("DisplayW5StdDev", false);
    r.WriteFloat("W5DeviationLevel2", 2.75);
    r.WriteInteger("EbotPoint3Weighting", 5);
  }
  TElliottWaveHiLite h;
  EXPECT_EQ(h.MaximumDataPoints, 450);
  EXPECT_EQ(h.PointStyle, 2);
  EXPECT_FALSE(h.DisplayProjection);
  EXPECT_EQ(h.EwpColor, clNavy);
  EXPECT_EQ(h.PointSize, 1);
  EXPECT_EQ(h.AbcColor, static_cast<TColor>(0x008000));
  EXPECT_FALSE(h.DisplayW5StdDev);
  EXPECT_TRUE(h.DisplayW4StdDev);  // missing: the registry default
  EXPECT_DOUBLE_EQ(h.W5DeviationLevel2, 2.75);
  EXPECT_EQ(h.EbotPoint3Weighting, 5);
  EXPECT_EQ(h.OscLong, 35);
  EXPECT_TRUE(h.DataWindowEbot3 && h.DataWindowEbot4 && h.DataWindowEbot5);
}

TEST(ElliottWaveSettings, NoLabelStyleLoadsNoPicturesAndOthersLoadAll) {
  TElliottWaveHiLite h;
  for (int code = 2; code <= 9; ++code) EXPECT_FALSE(h.LabelBitmap(code, false)->isNull()) << code;
  EXPECT_FALSE(h.LabelBitmap(5, true)->isNull());
  ASSERT_EQ(h.PointStyles().size(), 5u);
  for (const auto& s : h.PointStyles()) EXPECT_FALSE(s->Bitmap.isNull());
  const int small = h.LabelBitmap(2, false)->height();
  h.PointSize = 2;
  h.LoadPointBitmaps();
  EXPECT_GT(h.LabelBitmap(2, false)->height(), small);
  // No labels: nothing is loaded (there are no "_0" pictures) and nothing fails.
  h.PointStyle = -1;
  EXPECT_NO_THROW(h.LoadPointBitmaps());
  EXPECT_TRUE(h.LabelBitmap(2, false)->isNull());
  EXPECT_EQ(h.PointStyles().size(), 5u);
  // Recolouring paints only the purple key.
  QImage img(2, 1, QImage::Format_ARGB32);
  img.setPixel(0, 0, qRgb(0x80, 0, 0x80));
  img.setPixel(1, 0, qRgb(255, 255, 255));
  const QImage out = RecolourBitmap(img, clAqua);
  EXPECT_EQ(QColor(out.pixel(0, 0)), QColor(0, 255, 255));
  EXPECT_EQ(QColor(out.pixel(1, 0)), QColor(255, 255, 255));
}

TEST(ElliottWaveDialog, OkCopiesLevelOneToLevelTwoAndRebuildsOnlyWhenInputsChange) {
  auto data = UpSeries();
  auto h = Counted(*data);
  h->W4DeviationLevel2 = 3;
  TElliottWaveDialogData shown;
  SetElliottWaveSettingsDialog([&](TElliottWaveDialogData& d) {
    shown = d;
    d.EbotColor[1] = clFuchsia;
    return true;
  });
  const int builds = h->InputBuilds, runs = h->CountRuns;
  EXPECT_TRUE(h->ExecutePropertiesDialog());
  EXPECT_EQ(shown.Level2[1], shown.Level1[1]);
  EXPECT_TRUE(shown.ShowDisplayProjection);
  EXPECT_EQ(shown.HelpContext, 1946);
  EXPECT_DOUBLE_EQ(h->W4DeviationLevel2, h->W4DeviationLevel1);
  EXPECT_EQ(h->EbotPoint4Color, clFuchsia);
  EXPECT_EQ(h->InputBuilds, builds);  // a colour only: no new inputs
  EXPECT_EQ(h->CountRuns, runs + 1);  // but counted again
  // A new oscillator period rebuilds the inputs.
  SetElliottWaveSettingsDialog([](TElliottWaveDialogData& d) {
    d.OscLong = 34;
    return true;
  });
  EXPECT_TRUE(h->ExecutePropertiesDialog());
  EXPECT_EQ(h->InputBuilds, builds + 1);
  EXPECT_EQ(h->OscLong, 34);
  // Cancel changes nothing.
  SetElliottWaveSettingsDialog([](TElliottWaveDialogData& d) {
    d.OscLong = 20;
    return false;
  });
  EXPECT_FALSE(h->ExecutePropertiesDialog());
  EXPECT_EQ(h->OscLong, 34);
  // In the scanner the projection switch is not offered.
  h->SetHiLiteMode(hmScanner);
  SetElliottWaveSettingsDialog([&](TElliottWaveDialogData& d) {
    shown = d;
    return false;
  });
  h->ExecutePropertiesDialog();
  EXPECT_FALSE(shown.ShowDisplayProjection);
  SetElliottWaveSettingsDialog(nullptr);
}



int CountColour(const QImage& Picture, const QColor& Colour, int FromX = 0, int ToX = -1) {
  if (ToX < 0) ToX = Picture.width();
  int n = 0;
  for (int y = 0; y < Picture.height(); ++y)
    for (int x = std::max(0, FromX); x < std::min(ToX, Picture.width()); ++x) n += QColor(Picture.pixel(x, y)) == Colour;
  return n;
}
const QColor kAqua(0, 255, 255), kPurple(128, 0, 128), kLime(0, 255, 0);

TEST(ElliottWaveChart, PicturesOfAnUpwardAndADownwardCount) {
  for (int dir = 0; dir < 2; ++dir) {
    for (int method = 0; method < 2; ++method) {
      TWaveChart c(dir ? test::DownwardCount() : test::UpwardCount(), dir ? 200 : 100, dir ? kDownSeed : kUpSeed);
      TElliottWaveHiLite& h = *c.HiLite;
      h.DisplayW3StdDev = h.DisplayW4StdDev = h.DisplayW5StdDev = true;
      h.W3EbotShowAll = true;
      // Statistical probability, then Fibonacci ratios with their third lines.
      h.Projection().PriceProjectionType = h.Projection().TimeProjectionType = static_cast<std::uint8_t>(method ? 0 : 1);
      h.RunCount();
      const std::string name = std::string("elliott-wave-") + (dir ? "down" : "up") + (method ? "-fibonacci" : "") + ".png";
      const QImage p = c.Render(name);
      EXPECT_GT(CountColour(p, kPurple), 40) << name;  // wave labels
      EXPECT_GT(CountColour(p, kAqua), 10) << name;    // the last point of the count
      EXPECT_GT(CountColour(p, QColor(255, 0, 0)), 0) << name;
      EXPECT_EQ(h.ElliottWave().Trend, dir ? 0 : 1);
      EXPECT_TRUE(h.Projection().ShowW4 || h.Projection().ShowW5) << name;
    }
  }
}

TEST(ElliottWaveChart, NothingIsDrawnAfterTheEvaluationDate) {
  TWaveChart c(test::UpwardCount(), 100, kUpSeed);
  TElliottWaveHiLite& h = *c.HiLite;
  h.DisplayProjection = false;
  const QImage all = c.Render("elliott-wave-all.png");
  const int x = c.Chart.DateToX(h.ElliottWave().Point(1)->PointDate) + 12;
  ASSERT_GT(CountColour(all, kPurple, x) + CountColour(all, kAqua, x), 0);
  // The walk-through stops the day after point 1 of the current count (a
  // Saturday: it reads the Friday).
  h.SetMode(true);
  const double friday = h.ElliottWave().Point(1)->PointDate;
  ASSERT_EQ(DayOfWeek(friday), 6);
  h.SetEvaluationDate(friday + 1);
  const QImage stepped = c.Render("elliott-wave-stepped.png");
  EXPECT_EQ(CountColour(stepped, kPurple, x) + CountColour(stepped, kAqua, x), 0);
  // What stood before: the finished impulse and its corrective points.
  EXPECT_GT(CountColour(stepped, kPurple, 0, x - 24), 40);
}

TEST(ElliottWaveChart, EbotLinesAreWiderOnPaper) {
  TWaveChart c(test::UpwardCount(), 100, kUpSeed);
  TElliottWaveHiLite& h = *c.HiLite;
  h.DisplayW3StdDev = true;
  h.W3EbotShowAll = true;
  h.EbotPoint3Color = clLime;
  h.EbotPoint3Weighting = 2;
  h.DisplayProjection = false;
  c.Chart.RecalculatePriceScales();
  test::TRecordingCanvas screen;
  c.Chart.DrawChart(screen);
  const std::string lime = "Pen " + std::to_string(clLime) + " ";
  EXPECT_GT(screen.Count(lime + "2 "), 0);
  c.Chart.Printing = true;
  c.Chart.SetOutputScale(3);
  test::TRecordingCanvas paper;
  c.Chart.DrawChart(paper);
  EXPECT_GT(paper.Count(lime + "6 "), 0);
  EXPECT_EQ(paper.Count(lime + "2 "), 0);
}

TEST(ElliottWaveChart, HitTestsOfLabelsAndProjectionBands) {
  TWaveChart c(test::UpwardCount(), 100, kUpSeed);
  TElliottWaveHiLite& h = *c.HiLite;
  c.Render("elliott-wave-hits.png");
  const TElliottWave& e = h.ElliottWave();
  ASSERT_EQ(e.PointCount(), 4);
  const int height = h.LabelBitmap(2, false)->height();
  const double peak = e.Point(1)->PointDate, trough = e.Point(2)->PointDate;
  const int yPeak = h.PriceToY(e.Point(1)->Value), yTrough = h.PriceToY(e.Point(2)->Value);
  const TTimePriceProjection& p = h.Projection();
  ASSERT_GT(p.W4TimeEnd, p.W4TimeStart + 2);
  const int top4 = h.PriceToY(std::max(p.W4Level1, p.W4Level2)), bottom4 = h.PriceToY(std::min(p.W4Level1, p.W4Level2));
  ASSERT_GT(bottom4 - top4, 10);
  const double inside4 = p.W4TimeStart + 1;
  struct {
    int y;
    double date;
    bool hit, projection;
  } rows[] = {
      {yPeak - height / 2, peak, true, false},     // inside the label above a peak
      {yPeak + 8, peak, false, false},             // below the peak: its label is above
      {yTrough + height / 2, trough, true, false}, // the label under a trough
      {yTrough - 8, trough, false, false},
      {yPeak, peak + 400, false, false},           // far from every window
      {(top4 + bottom4) / 2, p.W4TimeStart, true, true},  // on the first day: the whole band
      {top4 + 2, inside4, true, true},             // near the top line inside the window
      {bottom4 + 2, inside4, true, true},          // just under the bottom line
      {(top4 + bottom4) / 2, inside4, false, false},  // between the lines
      {top4 - 10, inside4, false, false},          // outside the band
  };
  for (const auto& r : rows) {
    EXPECT_EQ(h.HitTestAt(r.y, r.date), r.hit) << &r - rows << ": " << r.y << " " << r.date << " " << top4 << " " << bottom4;
    EXPECT_EQ(h.ProjectionHit(), r.projection) << r.y << " " << r.date;
  }
  // After a hit on the projection, "Properties" opens the projection's settings.
  int projectionShown = 0, settingsShown = 0;
  SetProjectionSettingsDialog([&](TTimePriceProjection&) {
    ++projectionShown;
    return true;
  });
  SetElliottWaveSettingsDialog([&](TElliottWaveDialogData&) {
    ++settingsShown;
    return false;
  });
  ASSERT_TRUE(h.HitTestAt(top4 + 1, inside4));
  EXPECT_TRUE(h.ExecutePropertiesDialog());
  EXPECT_EQ(projectionShown, 1);
  EXPECT_EQ(settingsShown, 0);
  ASSERT_TRUE(h.HitTestAt(yPeak - 2, peak));
  EXPECT_FALSE(h.ExecutePropertiesDialog());
  EXPECT_EQ(settingsShown, 1);
  SetProjectionSettingsDialog(nullptr);
  SetElliottWaveSettingsDialog(nullptr);
}

TEST(ElliottWaveChart, AlwaysShowTargetFlipsTheProjectionAndRelaysOutOnce) {
  TWaveChart c(test::UpwardCount(), 100, kUpSeed);
  TElliottWaveHiLite& h = *c.HiLite;
  TChartMenu menu;
  menu.Add("Properties", "", -1, nullptr);
  menu.Add("Delete", "", -1, nullptr);
  h.BuildPopupMenu(menu);
  ASSERT_GE(menu.Items.size(), 2u);
  EXPECT_EQ(menu.Items[1].Caption, "Always Show Target");
  EXPECT_FALSE(h.Projection().AlwaysShowTarget);
  const int layouts = c.Chart.LayoutCount();
  menu.Items[1].OnClick();
  EXPECT_TRUE(h.Projection().AlwaysShowTarget);
  EXPECT_TRUE(h.AlwaysShowTargetChecked());
  EXPECT_EQ(c.Chart.LayoutCount(), layouts + 1);
  EXPECT_FALSE(c.Chart.UpdateLocked());
  menu.Items[1].OnClick();
  EXPECT_FALSE(h.Projection().AlwaysShowTarget);
}

TEST(ElliottWaveRegistration, ListedOnceUnderItsName) {
  RegisterElliottWaveHiLite();
  RegisterElliottWaveHiLite();
  int n = 0;
  for (int i = 0; i < HiLiteAgents().Count(); ++i) n += HiLiteAgents().Caption(i) == "Elliott Wave";
  EXPECT_EQ(n, 1);
  std::unique_ptr<TSeries> made = HiLiteAgents().Find("Elliott Wave")->CreateSeries();
  EXPECT_NE(dynamic_cast<TElliottWaveHiLite*>(made.get()), nullptr);
  // A chart of 5-minute bars refuses it in the palette with its message.
  test::DialogRecorder dialogs;
  TSeriesData minutes(dcMinute, 5);
  minutes.AddFieldNames({"Open", "High", "Low", "Close"});
  for (int i = 0; i < 50; ++i) minutes.AddValues({10, 11, 9, 10}, 45000 + i * 5.0 / 1440);
  TCharter chart;
  THiLiteDetailList palette;
  palette.Add(std::make_unique<THiLiteDetail>("Elliott Wave", true, std::make_unique<TElliottWaveHiLite>()));
  chart.GetChartWindows().GetWindow(0)->AddSeries(palette.GetItem(0)->HiLite.get());
  palette.SetSeriesData(&minutes);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Elliott Wave and Elliott Wave (Long Range) only works with Daily, Weekly or Monthly data.");
  EXPECT_FALSE(palette.GetItem(0)->Selected);
  EXPECT_EQ(palette.GetItem(0)->HiLite->GetChartWindow(), nullptr);
}

TEST(ElliottWaveChart, AnEndedWaveFourWindowIsDrawnOnlyWithAlwaysShowTarget) {
  TWaveChart c(test::UpwardCount(), 100, kUpSeed);
  TElliottWaveHiLite& h = *c.HiLite;
  c.Render("elliott-wave-target.png");
  TTimePriceProjection& p = h.Projection();
  ASSERT_EQ(p.Wave->PointCount(), 4);
  const double last = std::trunc(c.Data->GetLastDate());
  // Wave 4's window as if it had ended before the last bar.
  p.W4TimeStart = last - 40;
  p.W4TimeEnd = last - 10;
  test::TRecordingCanvas quiet;
  p.Draw(quiet, h, last);
  EXPECT_FALSE(p.ShowW4);
  EXPECT_TRUE(quiet.Calls.empty());
  p.AlwaysShowTarget = true;
  test::TRecordingCanvas shown;
  p.Draw(shown, h, last);
  EXPECT_GT(shown.Count("LineTo"), 1);
  EXPECT_GT(shown.Count("Pen " + std::to_string(p.PriceLineColor)), 0);
}

TEST(ElliottWaveChart, PointStyleThreeUsesTheAlternativePictureForTheLastPoint) {
  TElliottWaveHiLite h;
  h.PointStyle = 2;
  h.LoadPointBitmaps();
  const QImage* alt = h.LabelBitmap(4, true);
  const QImage* plain = h.LabelBitmap(4, false);
  ASSERT_FALSE(alt->isNull());
  EXPECT_NE(alt->cacheKey(), plain->cacheKey());
  EXPECT_EQ(h.LabelBitmap(2, true), h.LabelBitmap(2, false));  // waves 1 and 2 have none
  // Both have the key colour 0x99FFFF around the label.
  EXPECT_EQ(QColor(alt->pixel(0, 0)), QColor(0xFF, 0xFF, 0x99));
  EXPECT_EQ(QColor(plain->pixel(0, 0)), QColor(0xFF, 0xFF, 0x99));
}

TEST(ElliottWaveChart, ABandValueOfZeroEndsTheLineUnlessAllIsShown) {
  for (bool showAll : {false, true}) {
    TWaveChart c(test::UpwardCount(), 100, kUpSeed);
    TElliottWaveHiLite& h = *c.HiLite;
    h.DisplayProjection = false;
    h.DisplayW3StdDev = true;
    h.DisplayW4StdDev = h.DisplayW5StdDev = false;
    h.W3EbotShowAll = showAll;
    h.EbotPoint3Color = clLime;
    TSeriesData& w = h.WaveData();
    w.Clear();
    std::vector<double> days;
    for (c.Data->First(); !c.Data->Eof(); c.Data->Next()) days.push_back(std::trunc(c.Data->CurrentDate()));
    const std::size_t from = days.size() - 60;
    h.AddWaveDataRow({1, 2, 120}, days[from - 5]);  // wave 1 ended before the band
    for (std::size_t i = from; i < from + 41; ++i) {
      TValueArray v(15, 0.0);
      v[8] = 4;
      v[9] = i == from + 20 ? 0 : 150 + 0.1 * static_cast<double>(i - from);
      h.AddWaveDataRow(v, days[i]);
    }
    c.Chart.RecalculatePriceScales();
    test::TRecordingCanvas canvas;
    c.Chart.DrawChart(canvas);
    // 20 bars before the gap give 19 segments; with Show All the 20 after it give 19 more.
    EXPECT_EQ(canvas.Count("Pen " + std::to_string(clLime) + " "), showAll ? 38 : 19) << showAll;
  }
}

TEST(ElliottWaveChart, ProjectionOfAFinishedFifthWaveAndOfFibonacciRatios) {
  TWaveChart c(test::UpwardCount(), 100, kUpSeed);
  TElliottWaveHiLite& h = *c.HiLite;
  c.Render("elliott-wave-projection.png");
  TTimePriceProjection& p = h.Projection();
  ASSERT_EQ(p.Wave->PointCount(), 4);
  const double last = std::trunc(c.Data->GetLastDate());
  c.Data->Last();
  const double high = c.Data->GetValueByName("High");
  p.PriceLineColor = clFuchsia;
  p.TimeLineColor = clTeal;
  p.AlwaysShowTarget = true;
  auto bandLines = [&](const test::TRecordingCanvas& canvas) {
    int n = 0;
    bool fuchsia = false;
    for (const std::string& call : canvas.Calls) {
      if (call.rfind("Pen ", 0) == 0) fuchsia = call.rfind("Pen " + std::to_string(clFuchsia) + " ", 0) == 0;
      if (fuchsia && call.rfind("LineTo", 0) == 0) ++n;
    }
    return n;
  };
  // Statistical probability: two lines a band and the time line.
  test::TRecordingCanvas statistical;
  p.Draw(statistical, h, last);
  EXPECT_EQ(bandLines(statistical), 4);
  EXPECT_GT(statistical.Count("Pen " + std::to_string(clTeal)), 0);
  // Fibonacci ratios: a third line in the bands, no time line and no date.
  p.PriceProjectionType = p.TimeProjectionType = 0;
  p.Calculate(&h);
  c.Chart.RecalculatePriceScales();
  test::TRecordingCanvas fib;
  p.Draw(fib, h, last);
  ASSERT_TRUE(p.ShowW4 && p.ShowW5);
  EXPECT_EQ(fib.Count("Pen " + std::to_string(clTeal)), 0);
  EXPECT_GT(bandLines(fib), 4);
  // Six points, and the last bar's High already half of wave 5 back from
  // point 5: wave 5 is over and nothing of the projection is drawn.
  p.AlwaysShowTarget = false;
  auto add = [&](double date, double value, double direction) {
    auto q = std::make_unique<TElliottWavePoint>(date);
    q->Value = value;
    q->Direction = direction;
    p.Wave->Points.Add(std::move(q));
  };
  add(last - 20, high - 30, 0);
  add(last - 5, high + 31, 1);  // |P5 - High| / |P5 - P4| = 31 / 61: above a half
  test::TRecordingCanvas over;
  p.Draw(over, h, last);
  EXPECT_FALSE(p.ShowW5);
  EXPECT_EQ(over.Count("LineTo"), 0);
  p.Wave->Points.GetItem(5)->Value = high + 20;  // 20 / 50: wave 5 goes on
  test::TRecordingCanvas on;
  p.Draw(on, h, last);
  EXPECT_GT(on.Count("LineTo"), 0);
}

TEST(ElliottWaveCount, MajorPointsRestartTheCountInBothModes) {
  auto data = UpSeries();
  auto chart = Counted(*data);
  EXPECT_GT(chart->MajorPointRestarts, 0);
  TElliottWaveHiLite scan;
  scan.ShowBusyCursor = false;
  scan.SetHiLiteMode(hmScanner);
  scan.MaximumDataPoints = 700;
  scan.SetMode(hmScanner);
  scan.SetSeriesData(data.get());
  EXPECT_GT(scan.MajorPointRestarts, 0);
  // The restart dropped the snapshots from its date on and counted again:
  // one snapshot a day, in date order, none after the data.
  const TWalkBackwardsList& l = scan.WalkBackwardsList();
  ASSERT_GT(l.Count(), 300);
  for (int i = 1; i < l.Count(); ++i) EXPECT_LT(l.GetItem(i - 1)->Date, l.GetItem(i)->Date) << i;
  EXPECT_LE(l.GetItem(l.Count() - 1)->Date, std::trunc(data->GetLastDate()));
}
}  // namespace
}  // namespace mivo
