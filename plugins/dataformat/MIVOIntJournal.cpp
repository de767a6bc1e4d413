#include "plugins/dataformat/MIVOIntJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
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

std::uint64_t LogChecksum(const std::uint8_t* bytes, std::size_t count) {
  // Eight bytes a step: the log's entries hold whole runs of new slots.
  std::uint64_t h = 1469598103934665603ull ^ count;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  for (; i < count; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h ^ (h >> 32);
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
      (std::memcmp(magic, kJournalMagicLog, 8) == 0 ? LogChecksum(journal.data(), payload)
                                                     : Checksum(journal.data(), payload)) != sum)
    journal.clear();
  return journal;
}

std::vector<std::uint8_t> ReadJournalLog(int fd, std::int64_t size) {
  std::vector<std::uint8_t> writes;
  std::uint64_t generation = 0;
  for (std::int64_t at = kJournalOffset;;) {
    std::vector<std::uint8_t> entry = ReadJournalAt(fd, size, at, kJournalMagicLog);
    if (entry.size() < 8) break;
    std::uint64_t g;
    std::memcpy(&g, entry.data(), 8);
    if (at == kJournalOffset)
      generation = g;
    else if (g != generation)
      break;
    writes.insert(writes.end(), entry.begin() + 8, entry.end());
    at += static_cast<std::int64_t>(kJournalHead + entry.size());
  }
  return writes;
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
// Who comes next holds the byte behind it, the turn: one that lets go of the
// lock and wants it again queues for the turn behind the waiters, so it
// cannot take the lock twice while another waits.
constexpr off_t kLockByte = off_t(1) << 40;
constexpr off_t kTurnByte = kLockByte + 1;
constexpr int kLockWaitMs = 30000;
// After the user agreed to wait, further waits in that time ask no more.
constexpr int kAgreementMs = 30000;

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

std::atomic<std::int64_t> gAgreedAt{0};  // steady clock, ns; 0 when none

bool AgreementHolds() {
  const std::int64_t at = gAgreedAt.load();
  return at != 0 && std::chrono::steady_clock::now().time_since_epoch() - std::chrono::nanoseconds(at) <
                        std::chrono::milliseconds(kAgreementMs);
}

int SetByte(int fd, off_t at, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = at;
  lock.l_len = 1;
  while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

bool Busy(int error) { return error == EAGAIN || error == EACCES; }

// A waiter for the lock: a thread of its own blocks in the kernel's queue
// for the turn and then the lock, so that it is served the moment the lock
// is free, while the caller looks at the time and the user. Given up, the
// thread lets go of whatever it gets and closes the file.
struct TLockWaiter {
  std::mutex Mutex;
  std::condition_variable Done;
  int Fd = -1;
  bool HoldsTurn = false;
  bool Finished = false;
  bool GivenUp = false;
  int Error = 0;
};

void WaitInQueue(const std::shared_ptr<TLockWaiter>& w) {
  int error = w->HoldsTurn ? 0 : SetByte(w->Fd, kTurnByte, F_WRLCK, true);
  if (error == 0) {
    {
      std::lock_guard guard(w->Mutex);
      w->HoldsTurn = true;
      if (w->GivenUp) {
        ::close(w->Fd);
        return;
      }
    }
    error = SetByte(w->Fd, kLockByte, F_WRLCK, true);
    SetByte(w->Fd, kTurnByte, F_UNLCK, false);
  }
  std::lock_guard guard(w->Mutex);
  if (w->GivenUp) {
    ::close(w->Fd);
    return;
  }
  w->Error = error;
  w->Finished = true;
  w->Done.notify_all();
}

}  // namespace

bool TWriterWait::Asking() const { return TMainThreadDispatcher::Instance().IsMainThread() && !Agreed_; }

std::chrono::steady_clock::time_point TWriterWait::NextCheck() const {
  return Start_ + std::chrono::milliseconds(Asking() ? kMainThreadPatienceMs : kLockWaitMs);
}

void TWriterWait::Check() {
  if (std::chrono::steady_clock::now() < NextCheck()) return;
  if (Asking()) {
    if (AgreementHolds()) {
      Agreed_ = true;
      return;
    }
    const int answer = MessageDlg("Another program is writing the price data in " + Folder_ +
                                      ".\r\rWait until it has finished?",
                                  mtConfirmation, {mbYes, mbCancel});
    if (answer != mrYes)
      throw EPriceDataBusy("The price data in " + Folder_ +
                           " is being written by another program; nothing was read or changed. Try again when it "
                           "has finished.");
    Agreed_ = true;
    gAgreedAt.store(std::chrono::steady_clock::now().time_since_epoch().count());
    Start_ = std::chrono::steady_clock::now();
    return;
  }
  throw Exception("The price data in " + Folder_ + " is being saved by another program and stayed busy for " +
                  std::to_string(kLockWaitMs / 1000) + " seconds; try again when it has finished.");
}

void TWriterWait::Pause() {
  Check();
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
  auto held = [&](int lockFd) {
    std::lock_guard guard(gLocksMutex);
    HeldLocks()[indexFile] = TLockHolder{std::this_thread::get_id(), 1};
    return lockFd;
  };
  if (!Wait) {
    const int error = SetByte(fd, kLockByte, F_WRLCK, false);
    if (error == 0) return held(fd);
    ::close(fd);
    return Busy(error) ? kLockBusy : -1;
  }
  // The turn first: free means nobody waits, and the lock may be taken.
  int error = SetByte(fd, kTurnByte, F_WRLCK, false);
  const bool turn = error == 0;
  if (turn) {
    error = SetByte(fd, kLockByte, F_WRLCK, false);
    if (error == 0) {
      SetByte(fd, kTurnByte, F_UNLCK, false);
      return held(fd);
    }
  }
  if (!Busy(error)) {
    ::close(fd);
    return -1;  // no locks on this file system: one writer at a time is all it gets
  }
  auto waiter = std::make_shared<TLockWaiter>();
  waiter->Fd = fd;
  waiter->HoldsTurn = turn;
  try {
    std::thread(WaitInQueue, waiter).detach();
  } catch (...) {
    ::close(fd);
    throw;
  }
  TWriterWait wait(folder);
  std::unique_lock lock(waiter->Mutex);
  while (true) {
    if (waiter->Done.wait_until(lock, wait.NextCheck(), [&] { return waiter->Finished; })) break;
    lock.unlock();
    try {
      wait.Check();
    } catch (...) {
      lock.lock();
      // Whatever the thread gets from here on it lets go of.
      waiter->GivenUp = true;
      const bool got = waiter->Finished;
      lock.unlock();
      if (got) ::close(fd);
      throw;
    }
    lock.lock();
  }
  const int failed = waiter->Error;
  lock.unlock();
  if (failed != 0) {
    ::close(fd);
    return -1;
  }
  return held(fd);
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
