#include <gtest/gtest.h>

#include "core/Agents.h"
#include "base/Exception.h"
#include "core/MivoUtils.h"
#include "tests/support/SeamGuard.h"

using namespace mivo;

TEST(MivoUtils, OptionTexts) {
  TFormatSettings fs;
  const TDateTime expiry = EncodeDate(2007, 6, 21);
  EXPECT_EQ(FormatOptionDescription(true, false, expiry, 12.5, fs), "$12.50 Call Option Expiring 21-Jun-2007");
  EXPECT_EQ(FormatOptionDescription(false, false, expiry, 12.125, fs), "$12.125 Put Option Expiring 21-Jun-2007");
  EXPECT_EQ(FormatOptionDescription(false, true, expiry, 5900, fs), "5900 Put Option Expiring 21-Jun-2007");
  EXPECT_EQ(FormatShortOptionName(true, false, expiry, 12.5, fs), "Jun-07 Call Opt 1250");
  EXPECT_EQ(FormatShortOptionName(false, true, expiry, 5900, fs), "Jun-07 Put Opt 5900");
  EXPECT_EQ(FormatOptionCode(true, false, expiry, 12.5), "JN07C1250");
  EXPECT_EQ(FormatOptionCode(false, false, EncodeDate(2008, 1, 17), 12.34), "JA08P1234");
  EXPECT_EQ(FormatOptionCode(false, true, EncodeDate(2010, 9, 1), 4512.5), "SE10P4512.5");
  EXPECT_EQ(FormatOptionCode(true, false, -700000, 1), "");  // before year 1: no month
}

TEST(MivoUtils, ParseBoolean) {
  EXPECT_TRUE(ParseBoolean("  Yes ", false));
  EXPECT_FALSE(ParseBoolean("OFF", false));
  EXPECT_TRUE(ParseBoolean("2", true));
  EXPECT_FALSE(ParseBoolean("0", true));
  EXPECT_THROW(ParseBoolean("2", false), EConvertError);
  try {
    ParseBoolean("maybe", true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "\"maybe\" is not boolean");
  }
  EXPECT_EQ(BoolToLowerText(false), "false");
}

TEST(MivoUtils, NumbersAndDays) {
  EXPECT_EQ(StrToFloatDefault("1.5", 0), 1.5);
  EXPECT_EQ(StrToFloatDefault("1,5", 0), 0);
  EXPECT_TRUE(IsIntegerString("-12"));
  EXPECT_FALSE(IsIntegerString("12.0"));
  EXPECT_FALSE(IsIntegerString("$1F"));
  EXPECT_FALSE(IsIntegerString("-"));
  const TDateTime monday = EncodeDate(2007, 6, 11);
  EXPECT_EQ(BusinessDaysBefore(monday, 1), EncodeDate(2007, 6, 8));
  EXPECT_EQ(BusinessDaysBefore(monday + 0.5, 6), EncodeDate(2007, 6, 1));
  EXPECT_EQ(BusinessDaysBefore(monday + 0.5, 0), monday + 0.5);
  EXPECT_EQ(GetDateMonth(monday), 6);
  EXPECT_EQ(GetDateYear(monday), 2007);
}

TEST(MivoUtils, HourglassNests) {
  std::vector<bool> shown;
  test::TSetterGuard old(SetHourglassHandler, [&](bool busy) { shown.push_back(busy); });
  BeginHourglass();
  BeginHourglass();
  EndHourglass();
  EXPECT_EQ(shown, (std::vector<bool>{true, true}));  // still busy
  EndHourglass();
  EXPECT_EQ(shown.back(), false);
  EXPECT_EQ(HourglassDepth(), 0);
  EndHourglass();  // unmatched: stays at 0
  BeginHourglass();
  EXPECT_EQ(HourglassDepth(), 1);
  EndHourglass();
}

TEST(MivoUtils, VersionUnits) {
  TVersion v;
  v.Name = "MivoDesk";
  v.AddUnit("SeriesData", 3);
  EXPECT_EQ(v.UnitVersion("seriesdata"), 3);
  EXPECT_EQ(v.UnitVersion("Other"), -1);
}

TEST(MivoUtils, ExchangeList) {
  TExchangeList list;
  auto asx = list.NewItem();
  EXPECT_TRUE(asx->Use);
  EXPECT_EQ(asx->DataProvider, "");
  asx->Code = "ASX";
  asx->MivoCode = "AX";
  asx->Currency = "AUD";
  asx->Country = "Australia";
  asx->TimeOffset = 0.125;
  asx->ID = 7;
  asx->ClassType = "GICS";
  asx->MappingsUpdated = 39000;
  list.Add(std::move(asx));
  ASSERT_NE(list.FindByCode("asx"), nullptr);
  EXPECT_EQ(list.FindByCode("NYSE"), nullptr);
  EXPECT_EQ(list.GetTimeOffset("Asx"), 0.125);
  EXPECT_EQ(list.GetTimeOffset("NYSE"), 0);
  EXPECT_EQ(list.IndexOfID(7), 0);
  EXPECT_EQ(list.IndexOfID(8), -1);
  EXPECT_EQ(list.GetCurrencyByMivoCode("ax"), "AUD");
  EXPECT_EQ(list.GetCountryByMivoCode("XX"), "");

  auto clone = list.GetItem(0)->Clone();
  EXPECT_EQ(clone->Code, "ASX");
  EXPECT_EQ(clone->ClassType, "");
  EXPECT_EQ(clone->MappingsUpdated, 0);
  TExchangeList copy;
  copy.AssignFrom(list);
  copy.AssignFrom(list);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_NE(copy.GetItem(0), list.GetItem(0));
}

namespace {
struct Widget : TAgentInstance {
  int id;
  explicit Widget(int i) : id(i) {}
};
struct WidgetAgent : TRegisterAgent {
  int id;
  WidgetAgent(std::string name, int i) : TRegisterAgent(std::move(name)), id(i) {}
  std::unique_ptr<TAgentInstance> CreateInstance() override { return std::make_unique<Widget>(id); }
};
}  // namespace

TEST(Agents, LookupByExactName) {
  TRegisterAgentList agents;
  agents.Add(std::make_unique<WidgetAgent>("Exchanges", 1));
  agents.Add(std::make_unique<WidgetAgent>("Exchanges", 2));
  EXPECT_FALSE(agents.Register(std::make_unique<WidgetAgent>("Exchanges", 3)));
  EXPECT_TRUE(agents.Register(std::make_unique<WidgetAgent>("Symbols", 4)));
  EXPECT_EQ(agents.Count(), 3);
  EXPECT_EQ(agents.IndexOfName("exchanges"), -1);
  ASSERT_EQ(agents.IndexOfName("Exchanges"), 0);
  auto made = agents.GetItem(0)->CreateInstance();
  auto* w = dynamic_cast<Widget*>(made.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->id, 1);
  EXPECT_EQ(agents.GetItem(5), nullptr);
}

namespace {
TVersion HostWith(std::initializer_list<std::pair<const char*, int>> Units) {
  TVersion v;
  v.Name = "MivoDesk";
  v.VersionText = "9.1";
  for (const auto& [n, ver] : Units) v.AddUnit(n, ver);
  return v;
}
const std::string kWrong =
    "MivoDesk is using the incorrect version of MIVO Data Provider dll.\r\rPlease terminate MivoDesk and contact "
    "support to get the correct version of MIVO Data Provider dll.";
}  // namespace

TEST(VersionList, TableEntriesAndLookUp) {
  TVersionList table;
  FillDataProviderVersionTable(table);
  ASSERT_EQ(table.Count(), 5);
  EXPECT_EQ(table.IndexOfVersion("1.3"), 3);
  EXPECT_EQ(table.IndexOfVersion("1.30"), -1);
  EXPECT_EQ(table.Item(0).Units.size(), 5u);  // no SeriesData before 1.2
  EXPECT_EQ(table.Item(4).UnitVersion("VKTDataClasses"), 3);
  EXPECT_EQ(table.Item(4).Name, "MIVO Data Provider dll");
  TVersionList empty;
  std::string message = "old";
  EXPECT_FALSE(empty.Check(HostWith({}), message));
  EXPECT_EQ(message, "");
}

TEST(VersionList, HostChecks) {
  struct Case {
    TVersion Host;
    std::string Expected;
  };
  const std::string current = "";
  const Case cases[] = {
      {HostWith({{"MivoRemoteDataClasses", 1}, {"MivoUtils", 1}, {"VKTDataClasses", 3}, {"SymbolListUnit", 1},
                 {"MivoSymbolSupportIntf", 2}, {"SeriesData", 2}}),
       ""},
      {HostWith({{"MivoRemoteDataClasses", 1}, {"MivoUtils", 1}, {"VKTDataClasses", 2}, {"SymbolListUnit", 1},
                 {"MivoSymbolSupportIntf", 2}, {"SeriesData", 2}}),
       kWrong + "\r\rThe correct version of MIVO Data Provider dll is version 1.3."},
      {HostWith({{"MivoSymbolSupportIntf", 3}}), kWrong},
      {HostWith({}), ""},
      {HostWith({{"SomethingElse", 7}}), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataProviderVersionMessage(c.Host), c.Expected);
  }
  // Only the units the host lists count: an older host without SeriesData and
  // with VKTDataClasses 1 fits 1.2 first, walking back from the newest.
  std::string message;
  TVersionList table;
  FillDataProviderVersionTable(table);
  EXPECT_FALSE(table.Check(HostWith({{"VKTDataClasses", 1}, {"MivoSymbolSupportIntf", 2}}), message));
  EXPECT_NE(message.find("is version 1.2."), std::string::npos) << message;
}
