// The portfolio records on their own: instruction texts, the sorted
// transaction list with its running cash, the objects by instrument, the
// as-at rebuild and the trades' default currency. Nothing here reaches a
// store (the abstract one would raise).
#include <gtest/gtest.h>

#include <typeinfo>

#include "portfolio/PortfolioClasses.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "portfolio/PortfolioInterface.h"

namespace mivo::test {
namespace {

// A kept row with one reference taken, for the object made over it.
TPersistedTransactionBase* Stored(std::int32_t id, const std::string& code, TDateTime fill,
                                  std::uint8_t type = ttBuy, double total = 0,
                                  const std::string& instrument = "Stock") {
  TPersistedTransactionBase* t = Repository().AcquireByID<TPersistedTransaction>(id);
  t->SetSymbolCode(code);
  t->SetInstrument(instrument);
  t->FillDate = fill;
  t->TransType = type;
  t->Total = total;
  return t;
}

TEST(PersistedTransaction, StartsWithoutIdsAndAdjustingTheBalance) {
  TPersistedTransaction t;
  for (std::int32_t id : {t.TransID, t.PortfolioID, t.AccountID, t.TradeID, t.NextID, t.OffsetID, t.ExternalID})
    EXPECT_EQ(id, -1);
  EXPECT_EQ(t.TransType, 0);
  EXPECT_TRUE(t.AdjustAccountBalance);
  EXPECT_EQ(t.SymbolCode(), "");
}

TEST(PersistedTransaction, InstructionsSplitAtTheFirstBar) {
  const struct {
    const char* Text;
    const char* First;
    const char* Second;
    const char* Joined;
  } cases[] = {
      {"a|b", "a", "b", "a|b"},
      {"a|b|c", "a", "b|c", "a|b|c"},
      {"no bar", "", "no bar", "|no bar"},
      {"|only second", "", "only second", "|only second"},
      {"", "", "", "|"},
  };
  for (const auto& c : cases) {
    TPersistedTransaction t;
    t.SetOrderInstructions(c.Text);
    EXPECT_EQ(t.OrderInstruction1, c.First) << c.Text;
    EXPECT_EQ(t.OrderInstruction2, c.Second) << c.Text;
    EXPECT_EQ(t.OrderInstructions(), c.Joined) << c.Text;
  }
  TPersistedTransaction t;
  t.SetOrderInstructions("x|" + std::string(1200, 'y'));
  EXPECT_EQ(t.OrderInstruction2.size(), 999u);
}

TEST(TransBaseList, SortedByDateAndIdWithRunningCash) {
  TTransBaseList list;
  list.AddSorted(MakeTransactionWrapper(Stored(5, "nab", 45002, ttSell, 300)));
  list.AddSorted(MakeTransactionWrapper(Stored(4, "BHP", 45003, ttBuy, 100)));
  list.AddSorted(MakeTransactionWrapper(Stored(2, "BHP", 45001, ttCashIn, 1000)));
  list.AddSorted(MakeTransactionWrapper(Stored(1, "BHP", 45003, ttInterestExpense, -10)));
  list.AddSorted(MakeTransactionWrapper(Stored(3, "", 45009, ttDividendIncome, 5)));
  std::vector<std::int32_t> ids;
  std::vector<double> cash;
  for (int i = 0; i < list.Count(); ++i) {
    ids.push_back(list.GetItem(i)->Stored().TransID);
    cash.push_back(list.GetItem(i)->RunningCash);
  }
  EXPECT_EQ(ids, (std::vector<std::int32_t>{2, 5, 1, 4, 3}));
  EXPECT_EQ(cash, (std::vector<double>{1000, 1300, 1290, 1190, 1195}));
  // The same object twice stays once.
  TTransBase* again = list.GetItem(0);
  EXPECT_EQ(list.AddSorted(again), 0);
  EXPECT_EQ(list.Count(), 5);
}

TEST(TransBaseList, WrappersFollowTheInstrumentText) {
  EXPECT_NE(dynamic_cast<TFutureTransaction*>(MakeTransactionWrapper(Stored(1, "AP", 1, 1, 0, "Future")).get()),
            nullptr);
  // Until the options model registers its class, an option row is a plain
  // transaction over the same row.
  auto plain = MakeTransactionWrapper(Stored(1, "BHPZZ9", 1, 1, 0, "Option"));
  EXPECT_EQ(typeid(*plain), typeid(TTransaction));
  RegisterOptionTransactionFactory([](TPersistedTransactionBase* s) { return std::make_unique<TPlainOptionTransaction>(s); });
  auto option = MakeTransactionWrapper(Stored(1, "BHPZZ9", 1, 1, 0, "Option"));
  RegisterOptionTransactionFactory({});
  ASSERT_NE(dynamic_cast<TPlainOptionTransaction*>(option.get()), nullptr);
  EXPECT_EQ(dynamic_cast<TPlainOptionTransaction*>(option.get())->Option.Symbol, "BHPZZ9");
  EXPECT_EQ(&option->Stored(), &plain->Stored());
  // The comparison is exact.
  EXPECT_NE(dynamic_cast<TTransaction*>(MakeTransactionWrapper(Stored(1, "X", 1, 1, 0, "option")).get()), nullptr);
}

TEST(Portfolio, RebuildsItsListAsAtADate) {
  TPortfolio p;
  for (int i = 0; i < 4; ++i) p.AddTransaction(MakeTransactionWrapper(Stored(i + 1, "BHP", 45000 + i)).release());
  p.RecalculateAsOf(45001);
  EXPECT_EQ(p.Transactions->Count(), 2);
  p.RecalculateAsOf(45010);
  EXPECT_EQ(p.Transactions->Count(), 4);
  // The shown list holds the store list's objects.
  EXPECT_EQ(p.Transactions->GetItem(0), p.StoredTransactions->GetItem(0));
}

TEST(Portfolio, CashPortfolioIgnoresAccountsWithoutAnId) {
  TCashPortfolio cash;
  EXPECT_NO_THROW(cash.LoadForAccount(0));
  EXPECT_NO_THROW(cash.LoadForAccount(-1));
  EXPECT_EQ(cash.StoredTransactions->Count(), 0);
  // With an id it asks the store, here the abstract one, whose failure
  // comes back as a result only.
  EXPECT_NO_THROW(cash.LoadForAccount(3));
  EXPECT_EQ(cash.StoredTransactions->Count(), 0);
}

TEST(Trades, ClassesAndDefaultCurrency) {
  SetPortfolioDefaultCurrencySource([] { return std::string("INR"); });
  EXPECT_EQ(TTrade().Currency, "INR");
  SetPortfolioDefaultCurrency("AUD");
  EXPECT_EQ(TTrade().Currency, "AUD");
  EXPECT_NE(dynamic_cast<TFutureTrade*>(TPortfolioInterface::MakeTradeOfType(5).get()), nullptr);
  EXPECT_EQ(dynamic_cast<TFutureTrade*>(TPortfolioInterface::MakeTradeOfType(1).get()), nullptr);
  TPersistedTransaction future;
  future.SetInstrument("Future");
  EXPECT_NE(dynamic_cast<TFutureTrade*>(TPortfolioInterface::MakeTradeForTransaction(future).get()), nullptr);
  TTrade t;
  EXPECT_EQ(t.TradeID, NoTradeID);
  EXPECT_FALSE(t.Save());  // the abstract store's failure as a result
}

}  // namespace
}  // namespace mivo::test
