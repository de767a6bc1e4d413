#pragma once
// The properties dialog of the multiple-average indicators: which of the
// twenty averages are shown and how, the scale location and colours.
#include <QDialog>

#include <string>

#include "core/Colors.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace mivo {

class TIndicator;
class TColorPicker;

class TfrmMultipleMAProperties : public QDialog {
public:
  TfrmMultipleMAProperties();
  void SetParametersOnly(bool Value);
  void SetIndicator(TIndicator* Clone);
  void SetScaleLocation(int Value);
  void SetScaleColor(TColor Value);
  void SetLabelColor(TColor Value);
  void OkClick();

  std::string DefaultsKey;
  bool ParametersOnly = false;
  int Location = 2;  // 0 none, 1 left, 2 right, 3 both
  TColor ScaleColor = clBlack;
  TColor LabelColor = clBlack;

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
  TIndicator* Indicator_ = nullptr;
  QTabWidget* Pages_;
  QCheckBox* Enable11_;
  QComboBox* Location_;
  TColorPicker* ScaleColor_;
  TColorPicker* LabelColor_;
  QWidget* Defaults_;
};

}  // namespace mivo
