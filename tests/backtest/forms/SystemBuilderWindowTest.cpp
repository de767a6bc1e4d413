// The system builder opened from the frame's commands: new and old systems,
// the parts of a system and their files, validation, a run with its pause,
// the trade listing and performance summary, notifications and closing.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "chartwindows/forms/SymbolLookupFrame.h"
#include "platform/qt/QtClock.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/kit/ConfigureViewForm.h"
#include "shell/kit/StringTreeView.h"
#include "shell/kit/ViewMenus.h"
#include "tests/backtest/forms/BacktestFormsFixture.h"

namespace mivo::test {
namespace {

class SystemBuilderWindowTest : public BacktestFormsFixture {
protected:
  static std::string Text(QLabel* l) { return l->text().toStdString(); }
  static QColor Background(QLabel* l) { return l->palette().color(QPalette::Window); }

  static std::vector<std::string> Headers(QTableWidget* g) {
    std::vector<std::string> h;
    for (int c = 0; c < g->columnCount(); ++c) h.push_back(g->horizontalHeaderItem(c)->text().toStdString());
    return h;
  }
  static std::string Cell(QTableWidget* g, int r, int c) {
    QTableWidgetItem* i = g->item(r, c);
    return i ? i->text().toStdString() : std::string();
  }
  std::string GridCell(TfrmSystemBuilder* w, int row, TMivoDisplayField f) {
    const int c = w->ColumnOfField(f);
    return c < 0 ? std::string() : w->vstTrades->model()->index(row, c).data().toString().toStdString();
  }
  // A market scan holding one test rule.
  std::string ScanFile(const std::string& name, int rules = 1) {
    TStandardScannerSearchCriteria scan;
    for (int i = 0; i < rules; ++i) scan.ScanItems.Add(Rule());
    const std::string path = File(name);
    scan.SaveToFile(path);
    return path;
  }
  std::string StopFile(const std::string& name, double version = 1.0) {
    TSystemStopList stops;
    stops.AddNewStop(stPercentageTrailingStop);
    stops.GetItem(0)->StopVersion = version;
    const std::string path = File(name);
    stops.SaveToFile(path);
    return path;
  }
};

TEST_F(SystemBuilderWindowTest, ANewSystemShowsDefaultsAndItsSaveAsksForAName) {
  frame->Commands()->Execute("mitmSystemBuilderNew");
  QApplication::processEvents();
  TfrmSystemBuilder* w = Last<TfrmSystemBuilder>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsNewSystem);
  EXPECT_EQ(w->GetWindowTitle(), "Trading System - Untitled 1");
  EXPECT_EQ(w->deEndDate->date(), CurrentQDate());
  EXPECT_EQ(w->deStartDate->date(), CurrentQDate().addDays(-365));  // the new test's, 365 days before its end
  for (const auto& row : w->Rows) {
    EXPECT_EQ(Text(row.Name), "Not Set");
    EXPECT_EQ(Text(row.Signal), "");
    EXPECT_EQ(Background(row.Label), QColor(255, 132, 132));
  }
  EXPECT_FALSE(w->actStop->isEnabled());
  EXPECT_FALSE(w->actPause->isEnabled());
  EXPECT_EQ(w->btnViews->text().toStdString(), "Default View");

  // Choosing a scan for a new system does not write the file yet.
  const std::string untitled = w->SystemFile;
  files.Answer({ScanFile("Rising.mks")});
  w->Rows[0].Select->click();
  EXPECT_EQ(files.shown.back().caption, "Select a file...");
  EXPECT_EQ(files.shown.back().filter, "Market Scan (*.mks)|*.mks");
  EXPECT_EQ(fs::path(files.shown.back().initialDir), dir.Path() / "Market Scans");
  EXPECT_EQ(Text(w->Rows[0].Name), "Rising");
  EXPECT_EQ(Background(w->Rows[0].Label), QColor(204, 255, 204));
  EXPECT_FALSE(fs::exists(untitled));
  // Nor do a stop strategy or a cleared part.
  files.Answer({StopFile("Trail.stp")});
  w->Rows[TfrmSystemBuilder::ptShortStops].Select->click();
  EXPECT_EQ(Text(w->Rows[TfrmSystemBuilder::ptShortStops].Name), "Trail");
  w->Rows[TfrmSystemBuilder::ptLongExit].Clear->click();
  EXPECT_FALSE(fs::exists(untitled));

  files.Answer({File("Mine.tds")});
  w->actSave->trigger();
  EXPECT_EQ(files.shown.back().caption, "Save Trading System As...");
  EXPECT_EQ(files.shown.back().filter, "Trading System|*.tds");
  EXPECT_FALSE(w->IsNewSystem);
  EXPECT_FALSE(w->Modified);
  EXPECT_EQ(w->GetWindowTitle(), "Trading System - Mine");
  TTradingSystem saved;
  saved.LoadFromFile(File("Mine.tds"));
  EXPECT_EQ(saved.LongEntryCriteria.ScanItems.Count(), 1);
  EXPECT_EQ(saved.LongEntryName, "Rising");
  EXPECT_EQ(saved.ShortStops.Count(), 1);
}

TEST_F(SystemBuilderWindowTest, StartIsRefusedWithTheFirstFaultOfTheTestAndItsField) {
  TTradingSystem empty;
  TSystemTest* test = empty.AddSystemTest();
  test->SetStartDate(kJan1 + 10);
  test->SetEndDate(kJan1 + 2);
  empty.SaveToFile(File("Faulty.tds"));
  TfrmSystemBuilder* w = OpenBuilder(File("Faulty.tds"));
  ASSERT_NE(w, nullptr);
  frame->activateWindow();
  w->pgSystem->setCurrentWidget(w->tsTradeListing);
  DialogRecorder dialogs;
  struct Step {
    std::function<void()> mend;
    std::string text;
    QWidget* focus;
  };
  const std::vector<Step> steps = {
      {[] {}, "The date range for this system test is invalid.\rThe Start Date must be before the End Date.",
       w->deEndDate},
      {[w] { w->deEndDate->setDate(QDate(2024, 1, 20)); },
       "You have zero balance in your trading account.\rPlease enter an amount to use as the starting balance.",
       w->edtOpeningBalance},
      {[w] { w->edtOpeningBalance->setText("5000"); },
       "You have not specified a percentage to use for purchase new trades.\rPlease enter an valid value.",
       w->edtSharePercentage},
      {[w] { w->edtSharePercentage->setText("20"); },
       "You have not chosen a security to test.\rPlease enter the symbol of the security to test.", nullptr},
      {[w] {
         w->cbxMarketToTest->setCurrentIndex(w->cbxMarketToTest->findText("Market"));
         w->cbxMarket->setCurrentIndex(-1);
         if (w->cbxMarket->isEditable()) w->cbxMarket->setEditText("");
       },
       "You have not chosen a market to test.\rPlease select a market.", nullptr},
      {[w] {
         w->cbxMarketToTest->setCurrentIndex(w->cbxMarketToTest->findText("Individual Symbol"));
         w->frmSymbolLookup->SetSymbol("BBB", "ASX", 1, false);
       },
       "You have not specified any entry criteria.\rPlease setup a long or short entry strategy.", nullptr},
      {[w] { w->System->LongEntryCriteria.ScanItems.Add(Rule()); },
       "You have specified long entry criteria, but have not selected a long Exit or Stop strategy.\rPlease setup an "
       "exit or stop strategy for long trades.",
       nullptr},
      {[w] {
         w->System->LongExitCriteria.ScanItems.Add(Rule());
         w->System->ShortEntryCriteria.ScanItems.Add(Rule());
       },
       "You have specified short entry criteria, but have not selected a short Exit or Stop strategy.\rPlease setup "
       "an exit or stop strategy for short trades.",
       nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    s.mend();
    dialogs.shown.clear();
    w->ApplySettingsToTest();
    w->Modified = false;
    w->actStart->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, s.text);
    EXPECT_EQ(dialogs.shown[0].type, mtWarning);
    EXPECT_EQ(w->pgSystem->currentWidget(), w->tsSystemCriteria);
    if (s.focus) {
      EXPECT_TRUE(s.focus->hasFocus());
    }
    EXPECT_FALSE(w->Running());
    w->pgSystem->setCurrentWidget(w->tsTradeListing);
  }
}

// "Individual Symbol" names its security in the symbol lookup: a listed code
// gives the symbols tables' record; one they do not list stays as the file holds it.
TEST_F(SystemBuilderWindowTest, TheIndividualSymbolIsChosenInTheSymbolLookup) {
  const std::string path = SystemFile();
  {
    TTradingSystem system;
    system.LoadFromFile(path);
    TSymbolRec stored = Rec("AAA", "ASX", 3);
    stored.Instrument = "Stock";
    system.SystemTests.GetItem(0)->SearchType = 0;
    system.SystemTests.GetItem(0)->SetSymbolRec(stored);
    system.SaveToFile(path);
  }
  AddSymbolRow("BBB", "ASX", "BBB Limited");
  TfrmSystemBuilder* w = OpenBuilder(path);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cbxMarketToTest->currentText().toStdString(), "Individual Symbol");
  EXPECT_TRUE(w->frmSymbolLookup->isVisibleTo(w));
  EXPECT_EQ(w->findChild<QLineEdit*>("edtSymbol"), nullptr);
  auto* code = w->frmSymbolLookup->findChild<QLineEdit*>("edSymbol");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->text().toStdString(), "AAA");
  auto saved = [&] {
    w->actSave->trigger();
    TTradingSystem system;
    system.LoadFromFile(path);
    const TSymbolRec& r = system.SystemTests.GetItem(0)->SymRec;
    return r.Symbol + "/" + r.Exchange + "/" + std::to_string(r.Occurrence);
  };
  // Another setting changed: the unlisted security is saved as it was.
  w->edtBrokerage->setText("10");
  emit w->edtBrokerage->textEdited("10");
  ASSERT_TRUE(w->Modified);
  EXPECT_EQ(saved(), "AAA/ASX/3");
  // A listed code typed into the lookup.
  code->clear();
  QTest::keyClicks(code, "BBB");
  EXPECT_TRUE(w->Modified);
  EXPECT_EQ(w->Test->SymRec.Symbol, "BBB");
  EXPECT_EQ(saved(), "BBB/ASX/1");
  // Emptied, the test names no security.
  code->clear();
  QTest::keyClick(code, Qt::Key_Backspace);
  w->ApplySettingsToTest();
  EXPECT_EQ(w->Test->SymRec.Symbol, "");
  // Another choice hides the lookup.
  w->cbxMarketToTest->setCurrentIndex(w->cbxMarketToTest->findText("Market"));
  EXPECT_FALSE(w->frmSymbolLookup->isVisibleTo(w));
  {
    w->cbxMarketToTest->setCurrentIndex(w->cbxMarketToTest->findText("Individual Symbol"));
    code->setText("BBB");
    w->frmSymbolLookup->Lookup(0);
    w->parentWidget()->resize(1150, 700);
    QApplication::processEvents();
    const fs::path picture = dir.Path() / "system-builder-symbol.png";
    w->grab().save(QString::fromStdString(picture.string()));
    KeepPicture(picture, "system-builder-symbol.png");
  }
}

TEST_F(SystemBuilderWindowTest, AnOldVersionStopWarnsOnceAndDisablesStart) {
  TTradingSystem system;
  system.LongEntryCriteria.ScanItems.Add(Rule());
  system.LongStops.AddNewStop(stPercentageTrailingStop);
  system.LongStops.GetItem(0)->StopVersion = 0;
  system.AddSystemTest();
  system.SaveToFile(File("Old.tds"));
  std::vector<std::string> shown;
  int boxes = 0;
  OnNextModal([&](QDialog* d) {
    ++boxes;
    EXPECT_EQ(d->windowTitle().toStdString(), "Information");
    EXPECT_EQ(d->property("HelpContext").toInt(), 8527);
    shown.push_back(d->findChild<QLabel*>("lblMessage")->text().toStdString());
    d->findChild<QPushButton*>("btnOk")->click();
  });
  TfrmSystemBuilder* w = OpenBuilder(File("Old.tds"));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(boxes, 1);
  EXPECT_EQ(shown[0],
            "WARNING: This System contains System Stops that are currently being\nreplaced with more functional "
            "versions. Please update these now before\nyou run this System. For guidance on how to update any old "
            "version System\nStops in your saved Systems with the newer versions, please refer to the\nOnline Help on "
            "this topic by selecting F1 on your keyboard now or whenever\nyou see this message.");
  EXPECT_FALSE(w->actStart->isEnabled());
  // Replacing the old strategy gives Start back.
  files.Answer({StopFile("New.stp")});
  w->Rows[TfrmSystemBuilder::ptLongStops].Select->click();
  EXPECT_TRUE(w->actStart->isEnabled());
  EXPECT_EQ(boxes, 1);
}

TEST_F(SystemBuilderWindowTest, SelectEditAndClearRewriteTheirPartInsideTheFile) {
  const std::string path = SystemFile();
  TfrmSystemBuilder* w = OpenBuilder(path);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Text(w->Rows[0].Name), "Two Days");
  EXPECT_EQ(Text(w->Rows[2].Name), "Long Stop Strategy");
  EXPECT_EQ(Text(w->Rows[2].Signal), "N/A");
  EXPECT_EQ(Text(w->Rows[1].Name), "Not Set");
  auto reread = [&] {
    auto s = std::make_unique<TTradingSystem>();
    s->LoadFromFile(path);
    return s;
  };

  // Select of the short exit row: the scan's two rules go into the file at once.
  files.Answer({ScanFile("Falling.mks", 2)});
  w->Rows[TfrmSystemBuilder::ptShortExit].Select->click();
  EXPECT_TRUE(w->Modified);
  EXPECT_EQ(reread()->ShortExitCriteria.ScanItems.Count(), 2);
  EXPECT_EQ(reread()->ShortExitName, "Falling");
  EXPECT_EQ(Text(w->Rows[TfrmSystemBuilder::ptShortExit].Name), "Falling");
  {
    w->parentWidget()->resize(1150, 760);
    const fs::path picture = dir.Path() / "system-builder-criteria.png";
    w->grab().save(QString::fromStdString(picture.string()));
    KeepPicture(picture, "system-builder-criteria.png");
  }

  // Select of a stop row.
  files.Answer({StopFile("Trail.stp")});
  w->Rows[TfrmSystemBuilder::ptShortStops].Select->click();
  EXPECT_EQ(files.shown.back().filter, "System Stop|*.stp");
  EXPECT_EQ(files.shown.back().defaultExt, "stp");
  ASSERT_EQ(reread()->ShortStops.Count(), 1);
  EXPECT_EQ(reread()->ShortStops.GetItem(0)->StopType, stPercentageTrailingStop);
  EXPECT_EQ(reread()->ShortStopName, "Trail");

  // Clear empties the part in the file too.
  w->Rows[TfrmSystemBuilder::ptShortExit].Clear->click();
  EXPECT_EQ(reread()->ShortExitCriteria.ScanItems.Count(), 0);
  EXPECT_EQ(reread()->ShortExitName, "");
  EXPECT_EQ(Text(w->Rows[TfrmSystemBuilder::ptShortExit].Name), "Not Set");
  EXPECT_EQ(reread()->LongEntryCriteria.ScanItems.Count(), 1);  // the other parts stay

  // A letter typed into the long entry name box opens the scan selection, a
  // modifier alone does not; Backspace clears the part without writing the file.
  const std::size_t asked = files.shown.size();
  files.Cancel();
  for (Qt::Key modifier : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta})
    QTest::keyClick(w->Rows[0].Name, modifier);
  EXPECT_EQ(files.shown.size(), asked);
  QTest::keyClick(w->Rows[0].Name, Qt::Key_K);
  ASSERT_EQ(files.shown.size(), asked + 1);
  EXPECT_EQ(files.shown.back().filter, "Market Scan (*.mks)|*.mks");
  QTest::keyClick(w->Rows[0].Name, Qt::Key_Backspace);
  EXPECT_EQ(w->System->LongEntryCriteria.ScanItems.Count(), 0);
  EXPECT_EQ(Text(w->Rows[0].Name), "Not Set");
  EXPECT_EQ(reread()->LongEntryCriteria.ScanItems.Count(), 1);

  // Edit of the long entry row: the scanner edits the rule and hands it back.
  w->Rows[TfrmSystemBuilder::ptLongExit].Edit->click();
  auto* scanner = Last<TfrmScannerServerSide>();
  ASSERT_NE(scanner, nullptr);
  EXPECT_TRUE(scanner->CriteriaOnly);
  EXPECT_EQ(scanner->GetWindowTitle(), "Breakout - Long Exit Criteria");
  scanner->AddCriterion("Chart", "Test Rule");
  scanner->SaveScan();
  EXPECT_EQ(w->System->LongExitCriteria.ScanItems.Count(), 1);
  EXPECT_TRUE(w->Modified);
  EXPECT_EQ(Text(w->Rows[TfrmSystemBuilder::ptLongExit].Name), "Long Exit Scan");

  // Edit of the long stop row: the stop window, embedded, hands its list
  // back on Save and writes no file.
  const auto before = fs::last_write_time(path);
  w->Rows[TfrmSystemBuilder::ptLongStops].Edit->click();
  auto* stops = Last<TfrmSystemStop>();
  ASSERT_NE(stops, nullptr);
  EXPECT_TRUE(stops->Embedded);
  EXPECT_EQ(stops->GetWindowTitle(), "Breakout - Long Stop Criteria");
  EXPECT_EQ(stops->GetDescription(), "Breakout - Long Stop");
  ASSERT_EQ(stops->Stops.Count(), 1);
  const std::size_t dialogsBefore = files.shown.size();
  for (int c = 0; c < stops->tvAvailable->topLevelItemCount(); ++c)
    for (int k = 0; k < stops->tvAvailable->topLevelItem(c)->childCount(); ++k)
      if (stops->tvAvailable->topLevelItem(c)->child(k)->text(0) == "Time Stop")
        stops->tvAvailable->setCurrentItem(stops->tvAvailable->topLevelItem(c)->child(k));
  stops->btnAdd->click();
  stops->actSave->trigger();
  EXPECT_EQ(files.shown.size(), dialogsBefore);
  EXPECT_FALSE(stops->Modified);
  ASSERT_EQ(w->System->LongStops.Count(), 2);
  EXPECT_EQ(w->System->LongStops.GetItem(1)->StopType, stTimeStop);
  EXPECT_EQ(fs::last_write_time(path), before);
  EXPECT_FALSE(fs::exists(File("Breakout.stp")));
}

TEST_F(SystemBuilderWindowTest, EveryRowsSelectAndClearRewriteOnlyItsPartOfTheFile) {
  const std::string path = SystemFile();
  TfrmSystemBuilder* w = OpenBuilder(path);
  ASSERT_NE(w, nullptr);
  const std::string scan = ScanFile("Three.mks", 3), stops = StopFile("Trail.stp");
  // How many items each part holds in the file.
  auto counts = [&] {
    TTradingSystem s;
    s.LoadFromFile(path);
    return std::vector<int>{s.LongEntryCriteria.ScanItems.Count(), s.LongExitCriteria.ScanItems.Count(),
                            s.LongStops.Count(),                    s.ShortEntryCriteria.ScanItems.Count(),
                            s.ShortExitCriteria.ScanItems.Count(),  s.ShortStops.Count()};
  };
  for (int part = 0; part < 6; ++part) {
    SCOPED_TRACE(part);
    std::vector<int> expected = counts();
    const bool stop = part == TfrmSystemBuilder::ptLongStops || part == TfrmSystemBuilder::ptShortStops;
    files.Answer({stop ? stops : scan});
    w->Rows[static_cast<std::size_t>(part)].Select->click();
    expected[static_cast<std::size_t>(part)] = stop ? 1 : 3;
    EXPECT_EQ(counts(), expected);
    EXPECT_EQ(Background(w->Rows[static_cast<std::size_t>(part)].Label), QColor(204, 255, 204));
    w->Rows[static_cast<std::size_t>(part)].Clear->click();
    expected[static_cast<std::size_t>(part)] = 0;
    EXPECT_EQ(counts(), expected);
    EXPECT_EQ(Text(w->Rows[static_cast<std::size_t>(part)].Name), "Not Set");
    EXPECT_EQ(Background(w->Rows[static_cast<std::size_t>(part)].Label), QColor(255, 132, 132));
  }
}

TEST_F(SystemBuilderWindowTest, TheProfitOfTheStatusLineIsColouredBySign) {
  TfrmSystemBuilder* w = OpenBuilder(SystemFile());
  ASSERT_NE(w, nullptr);
  const struct {
    double profit;
    const char* text;
    QColor colour;
  } cases[] = {{12.5, "P/L $12.50", QColor(Qt::darkGreen)}, {0, "P/L $0.00", QColor(Qt::black)},
               {-3.256, "P/L $-3.26", QColor(Qt::red)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    w->Test->Profit = c.profit;
    w->Test->Accountbalance = 9000;
    w->Test->RunningBalance = 123.4;
    w->Test->CurrentDate = kJan1 + 4;
    w->Test->CurrentSymbol = "AAA";
    static_cast<ISystemTestListener*>(w)->UpdateProgress(*w->Test);
    EXPECT_EQ(Text(w->lblProfit), c.text);
    EXPECT_EQ(w->lblProfit->palette().color(QPalette::WindowText), c.colour);
    EXPECT_EQ(Text(w->lblBalance), "Bal $9000.00");
    EXPECT_EQ(Text(w->lblRunningBalance), "RB $123.40");
    EXPECT_EQ(Text(w->lblDate), "5 Jan 2024");
    EXPECT_EQ(Text(w->lblSymbol), "AAA");
  }
}

// Stands in for the price-data window, which lives in another subsystem.
class TPriceDataStandIn : public TSubjectForm, public IOpenedWindow {
public:
  explicit TPriceDataStandIn(QWidget* Owner) : TSubjectForm(Owner) { ++Opened; }
  std::string GetTabCaption() override { return "Price Data"; }
  std::string GetWindowTitle() override { return "Price Data - " + IntToStr(Opened); }
  std::string GetGroupName() override { return "Price Data"; }
  static inline int Opened = 0;
};

TEST_F(SystemBuilderWindowTest, AnImageButtonOpensOnlyWhenReleasedOverTheCellPressed) {
  TGlobalForms::RegisterWindowClass("Price Data", FormClassOf<TPriceDataStandIn>("TPriceDataStandIn"));
  TfrmSystemBuilder* w = OpenBuilder(SystemFile());
  ASSERT_NE(w, nullptr);
  RunToListing(w);
  ASSERT_EQ(w->vstTrades->model()->rowCount(), 2);
  auto centre = [w](int row, TMivoDisplayField f) {
    return w->vstTrades->visualRect(w->vstTrades->model()->index(row, w->ColumnOfField(f))).center();
  };
  QWidget* grid = w->vstTrades->viewport();
  TPriceDataStandIn::Opened = 0;
  // Pressed on the chart button, released on the price-data button: nothing.
  QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, centre(0, mdfChartImage));
  EXPECT_EQ(w->PressedRow, 0);
  QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, centre(0, mdfPriceData));
  EXPECT_EQ(TPriceDataStandIn::Opened, 0);
  EXPECT_EQ(w->PressedRow, -1);
  // Pressed on one row's price-data button, released on the next row's: nothing.
  QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, centre(0, mdfPriceData));
  QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, centre(1, mdfPriceData));
  EXPECT_EQ(TPriceDataStandIn::Opened, 0);
  // Pressed and released on the same cell: the price data of that trade.
  QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, centre(1, mdfPriceData));
  QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, centre(1, mdfPriceData));
  EXPECT_EQ(TPriceDataStandIn::Opened, 1);
  // The grid's menu offers the same for the selected row.
  std::vector<std::string> menu;
  for (QAction* a : w->pmnuTrades->actions()) menu.push_back(a->text().toStdString());
  EXPECT_EQ(menu, (std::vector<std::string>{"Price Data", "Price Chart"}));
  w->vstTrades->setCurrentIndex(w->vstTrades->model()->index(0, 0));
  w->pmnuTrades->actions()[0]->trigger();
  EXPECT_EQ(TPriceDataStandIn::Opened, 2);
  TGlobalForms::UnregisterWindowClass("Price Data");
}

TEST_F(SystemBuilderWindowTest, NotificationsApplyFilesToTheirWindowAndReloadTheSystem) {
  const std::string path = SystemFile();
  TfrmSystemBuilder* w = OpenBuilder(path);
  TfrmSystemBuilder* other = OpenBuilder(SystemFile("Other.tds"));
  ASSERT_NE(w, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(w->WindowId(), other->WindowId());
  // 224: the short entry (A yes, B no, C off) of the window named.
  frame->NotifyWindows(224, IntToStr(w->WindowId()) + ";yes;no;OFF;" + ScanFile("Dip.mks", 2));
  EXPECT_EQ(w->System->ShortEntryCriteria.ScanItems.Count(), 2);
  EXPECT_EQ(other->System->ShortEntryCriteria.ScanItems.Count(), 0);
  // Numbers count as Booleans: the long stops.
  frame->NotifyWindows(224, IntToStr(w->WindowId()) + ";0;1;7;" + StopFile("Trail.stp"));
  ASSERT_EQ(w->System->LongStops.Count(), 1);
  EXPECT_EQ(w->System->LongStops.GetItem(0)->StopType, stPercentageTrailingStop);
  // 228 with the file reads it again.
  TTradingSystem changed;
  changed.LoadFromFile(path);
  changed.LongExitName = "From Elsewhere";
  changed.LongExitCriteria.ScanItems.Add(Rule());
  changed.SaveToFile(path);
  frame->NotifyWindows(228, path + ";anything");
  EXPECT_EQ(Text(w->Rows[TfrmSystemBuilder::ptLongExit].Name), "From Elsewhere");
  EXPECT_TRUE(w->Modified);
  EXPECT_EQ(Text(other->Rows[TfrmSystemBuilder::ptLongExit].Name), "Not Set");
}

TEST_F(SystemBuilderWindowTest, ARunFillsTheListingAndSummaryAndPauseResumesTheSameRun) {
  const std::string path = SystemFile();
  TfrmSystemBuilder* w = OpenBuilder(path);
  ASSERT_NE(w, nullptr);
  DialogRecorder dialogs;
  // A change first: Start asks to save it; Cancel keeps everything as it was.
  w->edtBrokerage->setText("10");
  emit w->edtBrokerage->textEdited("10");
  ASSERT_TRUE(w->Modified);
  dialogs.Answer(mrCancel);
  w->actStart->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Save changes to Breakout.tds?");
  EXPECT_EQ(dialogs.shown[0].type, mtWarning);
  EXPECT_FALSE(w->Running());
  // Yes saves, and the run starts; a pause at once holds the run where it is.
  dialogs.Answer(mrYes);
  w->actStart->trigger();
  ASSERT_TRUE(w->Running());
  w->actPause->trigger();
  EXPECT_TRUE(w->Thread->Paused());
  EXPECT_TRUE(w->actStart->isEnabled());
  EXPECT_FALSE(w->actPause->isEnabled());
  EXPECT_TRUE(w->actStop->isEnabled());
  EXPECT_FALSE(w->tsSystemCriteria->isEnabled());
  EXPECT_TRUE(w->actAnimation->isVisible());
  EXPECT_EQ(w->pgSystem->currentWidget(), w->tsTradeListing);
  EXPECT_EQ(w->pbProgress->maximum(), 17);
  ASSERT_TRUE(QTest::qWaitFor([w] { return w->Thread && w->Thread->WaitingAtCheckPoint(); }, 10000));
  TSystemTest* test = w->Test;
  // Start while paused resumes without asking about the trades so far.
  dialogs.shown.clear();
  w->actStart->trigger();
  EXPECT_TRUE(dialogs.shown.empty());
  WaitForRunEnd(w);
  EXPECT_EQ(w->Test, test);
  EXPECT_TRUE(w->actStart->isEnabled());
  EXPECT_FALSE(w->actStop->isEnabled());
  EXPECT_FALSE(w->actAnimation->isVisible());
  EXPECT_TRUE(w->tsSystemCriteria->isEnabled());
  for (const QImage& arrow : w->Arrows) EXPECT_FALSE(arrow.isNull());

  // Two trades: in on the 3rd at 13 and the 11th at 21, out at the target.
  ASSERT_EQ(w->vstTrades->model()->rowCount(), 2);
  EXPECT_EQ(GridCell(w, 0, mdfSymbol), "AAA");
  EXPECT_EQ(GridCell(w, 0, mdfTradeNo), IntToStr(test->AllTrades.GetItem(0)->TradeNumber));
  for (int r = 0; r < 2; ++r) {
    const TSystemTrade* t = test->AllTrades.GetItem(r);
    EXPECT_FALSE(t->IsOpen());
    EXPECT_EQ(GridCell(w, r, mdfExitType), t->GetDisplayText(mdfExitType));
    EXPECT_EQ(GridCell(w, r, mdfRealisedProfit), t->GetDisplayText(mdfRealisedProfit));
    const QColor profit = t->GetNetProfit() > 0 ? QColor(Qt::darkGreen) : t->GetNetProfit() < 0 ? QColor(Qt::red) : QColor(Qt::black);
    for (TMivoDisplayField f : {mdfRealisedProfit, mdfProfitPercent, mdfExitType})
      EXPECT_EQ(w->CellTextColor(r, w->ColumnOfField(f)), profit);
    EXPECT_EQ(w->CellTextColor(r, w->ColumnOfField(mdfSymbol)), QColor(Qt::black));
    EXPECT_EQ(w->ArrowOf(r), t->EntryData.Close < t->CurrentClose ? 0 : t->EntryData.Close > t->CurrentClose ? 1 : 2);
  }
  EXPECT_EQ(w->CellBackground(0), QColor(227, 234, 238));
  EXPECT_EQ(w->CellBackground(1), QColor(Qt::white));
  // The status line.
  EXPECT_EQ(Text(w->lblDate), FormatDateTime("d mmm yyyy", test->CurrentDate));
  EXPECT_EQ(Text(w->lblBalance), "Bal $" + FormatFloat("0.00", test->Accountbalance));
  EXPECT_EQ(Text(w->lblRunningBalance), "RB $" + FormatFloat("0.00", test->RunningBalance));
  EXPECT_EQ(Text(w->lblProfit), "P/L $" + FormatFloat("0.00", test->Profit));
  const QColor sign = test->Profit > 0 ? QColor(Qt::darkGreen) : test->Profit < 0 ? QColor(Qt::red) : QColor(Qt::black);
  EXPECT_EQ(w->lblProfit->palette().color(QPalette::WindowText), sign);
  // The end saved the system with its trades.
  TTradingSystem saved;
  saved.LoadFromFile(path);
  ASSERT_EQ(saved.SystemTests.Count(), 1);
  EXPECT_EQ(saved.SystemTests.GetItem(0)->AllTrades.Count(), 2);
  EXPECT_EQ(saved.SystemTests.GetItem(0)->Rules.Brokerage, DoubleToCurrency(10));

  // The summary by month: All Trades and January; formats by row.
  w->cbxStatisticsView->setCurrentIndex(1);
  EXPECT_EQ(Headers(w->grdStatistics), (std::vector<std::string>{"Statistic", "All Trades",
                                                                 FormatDateTime("mmm", kJan1) + " 2024"}));
  EXPECT_EQ(Cell(w->grdStatistics, 0, 0), "Total Profit");
  EXPECT_EQ(Cell(w->grdStatistics, 3, 1), "2");
  const TStatistics* all = test->MonthlyStatistics.GetItem(0);
  EXPECT_EQ(Cell(w->grdStatistics, 0, 1), FormatFloat("0.00", all->TotalProfit));
  EXPECT_EQ(Cell(w->grdStatistics, 10, 1), all->WinLossRatio);
  EXPECT_EQ(Cell(w->grdStatistics, 19, 1), FormatDateTime("ddddd", all->FirstActiveDate));
  EXPECT_EQ(Cell(w->grdStatistics, 22, 1), FormatFloat("0.00", all->TotalCosts));
  {
    w->parentWidget()->resize(1150, 700);
    w->pgSystem->setCurrentWidget(w->tsTradeListing);
    const fs::path listing = dir.Path() / "system-builder-trades.png";
    w->grab().save(QString::fromStdString(listing.string()));
    KeepPicture(listing, "system-builder-trades.png");
    w->pgSystem->setCurrentWidget(w->tsPerformanceSummary);
    const fs::path summary = dir.Path() / "system-builder-by-month.png";
    w->grab().save(QString::fromStdString(summary.string()));
    KeepPicture(summary, "system-builder-by-month.png");
  }

  // Exporting the trades writes the test's text; a file that cannot be written says so.
  files.Answer({File("trades.csv")});
  w->mitmExportTradeResults->trigger();
  EXPECT_EQ(files.shown.back().caption, "Export Trade Results...");
  EXPECT_EQ(files.shown.back().filter, "Comma Separated Values (*.csv)|*.csv");
  EXPECT_EQ(ReadFileBytes(File("trades.csv")), test->ExportText());
  dialogs.shown.clear();
  files.Answer({File("no such folder/trades.csv")});
  w->mitmExportTradeResults->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "An error occurred while writing to file.");
  EXPECT_EQ(dialogs.shown[0].type, mtError);

  // A second Start asks before it overwrites the trades; No keeps them.
  w->Modified = false;
  dialogs.shown.clear();
  dialogs.Answer(mrNo);
  w->actStart->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "There are existing trade results for this system test.\rThis will overwrite all "
                                   "existing trades. Do you want to continue?");
  EXPECT_FALSE(w->Running());

  // Clearing the results forgets the waiting entries and exits too.
  test->PendingEntries.Add(std::make_unique<TSystemTrade>());
  dialogs.shown.clear();
  dialogs.Answer(mrYes);
  w->mitmClearTradeResults->trigger();
  EXPECT_EQ(dialogs.shown[0].text, "Are you sure you want to clear all existing trade results for this system test?");
  EXPECT_EQ(test->AllTrades.Count(), 0);
  EXPECT_EQ(test->PendingEntries.Count(), 0);
  EXPECT_EQ(w->vstTrades->model()->rowCount(), 0);
  EXPECT_TRUE(w->Modified);
}

TEST_F(SystemBuilderWindowTest, TheMonthlySummaryFollowsTheDatesAndStaysBlankAfterTheCurrentDay) {
  TTradingSystem system;
  TSystemTest* test = system.AddSystemTest();
  test->SetStartDate(EncodeDate(2023, 3, 15));
  test->SetEndDate(EncodeDate(2024, 2, 10));
  test->CurrentDate = EncodeDate(2023, 6, 20);
  system.SaveToFile(File("Months.tds"));
  TfrmSystemBuilder* w = OpenBuilder(File("Months.tds"));
  ASSERT_NE(w, nullptr);
  w->cbxStatisticsView->setCurrentIndex(1);
  std::vector<std::string> expected{"Statistic", "All Trades"};
  for (int m = 0; m < 12; ++m) {
    const TDateTime d = EncodeDate(m < 10 ? 2023 : 2024, (m + 2) % 12 + 1, 1);
    expected.push_back(FormatDateTime("mmm", d) + " " + FormatDateTime("yyyy", d));
  }
  EXPECT_EQ(Headers(w->grdStatistics), expected);
  EXPECT_EQ(w->grdStatistics->columnWidth(0), 170);
  EXPECT_EQ(w->grdStatistics->columnWidth(1), 65);
  // March to June are filled, July on blank; no trades: counts "0", figures "0.00".
  EXPECT_EQ(Cell(w->grdStatistics, 3, 2), "0");
  EXPECT_EQ(Cell(w->grdStatistics, 0, 5), "0.00");
  EXPECT_EQ(Cell(w->grdStatistics, 19, 5), "");
  EXPECT_EQ(Cell(w->grdStatistics, 0, 6), "");
  EXPECT_EQ(Cell(w->grdStatistics, 3, 13), "");
  w->cbxStatisticsView->setCurrentIndex(0);
  EXPECT_EQ(Headers(w->grdStatistics), (std::vector<std::string>{"Statistic", "All Trades", "2023", "2024"}));
}

TEST_F(SystemBuilderWindowTest, ViewsOfTheTradeGridAreStoredAndChosenFromTheViewsButton) {
  TfrmSystemBuilder* w = OpenBuilder(SystemFile());
  ASSERT_NE(w, nullptr);
  const int symbol = w->ColumnOfField(mdfSymbol);
  ASSERT_GE(symbol, 0);
  // A second view without the symbol column.
  w->vstTrades->header()->setSectionHidden(symbol, true);
  SaveView(StringTreeHeaders(), "SystemBuilder", "Narrow", "vstTrades", *w->vstTrades, false);
  w->vstTrades->header()->setSectionHidden(symbol, false);
  FillViewsMenu(StringTreeHeaders(), "SystemBuilder", w->btnViews,
                [w](QAction* a) { w->ApplyView(a->text().toStdString()); });
  QAction* narrow = nullptr;
  for (QAction* a : w->btnViews->menu()->actions())
    if (a->text() == "Narrow") narrow = a;
  ASSERT_NE(narrow, nullptr);
  narrow->trigger();
  EXPECT_EQ(w->btnViews->text().toStdString(), "Narrow");
  EXPECT_TRUE(w->vstTrades->header()->isSectionHidden(symbol));
  // Back to the default view: the layout left there comes back.
  w->ApplyView("Default View");
  EXPECT_FALSE(w->vstTrades->header()->isSectionHidden(symbol));
  w->vstTrades->header()->resizeSection(symbol, 123);
  w->ApplyView("Narrow");
  w->ApplyView("Default View");
  EXPECT_EQ(w->vstTrades->header()->sectionSize(symbol), 123);

  // Configure View: choosing another view there marks the window modified and applies it.
  w->Modified = false;
  bool shown = false;
  OnNextModal([&](QDialog* d) {
    shown = true;
    EXPECT_EQ(d->property("HelpContext").toInt(), 2020);
    auto* dialog = qobject_cast<TfrmConfigureView*>(d);
    ASSERT_NE(dialog, nullptr);
    dialog->SetViewName("Narrow");
    dialog->Ok();
  });
  w->mitmConfigureView->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(w->CurrentView, "Narrow");
  EXPECT_EQ(w->btnViews->text().toStdString(), "Narrow");
  EXPECT_TRUE(w->vstTrades->header()->isSectionHidden(symbol));
  EXPECT_TRUE(w->Modified);
}

TEST_F(SystemBuilderWindowTest, ClosingAChangedSystemAsksAndCancelKeepsTheWindow) {
  TfrmSystemBuilder* w = OpenBuilder(SystemFile());
  ASSERT_NE(w, nullptr);
  w->edtOpeningBalance->setText("777");
  emit w->edtOpeningBalance->textEdited("777");
  DialogRecorder dialogs;
  dialogs.Answer(mrCancel);
  QPointer<TfrmSystemBuilder> guard(w);
  w->parentWidget()->close();
  QApplication::processEvents();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Save changes to Breakout.tds?");
  EXPECT_EQ(dialogs.shown[0].type, mtConfirmation);
  ASSERT_TRUE(guard);
  dialogs.Answer(mrYes);
  w->parentWidget()->close();
  QTest::qWait(20);
  EXPECT_FALSE(guard);
  TTradingSystem saved;
  saved.LoadFromFile(File("Breakout.tds"));
  EXPECT_EQ(saved.SystemTests.GetItem(0)->StartCapital, DoubleToCurrency(777));
}

TEST_F(SystemBuilderWindowTest, ClosingDuringARunStopsItWithoutWaitingForTheWindow) {
  TfrmSystemBuilder* w = OpenBuilder(SystemFile());
  ASSERT_NE(w, nullptr);
  w->actStart->trigger();
  ASSERT_TRUE(w->Running());
  QPointer<TfrmSystemBuilder> guard(w);
  w->parentWidget()->close();
  QTest::qWait(50);
  EXPECT_FALSE(guard);
}

}  // namespace
}  // namespace mivo::test
