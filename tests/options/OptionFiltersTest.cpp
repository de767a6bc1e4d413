// Option filters: the file against a hand-spelled document, the pass rule's
// edges, the menu and combo texts, and the observers.
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/DateTime.h"
#include "core/ObjectFilers.h"
#include "options/OptionChain.h"
#include "options/OptionFilters.h"
#include "tests/options/FilerBytes.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

double InMonths(int months) { return DateOf(IncMonth(Today(), months)); }

// Two filters as the editor leaves them: "Near Money" between two dates with
// an active strike criterion, and "liquid" with a volume floor; a stray
// object and out-of-range parts that must be skipped.
std::string HandWrittenFilters() {
  test::FilerBytes b("OptionFilterListFile", 1.0);
  b.Begin("OptionFilter").Str("FilterName", "Near Money").Children();
  b.Begin("Filter").Str("DateType", "dtBetween").Int("MonthsAfter", 1).Int("MonthsNext", 6).Children();
  for (int i = 0; i < 8; ++i) {
    b.Begin("Part").Int("FilterIndex", i);
    b.Str("Operator", i == 0 ? "otLessThan" : i == 1 ? "otGreaterThan" : i == 6 ? "otWithin" : "otEquals");
    b.Bool("Active", i == 0 || i == 1 || i == 6).Float("Value", i == 6 ? 0.1 : i < 2 ? 40000 : 0).End();
  }
  b.Begin("Part").Int("FilterIndex", 8).Str("Operator", "otEquals").Bool("Active", true).Float("Value", 1).End();
  b.Begin("Part").Int("FilterIndex", -1).Str("Operator", "otEquals").Bool("Active", true).Float("Value", 1).End();
  b.End().End();
  b.Begin("SomethingElse").Str("FilterName", "ignored").End();
  b.Begin("OptionFilter").Str("FilterName", "liquid").Children();
  b.Begin("Filter").Str("DateType", "dtAll").Int("MonthsAfter", 0).Int("MonthsNext", 0).Children();
  b.Begin("Part").Int("FilterIndex", 4).Str("Operator", "otGreaterThan").Bool("Active", true);
  b.Float("Value", 100).End();
  b.End().End();
  return b.Done();
}

class OptionFilterFile : public ::testing::Test {
protected:
  std::string Path() const { return (dir / "OptionFilters.dat").string(); }
  test::TempDir dir;
  test::DialogRecorder dialogs;
};

TEST_F(OptionFilterFile, AHandWrittenFileLoadsWithTodaysExpiryBoundsAndSavesBackTheSameLayout) {
  test::WriteFileBytes(dir / "OptionFilters.dat", HandWrittenFilters());
  TOptionFilterList list(Path());
  list.Load();
  ASSERT_EQ(list.Count(), 2);
  const TOptionFilter& f = *list.GetFilter(0);
  EXPECT_EQ(f.Name, "Near Money");
  EXPECT_EQ(f.DateType, dtBetween);
  EXPECT_EQ(f.MonthsAfter, 1);
  EXPECT_EQ(f.MonthsNext, 6);
  // The stored dates give way to today plus the month counts.
  EXPECT_EQ(f.Criteria[0].Value, InMonths(6));
  EXPECT_EQ(f.Criteria[1].Value, InMonths(1));
  EXPECT_TRUE(f.Criteria[6].Active);
  EXPECT_EQ(f.Criteria[6].Operator, otWithin);
  EXPECT_DOUBLE_EQ(f.Criteria[6].Value, 0.1);
  // FilterIndex 8 and -1 changed nothing.
  for (int i : {2, 3, 4, 5, 7}) EXPECT_FALSE(f.Criteria[i].Active) << i;
  const TOptionFilter& g = *list.GetFilter(1);
  EXPECT_EQ(g.Name, "liquid");
  EXPECT_TRUE(g.Criteria[4].Active);
  EXPECT_EQ(g.Criteria[4].Operator, otGreaterThan);
  EXPECT_EQ(g.Criteria[4].Value, 100);

  list.Save();
  TObjectFiler saved;
  saved.LoadFromFile(Path());
  EXPECT_EQ(saved.FileType(), "OptionFilterListFile");
  EXPECT_EQ(saved.Version(), 1.0);
  ASSERT_EQ(saved.Objects().Count(), 2);
  TObjectFilerObject& o = *saved.Objects().GetItem(0);
  EXPECT_EQ(o.Name(), "OptionFilter");
  EXPECT_EQ(o.ReadString("FilterName", ""), "Near Money");
  TObjectFilerObject& filter = *o.Objects().GetItem(0);
  EXPECT_EQ(filter.Name(), "Filter");
  ASSERT_EQ(filter.Properties().Count(), 3);
  EXPECT_EQ(filter.Properties().GetItem(0)->Name(), "DateType");
  EXPECT_EQ(filter.ReadString("DateType", ""), "dtBetween");
  ASSERT_EQ(filter.Objects().Count(), 8);
  for (int i = 0; i < 8; ++i) {
    TObjectFilerObject& part = *filter.Objects().GetItem(i);
    EXPECT_EQ(part.Name(), "Part");
    EXPECT_EQ(part.ReadInteger("FilterIndex", -1), i);
    const char* names[] = {"FilterIndex", "Operator", "Active", "Value"};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(part.Properties().GetItem(k)->Name(), names[k]);
  }
  TOptionFilterList again(Path());
  again.Load();
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(again.GetFilter(1)->Criteria[4].Value, 100);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(OptionFilterFile, MissingWrongTypeTruncatedAndGarbageFilesGiveWhatCouldBeRead) {
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file
    int count;
  };
  const std::string good = HandWrittenFilters();
  // Cut inside the second filter: the first is complete.
  const std::size_t cut = good.find("liquid") + 3;
  std::string wrongType = good;
  wrongType.replace(wrongType.find("OptionFilterListFile"), 20, "OptionFilterListFilX");
  const Case cases[] = {
      {"no file", "", 0},
      {"wrong type", wrongType, 0},
      {"truncated", good.substr(0, cut), 1},
      {"garbage after the header", good.substr(0, 40) + std::string(300, '\x7f'), 0},
      {"not a filer document", std::string(200, '\x01'), 0},
  };
  for (const Case& c : cases) {
    test::TempDir own;
    const auto file = own / "OptionFilters.dat";
    if (!c.bytes.empty()) test::WriteFileBytes(file, c.bytes);
    TOptionFilterList list(file.string());
    EXPECT_NO_THROW(list.Load()) << c.what;
    EXPECT_EQ(list.Count(), c.count) << c.what;
    std::vector<TFilterMenuItem> menu;
    list.BuildMenu(menu, nullptr, nullptr);
    ASSERT_GE(menu.size(), 2u) << c.what;
    EXPECT_EQ(menu[0].Caption, "No Filter Set");
    EXPECT_EQ(menu[1].Caption, "-");
  }
}

TEST_F(OptionFilterFile, EveryTruncationLoadsAPrefixOfTheFilters) {
  const std::string good = HandWrittenFilters();
  const auto file = dir / "OptionFilters.dat";
  for (std::size_t n = 0; n < good.size(); n += 3) {
    test::WriteFileBytes(file, good.substr(0, n));
    TOptionFilterList list(file.string());
    ASSERT_NO_THROW(list.Load()) << n;
    ASSERT_LE(list.Count(), 2) << n;
    if (list.Count() > 0) { EXPECT_EQ(list.GetFilter(0)->Name, "Near Money") << n; }
  }
}

TEST(OptionFilterLoad, MissingFilterObjectAndValuesTakeTheirDefaults) {
  TObjectFilerObject o("OptionFilter");
  TOptionFilter f;
  f.LoadFromObject(o);
  EXPECT_EQ(f.Name, "Filter Name");
  EXPECT_EQ(f.DateType, dtAll);
  EXPECT_EQ(f.MonthsAfter, 12);
  EXPECT_EQ(f.MonthsNext, 12);
  EXPECT_EQ(f.Criteria[0].Value, InMonths(12));
  // An operator name that is none reads as a value the pass rule rejects.
  TObjectFilerObject p("OptionFilter");
  p.WriteString("FilterName", "x");
  TObjectFilerObject* part = p.GetObject("Filter")->GetObject("Part");
  part->WriteInteger("FilterIndex", 2);
  part->WriteString("Operator", "otSomething");
  part->WriteBoolean("Active", true);
  TOptionFilter g;
  g.LoadFromObject(p);
  EXPECT_EQ(g.Criteria[2].Operator, 255);
  TOptionBase option;
  EXPECT_FALSE(TOptionFilterFunctions::OptionPassesFilter(option, &g, 20));
}

TEST(OptionFilterPass, EdgesOfThePassRule) {
  struct Case {
    const char* what;
    int index;
    std::uint8_t op;
    double bound;
    double strike, last;
    std::int64_t volume;
    bool passes;
  };
  const Case cases[] = {
      {"within 18.5", 6, otWithin, 0.1, 18.5, 0, 0, true},
      {"within 21.9", 6, otWithin, 0.1, 21.9, 0, 0, true},
      {"within 18.0", 6, otWithin, 0.1, 18.0, 0, 0, false},
      {"within 22.0", 6, otWithin, 0.1, 22.0, 0, 0, false},
      {"strike greater", 6, otGreaterThan, 20, 21, 0, 0, true},
      {"volume equal, equals", 4, otEquals, 50, 20, 0, 50, true},
      {"volume equal, greater", 4, otGreaterThan, 50, 20, 0, 50, false},
      {"volume equal, less", 4, otLessThan, 50, 20, 0, 50, false},
      {"price less", 2, otLessThan, 1.5, 20, 1.2, 0, true},
      {"within on the price is not evaluated", 2, otWithin, 1.5, 20, 1.2, 0, false},
      {"expiry before needs less than", 0, otGreaterThan, 1e9, 20, 0, 0, false},
  };
  for (const Case& c : cases) {
    TOptionFilter f;
    f.Name = "f";
    f.Criteria[c.index] = {true, c.op, c.bound};
    TOptionBase o;
    o.Strike = c.strike;
    o.Last = c.last;
    o.Volume = c.volume;
    o.ExpiryDate = DayNumber(Today()) + 30;
    EXPECT_EQ(TOptionFilterFunctions::OptionPassesFilter(o, &f, 20), c.passes) << c.what;
    // An empty name passes everything, even with active criteria.
    f.Name.clear();
    EXPECT_TRUE(TOptionFilterFunctions::OptionPassesFilter(o, &f, 20)) << c.what;
  }
  TOptionBase o;
  o.Strike = 20;
  o.ExpiryDate = DayNumber(Today()) + 30;
  EXPECT_TRUE(TOptionFilterFunctions::OptionPassesFilter(o, nullptr, 20));
  TOptionFilter within;
  within.Name = "w";
  within.Criteria[6] = {true, otWithin, 0.1};
  // Without an underlying price nothing is near the money.
  EXPECT_FALSE(TOptionFilterFunctions::OptionPassesFilter(o, &within, 0));
  TOptionFilter months;
  months.Name = "m";
  months.DateType = dtMonths;
  EXPECT_FALSE(TOptionFilterFunctions::OptionPassesFilter(o, &months, 20));
  int y = 0, m = 0, d = 0;
  DecodeDate(o.ExpiryDate, y, m, d);
  months.Months.push_back({m, y});
  EXPECT_TRUE(TOptionFilterFunctions::OptionPassesFilter(o, &months, 20));
  // The expiry window: before and after.
  TOptionFilter window;
  window.Name = "x";
  window.Criteria[0] = {true, otLessThan, static_cast<double>(o.ExpiryDate + 1)};
  window.Criteria[1] = {true, otGreaterThan, static_cast<double>(o.ExpiryDate - 1)};
  EXPECT_TRUE(TOptionFilterFunctions::OptionPassesFilter(o, &window, 20));
  window.Criteria[0].Value = o.ExpiryDate;
  EXPECT_FALSE(TOptionFilterFunctions::OptionPassesFilter(o, &window, 20));
}

TEST(OptionFilterList, NamesMenuComboAndTheProgramList) {
  test::TempDir dir;
  TOptionFilterList list((dir / "OptionFilters.dat").string());
  for (const char* name : {"beta", "ABC", "alpha"}) {
    auto f = std::make_unique<TOptionFilter>();
    f->Name = name;
    list.Add(std::move(f));
  }
  EXPECT_EQ(list.IndexOfName("abc"), 1);
  EXPECT_EQ(list.IndexOfName("gamma"), -1);
  TFilterComboBox combo;
  list.FillComboBox(combo, "ALPHA");
  EXPECT_EQ(combo.Items, (std::vector<std::string>{"beta", "ABC", "alpha"}));
  EXPECT_EQ(combo.ItemIndex, 2);
  list.FillComboBox(combo, "none");
  EXPECT_EQ(combo.ItemIndex, -1);

  std::vector<std::string> clicks;
  int target = 0;
  std::vector<TFilterMenuItem> menu;
  list.BuildMenu(menu, [&](void* t, const std::string& caption) {
    EXPECT_EQ(t, &target);
    clicks.push_back(caption);
  }, &target);
  ASSERT_EQ(menu.size(), 5u);
  EXPECT_EQ(menu[0].Caption, "No Filter Set");
  EXPECT_EQ(menu[1].Caption, "-");
  EXPECT_EQ(menu[3].Caption, "ABC");
  menu[0].OnClick();
  menu[4].OnClick();
  EXPECT_EQ(clicks, (std::vector<std::string>{"No Filter Set", "alpha"}));

  list.Sort();
  EXPECT_EQ(list.GetFilter(0)->Name, "ABC");
  EXPECT_EQ(list.GetFilter(2)->Name, "beta");
  EXPECT_EQ(list.AddRef(), -1);
  EXPECT_EQ(list.Release(), -1);
}

TEST(OptionFilterList, FindFilterIsCaseSensitiveWhereIndexOfNameIsNot) {
  TOptionFilterList& program = OptionFilterList();
  program.Clear();
  auto f = std::make_unique<TOptionFilter>();
  f->Name = "ABC";
  program.Add(std::move(f));
  EXPECT_EQ(TOptionFilterFunctions::FindFilter("abc"), nullptr);
  EXPECT_EQ(TOptionFilterFunctions::FindFilter("ABC"), program.GetFilter(0));
  EXPECT_EQ(program.IndexOfName("abc"), 0);
  FreeOptionFilterList();
}

TEST(OptionFilterList, ObserversHearLastAttachedFirstAndARaisingOneStopsNoOther) {
  TOptionFilterList list("unused.dat");
  std::vector<std::string> log;
  test::RecordingObserver a("a", &log), b("b", &log), c("c", &log);
  b.onUpdate = [](std::int32_t, const std::string&) { throw std::runtime_error("frame failed"); };
  list.Attach(&a);
  list.Attach(&b);
  list.Attach(&c);
  list.Attach(&a);  // once only
  list.Notify(7, "Near Money");
  EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(a.calls, (std::vector<test::RecordingObserver::Call>{{7, "Near Money"}}));
  list.Detach(&b);
  log.clear();
  list.Notify(8, "");
  EXPECT_EQ(log, (std::vector<std::string>{"c", "a"}));
  list.Update(1, "ignored");
  EXPECT_EQ(list.Observers().size(), 2u);
}

TEST(OptionFilterCopy, AssignCopiesNameCriteriaAndMonthsButNotTheDateType) {
  TOptionFilter a;
  a.Name = "a";
  a.DateType = dtMonths;
  a.MonthsAfter = 3;
  a.MonthsNext = 4;
  a.Criteria[5] = {true, otGreaterThan, 10};
  TOptionFilter b;
  b.Assign(&a);
  EXPECT_EQ(b.Name, "a");
  EXPECT_EQ(b.DateType, dtAll);
  EXPECT_EQ(b.MonthsAfter, 3);
  EXPECT_EQ(b.MonthsNext, 4);
  EXPECT_TRUE(b.Criteria[5].Active);
  b.Assign(nullptr);
  EXPECT_EQ(b.Name, "");
  EXPECT_EQ(b.MonthsAfter, 3);
}

}  // namespace
}  // namespace mivo
