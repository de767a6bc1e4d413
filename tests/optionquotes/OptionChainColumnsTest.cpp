// The chain lists' columns: which show at first, the format each field is
// asked with, a row's texts taken from the option once, and the calls
// part's size.
#include <gtest/gtest.h>

#include "base/Formatting.h"
#include "optionquotes/OptionChainColumns.h"
#include "tests/options/ChainFixture.h"

namespace mivo::test {
namespace {

TEST(OptionChainColumns, SevenColumnsShowAtFirst) {
  std::vector<int> shown;
  for (int i = 0; i < kChainColumnCount; ++i)
    if (ChainColumnTags()[static_cast<std::size_t>(i)] > 0) shown.push_back(i);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 10, 14, 20, 29}));
  EXPECT_EQ(ColumnTagToDisplayField(1), mdfNone);  // the focus marker
  EXPECT_EQ(ChainColumnTags()[31], -38);
}

TEST(OptionChainColumns, FieldsAreAskedInTheirFormats) {
  const struct {
    TMivoDisplayField field;
    const char* format;
  } rows[] = {{mdfBid, "0.000"},       {mdfLast, "0.000"},  {mdfModelPrice, "0.000"}, {mdfCumSalesValue, "0.000"},
              {mdfVolatility, "0.####"}, {mdfFillQuantity, "0.####"}, {mdfExpiryDate, "mm/yy"},
              {mdfStrikePrice, "0.00"}, {mdfVolume, ""},      {mdfSymbol, ""}};
  for (const auto& r : rows) EXPECT_EQ(ChainFieldFormat(r.field, "0.000"), r.format) << r.field;
}

TEST(OptionChainColumns, ARowKeepsTheOptionsTextsPerColumn) {
  TFixtureUnderlying asset;
  TOptionBase& call = asset.Add(otCall, 95.5, 45, 6.1, 6.3, 6.25);
  call.Volatility = 0.23456;
  const TChainRow row = MakeChainRow(call, 3, "0.000");
  EXPECT_EQ(row.Index, 3);
  EXPECT_EQ(row.Colour, OptionMoneynessColor(call));
  EXPECT_EQ(row.Texts[0], "");  // the marker column
  EXPECT_EQ(row.Texts[1], call.Symbol);
  EXPECT_EQ(row.Texts[10], FormatDateTime("mm/yy", call.GetExpiryDate()));
  EXPECT_EQ(row.Texts[14], "95.50");
  EXPECT_EQ(row.Texts[15], "6.100");
  EXPECT_EQ(row.Texts[20], "6.250");
  std::string money;
  call.GetDisplayText(mdfMoneyType, money, 1);
  EXPECT_EQ(row.Texts[29], money);
  std::string volatility;
  call.FormatDisplayText("0.####", mdfVolatility, volatility, 1);
  EXPECT_EQ(row.Texts[31], volatility);
}

TEST(OptionChainColumns, TheCallsPartIsHalfUntilRememberedAndFollowsHalfTheResize) {
  EXPECT_EQ(CallsPartSize(0, 401, 3), 199);
  EXPECT_EQ(CallsPartSize(150, 401, 3), 150);
  EXPECT_EQ(ResizedPartSize(150, 400, 501), 200);
  EXPECT_EQ(ResizedPartSize(150, 400, 397), 149);  // toward zero
  EXPECT_EQ(ResizedPartSize(0, 400, 800), 0);      // nothing remembered stays so
}

TEST(OptionChainColumns, TheCrossTabHasALastPerStrikeAndMonthOrNone) {
  TFixtureUnderlying asset;
  asset.Add(otCall, 95, 30, 0, 0, 6.25);
  asset.Add(otCall, 100, 30, 0, 0, 2.5);
  asset.Add(otCall, 100, 60, 0, 0, 4);  // no 95 in the second month
  asset.Build();
  const TChainCrossTab tab = MakeChainCrossTab(asset.Calls);
  ASSERT_EQ(tab.Months.size(), 2u);
  EXPECT_EQ(tab.Months[0], FormatDateTime("mmm yy", TFixtureUnderlying::Day() + 30));
  ASSERT_EQ(tab.Rows.size(), 2u);
  std::string strike;
  asset.Calls.Strikes.FormatPrice(0, strike);
  EXPECT_EQ(tab.Rows[0].Strike, strike);
  EXPECT_EQ(tab.Rows[0].Colour, static_cast<std::uint32_t>(asset.Calls.Strikes.GetPrice(0)->Colour));
  EXPECT_EQ(tab.Rows[0].Lasts, (std::vector<std::string>{"6.25", ""}));
  EXPECT_EQ(tab.Rows[1].Lasts, (std::vector<std::string>{"2.50", "4.00"}));
  EXPECT_TRUE(MakeChainCrossTab(TOptionList(false)).Rows.empty());
}

}  // namespace
}  // namespace mivo::test
