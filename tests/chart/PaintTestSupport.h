#pragma once
// A canvas that records what is drawn on it, and charts of bar, candle and
// line series over small price tables, for the painting tests.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <functional>

#include "chart/ChartCanvas.h"
#include "chart/ChartPrinting.h"
#include "chart/ChartRegistries.h"
#include "chart/MIVOCharter.h"
#include "chart/MIVOCharterBarSeries.h"
#include "chart/MIVOCharterCandleSeries.h"
#include "chart/MIVOCharterLineSeries.h"
#include "base/DateTime.h"
#include "base/Exception.h"
#include "core/SeriesData.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

// Series read their registry defaults when made: every painting test reads a
// registry of its own, empty unless a test writes to it.
class TPrivateChartRegistry : public ::testing::Environment {
public:
  void SetUp() override {
    dir_ = std::make_unique<TempDir>();
    SetChartRegistryHive(platform::TRegistryHive::Open(*dir_ / "registry.reg"));
  }
  void TearDown() override {
    SetChartRegistryHive(nullptr);
    dir_.reset();
  }

private:
  std::unique_ptr<TempDir> dir_;
};

class TRecordingCanvas : public IChartCanvas {
public:
  struct TLine {
    TPoint From, To;
    TColor Color;
    int Width;
    bool Geometric;
    TChartPenMode Mode;
  };
  struct TBox {
    TRect R;
    TColor Pen, Brush;
    bool Filled;
  };
  struct TText {
    int X, Y;
    std::string Text;
    TChartFontPropertiesRecord Font;
    bool Rotated;
  };

  void SetPen(TColor Color, int Width, TChartPenStyle Style) override {
    pen_ = Color;
    width_ = Width;
    style_ = Style;
    geometric_ = false;
  }
  void SetGeometricPen(TColor Color, int Width, TChartPenStyle Style) override {
    SetPen(Color, Width, Style);
    geometric_ = Width > 1;
  }
  void SetPenMode(TChartPenMode Mode) override { mode_ = Mode; }
  void SetBrush(TColor Color, TChartBrushStyle Style) override {
    brush_ = Color;
    filled_ = Style == cbsSolid;
  }
  void SetFont(const TChartFontPropertiesRecord& Font) override { font_ = Font; }
  void MoveTo(int X, int Y) override { at_ = {X, Y}; }
  void LineTo(int X, int Y) override {
    Lines.push_back({at_, {X, Y}, pen_, width_, geometric_, mode_});
    at_ = {X, Y};
  }
  void Polyline(const std::vector<TPoint>& P) override {
    for (std::size_t i = 1; i < P.size(); ++i) Lines.push_back({P[i - 1], P[i], pen_, width_, geometric_, mode_});
  }
  void Rectangle(const TRect& R) override { Boxes.push_back({R, pen_, brush_, filled_}); }
  void FillRect(const TRect& R) override { Boxes.push_back({R, brush_, brush_, true}); }
  void Ellipse(const TRect& R) override { Boxes.push_back({R, pen_, brush_, filled_}); }
  void TextOut(int X, int Y, const std::string& Text) override { Texts.push_back({X, Y, Text, font_, false}); }
  void TextOutRotated(int X, int Y, const std::string& Text) override { Texts.push_back({X, Y, Text, font_, true}); }
  // Six pixels a character, 13 a line: easy sums in the tests.
  int TextWidth(const std::string& Text) override { return 6 * static_cast<int>(Text.size()); }
  int TextHeight(const std::string&) override { return 13; }
  void InvertRect(const TRect& R) override { Inverted.push_back(R); }

  bool HasText(const std::string& t) const {
    for (const auto& x : Texts)
      if (x.Text == t) return true;
    return false;
  }
  std::vector<std::string> TextsOnly() const {
    std::vector<std::string> out;
    for (const auto& x : Texts) out.push_back(x.Text);
    return out;
  }
  void Clear() {
    Lines.clear();
    Boxes.clear();
    Texts.clear();
    Inverted.clear();
  }

  std::vector<TLine> Lines;
  std::vector<TBox> Boxes;
  std::vector<TText> Texts;
  std::vector<TRect> Inverted;

private:
  TPoint at_{0, 0};
  TColor pen_ = clBlack, brush_ = clWhite;
  int width_ = 1;
  TChartPenStyle style_ = cpsSolid;
  bool geometric_ = false, filled_ = true;
  TChartPenMode mode_ = cpmCopy;
  TChartFontPropertiesRecord font_;
};

struct TBar {
  double Open, High, Low, Close;
};

inline std::unique_ptr<TSeriesData> MakeBars(TDateTime First, const std::vector<TBar>& Bars,
                                             TDataCompression Compression = dcDaily, double Step = 1) {
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close", "Volume"});
  data->InitCompression(Compression, 1);
  data->SetSymbol("TST");
  data->SetExchange("ASX");
  data->SetOccurrence(1);
  data->SetDescription("Test Ltd");
  std::vector<TDateTime> dates;
  TDateTime d = First;
  for (std::size_t i = 0; i < Bars.size(); ++i) {
    if (Compression == dcDaily)
      while (DayOfWeek(d) == 1 || DayOfWeek(d) == 7) d += 1;
    dates.push_back(d);
    d += Step;
  }
  if (!dates.empty()) data->SetDateRange(dates.front(), dates.back());
  for (std::size_t i = 0; i < Bars.size(); ++i)
    data->AddValues({Bars[i].Open, Bars[i].High, Bars[i].Low, Bars[i].Close, 1000}, dates[i]);
  return data;
}

// A chart of the given kind over the data, laid out at a size, with the
// scale fixed from Bottom to Top when they differ.
template <typename Kind>
Kind* MakeChart(TCharter& Chart, TSeriesData* Data, int Width, int Height, int BarSpacing, double Bottom = 0,
                double Top = 0) {
  Chart.BeginUpdate();
  Chart.SetChartSize(Height, Width);
  auto owned = std::make_unique<Kind>();
  Kind* series = owned.get();
  Chart.GetChartWindows().GetWindow(0)->AddSeries(std::move(owned));
  series->SetSeriesData(Data);
  if (Top != Bottom) {
    series->PriceScale()->AutoTop = series->PriceScale()->AutoBottom = false;
    series->PriceScale()->SetMinimum(Bottom);
    series->PriceScale()->SetMaximum(Top);
  }
  Chart.SetBaseSeries(series);
  Chart.SetBarSpacing(BarSpacing);
  Chart.EndUpdate();
  return series;
}

// A printer of the given resolution and page size that records every
// document and what was drawn on it. FailOnCanvas, when set, makes that
// many-th canvas request fail as a printer would.
class TRecordingPrintTarget : public IChartPrintTarget {
public:
  TRecordingPrintTarget(int Ppi, int Width, int Height) : Ppi_(Ppi), Width_(Width), Height_(Height) {}
  int PixelsPerInch() override { return Ppi_; }
  int PageWidth() override { return Width_; }
  int PageHeight() override { return Height_; }
  void SetOrientation(TChartPrintOrientation O) override { Orientation = O; }
  void SetTitle(const std::string& T) override { Title = T; }
  void BeginDoc() override {
    EXPECT_FALSE(InDoc) << "a document inside a document";
    InDoc = true;
    ++Docs;
    if (OnBegin) OnBegin();
  }
  void EndDoc() override {
    EXPECT_TRUE(InDoc);
    InDoc = false;
  }
  bool Printing() override { return InDoc; }
  IChartCanvas& Canvas() override {
    EXPECT_TRUE(InDoc);
    if (FailOnCanvas > 0 && --FailOnCanvas == 0) throw Exception("paper jam");
    return Page;
  }

  TRecordingCanvas Page;
  TChartPrintOrientation Orientation = cpoPortrait;
  std::string Title;
  int Docs = 0;
  int FailOnCanvas = 0;
  bool InDoc = false;
  std::function<void()> OnBegin;

private:
  int Ppi_, Width_, Height_;
};

}  // namespace mivo::test
