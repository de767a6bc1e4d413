#pragma once
// The inter-analysis screens in the main frame, opened by its commands, over
// a price database written through the MIVO Int plug-in: the default
// securities of the first tabs close on the weekdays of 2023.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTabBar>
#include <QTest>

#include <filesystem>
#include <map>

#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/forms/ChartCanvasQt.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "research/forms/InterEconomyForm.h"
#include "research/forms/InterMarketForm.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {

namespace fs = std::filesystem;

inline const TDateTime kFirstDay = EncodeDate(2023, 1, 2);

class InterAnalysisFixture : public PriceDataFixture {
protected:
  static void SetUpTestSuite() {
    PriceDataFixture::SetUpTestSuite();
    InstallChartTextMeasure();
    RegisterChartSeries();
  }

  void SetUp() override {
    PriceDataFixture::SetUp();
    KelvarnSettings()->WriteBool("RemoteData", "UpdateOnOpen", false);
    Write("SPX", "CBOE", 100, {});
    Write("US-SpotV", "CBOT", 50, {});
    Write("CR-Cash", "NYBT", 20, {});
    Write("XJO", "ASX", 70, {});
    Write("ANY-SpotV", "SFE", 40, {});
    Write("BHP", "ASX", 30, {});
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    RegisterInterMarketWindow();
    RegisterInterEconomyWindow();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1400, 1000);
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    // The floating windows belong to this test's frame.
    TGlobalForms::FreeFloatingWindows();
    frame.reset();
    TGlobalForms::UnregisterWindowClass("Inter Market");
    TGlobalForms::UnregisterWindowClass("Inter Economy");
    ChartActionHooks().PlaceTrade = nullptr;
    TGlobalFunctions::SetCloseSaveMode(csmAsk);
    PriceDataFixture::TearDown();
  }

  // 300 weekday closes from 2 January 2023 rising from Base; days listed in
  // Zeros close at 0.
  void Write(const std::string& symbol, const std::string& exchange, double base, const std::vector<int>& zeros,
             const std::vector<int>& missing = {}) {
    std::map<int, double> closes;
    TDateTime d = kFirstDay;
    for (int i = 0; i < 300; ++i, d += 1) {
      while (DayOfWeek(d) == 1 || DayOfWeek(d) == 7) d += 1;
      if (std::find(missing.begin(), missing.end(), i) != missing.end()) continue;
      const bool zero = std::find(zeros.begin(), zeros.end(), i) != zeros.end();
      closes[static_cast<int>(d)] = zero ? 0 : base + i * 0.25;
    }
    WriteSecurity(Location("Default"), symbol, closes, exchange);
  }

  template <class T>
  T* Open(const char* command) {
    QAction* a = frame->findChild<QAction*>(command);
    EXPECT_NE(a, nullptr) << command;
    if (!a) return nullptr;
    a->trigger();
    // The set-up after showing is a queued call.
    QApplication::processEvents();
    QApplication::processEvents();
    // The newest screen of the kind.
    for (auto it = frame->OpenWindows.rbegin(); it != frame->OpenWindows.rend(); ++it)
      if (auto* w = dynamic_cast<T*>((*it)->Form)) return w;
    return nullptr;
  }
  TfrmInterMarket* OpenMarket() { return Open<TfrmInterMarket>("btnInterMarket"); }
  TfrmInterEconomy* OpenEconomy() { return Open<TfrmInterEconomy>("btnInterEconomy"); }

  template <class T>
  int Count() {
    int n = 0;
    for (const auto& info : frame->OpenWindows) n += dynamic_cast<T*>(info->Form) != nullptr;
    return n;
  }

  static std::string ChartSymbol(TfrmInterAnalysis* w, int chart) { return w->Frame(chart)->Symbol().Symbol; }
  static std::string Caption(TfrmInterAnalysis* w, int chart) {
    return w->findChild<QLabel*>(QString("FramePanel%1Caption").arg(chart + 1))->text().toStdString();
  }
  static void TypeOver(QWidget* target, Qt::Key key, const QString& text) {
    target->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
  }
  void Picture(QWidget* w, const std::string& name) {
    const fs::path file = dir.Path() / (name + ".png");
    w->grab().save(QString::fromStdString(file.string()));
    KeepPicture(file, name + ".png");
  }
  static void CloseWindow(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
    else w->close();
    QApplication::processEvents();
  }
  std::string File(const std::string& name) const { return (dir.Path() / name).string(); }

  std::unique_ptr<TfrmMain> frame;
};

}  // namespace mivo::test
