#pragma once
// The .dbf file of a table: header and field descriptors in the dBASE III /
// FoxPro layout, fixed-width records (deletion mark first), read through a
// mapping and written in place; appended records wait in a buffer until
// flushed. A header whose record count disagrees with the file's size (a
// crash during an append) is read as every complete record.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dbase/DbfExpr.h"
#include "platform/dbase/DbfIo.h"
#include "platform/dbase/DbfTypes.h"

namespace mivo::platform::dbf {

constexpr std::size_t kDbfHeaderSize = 32;
constexpr std::size_t kDbfFieldSize = 32;

class TDbfFile {
public:
  // Reads and checks the header; EDbfCorrupt naming the file when it is not
  // a table (or EDbfError for a field type this engine cannot read).
  void Open(TFile file, bool writable);
  void Close();
  bool IsOpen() const { return file_.Valid(); }

  TFile& File() { return file_; }
  const std::vector<TFieldLayout>& Fields() const { return fields_; }
  std::uint32_t HeaderLength() const { return headerLength_; }
  std::uint32_t RecordLength() const { return recordLength_; }
  std::uint32_t RecordCount() const { return count_; }
  bool HasMemoFields() const;
  bool HasIndexFlag() const { return (flags_ & 0x01) != 0; }
  // True when the count in the header or the file's size needed correcting.
  bool NeedsRepair() const { return needsRepair_; }

  // The record's bytes (deletion mark first), 1 <= recNo <= RecordCount();
  // valid until the next call that writes or appends.
  const char* Record(std::uint32_t recNo);
  // Asks the processor to fetch a record's bytes ahead of a Record call, for
  // walks that visit records out of file order; nothing for a record that is
  // not in the file's mapping yet.
  void Prefetch(std::uint32_t recNo) const {
    if (recNo == 0 || recNo > flushed_) return;
    const std::uint64_t offset = headerLength_ + static_cast<std::uint64_t>(recNo - 1) * recordLength_;
    if (!map_.Data() || offset + recordLength_ > map_.Size()) return;
    const char* p = map_.Data() + offset;
    for (std::uint32_t at = 0; at < recordLength_; at += 64) FetchLine(p + at);
    FetchLine(p + recordLength_ - 1);
  }
  void WriteRecord(std::uint32_t recNo, const char* data);
  void WriteDeletionMark(std::uint32_t recNo, char mark);
  std::uint32_t AppendRecord(const char* data);
  // Takes back the last appended record while it is not written yet (a post
  // that failed); false when it is not the last or already in the file.
  bool DiscardPendingAppend(std::uint32_t recNo);
  bool HasPendingAppends() const { return !pending_.empty(); }
  // Writes buffered records with the end-of-file mark, then the header.
  void Flush();
  // Corrects the header count and cuts a partial record at the end.
  void Repair();
  void SetIndexFlag(bool on);

  // For shared tables: adopts the record count another process wrote.
  // Answers true when it changed.
  bool Refresh();

  // ---- Creation.
  // Checks definitions (EDbfError naming the bad one) and lays them out.
  static std::vector<TFieldLayout> LayoutFields(const std::vector<TDbfFieldDef>& defs, const std::string& table);
  static std::string BuildHeader(const std::vector<TFieldLayout>& fields, bool hasIndex, std::uint32_t count);

private:
  // The compiler may drop a prefetch it sees no use for; this one it keeps.
  static void FetchLine(const char* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*p));
#else
    __builtin_prefetch(p);
#endif
  }
  void ParseHeader(const char* h, std::uint64_t size);
  void WriteHeaderFields();

  TFile file_;
  TMapping map_;
  bool writable_ = false;
  unsigned char version_ = 0x03;
  unsigned char flags_ = 0;
  std::uint32_t headerLength_ = 0;
  std::uint32_t recordLength_ = 0;
  std::uint32_t count_ = 0;          // records, pending ones included
  std::uint32_t flushed_ = 0;        // records on disk
  std::uint32_t headerCount_ = 0;    // the count the header on disk holds
  bool needsRepair_ = false;
  bool stamped_ = false;             // header date written this session
  std::vector<TFieldLayout> fields_;
  std::vector<char> pending_;
  std::vector<char> scratch_;
};

}  // namespace mivo::platform::dbf
