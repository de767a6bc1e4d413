#pragma once
// The "Alerts" window (current and activated alerts, the check on request,
// the selected security's price data, chart and information), its "Add
// Alert" and "Edit Alert" dialogs, and the "Alert Status" dialog every alert
// run is shown in.
#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/forms/SubjectForms.h"
#include "reports/AlertProcessor.h"
#include "shell/kit/forms/GlobalForms.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace mivo {

class TFrameSymbolLookup;

class TfrmAlertStatus : public QDialog, public IAlertProgress {
  Q_OBJECT
public:
  explicit TfrmAlertStatus(QWidget* Parent = nullptr);
  // Runs once the dialog is shown, then closes 100 ms after it ends.
  std::function<void(TfrmAlertStatus& Dialog)> OnProcess;

  void ShowProgress(int Position, const std::string& Status) override;
  bool Cancelled() const override { return Cancelled_; }
  void Cancel() override;
  // "Cancel" and Escape: asks first.
  void reject() override;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  QLabel* lblStatus_;
  QProgressBar* pbProgress_;
  QTimer CloseTimer_;
  bool Cancelled_ = false;
  bool Started_ = false;
};

// Runs the processor under the status dialog; an error that ended the run is shown once.
void ExecuteAlertRun(TAlertProcessor& Processor);

class TfrmAddAlert : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAddAlert(QWidget* Parent = nullptr);
  // After OK: the new alert.
  std::unique_ptr<TAlert> Alert;
  void accept() override;

  TFrameSymbolLookup* fraSymbol;
  QComboBox* cboAlertType;
  QListWidget* lstAlertItems;
  QCheckBox* chkActive;

private:
  void FillItems();
  // Working copies of the category's prototypes, in list order.
  std::vector<std::unique_ptr<TScannerCriteriaItem>> Items_;
};

class TfrmEditAlert : public QDialog {
  Q_OBJECT
public:
  TfrmEditAlert(TAlert& Alert, QWidget* Parent = nullptr);
  void accept() override;

  TFrameSymbolLookup* fraSymbol;
  QCheckBox* chkActive;
  QLabel *lblAlertType, *lblAlertItem, *lblParameters;

private:
  TAlert& Alert_;
  std::unique_ptr<TScannerCriteriaItem> Working_;
};

class TfrmAlerts : public TSubjectForm, public IOpenedWindow {
  Q_OBJECT
public:
  explicit TfrmAlerts(QWidget* Owner = nullptr);
  ~TfrmAlerts() override;

  std::string GetTabCaption() override { return "Alerts"; }
  std::string GetWindowTitle() override { return "Alerts"; }
  std::string GetGroupName() override { return "Alerts"; }
  void Update(std::int32_t Code, const std::string& Data) override;
  // "Page" 1 shows the activated alerts.
  void SetOption(const std::string& Option, int Value) override;

  void ShowCurrentPage();
  void ShowActivatedPage();
  bool ActivatedPageShown() const;
  void Check();
  void AddAlert();
  void EditAlert();
  void RemoveAlerts();
  void Print();
  void RefreshGrids();
  void UpdateActions();

  TAlertList& Alerts() { return Alerts_; }
  TActivatedAlertList& ActivatedAlerts() { return Activated_; }

  static std::function<void(int Context)> ShowHelp;

protected:
  void closeEvent(QCloseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QTreeWidget* VisibleGrid() const;
  std::vector<int> SelectedRows() const;
  // The symbol of the one selected row; false when not exactly one row is selected.
  bool SelectedSymbol(TSymbolRec& Record) const;
  void SaveLists();

  TAlertList Alerts_;
  TActivatedAlertList Activated_;
  QStackedWidget* pages_;
  QLabel* lblHeader_;
  QTreeWidget* grdCurrent_;
  QTreeWidget* grdActivated_;
  QAction *actCheck_, *actAdd_, *actEdit_, *actRemove_, *actPriceData_, *actFundamentalData_, *actPriceChart_,
      *actInformation_, *actPrint_, *actHelp_, *actCurrentAlerts_, *actActivatedAlerts_;
};

// The "Alerts" window class, the status dialog of every run and the program's security lookup.
void RegisterAlertsWindow();
// The run after a download: the lists loaded from their files, the new
// activations saved and announced to every window (90); gives their number.
int RunAlertsAfterDownload();

}  // namespace mivo
