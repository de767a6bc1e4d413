// The worker's transport against the loopback server: the form on the wire,
// the addresses, error codes, inflation, time-outs, refusing unsafe fields,
// the start-page variant, the exit message and terminate.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "online/ReferenceDataThreads.h"
#include "platform/SystemUtils.h"
#include "online/StartPageItemsThread.h"
#include "online/SymbolSearchThread.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "tests/online/OnlineFixture.h"

using namespace mivo;
using namespace mivo::test;

namespace {

constexpr const char* kSearchPath = "/scripts/MivoDODWebSrvP.dll/symbolsearch";

// The base worker with its walk recorded.
class TRecordingThread : public TMivoThread {
public:
  TRecordingThread() { URL = ServiceURL(ServerAddress, "MivoDODWebSrvP", "symbolsearch"); }
  void ProcessReply(const std::string& reply) override {
    Replies.push_back(reply);
    TMivoThread::ProcessReply(reply);
  }
  void HandleStartTag() override {
    Parts.push_back("start " + Parser->CurName());
    if (StopAtFirstTag) Terminate();
  }
  void HandleEmptyTag() override { Parts.push_back("empty " + Parser->CurName()); }
  void HandleEndTag() override { Parts.push_back("end " + Parser->CurName()); }
  void HandleContent() override { Parts.push_back("text " + ElementName() + "=" + Parser->CurContent()); }
  void HandleCData() override { Parts.push_back("cdata " + Parser->CurContent()); }
  void HandleProcessingInstruction() override { Parts.push_back("pi " + Parser->CurName()); }
  // A later request on the same object, on the calling thread.
  void ExecuteAgain() { Execute(); }

  std::vector<std::string> Replies;
  std::vector<std::string> Parts;
  bool StopAtFirstTag = false;
};

struct TSeen {
  TOutcome Outcome;
  std::vector<std::string> Replies, Parts;
};

class MivoThreadTest : public OnlineFixture {
protected:
  TSeen RunRecording(const std::function<void(TRecordingThread&)>& setup = {}) {
    auto* t = new TRecordingThread;
    if (setup) setup(*t);
    TSeen seen;
    seen.Outcome = RunWorker<TRecordingThread>(t, [&](TRecordingThread& w) {
      seen.Replies = w.Replies;
      seen.Parts = w.Parts;
    });
    return seen;
  }
};

}  // namespace

TEST_F(MivoThreadTest, TheSevenFormLinesGoUnencodedOverHttp10) {
  server.Handle(kSearchPath, [](const THttpTestRequest&) { return Zipped("<ok/>"); });
  const TSeen seen = RunRecording([](TRecordingThread& t) {
    t.AccountName = "acct";
    t.Password = "p&w=d";
    t.UniqueID = "1A2B3C4D";
    t.RequestXML = "<?xml version=\"1.0\"?><S1 a=\"x&y\" b=<c>\nnext line\r\nend</S1>";
  });
  EXPECT_FALSE(seen.Outcome.Failed);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].Version, "HTTP/1.0");
  EXPECT_EQ(requests[0].Target, kSearchPath);
  const std::string want = "AccountName=acct\r\nPWD=p&w=d\r\nUniqueID=1A2B3C4D\r\nProductNumber=34\r\n"
                           "ProductVersion=" + ProgramProductVersion() + "\r\nFileVersion=" + ProgramFileVersion() +
                           "\r\nRequestXML=<?xml version=|1.0|?><S1 a=|x&y| b=<c>\nnext line\r\nend</S1>\r\n";
  EXPECT_EQ(requests[0].Body, want);
}

TEST_F(MivoThreadTest, EveryVerbHasItsAddress) {
  server.SetDefault([](const THttpTestRequest&) { return Zipped("<none/>"); });
  struct Case {
    const char* what;
    std::function<TMivoThread*()> make;
    const char* target;
  } cases[] = {
      {"symbol search", [] { return new TMivoSymbolSearchThread; }, "/scripts/MivoDODWebSrvP.dll/symbolsearch"},
      {"combinations", [] { return new TMivoCombinationsThread; }, "/scripts/MivoScanWebSrvP.dll//ClassTree?"},
      {"classifications", [] { return new TMivoClassificationsThread; },
       "/scripts/MivoDataUpdateWebSrvP.dll/classifications?"},
      {"interest rates", [] { return new TMivoInterestRatesThread; }, "/scripts/MivoDataUpdateWebSrvP.dll/interestrates"},
      {"cross rates", [] { return new TMivoCrossRatesThread; }, "/scripts/MivoDataUpdateWebSrvP.dll/crossrates"},
      {"community", [] {
         auto* t = new TRecordingThread;
         t->URL = TMivoThread::ServiceURL(t->ServerAddress, "MivoDeskCommunityWebServerP", "AddUpdateRating", true);
         return t;
       }, "/Scripts/MivoDeskCommunityWebServerP.dll/AddUpdateRating"},
  };
  for (const auto& c : cases) {
    const std::size_t before = server.RequestCount();
    RunWorker<TMivoThread>(c.make());
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 1) << c.what;
    EXPECT_EQ(requests.back().Target, c.target) << c.what;
    EXPECT_EQ(requests.back().Version, "HTTP/1.0") << c.what;
  }
  // The request documents of the reference data.
  const auto requests = server.Requests();
  EXPECT_NE(requests[2].Body.find("\r\nRequestXML=FromDate=0\r\n"), std::string::npos);
  EXPECT_NE(requests[3].Body.find("\r\nRequestXML=DataDate=0\r\n"), std::string::npos);
  EXPECT_NE(requests[4].Body.find("\r\nRequestXML=DataDate=0\r\n"), std::string::npos);
  EXPECT_EQ(TMivoThread::ServiceURL("https://secure.example:8443", "S", "v"), "https://secure.example:8443/scripts/S.dll/v");
}

TEST_F(MivoThreadTest, ErrorCodesAndReplyBodies) {
  const std::string xml = "<?xml version=\"1.0\"?><?style sheet?><!-- skipped --><a><b>one</b><c/><![CDATA[raw]]></a>";
  const std::string zipped = Deflate(xml);
  struct Case {
    const char* what;
    THttpTestReply reply;
    bool failed;
    std::int32_t code;
    const char* message;
    bool walked;
  } cases[] = {
      {"code 0", Plain(zipped, {{"ErrorCode", "0"}}), false, 0, "", true},
      {"no header counts as 0", Plain(zipped, {}), false, 0, "", true},
      {"NAN counts as 0", Plain(zipped, {{"errorcode", "NAN"}}), false, 0, "", true},
      {"-101 is walked as sent", Plain(xml, {{"ErrorCode", "-101"}, {"ErrorMessage", "ignored"}}), false, -101, "",
       true},
      {"-41 with a message", Plain("", {{"ErrorCode", "-41"}, {"ErrorMessage", "Login failed"}}), true, -1,
       "Login failed", false},
      {"another code", Plain(zipped, {{"ErrorCode", "17"}, {"ErrorMessage", "Try later"}}), true, -1, "Try later",
       false},
      {"empty body", Plain("", {{"ErrorCode", "0"}}), true, -1, nullptr, false},
      {"damaged zlib", Plain(zipped.substr(0, zipped.size() / 2), {{"ErrorCode", "0"}}), true, -1, nullptr, false},
      {"plain text where zlib belongs", Plain(xml, {{"ErrorCode", "0"}}), true, -1, nullptr, false},
      {"a code that is not a number", Plain(zipped, {{"ErrorCode", "x1"}}), true, -1, nullptr, false},
  };
  for (auto& c : cases) {
    server.Handle(kSearchPath, [&](const THttpTestRequest&) { return c.reply; });
    const TSeen seen = RunRecording();
    EXPECT_TRUE(seen.Outcome.Ran) << c.what;
    EXPECT_TRUE(seen.Outcome.OnMainThread) << c.what;
    EXPECT_EQ(seen.Outcome.Failed, c.failed) << c.what;
    EXPECT_EQ(seen.Outcome.ErrorCode, c.code) << c.what;
    if (c.message) EXPECT_EQ(seen.Outcome.ErrorMessage, c.message) << c.what;
    else EXPECT_FALSE(seen.Outcome.ErrorMessage.empty()) << c.what;  // the failure says why
    EXPECT_EQ(seen.Replies.size(), c.walked ? 1u : 0u) << c.what;
    if (c.walked) {
      EXPECT_EQ(seen.Parts, (std::vector<std::string>{"pi style", "start a", "start b", "text b=one", "end b", "empty c",
                                                      "cdata raw", "end a"}))
          << c.what;
    }
  }
}

TEST_F(MivoThreadTest, TransportFailuresEndWithoutAReply) {
  struct Case {
    const char* what;
    THttpTestReply reply;
  } cases[] = {
      {"dropped connection", [] { THttpTestReply r; r.Drop = true; return r; }()},
      {"cut-off body", [] { THttpTestReply r = Zipped("<a>long enough</a>"); r.CutBodyAt = 3; return r; }()},
      {"server error", [] { THttpTestReply r = Zipped("<a/>"); r.Status = 500; return r; }()},
      {"redirect", [] { THttpTestReply r = Zipped("<a/>"); r.Status = 302; r.Headers.push_back({"Location", "/x"}); return r; }()},
  };
  for (auto& c : cases) {
    server.Handle(kSearchPath, [&](const THttpTestRequest&) { return c.reply; });
    const TSeen seen = RunRecording();
    EXPECT_TRUE(seen.Outcome.Failed) << c.what;
    EXPECT_EQ(seen.Outcome.ErrorCode, -1) << c.what;
    EXPECT_TRUE(seen.Replies.empty()) << c.what;
  }
  // No demand server: an address without a host.
  mainDb.Servers = {{"MIVO Primary Server", server.HostPort()}};
  TMainDatabase::FreeSingletons();
  const std::size_t before = server.RequestCount();
  const TSeen seen = RunRecording([](TRecordingThread& t) { EXPECT_EQ(t.ServerAddress, ""); });
  EXPECT_TRUE(seen.Outcome.Failed);
  EXPECT_EQ(seen.Outcome.ErrorCode, -1);
  EXPECT_EQ(server.RequestCount(), before);
}

TEST_F(MivoThreadTest, RepliesThatAreNotWellFormedFail) {
  for (const char* xml : {"<a><b>cut", "<a></b>", "<<<>>>", "<r attr=\"x></r>"}) {
    server.Handle(kSearchPath, [&](const THttpTestRequest&) { return Zipped(xml); });
    const TSeen seen = RunRecording();
    EXPECT_TRUE(seen.Outcome.Failed) << xml;
    EXPECT_EQ(seen.Replies.size(), 1u) << xml;
    EXPECT_NE(seen.Outcome.ErrorMessage.find("not well-formed"), std::string::npos) << xml;
  }
}

TEST_F(MivoThreadTest, AReadTimeOutLeavesTheWorkerWithFiveSeconds) {
  TMivoThread::DefaultReadTimeoutMs = 300;  // the bounded default, short for the test
  std::atomic<int> calls{0};
  server.Handle(kSearchPath, [&](const THttpTestRequest&) {
    THttpTestReply r = Zipped("<a/>");
    r.DelayMs = calls++ == 0 ? 4000 : 1500;
    return r;
  });
  auto* t = new TRecordingThread;
  t->FreeOnTerminate = false;
  EXPECT_EQ(t->HTTPClient->Settings.ReadTimeoutMs, 300);
  const auto start = std::chrono::steady_clock::now();
  const TOutcome first = RunWorker<TRecordingThread>(t);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));  // before the reply came
  EXPECT_TRUE(first.Failed);
  EXPECT_EQ(first.ErrorCode, -1);
  EXPECT_EQ(t->HTTPClient->Settings.ReadTimeoutMs, TMivoThread::RetryReadTimeoutMs);
  EXPECT_EQ(TMivoThread::RetryReadTimeoutMs, 5000);
  // The next post on the same object waits longer than the first could.
  t->ExecuteAgain();
  EXPECT_FALSE(t->Failed);
  EXPECT_EQ(t->ErrorCode, 0);
  EXPECT_EQ(calls.load(), 2);
  delete t;
}

TEST_F(MivoThreadTest, LineBreaksInTheLoginFieldsAreRefusedBeforeSending) {
  server.Handle(kSearchPath, [](const THttpTestRequest&) { return Zipped("<a/>"); });
  struct Case {
    const char* what;
    std::function<void(TRecordingThread&)> set;
  } cases[] = {
      {"account", [](TRecordingThread& t) { t.AccountName = "me\r\nPWD=stolen"; }},
      {"password", [](TRecordingThread& t) { t.Password = "pw\nRequestXML=<x/>"; }},
      {"unique id", [](TRecordingThread& t) { t.UniqueID = "12\r34"; }},
  };
  for (const auto& c : cases) {
    const TSeen seen = RunRecording(c.set);
    EXPECT_TRUE(seen.Outcome.Failed) << c.what;
    EXPECT_EQ(seen.Outcome.ErrorCode, -1) << c.what;
    EXPECT_NE(seen.Outcome.ErrorMessage.find("line break"), std::string::npos) << c.what;
  }
  EXPECT_EQ(server.RequestCount(), 0u);
  // Line breaks inside the request document are its own and go unchanged.
  RunRecording([](TRecordingThread& t) { t.RequestXML = "a\r\nb"; });
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_NE(server.Requests()[0].Body.find("RequestXML=a\r\nb\r\n"), std::string::npos);
}

TEST_F(MivoThreadTest, OverTlsWithTheServerGivenAsHttps) {
  HttpTestServer secure(true);
  secure.Handle(kSearchPath, [](const THttpTestRequest& q) { return Zipped(q.OverTls ? "<tls/>" : "<plain/>"); });
  mainDb.Servers = {{"MIVO Demand Server", "https://" + secure.HostPort()}};
  TMainDatabase::FreeSingletons();
  WriteFileBytes(dir / "ca.pem", secure.CertificatePem());
  TSeen seen = RunRecording([&](TRecordingThread& t) {
    t.ClientSettings.CaFile = (dir / "ca.pem").string();
    t.HTTPClient->Settings.CaFile = t.ClientSettings.CaFile;
  });
  EXPECT_FALSE(seen.Outcome.Failed);
  EXPECT_EQ(seen.Parts, std::vector<std::string>{"empty tls"});
  seen = RunRecording();  // the system's trust does not know the test certificate
  EXPECT_TRUE(seen.Outcome.Failed);
  EXPECT_EQ(secure.RequestCount(), 1u);
}

// Every web-service request carries the account and password: an address
// without a scheme is reached over https with the certificate checked, a
// plain http address is refused before anything is sent, naming the setting
// to change, and the password travels only in the body.
TEST_F(MivoThreadTest, TheLoginTravelsOnlyOverCheckedHttps) {
  HttpTestServer plain;
  plain.SetDefault([](const THttpTestRequest&) { return Zipped("<ok/>"); });
  server.Handle(kSearchPath, [](const THttpTestRequest&) { return Zipped("<ok/>"); });
  const struct {
    const char* what;
    std::string address;
    bool sent;
  } cases[] = {
      {"no scheme", server.HostPort(), true},
      {"https", "https://" + server.HostPort(), true},
      {"http", "http://" + plain.HostPort(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mainDb.Servers = {{"MIVO Demand Server", c.address}};
    TMainDatabase::FreeSingletons();
    const std::size_t before = server.RequestCount();
    const TSeen seen = RunRecording([](TRecordingThread& t) {
      t.AccountName = "acct";
      t.Password = "s3cret-pw";
    });
    EXPECT_EQ(seen.Outcome.Failed, !c.sent);
    EXPECT_EQ(server.RequestCount(), before + (c.sent ? 1 : 0));
    if (c.address.rfind("http://", 0) == 0) {
      EXPECT_NE(seen.Outcome.ErrorMessage.find("is not an https address"), std::string::npos)
          << seen.Outcome.ErrorMessage;
      EXPECT_NE(seen.Outcome.ErrorMessage.find("File > Settings > Servers"), std::string::npos);
    }
    SendExitMessageTo(c.address, "acct", "s3cret-pw", "0A0B0C0D", {});
  }
  // Nothing reached the plain server; the password went only in bodies over TLS.
  EXPECT_EQ(plain.RequestCount(), 0u);
  for (const auto& r : server.Requests()) {
    EXPECT_TRUE(r.OverTls);
    EXPECT_EQ(r.Target.find("s3cret-pw"), std::string::npos);
  }
}

// Every worker names the machine in its form, whoever made it.
TEST_F(MivoThreadTest, EveryWorkerSendsTheMachineId) {
  server.SetDefault([](const THttpTestRequest&) { return Zipped("<ok/>"); });
  RunWorker<TMivoThread>(new TMivoClassificationsThread);
  RunWorker<TMivoThread>(new TRecordingThread);
  ASSERT_EQ(server.RequestCount(), 2u);
  for (const auto& r : server.Requests())
    EXPECT_NE(r.Body.find("\r\nUniqueID=" + platform::GetSystemDriveSerial() + "\r\n"), std::string::npos) << r.Body;
}

TEST_F(MivoThreadTest, TerminateStopsTheWalkAndTheRunningCall) {
  server.Handle(kSearchPath, [](const THttpTestRequest&) { return Zipped("<a><b/><c/></a>"); });
  TSeen seen = RunRecording([](TRecordingThread& t) { t.StopAtFirstTag = true; });
  EXPECT_TRUE(seen.Outcome.Failed);
  EXPECT_EQ(seen.Parts, std::vector<std::string>{"start a"});

  server.Handle(kSearchPath, [](const THttpTestRequest&) {
    THttpTestReply r = Zipped("<a/>");
    r.DelayMs = 20000;
    return r;
  });
  auto* t = new TRecordingThread;
  TOutcome out;
  t->OnTerminate = [&](TMivoThread* w) {
    out.Ran = true;
    out.Failed = w->Failed;
  };
  t->Resume();
  while (server.RequestCount() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto start = std::chrono::steady_clock::now();
  t->Terminate();
  t->WaitFor();  // the worker is gone now
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000));
  EXPECT_TRUE(out.Ran);
  EXPECT_TRUE(out.Failed);
}

TEST_F(MivoThreadTest, AnOwnerMayFreeItsWorkerWhileItRuns) {
  server.Handle("/scripts/MivoDODWebSrvP.dll/StartPageItems", [](const THttpTestRequest&) {
    THttpTestReply r = Zipped("<i><FeaturedNewsID>5</FeaturedNewsID></i>");
    r.DelayMs = 20000;
    return r;
  });
  TStartPageData data;
  bool loaded = false;
  auto* t = new TStartPageItemsThread;
  t->Data = &data;
  t->OnItemsLoaded = [&](TStartPageItemsThread*) { loaded = true; };
  t->OnTerminate = [&](TMivoThread*) { ADD_FAILURE() << "the owner is gone"; };
  t->Resume();
  while (server.RequestCount() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  delete t;  // asks it to stop and waits
  TMainThreadDispatcher::Instance().ProcessPending();
  EXPECT_FALSE(loaded);
  EXPECT_EQ(data.FeaturedNewsID, 0);
}

// Freeing a running worker serves the dispatcher, where the other worker's
// completion waits: it must not run, nor free that worker a second time.
TEST_F(MivoThreadTest, AnOwnerFreesAWaitingAndAFinishedWorkerTogether) {
  server.Handle("/scripts/MivoDODWebSrvP.dll/fast", [](const THttpTestRequest&) { return Zipped("<ok/>"); });
  server.Handle("/scripts/MivoDODWebSrvP.dll/slow", [](const THttpTestRequest&) {
    THttpTestReply r = Zipped("<ok/>");
    r.DelayMs = 20000;
    return r;
  });
  int completions = 0;
  auto start = [&](const char* verb) {
    auto* t = new TRecordingThread;
    t->URL = TMivoThread::ServiceURL(t->ServerAddress, "MivoDODWebSrvP", verb);
    t->OnTerminate = [&](TMivoThread*) { ++completions; };
    t->Resume();
    return t;
  };
  TMivoThread* slow = start("slow");
  TMivoThread* fast = start("fast");
  auto& dispatcher = TMainThreadDispatcher::Instance();
  while (server.RequestCount() < 2 || dispatcher.PendingCount() < 1)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  TMivoThread::FreeWorkers({slow, fast});
  dispatcher.ProcessPending();
  EXPECT_EQ(completions, 0);
}

TEST_F(MivoThreadTest, StartPageItemsSendThreeLinesAndKeepTheServersCode) {
  const std::string path = "/scripts/MivoDODWebSrvP.dll/StartPageItems";
  std::vector<TRemoteActionEntry> log;
  SetRemoteActionLog([&](const TRemoteActionEntry& e) { log.push_back(e); });
  struct Case {
    const char* what;
    THttpTestReply reply;
    bool failed;
    std::int32_t code;
    const char* message;
    bool loaded;
  } cases[] = {
      {"items", Zipped("<StartPage><FeaturedNewsID>12</FeaturedNewsID><FeaturedArticleID>34</FeaturedArticleID>"
                       "<MarketWrapURL>http://wrap/x?a=1&amp;b=2</MarketWrapURL><Markets>ASX,NYSE,LSE</Markets>"
                       "</StartPage>"),
       false, 0, "", true},
      {"-41", Plain("", {{"ErrorCode", "-41"}, {"ErrorMessage", "not shown"}}), true, -41, "", false},
      {"-101 is a failure here", Plain("<a/>", {{"ErrorCode", "-101"}, {"ErrorMessage", "busy"}}), true, -101, "busy",
       false},
      {"another code", Plain("", {{"ErrorCode", "9"}, {"ErrorMessage", "Down"}}), true, 9, "Down", false},
      {"cut walk", Zipped("<StartPage><FeaturedNewsID>12</FeaturedNewsID><Mark"), true, 0, nullptr, false},
      {"a number that is not", Zipped("<s><FeaturedNewsID>x</FeaturedNewsID></s>"), true, 0, nullptr, false},
  };
  for (auto& c : cases) {
    server.Handle(path, [&](const THttpTestRequest&) { return c.reply; });
    log.clear();
    TStartPageData data;
    data.FeaturedNewsID = -7;
    int loadedCalls = 0;
    auto* t = new TStartPageItemsThread;
    t->AccountName = "acct";
    t->Password = "never sent";
    t->Data = &data;
    t->OnItemsLoaded = [&](TStartPageItemsThread* w) {
      ++loadedCalls;
      EXPECT_EQ(w->Data, &data);
    };
    const TOutcome out = RunWorker<TStartPageItemsThread>(t);
    EXPECT_EQ(out.Failed, c.failed) << c.what;
    EXPECT_EQ(out.ErrorCode, c.code) << c.what;
    if (c.message) {
      EXPECT_EQ(out.ErrorMessage, c.message) << c.what;
    }
    EXPECT_EQ(loadedCalls, c.loaded ? 1 : 0) << c.what;
    if (c.loaded) {
      EXPECT_EQ(data.FeaturedNewsID, 12);
      EXPECT_EQ(data.FeaturedArticleID, 34);
      EXPECT_EQ(data.MarketWrapURL, "http://wrap/x?a=1&b=2");
      EXPECT_EQ(data.Markets, (std::vector<std::string>{"ASX", "NYSE", "LSE"}));
    } else {
      EXPECT_EQ(data.FeaturedNewsID, -7) << c.what;  // untouched
    }
    ASSERT_EQ(log.size(), 2u) << c.what;
    EXPECT_EQ(log[0].Kind, 2);
    EXPECT_EQ(log[0].Caption1, "StartPage");
    EXPECT_EQ(log[0].Caption2, "Mivo");
    EXPECT_EQ(log[1].Kind, 3);
    EXPECT_EQ(log[1].RequestId, log[0].RequestId);
    EXPECT_EQ(log[1].Failed, c.failed) << c.what;
    EXPECT_EQ(log[1].ErrorCode, c.code) << c.what;
    delete t;
    const auto requests = server.Requests();
    EXPECT_EQ(requests.back().Version, "HTTP/1.0");
    EXPECT_EQ(requests.back().Body, "AccountName=acct\r\nProductNumber=34\r\nProductVersion=" +
                                        ProgramProductVersion() + "\r\n");
  }
  SetRemoteActionLog({});
  // Without a record nothing is asked.
  const std::size_t before = server.RequestCount();
  auto* t = new TStartPageItemsThread;
  RunWorker<TStartPageItemsThread>(t);
  delete t;
  EXPECT_EQ(server.RequestCount(), before);
}

TEST_F(MivoThreadTest, TheExitMessageSendsSixLinesWithPassword) {
  const std::string path = "/scripts/MivoDataUpdateWebSrvP.dll/ExitMessage";
  server.Handle(path, [](const THttpTestRequest&) { return Plain("ignored", {{"ErrorCode", "-41"}}); });
  SendExitMessageTo(server.HostPort(), "acct", "secret", "0A0B0C0D", {});
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Target, path);
  EXPECT_EQ(requests[0].Version, "HTTP/1.0");
  EXPECT_EQ(requests[0].Body, "AccountName=acct\r\nPassword=secret\r\nUniqueID=0A0B0C0D\r\nProductNumber=34\r\n"
                              "ProductVersion=" + ProgramProductVersion() + "\r\nFileVersion=" +
                              ProgramFileVersion() + "\r\n");
  // Through the settings and the server list, as the main window sends it.
  KelvarnSettings()->SetLoginID("login1");
  KelvarnSettings()->SetLoginPassword("pw1");
  SendExitMessage();
  requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Body.rfind("AccountName=login1\r\nPassword=pw1\r\nUniqueID=", 0), 0u);
  // Failures are never reported; line breaks send nothing.
  server.Handle(path, [](const THttpTestRequest&) { THttpTestReply r; r.Drop = true; return r; });
  EXPECT_NO_THROW(SendExitMessageTo(server.HostPort(), "a", "b", "c", {}));
  EXPECT_NO_THROW(SendExitMessageTo(server.HostPort(), "a\r\nPWD=x", "b", "c", {}));
  EXPECT_NO_THROW(SendExitMessageTo("", "a", "b", "c", {}));
  EXPECT_EQ(server.RequestCount(), 3u);
}

TEST_F(MivoThreadTest, TheConnectionSettingsProxyAndTheSharedPieces) {
  // A plain loopback server stands in for the proxy of the settings: the
  // https request asks it for a tunnel to the server's port 443.
  HttpTestServer proxy;
  KelvarnSettings()->SetUseProxy(true);
  KelvarnSettings()->SetProxyAdvanced(false);
  KelvarnSettings()->SetProxyAddress("127.0.0.1");
  KelvarnSettings()->SetProxyPort(proxy.Port());
  mainDb.Servers = {{"MIVO Demand Server", "demand.example.invalid"}};
  TMainDatabase::FreeSingletons();
  const TSeen seen = RunRecording();
  KelvarnSettings()->SetUseProxy(false);
  EXPECT_TRUE(seen.Outcome.Failed);  // this proxy refuses the tunnel
  ASSERT_EQ(proxy.RequestCount(), 1u);
  EXPECT_EQ(proxy.Requests()[0].Method, "CONNECT");
  EXPECT_EQ(proxy.Requests()[0].Target, "demand.example.invalid:443");

  // Request ids from the program-wide counter.
  TMivoThread a(TMivoThread::WithRequestId), b(TMivoThread::WithRequestId), plain;
  EXPECT_GT(a.RequestId, 0);
  EXPECT_EQ(b.RequestId, a.RequestId + 1);
  EXPECT_EQ(plain.RequestId, 0);
  EXPECT_EQ(TMivoThread::MakeGeneralRequest("a=|1|"),
            "<?xml version=|1.0| standalone=|yes| ?><ScanParams><General><r a=|1| /></General></ScanParams>");
  // The main database's tag list is the vocabulary.
  const auto& tags = mainDb.ServiceTagList();
  ASSERT_EQ(tags.size(), 478u);
  EXPECT_EQ(tags[38], "sr_pp");
  EXPECT_EQ(tags[53], "sr_pp");
}

TEST_F(MivoThreadTest, TheRemoteActionLogReachesTheMainWindowsLink) {
  server.Handle("/scripts/MivoDODWebSrvP.dll/StartPageItems",
                [](const THttpTestRequest&) { return Plain("", {{"ErrorCode", "3"}, {"ErrorMessage", "Later"}}); });
  std::vector<std::string> seen;
  SetMainFormRemoteAction([&](std::int32_t kind, std::int32_t, const TRemoteActionTexts& t, std::uint8_t state,
                              const void*) {
    seen.push_back(std::to_string(kind) + " " + t.Name + "/" + t.Source + "/" + t.Description + "/" + t.Detail + " " +
                   std::to_string(state));
  });
  TStartPageData data;
  auto* t = new TStartPageItemsThread;
  t->Data = &data;
  RunWorker<TStartPageItemsThread>(t);
  delete t;
  SetMainFormRemoteAction({});
  EXPECT_EQ(seen, (std::vector<std::string>{"2 StartPage/Mivo// 2", "3 //Later/3 1"}));
}

// An asker's entries leave the main window's log when the asker goes,
// answered or not, each once; an entry it hands on goes with the new asker.
TEST_F(MivoThreadTest, AnAskersEntriesLeaveTheLogWithIt) {
  std::vector<std::string> seen;
  SetMainFormRemoteAction([&](std::int32_t kind, std::int32_t id, const TRemoteActionTexts&, std::uint8_t,
                              const void*) { seen.push_back(std::to_string(kind) + " " + std::to_string(id)); });
  {
    TRemoteActionRows window;
    {
      TRemoteActionRows part;
      part.Log({2, 71, true, "Articles", "Articles", "", 0});
      part.Log({2, 72, true, "Articles", "Articles", "", 0});
      part.Log({3, 71, false, "", "", "", 0});
      part.Log({2, 72, true, "Articles", "Articles", "", 0});  // started afresh
      window.Take(part, 72);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2 71", "2 72", "3 71", "2 72", "4 71"}));
    seen.clear();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"4 72"}));
  SetMainFormRemoteAction({});
}
