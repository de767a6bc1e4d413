#pragma once
// Fixed-length records in a file (or any seekable stream), added, read,
// overwritten and deleted by record number; deleted slots are reused through
// a chain of free slots kept in the file itself. TaaRecordStreamCache adds a
// small write-back cache of whole records with least-recently-used reuse.
//
// File: a 24-byte header (signature "TDR"#$1A, header size, record length,
// active count, slot count, first free slot; little-endian 32-bit), the
// owner's header extension up to the header size, then the slots, each a
// 4-byte marker (-2 active, else the next free slot) and the record bytes.
#include <sys/types.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Exception.h"

namespace mivo {

// The system calls that change price files, in one place so that a test can
// stop the process in the middle of one (a write cut short, then a kill).
struct TaaFileCalls {
  ssize_t (*PWrite)(int Fd, const void* Buffer, std::size_t Count, off_t Offset);
  int (*Truncate)(int Fd, off_t Size);
  // Puts what was written to the file on the disk (fdatasync).
  int (*Sync)(int Fd) = nullptr;
};
TaaFileCalls& FileCalls();

// A seekable byte stream.
class TaaStream {
public:
  virtual ~TaaStream();
  virtual std::int64_t Size() = 0;
  // The new position.
  virtual std::int64_t Seek(std::int64_t Offset) = 0;
  // The number of bytes read or written.
  virtual std::size_t Read(void* Buffer, std::size_t Count) = 0;
  virtual std::size_t Write(const void* Buffer, std::size_t Count) = 0;
  // Cuts or extends the stream; false when it cannot.
  virtual bool SetSize(std::int64_t Size);
  // What was written is on the disk; false when it is not (LastError says why).
  virtual bool Sync();
  // The system's error number of the last failed read or write, 0 when unknown.
  virtual int LastError() const;
  // Reads Count bytes at Offset as one block that the caller keeps, leaving
  // the position behind them; the number of bytes read.
  virtual std::size_t ReadBlock(std::int64_t Offset, void* Buffer, std::size_t Count);
  // A value that changes with every change of the stream's bytes and differs
  // between streams, so that bytes read under one are known to be current;
  // 0 when the stream does not keep one.
  virtual std::uint64_t ChangeStamp() const;
};

// A file opened for reading and writing, sharing access with others. Reads
// go through a few windows of the file kept in memory, so that walking
// neighbouring records, or two places in turn, costs no system call each.
// A read that lands on its own fills a window with it and up to half a
// page before it; one that lands just before or behind a window continues
// the walk that way,
// each fill twice the one before, up to 64 KiB. Every write goes to the
// file at once (and into the windows it touches).
class TaaFileStream : public TaaStream {
public:
  // Raises EFOpenError when the file cannot be opened; `Create` empties or makes it.
  TaaFileStream(const std::string& FileName, bool Create);
  ~TaaFileStream() override;
  std::int64_t Size() override;
  std::int64_t Seek(std::int64_t Offset) override;
  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  bool SetSize(std::int64_t Size) override;
  bool Sync() override;
  // Another writer may have changed the file: forgets the windows and takes its size again.
  void Reload();
  int Handle() const { return Fd_; }
  int LastError() const override { return LastError_; }
  // Straight from the file into the caller's block, past the windows.
  std::size_t ReadBlock(std::int64_t Offset, void* Buffer, std::size_t Count) override;
  // Changed by every write and size change made through this object.
  std::uint64_t ChangeStamp() const override { return Stamp_; }
  // Reads made of the file so far, and the bytes they asked for.
  std::uint64_t FileReads() const { return FileReads_; }
  std::uint64_t FileReadBytes() const { return FileReadBytes_; }

private:
  struct TWindow {
    std::vector<std::uint8_t> Bytes;  // capacity kept at the window size
    std::int64_t Start = 0;
    std::size_t Length = 0;
    std::uint64_t Used = 0;
  };
  TWindow* WindowAt(std::int64_t Position);
  // Fills a window for a read of Count bytes at Position that no window holds.
  TWindow* Fill(std::int64_t Position, std::size_t Count);
  ssize_t PRead(void* Buffer, std::size_t Count, std::int64_t Offset);

  int Fd_ = -1;
  std::int64_t Position_ = 0;
  std::int64_t Size_ = 0;
  TWindow Windows_[4];
  std::uint64_t Clock_ = 0;
  int LastError_ = 0;
  std::uint64_t FileReads_ = 0;
  std::uint64_t FileReadBytes_ = 0;
  std::uint64_t Stamp_;
};

// A stream in memory, for tests and tools.
class TaaMemoryStream : public TaaStream {
public:
  TaaMemoryStream() = default;
  explicit TaaMemoryStream(std::vector<std::uint8_t> Bytes) : Bytes_(std::move(Bytes)) {}
  std::int64_t Size() override { return static_cast<std::int64_t>(Bytes_.size()); }
  std::int64_t Seek(std::int64_t Offset) override;
  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  bool SetSize(std::int64_t Size) override;
  const std::vector<std::uint8_t>& Bytes() const { return Bytes_; }

private:
  std::vector<std::uint8_t> Bytes_;
  std::int64_t Position_ = 0;
};

// A write the file did not take; Error is the system's error number.
class ERecordWriteError : public EWriteError {
public:
  ERecordWriteError(std::string Message, int ErrorNumber) : EWriteError(std::move(Message)), Error(ErrorNumber) {}
  int Error;
};

class TaaRecordStream {
public:
  inline static constexpr int kHeaderSize = 24;
  inline static constexpr std::int32_t kActiveMarker = -2;

  // (sender, header buffer, offset of the extension)
  using THeaderEvent = std::function<void(TaaRecordStream& Sender, std::vector<std::uint8_t>& Header, int Offset)>;
  // (sender, header size to enlarge)
  using THeaderSizeEvent = std::function<void(TaaRecordStream& Sender, int& HeaderSize)>;

  // The stream stays the caller's.
  TaaRecordStream(TaaStream* Stream, int RecordLength, bool CreateNew);
  // With CreateNew the file is made anew (an existing one emptied).
  TaaRecordStream(const std::string& FileName, int RecordLength, bool CreateNew);
  virtual ~TaaRecordStream();
  TaaRecordStream(const TaaRecordStream&) = delete;
  TaaRecordStream& operator=(const TaaRecordStream&) = delete;

  virtual int Add(const void* Record);
  virtual void Delete(int RecordNumber);
  // False, leaving the buffer alone, when the slot is free.
  virtual bool Read(int RecordNumber, void* Buffer);
  virtual void Write(int RecordNumber, const void* Record);

  // Writes a new header or reads the existing one; called after the events are set.
  void Open();
  int RecordCount() const { return Field(12); }
  int SlotCount() const { return Field(16); }
  int FirstFree() const { return Field(20); }
  int HeaderSize() const { return Field(4); }
  int RecordLength() const { return RecordLength_; }
  const std::vector<std::uint8_t>& Header() const { return Header_; }
  int SlotLength() const { return RecordLength_ + 4; }

  // A batch keeps every later Add, Delete and Write in memory (reads see
  // them) until the owner takes the changes with CollectBatch and puts them
  // into the file itself, so that it decides the order in which they reach
  // the disk. New slots at the end come out as one block; slots that
  // existed before, and the header, as patches.
  struct TPatch {
    std::int64_t Offset;
    std::vector<std::uint8_t> Bytes;
  };
  struct TBatchChanges {
    std::int64_t OldSize = 0;       // the file's size before the batch
    std::int64_t AppendOffset = 0;  // where Appended goes
    std::vector<std::uint8_t> Appended;
    std::vector<TPatch> Patches;  // slots by offset, then the header
  };
  void BeginBatch();
  bool InBatch() const { return Batch_ != nullptr; }
  // Takes the batch's changes out (once); the batch stays open until
  // FinishBatch or AbandonBatch.
  void CollectBatch(TBatchChanges& Changes);
  // A new slot at the end in the batch, active and zero-filled; its record's
  // bytes to fill in. Only while no free slot waits to be reused. LinkFrom,
  // unless -1, is the record whose first four bytes (its link to the next)
  // take the new number.
  std::uint8_t* AppendRecord(int& RecordNumber, int LinkFrom);
  // Overwrites bytes of an active record in the batch (a link, say).
  void PatchRecord(int RecordNumber, int Offset, const void* Bytes, std::size_t Count);
  // Room for that many new slots (a hint).
  void ReserveBatch(int Records);
  // The changes are in the file: the header in memory is the file's again.
  void FinishBatch();
  // Forgets the changes; the header is as before the batch.
  void AbandonBatch();
  // The file's size from the header.
  std::int64_t ExpectedSize() const;
  // Raw access for the owner's own ordering of writes; false on failure.
  bool WriteAt(std::int64_t Offset, const void* Bytes, std::size_t Count);
  bool ReadAt(std::int64_t Offset, void* Bytes, std::size_t Count);
  // A block of slots the caller keeps, read past the stream's windows.
  bool ReadBlockAt(std::int64_t Offset, void* Bytes, std::size_t Count);
  TaaStream* Stream() const { return Stream_; }
  std::uint64_t StreamStamp() const { return Stream_->ChangeStamp(); }
  bool SetStreamSize(std::int64_t Size);
  bool SyncStream() { return Stream_->Sync(); }
  std::int64_t StreamSize() const { return Stream_->Size(); }
  int StreamError() const { return Stream_->LastError(); }

  // The file's size from the header as the batch began (the header's now outside one).
  std::int64_t SizeBeforeBatch() const;

  THeaderEvent OnWriteHeader;
  THeaderSizeEvent OnGetHeaderSize;
  THeaderEvent OnReadHeader;
  // Called before a batch first puts new slots into the file ahead of its
  // commit (a long run of appends); may raise to stop it.
  std::function<void(TaaRecordStream& Sender)> OnEarlyAppend;
  // Asked when the stream is longer than its header gives: true when the
  // slots behind are a writer's at work (not yet counted), so that the file
  // opens with the slots its header counts.
  std::function<bool(TaaRecordStream& Sender)> OnLongerStream;
  bool CheckRange = true;

protected:
  std::int64_t rsCalcRecordOffset(int RecordNumber) const;
  void rsInitialiseNew();
  void rsOpenExisting();
  void rsSeekStream(std::int64_t Offset);
  void rsReadStream(void* Buffer, std::size_t Count);
  void rsWriteStream(const void* Buffer, std::size_t Count);
  void rsWriteHeader();
  std::int32_t rsReadMarker(int RecordNumber);

  std::int32_t Field(int Offset) const {
    std::int32_t v = 0;
    if (Header_.size() >= static_cast<std::size_t>(Offset) + 4) std::memcpy(&v, Header_.data() + Offset, 4);
    return v;
  }
  void SetField(int Offset, std::int32_t Value) { std::memcpy(Header_.data() + Offset, &Value, 4); }

private:
  std::unique_ptr<TaaStream> OwnStream_;
  std::vector<std::uint8_t> Header_;
  bool CreateNew_;
  TaaStream* Stream_;
  int RecordLength_;
  std::vector<std::uint8_t> SlotBuffer_;

  struct TBatch;
  // The slot's bytes while a batch holds it; nullptr when it lies only in
  // the file. ForChange copies a slot of the file into the batch first.
  std::uint8_t* BatchSlot(int RecordNumber, bool ForChange);
  std::unique_ptr<TBatch> Batch_;
};

class TaaRecordStreamCache : public TaaRecordStream {
public:
  enum TPageState : std::uint8_t { psEmpty, psClean, psDirty, psDeleted };
  struct TPage {
    int RecordNumber = -1;
    std::vector<std::uint8_t> Buffer;
    std::int32_t Stamp = 0;
    TPageState State = psEmpty;
  };

  TaaRecordStreamCache(const std::string& FileName, int PageCount, int RecordLength, bool CreateNew);
  // Writes back every page in list order.
  ~TaaRecordStreamCache() override;

  // Also refuses a file whose record length differs from the pages'.
  void Open();
  int Add(const void* Record) override;
  void Delete(int RecordNumber) override;
  bool Read(int RecordNumber, void* Buffer) override;
  void Write(int RecordNumber, const void* Record) override;

  // Writes every dirty or deleted page to the file now, raising on failure.
  void Flush();
  // Flushes, then drops every page: a batch bypasses the pages.
  void BeginBatch();
  const std::vector<TPage>& Pages() const { return Pages_; }
  std::int32_t StampCounter() const { return Stamp_; }
  // For tests of the counter's wrap.
  void SetStampCounter(std::int32_t Value) { Stamp_ = Value; }

private:
  std::int32_t NextStamp();
  TPage* PageOf(int RecordNumber);
  TPage& FreeVictim();
  void WriteBack(TPage& Page);

  std::int32_t Stamp_ = 0;
  std::vector<TPage> Pages_;
  int PageLength_;
};

}  // namespace mivo
