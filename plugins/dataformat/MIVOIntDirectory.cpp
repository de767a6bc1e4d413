#include "plugins/dataformat/MIVOIntDirectory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "base/TextCodec.h"
#include "plugins/dataformat/MIVOFileUtils.h"
#include "plugins/dataformat/MIVOIntFormat.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexFile = "mexdex.dat";
constexpr const char* kDataFile = "mexdat.dat";
constexpr const char* kJournalFile = "mexdat.jnl";
// The folder's commit count, shared by every process with the folder open
// (mapped): odd while a commit is changing bytes in place.
constexpr const char* kCountFile = "mexdat.seq";
// The journal file holds two things that must never write over each other:
// the notes of the files' sizes before new slots (the first page) and the
// journal of in-place changes (from the second page on), each with its own
// checksum. A kill inside either write leaves the other whole.
constexpr char kJournalMagic[8] = {'M', 'I', 'V', 'O', 'J', 'N', 'L', '2'};
// Where an earlier build put its journal, over the note; still replayed.
constexpr char kJournalMagicAtStart[8] = {'M', 'I', 'V', 'O', 'J', 'N', 'L', '1'};
constexpr std::size_t kJournalHead = 24;  // magic, payload length, checksum
constexpr std::int64_t kJournalOffset = 4096;
// Slots on their way: the two sizes before them (-1 for a file not covered), checksum.
constexpr char kAppendMagic[8] = {'M', 'I', 'V', 'O', 'A', 'P', 'P', '1'};
constexpr std::size_t kAppendNote = 32;
// A note is written once a file's slots first go out; a second, in its own
// slot, when the other file's follow. Neither is ever written over in a write.
constexpr int kNoteSlots = 2;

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

// The size a record file's own header gives it; -1 when the header makes no sense.
std::int64_t ExpectedRecordFileSize(int fd, std::int64_t size) {
  std::int32_t head[6];
  if (size < 24 || !ReadAllAt(fd, head, sizeof head, 0)) return -1;
  if (std::memcmp(head, "TDR\x1A", 4) != 0) return -1;
  const std::int64_t headerSize = head[1], recordLength = head[2], active = head[3], slots = head[4];
  if (recordLength <= 0 || headerSize < 24 || headerSize < recordLength + 4 || active < 0 || slots < active)
    return -1;
  return headerSize + slots * (recordLength + 4);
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

// Text into a fixed area of the file: Windows-1252, cut to `chars`, zero-filled behind.
void PutText(char* area, std::size_t areaSize, std::size_t chars, const std::string& text) {
  const std::string bytes = Utf8ToCp1252(text);
  std::memset(area, 0, areaSize);
  std::memcpy(area, bytes.data(), std::min(bytes.size(), std::min(chars, areaSize)));
}

std::string GetText(const char* area, std::size_t areaSize) {
  std::size_t n = 0;
  while (n < areaSize && area[n] != 0) ++n;
  return Cp1252ToUtf8(std::string_view(area, n));
}

// The form a text takes in a 21-character area, for comparisons with stored texts.
std::string StoredForm(const std::string& text) {
  // Plain ASCII is its own code-page form: only the cut and a zero byte count.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return text.substr(0, std::min<std::size_t>(text.find('\0'), kMIVOTextSize));
  char area[kMIVOTextSize];
  PutText(area, sizeof area, kMIVOTextSize, text);
  return GetText(area, sizeof area);
}

std::int64_t TruncToInt64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// A plain pointer, so no static destructor frees the list before the
// directories still in it are freed at unload.
std::vector<TMIVODirectory*>*& RegisterSlot() {
  static std::vector<TMIVODirectory*>* list = nullptr;
  return list;
}

std::vector<TMIVODirectory*>& RegisterList() {
  auto*& list = RegisterSlot();
  if (!list) list = new std::vector<TMIVODirectory*>();
  return *list;
}

std::int64_t FileSizeOrZero(const std::string& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

bool Exists(const std::string& file) {
  std::error_code ec;
  return fs::exists(file, ec);
}

bool PlainRename(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

TMIVODirectory::TRenameFunction gRename = &PlainRename;

bool RenameFile(const std::string& from, const std::string& to) { return gRename(from, to); }

void RemoveQuietly(const std::string& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

// Writers of one folder, in this process or others, take turns: an
// open-file-description lock on a byte far behind the end of the index
// file, which no reader of the format looks at. A writer killed lets go.
constexpr off_t kLockByte = off_t(1) << 40;
constexpr int kLockWaitMs = 30000;

// Folders whose lock a thread of this process holds: another object of the
// folder on that thread (an observer told of a change, say) goes on under
// it rather than waiting for itself.
constexpr int kLockBorrowed = -2;
constexpr int kLockBusy = -3;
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

// Waiting for another program's writer. On the main thread only for about a
// second, then the user says whether to wait on; elsewhere up to 30 s.
class detail::TWriterWait {
public:
  explicit TWriterWait(const std::string& Folder) : Folder_(Folder), Start_(std::chrono::steady_clock::now()) {}
  // One more moment; raises when the user cancels or the time is up.
  void Pause() {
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

private:
  static constexpr int kMainThreadPatienceMs = 1000;
  std::string Folder_;
  std::chrono::steady_clock::time_point Start_;
};

namespace {
using detail::TWriterWait;

// The lock, waited for (Wait) or only tried (kLockBusy when another holds it).
int LockFolder(const std::string& indexFile, const std::string& folder, bool Wait = true) {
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

// Whether another writer (another thread or process) holds the lock: not
// this thread, whose own write sees its files as they are.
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

std::string WithSeparator(const std::string& path) {
  if (path.empty() || path.back() == '/') return path;
  return path + '/';
}

}  // namespace

// --- field values ---------------------------------------------------------------------

namespace {

inline void EncodeValue(std::uint8_t Type, double Value, std::uint8_t* Bytes) {
  switch (Type) {
    case 0:
    case 1:
      Bytes[0] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(TruncToInt64(Value)));
      break;
    case 2: {
      std::int64_t t = TruncToInt64(Value);
      if (Value - static_cast<double>(t) > 0 && t < std::numeric_limits<std::int64_t>::max()) ++t;
      const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(t)));
      std::memcpy(Bytes, &v, 4);
      break;
    }
    case 3:
    case 4:
      std::memcpy(Bytes, &Value, 8);
      break;
    case 5: {
      // Nearest, halves to even (the default rounding mode).
      const std::int64_t v = TruncToInt64(std::nearbyint(Value));
      std::memcpy(Bytes, &v, 8);
      break;
    }
    default:
      break;
  }
}

inline double DecodeValue(std::uint8_t Type, const std::uint8_t* Bytes) {
  switch (Type) {
    case 0:
    case 1:
      return Bytes[0];
    case 2: {
      std::int32_t v;
      std::memcpy(&v, Bytes, 4);
      return v;
    }
    case 3:
    case 4: {
      double v;
      std::memcpy(&v, Bytes, 8);
      return v;
    }
    case 5: {
      std::int64_t v;
      std::memcpy(&v, Bytes, 8);
      return static_cast<double>(v);
    }
    default:
      return 0;
  }
}

}  // namespace

void EncodeFieldValue(std::uint8_t Type, double Value, std::uint8_t* Bytes) { EncodeValue(Type, Value, Bytes); }
double DecodeFieldValue(std::uint8_t Type, const std::uint8_t* Bytes) { return DecodeValue(Type, Bytes); }

// --- directory -------------------------------------------------------------------------

TMIVODirectory::TMIVODirectory() {
  std::memset(&Header_, 0, sizeof Header_);
  Header_.Version = kMIVOVersion;
  RegisterList().push_back(this);
}

TMIVODirectory::~TMIVODirectory() {
  try {
    Close();
  } catch (...) {
  }
  FreeFiles();
  UnmapCount();
  auto& reg = RegisterList();
  reg.erase(std::remove(reg.begin(), reg.end(), this), reg.end());
}

TMIVODirectory::TRenameFunction TMIVODirectory::SetRenameFunction(TRenameFunction Function) {
  TRenameFunction old = gRename;
  gRename = Function ? Function : &PlainRename;
  return old;
}

const std::vector<TMIVODirectory*>& TMIVODirectory::Register() { return RegisterList(); }

void TMIVODirectory::FreeRegistered() {
  auto& reg = RegisterList();
  while (!reg.empty()) {
    TMIVODirectory* d = reg.back();
    try {
      delete d;
    } catch (...) {
    }
    if (!reg.empty() && reg.back() == d) reg.pop_back();
  }
  // Made again should a directory come after.
  delete std::exchange(RegisterSlot(), nullptr);
}

std::string TMIVODirectory::GetFormatName() { return "MIVO Int"; }

int TMIVODirectory::GetFieldCount() { return static_cast<int>(FieldList_.size()); }

std::uint8_t TMIVODirectory::GetVersion() { return Header_.Version; }

void TMIVODirectory::SetPath(const std::string& Path) {
  TVKTDataDirectory::SetPath(Path);
  IndexFileName_ = Path_ + kIndexFile;
  DataFileName_ = Path_ + kDataFile;
  JournalFileName_ = Path_ + kJournalFile;
  CountFileName_ = Path_ + kCountFile;
}

std::string TMIVODirectory::GetExchange() const { return GetText(Header_.Exchange, sizeof Header_.Exchange); }

std::string TMIVODirectory::GetInstrument() const { return GetText(Header_.Instrument, sizeof Header_.Instrument); }

void TMIVODirectory::SetExchange(const std::string& Text) {
  PutText(Header_.Exchange, sizeof Header_.Exchange, kMIVOTextSize, Text);
}

void TMIVODirectory::SetInstrument(const std::string& Text) {
  PutText(Header_.Instrument, sizeof Header_.Instrument, kMIVOTextSize, Text);
}

int TMIVODirectory::IndexOfStandardField(int StandardIndex) const {
  return StandardIndex >= 0 && StandardIndex < kVKTStandardFieldCount ? StandardFields_[StandardIndex] : -1;
}

void TMIVODirectory::SetFields(const TVKTFieldRecordArray& Fields) {
  std::vector<std::string> names;
  std::vector<std::uint8_t> types;
  for (const auto& f : Fields) {
    names.push_back(f.FieldName);
    types.push_back(f.FieldType);
  }
  SetFieldDefs(names, types);
}

void TMIVODirectory::SetFieldDefs(const std::vector<std::string>& Names, const std::vector<std::uint8_t>& Types) {
  // The header has room for 50 fields of 49 characters.
  const std::size_t count = std::min<std::size_t>(std::min(Names.size(), Types.size()), kMIVOMaxFields);
  Header_.FieldCount = static_cast<std::uint8_t>(count);
  std::memset(Header_.FieldNames, 0, sizeof Header_.FieldNames);
  std::memset(Header_.FieldTypes, 0, sizeof Header_.FieldTypes);
  for (std::size_t i = 0; i < count; ++i) {
    PutText(Header_.FieldNames[i], kMIVOFieldNameSize, kMIVOFieldNameSize - 1, Names[i]);
    Header_.FieldTypes[i] = Types[i];
  }
  RebuildLayout();
}

void TMIVODirectory::RebuildLayout() {
  FieldList_.clear();
  Fields_.clear();
  const int count = std::min<int>(Header_.FieldCount, kMIVOMaxFields);
  int offset = 0;
  for (int i = 0; i < count; ++i) {
    TFieldDataRecord f;
    f.Name = GetText(Header_.FieldNames[i], kMIVOFieldNameSize);
    f.Type = Header_.FieldTypes[i];
    f.Width = FieldTypeWidth(f.Type);
    f.Offset = offset;
    offset += f.Width;
    Fields_.push_back(TVKTFieldRecord{f.Name, f.Type});
    FieldList_.push_back(std::move(f));
  }
  DataLength_ = offset;
  RecordLength_ = DataLength_ + kMIVORecordHeadLength;
  for (int s = 0; s < kVKTStandardFieldCount; ++s) {
    StandardFields_[s] = -1;
    for (int i = 0; i < count; ++i)
      if (FieldList_[static_cast<std::size_t>(i)].Name == VKTStandardFieldNames[s]) {
        StandardFields_[s] = i;
        break;
      }
  }
  for (int i = 0; i < Securities_.Count(); ++i)
    if (auto* s = dynamic_cast<TMIVOSecurity*>(Securities_.Items(i))) s->TakeLayout();
}

void TMIVODirectory::BindHeaderEvents(TaaRecordStream& File) {
  File.OnGetHeaderSize = [](TaaRecordStream&, int& size) { size += static_cast<int>(sizeof(TMIVOHeaderExtension)); };
  File.OnWriteHeader = [this](TaaRecordStream&, std::vector<std::uint8_t>& header, int offset) {
    Header_.Version = kMIVOVersion;
    const std::size_t room = header.size() > static_cast<std::size_t>(offset) ? header.size() - offset : 0;
    std::memcpy(header.data() + offset, &Header_, std::min(room, sizeof Header_));
  };
  File.OnEarlyAppend = [this](TaaRecordStream&) {
    NoteAppend();
    AppendedSinceSync_ |= 2;
  };
  File.OnLongerStream = [this](TaaRecordStream&) { return WriterHoldsLock(IndexFileName_); };
  File.OnReadHeader = [this](TaaRecordStream&, std::vector<std::uint8_t>& header, int offset) {
    // Never more than the extension holds, whatever the file claims.
    const std::size_t have = header.size() > static_cast<std::size_t>(offset) ? header.size() - offset : 0;
    TMIVOHeaderExtension ext;
    std::memset(&ext, 0, sizeof ext);
    std::memcpy(&ext, header.data() + offset, std::min(have, sizeof ext));
    if (ext.FieldCount > kMIVOMaxFields)
      throw Exception("mexdex.dat: not a valid index file (" + std::to_string(ext.FieldCount) +
                      " fields, at most 50): " + IndexFileName_);
    Header_ = ext;
    Header_.Period = Period_;
    RebuildLayout();
  };
}

void TMIVODirectory::OpenIndexFile() {
  if (IndexFile_) return;
  // A journal left by a save that could not be finished is carried out
  // before anything can write over it.
  if (!DataFile_ && Opened_ && Exists(JournalFileName_)) Recover();
  auto file = std::make_unique<TaaRecordStreamCache>(IndexFileName_, 100, kMIVOEntryLength, false);
  BindHeaderEvents(*file);
  file->Open();
  IndexFile_ = std::move(file);
}

void TMIVODirectory::OpenDataFile(int CacheMode) {
  int pages;
  switch (CacheMode) {
    case 0: pages = 1; break;
    case 1: pages = 100; break;
    case 3: pages = 1000; break;
    case 4: pages = 5000; break;
    default: pages = 200; break;
  }
  CacheMode_ = CacheMode;
  if (DataFile_) {
    if (DataFile_->InBatch()) throw Exception("TMIVODirectory.OpenDataFile: the data file is being written: " + Path_);
    DataFile_->Flush();
    DataFile_.reset();
  }
  const bool missing = !Exists(DataFileName_);
  // An empty new file would let the entries point at other securities' records.
  if (missing && HoldsRecords())
    throw Exception("The price data in " + Path_ + " is damaged: the data file \"mexdat.dat\" is missing while the " +
                    "index \"mexdex.dat\" still lists prices for its securities. Restore both files from a copy, " +
                    "or remove the folder and load the prices again.");
  auto file = std::make_unique<TaaRecordStreamCache>(DataFileName_, pages, RecordLength_, missing);
  file->CheckRange = DataRangeCheck_;
  file->OnEarlyAppend = [this](TaaRecordStream&) {
    NoteAppend();
    AppendedSinceSync_ |= 1;
  };
  file->OnLongerStream = [this](TaaRecordStream&) { return WriterHoldsLock(IndexFileName_); };
  file->Open();
  if (WriteDepth_ > 0) file->BeginBatch();
  DataFile_ = std::move(file);
}

bool TMIVODirectory::HoldsRecords() const {
  for (const TMIVOEntry& e : Entries_)
    if (e.FirstRecord != -1 || e.RecordCount != 0) return true;
  for (int i = 0; i < Securities_.Count(); ++i)
    if (auto* s = dynamic_cast<TMIVOSecurity*>(Securities_.Items(i)))
      if (s->Entry().FirstRecord != -1 || s->Entry().RecordCount != 0) return true;
  return false;
}

// --- writing -------------------------------------------------------------------------

void TMIVODirectory::BeginWrite() {
  if (WriteDepth_ > 0) {
    ++WriteDepth_;
    return;
  }
  try {
    OpenIndexFile();
    if (LockFd_ == -1) LockFd_ = LockFolder(IndexFileName_, Path_);
    // A journal not yet carried out must be, before it is written over,
    // unless another open has carried it out meanwhile.
    if (!Unfinished_.empty() && !Exists(JournalFileName_)) Unfinished_.clear();
    if (!Unfinished_.empty()) {
      const int error = FinishUnfinished();
      if (error >= 0)
        throw Exception("Could not save in " + Path_ + ": an earlier change could not be finished (" +
                        PlainReason(error) + "); it will be completed when the folder is next opened.");
      if (CountNow() == SeenCount_ && (SeenCount_ & 1)) {
        CountEnd();
        SeenCount_ = CountNow();
      }
    }
    // A writer stopped elsewhere may have left its journal: carried out now,
    // before this write's own goes over it.
    if (Unfinished_.empty() && JournalFd_ < 0 && Exists(JournalFileName_) && Recover()) Refresh();
    // What another writer stored before the lock came is the base of this write.
    if (!Current()) Refresh();
    ++WriteDepth_;
    IndexFile_->BeginBatch();
    if (DataFile_) DataFile_->BeginBatch();
  } catch (...) {
    WriteDepth_ = 0;
    if (IndexFile_) IndexFile_->AbandonBatch();
    UnlockFolder(LockFd_, IndexFileName_);
    throw;
  }
}

TMIVODirectory::TFileStamp TMIVODirectory::StampNow() const {
  TFileStamp stamp;
  struct stat st {};
  // The open index file itself where there is one (no path to walk): a
  // rebuild that puts new files in place moves the old one's stamp first.
  const auto* stream = IndexFile_ ? dynamic_cast<const TaaFileStream*>(IndexFile_->Stream()) : nullptr;
  if (stream ? ::fstat(stream->Handle(), &st) != 0 : ::stat(IndexFileName_.c_str(), &st) != 0) return stamp;
  stamp.Device = st.st_dev;
  stamp.Inode = st.st_ino;
  stamp.Size = st.st_size;
  stamp.Seconds = st.st_mtim.tv_sec;
  stamp.Nanoseconds = st.st_mtim.tv_nsec;
  return stamp;
}

void TMIVODirectory::MoveStamp() {
  const TFileStamp before = Seen_;
  TFileStamp now = StampNow();
  const bool later = now.Seconds > before.Seconds || (now.Seconds == before.Seconds && now.Nanoseconds > before.Nanoseconds);
  if (!later && now.Inode == before.Inode && now.Size == before.Size) {
    // The clock's tick is coarser than two writes apart.
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = before.Seconds;
    times[1].tv_nsec = before.Nanoseconds + 1;
    if (times[1].tv_nsec >= 1000000000) {
      ++times[1].tv_sec;
      times[1].tv_nsec = 0;
    }
    ::utimensat(AT_FDCWD, IndexFileName_.c_str(), times, 0);
    now = StampNow();
  }
  Seen_ = now;
}

void TMIVODirectory::MapCount() {
  if (Count_) return;
  // Only where it can be written: a count that writers could not move would tell readers nothing.
  const int fd = ::open(CountFileName_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && (st.st_size >= 8 || ::ftruncate(fd, 8) == 0)) {
    void* p = ::mmap(nullptr, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p != MAP_FAILED) Count_ = static_cast<std::uint64_t*>(p);
  }
  ::close(fd);
}

void TMIVODirectory::UnmapCount() {
  if (Count_) ::munmap(Count_, 8);
  Count_ = nullptr;
}

std::uint64_t TMIVODirectory::CountNow() const {
  return Count_ ? std::atomic_ref<std::uint64_t>(*Count_).load(std::memory_order_acquire) : 0;
}

void TMIVODirectory::CountBegin() {
  if (!Count_) return;
  std::atomic_ref<std::uint64_t> count(*Count_);
  const std::uint64_t now = count.load();
  if ((now & 1) == 0) count.store(now + 1);
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

void TMIVODirectory::CountEnd() {
  if (!Count_) return;
  std::atomic_thread_fence(std::memory_order_seq_cst);
  std::atomic_ref<std::uint64_t> count(*Count_);
  count.store((count.load() | 1) + 1);
}

bool TMIVODirectory::Current() const {
  if (Count_) return CountNow() == SeenCount_;
  return StampNow() == Seen_;
}

void TMIVODirectory::CheckCurrent(bool MayWait) {
  if (!Opened_ || WriteDepth_ > 0 || ReadDepth_ > 0) return;
  // Without the count the index file's stamp tells; it is kept open for that.
  if (!Count_ && !IndexFile_) OpenIndexFile();
  if (Current()) return;
  // A lookup goes on with the entries of the last commit it saw while a writer elsewhere is in its commit.
  if (!MayWait && (CountNow() & 1) && WriterHoldsLock(IndexFileName_)) return;
  Refresh();
}

void TMIVODirectory::SettleCommit() {
  // Under this object's own lock an odd count is a writer's that stopped in its commit.
  if (LockFd_ != -1) {
    Recover();
    return;
  }
  const int fd = LockFolder(IndexFileName_, Path_, false);
  if (fd == kLockBusy || fd == kLockBorrowed) {
    Wait_->Pause();
    return;
  }
  LockFd_ = fd;
  try {
    Recover();
  } catch (...) {
    UnlockFolder(LockFd_, IndexFileName_);
    throw;
  }
  UnlockFolder(LockFd_, IndexFileName_);
}

template <typename Take>
void TMIVODirectory::Settled(Take&& Files) {
  TWriterWait wait(Path_);
  Wait_ = &wait;
  struct TForget {
    TWriterWait*& Wait;
    ~TForget() { Wait = nullptr; }
  } forget{Wait_};
  for (int attempt = 1;; ++attempt) {
    const std::uint64_t count = CountNow();
    if (count & 1) {
      SettleCommit();
      continue;
    }
    try {
      Files();
    } catch (...) {
      // What a commit under way changed is no damage: taken again after it.
      if (CountNow() == count || attempt >= kSettleTries) throw;
      continue;
    }
    if (CountNow() == count) {
      SeenCount_ = count;
      return;
    }
  }
}

void TMIVODirectory::Refresh() {
  Settled([this] { RefreshFiles(); });
}

void TMIVODirectory::RefreshFiles() {
  const bool dataWasOpen = DataFile_ != nullptr;
  // What these objects hold was read from the files as they were; nothing is written back.
  IndexFile_.reset();
  DataFile_.reset();
  SlotBlock_ = TMIVOSlotBlock();
  Seen_ = StampNow();
  if (!Exists(IndexFileName_)) throw Exception("The price data in " + Path_ + " is gone: the index \"mexdex.dat\" was removed.");
  ReadEntries();
  const int count = static_cast<int>(Entries_.size());
  LoadedStale_ = true;
  // By symbol and occurrence: a rebuild elsewhere gives entries new places.
  std::unordered_map<std::string, int> byKey;
  for (int i = count - 1; i >= 0; --i) {
    const TMIVOEntry& e = Entries_[static_cast<std::size_t>(i)];
    byKey[LookupKey(GetText(e.Symbol, sizeof e.Symbol), e.Occurrence)] = i;
  }
  for (int i = 0; i < Securities_.Count(); ++i) {
    auto* s = dynamic_cast<TMIVOSecurity*>(Securities_.Items(i));
    if (!s) continue;
    const auto at = byKey.find(LookupKey(s->GetSymbol(), s->GetOccurrence()));
    if (at != byKey.end()) s->LoadFromEntry(Entries_[static_cast<std::size_t>(at->second)]);
  }
  if (dataWasOpen) OpenDataFile(CacheMode_);
}

void TMIVODirectory::BeginLockedRead() {
  LockFd_ = LockFolder(IndexFileName_, Path_);
  try {
    if (!Current()) Refresh();
  } catch (...) {
    UnlockFolder(LockFd_, IndexFileName_);
    throw;
  }
}

void TMIVODirectory::EndLockedRead() { UnlockFolder(LockFd_, IndexFileName_); }

void TMIVODirectory::AbandonWrite() {
  if (WriteDepth_ == 0) return;
  // A call given up inside a longer write: none of the write may be stored.
  if (--WriteDepth_ > 0) {
    WriteGivenUp_ = true;
    return;
  }
  WriteGivenUp_ = false;
  for (TVKTSecurity* s : AddedInWrite_) {
    const int at = Securities_.IndexOf(s);
    if (at >= 0) Securities_.Delete(at);
  }
  if (!AddedInWrite_.empty()) ForgetLoadedIndex();
  AddedInWrite_.clear();
  AppendNoted_ = 0;
  AppendedSinceSync_ = 0;
  if (IndexFile_) IndexFile_->AbandonBatch();
  if (DataFile_) DataFile_->AbandonBatch();
  ClearNotes();
  CloseJournal(false);
  Pending_.clear();
  // The securities' entries in memory may hold what calls of the write
  // changed: taken from the files again at the next look.
  Seen_ = TFileStamp();
  SeenCount_ = ~std::uint64_t{0};
  // Nothing in place was changed: the files are as the count said before.
  if (LockFd_ != -1 && (CountNow() & 1) && Unfinished_.empty()) CountEnd();
  UnlockFolder(LockFd_, IndexFileName_);
}

void TMIVODirectory::CloseJournal(bool Remove) {
  if (JournalFd_ >= 0) ::close(JournalFd_);
  JournalFd_ = -1;
  if (Remove) RemoveQuietly(JournalFileName_);
}

void TMIVODirectory::FailWrite(const std::string& What, const std::string& File, int Error) {
  throw Exception("Could not save " + What + " in " + Path_ + " (" + File + "): " + PlainReason(Error) +
                  ". Nothing stored before was lost.");
}

void TMIVODirectory::NoteAppend() {
  std::int64_t sizes[2] = {-1, -1};
  int covered = 0;
  if (DataFile_ && DataFile_->InBatch()) {
    sizes[0] = DataFile_->SizeBeforeBatch();
    covered |= 1;
  }
  if (IndexFile_ && IndexFile_->InBatch()) {
    sizes[1] = IndexFile_->SizeBeforeBatch();
    covered |= 2;
  }
  if ((AppendNoted_ & covered) == covered) return;
  if (NotesWritten_ >= kNoteSlots)
    throw ERecordWriteError("TMIVODirectory: no room left for a note in the journal " + JournalFileName_, EIO);
  std::uint8_t note[kAppendNote];
  std::memcpy(note, kAppendMagic, 8);
  std::memcpy(note + 8, sizes, 16);
  const std::uint64_t sum = Checksum(note, 24);
  std::memcpy(note + 24, &sum, 8);
  OpenJournal();
  // On the disk before any slot it covers: a power cut never leaves slots
  // behind a file's counted ones that no note names.
  if (JournalFd_ < 0 ||
      !WriteAllAt(JournalFd_, note, sizeof note, static_cast<std::int64_t>(NotesWritten_) * kAppendNote) ||
      !SyncFile(JournalFd_))
    throw ERecordWriteError("TMIVODirectory: could not write the journal " + JournalFileName_, errno);
  ++NotesWritten_;
  AppendNoted_ = covered;
}

void TMIVODirectory::OpenJournal() {
  if (JournalFd_ >= 0) return;
  JournalFd_ = ::open(JournalFileName_.c_str(), O_RDWR | O_CLOEXEC);
  if (JournalFd_ >= 0 || errno != ENOENT) return;
  JournalFd_ = ::open(JournalFileName_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A new file is found after a power cut only once its folder is on the disk too.
  const int folder = ::open(Path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    SyncFile(folder);
    ::close(folder);
  }
}

void TMIVODirectory::ClearNotes() {
  if (NotesWritten_ == 0) return;
  static const std::uint8_t zero[kNoteSlots * kAppendNote] = {};
  // The journal is clear by now, and the headers count the new slots: a note
  // that survives a kill here names sizes no header has, and cuts nothing.
  if (JournalFd_ >= 0) WriteAllAt(JournalFd_, zero, sizeof zero, 0);
  NotesWritten_ = 0;
}

void TMIVODirectory::CommitWrite(const std::string& What) {
  if (WriteDepth_ == 0) return;
  if (WriteDepth_ > 1) {
    --WriteDepth_;
    return;
  }
  if (WriteGivenUp_) {
    AbandonWrite();
    throw Exception("Could not save " + What + " in " + Path_ + ": a part of it failed. Nothing stored before was lost.");
  }
  TaaRecordStream::TBatchChanges dex, dat;
  if (DataFile_) DataFile_->CollectBatch(dat);
  IndexFile_->CollectBatch(dex);
  // Readers elsewhere take nothing from the files until the count is even again.
  CountBegin();
  // A failure before the journal is complete leaves the files as they were:
  // what was appended is cut off again.
  auto undo = [&](const std::string& file, int error) {
    if (DataFile_) DataFile_->SetStreamSize(dat.OldSize);
    IndexFile_->SetStreamSize(dex.OldSize);
    ClearNotes();
    WriteDepth_ = 1;
    AbandonWrite();
    FailWrite(What, file, error);
  };
  if (!dat.Appended.empty() || !dex.Appended.empty()) {
    try {
      NoteAppend();
    } catch (const ERecordWriteError& e) {
      undo(kJournalFile, e.Error);
    }
  }
  AppendNoted_ = 0;
  if (DataFile_ && !dat.Appended.empty() && !DataFile_->WriteAt(dat.AppendOffset, dat.Appended.data(), dat.Appended.size()))
    undo(kDataFile, DataFile_->StreamError());
  if (!dat.Appended.empty()) AppendedSinceSync_ |= 1;
  if (!dex.Appended.empty()) AppendedSinceSync_ |= 2;
  if (!dex.Appended.empty() && !IndexFile_->WriteAt(dex.AppendOffset, dex.Appended.data(), dex.Appended.size()))
    undo(kIndexFile, IndexFile_->StreamError());
  // The new slots are on the disk before the journal that links them in.
  if (DataFile_ && AppendedSinceSync_ & 1 && !DataFile_->SyncStream()) undo(kDataFile, DataFile_->StreamError());
  if (AppendedSinceSync_ & 2 && !IndexFile_->SyncStream()) undo(kIndexFile, IndexFile_->StreamError());
  AppendedSinceSync_ = 0;
  const bool patches = !dat.Patches.empty() || !dex.Patches.empty();
  if (patches) {
    std::vector<std::uint8_t> journal(kJournalHead);
    auto put = [&](const void* p, std::size_t n) {
      const auto* b = static_cast<const std::uint8_t*>(p);
      journal.insert(journal.end(), b, b + n);
    };
    for (int f = 0; f < 2; ++f)
      for (const auto& patch : (f == 0 ? dat : dex).Patches) {
        const std::uint8_t which = static_cast<std::uint8_t>(f);
        const std::uint32_t length = static_cast<std::uint32_t>(patch.Bytes.size());
        put(&which, 1);
        put(&patch.Offset, 8);
        put(&length, 4);
        put(patch.Bytes.data(), patch.Bytes.size());
      }
    const std::uint64_t payload = journal.size() - kJournalHead;
    const std::uint64_t sum = Checksum(journal.data() + kJournalHead, payload);
    std::memcpy(journal.data(), kJournalMagic, 8);
    std::memcpy(journal.data() + 8, &payload, 8);
    std::memcpy(journal.data() + 16, &sum, 8);
    OpenJournal();
    // Whole on the disk before the first change in place: a power cut
    // leaves it to be carried out again.
    if (JournalFd_ < 0 || !WriteAllAt(JournalFd_, journal.data(), journal.size(), kJournalOffset) ||
        !SyncFile(JournalFd_)) {
      const int error = errno;
      if (JournalFd_ >= 0) {
        static const std::uint8_t zero[8] = {};
        WriteAllAt(JournalFd_, zero, 8, kJournalOffset);
      }
      undo(kJournalFile, error);
    }
    // From here the change is made: what fails now is finished by the next
    // write or the next open, from the journal.
    Unfinished_.clear();
    for (int f = 0; f < 2; ++f)
      for (auto& patch : (f == 0 ? dat : dex).Patches) Unfinished_.push_back({f, std::move(patch)});
    WriteDepth_ = 0;
    if (DataFile_) DataFile_->FinishBatch();
    IndexFile_->FinishBatch();
    for (auto& s : Pending_) Securities_.Add(s.release());
    AddedInWrite_.clear();
    Pending_.clear();
    const int error = FinishUnfinished();
    EndWrite();
    if (error >= 0)
      throw EPriceDataUnfinished("Could not finish saving " + What + " in " + Path_ + ": " + PlainReason(error) +
                      ". The change is kept and will be completed by the next save or when the folder is next opened.");
    return;
  }
  ClearNotes();
  WriteDepth_ = 0;
  if (DataFile_) DataFile_->FinishBatch();
  IndexFile_->FinishBatch();
  for (auto& s : Pending_) Securities_.Add(s.release());
  AddedInWrite_.clear();
  Pending_.clear();
  EndWrite();
}

void TMIVODirectory::EndWrite() {
  MoveStamp();
  // A change not finished in place keeps the count odd: the next reader
  // elsewhere carries out the journal before it reads.
  if (Unfinished_.empty()) CountEnd();
  SeenCount_ = CountNow();
  // Opened again by the next write: another open may remove a clear journal.
  if (Unfinished_.empty()) CloseJournal(false);
  UnlockFolder(LockFd_, IndexFileName_);
}

int TMIVODirectory::FinishUnfinished() {
  if (JournalFd_ < 0) JournalFd_ = ::open(JournalFileName_.c_str(), O_RDWR | O_CLOEXEC);
  int patched = 0;
  for (const auto& [which, patch] : Unfinished_) {
    TaaRecordStream* file = which == 0 ? static_cast<TaaRecordStream*>(DataFile_.get()) : IndexFile_.get();
    if (!file || !file->WriteAt(patch.Offset, patch.Bytes.data(), patch.Bytes.size())) return file ? file->StreamError() : EBADF;
    patched |= 1 << which;
  }
  // The changes are on the disk before the journal that holds them is cleared.
  if (patched & 1 && !DataFile_->SyncStream()) return DataFile_->StreamError();
  if (patched & 2 && !IndexFile_->SyncStream()) return IndexFile_->StreamError();
  Unfinished_.clear();
  static const std::uint8_t zero[8] = {};
  if (JournalFd_ >= 0) WriteAllAt(JournalFd_, zero, 8, kJournalOffset);
  ClearNotes();
  return -1;
}

namespace {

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

}  // namespace

bool TMIVODirectory::Recover() {
  std::error_code ec;
  if (!fs::exists(JournalFileName_, ec) && (CountNow() & 1) == 0) return false;
  // Never under a writer that is still at work: its journal is its own.
  const bool locked = LockFd_ == -1;
  if (locked) {
    LockFd_ = LockFolder(IndexFileName_, Path_, false);
    if (LockFd_ == kLockBusy || LockFd_ == kLockBorrowed) {
      if (LockFd_ == kLockBorrowed) UnlockFolder(LockFd_, IndexFileName_);
      LockFd_ = -1;
      return false;
    }
  }
  struct TUnlock {
    int& Fd;
    bool Own;
    const std::string& File;
    ~TUnlock() {
      if (Own) UnlockFolder(Fd, File);
    }
  } unlock{LockFd_, locked, IndexFileName_};
  // A commit count left odd by a writer stopped in its commit: even once its journal is carried out.
  struct TEven {
    TMIVODirectory& Dir;
    bool Odd;
    ~TEven() {
      if (Odd) Dir.CountEnd();
    }
  } even{*this, (CountNow() & 1) != 0};
  bool changed = even.Odd;
  if (!fs::exists(JournalFileName_, ec)) return even.Odd;
  const int jfd = ::open(JournalFileName_.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<std::uint8_t> journal;
  std::int64_t before[2] = {-1, -1};  // sizes without the slots a kill left behind
  if (jfd >= 0) {
    const std::int64_t size = ::lseek(jfd, 0, SEEK_END);
    journal = ReadJournalAt(jfd, size, kJournalOffset, kJournalMagic);
    if (journal.empty()) journal = ReadJournalAt(jfd, size, 0, kJournalMagicAtStart);
    // Each note on its own: the first whole one that covers a file names its size.
    for (int slot = 0; slot < kNoteSlots; ++slot) {
      std::uint8_t note[kAppendNote];
      const std::int64_t at = static_cast<std::int64_t>(slot) * kAppendNote;
      if (size < at + static_cast<std::int64_t>(kAppendNote) || !ReadAllAt(jfd, note, kAppendNote, at) ||
          std::memcmp(note, kAppendMagic, 8) != 0)
        continue;
      std::uint64_t sum;
      std::memcpy(&sum, note + 24, 8);
      // An earlier build summed only the sizes.
      if (Checksum(note, 24) != sum && (slot != 0 || Checksum(note + 8, 16) != sum)) continue;
      std::int64_t sizes[2];
      std::memcpy(sizes, note + 8, 16);
      for (int f = 0; f < 2; ++f)
        if (before[f] < 0) before[f] = sizes[f];
    }
    ::close(jfd);
  }
  const bool replay = !journal.empty();
  changed = changed || replay;
  if (replay) {
    // Readers elsewhere wait while the changes go in place.
    CountBegin();
    even.Odd = true;
    int fds[2] = {-1, -1};
    const std::string* names[2] = {&DataFileName_, &IndexFileName_};
    bool done = true;
    for (std::size_t at = 0; done && at < journal.size();) {
      std::uint8_t which;
      std::int64_t offset;
      std::uint32_t length;
      if (journal.size() - at < 13) break;
      std::memcpy(&which, journal.data() + at, 1);
      std::memcpy(&offset, journal.data() + at + 1, 8);
      std::memcpy(&length, journal.data() + at + 9, 4);
      at += 13;
      if (which > 1 || offset < 0 || length > journal.size() - at) break;
      if (fds[which] < 0) fds[which] = ::open(names[which]->c_str(), O_RDWR | O_CLOEXEC);
      done = fds[which] >= 0 && WriteAllAt(fds[which], journal.data() + at, length, offset);
      at += length;
    }
    int error = errno;
    for (int fd : fds)
      if (fd >= 0) {
        if (done && !SyncFile(fd)) {
          done = false;
          error = errno;
        }
        ::close(fd);
      }
    if (!done) {
      even.Odd = false;
      throw Exception("The price data in " + Path_ + " was being saved when the program stopped and cannot be " +
                      "completed: " + PlainReason(error) + ". Make the folder writable and open it again.");
    }
  }
  // Slots a write was adding when the program stopped: no header, entry or
  // link counts them yet. Cut only where the file's own header still gives
  // the size the note named; any other mismatch is left for the open to report.
  const std::string* names[2] = {&DataFileName_, &IndexFileName_};
  for (int f = 0; f < 2; ++f) {
    if (before[f] < 0) continue;
    const int fd = ::open(names[f]->c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    const std::int64_t size = ::lseek(fd, 0, SEEK_END);
    if (size > before[f] && ExpectedRecordFileSize(fd, size) == before[f]) {
      // Left to the open, which reports the size, when it fails.
      if (FileCalls().Truncate(fd, static_cast<off_t>(before[f])) == 0 && SyncFile(fd)) changed = true;
    }
    ::close(fd);
  }
  // Until here a kill leaves the journal and the notes as they were, and the
  // next open does the same again.
  RemoveQuietly(JournalFileName_);
  return changed;
}

void TMIVODirectory::RepairEntriesFromChains() {
  if (Entries_.empty()) return;
  // Straight from the file, a few bytes a record: opening many directories
  // must not read their data files.
  const int fd = ::open(DataFileName_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct TCloser {
    int fd;
    ~TCloser() { ::close(fd); }
  } closer{fd};
  std::int32_t head[6];
  if (!ReadAllAt(fd, head, sizeof head, 0) || std::memcmp(head, "TDR\x1A", 4) != 0) return;
  const std::int64_t headerSize = head[1], slotLength = static_cast<std::int64_t>(head[2]) + 4;
  const int slots = head[4];
  // A file that does not fit its own header is the reading operations' to report, and is not written to.
  if (head[2] != RecordLength_ || headerSize < 24 || slots < 0) return;
  if (::lseek(fd, 0, SEEK_END) != ExpectedRecordFileSize(fd, ::lseek(fd, 0, SEEK_END))) return;
  struct TLinks {
    std::int32_t Next, Previous;
    double Date;
  };
  auto read = [&](int n, TLinks& l) {
    std::uint8_t bytes[4 + sizeof(TLinks)];
    if (n < 0 || n >= slots || !ReadAllAt(fd, bytes, sizeof bytes, headerSize + n * slotLength)) return false;
    std::int32_t marker;
    std::memcpy(&marker, bytes, 4);
    std::memcpy(&l, bytes + 4, sizeof l);
    return marker == TaaRecordStream::kActiveMarker && std::isfinite(l.Date);
  };
  std::vector<int> repaired;
  for (std::size_t i = 0; i < Entries_.size(); ++i) {
    TMIVOEntry& e = Entries_[i];
    if (e.FirstRecord == -1 || e.LastRecord == -1) continue;
    try {
      TMIVOEntry fixed = e;
      TLinks at{}, next{};
      // Forward from the last record: records added after the entry was last written.
      if (!read(e.LastRecord, at)) continue;
      int steps = 0;
      bool sound = true;
      for (int n = e.LastRecord; at.Next != -1; ++steps) {
        if (steps > slots || !read(at.Next, next) || next.Previous != n || !(next.Date > at.Date)) {
          sound = false;
          break;
        }
        n = at.Next;
        fixed.LastRecord = n;
        at = next;
      }
      if (!sound) continue;
      fixed.RecordCount += steps;
      // Backward from the first record.
      if (!read(e.FirstRecord, at)) continue;
      steps = 0;
      for (int n = e.FirstRecord; at.Previous != -1; ++steps) {
        if (steps > slots || !read(at.Previous, next) || next.Next != n || !(next.Date < at.Date)) {
          sound = false;
          break;
        }
        n = at.Previous;
        fixed.FirstRecord = n;
        at = next;
      }
      if (!sound) continue;
      fixed.RecordCount += steps;
      if (std::memcmp(&fixed, &e, sizeof e) != 0) {
        e = fixed;
        EntriesIndexed_ = false;
        repaired.push_back(static_cast<int>(i));
      }
    } catch (const std::exception&) {
    }
  }
  if (repaired.empty()) return;
  // Written back when the folder can be written; the entries in memory hold either way.
  try {
    BeginWrite();
    for (int i : repaired) IndexFile_->Write(i, &Entries_[static_cast<std::size_t>(i)]);
    CommitWrite("the repaired index");
  } catch (const std::exception&) {
    AbandonWrite();
  }
}


TaaRecordStreamCache* TMIVODirectory::GetDataFile() {
  if (!DataFile_) OpenDataFile(0);
  return DataFile_.get();
}

void TMIVODirectory::LoadEntries() {
  Securities_.Clear();
  ForgetLoadedIndex();
  Entries_.clear();
  EntriesIndexed_ = false;
  if (!Opened_) return;
  ReadEntries();
}

void TMIVODirectory::ReadEntries() {
  OpenIndexFile();
  const int count = IndexFile_->RecordCount();
  TMIVOEntry zero;
  std::memset(&zero, 0, sizeof zero);
  Entries_.assign(static_cast<std::size_t>(count), zero);
  for (int i = 0; i < count; ++i) IndexFile_->Read(i, &Entries_[static_cast<std::size_t>(i)]);
  EntriesIndexed_ = false;
}

void TMIVODirectory::Open(bool CreateWhenMissing) {
  if (Opened_) return;
  if (CreateWhenMissing) {
    std::error_code ec;
    fs::create_directories(Path_, ec);
  }
  const bool existed = Exists(IndexFileName_);
  if (!existed && !CreateWhenMissing) return;
  if (!existed) {
    auto file = std::make_unique<TaaRecordStreamCache>(IndexFileName_, 100, kMIVOEntryLength, true);
    BindHeaderEvents(*file);
    file->Open();
    IndexFile_ = std::move(file);
  }
  MapCount();
  Opened_ = true;
  try {
    // The files as one commit left them, whatever other writers do meanwhile.
    Settled([&] {
      if (existed) {
        IndexFile_.reset();
        Recover();
        Seen_ = StampNow();
      }
      OpenIndexFile();
      LoadEntries();
    });
    if (Seen_.Size < 0) Seen_ = StampNow();
    if (!Exists(DataFileName_) && HoldsRecords()) GetDataFile();  // reports the missing file
    RepairEntriesFromChains();
  } catch (...) {
    Opened_ = false;
    try {
      FreeFiles();
    } catch (...) {
    }
    throw;
  }
}

void TMIVODirectory::FreeFiles() {
  if (WriteDepth_ > 0) {
    WriteDepth_ = 1;
    AbandonWrite();
  }
  if (!Unfinished_.empty()) FinishUnfinished();
  Unfinished_.clear();
  CloseJournal(false);
  // A journal still holding a change or a note is kept for the next open.
  if (IndexFile_ && Exists(JournalFileName_)) {
    try {
      int lock = LockFolder(IndexFileName_, Path_);
      const int fd = ::open(JournalFileName_.c_str(), O_RDONLY | O_CLOEXEC);
      bool clear = fd >= 0;
      char magic[8];
      for (std::int64_t at : {kJournalOffset, std::int64_t{0}, static_cast<std::int64_t>(kAppendNote)})
        if (clear && ReadAllAt(fd, magic, 8, at))
          clear = std::memcmp(magic, kJournalMagic, 8) != 0 && std::memcmp(magic, kAppendMagic, 8) != 0 &&
                  std::memcmp(magic, kJournalMagicAtStart, 8) != 0;
      if (fd >= 0) ::close(fd);
      if (clear) RemoveQuietly(JournalFileName_);
      UnlockFolder(lock, IndexFileName_);
    } catch (const std::exception&) {
      // Busy elsewhere: left for a later close.
    }
  }
  // Both files go even when writing one back fails; the first failure is raised.
  std::exception_ptr failure;
  for (auto* file : {&IndexFile_, &DataFile_}) {
    if (!*file) continue;
    try {
      (*file)->Flush();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    file->reset();
  }
  if (failure) std::rethrow_exception(failure);
}

void TMIVODirectory::CloseSecurities() {
  TVKTDataDirectory::CloseSecurities();
  FreeFiles();
}

void TMIVODirectory::Close() {
  Securities_.Clear();
  ForgetLoadedIndex();
  if (Opened_) {
    Opened_ = false;
    CloseSecurities();
  }
}

void TMIVODirectory::AddSecurity(TVKTSecurity* Security) {
  std::unique_ptr<TVKTSecurity> owned(Security);
  if (!Opened_) throw Exception("TMIVODirectory.AddSecurity: the directory is not open: " + Path_);
  auto* s = dynamic_cast<TMIVOSecurity*>(Security);
  if (!s) throw Exception("TMIVODirectory.AddSecurity: not a MIVO Int security");
  BeginWrite();
  try {
    TMIVOEntry entry = s->Entry();
    const int n = IndexFile_->Add(&entry);
    s->SetEntryNumber(n);
    entry = s->Entry();
    IndexFile_->Write(n, &entry);
    s->SetDirectory(this);
    if (WriteDepth_ > 1) {
      // Inside a longer write (a data update's) it is found at once by the
      // calls that follow; should the write be given up, it goes again.
      Securities_.Add(owned.release());
      AddedInWrite_.push_back(s);
    } else {
      Pending_.push_back(std::move(owned));
    }
    CommitWrite("the new security \"" + s->GetSymbol() + "\"");
  } catch (...) {
    AbandonWrite();
    throw;
  }
}

void TMIVODirectory::SaveSecurity(TVKTSecurity* Security, int, int) {
  if (!Opened_) return;
  auto* s = dynamic_cast<TMIVOSecurity*>(Security);
  if (!s) return;
  BeginWrite();
  try {
    TMIVOEntry entry = s->Entry();
    IndexFile_->Write(s->GetEntryNumber(), &entry);
    CommitWrite("the index entry of \"" + s->GetSymbol() + "\"");
  } catch (...) {
    AbandonWrite();
    throw;
  }
}

std::string TMIVODirectory::LookupKey(const std::string& StoredSymbol, std::int32_t Occurrence) {
  // SameText's folding: ASCII letters only.
  std::string key(StoredSymbol.size() + 4, '\0');
  for (std::size_t i = 0; i < StoredSymbol.size(); ++i) {
    const char c = StoredSymbol[i];
    key[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  std::memcpy(key.data() + StoredSymbol.size(), &Occurrence, 4);
  return key;
}

void TMIVODirectory::ForgetLoadedIndex() {
  LoadedIndex_.clear();
  LoadedIndexed_ = 0;
  LoadedStale_ = false;
}

void TMIVODirectory::SyncLoadedIndex() {
  const int count = Securities_.Count();
  if (LoadedStale_ || count < LoadedIndexed_) ForgetLoadedIndex();
  for (; LoadedIndexed_ < count; ++LoadedIndexed_) {
    TVKTSecurity* s = Securities_.Items(LoadedIndexed_);
    LoadedIndex_.emplace(LookupKey(s->GetSymbol(), s->GetOccurrence()), TLoadedAt{LoadedIndexed_, s});
  }
}

void TMIVODirectory::ReplaceSecurity(int Index, TVKTSecurity* Security) {
  TVKTDataDirectory::ReplaceSecurity(Index, Security);
  LoadedStale_ = true;
}

int TMIVODirectory::IndexOfSecurity(const std::string& Symbol, const std::string& Exchange, std::uint8_t Period,
                                    std::int32_t Occurrence, const std::string&) {
  if (!SameText(MIVOFolderName(Exchange), Exchange_) || Period != Period_) return -1;
  CheckCurrent(false);
  const std::string key = LookupKey(StoredForm(Symbol), Occurrence);
  SyncLoadedIndex();
  auto loaded = LoadedIndex_.find(key);
  if (loaded != LoadedIndex_.end()) {
    const TLoadedAt at = loaded->second;
    if (at.Position < Securities_.Count() && Securities_.Items(at.Position) == at.Security) return at.Position;
    // The list changed behind the index's back.
    LoadedStale_ = true;
    SyncLoadedIndex();
    loaded = LoadedIndex_.find(key);
    if (loaded != LoadedIndex_.end()) return loaded->second.Position;
  }
  if (!EntriesIndexed_) {
    EntryIndex_.clear();
    EntryIndex_.reserve(Entries_.size());
    for (std::size_t i = 0; i < Entries_.size(); ++i) {
      const TMIVOEntry& e = Entries_[i];
      EntryIndex_.emplace(LookupKey(GetText(e.Symbol, sizeof e.Symbol), e.Occurrence), static_cast<int>(i));
    }
    EntriesIndexed_ = true;
  }
  const auto entry = EntryIndex_.find(key);
  if (entry == EntryIndex_.end()) return -1;
  auto s = std::make_unique<TMIVOSecurity>();
  s->LoadFromEntry(Entries_[static_cast<std::size_t>(entry->second)]);
  s->SetDirectory(this);
  TVKTSecurity* added = s.get();
  const int position = Securities_.Add(s.release());
  if (LoadedIndexed_ == position) {
    LoadedIndex_.emplace(key, TLoadedAt{position, added});
    LoadedIndexed_ = position + 1;
  }
  return position;
}

bool TMIVODirectory::IsDirectoryFor(const std::string& Group, const std::string& Exchange, std::uint8_t Period) {
  return SameText(MIVOFolderName(Exchange), Exchange_) && SameText(MIVOFolderName(Group), Group_) &&
         Period == Period_;
}

void TMIVODirectory::LoadAllSecurities() {
  // The entries as the files hold them now, not as they were: another object
  // of the folder may have added securities. A lookup may take them again,
  // so they are walked by place, each copied before its lookup.
  CheckCurrent(false);
  for (std::size_t i = 0; i < Entries_.size(); ++i) {
    const TMIVOEntry e = Entries_[i];
    const std::string symbol = GetText(e.Symbol, sizeof e.Symbol);
    if (symbol.empty()) continue;  // a slot that never held an entry
    IndexOfSecurity(symbol, Exchange_, Period_, e.Occurrence, Group_);
  }
}

void TMIVODirectory::MergeFieldTypes(const TVKTFieldRecordArray& Provided, TVKTFieldRecordArray& Merged) const {
  Merged.clear();
  for (const TVKTFieldRecord& own : Fields_) {
    TVKTFieldRecord m = own;
    for (const TVKTFieldRecord& p : Provided)
      if (p.FieldName == own.FieldName) m.FieldType = p.FieldType;
    Merged.push_back(m);
  }
}

bool TMIVODirectory::NeedsUpgrade() { return Header_.Version != kMIVOVersion; }

bool TMIVODirectory::HasSpaceForUpgrade(TVKTFieldProvider Provider, void* ProviderData) {
  const std::int64_t free = DiskFreeOfPath(Path_);
  TVKTFieldRecordArray provided, merged;
  if (Provider) Provider(ProviderData, GetInstrument(), provided);
  MergeFieldTypes(provided, merged);
  std::int64_t mergedWidth = 0, currentWidth = 0;
  for (const auto& f : merged) mergedWidth += FieldTypeWidth(f.FieldType);
  for (const auto& f : FieldList_) currentWidth += f.Width;
  std::int64_t records = 0;
  if (DataFile_)
    records = DataFile_->RecordCount();
  else if (Exists(DataFileName_))
    records = GetDataFile()->RecordCount();
  // In 64 bits: large data files overflow 32-bit sums.
  const double needed = 1.5 * static_cast<double>((mergedWidth - currentWidth) * records +
                                                   FileSizeOrZero(IndexFileName_) + FileSizeOrZero(DataFileName_));
  return free >= 0 && static_cast<double>(free) >= std::round(needed);
}

void TMIVODirectory::CopyDirectoryDefinition(TMIVODirectory& Target) const {
  Target.SetInstrument(GetInstrument());
  Target.SetExchange(GetExchange());
  Target.SetPeriod(GetPeriod());
}

void TMIVODirectory::CopySecuritiesInto(TMIVODirectory& Target, bool* Cancel, double WindowEnd, double WindowStart,
                                        TVKTRebuildProgress RebuildProgress, void* RebuildData,
                                        TVKTUpgradeProgress UpgradeProgress, void* UpgradeData, bool& Cancelled) {
  Cancelled = false;
  const int n = Securities_.Count();
  const double step = n > 0 ? (WindowEnd - WindowStart) / n : 0;
  double position = WindowStart;
  TVKTPriceDataRecordArray records;
  for (int i = 0; i < n; ++i) {
    if (Cancel && *Cancel) {
      Cancelled = true;
      return;
    }
    position += step;
    if (RebuildProgress) RebuildProgress(RebuildData, position);
    auto* old = dynamic_cast<TMIVOSecurity*>(Securities_.Items(i));
    if (!old) continue;
    auto fresh = std::make_unique<TMIVOSecurity>();
    fresh->SetSymbol(old->GetSymbol());
    fresh->SetDescription(old->GetDescription());
    fresh->SetOccurrence(old->GetOccurrence());
    TMIVOSecurity* added = fresh.get();
    Target.AddSecurity(fresh.release());
    // Straight from record to record: a price series would keep only one
    // record a day, and only its day, of a daily directory.
    old->ReadPriceRecords(records);
    added->AddRecords(records);
    if (UpgradeProgress) UpgradeProgress(UpgradeData, old->GetSymbol() + " on " + Exchange_);
  }
}

bool TMIVODirectory::SwapInFiles(const std::string& NewIndexFile, const std::string& NewDataFile) {
  const std::string dex = IndexFileName_, dat = DataFileName_;
  const std::string dexBak = Path_ + "mexdexbak", datBak = Path_ + "mexdatbak";
  // A backup left by an earlier failure may be the only copy of something: never overwrite it.
  if (Exists(dexBak) || Exists(datBak)) return false;
  const bool hadDex = Exists(dex), hadDat = Exists(dat);
  // Readers holding the old index file open look at its stamp: it moves.
  if (hadDex) {
    struct stat st {};
    if (::stat(dex.c_str(), &st) == 0) {
      struct timespec times[2];
      times[0].tv_nsec = UTIME_OMIT;
      times[1] = st.st_mtim;
      if (++times[1].tv_nsec >= 1000000000) {
        ++times[1].tv_sec;
        times[1].tv_nsec = 0;
      }
      ::utimensat(AT_FDCWD, dex.c_str(), times, 0);
    }
  }
  // Readers elsewhere take the files again once both are in place.
  CountBegin();
  struct TEnd {
    TMIVODirectory& Dir;
    ~TEnd() { Dir.CountEnd(); }
  } end{*this};
  bool dexSaved = false, datSaved = false;
  auto restore = [&] {
    if (dexSaved) RenameFile(dexBak, dex);
    if (datSaved) RenameFile(datBak, dat);
  };
  if (hadDex && !(dexSaved = RenameFile(dex, dexBak))) return false;
  if (hadDat && !(datSaved = RenameFile(dat, datBak))) {
    restore();
    return false;
  }
  const bool dexIn = RenameFile(NewIndexFile, dex);
  const bool datIn = dexIn && (!Exists(NewDataFile) || RenameFile(NewDataFile, dat));
  if (dexIn && datIn) {
    RemoveQuietly(dexBak);
    RemoveQuietly(datBak);
    return true;
  }
  // Only what was put in place goes; the originals come back.
  if (dexIn) RemoveQuietly(dex);
  restore();
  return false;
}

double TMIVODirectory::Analyse(int DirectoryCount, bool* Cancel, double SumSoFar, double WindowEnd,
                               double WindowStart, TVKTAnalyseProgress Progress, void* ProgressData) {
  Close();
  OpenDataFile(1);
  TaaRecordStreamCache& file = *DataFile_;
  const int c = file.RecordCount();
  const double step = c > 0 ? (WindowEnd - WindowStart) / c : 0;
  const int n = std::max(DirectoryCount, 1);
  double position = WindowStart;
  int fragmented = 0, freeSlots = 0;
  std::vector<std::uint8_t> record(static_cast<std::size_t>(file.RecordLength()));
  for (int i = 0; i < c; ++i) {
    if (Cancel && *Cancel) {
      Close();
      FreeFiles();
      return 0;
    }
    position += step;
    if (Progress) {
      const double share = i == freeSlots ? 0 : static_cast<double>(fragmented) / (i - freeSlots) * 100;
      Progress(ProgressData, (share + SumSoFar) / n, position);
    }
    if (!file.Read(i, record.data())) {
      ++freeSlots;
      continue;
    }
    std::int32_t next;
    std::memcpy(&next, record.data(), 4);
    if (next != -1 && next != i + 1) ++fragmented;
  }
  Close();
  FreeFiles();
  // No active records: nothing is fragmented.
  return c - freeSlots > 0 ? static_cast<double>(fragmented) / (c - freeSlots) * 100 : 0;
}

void TMIVODirectory::Rebuild(const std::string& ScratchFolder, bool* Cancel, double WindowEnd, double WindowStart,
                             TVKTRebuildProgress Progress, void* ProgressData) {
  if (!Opened_) Open(false);
  if (!Opened_) return;
  const std::string scratch = WithSeparator(ScratchFolder);
  // Files left by a cancelled rebuild would be taken as the start of this one.
  RemoveQuietly(scratch + kIndexFile);
  RemoveQuietly(scratch + kDataFile);
  bool cancelled = false;
  {
    auto target = std::make_unique<TMIVODirectory>();
    target->SetPath(scratch);
    target->SetFields(Fields_);
    CopyDirectoryDefinition(*target);
    target->Open(true);
    target->GetDataFile();
    LoadAllSecurities();
    OpenDataFile(1);
    CopySecuritiesInto(*target, Cancel, WindowEnd, WindowStart, Progress, ProgressData, nullptr, nullptr, cancelled);
    target->Close();
  }
  if (cancelled) return;
  Close();
  FreeFiles();
  // Copies next to the live files first, so that the swap is a rename on one file system.
  const std::string newDex = IndexFileName_ + ".new", newDat = DataFileName_ + ".new";
  std::error_code ec1, ec2;
  fs::copy_file(scratch + kIndexFile, newDex, fs::copy_options::overwrite_existing, ec1);
  fs::copy_file(scratch + kDataFile, newDat, fs::copy_options::overwrite_existing, ec2);
  if (ec1 || ec2 || !SwapInFiles(newDex, newDat)) {
    RemoveQuietly(newDex);
    RemoveQuietly(newDat);
    throw Exception("TMIVODirectory.Rebuild: the rebuilt files could not be put in place in " + Path_ +
                    "; the directory is as it was");
  }
  RemoveQuietly(scratch + kIndexFile);
  RemoveQuietly(scratch + kDataFile);
  RemoveQuietly(scratch + kCountFile);
  // The entries described the files that are gone; Open reads the new ones.
  Entries_.clear();
  EntriesIndexed_ = false;
}

bool TMIVODirectory::Upgrade(TVKTFieldProvider Provider, void* ProviderData, TVKTUpgradeProgress Progress,
                             void* ProgressData) {
  const std::string temp = Path_ + "temp/";
  if (!Opened_) Open(false);
  if (!Opened_) return true;  // no files here: nothing to upgrade
  if (!Provider) return true;
  TVKTFieldRecordArray provided, merged;
  Provider(ProviderData, GetInstrument(), provided);
  MergeFieldTypes(provided, merged);
  if (merged.empty()) return true;
  auto cleanUp = [&] {
    try {
      Close();
      FreeFiles();
    } catch (...) {
    }
    RemoveQuietly(temp + kIndexFile);
    RemoveQuietly(temp + kDataFile);
    RemoveQuietly(temp + kCountFile);
    RemoveQuietly(temp);
  };
  try {
    RemoveQuietly(temp + kIndexFile);
    RemoveQuietly(temp + kDataFile);
    {
      auto target = std::make_unique<TMIVODirectory>();
      target->SetPath(temp);
      target->SetFields(merged);
      CopyDirectoryDefinition(*target);
      target->Open(true);
      target->GetDataFile();
      LoadAllSecurities();
      bool cancelled = false;
      CopySecuritiesInto(*target, nullptr, 0, 0, nullptr, nullptr, Progress, ProgressData, cancelled);
      target->Close();
    }
    Close();
    FreeFiles();
    if (!SwapInFiles(temp + kIndexFile, temp + kDataFile)) throw EOnDBUpgrade("Exception copying data files.");
  } catch (const EOnDBUpgrade&) {
    cleanUp();
    throw;
  } catch (const std::exception& e) {
    cleanUp();
    throw EOnDBUpgrade(std::string("Exception during Database upgrade: \"") + e.what() + "\"");
  }
  cleanUp();
  return true;
}

// --- security ------------------------------------------------------------------------------

namespace {

// Where the named fields land in a TVKTDataRecord, and their room there.
struct TNamedTarget {
  const char* Name;
  std::size_t Offset;
  int Room;
};
constexpr TNamedTarget kNamedTargets[] = {
    {"Open", offsetof(TVKTDataRecord, Open), 8},
    {"High", offsetof(TVKTDataRecord, High), 8},
    {"Low", offsetof(TVKTDataRecord, Low), 8},
    {"Close", offsetof(TVKTDataRecord, Close), 8},
    {"Bid", offsetof(TVKTDataRecord, Bid), 8},
    {"Ask", offsetof(TVKTDataRecord, Ask), 8},
    {"Volume", offsetof(TVKTDataRecord, Volume), 8},
    {"Open Interest", offsetof(TVKTDataRecord, OpenInterest), 4},
};

// Slots read back from a security's last record along with it.
constexpr int kNewestRun = 32;

// From 1 January 1 to 31 December 9999; anything else is no date a price can have.
bool ValidDate(double date) { return std::isfinite(date) && date >= -693593.0 && date < 2958466.0; }

TDataCompression CompressionOfPeriod(std::uint8_t period) {
  switch (period) {
    case kPeriodTick: return dcTick;
    case kPeriodMinute: return dcMinute;
    case kPeriodWeekly: return dcWeekly;
    case kPeriodMonthly: return dcMonthly;
    case kPeriodYearly: return dcYearly;
    default: return dcDaily;
  }
}

// Restores a series' notification switch on every way out.
struct TNotifyPause {
  TSeriesData& Series;
  bool Was;
  explicit TNotifyPause(TSeriesData& s) : Series(s), Was(s.NotifyEnabled()) { Series.SetNotifyEnabled(false); }
  ~TNotifyPause() { Series.SetNotifyEnabled(Was); }
};

}  // namespace

TMIVOSecurity::TMIVOSecurity() : Template_(std::make_unique<TSeriesData>()) {
  Template_->InitCompression(dcDaily, 1);
  std::memset(&Entry_, 0, sizeof Entry_);
  Entry_.FirstRecord = Entry_.LastRecord = -1;
  SetSymbol(std::string());
  Reserved28(std::string());
  Reserved29(std::string());
  Reserved32(2);
}

TMIVOSecurity::~TMIVOSecurity() = default;

TMIVODirectory* TMIVOSecurity::Dir() const { return MDir_; }

TaaRecordStreamCache& TMIVOSecurity::DataFile() const {
  if (!MDir_) throw Exception("TMIVOSecurity: \"" + GetText(Entry_.Symbol, sizeof Entry_.Symbol) + "\" has no directory");
  TaaRecordStreamCache* f = MDir_->GetDataFile();
  if (f->RecordLength() != RecordLength_)
    throw Exception("TMIVOSecurity: the record length of " + MDir_->DataFileName() + " (" +
                    std::to_string(f->RecordLength()) + ") differs from the directory's field set (" +
                    std::to_string(RecordLength_) + ")");
  return *f;
}

double TMIVOSecurity::GetValue(int Index) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= CurrentValues_.size()) return 0;
  return CurrentValues_[static_cast<std::size_t>(Index)];
}

double TMIVOSecurity::GetValueByName(const std::string& Name) { return GetValue(IndexOfField(Name)); }

std::string TMIVOSecurity::GetFieldName(int Index) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= FieldList_.size())
    throw EListError("FieldName Index is Invalid (out of range)");
  return FieldList_[static_cast<std::size_t>(Index)].Name;
}

int TMIVOSecurity::IndexOfField(const std::string& Name) {
  for (std::size_t i = 0; i < FieldList_.size(); ++i)
    if (SameText(FieldList_[i].Name, Name)) return static_cast<int>(i);
  return -1;
}

int TMIVOSecurity::IndexOfFieldName(const std::string& Name) { return IndexOfField(Name); }

void TMIVOSecurity::GetFields(TVKTFieldRecordArray& Fields) {
  Fields = MDir_ ? MDir_->Fields() : TVKTFieldRecordArray();
}

std::string TMIVOSecurity::GetDescription() { return std::string(); }
void TMIVOSecurity::SetDescription(const std::string&) {}
void TMIVOSecurity::Reserved26() {}
void TMIVOSecurity::Reserved28(const std::string&) {}
void TMIVOSecurity::Reserved29(const std::string&) {}
void TMIVOSecurity::Reserved32(std::uint8_t) {}
void TMIVOSecurity::Reserved33() {}
void TMIVOSecurity::Reserved38() {}

std::string TMIVOSecurity::GetExchange() { return MDir_ ? MDir_->GetExchange() : std::string(); }
std::string TMIVOSecurity::GetInstrument() { return MDir_ ? MDir_->GetInstrument() : std::string(); }
std::uint8_t TMIVOSecurity::GetPeriod() { return MDir_ ? MDir_->GetPeriod() : kPeriodUnknown; }
std::string TMIVOSecurity::GetPeriodName() { return DataPeriodName(GetPeriod()); }
std::int32_t TMIVOSecurity::GetOccurrence() { return Entry_.Occurrence; }
int TMIVOSecurity::GetRecordCount() {
  if (MDir_) MDir_->CheckCurrent(false);
  return Entry_.RecordCount;
}
std::string TMIVOSecurity::GetSymbol() { return GetText(Entry_.Symbol, sizeof Entry_.Symbol); }

TDateTime TMIVOSecurity::GetFirstDate() {
  return Committed([&]() -> TDateTime {
    if (Entry_.FirstRecord == -1) return 0;
    TMIVODataRecord r;
    ReadRecord(Entry_.FirstRecord, r);
    return r.Date;
  });
}

TDateTime TMIVOSecurity::GetLastDate() {
  return Committed([&]() -> TDateTime {
    if (Entry_.LastRecord == -1) return 0;
    TaaRecordStreamCache& file = DataFile();
    if (file.InBatch()) {
      TMIVODataRecord r;
      ReadRecord(Entry_.LastRecord, r);
      return r.Date;
    }
    // The newest records are read next, mostly (a watch list's, a scan's): a
    // run of them comes into the block with the last one.
    StartBlocks(file);
    double date;
    std::memcpy(&date, SlotOf(file, Entry_.LastRecord, kNewestRun, true) + 12, 8);
    return date;
  });
}

void TMIVOSecurity::SetOccurrence(std::int32_t Occurrence) {
  Entry_.Occurrence = Occurrence;
  Template_->SetOccurrence(Occurrence);
  if (MDir_) MDir_->SecurityKeyChanged();
}

void TMIVOSecurity::SetDirectory(TVKTDataDirectory* Directory) {
  TVKTSecurity::SetDirectory(Directory);
  MDir_ = dynamic_cast<TMIVODirectory*>(Directory);
  if (MDir_) Template_->SetExchange(MDir_->GetExchange());
  TakeLayout();
}

void TMIVOSecurity::TakeLayout() {
  if (!MDir_) return;
  DataLength_ = MDir_->DataLength();
  RecordLength_ = MDir_->RecordLength();
  FieldList_ = MDir_->FieldList();
  std::vector<std::string> names;
  for (const auto& f : FieldList_) names.push_back(f.Name);
  Template_->ClearFieldNames();
  Template_->AddFieldNames(names);
  NamedSlots_.clear();
  for (const TNamedTarget& t : kNamedTargets) {
    for (const auto& f : FieldList_) {
      if (!SameText(f.Name, t.Name)) continue;
      if (f.Width > 0) NamedSlots_.push_back({f.Offset, std::min(f.Width, t.Room), t.Offset});
      break;
    }
  }
  Buffer_.assign(static_cast<std::size_t>(RecordLength_), 0);
}

void TMIVOSecurity::SetSymbol(const std::string& Symbol) {
  PutText(Entry_.Symbol, sizeof Entry_.Symbol, kMIVOTextSize, Symbol);
  if (MDir_) MDir_->SecurityKeyChanged();
  const std::string stored = GetSymbol();
  Template_->SetSymbol(stored);
  Template_->SetDescription(stored);
  Save(1, 0);
}

void TMIVOSecurity::SetEntryNumber(int Number) {
  if (Entry_.EntryNumber == 0) Entry_.EntryNumber = Number;
}

void TMIVOSecurity::LoadFromEntry(const TMIVOEntry& Entry) {
  Entry_ = Entry;
  const std::string symbol = GetSymbol();
  Template_->SetSymbol(symbol);
  Template_->SetExchange(GetExchange());
  Template_->SetOccurrence(Entry_.Occurrence);
  Template_->SetDescription(symbol);
}

void TMIVOSecurity::SaveEntry() { Save(1, 0); }

void TMIVOSecurity::UnpackRecord(const std::uint8_t* Bytes, TMIVODataRecord& Record) const {
  std::memcpy(&Record.Next, Bytes, 4);
  std::memcpy(&Record.Previous, Bytes + 4, 4);
  std::memcpy(&Record.Date, Bytes + 8, 8);
  Record.Data.assign(Bytes + kMIVORecordHeadLength, Bytes + kMIVORecordHeadLength + DataLength_);
}

void TMIVOSecurity::PackRecord(const TMIVODataRecord& Record, TPackedByteArray& Bytes) const {
  Bytes.assign(static_cast<std::size_t>(RecordLength_), 0);
  std::memcpy(Bytes.data(), &Record.Next, 4);
  std::memcpy(Bytes.data() + 4, &Record.Previous, 4);
  std::memcpy(Bytes.data() + 8, &Record.Date, 8);
  std::memcpy(Bytes.data() + kMIVORecordHeadLength, Record.Data.data(),
              std::min(Record.Data.size(), static_cast<std::size_t>(DataLength_)));
}

void TMIVOSecurity::DecodeValues(const TMIVODataRecord& Record, std::vector<double>& Values) const {
  Values.resize(FieldList_.size());
  const std::uint8_t* data = Record.Data.data();
  const std::size_t have = Record.Data.size();
  for (std::size_t i = 0; i < FieldList_.size(); ++i) {
    const TFieldDataRecord& f = FieldList_[i];
    Values[i] = f.Width > 0 && static_cast<std::size_t>(f.Offset + f.Width) <= have
                    ? DecodeFieldValue(f.Type, data + f.Offset)
                    : 0;
  }
}

void TMIVOSecurity::BytesToDataRecord(const std::uint8_t* Record, TVKTDataRecord& Out) const {
  std::memcpy(&Out.Date, Record + 8, 8);
  Out.Open = Out.High = Out.Low = Out.Close = Out.Bid = Out.Ask = 0;
  Out.Volume = 0;
  Out.OpenInterest = 0;
  auto* out = reinterpret_cast<std::uint8_t*>(&Out);
  const std::uint8_t* data = Record + kMIVORecordHeadLength;
  for (const TNamedSlot& s : NamedSlots_) {
    if (s.Offset + s.Width > DataLength_) continue;
    // Fixed sizes for the usual widths: a copy in place, not a call.
    if (s.Width == 8)
      std::memcpy(out + s.Target, data + s.Offset, 8);
    else if (s.Width == 4)
      std::memcpy(out + s.Target, data + s.Offset, 4);
    else
      std::memcpy(out + s.Target, data + s.Offset, static_cast<std::size_t>(s.Width));
  }
}

void TMIVOSecurity::RecordToDataRecord(const TMIVODataRecord& Record, TVKTDataRecord& Out) const {
  Out.Date = Record.Date;
  Out.Open = Out.High = Out.Low = Out.Close = Out.Bid = Out.Ask = 0;
  Out.Volume = 0;
  Out.OpenInterest = 0;
  auto* out = reinterpret_cast<std::uint8_t*>(&Out);
  for (const TNamedSlot& s : NamedSlots_)
    if (static_cast<std::size_t>(s.Offset + s.Width) <= Record.Data.size())
      std::memcpy(out + s.Target, Record.Data.data() + s.Offset, static_cast<std::size_t>(s.Width));
}

void TMIVOSecurity::AddRecordToSeries(TSeriesData& Series, const TMIVODataRecord& Record) {
  DecodeValues(Record, Values_);
  Series.AddValues(Values_, Record.Date);
}

void TMIVOSecurity::ChainDamaged(int Number, const char* What) const {
  throw Exception("mexdat.dat: the price records of \"" + GetText(Entry_.Symbol, sizeof Entry_.Symbol) +
                  "\" are damaged (record " + std::to_string(Number) + " " + What + "): " + MDir_->DataFileName());
}

void TMIVOSecurity::ReadRecord(int Number, TMIVODataRecord& Record) {
  TaaRecordStreamCache& file = DataFile();
  if (!file.Read(Number, Buffer_.data())) ChainDamaged(Number, "of the chain is free");
  UnpackRecord(Buffer_.data(), Record);
  if (!ValidDate(Record.Date)) ChainDamaged(Number, "has no valid date");
}

namespace {
// At most about 256 KiB a read: few system calls, and the block stays in the cache.
constexpr std::size_t kBlockBytes = 256 * 1024;
}  // namespace

void TMIVOSecurity::StartBlocks(TaaRecordStreamCache& File) {
  File.Flush();
  TMIVOSlotBlock& b = MDir_->SlotBlock();
  const std::uint64_t stamp = File.StreamStamp();
  if (stamp != 0 && stamp == b.Stamp) return;
  b.First = b.Count = 0;
  b.Stamp = stamp;
}

inline const std::uint8_t* TMIVOSecurity::BlockSlot(int Number) const {
  const TMIVOSlotBlock& b = MDir_->SlotBlock();
  if (Number < b.First || Number >= b.First + b.Count) return nullptr;
  return b.Bytes.data() + static_cast<std::size_t>(Number - b.First) * static_cast<std::size_t>(RecordLength_ + 4);
}

inline const std::uint8_t* TMIVOSecurity::CheckedSlot(int Number, const std::uint8_t* Slot) const {
  std::int32_t marker;
  std::memcpy(&marker, Slot, 4);
  if (marker != TaaRecordStream::kActiveMarker) ChainDamaged(Number, "of the chain is free");
  double date;
  std::memcpy(&date, Slot + 12, 8);
  if (!ValidDate(date)) ChainDamaged(Number, "has no valid date");
  return Slot;
}

const std::uint8_t* TMIVOSecurity::LoadSlot(TaaRecordStreamCache& File, int Number, int Want, bool Backward) {
  const int slots = File.SlotCount();
  if (Number < 0 || Number >= slots) {
    if (File.CheckRange) throw Exception("TaaRecordStream.rsCalcRecordOffset: record number is out of range");
    throw Exception("TaaRecordStream.rsReadStream: could not read required record");
  }
  const std::size_t slotLength = static_cast<std::size_t>(File.SlotLength());
  const int most = std::max(1, static_cast<int>(kBlockBytes / slotLength));
  const int want = std::clamp(Want, 1, most);
  const int first = Backward ? std::max(0, Number - want + 1) : Number;
  const int count = Backward ? Number - first + 1 : std::min(want, slots - Number);
  TMIVOSlotBlock& b = MDir_->SlotBlock();
  b.Bytes.resize(static_cast<std::size_t>(count) * slotLength);
  b.Count = 0;
  const std::int64_t at = File.HeaderSize() + static_cast<std::int64_t>(first) * static_cast<std::int64_t>(slotLength);
  if (!File.ReadBlockAt(at, b.Bytes.data(), b.Bytes.size()))
    throw Exception("TaaRecordStream.rsReadStream: could not read required record");
  b.First = first;
  b.Count = count;
  b.Stamp = File.StreamStamp();
  return CheckedSlot(Number, BlockSlot(Number));
}

template <typename Visit>
int TMIVOSecurity::WalkForward(Visit&& Each, bool Fresh) {
  if (Entry_.FirstRecord == -1) return 0;
  TaaRecordStreamCache& file = DataFile();
  if (file.InBatch()) {
    // Changes not yet in the file: record by record through the batch.
    TWalk walk = StartWalk();
    TMIVODataRecord r;
    int count = 0;
    double previous = -std::numeric_limits<double>::infinity();
    for (int n = Entry_.FirstRecord; n != -1; n = r.Next) {
      Step(walk);
      ReadRecord(n, r);
      Rises(previous, r.Date);
      PackRecord(r, PackBuffer_);
      ++count;
      if (!Each(PackBuffer_.data())) break;
    }
    return count;
  }
  if (Fresh) StartBlocks(file);
  int count = 0;
  double previous = -std::numeric_limits<double>::infinity();
  const std::size_t slotLength = static_cast<std::size_t>(RecordLength_) + 4;
  const TMIVOSlotBlock& block = MDir_->SlotBlock();
  for (int n = Entry_.FirstRecord; n != -1;) {
    // A block as long as the records the entry says are still to come.
    const std::uint8_t* slot = SlotOf(file, n, std::max(Entry_.RecordCount - count, 16), false);
    const int blockEnd = block.First + block.Count;
    // Along a run of slots side by side in the block the next slot's place
    // is known before its link is read: the link only confirms it, so the
    // walk does not wait on each load. Every slot is checked all the same.
    for (;;) {
      double date;
      std::memcpy(&date, slot + 12, 8);
      // Dates rise along a sound chain: a link back, or to itself, is a loop,
      // found at its first step rather than after the whole file.
      Rises(previous, date);
      ++count;
      if (!Each(slot + 4)) return count;
      std::int32_t next;
      std::memcpy(&next, slot + 4, 4);
      if (next != n + 1 || next >= blockEnd) {
        n = next;
        break;
      }
      n = next;
      slot = CheckedSlot(n, slot + slotLength);
    }
  }
  return count;
}

void TMIVOSecurity::WriteRecord(int Number, const TMIVODataRecord& Record) {
  TaaRecordStreamCache& file = DataFile();
  PackRecord(Record, PackBuffer_);
  file.Write(Number, PackBuffer_.data());
}

int TMIVOSecurity::AddRecordToFile(const TMIVODataRecord& Record) {
  TaaRecordStreamCache& file = DataFile();
  PackRecord(Record, PackBuffer_);
  return file.Add(PackBuffer_.data());
}

TMIVOSecurity::TWalk TMIVOSecurity::StartWalk() const {
  TWalk w;
  w.Limit = DataFile().SlotCount();
  return w;
}

void TMIVOSecurity::Step(TWalk& Walk) const {
  if (++Walk.Steps > Walk.Limit) ChainLoops();
}

void TMIVOSecurity::ChainLoops() const {
  throw Exception("mexdat.dat: the price records of \"" + GetText(Entry_.Symbol, sizeof Entry_.Symbol) +
                  "\" are damaged (their chain runs in a loop): " + MDir_->DataFileName());
}

int TMIVOSecurity::FindOnOrBefore(TDateTime Date, TMIVODataRecord& Record) {
  TWalk walk = StartWalk();
  TaaRecordStreamCache& file = DataFile();
  double later = std::numeric_limits<double>::infinity();
  if (file.InBatch()) {
    for (int n = Entry_.LastRecord; n != -1; n = Record.Previous) {
      Step(walk);
      ReadRecord(n, Record);
      Falls(later, Record.Date);
      if (Record.Date <= Date) return n;
    }
    return -1;
  }
  StartBlocks(file);
  // Runs twice as long each time the walk leaves one.
  int want = 16;
  for (int n = Entry_.LastRecord; n != -1;) {
    Step(walk);
    const std::uint8_t* slot = BlockSlot(n);
    if (slot) {
      CheckedSlot(n, slot);
    } else {
      slot = LoadSlot(file, n, want, true);
      want *= 2;
    }
    double date;
    std::memcpy(&date, slot + 12, 8);
    Falls(later, date);
    if (date <= Date) {
      UnpackRecord(slot + 4, Record);
      return n;
    }
    std::memcpy(&n, slot + 8, 4);
  }
  return -1;
}

int TMIVOSecurity::GetRecords(TVKTDataRecordArray& Records) {
  return Committed([&]() -> int {
    if (Entry_.FirstRecord == -1 || Records.empty()) return 0;
    std::size_t filled = 0;
    TMIVODataRecord r;
    WalkForward([&](const std::uint8_t* record) {
      UnpackRecord(record, r);
      RecordToDataRecord(r, Records[filled++]);
      return filled < Records.size();
    });
    return static_cast<int>(filled);
  });
}

void TMIVOSecurity::PrepareSeries(TSeriesData& Series, TDateTime First, TDateTime Last) {
  const bool notify = Series.NotifyEnabled();
  Series.Clear();
  Series.Assign(*Template_);
  Series.SetNotifyEnabled(notify);
  const std::uint8_t period = GetPeriod();
  Series.InitCompression(CompressionOfPeriod(period), 1);
  Series.SetIntraday(period < kPeriodDaily);
  Series.SetDateRange(First, Last);
}

int TMIVOSecurity::FillSeriesData(TSeriesData& Series) {
  return Committed([&]() -> int {
    TDateTime first = 0, last = 0;
    bool fresh = true;
    if (Entry_.FirstRecord != -1 && !DataFile().InBatch()) {
      // One read for the whole security when its records lie together: the
      // first block gives the first date, and mostly the last one too.
      TaaRecordStreamCache& file = DataFile();
      StartBlocks(file);
      const std::uint8_t* slot = SlotOf(file, Entry_.FirstRecord, std::max(Entry_.RecordCount, 16), false);
      std::memcpy(&first, slot + 12, 8);
      if (const std::uint8_t* end = BlockSlot(Entry_.LastRecord))
        std::memcpy(&last, CheckedSlot(Entry_.LastRecord, end) + 12, 8);
      else
        last = GetLastDate();
      fresh = false;
    } else {
      first = GetFirstDate();
      last = GetLastDate();
    }
    // By day the rows get their width before the range sizes the positions,
    // so that each position is laid out once.
    PrepareSeries(Series, first, first);
    const std::size_t width = FieldList_.size();
    Series.SetRowWidth(width);
    Series.SetDateRange(first, last);
    // The fields that hold bytes, decoded straight into the series' rows; the
    // others stay 0. The doubles, most fields of most files, are copied as
    // they are; the rest go by their type.
    struct TPlan {
      std::size_t Index;
      int Offset;
      std::uint8_t Type;
    };
    // Doubles side by side in the record and in the row go as one copy.
    struct TRun {
      std::size_t Index;
      int Offset;
      std::size_t Bytes;
    };
    std::vector<TRun> doubles;
    std::vector<TPlan> others;
    for (std::size_t i = 0; i < FieldList_.size(); ++i) {
      const TFieldDataRecord& f = FieldList_[i];
      if (f.Width <= 0 || f.Offset + f.Width > DataLength_) continue;
      if (f.Type != 3 && f.Type != 4) {
        others.push_back({i, f.Offset, f.Type});
      } else if (!doubles.empty() && doubles.back().Index + doubles.back().Bytes / 8 == i &&
                 doubles.back().Offset + static_cast<int>(doubles.back().Bytes) == f.Offset) {
        doubles.back().Bytes += 8;
      } else {
        doubles.push_back({i, f.Offset, 8});
      }
    }
    int count;
    {
      TSeriesRowAppender rows(Series, width);
      count = WalkForward([&](const std::uint8_t* record) {
        double date;
        std::memcpy(&date, record + 8, 8);
        const std::uint8_t* data = record + kMIVORecordHeadLength;
        if (double* row = rows.Row(date)) {
          for (const TRun& f : doubles) std::memcpy(row + f.Index, data + f.Offset, f.Bytes);
          for (const TPlan& f : others) row[f.Index] = DecodeValue(f.Type, data + f.Offset);
        }
        return true;
      }, fresh);
    }
    // Observers hear of the fill once, not once a record.
    if (count > 0) Series.NotifyRecordsAdded();
    return count;
  });
}

int TMIVOSecurity::FillSeriesDataRange(TSeriesData& Series, TDateTime From, TDateTime To) {
  return Committed([&]() -> int {
    TMIVODataRecord r;
    if (FindOnOrBefore(From, r) < 0) return 0;
    PrepareSeries(Series, From, To);
    TNotifyPause pause(Series);
    TWalk walk = StartWalk();
    int count = 0;
    double previous = -std::numeric_limits<double>::infinity();
    while (r.Date <= To) {
      Rises(previous, r.Date);
      AddRecordToSeries(Series, r);
      ++count;
      if (r.Next == -1) break;
      Step(walk);
      ReadRecord(r.Next, r);
    }
    return count;
  });
}

bool TMIVOSecurity::LocateOnOrBefore(TDateTime Date) {
  return Committed([&]() -> bool {
    if (FindOnOrBefore(Date, Found_) < 0) return false;
    CurrentDate_ = Found_.Date;
    DecodeValues(Found_, CurrentValues_);
    return true;
  });
}

void TMIVOSecurity::GetRecordsUpTo(TVKTDataRecordArray& Records, int HighIndex, TDateTime Date, int& Count) {
  Count = 0;
  Committed([&]() -> int {
    Count = 0;
    if (HighIndex < 0 || Entry_.LastRecord == -1) return 0;
    if (Records.size() < static_cast<std::size_t>(HighIndex) + 1) Records.resize(static_cast<std::size_t>(HighIndex) + 1);
    TaaRecordStreamCache& file = DataFile();
    const bool batch = file.InBatch();
    if (!batch) StartBlocks(file);
    TWalk walk = StartWalk();
    TMIVODataRecord r;
    // The record n, from a run of slots back from it outside a batch; Want
    // is how many the walk still expects to need.
    const std::uint8_t* slot = nullptr;
    auto read = [&](int n, int want) {
      if (batch) {
        ReadRecord(n, r);
        PackRecord(r, PackBuffer_);
        return;
      }
      slot = SlotOf(file, n, want, true) + 4;
    };
    auto record = [&] { return batch ? PackBuffer_.data() : slot; };
    auto dateOf = [&] {
      double d;
      std::memcpy(&d, record() + 8, 8);
      return d;
    };
    auto previousOf = [&] {
      std::int32_t p;
      std::memcpy(&p, record() + 4, 4);
      return p;
    };
    int n = Entry_.LastRecord;
    bool found = false;
    double later = std::numeric_limits<double>::infinity();
    while (n != -1) {
      Step(walk);
      read(n, HighIndex + 2);
      const double d = dateOf();
      Falls(later, d);
      if (d == Date) {
        found = true;
        break;
      }
      if (d < Date) break;  // dates fall along the way back: no exact match
      n = previousOf();
    }
    if (!found) return 0;
    int pos = HighIndex;
    while (true) {
      BytesToDataRecord(record(), Records[static_cast<std::size_t>(pos)]);
      ++Count;
      --pos;
      const int previous = previousOf();
      if (pos < 0 || previous == -1) break;
      Step(walk);
      read(previous, pos + 1);
      Falls(later, dateOf());
    }
    if (pos >= 0)
      std::move(Records.begin() + (pos + 1), Records.begin() + (HighIndex + 1), Records.begin());
    return 0;
  });
}

void TMIVOSecurity::GetRecordsFrom(TVKTDataRecordArray& Records, TDateTime Date) {
  Committed([&]() -> int {
    if (Records.empty()) return 0;
    TMIVODataRecord r;
    if (FindOnOrBefore(Date, r) < 0) return 0;
    TWalk walk = StartWalk();
    std::size_t pos = 0;
    double previous = -std::numeric_limits<double>::infinity();
    while (true) {
      Rises(previous, r.Date);
      RecordToDataRecord(r, Records[pos++]);
      if (pos >= Records.size() || r.Next == -1) break;
      Step(walk);
      ReadRecord(r.Next, r);
    }
    return 0;
  });
}

void TMIVOSecurity::AddRecords(const TVKTPriceDataRecordArray& Records) {
  TMIVODataRecord rec;
  for (const TVKTPriceDataRecord& p : Records)
    if (!ValidDate(p.Date))
      throw Exception("TMIVOSecurity.AddRecords: " + std::to_string(p.Date) + " is not a valid date; nothing stored");
  if (!MDir_) DataFile();  // raises: no directory
  MDir_->CheckCurrent();
  const TMIVOEntry saved = Entry_;
  MDir_->BeginWrite();
  try {
    TaaRecordStreamCache& file = DataFile();
    file.ReserveBatch(static_cast<int>(std::min<std::size_t>(Records.size(), 1 << 22)));
    // While records only go on behind the latest one, its date is all that is
    // needed, and each record is made in its slot at once.
    bool appending = false;
    double lastDate = 0;
    const std::size_t fields = FieldList_.size();
    for (const TVKTPriceDataRecord& p : Records) {
      if (!appending && Entry_.LastRecord != -1) {
        TMIVODataRecord last;
        ReadRecord(Entry_.LastRecord, last);
        // Nothing is linked on behind a last record that links on itself.
        if (last.Next != -1) ChainLoops();
        lastDate = last.Date;
        appending = true;
      }
      const std::size_t n = std::min(p.Values.size(), fields);
      if (appending && p.Date > lastDate && file.FirstFree() == -1) {
        int added;
        std::uint8_t* slot = file.AppendRecord(added, Entry_.LastRecord);
        const std::int32_t links[2] = {-1, Entry_.LastRecord};
        std::memcpy(slot, links, 8);
        std::memcpy(slot + 8, &p.Date, 8);
        std::uint8_t* data = slot + kMIVORecordHeadLength;
        for (std::size_t i = 0; i < n; ++i) {
          const TFieldDataRecord& f = FieldList_[i];
          if (f.Width > 0) EncodeValue(f.Type, p.Values[i], data + f.Offset);
        }
        Entry_.LastRecord = added;
        ++Entry_.RecordCount;
        lastDate = p.Date;
        continue;
      }
      rec.Next = rec.Previous = -1;
      rec.Date = p.Date;
      rec.Data.assign(static_cast<std::size_t>(DataLength_), 0);
      for (std::size_t i = 0; i < n; ++i) {
        const TFieldDataRecord& f = FieldList_[i];
        if (f.Width > 0) EncodeFieldValue(f.Type, p.Values[i], rec.Data.data() + f.Offset);
      }
      InsertRecord(rec);
      appending = false;
    }
    SaveEntry();
    MDir_->CommitWrite("the prices of \"" + GetSymbol() + "\"");
  } catch (const EPriceDataUnfinished&) {
    Changed();
    throw;
  } catch (const ERecordWriteError& e) {
    Entry_ = saved;
    MDir_->AbandonWrite();
    throw Exception("Could not save the prices of \"" + GetSymbol() + "\" in " + MDir_->GetPath() +
                    " (mexdat.dat): " + PlainReason(e.Error) + ". Nothing stored before was lost.");
  } catch (...) {
    Entry_ = saved;
    MDir_->AbandonWrite();
    throw;
  }
  Changed();
}

void TMIVOSecurity::InsertRecord(TMIVODataRecord& N) {
  std::int32_t& F = Entry_.FirstRecord;
  std::int32_t& L = Entry_.LastRecord;
  std::int32_t& C = Entry_.RecordCount;
  const double d = N.Date;
  if (F == -1) {
    N.Next = N.Previous = -1;
    const int n = AddRecordToFile(N);
    F = L = n;
    C = 1;
    return;
  }
  TMIVODataRecord first;
  ReadRecord(F, first);
  if (first.Previous != -1) ChainLoops();
  if (first.Date == d) {
    N.Next = first.Next;
    N.Previous = first.Previous;
    WriteRecord(F, N);
    return;
  }
  if (d < first.Date) {
    N.Next = F;
    N.Previous = -1;
    const int n = AddRecordToFile(N);
    first.Previous = n;
    WriteRecord(F, first);
    F = n;
    ++C;
    return;
  }
  TMIVODataRecord last;
  ReadRecord(L, last);
  if (last.Next != -1) ChainLoops();
  if (last.Date == d) {
    N.Next = last.Next;
    N.Previous = last.Previous;
    WriteRecord(L, N);
    return;
  }
  if (d > last.Date) {
    N.Next = -1;
    N.Previous = L;
    const int n = AddRecordToFile(N);
    last.Next = n;
    WriteRecord(L, last);
    L = n;
    ++C;
    return;
  }
  // Strictly between the ends: walk from the nearer one. `ahead` is the link
  // walked along, `behind` the other; `beyond` says a record lies past d.
  TWalk walk = StartWalk();
  auto walkFrom = [&](int en, TMIVODataRecord e, std::int32_t TMIVODataRecord::*ahead,
                      std::int32_t TMIVODataRecord::*behind, std::int32_t& behindEnd, auto beyond) {
    while (true) {
      if (e.Date == d) {
        N.Next = e.Next;
        N.Previous = e.Previous;
        WriteRecord(en, N);
        return true;
      }
      if (beyond(e.Date)) {
        N.*ahead = en;
        N.*behind = e.*behind;
        const int n = AddRecordToFile(N);
        e.*behind = n;
        WriteRecord(en, e);
        if (N.*behind == -1) {
          behindEnd = n;
        } else {
          TMIVODataRecord p;
          ReadRecord(N.*behind, p);
          p.*ahead = n;
          WriteRecord(N.*behind, p);
        }
        ++C;
        return true;
      }
      if (e.*ahead == -1) return false;
      Step(walk);
      en = e.*ahead;
      const double was = e.Date;
      ReadRecord(en, e);
      // Each step goes on the way it walks; a step back is a loop.
      if (ahead == &TMIVODataRecord::Next ? !(e.Date > was) : !(e.Date < was)) ChainLoops();
    }
  };
  const bool placed =
      (last.Date - d) > (d - first.Date)
          ? walkFrom(F, first, &TMIVODataRecord::Next, &TMIVODataRecord::Previous, F,
                     [d](double date) { return date > d; })
          : walkFrom(L, last, &TMIVODataRecord::Previous, &TMIVODataRecord::Next, L,
                     [d](double date) { return date < d; });
  if (placed) return;
  throw Exception("mexdat.dat: the price records of \"" + GetSymbol() +
                  "\" are damaged (their chain does not reach its own ends): " + MDir_->DataFileName());
}

void TMIVOSecurity::ReadPriceRecords(TVKTPriceDataRecordArray& Records) {
  Records.clear();
  Committed([&]() -> int {
    Records.clear();
    TMIVODataRecord r;
    WalkForward([&](const std::uint8_t* record) {
      UnpackRecord(record, r);
      TVKTPriceDataRecord p;
      p.Date = r.Date;
      DecodeValues(r, p.Values);
      Records.push_back(std::move(p));
      return true;
    });
    return 0;
  }, true);
}

void TMIVOSecurity::DeleteAllRecords() {
  if (!MDir_) {
    Entry_.FirstRecord = Entry_.LastRecord = -1;
    Entry_.RecordCount = 0;
    Changed();
    return;
  }
  MDir_->CheckCurrent();
  const TMIVOEntry saved = Entry_;
  MDir_->BeginWrite();
  try {
    if (Entry_.FirstRecord != -1) {
      TaaRecordStreamCache& file = DataFile();
      // The whole chain first: a loop is reported before anything is freed.
      TWalk walk = StartWalk();
      TMIVODataRecord r;
      double previous = -std::numeric_limits<double>::infinity();
      std::vector<int> chain;
      for (int n = Entry_.FirstRecord; n != -1; n = r.Next) {
        Step(walk);
        ReadRecord(n, r);
        Rises(previous, r.Date);
        chain.push_back(n);
      }
      for (int n : chain) file.Delete(n);
    }
    Entry_.FirstRecord = Entry_.LastRecord = -1;
    Entry_.RecordCount = 0;
    SaveEntry();
    MDir_->CommitWrite("the removal of the prices of \"" + GetSymbol() + "\"");
  } catch (const EPriceDataUnfinished&) {
    Changed();
    throw;
  } catch (...) {
    Entry_ = saved;
    MDir_->AbandonWrite();
    throw;
  }
  Changed();
}

}  // namespace mivo
