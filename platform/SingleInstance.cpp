#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Folders.h"

namespace mivo::platform {

namespace fs = std::filesystem;

namespace {

// Only letters, digits, '-' and '_' reach the file names.
std::string FileNameOf(const std::string& name) {
  std::string s;
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    s += plain ? c : '-';
  }
  return s.empty() ? std::string("instance") : s;
}

bool IsPrivateFolder(const char* path) {
  struct stat st {};
  if (::lstat(path, &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

fs::path InstanceFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) return fs::path(runtime);
  fs::path config = ConfigFolder();
  ForceFolders(config, 0700);
  return config;
}

fs::path InstanceSocketPath(const std::string& name, const fs::path& folder) {
  fs::path p = folder / (FileNameOf(name) + ".sock");
  if (p.native().size() >= sizeof(sockaddr_un::sun_path)) return fs::path();
  return p;
}

bool TInstanceMutex::Create(const std::string& name, const fs::path& folder) {
  Close();
  name_ = name;
  folder_ = folder.empty() ? InstanceFolder() : folder;
  fs::path lock = LockPath();
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  struct stat st {};
  // A lock file of another user would let that user hold us off.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
    ::close(fd);
    return false;
  }
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  // Only a lock held elsewhere says another copy runs; a file system that
  // cannot lock at all leaves no handle, as if there were no lock file.
  if (r != 0 && errno != EWOULDBLOCK) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  exists_ = r != 0;
  return true;
}

void TInstanceMutex::Close() {
  if (fd_ < 0) return;
  ::close(fd_);  // releases the lock with the last descriptor
  fd_ = -1;
  exists_ = false;
}

bool TInstanceMutex::WriteOwnerNote(const std::string& note) {
  if (!IsOwner()) return false;
  if (::ftruncate(fd_, 0) != 0) return false;
  std::size_t done = 0;
  while (done < note.size()) {
    ssize_t n = ::pwrite(fd_, note.data() + done, note.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string TInstanceMutex::ReadOwnerNote() const {
  if (fd_ < 0) return std::string();
  std::string note;
  char buffer[512];
  for (off_t at = 0; note.size() < 4096;) {
    ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    note.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return note;
}

fs::path TInstanceMutex::SocketPath() const { return InstanceSocketPath(name_, folder_); }

fs::path TInstanceMutex::LockPath() const { return folder_ / (FileNameOf(name_) + ".lock"); }

TInstanceMutex& InstanceMutex() {
  static TInstanceMutex mutex;
  return mutex;
}

void CloseInstanceMutex() { InstanceMutex().Close(); }

bool PeerIsSameUser(int socketFd) {
  ucred cred {};
  socklen_t len = sizeof(cred);
  if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred)) return false;
  return cred.uid == ::getuid();
}

bool SendToRunningInstance(const fs::path& socketPath, const std::string& line, int timeoutMs) {
  sockaddr_un addr {};
  if (socketPath.empty() || socketPath.native().size() >= sizeof(addr.sun_path)) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.native().size());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Bounds both the connect (a full backlog) and the write.
  timeval tv {};
  tv.tv_sec = timeoutMs / 1000;
  tv.tv_usec = (timeoutMs % 1000) * 1000;
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
  int r;
  do {
    r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
  } while (r != 0 && errno == EINTR);
  // Only a copy of our own user hears from us.
  bool sent = r == 0 && PeerIsSameUser(fd);
  const std::string data = line + "\n";
  for (std::size_t done = 0; sent && done < data.size();) {
    ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) sent = false;
    else done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return sent;
}

bool PostToRunningInstance(const fs::path& socketPath, std::int32_t message) {
  return SendToRunningInstance(socketPath, std::to_string(message));
}

}  // namespace mivo::platform
