// "Configure View" over a crosstab view list in a temporary folder: the grid
// sizer, data fields, the example, new, rename and delete with their
// broadcasts, Apply and Cancel, offscreen.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "optionanalysis/forms/CrosstabPropertiesForm.h"
#include "options/UnderlyingAssets.h"
#include "tests/optionanalysis/forms/CrosstabFixture.h"
#include "tests/support/DialogRecorder.h"

namespace mivo::test {
namespace {

class CrosstabPropertiesTest : public ::testing::Test {
protected:
  void SetUp() override {
    list = std::make_unique<TCrosstabViewList>(dir / "Crosstab.dat");
    list->Reload();
    auto a = std::make_unique<TCrosstabView>();
    a->Name = "A";
    a->OptionCells = DefaultOptionCells();
    a->FutureCells = DefaultFutureCells();
    list->Add(std::move(a));
    list->Sort();
    list->Save();
    TOptionServices services = OptionServices();
    services.Notify = [this](std::int32_t code, const std::string& text) { broadcasts.emplace_back(code, text); };
    previous = SetOptionServices(services);
    dialog = std::make_unique<TfrmCrosstabProperties>(nullptr, list.get());
    dialog->show();
  }
  void TearDown() override {
    dialog.reset();
    SetOptionServices(previous);
    FreeUnderlyingAssets();
  }
  template <class T>
  T* Find(const char* name) {
    T* w = dialog->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Hover(QWidget* w, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }
  void Select(const char* view) { Find<QComboBox>("cbView")->setCurrentText(view); }
  std::vector<std::pair<int, std::string>> Of(int code) const {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& b : broadcasts)
      if (b.first == code) out.push_back(b);
    return out;
  }

  TempDir dir;
  RouterScope router;
  std::unique_ptr<TCrosstabViewList> list;
  std::unique_ptr<TfrmCrosstabProperties> dialog;
  std::vector<std::pair<int, std::string>> broadcasts;
  TOptionServices previous;
  DialogRecorder boxes;
};

TEST_F(CrosstabPropertiesTest, OpensOnTheDefaultViewWithItsLayout) {
  EXPECT_EQ(dialog->windowTitle(), "Configure View");
  EXPECT_EQ(Find<QComboBox>("cbView")->currentText(), "Default View");
  EXPECT_EQ(Find<QComboBox>("cbInstrument")->itemText(0), "Option");
  EXPECT_EQ(Find<QComboBox>("cbInstrument")->itemText(1), "Future");
  EXPECT_EQ(Find<QComboBox>("cbDataField")->count(), 21);
  EXPECT_EQ(dialog->CurrentKind(), 3);
  EXPECT_EQ(Find<QLineEdit>("edtConfiguration")->text(), "1 x 4 Cell");
  auto* example = Find<QTableWidget>("vdtExample");
  EXPECT_EQ(example->columnCount(), 4);
  EXPECT_EQ(example->columnWidth(3), 30);
  EXPECT_EQ(example->horizontalHeaderItem(0)->text(), "<size>");
  // Delete and Rename are off for the default view, on for another.
  EXPECT_FALSE(Find<QPushButton>("btnDelete")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("btnRename")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("btnCancel")->isEnabled());
  Select("A");
  EXPECT_TRUE(Find<QPushButton>("btnDelete")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("btnRename")->isEnabled());
  Find<QComboBox>("cbInstrument")->setCurrentIndex(1);
  EXPECT_EQ(dialog->CurrentKind(), 1);
  EXPECT_EQ(Find<QLineEdit>("edtConfiguration")->text(), "1 x 3 Cell");
  KeepWidgetPicture(*dialog, "configure-view.png");
}

TEST_F(CrosstabPropertiesTest, TheGridSizerResizesTheLayout) {
  TGridSizer* sizer = dialog->GridSizer();
  EXPECT_EQ(sizer->width(), 168);
  EXPECT_EQ(sizer->height(), 109);
  Find<QToolButton>("btnConfiguration")->click();
  EXPECT_TRUE(Find<QPushButton>("btnCancel")->isEnabled());
  EXPECT_TRUE(Find<QWidget>("pnlGridSizer")->isVisible());
  // Second row, fourth column.
  Hover(sizer, QPoint(4 + 27 * 3 + 5, 4 + 27 * 1 + 5));
  EXPECT_EQ(sizer->GetCaption(), "2 x 4 Cell");
  KeepWidgetPicture(*sizer, "grid-sizer.png");
  QTest::mouseClick(sizer, Qt::LeftButton, Qt::NoModifier, QPoint(4 + 27 * 3 + 5, 4 + 27 * 1 + 5));
  EXPECT_FALSE(Find<QWidget>("pnlGridSizer")->isVisible());
  EXPECT_EQ(Find<QLineEdit>("edtConfiguration")->text(), "2 x 4 Cell");
  EXPECT_EQ(Find<QTableWidget>("vdtExample")->columnCount(), 4);
  EXPECT_EQ(Find<QTableWidget>("vdtExample")->rowCount(), 2);
  EXPECT_EQ(list->DefaultView()->OptionCells.size(), 2u);
  // Below the third row: "Cancel", and a click changes nothing.
  Find<QToolButton>("btnConfiguration")->click();
  Hover(sizer, QPoint(20, 4 + 27 * 3 + 3));
  EXPECT_EQ(sizer->GetCaption(), "Cancel");
  QTest::mouseClick(sizer, Qt::LeftButton, Qt::NoModifier, QPoint(20, 4 + 27 * 3 + 3));
  EXPECT_EQ(Find<QLineEdit>("edtConfiguration")->text(), "2 x 4 Cell");
}

TEST_F(CrosstabPropertiesTest, ADataFieldGoesIntoTheSelectedCell) {
  auto* grid = Find<QTableWidget>("grdCells");
  grid->setCurrentCell(0, 1);
  auto* field = Find<QComboBox>("cbDataField");
  EXPECT_EQ(field->currentText(), grid->item(0, 1)->text());
  field->setCurrentIndex(field->findData(129));  // contracts
  const TCrosstabCell& cell = list->DefaultView()->OptionCells[0][1];
  EXPECT_EQ(cell.DisplayField, mdfContracts);
  EXPECT_EQ(grid->item(0, 1)->text(), field->currentText());
  field->setCurrentIndex(field->findData(27));  // last: two places
  EXPECT_EQ(list->DefaultView()->OptionCells[0][1].Format, "0.00");
  field->setCurrentIndex(field->findData(38));  // volatility: its own format
  EXPECT_EQ(list->DefaultView()->OptionCells[0][1].Format, DisplayFieldFormat(mdfVolatility));
  EXPECT_TRUE(Find<QPushButton>("btnCancel")->isEnabled());
}

TEST_F(CrosstabPropertiesTest, RenamesAreBroadcastOnApplyWithTheFirstName) {
  Select("A");
  boxes.Answer(mrOk, "B");
  Find<QPushButton>("btnRename")->click();
  EXPECT_EQ(Find<QComboBox>("cbView")->currentText(), "B");
  boxes.Answer(mrOk, "C");
  Find<QPushButton>("btnRename")->click();
  broadcasts.clear();
  Find<QPushButton>("btnApply")->click();
  const auto changed = Of(196);
  EXPECT_NE(std::find(changed.begin(), changed.end(), std::make_pair(196, std::string("A;C"))), changed.end());
  EXPECT_NE(std::find(changed.begin(), changed.end(), std::make_pair(196, std::string("Default View"))),
            changed.end());
  EXPECT_FALSE(Find<QPushButton>("btnCancel")->isEnabled());
  // Saved: a fresh list reads C back.
  TCrosstabViewList reread(dir / "Crosstab.dat");
  reread.Reload();
  EXPECT_GE(reread.IndexOfName("C"), 0);
  EXPECT_LT(reread.IndexOfName("A"), 0);
  // The next Apply names it alone.
  broadcasts.clear();
  dialog->Apply();
  const auto again = Of(196);
  EXPECT_NE(std::find(again.begin(), again.end(), std::make_pair(196, std::string("C"))), again.end());
}

TEST_F(CrosstabPropertiesTest, NamePromptsRefuseEmptyAndTakenNames) {
  boxes.Answer(mrOk, "  ");
  boxes.Answer(mrOk);
  boxes.Answer(mrOk, "a");
  boxes.Answer(mrOk);
  boxes.Answer(mrOk, " Wide ");
  Find<QPushButton>("btnNew")->click();
  std::vector<std::string> texts;
  for (const auto& r : boxes.shown) texts.push_back(r.text);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], "Enter a name for this View:");
  EXPECT_EQ(texts[1], "Please enter a valid view name.");
  EXPECT_EQ(texts[3], "A view with that name already exists. Please use another.");
  EXPECT_EQ(Find<QComboBox>("cbView")->currentText(), "Wide");
  const TCrosstabView* wide = list->GetView(list->IndexOfName("Wide"));
  EXPECT_EQ(wide->OptionCells.size(), 1u);
  EXPECT_EQ(wide->OptionCells[0].size(), 3u);
  EXPECT_EQ(wide->FutureCells[0].size(), 3u);
  // Cancelled: no view.
  boxes.Answer(mrCancel);
  Find<QPushButton>("btnNew")->click();
  EXPECT_EQ(list->Count(), 3);
}

TEST_F(CrosstabPropertiesTest, ADeletedViewComesBackOnCancel) {
  Select("A");
  Find<QPushButton>("btnDelete")->click();
  EXPECT_LT(list->IndexOfName("A"), 0);
  EXPECT_EQ(Find<QComboBox>("cbView")->currentText(), "Default View");
  EXPECT_EQ(dialog->DeletedViews(), std::vector<std::string>{"A"});
  QTest::keyClick(dialog.get(), Qt::Key_Escape);  // Cancel itself is off until a layout change
  EXPECT_GE(list->IndexOfName("A"), 0);
  EXPECT_EQ(Of(196).size(), 2u);  // every view named again
  EXPECT_TRUE(Of(195).empty());
}

TEST_F(CrosstabPropertiesTest, ApplyBroadcastsDeletionsAndHandsOverTheRanking) {
  Select("A");
  Find<QPushButton>("btnDelete")->click();
  int applied = 0;
  dialog->OnApply = [&](TfrmCrosstabProperties&) { ++applied; };
  dialog->findChild<QWidget*>("tsRankers");
  Find<QComboBox>("cbHighIVType")->setCurrentIndex(3);
  Find<QComboBox>("cbLowIVType")->setCurrentIndex(2);
  Find<QLineEdit>("edtHighIVMin")->setText("0.05");
  Find<QLineEdit>("edtLowIVMin")->setText("abc");  // not a number: kept
  Find<QPushButton>("btnApply")->click();
  EXPECT_EQ(Of(195), (std::vector<std::pair<int, std::string>>{{195, "A"}}));
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(list->VolTypeHigh, ivAsk);
  EXPECT_EQ(list->VolTypeLow, ivBid);
  EXPECT_DOUBLE_EQ(list->MinRankerHigh, 0.05);
  EXPECT_DOUBLE_EQ(list->MinRankerLow, 0);
  EXPECT_EQ(list->HighRankerField, mdfAskIV);
  EXPECT_EQ(UnderlyingAssets().MaxIVPriceType, ivAsk);
  EXPECT_EQ(UnderlyingAssets().MinIVPriceType, ivBid);
  EXPECT_DOUBLE_EQ(UnderlyingAssets().MaxIVThreshold, 0.05);
  // A second Apply names the deleted view again (the list is kept).
  Find<QPushButton>("btnApply")->click();
  EXPECT_EQ(Of(195).size(), 2u);
  // OK applies and closes with OK.
  Find<QPushButton>("btnOK")->click();
  EXPECT_EQ(dialog->result(), 1);
  EXPECT_EQ(applied, 3);
}

TEST_F(CrosstabPropertiesTest, RankerDefaultsAndTheContractsExample) {
  TCrosstabView* view = list->DefaultView();
  view->RankerVisible = {false, false, false, false};
  view->RankerColor = {1, 2, 3, 4};
  Select("A");
  Select("Default View");
  Find<QPushButton>("btnDefaultRankers")->click();
  Find<QPushButton>("btnApply")->click();
  EXPECT_EQ(view->RankerVisible, (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(view->RankerColor, (std::array<TColor, 4>{255, 16764804, 10288028, 55295}));
  // A contracts cell draws "+ 1" in bold blue in the example.
  QImage picture = Find<QTableWidget>("vdtExample")->viewport()->grab().toImage();
  bool blue = false;
  for (int x = 0; x < picture.width() && !blue; ++x)
    for (int y = 0; y < picture.height() && !blue; ++y) {
      const QColor c = picture.pixelColor(x, y);
      blue = c.blue() > 200 && c.red() < 60 && c.green() < 60;
    }
  EXPECT_TRUE(blue);
}

}  // namespace
}  // namespace mivo::test
