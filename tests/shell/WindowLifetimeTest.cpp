// The main windows opened from the menus and closed again (a chart, a market
// scanner, a trading system with its criteria windows, the Portfolio
// Manager), then a Buy entered in a portfolio: no subject may still call a
// window that is gone. Built with AddressSanitizer over the observer code.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "backtest/forms/SystemBuilderForm.h"
#include "backtest/forms/SystemStopForm.h"
#include "base/MainThreadDispatcher.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "database/OptionsDataModule.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "portfolio/PortfolioClasses.h"
#include "portfolio/forms/EditTransactionForm.h"
#include "portfolio/forms/EntryDialogSupport.h"
#include "portfolio/forms/EntryDialogs.h"
#include "portfolio/forms/PortfolioDetailForm.h"
#include "portfolio/forms/PortfolioDialogs.h"
#include "portfolio/forms/PortfolioListForm.h"
#include "scanner/forms/ScannerWindow.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/portfolio/forms/FrameWindowHost.h"
#include "tests/shell/FrameMenus.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/WhenModal.h"
#include "tests/support/QtDispatcher.h"

namespace mivo::test {
namespace {

class WindowLifetime : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    RunDispatcherOnQtLoop();
    options = std::make_unique<TdmOptions>(dir.Path());
    Repository().Clear();
    TPortfolioDatabaseCB::FreeReasons();
    SetPortfolioDefaultCurrency("AUD");
    std::map<int, double> closes;
    for (int d = 45000; d < 45300; ++d)
      if (DayOfWeek(d) != 1 && DayOfWeek(d) != 7) closes[d] = 25 + d % 9;
    WriteSecurity(Location("Default"), "BHP", closes);
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    SymbolsDatabase->AddExchange("ASX", "Australia", "Australian Securities Exchange");
    TSymbolsDatabaseCB::FreeExchanges();
    AddSymbolRow("BHP", "ASX", "BHP Group");

    RegisterChartWindow();
    FrameCommandHooks().NewChart = OpenNewChartWindow;
    RegisterScannerWindow();
    RegisterSystemBuilderWindows();
    RegisterPortfolioListWindow();
    RegisterPortfolioDetailWindow();
    static const bool dialogs = [] {
      InstallEditTransactionDialog();
      InstallPortfolioFormDialogs();
      InstallPortfolioEntryDialogs();
      return true;
    }();
    (void)dialogs;
    host = std::make_unique<FrameWindowHost>();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1200, 800);
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    host.reset();
    QApplication::processEvents();
    FrameCommandHooks() = TFrameCommandHooks();
    for (const char* c : {"Chart", "Scanner", "Online Market Scanner", "System Builder", "SystemStops",
                          "Portfolio List", "Portfolio Details"})
      TGlobalForms::UnregisterWindowClass(c);
    TMainThreadDispatcher::Instance().SetWakeUp({});
    Repository().Clear();
    TPortfolioDatabaseCB::FreeReasons();
    options.reset();
    PriceDataFixture::TearDown();
  }
  template <class T>
  T* Last() const {
    for (auto it = frame->OpenWindows.rbegin(); it != frame->OpenWindows.rend(); ++it)
      if (auto* w = dynamic_cast<T*>((*it)->Form)) return w;
    return nullptr;
  }
  // Closes the window as its close box does, answering No to any question.
  void Close(QWidget* form) {
    ASSERT_NE(form, nullptr);
    answer = mrNo;
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  void Execute(const char* command) {
    frame->Commands()->Execute(command);
    QApplication::processEvents();
  }

  std::unique_ptr<TdmOptions> options;
  std::unique_ptr<FrameWindowHost> host;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(WindowLifetime, WindowsOpenedAndClosedFromTheMenusLeaveNoObserverBehind) {
  // Charts > Price Chart, BHP.
  answerValue = "BHP;ASX";
  answer = mrOk;
  AnswerNewChartDialog("BHP");
  Execute("actChartNew");
  auto* chart = Last<TfrmChart>();
  ASSERT_NE(chart, nullptr) << (messages.empty() ? "" : messages.back());

  // Scanners > New Market Scanner.
  Execute("actScannerMarketNew");
  auto* scanner = Last<TfrmScannerServerSide>();
  ASSERT_NE(scanner, nullptr);

  // Systems > New Trading System with its long entry criteria and long stops.
  Execute("mitmSystemBuilderNew");
  auto* builder = Last<TfrmSystemBuilder>();
  ASSERT_NE(builder, nullptr);
  builder->Rows[TfrmSystemBuilder::ptLongEntry].Edit->click();
  QApplication::processEvents();
  auto* criteria = Last<TfrmScannerServerSide>();
  ASSERT_NE(criteria, nullptr);
  ASSERT_NE(criteria, scanner);
  builder->Rows[TfrmSystemBuilder::ptLongStops].Edit->click();
  QApplication::processEvents();
  auto* stops = Last<TfrmSystemStop>();
  ASSERT_NE(stops, nullptr);

  // Portfolio > Portfolio Manager.
  Execute("actPortfolioDisplay");
  auto* list = Last<TfrmPortfolioList>();
  ASSERT_NE(list, nullptr);

  // Every one of them closed again, the criteria windows before their system.
  for (QWidget* w : std::initializer_list<QWidget*>{chart, criteria, stops, builder, scanner, list}) Close(w);
  EXPECT_TRUE(frame->OpenWindows.empty());
  // The frame and the model tell whoever is left.
  frame->NotifyWindows(60, "");
  frame->NotifyWindows(kNotifyTransactionChanged, "");

  // A new portfolio, opened from the Portfolio Manager.
  TAccount account;
  account.Name = "Broker One";
  account.Currency = "AUD";
  ASSERT_TRUE(account.Save());
  TPortfolio portfolio;
  portfolio.Name = "Trial";
  portfolio.DefaultAccountID = account.ID;
  portfolio.DefaultCurrency = "AUD";
  ASSERT_TRUE(portfolio.Save());
  Execute("actPortfolioDisplay");
  list = Last<TfrmPortfolioList>();
  ASSERT_NE(list, nullptr);
  auto* grid = list->findChild<QTableWidget*>("cxGridPortfoliosView");
  ASSERT_NE(grid, nullptr);
  ASSERT_GE(grid->rowCount(), 1);
  grid->setCurrentCell(0, 2);
  list->findChild<QAction*>("actOpen")->trigger();
  QApplication::processEvents();
  auto* detail = Last<TfrmPortfolioDetail>();
  ASSERT_NE(detail, nullptr);

  // Action > Buy/Sell > Equities: BHP, 100 at 27.92, OK.
  messages.clear();
  bool entered = false;
  OnNextModal([&](QDialog* d) {
    auto* lookup = d->findChild<TFrameSymbolLookup*>("FrameSymbolLookup1");
    ASSERT_NE(lookup, nullptr);
    auto* code = lookup->findChild<QLineEdit*>("edSymbol");
    code->setText("BHP");
    emit code->textEdited("BHP");
    for (auto [name, text] : {std::pair{"edtQuantity", "100"}, {"edtPrice", "27.92"}}) {
      auto* e = d->findChild<QLineEdit*>(name);
      ASSERT_NE(e, nullptr) << name;
      e->setText(text);
      emit e->textEdited(text);
      emit e->editingFinished();
    }
    entered = true;
    d->findChild<QPushButton*>("btnOK")->click();
  });
  detail->Action("actEquities")->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(entered);
  EXPECT_EQ(detail->Tree(2)->model()->rowCount(), 1);
  for (const std::string& m : messages) ADD_FAILURE() << m;
}

}  // namespace
}  // namespace mivo::test
