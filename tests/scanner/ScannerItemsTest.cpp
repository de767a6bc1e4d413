// Criteria items, their list and the registries, with the test kind.
#include <gtest/gtest.h>

#include "scanner/ScannerItems.h"
#include "tests/scanner/TestCriterion.h"

namespace mivo::test {
namespace {

// A second kind, so a clone's class can be told from its prototype's base.
class TOtherCriterion : public TTestCriterion {
protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override { return std::make_unique<TOtherCriterion>(); }
};

// A kind that overrides nothing but its defaults.
class TBareCriterion : public TScannerCriteriaItem {
public:
  void LoadDefaults() override { ++DefaultsLoaded; }
  int DefaultsLoaded = 0;

protected:
  std::unique_ptr<TScannerCriteriaItem> NewItem() const override { return std::make_unique<TBareCriterion>(); }
};

std::unique_ptr<TTestCriterion> Criterion(const std::string& group, const std::string& name,
                                          const std::string& dates = "*") {
  auto c = CreateScannerItem<TTestCriterion>(group, name);
  c->Dates = dates;
  return c;
}

TEST(ScannerItems, BaseSlotsAnswerNeutrally) {
  auto item = CreateScannerItem<TBareCriterion>("Chart", "Gap Up");
  EXPECT_EQ(item->DefaultsLoaded, 1);
  std::string text = "x";
  item->GetCaption(text);
  EXPECT_EQ(text, "Gap Up");
  item->GetDescription(text);
  EXPECT_EQ(text, "?");
  item->GetShortDescription(text);
  EXPECT_EQ(text, "");
  item->GetParametersFormClassName(text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(item->GetParametersFormClass(), &PlainParametersFormClass);
  item->BuildRequestRecord("s=\"A\"", 0, text);
  EXPECT_EQ(text, "?");
  item->GetRequestOpenTag(text);
  EXPECT_EQ(text, "?");
  item->GetRequestCloseTag(text);
  EXPECT_EQ(text, "");
  std::string name = "n", definition = "d";
  item->GetRequiredSeries(name, definition);
  EXPECT_EQ(name + definition, "");
  EXPECT_EQ(item->GetRequestVariant(), 0);
  EXPECT_EQ(item->GetResultDate(), 0.0);
  EXPECT_EQ(item->GetRequiredBars(), 0);
  EXPECT_TRUE(item->IsAvailable());
  EXPECT_TRUE(item->ValidateParameters(true));
  EXPECT_FALSE(item->ExecuteParametersDialog(false));

  TMIVOPriceDataRecordArray prices(1);
  TSymbolRec rec;
  text.clear();
  EXPECT_FALSE(item->EvaluateBars(prices, 0, "A", "ASX", 1, 0, text));
  EXPECT_EQ(text, "False");
  text.clear();
  EXPECT_FALSE(item->EvaluatePriceData(prices, 0, "A", 0, text));
  EXPECT_EQ(text, "False");
  text.clear();
  EXPECT_FALSE(item->EvaluateSymbol(prices, 0, rec, 0, text));
  EXPECT_EQ(text, "False");
  text.clear();
  EXPECT_FALSE(item->EvaluateSymbolOnly(rec, text, 0));
  EXPECT_EQ(text, "False");
}

TEST(ScannerItems, CloneMakesTheConcreteKindAndCopiesThroughAssign) {
  auto source = CreateScannerItem<TOtherCriterion>("HiLites", "Elliott Wave");
  source->Dates = "45000;";
  source->Note = "my note";
  source->Ranking = 2;
  source->WeeklyData = true;
  std::unique_ptr<TScannerCriteriaItem> clone = source->Clone();
  auto* other = dynamic_cast<TOtherCriterion*>(clone.get());
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, source.get());
  EXPECT_EQ(other->GroupName, "HiLites");
  EXPECT_EQ(other->ItemName, "Elliott Wave");
  EXPECT_EQ(other->Dates, "45000;");
  EXPECT_EQ(other->Note, "my note");
  EXPECT_EQ(other->Ranking, 2);
  EXPECT_FALSE(other->WeeklyData);  // the scan sets it on every item
}

TEST(ScannerItems, LookupIsExactAndTheFirstPrototypeStays) {
  TScannerRegistry registry;
  registry.RegisterItem("HiLites", "Elliott Wave", Criterion("HiLites", "Elliott Wave", "1;"));
  registry.RegisterItem("hilites", "ELLIOTT WAVE", Criterion("HiLites", "ELLIOTT WAVE", "2;"));
  ASSERT_EQ(registry.CountCategoryItems("HiLites", false), 1);
  auto found = registry.FindItem("HiLites", "Elliott Wave");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(dynamic_cast<TTestCriterion&>(*found).Dates, "1;");
  EXPECT_EQ(registry.FindItem("HiLites", "elliott wave"), nullptr);
  EXPECT_EQ(registry.FindItem("hilites", "Elliott Wave"), nullptr);
  EXPECT_EQ(registry.FindItem("HiLites", "ELLIOTT WAVE"), nullptr);
  EXPECT_EQ(registry.FindItem("Chart", "Elliott Wave"), nullptr);
  // The clone is the caller's; the prototype stays in the registry.
  found.reset();
  EXPECT_NE(registry.FindItem("HiLites", "Elliott Wave"), nullptr);
}

TEST(ScannerItems, CategoriesKeepRegistrationOrderAndItemsSortIgnoringCase) {
  TScannerRegistry registry;
  registry.RegisterItem("Indicators", "RSI", Criterion("Indicators", "RSI"));
  registry.RegisterItem("Chart", "New Low", Criterion("Chart", "New Low"));
  registry.RegisterItem("Chart", "gap up", Criterion("Chart", "gap up"));
  registry.RegisterItem("Chart", "Gap Down", Criterion("Chart", "Gap Down"));
  registry.RegisterItem("HiLites", "Elliott Wave", Criterion("HiLites", "Elliott Wave"));
  registry.RegisterItem("HiLites", "ABC Points", Criterion("HiLites", "ABC Points"));
  registry.RegisterItem("Fundamental", "P/E", Criterion("Fundamental", "P/E"));

  auto names = [&] {
    std::vector<std::string> out;
    for (const TScannerCategory& c : registry.GetCategories()) out.push_back(c.Name);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Indicators", "Chart", "HiLites", "Fundamental"}));
  const TScannerCategoryItems* chart = registry.GetCategoryItems("chart");
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->Count(), 3);
  EXPECT_EQ(chart->Name(0), "Gap Down");
  EXPECT_EQ(chart->Name(1), "gap up");
  EXPECT_EQ(chart->Name(2), "New Low");
  EXPECT_EQ(registry.GetCategoryItems("Signals"), nullptr);

  EXPECT_EQ(registry.CountCategoryItems("HiLites", false), 2);
  EXPECT_EQ(registry.CountCategoryItems("HiLites", true), 1);
  EXPECT_EQ(registry.CountCategoryItems("Chart", true), 3);
  EXPECT_EQ(registry.CountCategoryItems("Signals", true), 0);

  registry.MoveIndicatorsLast();
  EXPECT_EQ(names(), (std::vector<std::string>{"Chart", "HiLites", "Fundamental", "Indicators"}));
  TScannerRegistry none;
  none.MoveIndicatorsLast();
  EXPECT_TRUE(none.GetCategories().empty());
}

TEST(ScannerItems, ListTextsAndRequiredSeries) {
  TScannerCriteriaItemList list;
  std::string text = "x";
  list.GetCriteriaText(text);
  EXPECT_EQ(text, "");
  list.GetRequiredSeries(text);
  EXPECT_EQ(text, "");

  list.AddItem(Criterion("Indicators", "RSI", "1;"));
  list.GetCriteriaText(text);
  EXPECT_EQ(text, "RSI:   dates 1;");
  list.AddItem(Criterion("Chart", "Gap Up"));
  list.GetCriteriaText(text);
  EXPECT_EQ(text, "RSI:   dates 1;\r\nGap Up:   dates *");

  auto withSeries = [](const std::string& series) {
    auto c = Criterion("Indicators", series);
    c->Series = series;
    return c;
  };
  TScannerCriteriaItemList indicators;
  indicators.AddItem(withSeries("RSI"));
  indicators.AddItem(Criterion("Chart", "Gap Up"));
  indicators.AddItem(withSeries("rsi"));
  indicators.AddItem(withSeries("MACD"));
  indicators.GetRequiredSeries(text);
  EXPECT_EQ(text, "RSI(14)|MACD(14)|");
}

// The process-wide registries, as the stored criteria are read through them.
TEST(ScannerItems, StoredCriteriaComeFromEitherRegistryAndUnknownOnesDrop) {
  ScannerRegistry().RegisterItem("Chart", "Test Gap", Criterion("Chart", "Test Gap"));
  FallbackScannerRegistry().RegisterItem("Fundamental", "Test P/E", Criterion("Fundamental", "Test P/E"));
  EXPECT_EQ(&ScannerRegistry(), &ScannerRegistry());
  EXPECT_NE(&ScannerRegistry(), &FallbackScannerRegistry());

  TScannerCriteriaItemList saved;
  auto gap = Criterion("Chart", "Test Gap", "7;");
  gap->Note = "gap note";
  gap->Ranking = 1;
  saved.AddItem(std::move(gap));
  saved.AddItem(Criterion("Fundamental", "Test P/E", "8;"));
  saved.AddItem(Criterion("Fundamental", "Not Registered"));
  saved.AddItem(Criterion("Chart", "test gap"));  // matches only ignoring case
  saved.AddItem(Criterion("Chart", "Test Gap", "9;"));
  TObjectFilerObject stored("ScanItems");
  saved.SaveToFiler(stored);
  ASSERT_EQ(stored.Objects().Count(), 5);
  const TObjectFilerObject& first = *stored.Objects().GetItem(0);
  EXPECT_EQ(first.Name(), "ScannerItem");
  std::vector<std::string> keys;
  for (int i = 0; i < first.Properties().Count(); ++i) keys.push_back(first.Properties().GetItem(i)->Name());
  EXPECT_EQ(keys, (std::vector<std::string>{"GroupName", "ItemName", "Note", "Ranking", "Dates", "Symbols"}));

  TScannerCriteriaItemList loaded;
  loaded.AddItem(Criterion("Chart", "Already There"));
  loaded.LoadFromFiler(stored);
  ASSERT_EQ(loaded.Count(), 4);
  EXPECT_EQ(loaded.GetItem(0)->ItemName, "Already There");
  auto& g = dynamic_cast<TTestCriterion&>(*loaded.GetItem(1));
  EXPECT_EQ(g.ItemName, "Test Gap");
  EXPECT_EQ(g.Dates, "7;");
  EXPECT_EQ(g.Note, "gap note");
  EXPECT_EQ(g.Ranking, 1);
  EXPECT_EQ(dynamic_cast<TTestCriterion&>(*loaded.GetItem(2)).Dates, "8;");
  EXPECT_EQ(loaded.GetItem(2)->GroupName, "Fundamental");
  EXPECT_EQ(dynamic_cast<TTestCriterion&>(*loaded.GetItem(3)).Dates, "9;");

  // A copy of a list is made of clones.
  TScannerCriteriaItemList copy;
  copy.AssignClones(loaded);
  ASSERT_EQ(copy.Count(), 4);
  EXPECT_NE(copy.GetItem(1), loaded.GetItem(1));
  EXPECT_EQ(dynamic_cast<TTestCriterion&>(*copy.GetItem(1)).Dates, "7;");
}

TEST(ScannerItems, AStoredCriterionWithoutItsKeysTakesTheKindsDefaults) {
  ScannerRegistry().RegisterItem("Chart", "Test Defaults", Criterion("Chart", "Test Defaults", "5;"));
  TObjectFilerObject stored("ScanItems");
  auto child = std::make_unique<TObjectFilerObject>("ScannerItem");
  child->WriteString("GroupName", "Chart");
  child->WriteString("ItemName", "Test Defaults");
  stored.Objects().Add(std::move(child));
  TScannerCriteriaItemList loaded;
  loaded.LoadFromFiler(stored);
  ASSERT_EQ(loaded.Count(), 1);
  auto& c = dynamic_cast<TTestCriterion&>(*loaded.GetItem(0));
  EXPECT_EQ(c.Dates, "*");
  EXPECT_EQ(c.Note, "");
  EXPECT_EQ(c.Ranking, 0);
}

}  // namespace
}  // namespace mivo::test
