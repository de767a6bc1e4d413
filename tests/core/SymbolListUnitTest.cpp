#include <gtest/gtest.h>

#include "core/ObjectFilers.h"
#include "core/SymbolListUnit.h"
#include "tests/support/TestSupport.h"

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

TEST(MRUSymbols, AddSymbolMarksUseAndSorts) {
  test::TempDir dir;
  TMRUSymbolList list(dir.Path().string());
  list.AddSymbol(Rec("RIO", "ASX", 1, "Stock"), false);
  list.AddSymbol(Rec("BHP", "ASX", 1, "Stock"), false);
  list.AddSymbol(Rec("XJO", "ASX", 1, "Option"), false);  // not a LastSymbol kind
  EXPECT_EQ(list.LastSymbol.Symbol, "BHP");
  ASSERT_EQ(list.Count(), 3);
  list.GetItem(0)->LastUsed = 1;
  list.AddSymbol(Rec("rio", "asx", 1, "Stock"), true);  // same identity: no new item
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetItem(0)->Symbol, "BHP");
  EXPECT_EQ(list.GetItem(1)->Symbol, "RIO");
  EXPECT_GT(list.GetItem(1)->LastUsed, 1);
  EXPECT_EQ(list.LastSymbol.Symbol, "rio");

  // Same symbol on two exchanges: the most recent first.
  list.AddSymbol(Rec("BHP", "NYSE", 1, "Stock"), false);
  list.GetItem(0)->LastUsed = 5;
  list.GetItem(3)->LastUsed = 9;
  list.AddSymbol(Rec("XJO", "ASX", 1, "Option"), true);
  EXPECT_EQ(list.GetItem(0)->Exchange, "NYSE");
}

TEST(MRUSymbols, FindByPrefix) {
  test::TempDir dir;
  TMRUSymbolList list(dir.Path().string());
  for (const char* s : {"ANZ", "BHP", "BHPX", "CBA", "WBC"}) list.AddSymbol(Rec(s, "ASX", 1, "Stock"), false);
  list.AddSymbol(Rec("BOQ", "ASX", 1, "Future"), true);
  // ANZ BHP BHPX BOQ(future) CBA WBC
  const std::uint32_t all = 1, stocks = 1u << itStock, futures = 1u << itFuture;
  EXPECT_EQ(list.FindByPrefix("bh", false, all), 1);
  EXPECT_EQ(list.FindByPrefix("BO", false, stocks), -1);
  EXPECT_EQ(list.FindByPrefix("BO", true, stocks), 3);  // CBA at 4 sorts after: 4 - 1
  EXPECT_EQ(list.FindByPrefix("BO", false, futures), 3);
  EXPECT_EQ(list.FindByPrefix("ZZ", true, all), -1);
}

TEST(MRUSymbols, FileRoundTripAndLayout) {
  test::TempDir dir;
  {
    TMRUSymbolList list(dir.Path().string());
    list.AddSymbol(Rec("BHP", "ASX", 1, "Stock", "BHP LIMITED"), false);
    list.AddSymbol(Rec("XJO", "ASX", 4, "Option", "Call"), false);
    list.LastSymbol = Rec("AUD", "FX", 2, "Forex", "Dollar");
  }  // saves on destruction

  TObjectFiler f;
  f.LoadFromFile((dir / "MRUSymbols.dat").string());
  EXPECT_EQ(f.FileType(), "MRUSymbols");
  EXPECT_EQ(f.Version(), 1.0);
  ASSERT_EQ(f.Objects().Count(), 2);
  EXPECT_EQ(f.Objects().GetItem(0)->Name(), "MRUSymbol");
  EXPECT_EQ(f.Objects().GetItem(0)->ReadString("Symbol", ""), "AUD");
  const TObjectFilerObject* items = f.Objects().GetItem(1);
  EXPECT_EQ(items->Name(), "SymbolsList");
  ASSERT_EQ(items->Objects().Count(), 2);
  EXPECT_EQ(items->Objects().GetItem(1)->Name(), "Symbol");
  EXPECT_EQ(items->Objects().GetItem(1)->ReadInteger("Occurrence", 0), 4);
  EXPECT_EQ(items->Objects().GetItem(1)->Properties().GetItem(3)->Name(), "Description");

  TMRUSymbolList back(dir.Path().string());
  back.Load();
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetItem(0)->GetKey(), "BHP;ASX;1;Stock;BHP LIMITED");
  EXPECT_GT(back.GetItem(0)->LastUsed, 0);
  EXPECT_EQ(SymbolRecToKey(back.LastSymbol), "AUD;FX;2;Forex;Dollar");
}

TEST(MRUSymbols, LoadDefaultsAndDamage) {
  test::TempDir dir;
  TObjectFiler f;
  f.SetFileType("MRUSymbols");
  f.GetObject("SymbolsList")->GetObject("Symbol")->WriteString("Symbol", "CBA");
  f.SaveToFile((dir / "MRUSymbols.dat").string());
  TMRUSymbolList list(dir.Path().string());
  list.Load();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(SymbolRecToShortKey(list.GetItem(0)->GetSymbolRec()), "CBA;ASX;1");
  EXPECT_EQ(list.LastSymbol.Occurrence, 0);

  // An entry whose occurrence cannot be read stops the load quietly.
  f.GetObject("SymbolsList")->Objects().Add(std::make_unique<TObjectFilerObject>("Symbol"));
  f.GetObject("SymbolsList")->Objects().GetItem(1)->WriteString("Occurrence", "bad");
  f.SaveToFile((dir / "MRUSymbols.dat").string());
  list.Load();
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace mivo
