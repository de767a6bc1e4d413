// Trades, open positions, portfolios, cash portfolios, accounts and the
// portfolio interface over the store's temporary tables, with a router that
// records requests, scripted dialogs and a recording window host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "tests/database/StoresFixture.h"
#include "tests/portfolio/PortfolioFakes.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/RecordingObserver.h"

namespace mivo::test {
namespace {

constexpr TDateTime D0 = 45000, D1 = 45001, D2 = 45002, D3 = 45003;

class PortfolioStoreModelTest : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    TPortfolioInterface::ResetCounters();
  }

  // Writes a row and lets go of it: it lives in the table only.
  static std::int32_t Write(std::int32_t portfolio, std::int32_t account, std::uint8_t type, const std::string& code,
                            TDateTime fill, std::int32_t trade, double quantity = 0, double price = 0,
                            const std::string& currency = "AUD", std::uint8_t fillType = 3,
                            const std::string& instrument = "Stock", std::int32_t* tradeOut = nullptr) {
    auto* t = NewRow(portfolio, account, type, code, fill, trade, quantity, price, currency, fillType, instrument);
    std::unique_ptr<TTransBase> object = MakeTransactionWrapper(t);
    EXPECT_TRUE(object->Save());
    if (tradeOut) *tradeOut = t->TradeID;
    return t->TransID;
  }

  static std::int32_t NewPortfolioRow(const std::string& name, std::int32_t account) {
    TPortfolio p;
    p.Name = name;
    p.DefaultAccountID = account;
    EXPECT_TRUE(p.Save());
    return p.ID;
  }

  static std::int32_t NewAccountRow(const std::string& name) {
    TAccount a;
    a.Name = name;
    a.Currency = "AUD";
    EXPECT_TRUE(a.Save());
    return a.ID;
  }

  // A held transaction over a row kept nowhere but in the object.
  static TTransBase* Held(const TSymbolRec& symbol, std::int32_t id, double price = 0) {
    auto* stored = Repository().AcquireByID<TPersistedTransaction>(id);
    stored->Symbol = symbol;
    stored->TransType = ttBuy;
    stored->FillType = 3;
    stored->FillQuantity = 10;
    stored->FillDate = D1;
    TTransBase* t = MakeTransactionWrapper(stored).release();
    t->SetCurrentPrice(price);
    return t;
  }

  // Makes the next write of a transaction row fail.
  std::unique_ptr<platform::TDbfTable> HoldTransactions() {
    main->cbtblTransactions.Open();
    main->cbtblTransactions.Close();
    auto holder = std::make_unique<platform::TDbfTable>();
    holder->Open(dir.Path() / "DB", main->cbtblTransactions.TableName(), platform::domExclusive);
    return holder;
  }
};

std::vector<std::string> Codes(const TOpenPositionList& positions) {
  std::vector<std::string> codes;
  for (int i = 0; i < positions.Count(); ++i) codes.push_back(positions.GetPosition(i)->Symbol.Symbol);
  std::sort(codes.begin(), codes.end());
  return codes;
}

// ---------------------------------------------------------------------------
// Transaction objects and lists

TEST_F(PortfolioStoreModelTest, AStoreListLoadsAfreshAndAnAssignedObjectMovesToTheOtherRow) {
  LocalPrices local;
  local.Closes["BHP"] = {10, D1};
  const std::int32_t p = NewPortfolioRow("P", 1);
  const std::int32_t late = Write(p, 1, ttBuy, "BHP", D2, NewTradeID, 1, 1);
  const std::int32_t early = Write(p, 1, ttCashIn, "", D1, NoTradeID, 1, 5);
  Write(p, 1, ttBuy, "NAB", D1, NewTradeID, 1, 1, "AUD", 1);  // an order
  TTransactionStoreList store;
  ASSERT_TRUE(store.LoadFor(ListedTypes, ExecutedFills, tlkPortfolio, p));
  ASSERT_TRUE(store.LoadFor(ListedTypes, ExecutedFills, tlkPortfolio, p));  // not added twice
  ASSERT_EQ(store.Count(), 2);
  EXPECT_EQ(store.GetTransaction(0)->GetTransID(), early);
  EXPECT_EQ(store.GetTransaction(1)->GetTransID(), late);
  TTransactionList shown;
  ASSERT_TRUE(shown.FilterFrom(store, ListedTypes, ExecutedFills));
  shown.RefreshPrices();
  EXPECT_DOUBLE_EQ(store.GetTransaction(1)->GetCurrentPrice(), 10);

  // Assign leaves one reference per object: the first row loses this one's.
  TTransBase* a = store.GetTransaction(0);
  TTransBase* b = store.GetTransaction(1);
  std::unique_ptr<TTransBase> copy = a->Clone();
  TPersistedTransactionBase* first = a->StoredPtr();
  TPersistedTransactionBase* second = b->StoredPtr();
  EXPECT_EQ(first->RefCount, 2);
  b->SetCurrentPrice(7);
  copy->Assign(*b);
  EXPECT_EQ(copy->StoredPtr(), second);
  EXPECT_DOUBLE_EQ(copy->GetCurrentPrice(), 7);
  EXPECT_EQ(first->RefCount, 1);
  EXPECT_EQ(second->RefCount, 2);
  copy.reset();
  EXPECT_EQ(second->RefCount, 1);
}

TEST_F(PortfolioStoreModelTest, TheStoresAnswerForSymbols) {
  IPortfolioSymbolSource* source = PortfolioSymbolSource();
  ASSERT_NE(source, nullptr);
  TSymbolDataEx data("ZZQ", "ASX", 1, "Stock", "Zed Limited");
  ASSERT_TRUE(SymbolsDatabase->SaveSymbolData(data));
  EXPECT_TRUE(source->KnowsSymbol(Sym("ZZQ")));
  EXPECT_FALSE(source->KnowsSymbol(Sym("NOPE")));
  TSymbolRec rec = Sym("ZZQ");
  rec.Instrument.clear();
  source->CompleteSymbol(rec);
  EXPECT_EQ(rec.Description, "Zed Limited");
  EXPECT_EQ(rec.Instrument, "Stock");
  double rate = 0;
  EXPECT_TRUE(source->GetRate("AUD", "AUD", rate));
  EXPECT_DOUBLE_EQ(rate, 1);
}

// ---------------------------------------------------------------------------
// Trades and open positions

TEST_F(PortfolioStoreModelTest, TradesTakeTheirTransactionsAndTheLaterCurrency) {
  const std::int32_t p = NewPortfolioRow("Main", 1);
  std::int32_t trade = 0;
  Write(p, 1, ttBuy, "BHP", D1, NewTradeID, 100, 10, "USD", 3, "Stock", &trade);
  Write(p, 1, ttBuy, "BHP", D2, trade, 50, 11, "AUD");
  Write(p, 1, ttCashIn, "", D0, NoTradeID, 0, 0);  // not a trade type
  Write(p, 1, ttBuy, "BHP", D3, trade, 10, 12, "AUD", 1);  // an order

  TTradeList trades;
  ASSERT_TRUE(trades.LoadForPortfolio(p));
  ASSERT_EQ(trades.Count(), 1);
  TTradeBase* t = trades.GetTrade(0);
  EXPECT_EQ(t->TradeTransactions->Count(), 2);
  EXPECT_EQ(t->Currency, "AUD");
  EXPECT_DOUBLE_EQ(t->GetNetQuantity(), 150);
  // The currency was written back.
  TTrade reread;
  reread.SetTradeID(trade);
  EXPECT_TRUE(reread.LoadResult);
  EXPECT_EQ(reread.Currency, "AUD");
  // An id without a row leaves the fields and answers false.
  reread.SetTradeID(9999);
  EXPECT_FALSE(reread.LoadResult);
  EXPECT_EQ(reread.Currency, "AUD");
}

TEST_F(PortfolioStoreModelTest, StatisticsCountAZeroProfitAsAWinAndAddUp) {
  const std::int32_t p = NewPortfolioRow("Main", 1);
  std::int32_t won = 0, even = 0, lost = 0;
  Write(p, 1, ttBuy, "BHP", D1, NewTradeID, 100, 10, "AUD", 3, "Stock", &won);
  Write(p, 1, ttSell, "BHP", D2, won, 100, 12);
  Write(p, 1, ttBuy, "NAB", D1, NewTradeID, 10, 10, "AUD", 3, "Stock", &even);
  Write(p, 1, ttSell, "NAB", D2, even, 10, 10);
  Write(p, 1, ttBuy, "CBA", D1, NewTradeID, 10, 10, "AUD", 3, "Stock", &lost);
  Write(p, 1, ttSell, "CBA", D2, lost, 10, 8);
  TPortfolio portfolio(p);
  int wins = 0, losses = 0;
  double winProfit = 0, lossProfit = 0, winBrokerage = 0, lossBrokerage = 0;
  const std::uint32_t all = (1u << tsActive) | (1u << tsClosed);
  portfolio.Trades.GetStatistics(all, "AUD", wins, losses, winProfit, lossProfit, winBrokerage, lossBrokerage);
  EXPECT_EQ(wins, 2);
  EXPECT_EQ(losses, 1);
  EXPECT_DOUBLE_EQ(winProfit, 200);
  EXPECT_DOUBLE_EQ(lossProfit, -20);
  // Added to, not reset.
  portfolio.Trades.GetStatistics(all, "AUD", wins, losses, winProfit, lossProfit, winBrokerage, lossBrokerage);
  EXPECT_EQ(wins, 4);
  EXPECT_EQ(losses, 2);
  // An account counts each trade of its portfolios once.
  TAccount account;
  account.Portfolios.Add(std::make_unique<TPortfolio>(p));
  wins = losses = 0;
  account.GetStatistics(all, "AUD", wins, losses, winProfit, lossProfit, winBrokerage, lossBrokerage);
  EXPECT_EQ(wins + losses, 3);
}

TEST_F(PortfolioStoreModelTest, PricesByTradeKind) {
  RouterScope quotes;
  LocalPrices local;
  local.Closes["BHP"] = {10, D1};
  local.Closes["NAB"] = {20, D1};
  quotes.router->Quotes["BHP"] = {11, D2};
  quotes.router->Quotes["NAB"] = {21, D2};
  const std::int32_t p = NewPortfolioRow("Main", 1);
  std::int32_t stock = 0;
  Write(p, 1, ttBuy, "BHP", D1, NewTradeID, 100, 9, "AUD", 3, "Stock", &stock);
  const std::int32_t bin = PortfolioDatabase->GetPortfolioTradeOfType(1, p, PortfolioBinTradeType);
  Write(p, 1, ttTransferStockIn, "NAB", D1, bin, 10, 19);
  TTradeList trades;
  trades.LoadTrades(p);
  TTransactionList rows;
  rows.LoadFor(ListedTypes, ExecutedFills, tlkPortfolio, p);
  trades.DistributeTransactions(rows);
  trades.RefreshPrices(D3);
  TTradeBase* s = trades.GetTrade(trades.IndexOfTradeID(stock));
  TTradeBase* b = trades.GetTrade(trades.IndexOfTradeID(bin));
  // A stock trade takes the newer live quote, with its date.
  EXPECT_DOUBLE_EQ(s->CurrentPrice, 11);
  EXPECT_DOUBLE_EQ(s->PriceDate, D2);
  EXPECT_DOUBLE_EQ((*s->TradeTransactions)[0]->GetCurrentPrice(), 11);
  // The bin prices each transaction locally and takes the date asked for.
  EXPECT_DOUBLE_EQ((*b->TradeTransactions)[0]->GetCurrentPrice(), 20);
  EXPECT_DOUBLE_EQ(b->PriceDate, D3);
}

TEST_F(PortfolioStoreModelTest, OpenPositionsLeaveClosedStockTradesOut) {
  LocalPrices local;
  local.Closes["NAB"] = {22, D1};
  const std::int32_t p = NewPortfolioRow("Main", 1);
  std::int32_t closed = 0, open = 0;
  Write(p, 1, ttBuy, "BHP", D1, NewTradeID, 100, 10, "AUD", 3, "Stock", &closed);
  Write(p, 1, ttSell, "BHP", D2, closed, 100, 12);
  Write(p, 1, ttBuy, "NAB", D1, NewTradeID, 50, 20, "AUD", 3, "Stock", &open);
  TPortfolio portfolio(p);
  EXPECT_EQ(Codes(portfolio.Positions), std::vector<std::string>{"NAB"});
  TOpenPosition* nab = portfolio.Positions.GetPosition(0);
  EXPECT_DOUBLE_EQ(nab->GetQuantity(), 50);
  EXPECT_DOUBLE_EQ(nab->GetAveragePrice(), 20);
  portfolio.Positions.RefreshPrices(D3);
  EXPECT_DOUBLE_EQ(nab->Price, 22);
  EXPECT_DOUBLE_EQ(nab->GetSignedMarketValue(), 1100);
  EXPECT_DOUBLE_EQ(nab->GetProfit(), 100);
  EXPECT_DOUBLE_EQ(nab->GetReturnPercent(), 10);
  EXPECT_DOUBLE_EQ(nab->GetReturnOnCost(), 0.1);

  const struct {
    TMivoDisplayField Field;
    double M;
    const char* Text;
  } columns[] = {
      {mdfFillQuantity, 1, "50"}, {mdfTotal, 1, "-"},         {mdfLast, 2, "44.00"},
      {mdfProfitDollars, 2, "200.00"}, {mdfProfitPercent, 2, "10.00"}, {mdfProfitPoints, 2, "10.00"},
      {mdfEntryPrice, 2, "40.00"}, {mdfMarketValue, 1, "1100.00"}, {mdfExchange, 1, "ASX"},
      {mdfFees, 1, "0.00"},
  };
  for (const auto& c : columns) {
    std::string text = "kept";
    nab->FormatColumnWith("0.00", c.Field, text, c.M);
    EXPECT_EQ(text, c.Text) << int(c.Field);
  }
  std::string untouched = "kept";
  nab->FormatColumnWith("0.00", mdfSymbol, untouched, 1);
  EXPECT_EQ(untouched, "kept");
  std::string date;
  nab->FormatColumnWith("0.00", mdfFillDate, date, 1);
  EXPECT_EQ(date, DateToStr(D1));
  nab->PriceDate = 0;
  nab->FormatColumnWith("0.00", mdfDataDate1, date, 1);
  EXPECT_EQ(date, "");
}

TEST_F(PortfolioStoreModelTest, BinAndOptionTradesAlwaysGiveTheirTransactions) {
  const std::int32_t p = NewPortfolioRow("Main", 1);
  const std::int32_t bin = PortfolioDatabase->GetPortfolioTradeOfType(1, p, PortfolioBinTradeType);
  Write(p, 1, ttTransferStockIn, "NAB", D1, bin, 10, 19);
  Write(p, 1, ttTransferStockOut, "NAB", D2, bin, 10, 19);
  Write(p, 1, ttTransferStockIn, "WES", D2, bin, 5, 30);
  TPortfolio portfolio(p);
  // NAB nets to 0 and goes again; WES stays.
  EXPECT_EQ(Codes(portfolio.Positions), std::vector<std::string>{"WES"});
  // The bin trade left the trade list; the positions keep their own.
  EXPECT_LT(portfolio.Trades.IndexOfTradeID(bin), 0);
  EXPECT_EQ(portfolio.Positions.GetPosition(0)->Trades.GetTrade(0)->TradeID, bin);
  // A position whose trades net to 0 averages 0.
  TOpenPosition empty;
  EXPECT_DOUBLE_EQ(empty.GetAveragePrice(), 0);
  EXPECT_DOUBLE_EQ(empty.GetReturnOnCost(), 0);
}

TEST_F(PortfolioStoreModelTest, TradeDetailTakesATransactionOnce) {
  RecordingObserver heard;
  TTradeDetail detail;
  detail.ID = 7;
  detail.Trade->TradeID = NewTradeID;
  detail.SetAsOfDate(D3);
  detail.Attach(&heard);
  TTransBase* t = Held(Sym("BHP"), 501);
  t->SetTradeID(40);
  ASSERT_TRUE(detail.AddTransaction(t));
  EXPECT_EQ(detail.Trade->TradeID, 40);
  EXPECT_EQ(detail.Trade->SymbolCode, "BHP");
  EXPECT_EQ(t->GetPortfolioID(), 7);
  EXPECT_EQ(detail.Transactions->Count(), 1);
  EXPECT_EQ(detail.Trade->TradeTransactions->Count(), 1);
  EXPECT_TRUE(detail.IsModified());
  EXPECT_EQ(detail.Underlying.Symbol, "BHP");
  // Numbered, the trade row written, the detail marked.
  EXPECT_EQ(heard.calls, (std::vector<RecordingObserver::Call>{{3, ""}, {45, "40"}, {45, "40"}}));
  EXPECT_FALSE(detail.AddTransaction(t));
  EXPECT_EQ(detail.StoredTransactions->Count(), 1);
  EXPECT_EQ(heard.calls.size(), 3u);
}

TEST_F(PortfolioStoreModelTest, TradeSaveNumbersItsTransactionsAndTellsItsDetail) {
  RecordingObserver heard;
  TTradeDetail detail;
  detail.ID = 3;
  detail.Attach(&heard);
  detail.Trade->TradeID = NewTradeID;
  detail.Trade->Name = "Straddle";
  TTransBase* t = Held(Sym("BHP"), 502);
  detail.Trade->TradeTransactions->Add(t);
  auto* trade = static_cast<TTrade*>(detail.Trade.get());
  EXPECT_TRUE(trade->Save(false));
  EXPECT_GT(trade->TradeID, 0);
  EXPECT_EQ(t->GetTradeID(), trade->TradeID);
  EXPECT_EQ(heard.calls, (std::vector<RecordingObserver::Call>{{3, ""}, {45, IntToStr(trade->TradeID)}}));
  detail.Trade->TradeTransactions->Clear();
  delete t;
}

TEST_F(PortfolioStoreModelTest, ADetailLoadedFromAPortfolioTakesItsTradeAndUnderlying) {
  const std::int32_t p = NewPortfolioRow("Main", 1);
  std::int32_t trade = 0;
  Write(p, 1, ttBuy, "BHP", D1, NewTradeID, 100, 10, "AUD", 3, "Stock", &trade);
  Write(p, 1, ttBuy, "BHP", D2, trade, 50, 11);
  TPortfolio portfolio(p);
  TTradeDetail detail;
  detail.LoadFromPortfolio(portfolio, trade);
  EXPECT_EQ(detail.ID, p);
  EXPECT_EQ(detail.Trade->TradeID, trade);
  EXPECT_EQ(detail.Trade->SymbolCode, "BHP");
  EXPECT_EQ(detail.Transactions->Count(), 2);
  EXPECT_EQ(detail.Trade->TradeTransactions->Count(), 2);
  EXPECT_EQ(detail.Underlying.Symbol, "BHP");
  EXPECT_FALSE(detail.IsModified());
  // The objects are the detail's own, over the same rows.
  EXPECT_NE(detail.StoredTransactions->GetItem(0), portfolio.StoredTransactions->GetItem(0));
  EXPECT_EQ(detail.StoredTransactions->GetItem(0)->StoredPtr(), portfolio.StoredTransactions->GetItem(0)->StoredPtr());

  // An unsaved strategy gets the next strategy number.
  TTradeDetail fresh;
  fresh.LoadFromPortfolio(portfolio, NewTradeID);
  EXPECT_EQ(fresh.Trade->StrategyNumber, 1);
  TTradeDetail copy;
  copy.LoadFromTradeDetail(fresh, NewTradeID);
  EXPECT_EQ(copy.Trade->StrategyNumber, 2);
}

TEST_F(PortfolioStoreModelTest, ADetailAppliesAQuoteAndLetsGoOfTheRouter) {
  RouterScope quotes;
  TTradeDetail detail;
  detail.SetAsOfDate(D3);
  TTransBase* t = Held(Sym("BHP"), 520);
  detail.AddTransaction(t);
  RecordingObserver window;
  detail.Attach(&window);
  t->AwaitingQuote = true;
  detail.AttachToRouter();
  quotes.router->Quotes["BHP"] = {12.5, D2};
  detail.Update(62, SymbolRecToKey(Sym("BHP")));
  EXPECT_DOUBLE_EQ(t->GetCurrentPrice(), 12.5);
  EXPECT_DOUBLE_EQ(detail.Trade->CurrentPrice, 12.5);
  EXPECT_FALSE(quotes.Attached(&detail));
  ASSERT_FALSE(window.calls.empty());
  EXPECT_EQ(window.calls.front(), (RecordingObserver::Call{62, SymbolRecToKey(Sym("BHP"))}));
}

// ---------------------------------------------------------------------------
// Portfolios

class PortfolioLoadTest : public PortfolioStoreModelTest {
protected:
  void SetUp() override {
    PortfolioStoreModelTest::SetUp();
    port = NewPortfolioRow("Main", 1);
    Write(port, 1, ttCashIn, "", D0, NoTradeID, 1, 600);
    cashRow = Write(port, 1, ttCashIn, "", D0, NoTradeID, 1, 400);
    Write(port, 1, ttBuy, "BHP", D1, NewTradeID, 100, 10, "AUD", 3, "Stock", &bhp);
    Write(port, 1, ttSell, "BHP", D2, bhp, 100, 12);
    Write(port, 1, ttBuy, "NAB", D3, NewTradeID, 50, 20, "AUD", 3, "Stock", &nab);
    Write(port, 1, ttMiscellaneousIncome, "", D1, NoTradeID, 1, 5);
    Write(port, 1, ttMiscellaneousExpense, "", D1, NoTradeID, 1, 5);
    order = Write(port, 1, ttBuy, "CBA", D2, NewTradeID, 10, 30, "AUD", 1);
  }
  std::int32_t port = 0, cashRow = 0, bhp = 0, nab = 0, order = 0;
};

TEST_F(PortfolioLoadTest, LoadShowsExecutedRowsAsAtTodayAndKeepsOrdersApart) {
  LocalPrices local;
  local.Closes["NAB"] = {22, D3};
  TPortfolio p(port);
  EXPECT_TRUE(p.Loaded);
  EXPECT_EQ(p.Name, "Main");
  EXPECT_GT(p.AsOfDate, D3);  // today
  // Miscellaneous income and expense never load.
  EXPECT_EQ(p.StoredTransactions->Count(), 6);
  EXPECT_EQ(p.Transactions->Count(), 5);
  ASSERT_EQ(p.Orders.Count(), 1);
  EXPECT_EQ(p.Orders.GetTransaction(0)->GetTransID(), order);
  EXPECT_EQ(Codes(p.Positions), std::vector<std::string>{"NAB"});
  // Prices were stale for a new portfolio: repriced at the as-of date.
  EXPECT_DOUBLE_EQ(p.Positions.GetPosition(0)->GetSignedMarketValue(), 1100);
  // Loading again does nothing.
  EXPECT_TRUE(p.Load(port));
  EXPECT_EQ(p.StoredTransactions->Count(), 6);
  // The cash rows count only where asked.
  EXPECT_DOUBLE_EQ(p.GetMarketValue(), 1100);
  EXPECT_DOUBLE_EQ(p.GetMarketValueWithCash(), 1100 + 1000);
  EXPECT_DOUBLE_EQ(p.GetSignedValue(), 1100);
  p.IncludeCash = true;
  EXPECT_DOUBLE_EQ(p.GetMarketValue(), 1100 + 1000);
  EXPECT_DOUBLE_EQ(p.GetSignedValue(), 1100 + 1000);
  // Realised 200, the open NAB cost 1000, cash in 1000.
  EXPECT_DOUBLE_EQ(p.GetCash(), 200 - 1000 + 1000);
}

TEST_F(PortfolioStoreModelTest, AnEmptyPortfolioHoldsNothing) {
  TPortfolio p(NewPortfolioRow("Empty", 1));
  EXPECT_TRUE(p.Loaded);
  EXPECT_EQ(p.Positions.Count(), 0);
  EXPECT_DOUBLE_EQ(p.GetCash(), 0);
  EXPECT_DOUBLE_EQ(p.GetMarketValueWithCash(), 0);
  EXPECT_DOUBLE_EQ(p.GetProfit(), 0);
}

TEST_F(PortfolioLoadTest, AsOfDateMovesRowsInAndOut) {
  TPortfolio p(port);
  p.SetAsOfDate(D1);
  EXPECT_EQ(Codes(p.Positions), std::vector<std::string>{"BHP"});
  const TOpenPosition* before = p.Positions.GetPosition(0);
  p.SetAsOfDate(D1);  // the same date changes nothing
  EXPECT_EQ(p.Positions.GetPosition(0), before);
  p.SetAsOfDate(D2);
  EXPECT_TRUE(Codes(p.Positions).empty());
  EXPECT_DOUBLE_EQ(p.GetCash(), 200 + 1000);
  p.SetAsOfDate(D0);
  EXPECT_EQ(p.Transactions->Count(), 2);
  EXPECT_DOUBLE_EQ(p.GetCash(), 1000);
}

TEST_F(PortfolioLoadTest, AFilledOrderJoinsThePositions) {
  TPortfolio p(port);
  const int at = p.StoredTransactions->IndexOfTransID(order);
  ASSERT_GE(at, 0);
  TTransBase* o = p.StoredTransactions->GetItem(at);
  o->SetFillType(3);
  ASSERT_TRUE(o->Save());  // 42 reaches the portfolio
  EXPECT_EQ(p.Orders.Count(), 0);
  EXPECT_EQ(Codes(p.Positions), (std::vector<std::string>{"CBA", "NAB"}));
}

TEST_F(PortfolioLoadTest, RemovingARowTheStoreDoesNotHoldChangesNothing) {
  TPortfolio p(port);
  std::unique_ptr<TTransBase> stranger(Held(Sym("XYZ"), 9001));
  EXPECT_FALSE(p.RemoveTransaction(stranger.get()));
  EXPECT_EQ(p.StoredTransactions->Count(), 6);
  EXPECT_LT(p.StoredTransactions->IndexOf(stranger.get()), 0);
  TCashPortfolio cash(1);
  const int held = cash.StoredTransactions->Count();
  EXPECT_FALSE(cash.RemoveTransaction(stranger.get()));
  EXPECT_EQ(cash.StoredTransactions->Count(), held);
}

TEST_F(PortfolioLoadTest, DeletingARowFromInsideItsNotificationIsSafe) {
  TPortfolio p(port);
  RecordingObserver window;
  p.Attach(&window);
  const int at = p.StoredTransactions->IndexOfTransID(cashRow);
  TTransBase* row = p.StoredTransactions->GetItem(at);
  ASSERT_TRUE(row->Delete());
  EXPECT_LT(p.StoredTransactions->IndexOfTransID(cashRow), 0);
  ASSERT_FALSE(window.calls.empty());
  EXPECT_EQ(window.calls.back(), (RecordingObserver::Call{43, IntToStr(cashRow)}));
}

TEST_F(PortfolioLoadTest, RemovingATradeTakesItsRowsOut) {
  TPortfolio p(port);
  EXPECT_FALSE(p.RemoveTradeByID("x"));
  EXPECT_FALSE(p.RemoveTradeByID("424242"));
  EXPECT_TRUE(p.RemoveTradeByID(IntToStr(nab)));
  EXPECT_TRUE(Codes(p.Positions).empty());
  EXPECT_EQ(p.StoredTransactions->Count(), 5);
}

TEST_F(PortfolioLoadTest, AnAccountRemovesATradeFromItsPortfolioAndItsCash) {
  TAccount account;  // account 1 has no row of its own here
  account.ID = 1;
  account.Portfolios.LoadForAccount(1);
  account.CashPortfolio.Load(1);
  ASSERT_EQ(account.Portfolios.Count(), 1);
  const int cashBefore = account.CashPortfolio.StoredTransactions->Count();
  EXPECT_FALSE(account.RemoveTrade("424242"));
  EXPECT_TRUE(account.RemoveTrade(IntToStr(bhp)));
  EXPECT_EQ(account.CashPortfolio.StoredTransactions->Count(), cashBefore - 2);
  EXPECT_EQ(account.Portfolios.GetPortfolio(0)->StoredTransactions->Count(), 4);
}

TEST_F(PortfolioLoadTest, CashPortfoliosHoldTheLedgerAndRefuseDeleteAndSave) {
  const std::int32_t account = 1;
  TCashPortfolio cash(account);
  EXPECT_EQ(cash.Name, "Cash");
  EXPECT_EQ(cash.Description, "Cash Portfolio");
  EXPECT_EQ(cash.DefaultAccountID, account);
  // Cash in twice, buy, sell, buy; no order, no miscellaneous rows.
  EXPECT_EQ(cash.StoredTransactions->Count(), 5);
  EXPECT_EQ(cash.TransactionCount(), 2);
  EXPECT_DOUBLE_EQ(cash.GetBalance(), 1000 - 1000 + 1200 - 1000);
  EXPECT_DOUBLE_EQ(cash.Transactions->GetItem(cash.Transactions->Count() - 1)->RunningCash, 200);
  try {
    cash.Delete();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Cash Portfolios cannot be Deleted");
  }
  try {
    cash.Save();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Cash Portfolios cannot be Saved");
  }
}

TEST_F(PortfolioStoreModelTest, QuotesAreRequestedWithTheirFlags) {
  RouterScope quotes;
  struct TSymbols : IPortfolioSymbolSource {
    bool GetContractSpec(const TSymbolRec&, double&, double&, std::string&) override { return false; }
    double ConvertPrice(const std::string&, const std::string&, double, double, double p) override { return p; }
    bool KnowsSymbol(const TSymbolRec& s) override { return s.Symbol != "BHPZZ9"; }
  } symbols;
  IPortfolioSymbolSource* const installed = PortfolioSymbolSource();
  SetPortfolioSymbolSource(&symbols);
  std::vector<std::pair<std::string, int>> optionRequests;
  SetPortfolioOptionDataRequest([&](const TSymbolRec& o, const TSymbolRec& root, int kind, int flags, IObserver*) {
    EXPECT_EQ(kind, 2);
    optionRequests.emplace_back(o.Symbol + "/" + root.Symbol, flags);
  });
  TPortfolio p;
  p.ID = 12345;
  p.AddTransaction(Held(Sym("BHP"), 601));
  TTransBase* known = Held(Sym("BHPKK1", "ASX", "Option"), 602);
  known->SetRootSymbol(Sym("BHP"));
  p.AddTransaction(known);
  TTransBase* unknown = Held(Sym("BHPZZ9", "ASX", "Option"), 603);
  unknown->SetRootSymbol(Sym("BHP"));
  p.AddTransaction(unknown);
  RecordingObserver requester;

  p.RequestQuotes(&requester);
  EXPECT_TRUE(quotes.Attached(&p));
  EXPECT_EQ(quotes.router->Requests, (std::vector<FakeRouter::Request>{{"BHP", &requester, -1, 2, 2}}));
  EXPECT_EQ(optionRequests, (std::vector<std::pair<std::string, int>>{{"BHPKK1/BHP", 2}, {"BHPZZ9/BHP", 2 + 0x400}}));
  EXPECT_TRUE(p.AnyQuotePending());

  quotes.router->Requests.clear();
  p.SetLiveQuotes(true, &requester);
  EXPECT_EQ(quotes.router->Requests, (std::vector<FakeRouter::Request>{{"BHP", &requester, -1, 1, 2}}));
  p.SetLiveQuotes(false, &requester);
  EXPECT_EQ(quotes.router->QuoteUpdates, (std::vector<FakeRouter::Request>{{"BHP", &requester, 0, 1, 0}}));
  EXPECT_FALSE(quotes.Attached(&p));
  SetPortfolioOptionDataRequest({});
  SetPortfolioSymbolSource(installed);
}

TEST_F(PortfolioStoreModelTest, AQuoteReachesEveryMarkedItemEvenAfterOneAlreadyAtIt) {
  RouterScope quotes;
  TPortfolio p;
  p.ID = 12346;
  TTransBase* items[3];
  for (int i = 0; i < 3; ++i) {
    items[i] = Held(Sym("BHP"), 700 + i);
    p.AddTransaction(items[i]);
  }
  RecordingObserver window;
  p.Attach(&window);
  p.RequestQuotes(nullptr);
  items[0]->SetCurrentPrice(15);  // already at the quote
  items[1]->SetCurrentPrice(14);
  items[2]->SetCurrentPrice(13);
  quotes.router->Quotes["BHP"] = {15, D2};
  p.Update(62, SymbolRecToKey(Sym("BHP")));
  for (TTransBase* t : items) {
    EXPECT_FALSE(t->AwaitingQuote);
    EXPECT_DOUBLE_EQ(t->GetCurrentPrice(), 15);
  }
  EXPECT_FALSE(quotes.Attached(&p));
  int told = 0;
  for (const auto& c : window.calls) told += c.kind == 62;
  EXPECT_EQ(told, 2);  // once by the reaction, once passed on
}

TEST_F(PortfolioStoreModelTest, ChainQuotesByRootOrByPair) {
  RouterScope quotes;
  TPortfolio p;
  p.ID = 12347;
  TTransBase* a = Held(Sym("BHPA", "ASX", "Option"), 801);
  TTransBase* b = Held(Sym("BHPB", "ASX", "Option"), 802);
  for (TTransBase* t : {a, b}) {
    t->SetRootSymbol(Sym("BHP"));
    p.AddTransaction(t);
  }
  quotes.router->Quotes["BHPA"] = {1.5, D2};
  quotes.router->Quotes["BHPB"] = {2.5, D2};
  RecordingObserver window;
  p.Attach(&window);
  p.SetLiveQuotes(true, nullptr);
  const std::string pair = SymbolRecToKey(Sym("BHP")) + "|" + SymbolRecToKey(Sym("BHPB", "ASX", "Option"));
  p.ChainQuoteUpdated(pair);
  EXPECT_DOUBLE_EQ(a->GetCurrentPrice(), 0);
  EXPECT_DOUBLE_EQ(b->GetCurrentPrice(), 2.5);
  ASSERT_EQ(window.calls.size(), 1u);
  EXPECT_EQ(window.calls[0], (RecordingObserver::Call{63, pair}));
  const std::string one = SymbolRecToKey(Sym("BHP"));
  p.ChainQuoteUpdated(one);
  EXPECT_DOUBLE_EQ(a->GetCurrentPrice(), 1.5);
  EXPECT_EQ(window.calls.back(), (RecordingObserver::Call{63, one}));
  p.SetLiveQuotes(false, nullptr);
}

TEST_F(PortfolioStoreModelTest, ConsolidatedPositionsJoinOneSecurityOfTwoAccounts) {
  LocalPrices local;
  local.Closes["BHP"] = {12, D1};
  const std::int32_t a1 = NewAccountRow("First"), a2 = NewAccountRow("Second");
  const std::int32_t p1 = NewPortfolioRow("One", a1), p2 = NewPortfolioRow("Two", a2);
  Write(p1, a1, ttBuy, "BHP", D1, NewTradeID, 100, 10);
  Write(p2, a2, ttBuy, "BHP", D1, NewTradeID, 30, 11);
  Write(p2, a2, ttBuy, "NAB", D1, NewTradeID, 5, 20);
  TAccountList accounts;
  ASSERT_TRUE(accounts.Load());
  ASSERT_EQ(accounts.Count(), 2);
  accounts.BuildConsolidatedPositions();
  const TOpenPositionList& all = accounts.ConsolidatedPositions;
  EXPECT_EQ(Codes(all), (std::vector<std::string>{"BHP", "NAB"}));
  EXPECT_DOUBLE_EQ(all.GetPosition(0)->GetQuantity(), 130);
  EXPECT_EQ(all.GetPosition(0)->Trades.Count(), 2);
  EXPECT_DOUBLE_EQ(all.GetPosition(0)->Price, 12);
  // Accounts value their portfolios and cash.
  EXPECT_DOUBLE_EQ(accounts.GetAccount(0)->GetValue(""), 1200 - 1000);
}

TEST_F(PortfolioStoreModelTest, AnAccountWhoseRowsCannotGoStays) {
  const std::int32_t a = NewAccountRow("Kept");
  const std::int32_t p = NewPortfolioRow("P", a);
  Write(p, a, ttBuy, "BHP", D1, NewTradeID, 1, 1);
  TAccount account(a);
  {
    auto holder = HoldTransactions();
    EXPECT_FALSE(account.Delete());
  }
  TAccount again(a);
  EXPECT_EQ(again.Name, "Kept");
  EXPECT_TRUE(account.Delete());
  TAccountList left;
  left.Load();
  EXPECT_EQ(left.Count(), 0);
}

// ---------------------------------------------------------------------------
// The portfolio interface

TEST_F(PortfolioStoreModelTest, EditTransactionChoosesTheDialogByTheLowSevenBits) {
  const struct {
    std::uint8_t Type;
    const char* Dialog;
    const char* Caption;
  } cases[] = {
      {ttBuy, "Edit Transaction", "Edit Transaction"},
      {ttSell, "Edit Transaction", "Edit Transaction"},
      {ttTransferStockIn, "Transfer Stock", "Transfer Stock In"},
      {ttTransferStockOut, "Transfer Stock", "Transfer Stock Out"},
      {ttStockSplit, "Enter Stock Split", "Enter Stock Split"},
      {ttCashIn, "Transfer Cash", "Transfer Cash"},
      {ttCashOut, "Transfer Cash", "Transfer Cash"},
      {ttDividendReInvestment, "Dividend Reinvestment", "Dividend Reinvestment"},
      {ttDividendIncome, "Dividend Income", "Dividend Income"},
      {ttInterestIncome, "Interest Transaction", "Interest Income"},
      {ttInterestExpense, "Interest Transaction", "Interest Expense"},
      {static_cast<std::uint8_t>(0x80 | ttCashOut), "Transfer Cash", "Transfer Cash"},
  };
  ScriptedDialogs dialogs;
  TPortfolioInterface& pi = TPortfolioInterface::Instance();
  for (const auto& c : cases) {
    std::unique_ptr<TTransBase> t(Held(Sym("BHP"), 900));
    t->Stored().TransType = c.Type;
    dialogs.Cancel();
    EXPECT_FALSE(pi.EditTransaction(*t, true, true));
    ASSERT_FALSE(dialogs.Shown.empty());
    EXPECT_EQ(dialogs.Shown.back().Dialog, c.Dialog) << int(c.Type);
    EXPECT_EQ(dialogs.Shown.back().Caption, c.Caption) << int(c.Type);
  }
  const std::size_t shown = dialogs.Shown.size();
  for (std::uint8_t type : {ttMiscellaneousIncome, ttMiscellaneousExpense, ttNone}) {
    std::unique_ptr<TTransBase> t(Held(Sym("BHP"), 901));
    t->Stored().TransType = type;
    EXPECT_FALSE(pi.EditTransaction(*t, true, true));
  }
  EXPECT_EQ(dialogs.Shown.size(), shown);
}

TEST_F(PortfolioStoreModelTest, CashOutShowsTheAmountAndStoresItNegative) {
  ScriptedDialogs dialogs;
  const std::int32_t p = NewPortfolioRow("P", 1);
  dialogs.Ok([](TPortfolioDialog& d) {
    EXPECT_TRUE(d.CashOut);
    d.Values.Total = 250;
    d.Values.FillDate = D2;
  });
  TPersistedTransactionBase* out = TPortfolioInterface::Instance().NewCashOut(p, 1, "AUD");
  ASSERT_NE(out, nullptr);
  EXPECT_DOUBLE_EQ(out->Total, -250);
  EXPECT_EQ(out->TransType, ttCashOut);
  EXPECT_TRUE(out->AdjustAccountBalance);
  std::unique_ptr<TTransBase> held = MakeTransactionWrapper(out);
  dialogs.Ok([](TPortfolioDialog& d) {
    EXPECT_DOUBLE_EQ(d.Values.Total, 250);  // shown as a positive amount
    d.Values.Total = 300;
  });
  EXPECT_TRUE(TPortfolioInterface::Instance().EditTransaction(*held, true, true));
  EXPECT_DOUBLE_EQ(held->GetTotal(), -300);
}

TEST_F(PortfolioStoreModelTest, DeletionsAskWithTheirTextsAndTellTheWindows) {
  DialogRecorder boxes;
  RecordingWindowHost host;
  ScriptedDialogs dialogs;
  TPortfolioInterface& pi = TPortfolioInterface::Instance();
  const std::string question =
      "Are you sure you wish to Delete this Portfolio?\rWARNING : All Transactions associated with this Portfolio "
      "will also be deleted.";
  TPortfolio p;
  p.ID = NewPortfolioRow("Gone", 1);
  boxes.Answer(mrNo);
  EXPECT_FALSE(pi.DeletePortfolio(p));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, question);
  EXPECT_EQ(boxes.shown[0].type, mtWarning);
  boxes.Answer(mrYes);
  EXPECT_TRUE(pi.DeletePortfolio(p));
  EXPECT_EQ(host.Told, (std::vector<std::pair<std::int32_t, std::string>>{{44, IntToStr(p.ID)}}));
  boxes.Answer(mrYes);
  EXPECT_FALSE(pi.DeletePortfolio(p));  // no longer there
  EXPECT_EQ(boxes.shown.back().text, "Unable to Delete the specified Portfolio.");

  // An account: asked, and 52 once deleted.
  TAccount account;
  account.ID = NewAccountRow("Old");
  boxes.Answer(mrNo);
  EXPECT_FALSE(pi.DeleteAccount(account));
  EXPECT_EQ(boxes.shown.back().type, mtWarning);
  EXPECT_EQ(boxes.shown.back().buttons, (TMsgDlgButtons{mbYes, mbNo}));
  boxes.Answer(mrYes);
  EXPECT_TRUE(pi.DeleteAccount(account));
  EXPECT_EQ(host.Told.back(), std::make_pair(52, IntToStr(account.ID)));

  // A transaction: the "Delete Transaction" dialog, then the row.
  const std::int32_t q = NewPortfolioRow("Q", 1);
  std::int32_t trade = 0;
  const std::int32_t id = Write(q, 1, ttBuy, "BHP", D1, NewTradeID, 1, 1, "AUD", 3, "Stock", &trade);
  std::unique_ptr<TTransBase> t = TPortfolioInterface::LoadTransaction(id, false);
  ASSERT_TRUE(t);
  EXPECT_FALSE(pi.DeleteTransaction(nullptr));
  dialogs.Cancel();
  EXPECT_FALSE(pi.DeleteTransaction(t.get()));
  EXPECT_EQ(dialogs.Shown.back().Dialog, "Delete Transaction");
  EXPECT_EQ(dialogs.Shown.back().HelpContext, 13565);

  // A trade: asked in trade mode, then 47 with the id.
  dialogs.Cancel();
  EXPECT_FALSE(pi.DeleteTradeByID(trade, true));
  EXPECT_TRUE(dialogs.Shown.back().TradeMode);
  EXPECT_EQ(dialogs.Shown.back().HelpContext, 13560);
  EXPECT_TRUE(pi.DeleteTradeByID(trade, false));
  EXPECT_EQ(host.Told.back(), std::make_pair(47, IntToStr(trade)));
  TTransactionList left;
  left.LoadFor(ListedTypes, AllFills, tlkPortfolio, q);
  EXPECT_EQ(left.Count(), 0);
}

TEST_F(PortfolioStoreModelTest, NewTransactionsGetTemporaryIdsOrRows) {
  ScriptedDialogs dialogs;
  TPortfolioInterface& pi = TPortfolioInterface::Instance();
  TPortfolio p;
  p.ID = NewPortfolioRow("P", 1);
  p.DefaultAccountID = 1;
  auto fill = [](TPortfolioDialog& d) {
    EXPECT_EQ(d.Caption, "Enter Transaction");
    d.Values.FillQuantity = 10;
    d.Values.FillPrice = 2;
  };
  dialogs.Ok(fill);
  dialogs.Ok(fill);
  EXPECT_EQ(pi.NewTransaction(&p, 5, 2, Sym("BHP"), "AUD", ttSell, D1, true, false, false), -10);
  EXPECT_EQ(dialogs.Shown[0].Values.TransType, ttSell);
  EXPECT_TRUE(dialogs.Shown[0].Locked);
  EXPECT_TRUE(dialogs.Shown[0].ChooseTrade);
  EXPECT_EQ(pi.NewTransaction(&p, 5, 3, Sym("NAB"), "AUD", 0, D1, false, false, true), -11);
  std::unique_ptr<TTransBase> first = TPortfolioInterface::LoadTransaction(-10, false);
  std::unique_ptr<TTransBase> second = TPortfolioInterface::LoadTransaction(-11, false);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetSymbolCode(), "BHP");
  EXPECT_EQ(first->GetLegID(), 2);
  EXPECT_EQ(second->GetTransType(), ttBuy);
  dialogs.Cancel();
  EXPECT_EQ(pi.NewTransactionToday(&p, NoTradeID, Sym("BHP"), "AUD"), 0);

  // Saved: the row, which the portfolio of the row then shows.
  dialogs.Ok([](TPortfolioDialog& d) {
    d.Values.FillQuantity = 10;
    d.Values.TradeID = NewTradeID;
  });
  const std::int32_t id = pi.NewTransactionToday(&p, NoTradeID, Sym("WES"), "AUD");
  EXPECT_GT(id, 0);
  EXPECT_GE(p.StoredTransactions->IndexOfTransID(id), 0);

  // A failed save says so, with the store's reason, and gives 0.
  DialogRecorder boxes;
  auto holder = HoldTransactions();
  dialogs.Ok();
  EXPECT_EQ(pi.NewTransactionToday(&p, NoTradeID, Sym("WES"), "AUD"), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "The new entry could not be saved: The table " +
                                     (dir / "DB" / "TRANS.DBF").string() +
                                     " is already open exclusively in this program.");
  EXPECT_EQ(boxes.shown[0].type, mtError);
  dialogs.Ok([](TPortfolioDialog& d) { d.Values.Total = 5; });
  EXPECT_EQ(TPortfolioInterface::Instance().NewCashIn(p.ID, 1, "AUD"), nullptr);
  EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(PortfolioStoreModelTest, ANewOptionTradeIsWrittenBeforeItsLeg) {
  ScriptedDialogs dialogs;
  TPortfolio p;
  p.ID = NewPortfolioRow("Options", 1);
  p.DefaultAccountID = 1;
  p.DefaultCurrency = "USD";
  dialogs.Ok([](TPortfolioDialog& d) {
    EXPECT_TRUE(d.OptionMode);
    EXPECT_TRUE(d.SelectVisible);
    EXPECT_EQ(d.TradeKind, 2);
    d.Values.Symbol = Sym("BHPKK1", "ASX", "Option");
    d.Values.FillQuantity = 3;
    d.Values.FillPrice = 1.25;
    d.Values.TradeID = NewTradeID;
  });
  const std::int32_t id =
      TPortfolioInterface::Instance().NewTransactionForUnderlying(&p, nullptr, Sym("BHP"), "AUD", 0, true, 4, true);
  ASSERT_GT(id, 0);
  std::unique_ptr<TTransBase> leg = TPortfolioInterface::LoadTransaction(id, true);
  ASSERT_TRUE(leg);
  EXPECT_GT(leg->GetTradeID(), 0);
  EXPECT_EQ(leg->GetLegID(), 4);
  EXPECT_EQ(leg->GetOrderQuantity(), 3);
  EXPECT_DOUBLE_EQ(leg->GetOrderPrice(), 1.25);
  TTrade trade;
  trade.SetTradeID(leg->GetTradeID());
  ASSERT_TRUE(trade.LoadResult);
  EXPECT_EQ(trade.SymbolCode, "Option");
  EXPECT_EQ(trade.Kind, 2);
  EXPECT_EQ(trade.Currency, "USD");
}

TEST_F(PortfolioStoreModelTest, ClosingAShortHoldingProposesABuyMarkedAsExit) {
  ScriptedDialogs dialogs;
  THolding h;
  h.Quantity = -100;
  h.Symbol = Sym("BHP");
  h.PortfolioID = 4;
  h.AccountID = 1;
  h.TradeID = 77;
  h.Currency = "AUD";
  EXPECT_EQ(TPortfolioInterface::Instance().CloseHolding(THolding(), false), 0);
  EXPECT_TRUE(dialogs.Shown.empty());
  dialogs.Ok();
  const std::int32_t id = TPortfolioInterface::Instance().CloseHolding(h, false);
  EXPECT_EQ(id, -10);
  const TPortfolioDialog& d = dialogs.Shown[0];
  EXPECT_EQ(d.Values.TransType, ttBuy);
  EXPECT_DOUBLE_EQ(d.Values.FillQuantity, 100);
  EXPECT_TRUE(d.Values.Exit);
  EXPECT_FALSE(d.EntryExitEnabled);
  EXPECT_FALSE(d.ChooseTrade);
  std::unique_ptr<TTransBase> t = TPortfolioInterface::LoadTransaction(id, false);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->IsExit());
  EXPECT_EQ(t->GetTradeID(), 77);
}

TEST_F(PortfolioStoreModelTest, FillingPartOfAnOrderLeavesTheRestAsANewOrder) {
  ScriptedDialogs dialogs;
  const std::int32_t p = NewPortfolioRow("P", 1);
  const std::int32_t id = Write(p, 1, ttBuy, "BHP", D1, NewTradeID, 100, 5, "AUD", 1);
  std::unique_ptr<TTransBase> order = TPortfolioInterface::LoadTransaction(id, false);
  ASSERT_TRUE(order);
  dialogs.Ok([](TPortfolioDialog& d) {
    EXPECT_EQ(d.Values.OrderQuantity, 100);
    d.Values.FillDate = D2 + 0.4;
    d.Values.FillQuantity = 60;
    d.Values.FillPrice = 5.1;
    d.Values.Commission = 10;
    d.Values.Total = 316;
    d.PartStaysOpen = true;
  });
  ASSERT_TRUE(TPortfolioInterface::Instance().FillOrder(*order));
  EXPECT_EQ(order->GetFillType(), 3);
  EXPECT_EQ(order->GetStatus(), fsFilled);
  EXPECT_DOUBLE_EQ(order->GetFillDate(), D2);
  EXPECT_EQ(order->GetOrderQuantity(), 60);
  const std::int32_t rest = order->GetNextID();
  ASSERT_GT(rest, 0);
  std::unique_ptr<TTransBase> open = TPortfolioInterface::LoadTransaction(rest, false);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->GetOrderQuantity(), 40);
  EXPECT_EQ(open->GetFillType(), 1);
  EXPECT_DOUBLE_EQ(open->GetTotal(), 40 * 5);
}

TEST_F(PortfolioStoreModelTest, LatestPricePrefersOnlyANewerLiveQuote) {
  RouterScope quotes;
  LocalPrices local;
  TPortfolioInterface& pi = TPortfolioInterface::Instance();
  const struct {
    double Local;
    TDateTime LocalDate;
    double Quote;
    TDateTime QuoteDate;
    bool LocalOnly;
    double Price;
    TDateTime Date;
  } cases[] = {
      {10, D1, 11, D2, false, 11, D2},  // newer quote
      {10, D2, 11, D1, false, 10, D2},  // older quote
      {10, D1, 11, D2, true, 10, D1},   // local only
      {0, 0, 11, D2, false, 11, D2},    // no local record
      {0, 0, 0, 0, false, 0, 0},        // neither
  };
  for (const auto& c : cases) {
    local.Closes.clear();
    quotes.router->Quotes.clear();
    if (c.LocalDate) local.Closes["BHP"] = {c.Local, c.LocalDate};
    if (c.QuoteDate) quotes.router->Quotes["BHP"] = {c.Quote, c.QuoteDate};
    TDateTime date = -5;
    EXPECT_DOUBLE_EQ(pi.GetLatestPrice(Sym("BHP"), date, D3, c.LocalOnly), c.Price);
    EXPECT_DOUBLE_EQ(date, c.Date);
  }
  local.Closes["BHP"] = {10, D1};
  quotes.router->Quotes["BHP"] = {11, D2};
  EXPECT_DOUBLE_EQ(pi.PriceAt(Sym("BHP"), D3), 10);
}

TEST_F(PortfolioStoreModelTest, TradeNamesAreAskedUntilFree) {
  const std::int32_t p = NewPortfolioRow("P", 1);
  TTrade taken;
  taken.TradeID = NewTradeID;
  taken.PortfolioID = p;
  taken.Description = "Taken";
  ASSERT_TRUE(taken.Save(false));
  DialogRecorder boxes;
  boxes.Answer(mrOk, " Taken ");
  boxes.Answer(mrOk);
  boxes.Answer(mrOk, "Free");
  std::string name = "  Taken ";
  EXPECT_TRUE(TPortfolioInterface::Instance().PromptTradeName(name, NewTradeID));
  EXPECT_EQ(name, "Free");
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[0].caption, "Enter Name");
  EXPECT_EQ(boxes.shown[0].text, "Enter a name for this analysis:");
  EXPECT_EQ(boxes.shown[0].defaultValue, "Taken 1");  // a new trade starts from an unused name
  EXPECT_EQ(boxes.shown[1].text, "A Trade with that name already exists. Please use another.");
  boxes.Answer(mrCancel);
  EXPECT_FALSE(TPortfolioInterface::Instance().PromptTradeName(name, taken.TradeID));
}

TEST_F(PortfolioStoreModelTest, WindowOpenersAskTheHostByClassCaption) {
  RecordingWindowHost host;
  TPortfolioInterface& pi = TPortfolioInterface::Instance();
  TTradeDetail detail;
  detail.Trade->TradeID = NewTradeID;
  detail.Trade->Kind = 1;
  TAccount account;
  account.Name = "Main";
  TPortfolio portfolio;
  portfolio.Name = "Growth";
  const TSymbolRec bhp = Sym("BHP");
  const struct {
    std::function<void()> Open;
    std::int32_t Usage;
    const char* ClassCaption;
    std::string Caption;
    bool PassesLockFlag;
  } cases[] = {
      {[&] { pi.ShowAccountDetail(account); }, 0, "Account Details", "Account Details - Main", false},
      {[&] { pi.ShowPortfolioDetail(portfolio); }, 0, "Portfolio Details", "Portfolio - Growth", false},
      {[&] { pi.ShowTradeOptionQuotes(&detail, &bhp, "x"); }, 0, "Option Quotes", "Series", false},
      {[&] { pi.ShowOptionAnalysis(detail, "Graph", true, {nullptr, &detail}, ""); }, 17, "Option Analysis",
       "NewTrade", false},
      {[&] { pi.ShowSymbolOptionAnalysis(bhp, "CrossTab"); }, 0, "Option Analysis", "BHP", false},
      {[&] { pi.ShowOptionGraphs(nullptr); }, 75, "Option Graphs", "Option Graphs", false},
      {[&] { pi.ShowOptionGraphs(&bhp); }, 75, "Option Graphs", "BHP Option Graphs", false},
      {[&] { pi.ShowFairValueCalculator(); }, 44, "Option Value", "Fair Value", true},
      {[&] { pi.ShowFairValue(bhp); }, 0, "Option Value", "Fair Value", true},
      {[&] { pi.ShowWarrantCalculator(); }, 24, "Warrant Value", "Warrant Value", true},
      {[&] { pi.ShowOptionQuotes("BHP", "ASX", 1); }, 77, "Option Quotes", "Series", false},
      {[&] { pi.ShowPositions("BHP", "ASX", 1); }, 84, "Positions", "BHP Positions", false},
      {[&] { pi.ShowWarrantsChain("BHP", "ASX", 1); }, 77, "Warrant Quotes", "Warrants Chain", false},
      {[&] { pi.ShowVolatilityCalculator(); }, 113, "Option Volatility Calculator", "Product Volatility", true},
      {[&] { pi.ShowValueCalculator(); }, 0, "Value Calculator", "Value Calculator", true},
      {[&] { pi.ShowEventsCalendar(); }, 52, "Events Calendar", "Brenlow (Street Events)", true},
      {[&] { pi.ShowOptionCrossTab(false); }, 17, "Option Analysis", "", false},
  };
  for (const auto& c : cases) {
    const std::size_t before = host.Windows.size();
    c.Open();
    ASSERT_EQ(host.Windows.size(), before + 1) << c.Caption;
    const auto& w = host.Windows.back();
    EXPECT_EQ(w.Request.Usage, c.Usage) << c.Caption;
    EXPECT_EQ(w.Request.ClassCaption, c.ClassCaption) << c.Caption;
    EXPECT_EQ(w.Request.Caption, c.Caption) << c.Caption;
    EXPECT_EQ(w.Request.PassLockFlag, c.PassesLockFlag) << c.Caption;
    // Painting is locked while the window opens: by the opener, or by the
    // host through the flag.
    EXPECT_NE(w.LockedByOpener, c.PassesLockFlag) << c.Caption;
    EXPECT_EQ(host.Depth(), 0);
  }
  // The analysis window gets the detail and only the compared ones given.
  EXPECT_EQ(host.Windows[3].Request.Compared.size(), 1u);
  EXPECT_EQ(host.Windows[3].Request.View, "Graph");
  // A new window gets a clone of its account.
  ASSERT_TRUE(host.Windows[0].Request.AccountClone);
  EXPECT_EQ(host.Windows[0].Request.AccountClone()->Name, "Main");

  // The modal ones.
  pi.ShowMaintenanceTool();
  pi.ShowSavedAnalyses();
  EXPECT_EQ(host.Modal, (std::vector<std::pair<std::int32_t, std::string>>{{49, "Database Maintenance Tool"},
                                                                           {0, "Saved Analyses"}}));

  // A positions file must exist before any window opens.
  const std::size_t before = host.Windows.size();
  try {
    pi.OpenPositionsFile((dir.Path() / "missing.opl").string());
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "File \"" + (dir.Path() / "missing.opl").string() + "\" not found!");
  }
  EXPECT_EQ(host.Windows.size(), before);
  const std::string file = (dir.Path() / "mine.opl").string();
  std::ofstream(file) << "x";
  pi.OpenPositionsFile(file);
  ASSERT_EQ(host.Windows.size(), before + 1);
  EXPECT_EQ(host.Windows.back().Request.File, file);
  EXPECT_EQ(host.Windows.back().Request.Usage, 84);
  EXPECT_EQ(host.Windows.back().Request.Caption, "Series");
}

}  // namespace
}  // namespace mivo::test
