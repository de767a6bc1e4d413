// The portfolio base model without a store: the repository's reference
// counts, transaction objects with their column texts and values, lists with
// running cash, split factors and lot-matched gains, and the portfolio, trade
// and trade-detail bases. Also built under AddressSanitizer, where the
// freeing orders below must neither leak nor free twice.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Formatting.h"
#include "portfolio/PortfolioClasses.h"
#include "tests/support/RecordingObserver.h"

namespace mivo::test {
namespace {

constexpr TDateTime kDay0 = 45000;  // day n of a fixture is kDay0 + n

class PortfolioBaseTest : public ::testing::Test {
protected:
  void SetUp() override { Repository().Clear(); }
  void TearDown() override {
    EXPECT_EQ(Repository().Count(), 0) << "a stored transaction outlived its holders";
    Repository().Clear();
  }
};

struct TRow {
  std::int32_t Id;
  std::uint8_t Type;
  const char* Code;
  int Day;
  double Quantity = 0;
  double Price = 0;
  double Total = 0;
  bool Exit = false;
};

// A transaction object over a kept row, holding the one reference.
std::unique_ptr<TTransBase> Make(const TRow& r) {
  TPersistedTransactionBase* s = Repository().AcquireByID<TPersistedTransactionBase>(r.Id);
  s->TransID = r.Id;
  s->TransType = r.Type;
  s->SetSymbolCode(r.Code);
  s->SetExchange("ASX");
  s->SetOccurrence(1);
  s->SetInstrument("Stock");
  s->FillDate = kDay0 + r.Day;
  s->FillQuantity = r.Quantity;
  s->FillPrice = r.Price;
  s->Total = r.Total;
  s->Exit = r.Exit;
  return std::make_unique<TTransaction>(s);
}

std::string Text(TTransBase& t, int column, const std::string& format = "0.00", double m = 1) {
  std::string text = "untouched";
  t.GetColumnTextFormatted(format, column, text, m);
  return text;
}

// ---------------------------------------------------------------------------
// Repository

int gFreed = 0;
class TCounted : public TRepositoryObject {
public:
  explicit TCounted(std::int32_t id) : TRepositoryObject(id) {}
  ~TCounted() override { ++gFreed; }
};
class TCountedChild : public TCounted {
public:
  using TCounted::TCounted;
};
class TOther : public TRepositoryObject {
public:
  explicit TOther(std::int32_t id) : TRepositoryObject(id) {}
};

TEST_F(PortfolioBaseTest, RepositoryCountsReferences) {
  gFreed = 0;
  TRepository& r = Repository();
  TCounted* a = r.AcquireByID<TCounted>(7);
  EXPECT_EQ(r.AcquireByID<TCounted>(7), a);
  EXPECT_EQ(a->RefCount, 2);
  r.ReleaseObject(a);
  EXPECT_EQ(gFreed, 0);
  r.ReleaseByID<TCounted>(7);
  EXPECT_EQ(gFreed, 1);
  EXPECT_EQ(r.Count(), 0);

  // Added only: the first release frees it.
  auto* added = new TCounted(8);
  EXPECT_EQ(r.AddObject(added), 0);
  EXPECT_EQ(r.AddObject(added), 0);
  EXPECT_EQ(added->RefCount, 0);
  r.ReleaseObject(added);
  EXPECT_EQ(gFreed, 2);

  // Classes tell objects apart; a base class finds a descendant.
  TCountedChild* child = r.AcquireByID<TCountedChild>(3);
  TOther* other = r.AcquireByID<TOther>(3);
  EXPECT_NE(static_cast<TRepositoryObject*>(child), static_cast<TRepositoryObject*>(other));
  EXPECT_EQ(r.AcquireByID<TCounted>(3), child);
  EXPECT_EQ(child->RefCount, 2);
  EXPECT_EQ(r.Count(), 2);
  r.ReleaseObject(child);
  r.ReleaseObject(child);
  r.ReleaseObject(other);
  EXPECT_EQ(r.Count(), 0);
}

TEST_F(PortfolioBaseTest, RepositoryRefusesObjectsItDoesNotKeep) {
  TRepository& r = Repository();
  TCounted* kept = r.AcquireByID<TCounted>(1);
  TCounted stranger(2);
  for (auto call : std::vector<std::function<void()>>{[&] { r.ReleaseObject(&stranger); },
                                                      [&] { r.AcquireObject(&stranger); },
                                                      [&] { r.ReleaseByID<TCounted>(2); },
                                                      [&] { r.ReleaseByID<TOther>(1); }}) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const ERepositoryError& e) {
      EXPECT_STREQ(e.what(), "TRepository: Object does not exist");
    }
    EXPECT_EQ(r.Count(), 1);
    EXPECT_EQ(kept->RefCount, 1);
  }
  r.ReleaseObject(kept);
}

TEST_F(PortfolioBaseTest, AnObjectReleasedWhileItNotifiesIsFreedAfterwards) {
  gFreed = 0;
  TCounted* a = Repository().AcquireByID<TCounted>(1);
  RecordingObserver first, second;
  a->Attach(&first);
  a->Attach(&second);
  // The last attached hears first and gives the last reference back.
  second.onUpdate = [&](std::int32_t, const std::string&) { Repository().ReleaseObject(a); };
  a->Notify(43, "1");
  EXPECT_EQ(first.calls.size(), 1u);  // the object was still there for it
  EXPECT_EQ(gFreed, 1);
  EXPECT_EQ(Repository().Count(), 0);
}

// ---------------------------------------------------------------------------
// Stored transactions and transaction objects

TEST_F(PortfolioBaseTest, NewStoredTransactionIsEmpty) {
  TPersistedTransactionBase t;
  for (std::int32_t id : {t.TransID, t.PortfolioID, t.AccountID, t.TradeID, t.NextID, t.OffsetID, t.ExternalID})
    EXPECT_EQ(id, -1);
  EXPECT_TRUE(t.AdjustAccountBalance);
  EXPECT_FALSE(t.Save());
  EXPECT_FALSE(t.Load(1));
  EXPECT_EQ(t.GetTypeText(), "None");
  t.TransType = ttDividendReInvestment;
  EXPECT_EQ(t.GetTypeText(), "Dividend ReInvestment");
  t.Status = fsPlaced;
  EXPECT_EQ(t.GetStatusText(), "Placed");
  // Clear keeps the fields it is not meant to touch.
  t.Locked = true;
  t.Reason = "why";
  t.Fees = 3;
  t.Clear();
  EXPECT_TRUE(t.Locked);
  EXPECT_EQ(t.Reason, "why");
  EXPECT_EQ(t.Fees, 0);
}

TEST_F(PortfolioBaseTest, CashAmountsAreSignedByDirection) {
  const struct {
    std::uint8_t Type;
    double Total;
    double Cash;
  } cases[] = {
      {ttBuy, 1000, -1000},
      {ttSell, 500, 500},
      {ttCashIn, 200, 200},
      {ttCashOut, -100, -100},  // stored negative, stays an outflow
      {ttInterestExpense, -7, -7},
      {ttMiscellaneousExpense, 5, -5},
      {ttMiscellaneousIncome, 5, 5},
      {ttDividendReInvestment, 3, 3},
      {ttDividendIncome, 4, 4},
      {ttInterestIncome, 6, 6},
      {ttStockSplit, 9, 0},
      {ttTransferStockIn, 9, 0},
      {ttTransferStockOut, -9, 0},
      {ttNone, 9, 0},
  };
  for (const auto& c : cases) {
    auto t = Make({1, c.Type, "BHP", 1, 0, 0, c.Total});
    EXPECT_DOUBLE_EQ(t->GetCashAmount(), c.Cash) << TransactionTypeText(c.Type);
  }
}

TEST_F(PortfolioBaseTest, SummaryTexts) {
  auto cashOut = Make({1, ttCashOut, "", 1, 0, 0, -100});
  EXPECT_EQ(cashOut->GetSummaryText(), "Cash Out: $100.00");
  auto cashIn = Make({2, ttCashIn, "", 1, 0, 0, 250.5});
  EXPECT_EQ(cashIn->GetSummaryText(), "Cash In: $250.50");
  auto buy = Make({3, ttBuy, "BHP", 1, 100, 10.5});
  EXPECT_EQ(buy->GetSummaryText(), "100 BHP @ $10.50");
  auto sell = Make({4, ttSell, "NAB", 1, 20, 3});
  EXPECT_EQ(sell->GetSummaryText(), "20 NAB @ $3.00");
  auto dividend = Make({5, ttDividendIncome, "NAB", 1, 0, 0, 8});
  EXPECT_EQ(dividend->GetSummaryText(), "");
}

// The column texts by transaction kind: an open buy, a consumed buy, a sell
// exit, a stock split and a cash movement.
TEST_F(PortfolioBaseTest, ColumnTextsByTypeAndColumn) {
  auto open = Make({1, ttBuy, "BHP", 1, 100, 10});
  open->Stored().Fees = 5;
  open->Stored().Margin = 40;
  open->Stored().Total = 1000;
  open->OpenQuantity = 100;
  open->MatchedCost = -1005;
  open->CurrentPrice = 12;
  open->RunningCash = -1000;
  auto consumed = Make({2, ttBuy, "BHP", 2, 50, 10});
  consumed->OpenQuantity = 0;
  auto exit = Make({3, ttSell, "BHP", 400, 150, 11, 1650, true});
  exit->RealisedProfit = 120;
  exit->MatchedCost = -1500;
  exit->DaysHeld = 400;
  auto split = Make({4, ttStockSplit, "BHP", 5, 2, 0});
  split->Stored().OldQuantity = 1;
  auto cash = Make({5, ttCashOut, "", 5, 0, 0, -100});

  const struct {
    TTransBase* T;
    int Column;
    const char* Text;
  } cases[] = {
      {open.get(), mdfFees, "5.00"},
      {cash.get(), mdfFees, "-"},
      {open.get(), mdfFillPrice, "10.00"},
      {exit.get(), mdfFillPrice, "-"},
      {split.get(), mdfEntryPrice, "-"},
      {cash.get(), mdfFillPrice, "-"},
      {open.get(), mdfFillQuantity, "100.00"},
      {split.get(), mdfFillQuantity, "2.00 for 1.00"},
      {cash.get(), mdfFillQuantity, "-"},
      {open.get(), mdfRunningCash, "-1000.00"},
      {open.get(), mdfSymbol, "BHP"},
      {open.get(), mdfRootProd, "BHP"},
      {cash.get(), mdfTotal, "-100.00"},
      {split.get(), mdfType, "Stock Split"},
      {open.get(), mdfStrikePrice, "-"},
      {open.get(), mdfInstrument, "Stock"},
      {open.get(), mdfLast, "12.00"},
      {open.get(), mdfMarginHeld, "40.00"},
      {consumed.get(), mdfMarginHeld, "-"},
      {exit.get(), mdfMarginHeld, "-"},
      // The unrealised profit is marked: 12 x 100 less the 1005 paid.
      {open.get(), mdfProfitDollars, "*195.00"},
      {consumed.get(), mdfProfitDollars, "-"},
      {exit.get(), mdfProfitDollars, "120.00"},
      {exit.get(), mdfProfitPercent, "-"},
      {consumed.get(), mdfProfitPercent, "-"},
      {open.get(), mdfMarketValue, "1200.00"},
      {consumed.get(), mdfMarketValue, "-"},
      {exit.get(), mdfMarketValue, "-"},
      {exit.get(), mdfExit, "Exit"},
      {open.get(), mdfExit, "Entry"},
      {exit.get(), mdfRealisedCost, "-1500.00"},
      {exit.get(), mdfRealisedProfit, "120.00"},
      {exit.get(), mdfPeriodHeld, "400 Days"},
      {open.get(), mdfBrokeragePercent, "0.50"},
      {cash.get(), mdfBrokeragePercent, "-"},
      {open.get(), mdfEntryValue, "1000.00"},
      {open.get(), mdfExchange, "ASX"},
      {open.get(), mdfConstruction, "+100 * BHP @ $10.000"},
      {exit.get(), mdfConstruction, "- 150 * BHP @ $11.000"},
      {open.get(), mdfTransStatus, "None"},
      {open.get(), mdfExitPrice, "-"},
      {exit.get(), mdfExitPrice, "11.00"},
      {open.get(), mdfTotalWithComm, "1005.00"},
      {open.get(), mdfAsk, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Text(*c.T, c.Column), c.Text) << DisplayFieldName(static_cast<TMivoDisplayField>(c.Column));

  // Amounts follow the multiplier; prices do not.
  EXPECT_EQ(Text(*open, mdfTotal, "0.00", 2), "2000.00");
  EXPECT_EQ(Text(*open, mdfFillPrice, "0.00", 2), "10.00");
  EXPECT_EQ(Text(*open, mdfProfitDollars, "0.00", 2), "*390.00");
  // Period held by format, and a holding of lots of two dates.
  EXPECT_EQ(Text(*exit, mdfPeriodHeld, "<>"), "> 1 yr");
  EXPECT_EQ(Text(*exit, mdfPeriodHeld, "Years"), "1.10 Years");
  exit->DaysHeld = 365;
  EXPECT_EQ(Text(*exit, mdfPeriodHeld, "<>"), "< 1 yr");
  exit->PartialHolding = true;
  EXPECT_EQ(Text(*exit, mdfPeriodHeld, "<>"), "Partial");
  // Dates as short dates, nothing for none.
  EXPECT_EQ(Text(*open, mdfFillDate), DateToStr(kDay0 + 1));
  EXPECT_EQ(Text(*open, mdfOrderDate), "");
}

TEST_F(PortfolioBaseTest, ColumnValues) {
  auto t = Make({1, ttBuy, "BHP", 1, 100, 10, 1000});
  t->Stored().Fees = 2;
  t->Stored().GST = 1;
  t->Stored().Commission = 4;
  t->Stored().Margin = 30;
  t->Stored().OrderQuantity = 120;
  t->OpenQuantity = 100;
  t->CurrentPrice = 11;
  t->MatchedCost = -1007;
  const struct {
    int Column;
    double Value;
  } cases[] = {{mdfFees, 7},           {mdfFillPrice, 10},        {mdfEntryPrice, 10},  {mdfAvgPrice, 10},
               {mdfFillQuantity, 100}, {mdfTotal, 1000},          {mdfMultiplier, 1},   {mdfMargin, 30},
               {mdfProfitDollars, 93}, {mdfMarketValue, 1100},    {mdfEntryValue, 1000}, {mdfOrderQuantity, 120},
               {mdfTotalWithComm, 1007}, {mdfProfitPercent, 93.0 / 30 * 100}, {mdfSymbol, 0}, {mdfDelta, 100}};  // 100 shares
  for (const auto& c : cases)
    EXPECT_NEAR(t->GetColumnValue(c.Column), c.Value, 1e-9)
        << DisplayFieldName(static_cast<TMivoDisplayField>(c.Column));
  std::string code = "x";
  t->GetColumnCodeText(mdfInstrument, code);
  EXPECT_EQ(code, "Stock");
  t->GetColumnCodeText(mdfSymbol, code);
  EXPECT_EQ(code, "");
}

TEST_F(PortfolioBaseTest, CompareByColumnBreaksTiesByDateThenId) {
  auto a = Make({5, ttBuy, "bhp", 2, 100, 10, 1000});
  auto b = Make({3, ttSell, "BHP", 2, 100, 12, 1000});
  auto c = Make({4, ttBuy, "AMP", 1, 50, 10, 500});
  EXPECT_EQ(a->CompareByColumn(*b, mdfNone), 0);
  EXPECT_LT(a->CompareByColumn(*b, mdfFillPrice), 0);
  EXPECT_GT(b->CompareByColumn(*a, mdfFillPrice), 0);
  // Same total and same symbol ignoring case: same day, so by id.
  EXPECT_GT(a->CompareByColumn(*b, mdfTotal), 0);
  EXPECT_GT(a->CompareByColumn(*b, mdfSymbol), 0);
  EXPECT_LT(b->CompareByColumn(*a, mdfSymbol), 0);
  EXPECT_GT(a->CompareByColumn(*c, mdfSymbol), 0);
  // A column of no order of its own: date first.
  EXPECT_GT(a->CompareByColumn(*c, mdfExchange), 0);
  EXPECT_LT(c->CompareByColumn(*a, mdfExchange), 0);
  EXPECT_LT(a->CompareByColumn(*b, mdfType), 0);  // "Buy" before "Sell"
  EXPECT_GT(b->CompareByColumn(*a, mdfType), 0);
}

TEST_F(PortfolioBaseTest, SettersMarkModifiedOnlyOnChange) {
  TTradeDetail detail;
  RecordingObserver watcher;
  detail.Attach(&watcher);
  auto owned = Make({1, ttBuy, "BHP", 1, 100, 10});
  TTransBase* t = owned.get();
  detail.AddTransaction(owned.release());
  detail.SetModified(false);  // taking a row marks the detail; the setters are what is tried here
  t->SetExchange("CHI-X");
  t->SetOccurrence(2);
  TSymbolRec root;
  root.Symbol = "BHP";
  t->SetRootSymbol(root);
  t->SetCurrentPrice(9);
  t->SetFillPrice(10);
  t->SetOrderInstructions("|");
  EXPECT_FALSE(t->Modified);
  EXPECT_FALSE(detail.IsModified());
  EXPECT_EQ(t->GetExchange(), "CHI-X");
  EXPECT_EQ(t->GetOccurrence(), 2);
  t->SetFillPrice(11);
  EXPECT_TRUE(t->Modified);
  EXPECT_TRUE(detail.IsModified());
  ASSERT_FALSE(watcher.calls.empty());
  EXPECT_EQ(watcher.calls.back().kind, kNotifyTradeDetailChanged);
  // A failed save leaves it modified; any reload clears it.
  EXPECT_FALSE(t->Save());
  EXPECT_TRUE(t->Modified);
  EXPECT_FALSE(t->Reload(1));
  EXPECT_FALSE(t->Modified);
  t->SetOrderInstructions("placed|ok");
  EXPECT_TRUE(t->Modified);
  EXPECT_EQ(t->GetOrderInstruction1(), "placed");
  detail.Detach(&watcher);
}

// ---------------------------------------------------------------------------
// Lists: ids, running cash, exit flags, splits, gains

TEST_F(PortfolioBaseTest, TransactionIdOrder) {
  const struct {
    std::int32_t A, B;
    int Sign;
  } cases[] = {{1, 2, -1}, {2, 1, 1}, {3, 3, 0}, {-1, -2, -1}, {-2, -1, 1}, {-1, 5, 1}, {5, -1, -1}, {0, -1, -1}};
  for (const auto& c : cases) {
    const int r = CompareTransIDs(c.A, c.B);
    EXPECT_EQ((r > 0) - (r < 0), c.Sign) << c.A << " " << c.B;
  }
  TTransBaseList list;
  for (std::int32_t id : {7, -2, 3, -1}) list.AddSorted(Make({id, ttBuy, "BHP", 4}));
  std::vector<std::int32_t> ids;
  for (TTransBase* t : list.Items()) ids.push_back(t->GetTransID());
  EXPECT_EQ(ids, (std::vector<std::int32_t>{3, 7, -1, -2}));
}

TEST_F(PortfolioBaseTest, RunningCash) {
  TTransBaseList list;
  list.AddSorted(Make({3, ttCashOut, "", 3, 0, 0, -100}));
  list.AddSorted(Make({1, ttCashIn, "", 1, 0, 0, 500}));
  list.AddSorted(Make({2, ttDividendReInvestment, "BHP", 2, 0, 0, 40}));
  std::vector<double> cash;
  for (TTransBase* t : list.Items()) cash.push_back(t->RunningCash);
  EXPECT_EQ(cash, (std::vector<double>{500, 500, 400}));
}

TEST_F(PortfolioBaseTest, NetQuantityAndColumnSums) {
  TTransBaseList list;
  list.AddSorted(Make({1, ttBuy, "BHP", 1, 100.7, 10, 1000}));
  list.AddSorted(Make({2, ttSell, "bhp", 2, 30, 12, 360}));
  list.AddSorted(Make({3, ttTransferStockIn, "BHP", 3, 50}));
  list.AddSorted(Make({4, ttDividendReInvestment, "BHP", 4, 10}));
  list.AddSorted(Make({5, ttBuy, "NAB", 4, 7, 1, 7}));
  list.GetItem(1)->Stored().Locked = true;
  TSymbolRec bhp;
  bhp.Symbol = "BHP";
  bhp.Exchange = "ASX";
  bhp.Occurrence = 1;
  int locked = -1;
  EXPECT_EQ(list.NetQuantity(bhp, locked), 70);
  EXPECT_EQ(locked, 1);
  EXPECT_EQ(list.SumColumn(mdfTranCount, true, 5), 5);
  EXPECT_DOUBLE_EQ(list.SumColumn(mdfTotal, false, 1), 1367);
  EXPECT_DOUBLE_EQ(list.SumColumn(mdfTotal, true, 1), -1000 + 360 - 7);
  EXPECT_EQ(list.CountOfSymbol(bhp), 4);
  EXPECT_EQ(list.IndexOfUnlocked(bhp), 0);
  EXPECT_EQ(list.IDsOfSymbol(bhp), (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_FALSE(list.AllSameSymbol());
  EXPECT_EQ(list.EarliestFillDate(), kDay0 + 1);
  EXPECT_EQ(list.LatestFillDate(), kDay0 + 4);
}

TEST_F(PortfolioBaseTest, ExitFlagsFollowAPositionThatTurns) {
  TTransBaseList list;
  list.Add(Make({1, ttBuy, "BHP", 1, 100}).release());
  list.Add(Make({2, ttBuy, "NAB", 1, 10}).release());
  list.Add(Make({3, ttSell, "BHP", 2, 150}).release());  // closes 100 and opens a short of 50
  list.Add(Make({4, ttBuy, "BHP", 3, 50}).release());    // closes the short
  list.Add(Make({5, ttSell, "BHP", 4, 20}).release());   // a new position
  list.Add(Make({6, ttSell, "NAB", 5, 10}).release());
  list.Add(Make({7, ttBuy, "BHP", 6, 0}).release());     // nothing filled: left alone
  list.GetItem(6)->Stored().Exit = true;
  list.AssignExitFlags();
  std::vector<bool> exits;
  for (TTransBase* t : list.Items()) exits.push_back(t->IsExit());
  EXPECT_EQ(exits, (std::vector<bool>{false, false, true, true, false, true, true}));
}

TEST_F(PortfolioBaseTest, SplitFactorsAsOfADate) {
  TPortfolioBase p;
  p.SetAsOfDate(kDay0 + 100);
  auto add = [&](const TRow& r) {
    TTransBase* t = Make(r).release();
    p.AddTransaction(t);
    return t;
  };
  TTransBase* two = add({1, ttStockSplit, "BHP", 10, 2});
  two->Stored().OldQuantity = 1;
  TTransBase* three = add({2, ttStockSplit, "BHP", 20, 3});
  three->Stored().OldQuantity = 1;
  TTransBase* other = add({3, ttStockSplit, "NAB", 15, 5});
  other->Stored().OldQuantity = 1;
  p.Splits->RecalculateFactors();
  std::vector<TTransBase*> buys;
  for (int day : {5, 10, 15, 25}) buys.push_back(add({10 + day, ttBuy, "BHP", day, 100, 12}));
  std::vector<double> factors;
  for (TTransBase* b : buys) factors.push_back(b->GetSplitFactor());
  EXPECT_EQ(factors, (std::vector<double>{6, 6, 3, 1}));
  EXPECT_DOUBLE_EQ(buys[0]->GetAdjustedPrice(), 2);
  EXPECT_DOUBLE_EQ(buys[0]->GetAdjustedQuantity(), 600);

  p.Splits->SetAsOfDate(kDay0 + 12);
  factors.clear();
  for (TTransBase* b : buys) factors.push_back(b->GetSplitFactor());
  EXPECT_EQ(factors, (std::vector<double>{2, 2, 1, 1}));

  // A split with no old quantity adjusts nothing rather than making every
  // price of the symbol infinite.
  TTransBase* broken = add({4, ttStockSplit, "NAB", 30, 4});
  TTransBase* nab = add({5, ttBuy, "NAB", 20, 10, 3});
  EXPECT_EQ(broken->GetOldQuantity(), 0);
  EXPECT_EQ(nab->GetSplitFactor(), 1);
  EXPECT_TRUE(std::isfinite(nab->GetAdjustedPrice()));

  // Without an owner there is no adjustment.
  auto loose = Make({99, ttBuy, "BHP", 5, 100, 12});
  EXPECT_EQ(loose->GetSplitFactor(), 1);
}

struct TGainsCase {
  const char* Name;
  int Method;
  std::vector<TRow> Rows;
  double Matched;   // of the exit (the last row)
  double Realised;  // of the exit
  bool Partial;
  int DaysHeld;
  std::vector<std::int32_t> Open;  // open quantity of each row
};

TEST_F(PortfolioBaseTest, GainsByLotMatching) {
  const std::vector<TRow> twoLots = {{1, ttBuy, "BHP", 1, 100, 10}, {2, ttBuy, "BHP", 5, 100, 12},
                                     {3, ttSell, "BHP", 10, 150, 15, 0, true}};
  const TGainsCase cases[] = {
      {"first in first out", 1, twoLots, -1600, 2250 - 1600, true, 9, {0, 50, 0}},
      {"last in first out", 0, twoLots, -1700, 2250 - 1700, true, 9, {50, 0, 0}},
      {"a whole lot", 0,
       {{1, ttBuy, "BHP", 1, 100, 10}, {2, ttBuy, "BHP", 5, 100, 12}, {3, ttSell, "BHP", 10, 100, 15, 0, true}},
       -1200, 300, false, 5, {100, 0, 0}},
      {"an excess is ignored", 1,
       {{1, ttBuy, "BHP", 1, 100, 10}, {3, ttSell, "BHP", 10, 250, 15, 0, true}},
       -1000, 3750 - 1000, false, 9, {0, 0}},
      {"no lots", 1, {{3, ttSell, "BHP", 10, 250, 15, 0, true}}, 0, 3750, false, 0, {0}},
  };
  for (const auto& c : cases) {
    TTransBaseList list;
    for (const TRow& r : c.Rows) list.Add(Make(r).release());
    list.CalculateGains(c.Method);
    TTransBase* exit = list.GetItem(list.Count() - 1);
    EXPECT_NEAR(exit->MatchedCost, c.Matched, 1e-9) << c.Name;
    EXPECT_NEAR(exit->RealisedProfit, c.Realised, 1e-9) << c.Name;
    EXPECT_EQ(exit->PartialHolding, c.Partial) << c.Name;
    EXPECT_EQ(exit->DaysHeld, c.DaysHeld) << c.Name;
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list[i]->OpenQuantity, c.Open[i]) << c.Name << " row " << i;
  }
}

TEST_F(PortfolioBaseTest, OpenLotsCarryTheirCostAndBrokerage) {
  TTransBaseList list;
  list.Add(Make({1, ttBuy, "BHP", 1, 100, 10}).release());
  list.Add(Make({2, ttSell, "BHP", 3, 40, 12, 0, true}).release());
  list.Add(Make({3, ttSell, "NAB", 1, 10, 5}).release());  // a short entry
  list.Add(Make({4, ttBuy, "NAB", 2, 10, 4, 0, true}).release());
  list[0]->Stored().Commission = 10;
  list[1]->Stored().Commission = 5;
  list[2]->Stored().Commission = 2;
  list[3]->Stored().Commission = 1;
  list.CalculateGains(1);
  // 60 of 100 left: 60% of the cost and of the brokerage.
  EXPECT_EQ(list[0]->OpenQuantity, 60);
  EXPECT_NEAR(list[0]->MatchedCost, -600 - 6, 1e-9);
  EXPECT_NEAR(list[1]->MatchedCost, -400 - 4, 1e-9);
  EXPECT_NEAR(list[1]->RealisedProfit, (480 - 5) - 404, 1e-9);
  // The short: proceeds 50 less 2, bought back for 40 plus 1.
  EXPECT_NEAR(list[3]->MatchedCost, 52, 1e-9);
  EXPECT_NEAR(list[3]->RealisedProfit, 52 - 41, 1e-9);
  EXPECT_EQ(list[2]->OpenQuantity, 0);
  EXPECT_EQ(list[0]->DaysHeld, DayNumber(Today()) - DayNumber(kDay0 + 1));
  // The open profit at 11: 660 less the 606 paid.
  list[0]->CurrentPrice = 11;
  EXPECT_NEAR(list[0]->GetProfit(), 54, 1e-9);
}

// ---------------------------------------------------------------------------
// Portfolio, trade and trade-detail bases

TEST_F(PortfolioBaseTest, PortfolioPassesNotificationsOn) {
  struct TWatched : TPortfolioBase {
    std::vector<std::string> seen;
    int TransactionAdded(const std::string& id) override {
      seen.push_back("added " + id);
      return 0;
    }
    void TransactionChanged(const std::string& id) override { seen.push_back("changed " + id); }
    void QuoteArrived(const std::string& key) override { seen.push_back("quote " + key); }
  } p;
  RecordingObserver window;
  p.Attach(&window);
  TTransBase* t = Make({5, ttBuy, "BHP", 1, 100, 10}).release();
  p.AddTransaction(t);
  TPersistedTransactionBase* stored = t->StoredPtr();
  stored->Notify(kNotifyTransactionAdded, "5");
  stored->Notify(kNotifyTransactionEdited, "5");
  p.Update(62, "BHP;ASX;1");
  // The deletion frees the object and its row while the row is telling.
  stored->Notify(kNotifyTransactionDeleted, "5");
  EXPECT_EQ(p.StoredTransactions->Count(), 0);
  EXPECT_EQ(p.seen, (std::vector<std::string>{"added 5", "changed 5", "quote BHP;ASX;1"}));
  std::vector<std::int32_t> kinds;
  for (const auto& call : window.calls) kinds.push_back(call.kind);
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{41, 42, 62, 43}));
  EXPECT_EQ(window.calls.back().data, "5");
  p.Detach(&window);
}

TEST_F(PortfolioBaseTest, TradeStatusesAndTitles) {
  TTradeBaseList trades;
  for (std::uint8_t status : {tsActive, tsClosed, tsActive, tsActive}) {
    auto t = std::make_unique<TTradeBase>();
    t->Status = status;
    trades.Add(std::move(t));
  }
  EXPECT_EQ(trades.IndexOfStatus(2, 1u << tsActive), 3);
  EXPECT_EQ(trades.IndexOfStatus(0, 1u << tsClosed), 1);
  EXPECT_EQ(trades.IndexOfStatus(1, 1u << tsClosed), -1);

  const struct {
    std::uint8_t Kind;
    std::int32_t Id;
    const char* Name;
    const char* Description;
    const char* In;
    const char* Title;
    const char* Short;
  } cases[] = {
      {1, 12, "", "", "keep", "Trade for BHP", "Trade 12"},
      {1, NewTradeID, "", "", "keep", "Trade for BHP", "NewTrade"},
      {2, NewTradeID, "", "", "keep", "New Option Trade", "NewTrade"},
      {2, 12, "", "", "keep", "Trade for NAB Option", "Trade 12"},
      {3, NewTradeID, "", "", "", "New Option Strategy", "NewStrategy4"},
      {3, 12, "", "Straddle", "", "Straddle", "Strategy 12"},
      {3, 12, "Mine", "Straddle", "given", "Mine", "given"},
      {8, 12, "", "", "keep", "", ""},
      {5, 12, "", "", "keep", "Trade for BHP", "keep"},
  };
  for (const auto& c : cases) {
    TTradeBase t;
    t.Kind = c.Kind;
    t.TradeID = c.Id;
    t.Name = c.Name;
    t.Description = c.Description;
    t.SymbolCode = "BHP";
    t.Underlying.Symbol = "NAB";
    t.StrategyNumber = 4;
    std::string text = c.In;
    t.GetShortTitle(text);
    EXPECT_EQ(t.GetTitle(), c.Title) << int(c.Kind) << " " << c.Id;
    EXPECT_EQ(text, c.Short) << int(c.Kind) << " " << c.Id;
  }
  TTradeBase bin;
  bin.Kind = 8;
  EXPECT_EQ(bin.GetTradeName(), "No Trade");
  bin.Kind = 1;
  bin.TradeID = 3;
  EXPECT_EQ(bin.GetTradeName(), "Trade 3");
}

TEST_F(PortfolioBaseTest, TradeListSumsAndFinds) {
  TTradeBaseList trades;
  const struct {
    const char* Code;
    std::uint8_t Kind, Status;
    double Total;
  } rows[] = {{"BHP", 1, tsActive, 100}, {"NAB", 8, tsActive, 7}, {"AMP", 1, tsClosed, 50}, {"CBA", 8, tsClosed, 3}};
  std::int32_t id = 1;
  for (const auto& r : rows) {
    auto t = std::make_unique<TTradeBase>();
    t->SymbolCode = r.Code;
    t->Kind = r.Kind;
    t->Status = r.Status;
    t->TradeID = id;
    t->AddTransaction(Make({id++, ttBuy, r.Code, 1, 10, r.Total / 10, r.Total}).release());
    trades.Add(std::move(t));
  }
  EXPECT_EQ(trades.IndexOfSymbolCode("amp"), 2);
  EXPECT_EQ(trades.IndexOfTradeID(4), 3);
  EXPECT_EQ(trades.IndexOfTradeID(5), -1);
  const std::uint32_t all = (1u << tsActive) | (1u << tsClosed);
  EXPECT_DOUBLE_EQ(trades.SumColumnByStatus(1u << tsActive, mdfTotal, false, 1), 107);
  EXPECT_DOUBLE_EQ(trades.SumColumnByStatus(all, mdfTotal, true, 1), -160);
  trades.SetPricesAndDate(2, kDay0 + 3);
  EXPECT_EQ(trades.GetTrade(0)->PriceDate, kDay0 + 3);
  // Single-symbol trades: 10 held at 2.
  EXPECT_DOUBLE_EQ(trades.SumColumnByStatus(all, mdfMarketValue, false, 1), 80);
  trades.RemoveTradeType(8);
  ASSERT_EQ(trades.Count(), 2);
  EXPECT_EQ(trades.GetTrade(1)->SymbolCode, "AMP");
  // A list that does not own leaves the objects to whoever does.
  TTransBaseStoreList keeper;
  for (int i = 0; i < trades.Count(); ++i)
    for (TTransBase* t : trades.GetTrade(i)->TradeTransactions->Items()) keeper.Add(t);
  trades.SetOwnsTransactions(false);
  trades.Clear();
  EXPECT_EQ(keeper.Count(), 2);
  EXPECT_EQ(keeper[0]->GetSymbolCode(), "BHP");

  TPortfolioBase strategies;
  strategies.PortfolioType = 1;
  auto option = Make({9, ttBuy, "BHPZZ9", 1});
  option->Stored().SetInstrument("Option");
  EXPECT_EQ(TradeKindOf(*option, nullptr), 2);
  EXPECT_EQ(TradeKindOf(*option, &strategies), 3);
  option->Stored().SetInstrument("Future");
  EXPECT_EQ(TradeKindOf(*option, &strategies), 5);
  option->Stored().SetInstrument("");
  EXPECT_EQ(TradeKindOf(*option, nullptr), 0);
}

TEST_F(PortfolioBaseTest, TradeAggregatesAndColumns) {
  TTradeBase empty;
  EXPECT_TRUE(empty.IsSingleSymbol());
  EXPECT_EQ(empty.PointSize, 1);
  EXPECT_EQ(empty.PointValue, 1);
  EXPECT_EQ(empty.GetNetQuantity(), 0);
  EXPECT_EQ(empty.GetAveragePrice(), 0);
  EXPECT_EQ(empty.GetDirection(), 0);

  for (std::uint8_t kind : {std::uint8_t(2), std::uint8_t(1)}) {
    TTradeBase t;
    t.Kind = kind;
    t.TradeID = 9;
    t.AddTransaction(Make({1, ttBuy, "BHPZZ9", 1, 10, 2}).release());
    t.AddTransaction(Make({2, ttSell, "BHPZZ8", 1, 10, 1, 0}).release());
    t.TradeTransactions->CalculateGains(1);
    for (TTransBase* x : t.TradeTransactions->Items()) x->CurrentPrice = 3;
    std::string qty, last, value, name;
    t.GetColumnText("0.00", mdfFillQuantity, qty, 1);
    t.GetColumnText("0.00", mdfLast, last, 1);
    t.GetColumnText("0.00", mdfMarketValue, value, 1);
    t.GetColumnText("0.00", mdfTradeSymbol, name, 1);
    EXPECT_EQ(t.GetSymbolList(), "BHPZZ8, BHPZZ9");
    EXPECT_EQ(name, "Trade 9");
    if (kind == 2) {
      EXPECT_EQ(qty, "-");
      EXPECT_EQ(last, "-");
    } else {
      EXPECT_EQ(qty, "0.00");
      EXPECT_EQ(last, "0.00");
      // Two symbols: the transactions' market values, bought less sold.
      EXPECT_EQ(value, "0.00");
    }
    EXPECT_EQ(t.GetDirection(), 1);
    EXPECT_DOUBLE_EQ(t.GetNetCash(), -20 + 10);
  }

  TTradeBase single;
  single.AddTransaction(Make({1, ttBuy, "BHP", 1, 100, 10}).release());
  single.AddTransaction(Make({2, ttBuy, "BHP", 2, 100, 12}).release());
  single.AddTransaction(Make({3, ttSell, "BHP", 3, 50, 15, 0, true}).release());
  single.SetLotMethod(1);
  single.SetCurrentPrice(20);
  EXPECT_EQ(single.GetNetQuantity(), 150);
  EXPECT_DOUBLE_EQ(single.GetAveragePrice(), 11);
  EXPECT_DOUBLE_EQ(single.GetAverageCost(), 1650);
  EXPECT_DOUBLE_EQ(single.GetMarketValue(), 3000);
  EXPECT_DOUBLE_EQ(single.GetRealisedProfit(), 750 - 500);
  EXPECT_EQ((*single.TradeTransactions)[2]->GetCurrentPrice(), 20);
  TSymbolRec rec;
  single.GetSymbol(rec);
  EXPECT_EQ(rec.Symbol, "BHP");  // from the first transaction
}

TEST_F(PortfolioBaseTest, TradeDetailFollowsItsAsOfDate) {
  TPortfolio portfolio;
  portfolio.ID = 4;
  for (const TRow& r : std::vector<TRow>{{1, ttBuy, "BHP", 1, 100, 10},
                                         {2, ttBuy, "BHP", 5, 100, 12},
                                         {3, ttSell, "BHP", 10, 150, 15, 0, true},
                                         {4, ttBuy, "NAB", 2, 10, 1}}) {
    TTransBase* t = Make(r).release();
    t->Stored().TradeID = r.Id == 4 ? 8 : 9;
    portfolio.AddTransaction(t);
  }
  TTradeDetail detail;
  detail.Trade->TradeID = 9;
  detail.LoadTradeFrom(portfolio, 9);
  EXPECT_TRUE(detail.Loaded);
  EXPECT_EQ(detail.StoredTransactions->Count(), 3);
  EXPECT_EQ(detail.ID, 4);
  detail.SetAsOfDate(kDay0 + 20);
  ASSERT_EQ(detail.Trade->TradeTransactions->Count(), 3);
  TTransBase* sell = (*detail.Trade->TradeTransactions)[2];
  EXPECT_NEAR(sell->MatchedCost, -1600, 1e-9);  // first in first out
  EXPECT_EQ(sell->Owner, &detail);
  // The same date again does nothing; another date recalculates.
  detail.Trade->SetLotMethod(0);
  EXPECT_NEAR(sell->MatchedCost, -1700, 1e-9);
  detail.SetAsOfDate(kDay0 + 20);
  EXPECT_NEAR(sell->MatchedCost, -1700, 1e-9);
  detail.SetAsOfDate(kDay0 + 21);
  EXPECT_NEAR(sell->MatchedCost, -1600, 1e-9);
  // Before the sell only the buys show.
  detail.SetAsOfDate(kDay0 + 6);
  EXPECT_EQ(detail.Trade->TradeTransactions->Count(), 2);
  EXPECT_EQ(detail.GetDaysInTrade(), 5);
  detail.SetAsOfDate(kDay0 + 30);
  EXPECT_EQ(detail.GetDaysInTrade(), 29);
  detail.Trade->Status = tsClosed;
  EXPECT_EQ(detail.GetDaysInTrade(), 9);
  EXPECT_EQ(detail.GetDirectionText(), "Long");
  detail.BuildHoldings();
  ASSERT_EQ(detail.Holdings.size(), 1u);
  EXPECT_EQ(detail.Holdings[0].Quantity, 50);
  EXPECT_EQ(detail.Holdings[0].TradeID, 9);
  // The row objects are shared with the portfolio, the objects are not.
  EXPECT_EQ((*detail.StoredTransactions)[0]->StoredPtr(), (*portfolio.StoredTransactions)[0]->StoredPtr());
  EXPECT_NE((*detail.StoredTransactions)[0], (*portfolio.StoredTransactions)[0]);
}

TEST_F(PortfolioBaseTest, RemovingFromATradeDetailListsSavedIds) {
  TTradeDetail detail;
  detail.Trade->TradeID = 9;
  TTransBase* saved = Make({12, ttBuy, "BHP", 1, 100, 10}).release();
  TTransBase* unsaved = Make({-3, ttBuy, "BHP", 2, 100, 10}).release();
  detail.AddTransaction(saved);
  detail.AddTransaction(unsaved);
  detail.SetAsOfDate(kDay0 + 5);
  detail.SetModified(false);  // taking rows marks the detail; removing is what is tried here
  EXPECT_TRUE(detail.RemoveTransaction(unsaved));
  EXPECT_TRUE(detail.DeletedIDs.empty());
  EXPECT_FALSE(detail.IsModified());
  EXPECT_TRUE(detail.RemoveTransactionByID("12"));
  EXPECT_EQ(detail.DeletedIDs, (std::vector<std::int32_t>{12}));
  EXPECT_TRUE(detail.IsModified());
  EXPECT_EQ(detail.StoredTransactions->Count(), 0);
  EXPECT_EQ(detail.Transactions->Count(), 0);
  EXPECT_FALSE(detail.RemoveTransactionByID("12"));
}

// A row whose store keeps a saved copy and counts the reloads.
class TSavedRow : public TPersistedTransactionBase {
public:
  using TPersistedTransactionBase::TPersistedTransactionBase;
  bool Load(std::int32_t id) override {
    ++Loads;
    if (id == 13) return false;
    FillPrice = SavedPrice;
    return true;
  }
  double SavedPrice = 10;
  int Loads = 0;
};

TEST_F(PortfolioBaseTest, RevertingATradeDetailReloadsItsModifiedRows) {
  TTradeDetail detail;
  detail.Trade->TradeID = 9;
  std::vector<TSavedRow*> rows;
  for (std::int32_t id : {11, 12, -1}) {
    TSavedRow* row = Repository().AcquireByID<TSavedRow>(id);
    row->TransID = id;
    row->TransType = ttBuy;
    row->FillPrice = 10;
    row->FillDate = kDay0;
    rows.push_back(row);
    detail.AddTransaction(new TTransaction(row));
  }
  detail.SetAsOfDate(kDay0 + 1);
  (*detail.Transactions)[0]->SetFillPrice(11);
  (*detail.Transactions)[2]->SetFillPrice(11);
  EXPECT_TRUE(detail.IsModified());
  EXPECT_TRUE(detail.RevertTransactions());
  EXPECT_FALSE(detail.IsModified());
  EXPECT_EQ(rows[0]->Loads, 1);
  EXPECT_EQ(rows[0]->FillPrice, 10);
  EXPECT_EQ(rows[1]->Loads, 0);  // not modified
  EXPECT_EQ(rows[2]->Loads, 0);  // never saved
  // Not modified: nothing to do.
  EXPECT_TRUE(detail.RevertTransactions());
  // A new trade is not reverted.
  (*detail.Transactions)[1]->SetFillPrice(13);
  detail.Trade->TradeID = NewTradeID;
  EXPECT_TRUE(detail.RevertTransactions());
  EXPECT_EQ(rows[1]->Loads, 0);

  // A reload that fails is reported, and the detail is clean all the same.
  TSavedRow* lost = Repository().AcquireByID<TSavedRow>(13);
  lost->TransID = 13;
  lost->TransType = ttBuy;
  lost->FillDate = kDay0;
  detail.Trade->TradeID = 9;
  detail.AddTransaction(new TTransaction(lost));
  detail.SetAsOfDate(kDay0 + 2);
  (*detail.Transactions)[0]->SetFillPrice(12);
  const int at = detail.Transactions->IndexOfTransID(13);
  ASSERT_GE(at, 0);
  (*detail.Transactions)[at]->SetFillPrice(12);
  EXPECT_FALSE(detail.RevertTransactions());
  EXPECT_FALSE(detail.IsModified());
  EXPECT_EQ(rows[0]->FillPrice, 10);
}

TEST_F(PortfolioBaseTest, ObjectsFreedInEveryOrder) {
  auto fill = [](TPortfolioBase& p) {
    for (const TRow& r : std::vector<TRow>{{1, ttBuy, "BHP", 1, 100, 10},
                                           {2, ttStockSplit, "BHP", 2, 2},
                                           {3, ttSell, "BHP", 3, 50, 12, 0, true}}) {
      TTransBase* t = Make(r).release();
      t->Stored().TradeID = 9;
      t->Stored().OldQuantity = 1;
      p.AddTransaction(t);
    }
    p.SetAsOfDate(kDay0 + 10);
  };
  {
    // The portfolio goes first, its trade detail afterwards.
    auto portfolio = std::make_unique<TPortfolio>();
    fill(*portfolio);
    auto detail = std::make_unique<TTradeDetail>();
    detail->Trade->TradeID = 9;
    detail->LoadTradeFrom(*portfolio, 9);
    detail->SetAsOfDate(kDay0 + 10);
    portfolio.reset();
    EXPECT_EQ(Repository().Count(), 3);
    EXPECT_EQ(detail->Trade->GetNetQuantity(), 150);
    (*detail->StoredTransactions)[0]->StoredPtr()->Notify(kNotifyTransactionDeleted, "1");
    EXPECT_EQ(detail->StoredTransactions->Count(), 2);
  }
  {
    // A detail loaded again, and cleared, after its trade was filled.
    TPortfolio portfolio;
    fill(portfolio);
    TTradeDetail detail;
    detail.Trade->TradeID = 9;
    detail.LoadTradeFrom(portfolio, 9);
    detail.SetAsOfDate(kDay0 + 10);
    detail.LoadTradeFrom(portfolio, 9);
    EXPECT_EQ(detail.Trade->TradeTransactions->Count(), 0);
    EXPECT_EQ(detail.Trade->GetNetQuantity(), 0);
    detail.SetAsOfDate(kDay0 + 11);
    EXPECT_EQ(detail.Trade->GetNetQuantity(), 150);
    detail.Clear();
    EXPECT_EQ(detail.Trade->GetNetQuantity(), 0);
    EXPECT_EQ(detail.Transactions->Count(), 0);
    TPortfolio copy;
    copy.Assign(portfolio);
    detail.Assign(copy);
    EXPECT_EQ(detail.Trade->GetNetQuantity(), 150);
    detail.Assign(portfolio);
    EXPECT_EQ(detail.Trade->GetNetQuantity(), 150);
  }
  {
    // The detail goes first.
    auto portfolio = std::make_unique<TPortfolio>();
    fill(*portfolio);
    auto detail = std::make_unique<TTradeDetail>();
    detail->LoadTradeFrom(*portfolio, 9);
    detail.reset();
    EXPECT_EQ((*portfolio->StoredTransactions)[0]->Stored().RefCount, 1);
    portfolio->Clear();
    EXPECT_EQ(Repository().Count(), 0);
  }
  {
    // A copied portfolio, a cleared detail, and a row never kept.
    TPortfolio a;
    fill(a);
    TPortfolio b;
    b.Assign(a);
    EXPECT_EQ(b.Splits->Count(), 1);
    TTradeDetail detail;
    detail.LoadTradeFrom(b, 9);
    detail.ClearTransactions();
    EXPECT_EQ(detail.DeletedIDs.size(), 3u);
    auto loose = std::make_unique<TTransaction>(new TPersistedTransactionBase());
    auto twin = loose->Clone();
    EXPECT_EQ(twin->StoredPtr(), loose->StoredPtr());
    loose.reset();
    twin.reset();
    auto freed = std::make_unique<TTransaction>(new TPersistedTransactionBase());
    freed->FreeStoredTransaction();
    EXPECT_EQ(freed->StoredPtr(), nullptr);
  }
  EXPECT_TRUE(Repository().Portfolios.empty());
}

}  // namespace
}  // namespace mivo::test
