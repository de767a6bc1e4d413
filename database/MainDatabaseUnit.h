#pragma once
// The storage-neutral entry point to the main database: selection groups,
// brokers with their brokerage scales, cross rates, servers, instrument kinds
// and their fields, fundamental data types, price targets, the cross-tab view
// definitions of "Crosstab.dat", the user-file lists and the menu and list
// fillers built on them.
//
// TMainDatabase holds no state; the program calls its operations through the
// class reference MainDatabase, which the dBASE implementation's unit sets
// (database/MainDatabaseCBUnit.h). On TMainDatabase itself every storage
// operation raises EAbstractError. The cached singletons (chart pages, cross
// rates, cross-tab views, instrument kinds, servers, brokers, user-file
// lists, service tags) are made on first use and live until
// FreeSingletons; reloading refreshes them in place, so references that
// windows hold stay valid until then.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ChartPageUnit.h"
#include "base/Colors.h"
#include "base/DateTime.h"
#include "base/Exception.h"
#include "core/MivoConstants.h"
#include "core/OptionModelSettings.h"
#include "core/SymbolListUnit.h"

namespace mivo {

MIVO_DECLARE_EXCEPTION(EAbstractError, Exception);

// ---------------------------------------------------------------------------
// What combo boxes, string lists and menus are filled with: the windows copy
// these into their widgets.

struct TItemEntry {
  std::string Text;
  std::intptr_t Object = 0;  // the value the item stands for (an id, a compression)
};

class TItemList {
public:
  std::vector<TItemEntry> Items;
  int ItemIndex = -1;  // the selected item, -1 for none

  void Clear() {
    Items.clear();
    ItemIndex = -1;
  }
  int Add(std::string text, std::intptr_t object = 0);
  void Insert(int index, std::string text, std::intptr_t object = 0);
  int Count() const { return static_cast<int>(Items.size()); }
  int IndexOf(const std::string& text) const;  // ignoring case, -1 when absent
  std::vector<std::string> Texts() const;
};

struct TMenuEntry {
  std::string Caption;
  std::int32_t Tag = 0;
  bool CheckStyle = false;  // a check-style button of a radio group
  bool Checked = false;
  std::int32_t GroupIndex = 0;
  bool BeginGroup = false;   // a group separator goes before it
  bool CaptionOnly = false;  // painted as its caption, no image
  std::function<void(const TMenuEntry&)> OnClick;
};

struct TMenuEntries {
  std::vector<TMenuEntry> Items;
  std::int32_t Tag = 0;
};

using TMenuClickHandler = std::function<void(const TMenuEntry&)>;

// ---------------------------------------------------------------------------
// Cross-tab views

struct TCrosstabCell {
  std::int32_t CellLeft = 0;
  std::int32_t CellWidth = 0;
  TMivoDisplayField DisplayField = mdfNone;
  std::string Format;
  bool operator==(const TCrosstabCell&) const = default;
};
// Rows of cells.
using TCrosstabCellArray = std::vector<std::vector<TCrosstabCell>>;

// Which grid of a view an axis number means.
inline constexpr int kCrosstabFutureAxis = 1;
inline constexpr int kCrosstabOptionAxis = 3;

class TCrosstabView {
public:
  TCrosstabView();

  // Axis 3 the option grid, 1 the futures grid; any other axis does nothing.
  void GetCells(int axis, TCrosstabCellArray& cells) const;
  void SetCells(int axis, const TCrosstabCellArray& cells);
  // Rows rows of Columns cells, keeping the cells that fit.
  void SetSize(int axis, int columns, int rows);

  std::string Name;
  // The name before the renames since the last Apply; empty when none.
  std::string PreviousName;
  TCrosstabCellArray OptionCells;
  TCrosstabCellArray FutureCells;
  std::array<bool, 4> RankerVisible;
  std::array<TColor, 4> RankerColor;
};

// The one-row grids a view starts with.
TCrosstabCellArray DefaultOptionCells();
TCrosstabCellArray DefaultFutureCells();

class TCrosstabViewList {
public:
  // "Crosstab.dat" in MainProgramFolder() unless another file is given.
  explicit TCrosstabViewList(std::filesystem::path fileName = std::filesystem::path());

  int Count() const { return static_cast<int>(views_.size()); }
  TCrosstabView* GetView(int index) const;
  int Add(std::unique_ptr<TCrosstabView> view);
  void Delete(int index);
  void Clear() { views_.clear(); }
  int IndexOfName(const std::string& name) const;  // ignoring case, -1 if none
  // The view named "Default View", added when missing.
  TCrosstabView* DefaultView();
  // The named view, else the default view.
  TCrosstabView* ViewByName(const std::string& name);

  // Reads the file; a missing or unreadable file gives just the default view.
  void Load();
  // Load, UpdateRankerFields, then Sort.
  void Reload();
  // The views by name, ignoring case.
  void Sort();
  // Writes the whole list, replacing the file.
  void Save();
  // Save, then UpdateRankerFields.
  void Commit();
  void UpdateRankerFields();
  void FillCombo(TItemList& combo, const std::string& selectName) const;
  // One check-style button per view (tag = index, group = the menu's tag), a
  // separator before the second.
  void FillPopupMenu(TMenuEntries& menu, const std::string& currentName, TMenuClickHandler clickHandler) const;

  const std::filesystem::path& FileName() const { return fileName_; }

  double MinRankerHigh = 0;
  double MinRankerLow = 0;
  TMivoDisplayField HighRankerField = mdfNone;
  TMivoDisplayField LowRankerField = mdfNone;
  TImpliedVolatilityType VolTypeHigh = ivLast;
  TImpliedVolatilityType VolTypeLow = ivLast;

private:
  std::filesystem::path fileName_;
  std::vector<std::unique_ptr<TCrosstabView>> views_;
};

// ---------------------------------------------------------------------------
// Instrument kinds and fundamental data types

inline constexpr int kStandardFieldCount = 17;
// "Data Date", "Open", ... "MarginValue" in index order.
extern const char* const kStandardFieldNames[kStandardFieldCount];

struct TInstField {
  std::string Name;
  std::uint8_t DataType = 0;
};

class TInstData {
public:
  TInstData() { StandardFieldIndex.fill(-1); }

  int FieldCount() const { return static_cast<int>(Fields.size()); }
  int IndexOfFieldName(const std::string& name) const;  // exact, -1 if none
  // 3 when the field is absent.
  std::uint8_t FieldDataType(const std::string& name) const;
  int IndexOfStandardField(int index) const;  // -1 outside 0..16
  bool IsFieldVisible(const std::string& name) const;
  void GetStandardFieldIndexes(std::array<std::int32_t, kStandardFieldCount>& indexes) const {
    indexes = StandardFieldIndex;
  }
  void UpdateStandardFieldIndexes();

  std::array<std::int32_t, kStandardFieldCount> StandardFieldIndex;
  std::vector<TInstField> Fields;  // in INSTFLD order
  std::vector<std::string> ClassFormatParts;
  std::int32_t ImageIndex = 0;
  std::string Instrument;
  std::string Plural;
  std::string AlphaFormat;
  std::string ClassFormat;
  std::vector<std::string> HiddenFields;
};

class TInstDataList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TInstData* GetInstData(int index) const;
  int Add(std::unique_ptr<TInstData> item);
  void Clear() { items_.clear(); }
  int IndexOfInstrument(const std::string& name) const;  // exact
  int IndexOfPlural(const std::string& plural) const;    // exact
  std::string PluralOfInstrument(const std::string& name) const;  // empty when none
  std::string InstrumentOfPlural(const std::string& plural) const;

private:
  std::vector<std::unique_ptr<TInstData>> items_;
};

class TFundDataType {
public:
  std::int32_t TypeId = 0;
  std::string Name;
  std::string Format;
};
using TFundDataTypeList = std::vector<std::unique_ptr<TFundDataType>>;

// ---------------------------------------------------------------------------
// Brokerage scales (the main database's brokers, not the broking subsystem's)

enum TTriggerKind : std::uint8_t { tkAll, tkExchange, tkFutureRoot };
enum TRateType : std::uint8_t { rtDollarValue, rtPerContract, rtPerShare };

const char* TriggerKindName(TTriggerKind kind);
const char* RateTypeName(TRateType rateType);
// The value whose name equals the text ignoring case, else the first value.
TTriggerKind TriggerKindFromName(const std::string& name);
TRateType RateTypeFromName(const std::string& name);
// "% of Order Value", "Per Contract", "Per Share".
extern const char* const kRateTypeTexts[3];

class TTriggerPoint {
public:
  double Lower = 0;
  double Upper = 0;
  double Fixed = 0;  // charged per order in this band
  double Rate = 0;   // per cent of value for rtDollarValue, per unit otherwise
};

class TTriggerPointList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TTriggerPoint* GetPoint(int index) const;
  int Add(std::unique_ptr<TTriggerPoint> point);
  void Clear() { items_.clear(); }

  // Three comma lists (upper bounds, fixed amounts, rates) with '.' as the
  // decimal separator; missing amounts and rates are 0.
  void LoadFromTexts(const std::string& triggers, const std::string& priceOrders, const std::string& variables);
  // Each value followed by ",".
  std::string UppersText() const;
  std::string FixedText() const;
  std::string RatesText() const;
  void CloseRanges();
  // The charge for an amount in the band that holds it (the last band beyond
  // the top); `def` for a zero amount, no bands or an unknown kind.
  double Calculate(int kind, double amount, double def) const;

  TRateType RateType = rtDollarValue;

private:
  std::vector<std::unique_ptr<TTriggerPoint>> items_;
};

class TTriggerType {
public:
  std::string Name;  // "All", an exchange code or a futures root symbol
  TTriggerKind Kind = tkAll;
  TRateType RateType = rtDollarValue;
  TTriggerPointList Points;
};

class TTriggerTypeList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TTriggerType* GetItem(int index) const;
  int Add(std::unique_ptr<TTriggerType> item);
  void Delete(int index);
  void Clear() { items_.clear(); }
  int IndexOfName(const std::string& name) const;  // ignoring case
  // The named trigger type, else the one named "All", else nullptr.
  TTriggerType* FindOrAll(const std::string& name) const;
  void RemoveName(const std::string& name);

private:
  std::vector<std::unique_ptr<TTriggerType>> items_;
};

class TBrokerInstrument {
public:
  // The first rate-type text that `text` contains, else rtDollarValue, for
  // every trigger type of the instrument; the bands are closed again.
  void SetRateTypeByText(const std::string& text);

  std::string Instrument;
  TTriggerTypeList TriggerTypes;
  TTriggerTypeList RemovedTriggerTypes;  // deleted from the table on the next save
};

class TBrokerInstrumentList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TBrokerInstrument* GetItem(int index) const;
  int Add(std::unique_ptr<TBrokerInstrument> item);
  void Delete(int index);
  void Clear() { items_.clear(); }
  int IndexOfInstrument(const std::string& name) const;  // ignoring case

private:
  std::vector<std::unique_ptr<TBrokerInstrument>> items_;
};

class TBroker {
public:
  void AddTriggerType(const std::string& instrument, const std::string& triggerType, const std::string& triggers,
                      const std::string& priceOrders, const std::string& variables, const std::string& kindName,
                      const std::string& rateTypeName);
  // The brokerage of an order of this broker; 0 when no scale applies.
  double CalculateForSymbol(const TSymbolRec& symbol, std::int32_t quantity, double orderValue,
                            double contracts) const;

  bool Active = true;
  std::int32_t BrokerId = -1;
  bool ReadOnly = false;
  std::string ContactName;
  std::string ContactPhone;
  bool IsDefault = false;
  std::vector<std::string> RemovedInstruments;  // deleted from the table on the next save
  TBrokerInstrumentList Instruments;
  std::string Name;
};

class TBrokerList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TBroker* GetBroker(int index) const;
  int Add(std::unique_ptr<TBroker> broker);
  void Clear() { items_.clear(); }

  // Remembers the id for deletion on SaveAll and frees the broker.
  void MarkDeleted(std::int32_t brokerId);
  double CalculateBrokerage(std::int32_t brokerId, const TSymbolRec& symbol, double orderValue, double contracts,
                            std::int32_t quantity) const;
  std::int32_t DefaultBrokerID() const;  // 0 when none
  TBroker* FindBroker(std::int32_t brokerId) const;
  int IndexOfBroker(std::int32_t brokerId) const;
  int IndexOfName(const std::string& name) const;  // ignoring case
  // The brokers as stored (pending deletions dropped), sorted by name.
  void Reload();
  std::string NewBrokerName() const;
  std::int32_t NewBrokerId() const;
  // Deletes the rows of the deleted ids, then saves every broker; false when
  // any of it failed.
  bool SaveAll();
  void SortByName();

  std::vector<std::int32_t> DeletedIds;

private:
  std::vector<std::unique_ptr<TBroker>> items_;
};

// ---------------------------------------------------------------------------
// Cross rates and servers

class TCrossRate {
public:
  std::string Base;
  std::string Cross;
  double Value = 0;
  TDateTime ValueDate = 0;
  bool Used = false;
};

class TCrossRateList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TCrossRate* GetItem(int index) const;
  int Add(std::unique_ptr<TCrossRate> rate);
  void Clear() { items_.clear(); }

  // The rate from one currency to another: 1 when `to` begins with `from`,
  // else the first rate whose Base begins `from` and whose Cross begins `to`
  // (moved to the front and marked used the first time). False, with rate 1,
  // when no rate is stored for the pair; the reverse pair is not consulted.
  bool GetRate(const std::string& from, const std::string& to, double& rate);

private:
  std::vector<std::unique_ptr<TCrossRate>> items_;
};

class TServer {
public:
  std::string Description;
  std::string Address;
  std::int32_t Order = 0;
  std::string MailServer;
  std::string SupportAddress;
};

// What blank MAIL and SUPPORT columns of the servers table load as; settings
// of the deployment, empty unless set.
void SetServerDefaults(std::string mailServer, std::string supportAddress);
const std::string& DefaultMailServer();
const std::string& DefaultSupportAddress();

class TServerList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TServer* GetServer(int index) const;
  int Add(std::unique_ptr<TServer> server);
  void Clear() { items_.clear(); }
  bool Load();
  bool Save();
  // Address of the first server described with "Demand"; empty when none.
  std::string DemandServerAddress() const;
  // The first server described with "Primary"; without one, shows "Could not
  // locate primary server." and gives nullptr.
  TServer* PrimaryServer() const;

private:
  std::vector<std::unique_ptr<TServer>> items_;
};

// ---------------------------------------------------------------------------
// User-file lists: the catalogues of the user's files of one kind (market-scan
// results, chart templates, quote lists, option scans, trade scans, trade-scan
// results, online market scans), kept by the watch-list subsystem. It
// registers one list class per kind; FileList makes and loads each on first
// use.

class TUserFileList {
public:
  virtual ~TUserFileList() = default;
  virtual std::string GetExtension() const = 0;  // for example ".MQL"
  virtual std::int32_t FileKind() const = 0;      // the list's own file-kind code
  virtual void Load() = 0;
};
using TUserFileListFactory = std::function<std::unique_ptr<TUserFileList>()>;

inline constexpr int kUserFileListKinds = 7;  // kinds 0..6
void RegisterUserFileList(int kind, TUserFileListFactory factory);

// The leaf nodes chosen in the symbol maintenance wizard, as its saved form
// settings hold them; installed by the shell.
struct TWizardLeafNode {
  std::string Country;
  std::string Instrument;
};
void SetWizardLeafNodeSource(std::function<std::vector<TWizardLeafNode>()> source);
std::vector<TWizardLeafNode> WizardLeafNodes();
// Whether the wizard's stored selection names any instrument at all.
bool WizardChoseInstruments();

// ---------------------------------------------------------------------------
// The main database

class TMainDatabase {
public:
  virtual ~TMainDatabase() = default;

  // Operations in their fixed order. Those that answer success catch engine
  // errors; the others let them through.
  virtual void AddSelectionGroup(const std::string& groupType, const std::string& groupName);
  virtual void OpenTables();
  virtual void CloseTables();
  // Kind 3 symbols, 4 futures roots; other kinds do nothing.
  virtual void PrepareImportTable(int kind);
  virtual TChartPageList* ChartPages();
  virtual TCrossRateList* CrossRates();
  virtual TCrosstabViewList* CrosstabViews();
  virtual void SetCrossRate(const std::string& base, const std::string& cross, TDateTime date, double value);
  // An empty instrument or trigger type does not narrow the deletion.
  virtual bool DeleteBrokerRows(std::int32_t brokerId, const std::string& instrument,
                                const std::string& triggerType);
  virtual bool DeleteSelectionGroup(const std::string& groupType, const std::string& groupName);
  virtual bool DeleteTarget(const TSymbolRec& symbol);
  virtual void ReindexImportTable(int kind);
  virtual std::string GetSymbolDescription(const TSymbolRec& symbol);
  virtual void GetSymbolRoot(const TSymbolRec& symbol, TSymbolRec& rootSymbol);
  virtual std::unique_ptr<TInstData> GetInstDataByPlural(const std::string& plural);
  // Flags: 1 cross rates, 4 exchanges, 8 symbols, 16 futures roots.
  virtual void PrepareTables(int flags, int mode);
  virtual TInstDataList* InstDataList();
  virtual bool IsFileKey(int kind, const std::string& key, const std::string& name);
  virtual void LoadBrokers(TBrokerList& list);
  virtual void FillBrokerCombo(TItemList& combo, bool includeBlank, bool onlyReadOnly);
  virtual void LoadFundDataTypes(TFundDataTypeList& list);
  virtual void LoadInstDataList(TInstDataList& list);
  virtual void FillInstrumentComboBox(TItemList& combo, bool includeAll, bool usePlural);
  virtual void FillInstrumentCxComboBox(TItemList& combo, bool includeAll, bool usePlural);
  virtual void FillCompressionMenu(TMenuEntries& menu, bool includeIntraday, TMenuClickHandler clickHandler,
                                   bool includeDaily);
  virtual void FillCompressionPopup(TMenuEntries& menu, bool includeIntraday, TMenuClickHandler clickHandler,
                                    bool includeDaily);
  virtual void FillCompressionList(TItemList& list, bool includeIntraday, bool includeDaily);
  virtual void LoadCrossRates(TCrossRateList& list);
  // The stored group names of the type, in table order.
  virtual void LoadSelectionGroups(std::vector<std::string>& groupNames, const std::string& groupType);
  virtual void GetWizardCountries(std::vector<std::string>& list);
  virtual void FillCountryCombo(TItemList& combo, bool includeAll);
  virtual void GetPortfolioFiles(std::vector<std::string>& files);
  virtual std::vector<std::string> GetWizardInstruments();
  // The instruments in use: the wizard's chosen ones, sorted, once each,
  // always with "Option".
  std::vector<std::string> GetUsedInstruments() { return GetWizardInstruments(); }
  virtual bool LoadServers(TServerList& list);
  virtual bool GetTarget(const TSymbolRec& symbol, TDateTime& startDate, TDateTime& endDate, double& startValue,
                         double& endValue);
  virtual std::int32_t PeriodFromCaption(const std::string& caption);
  virtual bool SaveBroker(TBroker& broker);
  virtual bool SaveServers(const TServerList& list);
  virtual bool SetTarget(const TSymbolRec& symbol, TDateTime startDate, TDateTime endDate, double startValue,
                         double endValue);
  virtual bool GetFundDataTypeId(const std::string& name, std::int32_t& typeId);
  virtual TServerList* Servers();

  // Not virtual.
  // The symbol's price target (its TARGETS row); false without one, the
  // outputs then untouched.
  bool GetPriceTarget(const TSymbolRec& symbol, TDateTime& startDate, double& endValue, double& startValue,
                      TDateTime& endDate);
  TBrokerList* Brokers();
  // Kinds 0..6 with a registered list class; nullptr otherwise.
  TUserFileList* FileList(int kind);
  // The web-service tag vocabulary (core/ComUtils.h), made once.
  const std::vector<std::string>& ServiceTagList();
  // Base name (cut at its first ".") plus the kind's extension, in the file's
  // own folder with useOwnFolder, else in the program folder.
  void BuildFilePath(int kind, const std::string& fileName, bool useOwnFolder, std::string& path);
  bool FindFileKind(const std::string& extension, std::int32_t& kind);

  // Frees every cached singleton (the unit's finalisation; tests use it to
  // start afresh).
  static void FreeSingletons();
};

// The class reference every caller uses.
extern TMainDatabase* MainDatabase;

}  // namespace mivo
