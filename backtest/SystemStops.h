#pragma once
// System stops: the abstract stop every exit rule of a stop strategy derives
// from (its data, the activation rules all kinds share, the level tests and
// the standard check), the owning stop list with the factory the kinds
// register their codes with, the parameters' comma text, and ".stp" files.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backtest/BacktestRecords.h"
#include "core/ObjectFilers.h"
#include "core/OwnedList.h"

namespace mivo {

class TSystemTrade;

MIVO_DECLARE_EXCEPTION(ESystemStopError, Exception);

// Stop-type codes.
enum : std::uint8_t {
  stPriceStopLoss = 0,
  stBreakEven = 1,
  stPriceTarget = 2,
  stStepStop = 3,
  stCapitalStopLoss = 4,
  stProfitTarget = 5,
  stProfitProtection = 6,
  stIndicatorSignal = 7,
  stSwingTopBottom = 8,
  stScanCriteriaNotMet = 9,
  stElliottWaveExtension = 10,
  stElliottWaveRetracement = 11,
  stSwingExtension = 12,
  stSwingRetracement = 13,
  stVolatilityTrailingStop = 14,
  stProfitProtectionTrailingStop = 15,
  stTurningPointStop = 16,
  stPriceBarStop = 17,
  stABCStock = 18,
  stABCCurrency = 19,
  stABCStockIndex = 20,
  stEntryBarRangeTarget = 21,
  stPriceTrailingStop = 22,
  stPercentageTrailingStop = 23,
  stTimeStop = 24,
  stElliottWavePricePercent = 25,
  stElliottWaveTimePercent = 26,
  stElliottWaveEndPoint = 27,
  stProfitLossStop = 28
};
inline constexpr int kStopTypeCount = 29;
// The display name of a stop type; "Stop Type <code>" outside 0 to 28.
std::string StopTypeName(int Code);

// Activation-type codes; any other value never activates.
enum : std::uint8_t { atImmediate = 0, atPriceLevel = 1, atProfitLevel = 2, atLossLevel = 3, atTime = 4 };
inline constexpr int kActivationTypeCount = 5;
// "Immediate", "Price Level", ...; empty outside 0 to 4.
std::string ActivationTypeName(int Code);

// The parameters' comma text: pairs of a name, "=" and a value. Numbers are
// written and read with "." whatever the locale, so a value never splits.
class TStopParams {
public:
  TStopParams() = default;
  // Splits the text as a comma list; names compare without regard to case.
  explicit TStopParams(const std::string& Text);

  bool Has(const std::string& Name) const;
  // The value text; empty when absent.
  std::string Text(const std::string& Name) const;
  // Each leaves Value unchanged when the name is absent. A Boolean accepts
  // yes/no/on/off/true/false or an integer and otherwise raises
  // "\"x\" is not boolean"; a float reads "NAN" or empty as 0; an integer
  // that is not a number raises the number parser's error.
  void ReadBoolean(const std::string& Name, bool& Value) const;
  void ReadFloat(const std::string& Name, double& Value) const;
  void ReadInteger(const std::string& Name, std::int32_t& Value) const;

  // Writing: `Separator` goes before every pair but the first.
  static void Add(std::string& Out, const std::string& Name, const std::string& Value, const char* Separator = ", ");
  static std::string BooleanText(bool Value);  // "true" / "false"
  static std::string FloatText(double Value);  // shortest general form, "."
  static std::string IntegerText(std::int64_t Value);

private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

// One exit rule of a stop strategy. A kind derives from it, answers NewStop
// with a fresh object of its own class, sets its defaults in its
// constructor and overrides the slots it uses.
class TSystemStop {
public:
  virtual ~TSystemStop() = default;
  TSystemStop(const TSystemStop&) = delete;
  TSystemStop& operator=(const TSystemStop&) = delete;

  virtual std::string GetIndicatorKey() const;                          // 1
  virtual std::string GetDescription() const;                           // 2
  virtual std::string GetParamsAsString() const;                        // 3
  virtual void SetParamsAsString(const std::string& Text);              // 4
  std::unique_ptr<TSystemStop> Clone() const;                           // 6
  virtual void Assign(const TSystemStop& Source);                       // 7
  virtual bool CheckActivation(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices,
                               int Index);                              // 8
  virtual bool CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index);  // 9
  virtual int GetLookbackBars(const TSystemTrade* Trade) const;          // 10
  virtual void InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices,
                                  int Index);                           // 11
  virtual void LoadFromFiler(const TObjectFilerObject& Object);         // 12
  virtual void SaveToFiler(TObjectFilerObject& Object) const;           // 13
  virtual std::string GetParamValue(const std::string& Name) const;     // 14

  // The written-only text of the activation rule.
  std::string ActivationTypeAsString() const;
  // A stop of an older format version: the window warns, the builder refuses to run it.
  bool IsOlderVersion() const { return StopVersion != 1.0; }

  std::int32_t ActivationAddSubtract = 0;
  std::string ActivationIndicatorFirstSeries;
  std::string ActivationIndicatorName;
  std::uint8_t ActivationIndicatorOperator = 0;
  std::string ActivationIndicatorSecondSeries;
  double ActivationPriceLevel = 0;
  bool ActivationPriceLevelAdd = false;
  double ActivationProfitLevel = 0;
  std::int32_t ActivationTimeLength = 0;
  bool ActivationIncludeBrokerage = false;
  std::uint8_t ActivationType = atImmediate;
  std::string ExitDetail;
  std::uint8_t StopType = 0;
  double StopVersion = 1.0;
  std::int32_t ValueCount = 3;

protected:
  // 5: the defaults above with the kind's code.
  explicit TSystemStop(std::uint8_t Type) : StopType(Type) {}
  virtual std::unique_ptr<TSystemStop> NewStop() const = 0;

  // Today's bar, or nullptr when Index is outside Prices.
  static const TPriceBar* Today(const TPriceBarArray& Prices, int Index);
  // A value of the stop data, 0 when the data holds fewer; setting grows it.
  static double Value(const TStopData& Data, int Index);
  static void SetValue(TStopData& Data, int Index, double V);

  // The level tests. Stop sense (Target false): hit when the price goes
  // against the trade; target sense: when it goes the trade's way.
  static bool GapTest(const TSystemTrade& Trade, const TPriceBar& Bar, double Level, bool Target);
  static bool RangeTest(const TSystemTrade& Trade, const TPriceBar& Bar, double Level, bool Target);
  // The standard check against the level in value 0.
  bool StandardCheck(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index, bool Target);
};

// Makes a stop of a code (the kind serves every code it is registered for).
using TSystemStopCreator = std::function<std::unique_ptr<TSystemStop>(std::uint8_t Code)>;

// The owning list of a stop strategy, in check order.
class TSystemStopList : public TOwnedList<TSystemStop> {
public:
  TSystemStopList() = default;
  TSystemStopList(const TSystemStopList&) = delete;
  TSystemStopList& operator=(const TSystemStopList&) = delete;

  // The kinds register their codes at start-up; a code registered twice
  // keeps its first kind.
  static void RegisterStopKind(std::uint8_t Code, TSystemStopCreator Creator);
  static bool IsStopKindRegistered(int Code);

  // Appends a clone of every stop of the other list.
  void AssignClones(const TSystemStopList& Other);
  std::string GetIndicatorKeys() const;
  // Creates the kind of the code with its defaults and appends it. Raises
  // ESystemStopError "Error: Unsupported stop type [<name>]" for a code
  // without a kind.
  int AddNewStop(int Code);
  // Appends one stop per child; raises at a child whose type has no kind.
  void LoadFromFiler(const TObjectFilerObject& Object);
  // One "SystemStopItem" child per stop.
  void SaveToFiler(TObjectFilerObject& Object) const;
  // What the run does with a trade's strategy. When the trade opens: one
  // stop state per stop (its type and value count, all 0), then each stop's
  // InitialiseForTrade with the window ending on the entry day.
  void InitialiseTradeStops(TSystemTrade& Trade, const TPriceBarArray& Prices, int Index) const;
  // Each day: the activation of every inactive stop in order, then the check
  // of every active one in order; the first that exits ends the day's checks
  // and gives ExitReason (its type's name, a blank and its ExitDetail).
  bool CheckTradeStops(TSystemTrade& Trade, const TPriceBarArray& Prices, int Index, std::string& ExitReason) const;
  // Takes over the other list's stops, giving it this one's.
  void Swap(TSystemStopList& Other) { items_.swap(Other.items_); }

  // The ".stp" file: one "SystemStops" object holding the stops. Loading
  // replaces the list only when the whole file was read; a missing file
  // changes nothing; a damaged one, or a stop without a kind, raises with a
  // message saying why and leaves the list as it was.
  void LoadFromFile(const std::string& Path);
  // Raises when the file cannot be written.
  void SaveToFile(const std::string& Path) const;
  // Where a stop file of that name lives: its own folder, else "System Stops".
  static std::string FilePath(const std::string& Name);
};

// Reads the document at Path; raises EBacktestFileError naming the file
// when it exists but is not a whole document. False when it does not exist.
bool LoadBacktestDocument(TObjectFiler& Filer, const std::string& Path);

}  // namespace mivo
