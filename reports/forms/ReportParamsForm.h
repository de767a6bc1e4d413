#pragma once
// The portfolio reports' parameter dialog: account, portfolio, instrument,
// reporting currency, profit calculation, trade type and status, reporting
// dates and presentation.
#include <QDialog>

#include <cstdint>

#include "base/DateTime.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace mivo {

class TPortfolioReportForm;

// The period of a "Report using" choice (1..6) on a day: start and end.
void ReportPeriod(int value, TDateTime today, TDateTime& start, TDateTime& end);

class TfrmReportParams : public QDialog {
  Q_OBJECT
public:
  TfrmReportParams(TPortfolioReportForm& form, QWidget* parent = nullptr);
  // Puts the form's selection in, and reads it back on OK.
  void Load();
  void Store();

private:
  void FillPortfolios(std::int32_t keepPortfolio);
  void PeriodChosen();
  void DatesChanged();
  void UsingChanged();
  TPortfolioReportForm& form_;
  QTabWidget* pages_;
  QWidget* general_;
  QComboBox *accounts_, *portfolios_, *instrument_, *currency_, *profit_, *tradeType_, *tradeStatus_, *period_;
  QRadioButton *using_, *from_, *doNotShow_, *showTop_, *showBottom_;
  QDateEdit *start_, *end_;
  QCheckBox *bySymbol_, *shade_;
  QPushButton* ok_;
  QLineEdit* symbol_;
};

void InstallReportParamsDialog();

}  // namespace mivo
