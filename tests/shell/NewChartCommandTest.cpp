// The new-chart command on the real chart window: a chart of a security of
// the default price database, opened after its activity.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QTimer>

#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FrameMivoChartUnit.h"
#include "settings/FeatureUsage.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/shell/UsageRecording.h"

namespace mivo::test {
namespace {

// A chart dialog of the window layer (rather than the prompt the test's
// dialog handler answers) gets the text typed into its focused field and Return.
void AnswerChartDialog(const QString& text) {
  auto* timer = new QTimer(qApp);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, text] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      if (auto* field = qobject_cast<QLineEdit*>(dialog->focusWidget())) {
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
      }
      timer->deleteLater();
    } else if (++*tries > 200) {
      timer->deleteLater();
    }
  });
  timer->start(25);
}

class NewChartCommandTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    RecordUsageInto(usage);
    RegisterChartWindow();
    FrameCommandHooks().NewChart = OpenNewChartWindow;
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
    // The dialog's lookup frame accepts only listed codes.
    ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);
    SymbolsDatabase->AddExchange("ASX", "Australia", "Australian Securities Exchange");
    TSymbolsDatabaseCB::FreeExchanges();
    for (const char* code : {"BHP", "NONE"}) AddSymbolRow(code);
  }
  void TearDown() override {
    frame.reset();
    FrameCommandHooks() = TFrameCommandHooks();
    TGlobalForms::UnregisterWindowClass("Chart");
    NeighbourServices().UsageFactory = nullptr;
    FreeUsageController();
    PriceDataFixture::TearDown();
  }
  // The prompt takes "symbol;exchange"; a dialog's symbol field the symbol.
  void NewChart(const std::string& text) {
    answerValue = text;
    answer = mrOk;
    AnswerChartDialog(QString::fromStdString(text.substr(0, text.find(';'))));
    frame->Commands()->Execute("actChartNew");
    QApplication::processEvents();
  }
  std::vector<std::int32_t> usage;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(NewChartCommandTest, NewChartOpensAChartOfTheChosenSecurity) {
  std::map<int, double> closes;
  for (int d = 0; d < 60; ++d) closes[45300 + d] = 10 + d % 7;
  WriteSecurity(Location("Default"), "BHP", closes);
  // The same price folder for a picture of the program, when asked for.
  if (const char* keep = std::getenv("MIVO_PICTURE_PRICES"))
    std::filesystem::copy(Location("Default"), keep, std::filesystem::copy_options::recursive);
  NewChart("BHP;ASX");
  ASSERT_EQ(frame->OpenWindows.size(), 1u) << (messages.empty() ? "" : messages.back());
  auto* chart = dynamic_cast<TfrmChart*>(frame->OpenWindows[0]->Form);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(usage, std::vector<std::int32_t>{86});
  EXPECT_EQ(chart->GetWindowTitle().rfind("Chart - ", 0), 0u) << chart->GetWindowTitle();
  ASSERT_NE(chart->Frame()->MainData(), nullptr);
  EXPECT_EQ(chart->Frame()->MainData()->RecordCount(), 60);
  EXPECT_NE(chart->GetCharter(), nullptr);
  // The access bar offers the chart's pages and shows its own.
  EXPECT_EQ(frame->CurrentAccessPage, atDrawingTools);
  // A symbol without data opens nothing and says so.
  messages.clear();
  usage.clear();
  NewChart("NONE");
  EXPECT_EQ(frame->OpenWindows.size(), 1u);
  EXPECT_TRUE(usage.empty());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "There is No Data Available For NONE.");
}

}  // namespace
}  // namespace mivo::test
