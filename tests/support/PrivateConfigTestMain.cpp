// The main of tests that keep the settings object's registry hive in a
// private config folder (the stores, the symbols and the price-data tests).
#include <gtest/gtest.h>

#include <cstdlib>

#include "settings/MIVOKelvarnGlobal.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
  mivo::test::UsePrivateConfigFolder();
  mivo::InstallShippedStringTable();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
