// The saved option analyses without their dialog, over the stores of a
// temporary folder: an analysis's trades by name, the groups, the rows and
// the details opened.
#include <gtest/gtest.h>

#include "core/GeneralUtils.h"
#include "options/OptionTransactions.h"
#include "options/OptionsClasses.h"
#include "options/UnderlyingAssets.h"
#include "optionquotes/SavedAnalyses.h"
#include "tests/database/StoresFixture.h"
#include "tests/optionquotes/SavedTrades.h"

namespace mivo::test {
namespace {

class SavedAnalysesTest : public StoresFixture {
protected:
  void SetUp() override {
    StoresFixture::SetUp();
    RegisterOptionTransactions();
    strategies = TOptionStrategies::Create();
    ASSERT_GT(strategies->ID, 0);
  }
  std::int32_t AddTrade(const std::string& name, const std::string& group, TDateTime created, std::uint8_t kind = 3,
                        std::int32_t strategy = -1) {
    return AddSavedTrade(strategies->ID, name, group, created, kind, strategy);
  }
  // The portfolio as stored now.
  std::unique_ptr<TOptionStrategies> Stored() { return TOptionStrategies::Create(); }

  std::unique_ptr<TOptionStrategies> strategies;
};

TEST_F(SavedAnalysesTest, GroupsAndRowsComeFromTheTradesByName) {
  // The next use loads the templates afresh, whatever this test leaves.
  struct TFreeTemplates {
    ~TFreeTemplates() { FreeStrategyTemplates(); }
  } freeTemplates;
  auto butterfly = std::make_unique<TStrategyTemplate>(9901);
  butterfly->Desc = "Iron Butterfly";
  StrategyTemplates().Add(std::move(butterfly));
  AddTrade("Iron Fly", "Income", EncodeDate(2024, 1, 10), 3, 4242);
  const std::int32_t earlier = AddTrade("iron fly", "Income", EncodeDate(2024, 1, 3), 3, 9901);
  AddTrade("Covered Call", "Income", EncodeDate(2024, 1, 5), 3, 4242);  // no such template
  AddTrade("Old One", "Archive", EncodeDate(2023, 12, 1));
  const auto stored = Stored();

  const std::vector<TTradeBase*> fly = AnalysisTrades(*stored, "IRON FLY");
  ASSERT_EQ(fly.size(), 2u);
  EXPECT_EQ(fly[1]->TradeID, earlier);  // portfolio order
  EXPECT_TRUE(AnalysisTrades(*stored, "Iron").empty());

  TGroupList groups;
  groups.AddGroup("Stale");  // kept as a group, its paths cleared
  groups.AddPath("Stale", "Gone", 0);
  GroupAnalyses(*stored, groups);
  ASSERT_EQ(groups.Count(), 3);
  EXPECT_EQ(groups.GetItem(0)->Name, "Archive");
  EXPECT_TRUE(groups.GetItem(groups.IndexOfGroup("Stale"))->Paths.empty());
  const TGroup& income = *groups.GetItem(groups.IndexOfGroup("Income"));
  const std::vector<TSavedAnalysisRow> rows = SavedAnalysisRows(*stored, income);
  ASSERT_EQ(rows.size(), 2u);  // one row for both trades of one name
  EXPECT_EQ(rows[0].Name, "Covered Call");
  EXPECT_EQ(rows[0].Modified, DateToStrDef(EncodeDate(2024, 1, 5)));
  EXPECT_EQ(rows[0].StrategyType, "");
  // The earlier trade of the name gives the date and the type.
  EXPECT_TRUE(SameText(rows[1].Name, "Iron Fly"));
  EXPECT_EQ(rows[1].Modified, DateToStrDef(EncodeDate(2024, 1, 3)));
  EXPECT_EQ(rows[1].StrategyType, "Iron Butterfly");
}

TEST_F(SavedAnalysesTest, AtMostSixTradesOpenAsDetailsWithoutTheProgressWindow) {
  std::vector<std::int32_t> ids;
  for (int i = 0; i < 7; ++i)
    ids.push_back(AddTrade(i % 2 ? "WING" : "Wing", "Income", EncodeDate(2024, 1, 1 + i), i == 3 ? 1 : 3));
  AddTrade("Other", "Income", EncodeDate(2024, 1, 2));
  const auto stored = Stored();
  std::array<std::unique_ptr<TTradeDetailBase>, kMaxOpenedDetails> details;
  ShowOptionLoadProgress = true;
  EXPECT_EQ(LoadAnalysisDetails(*stored, "wing", details), kMaxOpenedDetails);
  EXPECT_TRUE(ShowOptionLoadProgress);
  for (int i = 0; i < kMaxOpenedDetails; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(details[static_cast<std::size_t>(i)], nullptr);
    EXPECT_EQ(details[static_cast<std::size_t>(i)]->Trade->TradeID, ids[static_cast<std::size_t>(i)]);
    // The stock trade (kind 1) opens as a plain trade detail.
    EXPECT_EQ(dynamic_cast<TOptionTradeDetail*>(details[static_cast<std::size_t>(i)].get()) != nullptr, i != 3);
  }
  std::array<std::unique_ptr<TTradeDetailBase>, kMaxOpenedDetails> none;
  EXPECT_EQ(LoadAnalysisDetails(*stored, "Nothing", none), 0);
}

}  // namespace
}  // namespace mivo::test
