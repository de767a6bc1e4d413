// The Positions window's grids without the window: the options grid's
// columns and cell texts, and what an entry typed into a cell of either grid
// does to the positions document.
#include <gtest/gtest.h>

#include "base/Formatting.h"
#include "optionanalysis/PositionsGrid.h"
#include "tests/optionanalysis/PositionsFixture.h"

namespace mivo::test {
namespace {

using PositionsGridTest = PositionsFixture;

TEST(PositionsColumnsTest, EachIdHasItsNameCaptionAndDecimals) {
  const struct {
    int id;
    const char* name;
    const char* caption;
    bool shown;
    int decimals;
  } cases[] = {
      {0, "ColOptionType", "Option Type", true, 0},     {1, "ColCallSymbolCode", "Call Symbol code", false, 0},
      {8, "ColCallBid", "Call Bid", true, 2},            {18, "ColCallPos", "Call Pos", true, 0},
      {32, "ColCallDoublePercent", "Call % to D", false, 2}, {33, "ColCpVol", "Call/Put Volatility", true, 2},
      {39, "ColPutExpire", "Put Expire", false, 0},      {51, "ColPutPos", "Put Pos", true, 0},
      {64, "ColPutVega", "Put Vega", true, 2},           {65, "ColPutDoublePercent", "Put % to D", false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(PositionsColumnName(c.id), c.name);
    EXPECT_EQ(PositionsColumnCaption(c.id), c.caption);
    EXPECT_EQ(PositionsColumnShownAtFirst(c.id), c.shown);
    EXPECT_EQ(PositionsColumnDecimals(c.id), c.decimals);
    EXPECT_EQ(PositionsColumnEditable(c.id), c.id == 18 || c.id == 33 || c.id == 51);
  }
  // 21 and 54 (the sides' unused field) have no column; Put Expire follows Put Pos.
  const std::vector<int>& ids = OptionColumnIds();
  EXPECT_EQ(ids.size(), 64u);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 21) + std::count(ids.begin(), ids.end(), 54), 0);
  const auto at = [&](int id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
  EXPECT_EQ(at(39), at(51) + 1);
  EXPECT_EQ(UnderlyingPositionsColumnName(0), std::string("ColStockPos"));
  EXPECT_EQ(UnderlyingPositionsColumnCaption(5), std::string("Analysis Date"));
  EXPECT_EQ(UnderlyingPositionsColumnName(kUnderlyingPositionsColumns), std::string());
}

TEST_F(PositionsGridTest, PairCellsShowTheOptionsThePositionsAndTheVolatility) {
  LoadBhp();
  TOptionPairItem& p = Pair(100, kNearDays);
  EXPECT_EQ(PairCellText(p, 0, "0"), TOptionPairCollection::MakeKey(100, Expiry(kNearDays)));
  EXPECT_EQ(PairCellText(p, 8, "0.00"), "4.10");  // the call's bid
  EXPECT_EQ(PairCellText(p, 1, "0"), "C100-12");
  EXPECT_EQ(PairCellText(p, 40, "0.00"), "100");  // the put's strike
  EXPECT_EQ(PairCellText(p, 18, "0"), "");        // no position yet
  // The volatility: the pair's, else the mean of the options', else none.
  p.CallOption->Volatility = -1;
  EXPECT_EQ(PairShownVolatility(p), -1);
  EXPECT_EQ(PairCellText(p, 33, "0.00"), "");
  p.CallOption->Volatility = 0.2;
  p.PutOption->Volatility = 0.3;
  EXPECT_EQ(PairCellText(p, 33, "0.00"), "25.00");
  EXPECT_FALSE(PairCellBold(p, 33));
  p.PairVolatility = 0.4;
  EXPECT_EQ(PairCellText(p, 33, "0.0"), "40.0");
  EXPECT_TRUE(PairCellBold(p, 33));
  EXPECT_TRUE(PairCellBold(p, 51));
  EXPECT_FALSE(PairCellBold(p, 8));
  // A position shows contracts.
  p.HasPutPosition = true;
  p.PutNetQuantity = -300;
  EXPECT_EQ(PairCellText(p, 51, "0"), "-3");
}

TEST_F(PositionsGridTest, PositionEntriesAreLoggedOnceAndRefusedWithTheirMessage) {
  LoadBhp();
  const int row = [&] {
    for (int i = 0; i < doc->Pairs.Count(); ++i)
      if (doc->Pairs.GetItem(i) == &Pair(100, kNearDays)) return i;
    return -1;
  }();
  TTransBaseList& log = *doc->Strategy->StoredTransactions;
  const struct {
    int id;
    const char* text;
    bool accepted;
    const char* refused;
    int entries;
  } cases[] = {
      {18, "5 1.20", true, "", 1},
      {18, " 5 1.20 ", true, "", 1},  // the same again logs nothing
      {18, "", false, "", 1},         // an emptied cell: nothing said
      {18, "5", false, "Invalid input! Please enter amount and price separated by space character.", 1},
      {18, "1.5 1.20", false, "Entered amount is invalid!", 1},
      {18, "5 -1", false, "Entered price is invalid!", 1},
      {51, "-2 0.80", true, "", 2},
      {33, "abc", false, "Entered volatility is invalid!", 2},
      {33, "25", true, "", 2},
      {8, "1", false, "", 2},  // a column that takes no entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TPositionsEntry entry = EnterPairCell(*doc, row, c.id, c.text);
    EXPECT_EQ(entry.Accepted, c.accepted);
    EXPECT_EQ(entry.Refused, c.refused);
    EXPECT_EQ(log.Count(), c.entries);
  }
  const TOptionPairItem& p = Pair(100, kNearDays);
  EXPECT_EQ(p.CallNetQuantity, 500);
  EXPECT_EQ(p.PutNetQuantity, -200);
  EXPECT_DOUBLE_EQ(p.PairVolatility, 0.25);
  EXPECT_TRUE(doc->Modified);
  // No such pair: nothing at all.
  doc->Modified = false;
  EXPECT_FALSE(EnterPairCell(*doc, doc->Pairs.Count(), 18, "1 1").Accepted);
  EXPECT_FALSE(doc->Modified);
}

TEST_F(PositionsGridTest, UnderlyingEntriesSetTheStockTheLastAndTheDay) {
  LoadBhp();
  EXPECT_TRUE(EnterUnderlyingCell(*doc, 0, "200 101.5").Accepted);
  EXPECT_EQ(doc->Row.StockNetQuantity, 200);
  EXPECT_EQ(UnderlyingRowText(doc->Row, 0), "200");
  EXPECT_EQ(EnterUnderlyingCell(*doc, 4, "-3").Refused, "Entered price is invalid!");
  EXPECT_TRUE(EnterUnderlyingCell(*doc, 4, "110").Accepted);
  EXPECT_EQ(UnderlyingRowText(doc->Row, 4), "110.00");
  EXPECT_TRUE(UnderlyingRowBold(doc->Row, 4));
  EXPECT_TRUE(EnterUnderlyingCell(*doc, 4, "").Accepted);
  EXPECT_DOUBLE_EQ(doc->Row.CustomLast, -1);
  EXPECT_FALSE(UnderlyingRowBold(doc->Row, 4));
  // Today is stored as no analysis date.
  EXPECT_TRUE(EnterUnderlyingCell(*doc, 5, FormatDateTime("ddddd", mivo::Today() + 3)).Accepted);
  EXPECT_EQ(doc->Row.AnalysisDate, DayNumber(mivo::Today()) + 3);
  EXPECT_TRUE(EnterUnderlyingCell(*doc, 5, FormatDateTime("ddddd", mivo::Today())).Accepted);
  EXPECT_EQ(doc->Row.AnalysisDate, 0);
  EXPECT_EQ(UnderlyingRowText(doc->Row, 5), FormatDateTime("ddddd", mivo::Today()));
  EXPECT_EQ(EnterUnderlyingCell(*doc, 5, "31/31/31x").Refused, "Entered date is invalid!");
  EXPECT_THROW(EnterUnderlyingCell(*doc, 1, "1"), EOptionPositionsError);
  EXPECT_TRUE(UnderlyingColumnEditable(5));
  EXPECT_FALSE(UnderlyingColumnEditable(1));
}

}  // namespace
}  // namespace mivo::test
