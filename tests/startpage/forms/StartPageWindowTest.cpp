// The panel start page offscreen: its default and saved layouts, damaged
// layout files, the panels' shared settings, the frame's Buy and Sell, the
// strategy wizard and the quote list panel.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <algorithm>

#include "chartwindows/forms/ChartPageListingForm.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "optionquotes/forms/OptionScannerForm.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/forms/PostStartRoutine.h"
#include "watchlists/WatchListUnit.h"
#include "startpage/forms/StartPagePortfolioPanel.h"
#include "startpage/forms/StartPageQuoteListPanel.h"
#include "startpage/forms/StartPageStrategiesPanel.h"
#include "tests/startpage/forms/StartPageFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {
namespace {

using StartPageWindow = StartPageFixture;

// Where a widget lies inside the page's layout area.
QRect Placed(TfrmStartPage* page, QWidget* w) {
  return QRect(w->mapTo(page->mvskStartMain, QPoint(0, 0)), w->size());
}

std::vector<std::tuple<std::string, int, int, int, int>> StepsIn(const std::filesystem::path& file,
                                                                 std::string* type = nullptr) {
  TObjectFiler f;
  f.LoadFromFile(file.string());
  if (type) *type = f.FileType();
  std::vector<std::tuple<std::string, int, int, int, int>> out;
  TObjectFilerObject* layout = f.Objects().FindByName("FrameLayout");
  if (!layout) return out;
  TObjectFilerObject* list = layout->GetObject("FrameList");
  for (int i = 0; i < list->Objects().Count(); ++i) {
    const TObjectFilerObject* s = list->Objects().GetItem(i);
    out.emplace_back(s->ReadString("ContentsName", ""), s->ReadInteger("SplitWindow", -1),
                     s->ReadInteger("SplitType", -1), s->ReadInteger("NewWindowSize", -1),
                     s->ReadInteger("NewWindowSizeType", -1));
  }
  return out;
}

// Drags a splitter handle by the given pixels, as the mouse does.
void Drag(QWidget* handle, int dx, int dy) {
  const QPointF from = handle->mapToGlobal(QPointF(1, 1));
  const QPointF to = from + QPointF(dx, dy);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), from, Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(handle, &press);
  QMouseEvent move(QEvent::MouseMove, QPointF(1 + dx, 1 + dy), to, Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(handle, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1 + dx, 1 + dy), to, Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(handle, &release);
}

TEST_F(StartPageWindow, WithoutALayoutFileTheDefaultPageIsSavedOnCloseAndRestoredExactly) {
  TfrmStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->windowTitle().toStdString(), "Tandrel Start Page");
  // Half of the layout area (1000 x 670) halved: 250 wide, 167 high.
  std::vector<int> sizes;
  for (int i = 0; i < 4; ++i) {
    TFrameStep* s = page->Layout.Steps->GetItem(i);
    ASSERT_NE(s->Panel, nullptr);
    sizes.push_back(s->SplitType == 0 ? s->Panel->width() : s->Panel->height());
  }
  EXPECT_EQ(sizes, (std::vector<int>{203, 250, 167, 167}));
  // The arrangement: the wizard column on the left, the portfolios above the
  // quote list in the middle.
  auto wizard = PanelsOf<TfrmStartPageStrategiesForm>(page);
  auto quotes = PanelsOf<TfrmStartPageQuoteList>(page);
  auto portfolios = PanelsOf<TfrmStartPagePortfolio>(page);
  ASSERT_EQ(wizard.size(), 1u);
  ASSERT_EQ(quotes.size(), 1u);
  ASSERT_EQ(portfolios.size(), 1u);
  const QRect w = Placed(page, wizard[0]), q = Placed(page, quotes[0]), p = Placed(page, portfolios[0]);
  EXPECT_EQ(w.left(), 15);
  EXPECT_EQ(w.width(), 203);
  EXPECT_EQ(p.left(), w.right() + 1 + kStartPageSplitterSize);
  EXPECT_EQ(p.width(), 250);
  EXPECT_EQ(p.height(), 167);
  EXPECT_EQ(q.left(), p.left());
  EXPECT_EQ(q.top(), p.bottom() + 1 + kStartPageSplitterSize);
  EXPECT_EQ(q.width(), 250);
  EXPECT_EQ(page->Layout.Panel->objectName().toStdString(), "pnlFrameLayout5");  // the quote lists' window

  router->Deliver(Rec("NAB"), QuoteValues(10.5, 10));
  router->Deliver(Rec("CBA"), QuoteValues(9.75, 10));
  router->Deliver(Rec("BHP"), QuoteValues(10, 10));
  Drain();
  const std::filesystem::path picture = dir.Path() / "start-page.png";
  ASSERT_TRUE(page->grab().save(QString::fromStdString(picture.string())));
  KeepPicture(picture, "start-page-default.png");

  // The user widens the middle column by 40 pixels, then closes the page.
  QWidget* middle = page->Layout.Steps->GetItem(1)->Panel;
  QWidget* handle = nullptr;
  for (QWidget* c : middle->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (c->cursor().shape() == Qt::SizeHorCursor && c->maximumWidth() == kStartPageSplitterSize) handle = c;
  ASSERT_NE(handle, nullptr);
  Drag(handle, 40, 0);
  Drain();
  EXPECT_EQ(middle->width(), 290);
  Close(page);
  std::string type;
  using S = std::tuple<std::string, int, int, int, int>;
  EXPECT_EQ(StepsIn(LayoutFile(), &type),
            (std::vector<S>{S{"StartPageStrategiesForm", 1, 0, 203, 0}, S{"StartPageQuoteList", 2, 0, 290, 0},
                            S{"StartPagePortfolio", 2, 1, 167, 0}, S{"StartPageChartPages", 3, 1, 167, 0}}));
  EXPECT_EQ(type, kStartPageFileType);

  TfrmStartPage* again = Open();
  ASSERT_NE(again, nullptr);
  sizes.clear();
  for (int i = 0; i < 4; ++i) {
    TFrameStep* s = again->Layout.Steps->GetItem(i);
    sizes.push_back(s->SplitType == 0 ? s->Panel->width() : s->Panel->height());
  }
  EXPECT_EQ(sizes, (std::vector<int>{203, 290, 167, 167}));
}

TEST_F(StartPageWindow, ThePostStartRoutineOpensThePageOnlyWhenItIsTheChosenKind) {
  auto pages = [&] {
    int n = 0;
    for (QMdiSubWindow* sub : frame->ClientArea()->subWindowList()) n += dynamic_cast<TfrmStartPage*>(sub->widget()) != nullptr;
    return n;
  };
  KelvarnSettings()->SetShowStartPage(false);
  KelvarnSettings()->SetDefaultStartPage(spTandrel);
  RunPostStartRoutine(*frame);
  Drain();
  EXPECT_EQ(pages(), 0);
  KelvarnSettings()->SetShowStartPage(true);
  KelvarnSettings()->SetDefaultStartPage(spNorvessa);
  RunPostStartRoutine(*frame);
  Drain();
  EXPECT_EQ(pages(), 0);
  KelvarnSettings()->SetDefaultStartPage(spTandrel);
  RunPostStartRoutine(*frame);
  Drain();
  EXPECT_EQ(pages(), 1);
}

TEST_F(StartPageWindow, PerCentStepsTakeTheNewWindowsShareAndStepsNamingNoWindowAreSkipped) {
  // 30 % for the new window of the 1000-pixel area less the 4-pixel handle:
  // 996 x 0.7 = 697.2. Window 9 does not exist; the next step still applies.
  WriteLayout({{"StartPageQuoteList", 1, 0, 30, 1}, {"StartPagePortfolio", 9, 1, 50, 1},
               {"StartPageStrategiesForm", 2, 1, 50, 1}});
  TfrmStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Layout.Steps->GetItem(0)->Panel->width(), 697);
  EXPECT_EQ(page->Layout.Steps->GetItem(1)->Panel, nullptr);
  ASSERT_NE(page->Layout.Steps->GetItem(2)->Panel, nullptr);
  EXPECT_EQ(page->Layout.Steps->GetItem(2)->Panel->objectName().toStdString(), "pnlFrameLayout2");
  EXPECT_EQ(PanelsOf<TfrmStartPagePortfolio>(page).size(), 0u);
  EXPECT_EQ(PanelsOf<TfrmStartPageQuoteList>(page).size(), 1u);
  EXPECT_EQ(PanelsOf<TfrmStartPageStrategiesForm>(page).size(), 1u);
  Close(page);
  // The skipped step is written back as it was.
  using S = std::tuple<std::string, int, int, int, int>;
  const auto steps = StepsIn(LayoutFile());
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0], (S{"StartPageQuoteList", 1, 0, 697, 0}));
  EXPECT_EQ(steps[1], (S{"StartPagePortfolio", 9, 1, 50, 1}));
}

TEST_F(StartPageWindow, TwoPanelsOfOneKindShareTheirKeysAndTheOneSavedLastWins) {
  WriteLayout({{"StartPageQuoteList", 1, 0, 50, 1}}, "StartPageQuoteList");
  StorePanelSettings({{"QuoteList", "Miners"}});
  TfrmStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  auto lists = PanelsOf<TfrmStartPageQuoteList>(page);
  ASSERT_EQ(lists.size(), 2u);
  for (auto* l : lists) EXPECT_EQ(l->cbxQuoteLists->currentText().toStdString(), "Miners");
  // The second panel (saved last) shows Banks.
  lists[1]->cbxQuoteLists->setCurrentText("Banks");
  emit lists[1]->cbxQuoteLists->activated(lists[1]->cbxQuoteLists->currentIndex());
  Close(page);
  EXPECT_EQ(PanelSettings()->ReadString("QuoteList", ""), "Banks");
}

TEST_F(StartPageWindow, TheFramesBuyAndSellTakeTheWizardsSymbolAndGetNoneWithoutAWizard) {
  TfrmStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  PanelsOf<TfrmStartPageStrategiesForm>(page)[0]->FrameSymbolLookup1->SetSymbol("NAB", "ASX", 1, true);
  frame->Commands()->Execute("acBrokerBuy");
  frame->Commands()->Execute("acBrokerSell");
  ASSERT_EQ(trades.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(trades[i].size(), 1u);
    EXPECT_EQ(trades[i][0].Symbol.Symbol, "NAB");
    EXPECT_EQ(trades[i][0].Symbol.Exchange, "ASX");
    EXPECT_EQ(trades[i][0].Quantity, 1);
    EXPECT_EQ(trades[i][0].Price1, 0);
    EXPECT_EQ(trades[i][0].Action, i == 0 ? kTradeActionBuy : kTradeActionSell);
  }
  Close(page);
  trades.clear();
  WriteLayout({{"StartPageQuoteList", 1, 0, 50, 1}});
  page = Open();
  ASSERT_NE(page, nullptr);
  TTradeItemArray items;
  page->GetTradeItems(items);
  EXPECT_TRUE(items.empty());
  frame->Commands()->Execute("acBrokerBuy");
  EXPECT_TRUE(trades.empty());  // a blank order instead
}

TEST_F(StartPageWindow, TheFirstShowingRefreshesThePanelsOnceAndADamagedFileGivesTheDefault) {
  WriteFileBytes(LayoutFile(), "not a layout document");
  TfrmStartPage* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Layout.Steps->Count(), 4);
  // The quote list asked for its quotes when the page was first shown (and when its list was chosen).
  auto* quotes = PanelsOf<TfrmStartPageQuoteList>(page)[0];
  EXPECT_TRUE(quotes->Waiting);
  EXPECT_FALSE(page->StateFlag);
  const std::size_t asked = router->requests.size();
  page->show();
  Drain();
  EXPECT_EQ(router->requests.size(), asked);
  page->btnDataOnDemand->trigger();
  EXPECT_GT(router->requests.size(), asked);
}

// ---------------------------------------------------------------------------
// The strategy wizard

class StrategyWizard : public StartPageFixture {
protected:
  void SetUp() override {
    StartPageFixture::SetUp();
    SecurityServiceHooks().OpenTradeFinder = [this](const TTradeFinderRequest& r) { finders.push_back(r); };
    WriteLayout({{"StartPageStrategiesForm", 1, 0, 203, 0}});
    page = Open();
    ASSERT_NE(page, nullptr);
    wizard = PanelsOf<TfrmStartPageStrategiesForm>(page).at(0);
  }
  QPushButton* Button(const char* name) const { return wizard->findChild<QPushButton*>(name); }
  std::vector<std::string> Enabled() const {
    std::vector<std::string> on;
    for (const TWizardStrategy& s : WizardStrategies())
      if (Button(s.Button)->isEnabled()) on.push_back(s.Button);
    return on;
  }
  std::vector<TTradeFinderRequest> finders;
  TfrmStartPage* page = nullptr;
  TfrmStartPageStrategiesForm* wizard = nullptr;
};

TEST_F(StrategyWizard, TheChoicesEnableTheStrategiesThatSuitThem) {
  struct TCase {
    const char *Market, *Volatility, *Use;
    std::vector<std::string> Enabled;
  };
  const std::vector<std::string> all = {"btnLongCall", "btnLongPut", "btnBullSpread", "btnBearSpread",
                                        "btnButterfly", "btnCalendar", "btnStraddle", "btnTLJ"};
  const TCase cases[] = {
      {"Any", "Any", "Calls and Puts", all},
      {"Neutral", "High", "Calls and Puts", {"btnButterfly", "btnCalendar"}},
      {"Neutral", "Low", "Calls and Puts", {"btnStraddle"}},
      {"Bullish", "Any", "Calls and Puts", {"btnLongCall", "btnBullSpread"}},
      {"Bearish", "Low", "Puts Only", {"btnLongPut", "btnBearSpread"}},
      {"Bullish", "High", "Calls Only", {"btnBullSpread"}},
      {"Bearish", "Any", "Calls Only", {}},
      {"Any", "High", "Calls and Puts", {"btnBullSpread", "btnBearSpread", "btnButterfly", "btnCalendar"}},
      {"Any", "Any", "Calls Only", {"btnLongCall", "btnBullSpread", "btnButterfly", "btnCalendar", "btnStraddle"}},
      {"Any", "Any", "Puts Only", {"btnLongPut", "btnBearSpread", "btnButterfly", "btnCalendar", "btnStraddle"}},
  };
  EXPECT_EQ(Enabled(), all);  // at creation
  for (const TCase& c : cases) {
    wizard->cbxMarket->setCurrentText(c.Market);
    wizard->cbxVolatility->setCurrentText(c.Volatility);
    wizard->cbxOptionType->setCurrentText(c.Use);
    EXPECT_EQ(Enabled(), c.Enabled) << c.Market << " / " << c.Volatility << " / " << c.Use;
  }
}

TEST_F(StrategyWizard, EachButtonOpensTheTradeFinderWithItsPresetScan) {
  wizard->FrameSymbolLookup1->SetSymbol("NAB", "ASX", 1, true);
  wizard->cbxSortBy->setCurrentText("Odds");
  struct TCase {
    const char *Button, *Scan, *Family;
    int Type, Volatility, Outlook;
    const char *Placement, *Debit;
    std::vector<std::string> Filters;
  };
  // With "Any", "Any", "Calls and Puts": codes 3, 3, 0.
  const TCase cases[] = {
      {"btnLongCall", "Long Call", "Long Call", 0, 2, 0, "", "",
       {"OpenInt>0", "Volume>0", "OTM<25", "ExpiryGreater>90"}},
      {"btnLongPut", "Long Put", "Long Put", 0, 2, 2, "", "", {"OpenInt>0", "Volume>0", "OTM<25", "ExpiryGreater>90"}},
      {"btnBullSpread", "Bull Call Spread", "Vertical Spread", 0, 3, 0, "", "Debit",
       {"OpenInt>0", "Volume>0", "OTM<40", "ExpiryGreater>90", "MaxStrikeInc<10"}},
      {"btnBearSpread", "Bear Put Spread", "Vertical Spread", 0, 3, 2, "", "Debit",
       {"OpenInt>0", "Volume>0", "OTM<40", "ExpiryGreater>90", "MaxStrikeInc<10"}},
      {"btnButterfly", "Butterfly", "Butterfly", 0, 3, 3, "ATM", "",
       {"OpenInt>0", "Volume>0", "ExpiryLess<70", "ExpiryGreater>5", "MinStrikeInc<2.5", "MaxStrikeInc<5",
        "StrikeUp<0", "StrikeDown<0"}},
      {"btnCalendar", "Calendar", "Calendar Spread", 0, 3, 3, "ATM", "",
       {"OpenInt>0", "Volume>0", "ExpiryLess<250", "ExpiryGreater>33", "CalendarMin>33", "CalendarMax>150"}},
      {"btnStraddle", "Straddle", "Straddle", 0, 3, 3, "", "",
       {"OpenInt>0", "Volume>0", "ExpiryLess<180", "ExpiryGreater>33", "StrikeUp<0", "StrikeDown<0"}},
      {"btnTLJ", "TLJ Backspreads", "TLJ Backspreads", 0, 2, 1, "", "",
       {"OpenInt>0", "Volume>0", "CalendarMin>45", "CalendarMax<93", "ExpiryGreater>30", "Percentile<20 iaAvagAll 12"}},
  };
  for (const TCase& c : cases) {
    finders.clear();
    if (std::string(c.Button) == "btnTLJ") wizard->btnAdvanced->click();
    Button(c.Button)->click();
    ASSERT_EQ(finders.size(), 1u) << c.Button;
    const TTradeFinderRequest& r = finders[0];
    EXPECT_EQ(r.Symbol.Symbol, "NAB");
    EXPECT_EQ(r.Name, c.Scan);
    EXPECT_FALSE(r.Flag);
    EXPECT_EQ(r.Family, c.Family);
    EXPECT_EQ(r.OptionType, c.Type) << c.Button;
    EXPECT_EQ(r.Volatility, c.Volatility) << c.Button;
    EXPECT_EQ(r.Outlook, c.Outlook) << c.Button;
    EXPECT_EQ(r.Placement, c.Placement);
    EXPECT_EQ(r.DebitCredit, c.Debit);
    EXPECT_EQ(r.Ranking, "Odds");
    std::vector<std::string> filters;
    for (const TTradeFinderFilter& f : r.Filters)
      filters.push_back(f.Name + (f.Operator == ioIsGreaterThan ? ">" : "<") + FloatToStr(f.Value) +
                        (f.Additional.empty() ? "" : " " + f.Additional + " " + FloatToStr(f.Value2)));
    EXPECT_EQ(filters, c.Filters) << c.Button;
    EXPECT_EQ(r.About.empty(), std::string(c.Button) != "btnTLJ") << c.Button;
  }
  // The long options keep their own volatility and outlook; their type follows "Use".
  wizard->btnBasic->click();
  wizard->cbxMarket->setCurrentText("Bullish");
  wizard->cbxVolatility->setCurrentText("Low");
  wizard->cbxOptionType->setCurrentText("Calls Only");
  finders.clear();
  Button("btnLongCall")->click();
  ASSERT_EQ(finders.size(), 1u);
  EXPECT_EQ(finders[0].OptionType, 1);
  EXPECT_EQ(finders[0].Volatility, 2);
  EXPECT_EQ(finders[0].Outlook, 0);
  Button("btnBullSpread")->click();
  ASSERT_EQ(finders.size(), 2u);
  EXPECT_EQ(finders[1].Volatility, 2);
  EXPECT_EQ(finders[1].Outlook, 0);
}

TEST_F(StrategyWizard, WithoutASymbolTheUserIsToldAndNothingOpens) {
  messages.clear();
  Button("btnLongCall")->click();
  EXPECT_TRUE(finders.empty());
  EXPECT_EQ(messages, (std::vector<std::string>{"Please select a symbol to scan"}));
}

TEST_F(StrategyWizard, TheSymbolAndThePageAreKeptForTheNextOpening) {
  wizard->FrameSymbolLookup1->SetSymbol("BHP", "ASX", 1, true);
  wizard->btnAdvanced->click();
  Close(page);
  auto entry = PanelSettings();
  EXPECT_EQ(entry->ReadString("SymbolRec", ""), "BHP;ASX;1");
  EXPECT_EQ(entry->ReadInteger("WizardPageIndex", -1), 1);
  page = Open();
  ASSERT_NE(page, nullptr);
  wizard = PanelsOf<TfrmStartPageStrategiesForm>(page).at(0);
  EXPECT_EQ(wizard->CurrentSymbol().Symbol, "BHP");
  EXPECT_EQ(wizard->PageControl->currentIndex(), 1);
}

TEST_F(StrategyWizard, InTheProgramAButtonOpensTheTradeFinderWithTheStrategysChoices) {
  SecurityServiceHooks().OpenTradeFinder = nullptr;
  RegisterOptionScannerWindow();  // as the program does: the trade finder takes the requests
  wizard->FrameSymbolLookup1->SetSymbol("NAB", "ASX", 1, true);
  wizard->cbxMarket->setCurrentText("Neutral");
  wizard->cbxVolatility->setCurrentText("High");
  wizard->cbxOptionType->setCurrentText("Puts Only");
  wizard->cbxSortBy->setCurrentText("Odds");
  Button("btnButterfly")->click();
  Drain();
  TfrmOptionScanner* finder = nullptr;
  for (QMdiSubWindow* sub : frame->ClientArea()->subWindowList())
    if (auto* f = dynamic_cast<TfrmOptionScanner*>(sub->widget())) finder = f;
  TGlobalForms::UnregisterWindowClass("Trade Finder");
  ASSERT_NE(finder, nullptr);
  EXPECT_TRUE(finder->TradeMode);
  EXPECT_EQ(finder->FrameSymbolLookup1->GetSymbol(), "NAB");
  EXPECT_TRUE(finder->chkNeutral->isChecked());
  EXPECT_FALSE(finder->chkBullish->isChecked());
  EXPECT_FALSE(finder->chkBearish->isChecked());
  EXPECT_TRUE(finder->chkHigh->isChecked());
  EXPECT_FALSE(finder->chkLow->isChecked());
  EXPECT_TRUE(finder->rbtnPuts->isChecked());
  EXPECT_EQ(finder->cbxSortBy->currentText().toStdString(), "Odds");
  // Started at once: the results page shows.
  EXPECT_EQ(finder->PageControl1->currentWidget(), finder->tsTradeResults);
}

// ---------------------------------------------------------------------------
// The quote list panel

class QuoteListPanel : public StartPageFixture {
protected:
  TfrmStartPageQuoteList* OpenWith(const std::string& list) {
    WriteLayout({{"StartPageQuoteList", 1, 0, 600, 0}});
    if (!list.empty()) StorePanelSettings({{"QuoteList", list}});
    page = Open();
    return page ? PanelsOf<TfrmStartPageQuoteList>(page).at(0) : nullptr;
  }
  static QTreeWidgetItem* Row(TfrmStartPageQuoteList* p, int group, int row) {
    return p->vdtQuotes->topLevelItem(group)->child(row);
  }
  static std::vector<std::string> Symbols(TfrmStartPageQuoteList* p, int group) {
    std::vector<std::string> out;
    QTreeWidgetItem* g = p->vdtQuotes->topLevelItem(group);
    for (int i = 0; i < g->childCount(); ++i) out.push_back(g->child(i)->text(3).toStdString());
    return out;
  }
  TfrmStartPage* page = nullptr;
};

TEST_F(QuoteListPanel, AMissingSavedListGivesTheFirstListAndNoListsLeaveThePanelEmpty) {
  TfrmStartPageQuoteList* p = OpenWith("Gone");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->cbxQuoteLists->currentText().toStdString(), "Banks");
  EXPECT_EQ(Symbols(p, 0), (std::vector<std::string>{"NAB", "CBA", "ZZZ"}));
  Close(page);
  std::filesystem::remove_all(dir.Path() / "Quote Lists");
  UserFileCatalogue(2)->Refresh();
  p = OpenWith("");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->cbxQuoteLists->count(), 0);
  EXPECT_EQ(p->vdtQuotes->topLevelItemCount(), 0);
}

// The columns come from the view store; widths and order the user left are
// its "Default View" the next time.
TEST_F(QuoteListPanel, TheColumnsAreTheStoresDefaultViewAndComeBackAsTheUserLeftThem) {
  TfrmStartPageQuoteList* p = OpenWith("Banks");
  ASSERT_NE(p, nullptr);
  QHeaderView* header = p->vdtQuotes->header();
  const std::vector<std::string> captions = {"", "", "", "Symbol", "Type", "", "Last", "Prev Close", "Chg Close",
                                             "% Close", "Open Interest", "Previous Open Int.", "Tick Size",
                                             "Chg Open", "% Open", "Chg Week", "% Week", "Last Traded (E)"};
  ASSERT_EQ(p->vdtQuotes->columnCount(), 18);
  for (int c = 0; c < 18; ++c) {
    EXPECT_EQ(p->vdtQuotes->headerItem()->text(c).toStdString(), captions[static_cast<std::size_t>(c)]) << c;
    EXPECT_EQ(header->isSectionHidden(c), c == 4 || c == 7 || c >= 10) << c;
  }
  EXPECT_EQ(header->sectionSize(0), 22);
  EXPECT_EQ(header->sectionSize(1), 20);
  EXPECT_EQ(p->vdtQuotes->headerItem()->toolTip(1).toStdString(), "Show Price Chart");
  header->resizeSection(6, 91);
  header->moveSection(header->visualIndex(3), header->visualIndex(6));  // Symbol after Last
  const int symbolAt = header->visualIndex(3);
  Close(page);
  EXPECT_NE(StringTreeHeaders().Entries().Find("StartPage", "Default View", "vdtQuotes"), nullptr);
  ResetStringTreeHeaders(dir.Path().string() + "/");  // read back from the file
  p = OpenWith("Banks");
  ASSERT_NE(p, nullptr);
  header = p->vdtQuotes->header();
  EXPECT_EQ(header->sectionSize(6), 91);
  EXPECT_EQ(header->visualIndex(3), symbolAt);
  EXPECT_GT(header->visualIndex(3), header->visualIndex(6));
  EXPECT_TRUE(header->isSectionHidden(7));
  EXPECT_EQ(Symbols(p, 0), (std::vector<std::string>{"NAB", "CBA", "ZZZ"}));
}

TEST_F(QuoteListPanel, QuotesShowTheirChangeAndAnUpdateReachesEveryRowOfTheSymbol) {
  WriteQuoteListFile((dir.Path() / "Quote Lists" / "Twice.mql").string(), {{"One", {"NAB"}}, {"Two", {"NAB", "CBA"}}});
  UserFileCatalogue(2)->Refresh();
  TfrmStartPageQuoteList* p = OpenWith("Twice");
  ASSERT_NE(p, nullptr);
  // Only quotes with an instrument text are asked for: NAB twice, CBA once.
  router->requests.clear();
  page->btnDataOnDemand->trigger();
  EXPECT_EQ(router->requests.size(), 3u);
  router->Deliver(Rec("NAB"), QuoteValues(10, 10));
  QTreeWidgetItem* first = Row(p, 0, 0);
  QTreeWidgetItem* second = Row(p, 1, 0);
  for (QTreeWidgetItem* r : {first, second}) {
    EXPECT_EQ(r->text(6).toStdString(), "10.000");
    EXPECT_EQ(r->text(8).toStdString(), "0.000");
    EXPECT_EQ(r->text(9).toStdString(), "0.000%");
    EXPECT_EQ(r->data(5, Qt::UserRole).toInt(), 3);  // no change
    EXPECT_EQ(r->foreground(8).color(), QColor(Qt::black));
  }
  ticks += 500;
  router->Deliver(Rec("NAB"), QuoteValues(10.5, 10));
  for (QTreeWidgetItem* r : {first, second}) {
    EXPECT_EQ(r->text(6).toStdString(), "10.500");
    EXPECT_EQ(r->text(8).toStdString(), "0.500");
    EXPECT_EQ(r->text(9).toStdString(), "+5%");
    EXPECT_EQ(r->data(5, Qt::UserRole).toInt(), 1);
    EXPECT_EQ(r->background(6).color(), QColor(Qt::yellow));
  }
  // The flash ends on the first tick 2 seconds after the change; the timer then stops.
  ASSERT_EQ(p->FlashList.size(), 2u);  // the quote of each group
  EXPECT_TRUE(p->Timer1->isActive());
  ticks += 1000;
  p->FlashTick();
  EXPECT_EQ(p->FlashList.size(), 2u);
  ticks += 1500;
  p->FlashTick();
  EXPECT_TRUE(p->FlashList.empty());
  EXPECT_FALSE(p->Timer1->isActive());
  // The reply check ends waiting once every reply is in.
  EXPECT_TRUE(p->Waiting);
  p->CheckWaiting();
  EXPECT_TRUE(p->Waiting);  // CBA still out
  router->Fail(Rec("CBA"));
  p->CheckWaiting();
  EXPECT_FALSE(p->Waiting);
  EXPECT_FALSE(p->tmrCheckForWaiting->isActive());
}

TEST_F(QuoteListPanel, SortingByLastTwiceReversesAndAThirdClickSortsAscendingAgain) {
  WriteQuoteListFile((dir.Path() / "Quote Lists" / "Three.mql").string(), {{"All", {"NAB", "CBA", "RIO"}}});
  UserFileCatalogue(2)->Refresh();
  TfrmStartPageQuoteList* p = OpenWith("Three");
  ASSERT_NE(p, nullptr);
  router->Deliver(Rec("NAB"), QuoteValues(30, 10));
  router->Deliver(Rec("CBA"), QuoteValues(10, 10));
  router->Deliver(Rec("RIO"), QuoteValues(20, 10));
  const int last = 6;
  const std::vector<std::string> up = {"CBA", "RIO", "NAB"}, down = {"NAB", "RIO", "CBA"};
  for (const auto& expected : {up, down, up}) {
    emit p->vdtQuotes->header()->sectionClicked(last);
    EXPECT_EQ(Symbols(p, 0), expected);
  }
}

TEST_F(QuoteListPanel, TheContextMenuFollowsTheFocusedRowAndRunsItsCommands) {
  TfrmStartPageQuoteList* p = OpenWith("Banks");
  ASSERT_NE(p, nullptr);
  auto enabled = [&](QTreeWidgetItem* row) {
    p->vdtQuotes->setCurrentItem(row);
    emit p->vdtQuotes->customContextMenuRequested(QPoint(5, 5));
    std::vector<std::string> on;
    for (QAction* a : p->ContextItems)
      if (a->isEnabled()) on.push_back(a->text().toStdString());
    p->pmnuContext->hide();
    return on;
  };
  const std::vector<std::string> all = {"Price Data", "Fundamental Data", "Price Chart", "Volatility Charts",
                                        "Trade Analysis", "Options Chain", "Information", "Buy", "Sell"};
  EXPECT_EQ(enabled(Row(p, 0, 0)), all);  // NAB, a stock
  EXPECT_EQ(enabled(p->vdtQuotes->topLevelItem(0)), std::vector<std::string>{});  // a group row
  // ZZZ has no instrument: the option commands are off, and say why when run.
  EXPECT_EQ(enabled(Row(p, 0, 2)), (std::vector<std::string>{"Price Data", "Fundamental Data", "Price Chart",
                                                            "Information", "Buy", "Sell"}));
  messages.clear();
  p->RunAction(TfrmStartPageQuoteList::qaVolatilityCharts);
  p->RunAction(TfrmStartPageQuoteList::qaOptionsChain);
  EXPECT_EQ(messages, (std::vector<std::string>{"Please select a Stock instrument type.",
                                                "Please select an optionable instrument type."}));
  p->vdtQuotes->setCurrentItem(Row(p, 0, 0));
  for (QAction* a : p->ContextItems)
    if (a->text() == "Price Data" || a->text() == "Information" || a->text() == "Fundamental Data") a->trigger();
  EXPECT_EQ(TakeOpened(), (std::vector<std::string>{"Price Data NAB", "Fundamental NAB", "Information NAB"}));
  p->ContextItems[TfrmStartPageQuoteList::qaSell]->trigger();
  ASSERT_EQ(trades.size(), 1u);
  EXPECT_EQ(trades[0][0].Symbol.Symbol, "NAB");
  EXPECT_EQ(trades[0][0].Action, kTradeActionSell);
  EXPECT_EQ(trades[0][0].Quantity, 1);
}

TEST_F(QuoteListPanel, ADoubleClickOpensNoneOneOrAChoiceOfTheSymbolsChartPages) {
  const std::filesystem::path pages = dir.Path() / "Chart Pages";
  WriteChartPage(pages / "Miners.mcp", "BHP");
  WriteChartPage(pages / "Banks" / "NAB daily.mcp", "NAB");
  WriteChartPage(pages / "Banks" / "NAB weekly.mcp", "NAB");
  TfrmStartPageQuoteList* p = OpenWith("Banks");
  ASSERT_NE(p, nullptr);
  auto doubleClick = [&](QTreeWidgetItem* row) {
    p->vdtQuotes->scrollToItem(row);
    const QRect r = p->vdtQuotes->visualItemRect(row);
    const QPoint at(p->vdtQuotes->columnViewportPosition(3) + 5, r.center().y());
    QTest::mouseDClick(p->vdtQuotes->viewport(), Qt::LeftButton, {}, at);
    Drain();
  };
  doubleClick(Row(p, 0, 1));  // CBA: no page
  EXPECT_EQ(TakeOpened(), (std::vector<std::string>{"Chart CBA"}));
  doubleClick(Row(p, 1, 0));  // BHP: one page
  EXPECT_EQ(TakeOpened(), (std::vector<std::string>{"Chart file Miners.mcp"}));
  bool followed = false;
  OnNextModal([&](QDialog* d) {
    // The panel follows the listing while it runs.
    if (auto* listing = qobject_cast<TfrmChartPageListing*>(d)) {
      const auto& observers = listing->Observers();
      followed = std::find(observers.begin(), observers.end(), static_cast<IObserver*>(p)) != observers.end();
      EXPECT_EQ(listing->lstPages->topLevelItemCount(), 2);
    }
    // A quote that comes while the listing is up still reaches its row.
    router->Deliver(Rec("NAB"), QuoteValues(10.5, 10));
    d->findChild<QPushButton*>("btnCancel")->click();
  });
  doubleClick(Row(p, 0, 0));  // NAB: a choice, cancelled
  EXPECT_TRUE(followed);
  EXPECT_TRUE(TakeOpened().empty());
  // The listing's end is not the panel's: it still shows its rows.
  ASSERT_NE(Row(p, 0, 0), nullptr);
  EXPECT_EQ(Row(p, 0, 0)->data(5, Qt::UserRole).toInt(), 1);
  // A click pressed and released on the chart icon opens a chart at once.
  QTreeWidgetItem* cba = Row(p, 0, 1);
  const QPoint icon(p->vdtQuotes->columnViewportPosition(1) + 5, p->vdtQuotes->visualItemRect(cba).center().y());
  QTest::mouseClick(p->vdtQuotes->viewport(), Qt::LeftButton, {}, icon);
  EXPECT_EQ(TakeOpened(), (std::vector<std::string>{"Chart CBA"}));
  EXPECT_EQ(cba->toolTip(1).toStdString(), "Price Chart for CBA");
}

// The chart icon under the mouse is drawn hot (filled and framed); the
// direction column shows the watch list's arrow pictures.
TEST_F(QuoteListPanel, TheChartIconUnderTheMouseIsHotAndDirectionsAreArrows) {
  TfrmStartPageQuoteList* p = OpenWith("Banks");
  ASSERT_NE(p, nullptr);
  router->Deliver(Rec("NAB"), QuoteValues(10.5, 10));
  QTreeWidgetItem* nab = Row(p, 0, 0);
  ASSERT_EQ(nab->data(5, Qt::UserRole).toInt(), 1);
  QWidget* viewport = p->vdtQuotes->viewport();
  auto moveTo = [&](const QPoint& at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  };
  const QRect icon = p->vdtQuotes->visualItemRect(nab).intersected(
      QRect(p->vdtQuotes->columnViewportPosition(1), 0, p->vdtQuotes->columnWidth(1), 10000));
  const QColor hotColour(TGlobalForms::HotTrackColor() & 0xFF, (TGlobalForms::HotTrackColor() >> 8) & 0xFF,
                         (TGlobalForms::HotTrackColor() >> 16) & 0xFF);
  moveTo(icon.center());
  EXPECT_EQ(p->HotCell, QPersistentModelIndex(p->vdtQuotes->indexFromItem(nab, 1)));
  QImage shown = viewport->grab().toImage();
  EXPECT_EQ(shown.pixelColor(icon.left() + 2, icon.top() + 2), hotColour);
  EXPECT_EQ(shown.pixelColor(icon.left(), icon.top() + 2), p->vdtQuotes->palette().color(QPalette::Highlight));
  // Over the symbol nothing is hot; the icon cell is plain again.
  moveTo(QPoint(p->vdtQuotes->columnViewportPosition(3) + 5, icon.center().y()));
  EXPECT_FALSE(p->HotCell.isValid());
  shown = viewport->grab().toImage();
  EXPECT_NE(shown.pixelColor(icon.left() + 2, icon.top() + 2), hotColour);
  // The up arrow: the picture's own pixels, not a text.
  QPixmap up(":/bitmaps/DIRECTION_UP.png");
  ASSERT_FALSE(up.isNull());
  const QRect arrow = p->vdtQuotes->visualRect(p->vdtQuotes->indexFromItem(nab, 5));
  const QImage cell = shown.copy(arrow.center().x() - up.width() / 2, arrow.center().y() - up.height() / 2,
                                 up.width(), up.height());
  const QImage picture = up.toImage().convertToFormat(QImage::Format_ARGB32);
  int same = 0, opaque = 0;
  for (int x = 0; x < picture.width(); ++x)
    for (int y = 0; y < picture.height(); ++y)
      if (picture.pixelColor(x, y).alpha() == 255) {
        ++opaque;
        same += cell.pixelColor(x, y).rgb() == picture.pixelColor(x, y).rgb();
      }
  EXPECT_GT(opaque, 0);
  EXPECT_EQ(same, opaque);
}

}  // namespace
}  // namespace mivo::test
