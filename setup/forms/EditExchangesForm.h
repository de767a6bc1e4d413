#pragma once
// "Data Providers": which data provider serves the exchanges of the local
// exchange list, which exchanges are in use and which classification scheme
// a market follows, market by market or (advanced) exchange by exchange.
// OK saves the list and, when an exchange lost its symbol mappings, runs
// the symbol update (the maintenance wizard, hidden) before closing.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TClientExchangeList;
class TfrmMaintainSymbolsWizard;

class TfrmEditExchanges : public QDialog {
  Q_OBJECT
public:
  explicit TfrmEditExchanges(QWidget* parent = nullptr);
  ~TfrmEditExchanges() override;

  QTreeWidget* vdtMarkets = nullptr;
  QTreeWidget* vdtInstruments = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
  QPushButton* btnAdvanced = nullptr;
  QLabel* Panel1 = nullptr;
  QTimer* Timer1 = nullptr;
  int HelpTopic() const { return advanced_ ? 3971 : 3970; }
  bool Refreshing() const { return wizard_ != nullptr; }
  const std::vector<std::string>& Markets() const { return markets_; }

protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  void FillMarkets();
  void FillExchanges();
  void MarketEdited(QTreeWidgetItem* item, int column);
  void ExchangeEdited(QTreeWidgetItem* item, int column);
  void ToggleView();
  void OKClick();
  void CancelClick();
  void EndEdits();
  void TimerTick();

  TClientExchangeList* list_ = nullptr;
  std::vector<std::string> markets_;
  bool advanced_ = false;
  bool filling_ = false;
  bool done_ = false;
  std::unique_ptr<TfrmMaintainSymbolsWizard> wizard_;
};

}  // namespace mivo
