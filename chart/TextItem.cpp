#include "chart/TextItem.h"

#include <cmath>
#include <cstdint>

#include "chart/ChartWindow.h"
#include "chart/MIVOCharter.h"
#include "chart/Series.h"
#include "core/ObjectFilers.h"

namespace mivo {

namespace {
std::function<bool(TMIVOTextItem&)> g_textDialog;
}

void SetTextItemPropertiesDialog(std::function<bool(TMIVOTextItem&)> Dialog) { g_textDialog = std::move(Dialog); }

TMIVOTextItem::TMIVOTextItem() {
  Font = DefaultChartFontProperties;
  BuildPopupMenu(PopupMenu_);
  LoadDefaultSettings();
}

void TMIVOTextItem::BuildPopupMenu(TChartMenu& Menu) {
  Menu.Items.clear();
  Menu.Add("&Text Properties", "Modify Properties for the selected Text", -1, [this] { Properties(); });
  Menu.Add("-", "", -1, nullptr);
  Menu.Add("Cu&t", "Cut the selected Text to the Clipboard", -1, [this] { Cut(); });
  Menu.Add("&Copy", "Copy the selected Text to the Clipboard", -1, [this] { Copy(); });
  Menu.Add("&Delete", "Delete the selected Text", -1, [this] { Delete(); });
  Menu.Add("-", "", -1, nullptr);
  Menu.Add("Lock/Unlock", "Lock/Unlock Text", -1, [this] { ToggleLock(); });
  Menu.Add("-", "", -1, nullptr);
  Menu.Add("&Help", "Display Help on Chart Text", -1, [this] { ShowHelp(); });
}

void TMIVOTextItem::UpdatePopupMenu(TPoint ScreenPoint) {
  // Built again, so that a copied item's menu acts on the copy.
  BuildPopupMenu(PopupMenu_);
  TChartMenuItem& lock = PopupMenu_.Items[6];
  lock.Caption = Locked ? "Unlock Text" : "Lock Text";
  lock.Hint = Locked ? "Unlock Text so that it can be moved" : "Lock Text so that it cannot be moved or sized";
  PopupChartMenuAt(PopupMenu_, ScreenPoint);
}

void TMIVOTextItem::CopyToClipboard() {
  TCharter* chart = Pane ? Pane->Chart() : nullptr;
  if (chart && chart->OnSetClipboard)
    chart->OnSetClipboard("text/plain", Text);
  else
    CopyTextToChartClipboard(Text);
}

void TMIVOTextItem::Cut() {
  CopyToClipboard();
  Delete();
}

void TMIVOTextItem::ToggleLock() { Locked = !Locked; }

void TMIVOTextItem::ShowHelp() { ShowChartHelp(1801); }

bool TMIVOTextItem::EditProperties() {
  if (!g_textDialog || !g_textDialog(*this)) return false;
  Notify(kNotifyTextEdited, "");
  return true;
}

void TMIVOTextItem::Assign(const TMIVOTextItem& s) {
  Text = s.Text;
  Date = s.Date;
  Value = s.Value;
  Color = s.Color;
  Font = s.Font;
  Locked = s.Locked;
}

void TMIVOTextItem::SaveToFiler(TObjectFilerObject& o) const {
  o.WriteFloat("Date", Date);
  o.WriteString("Text", Text);
  o.WriteFloat("Value", Value);
  TFilerFont f;
  f.Name = Font.Name;
  f.Size = Font.Size;
  f.Color = Color;
  f.Style.bits = Font.Style;
  o.WriteFont("Font", f);
  o.WriteBoolean("Locked", Locked);
  o.WriteInteger("Color", Color);
}

void TMIVOTextItem::LoadFromFiler(const TObjectFilerObject& o) {
  Text = o.ReadString("Text", Text);
  Date = o.ReadFloat("Date", Date);
  Value = o.ReadFloat("Value", Value);
  Locked = o.ReadBoolean("Locked", false);
  TFilerFont def;
  def.Name = DefaultChartFontProperties.Name;
  def.Size = DefaultChartFontProperties.Size;
  def.Color = o.ReadInteger("Color", Color);
  def.Style.bits = DefaultChartFontProperties.Style;
  const TFilerFont& f = const_cast<TObjectFilerObject&>(o).ReadFont("Font", def);
  Font.Name = f.Name;
  Font.Size = f.Size;
  Font.Style = static_cast<TChartFontStyles>(f.Style.bits & 0x0F);
  Color = f.Color;
  Font.Color = Color;
}

void TMIVOTextItem::Delete() { Notify(kNotifyTextRemoved, IdentityText()); }

void TMIVOTextItem::Changed() { Notify(kNotifyTextEdited, ""); }

std::string TMIVOTextItem::IdentityText() const {
  return std::to_string(reinterpret_cast<std::uintptr_t>(static_cast<const void*>(this)));
}

TChartFontPropertiesRecord TMIVOTextItem::DrawFont() const {
  TChartFontPropertiesRecord f = Font;
  f.Color = Color;
  TCharter* chart = Pane ? Pane->Chart() : nullptr;
  if (chart && chart->ScaleFonts()) f.Size = RoundHalfEven(f.Size * chart->OutputScale());
  return f;
}

bool TMIVOTextItem::AnchorPoint(int& X, int& Y) const {
  TCharter* chart = Pane ? Pane->Chart() : nullptr;
  if (!chart || !Series) return false;
  TDateTime date = Date;
  if (TSeriesData* data = Series->GetSeriesData())
    if (data->LocateOnOrAfter(Date)) date = data->CurrentDate();
  X = chart->DateToX(date);
  if (X < 0) return false;
  Y = Series->PriceToY(Value);
  return true;
}

void TMIVOTextItem::Draw(IChartCanvas& Canvas) {
  int x, y;
  if (!AnchorPoint(x, y)) return;
  Canvas.SetBrush(clWhite, cbsClear);
  Canvas.SetFont(DrawFont());
  Canvas.TextOut(x, y, Text);
  if (!Selected) return;
  const int w = Canvas.TextWidth(Text), h = Canvas.TextHeight("A");
  for (auto [cx, cy] : {std::pair{x, y}, std::pair{x, y + h}, std::pair{x + w, y}, std::pair{x + w, y + h}})
    Canvas.InvertRect({cx - 3, cy - 3, cx + 4, cy + 4});
}

bool TMIVOTextItem::HitTest(int X0, int Y0) {
  int x, y;
  if (!AnchorPoint(x, y)) return false;
  const TChartFontPropertiesRecord f = DrawFont();
  const int w = ChartTextWidth(f, Text), h = ChartTextHeight(f, "A");
  return X0 >= x && X0 < x + w && Y0 >= y && Y0 < y + h;
}

}  // namespace mivo
