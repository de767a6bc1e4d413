#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/Exception.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/FeatureUsage.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

class UsageTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    SetUsageEnvironment({dir.Path().string() + "/", [this] { return login; }});
    SetBrokerIntegrationProgramFolder(dir.Path().string() + "/");
    NeighbourServices() = TNeighbourServices{};
  }
  void TearDown() override {
    FreeBrokerIntegration();
    FreeUsageController();
    SetMainFormRemoteAction({});
    NeighbourServices() = TNeighbourServices{};
  }
  TempDir dir;
  std::string login = "user1";
};

TEST_F(UsageTest, RecordsThroughTheControllerMadeOnFirstUse) {
  std::string seenLogin, seenFolder;
  std::int32_t seenProduct = 0;
  NeighbourServices().UsageFactory = [&](const std::string& l, std::int32_t p, const std::string& f) {
    seenLogin = l;
    seenProduct = p;
    seenFolder = f;
    return std::make_unique<IFeatureUsageController>();
  };
  RecordFeatureUsage(86);
  RecordFeatureUsage(87);
  ASSERT_NE(UsageController(), nullptr);
  EXPECT_EQ(UsageController()->Pending, (std::vector<std::int32_t>{86, 87}));
  EXPECT_EQ(seenLogin, "user1");
  EXPECT_EQ(seenProduct, 34);
  EXPECT_EQ(seenFolder, dir.Path().string() + "/Metrics/");
}

TEST_F(UsageTest, FailuresNeverReachTheCommandAndCreationIsRetried) {
  int attempts = 0;
  NeighbourServices().UsageFactory = [&](const std::string&, std::int32_t, const std::string&)
      -> std::unique_ptr<IFeatureUsageController> {
    ++attempts;
    if (attempts == 1) throw Exception("Metrics folder not writable");
    if (attempts == 2) throw std::runtime_error("not even ours");
    return std::make_unique<IFeatureUsageController>();
  };
  EXPECT_NO_THROW(RecordFeatureUsage(1));
  EXPECT_NO_THROW(RecordFeatureUsage(2));
  EXPECT_EQ(attempts, 2);
  RecordFeatureUsage(3);
  EXPECT_EQ(attempts, 3);
  ASSERT_NE(UsageController(), nullptr);
  EXPECT_EQ(UsageController()->Pending, (std::vector<std::int32_t>{3}));

  struct Throwing : IFeatureUsageController {
    void RecordFeatureUsage(std::int32_t) override { throw Exception("queue full"); }
  };
  FreeUsageController();
  NeighbourServices().UsageFactory = [](const std::string&, std::int32_t, const std::string&) {
    return std::make_unique<Throwing>();
  };
  EXPECT_NO_THROW(RecordFeatureUsage(4));
}

TEST_F(UsageTest, NeutralControllerNeedsItsFolder) {
  // The folder cannot be made: a file stands where it should be.
  test::WriteFileBytes(dir / "Metrics", "x");
  EXPECT_NO_THROW(RecordFeatureUsage(5));
  EXPECT_EQ(UsageController(), nullptr);
  fs::remove(dir / "Metrics");
  RecordFeatureUsage(6);
  ASSERT_NE(UsageController(), nullptr);
  EXPECT_TRUE(fs::is_directory(dir / "Metrics"));
}

TEST_F(UsageTest, BrokerIntegrationIsMadeOnceWithFoldersEventsAndController) {
  int drawingTools = 0;
  NeighbourServices().InitialiseDrawingTools = [&] { ++drawingTools; };
  std::string accounts, title;
  NeighbourServices().BrokerFactory = [&](const std::string& a, const std::string& t) {
    accounts = a;
    title = t;
    return std::make_unique<IBrokerIntegrationManager>(a, t);
  };
  std::vector<std::pair<int, int>> actions;
  SetMainFormRemoteAction([&](std::int32_t kind, std::int32_t id, const TRemoteActionTexts& texts, std::uint8_t,
                              const void*) {
    actions.push_back({kind, id});
    EXPECT_EQ(texts.Source, "Broker");
  });

  IBrokerIntegrationManager* m = BrokerIntegration();
  EXPECT_EQ(BrokerIntegration(), m);
  EXPECT_EQ(drawingTools, 1);
  EXPECT_EQ(accounts, dir.Path().string() + "/Settings/BrokerAccounts/");
  EXPECT_TRUE(fs::is_directory(dir / "Settings" / "BrokerAccounts"));
  EXPECT_TRUE(fs::is_directory(dir / "Metrics"));
  EXPECT_EQ(title, GlobalProperties()->ProductTitle);
  EXPECT_EQ(m->UsageController, UsageController());

  std::int32_t a = m->OnNextRequestID();
  std::int32_t b = m->OnNextRequestID();
  EXPECT_EQ(b, a + 1);
  m->OnRequestStarted(nullptr, a, {"n", "Broker", "d", ""}, 0, nullptr);
  m->OnRequestFinished(nullptr, a, {"n", "Broker", "d", ""}, 1, nullptr);
  EXPECT_EQ(actions, (std::vector<std::pair<int, int>>{{2, a}, {3, a}}));
}

TEST_F(UsageTest, AccountsFolderFallsBackToTheProgramFolder) {
  test::WriteFileBytes(dir / "Settings", "not a folder");
  EXPECT_EQ(BrokerIntegration()->AccountsFolder, dir.Path().string() + "/");
}

TEST_F(UsageTest, SecondControllerFailureReachesTheCallerAndTheManagerStays) {
  int drawingTools = 0;
  NeighbourServices().InitialiseDrawingTools = [&] { ++drawingTools; };
  NeighbourServices().UsageFactory = [](const std::string&, std::int32_t, const std::string&)
      -> std::unique_ptr<IFeatureUsageController> { throw Exception("no usage"); };
  EXPECT_THROW(BrokerIntegration(), Exception);
  ASSERT_TRUE(HasBrokerIntegration());
  IBrokerIntegrationManager* m = BrokerIntegration();
  EXPECT_EQ(m->UsageController, nullptr);
  EXPECT_TRUE(static_cast<bool>(m->OnNextRequestID));
  EXPECT_EQ(drawingTools, 0);
}

}  // namespace
}  // namespace mivo
