// The Brokers dialog opened from the main frame's Broker Accounts command
// over the tables of a temporary folder, offscreen: broker pages, names,
// the default broker, and the rate tree's buttons and cell edits.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "database/MainDatabaseUnit.h"
#include "portfolio/forms/BrokerForms.h"
#include "shell/forms/MainForm.h"
#include "tests/database/SymbolsDbFixture.h"
#include "tests/portfolio/forms/DialogPicture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

class BrokersDialogTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    InstallBrokersDialog();
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    frame->setEnabled(true);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    SymbolsDbFixture::TearDown();
  }
  // Runs Broker Accounts and acts in the dialog it shows.
  void FromMenu(const std::function<void(TfrmBrokers&)>& act) {
    bool seen = false;
    OnNextModal([&](QDialog* d) {
      auto* dialog = dynamic_cast<TfrmBrokers*>(d);
      seen = dialog != nullptr;
      if (dialog) {
        dialog->resize(900, 420);
        act(*dialog);
      }
      if (d->isVisible()) d->done(QDialog::Rejected);
    });
    QAction* action = frame->findChild<QAction*>("actPortfolioBrokers");
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_TRUE(seen);
  }
  static std::vector<std::string> Tabs(TfrmBrokers& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.pgcBrokers->count(); ++i) out.push_back(d.pgcBrokers->tabText(i).toStdString());
    return out;
  }
  static void Rename(TFrameBroker& f, const char* name) {
    f.edtBrokerName->setText(name);
    emit f.edtBrokerName->editingFinished();
  }
  // Left press and release on a cell of the rate tree, as the mouse does.
  static void Click(TFrameBroker& f, QTreeWidgetItem* row, int column, QTreeWidgetItem* releaseRow = nullptr) {
    QTreeWidget* tree = f.vdtInstruments;
    tree->scrollToItem(row);
    const QPoint at = tree->visualItemRect(row).center();
    const QPoint press(tree->header()->sectionViewportPosition(column) + 5, at.y());
    QPoint release = press;
    if (releaseRow) release.setY(tree->visualItemRect(releaseRow).center().y());
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, press);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, release);
    QApplication::processEvents();
  }
  // The in-place editor of the cell being edited, if any.
  template <class Editor>
  static Editor* OpenEditor(TFrameBroker& f) {
    for (Editor* e : f.vdtInstruments->viewport()->findChildren<Editor*>())
      if (e->isVisible()) return e;
    return nullptr;
  }
  // Moves onto a cell (which starts its editor), types and presses Enter.
  static void Type(TFrameBroker& f, QTreeWidgetItem* row, int column, const char* text) {
    QTreeWidget* tree = f.vdtInstruments;
    tree->setCurrentItem(row, column);
    QApplication::processEvents();
    auto* editor = OpenEditor<QLineEdit>(f);
    ASSERT_NE(editor, nullptr) << "no editor on column " << column;
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
  }
  static std::vector<std::string> Cells(QTreeWidgetItem* row, std::initializer_list<int> columns) {
    std::vector<std::string> out;
    for (int c : columns) out.push_back(row ? row->text(c).toStdString() : "(no row)");
    return out;
  }
  static std::vector<std::vector<std::string>> RangeRows(TFrameBroker& f, const std::string& instrument, int table) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0;; ++r) {
      QTreeWidgetItem* row = f.FindRow(instrument, table, r);
      if (!row) break;
      rows.push_back(Cells(row, {bcLower, bcUpper, bcFixed, bcRate}));
    }
    return rows;
  }

  TempDir program;
  std::unique_ptr<TfrmMain> frame;
};

// The rate tree lists the instruments the symbol wizard chose, sorted, each
// once and always with options; without a wizard selection, every kind.
TEST_F(BrokersDialogTest, RateTreeListsTheInstrumentsInUse) {
  auto topRows = [](TFrameBroker& f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.vdtInstruments->topLevelItemCount(); ++i)
      out.push_back(f.vdtInstruments->topLevelItem(i)->text(bcInstrument).toStdString());
    return out;
  };
  std::vector<std::string> every;
  FromMenu([&](TfrmBrokers& d) { every = topRows(*d.ActiveFrame()); });
  ASSERT_GT(every.size(), 3u);
  EXPECT_NE(std::find(every.begin(), every.end(), "Stocks"), every.end());

  SetWizardLeafNodeSource([] {
    return std::vector<TWizardLeafNode>{
        {"Australia", "Stock"}, {"Australia", "Future"}, {"United States", "Stock"}, {"United States", ""}};
  });
  struct Unset {
    ~Unset() { SetWizardLeafNodeSource({}); }
  } unset;
  EXPECT_EQ(MainDatabase->GetUsedInstruments(), (std::vector<std::string>{"Future", "Option", "Stock"}));
  FromMenu([&](TfrmBrokers& d) {
    TFrameBroker& f = *d.ActiveFrame();
    EXPECT_EQ(topRows(f), (std::vector<std::string>{"Futures", "Options", "Stocks"}));
    EXPECT_NE(f.FindRow("Future", -1, -1), nullptr);
    EXPECT_EQ(f.FindRow("Index", -1, -1), nullptr);
  });
}

TEST_F(BrokersDialogTest, PagesNamesDefaultAndActive) {
  DialogRecorder boxes;
  FromMenu([&](TfrmBrokers& d) {
    EXPECT_EQ(d.windowTitle(), "Brokers");
    // No brokers yet: the first one is made.
    EXPECT_EQ(Tabs(d), (std::vector<std::string>{"NewBroker1"}));
    ASSERT_NE(d.findChild<TFrameBroker*>("fmeBroker1"), nullptr);
    EXPECT_EQ(d.pgcBrokers->currentWidget()->property("Tag").toInt(), 1);
    EXPECT_TRUE(d.btnDelete->isEnabled());
    d.btnAdd->click();
    d.btnAdd->click();
    EXPECT_EQ(Tabs(d), (std::vector<std::string>{"NewBroker1", "NewBroker2", "NewBroker3"}));
    EXPECT_EQ(d.pgcBrokers->currentIndex(), 2);
    // Deleting broker 2: its id is not given again while the dialog is open.
    d.pgcBrokers->setCurrentIndex(1);
    d.btnDelete->click();
    d.btnAdd->click();
    EXPECT_EQ(Tabs(d), (std::vector<std::string>{"NewBroker1", "NewBroker3", "NewBroker2"}));
    EXPECT_EQ(d.ActiveFrame()->Broker()->BrokerId, 4);
    EXPECT_NE(d.findChild<TFrameBroker*>("fmeBroker4"), nullptr);

    // Names: empty and taken are refused, a new one retitles the page.
    TFrameBroker& f = *d.ActiveFrame();
    struct Case {
      const char* typed;
      const char* message;
    } cases[] = {{"   ", "Please enter a name for this broker."},
                 {"newbroker1", "Please enter a unique name for this broker."}};
    for (const Case& c : cases) {
      boxes.shown.clear();
      Rename(f, c.typed);
      ASSERT_EQ(boxes.shown.size(), 1u) << c.typed;
      EXPECT_EQ(boxes.shown[0].text, c.message);
      EXPECT_EQ(f.Broker()->Name, "NewBroker2");
    }
    boxes.shown.clear();
    Rename(f, "  Coastal Shares ");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Tabs(d)[2], "Coastal Shares");
    f.edtContactName->setText(" Jo Park ");
    emit f.edtContactName->editingFinished();
    EXPECT_EQ(f.Broker()->ContactName, "Jo Park");

    // Default is one broker's at a time, across pages.
    TFrameBroker& first = *d.findChild<TFrameBroker*>("fmeBroker1");
    first.chkDefault->setChecked(true);
    EXPECT_TRUE(first.Broker()->IsDefault);
    f.chkDefault->setChecked(true);
    EXPECT_FALSE(first.chkDefault->isChecked());
    EXPECT_FALSE(first.Broker()->IsDefault);
    EXPECT_TRUE(f.Broker()->IsDefault);
    // Active is kept with the broker.
    f.chkActive->setChecked(false);
    d.btnOK->click();
  });
  TBrokerList* brokers = MainDatabase->Brokers();
  brokers->Reload();
  ASSERT_EQ(brokers->Count(), 3);
  TBroker* coastal = brokers->FindBroker(4);
  ASSERT_NE(coastal, nullptr);
  EXPECT_EQ(coastal->Name, "Coastal Shares");
  EXPECT_TRUE(coastal->IsDefault);
  EXPECT_FALSE(coastal->Active);
  EXPECT_EQ(brokers->DefaultBrokerID(), 4);
  EXPECT_EQ(brokers->FindBroker(2), nullptr);

  // Cancel after a delete keeps the broker, also through a later OK.
  FromMenu([&](TfrmBrokers& d) {
    EXPECT_EQ(Tabs(d), (std::vector<std::string>{"Coastal Shares", "NewBroker1", "NewBroker3"}));
    d.btnDelete->click();
    d.btnCancel->click();
  });
  FromMenu([&](TfrmBrokers& d) {
    EXPECT_EQ(Tabs(d).size(), 3u);
    d.btnOK->click();
  });
  brokers->Reload();
  EXPECT_NE(brokers->FindBroker(4), nullptr);
}

TEST_F(BrokersDialogTest, RateTablesAreBuiltFromTheTree) {
  DialogRecorder boxes;
  FromMenu([&](TfrmBrokers& d) {
    TFrameBroker& f = *d.ActiveFrame();
    QTreeWidget* tree = f.vdtInstruments;
    ASSERT_GT(tree->topLevelItemCount(), 0);
    EXPECT_EQ(tree->columnCount(), 11);
    QTreeWidgetItem* stocks = f.FindRow("Stock", -1, -1);
    ASSERT_NE(stocks, nullptr);
    EXPECT_EQ(stocks->text(bcInstrument), "Stocks");
    EXPECT_TRUE(stocks->text(bcRate).isEmpty());  // no table yet

    // A stock table for every exchange.
    bool asked = false;
    OnNextModal([&](QDialog* a) {
      auto* choose = dynamic_cast<TfrmAppliesTo*>(a);
      asked = choose != nullptr;
      if (!choose) return a->reject();
      EXPECT_EQ(choose->windowTitle(), "Broker");
      EXPECT_EQ(choose->lblSelect->text(), "Select Exchange:");
      EXPECT_TRUE(choose->chkApplyToAll->isChecked());
      choose->accept();
    });
    Click(f, stocks, bcAdd);
    EXPECT_TRUE(asked);
    QTreeWidgetItem* table = f.FindRow("Stock", 0, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Cells(table, {bcAppliesTo, bcLower, bcTo, bcUpper, bcFixed, bcPlus, bcRate}),
              (std::vector<std::string>{"All", "$0.00", "to", "Unlimited", "-", "+", "0.00%"}));
    stocks = f.FindRow("Stock", -1, -1);
    EXPECT_EQ(Cells(stocks, {bcFixed, bcPlus, bcRate}),
              (std::vector<std::string>{"Order Price", "+", "% of Order Value"}));
    // The same applies-to again is refused.
    boxes.shown.clear();
    OnNextModal([](QDialog* a) { a->accept(); });
    Click(f, stocks, bcAdd);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Brokerage has been set up for \"All\"");
    // A future's table applies to a futures root; cancelling adds nothing.
    std::string label;
    OnNextModal([&](QDialog* a) {
      if (auto* choose = dynamic_cast<TfrmAppliesTo*>(a)) label = choose->lblSelect->text().toStdString();
      a->reject();
    });
    Click(f, f.FindRow("Future", -1, -1), bcAdd);
    EXPECT_EQ(label, "Select Future Root");
    EXPECT_EQ(f.FindRow("Future", 0, 0), nullptr);
    // An instrument that is no future, stock or option takes one table only.
    std::string other;
    for (int i = 0; i < tree->topLevelItemCount() && other.empty(); ++i) {
      const std::string name = tree->topLevelItem(i)->data(0, Qt::UserRole).toString().toStdString();
      const int kind = InstrumentTypeFromText(name);
      if (kind != itFuture && kind != itStock && kind != itOption) other = name;
    }
    ASSERT_FALSE(other.empty());
    Click(f, f.FindRow(other, -1, -1), bcAdd);
    ASSERT_NE(f.FindRow(other, 0, 0), nullptr);
    EXPECT_EQ(f.FindRow(other, 0, 0)->text(bcAppliesTo), "All");
    boxes.shown.clear();
    Click(f, f.FindRow(other, -1, -1), bcAdd);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Only one brokerage type can be set for \"" + other + "\"");

    // A second range: the unlimited first range ends at 0, the new one is unlimited.
    Click(f, f.FindRow("Stock", 0, 0), bcAdd);
    EXPECT_EQ(RangeRows(f, "Stock", 0), (std::vector<std::vector<std::string>>{
                                             {"$0.00", "$0.00", "-", "0.00%"},
                                             {"$0.01", "Unlimited", "-", "0.00%"}}));
    Type(f, f.FindRow("Stock", 0, 0), bcUpper, "$1,000");
    Type(f, f.FindRow("Stock", 0, 0), bcFixed, "19.95");
    Type(f, f.FindRow("Stock", 0, 0), bcRate, "0.1%");
    // A third range from the range row: the one above is limited, so the new one shares its bound.
    Click(f, f.FindRow("Stock", 0, 1), bcAdd);
    Type(f, f.FindRow("Stock", 0, 1), bcUpper, "5000");
    EXPECT_EQ(RangeRows(f, "Stock", 0), (std::vector<std::vector<std::string>>{
                                             {"$0.00", "$1,000.00", "$19.95", "0.10%"},
                                             {"$1,000.01", "$5,000.00", "-", "0.00%"},
                                             {"$5,000.01", "Unlimited", "-", "0.00%"}}));
    // A first bound raised above the second reorders and recomputes the lower bounds.
    Type(f, f.FindRow("Stock", 0, 0), bcUpper, "8000");
    EXPECT_EQ(RangeRows(f, "Stock", 0), (std::vector<std::vector<std::string>>{
                                             {"$0.00", "$5,000.00", "-", "0.00%"},
                                             {"$5,000.01", "$8,000.00", "$19.95", "0.10%"},
                                             {"$8,000.01", "Unlimited", "-", "0.00%"}}));
    // Text that is no number is refused and the range keeps its value.
    boxes.shown.clear();
    Type(f, f.FindRow("Stock", 0, 1), bcFixed, "abc");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(f.FindRow("Stock", 0, 1)->text(bcFixed), "$19.95");
    // Nor is a bound below zero, which would make a second unlimited range.
    boxes.shown.clear();
    Type(f, f.FindRow("Stock", 0, 0), bcUpper, "-5");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(f.FindRow("Stock", 0, 0)->text(bcUpper), "$5,000.00");
    // The unlimited range has no bound to edit.
    f.vdtInstruments->setCurrentItem(f.FindRow("Stock", 0, 2), bcUpper);
    QApplication::processEvents();
    EXPECT_EQ(OpenEditor<QLineEdit>(f), nullptr);

    // Per Share: whole-number bounds stepping by one, the rate in dollars.
    QTreeWidgetItem* stockRow = f.FindRow("Stock", -1, -1);
    EXPECT_EQ(TFrameBroker::RateTypesOf("Stock"), (std::vector<std::string>{"% of Order Value", "Per Share"}));
    EXPECT_EQ(TFrameBroker::RateTypesOf("Option"), (std::vector<std::string>{"% of Order Value", "Per Contract"}));
    tree->setCurrentItem(stockRow, bcRate);
    QApplication::processEvents();
    auto* types = OpenEditor<QComboBox>(f);
    ASSERT_NE(types, nullptr);
    types->setCurrentText("Per Share");
    QTest::keyClick(types, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(f.FindRow("Stock", -1, -1)->text(bcRate), "Per Share");
    EXPECT_EQ(RangeRows(f, "Stock", 0), (std::vector<std::vector<std::string>>{
                                             {"0", "5000", "-", "$0.00"},
                                             {"5001", "8000", "$19.95", "$0.10"},
                                             {"8001", "Unlimited", "-", "$0.00"}}));
    KeepWidgetPicture(d, "brokers.png");

    // A press on one row and a release on another does nothing.
    Click(f, f.FindRow("Stock", 0, 1), bcRemove, f.FindRow("Stock", 0, 2));
    EXPECT_EQ(RangeRows(f, "Stock", 0).size(), 3u);
    // Removing the last range makes the one before it unlimited.
    Click(f, f.FindRow("Stock", 0, 2), bcRemove);
    EXPECT_EQ(RangeRows(f, "Stock", 0), (std::vector<std::vector<std::string>>{
                                             {"0", "5000", "-", "$0.00"},
                                             {"5001", "Unlimited", "$19.95", "$0.10"}}));
    // On the table row the first range goes.
    Click(f, f.FindRow("Stock", 0, 0), bcRemove);
    EXPECT_EQ(RangeRows(f, "Stock", 0), (std::vector<std::vector<std::string>>{{"0", "Unlimited", "$19.95", "$0.10"}}));
    d.btnOK->click();
  });
  // Stored: one stock range per share, and the other instrument's table.
  TBrokerList* brokers = MainDatabase->Brokers();
  brokers->Reload();
  ASSERT_EQ(brokers->Count(), 1);
  TBroker* b = brokers->GetBroker(0);
  TSymbolRec rec;
  rec.Symbol = "BHP";
  rec.Exchange = "ASX";
  rec.Instrument = "Stock";
  // 100 shares: 19.95 + 100 x 0.10.
  EXPECT_NEAR(brokers->CalculateBrokerage(b->BrokerId, rec, 5000, 0, 100), 29.95, 1e-9);

  // Removing the only range of a table removes the table, and it stays gone.
  FromMenu([&](TfrmBrokers& d) {
    TFrameBroker& f = *d.ActiveFrame();
    ASSERT_NE(f.FindRow("Stock", 0, 0), nullptr);
    Click(f, f.FindRow("Stock", 0, 0), bcRemove);
    EXPECT_EQ(f.FindRow("Stock", 0, 0), nullptr);
    EXPECT_TRUE(f.FindRow("Stock", -1, -1)->text(bcRate).isEmpty());
    d.btnOK->click();
  });
  brokers->Reload();
  EXPECT_EQ(brokers->CalculateBrokerage(brokers->GetBroker(0)->BrokerId, rec, 5000, 0, 100), 0);
}

}  // namespace
}  // namespace mivo::test
