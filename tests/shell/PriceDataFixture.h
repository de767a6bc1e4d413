#pragma once
// A temporary program folder with the main and the symbols data modules (the
// stores and the security services as the program installs them), the
// real "MIVO Int" data format loaded from the program folder as at start-up,
// and configured price databases in temporary folders whose securities are
// written through the plug-in itself. Message boxes are answered and recorded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/DataFormatLoader.h"
#include "base/Dialogs.h"
#include "core/RemoteData.h"
#include "core/VKTDataClasses.h"
#include "database/ClientExchangeUnit.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDataModule.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "tests/shell/ProgramStores.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

class PriceDataFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    LoadDataFormats(BinaryDir() / "MivoDesk");
  }
  // Everything the format made (the settings' database entries with their
  // format settings) goes before the plug-in's code does.
  static void TearDownTestSuite() {
    TGlobalFunctions::ResetDefaultDatabase();
    FreeKelvarnSettings();
    UnloadDataFormats();
  }

  void SetUp() override {
    ASSERT_NE(Format(), nullptr) << "the MIVO Int plug-in is not in the program folder";
    InstallProgramStores();
    SetMainProgramFolder(dir.Path());
    TMainDatabase::FreeSingletons();
    TSymbolsDatabase::FreeSingletons();
    TSymbolsDatabaseCB::FreeExchanges();
    TGlobalFunctions::ResetDefaultDatabase();
    FreeRemoteData();
    // The router as the test found it (the program's once InstallProgram has run), put back at the end.
    keptRouter = SetRemoteDataFactory(nullptr);
    SetRemoteDataFactory(keptRouter);
    savedHooks = SecurityServiceHooks();
    main = std::make_unique<TdmMain>(dir.Path());
    symbols = std::make_unique<TdmSymbolsCB>();
    previousDialog = SetDialogHandler([this](const TDialogRequest& r) {
      messages.push_back(r.text);
      TDialogAnswer a;
      a.modalResult = answer;
      a.value = answerValue;
      return a;
    });
    previousNotify = SetMainNotifyHandler([this](std::int32_t code, const std::string& text) {
      notifications.push_back({code, text});
    });
    Configure({Location("Default")});
  }

  void TearDown() override {
    TGlobalFunctions::ResetDefaultDatabase();
    FreeRemoteData();
    SetRemoteDataFactory(keptRouter);
    SecurityServiceHooks() = savedHooks;
    TSymbolsDatabaseCB::FreeExchanges();
    TSymbolsDatabase::FreeSingletons();
    TMainDatabase::FreeSingletons();
    symbols.reset();
    main.reset();
    GlobalProperties()->SymbolsFolder.clear();
    SetDialogHandler(previousDialog);
    SetMainNotifyHandler(previousNotify);
    SetMainProgramFolder({});
  }

  static TVKTDataFormat* Format() { return FindDataFormat("MIVO Int"); }
  std::string Location(const std::string& name) const { return (dir.Path() / name).string() + "/"; }

  // The configured databases, in order, all of the MIVO Int format.
  void Configure(const std::vector<std::string>& locations) {
    std::vector<std::unique_ptr<TMIVODatabase>> list;
    for (const std::string& location : locations) {
      auto db = std::make_unique<TMIVODatabase>();
      db->FormatName = "MIVO Int";
      db->Location = location;
      db->Include = {"Stock"};
      db->SetDataFormat(Format());
      db->SetFormatSettings(Format()->CreateExtendedSettings());
      list.push_back(std::move(db));
    }
    KelvarnSettings()->SetDatabases(list);
  }

  static TSymbolRec Rec(const std::string& symbol, const std::string& exchange = "ASX", int occurrence = 1) {
    TSymbolRec rec;
    rec.Symbol = symbol;
    rec.Exchange = exchange;
    rec.Occurrence = occurrence;
    return rec;
  }

  // A daily security of the instrument's field set, one record per day
  // (close given; open the close, high +1, low -1), written by the plug-in.
  void WriteSecurity(const std::string& location, const std::string& symbol, const std::map<int, double>& closes,
                     const std::string& exchange = "ASX", const std::string& group = "Stocks",
                     std::int32_t occurrence = 1) {
    TVKTNewSecurityData data = DefaultNewSecurityData(symbol);
    data.Exchange = exchange;
    data.Plural = group;
    data.Instrument = "Stock";
    data.Occurrence = occurrence;
    data.Period = kPeriodDaily;
    const TInstData* inst = StockFields();
    for (const TInstField& f : inst->Fields) data.Fields.push_back({f.Name, f.DataType});
    TVKTPriceDataRecordArray records;
    for (const auto& [day, close] : closes) {
      TVKTPriceDataRecord r;
      r.Date = day;
      for (const TInstField& f : inst->Fields) {
        double v = 0;
        if (f.Name == "Open" || f.Name == "Close") v = close;
        if (f.Name == "High") v = close + 1;
        if (f.Name == "Low") v = close - 1;
        if (f.Name == "Volume") v = 100;
        r.Values.push_back(v);
      }
      records.push_back(std::move(r));
    }
    TVKTDataDirectoryList list;
    ASSERT_EQ(Format()->AddNewSecurity(location, list, data, records), 0) << symbol;
    for (int i = list.Count() - 1; i >= 0; --i) list.GetItem(i)->Close();
  }

  static const TInstData* StockFields() {
    TInstDataList* list = MainDatabase->InstDataList();
    return list->GetInstData(list->IndexOfInstrument("Stock"));
  }

  // A row of the local symbols table.
  void AddSymbolRow(const std::string& symbol, const std::string& exchange = "ASX",
                    const std::string& description = {}) {
    ASSERT_TRUE(symbols->EnsureOpen());
    TCBTable& t = symbols->cbtblSymbols;
    t.Append();
    t.FieldByName("SYMBOL_ID").SetAsString(symbol);
    t.FieldByName("EXCH_CODE").SetAsString(exchange);
    t.FieldByName("OCCURRENCE").SetAsInteger(1);
    t.FieldByName("INSTRUMENT").SetAsString("Stock");
    t.FieldByName("DESC").SetAsString(description);
    t.Post();
  }

  // Rows of the exchange table (code, country), the exchange list reread.
  void AddExchangeRows(const std::vector<std::pair<std::string, std::string>>& exchanges) {
    ASSERT_TRUE(symbols->EnsureOpen());
    for (const auto& [code, country] : exchanges) {
      TCBTable& e = symbols->cbtblExchanges;
      e.Append();
      e.FieldByName("CODE").SetAsString(code);
      e.FieldByName("MIVOCODE").SetAsString(code);
      e.FieldByName("COUNTRY").SetAsString(country);
      e.Post();
    }
    SymbolsDatabase->ReloadExchanges();
  }

  TempDir dir;
  std::unique_ptr<TdmMain> main;
  std::unique_ptr<TdmSymbolsCB> symbols;
  std::vector<std::string> messages;
  struct Notification {
    std::int32_t code;
    std::string text;
  };
  std::vector<Notification> notifications;
  int answer = mrOk;
  std::string answerValue;
  TDialogHandler previousDialog;
  TSecurityServiceHooks savedHooks;
  TRemoteDataFactory keptRouter;
  TMainNotifyHandler previousNotify;
};

}  // namespace mivo::test
