// Option strategies through the real stores: a strategy saved to the
// portfolio tables and read back keeps its legs' options, entry
// volatilities and the point information of the underlying's contract.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "tests/database/StoresFixture.h"

namespace mivo::test {
namespace {

constexpr std::uint8_t kBuy = 1, kSell = 2;

class OptionStrategyStoreTest : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    FreeUnderlyingAssets();
    // The index the options are written on, as the symbols table lists it.
    AddLocal({"XJO", "ASX", 1, "Index", "S&P/ASX 200"});
  }
  void TearDown() override {
    FreeUnderlyingAssets();
    StoresFixture::TearDown();
  }

  static TSymbolRec Index() {
    TSymbolRec r;
    r.Symbol = "XJO";
    r.Exchange = "ASX";
    r.Occurrence = 1;
    r.Instrument = "Index";
    return r;
  }

  // A leg over a row not yet written, on an option of the index.
  static std::unique_ptr<TOptionTransaction> NewLeg(const std::string& code, std::uint8_t type, double quantity,
                                                    double fill, TDateTime day) {
    auto* row = new TPersistedTransaction;
    row->Symbol.Symbol = code;
    row->Symbol.Exchange = "ASX";
    row->Symbol.Occurrence = 1;
    row->Symbol.Instrument = "Option";
    row->RootSymbol = Index();
    row->TransType = type;
    row->FillType = 3;
    row->FillQuantity = quantity;
    row->FillPrice = fill;
    row->FillDate = day;
    row->TradeID = NewTradeID;
    row->Currency = "AUD";
    return std::make_unique<TOptionTransaction>(row, false, true, true);
  }
};

TEST_F(OptionStrategyStoreTest, AStrategySavedAndReadBackKeepsItsLegsOptions) {
  auto strategies = TOptionStrategies::Create();
  ASSERT_GT(strategies->ID, 0);
  const TDateTime day = Today() - 2;

  std::int32_t tradeId = 0, boughtId = 0, soldId = 0;
  {
    TOptionTradeDetail detail;
    detail.ID = strategies->ID;
    detail.Trade->PortfolioID = strategies->ID;
    detail.Trade->TradeID = NewTradeID;  // a strategy not yet written
    detail.SetAsOfDate(Today());
    auto bought = NewLeg("XJOC7000", kBuy, 2, 85.5, day);
    auto sold = NewLeg("XJOC7200", kSell, 2, 30.25, day);
    bought->Option->Underlying = Index();
    bought->EntryVolatility = 0.35;
    // The index's contract: a point worth 10 on the ASX.
    EXPECT_DOUBLE_EQ(bought->GetPointValue(), 10);
    EXPECT_DOUBLE_EQ(bought->GetPointSize(), 1);
    // Without the option's details the row's root names the contract.
    EXPECT_DOUBLE_EQ(sold->GetPointValue(), 10);
    for (auto* leg : {bought.get(), sold.get()}) {
      leg->SetModified(true);
      ASSERT_TRUE(detail.AddTransaction(leg));
    }
    bought.release();
    sold.release();
    EXPECT_EQ(detail.Underlying.Symbol, "XJO");
    ASSERT_EQ(detail.Transactions->Count(), 2);
    ASSERT_TRUE(detail.Save());
    EXPECT_FALSE(detail.IsModified());
    tradeId = detail.Trade->TradeID;
    boughtId = detail.Transactions->Items()[0]->GetTransID();
    soldId = detail.Transactions->Items()[1]->GetTransID();
  }
  ASSERT_GT(tradeId, 0);
  ASSERT_GT(boughtId, 0);
  ASSERT_GT(soldId, 0);
  // Nothing holds the rows any more: what follows reads the tables.
  const std::int32_t portfolioId = strategies->ID;
  strategies.reset();
  EXPECT_EQ(Repository().Count(), 0);

  // Read back through the portfolio of strategies.
  TPortfolio kept;
  ASSERT_TRUE(kept.Load(portfolioId));
  TOptionTradeDetail again;
  again.LoadFromPortfolio(kept, tradeId);
  EXPECT_FALSE(again.IsModified());
  ASSERT_EQ(again.StoredTransactions->Count(), 2);
  for (TTransBase* t : again.StoredTransactions->Items()) {
    auto* leg = dynamic_cast<TOptionTransBase*>(t);
    ASSERT_NE(leg, nullptr) << t->GetTransID();
    ASSERT_NE(leg->Option, nullptr);
    EXPECT_EQ(leg->Option->Symbol, t->GetSymbolCode());
    EXPECT_EQ(leg->Option->Exchange, "ASX");
    EXPECT_EQ(leg->Option->Occurrence, 1);
    EXPECT_EQ(leg->GetRootProduct(), "XJO");
    EXPECT_EQ(t->GetTradeID(), tradeId);
    EXPECT_DOUBLE_EQ(t->GetPointValue(), 10);
    if (t->GetTransID() == boughtId) {
      EXPECT_EQ(t->GetSymbolCode(), "XJOC7000");
      EXPECT_DOUBLE_EQ(t->GetFillPrice(), 85.5);
      EXPECT_DOUBLE_EQ(leg->EntryVolatility, 0.35);
    } else {
      EXPECT_EQ(t->GetTransID(), soldId);
      EXPECT_EQ(t->GetTransType(), kSell);
      EXPECT_DOUBLE_EQ(leg->EntryVolatility, 0);
    }
  }
  EXPECT_EQ(again.Underlying.Symbol, "XJO");
  EXPECT_EQ(again.GetTypeText(), "Option");
  // Its own copy of a leg shares the option and keeps the entry volatility.
  auto copy = again.StoredTransactions->Items()[0]->Clone();
  auto* copied = dynamic_cast<TOptionTransBase*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Option, dynamic_cast<TOptionTransBase*>(again.StoredTransactions->Items()[0])->Option);
}

TEST_F(OptionStrategyStoreTest, TheProgramsTemplatesAreGroupOneByDescription) {
  FreeStrategyTemplates();
  TCBTable& t = options->cbtblOptionStrat;
  t.Open();
  t.Zap();
  const struct {
    int Id, Group;
    const char* Desc;
    const char* TimeEffect;
    const char* Volatility;
  } rows[] = {{7, 1, "straddle", "Hurts", "Bullish on volatility"},
              {8, 2, "Another group", "", ""},
              {9, 1, "Bull Call Spread", "Mixed", "Neutral"}};
  for (const auto& r : rows) {
    t.Append();
    t.FieldByName("ID").SetAsInteger(r.Id);
    t.FieldByName("GROUP_ID").SetAsInteger(r.Group);
    t.FieldByName("DESC").SetAsString(r.Desc);
    t.FieldByName("TIMEEFEFCT").SetAsString(r.TimeEffect);
    t.FieldByName("VOLITILITY").SetAsString(r.Volatility);
    t.Post();
  }
  TStrategyTemplateList& templates = StrategyTemplates();
  ASSERT_EQ(templates.Count(), 2);
  EXPECT_EQ(templates.GetItem(0)->Desc, "Bull Call Spread");
  EXPECT_EQ(templates.GetItem(0)->TimeEffect, "Mixed");
  EXPECT_EQ(templates.GetItem(1)->Desc, "straddle");
  EXPECT_EQ(templates.GetItem(1)->TimeEffect, "Hurts");
  EXPECT_EQ(templates.GetItem(1)->Volatility, "Bullish on volatility");
  EXPECT_EQ(&StrategyTemplates(), &templates);  // loaded once

  // A strategy made from a template is named after it.
  TOptionTradeDetail detail;
  detail.Trade->StrategyID = 9;
  EXPECT_EQ(detail.GetTypeText(), "Bull Call Spread");
  detail.Trade->StrategyID = 8;  // not of group 1
  EXPECT_EQ(detail.GetTypeText(), "Option");
  FreeStrategyTemplates();
}

}  // namespace
}  // namespace mivo::test
