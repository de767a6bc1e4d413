#pragma once
// The five modal dialogs that edit how the program reaches the maker's
// servers. They store nothing: the caller sets their values, shows them and
// after OK reads the values back into the settings.
#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

#include "online/ConnectionSettings.h"
#include "online/RASManager.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mivo {

// OK, Cancel and Help in a row, OK the default.
struct TConnectionDialogButtons {
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
};

class TfrmInternetConnectionSettings : public QDialog {
  Q_OBJECT
public:
  explicit TfrmInternetConnectionSettings(QWidget* Parent = nullptr);
  void SetConnection(const std::string& Entry);
  void SetDisconnectWhenComplete(bool Value);
  void SetDisconnectExisting(bool Value);

  std::string Connection;
  bool DisconnectWhenComplete = false;
  bool DisconnectExisting = false;
  bool EntriesChanged = false;

  QComboBox* cboConnection;
  QPushButton* btnAdd;
  QPushButton* btnProperties;
  QCheckBox* chkDisconnectExisting;
  QCheckBox* chkDisconnectWhenComplete;
  TConnectionDialogButtons Buttons;

private:
  void FillEntries();
  void OkClicked();
  TRASManager ras_;
};

class TfrmAdvancedProxySettings : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAdvancedProxySettings(QWidget* Parent = nullptr);
  void SetFTPProxyAddress(const std::string& Value);
  void SetFTPProxyPort(std::int32_t Value);
  void SetHTTPProxyAddress(const std::string& Value);
  void SetHTTPProxyPort(std::int32_t Value);

  std::string FTPProxyAddress;
  std::int32_t FTPProxyPort = 0;
  std::string HTTPProxyAddress;
  std::int32_t HTTPProxyPort = 0;

  QLineEdit* edtFTPAddress;
  QLineEdit* edtFTPPort;
  QLineEdit* edtHTTPAddress;
  QLineEdit* edtHTTPPort;
  TConnectionDialogButtons Buttons;

private:
  void OkClicked();
};

class TfrmAdvancedInternetSettings : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAdvancedInternetSettings(QWidget* Parent = nullptr);
  void SetProxyAccess(bool Value);
  void SetAdvancedProxy(bool Value);
  void SetProxyAddress(const std::string& Value);
  void SetProxyUserName(const std::string& Value);
  void SetProxyPassword(const std::string& Value);
  void SetProxyPort(std::int32_t Value);
  void SetPassive(bool Value);
  void SetNoPing(bool Value);
  void SetUseHTTP(bool Value);
  // All thirteen values in the order the callers set them.
  void SetValues(const TProxySettingsValues& V);

  // ProxyAccess, AdvancedProxy, ProxyAddress, ... UseHTTP; the four
  // per-protocol values are set here directly, without display.
  TProxySettingsValues Values;

  QCheckBox* chkProxy;
  QLabel* lblAddress;
  QLineEdit* edtAddress;
  QLabel* lblPort;
  QLineEdit* edtPort;
  QLabel* lblUserName;
  QLineEdit* edtUserName;
  QLabel* lblPassword;
  QLineEdit* edtPassword;
  QPushButton* btnAdvanced;
  QRadioButton* optFTP;
  QRadioButton* optHTTP;
  QCheckBox* chkPassive;
  QCheckBox* chkNoPing;
  TConnectionDialogButtons Buttons;

private:
  void ApplyProxyEnabling();
  void ShowAdvancedMode(bool Advanced);
  void ConnectionTypeClicked(int Tag);
  void AdvancedClicked();
  void OkClicked();
};

class TfrmServerDetails : public QDialog {
  Q_OBJECT
public:
  explicit TfrmServerDetails(QWidget* Parent = nullptr);
  void SetServerAddress(const std::string& Value);
  void SetServerDescription(const std::string& Value);

  std::string ServerAddress, ServerDescription;

  QLineEdit* edtServerAddress;
  QLineEdit* edtServerDescription;
  TConnectionDialogButtons Buttons;

private:
  void OkClicked();
};

class TfrmConnectionSettings : public QDialog {
  Q_OBJECT
public:
  explicit TfrmConnectionSettings(QWidget* Parent = nullptr);
  bool SetRASConnection(const std::string& Entry);
  void SelectLAN(bool Value);
  void SelectModem(bool Value);

  bool ModemConnection = false;
  bool LANConnection = true;
  std::string DUNEntry;
  bool AutoDisconnect = false;
  // UseProxy, ProxyAdvanced, ... as the advanced dialog edits them.
  TProxySettingsValues Proxy;

  QRadioButton* optConnectionModem;
  QRadioButton* optConnectionLAN;
  QLabel* lblConnection;
  QComboBox* cboConnectionRASConnection;
  QPushButton* btnSettings;
  QPushButton* btnAdvancedConnection;
  TConnectionDialogButtons Buttons;
  TRASManager RASManager1;

private:
  void ApplyEnabling();
  void FillEntries();
  void SettingsClicked();
  void AdvancedClicked();
  void OkClicked();
};

}  // namespace mivo
