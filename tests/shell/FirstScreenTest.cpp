// What a new user sees after a first start offline, in the United States,
// without an account: the program installed as it installs itself, the
// sample database made, the Startup Wizard cancelled, the post-start routine
// run. The start page's index charts draw from the sample's index series and
// every empty pane says why; the quote list, the positions and the option
// windows show the change from the previous close of the sample's last two
// bars; the market scanner and New Chart propose the sample's market and
// exchange.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest/QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtCharts/QChart>
#include <QtCharts/QXYSeries>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/FloatingPalettes.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "fundamentals/forms/frameFundamentalChart.h"
#include "core/MivoConstants.h"
#include "core/ObjectFilers.h"
#include "online/MivoThread.h"
#include "optionquotes/forms/OptionDetailForm.h"
#include "chart/MIVOCharter.h"
#include "optionquotes/forms/VolatilityForm.h"
#include "optionquotes/forms/VolatilitySkewForm.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "database/ClientExchangeUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "platform/qt/ItemViewLooks.h"
#include "research/forms/InterEconomyForm.h"
#include "research/forms/InterMarketForm.h"
#include "scanner/forms/ScannerWindow.h"
#include "settings/FormSettings.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/SampleDatabase.h"
#include "shell/SecurityServices.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/kit/forms/ActionInProgressForm.h"
#include "shell/kit/DataBar.h"
#include "shell/kit/forms/DataWindowForm.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "startpage/forms/FrameKeyChart.h"
#include "startpage/forms/FramePrecomputedResults.h"
#include "startpage/forms/MivoDeskStartPage.h"
#include "startpage/forms/NewsHeadlinesFrame.h"
#include "tests/shell/FirstStartFixture.h"
#include "tests/shell/FrameMenus.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/support/WindowControls.h"
#include "watchlists/forms/WatchListForm.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

class FirstScreen : public FirstStartFixture {
protected:
  // The last two closes of a sample security, as the sample database holds them.
  std::pair<double, double> LastTwoCloses(const std::string& symbol, const std::string& exchange) {
    TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
    EXPECT_NE(db, nullptr);
    if (!db) return {0, 0};
    TVKTSecurity* s = db->FindSecurity(Rec(symbol, exchange), kPeriodDaily);
    EXPECT_NE(s, nullptr) << symbol;
    if (!s) return {0, 0};
    std::vector<TVKTDataRecord> records(static_cast<std::size_t>(s->GetRecordCount()));
    records.resize(static_cast<std::size_t>(s->GetRecords(records)));
    EXPECT_GE(records.size(), 2u) << symbol;
    if (records.size() < 2) return {0, 0};
    return {records[records.size() - 2].Close, records.back().Close};
  }
};

// The start page a new user sees first: every index tab of its key charts
// draws a year of the sample's index prices; the panes that stay empty say why.
TEST_F(FirstScreen, StartPageChartsTheIndicesAndSaysWhyPanesAreEmpty) {
  auto* page = Window<TfrmMivoDeskStartPage>();
  ASSERT_NE(page, nullptr) << "the start page did not open";
  if (auto* sub = qobject_cast<QMdiSubWindow*>(page->parentWidget())) sub->showMaximized();
  Drain();
  std::vector<std::string> tabs;
  for (TFrameKeyChart* charts : page->findChildren<TFrameKeyChart*>()) {
    if (charts->Entries().empty()) {
      // The stock chart until a security is chosen.
      EXPECT_EQ(charts->PriceChartFrame->NoDataReason(), "Choose a security to chart it.");
      continue;
    }
    for (int t = 0; t < charts->sPageControl->count(); ++t) {
      charts->sPageControl->setCurrentIndex(t);
      charts->LoadActiveTab();
      Drain();
      const std::string tab = charts->Entries()[static_cast<std::size_t>(t)].Symbol.Symbol;
      tabs.push_back(tab);
      EXPECT_TRUE(charts->PriceChartFrame->HasActiveSeries()) << tab << ": " << charts->PriceChartFrame->NoDataReason();
      EXPECT_GT(charts->PriceChartFrame->Series("Custom")->Points.size(), 200u) << tab;
    }
    charts->sPageControl->setCurrentIndex(0);
  }
  EXPECT_EQ(tabs, (std::vector<std::string>{"INDU", "COMPQ", "XJO", "FTSE"}));
  // A key-chart frame of its own design: the three US indices.
  {
    TFrameKeyChart own(page);
    own.resize(300, 200);
    own.show();
    std::vector<std::string> symbols;
    for (int t = 0; t < own.sPageControl->count(); ++t) {
      own.sPageControl->setCurrentIndex(t);
      own.LoadActiveTab();
      symbols.push_back(own.CurrentSymbol().Symbol);
      EXPECT_TRUE(own.PriceChartFrame->HasActiveSeries()) << own.CurrentSymbol().Symbol;
    }
    EXPECT_EQ(symbols, (std::vector<std::string>{"INDU", "NDX", "SPX"}));
  }
  // No login: the news pane and the lists say what they need and where.
  auto* news = page->findChild<TSorvaneNewsFrame*>("NewsFrame");
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(news->NoDataText(),
            "News needs a login at the data service: enter it in File > Settings > Data Providers.");
  auto* lists = page->findChild<TFramePrecomputedResults*>();
  ASSERT_NE(lists, nullptr);
  ASSERT_NE(lists->lblNoLists, nullptr);
  EXPECT_TRUE(lists->lblNoLists->isVisible());
  EXPECT_NE(lists->lblNoLists->text().toStdString().find("File > Settings > Data Providers"), std::string::npos);
  ASSERT_NE(lists->lblNoSymbols, nullptr);
  EXPECT_TRUE(lists->lblNoSymbols->isVisible());
  Picture(frame.get(), "first-screen-start-page");
}

// The quote list of two sample stocks, the positions of the sample
// portfolio, Option Analysis and the Option Chain of the first sample stock:
// each shows the change of the last close from the one before.
TEST_F(FirstScreen, PriceChangesFromThePreviousClose) {
  const std::string file = (dir.Path() / "Quote Lists" / "Tech.mql").string();
  {
    TObjectFiler f;
    f.SetFileType("Quote List");
    f.SetVersion(1.0);
    TObjectFilerObject* list = f.GetObject("WatchList")->GetObject("ItemList");
    auto item = [&](const std::string& symbol, const std::string& exchange, int group) {
      auto i = std::make_unique<TObjectFilerObject>("Item");
      i->WriteString("Exchange", exchange);
      i->WriteString("Symbol", symbol);
      i->WriteInteger("Occurrence", 1);
      i->WriteInteger("Group", group);
      list->Objects().Add(std::move(i));
    };
    item("Tech", "", -1);
    item("INTC", "NASD", 1);
    item("CSCO", "NASD", 1);
    item("GE", "NYSE", 1);
    item("MSFT", "NASD", 1);
    fs::create_directories(fs::path(file).parent_path());
    f.SaveToFile(file);
  }
  FileDialogRecorder files;
  files.Answer({file});
  frame->Commands()->Execute("actQuotesList");
  Drain();
  auto* quotes = Window<TfrmWatchList>();
  ASSERT_NE(quotes, nullptr);
  // Refreshed as a user refreshes it: the quotes come again from the router.
  quotes->findChild<QAction*>("btnRefresh")->trigger();
  Drain();

  struct TExpect {
    std::string Symbol, Exchange;
    double Previous = 0, Last = 0;
  };
  std::vector<TExpect> expected;
  for (const auto& [s, e] : std::vector<std::pair<std::string, std::string>>{{"INTC", "NASD"}, {"CSCO", "NASD"}, {"GE", "NYSE"}, {"MSFT", "NASD"}}) {
    const auto [previous, last] = LastTwoCloses(s, e);
    expected.push_back({s, e, previous, last});
  }
  int gainers = 0, losers = 0, unchanged = 0;
  for (const TExpect& x : expected) (x.Last > x.Previous ? gainers : x.Last < x.Previous ? losers : unchanged)++;
  const auto change = [](const TExpect& x) { return FormatFloat("+0.####;-0.####;0.00", x.Last - x.Previous); };
  const auto percent = [](const TExpect& x) {
    return FormatFloat("+0.###%;-0.###%;0.00%", (x.Last - x.Previous) / x.Previous * 100);
  };

  // Quote list: the cells of each row and the group's counts.
  QTreeView* grid = quotes->findChild<QTreeView*>("vdtQuotes");
  ASSERT_NE(grid, nullptr);
  auto column = [&](const char* caption) {
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      if (grid->model()->headerData(c, Qt::Horizontal).toString() == caption) return c;
    return -1;
  };
  const int symbolColumn = column("Symbol"), lastColumn = column("Last"), changeColumn = column("Chg Close"),
            percentColumn = column("% Close");
  ASSERT_GE(changeColumn, 0);
  ASSERT_GE(percentColumn, 0);
  const QModelIndex group = grid->model()->index(0, 0);
  EXPECT_NE(grid->model()->data(group).toString().toStdString().find(
                "[Gainers = " + std::to_string(gainers) + ", Losers = " + std::to_string(losers) +
                ", No Change = " + std::to_string(unchanged) + "]"),
            std::string::npos)
      << grid->model()->data(group).toString().toStdString();
  ASSERT_EQ(grid->model()->rowCount(group), 4);
  for (int r = 0; r < 4; ++r) {
    const TExpect& x = expected[static_cast<std::size_t>(r)];
    auto cell = [&](int c) { return grid->model()->index(r, c, group).data().toString().toStdString(); };
    EXPECT_EQ(cell(symbolColumn), x.Symbol);
    EXPECT_EQ(cell(lastColumn), FormatFloat("0.000#", x.Last)) << x.Symbol;
    EXPECT_EQ(cell(changeColumn), change(x)) << x.Symbol;
    EXPECT_EQ(cell(percentColumn), percent(x)) << x.Symbol;
  }
  Picture(frame.get(), "first-screen-quote-list");

  // Option Analysis and the Option Chain of MSFT, from the row's context menu.
  const TExpect& msft = expected[3];
  grid->setCurrentIndex(grid->model()->index(3, symbolColumn, group));
  for (const char* action : {"pmTradeAnalysis", "pmOptionsChain"}) {
    SCOPED_TRACE(action);
    const std::size_t before = frame->OpenWindows.size();
    auto* a = quotes->findChild<QAction*>(action);
    ASSERT_NE(a, nullptr);
    a->trigger();
    Drain();
    ASSERT_EQ(frame->OpenWindows.size(), before + 1);
    TSubjectForm* w = frame->OpenWindows.back()->Form;
    std::vector<TDatabar*> bars;
    for (TDatabar* b : w->findChildren<TDatabar*>())
      if (b->Last != 0) bars.push_back(b);
    ASSERT_FALSE(bars.empty()) << "no quote strip with a last price";
    for (TDatabar* b : bars) {
      EXPECT_DOUBLE_EQ(b->Last, msft.Last);
      EXPECT_NEAR(b->Change, msft.Last - msft.Previous, 1e-9);
      EXPECT_NEAR(b->ChangePercent, (msft.Last - msft.Previous) / msft.Previous, 1e-9);
    }
    if (auto* asset = w->findChild<QTableWidget*>("vdtAsset")) {
      ASSERT_GE(asset->rowCount(), 1);
      EXPECT_EQ(asset->item(0, 4)->text().toStdString(),
                FormatFloat(DisplayFieldFormat(mdfChange), msft.Last - msft.Previous));
    }
    Picture(frame.get(), std::string("first-screen-") + action);
  }

  // Portfolio Manager: the sample portfolio's positions.
  frame->Commands()->Execute("actPortfolioDisplay");
  Drain();
  int checked = 0;
  for (QTreeWidget* tree : frame->findChildren<QTreeWidget*>()) {
    int symbolAt = -1, changeAt = -1, percentAt = -1;
    for (int c = 0; c < tree->columnCount(); ++c) {
      const QString h = tree->headerItem()->text(c);
      if (h == "Symbol") symbolAt = c;
      if (h == "Chg Close") changeAt = c;
      if (h == "% Close") percentAt = c;
    }
    if (symbolAt < 0 || changeAt < 0) continue;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      for (const TExpect& x : expected)
        if ((*it)->text(symbolAt).toStdString() == x.Symbol) {
          EXPECT_EQ((*it)->text(changeAt).toStdString(), FormatFloat("+0.####;-0.####;0.0000", x.Last - x.Previous)) << x.Symbol;
          if (percentAt >= 0)
            EXPECT_NE((*it)->text(percentAt).toStdString(), "0.00%") << x.Symbol;
          ++checked;
        }
  }
  EXPECT_EQ(checked, 4) << "the sample portfolio's rows of the four stocks";
  for (QTabWidget* tabs : frame->findChildren<QTabWidget*>())
    for (int t = 0; t < tabs->count(); ++t)
      if (tabs->tabText(t) == "Quote List View") tabs->setCurrentIndex(t);
  Picture(frame.get(), "first-screen-positions");
}

// Quotes > New Quote List, every security of the sample typed into the grid
// as a user adds it, then Refresh: each row's change and percentage are the
// last local close against the one before, and the group counts them.
TEST_F(FirstScreen, ANewQuoteListShowsEachChangeFromTheLastTwoLocalCloses) {
  frame->Commands()->Execute("actQuotesListNew");
  Drain();
  auto* quotes = Window<TfrmWatchList>();
  ASSERT_NE(quotes, nullptr);
  QTreeView* grid = quotes->findChild<QTreeView*>("vdtQuotes");
  ASSERT_NE(grid, nullptr);
  struct TRow {
    std::string Symbol, Exchange;
    double Previous = 0, Last = 0;
  };
  std::vector<TRow> rows;
  for (const TSampleHolding& h : SampleSecurities()) {
    TSymbolRec rec;
    KeyToSymbolRec(h.Key, rec);
    const auto [previous, last] = LastTwoCloses(rec.Symbol, rec.Exchange);
    ASSERT_NE(previous, last) << rec.Symbol << ": the sample's last two closes should differ";
    rows.push_back({rec.Symbol, rec.Exchange, previous, last});
    // A letter typed in the grid opens the symbol box with it; the rest is typed there.
    // The frame is the active window again once the box has closed, as the window manager makes it.
    frame->activateWindow();
    Drain();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, grid->viewport()->height() - 5));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    bool added = false;
    const std::string rest = rec.Symbol.substr(1), exchange = rec.Exchange;
    OnModalNamed("frmSymbolLookup", [&added, rest, exchange](QDialog* d) {
      // The rest is typed once the box is up and has the focus.
      QTest::qWaitFor([d] { return QApplication::focusWidget() && d->isAncestorOf(QApplication::focusWidget()); }, 5000);
      QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(rest));
      if (auto* box = d->findChild<QComboBox*>("cbxExchange"); box && box->currentText().toStdString() != exchange)
        box->setCurrentIndex(box->findText(QString::fromStdString(exchange)));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      added = !d->isVisible();
      if (!added) {
        auto* edit = d->findChild<QLineEdit*>("edSymbol");
        auto* label = d->findChild<QLabel*>("lblDescription");
        ADD_FAILURE() << "typed " << (edit ? edit->text().toStdString() : "?") << " shows "
                      << (label ? label->text().toStdString() : "?") << "; focus "
                      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        d->reject();
      }
    });
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(rec.Symbol.substr(0, 1)));
    Drain();
    ASSERT_TRUE(added) << rec.Symbol << ": the symbol box did not take Enter";
  }
  ASSERT_GE(rows.size(), 4u);
  auto* refresh = quotes->findChild<QAction*>("btnRefresh");
  ASSERT_NE(refresh, nullptr);
  refresh->trigger();
  Drain();

  auto column = [&](const char* caption) {
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      if (grid->model()->headerData(c, Qt::Horizontal).toString() == caption) return c;
    return -1;
  };
  const int symbolColumn = column("Symbol"), changeColumn = column("Chg Close"), percentColumn = column("% Close");
  ASSERT_GE(changeColumn, 0);
  ASSERT_GE(percentColumn, 0);
  const QModelIndex group = grid->model()->index(0, 0);
  ASSERT_EQ(grid->model()->rowCount(group), static_cast<int>(rows.size()));
  int gainers = 0, losers = 0, unchanged = 0;
  std::cout << "symbol  exchange  previous close  last close  Chg Close  % Close" << std::endl;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    auto cell = [&](int c) { return grid->model()->index(r, c, group).data().toString().toStdString(); };
    const std::string symbol = cell(symbolColumn);
    const auto x = std::find_if(rows.begin(), rows.end(), [&](const TRow& row) { return row.Symbol == symbol; });
    ASSERT_NE(x, rows.end()) << symbol;
    (x->Last > x->Previous ? gainers : x->Last < x->Previous ? losers : unchanged)++;
    const std::string change = FormatFloat("+0.####;-0.####;0.00", x->Last - x->Previous),
                      percent = FormatFloat("+0.###%;-0.###%;0.00%", (x->Last - x->Previous) / x->Previous * 100);
    EXPECT_EQ(cell(changeColumn), change) << symbol;
    EXPECT_EQ(cell(percentColumn), percent) << symbol;
    std::cout << symbol << "  " << x->Exchange << "  " << x->Previous << "  " << x->Last << "  " << cell(changeColumn)
              << "  " << cell(percentColumn) << std::endl;
  }
  const std::string counts = "[Gainers = " + std::to_string(gainers) + ", Losers = " + std::to_string(losers) +
                             ", No Change = " + std::to_string(unchanged) + "]";
  EXPECT_NE(grid->model()->data(group).toString().toStdString().find(counts), std::string::npos)
      << grid->model()->data(group).toString().toStdString() << " against " << counts;
  std::cout << grid->model()->data(group).toString().toStdString() << std::endl;
  Picture(frame.get(), "first-screen-new-quote-list");
}

// The market scanner offers the markets of the sample's stocks, the first
// chosen; New Chart proposes the exchange of the sample listing.
TEST_F(FirstScreen, ScannerAndNewChartProposeTheSampleMarket) {
  frame->Commands()->Execute("actScannerMarketNew");
  Drain();
  auto* scanner = Window<TfrmScannerServerSide>();
  ASSERT_NE(scanner, nullptr);
  QStringList markets;
  for (int i = 0; i < scanner->cbxCountry->count(); ++i) markets << scanner->cbxCountry->itemText(i);
  EXPECT_EQ(markets, QStringList{"United States"});
  EXPECT_EQ(scanner->cbxCountry->currentText(), "United States");
  EXPECT_EQ(KelvarnSettings()->LastUsedExchange(), "NASD");

  // Charts > Price Chart: the New Chart dialog's exchange.
  QString proposed;
  OnModalNamed("frmNewChart", [&proposed](QDialog* d) {
    if (auto* exchange = d->findChild<QComboBox*>("cbxExchange")) proposed = exchange->currentText();
    d->reject();
  });
  frame->Commands()->Execute("actChartNew");
  Drain();
  EXPECT_EQ(proposed, "NASD");
  // The start page's symbol box.
  auto* page = Window<TfrmMivoDeskStartPage>();
  ASSERT_NE(page, nullptr);
  auto* lookup = page->findChild<QComboBox*>("cbxExchange");
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->currentText(), "NASD");
}

// Quotes > Option Chain with MSFT typed in its symbol box, before any other
// window asked for MSFT: the quote strip shows the change from the close before.
TEST_F(FirstScreen, TheOptionChainTypedInShowsTheChangeFromThePreviousClose) {
  const auto [previous, last] = LastTwoCloses("MSFT", "NASD");
  frame->Commands()->Execute("actQuotesOptionChain");
  Drain();
  ASSERT_NE(frame->CurrentWindow, nullptr);
  auto* lookup = WindowControl<QWidget>(frame->CurrentWindow, "FrameSymbolLookup1");
  ASSERT_NE(lookup, nullptr);
  auto* box = lookup->findChild<QLineEdit*>("edSymbol");
  ASSERT_NE(box, nullptr);
  box->setFocus();
  QTest::keyClicks(box, "MSFT");
  QTest::keyClick(box, Qt::Key_Return);
  Drain();
  auto* bar = frame->CurrentWindow->findChild<TDatabar*>("Databar1");
  ASSERT_NE(bar, nullptr);
  EXPECT_DOUBLE_EQ(bar->Last, last);
  EXPECT_NEAR(bar->Change, last - previous, 1e-9);
}

// Quotes > Option Chain says what its empty lists wait for: a choice, then,
// for a sample stock without options typed in, that it has none, and waits
// for no download that was never sent.
TEST_F(FirstScreen, TheOptionChainOfAStockWithoutOptionsSaysSo) {
  ChooseFrameItem(*frame, "mitmNewOptionChain");
  Drain();
  ASSERT_NE(frame->CurrentWindow, nullptr);
  auto* calls = frame->CurrentWindow->findChild<QTreeView*>("Calls");
  auto* puts = frame->CurrentWindow->findChild<QTreeView*>("Puts");
  auto* refresh = WindowControl<QToolButton>(frame->CurrentWindow, "btnDataOnDemand");
  ASSERT_TRUE(calls && puts && refresh);
  struct TStep {
    const char* typed;  // nothing: as the window opens
    const char* note;
    const char* picture = nullptr;
  };
  const TStep steps[] = {
      {nullptr, "<Choose a stock, index or futures root to see its options>"},
      {"CSCO", "There are no options for CSCO.", "texts-option-chain-no-options"},
      {"MSFT", ""},  // the sample's chain: rows, no note
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.typed ? step.typed : "opened");
    if (step.typed) {
      auto* box = WindowControl<QWidget>(frame->CurrentWindow, "FrameSymbolLookup1")->findChild<QLineEdit*>("edSymbol");
      box->setFocus();
      box->selectAll();
      QTest::keyClicks(box, step.typed);
      QTest::keyClick(box, Qt::Key_Return);
      Drain();
    }
    for (QTreeView* list : {calls, puts}) {
      EXPECT_EQ(platform::ShownEmptyNote(list).toStdString(), step.note) << list->objectName().toStdString();
      EXPECT_EQ(list->model()->rowCount() > 0, !*step.note);
    }
    // Offline no data service takes the download a missing chain asks for: nothing is awaited.
    EXPECT_FALSE(refresh->isChecked());
    if (step.picture) Picture(frame.get(), step.picture);
  }
}

// A new symbol tree display chosen in File > Settings drops the tree's cached
// pages in the symbols folder, so that the next tree shows the new display;
// OK with the display unchanged keeps them.
TEST_F(FirstScreen, ANewSymbolTreeDisplayDropsTheTreesCachedPages) {
  const std::filesystem::path folder = GlobalProperties()->SymbolsFolder;
  ASSERT_FALSE(folder.empty());
  const std::filesystem::path page = folder / "st_Stock.dat";
  for (const char* choice : {"rbDisplayBoth", "rbDisplaySymbols"}) {
    SCOPED_TRACE(choice);
    WriteFileBytes(page, "cached page");
    OnModalNamed("frmApplicationOptions", [&](QDialog* d) {
      if (auto* display = d->findChild<QRadioButton*>(choice)) display->setChecked(true);
      if (auto* ok = d->findChild<QPushButton*>("btnOK")) ok->click();
      if (d->isVisible()) d->reject();
    });
    frame->Commands()->Execute("mitmFileSettings");
    Drain();
    EXPECT_EQ(std::filesystem::exists(page), std::string(choice) == "rbDisplayBoth");
  }
}

// The texts a new user meets first say what is true of this program and name
// places that exist: the inter-market window asks only for exchanges the
// symbols database knows, the status bar shows a message whole, and the data
// wizard promises no purchase.
TEST_F(FirstScreen, TextsNamePlacesThatExistAndShowWhole) {
  // Every exchange the inter-market windows chart is one the symbols
  // database knows, so no request goes to an unknown exchange.
  ASSERT_NE(SymbolsDatabase, nullptr);
  TClientExchangeList* exchanges = SymbolsDatabase->GetExchanges();
  ASSERT_NE(exchanges, nullptr);
  for (const TInterAnalysisTemplate* t : {&InterMarketDefaultTemplate(), &InterEconomyDefaultTemplate()})
    for (const TInterAnalysisRow& row : *t)
      for (const auto& [symbol, exchange] : row.Securities)
        EXPECT_NE(exchanges->FindByCode(exchange), nullptr) << row.TabName << ": " << symbol << " on " << exchange;
  frame->Commands()->Execute("btnInterMarket");
  Drain();
  Picture(frame.get(), "texts-status-bar");

  std::string note;
  OnModalNamed("frmDataWizard", [&](QDialog* d) {
    if (auto* l = d->findChild<QLabel*>("lblSubscriptionNote")) note = l->text().toStdString();
    KeepWindowPicture(*d, "texts-data-wizard");
    d->reject();
  });
  frame->Commands()->Execute("mnuDataWizard");
  Drain();
  EXPECT_FALSE(note.empty());
  for (const char* untrue : {"purchase", "subscription"}) EXPECT_EQ(note.find(untrue), std::string::npos) << note;
}

// The option windows opened from the menus say what an empty pane needs:
// before a choice, and for a sample stock whose chain has not come.
TEST_F(FirstScreen, EmptyOptionPanesSayWhatTheyNeed) {
  struct Pane {
    const char* command;
    std::function<std::string()> shown;  // the pane's word; empty when it draws
    std::function<bool()> draws;
    std::function<void(const TSymbolRec&)> choose;
    const char* picture;
    std::function<QWidget*()> window;
  };
  auto skew = [this] { return Window<TfrmVolatilitySkew>(); };
  auto volatility = [this] { return Window<TfrmVolatility>(); };
  auto graphs = [this] { return Window<TfrmOptionDetail>(); };
  const Pane panes[] = {
      {"actChartVolatilitySkew",
       [&] {
         auto* l = skew()->findChild<QLabel*>("lblNoData");
         return l && l->isVisible() ? l->text().toStdString() : std::string();
       },
       [&] {
         for (QAbstractSeries* s : skew()->Chart()->series())
           if (static_cast<QXYSeries*>(s)->count() > 0) return true;
         return false;
       },
       [&](const TSymbolRec& r) { skew()->SetSymbol(r); }, "texts-volatility-skew", [&]() -> QWidget* { return skew(); }},
      {"actChartVolatility",
       [&] {
         auto* l = volatility()->findChild<QLabel*>("lblNoData");
         return l && l->isVisible() ? l->text().toStdString() : std::string();
       },
       [&] { return volatility()->Chart().BaseSeries() != nullptr; },
       [&](const TSymbolRec& r) { volatility()->SetSymbol(r); }, "texts-volatility-chart", [&]() -> QWidget* { return volatility(); }},
      {"actChartOptionGraphs",
       [&] {
         for (QLabel* l : graphs()->findChildren<QLabel*>("lblNoOption"))
           if (l->isVisible()) return l->text().toStdString();
         return std::string();
       },
       [] { return false; }, nullptr, "texts-option-graphs", [&]() -> QWidget* { return graphs(); }},
  };
  // Opened first, before any choice: a chosen security would carry over.
  for (const Pane& p : panes) {
    SCOPED_TRACE(p.command);
    frame->Commands()->Execute(p.command);
    Drain();
    ASSERT_NE(p.window(), nullptr);
    const std::string before = p.shown();
    EXPECT_EQ(before.rfind("<Choose ", 0), 0u) << before;
  }
  for (const Pane& p : panes) {
    SCOPED_TRACE(p.command);
    if (p.choose) {
      p.choose(Rec("GE", "NYSE"));
      Drain();
      if (!p.draws()) EXPECT_FALSE(p.shown().empty()) << "an empty pane without a word";
    }
    Picture(p.window(), p.picture);
  }
}

// The Fair Value calculator in a window of its own size, not maximised: every
// group shows all its fields.
TEST_F(FirstScreen, FairValueFieldsShowWhole) {
  frame->Commands()->Execute("actCalcOptionValue");
  Drain();
  QWidget* window = nullptr;
  for (const auto& info : frame->OpenWindows)
    if (info->Form && info->Form->objectName().contains("OptionValue")) window = info->Form;
  ASSERT_NE(window, nullptr);
  auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  ASSERT_NE(sub, nullptr);
  sub->showNormal();
  Drain();
  for (const char* name : {"gbUnderlyingAsset", "gbOption", "gbFairValue"}) {
    SCOPED_TRACE(name);
    auto* group = window->findChild<QWidget*>(name);
    ASSERT_NE(group, nullptr);
    EXPECT_GE(group->height(), group->minimumSizeHint().height());
    EXPECT_GE(group->width(), group->minimumSizeHint().width());
    EXPECT_LE(group->geometry().bottom(), group->parentWidget()->height());
  }
  Picture(window, "texts-fair-value");
  // Smaller than the groups need, the page scrolls to them.
  auto* scroll = window->findChild<QScrollArea*>("sbxCalculator");
  ASSERT_NE(scroll, nullptr);
  if (scroll->viewport()->width() < scroll->widget()->width())
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
}

// A palette the user never moved opens at top 115, left 16, 200 by 445; one
// the user moved opens where it was left, moved back onto the screen when it
// lies outside. The data window opens inside the frame's window area, at its
// right. Each opened as the user opens it: the chart window's Drawing Tools
// button, View > Show Remote Action.
TEST_F(FirstScreen, PalettesOpenAtTheirPlaces) {
  const QRect screen = frame->screen()->geometry();
  const struct {
    const char* Case;
    QRect Stored;  // none: never moved
    QRect Expected;
  } cases[] = {
      {"never moved", QRect(), QRect(16, 115, 200, 445)},
      {"moved by the user", QRect(300, 180, 220, 300), QRect(300, 180, 220, 300)},
      {"left off the screen", QRect(screen.width() + 400, -90, 220, 300), QRect(screen.width() - 220, 0, 220, 300)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    frame->CloseAllChildren();
    frame->ResumeAfterCloseAll();
    Drain();
    // The last chart's palette is gone, its place saved, before the user's place is stored.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char* name : {"frmFloatingDrawingTools", "frmActionInProgress"}) {
      if (!c.Stored.isValid()) continue;
      TObjectFilerObject entry(name);
      entry.WriteInteger("Left", c.Stored.x());
      entry.WriteInteger("Top", c.Stored.y());
      entry.WriteInteger("Width", c.Stored.width());
      entry.WriteInteger("Height", c.Stored.height());
      TFormSettings::SaveSettings(name, entry, frame->ProgramFolder());
    }
    AnswerNewChartDialog("MSFT");
    ChooseFrameItem(*frame, "mitmNewPriceChart");
    Drain();
    auto* chart = Window<TfrmChart>();
    ASSERT_NE(chart, nullptr);
    QAction* button = chart->findChild<QAction*>("btnFloatingDrawingTools");
    ASSERT_NE(button, nullptr);
    button->trigger();
    Drain();
    auto* tools = chart->findChild<TfrmFloatingDrawingTools*>();
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->isVisible());
    EXPECT_EQ(tools->geometry(), c.Expected);
    if (!c.Stored.isValid()) {
      // The frame with the palette over it where the screen shows it.
      QPixmap shot = frame->grab();
      QPainter paint(&shot);
      paint.drawPixmap(tools->geometry().topLeft() - frame->geometry().topLeft(), tools->grab());
      paint.end();
      TempDir out;
      shot.save(QString::fromStdString((out / "palette-drawing-tools-first-place.png").string()));
      KeepPicture(out / "palette-drawing-tools-first-place.png", "palette-drawing-tools-first-place.png");
    }
    // The Remote Actions palette is made once, at its first showing.
    if (c.Stored.isValid()) continue;
    ChooseFrameItem(*frame, "mitmRemoteAction");
    Drain();
    QWidget* remote = TGlobalForms::ActionInProgress();
    EXPECT_TRUE(remote->isVisible());
    EXPECT_EQ(remote->geometry(), c.Expected);
    ChooseFrameItem(*frame, "mitmRemoteAction");
    Drain();
  }
  QMdiArea* area = frame->ClientArea();
  const QRect inside(area->mapToGlobal(QPoint(0, 0)), area->size());
  TGlobalForms::DataWindow()->show();
  Drain();
  QWidget* data = TGlobalForms::DataWindow();
  EXPECT_GE(data->y(), inside.top()) << "over the menus";
  EXPECT_GT(data->x(), inside.left() + inside.width() / 2) << "over the left panels";
  data->hide();
}

// Tools > Maintenance > Distribute Downloaded Files opens on the program's
// own download folder, in sight, with its files listed.
TEST_F(FirstScreen, DistributeDownloadedFilesOpensOnTheDownloadFolder) {
  const fs::path download = fs::path(KelvarnSettings()->ProgramFolder()) / "Download";
  fs::create_directories(download);
  std::ofstream(download / "261223_000001.zip") << "x";
  std::string current, listed;
  bool inSight = false;
  OnModalNamed("frmDistributeDownloadedFiles", [&](QDialog* d) {
    auto* tree = d->findChild<QTreeView*>("tvFolders");
    ASSERT_NE(tree, nullptr);
    // The folder tree fills itself in the background, as it does for the
    // user: looked at once the folders along the way have stopped filling.
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(model, nullptr);
    const auto rows = [&] {
      std::vector<int> counts;
      for (QModelIndex up = tree->currentIndex(); up.isValid(); up = up.parent()) counts.push_back(model->rowCount(up));
      return counts;
    };
    for (int i = 0, still = 0; i < 500 && still < 15; ++i) {
      const std::vector<int> before = rows();
      QTest::qWait(20);
      still = rows() == before ? still + 1 : 0;
    }
    Drain();
    current = model->filePath(tree->currentIndex()).toStdString();
    inSight = tree->viewport()->rect().intersects(tree->visualRect(tree->currentIndex()));
    auto* types = d->findChild<QComboBox*>("cbFileTypes");
    types->setCurrentIndex(2);
    auto* list = d->findChild<QListWidget*>("lbFiles");
    for (int i = 0; i < list->count(); ++i) listed += list->item(i)->text().toStdString() + " ";
    Picture(d, "distribute-downloaded-files");
    d->findChild<QPushButton*>("btnClose")->click();
  });
  ChooseFrameItem(*frame, "mnuToolsDistributeDownloadedFiles");
  EXPECT_EQ(fs::path(current), download);
  EXPECT_TRUE(inSight);
  EXPECT_EQ(listed, "261223_000001.zip ");
}

namespace {
// A caption as the user reads it: no accelerator mark, no trailing dots, no shortcut.
std::string Readable(const QString& Caption) {
  QString text = Caption.section('\t', 0, 0);
  text.remove(QRegularExpression("&(?!&)"));
  while (text.endsWith('.')) text.chop(1);
  return text.trimmed().toStdString();
}
// Every "A > B > C" of a guide, each step a run of capitalised words: the
// menu paths it tells the user to follow. The first step may have words of
// the sentence before it, the last words after it; both are trimmed as the
// menus need (see Reaches).
std::vector<QStringList> MenuPathsOf(const fs::path& Guide) {
  std::vector<QStringList> paths;
  const QString text =
      QString::fromStdString(ReadFileBytes(Guide)).replace("**", "").replace(QRegularExpression("\\s+"), " ");
  static const QString step = "[A-Z0-9][\\w/&.'()-]*(?: [A-Z0-9][\\w/&.'()-]*)*";
  static const QRegularExpression path(step + "(?: > " + step + ")+");
  for (auto it = path.globalMatch(text); it.hasNext();) paths.push_back(it.next().captured(0).split(" > "));
  return paths;
}
}  // namespace

// The guides' menu paths (README.md and docs/DEVELOPING.md) are the frame's:
// each step names a visible item of the menu bar or the main button bar,
// through its sub-menus, as they stand after a first start.
TEST_F(FirstScreen, EveryMenuPathOfTheGuidesIsInTheMenus) {
  std::vector<std::pair<std::string, QMenu*>> roots;
  for (QAction* a : frame->menuBar()->actions())
    if (a->menu() && a->isVisible()) roots.emplace_back(Readable(a->text()), a->menu());
  // A bar's buttons count by their place on the bar: a narrow screen moves
  // some into the bar's overflow, where the user still finds them.
  for (QToolBar* bar : frame->findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)); b && b->menu() && a->isVisible())
        roots.emplace_back(Readable(b->text()), b->menu());
  ASSERT_FALSE(roots.empty());
  // The item of a menu with that caption, visible.
  const auto item = [](QMenu* Menu, const QString& Caption) -> QAction* {
    // A sub-menu may fill itself as it is about to show (the window list does).
    emit Menu->aboutToShow();
    QString wanted = Caption.trimmed();
    while (!wanted.isEmpty() && QString(".,;:)").contains(wanted.back())) wanted.chop(1);
    for (QAction* a : Menu->actions())
      if (a->isVisible() && Readable(a->text()) == wanted.toStdString()) return a;
    return nullptr;
  };
  // Whether the steps lead from a root through sub-menus to an item.
  const auto reaches = [&](const QStringList& Steps) {
    for (const auto& [caption, menu] : roots) {
      if (caption != Steps.front().toStdString()) continue;
      QMenu* at = menu;
      for (int i = 1; i < Steps.size(); ++i) {
        QAction* a = item(at, Steps[i]);
        if (!a) break;
        if (i + 1 == Steps.size()) return true;
        if (!a->menu()) break;
        at = a->menu();
      }
    }
    return false;
  };
  std::vector<std::string> missing;
  int checked = 0;
  for (const char* guide : {"README.md", "docs/DEVELOPING.md"}) {
    const fs::path file = SourceDir() / guide;
    ASSERT_TRUE(fs::exists(file)) << file;
    for (const QStringList& path : MenuPathsOf(file)) {
      ++checked;
      // The first step's last words, the last step's first words.
      const QStringList first = path.front().split(' '), last = path.back().split(' ');
      bool found = false;
      for (int f = 0; f < first.size() && !found; ++f)
        for (int l = last.size(); l > 0 && !found; --l) {
          QStringList steps = path;
          steps.front() = first.mid(f).join(' ');
          steps.back() = last.mid(0, l).join(' ');
          found = reaches(steps);
        }
      if (found) continue;
      // What the menu of the first step offers, to show what the guide should say.
      std::string offered;
      for (const auto& [caption, menu] : roots)
        if (caption == first.back().toStdString())
          for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator()) offered += " [" + Readable(a->text()) + "]";
      missing.push_back(std::string(guide) + ": " + path.join(" > ").toStdString() +
                        (offered.empty() ? std::string() : " (offers" + offered + ")"));
    }
  }
  EXPECT_GT(checked, 5);
  std::string list;
  for (const std::string& m : missing) list += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "paths the menus do not have:" << list;
}

// The menus after a first start hold what the frame's creation leaves in
// them: the items it hides are not offered, the interest rates stay as the
// only road to their window, the market scanner is reached from File and
// Scanners, and the web-site menu bears the program's name.
TEST_F(FirstScreen, TheMenusOfferWhatTheFramesCreationLeavesInThem) {
  const struct {
    const char* Item;
    bool Offered;
  } items[] = {
      {"mitmFileClose", false},           {"mnuToolsMarketScanner", false}, {"mnuAboutModules", false},
      {"mnuHelpMIVOWebSiteSupport", false}, {"mitmNorvessaStartPage", false}, {"mnuViewToolbar", false},
      {"mnuViewClockBar", false},         {"mnuToolsViewDorvanaLog", false},
      {"mitmBondRates", true},            {"mitmNewMarketScanner", true},   {"mitmFileCloseAll", true},
      {"mitmSymbolsMaintenance", true},   {"mitmRemoteAction", true},       {"mitmDataProviders", true},
      {"mnuViewTabs", true},              {"mitmNewTradeScanner", true},    {"mnuViewAccounts", true},
      {"mnuDataWizard", true},            {"mnuHelpMIVOWebSiteProducts", true},
      {"mnuHelpMIVOWebSiteHomePage", true},
  };
  // The menu bar's items, through their sub-menus, as a user finds them.
  std::vector<std::pair<std::string, QAction*>> offered;
  std::vector<QMenu*> menus;
  for (QAction* a : frame->menuBar()->actions())
    if (a->menu() && a->isVisible()) menus.push_back(a->menu());
  for (std::size_t i = 0; i < menus.size(); ++i)
    for (QAction* a : menus[i]->actions()) {
      if (!a->isVisible()) continue;
      offered.emplace_back(a->objectName().toStdString(), a);
      if (a->menu()) {
        offered.back().first = a->menu()->objectName().toStdString();
        menus.push_back(a->menu());
      }
    }
  const auto find = [&](const std::string& Name) -> QAction* {
    for (const auto& [name, a] : offered)
      if (name == Name) return a;
    return nullptr;
  };
  for (const auto& i : items) EXPECT_EQ(find(i.Item) != nullptr, i.Offered) << i.Item;
  const QString title = QString::fromStdString(GlobalProperties()->ProductTitle);
  QAction* site = find("mnuHelpMIVOWebSite");
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->text(), title + " Web Site");
  if (QAction* products = find("mnuHelpMIVOWebSiteProducts")) EXPECT_EQ(products->text(), title);
  EXPECT_EQ(find("mitmStartPage") ? find("mitmStartPage")->text() : QString(), "Tandrel Start Page");
  EXPECT_EQ(frame->Commands()->Action("mitmFileExit")->statusTip(), "Exit " + title);
  EXPECT_EQ(frame->Commands()->Action("actExitApplication")->statusTip(), "Exit " + title);
  EXPECT_EQ(frame->Commands()->Action("mnuHelpAbout")->statusTip(), "About " + title);
  if (QMenu* help = frame->findChild<QMenu*>("mnuHelp")) Picture(help, "help-menu");
  Picture(site->menu(), "help-web-site-menu");
}

// Every window the frame opens with a symbol box, GE the last symbol used:
// MSFT typed into whatever has the focus as it opens (a dialog's box, or the
// box the window's bar shows in the frame's bar) and Enter open Microsoft.
TEST_F(FirstScreen, EverySymbolBoxTakesACodeTypedAsTheWindowOpens) {
  TSymbolRec ge;
  ge.Symbol = "GE";
  ge.Exchange = "NYSE";
  ge.Occurrence = 1;
  ge.Instrument = "Stock";
  struct TCase {
    const char* Command;
    const char* Dialog;  // the box's dialog, or none: the window's own box
    const char* Price = nullptr;  // the edit that takes the last close, if any
    Qt::Key Finish = Qt::Key_Return;  // the key after the code
  };
  const std::vector<TCase> cases = {
      {"actChartNew", "frmNewChart"},
      {"mnuEditPriceData", "frmSelectEditSecurity"},
      {"mnuEditFundamentalData", "frmSelectEditSecurity"},
      {"actAnalysisNew", nullptr},
      {"actChartVolatility", nullptr},
      {"actChartVolatilitySkew", nullptr},
      {"actScannerWarrant", nullptr},
      {"actQuotesOptionChain", nullptr},
      {"actQuotesWarrantChain", nullptr},
      {"btnInterMarket", nullptr},
      {"mitmNewPositions", nullptr},
      {"actCalcOptionValue", nullptr, "edSpotPrice"},
      {"actCalcOptionValue", nullptr, "edSpotPrice", Qt::Key_Tab},
      {"actCalcOptionVolatility", nullptr, "edSpotPrice"},
      {"actCalcOptionVolatility", nullptr, "edSpotPrice", Qt::Key_Tab},
  };
  const std::string lastClose = FormatFloat("0.00", LastTwoCloses("MSFT", "NASD").second);

  auto typeMsft = [](QWidget* into, Qt::Key finish = Qt::Key_Return) {
    QTest::keyClicks(into, "MSFT");
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : into, finish);
  };
  // The window names the security, or the box typed into describes it.
  auto shown = [](TSubjectForm* w, QLineEdit* box) {
    const std::string title = w->GetWindowTitle();
    if (title.find("MSFT") != std::string::npos || title.find("Microsoft") != std::string::npos) return true;
    auto* label = box && box->parentWidget() ? box->parentWidget()->findChild<QLabel*>("lblDescription") : nullptr;
    return box && box->text() == "MSFT" && label && label->text().startsWith("Microsoft");
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Command) + (c.Finish == Qt::Key_Tab ? " left by Tab" : ""));
    TSecurityServices::AddRecentSymbol(ge);
    std::string focus = "none", selected, text = "?";
    QPointer<QLineEdit> box;
    bool closed = false;
    if (c.Dialog)
      OnModalNamed(c.Dialog, [&](QDialog* d) {
        // The user types once the dialog is up and active, however long that takes.
        QTest::qWaitFor([d] { return QApplication::focusWidget() && d->isAncestorOf(QApplication::focusWidget()); }, 5000);
        QWidget* f = QApplication::focusWidget();
        focus = f ? f->objectName().toStdString() : "none";
        if (auto* e = qobject_cast<QLineEdit*>(f)) selected = e->selectedText().toStdString(), text = e->text().toStdString();
        if (f && d->isAncestorOf(f)) typeMsft(f);
        closed = !d->isVisible();
        if (!closed) d->reject();
      });
    const std::size_t before = frame->OpenWindows.size();
    frame->Commands()->Execute(c.Command);
    Drain();
    if (!c.Dialog) {
      ASSERT_GT(frame->OpenWindows.size(), before);
      // A passing top-level window (the first Volatility Skew makes one) leaves
      // no active window on the offscreen platform; a window manager gives the
      // frame its activation back, as done here.
      if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 500) && !QApplication::activeWindow()) {
        frame->activateWindow();
        QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
      }
      QWidget* f = QApplication::focusWidget();
      focus = f ? f->objectName().toStdString() : "none";
      if (auto* e = qobject_cast<QLineEdit*>(f)) selected = e->selectedText().toStdString(), text = e->text().toStdString(), box = e;
      if (f) typeMsft(f, c.Finish);
      Drain();
    } else {
      EXPECT_TRUE(closed) << "Enter did not close " << c.Dialog;
    }
    EXPECT_EQ(focus, "edSymbol");
    EXPECT_EQ(selected, text) << "the box's text is not selected: a code typed goes beside it";
    ASSERT_FALSE(frame->OpenWindows.empty());
    TSubjectForm* w = frame->CurrentWindow;
    ASSERT_NE(w, nullptr);
    const std::string title = w->GetWindowTitle();
    EXPECT_TRUE(shown(w, box)) << w->GetWindowTitle() << " does not show MSFT; its box reads "
                               << (box ? box->text().toStdString() : "-") << ", "
                               << (box && box->parentWidget()->findChild<QLabel*>("lblDescription")
                                       ? box->parentWidget()->findChild<QLabel*>("lblDescription")->text().toStdString()
                                       : "-");
    if (c.Price) {
      auto* price = w->findChild<QLineEdit*>(c.Price);
      ASSERT_NE(price, nullptr);
      EXPECT_EQ(price->text().toStdString(), lastClose) << c.Price;
      if (c.Finish == Qt::Key_Return) Picture(frame.get(), std::string("typed-msft-") + c.Command);
    }
    // Closed again, so that each window opens as the first of its kind; a
    // screen's changes (the symbol typed) are not saved.
    const TDialogHandler previous = SetDialogHandler([](const TDialogRequest& r) {
      TDialogAnswer a;
      const bool save = QString::fromStdString(r.text).startsWith("Do you wish to save", Qt::CaseInsensitive);
      a.modalResult = save ? mrNo : ModalResultOf(r.defaultButton);
      return a;
    });
    while (frame->OpenWindows.size() > before) {
      if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->OpenWindows.back()->Form->parentWidget())) sub->close();
      Drain();
      if (frame->OpenWindows.size() > before && qobject_cast<QMdiSubWindow*>(frame->OpenWindows.back()->Form->parentWidget()) == nullptr) break;
    }
    SetDialogHandler(previous);
    std::cout << c.Command << ": focus " << focus << ", text '" << text << "' selected '" << selected << "', then " << title
              << std::endl;
  }
}

}  // namespace
}  // namespace mivo::test
