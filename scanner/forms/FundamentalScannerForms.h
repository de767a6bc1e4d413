#pragma once
// The editors of the fundamental criteria: for each kind an embedded
// borderless form that the scanner window binds to the focused criterion
// (every change copied back at once) and a modal dialog that changes the
// criterion only on OK.
#include <QDialog>

#include <functional>

#include "fundamentals/FundamentalScannerItems.h"
#include "scanner/forms/ScannerParameterForms.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace mivo {

// The controls both fundamental-item forms share, with the operator change
// and the check-box couplings.
class TFundamentalValueControls : public QObject {
  Q_OBJECT
public:
  TFundamentalValueControls(QWidget* Parent, bool Embedded);

  void Fill(const TFundamentalScannerItem& Item);
  int OperatorCode() const;
  // The operator change: which panel shows and what is enabled.
  void OperatorChange();
  // "Over the past": the years and their label follow the box.
  void OverThePastChange();

  QWidget* Panel;  // everything, for the form to place
  QWidget *pnlValue, *pnlIncrease, *pnlChecks;
  QLineEdit *edtFundamentalValue, *edtValue, *edtIncreaseValue;
  QComboBox *cboOperator, *cboIncreaseValueType;
  QCheckBox *chkIncreaseBy, *chkOnAverage, *chkEveryYear, *chkOverThePast, *chkIncludeNegative;
  QSpinBox* sePastPeriods;
  QLabel *lblValue, *lblYears, *lblStoredIn, *lblStoredAs = nullptr;
  bool Loading = false;

signals:
  // Any control changed (not while filling).
  void Changed();
};

class TfrmFundamentalScannerCriteriaEmbedded : public TScannerEmbeddedForm, public TFundamentalParametersLink {
  Q_OBJECT
public:
  explicit TfrmFundamentalScannerCriteriaEmbedded(QWidget* Parent = nullptr);
  const TParametersFormClass* FormClass() const override { return &FundamentalEmbeddedFormClass; }
  void AttachItem(TScannerCriteriaItem* Item, bool ServerScan) override;
  void DetachItem() override;
  void SetCriterion(TScannerCriteriaItem* Item) override { Item_ = Item; }
  void SetParametersHandler(std::function<void(const TFundamentalParameters&)> Handler) override;
  void FillFrom(const TFundamentalScannerItem& Item) override;
  // The controls' state; false when a number in use does not convert.
  bool ReadParameters(TFundamentalParameters& Out) const;

  TFundamentalValueControls* Controls() const { return Controls_; }
  QComboBox *cboSeries2, *cboSecondValueModifier;
  QCheckBox *chkModifySecondValueResult, *chkUseCurrent;
  QLineEdit* edtSecondValueModifyValue;
  QLabel *lblSecondValueOf, *lblSecondValueBy;

private:
  void SecondValueChange();
  void ReadAndNotify();
  TFundamentalValueControls* Controls_;
  std::function<void(const TFundamentalParameters&)> Handler_;
};

class TfrmFundamentalScannerCriteriaValue : public QDialog {
  Q_OBJECT
public:
  explicit TfrmFundamentalScannerCriteriaValue(QWidget* Parent = nullptr);
  void Fill(const TFundamentalScannerItem& Item, bool RankingVisible);
  void done(int Result) override;
  // Valid once the dialog closed with OK; starts as the criterion's values.
  TFundamentalParameters Values;
  std::uint8_t Ranking = 0;

  TFundamentalValueControls* Controls() const { return Controls_; }
  QPlainTextEdit* memExpression;
  QComboBox* cboRanking;
  QLabel* lblRanking;

private:
  void UpdateExpression();
  TFundamentalValueControls* Controls_;
};

class TfrmFundamentalExpertScannerCriteriaEmbedded : public TScannerEmbeddedForm,
                                                     public TFundamentalExpertParametersLink {
  Q_OBJECT
public:
  explicit TfrmFundamentalExpertScannerCriteriaEmbedded(QWidget* Parent = nullptr);
  const TParametersFormClass* FormClass() const override { return &FundamentalExpertEmbeddedFormClass; }
  void AttachItem(TScannerCriteriaItem* Item, bool ServerScan) override;
  void DetachItem() override;
  void SetCriterion(TScannerCriteriaItem* Item) override { Item_ = Item; }
  void SetParametersHandler(std::function<void(std::uint8_t, double)> Handler) override;
  void FillFrom(const TFundamentalExpertScannerItem& Item) override;

  QLineEdit *edtFundamentalValue, *edtValue;
  QComboBox* cboOperator;

private:
  void ReadAndNotify();
  std::function<void(std::uint8_t, double)> Handler_;
  bool Loading_ = false;
};

class TfrmFundamentalExpertScannerCriteriaValue : public QDialog {
  Q_OBJECT
public:
  explicit TfrmFundamentalExpertScannerCriteriaValue(QWidget* Parent = nullptr);
  void Fill(const TFundamentalExpertScannerItem& Item, bool RankingVisible);
  void done(int Result) override;
  // Valid once the dialog closed with OK.
  std::uint8_t Operator = 0;
  double Value = 0;
  std::uint8_t Ranking = 0;

  QLineEdit *edtFundamentalValue, *edtValue;
  QComboBox *cboOperator, *cboRanking;
  QLabel* lblRanking;
};

// Installs the embedded forms and the modal dialogs of both kinds.
void InstallFundamentalScannerForms();

}  // namespace mivo
