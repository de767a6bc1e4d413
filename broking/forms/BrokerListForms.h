#pragma once
// The broker list ("Broker Account Configuration") with one entry per loaded
// broker, the broker overview it opens, and the account list from which a
// trade picks one of several accounts.
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>

#include <memory>
#include <vector>

#include "broking/forms/BrokerIntegrationManager.h"

namespace mivo {
class TMIVOSkinPanel;
}  // namespace mivo

namespace mivo::broking {

class TfraBrokerListEntry : public QFrame {
  Q_OBJECT
public:
  explicit TfraBrokerListEntry(QWidget* parent);
  void SetBroker(TBroker* broker);
  void SetFeatures(TBInstrumentTypeSet kinds);
  TBroker* Broker() const { return broker_; }

  QLabel* imgLogo;
  QLabel* imgSupportStocks;
  QLabel* imgSupportOptions;
  QLabel* imgSupportCFDs;
  QLabel* imgSupportFutures;
  QLabel* imgSupportFX;
  QLabel* imgSupportGlobal;
  TMIVOSkinPanel* pnlConfigureBrokerBtn;

signals:
  void configure(TfraBrokerListEntry* entry);

private:
  TBroker* broker_ = nullptr;
};

class TfrmBrokersList : public QDialog {
  Q_OBJECT
public:
  TfrmBrokersList(TBrokerIntegrationManager& manager, QWidget* owner);
  void SetBrokers();
  void SetHomeCountries(TBCountrySet countries);
  // The account made through the window; nil until one is.
  TBrokerAccount* CreatedAccount() const { return created_; }
  const std::vector<TfraBrokerListEntry*>& Entries() const { return entries_; }

  QWidget* pnHeader;
  QLabel* lblHeaderTitle;
  QLabel* lblHeaderText;
  QLabel* imgIcon;
  QLabel* Label3;
  QComboBox* cbCountry;
  QScrollArea* sbBrokers;
  QLabel* pnlNoSupport;
  QWidget* pnlFeatureHolder;
  QPushButton* btnCancel;

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CountryChanged();
  void AlignHeadings();
  void Configure(TfraBrokerListEntry* entry);

  TBrokerIntegrationManager& manager_;
  QWidget* entriesHolder_;
  std::vector<TfraBrokerListEntry*> entries_;
  TBrokerAccount* created_ = nullptr;
};

class TfrmBrokerOverview : public QDialog {
  Q_OBJECT
public:
  static constexpr int kOpenAccount = 3;  // the modal result of "Open an Account"
  TfrmBrokerOverview(TBrokerIntegrationManager& manager, QWidget* owner);
  void SetBroker(TBroker* broker);
  // The landing page the browser was sent to.
  const std::string& LandingAddress() const { return landing_; }

  QLabel* lblTitle;
  QLabel* lblInfo;
  QLabel* imgIcon;
  QWidget* wbInfo;  // the embedded browser; a note when it cannot be loaded
  QPushButton* btnOpenAccount;
  QPushButton* btnHaveAccount;
  QPushButton* btnHelp;
  QPushButton* btnCancel;

private:
  TBrokerIntegrationManager& manager_;
  std::string landing_;
};

class TfrmBrokerAccountList : public QDialog {
  Q_OBJECT
public:
  explicit TfrmBrokerAccountList(QWidget* owner);
  void ShowAccounts(const std::vector<TBrokerAccount*>& accounts);
  TBrokerAccount* SelectedAccount() const;

  QLabel* lblInfo;
  QListWidget* lbAccounts;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

// The broker list as the manager and the frame's command open it.
std::unique_ptr<TfrmBrokersList> MakeBrokersList(TBrokerIntegrationManager& manager, QWidget* owner);

}  // namespace mivo::broking
