#pragma once
// The "Entry Plan Details" and "Liquidation Plan Details" dialogs of the
// trading plan wizard: one entry or one exit, passed in and read back.
#include <QDialog>

#include <memory>
#include <string>

#include "base/DateTime.h"
#include "core/SymbolListUnit.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace mivo {

class TChartControl;
class TSeriesData;

QDate QDateOf(TDateTime Date);
TDateTime DateOfQ(const QDate& Date);
// A dialog height designed at 96 dots per inch, at Dpi.
int ScaledHeight(int Height, int Dpi);

class TfrmEntryPlanDetails : public QDialog {
  Q_OBJECT
public:
  explicit TfrmEntryPlanDetails(QWidget* Parent = nullptr);

  void SetEntryDate(TDateTime Date);
  void SetPrice(double Value);
  void SetQuantity(double Value);
  void SetBrokerage(double Value);
  void SetStop(double Value);
  void SetRisked(double Value);
  void SetReasons(const std::string& Text);
  // 0 "Initial Entry", 1 "Additional Contracts"; other codes change nothing.
  void SetEntryType(int Code);
  void SetReferenceValues(TDateTime CDate, double CPrice, TDateTime EntryStopDate, double EntryStopPrice,
                          TDateTime ExitStopDate, double ExitStopPrice);
  void accept() override;

  int EntryType = 0;
  TDateTime EntryDate = 0;
  double Price = 0, Quantity = 0, Brokerage = 0, Stop = 0, Risked = 0;
  std::string Reasons;

  QComboBox *cmbType, *cmbReasons;
  QDateEdit* dtpDate;
  QLineEdit *edtPrice, *edtQuantity, *edtBrokerage, *edtStop, *edtRisked;
  QLineEdit *edtPointCDate, *edtPointCPrice, *edtEntryStopDate, *edtEntryStopPrice, *edtExitStopDate,
      *edtExitStopPrice;

private:
  void UpdateRisked();
};

class TfrmLiquidationPlanDetails : public QDialog {
  Q_OBJECT
public:
  explicit TfrmLiquidationPlanDetails(QWidget* Parent = nullptr);
  ~TfrmLiquidationPlanDetails() override;

  void SetLiquidationDate(TDateTime Date);
  void SetPrice(double Value);
  void SetQuantity(double Value);
  void SetBrokerage(double Value);
  void SetReasons(const std::string& Text);
  void SetSymbol(const TSymbolRec& Symbol) { Symbol_ = Symbol; }
  // The screen's dots per inch the heights are scaled by (the dialog's own
  // logical DPI unless set).
  void SetPixelsPerInch(int Dpi);
  void accept() override;
  // How often the price chart was filled from the security's data.
  int ChartBuildCount() const { return ChartBuilds_; }

  TDateTime LiquidationDate = 0;
  double Price = 0, Quantity = 0, Brokerage = 0;
  std::string Reasons;

  QDateEdit* dtpDate;
  QLineEdit *edtPrice, *edtQuantity, *edtBrokerage;
  QPlainTextEdit* memReasons;
  QPushButton* btnChart;
  QWidget* pnlChart;
  TChartControl* chtPrices;
  QTreeWidget* lvwDataWindow;

private:
  void ToggleChart();
  void BuildChart();
  void ApplyHeight();

  TSymbolRec Symbol_;
  std::unique_ptr<TSeriesData> Prices_;
  int Dpi_ = 96;
  int ChartBuilds_ = 0;
};

}  // namespace mivo
