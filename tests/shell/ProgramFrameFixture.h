#pragma once
// The main frame as the program installs it (every window class, hook and
// service of mivo::InstallProgram), offscreen, over a default price database
// holding one security, driven from its menus and tool bars.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/ProgramInstallation.h"
#include "base/MainThreadDispatcher.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/AccessBar.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/FrameMenus.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/QtDispatcher.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {

class ProgramFrameFixture : public PriceDataFixture {
protected:
  static void SetUpTestSuite() {
    PriceDataFixture::SetUpTestSuite();
    InstallProgram();
    // The registries, as the post-start routine fills them through the installed steps.
    TApplicationInitialisation::InitialiseChartSeries();
    TApplicationInitialisation::InitialiseIndicators();
    TApplicationInitialisation::InitialiseDrawingTools();
    TApplicationInitialisation::InitialiseHilites();
    TApplicationInitialisation::InitialiseScanners();
  }

  void SetUp() override {
    PriceDataFixture::SetUp();
    RunDispatcherOnQtLoop();
    std::map<int, double> closes;
    for (int d = 0; d < 60; ++d) closes[45300 + d] = 10 + d % 7;
    WriteSecurity(Location("Default"), "BHP", closes);
    ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);
    AddSymbolRow("BHP", "ASX", "BHP Group");
    OpenFrame();
  }
  void TearDown() override {
    frame.reset();
    Drain();
    TMainThreadDispatcher::Instance().SetWakeUp({});
    PriceDataFixture::TearDown();
  }

  void OpenFrame() {
    frame.reset();
    frame = ShowFrame(dir.Path().string() + "/");
  }

  // A menu item or a bar button.
  void Choose(const std::string& Name) { ChooseFrameItem(*frame, Name, true); }

  // File > New > Price Chart for BHP: the chart window it opened.
  TfrmChart* NewChartFromMenu() {
    const std::size_t before = frame->OpenWindows.size();
    answerValue = "BHP;ASX";
    answer = mrOk;
    AnswerNewChartDialog("BHP");
    Choose("mitmNewPriceChart");
    if (frame->OpenWindows.size() != before + 1) return nullptr;
    return dynamic_cast<TfrmChart*>(frame->OpenWindows.back()->Form);
  }

  // A click on the first overlay indicator of the access bar's Indicators
  // page for the chart window.
  void AddOverlayFromAccessBar(TfrmChart& Chart) {
    // Brought to the front first, as a click on it does.
    frame->ClientArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(Chart.parentWidget()));
    Drain();
    ASSERT_EQ(frame->CurrentWindow, &Chart);
    frame->AccessBar()->FillIndicatorNames();
    frame->AccessBar()->ShowAccessPage(atIndicators);
    Drain();
    const auto& cells = frame->AccessBar()->Tree()->Cells();
    for (std::size_t i = 0; i < cells.size(); ++i)
      if (cells[i].Kind == adtOverlayIndicator && cells[i].HasStudy && !cells[i].IsShown) {
        frame->AccessBar()->ApplyAccessCell(static_cast<int>(i));
        Drain();
        ASSERT_TRUE(Chart.IsStudyShown(kStudyOverlay, cells[i].Name)) << cells[i].Name;
        ASSERT_TRUE(Chart.GetModified());
        lastOverlay = cells[i].Name;
        return;
      }
    FAIL() << "the access bar offers no overlay indicator";
  }

  // The text of the frame's status panels, joined.
  std::string StatusText() const {
    std::string out;
    for (QLabel* l : frame->statusBar()->findChildren<QLabel*>()) out += l->text().toStdString() + "\n";
    return out;
  }

  // The widget's picture, kept when MIVO_PICTURES_DIR names a folder.
  void Picture(QWidget* w, const std::string& name) {
    const std::filesystem::path file = dir.Path() / (name + ".png");
    ASSERT_TRUE(w->grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, name + ".png");
  }

  std::unique_ptr<TfrmMain> frame;
  std::string lastOverlay;  // the overlay AddOverlayFromAccessBar added
};

}  // namespace mivo::test
