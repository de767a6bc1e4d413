// Spread definitions, dividends with the dividend yield, and bond-rate curves
// in the symbols tables.
#include <gtest/gtest.h>

#include "core/BondRates.h"
#include "core/Dividends.h"
#include "database/MoveValueConversion.h"
#include "tests/database/SymbolsDbFixture.h"

namespace mivo::test {
namespace {

using SpreadsTest = SymbolsDbFixture;

TEST_F(SpreadsTest, ADefinitionIsSavedReadBackAndReplaced) {
  TSymbolsDatabase* db = SymbolsDatabase;
  std::int32_t q1 = -5, q2 = -5, q3 = -5;
  std::string s1 = "x", s2 = "x", s3 = "x", o1 = "x", o2 = "x";
  EXPECT_FALSE(db->GetSpread(Rec("SPR", "ASX", 1), q1, q2, q3, s1, s2, s3, o1, o2));
  EXPECT_EQ(q1, -5);  // untouched without a definition
  EXPECT_EQ(s1, "x");

  ASSERT_TRUE(db->SaveSpread(Rec("SPR", "ASX", 1), 0, 2, 0, "A;ASX;1", "B;ASX;1", "", "-", ""));
  ASSERT_TRUE(db->SaveSpread(Rec("OTHER", "ASX", 1), 1, 1, 1, "C;ASX;1", "D;ASX;1", "E;ASX;1", "+", "/"));
  ASSERT_TRUE(db->GetSpread(Rec("spr", "asx", 1), q1, q2, q3, s1, s2, s3, o1, o2));
  EXPECT_EQ(q1, 0);
  EXPECT_EQ(q2, 2);
  EXPECT_EQ(s1, "A;ASX;1");
  EXPECT_EQ(s2, "B;ASX;1");
  EXPECT_EQ(s3, "");
  EXPECT_EQ(o1, "-");
  EXPECT_EQ(o2, "");

  ASSERT_TRUE(db->SaveSpread(Rec("SPR", "ASX", 1), 3, 1, 1, "A;ASX;1", "C;ASX;1", "", "*", ""));
  ASSERT_TRUE(db->GetSpread(Rec("SPR", "ASX", 1), q1, q2, q3, s1, s2, s3, o1, o2));
  EXPECT_EQ(q1, 3);
  EXPECT_EQ(s2, "C;ASX;1");
  EXPECT_EQ(o1, "*");
  int rows = 0;
  TCBTable& t = symbols->cbtblSpreads;
  for (t.First(); !t.Eof(); t.Next()) ++rows;
  EXPECT_EQ(rows, 2);  // replaced, not added
  EXPECT_FALSE(db->GetSpread(Rec("SPR", "ASX", 2), q1, q2, q3, s1, s2, s3, o1, o2));
}

TEST_F(SpreadsTest, WithoutADefaultDatabaseASpreadCannotBeSaved) {
  TGlobalFunctions::ResetDefaultDatabase();
  EXPECT_FALSE(SymbolsDatabase->SaveSpread(Rec("SPR", "ASX", 1), 1, 1, 1, "A;ASX;1", "", "", "", ""));
}

using DividendsTest = SymbolsDbFixture;

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

TEST_F(DividendsTest, DividendsInARangeAndTheYieldOfAnyExchange) {
  TSymbolsDatabase* db = SymbolsDatabase;
  const TSymbolRec bhp = Rec("BHP", "ASX", 1);
  db->SaveDividend(bhp, D(2024, 3, 1), 0, 0.5);
  db->SaveDividend(bhp, D(2023, 9, 1), 0, 0.4);
  db->SaveDividend(bhp, D(2024, 9, 1), 0, 0.6);
  db->SaveDividend(Rec("BHP", "NYSE", 1), D(2024, 4, 1), 0, 9);  // another exchange
  db->SaveDividend(Rec("BHP", "ASX", 2), D(2024, 4, 2), 0, 8);   // another occurrence
  db->SaveDividendYield(Rec("BHP", "NYSE", 1), 0.031);

  TDividendList list;
  ASSERT_TRUE(db->GetDividends(list, bhp, D(2023, 10, 1), 0));
  ASSERT_EQ(list.Count(), 2);  // to = 0: everything from the from day on
  EXPECT_EQ(list.GetItem(0)->ExDate, D(2024, 3, 1));
  EXPECT_DOUBLE_EQ(list.GetItem(0)->Amount, 0.5);
  EXPECT_EQ(list.GetItem(1)->ExDate, D(2024, 9, 1));
  EXPECT_DOUBLE_EQ(list.DividendYield, 0.031);  // the NYSE row's yield counts for the ASX code too

  ASSERT_TRUE(db->GetDividends(list, bhp, D(2023, 1, 1), D(2024, 3, 1)));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(0)->ExDate, D(2023, 9, 1));  // sorted by ex-date
  EXPECT_EQ(list.GetItem(1)->ExDate, D(2024, 3, 1));
  EXPECT_FALSE(symbols->cbtblDividends.Active());  // closed again

  TDividendList none;
  none.DividendYield = 7;
  ASSERT_TRUE(db->GetDividends(none, Rec("RIO", "ASX", 1), 0, 0));
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(none.DividendYield, 0);
}

TEST_F(DividendsTest, SavingWithAPreviousDayMovesThatDividendElseAddsOne) {
  TSymbolsDatabase* db = SymbolsDatabase;
  const TSymbolRec bhp = Rec("BHP", "ASX", 1);
  db->SaveDividend(bhp, D(2024, 3, 1), D(2020, 1, 1), 0.5);  // no row on the previous day: added
  db->SaveDividend(bhp, D(2024, 3, 8), D(2024, 3, 1), 0.55);  // moved
  TDividendList list;
  db->GetDividends(list, bhp, 0, 0);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetItem(0)->ExDate, D(2024, 3, 8));
  EXPECT_DOUBLE_EQ(list.GetItem(0)->Amount, 0.55);

  db->SaveDividend(Rec("", "ASX", 1), D(2024, 5, 1), 0, 1);  // not a valid record: nothing
  db->GetDividends(list, Rec("", "ASX", 1), 0, 0);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(DividendsTest, ANewDividendIsKeptBesideAYieldRow) {
  // The yield row carries the zero date, as a new dividend's "previous day" does.
  TSymbolsDatabase* db = SymbolsDatabase;
  const TSymbolRec bhp = Rec("BHP", "ASX", 1);
  db->SaveDividendYield(bhp, 0.02);
  db->SaveDividend(bhp, D(2024, 3, 1), 0, 0.5);
  TDividendList list;
  db->GetDividends(list, bhp, 0, 0);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_DOUBLE_EQ(list.DividendYield, 0.02);
  db->SaveDividendYield(bhp, 0.025);  // replaces the yield, no second row
  db->GetDividends(list, bhp, 0, 0);
  EXPECT_DOUBLE_EQ(list.DividendYield, 0.025);
  int yieldRows = 0;
  TCBTable& t = symbols->cbtblDividends;
  t.Open();
  for (t.First(); !t.Eof(); t.Next()) yieldRows += t.FieldByName("TYPE").AsInteger() == 2;
  t.Close();
  EXPECT_EQ(yieldRows, 1);
}

TEST_F(DividendsTest, LookupsLookPastOtherExchangesAndDeleteOneDividend) {
  TSymbolsDatabase* db = SymbolsDatabase;
  db->SaveDividend(Rec("BHP", "NYSE", 1), D(2024, 3, 1), 0, 1);
  db->SaveDividend(Rec("BHP", "LSE", 1), D(2024, 3, 2), 0, 1);
  db->SaveDividend(Rec("BHP", "ASX", 1), D(2024, 3, 3), 0, 0.75);
  db->SaveDividend(Rec("BHP", "ASX", 1), D(2024, 3, 4), 0, 0.8);
  EXPECT_TRUE(db->HasDividendOn(Rec("bhp", "asx", 1), D(2024, 3, 3) + 0.5));
  EXPECT_FALSE(db->HasDividendOn(Rec("BHP", "ASX", 1), D(2024, 3, 1)));
  EXPECT_FALSE(db->HasDividendOn(Rec("BHP", "ASX", 2), D(2024, 3, 3)));
  EXPECT_FALSE(symbols->cbtblDividends.Active());

  db->DeleteDividend(Rec("BHP", "ASX", 1), TDividend(0.7, D(2024, 3, 3)));  // wrong amount: kept
  EXPECT_TRUE(db->HasDividendOn(Rec("BHP", "ASX", 1), D(2024, 3, 3)));
  db->DeleteDividend(Rec("BHP", "ASX", 1), TDividend(0.75, D(2024, 3, 3)));
  EXPECT_FALSE(db->HasDividendOn(Rec("BHP", "ASX", 1), D(2024, 3, 3)));
  EXPECT_TRUE(db->HasDividendOn(Rec("BHP", "ASX", 1), D(2024, 3, 4)));
  EXPECT_TRUE(db->HasDividendOn(Rec("BHP", "NYSE", 1), D(2024, 3, 1)));
}

using BondRatesTest = SymbolsDbFixture;

int BondRateRows(TCBTable& t) {
  int rows = 0;
  t.Open();
  t.SetFiltered(false);
  for (t.First(); !t.Eof(); t.Next()) ++rows;
  t.Close();
  return rows;
}

TEST_F(BondRatesTest, CurvesAreWrittenOncePerCountryPeriodAndRateTypeAndReadBack) {
  TSymbolsDatabase* db = SymbolsDatabase;
  ASSERT_TRUE(symbols->EnsureOpen());
  symbols->cbtblBondRates.Open();
  symbols->cbtblBondRates.Zap();
  symbols->cbtblBondRates.Close();

  TBondRateListList curves;
  curves.SetRate("Government", "Australia", false, 45300, 4.25, true, "3M", "AU");
  curves.SetRate("Government", "Australia", true, 45300, 4.5, true, "1Y", "AU");
  curves.SetRate("Government", "Australia", false, 45300, 0, true, "", "AU");  // no period: no point
  curves.SetRate("Swap", "", false, 45301, 5, false, "3M", "ZZ");
  curves.SetRate("Swap", "", false, 45301, 6, false, "3M", "YY");  // another unlisted country
  ASSERT_EQ(curves.Count(), 3);
  ASSERT_EQ(curves.GetCurveList(0)->Count(), 2);
  EXPECT_EQ(curves.GetCurveList(0)->GetCurve(0)->Name, "User Defined");
  EXPECT_EQ(curves.GetCurveList(0)->GetCurve(1)->Terms.size(), 2u);

  db->SaveBondRates(curves);
  db->SaveBondRates(curves);
  EXPECT_EQ(BondRateRows(symbols->cbtblBondRates), 4);

  curves.GetCurveList(0)->GetCurve(1)->Terms[0].Value = 4.3;
  db->SaveBondRates(curves);
  EXPECT_EQ(BondRateRows(symbols->cbtblBondRates), 4);

  TBondRateListList loaded;
  loaded.SetRate("Stale", "X", false, 1, 1, false, "1M", "XX");
  ASSERT_TRUE(db->LoadBondRates(loaded));
  EXPECT_FALSE(symbols->cbtblBondRates.Active());
  ASSERT_EQ(loaded.Count(), 3);
  const std::string australia = GetCountries()->GetDescription("AU");
  TBondRateList* au = nullptr;
  for (int i = 0; i < loaded.Count(); ++i)
    if (loaded.GetCurveList(i)->CountryCode == "AU") au = loaded.GetCurveList(i);
  ASSERT_NE(au, nullptr);
  EXPECT_EQ(au->CountryName, australia);
  TBondRate* gov = au->FindCurve("government");
  ASSERT_NE(gov, nullptr);
  EXPECT_TRUE(gov->InUse);
  EXPECT_EQ(gov->DataDate, 45300);
  ASSERT_EQ(gov->Terms.size(), 2u);
  for (const auto& p : gov->Terms) {
    if (p.Name == "3M") {
      EXPECT_DOUBLE_EQ(p.Value, 4.3);
      EXPECT_FALSE(p.IsReal);
    } else {
      EXPECT_EQ(p.Name, "1Y");
      EXPECT_TRUE(p.IsReal);
    }
  }
  // The curve singleton is filled from the table on first use.
  TSymbolsDatabase::FreeSingletons();
  ASSERT_NE(db->GetBondRates(), nullptr);
  EXPECT_EQ(db->GetBondRates()->Count(), 3);
}

TEST_F(BondRatesTest, WithoutTheSymbolsTablesNothingLoads) {
  TGlobalFunctions::ResetDefaultDatabase();
  TBondRateListList loaded;
  loaded.SetRate("Stale", "X", false, 1, 1, false, "1M", "XX");
  EXPECT_FALSE(SymbolsDatabase->LoadBondRates(loaded));
  EXPECT_EQ(loaded.Count(), 0);
}

}  // namespace
}  // namespace mivo::test

namespace mivo::test {
namespace {

using MoveValueTest = SymbolsDbFixture;

TEST_F(MoveValueTest, AMissingCrossRateIsReportedAndLeavesTheValueUnconverted) {
  TCrossRateList* rates = MainDatabase->CrossRates();
  ASSERT_NE(rates, nullptr);
  auto rate = std::make_unique<TCrossRate>();
  rate->Base = "AUD";
  rate->Cross = "USD";
  rate->Value = 0.5;
  rates->Add(std::move(rate));
  TSymbolsDatabase* db = SymbolsDatabase;

  EXPECT_DOUBLE_EQ(db->ConvertMoveValue("USD", "AUD", 10, 1, 1), 5);
  EXPECT_DOUBLE_EQ(db->ConvertMoveValue("USD", "AUD", 10, 0.5, 25), 250);  // 25 x (10 / 0.5) x 0.5
  EXPECT_DOUBLE_EQ(db->ConvertMoveValue("AUD", "AUD", 10, 1, 1), 10);
  EXPECT_TRUE(ConvertMoveValueChecked("USD", "AUD", 10, 1, 1).Converted);

  const std::size_t before = GlobalProperties()->StatusMessages.size();
  TConvertedValue v = ConvertMoveValueChecked("NZD", "AUD", 10, 1, 1);
  EXPECT_FALSE(v.Converted);
  EXPECT_DOUBLE_EQ(v.Value, 10);
  // The reverse pair does not stand in for the missing one.
  EXPECT_FALSE(ConvertMoveValueChecked("AUD", "USD", 10, 1, 1).Converted);
  const auto& messages = GlobalProperties()->StatusMessages;
  ASSERT_GE(messages.size(), before + 2);
  EXPECT_NE(messages[before].find(MissingCrossRateText("AUD", "NZD")), std::string::npos);
  // Reported once per pair.
  ConvertMoveValueChecked("NZD", "AUD", 3, 1, 1);
  EXPECT_EQ(messages.size(), before + 2);
  // The money value of a move of a symbol priced in the base currency.
  EXPECT_DOUBLE_EQ(db->GetMoveValue(Rec("BHP", "ASX", 1), "USD", 4), 2);
}

}  // namespace
}  // namespace mivo::test
