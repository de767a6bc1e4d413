// The FTP client against the loopback FTP server: name rules, folder changes,
// the error texts of failed logins and connections, silent and raising
// modes, and byte progress up to the file's size.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "online/SimpleFTP.h"
#include "tests/support/FtpTestServer.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

// A loopback port nobody listens on: bound by the system, then let go.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

class SimpleFtpTest : public ::testing::Test {
protected:
  void SetUp() override {
    server.AddFile("/data/a.zip", "first file");
    server.AddFile("/data/sub/b.zip", "second");
    server.AddFile("/top.txt", "at the top");
    ftp.HostName = "127.0.0.1";
    ftp.Port = server.Port();
    ftp.UserName = "anonymous";
    ftp.Password = "test-only";
    ftp.Passive = true;
    ftp.LocalDir = local.Path().string();
  }
  std::vector<std::string> CwdArguments() const {
    std::vector<std::string> out;
    for (const std::string& c : server.CommandsOf("CWD")) out.push_back(c.substr(4));
    return out;
  }
  FtpTestServer server;
  TempDir local;
  TSimpleFTP ftp;
};

TEST(SimpleFtpNames, TheTextHelpersOfThePathRules) {
  EXPECT_EQ(ReverseText("abc"), "cba");
  EXPECT_EQ(LastPos('/', "a/b/c"), 4u);
  EXPECT_EQ(LastPos('/', "abc"), 0u);
  EXPECT_EQ(WithTrailingBackslash("C:\\x"), "C:\\x\\");
  EXPECT_EQ(WithTrailingBackslash("C:\\x\\"), "C:\\x\\");
  const std::pair<std::string, std::string> stripped[] = {
      {"/", "/"}, {"\\", "\\"}, {"data/", "data"}, {"data\\", "data"}, {"data", "data"}, {"a//", "a/"}, {"", ""}};
  for (const auto& [in, out] : stripped) EXPECT_EQ(WithoutTrailingSlash(in), out) << in;
  EXPECT_EQ(LastSlashPart("data/sub/b.zip"), "b.zip");
  EXPECT_EQ(LastSlashPart("b.zip"), "b.zip");
  EXPECT_EQ(LastSlashPart("data/"), "");
  EXPECT_EQ(WinInetStateText(wsConnected, "h"), "Connected to h");
  EXPECT_EQ(WinInetStateText(wsNoConnection, "h"), "No connection");
  EXPECT_EQ(WinInetStateText(9, "h"), "Unknown state!  Contact support ...");
  EXPECT_EQ(WinInetErrorText(12345, "h", "u"), "General Connection Error to h");
}

TEST(SimpleFtpNames, AConnectTimeOutOfZeroReadsBackAsTheDefault) {
  TSimpleFTP ftp;
  EXPECT_EQ(ftp.ConnectTimeout(), 300000);
  ftp.SetConnectTimeout(0);
  EXPECT_EQ(ftp.ConnectTimeout(), 300000);
  ftp.SetConnectTimeout(1500);
  EXPECT_EQ(ftp.ConnectTimeout(), 1500);
  EXPECT_EQ(ftp.ConnectRetries(), 3);
  EXPECT_EQ(ftp.State(), wsNoConnection);
  EXPECT_EQ(ftp.LastResponseText(), "No error description available");
}

TEST_F(SimpleFtpTest, AFolderAndNameGoesIntoTheLocalFolderUnderItsNameAlone) {
  std::vector<int> states;
  ftp.OnStateChange = [&](int s) { states.push_back(s); };
  ASSERT_TRUE(ftp.Connect());
  EXPECT_EQ(ftp.State(), wsConnected);
  EXPECT_NE(ftp.WelcomeText().find("230"), std::string::npos);
  EXPECT_TRUE(ftp.GetFile("data/sub/b.zip"));
  EXPECT_EQ(ReadFileBytes(local / "b.zip"), "second");
  EXPECT_FALSE(fs::exists(local / "data"));
  // A plain name comes from the current server folder.
  ASSERT_TRUE(ftp.ChangeDir("data"));
  EXPECT_EQ(ftp.GetRemoteDir(), "data");
  EXPECT_TRUE(ftp.GetFile("a.zip"));
  EXPECT_EQ(ReadFileBytes(local / "a.zip"), "first file");
  EXPECT_EQ(server.CommandsOf("RETR").back(), "RETR a.zip");
  EXPECT_EQ(CwdArguments().back(), "data");
  EXPECT_TRUE(ftp.Disconnect());
  EXPECT_EQ(ftp.State(), wsNoConnection);
  EXPECT_EQ(states, (std::vector<int>{wsConnecting, wsConnected, wsDisconnecting, wsNoConnection}));
  // One login served every request.
  EXPECT_EQ(server.Logins(), 1);
  EXPECT_EQ(server.CommandsOf("PASS"), std::vector<std::string>{"PASS *****"});
}

TEST_F(SimpleFtpTest, ChangingToTheRootPassesTheSlashAndAFolderLosesItsTrailingSlash) {
  ASSERT_TRUE(ftp.Connect());
  ASSERT_TRUE(ftp.ChangeDir("data/"));
  EXPECT_EQ(CwdArguments().back(), "data");
  ASSERT_TRUE(ftp.ChangeDir("/"));
  EXPECT_EQ(CwdArguments().back(), "/");
  EXPECT_EQ(ftp.GetRemoteDir(), "/");
  EXPECT_TRUE(ftp.GetFile("top.txt"));
  EXPECT_EQ(ReadFileBytes(local / "top.txt"), "at the top");
  // A folder that is not there: false when silent, the message when raising.
  EXPECT_FALSE(ftp.ChangeDir("missing"));
  ftp.SilentExceptions = false;
  try {
    ftp.ChangeDir("missing/");
    ADD_FAILURE() << "no exception";
  } catch (const ESimpleFTPError& e) {
    EXPECT_STREQ(e.what(), "Couldn't change to directory missing/");
  }
  // The file system type is fixed while connected.
  EXPECT_THROW(ftp.SetFileSystemType(ftUnknown), ESimpleFTPError);
  ftp.SilentExceptions = true;
  ftp.SetFileSystemType(ftUnknown);
  EXPECT_EQ(ftp.FileSystemType(), ftUnix);
}

TEST_F(SimpleFtpTest, AFolderSetBeforeConnectingIsEnteredAfterTheLogin) {
  ftp.ChangeDir("data/sub");
  EXPECT_TRUE(server.Commands().empty());
  ASSERT_TRUE(ftp.Connect());
  EXPECT_EQ(CwdArguments().back(), "data/sub");
  EXPECT_TRUE(ftp.GetFile("b.zip"));
  std::vector<std::string> lines;
  ASSERT_TRUE(ftp.List("/data", lines));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("sub"), std::string::npos);
  EXPECT_NE(lines[1].find("a.zip"), std::string::npos);
}

TEST_F(SimpleFtpTest, AnExistingLocalFileIsLeftAloneWhenGetsMayNotOverwrite) {
  ASSERT_TRUE(ftp.Connect());
  WriteFileBytes(local / "a.zip", "mine");
  ftp.FailIfExistsOnGet = true;
  EXPECT_FALSE(ftp.GetFile("data/a.zip"));
  EXPECT_EQ(ReadFileBytes(local / "a.zip"), "mine");
  EXPECT_TRUE(server.CommandsOf("RETR").empty());
  ftp.FailIfExistsOnGet = false;
  EXPECT_TRUE(ftp.GetFile("data/a.zip"));
  EXPECT_EQ(ReadFileBytes(local / "a.zip"), "first file");
}

TEST_F(SimpleFtpTest, AMissingRemoteFileFailsSilentlyOrWithItsText) {
  ASSERT_TRUE(ftp.Connect());
  EXPECT_FALSE(ftp.GetFile("data/none.zip"));
  EXPECT_FALSE(fs::exists(local / "none.zip"));
  EXPECT_EQ(ftp.LastResponseText().substr(0, 3), "550");
  ftp.SilentExceptions = false;
  const std::string target = (local / "none.zip").string();
  try {
    ftp.GetFileTo("data/none.zip", target);
    ADD_FAILURE() << "no exception";
  } catch (const ESimpleFTPError& e) {
    EXPECT_EQ(std::string(e.what()), "Error getting data/none.zip to " + target + ": remote file not found");
  }
  // Names whose last part would leave the local folder are refused.
  for (const char* name : {"data/", "data/.", "data/..", ".."}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(ftp.GetFile(name), ESimpleFTPError);
  }
  ftp.SilentExceptions = true;
  EXPECT_FALSE(ftp.GetFile("data/.."));
  ASSERT_TRUE(ftp.Disconnect());
  EXPECT_FALSE(ftp.GetFile("data/a.zip"));
  ftp.SilentExceptions = false;
  try {
    ftp.GetFile("data/a.zip");
    ADD_FAILURE() << "no exception";
  } catch (const ESimpleFTPError& e) {
    EXPECT_STREQ(e.what(), "Not connected!");
  }
}

// The texts of failed connections and logins, raised or answered as false.
TEST_F(SimpleFtpTest, FailedConnectionsAndLoginsCarryTheirTexts) {
  server.SetLogin("trader", "right");
  struct Case {
    std::string host;
    int port;
    std::string user, password, text;
  };
  const Case cases[] = {
      {"127.0.0.1", ClosedPort(), "anonymous", "x", "Unable to connect to 127.0.0.1"},
      {"no-such-host.invalid", 21, "anonymous", "x", "Unable to resolve host name 'no-such-host.invalid'"},
      {"127.0.0.1", server.Port(), "trader", "wrong", "Bad password connecting to 127.0.0.1"},
      {"127.0.0.1", server.Port(), "nobody", "x", "Bad user name: 'nobody' connecting to 127.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TSimpleFTP client;
    client.HostName = c.host;
    client.Port = c.port;
    client.UserName = c.user;
    client.Password = c.password;
    client.SetConnectTimeout(5000);
    client.SilentExceptions = true;
    EXPECT_FALSE(client.Connect());
    EXPECT_FALSE(client.Connected());
    EXPECT_FALSE(client.HasSession());
    EXPECT_EQ(client.State(), wsNoConnection);
    client.SilentExceptions = false;
    try {
      client.Connect();
      ADD_FAILURE() << "no exception";
    } catch (const EWinInetError& e) {
      EXPECT_EQ(std::string(e.what()), c.text);
    }
  }
  // The right password logs in.
  TSimpleFTP good;
  good.HostName = "127.0.0.1";
  good.Port = server.Port();
  good.UserName = "trader";
  good.OnLogin = [](std::string&, std::string& password) { password = "right"; };
  EXPECT_TRUE(good.Connect());
}

TEST_F(SimpleFtpTest, ProgressRunsUpToTheFileSizeInBothModes) {
  std::string big(20000, 'x');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  server.AddFile("/data/big.zip", big);
  server.SetChunking(4000, 20);
  for (bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    server.ClearCommands();
    TSimpleFTP client;
    client.HostName = "127.0.0.1";
    client.Port = server.Port();
    client.UserName = "anonymous";
    client.Passive = passive;
    client.LocalDir = local.Path().string();
    std::vector<TFTPProgressInfo> seen;
    client.OnTransferProgress = [&](const TFTPProgressInfo& p) { seen.push_back(p); };
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.GetFile("data/big.zip"));
    EXPECT_EQ(ReadFileBytes(local / "big.zip"), big);
    ASSERT_GE(seen.size(), 2u);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].BytesTransferred, seen[i - 1].BytesTransferred);
    EXPECT_EQ(seen.back().BytesTransferred, 20000);
    EXPECT_EQ(seen.back().FileSize, 20000);
    EXPECT_EQ(seen.back().FileName, "big.zip");
    const auto commands = server.Commands();
    const bool sawPassive = std::any_of(commands.begin(), commands.end(), [](const std::string& c) {
      return c.rfind("EPSV", 0) == 0 || c.rfind("PASV", 0) == 0;
    });
    const bool sawActive = std::any_of(commands.begin(), commands.end(), [](const std::string& c) {
      return c.rfind("EPRT", 0) == 0 || c.rfind("PORT", 0) == 0;
    });
    EXPECT_EQ(sawPassive, passive);
    EXPECT_EQ(sawActive, !passive);
    fs::remove(local / "big.zip");
  }
}

}  // namespace
}  // namespace mivo::test
