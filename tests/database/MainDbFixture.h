#pragma once
// A temporary program folder with its own main data module and the stores the
// program installs; the main database's cached lists start afresh for every
// test.
#include <gtest/gtest.h>

#include <memory>

#include "database/DatabaseInstallation.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

class MainDbFixture : public ::testing::Test {
protected:
  void SetUp() override {
    InstallDatabases();
    SetMainProgramFolder(dir.Path());
    TMainDatabase::FreeSingletons();
    dm = std::make_unique<TdmMain>(dir.Path());
  }
  void TearDown() override {
    TMainDatabase::FreeSingletons();
    dm.reset();
    SetMainProgramFolder({});
  }
  std::filesystem::path DbFolder() const { return dir.Path() / "DB"; }

  TempDir dir;
  std::unique_ptr<TdmMain> dm;
};

}  // namespace mivo::test
