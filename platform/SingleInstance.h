#pragma once
// One running copy per user: the stand-in of a named, process-wide mutex is
// an exclusive advisory lock (flock) on a lock file in the user's runtime
// folder. The copy that holds the lock listens on a local socket beside it,
// through which a second start brings it to the front and other programs of
// the same user post it messages.
#include <cstdint>
#include <filesystem>
#include <string>

namespace mivo::platform {

// Where the lock file and the socket live: $XDG_RUNTIME_DIR when it names an
// absolute folder that belongs to this user and is closed to everybody else,
// else ConfigFolder() (created with mode 0700 when missing).
std::filesystem::path InstanceFolder();

class TInstanceMutex {
public:
  TInstanceMutex() = default;
  ~TInstanceMutex() { Close(); }
  TInstanceMutex(const TInstanceMutex&) = delete;
  TInstanceMutex& operator=(const TInstanceMutex&) = delete;

  // Opens (creating, mode 0600) "<folder>/<name>.lock" and tries to take its
  // lock without waiting. False when the file cannot be opened, or its file
  // system cannot lock at all: there is no handle, and the caller goes on as
  // if it were the only copy. An empty
  // folder means InstanceFolder().
  bool Create(const std::string& name, const std::filesystem::path& folder = {});
  // The lock is held by another process (the name "already existed").
  bool AlreadyExists() const { return exists_; }
  // A handle is open and this process holds the lock.
  bool IsOwner() const { return fd_ >= 0 && !exists_; }
  bool HasHandle() const { return fd_ >= 0; }
  // Releases the lock and the handle; nothing when none is open.
  void Close();

  // The socket of the copy that owns the lock (valid after Create).
  std::filesystem::path SocketPath() const;
  std::filesystem::path LockPath() const;

  // The owner's note in the lock file: the lock of a data folder names the
  // socket of the copy that holds it, since a second start may see another
  // runtime folder. Writing needs the lock; reading gives "" without a note.
  bool WriteOwnerNote(const std::string& note);
  std::string ReadOwnerNote() const;

private:
  int fd_ = -1;
  bool exists_ = false;
  std::filesystem::path folder_;
  std::string name_;
};

// The program's InstanceMutex: created by the entry, held for the whole run,
// and closed by every fatal path just before the process halts.
TInstanceMutex& InstanceMutex();
void CloseInstanceMutex();

// The socket path for `name` in `folder` (empty when it would not fit the
// socket address).
std::filesystem::path InstanceSocketPath(const std::string& name, const std::filesystem::path& folder);

// True when the process at the other end of the connected local socket runs
// as this user (SO_PEERCRED).
bool PeerIsSameUser(int socketFd);

// What may be said to the copy that holds the lock, one line each: this, to
// bring it to the front, or the number of message 700 or 701.
inline constexpr const char* kInstanceActivate = "ACTIVATE";

// Sends one line to the copy listening at the socket path; false when none
// answers in time or the listener runs as another user.
bool SendToRunningInstance(const std::filesystem::path& socketPath, const std::string& line, int timeoutMs = 2000);
// Posts message 700 or 701 to the running copy's main window.
bool PostToRunningInstance(const std::filesystem::path& socketPath, std::int32_t message);

}  // namespace mivo::platform
