// The default rows in memory against the written listings, before any table
// is involved.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "database/DefaultRowsMain.h"
#include "database/DefaultRowsStrategies.h"
#include "database/DefaultRowsSymbols.h"
#include "database/DefaultRowsWorldClock.h"
#include "database/MivoDefaultRows.h"
#include "tests/setup/DefaultRowsFixture.h"

using namespace mivo;
using namespace mivo::test;

namespace {

std::string S(std::string_view v) { return std::string(v); }
std::string N(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}
std::string B(bool v) { return v ? "T" : "F"; }
std::string D(const TDefaultDate& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.Year, d.Month, d.Day);
  return buf;
}

template <typename Rows, typename F>
std::vector<TRecord> Records(const Rows& rows, F toRecord) {
  std::vector<TRecord> out;
  for (const auto& row : rows) out.push_back(toRecord(row));
  return out;
}

}  // namespace

TEST(DefaultRowsData, SymbolsDatabaseRowsMatchTheListings) {
  ExpectRowsMatch(LoadDefaultRowsFixture("COUNTRY"), Records(DefaultCountryRows(), [](auto& r) {
                    return TRecord{{"ID", N(r.Id)}, {"CODE", S(r.Code)}, {"DESC", S(r.Desc)}};
                  }));
  ExpectRowsMatch(LoadDefaultRowsFixture("CURRENCY"), Records(DefaultCurrencyRows(), [](auto& r) {
                    return TRecord{{"SHORTSYM", S(r.ShortSym)}, {"FOREXSYM", S(r.ForexSym)},
                                   {"DESC", S(r.Desc)}, {"CHAR", S(r.Char)}};
                  }));
  ExpectRowsMatch(LoadDefaultRowsFixture("BONDRATES"), Records(DefaultBondRatesRows(), [](auto& r) {
                    return TRecord{{"USE", B(r.Use)},         {"RATE_TYPE", S(r.RateType)},
                                   {"COUNTRY", S(r.Country)}, {"PERIODS", S(r.Periods)},
                                   {"DATA_DATE", D(r.DataDate)}, {"VALUE", N(r.Value)},
                                   {"ISREAL", B(r.IsReal)}};
                  }));
  ExpectRowsMatch(LoadDefaultRowsFixture("EXCHANGE"), Records(DefaultExchangeRows(), [](auto& r) {
                    return TRecord{{"ID", N(r.Id)},
                                   {"TYPE", N(r.Type)},
                                   {"IVMARGIN", N(r.IVMargin)},
                                   {"SHORTCODE", S(r.ShortCode)},
                                   {"CODE", S(r.Code)},
                                   {"MIVOCODE", S(r.MivoCode)},
                                   {"CURRENCY", S(r.Currency)},
                                   {"INSTRUMENT", S(r.Instrument)},
                                   {"DATA_PRO", S(r.DataPro)},
                                   {"MAP_UPD", ""},
                                   {"COUNTRY", S(r.Country)},
                                   {"TIMEZONE", S(r.Timezone)},
                                   {"NAME", S(r.Name)},
                                   {"USE", B(r.Use)},
                                   {"CLASS_TYPE", ""}};
                  }));
  ExpectRowsMatch(LoadDefaultRowsFixture("CLASSIFY"), Records(DefaultClassificationRows(), [](auto& r) {
                    return TRecord{{"CLASS_ID", N(r.ClassId)},        {"ORDER", N(r.Order)},
                                   {"CLASS_TYPE", S(r.ClassType)},    {"CLASS_CODE", S(r.ClassCode)},
                                   {"FIELD_DESC", S(r.FieldDesc)},    {"FIELD_DATA", S(r.FieldData)}};
                  }));
  // Only the ASX row carries a classification type.
  for (const auto& r : DefaultExchangeRows()) {
    EXPECT_EQ(r.ClassType, r.Code == "ASX" ? "GICS" : "") << r.Code;
  }
}

TEST(DefaultRowsData, MainDatabaseRowsMatchTheListings) {
  TServerHostSettings hosts{"web.test", "demand.test", "mail.test", "help@test"};
  auto servers = DefaultServerRows(hosts);
  ExpectRowsMatch(LoadDefaultRowsFixture("SERVERS"), Records(servers, [](auto& r) {
                    return TRecord{{"ORDER", N(r.Order)}, {"ADDRESS", r.Address}, {"DESC", r.Desc},
                                   {"MAIL", r.Mail},      {"SUPPORT", r.Support}};
                  }));
  EXPECT_EQ(servers[0].Address, "web.test");
  EXPECT_EQ(servers[1].Address, "demand.test");
  for (const auto& s : servers) {
    EXPECT_EQ(s.Mail, "mail.test");
    EXPECT_EQ(s.Support, "help@test");
  }
  ExpectRowsMatch(LoadDefaultRowsFixture("INST"), Records(DefaultInstRows(), [](auto& r) {
                    return TRecord{{"INSTRUMENT", S(r.Instrument)}, {"PLURAL", S(r.Plural)},
                                   {"ALPHAFMT", S(r.AlphaFmt)},     {"CLASSFMT", S(r.ClassFmt)},
                                   {"IMAGEIDX", N(r.ImageIdx)}};
                  }));
  ExpectRowsMatch(LoadDefaultRowsFixture("INSTFLD"), Records(DefaultInstFldRows(), [](auto& r) {
                    return TRecord{{"INSTRUMENT", S(r.Instrument)}, {"FIELD", S(r.Field)},
                                   {"DATATYPE", N(r.DataType)},     {"VISIBLE", B(r.Visible)}};
                  }));
  ExpectRowsMatch(LoadDefaultRowsFixture("PORT_TYP"), Records(DefaultPortTypeRows(), [](auto& r) {
                    return TRecord{{"PORT_TYPE", S(r.PortType)}};
                  }));
  ExpectRowsMatch(LoadDefaultRowsFixture("FUND_TYP"), Records(DefaultFundTypeRows(), [](auto& r) {
                    return TRecord{{"TYPE_ID", N(r.TypeId)},     {"TYPE_NAME", S(r.TypeName)},
                                   {"TYPE_DESC", S(r.TypeDesc)}, {"TYPE_FMT", S(r.TypeFmt)},
                                   {"CATEGORY", S(r.Category)},  {"FULL_DESC", S(r.FullDesc)},
                                   {"STORED_IN", S(r.StoredIn)}};
                  }));
}

TEST(DefaultRowsData, StrategyRowsMatchTheListings) {
  ExpectRowsMatch(LoadDefaultRowsFixture("OPTSTRAT"), Records(DefaultOptStratRows(), [](auto& r) {
                    return TRecord{{"ID", N(r.Id)},
                                   {"STRAT_TYPE", N(r.StratType)},
                                   {"DESC", S(r.Desc)},
                                   {"DESC1", S(r.Desc1)},
                                   {"DESC2", S(r.Desc2)},
                                   {"RISK", S(r.Risk)},
                                   {"MKTBIAS", S(r.MktBias)},
                                   {"TIMEEFEFCT", S(r.TimeEfefct)},
                                   {"VOLITILITY", S(r.Volitility)},
                                   {"ENTRY_PNT", S(r.EntryPnt)},
                                   {"MARGINS", S(r.Margins)},
                                   {"MAX_PROFIT", S(r.MaxProfit)},
                                   {"MAX_LOSS", S(r.MaxLoss)},
                                   {"BREAK_EVN", S(r.BreakEvn)},
                                   {"USERDEF", r.UserDef ? B(*r.UserDef) : ""},
                                   {"GROUP_ID", N(r.GroupId)},
                                   {"PRICE_TYPE", S(r.PriceType)},
                                   {"OST", r.Ost ? "Y" : "N"}};
                  }));
  ExpectRowsMatch(LoadDefaultRowsFixture("STRATLEG"), Records(DefaultStratLegRows(), [](auto& r) {
                    return TRecord{{"ID", N(r.Id)},          {"TRANS_TYP", N(r.TransTyp)},
                                   {"OPT_TYPE", N(r.OptType)}, {"QUANTITY", N(r.Quantity)},
                                   {"DATE_TYPE", N(r.DateType)}, {"SYM_DESC", S(r.SymDesc)},
                                   {"USERDEF", B(r.UserDef)}};
                  }));
  ExpectRowsMatch(LoadDefaultRowsFixture("STRATLNE"), Records(DefaultStratLineRows(), [](auto& r) {
                    return TRecord{{"STRATID", N(r.StratId)}, {"LINEID", N(r.LineId)},
                                   {"LEGID", N(r.LegId)},     {"ORDER", N(r.Order)},
                                   {"NATURAL", B(r.Natural)}, {"USERDEF", B(r.UserDef)},
                                   {"MONEY_TYPE", S(r.MoneyType)}};
                  }));
}

TEST(DefaultRowsData, WorldClockRowsMatchTheListings) {
  ExpectRowsMatch(LoadDefaultRowsFixture("WCDS"),
                  Records(DefaultWorldClockDaylightSavingRows(), [](auto& r) {
                    return TRecord{{"ID", N(r.Id)},           {"STARTWDORD", N(r.StartWdOrd)},
                                   {"STARTWD", N(r.StartWd)}, {"STARTMONTH", N(r.StartMonth)},
                                   {"ENDWDORD", N(r.EndWdOrd)}, {"ENDWD", N(r.EndWd)},
                                   {"ENDMONTH", N(r.EndMonth)}};
                  }));
  ExpectRowsMatch(LoadDefaultRowsFixture("WCCOUNTRY"), Records(DefaultWorldClockCountryRows(), [](auto& r) {
                    return TRecord{{"ID", N(r.Id)}, {"NAME", S(r.Name)}, {"IDDS", N(r.IdDs)}};
                  }));
  ExpectRowsMatch(LoadDefaultRowsFixture("WCCITY"), Records(DefaultWorldClockCityRows(), [](auto& r) {
                    return TRecord{{"ID", N(r.Id)},
                                   {"NAME", S(r.Name)},
                                   {"IDCOUNTRY", N(r.IdCountry)},
                                   {"IDDS", N(r.IdDs)},
                                   {"GMTOFFSET", N(r.GmtOffset)}};
                  }));
}

// The listing gives every city whose rule differs from its country's and
// every fractional offset; the others follow their country.
TEST(DefaultRowsData, UnlistedCitiesFollowTheirCountry) {
  auto listing = LoadDefaultRowsFixture("WCCITY");
  std::map<int, int> countryRule;
  for (const auto& c : DefaultWorldClockCountryRows()) countryRule[c.Id] = c.IdDs;
  auto cities = DefaultWorldClockCityRows();
  ASSERT_EQ(cities.size(), listing.Rows.size());
  int outsideZeroToTen = 0;
  for (size_t i = 0; i < cities.size(); ++i) {
    const auto& city = cities[i];
    ASSERT_TRUE(countryRule.count(city.IdCountry)) << city.Name;
    EXPECT_GE(city.GmtOffset, -11.0) << city.Name;
    EXPECT_LE(city.GmtOffset, 13.0) << city.Name;
    if (city.GmtOffset < 0 || city.GmtOffset >= 10) ++outsideZeroToTen;
    if (listing.Value(i, "IDCOUNTRY") != "?") continue;
    EXPECT_EQ(city.IdDs, countryRule[city.IdCountry]) << city.Name;
    EXPECT_EQ(city.GmtOffset, static_cast<int>(city.GmtOffset)) << city.Name;
  }
  // The offsets that an N(3,1) column could not hold.
  EXPECT_EQ(outsideZeroToTen, 224);
}

// The writers find each table's rows registered exactly once, values complete.
TEST(DefaultRowsData, EveryTableRegistersItsRowsOnce) {
  struct Case {
    const char* table;
    const TTableItemList& items;
    size_t rows;
    size_t values;
  };
  const Case cases[] = {
      {"COUNTRY", RegisteredDefaultRows<TCountryTableItem>(), 3, 3},
      {"CURRENCY", RegisteredDefaultRows<TCurrencyTableItem>(), 8, 4},
      {"BONDRATES", RegisteredDefaultRows<TBondRatesTableItem>(), 14, 7},
      {"EXCHANGE", RegisteredDefaultRows<TExchangeTableItem>(), 64, 14},
      {"CLASSIFY", RegisteredDefaultRows<TClassificationTableItem>(), 341, 6},
      {"INST", RegisteredDefaultRows<TInstTableItem>(), 9, 5},
      {"INSTFLD", RegisteredDefaultRows<TInstFldTableItem>(), 77, 4},
      {"PORT_TYP", RegisteredDefaultRows<TPortTypeTableItem>(), 4, 1},
      {"SERVERS", RegisteredDefaultRows<TServerTableItem>(), 2, 5},
      {"FUND_TYP", RegisteredDefaultRows<TFundTypeTableItem>(), 42, 7},
      {"OPTSTRAT", RegisteredDefaultRows<TOptStratTableItem>(), 80, 18},
      {"STRATLEG", RegisteredDefaultRows<TStratLegTableItem>(), 90, 7},
      {"STRATLNE", RegisteredDefaultRows<TStratLineTableItem>(), 312, 7},
      {"WCDS", RegisteredDefaultRows<TWorldClockDaylightSavingTableItem>(), 17, 7},
      {"WCCOUNTRY", RegisteredDefaultRows<TWorldClockCountryTableItem>(), 223, 3},
      {"WCCITY", RegisteredDefaultRows<TWorldClockCityTableItem>(), 602, 5},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.items.size(), c.rows) << c.table;
    for (const auto& item : c.items) EXPECT_EQ(item->Values.size(), c.values) << c.table;
  }
  // The bond-rate dates are dates, the strategy rows' USERDEF is null.
  auto date = std::get<TTableDate>(RegisteredDefaultRows<TBondRatesTableItem>()[0]->Values[4]);
  EXPECT_EQ(date.Value, EncodeDate(2003, 11, 24));
  EXPECT_TRUE(std::holds_alternative<TTableNull>(RegisteredDefaultRows<TOptStratTableItem>()[0]->Values[14]));
}
