#include "core/BondRates.h"

#include <gtest/gtest.h>

using namespace mivo;

TEST(BondRates, TermDaysReadTheUnitLetterAndOneDigit) {
  const struct {
    const char* Term;
    int Days;
  } cases[] = {{"M3", 90}, {"M6", 180}, {"Y1", 365}, {"Y9", 3285}, {"Z1", 3650},
               {"D5", 5475}, {"Z2", 7300}, {"Z3", 10950}, {"X9", 0}, {"M", 0}, {"Y12", 365}};
  for (const auto& c : cases) EXPECT_EQ(TermDays(c.Term), c.Days) << c.Term;
}

TEST(BondRates, TermsStayInOrderOfDaysAndOtherLettersSortFirst) {
  TBondRate curve;
  curve.SetTermRate("Z2", false, 6);
  curve.SetTermRate("D5", false, 5.5);
  curve.SetTermRate("M3", false, 4);
  curve.SetTermRate("Q1", false, 1);
  curve.SetTermRate("Z1", true, 5);
  curve.SetTermRate("m3", true, 4.1);  // the same term, case ignored
  std::string names;
  for (const auto& t : curve.Terms) names += t.Name + " ";
  EXPECT_EQ(names, "Q1 M3 Z1 D5 Z2 ");
  EXPECT_DOUBLE_EQ(curve.Terms[1].Value, 4.1);
  EXPECT_TRUE(curve.Terms[1].IsReal);
  EXPECT_EQ(curve.IndexOfTerm("z1"), 2);
  EXPECT_EQ(curve.IndexOfTerm("Y1"), -1);
  TDayValue found;
  EXPECT_FALSE(curve.FindTerm("z1", found));  // exact name only
  ASSERT_TRUE(curve.FindTerm("Z1", found));
  EXPECT_EQ(found.Days, 3650);
  curve.SetTermFlag("Z1", false);
  curve.SetTermFlag("Y7", true);  // no such term: nothing
  EXPECT_FALSE(curve.Terms[2].IsReal);
  EXPECT_EQ(curve.TermCount(), 5);
}

TEST(BondRates, RatesInterpolateInDaysFlatBeyondTheEndsAndAreCachedUntilCleared) {
  TBondRate curve;
  EXPECT_EQ(curve.RateForDays(100), 0);  // no terms
  curve.SetTermRate("Y1", false, 5);
  curve.SetTermRate("M3", false, 4);
  const struct {
    int Days;
    double Rate;
  } cases[] = {{145, 0.042}, {30, 0.04}, {90, 0.04}, {365, 0.05}, {1000, 0.05}, {0, 0.04}};
  for (const auto& c : cases) EXPECT_NEAR(curve.RateForDays(c.Days), c.Rate, 1e-12) << c.Days;
  EXPECT_NEAR(curve.RateForTerm("M6"), 0.04 + 0.01 * 90 / 275, 1e-12);
  ASSERT_EQ(curve.Cache.size(), 2u);  // 145 and 180 days
  EXPECT_NEAR(curve.RateForDays(145), 0.042, 1e-12);
  EXPECT_EQ(curve.Cache.size(), 2u);

  // A changed term does not reach a kept interpolation until the cache is cleared.
  curve.SetTermRate("Y1", false, 6);
  EXPECT_NEAR(curve.RateForDays(145), 0.042, 1e-12);
  EXPECT_NEAR(curve.RateForDays(365), 0.06, 1e-12);
  curve.ClearCache();
  EXPECT_NEAR(curve.RateForDays(145), 0.044, 1e-12);

  curve.Clear();  // the terms go, the cache stays
  EXPECT_EQ(curve.TermCount(), 0);
  EXPECT_EQ(curve.Cache.size(), 1u);
}

TEST(BondRates, SetRateCreatesTheCountryWithAUserDefinedCurve) {
  TBondRateListList all;
  all.SetRate("Government", "australia", true, 45300, 4.25, true, "M3", "AU");
  all.SetRate("Government", "Australia", true, 45301, 4.5, true, "Y1", "AU");
  all.SetRate("Swap", "Australia", false, 45301, 0, false, "", "AU");  // no term: the curve only
  ASSERT_EQ(all.Count(), 1);
  TBondRateList* au = all.GetCurveList(0);
  EXPECT_EQ(au->CountryName, "australia");
  EXPECT_EQ(au->CountryCode, "AU");
  ASSERT_EQ(au->Count(), 3);
  EXPECT_EQ(au->GetCurve(0)->Name, "User Defined");
  EXPECT_FALSE(au->GetCurve(0)->InUse);
  EXPECT_EQ(au->GetCurve(0)->TermCount(), 0);
  TBondRate* gov = au->GetCurve(1);
  EXPECT_EQ(gov->DataDate, 45301);
  EXPECT_EQ(gov->TermCount(), 2);
  EXPECT_EQ(au->GetCurve(2)->TermCount(), 0);
  EXPECT_EQ(au->IndexOfCurve("SWAP"), 2);
  EXPECT_EQ(all.GetUsedCurve("AUSTRALIA"), gov);
  EXPECT_EQ(all.GetUsedCurve("Japan"), nullptr);
  au->SetUsedCurve(2);
  EXPECT_FALSE(gov->InUse);
  EXPECT_EQ(all.GetUsedCurve("Australia"), au->GetCurve(2));

  // Countries without a name stay apart by their code.
  all.SetRate("Swap", "", false, 1, 5, false, "M3", "ZZ");
  all.SetRate("Swap", "", false, 1, 6, false, "M3", "YY");
  EXPECT_EQ(all.Count(), 3);
}

TEST(BondRates, MergeCurveMakesANewCurveTheOneInUseAndKeepsTheChoiceForAKnownOne) {
  TBondRateListList all;
  all.SetRate("Stored", "Australia", false, 1, 3, true, "M3", "AU");
  TBondRate received;
  received.Name = "MIVO";
  received.DataDate = 45300;
  received.SetTermRate("M3", false, 4);
  received.SetTermRate("Y1", true, 5);
  all.MergeCurve("AU", "Australia", received);
  TBondRateList* au = all.GetCurveList(0);
  ASSERT_EQ(au->Count(), 3);
  TBondRate* mivo = au->FindCurve("mivo");
  ASSERT_NE(mivo, nullptr);
  EXPECT_EQ(au->GetUsedCurve(), mivo);
  EXPECT_EQ(mivo->DataDate, 45300);
  EXPECT_NEAR(mivo->RateForDays(145), 0.042, 1e-12);

  // A known curve: the choice stays with the user's, the terms are merged and the cache is cleared.
  au->SetUsedCurve(au->IndexOfCurve("Stored"));
  TBondRate again;
  again.Name = "MIVO";
  again.DataDate = 45301;
  again.SetTermRate("Y1", false, 6);
  all.MergeCurve("AU", "Australia", again);
  EXPECT_EQ(au->Count(), 3);
  EXPECT_EQ(au->GetUsedCurve()->Name, "Stored");
  EXPECT_EQ(mivo->DataDate, 45301);
  EXPECT_EQ(mivo->TermCount(), 2);
  EXPECT_NEAR(mivo->RateForDays(145), 0.044, 1e-12);

  // A country new to the list comes with "User Defined" and the received curve in use.
  all.MergeCurve("NZ", "New Zealand", received);
  ASSERT_EQ(all.Count(), 2);
  EXPECT_EQ(all.GetCurveList(1)->GetCurve(0)->Name, "User Defined");
  EXPECT_EQ(all.GetUsedCurve("new zealand")->Name, "MIVO");

  TBondRate flags;
  flags.Name = "mivo";
  flags.SetTermRate("M3", true, 0);
  flags.SetTermRate("Z3", true, 0);  // not on the stored curve
  all.SetTermFlags("Australia", flags);
  EXPECT_TRUE(mivo->Terms[0].IsReal);
  EXPECT_DOUBLE_EQ(mivo->Terms[0].Value, 4);
  EXPECT_EQ(mivo->TermCount(), 2);
}
