#pragma once
// The dialog in which the user types an options-broker account's password
// before each logon. The user name is only shown; a failed logon shows a
// short line and a link to the broker's full message.
#include <QDialog>
#include <string>

#include "broking/BrokerLibraryWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace mivo::pendral {

class TfrmOXAAuthenticationForm : public QDialog {
public:
  explicit TfrmOXAAuthenticationForm(QWidget* owner, const QImage& logo);

  void SetAccountName(const std::string& name);
  void SetProductionBuild(bool production);
  void SetUsername(const std::string& name);
  void SetPassword(const std::string& password);
  std::string Password() const;
  void SetFailureText(const std::string& text);
  const std::string& FailureText() const { return failure_; }
  void WebLabel1Click();

private:
  std::string accountName_;
  bool production_ = false;
  std::string failure_;
  QLineEdit* edtUsername_;
  QLineEdit* editPassword_;
  QWidget* pnlFailure_;
  QLabel* lblAPI_;
};

// The window that owns the plug-in's dialogs, taken by its Initialize export.
broking::TBrokerLibraryWindow& PluginWindow();

// Makes this dialog the plug-in's logon dialog (OXALogonDialog). The plug-in's
// Initialize export calls it: an installer run by a static initialiser would
// be dropped from the plug-in with the unreferenced object file.
void InstallLogonDialog();

}  // namespace mivo::pendral
