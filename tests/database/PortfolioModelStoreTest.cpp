// The portfolio model over the store: stored transactions saving, deleting
// and telling their portfolios, the totals through the symbols source, the
// lists filled from the table and from store lists, and the small helpers
// of the investment report.
#include <sys/resource.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

#include "portfolio/PortfolioInterface.h"
#include "tests/database/StoresFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/portfolio/PortfolioFakes.h"

namespace mivo::test {
namespace {

struct TRecorder : IObserver {
  void Update(std::int32_t kind, const std::string& data) override { Heard.emplace_back(kind, data); }
  std::vector<std::pair<std::int32_t, std::string>> Heard;
};

class PortfolioModelStoreTest : public StoresFixture {
protected:
  // A new stored transaction, not yet written.
  static TPersistedTransaction* Fresh(std::int32_t portfolio, std::int32_t account, std::uint8_t type,
                                      const std::string& code, TDateTime fill, std::int32_t trade = NoTradeID) {
    auto* t = new TPersistedTransaction;
    t->PortfolioID = portfolio;
    t->AccountID = account;
    t->TransType = type;
    t->Symbol = Sym(code, "ASX", "Stock");
    t->FillDate = fill;
    t->FillType = 3;
    t->TradeID = trade;
    return t;
  }
  // Wraps it in an object and saves it through that object, which keeps it;
  // every portfolio that shows the row holds a share too.
  static std::unique_ptr<TTransBase> Saved(TPersistedTransaction* t, std::int32_t holders = 1) {
    std::unique_ptr<TTransBase> object = MakeTransactionWrapper(t);
    EXPECT_TRUE(object->Save());
    EXPECT_GE(Repository().IndexOf(t), 0);
    EXPECT_EQ(t->RefCount, holders);
    return object;
  }
};

TEST_F(PortfolioModelStoreTest, SaveTellsAddedOnceThenChanged) {
  TRecorder heard;
  TPortfolio portfolio;
  portfolio.ID = 1;
  portfolio.Attach(&heard);

  TPersistedTransaction* stored = Fresh(1, 1, ttBuy, "BHP", 45000, NewTradeID);
  TRecorder direct;
  stored->Attach(&direct);
  std::unique_ptr<TTransBase> object = Saved(stored, 2);
  // The new trade was written first and the row carries its id.
  EXPECT_GT(stored->TradeID, 0);
  EXPECT_GT(stored->TransID, 0);
  const std::string id = IntToStr(stored->TransID);
  ASSERT_EQ(direct.Heard.size(), 1u);
  EXPECT_EQ(direct.Heard[0], std::make_pair(41, id));
  // The portfolio of the row listens and passes it on.
  ASSERT_EQ(heard.Heard.size(), 1u);
  EXPECT_EQ(heard.Heard[0].first, 41);

  stored->FillPrice = 12;
  ASSERT_TRUE(stored->Save());
  ASSERT_EQ(direct.Heard.size(), 2u);
  EXPECT_EQ(direct.Heard[1], std::make_pair(42, id));
  EXPECT_EQ(heard.Heard.size(), 2u);  // attached once only
  EXPECT_GE(Repository().IndexOf(stored), 0);
  // A caller's own row is written and told about, never kept.
  {
    TPersistedTransaction own;
    own.PortfolioID = 2;
    own.TransType = ttBuy;
    own.Symbol = Sym("NAB", "ASX", "Stock");
    own.FillDate = 45000;
    ASSERT_TRUE(own.Save());
    EXPECT_LT(Repository().IndexOf(&own), 0);
  }
}

TEST_F(PortfolioModelStoreTest, AFailedSaveTellsNothing) {
  TPersistedTransaction* stored = Fresh(1, 1, ttBuy, "BHP", 45000);
  TRecorder direct;
  stored->Attach(&direct);
  // Holding the table elsewhere makes the write fail.
  main->cbtblTransactions.Open();
  main->cbtblTransactions.Close();
  platform::TDbfTable holder;
  holder.Open(dir.Path() / "DB", main->cbtblTransactions.TableName(), platform::domExclusive);
  EXPECT_FALSE(stored->Save());
  EXPECT_TRUE(direct.Heard.empty());
  EXPECT_EQ(stored->TransID, -1);
  EXPECT_LT(Repository().IndexOf(stored), 0);
  delete stored;
}

// No byte can be written while it lives: files may not grow past size 0, so
// every write fails with the system's "File too large" the way a full disk
// fails with "No space left on device" (the signal is ignored, as a program
// that checks its writes does).
class TFullDisk {
public:
  TFullDisk() {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit none = old_;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  ~TFullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  TFullDisk(const TFullDisk&) = delete;
  TFullDisk& operator=(const TFullDisk&) = delete;

private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

// A new entry, a cancelled order and a trade's edited transaction on a disk
// that takes nothing: each reaches the user once with the system's reason,
// nothing is marked stored, and each is stored by the next save once the
// disk takes writes again.
TEST_F(PortfolioModelStoreTest, WritesOnAFullDiskReachTheUserWithTheReason) {
  DialogRecorder boxes;
  ScriptedDialogs entries;
  std::unique_ptr<TTransBase> order = Saved(Fresh(1, 1, ttBuy, "BHP", 45000));
  TTrade trade;
  trade.PortfolioID = 1;
  trade.AccountID = 1;
  trade.SymbolCode = "NAB";
  trade.TradeID = NewTradeID;
  ASSERT_TRUE(trade.Save(false)) << PortfolioDatabase->WriteError();
  TPersistedTransaction* legRow = Fresh(1, 1, ttBuy, "NAB", 45001, trade.TradeID);
  std::unique_ptr<TTransBase> wrapped = MakeTransactionWrapper(legRow);
  TTransBase* leg = wrapped.get();
  trade.TradeTransactions->Add(wrapped.release());
  ASSERT_TRUE(leg->Save());
  const int rowsBefore = LiveRows(main->cbtblTransactions);
  const auto lastBox = [&] { return boxes.shown.empty() ? std::string() : boxes.shown.back().text; };
  {
    TFullDisk full;
    // A new cash entry typed into its dialog.
    entries.Ok([](TPortfolioDialog& d) { d.Values.Total = 500; });
    EXPECT_EQ(TPortfolioInterface::Instance().NewCashIn(1, 1, "AUD"), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_THAT(lastBox(), ::testing::StartsWith("The new entry could not be saved: "));
    EXPECT_THAT(lastBox(), ::testing::HasSubstr("File too large"));
    EXPECT_THAT(PortfolioDatabase->WriteError(), ::testing::HasSubstr("File too large"));

    // Cancel Order, answered Yes.
    boxes.Answer(mrYes);
    EXPECT_FALSE(TPortfolioInterface::Instance().CancelOrder(*order));
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_THAT(lastBox(), ::testing::StartsWith("The cancelled order BHP could not be saved: "));
    EXPECT_THAT(lastBox(), ::testing::HasSubstr("File too large"));
    EXPECT_TRUE(order->Modified);
    EXPECT_TRUE(order->Stored().Cancelled);

    // The trade saved with its edited transaction.
    leg->SetFillPrice(7.5);
    EXPECT_FALSE(trade.Save(true));
    ASSERT_EQ(boxes.shown.size(), 4u);
    EXPECT_THAT(lastBox(), ::testing::StartsWith("A transaction of the trade NAB could not be saved: "));
    EXPECT_THAT(lastBox(), ::testing::HasSubstr("File too large"));
    EXPECT_TRUE(leg->Modified);
  }
  // Nothing of it reached the table.
  EXPECT_EQ(LiveRows(main->cbtblTransactions), rowsBefore);
  TPersistedTransactionBase onDisk;
  ASSERT_TRUE(PortfolioDatabase->ReadTransaction(onDisk, order->GetTransID()));
  EXPECT_FALSE(onDisk.Cancelled);
  ASSERT_TRUE(PortfolioDatabase->ReadTransaction(onDisk, leg->GetTransID()));
  EXPECT_DOUBLE_EQ(onDisk.FillPrice, 0);

  // The disk has room again: the kept changes go with the next save.
  EXPECT_TRUE(order->Save());
  EXPECT_TRUE(trade.Save(true));
  EXPECT_FALSE(order->Modified);
  EXPECT_FALSE(leg->Modified);
  ASSERT_TRUE(PortfolioDatabase->ReadTransaction(onDisk, order->GetTransID()));
  EXPECT_TRUE(onDisk.Cancelled);
  ASSERT_TRUE(PortfolioDatabase->ReadTransaction(onDisk, leg->GetTransID()));
  EXPECT_DOUBLE_EQ(onDisk.FillPrice, 7.5);
  EXPECT_EQ(boxes.shown.size(), 4u);
  EXPECT_EQ(PortfolioDatabase->WriteError(), "");
}

TEST_F(PortfolioModelStoreTest, NewRowsJoinThePortfoliosThatShowThem) {
  TRecorder p, d, o, c;
  TPortfolio portfolio;
  portfolio.ID = 1;
  TTradeDetail detail;
  detail.ID = 1;
  detail.Trade->TradeID = 5;
  TTradeDetail otherTrade;
  otherTrade.ID = 1;
  otherTrade.Trade->TradeID = 6;
  TCashPortfolio cash;
  cash.AccountID = 3;
  portfolio.Attach(&p);
  detail.Attach(&d);
  otherTrade.Attach(&o);
  cash.Attach(&c);

  auto buy = Saved(Fresh(1, 3, ttBuy, "BHP", 45000, 5), 4);
  EXPECT_EQ(p.Heard.size(), 1u);
  // The detail passes 41 on and also tells that it took the row (45).
  EXPECT_EQ(std::count_if(d.Heard.begin(), d.Heard.end(), [](const auto& h) { return h.first == 41; }), 1);
  EXPECT_EQ(o.Heard.size(), 0u);
  EXPECT_EQ(c.Heard.size(), 1u);
  // A split is not a cash-ledger entry, and portfolio 2 is nobody's.
  auto split = Saved(Fresh(2, 3, ttStockSplit, "BHP", 45001, 5));
  EXPECT_EQ(p.Heard.size(), 1u);
  EXPECT_EQ(std::count_if(d.Heard.begin(), d.Heard.end(), [](const auto& h) { return h.first == 41; }), 1);
  EXPECT_EQ(c.Heard.size(), 1u);
}

// A detail's underlying brings its cash dividends from the as-of date on,
// read from the symbols store (only its own exchange and occurrence); a new
// underlying replaces them and a new symbol empties them.
TEST_F(PortfolioModelStoreTest, TheUnderlyingsDividendsFromTheAsOfDateOn) {
  const TSymbolRec bhp = Sym("BHP", "ASX", "Stock"), cba = Sym("CBA", "ASX", "Stock");
  SymbolsDatabase->SaveDividend(bhp, EncodeDate(2023, 9, 1), 0, 0.4);
  SymbolsDatabase->SaveDividend(bhp, EncodeDate(2024, 3, 1), 0, 0.5);
  SymbolsDatabase->SaveDividend(bhp, EncodeDate(2024, 9, 1), 0, 0.6);
  SymbolsDatabase->SaveDividend(Sym("BHP", "NYSE", "Stock"), EncodeDate(2024, 4, 1), 0, 9);
  SymbolsDatabase->SaveDividend(cba, EncodeDate(2024, 2, 1), 0, 2.1);
  TTradeDetail detail;
  detail.SetAsOfDate(EncodeDate(2024, 3, 1));
  detail.SetSymbol(bhp);
  detail.SetUnderlying(bhp);
  EXPECT_EQ(detail.Dividends, (std::vector<TTradeDividend>{{EncodeDate(2024, 3, 1), 0.5}, {EncodeDate(2024, 9, 1), 0.6}}));
  detail.SetUnderlying(cba);
  EXPECT_TRUE(detail.Dividends.empty());  // its only one went before the date
  detail.SetAsOfDate(EncodeDate(2023, 1, 1));
  detail.SetUnderlying(bhp);
  EXPECT_EQ(detail.Dividends.size(), 3u);
  detail.SetSymbol(cba);
  EXPECT_TRUE(detail.Dividends.empty());
}

TEST_F(PortfolioModelStoreTest, DeleteTellsRemovedOnlyWhenTheStoreDeletes) {
  auto object = Saved(Fresh(1, 1, ttBuy, "BHP", 45000));
  TRecorder direct;
  object->Stored().Attach(&direct);
  const std::int32_t id = object->GetTransID();
  ASSERT_TRUE(object->Stored().Delete(false));
  ASSERT_EQ(direct.Heard.size(), 1u);
  EXPECT_EQ(direct.Heard[0], std::make_pair(43, IntToStr(id)));
  TTransactionList left;
  EXPECT_TRUE(left.LoadFor(ListedTypes, AllFills, tlkPortfolio, 1));
  EXPECT_EQ(left.Count(), 0);
}

struct TFakeSymbols : IPortfolioSymbolSource {
  bool GetContractSpec(const TSymbolRec& symbol, double& size, double& value, std::string& currency) override {
    Asked.push_back(symbol.Symbol);
    size = 0.5;
    value = 25;
    currency = "USD";
    return true;
  }
  double ConvertPrice(const std::string& to, const std::string& from, double value, double size,
                      double price) override {
    const double perUnit = value != size ? price * value / size : price;
    return from == "USD" && to == "AUD" ? perUnit * 1.5 : perUnit;
  }
  std::vector<std::string> Asked;
};

TEST_F(PortfolioModelStoreTest, TotalsUseTheContractAndTheCrossRate) {
  TFakeSymbols symbols;
  // The stores' own source is put back afterwards.
  struct TReset {
    IPortfolioSymbolSource* installed = PortfolioSymbolSource();
    ~TReset() { SetPortfolioSymbolSource(installed); }
  } reset;
  SetPortfolioSymbolSource(&symbols);
  const struct {
    std::uint8_t Type;
    double PointSize;
    double Expected;
  } cases[] = {
      // 2 × 25 / 0.5 = 100 a unit, 150 in AUD, × 3 units, brokerage 6.
      {ttBuy, 0, 450 + 6},
      {ttSell, 0, 450 - 6},
      // A row with its own contract keeps it: 2 × 10 / 1, in AUD 30, × 3.
      {ttBuy, 1, 90 + 6},
  };
  for (const auto& c : cases) {
    TPersistedTransaction t;
    t.TransType = c.Type;
    t.Symbol = Sym("ES", "CME", "Future");
    t.Currency = "AUD";
    t.PointSize = c.PointSize;
    t.PointValue = c.PointSize ? 10 : 0;
    t.PointCurrency = c.PointSize ? "USD" : "";
    t.FillPrice = 2;
    t.FillQuantity = 3;
    t.Fees = 1;
    t.GST = 2;
    t.Commission = 3;
    t.CalculateTotal();
    EXPECT_DOUBLE_EQ(t.Total, c.Expected) << int(c.Type) << " " << c.PointSize;
    if (c.PointSize == 0) {
      EXPECT_EQ(t.PointCurrency, "USD");
      EXPECT_DOUBLE_EQ(t.PointValue, 25);
    }
  }
  EXPECT_EQ(symbols.Asked.size(), 2u);
}

TEST_F(PortfolioModelStoreTest, ListsFromTheTableAndFromAStoreList) {
  auto cashIn = Saved(Fresh(1, 1, ttCashIn, "", 45000));
  auto buy = Saved(Fresh(1, 1, ttBuy, "BHP", 45001));
  auto sell = Saved(Fresh(2, 1, ttSell, "BHP", 45003));
  auto misc = Saved(Fresh(1, 1, ttMiscellaneousIncome, "", 45002));
  TPersistedTransaction* orderRow = Fresh(1, 1, ttBuy, "NAB", 45002);
  orderRow->FillType = 1;
  auto order = Saved(orderRow);
  TPersistedTransaction* cancelledRow = Fresh(1, 1, ttBuy, "NAB", 45002);
  cancelledRow->Cancelled = true;
  auto cancelled = Saved(cancelledRow);

  // Every executed, non-cancelled row of types 0 to 11, of any portfolio.
  TTransactionList between;
  ASSERT_TRUE(between.LoadBetween(0, 0));
  std::vector<std::int32_t> ids;
  for (int i = 0; i < between.Count(); ++i) ids.push_back(between.GetTransaction(i)->GetTransID());
  EXPECT_EQ(ids, (std::vector<std::int32_t>{cashIn->GetTransID(), buy->GetTransID(), sell->GetTransID()}));
  // The same rows are the same stored objects.
  EXPECT_EQ(&between.GetTransaction(1)->Stored(), &buy->Stored());
  ASSERT_TRUE(between.LoadBetween(45001, 45002));
  EXPECT_EQ(between.Count(), 1);

  TTransactionList ofPortfolio;
  ASSERT_TRUE(ofPortfolio.LoadFor(ListedTypes, AllFills, tlkPortfolio, 1));
  EXPECT_EQ(ofPortfolio.Count(), 3);  // cash in, buy, order
  ASSERT_TRUE(ofPortfolio.ReloadFor(TradeTypes, OrderFills, tlkPortfolio, 1));
  ASSERT_EQ(ofPortfolio.Count(), 1);
  EXPECT_EQ(ofPortfolio.GetTransaction(0)->GetTransID(), order->GetTransID());

  // A store list's items, as at a date; the store keeps them.
  TTransactionStoreList store;
  for (auto* t : {&cashIn, &buy, &sell}) store.AddSorted((*t)->Clone());
  TTransactionList asOf;
  ASSERT_TRUE(asOf.FilterFromUntil(store, ListedTypes, ExecutedFills, 44999));
  EXPECT_EQ(asOf.Count(), 0);
  ASSERT_TRUE(asOf.FilterFromUntil(store, ListedTypes, ExecutedFills, 45001.75));
  EXPECT_EQ(asOf.Count(), 2);  // the buy filled on the day is in
  ASSERT_TRUE(asOf.FilterFrom(store, TradeTypes, ExecutedFills));
  EXPECT_EQ(asOf.Count(), 2);
  // Replacing its made items by a store's does not free the store's.
  ASSERT_TRUE(ofPortfolio.FilterFrom(store, TradeTypes, ExecutedFills));
  ofPortfolio.FreeItems();
  EXPECT_EQ(store.Count(), 3);
  EXPECT_EQ(store.GetTransaction(0)->GetTransID(), cashIn->GetTransID());
}

TEST_F(PortfolioModelStoreTest, ClonesAndCopiesHoldOneReferenceEach) {
  auto buy = Saved(Fresh(1, 1, ttBuy, "BHP", 45001));
  TPersistedTransactionBase* stored = buy->StoredPtr();
  {
    TTransBaseList owning(true);
    owning.Add(buy->Clone().release());
    TTransactionList copies;
    copies.Assign(owning);
    EXPECT_EQ(stored->RefCount, 3);
    copies.Assign(owning);
    EXPECT_EQ(stored->RefCount, 3);
  }
  EXPECT_EQ(stored->RefCount, 1);
  buy.reset();
  EXPECT_EQ(Repository().Count(), 0);
}

TEST_F(PortfolioModelStoreTest, SavingATradeDetailDeletesTheRowsTakenOutOfIt) {
  auto kept = Saved(Fresh(1, 1, ttBuy, "BHP", 45001));
  auto gone = Saved(Fresh(1, 1, ttSell, "BHP", 45002));
  TRecorder heard;
  gone->Stored().Attach(&heard);
  const std::int32_t goneId = gone->GetTransID();

  TTradeDetail detail;
  detail.ID = 1;
  detail.DeletedIDs = {goneId};
  // Not modified: nothing is written or deleted.
  EXPECT_TRUE(detail.Save());
  EXPECT_EQ(detail.DeletedIDs.size(), 1u);
  EXPECT_TRUE(heard.Heard.empty());

  detail.Trade->TradeID = NewTradeID;
  detail.Trade->Name = "Swing";
  detail.Modified = true;
  EXPECT_TRUE(detail.Save());
  EXPECT_TRUE(detail.DeletedIDs.empty());
  ASSERT_EQ(heard.Heard.size(), 1u);
  EXPECT_EQ(heard.Heard[0], std::make_pair(43, IntToStr(goneId)));
  // The shared row was only borrowed: its holder still has it.
  EXPECT_EQ(gone->StoredPtr()->RefCount, 1);
  TTransactionList left;
  ASSERT_TRUE(left.LoadFor(ListedTypes, AllFills, tlkPortfolio, 1));
  ASSERT_EQ(left.Count(), 1);
  EXPECT_EQ(left.GetTransaction(0)->GetTransID(), kept->GetTransID());
  // The trade went through the store.
  EXPECT_GT(detail.Trade->TradeID, 0);
}

TEST(PortfolioReportHelpers, InstrumentKindNames) {
  const std::pair<int, const char*> cases[] = {{0, "All"},    {1, "Stock"}, {2, "Option"}, {3, ""},
                                               {4, "Warrant"}, {5, "Future"}, {6, "Forex"}, {7, "Index"},
                                               {8, ""},       {10, "CFD"},  {0x81, "Stock"}, {0x8A, "CFD"}};
  for (const auto& [kind, text] : cases) EXPECT_EQ(InstrumentKindName(kind), text) << kind;
}

TEST_F(PortfolioModelStoreTest, ReportOrderAndDelta) {
  auto make = [](std::int32_t id, std::uint8_t type, const std::string& code, TDateTime fill,
                 const std::string& instrument = "Stock") {
    auto* s = Repository().AcquireByID<TPersistedTransaction>(id);
    s->TransID = id;
    s->TransType = type;
    s->Symbol = Sym(code, "ASX", instrument);
    s->FillDate = fill;
    return std::make_unique<TTransaction>(s);
  };
  {
    auto a = make(5, ttBuy, "BHP", 45000.9), b = make(12, ttBuy, "bhp", 45000.1), c = make(-10, ttBuy, "BHP", 45000),
         d = make(-11, ttBuy, "BHP", 45000), e = make(1, ttBuy, "BHP", 45001), f = make(2, ttBuy, "AAA", 45000),
         g = make(3, ttSell, "BHP", 45000);
    TTransBaseList list(false);
    for (TTransBase* t : {e.get(), d.get(), c.get(), g.get(), b.get(), a.get(), f.get()}) list.Add(t);
    list.Sort(CompareForReport);
    std::vector<std::int32_t> ids;
    for (TTransBase* t : list.Items()) ids.push_back(t->GetTransID());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{2, 5, 12, -10, -11, 3, 1}));

    EXPECT_DOUBLE_EQ(a->GetDelta(false), 1);
    EXPECT_DOUBLE_EQ(a->GetDelta(true), 0);
    EXPECT_DOUBLE_EQ(make(20, ttSell, "XJO", 45000, "Index")->GetDelta(false), 0);
    EXPECT_DOUBLE_EQ(make(21, ttTransferStockIn, "BHP", 45000)->GetDelta(false), 0);
  }
  EXPECT_EQ(Repository().Count(), 0);
}

}  // namespace
}  // namespace mivo::test
