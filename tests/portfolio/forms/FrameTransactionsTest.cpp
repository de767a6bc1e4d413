// The transactions frame's grid and summary row, offscreen.
#include <QTableView>

#include <gtest/gtest.h>

#include "portfolio/forms/FrameTransactions.h"
#include "tests/database/StoresFixture.h"
#include "tests/portfolio/PortfolioFakes.h"

namespace mivo::test {
namespace {

// An option leg whose contract multiplier is 1000.
class OptionLeg : public TTransBase {
public:
  using TTransBase::TTransBase;
  double GetMultiplier() const override { return 1000; }
};

class FrameTransactionsTest : public StoresFixture {
protected:
  TTransBase* Leg(std::int32_t id, const std::string& instrument) {
    auto* s = Repository().AcquireByID<TPersistedTransaction>(id);
    s->Symbol = Sym("BHPXYZ", "ASX", instrument);
    s->TransType = ttBuy;
    s->FillType = 3;
    s->FillQuantity = 1000;
    s->FillPrice = 0.5;
    s->Total = 500;
    s->FillDate = 45001.75;
    return new OptionLeg(s);
  }
  void TearDown() override {
    while (detail.Transactions->Count() > 0) delete detail.Transactions->Extract(0);
    StoresFixture::TearDown();
  }
  TTradeDetail detail;
};

TEST_F(FrameTransactionsTest, AnEmptyDetailShowsTheSummaryRowOnly) {
  TTransactionsFrame frame;
  auto* view = frame.findChild<QTableView*>("gvTransactions");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->model()->rowCount(), 1);
  EXPECT_EQ(view->model()->columnCount(), 18);
  EXPECT_EQ(view->model()->headerData(14, Qt::Horizontal).toString(), "Entry IV");
  frame.SetTradeDetail(&detail);
  TTransactionsDataSource* s = frame.DataSource();
  ASSERT_EQ(s->rowCount(), 1);
  EXPECT_EQ(s->CellText(0, TTransactionsFrame::ColEntryPrice), FormatFloat(DisplayFieldFormat(mdfEntryPrice), 0));
  EXPECT_EQ(s->CellText(0, TTransactionsFrame::ColComm), FormatFloat(DisplayFieldFormat(mdfFees), 0));
  EXPECT_EQ(s->CellText(0, TTransactionsFrame::ColTotal), FormatFloat(DisplayFieldFormat(mdfTotal), 0));
  EXPECT_EQ(s->CellText(0, TTransactionsFrame::ColVolatility), "");
  EXPECT_TRUE(s->data(s->index(0, 0), Qt::FontRole).value<QFont>().bold());
}

TEST_F(FrameTransactionsTest, ABoughtLegIsADebitOfItsPremium) {
  detail.Transactions->OwnsObjects = false;
  detail.Transactions->Add(Leg(-60, "Option"));
  TTransactionsFrame frame;
  double askedDay = 0;
  frame.SetTradeDetail(&detail, [&](TTransBase&, TDateTime day) {
    askedDay = day;
    return 0.25;
  });
  TTransactionsDataSource* s = frame.DataSource();
  ASSERT_EQ(s->rowCount(), 2);
  EXPECT_EQ(s->CellText(1, TTransactionsFrame::ColEntryPrice), FormatFloat(DisplayFieldFormat(mdfEntryPrice), -0.5));
  EXPECT_EQ(s->CellText(1, TTransactionsFrame::ColTotal), FormatFloat(DisplayFieldFormat(mdfTotal), 500));
  EXPECT_EQ(s->CellText(1, TTransactionsFrame::ColVolatility), "Debit");
  // The entry volatility at the fill's whole day, times 100.
  EXPECT_EQ(s->CellText(0, TTransactionsFrame::ColEntryIV),
            FormatFloat(DisplayFieldFormat(mdfEntryVolatility), 25));
  EXPECT_DOUBLE_EQ(askedDay, 45001);
  // Column visibility.
  frame.ShowColumnBidAsk(false);
  EXPECT_TRUE(frame.View()->isColumnHidden(TTransactionsFrame::ColBidAsk));
  frame.ShowColumnBidAsk(true);
  EXPECT_FALSE(frame.View()->isColumnHidden(TTransactionsFrame::ColBidAsk));
}

TEST_F(FrameTransactionsTest, EntryVolatilityIsADashWhereItCannotBeHad) {
  detail.Transactions->OwnsObjects = false;
  detail.Transactions->Add(Leg(-61, "Option"));
  detail.Transactions->Add(Leg(-62, "Stock"));
  TTransactionsFrame frame;
  frame.SetTradeDetail(&detail);  // no underlying
  EXPECT_EQ(frame.DataSource()->CellText(0, TTransactionsFrame::ColEntryIV), "-");
  frame.SetTradeDetail(&detail, [](TTransBase&, TDateTime) { return -1.0; });
  EXPECT_EQ(frame.DataSource()->CellText(0, TTransactionsFrame::ColEntryIV), "-");
  frame.SetTradeDetail(&detail, [](TTransBase&, TDateTime) { return 0.3; });
  EXPECT_EQ(frame.DataSource()->CellText(1, TTransactionsFrame::ColEntryIV), "-");  // not an option
}

}  // namespace
}  // namespace mivo::test
