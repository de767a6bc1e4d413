#pragma once
// A text item placed on a chart: the part of it the chart's ownership and
// notifications rely on. Its editing, drawing and defaults belong to the
// text tool.
#include <string>

#include "chart/ChartCanvas.h"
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
};

}  // namespace mivo
