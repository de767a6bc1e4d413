#pragma once
// The dialogs of one price axis, one date axis and of a date axis's year font.
#include <QDialog>

#include <string>

#include "chart/ChartAxes.h"
#include "chart/ChartTypes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace mivo {

class TColorPicker;
class TFontControls;

// Grid and size controls shared by both axis dialogs.
struct TAxisGeneralControls {
  QCheckBox* Show = nullptr;
  QSpinBox* Size = nullptr;
  QCheckBox* Grid = nullptr;
  QComboBox* GridStyle = nullptr;
  TColorPicker* GridColor = nullptr;
  QWidget* SizeLabels[2] = {nullptr, nullptr};
  QWidget* GridLabels[2] = {nullptr, nullptr};
};

class TfrmPriceAxisProperties : public QDialog {
public:
  TfrmPriceAxisProperties();
  void SetWidth(int Value);
  void SetVisible(bool Value);
  void SetGridVisible(bool Value);
  void SetGridColor(TColor Value);
  void SetGridStyle(int Value);
  void SetUseChartFont(bool Value);
  void SetRightSide(bool Value);
  void SetFont(const TChartFontPropertiesRecord& Font);

  int Width = 70;
  bool Visible = false;
  bool GridVisible = true;
  TColor GridColor = clSilver;
  TGridStyle GridStyle = gsDots;
  bool UseChartFont = true;
  bool RightSide = true;
  TChartFontPropertiesRecord Font;
  std::string AxisKey;
  TChartPriceAxisPropertiesRecord Defaults;

  void OkClick();
  void SaveAsDefaults();
  void LoadBuiltInDefaults();
  void RestoreBuiltInDefaults();
  // Fills from an axis; after OK gives the results back (and notifies).
  void LoadFromAxis(const TPriceAxis& Axis);
  void ApplyToAxis(TPriceAxis& Axis) const;

private:
  void Rules();
  TAxisGeneralControls G_;
  QCheckBox* UseChart_;
  TFontControls* FontControls_;
  bool Applying_ = false;
};

class TfrmDateAxisProperties : public QDialog {
public:
  TfrmDateAxisProperties();
  void SetHeight(int Value);
  void SetVisible(bool Value);
  void SetGridVisible(bool Value);
  void SetGridColor(TColor Value);
  void SetGridStyle(int Value);
  void SetUseChartFont(bool Value);
  void SetUseDateAxisFont(bool Value);
  void SetLabelIntervals(TDateLabelInterval Value);
  void SetMajorIntervals(int Value);
  void SetMinorIntervals(int Value);
  void SetBottomSide(bool Value);
  void SetFont(const TChartFontPropertiesRecord& Font);
  void SetYearFont(const TChartFontPropertiesRecord& Font);

  int Height = 15;
  bool Visible = false;
  bool GridVisible = true;
  TColor GridColor = clSilver;
  TGridStyle GridStyle = gsDots;
  bool UseChartFont = true;
  bool UseDateAxisFont = true;
  TDateLabelInterval LabelIntervals = dliMajorDates;
  int MajorIntervals = 10;
  int MinorIntervals = 1;
  bool BottomSide = true;
  TChartFontPropertiesRecord Font;
  TChartFontPropertiesRecord YearFont;
  std::string AxisKey;
  TChartDateAxisPropertiesRecord Defaults;

  void OkClick();
  void SaveAsDefaults();
  void LoadBuiltInDefaults();
  void RestoreBuiltInDefaults();
  void LoadFromAxis(const TDateAxis& Axis);
  void ApplyToAxis(TDateAxis& Axis) const;

private:
  void Rules();
  void YearRule();
  TAxisGeneralControls G_;
  QCheckBox* UseChart_;
  QCheckBox* UseAxis_;
  TFontControls* FontControls_;
  TFontControls* YearControls_;
  QRadioButton* Major_;
  QRadioButton* Specific_;
  QSpinBox* MajorEdit_;
  QSpinBox* MinorEdit_;
  bool Applying_ = false;
};

class TfrmYearFontSettings : public QDialog {
public:
  explicit TfrmYearFontSettings(QWidget* Owner = nullptr);
  void SetUseDateAxisFont(bool Value);
  void SetYearFont(const TChartFontPropertiesRecord& Font);
  bool UseDateAxisFont = true;
  TChartFontPropertiesRecord YearFont;
  void OkClick();

private:
  void Rule();
  QCheckBox* Use_;
  TFontControls* Controls_;
  bool Applying_ = false;
};

// Installs the chart's axis dialogs into the axes' properties operations.
bool EditPriceAxisProperties(TPriceAxis& Axis);
bool EditDateAxisProperties(TDateAxis& Axis);

}  // namespace mivo
