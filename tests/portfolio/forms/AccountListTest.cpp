// The accounts window opened from the main frame's Accounts command, and the
// portfolio creation dialog opened from the portfolio list's New, over the
// store's temporary tables, offscreen.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <fstream>
#include <tuple>

#include <gtest/gtest.h>

#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "shell/forms/MainForm.h"
#include "portfolio/forms/AccountListForm.h"
#include "portfolio/forms/PortfolioDetailForm.h"
#include "portfolio/forms/PortfolioListForm.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/database/StoresFixture.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/portfolio/forms/FrameWindowHost.h"
#include "tests/shell/UsageRecording.h"
#include "tests/support/NoPrinterSession.h"
#include "tests/watchlists/FakeQuoteRouter.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

// The real store whose portfolio writes can be made to fail.
class FlakyPortfolioStore : public TPortfolioDatabaseCB {
public:
  FlakyPortfolioStore() : previous_(PortfolioDatabase) { PortfolioDatabase = this; }
  ~FlakyPortfolioStore() override { PortfolioDatabase = previous_; }
  bool WritePortfolio(TPortfolio& p) override { return !FailPortfolios && TPortfolioDatabaseCB::WritePortfolio(p); }
  bool FailPortfolios = true;

private:
  TPortfolioDatabase* previous_;
};

class AccountListTest : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    TPortfolioInterface::ResetCounters();
    RegisterPortfolioDetailWindow();
    RegisterPortfolioListWindow();
    RegisterAccountListWindow();
    KelvarnSettings()->SetStringTreeSetting("PortfolioDetail", "Default View");
    frame = std::make_unique<TfrmMain>(program.Path().string() + "/");
    // The splash enables the frame once the program has started.
    frame->setEnabled(true);
    frame->resize(1200, 800);
    frame->show();
    frame->AttachObserver(&told);
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass("Portfolio Details");
    TGlobalForms::UnregisterWindowClass("Portfolio List");
    TGlobalForms::UnregisterWindowClass("Account List");
    StoresFixture::TearDown();
  }
  // Broker One (AUD) holds Growth, worth 200; Euro Trading (EUR) holds
  // Europa, worth 200 euros, at 1.6 dollars each.
  void Fill() {
    MainDatabase->SetCrossRate("EUR", "AUD", 45000, 1.6);
    brokerOne = AddAccount("Broker One", "Main broker", "AUD", "12-345", "Ann", "555 0101");
    euro = AddAccount("Euro Trading", "Frankfurt", "EUR", "DE-9", "Bert", "555 0202");
    const std::int32_t growth = AddPortfolio("Growth", brokerOne, "AUD");
    const std::int32_t europa = AddPortfolio("Europa", euro, "EUR");
    prices.Closes["BHP"] = {11, 45004};
    prices.Closes["SAP"] = {120, 45004};
    Buy(growth, brokerOne, "BHP", 100, 10, "AUD");
    Buy(growth, brokerOne, "BHP", 50, 10, "AUD");
    Buy(europa, euro, "SAP", 10, 100, "EUR");
  }
  static std::int32_t AddAccount(const std::string& name, const std::string& description, const std::string& currency,
                                 const std::string& number, const std::string& contact, const std::string& phone) {
    TAccount a;
    a.Name = name;
    a.Description = description;
    a.Currency = currency;
    a.AccountNumber = number;
    a.Contact = contact;
    a.PhoneNumber = phone;
    EXPECT_TRUE(a.Save());
    return a.ID;
  }
  static std::int32_t AddPortfolio(const std::string& name, std::int32_t account, const std::string& currency) {
    TPortfolio p;
    p.Name = name;
    p.Description = name + " shares";
    p.DefaultAccountID = account;
    p.DefaultCurrency = currency;
    EXPECT_TRUE(p.Save());
    return p.ID;
  }
  static void Buy(std::int32_t portfolio, std::int32_t account, const std::string& code, double quantity, double price,
                  const std::string& currency) {
    auto* t = NewRow(portfolio, account, ttBuy, code, 45002, NewTradeID, quantity, price, currency, 3, "Stock");
    t->NewTradeType = 1;
    EXPECT_TRUE(MakeTransactionWrapper(t)->Save());
  }
  template <class W>
  W* Child() {
    for (QMdiSubWindow* s : frame->ClientArea()->subWindowList())
      if (auto* w = qobject_cast<W*>(s->widget())) return w;
    return nullptr;
  }
  template <class W>
  W* Open(const char* command) {
    QAction* a = frame->findChild<QAction*>(command);
    EXPECT_NE(a, nullptr);
    if (!a) return nullptr;
    a->trigger();
    QApplication::processEvents();
    return Child<W>();
  }
  static std::vector<std::string> Row(QTreeWidget* list, int row) {
    std::vector<std::string> texts;
    for (int c = 0; c < list->columnCount(); ++c) texts.push_back(list->topLevelItem(row)->text(c).toStdString());
    return texts;
  }
  static std::string Total(TfrmAccountList* w) { return w->findChild<QLabel*>("lblTotal")->text().toStdString(); }
  static void Choose(QComboBox* combo, const char* text) {
    const int at = combo->findText(text);
    ASSERT_GE(at, 0) << text;
    combo->setCurrentIndex(at);
    emit combo->activated(at);
  }
  static void Click(QWidget* w, const char* button) {
    auto* b = w->findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    ASSERT_TRUE(b->isEnabled()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static void Keep(QWidget* w, const std::string& name) {
    TempDir d;
    const auto file = d.Path() / name;
    ASSERT_TRUE(w->grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, name);
  }
  static int StoredAccounts(const std::string& name) {
    TAccountList all;
    all.Load();
    int n = 0;
    for (int i = 0; i < all.Count(); ++i) n += all.GetAccount(i)->Name == name;
    return n;
  }
  std::vector<RecordingObserver::Call> PortfolioCalls() const {
    std::vector<RecordingObserver::Call> calls;
    for (const auto& c : told.calls)
      if (c.kind == 48 || c.kind == 51) calls.push_back(c);
    return calls;
  }

  TempDir program;
  std::unique_ptr<TfrmMain> frame;
  RecordingObserver told;
  LocalPrices prices;
  FrameWindowHost host;
  std::int32_t brokerOne = -1, euro = -1;
};

TEST_F(AccountListTest, AccountsShowsTheBalancesInTheChosenCurrencyAndDeletesAnAccount) {
  Fill();
  auto* w = Open<TfrmAccountList>("actPortfolioAccounts");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetWindowTitle(), "Accounts");
  w->parentWidget()->resize(760, 300);
  auto* list = w->findChild<QTreeWidget*>("lvwAccounts");
  auto* currency = w->findChild<QComboBox*>("cboCurrency");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(currency, nullptr);
  std::vector<std::string> captions;
  for (int c = 0; c < list->columnCount(); ++c) captions.push_back(list->headerItem()->text(c).toStdString());
  EXPECT_EQ(captions,
            (std::vector<std::string>{"Account", "Description", "Account Number", "Contact", "Phone No.", "Balance"}));
  EXPECT_EQ(currency->currentText().toStdString(), "Australian Dollars");
  ASSERT_EQ(list->topLevelItemCount(), 2);
  // Growth: 150 BHP at 11 less 1500 paid; Europa: 10 SAP at 120 less 1000, at 1.6.
  EXPECT_EQ(Row(list, 0),
            (std::vector<std::string>{"Broker One", "Main broker", "12-345", "Ann", "555 0101", "$ 150.00"}));
  EXPECT_EQ(Row(list, 1), (std::vector<std::string>{"Euro Trading", "Frankfurt", "DE-9", "Bert", "555 0202", "$ 320.00"}));
  EXPECT_EQ(Total(w), "$ 470.00");
  for (const char* b : {"btnOpenAccount", "btnEdit", "btnDelete"})
    EXPECT_FALSE(w->findChild<QPushButton*>(b)->isEnabled()) << b;
  Keep(w, "account-list.png");

  // No rate into pounds from either currency: both unconverted.
  Choose(currency, "British Pounds");
  EXPECT_EQ(list->topLevelItem(0)->text(5).toStdString(), "£ 150.00");
  EXPECT_EQ(list->topLevelItem(1)->text(5).toStdString(), "£ 200.00");
  EXPECT_EQ(Total(w), "£ 350.00");
  EXPECT_EQ(w->Currency(), "GBP");

  // A second command keeps one window.
  Open<TfrmAccountList>("actPortfolioAccounts");
  int windows = 0;
  for (QMdiSubWindow* s : frame->ClientArea()->subWindowList()) windows += qobject_cast<TfrmAccountList*>(s->widget()) != nullptr;
  EXPECT_EQ(windows, 1);

  // Double-clicking a row opens its account.
  const QRect cell = list->visualItemRect(list->topLevelItem(0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_FALSE(host.Windows.empty());
  EXPECT_EQ(host.Windows.back().Request.Caption, "Account Details - Broker One");
  EXPECT_TRUE(w->findChild<QPushButton*>("btnDelete")->isEnabled());

  // Deleting Euro Trading after the confirmation keeps the other row and
  // recomputes the total.
  list->setCurrentItem(list->topLevelItem(1));
  DialogRecorder dialogs;
  dialogs.Answer(mrYes);
  Click(w, "btnDelete");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(dialogs.shown[0].text.find("Delete this Account"), std::string::npos);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "Broker One");
  EXPECT_EQ(Total(w), "£ 150.00");
  EXPECT_EQ(StoredAccounts("Euro Trading"), 0);

  // Close closes the window.
  Click(w, "btnClose");
  QApplication::processEvents();
  EXPECT_EQ(Child<TfrmAccountList>(), nullptr);
}

TEST_F(AccountListTest, EmptyListNewAndEditThroughTheAccountDialogs) {
  auto* w = Open<TfrmAccountList>("actPortfolioAccounts");
  ASSERT_NE(w, nullptr);
  auto* list = w->findChild<QTreeWidget*>("lvwAccounts");
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_EQ(Total(w), "$ 0.00");
  Choose(w->findChild<QComboBox*>("cboCurrency"), "Euros");
  EXPECT_EQ(Total(w), "€ 0.00");

  ScriptedDialogs dialogs;
  // Cancelled: nothing added.
  Click(w, "btnNew");
  EXPECT_EQ(list->topLevelItemCount(), 0);
  dialogs.Ok([](TPortfolioDialog& d) {
    d.Name = "Savings";
    d.Description = "Rainy day";
    d.Currency = "EUR";
    d.AccountNumber = "77";
  });
  Click(w, "btnNew");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
  EXPECT_TRUE(list->topLevelItem(0)->isSelected());
  EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"Savings", "Rainy day", "77", "", "", "€ 0.00"}));
  EXPECT_EQ(StoredAccounts("Savings"), 1);
  EXPECT_TRUE(w->findChild<QPushButton*>("btnEdit")->isEnabled());

  dialogs.Ok([](TPortfolioDialog& d) {
    EXPECT_EQ(d.Name, "Savings");
    d.Contact = "Cleo";
  });
  Click(w, "btnEdit");
  EXPECT_EQ(list->topLevelItem(0)->text(3).toStdString(), "Cleo");
  TAccountList stored;
  stored.Load();
  ASSERT_EQ(stored.Count(), 1);
  EXPECT_EQ(stored.GetAccount(0)->Contact, "Cleo");

  // An account added elsewhere arrives with its announcement.
  const std::int32_t other = AddAccount("Other", "Elsewhere", "AUD", "", "", "");
  TGlobalForms::Notify(51, std::to_string(other));
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->text(0).toStdString(), "Other");
  // The selected row's place survives the refill.
  EXPECT_TRUE(list->topLevelItem(0)->isSelected());
}

// Runs the creation dialog from the portfolio list's New.
class PortfolioCreateTest : public AccountListTest {
protected:
  void SetUp() override {
    AccountListTest::SetUp();
    Fill();
    portfolios = Open<TfrmPortfolioList>("actPortfolioDisplay");
    accounts = Open<TfrmAccountList>("actPortfolioAccounts");
    ASSERT_NE(portfolios, nullptr);
    ASSERT_NE(accounts, nullptr);
  }
  // The dialog is handed to `act` while it is up; it is cancelled afterwards
  // when still open.
  bool Create(std::function<void(QDialog*)> act) {
    bool ran = false;
    OnNextModal([&](QDialog* d) {
      ran = true;
      act(d);
      if (d->isVisible()) d->reject();
    });
    portfolios->findChild<QAction*>("actNew")->trigger();
    QApplication::processEvents();
    return ran;
  }
  static void Type(QDialog* d, const char* edit, const char* text) {
    d->findChild<QLineEdit*>(edit)->setText(QString::fromUtf8(text));
  }
  TfrmPortfolioList* portfolios = nullptr;
  TfrmAccountList* accounts = nullptr;
};

TEST_F(PortfolioCreateTest, ValidationKeepsTheDialogOpenThenOneAccountAndOnePortfolioAreAnnounced) {
  DialogRecorder messages;
  const bool ran = Create([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle().toStdString(), "Create a New Portfolio");
    auto* name = d->findChild<QLineEdit*>("edtPortfolioName");
    auto* description = d->findChild<QLineEdit*>("edtPortfolioDescription");
    auto* currency = d->findChild<QComboBox*>("cboCurrency");
    auto* type = d->findChild<QComboBox*>("cboPortfolioType");
    ASSERT_TRUE(name && description && currency && type);
    EXPECT_EQ(currency->currentText().toStdString(), "AUD");
    struct Case {
      const char* name;
      const char* description;
      const char* message;
      QLineEdit* focus;
    };
    const Case cases[] = {
        {"   ", "Anything", "Please enter a Name for this Portfolio.", name},
        {" Growth ", "Anything", "A Portfolio with that Name already exists. Please use another.", name},
        {"Pension", "  ", "Please enter a Description for this Portfolio.", description},
    };
    for (const Case& c : cases) {
      messages.shown.clear();
      Type(d, "edtPortfolioName", c.name);
      Type(d, "edtPortfolioDescription", c.description);
      Click(d, "btnOK");
      ASSERT_EQ(messages.shown.size(), 1u) << c.message;
      EXPECT_EQ(messages.shown[0].text, c.message);
      EXPECT_TRUE(d->isVisible()) << c.message;
      EXPECT_EQ(d->focusWidget(), c.focus) << c.message;
      EXPECT_EQ(c.focus->selectedText(), c.focus->text()) << c.message;
      // The input stays as typed.
      EXPECT_EQ(name->text().toStdString(), c.name);
    }
    EXPECT_TRUE(PortfolioCalls().empty());
    Type(d, "edtPortfolioDescription", "Retirement");
    type->setEditText("Super ");
    currency->setCurrentIndex(currency->findText("EUR"));
    messages.shown.clear();
    Click(d, "btnOK");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(d->isVisible());
  });
  ASSERT_TRUE(ran);
  QApplication::processEvents();

  TAccountList stored;
  stored.Load();
  TAccount* made = nullptr;
  for (int i = 0; i < stored.Count(); ++i)
    if (stored.GetAccount(i)->Name == "Pension") made = stored.GetAccount(i);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(stored.Count(), 3);
  EXPECT_EQ(made->Currency, "EUR");
  EXPECT_EQ(made->Description, "Retirement");
  ASSERT_EQ(made->Portfolios.Count(), 1);
  const TPortfolio& p = *made->Portfolios.GetPortfolio(0);
  EXPECT_EQ(p.Name, "Pension");
  EXPECT_EQ(p.DefaultCurrency, "EUR");
  // The type goes in as shown; the table keeps no trailing blanks.
  EXPECT_EQ(p.Type, "Super");
  TItemList types;
  PortfolioDatabase->FillPortfolioTypesCombo(types);
  EXPECT_GE(types.IndexOf("Super"), 0);
  EXPECT_EQ(PortfolioCalls(), (std::vector<RecordingObserver::Call>{{51, std::to_string(made->ID)},
                                                                    {48, std::to_string(p.ID)}}));

  // Both windows show the new entries.
  auto* list = accounts->findChild<QTreeWidget*>("lvwAccounts");
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(2)->text(0).toStdString(), "Pension");
  bool listed = false;
  for (const auto& e : portfolios->Entries()) listed = listed || e.Name() == "Pension";
  EXPECT_TRUE(listed);
}

TEST_F(PortfolioCreateTest, AFailingPortfolioSaveTakesTheNewAccountBackAndARetryMakesOne) {
  FlakyPortfolioStore store;
  DialogRecorder messages;
  const bool ran = Create([&](QDialog* d) {
    Type(d, "edtPortfolioName", "Pension");
    Type(d, "edtPortfolioDescription", "Retirement");
    for (int attempt = 0; attempt < 2; ++attempt) {
      messages.shown.clear();
      Click(d, "btnOK");
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(messages.shown[0].text, "The new Portfolio could not be saved. Nothing was created.");
      EXPECT_TRUE(d->isVisible());
      EXPECT_EQ(StoredAccounts("Pension"), 0);
      EXPECT_TRUE(PortfolioCalls().empty());
    }
    store.FailPortfolios = false;
    messages.shown.clear();
    Click(d, "btnOK");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(d->isVisible());
  });
  ASSERT_TRUE(ran);
  EXPECT_EQ(StoredAccounts("Pension"), 1);
  const auto calls = PortfolioCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, 51);
  EXPECT_EQ(calls[1].kind, 48);
}

TEST_F(PortfolioCreateTest, PortfolioListIncludeEditAndDelete) {
  QTableWidget* grid = portfolios->Grid();
  QTableWidget* footer = portfolios->Footer();
  ASSERT_EQ(grid->rowCount(), 2);
  auto foot = [&](int c) { return footer->item(0, c)->text().toStdString(); };
  // The footer adds the entries unconverted: 150 and 200.
  EXPECT_EQ(foot(5), "-$2,500.00");
  EXPECT_EQ(foot(6), "$2,850.00");
  EXPECT_EQ(foot(7), "$350.00");
  const int europa = grid->item(0, 2)->text() == "Europa" ? 0 : 1;
  grid->item(europa, 0)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(portfolios->Entries()[europa].Include);
  EXPECT_EQ(foot(7), "$150.00");
  EXPECT_EQ(foot(6), "$1,650.00");
  portfolios->parentWidget()->resize(960, 300);
  QApplication::processEvents();
  Keep(portfolios, "portfolio-list-footer.png");
  // A reload includes every entry again.
  portfolios->findChild<QAction*>("actDemandData")->trigger();
  EXPECT_EQ(foot(7), "$350.00");

  // Edit goes through the portfolio dialog and shows what was saved.
  ScriptedDialogs dialogs;
  grid->setCurrentCell(europa, 2);
  dialogs.Ok([](TPortfolioDialog& d) { d.Description = "Euro blue chips"; });
  portfolios->findChild<QAction*>("actEdit")->trigger();
  ASSERT_FALSE(dialogs.Shown.empty());
  EXPECT_EQ(dialogs.Shown.back().Dialog, "Edit Portfolio");
  EXPECT_EQ(grid->item(europa, 3)->text().toStdString(), "Euro blue chips");

  // Delete after the confirmation removes the row.
  DialogRecorder messages;
  messages.Answer(mrYes);
  grid->setCurrentCell(europa, 2);
  QAction* del = portfolios->findChild<QAction*>("actDelete");
  ASSERT_TRUE(del->isEnabled());
  del->trigger();
  QApplication::processEvents();
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 2)->text().toStdString(), "Growth");
  EXPECT_EQ(foot(7), "$150.00");
}

TEST_F(PortfolioCreateTest, PiesConvertIntoTheDisplayCurrencyAndFollowInclude) {
  using Slices = std::vector<std::tuple<std::string, double, TColor>>;
  auto slices = [](const TAllocationPie* pie) {
    Slices out;
    for (const auto& s : pie->Slices()) out.emplace_back(s.Label, std::round(s.Value * 100) / 100, s.Colour);
    return out;
  };
  const std::vector<TColor>& palette = PiePalette();
  EXPECT_EQ(portfolios->DisplayCurrency(), "AUD");
  // Europa's 200 euros at 1.6; the grid and footer stay unconverted.
  EXPECT_EQ(slices(portfolios->PortfoliosPie()),
            (Slices{{"Growth", 150, palette[0]}, {"Europa", 320, palette[1]}}));
  EXPECT_EQ(slices(portfolios->SymbolsPie()), (Slices{{"BHP", 1650, palette[0]}, {"SAP", 1920, palette[1]}}));
  EXPECT_EQ(portfolios->Footer()->item(0, 7)->text().toStdString(), "$350.00");
  EXPECT_EQ(portfolios->PortfoliosPie()->LegendText(0), "Growth 31.91 %");

  // Marks and legend styles reach both pies; a style shows what was hidden.
  auto* menu = portfolios->findChild<QMenu*>("pmnuPortfolios");
  ASSERT_NE(menu, nullptr);
  auto item = [&](const char* sub, const char* caption) -> QAction* {
    for (QAction* a : menu->actions())
      if (a->menu() && a->text() == sub)
        for (QAction* b : a->menu()->actions())
          if (b->text() == caption) return b;
    return nullptr;
  };
  ASSERT_NE(item("Series Marks", "Percent"), nullptr);
  EXPECT_FALSE(portfolios->SymbolsPie()->MarksVisible);
  item("Series Marks", "Label and Value")->trigger();
  item("Legend", "Visible")->trigger();
  for (TAllocationPie* pie : {portfolios->PortfoliosPie(), portfolios->SymbolsPie()}) {
    EXPECT_TRUE(pie->MarksVisible);
    EXPECT_FALSE(pie->LegendVisible);
  }
  EXPECT_EQ(portfolios->SymbolsPie()->MarkText(1), "SAP 1,920.00");
  item("Legend", "Left Value")->trigger();
  EXPECT_TRUE(portfolios->PortfoliosPie()->LegendVisible);
  EXPECT_EQ(portfolios->PortfoliosPie()->LegendText(1), "320.00 Europa");
  portfolios->parentWidget()->resize(960, 620);
  QApplication::processEvents();
  Keep(portfolios, "portfolio-list-pies.png");

  // Unchecking Europa takes it out of both pies.
  const int europa = portfolios->Entries()[0].Name() == "Europa" ? 0 : 1;
  portfolios->Grid()->item(europa, 0)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(slices(portfolios->PortfoliosPie()), (Slices{{"Growth", 150, palette[0]}}));
  EXPECT_EQ(slices(portfolios->SymbolsPie()), (Slices{{"BHP", 1650, palette[0]}}));

  // Another display currency: no rate from either, both unconverted, and
  // every entry included again.
  std::vector<std::int32_t> usage;
  RecordUsageInto(usage);
  auto* currency = portfolios->findChild<QToolButton*>("btnCurrency");
  ASSERT_NE(currency, nullptr);
  EXPECT_EQ(currency->text().toStdString(), "AUD");
  QAction* gbp = nullptr;
  for (QAction* a : currency->menu()->actions())
    if (a->text() == "GBP") gbp = a;
  ASSERT_NE(gbp, nullptr);
  gbp->trigger();
  EXPECT_EQ(usage, (std::vector<std::int32_t>{81}));
  EXPECT_EQ(currency->text().toStdString(), "GBP");
  EXPECT_TRUE(gbp->isChecked());
  EXPECT_EQ(slices(portfolios->PortfoliosPie()),
            (Slices{{"Growth", 150, palette[0]}, {"Europa", 200, palette[1]}}));
  FreeUsageController();
  NeighbourServices().UsageFactory = {};

  // The choice is kept with the window.
  portfolios->parentWidget()->close();
  QApplication::processEvents();
  auto* again = Open<TfrmPortfolioList>("actPortfolioDisplay");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->DisplayCurrency(), "GBP");
}

TEST_F(AccountListTest, TheTwelfthPositionTakesTheAutomaticColourTheTwelfthPortfolioItsPaletteColour) {
  const std::int32_t account = AddAccount("Many", "", "AUD", "", "", "");
  std::vector<std::int32_t> ids;
  for (int i = 0; i < 12; ++i) ids.push_back(AddPortfolio("P" + std::to_string(100 + i), account, "AUD"));
  for (int i = 0; i < 12; ++i) {
    const std::string code = "S" + std::to_string(10 + i);
    prices.Closes[code] = {2, 45004};
    Buy(ids[0], account, code, 1, 1, "AUD");
  }
  auto* w = Open<TfrmPortfolioList>("actPortfolioDisplay");
  ASSERT_NE(w, nullptr);
  const std::vector<TColor>& palette = PiePalette();
  ASSERT_EQ(w->Entries().size(), 12u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(w->Entries()[i].Colour, palette[i]) << i;
  const auto& positions = w->Entries()[0].PositionColours;
  ASSERT_EQ(positions.size(), 12u);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(positions[i], palette[i]) << i;
  EXPECT_EQ(positions[11], clDefault);
  ASSERT_EQ(w->SymbolsPie()->Slices().size(), 12u);
  // The automatic colour paints as a series colour, not as clDefault.
  EXPECT_NE(TAllocationPie::PaintColour(w->SymbolsPie()->Slices()[11], 11), clDefault);
}

// The portfolio list over a quote router that answers from its cache.
class QuoteListTest : public AccountListTest {
protected:
  void SetUp() override {
    AccountListTest::SetUp();
    FreeRemoteData();
    previousRouter = SetRemoteDataFactory([] { return std::make_unique<FakeQuoteRouter>(); });
    router = static_cast<FakeQuoteRouter*>(RemoteData());
  }
  void TearDown() override {
    platform::SetPrintDialogHandler(nullptr);
    frame.reset();
    FreeRemoteData();
    SetRemoteDataFactory(previousRouter);
    AccountListTest::TearDown();
  }
  // The Growth portfolio Fill made.
  std::int32_t w_growth() {
    TAccount a(brokerOne);
    for (int i = 0; i < a.Portfolios.Count(); ++i)
      if (a.Portfolios.GetPortfolio(i)->Name == "Growth") return a.Portfolios.GetPortfolio(i)->ID;
    return -1;
  }
  static TSymbolRec Sym(const std::string& code) {
    TSymbolRec r;
    r.Symbol = code;
    r.Exchange = "ASX";
    r.Occurrence = 1;
    return r;
  }
  static std::string Key(const std::string& code) {
    TSymbolRec r;
    r.Symbol = code;
    r.Exchange = "ASX";
    r.Occurrence = 1;
    return FakeQuoteRouter::KeyOf(r);
  }
  static std::string Text(QTreeWidgetItem* item, const char* caption) {
    QTreeWidget* tree = item->treeWidget();
    for (int c = 0; c < tree->columnCount(); ++c)
      if (tree->headerItem()->text(c) == caption) return item->text(c).toStdString();
    ADD_FAILURE() << caption;
    return {};
  }
  // Prints through the print dialog's OK into the file; the PDF's text.
  std::string Print(TfrmPortfolioList* w, const std::filesystem::path& pdf) {
    platform::SetPrintDialogHandler([pdf](const platform::TPrintDialogRequest& r) {
      platform::TPrintDialogAnswer a;
      a.accepted = true;
      a.device = r.device;
      a.driver = r.driver;
      a.port = r.port;
      a.deviceMode = r.deviceMode;
      a.printToFile = true;
      a.fileName = pdf.string();
      return a;
    });
    w->findChild<QAction*>("actPrint")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(std::filesystem::exists(pdf));
    return PdfText(pdf);
  }
  static int Pages(const std::filesystem::path& pdf) {
    const std::string info = CommandOutput("pdfinfo '" + pdf.string() + "'");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
  }
  TRemoteDataFactory previousRouter;
  FakeQuoteRouter* router = nullptr;
};

TEST_F(QuoteListTest, GroupsPerIncludedPortfolioAndAPriceUpdatesOnlyTheFirstRowOfItsSymbol) {
  Fill();
  // BHP is held in both portfolios.
  Buy(AddPortfolio("Second", brokerOne, "AUD"), brokerOne, "BHP", 5, 10, "AUD");
  router->cache[Key("BHP")] = QuoteValues(11, 10, 10.9, 11.1);
  auto* w = Open<TfrmPortfolioList>("actPortfolioDisplay");
  ASSERT_NE(w, nullptr);
  auto* pages = w->findChild<QTabWidget*>("pcPortfolios");
  ASSERT_EQ(pages->count(), 2);
  EXPECT_EQ(pages->tabText(0).toStdString(), "Account View");
  EXPECT_EQ(pages->tabText(1).toStdString(), "Quote List View");
  pages->setCurrentIndex(1);
  QTreeWidget* tree = w->findChild<QTreeWidget*>("vdtQuotes");
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->topLevelItemCount(), 3);
  std::map<std::string, QTreeWidgetItem*> groups;
  for (int g = 0; g < 3; ++g) groups[tree->topLevelItem(g)->text(0).toStdString()] = tree->topLevelItem(g);
  ASSERT_TRUE(groups.count("Growth shares [Gainers = 1, Losers = 0, No Change = 0]"));
  ASSERT_TRUE(groups.count("Europa shares [Gainers = 0, Losers = 0, No Change = 1]"));
  QTreeWidgetItem* bhp = groups["Growth shares [Gainers = 1, Losers = 0, No Change = 0]"]->child(0);
  EXPECT_EQ(Text(bhp, "Symbol"), "BHP");
  EXPECT_EQ(Text(bhp, "Last"), "11.000");
  // "0.####": the decimals are optional.
  EXPECT_EQ(Text(bhp, "Chg Close"), "+1");
  EXPECT_EQ(Text(bhp, "% Close"), "+10%");
  EXPECT_EQ(Text(bhp, "Bid"), "10.900");
  EXPECT_EQ(Text(bhp, "Qty"), "150");
  EXPECT_EQ(Text(bhp, "Entry Price"), "10.000");
  EXPECT_EQ(Text(bhp, "Market Value"), "1650.000");
  EXPECT_EQ(Text(bhp, "Profit/Loss"), "150.000");
  EXPECT_EQ(Text(bhp, "Profit (%)"), "+10%");
  w->parentWidget()->resize(1100, 360);
  QApplication::processEvents();
  Keep(w, "portfolio-quote-list.png");

  // A new BHP price reaches the first BHP row in tree order only.
  QTreeWidgetItem* first = nullptr;
  QTreeWidgetItem* other = nullptr;
  for (int g = 0; g < tree->topLevelItemCount(); ++g)
    for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i)
      if (Text(tree->topLevelItem(g)->child(i), "Symbol") == "BHP") (first ? other : first) = tree->topLevelItem(g)->child(i);
  ASSERT_TRUE(first && other);
  router->cache[Key("BHP")] = QuoteValues(12, 10);
  frame->NotifyWindows(62, Key("BHP"));
  EXPECT_EQ(Text(first, "Last"), "12.000");
  EXPECT_EQ(Text(other, "Last"), "11.000");
  EXPECT_EQ(tree->topLevelItemCount(), 3);

  // Unchecking Include drops the group.
  const int europa = w->Entries()[0].Name() == "Europa" ? 0 : (w->Entries()[1].Name() == "Europa" ? 1 : 2);
  w->Grid()->item(europa, 0)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(tree->topLevelItemCount(), 2);
}

TEST_F(QuoteListTest, ActionMenuFollowsThePageAndTheFocusedRowAndSymbolCommandsNeedPriceData) {
  Fill();
  auto* w = Open<TfrmPortfolioList>("actPortfolioDisplay");
  ASSERT_NE(w, nullptr);
  QMenu* action = w->ActionMenu();
  QAction* print = w->findChild<QAction*>("actPrint");
  auto* actionsFor = w->findChild<QMenu*>("mnuActionsFor");
  ASSERT_TRUE(print && actionsFor);
  emit action->aboutToShow();
  EXPECT_FALSE(print->isVisible());
  EXPECT_FALSE(actionsFor->menuAction()->isVisible());

  w->Pages()->setCurrentIndex(1);
  emit action->aboutToShow();
  EXPECT_TRUE(print->isVisible());
  EXPECT_TRUE(actionsFor->menuAction()->isVisible());
  EXPECT_FALSE(actionsFor->menuAction()->isEnabled());
  EXPECT_EQ(actionsFor->title().toStdString(), "Actions for ...");

  QTreeWidget* tree = w->QuoteTree();
  QTreeWidgetItem* row = tree->topLevelItem(0)->child(0);
  tree->setCurrentItem(row);
  emit w->QuoteMenu()->aboutToShow();
  const std::string symbol = Text(row, "Symbol");
  EXPECT_EQ(actionsFor->title().toStdString(), "Actions for \"" + symbol + "\"");
  EXPECT_TRUE(actionsFor->menuAction()->isEnabled());
  for (QAction* a : w->QuoteMenu()->actions()) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  ASSERT_EQ(w->QuoteMenu()->actions().size(), 7);

  // Neither symbol is held in the price database.
  const std::pair<const char*, const char*> cases[] = {
      {"actPriceData", "Price data is not available for the selected instrument"},
      {"actFundamentalData", "Fundamental data is not available for the selected instrument."},
      {"actPriceChart", "Price data is not available for the selected instrument"},
      {"actVolatilityChart", "Price data is not available for the selected instrument."},
      {"actTradeAnalysis",
       "Price data is not available for the selected instrument.  Trade Analysis cannot be performed."},
      {"actOptionsChain", "Price data is not available for the selected instrument"},
  };
  for (const auto& [name, message] : cases) {
    DialogRecorder messages;
    QAction* a = w->findChild<QAction*>(name);
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
    ASSERT_EQ(messages.shown.size(), 1u) << name;
    EXPECT_EQ(messages.shown[0].text, message) << name;
  }
  EXPECT_TRUE(host.Windows.empty());
  // A group row has no symbol commands.
  tree->setCurrentItem(tree->topLevelItem(0));
  emit action->aboutToShow();
  EXPECT_FALSE(actionsFor->menuAction()->isEnabled());
  DialogRecorder quiet;
  w->findChild<QAction*>("actPriceData")->trigger();
  EXPECT_TRUE(quiet.shown.empty());
  // Refresh waits only for quotes it could ask for: none here.
  QAction* refresh = w->findChild<QAction*>("actDemandData");
  refresh->trigger();
  EXPECT_FALSE(w->AwaitingData());
  EXPECT_FALSE(refresh->isChecked());
  EXPECT_FALSE(router->Observes(w));
}

TEST_F(QuoteListTest, StreamingFlashesChangedValuesAndSortingKeepsTheGroups) {
  Fill();
  const std::int32_t growth = w_growth();
  Buy(growth, brokerOne, "AAA", 10, 1, "AUD");
  Buy(growth, brokerOne, "ZZZ", 1, 1, "AUD");
  router->cache[Key("AAA")] = QuoteValues(3, 1);
  router->cache[Key("ZZZ")] = QuoteValues(2, 1);
  auto* w = Open<TfrmPortfolioList>("actPortfolioDisplay");
  ASSERT_NE(w, nullptr);
  QTreeWidget* tree = w->QuoteTree();
  auto growthGroup = [tree]() -> QTreeWidgetItem* {
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
      if (tree->topLevelItem(g)->text(0).startsWith("Growth")) return tree->topLevelItem(g);
    return nullptr;
  };
  QTreeWidgetItem* group = growthGroup();
  ASSERT_NE(group, nullptr);
  const std::vector<std::string> groupsFirst = {tree->topLevelItem(0)->text(0).left(6).toStdString(),
                                                tree->topLevelItem(1)->text(0).left(6).toStdString()};
  // "Last": by value; again: the other way; "Qty": by symbol. Groups stay put.
  const int last = 2, qty = 13;
  ASSERT_EQ(tree->headerItem()->text(qty).toStdString(), "Qty");
  w->SortBy(last);
  EXPECT_EQ(Text(group->child(0), "Symbol"), "BHP");  // no quote for BHP: 0
  EXPECT_EQ(Text(group->child(1), "Symbol"), "ZZZ");
  EXPECT_EQ(Text(group->child(2), "Symbol"), "AAA");
  w->SortBy(last);
  EXPECT_EQ(Text(group->child(0), "Symbol"), "AAA");
  w->SortBy(qty);
  EXPECT_EQ(Text(group->child(0), "Symbol"), "AAA");
  EXPECT_EQ(Text(group->child(1), "Symbol"), "BHP");
  EXPECT_EQ(Text(group->child(2), "Symbol"), "ZZZ");
  EXPECT_EQ(tree->topLevelItem(0)->text(0).left(6).toStdString(), groupsFirst[0]);
  EXPECT_EQ(tree->topLevelItem(1)->text(0).left(6).toStdString(), groupsFirst[1]);

  // Streaming asks for live quotes and listens to the router.
  QAction* stream = w->findChild<QAction*>("actStream");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->toolTip().toStdString(), "Stream Data");
  stream->trigger();
  EXPECT_TRUE(w->Streaming());
  EXPECT_TRUE(router->Observes(w));
  EXPECT_FALSE(router->requests.empty());
  TSymbolRec zzz = Sym("ZZZ");
  router->Deliver(zzz, QuoteValues(2.5, 1));
  QTreeWidgetItem* row = nullptr;
  for (int g = 0; g < tree->topLevelItemCount(); ++g)
    for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i)
      if (Text(tree->topLevelItem(g)->child(i), "Symbol") == "ZZZ") row = tree->topLevelItem(g)->child(i);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(Text(row, "Last"), "2.500");
  EXPECT_EQ(row->background(last).color(), QColor(Qt::yellow));
  EXPECT_TRUE(w->findChild<QTimer*>("tmrFlash")->isActive());
  // The sort holds across the refresh that streaming made.
  group = growthGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(Text(group->child(0), "Symbol"), "AAA");
  stream->trigger();
  EXPECT_FALSE(w->Streaming());
  EXPECT_FALSE(router->Observes(w));
}

TEST_F(QuoteListTest, AccountListingPrintsPagesOfRowsWithoutAnEmptyLastPage) {
  NoPrinterSession noPrinters;
  EXPECT_EQ(AccountListingPageCount(0, 30), 1);
  EXPECT_EQ(AccountListingPageCount(30, 30), 1);
  EXPECT_EQ(AccountListingPageCount(31, 30), 2);
  EXPECT_EQ(AccountListingPageCount(60, 30), 2);
  EXPECT_EQ(AccountListingPageCount(5, 0), 5);
  platform::ExtPrinter()->SetOrientation(platform::poLandscape);
  const int perPage = AccountListingMetrics().RowsPerPage;
  ASSERT_GT(perPage, 3);
  ASSERT_LT(perPage, 200);
  // One group and perPage - 1 positions fill exactly one page.
  const std::int32_t account = AddAccount("Many", "", "AUD", "", "", "");
  const std::int32_t big = AddPortfolio("Big", account, "AUD");
  for (int i = 0; i < perPage - 1; ++i) Buy(big, account, "Z" + std::to_string(100 + i), 1, 1, "AUD");
  auto* w = Open<TfrmPortfolioList>("actPortfolioDisplay");
  ASSERT_NE(w, nullptr);
  TempDir out;
  const std::string one = Print(w, out.Path() / "one.pdf");
  EXPECT_EQ(Pages(out.Path() / "one.pdf"), 1);
  EXPECT_NE(one.find("Account Listing"), std::string::npos);
  EXPECT_NE(one.find("Page 1 of 1"), std::string::npos);
  EXPECT_NE(one.find("Printed by "), std::string::npos);
  EXPECT_NE(one.find("Big shares [Gainers"), std::string::npos);
  EXPECT_NE(one.find("Z100"), std::string::npos);

  // One more row starts a second page.
  Buy(big, account, "Z999", 1, 1, "AUD");
  frame->NotifyWindows(41, "0");
  const std::string two = Print(w, out.Path() / "two.pdf");
  EXPECT_EQ(Pages(out.Path() / "two.pdf"), 2);
  EXPECT_NE(two.find("Page 1 of 2"), std::string::npos);
  EXPECT_NE(two.find("Page 2 of 2"), std::string::npos);
  EXPECT_NE(two.find("Z999"), std::string::npos);
}

}  // namespace
}  // namespace mivo::test
