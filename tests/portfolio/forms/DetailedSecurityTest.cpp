// "Detailed Symbol Information" opened from a window's Information command and
// from the main frame's New Security, and "Detailed Futures Information",
// over the symbol tables of a temporary folder, offscreen.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/RemoteData.h"
#include "options/OptionProc.h"
#include "options/UnderlyingAssets.h"
#include "portfolio/forms/DetailedSecurityForm.h"
#include "portfolio/forms/EntryDialogSupport.h"
#include "shell/forms/MainForm.h"
#include "tests/database/SymbolsDbFixture.h"
#include "tests/portfolio/forms/DialogPicture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"
#include "tests/watchlists/FakeQuoteRouter.h"

namespace mivo::test {
namespace {

class DetailedSecurityTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    InstallDetailedSecurityDialogs();
    ASSERT_TRUE(symbols->EnsureOpen());
    AddLocal({"BHP", "ASX", 1, "Stock", "BHP Group"});
    AddLocal({"XJO", "ASX", 1, "Index", "ASX 200"});
    AddLocal({"AAA", "ASX", 1, "Stock", "Alpha"});
    AddLocal({"BBB", "ASX", 1, "Stock", "Beta"});
    AddRemote({"MYSPR", "USER", 1, "Stock", "my spread", 7});
  }
  void TearDown() override {
    frame.reset();
    ChartActionHooks().ShowSymbolInformation = nullptr;
    DetailedSecurityDialogs() = {};
    FreeUnderlyingAssets();
    SetOptionServices(previousServices);
    SymbolsDbFixture::TearDown();
  }

  // Runs the command and acts in the symbol dialog it shows.
  static void InDialog(const std::function<void()>& Command,
                       const std::function<void(TfrmDetailedSecurityInformation&)>& Act) {
    bool seen = false;
    OnNextModal([&](QDialog* d) {
      auto* dialog = dynamic_cast<TfrmDetailedSecurityInformation*>(d);
      seen = dialog != nullptr;
      if (dialog) Act(*dialog);
      if (d->isVisible()) d->done(QDialog::Rejected);
    });
    Command();
    EXPECT_TRUE(seen);
  }

  // A window's Information command on the symbol.
  void FromInformation(const TSymbolRec& Record, const std::function<void(TfrmDetailedSecurityInformation&)>& Act) {
    ASSERT_TRUE(ChartActionHooks().ShowSymbolInformation);
    InDialog([&] { ChartActionHooks().ShowSymbolInformation(Record); }, Act);
  }

  // The main frame's New Security.
  void FromNewSecurity(const std::function<void(TfrmDetailedSecurityInformation&)>& Act) {
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    frame->setEnabled(true);
    frame->show();
    QAction* action = frame->findChild<QAction*>("actNewSecurity");
    ASSERT_NE(action, nullptr);
    InDialog([&] { action->trigger(); }, Act);
  }

  template <class T>
  static T* Find(QWidget& w, const char* name) {
    T* child = w.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  static std::string Text(QWidget& w, const char* name) { return Find<QLineEdit>(w, name)->text().toStdString(); }
  static bool TabShown(TfrmDetailedSecurityInformation& d, const char* caption) {
    auto* tabs = Find<QTabWidget>(d, "PageControl1");
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == caption) return tabs->isTabVisible(i);
    return false;
  }
  // The remote-symbols row of the code, as column texts.
  std::map<std::string, std::string> RemoteRow(const std::string& code) {
    TCBTable& t = symbols->cbtblRemoteSymbols;
    std::map<std::string, std::string> row;
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("SYMBOL_ID").AsString() == code)
        for (const char* f : SymbolsFields) row[f] = t.FieldByName(f).AsString();
    return row;
  }

  TempDir program;
  std::unique_ptr<TfrmMain> frame;
  TOptionServices previousServices = OptionServices();
};

TEST_F(DetailedSecurityTest, ShowsListingAndPagesByInstrument) {
  struct Case {
    TSymbolRec rec;
    std::string description, instrument;
    bool dividends, user;
  };
  const Case cases[] = {
      {Rec("BHP", "ASX", 1), "BHP Group", "Stock", true, false},
      {Rec("XJO", "ASX", 1), "ASX 200", "Index", false, false},
      {Rec("NOPE", "ASX", 1), "N/A", "N/A", false, false},
      {Rec("MYSPR", "USER", 1), "my spread", "Stock", true, true},
  };
  for (const Case& c : cases) {
    FromInformation(c.rec, [&](TfrmDetailedSecurityInformation& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), "Detailed Symbol Information");
      EXPECT_EQ(Text(d, "edSymbol"), c.rec.Symbol);
      EXPECT_EQ(Text(d, "edDescription"), c.description);
      EXPECT_EQ(Text(d, "edtInstrument"), c.instrument);
      EXPECT_EQ(TabShown(d, "Dividends"), c.dividends) << c.rec.Symbol;
      EXPECT_TRUE(TabShown(d, "Daily Data"));
      EXPECT_EQ(Find<QPushButton>(d, "btnEditSymbol")->isVisible(), c.user);
      EXPECT_EQ(Find<QPushButton>(d, "btnOK")->isVisible(), c.user);
      EXPECT_EQ(Find<QGroupBox>(d, "grpSpread")->isVisible(), c.user);
      EXPECT_TRUE(Find<QLineEdit>(d, "edSymbol")->isReadOnly());
      if (c.user) KeepWidgetPicture(d, "detailed-symbol-user.png");
    });
  }
}

TEST_F(DetailedSecurityTest, OkWithoutEditStoresNothing) {
  const auto before = RemoteRow("MYSPR");
  FromInformation(Rec("MYSPR", "USER", 1), [&](TfrmDetailedSecurityInformation& d) {
    Find<QPushButton>(d, "btnOK")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
  });
  EXPECT_EQ(RemoteRow("MYSPR"), before);
}

TEST_F(DetailedSecurityTest, NewSecurityStoresRowAndSpread) {
  FromNewSecurity([&](TfrmDetailedSecurityInformation& d) {
    EXPECT_TRUE(d.EditMode());
    EXPECT_EQ(Text(d, "edtExchange"), "USER");
    auto* instrument = Find<QComboBox>(d, "cbxInstrument");
    EXPECT_TRUE(instrument->isVisible());
    EXPECT_FALSE(Find<QLineEdit>(d, "edtInstrument")->isVisible());
    EXPECT_EQ(instrument->currentIndex(), instrument->count() > 0 ? 0 : -1);
    EXPECT_EQ(Find<QPushButton>(d, "btnClose")->text(), "Cancel");
    EXPECT_TRUE(Find<QPushButton>(d, "btnOK")->isDefault());
    EXPECT_FALSE(Find<QLineEdit>(d, "edSymbol")->isReadOnly());
    Find<QLineEdit>(d, "edSymbol")->setText("MYNEW");
    Find<QDateEdit>(d, "dtpExpiryDate")->setDate(QDate(2025, 3, 21));

    Find<QToolButton>(d, "imgDown")->click();
    EXPECT_TRUE(Find<TFrameSymbolLookup>(d, "FrameSymbolLookup1")->isVisible());
    Find<TFrameSymbolLookup>(d, "FrameSymbolLookup1")->SetSymbolRec(Rec("AAA", "ASX", 1));
    Find<TFrameSymbolLookup>(d, "FrameSymbolLookup2")->SetSymbolRec(Rec("BBB", "ASX", 1));
    Find<QLineEdit>(d, "edSpread1")->setText("2");
    auto* op = Find<QToolButton>(d, "SpeedButton1");
    std::vector<std::string> captions;
    for (int i = 0; i < 4; ++i) {
      op->click();
      captions.push_back(op->text().toStdString());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"-", "*", "/", "+"}));
    op->click();
    Find<QToolButton>(d, "imgUp")->click();
    EXPECT_EQ(Find<QLabel>(d, "lblSpread")->text().toStdString(), "2 AAA - BBB");
    EXPECT_EQ(Text(d, "edDescription"), "2 AAA - BBB");
    instrument->setCurrentIndex(instrument->findText("Stock"));
    KeepWidgetPicture(d, "detailed-symbol-new.png");
    Find<QPushButton>(d, "btnOK")->click();
    EXPECT_FALSE(d.isVisible());
  });
  const auto row = RemoteRow("MYNEW");
  ASSERT_FALSE(row.empty());
  EXPECT_EQ(row.at("EXCH_CODE"), "USER");
  EXPECT_EQ(row.at("OCCURRENCE"), "1");
  EXPECT_EQ(row.at("DESC"), "2 AAA - BBB");
  EXPECT_EQ(row.at("INSTRUMENT"), "Stock");
  EXPECT_EQ(row.at("ROOT_SYM"), "");
  std::int32_t q1 = -1, q2 = -1, q3 = -1;
  std::string s1, s2, s3, o1, o2;
  ASSERT_TRUE(SymbolsDatabase->GetSpread(Rec("MYNEW", "USER", 1), q1, q2, q3, s1, s2, s3, o1, o2));
  EXPECT_EQ(q1, 2);
  EXPECT_EQ(q2, 0);  // an empty quantity is stored as 0
  EXPECT_EQ(q3, 0);
  EXPECT_EQ(s1, "AAA;ASX;1");
  EXPECT_EQ(s2, "BBB;ASX;1");
  EXPECT_EQ(o1, "-");
  EXPECT_EQ(o2, "+");

  // Shown again: quantities 0 as empty, the formula label from the stored spread.
  FromInformation(Rec("MYNEW", "USER", 1), [&](TfrmDetailedSecurityInformation& d) {
    EXPECT_EQ(Text(d, "edSpread1"), "2");
    EXPECT_EQ(Text(d, "edSpread2"), "");
    EXPECT_EQ(Find<QLabel>(d, "lblSpread")->text().toStdString(), "2 AAA - BBB");
  });
}

TEST_F(DetailedSecurityTest, EditingUserSymbolKeepsItsClassification) {
  FromInformation(Rec("MYSPR", "USER", 1), [&](TfrmDetailedSecurityInformation& d) {
    Find<QPushButton>(d, "btnEditSymbol")->click();
    EXPECT_TRUE(d.EditMode());
    auto* expiry = Find<QDateEdit>(d, "dtpExpiryDate");
    EXPECT_EQ(expiry->date(), expiry->minimumDate());  // no expiry, whatever the symbol held
    EXPECT_EQ(Find<QComboBox>(d, "cbxInstrument")->currentIndex(), 0);
    Find<QLineEdit>(d, "edDescription")->setText("renamed");
    auto* instrument = Find<QComboBox>(d, "cbxInstrument");
    instrument->setCurrentIndex(instrument->findText("Stock"));
    Find<QPushButton>(d, "btnOK")->click();
  });
  const auto row = RemoteRow("MYSPR");
  EXPECT_EQ(row.at("DESC"), "renamed");
  EXPECT_EQ(row.at("CLASS_ID"), "7");
}

TEST_F(DetailedSecurityTest, FailedSaveKeepsDialogOpen) {
  DialogRecorder boxes;
  FromNewSecurity([&](TfrmDetailedSecurityInformation& d) {
    Find<QLineEdit>(d, "edSymbol")->setText("LOST");
    symbols.reset();  // the symbol tables go away under the dialog
    Find<QPushButton>(d, "btnOK")->click();
    EXPECT_TRUE(d.isVisible());
  });
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "The symbol LOST could not be saved.");
}

TEST_F(DetailedSecurityTest, DailyDataAsksRouterFromStartDate) {
  auto* router = new FakeQuoteRouter;
  FreeRemoteData();
  auto previous = SetRemoteDataFactory([router] { return std::unique_ptr<TRemoteData>(router); });
  DialogRecorder boxes;
  FromInformation(Rec("BHP", "ASX", 1), [&](TfrmDetailedSecurityInformation& d) {
    auto* tabs = Find<QTabWidget>(d, "PageControl1");
    tabs->setCurrentIndex(2);
    EXPECT_EQ(Text(d, "edDateFrom"), "none");
    EXPECT_EQ(Text(d, "edDateTo"), "none");
    EXPECT_EQ(QDateToDay(Find<QDateEdit>(d, "deDateFrom")->date()), mivo::Today() - 365);
    EXPECT_EQ(QDateToDay(Find<QDateEdit>(d, "deDateTo")->date()), mivo::Today());
    auto* update = Find<QPushButton>(d, "btnUpdate");
    update->setEnabled(true);  // the fake serves every exchange
    update->click();
    ASSERT_EQ(router->requests.size(), 1u);
    EXPECT_EQ(router->requests[0].flags, 4);
    EXPECT_EQ(router->requests[0].key, "BHP;ASX;1");
    EXPECT_TRUE(router->Observes(&d));
    // Without a start date nothing is sent.
    auto* from = Find<QDateEdit>(d, "deDateFrom");
    from->setDate(from->minimumDate());
    update->click();
    EXPECT_EQ(router->requests.size(), 1u);
  });
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Please enter a Valid Date to retrive data from.");
  EXPECT_FALSE(router->Observes(nullptr));
  FreeRemoteData();
  SetRemoteDataFactory(previous);
}

TEST_F(DetailedSecurityTest, DividendsAddedEditedDeletedKeepOrder) {
  std::vector<std::string> deleted;
  TOptionServices services;
  services.LoadDividends = [](TDividendList& List, const TSymbolRec&, TDateTime, TDateTime) {
    List.Clear();
    List.AddDividend(std::make_unique<TDividend>(0.5, EncodeDate(2024, 3, 1)));
    List.AddDividend(std::make_unique<TDividend>(0.25, EncodeDate(2023, 9, 1)));
    List.DividendYield = 0.015;
    return true;
  };
  services.DeleteDividend = [&](const TSymbolRec&, const TDividend& D) {
    deleted.push_back(FormatFloat("0.00", D.Amount));
  };
  SetOptionServices(services);
  struct Entry {
    bool add;
    TDateTime exDate;
    double amount;
  };
  std::vector<Entry> asked;
  TDateTime nextDate = 0;
  double nextAmount = 0;
  DetailedSecurityDialogs().DividendEntry = [&](bool Add, const TSymbolRec& Symbol, TDateTime& ExDate,
                                                double& Amount) {
    EXPECT_EQ(Symbol.Symbol, "BHP");
    asked.push_back({Add, ExDate, Amount});
    ExDate = nextDate;
    Amount = nextAmount;
    return true;
  };
  DialogRecorder boxes;
  FromInformation(Rec("BHP", "ASX", 1), [&](TfrmDetailedSecurityInformation& d) {
    auto* list = Find<QTreeWidget>(d, "lvDividends");
    auto rows = [&] {
      std::vector<std::string> r;
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        r.push_back(list->topLevelItem(i)->text(0).toStdString() + " " + list->topLevelItem(i)->text(1).toStdString());
      return r;
    };
    EXPECT_EQ(Text(d, "edDividendRate"), "1.50%");
    EXPECT_EQ(rows(), (std::vector<std::string>{"1 Sep 2023 $0.25", "1 Mar 2024 $0.50"}));
    nextDate = EncodeDate(2023, 12, 1);
    nextAmount = 0.3125;
    Find<QPushButton>(d, "btnAdd")->click();
    EXPECT_EQ(rows(), (std::vector<std::string>{"1 Sep 2023 $0.25", "1 Dec 2023 $0.3125", "1 Mar 2024 $0.50"}));
    // The first row edited to a date after the others moves to the end.
    list->setCurrentItem(list->topLevelItem(0));
    nextDate = EncodeDate(2024, 6, 3);
    nextAmount = 0.4;
    Find<QPushButton>(d, "btnEdit")->click();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[1].add);
    EXPECT_EQ(asked[1].exDate, EncodeDate(2023, 9, 1));
    EXPECT_DOUBLE_EQ(asked[1].amount, 0.25);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1 Dec 2023 $0.3125", "1 Mar 2024 $0.50", "3 Jun 2024 $0.40"}));
    auto* tabs = Find<QTabWidget>(d, "PageControl1");
    tabs->setCurrentIndex(1);
    KeepWidgetPicture(d, "detailed-symbol-dividends.png");
    tabs->setCurrentIndex(0);
    // Delete asks first; No keeps the row.
    list->setCurrentItem(list->topLevelItem(1));
    boxes.Answer(mrNo);
    Find<QPushButton>(d, "btnDelete")->click();
    EXPECT_EQ(rows().size(), 3u);
    boxes.Answer(mrYes);
    Find<QPushButton>(d, "btnDelete")->click();
    EXPECT_EQ(rows(), (std::vector<std::string>{"1 Dec 2023 $0.3125", "3 Jun 2024 $0.40"}));
  });
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].text, "Are you sure you wish to delete this dividend entry?");
  EXPECT_EQ(deleted, (std::vector<std::string>{"0.50"}));
}

TEST_F(DetailedSecurityTest, OptionShowsPricesAndItsSidesGreeks) {
  AddLocal({"BHPC45", "ASX", 1, "Option", "BHP call", 0, 0, "BHP;ASX;1"});
  AddLocal({"BHPP45", "ASX", 1, "Option", "BHP put", 0, 0, "BHP;ASX;1"});
  const std::int32_t expiry = static_cast<std::int32_t>(DayNumber(mivo::Today())) + 60;
  TOptionServices services;
  services.ReadOptionDetails = [&](TOptionBase& o) {
    o.OptionType = o.Symbol == "BHPC45" ? otCall : otPut;
    o.Strike = 45;
    o.ExpiryDate = expiry;
    o.Underlying = Rec("BHP", "ASX", 1);
    o.Last = o.OptionType == otCall ? 2.5 : 1.75;
    return true;
  };
  services.LoadOptionChain = [](TOptionList& Calls, TOptionList& Puts, TDateTime, const TSymbolRec&) {
    for (const char* code : {"BHPC45", "BHPP45"}) {
      TSymbolRec r = Rec(code, "ASX", 1);
      r.Instrument = "Option";
      auto o = TOption::CreateFor(r, 0, false);
      (o->OptionType == otCall ? Calls : Puts).AddOption(std::move(o));
    }
  };
  SetOptionServices(services);
  std::map<std::string, std::map<std::string, std::string>> shown;
  for (const char* code : {"BHPC45", "BHPP45"}) {
    FromInformation(Rec(code, "ASX", 1), [&](TfrmDetailedSecurityInformation& d) {
      EXPECT_TRUE(Find<QGroupBox>(d, "grpOptionPrice")->isVisible());
      EXPECT_GE(d.height(), 452);
      EXPECT_TRUE(TabShown(d, "Dividends"));
      EXPECT_EQ(Find<QLabel>(d, "lblLastTraded")->text(), "");  // never traded
      for (const char* f : {"edPriceLast", "edPriceModel", "edPriceDelta", "edPriceGamma"})
        shown[code][f] = Text(d, f);
      if (std::string(code) == "BHPC45") KeepWidgetPicture(d, "detailed-symbol-option.png");
    });
  }
  for (const auto& [code, texts] : shown) {
    for (const auto& [field, text] : texts) {
      if (field == "edPriceLast") continue;
      ASSERT_FALSE(text.empty()) << code << " " << field;
      const auto dot = text.find('.');
      EXPECT_TRUE(dot == std::string::npos || text.size() - dot - 1 <= 4) << text;  // "0.####"
    }
  }
  // The quoted last of each side (its display text, not the model's).
  EXPECT_EQ(shown["BHPC45"]["edPriceLast"], "2.500");
  EXPECT_EQ(shown["BHPP45"]["edPriceLast"], "1.750");
}

// Futures Specs reads the root past a filter another user left on the
// futures-root table, and leaves the filter as it found it.
TEST_F(DetailedSecurityTest, FuturesSpecsReadsTheRootPastATableFilterAndPutsItBack) {
  SymbolsDatabase->AddFuturesRoot(FuturesRoot("YT", "Interest", "Bonds"));
  AddLocal({"YTM24", "SFE", 1, "Future", "YT June 2024", 0, 0, "YT;SFE;1"});
  TCBTable& roots = symbols->cbtblFuturesRoot;
  FromInformation(Rec("YTM24", "SFE", 1), [&](TfrmDetailedSecurityInformation& d) {
    auto* button = Find<QPushButton>(d, "btnFuturesSpecifications");
    ASSERT_TRUE(button->isVisible());
    roots.SetFilter("ROOTSYMBOL='ZZ'");
    roots.SetFiltered(true);
    roots.First();
    std::string root, exchange;
    bool filteredWhileShown = true;
    OnModalNamed("frmDetailedFuturesInformation", [&](QDialog* f) {
      root = Text(*f, "edtRootSymbol");
      exchange = Text(*f, "edtExchange");
      filteredWhileShown = roots.Filtered();
      f->done(QDialog::Accepted);
    });
    button->click();
    EXPECT_EQ(root, "YT");
    EXPECT_EQ(exchange, "SFE");
    EXPECT_FALSE(filteredWhileShown);
    EXPECT_EQ(roots.Filter(), "ROOTSYMBOL='ZZ'");
    EXPECT_TRUE(roots.Filtered());
    roots.SetFilter("");
    roots.SetFiltered(false);
    // An unfiltered table stays unfiltered.
    OnModalNamed("frmDetailedFuturesInformation", [&](QDialog* f) { f->done(QDialog::Accepted); });
    button->click();
    EXPECT_EQ(roots.Filter(), "");
    EXPECT_FALSE(roots.Filtered());
  });
}

TEST_F(DetailedSecurityTest, FuturesRootWithAndWithoutAt) {
  SymbolsDatabase->AddFuturesRoot(FuturesRoot("YT", "Interest", "Bonds"));
  for (const std::string code : {"YT", "@YT"}) {
    TfrmDetailedFuturesInformation d;
    d.ShowRoot(code);
    EXPECT_EQ(Text(d, "edtRootSymbol"), "YT") << code;
    EXPECT_EQ(Text(d, "edtExchange"), "SFE");
    EXPECT_EQ(Text(d, "edtSubClass"), "Interest");
    EXPECT_EQ(Text(d, "edtMinFluctuation"), "0.01");
    EXPECT_EQ(Text(d, "edtMinFluctuationValue"), "10");
    EXPECT_TRUE(Find<QCheckBox>(d, "chkMonth3")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(d, "chkMonth4")->isChecked());
    if (code == "YT") {
      d.show();
      KeepWidgetPicture(d, "detailed-futures.png");
    }
  }
  TfrmDetailedFuturesInformation unknown;
  unknown.ShowRoot("ZZ");
  EXPECT_EQ(Text(unknown, "edtExchange"), "N/A");
  EXPECT_FALSE(Find<QCheckBox>(unknown, "chkMonth3")->isChecked());
}

}  // namespace
}  // namespace mivo::test
