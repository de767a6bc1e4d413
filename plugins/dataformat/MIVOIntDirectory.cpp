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
#include <utility>

#include "base/Formatting.h"
#include "base/TextCodec.h"
#include "plugins/dataformat/MIVOFileUtils.h"
#include "plugins/dataformat/MIVOIntFormat.h"
#include "plugins/dataformat/MIVOIntJournal.h"
#include "plugins/dataformat/MIVOIntSecurity.h"
#include "plugins/dataformat/MIVOIntValues.h"

namespace mivo {

namespace fs = std::filesystem;
using namespace detail;

namespace {

constexpr const char* kIndexFile = "mexdex.dat";
constexpr const char* kDataFile = "mexdat.dat";
constexpr const char* kJournalFile = "mexdat.jnl";
// The folder's commit count, shared by every process with the folder open
// (mapped): odd while a commit is changing bytes in place.
constexpr const char* kCountFile = "mexdat.seq";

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

// The form a text takes in a 21-character area, for comparisons with stored texts.
std::string StoredForm(const std::string& text) {
  // Plain ASCII is its own code-page form: only the cut and a zero byte count.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return text.substr(0, std::min<std::size_t>(text.find('\0'), kMIVOTextSize));
  char area[kMIVOTextSize];
  PutText(area, sizeof area, kMIVOTextSize, text);
  return GetText(area, sizeof area);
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

// Makes the folder and the missing ones above it. A new folder is found
// after a power cut only once its parent is on the disk too: each parent is
// synced once the folder in it is made (the folder itself is synced with the
// first file made in it).
void MakeFoldersSynced(const std::string& path) {
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path p = fs::path(path).lexically_normal(); !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    if (p.filename().empty()) {
      if (p.parent_path() == p) break;
      continue;  // a trailing separator
    }
    missing.push_back(p);
    if (p.parent_path() == p) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) return;
    const fs::path parent = it->parent_path().empty() ? fs::path(".") : it->parent_path();
    const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      SyncFile(fd);
      ::close(fd);
    }
  }
}

std::string WithSeparator(const std::string& path) {
  if (path.empty() || path.back() == '/') return path;
  return path + '/';
}

}  // namespace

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
  if (missing) MadeUnsynced_ |= 1;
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
    // Another writer or open carried out this object's journal since its
    // last commit: the next entry starts a new one.
    if (JournalFd_ >= 0 && Unfinished_.empty() && (LogCount_ != CountNow() || !LogCurrent())) DropLog();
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
  // Writers elsewhere that commit one after the other can run across every
  // take of the files: the last tries hold them off.
  struct TOwnLock {
    TMIVODirectory& Dir;
    bool Held = false;
    ~TOwnLock() {
      if (Held) UnlockFolder(Dir.LockFd_, Dir.IndexFileName_);
    }
  } own{*this};
  for (int attempt = 1;; ++attempt) {
    if (attempt > kSettleFreeTries && LockFd_ == -1 && WriteDepth_ == 0) {
      LockFd_ = LockFolder(IndexFileName_, Path_);
      own.Held = true;
    }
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
  NotesWritten_ = 0;
  // Slots that went out ahead are cut off again: the files have the sizes
  // the note in force names, and the journal stays as it was.
  if (IndexFile_) IndexFile_->AbandonBatch();
  if (DataFile_) DataFile_->AbandonBatch();
  Pending_.clear();
  // The securities' entries in memory may hold what calls of the write
  // changed: taken from the files again at the next look.
  Seen_ = TFileStamp();
  SeenCount_ = ~std::uint64_t{0};
  // Nothing in place was changed: the files are as the count said before.
  if (LockFd_ != -1 && (CountNow() & 1) && Unfinished_.empty()) CountEnd();
  LogCount_ = CountNow();
  UnlockFolder(LockFd_, IndexFileName_);
}

void TMIVODirectory::CloseJournal(bool Remove) {
  if (JournalFd_ >= 0) ::close(JournalFd_);
  JournalFd_ = -1;
  if (Remove) RemoveQuietly(JournalFileName_);
}

void TMIVODirectory::DropLog() {
  CloseJournal(false);
  LogEnd_ = 0;
  Carried_ = 0;
  NoteSlot_ = -1;
  NoteSizes_[0] = NoteSizes_[1] = -1;
}

bool TMIVODirectory::LogCurrent() const {
  if (JournalFd_ < 0) return false;
  // Another open that carried the journal out removed it.
  struct stat st {};
  return ::fstat(JournalFd_, &st) == 0 && st.st_nlink > 0;
}

void TMIVODirectory::FailWrite(const std::string& What, const std::string& File, int Error) {
  throw Exception("Could not save " + What + " in " + Path_ + " (" + File + "): " + PlainReason(Error) +
                  ". Nothing stored before was lost.");
}

int TMIVODirectory::PutNote(const std::int64_t Sizes[2]) {
  std::uint8_t note[kAppendNote];
  std::memcpy(note, kAppendMagic, 8);
  std::memcpy(note + 8, Sizes, 16);
  const std::uint64_t sum = Checksum(note, 24);
  std::memcpy(note + 24, &sum, 8);
  OpenJournal();
  const int slot = NoteSlot_ == 0 ? 1 : 0;
  if (JournalFd_ < 0 || !WriteAllAt(JournalFd_, note, sizeof note, static_cast<std::int64_t>(slot) * kAppendNote))
    throw ERecordWriteError("TMIVODirectory: could not write the journal " + JournalFileName_, errno);
  return slot;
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
  // The note the last commit left on the disk names these sizes already.
  if (NoteSlot_ >= 0 && LogCurrent() && (!(covered & 1) || NoteSizes_[0] == sizes[0]) &&
      (!(covered & 2) || NoteSizes_[1] == sizes[1])) {
    AppendNoted_ = covered;
    return;
  }
  if (NotesWritten_ >= kNoteSlots)
    throw ERecordWriteError("TMIVODirectory: no room left for a note in the journal " + JournalFileName_, EIO);
  const int slot = PutNote(sizes);
  // On the disk before any slot it covers: a power cut never leaves slots
  // behind a file's counted ones that no note names.
  if (!SyncFile(JournalFd_))
    throw ERecordWriteError("TMIVODirectory: could not write the journal " + JournalFileName_, errno);
  NoteSlot_ = slot;
  NoteSizes_[0] = sizes[0];
  NoteSizes_[1] = sizes[1];
  ++NotesWritten_;
  AppendNoted_ = covered;
}

void TMIVODirectory::OpenJournal() {
  if (JournalFd_ >= 0) return;
  DropLog();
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

void TMIVODirectory::FlushLog() {
  // A change not yet all in place stays in the journal for the next open.
  if (!Unfinished_.empty()) return;
  if (!LogCurrent() || LogCount_ != CountNow()) {
    DropLog();
    return;
  }
  if (Carried_ & 1 && DataFile_ && DataFile_->SyncStream()) Carried_ &= ~1;
  if (Carried_ & 2 && IndexFile_ && IndexFile_->SyncStream()) Carried_ &= ~2;
  if (Carried_) return;
  // Everything the journal holds is on the disk, and the files have the
  // sizes their headers give: nothing is left to replay or to cut.
  static const std::uint8_t zero[kNoteSlots * kAppendNote] = {};
  WriteAllAt(JournalFd_, zero, sizeof zero, 0);
  WriteAllAt(JournalFd_, zero, 8, kJournalOffset);
  DropLog();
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
  // A failure before the journal entry is complete leaves the files as they
  // were: what was appended is cut off again.
  auto undo = [&](const std::string& file, int error) {
    if (DataFile_) DataFile_->SetStreamSize(dat.OldSize);
    IndexFile_->SetStreamSize(dex.OldSize);
    WriteDepth_ = 1;
    AbandonWrite();
    FailWrite(What, file, error);
  };
  const bool appends = !dat.Appended.empty() || !dex.Appended.empty();
  if (appends) {
    try {
      NoteAppend();
    } catch (const ERecordWriteError& e) {
      undo(kJournalFile, e.Error);
    }
  }
  AppendNoted_ = 0;
  // The new slots first: a file that cannot grow fails here, with nothing
  // stored touched.
  if (DataFile_ && !dat.Appended.empty() && !DataFile_->WriteAt(dat.AppendOffset, dat.Appended.data(), dat.Appended.size()))
    undo(kDataFile, DataFile_->StreamError());
  if (!dex.Appended.empty() && !IndexFile_->WriteAt(dex.AppendOffset, dex.Appended.data(), dex.Appended.size()))
    undo(kIndexFile, IndexFile_->StreamError());
  // Slots that went out ahead of the commit (a long run) are too many for the
  // journal: they are on the disk before the journal links them in. The
  // commit's own slots go into the journal with the changes in place.
  const bool ahead = AppendedSinceSync_ != 0;
  if (ahead) {
    if (!dat.Appended.empty()) AppendedSinceSync_ |= 1;
    if (!dex.Appended.empty()) AppendedSinceSync_ |= 2;
    if (DataFile_ && AppendedSinceSync_ & 1 && !DataFile_->SyncStream()) undo(kDataFile, DataFile_->StreamError());
    if (AppendedSinceSync_ & 2 && !IndexFile_->SyncStream()) undo(kIndexFile, IndexFile_->StreamError());
  }
  AppendedSinceSync_ = 0;
  NotesWritten_ = 0;
  const bool patches = !dat.Patches.empty() || !dex.Patches.empty();
  if (!patches && !appends) {
    WriteDepth_ = 0;
    if (DataFile_) DataFile_->FinishBatch();
    IndexFile_->FinishBatch();
    for (auto& s : Pending_) Securities_.Add(s.release());
    AddedInWrite_.clear();
    Pending_.clear();
    EndWrite();
    return;
  }
  std::vector<std::uint8_t> journal(kJournalHead + 8);
  auto put = [&](const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    journal.insert(journal.end(), b, b + n);
  };
  auto record = [&](std::uint8_t which, std::int64_t offset, const std::vector<std::uint8_t>& bytes) {
    const std::uint32_t length = static_cast<std::uint32_t>(bytes.size());
    put(&which, 1);
    put(&offset, 8);
    put(&length, 4);
    put(bytes.data(), bytes.size());
  };
  if (!ahead) {
    if (!dat.Appended.empty()) record(0, dat.AppendOffset, dat.Appended);
    if (!dex.Appended.empty()) record(1, dex.AppendOffset, dex.Appended);
  }
  for (int f = 0; f < 2; ++f)
    for (const auto& patch : (f == 0 ? dat : dex).Patches) record(static_cast<std::uint8_t>(f), patch.Offset, patch.Bytes);
  OpenJournal();
  if (JournalFd_ < 0) undo(kJournalFile, errno);
  // The entry goes behind the ones still holding changes the disk may not
  // have; otherwise, or once the log is long (the files synced), a new log begins.
  bool restart = !Carried_ || LogEnd_ == 0 || !LogCurrent();
  if (!restart && LogEnd_ + static_cast<std::int64_t>(journal.size()) > kJournalLogLimit) {
    if (DataFile_ && Carried_ & 1 && !DataFile_->SyncStream()) undo(kDataFile, DataFile_->StreamError());
    if (Carried_ & 2 && !IndexFile_->SyncStream()) undo(kIndexFile, IndexFile_->StreamError());
    Carried_ = 0;
    restart = true;
  }
  if (restart) {
    LogEnd_ = kJournalOffset;
    LogGeneration_ = LogGeneration_ == 0
                         ? static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                               (static_cast<std::uint64_t>(::getpid()) << 40)
                         : LogGeneration_ + 1;
  }
  std::memcpy(journal.data() + kJournalHead, &LogGeneration_, 8);
  const std::uint64_t payload = journal.size() - kJournalHead;
  const std::uint64_t sum = LogChecksum(journal.data() + kJournalHead, payload);
  std::memcpy(journal.data(), kJournalMagicLog, 8);
  std::memcpy(journal.data() + 8, &payload, 8);
  std::memcpy(journal.data() + 16, &sum, 8);
  // The sizes after the commit: once the entry is on the disk, the note
  // for the next commit's new slots.
  const std::int64_t after[2] = {DataFile_ ? dat.AppendOffset + static_cast<std::int64_t>(dat.Appended.size()) : -1,
                                 dex.AppendOffset + static_cast<std::int64_t>(dex.Appended.size())};
  const bool noteAfter = after[0] != NoteSizes_[0] || after[1] != NoteSizes_[1] || NoteSlot_ < 0;
  const std::int64_t at = LogEnd_;
  int slot = NoteSlot_;
  try {
    if (noteAfter) slot = PutNote(after);
  } catch (const ERecordWriteError& e) {
    undo(kJournalFile, e.Error);
  }
  // Whole on the disk before the first change in place: a power cut
  // leaves it to be carried out again.
  if (!WriteAllAt(JournalFd_, journal.data(), journal.size(), at) || !SyncFile(JournalFd_)) {
    const int error = errno;
    static const std::uint8_t zero[8] = {};
    WriteAllAt(JournalFd_, zero, 8, at);
    undo(kJournalFile, error);
  }
  LogEnd_ = at + static_cast<std::int64_t>(journal.size());
  NoteSlot_ = slot;
  NoteSizes_[0] = after[0];
  NoteSizes_[1] = after[1];
  // From here the change is made: what fails now is finished by the next
  // write or the next open, from the journal.
  if (!ahead) {
    if (!dat.Appended.empty()) InPlaceUnsynced_ |= 1;
    if (!dex.Appended.empty()) InPlaceUnsynced_ |= 2;
  }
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
}

void TMIVODirectory::EndWrite() {
  MoveStamp();
  // A change not finished in place keeps the count odd: the next reader
  // elsewhere carries out the journal before it reads.
  if (Unfinished_.empty()) CountEnd();
  SeenCount_ = CountNow();
  // The journal stays open for the next commit's entry while no other open
  // carries it out (the count tells).
  LogCount_ = CountNow();
  UnlockFolder(LockFd_, IndexFileName_);
}

int TMIVODirectory::FinishUnfinished() {
  if (JournalFd_ < 0) JournalFd_ = ::open(JournalFileName_.c_str(), O_RDWR | O_CLOEXEC);
  int changed = InPlaceUnsynced_ | MadeUnsynced_;
  for (const auto& [which, patch] : Unfinished_) {
    TaaRecordStream* file = which == 0 ? static_cast<TaaRecordStream*>(DataFile_.get()) : IndexFile_.get();
    if (!file || !file->WriteAt(patch.Offset, patch.Bytes.data(), patch.Bytes.size())) return file ? file->StreamError() : EBADF;
    changed |= 1 << which;
  }
  // The changes stay in the journal, which is on the disk and is not
  // cleared, until the log is long or the folder closes: then the files are
  // synced. A file made new is synced at once (its first bytes are in no
  // journal), as is every file when the journal is not this object's.
  const bool carry = LogEnd_ <= kJournalLogLimit && LogCurrent();
  for (int f = 0; f < 2; ++f) {
    const int bit = 1 << f;
    if (!(changed & bit)) continue;
    TaaRecordStream* file = f == 0 ? static_cast<TaaRecordStream*>(DataFile_.get()) : IndexFile_.get();
    if (!file) continue;
    if (carry && !(MadeUnsynced_ & bit)) {
      Carried_ |= bit;
      continue;
    }
    if (!file->SyncStream()) return file->StreamError();
    MadeUnsynced_ &= ~bit;
  }
  InPlaceUnsynced_ = 0;
  Unfinished_.clear();
  return -1;
}

namespace {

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
  // Sizes without the slots a kill left behind, one from each whole note.
  std::vector<std::int64_t> before[2];
  if (jfd >= 0) {
    const std::int64_t size = ::lseek(jfd, 0, SEEK_END);
    journal = ReadJournalLog(jfd, size);
    if (journal.empty()) journal = ReadJournalAt(jfd, size, kJournalOffset, kJournalMagic);
    if (journal.empty()) journal = ReadJournalAt(jfd, size, 0, kJournalMagicAtStart);
    // Each note on its own.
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
        if (sizes[f] >= 0) before[f].push_back(sizes[f]);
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
    if (before[f].empty()) continue;
    const int fd = ::open(names[f]->c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    const std::int64_t size = ::lseek(fd, 0, SEEK_END);
    const std::int64_t counted = ExpectedRecordFileSize(fd, size);
    if (size > counted && std::find(before[f].begin(), before[f].end(), counted) != before[f].end()) {
      // Left to the open, which reports the size, when it fails.
      if (FileCalls().Truncate(fd, static_cast<off_t>(counted)) == 0 && SyncFile(fd)) changed = true;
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
  if (CreateWhenMissing) MakeFoldersSynced(Path_);
  const bool existed = Exists(IndexFileName_);
  if (!existed && !CreateWhenMissing) return;
  if (!existed) {
    auto file = std::make_unique<TaaRecordStreamCache>(IndexFileName_, 100, kMIVOEntryLength, true);
    BindHeaderEvents(*file);
    file->Open();
    IndexFile_ = std::move(file);
    MadeUnsynced_ |= 2;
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
  // A journal still holding a change or a note is kept for the next open.
  if (IndexFile_ && Exists(JournalFileName_)) {
    try {
      int lock = LockFolder(IndexFileName_, Path_);
      // What the journal holds of this object's commits goes on the disk, and the journal is cleared.
      FlushLog();
      CloseJournal(false);
      const int fd = ::open(JournalFileName_.c_str(), O_RDONLY | O_CLOEXEC);
      bool clear = fd >= 0;
      char magic[8];
      for (std::int64_t at : {kJournalOffset, std::int64_t{0}, static_cast<std::int64_t>(kAppendNote)})
        if (clear && ReadAllAt(fd, magic, 8, at))
          clear = std::memcmp(magic, kJournalMagic, 8) != 0 && std::memcmp(magic, kAppendMagic, 8) != 0 &&
                  std::memcmp(magic, kJournalMagicAtStart, 8) != 0 && std::memcmp(magic, kJournalMagicLog, 8) != 0;
      if (fd >= 0) ::close(fd);
      if (clear) RemoveQuietly(JournalFileName_);
      UnlockFolder(lock, IndexFileName_);
    } catch (const std::exception&) {
      // Busy elsewhere: left for a later close (or the next open's replay).
    }
  }
  Unfinished_.clear();
  DropLog();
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
  LoadedKeys_.clear();
  LastFound_ = -1;
  LoadedIndexed_ = 0;
  LoadedStale_ = false;
}

void TMIVODirectory::SyncLoadedIndex() {
  const int count = Securities_.Count();
  if (LoadedStale_ || count < LoadedIndexed_) ForgetLoadedIndex();
  for (; LoadedIndexed_ < count; ++LoadedIndexed_) {
    TVKTSecurity* s = Securities_.Items(LoadedIndexed_);
    NoteLoaded(LookupKey(s->GetSymbol(), s->GetOccurrence()), LoadedIndexed_, s);
  }
}

void TMIVODirectory::NoteLoaded(std::string Key, int Position, TVKTSecurity* Security) {
  const bool first = LoadedIndex_.emplace(Key, TLoadedAt{Position, Security}).second;
  LoadedKeys_.push_back({std::move(Key), Security, first});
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
  const int found = LookUp(key);
  if (found >= 0 || !Opened_ || WriteDepth_ > 0 || ReadDepth_ > 0 || Current()) return found;
  // Not among the entries of the last commit seen: one that another writer
  // made since (its call has returned) may be, once the commit under way is done.
  CheckCurrent();
  return LookUp(key);
}

int TMIVODirectory::LookUp(const std::string& key) {
  SyncLoadedIndex();
  const int next = LastFound_ + 1;
  if (next > 0 && next < LoadedIndexed_) {
    const TLoadedKey& k = LoadedKeys_[static_cast<std::size_t>(next)];
    if (k.First && k.Key == key && Securities_.Items(next) == k.Security) return LastFound_ = next;
  }
  auto loaded = LoadedIndex_.find(key);
  if (loaded != LoadedIndex_.end()) {
    const TLoadedAt at = loaded->second;
    if (at.Position < Securities_.Count() && Securities_.Items(at.Position) == at.Security)
      return LastFound_ = at.Position;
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
    NoteLoaded(key, position, added);
    LoadedIndexed_ = position + 1;
  }
  return LastFound_ = position;
}

bool TMIVODirectory::IsDirectoryFor(const std::string& Group, const std::string& Exchange, std::uint8_t Period) {
  return SameText(MIVOFolderName(Exchange), Exchange_) && SameText(MIVOFolderName(Group), Group_) &&
         Period == Period_;
}

void TMIVODirectory::LoadAllSecurities() {
  // The entries as the files hold them now, not as they were: another object
  // of the folder may have added securities, so a commit under way elsewhere
  // is waited for, as a read of records waits. A lookup may take them again,
  // so they are walked by place, each copied before its lookup.
  CheckCurrent();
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
  // A journal another open keeps belongs to the files going: carried out on them first.
  if (Exists(JournalFileName_)) Recover();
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

}  // namespace mivo
