#include "plugins/dataformat/MIVOIntSecurity.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "base/Formatting.h"
#include "plugins/dataformat/MIVOIntJournal.h"
#include "plugins/dataformat/MIVOIntValues.h"

namespace mivo {

using namespace detail;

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
// The most a read of the newest records makes later last dates bring in.
constexpr int kMostNewestRun = 256;

// From 1 January 1 to 31 December 9999; anything else is no date a price can have.
constexpr double kFirstDate = -693593.0, kEndDate = 2958466.0;
bool ValidDate(double date) { return std::isfinite(date) && date >= kFirstDate && date < kEndDate; }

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

namespace detail {

// A price record's values into a series' row, fixed to a file's layout:
// the doubles side by side in both go as one copy of a size known when the
// code is made, a whole number (the volume, say) and a 32-bit one (the open
// interest) each by itself; any other layout by the fields' kinds, each a
// plain loop. A run of records side by side is decoded by one call.
struct TRowDecoder {
  struct TField {
    std::size_t Offset;  // from the record's start
    std::size_t Index;
  };
  // Doubles side by side: where the first is in the record and in the row.
  TField Doubles{0, 0};
  TField Whole{0, 0}, Int32{0, 0};
  // The general layout.
  std::vector<TField> AllDoubles, Wholes, Int32s, Bytes;
  void (*Run)(const TRowDecoder& Decoder, TSeriesRowAppender& Rows, const std::uint8_t* Records, int Count,
              std::size_t Stride) = nullptr;
};

// Flattened: the series' row for each record is taken inline.
template <int DoubleCount, bool HasWhole, bool HasInt32>
[[gnu::flatten]] void DecodeFixed(const TRowDecoder& d, TSeriesRowAppender& rows, const std::uint8_t* record, int n, std::size_t stride) {
  for (; n > 0; --n, record += stride) {
    double date;
    std::memcpy(&date, record + 8, 8);
    double* row = rows.Row(date);
    if (!row) continue;
    if constexpr (DoubleCount > 0)
      std::memcpy(row + d.Doubles.Index, record + d.Doubles.Offset, DoubleCount * sizeof(double));
    if constexpr (HasWhole) {
      std::int64_t v;
      std::memcpy(&v, record + d.Whole.Offset, 8);
      row[d.Whole.Index] = static_cast<double>(v);
    }
    if constexpr (HasInt32) {
      std::int32_t v;
      std::memcpy(&v, record + d.Int32.Offset, 4);
      row[d.Int32.Index] = v;
    }
  }
}

[[gnu::flatten]] void DecodeGeneral(const TRowDecoder& d, TSeriesRowAppender& rows, const std::uint8_t* record, int n, std::size_t stride) {
  for (; n > 0; --n, record += stride) {
    double date;
    std::memcpy(&date, record + 8, 8);
    double* row = rows.Row(date);
    if (!row) continue;
    for (const auto& f : d.AllDoubles) std::memcpy(row + f.Index, record + f.Offset, 8);
    for (const auto& f : d.Wholes) {
      std::int64_t v;
      std::memcpy(&v, record + f.Offset, 8);
      row[f.Index] = static_cast<double>(v);
    }
    for (const auto& f : d.Int32s) {
      std::int32_t v;
      std::memcpy(&v, record + f.Offset, 4);
      row[f.Index] = v;
    }
    for (const auto& f : d.Bytes) row[f.Index] = record[f.Offset];
  }
}

constexpr int kFixedDoubles = 8;

template <int DoubleCount>
void ChooseFixed(TRowDecoder& d, bool whole, bool int32) {
  if (whole)
    d.Run = int32 ? &DecodeFixed<DoubleCount, true, true> : &DecodeFixed<DoubleCount, true, false>;
  else
    d.Run = int32 ? &DecodeFixed<DoubleCount, false, true> : &DecodeFixed<DoubleCount, false, false>;
}

template <std::size_t... Counts>
void ChooseFixed(TRowDecoder& d, int doubles, bool whole, bool int32, std::index_sequence<Counts...>) {
  ((doubles == static_cast<int>(Counts) ? ChooseFixed<static_cast<int>(Counts)>(d, whole, int32) : void()), ...);
}

// The fields that hold bytes, by their kind; the others stay 0.
std::unique_ptr<TRowDecoder> MakeRowDecoder(const TFieldDataRecordArray& Fields, int DataLength) {
  auto decoder = std::make_unique<TRowDecoder>();
  TRowDecoder& d = *decoder;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    const TFieldDataRecord& f = Fields[i];
    if (f.Width <= 0 || f.Offset + f.Width > DataLength) continue;
    const TRowDecoder::TField field{kMIVORecordHeadLength + static_cast<std::size_t>(f.Offset), i};
    switch (f.Type) {
      case 0:
      case 1: d.Bytes.push_back(field); break;
      case 2: d.Int32s.push_back(field); break;
      case 3:
      case 4: d.AllDoubles.push_back(field); break;
      case 5: d.Wholes.push_back(field); break;
      default: break;
    }
  }
  bool sideBySide = true;
  for (std::size_t k = 1; k < d.AllDoubles.size(); ++k)
    sideBySide = sideBySide && d.AllDoubles[k].Index == d.AllDoubles[0].Index + k &&
                 d.AllDoubles[k].Offset == d.AllDoubles[0].Offset + 8 * k;
  const int doubles = static_cast<int>(d.AllDoubles.size());
  if (sideBySide && doubles <= kFixedDoubles && d.Wholes.size() <= 1 && d.Int32s.size() <= 1 && d.Bytes.empty()) {
    if (doubles > 0) d.Doubles = d.AllDoubles[0];
    if (!d.Wholes.empty()) d.Whole = d.Wholes[0];
    if (!d.Int32s.empty()) d.Int32 = d.Int32s[0];
    ChooseFixed(d, doubles, !d.Wholes.empty(), !d.Int32s.empty(), std::make_index_sequence<kFixedDoubles + 1>());
  }
  if (!d.Run) d.Run = &DecodeGeneral;
  return decoder;
}

}  // namespace detail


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
    EnsureChainSound();
    if (Entry_.FirstRecord == -1) return 0;
    TMIVODataRecord r;
    ReadRecord(Entry_.FirstRecord, r);
    return r.Date;
  });
}

TDateTime TMIVOSecurity::GetLastDate() {
  return Committed([&]() -> TDateTime {
    EnsureChainSound();
    return LastDate();
  });
}

TDateTime TMIVOSecurity::LastDate() {
  {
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
    const int run = MDir_->SlotBlock().NewestRun;
    double date;
    std::memcpy(&date, SlotOf(file, Entry_.LastRecord, run > 0 ? run : kNewestRun, true) + 12, 8);
    return date;
  }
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
  // The same copies joined where the fields lie side by side in both places:
  // the usual layout is one copy a record.
  CopyRuns_.clear();
  for (const TNamedSlot& s : NamedSlots_) {
    if (s.Offset + s.Width > DataLength_) continue;
    if (!CopyRuns_.empty()) {
      TNamedSlot& run = CopyRuns_.back();
      if (run.Offset + run.Width == s.Offset && run.Target + static_cast<std::size_t>(run.Width) == s.Target) {
        run.Width += s.Width;
        continue;
      }
    }
    CopyRuns_.push_back(s);
  }
  Buffer_.assign(static_cast<std::size_t>(RecordLength_), 0);
  Decoder_ = MakeRowDecoder(FieldList_, DataLength_);
  Sound_ = TSoundChain();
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
  for (const TNamedSlot& s : CopyRuns_) std::memcpy(out + s.Target, data + s.Offset, static_cast<std::size_t>(s.Width));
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
// At most 128 KiB a read: few system calls, and the block the kernel
// copies into stays in the processor's cache while the walk decodes it.
constexpr std::size_t kBlockBytes = 128 * 1024;
// As many slots as a block holds.
constexpr int kWholeBlock = std::numeric_limits<int>::max();
constexpr int kRunSlots = 256;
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

const std::uint8_t* TMIVOSecurity::ReadOneSlot(TaaRecordStreamCache& File, int Number) {
  if (Number < 0 || Number >= File.SlotCount()) {
    if (File.CheckRange) throw Exception("TaaRecordStream.rsCalcRecordOffset: record number is out of range");
    throw Exception("TaaRecordStream.rsReadStream: could not read required record");
  }
  const std::size_t slotLength = static_cast<std::size_t>(File.SlotLength());
  OneSlot_.resize(slotLength);
  const std::int64_t at = File.HeaderSize() + static_cast<std::int64_t>(Number) * static_cast<std::int64_t>(slotLength);
  if (!File.ReadBlockAt(at, OneSlot_.data(), slotLength))
    throw Exception("TaaRecordStream.rsReadStream: could not read required record");
  return CheckedSlot(Number, OneSlot_.data());
}

template <typename Visit>
int TMIVOSecurity::WalkForward(Visit&& Each, bool Fresh) {
  const bool known = ChainKnownSound();
  if (Entry_.FirstRecord == -1) {
    if (!known) ChainEnds(-1, 0);
    return 0;
  }
  TaaRecordStreamCache& file = DataFile();
  bool visiting = true;
  if (file.InBatch()) {
    // Changes not yet in the file: record by record through the batch.
    TWalk walk = StartWalk();
    TMIVODataRecord r;
    int count = 0, before = -1, n = Entry_.FirstRecord;
    double previous = -std::numeric_limits<double>::infinity();
    for (; n != -1; n = r.Next) {
      Step(walk);
      ReadRecord(n, r);
      Rises(previous, r.Date);
      if (r.Previous != before) BackLinkWrong(n, r.Previous, r.Date);
      before = n;
      ++count;
      if (visiting) {
        PackRecord(r, PackBuffer_);
        if (!Each(PackBuffer_.data(), 1, PackBuffer_.size())) {
          if (known) return count;
          visiting = false;
        }
      }
    }
    ChainEnds(before, count);
    return count;
  }
  if (Fresh) StartBlocks(file);
  int count = 0, before = -1;
  double previous = -std::numeric_limits<double>::infinity();
  const std::size_t slotLength = static_cast<std::size_t>(RecordLength_) + 4;
  const TMIVOSlotBlock& block = MDir_->SlotBlock();
  for (int n = Entry_.FirstRecord; n != -1;) {
    // A block as long as the records the entry says are still to come.
    // A whole block: the records of the securities stored after this one
    // mostly follow, and the next walk finds its first ones in it.
    const std::uint8_t* slot = SlotOf(file, n, kWholeBlock, false);
    const std::uint8_t* run = slot;
    int length = 0;
    const int blockEnd = block.First + block.Count;
    // Along a run of slots side by side in the block the next slot's place
    // is known before its link is read: the link only confirms it, so the
    // walk does not wait on each load. Every slot is checked all the same,
    // and the run is visited once it is whole, before the block is read on.
    double date;
    std::memcpy(&date, slot + 12, 8);
    // Dates rise along a sound chain: a link back, or to itself, is a loop,
    // found at its first step rather than after the whole file.
    Rises(previous, date);
    std::int32_t back;
    std::memcpy(&back, slot + 8, 4);
    if (back != before) BackLinkWrong(n, back, date);
    before = n;
    ++count;
    ++length;
    for (;;) {
      std::int32_t next;
      std::memcpy(&next, slot + 4, 4);
      // Runs of at most kRunSlots, so that the visit finds them in the first-level cache.
      if (next != n + 1 || next >= blockEnd || length == kRunSlots) {
        n = next;
        break;
      }
      const std::uint8_t* following = slot + slotLength;
      std::int32_t marker;
      std::memcpy(&marker, following, 4);
      std::memcpy(&back, following + 8, 4);
      std::memcpy(&date, following + 12, 8);
      // A sound slot in one test: active, a valid date after the one
      // before, linked back to it. Otherwise the checks one by one, which
      // say what is wrong.
      if (!((marker == TaaRecordStream::kActiveMarker) & (back == n) & (date > previous) & (date >= kFirstDate) &
            (date < kEndDate))) {
        CheckedSlot(next, following);
        Rises(previous, date);
        if (back != n) BackLinkWrong(next, back, date);
      }
      previous = date;
      before = n = next;
      slot = following;
      ++count;
      ++length;
    }
    if (visiting && !Each(run + 4, length, slotLength)) {
      if (known) return count;
      visiting = false;
    }
  }
  ChainEnds(before, count);
  return count;
}

void TMIVOSecurity::BackLinkWrong(int Number, std::int32_t Back, double Date) {
  // A link back to itself or to a record no earlier is a loop; any other
  // leads off the chain.
  if (Back == Number) ChainLoops();
  if (Back >= 0 && Back < DataFile().SlotCount()) {
    TMIVODataRecord r;
    ReadRecord(Back, r);
    if (!(r.Date < Date)) ChainLoops();
  }
  ChainDamaged(Number, ("links back to record " + std::to_string(Back) + ", not to the record before it").c_str());
}

void TMIVOSecurity::ChainEnds(int Ended, int Count) {
  if (Ended != Entry_.LastRecord)
    throw Exception("mexdat.dat: the price records of \"" + GetText(Entry_.Symbol, sizeof Entry_.Symbol) +
                    "\" are damaged (their chain does not reach its own ends): " + MDir_->DataFileName());
  if (Count != Entry_.RecordCount)
    throw Exception("mexdat.dat: the price records of \"" + GetText(Entry_.Symbol, sizeof Entry_.Symbol) +
                    "\" are damaged (their chain holds " + std::to_string(Count) + " records, the index " +
                    std::to_string(Entry_.RecordCount) + "): " + MDir_->DataFileName());
  MarkChainSound();
}

void TMIVOSecurity::EnsureChainSound() {
  if (!ChainKnownSound()) WalkForward([](const std::uint8_t*, int, std::size_t) { return false; });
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
    EnsureChainSound();
    if (Entry_.FirstRecord == -1 || Records.empty()) return 0;
    std::size_t filled = 0;
    TMIVODataRecord r;
    WalkForward([&](const std::uint8_t* run, int n, std::size_t stride) {
      for (int i = 0; i < n && filled < Records.size(); ++i) {
        UnpackRecord(run + static_cast<std::size_t>(i) * stride, r);
        RecordToDataRecord(r, Records[filled++]);
      }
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
      // The first block gives the first date, and for a short history the
      // last one too; else the last slot alone is read for it, leaving the
      // block to the walk.
      TaaRecordStreamCache& file = DataFile();
      StartBlocks(file);
      const std::uint8_t* slot = SlotOf(file, Entry_.FirstRecord, kWholeBlock, false);
      std::memcpy(&first, slot + 12, 8);
      if (const std::uint8_t* end = BlockSlot(Entry_.LastRecord))
        std::memcpy(&last, CheckedSlot(Entry_.LastRecord, end) + 12, 8);
      else
        std::memcpy(&last, ReadOneSlot(file, Entry_.LastRecord) + 12, 8);
      fresh = false;
    } else {
      // The fill's own walk tells whether the chain is sound.
      if (Entry_.FirstRecord != -1) {
        TMIVODataRecord r;
        ReadRecord(Entry_.FirstRecord, r);
        first = r.Date;
      }
      last = LastDate();
    }
    // By day the rows get their width before the range sizes the positions,
    // so that each position is laid out once.
    PrepareSeries(Series, first, first);
    const std::size_t width = FieldList_.size();
    Series.SetRowWidth(width);
    Series.SetDateRange(first, last);
    // The decoder of this layout, chosen when the layout was taken.
    if (!Decoder_) Decoder_ = MakeRowDecoder(FieldList_, DataLength_);
    const TRowDecoder& decoder = *Decoder_;
    int count;
    {
      TSeriesRowAppender rows(Series, width);
      count = WalkForward([&](const std::uint8_t* run, int n, std::size_t stride) {
        decoder.Run(decoder, rows, run, n, stride);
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
    EnsureChainSound();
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
    EnsureChainSound();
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
    EnsureChainSound();
    if (HighIndex < 0 || Entry_.LastRecord == -1) return 0;
    if (Records.size() < static_cast<std::size_t>(HighIndex) + 1) Records.resize(static_cast<std::size_t>(HighIndex) + 1);
    TaaRecordStreamCache& file = DataFile();
    const bool batch = file.InBatch();
    if (!batch) {
      StartBlocks(file);
      MDir_->SlotBlock().NewestRun = std::min(HighIndex + 1, kMostNewestRun);
    }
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
    EnsureChainSound();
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
  // Nothing is built on a damaged chain; known sound, mostly, before the lock.
  Committed([&] {
    EnsureChainSound();
    return 0;
  });
  const TMIVOEntry saved = Entry_;
  MDir_->BeginWrite();
  try {
    // Another writer may have changed it before the lock came.
    EnsureChainSound();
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
    MarkChainSound();
  } catch (const EPriceDataUnfinished&) {
    MarkChainSound();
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
    WalkForward([&](const std::uint8_t* run, int n, std::size_t stride) {
      for (int i = 0; i < n; ++i) {
        UnpackRecord(run + static_cast<std::size_t>(i) * stride, r);
        TVKTPriceDataRecord p;
        p.Date = r.Date;
        DecodeValues(r, p.Values);
        Records.push_back(std::move(p));
      }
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
    EnsureChainSound();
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
    MarkChainSound();
  } catch (const EPriceDataUnfinished&) {
    MarkChainSound();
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
