#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/Secrets.h"
#include "tests/support/TestSupport.h"

using namespace mivo::platform;
namespace fs = std::filesystem;
using mivo::test::ReadFileBytes;
using mivo::test::TempDir;
using mivo::test::WriteFileBytes;

namespace {

unsigned ModeOf(const fs::path& p) {
  struct stat st {};
  stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

bool AnyFileHolds(const fs::path& folder, const std::string& text) {
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && ReadFileBytes(e.path()).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(SecretStore, KeepsValuesEncipheredAcrossRuns) {
  TempDir dir;
  const std::string password = "Pa55-w0rd-unique-7731";
  {
    auto store = TSecretStore::Open(dir.Path());
    EXPECT_EQ(store, TSecretStore::Open(dir.Path()));
    std::string v;
    EXPECT_FALSE(store->Get("Download\\LoginPassword", v));
    store->Put("Download\\LoginPassword", password);
    store->Put("Download\\LoginID", "someone");
    ASSERT_TRUE(store->Get("Download\\LoginPassword", v));
    EXPECT_EQ(v, password);
  }
  EXPECT_FALSE(AnyFileHolds(dir.Path(), password));
  EXPECT_FALSE(AnyFileHolds(dir.Path(), "someone"));
  EXPECT_EQ(ModeOf(dir / "secrets.key"), 0600u);
  EXPECT_EQ(ModeOf(dir / "secrets.dat"), 0600u);

  auto store = TSecretStore::Open(dir.Path());
  std::string v;
  ASSERT_TRUE(store->Get("Download\\LoginPassword", v));
  EXPECT_EQ(v, password);
  EXPECT_TRUE(store->Remove("Download\\LoginID"));
  EXPECT_FALSE(store->Remove("Download\\LoginID"));
  EXPECT_EQ(store->Names(), std::vector<std::string>{"Download\\LoginPassword"});
}

TEST(SecretStore, AKeyFileOthersCouldReadIsClosedAgain) {
  TempDir dir;
  TSecretStore::Open(dir.Path())->Put("a", "b");
  chmod((dir / "secrets.key").c_str(), 0644);
  std::string v;
  ASSERT_TRUE(TSecretStore::Open(dir.Path())->Get("a", v));
  EXPECT_EQ(ModeOf(dir / "secrets.key"), 0600u);
}

TEST(SecretStore, DamagedOrForeignValuesAreSetAsideNotMisread) {
  TempDir dir;
  TSecretStore::Open(dir.Path())->Put("a", "secret");
  std::string sealed = ReadFileBytes(dir / "secrets.dat");
  sealed[sealed.size() / 2] ^= 0x40;
  WriteFileBytes(dir / "secrets.dat", sealed);

  auto store = TSecretStore::Open(dir.Path());
  EXPECT_FALSE(store->LoadError().empty());
  EXPECT_TRUE(store->Names().empty());
  EXPECT_FALSE(fs::exists(dir / "secrets.dat"));
  store->Put("a", "again");  // the store goes on working
  std::string v;
  ASSERT_TRUE(store->Get("a", v));
  EXPECT_EQ(v, "again");
}
