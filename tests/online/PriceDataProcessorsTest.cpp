// The price-line decoders: the compact price notation, the field map, the
// date carried between lines and the per-code extras of "F1" and "O2".
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "online/distribution/DataFileProcessors.h"

namespace mivo {
namespace {

std::array<double, 6> Prices(const std::string& text) {
  TIntlDataFileProcessor p;
  std::array<double, 6> v{};
  p.ParsePrices(text, v);
  return v;
}

TEST(CompactPrices, Examples) {
  const struct {
    const char* text;
    std::array<double, 6> values;
  } cases[] = {
      {"10.5$#;", {10.5, 10.51, 10.49, 10.49, 0, 0}},
      {"10.5+0.25-0.1", {10.5, 10.75, 10.4, 0, 0, 0}},
      {"2.3:", {2.3, 2.3, 2.3, 2.3, 2.3, 2.3}},
      {"1.5!@", {1.5, 1.5, 1.5, 0, 0, 0}},
      {"4{}[](", {4, 3.999, 4.001, 3.998, 4.002, 3.997}},
      {"4!)@", {4, 4, 4.003, 4, 0, 0}},  // "@" is P2
      {"4FGHJ*", {4, 3.996, 4.004, 3.995, 4.005, 4.05}},
      {"1%^<>?", {1, 0.98, 1.02, 0.97, 1.03, 0.96}},
      {"1~&", {1, 1.04, 0.95, 0, 0, 0}},
      {"+5-1", {5, 4, 0, 0, 0, 0}},        // a relative number first counts from 0
      {"7.25x;y", {7.25, 7.25, 0, 0, 0, 0}},  // other characters are ignored
      {"3 2", {32, 0, 0, 0, 0, 0}},        // a blank separates nothing
      {"", {0, 0, 0, 0, 0, 0}},
      {"9;:", {9, 9, 9, 9, 9, 9}},
  };
  for (const auto& c : cases) {
    const auto v = Prices(c.text);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(v[i], c.values[i]) << c.text << " P" << i + 1;
  }
}

TEST(CompactPrices, NumbersRoundToTheNearestMillionthTiesToEven) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"1.0000005", 1.0}, {"1.0000015", 1.000002}, {"1.00000051", 1.000001},
               {"2.1234564999", 2.123456}, {"0.0000025", 0.000002}, {"12.", 12}, {".5", 0.5}};
  for (const auto& c : cases) EXPECT_EQ(Prices(c.text)[0], c.value) << c.text;
  // Exact: the value is the double nearest to the rounded decimal.
  EXPECT_EQ(Prices("10.51")[0], 10.51);
  EXPECT_EQ(Prices("10.5$")[1], 10.51);
}

TEST(CompactPrices, BadNumbersFail) {
  for (const char* bad : {"1.25 1.3", "1..2", "+", "5-", "1;2;3;4;5;6;7", "."}) {
    TIntlDataFileProcessor p;
    std::array<double, 6> v{};
    EXPECT_THROW(p.ParsePrices(bad, v), EConvertError) << bad;
  }
}

// A field map for the tests: positions 1 to 16 in order at indexes 0 to 15,
// except the ones given as -1; the instruments defined are listed.
class PriceLines : public ::testing::Test {
protected:
  void SetUp() override {
    previousMap = SetPriceFieldMapLookup([this](const std::string& instrument, const std::string& exchange,
                                                std::int32_t& count, TPriceFieldIndexes& indexes) {
      lookups.push_back(instrument + "@" + exchange);
      count = 0;
      for (const std::string& defined : instruments)
        if (defined == instrument) count = 16;
      for (int i = 0; i < 17; ++i) indexes[i] = i == 0 ? -1 : i - 1;
      for (int hidden : missing) indexes[hidden] = -1;
    });
    previousExchange = SetExchangeCodeLookup([](std::int64_t id) { return id == 7 ? std::string("CME") : ""; });
  }
  void TearDown() override {
    SetPriceFieldMapLookup(previousMap);
    SetExchangeCodeLookup(previousExchange);
  }

  // Feeds each line to the processor; the records accepted, in order.
  struct TLine {
    bool accepted;
    TVKTPriceDataRecord price;
    TSymbolRec symbol;
  };
  std::vector<TLine> Feed(TDataFileProcessor& p, const std::string& lines, const std::string& instrument = "Stock") {
    std::istringstream in(lines);
    TCSVInputFilter reader(in);
    std::vector<TLine> out;
    for (reader.Next(); !reader.CurrentLine().empty(); reader.Next()) {
      TLine line;
      line.symbol.Exchange = "ASX";
      line.symbol.Instrument = instrument;
      line.accepted = p.ParseRecord(reader, line.price, line.symbol);
      out.push_back(line);
      if (reader.EndOfData()) break;
    }
    return out;
  }

  std::vector<std::string> instruments{"Stock", "Future", "Option"};
  std::vector<int> missing;
  std::vector<std::string> lookups;
  std::vector<std::vector<std::string>> errors;
  TPriceFieldMapLookup previousMap;
  TExchangeCodeLookup previousExchange;
};

TEST_F(PriceLines, EquityLineIntoTheMappedFields) {
  TAsxEquityDataFileProcessor p;
  const auto lines = Feed(p, "E1,BHP,20070305,10.5$#;,12K,3N,1\n");
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(lines[0].accepted);
  const auto& v = lines[0].price.Values;
  ASSERT_EQ(v.size(), 16u);
  EXPECT_EQ(lines[0].price.Date, EncodeDate(2007, 3, 5));
  const std::vector<double> expected{10.5, 10.51, 10.49, 10.49, 0, 0, 12000, 300000, 1, 0, 0, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_DOUBLE_EQ(v[i], expected[i]) << i;
  EXPECT_EQ(lines[0].symbol.Symbol, "BHP");
  EXPECT_EQ(lines[0].symbol.Occurrence, 1);
  EXPECT_EQ(lookups, (std::vector<std::string>{"Stock@ASX"}));
}

TEST_F(PriceLines, PositionsWithoutAFieldAreSkipped) {
  missing = {2, 7};  // High and volume are not kept
  TAsxEquityDataFileProcessor p;
  const auto lines = Feed(p, "E1,BHP,20070305,10.5$#;,12K,3N,1\n");
  ASSERT_TRUE(lines[0].accepted);
  const auto& v = lines[0].price.Values;
  EXPECT_DOUBLE_EQ(v[0], 10.5);
  EXPECT_DOUBLE_EQ(v[1], 0);  // index 1 held High
  EXPECT_DOUBLE_EQ(v[6], 0);  // index 6 held volume
  EXPECT_DOUBLE_EQ(v[7], 300000);
}

TEST_F(PriceLines, OtherCodesAndUndefinedInstrumentsAreNotAccepted) {
  TAsxEquityDataFileProcessor p;
  EXPECT_FALSE(Feed(p, "e1,BHP,20070305,1,0,0,1\n")[0].accepted);  // the code's case counts
  EXPECT_FALSE(Feed(p, "F1,BHP,20070305,1,0,0,1\n")[0].accepted);
  instruments = {};
  TAsxEquityDataFileProcessor q;
  EXPECT_FALSE(Feed(q, "E1,BHP,20070305,1,0,0,1\n")[0].accepted);
}

TEST_F(PriceLines, TheDateCarriesOverEmptyDatesAndRejectedLines) {
  TAsxEquityDataFileProcessor p;
  const auto lines = Feed(p,
                          "E1,AAA,,1,0,0,1\n"            // no earlier date: 0
                          "E1,BBB,20070305,1,0,0,1\n"
                          "E1,CCC,,2,0,0,1\n"
                          "E1,DDD,20070306,1.25 1.3,0,0,1\n"  // rejected after its date was read
                          "E1,EEE,,3,0,0,1\n");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].price.Date, 0);
  EXPECT_EQ(lines[1].price.Date, EncodeDate(2007, 3, 5));
  EXPECT_EQ(lines[2].price.Date, EncodeDate(2007, 3, 5));
  EXPECT_FALSE(lines[3].accepted);
  EXPECT_TRUE(lines[4].accepted);
  EXPECT_EQ(lines[4].price.Date, EncodeDate(2007, 3, 6));
}

TEST_F(PriceLines, ABadPriceTextIsLoggedOtherBadFieldsAreNot) {
  TAsxEquityDataFileProcessor p;
  p.ErrorLog = [this](const std::vector<std::string>& fields) { errors.push_back(fields); };
  const auto lines = Feed(p,
                          "E1,BHP,20070305,1.25 1.3,0,0,1\n"
                          "E1,BHP,20070305,1.5,1.5,0,1\n"   // a point in a scaled integer
                          "E1,BHP,20070305,1.5,0,1.5K,1\n"
                          "E1,BHP,20070305,1.5,0,0,\n");    // no occurrence
  for (const auto& l : lines) EXPECT_FALSE(l.accepted);
  ASSERT_EQ(errors.size(), 1u);
  ASSERT_EQ(errors[0].size(), 3u);
  EXPECT_EQ(errors[0][0], "Error Converting Options Data Record");
  EXPECT_NE(errors[0][1].find("1.251.3"), std::string::npos) << errors[0][1];
  EXPECT_EQ(errors[0][2], "E1,BHP,20070305,1.25 1.3,0,0,1");
}

TEST_F(PriceLines, FuturesLineTakesItsExchangeFromTheIdentifier) {
  TFuturesDataFileProcessor p;
  const auto lines = Feed(p,
                          "F1,ES,20070305,1400.25,5000,200,3,7\n"
                          "F1,XX,20070305,10,0,0,1,99\n"   // unknown exchange: accepted, none
                          "F1,YY,20070305,10,0,0,1,NAN\n");
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& l : lines) EXPECT_TRUE(l.accepted);
  EXPECT_EQ(lines[0].symbol.Exchange, "CME");
  EXPECT_EQ(lines[0].symbol.Occurrence, 3);
  EXPECT_EQ(lines[1].symbol.Exchange, "");
  EXPECT_EQ(lines[2].symbol.Exchange, "");
  EXPECT_EQ(lookups.front(), "Future@ASX");
}

TEST_F(PriceLines, OptionLineRaisesTheOccurrenceOnlyForAnOptionHeader) {
  TAsxOptionDataFileProcessor p;
  const std::string line = "O2,BHPXYZ,20070305,0.5,100,20,4,050307 143000,11,12,0.25,0.5,0.75,1.5\n";
  const auto option = Feed(p, line, "Option");
  ASSERT_TRUE(option[0].accepted);
  EXPECT_EQ(option[0].symbol.Occurrence, 6);
  const auto& v = option[0].price.Values;
  EXPECT_DOUBLE_EQ(v[9], EncodeDateTime(2007, 3, 5, 14, 30, 0, 0));
  EXPECT_DOUBLE_EQ(v[10], 11);
  EXPECT_DOUBLE_EQ(v[11], 12);
  EXPECT_DOUBLE_EQ(v[12], 0.25);
  EXPECT_DOUBLE_EQ(v[15], 1.5);
  TAsxOptionDataFileProcessor q;
  const auto warrant = Feed(q, line, "Future");
  ASSERT_TRUE(warrant[0].accepted);
  EXPECT_EQ(warrant[0].symbol.Occurrence, 4);
  EXPECT_EQ(lookups.back(), "Future@ASX");  // the header's instrument picks the layout
  TAsxOptionDataFileProcessor r;
  EXPECT_FALSE(Feed(r, "O2,BHPXYZ,20070305,0.5,100,20,4,050307,x,12,0.25,0.5,0.75,1.5\n", "Option")[0].accepted);
}

TEST_F(PriceLines, ALastLineWithoutALineEndIsDecoded) {
  TAsxEquityDataFileProcessor p;
  const auto lines = Feed(p, "E1,AAA,20070305,1,0,0,1\nE1,BBB,20070306,2,0,0,1");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[1].accepted);
  EXPECT_EQ(lines[1].symbol.Symbol, "BBB");
}

}  // namespace
}  // namespace mivo
