// Strategy templates: leg texts, line kinds, pictures, flags, deletion and
// the program-wide list.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "options/OptionsDatabaseUnit.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

// Legs answer from a table; deletions and group sets are recorded.
class LegStore : public TOptionsDatabase {
public:
  std::int32_t LoadStrategyLeg(TStrategyLeg& leg) override {
    const auto at = Legs.find(leg.Id);
    if (at == Legs.end()) return 0;
    leg.SetSymbolDescription(at->second.first);
    leg.DateType = at->second.second;
    return 1;
  }
  std::int32_t DeleteStrategy(TStrategyTemplate& s) override {
    Deleted.push_back(s.ID);
    return 1;
  }
  std::int32_t LoadStrategyTemplates(TStrategyTemplateList& list, const TStrategyGroupSet& groups) override {
    Groups = groups;
    ++Loads;
    auto t = std::make_unique<TStrategyTemplate>(9);
    t->Desc = "Bull Call Spread";
    list.Add(std::move(t));
    return 1;
  }
  std::map<std::int32_t, std::pair<std::string, std::int32_t>> Legs;
  std::vector<std::int32_t> Deleted;
  TStrategyGroupSet Groups;
  int Loads = 0;
};

class StrategyTemplatesTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = OptionsDatabase;
    OptionsDatabase = &store;
    FreeStrategyTemplates();
  }
  void TearDown() override {
    FreeStrategyTemplates();
    OptionsDatabase = previous_;
  }
  LegStore store;

private:
  TOptionsDatabase* previous_ = nullptr;
};

TEST_F(StrategyTemplatesTest, LegTextsAndLineKinds) {
  store.Legs = {{5, {"A", 0}}, {6, {"B", 0}}, {7, {"B", 0}}, {11, {"", 3}}, {12, {"", 2}}, {21, {"C", 0}}, {22, {"A", 0}}};
  TStrategyTemplate t(1);
  t.AddLineLeg(1, 5, 0, false, true, "mtITM");
  t.AddLineLeg(1, 6, 1, false, false, "mtATM");
  t.AddLineLeg(1, 7, 2, false, false, "bogus");
  const TStrategyLineBase* line = t.FindLine(1);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->LegText, "5,7=6");
  // A line found keeps the flags it was made with.
  EXPECT_TRUE(line->Natural);
  EXPECT_EQ(line->Legs[2]->MoneyType, mtNone);
  EXPECT_EQ(line->Legs[0]->StrikeLabel, "A");
  EXPECT_TRUE(line->FirstBeforeSecond);
  EXPECT_EQ(line->GetLegDateType(7), 0);

  // No label on the first leg: the expiry kinds decide.
  t.AddLineLeg(2, 11, 0, false, false, "");
  t.AddLineLeg(2, 12, 1, false, false, "");
  EXPECT_TRUE(t.FindLine(2)->FirstAfterSecond);
  EXPECT_FALSE(t.FindLine(2)->FirstBeforeSecond);
  EXPECT_EQ(t.FindLine(2)->GetLegDateType(11), 3);
  // Labels compared: C after A.
  t.AddLineLeg(3, 21, 0, false, false, "");
  t.AddLineLeg(3, 22, 1, false, false, "");
  EXPECT_TRUE(t.FindLine(3)->FirstAfterSecond);
  EXPECT_EQ(t.FindLine(3)->LegText, "22,21");
}

TEST_F(StrategyTemplatesTest, PicturesAndFlags) {
  test::TempDir dir;
  const auto folder = std::filesystem::path(dir.Path()) / "WebPages" / "OptionStrategy_files";
  TStrategyTemplate t(1);
  t.Desc = "Bull Call Spread";
  EXPECT_EQ(t.GetPictureName(), "BULLCALLSPREAD");
  t.LoadPictures(dir.Path());
  EXPECT_EQ(t.PicturePath, "");  // no file and no fallback: empty
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "chartnotavailable145.gif") << "GIF89a";
  std::ofstream(folder / "BULLCALLSPREAD.gif") << "GIF89a";
  t.LoadPictures(dir.Path());
  EXPECT_EQ(t.PicturePath, (folder / "BULLCALLSPREAD.gif").string());
  EXPECT_EQ(t.Picture2Path, (folder / "chartnotavailable145.gif").string());
  std::ofstream(folder / "BULLCALLSPREAD2.gif") << "GIF89a";
  t.LoadPictures(dir.Path());
  EXPECT_EQ(t.Picture2Path, (folder / "BULLCALLSPREAD2.gif").string());
  t.UserDefined = true;
  EXPECT_EQ(t.GetPictureName(), "USER_DEF_STRATEGY");

  EXPECT_EQ(TStrategyTemplate::BiasFlagsOf("Neutral to Bullish"), mbBullish | mbNeutral);
  EXPECT_EQ(TStrategyTemplate::BiasFlagsOf("Bearish"), mbBearish);
  EXPECT_EQ(TStrategyTemplate::BiasFlagsOf("Any"), mbNeutral);
  EXPECT_EQ(TStrategyTemplate::VolatilityFlagsOf("High or Low"), vsHigh | vsLow);
  EXPECT_EQ(TStrategyTemplate::VolatilityFlagsOf(""), vsNeutral);
}

TEST_F(StrategyTemplatesTest, TheProgramsListAndDeletion) {
  store.Legs = {{5, {"A", 0}}};
  TStrategyTemplateList& list = StrategyTemplates();
  EXPECT_EQ(&StrategyTemplates(), &list);
  EXPECT_EQ(store.Loads, 1);
  EXPECT_TRUE(store.Groups.Contains(1));
  EXPECT_FALSE(store.Groups.Contains(0));
  ASSERT_EQ(list.Count(), 1);
  list.GetItem(0)->AddLineLeg(40, 5, 0, false, false, "");
  EXPECT_EQ(list.FindStrategy(9), list.GetItem(0));
  EXPECT_EQ(list.FindLeg(5), list.GetItem(0)->FindLine(40)->Legs[0].get());
  EXPECT_EQ(list.FindLeg(6), nullptr);
  EXPECT_EQ(list.StrategyIdOfLine(40), 9);
  EXPECT_EQ(list.StrategyIdOfLine(41), 0);
  EXPECT_TRUE(list.DeleteTemplate(0));
  EXPECT_EQ(store.Deleted, std::vector<std::int32_t>{9});
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace mivo
