#pragma once
// The editors of the ABC points, candlestick and Gartley criteria: the
// embedded forms the scanner window binds to the focused criterion and the
// modal dialogs the criteria open, plus the question that picks how to read
// an ABC point that can be read two ways.
#include <QDialog>

#include <string>
#include <vector>

#include "hilites/ABCSeries.h"
#include "scanner/PatternScannerItems.h"
#include "scanner/forms/ScannerParameterForms.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;

namespace mivo {

class TABCScannerItem;
class TCandlestickPatternScannerItem;

// What the ABC editors show and take: the series settings, then the item's.
struct TABCScanValues : TABCSettings {
  bool Long = true;
  int ScanPeriods = 255;
  bool ConfirmedCOnly = false;
  bool UseRetracement = false;
  double RetracementRange = 0;
  bool UseVolume = false;
  double VolumeRange = 0;
  bool IncludeOpenOutsideLimitTrades = false;  // the item's flag
  std::string Note;
  int Ranking = 0;
};
TABCScanValues ABCValuesOf(const TABCScannerItem& Item);

class TfrmABCScanPropertiesEmbedded : public TScannerEmbeddedForm {
  Q_OBJECT
public:
  explicit TfrmABCScanPropertiesEmbedded(QWidget* Parent = nullptr);
  const TParametersFormClass* FormClass() const override;
  void AttachItem(TScannerCriteriaItem* Item, bool ServerScan) override;
  void SetValues(const TABCScanValues& Values);
  // False, with the message shown, when a field does not convert.
  bool ReadValues(TABCScanValues& Values) const;
  void UpdateEnabling();

  QWidget *pnlEntryLimit, *pnlSettings, *pnlFilters;
  QScrollArea* ScrollBox1;
  QRadioButton *opt25, *opt33, *optOther, *optLong, *optShort, *rbtnTimeSwings, *rbtnPointSwings;
  QLineEdit *edtOtherEntryLimit, *edtPointSize, *edtScanPeriods, *edtSwingPeriods, *edtSwingPoints;
  QLineEdit *edtOverbalanceTimes, *edtExpandingMarketsEntryLimit, *edtAbnormalRangesPeriods, *edtAbnormalRangesTimes;
  QLineEdit *edtRetracementRange, *edtVolumeRange;
  QLabel *lblOtherPercent, *lblPointSize;
  QCheckBox *chkAutoPointSize, *chkConfirmedCOnly, *chkOverBalance, *chkExpandingMarkets, *chkAbnormalRanges;
  QCheckBox *chkUseRetracement, *chkUseVolume, *chkIncludeOpenOutsideLimitTrades, *chkUseGannException, *CheckBox4;
  QComboBox* cboCompression;

private:
  void Changed();
  bool Loading_ = false;
};

class TfrmABCScanProperties : public QDialog {
  Q_OBJECT
public:
  explicit TfrmABCScanProperties(QWidget* Parent = nullptr);
  void SetValues(const TABCScanValues& Values);
  void SetRankingVisible(bool Visible);
  void UpdateEnabling();
  void done(int Result) override;
  // Valid once the dialog closed with OK.
  TABCScanValues Values;

  QTabWidget* pgParameters;
  QRadioButton *opt25, *opt33, *optOther, *optLong, *optShort;
  QLineEdit *edtOtherEntryLimit, *edtPointSize, *edtScanPeriods, *edtSwingPeriods;
  QLineEdit *edtOverbalanceTimes, *edtExpandingMarketsEntryLimit, *edtAbnormalRangesPeriods, *edtAbnormalRangesTimes;
  QLineEdit *edtRetracementRange, *edtVolumeRange;
  QLabel *lblOtherPercent, *lblPointSize, *lblRanking;
  QCheckBox *chkAutoPointSize, *chkOverBalance, *chkExpandingMarkets, *chkAbnormalRanges, *chkUseRetracement,
      *chkUseVolume, *CheckBox4;
  QComboBox *cboRanking, *cboCompression;
  QPlainTextEdit* memNote;
};

class TfrmCandlestickPatternScanPropertiesEmbedded : public TScannerEmbeddedForm {
  Q_OBJECT
public:
  explicit TfrmCandlestickPatternScanPropertiesEmbedded(QWidget* Parent = nullptr);
  const TParametersFormClass* FormClass() const override;
  void AttachItem(TScannerCriteriaItem* Item, bool ServerScan) override;
  // Empties the three lists, adds every pattern to its kind's list and ticks the selected names.
  void FillLists(const std::vector<std::string>& Selected);
  // The ticked names: reversal, then bullish, then bearish, each in list order.
  std::vector<std::string> TickedNames() const;
  // Inside the modal dialog the scroll box takes the host's colour.
  void SetBackground(bool InDialog);

  QScrollArea* ScrollBox1;
  QListWidget *lbxPatternNamesBullish, *lbxPatternNamesBearish, *lbxPatternNamesReversal;

private:
  bool Loading_ = false;
};

class TfrmCandlestickPatternScanProperties : public QDialog {
  Q_OBJECT
public:
  explicit TfrmCandlestickPatternScanProperties(QWidget* Parent = nullptr);
  TfrmCandlestickPatternScanPropertiesEmbedded* Embedded;
};

using TGartleyScanValues = TGartleyPatternSettings;

class TfrmGartleyPatternScanPropertiesEmbedded : public TScannerEmbeddedForm {
  Q_OBJECT
public:
  explicit TfrmGartleyPatternScanPropertiesEmbedded(QWidget* Parent = nullptr);
  const TParametersFormClass* FormClass() const override;
  void AttachItem(TScannerCriteriaItem* Item, bool ServerScan) override;
  void SetValues(const TGartleyScanValues& Values);
  // Converts every field first; a field that is not a whole number is named
  // in a message and nothing is taken.
  bool ReadValues(TGartleyScanValues& Values) const;
  void SetBackground(bool InDialog);

  QScrollArea* ScrollBox1;
  QCheckBox *chkBullish, *chkBearish, *chkComplete, *chkIncomplete;
  QComboBox* cboCompression;
  QSpinBox *edtPeriods, *edtMaxDataBars, *edtMaxXATurns, *edtCompletedWithin;
  QLineEdit *edtToleranceAB, *edtToleranceABEqualCD, *edtToleranceAD, *edtToleranceBC, *edtToleranceCD;

private:
  void Changed();
  bool Loading_ = false;
};

class TfrmGartleyPatternScanProperties : public QDialog {
  Q_OBJECT
public:
  explicit TfrmGartleyPatternScanProperties(QWidget* Parent = nullptr);
  void done(int Result) override;
  TfrmGartleyPatternScanPropertiesEmbedded* Embedded;
  TGartleyScanValues Values;
};

// "Select ABC Point": read the point as the C of one formation or the A of the next.
class TfrmABCDualPointSelection : public QDialog {
  Q_OBJECT
public:
  TfrmABCDualPointSelection(const TABCFormation& AsC, const TABCFormation& AsA, QWidget* Parent = nullptr);
  // 0 as the C, 1 as the A.
  int Choice() const;
  QRadioButton *rbtnAsC, *rbtnAsA;
};

TGartleyScanValues GartleyValuesOf(const TGartleyPatternScannerItem& Item);
void ApplyGartleyValues(const TGartleyScanValues& Values, TGartleyPatternScannerItem& Item);

// The style controller's band colour style (style 2) on the widgets.
void ApplyBandStyle(const std::vector<QWidget*>& Widgets);

// One embedded form of these criteria's form classes; nullptr for others.
TScannerEmbeddedForm* CreatePatternParametersForm(const std::string& ClassName, QWidget* Parent);
// Installs the three modal dialogs and the "Select ABC Point" question.
void InstallPatternScanDialogs();

}  // namespace mivo
