#pragma once
// A fundamentals database built from the seed schema in a private folder,
// with the exchange "ASX" as number 5, a clock the test moves, and the
// writers' log kept for the test to read.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fundamentals/FundamentalDataModule.h"
#include "fundamentals/FundamentalDatabase.h"
#include "tests/fundamentals/SqlFixture.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

class FundFixture : public ::testing::Test {
protected:
  void SetUp() override {
    file = dir / "FundDB.db3";
    std::filesystem::remove(file);
    std::ifstream in(SourceDir() / "fundamentals" / "FundDB.schema.sql");
    std::stringstream schema;
    schema << in.rdbuf();
    MakeDatabase(file, "begin;" + schema.str() + "commit;");
    TFundamentalDataProvider::SetDatabaseFileOverride(file.string());
    TdmFundamental::FreeDataModule();
    now = EncodeDateTime(2026, 6, 15, 12, 0, 0, 0);
    TFundamentalDataProvider::NowHook = [this] { return now; };
    TFundamentalDataProvider::ExchangeIdHook = [](const std::string& Code) { return Code == "ASX" ? 5 : -1; };
    TFundamentalDataProvider::LogHook = [this](const std::string& Line) { log.push_back(Line); };
  }
  void TearDown() override {
    TFundamentalDataProvider::NowHook = nullptr;
    TFundamentalDataProvider::ExchangeIdHook = nullptr;
    TFundamentalDataProvider::LogHook = nullptr;
    TFundamentalDataProvider::PumpHook = nullptr;
    TFundamentalDataProvider::SetDatabaseFileOverride({});
    TdmFundamental::FreeDataModule();
  }
  std::string Text(const std::string& Sql) const { return QueryText(file, Sql); }
  int Count(const std::string& Table) const { return std::stoi(Text("select count(*) from " + Table)); }
  void Run(const std::string& Sql) const { MakeDatabase(file, Sql); }

  // The identity record that leads a reply: BHP on ASX, issuer 10.
  static TFundamentalRecordDef Identity(std::int64_t CallType, std::int64_t DataDate = 46000) {
    return Record(6, {{"SymbolId", std::int64_t{100}},
                      {"ExchangeId", std::int64_t{5}},
                      {"IssuerId", std::int64_t{10}},
                      {"IssuerName", std::string("Big Miner")},
                      {"Symbol", std::string("BHP")},
                      {"AnnualType", std::int64_t{1}},
                      {"CountryCode", std::string("AUS")},
                      {"ClassificationCode", std::string("A12")},
                      {"CallType", CallType},
                      {"DataDate", DataDate}});
  }
  using TValue = decltype(TFundamentalFieldDef::Value);
  static TFundamentalRecordDef Record(int Code, std::vector<std::pair<std::string, TValue>> Fields) {
    TFundamentalRecordDef r;
    r.Kind = Code;
    for (auto& [name, value] : Fields) {
      TFundamentalValueType kind = std::holds_alternative<std::string>(value) ? fvtText
                                   : std::holds_alternative<double>(value)    ? fvtFloat
                                                                              : fvtInteger;
      r.Fields.push_back({name, value, kind});
    }
    return r;
  }
  static TSymbolRec Bhp() {
    TSymbolRec s;
    s.Symbol = "BHP";
    s.Exchange = "ASX";
    s.Instrument = "Stock";
    return s;
  }
  static constexpr double kHour = 1.0 / 24.0;

  TempDir dir;
  std::filesystem::path file;
  TDateTime now = 0;
  std::vector<std::string> log;
};

}  // namespace mivo::test
