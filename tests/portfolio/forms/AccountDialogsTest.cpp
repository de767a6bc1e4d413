// The account and portfolio dialogs and the chooser between them, opened
// through the portfolio interface's account and portfolio commands.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "portfolio/forms/AccountForms.h"
#include "tests/portfolio/forms/DetailWindowFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

std::string Combo(QWidget* d, const char* name) { return d->findChild<QComboBox*>(name)->currentText().toStdString(); }

class AccountDialogsTest : public DetailWindowFixture {
protected:
  std::int32_t MakeAccount(const std::string& name) {
    TAccount a;
    a.Name = name;
    a.Description = name + " account";
    a.Currency = "AUD";
    EXPECT_TRUE(a.Save());
    return a.ID;
  }
  TPortfolioInterface& I() { return TPortfolioInterface::Instance(); }
};

TEST_F(AccountDialogsTest, NewAccountOrPortfolioOpensTheChosenDialog) {
  // Cancel in the chooser opens nothing.
  bool isAccount = false;
  std::unique_ptr<TAccount> account;
  std::unique_ptr<TPortfolio> portfolio;
  OnNextModal([](QDialog* d) { Click(d, "btnCancel"); });
  EXPECT_FALSE(I().NewAccountOrPortfolio(isAccount, account, portfolio));
  EXPECT_FALSE(account || portfolio);

  // "Account": the account dialog in new mode, the base currency, no link.
  std::string title, currency, link;
  OnNextModal([&](QDialog* chooser) {
    EXPECT_TRUE(chooser->findChild<QRadioButton*>("rbAccount")->isChecked());
    OnNextModal([&](QDialog* d) {
      title = d->windowTitle().toStdString();
      currency = Combo(d, "cboCurrency");
      link = Text(d, "edtDorvanaAccount");
      Type(d, "edtAccountName", "Savings");
      Type(d, "edtAccountDescription", "Rainy days");
      Type(d, "edtPhoneNumber", "555 0100");
      d->findChild<QPlainTextEdit*>("memComments")->setPlainText("first line\nsecond");
      Click(d, "btnOK");
    });
    Click(chooser, "btnOK");
  });
  ASSERT_TRUE(I().NewAccountOrPortfolio(isAccount, account, portfolio));
  EXPECT_TRUE(isAccount);
  EXPECT_EQ(title, "New Account");
  EXPECT_EQ(currency, "AUD");
  EXPECT_EQ(link, "");
  ASSERT_TRUE(account);
  TAccount stored(account->ID);
  EXPECT_EQ(stored.Name, "Savings");
  EXPECT_EQ(stored.PhoneNumber, "555 0100");
  EXPECT_EQ(stored.Comments, "first line\nsecond");

  // "Portfolio": the portfolio dialog in new mode; "&New" there makes an
  // account on the spot, selects it and tells the windows.
  account.reset();
  std::string portfolioTitle, chosen;
  OnNextModal([&](QDialog* chooser) {
    chooser->findChild<QRadioButton*>("rbPortfolio")->setChecked(true);
    OnNextModal([&](QDialog* d) {
      portfolioTitle = d->windowTitle().toStdString();
      Type(d, "edtPortfolioName", "Growth");
      Type(d, "edtPortfolioDescription", "Long term");
      d->findChild<QComboBox*>("cboPortfolioType")->setEditText("Retirement");
      OnNextModal([](QDialog* a) {
        Type(a, "edtAccountName", "Broker One");
        Type(a, "edtAccountDescription", "Made on the spot");
        Click(a, "btnOK");
      });
      Click(d, "btnNewAccount");
      chosen = Combo(d, "cboDefaultAccount");
      Click(d, "btnOK");
    });
    Click(chooser, "btnOK");
  });
  ASSERT_TRUE(I().NewAccountOrPortfolio(isAccount, account, portfolio));
  EXPECT_FALSE(isAccount);
  EXPECT_EQ(portfolioTitle, "New Portfolio");
  EXPECT_EQ(chosen, "Broker One");
  ASSERT_TRUE(portfolio);
  EXPECT_EQ(portfolio->Name, "Growth");
  EXPECT_EQ(portfolio->Type, "Retirement");
  EXPECT_EQ(portfolio->DefaultCurrency, "AUD");
  TAccount made(portfolio->DefaultAccountID);
  EXPECT_EQ(made.Name, "Broker One");
  ASSERT_FALSE(host.Told.empty());
  EXPECT_EQ(host.Told[0], std::make_pair(std::int32_t{51}, std::to_string(made.ID)));
  // The new type joined the portfolio types.
  TItemList types;
  PortfolioDatabase->FillPortfolioTypesCombo(types);
  EXPECT_GE(types.IndexOf("RETIREMENT"), 0);
}

TEST_F(AccountDialogsTest, AccountChecksRunInOrderAndNamesMayNotClash) {
  MakeAccount("Trading");
  TAccount own(MakeAccount("Income"));
  struct Case {
    const char* name;
    const char* description;
    bool currency;
    const char* message;
  } cases[] = {
      {"   ", "", false, "Please enter a Valid Account Name."},
      {"Income", "  ", false, "Please enter a Valid Account Description."},
      {"Income", "Dividends", false, "Please Select a Currency for this Account."},
      {"TRADING", "Dividends", true, "An Account with that name already exists. Please use another."},
      {"Income", "Dividends", true, nullptr},
      {"INCOME", "Dividends", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string("/") + c.description);
    DialogRecorder messages;
    std::string title;
    bool open = false;
    OnNextModal([&](QDialog* d) {
      title = d->windowTitle().toStdString();
      Type(d, "edtAccountName", c.name);
      Type(d, "edtAccountDescription", c.description);
      if (!c.currency) d->findChild<QComboBox*>("cboCurrency")->setCurrentIndex(-1);
      Click(d, "btnOK");
      open = d->isVisible();
      if (open) Click(d, "btnCancel");
    });
    TAccount a(own.ID);
    EXPECT_EQ(I().EditAccount(a), c.message == nullptr);
    EXPECT_EQ(title, "Edit Account - Income");
    EXPECT_EQ(open, c.message != nullptr);
    if (c.message) {
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(messages.shown[0].text, c.message);
    } else {
      EXPECT_TRUE(messages.shown.empty());
      EXPECT_EQ(TAccount(own.ID).Name, c.name);
    }
  }
}

TEST_F(AccountDialogsTest, PortfolioChecksRunInOrder) {
  const std::int32_t account = MakeAccount("Trading");
  TPortfolio other;
  other.Name = "Other";
  other.DefaultAccountID = account;
  ASSERT_TRUE(other.Save());
  struct Case {
    const char* name;
    const char* description;
    const char* type;
    bool currency;
    bool account;
    const char* message;
  } cases[] = {
      {"", "d", "t", true, true, "Please enter a Valid Portfolio Name."},
      {"Main", " ", "t", true, true, "Please enter a Valid Portfolio Description."},
      {"Main", "d", " ", true, true, "Please Enter a Portfolio Type."},
      {"Main", "d", "t", false, true, "Please select a Default Currency for this Portfolio."},
      {"Main", "d", "t", true, false, "Please Select a Default Account."},
      {"other", "d", "t", true, true, "A Portfolio with that name already exists. Please use another."},
      {"MAIN", "d", "t", true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "passes");
    DialogRecorder messages;
    std::string title, preset;
    OnNextModal([&](QDialog* d) {
      title = d->windowTitle().toStdString();
      preset = Combo(d, "cboDefaultAccount");
      Type(d, "edtPortfolioName", c.name);
      Type(d, "edtPortfolioDescription", c.description);
      d->findChild<QComboBox*>("cboPortfolioType")->setEditText(c.type);
      if (!c.currency) d->findChild<QComboBox*>("cboCurrency")->setCurrentIndex(-1);
      if (!c.account) d->findChild<QComboBox*>("cboDefaultAccount")->setCurrentIndex(-1);
      Click(d, "btnOK");
      if (d->isVisible()) Click(d, "btnCancel");
    });
    TPortfolio p(port);
    p.DefaultAccountID = account;
    EXPECT_EQ(I().EditPortfolio(p), c.message == nullptr);
    EXPECT_EQ(title, "Edit Portfolio - Main");
    EXPECT_EQ(preset, "Trading");
    if (c.message) {
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(messages.shown[0].text, c.message);
    } else {
      EXPECT_TRUE(messages.shown.empty());
    }
  }
}

TEST_F(AccountDialogsTest, Picture) {
  MakeAccount("Trading");
  TfrmMaintainPortfolio d;
  TPortfolioDialog r;
  r.NewMode = true;
  d.LoadFrom(r);
  d.show();
  QApplication::processEvents();
  TempDir dir;
  const auto file = dir / "new-portfolio.png";
  ASSERT_TRUE(d.grab().save(QString::fromStdString(file.string())));
  KeepPicture(file, "new-portfolio.png");
}

}  // namespace
}  // namespace mivo::test
