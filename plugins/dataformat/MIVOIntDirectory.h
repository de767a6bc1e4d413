#pragma once
// One "MIVO Int" price-data directory and its securities. The index file
// "mexdex.dat" holds one 44-byte entry per security behind a 2595-byte
// header extension (field set, exchange, instrument, period, version); the
// data file "mexdat.dat" holds the price records of all its securities, each
// security's records chained from the earliest to the latest date.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/SeriesData.h"
#include "core/VKTDataClasses.h"
#include "plugins/dataformat/AARecFil.h"

namespace mivo {

inline constexpr int kMIVOMaxFields = 50;
inline constexpr int kMIVOFieldNameSize = 50;  // 49 characters and a zero
inline constexpr int kMIVOTextSize = 21;
inline constexpr std::uint8_t kMIVOVersion = 2;
inline constexpr int kMIVOEntryLength = 44;
inline constexpr int kMIVORecordHeadLength = 16;  // next, previous, date

#pragma pack(push, 1)
// The header extension, laid out exactly as in the file from offset 24.
struct TMIVOHeaderExtension {
  std::uint8_t FieldCount;
  char FieldNames[kMIVOMaxFields][kMIVOFieldNameSize];
  std::uint8_t FieldTypes[kMIVOMaxFields];
  char Exchange[kMIVOTextSize];
  char Instrument[kMIVOTextSize];
  std::uint8_t Period;
  std::uint8_t Version;
};
// A security's entry in "mexdex.dat".
struct TMIVOEntry {
  char Symbol[kMIVOTextSize];
  std::uint8_t Spare[3];
  std::int32_t FirstRecord;
  std::int32_t LastRecord;
  std::int32_t Occurrence;
  std::int32_t EntryNumber;
  std::int32_t RecordCount;
};
#pragma pack(pop)
static_assert(sizeof(TMIVOHeaderExtension) == 2595);
static_assert(sizeof(TMIVOEntry) == kMIVOEntryLength && offsetof(TMIVOEntry, FirstRecord) == 24);

struct TFieldDataRecord {
  std::string Name;
  std::uint8_t Type = 3;
  int Width = 8;
  int Offset = 0;
};
using TFieldDataRecordArray = std::vector<TFieldDataRecord>;

using TPackedByteArray = std::vector<std::uint8_t>;
// A price record unpacked.
struct TMIVODataRecord {
  std::int32_t Next = -1;
  std::int32_t Previous = -1;
  double Date = 0;
  TPackedByteArray Data;
};

class TMIVOSecurity;

// A run of price slots as the data file held them under Stamp (its
// stream's change stamp): one for all the securities of a directory, which
// walk one at a time; what the last walk read serves the next while the
// file is unchanged (the newest records after the last date, say).
struct TMIVOSlotBlock {
  std::vector<std::uint8_t> Bytes;
  int First = 0;
  int Count = 0;
  std::uint64_t Stamp = 0;
  // How many newest records the folder's last newest-first read took (0:
  // none yet): the next security's last date brings in as many with it.
  int NewestRun = 0;
};

// A change that is made (its journal is written) but not yet in every place
// of the files: it is completed later, so what is in memory stays as it is.
MIVO_DECLARE_EXCEPTION(EPriceDataUnfinished, Exception);
// Another program was writing the folder and the user chose not to wait.
MIVO_DECLARE_EXCEPTION(EPriceDataBusy, Exception);

namespace detail {
class TWriterWait;
}

class TMIVODirectory : public TVKTDataDirectory, public TVKTWriteBatch {
public:
  TMIVODirectory();
  ~TMIVODirectory() override;

  double Analyse(int DirectoryCount, bool* Cancel, double SumSoFar, double WindowEnd, double WindowStart,
                 TVKTAnalyseProgress Progress, void* ProgressData) override;
  void Rebuild(const std::string& ScratchFolder, bool* Cancel, double WindowEnd, double WindowStart,
               TVKTRebuildProgress Progress, void* ProgressData) override;
  std::string GetFormatName() override;
  int GetFieldCount() override;
  void SaveSecurity(TVKTSecurity* Security, int Value1, int Value2) override;
  void SetPath(const std::string& Path) override;
  std::uint8_t GetVersion() override;
  // Takes the security (freeing it when it cannot be added); raises when the directory is not open.
  void AddSecurity(TVKTSecurity* Security) override;
  void Close() override;
  void CloseSecurities() override;
  int IndexOfSecurity(const std::string& Symbol, const std::string& Exchange, std::uint8_t Period,
                      std::int32_t Occurrence, const std::string& Group) override;
  void ReplaceSecurity(int Index, TVKTSecurity* Security) override;
  // A security of the list took another symbol or occurrence.
  void SecurityKeyChanged() { LoadedStale_ = true; }
  bool IsDirectoryFor(const std::string& Group, const std::string& Exchange, std::uint8_t Period) override;
  void Open(bool CreateWhenMissing) override;
  bool NeedsUpgrade() override;
  bool HasSpaceForUpgrade(TVKTFieldProvider Provider, void* ProviderData) override;
  bool Upgrade(TVKTFieldProvider Provider, void* ProviderData, TVKTUpgradeProgress Progress,
               void* ProgressData) override;

  void RebuildLayout();
  // Opens it with cache mode 0 when not open yet.
  TaaRecordStreamCache* GetDataFile();
  std::string GetExchange() const;
  std::string GetInstrument() const;
  std::uint8_t GetPeriod() const { return Header_.Period; }
  int IndexOfStandardField(int StandardIndex) const;
  void SetFields(const TVKTFieldRecordArray& Fields);
  void SetFieldDefs(const std::vector<std::string>& Names, const std::vector<std::uint8_t>& Types);
  void SetExchange(const std::string& Text);
  void SetInstrument(const std::string& Text);
  void SetPeriod(std::uint8_t Period) { Header_.Period = Period; }
  // Pages by mode: 0 one, 1 a hundred, 3 a thousand, 4 five thousand, other 200.
  void OpenDataFile(int CacheMode);
  void OpenIndexFile();
  void LoadEntries();
  void LoadAllSecurities();
  void MergeFieldTypes(const TVKTFieldRecordArray& Provided, TVKTFieldRecordArray& Merged) const;

  const TVKTFieldRecordArray& Fields() const { return Fields_; }
  const TFieldDataRecordArray& FieldList() const { return FieldList_; }
  int DataLength() const { return DataLength_; }
  int RecordLength() const { return RecordLength_; }
  const TMIVOHeaderExtension& Header() const { return Header_; }
  const std::vector<TMIVOEntry>& Entries() const { return Entries_; }
  const std::string& IndexFileName() const { return IndexFileName_; }
  const std::string& DataFileName() const { return DataFileName_; }
  TaaRecordStreamCache* IndexFile() const { return IndexFile_.get(); }
  void SetDataRangeCheck(bool Value) { DataRangeCheck_ = Value; }

  // How files are renamed (tests put a failing one in).
  using TRenameFunction = bool (*)(const std::string& From, const std::string& To);
  static TRenameFunction SetRenameFunction(TRenameFunction Function);

  // Writes: every change made between BeginWrite and CommitWrite reaches
  // the files together at CommitWrite, in an order that a kill or a power
  // cut at any moment cannot turn into a damaged pair of files: new slots at
  // the ends of the files first (a note on the disk names the sizes before
  // them), then a journal entry holding every byte of the change, synced,
  // then the changes in place. These stay in the journal until the files
  // are synced (at close, or when the journal has grown long), so that a
  // commit syncs the disk once. An open after a kill or a power cut
  // replays the whole journal and cuts off slots no header counts.
  // Nested calls join the outermost; What names the change for the message
  // when it cannot be written (nothing already stored is touched then).
  void BeginWrite();
  void CommitWrite(const std::string& What);
  void AbandonWrite();
  void BeginWriteBatch() override { BeginWrite(); }
  void CommitWriteBatch(const std::string& What) override { CommitWrite(What); }
  void AbandonWriteBatch() override { AbandonWrite(); }
  bool Writing() const { return WriteDepth_ > 0; }
  const std::string& JournalFileName() const { return JournalFileName_; }
  // True when an entry read at open, or a security added since, holds records.
  bool HoldsRecords() const;
  TMIVOSlotBlock& SlotBlock() { return SlotBlock_; }

  // Another writer of the folder (another directory object of it, or another
  // process) may have changed the files since this one last looked: when the
  // folder's commit count (or, without it, the index file's stamp) moved, the
  // files, the entries and the loaded securities' entries are taken again,
  // once no commit is under way. Outside a write only. Unless MayWait, a
  // commit under way elsewhere is not waited for: the entries of the last
  // one stand (for lookups, which read no records).
  void CheckCurrent(bool MayWait = true);
  // Runs a read of the files so that it sees one committed state, whatever
  // other writers do meanwhile: a read that a commit elsewhere ran across is
  // run again on the new state (the last try holds the writers off). Nested
  // reads and reads inside a write run as they are. When the user chose not
  // to wait for another program's commit, the read gives nothing (no
  // records), as do the next ones until that commit is done; with
  // RaiseWhenDeclined (a copy of every record) it raises EPriceDataBusy.
  template <typename Read>
  auto ReadCommitted(Read&& Do, bool RaiseWhenDeclined = false) -> decltype(Do()) {
    if (!Opened_ || WriteDepth_ > 0 || ReadDepth_ > 0 || LockFd_ != -1) return Do();
    if (RaiseWhenDeclined) return ReadCommittedNow(Do);
    if (Declined_ && CountNow() == DeclinedCount_) return decltype(Do()){};
    Declined_ = false;
    try {
      return ReadCommittedNow(Do);
    } catch (const EPriceDataBusy&) {
      Declined_ = true;
      DeclinedCount_ = CountNow();
      return decltype(Do()){};
    }
  }

private:
  template <typename Read>
  auto ReadCommittedNow(Read& Do) -> decltype(Do()) {
    struct TDepth {
      int& Depth;
      explicit TDepth(int& d) : Depth(d) { ++Depth; }
      ~TDepth() { --Depth; }
    };
    for (int attempt = 1; attempt < kReadTries; ++attempt) {
      CheckCurrent();
      try {
        TDepth depth(ReadDepth_);
        auto result = Do();
        if (Current()) return result;
      } catch (...) {
        if (Current()) throw;
      }
    }
    BeginLockedRead();
    struct TEnd {
      TMIVODirectory* Dir;
      ~TEnd() { Dir->EndLockedRead(); }
    } end{this};
    TDepth depth(ReadDepth_);
    return Do();
  }

public:

  // Every directory alive in the library, oldest first.
  static const std::vector<TMIVODirectory*>& Register();
  // Frees every directory still alive, last first (the library is going).
  static void FreeRegistered();

private:
  // What tells one state of the folder's files from the next: the index
  // file's identity, size and change time, which every write moves on.
  struct TFileStamp {
    std::uint64_t Device = 0, Inode = 0;
    std::int64_t Size = -1, Seconds = 0, Nanoseconds = 0;
    bool operator==(const TFileStamp&) const = default;
  };
  TFileStamp StampNow() const;
  // The folder's commit count: mapped from its file when the folder can be
  // written, else none (0), and the stamp tells instead.
  void MapCount();
  void UnmapCount();
  std::uint64_t CountNow() const;
  // A commit's changes in place lie between these (under the lock).
  void CountBegin();
  void CountEnd();
  // Nothing was committed since this object last took the files.
  bool Current() const;
  // Takes the files once no commit is under way and none ran across it.
  template <typename Take>
  void Settled(Take&& Files);
  // An odd count: the commit under way is waited for a moment, or the one a
  // stopped writer left is carried out.
  void SettleCommit();
  void RefreshFiles();
  void BeginLockedRead();
  void EndLockedRead();
  static constexpr int kReadTries = 8;
  static constexpr int kSettleTries = 64;
  static constexpr int kSettleFreeTries = 8;
  // After a write: the index file's change time past the one the write began
  // with, however fine the clock, so that every reader sees it move.
  void MoveStamp();
  void Refresh();
  // Every entry from the index file, which is opened when it is not.
  void ReadEntries();
  // The end of the outermost write, made or not.
  void EndWrite();
  void BindHeaderEvents(TaaRecordStream& File);
  // Before the files open: a complete journal is replayed, slots behind the
  // counted ones are cut off, a commit count left odd is made even. Only
  // while no writer is at work (or under this object's lock); true when it
  // changed the files.
  bool Recover();
  // An entry whose chain runs on past its last (or before its first) record
  // was not written after its records: it is set from the chain.
  void RepairEntriesFromChains();
  [[noreturn]] void FailWrite(const std::string& What, const std::string& File, int Error);
  // Before new slots of a write reach either file, the journal names both
  // files' sizes without them: what a kill leaves behind them is cut off at
  // the next open, and nothing else ever is. Raises ERecordWriteError.
  void NoteAppend();
  // The notes and the journal's entries name nothing to cut or replay any
  // more: everything is on the disk (the index file synced).
  void FlushLog();
  // The journal this object keeps writing entries to is still the folder's
  // (no other open carried it out and removed it since).
  bool LogCurrent() const;
  // Forgets the journal's state: the next commit starts a new one.
  void DropLog();
  // A note naming the files' sizes, into the slot that does not hold the
  // note in force; written, not synced. The slot used.
  int PutNote(const std::int64_t Sizes[2]);
  void CloseJournal(bool Remove);
  void OpenJournal();
  // Puts the in-place changes of a journal that could not all be written; -1
  // when done, else the error number.
  int FinishUnfinished();
  void CopyDirectoryDefinition(TMIVODirectory& Target) const;
  // Puts the two new files in place of the directory's, keeping the
  // originals as backups until both are in; false (everything as it was)
  // when a step fails.
  bool SwapInFiles(const std::string& NewIndexFile, const std::string& NewDataFile);
  void FreeFiles();
  // Rebuild and Upgrade: copies every security with its records into Target.
  void CopySecuritiesInto(TMIVODirectory& Target, bool* Cancel, double WindowEnd, double WindowStart,
                          TVKTRebuildProgress RebuildProgress, void* RebuildData, TVKTUpgradeProgress UpgradeProgress,
                          void* UpgradeData, bool& Cancelled);

  // Lookups by symbol (its stored form, case aside) and occurrence, kept
  // beside the securities list and the entries: the first security of the
  // list, and the first entry, of each.
  struct TLoadedAt {
    int Position;
    TVKTSecurity* Security;
  };
  static std::string LookupKey(const std::string& StoredSymbol, std::int32_t Occurrence);
  // The position of the security of a key, taken from its entry when not yet loaded; -1 when none.
  int LookUp(const std::string& Key);
  void SyncLoadedIndex();
  void ForgetLoadedIndex();
  std::unordered_map<std::string, TLoadedAt> LoadedIndex_;
  // The same keys by position: a caller walking the securities in list order
  // (a scan's) finds the next one without a hash. First: the index answers
  // that position for the key.
  struct TLoadedKey {
    std::string Key;
    TVKTSecurity* Security;
    bool First;
  };
  std::vector<TLoadedKey> LoadedKeys_;
  int LastFound_ = -1;
  void NoteLoaded(std::string Key, int Position, TVKTSecurity* Security);
  int LoadedIndexed_ = 0;
  bool LoadedStale_ = false;
  std::unordered_map<std::string, int> EntryIndex_;
  bool EntriesIndexed_ = false;
  TMIVOSlotBlock SlotBlock_;

  std::unique_ptr<TaaRecordStreamCache> IndexFile_;
  std::string IndexFileName_;
  std::unique_ptr<TaaRecordStreamCache> DataFile_;
  std::string DataFileName_;
  int DataLength_ = 0;
  std::vector<TMIVOEntry> Entries_;
  int RecordLength_ = kMIVORecordHeadLength;
  TMIVOHeaderExtension Header_;
  TFieldDataRecordArray FieldList_;
  bool DataRangeCheck_ = true;
  TVKTFieldRecordArray Fields_;
  std::string JournalFileName_;
  int JournalFd_ = -1;
  int WriteDepth_ = 0;
  int AppendNoted_ = 0;  // files the journal's notes cover: 1 data, 2 index
  int NotesWritten_ = 0;
  int AppendedSinceSync_ = 0;  // files with slots written ahead and not yet synced: 1 data, 2 index
  // Files changed (slots at the end, or in place) and not yet synced: 1 data, 2 index.
  int InPlaceUnsynced_ = 0;
  // The journal as a log: where the next entry goes (0: a new log at its
  // start), the log's generation, and the files whose changes it holds that
  // the disk may not have yet (1 data, 2 index).
  std::int64_t LogEnd_ = 0;
  std::uint64_t LogGeneration_ = 0;
  int Carried_ = 0;
  std::uint64_t LogCount_ = 0;
  // The note slot whose note is on the disk and names the sizes the files
  // have outside a write (-1 none), and those sizes (-1 for a file it leaves out).
  int NoteSlot_ = -1;
  std::int64_t NoteSizes_[2] = {-1, -1};
  // Files this object made, whose first bytes are not yet synced: 1 data, 2 index.
  int MadeUnsynced_ = 0;
  // The folder's write lock while this object writes (or recovers), else -1.
  int LockFd_ = -1;
  TFileStamp Seen_;
  std::string CountFileName_;
  std::uint64_t* Count_ = nullptr;
  std::uint64_t SeenCount_ = 0;
  detail::TWriterWait* Wait_ = nullptr;
  bool Declined_ = false;
  std::uint64_t DeclinedCount_ = 0;
  int ReadDepth_ = 0;
  int CacheMode_ = 0;
  // Securities added while writing join the list once their entry is written.
  std::vector<std::unique_ptr<TVKTSecurity>> Pending_;
  // Securities added inside a longer write, already in the list.
  std::vector<TVKTSecurity*> AddedInWrite_;
  bool WriteGivenUp_ = false;
  // In-place changes of a written journal that did not all reach the files.
  std::vector<std::pair<int, TaaRecordStream::TPatch>> Unfinished_;
};

}  // namespace mivo
