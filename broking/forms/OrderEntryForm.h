#pragma once
// The one dialog through which the user composes a new order, amends an
// existing one or confirms a cancellation with a broker account. It knows
// no broker: every choice it offers is asked of the account's broker each
// time the account, the market or the order kind changes. The composite
// order is the caller's; the form copies it into its controls, back again,
// hands it to the account and shows the account's replies.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "broking/BrokerClasses.h"
#include "broking/forms/OrderEntryRules.h"
#include "broking/forms/OrderLegFrame.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace mivo::broking {

class TGenericOrderEntry : public QDialog, public TSimpleSubject {
  Q_OBJECT
public:
  explicit TGenericOrderEntry(QWidget* parent = nullptr);
  // Leaves the account it observes, so a late reply finds no freed form.
  ~TGenericOrderEntry() override;

  void SetMode(int mode);
  int Mode() const { return mode_; }
  void SetAccounts(const std::vector<TBrokerAccount*>& accounts);
  void SelectAccount(TBrokerAccount* account);
  TBrokerAccount* SelectedAccount() const;
  void SetOrder(TBrokerCompositeOrder* composite, TBrokerOrder* existing = nullptr);
  void RefreshOrderPad(TBrokerAccount* account, TBrokerCompositeOrder* composite);
  void ApplyBrokerCapabilities(TBrokerAccount* account, TBrokerCompositeOrder* composite, bool byExchange);
  void ApplyOrderKind(int strategy);
  void UpdateOrderFromForm();
  void ReadOrderDetail(TBrokerOrder* order);
  void RequestQuotes(bool updateFirst);
  void ValidateOrder();
  void SetFormState(bool enabled, bool headerEnabled, const std::string& text = std::string());
  void ShowInfo(const std::string& text, int style);  // 0 green, 1 black, 2 red
  // The observed account's notifications.
  void Update(std::int32_t code, const std::string& text) override;

  int Strategy() const { return strategy_; }
  TBInstrumentType InstrumentType() const { return type_; }
  TBrokerAccount* ObservedAccount() const { return observed_; }

  // Controls, by the names the form gives them.
  QLabel* pnlHeaderLeft;
  QComboBox* cbAccount;
  QPushButton* btnLogin;
  QToolBar* tbMain;
  QToolButton* tbStrategies;
  QMenu* pumStrategies;
  QTabWidget* pgOrders;
  QWidget* tabOrder1;
  QWidget* tabOrder2;
  TOrderDetail* OrderDetail1;
  TOrderDetail* OrderDetail2;
  QLabel* lblTradingPassword;
  QLineEdit* edtTradingPassword;
  QPushButton* btnSubmit;
  QPushButton* btnCancel;
  QTextEdit* memoInfo;
  QMenu* pumQuotes;
  QAction* mnuiRequestQuote;

protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  QAction* KindAction(const char* name) const;
  void HideAllKinds();
  void ShowKinds(TBInstrumentTypeSet kinds);
  void ShowStrategies(TBOrderStrategySet strategies);
  void MarkPressedKind();
  void FillLegActions(TBrokerAccount* account, TBrokerOrder* first);
  void EnableByCount();
  void ApplyAmendmentLock();
  QWidget* FieldControl(int field) const;
  void PriceChanged();
  void DurationChanged();
  void MarketChanged();
  void SymbolLeft(TOrderDetail* frame, int leg);
  void RefreshQuotesAsked();
  void Submit();
  bool PricesReadable();
  void Login();
  void AuthenticationDone();
  void AccountChanged();
  void QuoteArrived(const std::string& xml);
  void ReplyArrived(int code, const std::string& xml);
  void FitToFrame(TOrderDetail* frame);
  void PaintPressedPointer();
  std::string BrokerName() const;
  TBrokerOrder* FirstOrder() const;
  // The second order of a two-order composite (kinds 3 and 4), else nullptr.
  TBrokerOrder* SecondOrder() const;
  // Shows "ORDER 2" for a two-order composite and copies its second order in.
  void ShowSecondOrder();
  // The frame that shows the order: OrderDetail2 for the second one.
  TOrderDetail* FrameOf(const TBrokerOrder* order) const;

  int mode_ = 0;
  TBrokerCompositeOrder* composite_ = nullptr;
  TBrokerOrder* existing_ = nullptr;
  int strategy_ = 0;
  TBInstrumentType type_ = biNone;
  TBrokerAccount* observed_ = nullptr;
  std::shared_ptr<bool> observedAlive_;
  bool passwordEnabled_ = false;
  bool ready_ = false;
  bool awaitingReply_ = false;
  std::unique_ptr<TBrokerOrderAmendmentOrders> amendment_;
  std::vector<QAction*> kindActions_;
  QAction* strategiesButton_ = nullptr;
  QWidget* kindPanel_ = nullptr;
};

}  // namespace mivo::broking
