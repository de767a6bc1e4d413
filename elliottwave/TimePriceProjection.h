#pragma once
// Where and when waves 4 and 5 of the current impulse should end: a price
// band and a time window for each, worked out on a copy of a count of four
// to six points. Dates are day numbers, -1 marks a value not computed.
#include <cstdint>
#include <memory>
#include <string>

#include "base/Colors.h"
#include "core/SeriesData.h"
#include "elliottwave/ElliottWave.h"
#include "platform/Geometry.h"

namespace mivo {

class TExtRegistry;
class IChartCanvas;
class THiLite;

class TTimePriceProjection {
public:
  // The standard highlighter's settings key under the settings root.
  static std::string DefaultSettingsKey();
  // Reads its settings from the key (a registry path without the leading
  // backslash); an empty key gives the built-in defaults.
  explicit TTimePriceProjection(std::string SettingsKey_ = DefaultSettingsKey());

  void LoadSettings();
  void Clear();
  // Everything again from Wave; HiLite gives the last date of the price data
  // (the wave's own data when none).
  void Calculate(const IElliottWaveOwner* HiLite);
  // Copies a count of 4, 5 or 6 points and calculates; anything else is ignored.
  void UpdateProjection(const TElliottWave& Source, const IElliottWaveOwner* HiLite);

  // What a draw at LastDate shows, worked out without drawing: the bands,
  // the lines' points and which wave numbers fit the pane. Leaves ShowW4
  // and ShowW5 as the draw does (the chart's scale and dates read them).
  struct TShown {
    bool W4Band = false, W5Band = false;
    bool Lines = false;  // the bands' lines and numbers, past wave 4's band
    bool LineW4 = false, LineW5 = false;
    TPoint P3, P4, P5, Label4;
  };
  TShown Decide(THiLite& HiLite, double LastDate);
  // Draws the bands, the time line and the projection lines on the chart
  // the highlighter is shown on; LastDate is the last date of its data.
  void Draw(IChartCanvas& Canvas, THiLite& HiLite, double LastDate);
  void DrawWave4Band(IChartCanvas& Canvas, THiLite& HiLite);
  void DrawWave5Band(IChartCanvas& Canvas, THiLite& HiLite);
  void DrawProjectionLines(IChartCanvas& Canvas, THiLite& HiLite, const TShown& Shown);

  // The weekday Count bars from StartDate (weekly counts 7 days a bar,
  // monthly 31); a fractional count counts one more weekday.
  static double ProjectDate(bool Forward, TDataCompression Compression, double Count, double StartDate);
  // +1 for a downward impulse (0), -1 for an upward one (1), 0 otherwise.
  static int TrendSign(int Trend);

  TColor Color = clNavy;
  bool DrawPoint4 = true;
  bool DrawPoint5 = true;
  bool ShowW4 = false;
  bool ShowW5 = false;
  bool DisplayTimeLine = true;
  double W0Price = -1, W0Date = -1;
  double W4Date = -1, W4Price = -1;
  double W5Date = -1, W5Price = -1;
  double W3Date = -1, W3Price = -1;
  double Wave3Bars = -1;
  double Wave3Length = -1;
  std::string SettingsKey;
  std::unique_ptr<TElliottWave> Wave;
  std::uint8_t PriceProjectionType = 1;  // 0 Fibonacci ratios, 1 statistical probability
  std::uint8_t TimeProjectionType = 1;
  double FibW4PriceStart = 38.1, FibW4PriceEnd = 50, FibW4TimeStart = 25, FibW4TimeEnd = 61.8;
  double FibW5PriceStart = 61.8, FibW5PriceEnd = 100, FibW5TimeStart = 100, FibW5TimeEnd = 138.2;
  double FibW4Line = 61.8, FibW5Line = 161.8;
  double W4TimeStart = -1, W4Level1 = -1, W4TimeEnd = -1, W4Level2 = -1, W4LineLevel = -1;
  double W5TimeStart = -1, W5Level1 = -1, W5TimeEnd = -1, W5Level2 = -1, W5LineLevel = -1;
  bool AlwaysShowTarget = false;
  TColor PriceLineColor = 0x663399;
  std::int32_t PriceLineStyle = 2;  // 0 dots, 1 dashes, 2 solid
  TColor TimeLineColor = clBlack;
  TColor ProjectionLineColor = clBlack;
  std::int32_t TimeLineStyle = 1;
  std::int32_t ProjectionLineStyle = 0;
  std::int32_t PriceLineWeighting = 1, TimeLineWeighting = 1, ProjectionLineWeighting = 1;
  std::string PriceFontName = "Tahoma", TimeFontName = "Tahoma", ProjectionFontName = "Tahoma";
  std::int32_t PriceFontSize = 8, TimeFontSize = 8, ProjectionFontSize = 12;
  TColor PriceFontColor = clBlack, TimeFontColor = clBlack, ProjectionFontColor = clBlack;

private:
  // H is the price move from point 0 to point 3, B03 its bars.
  void ProjectWave4(TDataCompression Compression, double H, double B03);
  void ProjectWave5(TDataCompression Compression, double H, double B03);
  void ReadSettings(TExtRegistry& Registry);
};

}  // namespace mivo
