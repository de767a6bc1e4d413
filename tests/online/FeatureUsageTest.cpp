// The usage controller against the loopback usage service with a fake
// clock: day files byte for byte, the worker's steps, the post, resends at
// the start of a day, the trace and a bounded, cancelled end.
#include <algorithm>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "online/FeatureUsageController.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
using namespace mivo::test;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUsagePath = "/mivofeatureusageservice/featureusage.asmx/RegisterUsage";

std::string Le32(std::uint32_t v) {
  return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff), static_cast<char>((v >> 16) & 0xff),
          static_cast<char>(v >> 24)};
}
std::string Short(const std::string& s) { return std::string(1, '\x06') + static_cast<char>(s.size()) + s; }

// A day file written by hand: a 300-character account (tag 12), id 34
// (tag 2), version, then keys with counts of tags 2, 3 and 4.
std::string HandFixture() {
  std::string b;
  b += '\x0c' + Le32(300) + std::string(300, 'a');
  b += std::string("\x02\x22", 2);
  b += Short("1.2.3.4");
  b += '\x01';
  b += Short("5") + std::string("\x02\x07", 2);
  b += Short("81") + std::string("\x03\xc8\x00", 3);       // 200
  b += Short("119") + std::string("\x04\x70\x11\x01\x00", 5);  // 70000
  b += '\x00';
  return b;
}

// The same values in the other accepted forms: a short text with tag 12,
// small integers with wide tags.
std::string WideFixture() {
  std::string b;
  b += '\x0c' + Le32(4) + "acct";
  b += std::string("\x04\x22\x00\x00\x00", 5);
  b += '\x0c' + Le32(7) + "1.2.3.4";
  b += '\x01';
  b += Short("5") + std::string("\x03\x07\x00", 3);
  b += Short("81") + std::string("\x04\xff\xff\xff\xff", 5);  // -1
  b += '\x00';
  return b;
}

struct TClock {
  std::atomic<double> now{EncodeDateTime(2026, 3, 10, 9, 0, 0, 0)};
  std::atomic<std::int64_t> tick{1000};
};

class FeatureUsageTest : public ::testing::Test {
protected:
  void SetUp() override {
    server.Trust();
    server.Handle(kUsagePath, [this](const THttpTestRequest&) {
      THttpTestReply r;
      r.Body = reply;
      r.DelayMs = delayMs;
      return r;
    });
  }
  TFeatureUsageEnvironment Env(bool withServer = true) {
    TFeatureUsageEnvironment env;
    env.Now = [this] { return clock.now.load(); };
    env.TickCount = [this] { return clock.tick.load(); };
    env.Online = [this] { return online.load(); };
    if (withServer) env.ServiceAddress = server.HostPort();  // no scheme: https
    env.ProgramFolder = dir.Path().string();
    env.TraceOut = [this](const std::string& line) {
      std::lock_guard<std::mutex> g(traceLock);
      trace.push_back(line);
    };
    return env;
  }
  std::unique_ptr<TFeatureUsageController> Make(TFeatureUsageEnvironment env) {
    return std::make_unique<TFeatureUsageController>("acct", Folder(), "1.2.3.4", 34, std::move(env));
  }
  std::unique_ptr<TFeatureUsageController> Make() { return Make(Env()); }
  static void WaitIdle(TFeatureUsageController& c) {
    for (int i = 0; i < 2000 && !c.Idle(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(c.Idle());
  }
  std::string Folder() const { return (dir.Path() / "Metrics").string() + "/"; }
  std::string DayFile(TDateTime day) const { return Folder() + FormatDateTime("yyyymmdd", day) + ".fua"; }
  std::vector<std::string> Bodies() const {
    std::vector<std::string> out;
    for (const THttpTestRequest& r : server.Requests()) out.push_back(r.Body);
    return out;
  }
  static std::vector<TCacheItem> Items(TFeatureUsageController& c) { return c.DayCache().Items; }
  static std::string Pairs(const std::vector<TCacheItem>& items) {
    std::string s;
    for (const TCacheItem& i : items) s += i.Key + "=" + IntToStr(i.Count) + ";";
    return s;
  }

  TempDir dir;
  HttpTestServer server{true};
  TClock clock;
  std::atomic<bool> online{true};
  std::string reply = "<?xml version=\"1.0\"?><RESULT>TRUE</RESULT>";
  int delayMs = 0;
  std::mutex traceLock;
  std::vector<std::string> trace;
};

TEST_F(FeatureUsageTest, DayFilesAreWrittenByteForByteAndReadInEveryForm) {
  TFeatureUsageCache cache;
  cache.AccountName = std::string(300, 'a');
  cache.SoftwareID = 34;
  cache.SoftwareVersion = "1.2.3.4";
  cache.Items = {{"5", 7}, {"81", 200}, {"119", 70000}};
  EXPECT_EQ(cache.Encode(), HandFixture());

  struct TCase {
    std::string name, bytes, account;
    std::int32_t id;
    std::string items;
  } cases[] = {
      {"narrow", HandFixture(), std::string(300, 'a'), 34, "5=7;81=200;119=70000;"},
      {"wide", WideFixture(), "acct", 34, "5=7;81=-1;"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / (c.name + ".fua");
    WriteFileBytes(file, c.bytes);
    TFeatureUsageCache read;
    ASSERT_TRUE(read.LoadFromFile(file.string()));
    EXPECT_EQ(read.AccountName, c.account);
    EXPECT_EQ(read.SoftwareID, c.id);
    EXPECT_EQ(read.SoftwareVersion, "1.2.3.4");
    EXPECT_EQ(Pairs(read.Items), c.items);
  }
}

TEST_F(FeatureUsageTest, DamagedDayFilesFailWithoutHarm) {
  const std::string good = HandFixture();
  const std::string damaged[] = {"", std::string("\x0c\xff\xff\xff\x7f", 5), good.substr(0, good.size() - 1),
                                 good.substr(0, 40), std::string("\x07\x01", 2),
                                 std::string("\x06\x01x\x02\x01\x06\x00\x01\x06\x01" "5\x09", 12)};
  for (std::size_t i = 0; i < std::size(damaged); ++i) {
    SCOPED_TRACE(i);
    const fs::path file = dir / ("bad" + std::to_string(i) + ".fua");
    WriteFileBytes(file, damaged[i]);
    TFeatureUsageCache read;
    EXPECT_FALSE(read.LoadFromFile(file.string()));
  }
  // A damaged day file of today stays where it is at the start.
  fs::create_directories(Folder());
  WriteFileBytes(DayFile(clock.now), good.substr(0, 40));
  auto c = Make();
  WaitIdle(*c);
  EXPECT_TRUE(fs::exists(DayFile(clock.now)));
}

TEST_F(FeatureUsageTest, CountsArePostedAsAnEncodedFormAtTheEndOfDay) {
  auto c = Make();
  for (int a : {5, 5, 9}) c->RecordFeatureUsage(a);
  WaitIdle(*c);
  EXPECT_EQ(Pairs(Items(*c)), "5=2;9=1;");
  EXPECT_EQ(server.RequestCount(), 0u);  // the start had nothing to send

  // The first event after midnight ends the old day before it is counted.
  clock.now = clock.now + 1;
  c->RecordFeatureUsage(12);
  WaitIdle(*c);
  ASSERT_EQ(server.RequestCount(), 1u);
  const THttpTestRequest post = server.Requests()[0];
  EXPECT_EQ(post.Method, "POST");
  EXPECT_TRUE(post.OverTls);
  EXPECT_EQ(post.Target, std::string(kUsagePath) + "?");
  EXPECT_EQ(post.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(post.Body, "AccountName=acct&SoftwareID=34&SoftwareVersion=1.2.3.4&DataValuePairs=5%3D2%2C9%3D1");
  EXPECT_EQ(Pairs(Items(*c)), "12=1;");
  EXPECT_EQ(DayNumber(c->DayCache().CacheDay), DayNumber(clock.now));
}

TEST_F(FeatureUsageTest, ReplyDecidesSuccess) {
  struct TCase {
    std::string reply;
    bool ok;
  } cases[] = {{"<result>true</result>", true},
               {"<RESULT>TRUE</RESULT>", true},
               {"<Result>False</Result>", false},
               {"", false}};
  auto c = Make();
  WaitIdle(*c);
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.reply);
    reply = t.reply;
    TFeatureUsageCache cache;
    cache.AccountName = "acct";
    cache.Items = {{"5", 1}};
    EXPECT_EQ(c->Transmit(cache), t.ok);
  }
  // An empty cache is success without a post.
  const std::size_t before = server.RequestCount();
  TFeatureUsageCache empty;
  EXPECT_TRUE(c->Transmit(empty));
  EXPECT_EQ(server.RequestCount(), before);
}

// The account name goes only over https: a plain http address is refused
// before anything is sent, the trace names the setting, and the counts stay.
TEST_F(FeatureUsageTest, APlainHttpAddressIsRefusedAndNothingIsSent) {
  HttpTestServer plain;
  plain.SetDefault([](const THttpTestRequest&) {
    THttpTestReply r;
    r.Body = "<result>true</result>";
    return r;
  });
  WriteFileBytes(dir / "debug.txt", "");
  for (const std::string& address : {"http://" + plain.HostPort(), "HTTP://" + plain.HostPort() + "/"}) {
    SCOPED_TRACE(address);
    auto env = Env();
    env.ServiceAddress = address;
    auto c = Make(std::move(env));
    WaitIdle(*c);
    TFeatureUsageCache cache;
    cache.AccountName = "acct";
    cache.Items = {{"5", 1}};
    EXPECT_FALSE(c->Transmit(cache));
    EXPECT_EQ(cache.Items.size(), 1u);
  }
  EXPECT_EQ(plain.RequestCount(), 0u);
  std::lock_guard<std::mutex> g(traceLock);
  const auto refused = std::find_if(trace.begin(), trace.end(), [](const std::string& line) {
    return line.find("is not an https address") != std::string::npos &&
           line.find("UsageServiceAddress in the [Online] section") != std::string::npos;
  });
  EXPECT_NE(refused, trace.end());
}

TEST_F(FeatureUsageTest, HourlyTransmissionKeepsTheEventThatCausedIt) {
  auto c = Make();
  c->RecordFeatureUsage(5);
  WaitIdle(*c);
  clock.tick = clock.tick + 3600000;
  c->RecordFeatureUsage(7);
  WaitIdle(*c);
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_NE(Bodies()[0].find("DataValuePairs=5%3D1"), std::string::npos);
  EXPECT_EQ(Pairs(Items(*c)), "7=1;");  // counted after the transmission
  // Within the hour nothing further is sent.
  clock.tick = clock.tick + 3599999;
  c->RecordFeatureUsage(7);
  WaitIdle(*c);
  EXPECT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(Pairs(Items(*c)), "7=2;");
}

TEST_F(FeatureUsageTest, StartResendsFiveDaysAndDeletesOldFiles) {
  fs::create_directories(Folder());
  const TDateTime today = DateOf(clock.now);
  for (int back = 1; back <= 8; ++back) {
    TFeatureUsageCache day;
    day.CacheFolder = Folder();
    day.CacheDay = today - back;
    day.AccountName = "acct";
    day.Items = {{IntToStr(100 + back), back}};
    day.SaveToFile();
  }
  WriteFileBytes(Folder() + "notes.fua", "x");
  reply = "<result>false</result>";
  {
    auto c = Make();
    WaitIdle(*c);
  }
  // Five tries; every file stays except those more than six days old.
  EXPECT_EQ(server.RequestCount(), 5u);
  for (int back = 1; back <= 6; ++back) EXPECT_TRUE(fs::exists(DayFile(today - back))) << back;
  for (int back = 7; back <= 8; ++back) EXPECT_FALSE(fs::exists(DayFile(today - back))) << back;
  EXPECT_TRUE(fs::exists(Folder() + "notes.fua"));

  reply = "<result>true</result>";
  {
    auto c = Make();
    WaitIdle(*c);
  }
  const std::vector<std::string> bodies = Bodies();
  ASSERT_EQ(bodies.size(), 10u);
  EXPECT_NE(bodies[5].find("DataValuePairs=101%3D1"), std::string::npos);  // yesterday first
  EXPECT_NE(bodies[9].find("DataValuePairs=105%3D5"), std::string::npos);
  for (int back = 1; back <= 5; ++back) EXPECT_FALSE(fs::exists(DayFile(today - back))) << back;
  EXPECT_TRUE(fs::exists(DayFile(today - 6)));

  // Offline: nothing is sent and the files stay.
  online = false;
  clock.now = clock.now - 1;  // the sixth day is yesterday's fifth
  {
    auto c = Make();
    WaitIdle(*c);
  }
  EXPECT_EQ(server.RequestCount(), 10u);
}

TEST_F(FeatureUsageTest, EndSavesWhatWasNotSentAndTodaysFileIsLoadedAgain) {
  struct TCase {
    std::string name;
    bool online, withServer;
  } cases[] = {{"offline", false, true}, {"no address", true, false}};
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.name);
    online = t.online;
    {
      auto c = Make(Env(t.withServer));
      c->RecordFeatureUsage(5);
      c->RecordFeatureUsage(5);
    }
    ASSERT_TRUE(fs::exists(DayFile(clock.now)));
    TFeatureUsageCache read;
    ASSERT_TRUE(read.LoadFromFile(DayFile(clock.now)));
    EXPECT_EQ(Pairs(read.Items), "5=2;");
    // The next start of the same day continues the counts.
    online = true;
    auto c = Make();
    WaitIdle(*c);
    EXPECT_FALSE(fs::exists(DayFile(clock.now)));
    EXPECT_EQ(Pairs(Items(*c)), "5=2;");
    c->RecordFeatureUsage(5);
    WaitIdle(*c);
    EXPECT_EQ(Pairs(Items(*c)), "5=3;");
  }
  EXPECT_EQ(server.RequestCount(), 2u);  // each last controller's end
}

TEST_F(FeatureUsageTest, EndCancelsASlowPostInsteadOfKillingTheWorker) {
  delayMs = 20000;
  auto env = Env();
  env.EndWaitMs = 200;
  env.TimeoutMs = 30000;  // the cancel, not the time-out, ends the post
  auto c = Make(std::move(env));
  c->RecordFeatureUsage(5);
  WaitIdle(*c);
  const auto start = std::chrono::steady_clock::now();
  c.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  TFeatureUsageCache read;
  ASSERT_TRUE(read.LoadFromFile(DayFile(clock.now)));
  EXPECT_EQ(Pairs(read.Items), "5=1;");
}

TEST_F(FeatureUsageTest, TraceNeedsDebugFileAndNamesEveryStep) {
  {
    auto c = Make();
    WaitIdle(*c);
    EXPECT_FALSE(c->DebugFlag());
  }
  EXPECT_TRUE(trace.empty());
  WriteFileBytes(dir / "debug.txt", "");
  {
    auto c = Make();
    c->RecordFeatureUsage(5);
    WaitIdle(*c);
  }
  // The worker's lines and the closing thread's interleave as the scheduler
  // likes; each thread's own order is what the trace promises.
  std::vector<std::string> threads;
  std::vector<std::vector<std::string>> messages;
  for (const std::string& line : trace) {
    ASSERT_EQ(line.rfind("Thread: ", 0), 0u) << line;
    const std::size_t comma = line.find(", ");
    const std::string thread = line.substr(0, comma);
    auto at = std::find(threads.begin(), threads.end(), thread);
    if (at == threads.end()) {
      threads.push_back(thread);
      messages.emplace_back();
      at = threads.end() - 1;
    }
    messages[static_cast<std::size_t>(at - threads.begin())].push_back(line.substr(comma + 2));
  }
  const std::vector<std::vector<std::string>> expected = {
      {"-> TFeatureUsageController.TransmitCache", "TFeatureUsageController.TransmitCache: -> SOD",
       "TFeatureUsageController.TransmitCache: <- SOD", "<- TFeatureUsageController.TransmitCache",
       "-> TFeatureUsageController.TransmitCache", "TFeatureUsageController.TransmitCache: -> TRM",
       "TFeatureUsageController.TransmitCache: <- TRM", "<- TFeatureUsageController.TransmitCache"},
      {"-> TFeatureUsageController.Destroy", "TFeatureUsageController.Destroy: Before TerminateQueue",
       "TFeatureUsageController.Destroy: After TerminateQueue",
       "TFeatureUsageController.Destroy: Waiting for FCacheItemWorker.WaitForWithTimeout",
       "TFeatureUsageController.Destroy: FCacheItemWorker terminated naturally",
       "TFeatureUsageController.Destroy: Destroying FIdIPWatch",
       "TFeatureUsageController.Destroy: Destroyed FIdIPWatch", "<- TFeatureUsageController.Destroy"}};
  EXPECT_EQ(messages, expected);
}

}  // namespace
