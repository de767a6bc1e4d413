// The trade frame's Graphs page: the price, middle and profit charts, the
// profit lines, bands, target, zoom, crosshair and printing.
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "database/MainDatabaseUnit.h"
#include "optionanalysis/forms/TradeChart.h"
#include "optionanalysis/forms/TradeFrame.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "platform/qt/DrawingUtils.h"
#include "platform/qt/ExtPrinters.h"
#include "platform/qt/SystemColors.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/kit/DataBar.h"

namespace mivo {
using platform::LightenColor;
using platform::ToQColor;
namespace {

constexpr const char* kLineNames[kProfitLineCount] = {"ProfitToday_", "ProfitLine1_", "ProfitLine2_", "ProfitLine3_",
                                                      "ProfitExpiry_"};
constexpr TColor kGreyLine = 10987431;  // $A7A7A7
constexpr TColor kForecastColor = 0xFF0000;
constexpr int kMiddleWidth = 88;

std::int32_t TodayDay() { return static_cast<std::int32_t>(DayNumber(Today())); }

double LastPriceOf(const TUnderlyingAssetBase& u) { return u.GetUnderlyingPriceAt(u.Symbol, TodayDay()); }

QFont Tahoma(bool bold = false) {
  QFont f("Tahoma");
  f.setPixelSize(9);
  f.setBold(bold);
  return f;
}

// Text turned by 270 degrees: it reads upwards from (x, y).
void RotatedText(QPainter& p, int x, int y, const QString& text) {
  p.save();
  p.translate(x, y);
  p.rotate(270);
  p.drawText(0, 0, text);
  p.restore();
}

// Restores a detail's price, day and volatility change on every way out.
struct TDetailRestore {
  TOptionTradeDetail& d;
  double price;
  std::int32_t day;
  explicit TDetailRestore(TOptionTradeDetail& detail)
      : d(detail), price(detail.OptionUnderlyingPrice), day(detail.ValuationDate) {}
  ~TDetailRestore() {
    d.VolatilityOffset = 0;
    d.ValuationDate = day;
    d.OptionUnderlyingPrice = price;
    d.RefreshLegs(3);
  }
};

}  // namespace

std::string TFrameTrade::LineSeriesName(int line, int strategy) {
  return kLineNames[line] + std::to_string(strategy);
}

const std::array<std::int32_t, kProfitLineCount>& TFrameTrade::LineDays(int strategy) const {
  static const std::array<std::int32_t, kProfitLineCount> none{};
  return strategy >= 0 && strategy < StrategyCount() ? strategies_[static_cast<std::size_t>(strategy)]->Days : none;
}

void TFrameTrade::BuildGraphsPage() {
  auto* layout = new QVBoxLayout(tsCharts_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  pnlCharts_ = new QWidget(tsCharts_);
  pnlCharts_->setObjectName("pnlCharts");
  pnlCharts_->installEventFilter(this);
  layout->addWidget(pnlCharts_, 1);

  chartPrice_ = new TTradeChart(pnlCharts_, "ChartPrice");
  chartPrice_->setMinimumWidth(80);
  chartPrice_->Axis(caBottom).Dates = true;
  chartPrice_->Axis(caBottom).Title = "Date";
  chartPrice_->Axis(caLeft).Title = "Price";
  chartPrice_->Axis(caLeft).Format = "#,##0.00";
  chartPrice_->Axis(caRight).Visible = false;
  TChartLineSeries& line = chartPrice_->AddLineSeries("PriceLineSeries");
  line.VerticalAxis = caLeft;
  line.Color = 0x606060;

  chartMiddle_ = new TTradeChart(pnlCharts_, "ChartMiddle");
  chartMiddle_->Color = 0xF0F0F0;
  chartMiddle_->Axis(caLeft).Visible = false;
  chartMiddle_->Axis(caRight).Visible = false;
  chartMiddle_->Axis(caBottom).Labels = false;

  chartProfit_ = new TTradeChart(pnlCharts_, "ChartProfit");
  chartProfit_->Axis(caLeft).Visible = false;
  for (int k = 0; k < kMaxStrategies; ++k)
    for (int n = 0; n < kProfitLineCount; ++n) {
      TChartLineSeries& s = chartProfit_->AddLineSeries(LineSeriesName(n, k));
      s.VerticalAxis = caRight;
      s.Visible = false;
    }

  for (TTradeChart* c : {chartPrice_, chartProfit_}) {
    c->OnMouseEnter = [this](TTradeChart&) { mouseInside_ = true; };
    c->OnMouseLeave = [this](TTradeChart&) {
      EraseCrosshair();
      mouseInside_ = false;
    };
    c->OnMouseMove = [this](TTradeChart& chart, QPoint at) { ChartMouseMove(chart, at); };
    c->OnZoom = [this](TTradeChart& chart) { SyncZoom(chart, true); };
    c->OnUndoZoom = [this](TTradeChart& chart) { SyncZoom(chart, false); };
  }
  chartMiddle_->OnZoom = [this](TTradeChart&) {
    if (OnZoom) OnZoom(*this);
  };
  chartPrice_->OnAfterDraw = [this](TTradeChart&, QPainter& p) { PriceChartAfterDraw(p); };
  chartMiddle_->OnAfterDraw = [this](TTradeChart&, QPainter& p) { MiddleChartAfterDraw(p); };
  chartProfit_->OnAfterDraw = [this](TTradeChart&, QPainter& p) { ProfitChartAfterDraw(p); };
  chartProfit_->OnClickBackground = [this](TTradeChart&, QPoint at) { ProfitChartClicked(at); };
  ApplyZoomAndCursor();
}

void TFrameTrade::SetChartsVisible(bool price, bool profit, bool middle) {
  priceVisible_ = price;
  profitVisible_ = profit;
  middleVisible_ = middle;
  LayoutCharts();
}

void TFrameTrade::LayoutCharts() {
  if (!pnlCharts_) return;
  const bool price = priceVisible_ && settings_.ShowPriceChart;
  const bool profit = profitVisible_;
  const bool middle = middleVisible_ && (price || profit);
  chartPrice_->setVisible(price);
  chartProfit_->setVisible(profit);
  chartMiddle_->setVisible(middle);
  const int w = pnlCharts_->width(), h = pnlCharts_->height();
  const int mw = middle ? kMiddleWidth : 0;
  int priceWidth = w;
  if (price && profit) priceWidth = middle ? w / 2 - mw / 2 : w / 2;
  else if (price) priceWidth = w - mw;
  else priceWidth = 0;
  if (!price || profit) {
    // Left to right: price, middle, profit.
    chartPrice_->setGeometry(0, 0, priceWidth, h);
    chartMiddle_->setGeometry(priceWidth, 0, mw, h);
    chartProfit_->setGeometry(priceWidth + mw, 0, std::max(0, w - priceWidth - mw), h);
  } else {
    // Only the price chart: the middle strip on the right.
    chartPrice_->setGeometry(0, 0, priceWidth, h);
    chartMiddle_->setGeometry(priceWidth, 0, mw, h);
  }
}

void TFrameTrade::SetShowPriceChart(bool show) {
  settings_.ShowPriceChart = show;
  LayoutCharts();
}

void TFrameTrade::SetShowPriceTargets(bool show) {
  settings_.ShowPriceTargets = show;
  chartProfit_->update();
}

void TFrameTrade::SetMonthsOfData(int months) {
  monthsOfData_ = months;
  static constexpr int kMonths[] = {3, 6, 9, 12};
  for (std::size_t i = 0; i < monthItems_.size(); ++i) monthItems_[i]->setChecked(kMonths[i] == months);
  if (underlying_)
    LoadPriceHistory(underlying_->UseEvaluationDate && underlying_->EvaluationDate != 0
                         ? static_cast<std::int32_t>(underlying_->EvaluationDate)
                         : -1);
}

void TFrameTrade::LoadPriceHistory(std::int32_t day) {
  ++priceHistoryLoads_;
  priceHistoryLoaded_ = true;
  if (!underlying_) return;
  TSymbolRec symbol;
  if (TOptionTradeDetail* d = StrategyDetail(0)) d->Transactions->NearestExpirySymbol(symbol);
  if (symbol.Symbol.empty() && underlying_->Underlyings.Count() > 0)
    symbol = underlying_->Underlyings.GetUnderlying(0)->Symbol;
  if (symbol.Symbol.empty()) return;
  chartPrice_->Candles.clear();
  TChartLineSeries& line = *chartPrice_->Series("PriceLineSeries");
  line.Points.clear();
  TMIVOPriceDataRecordArray records;
  bool found = false;
  if (PriceHistory) {
    found = PriceHistory(symbol, records);
  } else if (OptionServices().PriceHistory) {
    bool requested = false;
    found = OptionServices().PriceHistory(symbol, requested, records);
  }
  if (!found) return;
  TCandle quote;
  const bool quoted = TodayQuote && TodayQuote(symbol, quote) && std::floor(quote.X) == TodayDay();
  const TPriceHistory h = WalkPriceHistory(records, day, monthsOfData_, quoted ? &quote : nullptr);
  for (const TCandle& c : h.Candles) {
    chartPrice_->Candles.push_back(c);
    line.Points.emplace_back(c.X, c.Close);
  }
  highestClose_ = h.HighestClose;
  lowestClose_ = h.LowestClose;
  if (!h.Candles.empty()) {
    chartPrice_->Axis(caBottom).Minimum = h.Candles.front().X - 1;
    chartPrice_->Axis(caBottom).Maximum = h.Candles.back().X + 1;
    chartPrice_->Axis(caBottom).Increment = std::max(1.0, std::ceil((h.Candles.back().X - h.Candles.front().X) / 5));
  }
  const std::int32_t previous = analysisDay_;
  analysisDay_ = -1;
  SetSelectedDays(previous);
  RefreshAll(false, true);
  UpdateDatabar();
}

void TFrameTrade::LoadPriceTargets() {
  targetStart_ = targetEnd_ = 0;
  targetStartValue_ = targetEndValue_ = 0;
  TDateTime start = 0, end = 0;
  double startValue = 0, endValue = 0;
  try {
    bool found = false;
    if (PriceTarget)
      found = PriceTarget(symbol_, start, endValue, startValue, end);
    else if (MainDatabase)
      found = MainDatabase->GetPriceTarget(symbol_, start, endValue, startValue, end);
    if (found) {
      targetStart_ = start;
      targetEnd_ = end;
      targetStartValue_ = startValue;
      targetEndValue_ = endValue;
    }
  } catch (...) {
    // No target is drawn when it cannot be read.
  }
  if (chartProfit_) chartProfit_->update();
}

int TFrameTrade::EnabledLines() const {
  int n = 0;
  for (const TProfitLineSetting& l : settings_.Lines) n += l.Use ? 1 : 0;
  return n;
}

void TFrameTrade::SetSelectedDays(std::int32_t day) {
  if (day == analysisDay_) return;
  analysisDay_ = day == 0 ? TodayDay() : day;
  if (!underlying_) return;
  lineSpacing_ = DaySpacing(analysisDay_, underlying_->EvaluationDay(), EnabledLines());
  ComputeDeviations(deviations_, analysisDay_ - underlying_->EvaluationDay(), LastPriceOf(*underlying_),
                    underlying_->GetHistoricalVolatility());
}

void TFrameTrade::SetStandardDeviations(double x) {
  if (!AcceptsStandardDeviations(x)) return;
  ResetZoom();
  stdDevCount_ = x;
  ComputeProfitLines();
  RefreshGraphs();
}

void TFrameTrade::SetNudge(int n) {
  nudge_ = n;
  ComputeProfitLines();
  RefreshGraphs();
}

void TFrameTrade::ComputePriceRangeNow() {
  if (!StrategyDetail(0) || !underlying_) return;
  TPriceRangeInput in;
  in.Volatility = underlying_->GetHistoricalVolatility();
  for (auto& s : strategies_)
    if (s->Detail->Transactions->Count() > 0) {
      in.Days = static_cast<int>(DayNumber(s->Detail->Transactions->NearestOpenExpiry())) - underlying_->EvaluationDay();
      break;
    }
  in.StdDevCount = stdDevCount_;
  in.LastPrice = LastPriceOf(*underlying_);
  in.LowestClose = lowestClose_;
  in.HighestClose = highestClose_;
  in.PriceChartShown = settings_.ShowPriceChart && priceVisible_;
  in.AlwaysShowStrikes = settings_.AlwaysShowStrikes;
  for (auto& s : strategies_)
    for (TTransBase* t : s->Detail->Transactions->Items()) in.Strikes.push_back(t->GetStrikePrice());
  in.Nudge = nudge_;
  priceRange_ = ComputePriceRange(in);
}

bool TFrameTrade::LineShown(int strategy, int line) const {
  const auto& s = *strategies_[static_cast<std::size_t>(strategy)];
  return s.Visible && s.Detail->Transactions->Count() > 0 && settings_.Lines[static_cast<std::size_t>(line)].Use &&
         (!tables_ || tables_->LineChecked(strategy, line));
}

TColor TFrameTrade::LineColor(int strategy, int line) const {
  if (settings_.UseCustomColors) return settings_.Lines[static_cast<std::size_t>(line)].CustomColor;
  return LightenColor(StrategyBaseColor(strategy), 12 * (kProfitLineCount - 1 - line));
}

void TFrameTrade::ShowProfitLines(bool show) {
  for (int k = 0; k < kMaxStrategies; ++k)
    for (int n = 0; n < kProfitLineCount; ++n) {
      TChartLineSeries* s = chartProfit_->Series(LineSeriesName(n, k));
      const bool on = show && k < StrategyCount() && LineShown(k, n);
      s->Visible = on;
      if (!on) continue;
      const TProfitLineSetting& l = settings_.Lines[static_cast<std::size_t>(n)];
      s->Width = l.LineWeight;
      s->Dotted = l.LineStyle == 1;
      s->Color = LineColor(k, n);
    }
  chartProfit_->update();
}

bool TFrameTrade::ComputeProfitLines() {
  if (!StrategyDetail(0) || !underlying_) return false;
  struct TShowAtEnd {
    TFrameTrade& f;
    ~TShowAtEnd() {
      f.ShowProfitLines(true);
      f.setUpdatesEnabled(true);
    }
  } showAtEnd{*this};
  setUpdatesEnabled(false);
  ShowProfitLines(false);
  ComputePriceRangeNow();
  const double keptMin = profitMin_, keptMax = profitMax_;
  bool first = true;
  const std::int32_t today = TodayDay();
  std::int32_t earliest = 0;
  for (auto& s : strategies_) {
    const std::int32_t e = static_cast<std::int32_t>(DayNumber(s->Detail->Transactions->NearestOpenExpiry()));
    if (e != 0 && (earliest == 0 || e < earliest)) earliest = e;
  }
  for (int k = 0; k < StrategyCount(); ++k) {
    TTradeFrameStrategy& s = *strategies_[static_cast<std::size_t>(k)];
    s.Days.fill(today);
    TOptionTradeDetail& d = *s.Detail;
    if (d.Transactions->Count() == 0) {
      s.PercentToDouble.fill(-1);
      for (int n = 0; n < kProfitLineCount; ++n) chartProfit_->Series(LineSeriesName(n, k))->Points.clear();
      continue;
    }
    TDetailRestore restore(d);
    d.OptionUnderlyingPrice = LastPriceOf(*underlying_);
    d.VolatilityOffset = ivChange_;
    d.RefreshLegs(3);
    const std::int32_t e = settings_.UseEarliestExpiry ? earliest
                                                       : static_cast<std::int32_t>(DayNumber(d.Transactions->NearestOpenExpiry()));
    if (first) {
      profitMin_ = profitMax_ = d.GetStrategyProfit();
      first = false;
    }
    int spacing;
    if (k == selectedStrategy_) {
      SetSelectedDays(e);
      spacing = lineSpacing_;
    } else {
      spacing = DaySpacing(e, underlying_->EvaluationDay(), EnabledLines());
    }
    std::array<bool, kProfitLineCount> computed{};
    std::array<int, kProfitLineCount> fixed{};
    for (int n = 0; n < kProfitLineCount; ++n) {
      const auto i = static_cast<std::size_t>(n);
      computed[i] = settings_.Lines[i].Use && (!tables_ || tables_->LineControlVisible(n));
      fixed[i] = settings_.Lines[i].DaysToExp;
    }
    const std::int32_t day0 = underlying_->UseEvaluationDate ? underlying_->EvaluationDay() : today;
    const auto days = ProfitLineDays(e, spacing, computed, fixed, day0, today);
    for (int n = kProfitLineCount - 1; n >= 0; --n)
      if (computed[static_cast<std::size_t>(n)]) ComputeProfitLine(k, n, days[static_cast<std::size_t>(n)]);
  }
  WidenNarrowProfitRange(profitMin_, profitMax_);
  if (nudge_ != 0 && keptMin != keptMax) {
    profitMin_ = keptMin;
    profitMax_ = keptMax;
  }
  ScaleProfitChart();
  // The strategy pages' Trade rows show the lines' "% to D" too.
  for (TFrameOptionCrosstab* f : frameOrder_) f->RefreshTradeRow();
  return true;
}

void TFrameTrade::ComputeProfitLine(int strategy, int line, std::int32_t day) {
  TTradeFrameStrategy& s = *strategies_[static_cast<std::size_t>(strategy)];
  TOptionTradeDetail& d = *s.Detail;
  s.PercentToDouble[static_cast<std::size_t>(line)] = 0;
  std::vector<double> strikes = d.Strikes;
  std::sort(strikes.begin(), strikes.end());
  const double net = d.Transactions->SumColumn(mdfTotal, true, 1);
  TChartLineSeries& series = *chartProfit_->Series(LineSeriesName(line, strategy));
  series.Points.clear();
  s.Days[static_cast<std::size_t>(line)] = day;
  d.ValuationDate = day;
  const int flags = settings_.NaturalIV ? 17 : 1;
  const TProfitLine result =
      SampleProfitLine(priceRange_, strikes, d.Transactions->Count() > 0, net, LastPriceOf(*underlying_), [&](double price) {
        d.OptionUnderlyingPrice = price;
        d.RefreshLegs(flags);
        return d.GetStrategyProfit();
      });
  for (const TProfitPoint& p : result.Points) {
    series.Points.push_back(settings_.ProfitOnXAxis ? QPointF(p.Profit, p.Price) : QPointF(p.Price, p.Profit));
    profitMax_ = std::max(profitMax_, p.Profit);
    profitMin_ = std::min(profitMin_, p.Profit);
  }
  s.PercentToDouble[static_cast<std::size_t>(line)] = result.PercentToDouble;
}

void TFrameTrade::ScalePriceAxis(double low, double high) {
  TTradeChartAxis& a = chartPrice_->Axis(caLeft);
  if (a.Minimum != low || a.Maximum != high) {
    a.Minimum = low;
    a.Maximum = high;
    const TAxisScale scale = PriceAxisScale(low, high);
    a.Increment = scale.Increment;
    a.MinorTickCount = scale.MinorTicks;
    if (underlying_) {
      const double p = LastPriceOf(*underlying_);
      greeksLabels_ = mivo::GreeksPriceLabels(p, deviations_[3].PriceUp - p);
    }
    FillGreeksGrid();
  }
  TTradeChartAxis& m = chartMiddle_->Axis(caRight);
  m.Minimum = a.Minimum;
  m.Maximum = a.Maximum;
  m.Increment = a.Increment;
  chartPrice_->update();
  chartMiddle_->update();
}

void TFrameTrade::ScaleProfitChart() {
  ScalePriceAxis(priceRange_.Low, priceRange_.High);
  const TAxisRange r = ProfitAxisRange(profitMin_, profitMax_);
  TTradeChartAxis& profit = chartProfit_->Axis(settings_.ProfitOnXAxis ? caBottom : caRight);
  profit.Visible = true;
  profit.Dates = false;
  profit.Title = "Profit";
  profit.Format = "#,##0.###";
  profit.Minimum = r.Min;
  profit.Maximum = r.Max;
  profit.Increment = 10;
  profit.MinorTickCount = 0;
  TTradeChartAxis& price = chartProfit_->Axis(settings_.ProfitOnXAxis ? caRight : caBottom);
  const TTradeChartAxis& from = chartPrice_->Axis(caLeft);
  price.Visible = true;
  price.Dates = false;
  price.Title = "Price";
  price.Format = "#,##0.00";
  price.Minimum = from.Minimum;
  price.Maximum = from.Maximum;
  price.Increment = from.Increment;
  price.MinorTickCount = from.MinorTickCount;
  for (const auto& s : chartProfit_->AllSeries()) s->VerticalAxis = caRight;
  chartProfit_->update();
}

void TFrameTrade::SyncZoom(TTradeChart& from, bool raise) {
  const TTradeChartAxis* source = nullptr;
  std::vector<TTradeChartAxis*> targets = {&chartMiddle_->Axis(caRight)};
  if (&from == chartProfit_) {
    source = &chartProfit_->Axis(settings_.ProfitOnXAxis ? caRight : caBottom);
    targets.push_back(&chartPrice_->Axis(caLeft));
  } else {
    source = &chartPrice_->Axis(caLeft);
    targets.push_back(&chartProfit_->Axis(settings_.ProfitOnXAxis ? caRight : caBottom));
  }
  for (TTradeChartAxis* t : targets) {
    t->Minimum = source->Minimum;
    t->Maximum = source->Maximum;
    t->Increment = source->Increment;
  }
  chartPrice_->update();
  chartMiddle_->update();
  chartProfit_->update();
  if (raise && OnZoom) OnZoom(*this);
}

void TFrameTrade::ResetZoom() {
  if (!chartPrice_) return;
  if (chartPrice_->Zoomed()) chartPrice_->UndoZoom();
  if (chartProfit_->Zoomed()) chartProfit_->UndoZoom();
}

void TFrameTrade::ApplyZoomAndCursor() {
  chartPrice_->ZoomEnabled = zoomMode_ && !crosshairMode_;
  chartProfit_->ZoomEnabled = chartPrice_->ZoomEnabled;
  const Qt::CursorShape cursor = crosshairMode_ ? Qt::BlankCursor : chartsCursor_;
  chartPrice_->setCursor(cursor);
  chartProfit_->setCursor(cursor);
}

void TFrameTrade::SetZoomMode(bool on) {
  zoomMode_ = on;
  ApplyZoomAndCursor();
}

void TFrameTrade::SetCrosshairMode(bool on) {
  crosshairMode_ = on;
  if (!on) EraseCrosshair();
  ApplyZoomAndCursor();
}

void TFrameTrade::SetChartsCursor(Qt::CursorShape cursor) {
  chartsCursor_ = cursor;
  ApplyZoomAndCursor();
}

void TFrameTrade::EraseCrosshair() {
  for (TTradeChart* c : {chartPrice_, chartMiddle_, chartProfit_})
    if (c) c->ClearOverlay();
}

void TFrameTrade::ChartMouseMove(TTradeChart& chart, QPoint at) {
  if (!mouseInside_ || !crosshairMode_) return;
  EraseCrosshair();
  const QRect plot = chart.PlotRect();
  const bool onPrice = &chart == chartPrice_;
  if (onPrice) chartPrice_->setCursor(plot.contains(at) ? Qt::BlankCursor : Qt::ArrowCursor);
  if (onPrice) chartProfit_->setCursor(chartPrice_->cursor());
  if (!plot.contains(at)) return;
  const bool priceVertical = onPrice || settings_.ProfitOnXAxis;
  const double price = onPrice ? chart.YValue(at.y(), caLeft)
                               : (priceVertical ? chart.YValue(at.y(), caRight) : chart.XValue(at.x()));
  chart.SetOverlay({QLine(at.x(), plot.top(), at.x(), plot.bottom()), QLine(plot.left(), at.y(), plot.right(), at.y())});
  const QRect mp = chartMiddle_->PlotRect();
  chartMiddle_->SetOverlay({QLine(mp.left(), at.y(), mp.right(), at.y())});
  TTradeChart& other = onPrice ? *chartProfit_ : *chartPrice_;
  const QRect op = other.PlotRect();
  if (settings_.ProfitOnXAxis) {
    other.SetOverlay({QLine(op.left(), at.y(), op.right(), at.y())});
  } else if (onPrice) {
    const int x = other.XPos(price);
    other.SetOverlay({QLine(x, op.top(), x, op.bottom())});
  } else {
    const int y = other.YPos(price, caLeft);
    other.SetOverlay({QLine(op.left(), y, op.right(), y)});
  }
}

void TFrameTrade::ProfitChartClicked(QPoint at) {
  if (chartProfit_->ZoomEnabled || !tables_) return;
  const bool crosshair = crosshairMode_;
  crosshairMode_ = false;
  const double price =
      settings_.ProfitOnXAxis ? chartProfit_->YValue(at.y(), caRight) : chartProfit_->XValue(at.x());
  const std::string text = StripNumberSymbols(FormatFloat("0.00", price));
  tables_->SetPriceText(text);
  forecastPrice_ = StrToFloatDef(text, forecastPrice_);
  SetForecastPrice(forecastPrice_);
  RefreshGrids();
  chartProfit_->update();
  crosshairMode_ = crosshair;
}

void TFrameTrade::SetForecastPrice(double x) {
  if (!underlying_) {
    forecastPrice_ = x;
    return;
  }
  const double last = LastPriceOf(*underlying_);
  forecastPrice_ = x == -1 ? last : x;
  if (tables_ && StrToFloatDef(Trim(tables_->PriceText()), 0) == 0) tables_->SetPriceText(FormatFloat("0.00", last));
  TOptionTradeDetail* d = StrategyDetail(selectedStrategy_);
  if (!d || !tables_ || tables_->AnalysisDate() == 0) return;
  const std::int32_t day =
      x == -1 ? (underlying_->UseEvaluationDate ? underlying_->EvaluationDay() : TodayDay()) : tables_->AnalysisDate();
  d->ValuationDate = day;
  d->OptionUnderlyingPrice = forecastPrice_;
  d->RefreshLegs(1);
}

void TFrameTrade::DrawDeviations(TTradeChart& chart, TLabelType labels, QPainter& p) {
  if (settings_.AppearanceType == atNone) return;
  const QColor colour = ToQColor(settings_.StdDevColor);
  p.setPen(QPen(colour, 1, Qt::DotLine));
  p.setFont(Tahoma());
  p.setBrush(Qt::NoBrush);
  const QFontMetrics fm(p.font());
  const QRect plot = chart.PlotRect();
  const bool vertical = &chart == chartPrice_ || settings_.ProfitOnXAxis;
  const TChartAxisKind axis = &chart == chartPrice_ ? caLeft : caRight;
  const bool bands = settings_.AppearanceType == atBands;
  if (bands && &chart == chartProfit_ && printing_) return;
  for (TStandardDeviation& e : deviations_) {
    if (vertical) {
      e.PixelUp = std::max(chart.YPos(e.PriceUp, axis), plot.top());
      e.PixelDown = std::min(chart.YPos(e.PriceDown, axis), plot.bottom());
    } else {
      e.PixelUp = chart.XPos(e.PriceUp);
      e.PixelDown = chart.XPos(e.PriceDown);
    }
  }
  const auto trans = [&](int i) { return i % 2 == 0 ? settings_.Trans1 : settings_.Trans2; };
  const auto sd = [](double v) { return QString::fromStdString(FormatFloat("0.0", v) + " sd"); };
  p.setPen(colour);
  if (!bands) {
    for (const auto& [i, offset] : DeviationBarPlaces(stdDevCount_, 0)) {
      const TStandardDeviation& e = deviations_[static_cast<std::size_t>(i)];
      const QString text = sd(e.Deviations);
      if (vertical) {
        const int left = plot.left() + offset;
        chart.BlendRect(QRect(QPoint(left, e.PixelUp), QPoint(left + 9, e.PixelDown)), settings_.StdDevColor, trans(i));
        if (labels == ltLeftJustify) RotatedText(p, left + 9, e.PixelUp + 2 + fm.horizontalAdvance(text), text);
        if (labels == ltRightJustify) RotatedText(p, left + 9, e.PixelDown - 2, text);
      } else {
        // Bars stack upwards from the plot's bottom, 10 pixels each.
        const int bottom = plot.bottom() - offset;
        chart.BlendRect(QRect(QPoint(e.PixelDown, bottom - 9), QPoint(e.PixelUp, bottom)), settings_.StdDevColor,
                        trans(i));
        if (labels == ltLeftJustify) p.drawText(e.PixelDown + 2, bottom - 1, text);
        if (labels == ltRightJustify) p.drawText(e.PixelUp - 2 - fm.horizontalAdvance(text), bottom - 1, text);
      }
    }
    return;
  }
  for (int i = kDeviationCount - 1; i >= 0; --i) {
    const TStandardDeviation& e = deviations_[static_cast<std::size_t>(i)];
    if (e.Deviations > stdDevCount_) continue;
    const QString up = "+" + sd(e.Deviations), down = "-" + sd(e.Deviations);
    if (vertical) {
      if (i == 0) {
        chart.BlendRect(QRect(QPoint(plot.left(), e.PixelUp), QPoint(plot.right(), e.PixelDown)), settings_.StdDevColor,
                        trans(i));
      } else {
        const TStandardDeviation& inner = deviations_[static_cast<std::size_t>(i - 1)];
        chart.BlendRect(QRect(QPoint(plot.left(), e.PixelUp), QPoint(plot.right(), inner.PixelUp - 1)),
                        settings_.StdDevColor, trans(i));
        chart.BlendRect(QRect(QPoint(plot.left(), inner.PixelDown + 1), QPoint(plot.right(), e.PixelDown)),
                        settings_.StdDevColor, trans(i));
      }
      if (labels == ltLeftJustify) {
        p.drawText(plot.left() + 1, e.PixelUp + 2 + fm.ascent(), up);
        p.drawText(plot.left() + 2, e.PixelDown - 11 + fm.ascent(), down);
      } else if (labels == ltRightJustify) {
        p.drawText(plot.right() - 1 - fm.horizontalAdvance(up), e.PixelUp + 2 + fm.ascent(), up);
        p.drawText(plot.right() - 2 - fm.horizontalAdvance(down), e.PixelDown - 11 + fm.ascent(), down);
      }
    } else {
      if (i == 0) {
        chart.BlendRect(QRect(QPoint(e.PixelDown, plot.top()), QPoint(e.PixelUp, plot.bottom())), settings_.StdDevColor,
                        trans(i));
      } else {
        const TStandardDeviation& inner = deviations_[static_cast<std::size_t>(i - 1)];
        chart.BlendRect(QRect(QPoint(inner.PixelUp + 1, plot.top()), QPoint(e.PixelUp, plot.bottom())),
                        settings_.StdDevColor, trans(i));
        chart.BlendRect(QRect(QPoint(e.PixelDown, plot.top()), QPoint(inner.PixelDown - 1, plot.bottom())),
                        settings_.StdDevColor, trans(i));
      }
      if (labels == ltLeftJustify) {
        RotatedText(p, e.PixelUp - 1, plot.top() + fm.horizontalAdvance(up) + 2, up);
        RotatedText(p, e.PixelDown + 11, plot.top() + fm.horizontalAdvance(down) + 2, down);
      } else if (labels == ltRightJustify) {
        RotatedText(p, e.PixelUp - 1, plot.bottom() - 2, up);
        RotatedText(p, e.PixelDown + 11, plot.bottom() - 2, down);
      }
    }
  }
}

void TFrameTrade::DrawPriceTarget(TTradeChart& chart, QPainter&) {
  if (!settings_.ShowPriceTargets) return;
  if (targetStart_ == 0 && targetEnd_ == 0 && targetStartValue_ == 0 && targetEndValue_ == 0) return;
  const QRect plot = chart.PlotRect();
  QRect r;
  if (&chart == chartPrice_) {
    r = QRect(QPoint(chart.XPos(targetStart_), chart.YPos(targetStartValue_, caLeft)),
              QPoint(chart.XPos(targetEnd_), chart.YPos(targetEndValue_, caLeft)));
  } else if (settings_.ProfitOnXAxis) {
    r = QRect(QPoint(plot.left(), chart.YPos(targetStartValue_, caRight)),
              QPoint(plot.right(), chart.YPos(targetEndValue_, caRight)));
  } else {
    r = QRect(QPoint(chart.XPos(targetStartValue_), plot.top()), QPoint(chart.XPos(targetEndValue_), plot.bottom()));
  }
  chart.BlendRect(r.normalized().intersected(plot), settings_.TargetColor, settings_.TargetTrans);
}

void TFrameTrade::PriceChartAfterDraw(QPainter& p) {
  if (!underlying_) return;
  const QRect plot = chartPrice_->PlotRect();
  const int y = chartPrice_->YPos(LastPriceOf(*underlying_), caLeft);
  p.setPen(QPen(ToQColor(clBtnFace), 1));
  p.drawLine(plot.left(), y, plot.right(), y);
  DrawDeviations(*chartPrice_, settings_.PriceLabelType, p);
  DrawPriceTarget(*chartPrice_, p);
}

void TFrameTrade::MiddleChartAfterDraw(QPainter& p) {
  if (!underlying_) return;
  const QRect plot = chartMiddle_->PlotRect();
  const int y = chartMiddle_->YPos(LastPriceOf(*underlying_), caRight);
  p.setPen(QPen(ToQColor(clBtnFace), 1));
  p.drawLine(plot.left(), y, plot.right(), y);
}

void TFrameTrade::ProfitChartAfterDraw(QPainter& p) {
  if (!underlying_) return;
  TTradeChart& c = *chartProfit_;
  const QRect plot = c.PlotRect();
  const bool x = settings_.ProfitOnXAxis;
  const double last = LastPriceOf(*underlying_);
  p.setPen(QPen(ToQColor(kGreyLine), 1));
  if (x) {
    p.drawLine(c.XPos(0), plot.top(), c.XPos(0), plot.bottom());
    p.drawLine(plot.left(), c.YPos(last, caRight), plot.right(), c.YPos(last, caRight));
  } else {
    p.drawLine(plot.left(), c.YPos(0, caRight), plot.right(), c.YPos(0, caRight));
    p.drawLine(c.XPos(last), plot.top(), c.XPos(last), plot.bottom());
  }
  if (forecastPrice_ != -1) {
    p.setPen(QPen(ToQColor(kForecastColor), 1, Qt::DotLine));
    p.setFont(Tahoma());
    const QString text = QString::fromStdString(FormatFloat("0.00", forecastPrice_));
    const QFontMetrics fm(p.font());
    if (x) {
      const int y = c.YPos(forecastPrice_, caRight);
      p.drawLine(plot.left(), y, plot.right(), y);
      p.setPen(ToQColor(kForecastColor));
      p.drawText(plot.right() - 2 - fm.horizontalAdvance(text), y - 2 - fm.descent(), text);
    } else {
      const int xf = c.XPos(forecastPrice_);
      p.drawLine(xf, plot.top(), xf, plot.bottom());
      p.setPen(ToQColor(kForecastColor));
      p.drawText(xf + 2, plot.bottom() - 2, text);
    }
  }
  if (!printing_) DrawDeviations(c, settings_.ProfitLabelType, p);
  DrawPriceTarget(c, p);
  if (settings_.ProfitLineLegend && selectedStrategy_ >= 0 && selectedStrategy_ < StrategyCount() && analysisDay_ != 0 &&
      !printing_) {
    p.setFont(Tahoma(true));
    const QFontMetrics fm(p.font());
    int y = 8;
    for (int n = 0; n < kProfitLineCount; ++n) {
      if (!LineShown(selectedStrategy_, n)) continue;
      p.setPen(ToQColor(LineColor(selectedStrategy_, n)));
      const std::int32_t day = strategies_[static_cast<std::size_t>(selectedStrategy_)]->Days[static_cast<std::size_t>(n)];
      p.drawText(plot.left() + 8, plot.top() + y + fm.ascent(), QString::fromStdString(LineDayText(day, analysisDay_)));
      y += 11;
    }
  }
}

void TFrameTrade::PrintProfitChart() {
  platform::TExtPrinter* printer = platform::ExtPrinter();
  struct TAfter {
    TFrameTrade& f;
    ~TAfter() {
      f.chartProfit_->FooterVisible = false;
      f.printing_ = false;
      f.chartProfit_->update();
    }
  } after{*this};
  printing_ = true;
  chartProfit_->update();
  printer->SetOrientation(platform::poLandscape);
  chartProfit_->FooterText =
      GlobalProperties()->ChartPrintedByText + " on " + FormatDateTime("dddddd \"at\" h:nn am/pm", Now());
  chartProfit_->FooterVisible = true;
  printer->BeginDoc();
  try {
    QPainter* painter = printer->GetCanvas().Painter();
    const QRect page(0, 0, printer->GetPageWidth(), printer->GetPageHeight());
    chartProfit_->PrintInto(*painter, page.adjusted(100, 100, -100, -100));
    printer->EndDoc();
  } catch (...) {
    printer->Abort();
    throw;
  }
}

void TFrameTrade::UpdateDatabar() {
  for (TFrameOptionCrosstab* f : frameOrder_) {
    f->RefreshUnderlyingRow();
    f->RefreshTradeRow();
  }
  if (!Databar) return;
  if (!underlying_ || underlying_->Underlyings.Count() == 0) {
    Databar->Clear(true);
    return;
  }
  const auto& v = underlying_->Underlyings.GetUnderlying(0)->QuoteValues;
  Databar->SetSymbol(underlying_->Symbol.Symbol);
  Databar->SetDataDate(v[qvTradeDateTime]);
  Databar->SetPreviousClose(v[qvPreviousClose]);
  Databar->SetOpen(v[qvOpen]);
  Databar->SetHigh(v[qvHigh]);
  Databar->SetLow(v[qvLow]);
  Databar->SetLast(v[qvLast]);
  Databar->SetVolume(static_cast<std::int64_t>(std::trunc(v[qvTradeVolume])));
  Databar->SetBid(v[qvBid]);
  Databar->SetAsk(v[qvAsk]);
  Databar->SetHistVol(underlying_->GetHistoricalVolatility());
  Databar->Arrange();
}

void TFrameTrade::RefreshGraphs() {
  if (!chartProfit_) return;
  ShowProfitLines(true);
  chartPrice_->update();
  chartMiddle_->update();
}

}  // namespace mivo
