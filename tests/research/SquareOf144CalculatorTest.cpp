// The Square of 144 calculator: the command's opening dialog, the window's
// grid with its marks, the cell popup and the settings dialog.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

#include "hilites/TurningPointHiLite.h"
#include "research/forms/SquareOf144Calculator.h"
#include "shell/forms/MainForm.h"
#include "tests/support/WhenModal.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

std::vector<std::string> Labels(QWidget* w) {
  std::vector<std::string> texts;
  for (QLabel* l : w->findChildren<QLabel*>()) texts.push_back(l->text().toStdString());
  return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(SquareOf144Calculator, TheCommandAsksASymbolAndARange) {
  TempDir dir;
  RegisterSquareOf144Calculator();
  DialogRecorder messages;
  TfrmMain frame(dir.Path().string() + "/");
  frame.show();
  QAction* command = frame.findChild<QAction*>("actCalcSquareOf144");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->text().toStdString(), "Square of 144 Calculator");

  std::string caption;
  std::vector<std::string> labels, buttons;
  bool stayed = false;
  WhenModal([&](QWidget* w) {
    caption = w->windowTitle().toStdString();
    labels = Labels(w);
    for (QPushButton* b : w->findChildren<QPushButton*>()) buttons.push_back(b->text().toStdString());
    ASSERT_NE(w->findChild<QSpinBox*>("seFrom"), nullptr);
    ASSERT_NE(w->findChild<QSpinBox*>("seTo"), nullptr);
    w->findChild<QPushButton*>("btnOK")->click();  // no symbol
    stayed = w->isVisible();
    w->findChild<QPushButton*>("btnCancel")->click();
  });
  command->trigger();
  EXPECT_EQ(caption, "Square of 144 Calculator");
  EXPECT_TRUE(Has(labels, "Display Values &From:"));
  EXPECT_TRUE(Has(labels, "&To:"));
  for (const char* b : {"OK", "Cancel", "Sea&rch", "&Help"}) EXPECT_TRUE(Has(buttons, b)) << b;
  EXPECT_TRUE(stayed);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Please enter a Symbol ID that you wish to Chart.");
}

// Daily bars with a peak of 102 on day 2 and a trough of 101.9 on day 5.
std::unique_ptr<TSeriesData> Bars() {
  auto d = std::make_unique<TSeriesData>();
  d->AddFieldNames({"Open", "High", "Low", "Close"});
  const double highLow[][2] = {{100, 99}, {101, 100}, {102, 101}, {101.5, 100.5}, {102.5, 102}, {103, 101.9},
                               {103.5, 102.5}, {104, 103}};
  for (int i = 0; i < 8; ++i) d->AddValues({highLow[i][0], highLow[i][0], highLow[i][1], highLow[i][1]}, 45292 + i);
  return d;
}

struct WindowFixture : ::testing::Test {
  TempDir dir;
  std::unique_ptr<TfrmMain> frame;
  TfrmSquareOf144Calculator* window = nullptr;
  std::unique_ptr<TSeriesData> bars = Bars();
  void SetUp() override {
    RegisterSquareOf144Calculator();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(900, 900);
    frame->setEnabled(true);  // as the splash leaves it
    frame->show();
    TGlobalForms::OpenWindow(0, "Square of 144 Calculator", "Square of 144 Calculator - TEST",
                             TGlobalForms::okOpenChildForm, [&](IOpenedWindow& w) {
                               window = dynamic_cast<TfrmSquareOf144Calculator*>(&w);
                               if (window) window->Open(nullptr, 0, 500);
                             });
    ASSERT_NE(window, nullptr);
    // Every bar a daily turning point of one period.
    for (auto& level : window->HiLite().Levels) {
      level.Compression = dcDaily;
      level.Periods = 1;
    }
    window->HiLite().SetSeriesData(bars.get());
    window->HiLite().Recalculate();
    window->RebuildMarks();
  }
  QToolButton* Button(const char* name) { return window->findChild<QToolButton*>(name); }
};

TEST_F(WindowFixture, TheGridShowsItsSquaresMarksAndPercentColumn) {
  QTableWidget* grid = window->Grid();
  ASSERT_EQ(grid->objectName(), "cxtlSquare");
  EXPECT_EQ(window->windowTitle().toStdString(), "Square of 144 Calculator");
  // 0 to 500: First 1, Count 5: column 0, squares 2, 3, 4 and "%".
  ASSERT_EQ(grid->columnCount(), 5);
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "1");
  EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "4");
  EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), "%");
  EXPECT_EQ(grid->rowCount(), 37);
  EXPECT_EQ(window->CellValue(1, 0), 288);
  EXPECT_TRUE(Button("btnPrimary")->isChecked());
  EXPECT_FALSE(Button("btnSecondary")->isChecked());
  // Shading and bold from the grid's line colour at Open.
  EXPECT_TRUE(window->CellFormat(1, 9).Bold);
  EXPECT_NE(window->CellFormat(1, 9).Background, clWhite);

  // 102 (a peak) and 101.9 (a trough) both fall on 104 and 100 as the
  // nearest multiples of 4: row 11 of column 0 is 100, row 10 is 104.
  const auto& marks = window->Marks();
  ASSERT_TRUE(marks.count(26));
  EXPECT_TRUE(marks.at(26) & kMarkHigh);
  ASSERT_TRUE(marks.count(25));
  EXPECT_TRUE(marks.at(25) & kMarkLow);
  const TSquareCellFill peak = window->CellFill(0, 10);
  EXPECT_EQ(peak.Left, RGBColor(0, 128, 0));
  // All buttons up: the cell's own background.
  Button("btnPrimary")->click();
  EXPECT_EQ(window->CellFill(0, 10).Left, window->CellFormat(0, 10).Background);
  Button("btnPrimary")->click();
  window->resize(420, 820);
  const std::filesystem::path file = dir.Path() / "square-of-144.png";
  ASSERT_TRUE(window->grab().save(QString::fromStdString(file.string())));
  KeepPicture(file, "square-of-144.png");
}

TEST_F(WindowFixture, TheCellPopupFormatsOneCell) {
  QMenu* popup = window->Popup();
  // A right click on the cell of row 3 in column 2 shows the menu.
  QTableWidget* grid = window->Grid();
  emit grid->customContextMenuRequested(grid->visualRect(grid->model()->index(3, 2)).center());
  EXPECT_TRUE(popup->isVisible());
  popup->hide();
  QAction* bold = popup->findChild<QAction*>("mnuBold");
  ASSERT_NE(bold, nullptr);
  EXPECT_FALSE(bold->isChecked());
  bold->trigger();
  EXPECT_TRUE(window->CellFormat(2, 3).Bold);
  popup->findChild<QAction*>("mnuBackgroundRed")->trigger();
  popup->findChild<QAction*>("mnuTextBlue")->trigger();
  EXPECT_EQ(window->CellFormat(2, 3).Background, clRed);
  EXPECT_EQ(window->CellFormat(2, 3).Text, clBlue);
  // The menu shows the cell it is opened on.
  window->CellPopup(2, 4, QPoint(), false);
  EXPECT_FALSE(bold->isChecked());
  EXPECT_TRUE(popup->findChild<QAction*>("mnuBackgroundWhite")->isChecked());
  window->CellPopup(2, 3, QPoint(), false);
  EXPECT_TRUE(bold->isChecked());
  EXPECT_TRUE(popup->findChild<QAction*>("mnuBackgroundRed")->isChecked());
  popup->findChild<QAction*>("mnuClearFormatting")->trigger();
  EXPECT_EQ(window->CellFormat(2, 3), TSquareCellFormat{});
  // Not on "%".
  emit grid->customContextMenuRequested(grid->visualRect(grid->model()->index(3, 4)).center());
  EXPECT_FALSE(popup->isVisible());
  window->CellPopup(4, 3, QPoint(), false);
  bold->trigger();
  EXPECT_EQ(window->CellFormat(2, 3), TSquareCellFormat{});
}

TEST_F(WindowFixture, TheSettingsDialogMovesTheRangeAndKeepsFormatsOnTheirSquares) {
  // Square 3 is column 2 (First 1); bold on its row 5.
  window->CellFormat(2, 5).Bold = true;
  std::string caption;
  WhenModal([&](QWidget* w) {
    caption = w->windowTitle().toStdString();
    w->findChild<QSpinBox*>("seFrom")->setValue(288);  // First 2: square 3 in column 1
    w->findChild<QSpinBox*>("seTo")->setValue(700);
    w->findChild<QCheckBox*>("chkSecondary")->setChecked(true);
    w->findChild<QPushButton*>("btnOK")->click();
  });
  Button("btnSettings")->click();
  EXPECT_EQ(caption, "Square of 144 Calculator Settings");
  EXPECT_EQ(window->Layout().First, 2);
  EXPECT_TRUE(window->CellFormat(1, 5).Bold);
  EXPECT_TRUE(Button("btnSecondary")->isChecked());
  // A square newly in view is shaded in silver.
  EXPECT_EQ(window->CellFormat(window->Layout().Count - 2, 9).Background, clSilver);

  // Settings that no longer find the trough leave no mark of it.
  WhenModal([&](QWidget* w) {
    w->findChild<QComboBox*>("cboPrimaryCompression")->setCurrentIndex(4);    // yearly
    w->findChild<QComboBox*>("cboSecondaryCompression")->setCurrentIndex(4);
    w->findChild<QComboBox*>("cboTertiaryCompression")->setCurrentIndex(4);
    w->findChild<QPushButton*>("btnOK")->click();
  });
  Button("btnSettings")->click();
  EXPECT_EQ(window->HiLite().Levels[0].Compression, dcYearly);
  EXPECT_TRUE(window->Marks().empty());
}

}  // namespace
}  // namespace mivo::test
