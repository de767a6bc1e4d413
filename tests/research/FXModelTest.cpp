// The foreign-exchange arithmetic, the cross-rate lookups and the pairs
// board's layout rules, by tables.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "core/MivoUtils.h"
#include "research/FXCalculator.h"
#include "research/FXPairs.h"

namespace mivo::test {
namespace {

TEST(FXCalculatorArithmetic, WorkedCases) {
  struct Case {
    const char* name;
    std::optional<double> got;
    double want;
    std::string text;
    const char* wantText;
  };
  const auto money = [](std::optional<double> v) { return v ? FXMoneyText(*v) : std::string("none"); };
  const Case cases[] = {
      {"margin 100000 at 0.78, 20:1", FXMarginUsed(0.78, 100000, 20), 3900, money(FXMarginUsed(0.78, 100000, 20)),
       "3900"},
      {"profit buy 1.15 to 1.05", FXProfit(1.15, 1.05, 1, 10000, false), -1000, money(FXProfit(1.15, 1.05, 1, 10000, false)),
       "-1000"},
      {"profit sell 1.15 to 1.05", FXProfit(1.15, 1.05, 1, 10000, true), 1000, money(FXProfit(1.15, 1.05, 1, 10000, true)),
       "1000"},
      {"units for 1000 at 20:1, R1 0.5", FXUnitsAvailable(1000, 20, 0.5), 40000,
       FXUnitsText(*FXUnitsAvailable(1000, 20, 0.5)), "40000"},
      {"interest a year, 5% borrow, 3% lend", FXInterestEarned(10000, 8766, 3, 5, 1, 1), 200,
       money(FXInterestEarned(10000, 8766, 3, 5, 1, 1)), "200"},
      {"interest for 0 hours", FXInterestEarned(10000, 0, 3, 5, 1, 1), 0, money(FXInterestEarned(10000, 0, 3, 5, 1, 1)),
       "0"},
      {"interest with R2 0 takes no counter amount", FXInterestEarned(10000, 8766, 3, 5, 1, 0), 500,
       money(FXInterestEarned(10000, 8766, 3, 5, 1, 0)), "500"},
      {"margin rounds to two decimals", FXMarginUsed(0.7777, 1000, 3), 259.2333333,
       money(FXMarginUsed(0.7777, 1000, 3)), "259.23"},
      {"units rounded to a whole number", FXUnitsAvailable(1000, 5, 0.3), 16666.6666667,
       FXUnitsText(*FXUnitsAvailable(1000, 5, 0.3)), "16667"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.got.has_value()) << c.name;
    EXPECT_NEAR(*c.got, c.want, 1e-6) << c.name;
    EXPECT_EQ(c.text, c.wantText) << c.name;
  }
  // A zero rate or ratio gives no result, never a division by zero.
  EXPECT_FALSE(FXUnitsAvailable(1000, 20, 0));
  EXPECT_FALSE(FXMarginUsed(0.78, 1000, 0));
}

TEST(FXCalculatorArithmetic, MarginCall) {
  struct Case {
    const char* name;
    std::string pri, cur1, cur2;
    double r1, r2, balance, opening, units;
    bool sell;
    const char* rate;  // the margin-call rate box
    const char* loss;  // the result box ("" when none is shown)
    bool exceeds;
    const char* b1;
  };
  const Case cases[] = {
      {"account balance, buy", "USD", "USD", "USD", 1, 1, 5700, 0.55938, 100000, false, "0.54203", "-3200", false,
       "5700"},
      {"account balance, sell", "USD", "USD", "USD", 1, 1, 5700, 0.55938, 100000, true, "0.57787", "-3200", false,
       "5700"},
      {"units above the margin", "USD", "USD", "USD", 1, 1, 5700, 0.55938, 200000, false, "", "", true, "5700"},
      // AUD/USD from a USD account: B1 = 5700 / 0.78 in AUD, the loss in USD.
      {"pair in the second currency, buy", "USD", "AUD", "USD", 0.78, 1, 5700, 0.78, 100000, false, "0.74154",
       "-3846.15", false, "7308"},
      // A balance larger than the position: the rate falls below 0.
      {"never reached", "USD", "AUD", "USD", 0.78, 1, 500000, 0.78, 100000, false, "Never (-4.32821)", "N/A", false,
       "641026"},
      // Neither currency of the pair is the account's: the loss is converted by R2.
      {"cross pair, sell", "GBP", "EUR", "USD", 0.8, 0.5, 4000, 1.2, 100000, true, "1.22927", "-1463.41", false,
       "5000"},
  };
  for (const Case& c : cases) {
    const auto m = FXMarginCall(c.pri, c.cur1, c.cur2, c.r1, c.r2, c.balance, c.opening, c.units, 20, c.sell);
    ASSERT_TRUE(m.has_value()) << c.name;
    EXPECT_EQ(m->ExceedsMargin, c.exceeds) << c.name;
    EXPECT_EQ(FXUnitsText(m->FirstCurrencyBalance), c.b1) << c.name;
    if (c.exceeds) continue;
    EXPECT_EQ(FXMarginCallRateText(m->Rate), c.rate) << c.name;
    EXPECT_EQ(m->Rate > 0 ? FXMoneyText(m->Loss) : std::string("N/A"), c.loss) << c.name;
  }
  EXPECT_FALSE(FXMarginCall("USD", "AUD", "USD", 0, 1, 5700, 0.78, 100000, 20, false));
  EXPECT_FALSE(FXMarginCall("USD", "AUD", "USD", 0.78, 0, 5700, 0.78, 100000, 20, false));
}

TEST(FXCalculatorArithmetic, MarginRatioList) {
  std::vector<std::string> texts;
  for (int i = 0; i < kMarginRatioCount; ++i) texts.push_back(MarginRatioText(i));
  EXPECT_EQ(texts, (std::vector<std::string>{"1:1", "5:1", "10:1", "20:1", "25:1", "30:1", "40:1", "50:1"}));
  EXPECT_EQ(MarginRatioText(kDefaultMarginRatioIndex), "20:1");
  EXPECT_EQ(MarginRatioAt(-1), 0);
  EXPECT_EQ(MarginRatioAt(8), 0);
}

TEST(FXCrossRates, LookupsDirectInvertedAndThroughTheDollar) {
  const TFXCrossRateRows rows = {{"AUD", "USD", 0.78, 0}, {"USD", "JPY", 110, 0}, {"USD", "AUD", 1.25, 0},
                               {"EUR", "USD", 1.2, 0},  {"GBP", "USD", 1.5, 0}, {"AUD", "USD", 0.5, 0}};
  struct Case {
    const char* a;
    const char* b;
    double direct, rate, cross;
  };
  const Case cases[] = {
      {"USD", "USD", 1, 1, 1},
      {"AUD", "USD", 0.78, 0.78, 0.78},  // the first row wins
      {"USD", "AUD", 1.25, 1.25, 1.25},
      {"JPY", "USD", 0, 1 / 110.0, 1 / 110.0},
      {"EUR", "GBP", 0, 0, 1.2 / 1.5},
      {"GBP", "JPY", 0, 0, 1.5 * 110},  // through the inverted USD/JPY row
      {"CHF", "USD", 0, 0, 0},
      {"usd", "USD", 0, 0, 0},  // exact texts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "/" + c.b);
    EXPECT_DOUBLE_EQ(GetDirectRate(rows, c.a, c.b), c.direct);
    EXPECT_DOUBLE_EQ(GetRate(rows, c.a, c.b), c.rate);
    EXPECT_DOUBLE_EQ(GetCrossRate(rows, c.a, c.b), c.cross);
  }
  EXPECT_EQ(GetCrossRate({}, "AUD", "USD"), 0);
  EXPECT_EQ(FXConversionRateText(1 / 1.5), "0.66666667");
  EXPECT_EQ(FXConversionRateText(0.78), "0.78");
}

TEST(FXPairsBoard, GridNamesAndStreamingRule) {
  EXPECT_EQ(FXPairSymbol(0, 0), "FXEUUS");
  EXPECT_EQ(FXPairSymbol(6, 5), "FXEUSF");
  EXPECT_EQ(std::string(FXPairRowCaption(5)), "Great Britain");
  // Every pair appears in exactly two rows: once in each of its areas.
  std::map<std::string, std::set<int>> rowsOf;
  for (int r = 0; r < kFXPairRows; ++r)
    for (int c = 0; c < kFXPairColumns; ++c) rowsOf[FXPairCode(r, c)].insert(r);
  EXPECT_EQ(rowsOf.size(), 21u);
  for (const auto& [code, rows] : rowsOf) EXPECT_EQ(rows.size(), 2u) << code;

  const std::vector<TCurrencyItem> currencies = {{"EUR", "EU"}, {"USD", "US"}, {"JPY", "JY"}, {"YEN", "JY"}};
  struct Name {
    const char* symbol;
    const char* want;
  };
  for (const Name& n : {Name{"FXEUUS", "EUR/USD"}, Name{"FXUSJY", "USD/YEN"}, Name{"FXEUSF", ""},
                        Name{"FXeuUS", ""}, Name{"FX", ""}})
    EXPECT_EQ(PairDisplayName(currencies, n.symbol), n.want) << n.symbol;

  struct Provider {
    std::vector<std::pair<std::string, std::string>> exchanges;  // maker code, provider
    bool streams;
  };
  const Provider providers[] = {
      {{{"ASX", "eSignal"}, {"FRX", "eSignal"}}, true},
      {{{"FRX", "MIVO"}, {"FRX", "eSignal"}}, false},  // the first FRX decides
      {{{"frx", "eSignal"}}, false},
      {{{"FRX", "esignal"}}, false},
      {{}, false},
  };
  for (const Provider& p : providers) {
    TExchangeList list;
    for (const auto& [code, provider] : p.exchanges) {
      auto e = std::make_unique<TExchange>();
      e->MivoCode = code;
      e->SetDataProvider(provider);
      list.Add(std::move(e));
    }
    EXPECT_EQ(FXStreamingSupported(&list), p.streams) << p.exchanges.size();
  }
  EXPECT_FALSE(FXStreamingSupported(nullptr));
}

TEST(FXPairsBoard, Layout) {
  struct Case {
    int window, area, rowWidth, client;
    int wantHeight, wantRow, wantMode, wantColumn;
  };
  const Case cases[] = {
      {600, 630, 900, 900, 635, 90, 1, 150},   // raised to 635; 630 / 7 = 90
      {800, 630, 649, 649, 800, 90, 2, 108},   // narrow: small type
      {800, 623, 900, 900, 800, 89, 2, 150},   // low rows: small type
      {800, 300, 900, 900, 800, 81, 2, 150},   // rows never below 81
  };
  for (const Case& c : cases) {
    const TFXPairsLayout l = FXPairsLayout(c.window, c.area, c.rowWidth, c.client);
    EXPECT_EQ(l.WindowHeight, c.wantHeight) << c.window;
    EXPECT_EQ(l.RowHeight, c.wantRow) << c.area;
    EXPECT_EQ(l.SizeMode, c.wantMode) << c.rowWidth << " " << c.area;
    EXPECT_EQ(l.ColumnWidth, c.wantColumn) << c.client;
  }
}

}  // namespace
}  // namespace mivo::test
