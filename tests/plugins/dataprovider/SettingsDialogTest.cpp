// The provider's settings dialog, opened through the provider as the host's
// settings window does, under the offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "base/MainThreadDispatcher.h"
#include "plugins/dataprovider/DataProviderThreadedMivoUnit.h"
#include "plugins/dataprovider/forms/SettingsForm.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

using namespace mivo;
using namespace mivo::test;
using orvalis::TMivoRemoteData;

namespace {

class SettingsDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
    TMivoRemoteData::SecretsOverride = platform::TSecretStore::Open(dir.Path() / "secrets");
    TMivoRemoteData::HiveOverride = platform::TRegistryHive::Open(dir.Path() / "registry.reg");
    TMivoRemoteData::SettingsDialog = &orvalis::RunSettingsDialog;
    provider = std::make_unique<TMivoRemoteData>();
    provider->SetCallback([](const std::string& k, std::string& v) { v = k == "DownloadKey" ? "Software\\T\\Download" : ""; });
    provider->LoginID = "alice";
    provider->Password = "abc12";
    provider->RemoveDownloadedFiles = false;
    provider->RemoveDownloadedFilesDays = 0;
  }
  void TearDown() override {
    provider.reset();
    TMivoRemoteData::SecretsOverride.reset();
    TMivoRemoteData::HiveOverride.reset();
    TMivoRemoteData::SettingsDialog = nullptr;
  }
  template <class T>
  static T* Find(QDialog* d, const char* name) {
    T* w = d->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Opens the dialog, lets `act` work on it, and returns when it has closed.
  void Open(const std::function<void(QDialog*)>& act) {
    OnNextModal(act);
    provider->ShowSettingsDialog();
  }
  TempDir dir;
  std::unique_ptr<TMivoRemoteData> provider;
};

void Type(QLineEdit* e, const QString& text) {
  e->clear();
  QTest::keyClicks(e, text);
}

}  // namespace

TEST_F(SettingsDialogTest, ShowsTheValuesMaskedAndTakesThemBackAfterOk) {
  Open([&](QDialog* d) {
    EXPECT_EQ(d->objectName(), "frmSettings");
    EXPECT_EQ(d->windowTitle(), "MIVO Settings");
    EXPECT_EQ(d->size(), QSize(356, 283));
    auto* login = Find<QLineEdit>(d, "edtAccountName");
    auto* pass = Find<QLineEdit>(d, "edtPassword");
    auto* confirm = Find<QLineEdit>(d, "edtPasswordConfirm");
    auto* days = Find<QLineEdit>(d, "edtRemoveDownloadFilesDays");
    auto* check = Find<QCheckBox>(d, "chkAutoRemoveDownloadFiles");
    EXPECT_EQ(login->text(), "alice");
    EXPECT_EQ(pass->text(), "abc12");
    EXPECT_EQ(pass->echoMode(), QLineEdit::Password);
    EXPECT_EQ(confirm->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(days->isEnabled());
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
    EXPECT_TRUE(days->isEnabled());
    Type(days, "1x4");  // only digits get in
    EXPECT_EQ(days->text(), "14");
    Type(login, "  bob  ");
    Type(pass, "Zz9");
    Type(confirm, "Zz9");
    KeepPicture([&] {
      const auto file = dir.Path() / "orvalis-settings.png";
      d->grab().save(QString::fromStdString(file.string()));
      return file;
    }(), "orvalis-settings.png");
    QTest::mouseClick(Find<QPushButton>(d, "btnOK"), Qt::LeftButton);
  });
  EXPECT_EQ(provider->LoginID, "bob");
  EXPECT_EQ(provider->Password, "Zz9");
  EXPECT_TRUE(provider->RemoveDownloadedFiles);
  EXPECT_EQ(provider->RemoveDownloadedFilesDays, 14);
}

TEST_F(SettingsDialogTest, ValidateStopsAtTheFirstFailure) {
  DialogRecorder recorder;
  const struct {
    const char *password, *confirm, *message;
  } cases[] = {
      {"", "", "Please enter a Download Password."},
      {"ab c", "ab c", "Your Download Password can only contain Letters and Numbers."},
      {"abc ", "abc ", "Your Download Password can only contain Letters and Numbers."},
      {"ab", "ab", "Your Download Password must be at least 3 characters long."},
      {"abc", "ABC", "The Download Passwords you entered did not match. Please re-enter them before continuing."},
  };
  for (const auto& c : cases) {
    recorder.shown.clear();
    Open([&](QDialog* d) {
      Type(Find<QLineEdit>(d, "edtPassword"), c.password);
      Type(Find<QLineEdit>(d, "edtPasswordConfirm"), c.confirm);
      QTest::mouseClick(Find<QPushButton>(d, "btnOK"), Qt::LeftButton);
      EXPECT_TRUE(d->isVisible()) << c.message;  // still open
      QTest::mouseClick(Find<QPushButton>(d, "btnCancel"), Qt::LeftButton);
    });
    ASSERT_EQ(recorder.shown.size(), 1u) << c.message;
    EXPECT_EQ(recorder.shown[0].text, c.message);
    EXPECT_EQ(recorder.shown[0].type, mtInformation);
  }
  // Cancel keeps the provider's values.
  EXPECT_EQ(provider->Password, "abc12");
  EXPECT_EQ(provider->LoginID, "alice");
}

TEST_F(SettingsDialogTest, EdgeCases) {
  // Three letters or digits with an equal confirmation pass; an empty login is fine;
  // an emptied days edit with the box ticked gives 90.
  DialogRecorder recorder;
  provider->LoginID.clear();
  provider->RemoveDownloadedFiles = true;
  Open([&](QDialog* d) {
    Type(Find<QLineEdit>(d, "edtPassword"), "a1B");
    Type(Find<QLineEdit>(d, "edtPasswordConfirm"), "a1B");
    Find<QLineEdit>(d, "edtRemoveDownloadFilesDays")->clear();
    QTest::mouseClick(Find<QPushButton>(d, "btnOK"), Qt::LeftButton);
  });
  EXPECT_TRUE(recorder.shown.empty());
  EXPECT_EQ(provider->Password, "a1B");
  EXPECT_EQ(provider->LoginID, "");
  EXPECT_EQ(provider->RemoveDownloadedFilesDays, 90);
}
