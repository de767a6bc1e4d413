// The main frame with its tool bars and a floating palette, grabbed from the
// screen into the PNG named by MIVO_TOOLWINDOWS_PICTURE (skipped without it;
// run under a real X server to see the window system's frames).
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QToolBar>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/forms/ActionInProgressForm.h"
#include "shell/kit/DataBar.h"
#include "shell/forms/DataWindowForm.h"
#include "shell/forms/FloatingForm.h"
#include "shell/forms/GlobalForms.h"
#include "shell/kit/MIVOTreeBar.h"
#include "tests/shell/ShellFormsFixture.h"
#include "tests/support/EventLoop.h"

namespace mivo::test {
namespace {

TEST(ToolWindowsPicture, MainFrameWithBarsAndPalette) {
  const char* out = std::getenv("MIVO_TOOLWINDOWS_PICTURE");
  if (!out) GTEST_SKIP() << "MIVO_TOOLWINDOWS_PICTURE not set";
  TempDir program;
  TfrmMain frame(program.Path().string() + "/");
  frame.setEnabled(true);
  frame.setGeometry(20, 20, 980, 640);

  auto* chartBar = new QToolBar("Chart", &frame);
  chartBar->setObjectName("barChart");
  for (const char* name : {"dxbtnPrint", "dxbtnPrintSetup", "dxbtnZoomIn", "dxbtnZoomOut", "dxbtnRefresh",
                           "dxbtnCrosshair", "dxbtnData", "dxbtnDrawingTools", "dxbtnIndicators", "dxbtnBarChart"})
    chartBar->addAction(name)->setObjectName(name);
  TGlobalForms::StyleToolbar(chartBar);
  frame.addToolBar(Qt::TopToolBarArea, chartBar);

  auto* panelBar = new QToolBar("Speed buttons", &frame);
  auto* panel = new QWidget(panelBar);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(2, 0, 2, 0);
  for (const char* name : {"btnAddOne", "btnEditOne", "btnDeleteOne", "btnSave", "btnFavourites", "btnSettings"}) {
    auto* b = new QToolButton(panel);
    b->setObjectName(name);
    b->setText(name);
    row->addWidget(b);
  }
  TGlobalForms::StyleToolbar(panel);
  panelBar->addWidget(panel);
  frame.addToolBar(Qt::TopToolBarArea, panelBar);

  auto* side = new QDockWidget("Navigation", &frame);
  auto* tree = new TMIVOTreeBar(side);
  tree->setMinimumWidth(150);
  tree->SetButtonStyle(tbsHyperLink);
  tree->AddGroup("Symbols");
  tree->AddGroup("Watch Lists");
  tree->AddGroup("Chart Pages");
  side->setWidget(tree);
  frame.addDockWidget(Qt::LeftDockWidgetArea, side);

  auto* dataBar = new TDatabar(&frame);
  QFont small = dataBar->font();
  small.setPixelSize(11);
  dataBar->setFont(small);
  dataBar->SetSymbol("BHP.ASX");
  dataBar->SetDataDate(46017.6875);
  dataBar->SetOpen(45.10);
  dataBar->SetHigh(45.92);
  dataBar->SetLow(44.87);
  dataBar->SetLast(45.61);
  dataBar->SetPreviousClose(45.02);
  dataBar->SetVolume(8123400);
  auto* dataBarHolder = new QToolBar("Data", &frame);
  dataBarHolder->addWidget(dataBar);
  dataBar->setMinimumWidth(820);
  frame.addToolBarBreak();
  frame.addToolBar(Qt::TopToolBarArea, dataBarHolder);

  frame.show();
  frame.AddRemoteAction(2, 1, {"Price Data", "Provider", "BHP.ASX", "Daily bars"}, 0, nullptr);
  frame.AddRemoteAction(2, 2, {"Quotes", "Provider", "CBA.ASX", "Snapshot"}, 0, nullptr);
  frame.AddRemoteAction(3, 1, {}, 1, nullptr);
  TGlobalForms::ShowRemoteActions();
  TfrmActionInProgress* palette = TGlobalForms::ActionInProgress();
  palette->setGeometry(640, 240, 320, 220);

  // A second palette, rolled up to its title bar.
  TFloatingFormBase tools(&frame, "frmPictureTools", "Drawing Tools");
  tools.setGeometry(640, 180, 200, 300);
  tools.show();
  tools.SetRolledUp(true);

  TfrmDataWindow* data = TGlobalForms::DataWindow();
  QWidget client;
  data->AddClient(&client);
  data->SetLines({"Date\t26/12/2026", "Open\t45.10", "High\t45.92", "Low\t44.87", "Close\t45.61"});
  data->move(700, 500);
  data->show();
  ServeFor(std::chrono::milliseconds(1500), kQtEvents);

  QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(out));
  TGlobalForms::FreeFloatingWindows();
}

}  // namespace
}  // namespace mivo::test
