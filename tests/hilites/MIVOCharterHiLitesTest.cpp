// The highlighter base: parameters, calculated days, bar colours, copies,
// registry defaults and the palette and attached lists.
#include <gtest/gtest.h>

#include "core/ExtRegistry.h"
#include "hilites/MIVOCharterHiLites.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

class TGapsHiLite : public THiLite {
public:
  TGapsHiLite() { InitialiseHiLite(); }
  std::string GetTypeName() const override { return "Gaps"; }
  std::unique_ptr<THiLite> CreateInstance() const override { return std::make_unique<TGapsHiLite>(); }
  void InitialiseHiLite() override {
    THiLite::InitialiseHiLite();
    AddColorParameter("Up Gap", clGreen);
    AddValueParameter("Minimum Gap", 0.5);
  }
  void Recalculate() override { ++Recalculations; }
  int Recalculations = 0;
};

const TDateTime kDay = EncodeDate(2024, 3, 4);

TEST(HiLite, BarColourOnlyWhereMatchedInsideTheCalculatedDays) {
  TGapsHiLite h;
  h.SetCalculatedRange(DayNumber(kDay), DayNumber(kDay) + 4);
  h.SetCalculatedValue(DayNumber(kDay) + 1, clRed, true);
  h.SetCalculatedValue(DayNumber(kDay) + 2, clBlue, false);
  h.SetCalculatedValue(DayNumber(kDay) + 10, clBlue, true);  // outside: ignored
  struct Case {
    TDateTime date;
    TColor colour;
  };
  for (const Case& c : {Case{kDay, clBlack}, Case{kDay + 1.5, clRed}, Case{kDay + 2, clBlack},
                        Case{kDay + 10, clBlack}, Case{kDay - 1, clBlack}}) {
    TColor colour = clBlack;
    h.GetBarColour(colour, c.date);
    EXPECT_EQ(colour, c.colour) << c.date;
  }
  h.ChangeBarColor = false;
  TColor colour = clBlack;
  h.GetBarColour(colour, kDay + 1);
  EXPECT_EQ(colour, clBlack);
  h.SetDataWindowText(DayNumber(kDay) + 1, "Gap=1.5");
  EXPECT_EQ(h.GetDataWindowText(DayNumber(kDay) + 1), "Gap=1.5");
  EXPECT_EQ(h.GetDataWindowText(DayNumber(kDay) + 20), "");
  // The data window reads the pairs that carry a number, at the whole day.
  h.SetDataWindowText(DayNumber(kDay) + 2, "W3|Ebot=41.25,Empty=,Bad=x,NoValue,Count=2");
  const auto values = h.DataWindowValues(kDay + 2.75);
  EXPECT_EQ(values, (std::vector<std::pair<std::string, double>>{{"W3|Ebot", 41.25}, {"Count", 2}}));
  EXPECT_TRUE(h.DataWindowValues(kDay + 20).empty());
}

TEST(HiLite, CloneAndAssignCarryParametersAndSwitches) {
  TGapsHiLite h;
  h.FindParameter("up gap")->Value = clLime;
  h.DisplayBullet = false;
  h.BulletStyle = 2;
  h.Color = clPurple;
  std::unique_ptr<THiLite> copy = h.Clone();
  ASSERT_NE(dynamic_cast<TGapsHiLite*>(copy.get()), nullptr);
  EXPECT_EQ(copy->ColorParameters(), h.ColorParameters());
  EXPECT_EQ(copy->ValueParameters()[0].DefaultValue, 0.5);
  EXPECT_FALSE(copy->DisplayBullet);
  EXPECT_EQ(copy->BulletStyle, 2);
  EXPECT_EQ(copy->Color, clPurple);
}

TEST(HiLite, PropertiesDialogRecalculatesOrRecolours) {
  TGapsHiLite h;
  h.SetCalculatedRange(0, 2);
  h.SetCalculatedValue(1, clGreen, true);
  std::string key;
  SetHiLitePropertiesDialog([&](THiLite& copy, const std::string& k) {
    key = k;
    copy.ColorParameters()[0].Value = clYellow;
    return true;
  });
  EXPECT_TRUE(h.ExecutePropertiesDialog());
  EXPECT_EQ(h.Recalculations, 0);  // only colours changed
  EXPECT_EQ(h.GetCalculatedValue(1).Color, clYellow);
  EXPECT_NE(key.find("Charts\\HiLites\\Gaps"), std::string::npos);
  SetHiLitePropertiesDialog([](THiLite& copy, const std::string&) {
    copy.ValueParameters()[0].Value = 2;
    return true;
  });
  EXPECT_TRUE(h.ExecutePropertiesDialog());
  EXPECT_EQ(h.Recalculations, 1);
  SetHiLitePropertiesDialog([](THiLite&, const std::string&) { return false; });
  EXPECT_FALSE(h.ExecutePropertiesDialog());
  SetHiLitePropertiesDialog(nullptr);
}

TEST(HiLite, DefaultsFromTheRegistryFallBackToBuiltIns) {
  test::TempDir dir;
  auto hive = platform::TRegistryHive::Open(dir / "registry.reg");
  TExtRegistry r(hive);
  TGapsHiLite h;
  ASSERT_TRUE(r.OpenKey("\\" + h.RegistryKey(), true));
  r.WriteFloat("Minimum Gap", 1.25);
  r.WriteBool("DisplayBullet", false);
  r.WriteString("BulletStyle", "not a number");
  h.BulletStyle = 3;
  h.LoadDefaultSettingsFrom(r);
  EXPECT_DOUBLE_EQ(h.FindParameter("Minimum Gap")->Value, 1.25);
  EXPECT_DOUBLE_EQ(h.FindParameter("Up Gap")->Value, clGreen);
  EXPECT_FALSE(h.DisplayBullet);
  EXPECT_TRUE(h.ChangeBarColor);
  EXPECT_EQ(h.BulletStyle, 0);
}

TEST(HiLiteLists, DetailListFindsByNameAndDetachesRefusedCompressions) {
  TSeriesData daily;
  daily.InitCompression(dcDaily, 1);
  TSeriesData ticks;
  ticks.InitCompression(dcTick, 1);
  THiLiteDetailList list;
  list.Add(std::make_unique<THiLiteDetail>("Gaps", true, std::make_unique<TGapsHiLite>()));
  list.Add(std::make_unique<THiLiteDetail>("Other Gaps", false, std::make_unique<TGapsHiLite>()));
  EXPECT_EQ(list.IndexOfName("other gaps"), 1);
  EXPECT_EQ(list.IndexOfName("None"), -1);
  EXPECT_TRUE(list.IsSelected("GAPS"));
  EXPECT_FALSE(list.IsSelected("Other Gaps"));
  EXPECT_EQ(list.GetHiLite("None"), nullptr);
  list.SetSeriesData(&daily);
  EXPECT_EQ(list.GetHiLite("Gaps")->GetSeriesData(), &daily);
  list.SetSeriesData(&ticks);  // highlighters do not allow tick data
  EXPECT_FALSE(list.IsSelected("Gaps"));
  EXPECT_FALSE(list.GetHiLite("Gaps")->Active());
  EXPECT_EQ(list.GetHiLite("Gaps")->GetSeriesData(), &daily);
  list.Recalculate();
  EXPECT_EQ(static_cast<TGapsHiLite*>(list.GetHiLite("Gaps"))->Recalculations, 1);

  THiLiteList attached;
  attached.Add(list.GetHiLite("Gaps"));
  EXPECT_EQ(attached.GetItem(0), list.GetHiLite("Gaps"));
  EXPECT_EQ(attached.GetItem(1), nullptr);
}

TEST(HiLite, OnAChartEventsGoThroughTheChartAndRemovalMarksItInactive) {
  TGapsHiLite h;
  std::string own;
  h.OnHiLiteEvent = [&](TSeries*, const std::string& title, const std::string&, TDateTime) { own = title; };
  h.ShowHiLiteEventInfo("Gap Up", "Size=1.5", 0, kDay);
  EXPECT_EQ(own, "Gap Up");
  TCharter chart;
  std::string reported;
  chart.OnHiLiteEvent = [&](TSeries* sender, const std::string& title, const std::string&, TDateTime date) {
    EXPECT_EQ(sender, &h);
    EXPECT_EQ(date, kDay);
    reported = title;
  };
  TChartWindow* pane = chart.GetChartWindows().GetWindow(0);
  pane->AddSeries(std::make_unique<TGapsHiLite>());  // the chart's own first series
  pane->AddSeries(&h);
  EXPECT_EQ(h.HiLiteChart(), &chart);
  h.ShowHiLiteEventInfo("Gap Down", "", 0, kDay);
  EXPECT_EQ(reported, "Gap Down");
  pane->DeleteSeries(pane->IndexOfSeries(&h));
  EXPECT_FALSE(h.Active());
  EXPECT_EQ(h.GetChartWindow(), nullptr);
}

}  // namespace
}  // namespace mivo
