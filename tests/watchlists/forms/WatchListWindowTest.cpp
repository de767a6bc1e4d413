// The watch-list window offscreen, opened from the main frame's menus over a
// price database written through the real data-format plug-in, with a
// router that answers from its cache: columns and views, cell texts,
// sorting, the yellow flash, hints, notifications, refresh and streaming,
// and the frame's Buy and Refresh commands on the active window.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QtTest/QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include "core/ObjectFilers.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/DefaultDatabaseUnit.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileDialogRecorder.h"
#include "tests/watchlists/FakeQuoteRouter.h"
#include "watchlists/forms/WatchListForm.h"

namespace mivo::test {
namespace {

class WatchListWindow : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    ResetStringTreeHeaders(dir.Path().string() + "/");
    UseFakeQuoteRouter(router);
    previousTicks = SetQuoteTickSource([this] { return ticks; });
    RegisterWatchListWindow();
    const int monday = static_cast<int>(EncodeDate(2024, 3, 4));
    std::map<int, double> ten;
    for (int i = 0; i < 10; ++i) ten[monday + i] = 10 + i;
    WriteSecurity(Location("Default"), "NAB", ten);
    WriteSecurity(Location("Default"), "CBA", {{monday, 100}, {monday + 1, 101}});
    WriteSecurity(Location("Default"), "BHP", {{monday, 40}});
    std::filesystem::create_directories(dir.Path() / "Quote Lists");
    frame = std::make_unique<TfrmMain>(dir.Path().string() + "/");
    frame->show();
    frame->setEnabled(true);
  }
  void TearDown() override {
    frame.reset();
    TGlobalForms::UnregisterWindowClass("Quote List");
    FrameCommandHooks().PlaceTrade = nullptr;
    SetQuoteTickSource(previousTicks);
    ResetStringTreeHeaders();
    router = nullptr;
    PriceDataFixture::TearDown();
  }
  std::string ListFile(const std::string& name) const { return (dir.Path() / "Quote Lists" / (name + ".mql")).string(); }

  // Banks (NAB, CBA, ZZZ without data) and Miners (BHP).
  void WriteBanks(const std::string& name = "Banks") {
    TObjectFiler f;
    f.SetFileType("Quote List");
    f.SetVersion(1.0);
    f.GetObject("FileDesc")->WriteString("Description", "Big banks");
    TObjectFilerObject* list = f.GetObject("WatchList")->GetObject("ItemList");
    auto item = [&](const char* symbol, int group, const char* notes = "") {
      auto i = std::make_unique<TObjectFilerObject>("Item");
      i->WriteString("Exchange", group < 0 ? "" : "ASX");
      i->WriteString("Symbol", symbol);
      i->WriteInteger("Occurrence", 1);
      i->WriteInteger("Group", group);
      i->WriteString("Notes", notes);
      list->Objects().Add(std::move(i));
    };
    item("Banks", -1);
    item("NAB", 1, "Results due in May");
    item("CBA", 1);
    item("ZZZ", 1);
    item("Miners", -2);
    item("BHP", 2);
    f.SaveToFile(ListFile(name));
  }

  // Opens the list through the "Quote List" command and its file dialog.
  TfrmWatchList* OpenFromMenu(const std::string& name) {
    FileDialogRecorder files;
    files.Answer({ListFile(name)});
    frame->Commands()->Execute("actQuotesList");
    Drain();
    return Active();
  }
  TfrmWatchList* Active() {
    QMdiSubWindow* sub = frame->ClientArea()->activeSubWindow();
    return sub ? dynamic_cast<TfrmWatchList*>(sub->widget()) : nullptr;
  }
  static const TWatchListModel::TRow* Row(TfrmWatchList* w, int group, int row) {
    return w->Model->RowAt(w->Model->index(row, 0, w->Model->GroupIndex(group)));
  }
  static std::vector<std::string> GroupSymbols(TfrmWatchList* w, int group) {
    std::vector<std::string> out;
    const QModelIndex g = w->Model->GroupIndex(group);
    for (int r = 0; r < w->Model->rowCount(g); ++r) out.push_back(Row(w, group, r)->Quote->Symbol.Symbol);
    return out;
  }
  static QString Cell(TfrmWatchList* w, int group, int row, TMivoDisplayField f) {
    return w->Model->index(row, w->ColumnOfField(f), w->Model->GroupIndex(group)).data().toString();
  }

  FakeQuoteRouter* router = nullptr;
  std::uint64_t ticks = 100000;
  TTickSource previousTicks;
  std::unique_ptr<TfrmMain> frame;
};

TEST_F(WatchListWindow, OpensFromTheMenuWithItsColumnsAndDefaultView) {
  WriteBanks();
  TfrmWatchList* w = OpenFromMenu("Banks");
  ASSERT_NE(w, nullptr) << (messages.empty() ? std::string() : messages.front());
  EXPECT_EQ(w->windowTitle().toStdString(), "Quote List - Banks");
  EXPECT_EQ(w->GetTabCaption(), "Banks");
  EXPECT_EQ(w->Description, "Big banks");
  EXPECT_TRUE(w->Ready);
  EXPECT_EQ(w->FormType, tabWatchList);
  ASSERT_NE(w->findChild<QTreeView*>("vdtQuotes"), nullptr);
  ASSERT_EQ(w->Model->columnCount(), 37);
  // Hidden by default: the columns whose catalogue id is negative.
  const QHeaderView* h = w->vdtQuotes->header();
  std::vector<std::string> hidden;
  for (int c = 0; c < 37; ++c)
    if (h->isSectionHidden(c)) hidden.push_back(w->Model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
  EXPECT_EQ(hidden, (std::vector<std::string>{"Type", "Prev Close", "Previous Volume", "Open Interest",
                                               "Previous Open Int.", "Tick Size", "Chg Open", "% Open", "Chg Week",
                                               "% Week", "Last Traded (E)"}));
  EXPECT_EQ(w->Model->headerData(15, Qt::Horizontal, Qt::DisplayRole).toString(), "Last");
  EXPECT_EQ(w->Model->headerData(15, Qt::Horizontal, Qt::ToolTipRole).toString(),
            "The price at which an instrument last traded.");
  EXPECT_EQ(h->sectionSize(w->ColumnOfField(mdfDescription)), 200);
  EXPECT_EQ(h->sectionSize(w->ColumnOfField(mdfChartImage)), 20);
  EXPECT_EQ(h->sectionSize(w->ColumnOfField(mdfRatings)), 80);
  // Both groups expanded, the quotes in document order, the local data read.
  ASSERT_EQ(w->Model->GroupCount(), 2);
  EXPECT_TRUE(w->vdtQuotes->isExpanded(w->Model->GroupIndex(0)));
  EXPECT_EQ(GroupSymbols(w, 0), (std::vector<std::string>{"NAB", "CBA", "ZZZ"}));
  EXPECT_EQ(Cell(w, 0, 0, mdfLast), "19.000");
  EXPECT_EQ(Cell(w, 0, 0, mdfPrevVolume), "100");
  EXPECT_EQ(Cell(w, 0, 0, mdfRatings), "-");
  EXPECT_EQ(w->Model->GroupIndex(0).data().toString(), "Banks [Gainers = 2, Losers = 0, No Change = 1]");
  // The open asked the router once for every quote with an instrument.
  EXPECT_TRUE(w->Refreshing);
  EXPECT_EQ(router->requests.size(), 3u);  // NAB, CBA, BHP (ZZZ has no instrument)
  // A second open of the same name brings the same window forward.
  EXPECT_EQ(OpenFromMenu("Banks"), w);
  EXPECT_EQ(frame->ClientArea()->subWindowList().size(), 1);

  // The new-list command opens an untitled, empty window.
  frame->Commands()->Execute("actQuotesListNew");
  Drain();
  TfrmWatchList* fresh = Active();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, w);
  EXPECT_TRUE(fresh->Untitled);
  EXPECT_EQ(fresh->windowTitle().toStdString().rfind("Quote List - Untitled", 0), 0u);
  EXPECT_EQ(fresh->Model->GroupCount(), 0);
}

TEST_F(WatchListWindow, CellTextsPerField) {
  TSymbolRec r = Rec("AMP");
  r.Description = "Smith & Sons";
  r.Instrument = "Stock";
  TWatchListQuote q(r);
  q.SetValue(qvTradeDateTime, EncodeDate(2024, 3, 8));
  q.SetValue(qvOpen, 10);
  q.SetValue(qvHigh, 12.5);
  q.SetValue(qvLow, 9.25);
  q.SetValue(qvLast, 11.12345);
  q.SetValue(qvBid, 11.1);
  q.SetValue(qvAsk, 11.2);
  q.SetValue(qvCumVolume, 12345);
  q.SetValue(qvOpenInterest, 77);
  q.SetValue(qvPreviousClose, 10);
  q.Multiplier = 0;
  q.StrikePrice = 0;
  struct Case {
    TMivoDisplayField field;
    const char* text;
  } cases[] = {
      {mdfNone, ""},
      {mdfSymbol, "AMP"},
      {mdfExchange, "ASX"},
      {mdfDescription, "Smith && Sons"},
      {mdfInstrument, "Stock"},
      {mdfFirst, "10.000"},
      {mdfHigh, "12.500"},
      {mdfLow, "9.250"},
      {mdfLast, "11.1235"},
      {mdfBid, "11.100"},
      {mdfAsk, "11.200"},
      {mdfPrevClose, "10.000"},
      {mdfCumSalesVolume, "12345"},
      {mdfOpenInt, "77"},
      {mdfTickSize, "-"},
      {mdfDirection, "Up"},
      {mdfChange, "+1.1235"},
      {mdfChangePercent, "+11.235%"},
      {mdfChangeOpen, "+1.1235"},
      {mdfPercentOpen, "+11.235%"},
      {mdfWTDNetChg, "0.00"},
      {mdfWTDChgPercent, "0.00%"},
      {mdfMultiplier, ""},
      {mdfStrikePrice, ""},
      {mdfExpiryDate, ""},
      {mdfRatings, "-"},
      {mdfPrevVolume, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.field));
    EXPECT_EQ(WatchListCellText(q, c.field), c.text);
  }
  q.SetValue(qvTradeVolume, 300);
  EXPECT_EQ(WatchListCellText(q, mdfTickSize), "300");
  q.SetValue(qvLast, 9.5);
  EXPECT_EQ(WatchListCellText(q, mdfChange), "-0.5");
  EXPECT_EQ(WatchListCellText(q, mdfDirection), "Down");

  // No previous close: no change, and zero change texts.
  TWatchListQuote flat(Rec("FLAT"));
  flat.SetValue(qvLast, 5);
  EXPECT_EQ(WatchListCellText(flat, mdfDirection), "No Change");
  EXPECT_EQ(WatchListCellText(flat, mdfChange), "0.00");
  EXPECT_EQ(WatchListCellText(flat, mdfChangePercent), "0.00%");

  // A doubled ampersand is left alone; with local records the other texts double theirs too.
  TSymbolRec d = Rec("R&D");
  d.Description = "A && B";
  TWatchListQuote amp(d);
  EXPECT_EQ(WatchListCellText(amp, mdfDescription), "A && B");
  EXPECT_EQ(WatchListCellText(amp, mdfSymbol), "R&D");
  amp.Records.resize(2);
  amp.Records[0].Volume = 900;
  amp.Records[0].OpenInterest = 12;
  EXPECT_EQ(WatchListCellText(amp, mdfSymbol), "R&&D");
  EXPECT_EQ(WatchListCellText(amp, mdfPrevVolume), "900");
  EXPECT_EQ(WatchListCellText(amp, mdfPrevOpenInt), "12");
}

TEST_F(WatchListWindow, SortRulesBreakTiesBySymbolAndRecordsColumnsPutMissingFirst) {
  auto quote = [](const char* s, double last, int records) {
    auto q = std::make_unique<TWatchListQuote>(Rec(s));
    q->SetValue(qvLast, last);
    q->Records.resize(static_cast<std::size_t>(records));
    for (int i = 0; i < records; ++i) q->Records[static_cast<std::size_t>(i)].Volume = 10 * (i + 1);
    return q;
  };
  auto a = quote("alpha", 5, 0), b = quote("BETA", 5, 3), c = quote("Gamma", 4, 2);
  EXPECT_LT(CompareWatchListQuotes(*a, *b, mdfSymbol), 0);   // case-insensitive
  EXPECT_LT(CompareWatchListQuotes(*a, *b, mdfLast), 0);     // equal prices: by symbol
  EXPECT_GT(CompareWatchListQuotes(*b, *a, mdfLast), 0);
  EXPECT_LT(CompareWatchListQuotes(*c, *a, mdfLast), 0);
  EXPECT_LT(CompareWatchListQuotes(*a, *c, mdfPrevVolume), 0);  // no records first
  EXPECT_LT(CompareWatchListQuotes(*a, *a, mdfNone), 1);
  // Previous volumes compared where both have them (no security: not available for either, so by symbol).
  EXPECT_LT(CompareWatchListQuotes(*b, *c, mdfPrevVolume), 0);

  // In the window: a header click sorts, a second click turns the order round, groups keep their order.
  WriteBanks();
  TfrmWatchList* w = OpenFromMenu("Banks");
  ASSERT_NE(w, nullptr);
  QHeaderView* h = w->vdtQuotes->header();
  const int symbol = w->ColumnOfField(mdfSymbol);
  auto click = [&](int column) {
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  };
  EXPECT_FALSE(w->GetModified());
  click(symbol);
  EXPECT_EQ(GroupSymbols(w, 0), (std::vector<std::string>{"CBA", "NAB", "ZZZ"}));
  EXPECT_TRUE(w->GetModified());
  click(symbol);
  EXPECT_EQ(GroupSymbols(w, 0), (std::vector<std::string>{"ZZZ", "NAB", "CBA"}));
  click(symbol);
  EXPECT_EQ(GroupSymbols(w, 0), (std::vector<std::string>{"CBA", "NAB", "ZZZ"}));
  EXPECT_EQ(w->Model->GroupIndex(0).data().toString().left(5), "Banks");
  // Previous volume is records-based: ZZZ without records first, then by symbol.
  h->setSortIndicator(w->ColumnOfField(mdfPrevVolume), Qt::AscendingOrder);
  EXPECT_EQ(GroupSymbols(w, 0), (std::vector<std::string>{"ZZZ", "CBA", "NAB"}));
}

TEST_F(WatchListWindow, ChangedCellsFlashYellowOnlyWhileLive) {
  WriteBanks();
  TfrmWatchList* w = OpenFromMenu("Banks");
  ASSERT_NE(w, nullptr);
  for (const char* s : {"NAB", "CBA", "BHP"}) router->Deliver(Rec(s), QuoteValues(1, 1));
  w->CheckWaiting();  // every reply is in: the refresh ends
  ASSERT_FALSE(w->Refreshing);
  w->FlashQuotes.clear();
  const TSymbolRec nab = Rec("NAB");
  router->Deliver(nab, QuoteValues(20, 19, 19.9, 20.1, EncodeDate(2024, 3, 15)));
  ASSERT_EQ(w->FlashQuotes.size(), 0u);  // not listening to the router now
  w->UpdateRowsForSymbol(FakeQuoteRouter::KeyOf(nab));
  ASSERT_EQ(w->FlashQuotes.size(), 1u);
  EXPECT_TRUE(w->Timer1->isActive());
  const QModelIndex last = w->Model->index(0, w->ColumnOfField(mdfLast), w->Model->GroupIndex(0));
  const QModelIndex symbol = w->Model->index(0, w->ColumnOfField(mdfSymbol), w->Model->GroupIndex(0));
  EXPECT_EQ(last.data().toString(), "20.000");
  TColor back = 0, font = 0;
  w->Delegate->CellColors(last, false, back, font);
  EXPECT_NE(back, 0x0000FFFF) << "no flash without streaming or refreshing";
  w->btnStream->trigger();
  ASSERT_TRUE(w->Streaming);
  w->Delegate->CellColors(last, false, back, font);
  EXPECT_EQ(back, 0x0000FFFF);
  w->Delegate->CellColors(symbol, false, back, font);
  EXPECT_NE(back, 0x0000FFFF) << "the symbol slot did not change";
  w->Delegate->CellColors(last, true, back, font);
  EXPECT_NE(back, 0x0000FFFF) << "selected rows keep the selection colour";
  const QModelIndex change = w->Model->index(0, w->ColumnOfField(mdfChange), w->Model->GroupIndex(0));
  w->Delegate->CellColors(change, false, back, font);
  EXPECT_EQ(font, 0x008000);
  ticks += 2500;
  w->Delegate->CellColors(last, false, back, font);
  EXPECT_NE(back, 0x0000FFFF) << "2000 ms later the flash is over";
  w->FlashTimerTick();
  EXPECT_TRUE(w->FlashQuotes.empty());
  EXPECT_FALSE(w->Timer1->isActive());
}

TEST_F(WatchListWindow, ButtonHints) {
  TWatchListQuote q(Rec("NAB"));
  const std::pair<TMivoDisplayField, const char*> hints[] = {
      {mdfChartImage, "Price Chart for NAB"},       {mdfVolatilityImage, "Volatility Chart for NAB"},
      {mdfTradeAnalysisImage, "Trade Analysis for NAB"}, {mdfPriceData, "Price Data for NAB"},
      {mdfFundData, "Fundamental Data for NAB"},    {mdfOptionsChain, "Options Chain for NAB"},
      {mdfNotes, "Notes for NAB"},                  {mdfCompanyProfileImage, "Company Profile for NAB"},
      {mdfRatings, "Rate NAB"},                     {mdfTradeBuy, "Buy NAB"},
      {mdfTradeSell, "Sell NAB"},                   {mdfLast, ""},
  };
  for (const auto& [field, text] : hints) EXPECT_EQ(WatchListButtonHint(q, field), text);
  q.Notes = "line one\r\nline two " + std::string(200, 'x');
  EXPECT_EQ(WatchListButtonHint(q, mdfNotes), ("line oneline two " + std::string(33, 'x') + "..."));
  q.Notes = "short note";
  EXPECT_EQ(WatchListButtonHint(q, mdfNotes), "short note");
}

TEST_F(WatchListWindow, NotificationsOfTheFrameAndTheRouter) {
  WriteBanks();
  TfrmWatchList* w = OpenFromMenu("Banks");
  ASSERT_NE(w, nullptr);
  // 62 and 240 from the frame, 62 and 66 from the router, update the rows of that symbol.
  router->cache[FakeQuoteRouter::KeyOf(Rec("CBA"))] = QuoteValues(105, 101);
  frame->NotifyWindows(62, "CBA;ASX;1");
  EXPECT_EQ(Cell(w, 0, 1, mdfLast), "105.000");
  router->cache[FakeQuoteRouter::KeyOf(Rec("CBA"))] = QuoteValues(106, 101);
  frame->NotifyWindows(240, "CBA;ASX;1");
  EXPECT_EQ(Cell(w, 0, 1, mdfLast), "106.000");
  ASSERT_TRUE(router->Observes(w->RouterObserver()));  // refreshing since the open
  router->Deliver(Rec("NAB"), QuoteValues(25, 19));
  EXPECT_EQ(Cell(w, 0, 0, mdfLast), "25.000");
  EXPECT_EQ(Cell(w, 0, 0, mdfDirection), "Up");
  router->cache[FakeQuoteRouter::KeyOf(Rec("BHP"))] = QuoteValues(41, 40);
  router->Fail(Rec("BHP"));
  EXPECT_EQ(Cell(w, 1, 0, mdfLast), "41.000");
  // Collapsed groups are skipped; they get fresh texts when rebuilt.
  w->vdtQuotes->collapse(w->Model->GroupIndex(1));
  router->cache[FakeQuoteRouter::KeyOf(Rec("BHP"))] = QuoteValues(42, 40);
  frame->NotifyWindows(62, "BHP;ASX;1");
  EXPECT_EQ(Cell(w, 1, 0, mdfLast), "41.000");
  EXPECT_FALSE(w->Expanded(2));

  // 60: the local data of that symbol is read again.
  const int monday = static_cast<int>(EncodeDate(2024, 3, 4));
  WriteSecurity(Location("Default"), "ZZZ", {{monday, 7}, {monday + 1, 8}});
  TMIVODatabase* db = TPriceDatabases::DefaultDatabase(false);
  db->FreeDirectories();
  Row(w, 0, 2)->Quote->Security = db->FindSecurity(Rec("ZZZ"), kPeriodDaily);
  frame->NotifyWindows(60, "ZZZ;ASX;1");
  EXPECT_EQ(Cell(w, 0, 2, mdfLast), "8.000");

  // 11: renamed; the window follows the new name and reads the new file.
  ASSERT_FALSE(w->FlashQuotes.empty());  // from the router's 62 above
  std::filesystem::rename(ListFile("Banks"), ListFile("Lenders"));
  frame->NotifyWindows(11, "Other;Thing");
  EXPECT_EQ(w->DocumentName, "Banks");
  frame->NotifyWindows(11, "banks;Lenders");
  EXPECT_EQ(w->DocumentName, "Lenders");
  EXPECT_EQ(w->windowTitle().toStdString(), "Quote List - Lenders");
  EXPECT_EQ(w->FileName, ListFile("Lenders"));
  EXPECT_TRUE(w->Ready);
  // The reload freed the old quotes: nothing flashes on from them.
  EXPECT_TRUE(w->FlashQuotes.empty());
  w->FlashTimerTick();
  EXPECT_EQ(GroupSymbols(w, 0), (std::vector<std::string>{"NAB", "CBA", "ZZZ"}));

  // 12: deleted elsewhere; the window closes without asking.
  IObserver* observer = w->RouterObserver();
  frame->NotifyWindows(12, ".mql|Other");
  Drain();
  EXPECT_EQ(frame->ClientArea()->subWindowList().size(), 1);
  frame->NotifyWindows(12, ".MQL|lenders");
  Drain();
  EXPECT_EQ(frame->ClientArea()->subWindowList().size(), 0);
  EXPECT_FALSE(router->Observes(observer));
}

TEST_F(WatchListWindow, RefreshAndStreamingAttachAndDetachTheRouter) {
  WriteBanks();
  TfrmWatchList* w = OpenFromMenu("Banks");
  ASSERT_NE(w, nullptr);
  IObserver* o = w->RouterObserver();
  ASSERT_TRUE(w->Refreshing);
  EXPECT_TRUE(router->Observes(o));
  EXPECT_TRUE(w->tmrCheckFOrWaiting->isActive());
  // Still waiting for CBA: the check goes on.
  router->Deliver(Rec("NAB"), QuoteValues(25, 19));
  router->Deliver(Rec("BHP"), QuoteValues(41, 40));
  w->CheckWaiting();
  EXPECT_TRUE(w->Refreshing);
  EXPECT_TRUE(router->Observes(o));
  router->Deliver(Rec("CBA"), QuoteValues(102, 101));
  w->CheckWaiting();
  EXPECT_FALSE(w->Refreshing);
  EXPECT_FALSE(w->tmrCheckFOrWaiting->isActive());
  EXPECT_FALSE(router->Observes(o));

  // Streaming: attached until it goes off; each quote with an instrument goes live.
  router->requests.clear();
  w->btnStream->trigger();
  EXPECT_TRUE(w->Streaming);
  EXPECT_TRUE(router->Observes(o));
  ASSERT_EQ(router->requests.size(), 3u);
  EXPECT_EQ(router->requests[0].flags & 1, 1);
  // A refresh while streaming keeps the router attached at its end.
  frame->Commands()->Execute("lblRefresh");
  EXPECT_TRUE(w->Refreshing);
  for (const char* s : {"NAB", "CBA", "BHP"}) router->Deliver(Rec(s), QuoteValues(1, 1));
  w->CheckWaiting();
  EXPECT_FALSE(w->Refreshing);
  EXPECT_TRUE(router->Observes(o));
  w->btnStream->trigger();
  EXPECT_FALSE(w->Streaming);
  EXPECT_FALSE(router->Observes(o));
  EXPECT_EQ(router->stops.size(), 3u);
}

TEST_F(WatchListWindow, BuyAndSelectedSymbolComeFromTheFocusedQuote) {
  WriteBanks();
  TfrmWatchList* w = OpenFromMenu("Banks");
  ASSERT_NE(w, nullptr);
  TTradeItemArray placed;
  FrameCommandHooks().PlaceTrade = [&](const TTradeItemArray& items) { placed = items; };
  // A group row focused: no items, the blank order.
  w->vdtQuotes->setCurrentIndex(w->Model->GroupIndex(0));
  messages.clear();
  frame->Commands()->Execute("acBrokerBuy");
  EXPECT_TRUE(placed.empty());
  TSymbolRec selected;
  EXPECT_FALSE(w->GetSelectedSymbol(selected));
  const QModelIndex cba = w->Model->index(1, 0, w->Model->GroupIndex(0));
  w->vdtQuotes->setCurrentIndex(cba);
  w->vdtQuotes->selectionModel()->select(cba, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  frame->Commands()->Execute("acBrokerSell");
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].Symbol.Symbol, "CBA");
  EXPECT_EQ(placed[0].Action, kTradeActionSell);
  EXPECT_EQ(placed[0].Quantity, 1);
  EXPECT_EQ(placed[0].Price1, 0);
  ASSERT_TRUE(w->GetSelectedSymbol(selected));
  EXPECT_EQ(selected.Symbol, "CBA");
  EXPECT_EQ(w->GetChildToolbar(), w->barWatchList);
}

TEST_F(WatchListWindow, AddedSymbolJoinsTheFocusedGroupAndIsSaved) {
  WriteBanks();
  TfrmWatchList* w = OpenFromMenu("Banks");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->btnSave->isEnabled());
  w->vdtQuotes->setCurrentIndex(w->Model->index(0, 0, w->Model->GroupIndex(1)));
  router->requests.clear();
  w->AddSymbol(Rec("CBA"));
  w->RebuildTree(true);
  EXPECT_EQ(GroupSymbols(w, 1), (std::vector<std::string>{"BHP", "CBA"}));
  EXPECT_EQ(Cell(w, 1, 1, mdfLast), "101.000");
  EXPECT_EQ(router->requests.size(), 1u);  // a one-off request, the router attached
  EXPECT_TRUE(router->Observes(w->RouterObserver()));
  EXPECT_TRUE(w->GetModified());
  ASSERT_TRUE(w->btnSave->isEnabled());
  w->vdtQuotes->header()->setSortIndicator(w->ColumnOfField(mdfLast), Qt::DescendingOrder);
  w->btnSave->trigger();
  EXPECT_FALSE(w->GetModified());
  EXPECT_FALSE(w->btnSave->isEnabled());
  TGroupedWatchList back;
  ASSERT_TRUE(back.LoadFromFile(ListFile("Banks")));
  EXPECT_EQ(back.Groups.GetItem(1)->Quotes.Count(), 2);
  EXPECT_EQ(back.SortColumn, w->ColumnOfField(mdfLast));
  EXPECT_EQ(back.SortDirection, 1);
  EXPECT_EQ(back.Description, "Big banks");
  EXPECT_EQ(back.Groups.GetItem(0)->Quotes.GetItem(0)->Notes, "Results due in May");

  // Closing with changes asks; Cancel keeps the window, No closes it unsaved.
  w->AddSymbol(Rec("NAB"));
  answer = mrCancel;
  messages.clear();
  frame->ClientArea()->activeSubWindow()->close();
  Drain();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Do you want to save the changes you made to this Quote list?");
  ASSERT_EQ(frame->ClientArea()->subWindowList().size(), 1);
  answer = mrNo;
  frame->ClientArea()->activeSubWindow()->close();
  Drain();
  EXPECT_EQ(frame->ClientArea()->subWindowList().size(), 0);
  ASSERT_TRUE(back.LoadFromFile(ListFile("Banks")));
  EXPECT_EQ(back.QuoteCount(), 5);
}

TEST_F(WatchListWindow, NewListIsSavedAsAFileChosenInQuoteLists) {
  frame->Commands()->Execute("actQuotesListNew");
  Drain();
  TfrmWatchList* w = Active();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Untitled);
  w->AddSymbol(Rec("NAB"));
  w->RebuildTree(true);
  FileDialogRecorder files;
  files.Answer({ListFile("Fresh")});
  w->btnSave->trigger();
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].filter, "Quote Lists (*.mql)|*.mql");
  EXPECT_EQ(files.shown[0].caption, "Specify a file...");
  EXPECT_EQ(w->DocumentName, "Fresh");
  EXPECT_EQ(w->windowTitle().toStdString(), "Quote List - Fresh");
  EXPECT_FALSE(w->GetModified());
  TGroupedWatchList back;
  ASSERT_TRUE(back.LoadFromFile(ListFile("Fresh")));
  EXPECT_EQ(back.QuoteCount(), 1);
  // Closing now asks nothing.
  messages.clear();
  frame->ClientArea()->activeSubWindow()->close();
  Drain();
  EXPECT_TRUE(messages.empty());
}

TEST_F(WatchListWindow, ViewIsSavedOnCloseAndChosenAgain) {
  WriteBanks();
  TfrmWatchList* w = OpenFromMenu("Banks");
  ASSERT_NE(w, nullptr);
  const int exchange = w->ColumnOfField(mdfExchange);
  const int type = w->ColumnOfField(mdfInstrument);
  w->vdtQuotes->header()->setSectionHidden(exchange, true);
  w->vdtQuotes->header()->setSectionHidden(type, false);
  w->vdtQuotes->header()->resizeSection(w->ColumnOfField(mdfSymbol), 93);
  frame->CloseAllChildren();
  Drain();
  ASSERT_EQ(frame->ClientArea()->subWindowList().size(), 0);
  EXPECT_EQ(KelvarnSettings()->GetStringTreeSetting("QuoteList", ""), "Default View");

  ResetStringTreeHeaders(dir.Path().string() + "/");  // read back from the file
  TfrmWatchList* again = OpenFromMenu("Banks");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->CurrentView, "Default View");
  EXPECT_TRUE(again->vdtQuotes->header()->isSectionHidden(exchange));
  EXPECT_FALSE(again->vdtQuotes->header()->isSectionHidden(type));
  EXPECT_EQ(again->vdtQuotes->header()->sectionSize(again->ColumnOfField(mdfSymbol)), 93);
  EXPECT_FALSE(again->vdtQuotes->header()->isSectionHidden(again->ColumnOfField(mdfTradeBuy)));
}

TEST_F(WatchListWindow, LoadedListPicture) {
  WriteBanks();
  TfrmWatchList* w = OpenFromMenu("Banks");
  ASSERT_NE(w, nullptr);
  router->Deliver(Rec("NAB"), QuoteValues(19.5, 18.75, 19.45, 19.55, EncodeDate(2024, 3, 13) + 0.6));
  router->Deliver(Rec("CBA"), QuoteValues(100.25, 101, 100.2, 100.3, EncodeDate(2024, 3, 13) + 0.6));
  router->Deliver(Rec("BHP"), QuoteValues(40, 40, 0, 0, EncodeDate(2024, 3, 13) + 0.6));
  QMdiSubWindow* sub = frame->ClientArea()->activeSubWindow();
  sub->resize(1100, 260);
  w->vdtQuotes->setCurrentIndex(w->Model->index(1, 0, w->Model->GroupIndex(0)));
  Drain();
  // The mouse over NAB's chart button: that cell is the hot one; over a text cell none is.
  const QModelIndex chart = w->Model->index(0, w->ColumnOfField(mdfChartImage), w->Model->GroupIndex(0));
  QTest::mouseMove(w->vdtQuotes->viewport(), w->vdtQuotes->visualRect(chart).center());
  EXPECT_EQ(QModelIndex(w->HotCell), chart);
  const QModelIndex text = w->Model->index(0, w->ColumnOfField(mdfLast), w->Model->GroupIndex(0));
  QTest::mouseMove(w->vdtQuotes->viewport(), w->vdtQuotes->visualRect(text).center());
  EXPECT_FALSE(w->HotCell.isValid());
  QTest::mouseMove(w->vdtQuotes->viewport(), w->vdtQuotes->visualRect(chart).center());
  const auto file = dir.Path() / "watch-list.png";
  ASSERT_TRUE(w->grab().save(QString::fromStdString(file.string())));
  KeepPicture(file, "watch-list.png");
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

}  // namespace
}  // namespace mivo::test
