#pragma once
// The properties dialog of the multiple-average indicators: which of the
// twenty averages are shown and how, the scale location and colours.
#include <QDialog>

#include <string>
#include <vector>

#include "base/Colors.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace mivo {

class TIndicator;
class TSeries;
class TColorPicker;

class TfrmMultipleMAProperties : public QDialog {
public:
  TfrmMultipleMAProperties();
  void SetParametersOnly(bool Value);
  void SetIndicator(TIndicator* Clone);
  void SetScaleLocation(int Value);
  void SetScaleColor(TColor Value);
  void SetLabelColor(TColor Value);
  void SetInverted(bool Value);
  void SetAutoTop(bool Value);
  void SetAutoBottom(bool Value);
  void SetAutoMinimumUnit(bool Value);
  void SetAutoMaximumUnit(bool Value);
  void SetScaleTop(double Value);
  void SetScaleBottom(double Value);
  void SetScaleMinimumUnit(double Value);
  void SetScaleMaximumUnit(double Value);
  void SetLinkedSeries(TSeries* Series);
  void OkClick();
  bool CheckPeriods();
  void SaveAsDefaults();
  void ResetToBuiltInDefaults();
  void SignalClick();

  std::string DefaultsKey;
  bool ParametersOnly = false;
  int Location = 2;  // 0 none, 1 left, 2 right, 3 both
  TColor ScaleColor = clBlack;
  TColor LabelColor = clBlack;
  bool Inverted = false;
  bool AutoFlags[4] = {true, true, true, true};  // top, bottom, minimum unit, maximum unit
  double ScaleValues[4] = {0, 0, 0, 0};
  std::vector<TSeries*> LinkCandidates;
  TSeries* LinkedSeries = nullptr;

  struct TRow {
    QCheckBox* Shown = nullptr;
    QLineEdit* Periods = nullptr;
    QComboBox* DataField = nullptr;
    QComboBox* Style = nullptr;
    TColorPicker* Color = nullptr;
    QComboBox* Weighting = nullptr;
  };
  TRow Rows[20];

private:
  void RowRule(int Index);
  void OkApply();
  void ScaleRule();
  void SetAuto(int Which, bool Value);
  void SetScaleValue(int Which, double Value);
  QRadioButton* Automatic_;
  QRadioButton* Link_;
  QComboBox* Linked_;
  QCheckBox* Auto_[4];
  QLineEdit* ScaleEdit_[4];
  QCheckBox* Inverted_;
  QCheckBox* Log_;
  TIndicator* Indicator_ = nullptr;
  QTabWidget* Pages_;
  QCheckBox* Enable11_;
  QComboBox* Location_;
  TColorPicker* ScaleColor_;
  TColorPicker* LabelColor_;
  QWidget* Defaults_;
  QComboBox* Signals_;
  TColorPicker* SignalColor_;
  QLineEdit* Transparency_;
  QCheckBox* SignalVisible_;
};

}  // namespace mivo
