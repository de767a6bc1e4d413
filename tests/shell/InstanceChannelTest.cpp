#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/SingleInstance.h"
#include "platform/qt/WindowUtils.h"
#include "shell/forms/InstanceChannel.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using platform::PostToRunningInstance;
using platform::SendToRunningInstance;

TEST(InstanceChannel, ActivationAndMessagesArriveFromOurOwnUser) {
  test::TempDir dir;
  fs::path path = dir / "Mivo-Desk.sock";
  TInstanceServer server;
  ASSERT_TRUE(server.Start(path));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  int activations = 0;
  std::vector<int> messages;
  QObject::connect(&server, &TInstanceServer::activateRequested, [&] { ++activations; });
  QObject::connect(&server, &TInstanceServer::messageReceived, [&](int m) { messages.push_back(m); });

  // The client blocks, so it runs on its own thread while this one serves.
  bool sent = false;
  std::thread client([&] {
    sent = platform::ActivateRunningInstance("TfrmMain", "Mivo Desk", path) && PostToRunningInstance(path, 700) &&
           PostToRunningInstance(path, 701) &&
           SendToRunningInstance(path, "999") && SendToRunningInstance(path, "rm -rf /");
  });
  // Each line comes on a connection of its own; they may be served in any order.
  EXPECT_TRUE(
      test::Until([&] { return messages.size() == 2 && activations == 1; }, std::chrono::seconds(60), test::kQtEvents));
  client.join();
  test::ServeFor(std::chrono::milliseconds(100), test::kQtEvents);
  EXPECT_TRUE(sent);
  EXPECT_EQ(activations, 1);
  std::sort(messages.begin(), messages.end());
  EXPECT_EQ(messages, (std::vector<int>{700, 701}));
  EXPECT_EQ(server.RefusedCount(), 0);
}

TEST(InstanceChannel, ASecondStartBringsTheRunningCopysMainWindowBack) {
  // The instance lock and the running copy's socket in a private runtime folder.
  test::TempDir run;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedRuntime = runtime ? runtime : "";
  setenv("XDG_RUNTIME_DIR", run.Path().c_str(), 1);
  const std::string title = "Mivo Desk";

  // No running copy: nothing answers, nothing happens.
  EXPECT_FALSE(platform::ActivateRunningInstance("QMainWindow", title));

  platform::TInstanceMutex mutex;
  ASSERT_TRUE(mutex.Create(title));
  ASSERT_TRUE(mutex.IsOwner());
  TInstanceServer server;
  ASSERT_TRUE(server.Start(mutex.SocketPath()));
  server.ActivateOnRequest("QMainWindow", title);
  QMainWindow main;
  main.setWindowTitle(QString::fromStdString(title + " - Chart"));
  main.showMinimized();
  QApplication::processEvents();

  // The second start finds the socket by the title alone.
  EXPECT_TRUE(platform::ActivateRunningInstance("QMainWindow", title));
  EXPECT_TRUE(test::Until([&] { return !main.isMinimized(); }, std::chrono::seconds(60), test::kQtEvents));
  mutex.Close();
  if (runtime)
    setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

TEST(InstanceChannel, AStaleSocketOfAnEndedCopyIsReplaced) {
  test::TempDir dir;
  fs::path path = dir / "Mivo-Desk.sock";
  {
    TInstanceServer first;
    ASSERT_TRUE(first.Start(path));
  }
  test::WriteFileBytes(path, "");  // left behind
  TInstanceServer second;
  EXPECT_TRUE(second.Start(path));
}

TEST(InstanceChannel, ConnectionsOfAnotherUserAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run a client as another user";
  test::TempDir dir;
  ::chmod(dir.Path().c_str(), 0755);
  fs::path path = dir / "Mivo-Desk.sock";
  TInstanceServer server;
  ASSERT_TRUE(server.Start(path));
  ::chmod(path.c_str(), 0666);  // as if the file's mode had been loosened
  int messages = 0;
  QObject::connect(&server, &TInstanceServer::messageReceived, [&](int) { ++messages; });
  pid_t pid = fork();
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) _exit(3);
    // The server may already have refused and closed the connection: no SIGPIPE.
    const char line[] = "701\n";
    (void)::send(fd, line, sizeof(line) - 1, MSG_NOSIGNAL);
    ::sleep(1);
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(test::Until([&] { return server.RefusedCount() == 1; }, std::chrono::seconds(60), test::kQtEvents));
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  test::ServeFor(std::chrono::milliseconds(100), test::kQtEvents);
  EXPECT_EQ(messages, 0);
}

}  // namespace
}  // namespace mivo
