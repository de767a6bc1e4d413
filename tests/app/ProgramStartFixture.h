#pragma once
// The program as app/main.cpp starts it: its installation first, with
// nothing set by a test, then the main frame with its post-start routine and
// the splash's real steps (quickly) over a "MIVO Int" default database in a
// temporary program folder. Message boxes are recorded and answered.
#include <QApplication>
#include <QDialog>

#include <memory>
#include <string>

#include "app/ProgramInstallation.h"
#include "platform/SingleInstance.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/PostStartRoutine.h"
#include "shell/forms/SplashForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {

class ProgramStartFixture : public PriceDataFixture {
protected:
  static void SetUpTestSuite() {
    InstallProgram();
    PriceDataFixture::SetUpTestSuite();
  }
  void SetUp() override {
    PriceDataFixture::SetUp();
    ASSERT_TRUE(platform::InstanceMutex().Create("Mivo Desk Start-up Test", lockDir.Path()));
    answer = mrNo;
    // A listed security with ninety days of prices.
    std::map<int, double> closes;
    for (int d = 0; d < 90; ++d) closes[45300 + d] = 10 + (d % 11) * 0.7 + d * 0.05;
    WriteSecurity(Location("Default"), "BHP", closes);
    ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);
    SymbolsDatabase->AddExchange("ASX", "Australia", "Australian Securities Exchange");
    TSymbolsDatabaseCB::FreeExchanges();
    AddSymbolRow("BHP", "ASX", "BHP Group");
    KelvarnSettings()->WriteBool("RemoteData", "UpdateOnOpen", false);
    // The fundamentals database's seed lies in the program folder.
    TApplicationInitialisation::SeedFolder = (BinaryDir() / "MivoDesk").string();
  }
  // The tables as the start finds them: closed, so that the splash does not
  // take them for another program's.
  void CloseSymbolTables() {
    symbols->DataModuleDestroy();
    symbols->Opened = false;
  }
  void TearDown() override {
    frame.reset();
    QApplication::processEvents();
    TApplicationInitialisation::SeedFolder.clear();
    platform::CloseInstanceMutex();
    PriceDataFixture::TearDown();
  }
  // The frame (disabled until the splash enables it) and the splash's steps,
  // which end in the post-start routine and what runs after it.
  void StartProgram() {
    frame.reset();
    CloseSymbolTables();
    messages.clear();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    InstallPostStartRoutine(*frame);
    frame->resize(1000, 700);
    frame->show();
    frame->setEnabled(false);
    TSplashTiming fast;
    fast.CloseDelayMs = 5;
    fast.StepMinimumMs = 1;
    fast.MainFormWaitMs = 5000;
    // Through the program's router the data service's login ("MIVO Settings") is offered at the first start: the
    // new user cancels it.
    OnModalNamed("frmSettings", [](QDialog* settings) { settings->reject(); });
    auto* splash = new TfrmSplash(std::make_unique<TSplashSteps>(dir.Path().string()), fast);
    splash->tmrCloseTimer();
    // The steps after the routine are queued.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    for (const std::string& m : messages)
      EXPECT_TRUE(m.find("will now") == std::string::npos && m.find("Terminate") == std::string::npos)
          << "the start ended: " << m;
  }
  TempDir lockDir;
  std::unique_ptr<TfrmMain> frame;
};

}  // namespace mivo::test
