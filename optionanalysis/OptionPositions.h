#pragma once
// The option positions document: one underlying, its chain laid out as one
// pair of call and put per expiry month and strike, a log of paper entries
// kept as the transactions of a strategy that is never written to the
// portfolio tables, per-pair volatility overrides, the underlying's own row,
// and the ".opl" document and "Default.stn" defaults file that store it.
//
// No widgets here: the window hands in its grid layout and the risk graph
// frame through small interfaces and hears back through hooks.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "optionquotes/RiskGraph.h"
#include "base/Colors.h"
#include "base/DateTime.h"
#include "base/Exception.h"
#include "core/ObjectFilers.h"
#include "core/OptionModelSettings.h"
#include "core/SymbolListUnit.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "settings/ColumnStyles.h"

namespace mivo {

MIVO_DECLARE_EXCEPTION(EOptionPositionsError, Exception);

// A transaction id that stands for none.
inline constexpr std::int32_t kNoEntryTransID = -2147483647;
inline constexpr TColor kPairGroupColour1 = 15460841;  // $EBE9E9
inline constexpr TColor kPairGroupColour2 = 16382199;  // $F9F8F7
inline constexpr const char* kPositionsFileType = "Option Positions";
inline constexpr const char* kPositionsFolder = "Positions/";
inline constexpr const char* kDefaultSettingsFile = "Default.stn";
inline constexpr const char* kPositionsRecentList = "Option positions";
inline constexpr int kPositionsRecentCount = 10;

// Entry kinds of the log.
enum : int { pekPut = 0, pekCall = 1, pekStock = 2 };

// One row of the options grid.
class TOptionPairItem {
public:
  void ResetPosition();
  std::int32_t CallEntryTransID() const;
  std::int32_t PutEntryTransID() const;

  TDateTime ExpiryDate = 0;
  double StrikePrice = 0;
  TColor GroupColour = kPairGroupColour1;
  std::string CallSymbolCode;
  TOptionBase* PutOption = nullptr;   // borrowed from the asset
  TOptionBase* CallOption = nullptr;  // borrowed from the asset
  bool HasCallPosition = false;
  std::int32_t CallEntryAmount = 0;
  std::int32_t CallEntryCount = 0;
  double CallEntryPrice = 0;
  std::int32_t CallTransID = kNoEntryTransID;
  std::int32_t CallNetQuantity = 0;
  bool HasPutPosition = false;
  std::int32_t PutEntryAmount = 0;
  std::int32_t PutEntryCount = 0;
  double PutEntryPrice = 0;
  std::int32_t PutTransID = kNoEntryTransID;
  std::int32_t PutNetQuantity = 0;
  double PairVolatility = -1;  // a fraction; -1 none
};

// The pairs in row order with an index by pair key.
class TOptionPairCollection {
public:
  // "mmmyy-0.000", e.g. "Mar09-45.000".
  static std::string MakeKey(double strike, TDateTime expiry);
  TOptionPairItem* Add();
  TOptionPairItem* GetItem(int index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(items_.size()); }
  TOptionPairItem* Find(double strike, TDateTime expiry) const;
  TOptionPairItem* FindOrAdd(double strike, TDateTime expiry);
  void Clear();

  TDateTime LastExpiry = 0;
  TColor GroupColour = 16777215;

private:
  std::vector<std::unique_ptr<TOptionPairItem>> items_;
  std::unordered_map<std::string, TOptionPairItem*> index_;
};

// The underlying's one row.
struct TUnderlyingSymRow {
  void ResetPosition();
  // Quote values and Greeks 0 and the position reset.
  void Clear();

  std::int32_t StockEntryAmount = 0;
  double StockEntryPrice = 0;
  std::int32_t StockEntryCount = 0;
  std::int32_t StockTransID = kNoEntryTransID;
  std::int32_t StockNetQuantity = 0;
  double Bid = 0, Ask = 0, Change = 0, Last = 0;
  double Delta = 0, Gamma = 0, Theta = 0, Vega = 0, Rho = 0;
  double CustomLast = -1;  // -1 none
  TDateTime AnalysisDate = 0;  // 0 today
};

// The page's strategy: its saves write nothing, and it prices through the
// document's own asset.
class TVerdanoOptionTradeDetail : public TOptionTradeDetail {
public:
  bool Save() override { return true; }
  TUnderlyingAssetBase* GetUnderlyingAsset(const TSymbolRec& symbol) override;
  // Every option leg takes the option of its symbol code from the own asset;
  // "Twin option is not found!" when neither list has it.
  void RebindOptions();
  TUnderlyingAsset* OwnAsset = nullptr;  // borrowed from the document
};

// The risk graph frame as the document stores and feeds it.
class IPositionsRiskGraph {
public:
  virtual ~IPositionsRiskGraph() = default;
  virtual bool ProfitOnX() const = 0;
  virtual bool LinesOnProfitChart() const = 0;
  virtual bool NaturalIV() const = 0;
  virtual void SetProfitOnX(bool value) = 0;
  virtual void SetLinesOnProfitChart(bool value) = 0;
  virtual void SetNaturalIV(bool value) = 0;
  virtual TRiskGraphLine Line(int index) const = 0;
  virtual void SetLine(int index, const TRiskGraphLine& line) = 0;
  // 1: from its properties dialog, 0: to it; then redraws.
  virtual void SyncProperties(int direction) = 0;
  virtual void ShowStrategy(TOptionTradeDetail* strategy, TUnderlyingAssetBase* asset) = 0;
};

// The frame's settings kept in memory: what a frame that draws nothing holds.
class TRiskGraphSettings : public IPositionsRiskGraph {
public:
  bool ProfitOnX() const override { return profitOnX_; }
  bool LinesOnProfitChart() const override { return linesOnProfitChart_; }
  bool NaturalIV() const override { return naturalIV_; }
  void SetProfitOnX(bool value) override { profitOnX_ = value; }
  void SetLinesOnProfitChart(bool value) override { linesOnProfitChart_ = value; }
  void SetNaturalIV(bool value) override { naturalIV_ = value; }
  TRiskGraphLine Line(int index) const override { return lines_[static_cast<std::size_t>(index)]; }
  void SetLine(int index, const TRiskGraphLine& line) override { lines_[static_cast<std::size_t>(index)] = line; }
  void SyncProperties(int) override {}
  void ShowStrategy(TOptionTradeDetail*, TUnderlyingAssetBase*) override {}

private:
  bool profitOnX_ = false, linesOnProfitChart_ = false, naturalIV_ = false;
  // What a document without graph settings holds: every line off, width 1.
  std::array<TRiskGraphLine, kRiskGraphLineCount> lines_ = [] {
    std::array<TRiskGraphLine, kRiskGraphLineCount> lines{};
    for (TRiskGraphLine& l : lines) {
      l.Weighting = 1;
      l.Visible = false;
    }
    return lines;
  }();
};

// A grid column as the document stores it.
struct TPositionsColumn {
  std::string Name;
  std::int32_t Index = 0;
  bool Visible = true;
  std::int32_t Width = 64;
};
// Grid 0 the options grid, 1 the underlying grid.
class IPositionsLayout {
public:
  virtual ~IPositionsLayout() = default;
  virtual std::vector<TPositionsColumn> Columns(int grid) const = 0;
  // False when the grid has no column of that name.
  virtual bool FindColumn(int grid, const std::string& name, TPositionsColumn& column) const = 0;
  virtual void ApplyColumn(int grid, const TPositionsColumn& column) = 0;
};

// What the document tells its window.
struct TOptionPositionsHooks {
  // The page's new underlying, valid or not, for the lookup frame.
  std::function<void(const TSymbolRec&)> ShowSymbol;
  std::function<void()> TitleChanged;                 // file name changed (kind 3)
  std::function<void()> DataChanged;                  // both grids
  std::function<void()> SummaryChanged;
  std::function<void(const TSymbolRec&)> RequestData;  // a refresh of the underlying
  std::function<bool()> WaitingForOptions;
  std::function<std::string()> SelectedFilter;
  std::function<void(bool American)> ShowPricingStyle;
  // A confirmation with OK and Cancel: true on OK.
  std::function<bool(const std::string&)> ConfirmOkCancel;
};

// The four figures of the summary panel.
struct TPositionsSummary {
  double OpeningMTM = 0, TheoEdge = 0, DayTrades = 0, NetMTM = 0;
};

class TOptionPositionsDocument {
public:
  // DataFolder: where "Positions/" and the recent list live; ends with '/'.
  explicit TOptionPositionsDocument(std::string DataFolder);
  ~TOptionPositionsDocument();
  TOptionPositionsDocument(const TOptionPositionsDocument&) = delete;
  TOptionPositionsDocument& operator=(const TOptionPositionsDocument&) = delete;

  // How an underlying's asset is made: the live one from the stores unless
  // tests or a host put their own in.
  using TAssetFactory = std::function<std::unique_ptr<TUnderlyingAsset>(const TSymbolRec&)>;
  static TAssetFactory& AssetFactory();

  // Column styles of the options grid: one item per column (in column
  // order, with those decimal places) and the trailing template.
  void BuildColumnStyles(const std::vector<std::int32_t>& decimalPlacesByColumn, const TColumnStyle& header,
                         const TFilerFont& gridFont);
  // The settings image written once before anything is loaded.
  void SaveFactoryDefaults() { SavePositions(FactoryDefaults, true); }

  void SetUnderlying(const TSymbolRec& symbol);
  void Load(const TSymbolRec& symbol, const std::string& filterName);
  void LoadForUnderlying(const std::string& filterName) { Load(Underlying, filterName); }
  std::int32_t AddPositionEntry(std::int32_t amount, int kind, std::int32_t transID, bool newEntry, TDateTime date,
                                double price, double strike, TDateTime expiry);
  void RebuildPositions();
  void RecalculateGains();
  void ApplyPairVolatilities();
  void ApplyModelSettings(const TOptionModelSettings& settings);
  // The summary figures and the underlying's valuation (analysis date,
  // custom last, Greeks of the row).
  void RefreshSummary();

  void SavePositions(TObjectFiler& filer, bool settingsOnly);
  void LoadPositions(TObjectFiler& filer, bool settingsOnly);
  void SavePositionsFile(const std::string& path, bool settingsOnly);
  void LoadPositionsFile(const std::string& path, bool settingsOnly);
  void SetFileName(const std::string& path);
  void LoadDefaultSettings();
  void SaveDefaultSettings();
  // True when the user agreed and the defaults were reset.
  bool ResetDefaultSettings();

  std::string PositionsFolder() const { return DataFolder + kPositionsFolder; }
  std::string DefaultSettingsPath() const { return PositionsFolder() + kDefaultSettingsFile; }
  TOptionModelSettings CurrentModelSettings() const;
  bool HasAsset() const { return Asset != nullptr; }

  std::string DataFolder;
  TSymbolRec Underlying;
  std::unique_ptr<TVerdanoOptionTradeDetail> Strategy;
  std::string FileName;
  bool Modified = false;
  TObjectFiler FactoryDefaults;
  TColumnStylesCollection ColumnStyles;
  std::unique_ptr<TUnderlyingAsset> Asset;
  TOptionPairCollection Pairs;
  TUnderlyingSymRow Row;
  TPositionsSummary Summary;
  IPositionsRiskGraph* RiskGraph = nullptr;  // borrowed
  IPositionsLayout* Layout = nullptr;        // borrowed
  TOptionPositionsHooks Hooks;

private:
  void AddOptionTransaction(TTransBase& t);
  void AddStockTransaction(TTransBase& t);
  void Changed();
};

// The recent list of option-position files in the data folder, the path
// moved to its front.
void AddRecentPositionsFile(const std::string& dataFolder, const std::string& path);
std::vector<std::string> RecentPositionsFiles(const std::string& dataFolder);

}  // namespace mivo
