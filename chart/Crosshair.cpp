#include "chart/Crosshair.h"

#include "chart/MIVOCharter.h"
#include "core/ExtRegistry.h"

namespace mivo {

namespace {
std::function<bool(TCrosshair&)> g_crosshairDialog;
}

void SetCrosshairPropertiesDialog(std::function<bool(TCrosshair&)> Dialog) { g_crosshairDialog = std::move(Dialog); }

bool TCrosshair::EditProperties() {
  if (!g_crosshairDialog) return false;
  TCrosshair copy;
  copy.AssignFrom(*this);
  copy.Weighting = Weighting;
  copy.Parent = Parent;
  if (!g_crosshairDialog(copy)) return false;
  auto take = [&] {
    AssignFrom(copy);
    Weighting = copy.Weighting;
  };
  if (Parent) {
    TChartUpdate bracket(*Parent);
    take();
  } else {
    take();
  }
  return true;
}

TCrosshair::TCrosshair() {
  LabelFont.Name = "Tahoma";
  LabelFont.Size = 8;
  LabelFont.Style = 0;
  LabelFont.Color = clBlack;
}

void TCrosshair::AssignFrom(const TCrosshair& s) {
  VerticalLineVisible = s.VerticalLineVisible;
  HorizontalLineVisible = s.HorizontalLineVisible;
  PriceLabelVisible = s.PriceLabelVisible;
  DateLabelVisible = s.DateLabelVisible;
  LabelColor = s.LabelColor;
  LabelFont = s.LabelFont;
}

void TCrosshair::LoadSettings(TExtRegistry& r) {
  VerticalLineVisible = r.ReadBoolDef("DisplayVerticalLine", VerticalLineVisible);
  HorizontalLineVisible = r.ReadBoolDef("DisplayHorizontalLine", HorizontalLineVisible);
  PriceLabelVisible = r.ReadBoolDef("DisplayPriceWindow", PriceLabelVisible);
  DateLabelVisible = r.ReadBoolDef("DisplayDateWindow", DateLabelVisible);
  LabelColor = r.ReadColorDef("WindowColor", LabelColor);
  Weighting = r.ReadIntegerDef("Weighting", Weighting);
  LabelFont.Name = r.ReadStringDef("FontName", LabelFont.Name);
  const TFontStyles bits = r.ReadFontStyleDef(
      "FontStyle", static_cast<std::uint8_t>((LabelFont.Style & kChartFontBold ? FontStyleBit(fsBold) : 0) |
                                            (LabelFont.Style & kChartFontItalic ? FontStyleBit(fsItalic) : 0)));
  LabelFont.Style = static_cast<TChartFontStyles>((bits.Contains(fsBold) ? kChartFontBold : 0) |
                                                  (bits.Contains(fsItalic) ? kChartFontItalic : 0));
  LabelFont.Size = r.ReadIntegerDef("FontSize", LabelFont.Size);
  LabelFont.Color = r.ReadColorDef("FontColor", LabelFont.Color);
}

void TAxisCrosshairBitmap::SaveBackground(TPoint Point, IChartCanvas& Canvas) {
  Point_ = Point;
  SavedRect_ = {Point.X, Point.Y, Point.X + Width_, Point.Y + Height_};
  Canvas.SaveArea(Slot_, SavedRect_);
  Saved_ = true;
}

void TAxisCrosshairBitmap::RestoreBackground(IChartCanvas& Canvas) {
  if (!Saved_) return;
  Canvas.RestoreArea(Slot_);
}

void TAxisCrosshairBitmap::DrawLabel(IChartCanvas& Canvas) {
  Canvas.SetPenMode(cpmCopy);
  Canvas.SetBrush(Color_, cbsSolid);
  Canvas.SetPen(clBlack, 1, cpsSolid);
  Canvas.Rectangle({Point_.X, Point_.Y, Point_.X + Width_, Point_.Y + Height_});
  Canvas.SetBrush(Color_, cbsClear);
  Canvas.SetFont(Font);
  Canvas.TextOut(Point_.X + 2, Point_.Y + 2, Text_);
}

void TAxisCrosshairBitmap::SetText(const std::string& Text) {
  if (Text == Text_) return;
  Text_ = Text;
  ++RenderCount_;
}
void TAxisCrosshairBitmap::SetColor(TColor Color) {
  if (Color == Color_) return;
  Color_ = Color;
  ++RenderCount_;
}
void TAxisCrosshairBitmap::SetHeight(int Value) {
  if (Value == Height_) return;
  Height_ = Value;
  ++RenderCount_;
}
void TAxisCrosshairBitmap::SetWidth(int Value) {
  if (Value == Width_) return;
  Width_ = Value;
  ++RenderCount_;
}

}  // namespace mivo
