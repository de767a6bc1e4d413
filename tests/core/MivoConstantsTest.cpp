#include "core/MivoConstants.h"

#include <gtest/gtest.h>

#include <set>

namespace mivo {
namespace {

TEST(DisplayFields, NamesRoundTripAndKeepTheirOrdinals) {
  std::set<std::string> seen;
  for (int i = 0; i < kDisplayFieldCount; ++i) {
    const auto field = static_cast<TMivoDisplayField>(i);
    const std::string name = DisplayFieldName(field);
    ASSERT_TRUE(seen.insert(name).second) << name;
    TMivoDisplayField back = mdfNone;
    ASSERT_TRUE(TryTextToDisplayField(name, back)) << name;
    EXPECT_EQ(back, field);
  }
  // Stored views keep ordinals: spot-check a few fixed positions.
  EXPECT_EQ(mdfTickSize, 135);
  EXPECT_EQ(mdfLastIV, 137);
  EXPECT_EQ(mdfAskIV, 140);
  EXPECT_STREQ(DisplayFieldName(mdfStockOverview), "mdfStockOverview");
  TMivoDisplayField f = mdfBid;
  EXPECT_TRUE(TryTextToDisplayField("MDFASK", f));
  EXPECT_EQ(f, mdfAsk);
  EXPECT_FALSE(TryTextToDisplayField("mdfNoSuchField", f));
}

TEST(DisplayFields, Formats) {
  const struct {
    TMivoDisplayField field;
    const char* format;
  } cases[] = {
      {mdfRho, "0.000"},          {mdfSymbol, ""},           {mdfExpiryDate, "MMM YY"},
      {mdfMaxProfitOverCost, "0%"}, {mdfEntryVolatility, "0.0%"}, {mdfPercentToDouble, "0.00%"},
      {mdfOpenInterest, "0"},     {mdfDelta, "0.0"},         {mdfExitPrice, "0.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayFieldFormat(c.field), c.format) << DisplayFieldName(c.field);
}

TEST(DisplayFields, ColumnIds) {
  const struct {
    TMivoDisplayField field;
    int id;
  } cases[] = {
      {mdfNone, 81},        {mdfFees, 8},          {mdfInstrument, 3},        {mdfRootProdCode, 11},
      {mdfBroker, 35},      {mdfMargin, 43},       {mdfMarginHeld, 158},      {mdfForecastProfit, 37},
      {mdfButton1, 42},     {mdfImage1, 45},       {mdfProfitPercent, 52},    {mdfTradeNo, 54},
      {mdfListingType, 62}, {mdfMaxProfit, -1},    {mdfMaxLoss, -1},          {mdfDirection, 68},
      {mdfTradeSymbol, -1}, {mdfExchange, 80},     {mdfRank, 82},             {mdfHistVol, 136},
      {mdfTickSize, 204},   {mdfInterestRate, 137}, {mdfMFEPercent, 157},     {mdfWTDNetChg, 206},
      {mdfLocalTime, 203},  {mdfHighLow, -1},      {mdfTradeDirection, 205},  {mdfPercentToDouble, 208},
      {mdfDepthLevel, 210}, {mdfDepthAskCount, 216}, {mdfEntryVolatility, 209}, {mdfStockOverview, 221},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayFieldToColumnTag(c.field), c.id) << DisplayFieldName(c.field);
}

TEST(DisplayFields, ColumnIdsBackToFields) {
  // Every shown field comes back from its id, except where the grids map an
  // id to another field.
  for (int i = 0; i < kDisplayFieldCount; ++i) {
    const auto field = static_cast<TMivoDisplayField>(i);
    const int id = DisplayFieldToColumnTag(field);
    if (id < 0 || id == 11) continue;
    EXPECT_EQ(ColumnTagToDisplayField(id), field) << DisplayFieldName(field);
  }
  EXPECT_EQ(ColumnTagToDisplayField(11), mdfRootProd);
  EXPECT_EQ(ColumnTagToDisplayField(4), mdfRootProd);
  EXPECT_EQ(ColumnTagToDisplayField(53), mdfExpiryDate);
  EXPECT_EQ(ColumnTagToDisplayField(58), mdfTradeSymbol);
  EXPECT_EQ(ColumnTagToDisplayField(81), mdfNone);
  EXPECT_EQ(ColumnTagToDisplayField(0), mdfNone);
  EXPECT_EQ(ColumnTagToDisplayField(39), mdfNone);
  EXPECT_EQ(ColumnTagToDisplayField(222), mdfNone);
  EXPECT_EQ(ColumnTagToDisplayField(-5), mdfNone);
}

TEST(DisplayFields, IndexOfDisplayFieldFindsHiddenColumns) {
  const TIntArray ids = {2, -8, 35, 3};
  EXPECT_EQ(IndexOfDisplayField(mdfFees, ids, 3), 1);
  EXPECT_EQ(IndexOfDisplayField(mdfInstrument, ids, 3), 3);
  EXPECT_EQ(IndexOfDisplayField(mdfInstrument, ids, 2), -1);  // beyond High
  EXPECT_EQ(IndexOfDisplayField(mdfTradeSymbol, ids, 3), -1);  // no column at all
  EXPECT_EQ(IndexOfAbsValue(3, ids, 10), 3);                    // High past the end is cut
}

TEST(SharedConstants, EnumerationTexts) {
  EXPECT_EQ(TextToMoneyType("nothing"), mtNone);
  EXPECT_EQ(TextToMoneyType("MTINTHEMONEY"), mtInTheMoney);
  EXPECT_EQ(TextToStrategyPricing("ptabgapequalscdgap"), ptABGapEqualsCDGap);
  EXPECT_EQ(TextToStrategyPricing(""), ptNone);
}

TEST(SharedConstants, ResultTypeTexts) {
  EXPECT_EQ(ResultTypeText(rtValid, "0.00", 1.5), "1.50");
  EXPECT_EQ(ResultTypeText(rtZero, "0.00", 1.5), "Zero");
  EXPECT_EQ(ResultTypeText(rtInvalid, "0.00", 1.5), "n/a");
  EXPECT_EQ(ResultTypeText(rtUnlimited, "", 0), "Unlimited");
  EXPECT_EQ(ResultTypeText(rtNone, "0.00", 1.5), "");
}

TEST(SharedConstants, TradeKinds) {
  const struct {
    const char* instrument;
    int kind;
  } cases[] = {{"Stock", 1}, {"Equity", 1}, {"Option", 2}, {"Warrant", 4}, {"Future", 5}, {"Forex", 6},
               {"Index", 7}, {"CFD", 10},   {"Root", 0},   {"Extras", 0},  {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(InstrumentTypeToTradeKind(c.instrument), c.kind) << c.instrument;
}

TEST(SharedConstants, SampleTexts) {
  EXPECT_EQ(SampleDisplayFieldText("0.00", mdfBid), "5.75");
  EXPECT_EQ(SampleDisplayFieldText("0.0%", mdfVolatility), "24.3%");
  EXPECT_EQ(SampleDisplayFieldText("0.00", mdfTheta), "-0.01");  // fixed text, not formatted
  EXPECT_EQ(SampleDisplayFieldText("0", mdfSymbol), "XYZ");
  EXPECT_EQ(SampleDisplayFieldText("0.00", mdfExchange), "");
}

TEST(SharedConstants, StateTexts) {
  EXPECT_EQ(TransactionTypeText(1), "Buy");
  EXPECT_EQ(TransactionTypeText(13), "Miscellaneous Expense");
  EXPECT_EQ(TransactionTypeText(14), "");
  EXPECT_EQ(OrderStateText(4), "Placed");
  EXPECT_EQ(OrderStateText(-1), "");
  EXPECT_EQ(PositionStateText(1), "Closed");
  EXPECT_EQ(PositionStateText(2), "");
}

}  // namespace
}  // namespace mivo
