#include <gtest/gtest.h>

#include "broking/BrokingTypes.h"

using namespace mivo::broking;

TEST(BrokingTypes, OrdinalsAndSetWidthsAreTheSharedOnes) {
  EXPECT_EQ(bcUA, 21);
  EXPECT_EQ(bcUS, 22);
  EXPECT_EQ(beEUREX, 10);
  EXPECT_EQ(beXSSE, 38);
  EXPECT_EQ(baBTOC, 8);
  EXPECT_EQ(bdDate, 3);
  EXPECT_EQ(bpMarketToLimit, 10);
  EXPECT_EQ(biIndex, 7);
  EXPECT_EQ(sizeof(TBCountrySet), 4u);
  EXPECT_EQ(sizeof(TBOrderActionSet), 2u);
  EXPECT_EQ(sizeof(TBOrderDurationSet), 1u);
  EXPECT_EQ(sizeof(TBOrderPriceSet), 2u);
  EXPECT_EQ(sizeof(TBExchangeSet), 5u);
  EXPECT_EQ(sizeof(TBInstrumentTypeSet), 1u);
  TBExchangeSet set;
  set.Add(beXSSE);
  EXPECT_EQ(set.Bits[4], 1u << 6);
  EXPECT_TRUE(set.Has(beXSSE));
  EXPECT_FALSE(set.Has(beNone));
}

TEST(BrokingTypes, ValueClassesGiveEveryTextAndCode) {
  const char* countries[] = {"Australia", "Brazil", "Canada", "Europe", "France", "Germany", "Holland", "Hong Kong",
                             "India", "Ireland", "Italy", "Japan", "Korea", "Malaysia", "New Zealand", "Singapore",
                             "Spain", "Sweden", "Switzerland", "United Kingdom", "United Arab Emirites",
                             "United States"};
  const char* codes[] = {"AU", "BR", "CA", "EU", "FR", "DE", "NL", "HK", "IN", "IE", "IT",
                         "JP", "KR", "MY", "NZ", "SG", "ES", "SE", "CH", "UK", "UA", "US"};
  for (int c = 1; c <= 22; ++c) {
    EXPECT_EQ(TBrokingCountry(c).DisplayText(), countries[c - 1]) << c;
    EXPECT_EQ(TBrokingCountry(c).Code(), codes[c - 1]) << c;
  }
  EXPECT_EQ(TBrokingCountry(bcNone).DisplayText(), "");
  EXPECT_EQ(TBrokingCountry(bcNone).Code(), "None");

  EXPECT_EQ(TBrokingExchange(beNone).Code(), "");
  EXPECT_EQ(TBrokingExchange(beEUREX).Code(), "EUREX");
  EXPECT_EQ(TBrokingExchange(beASX).Code(), "ASX");
  EXPECT_EQ(TBrokingExchange(beNYSE).Code(), "NYSE");
  EXPECT_EQ(TBrokingExchange(99).Code(), "");

  struct { int v; const char* display; const char* code; } actions[] = {
      {baNone, "", ""}, {baBTO, "Buy to Open", "BTO"}, {baBTC, "Buy to Close", "BTC"},
      {baSTO, "Sell to Open", "STO"}, {baSTC, "Sell to Close", "STC"}, {baBUY, "Buy", "BUY"},
      {baSELL, "Sell", "SELL"}, {baSHRT, "Sell Short", "SHRT"}, {baBTOC, "Buy to cover", "BTOC"},
      {9, "Unknown", ""}, {200, "Unknown", ""}};
  for (auto& a : actions) {
    EXPECT_EQ(TBrokingOrderAction(a.v).DisplayText(), a.display) << a.v;
    EXPECT_EQ(TBrokingOrderAction(a.v).Code(), a.code) << a.v;
  }

  struct { int v; const char* display; const char* code; } durations[] = {
      {bdNone, "", ""}, {bdDay, "Day Order", "DAY"}, {bdGTC, "Good Until Cancelled", "GTC"},
      {bdDate, "Explicit Date", "DATE"}, {4, "", ""}};
  for (auto& d : durations) {
    EXPECT_EQ(TBrokingOrderDuration(d.v).DisplayText(), d.display);
    EXPECT_EQ(TBrokingOrderDuration(d.v).Code(), d.code);
  }

  struct { int v; const char* display; const char* code; } prices[] = {
      {bpNone, "", ""}, {bpMarket, "Market", "MKT"}, {bpLimit, "Limit", "LMT"}, {bpStop, "Stop", "STOP"},
      {bpStopLimit, "Stop Limit", "STOPLMT"}, {bpMarketOnClose, "Market On Close", "MOC"}, {bpEven, "Even", "EVN"},
      {bpLimitDebit, "Limit/Debit", "DEBIT"}, {bpLimitCredit, "Limit/Credit", "CREDIT"},
      {bpFillOrKill, "Fill or Kill", "FILLKILL"}, {bpMarketToLimit, "Market to Limit", "MKTLMT"}};
  for (auto& p : prices) {
    EXPECT_EQ(TBrokingOrderPrice(p.v).DisplayText(), p.display);
    EXPECT_EQ(TBrokingOrderPrice(p.v).Code(), p.code);
  }

  const char* kinds[] = {"", "Stock", "CFD", "Future", "Foreign Exchange", "Option", "Warrant", "Index"};
  for (int k = 0; k <= 7; ++k) EXPECT_EQ(TBrokingInstrument(k).DisplayText(), kinds[k]);
}

TEST(BrokingTypes, TextTablesByOrdinal) {
  EXPECT_STREQ(kActionTexts[8], "Buy To Cover");
  EXPECT_STREQ(kActionTexts[7], "Short");
  EXPECT_STREQ(kPastActionTexts[3], "Sold To Open");
  EXPECT_STREQ(kPastActionTexts[8], "Bought To Cover");
  EXPECT_STREQ(kOrderStatusTexts[6], "Partially Filled");
  EXPECT_STREQ(kDurationTexts[2], "Good 'til Cancelled");
  EXPECT_STREQ(kOrderStrategyTexts[1], "Equity");
  EXPECT_STREQ(kOrderStrategyTexts[13], "Covered Call");
}

TEST(BrokingTypes, PriceNamesAndSetsRoundTrip) {
  struct { const char* text; TBOrderPrice want; } names[] = {
      {"bpMarket", bpMarket}, {"  BPSTOP ", bpStop}, {"bpmarkettolimit", bpMarketToLimit}, {"", bpNone},
      {"bpSomething", bpNone}, {"Market", bpNone}};
  for (auto& n : names) EXPECT_EQ(PriceFromName(n.text), n.want) << n.text;

  EXPECT_EQ(PriceSetFromText("bpLimit,BPSTOP,bpWhatever"), SetOf<TBOrderPriceSet>({bpLimit, bpStop}));
  EXPECT_EQ(PriceSetFromText("\"bpLimit\",bpNone"), SetOf<TBOrderPriceSet>({bpLimit}));
  EXPECT_EQ(PriceSetToText(SetOf<TBOrderPriceSet>({bpMarket, bpLimit})), "bpMarket,bpLimit");
  EXPECT_EQ(PriceSetToText(0), "");
  const TBOrderPriceSet all = SetOf<TBOrderPriceSet>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(PriceSetFromText(PriceSetToText(all)), all);
}
