#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Http.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"

using namespace mivo;
using namespace mivo::platform;
using mivo::test::HttpTestServer;
using mivo::test::THttpTestReply;
using mivo::test::THttpTestRequest;

namespace {

THttpTestReply Text(const std::string& body, std::vector<std::pair<std::string, std::string>> headers = {}) {
  THttpTestReply r;
  r.Body = body;
  r.Headers = std::move(headers);
  return r;
}

THttpErrorKind KindOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const EHttpError& e) {
    return e.Kind;
  }
  ADD_FAILURE() << "no error";
  return hekLocal;
}

}  // namespace

TEST(Http, GetPostAndHeadersByName) {
  HttpTestServer server;
  server.Handle("/get", [](const THttpTestRequest&) { return Text("hello", {{"ErrorCode", "-41"}, {"X-Two", "a"}}); });
  server.Handle("/post", [](const THttpTestRequest& q) { return Text("got " + q.Body); });
  THttpClient client;
  const std::string base = "http://" + server.HostPort();

  THttpReply r = client.Get(base + "/get?x=1");
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Body, "hello");
  EXPECT_EQ(r.Header("errorcode"), "-41");
  EXPECT_EQ(r.Header("ERRORCODE"), "-41");
  EXPECT_TRUE(r.HasHeader("x-two"));
  EXPECT_FALSE(r.HasHeader("ErrorMessage"));
  EXPECT_EQ(r.Header("ErrorMessage"), "");

  const std::string raw = "A=1\r\nB=<x y=|2|> & =\r\n";
  r = client.PostRaw(base + "/post", raw);
  EXPECT_EQ(r.Body, "got " + raw);
  r = client.PostForm(base + "/post", {{"a b", "1&2"}, {"c", "é="}});
  EXPECT_EQ(r.Body, "got a%20b=1%262&c=%C3%A9%3D");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Method, "GET");
  EXPECT_EQ(requests[0].Target, "/get?x=1");
  EXPECT_EQ(requests[1].Method, "POST");
  EXPECT_EQ(requests[1].Version, "HTTP/1.0");  // raw posts go as HTTP/1.0
  EXPECT_EQ(requests[1].Body, raw);
  EXPECT_EQ(requests[1].Header("Expect"), "");
  EXPECT_EQ(requests[2].Version, "HTTP/1.1");
  EXPECT_EQ(requests[2].Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST(Http, StatusCodesAreRepliesAndRedirectsAreNotFollowed) {
  HttpTestServer server;
  server.Handle("/moved", [](const THttpTestRequest&) {
    THttpTestReply r = Text("moved");
    r.Status = 302;
    r.Headers = {{"Location", "/elsewhere"}};
    return r;
  });
  THttpClient client;
  THttpReply r = client.Get("http://" + server.HostPort() + "/moved");
  EXPECT_EQ(r.Status, 302);
  r = client.Get("http://" + server.HostPort() + "/none");
  EXPECT_EQ(r.Status, 404);
  ASSERT_EQ(server.RequestCount(), 2u);  // /elsewhere never asked for
}

TEST(Http, BodyIntoAFile) {
  HttpTestServer server;
  const std::string big(300000, 'z');
  server.Handle("/file", [&](const THttpTestRequest&) { return Text(big); });
  server.Handle("/cut", [&](const THttpTestRequest&) {
    THttpTestReply r = Text(big);
    r.CutBodyAt = 1000;
    return r;
  });
  test::TempDir dir;
  THttpClient client;
  THttpReply r = client.GetToFile("http://" + server.HostPort() + "/file", dir / "out.bin");
  EXPECT_TRUE(r.Body.empty());
  EXPECT_EQ(test::ReadFileBytes(dir / "out.bin"), big);
  EXPECT_EQ(KindOf([&] { client.GetToFile("http://" + server.HostPort() + "/cut", dir / "cut.bin"); }), hekProtocol);
  EXPECT_FALSE(std::filesystem::exists(dir / "cut.bin"));  // no half file left
}

TEST(Http, FailuresByKind) {
  HttpTestServer server;
  server.Handle("/drop", [](const THttpTestRequest&) {
    THttpTestReply r;
    r.Drop = true;
    return r;
  });
  server.Handle("/slow", [](const THttpTestRequest&) {
    THttpTestReply r = Text("late");
    r.DelayMs = 3000;
    return r;
  });
  THttpSettings settings;
  settings.ReadTimeoutMs = 300;
  THttpClient client(settings);
  const std::string base = "http://" + server.HostPort();
  EXPECT_EQ(KindOf([&] { client.Get(base + "/drop"); }), hekProtocol);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(KindOf([&] { client.Get(base + "/slow"); }), hekTimeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
  EXPECT_THROW(client.Get("http:///scripts/x.dll/verb"), EHttpError);  // no host
  EXPECT_EQ(KindOf([&] { client.Get("ftp://127.0.0.1/x"); }), hekLocal);
  // A closed port: nobody listens there once the server is gone.
  int port;
  {
    HttpTestServer gone;
    port = gone.Port();
  }
  EXPECT_EQ(KindOf([&] { client.Get("http://127.0.0.1:" + std::to_string(port) + "/"); }), hekConnect);
}

TEST(Http, CancelEndsTheRunningCall) {
  HttpTestServer server;
  server.Handle("/slow", [](const THttpTestRequest&) {
    THttpTestReply r = Text("late");
    r.DelayMs = 10000;
    return r;
  });
  THttpClient client;
  std::thread canceller([&] {
    while (server.RequestCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    client.Cancel();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(KindOf([&] { client.PostRaw("http://" + server.HostPort() + "/slow", "x"); }), hekCancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000));
  canceller.join();
  EXPECT_EQ(KindOf([&] { client.Get("http://" + server.HostPort() + "/slow"); }), hekCancelled);
  client.ResetCancel();
}

TEST(Http, TlsWithCertificateChecks) {
  HttpTestServer server(true);
  server.Handle("/s", [](const THttpTestRequest& q) { return Text(q.OverTls ? "secure" : "plain"); });
  const std::string url = "https://" + server.HostPort() + "/s";
  THttpClient untrusted;
  EXPECT_EQ(KindOf([&] { untrusted.Get(url); }), hekTls);  // self-signed: refused

  test::TempDir dir;
  test::WriteFileBytes(dir / "ca.pem", server.CertificatePem());
  THttpSettings settings;
  settings.CaFile = (dir / "ca.pem").string();
  THttpClient trusted(settings);
  EXPECT_EQ(trusted.Get(url).Body, "secure");
  // The certificate names 127.0.0.1, not localhost.
  EXPECT_EQ(KindOf([&] { trusted.Get("https://localhost:" + std::to_string(server.Port()) + "/s"); }), hekTls);
}

TEST(Http, ProxyCarriesTheRequest) {
  // The loopback server stands in for the proxy: it sees the full address.
  HttpTestServer proxy;
  proxy.SetDefault([](const THttpTestRequest& q) { return Text("via proxy " + q.Target); });
  THttpSettings settings;
  settings.ProxyAddress = "127.0.0.1";
  settings.ProxyPort = proxy.Port();
  THttpClient client(settings);
  EXPECT_EQ(client.Get("http://example.invalid/scripts/a.dll/b").Body, "via proxy http://example.invalid/scripts/a.dll/b");
}
