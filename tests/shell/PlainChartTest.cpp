// The new-chart command's default: a plain chart of a security of the
// default price database, opened after its activity.
#include <QApplication>
#include <QMdiArea>

#include "chart/forms/ChartControl.h"
#include "shell/FeatureUsage.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/PlainChartForm.h"
#include "tests/shell/PriceDataFixture.h"

namespace mivo::test {
namespace {

class PlainChartTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    NeighbourServices().UsageFactory = [this](const std::string&, std::int32_t, const std::string&) {
      struct R : IFeatureUsageController {
        std::vector<std::int32_t>* out;
        void RecordFeatureUsage(std::int32_t a) override { out->push_back(a); }
      };
      auto r = std::make_unique<R>();
      r->out = &usage;
      return r;
    };
    FreeUsageController();
    RegisterPlainChartWindow();
    FrameCommandHooks().NewChart = [](TfrmMain&) { OpenPlainChartByPrompt(); };
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    FrameCommandHooks() = TFrameCommandHooks();
    TGlobalForms::UnregisterWindowClass("Chart");
    NeighbourServices().UsageFactory = nullptr;
    FreeUsageController();
    PriceDataFixture::TearDown();
  }
  std::vector<std::int32_t> usage;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(PlainChartTest, NewChartOpensAChartOfTheChosenSecurity) {
  std::map<int, double> closes;
  for (int d = 0; d < 60; ++d) closes[45300 + d] = 10 + d % 7;
  WriteSecurity(Location("Default"), "BHP", closes);
  // The same price folder for a picture of the program, when asked for.
  if (const char* keep = std::getenv("MIVO_PICTURE_PRICES"))
    std::filesystem::copy(Location("Default"), keep, std::filesystem::copy_options::recursive);
  answerValue = "BHP;ASX";
  answer = mrOk;
  frame->Commands()->Execute("actChartNew");
  QApplication::processEvents();
  ASSERT_EQ(frame->OpenWindows.size(), 1u);
  auto* chart = dynamic_cast<TfrmPlainChart*>(frame->OpenWindows[0]->Form);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(usage, std::vector<std::int32_t>{86});
  EXPECT_EQ(chart->GetWindowTitle().rfind("Chart - ", 0), 0u);
  ASSERT_NE(chart->Series(), nullptr);
  EXPECT_EQ(chart->Series()->RecordCount(), 60);
  EXPECT_EQ(chart->GetCharter(), chart->Control());
  // The access bar offers the chart's pages and shows its own.
  EXPECT_EQ(frame->CurrentAccessPage, atDrawingTools);
  // A symbol without data opens nothing and says so.
  answerValue = "NONE";
  messages.clear();
  usage.clear();
  frame->Commands()->Execute("actChartNew");
  EXPECT_EQ(frame->OpenWindows.size(), 1u);
  EXPECT_TRUE(usage.empty());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "There is No Data Available For NONE.");
}

}  // namespace
}  // namespace mivo::test
