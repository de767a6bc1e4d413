#include <fcntl.h>
#include <sys/socket.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/FileVersion.h"
#include "platform/ProcessStart.h"
#include "platform/SingleInstance.h"
#include "tests/support/TestSupport.h"

namespace mivo::platform {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

TEST(InstanceMutex, SecondHolderSeesTheNameExistUntilTheFirstCloses) {
  TempDir dir;
  TInstanceMutex first, second;
  ASSERT_TRUE(first.Create("Mivo Desk", dir.Path()));
  EXPECT_TRUE(first.IsOwner());
  EXPECT_FALSE(first.AlreadyExists());
  ASSERT_TRUE(second.Create("Mivo Desk", dir.Path()));
  EXPECT_TRUE(second.AlreadyExists());
  EXPECT_FALSE(second.IsOwner());

  struct stat st {};
  ASSERT_EQ(::stat(first.LockPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(first.SocketPath().parent_path(), dir.Path());

  first.Close();
  TInstanceMutex third;
  ASSERT_TRUE(third.Create("Mivo Desk", dir.Path()));
  EXPECT_TRUE(third.IsOwner());
}

// The lock of a data folder names the owner's socket for starts that see
// another runtime folder; only the owner writes it, and a shorter note
// leaves nothing of a longer one.
TEST(InstanceMutex, TheOwnersNoteIsReadByTheNextHolder) {
  TempDir dir;
  TInstanceMutex first, second;
  ASSERT_TRUE(first.Create("Mivo Desk", dir.Path()));
  EXPECT_EQ(first.ReadOwnerNote(), "");
  ASSERT_TRUE(first.WriteOwnerNote("/run/user/1000/a-much-longer-socket-path.sock"));
  ASSERT_TRUE(first.WriteOwnerNote("/run/user/1000/Mivo-Desk.sock"));
  ASSERT_TRUE(second.Create("Mivo Desk", dir.Path()));
  ASSERT_TRUE(second.AlreadyExists());
  EXPECT_EQ(second.ReadOwnerNote(), "/run/user/1000/Mivo-Desk.sock");
  EXPECT_FALSE(second.WriteOwnerNote("/elsewhere.sock"));
  EXPECT_EQ(first.ReadOwnerNote(), "/run/user/1000/Mivo-Desk.sock");
  TInstanceMutex none;
  EXPECT_FALSE(none.WriteOwnerNote("x"));
  EXPECT_EQ(none.ReadOwnerNote(), "");
}

TEST(InstanceMutex, NoHandleWhenTheLockFileCannotBeOpened) {
  TempDir dir;
  TInstanceMutex m;
  EXPECT_FALSE(m.Create("Mivo Desk", dir.Path() / "missing" / "folder"));
  EXPECT_FALSE(m.HasHandle());
  EXPECT_FALSE(m.AlreadyExists());
}

TEST(InstanceMutex, ALockFileThatIsASymlinkIsRefused) {
  TempDir dir;
  WriteFileBytes(dir / "elsewhere", "");
  fs::create_symlink(dir / "elsewhere", dir / "Mivo-Desk.lock");
  TInstanceMutex m;
  EXPECT_FALSE(m.Create("Mivo Desk", dir.Path()));
}

TEST(InstanceFolder, RuntimeFolderOnlyWhenPrivate) {
  TempDir dir;
  fs::create_directories(dir / "run");
  fs::create_directories(dir / "config");
  ::chmod((dir / "run").c_str(), 0755);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
  EXPECT_EQ(InstanceFolder(), dir / "config" / "MIVO");
  ::chmod((dir / "run").c_str(), 0700);
  EXPECT_EQ(InstanceFolder(), dir / "run");
  unsetenv("XDG_RUNTIME_DIR");
  unsetenv("XDG_CONFIG_HOME");
}

TEST(PeerCredentials, ASocketPairIsOurOwnUser) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  EXPECT_TRUE(PeerIsSameUser(sv[0]));
  ::close(sv[0]);
  ::close(sv[1]);
  EXPECT_FALSE(PeerIsSameUser(-1));
}

// A bare listener at the path, standing in for the running copy.
int ListenAt(const fs::path& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// What the next caller sent before it hung up; "" when none came in time.
std::string AcceptAndRead(int listenFd) {
  pollfd p{listenFd, POLLIN, 0};
  // The caller connected before this is called; the bound only ends a hang.
  if (::poll(&p, 1, 60000) != 1) return "";
  int c = ::accept(listenFd, nullptr, nullptr);
  std::string got;
  char buf[64];
  for (ssize_t n; (n = ::read(c, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  ::close(c);
  return got;
}

TEST(InstanceMessages, LinesReachAListenerOfOurOwnUser) {
  TempDir dir;
  const fs::path path = dir / "Mivo-Desk.sock";
  EXPECT_FALSE(SendToRunningInstance(path, kInstanceActivate));  // nobody listens
  EXPECT_FALSE(SendToRunningInstance(fs::path(), kInstanceActivate));
  EXPECT_FALSE(SendToRunningInstance(dir / std::string(120, 'x'), kInstanceActivate));  // no socket address
  int fd = ListenAt(path);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(SendToRunningInstance(path, kInstanceActivate));
  EXPECT_EQ(AcceptAndRead(fd), "ACTIVATE\n");
  EXPECT_TRUE(PostToRunningInstance(path, 701));
  EXPECT_EQ(AcceptAndRead(fd), "701\n");
  ::close(fd);
}

TEST(InstanceMessages, AListenerOfAnotherUserHearsNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run a listener as another user";
  TempDir dir;
  ::chmod(dir.Path().c_str(), 0777);
  const fs::path path = dir / "Mivo-Desk.sock";
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t pid = fork();
  if (pid == 0) {
    ::close(done[1]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
    int fd = ListenAt(path);
    if (fd < 0 || ::chmod(path.c_str(), 0666) != 0) _exit(3);
    if (::write(ready[1], "r", 1) != 1) _exit(4);
    // Until the sender says it is done (however long a loaded machine takes):
    // a caller that came is a failure, unless it sent nothing at all.
    pollfd p[2] = {{fd, POLLIN, 0}, {done[0], POLLIN, 0}};
    if (::poll(p, 2, 120000) < 1) _exit(5);
    if (!(p[0].revents & POLLIN)) _exit(0);  // nobody came
    int c = ::accept(fd, nullptr, nullptr);
    char buf[16];
    _exit(::read(c, buf, sizeof buf) == 0 ? 0 : 1);
  }
  ASSERT_GT(pid, 0);
  ::close(ready[1]);
  ::close(done[0]);
  char r = 0;
  ASSERT_EQ(::read(ready[0], &r, 1), 1);  // listening
  ::close(ready[0]);
  EXPECT_FALSE(SendToRunningInstance(path, kInstanceActivate));
  ::close(done[1]);  // the sender is done
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

struct VersionCase {
  const char* name;
  std::string content;
  bool found;
  TFileVersionNumbers version;
};

TEST(FileVersion, ReadsTheFirstWellFormedMark) {
  const std::string mark = FileVersionMarkPrefix();
  const VersionCase cases[] = {
      {"plain", "abc" + mark + "10.0.0.1" + std::string(1, '\0') + "xyz", true, {10, 0, 0, 1}},
      {"at end of file", mark + "1.2.3.4", true, {1, 2, 3, 4}},
      {"script line", "#!/bin/sh\n# " + mark + "10.1.65535.7\nexit 0\n", true, {10, 1, 65535, 7}},
      {"bare mark skipped", mark + std::string(1, '\0') + mark + "2.0.0.0", true, {2, 0, 0, 0}},
      {"three parts", mark + "1.2.3" + std::string(1, '\0'), false, {0, 0, 0, 0}},
      {"too large", mark + "1.2.3.65536" + std::string(1, '\0'), false, {0, 0, 0, 0}},
      {"trailing junk", mark + "1.2.3.4x", false, {0, 0, 0, 0}},
      {"no mark", "MIVOFILE 1.2.3.4", false, {0, 0, 0, 0}},
  };
  TempDir dir;
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(dir / "f", c.content);
    std::int32_t a = 9, b = 9, r = 9, d = 9;
    EXPECT_EQ(GetFileVersionNumbers(dir / "f", a, b, r, d), c.found);
    EXPECT_EQ((TFileVersionNumbers{a, b, r, d}), c.version);
  }
  std::int32_t a = 9, b = 9, r = 9, d = 9;
  EXPECT_FALSE(GetFileVersionNumbers(dir / "missing", a, b, r, d));
  EXPECT_EQ((TFileVersionNumbers{a, b, r, d}), (TFileVersionNumbers{0, 0, 0, 0}));
}

TFileVersionInfo SampleInfo() {
  TFileVersionInfo info;
  info.Version = {3, 14, 15, 92};
  info.Strings = {{"CompanyName", "MIVO"}, {"ProductName", "Mivo Desk"}, {"ProductVersion", "3.14"}};
  return info;
}

TEST(FileVersion, TheBlockCarriesTheStringsAfterTheNumbers) {
  TempDir dir;
  const std::string block = FileVersionBlock(SampleInfo());
  WriteFileBytes(dir / "prog", std::string(500, '\x7f') + block + std::string(50, '\0'));
  TFileVersionInfo info;
  ASSERT_EQ(ReadFileVersionInfo(dir / "prog", info), fvrRead);
  EXPECT_EQ(info.Version, SampleInfo().Version);
  EXPECT_TRUE(info.HasStrings);
  EXPECT_EQ(info.Language, 0x0409u);
  EXPECT_EQ(info.CodePage, 0x04E4u);
  EXPECT_EQ(info.Strings, SampleInfo().Strings);

  // Numbers only, as a script carries them: no strings.
  WriteFileBytes(dir / "script", "#!/bin/sh\n# " + FileVersionMark({1, 2, 3, 4}) + "\nexit 0\n");
  ASSERT_EQ(ReadFileVersionInfo(dir / "script", info), fvrRead);
  EXPECT_EQ(info.Version, (TFileVersionNumbers{1, 2, 3, 4}));
  EXPECT_FALSE(info.HasStrings);
  EXPECT_TRUE(info.Strings.empty());

  // Strings cut off, or a translation that is no hex number: the numbers still count.
  std::string badTranslation = block;
  badTranslation.replace(block.find("040904E4"), 8, "0409xxE4");
  for (const std::string& damaged : {block.substr(0, block.size() - 8), badTranslation}) {
    WriteFileBytes(dir / "damaged", damaged);
    EXPECT_EQ(ReadFileVersionInfo(dir / "damaged", info), fvrDamaged);
    EXPECT_EQ(info.Version, SampleInfo().Version);
    EXPECT_FALSE(info.HasStrings);
    TFileVersionNumbers v{};
    EXPECT_TRUE(GetFileVersionNumbers(dir / "damaged", v));
  }
  EXPECT_EQ(ReadFileVersionInfo(dir / "missing", info), fvrNone);
  EXPECT_EQ(info.Version, (TFileVersionNumbers{0, 0, 0, 0}));
}

TEST(FileVersion, MarkAcrossTheReadBlockEdge) {
  TempDir dir;
  const std::string block = FileVersionBlock(SampleInfo());
  const std::string mark = FileVersionMark(SampleInfo().Version);
  for (std::size_t cut : {std::size_t{1}, mark.size() / 2, mark.size() - 1, mark.size() + 10}) {
    SCOPED_TRACE(cut);
    std::string content((1u << 20) - cut, 'z');
    content += block + std::string(100, 'q');
    WriteFileBytes(dir / "big", content);
    TFileVersionInfo info;
    ASSERT_EQ(ReadFileVersionInfo(dir / "big", info), fvrRead);
    EXPECT_EQ(info.Version, (TFileVersionNumbers{3, 14, 15, 92}));
    EXPECT_EQ(info.Strings, SampleInfo().Strings);
  }
  // A file of exactly one block whose mark ends it.
  std::string exact((1u << 20) - mark.size(), 'z');
  WriteFileBytes(dir / "exact", exact + mark);
  TFileVersionNumbers v{};
  EXPECT_TRUE(GetFileVersionNumbers(dir / "exact", v));
}

TEST(FileVersion, ComparesMajorFirst) {
  EXPECT_EQ(CompareFileVersions({10, 0, 0, 1}, {10, 0, 0, 1}), 0);
  EXPECT_GT(CompareFileVersions({10, 0, 0, 2}, {10, 0, 0, 1}), 0);
  EXPECT_LT(CompareFileVersions({9, 99, 99, 99}, {10, 0, 0, 0}), 0);
  EXPECT_GT(CompareFileVersions({10, 1, 0, 0}, {10, 0, 9, 9}), 0);
  EXPECT_EQ(FileVersionText({10, 0, 0, 1}), "10.0.0.1");
}

TEST(ProcessStart, RunsInTheWorkingFolderWithoutOurDescriptors) {
  TempDir dir;
  fs::create_directories(dir / "work");
  fs::path script = dir / "probe";
  WriteFileBytes(script, "#!/bin/sh\npwd > \"$0.cwd\"\nls /proc/$$/fd > \"$0.fds\"\necho \"$#\" > \"$0.argc\"\n");
  ::chmod(script.c_str(), 0700);
  int leaked = ::open(script.c_str(), O_RDONLY);  // inheritable on purpose
  ASSERT_GE(leaked, 3);
  std::string error;
  pid_t pid = StartProcess(script, dir / "work", &error);
  ASSERT_GT(pid, 0) << error;
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::close(leaked);
  EXPECT_EQ(ReadFileBytes(dir / "probe.cwd"), fs::canonical(dir / "work").string() + "\n");
  EXPECT_EQ(ReadFileBytes(dir / "probe.argc"), "0\n");
  std::string fds = ReadFileBytes(dir / "probe.fds");
  EXPECT_EQ(fds.find(std::to_string(leaked) + "\n"), std::string::npos) << fds;

  EXPECT_EQ(StartProcess(dir / "nothing-here", dir.Path(), &error), -1);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace mivo::platform
