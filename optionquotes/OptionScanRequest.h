#pragma once
// The option scanner's settings as plain code: its filter table (names,
// captions, groups, operator lists and value kinds), the checks and texts of
// its value edits, its list entries and outlook icons, and the request
// document that the scan service's "RunOptionScan" is sent. The window
// hands the builder a small view of its controls, so documents are built
// and compared without widgets.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "core/OptionModelSettings.h"
#include "core/SymbolListUnit.h"
#include "scanner/ScannerCriteria.h"

namespace mivo {

class TStrategyTemplate;

// How a filter's value edit checks and shows its text.
enum TScanValueKind : std::uint8_t {
  svkNone,
  svkDollars,       // "$0.00##"
  svkWholeDollars,  // "$0"
  svkPercent,       // "0.##%"
  svkDays,          // "0 days"
  svkInteger,       // a whole number of 0 or more, kept as typed
  svkNumber,        // a plain decimal number, kept as typed
  svkPositive,      // a plain decimal number of 0 or more, kept as typed
  svkSpin,          // a spin edit (days or a percentile)
};

enum TScanFilterPage : std::uint8_t { sfpFilters, sfpParameters };

struct TOptionScanFilterInfo {
  int Index = 0;
  const char* Name = "";
  const char* Group = "";    // the group box caption
  TScanFilterPage Page = sfpFilters;
  const char* Caption = "";  // the check box caption
  const char* After = "";    // a label after the value ("days", "Hist. Volty.", "percentile")
  TScanValueKind Kind = svkNone;
};

inline constexpr int kOptionScanFilterCount = 40;  // indices 1 to 40
// The table by index 1 to 40 (0 gives an empty entry).
const TOptionScanFilterInfo& OptionScanFilter(int Index);
// The operator list of an index, in order, with the operator stored with
// each entry; empty for the indices without a list (1, 10, 11, 26 to 38).
std::vector<std::pair<std::string, TScannerOperator>> OptionScanOperators(int Index);
// The code of Operater=: "1" > , "2" >=, "3" <, "4" <=, "5" =, "6" within or between.
std::string OptionScanOperatorCode(TScannerOperator Operator);

// Checks a typed value for its kind; on success Shown is what the edit
// shows (formatted for dollars, whole dollars, percent and days, else as
// typed), otherwise Message is the box's text.
bool CheckScanValue(TScanValueKind Kind, const std::string& Text, std::string& Shown, std::string& Message);

// The ranking entries of "ranked by" (code = the request's SortBy) and the
// entry-price entries (code = Entry); the defaults are "Cost" and "Natural Price".
const std::vector<std::pair<std::string, int>>& OptionScanRankings();
const std::vector<std::pair<std::string, int>>& OptionScanEntryPrices();
// The implied-average entries of the Percentile filter.
const std::vector<std::pair<std::string, TImpliedAverageType>>& OptionScanImpliedAverages();

// The icons (shared menu image indices) of a template's outlook sets.
int MarketOutlookImage(std::uint8_t MarketSet);
int VolatilityOutlookImage(std::uint8_t VolatilitySet);

// What the builder reads of the window's controls.
struct TOptionScanFilterControls {
  bool HasCheckBox = true;
  bool HasValueEdit = true;
  bool HasOperatorList = false;
  bool Checked = false;
  TScannerOperator Operator = ioCrossesAbove;  // stored with the selected entry
  std::string ValueText;
};

enum TOptionScanSource : std::uint8_t { ossSingle, ossQuoteList, ossScanResult, ossMarket };

struct TOptionScanView {
  bool TradeMode = true;
  TOptionScanSource Source = ossSingle;
  TSymbolRec Symbol;               // the lookup frame's choice
  std::string Market;              // the market list's text
  const TSymbolList* ListSymbols = nullptr;  // the quote list's or scan result's symbols
  int OptionType = 0;              // 0 both, 1 calls, 2 puts
  std::map<int, TOptionScanFilterControls> Filters;  // by index; a missing index has no controls
  int PercentileMonths = 6;
  TImpliedAverageType PercentileAverage = iaAuto;
  std::string ModelPriceBasis = "Last";
  bool UseCurrentData = true;
  TDateTime SearchDate = 0;
  TDateTime Today = 0;
  std::vector<const TStrategyTemplate*> Strategies;  // the ticked rows, in list order
  std::string Return = "100";
  int SortBy = 9;
  int Entry = 3;
  std::string StartSymbol;
  bool NaturalIV = false;
  TOptionModelSettings Model;
};

// Fills the record from filter Index's controls; false for 0 and 1. Raises
// "TfrmOptionScanner.RequestXML: Can not find scan filter component [N]"
// for missing controls and the conversion error for a value that is no
// number. Fields a step does not set keep what the record held.
bool ReadOptionScanFilter(const TOptionScanView& View, int Index, TOptionScanFilter& Filter);

struct TOptionScanRequest {
  bool Built = false;
  std::string Message;   // the information box's text when not built
  std::string Document;  // empty when not built
  int MaxLegs = 0;       // the most legs of a ticked strategy's first line
};
TOptionScanRequest BuildOptionScanRequest(const TOptionScanView& View);

// Whether a strategy row (its name, "Money" and "CR/DR" texts) is one that a
// start-page or drawing-tool preset asks for: "Long Call" and "Long Put"
// by the whole name, any other strategy by a part of it (a "Butterfly",
// "Calendar Spread" or "Straddle" only in its "Long" form); CallPut 1 wants
// "Call" and 2 "Put" in the name; a given Money or CR/DR text must be the row's.
bool StrategyMatchesPreset(const std::string& RowName, const std::string& RowMoney, const std::string& RowCrDr,
                           const std::string& Strategy, int CallPut, const std::string& Money,
                           const std::string& CrDr);
// The outlook words of a scan document's MarketOutlook or VolatilityOutlook
// for the ticked boxes, in the order of the words given.
std::string OutlookText(const std::vector<std::pair<const char*, bool>>& Boxes);
// The "% to D" text of a trade: "12.50%", or "n/a" for 0.
std::string PercentToDoubleText(double Value);

}  // namespace mivo
