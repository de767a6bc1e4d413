// The panel start page's portfolio summary over the store's temporary
// tables, the page opened from the main frame's command: which accounts it
// offers, the figures of one account or of all in a chosen currency, what
// rebuilds it, and the account it keeps.
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include "database/MainDatabaseUnit.h"
#include "settings/FormSettings.h"
#include "startpage/forms/StartPageListPanels.h"
#include "startpage/forms/StartPagePortfolioSummary.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/portfolio/forms/CurrencyTables.h"
#include "tests/startpage/forms/StoresStartPageFixture.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

constexpr TDateTime D1 = 45001, D2 = 45002;

// "Broker One" (AUD) holds Growth (BHP +200, NAB -20) and Income (CBA +30);
// "Euro Trading" (EUR) holds Europa (SAP -100 euros, at 1.6 dollars); the
// broker-linked "Linked" holds Linked shares (RIO +5).
class StartPagePortfolioSummaryTest : public StoresStartPageFixture {
protected:
  void SetUp() override {
    StoresStartPageFixture::SetUp();
    RegisterStartPageListPanels();
    ASSERT_TRUE(symbols->EnsureOpen());
    WriteCurrencyRows(*symbols, {{"AUD", "AUDX", "Australian Dollar", "$"},
                                 {"EUR", "EURX", "Euro", "E"},
                                 {"GBP", "GBPX", "Pound Sterling", "L"}});
    MainDatabase->SetCrossRate("EUR", "AUD", 45000, 1.6);
    MainDatabase->SetCrossRate("AUD", "GBP", 45000, 0.5);
    brokerOne = SavedAccount("Broker One", "AUD");
    euro = SavedAccount("Euro Trading", "EUR");
    linked = SavedAccount("Linked", "AUD", "Pendral");
    const std::int32_t growth = SavedPortfolio("Growth", brokerOne, "AUD");
    const std::int32_t income = SavedPortfolio("Income", brokerOne, "AUD");
    europa = SavedPortfolio("Europa", euro, "EUR");
    const std::int32_t shares = SavedPortfolio("Linked shares", linked, "AUD");
    RoundTrip(growth, brokerOne, "BHP", 100, 10, 12, "AUD", 4);
    RoundTrip(growth, brokerOne, "NAB", 10, 10, 8, "AUD", 1);
    RoundTrip(income, brokerOne, "CBA", 10, 10, 13, "AUD", 0);
    RoundTrip(europa, euro, "SAP", 10, 100, 90, "EUR", 2);
    RoundTrip(shares, linked, "RIO", 1, 10, 15, "AUD", 0);
    StartWithPanel("StartPagePortfolioSummary");
  }
  void TearDown() override {
    StoresStartPageFixture::TearDown();
    StartPagePanelClasses().clear();
  }
  // A bought and sold trade; the fees are on the purchase.
  static void RoundTrip(std::int32_t portfolio, std::int32_t account, const std::string& code, double quantity,
                        double buy, double sell, const std::string& currency, double fees) {
    auto* in = NewRow(portfolio, account, ttBuy, code, D1, NewTradeID, quantity, buy, currency, 3, "Stock");
    in->Fees = fees;
    std::unique_ptr<TTransBase> bought = MakeTransactionWrapper(in);
    ASSERT_TRUE(bought->Save());
    auto* out = NewRow(portfolio, account, ttSell, code, D2, in->TradeID, quantity, sell, currency, 3, "Stock");
    std::unique_ptr<TTransBase> sold = MakeTransactionWrapper(out);
    ASSERT_TRUE(sold->Save());
  }
  TfrmStartPagePortfolioSummary* Open() { return OpenPanel<TfrmStartPagePortfolioSummary>(); }
  static std::vector<std::string> Items(QComboBox* box) {
    std::vector<std::string> out;
    for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
    return out;
  }
  // The value in the cell after the label's.
  static std::string Value(const std::string& Page, const std::string& Label) {
    const std::size_t at = Page.find(">" + Label + "</td>");
    if (at == std::string::npos) return "(no " + Label + ")";
    const std::size_t from = Page.find("\" >", at) + 3;
    return Page.substr(from, Page.find("</font>", from) - from);
  }

  LocalPrices prices;
  RouterScope router;
  std::int32_t brokerOne = 0, euro = 0, linked = 0, europa = 0;
};

TEST_F(StartPagePortfolioSummaryTest, OneAccountCountsEachPortfolioOnceAndAllAccountsConvertToTheCurrency) {
  TfrmStartPagePortfolioSummary* p = Open();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->lblTitle->text().toStdString(), "Account Summary");
  // Accounts without a broker only, after "All Accounts"; the base currency chosen.
  EXPECT_EQ(Items(p->cbxAccounts), (std::vector<std::string>{"All Accounts", "Broker One", "Euro Trading"}));
  EXPECT_EQ(Items(p->cbxCurrency), (std::vector<std::string>{"AUD", "EUR", "GBP"}));
  EXPECT_EQ(p->cbxCurrency->currentText().toStdString(), "AUD");
  EXPECT_EQ(p->cbxAccounts->currentText().toStdString(), "All Accounts");  // none kept: the first

  Choose(p->cbxAccounts, "Broker One");
  const std::string one = p->Page();
  EXPECT_EQ(Value(one, "Total Trades"), "3");
  EXPECT_EQ(Value(one, "Winning Trades"), "2");
  EXPECT_EQ(Value(one, "Losing Trades"), "1");
  // Results before their fees: BHP 200, NAB -20, CBA 30; the fees come off once.
  EXPECT_EQ(Value(one, "Total P&L"), "$210.00");
  EXPECT_EQ(Value(one, "Average Trade P&L"), "$70.00");
  EXPECT_EQ(Value(one, "Gross Profit"), "$230.00");
  EXPECT_EQ(Value(one, "Gross Loss"), "-$20.00");
  EXPECT_EQ(Value(one, "Brokerage/Costs"), "$5.00");
  EXPECT_EQ(Value(one, "Net Profit/Loss"), "$205.00");
  EXPECT_EQ(Value(one, "Win Loss Ratio"), "2:1");
  EXPECT_EQ(Value(one, "% Winning Trades"), "66.67%");

  // Every account, the broker's too, with the euro loss at 1.6.
  Choose(p->cbxAccounts, "All Accounts");
  const std::string all = p->Page();
  EXPECT_EQ(Value(all, "Total Trades"), "5");
  EXPECT_EQ(Value(all, "Gross Profit"), "$235.00");
  EXPECT_EQ(Value(all, "Gross Loss"), "-$180.00");  // SAP -100 euros
  EXPECT_EQ(Value(all, "Brokerage/Costs"), "$8.20");
  EXPECT_EQ(Value(all, "Net Profit/Loss"), "$46.80");
  EXPECT_EQ(Value(all, "Win Loss Ratio"), "3:2");

  // Another currency: the rate and its sign.
  Choose(p->cbxAccounts, "Broker One");
  Choose(p->cbxCurrency, "GBP");
  EXPECT_EQ(Value(p->Page(), "Total P&L"), "L105.00");

  // The page is what the browser shows.
  auto* view = p->WebBrowser1->findChild<QWebEngineView*>();
  ASSERT_NE(view, nullptr);
  QString text;
  QTRY_VERIFY_WITH_TIMEOUT((view->page()->runJavaScript("document.body ? document.body.innerText : ''",
                                                        [&](const QVariant& v) { text = v.toString(); }),
                            text.contains("L105.00")),
                           10000);
  EXPECT_TRUE(text.contains("Average losing trade"));
  const auto picture = dir.Path() / "portfolio-summary.png";
  ASSERT_TRUE(page->grab().save(QString::fromStdString(picture.string())));
  KeepPicture(picture, "startpage-portfolio-summary.png");

  // The account is kept by its name and chosen again.
  Choose(p->cbxAccounts, "Euro Trading");
  Close();
  auto entry = TFormSettings::GetSettings(kStartPageFormName, dir.Path().string() + "/");
  EXPECT_EQ(entry->ReadString("Account", ""), "Euro Trading");
  p = Open();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->cbxAccounts->currentText().toStdString(), "Euro Trading");
  EXPECT_EQ(Value(p->Page(), "Total P&L"), "-$160.00");
}

// Two trades with costs in euros, shown in dollars at 1.6: the gross rows
// before the costs, the costs once, the net the difference; the whole page.
TEST_F(StartPagePortfolioSummaryTest, TheNetIsTheGrossLessTheCostsCountedOnce) {
  // Beside SAP (-100 euros, 2 of fees): SIE, +150 euros with 3 of fees.
  RoundTrip(europa, euro, "SIE", 10, 50, 65, "EUR", 3);
  Close();
  TfrmStartPagePortfolioSummary* p = Open();
  ASSERT_NE(p, nullptr);
  Choose(p->cbxAccounts, "Euro Trading");
  Choose(p->cbxCurrency, "AUD");
  auto row = [](const char* l, const char* lc, const char* lv, const char* r, const char* rc, const char* rv) {
    return std::string("<tr align=\"right\"><td align=\"left\" nowrap colspan=\"1\">") + l +
           "</td><td nowrap><font color=\"" + lc + "\" >" + lv + "</font></td><td nowrap>" + r +
           "</td><td nowrap><font color=\"" + rc + "\" >" + rv + "</font></td></tr>";
  };
  const std::string expected =
      std::string("<HEAD><style type=\"text/css\"><!--td {font-family: Verdana; font-size: 8pt;}--></style></HEAD>"
                  "<hr size=\"1\" color=\"cccccc\"><table bgcolor=\"white\" border=\"0\" cellspacing=\"0\" "
                  "cellpadding=\"0\" width=\"100%\">") +
      row("Total Trades", "#000000", "2", "Winning Trades", "#339900", "1") +
      row("Total P&L", "#000000", "$80.00", "Losing Trades", "#CC0000", "1") +
      row("Average Trade P&L", "#000000", "$40.00", "% Winning Trades", "#339900", "50.00%") +
      row("Gross Profit", "#339900", "$240.00", "% Losing Trades", "#CC0000", "50.00%") +
      row("Gross Loss", "#CC0000", "-$160.00", "Win Loss Ratio", "#000000", "1:1") +
      row("Brokerage/Costs", "#000000", "$8.00", "Average winning trade", "#339900", "$240.00") +
      row("Net Profit/Loss", "#000000", "$72.00", "Average losing trade", "#CC0000", "-$160.00") +
      "<tr><td align=\"center\" valign=\"top\" colspan=\"4\"><hr size=\"1\" color=\"cccccc\">";
  EXPECT_EQ(p->Page(), expected);
}

TEST_F(StartPagePortfolioSummaryTest, ChangesRebuildAndFreshQuotesRebuildOnceEveryReplyIsIn) {
  TfrmStartPagePortfolioSummary* p = Open();
  ASSERT_NE(p, nullptr);
  TPortfolio* growth = p->Accounts().GetAccount(p->Accounts().IndexOfID(brokerOne))->Portfolios.GetPortfolio(0);
  for (std::int32_t kind : {41, 42, 43, 45, 47, 203, 204}) {
    const int before = p->Rebuilds;
    growth->Notify(kind, "");
    EXPECT_EQ(p->Rebuilds, before + 1) << kind;
  }
  for (std::int32_t kind : {2, 40, 44, 63, 205}) {
    const int before = p->Rebuilds;
    growth->Notify(kind, "");
    EXPECT_EQ(p->Rebuilds, before) << kind;
  }
  // Refresh asks a quote for every transaction, the panel the requester;
  // the page waits for the last reply.
  router.router->Requests.clear();
  const int before = p->Rebuilds;
  page->RefreshPanels();
  int asked = 0;
  for (const auto& r : router.router->Requests) asked += r.Owner == p;
  EXPECT_EQ(asked, 10);
  EXPECT_EQ(p->Rebuilds, before);
  for (const char* code : {"BHP", "NAB", "CBA", "SAP"}) router.router->Notify(62, SymbolRecToKey(Sym(code)));
  EXPECT_EQ(p->Rebuilds, before);
  router.router->Notify(62, SymbolRecToKey(Sym("RIO")));
  EXPECT_EQ(p->Rebuilds, before + 1);
  // The cash portfolios are watched too.
  const int cash = p->Rebuilds;
  p->Accounts().GetAccount(0)->CashPortfolio.Notify(43, "");
  EXPECT_EQ(p->Rebuilds, cash + 1);
}

}  // namespace
}  // namespace mivo::test
