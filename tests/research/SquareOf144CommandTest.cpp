// The Square of 144 command over the sample database of a first start: the
// opening dialog finds a listed security and opens its window; an unlisted
// code is refused and the dialog stays.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "research/forms/SquareOf144Calculator.h"
#include "shell/SampleDatabase.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/SplashForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

class SquareOf144CommandTest : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    SetTestClock(EncodeDate(2026, 12, 23));
    SetSampleDataCountrySource([] { return std::string("Australia"); });
    Configure({});
    KelvarnSettings()->SetSampleDatabaseCreated(false);
    TGlobalFunctions::ResetDefaultDatabase();
    TSplashSteps(dir.Path().string() + "/").OpenDefaultDatabase();
    RegisterSquareOf144Calculator();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1000, 900);
    frame->setEnabled(true);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    KelvarnSettings()->SetSampleDatabaseCreated(false);
    SetSampleDataCountrySource(nullptr);
    SetTestClock(0);
    PriceDataFixture::TearDown();
  }

  struct TDialogSeen {
    QString Description;
    bool Stayed = false;
  };
  // The command; in its dialog the code and range are typed and OK pressed.
  TDialogSeen Run(const QString& Code, int From, int To) {
    TDialogSeen seen;
    messages.clear();
    WhenModal([&](QWidget* w) {
      auto* symbol = w->findChild<QLineEdit*>("edSymbol");
      if (!symbol) return;
      symbol->setFocus();
      symbol->setText(Code);
      QApplication::processEvents();
      if (auto* label = w->findChild<QLabel*>("lblDescription")) seen.Description = label->text();
      w->findChild<QSpinBox*>("seFrom")->setValue(From);
      w->findChild<QSpinBox*>("seTo")->setValue(To);
      w->findChild<QPushButton*>("btnOK")->click();
      seen.Stayed = w->isVisible();
      if (seen.Stayed) w->findChild<QPushButton*>("btnCancel")->click();
    });
    frame->findChild<QAction*>("actCalcSquareOf144")->trigger();
    QApplication::processEvents();
    return seen;
  }
  TfrmSquareOf144Calculator* Window() const {
    for (QMdiSubWindow* s : frame->findChildren<QMdiSubWindow*>())
      if (auto* w = s->findChild<TfrmSquareOf144Calculator*>()) return w;
    return nullptr;
  }
  QString WindowCaption() const {
    for (QMdiSubWindow* s : frame->findChildren<QMdiSubWindow*>())
      if (s->findChild<TfrmSquareOf144Calculator*>()) return s->windowTitle();
    return {};
  }

  std::unique_ptr<TfrmMain> frame;
};

TEST_F(SquareOf144CommandTest, AListedSecurityOpensItsSquaresAndAnUnlistedCodeIsRefused) {
  const TDialogSeen unlisted = Run("ZZQX", 500, 1000);
  EXPECT_TRUE(unlisted.Stayed);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(),
            "Please enter a Valid Symbol ID.\rThe Symbol ID you have entered does not exist in the Master Symbol "
            "Listing.");
  EXPECT_EQ(Window(), nullptr);

  const TDialogSeen listed = Run("BHP", 500, 1000);
  EXPECT_EQ(listed.Description, "Bhp Billiton Limited");
  EXPECT_FALSE(listed.Stayed) << (messages.empty() ? "" : messages.back());
  TfrmSquareOf144Calculator* window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(WindowCaption(), "Square of 144 Calculator - BHP");
  QLabel* header = window->findChild<QLabel*>("pnlHeader");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->text(), "Full Squares for BHP");
  // From 500 to 1000: the base square, the squares topped 576, 720, 864 and 1008, and "%".
  QTableWidget* grid = window->Grid();
  ASSERT_EQ(grid->columnCount(), 6);
  EXPECT_EQ(grid->horizontalHeaderItem(5)->text(), "%");
  const int tops[] = {144, 576, 720, 864, 1008};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(window->CellValue(c, 0), tops[c]) << c;
  // The sample prices mark cells of the base square.
  EXPECT_FALSE(window->Marks().empty());
  // The whole grid, down to the base square's marked cells.
  frame->resize(900, 1450);
  for (QMdiSubWindow* s : frame->findChildren<QMdiSubWindow*>()) s->showMaximized();
  QApplication::processEvents();
  const std::filesystem::path file = dir.Path() / "square-of-144-sample.png";
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(file.string())));
  KeepPicture(file, "square-of-144-sample.png");
}

}  // namespace
}  // namespace mivo::test
