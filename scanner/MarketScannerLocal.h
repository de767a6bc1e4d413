#pragma once
// The market scan over the local price database: every security of a list
// on every scan date is asked of every criterion, and each security that
// meets at least one becomes a scored result row. It runs on the main thread;
// between securities it lets the window layer process its events through one
// callback, and it reports progress and counts through callbacks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/QuoteDataUnit.h"
#include "core/SeriesData.h"
#include "core/SymbolListUnit.h"
#include "scanner/ScannerItems.h"
#include "scanner/ScannerResults.h"

namespace mivo {

class TItemList;
class TMIVODatabase;

// How the scan reaches the default price database; nullptr when it cannot be
// opened. The program installs the shell's opener; until then the database
// already open is used.
using TScanDatabaseProvider = std::function<TMIVODatabase*()>;
// Returns the previous provider; an empty one restores the default.
TScanDatabaseProvider SetScanDatabaseProvider(TScanDatabaseProvider Provider);

// The markets a local scan can search when none was downloaded: the
// countries of the exchanges whose stocks the local symbols tables hold,
// sorted; the names the whole-market search takes.
void FillLocalStockMarkets(TItemList& Markets);

// Receives a text: a count, or the percentage done followed by "%".
using TScanTextEvent = std::function<void(const std::string& Text)>;

class TMarketScannerLocal {
public:
  TMarketScannerLocal();
  TMarketScannerLocal(const TMarketScannerLocal&) = delete;
  TMarketScannerLocal& operator=(const TMarketScannerLocal&) = delete;

  // Drops the references and callbacks, empties Symbols and zeroes the dates and flags.
  void Reset();
  // Raises Exception "TMarketScannerLocal.StartScan: required fields not
  // set" without a result or criteria; with no securities tells the user
  // "There is nothing to search." and returns.
  void StartScan();
  // The records of the security at SymbolIndex ending at Date (0: its
  // latest), oldest first; true when at least one was loaded.
  bool LoadPrices(std::int32_t Date, int SymbolIndex, TMIVOPriceDataRecordArray& Records, int BarCount);
  // The same for a security's key (the scan's own, made once a security).
  bool LoadPrices(std::int32_t Date, const TSymbolRec& Security, TMIVOPriceDataRecordArray& Records, int BarCount);
  // The support object's loader: all records of the latest occurrence of the
  // symbol on that exchange; Records is left as it was when there are none.
  void LoadPriceData(const std::string& Symbol, const std::string& Exchange, TMIVOPriceDataRecordArray& Records);
  // Lets the window layer process pending events. A call made while one is
  // running does nothing; false when nothing was processed that way.
  bool ProcessMessages();

  std::unique_ptr<TScannerItemSupport> Support;
  TSymbolList Symbols;
  std::unique_ptr<TQuote> Quote;
  bool Stopped = false;
  std::int32_t EndDate = 0;
  std::int32_t StartDate = 0;
  TScanerResult* Result = nullptr;
  TScanTextEvent AllLabel;
  TScanTextEvent NoneLabel;
  TScanTextEvent SomeLabel;
  bool Paused = false;
  TScanTextEvent ProgressControl;
  TScannerCriteriaItemList* Criteria = nullptr;
  bool Weekly = false;
  std::function<void(TMarketScannerLocal* Sender, TScannerResultItem* Row)> OnRowAdded;
  // Processes the window layer's pending events (the Stop and Pause buttons set the flags).
  std::function<void()> OnProcessMessages;

private:
  // False when the scan is to end.
  bool ScanSecurity(std::int32_t Date, int Index, int BarCount, bool AllFundamental, const std::vector<double>& Shares,
                    int& Searched, int Total);
  void ShowCounts();

  int All_ = 0, None_ = 0, Some_ = 0;
  TMIVOPriceDataRecordArray Records_;
  TVKTDataRecordArray Buffer_;
  TSymbolRec Rec_;
  bool Processing_ = false;
};

}  // namespace mivo
