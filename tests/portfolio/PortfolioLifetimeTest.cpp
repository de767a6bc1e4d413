// Who frees what: portfolios, their clones, trade details and store lists
// freed in every order, and rows deleted from inside a removal's own
// notification. Run under AddressSanitizer as well; a small in-memory store
// stands in for the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "base/Formatting.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "portfolio/PortfolioInterface.h"
#include "tests/support/RecordingObserver.h"

namespace mivo::test {
namespace {

// Rows written get the next id; deletions always succeed; nothing is read.
class MemoryStore : public TPortfolioDatabase {
public:
  MemoryStore() : previous_(PortfolioDatabase) { PortfolioDatabase = this; }
  ~MemoryStore() override { PortfolioDatabase = previous_; }
  MemoryStore(const MemoryStore&) = delete;
  MemoryStore& operator=(const MemoryStore&) = delete;

  bool WriteTransaction(TPersistedTransactionBase& t) override {
    if (t.TransID < 0) t.TransID = t.ID = ++next_;
    return true;
  }
  bool DeleteTransaction(std::int32_t, bool) override { return true; }
  bool ReadTrades(TTradeBaseList& list, std::int32_t) override {
    list.Clear();
    return true;
  }
  bool ReadTrade(TTradeBase&) override { return false; }
  bool WriteTrade(TTradeBase& trade) override {
    if (trade.TradeID < 0) trade.TradeID = ++next_;
    return true;
  }
  bool ReadTransaction(TPersistedTransactionBase&, std::int32_t) override { return false; }
  bool ReadTransactionsToList(TTransBaseList&, TTransactionTypeSet, TFillTypeSet, int, std::int32_t) override {
    return true;
  }

private:
  TPortfolioDatabase* previous_;
  std::int32_t next_ = 100;
};

TSymbolRec Bhp() {
  TSymbolRec r;
  r.Symbol = "BHP";
  r.Exchange = "ASX";
  r.Occurrence = 1;
  r.Instrument = "Stock";
  return r;
}

// A saved row of the portfolio, held by the portfolio that shows it.
std::int32_t AddSaved(std::int32_t portfolioId, std::int32_t tradeId, std::uint8_t type, TDateTime fill) {
  auto* stored = new TPersistedTransaction;
  stored->PortfolioID = portfolioId;
  stored->TradeID = tradeId;
  stored->TransType = type;
  stored->FillType = 3;
  stored->FillQuantity = 10;
  stored->FillPrice = 2;
  stored->FillDate = fill;
  stored->Symbol = Bhp();
  std::unique_ptr<TTransBase> object = MakeTransactionWrapper(stored);
  EXPECT_TRUE(object->Save());  // 41 puts a share into the portfolio
  return stored->TransID;
}

class PortfolioLifetime : public ::testing::Test {
protected:
  void TearDown() override {
    EXPECT_EQ(Repository().Count(), 0);
    Repository().Clear();
  }
  MemoryStore store;
};

TEST_F(PortfolioLifetime, PortfoliosClonesAndDetailsFreedInEveryOrder) {
  std::array<int, 4> order{0, 1, 2, 3};
  do {
    std::array<std::function<void()>, 4> frees;
    auto portfolio = std::make_unique<TPortfolio>();
    portfolio->ID = 5;
    portfolio->SetAsOfDate(45010);
    AddSaved(5, 9, ttBuy, 45001);
    AddSaved(5, 9, ttSell, 45002);
    AddSaved(5, -1, ttCashIn, 45000);
    ASSERT_EQ(portfolio->StoredTransactions->Count(), 3);
    std::unique_ptr<TPortfolio> clone = portfolio->Clone();
    auto detail = std::make_unique<TTradeDetail>();
    detail->LoadFromPortfolio(*portfolio, 9);
    EXPECT_EQ(detail->StoredTransactions->Count(), 2);
    auto list = std::make_unique<TTransactionStoreList>();
    list->AssignFrom(*clone->StoredTransactions);
    frees = {[&] { portfolio.reset(); }, [&] { clone.reset(); }, [&] { detail.reset(); }, [&] { list.reset(); }};
    for (int i : order) frees[static_cast<std::size_t>(i)]();
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(PortfolioLifetime, AWindowDeletesAnotherRowFromInsideARemoval) {
  auto portfolio = std::make_unique<TPortfolio>();
  portfolio->ID = 6;
  portfolio->SetAsOfDate(45010);
  const std::int32_t first = AddSaved(6, -1, ttCashIn, 45000);
  const std::int32_t second = AddSaved(6, -1, ttCashIn, 45001);
  RecordingObserver window;
  window.onUpdate = [&](std::int32_t kind, const std::string& data) {
    if (kind != kNotifyTransactionDeleted || data != IntToStr(first)) return;
    const int at = portfolio->StoredTransactions->IndexOfTransID(second);
    if (at >= 0) portfolio->StoredTransactions->GetItem(at)->Delete();
  };
  portfolio->Attach(&window);
  const int at = portfolio->StoredTransactions->IndexOfTransID(first);
  ASSERT_TRUE(portfolio->StoredTransactions->GetItem(at)->Delete());
  EXPECT_EQ(portfolio->StoredTransactions->Count(), 0);
  std::vector<std::string> removed;
  for (const auto& c : window.calls)
    if (c.kind == kNotifyTransactionDeleted) removed.push_back(c.data);
  EXPECT_EQ(removed, (std::vector<std::string>{IntToStr(first), IntToStr(second)}));
  portfolio->Detach(&window);
}

TEST_F(PortfolioLifetime, TradeListsAndPositionsLetGoOfTheirTransactions) {
  auto portfolio = std::make_unique<TPortfolio>();
  portfolio->ID = 7;
  portfolio->SetAsOfDate(45010);
  AddSaved(7, 11, ttBuy, 45001);
  auto trade = std::make_unique<TTrade>();
  trade->TradeID = 11;
  for (TTransBase* t : portfolio->Transactions->Items()) trade->AddTransaction(t);
  std::unique_ptr<TTradeBase> copy = trade->Clone();
  EXPECT_EQ(copy->TradeTransactions->Count(), 1);
  TOpenPositionList positions;
  positions.AddTradeTransactions(*copy);
  EXPECT_EQ(positions.Count(), 1);
  portfolio.reset();  // the clone's own objects and the positions outlive it
  EXPECT_DOUBLE_EQ(positions.GetTotalQuantity(), 10);
  positions.Clear();
  copy.reset();
  trade->TradeTransactions->Clear();
}

}  // namespace
}  // namespace mivo::test
