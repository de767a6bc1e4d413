// The "Trading Diary" window as the user reaches it: the command, New, Edit
// and Delete through the entry dialog, its messages, and the print dialog.
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "reports/forms/TradingDiaryForm.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/NoPrinterSession.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

QLineEdit* Edit(QWidget* d, const char* name) { return d->findChild<QLineEdit*>(name); }

void Type(QLineEdit* e, const char* text) {
  e->setText(text);
  emit e->textEdited(text);
}

class TradingDiaryWindow : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    RegisterTradingDiaryWindow();
    ASSERT_NE(TPriceDatabases::DefaultDatabase(false), nullptr);
    SymbolsDatabase->AddExchange("ASX", "Australia", "Australian Securities Exchange");
    TSymbolsDatabaseCB::FreeExchanges();
    for (const char* code : {"AAA", "BBB", "ZZZ"}) AddSymbolRow(code);
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass("Trading Diary");
    PriceDataFixture::TearDown();
  }
  TfrmTradingDiary* Open() {
    frame->findChild<QAction*>("actDisplayTradingDiary")->trigger();
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<TfrmTradingDiary*>(s->widget())) return w;
    return nullptr;
  }
  // A new entry through the dialog: the entry date, symbol code and rationale.
  void AddThroughDialog(TfrmTradingDiary* w, const char* date, const char* symbol, const char* rationale) {
    OnNextModal([=](QDialog* d) {
      Type(Edit(d, "edtDate"), date);
      d->findChild<TFrameSymbolLookup*>("fraSymbolLookup")->SetSymbol(symbol, "ASX", 1, true);
      d->findChild<QPlainTextEdit*>("memRationale")->setPlainText(rationale);
      d->findChild<QPushButton*>("btnOK")->click();
    });
    w->findChild<QPushButton*>("btnNew")->click();
  }
  static std::vector<std::string> Column(QTreeWidget* g, int c) {
    std::vector<std::string> out;
    for (int r = 0; r < g->topLevelItemCount(); ++r) out.push_back(g->topLevelItem(r)->text(c).toStdString());
    return out;
  }
  void Picture(QWidget* w, const std::string& name) {
    const auto file = dir.Path() / (name + ".png");
    w->grab().save(QString::fromStdString(file.string()));
    KeepPicture(file, name);
  }
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(TradingDiaryWindow, NewEntriesStartTodayAndComputeTheirTotal) {
  TfrmTradingDiary* w = Open();
  ASSERT_NE(w, nullptr);
  QTreeWidget* list = w->findChild<QTreeWidget*>("lvwDiary");
  EXPECT_FALSE(w->findChild<QPushButton*>("btnEdit")->isEnabled());

  std::map<std::string, std::string> opened;
  std::string afterPrice, afterAbc;
  bool stayedOnBadNumber = false;
  DialogRecorder messages;
  OnNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Trading Diary Entry");
    for (const char* name : {"edtDate", "edtExitDate", "edtPrice", "edtQuantity", "edtTotal", "edtProfit",
                             "edtTimeInTrade", "edtExitPrice", "edtExitPL"})
      opened[name] = Edit(d, name)->text().toStdString();
    Type(Edit(d, "edtPrice"), "2.5");
    Type(Edit(d, "edtQuantity"), "100");
    afterPrice = Edit(d, "edtTotal")->text().toStdString();
    Type(Edit(d, "edtPrice"), "abc");
    afterAbc = Edit(d, "edtTotal")->text().toStdString();
    Type(Edit(d, "edtPrice"), "2.5");
    Type(Edit(d, "edtDate"), "5-Mar-2024");  // any separator, a month name
    Edit(d, "edtProfit")->setText("lots");
    d->findChild<QPushButton*>("btnOK")->click();
    stayedOnBadNumber = d->isVisible();
    Edit(d, "edtProfit")->setText("12");
    d->findChild<QPlainTextEdit*>("memRationale")->setPlainText("Breakout");
    d->findChild<QCheckBox*>("chkCompleted")->setChecked(true);
    Edit(d, "edtExitDate")->clear();  // not exited yet
    Picture(d, "trading-diary-entry-dialog");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  w->findChild<QPushButton*>("btnNew")->click();
  const std::string today = DateToStr(Today());
  EXPECT_EQ(opened["edtDate"], today);
  EXPECT_EQ(opened["edtExitDate"], today);
  for (const char* name : {"edtPrice", "edtQuantity", "edtTotal", "edtProfit", "edtTimeInTrade", "edtExitPrice",
                           "edtExitPL"})
    EXPECT_EQ(opened[name], "0") << name;
  EXPECT_EQ(afterPrice, "250");
  EXPECT_EQ(afterAbc, "");
  EXPECT_TRUE(stayedOnBadNumber);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].type, mtError);

  // The notification of the new entry reloads the window.
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(Column(list, 0)[0], DateToStr(EncodeDate(2024, 3, 5)));
  EXPECT_EQ(Column(list, 4)[0], "250");
  EXPECT_EQ(Column(list, 5)[0], "Breakout");
  EXPECT_EQ(Column(list, 6)[0], "Yes");
  EXPECT_EQ(w->Entries()[0].ExpectedProfit, 12);
  EXPECT_GT(w->Entries()[0].ID, 0);
  EXPECT_EQ(w->Entries()[0].ExitDate, 0);

  // The blank exit date shows empty when the entry is edited.
  std::string exitDate = "?";
  OnNextModal([&](QDialog* d) {
    exitDate = Edit(d, "edtExitDate")->text().toStdString();
    d->reject();
  });
  list->topLevelItem(0)->setSelected(true);
  w->findChild<QPushButton*>("btnEdit")->click();
  EXPECT_EQ(exitDate, "");
}

TEST_F(TradingDiaryWindow, ListsByDateAndSymbolAndEditsAndDeletes) {
  TfrmTradingDiary* w = Open();
  QTreeWidget* list = w->findChild<QTreeWidget*>("lvwDiary");
  AddThroughDialog(w, "10/03/2024", "BBB", "second");
  AddThroughDialog(w, "01/02/2024", "ZZZ", "first");
  AddThroughDialog(w, "10/03/2024", "AAA", "third");
  EXPECT_EQ(Column(list, 5), (std::vector<std::string>{"first", "third", "second"}));
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"ZZZ", "AAA", "BBB"}));
  Picture(w, "trading-diary-window");

  // Edit by double-click.
  OnNextModal([](QDialog* d) {
    EXPECT_EQ(Edit(d, "edtDate")->text().toStdString(), DateToStr(EncodeDate(2024, 2, 1)));
    d->findChild<QPlainTextEdit*>("memRationale")->setPlainText("changed");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  list->topLevelItem(0)->setSelected(true);
  emit list->itemDoubleClicked(list->topLevelItem(0), 0);
  EXPECT_EQ(Column(list, 5)[0], "changed");

  // The row went away behind the window's back.
  DialogRecorder messages;
  {
    TCBTable& t = dmMain->cbtblTradingDiary;
    t.SetTag("DATESYMBOL");
    t.First();
    t.Delete();
    t.Pack();
  }
  list->topLevelItem(0)->setSelected(true);
  OnNextModal([](QDialog* d) { d->findChild<QPushButton*>("btnOK")->click(); });
  w->findChild<QPushButton*>("btnEdit")->click();
  messages.answers.push_back({mrYes, ""});
  w->findChild<QPushButton*>("btnDelete")->click();
  ASSERT_EQ(messages.shown.size(), 3u);
  EXPECT_EQ(messages.shown[0].text, "Error! The Selected Diary Entry was not found!");
  EXPECT_EQ(messages.shown[1].text, "Are you sure you wish to Delete this Diary Entry?");
  EXPECT_EQ(messages.shown[2].text, "Unable to find Diary Entry to Delete!");
  EXPECT_EQ(list->topLevelItemCount(), 3);  // not reloaded

  w->LoadList();
  messages.answers.push_back({mrNo, ""});
  list->topLevelItem(0)->setSelected(true);
  w->findChild<QPushButton*>("btnDelete")->click();
  EXPECT_EQ(list->topLevelItemCount(), 2);
  for (int i = 0; i < 2; ++i) {
    messages.answers.push_back({mrYes, ""});
    list->topLevelItem(0)->setSelected(true);
    w->findChild<QPushButton*>("btnDelete")->click();
  }
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_FALSE(w->findChild<QPushButton*>("btnEdit")->isEnabled());
  EXPECT_FALSE(w->findChild<QPushButton*>("btnDelete")->isEnabled());
  w->LoadList();
  EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST_F(TradingDiaryWindow, PrintOffersTheSelectionAndCopies) {
  TfrmTradingDiary* w = Open();
  AddThroughDialog(w, "10/03/2024", "BBB", "one");
  NoPrinterSession printers;
  bool rangeEnabledAtFirst = true, rangeEnabledAfter = false;
  std::string preview;
  OnNextModal([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Print Trading Diary");
    EXPECT_TRUE(d->findChild<QRadioButton*>("optAll")->isChecked());
    rangeEnabledAtFirst = d->findChild<QDateEdit*>("dtFrom")->isEnabled();
    d->findChild<QRadioButton*>("optDateRange")->setChecked(true);
    rangeEnabledAfter = d->findChild<QDateEdit*>("dtFrom")->isEnabled();
    d->findChild<QSpinBox*>("seCopies")->setValue(2);
    OnNextModal([&](QDialog* p) {
      preview = p->windowTitle().toStdString();
      p->reject();
    });
    d->findChild<QPushButton*>("btnOK")->click();
  });
  w->findChild<QPushButton*>("btnPrint")->click();
  EXPECT_FALSE(rangeEnabledAtFirst);
  EXPECT_TRUE(rangeEnabledAfter);
  EXPECT_EQ(preview, "Print Preview");
}

}  // namespace
}  // namespace mivo::test
