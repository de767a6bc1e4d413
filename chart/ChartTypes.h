#pragma once
// Plain types shared by the chart control, its axes and its dialogs: the
// enumerations stored by value in chart documents and settings, and the four
// default-settings records with their built-in values.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "base/DateTime.h"
#include "core/SeriesData.h"

namespace mivo {

enum TGradientDirection : std::uint8_t { gdTopToBottom, gdBottomToTop, gdLeftToRight, gdRightToLeft };
enum TGridStyle : std::uint8_t { gsDots, gsDashes, gsSolid };
enum TDateLabelInterval : std::uint8_t { dliMajorDates, dliSpecificPeriods };
enum TScaleDisplayFormat : std::uint8_t {
  dfDecimal, dfFloat, dfInteger, df8ths, df16ths, df32nds, df64ths, df128ths, dfCompressed, dfAuto
};

// Font styles as a set of bits: bold 1, italic 2, underline 4, strike-out 8.
using TChartFontStyles = std::uint8_t;
inline constexpr TChartFontStyles kChartFontBold = 1, kChartFontItalic = 2, kChartFontUnderline = 4,
                                  kChartFontStrikeOut = 8;

struct TChartFontPropertiesRecord {
  std::string Name = "Tahoma";
  TColor Color = clBlack;
  std::int32_t Size = 8;
  TChartFontStyles Style = 0;
  bool operator==(const TChartFontPropertiesRecord&) const = default;
};

struct TChartPriceAxisPropertiesRecord {
  std::int32_t Width = 70;
  bool GridVisible = true;
  TColor GridColor = clSilver;
  TGridStyle GridStyle = gsDots;
  TChartFontPropertiesRecord Font;
  bool UseChartFont = true;
  bool Visible = false;
  bool operator==(const TChartPriceAxisPropertiesRecord&) const = default;
};

struct TChartDateAxisPropertiesRecord {
  std::int32_t Height = 15;
  bool GridVisible = true;
  TColor GridColor = clSilver;
  TGridStyle GridStyle = gsDots;
  TChartFontPropertiesRecord Font;
  TChartFontPropertiesRecord YearFont;
  bool UseChartFont = true;
  bool UseChartFontYear = true;
  bool Visible = false;
  bool operator==(const TChartDateAxisPropertiesRecord&) const = default;
};

struct TChartPropertiesRecord {
  bool AlwaysUnlockCharts = false;
  TColor Color = clWhite;
  bool GradientFill = false;
  TColor GradientStartColor = clWhite;
  TColor GradientEndColor = clNavy;
  TGradientDirection GradientDirection = gdTopToBottom;
  std::int32_t BarSpacing = 2;
  bool DisplayGaps = false;
  bool DisplayHolidays = false;
  bool DisplayWeekends = false;
  TDataCompression Compression = dcDaily;
  std::int32_t CompressionPeriods = 0;
  TChartFontPropertiesRecord Font;
  double RightMargin = 4;
  bool DisplaySeriesLabels = true;
  bool DisplayTimePriceOfCursor = false;
  bool PromptToSaveOnModify = true;
  bool operator==(const TChartPropertiesRecord&) const = default;
};

// The built-in values every new chart and axis starts from.
extern const TChartFontPropertiesRecord DefaultChartFontProperties;
extern const TChartPriceAxisPropertiesRecord DefaultLeftPriceAxisProperties;
extern const TChartPriceAxisPropertiesRecord DefaultRightPriceAxisProperties;
extern const TChartDateAxisPropertiesRecord DefaultTopDateAxisProperties;
extern const TChartDateAxisPropertiesRecord DefaultBottomDateAxisProperties;
extern const TChartPropertiesRecord DefaultChartProperties;

using TDateArray = std::vector<TDateTime>;

}  // namespace mivo
