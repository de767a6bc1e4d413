// The manual volatility dialog on a fixture underlying: rows in chain order
// grouped by month, the typing rules, clearing, OK storing fractions and a
// text that is no number refused.
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "base/Formatting.h"

#include "optionquotes/forms/ManualVolatilityForm.h"
#include "tests/options/ChainFixture.h"
#include "tests/optionquotes/forms/DialogTestHelpers.h"
#include "tests/support/DialogRecorder.h"

namespace mivo::test {
namespace {

void Press(QWidget* w, Qt::Key key, const QString& text = QString()) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &e);
}

class ManualVolatilityDialog : public ::testing::Test {
protected:
  void SetUp() override {
    // Added out of order: the dialog sorts them.
    for (int days : {120, 30, 60})
      for (double strike : {90.0, 100.0}) asset.Add(otCall, strike, days).Volatility = 0.2;
    asset.Add(otPut, 100, 30);
    first = asset.Day() + 30;
    asset.ManualVolatilities.push_back({static_cast<TDateTime>(first), 100, 0.25});
    dialog.SetUnderlying(asset);
    dialog.show();
    list = Find<QTreeWidget>(&dialog, "vstOptions");
  }
  QString Cell(int row, int column) const { return list->topLevelItem(row)->text(column); }
  void Select(std::initializer_list<int> rows, int focused) {
    list->setCurrentItem(list->topLevelItem(focused));
    list->clearSelection();
    for (int r : rows) list->topLevelItem(r)->setSelected(true);
  }

  TFixtureUnderlying asset;
  std::int32_t first = 0;
  TfrmManualVolatility dialog;
  QTreeWidget* list = nullptr;
  DialogRecorder messages;
};

TEST_F(ManualVolatilityDialog, ListsTheCallsInChainOrderGroupedByMonth) {
  EXPECT_EQ(dialog.windowTitle(), "BHP Volatilities");
  ASSERT_EQ(list->topLevelItemCount(), 6);  // calls only
  EXPECT_EQ(list->headerItem()->text(3), "Volatility Type");
  EXPECT_EQ(list->header()->sectionSize(0), 164);
  EXPECT_EQ(Cell(0, 1), "90.000");
  EXPECT_EQ(Cell(1, 1), "100.000");
  EXPECT_EQ(Cell(0, 0).toStdString(), FormatDateTime("mmm yy", first));
  // The stored entry shows as manual; the others their own volatility.
  EXPECT_EQ(Cell(1, 2), "25.0%");
  EXPECT_EQ(Cell(1, 3), "Manual");
  EXPECT_EQ(Cell(0, 3).toStdString(), [&] {
    std::string t;
    asset.Calls.GetOption(0)->GetDisplayText(mdfVolatilityType, t, 1);
    return t;
  }());
  // Expiry months alternate their colours.
  const QColor even(227, 234, 238), odd(Qt::white);
  EXPECT_EQ(list->topLevelItem(0)->background(0).color(), even);
  EXPECT_EQ(list->topLevelItem(1)->background(0).color(), even);
  EXPECT_NE(list->topLevelItem(2)->background(0).color(), list->topLevelItem(4)->background(0).color());
  EXPECT_EQ(Find<QPushButton>(&dialog, "btnDelete")->isEnabled(), list->currentItem() != nullptr);
  KeepWindowPicture(&dialog, "manual-volatility-dialog.png");
}

TEST_F(ManualVolatilityDialog, TypingReplacesAfterAMoveAndAppendsAfterwards) {
  Select({2, 3}, 2);
  EXPECT_TRUE(Find<QPushButton>(&dialog, "btnDelete")->isEnabled());
  Press(list, Qt::Key_3, "3");
  Press(list, Qt::Key_5, "5");
  EXPECT_EQ(Cell(2, 2), "35");
  EXPECT_EQ(Cell(3, 2), "35");
  EXPECT_EQ(Cell(3, 3), "Manual");
  Select({3}, 3);
  Press(list, Qt::Key_7, "7");
  EXPECT_EQ(Cell(3, 2), "7");
  EXPECT_EQ(Cell(2, 2), "35");

  // Clearing a row without a manual value leaves it as it was.
  const QString before = Cell(0, 2);
  Select({0, 3}, 0);
  Press(list, Qt::Key_Delete);
  EXPECT_EQ(Cell(0, 2), before);
  EXPECT_EQ(Cell(3, 2), "");
  EXPECT_EQ(Cell(3, 3), "");

  Find<QPushButton>(&dialog, "btnOK")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(asset.ManualVolatilities.size(), 2u);
  EXPECT_EQ(asset.LookupManualVolatility(first, 100), 0.25);
  const TOptionBase& third = *asset.Calls.GetOption(2);
  EXPECT_DOUBLE_EQ(asset.LookupManualVolatility(third.GetExpiryDate(), third.Strike), 0.35);
}

TEST_F(ManualVolatilityDialog, ATextThatIsNoNumberStoresNothing) {
  Select({0}, 0);
  Press(list, Qt::Key_Period, ".");
  Find<QPushButton>(&dialog, "btnOK")->click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].type, mtError);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(asset.ManualVolatilities.size(), 1u);
  // Delete All clears every manual row.
  Find<QPushButton>(&dialog, "btnDeleteAll")->click();
  Find<QPushButton>(&dialog, "btnOK")->click();
  EXPECT_TRUE(asset.ManualVolatilities.empty());
}

}  // namespace
}  // namespace mivo::test
