// The chart's painting: the whole picture into the off-screen buffer (or any
// canvas: printer pages, recorded pictures), then the crosshair and the bar
// highlight drawn onto the buffer alone so that mouse movement never
// repaints the chart.
#include <algorithm>
#include <cmath>

#include "chart/ChartConversions.h"
#include "chart/MIVOCharter.h"
#include "base/Formatting.h"
#include "platform/ColorText.h"

namespace mivo {

namespace {

int N(double v) { return RoundHalfEven(v); }

// As much of the text as fits in the width, ending in "..." when cut.
std::string Ellipsized(IChartCanvas& c, const std::string& text, int width) {
  if (c.TextWidth(text) <= width) return text;
  std::string t = text;
  while (!t.empty() && c.TextWidth(t + "...") > width) t.pop_back();
  return t + "...";
}

}  // namespace

// A label as drawn: display names come in their menu form, where "&&"
// stands for one "&"; the canvas draws text as it is.
std::string ChartLabelText(const std::string& Text) {
  if (Text.find("&&") == std::string::npos) return Text;
  std::string out;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    out += Text[i];
    if (Text[i] == '&' && i + 1 < Text.size() && Text[i + 1] == '&') ++i;
  }
  return out;
}

namespace {
}  // namespace

void TCharter::SetScaleFonts(bool Value) {
  ScaleFonts_ = Value;
  RecomputeCopyrightLineHeight();
  Redraw();
}

void TCharter::RenderBuffer() {
  ++RenderCount_;
  if (!PaintingEnabled || !Buffer_) return;
  const int height = std::max(0, Height_ - (ScrollBar_.Visible ? ScrollBar_.Height : 0));
  // A buffer that paints where the picture is shown runs its steps there;
  // what the chart reads back from a paint (the price axes' widths, the
  // plot's right edge) is laid out now. The steps run as they would now:
  // rendered inside an update bracket, what they change redraws nothing.
  const bool locked = UpdateLocked_;
  auto paint = [this, locked](IChartCanvas& Canvas) {
    const bool was = UpdateLocked_;
    UpdateLocked_ = was || locked;
    PaintPicture(Canvas);
    UpdateLocked_ = was;
  };
  if (Buffer_->DeferPicture(Width_, height, paint)) {
    if (IChartCanvas* measure = Buffer_->Measurer()) LayOutPlot(*measure);
    return;
  }
  if (IChartCanvas* canvas = Buffer_->Prepare(Width_, height)) PaintPicture(*canvas);
}

void TCharter::PaintPicture(IChartCanvas& Canvas) {
  const TPoint remembered = CrosshairPoint_;
  Canvas.SetPenMode(cpmCopy);
  Canvas.ClearClip();
  Canvas.SetBrush(Color_, cbsSolid);
  Canvas.SetPen(Color_, 1, cpsSolid);
  // The background as one solid fill: an outlined rectangle of the same
  // colour covers the same pixels through the slower path for shapes.
  Canvas.FillRect({0, 0, Width_, Height_});
  DrawChart(Canvas);
  if ((CrosshairVisible_ || DisplayTimePriceOfCursor) && remembered.X > 0 && remembered.Y > 0)
    DrawCrosshair(0, remembered.X, remembered.Y + 1);
}

void TCharter::ShowBuffer() {
  if (!Buffer_) return;
  if (!Buffer_->HasPicture()) RenderBuffer();
  Buffer_->Show();
}

int TCharter::SlotX(int Index) const {
  return N(PaintRight_ - RightMarginPixels_ - (RightIndex_ - Index) * BarWidth_);
}

void TCharter::ForEachPaintSlot(int FirstIndex, int LastIndex,
                                const std::function<void(int, int, TDateTime, TDateTime)>& Visit) const {
  const int n = static_cast<int>(DateArray_.size());
  if (RightIndex_ < 0 || RightIndex_ >= n) return;
  const int last = std::min(LastIndex, RightIndex_);
  double x = PaintRight_ - RightMarginPixels_ - (RightIndex_ - last) * BarWidth_;
  int prevX = N(PaintRight_ - RightMarginPixels_);
  TDateTime prevDate = 0;
  const int stop = std::max(0, std::max(FirstIndex, FirstVisibleIndex_ - 1));
  for (int i = last; i >= stop; --i, x -= BarWidth_) {
    const TDateTime date = DateArray_[static_cast<std::size_t>(i)];
    if (date == 0) break;
    if (i < static_cast<int>(HasData_.size()) && !HasData_[static_cast<std::size_t>(i)]) continue;
    const int xi = N(x);
    Visit(prevX, xi, prevDate, date);
    if (!StepThroughMode_ || StepThroughDate_ == 0 || date <= StepThroughDate_) {
      prevX = xi;
      prevDate = date;
    }
  }
}

TRect TCharter::PictureFrame() const {
  const double s = OutputScale_;
  const int ox = N(PrintLeftOffset * s), oy = N(PrintTopOffset * s);
  TRect r{ox, oy, ox + Width_, oy + Height_};
  if (ScrollBar_.Visible) r.Bottom -= ScrollBar_.Height;
  if (DisplayBorder_) {
    const int b = N(s);
    r = {r.Left + b, r.Top + b, r.Right - b, r.Bottom - b};
  }
  return r;
}

bool TCharter::ShowsSeries() const {
  return !(Panes_.Count() == 0 || (Panes_.Count() == 1 && Panes_.GetWindow(0)->SeriesCount() == 0));
}

void TCharter::PlacePriceAxes(IChartCanvas& Canvas, int& Left, int& Right) {
  const double s = OutputScale_;
  if (LeftPriceAxis_->Visible()) LeftPriceAxis_->UpdateAutoWidth(Canvas);
  if (RightPriceAxis_->Visible()) RightPriceAxis_->UpdateAutoWidth(Canvas);
  if (LeftPriceAxis_->Visible()) Left += N(LeftPriceAxis_->Width * s);
  if (RightPriceAxis_->Visible()) Right -= N(RightPriceAxis_->Width * s);
  PaintRight_ = Right;
}

void TCharter::LayOutPlot(IChartCanvas& Measure) {
  const TRect r = PictureFrame();
  Backdrop_ = r;
  if (Width_ < MinimumDrawingWidth || Height_ < MinimumDrawingHeight || !ShowsSeries()) return;
  int left = r.Left, right = r.Right;
  PlacePriceAxes(Measure, left, right);
  if (!BaseSeries_ || RightIndex_ < 0) return;
  for (int p = 0; p < Panes_.Count(); ++p) {
    TChartWindow* pane = Panes_.GetWindow(p);
    for (int i = 0; i < pane->SeriesCount(); ++i) pane->GetSeries(i)->PrepareToDraw();
  }
}

void TCharter::DrawChart(IChartCanvas& Canvas) {
  const double s = OutputScale_;
  const int ox = N(PrintLeftOffset * s), oy = N(PrintTopOffset * s);
  TChartFontPropertiesRecord font = Font_;
  font.Style = 0;
  Canvas.SetFont(font);
  Canvas.SetPen(clBlack, std::max(1, N(s)), cpsSolid);
  Canvas.SetBrush(Color_, cbsClear);
  TRect r = PictureFrame();
  Backdrop_ = r;
  if (GradientFill_) {
    DrawGradient(Canvas);
    Canvas.SetBrush(Color_, cbsClear);
  }
  if (Width_ < MinimumDrawingWidth || Height_ < MinimumDrawingHeight) return;
  if (IncludeCopyright_) {
    TChartFontPropertiesRecord cf = CopyrightFont_;
    if (ScaleFonts_) cf.Size = N(cf.Size * s);
    Canvas.SetFont(cf);
    const int m = N(3 * s);
    const int y = r.Bottom + m - CopyrightLineHeight_;
    Canvas.TextOut(r.Left + m, y, CopyrightString);
    if (Canvas.TextWidth(CopyrightString + "  " + URLString) < Width_)
      Canvas.TextOut(r.Right - Canvas.TextWidth(URLString) - m, y, URLString);
    Canvas.SetFont(font);
    r.Bottom -= CopyrightLineHeight_;
  }
  if (ShowsSeries()) {
    // 1-2. Price axes, then the plot's edges.
    int left = r.Left, right = r.Right, top = r.Top, bottom = r.Bottom;
    PlacePriceAxes(Canvas, left, right);
    if (LeftPriceAxis_->Visible())
      LeftPriceAxis_->Draw(Canvas, {left - N(LeftPriceAxis_->Width * s), top, left, bottom}, left, right);
    if (RightPriceAxis_->Visible())
      RightPriceAxis_->Draw(Canvas, {right, top, right + N(RightPriceAxis_->Width * s), bottom}, left, right);
    // 3-5. Date axes and the margin grid.
    Canvas.ClearClip();
    if (TopDateAxis_->Visible()) top += N(TopDateAxis_->Height * s);
    if (BottomDateAxis_->Visible()) bottom -= N(BottomDateAxis_->Height * s);
    if (DrawGridInRightMargin) DrawPeriodGrid(Canvas, right - RightMarginPixels_, right, top, bottom);
    if (TopDateAxis_->Visible())
      TopDateAxis_->Draw(Canvas, {left, top - N(TopDateAxis_->Height * s), right, top}, top, bottom);
    if (BottomDateAxis_->Visible())
      BottomDateAxis_->Draw(Canvas, {left, bottom, right, bottom + N(BottomDateAxis_->Height * s)}, top, bottom);
    Canvas.ClearClip();
    auto clipToPane = [&](const TChartWindow* pane) {
      Canvas.SetClipRect({left, oy + pane->Top() + 2, right, oy + pane->Bottom()});
    };
    // 6-7. Tools and text items, each clipped to its pane.
    for (auto& tool : Tools_) {
      if (!tool->Pane()) continue;
      clipToPane(tool->Pane());
      tool->Draw(Canvas);
    }
    for (auto& item : TextItems_) {
      if (!item->Pane) continue;
      clipToPane(item->Pane);
      item->Draw(Canvas);
    }
    Canvas.ClearClip();
    // 8. The series, bar by bar from the right.
    if (BaseSeries_ && RightIndex_ >= 0) {
      for (int p = 0; p < Panes_.Count(); ++p) {
        TChartWindow* pane = Panes_.GetWindow(p);
        clipToPane(pane);
        for (int i = 0; i < pane->SeriesCount(); ++i) {
          TSeries* series = pane->GetSeries(i);
          Canvas.SetBrush(series->Color, cbsSolid);
          series->Canvas = &Canvas;
          series->DrawRange(Canvas, std::max(0, FirstVisibleIndex_ - 1), RightIndex_);
          if (series->OnAfterDraw) series->OnAfterDraw(this);
        }
      }
    }
    Canvas.ClearClip();
    // 9. Pane separators, labels and selection marks.
    TChartFontPropertiesRecord labelFont = Font_;
    if (ScaleFonts_) labelFont.Size = N(labelFont.Size * s);
    Canvas.SetFont(labelFont);
    const int C = std::max((RightIndex_ - FirstVisibleIndex_) / 8, 1);
    for (int p = 0; p < Panes_.Count(); ++p) {
      TChartWindow* pane = Panes_.GetWindow(p);
      if (p > 0) {
        const TColor colors[3] = {clWhite, clBlack, clSilver};
        for (int k = 0; k < 3; ++k) {
          Canvas.SetPen(colors[k], std::max(1, N(s)), cpsSolid);
          const int y = oy + pane->Top() + 1 + k;
          Canvas.MoveTo(ox, y);
          Canvas.LineTo(ox + Width_, y);
        }
      }
      Canvas.SetClipRect({left, oy + pane->Top(), right, oy + pane->Bottom()});
      if (DisplaySeriesLabels_) DrawSeriesLabels(Canvas, pane, left, right);
      for (int i = 0; i < pane->SeriesCount(); ++i) {
        TSeries* series = pane->GetSeries(i);
        if (!series->Selected || RightIndex_ < 0) continue;
        for (int k = 1;; ++k) {
          const int slot = RightIndex_ - k * C;
          if (slot < FirstVisibleIndex_ || slot < 0) break;
          const TDateTime date = DateArray_[static_cast<std::size_t>(slot)];
          if (date == 0) break;
          const int x = N(right - RightMarginPixels_ - k * C * BarWidth_);
          const int y = series->GetYAtDate(date);
          if (y > 0) Canvas.InvertRect({x - 3, y - 3, x + 4, y + 4});
        }
      }
      Canvas.ClearClip();
    }
    // 10. The picture under the crosshair was just redrawn.
    if (CrosshairVisible_ || DisplayTimePriceOfCursor) {
      CrosshairPoint_ = {-1, -1};
      for (auto& label : AxisLabels_) label->ForgetBackground();
    }
  }
  // 11. Border.
  Canvas.ClearClip();
  if (DisplayBorder_) {
    Canvas.SetPen(clBlack, std::max(1, N(s)), cpsSolid);
    Canvas.SetBrush(Color_, cbsClear);
    Canvas.Rectangle({ox + N(s - 1), oy, ox + Width_, oy + Height_});
  }
  // 12. The trigger marker.
  DrawTriggerMarker(Canvas);
}

void TCharter::DrawSeriesLabels(IChartCanvas& Canvas, TChartWindow* Pane, int Left, int Right) {
  const double s = OutputScale_;
  const int l = N(5 * s);
  const int oy = N(PrintTopOffset * s);
  int hidden = 0;
  for (int i = 0; i < Pane->SeriesCount(); ++i) {
    TSeries* series = Pane->GetSeries(i);
    if (!series->ShowLabel) {
      ++hidden;
      continue;
    }
    std::string text = ChartLabelText(series->GetDisplayName());
    // Paper names the symbol, once: a name made from a bare listing starts with it already.
    if (Printing && !series->Symbol.empty() && text.rfind(series->Symbol + " - ", 0) != 0 && text != series->Symbol)
      text = series->Symbol + " - " + text;
    TChartFontPropertiesRecord f = Font_;
    if (ScaleFonts_) f.Size = N(f.Size * s);
    f.Color = series->Color;
    Canvas.SetFont(f);
    const int th = Canvas.TextHeight("A");
    int x = Left + l;
    const int y = Pane->Top() + oy + l + (i - hidden) * th;
    // The labels come after the series, hilites and tools: each text on the
    // chart's background, so that nothing drawn under it makes it unreadable.
    const TRect paneClip{Left, oy + Pane->Top(), Right, oy + Pane->Bottom()};
    auto write = [&](const std::string& shown) {
      const int w = Canvas.TextWidth(shown);
      DrawLabelBackground(Canvas, {x, y, x + w, y + th}, paneClip);
      Canvas.SetFont(f);
      Canvas.SetBrush(Color_, cbsClear);
      Canvas.TextOut(x, y, shown);
      x += w;
    };
    const std::vector<std::string>& parts = series->GetParameterStrings();
    if (!parts.empty()) {
      for (const std::string& part : parts) {
        const std::size_t bar = part.rfind('|');
        std::string piece = bar == std::string::npos ? part : part.substr(0, bar);
        if (bar != std::string::npos) f.Color = platform::StringToColor(part.substr(bar + 1));
        piece = ChartLabelText(piece);
        Canvas.SetFont(f);
        write(Ellipsized(Canvas, piece, std::max(0, Right - x)));
        if (x >= Right) break;
      }
    } else {
      write(Ellipsized(Canvas, text, std::max(0, Right - x)));
    }
    if (series->Selected) {
      const int w = Canvas.TextWidth(text);
      const int h = Canvas.TextHeight("A");
      for (TPoint c : {TPoint{Left + l, y}, TPoint{Left + l + w, y}, TPoint{Left + l, y + h}, TPoint{Left + l + w, y + h}})
        Canvas.InvertRect({c.X - 3, c.Y - 3, c.X + 4, c.Y + 4});
    }
  }
}

void TCharter::DrawGradient(IChartCanvas& Canvas) {
  const TRect& r = Backdrop_;
  switch (GradientDirection_) {
    case gdTopToBottom: Canvas.FillGradient(r, GradientStartColor_, GradientEndColor_, false); break;
    case gdBottomToTop: Canvas.FillGradient(r, GradientEndColor_, GradientStartColor_, false); break;
    case gdLeftToRight: Canvas.FillGradient(r, GradientStartColor_, GradientEndColor_, true); break;
    case gdRightToLeft: Canvas.FillGradient(r, GradientEndColor_, GradientStartColor_, true); break;
  }
}

void TCharter::DrawLabelBackground(IChartCanvas& Canvas, const TRect& Area, const TRect& PaneClip) {
  if (Area.Right <= Area.Left || Area.Bottom <= Area.Top) return;
  if (GradientFill_) {
    // The gradient again, inside the label only, so that its bands go on.
    const TRect inside{std::max(Area.Left, PaneClip.Left), std::max(Area.Top, PaneClip.Top),
                       std::min(Area.Right, PaneClip.Right), std::min(Area.Bottom, PaneClip.Bottom)};
    if (inside.Right <= inside.Left || inside.Bottom <= inside.Top) return;
    Canvas.SetClipRect(inside);
    DrawGradient(Canvas);
    Canvas.SetClipRect(PaneClip);
    return;
  }
  Canvas.SetBrush(Color_, cbsSolid);
  Canvas.FillRect(Area);
}

void TCharter::DrawTriggerMarker(IChartCanvas& Canvas) {
  if (!BaseSeries_ || RightIndex_ == -1 || TriggerDate <= 0) return;
  TSeriesData* data = BaseSeries_->GetDisplayData();
  if (!data || data->GetLastDate() < TriggerDate) return;
  const char* name = TriggerKind == 1 ? "TRIG_BUY" : TriggerKind == 2 ? "TRIG_SELL" : nullptr;
  if (!name) return;
  int bw = 0, bh = 0;
  if (!Canvas.BitmapSize(name, bw, bh)) return;
  if (TriggerDate > DateArray_[static_cast<std::size_t>(RightIndex_)] && !TriggerScrolled_) {
    // Once per marker: bring its date into view.
    TriggerScrolled_ = true;
    SetRightDate(TriggerDate);
  }
  const int left = DateToX(TriggerDate) - bw / 2;
  const TDateTime under = XToDate(left);
  if (!data->LocateOnOrBefore(under > 0 ? under : TriggerDate)) return;
  const int hi = data->IndexOfField("High"), lo = data->IndexOfField("Low");
  int top = 0, bottom = 0;
  if (TriggerKind == 1) {
    int lowest = 0;
    while (!data->Eof() && data->CurrentDate() <= TriggerDate) {
      lowest = std::max(lowest, BaseSeries_->PriceToY(data->GetValue(lo < 0 ? 0 : lo)));
      data->Next();
    }
    top = lowest + 5;
    bottom = top + bh;
  } else {
    int highest = Height_;
    while (!data->Eof() && data->CurrentDate() <= TriggerDate) {
      highest = std::min(highest, BaseSeries_->PriceToY(data->GetValue(hi < 0 ? 0 : hi)));
      data->Next();
    }
    bottom = highest - 5;
    top = bottom - bh;
  }
  TChartWindow* pane = BaseSeries_->GetChartWindow();
  if (left > 0 && left + bw > 0 && top > 0 && bottom > 0 && pane && bottom < pane->Bottom())
    Canvas.DrawBitmap(left, top, name);
}

void TCharter::DrawPeriodGrid(IChartCanvas& Canvas, int X1, int X2, int Top, int Bottom) {
  const TDateAxis& axis = *BottomDateAxis_;
  if (axis.LabelIntervals != dliSpecificPeriods) return;
  const int major = EffectiveInterval(axis.MajorLabelIntervals), minor = EffectiveInterval(axis.MinorLabelIntervals);
  auto pen = [&](TColor c, TGridStyle st, int weighting) {
    if (weighting < 2)
      Canvas.SetPen(c, 1, PenStyleOf(st));
    else
      Canvas.SetGeometricPen(c, N(weighting * OutputScale_), PenStyleOf(st));
  };
  int index = RightIndex_;
  for (double x = X1; x < X2; x += BarWidth_, ++index) {
    const int xi = N(x);
    if (index % major == 0) {
      pen(axis.GridColor, axis.GridStyle, axis.GridWeighting);
    } else if (index % minor == 0) {
      pen(axis.MinorGridColor, axis.MinorGridStyle, axis.MinorGridWeighting);
    } else {
      continue;
    }
    Canvas.MoveTo(xi, Top);
    Canvas.LineTo(xi, Bottom);
  }
}

// --- crosshair and highlight -----------------------------------------------------------------

void TCharter::SetCrosshairVisible(bool Value) {
  CrosshairVisible_ = Value;
  if (!Value)
    for (auto& label : AxisLabels_) label->ForgetBackground();
}

void TCharter::DrawCrosshair(std::uint32_t /*Shift*/, int X, int Y) {
  IChartCanvas* c = Buffer_ ? Buffer_->Canvas() : nullptr;
  if (!c) return;
  IChartCanvas& canvas = *c;
  const int left = LeftPriceAxis_->Visible() ? LeftPriceAxis_->Width : 0;
  const int right = Width_ - (RightPriceAxis_->Visible() ? RightPriceAxis_->Width : 0);
  const int top = TopDateAxis_->Visible() ? TopDateAxis_->Height : 0;
  int bottom = Height_ - (BottomDateAxis_->Visible() ? BottomDateAxis_->Height : 0);
  if (ScrollBar_.Visible) bottom -= ScrollBar_.Height;
  canvas.ClearClip();
  auto lines = [&](TPoint p) {
    if (!CrosshairVisible_ || p.X < 0 || p.Y < 0) return;
    canvas.SetPenMode(cpmNot);
    canvas.SetPen(clBlack, std::max(1, Crosshair_.Weighting), cpsSolid);
    if (Crosshair_.HorizontalLineVisible) {
      canvas.MoveTo(left, p.Y);
      canvas.LineTo(right, p.Y);
    }
    if (Crosshair_.VerticalLineVisible) {
      canvas.MoveTo(p.X, top);
      canvas.LineTo(p.X, bottom);
    }
    canvas.SetPenMode(cpmCopy);
  };
  lines(CrosshairPoint_);
  CrosshairPoint_ = {X, Y - 1};
  canvas.SetPenMode(cpmCopy);

  const bool dates = DisplayTimePriceOfCursor || Crosshair_.DateLabelVisible;
  const bool prices = DisplayTimePriceOfCursor || Crosshair_.PriceLabelVisible;
  const bool shown[4] = {TopDateAxis_->Visible() && dates, BottomDateAxis_->Visible() && dates,
                         LeftPriceAxis_->Visible() && prices, RightPriceAxis_->Visible() && prices};
  if (CrosshairVisible_ || DisplayTimePriceOfCursor) {
    for (int a = 3; a >= 0; --a)
      if (shown[a]) AxisLabels_[a]->RestoreBackground(canvas);
    const TDateTime date = XToDate(X);
    const std::string dateText = date < 1 ? "N/A" : FormatDateTime("ddddd", date);
    std::string priceText = "N/A";
    for (int p = 0; p < Panes_.Count(); ++p) {
      TChartWindow* pane = Panes_.GetWindow(p);
      if (pane->SeriesCount() == 0) continue;
      if (X < pane->Left || X >= pane->Right || Y < pane->Top() + 3 || Y >= pane->Bottom() + 2) continue;
      TSeries* first = pane->GetSeries(0);
      std::string format = first->PriceScale()->AutoFormatString();
      if (format.find('.') == std::string::npos) format += ".";
      format += "#";
      if (format.size() - format.find('.') - 1 < 2) format += "##";
      priceText = FormatFloat(format, first->YToPrice(Y));
      break;
    }
    const int dw = ChartTextWidth(Crosshair_.LabelFont, dateText) + 4;
    const int dh = ChartTextHeight(Crosshair_.LabelFont, dateText) + 4;
    const int pw = ChartTextWidth(Crosshair_.LabelFont, priceText) + 4;
    const int ph = ChartTextHeight(Crosshair_.LabelFont, priceText) + 4;
    const TPoint at[4] = {{X - dw / 2, top - dh}, {X - dw / 2, bottom}, {left - pw, Y - ph / 2}, {right, Y - ph / 2}};
    for (int a = 0; a < 4; ++a) {
      if (!shown[a]) continue;
      TAxisCrosshairBitmap& label = *AxisLabels_[a];
      const bool isDate = a == apTop || a == apBottom;
      label.SetWidth(isDate ? dw : pw);
      label.SetHeight(isDate ? dh : ph);
      label.SaveBackground(at[a], canvas);
      label.SetColor(Crosshair_.LabelColor);
      label.Font = Crosshair_.LabelFont;
      label.SetText(isDate ? dateText : priceText);
      label.DrawLabel(canvas);
    }
  }
  lines(CrosshairPoint_);
}

void TCharter::EraseCrosshair() {
  IChartCanvas* c = Buffer_ ? Buffer_->Canvas() : nullptr;
  if (!c || CrosshairPoint_.X < 0 || CrosshairPoint_.Y < 0) return;
  const TPoint at = CrosshairPoint_;
  // Drawing at the same point erases and redraws; drawing again with the
  // lines hidden would not erase, so erase by hand.
  const int left = LeftPriceAxis_->Visible() ? LeftPriceAxis_->Width : 0;
  const int right = Width_ - (RightPriceAxis_->Visible() ? RightPriceAxis_->Width : 0);
  const int top = TopDateAxis_->Visible() ? TopDateAxis_->Height : 0;
  int bottom = Height_ - (BottomDateAxis_->Visible() ? BottomDateAxis_->Height : 0);
  if (ScrollBar_.Visible) bottom -= ScrollBar_.Height;
  c->ClearClip();
  if (CrosshairVisible_) {
    c->SetPenMode(cpmNot);
    c->SetPen(clBlack, std::max(1, Crosshair_.Weighting), cpsSolid);
    if (Crosshair_.HorizontalLineVisible) {
      c->MoveTo(left, at.Y);
      c->LineTo(right, at.Y);
    }
    if (Crosshair_.VerticalLineVisible) {
      c->MoveTo(at.X, top);
      c->LineTo(at.X, bottom);
    }
    c->SetPenMode(cpmCopy);
  }
  for (int a = 3; a >= 0; --a) {
    AxisLabels_[a]->RestoreBackground(*c);
    AxisLabels_[a]->ForgetBackground();
  }
  CrosshairPoint_ = {-1, -1};
}

void TCharter::MoveCrosshairToDate(TDateTime Date) {
  const int i = IndexOnOrAfterDate(Date);
  if (i < 0) return;
  DrawCrosshair(0, DateToX(DateArray_[static_cast<std::size_t>(i)]), CrosshairPoint_.Y + 1);
  ShowBuffer();
}

bool TCharter::HighlightCurrentBar(int X) {
  const TDateTime date = XToDate(X);
  if (!(date > 0) || date == HighlightDate_) return false;
  // Asked for only when there is something to draw: asking paints a picture
  // that waits for the window into the image.
  IChartCanvas* canvas = Buffer_ ? Buffer_->Canvas() : nullptr;
  if (!canvas) return false;
  const int x = DateToX(date);
  bool drew = false;
  canvas->SetPenMode(cpmCopy);
  for (int p = 0; p < Panes_.Count(); ++p) {
    TChartWindow* pane = Panes_.GetWindow(p);
    canvas->SetClipRect({0, pane->Top() + 2, Width_, pane->Bottom()});
    for (int i = 0; i < pane->SeriesCount(); ++i) {
      TSeries* series = pane->GetSeries(i);
      series->Canvas = canvas;
      series->SetCurrentDate(date);
      series->DrawBarAt(x, date);
      if (HighlightDate_ > 0) series->DrawBarAt(HighlightX_, HighlightDate_);
      drew = true;
    }
  }
  canvas->ClearClip();
  HighlightDate_ = date;
  HighlightX_ = x;
  return drew;
}

}  // namespace mivo
