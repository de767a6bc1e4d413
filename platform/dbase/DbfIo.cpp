#include "platform/dbase/DbfIo.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/dbase/DbfTypes.h"

namespace mivo::platform::dbf {

namespace fs = std::filesystem;

std::string ErrorText(int error) { return std::strerror(error); }

namespace {

[[noreturn]] void Fail(const fs::path& path, const std::string& what, int error) {
  throw EDbfError("Cannot " + what + " " + path.string() + ": " + ErrorText(error));
}

}  // namespace

// ---------------------------------------------------------------- TFile

TFile::~TFile() { Close(); }

TFile::TFile(TFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

TFile& TFile::operator=(TFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

TFile TFile::Open(const fs::path& path, bool writable) {
  TFile f;
  f.path_ = path;
  f.fd_ = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (f.fd_ < 0) Fail(path, "open", errno);
  struct stat st {};
  if (::fstat(f.fd_, &st) == 0 && !S_ISREG(st.st_mode)) {
    throw EDbfError("Cannot open " + path.string() + ": not a regular file");
  }
  return f;
}

TFile TFile::CreateNew(const fs::path& path) {
  TFile f;
  f.path_ = path;
  f.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (f.fd_ < 0) Fail(path, "create", errno);
  return f;
}

TFile TFile::CreateAnonymous() {
  TFile f;
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec);
  if (ec) dir = "/tmp";
  f.path_ = dir / "(index)";
#ifdef O_TMPFILE
  f.fd_ = ::open(dir.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
#endif
  if (f.fd_ < 0) {
    std::string pattern = (dir / "mivo-dbf-XXXXXX").string();
    f.fd_ = ::mkstemp(pattern.data());
    if (f.fd_ < 0) Fail(dir, "create a temporary file in", errno);
    ::unlink(pattern.c_str());
  }
  return f;
}

std::uint64_t TFile::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail(path_, "read the size of", errno);
  return static_cast<std::uint64_t>(st.st_size);
}

std::pair<std::uint64_t, std::uint64_t> TFile::Identity() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail(path_, "read the status of", errno);
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

void TFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const {
  auto* p = static_cast<char*>(buffer);
  while (n > 0) {
    ssize_t r = ::pread(fd_, p, n, static_cast<off_t>(offset));
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(path_, "read", errno);
    }
    if (r == 0) throw EDbfCorrupt("The file " + path_.string() + " is truncated");
    p += r;
    n -= static_cast<std::size_t>(r);
    offset += static_cast<std::uint64_t>(r);
  }
}

void TFile::WriteAt(std::uint64_t offset, const void* buffer, std::size_t n) {
  const auto* p = static_cast<const char*>(buffer);
  while (n > 0) {
    ssize_t r = ::pwrite(fd_, p, n, static_cast<off_t>(offset));
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(path_, "write", errno);
    }
    p += r;
    n -= static_cast<std::size_t>(r);
    offset += static_cast<std::uint64_t>(r);
  }
}

void TFile::Truncate(std::uint64_t size) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) Fail(path_, "resize", errno);
}

void TFile::Sync() {
  if (::fdatasync(fd_) != 0) Fail(path_, "flush", errno);
}

void TFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// ---------------------------------------------------------------- TMapping

TMapping::~TMapping() { Unmap(); }

void TMapping::Unmap() {
  if (data_) ::munmap(data_, mapped_);
  data_ = nullptr;
  size_ = mapped_ = 0;
}

void TMapping::Map(const TFile& file) {
  Unmap();
  Ensure(file, 0);
}

bool TMapping::EnsureSlow(const TFile& file, std::uint64_t needed) {
  std::uint64_t fileSize = file.Size();
  if (fileSize < needed) return false;
  if (fileSize == 0) {
    size_ = 0;
    return needed == 0;
  }
  if (!data_ || fileSize > mapped_) {
    // Room to grow: a little at first, half again once the file has grown.
    std::uint64_t want = data_ ? fileSize + fileSize / 2 + (1 << 20) : fileSize + (1 << 16);
    long page = ::sysconf(_SC_PAGESIZE);
    want = (want + page - 1) / page * page;
    if (data_) ::munmap(data_, mapped_);
    data_ = nullptr;
    void* p = ::mmap(nullptr, want, PROT_READ, MAP_SHARED, file.Fd(), 0);
    if (p == MAP_FAILED) Fail(file.Path(), "map", errno);
    data_ = static_cast<char*>(p);
    mapped_ = want;
  }
  size_ = fileSize;
  return needed <= size_;
}

// ---------------------------------------------------------------- locks

namespace {

bool SetLock(int fd, short type, std::uint64_t start, std::uint64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(start);
  fl.l_len = static_cast<off_t>(length);
#ifdef F_OFD_SETLK
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
  if (errno != EINVAL) return false;
  fl.l_pid = 0;
#endif
  return ::fcntl(fd, F_SETLK, &fl) == 0;
}

}  // namespace

bool TryLockRange(const TFile& file, std::uint64_t start, std::uint64_t length, bool exclusive) {
  return SetLock(file.Fd(), exclusive ? F_WRLCK : F_RDLCK, start, length);
}

void UnlockRange(const TFile& file, std::uint64_t start, std::uint64_t length) {
  SetLock(file.Fd(), F_UNLCK, start, length);
}

bool LockedByOthers(const TFile& file, std::uint64_t start, std::uint64_t length) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(start);
  fl.l_len = static_cast<off_t>(length);
#ifdef F_OFD_GETLK
  if (::fcntl(file.Fd(), F_OFD_GETLK, &fl) == 0) return fl.l_type != F_UNLCK;
  if (errno != EINVAL) return true;
  fl.l_type = F_WRLCK;
  fl.l_pid = 0;
#endif
  if (::fcntl(file.Fd(), F_GETLK, &fl) != 0) return true;
  return fl.l_type != F_UNLCK;
}

// ---------------------------------------------------------------- replacement

void SyncDirectory(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

fs::path JournalPath(const fs::path& dbfPath) {
  fs::path p = dbfPath;
  p += ".~cm";
  return p;
}

fs::path TemporaryPath(const fs::path& finalPath) {
  fs::path p = finalPath;
  p += ".~nw";
  return p;
}

namespace {

// Journal lines: "from<TAB>to" renames a file; "?<TAB>name" makes the
// journal hold only while that journal stands (and then finishes it, as
// it covers this one); "-<TAB>name" removes that file once the renames are
// done. Names are plain names in the journal's folder.
constexpr const char* kHoldsWhile = "?";
constexpr const char* kRemoveAfter = "-";

void PutLine(std::ostringstream& text, const std::string& a, const std::string& b) { text << a << '\t' << b << '\n'; }

void PutPlan(std::ostringstream& text, const std::vector<TReplacement>& files) {
  for (const auto& f : files) PutLine(text, f.Temporary.filename().string(), f.Final.filename().string());
}

// The journal appears whole or not at all.
void WriteJournal(const fs::path& journal, const std::string& s) {
  fs::path journalTemp = journal;
  journalTemp += ".tmp";
  {
    std::error_code ec;
    fs::remove(journalTemp, ec);
    TFile j = TFile::CreateNew(journalTemp);
    j.WriteAt(0, s.data(), s.size());
    j.Sync();
  }
  if (::rename(journalTemp.c_str(), journal.c_str()) != 0) Fail(journal, "write", errno);
}

void RenameAll(const std::vector<TReplacement>& files) {
  for (const auto& f : files) {
    if (::rename(f.Temporary.c_str(), f.Final.c_str()) != 0) Fail(f.Final, "replace", errno);
  }
}

bool PlainName(const std::string& n) { return !n.empty() && n.find('/') == std::string::npos && n != "." && n != ".."; }

}  // namespace

void CommitReplacement(const fs::path& journal, const std::vector<TReplacement>& files) {
  fs::path dir = journal.parent_path();
  std::ostringstream text;
  PutPlan(text, files);
  WriteJournal(journal, text.str());
  SyncDirectory(dir);
  RenameAll(files);
  SyncDirectory(dir);
  std::error_code ec;
  fs::remove(journal, ec);
}

void CommitReplacements(const std::vector<fs::path>& journals, const std::vector<std::vector<TReplacement>>& plans) {
  if (journals.empty() || journals.size() != plans.size()) throw EDbfError("A replacement needs one journal per table");
  const fs::path dir = journals[0].parent_path();
  for (const auto& j : journals) {
    if (j.parent_path() != dir) throw EDbfError("Tables replaced together must share a folder: " + j.string());
  }
  for (std::size_t i = 1; i < journals.size(); ++i) {
    std::ostringstream text;
    PutLine(text, kHoldsWhile, journals[0].filename().string());
    PutPlan(text, plans[i]);
    WriteJournal(journals[i], text.str());
  }
  SyncDirectory(dir);
  // The commit: every table's renames in one journal.
  std::ostringstream text;
  for (const auto& plan : plans) PutPlan(text, plan);
  for (std::size_t i = 1; i < journals.size(); ++i) PutLine(text, kRemoveAfter, journals[i].filename().string());
  WriteJournal(journals[0], text.str());
  SyncDirectory(dir);
  for (const auto& plan : plans) RenameAll(plan);
  SyncDirectory(dir);
  std::error_code ec;
  for (std::size_t i = 1; i < journals.size(); ++i) fs::remove(journals[i], ec);
  SyncDirectory(dir);
  fs::remove(journals[0], ec);
}

bool RecoverReplacement(const fs::path& journal, const std::vector<fs::path>& finals) {
  std::error_code ec;
  fs::path dir = journal.parent_path();
  fs::path journalTemp = journal;
  journalTemp += ".tmp";
  fs::remove(journalTemp, ec);
  bool renamed = false;
  if (fs::exists(journal, ec)) {
    std::vector<std::pair<std::string, std::string>> lines;
    {
      std::ifstream in(journal);
      std::string line;
      while (std::getline(in, line)) {
        auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string from = line.substr(0, tab), to = line.substr(tab + 1);
        if (PlainName(from) && PlainName(to)) lines.emplace_back(from, to);
      }
    }
    // Held by another table's journal: that one finishes the change (this
    // one's renames among the rest), or, gone, never committed it.
    std::string holder;
    for (const auto& [a, b] : lines) {
      if (a == kHoldsWhile) holder = b;
    }
    if (!holder.empty()) {
      const fs::path commit = dir / holder;
      if (commit != journal && fs::exists(commit, ec)) renamed = RecoverReplacement(commit, {});
    } else {
      for (const auto& [from, to] : lines) {
        if (from == kHoldsWhile || from == kRemoveAfter) continue;
        fs::path src = dir / from, dst = dir / to;
        if (fs::exists(src, ec)) {
          if (::rename(src.c_str(), dst.c_str()) == 0) renamed = true;
        }
      }
      SyncDirectory(dir);
      for (const auto& [a, b] : lines) {
        if (a == kRemoveAfter) fs::remove(dir / b, ec);
      }
    }
    SyncDirectory(dir);
    fs::remove(journal, ec);
  }
  for (const auto& f : finals) fs::remove(TemporaryPath(f), ec);
  return renamed;
}

// ---------------------------------------------------------------- TBufferedWriter

TBufferedWriter::TBufferedWriter(TFile& file, std::uint64_t offset, std::size_t capacity)
    : file_(file), offset_(offset), capacity_(capacity) {
  buffer_.reserve(capacity_);
}

void TBufferedWriter::Write(const void* data, std::size_t n) {
  const auto* p = static_cast<const char*>(data);
  if (buffer_.size() + n > capacity_) Flush();
  if (n >= capacity_) {
    file_.WriteAt(offset_, p, n);
    offset_ += n;
    return;
  }
  buffer_.insert(buffer_.end(), p, p + n);
}

void TBufferedWriter::Flush() {
  if (buffer_.empty()) return;
  file_.WriteAt(offset_, buffer_.data(), buffer_.size());
  offset_ += buffer_.size();
  buffer_.clear();
}

}  // namespace mivo::platform::dbf
