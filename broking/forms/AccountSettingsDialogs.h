#pragma once
// The two account dialogs every broker plug-in shows through its broker's
// base EditAccountSettings: the account settings and the trading password.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <memory>

#include "broking/BrokerClasses.h"

namespace mivo::broking {

class TfrmAccountTradingPasswordChange : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAccountTradingPasswordChange(QWidget* owner);
  void SetAccount(TBrokerAccount* account);
  // OK is only possible while the entries agree.
  void Validate();

  QLabel* lblOldPassword;
  QLineEdit* edtOldPassword;
  QLineEdit* edtNewPassword;
  QLineEdit* edtConfirmPassword;
  QPushButton* btnOK;
  QPushButton* btnCancel;

protected:
  void showEvent(QShowEvent* event) override;

private:
  TBrokerAccount* account_ = nullptr;
  bool hadPassword_ = false;
};

class TfrmAccountSettingsGeneric : public QDialog {
  Q_OBJECT
public:
  TfrmAccountSettingsGeneric(QWidget* owner, TBrokerAccount* account, TBroker* broker);
  ~TfrmAccountSettingsGeneric() override;
  void LoadControls();
  // Stores the controls, then keeps each kind of a country routed to one
  // account and at most one account marked default.
  void StoreControls();

  QLabel* lblTitle;
  QLabel* lblInfo;
  QLineEdit* editAccountName;
  QLineEdit* editUsername;
  QCheckBox* cbDefaultAccount;
  QCheckBox* cbDefaultLogin;
  QPushButton* btnTradingPasswordConfig;
  QComboBox* cbMarketCombo;
  QListWidget* clbInstruments;
  QPushButton* btnOK;
  QPushButton* btnCancel;

private:
  void MarketChanged();
  void InstrumentChecked(QListWidgetItem* item);
  TBCountry SelectedCountry() const;
  void ApplyRoutingRule();
  void ApplyDefaultAccountRule();

  TBroker* broker_;
  TBrokerAccount* account_;
  std::unique_ptr<TBrokerTradingSettings> settings_;  // the working copy
  bool filling_ = false;
};

// The base EditAccountSettings: the settings dialog for the account,
// stored on OK.
bool EditAccountSettingsDialog(TBroker* broker, TBrokerAccount* account);

}  // namespace mivo::broking
