#pragma once
// A security of a "MIVO Int" directory (plugins/dataformat/MIVOIntDirectory.h):
// its entry in the index file and its chain of price records in the data file.
#include <memory>
#include <string>
#include <vector>

#include "plugins/dataformat/MIVOIntDirectory.h"

namespace mivo {

namespace detail {
struct TRowDecoder;
}

class TMIVOSecurity : public TVKTSecurity {
public:
  TMIVOSecurity();
  ~TMIVOSecurity() override;

  double GetValue(int Index) override;
  double GetValueByName(const std::string& Name) override;
  std::string GetFieldName(int Index) override;
  int IndexOfField(const std::string& Name) override;
  void GetFields(TVKTFieldRecordArray& Fields) override;
  std::string GetDescription() override;
  std::string GetExchange() override;
  TDateTime GetFirstDate() override;
  std::string GetInstrument() override;
  TDateTime GetLastDate() override;
  std::int32_t GetOccurrence() override;
  std::uint8_t GetPeriod() override;
  std::string GetPeriodName() override;
  int GetRecordCount() override;
  std::string GetSymbol() override;
  void Reserved26() override;
  void SetDescription(const std::string& Text) override;
  void Reserved28(const std::string& Value) override;
  void Reserved29(const std::string& Value) override;
  void SetOccurrence(std::int32_t Occurrence) override;
  void SetDirectory(TVKTDataDirectory* Directory) override;
  void Reserved32(std::uint8_t Value) override;
  void Reserved33() override;
  void SetSymbol(const std::string& Symbol) override;
  int IndexOfFieldName(const std::string& Name) override;
  void Reserved38() override;
  int GetRecords(TVKTDataRecordArray& Records) override;
  int FillSeriesData(TSeriesData& Series) override;
  void GetRecordsUpTo(TVKTDataRecordArray& Records, int HighIndex, TDateTime Date, int& Count) override;
  bool LocateOnOrBefore(TDateTime Date) override;
  int FillSeriesDataRange(TSeriesData& Series, TDateTime From, TDateTime To) override;
  void GetRecordsFrom(TVKTDataRecordArray& Records, TDateTime Date) override;
  void AddRecords(const TVKTPriceDataRecordArray& Records) override;
  void DeleteAllRecords() override;

  int GetEntryNumber() const { return Entry_.EntryNumber; }
  // Only while it is 0.
  void SetEntryNumber(int Number);
  void LoadFromEntry(const TMIVOEntry& Entry);
  const TMIVOEntry& Entry() const { return Entry_; }
  void SaveEntry();
  void UnpackRecord(const std::uint8_t* Bytes, TMIVODataRecord& Record) const;
  void PackRecord(const TMIVODataRecord& Record, TPackedByteArray& Bytes) const;
  void DecodeValues(const TMIVODataRecord& Record, std::vector<double>& Values) const;
  void RecordToDataRecord(const TMIVODataRecord& Record, TVKTDataRecord& Out) const;
  void AddRecordToSeries(TSeriesData& Series, const TMIVODataRecord& Record);
  void InsertRecord(TMIVODataRecord& Record);
  // Every record from the first on, decoded: what AddRecords takes back.
  void ReadPriceRecords(TVKTPriceDataRecordArray& Records);
  // The directory's layout changed.
  void TakeLayout();

private:
  TMIVODirectory* Dir() const;
  // A read of the files, seeing one committed state of them.
  template <typename Read>
  auto Committed(Read&& Do, bool RaiseWhenDeclined = false) -> decltype(Do()) {
    return MDir_ ? MDir_->ReadCommitted(Do, RaiseWhenDeclined) : Do();
  }
  TaaRecordStreamCache& DataFile() const;
  // The last record's date, the chain taken as it is.
  TDateTime LastDate();
  // Reads record n; a free slot in a chain is damage and raises.
  void ReadRecord(int Number, TMIVODataRecord& Record);
  void WriteRecord(int Number, const TMIVODataRecord& Record);
  int AddRecordToFile(const TMIVODataRecord& Record);
  // Counts the steps of one walk along the chain; a damaged chain that loops raises.
  struct TWalk {
    int Steps = 0;
    int Limit = 0;
  };
  TWalk StartWalk() const;
  void Step(TWalk& Walk) const;
  [[noreturn]] void ChainLoops() const;
  // Dates rise along a chain from its first record and fall back from its
  // last: any other step is a link back, a loop.
  void Rises(double& Previous, double Date) const {
    if (!(Date > Previous)) ChainLoops();
    Previous = Date;
  }
  void Falls(double& Later, double Date) const {
    if (!(Date < Later)) ChainLoops();
    Later = Date;
  }
  // The whole chain from the first record on is sound: dates rise, every
  // record links back to the one before it, the walk ends at the last record
  // after as many records as the entry counts. Walked once for an entry; a
  // write that starts from a sound chain leaves it sound. Raises otherwise,
  // so that no read answers from, and no write builds on, a damaged chain.
  void EnsureChainSound();
  bool ChainKnownSound() const {
    return Sound_.Valid && Sound_.First == Entry_.FirstRecord && Sound_.Last == Entry_.LastRecord &&
           Sound_.Count == Entry_.RecordCount;
  }
  void MarkChainSound() { Sound_ = {true, Entry_.FirstRecord, Entry_.LastRecord, Entry_.RecordCount}; }
  // Record Number's link back is Back where the chain has Before.
  [[noreturn]] void BackLinkWrong(int Number, std::int32_t Back, double Date);
  // The walk ended at Ended after Count records.
  void ChainEnds(int Ended, int Count);
  // Walks back from the last record to the latest dated on or before Date; -1 when none.
  int FindOnOrBefore(TDateTime Date, TMIVODataRecord& Record);
  void PrepareSeries(TSeriesData& Series, TDateTime First, TDateTime Last);

  // The chain from the first record on, read straight from the file in
  // blocks of slots; every record is checked as ReadRecord checks it, and
  // its link back. Each(records, n, stride) is given runs of records side
  // by side (each record's bytes stride apart), every one of them checked;
  // it stops the visits when it gives false; a chain not yet known sound is
  // walked on to its end all the same, and then known. Fresh starts a new
  // walk; otherwise the block already read is used.
  template <typename Visit>
  int WalkForward(Visit&& Each, bool Fresh = true);

  // Walks outside a batch read runs of slots into the directory's block
  // rather than a record at a time: a security's records mostly lie side by
  // side. A walk starts by writing back the cache's pages and keeps what the
  // block holds while the file is unchanged.
  void StartBlocks(TaaRecordStreamCache& File);
  // Record n's slot (marker first) from the block, or nullptr.
  const std::uint8_t* BlockSlot(int Number) const;
  // Reads a run of up to Want slots ending (Backward) or starting at n and
  // gives n's slot, checked as ReadRecord checks a record.
  const std::uint8_t* LoadSlot(TaaRecordStreamCache& File, int Number, int Want, bool Backward);
  const std::uint8_t* CheckedSlot(int Number, const std::uint8_t* Slot) const;
  // Record n's slot alone, read past the block (which stays as it is) and checked.
  const std::uint8_t* ReadOneSlot(TaaRecordStreamCache& File, int Number);
  const std::uint8_t* SlotOf(TaaRecordStreamCache& File, int Number, int Want, bool Backward) {
    const std::uint8_t* s = BlockSlot(Number);
    return s ? CheckedSlot(Number, s) : LoadSlot(File, Number, Want, Backward);
  }
  void BytesToDataRecord(const std::uint8_t* Record, TVKTDataRecord& Out) const;
  [[noreturn]] void ChainDamaged(int Number, const char* What) const;

  struct TNamedSlot {
    int Offset;
    int Width;
    std::size_t Target;
  };

  struct TSoundChain {
    bool Valid = false;
    std::int32_t First = -1, Last = -1, Count = 0;
  };
  TSoundChain Sound_;
  TMIVOEntry Entry_{};
  TMIVODirectory* MDir_ = nullptr;
  int DataLength_ = 0;
  int RecordLength_ = kMIVORecordHeadLength;
  TFieldDataRecordArray FieldList_;
  std::unique_ptr<TSeriesData> Template_;
  std::vector<double> CurrentValues_;
  std::vector<TNamedSlot> NamedSlots_;
  // NamedSlots_ within the data length, side-by-side ones joined.
  std::vector<TNamedSlot> CopyRuns_;
  TPackedByteArray Buffer_;
  TPackedByteArray PackBuffer_;
  std::vector<std::uint8_t> OneSlot_;
  // The fill's decoder of the directory's layout.
  std::unique_ptr<detail::TRowDecoder> Decoder_;
  std::vector<double> Values_;
  TMIVODataRecord Found_;  // LocateOnOrBefore's, kept for its buffer
};

}  // namespace mivo
