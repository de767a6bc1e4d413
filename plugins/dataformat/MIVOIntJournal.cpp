#include "plugins/dataformat/MIVOIntJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "base/Dialogs.h"
#include "base/MainThreadDispatcher.h"
#include "plugins/dataformat/AARecFil.h"
#include "plugins/dataformat/MIVOIntDirectory.h"

namespace mivo::detail {

std::uint64_t Checksum(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (std::size_t i = 0; i < count; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

bool WriteAllAt(int fd, const void* bytes, std::size_t count, std::int64_t offset) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t w = FileCalls().PWrite(fd, p, count, static_cast<off_t>(offset));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      return false;
    }
    p += w;
    count -= static_cast<std::size_t>(w);
    offset += w;
  }
  return true;
}

// What was written to the file is on the disk (a power cut keeps it).
bool SyncFile(int fd) {
  auto sync = FileCalls().Sync ? FileCalls().Sync : &::fdatasync;
  while (sync(fd) != 0)
    if (errno != EINTR) return false;
  return true;
}

bool ReadAllAt(int fd, void* bytes, std::size_t count, std::int64_t offset) {
  auto* p = static_cast<std::uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t r = ::pread(fd, p, count, offset);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    count -= static_cast<std::size_t>(r);
    offset += r;
  }
  return true;
}

// The journal's payload when it is whole (its checksum holds); empty otherwise.
std::vector<std::uint8_t> ReadJournalAt(int fd, std::int64_t size, std::int64_t at, const char* magic) {
  std::vector<std::uint8_t> journal;
  std::uint8_t head[kJournalHead];
  if (size < at + static_cast<std::int64_t>(kJournalHead) || !ReadAllAt(fd, head, kJournalHead, at) ||
      std::memcmp(head, magic, 8) != 0)
    return journal;
  std::uint64_t payload = 0, sum = 0;
  std::memcpy(&payload, head + 8, 8);
  std::memcpy(&sum, head + 16, 8);
  if (payload > static_cast<std::uint64_t>(size - at) - kJournalHead) return journal;
  journal.resize(payload);
  if (!ReadAllAt(fd, journal.data(), payload, at + static_cast<std::int64_t>(kJournalHead)) ||
      Checksum(journal.data(), payload) != sum)
    journal.clear();
  return journal;
}

std::string PlainReason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EFBIG: return "the file has reached the largest size allowed";
    case EROFS:
    case EACCES:
    case EPERM:
    case EBADF: return "the folder cannot be written to";
    case EIO: return "the disk reported an error";
    case 0: return "the disk did not take the data";
    default: return std::strerror(error);
  }
}

namespace {

// Writers of one folder, in this process or others, take turns: an
// open-file-description lock on a byte far behind the end of the index
// file, which no reader of the format looks at. A writer killed lets go.
constexpr off_t kLockByte = off_t(1) << 40;
constexpr int kLockWaitMs = 30000;

// Who holds each folder's lock in this process.
struct TLockHolder {
  std::thread::id Thread;
  int Count = 0;
};
std::mutex gLocksMutex;
std::map<std::string, TLockHolder>& HeldLocks() {
  // An object of the plug-in's own, gone when the plug-in is unloaded.
  static std::map<std::string, TLockHolder> held;
  return held;
}

}  // namespace

void TWriterWait::Pause() {
  const auto waited = std::chrono::steady_clock::now() - Start_;
  if (TMainThreadDispatcher::Instance().IsMainThread()) {
    if (waited >= std::chrono::milliseconds(kMainThreadPatienceMs)) {
      const int answer = MessageDlg("Another program is writing the price data in " + Folder_ +
                                        ".\r\rWait until it has finished?",
                                    mtConfirmation, {mbYes, mbCancel});
      if (answer != mrYes)
        throw EPriceDataBusy("The price data in " + Folder_ +
                             " is being written by another program; nothing was read or changed. Try again when it "
                             "has finished.");
      Start_ = std::chrono::steady_clock::now();
    }
  } else if (waited >= std::chrono::milliseconds(kLockWaitMs)) {
    throw Exception("The price data in " + Folder_ + " is being saved by another program and stayed busy for " +
                    std::to_string(kLockWaitMs / 1000) + " seconds; try again when it has finished.");
  }
  ::usleep(2000);
}

int LockFolder(const std::string& indexFile, const std::string& folder, bool Wait) {
  {
    std::lock_guard guard(gLocksMutex);
    auto it = HeldLocks().find(indexFile);
    if (it != HeldLocks().end() && it->second.Thread == std::this_thread::get_id()) {
      ++it->second.Count;
      return kLockBorrowed;
    }
  }
  const int fd = ::open(indexFile.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockByte;
  lock.l_len = 1;
  TWriterWait wait(folder);
  while (true) {
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
      std::lock_guard guard(gLocksMutex);
      HeldLocks()[indexFile] = TLockHolder{std::this_thread::get_id(), 1};
      return fd;
    }
    const int error = errno;
    if (error != EAGAIN && error != EACCES && error != EINTR) {
      ::close(fd);
      return -1;  // no locks on this file system: one writer at a time is all it gets
    }
    if (!Wait && error != EINTR) {
      ::close(fd);
      return kLockBusy;
    }
    try {
      wait.Pause();
    } catch (...) {
      ::close(fd);
      throw;
    }
  }
}

bool WriterHoldsLock(const std::string& indexFile) {
  {
    std::lock_guard guard(gLocksMutex);
    auto it = HeldLocks().find(indexFile);
    if (it != HeldLocks().end()) return it->second.Thread != std::this_thread::get_id();
  }
  const int fd = ::open(indexFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockByte;
  lock.l_len = 1;
  const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

void UnlockFolder(int& fd, const std::string& indexFile) {
  if (fd >= 0 || fd == kLockBorrowed) {
    std::lock_guard guard(gLocksMutex);
    auto it = HeldLocks().find(indexFile);
    if (it != HeldLocks().end() && --it->second.Count <= 0) HeldLocks().erase(it);
  }
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace mivo::detail
