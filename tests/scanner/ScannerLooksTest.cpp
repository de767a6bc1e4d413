// The market scanner as a new user first sees it after a first start: the
// criteria added from its list show their whole names.
#include <QComboBox>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <string>

#include "scanner/forms/ScannerWindow.h"
#include "tests/shell/FirstStartFixture.h"
#include "tests/shell/FrameMenus.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

class ScannerLooks : public FirstStartFixture {};

// The text of a top-level row's cell as the view can show it in the cell's
// width, less the style's text margins.
QString ShownText(QTreeWidget& Tree, QTreeWidgetItem& Item, int Column) {
  const int margin = Tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &Tree) + 1;
  return Tree.fontMetrics().elidedText(Item.text(Column), Qt::ElideRight, Tree.columnWidth(Column) - 2 * margin);
}

TEST_F(ScannerLooks, SelectedCriteriaShowTheirWholeNames) {
  ChooseFrameItem(*frame, "mitmNewMarketScanner", true);
  auto* scanner = Window<TfrmScannerServerSide>();
  ASSERT_NE(scanner, nullptr);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(scanner->parentWidget())) sub->showMaximized();
  Drain();
  // Signals > Mov Avg - Simple, then Chart > Price, each chosen and added.
  QTreeWidget* available = scanner->tvAvailable;
  auto add = [&](const QString& category, const QString& item) {
    for (int i = 0; i < available->topLevelItemCount(); ++i) {
      QTreeWidgetItem* c = available->topLevelItem(i);
      for (int k = 0; c->text(0) == category && k < c->childCount(); ++k)
        if (c->child(k)->text(0) == item) {
          available->setCurrentItem(c->child(k));
          scanner->btnAdd->click();
          Drain();
          return;
        }
    }
    ADD_FAILURE() << category.toStdString() << " > " << item.toStdString() << " is not offered";
  };
  add("Signals", "Mov Avg - Simple");
  add("Chart", "Price");
  QTreeWidget& selected = *scanner->tvSelected;
  ASSERT_EQ(selected.topLevelItemCount(), 2);
  for (int i = 0; i < selected.topLevelItemCount(); ++i) {
    QTreeWidgetItem& row = *selected.topLevelItem(i);
    EXPECT_EQ(ShownText(selected, row, 0), row.text(0)) << "cut to fit a column " << selected.columnWidth(0) << " wide";
  }
  EXPECT_EQ(selected.topLevelItem(0)->text(0), "Signals: Mov Avg - Simple");
  // The Search On box shows its longest choice whole.
  QComboBox* searchOn = scanner->cbxSearchType;
  int widest = 0;
  for (int i = 0; i < searchOn->count(); ++i)
    widest = std::max(widest, searchOn->fontMetrics().horizontalAdvance(searchOn->itemText(i)));
  EXPECT_GT(widest, 0);
  QStyleOptionComboBox option;
  option.initFrom(searchOn);
  const QRect text = searchOn->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, searchOn);
  EXPECT_GE(text.width(), widest) << searchOn->currentText().toStdString();
  const fs::path file = dir.Path() / "scanner-criteria.png";
  ASSERT_TRUE(scanner->grab().save(QString::fromStdString(file.string())));
  KeepPicture(file, "scanner-criteria.png");
}

}  // namespace
}  // namespace mivo::test
