// The symbols database through its class reference: the operation order, the
// symbol search and lookups, safe filters, exchanges, countries and currencies.
#include <gtest/gtest.h>

#include <cstring>

#include "database/SymbolsClassificationTypes.h"
#include "tests/database/SymbolsDbFixture.h"
#include "tests/support/SeamGuard.h"

namespace mivo::test {
namespace {

// The slot a virtual member function occupies (GCC's pointer-to-member form:
// the byte offset in the virtual table plus one).
template <class F>
std::ptrdiff_t Slot(F f) {
  std::ptrdiff_t raw = 0;
  static_assert(sizeof(F) >= sizeof(raw));
  std::memcpy(&raw, &f, sizeof(raw));
  return (raw - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

template <class... F>
std::vector<std::ptrdiff_t> Slots(F... f) {
  return {Slot(f)...};
}

TEST(SymbolsDatabaseReference, OperationsKeepTheirOrder) {
  using D = TSymbolsDatabase;
  const std::vector<std::ptrdiff_t> slots = Slots(
      &D::AddFuturesRootSymbols, &D::OpenCurrencies, &D::CloseCurrencies, &D::AddExchange, &D::ClearTable,
      &D::GetBondRates, &D::GetSymbolsByPath, &D::GetSymbolsByPathEx, &D::GetSymbolsForSearchGroupsEx,
      &D::GetSymbolsForSearchGroups, &D::GetMoveValueByCode, &D::GetMoveValue, &D::ConvertMoveValue,
      &D::CompleteSymbolRec, &D::CompleteSymbolList, &D::AddClassificationRow, &D::GetClassifications,
      &D::FreeClassifications, &D::AddCountry, &D::MapSymbol, &D::HasProviderMappings, &D::DeleteClassification,
      &D::DeleteDividend, &D::PurgeSymbols, &D::ClearFuturesRoots, &D::HasDividendOn, &D::ReIndexTable,
      &D::GetExchangeCodeByName, &D::GetExchangeName, &D::AddFuturesRoot, &D::AddFuturesRootData,
      &D::GetFuturesRootCount, &D::GetRootSymbolsOfGroup, &D::GetCurrency, &D::GetCurrencyByDescription,
      &D::GetForexSymbol, &D::GetFuturesInfo, &D::GetOptionType, &D::GetSecurityInfo, &D::GetCurrencyOfForexSymbol,
      &D::GetSpread, &D::GetSymbolDescription, &D::FindSymbolInSubClass, &D::GetSymbolTreeData, &D::GetExchanges,
      &D::IndexOfSymbolInCountry, &D::IsOpen, &D::ResetCursors, &D::ClearFuturesInfo, &D::LoadBondRates,
      &D::GetDerivatives, &D::LoadClassifications, &D::GetFuturesClassifications, &D::FillScannableStockMarkets,
      &D::LoadCountries, &D::GetDividends, &D::FillExchangeCombo, &D::FillExchangeComboEx, &D::LoadExchanges,
      &D::FillFuturesRootCombo, &D::FillCurrencyDescriptions, &D::LoadOptionDetails, &D::GetOptionChain,
      &D::LoadWarrantDetails, &D::GetWarrants, &D::FillCurrencyCombo, &D::FillCurrencyComboEx, &D::FillStockClasses,
      &D::FillSubClasses, &D::GetTreeRows, &D::SearchSymbols, &D::FindSymbolsByText, &D::LoadSymbolExtras,
      &D::GetStoredSymbol, &D::FindSymbolInCountry, &D::SymbolExists, &D::MergeRemoteSymbols, &D::GetFuturesGroups,
      &D::GetFuturesRootKeys, &D::GetRecentSymbols, &D::IsSymbolOfRoot, &D::GetPointInfo, &D::ReloadExchanges,
      &D::RebuildStockClasses, &D::SaveRemoteSymbolTexts, &D::SaveRemoteSymbolRow, &D::SaveRemoteSymbolData,
      &D::SaveRemoteWarrant, &D::GetNewSecurityData, &D::SaveBondRates, &D::SaveExchanges, &D::GetIVGroupKind,
      &D::GetIVGroupCode, &D::SetDataPath, &D::SaveSpread, &D::GetSymbolDescriptionAndExchange,
      &D::GetSymbolDescriptionAndExchangeName, &D::GetInstrumentOfCode, &D::GetInstrument, &D::GetInstrumentPlural,
      &D::ImportSymbolRow, &D::SaveSymbolData, &D::SaveSymbolMapping, &D::StoreSecurityPrices, &D::SaveDividend,
      &D::SaveDividendYield, &D::UpdateMetaStockDescriptions, &D::UpdateSpreads, &D::CloseLookupTables,
      &D::OpenLookupTables, &D::SaveClassification, &D::SaveUpdateStamp, &D::LoadUpdateStamps, &D::SaveClassCodes,
      &D::LoadClassCodes, &D::ClearSymbolClassifications, &D::BeginSymbolClassifications,
      &D::EndSymbolClassifications, &D::SaveSymbolClassification, &D::GetUpdateStamp, &D::SetUpdateStamp,
      &D::FillClassTypes, &D::LoadSymbolClassification, &D::LoadSymbolClassifications);
  ASSERT_EQ(slots.size(), 124u);
  for (std::size_t i = 1; i < slots.size(); ++i) EXPECT_EQ(slots[i], slots[i - 1] + 1) << "operation " << i;
}

TEST(SymbolsDatabaseReference, TheInstallerSetsTheDbaseImplementation) {
  InstallDatabases();
  EXPECT_EQ(SymbolsDatabase, SymbolsDatabaseCB());
  TSymbolsDatabase base;
  EXPECT_THROW(base.IsOpen(), EAbstractError);
  EXPECT_THROW(base.SearchSymbols(*std::make_unique<TSymbolListEx>(), 1, true, true, "", "", "", "", 0),
               EAbstractError);
}

using SymbolsDatabaseTest = SymbolsDbFixture;

TEST_F(SymbolsDatabaseTest, WithoutADefaultDatabaseEveryOperationIsEmpty) {
  TGlobalFunctions::ResetDefaultDatabase();
  TSymbolsDatabase* db = SymbolsDatabase;
  EXPECT_FALSE(db->IsOpen());
  TSymbolRec rec = Rec("BHP", "ASX", 1);
  EXPECT_FALSE(db->CompleteSymbolRec(rec));
  EXPECT_FALSE(db->SymbolExists(rec));
  std::string text = "x";
  db->GetExchangeName("ASX", text);
  EXPECT_EQ(text, "Not Available");
  db->GetSymbolDescription(rec, text);
  EXPECT_EQ(text, "BHP");
  TSymbolListEx list;
  EXPECT_FALSE(db->SearchSymbols(list, 4, true, true, "", "All", "All", "All", 0));
  EXPECT_EQ(db->GetExchanges()->Count(), 0);
  EXPECT_EQ(GetCountries()->Count(), 0);
  EXPECT_FALSE(symbols->Opened);
  EXPECT_FALSE(std::filesystem::exists(SymbolsFolder()));
}

TEST_F(SymbolsDatabaseTest, OperationsOfTheFreshTables) {
  TSymbolsDatabase* db = SymbolsDatabase;
  EXPECT_EQ(db->GetFuturesRootCount(), 0);
  EXPECT_EQ(db->GetOptionType(Rec("BHP", "ASX", 1)), otNone);
  EXPECT_TRUE(db->GetFuturesGroups().empty());
  EXPECT_NE(db->GetBondRates(), nullptr);  // the curves come from BONDRATES
  ASSERT_NE(db->GetClassifications(), nullptr);
  EXPECT_GT(db->GetClassifications()->Count(), 0);  // the default rows
  std::int32_t q = 0;
  std::string s;
  EXPECT_FALSE(db->GetSpread(Rec("BHP", "ASX", 1), q, q, q, s, s, s, s, s));
}

TEST_F(SymbolsDatabaseTest, CompletingRecords) {
  AddLocal({"BHP", "ASX", 1, "Stock", "BHP Group"});
  AddRemote({"FMG", "ASX", 1, "Stock", "Fortescue"});
  TSymbolsDatabase* db = SymbolsDatabase;

  TSymbolRec rec = Rec("bhp", "ASX", 1);
  EXPECT_TRUE(db->CompleteSymbolRec(rec));
  EXPECT_EQ(rec.Description, "BHP Group");
  TSymbolRec done = Rec("ZZZ", "ASX", 1);
  done.Description = "Kept";
  done.Instrument = "Stock";
  EXPECT_TRUE(db->CompleteSymbolRec(done));
  EXPECT_EQ(done.Description, "Kept");

  // An invalid record is refused before any table is touched.
  symbols->SetDatabasePath(SymbolsFolder());
  TSymbolRec invalid = Rec("BHP", "ASX", 0);
  EXPECT_FALSE(db->CompleteSymbolRec(invalid));
  EXPECT_FALSE(symbols->Opened);

  TSymbolListEx list;
  list.Add(TSymbolData::CreateFromRec(Rec("FMG", "ASX", 1)));
  list.Add(TSymbolData::CreateFromRec(Rec("BHP", "ASX", 0)));
  db->CompleteSymbolList(list);
  EXPECT_EQ(list.TSymbolList::GetItem(0)->Description, "Fortescue");
  EXPECT_EQ(list.TSymbolList::GetItem(1)->Description, "");
}

TEST_F(SymbolsDatabaseTest, LookupsByCode) {
  AddLocal({"Anz", "ASX", 1, "Stock", "ANZ Bank"});
  AddLocal({"ANZ", "NYSE", 1, "Stock", "ANZ ADR"});
  AddRemote({"QAN", "ASX", 1, "Stock", "Qantas"});
  TSymbolsDatabase* db = SymbolsDatabase;
  std::string stored, description, exchange;
  EXPECT_TRUE(db->GetStoredSymbol("anz", stored));
  EXPECT_EQ(stored, "Anz");
  EXPECT_FALSE(db->GetStoredSymbol("QAN", stored));  // local table only

  TSymbolRec rec;
  EXPECT_TRUE(db->FindSymbolInCountry("ANZ", "united states", rec));
  EXPECT_EQ(SymbolRecToKey(rec), "ANZ;NYSE;1;Stock;ANZ ADR");
  EXPECT_FALSE(db->FindSymbolInCountry("ANZ", "Japan", rec));

  EXPECT_FALSE(db->GetSymbolDescriptionAndExchangeName("QAN", description, exchange));
  EXPECT_EQ(description, "Not Available");
  EXPECT_EQ(exchange, "Not Available");
  description = exchange = "old";
  EXPECT_FALSE(db->GetSymbolDescriptionAndExchange("QAN", description, exchange));
  EXPECT_EQ(description + exchange, "");

  db->GetInstrument(Rec("QAN", "asx", 1), stored);
  EXPECT_EQ(stored, "Stock");
  db->GetInstrumentPlural("ANZ", stored);
  EXPECT_EQ(stored, "Stocks");
  db->GetSymbolDescription(Rec("NONE", "ASX", 1), description);
  EXPECT_EQ(description, "NONE");

  TSymbolList found;
  found.Add(TSymbolData::CreateFromRec(Rec("OLD", "ASX", 1)));
  db->FindSymbolsByText(found, "anz", InstrumentKind(itStock));
  EXPECT_EQ(Keys(found), (std::vector<std::string>{"Anz;ASX;1", "ANZ;NYSE;1"}));
}

TEST_F(SymbolsDatabaseTest, SecurityInfoAndExtras) {
  TSymbolsDatabase* db = SymbolsDatabase;
  TSecurityInfo info;
  db->GetSecurityInfo(Rec("NONE", "ASX", 1), info);
  EXPECT_FALSE(info.Found);
  EXPECT_EQ(info.Symbol, "NONE");
  for (const std::string* t : {&info.Description, &info.Exchange, &info.ExpiryDate, &info.Instrument, &info.Class,
                               &info.RootSymbol, &info.SubClass})
    EXPECT_EQ(*t, "N/A");

  AddLocal({"APH4", "SFE", 1, "Future", "SPI", 7, EncodeDate(2024, 3, 21), "AP;SFE;1", "Ignored", "Ignored"});
  TCBTable& roots = symbols->cbtblFuturesRoot;
  roots.Append();
  roots.FieldByName("ROOTSYMBOL").SetAsString("AP");
  roots.FieldByName("CLASS").SetAsString("Index");
  roots.FieldByName("GROUP").SetAsString("Equity");
  roots.Post();
  db->GetSecurityInfo(Rec("aph4", "SFE", 1), info);
  EXPECT_TRUE(info.Found);
  EXPECT_TRUE(info.RootFound);
  EXPECT_EQ(info.Symbol, "APH4");
  EXPECT_EQ(info.ClassId, 7);
  EXPECT_EQ(info.Class + "/" + info.SubClass, "Index/Equity");
  EXPECT_EQ(info.ExpiryDate, DateToStr(EncodeDate(2024, 3, 21)));

  TSymbolExtras extras;
  extras.AbbDesc = "stale";
  db->LoadSymbolExtras(Rec("APH4", "SFE", 1), extras);
  EXPECT_EQ(extras.RootSymbol, "AP;SFE;1");
  EXPECT_EQ(extras.ExpiryDate, EncodeDate(2024, 3, 21));
  db->LoadSymbolExtras(Rec("NONE", "SFE", 1), extras);
  EXPECT_EQ(extras.RootSymbol, "");
  EXPECT_EQ(extras.ExpiryDate, 0);
}

class SymbolSearchTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    AddLocal({"BHP", "ASX", 1, "Stock", "BHP Group"});
    AddLocal({"AAA", "ASX", 1, "Stock", "bhp billiton old"});
    AddLocal({"ZZZ", "ASX", 1, "Stock", "Not BHP"});
    AddLocal({"CLS", "ASX", 1, "Stock", "BHP excluded", 141});
    AddLocal({"CLT", "ASX", 1, "Option", "BHP option kept", 141});
    AddLocal({"EXP", "ASX", 1, "Option", "BHP expired", 0, EncodeDate(2024, 1, 14)});
    AddLocal({"TOD", "ASX", 1, "Option", "BHP today", 0, EncodeDate(2024, 1, 15)});
    AddLocal({"IBM", "NYSE", 1, "Stock", "BHP in New York"});
    AddLocal({"ASXL", "ASXF", 1, "Stock", "BHP other market"});
    AddRemote({"BBB", "ASX", 1, "Stock", "BHP remote"});
    AddRemote({"ABC", "ASX", 1, "Stock", "Unrelated"});
  }
  std::vector<std::string> Search(std::uint8_t mode, bool bySymbol, bool includeExpired, const std::string& text,
                                  const std::string& instrument = "All", const std::string& country = "All",
                                  const std::string& exchange = "All", int maxCount = 0) {
    TSymbolListEx list;
    list.Add(TSymbolData::CreateFromRec(Rec("STALE", "ASX", 1)));
    const bool found = SymbolsDatabase->SearchSymbols(list, mode, bySymbol, includeExpired, text, instrument, country,
                                                      exchange, maxCount);
    EXPECT_EQ(found, list.Count() > 0);
    EXPECT_FALSE(symbols->cbtblSymbols.Filtered());
    EXPECT_FALSE(symbols->cbtblRemoteSymbols.Filtered());
    return Keys(list);
  }
};

TEST_F(SymbolSearchTest, DescriptionSearchByMode) {
  using V = std::vector<std::string>;
  // Begins with, any case; local rows before remote ones, each in code order.
  EXPECT_EQ(Search(2, false, true, "bhp"), (V{"AAA;ASX;1", "ASXL;ASXF;1", "BHP;ASX;1", "CLS;ASX;1", "CLT;ASX;1",
                                               "EXP;ASX;1", "IBM;NYSE;1", "TOD;ASX;1", "BBB;ASX;1"}));
  EXPECT_EQ(Search(1, false, true, "bhp group"), V{"BHP;ASX;1"});
  EXPECT_EQ(Search(0, false, true, "NOT BHP"), V{"ZZZ;ASX;1"});
  EXPECT_EQ(Search(7, false, true, "t bh"), V{"ZZZ;ASX;1"});  // above 2: contains
  EXPECT_EQ(Search(2, false, true, "bhp", "All", "All", "All", 2), (V{"AAA;ASX;1", "ASXL;ASXF;1"}));
}

TEST_F(SymbolSearchTest, RestrictionsByExchangeExpiryAndClass) {
  using V = std::vector<std::string>;
  // "All" adds no exchange condition; an empty exchange matches every one.
  EXPECT_EQ(Search(0, false, true, "in new york", "All", "All", "All"), V{"IBM;NYSE;1"});
  EXPECT_EQ(Search(0, false, true, "in new york", "All", "All", ""), V{"IBM;NYSE;1"});
  EXPECT_EQ(Search(0, false, true, "in new york", "All", "All", "ASX"), V{});
  // A code only begins like the one asked for: not the same exchange.
  EXPECT_EQ(Search(0, false, true, "other market", "All", "All", "ASX"), V{});
  EXPECT_EQ(Search(0, false, true, "other market", "All", "All", "ASXF"), V{"ASXL;ASXF;1"});
  // Expiry: blank and today stay, yesterday goes.
  EXPECT_EQ(Search(0, false, false, "BHP", "Options"), (V{"CLT;ASX;1", "TOD;ASX;1"}));
  EXPECT_EQ(Search(0, false, true, "BHP", "Option"), (V{"CLT;ASX;1", "EXP;ASX;1", "TOD;ASX;1"}));
  // Stocks never list the excluded classes; other kinds do.
  const V stocks = Search(0, false, true, "BHP", "Stocks");
  EXPECT_EQ(std::count(stocks.begin(), stocks.end(), "CLS;ASX;1"), 0);
  EXPECT_EQ(stocks.size(), 6u);
  // Country of the row's exchange.
  EXPECT_EQ(Search(0, false, true, "BHP", "All", "United States"), V{"IBM;NYSE;1"});
}

TEST_F(SymbolSearchTest, CodeSearchUsesTheTagNotTheDescription) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Search(1, true, true, "bhp"), V{"BHP;ASX;1"});
  EXPECT_EQ(Search(2, true, true, "a"), (V{"AAA;ASX;1", "ASXL;ASXF;1", "ABC;ASX;1"}));
  EXPECT_EQ(Search(2, true, true, "a", "All", "All", "All", 1), V{"AAA;ASX;1"});
  EXPECT_EQ(Search(0, true, true, "B"), (V{"BHP;ASX;1", "IBM;NYSE;1", "ABC;ASX;1", "BBB;ASX;1"}));
}

// Texts from outside reach the filter only as quoted constants: a quote in
// them cannot widen or narrow what a search sees.
TEST_F(SymbolSearchTest, QuotesInSearchTextsAndExchangesStayText) {
  using V = std::vector<std::string>;
  AddLocal({"ONL", "ASX", 1, "Stock", "O'Neil Ltd"});
  AddLocal({"ONE", "ASX", 1, "Stock", "ONeil Pty"});
  AddLocal({"MIX", "ASX", 1, "Stock", "Odd 'q\" [x] name"});
  EXPECT_EQ(Search(0, false, true, "o'neil"), V{"ONL;ASX;1"});
  EXPECT_EQ(Search(0, false, true, "'Q\" [X]"), V{"MIX;ASX;1"});
  EXPECT_EQ(Search(0, false, true, "x') .OR. ('a'$UPPER(DESC)"), V{});
  EXPECT_EQ(Search(0, false, true, "", "All", "All", "ASX' .OR. EXCH_CODE<>'"), V{});
  EXPECT_EQ(Search(4, false, true, "", "All", "All", "NYSE' .OR. 'A'$'A"), V{});
  EXPECT_EQ(Search(1, true, true, "BHP' .OR. 'A'$'A"), V{});
}

// ---------------------------------------------------------------------------
// Exchanges

class ExchangesTest : public SymbolsDbFixture {
protected:
  void SetExchange(const std::string& code, const char* field, const std::string& value) {
    ASSERT_TRUE(symbols->EnsureOpen());
    TCBTable& t = symbols->cbtblExchanges;
    t.SetFiltered(false);
    t.SetTag("CODE");
    ASSERT_TRUE(t.Seek(code));
    t.Edit();
    t.FieldByName(field).SetAsString(value);
    t.Post();
  }
  std::string Stored(const std::string& code, const char* field) {
    TCBTable& t = symbols->cbtblExchanges;
    t.SetFiltered(false);
    t.SetTag("CODE");
    EXPECT_TRUE(t.Seek(code));
    return t.FieldByName(field).AsString();
  }
  TClientExchange* Find(const std::string& code) {
    return static_cast<TClientExchange*>(SymbolsDatabase->GetExchanges()->FindByCode(code));
  }
};

TEST_F(ExchangesTest, LoadWithCountryCurrencyOffsetAndProvider) {
  TClientExchangeList* list = SymbolsDatabase->GetExchanges();
  ASSERT_GT(list->Count(), 40);
  EXPECT_EQ(list, SymbolsDatabase->GetExchanges());
  for (int i = 1; i < list->Count(); ++i)
    EXPECT_LT(CompareText(list->GetItem(i - 1)->Code, list->GetItem(i)->Code), 0);

  // 15 January 2024 at noon UTC, the computer on London time (UTC+0).
  const TClientExchange* asx = Find("ASX");
  ASSERT_NE(asx, nullptr);
  EXPECT_EQ(asx->Country, "Australia");
  EXPECT_EQ(asx->Currency, "AUD");
  EXPECT_EQ(asx->DataProvider, "MIVO");
  EXPECT_DOUBLE_EQ(asx->IVMargin, 25);
  EXPECT_EQ(asx->TimeZone, "AUS Eastern Standard Time");
  EXPECT_EQ(asx->TimeZoneName, "(UTC+10:00) Canberra, Melbourne, Sydney");
  EXPECT_EQ(asx->ZoneBias, -660);  // Sydney summer time
  EXPECT_EQ(asx->OffsetMinutes, -660);
  EXPECT_DOUBLE_EQ(asx->TimeOffset, -660 / 1440.0);
  EXPECT_DOUBLE_EQ(asx->NegTimeOffset, 660 / 1440.0);
  EXPECT_DOUBLE_EQ(list->GetTimeOffset("asx"), -660 / 1440.0);
  EXPECT_EQ(list->GetCountryByMivoCode("NYSE"), "United States");
  EXPECT_EQ(list->GetCurrencyByMivoCode("LSE"), "GBP");
  EXPECT_EQ(Find("NYSE")->OffsetMinutes, 300);

  // In July, with the computer in New York: both zones on summer time.
  platform::SetTimeZoneClock([] { return EncodeDateTime(2024, 7, 15, 12, 0, 0, 0); });
  platform::SetLocalTimeZoneOverride("Eastern Standard Time");
  SymbolsDatabase->ReloadExchanges();
  EXPECT_EQ(list, SymbolsDatabase->GetExchanges());
  EXPECT_EQ(Find("ASX")->ZoneBias, -600);
  EXPECT_EQ(Find("ASX")->OffsetMinutes, -600 - 240);
  EXPECT_EQ(Find("NYSE")->OffsetMinutes, 0);
}

TEST_F(ExchangesTest, UnknownZoneLeavesNoOffset) {
  SetExchange("ASX", "TIMEZONE", "Atlantis Standard Time");
  const TClientExchange* asx = Find("ASX");
  EXPECT_EQ(asx->TimeZone, "Atlantis Standard Time");
  EXPECT_EQ(asx->TimeZoneName, "");
  EXPECT_EQ(asx->OffsetMinutes, 0);
  EXPECT_EQ(asx->TimeOffset, 0);
}

TEST_F(ExchangesTest, ProviderNamesTranslatedBothWays) {
  SetExchange("ASX", "DATA_PRO", "DPESIGNAL");
  SetExchange("NYSE", "DATA_PRO", "dpNone");
  SetExchange("LSE", "DATA_PRO", "Custom");
  EXPECT_EQ(Find("ASX")->DataProvider, "eSignal");
  EXPECT_EQ(Find("NYSE")->DataProvider, "");
  EXPECT_EQ(Find("LSE")->DataProvider, "Custom");

  TClientExchangeList* list = SymbolsDatabase->GetExchanges();
  struct Case {
    const char* Code;
    const char* Provider;
    const char* Stored;
  } cases[] = {{"ASX", "eSignal", "dpeSignal"},
               {"NYSE", "MIVO", "Orvalis"},
               {"LSE", "", "dpNone"},
               {"SFE", "Bloomberg", "dpBloomberg"},
               {"CME", "DPX", "DPX"}};
  for (const Case& c : cases) Find(c.Code)->DataProvider = c.Provider;
  Find("ASX")->MappingsUpdated = DayNumber(EncodeDate(2024, 1, 10));
  Find("ASX")->Use = false;
  // Saving writes rows that exist and never appends one.
  auto extra = std::make_unique<TClientExchange>();
  extra->Code = "NEWX";
  list->Add(std::move(extra));
  const std::uint32_t rows = symbols->cbtblExchanges.RecordCount();
  list->Save();
  EXPECT_EQ(symbols->cbtblExchanges.RecordCount(), rows);
  for (const Case& c : cases) EXPECT_EQ(Stored(c.Code, "DATA_PRO"), c.Stored) << c.Code;
  EXPECT_EQ(Stored("ASX", "MAP_UPD"), "20240110");
  EXPECT_EQ(Stored("ASX", "USE"), "F");

  SymbolsDatabase->ReloadExchanges();
  EXPECT_EQ(Find("ASX")->DataProvider, "eSignal");
  EXPECT_EQ(Find("NYSE")->DataProvider, "MIVO");
  EXPECT_EQ(Find("LSE")->DataProvider, "");
  EXPECT_EQ(Find("SFE")->DataProvider, "dpBloomberg");
  EXPECT_EQ(Find("ASX")->MappingsUpdated, DayNumber(EncodeDate(2024, 1, 10)));
  EXPECT_EQ(Find("NEWX"), nullptr);
}

TEST(ClientExchangeList, Markets) {
  TClientExchangeList list;
  EXPECT_EQ(list.CountMarketInUse("Australia"), -1);
  auto add = [&](const char* code, const char* country, const char* instrument, bool use, const char* provider,
                 const char* classType) {
    auto e = std::make_unique<TClientExchange>();
    e->Code = code;
    e->Country = country;
    e->Instrument = instrument;
    e->Use = use;
    e->DataProvider = provider;
    e->ClassType = classType;
    list.Add(std::move(e));
  };
  add("ASX", "Australia", "", true, "", "");
  add("SFE", "Australia", "Future", true, "MIVO", "FUT");
  add("AFX", "Australia", "Forex", false, "MIVO", "GICS");
  add("CME", "United States", "Future", false, "eSignal", "");
  add("NYSE", "United States", "", true, "", "");

  std::string text;
  list.ClassificationTypeForMarket("Australia", text);
  EXPECT_EQ(text, "GICS");  // SFE is not of the country market
  list.ClassificationTypeForMarket("World Futures", text);
  EXPECT_EQ(text, "FUT");
  list.ClassificationTypeForExchange("ASX", text);
  EXPECT_EQ(text, "GICS");
  list.DataProviderForMarket("World Futures", text);
  EXPECT_EQ(text, "MIVO");
  list.DataProviderForMarket("Foreign Exchange", text);
  EXPECT_EQ(text, "MIVO");

  EXPECT_EQ(list.CountMarketInUse("Australia"), 1);  // ASX of ASX and AFX
  EXPECT_EQ(list.CountMarketInUse("World Futures"), 1);
  EXPECT_EQ(list.CountMarketInUse("Japan"), -1);
  list.SetMarketInUse("Australia", true);
  EXPECT_EQ(list.CountMarketInUse("Australia"), -1);
  list.SetMarketInUse("", false);
  for (int i = 0; i < list.Count(); ++i) EXPECT_FALSE(list.GetItem(i)->Use);
  list.SetMarketDataProvider("World Futures", "Reuters");
  EXPECT_EQ(list.GetItem(1)->DataProvider, "Reuters");
  EXPECT_EQ(list.GetItem(3)->DataProvider, "Reuters");
  EXPECT_EQ(list.GetItem(2)->DataProvider, "MIVO");

  EXPECT_EQ(TClientExchangeList::MappingDateText(0), "0");
  EXPECT_EQ(TClientExchangeList::MappingDateText(DayNumber(EncodeDate(2024, 2, 29))), "20240229");
}

TEST(ClientExchangeList, MappingRequest) {
  TSetterGuard previous(SetDataProviderAgentLookup, [](const std::string& name, std::uint32_t& flags) {
    if (name == "MIVO") flags = 1;
    else if (name == "Quiet") flags = 2;
    else return false;
    return true;
  });
  TClientExchangeList list;
  auto add = [&](const char* instrument, const char* provider, std::int32_t day) {
    auto e = std::make_unique<TClientExchange>();
    e->Instrument = instrument;
    e->DataProvider = provider;
    e->MappingsUpdated = day;
    list.Add(std::move(e));
  };
  const std::int32_t day = DayNumber(EncodeDate(2024, 1, 10));
  add("Stock", "MIVO", day);
  add("Stock", "MIVO", day);  // the same element once
  add("Future", "MIVO", 0);
  add("Stock", "Unknown", day);
  add("Stock", "Quiet", day);  // registered without bit 0
  add("Stock", "", day);
  std::string text = "old";
  list.GetMappingRequest(text);
  EXPECT_EQ(text, "<r inst=\"Stock\" dp=\"MIVO\" md=\"20240110\"><r inst=\"Future\" dp=\"MIVO\" md=\"0\">");
}

TEST_F(ExchangesTest, ComboFillersAndNames) {
  TSymbolsDatabase* db = SymbolsDatabase;
  TItemList combo;
  db->FillExchangeCombo(combo, true);
  ASSERT_GT(combo.Count(), 1);
  EXPECT_EQ(combo.Items[0].Text, "All");
  EXPECT_EQ(combo.ItemIndex, 0);

  combo.Clear();
  db->FillExchangeComboEx(combo, false);
  EXPECT_EQ(combo.Items[combo.ItemIndex].Text, "ASX");

  Find("ASX")->Use = false;  // the last-used exchange is out of use
  combo.Clear();
  db->FillExchangeCombo(combo, false);
  EXPECT_EQ(combo.IndexOf("ASX"), -1);
  EXPECT_EQ(combo.ItemIndex, 0);

  std::string text;
  db->GetExchangeName("LSE", text);
  EXPECT_EQ(text, "London Stock Exchange");
  db->GetExchangeName("NOPE", text);
  EXPECT_EQ(text, "Not Available");
  db->GetExchangeCodeByName("London Stock Exchange", text);
  EXPECT_EQ(text, "LSE");
  db->GetExchangeCodeByName("london stock exchange", text);
  EXPECT_EQ(text, "");
  EXPECT_TRUE(symbols->ExchangeIdExists(68));
  EXPECT_FALSE(symbols->ExchangeIdExists(9999));

  EXPECT_TRUE(db->AddExchange("ZZX", "Nowhere", "Test Exchange"));
  EXPECT_FALSE(db->AddExchange("zzx", "Nowhere", "Again"));
  db->GetExchangeName("ZZX", text);
  EXPECT_EQ(text, "Test Exchange");
}

TEST_F(ExchangesTest, ScannableStockMarkets) {
  TSetterGuard previous(SetScanableCombinationsSource, [] {
    return std::vector<std::string>{"Stock,United States", "Future,World Futures", "Stock,Australia",
                                    "Stock,", "\"Stock\",\"Australia\"", "Stock"};
  });
  TItemList combo;
  combo.Add("stale");
  SymbolsDatabase->FillScannableStockMarkets(combo);
  EXPECT_EQ(combo.Texts(), (std::vector<std::string>{"Australia", "United States"}));
}

// ---------------------------------------------------------------------------
// Countries and currencies

TEST_F(SymbolsDatabaseTest, CountriesAddedOnlyWhenNew) {
  TCountryList* countries = GetCountries();
  ASSERT_EQ(countries->Count(), 3);
  EXPECT_EQ(countries->GetDescription("uk"), "United Kingdom");
  SymbolsDatabase->AddCountry(9, "au", "Again");
  EXPECT_EQ(GetCountries()->Count(), 3);
  SymbolsDatabase->AddCountry(4, "NZ", "New Zealand");
  EXPECT_EQ(GetCountries(), countries);
  ASSERT_EQ(countries->Count(), 4);
  EXPECT_EQ(countries->GetItem(3)->ID, 4);
  EXPECT_EQ(countries->IndexOfCode("nz"), 3);
  EXPECT_FALSE(symbols->cbtblCountry.Active());
}

TEST_F(SymbolsDatabaseTest, Currencies) {
  TSymbolsDatabase* db = SymbolsDatabase;
  std::string a, b;
  db->GetCurrency("GBP", a, b);
  EXPECT_EQ(a + "|" + b, "British Pounds|£");
  db->GetCurrency("XXX", a, b);
  EXPECT_EQ(a + b, "");
  db->GetCurrencyByDescription("Euros", a, b);
  EXPECT_EQ(a + "|" + b, "EUR|€");
  db->GetForexSymbol("JPY", a);
  EXPECT_EQ(a, "JY");
  db->GetCurrencyOfForexSymbol("NZ", a);
  EXPECT_EQ(a, "NZD");
  db->GetCurrencyOfForexSymbol("QQ", a);
  EXPECT_EQ(a, "");

  TItemList combo;
  db->FillCurrencyCombo(combo);
  EXPECT_EQ(combo.Count(), 8);
  EXPECT_EQ(combo.Items[combo.ItemIndex].Text, "AUD");
  KelvarnSettings()->SetBaseCurrency("XYZ");
  combo.Clear();
  db->FillCurrencyComboEx(combo);
  EXPECT_EQ(combo.ItemIndex, 0);
  combo.Clear();
  db->FillCurrencyDescriptions(combo);
  EXPECT_EQ(combo.IndexOf("swiss francs"), 2);  // in code order: AUD, CAD, CHF

  std::vector<std::string> codes;
  symbols->GetCurrencyCodes(codes);
  EXPECT_EQ(codes.size(), 8u);
  db->CloseCurrencies();
  EXPECT_FALSE(symbols->cbtblCurrencies.Active());
  db->OpenCurrencies();
  EXPECT_EQ(symbols->cbtblCurrencies.Tag(), "SHORTSYM");
  EXPECT_EQ(TdmSymbolsCB::GetVolatilityColumns(),
            "\"IV Avg.\",\"IV 7 to 30 days\",\"IV 30 to 60 days\",\"IV 60 to 90 days\",\"IV over 90 days\","
            "\"IV Calls\",\"IV Puts\"");
}

}  // namespace
}  // namespace mivo::test
