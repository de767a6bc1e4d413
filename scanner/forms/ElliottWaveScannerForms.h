#pragma once
// The editors of the Elliott-wave criterion: one form, embedded borderless in
// the scanner window (every valid change copied back into the criterion at
// once) or inside the modal dialog the criterion opens (copied back on OK).
#include <QDialog>

#include <array>
#include <functional>

#include "scanner/ElliottWaveScannerItems.h"
#include "scanner/forms/ScannerParameterForms.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QScrollArea;
class QTabWidget;

namespace mivo {

class TfrmElliottWaveScanPropertiesEmbedded : public TScannerEmbeddedForm, public TElliottWaveParametersLink {
  Q_OBJECT
public:
  explicit TfrmElliottWaveScanPropertiesEmbedded(QWidget* Parent = nullptr);
  const TParametersFormClass* FormClass() const override { return &ElliottWaveEmbeddedFormClass; }
  void AttachItem(TScannerCriteriaItem* Item, bool ServerScan) override;
  void DetachItem() override;
  void SetCriterion(TScannerCriteriaItem* Item) override { Item_ = Item; }
  void SetParametersHandler(std::function<void(const TElliottWaveScanParameters&)> Handler) override;
  // The setters of every property: the copy and the controls.
  void FillFrom(const TElliottWaveScanParameters& Values) override;
  // Refreshes the copy from the controls; the first invalid entry shows
  // "Please enter a Valid Value.", takes the focus and answers false.
  bool Validate();
  const TElliottWaveScanParameters& Values() const { return Values_; }
  // True inside the modal dialog: the parent's colour instead of the band style.
  void SetBackground(bool Parent);

  struct TRangeRow {
    QCheckBox* Use;
    QComboBox *Wave1, *Direction, *Wave2, *Wave3;
    QLineEdit *Min, *Max;
  };

  QScrollArea* sbMain;
  QWidget *pnlCriteria, *pnlAdvanced;
  QComboBox *cboWaveDirection, *cboWaveToFind, *cboComplexLevel, *cboStdDev, *cboStdDevOption;
  QComboBox *cboRetracementWave1, *cboRetracementDirection, *cboRetracementWave2, *cboRMFOperator;
  QLineEdit *edtDataPoints, *edtWaveAge, *edtStdDev, *edtChannelLevel1, *edtChannelLevel2, *edtOscShort, *edtOscLong;
  QLineEdit *edtOscillatorRetracementValueMin, *edtOscillatorRetracementValueMax;
  QLineEdit *edtDivergenceValueMin, *edtDivergenceValueMax, *edtRetracementValueMin, *edtRetracementValueMax;
  QLineEdit *edtPriceRetracementValueMin, *edtPriceRetracementValueMax, *edtRMFValue;
  QCheckBox *chkUseWaveAge, *chkComplexWave, *chkUseOscillatorRetracement, *chkUseDivergence, *chkUseStdDev;
  QCheckBox *chkUseRetracement, *chkAdvanced, *chkPriceRetracement, *chkUseWave3Channel;
  std::array<TRangeRow, kWaveRangeTestCount> RangeRows{};

private:
  void BuildCriteria(QWidget* Panel);
  void BuildAdvanced(QWidget* Panel);
  // The rows each check box enables, and the suggestions a tick fills.
  void UpdateEnabling();
  void Ticked(QCheckBox* Box);
  void Changed();

  TElliottWaveScanParameters Values_;
  std::function<void(const TElliottWaveScanParameters&)> Handler_;
  bool Loading_ = false;
};

class TfrmElliottWaveScanProperties : public QDialog {
  Q_OBJECT
public:
  explicit TfrmElliottWaveScanProperties(QWidget* Parent = nullptr);
  void done(int Result) override;
  TfrmElliottWaveScanPropertiesEmbedded* Embedded() const { return Embedded_; }

  QTabWidget* pgcMain;

private:
  TfrmElliottWaveScanPropertiesEmbedded* Embedded_;
};

// Installs the embedded form and the modal dialog of the criterion.
void InstallElliottWaveScannerForms();

}  // namespace mivo
