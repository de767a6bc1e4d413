// The time and price projection drawn after the Elliott-wave bars: the
// wave-4 and wave-5 bands, the time line with its date and the projection
// lines labelled "4" and "5".
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "chart/ChartWindow.h"
#include "chart/MIVOCharter.h"
#include "elliottwave/TimePriceProjection.h"
#include "hilites/MIVOCharterHiLites.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/SystemColors.h"
#include "elliottwave/WaveData.h"

namespace mivo {

using platform::ToQColor;

namespace {
struct TArea {
  int Top = 0, Bottom = 0;
  bool Inside(int Y) const { return Top <= Y && Y <= Bottom; }
};

TArea PriceArea(const THiLite& H) {
  const TChartWindow* pane = H.GetChartWindow();
  return pane ? TArea{pane->ChartTop(), pane->ChartTop() + pane->ChartHeight()} : TArea{};
}

TChartPenStyle PenStyle(int Style) { return Style == 0 ? cpsDot : Style == 1 ? cpsDash : cpsSolid; }

void Line(IChartCanvas& C, int X1, int Y1, int X2, int Y2) {
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}

TChartFontPropertiesRecord FontOf(const std::string& Name, int Size, TColor Colour, bool Bold) {
  TChartFontPropertiesRecord f;
  f.Name = Name;
  f.Size = Size;
  f.Color = Colour;
  f.Style = Bold ? 1 : 0;
  return f;
}

double Mid(double A, double B) { return A + (B - A) / 2; }
double MidDate(double A, double B) { return A + std::trunc((B - A) / 2); }
}  // namespace

TTimePriceProjection::TShown TTimePriceProjection::Decide(THiLite& H, double LastDate) {
  TShown s;
  TChartWindow* pane = H.GetChartWindow();
  if (!pane || !H.Chart() || !Wave) return s;
  ShowW4 = ShowW5 = false;
  const int n = Wave->PointCount();
  if (W4TimeStart > 0 && W4TimeEnd > W4TimeStart && ((n == 4 && W4TimeEnd >= LastDate) || AlwaysShowTarget)) {
    ShowW4 = true;
    s.W4Band = true;
  }
  if (n < 5 && !ShowW4) return s;
  if (n == 6) {
    TSeriesData* d = H.GetSeriesData();
    if (d && d->RecordCount() > 0) {
      TSeriesPositionKeeper keep(*d);
      const double at = H.EvaluationDateSet() && H.EvaluationDate() > 0 ? H.EvaluationDate() : d->GetLastDate();
      if (!d->LocateOnOrBefore(at)) d->First();
      const double x = (Wave->Trend == 1 ? wavedata::ByName<"High">(*d) : wavedata::ByName<"Low">(*d));
      const double p5 = Wave->Point(5)->Value, p4 = Wave->Point(4)->Value;
      const double span = std::fabs(p5 - p4);
      const double r = span > 0 ? std::fabs(p5 - x) / span * 100 : 0;
      if (r >= 50) return s;
    }
  }
  const bool band = W5TimeStart > 0 && W5TimeEnd > W5TimeStart;
  if ((n == 6 && W5TimeEnd > W5Date && W5TimeEnd >= LastDate) || (W5TimeEnd >= LastDate && band) ||
      (AlwaysShowTarget && band)) {
    ShowW5 = true;
    s.W5Band = true;
  }
  s.Lines = true;
  // The projection lines' points; past its band, wave 4's line shows only
  // when the target is always shown.
  s.P3 = {H.BarIndexAtDate(W3Date), H.PriceToY(W3Price)};
  if (!ShowW4) {
    s.P4 = {H.BarIndexAtDate(W4Date), H.PriceToY(W4Price)};
  } else if (n > 4) {
    ShowW4 = AlwaysShowTarget;
    s.P4 = {H.BarIndexAtDate(W4Date), H.PriceToY(W4Price)};
  } else {
    s.P4 = {H.BarIndexAtDate(MidDate(W4TimeStart, W4TimeEnd)), H.PriceToY(Mid(W4Level1, W4Level2))};
  }
  s.P5 = {H.BarIndexAtDate(MidDate(W5TimeStart, W5TimeEnd)), H.PriceToY(Mid(W5Level1, W5Level2))};
  s.LineW4 = ShowW4;
  s.LineW5 = ShowW5;
  // The wave numbers: shown only where they fit inside the pane.
  const TArea area = PriceArea(H);
  const int h = RoundHalfEven(ProjectionFontSize / 2.0);
  if (ShowW4) {
    s.Label4 = {H.BarIndexAtDate(MidDate(W4TimeStart, W4TimeEnd)), H.PriceToY(Mid(W4Level1, W4Level2))};
    if (s.P3.X < 1 || s.Label4.X < 1 || s.Label4.Y - h < area.Top || s.Label4.Y + h > area.Bottom) ShowW4 = false;
  }
  if (ShowW5 && (s.P4.X < 1 || s.P5.X < 1 || s.P5.Y - h < area.Top || s.P5.Y + h > area.Bottom)) ShowW5 = false;
  return s;
}

void TTimePriceProjection::Draw(IChartCanvas& C, THiLite& H, double LastDate) {
  const TShown s = Decide(H, LastDate);
  if (s.W4Band) DrawWave4Band(C, H);
  if (!s.Lines) return;
  if (s.W5Band) DrawWave5Band(C, H);
  DrawProjectionLines(C, H, s);
}

void TTimePriceProjection::DrawWave4Band(IChartCanvas& C, THiLite& H) {
  const TArea area = PriceArea(H);
  C.SetPen(PriceLineColor, PriceLineWeighting, PenStyle(PriceLineStyle));
  const int x1 = H.BarIndexAtDate(W4TimeStart), x2 = H.BarIndexAtDate(W4TimeEnd);
  const int xa = std::min(x1, x2), xb = std::max(x1, x2);
  const int y1 = H.PriceToY(W4Level1), y2 = H.PriceToY(W4Level2);
  const int ya = std::min(y1, y2), yb = std::max(y1, y2);
  const bool both = area.Inside(ya) && area.Inside(yb);
  if (xa > 0 && xb > 0 && ya > 0 && xa != xb && both) Line(C, xa, ya, xb, ya);
  if (xa > 0 && xb > 0 && xa != xb && both) Line(C, xa, yb, xb, yb);
  if (PriceProjectionType == 0) {
    const int yl = H.PriceToY(W4LineLevel);
    if (xa > 0 && xb > 0 && area.Inside(yl)) Line(C, xa, yl, xb, yl);
  }
}

void TTimePriceProjection::DrawWave5Band(IChartCanvas& C, THiLite& H) {
  const TArea area = PriceArea(H);
  C.SetBrush(clWhite, cbsClear);
  C.SetPen(PriceLineColor, PriceLineWeighting, PenStyle(PriceLineStyle));
  const int x1 = H.BarIndexAtDate(W5TimeStart), x2 = H.BarIndexAtDate(W5TimeEnd);
  const int xa = std::min(x1, x2), xb = std::max(x1, x2);
  const int y1 = H.PriceToY(W5Level1), y2 = H.PriceToY(W5Level2);
  const int ya = std::min(y1, y2), yb = std::max(y1, y2);
  if (xa > 0 && xb > 0 && ya > 0 && xa != xb && area.Inside(ya)) Line(C, xa, ya, xb, ya);
  if (xa > 0 && xb > 0 && xa != xb && area.Inside(yb)) Line(C, xa, yb, xb, yb);
  if (PriceProjectionType == 1 && DisplayTimeLine) {
    TSeriesData* d = H.GetSeriesData();
    int yc = 0;
    if (d && d->RecordCount() > 0) {
      TSeriesPositionKeeper keep(*d);
      d->Last();
      yc = H.PriceToY(wavedata::ByName<"Close">(*d));
    }
    const bool up = W5Level1 > W5Level2;
    const std::string text = FormatDateTime("d mmm", W5TimeEnd);
    C.SetFont(FontOf(TimeFontName, TimeFontSize, TimeFontColor, false));
    const int tw = C.TextWidth(text), th = C.TextHeight(text);
    const int startY = up ? yc + 5 + tw : yc - 5;
    if (xa >= 1 && xb >= 1) {
      if (!(startY > area.Bottom)) {
        TCharter* chart = H.Chart();
        platform::TCanvas* pc = C.PlatformCanvas();
        if (pc && pc->Painter()) {
          // Rotated a quarter turn so that it reads upward.
          QPainter* p = pc->Painter();
          p->save();
          QFont f(QString::fromStdString(TimeFontName));
          f.setStyleHint(QFont::TypeWriter);
          if (chart && chart->Printing)
            f.setPixelSize(8 * static_cast<int>(std::lround(96 * chart->OutputScale())) / 72);
          else
            f.setPointSize(std::max(1, TimeFontSize));
          p->setFont(f);
          p->setPen(ToQColor(TimeFontColor));
          p->translate(xb - th, startY);
          p->rotate(-90);
          p->drawText(0, QFontMetrics(f).ascent(), QString::fromStdString(text));
          p->restore();
        } else {
          C.TextOutRotated(xb - th, startY, text);
        }
      }
      C.SetPen(TimeLineColor, TimeLineWeighting, PenStyle(TimeLineStyle));
      int from = up ? yb : ya;
      bool cut = false;
      if (from > area.Bottom) {
        from = area.Bottom;
        cut = true;
      }
      int to = yc;
      if (to > area.Bottom) to = area.Bottom;
      Line(C, xb, from, xb, to);
      Line(C, xb, to, xb - 10, to);
      const bool replaced = cut || ya > area.Bottom || yb > area.Bottom;
      if (!replaced) {
        const std::string price = FormatFloat("0.00", W5Level2);
        C.SetFont(FontOf(PriceFontName, PriceFontSize, PriceFontColor, false));
        const int pw = C.TextWidth(price), ph = C.TextHeight(price);
        const int y = up ? yb - ph - 1 : ya + 1;
        C.SetBrush(clWhite, cbsClear);
        if (!(y + ph > area.Bottom)) C.TextOut(xb - pw, y, price);
      }
    }
  }
  if (PriceProjectionType == 0) {
    const int yl = H.PriceToY(W5LineLevel);
    C.SetPen(PriceLineColor, PriceLineWeighting, PenStyle(PriceLineStyle));
    if (xa > 0 && xb > 0 && area.Inside(yl)) Line(C, xa, yl, xb, yl);
  }
}

void TTimePriceProjection::DrawProjectionLines(IChartCanvas& C, THiLite& H, const TShown& S) {
  const TArea area = PriceArea(H);
  const TPoint p3 = S.P3, p4 = S.P4, p5 = S.P5;
  C.SetBrush(clWhite, cbsClear);
  C.SetPen(ProjectionLineColor, ProjectionLineWeighting, PenStyle(ProjectionLineStyle));
  if (S.LineW4 && p3.X > 0 && p4.X > 0 && area.Inside(p3.Y) && area.Inside(p4.Y)) Line(C, p3.X, p3.Y, p4.X, p4.Y);
  if (S.LineW5 && p4.X > 0 && p5.X > 0 && area.Inside(p4.Y) && area.Inside(p5.Y)) Line(C, p4.X, p4.Y, p5.X, p5.Y);
  C.SetPen(clBlack, 1, cpsSolid);
  C.SetFont(FontOf(ProjectionFontName, ProjectionFontSize, ProjectionFontColor, true));
  auto centred = [&](int X, int Y, const char* Text) {
    const int tw = C.TextWidth(Text), th = C.TextHeight(Text);
    C.TextOut(X - tw / 2, Y - th / 2, Text);
  };
  if (ShowW4) centred(S.Label4.X, S.Label4.Y, "4");
  if (ShowW5) centred(p5.X, p5.Y, "5");
  C.SetFont(FontOf(ProjectionFontName, ProjectionFontSize, ProjectionFontColor, false));
}

}  // namespace mivo
