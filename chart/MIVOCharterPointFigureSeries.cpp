#include "chart/MIVOCharterPointFigureSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chart/MIVOCharter.h"
#include "base/Formatting.h"

namespace mivo {

namespace {

constexpr double kUnits = 10000;  // prices are walked in 1/10000 units

std::int64_t ToUnits(double Price) { return std::llround(Price * kUnits); }

std::int64_t Mod(std::int64_t Value, std::int64_t Box) {
  const std::int64_t m = Value % Box;
  return m < 0 ? m + Box : m;
}

std::string CompressionWord(TDataCompression c) {
  switch (c) {
    case dcDaily: return "Daily";
    case dcWeekly: return "Weekly";
    case dcMonthly: return "Monthly";
    case dcQuarterly: return "Quarterly";
    case dcYearly: return "Yearly";
    default: return "";
  }
}

}  // namespace

bool StartAt(TSeriesData& Data, TDateTime From) {
  if (Data.RecordCount() == 0) return false;
  // A fresh cursor still reads date 0, so go to the first record before looking.
  Data.First();
  return From <= Data.CurrentDate() || Data.LocateOnOrAfter(From);
}

TPointFigureSeries::TPointFigureSeries() : Columns_(std::make_unique<TSeriesData>()) {
  Color = DefaultColor = clBlack;
  UpColor = DefaultUpColor = clGreen;
  DownColor = DefaultDownColor = clRed;
  HighlightColor = DefaultHighlightColor;
  Weighting = DefaultWeighting;
  Parameters_.Add(std::make_unique<TSeriesParameter>(4, "Box Size", 1.0));
  Parameters_.Add(std::make_unique<TSeriesParameter>(3, "Reversal Count", std::int32_t{3}));
  Columns_->AddFieldNames({"Direction", "High", "Low", "ExtraBox"});
  PriceScale()->Color = PriceScale()->DefaultColor;
  LoadDefaultSettings();
}

double TPointFigureSeries::BoxSize() const {
  const TSeriesParameter* p = Parameters_.GetItem(0);
  double box = 1;
  if (auto* d = std::get_if<double>(&p->Value)) box = *d;
  else if (auto* i = std::get_if<std::int32_t>(&p->Value)) box = *i;
  // A box that rounds to nothing on the 1/10000 grid would never advance.
  if (!(box > 0) || ToUnits(box) <= 0 || !std::isfinite(box)) return 1;
  return box;
}

int TPointFigureSeries::ReversalCount() const {
  const TSeriesParameter* p = Parameters_.GetItem(1);
  double count = 3;
  if (auto* i = std::get_if<std::int32_t>(&p->Value)) count = *i;
  else if (auto* d = std::get_if<double>(&p->Value)) count = *d;
  if (!(count >= 1) || count > 1e6) return 3;
  return static_cast<int>(count);
}

void TPointFigureSeries::SanitiseParameters() {
  TSeriesParameter* box = Parameters_.GetItem(0);
  TSeriesParameter* reversal = Parameters_.GetItem(1);
  box->Value = BoxSize();
  reversal->Value = std::int32_t{ReversalCount()};
}

std::string TPointFigureSeries::GetTitle() const {
  return CompressionWord(Compression) + " Point & Figure Chart [" + FormatFloat("0.####", BoxSize()) + ", " +
         std::to_string(ReversalCount()) + "]";
}

bool TPointFigureSeries::ExecutePropertiesDialog() {
  const bool accepted = TMainSeries::ExecutePropertiesDialog();
  if (accepted) CalculateColumns();
  return accepted;
}

void TPointFigureSeries::SetSeriesData(TSeriesData* Data) {
  if (!Data) return;
  TMainSeries::SetSeriesData(Data);
  Columns_->SetSymbol(Data->Symbol());
  Columns_->SetDescription(Data->Description());
  CalculateColumns();
}

void TPointFigureSeries::LoadFromFiler(TCharter* Chart, const TObjectFilerObject& Object) {
  TMainSeries::LoadFromFiler(Chart, Object);
  SanitiseParameters();
  CalculateColumns();
}

bool TPointFigureSeries::SetCompression(TDataCompression Compression, int Periods) {
  const bool changed = TMainSeries::SetCompression(Compression, Periods);
  if (changed) CalculateColumns();
  return changed;
}

void TPointFigureSeries::CalculateColumns() {
  TSeriesData* data = GetSeriesData();
  if (!data) return;
  Columns_->Clear();
  Columns_->SetIntraday(data->Intraday());

  const std::int64_t b = ToUnits(std::round(BoxSize() * kUnits) / kUnits);
  const int R = ReversalCount();
  const std::int64_t r = static_cast<std::int64_t>(R) * b;
  const int hiCol = data->IndexOfField("High"), loCol = data->IndexOfField("Low");

  int d = 0;  // 0 not yet known, 1 rising, 2 falling
  std::int64_t T = 0, L0 = 0, prevH = 0, prevL = 0;
  int e = 0;
  TDateTime F = 0, E = 0, P = 0;
  bool first = true;
  const TDateTime lastDate = data->GetLastDate();

  auto emit = [&](bool Rising) {
    if (F == 0) {
      F = P;
      Columns_->SetDateRange(F, std::max(F, lastDate));
    }
    E = P;
    Columns_->AddValues({Rising ? 1.0 : 0.0, T / kUnits, L0 / kUnits, static_cast<double>(e)}, P);
  };

  for (data->First(); !data->Eof(); data->Next()) {
    std::int64_t h = ToUnits(hiCol < 0 ? 0 : data->GetValue(hiCol));
    std::int64_t l = ToUnits(loCol < 0 ? 0 : data->GetValue(loCol));
    h -= Mod(h, b);
    if (Mod(l, b) != 0) l = l - Mod(l, b) + b;
    P = data->CurrentDate();
    if (first) {
      first = false;
      prevH = T = h;
      prevL = L0 = l;
    }
    if (d == 1) {
      if (h >= T + b) {
        T = std::max(T, h);
      } else if (T - l >= r) {
        if (R == 1 && T - L0 < b) {
          d = 2;
          L0 = std::min(L0, l);
          e = 1;
        } else {
          emit(true);
          d = 2;
          e = 0;
          T -= b;
          L0 = l;
          P = 0;
        }
      }
    } else if (d == 2) {
      if (l <= L0 - b) {
        L0 = std::min(L0, l);
      } else if (h - L0 >= r) {
        if (R == 1 && T - L0 < b) {
          d = 1;
          T = std::max(T, h);
          e = 2;
        } else {
          emit(false);
          d = 1;
          e = 0;
          T = h;
          L0 += b;
          P = 0;
        }
      }
    } else {
      T = std::max(T, h);
      L0 = std::min(L0, l);
      if (h > prevH && l >= prevL)
        d = 1;
      else if (h <= prevH && l < prevL)
        d = 2;
      prevH = h;
      prevL = l;
    }
  }
  if (P != 0) emit(d == 1);
  if (F != 0) Columns_->SetDateRange(F, E);
}

void TPointFigureSeries::GetValueRange(double& High, double& Low, TDateTime From, TDateTime To) const {
  const double box = BoxSize();
  High = 0;
  Low = 0;
  TSeriesData* c = Columns_.get();
  if (StartAt(*c, From)) {
    const int hi = c->IndexOfField("High"), lo = c->IndexOfField("Low");
    while (!c->Eof() && c->CurrentDate() <= To) {
      High = std::max(High, c->GetValue(hi));
      const double v = c->GetValue(lo);
      if (Low == 0 || (v < Low && v != 0)) Low = v;
      c->Next();
    }
  }
  High += box;
}

int TPointFigureSeries::GetYAtDate(TDateTime Date) const {
  if (!Columns_->Locate(Date)) return 0;
  return PriceToY((Columns_->GetValue(1) + Columns_->GetValue(2)) / 2);
}

bool TPointFigureSeries::HitTest(int X, int Y) {
  TCharter* chart = Chart();
  if (!chart || !Columns_->Locate(chart->XToDate(X))) return false;
  const double high = Columns_->GetValue(1), low = Columns_->GetValue(2);
  return PriceToY(high + BoxSize()) - 5 <= Y && Y <= PriceToY(low) + 5;
}

void TPointFigureSeries::DrawBarAt(int X, TDateTime Date) {
  if (Canvas) DrawRangeAt(*Canvas, X, X, Date, Date);
}

int TPointFigureSeries::HalfWidth() const {
  const int B = DrawBarSpacing();
  const double s = DrawScale();
  if (B == -2 || B == -1) return 0;
  if (B >= 0 && B <= 3) return RoundHalfEven(s);
  return RoundHalfEven((B + 2) / 2.0 - s);
}

void TPointFigureSeries::DrawRangeAt(IChartCanvas& Canvas, int, int X, TDateTime, TDateTime Date) {
  if (!Columns_->Locate(Date)) return;
  const double high = Columns_->GetValue(1), low = Columns_->GetValue(2);
  const int direction = static_cast<int>(Columns_->GetValue(0));
  const int extra = static_cast<int>(Columns_->GetValue(3));
  const double box = BoxSize();
  const int n = RoundHalfEven((high - low) / box);
  if (n == 0) return;
  const int yHigh = PriceToY(high), yLow = PriceToY(low);
  const int k = (yLow - yHigh) / n - 1;
  const int h = HalfWidth();
  const bool highlighted = Date == CurrentDate;
  const TColor colour = direction == 1 ? UpColor : DownColor;
  SelectPen(Canvas, highlighted ? HighlightColor : colour);
  TCharter* chart = Chart();
  Canvas.SetBrush(chart ? chart->Color() : clWhite, cbsClear);

  auto xBox = [&](int y) {
    Canvas.MoveTo(X - h, y);
    Canvas.LineTo(X + h, y + k);
    Canvas.MoveTo(X - h, y + k);
    Canvas.LineTo(X + h, Weighting == 1 ? y - 1 : y);
  };
  auto oBox = [&](int y) { Canvas.Ellipse({X - h, y, X + h, y + k}); };
  auto top = [&](int j) { return PriceToY(high - j * box); };
  auto pen = [&](TColor c) {
    if (!highlighted) SelectPen(Canvas, c);
  };

  if (direction == 1) {
    if (extra != 0) {
      pen(UpColor);
      for (int j = -1; j <= n - 2; ++j) xBox(top(j));
      pen(DownColor);
      oBox(top(n - 1));
    } else {
      xBox(yHigh);
      for (int j = n - 1; j >= -1; --j) xBox(top(j));
    }
  } else {
    int j = -1;
    if (extra != 0) {
      pen(UpColor);
      xBox(top(-1));
      j = 0;
    }
    pen(DownColor);
    for (; j < n; ++j) oBox(top(j));
  }
}

// --- agent and registration ------------------------------------------------------------------

TPointFigureSeriesAgent::TPointFigureSeriesAgent()
    : TMainSeriesAgent([] { return std::unique_ptr<TSeries>(new TPointFigureSeries()); }, "TPointFigureSeries",
                       "Point & Figure") {
  Parameters().Add(std::make_unique<TSeriesParameter>(4, "Box Size", 1.0));
  Parameters().Add(std::make_unique<TSeriesParameter>(3, "Reversal Count", std::int32_t{3}));
}

void RegisterPointFigureSeries() {
  if (ChartSeriesTypes().IndexOfExact("Point & Figure") >= 0) return;
  auto agent = std::make_unique<TPointFigureSeriesAgent>();
  agent->LoadDefaultSettings();
  ChartSeriesTypes().Add("Point & Figure", std::move(agent));
}

}  // namespace mivo
