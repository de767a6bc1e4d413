#pragma once
// The "Chart Properties" dialog of one chart: layout, compression,
// background, chart font and the four axes. It works on values and axis
// copies of its own; the chart takes the results back after OK.
#include <QDialog>

#include <memory>
#include <string>

#include "chart/ChartAxes.h"
#include "chart/ChartTypes.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace mivo {

class TCharter;
class TColorPicker;
class TFontControls;

class TfrmChartProperties : public QDialog {
public:
  TfrmChartProperties();
  ~TfrmChartProperties() override;

  // --- values with setters that show them
  void SetAlwaysUnlockCharts(bool Value);
  void SetBarSpacing(int Value);
  void SetColor(TColor Value);
  void SetCompression(TDataCompression Value);
  void SetCompressionPeriods(int Value);
  void SetDisplayGapsInData(bool Value);
  void SetDisplayHolidays(bool Value);
  void SetDisplaySeriesLabels(bool Value);
  void SetDisplayWeekends(bool Value);
  void SetDisplayTimePriceOfCursor(bool Value);
  void SetPromptToSaveOnModify(bool Value);
  void SetGradientDirection(int Value);
  void SetGradientEndColor(TColor Value);
  void SetGradientFill(bool Value);
  void SetGradientStartColor(TColor Value);
  void SetRightMargin(int Value);
  void SetMaxBarSpacing(int Value);
  void SetMinBarSpacing(int Value);
  void SetChartFont(const TChartFontPropertiesRecord& Font);

  bool AlwaysUnlockCharts = false;
  TColor Color = clWhite;
  bool GradientFill = false;
  TColor GradientStartColor = clWhite;
  TColor GradientEndColor = clNavy;
  TGradientDirection GradientDirection = gdTopToBottom;
  int BarSpacing = 2;
  TDataCompression Compression = dcDaily;
  int CompressionPeriods = 1;
  bool DisplayGapsInData = false;
  bool DisplayHolidays = false;
  bool DisplayWeekends = false;
  bool DisplaySeriesLabels = true;
  bool DisplayTimePriceOfCursor = false;
  bool PromptToSaveOnModify = true;
  int RightMargin = 4;
  TChartFontPropertiesRecord ChartFont;

  TPriceAxis LeftAxis{nullptr, apLeft};
  TPriceAxis RightAxis{nullptr, apRight};
  TDateAxis TopAxis{nullptr, apTop};
  TDateAxis BottomAxis{nullptr, apBottom};

  TChartPropertiesRecord BuiltInChart = DefaultChartProperties;
  TChartPriceAxisPropertiesRecord BuiltInLeft = DefaultLeftPriceAxisProperties;
  TChartPriceAxisPropertiesRecord BuiltInRight = DefaultRightPriceAxisProperties;
  TChartDateAxisPropertiesRecord BuiltInTop = DefaultTopDateAxisProperties;
  TChartDateAxisPropertiesRecord BuiltInBottom = DefaultBottomDateAxisProperties;
  std::string ChartsKey;

  void LoadAxisControls();
  void OkClick();
  void SaveAsDefaults();
  void LoadBuiltInDefaults();
  void RestoreBuiltInDefaults();
  void DefaultsClick();
  // The year font button of a date axis tab (0 top, 1 bottom).
  void YearFontClick(int Tab);

  // Fills the dialog from a chart and, after OK, gives the results back.
  void LoadFromChart(const TCharter& Chart);
  void ApplyToChart(TCharter& Chart) const;

  // The axis tabs: 0 top, 1 bottom, 2 left, 3 right.
  struct TAxisTab {
    QWidget* Page = nullptr;
    QCheckBox* Show = nullptr;
    QGroupBox* General = nullptr;
    QSpinBox* Size = nullptr;
    QCheckBox* Grid = nullptr;
    QComboBox* GridStyle = nullptr;
    TColorPicker* GridColor = nullptr;
    QLabel* GridStyleLabel = nullptr;
    QLabel* GridColorLabel = nullptr;
    QCheckBox* UseChartFont = nullptr;
    TFontControls* Font = nullptr;
    QPushButton* YearFont = nullptr;
  };
  TAxisTab Tabs[4];

private:
  void BuildGeneral(QTabWidget* Pages);
  void BuildColour(QTabWidget* Pages);
  void BuildFont(QTabWidget* Pages);
  void BuildAxisTab(QTabWidget* Pages, int Index);
  void ColourRule();
  void CompressionRule();
  void AxisRule(int Index);
  TChartAxis& AxisOf(int Index);

  QSpinBox* BarSpacing_;
  QSpinBox* RightMargin_;
  QCheckBox* Gaps_;
  QCheckBox* Holidays_;
  QCheckBox* Weekends_;
  QCheckBox* Labels_;
  QCheckBox* Cursor_;
  QCheckBox* Prompt_;
  QCheckBox* Unlock_;
  QRadioButton* Compressions_[5];
  QRadioButton* Other_;
  QSpinBox* OtherDays_;
  QRadioButton* Single_;
  QRadioButton* Gradient_;
  TColorPicker* ColourPicker_;
  TColorPicker* FromPicker_;
  TColorPicker* ToPicker_;
  QComboBox* Direction_;
  QWidget* ExampleBox_;
  TFontControls* ChartFont_;
  bool Applying_ = false;
};

}  // namespace mivo
