#pragma once
// The CMC plug-ins' login dialog and account settings dialog; Sarvik's
// differ from Quillon's only in names, captions and logo.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <string>

#include "broking/forms/AccountSettingsDialogs.h"

namespace mivo {
class TWebLabel;
}

namespace mivo::broking {

class TfrmCMCAuthenticationForm : public QDialog {
  Q_OBJECT
public:
  // `cfd` makes Sarvik's; `logo` is the image file bytes of the broker's logo.
  TfrmCMCAuthenticationForm(bool cfd, const std::vector<std::uint8_t>& logo);
  void SetAccountName(const std::string& text);
  void SetProductionBuild(bool production);
  void SetUsername(const std::string& text);
  void SetPassword(const std::string& text);
  std::string GetPassword() const;
  void SetFailureMessage(const std::string& text);
  void WebLabel1Click();

  QLabel* imgBrokerLogo;
  QLabel* lblUsername;
  QLineEdit* edtUsername;
  QLabel* Label1;
  QLineEdit* editPassword;
  QWidget* pnlFailure;
  QLabel* Image1;
  QLabel* Label2;
  TWebLabel* WebLabel1;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QLabel* lblAPI;

private:
  bool production_ = false;
  std::string failure_;
};

class TfrmAccountSettingsCMC : public TfrmAccountSettingsGeneric {
  Q_OBJECT
public:
  TfrmAccountSettingsCMC(bool cfd, QWidget* owner, TBrokerAccount* account, TBroker* broker);
  // The base's loading and storing, then the account number.
  void LoadAll();
  void StoreAll();

  QLabel* lblAccountNumber;
  QLineEdit* editAccountNumber;

private:
  TBrokerAccount* cmcAccount_;
};

// The broker's EditAccountSettings for both plug-ins.
bool EditCMCAccountSettings(bool cfd, TBroker* broker, TBrokerAccount* account);

// Makes these the plug-in's dialogs (CMCDialogs). The plug-in's Initialize
// export calls it: an installer run by a static initialiser would
// be dropped from the plug-in with the unreferenced object file.
void InstallCMCDialogs();

}  // namespace mivo::broking
