#pragma once
// Fixtures for the indicator tests: price records, a chart with data, a
// canvas that records what is drawn (and keeps pixels for blending), and a
// private registry hive per test.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart/MIVOCharter.h"
#include "base/DateTime.h"
#include "core/SeriesData.h"
#include "indicators/MIVOIndicator.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

// Records on consecutive calendar days from a start date, each closing at
// the given value (open, high, low around it).
inline TMIVOPriceDataRecordArray MakeRecords(const std::vector<double>& Closes, TDateTime Start = 45000) {
  TMIVOPriceDataRecordArray records;
  for (std::size_t i = 0; i < Closes.size(); ++i) {
    const double c = Closes[i];
    records.push_back({Start + static_cast<double>(i), c, c + 1, c - 1, c, 0, 0, 1000, 0});
  }
  return records;
}

// A daily series with Open, High, Low, Close, Volume on the given dates.
inline std::unique_ptr<TSeriesData> MakeSeries(const std::vector<TDateTime>& Dates, const std::vector<double>& Closes) {
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close", "Volume"});
  data->InitCompression(dcDaily, 1);
  data->SetSymbol("BHP");
  data->SetExchange("ASX");
  data->SetOccurrence(1);
  data->SetDescription("BHP Group");
  if (!Dates.empty()) data->SetDateRange(Dates.front(), Dates.back());
  for (std::size_t i = 0; i < Dates.size(); ++i) {
    const double c = Closes[i];
    data->AddValues({c, c + 1, c - 1, c, 1000}, Dates[i]);
  }
  return data;
}

// What a plot holds at each record: a value or nothing (NaN).
inline std::vector<double> ValuesAt(const TPlot& Plot, const TMIVOPriceDataRecordArray& Records) {
  std::vector<double> out;
  for (const auto& r : Records) out.push_back(Plot.HasValue(r.Date) ? Plot.GetValue(r.Date) : NAN);
  return out;
}

// Value by value, NaN standing for "no value".
inline void ExpectValues(const std::vector<double>& Actual, const std::vector<double>& Expected,
                         double Tolerance = 1e-9) {
  ASSERT_EQ(Actual.size(), Expected.size());
  for (std::size_t i = 0; i < Actual.size(); ++i) {
    if (std::isnan(Expected[i])) EXPECT_TRUE(std::isnan(Actual[i])) << "record " << i << " has " << Actual[i];
    else EXPECT_NEAR(Actual[i], Expected[i], Tolerance) << "record " << i;
  }
}

// Two calculations of one kind, slot for slot (NaN matching NaN), with the
// same signal bits and last event day.
inline void ExpectSameResults(const TIndicator& Actual, const TIndicator& Expected) {
  ASSERT_EQ(Actual.Plots.Count(), Expected.Plots.Count());
  for (int p = 0; p < Actual.Plots.Count(); ++p) {
    const TPlot& a = *Actual.Plots.GetItem(p);
    const TPlot& b = *Expected.Plots.GetItem(p);
    ASSERT_EQ(a.SlotCount(), b.SlotCount()) << a.Name;
    for (int s = 0; s < a.SlotCount(); ++s) {
      const double x = a.SlotValue(s), y = b.SlotValue(s);
      ASSERT_TRUE(a.SlotHasValue(s) == b.SlotHasValue(s) && (x == y || (std::isnan(x) && std::isnan(y))))
          << a.Name << " slot " << s << ": " << a.SlotHasValue(s) << " " << x << " against " << b.SlotHasValue(s)
          << " " << y;
    }
  }
  EXPECT_EQ(Actual.Signals.DayBits(), Expected.Signals.DayBits());
  EXPECT_EQ(Actual.Signals.GetLastEventDate(), Expected.Signals.GetLastEventDate());
}

inline std::vector<TDateTime> Weekdays(TDateTime From, int Count) {
  std::vector<TDateTime> out;
  for (TDateTime d = From; static_cast<int>(out.size()) < Count; d += 1)
    if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) out.push_back(d);
  return out;
}

// Every call, in order, as text; plus a pixel grid for blended bands.
class TRecordingCanvas : public IChartCanvas, public IChartSignalCanvas {
public:
  TRecordingCanvas(int Width = 0, int Height = 0, TColor Background = clWhite)
      : Width_(Width), Height_(Height), Pixels(static_cast<std::size_t>(Width * Height), Background) {}
  void SetPen(TColor Color, int Width, TChartPenStyle Style) override {
    Calls.push_back("Pen " + std::to_string(Color) + " " + std::to_string(Width) + " " + std::to_string(Style));
  }
  void SetBrush(TColor Color, TChartBrushStyle Style) override {
    Calls.push_back("Brush " + std::to_string(Color) + " " + std::to_string(Style));
  }
  void SetFont(const TChartFontPropertiesRecord&) override {}
  void MoveTo(int X, int Y) override { Calls.push_back("MoveTo " + std::to_string(X) + "," + std::to_string(Y)); }
  void LineTo(int X, int Y) override { Calls.push_back("LineTo " + std::to_string(X) + "," + std::to_string(Y)); }
  void Polyline(const std::vector<TPoint>&) override { Calls.push_back("Polyline"); }
  void Rectangle(const TRect& R) override { Calls.push_back("Rectangle " + Text(R)); }
  void FillRect(const TRect& R) override { Calls.push_back("FillRect " + Text(R)); }
  void Ellipse(const TRect&) override {}
  void TextOut(int, int, const std::string&) override {}
  int TextWidth(const std::string& T) override { return static_cast<int>(T.size()) * 6; }
  int TextHeight(const std::string&) override { return 12; }

  void BlendRect(const TRect& R, TColor Color, int Transparency) override {
    Calls.push_back("Blend " + Text(R) + " " + std::to_string(Transparency));
    for (int y = std::max(0, R.Top); y < std::min(Height_, R.Bottom); ++y)
      for (int x = std::max(0, R.Left); x < std::min(Width_, R.Right); ++x) {
        TColor& p = Pixels[static_cast<std::size_t>(y * Width_ + x)];
        p = BlendColor(p, Color, Transparency);
      }
  }
  bool BitmapSize(const std::string& Name, int& W, int& H) override {
    if (Name != "SIGNAL_BULLISH" && Name != "SIGNAL_BEARISH") return false;
    W = 7;
    H = 5;
    return true;
  }
  void DrawBitmap(const std::string& Name, int X, int Y) override {
    Calls.push_back("Bitmap " + Name + " " + std::to_string(X) + "," + std::to_string(Y));
  }

  TColor Pixel(int X, int Y) const { return Pixels[static_cast<std::size_t>(Y * Width_ + X)]; }
  int Count(const std::string& Prefix) const {
    int n = 0;
    for (const auto& c : Calls) n += c.rfind(Prefix, 0) == 0;
    return n;
  }
  static std::string Text(const TRect& R) {
    return std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
           std::to_string(R.Bottom);
  }

  std::vector<std::string> Calls;

private:
  int Width_, Height_;

public:
  std::vector<TColor> Pixels;
};

// Points the indicator defaults at a hive of the test's own.
class TPrivateHive {
public:
  TPrivateHive() : Hive(platform::TRegistryHive::Open(Dir / "registry.reg")) { SetChartRegistryHive(Hive); }
  ~TPrivateHive() { SetChartRegistryHive(Empty()); }
  static std::shared_ptr<platform::TRegistryHive> Empty() {
    static TempDir dir;
    static auto hive = platform::TRegistryHive::Open(dir / "empty.reg");
    return hive;
  }
  TempDir Dir;
  std::shared_ptr<platform::TRegistryHive> Hive;
};

// Every test binary reads defaults from an empty hive, never the user's.
class TEmptyHiveEnvironment : public ::testing::Environment {
public:
  void SetUp() override { SetChartRegistryHive(TPrivateHive::Empty()); }
};

}  // namespace mivo::test
