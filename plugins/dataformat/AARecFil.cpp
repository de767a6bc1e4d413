#include "plugins/dataformat/AARecFil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

#include "base/Exception.h"

namespace mivo {

static_assert(std::endian::native == std::endian::little, "record files are read and written as little-endian");

namespace {
constexpr std::uint8_t kSignature[4] = {'T', 'D', 'R', 0x1A};
constexpr std::size_t kPage = 4096;
constexpr std::size_t kWindowSize = 64 * 1024;
}  // namespace

TaaFileCalls& FileCalls() {
  static TaaFileCalls calls{&::pwrite, &::ftruncate, &::fdatasync};
  return calls;
}

TaaStream::~TaaStream() = default;
bool TaaStream::SetSize(std::int64_t) { return false; }
bool TaaStream::Sync() { return true; }
int TaaStream::LastError() const { return 0; }

std::size_t TaaStream::ReadBlock(std::int64_t Offset, void* Buffer, std::size_t Count) {
  if (Seek(Offset) != Offset) return 0;
  return Read(Buffer, Count);
}

std::uint64_t TaaStream::ChangeStamp() const { return 0; }

namespace {
std::uint64_t NextStamp() {
  static std::atomic<std::uint64_t> clock{0};
  return ++clock;
}
}  // namespace

// --- file stream -------------------------------------------------------------------

TaaFileStream::TaaFileStream(const std::string& FileName, bool Create) : Stamp_(NextStamp()) {
  int flags = O_RDWR | O_CLOEXEC;
  if (Create) flags |= O_CREAT | O_TRUNC;
  Fd_ = ::open(FileName.c_str(), flags, 0644);
  if (Fd_ < 0) throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
  struct stat st {};
  if (::fstat(Fd_, &st) == 0) Size_ = st.st_size;
}

TaaFileStream::~TaaFileStream() {
  if (Fd_ >= 0) ::close(Fd_);
}

std::int64_t TaaFileStream::Size() { return Size_; }

std::int64_t TaaFileStream::Seek(std::int64_t Offset) {
  if (Offset >= 0) Position_ = Offset;
  return Position_;
}

TaaFileStream::TWindow* TaaFileStream::WindowAt(std::int64_t Position) {
  for (TWindow& w : Windows_)
    if (Position >= w.Start && Position < w.Start + static_cast<std::int64_t>(w.Length)) return &w;
  return nullptr;
}

ssize_t TaaFileStream::PRead(void* Buffer, std::size_t Count, std::int64_t Offset) {
  ++FileReads_;
  FileReadBytes_ += Count;
  while (true) {
    const ssize_t r = ::pread(Fd_, Buffer, Count, Offset);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) LastError_ = errno;
    return r;
  }
}

TaaFileStream::TWindow* TaaFileStream::Fill(std::int64_t Position, std::size_t Count) {
  std::int64_t start = -1;
  std::size_t size = 0;
  TWindow* target = nullptr;
  // A walk that runs on past a window's start or end (within a page of it):
  // the window it leaves is done with and takes the next stretch, twice as
  // long. A read that ends at a window's start is a walk back, whatever
  // lies behind it.
  const std::int64_t near = static_cast<std::int64_t>(kPage);
  const std::int64_t readEnd = Position + static_cast<std::int64_t>(Count);
  for (TWindow& w : Windows_) {
    if (w.Length == 0 || Position >= w.Start || readEnd + near <= w.Start) continue;
    const std::size_t grow = std::min(kWindowSize, std::max(2 * kPage, 2 * w.Length));
    const std::int64_t end = std::max(w.Start, readEnd);
    start = std::max<std::int64_t>(0, std::min(Position, end - static_cast<std::int64_t>(grow)));
    size = static_cast<std::size_t>(end - start);
    if (size > kWindowSize) {
      start = Position;
      size = Count;
    }
    target = &w;
    break;
  }
  for (TWindow& w : Windows_) {
    if (target) break;
    const std::int64_t wEnd = w.Start + static_cast<std::int64_t>(w.Length);
    if (w.Length == 0 || Position < wEnd || Position >= wEnd + near) continue;
    const std::size_t grow = std::min(kWindowSize, std::max(2 * kPage, 2 * w.Length));
    start = wEnd;
    size = grow;
    if (readEnd > start + static_cast<std::int64_t>(size)) {
      start = Position;
      size = std::max(grow, Count);
    }
    target = &w;
  }
  if (!target) {
    // On its own: the read, and what lies before it up to half a page.
    // Walks mostly go back from a security's newest record; one that goes
    // forward continues from the window's end.
    target = &Windows_[0];
    for (TWindow& c : Windows_)
      if (c.Used < target->Used) target = &c;
    const std::int64_t least = static_cast<std::int64_t>(kPage / 2);
    start = std::max<std::int64_t>(0, std::min(Position, readEnd - least));
    size = static_cast<std::size_t>(std::max(readEnd - start, least));
  }
  target->Bytes.resize(kWindowSize);
  target->Length = 0;
  const ssize_t r = PRead(target->Bytes.data(), size, start);
  if (r <= 0 || start + r <= Position) return nullptr;
  target->Start = start;
  target->Length = static_cast<std::size_t>(r);
  return target;
}

std::size_t TaaFileStream::Read(void* Buffer, std::size_t Count) {
  auto* out = static_cast<std::uint8_t*>(Buffer);
  std::size_t done = 0;
  while (done < Count) {
    const std::int64_t pos = Position_;
    if (TWindow* w = WindowAt(pos)) {
      w->Used = ++Clock_;
      const std::size_t at = static_cast<std::size_t>(pos - w->Start);
      const std::size_t n = std::min(Count - done, w->Length - at);
      std::memcpy(out + done, w->Bytes.data() + at, n);
      done += n;
      Position_ += static_cast<std::int64_t>(n);
      continue;
    }
    if (pos >= Size_) break;
    // Large reads go straight to the caller; small ones fill a window.
    if (Count - done >= kWindowSize) {
      const ssize_t r = PRead(out + done, Count - done, pos);
      if (r <= 0) break;
      done += static_cast<std::size_t>(r);
      Position_ += r;
      continue;
    }
    if (!Fill(pos, Count - done)) break;
  }
  return done;
}

std::size_t TaaFileStream::ReadBlock(std::int64_t Offset, void* Buffer, std::size_t Count) {
  if (Offset < 0) return 0;
  auto* out = static_cast<std::uint8_t*>(Buffer);
  std::size_t done = 0;
  while (done < Count) {
    const ssize_t r = PRead(out + done, Count - done, Offset + static_cast<std::int64_t>(done));
    if (r <= 0) break;
    done += static_cast<std::size_t>(r);
  }
  Position_ = Offset + static_cast<std::int64_t>(done);
  return done;
}

std::size_t TaaFileStream::Write(const void* Buffer, std::size_t Count) {
  const auto* in = static_cast<const std::uint8_t*>(Buffer);
  std::size_t done = 0;
  while (done < Count) {
    const ssize_t w = FileCalls().PWrite(Fd_, in + done, Count - done, Position_ + static_cast<std::int64_t>(done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      LastError_ = w < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(w);
  }
  // Keep the windows in step with the file: overwritten parts, and an append
  // right behind a window's end while it has room.
  const std::int64_t begin = Position_, end = Position_ + static_cast<std::int64_t>(done);
  for (TWindow& w : Windows_) {
    if (w.Length == 0) continue;
    std::int64_t wEnd = w.Start + static_cast<std::int64_t>(w.Length);
    if (begin <= wEnd && end > wEnd && wEnd == Size_) {
      const std::size_t grow = std::min(static_cast<std::size_t>(end - wEnd), kWindowSize - w.Length);
      w.Bytes.resize(kWindowSize);
      w.Length += grow;
      wEnd += static_cast<std::int64_t>(grow);
    }
    const std::int64_t from = std::max(begin, w.Start), to = std::min(end, wEnd);
    if (from < to) std::memcpy(w.Bytes.data() + (from - w.Start), in + (from - begin), static_cast<std::size_t>(to - from));
  }
  Position_ = end;
  Size_ = std::max(Size_, Position_);
  Stamp_ = NextStamp();
  return done;
}

bool TaaFileStream::SetSize(std::int64_t Size) {
  Stamp_ = NextStamp();
  if (Size < 0 || FileCalls().Truncate(Fd_, Size) != 0) {
    LastError_ = errno;
    return false;
  }
  Size_ = Size;
  for (TWindow& w : Windows_) {
    if (w.Length == 0) continue;
    if (w.Start >= Size)
      w.Length = 0;
    else
      w.Length = std::min<std::size_t>(w.Length, static_cast<std::size_t>(Size - w.Start));
  }
  return true;
}

bool TaaFileStream::Sync() {
  auto sync = FileCalls().Sync ? FileCalls().Sync : &::fdatasync;
  while (sync(Fd_) != 0) {
    if (errno == EINTR) continue;
    LastError_ = errno;
    return false;
  }
  return true;
}

void TaaFileStream::Reload() {
  for (TWindow& w : Windows_) w.Length = 0;
  struct stat st {};
  if (::fstat(Fd_, &st) == 0) Size_ = st.st_size;
  Stamp_ = NextStamp();
}

// --- memory stream ---------------------------------------------------------------------

std::int64_t TaaMemoryStream::Seek(std::int64_t Offset) {
  if (Offset >= 0) Position_ = Offset;
  return Position_;
}

std::size_t TaaMemoryStream::Read(void* Buffer, std::size_t Count) {
  if (Position_ >= Size()) return 0;
  const std::size_t n = std::min(Count, static_cast<std::size_t>(Size() - Position_));
  std::memcpy(Buffer, Bytes_.data() + Position_, n);
  Position_ += static_cast<std::int64_t>(n);
  return n;
}

std::size_t TaaMemoryStream::Write(const void* Buffer, std::size_t Count) {
  const std::size_t end = static_cast<std::size_t>(Position_) + Count;
  if (end > Bytes_.size()) Bytes_.resize(end);
  std::memcpy(Bytes_.data() + Position_, Buffer, Count);
  Position_ += static_cast<std::int64_t>(Count);
  return Count;
}

bool TaaMemoryStream::SetSize(std::int64_t Size) {
  if (Size < 0) return false;
  Bytes_.resize(static_cast<std::size_t>(Size));
  return true;
}

// --- record stream -------------------------------------------------------------------------

TaaRecordStream::TaaRecordStream(TaaStream* Stream, int RecordLength, bool CreateNew)
    : CreateNew_(CreateNew), Stream_(Stream), RecordLength_(RecordLength) {
  CheckRange = true;
}

TaaRecordStream::TaaRecordStream(const std::string& FileName, int RecordLength, bool CreateNew)
    : CreateNew_(CreateNew), Stream_(nullptr), RecordLength_(RecordLength) {
  if (CreateNew) TaaFileStream(FileName, true);
  OwnStream_ = std::make_unique<TaaFileStream>(FileName, false);
  Stream_ = OwnStream_.get();
  CheckRange = true;
}

TaaRecordStream::~TaaRecordStream() = default;


void TaaRecordStream::Open() {
  if (CreateNew_)
    rsInitialiseNew();
  else
    rsOpenExisting();
  SlotBuffer_.assign(static_cast<std::size_t>(RecordLength_) + 4, 0);
}

std::int64_t TaaRecordStream::rsCalcRecordOffset(int RecordNumber) const {
  if (Header_.empty()) throw Exception("TaaRecordStream: the record file is not open");
  if (CheckRange && (RecordNumber < 0 || RecordNumber >= SlotCount()))
    throw Exception("TaaRecordStream.rsCalcRecordOffset: record number is out of range");
  return static_cast<std::int64_t>(HeaderSize()) +
         static_cast<std::int64_t>(RecordNumber) * (static_cast<std::int64_t>(RecordLength_) + 4);
}

void TaaRecordStream::rsInitialiseNew() {
  if (RecordLength_ <= 0) throw Exception("TaaRecordStream.rsInitialiseNew: the record length must be positive");
  int headerSize = kHeaderSize;
  if (OnGetHeaderSize) OnGetHeaderSize(*this, headerSize);
  headerSize = std::max(headerSize, RecordLength_ + 4);
  Header_.assign(static_cast<std::size_t>(headerSize), 0);
  std::memcpy(Header_.data(), kSignature, 4);
  SetField(4, headerSize);
  SetField(8, RecordLength_);
  SetField(12, 0);
  SetField(16, 0);
  SetField(20, -1);
  if (headerSize > kHeaderSize && OnWriteHeader) OnWriteHeader(*this, Header_, kHeaderSize);
  rsSeekStream(0);
  rsWriteStream(Header_.data(), Header_.size());
}

void TaaRecordStream::rsOpenExisting() {
  const std::int64_t size = Stream_->Size();
  if (size <= 23)
    throw Exception("TaaRecordStream.rsOpenExisting: not a valid record file/stream (too small error)");
  std::uint8_t head[kHeaderSize];
  rsSeekStream(0);
  rsReadStream(head, kHeaderSize);
  auto at = [&](int o) {
    std::int32_t v;
    std::memcpy(&v, head + o, 4);
    return v;
  };
  const std::int32_t headerSize = at(4), recordLength = at(8), active = at(12), slots = at(16), firstFree = at(20);
  if (std::memcmp(head, kSignature, 4) != 0 || active < 0 || slots < active)
    throw Exception("TaaRecordStream.rsOpenExisting: not a valid record file/stream (header error)");
  // A header size or record length that cannot be true would send every
  // later offset astray; refuse it before anything is allocated from it.
  if (recordLength <= 0 || headerSize < kHeaderSize || static_cast<std::int64_t>(headerSize) < recordLength + 4LL ||
      headerSize > size || firstFree < -1 || firstFree >= slots)
    throw Exception("TaaRecordStream.rsOpenExisting: not a valid record file/stream (header size error)");
  const std::int64_t expected =
      static_cast<std::int64_t>(headerSize) + static_cast<std::int64_t>(slots) * (static_cast<std::int64_t>(recordLength) + 4);
  if (CheckRange && size != expected && !(size > expected && OnLongerStream && OnLongerStream(*this)))
    throw Exception("TaaRecordStream.rsOpenExisting: not a valid record file/stream (size error)");
  Header_.assign(static_cast<std::size_t>(headerSize), 0);
  std::memcpy(Header_.data(), head, kHeaderSize);
  RecordLength_ = recordLength;
  if (headerSize >= 25) {
    rsSeekStream(0);
    rsReadStream(Header_.data(), Header_.size());
    if (OnReadHeader) OnReadHeader(*this, Header_, kHeaderSize);
  }
}

void TaaRecordStream::rsSeekStream(std::int64_t Offset) {
  if (Stream_->Seek(Offset) != Offset)
    throw Exception("TaaRecordStream.rsSeekStream: could not seek to required offset");
}

void TaaRecordStream::rsReadStream(void* Buffer, std::size_t Count) {
  if (Stream_->Read(Buffer, Count) != Count)
    throw Exception("TaaRecordStream.rsReadStream: could not read required record");
}

void TaaRecordStream::rsWriteStream(const void* Buffer, std::size_t Count) {
  if (Stream_->Write(Buffer, Count) != Count)
    throw ERecordWriteError("TaaRecordStream.rsWriteStream: could not write required record", Stream_->LastError());
}

void TaaRecordStream::rsWriteHeader() {
  rsSeekStream(0);
  rsWriteStream(Header_.data(), kHeaderSize);
}

std::int32_t TaaRecordStream::rsReadMarker(int RecordNumber) {
  rsSeekStream(rsCalcRecordOffset(RecordNumber));
  std::int32_t marker;
  rsReadStream(&marker, 4);
  return marker;
}

// New slots collect in Appended and go to the file, behind everything the
// header counts, whenever a megabyte is together: nothing on the disk points
// at them before the owner's commit, and a batch given up cuts them off.
struct TaaRecordStream::TBatch {
  std::vector<std::uint8_t> SavedHeader;
  int OldSlots = 0;
  int BufferFirst = 0;  // number of the first slot in Appended
  std::vector<std::uint8_t> Appended;  // sized ahead; Used bytes hold slots
  std::size_t Used = 0;
  std::unordered_map<int, std::vector<std::uint8_t>> Changed;  // whole slots before BufferFirst
};

namespace {
constexpr std::size_t kAppendFlush = 1 << 20;
}

void TaaRecordStream::BeginBatch() {
  if (Header_.empty()) throw Exception("TaaRecordStream: the record file is not open");
  if (Batch_) return;
  auto b = std::make_unique<TBatch>();
  b->SavedHeader.assign(Header_.begin(), Header_.begin() + kHeaderSize);
  b->OldSlots = b->BufferFirst = SlotCount();
  Batch_ = std::move(b);
}

std::int64_t TaaRecordStream::ExpectedSize() const {
  return static_cast<std::int64_t>(HeaderSize()) + static_cast<std::int64_t>(SlotCount()) * SlotLength();
}

std::int64_t TaaRecordStream::SizeBeforeBatch() const {
  if (!Batch_) return ExpectedSize();
  return static_cast<std::int64_t>(HeaderSize()) + static_cast<std::int64_t>(Batch_->OldSlots) * SlotLength();
}

std::uint8_t* TaaRecordStream::BatchSlot(int RecordNumber, bool ForChange) {
  const std::size_t slot = static_cast<std::size_t>(SlotLength());
  if (RecordNumber >= Batch_->BufferFirst) {
    const std::size_t at = static_cast<std::size_t>(RecordNumber - Batch_->BufferFirst) * slot;
    return at + slot <= Batch_->Used ? Batch_->Appended.data() + at : nullptr;
  }
  auto it = Batch_->Changed.find(RecordNumber);
  if (it != Batch_->Changed.end()) return it->second.data();
  if (!ForChange) return nullptr;
  std::vector<std::uint8_t> bytes(slot);
  rsSeekStream(rsCalcRecordOffset(RecordNumber));
  rsReadStream(bytes.data(), slot);
  return Batch_->Changed.emplace(RecordNumber, std::move(bytes)).first->second.data();
}

void TaaRecordStream::CollectBatch(TBatchChanges& Changes) {
  Changes.Patches.clear();
  Changes.Appended.clear();
  if (!Batch_) {
    Changes.OldSize = Changes.AppendOffset = Stream_->Size();
    return;
  }
  Changes.OldSize =
      static_cast<std::int64_t>(HeaderSize()) + static_cast<std::int64_t>(Batch_->OldSlots) * SlotLength();
  Changes.AppendOffset =
      static_cast<std::int64_t>(HeaderSize()) + static_cast<std::int64_t>(Batch_->BufferFirst) * SlotLength();
  Batch_->Appended.resize(Batch_->Used);
  Changes.Appended = std::move(Batch_->Appended);
  Batch_->Used = 0;
  std::vector<int> numbers;
  numbers.reserve(Batch_->Changed.size());
  for (const auto& [n, bytes] : Batch_->Changed) numbers.push_back(n);
  std::sort(numbers.begin(), numbers.end());
  for (int n : numbers) Changes.Patches.push_back({rsCalcRecordOffset(n), std::move(Batch_->Changed[n])});
  if (!std::equal(Batch_->SavedHeader.begin(), Batch_->SavedHeader.end(), Header_.begin()))
    Changes.Patches.push_back({0, std::vector<std::uint8_t>(Header_.begin(), Header_.begin() + kHeaderSize)});
}

void TaaRecordStream::ReserveBatch(int Records) {
  if (Batch_ && Records > 0)
    Batch_->Appended.resize(std::max(Batch_->Appended.size(),
                                     std::min(Batch_->Used + static_cast<std::size_t>(Records) * SlotLength(),
                                              kAppendFlush + static_cast<std::size_t>(SlotLength()))));
}

void TaaRecordStream::PatchRecord(int RecordNumber, int Offset, const void* Bytes, std::size_t Count) {
  if (!Batch_) throw Exception("TaaRecordStream.PatchRecord: no batch is open");
  if (Offset < 0 || static_cast<std::size_t>(Offset) + Count > static_cast<std::size_t>(RecordLength_))
    throw Exception("TaaRecordStream.PatchRecord: outside the record");
  rsCalcRecordOffset(RecordNumber);
  std::uint8_t* slot = BatchSlot(RecordNumber, true);
  std::int32_t marker;
  std::memcpy(&marker, slot, 4);
  if (marker != kActiveMarker) throw Exception("TaaRecordStream.Write: record is deleted and cannot be updated");
  std::memcpy(slot + 4 + Offset, Bytes, Count);
}

void TaaRecordStream::FinishBatch() { Batch_.reset(); }

void TaaRecordStream::AbandonBatch() {
  if (!Batch_) return;
  std::copy(Batch_->SavedHeader.begin(), Batch_->SavedHeader.end(), Header_.begin());
  if (Batch_->BufferFirst > Batch_->OldSlots) Stream_->SetSize(ExpectedSize());
  Batch_.reset();
}

std::uint8_t* TaaRecordStream::AppendRecord(int& RecordNumber, int LinkFrom) {
  if (!Batch_ || FirstFree() != -1) throw Exception("TaaRecordStream.AppendRecord: no batch, or free slots to reuse");
  if (SlotCount() == std::numeric_limits<std::int32_t>::max())
    throw Exception("TaaRecordStream.Add: the file holds the largest number of records");
  const std::size_t slot = static_cast<std::size_t>(SlotLength());
  TBatch& b = *Batch_;
  if (b.Used >= kAppendFlush) {
    // All but the newest slot, which the next record links to.
    const std::size_t out = b.Used - slot;
    const std::int64_t at = static_cast<std::int64_t>(HeaderSize()) + static_cast<std::int64_t>(b.BufferFirst) * SlotLength();
    if (OnEarlyAppend) OnEarlyAppend(*this);
    if (!WriteAt(at, b.Appended.data(), out))
      throw ERecordWriteError("TaaRecordStream.rsWriteStream: could not write required record", Stream_->LastError());
    std::memmove(b.Appended.data(), b.Appended.data() + out, slot);
    b.Used = slot;
    b.BufferFirst += static_cast<int>(out / slot);
  }
  RecordNumber = SlotCount();
  SetField(16, RecordNumber + 1);
  SetField(12, RecordCount() + 1);
  if (b.Appended.size() < b.Used + slot)
    b.Appended.resize(std::max(b.Used + slot, std::min<std::size_t>(2 * b.Appended.size() + slot, kAppendFlush + slot)));
  std::uint8_t* out = b.Appended.data() + b.Used;
  b.Used += slot;
  std::memcpy(out, &kActiveMarker, 4);
  std::memset(out + 4, 0, slot - 4);
  if (LinkFrom >= 0) {
    if (LinkFrom == RecordNumber - 1 && b.Used >= 2 * slot)
      std::memcpy(out - slot + 4, &RecordNumber, 4);
    else
      PatchRecord(LinkFrom, 0, &RecordNumber, 4);
  }
  return out + 4;
}

bool TaaRecordStream::WriteAt(std::int64_t Offset, const void* Bytes, std::size_t Count) {
  return Stream_->Seek(Offset) == Offset && Stream_->Write(Bytes, Count) == Count;
}

bool TaaRecordStream::ReadAt(std::int64_t Offset, void* Bytes, std::size_t Count) {
  return Stream_->Seek(Offset) == Offset && Stream_->Read(Bytes, Count) == Count;
}

bool TaaRecordStream::ReadBlockAt(std::int64_t Offset, void* Bytes, std::size_t Count) {
  return Stream_->ReadBlock(Offset, Bytes, Count) == Count;
}

bool TaaRecordStream::SetStreamSize(std::int64_t Size) { return Stream_->SetSize(Size); }

int TaaRecordStream::Add(const void* Record) {
  if (Header_.empty()) throw Exception("TaaRecordStream: the record file is not open");
  if (Batch_) {
    int n;
    std::uint8_t* slot;
    if (FirstFree() == -1) {
      std::memcpy(AppendRecord(n, -1), Record, static_cast<std::size_t>(RecordLength_));
      return n;
    } else {
      n = FirstFree();
      slot = BatchSlot(n, true);
      std::int32_t next;
      std::memcpy(&next, slot, 4);
      SetField(20, next);
    }
    std::memcpy(slot, &kActiveMarker, 4);
    std::memcpy(slot + 4, Record, static_cast<std::size_t>(RecordLength_));
    SetField(12, RecordCount() + 1);
    return n;
  }
  int n;
  if (FirstFree() == -1) {
    if (SlotCount() == std::numeric_limits<std::int32_t>::max())
      throw Exception("TaaRecordStream.Add: the file holds the largest number of records");
    n = SlotCount();
    SetField(16, n + 1);
  } else {
    n = FirstFree();
    SetField(20, rsReadMarker(n));
  }
  std::memcpy(SlotBuffer_.data(), &kActiveMarker, 4);
  std::memcpy(SlotBuffer_.data() + 4, Record, static_cast<std::size_t>(RecordLength_));
  rsSeekStream(rsCalcRecordOffset(n));
  rsWriteStream(SlotBuffer_.data(), SlotBuffer_.size());
  SetField(12, RecordCount() + 1);
  rsWriteHeader();
  return n;
}

void TaaRecordStream::Delete(int RecordNumber) {
  if (Batch_) {
    rsCalcRecordOffset(RecordNumber);
    std::uint8_t* slot = BatchSlot(RecordNumber, true);
    std::int32_t marker;
    std::memcpy(&marker, slot, 4);
    if (marker != kActiveMarker) throw Exception("TaaRecordStream.Delete: record already deleted");
    const std::int32_t next = FirstFree();
    std::memcpy(slot, &next, 4);
    SetField(20, RecordNumber);
    SetField(12, RecordCount() - 1);
    return;
  }
  if (rsReadMarker(RecordNumber) != kActiveMarker) throw Exception("TaaRecordStream.Delete: record already deleted");
  const std::int32_t next = FirstFree();
  rsSeekStream(rsCalcRecordOffset(RecordNumber));
  rsWriteStream(&next, 4);
  SetField(20, RecordNumber);
  SetField(12, RecordCount() - 1);
  rsWriteHeader();
}

bool TaaRecordStream::Read(int RecordNumber, void* Buffer) {
  if (Batch_) {
    rsCalcRecordOffset(RecordNumber);
    if (const std::uint8_t* slot = BatchSlot(RecordNumber, false)) {
      std::int32_t marker;
      std::memcpy(&marker, slot, 4);
      if (marker != kActiveMarker) return false;
      std::memcpy(Buffer, slot + 4, static_cast<std::size_t>(RecordLength_));
      return true;
    }
  }
  rsSeekStream(rsCalcRecordOffset(RecordNumber));
  rsReadStream(SlotBuffer_.data(), SlotBuffer_.size());
  std::int32_t marker;
  std::memcpy(&marker, SlotBuffer_.data(), 4);
  if (marker != kActiveMarker) return false;
  std::memcpy(Buffer, SlotBuffer_.data() + 4, static_cast<std::size_t>(RecordLength_));
  return true;
}

void TaaRecordStream::Write(int RecordNumber, const void* Record) {
  if (Batch_) {
    rsCalcRecordOffset(RecordNumber);
    std::uint8_t* slot = BatchSlot(RecordNumber, true);
    std::int32_t marker;
    std::memcpy(&marker, slot, 4);
    if (marker != kActiveMarker) throw Exception("TaaRecordStream.Write: record is deleted and cannot be updated");
    std::memcpy(slot + 4, Record, static_cast<std::size_t>(RecordLength_));
    return;
  }
  if (rsReadMarker(RecordNumber) != kActiveMarker)
    throw Exception("TaaRecordStream.Write: record is deleted and cannot be updated");
  rsWriteStream(Record, static_cast<std::size_t>(RecordLength_));
}

// --- cache ---------------------------------------------------------------------------------------

TaaRecordStreamCache::TaaRecordStreamCache(const std::string& FileName, int PageCount, int RecordLength,
                                           bool CreateNew)
    : TaaRecordStream(FileName, RecordLength, CreateNew), PageLength_(RecordLength) {
  Pages_.resize(static_cast<std::size_t>(std::max(PageCount, 1)));
  for (TPage& p : Pages_) p.Buffer.assign(static_cast<std::size_t>(std::max(RecordLength, 0)), 0);
}

TaaRecordStreamCache::~TaaRecordStreamCache() {
  // Nothing may escape a destructor; what cannot be written back is lost
  // with the broken file it belongs to.
  for (TPage& p : Pages_) {
    try {
      WriteBack(p);
    } catch (...) {
    }
  }
}

void TaaRecordStreamCache::Open() {
  TaaRecordStream::Open();
  if (RecordLength() != PageLength_)
    throw Exception("TaaRecordStreamCache.Open: the file's record length " + std::to_string(RecordLength()) +
                    " differs from the expected " + std::to_string(PageLength_));
}

void TaaRecordStreamCache::Flush() {
  for (TPage& p : Pages_) WriteBack(p);
}

void TaaRecordStreamCache::BeginBatch() {
  Flush();
  for (TPage& p : Pages_) {
    p.State = psEmpty;
    p.RecordNumber = -1;
    p.Stamp = 0;
  }
  TaaRecordStream::BeginBatch();
}

std::int32_t TaaRecordStreamCache::NextStamp() {
  if (Stamp_ == std::numeric_limits<std::int32_t>::max()) {
    for (TPage& p : Pages_) p.Stamp = 0;
    Stamp_ = 0;
  }
  return ++Stamp_;
}

TaaRecordStreamCache::TPage* TaaRecordStreamCache::PageOf(int RecordNumber) {
  for (TPage& p : Pages_)
    if (p.State != psEmpty && p.RecordNumber == RecordNumber) return &p;
  return nullptr;
}

void TaaRecordStreamCache::WriteBack(TPage& Page) {
  if (Page.State == psDirty) {
    TaaRecordStream::Write(Page.RecordNumber, Page.Buffer.data());
    Page.State = psClean;
  } else if (Page.State == psDeleted) {
    TaaRecordStream::Delete(Page.RecordNumber);
    Page.State = psEmpty;
    Page.RecordNumber = -1;
  }
}

TaaRecordStreamCache::TPage& TaaRecordStreamCache::FreeVictim() {
  TPage* victim = &Pages_.front();
  for (TPage& p : Pages_)
    if (p.Stamp < victim->Stamp) victim = &p;
  WriteBack(*victim);
  victim->State = psEmpty;
  victim->RecordNumber = -1;
  return *victim;
}

int TaaRecordStreamCache::Add(const void* Record) {
  if (InBatch()) return TaaRecordStream::Add(Record);
  const std::size_t len = static_cast<std::size_t>(PageLength_);
  for (TPage& p : Pages_) {
    if (p.State == psDeleted) {
      std::memcpy(p.Buffer.data(), Record, len);
      p.State = psDirty;
      p.Stamp = NextStamp();
      return p.RecordNumber;
    }
  }
  TPage& v = FreeVictim();
  const int n = TaaRecordStream::Add(Record);
  v.RecordNumber = n;
  std::memcpy(v.Buffer.data(), Record, len);
  v.State = psClean;
  v.Stamp = NextStamp();
  return n;
}

void TaaRecordStreamCache::Delete(int RecordNumber) {
  if (InBatch()) return TaaRecordStream::Delete(RecordNumber);
  if (TPage* p = PageOf(RecordNumber)) {
    p->State = psDeleted;
    return;
  }
  TaaRecordStream::Delete(RecordNumber);
}

bool TaaRecordStreamCache::Read(int RecordNumber, void* Buffer) {
  if (InBatch()) return TaaRecordStream::Read(RecordNumber, Buffer);
  const std::size_t len = static_cast<std::size_t>(PageLength_);
  if (TPage* p = PageOf(RecordNumber)) {
    if (p->State == psDeleted) return false;
    std::memcpy(Buffer, p->Buffer.data(), len);
    p->Stamp = NextStamp();
    return true;
  }
  TPage& v = FreeVictim();
  if (TaaRecordStream::Read(RecordNumber, v.Buffer.data())) {
    v.RecordNumber = RecordNumber;
    v.State = psClean;
    v.Stamp = NextStamp();
    std::memcpy(Buffer, v.Buffer.data(), len);
    return true;
  }
  v.RecordNumber = -1;
  v.State = psEmpty;
  v.Stamp = 0;
  return false;
}

void TaaRecordStreamCache::Write(int RecordNumber, const void* Record) {
  if (InBatch()) return TaaRecordStream::Write(RecordNumber, Record);
  const std::size_t len = static_cast<std::size_t>(PageLength_);
  TPage* p = PageOf(RecordNumber);
  if (!p) {
    p = &FreeVictim();
    p->RecordNumber = RecordNumber;
  }
  std::memcpy(p->Buffer.data(), Record, len);
  p->State = psDirty;
  p->Stamp = NextStamp();
}

}  // namespace mivo
