#include "chart/MIVOCharterMainSwingSeries.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/MIVOCharter.h"
#include "chart/MIVOCharterPointFigureSeries.h"
#include "base/Formatting.h"

namespace mivo {

namespace {
enum { kDirection = 0, kLow = 1, kHigh = 2, kPeriods = 3, kCalculated = 4 };
enum { pRanges = 1, pPeriods = 2, pDate = 3, pPrice = 4 };

double EndPrice(const TSeriesData& s) { return s.GetValue(kDirection) == 1 ? s.GetValue(kHigh) : s.GetValue(kLow); }
}  // namespace

void AddSwingParameters(TSeriesParameterList& List) {
  List.Add(std::make_unique<TSeriesParameter>(3, "Time Periods", std::int32_t{1}));
  List.Add(std::make_unique<TSeriesParameter>(0, "Display Swing Ranges", true));
  List.Add(std::make_unique<TSeriesParameter>(0, "Display Trading Periods", true));
  List.Add(std::make_unique<TSeriesParameter>(0, "Display Date of Swing", true));
  List.Add(std::make_unique<TSeriesParameter>(0, "Display Price of Swing", true));
}

TSwingSeries::TSwingSeries() : Swings_(std::make_unique<TSeriesData>()) {
  Color = DefaultColor = clBlack;
  UpColor = DefaultUpColor = clGreen;
  DownColor = DefaultDownColor = clRed;
  HighlightColor = DefaultHighlightColor = clBlue;
  Weighting = DefaultWeighting = 2;
  Swings_->AddFieldNames({"Direction", "Low", "High", "Periods", "CalculatedData"});
  AddSwingParameters(Parameters_);
}

bool TSwingSeries::ParameterOn(int Index) const {
  const TSeriesParameter* p = Parameters_.GetItem(Index);
  return p && p->AsBoolean();
}

double TSwingSeries::ParameterNumber(int Index) const {
  const TSeriesParameter* p = Parameters_.GetItem(Index);
  if (!p) return 0;
  if (auto* d = std::get_if<double>(&p->Value)) return *d;
  if (auto* i = std::get_if<std::int32_t>(&p->Value)) return *i;
  return 0;
}

int TSwingSeries::LabelLineCount() const {
  int n = 0;
  for (int i : {pRanges, pPeriods, pDate, pPrice}) n += ParameterOn(i) ? 1 : 0;
  return n;
}

bool TSwingSeries::ExecutePropertiesDialog() {
  const bool accepted = TMainSeries::ExecutePropertiesDialog();
  if (accepted) CalculateSwings();
  return accepted;
}

void TSwingSeries::SetSeriesData(TSeriesData* Data) {
  if (!Data) return;
  TMainSeries::SetSeriesData(Data);
  Swings_->SetSymbol(Data->Symbol());
  Swings_->SetDescription(Data->Description());
  CalculateSwings();
}

bool TSwingSeries::SetCompression(TDataCompression Compression, int Periods) {
  const bool changed = TMainSeries::SetCompression(Compression, Periods);
  if (changed) CalculateSwings();
  return changed;
}

void TSwingSeries::FillCalculatedData() {
  TSeriesData& sw = *Swings_;
  if (sw.RecordCount() == 0) return;
  std::vector<TDateTime> dates;
  std::vector<double> ends;
  for (sw.First(); !sw.Eof(); sw.Next()) {
    dates.push_back(sw.CurrentDate());
    ends.push_back(EndPrice(sw));
  }
  std::vector<double> start(dates.size(), 0.0);
  std::size_t cursor = dates.size() > 1 ? 1 : 0;
  double Pv = ends[0], Pn = ends[cursor];
  TDateTime Dl = dates[0], Dn = dates[cursor];
  if (TSeriesData* data = GetSeriesData()) {
    for (data->First(); !data->Eof() && Dn != 0; data->Next()) {
      if (data->CurrentDate() > Dl) {
        if (cursor + 1 >= dates.size()) {
          Pv = Pn;
          Dl = Dn;
          Dn = 0;
        } else {
          ++cursor;
          Pv = Pn;
          Pn = ends[cursor];
          Dl = Dn;
          Dn = dates[cursor];
        }
      }
      start[cursor] = Pv;
    }
  }
  for (std::size_t i = 0; i < dates.size(); ++i)
    if (sw.Locate(dates[i])) sw.SetValue(kCalculated, start[i]);
}

void TSwingSeries::GetValueRange(double& High, double& Low, TDateTime From, TDateTime To) const {
  High = Low = 0;
  TSeriesData& sw = *Swings_;
  if (!StartAt(sw, From)) return;
  while (!sw.Eof() && sw.CurrentDate() <= To) {
    High = std::max(High, sw.GetValue(kHigh));
    const double v = sw.GetValue(kLow);
    if (Low == 0 || (v < Low && v != 0)) Low = v;
    sw.Next();
  }
  TCharter* chart = Chart();
  const int lines = LabelLineCount();
  if (!chart || chart->BarSpacing() < 20 || lines == 0) return;
  const int rowHigh = PriceToYInRange(High, High, Low), rowLow = PriceToYInRange(Low, High, Low);
  double m = 0;
  if (rowHigh != rowLow) {
    TChartFontPropertiesRecord font = chart->Font();
    font.Size -= 1;
    const double pricePerPixel = (High - Low) / (rowHigh - rowLow);
    m = std::abs(pricePerPixel) * ChartTextHeight(font, "A") * DrawScale();
  }
  const double margin = m * (lines + 1);
  High += margin;
  Low -= margin;
}

int TSwingSeries::GetYAtDate(TDateTime Date) const {
  if (!Swings_->Locate(Date)) return 0;
  return PriceToY((Swings_->GetValue(kHigh) + Swings_->GetValue(kLow)) / 2);
}

bool TSwingSeries::HitTest(int X, int Y) {
  TCharter* chart = Chart();
  if (!chart || !Swings_->Locate(chart->XToDate(X))) return false;
  const int yHigh = PriceToY(Swings_->GetValue(kHigh)), yLow = PriceToY(Swings_->GetValue(kLow));
  if (!Inverted) return yHigh - 5 <= Y && Y <= yLow + 5;
  return yLow - 5 <= Y && Y <= yHigh + 5;
}

void TSwingSeries::DrawBarAt(int X, TDateTime Date) {
  if (Canvas) DrawRangeAt(*Canvas, X, X, Date, Date);
}

void TSwingSeries::DrawRangeAt(IChartCanvas& Canvas, int PreviousX, int X, TDateTime PreviousDate, TDateTime Date) {
  TSeriesData& sw = *Swings_;
  if (!sw.Locate(Date) || sw.GetValue(kCalculated) == 0) return;
  const double low = sw.GetValue(kLow), high = sw.GetValue(kHigh);
  const int direction = static_cast<int>(sw.GetValue(kDirection));
  const int periods = static_cast<int>(sw.GetValue(kPeriods));
  const int yLow = PriceToY(low), yHigh = PriceToY(high);
  const int e = direction != 0 ? yHigh : yLow;
  const int w = PriceToY(sw.GetValue(kCalculated));

  if (PreviousDate == 0) {
    RightDate_ = Date;
    RightStartRow_ = w;
  }
  SelectPen(Canvas, direction != 0 ? DownColor : UpColor);
  if (PreviousDate != 0) {
    if (RightDate_ != 0) {
      Canvas.MoveTo(PreviousX, e);
      Canvas.LineTo(PreviousX, RightStartRow_);
      RightDate_ = 0;
      RightStartRow_ = 0;
    }
    Canvas.MoveTo(PreviousX, e);
    Canvas.LineTo(X, e);
  }
  const TColor swingColour = Date == CurrentDate ? HighlightColor : (direction == 1 ? UpColor : DownColor);
  SelectPen(Canvas, swingColour);
  Canvas.MoveTo(X, e);
  Canvas.LineTo(X, w);

  TCharter* chart = Chart();
  if (!chart || chart->BarSpacing() <= 19) return;
  std::vector<std::string> lines;
  if (ParameterOn(pPrice)) lines.push_back(FormatFloat("0.0###", direction != 0 ? high : low));
  if (ParameterOn(pDate)) lines.push_back(FormatDateTime("ddddd", Date));
  if (ParameterOn(pRanges)) lines.push_back("R: " + FormatFloat("0.####", high - low));
  if (ParameterOn(pPeriods)) lines.push_back("T: " + std::to_string(periods));
  if (lines.empty()) return;
  TChartFontPropertiesRecord font = chart->Font();
  font.Size -= 1;
  if (chart->ScaleFonts()) font.Size = RoundHalfEven(font.Size * DrawScale());
  Canvas.SetFont(font);
  Canvas.SetBrush(chart->Color(), cbsClear);
  const int textHeight = Canvas.TextHeight("A");
  const int step = textHeight + 2;
  const double pen = Weighting * DrawScale();
  const bool up = direction == 1;
  int y;
  int dy;
  if (!Inverted) {
    y = up ? RoundHalfEven(yHigh - textHeight - pen) : RoundHalfEven(yLow + pen);
    dy = up ? -step : step;
  } else {
    y = up ? RoundHalfEven(yHigh + pen) : RoundHalfEven(yLow - textHeight - pen);
    dy = up ? step : -step;
  }
  for (const std::string& line : lines) {
    Canvas.TextOut(X - 5, y, line);
    y += dy;
  }
}

}  // namespace mivo
