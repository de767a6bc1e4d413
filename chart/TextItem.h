#pragma once
// A text item placed on a chart: its drawing, hit test, persistence, popup
// menu and notifications. The property dialog is installed by the window
// layer.
#include <functional>
#include <string>

#include "chart/ChartCanvas.h"
#include "chart/Series.h"
#include "chart/ChartTypes.h"
#include "base/Colors.h"
#include "base/DateTime.h"
#include "core/ObserverSubjectInterfaces.h"

namespace mivo {

class TObjectFilerObject;
class TChartWindow;
class TSeries;

class TMIVOTextItem : public TSimpleSubject {
public:
  // Starts from the text tool's registry defaults.
  TMIVOTextItem();
  ~TMIVOTextItem() override = default;

  virtual void Assign(const TMIVOTextItem& Source);
  // Font and lock from the text tool's key below the chart settings key;
  // missing values keep the built-in ones.
  virtual void LoadDefaultSettings();
  virtual void LoadFromFiler(const TObjectFilerObject& Object);
  virtual void SaveToFiler(TObjectFilerObject& Object) const;
  // Asks the observers to remove the item (notification 209).
  virtual void Delete();
  // Tells the observers that the item changed (notification 208).
  virtual void Changed();

  // The popup menu's commands.
  virtual void CopyToClipboard();
  void Copy() { CopyToClipboard(); }
  // Copies the text, then asks the observers to remove the item.
  virtual void Cut();
  virtual void ToggleLock();
  virtual void ShowHelp();
  void Properties() { EditProperties(); }
  // The text properties dialog; on OK the item takes font, date, value,
  // text and lock back, notifies 208 and answers true.
  virtual bool EditProperties();
  TChartMenu& PopupMenu() { return PopupMenu_; }
  virtual void BuildPopupMenu(TChartMenu& Menu);
  // The lock item follows Locked; the menu pops up at a screen point.
  virtual void UpdatePopupMenu(TPoint ScreenPoint);

  // The text with its top-left corner at the anchor (the first record on or
  // after Date, and Value); selected items get inverted corner squares.
  virtual void Draw(IChartCanvas& Canvas);
  // Whether the point lies on the text as measured in the item's font.
  virtual bool HitTest(int X, int Y);
  // The anchor in pixels; false when the item has no place on screen.
  bool AnchorPoint(int& X, int& Y) const;
  // The font drawn with (its colour is Color).
  TChartFontPropertiesRecord DrawFont() const;

  std::string IdentityText() const;
  TChartFontPropertiesRecord Font;
  TChartWindow* Pane = nullptr;
  TSeries* Series = nullptr;
  bool Selected = false;
  bool Locked = false;
  std::string Text;
  TDateTime Date = 0;
  double Value = 0;
  TColor Color = clBlack;

private:
  TChartMenu PopupMenu_;
};

// The text properties dialog (installed by the window layer); true on OK
// with the values applied to the item.
void SetTextItemPropertiesDialog(std::function<bool(TMIVOTextItem&)> Dialog);

}  // namespace mivo
