// The symbol search dialog's searches, choices, settings and information
// menu, the symbol lookup dialog, the Teach command that opens it from the
// main menu, and pictures of the entry frame's description label.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "LookupTestSupport.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/SymbolLookupForm.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/ObjectFilers.h"
#include "platform/qt/SystemColors.h"
#include "settings/FormSettings.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

class SymbolDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    Store = std::make_unique<SymbolsStore>();
    const TDateTime past = EncodeDate(2023, 6, 1), later = EncodeDate(2024, 6, 1);
    for (const TSymbolRow& r : std::vector<TSymbolRow>{{"BHP", "ASX", 1, "Stock", "BHP Group"},
                                                       {"CBA", "ASX", 1, "Stock", "Commonwealth Bank"},
                                                       {"CBA", "ASX", 2, "Stock", "Commonwealth Bank New"},
                                                       {"DUAL", "ASX", 1, "Stock", "Dual Australia"},
                                                       {"DUAL", "NYSE", 1, "Stock", "Dual America"},
                                                       {"AB", "ASX", 1, "Stock", "Alpha & Beta Mining"},
                                                       {"OLD", "ASX", 1, "Stock", "Old Mining Ltd", 0, past},
                                                       {"NEW", "ASX", 1, "Stock", "New mining Ltd", 0, later}})
      Store->AddLocal(r);
  }
  void TearDown() override {
    TfrmSymbolSearch::Runner() = nullptr;
    TFrameSymbolLookup::Beep() = [] { QApplication::beep(); };
    ChartActionHooks() = TChartActionHooks();
    Store.reset();
  }
  static void Key(QWidget* W, int K) { PressKey(W, K); }
  static void Type(QLineEdit* Box, const QString& Text) { TypeText(Box, Text); }
  // Runs a search with the criteria given; the codes of the grid's rows.
  static std::vector<std::string> Search(TfrmSymbolSearch& D, const char* Match, bool BySymbol, const char* Text,
                                         bool Expired = false) {
    D.findChild<QRadioButton*>(Match)->setChecked(true);
    D.findChild<QRadioButton*>(BySymbol ? "optSymbol" : "optDescription")->setChecked(true);
    D.findChild<QLineEdit*>("edtSearchData")->setText(Text);
    D.findChild<QCheckBox*>("chkIncludeExpiredContracts")->setChecked(Expired);
    D.findChild<QPushButton*>("btnSearch")->click();
    std::vector<std::string> codes;
    auto* grid = D.findChild<QTreeWidget*>("grdResults");
    for (int i = 0; i < grid->topLevelItemCount(); ++i)
      codes.push_back(grid->topLevelItem(i)->text(0).toStdString() + ";" + grid->topLevelItem(i)->text(1).toStdString());
    std::sort(codes.begin(), codes.end());
    return codes;
  }
  std::unique_ptr<SymbolsStore> Store;
};

using Codes = std::vector<std::string>;

TEST_F(SymbolDialogs, SearchesByMatchTextAndExpiry) {
  RecordedDialogs dialogs;
  TfrmSymbolSearch d;
  // An empty text lists everything, whatever the match.
  EXPECT_EQ(Search(d, "rbtnExactMatch", true, "").size(), 7u);
  EXPECT_EQ(Search(d, "rbtnContains", false, "MINING"), (Codes{"AB;ASX", "NEW;ASX"}));
  EXPECT_EQ(Search(d, "rbtnContains", false, "mining", true), (Codes{"AB;ASX", "NEW;ASX", "OLD;ASX"}));
  EXPECT_EQ(Search(d, "rbtnStartsWith", true, "c"), (Codes{"CBA;ASX", "CBA;ASX"}));
  EXPECT_EQ(Search(d, "rbtnExactMatch", true, "DUA"), Codes{});
  EXPECT_EQ(dialogs.Texts, (std::vector<std::string>{"There were no Securities found that matched your Search Criteria."}));
  EXPECT_EQ(d.findChild<QLabel*>("Label5")->text(), "Symbol");
  EXPECT_FALSE(d.findChild<QAction*>("mnuViewInformation")->isEnabled());
}

TEST_F(SymbolDialogs, ChoosesOneOrSeveralSecurities) {
  RecordedDialogs dialogs;
  {
    TfrmSymbolSearch d;
    d.findChild<QPushButton*>("btnOK")->click();
    EXPECT_EQ(dialogs.Texts.back(), "Please search for Securities using the Criteria and Filters on the Left.");
    Search(d, "rbtnExactMatch", true, "CBA");
    auto* grid = d.findChild<QTreeWidget*>("grdResults");
    grid->setCurrentItem(grid->topLevelItem(1));
    d.findChild<QPushButton*>("btnOK")->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    const TSymbolRec& r = d.ChosenSymbolRec;
    const std::string occurrence = r.Description == "Commonwealth Bank New" ? "2" : "1";
    EXPECT_EQ(r.Symbol + ";" + r.Exchange + ";" + std::to_string(r.Occurrence) + ";" + r.Instrument + ";" + r.Description,
              "CBA;ASX;" + occurrence + ";Stock;" + grid->topLevelItem(1)->text(3).toStdString());
    EXPECT_EQ(d.ChosenOccurrence, r.Occurrence);
    EXPECT_EQ(d.ChosenSymbols + ";" + d.ChosenExchanges + ";" + d.ChosenInstruments, "CBA;ASX;Stock");
    EXPECT_EQ(d.ChosenList.Count(), 1);
  }
  TfrmSymbolSearch d;
  d.SetMultiSelect(true);
  Search(d, "rbtnExactMatch", true, "DUAL");
  auto* grid = d.findChild<QTreeWidget*>("grdResults");
  ASSERT_EQ(grid->topLevelItemCount(), 2);
  grid->clearSelection();
  grid->topLevelItem(1)->setSelected(true);
  grid->topLevelItem(0)->setSelected(true);
  d.findChild<QPushButton*>("btnOK")->click();
  ASSERT_EQ(d.result(), QDialog::Accepted);
  ASSERT_EQ(d.ChosenList.Count(), 2);
  EXPECT_EQ(d.ChosenSymbols, "DUAL;DUAL");
  EXPECT_EQ(d.ChosenExchanges, d.ChosenList.GetItem(0)->Exchange + ";" + d.ChosenList.GetItem(1)->Exchange);
  EXPECT_EQ(d.ChosenInstruments, "Stock;Stock");
  EXPECT_EQ(d.ChosenOccurrence, 0);
  EXPECT_FALSE(IsValidSymbolRec(d.ChosenSymbolRec));
}

TEST_F(SymbolDialogs, ASecurityTheDatabaseNoLongerListsIsKeptAmongTheRemoteSymbols) {
  TfrmSymbolSearch d;
  Search(d, "rbtnExactMatch", true, "BHP");
  // The listing goes away while the dialog is open.
  TCBTable& t = Store->symbols->cbtblSymbols;
  t.SetFiltered(false);
  for (t.First(); !t.Eof(); t.Next())
    if (Trim(t.FieldByName("SYMBOL_ID").AsString()) == "BHP") {
      t.Delete();
      break;
    }
  ASSERT_FALSE(SymbolsDatabase->SymbolExists(Store->Rec("BHP", "ASX", 1)));
  auto* grid = d.findChild<QTreeWidget*>("grdResults");
  grid->setCurrentItem(grid->topLevelItem(0));
  d.findChild<QPushButton*>("btnOK")->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(SymbolsDatabase->SymbolExists(Store->Rec("BHP", "ASX", 1)));
  EXPECT_EQ(Store->symbols->cbtblRemoteSymbols.RecordCount(), 1u);
}

TEST_F(SymbolDialogs, CriteriaAreRememberedWithTheirDefaults) {
  {
    TfrmSymbolSearch d;
    d.show();
    EXPECT_EQ(d.findChild<QComboBox*>("cbxMarket")->currentText(), "All");
    EXPECT_TRUE(d.findChild<QRadioButton*>("optDescription")->isChecked());
    EXPECT_TRUE(d.findChild<QRadioButton*>("rbtnStartsWith")->isChecked());
    EXPECT_EQ(d.findChild<QComboBox*>("cbxInstrument")->currentData().toString(), "Stock");
    d.findChild<QRadioButton*>("optSymbol")->setChecked(true);
    d.findChild<QRadioButton*>("rbtnContains")->setChecked(true);
    auto* inst = d.findChild<QComboBox*>("cbxInstrument");
    const int future = inst->findData("Future");
    ASSERT_GE(future, 0);
    inst->setCurrentIndex(future);
  }
  std::unique_ptr<TObjectFilerObject> stored = TFormSettings::GetSettings("frmSymbolSearch", Store->dir.Path().string() + "/");
  EXPECT_TRUE(stored->ReadBoolean("Contains", false));
  EXPECT_FALSE(stored->ReadBoolean("Description", true));
  EXPECT_FALSE(stored->ReadBoolean("ExactMatch", true));
  TfrmSymbolSearch again;
  again.show();
  EXPECT_TRUE(again.findChild<QRadioButton*>("optSymbol")->isChecked());
  EXPECT_TRUE(again.findChild<QRadioButton*>("rbtnContains")->isChecked());
  EXPECT_EQ(again.findChild<QComboBox*>("cbxInstrument")->currentData().toString(), "Future");
  EXPECT_EQ(again.findChild<QLabel*>("Label5")->text(), "Symbol");
}

TEST_F(SymbolDialogs, ViewInformationShowsTheFocusedRow) {
  TSymbolRec shown;
  ChartActionHooks().ShowSymbolInformation = [&](const TSymbolRec& R) { shown = R; };
  TfrmSymbolSearch d;
  Search(d, "rbtnExactMatch", true, "AB");
  auto* info = d.findChild<QAction*>("mnuViewInformation");
  ASSERT_TRUE(info->isEnabled());
  ASSERT_NE(d.findChild<QMenu*>("pmnuView"), nullptr);
  info->trigger();
  EXPECT_EQ(shown.Description, "Alpha & Beta Mining");
}

TEST_F(SymbolDialogs, TheFramesCasesOnAListing) {
  int beeps = 0;
  TFrameSymbolLookup::Beep() = [&] { ++beeps; };
  RecordedDialogs dialogs;
  for (const char* code : {"AB", "BHP", "CBA"}) {
    TFrameSymbolLookup f;
    f.SetSymbol(code, "ASX", 0, false);
    ASSERT_TRUE(f.ValidateSymbol());
  }
  TFrameSymbolLookup frame;
  int selected = 0;
  frame.OnSymbolSelected = [&](TFrameSymbolLookup*, bool, const TSymbolRec&) { ++selected; };
  auto* box = frame.findChild<QLineEdit*>("edSymbol");
  Type(box, "BH");
  EXPECT_EQ(box->text(), "BHP");
  EXPECT_EQ(box->selectedText(), "P");
  Key(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text(), "BH");
  EXPECT_EQ(selected, 0);  // typing commits nothing
  Key(box, Qt::Key_Up);  // BH sorts after AB: the entry before it
  EXPECT_EQ(box->text(), "AB");
  Key(box, Qt::Key_Up);
  EXPECT_EQ(beeps, 1);  // nothing before the first
  Key(box, Qt::Key_PageDown);
  EXPECT_EQ(beeps, 2);  // fewer than eight left
  EXPECT_EQ(box->text(), "AB");
  Key(box, Qt::Key_Down);
  Key(box, Qt::Key_Down);
  Key(box, Qt::Key_Down);
  EXPECT_EQ(beeps, 3);  // nothing after the last
  EXPECT_EQ(box->text(), "CBA");
  frame.SetSymbol("BHP", "ASX", 0, true);
  EXPECT_EQ(selected, 1);
}

// The label's three looks: a description, nothing listed, several listings.
TEST_F(SymbolDialogs, PicturesOfTheDescriptionLabel) {
  TempDir pictures;
  struct {
    const char* Code;
    const char* Exchange;
    const char* Name;
  } states[] = {{"AB", "ASX", "symbol-label-found.png"},
                {"ZZZ", "ASX", "symbol-label-not-listed.png"},
                {"DUAL", "LSE", "symbol-label-several.png"}};
  for (const auto& s : states) {
    TfrmSymbolLookup d;
    d.Frame()->SetSymbol(s.Code, s.Exchange, 0, true);
    d.resize(380, 130);
    d.show();
    QApplication::processEvents();
    if (std::string(s.Code) == "AB") {
      EXPECT_EQ(d.findChild<QLabel*>("lblDescription")->text(), "Alpha & Beta Mining");
    }
    const auto file = pictures.Path() / s.Name;
    ASSERT_TRUE(d.grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, s.Name);
    EXPECT_EQ(d.findChild<QPushButton*>("btnOK")->isEnabled(), std::string(s.Code) == "AB") << s.Code;
    // The whole text fits: the label follows it, bold or not.
    auto* label = d.findChild<QLabel*>("lblDescription");
    EXPECT_GE(label->contentsRect().width(), QFontMetrics(label->font()).horizontalAdvance(label->text())) << s.Code;
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
  }
}

TEST_F(SymbolDialogs, TheLabelLightsUpUnderTheMouseAndWhenFocused) {
  TfrmSymbolLookup d;
  d.Frame()->SetSymbol("AB", "ASX", 0, false);
  d.resize(380, 130);
  d.show();
  QApplication::processEvents();
  auto* label = d.findChild<QLabel*>("lblDescription");
  auto fill = [label] {
    const QImage image = label->grab().toImage();
    return image.pixelColor(4, image.height() / 2);
  };
  EXPECT_EQ(fill(), platform::ToQColor(14275276));
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(label, &enter);
  EXPECT_EQ(fill(), platform::ToQColor(13811126));
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(label, &in);
  EXPECT_EQ(fill(), platform::ToQColor(11899525));
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(label, &out);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(label, &leave);
  EXPECT_EQ(fill(), platform::ToQColor(14275276));
  // Help goes to the help context of both dialogs.
  std::vector<int> help;
  FrameCommandHooks().ShowHelp = [&](int Context) { help.push_back(Context); };
  d.findChild<QPushButton*>("btnHelp")->click();
  TfrmSymbolSearch search;
  search.findChild<QPushButton*>("btnHelp")->click();
  EXPECT_EQ(help, (std::vector<int>{1630, 1630}));
  FrameCommandHooks() = TFrameCommandHooks();
}

TEST_F(SymbolDialogs, TheLookupDialogOffersOKOnlyForAListedSecurity) {
  RecordedDialogs dialogs;
  TfrmSymbolLookup d;
  auto* ok = d.findChild<QPushButton*>("btnOK");
  auto* box = d.findChild<QLineEdit*>("edSymbol");
  EXPECT_EQ(d.windowTitle(), "Symbol Lookup");
  EXPECT_FALSE(ok->isEnabled());
  Type(box, "DUA");
  EXPECT_FALSE(ok->isEnabled());
  Type(box, "L");  // listed on the selected exchange
  EXPECT_TRUE(ok->isEnabled());
  Key(box, Qt::Key_Backspace);
  EXPECT_FALSE(ok->isEnabled());
  box->clear();
  Type(box, "cba");
  EXPECT_TRUE(ok->isEnabled());
  ok->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.GetSymbol() + ";" + d.GetExchange() + ";" + std::to_string(d.GetOccurrence()), "CBA;ASX;2");
  EXPECT_EQ(d.GetDescription(), "Commonwealth Bank New");

  TfrmSymbolLookup search;
  search.findChild<QPushButton*>("btnSearch")->click();
  EXPECT_EQ(search.result(), kSymbolLookupSearch);
  EXPECT_TRUE(dialogs.Texts.empty());
}

TEST_F(SymbolDialogs, TeachFromTheMainMenuShowsTheLookupWithoutSearch) {
  RecordedDialogs dialogs;
  RegisterSymbolLookupDialogs();
  TfrmMain frame(Store->dir.Path().string() + "/");
  std::vector<std::vector<TSplitStep>> opened;
  FrameCommandHooks().OpenSplitScreen = [&](IMainFrame&, const std::vector<TSplitStep>& Steps, const TSymbolRec&,
                                             TVKTSecurity*) { opened.push_back(Steps); };
  QAction* teach = frame.findChild<QAction*>("mnuTeach");
  ASSERT_NE(teach, nullptr);
  bool searchShown = true;
  std::string title;
  OnNextModal([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    searchShown = d->findChild<QPushButton*>("btnSearch")->isVisible();
    ChooseSecurity(d, "BHP");
    d->findChild<QPushButton*>("btnOK")->click();
  });
  teach->trigger();
  EXPECT_EQ(title, "Symbol Lookup");
  EXPECT_FALSE(searchShown);
  // Listed, but without prices here there is nothing to train on (the chart
  // commands' tests teach with prices).
  EXPECT_EQ(dialogs.Texts, std::vector<std::string>{"There is No Data Available For BHP."});
  EXPECT_TRUE(opened.empty());
  FrameCommandHooks() = TFrameCommandHooks();
  UnregisterDialogClass("TfrmSymbolLookup");
  UnregisterDialogClass("TfrmSymbolSearch");
}

}  // namespace
}  // namespace mivo::test
