#pragma once
// The printed trading plan reports of the "Reports" list: "Blank Trading
// Plan", "Completed Trading Plan" (with its "Select Trading Plan" dialog),
// "ABC Listing Report", and the trade and diary statistics with their shared
// parameter dialog.
#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "core/MemoryTable.h"
#include "core/SymbolListUnit.h"
#include "hilites/ABCSeries.h"
#include "reports/ReportForms.h"
#include "reports/TradingPlanStatistics.h"
#include "reports/TradingPlansUnit.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

namespace mivo {

class TfrmSelectTradingPlan : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSelectTradingPlan(QWidget* Parent = nullptr);
  void accept() override;
  // The chosen plan after OK (owned by the dialog's list).
  TTradingPlan* Chosen = nullptr;
  QTreeWidget* lvwPlans;

private:
  TTradingPlanList Plans_;
};

class TfrmTradingPlanStatisticsReportParameters : public QDialog {
  Q_OBJECT
public:
  explicit TfrmTradingPlanStatisticsReportParameters(QWidget* Parent = nullptr);
  void SetParameters(const TStatisticsParameters& Parameters);
  void accept() override;
  TStatisticsParameters Parameters;

  QComboBox *cmbDateRange, *cmbTrades, *cmbInstruments, *cmbStatus;
  QDateEdit *dtpStart, *dtpEnd;
  QRadioButton *rbAllSymbols, *rbSpecifiedSymbol;
  QLineEdit* edtSymbol;

private:
  void DateRangeChanged();
};

// The base of the five: its own report with the trading plan page footer.
class TTradingPlanReportForm : public TMIVOReportForm {
public:
  TTradingPlanReportForm();
  // "Today" of the statistics' starting dates and footers; tests fix it.
  static std::function<TDateTime()> Today;

protected:
  TQuickReport Report_;
};

class TfrmBlankTradingPlanReport : public TTradingPlanReportForm {
public:
  TfrmBlankTradingPlanReport();
  bool AskParameters() override { return true; }
  void FillReport() override {}
};

class TfrmCompletedTradingPlanReport : public TTradingPlanReportForm {
public:
  TfrmCompletedTradingPlanReport();
  bool AskParameters() override;
  void FillReport() override;
  std::unique_ptr<TTradingPlan> Plan;
  TMemoryTable mdEntries{"mdEntries"}, mdLiquidations{"mdLiquidations"};

private:
  TMemoryTable mdPlan_{"mdPlan"};
  TReportBand *Heading_, *Formation_, *Triggers_, *FollowUp_;
};

class TfrmABCListingReport : public TTradingPlanReportForm {
public:
  TfrmABCListingReport();
  bool AskParameters() override;
  void FillReport() override;
  void AddFormations(bool Long);

  TSymbolRec Symbol;
  int TradeType = 0;
  TABCSettings Settings;
  double PointSize = 0;
  TMemoryTable mdListing{"mdListing"};

private:
  TReportItem* Title_ = nullptr;
  TReportItem* SymbolLabel_ = nullptr;
};

class TTradingPlanStatisticsReport : public TTradingPlanReportForm {
public:
  TTradingPlanStatisticsReport(const char* Title, int Help);
  bool AskParameters() override;
  TStatisticsParameters Parameters;

protected:
  // Every stored plan, valued, that passes the filter.
  void LoadMatchingPlans(TTradingPlanList& All, std::vector<const TTradingPlan*>& Matching);
  void ShowSettings();
  // Replaces the band's items by rows of cells at the given column lefts.
  static void FillRows(TReportBand& Band, const std::vector<std::vector<std::string>>& Rows,
                       const std::vector<int>& Lefts, int FirstTop);
  std::string Title_;
  TReportBand* Settings_ = nullptr;
};

class TfrmTradingPlanTradeStatisticsReport : public TTradingPlanStatisticsReport {
public:
  TfrmTradingPlanTradeStatisticsReport();
  void FillReport() override;

private:
  TReportBand *Counts_, *Results_;
};

class TfrmTradingPlanDiaryStatisticsReport : public TTradingPlanStatisticsReport {
public:
  TfrmTradingPlanDiaryStatisticsReport();
  void FillReport() override;

private:
  TReportBand *Ratings_, *Outcomes_;
};

// The five names join the start-up registration of the reports.
void RegisterTradingPlanReports();

}  // namespace mivo
