#pragma once
// The back-tester's windows in the main frame over a price database written
// through the MIVO Int plug-in: AAA closes at 10 + its day of the month on
// the weekdays of January 2024. The run's calls to the main thread go
// through Qt's event loop as in the program.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <filesystem>
#include <map>

#include "backtest/PriceStops.h"
#include "backtest/TradingSystems.h"
#include "backtest/forms/SystemBuilderForm.h"
#include "backtest/forms/SystemEntryExitSetup.h"
#include "backtest/forms/SystemStopForm.h"
#include "base/MainThreadDispatcher.h"
#include "scanner/ScannerFiles.h"
#include "scanner/forms/ScannerWindow.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/backtest/TestStop.h"
#include "tests/scanner/TestCriterion.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/WhenModal.h"
#include "tests/support/QtDispatcher.h"

namespace mivo::test {

namespace fs = std::filesystem;

inline const TDateTime kJan1 = EncodeDate(2024, 1, 1);

class BacktestFormsFixture : public PriceDataFixture {
protected:
  static void SetUpTestSuite() {
    PriceDataFixture::SetUpTestSuite();
    // The test stop kinds take the codes they serve first; the program's own
    // stop kinds fill the rest.
    RegisterTestStops();
    RegisterPriceStops();
    ScannerRegistry().RegisterItem("Chart", "Test Rule", CreateScannerItem<TTestCriterion>("Chart", "Test Rule"));
    ScannerRegistry().RegisterItem("HiLites", "ABC Points", CreateScannerItem<TTestCriterion>("HiLites", "ABC Points"));
  }

  void SetUp() override {
    PriceDataFixture::SetUp();
    RunDispatcherOnQtLoop();
    std::map<int, double> closes;
    for (TDateTime d = kJan1 - HistoryDays; d < kJan1 + 31; d += 1) {
      const int w = DayOfWeek(d);
      if (w == 1 || w == 7) continue;
      closes[static_cast<int>(d)] = 10 + DayOf(d);
    }
    WriteSecurity(Location("Default"), "AAA", closes);
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    RegisterScannerWindow();
    RegisterSystemBuilderWindows();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1200, 820);
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    for (const char* c : {"Scanner", "Online Market Scanner", "System Builder", "SystemStops"})
      TGlobalForms::UnregisterWindowClass(c);
    TMainThreadDispatcher::Instance().SetWakeUp({});
    PriceDataFixture::TearDown();
  }

  std::string File(const std::string& name) const { return (dir.Path() / name).string(); }

  // Days of AAA's prices before 2024, for a chart long enough to scroll.
  int HistoryDays = 0;

  template <class T>
  T* Last() {
    for (auto it = frame->OpenWindows.rbegin(); it != frame->OpenWindows.rend(); ++it)
      if (auto* w = dynamic_cast<T*>((*it)->Form)) return w;
    return nullptr;
  }
  template <class T>
  int Count() {
    int n = 0;
    for (const auto& info : frame->OpenWindows) n += dynamic_cast<T*>(info->Form) != nullptr;
    return n;
  }

  // A rule that meets on the days given (day numbers), or on every day.
  static std::unique_ptr<TTestCriterion> Rule(const std::string& dates = "*", const char* group = "Chart",
                                              const char* item = "Test Rule") {
    auto rule = CreateScannerItem<TTestCriterion>(group, item);
    rule->Dates = dates;
    return rule;
  }

  // A system trading AAA from 2 to 19 January 2024: a long entry on the 2nd
  // and the 10th, left by a test target one point above the entry.
  std::string SystemFile(const std::string& name = "Breakout.tds") {
    TTradingSystem system;
    system.LongEntryCriteria.ScanItems.Add(
        Rule(IntToStr(static_cast<std::int64_t>(kJan1 + 1)) + ";" + IntToStr(static_cast<std::int64_t>(kJan1 + 9)) + ";"));
    system.LongEntryName = "Two Days";
    auto* target = static_cast<TTestStop*>(system.LongStops.GetItem(system.LongStops.AddNewStop(stPriceTarget)));
    target->Target = true;
    target->Level = 1.5;
    TSystemTest* test = system.AddSystemTest();
    test->SetSymbolRec(Rec("AAA"));
    test->StartCapital = DoubleToCurrency(10000);
    test->Rules.SharePercentage = 10;
    test->SetStartDate(kJan1 + 1);
    test->SetEndDate(kJan1 + 18);
    const std::string path = File(name);
    system.SaveToFile(path);
    return path;
  }

  // Opens the file from the System Builder command as a user does.
  TfrmSystemBuilder* OpenBuilder(const std::string& path) {
    files.Answer({path});
    frame->Commands()->Execute("actSystemBuilder");
    QApplication::processEvents();
    return Last<TfrmSystemBuilder>();
  }

  static void Click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
  }

  static void WaitForRunEnd(TfrmSystemBuilder* w) {
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->Running(); }, 30000));
    QApplication::processEvents();
  }

  // Runs the window's test and shows its trade listing, wide enough for every column.
  static void RunToListing(TfrmSystemBuilder* w) {
    w->actStart->trigger();
    WaitForRunEnd(w);
    w->pgSystem->setCurrentWidget(w->tsTradeListing);
    w->parentWidget()->resize(1150, 600);
    QApplication::processEvents();
  }

  std::unique_ptr<TfrmMain> frame;
  FileDialogRecorder files;
};

}  // namespace mivo::test
