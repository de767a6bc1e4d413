#pragma once
// A first start offline, in the United States, without an account: the
// program installed as it installs itself, the sample database made, the
// Startup Wizard cancelled on its first page, the post-start routine run.
#include <QApplication>
#include <QPushButton>

#include <string>

#include "app/ProgramInstallation.h"
#include "online/MivoThread.h"
#include "core/RemoteData.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "shell/SampleDatabase.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/forms/PostStartRoutine.h"
#include "shell/forms/SplashForm.h"
#include "tests/setup/DataWindowsFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RefusingServers.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {

class FirstStartFixture : public DataWindowsFixture {
protected:
  void SetUp() override {
    static const bool installed = [] {
      InstallProgram();
      return true;
    }();
    (void)installed;
    SetTestClock(FirstDay);
    DataWindowsFixture::SetUp();
    SetSampleDataCountrySource([] { return std::string("United States"); });
    Configure({});
    KelvarnSettings()->SetSampleDatabaseCreated(false);
    KelvarnSettings()->SetSampleInstalled(false);
    KelvarnSettings()->WriteBool("Initialisation", "ShowStartupWizard", true);
    SaveRefusingServers();
    if (HasFatalFailure()) return;
    // The fundamentals database is seeded from the program folder's copy.
    TApplicationInitialisation::SeedFolder = (BinaryDir() / "MivoDesk").string();
    keepTimeout = TMivoThread::DefaultReadTimeoutMs;
    TMivoThread::DefaultReadTimeoutMs = 400;
    answer = mrYes;
    StartProgram();
  }
  // The day of the first start; the sample bars run to the weekday before it.
  TDateTime FirstDay = EncodeDateTime(2026, 12, 23, 12, 0, 0, 0);  // a Wednesday
  void TearDown() override {
    QApplication::processEvents();
    TMivoThread::DefaultReadTimeoutMs = keepTimeout;
    TApplicationInitialisation::SeedFolder.clear();
    KelvarnSettings()->SetSampleDatabaseCreated(false);
    SetSampleDataCountrySource(nullptr);
    DataWindowsFixture::TearDown();
    SetTestClock(0);
    // The router the installation's factory made goes with the frame, as at the end of the program's run.
    FreeRemoteData();
  }
  // The splash's database step, then the frame and its post-start routine;
  // the new user cancels the Startup Wizard on its first page.
  void StartProgram() {
    TGlobalFunctions::ResetDefaultDatabase();
    TSplashSteps(dir.Path().string() + "/").OpenDefaultDatabase();
    ASSERT_EQ(KelvarnSettings()->GetDatabases().size(), 1u);
    OpenFrame();
    frame->resize(1280, 900);
    InstallPostStartRoutine(*frame);
    OnModalNamed("frmStartUpWizard", [this](QDialog* d) {
      // Through the program's router the data service's login ("MIVO Settings") is offered next: cancelled.
      OnModalNamed("frmSettings", [](QDialog* settings) { settings->reject(); });
      if (auto* cancel = d->findChild<QPushButton*>("btnCancel")) cancel->click();
    });
    frame->PostStart();
    Drain();
  }
  static void Drain() { mivo::test::Drain(kQtEvents, 10); }
  template <class T>
  T* Window() const {
    for (const auto& info : frame->OpenWindows)
      if (auto* w = dynamic_cast<T*>(info->Form)) return w;
    return nullptr;
  }
  void Picture(QWidget* w, const std::string& name) {
    Drain();
    KeepWindowPicture(*w, name);
  }

  long keepTimeout = 0;
};

}  // namespace mivo::test
