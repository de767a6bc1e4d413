// The symbol entry frame and the symbol search over a small symbols database:
// finding a security, refusing codes that are not listed, completing and
// paging through the recently used symbols.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "LookupTestSupport.h"
#include "chartwindows/forms/SymbolLookupFrame.h"

namespace mivo::test {
namespace {

class SymbolLookup : public ::testing::Test {
protected:
  void SetUp() override {
    Store = std::make_unique<SymbolsStore>();
    for (const TSymbolRow& r : std::vector<TSymbolRow>{{"BHP", "ASX", 1, "Stock", "BHP Group"},
                                                       {"CBA", "ASX", 1, "Stock", "Commonwealth Bank"},
                                                       {"CBA", "ASX", 2, "Stock", "Commonwealth Bank New"},
                                                       {"DUAL", "ASX", 1, "Stock", "Dual Australia"},
                                                       {"DUAL", "NYSE", 1, "Stock", "Dual America"},
                                                       {"AB", "ASX", 1, "Stock", "Alpha & Beta"},
                                                       {"O'NEIL", "NYSE", 1, "Stock", "O'Neil Corp"},
                                                       {"MSFT", "NASD", 1, "Stock", "Microsoft"}})
      Store->AddLocal(r);
  }
  void TearDown() override {
    TfrmSymbolSearch::Runner() = nullptr;
    Store.reset();
  }
  static void Key(QWidget* W, int K) { PressKey(W, K); }
  static void Type(QLineEdit* Box, const QString& Text) { TypeText(Box, Text); }
  std::unique_ptr<SymbolsStore> Store;
};

TEST_F(SymbolLookup, FindsTheSecurityOfATypedCode) {
  struct {
    const char* Typed;
    const char* Selected;  // exchange selected before typing
    int Occurrence;        // 0: the latest
    bool Found;
    const char* Exchange;  // selected afterwards
    int ChosenOccurrence;
    const char* Label;
  } cases[] = {
      {"bhp", "NYSE", 0, true, "ASX", 1, "BHP Group"},  // one listing decides the exchange
      {"CBA", "ASX", 0, true, "ASX", 2, "Commonwealth Bank New"},
      {"CBA", "ASX", 1, true, "ASX", 1, "Commonwealth Bank"},
      {"CBA", "ASX", 3, false, "ASX", 0, "Multiple occurrences of Symbol"},
      {"DUAL", "LSE", 0, false, "LSE", 0, "Multiple occurrences of Symbol"},
      {"DUAL", "NYSE", 0, true, "NYSE", 1, "Dual America"},
      {"ZZZ", "ASX", 0, false, "ASX", 0, "[Click to Search]"},
      {"AB", "ASX", 0, true, "ASX", 1, "Alpha & Beta"},  // the ampersand shows as it is, nothing underlined
      {"o'neil", "ASX", 0, true, "NYSE", 1, "O'Neil Corp"},
  };
  for (const auto& c : cases) {
    TFrameSymbolLookup frame;
    frame.Setup(InstrumentKind(0), false, false);
    frame.SetSymbol(c.Typed, c.Selected, c.Occurrence, false);
    const TSymbolRec rec = frame.GetSymbolRec();
    EXPECT_EQ(IsValidSymbolRec(rec), c.Found) << c.Typed;
    EXPECT_EQ(frame.GetExchange(), c.Exchange) << c.Typed;
    EXPECT_EQ(rec.Occurrence, c.ChosenOccurrence) << c.Typed;
    EXPECT_EQ(frame.GetSymbol(), UpperCase(c.Typed));
    auto* label = frame.findChild<QLabel*>("lblDescription");
    EXPECT_EQ(label->text().toStdString(), c.Label) << c.Typed;
    EXPECT_EQ(label->font().bold(), std::string(c.Label) == "Multiple occurrences of Symbol") << c.Typed;
  }
  // Only the instruments of the filter are looked up.
  TFrameSymbolLookup futures;
  futures.Setup(InstrumentKind(itFuture), false, false);
  futures.SetSymbol("BHP", "ASX", 0, false);
  EXPECT_FALSE(IsValidSymbolRec(futures.GetSymbolRec()));
}

TEST_F(SymbolLookup, NotifiesOnceWhenAskedAndSearchesSeveralListingsExactly) {
  TFrameSymbolLookup frame;
  std::vector<TSymbolRec> chosen;
  frame.OnSymbolSelected = [&](TFrameSymbolLookup*, bool Found, const TSymbolRec& R) {
    if (Found) chosen.push_back(R);
  };
  frame.SetSymbol("BHP", "ASX", 1, false);
  EXPECT_TRUE(chosen.empty());
  frame.SetSymbol("cba", "ASX", 1, true);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].Description, "Commonwealth Bank");
  // Clicking the label of a code with several listings asks for an exact symbol search.
  frame.SetSymbol("DUAL", "LSE", 0, false);
  bool exact = false;
  TfrmSymbolSearch::Runner() = [&](TfrmSymbolSearch& D) {
    exact = D.ExactSymbolOnShow;
    return false;
  };
  auto* label = frame.findChild<QLabel*>("lblDescription");
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(label, &release);
  EXPECT_TRUE(exact);
}

TEST_F(SymbolLookup, RefusesCodesThatAreNotListedWithTheSystemsText) {
  RecordedDialogs dialogs;
  TFrameSymbolLookup frame;
  EXPECT_FALSE(frame.ValidateSymbol());
  const std::string notListed =
      "The Symbol/Exchange combination you have entered does not exist in your local symbol listing.\r\r"
      "Would you like to search for the symbol?";
  frame.SetSymbol("ZZZ", "ASX", 0, false);
  dialogs.Answers = {mrNo};
  EXPECT_FALSE(frame.ValidateSymbol());
  EXPECT_EQ(dialogs.Texts, (std::vector<std::string>{"Please Enter a Symbol.", notListed}));

  // Yes opens the search with the typed text and expired contracts ticked;
  // the security found there becomes the choice.
  dialogs.Answers = {mrYes};
  std::string preset;
  bool expired = false;
  TfrmSymbolSearch::Runner() = [&](TfrmSymbolSearch& D) {
    preset = D.findChild<QLineEdit*>("edtSearchData")->text().toStdString();
    expired = D.findChild<QCheckBox*>("chkIncludeExpiredContracts")->isChecked();
    D.findChild<QLineEdit*>("edtSearchData")->setText("micro");
    D.findChild<QPushButton*>("btnSearch")->click();
    D.findChild<QPushButton*>("btnOK")->click();
    return D.result() == QDialog::Accepted;
  };
  EXPECT_TRUE(frame.ValidateSymbol());
  EXPECT_EQ(preset, "ZZZ");
  EXPECT_TRUE(expired);
  const TSymbolRec rec = frame.GetSymbolRec();
  EXPECT_EQ(SymbolRecToShortKey(rec), "MSFT;NASD;1");
  EXPECT_EQ(frame.GetExchange(), "NASD");
}

TEST_F(SymbolLookup, SearchDialogMessagesAndChoice) {
  RecordedDialogs dialogs;
  TfrmSymbolSearch d;
  d.findChild<QPushButton*>("btnOK")->click();  // nothing searched yet
  d.findChild<QRadioButton*>("optSymbol")->setChecked(true);
  d.findChild<QRadioButton*>("rbtnExactMatch")->setChecked(true);
  d.findChild<QLineEdit*>("edtSearchData")->setText("nothing");
  d.findChild<QPushButton*>("btnSearch")->click();
  d.findChild<QLineEdit*>("edtSearchData")->setText("dual");
  d.findChild<QPushButton*>("btnSearch")->click();
  auto* grid = d.findChild<QTreeWidget*>("grdResults");
  ASSERT_EQ(grid->topLevelItemCount(), 2);
  grid->clearSelection();
  grid->setCurrentItem(nullptr);
  d.findChild<QPushButton*>("btnOK")->click();
  EXPECT_EQ(dialogs.Texts, (std::vector<std::string>{"Please search for Securities using the Criteria and Filters on the Left.",
                                                     "There were no Securities found that matched your Search Criteria.",
                                                     "Please select a Security from the List."}));
  grid->setCurrentItem(grid->topLevelItem(1));
  d.findChild<QPushButton*>("btnOK")->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.ChosenSymbols, "DUAL");
  EXPECT_EQ(d.ChosenExchanges, grid->topLevelItem(1)->text(1).toStdString());
  EXPECT_EQ(d.ChosenSymbolRec.Description, grid->topLevelItem(1)->text(3).toStdString());
}

TEST_F(SymbolLookup, KeepsRecentSymbolsAndCompletesFromThem) {
  RecordedDialogs dialogs;
  for (const char* code : {"BHP", "CBA"}) {
    TFrameSymbolLookup frame;
    frame.SetSymbol(code, "ASX", 0, false);
    ASSERT_TRUE(frame.ValidateSymbol());
  }
  TMRUSymbolList* recent = SymbolsDatabase->GetRecentSymbols();
  ASSERT_EQ(recent->Count(), 2);
  EXPECT_EQ(recent->GetItem(0)->Symbol, "BHP");

  TFrameSymbolLookup frame;
  frame.SetExchange("NYSE");
  auto* box = frame.findChild<QLineEdit*>("edSymbol");
  Type(box, "c");  // no code "C" is listed: the recent CBA completes it
  EXPECT_EQ(box->text(), "CBA");
  EXPECT_EQ(box->selectedText(), "BA");
  EXPECT_EQ(frame.GetExchange(), "ASX");
  EXPECT_EQ(SymbolRecToShortKey(frame.GetSymbolRec()), "CBA;ASX;2");
  Key(box, Qt::Key_Backspace);  // removes the completion and does not complete again
  EXPECT_EQ(box->text(), "C");
  EXPECT_FALSE(IsValidSymbolRec(frame.GetSymbolRec()));

  Type(box, "b");  // "cb" completes again
  EXPECT_EQ(box->text(), "CBA");
  Key(box, Qt::Key_Up);  // pages to the entry before
  EXPECT_EQ(box->text(), "BHP");
  EXPECT_EQ(box->selectedText(), "BHP");
  Key(box, Qt::Key_Up);  // nothing before the first: stays
  EXPECT_EQ(box->text(), "BHP");
  Key(box, Qt::Key_PageDown);  // fewer than eight left: stays
  EXPECT_EQ(box->text(), "BHP");
  Key(box, Qt::Key_Down);
  EXPECT_EQ(box->text(), "CBA");
  EXPECT_EQ(frame.GetSymbolRec().Symbol, "CBA");
}

}  // namespace
}  // namespace mivo::test
