#pragma once
// The editors of the comparison, signal and number-of-days criteria: an
// embedded borderless form per kind that the scanner window keeps bound to
// the focused criterion (every edit copied back at once), and the modal
// dialogs the criteria open for themselves.
#include <QDialog>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "scanner/ScannerItems.h"
#include "scanner/SeriesComparison.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;

namespace mivo {

class TIndicator;

// The series list of a comparison: the indicator's plots, the price fields,
// the window extremes and, for the second series, a number and a range.
struct TSeriesListLayout {
  int Plots = 0;          // plot count; 0 for the price criterion
  bool Second = false;    // the list also offers "Numeric Value..."
  bool Range = false;     // and "Range" (second list, local scans)
  int HighestHigh() const { return Plots + 6; }
  int LowestLow() const { return Plots + 7; }
  int NumericValue() const { return Second ? Plots + 8 : -1; }
  int RangeEntry() const { return Second && Range ? Plots + 9 : -1; }
};
std::vector<std::string> SeriesListEntries(const std::vector<std::string>& PlotNames, bool Second, bool Range);
void SeriesFromPosition(const TSeriesListLayout& Layout, int Position, TScannerSeriesType& Type, std::int32_t& Index);
// -1 when the list has no entry for the series (a range where none is offered).
int PositionOfSeries(const TSeriesListLayout& Layout, TScannerSeriesType Type, std::int32_t Index);

// The plot names of an indicator in plot order; none without one.
std::vector<std::string> PlotNamesOf(const TIndicator* Indicator);

// Lets only digits, backspace and one "." (unless AllowPoint is off) into a line edit.
class TDecimalKeyFilter : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  bool AllowPoint = true;
};

// The comparison controls the modal and the embedded search-criteria forms
// share: both series rows, the operator and its window, and the expression.
class TComparisonControls : public QObject {
  Q_OBJECT
public:
  TComparisonControls(QWidget* Parent, bool Embedded);

  void SetSeriesLists(const std::vector<std::string>& PlotNames, bool RangeOffered);
  void Load(const TSeriesComparison& Values);
  // Reads every control by the steps of the modal OK; false (with the
  // conversion message shown) when a number does not convert.
  bool Read(TSeriesComparison& Values) const;
  void UpdateEnabling();
  std::vector<std::string> ExpressionLines() const;

  QComboBox *cboSeries1, *cboSeries2, *cboOperator, *cboFirstValueModifier, *cboSecondValueModifier;
  QSpinBox *seFirstValueDays, *seSecondValueDays, *seCrossoverDays, *seRangePercentile = nullptr;
  QLabel *lblFirstValueDays, *lblSecondValueDays, *lblCrossoverDays, *lblCrossoverDays2, *lblSecondValueOf;
  QLabel* lblRangePercentile = nullptr;
  QCheckBox *chkModifyFirstValueResult, *chkModifySecondValueResult;
  QLineEdit *edtFirstValueModifyValue, *edtSecondValueModifyValue, *edtValue;
  QWidget* Panel;

signals:
  void Changed();

private:
  bool Embedded_;
  TSeriesListLayout First_, Second_;
  bool Loading_ = false;
};

// What the scanner window sees of every embedded form.
class TScannerEmbeddedForm : public QWidget, public TScannerParametersForm {
  Q_OBJECT
public:
  // A borderless form of that name and caption.
  TScannerEmbeddedForm(QWidget* Parent, const char* Name, const char* Caption);
  // Fills the controls from the item with the change event unhooked, then hooks it.
  virtual void AttachItem(TScannerCriteriaItem* Item, bool ServerScan) = 0;
  virtual void DetachItem();
  TScannerCriteriaItem* AttachedItem() const { return Item_; }
  // The form's change event; the attached item's copy-back is hooked here.
  std::function<void()> OnChange;

protected:
  void FireChange() {
    if (OnChange) OnChange();
  }
  // Binding: the change event unhooked while the controls are filled, hooked
  // afterwards to tell the attached item.
  void BeginAttach(TScannerCriteriaItem* Item, bool ServerScan);
  void HookChange();
  TScannerCriteriaItem* Item_ = nullptr;
  bool ServerScan_ = false;
};

class TfrmSearchCriteriaParametersEmbedded : public TScannerEmbeddedForm {
  Q_OBJECT
public:
  explicit TfrmSearchCriteriaParametersEmbedded(QWidget* Parent = nullptr);
  const TParametersFormClass* FormClass() const override;
  void AttachItem(TScannerCriteriaItem* Item, bool ServerScan) override;
  void DetachItem() override;
  TComparisonControls* Controls() const { return Controls_; }

private:
  void SetIndicator(TIndicator* Indicator);
  void ValueChange();
  TComparisonControls* Controls_;
  QScrollArea* sbIndicators;
  QWidget* pnlSplitter;
  TIndicator* Indicator_ = nullptr;
};

class TfrmSignalParametersEmbedded : public TScannerEmbeddedForm {
  Q_OBJECT
public:
  explicit TfrmSignalParametersEmbedded(QWidget* Parent = nullptr);
  const TParametersFormClass* FormClass() const override;
  void AttachItem(TScannerCriteriaItem* Item, bool ServerScan) override;
  void DetachItem() override;

private:
  void SetIndicator(TIndicator* Indicator);
  void RadioClicked(int Index);
  void BuildEditors();
  std::vector<QCheckBox*> Checks_;
  std::vector<QRadioButton*> Radios_;
  QScrollArea* sbIndicators;
  QWidget* Editors_ = nullptr;
  TIndicator* Indicator_ = nullptr;
};

class TfrmScannerNumberOfDaysPreviousEmbedded : public TScannerEmbeddedForm {
  Q_OBJECT
public:
  explicit TfrmScannerNumberOfDaysPreviousEmbedded(QWidget* Parent = nullptr);
  const TParametersFormClass* FormClass() const override;
  void AttachItem(TScannerCriteriaItem* Item, bool ServerScan) override;

private:
  QSpinBox* seNumDays;
};

// One embedded form of a registered form class; nullptr for the plain class.
TScannerEmbeddedForm* CreateEmbeddedParametersForm(const std::string& ClassName, QWidget* Parent);
// Criteria kinds outside this unit add their embedded forms by class name.
using TEmbeddedFormFactory = std::function<TScannerEmbeddedForm*(QWidget* Parent)>;
void RegisterEmbeddedParametersForm(const std::string& ClassName, TEmbeddedFormFactory Factory);

class TfrmSearchCriteriaParameters : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSearchCriteriaParameters(QWidget* Parent = nullptr);
  void SetIndicator(TIndicator* Indicator);
  void SetValues(const TSeriesComparison& Values, int Ranking);
  void SetRankingVisible(bool Visible);
  void done(int Result) override;
  // Valid once the dialog closed with OK.
  TSeriesComparison Values;
  int Ranking = 0;
  TComparisonControls* Controls() const { return Controls_; }

private:
  void UpdateExpression();
  TComparisonControls* Controls_;
  QGroupBox* grpParameters;
  QPlainTextEdit* memExpression;
  QComboBox* cboRanking;
  QLabel* lblRanking;
  QPushButton* btnSettings;
  TIndicator* Indicator_ = nullptr;
};

class TfrmScannerNumberOfDaysPrevious : public QDialog {
  Q_OBJECT
public:
  explicit TfrmScannerNumberOfDaysPrevious(QWidget* Parent = nullptr);
  QSpinBox* seNumDays;
  QPlainTextEdit* memNote;
  QComboBox* cboRanking;
  QLabel* lblRanking;
};

// Installs the modal dialogs of the comparison and number-of-days criteria.
void InstallScannerParameterDialogs();

}  // namespace mivo
