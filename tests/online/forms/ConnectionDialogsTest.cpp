// The connection settings dialog and the dial-up entry dialog it opens,
// with and without dial-up functions (a fake phonebook stands for them).
// The dialogs are driven here on their own; their caller, the historical
// data copy wizard (Tools > Historical Data Copy Wizard), opens the
// connection settings dialog from its connection step.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "online/forms/ConnectionSettingsForms.h"
#include "tests/online/FakeRasBackend.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

void Picture(QWidget& w, const std::string& name) {
  TempDir dir;
  const auto file = dir / name;
  w.grab().save(QString::fromStdString(file.string()));
  KeepPicture(file, name);
}

TEST(ConnectionSettingsDialog, WithoutDialUpTheModemCannotBeChosen) {
  TfrmConnectionSettings d;
  d.SelectModem(true);
  d.SelectLAN(true);
  EXPECT_FALSE(d.SetRASConnection("Dial Mivo"));
  EXPECT_FALSE(d.optConnectionModem->isEnabled());
  EXPECT_TRUE(d.optConnectionLAN->isChecked());
  EXPECT_EQ(d.cboConnectionRASConnection->count(), 0);
  EXPECT_FALSE(d.cboConnectionRASConnection->isEnabled());
  EXPECT_FALSE(d.btnSettings->isEnabled());
  Picture(d, "connection-settings.png");
  d.Buttons.btnOK->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.ModemConnection);
  EXPECT_TRUE(d.LANConnection);
}

TEST(ConnectionSettingsDialog, StoredModemSettingsShowAndComeBackUnchanged) {
  auto ras = std::make_shared<TFakeRasBackend>();
  ras->entries = {"Dial Mivo", "Office Line"};
  TRasBackendScope scope(ras);
  DialogRecorder dialogs;
  TfrmConnectionSettings d;
  d.SelectModem(true);
  d.SelectLAN(false);
  EXPECT_TRUE(d.SetRASConnection("office line"));  // letter case ignored
  d.AutoDisconnect = true;
  EXPECT_TRUE(d.optConnectionModem->isChecked());
  EXPECT_TRUE(d.cboConnectionRASConnection->isEnabled());
  EXPECT_EQ(d.cboConnectionRASConnection->currentText(), "Office Line");
  d.Buttons.btnOK->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(d.ModemConnection);
  EXPECT_FALSE(d.LANConnection);
  EXPECT_EQ(d.DUNEntry, "Office Line");

  // The modem without an entry keeps the dialog open.
  TfrmConnectionSettings e;
  e.SelectModem(true);
  e.Buttons.btnOK->click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Please Select a Dialup Connection to use.");
  EXPECT_NE(e.result(), QDialog::Accepted);
}

TEST(ConnectionSettingsDialog, TheSettingsButtonOpensTheDialUpEntryDialog) {
  auto ras = std::make_shared<TFakeRasBackend>();
  ras->entries = {"Dial Mivo", "Office Line"};
  TRasBackendScope scope(ras);
  DialogRecorder dialogs;
  TfrmConnectionSettings d;
  d.SelectModem(true);
  d.SetRASConnection("Dial Mivo");
  d.AutoDisconnect = false;
  d.show();
  std::vector<std::string> shown;
  OnNextModal([&](QDialog* dlg) {
    auto* i = qobject_cast<TfrmInternetConnectionSettings*>(dlg);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->windowTitle(), "Internet Connection Settings");
    EXPECT_EQ(i->cboConnection->currentText(), "Dial Mivo");
    EXPECT_TRUE(i->chkDisconnectExisting->isHidden());
    EXPECT_TRUE(i->btnProperties->isEnabled());
    i->cboConnection->setCurrentIndex(-1);
    EXPECT_FALSE(i->btnProperties->isEnabled());
    i->Buttons.btnOK->click();  // nothing chosen
    ras->entries.push_back("New Entry");
    i->btnAdd->click();  // the phonebook grew
    EXPECT_EQ(i->cboConnection->count(), 3);
    i->cboConnection->setCurrentIndex(2);
    i->chkDisconnectWhenComplete->setChecked(true);
    Picture(*i, "connection-internet.png");
    i->Buttons.btnOK->click();
  });
  d.btnSettings->click();
  for (const TDialogRequest& r : dialogs.shown) shown.push_back(r.text);
  EXPECT_EQ(shown, std::vector<std::string>{
                       "Please select a Dial-Up Networking Connection from the list before clicking on OK."});
  EXPECT_EQ(d.cboConnectionRASConnection->count(), 3);  // refilled from the phonebook
  EXPECT_EQ(d.cboConnectionRASConnection->currentText(), "New Entry");
  EXPECT_TRUE(d.AutoDisconnect);

  // An empty phonebook: its own message.
  ras->entries.clear();
  TfrmInternetConnectionSettings empty;
  dialogs.shown.clear();
  empty.Buttons.btnOK->click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "Please add a New Dial-Up Networking Connection and select it from the list before clicking on OK.");
}

TEST(ConnectionSettingsDialog, TheAdvancedButtonCarriesEveryProxyValueBothWays) {
  DialogRecorder dialogs;
  TfrmConnectionSettings d;
  d.Proxy.ProxyAccess = true;
  d.Proxy.ProxyAddress = "proxy.lan";
  d.Proxy.ProxyPort = 3128;
  d.Proxy.UseHTTP = false;
  d.Proxy.NoPing = false;
  d.show();
  OnNextModal([&](QDialog* dlg) {
    auto* a = qobject_cast<TfrmAdvancedInternetSettings*>(dlg);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->edtAddress->text(), "proxy.lan");
    EXPECT_EQ(a->edtPort->text(), "3128");
    EXPECT_TRUE(a->optFTP->isChecked());
    a->edtPort->setText("8080.5");
    a->optHTTP->click();
    a->Buttons.btnOK->click();
  });
  d.btnAdvancedConnection->click();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(d.Proxy.ProxyPort, 8080);
  EXPECT_TRUE(d.Proxy.UseHTTP);
  EXPECT_TRUE(d.Proxy.NoPing);
}

}  // namespace
}  // namespace mivo::test
