#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/FileVersion.h"
#include "shell/ProgramEntry.h"
#include "tests/support/SigningKey.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using platform::FileVersionMark;
using platform::TFileVersionNumbers;
using test::SigningKey;
using test::TempDir;
using test::WriteFileBytes;

class UpgradeHandOffTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(dir / "Upgrades");
    ::chmod((dir / "Upgrades").c_str(), 0755);
    Program("MivoDesk", {10, 0, 0, 1});
    key.WritePublicKey(dir / "UpdateKey.pem");
  }
  fs::path Program(const std::string& relative, const TFileVersionNumbers& v, mode_t mode = 0755) {
    fs::path p = dir / relative;
    WriteFileBytes(p, "\x7f" "ELF...." + FileVersionMark(v) + std::string(1, '\0') + "rest");
    ::chmod(p.c_str(), mode);
    key.SignFile(p);
    return p;
  }
  // The candidates started, and the lines logged.
  bool Run() {
    started.clear();
    log.clear();
    return UpgradeHandOff(
        dir.Path(), [this](const std::string& l) { log.push_back(l); },
        [this](const fs::path& f, const fs::path& folder) {
          started.push_back(f);
          EXPECT_EQ(folder, dir / "Upgrades");
          return pid_t{4242};
        });
  }
  TempDir dir;
  SigningKey key;
  std::vector<fs::path> started;
  std::vector<std::string> log;
};

TEST_F(UpgradeHandOffTest, NameMustHoldUpgradeAndVersionMustBeNewer) {
  Program("Upgrades/Setup", {11, 0, 0, 0});
  Program("Upgrades/Upgrade_2", {9, 0, 0, 0});
  Program("Upgrades/upgrade_lower", {12, 0, 0, 0});  // case matters
  EXPECT_FALSE(Run());
  EXPECT_TRUE(started.empty());
}

TEST_F(UpgradeHandOffTest, EqualIsNotNewerAHigherBuildIs) {
  Program("Upgrades/MivoUpgrade_a", {10, 0, 0, 1});
  EXPECT_FALSE(Run());
  Program("Upgrades/MivoUpgrade_b", {10, 0, 0, 2});
  Program("Upgrades/MivoUpgrade_c", {11, 0, 0, 0});
  EXPECT_TRUE(Run());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], dir / "Upgrades" / "MivoUpgrade_b");  // the first newer in name order
}

TEST_F(UpgradeHandOffTest, NothingWhenTheInstalledProgramHasAnotherNameOrNoVersion) {
  Program("Upgrades/Upgrade", {11, 0, 0, 0});
  fs::rename(dir / "MivoDesk", dir / "MivoDesk.bin");
  EXPECT_FALSE(Run());
  WriteFileBytes(dir / "MivoDesk", "no version here");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(started.empty());
}

TEST_F(UpgradeHandOffTest, UnsafeCandidatesAreSkippedAndLogged) {
  fs::path outside = Program("Elsewhere/Upgrade", {12, 0, 0, 0});
  fs::create_symlink(outside, dir / "Upgrades" / "Upgrade_link");
  Program("Upgrades/Upgrade_groupwrite", {12, 0, 0, 0}, 0775);
  Program("Upgrades/Upgrade_otherwrite", {12, 0, 0, 0}, 0757);
  Program("Upgrades/Upgrade_noexec", {12, 0, 0, 0}, 0644);
  fs::create_directories(dir / "Upgrades" / "Upgrade_folder");
  if (::geteuid() == 0) {
    fs::path foreign = Program("Upgrades/Upgrade_foreign", {12, 0, 0, 0});
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  }
  EXPECT_FALSE(Run());
  EXPECT_TRUE(started.empty());
  EXPECT_GE(log.size(), 5u);
  for (const std::string& l : log) EXPECT_NE(l.find("skipped"), std::string::npos) << l;

  // A good one among them is still found.
  Program("Upgrades/Upgrade_zgood", {12, 0, 0, 0}, 0700);
  EXPECT_TRUE(Run());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].filename(), "Upgrade_zgood");
}

TEST_F(UpgradeHandOffTest, AFolderOthersCanWriteToOrALinkedFolderIsNotSearched) {
  Program("Upgrades/Upgrade", {12, 0, 0, 0});
  ::chmod((dir / "Upgrades").c_str(), 0777);
  EXPECT_FALSE(Run());
  EXPECT_EQ(log.size(), 1u);

  ::chmod((dir / "Upgrades").c_str(), 0755);
  fs::rename(dir / "Upgrades", dir / "Real");
  fs::create_directory_symlink(dir / "Real", dir / "Upgrades");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(started.empty());
}

TEST_F(UpgradeHandOffTest, OnlyACandidateWhoseSignatureVerifiesIsStarted) {
  SigningKey stranger;
  const fs::path bad = Program("Upgrades/Upgrade_a_stranger", {12, 0, 0, 0});
  stranger.SignFile(bad);  // signed, but not by the maker
  const fs::path none = Program("Upgrades/Upgrade_b_unsigned", {12, 0, 0, 0});
  fs::remove(fs::path(none.string() + ".sig"));
  const fs::path changed = Program("Upgrades/Upgrade_c_changed", {12, 0, 0, 0});
  WriteFileBytes(changed, test::ReadFileBytes(changed) + "tail");  // altered after signing
  ::chmod(changed.c_str(), 0755);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(started.empty());
  ASSERT_EQ(log.size(), 3u);
  for (const std::string& l : log) EXPECT_NE(l.find("signature"), std::string::npos) << l;

  Program("Upgrades/Upgrade_d_good", {12, 0, 0, 0});
  EXPECT_TRUE(Run());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].filename(), "Upgrade_d_good");

  // Without the program's public key nothing verifies.
  fs::remove(dir / "UpdateKey.pem");
  EXPECT_FALSE(Run());
}

TEST_F(UpgradeHandOffTest, EndsTheProgramEvenWhenTheStartFails) {
  Program("Upgrades/Upgrade", {12, 0, 0, 0});
  bool end = UpgradeHandOff(dir.Path(), [](const std::string&) {},
                            [](const fs::path&, const fs::path&) { return pid_t{-1}; });
  EXPECT_TRUE(end);
}

}  // namespace
}  // namespace mivo
