#pragma once
// Zip archives on libzip: the directory of an archive read from a file or
// from memory, one entry unpacked into memory, entries unpacked below a
// folder, and small archives written. Every path taken from an archive is
// checked before anything is written: no absolute path, drive letter or ".."
// part, and the target stays inside the folder it is meant for.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Exception.h"

namespace mivo::platform {

MIVO_DECLARE_EXCEPTION(EZipError, Exception);

struct TZipEntry {
  std::string Name;  // as stored, '/' separated
  std::uint64_t Size = 0;
  std::uint64_t CompressedSize = 0;
  std::int64_t ModifiedTime = 0;  // seconds since 1970
  bool Encrypted = false;
  bool IsDirectory = false;
  // The entry's position in the archive itself; entries that cannot be read
  // are left out of the list, so list positions may differ from it.
  std::uint64_t ArchiveIndex = 0;
};

// True when the stored name may be unpacked below a folder: not empty, not
// absolute, no drive letter, no ".." part, no NUL.
bool IsSafeEntryPath(const std::string& name);

class TZipReader {
public:
  TZipReader();
  ~TZipReader();
  TZipReader(const TZipReader&) = delete;
  TZipReader& operator=(const TZipReader&) = delete;

  // Raise EZipError when the data is not a readable archive.
  void OpenFile(const std::filesystem::path& file);
  void OpenMemory(std::string bytes);
  void Close();
  bool IsOpen() const;

  // For traditionally encrypted or AES entries.
  void SetPassword(const std::string& password);

  const std::vector<TZipEntry>& Entries() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  // Index of the entry with that name, -1 when absent.
  int IndexOf(const std::string& name, bool ignoreCase = false) const;

  // The entry's bytes; EZipError when it is missing or cannot be unpacked.
  std::string ExtractToMemory(const std::string& name) const;
  std::string ExtractToMemory(int index) const;

  // Unpacks the entry below the folder (creating sub-folders) and gives the
  // file written. EZipError for an unsafe name or a failed write; nothing is
  // written then.
  std::filesystem::path ExtractToFolder(const std::string& name, const std::filesystem::path& folder) const;
  // Every entry; stops at the first unsafe name before writing anything.
  void ExtractAll(const std::filesystem::path& folder) const;
  // Unpacks the entry at `index` into `target`, a file path the caller chose
  // (its folders are created). EZipError, with nothing written, when the
  // target does not lie inside `root`, also through a link among its folders.
  void ExtractEntryTo(int index, const std::filesystem::path& target, const std::filesystem::path& root) const;

  // Entries larger than these are refused, before anything is allocated,
  // when unpacking into memory and into a file (which is written as it is
  // unpacked).
  static constexpr std::uint64_t kMaxEntrySize = 256ull << 20;
  static constexpr std::uint64_t kMaxFileEntrySize = 16ull << 30;

private:
  void Load();
  void WriteEntry(int index, const std::filesystem::path& target, const std::filesystem::path& root) const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<TZipEntry> entries_;
};

class TZipWriter {
public:
  TZipWriter();
  ~TZipWriter();
  TZipWriter(const TZipWriter&) = delete;
  TZipWriter& operator=(const TZipWriter&) = delete;

  // Starts a new archive at the file (replacing it when it exists).
  void Create(const std::filesystem::path& file);
  // Adds (or replaces) an entry; names are stored as given.
  void AddFromMemory(const std::string& name, const std::string& bytes);
  // Adds files from disk, each read only when the archive is written.
  // `beforeEach` (file number from 1, total) runs before each file; false
  // stops, adding none of the rest, and AddFiles answers false.
  struct TFileToAdd {
    std::string Name;  // entry name
    std::filesystem::path File;
  };
  using TBeforeFile = std::function<bool(const TFileToAdd& file, int number, int total)>;
  bool AddFiles(const std::vector<TFileToAdd>& files, const TBeforeFile& beforeEach = {});
  // Writes the archive; EZipError when it cannot be written.
  void Close();
  // Drops the archive being written: nothing is written and a file that
  // existed before Create stays as it was.
  void Discard();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mivo::platform
