// The per-bar records of the Elliott-wave highlighter and how it draws them:
// the labels as recoloured pictures, the retracements, the EBOT band lines
// and, after the bars, the projection.
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>

#include "base/Formatting.h"
#include "chart/ChartWindow.h"
#include "chart/MIVOCharter.h"
#include "elliottwave/ElliottWaveHiLite.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/SystemColors.h"
#include "elliottwave/WaveData.h"

namespace mivo {

using platform::ToQColor;

namespace {
double Whole(double D) { return std::trunc(D); }

// Each picture is decoded once (main thread only); highlighters share it.
QImage LoadResource(const std::string& Name) {
  static std::map<std::string, QImage> decoded;
  auto it = decoded.find(Name);
  if (it == decoded.end()) {
    QImage image(QString::fromStdString(":/elliottwave/" + Name + ".png"));
    if (!image.isNull()) image = image.convertToFormat(QImage::Format_ARGB32);
    it = decoded.emplace(Name, image).first;
  }
  return it->second;
}

// The band values of a date in column order.
void PutBands(TValueArray& v, const TElliottWave& w, double Date) {
  for (int k = 0; k < TDailyInfo::kValueCount; ++k) v[9 + static_cast<std::size_t>(k)] = w.DailyInfo.GetValue(k, Date);
}
// The record of point I: direction, code, price, its measures (none for
// point 0), the count's number of points and the band values of its date.
TValueArray PointRow(const TElliottWave& w, int I, double Points) {
  const TElliottWavePoint& p = *w.Point(I);
  TValueArray v(15, 0.0);
  v[0] = std::trunc(p.Direction);
  v[1] = I + 1;
  v[2] = p.Value;
  if (I > 0) {
    v[4] = p.Retracement;
    v[5] = p.VolValue;
    v[6] = p.AreaValue;
    v[7] = p.AreaValue + p.VolValue;
  }
  v[8] = Points;
  PutBands(v, w, p.PointDate);
  return v;
}
}  // namespace

QImage RecolourBitmap(const QImage& Source, TColor Colour) {
  QImage out = Source.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = ToQColor(kRecolourKey).rgb() & 0xFFFFFF;
  const QRgb to = ToQColor(Colour).rgb();
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = to;
  }
  return out;
}

TEWPointStyle::TEWPointStyle(int Style, bool LongRange)
    : Bitmap(LoadResource((LongRange ? "NMPSTYLE_" : "STYLE_") + std::to_string(Style))) {}

std::string TElliottWaveHiLite::BitmapResourceName(int Size, const std::string& Base) {
  static const char* const prefixes[3] = {"S_", "M_", "L_"};
  return prefixes[std::clamp(Size, 0, 2)] + Base;
}

void TElliottWaveHiLite::FreePointBitmaps() {
  for (auto& b : WaveBitmaps_) b = QImage();
  for (auto& b : AbcBitmaps_) b = QImage();
  for (auto& b : AltBitmaps_) b = QImage();
}

void TElliottWaveHiLite::LoadPointBitmaps() {
  FreePointBitmaps();
  PointStyles_.clear();
  BitmapsLoaded_ = false;
}

void TElliottWaveHiLite::EnsurePointBitmaps() const {
  if (BitmapsLoaded_) return;
  BitmapsLoaded_ = true;
  for (int s = 1; s <= 5; ++s) PointStyles_.push_back(std::make_unique<TEWPointStyle>(s, LongRange_));
  // Without labels nothing is drawn, so no pictures are needed (there is no style 0).
  if (PointStyle < 0) return;
  const std::string style = std::to_string(std::clamp(PointStyle, 0, 4) + 1);
  const std::string nmp = LongRange_ ? "NMP" : "";
  for (int i = 0; i < 5; ++i)
    WaveBitmaps_[static_cast<std::size_t>(i)] =
        LoadResource(BitmapResourceName(PointSize, nmp + "EW_" + std::to_string(i + 1) + "BITMAP_" + style));
  const char* abc[3] = {"EW_ABITMAP", "EW_BBITMAP", "EW_CBITMAP"};
  for (int i = 0; i < 3; ++i)
    AbcBitmaps_[static_cast<std::size_t>(i)] = LoadResource(BitmapResourceName(PointSize, nmp + abc[i]));
  for (int i = 0; i < 3; ++i)
    AltBitmaps_[static_cast<std::size_t>(i)] =
        LoadResource(BitmapResourceName(PointSize, nmp + "EWA_" + std::to_string(i + 3) + "BITMAP"));
}

const QImage* TElliottWaveHiLite::LabelBitmap(int Code, bool Alternative) const {
  EnsurePointBitmaps();
  if (Code >= 2 && Code <= 6) {
    if (Alternative && Code >= 4) return &AltBitmaps_[static_cast<std::size_t>(Code - 4)];
    return &WaveBitmaps_[static_cast<std::size_t>(Code - 2)];
  }
  if (Code >= 7 && Code <= 9) return &AbcBitmaps_[static_cast<std::size_t>(Code - 7)];
  return nullptr;
}

// --- records -----------------------------------------------------------------------------------

void TElliottWaveHiLite::AddWaveDataRow(const TValueArray& Values, double Date) {
  TValueArray v(15, 0.0);
  std::copy_n(Values.begin(), std::min<std::size_t>(Values.size(), 15), v.begin());
  WaveData_->AddValues(v, Whole(Date));
}

void TElliottWaveHiLite::WriteCountRecords(TElliottWave& w) {
  const int n = w.PointCount();
  if (n == 0) return;
  TSeriesData& price = *GetSeriesData();
  TSeriesData& out = *WaveData_;
  TSeriesPositionKeeper keep(price);
  const double lastDate = Whole(price.GetLastDate());
  if (n >= 2) {
    TElliottWavePoint& p0 = *w.Point(0);
    if (price.Locate(p0.PointDate)) {
      if (p0.Value < w.Point(1)->Value) {
        p0.Value = wavedata::ByName<"Low">(price);
        p0.Direction = 0;
      } else {
        p0.Value = wavedata::ByName<"High">(price);
        p0.Direction = 1;
      }
    }
  }
  LastCountStart = w.Point(0)->PointDate;
  if (LastCountEnd != -1 && LastCountStart > LastCountEnd)
    ABCRanges_.Add(std::make_unique<TABCRange>(LastCountEnd, LastCountStart));
  else if (LastCountEnd == -1 && CountStart != LastCountStart)
    ABCRanges_.Add(std::make_unique<TABCRange>(CountStart, LastCountStart));
  LastCountEnd = lastDate > ScanDate && !price.Eof() ? w.Point(n - 1)->PointDate : lastDate;
  const int pointCol = out.IndexOfField("WavePoint1"), pointsCol = out.IndexOfField("WavePoints");
  for (out.First(); !out.Eof(); out.Next())
    if (out.GetValue(pointCol) == 6) out.SetValue(pointsCol, 7);
  if (n < 4) {
    TSeriesData* htp = Inputs_.HigherTurningPoints();
    if (!htp || htp->RecordCount() == 0 || n < 2 || !htp->LocateOnOrAfter(w.Point(1)->PointDate)) return;
    int label = 7;
    double previous = -1;
    bool firstOne = true;
    for (; !htp->Eof() && !(Whole(htp->CurrentDate()) > lastDate); htp->Next()) {
      if (wavedata::ByName<"Type">(*htp) != 1) continue;
      const double dir = wavedata::ByName<"Direction1">(*htp);
      if (!firstOne && dir == previous) continue;
      firstOne = false;
      previous = dir;
      const double date = Whole(htp->CurrentDate());
      if (!(label == 7 && out.Locate(date))) AddWaveDataRow({dir, static_cast<double>(label), wavedata::ByName<"Value1">(*htp)}, date);
      label = label == 9 ? 7 : label + 1;
    }
    return;
  }
  for (int i = 1; i < n; ++i) AddWaveDataRow(PointRow(w, i, n), w.Point(i)->PointDate);
  const TElliottWavePoint& p0 = *w.Point(0);
  const bool keepPrevious = out.Locate(p0.PointDate) && (out.GetValue(pointCol) == 6 || out.GetValue(pointCol) == 9);
  if (!keepPrevious) AddWaveDataRow(PointRow(w, 0, n), p0.PointDate);
  WriteBandRecords(w, n);
}

void TElliottWaveHiLite::WriteBandRecords(const TElliottWave& w, double Points) {
  for (int k = 0; k < w.DailyInfo.Count(); ++k) {
    const TDailyInfo& info = *w.DailyInfo.GetItem(k);
    if (w.Points.IndexOfDate(info.Date) >= 0) continue;
    TValueArray v(15, 0.0);
    v[8] = Points;
    for (int j = 0; j < TDailyInfo::kValueCount; ++j) v[9 + static_cast<std::size_t>(j)] = info.Values[j];
    AddWaveDataRow(v, info.Date);
  }
}

void TElliottWaveHiLite::WriteSnapshotRecords(const TElliottWave& w, const TABCPointDescList& Descs, bool Completed) {
  const int n = w.PointCount();
  if (n < 4 && Descs.Count() > 0) {
    for (int i = 0; i < Descs.Count(); ++i) {
      const TABCPointDesc& d = *Descs.GetItem(i);
      AddWaveDataRow({static_cast<double>(d.Direction), static_cast<double>(d.Label), d.Price}, d.Date);
    }
    return;
  }
  if (n < 4) return;
  const double points = n == 6 && Completed ? 7 : n;
  for (int i = 0; i < n; ++i) AddWaveDataRow(PointRow(w, i, points), w.Point(i)->PointDate);
  WriteBandRecords(w, points);
}

void TElliottWaveHiLite::WriteAbcRecords(const TABCRangeList& Ranges, double EvaluationDate_) {
  for (int r = 0; r < Ranges.Count(); ++r) {
    const TABCRange& range = *Ranges.GetItem(r);
    for (int i = 0; i < range.Points.Count(); ++i) {
      const TABCPointDesc& d = *range.Points.GetItem(i);
      if (!(d.Date < EvaluationDate_)) continue;
      // Without snapshots (a chart's own count) nothing covers the point.
      if (WalkBackwardsList_.Count() > 0 && !WalkBackwardsList_.IsDateUncovered(EvaluationDate_, d.Date)) continue;
      AddWaveDataRow({static_cast<double>(d.Direction), static_cast<double>(d.Label), d.Price}, d.Date);
    }
  }
}

double TElliottWaveHiLite::LastWave1EndDate() const {
  TSeriesData& out = *WaveData_;
  if (out.RecordCount() == 0) return 0;
  TSeriesPositionKeeper keep(out);
  const int c = out.IndexOfField("WavePoint1");
  for (out.Last(); !out.Bof(); out.Prior())
    if (out.GetValue(c) == 2) return Whole(out.CurrentDate());
  return 0;
}

// --- drawing -----------------------------------------------------------------------------------

double TElliottWaveHiLite::ScaleFactor() const {
  TCharter* chart = Chart();
  return chart ? chart->OutputScale() : 1.0;
}

void TElliottWaveHiLite::ResetBandLines() {
  for (TBandLine& b : Bands_) b = {};
}

void TElliottWaveHiLite::DrawRange(IChartCanvas& Canvas, int FirstIndex, int LastIndex) {
  TCharter* chart = Chart();
  if (!chart) return;
  InstallAfterDraw([this](TCharter* c) { AfterDraw(c); });
  const double lastWave1 = LastWave1EndDate();
  // Left to right, so that each band segment joins the bar before it.
  std::vector<std::pair<int, double>> bars;
  chart->ForEachPaintSlot(FirstIndex, LastIndex, [&](int, int x, TDateTime, TDateTime d) { bars.push_back({x, d}); });
  int previousX = 0;
  PercentLabels_.clear();
  for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
    DrawBar(Canvas, previousX, it->first, Whole(it->second), lastWave1);
    previousX = it->first;
  }
}

void TElliottWaveHiLite::DrawBand(IChartCanvas& Canvas, TBandLine& L, double V, bool AfterWave1, bool ShowAll,
                                  TColor Colour, int Weighting, int LeftX, int X, bool Wave5) {
  if (!Wave5 && !(AfterWave1 || ShowAll)) return;
  if (V > 0 && (!Wave5 || AfterWave1 || ShowAll)) {
    const int y = PriceToY(V);
    if (L.LastX != 0 && LeftX > 0 && y > 0) {
      TCharter* chart = Chart();
      int width = Weighting;
      // On paper: printer dots per inch div screen pixels per inch.
      if (chart && chart->Printing) width = std::max(1, static_cast<int>(chart->OutputScale())) * Weighting;
      Canvas.SetPen(Colour, width, cpsSolid);
      Canvas.MoveTo(L.LastX, L.LastY);
      Canvas.LineTo(X, y);
      L.Drawn = true;
    }
    L.LastX = X;
    L.LastY = y;
  } else {
    L.LastX = L.LastY = 0;
    if (L.Drawn) L.Ended = true;
  }
}

void TElliottWaveHiLite::DrawBar(IChartCanvas& Canvas, int LeftX, int X, double Date, double LastWave1End) {
  TSeriesData& w = *WaveData_;
  const bool evaluated = EvaluationDateSet() && EvaluationDate() > 0;
  if (w.RecordCount() == 0 || !w.Locate(Date) || (evaluated && Date > EvaluationDate())) {
    for (TBandLine& b : Bands_) b.LastX = b.LastY = 0;
    return;
  }
  if (PointStyle == -1) return;
  const double s = ScaleFactor();
  const double price = wavedata::ByName<"Price1">(w);
  if (price != 0) {
    const int code = static_cast<int>(wavedata::ByName<"WavePoint1">(w));
    const int y = PriceToY(price);
    const bool current = code >= 2 && code <= 6 && code == static_cast<int>(wavedata::ByName<"WavePoints">(w));
    TColor colour = code >= 7 ? AbcColor : (current ? clAqua : EwpColor);
    const bool alt = PointStyle == 2 && current;
    const QImage* bitmap = LabelBitmap(code, alt);
    if (bitmap && !bitmap->isNull()) {
      QImage work = RecolourBitmap(*bitmap, colour);
      const int bw = static_cast<int>(std::lround(work.width() * s)), bh = static_cast<int>(std::lround(work.height() * s));
      const int bottom = wavedata::ByName<"WaveTrend1">(w) != 0 ? y - static_cast<int>(std::lround(5 * s))
                                                            : y + bh + static_cast<int>(std::lround(5 * s));
      const TRect dest{X - bw / 2, bottom - bh, X - bw / 2 + bw, bottom};
      const TColor transparent = PointStyle == 2 && code < 7 ? kLabelBackground : clWhite;
      const QRgb t = ToQColor(transparent).rgb() & 0xFFFFFF;
      for (int yy = 0; yy < work.height(); ++yy) {
        auto* line = reinterpret_cast<QRgb*>(work.scanLine(yy));
        for (int xx = 0; xx < work.width(); ++xx)
          if ((line[xx] & 0xFFFFFF) == t) line[xx] = 0;
      }
      if (platform::TCanvas* pc = Canvas.PlatformCanvas()) pc->DrawImage(dest, work, work.rect());
      if (code == 5 || code == 6)
        PercentLabels_.push_back({dest.Left, dest.Bottom, FormatFloat("0", wavedata::ByName<"Retracement">(w)) + "%"});
    }
  }
  const bool afterWave1 = LastWave1End != 0 && Date > LastWave1End;
  struct {
    bool Display, ShowAll;
    const char* Column;
    TColor Colour;
    int Weighting;
    int Index;
  } waves[3] = {{DisplayW5StdDev, W5EbotShowAll, "StdDevValue51", EbotPoint5Color, EbotPoint5Weighting, 2},
                {DisplayW4StdDev, W4EbotShowAll, "StdDevValue41", EbotPoint4Color, EbotPoint4Weighting, 1},
                {DisplayW3StdDev, W3EbotShowAll, "StdDevValue31", EbotPoint3Color, EbotPoint3Weighting, 0}};
  for (const auto& k : waves) {
    TBandLine& line = Bands_[static_cast<std::size_t>(k.Index)];
    if (!k.Display || (line.Ended && !k.ShowAll)) continue;
    DrawBand(Canvas, line, w.GetValueByName(k.Column), afterWave1, k.ShowAll, k.Colour, k.Weighting, LeftX, X,
             k.Index == 2);
  }
}

void TElliottWaveHiLite::DrawPercentLabels(IChartCanvas& Canvas) {
  TChartFontPropertiesRecord font;
  font.Size = 8;
  font.Color = clBlack;
  Canvas.SetFont(font);
  // On white, so that a mark under the text does not make it unreadable.
  Canvas.SetBrush(clWhite, cbsSolid);
  for (const TPercentLabel& l : PercentLabels_) {
    const int tw = Canvas.TextWidth(l.Text), th = Canvas.TextHeight(l.Text);
    Canvas.TextOut(l.X - tw - 2, l.Y - th, l.Text);
  }
  PercentLabels_.clear();
}

void TElliottWaveHiLite::PrepareToDraw() {
  TSeriesData* price = GetSeriesData();
  if (DisplayProjection && price && price->RecordCount() > 0) Projection_->Decide(*this, Whole(price->GetLastDate()));
}

void TElliottWaveHiLite::AfterDraw(TCharter* /*Chart*/) {
  ResetBandLines();
  TSeriesData* price = GetSeriesData();
  if (DisplayProjection && price && price->RecordCount() > 0 && Canvas)
    Projection_->Draw(*Canvas, *this, Whole(price->GetLastDate()));
  if (Canvas) DrawPercentLabels(*Canvas);
}

}  // namespace mivo
