// "Positions" opened from the main frame's New Position over the quoted
// chain and the stores of a temporary folder, offscreen, with a fake router:
// the columns, cell entries and their refusals, the underlying row, the
// commands, the notifications, closing and the file commands.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>

#include "optionanalysis/forms/PositionsForm.h"
#include "optionquotes/forms/RiskGraphFrame.h"
#include "platform/Registry.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/forms/MainForm.h"
#include "tests/optionanalysis/PositionsFixture.h"
#include "tests/optionanalysis/forms/CrosstabFixture.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

// The program's window host: the symbol and the file reach the window.
class ProgramWindowHost : public IPortfolioWindowHost {
public:
  ProgramWindowHost() { previous_ = SetPortfolioWindowHost(this); }
  ~ProgramWindowHost() override { SetPortfolioWindowHost(previous_); }
  bool Open(const TPortfolioWindowRequest& r) override {
    return TGlobalForms::OpenWindow(r.Usage, r.ClassCaption, r.Caption, TGlobalForms::okOpenEx,
                                    [&](IOpenedWindow& w) {
                                      if (r.HasSymbol) w.SetSymbol(r.Symbol);
                                      if (!r.File.empty()) w.LoadFile(r.Caption, r.File);
                                    }) != nullptr;
  }

private:
  IPortfolioWindowHost* previous_;
};

class PositionsWindowTest : public PositionsFixture {
protected:
  void SetUp() override {
    PositionsFixture::SetUp();
    platform::TRegistry reg(KelvarnSettings()->Registry().Hive());
    reg.DeleteKey("\\" + KelvarnSettings()->BaseKey() + "Positions");
    RegisterPositionsWindow();
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->resize(1300, 800);
    frame->setEnabled(true);
    frame->show();
    window = Open("mitmNewPositions");
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    TGlobalFunctions::SetCloseSaveMode(2);
    frame.reset();
    TGlobalFunctions::SetCloseSaveMode(0);
    PositionsFixture::TearDown();
  }
  // The frame's command, then the positions window it made or activated.
  TfrmVerdanoOption* Open(const char* command) {
    QAction* a = frame->findChild<QAction*>(command);
    EXPECT_NE(a, nullptr) << command;
    if (!a) return nullptr;
    a->trigger();
    QApplication::processEvents();
    return dynamic_cast<TfrmVerdanoOption*>(frame->CurrentWindow);
  }
  void ChooseBhp() {
    window->SymbolChosen(true, bhp);
    window->Document().Modified = false;
  }
  QTableView* Options() { return window->findChild<QTableView*>("gvOptions"); }
  QTableView* Underlying() { return window->findChild<QTableView*>("gvUnderlyingSym"); }
  int ColumnOf(int id) {
    const auto& ids = OptionColumnIds();
    return static_cast<int>(std::find(ids.begin(), ids.end(), id) - ids.begin());
  }
  int RowOf(double strike, int days) {
    for (int i = 0; i < window->Document().Pairs.Count(); ++i) {
      const TOptionPairItem* p = window->Document().Pairs.GetItem(i);
      if (p->StrikePrice == strike && p->ExpiryDate == Expiry(days)) return i;
    }
    return -1;
  }
  QModelIndex Cell(double strike, int days, int id) { return Options()->model()->index(RowOf(strike, days), ColumnOf(id)); }
  std::string Shown(const QModelIndex& at) { return at.data().toString().toStdString(); }
  bool Enter(const QModelIndex& at, const std::string& text) {
    return const_cast<QAbstractItemModel*>(at.model())->setData(at, QString::fromStdString(text), Qt::EditRole);
  }
  void Focus(QTableView* grid, const QModelIndex& at) {
    grid->setFocus();
    grid->setCurrentIndex(at);
  }
  QAction* Action(const char* name) { return window->findChild<QAction*>(name); }
  TTransBaseList& Log() { return *window->Document().Strategy->StoredTransactions; }

  std::unique_ptr<TfrmMain> frame;
  TfrmVerdanoOption* window = nullptr;
};

TEST_F(PositionsWindowTest, ColumnsStandInTheirOrderWithTheirDecimals) {
  EXPECT_EQ(window->windowTitle(), "Positions");
  ChooseBhp();
  EXPECT_EQ(window->windowTitle(), "BHP Positions");
  QAbstractItemModel* m = Options()->model();
  ASSERT_EQ(m->columnCount(), 64);
  struct Col {
    int id;
    const char* caption;
    bool visible;
  };
  const Col cols[] = {{0, "Option Type", true},       {1, "Call Symbol code", false}, {8, "Call Bid", true},
                      {17, "Call Theo", true},         {18, "Call Pos", true},          {27, "Call Ask IV", false},
                      {32, "Call % to D", false},      {33, "Call/Put Volatility", true}, {39, "Put Expire", false},
                      {51, "Put Pos", true},           {64, "Put Vega", true},           {65, "Put % to D", false}};
  for (const Col& c : cols) {
    EXPECT_EQ(m->headerData(ColumnOf(c.id), Qt::Horizontal).toString().toStdString(), c.caption) << c.id;
    EXPECT_EQ(Options()->isColumnHidden(ColumnOf(c.id)), !c.visible) << c.id;
  }
  // Put Expire (39) stands after Put Pos (51).
  EXPECT_EQ(ColumnOf(39), ColumnOf(51) + 1);
  EXPECT_EQ(ColumnOf(52), ColumnOf(39) + 1);
  EXPECT_EQ(m->rowCount(), 12);
  // BHP at 102.50: the near 100 call bids 4.10; strikes and codes are not styled.
  EXPECT_EQ(Shown(Cell(100, kNearDays, 0)), TOptionPairCollection::MakeKey(100, Expiry(kNearDays)));
  EXPECT_EQ(Shown(Cell(100, kNearDays, 8)), "4.10");
  EXPECT_EQ(Shown(Cell(100, kNearDays, 7)), "100");
  EXPECT_EQ(Shown(Cell(100, kNearDays, 1)), "C100-12");
  EXPECT_EQ(Shown(Cell(100, kNearDays, 5)), "100");
  EXPECT_EQ(Shown(Cell(100, kNearDays, 40)), "100");  // the put's strike
  // The ask implied volatility column shows the ask's, not the bid's.
  TOptionBase* call = window->Document().Pairs.GetItem(RowOf(100, kNearDays))->CallOption;
  call->ImpliedVolatilities[ivBid] = 0.21;
  call->ImpliedVolatilities[ivAsk] = 0.27;
  EXPECT_EQ(Shown(Cell(100, kNearDays, 27)), "27.00");
  EXPECT_EQ(Shown(Cell(100, kNearDays, 26)), "21.00");
  // Without model volatilities nothing to average; else their mean.
  TOptionBase* put = window->Document().Pairs.GetItem(RowOf(100, kNearDays))->PutOption;
  EXPECT_EQ(Shown(Cell(100, kNearDays, 33)), "");
  call->Volatility = 0.2;
  put->Volatility = 0.3;
  EXPECT_EQ(Shown(Cell(100, kNearDays, 33)), "25.00");
}

TEST_F(PositionsWindowTest, PositionCellsTakeAmountAndPriceAndRefuseTheRest) {
  ChooseBhp();
  const QModelIndex pos = Cell(100, kNearDays, 18);
  struct Step {
    const char* text;
    const char* message;  // "" none
    int entries;
    const char* shown;
  };
  const Step steps[] = {
      {"5 1.20", "", 1, "5"},
      {"5 1.20", "", 1, "5"},  // the same again adds nothing
      {"5", "Invalid input! Please enter amount and price separated by space character.", 1, "5"},
      {"0 1.20", "Entered amount is invalid!", 1, "5"},
      {"5 0", "Entered price is invalid!", 1, "5"},
      {"x 1.20", "Entered amount is invalid!", 1, "5"},
      {"1.5 1.20", "Entered amount is invalid!", 1, "5"},
      {"-5 1.50", "", 2, "0"},
  };
  for (const Step& s : steps) {
    dialogs.shown.clear();
    Enter(pos, s.text);
    if (*s.message) {
      ASSERT_EQ(dialogs.shown.size(), 1u) << s.text;
      EXPECT_EQ(dialogs.shown[0].text, s.message);
      EXPECT_EQ(dialogs.shown[0].type, mtError);
    } else {
      EXPECT_TRUE(dialogs.shown.empty()) << s.text;
    }
    EXPECT_EQ(Log().Count(), s.entries) << s.text;
    EXPECT_EQ(Shown(pos), s.shown) << s.text;
  }
  EXPECT_DOUBLE_EQ(Log().GetItem(0)->GetFillQuantity(), 500);
  EXPECT_DOUBLE_EQ(Log().GetItem(0)->GetFillPrice(), 1.20);
  EXPECT_EQ(Log().GetItem(1)->GetTransType(), ttSell);
  EXPECT_TRUE(pos.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(window->Document().Modified);
}

TEST_F(PositionsWindowTest, PairVolatilityAndTheUnderlyingRow) {
  ChooseBhp();
  const QModelIndex vol = Cell(105, kFarDays, 33);
  EXPECT_EQ(vol.data(Qt::EditRole).toString(), "0.0");
  Enter(vol, "25");
  TOptionPairItem* pair = window->Document().Pairs.GetItem(RowOf(105, kFarDays));
  EXPECT_DOUBLE_EQ(pair->PairVolatility, 0.25);
  EXPECT_TRUE(vol.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(window->Document().Asset->ModelSettings.ManualVolatility);
  Enter(vol, "abc");
  EXPECT_EQ(dialogs.shown.back().text, "Entered volatility is invalid!");
  Enter(vol, "");
  EXPECT_DOUBLE_EQ(pair->PairVolatility, -1);
  EXPECT_FALSE(vol.data(Qt::FontRole).value<QFont>().bold());
  TOptionPairItem* cleared = window->Document().Pairs.GetItem(RowOf(105, kFarDays));
  cleared->CallOption->Volatility = 0.22;
  cleared->PutOption->Volatility = 0.24;
  EXPECT_EQ(Shown(vol), "23.00");

  // A custom last marks the strategy's price and the chain; its button clears it.
  QAbstractItemModel* u = Underlying()->model();
  const QModelIndex last = u->index(0, 4);
  EXPECT_EQ(Shown(last), "102.50");
  Enter(last, "110");
  EXPECT_DOUBLE_EQ(window->Document().Row.CustomLast, 110);
  EXPECT_EQ(Shown(last), "110.00");
  EXPECT_TRUE(last.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_DOUBLE_EQ(window->Document().Strategy->OptionUnderlyingPrice, 110);
  EXPECT_DOUBLE_EQ(window->Document().Asset->GetUnderlyingValue(4), 110);
  Focus(Underlying(), last);
  Action("actClearUnderlying")->trigger();
  EXPECT_DOUBLE_EQ(window->Document().Row.CustomLast, -1);
  EXPECT_FALSE(last.data(Qt::FontRole).value<QFont>().bold());

  // Today as analysis date is stored as none.
  const QModelIndex date = u->index(0, 5);
  Enter(date, FormatDateTime("ddddd", mivo::Today() + 3));
  EXPECT_DOUBLE_EQ(window->Document().Row.AnalysisDate, DayNumber(mivo::Today()) + 3);
  EXPECT_TRUE(date.data(Qt::FontRole).value<QFont>().bold());
  Enter(date, FormatDateTime("ddddd", mivo::Today()));
  EXPECT_DOUBLE_EQ(window->Document().Row.AnalysisDate, 0);
  EXPECT_FALSE(date.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(Shown(date), FormatDateTime("ddddd", mivo::Today()));
  Enter(date, "31/31/31x");
  EXPECT_EQ(dialogs.shown.back().text, "Entered date is invalid!");

  // A stock entry.
  Enter(u->index(0, 0), "200 101.5");
  EXPECT_EQ(Shown(u->index(0, 0)), "200");
  EXPECT_EQ(window->Document().Row.StockNetQuantity, 200);
}

TEST_F(PositionsWindowTest, ClearRemovesOneEntryAndOpensAdjustForTwo) {
  ChooseBhp();
  const QModelIndex pos = Cell(95, kNearDays, 18);
  Enter(pos, "2 3.00");
  Focus(Options(), pos);
  Action("actClear")->trigger();
  EXPECT_EQ(Log().Count(), 0);
  EXPECT_EQ(Shown(pos), "");

  Enter(pos, "2 3.00");
  Enter(pos, "3 3.10");
  ASSERT_EQ(Log().Count(), 2);
  Focus(Options(), pos);
  std::string opened;
  OnNextModal([&](QDialog* d) {
    opened = d->windowTitle().toStdString();
    d->reject();
  });
  Action("actClear")->trigger();
  EXPECT_EQ(opened, "Adjust Transactions");
  EXPECT_EQ(Log().Count(), 2);
}

TEST_F(PositionsWindowTest, BuySellAddsThroughTheTransactionDialogAndEditsOneEntry) {
  ChooseBhp();
  ScriptedDialogs entry;
  entry.Ok([](TPortfolioDialog& d) {
    d.Values.TransType = ttSell;
    d.Values.FillQuantity = 200;
    d.Values.FillPrice = 2.5;
    d.Values.FillDate = DayNumber(mivo::Today());
  });
  const QModelIndex bid = Cell(110, kNearDays, 41);  // a put column
  Focus(Options(), bid);
  Action("actBuySell")->trigger();
  ASSERT_EQ(entry.Shown.size(), 1u);
  EXPECT_EQ(entry.Shown[0].Values.Symbol.Symbol, "P110-12");
  EXPECT_FALSE(entry.Shown[0].SymbolSelectable);
  ASSERT_EQ(Log().Count(), 1);
  EXPECT_LE(Log().GetItem(0)->GetTransID(), -10);  // not saved: a temporary id
  EXPECT_EQ(Shown(Cell(110, kNearDays, 51)), "-2");
  // One entry: its dialog; a quantity of 0 takes it out.
  entry.Ok([](TPortfolioDialog& d) { d.Values.FillQuantity = 0; });
  Action("actBuySell")->trigger();
  ASSERT_EQ(entry.Shown.size(), 2u);
  EXPECT_EQ(Log().Count(), 0);
  EXPECT_EQ(Shown(Cell(110, kNearDays, 51)), "");
}

TEST_F(PositionsWindowTest, TheUnderlyingsBuySellAndTheOptionsOtherWindows) {
  ChooseBhp();
  ScriptedDialogs entry;
  entry.Ok([](TPortfolioDialog& d) {
    d.Values.FillQuantity = 300;
    d.Values.FillPrice = 101.0;
  });
  Focus(Underlying(), Underlying()->model()->index(0, 1));
  Action("actBuySellUnderlying")->trigger();
  ASSERT_EQ(entry.Shown.size(), 1u);
  EXPECT_EQ(entry.Shown[0].Values.Symbol.Symbol, "BHP");
  EXPECT_EQ(entry.Shown[0].Values.TransType, ttBuy);
  EXPECT_FALSE(entry.Shown[0].SymbolSelectable);
  EXPECT_EQ(Shown(Underlying()->model()->index(0, 0)), "300");

  RecordingWindowHost host;
  Focus(Options(), Cell(100, kNearDays, 8));
  Action("actOptionsGraph")->trigger();
  ASSERT_EQ(host.Windows.size(), 1u);
  EXPECT_EQ(host.Windows[0].Request.ClassCaption, "Option Graphs");
  EXPECT_EQ(host.Windows[0].Request.Symbol.Symbol, "C100-12");
  std::string title;
  OnNextModal([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    d->reject();
  });
  Action("actInformation")->trigger();
  EXPECT_EQ(title, "Detailed Symbol Information");
}

TEST_F(PositionsWindowTest, TheHeaderMenuOpensTheColumnStyleOfThatColumn) {
  ChooseBhp();
  QHeaderView* header = Options()->horizontalHeader();
  const int column = ColumnOf(8);  // "Call Bid"
  const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
  std::string item;
  QTimer::singleShot(50, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      QAction* last = menu->actions().back();
      item = last->text().toStdString();
      menu->setActiveAction(last);
      QTest::keyClick(menu, Qt::Key_Return);
    }
  });
  bool styleDialog = false;
  OnNextModal([&](QDialog* d) {
    styleDialog = d->inherits("mivo::TfrmCustomiseColumnDialog");
    d->reject();
  });
  emit header->customContextMenuRequested(at);
  EXPECT_EQ(item, "Customize column...");
  EXPECT_TRUE(styleDialog);
  EXPECT_FALSE(window->Document().Modified);  // cancelled
}

TEST_F(PositionsWindowTest, StyleButtonsSetTheModelOnlyWhenItChanges) {
  ChooseBhp();
  auto* american = window->findChild<QRadioButton*>("rbAmerican");
  auto* european = window->findChild<QRadioButton*>("rbEuropean");
  european->setChecked(true);
  window->Document().Modified = false;
  american->click();
  EXPECT_EQ(window->Document().Asset->ModelSettings.PricingStyle, psAmerican);
  EXPECT_EQ(window->Document().Asset->ModelSettings.PricingModel, pmBinomial);
  EXPECT_TRUE(window->Document().Modified);
  window->Document().Modified = false;
  window->SetAmerican(true);  // already American
  EXPECT_FALSE(window->Document().Modified);
  european->click();
  EXPECT_EQ(window->Document().Asset->ModelSettings.PricingModel, pmBlackScholes);
}

TEST_F(PositionsWindowTest, NotificationsForTheUnderlyingOnly) {
  ChooseBhp();
  EXPECT_TRUE(window->WaitingForUnderlying());
  EXPECT_TRUE(window->WaitingForOptions());
  QAction* refresh = window->findChild<QAction*>("btnDataOnDemand");
  EXPECT_TRUE(refresh->isChecked());
  const std::string key = SymbolRecToKey(bhp);
  window->Update(62, SymbolRecToKey(Sym("RIO")));  // another symbol: nothing
  EXPECT_TRUE(window->WaitingForUnderlying());
  window->Document().Asset->Underlyings.GetUnderlying(0)->QuoteValues[5] = 101.9;
  window->Update(62, key);
  EXPECT_FALSE(window->WaitingForUnderlying());
  EXPECT_DOUBLE_EQ(window->Document().Row.Bid, 101.9);
  EXPECT_TRUE(refresh->isChecked());  // the options are still awaited
  TUnderlyingAsset* before = window->Document().Asset.get();
  window->Update(205, key);
  EXPECT_FALSE(window->WaitingForOptions());
  EXPECT_FALSE(refresh->isChecked());
  EXPECT_EQ(window->Document().Asset.get(), before);
  window->Update(203, key);  // reloads the chain
  EXPECT_NE(window->Document().Asset.get(), before);
  EXPECT_EQ(window->Document().Pairs.Count(), 12);
  window->Document().Modified = false;
  window->Update(199, "");
  EXPECT_TRUE(window->Document().Modified);
}

TEST_F(PositionsWindowTest, SummaryBoxesShowTheStrategysProfits) {
  ChooseBhp();
  for (const char* name : {"lblOpeningMTM", "lblTheoEdge", "lblDayTrades", "lblNetMTM"})
    EXPECT_EQ(window->findChild<QLabel*>(name)->text(), "-") << name;
  // Priced at a pair volatility; bought today above the model: the day's
  // trades show the loss.
  Enter(Cell(100, kNearDays, 33), "25");
  Enter(Cell(110, kFarDays, 33), "25");
  Enter(Cell(100, kNearDays, 18), "5 6.00");
  Enter(Cell(110, kFarDays, 51), "-2 9.50");
  window->Document().RefreshSummary();
  const TDateTime today = DayNumber(mivo::Today());
  TOptionTradeDetail& s = *window->Document().Strategy;
  auto text = [](double v) { return v == 0 ? std::string("-") : FormatFloat("0.00", v); };
  EXPECT_EQ(window->findChild<QLabel*>("lblDayTrades")->text().toStdString(), text(s.ProfitOfDay(today)));
  EXPECT_EQ(window->findChild<QLabel*>("lblNetMTM")->text().toStdString(), text(s.ProfitToDate(today)));
  EXPECT_EQ(window->findChild<QLabel*>("lblOpeningMTM")->text().toStdString(), text(s.PreviousCloseProfit(today)));
  EXPECT_EQ(window->findChild<QLabel*>("lblTheoEdge")->text().toStdString(), text(s.DayProfitChange(today)));
  EXPECT_NE(window->findChild<QLabel*>("lblDayTrades")->text(), "-");
  // The row's Greeks are the strategy's net Greeks.
  EXPECT_DOUBLE_EQ(window->Document().Row.Delta, s.GetNetGreek(0));
  EXPECT_NE(window->Document().Row.Delta, 0);
}

TEST_F(PositionsWindowTest, ClosingAsksUnlessModeTwoOrRemembered) {
  ChooseBhp();
  Enter(Cell(100, kNearDays, 18), "1 4.20");
  // Cancel keeps the window.
  dialogs.Answer(mrCancel);
  EXPECT_FALSE(window->CloseQuery());
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().text, "Do you wish to save changes made to Positions Page?");
  // No with the box ticked closes and is remembered under "Positions".
  dialogs.Answer(mrNo, "1");
  EXPECT_TRUE(window->CloseQuery());
  platform::TRegistry reg(KelvarnSettings()->Registry().Hive());
  ASSERT_TRUE(reg.OpenKey("\\" + KelvarnSettings()->BaseKey() + "Positions", false));
  EXPECT_TRUE(reg.ReadBool("PromptToSaveOnModify"));
  const std::size_t asked = dialogs.shown.size();
  EXPECT_TRUE(window->CloseQuery());
  EXPECT_EQ(dialogs.shown.size(), asked);
  reg.DeleteKey("\\" + KelvarnSettings()->BaseKey() + "Positions");
  // Close mode 2 closes without a word.
  TGlobalFunctions::SetCloseSaveMode(2);
  EXPECT_TRUE(window->CloseQuery());
  TGlobalFunctions::SetCloseSaveMode(0);
  EXPECT_EQ(dialogs.shown.size(), asked);
}

TEST_F(PositionsWindowTest, SaveAsSaveAndOpenThroughTheCommands) {
  ChooseBhp();
  Enter(Cell(100, kNearDays, 18), "-3 4.15");
  Enter(Cell(105, kFarDays, 33), "30");
  FileDialogRecorder files;
  const std::string path = window->Document().PositionsFolder() + "Mine.opl";
  files.Answer({path});
  Action("actSave")->trigger();  // no file yet: Save As
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].caption, "Save Positions to File");
  EXPECT_EQ(files.shown[0].filter, "Option Position (*.opl)|*.opl");
  EXPECT_EQ(files.shown[0].initialDir, window->Document().PositionsFolder());
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(window->windowTitle(), "BHP Positions - [Mine]");
  EXPECT_FALSE(window->Document().Modified);
  EXPECT_EQ(RecentPositionsFiles(dir.Path().string()).front(), path);
  // Save writes the file again without asking.
  Enter(Cell(95, kNearDays, 51), "1 2.00");
  Action("actSave")->trigger();
  EXPECT_EQ(files.shown.size(), 1u);

  // Open Position reads it into a window of its own.
  files.Answer({path});
  TfrmVerdanoOption* opened = Open("mitmOpenPositions");
  // On a loaded machine the frame may make the new window current a little later.
  (void)QTest::qWaitFor([&] {
    opened = dynamic_cast<TfrmVerdanoOption*>(frame->CurrentWindow);
    return opened && opened != window;
  }, 5000);
  ASSERT_NE(opened, nullptr);
  ASSERT_NE(opened, window);
  EXPECT_EQ(opened->Document().FileName, path);
  EXPECT_EQ(opened->Document().Strategy->StoredTransactions->Count(), 2);
  EXPECT_EQ(opened->Document().Underlying.Symbol, "BHP");
  EXPECT_DOUBLE_EQ(opened->Document().Pairs.Find(105, Expiry(kFarDays))->PairVolatility, 0.30);
  EXPECT_EQ(opened->windowTitle(), "BHP Positions - [Mine]");

  // Reopen lists the recent files; choosing one opens it.
  opened->Document().Modified = false;
  TGlobalFunctions::SetCloseSaveMode(2);
  frame->CloseAllChildren();
  frame->ResumeAfterCloseAll();
  TGlobalFunctions::SetCloseSaveMode(0);
  QApplication::processEvents();
  std::vector<std::string> listed;
  // The menu is answered once it shows, however long a loaded machine takes.
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      answer.stop();
      for (QAction* a : menu->actions()) listed.push_back(a->text().toStdString());
      menu->setActiveAction(menu->actions().front());
      QTest::keyClick(menu, Qt::Key_Return);
    }
  });
  answer.start();
  Open("actVerdanoReopen");
  answer.stop();
  EXPECT_EQ(listed, std::vector<std::string>{path});
  int open = 0;
  for (TfrmVerdanoOption* w : frame->findChildren<TfrmVerdanoOption*>())
    if (w->isVisible() && w->Document().FileName == path) ++open;
  EXPECT_EQ(open, 1);
}

TEST_F(PositionsWindowTest, AFileThatIsNoPositionsDocumentIsRefusedAndItsWindowCloses) {
  const fs::path bad = dir / "bad.opl";
  std::ofstream(bad) << "not a positions document";
  FileDialogRecorder files;
  files.Answer({bad.string()});
  Open("mitmOpenPositions");
  QApplication::processEvents();
  bool said = false;
  for (const TDialogRequest& r : dialogs.shown)
    said = said || r.text.find("Invalid OPL file format - filer name is invalid!") != std::string::npos;
  EXPECT_TRUE(said);
  for (TfrmVerdanoOption* w : frame->findChildren<TfrmVerdanoOption*>())
    EXPECT_FALSE(w->isVisible() && w->Document().FileName == bad.string());
}

TEST_F(PositionsWindowTest, ThePortfolioInterfaceOpensForASymbolAndAFile) {
  ProgramWindowHost host;
  TPortfolioInterface::Instance().ShowPositions("BHP", "ASX", 1);
  QApplication::processEvents();
  auto* shown = dynamic_cast<TfrmVerdanoOption*>(frame->CurrentWindow);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Document().Underlying.Symbol, "BHP");
  EXPECT_EQ(shown->Document().Pairs.Count(), 12);
  EXPECT_FALSE(shown->Document().Modified);
  const std::string gone = (dir / "gone.opl").string();
  EXPECT_THROW(TPortfolioInterface::Instance().OpenPositionsFile(gone), std::exception);
}

TEST_F(PositionsWindowTest, PicturesOfBothPages) {
  ChooseBhp();
  Enter(Cell(100, kNearDays, 18), "5 4.20");
  Enter(Cell(105, kNearDays, 51), "-2 3.40");
  Enter(Cell(105, kFarDays, 33), "28");
  Enter(Underlying()->model()->index(0, 0), "100 102.00");
  QApplication::processEvents();
  KeepWidgetPicture(*frame, "positions_window.png");
  window->findChild<QTabBar*>("tcPages")->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_TRUE(window->findChild<QWidget*>("OptionRiskGraphFrame")->isVisible());
  KeepWidgetPicture(*frame, "positions_graph_page.png");
  KeepWidgetPicture(*window->GetChildToolbar(), "positions_toolbar.png");
}

TEST_F(PositionsWindowTest, ALongStockPositionSlopesThroughItsEntryPrice) {
  ChooseBhp();
  // 100 shares at 50.00 while BHP is at 102.50.
  Enter(Underlying()->model()->index(0, 0), "100 50.00");
  window->findChild<QTabBar*>("tcPages")->setCurrentIndex(1);
  QApplication::processEvents();
  auto* graphFrame = window->findChild<TOptionRiskGraphFrame*>("OptionRiskGraphFrame");
  ASSERT_NE(graphFrame, nullptr);
  ASSERT_TRUE(graphFrame->isVisible());
  // Every line, today's to expiry's, is the stock's own payoff.
  const TRiskGraph& g = graphFrame->Graph();
  bool below = false, above = false;
  for (const auto& line : g.Points) {
    ASSERT_GT(line.size(), 2u);
    for (const TRiskGraphPoint& p : line) {
      EXPECT_NEAR(p.Profit, (p.Price - 50) * 100, 1e-6) << p.Price;
      below = below || p.Price < 50;
      above = above || p.Price > 50;
    }
  }
  EXPECT_TRUE(below && above);
  EXPECT_LT(g.ProfitMin, 0);
  EXPECT_GT(g.ProfitMax, 0);
  KeepWidgetPicture(*frame, "positions_graph_long_stock.png");
}

}  // namespace
}  // namespace mivo::test
