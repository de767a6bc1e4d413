#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "shell/kit/DataBar.h"

namespace mivo::test {
namespace {

class DataBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    bar.resize(900, 21);
    bar.show();
  }
  std::string Text(TDataValue v) { return bar.CellLabel(v)->text().toStdString(); }
  bool Yellow(TDataValue v) {
    return bar.CellLabel(v)->autoFillBackground() &&
           bar.CellLabel(v)->palette().color(QPalette::Window) == QColor(Qt::yellow);
  }
  TDatabar bar;
};

TEST_F(DataBarTest, DefaultLayoutStartsAt4_72_164) {
  ASSERT_EQ(bar.logicalDpiX(), 96);
  EXPECT_EQ(bar.CellLabel(dvSymbol)->x(), 4);
  EXPECT_EQ(bar.CellLabel(dvDataDate)->x(), 72);
  EXPECT_EQ(bar.CellLabel(dvOpen)->x(), 164);
  EXPECT_EQ(bar.CellLabel(dvHigh)->x(), 232);
  EXPECT_TRUE(bar.CellLabel(dvOpen)->isVisible());
  EXPECT_FALSE(bar.CellLabel(dvBid)->isVisible());
  EXPECT_LT(bar.CellLabel(dvBid)->x(), 0);
  EXPECT_FALSE(bar.QuantityEdit()->isVisible());
  bar.SetDateOnly(true);
  EXPECT_EQ(bar.CellLabel(dvOpen)->x(), 140);
  bar.SetVisibleValues(ValueBit(dvSymbol) | ValueBit(dvBid) | ValueBit(dvQuantity));
  EXPECT_EQ(bar.CellLabel(dvBid)->x(), 72);
  EXPECT_EQ(bar.CellLabel(dvQuantity)->x(), 140);
  EXPECT_TRUE(bar.QuantityEdit()->isVisible());
  EXPECT_EQ(bar.QuantityEdit()->x(), 140 + bar.CellLabel(dvQuantity)->width() + 4);
  EXPECT_EQ(bar.CellLabel(dvSymbol)->toolTip().toStdString(), "Symbol");
  EXPECT_EQ(Text(dvOpenInterest), "OI:-");
}

// However wide its texts, no cell is drawn over the next one or under the
// "Show Last" box.
TEST_F(DataBarTest, CellsNeverOverlap) {
  const struct {
    int width;
    bool showLast;
  } cases[] = {{900, false}, {900, true}, {420, true}, {300, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    bar.resize(c.width, 21);
    bar.SetDateOnly(true);
    bar.SetVisibleValues(ValueBit(dvSymbol) | ValueBit(dvDataDate) | ValueBit(dvBid) | ValueBit(dvAsk) |
                         ValueBit(dvOpen) | ValueBit(dvHigh) | ValueBit(dvLow) | ValueBit(dvLast));
    bar.SetShowLastVisible(c.showLast);
    bar.SetSymbol("MSFT-C-300.00");
    bar.SetDataDate(EncodeDate(2026, 12, 29));
    bar.SetBid(12345.678);
    bar.SetLast(23456.789);
    QApplication::processEvents();
    std::vector<QRect> shown;
    for (TDataValue v : {dvSymbol, dvDataDate, dvBid, dvAsk, dvOpen, dvHigh, dvLow, dvLast})
      if (bar.CellLabel(v)->isVisible()) shown.push_back(bar.CellLabel(v)->geometry());
    ASSERT_FALSE(shown.empty());
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i - 1].right(), shown[i].left()) << i;
    if (c.showLast) EXPECT_LT(shown.back().right(), bar.ShowLastBox()->geometry().left());
    EXPECT_LE(shown.back().right(), c.width);
  }
}

TEST_F(DataBarTest, ValuesAreLabelledAndChangeFollowsThePreviousClose) {
  bar.SetLast(11);
  bar.SetPreviousClose(10);
  EXPECT_DOUBLE_EQ(bar.Change, 1);
  EXPECT_EQ(Text(dvLast), " C:11 ");
  EXPECT_EQ(Text(dvChange), " Chg:1 ");
  EXPECT_EQ(Text(dvChangePercent), " CP:10.0% ");
  bar.SetHistVol(-1);
  EXPECT_EQ(Text(dvHistVol), " HV:- ");
  bar.SetHistVol(0.2534);
  EXPECT_EQ(Text(dvHistVol), " HV:25.34% ");
  bar.SetVolume(120300);
  EXPECT_EQ(Text(dvVolume), "V:120300");
  bar.SetOpen(1.23456);
  EXPECT_EQ(Text(dvOpen), " O:1.23 ");
  bar.SetInstrument("forex");
  bar.SetHigh(1.23456);
  EXPECT_EQ(Text(dvHigh), " H:1.23456 ");
  bar.Clear(true);
  EXPECT_EQ(Text(dvOpen), "O:-");
  EXPECT_EQ(Text(dvSymbol), "-");
  EXPECT_EQ(bar.Last, 0);
  EXPECT_TRUE(bar.SymbolText.empty());
}

TEST_F(DataBarTest, ADayChangeIsNoticed) {
  bar.SetDataDate(46000.5);
  bar.SetDataDate(46001.25);
  EXPECT_TRUE(bar.DayChanged);
  bar.SetDataDate(46001.75);
  EXPECT_FALSE(bar.DayChanged);
  bar.SetDateOnly(true);
  bar.SetDataDate(0);
  EXPECT_EQ(Text(dvDataDate), "");
}

TEST_F(DataBarTest, ChangedValuesFlashOnlyWhenAskedAndFadeAfterTwoSeconds) {
  bar.SetAsk(5);
  EXPECT_FALSE(Yellow(dvAsk));  // flashing off
  bar.SetFlashEnabled(true);
  bar.SetHighlightChanges(true);
  EXPECT_TRUE(bar.ShowLastBox()->isChecked());
  EXPECT_TRUE(bar.FlashTimer()->isActive());
  EXPECT_EQ(bar.FlashTimer()->interval(), 1000);
  bar.SetAsk(6);
  EXPECT_TRUE(Yellow(dvAsk));
  bar.SetCellHighlight(dvAsk, false);
  bar.SetAsk(6);  // the same value: no new highlight
  EXPECT_FALSE(Yellow(dvAsk));
  bar.SetChange(2);
  bar.SetCellHighlight(dvChange, false);
  bar.SetChange(2);  // change is relabelled and highlighted again
  EXPECT_TRUE(bar.IsHighlighted(dvChange));

  bar.SetBid(3);
  const std::int64_t stamp = bar.CellStamps[dvBid];
  bar.ExpireHighlights(stamp + 2000);
  EXPECT_TRUE(Yellow(dvBid));
  bar.ExpireHighlights(stamp + 2001);
  EXPECT_FALSE(Yellow(dvBid));

  bar.SetOpen(9);
  EXPECT_TRUE(Yellow(dvOpen));
  bar.SetFlashEnabled(false);
  EXPECT_FALSE(Yellow(dvOpen));
  EXPECT_FALSE(bar.FlashTimer()->isActive());
  EXPECT_TRUE(Yellow(dvLast));  // the last price's label is always yellow
}

TEST_F(DataBarTest, QuantityAndShowLastReportUserInput) {
  std::vector<int> quantities;
  int clicks = 0;
  bar.OnQuantityChange = [&](TDatabar*, int q) { quantities.push_back(q); };
  bar.OnShowLastClick = [&](TDatabar*) { ++clicks; };
  bar.SetQuantity(250);
  EXPECT_EQ(bar.GetQuantity(), 250);
  EXPECT_TRUE(quantities.empty());
  bar.QuantityEdit()->clear();
  bar.QuantityEdit()->setFocus();
  for (char ch : std::string("75")) {  // typed, key by key
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (ch - '0'), Qt::NoModifier, QString(ch));
    QApplication::sendEvent(bar.QuantityEdit(), &press);
  }
  EXPECT_EQ(quantities, (std::vector<int>{7, 75}));
  bar.QuantityEdit()->setText("x");
  EXPECT_EQ(bar.GetQuantity(), 0);
  bar.ShowLastBox()->click();
  EXPECT_TRUE(bar.HighlightChanges);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(bar.ShowLastBox()->geometry().right() + 1, bar.width());
  bar.SetShowLastVisible(false);
  EXPECT_FALSE(bar.ShowLastBox()->isVisible());
}

}  // namespace
}  // namespace mivo::test
