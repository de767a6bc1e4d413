#pragma once
// The registry entry of one main-series kind: its caption, its menu bitmap
// and its default parameters, which it hands to every series it creates.
#include <memory>
#include <string>

#include "chart/ChartRegistries.h"
#include "chart/MIVOCharterMainSeries.h"

namespace mivo {

// The registry key under which main-series kinds keep their defaults
// (the settings base key + "Chart Types\").
std::string ChartTypesKey();

class TMainSeriesAgent : public TSeriesAgent {
public:
  // ClassName names the menu bitmap resource (upper case + "_MENU_BITMAP").
  TMainSeriesAgent(TFactory Factory, std::string ClassName, std::string Caption);
  // The new series takes the agent's parameter values by position; the
  // agent's values then go back to their defaults (a value left by a dialog
  // reaches the next series only).
  std::unique_ptr<TSeries> CreateSeries() override;
  // Reads every parameter's default from the kind's registry key (made when
  // missing) and resets the value to it.
  virtual void LoadDefaultSettings();

  const std::string& Caption() const { return Caption_; }
  const std::string& MenuBitmap() const { return MenuBitmap_; }
  TSeriesParameterList& Parameters() { return Parameters_; }
  const TSeriesParameterList& Parameters() const { return Parameters_; }

protected:
  TSeriesParameterList Parameters_;

private:
  std::string Caption_;
  std::string MenuBitmap_;
};

template <typename T>
std::unique_ptr<TMainSeriesAgent> MakeMainSeriesAgent(std::string ClassName, std::string Caption) {
  return std::make_unique<TMainSeriesAgent>([] { return std::unique_ptr<TSeries>(new T()); }, std::move(ClassName),
                                            std::move(Caption));
}

// The line kind's entry: "Line" with its "Data Field" (the close).
class TLineSeriesAgent : public TMainSeriesAgent {
public:
  TLineSeriesAgent();
};

}  // namespace mivo
