#pragma once
// "Real-Time Data Wizard": what real-time data is, the two vendors with what
// each covers, a vendor's registration page inside the window (taking over
// the login the Bourse Data page hands back) and an enquiry mail to support.
#include <QDialog>

#include <functional>
#include <string>

#include "core/DataProviderUnit.h"
#include "platform/Net.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace mivo {

class TfrmDataWizard : public QDialog {
  Q_OBJECT
public:
  enum TPage { pgMain, pgVendors, pgVendorInfo, pgLearnMore, pgSubscribe, pgContact };

  explicit TfrmDataWizard(QWidget* Parent = nullptr);
  ~TfrmDataWizard() override;

  void ShowPage(int Page, bool Remember);
  int Page() const;
  int Vendor() const { return Vendor_; }
  bool ForexSubscription() const { return ForexSubscription_; }
  const std::string& RegistrationURL() const { return RegistrationURL_; }
  TDataProviderList& Providers() { return Providers_; }
  // A navigation of the registration page completed at that address.
  void NavigationComplete(const std::string& Address);
  void Send();
  // Shows the registration page; unset: the embedded browser. Tests record it instead.
  std::function<void(const std::string& Address)> OpenRegistrationPage;
  // Tests trust their loopback mail server's certificate through this.
  std::function<void(platform::TSmtpSettings&)> AdjustMailSettings;

private slots:
  void BrowserLoaded();

private:
  void EnterVendorInfo();
  void EnterSubscribe();
  void EnterContact();

  TDataProviderList Providers_;
  int Vendor_ = 0;
  bool ForexSubscription_ = false;
  int PreviousPage_ = 0;
  std::string MailServer_, SupportAddress_, RegistrationURL_;
  QStackedWidget* nbkPages_;
  QLabel* lblVendorLogo_;
  QLabel* lblVendorName_;
  QTableWidget* grdCoverage_;
  QLabel* lblSubscribe_;
  QLabel* lblForex_;
  QPushButton* btnInfoSubscribeForex_;
  QPushButton* btnInfoContact_;
  QLabel* lblInfoContact_;
  QPushButton* btnInfoBack_;
  QWidget* pnlBrowser_;
  QWidget* frmBrowser_ = nullptr;
  QLineEdit* edtName_;
  QLineEdit* edtEmail_;
  QLineEdit* edtPhone_;
  QPlainTextEdit* memComments_;
};

// The frame's "Real-Time Data Wizard".
void RegisterDataWizard();

}  // namespace mivo
