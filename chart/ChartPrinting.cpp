#include "chart/ChartPrinting.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "chart/MIVOCharter.h"
#include "chart/MIVOCharterMainSeries.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"

namespace mivo {
namespace {

std::string& AppTitle() {
  static std::string title = "MivoDesk";
  return title;
}

int R0(double v) { return RoundHalfEven(v); }

// The copy a print draws: made, used and thrown away inside one call.
// Freed inside an update bracket that is never closed, so nothing of the
// clean-up is drawn; the base series is dropped before its series go.
struct TPrintCopy {
  std::unique_ptr<TCharter> Copy;
  explicit TPrintCopy(const TCharter& Source) : Copy(std::make_unique<TCharter>()) {
    Copy->Assign(Source);
  }
  ~TPrintCopy() {
    Copy->BeginUpdate();
    Copy->SetBaseSeries(nullptr);
    TChartWindowList& panes = Copy->GetChartWindows();
    for (int p = 0; p < panes.Count(); ++p)
      while (panes.GetWindow(p)->SeriesCount() > 0) panes.GetWindow(p)->DeleteSeries(0);
    Copy->FreeRetired();
  }
};

// Aborts a document left open when drawing fails.
struct TJobGuard {
  IChartPrintTarget& Target;
  bool Own = true;  // the job is ours (not a caller's document drawn into)
  int Pending = std::uncaught_exceptions();
  ~TJobGuard() {
    if (!Own || std::uncaught_exceptions() == Pending || !Target.Printing()) return;
    try {
      Target.Abort();
    } catch (...) {
      // Already failing: the first error is the one reported.
    }
  }
};

struct TPrintingMark {
  TCharter& Chart;
  explicit TPrintingMark(TCharter& c) : Chart(c) { Chart.Printing = true; }
  ~TPrintingMark() { Chart.Printing = false; }
};

int VisibleAxesWidth(const TCharter& c, double Scale) {
  double w = 0;
  if (c.LeftPriceAxis().Visible()) w += c.LeftPriceAxis().Width * Scale;
  if (c.RightPriceAxis().Visible()) w += c.RightPriceAxis().Width * Scale;
  return R0(w);
}

void BlackFont(TChartFontPropertiesRecord& f) { f.Color = clBlack; }

// Paper dressing shared by both prints: black ink on white paper.
void DressForPaper(TCharter& copy) {
  TChartWindowList& panes = copy.GetChartWindows();
  for (int p = 0; p < panes.Count(); ++p) {
    TChartWindow* pane = panes.GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i) {
      TSeries* s = pane->GetSeries(i);
      if (s->PriceScale()) s->PriceScale()->Color = clBlack;
      s->Color = clBlack;
    }
  }
  for (int i = 0; i < copy.DrawingToolCount(); ++i) copy.GetDrawingTool(i)->Color = clBlack;
  for (int i = 0; i < copy.TextItemCount(); ++i) {
    BlackFont(copy.GetTextItem(i)->Font);
    copy.GetTextItem(i)->Color = clBlack;
  }
  for (TDateAxis* axis : {&copy.TopDateAxis(), &copy.BottomDateAxis()}) {
    TChartFontPropertiesRecord f = axis->Font();
    BlackFont(f);
    axis->SetFont(f);
    TChartFontPropertiesRecord y = axis->YearFont();
    BlackFont(y);
    axis->SetYearFont(y);
  }
  copy.SetGradientFill(false);
  copy.SetColor(clWhite);
}

void BlackCopyright(TCharter& copy) {
  TChartFontPropertiesRecord f = copy.CopyrightFont();
  f.Color = clBlack;
  copy.SetCopyrightFont(f);
}

}  // namespace

void SetChartPrintApplicationTitle(const std::string& Title) { AppTitle() = Title; }
const std::string& ChartPrintApplicationTitle() { return AppTitle(); }

std::string ChartPrintCopyright(const std::string& PrintString, TDateTime When) {
  return PrintString + " on " + FormatDateTime("dddddd \"at\" h:nn am/pm", When);
}

int TradingDaysToBars(TDateTime EndDate, TDateTime StartDate, TDataCompression Compression) {
  int count = 0;
  for (double d = std::trunc(StartDate); d <= std::trunc(EndDate); d += 1) {
    const int w = DayOfWeek(d);  // 1 Sunday .. 7 Saturday
    if (w != 1 && w != 7) ++count;
  }
  switch (Compression) {
    case dcWeekly: count = R0(count / 5.0); break;
    case dcMonthly: count = R0(count / 31.0); break;
    case dcQuarterly: count = R0(count / 72.0); break;
    case dcYearly: count = R0(count / 255.0); break;
    default: break;
  }
  return -std::max(1, count);
}

int WallChartColumns(double A, double R, int n, int BarsPerUnit, int PW, bool OverlapBars, int BarsOverlap,
                     int* DrawingWidth) {
  const int bpu = std::max(1, BarsPerUnit);
  auto roundUp = [&](int bars) {
    const int w = R0(A) + R0(R * bars / bpu);
    const int pages = std::max(1, (w + PW - 1) / PW);
    return pages;
  };
  int pages = roundUp(n);
  if (OverlapBars) pages = roundUp(n + pages * BarsOverlap);
  if (DrawingWidth) *DrawingWidth = pages * PW - 20;
  return pages;
}

int WallChartRows(double Top, double Bottom, double PointsPerUnit, double H, bool OverlapPoints,
                  double PointsOverlap) {
  if (PointsPerUnit <= 0 || H <= 0) return 1;
  int rows = static_cast<int>(std::trunc((Top - Bottom) / PointsPerUnit / H)) + 1;
  if (OverlapPoints)
    rows = static_cast<int>(std::trunc((Top + rows * PointsOverlap - Bottom) / PointsPerUnit / H)) + 1;
  return std::max(1, rows);
}

bool ChartIsPrinting(const TCharter& Chart) { return Chart.Printing; }

void PrintChart(TCharter& Chart, IChartPrintTarget& Target, int Left, int Top, int Width, int Height, double Scale,
                bool ScaleFonts, bool WithJob) {
  TPrintingMark mark(Chart);
  TJobGuard guard{Target, WithJob};
  if (WithJob) Target.SetTitle(AppTitle() + " Chart");
  bool jobOpen = false;
  TPrintCopy holder(Chart);
  TCharter& copy = *holder.Copy;
  copy.ScrollBar().Visible = false;
  copy.SetDisplayBorder(true);
  if (WithJob) copy.CopyrightString = ChartPrintCopyright(Chart.CopyrightPrintString, Now());
  copy.BeginUpdate();
  copy.PaintingEnabled = false;
  copy.SetOutputScale(Scale);
  copy.SetScaleFonts(ScaleFonts);
  if (WithJob) {
    copy.SetIncludeCopyright(true);
    BlackCopyright(copy);
  }
  copy.Resize(Width, Height);
  copy.PrintLeftOffset = Left;
  copy.PrintTopOffset = Top;
  const TChartWindowList& from = Chart.GetChartWindows();
  int sum = 0;
  for (int p = 0; p < from.Count(); ++p) sum += from.GetWindow(p)->Height();
  for (int p = 0; p < from.Count() && p < copy.GetChartWindows().Count() && sum > 0; ++p)
    copy.GetChartWindows().GetWindow(p)->SetHeight(R0(from.GetWindow(p)->Height() * 1.0 / sum * Height));
  const double sourceBars = (Chart.Width() - VisibleAxesWidth(Chart, 1)) / std::max(0.01, Chart.BarWidth());
  if (sourceBars > 0) copy.SetBarWidth((copy.Width() - VisibleAxesWidth(copy, copy.OutputScale())) / sourceBars);
  copy.SetRightMarginBars(Chart.RightMarginBars());
  DressForPaper(copy);
  copy.EndUpdate();
  if (WithJob) {
    Target.BeginDoc();
    jobOpen = true;
  }
  copy.DrawChart(Target.Canvas());
  if (jobOpen) Target.EndDoc();
}

void PrintToPrinter(TCharter& Chart, IChartPrintTarget& Target, bool ScaleFonts) {
  const int scale = std::max(1, Target.PixelsPerInch() / kScreenPixelsPerInch);
  PrintChart(Chart, Target, 0, 0, Target.PageWidth() - 10, Target.PageHeight() - 10, scale, ScaleFonts, true);
}

void PrintMultiplePages(TCharter& Chart, IChartPrintTarget& Target, const TMultiplePagePrintRecord& Record,
                        bool ScaleFonts) {
  int c = 0, r = 0;
  PrintMultiplePagesEx(Chart, Target, Record, false, c, r, ScaleFonts);
}

void PrintMultiplePagesEx(TCharter& Chart, IChartPrintTarget& Target, const TMultiplePagePrintRecord& Rec,
                          bool CountOnly, int& Columns, int& Rows, bool ScaleFonts) {
  Target.SetOrientation(Rec.Orientation);
  TJobGuard guard{Target};
  if (!CountOnly) Target.SetTitle(AppTitle() + " Chart");
  // Ends the run of jobs when the print went through; on a failure the job
  // guard drops what is under way instead.
  struct TJobRun {
    IChartPrintTarget& Target;
    bool Own;
    int Pending = std::uncaught_exceptions();
    ~TJobRun() noexcept(false) {
      if (Own && std::uncaught_exceptions() == Pending) Target.EndJobs();
    }
  } run{Target, !CountOnly};
  if (!CountOnly) Target.BeginJobs();
  TPrintCopy holder(Chart);
  TCharter& copy = *holder.Copy;
  copy.BeginUpdate();
  double R = Target.PixelsPerInch();
  const int PW = Target.PageWidth(), PH = Target.PageHeight();

  // Dates written downwards under the bars, full dates at the chosen periods.
  TDateAxis& bottom = copy.BottomDateAxis();
  TDateAxis& top = copy.TopDateAxis();
  for (TDateAxis* axis : {&bottom, &top}) {
    axis->LabelIntervals = dliSpecificPeriods;
    axis->MajorLabelIntervals = std::max(1, Rec.MajorLabelInterval);
    axis->MinorLabelIntervals = std::max(1, Rec.MinorLabelInterval);
    axis->FullDate = true;
  }
  bottom.SetVisible(true);
  bottom.VerticalLabels = true;
  TChartFontPropertiesRecord font = bottom.ParentFont ? copy.Font() : bottom.Font();
  bottom.ParentFont = false;
  font.Size -= 1;
  bottom.SetFont(font);
  bottom.SetYearParentFont(true);
  const int w = ChartTextWidth(font, FormatDateTime("ddddd", EncodeDate(1933, 9, 4)));
  bottom.Height = R0(1.2 * w) + 5;
  top.SetVisible(false);
  copy.LeftPriceAxis().SetVisible(true);
  copy.RightPriceAxis().SetVisible(true);

  const std::uint8_t gs = Rec.GridStyle;
  const TColor grey = static_cast<TColor>(128 | (128 << 8) | (128 << 16));
  for (TChartAxis* axis : std::initializer_list<TChartAxis*>{&top, &bottom, &copy.LeftPriceAxis(), &copy.RightPriceAxis()}) {
    const bool isDate = axis == &top || axis == &bottom;
    axis->GridVisible = gs != 0;
    const bool minorDiffers = isDate ? Rec.MinorLabelInterval != Rec.MajorLabelInterval
                                     : Rec.MinorPriceUnit != Rec.MajorPriceUnit;
    axis->MinorGridVisible = gs != 0 && minorDiffers;
    axis->GridColor = axis->MinorGridColor = gs == 1 ? grey : clBlack;
    axis->GridStyle = gsSolid;
    axis->MinorGridStyle = gs == 3 ? gsSolid : gsDots;
    axis->GridWeighting = gs == 3 ? 2 : 1;
    axis->MinorGridWeighting = 1;
  }

  copy.PaintingEnabled = false;
  copy.SetOutputScale(std::max(1, R0(R / kScreenPixelsPerInch)));
  copy.SetScaleFonts(ScaleFonts);
  copy.SetIncludeCopyright(true);
  const std::string copyright = ChartPrintCopyright(Chart.CopyrightPrintString, Now());
  copy.CopyrightString = copyright;
  BlackCopyright(copy);
  copy.SetDisplaySeriesLabels(true);
  copy.SetRightMarginPixels(0);
  copy.ScrollBar().Visible = false;
  copy.SetDisplayBorder(true);
  copy.DrawGridInRightMargin = gs != 0;
  copy.SetWindowMarginTop(0);
  copy.SetWindowMarginBottom(0);
  copy.Resize(PW - 2, PH - 2);

  TMainSeries* base = dynamic_cast<TMainSeries*>(copy.BaseSeries());
  if (Rec.BlackAndWhite) {
    for (TChartAxis* axis : std::initializer_list<TChartAxis*>{&top, &bottom, &copy.LeftPriceAxis(), &copy.RightPriceAxis()})
      axis->GridColor = axis->MinorGridColor = clBlack;
    if (copy.BaseSeries()) copy.BaseSeries()->Color = clBlack;
    if (base) base->UpColor = base->DownColor = clBlack;
    copy.SetColor(clWhite);
    copy.SetGradientFill(false);
  }
  while (copy.GetChartWindows().Count() > 1) copy.GetChartWindows().Delete(copy.GetChartWindows().Count() - 1);
  if (base) base->Weighting = 2;

  if (Rec.EndDate > copy.RightDate() && copy.RightDate() > 0)
    copy.AddFutureDates(std::abs(TradingDaysToBars(Rec.EndDate, copy.RightDate(), copy.Compression())));
  copy.SetDateRange(Rec.StartDate, Rec.EndDate);
  copy.EndUpdate();

  const TDateArray& dates = copy.DateArray();
  const int slots = static_cast<int>(dates.size());
  int first = 0, last = std::max(0, slots - 1);
  for (int i = 0; i < slots; ++i)
    if (dates[i] <= Rec.StartDate) first = i;
  for (int i = 0; i < slots; ++i)
    if (dates[i] > Rec.EndDate) {
      last = i;
      break;
    }
  if (first >= last) {
    first = 0;
    last = std::max(0, slots - 1);
  }

  if (Rec.Units == 1) R /= 2.54;
  const double scale = copy.OutputScale();
  const double A = 2 * copy.LeftPriceAxis().Width * scale;
  TChartWindow* pane = copy.GetChartWindows().Count() > 0 ? copy.GetChartWindows().GetWindow(0) : nullptr;
  const double H = pane ? (pane->Bottom() - pane->ChartTop()) / R : 1;
  const int n = last - first;
  const int bpu = std::max(1, Rec.BarsPerUnit);
  int drawingWidth = 0;
  Columns = WallChartColumns(A, R, n, bpu, PW, Rec.OverlapBars, Rec.BarsOverlap, &drawingWidth);
  const double P = R / bpu;
  auto barsPerPage = [&](bool left, bool right) {
    double axes = 0;
    if (left && right) axes = A;
    else if (left || right) axes = copy.LeftPriceAxis().Width * scale;
    return static_cast<int>(std::trunc(bpu * (PW - 2 - axes) / R));
  };
  copy.BeginUpdate();
  if (Rec.RowsOfPages) {
    copy.Resize(drawingWidth, PH - 2);
    if (last < slots) copy.SetRightDate(dates[last]);
    copy.SetBarWidth(P);
    const int margin = R0(drawingWidth - A - P * n - scale);
    copy.SetRightMarginPixels(std::max(0, R0(margin - 2 * P)));
  } else {
    copy.Resize(PW - 2, PH - 2);
    copy.SetBarWidth(P);
  }
  copy.EndUpdate();
  Rows = WallChartRows(Rec.TopValue, Rec.BottomValue, Rec.PointsPerUnit, H, Rec.OverlapPoints, Rec.PointsOverlap);
  if (CountOnly) return;

  TPriceScale* sc = copy.BaseSeries() ? copy.BaseSeries()->PriceScale() : nullptr;
  if (sc) {
    sc->DisplayFormat = dfFloat;
    sc->DisplayFormatString = Rec.NumberFormat;
    sc->AutoBottom = sc->AutoTop = sc->AutoMinimumUnit = sc->AutoMaximumUnit = false;
    sc->MinimumUnit = Rec.MinorPriceUnit;
    sc->MaximumUnit = Rec.MajorPriceUnit;
    sc->Location = 3;
  }
  const int pages = Rows * Columns;
  double prevTop = Rec.BottomValue;
  int page = 1;
  for (int row = 0; row < Rows; ++row) {
    int consumed = 0;
    for (int col = 0; col < Columns; ++col, ++page) {
      if (Rec.RowsOfPages && col > 0) break;
      Target.BeginDoc();
      copy.SetDisplaySeriesLabels(Rec.LabelsOnAllPages || page == pages);
      copy.BeginUpdate();
      if (col == 0 && sc) {
        double b = row == 0 ? Rec.BottomValue : prevTop;
        if (Rec.MajorPriceUnit > 0) b -= FloatRemainder(b, Rec.MajorPriceUnit);
        if (row > 0 && Rec.OverlapPoints) b -= Rec.PointsOverlap;
        const double t = b + H * Rec.PointsPerUnit;
        sc->SetMinimum(b);
        sc->SetMaximum(t);
        prevTop = t;
      }
      if (!Rec.RowsOfPages) {
        const bool left = col == 0, right = Columns == 1 || col == Columns - 1;
        copy.LeftPriceAxis().SetVisible(left);
        copy.RightPriceAxis().SetVisible(right);
        consumed += barsPerPage(left, right);
        if (Rec.OverlapBars && col > 0) consumed -= Rec.BarsOverlap;
        int rightSlot = first + consumed - 1;
        if (rightSlot > last) {
          copy.SetRightMarginPixels(R0((rightSlot - last) * copy.BarWidth()));
          rightSlot = last;
        } else {
          copy.SetRightMarginPixels(0);
        }
        if (rightSlot >= 0 && rightSlot < slots) copy.SetRightDate(dates[rightSlot]);
      }
      copy.EndUpdate();
      if (Rec.RowsOfPages) {
        copy.CopyrightString = copyright + Format(" (Row %0d of %0d)", row + 1, Rows);
        for (int c = 0; c < Columns; ++c) {
          copy.PrintLeftOffset = R0(-(PW / scale * c));
          if (Target.Printing()) copy.DrawChart(Target.Canvas());
          if (c < Columns - 1) {
            Target.EndDoc();
            Target.BeginDoc();
          }
        }
        page += Columns - 1;
      } else {
        copy.CopyrightString =
            copyright + Format(" (Page %0d of %0d; Row: %0d, Column: %0d)", page, pages, row + 1, col + 1);
        if (Target.Printing()) copy.DrawChart(Target.Canvas());
      }
      if (Target.Printing()) Target.EndDoc();
    }
  }
}

}  // namespace mivo
