#pragma once
// A text item placed on a chart: the part of it the chart's ownership and
// notifications rely on. Its editing, drawing and defaults belong to the
// text tool.
#include <string>

#include "core/Colors.h"
#include "core/DateTime.h"
#include "core/ObserverSubjectInterfaces.h"

namespace mivo {

class TObjectFilerObject;
class TChartWindow;
class TSeries;

class TMIVOTextItem : public TSimpleSubject {
public:
  TMIVOTextItem() = default;
  ~TMIVOTextItem() override = default;

  virtual void Assign(const TMIVOTextItem& Source);
  virtual void LoadFromFiler(const TObjectFilerObject& Object);
  virtual void SaveToFiler(TObjectFilerObject& Object) const;
  // Asks the observers to remove the item (notification 209).
  virtual void Delete();
  // Tells the observers that the item changed (notification 208).
  virtual void Changed();

  std::string IdentityText() const;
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
