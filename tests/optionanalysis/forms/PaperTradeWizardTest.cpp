// "Record as Paper Trade Wizard" over the portfolio tables of a temporary
// folder, offscreen: the pages and buttons, Cancel's question, recording a
// three-leg strategy, and saves that fail.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "optionanalysis/forms/ConvertStrategyWizardForm.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "tests/database/StoresFixture.h"
#include "tests/optionanalysis/forms/CrosstabFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

// The store, with writes of trades or of the n-th transaction failing.
class FailingStore : public TPortfolioDatabaseCB {
public:
  bool WriteTrade(TTradeBase& trade) override { return failTrade ? false : TPortfolioDatabaseCB::WriteTrade(trade); }
  bool WriteTransaction(TPersistedTransactionBase& t) override {
    return ++written == failTransaction ? false : TPortfolioDatabaseCB::WriteTransaction(t);
  }
  bool failTrade = false;
  int failTransaction = 0, written = 0;
};

class PaperTradeWizardTest : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    previous = PortfolioDatabase;
    PortfolioDatabase = &store;
    chain = std::make_unique<CrosstabChain>();
    chain->detail.Trade->Description = "Bull Spread";
    chain->detail.Trade->TradeID = NewTradeID;
    chain->AddLeg(*chain->Option(otCall, 100, kNearDays), 2);
    chain->AddLeg(*chain->Option(otCall, 105, kNearDays), -2);
    chain->AddLeg(*chain->Option(otPut, 95, kFarDays), 1);
    chain->detail.RefreshTransactions();
  }
  void TearDown() override {
    chain.reset();
    PortfolioDatabase = previous;
    StoresFixture::TearDown();
  }
  std::int32_t NewPortfolio(const std::string& name, std::uint8_t kind = 0) {
    TAccount a;
    a.Name = name + " Account";
    EXPECT_TRUE(PortfolioDatabase->WriteAccount(a));
    TPortfolio p;
    p.Name = name;
    p.Description = name + " paper";
    p.DefaultAccountID = a.ID;
    p.PortfolioType = kind;
    EXPECT_TRUE(PortfolioDatabase->WritePortfolio(p));
    return p.ID;
  }
  template <class T>
  T* Find(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // Every row of the table that is not deleted, by field.
  std::vector<std::map<std::string, std::string>> Rows(TCBTable& t, std::initializer_list<const char*> fields) {
    std::vector<std::map<std::string, std::string>> rows;
    if (!t.Active()) t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
      std::map<std::string, std::string> r;
      for (const char* f : fields) r[f] = t.FieldByName(f).AsString();
      rows.push_back(r);
    }
    return rows;
  }

  FailingStore store;
  TPortfolioDatabase* previous = nullptr;
  std::unique_ptr<CrosstabChain> chain;
  DialogRecorder dialogs;
};

TEST_F(PaperTradeWizardTest, FinishOnlyOnTheThirdPageAndCancelAsks) {
  NewPortfolio("Options Paper");
  TfrmConvertStrategyWizard w;
  w.SourceTrade = chain->detail.Trade.get();
  w.show();
  auto* next = Find<QPushButton>(w, "btnNext");
  auto* previousButton = Find<QPushButton>(w, "btnPrevious");
  auto* finish = Find<QPushButton>(w, "btnFinish");
  struct Step {
    const char* page;
    bool previousOn, nextOn, finishOn;
  };
  const Step steps[] = {{"Welcome", false, true, false}, {"SelectPortfolio", true, true, false},
                        {"Finish", true, false, true}};
  for (const Step& s : steps) {
    EXPECT_EQ(Find<QStackedWidget>(w, "Notebook")->currentWidget()->objectName(), s.page);
    EXPECT_EQ(previousButton->isEnabled(), s.previousOn) << s.page;
    EXPECT_EQ(next->isEnabled(), s.nextOn) << s.page;
    EXPECT_EQ(finish->isEnabled(), s.finishOn) << s.page;
    EXPECT_EQ(finish->isDefault(), s.finishOn) << s.page;
    if (next->isEnabled()) QTest::mouseClick(next, Qt::LeftButton);
  }
  QTest::mouseClick(previousButton, Qt::LeftButton);
  EXPECT_EQ(w.PageIndex(), 1);
  EXPECT_FALSE(finish->isEnabled());
  EXPECT_EQ(Find<QComboBox>(w, "cbxPortfolios")->currentText(), "Options Paper");
  EXPECT_EQ(Find<QLabel>(w, "lblAccount")->text(), "Options Paper Account");
  EXPECT_EQ(Find<QLabel>(w, "lblDescription")->text(), "Options Paper paper");
  KeepWidgetPicture(w, "paper_trade_wizard_portfolio.png");

  // No keeps the wizard open; Yes closes it with Cancel.
  dialogs.Answer(mrNo);
  QTest::mouseClick(Find<QPushButton>(w, "btnCancel"), Qt::LeftButton);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Are you sure wish to Cancel this Strategy Conversion?");
  EXPECT_TRUE(w.isVisible());
  dialogs.Answer(mrYes);
  QTest::mouseClick(Find<QPushButton>(w, "btnCancel"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_EQ(LiveRows(main->cbtblTrades), 0);
}

TEST_F(PaperTradeWizardTest, WithoutPortfoliosItSaysSoAndCancelsUnasked) {
  NewPortfolio("Strategies", 1);  // an option strategies portfolio is not offered
  TfrmConvertStrategyWizard w;
  w.show();
  EXPECT_EQ(Find<QLabel>(w, "lblInstruction")->text(),
            "You do not have any portfolios set up.  Please cancel this wizard and set up a portfolio.");
  w.Next();
  EXPECT_FALSE(Find<QPushButton>(w, "btnNext")->isEnabled());
  QTest::mouseClick(Find<QPushButton>(w, "btnCancel"), Qt::LeftButton);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(w.isVisible());
}

TEST_F(PaperTradeWizardTest, RecordsOneOptionTradeWithThreeFilledTransactions) {
  NewPortfolio("Shares");
  const std::int32_t chosen = NewPortfolio("Options Paper");
  std::int32_t portfolio = -1;
  bool open = false;
  OnNextModal([this](QDialog* d) {
    Find<QComboBox>(*d, "cbxPortfolios")->setCurrentIndex(1);
    QTest::mouseClick(Find<QPushButton>(*d, "btnNext"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(*d, "btnNext"), Qt::LeftButton);
    Find<QCheckBox>(*d, "chkOpenPortfolio")->setChecked(true);
    QTest::mouseClick(Find<QPushButton>(*d, "btnFinish"), Qt::LeftButton);
  });
  ASSERT_TRUE(RecordAsPaperTrade(*chain->detail.Trade, nullptr, portfolio, open));
  EXPECT_EQ(portfolio, chosen);
  EXPECT_TRUE(open);
  const auto trades = Rows(main->cbtblTrades, {"TRADE_ID", "TRADE_TYP", "PORT_ID"});
  ASSERT_EQ(trades.size(), 1u);
  EXPECT_EQ(trades[0].at("TRADE_TYP"), "2");
  EXPECT_EQ(trades[0].at("PORT_ID"), std::to_string(chosen));
  const auto trans = Rows(main->cbtblTransactions, {"TRADE_ID", "PORT_ID", "FILL_TYP", "STATUS", "TRANS_TYP"});
  ASSERT_EQ(trans.size(), 3u);
  for (const auto& r : trans) {
    EXPECT_EQ(r.at("TRADE_ID"), trades[0].at("TRADE_ID"));
    EXPECT_EQ(r.at("PORT_ID"), std::to_string(chosen));
    EXPECT_EQ(r.at("FILL_TYP"), "3");
    EXPECT_EQ(r.at("STATUS"), "1");
  }
  EXPECT_EQ(trans[1].at("TRANS_TYP"), "2");  // the sold call stays a sale
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PaperTradeWizardTest, FailedSavesAreShownAndNeverEndWithOk) {
  NewPortfolio("Options Paper");
  struct Case {
    const char* name;
    bool failTrade;
    int failTransaction;
    bool staysOpen;
    const char* says;
  };
  const Case cases[] = {
      {"trade refused", true, 0, true, "The trade could not be recorded in the portfolio \"Options Paper\""},
      {"second leg refused", false, 2, false, "The trade \"Bull Spread\" was recorded in the portfolio"},
  };
  for (const Case& c : cases) {
    store.failTrade = c.failTrade;
    store.failTransaction = c.failTransaction;
    store.written = 0;
    dialogs.shown.clear();
    TfrmConvertStrategyWizard w;
    w.SourceTrade = chain->detail.Trade.get();
    w.show();
    w.Next();
    w.Next();
    QTest::mouseClick(Find<QPushButton>(w, "btnFinish"), Qt::LeftButton);
    EXPECT_EQ(w.isVisible(), c.staysOpen) << c.name;
    EXPECT_NE(w.result(), QDialog::Accepted) << c.name;
    ASSERT_EQ(dialogs.shown.size(), 1u) << c.name;
    EXPECT_EQ(dialogs.shown[0].type, mtError) << c.name;
    EXPECT_NE(dialogs.shown[0].text.find(c.says), std::string::npos) << dialogs.shown[0].text;
    if (!c.failTrade) {
      EXPECT_NE(dialogs.shown[0].text.find("1 of its 3 transactions"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace mivo::test
