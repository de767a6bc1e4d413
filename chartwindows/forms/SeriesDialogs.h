#pragma once
// The series dialogs and the small chart forms: main-series properties, the
// chart parameter question, crosshair, text item, data window and the
// overlay price-scale choice.
#include <QDialog>

#include <cstdint>
#include <string>

#include "chart/ChartTypes.h"
#include "chart/MIVOCharterMainSeries.h"
#include "base/Colors.h"
#include "base/DateTime.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QGroupBox;
class QDateEdit;

namespace mivo {

class TCharter;
class TColorPicker;
class TFontControls;
class TCrosshair;
class TSeriesData;

class TfrmSeriesParameters : public QDialog {
public:
  TfrmSeriesParameters();
  void SetSeriesData(TSeriesData* Data);
  void SetParameters(TSeriesParameterList* Parameters);
  void OkClick();
  QStringList DataFields;

private:
  QGroupBox* Group_;
  TSeriesParameterList* Parameters_ = nullptr;
};

class TfrmConfigureCrosshair : public QDialog {
public:
  TfrmConfigureCrosshair();
  void SetDisplayVerticalLine(bool V);
  void SetDisplayHorizontalLine(bool V);
  void SetDisplayDateWindow(bool V);
  void SetDisplayPriceWindow(bool V);
  void SetWindowColor(TColor C);
  void SetWeighting(int W);
  void SetFont(const TChartFontPropertiesRecord& F);
  void LoadFrom(const TCrosshair& C);
  void ApplyTo(TCrosshair& C) const;
  void OkClick();
  void SaveAsDefaults();
  void LoadBuiltInDefaults();
  void RestoreBuiltInDefaults();
  std::string DefaultsKey;  // absolute, below the chart hive
  bool VerticalLine = true, HorizontalLine = true, PriceWindow = true, DateWindow = true;
  TColor WindowColor = 0xFFF3E6;
  TChartFontPropertiesRecord Font;
  int Weighting = 1;

private:
  QCheckBox *Vertical_, *Horizontal_, *Price_, *Date_;
  TColorPicker* Window_;
  QComboBox* Weight_;
  TFontControls* FontControls_;
};

class TfrmTextToolProperties : public QDialog {
public:
  TfrmTextToolProperties();
  void SetDate(TDateTime D);
  void SetValue(double V);
  void SetText(const std::string& T);
  void SetLocked(bool L);
  void SetFont(const TChartFontPropertiesRecord& F);
  void OkClick();
  void SaveAsDefaults();
  void LoadBuiltInDefaults();
  void RestoreBuiltInDefaults();
  std::string DefaultsKey;
  TChartFontPropertiesRecord BuiltInFont;
  TDateTime Date = 0;
  double Value = 0;
  std::string Text;
  bool Locked = false;
  TChartFontPropertiesRecord Font;

private:
  QDateEdit* Date_;
  QLineEdit *Value_, *Text_;
  QCheckBox* Locked_;
  TFontControls* FontControls_;
};

class TfrmDataWindowProperties : public QDialog {
public:
  TfrmDataWindowProperties();
  void SetAutoResize(bool V);
  void SetBackgroundColor(TColor C);
  void SetFontColor(TColor C);
  void OkClick();
  void SaveAsDefaults();
  void LoadBuiltInDefaults();
  void RestoreBuiltInDefaults();
  bool AutoResize = true;
  TColor BackgroundColor = 0x8F7964, FontColor = clWhite;
  TColor BuiltInBackgroundColor = 0x8F7964, BuiltInFontColor = clWhite;
  std::string DefaultsKey;

private:
  TColorPicker *Bgnd_, *Font_;
  QCheckBox* Auto_;
};

class TfrmPriceScaleLocation : public QDialog {
public:
  TfrmPriceScaleLocation();
  void SetChoice(int Choice);
  void OkClick();
  std::uint8_t Choice = 0;

private:
  QRadioButton* Options_[5];
};

// The main price series' dialog: colours, chart type and its parameters,
// and the price scale.
class TfrmMainSeriesProperties : public QDialog {
public:
  TfrmMainSeriesProperties();
  ~TfrmMainSeriesProperties() override;
  void LoadFrom(TMainSeries& Series);
  // Takes the values back; a changed kind makes the chart replace the series.
  // Answers the series now on the chart.
  TSeries* ApplyTo(TMainSeries& Series);
  void SetChartType(const std::string& Caption);
  void OkClick();
  void SaveAsDefaults();
  void LoadBuiltInDefaults();
  void RestoreBuiltInDefaults();
  TSeriesParameterList Parameters;
  std::vector<TSeries*> LinkCandidates;
  QStringList DataFields;

  TColor UpColor = clGreen, DownColor = clRed, LabelColor = clBlack, HighlightColor = clBlue, ScaleColor = clBlack;
  int UpDownBarStyle = 0, Weighting = 1, Location = 2;
  bool Inverted = false, Logarithmic = false;
  bool AutoTop = true, AutoBottom = true, AutoMinimumUnit = true, AutoMaximumUnit = true;
  double Top = 0, Bottom = 0, MinimumUnit = 0, MaximumUnit = 0;
  TSeries* ScaleSeries = nullptr;
  std::string ChartType;
  TScaleDisplayFormat DisplayFormat = dfFloat;
  std::string DisplayFormatString = "0.000";

private:
  void ChartTypeRule();
  void Rules();
  static void ShowAxesOfFirstPane(TCharter& Chart);
  TMainSeriesAgent* Chosen_ = nullptr;
  QTabWidget* Pages_;
  QWidget* ParamPage_;
  QGroupBox* ParamGroup_;
  QRadioButton *Single_, *UpDown_, *Automatic_, *Link_;
  QWidget *lblColor_, *lblUp_, *lblDown_, *lblStyle_, *lblSeries_;
  TColorPicker *Color_, *Up_, *Down_, *Label_, *Highlight_, *ScaleColor_;
  QComboBox *Style_, *Type_, *Weight_, *Location_, *Series_;
  QCheckBox *Inverted_, *Log_, *Bullish_, *AutoDecimals_;
  class QSpinBox* Decimals_;
  QCheckBox* Auto_[4];
  QLineEdit* Edit_[4];
};

}  // namespace mivo
