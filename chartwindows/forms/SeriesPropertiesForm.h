#pragma once
// The properties dialog of a series kind without a dialog of its own:
// colour, chart type with its parameters, and the price scale.
#include <QDialog>

#include <string>
#include <vector>

#include "chart/MIVOCharterMainSeries.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QGroupBox;

namespace mivo {

class TColorPicker;

class TfrmSeriesProperties : public QDialog {
public:
  TfrmSeriesProperties();
  ~TfrmSeriesProperties() override;
  void LoadFrom(TSeries& Series);
  // Takes the values back; a changed kind asks the chart to change it.
  void ApplyTo(TSeries& Series);
  void OkClick();
  TSeriesParameterList Parameters;
  std::vector<TSeries*> LinkCandidates;
  QStringList DataFields;

  TColor Color = clBlack, ScaleColor = clBlack;
  int Location = 2;
  bool Inverted = false;
  bool AutoTop = true, AutoBottom = true, AutoMinimumUnit = true, AutoMaximumUnit = true;
  double Top = 0, Bottom = 0, MinimumUnit = 0, MaximumUnit = 0;
  TSeries* ScaleSeries = nullptr;
  std::string ChartType;

private:
  void ChartTypeRule();
  void Rules();
  TMainSeriesAgent* Chosen_ = nullptr;
  QTabWidget* Pages_;
  QWidget* ParamPage_;
  QGroupBox* ParamGroup_;
  TColorPicker *Color_, *ScaleColor_;
  QComboBox *Type_, *Location_, *Series_;
  QCheckBox *Link_, *Inverted_, *Log_;
  QCheckBox* Auto_[4];
  QLineEdit* Edit_[4];
};

// Installs the series properties and chart parameter dialogs into the chart engine's hooks.
void InstallSeriesDialogs();

}  // namespace mivo
