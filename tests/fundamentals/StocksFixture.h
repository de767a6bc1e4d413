#pragma once
// The price folder and symbols table of the fundamental window tests: BHP
// (with a price), RIO and NEW on ASX as stocks, and the fundamentals of BHP
// (issuer 10) and RIO (issuer 20); NEW has none.
#include <string>

#include "shell/DefaultDatabaseUnit.h"
#include "tests/fundamentals/FundFixture.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/support/SymbolRecs.h"

namespace mivo::test {

class StocksFixture : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    WriteSecurity(Location("Default"), "BHP", {{45300, 10}});
    ASSERT_NE(TPriceDatabases::DefaultDatabase(true), nullptr);
    AddSymbolRow("BHP", "ASX", "BHP Group");
    AddSymbolRow("RIO", "ASX", "Rio Tinto");
    AddSymbolRow("NEW", "ASX", "New Co");
    fund.SetUp();
    fund.Run(kBhpFigures);
    fund.Run(kRioIssuer);
  }
  void TearDown() override {
    fund.TearDown();
    PriceDataFixture::TearDown();
  }
  // A stock of ASX, occurrence 1.
  static TSymbolRec Rec(const std::string& Symbol) { return AsxStock(Symbol); }
  FundDb fund;
};

}  // namespace mivo::test
