#pragma once
// A temporary program folder with the main and the symbols data modules (the
// stores as the program installs them) and a default database whose symbols
// folder is inside it. Today is pinned to
// 15 January 2024, the base currency to AUD; the singletons start afresh.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/DateTime.h"
#include "database/ClientExchangeUnit.h"
#include "database/DatabaseInstallation.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsClassificationTypes.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "platform/GpTimezone.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

struct TSymbolRow {
  std::string Symbol;
  std::string Exchange;
  int Occurrence = 1;
  std::string Instrument = "Stock";
  std::string Description = {};
  int ClassId = 0;
  TDateTime Expiry = 0;
  std::string RootSymbol = {};
  std::string SubClass = {};
  std::string Class = {};
};

class SymbolsDbFixture : public ::testing::Test {
protected:
  static TDateTime Today() { return EncodeDate(2024, 1, 15); }

  void SetUp() override {
    InstallDatabases();
    SetMainProgramFolder(dir.Path());
    TMainDatabase::FreeSingletons();
    TSymbolsDatabase::FreeSingletons();
    TSymbolsDatabaseCB::FreeExchanges();
    SetSymbolsToday([] { return Today(); });
    platform::SetTimeZoneClock([] { return EncodeDateTime(2024, 1, 15, 12, 0, 0, 0); });
    platform::SetLocalTimeZoneOverride("GMT Standard Time");
    KelvarnSettings()->SetBaseCurrency("AUD");
    KelvarnSettings()->SetLastUsedExchange("ASX");
    main = std::make_unique<TdmMain>(dir.Path());
    symbols = std::make_unique<TdmSymbolsCB>();
    GlobalProperties()->SymbolsFolder = (dir.Path() / "Data" / "Symbols").string() + "/";
    TGlobalFunctions::AdoptDefaultDatabase(std::make_unique<TMIVODatabase>());
  }

  void TearDown() override {
    TSymbolsDatabaseCB::FreeExchanges();
    TSymbolsDatabase::FreeSingletons();
    TMainDatabase::FreeSingletons();
    symbols.reset();
    main.reset();
    TGlobalFunctions::ResetDefaultDatabase();
    GlobalProperties()->SymbolsFolder.clear();
    SetSymbolsToday({});
    platform::SetTimeZoneClock({});
    platform::SetLocalTimeZoneOverride("");
    SetMainProgramFolder({});
  }

  std::filesystem::path SymbolsFolder() const { return dir.Path() / "Data" / "Symbols"; }

  void Add(TCBTable& table, const TSymbolRow& r) {
    ASSERT_TRUE(symbols->EnsureOpen());
    table.Append();
    table.FieldByName("SYMBOL_ID").SetAsString(r.Symbol);
    table.FieldByName("EXCH_CODE").SetAsString(r.Exchange);
    table.FieldByName("OCCURRENCE").SetAsInteger(r.Occurrence);
    table.FieldByName("INSTRUMENT").SetAsString(r.Instrument);
    table.FieldByName("DESC").SetAsString(r.Description);
    table.FieldByName("CLASS_ID").SetAsInteger(r.ClassId);
    table.FieldByName("EXP_DATE").SetAsDateTime(r.Expiry);
    table.FieldByName("ROOT_SYM").SetAsString(r.RootSymbol);
    table.FieldByName("SUBCLASS").SetAsString(r.SubClass);
    table.FieldByName("CLASS").SetAsString(r.Class);
    table.Post();
  }
  void AddLocal(const TSymbolRow& r) { Add(symbols->cbtblSymbols, r); }
  void AddRemote(const TSymbolRow& r) { Add(symbols->cbtblRemoteSymbols, r); }

  // An EXCHANGES row whose program code is its own code.
  void AddExchange(const std::string& code, const std::string& country) {
    TCBTable& e = symbols->cbtblExchanges;
    e.Append();
    e.FieldByName("CODE").SetAsString(code);
    e.FieldByName("MIVOCODE").SetAsString(code);
    e.FieldByName("COUNTRY").SetAsString(country);
    e.Post();
  }

  static void AddSearchGroup(TSearchGroupList& groups, const std::string& instrument, const std::string& country,
                             const std::string& classIds = {}) {
    auto g = std::make_unique<TSearchGroup>();
    g->Instrument = instrument;
    g->Country = country;
    g->ClassIds = classIds;
    groups.Add(std::move(g));
  }

  // A complete FUTROOT row of an SFE root.
  static TFuturesInfo FuturesRoot(const std::string& symbol, const std::string& group, const std::string& cls) {
    TFuturesInfo info;
    info.RootSymbol = symbol;
    info.Description = symbol + " futures";
    info.Exchange = "SFE";
    info.Class = cls;
    info.Group = group;
    info.MinimumFluctuation = "0.01";
    info.ValueOfMinimumFluctuation = "10";
    info.CurrencyOfMinimumFluctuation = "AUD";
    info.Units = "25";
    info.ExpiryCalculation = "third Thursday";
    info.MonthOffset = "0";
    info.Occurence = "3";
    info.DayOfWeek = "5";
    info.DayOfMonth = "";
    info.BusinessDayOffset = "-1";
    info.DayOffset = "0";
    info.OptionExpiry = "same day";
    info.Months[2] = info.Months[5] = info.Months[8] = info.Months[11] = true;
    return info;
  }

  static TSymbolRec Rec(const std::string& symbol, const std::string& exchange, int occurrence) {
    TSymbolRec rec;
    rec.Symbol = symbol;
    rec.Exchange = exchange;
    rec.Occurrence = occurrence;
    return rec;
  }

  // "symbol;exchange;occurrence" of every entry, in list order.
  static std::vector<std::string> Keys(const TSymbolList& list) {
    std::vector<std::string> keys;
    for (int i = 0; i < list.Count(); ++i) keys.push_back(SymbolRecToShortKey(list.GetItem(i)->GetSymbolRec()));
    return keys;
  }

  TempDir dir;
  std::unique_ptr<TdmMain> main;
  std::unique_ptr<TdmSymbolsCB> symbols;
};

}  // namespace mivo::test
