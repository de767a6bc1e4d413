#pragma once
// The data-format contract shared by the program and the data-format
// plug-ins: the format object each plug-in supplies, the per-database
// settings object it makes, the data directories of a database, their
// securities and the records handed across. Both sides link this unit, so
// objects made on one side may be freed on the other. The order of the
// virtual operations below is part of the contract: a plug-in built against
// another order does not work with the program.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "core/ObserverSubjectInterfaces.h"
#include "platform/Modules.h"
#include "platform/Registry.h"

namespace mivo {

class TSeriesData;
class TVKTSecurity;

// --- shared tables ------------------------------------------------------------

// Data periods as they travel in one byte; the name is the directory's folder.
inline constexpr int kDataPeriodCount = 8;
inline constexpr std::uint8_t kPeriodTick = 0, kPeriodMinute = 1, kPeriodDaily = 2, kPeriodWeekly = 3,
                              kPeriodMonthly = 4, kPeriodYearly = 5, kPeriodUnknown = 6, kPeriodSnapshot = 7;
extern const char* const DataPeriodNames[kDataPeriodCount];
// The name of the period's low seven bits; "Unknown" beyond the table.
std::string DataPeriodName(std::uint8_t Period);
// The first period whose name equals the text (case ignored); 6 when none.
std::uint8_t DataPeriodFromName(const std::string& Name);

// The standard price fields; a directory keeps the position of each in its field set.
inline constexpr int kVKTStandardFieldCount = 17;
extern const char* const VKTStandardFieldNames[kVKTStandardFieldCount];

// Stored width of a field type: 0 and 1 one byte, 2 four, 3 to 5 eight, the rest none.
int FieldTypeWidth(std::uint8_t FieldType);

// --- records ------------------------------------------------------------------

struct TVKTFieldRecord {
  std::string FieldName;
  std::uint8_t FieldType = 3;
};
using TVKTFieldRecordArray = std::vector<TVKTFieldRecord>;

// One price record handed to a security: values matched to the directory's
// fields by position.
struct TVKTPriceDataRecord {
  TDateTime Date = 0;
  std::vector<double> Values;
};
using TVKTPriceDataRecordArray = std::vector<TVKTPriceDataRecord>;
using TExtendedArray = std::vector<TVKTPriceDataRecordArray>;

// One price record given back to the program; fixed layout, the closing price
// at bytes 40-47. The fields are the stored bytes, copied without conversion.
struct TVKTDataRecord {
  std::uint64_t Reserved = 0;  // not filled by the plug-in
  double Date = 0;
  double Open = 0, High = 0, Low = 0, Close = 0, Bid = 0, Ask = 0;
  std::int64_t Volume = 0;
  std::int32_t OpenInterest = 0;
  std::int32_t Unused = 0;
};
static_assert(sizeof(TVKTDataRecord) == 80);
static_assert(offsetof(TVKTDataRecord, Date) == 8 && offsetof(TVKTDataRecord, Close) == 40 &&
              offsetof(TVKTDataRecord, Volume) == 64 && offsetof(TVKTDataRecord, OpenInterest) == 72);
using TVKTDataRecordArray = std::vector<TVKTDataRecord>;
inline constexpr TVKTDataRecord kEmptyDataRecord{};

// What the program knows of a security that no directory holds yet.
struct TVKTNewSecurityData {
  std::string Symbol;
  std::string Exchange;  // names the lowest directory folder
  std::int32_t Occurrence = 0;
  std::string Instrument;
  std::string Plural;  // the instrument group: names the middle folder
  std::string AlphaFormat;
  std::string ClassFormat;
  std::string Country;
  std::string Description;
  std::string Class;
  std::string RootSymbol;
  std::string SubClass;
  std::int32_t Units = 0;
  std::uint8_t Period = kPeriodDaily;
  TVKTFieldRecordArray Fields;
  std::string Classification;
};
// The form missing information arrives in: symbol and description the
// symbol, the texts "Unknown", occurrence 0, daily, no fields.
TVKTNewSecurityData DefaultNewSecurityData(const std::string& Symbol);

MIVO_DECLARE_EXCEPTION(EOnDBUpgrade, Exception);

// --- callbacks ----------------------------------------------------------------

// Analyse: (data, share of fragmented records so far, position in the window).
using TVKTAnalyseProgress = void (*)(void* Data, double Fragmented, double Position);
// Rebuild: (data, position in the window).
using TVKTRebuildProgress = void (*)(void* Data, double Position);
// LoadDirectories: (data, path of a directory found).
using TVKTFoundDirectoryProc = void (*)(void* Data, const std::string& Path);
// The program's current field set of an instrument.
using TVKTFieldProvider = void (*)(void* Data, const std::string& Instrument, TVKTFieldRecordArray& Fields);
// Upgrade: (data, text of the step).
using TVKTUpgradeProgress = void (*)(void* Data, const std::string& Text);

// --- classes ------------------------------------------------------------------

// Settings of one price database that belong to its format.
class TVKTExtendedSettings {
public:
  virtual ~TVKTExtendedSettings();
  // Called only with settings of the same class.
  virtual void Assign(const TVKTExtendedSettings& Source) = 0;
  virtual void SetFolder(const std::string& Folder) = 0;
  // The accessor is open at the database's own key among the program's settings.
  virtual void LoadFromRegistry(platform::TRegistry& Registry) = 0;
  virtual void SaveToRegistry(platform::TRegistry& Registry) = 0;
};

// The securities of a directory; owns them.
class TVKTSecurityList {
public:
  TVKTSecurityList() = default;
  ~TVKTSecurityList();
  TVKTSecurityList(const TVKTSecurityList&) = delete;
  TVKTSecurityList& operator=(const TVKTSecurityList&) = delete;

  int Count() const { return static_cast<int>(Items_.size()); }
  // Raises EListError for an index out of range.
  TVKTSecurity* Items(int Index) const;
  int Add(TVKTSecurity* Security);
  // Puts the security at that position, freeing the one held there.
  void Put(int Index, TVKTSecurity* Security);
  int IndexOf(const TVKTSecurity* Security) const;
  // Frees the security at that position; those behind move up.
  void Delete(int Index);
  void Clear();

private:
  std::vector<TVKTSecurity*> Items_;
};

// Writes to one directory that reach its files together, as one change:
// a data update's many securities, stored with one sync of the disk. A
// format whose directories can do so gives them this beside
// TVKTDataDirectory; the writes between Begin and Commit (or Abandon, which
// stores none of them) are the directory's usual calls.
class TVKTWriteBatch {
public:
  virtual ~TVKTWriteBatch();
  virtual void BeginWriteBatch() = 0;
  // Raises when the writes cannot be stored; none of them is then.
  virtual void CommitWriteBatch(const std::string& What) = 0;
  virtual void AbandonWriteBatch() = 0;
};

// One folder of a price database that holds securities of one exchange,
// instrument group and data period: <period>/<group>/<exchange>/.
class TVKTDataDirectory {
public:
  virtual ~TVKTDataDirectory();

  // 1. Share of fragmented price records in percent.
  virtual double Analyse(int DirectoryCount, bool* Cancel, double SumSoFar, double WindowEnd, double WindowStart,
                         TVKTAnalyseProgress Progress, void* ProgressData);
  // 2. Rewrites the directory's files in record order.
  virtual void Rebuild(const std::string& ScratchFolder, bool* Cancel, double WindowEnd, double WindowStart,
                       TVKTRebuildProgress Progress, void* ProgressData);
  // 3.
  virtual int GetSecurityCount();
  // 4.
  virtual std::string GetFormatName() = 0;
  // 5. Always ends in "/".
  virtual std::string GetPath();
  // 6.
  virtual int GetFieldCount();
  // 7.
  virtual bool IsOpen();
  // 8. nullptr when absent.
  virtual TVKTSecurity* FindSecurity(const std::string& Symbol);
  // 9. nullptr for an index out of range.
  virtual TVKTSecurity* GetSecurity(int Index);
  // 10. Stores the security's directory entry.
  virtual void SaveSecurity(TVKTSecurity* Security, int Value1, int Value2) = 0;
  // 11. Appends "/" when missing; derives exchange, group and period from the last three folders.
  virtual void SetPath(const std::string& Path);
  // 12. Raises Exception "Symbol Not Found".
  virtual int RequestBySymbol(const std::string& Symbol, int Value);
  // 13. The list frees the security held at that position.
  virtual void ReplaceSecurity(int Index, TVKTSecurity* Security);
  // 14.
  virtual std::uint8_t GetVersion();
  // 15. (the constructor, below)
  TVKTDataDirectory();
  // 16.
  virtual void AddSecurity(TVKTSecurity* Security) = 0;
  // 17. Frees the securities (the format closes its files too).
  virtual void Close();
  // 18. Release of every security, last first.
  virtual void CloseSecurities();
  // 19. -1 when absent. An empty exchange means none given.
  virtual int IndexOfSecurity(const std::string& Symbol, const std::string& Exchange, std::uint8_t Period,
                              std::int32_t Occurrence, const std::string& Group);
  // 20.
  virtual bool IsDirectoryFor(const std::string& Group, const std::string& Exchange, std::uint8_t Period);
  // 21.
  virtual void Open(bool CreateWhenMissing) = 0;
  // 22.
  virtual bool NeedsUpgrade();
  // 23. True when the drive's free space covers 1.5 times what the upgraded files need.
  virtual bool HasSpaceForUpgrade(TVKTFieldProvider Provider, void* ProviderData);
  // 24. True on success; failures raise EOnDBUpgrade.
  virtual bool Upgrade(TVKTFieldProvider Provider, void* ProviderData, TVKTUpgradeProgress Progress,
                       void* ProgressData);

  TVKTDataDirectory(const TVKTDataDirectory&) = delete;
  TVKTDataDirectory& operator=(const TVKTDataDirectory&) = delete;

  const std::string& Exchange() const { return Exchange_; }
  const std::string& Group() const { return Group_; }
  std::uint8_t Period() const { return Period_; }
  const std::int32_t* StandardFields() const { return StandardFields_; }
  TVKTSecurityList& Securities() { return Securities_; }

protected:
  std::string Path_;
  std::string Exchange_;
  std::string Group_;
  std::uint8_t Period_ = kPeriodUnknown;
  std::int32_t StandardFields_[kVKTStandardFieldCount];
  bool Opened_ = false;
  TVKTSecurityList Securities_;
};

// One security of a directory and the subject its price series observe.
class TVKTSecurity : public TSimpleSubject {
public:
  TVKTSecurity();
  ~TVKTSecurity() override;

  virtual double GetValue(int Index);                                 // 1
  virtual double GetValueByName(const std::string& Name);             // 2
  virtual std::string GetFieldName(int Index);                        // 3
  virtual int IndexOfField(const std::string& Name);                  // 4
  virtual void GetFields(TVKTFieldRecordArray& Fields) = 0;           // 5
  virtual std::string GetDescription() = 0;                           // 6
  virtual std::string GetExchange() = 0;                              // 7
  virtual TDateTime GetFirstDate() = 0;                               // 8  0 when none
  virtual std::string GetInstrument() = 0;                            // 9
  virtual TDateTime GetLastDate() = 0;                                // 10 0 when none
  virtual std::int32_t GetOccurrence();                               // 11
  virtual TVKTDataDirectory* GetDirectory();                          // 12
  virtual std::uint8_t GetPeriod() = 0;                               // 13
  virtual std::string GetPeriodName() = 0;                            // 14
  virtual int GetRecordCount() = 0;                                   // 15
  virtual std::string GetSymbol() = 0;                                // 16
  virtual void Save(int Value1, int Value2);                          // 17
  virtual void Reserved26() = 0;                                      // 18
  virtual void SetDescription(const std::string& Text) = 0;           // 19
  virtual void Reserved28(const std::string& Value) = 0;              // 20
  virtual void Reserved29(const std::string& Value) = 0;              // 21
  virtual void SetOccurrence(std::int32_t Occurrence);                // 22
  virtual void SetDirectory(TVKTDataDirectory* Directory);            // 23
  virtual void Reserved32(std::uint8_t Value) = 0;                    // 24
  virtual void Reserved33() = 0;                                      // 25
  virtual void SetSymbol(const std::string& Symbol) = 0;              // 26
  virtual int Reserved35(int Value);                                  // 27
  virtual void Release();                                             // 28
  virtual int IndexOfFieldName(const std::string& Name) = 0;          // 29 -1 when absent
  virtual void Reserved38() = 0;                                      // 30
  virtual void Changed();                                             // 31 observers get 111
  virtual int GetRecords(TVKTDataRecordArray& Records) = 0;           // 32 fills up to its size
  virtual int FillSeriesData(TSeriesData& Series) = 0;                // 33
  // 34: up to HighIndex + 1 records ending with the one dated exactly Date, from position 0.
  virtual void GetRecordsUpTo(TVKTDataRecordArray& Records, int HighIndex, TDateTime Date, int& Count) = 0;
  virtual bool LocateOnOrBefore(TDateTime Date);                      // 35
  virtual int FillSeriesDataRange(TSeriesData& Series, TDateTime From, TDateTime To);  // 36
  virtual void GetRecordsFrom(TVKTDataRecordArray& Records, TDateTime Date) = 0;       // 37
  virtual void AddRecords(const TVKTPriceDataRecordArray& Records) = 0;                // 38
  virtual void DeleteAllRecords() = 0;                                                 // 39

  TDateTime CurrentDate() const { return CurrentDate_; }

protected:
  TVKTDataDirectory* Directory_ = nullptr;
  TDateTime CurrentDate_ = 0;
};

// The data directories of one price database; owning or not, as created.
class TVKTDataDirectoryList {
public:
  explicit TVKTDataDirectoryList(bool OwnsObjects = true) : OwnsObjects_(OwnsObjects) {}
  virtual ~TVKTDataDirectoryList();
  TVKTDataDirectoryList(const TVKTDataDirectoryList&) = delete;
  TVKTDataDirectoryList& operator=(const TVKTDataDirectoryList&) = delete;

  bool OwnsObjects() const { return OwnsObjects_; }
  int Count() const { return static_cast<int>(Items_.size()); }
  // nullptr for an index out of range.
  TVKTDataDirectory* GetItem(int Index) const;
  int Add(TVKTDataDirectory* Directory);
  // Removes the entry, freeing it when the list owns it.
  void Delete(int Index);
  // Removes the entry without freeing it and hands it to the caller.
  TVKTDataDirectory* Extract(int Index);
  void Clear();
  // Index of the first directory whose IsDirectoryFor accepts the three values; -1 when none.
  virtual int FindDirectory(const std::string& Group, const std::string& Exchange, std::uint8_t Period) const;

private:
  bool OwnsObjects_;
  std::vector<TVKTDataDirectory*> Items_;
};

// The format of a plug-in; one object per loaded plug-in, made through the
// constructor that the plug-in's DataFormat export answers.
class TVKTDataFormat {
public:
  TVKTDataFormat();
  virtual ~TVKTDataFormat();
  TVKTDataFormat(const TVKTDataFormat&) = delete;
  TVKTDataFormat& operator=(const TVKTDataFormat&) = delete;

  // The library that supplied the object; set by the loader after construction.
  platform::TModuleHandle GetModuleHandle() const { return ModuleHandle; }
  void SetModuleHandle(platform::TModuleHandle Handle) { ModuleHandle = Handle; }

  // 1. The format's name, under which the program registers it.
  virtual std::string GetName() = 0;
  // 2. Whether databases of this format have settings of their own.
  virtual bool HasExtendedSettings() = 0;
  // 3. The file whose presence marks a directory of this format. Formats
  // that keep no directories may leave 3, 4, 7, 9 and 10 as they are.
  virtual std::string GetIndexFileName();
  // 4. Creates the security (and its directory when needed) and stores the
  // records: 0 on success, -1 when the directory cannot be opened.
  virtual int AddNewSecurity(const std::string& RootFolder, TVKTDataDirectoryList& Directories,
                             const TVKTNewSecurityData& Data, const TVKTPriceDataRecordArray& Records);
  // 5. The mean of the directories' Analyse results.
  virtual double AnalyseDirectories(TVKTDataDirectoryList& Directories, bool* Cancel, TVKTAnalyseProgress Progress,
                                    void* ProgressData);
  // 6. Each directory's Rebuild with the same scratch folder.
  virtual void RebuildDirectories(TVKTDataDirectoryList& Directories, const std::string& ScratchFolder, bool* Cancel,
                                  TVKTRebuildProgress Progress, void* ProgressData);
  // 7.
  virtual void EditExtendedSettings(TVKTExtendedSettings* Settings);
  // 8. A new settings object of the format, owned by the caller.
  virtual std::unique_ptr<TVKTExtendedSettings> CreateExtendedSettings() = 0;
  // 9. A new, unopened directory, owned by the caller.
  virtual TVKTDataDirectory* CreateDirectory();
  // 10. Appends an opened directory for every directory of the format below the root.
  virtual void LoadDirectories(const std::string& RootFolder, TVKTDataDirectoryList& Directories,
                               TVKTFoundDirectoryProc Found, void* FoundData);

protected:
  platform::TModuleHandle ModuleHandle = nullptr;
};

// What DataFormat answers: the format class's constructor.
using TVKTDataFormatClass = TVKTDataFormat* (*)();

// The exports of a data-format plug-in, looked up by these names:
//   extern "C" void VKTDataDLL();                       marks the library
//   extern "C" void Initialize(void* Application);      optional
//   extern "C" TVKTDataFormatClass DataFormat();        optional
//   extern "C" void Finalize();                         optional
using TVKTDataDLLProc = void (*)();
using TVKTInitializeProc = void (*)(void* Application);
using TVKTDataFormatProc = TVKTDataFormatClass (*)();
using TVKTFinalizeProc = void (*)();

}  // namespace mivo
