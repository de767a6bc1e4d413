#include "online/forms/ConnectionSettingsForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "online/forms/OnlineFormWidgets.h"

namespace mivo {

namespace {

using namespace onlineforms;

// OK (default), Cancel and Help below the dialog's content.
TConnectionDialogButtons AddButtons(QDialog* d, QVBoxLayout* outer, const char* help = "Help") {
  auto* row = new QHBoxLayout;
  row->addStretch();
  TConnectionDialogButtons b{Named(new QPushButton("OK", d), "btnOK"), Button(d, "btnCancel", "Cancel"),
                   Button(d, "btnHelp", help)};
  b.btnOK->setDefault(true);
  row->addWidget(b.btnOK);
  row->addWidget(b.btnCancel);
  row->addWidget(b.btnHelp);
  outer->addLayout(row);
  QObject::connect(b.btnCancel, &QPushButton::clicked, d, &QDialog::reject);
  return b;
}

// Shows the message of a failed check; true when there was one.
bool Refused(const std::string& message) {
  if (message.empty()) return false;
  MessageDlg(message, mtInformation, {mbOK});
  return true;
}

QLabel* Buddy(const char* caption, QWidget* w, QWidget* parent) {
  auto* l = new QLabel(caption, parent);
  l->setBuddy(w);
  return l;
}

void FillFromRas(QComboBox* combo, TRASManager& ras) {
  combo->clear();
  if (!ras.Available()) return;
  for (const std::string& e : ras.GetEntries()) combo->addItem(Q(e));
}

}  // namespace

// --- Internet connection settings -------------------------------------------------------------

TfrmInternetConnectionSettings::TfrmInternetConnectionSettings(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmInternetConnectionSettings");
  setWindowTitle("Internet Connection Settings");
  setProperty("HelpContext", 910);
  auto* outer = new QVBoxLayout(this);
  auto* dun = Named(new QGroupBox("Dial-Up Networking", this), "grpDialUp");
  auto* g = new QGridLayout(dun);
  cboConnection = Named(new QComboBox(dun), "cboConnection");
  g->addWidget(Buddy("&Use the following Dial-Up Networking Connection:", cboConnection, dun), 0, 0, 1, 3);
  g->addWidget(cboConnection, 1, 0);
  btnAdd = Button(dun, "btnAdd", "&Add");
  btnProperties = Button(dun, "btnProperties", "&Properties");
  g->addWidget(btnAdd, 1, 1);
  g->addWidget(btnProperties, 1, 2);
  chkDisconnectExisting =
      Named(new QCheckBox("&If already connected, disconnect and use this connection", dun), "chkDisconnectExisting");
  chkDisconnectExisting->setVisible(false);
  g->addWidget(chkDisconnectExisting, 2, 0, 1, 3);
  outer->addWidget(dun);
  auto* auto_ = Named(new QGroupBox("Auto-Dial", this), "grpAutoDial");
  auto* a = new QVBoxLayout(auto_);
  chkDisconnectWhenComplete =
      Named(new QCheckBox("&Disconnect when Complete if connection initiated", auto_), "chkDisconnectWhenComplete");
  a->addWidget(chkDisconnectWhenComplete);
  outer->addWidget(auto_);
  Buttons = AddButtons(this, outer);
  FillEntries();
  cboConnection->setCurrentIndex(-1);
  btnProperties->setEnabled(false);
  connect(cboConnection, &QComboBox::currentIndexChanged, this,
          [this](int i) { btnProperties->setEnabled(i >= 0); });
  auto refill = [this] {
    EntriesChanged = true;
    const QString kept = cboConnection->currentText();
    FillEntries();
    cboConnection->setCurrentIndex(cboConnection->findText(kept));
  };
  connect(btnAdd, &QPushButton::clicked, this, [this, refill] {
    ras_.CreateEntry();
    refill();
  });
  connect(btnProperties, &QPushButton::clicked, this, [this, refill] {
    if (cboConnection->currentIndex() < 0) return;
    ras_.SetEntry(S(cboConnection->currentText()));
    ras_.EditEntry();
    refill();
  });
  connect(Buttons.btnOK, &QPushButton::clicked, this, &TfrmInternetConnectionSettings::OkClicked);
}

void TfrmInternetConnectionSettings::FillEntries() { FillFromRas(cboConnection, ras_); }

void TfrmInternetConnectionSettings::SetConnection(const std::string& Entry) {
  Connection = Entry;
  cboConnection->setCurrentIndex(cboConnection->findText(Q(Entry)));
}

void TfrmInternetConnectionSettings::SetDisconnectWhenComplete(bool Value) {
  DisconnectWhenComplete = Value;
  chkDisconnectWhenComplete->setChecked(Value);
}

void TfrmInternetConnectionSettings::SetDisconnectExisting(bool Value) {
  DisconnectExisting = Value;
  chkDisconnectExisting->setChecked(Value);
}

void TfrmInternetConnectionSettings::OkClicked() {
  if (Refused(CheckDialUpChoice(cboConnection->count(), cboConnection->currentIndex() >= 0))) return;
  Connection = S(cboConnection->currentText());
  DisconnectWhenComplete = chkDisconnectWhenComplete->isChecked();
  DisconnectExisting = chkDisconnectExisting->isChecked();
  accept();
}

// --- Advanced proxy settings ------------------------------------------------------------------

TfrmAdvancedProxySettings::TfrmAdvancedProxySettings(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmAdvancedProxySettings");
  setWindowTitle("Advanced Proxy Settings");
  setProperty("HelpContext", 920);
  auto* outer = new QVBoxLayout(this);
  auto* servers = Named(new QGroupBox("Servers", this), "grpServers");
  auto* g = new QGridLayout(servers);
  edtFTPAddress = Named(new QLineEdit(servers), "edtFTPAddress");
  edtFTPPort = Named(new QLineEdit(servers), "edtFTPPort");
  edtHTTPAddress = Named(new QLineEdit(servers), "edtHTTPAddress");
  edtHTTPPort = Named(new QLineEdit(servers), "edtHTTPPort");
  edtFTPPort->setMaximumWidth(70);
  edtHTTPPort->setMaximumWidth(70);
  g->addWidget(new QLabel("FTP", servers), 0, 0);
  g->addWidget(Buddy("&Address:", edtFTPAddress, servers), 0, 1);
  g->addWidget(edtFTPAddress, 0, 2);
  g->addWidget(Buddy("&Port:", edtFTPPort, servers), 0, 3);
  g->addWidget(edtFTPPort, 0, 4);
  g->addWidget(new QLabel("HTTP", servers), 1, 0);
  g->addWidget(Buddy("A&ddress:", edtHTTPAddress, servers), 1, 1);
  g->addWidget(edtHTTPAddress, 1, 2);
  g->addWidget(Buddy("P&ort:", edtHTTPPort, servers), 1, 3);
  g->addWidget(edtHTTPPort, 1, 4);
  outer->addWidget(servers);
  Buttons = AddButtons(this, outer);
  connect(Buttons.btnOK, &QPushButton::clicked, this, &TfrmAdvancedProxySettings::OkClicked);
}

void TfrmAdvancedProxySettings::SetFTPProxyAddress(const std::string& Value) {
  FTPProxyAddress = Value;
  edtFTPAddress->setText(Q(Value));
}
void TfrmAdvancedProxySettings::SetFTPProxyPort(std::int32_t Value) {
  FTPProxyPort = Value;
  edtFTPPort->setText(QString::number(Value));
}
void TfrmAdvancedProxySettings::SetHTTPProxyAddress(const std::string& Value) {
  HTTPProxyAddress = Value;
  edtHTTPAddress->setText(Q(Value));
}
void TfrmAdvancedProxySettings::SetHTTPProxyPort(std::int32_t Value) {
  HTTPProxyPort = Value;
  edtHTTPPort->setText(QString::number(Value));
}

void TfrmAdvancedProxySettings::OkClicked() {
  const std::string ftp = S(edtFTPAddress->text()), http = S(edtHTTPAddress->text());
  const std::string ftpPort = S(edtFTPPort->text()), httpPort = S(edtHTTPPort->text());
  if (Refused(CheckProtocolProxies(ftp, ftpPort, http, httpPort))) return;
  FTPProxyAddress = ftp;
  FTPProxyPort = ftp.empty() ? 0 : PortOfText(ftpPort);
  HTTPProxyAddress = http;
  HTTPProxyPort = http.empty() ? 0 : PortOfText(httpPort);
  accept();
}

// --- Advanced internet settings ---------------------------------------------------------------

TfrmAdvancedInternetSettings::TfrmAdvancedInternetSettings(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmAdvancedInternetSettings");
  setWindowTitle("Advanced Connection Settings");
  setProperty("HelpContext", 930);
  auto* outer = new QVBoxLayout(this);
  auto* proxy = Named(new QGroupBox(" Proxy Settings ", this), "grpProxy");
  auto* g = new QGridLayout(proxy);
  chkProxy = Named(new QCheckBox("Access the Internet using a &Proxy Server", proxy), "chkProxy");
  g->addWidget(chkProxy, 0, 0, 1, 4);
  edtAddress = Named(new QLineEdit(proxy), "edtAddress");
  edtPort = Named(new QLineEdit(proxy), "edtPort");
  edtPort->setMaximumWidth(70);
  edtAddress->setMinimumWidth(200);
  edtUserName = Named(new QLineEdit(proxy), "edtUserName");
  edtPassword = Named(new QLineEdit(proxy), "edtPassword");
  edtPassword->setEchoMode(QLineEdit::Password);
  lblAddress = Named(Buddy("&Address:", edtAddress, proxy), "lblAddress");
  lblPort = Named(Buddy("Po&rt:", edtPort, proxy), "lblPort");
  lblUserName = Named(Buddy("&User name:", edtUserName, proxy), "lblUserName");
  lblPassword = Named(Buddy("Pa&ssword:", edtPassword, proxy), "lblPassword");
  g->addWidget(lblAddress, 1, 0);
  g->addWidget(edtAddress, 1, 1);
  g->addWidget(lblPort, 1, 2);
  g->addWidget(edtPort, 1, 3);
  g->addWidget(lblUserName, 2, 0);
  g->addWidget(edtUserName, 2, 1);
  g->addWidget(lblPassword, 3, 0);
  g->addWidget(edtPassword, 3, 1);
  btnAdvanced = Button(proxy, "btnAdvanced", "A&dvanced");
  g->addWidget(btnAdvanced, 3, 2, 1, 2);
  outer->addWidget(proxy);
  auto* type = Named(new QGroupBox(" Connection type ", this), "grpConnectionType");
  auto* t = new QHBoxLayout(type);
  optFTP = Named(new QRadioButton("Use &FTP", type), "optFTP");
  optHTTP = Named(new QRadioButton("Use H&TTP", type), "optHTTP");
  optFTP->setProperty("Tag", 1);
  optHTTP->setProperty("Tag", 2);
  optFTP->setChecked(true);
  t->addWidget(optFTP);
  t->addWidget(optHTTP);
  outer->addWidget(type);
  auto* other = Named(new QGroupBox(" Other Settings ", this), "grpOther");
  auto* o = new QVBoxLayout(other);
  chkPassive = Named(new QCheckBox("Passive &Mode FTP", other), "chkPassive");
  chkNoPing = Named(new QCheckBox("D&on't Ping Download Servers", other), "chkNoPing");
  chkNoPing->setVisible(false);
  o->addWidget(chkPassive);
  o->addWidget(chkNoPing);
  outer->addWidget(other);
  Buttons = AddButtons(this, outer);
  for (QWidget* w : std::initializer_list<QWidget*>{lblAddress, edtAddress, lblPort, edtPort, lblUserName, edtUserName,
                                                    lblPassword, edtPassword, btnAdvanced})
    w->setEnabled(false);
  Values.UseHTTP = false;
  connect(chkProxy, &QCheckBox::clicked, this, [this] { ApplyProxyEnabling(); });
  connect(optFTP, &QRadioButton::clicked, this, [this] { ConnectionTypeClicked(1); });
  connect(optHTTP, &QRadioButton::clicked, this, [this] { ConnectionTypeClicked(2); });
  connect(btnAdvanced, &QPushButton::clicked, this, &TfrmAdvancedInternetSettings::AdvancedClicked);
  connect(Buttons.btnOK, &QPushButton::clicked, this, &TfrmAdvancedInternetSettings::OkClicked);
}

void TfrmAdvancedInternetSettings::ApplyProxyEnabling() {
  const bool on = chkProxy->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{lblAddress, edtAddress, lblPort, edtPort})
    w->setEnabled(on && !Values.AdvancedProxy);
  for (QWidget* w : std::initializer_list<QWidget*>{lblUserName, edtUserName, lblPassword, edtPassword, btnAdvanced})
    w->setEnabled(on);
}

void TfrmAdvancedInternetSettings::ShowAdvancedMode(bool Advanced) {
  for (QWidget* w : std::initializer_list<QWidget*>{lblAddress, edtAddress, lblPort, edtPort}) w->setEnabled(!Advanced);
  edtAddress->setText(Advanced ? kSeeAdvancedForDetails : "");
  edtPort->clear();
}

void TfrmAdvancedInternetSettings::SetProxyAccess(bool Value) {
  Values.ProxyAccess = Value;
  chkProxy->setChecked(Value);
  ApplyProxyEnabling();
}

void TfrmAdvancedInternetSettings::SetAdvancedProxy(bool Value) {
  Values.AdvancedProxy = Value;
  if (chkProxy->isChecked()) ShowAdvancedMode(Value);
  edtPort->clear();
}

void TfrmAdvancedInternetSettings::SetProxyAddress(const std::string& Value) {
  Values.ProxyAddress = Value;
  // In advanced mode the box keeps its hint; a left-over address is not shown.
  if (!Value.empty() && !(Values.AdvancedProxy && chkProxy->isChecked())) edtAddress->setText(Q(Value));
}
void TfrmAdvancedInternetSettings::SetProxyUserName(const std::string& Value) {
  Values.ProxyUserName = Value;
  if (!Value.empty()) edtUserName->setText(Q(Value));
}
void TfrmAdvancedInternetSettings::SetProxyPassword(const std::string& Value) {
  Values.ProxyPassword = Value;
  if (!Value.empty()) edtPassword->setText(Q(Value));
}
void TfrmAdvancedInternetSettings::SetProxyPort(std::int32_t Value) {
  Values.ProxyPort = Value;
  edtPort->setText(Value == 0 ? QString() : QString::number(Value));
}
void TfrmAdvancedInternetSettings::SetPassive(bool Value) {
  Values.Passive = Value;
  chkPassive->setChecked(Value);
}
void TfrmAdvancedInternetSettings::SetNoPing(bool) {
  // The download servers are never pinged: the value is always true.
  Values.NoPing = true;
  chkNoPing->setChecked(true);
}
void TfrmAdvancedInternetSettings::SetUseHTTP(bool Value) {
  Values.UseHTTP = Value;
  if (Value) optHTTP->setChecked(true);
  ConnectionTypeClicked(optHTTP->isChecked() ? 2 : 1);
}

void TfrmAdvancedInternetSettings::SetValues(const TProxySettingsValues& V) {
  SetProxyAccess(V.ProxyAccess);
  SetAdvancedProxy(V.AdvancedProxy);
  SetProxyAddress(V.ProxyAddress);
  SetProxyUserName(V.ProxyUserName);
  SetProxyPassword(V.ProxyPassword);
  SetProxyPort(V.ProxyPort);
  Values.FTPProxyAddress = V.FTPProxyAddress;
  Values.FTPProxyPort = V.FTPProxyPort;
  Values.HTTPProxyAddress = V.HTTPProxyAddress;
  Values.HTTPProxyPort = V.HTTPProxyPort;
  SetPassive(V.Passive);
  SetNoPing(V.NoPing);
  SetUseHTTP(V.UseHTTP);
}

void TfrmAdvancedInternetSettings::ConnectionTypeClicked(int Tag) {
  chkPassive->setEnabled(Tag == 1);
  Values.UseHTTP = Tag == 2;
}

void TfrmAdvancedInternetSettings::AdvancedClicked() {
  TfrmAdvancedProxySettings d(this);
  d.SetFTPProxyAddress(Values.FTPProxyAddress);
  d.SetFTPProxyPort(Values.FTPProxyPort);
  d.SetHTTPProxyAddress(Values.HTTPProxyAddress);
  d.SetHTTPProxyPort(Values.HTTPProxyPort);
  if (d.exec() != QDialog::Accepted) return;
  Values.FTPProxyAddress = d.FTPProxyAddress;
  Values.FTPProxyPort = d.FTPProxyPort;
  Values.HTTPProxyAddress = d.HTTPProxyAddress;
  Values.HTTPProxyPort = d.HTTPProxyPort;
  Values.AdvancedProxy = !d.FTPProxyAddress.empty() || !d.HTTPProxyAddress.empty();
  ShowAdvancedMode(Values.AdvancedProxy);
}

void TfrmAdvancedInternetSettings::OkClicked() {
  const std::string address = S(edtAddress->text()), port = S(edtPort->text());
  const std::string user = S(edtUserName->text()), password = S(edtPassword->text());
  if (chkProxy->isChecked() && !Values.AdvancedProxy && Refused(CheckPlainProxy(address, port, user, password))) return;
  Values = AdvancedResults(Values, chkProxy->isChecked(), address, port, user, password, chkPassive->isChecked());
  accept();
}

// --- Server details ---------------------------------------------------------------------------

TfrmServerDetails::TfrmServerDetails(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmServerDetails");
  setWindowTitle("Edit Server");
  auto* outer = new QVBoxLayout(this);
  auto* box = Named(new QGroupBox(" Server Details ", this), "grpServerDetails");
  auto* g = new QGridLayout(box);
  edtServerAddress = Named(new QLineEdit(box), "edtServerAddress");
  edtServerDescription = Named(new QLineEdit(box), "edtServerDescription");
  edtServerAddress->setMinimumWidth(260);
  g->addWidget(Buddy("Server Address", edtServerAddress, box), 0, 0);
  g->addWidget(edtServerAddress, 0, 1);
  g->addWidget(Buddy("Server Description", edtServerDescription, box), 1, 0);
  g->addWidget(edtServerDescription, 1, 1);
  outer->addWidget(box);
  Buttons = AddButtons(this, outer, "&Help");
  connect(Buttons.btnOK, &QPushButton::clicked, this, &TfrmServerDetails::OkClicked);
}

void TfrmServerDetails::SetServerAddress(const std::string& Value) {
  ServerAddress = Value;
  edtServerAddress->setText(Q(Value));
}
void TfrmServerDetails::SetServerDescription(const std::string& Value) {
  ServerDescription = Value;
  edtServerDescription->setText(Q(Value));
}

void TfrmServerDetails::OkClicked() {
  if (Refused(CheckServerDetails(S(edtServerAddress->text())))) return;
  ServerAddress = S(edtServerAddress->text());
  ServerDescription = S(edtServerDescription->text());
  accept();
}

// --- Connection settings ----------------------------------------------------------------------

TfrmConnectionSettings::TfrmConnectionSettings(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmConnectionSettings");
  setWindowTitle("Connection Settings");
  auto* outer = new QVBoxLayout(this);
  auto* box = Named(new QGroupBox("Connection", this), "grpConnection");
  auto* g = new QGridLayout(box);
  optConnectionModem = Named(new QRadioButton("Connect to the Internet using a &Modem", box), "optConnectionModem");
  optConnectionLAN =
      Named(new QRadioButton("Connect to the Internet using a &Local Area Network", box), "optConnectionLAN");
  cboConnectionRASConnection = Named(new QComboBox(box), "cboConnectionRASConnection");
  lblConnection = Named(Buddy("C&onnection:", cboConnectionRASConnection, box), "lblConnection");
  btnSettings = Button(box, "btnSettings", "&Settings");
  g->addWidget(optConnectionModem, 0, 0, 1, 3);
  g->addWidget(lblConnection, 1, 0);
  g->addWidget(cboConnectionRASConnection, 1, 1);
  g->addWidget(btnSettings, 1, 2);
  g->addWidget(optConnectionLAN, 2, 0, 1, 3);
  g->setColumnStretch(1, 1);
  outer->addWidget(box);
  btnAdvancedConnection = Button(this, "btnAdvancedConnection", "Advanced Connect&ion Settings");
  outer->addWidget(btnAdvancedConnection, 0, Qt::AlignLeft);
  Buttons = AddButtons(this, outer);
  optConnectionLAN->setChecked(true);
  if (RASManager1.Available()) {
    FillEntries();
    cboConnectionRASConnection->setCurrentIndex(-1);
  } else {
    // No dial-up functions here: the local network is the only way.
    optConnectionModem->setEnabled(false);
    optConnectionLAN->setChecked(true);
  }
  ApplyEnabling();
  connect(optConnectionModem, &QRadioButton::clicked, this, [this] { ApplyEnabling(); });
  connect(optConnectionLAN, &QRadioButton::clicked, this, [this] { ApplyEnabling(); });
  connect(btnSettings, &QPushButton::clicked, this, &TfrmConnectionSettings::SettingsClicked);
  connect(btnAdvancedConnection, &QPushButton::clicked, this, &TfrmConnectionSettings::AdvancedClicked);
  connect(Buttons.btnOK, &QPushButton::clicked, this, &TfrmConnectionSettings::OkClicked);
}

void TfrmConnectionSettings::FillEntries() { FillFromRas(cboConnectionRASConnection, RASManager1); }

void TfrmConnectionSettings::ApplyEnabling() {
  const bool modem = optConnectionModem->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{btnSettings, lblConnection, cboConnectionRASConnection})
    w->setEnabled(modem);
}

bool TfrmConnectionSettings::SetRASConnection(const std::string& Entry) {
  DUNEntry = Entry;
  const int i = cboConnectionRASConnection->findText(Q(Entry), Qt::MatchFixedString);
  if (i >= 0) cboConnectionRASConnection->setCurrentIndex(i);
  return i >= 0;
}

void TfrmConnectionSettings::SelectLAN(bool Value) {
  LANConnection = Value;
  if (Value) optConnectionLAN->setChecked(true);
  ApplyEnabling();
}

void TfrmConnectionSettings::SelectModem(bool Value) {
  ModemConnection = Value;
  if (Value && optConnectionModem->isEnabled()) optConnectionModem->setChecked(true);
  ApplyEnabling();
}

void TfrmConnectionSettings::SettingsClicked() {
  TfrmInternetConnectionSettings d(this);
  std::string entry = S(cboConnectionRASConnection->currentText());
  d.SetConnection(entry);
  d.SetDisconnectWhenComplete(AutoDisconnect);
  if (d.exec() == QDialog::Accepted) {
    AutoDisconnect = d.DisconnectWhenComplete;
    entry = d.Connection;
  }
  if (d.EntriesChanged) FillEntries();
  cboConnectionRASConnection->setCurrentIndex(cboConnectionRASConnection->findText(Q(entry)));
}

void TfrmConnectionSettings::AdvancedClicked() {
  TfrmAdvancedInternetSettings d(this);
  d.SetValues(Proxy);
  if (d.exec() == QDialog::Accepted) Proxy = d.Values;
}

void TfrmConnectionSettings::OkClicked() {
  const std::string entry = S(cboConnectionRASConnection->currentText());
  if (Refused(CheckConnectionChoice(optConnectionModem->isChecked(), entry))) return;
  ModemConnection = optConnectionModem->isChecked();
  LANConnection = optConnectionLAN->isChecked();
  DUNEntry = entry;
  accept();
}

}  // namespace mivo
