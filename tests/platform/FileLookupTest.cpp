#include <gtest/gtest.h>

#include "platform/FileLookup.h"
#include "tests/support/TestSupport.h"

using namespace mivo::platform;

TEST(FileLookup, FindsComponentsIgnoringCase) {
  mivo::test::TempDir dir;
  mivo::test::WriteFileBytes(dir / "db/Symbols.DBF", "x");
  auto found = FindPathIgnoringCase(dir.Path(), "DB\\symbols.dbf");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, dir.Path() / "db/Symbols.DBF");
  EXPECT_FALSE(FindPathIgnoringCase(dir.Path(), "DB/Missing.dbf"));
  EXPECT_EQ(ResolvePath(dir.Path(), "New\\File.txt"), dir.Path() / "New/File.txt");
}
