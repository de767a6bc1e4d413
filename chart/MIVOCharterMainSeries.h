#pragma once
// The base of the chart's price series in its bar, line and candle forms:
// up, down and highlight colours, line weighting, the up/down bar style, a
// list of named parameters and the highlighters attached to the series.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "chart/ChartRegistries.h"
#include "chart/Series.h"

namespace mivo {

class TObjectFilerObject;
class TExtRegistry;

// The registry key of the main-series kinds' defaults: the settings base key + "Chart Types\\".
std::string ChartTypesKey();

// One named setting of a series kind.
class TSeriesParameter {
public:
  // 0 Boolean, 1 choice from a list (text), 2 free text, 3 integer, 4 float.
  using TValue = std::variant<bool, std::string, std::int32_t, double>;
  TSeriesParameter() = default;
  TSeriesParameter(std::uint8_t Kind, std::string Name, TValue Value)
      : Kind(Kind), Value(Value), Name(std::move(Name)), DefaultValue(std::move(Value)) {}
  virtual ~TSeriesParameter() = default;
  virtual std::unique_ptr<TSeriesParameter> Clone() const { return std::make_unique<TSeriesParameter>(*this); }
  virtual void LoadFromFiler(const TObjectFilerObject& Object);
  virtual void SaveToFiler(TObjectFilerObject& Object) const;

  bool AsBoolean() const;
  std::string AsText() const;

  std::uint8_t Kind = 0;
  TValue Value = false;
  std::string Name;
  TValue DefaultValue = false;
};

class TSeriesParameterList {
public:
  TSeriesParameterList() = default;
  TSeriesParameterList(const TSeriesParameterList& Other);
  TSeriesParameterList& operator=(const TSeriesParameterList& Other);
  virtual ~TSeriesParameterList() = default;

  TSeriesParameter* Add(std::unique_ptr<TSeriesParameter> Parameter);
  TSeriesParameter* GetItem(int Index) const;  // nullptr out of range
  TSeriesParameter* Find(const std::string& Name) const;  // exact name
  int Count() const { return static_cast<int>(Items_.size()); }
  // Reads "SeriesParameter" children by name; unknown names are skipped.
  virtual void LoadFromFiler(const TObjectFilerObject& Object);
  virtual void ResetToDefaults();
  virtual void SaveToFiler(TObjectFilerObject& Object) const;

private:
  std::vector<std::unique_ptr<TSeriesParameter>> Items_;
};

class TMainSeries : public TSeries {
public:
  TMainSeries();
  ~TMainSeries() override = default;

  void AssignFrom(const TSeries& Source) override;
  // The series menu with a "Chart T&ype" submenu of the registered kinds
  // (unless exactly one is registered), rebuilt each time it is shown.
  void BuildPopupMenu(TChartMenu& Menu) override;
  void UpdatePopupMenu(TPoint ScreenPoint) override;
  // Switches the chart's series to the kind at the registry position.
  virtual void ChangeChartType(int KindIndex);
  void LoadFromFiler(TCharter* Chart, const TObjectFilerObject& Object) override;
  void SaveToFiler(TObjectFilerObject& Object, bool AsTemplate) const override;
  TSeriesList* AttachedHiLites() override { return &HiLites_; }
  // The kind's defaults below ChartTypesKey and the type name; each missing
  // or unreadable value keeps its default. The kinds call it last in their
  // construction.
  virtual void LoadDefaultSettings();
  virtual void LoadDefaultSettingsFrom(TExtRegistry& Registry);

  // Paints the visible slots through DrawRangeAt.
  void DrawRange(IChartCanvas& Canvas, int FirstIndex, int LastIndex) override;
  // One bar: X the bar's column, Date its date, the previous ones those of
  // the bar drawn before (to its right).
  virtual void DrawRangeAt(IChartCanvas& Canvas, int PreviousX, int X, TDateTime PreviousDate, TDateTime Date) = 0;

  // The colour of the bar at the date by the up/down style, the highlight
  // and the attached highlighters.
  TColor BarColour(TDateTime Date, double Open, double High, double Low, double Close) const;
  // Solid pen of round(scale x Weighting) pixels (square ends, mitred joins
  // above one pixel).
  void SelectPen(IChartCanvas& Canvas, TColor Colour) const;
  // The chart's drawing scale and bar spacing (1 and 0 without a chart).
  double DrawScale() const;
  int DrawBarSpacing() const;

  TSeriesParameterList& Parameters() { return Parameters_; }
  const TSeriesParameterList& Parameters() const { return Parameters_; }

  TColor UpColor = clGreen;
  TColor DownColor = clRed;
  int Weighting = 1;
  TColor HighlightColor = clBlue;
  std::uint8_t UpDownBarStyle = 0;
  TColor DefaultUpColor = clGreen;
  TColor DefaultDownColor = clRed;
  int DefaultWeighting = 1;
  TColor DefaultHighlightColor = clBlue;
  std::uint8_t DefaultUpDownBarStyle = 0;

protected:
  TSeriesParameterList Parameters_;
  TSeriesList HiLites_;
};

// The chart parameter question, installed by the window layer; false when cancelled.
void SetSeriesParametersDialog(std::function<bool(TSeriesParameterList&, TSeriesData*)> Dialog);

// The registry entry of a main-series kind: its caption, menu bitmap name
// and default parameters, handed to each series it makes.
class TMainSeriesAgent : public TSeriesAgent {
public:
  TMainSeriesAgent(TFactory Factory, std::string ClassName, std::string Caption);
  // A new series whose parameter i takes the agent's value i; the agent's
  // value then goes back to its default (a value left by a dialog is used once).
  std::unique_ptr<TSeries> CreateSeries() override;
  // When asked, the chart parameter question edits a copy of the kind's
  // parameters; OK hands the values to the series about to be made.
  bool ConfirmParameters(TSeries* OldSeries, bool AskParameters) override;
  // Parameter defaults from ChartTypesKey and the caption; values become the defaults.
  virtual void LoadDefaultSettings();
  TSeriesParameterList& Parameters() { return Parameters_; }
  const std::string& Caption() const { return Caption_; }
  // The bitmap resource of the kind's menu item: the class name in upper case + "_MENU_BITMAP".
  const std::string& MenuBitmap() const { return MenuBitmap_; }

private:
  TSeriesParameterList Parameters_;
  std::string Caption_;
  std::string MenuBitmap_;
};

template <typename T>
std::unique_ptr<TMainSeriesAgent> MakeMainSeriesAgent(std::string ClassName, std::string Caption) {
  return std::make_unique<TMainSeriesAgent>([] { return std::unique_ptr<TSeries>(new T()); }, std::move(ClassName),
                                            std::move(Caption));
}

}  // namespace mivo
