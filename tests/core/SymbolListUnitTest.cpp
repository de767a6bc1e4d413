#include <gtest/gtest.h>

#include "core/SymbolListUnit.h"

namespace mivo {
namespace {

TSymbolRec Rec(const std::string& symbol, const std::string& exchange, int occurrence,
               const std::string& instrument = "", const std::string& description = "") {
  TSymbolRec r;
  r.Symbol = symbol;
  r.Exchange = exchange;
  r.Occurrence = occurrence;
  r.Instrument = instrument;
  r.Description = description;
  return r;
}

TEST(SymbolKeys, FullKeyRoundTrips) {
  TSymbolRec r;
  KeyToSymbolRec("BHP;ASX;1;Stock;BHP LIMITED", r);
  EXPECT_EQ(r.Symbol, "BHP");
  EXPECT_EQ(r.Exchange, "ASX");
  EXPECT_EQ(r.Occurrence, 1);
  EXPECT_EQ(r.Instrument, "Stock");
  EXPECT_EQ(r.Description, "BHP LIMITED");
  EXPECT_EQ(SymbolRecToKey(r), "BHP;ASX;1;Stock;BHP LIMITED");
  EXPECT_EQ(SymbolRecToShortKey(r), "BHP;ASX;1");
}

TEST(SymbolKeys, PartialKeysLeaveOrClearFields) {
  TSymbolRec r = Rec("X", "Y", 7, "Future", "Old");
  r.Extra = "kept";
  KeyToSymbolRec("BHP;ASX;1", r);
  EXPECT_EQ(SymbolRecToKey(r), "BHP;ASX;1;Future;Old");

  KeyToSymbolRec("BHP;ASX", r);  // the occurrence is not a number
  EXPECT_EQ(SymbolRecToKey(r), ";;0;;");
  EXPECT_EQ(r.Extra, "kept");

  KeyToSymbolRec("BHP;ASX;1;Stock", r);
  EXPECT_EQ(r.Instrument, "Stock");
  EXPECT_EQ(r.Description, "Stock");

  r = Rec("X", "Y", 7);
  KeyToSymbolRec("no separator", r);
  EXPECT_EQ(r.Symbol, "X");
  KeyToSymbolRec("", r);
  EXPECT_EQ(r.Symbol, "");

  KeyToSymbolRec("BHP;ASX;99999999999", r);
  EXPECT_EQ(r.Occurrence, 0);
  EXPECT_EQ(r.Symbol, "");
}

TEST(SymbolKeys, KeyPairs) {
  TSymbolRec a, b;
  KeyPairToSymbolRecs("BHP;ASX;1|RIO;ASX;2", a, b);
  EXPECT_EQ(SymbolRecToShortKey(a), "BHP;ASX;1");
  EXPECT_EQ(SymbolRecToShortKey(b), "RIO;ASX;2");
  KeyPairToSymbolRecs("", a, b);
  EXPECT_FALSE(IsValidSymbolRec(a));
  EXPECT_FALSE(IsValidSymbolRec(b));
}

TEST(SymbolKeys, IdentityAndOrder) {
  EXPECT_TRUE(SameSymbol(Rec("bhp", "asx", 1, "Stock"), Rec("BHP", "ASX", 1, "Future", "x")));
  EXPECT_FALSE(SameSymbol(Rec("bhp", "asx", 1), Rec("BHP", "ASX", 2)));
  EXPECT_LT(CompareSymbolRec(Rec("ZZZ", "ASX", 1), Rec("aaa", "NYSE", 1)), 0);
  EXPECT_LT(CompareSymbolRec(Rec("bhp", "ASX", 1), Rec("BHP", "asx", 2)), 0);
  EXPECT_EQ(CompareSymbolRec(Rec("bhp", "ASX", 2), Rec("BHP", "asx", 2)), 0);
  EXPECT_TRUE(IsValidSymbolRec(Rec("BHP", "ASX", 1)));
  EXPECT_FALSE(IsValidSymbolRec(Rec("BHP", "ASX", 0)));
  EXPECT_FALSE(IsValidSymbolRec(Rec("", "ASX", 1)));
}

TEST(InstrumentKinds, FromText) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {{"Equity", 2}, {"Stock", 2}, {"Root", 8}, {"Forex", 5}, {"Future", 1}, {"Futures Root", 8},
               {"", 0},       {"Option", 3}, {"Warrant", 4}, {"Index", 6}, {"Extras", 7}, {"CFD", 9},
               {"Bond", 0}};
  for (const Case& c : cases) EXPECT_EQ(InstrumentTypeFromText(c.text), c.code) << c.text;
  for (int code = 1; code <= 9; ++code)
    EXPECT_EQ(InstrumentTypeFromText(InstrumentTypeName(code)), code) << code;
  EXPECT_EQ(InstrumentDisplayName("Stock"), "Equity");
  EXPECT_EQ(InstrumentDisplayName("Future"), "Future");
}

TEST(SymbolList, LookupsAndKeys) {
  TSymbolList list;
  list.Add(TSymbolData::CreateFromRec(Rec("BHP", "ASX", 1, "Stock")));
  list.Add(TSymbolData::CreateFromRec(Rec("bhp", "asx", 3, "Stock")));
  list.Add(TSymbolData::CreateFromRec(Rec("BHP", "ASX", 2, "Stock")));
  list.Add(TSymbolData::CreateFromRec(Rec("RIO", "ASX", 1, "Stock")));
  EXPECT_EQ(list.IndexOfSymbol("BHP", "ASX", 2), 2);
  EXPECT_EQ(list.IndexOfSymbol("BHP", "ASX", 0), 1);
  EXPECT_EQ(list.IndexOfSymbol("BHP", "ASX", 4), -1);
  EXPECT_EQ(list.FindLatestOccurrence("RIO", "ASX", false), 3);
  EXPECT_EQ(list.FindLatestOccurrence("BHP", "ASX", false), -1);
  EXPECT_EQ(list.FindLatestOccurrence("CBA", "ASX", true), -1);

  TSymbolList copy;
  copy.AddFromKeys(list.GetKeysText() + "bad|CBA;ASX;1", false);  // last piece has no bar
  ASSERT_EQ(copy.Count(), 4);
  EXPECT_EQ(copy.GetItem(1)->GetKey(), "bhp;asx;3;Stock;");
  EXPECT_EQ(copy.GetItem(0)->LastUsed, 0);
}

TEST(SymbolList, OptionShift) {
  TSymbolList list;
  list.AddFromKeys("XJO;ASX;1;Option;Call|BHP;ASX;1;Stock;BHP|", true);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(0)->Occurrence, 3);
  EXPECT_EQ(list.GetItem(1)->Occurrence, 1);
}

TEST(SymbolData, DetailClearAndClone) {
  TSymbolDataEx d;
  d.Symbol = "BHP";
  d.ProviderName = "P";
  d.Strike = 5;
  d.SpareFloat1 = 3;
  d.LastUsed = 10;
  auto c = d.Clone();
  auto* ex = dynamic_cast<TSymbolDataEx*>(c.get());
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(ex->Strike, 5);
  EXPECT_EQ(ex->LastUsed, 0);
  d.Clear();
  EXPECT_EQ(d.Symbol, "");
  EXPECT_EQ(d.ProviderName, "P");
  EXPECT_EQ(d.Strike, 0);
  EXPECT_EQ(d.SpareFloat1, 0.01);
}

}  // namespace
}  // namespace mivo
