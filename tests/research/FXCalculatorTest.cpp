// The "FX Calculator" dialog opened by the main frame's command over the
// cross-rate table of a temporary folder, offscreen: the five calculators,
// the rates found directly, inverted or through the dollar, the settings,
// and "&Update" against a loopback data-update service.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "platform/Registry.h"
#include "research/forms/FXCalculator.h"
#include "research/forms/FXCustomCalculator.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/database/SymbolsDbFixture.h"
#include "tests/portfolio/forms/CurrencyTables.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

enum { kMargin, kMarginCall, kInterest, kProfit, kUnits };

class FXCalculatorTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    platform::TRegistry reg;
    reg.DeleteKey("\\" + KelvarnSettings()->BaseKey() + kFXCalculatorSection);
    RegisterFXCalculator();
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    frame->setEnabled(true);
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    TMainThreadDispatcher::Instance().ProcessPending();
    SymbolsDbFixture::TearDown();
  }

  void WriteRates(const std::vector<TRateRow>& rows) { WriteRateRows(*main, rows); }
  // The main frame's "FX Calculator" command, and what the test does in the dialog it shows.
  void FromCommand(const std::function<void(TfrmFXCalculator&)>& act) {
    bool seen = false;
    OnNextModal([&](QDialog* d) {
      auto* dialog = dynamic_cast<TfrmFXCalculator*>(d);
      seen = dialog != nullptr;
      if (dialog) act(*dialog);
      if (d->isVisible()) dialog ? dialog->btnClose->click() : d->reject();
    });
    QAction* action = frame->findChild<QAction*>("mitmFXCalculator");
    ASSERT_NE(action, nullptr);
    action->trigger();
    ASSERT_TRUE(seen);
  }
  static void Choose(QComboBox* box, const char* text) {
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text;
    box->setCurrentIndex(i);
  }
  template <class T>
  static T* In(QWidget* w, const char* name) {
    T* found = w->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  static std::string Text(QLineEdit* e) { return e->text().toStdString(); }
  static std::string Text(QLabel* l) { return l->text().toStdString(); }
  static std::vector<std::string> Items(QComboBox* box) {
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
    return items;
  }
  void Keep(QWidget* w, const std::string& name) {
    const std::filesystem::path file = program.Path() / name;
    ASSERT_TRUE(w->grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, name);
  }

  TempDir program;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(FXCalculatorTest, RatesComeDirectInvertedOrThroughTheDollar) {
  struct Case {
    const char* name;
    std::vector<TRateRow> rows;
    std::vector<std::string> accounts;
    const char* account;
    const char* pair;
    const char* r1;
    const char* r2;
    const char* label1;
    const char* label2;
  };
  const Case cases[] = {
      {"direct", {{"AUD", "USD", 0.78}, {"USD", "JPY", 110}}, {"AUD", "USD"}, "USD", "AUD/USD", "0.78", "1",
       "AUD / USD &Rate:", "USD / USD R&ate:"},
      {"inverted", {{"USD", "AUD", 1.25}}, {"USD"}, "USD", "USD/AUD", "1", "0.8", "USD / USD &Rate:",
       "AUD / USD R&ate:"},
      {"through the dollar", {{"EUR", "USD", 1.2}, {"GBP", "USD", 1.5}}, {"EUR", "GBP"}, "GBP", "EUR/USD", "0.8",
       "0.66666667", "EUR / GBP &Rate:", "USD / GBP R&ate:"},
      {"account balance", {{"EUR", "USD", 1.2}, {"GBP", "USD", 1.5}}, {"EUR", "GBP"}, "GBP", "Account Balance", "1",
       "1", "GBP / GBP &Rate:", "GBP / GBP R&ate:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRates(c.rows);
    DialogRecorder boxes;
    FromCommand([&](TfrmFXCalculator& d) {
      EXPECT_EQ(Items(d.cbPrimaryAccountCurrency), c.accounts);
      Choose(d.cbPrimaryAccountCurrency, c.account);
      Choose(d.cbCurrencyPair, c.pair);
      EXPECT_EQ(Text(d.edtFirstToPrimaryCurrencyRate), c.r1);
      EXPECT_EQ(Text(d.edtSecondToPrimaryCurrencyRate), c.r2);
      EXPECT_EQ(Text(d.lblFirstToPrimaryCurrencyRate), c.label1);
      EXPECT_EQ(Text(d.lblSecondToPrimaryCurrencyRate), c.label2);
      EXPECT_EQ(d.edtFirstToPrimaryCurrencyRate->TextColor(), QColor(Qt::black));
      // Every calculator has the context.
      for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(d.Calculator(i)->FirstToPrimaryRate(), d.FirstToPrimaryRate());
        EXPECT_DOUBLE_EQ(d.Calculator(i)->SecondToPrimaryRate(), d.SecondToPrimaryRate());
      }
    });
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
  }
}

TEST_F(FXCalculatorTest, AMissingRateWarnsAndShowsARedZero) {
  WriteRates({{"AUD", "USD", 0.78, EncodeDate(2024, 1, 2)}, {"EUR", "GBP", 0.9, EncodeDate(2024, 1, 10)}});
  DialogRecorder boxes;
  FromCommand([&](TfrmFXCalculator& d) {
    EXPECT_EQ(Items(d.cbCurrencyPair), (std::vector<std::string>{"Account Balance", "AUD/USD", "EUR/GBP"}));
    Choose(d.cbPrimaryAccountCurrency, "AUD");
    boxes.shown.clear();
    Choose(d.cbCurrencyPair, "EUR/GBP");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "Can not find EUR/AUD Rate");
    EXPECT_EQ(boxes.shown[0].type, mtWarning);
    EXPECT_EQ(boxes.shown[1].text, "Can not find GBP/AUD Rate");
    EXPECT_EQ(Text(d.edtFirstToPrimaryCurrencyRate), "0");
    EXPECT_EQ(d.edtFirstToPrimaryCurrencyRate->TextColor(), QColor(Qt::red));
    EXPECT_EQ(d.edtSecondToPrimaryCurrencyRate->TextColor(), QColor(Qt::red));
    // R1 = 0: the margin formula gives 0, the units available nothing.
    auto* margin = static_cast<TfrmFXMarginCalculator*>(d.Calculator(kMargin));
    margin->edtNumberOfUnits->setText("1000");
    EXPECT_EQ(Text(margin->edtResult), "0");
    EXPECT_EQ(Text(static_cast<TfrmFXUnitsAvailableCalculator*>(d.Calculator(kUnits))->edtResult), "");
    // The latest date of all rows.
    EXPECT_EQ(Text(d.lblCurrencyRateDate), DateTimeToStr(EncodeDate(2024, 1, 10)));
  });
}

TEST_F(FXCalculatorTest, AnEmptyTableLeavesTheAccountBalanceAlone) {
  WriteRates({});
  DialogRecorder boxes;
  FromCommand([&](TfrmFXCalculator& d) {
    EXPECT_EQ(Items(d.cbCurrencyPair), (std::vector<std::string>{"Account Balance"}));
    EXPECT_TRUE(Items(d.cbPrimaryAccountCurrency).empty());
    EXPECT_EQ(Text(d.lblCurrencyRateDate), "N/A");
    EXPECT_EQ(Text(d.lblFirstToPrimaryCurrencyRate), "First / Primary &Rate:");
    EXPECT_EQ(Text(d.lblSecondToPrimaryCurrencyRate), "Second / Primary R&ate:");
  });
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FXCalculatorTest, TheCalculatorsWorkedCasesThroughTheirBoxes) {
  WriteRates({{"AUD", "USD", 0.78}, {"USD", "JPY", 110}});
  struct Case {
    const char* name;
    const char* pair;
    int tab;
    std::map<std::string, std::string> inputs;
    std::map<std::string, int> choices;
    const char* result;
    const char* callRate;  // margin call only
  };
  const Case cases[] = {
      {"margin", "AUD/USD", kMargin, {{"edtNumberOfUnits", "100000"}}, {{"cbMarginRatio", 3}}, "3900", nullptr},
      {"profit buy", "Account Balance", kProfit, {{"edtOpeningRate", "1.15"}, {"edtClosingRate", "1.05"},
                                                 {"edtNumberOfUnits", "10000"}}, {{"cbAction", 0}}, "-1000", nullptr},
      {"profit sell", "Account Balance", kProfit, {{"edtOpeningRate", "1.15"}, {"edtClosingRate", "1.05"},
                                                  {"edtNumberOfUnits", "10000"}}, {{"cbAction", 1}}, "1000", nullptr},
      {"interest", "Account Balance", kInterest, {{"edtNumberOfUnits", "10000"}, {"edtHoursHeld", "8766"},
                                                 {"edtBorrowInterest", "5"}, {"edtLentInterest", "3"}},
       {{"cbAction", 0}}, "200", nullptr},
      {"interest, no hours", "Account Balance", kInterest, {{"edtNumberOfUnits", "10000"}, {"edtHoursHeld", "0"},
                                                           {"edtBorrowInterest", "5"}, {"edtLentInterest", "3"}},
       {}, "0", nullptr},
      {"margin call buy", "Account Balance", kMarginCall, {{"edtBalance", "5700"}, {"edtOpeningRate", "0.55938"},
                                                          {"edtNumberOfUnits", "100000"}},
       {{"cbAction", 0}, {"cbMarginRatio", 3}}, "-3200", "0.54203"},
      {"margin call sell", "Account Balance", kMarginCall, {{"edtBalance", "5700"}, {"edtOpeningRate", "0.55938"},
                                                           {"edtNumberOfUnits", "100000"}},
       {{"cbAction", 1}, {"cbMarginRatio", 3}}, "-3200", "0.57787"},
      {"margin call never", "AUD/USD", kMarginCall, {{"edtBalance", "500000"}, {"edtOpeningRate", "0.78"},
                                                    {"edtNumberOfUnits", "100000"}},
       {{"cbAction", 0}}, "N/A", "Never (-4.32821)"},
      {"units, blank margin", "AUD/USD", kUnits, {{"edtMarginAvailable", ""}}, {}, "", nullptr},
      {"margin, bad units", "AUD/USD", kMargin, {{"edtNumberOfUnits", "12x"}}, {}, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FromCommand([&](TfrmFXCalculator& d) {
      Choose(d.cbPrimaryAccountCurrency, "USD");
      Choose(d.cbCurrencyPair, c.pair);
      d.tcCalculators->setCurrentIndex(c.tab);
      TfrmFXCustomCalculator* calc = d.Calculator(c.tab);
      EXPECT_TRUE(calc->isVisible());
      for (const auto& [name, text] : c.inputs) In<QLineEdit>(calc, name.c_str())->setText(QString::fromStdString(text));
      for (const auto& [name, index] : c.choices) In<QComboBox>(calc, name.c_str())->setCurrentIndex(index);
      EXPECT_EQ(Text(calc->edtResult), c.result);
      EXPECT_EQ(calc->edtResult->toolTip().toStdString(), c.result);
      if (c.callRate) {
        EXPECT_EQ(Text(In<QLineEdit>(calc, "edtMarginCallRate")), c.callRate);
      }
      for (const auto& [name, text] : c.inputs) {
        auto* box = In<TFXEdit>(calc, name.c_str());
        EXPECT_EQ(box->IsValid(), !text.empty() && text != "12x") << name;
      }
    });
  }
  // Units available: a typed rate of 0.5 for the pair's first currency.
  FromCommand([&](TfrmFXCalculator& d) {
    Choose(d.cbPrimaryAccountCurrency, "USD");
    Choose(d.cbCurrencyPair, "AUD/USD");
    d.tcCalculators->setCurrentIndex(kUnits);
    auto* units = static_cast<TfrmFXUnitsAvailableCalculator*>(d.Calculator(kUnits));
    units->edtMarginAvailable->setText("1000");
    EXPECT_EQ(Text(units->edtResult), "25641");  // 1000 x 20 / 0.78
    d.edtFirstToPrimaryCurrencyRate->selectAll();
    QTest::keyClicks(d.edtFirstToPrimaryCurrencyRate, "0.5");
    EXPECT_EQ(Text(units->edtResult), "40000");
  });
}

TEST_F(FXCalculatorTest, MarginAboveTheBalanceWarnsAndShowsNoRate) {
  WriteRates({{"AUD", "USD", 0.78}});
  FromCommand([&](TfrmFXCalculator& d) {
    Choose(d.cbPrimaryAccountCurrency, "AUD");
    Choose(d.cbCurrencyPair, "Account Balance");
    d.tcCalculators->setCurrentIndex(kMarginCall);
    auto* call = static_cast<TfrmFXMarginCallCalculator*>(d.Calculator(kMarginCall));
    call->edtBalance->setText("5700");
    call->edtOpeningRate->setText("0.55938");
    call->edtNumberOfUnits->setText("200000");
    EXPECT_TRUE(call->lblError->isVisible());
    EXPECT_EQ(Text(call->lblError), "The number of units exceeds your available margin");
    EXPECT_EQ(call->edtNumberOfUnits->TextColor(), QColor(Qt::red));
    EXPECT_EQ(Text(call->edtMarginCallRate), "");
    EXPECT_EQ(Text(call->edtResult), "");
    EXPECT_EQ(Text(call->edtFirstCurrencyBalance), "5700");
    EXPECT_EQ(call->edtNumberOfUnits->toolTip().toStdString(), "200000");
    call->edtNumberOfUnits->setText("100000");
    EXPECT_FALSE(call->lblError->isVisible());
    EXPECT_EQ(call->edtNumberOfUnits->TextColor(), QColor(Qt::black));
    EXPECT_EQ(Text(call->edtResult), "-3200");
    EXPECT_EQ(call->edtResult->TextColor(), QColor(Qt::black));
  });
}

TEST_F(FXCalculatorTest, LabelsNameTheCurrencies) {
  WriteRates({{"AUD", "USD", 0.78}, {"USD", "JPY", 110}});
  FromCommand([&](TfrmFXCalculator& d) {
    Choose(d.cbPrimaryAccountCurrency, "AUD");
    Choose(d.cbCurrencyPair, "AUD/USD");
    auto* call = static_cast<TfrmFXMarginCallCalculator*>(d.Calculator(kMarginCall));
    auto* interest = static_cast<TfrmFXInterestCalculator*>(d.Calculator(kInterest));
    const auto label = [](QWidget* calc, const char* name) { return Text(In<QLabel>(calc, name)); };
    EXPECT_EQ(Text(d.Calculator(kMargin)->lblResult), "Mar&gin Used (AUD):");
    EXPECT_EQ(Text(d.Calculator(kProfit)->lblResult), "Profi&t (AUD):");
    EXPECT_EQ(Text(call->lblResult), "Total Lo&ss (AUD):");
    EXPECT_EQ(label(call, "lblBalance"), "&Balance (AUD):");
    EXPECT_EQ(label(call, "lblFirstCurrencyBalance"), "Bala&nce (AUD):");
    EXPECT_EQ(Text(interest->lblResult), "Interest Earne&d (AUD):");
    EXPECT_EQ(label(interest, "lblLentInterest"), "&Lend Interest (USD):");
    EXPECT_EQ(label(interest, "lblBorrowInterest"), "&Borrow Interest (AUD):");
    interest->cbAction->setCurrentIndex(1);
    EXPECT_EQ(label(interest, "lblLentInterest"), "&Lend Interest (AUD):");
    EXPECT_EQ(label(interest, "lblBorrowInterest"), "&Borrow Interest (USD):");
    // A different account currency: the pair converts into it.
    Choose(d.cbPrimaryAccountCurrency, "USD");
    EXPECT_EQ(label(call, "lblBalance"), "&Balance (USD):");
    EXPECT_EQ(Text(d.Calculator(kMargin)->lblResult), "Mar&gin Used (USD):");
    // The ratio list of the three calculators that have one.
    for (int tab : {kMargin, kMarginCall, kUnits}) {
      auto* ratios = In<QComboBox>(d.Calculator(tab), "cbMarginRatio");
      EXPECT_EQ(Items(ratios), (std::vector<std::string>{"1:1", "5:1", "10:1", "20:1", "25:1", "30:1", "40:1", "50:1"}));
      EXPECT_EQ(ratios->currentText().toStdString(), "20:1");
    }
    EXPECT_EQ(Items(interest->cbAction), (std::vector<std::string>{"Buy", "Sell"}));
  });
}

TEST_F(FXCalculatorTest, ATypedRateRecomputesAllFiveAndLeavesTheTable) {
  WriteRates({{"AUD", "USD", 0.78}});
  FromCommand([&](TfrmFXCalculator& d) {
    Choose(d.cbPrimaryAccountCurrency, "AUD");
    Choose(d.cbCurrencyPair, "AUD/USD");
    auto* margin = static_cast<TfrmFXMarginCalculator*>(d.Calculator(kMargin));
    margin->edtNumberOfUnits->setText("1000");
    EXPECT_EQ(Text(margin->edtResult), "50");  // R1 = 1
    d.edtFirstToPrimaryCurrencyRate->selectAll();
    QTest::keyClicks(d.edtFirstToPrimaryCurrencyRate, "2");
    d.edtSecondToPrimaryCurrencyRate->selectAll();
    QTest::keyClicks(d.edtSecondToPrimaryCurrencyRate, "1.5");
    for (int i = 0; i < 5; ++i) {
      EXPECT_DOUBLE_EQ(d.Calculator(i)->FirstToPrimaryRate(), 2) << i;
      EXPECT_DOUBLE_EQ(d.Calculator(i)->SecondToPrimaryRate(), 1.5) << i;
    }
    EXPECT_EQ(Text(margin->edtResult), "100");
    // A bad text keeps the last good rate.
    d.edtFirstToPrimaryCurrencyRate->selectAll();
    QTest::keyClicks(d.edtFirstToPrimaryCurrencyRate, "x");
    EXPECT_DOUBLE_EQ(d.Calculator(kMargin)->FirstToPrimaryRate(), 2);
  });
  TCBTable& t = main->cbtblCrossRates;
  t.First();
  EXPECT_DOUBLE_EQ(t.FieldByName("VALUE").AsFloat(), 0.78);
}

TEST_F(FXCalculatorTest, TabsSizeTheDialogAndChooseTheHelp) {
  WriteRates({{"AUD", "USD", 0.78}});
  FromCommand([&](TfrmFXCalculator& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "FX Calculator");
    // 320 pixels, or what its labels and choices need in this font.
    EXPECT_EQ(d.width(), std::max(320, d.sizeHint().width()));
    EXPECT_EQ(d.minimumWidth(), d.maximumWidth());
    struct Tab {
      int index;
      int requested, height, help;
      const char* name;
    };
    for (const Tab& t : {Tab{kMarginCall, 551, 542, 10089, "Margin Call"}, Tab{kMargin, 411, 411, 10087, "Margin"},
                         Tab{kInterest, 489, 489, 10091, "Interest"}, Tab{kProfit, 461, 461, 10093, "Profit"},
                         Tab{kUnits, 411, 411, 10095, "Units Available"}}) {
      d.tcCalculators->setCurrentIndex(t.index);
      EXPECT_EQ(d.tcCalculators->tabText(t.index).toStdString(), t.name);
      EXPECT_EQ(d.RequestedHeight(), t.requested) << t.name;
      EXPECT_EQ(d.height(), t.height) << t.name;
      EXPECT_EQ(d.HelpContext(), t.help) << t.name;
      for (int i = 0; i < 5; ++i) EXPECT_EQ(d.Calculator(i)->isVisible(), i == t.index) << t.name;
    }
    int shown = 0;
    FrameCommandHooks().ShowHelp = [&](int context) { shown = context; };
    d.btnHelp->click();
    FrameCommandHooks().ShowHelp = nullptr;
    EXPECT_EQ(shown, 10095);
  });
}

TEST_F(FXCalculatorTest, TheResultFlashesYellowFor150Milliseconds) {
  WriteRates({{"AUD", "USD", 0.78}});
  FromCommand([&](TfrmFXCalculator& d) {
    auto* margin = static_cast<TfrmFXMarginCalculator*>(d.Calculator(kMargin));
    ASSERT_TRUE(
        Until([&] { return margin->edtResult->BackColor() == QColor(Qt::white); }, std::chrono::milliseconds(2000)));
    EXPECT_EQ(margin->FlashTimer->interval(), 150);
    EXPECT_TRUE(margin->FlashTimer->isSingleShot());
    margin->edtNumberOfUnits->setText("1234");
    EXPECT_EQ(margin->edtResult->BackColor(), QColor(Qt::yellow));
    EXPECT_TRUE(margin->FlashTimer->isActive());
    ASSERT_TRUE(
        Until([&] { return margin->edtResult->BackColor() == QColor(Qt::white); }, std::chrono::milliseconds(5000)));
    EXPECT_FALSE(margin->FlashTimer->isActive());
  });
}

TEST_F(FXCalculatorTest, InputsAndChoicesComeBackNextTime) {
  WriteRates({{"AUD", "USD", 0.78}, {"USD", "JPY", 110}});
  // Fresh settings: the design texts give way to the defaults of the keys.
  FromCommand([&](TfrmFXCalculator& d) {
    auto* call = static_cast<TfrmFXMarginCallCalculator*>(d.Calculator(kMarginCall));
    EXPECT_EQ(Text(call->edtOpeningRate), "1");
    EXPECT_EQ(Text(call->edtBalance), "0");
    EXPECT_EQ(Text(call->edtNumberOfUnits), "0");
    EXPECT_EQ(d.cbPrimaryAccountCurrency->currentText().toStdString(), "USD");  // the index of "USD"
    auto* profit = static_cast<TfrmFXProfitCalculator*>(d.Calculator(kProfit));
    EXPECT_EQ(Text(profit->edtOpeningRate), "1.15");
  });
  FromCommand([&](TfrmFXCalculator& d) {
    Choose(d.cbPrimaryAccountCurrency, "AUD");
    Choose(d.cbCurrencyPair, "USD/JPY");
    d.tcCalculators->setCurrentIndex(kInterest);
    auto* margin = static_cast<TfrmFXMarginCalculator*>(d.Calculator(kMargin));
    margin->edtNumberOfUnits->setText("1500.9");
    margin->cbMarginRatio->setCurrentIndex(5);
    auto* call = static_cast<TfrmFXMarginCallCalculator*>(d.Calculator(kMarginCall));
    call->cbAction->setCurrentIndex(1);
    call->edtBalance->setText("5700.5");
    call->edtNumberOfUnits->setText("100000");
    call->cbMarginRatio->setCurrentIndex(7);
    call->edtOpeningRate->setText("0.559380000000000001");
    auto* interest = static_cast<TfrmFXInterestCalculator*>(d.Calculator(kInterest));
    interest->cbAction->setCurrentIndex(1);
    interest->edtNumberOfUnits->setText("2000");
    interest->edtHoursHeld->setText("48.7");
    interest->edtLentInterest->setText("3.25");
    interest->edtBorrowInterest->setText("4.5");
    auto* profit = static_cast<TfrmFXProfitCalculator*>(d.Calculator(kProfit));
    profit->cbAction->setCurrentIndex(1);
    profit->edtNumberOfUnits->setText("700");
    auto* units = static_cast<TfrmFXUnitsAvailableCalculator*>(d.Calculator(kUnits));
    units->edtMarginAvailable->setText("2500.75");
    units->cbMarginRatio->setCurrentIndex(1);
    d.move(123, 45);
  });
  TMIVOKelvarnSettings& s = *KelvarnSettings();
  const std::map<std::string, int> integers = {
      {"Margin Ratio Index", 5}, {"Margin Units", 1500},     {"MarginCall Action", 1}, {"MarginCall Units", 100000},
      {"MarginCall Ratio", 7},   {"Interest Action", 1},     {"Interest Units", 2000}, {"Interest Hours", 48},
      {"Profit Action", 1},      {"Profit Units", 700},      {"Units Margin", 1},      {"ActiveTabIndex", kInterest},
      {"Primary Account Index", 0}, {"Currency Pair Index", 2}};
  for (const auto& [key, value] : integers) EXPECT_EQ(s.ReadInteger(kFXCalculatorSection, key, -99), value) << key;
  const std::map<std::string, std::string> texts = {{"MarginCall Balance", "5700.5"},
                                                    {"MarginCall Opening Rate", "0.55938"},
                                                    {"Interest Lend", "3.25"},
                                                    {"Interest Borrow", "4.5"},
                                                    {"Units Margin Available", "2500.75"}};
  for (const auto& [key, value] : texts) EXPECT_EQ(s.ReadString(kFXCalculatorSection, key, "?"), value) << key;
  FromCommand([&](TfrmFXCalculator& d) {
    EXPECT_EQ(d.cbPrimaryAccountCurrency->currentText().toStdString(), "AUD");
    EXPECT_EQ(d.cbCurrencyPair->currentText().toStdString(), "USD/JPY");
    EXPECT_EQ(d.tcCalculators->currentIndex(), kInterest);
    EXPECT_TRUE(d.Calculator(kInterest)->isVisible());
    auto* margin = static_cast<TfrmFXMarginCalculator*>(d.Calculator(kMargin));
    EXPECT_EQ(Text(margin->edtNumberOfUnits), "1500");
    EXPECT_EQ(margin->cbMarginRatio->currentIndex(), 5);
    auto* call = static_cast<TfrmFXMarginCallCalculator*>(d.Calculator(kMarginCall));
    EXPECT_EQ(call->cbAction->currentIndex(), 1);
    EXPECT_EQ(Text(call->edtBalance), "5700.5");
    EXPECT_EQ(Text(call->edtOpeningRate), "0.55938");
    EXPECT_EQ(call->cbMarginRatio->currentIndex(), 7);
    auto* interest = static_cast<TfrmFXInterestCalculator*>(d.Calculator(kInterest));
    EXPECT_EQ(Text(interest->edtHoursHeld), "48");
    EXPECT_EQ(Text(interest->edtLentInterest), "3.25");
    EXPECT_EQ(interest->cbAction->currentIndex(), 1);
    auto* units = static_cast<TfrmFXUnitsAvailableCalculator*>(d.Calculator(kUnits));
    EXPECT_EQ(Text(units->edtMarginAvailable), "2500.75");
    EXPECT_EQ(units->cbMarginRatio->currentIndex(), 1);
    EXPECT_EQ(d.pos(), QPoint(123, 45));
  });
  // "CalcTop" keeps the left edge and "CalcLeft" the top edge.
  EXPECT_EQ(s.ReadInteger(kFXCalculatorSection, "CalcTop", 0), 123);
  EXPECT_EQ(s.ReadInteger(kFXCalculatorSection, "CalcLeft", 0), 45);
}

TEST_F(FXCalculatorTest, UpdateFetchesTheRatesReloadsAndRecomputes) {
  WriteRates({{"AUD", "USD", 0.68, EncodeDate(2024, 1, 2)}, {"USD", "JPY", 110, EncodeDate(2024, 1, 2)}});
  KelvarnSettings()->SetLoginID("acct");
  KelvarnSettings()->SetLoginPassword("secret");
  HttpTestServer server{true};  // the services receive the login: over https
  ServeCrossRates(server,
                  "<r d=\"20240112\" BaseCurrency=\"AUD\" CrossCurrency=\"USD\" CrossRate=\"0.6702\"/>"
                  "<r d=\"20240112\" BaseCurrency=\"AUD\" CrossCurrency=\"GBP\" CrossRate=\"0.5231\"/>",
                  300);
  std::vector<TRemoteActionEntry> actions;
  SetRemoteActionLog([&](const TRemoteActionEntry& e) { actions.push_back(e); });
  DialogRecorder boxes;
  FromCommand([&](TfrmFXCalculator& d) {
    Choose(d.cbPrimaryAccountCurrency, "USD");
    Choose(d.cbCurrencyPair, "AUD/USD");
    auto* margin = static_cast<TfrmFXMarginCalculator*>(d.Calculator(kMargin));
    margin->edtNumberOfUnits->setText("100000");
    EXPECT_EQ(Text(margin->edtResult), "3400");
    d.btnUpdate->click();
    EXPECT_TRUE(d.Updating());
    EXPECT_FALSE(d.RatesActive());
    EXPECT_FALSE(d.btnUpdate->isEnabled());
    ASSERT_TRUE(Until([&] { return !d.Updating(); }));
    // The pair list kept its index, which now names the new AUD/GBP row.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Can not find GBP/USD Rate");
    EXPECT_EQ(d.cbCurrencyPair->currentText().toStdString(), "AUD/GBP");
    EXPECT_TRUE(d.RatesActive());
    EXPECT_TRUE(d.btnUpdate->isEnabled());
    EXPECT_EQ(Items(d.cbCurrencyPair),
              (std::vector<std::string>{"Account Balance", "AUD/GBP", "AUD/USD", "USD/JPY"}));
    EXPECT_EQ(Text(d.lblCurrencyRateDate), DateTimeToStr(EncodeDate(2024, 1, 12)));
    Choose(d.cbCurrencyPair, "AUD/USD");
    EXPECT_EQ(Text(d.edtFirstToPrimaryCurrencyRate), "0.6702");
    EXPECT_EQ(Text(margin->edtResult), "3351");
  });
  SetRemoteActionLog(nullptr);
  EXPECT_EQ(server.RequestCount(), 1u);
  // Started, ended, and gone from the log with the calculator.
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].Caption1, "Cross Rates");
  EXPECT_FALSE(actions[1].Failed);
  EXPECT_EQ(actions[2].Kind, 4);
}

TEST_F(FXCalculatorTest, PicturesOfTheFiveTabs) {
  WriteRates({{"AUD", "USD", 0.78, EncodeDate(2024, 1, 12)}, {"USD", "JPY", 110, EncodeDate(2024, 1, 12)}});
  FromCommand([&](TfrmFXCalculator& d) {
    Choose(d.cbPrimaryAccountCurrency, "USD");
    Choose(d.cbCurrencyPair, "AUD/USD");
    static_cast<TfrmFXMarginCalculator*>(d.Calculator(kMargin))->edtNumberOfUnits->setText("100000");
    auto* call = static_cast<TfrmFXMarginCallCalculator*>(d.Calculator(kMarginCall));
    call->edtBalance->setText("5700");
    call->edtOpeningRate->setText("0.78");
    call->edtNumberOfUnits->setText("100000");
    auto* interest = static_cast<TfrmFXInterestCalculator*>(d.Calculator(kInterest));
    interest->edtNumberOfUnits->setText("10000");
    interest->edtHoursHeld->setText("720");
    interest->edtLentInterest->setText("3");
    interest->edtBorrowInterest->setText("5");
    static_cast<TfrmFXProfitCalculator*>(d.Calculator(kProfit))->edtNumberOfUnits->setText("10000");
    static_cast<TfrmFXUnitsAvailableCalculator*>(d.Calculator(kUnits))->edtMarginAvailable->setText("1000");
    const char* names[] = {"fx-calculator-margin.png", "fx-calculator-margincall.png", "fx-calculator-interest.png",
                           "fx-calculator-profit.png", "fx-calculator-units.png"};
    for (int tab = 0; tab < 5; ++tab) {
      d.tcCalculators->setCurrentIndex(tab);
      Until([&] { return d.Calculator(tab)->edtResult->BackColor() == QColor(Qt::white); },
            std::chrono::milliseconds(2000));
      Keep(&d, names[tab]);
    }
  });
}

}  // namespace
}  // namespace mivo::test
