#pragma once
// The symbols fixture's temporary program folder with the options data
// module beside the main one, the options and portfolio stores as the
// program installs them, and the portfolio store's caches started afresh for
// every test.
#include <gtest/gtest.h>

#include <memory>

#include "database/OptionsDataModule.h"
#include "options/OptionsDatabaseCBUnit.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "database/PriceDataLink.h"
#include "portfolio/PortfolioClasses.h"
#include "tests/database/SymbolsDbFixture.h"

namespace mivo::test {

class StoresFixture : public SymbolsDbFixture {
protected:
  // Before any test of the suite is made, so that the hooks a test sets as it
  // is made stay in place.
  static void SetUpTestSuite() {
    InstallOptionsStore();
    InstallPortfolioStore();
  }
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    Repository().Clear();
    TPortfolioDatabaseCB::FreeReasons();
    SetPortfolioDefaultCurrency("AUD");
    options = std::make_unique<TdmOptions>(dir.Path());
  }
  void TearDown() override {
    options.reset();
    Repository().Clear();
    TPortfolioDatabaseCB::FreeReasons();
    SetPriceDataLink({});
    SetSampleDataCountrySource({});
    SymbolsDbFixture::TearDown();
  }

  // Rows of a table that are not marked deleted.
  static int LiveRows(TCBTable& t) {
    if (!t.Active()) t.Open();
    const bool filtered = t.Filtered();
    t.SetFiltered(false);
    int n = 0;
    for (t.First(); !t.Eof(); t.Next()) ++n;
    t.SetFiltered(filtered);
    return n;
  }

  std::unique_ptr<TdmOptions> options;
};

}  // namespace mivo::test
