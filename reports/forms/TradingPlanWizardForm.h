#pragma once
// The "Trading Plan Wizard": a trading plan prepared and later completed page
// by page, filled through setters and read back after OK, and the class
// operations that convert an ABC formation of a chart into a stored plan.
#include <QDialog>
#include <QSlider>

#include <memory>
#include <string>

#include "base/DateTime.h"
#include "core/SymbolListUnit.h"
#include "reports/AlertUnit.h"
#include "reports/TradingPlansUnit.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace mivo {

class TSeriesData;

// A 1..5 rating bar whose thumb shows its number.
class TRatingBar : public QSlider {
  Q_OBJECT
public:
  explicit TRatingBar(QWidget* Parent = nullptr);

protected:
  void paintEvent(QPaintEvent* Event) override;
};

// The next weekday after a date: Saturday and Sunday move on to Monday.
TDateTime NextWeekday(TDateTime Date);
// The exit-trigger list index of a stored code and back; -2 for a code the
// list has no item for (code 1), -1 for none.
int ExitTriggerItem(int Code);
int ExitTriggerCode(int Item);

class TfrmTradingPlanWizard : public QDialog {
  Q_OBJECT
public:
  explicit TfrmTradingPlanWizard(QWidget* Parent = nullptr);
  ~TfrmTradingPlanWizard() override;

  void SetSymbol(const TSymbolRec& Symbol);
  void SetDirection(const std::string& Direction);
  void SetADate(TDateTime D);
  void SetBDate(TDateTime D);
  void SetCDate(TDateTime D);
  void SetAPrice(double P);
  void SetBPrice(double P);
  void SetCPrice(double P);
  void SetStopReferenceDate(TDateTime D);
  void SetEntryStopDate(TDateTime D);
  void SetExitStopDate(TDateTime D);
  void SetEntryStop(double P);
  void SetExitStop(double P);
  void SetExitTrigger(int Code);
  void SetTradePreparation(int V);
  void SetSelfConfidence(int V);
  void SetLevelOfPatience(int V);
  void SetEmotionalControl(int V);
  void SetSelfDiscipline(int V);
  void SetPerformance(int Code);
  void SetSuccess(int Code);
  void SetFollowedPlan(int Code);
  void SetNotes(const std::string& Text);
  void SetCompleted(bool Completed);
  void SetPointSize(double V);
  void SetPointValue(double V);
  void SetPointCurrency(const std::string& Code);
  void ShowEntryPlans();
  void ShowLiquidationPlans();
  void UpdatePerformanceSummary();
  // After OK: a new plan built from the result fields (not stored).
  std::unique_ptr<TTradingPlan> PlanFromWizard(const TSymbolRec& Symbol) const;
  void Finish();

  bool Modified() const { return Modified_; }
  bool AlertAdded() const { return AlertAdded_; }
  TAlertList& Alerts() { return Alerts_; }

  // Result fields.
  TSymbolRec Symbol;
  std::string Direction;
  TDateTime ADate = 0, BDate = 0, CDate = 0, EntryStopDate = 0, ExitStopDate = 0;
  double APrice = 0, BPrice = 0, CPrice = 0, EntryStopPrice = 0, ExitStopPrice = 0;
  int ExitTrigger = 0;
  int TradePreparation = 0, SelfConfidence = 0, LevelOfPatience = 0, EmotionalControl = 0, SelfDiscipline = 0;
  int Performance = 0, Success = 0, FollowedPlan = 0;
  std::string Notes;
  bool Completed = false;
  double PointSize = 0, PointValue = 0;
  std::string PointCurrency;
  TEntryPlanList EntryPlans;
  TLiquidationPlanList LiquidationPlans;

  QStackedWidget* pgcPages;
  QLabel *lblTitle, *lblDescription;
  QPushButton *btnPrevious, *btnNext, *btnCancel, *btnHelp;
  QLineEdit *edtADate, *edtAPrice, *edtBDate, *edtBPrice, *edtCDate, *edtCPrice, *edtEntryStopDate, *edtEntryStop,
      *edtExitStopDate, *edtExitStop, *edtRefRange, *edtEstimatedC;
  QLineEdit* edtPressure[8];
  QPushButton *btnAddEntry, *btnEditEntry, *btnDeleteEntry, *btnAddExit, *btnEditExit, *btnDeleteExit;
  QTreeWidget *lvwEntries, *lvwExits;
  TRatingBar *tbTradePreparation, *tbSelfConfidence, *tbLevelOfPatience, *tbEmotionalControl, *tbSelfDiscipline;
  QComboBox *cmbPerformance, *cmbSuccess, *cmbFollowedPlan, *cmbExitTrigger, *cmbCurrency, *cmbStatus;
  QPlainTextEdit* memNotes;
  QLabel *lblType, *lblSymbol, *lblEntriesQty, *lblEntriesAvg, *lblExitsQty, *lblExitsAvg, *lblPrice, *lblPoints,
      *lblProfitLoss, *lblBrokerage, *lblNetResult, *lblMarketDate;
  QLineEdit *edtPointSize, *edtPointValue;
  QDateEdit* dtpMarketDate;
  QPushButton* btnRecalculate;

protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;

private:
  void BuildPages();
  void GoTo(int Page);
  void ComputeRange();
  void ComputePressurePoints();
  void AddEntry();
  void EditEntry();
  void DeleteEntry();
  void AddExit();
  void EditExit();
  void DeleteExit();
  void Recalculate();
  void SetEntryRow(int Row, const TEntryPlan& E);
  void SetExitRow(int Row, const TLiquidationPlan& L);
  void AddStopAlert(double Stop);
  void CheckNetQuantity();
  void Changed() { Modified_ = true; }

  bool Modified_ = false;
  bool AlertAdded_ = false;
  bool Finishing_ = false;
  TAlertList Alerts_;
  std::unique_ptr<TSeriesData> Prices_;
};

// The trading plan wizard's conversions of an ABC formation.
struct TTradingPlanConversions {
  // Fills the wizard from the formation (the second stop reference date
  // wins), and on OK stores the plan and sends notification 160.
  static void ConvertFormation(const TSymbolRec& Symbol, bool IsLong, TDateTime ADate, double APrice, TDateTime BDate,
                               double BPrice, TDateTime CDate, TDateTime ReferenceDate, double CPrice, double EntryStop,
                               TDateTime StopDate, double ExitStop);
  // The same after the "ABC Point Details" dialog confirmed (and perhaps
  // changed) the formation; DetailsOption is handed to that dialog.
  static void ConvertFormationWithDetails(const TSymbolRec& Symbol, bool IsLong, TDateTime ADate, double APrice,
                                          TDateTime BDate, double BPrice, TDateTime CDate, TDateTime ReferenceDate,
                                          double CPrice, double EntryStop, TDateTime StopDate, double ExitStop,
                                          int DetailsOption);
  // The symbol, direction and the three points into the wizard.
  static void ShowFormation(TfrmTradingPlanWizard& Wizard, const TSymbolRec& Symbol, const std::string& Direction,
                            TDateTime ADate, double APrice, TDateTime BDate, double BPrice, TDateTime CDate,
                            double CPrice);
  // The symbol's point size, value and currency into the wizard.
  static void SetPointInfo(TfrmTradingPlanWizard& Wizard, const std::string& SymbolCode);
};

// Values plans at the latest price of the default database's securities
// and in the configured base currency.
void InstallTradingPlanServices();

}  // namespace mivo
