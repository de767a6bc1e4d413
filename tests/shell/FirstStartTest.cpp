// A first start on an empty data folder with no service reachable and no
// account: the sample database is made, the Startup Wizard runs as the
// post-start routine shows it, and however the wizard ends, the default
// database still holds the sample prices that View > Price Data opens.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <filesystem>
#include <fstream>

#include "database/MainDatabaseUnit.h"
#include "fundamentals/forms/SelectEditSecurityForm.h"
#include "online/MivoThread.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "setup/forms/EditSecurityForm.h"
#include "setup/forms/MaintainSymbolsWizardForm.h"
#include "setup/forms/StartUpWizardForm.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SampleDatabase.h"
#include "shell/forms/PostStartRoutine.h"
#include "shell/forms/SetupWindows.h"
#include "shell/forms/SplashForm.h"
#include "tests/setup/DataWindowsFixture.h"
#include "tests/setup/PriceDataWindowOpener.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WhenModal.h"
#include "tests/support/RefusingServers.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

// How the user leaves the wizard.
enum class TWizardEnd { FinishOffline, CancelAfterChoosingAFolder, CancelOnWelcome };

class FirstStart : public DataWindowsFixture {
protected:
  void SetUp() override {
    // The sample bars run to the weekday before this day.
    SetTestClock(EncodeDateTime(2026, 12, 23, 12, 0, 0, 0));
    DataWindowsFixture::SetUp();
    RegisterSelectEditSecurityDialogs();
    RegisterEditSecurityWindow();
    InstallSetupWindows();
    SetSampleDataCountrySource([] { return std::string("Australia"); });
    Configure({});
    KelvarnSettings()->SetSampleDatabaseCreated(false);
    KelvarnSettings()->WriteBool("Initialisation", "ShowStartupWizard", true);
    SaveRefusingServers();
    if (HasFatalFailure()) return;
    keepTimeout = TMivoThread::DefaultReadTimeoutMs;
    TMivoThread::DefaultReadTimeoutMs = 400;
    answer = mrYes;
  }
  void TearDown() override {
    if (frame)
      if (auto* w = Open<TfrmEditSecurity>()) w->CloseUnasked();
    QApplication::processEvents();
    TMivoThread::DefaultReadTimeoutMs = keepTimeout;
    TGlobalForms::UnregisterWindowClass("Price Data");
    PostStartHooks() = TPostStartHooks();
    SetupWindowHooks() = TSetupWindowHooks();
    KelvarnSettings()->SetSampleDatabaseCreated(false);
    SetSampleDataCountrySource(nullptr);
    DataWindowsFixture::TearDown();
    SetTestClock(0);
  }
  // The splash's database step, then the frame and its post-start routine
  // with the wizard answered as the case says.
  void StartProgram(TWizardEnd end) {
    TGlobalFunctions::ResetDefaultDatabase();
    TSplashSteps(dir.Path().string() + "/").OpenDefaultDatabase();
    ASSERT_EQ(KelvarnSettings()->GetDatabases().size(), 1u);
    OpenFrame();
    InstallPostStartRoutine(*frame);
    wizardShown = false;
    OnModalNamed("frmStartUpWizard", [this, end](QDialog* d) {
      wizardShown = true;
      auto* w = static_cast<TfrmStartUpWizard*>(d);
      if (end == TWizardEnd::CancelOnWelcome) {
        w->btnCancel->click();
        return;
      }
      w->btnNext->click();
      chosen = w->edtDatabase->text().toStdString();
      w->btnNext->click();
      Until([w] { return !w->Running(); });
      if (end == TWizardEnd::CancelAfterChoosingAFolder) {
        w->btnCancel->click();
        return;
      }
      w->btnNext->click();
      Until([w] { return w->btnFinish->isEnabled(); });
      w->btnFinish->click();
    });
    frame->PostStart();
    QApplication::processEvents();
  }
  static int Rows(TfrmEditSecurity* w) { return w->findChild<QTableView*>("grdPriceData")->model()->rowCount(); }

  bool wizardShown = false;
  std::string chosen;
  long keepTimeout = 0;
};

TEST_F(FirstStart, HoweverTheWizardEndsTheSamplePricesOpenInPriceData) {
  const struct {
    TWizardEnd end;
    const char* name;
    bool newFolder;  // the wizard's folder became the default
  } cases[] = {
      {TWizardEnd::FinishOffline, "finished offline", true},
      {TWizardEnd::CancelAfterChoosingAFolder, "cancelled after the folder page", true},
      {TWizardEnd::CancelOnWelcome, "cancelled on the welcome page", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame.reset();
    Configure({});
    KelvarnSettings()->SetSampleDatabaseCreated(false);
    fs::remove_all(dir.Path() / kSampleDatabaseName);
    if (!chosen.empty()) fs::remove_all(chosen);
    messages.clear();
    StartProgram(c.end);
    ASSERT_TRUE(wizardShown);
    // The frame is up: no message ended the start.
    ASSERT_TRUE(frame->isVisible());
    for (const std::string& m : messages) EXPECT_EQ(m.find("terminate"), std::string::npos) << m;

    const auto& databases = KelvarnSettings()->GetDatabases();
    ASSERT_FALSE(databases.empty());
    const std::string location = databases.front()->Location;
    EXPECT_EQ(IsSampleDatabase(dir.Path(), location), !c.newFolder) << location;
    if (c.newFolder) {
      EXPECT_EQ(fs::path(chosen).filename(), "Price Database");
      EXPECT_TRUE(fs::exists(fs::path(chosen) / "Daily"));
    }
    EXPECT_TRUE(HoldsPriceData(location)) << location;

    // View > Price Data, BHP: the editor opens with its rows.
    TfrmEditSecurity* prices = OpenPriceDataFromMenu(*frame, "BHP");
    ASSERT_NE(prices, nullptr) << (messages.empty() ? "" : messages.back());
    ASSERT_NE(prices->Security(), nullptr);
    // 3 January 2003 to Tuesday 22 December 2026, weekdays.
    EXPECT_EQ(Rows(prices), 6253);
    EXPECT_EQ(prices->GetWindowTitle().rfind("Price Data - ", 0), 0u) << prices->GetWindowTitle();
    if (c.end == TWizardEnd::FinishOffline) Picture(frame.get(), "first-start-price-data");
    prices->CloseUnasked();
    QApplication::processEvents();
  }
}

// Only price folders count as data: a database holding just its symbols and
// fundamentals tables still gets the sample securities; one holding prices
// is never written.
TEST_F(FirstStart, OnlyPriceFoldersCountAsData) {
  const fs::path location = Location("Chosen");
  fs::create_directories(location / "Symbols");
  fs::create_directories(location / "Fundamental");
  std::ofstream(location / "Fundamental" / "FundDB.db3") << "seed";
  EXPECT_FALSE(HoldsPriceData(location));
  fs::create_directories(location / "Daily" / "Stocks" / "ASX");
  EXPECT_FALSE(HoldsPriceData(location));  // an empty price folder holds no prices
  TPriceDatabases::SetDefaultDatabase("MIVO Int", location.string());
  ASSERT_TRUE(AddSampleSecuritiesIfEmpty(Now()));
  const fs::path index = location / "Daily" / "Stocks" / "ASX" / "mexdex.dat";
  ASSERT_TRUE(fs::exists(index));
  EXPECT_TRUE(HoldsPriceData(location));
  const auto written = fs::last_write_time(index);
  EXPECT_FALSE(AddSampleSecuritiesIfEmpty(Now()));
  EXPECT_EQ(fs::last_write_time(index), written);
}

}  // namespace
}  // namespace mivo::test
