// The dial-up manager with a fake backend, and the connection dialer against
// the loopback HTTP and FTP servers with a fake server probe.
#include <gtest/gtest.h>

#include <memory>

#include "online/ConnectionDialer.h"
#include "online/RASManager.h"
#include "tests/online/FakeRasBackend.h"
#include "tests/online/OnlineFixture.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/FtpTestServer.h"

namespace mivo::test {
namespace {

TEST(RASManager, WithoutADialUpLibraryNothingIsAvailable) {
  TRASManager ras;
  EXPECT_FALSE(ras.Available());
  ras.SetEntry("Dial Mivo");
  ras.Connect();
  EXPECT_FALSE(ras.IsConnected());
  EXPECT_TRUE(ras.GetEntries().empty());
  EXPECT_TRUE(ras.GetConnections().empty());
}

TEST(RASManager, TheTimeOutFiresOnceItsTicksAfterADial) {
  auto backend = std::make_shared<TFakeRasBackend>();
  TRasBackendScope scope(backend);
  TRASManager ras;
  ASSERT_TRUE(ras.Available());
  int fired = 0;
  ras.OnTimeout = [&] { ++fired; };
  ras.SetTimeout(180);
  ras.SetEntry("Dial Mivo");
  EXPECT_EQ(ras.EntryName(), "Dial Mivo");
  ras.Connect();
  ASSERT_TRUE(ras.IsConnected());
  EXPECT_TRUE(ras.TimerRunning());
  for (int i = 0; i < 179; ++i) ras.Tick();
  EXPECT_EQ(fired, 0);
  ras.Tick();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(ras.Timeout(), 0);
  for (int i = 0; i < 400; ++i) ras.Tick();
  EXPECT_EQ(fired, 1);
  // Set anew, it fires again.
  ras.SetTimeout(2);
  ras.Tick();
  EXPECT_EQ(fired, 2);
  ras.HangUp();
  EXPECT_FALSE(ras.IsConnected());
  EXPECT_FALSE(ras.TimerRunning());
  EXPECT_EQ(backend->hangUps, std::vector<std::uintptr_t>{100});
}

TEST(RASManager, ANegativeTimeOutIsRefusedWithTheMessage) {
  DialogRecorder dialogs;
  TRASManager ras;
  ras.SetTimeout(180);
  ras.SetTimeout(-1);
  EXPECT_EQ(ras.Timeout(), 180);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "RASManager: Invalid Timeout value (0..MaxInt)");
  EXPECT_EQ(dialogs.shown[0].buttons, TMsgDlgButtons{mbOK});
  ras.SetTimeout(0);
  EXPECT_EQ(ras.Timeout(), 0);
}

TEST(RASManager, AnEntryAlreadyConnectedIsNeitherDialledNorRestarted) {
  auto backend = std::make_shared<TFakeRasBackend>();
  backend->connections = {{"Dial Mivo", 7}};  // made by another program
  TRasBackendScope scope(backend);
  TRASManager ras;
  ras.SetEntry("Dial Mivo");
  EXPECT_EQ(ras.Handle(), 7u);
  ras.Connect();
  EXPECT_TRUE(backend->dials.empty());
  EXPECT_FALSE(ras.TimerRunning());
  EXPECT_EQ(ras.GetConnections(), std::vector<std::string>{"Dial Mivo"});
  // A failed dial reports its code and leaves nothing connected.
  backend->connections.clear();
  backend->failDial = true;
  int error = 0;
  ras.OnError = [&](int e) { error = e; };
  ras.Connect();
  EXPECT_EQ(error, 678);
  EXPECT_FALSE(ras.IsConnected());
  // An unknown entry is not selected.
  ras.SetEntry("Unknown");
  EXPECT_EQ(ras.EntryName(), "Dial Mivo");
}

// A probe that answers from a table and counts its pings.
class TFakeProbe : public IServerProbe {
public:
  bool Ping(const std::string& Address, std::string& Status) override {
    pinged.push_back(Address);
    const bool ok = answering.count(Address) > 0;
    Status = ok ? "Echo Success" : "Time Out";
    return ok;
  }
  std::chrono::milliseconds RetryPause(std::chrono::milliseconds) override { return std::chrono::milliseconds(0); }
  std::set<std::string> answering;
  std::vector<std::string> pinged;
};

class DialerTest : public OnlineFixture {
protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    previousProbe_ = SetServerProbe(probe);
    mainDb.Servers = {{"MIVO Primary Server", "127.0.0.1:" + std::to_string(server.Port())},
                      {"MIVO Second Server", "127.0.0.2"}};
  }
  void TearDown() override {
    SetServerProbe(previousProbe_);
    OnlineFixture::TearDown();
  }
  std::shared_ptr<TFakeProbe> probe = std::make_shared<TFakeProbe>();
  FtpTestServer ftpServer;

private:
  std::shared_ptr<IServerProbe> previousProbe_;
};

TEST_F(DialerTest, WithAProxyTheFirstServerIsTakenWithoutAPing) {
  TConnectionDialer dialer;
  dialer.UseProxy = true;
  dialer.NoServerPing = false;
  std::string address;
  ASSERT_TRUE(dialer.FindServer(address));
  EXPECT_EQ(address, mainDb.Servers[0].second);
  EXPECT_TRUE(probe->pinged.empty());
  // Without a proxy and with pings, a silent server is pinged twice and the next one is taken.
  dialer.UseProxy = false;
  probe->answering = {"127.0.0.2"};
  ASSERT_TRUE(dialer.FindServer(address));
  EXPECT_EQ(address, "127.0.0.2");
  EXPECT_EQ(probe->pinged, (std::vector<std::string>{mainDb.Servers[0].second, mainDb.Servers[0].second, "127.0.0.2"}));
  probe->answering.clear();
  EXPECT_FALSE(dialer.FindServer(address));
  EXPECT_EQ(address, "");
}

TEST_F(DialerTest, ABlankProxyUserNameSendsNoCredentials) {
  TConnectionDialer dialer;
  dialer.UseProxy = true;
  dialer.ProxyAddress = "proxy.local";
  dialer.ProxyPort = 8080;
  dialer.ProxyUsername = "   ";
  dialer.ProxyPassword = "secret";
  ASSERT_TRUE(dialer.Connect(false));
  EXPECT_EQ(dialer.HTTP().Settings.ProxyAddress, "proxy.local");
  EXPECT_EQ(dialer.HTTP().Settings.ProxyPort, 8080);
  EXPECT_EQ(dialer.HTTP().Settings.ProxyUser, "");
  EXPECT_EQ(dialer.HTTP().Settings.ProxyPassword, "");
  EXPECT_EQ(dialer.FTP().ProxyName, "ftp=proxy.local:8080");
  // Per-protocol proxies and real credentials.
  dialer.ProxyAdvanced = true;
  dialer.ProxyUsername = "me";
  dialer.ProxyHTTPAddress = "http.proxy";
  dialer.ProxyHTTPPort = 3128;
  dialer.ProxyFTPAddress = "ftp.proxy";
  dialer.ProxyFTPPort = 2121;
  ASSERT_TRUE(dialer.Connect(false));
  EXPECT_EQ(dialer.HTTP().Settings.ProxyAddress, "http.proxy");
  EXPECT_EQ(dialer.HTTP().Settings.ProxyPort, 3128);
  EXPECT_EQ(dialer.HTTP().Settings.ProxyUser, "me");
  EXPECT_EQ(dialer.FTP().ProxyName, "ftp=ftp.proxy:2121");
  // Without a proxy every proxy value is cleared.
  dialer.UseProxy = false;
  ASSERT_TRUE(dialer.Connect(false));
  EXPECT_EQ(dialer.HTTP().Settings.ProxyAddress, "");
  EXPECT_EQ(dialer.HTTP().Settings.ProxyUser, "");
  EXPECT_EQ(dialer.FTP().ProxyName, "");
}

TEST_F(DialerTest, DisconnectWithoutFtpHangsUpOnlyWhatItDialled) {
  auto backend = std::make_shared<TFakeRasBackend>();
  TRasBackendScope scope(backend);
  server.Handle("/MIVOKelvarn/Build.asp", [](const THttpTestRequest&) { return Plain("BUILD OK", {}); });
  {
    TConnectionDialer dialer;
    dialer.ModemConnection = true;
    dialer.AutoDisconnect = true;
    dialer.DUNEntry = "Dial Mivo";
    ASSERT_TRUE(dialer.Connect(false));
    EXPECT_TRUE(dialer.Dialled());
    EXPECT_EQ(backend->dials, std::vector<std::string>{"Dial Mivo"});
    std::string reply;
    ASSERT_TRUE(dialer.HttpGet("MIVOKelvarn/Build.asp?x=1", reply));
    EXPECT_EQ(reply, "BUILD OK");
    EXPECT_FALSE(dialer.HttpGet("MIVOKelvarn/Missing.asp", reply));
    EXPECT_TRUE(dialer.Disconnect());
    EXPECT_FALSE(dialer.FTPConnected());
    EXPECT_EQ(backend->hangUps.size(), 1u);
    EXPECT_EQ(ftpServer.Logins(), 0);
    EXPECT_TRUE(ftpServer.Commands().empty());
  }
  // A connection that was there before is used and left up.
  backend->connections = {{"Dial Mivo", 9}};
  backend->hangUps.clear();
  TConnectionDialer dialer;
  dialer.ModemConnection = true;
  dialer.AutoDisconnect = true;
  dialer.DUNEntry = "Dial Mivo";
  ASSERT_TRUE(dialer.Connect(false));
  EXPECT_FALSE(dialer.Dialled());
  EXPECT_TRUE(dialer.Disconnect());
  EXPECT_TRUE(backend->hangUps.empty());
  // A dial that fails fails the connection.
  backend->connections.clear();
  backend->failDial = true;
  EXPECT_FALSE(dialer.Connect(false));
}

TEST_F(DialerTest, FilesComeByFtpFromTheChosenServer) {
  ftpServer.AddFile("/builds/data.zip", "built data");
  ftpServer.SetAnonymousPassword("test-ftp-password");
  KelvarnSettings()->SetFTPPassword("test-ftp-password");
  TConnectionDialer dialer;
  dialer.LoadSettings(true);
  EXPECT_TRUE(dialer.Active());
  EXPECT_TRUE(dialer.NoServerPing);
  dialer.FTP().Port = ftpServer.Port();
  dialer.Passive = true;
  TempDir local;
  EXPECT_FALSE(dialer.GetFile("builds/data.zip", (local / "data.zip").string()));  // not connected
  ASSERT_TRUE(dialer.Connect(true));
  ASSERT_TRUE(dialer.FTPConnected());
  EXPECT_EQ(dialer.FTP().HostName, "127.0.0.1");
  // Resumed from what is there already.
  WriteFileBytes(local / "data.zip", "built");
  ASSERT_TRUE(dialer.GetFile("builds/data.zip", (local / "data.zip").string()));
  EXPECT_EQ(ReadFileBytes(local / "data.zip"), "built data");
  EXPECT_EQ(ftpServer.CommandsOf("REST").back(), "REST 5");
  EXPECT_FALSE(dialer.GetFile("builds/none.zip", (local / "none.zip").string()));
  EXPECT_TRUE(dialer.Disconnect());
  EXPECT_FALSE(dialer.FTPConnected());
  KelvarnSettings()->SetFTPPassword("");
}

}  // namespace
}  // namespace mivo::test
