// Every copy of an indicator or signal criterion equals its source: each
// registered kind, with every parameter and the comparison set away from
// their defaults, copied along every route a scan, a rule window or a
// trading system copies criteria by.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "indicators/IndicatorRegistration.h"
#include "indicators/MIVOIndicator.h"
#include "scanner/IndicatorScannerItems.h"
#include "scanner/ScannerCriteria.h"

namespace mivo::test {
namespace {

TIndicator* IndicatorOf(const TScannerCriteriaItem& Item) {
  if (const auto* i = dynamic_cast<const TIndicatorScannerItem*>(&Item)) return i->Indicator.get();
  if (const auto* s = dynamic_cast<const TSignalScannerItem*>(&Item)) return s->Indicator.get();
  return nullptr;
}

// Each parameter moved off its value as its kind allows.
void SetOtherParameters(TIndicator& Indicator) {
  for (int i = 0; i < Indicator.Parameters.Count(); ++i) {
    TIndicatorParameter& p = *Indicator.Parameters.GetItem(i);
    if (auto* text = dynamic_cast<TIndicatorParameterString*>(&p)) {
      text->Text = text->Text == "QQQ" ? "XYZ" : "QQQ";
      continue;
    }
    switch (p.DataType) {
      case ptChoice:
      case ptDataField:
        if (p.Items.size() > 1) p.Value = std::fmod(p.Value + 1, static_cast<double>(p.Items.size()));
        else p.Value = p.Value == double(dfHigh) ? dfLow : dfHigh;
        break;
      case ptBoolean: p.Value = p.Value != 0 ? 0 : 1; break;
      case ptFloat: p.Value += 1.25; break;
      case ptDate: p.Value += 7; break;
      default: p.Value += 3; break;
    }
  }
}

// A selection other than the kind's own: the last signal, and in a group
// that allows several also the first.
void SelectOtherSignals(TIndicator& Indicator) {
  TSignalList& list = Indicator.Signals.Signals;
  if (list.Count() == 0) return;
  Indicator.Signals.SelectSignal(list.Count() - 1, true);
  if (!Indicator.Signals.SingleSelection) Indicator.Signals.SelectSignal(0, true);
}

void SetOtherComparison(TSeriesComparison& c) {
  c.Series1Type = istDataField;
  c.Series1 = 2;
  c.Series1Days = 4;
  c.Series1Modify = true;
  c.Series1ModifyOperator = moDivide;
  c.Series1ModifyValue = 2.5;
  c.Operator = ioCrossesBelow;
  c.Series2Type = istHighestHigh;
  c.Series2 = 1;
  c.Series2Days = 20;
  c.Series2Modify = true;
  c.Series2ModifyOperator = moSubtract;
  c.Series2ModifyValue = 0.75;
  c.CrossoverDays = 7;
  c.Value = 12.5;
}

// Everything a copy must keep, one line per setting.
std::vector<std::string> Settings(const TScannerCriteriaItem& Item) {
  std::vector<std::string> lines{"Note=" + Item.Note, "Ranking=" + IntToStr(Item.Ranking)};
  if (const auto* c = dynamic_cast<const TSeriesComparison*>(&Item)) {
    std::string a, b, d;
    c->GetComparisonTexts(a, b, d);
    lines.push_back(a + b + d);
  }
  const TIndicator* ind = IndicatorOf(Item);
  if (!ind) return lines;
  lines.push_back("Preset=" + BoolToText(ind->PresetMode));
  lines.push_back("ShortName=" + ind->GetShortName());
  for (int i = 0; i < ind->Parameters.Count(); ++i) {
    const TIndicatorParameter* p = ind->Parameters.GetItem(i);
    lines.push_back("Parameter " + p->Name + "=" + p->GetValueText());
  }
  for (int i = 0; i < ind->Plots.Count(); ++i) {
    const TPlot* p = ind->Plots.GetItem(i);
    lines.push_back("Plot " + p->Name + " visible=" + BoolToText(p->Visible));
  }
  // An indicator criterion keeps no signal selection; a signal criterion is its selection.
  if (!dynamic_cast<const TSignalScannerItem*>(&Item)) return lines;
  for (int i = 0; i < ind->Signals.Signals.Count(); ++i) {
    const TSignal* s = ind->Signals.Signals.GetItem(i);
    lines.push_back("Signal " + s->Name + " selected=" + BoolToText(s->Selected) + " " + s->Parameters);
  }
  return lines;
}

struct TCopyRoute {
  const char* Name;
  // Copies the criteria of Source into the fresh Copy as the route does.
  std::function<void(const TStandardScannerSearchCriteria& Source, TStandardScannerSearchCriteria& Copy)> Copy;
};

const TCopyRoute kRoutes[] = {
    {"Clone", [](const auto& s, auto& c) { c.ScanItems.Add(s.ScanItems.GetItem(0)->Clone()); }},
    // The rule windows and the system builder hand rules over this way.
    {"AssignClones", [](const auto& s, auto& c) { c.ScanItems.AssignClones(s.ScanItems); }},
    {"Criteria Assign", [](const auto& s, auto& c) { c.Assign(s); }},
    // A scan or system file keeps its rules as criteria lists in objects.
    {"Stored and read",
     [](const auto& s, auto& c) {
       TObjectFilerObject stored("Rule");
       s.ScanItems.SaveToFiler(stored);
       c.ScanItems.LoadFromFiler(stored);
     }},
};

class CriteriaCopies : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterIndicators();
    RegisterIndicatorScannerItems();
  }
};

TEST_F(CriteriaCopies, EveryIndicatorAndSignalKindKeepsEverySettingAlongEveryRoute) {
  int kinds = 0;
  for (const char* category : {"Indicators", "Signals"}) {
    const TScannerCategoryItems* items = ScannerRegistry().GetCategoryItems(category);
    ASSERT_NE(items, nullptr) << category;
    for (int k = 0; k < items->Count(); ++k) {
      const std::string name = items->Name(k);
      SCOPED_TRACE(std::string(category) + ": " + name);
      TStandardScannerSearchCriteria source;
      source.ScanItems.Add(ScannerRegistry().FindItem(category, name));
      TScannerCriteriaItem& item = *source.ScanItems.GetItem(0);
      TIndicator* indicator = IndicatorOf(item);
      ASSERT_NE(indicator, nullptr);
      ASSERT_TRUE(indicator->PresetMode);
      const std::vector<std::string> defaults = Settings(item);
      item.Note = "kept";
      item.Ranking = 2;
      SetOtherParameters(*indicator);
      if (dynamic_cast<TSignalScannerItem*>(&item)) SelectOtherSignals(*indicator);
      if (auto* c = dynamic_cast<TSeriesComparison*>(&item)) SetOtherComparison(*c);
      const std::vector<std::string> set = Settings(item);
      ASSERT_NE(set, defaults);
      for (const TCopyRoute& route : kRoutes) {
        TStandardScannerSearchCriteria copies;
        route.Copy(source, copies);
        ASSERT_EQ(copies.ScanItems.Count(), 1) << route.Name;
        TScannerCriteriaItem* copy = copies.ScanItems.GetItem(0);
        EXPECT_EQ(Settings(*copy), set) << route.Name;
        EXPECT_NE(IndicatorOf(*copy), indicator) << route.Name;  // cloned, never shared
        // A copy put into preset mode again, as a parameters form does, keeps them too.
        IndicatorOf(*copy)->SetPresetMode(true);
        EXPECT_EQ(Settings(*copy), set) << route.Name << ", preset again";
      }
      ++kinds;
    }
  }
  EXPECT_GT(kinds, 0);
}

// The kinds whose preset mode shapes the indicator: entering it gives two
// averages of the default periods, and a copy of a preset indicator keeps
// the periods given since.
TEST_F(CriteriaCopies, AMovingAverageCopyKeepsItsPeriods) {
  for (const char* kind : {"Mov Avg - Simple", "Mov Avg - Exponential"}) {
    SCOPED_TRACE(kind);
    std::unique_ptr<TScannerCriteriaItem> item = ScannerRegistry().FindItem("Indicators", kind);
    ASSERT_NE(item, nullptr);
    TIndicator& ma = *IndicatorOf(*item);
    ASSERT_EQ(ma.Plots.Count(), 2);
    ASSERT_NE(ma.Parameters.Find("Periods1"), nullptr);
    EXPECT_EQ(ma.Parameters.Find("Periods1")->Value, 5);
    ma.Parameters.Find("Periods1")->Value = 50;
    ma.Parameters.Find("Periods2")->Value = 200;
    std::unique_ptr<TIndicator> copy = ma.Clone();
    EXPECT_TRUE(copy->PresetMode);
    EXPECT_EQ(copy->Plots.Count(), 2);
    EXPECT_EQ(copy->Parameters.Find("Periods1")->Value, 50);
    EXPECT_EQ(copy->Parameters.Find("Periods2")->Value, 200);
    copy->SetPresetMode(true);
    EXPECT_EQ(copy->Parameters.Find("Periods1")->Value, 50);
  }
}

}  // namespace
}  // namespace mivo::test
