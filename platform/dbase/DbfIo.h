#pragma once
// File access of the table engine: descriptors with whole reads and writes
// whose errors name the file, read-only mappings that grow with the file,
// advisory range locks, and the replacement of a table's files by new ones
// so that a crash leaves either all old or all new files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mivo::platform::dbf {

class TFile {
public:
  TFile() = default;
  ~TFile();
  TFile(TFile&& other) noexcept;
  TFile& operator=(TFile&& other) noexcept;
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  // Raise EDbfError naming the file.
  static TFile Open(const std::filesystem::path& path, bool writable);
  static TFile CreateNew(const std::filesystem::path& path);  // fails when it exists
  // A nameless file in the system's temporary folder, gone when closed.
  static TFile CreateAnonymous();

  bool Valid() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const std::filesystem::path& Path() const { return path_; }
  void SetPath(const std::filesystem::path& path) { path_ = path; }
  std::uint64_t Size() const;
  // Reads exactly n bytes; EDbfCorrupt when the file ends first.
  void ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const;
  void WriteAt(std::uint64_t offset, const void* buffer, std::size_t n);
  void Truncate(std::uint64_t size);
  void Sync();
  void Close();
  // Identity of the open file (device, inode).
  std::pair<std::uint64_t, std::uint64_t> Identity() const;

private:
  int fd_ = -1;
  std::filesystem::path path_;
};

// A read-only shared mapping of a file; writes go through the descriptor
// and show in the mapping (one page cache).
class TMapping {
public:
  TMapping() = default;
  ~TMapping();
  TMapping(const TMapping&) = delete;
  TMapping& operator=(const TMapping&) = delete;

  void Map(const TFile& file);
  void Unmap();
  // Makes sure the first `needed` bytes are mapped, remapping to the file's
  // current size; false when the file is shorter.
  bool Ensure(const TFile& file, std::uint64_t needed) {
    if (data_ && needed <= size_) return true;
    return EnsureSlow(file, needed);
  }
  const char* Data() const { return data_; }
  std::uint64_t Size() const { return size_; }

private:
  bool EnsureSlow(const TFile& file, std::uint64_t needed);
  char* data_ = nullptr;
  std::uint64_t size_ = 0;     // bytes of the file covered
  std::uint64_t mapped_ = 0;   // bytes of address space reserved
};

// Advisory locks on byte ranges, owned by the open file description (so
// they also separate handles of one process, and closing another descriptor
// of the same file does not drop them). Non-blocking.
bool TryLockRange(const TFile& file, std::uint64_t start, std::uint64_t length, bool exclusive);
void UnlockRange(const TFile& file, std::uint64_t start, std::uint64_t length);
// True when another open file holds a lock that overlaps the range; asks
// without locking, so it also works on a read-only descriptor.
bool LockedByOthers(const TFile& file, std::uint64_t start, std::uint64_t length);

// Lock layout on a table's .dbf.
constexpr std::uint64_t kOpenLockOffset = 0x7FFFFFF0;    // shared: read lock, exclusive: write lock
constexpr std::uint64_t kUpdateLockOffset = 0x7FFFFFF1;  // held while a shared table is written
constexpr std::uint64_t kRecordLockBase = 0x40000000;    // + record number
constexpr std::uint64_t kTableLockLength = kOpenLockOffset - kRecordLockBase;

void SyncDirectory(const std::filesystem::path& dir);

// New files for a table: write each temporary file (synced), then
// CommitReplacement records the plan in a journal beside them and renames
// every temporary over its final name. RecoverReplacement finishes a plan
// that a crash interrupted, or removes temporaries of a plan never committed.
struct TReplacement {
  std::filesystem::path Temporary;
  std::filesystem::path Final;
};
std::filesystem::path JournalPath(const std::filesystem::path& dbfPath);
std::filesystem::path TemporaryPath(const std::filesystem::path& finalPath);
void CommitReplacement(const std::filesystem::path& journal, const std::vector<TReplacement>& files);
// The new files of several tables of one folder as one change: the first
// journal lists every table's renames and is the commit; each other
// journal stands first and holds only while the first does, so that the
// first open of any of the tables after a crash finishes the whole change,
// or drops it when the first journal never came to stand.
void CommitReplacements(const std::vector<std::filesystem::path>& journals,
                        const std::vector<std::vector<TReplacement>>& plans);
// Answers true when it renamed files.
bool RecoverReplacement(const std::filesystem::path& journal, const std::vector<std::filesystem::path>& finals);

// Writes sequentially through a buffer.
class TBufferedWriter {
public:
  explicit TBufferedWriter(TFile& file, std::uint64_t offset = 0, std::size_t capacity = 1 << 20);
  void Write(const void* data, std::size_t n);
  void Flush();
  std::uint64_t Position() const { return offset_ + buffer_.size(); }

private:
  TFile& file_;
  std::uint64_t offset_;
  std::size_t capacity_;
  std::vector<char> buffer_;
};

// Binary fields of the file headers and index pages: little-endian, except
// the memo file's block numbers and lengths, which are big-endian.
inline std::uint16_t Get16(const char* p) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}
inline std::uint32_t Get32(const char* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24);
}
inline std::uint32_t GetBE32(const char* p) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[3]));
}
inline void Put16(char* p, std::uint32_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void PutBE32(char* p, std::uint32_t v) {
  p[0] = static_cast<char>(v >> 24);
  p[1] = static_cast<char>(v >> 16);
  p[2] = static_cast<char>(v >> 8);
  p[3] = static_cast<char>(v);
}

// Text of errno for messages.
std::string ErrorText(int error);

}  // namespace mivo::platform::dbf
