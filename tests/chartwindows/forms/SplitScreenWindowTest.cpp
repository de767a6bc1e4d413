// The split-screen window as a child window of the main frame: pages opened
// by the frame's openers and the training command's window.
#include <QApplication>

#include "chart/ChartSeriesInitialisationUnit.h"
#include "chart/forms/ChartCanvasQt.h"
#include "chartwindows/forms/SplitScreenForm.h"
#include "shell/SecurityServices.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

class SplitScreenWindowTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    InstallChartTextMeasure();
    RegisterChartSeries();
    KelvarnSettings()->WriteBool("RemoteData", "UpdateOnOpen", false);
    RegisterSplitScreenWindow();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1000, 700);
    frame->show();
    frame->setEnabled(true);
    std::map<int, double> closes;
    for (int d = 0; d < 60; ++d) closes[45300 + d] = 30 + d % 9;
    WriteSecurity(Location("Default"), "RIO", closes);
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass("Split Screen");
    PriceDataFixture::TearDown();
  }
  std::string File(const std::string& name) const { return (dir.Path() / name).string(); }
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(SplitScreenWindowTest, SplitScreenPagesAndTrainingOpenAsChildWindows) {
  const std::string page = File("two.mcs");
  {
    TfrmFrames source(nullptr);
    source.ApplyLayout(CreateStandardSplitLayout(2));
    source.LoadSecurityIntoPanel(2, TSecurityServices::FindSecurityByCode("RIO", "ASX", 1, 2));
    source.FileName = page;
    ASSERT_TRUE(source.SavePage());
  }
  TGlobalForms::OpenSplitScreen("two", page);
  QApplication::processEvents();
  ASSERT_EQ(frame->OpenWindows.size(), 1u);
  auto* frames = dynamic_cast<TfrmFrames*>(frame->OpenWindows[0]->Form);
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->GetWindowTitle(), "Split Screen - two");
  ASSERT_NE(frames->ChartIn(2), nullptr);
  EXPECT_EQ(frames->ChartIn(2)->Chart().BaseSeries()->Symbol, "RIO");
  EXPECT_EQ(frames->ChartIn(1), nullptr);

  TfrmFrames* training = OpenSplitScreenWindow(1, {{0, 1, 50}});
  ASSERT_NE(training, nullptr);
  EXPECT_EQ(frame->OpenWindows.size(), 2u);
  EXPECT_EQ(training->FormMode(), 1);
  EXPECT_EQ(training->GetWindowTitle(), "Chart Training");
  EXPECT_NE(training->Panel(2), nullptr);
}

}  // namespace
}  // namespace mivo::test
