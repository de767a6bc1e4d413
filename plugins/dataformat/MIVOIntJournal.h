#pragma once
// The write journal of a "MIVO Int" folder (plugins/dataformat/MIVOIntDirectory.h)
// and the lock its writers take turns under: the journal's layout, whole
// reads and writes of its file, and the folder lock.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mivo::detail {

// The journal file holds two things that must never write over each other:
// the notes of the files' sizes before new slots (the first page) and the
// journal of in-place changes (from the second page on), each with its own
// checksum. A kill inside either write leaves the other whole.
inline constexpr char kJournalMagic[8] = {'M', 'I', 'V', 'O', 'J', 'N', 'L', '2'};
// The journal as a log of commits from the second page on: entries one
// behind the other, each with this head and its own checksum, its payload
// the log's generation and then the writes. Entries are replayed in order
// from the first up to the first that is not whole or of another generation.
inline constexpr char kJournalMagicLog[8] = {'M', 'I', 'V', 'O', 'J', 'N', 'L', '3'};
// Past this the index file is synced and the log starts again.
inline constexpr std::int64_t kJournalLogLimit = std::int64_t(4) << 20;
// Where an earlier build put its journal, over the note; still replayed.
inline constexpr char kJournalMagicAtStart[8] = {'M', 'I', 'V', 'O', 'J', 'N', 'L', '1'};
inline constexpr std::size_t kJournalHead = 24;  // magic, payload length, checksum
inline constexpr std::int64_t kJournalOffset = 4096;
// Slots on their way: the two sizes before them (-1 for a file not covered), checksum.
inline constexpr char kAppendMagic[8] = {'M', 'I', 'V', 'O', 'A', 'P', 'P', '1'};
inline constexpr std::size_t kAppendNote = 32;
// A note names the sizes of the files outside a write: one is on the disk
// before any slot goes out behind them. A new note goes into the other slot,
// so that the note in force is never written over.
inline constexpr int kNoteSlots = 2;

std::uint64_t Checksum(const std::uint8_t* bytes, std::size_t count);
// The check of the log's entries, eight bytes a step.
std::uint64_t LogChecksum(const std::uint8_t* bytes, std::size_t count);

bool WriteAllAt(int fd, const void* bytes, std::size_t count, std::int64_t offset);

// What was written to the file is on the disk (a power cut keeps it).
bool SyncFile(int fd);

bool ReadAllAt(int fd, void* bytes, std::size_t count, std::int64_t offset);

// The journal's payload when it is whole (its checksum holds); empty otherwise.
std::vector<std::uint8_t> ReadJournalAt(int fd, std::int64_t size, std::int64_t at, const char* magic);

// The writes of the journal's log, entry after entry, while they are whole
// and of the first entry's generation; empty when there is none.
std::vector<std::uint8_t> ReadJournalLog(int fd, std::int64_t size);

// A failed write's error as the user reads it.
std::string PlainReason(int error);

// Folders whose lock a thread of this process holds: another object of the
// folder on that thread (an observer told of a change, say) goes on under
// it rather than waiting for itself.
inline constexpr int kLockBorrowed = -2;
inline constexpr int kLockBusy = -3;

// Waiting for another program's writer. On the main thread only for about a
// second, then the user says whether to wait on, once: an answer holds for
// the waits of the next half minute (the rest of the command that asked);
// elsewhere, and once the user agreed, up to 30 s.
class TWriterWait {
public:
  explicit TWriterWait(const std::string& Folder) : Folder_(Folder), Start_(std::chrono::steady_clock::now()) {}
  // One more moment; raises when the user cancels or the time is up.
  void Pause();
  // Asks or raises when the wait has gone on for long enough; else nothing.
  void Check();
  // When Check has something to do next.
  std::chrono::steady_clock::time_point NextCheck() const;

private:
  static constexpr int kMainThreadPatienceMs = 1000;
  bool Asking() const;
  std::string Folder_;
  std::chrono::steady_clock::time_point Start_;
  bool Agreed_ = false;
};

// The lock, waited for (Wait) or only tried (kLockBusy when another holds it).
int LockFolder(const std::string& indexFile, const std::string& folder, bool Wait = true);
// Whether another writer (another thread or process) holds the lock: not
// this thread, whose own write sees its files as they are.
bool WriterHoldsLock(const std::string& indexFile);
void UnlockFolder(int& fd, const std::string& indexFile);

}  // namespace mivo::detail
