#pragma once
// The "Indicator Properties" dialog and the run-time parameter editors it
// shares with the scanner's criteria dialogs.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "base/Colors.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace mivo {

class TIndicator;
class TSeries;
class TColorPicker;

// One labelled editor per parameter, tagged with the parameter's index + 1
// (the "tag" property). Grid layout for the properties dialog, stacked for
// the scanner.
void CreateParameterEditors(TIndicator* Indicator, QWidget* Container, bool GridLayout, double Scale,
                            const std::function<void()>& Changed, bool WithTime);
// Checks the editors in parameter order; applies valid values when asked.
// Stops at the first invalid value with its message and answers false.
bool ReadParameterEditors(TIndicator* Indicator, QWidget* Container, bool Apply);

// The scale location list "None", "Left", "Right", "Both" in any order of
// items, each item carrying its location code 0 none, 1 left, 2 right, 3 both.
void FillScaleLocations(QComboBox* Box, const std::vector<std::pair<const char*, int>>& Items);
void SelectScaleLocation(QComboBox* Box, int Code);
int SelectedScaleLocation(QComboBox* Box, int Default);

class TfrmIndicatorProperties : public QDialog {
public:
  TfrmIndicatorProperties();
  void SetIndicator(TIndicator* Clone);
  void SetLabelColor(TColor Value);
  void SetOptions(int Options);
  void SetParametersOnly(bool Value);
  void SetAutoTop(bool Value);
  void SetAutoBottom(bool Value);
  void SetAutoMinimumUnit(bool Value);
  void SetAutoMaximumUnit(bool Value);
  void SetScaleTop(double Value);
  void SetScaleBottom(double Value);
  void SetMinimumUnit(double Value);
  void SetMaximumUnit(double Value);
  void SetScaleColor(TColor Value);
  void SetInverted(bool Value);
  void SetLogarithmic(bool Value);
  void SetScaleLocation(int Value);
  void SetLinkedSeries(TSeries* Series);

  std::vector<TSeries*> LinkCandidates;
  TSeries* LinkedSeries = nullptr;
  std::string DefaultsKey;
  bool Intraday = false;
  bool ParametersOnly = false;
  int Location = 2;
  bool Inverted = false, Logarithmic = false;
  bool AutoTop = true, AutoBottom = true, AutoMinimumUnit = true, AutoMaximumUnit = true;
  double ScaleTop = 0, ScaleBottom = 0, MinimumUnit = 0, MaximumUnit = 0;
  TColor ScaleColor = clBlack;
  TColor LabelColor = clBlack;
  int SelectedPlot = -1;

  void OkClick();
  void SaveAsDefaults();
  void LoadBuiltInDefaults();
  void RestoreBuiltInDefaults();
  void PlotClick();
  void SignalClick();

  // Fills the dialog from an indicator's scale and gives the results back.
  void LoadScaleFrom(const TIndicator& Indicator);
  void ApplyScaleTo(TIndicator& Indicator) const;

private:
  void StorePlot();
  void ShowPlot();
  void LinkRule();
  void LogRule();
  void AutoRule(int Which);
  TIndicator* Indicator_ = nullptr;
  QTabWidget* Pages_;
  QWidget* Parameters_;
  QWidget* PlotsPage_;
  QWidget* ScaleSettings_;
  QWidget* ScaleAppearance_;
  QWidget* SignalsPage_;
  QGroupBox* ParameterBox_;
  QComboBox* Plot_;
  TColorPicker* PlotColor_;
  TColorPicker* PlotHighlight_;
  QComboBox* PlotStyle_;
  QComboBox* PlotWeighting_;
  TColorPicker* Upper_;
  TColorPicker* Lower_;
  QCheckBox* PlotVisible_;
  QRadioButton* Automatic_;
  QRadioButton* Link_;
  QComboBox* LinkedSeries_;
  QCheckBox* Auto_[4];
  QLineEdit* ScaleEdit_[4];
  QCheckBox* Inverted_;
  QCheckBox* Log_;
  QComboBox* Location_;
  TColorPicker* ScaleColor_;
  TColorPicker* LabelColor_;
  QComboBox* Signals_;
  QCheckBox* SignalVisible_;
  TColorPicker* SignalColor_;
  QLineEdit* Transparency_;
  QCheckBox* MostRecent_;
  QWidget* Defaults_;
};

}  // namespace mivo
