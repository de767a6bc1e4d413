#pragma once
// Where a back-test run finds its securities and their records in the
// program: the test's own security, a market's stocks or the securities of
// a scan-result file,
// their daily records in the default price database, and their point
// information in the symbols database. The run calls it on the main thread.
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backtest/SystemTestThread.h"

namespace mivo {

class TMIVODatabase;

class TDefaultDatabaseSource : public ISystemTestSource {
public:
  // How the default price database is reached; nullptr when it cannot be
  // opened. Empty: the database already open.
  using TDatabaseProvider = std::function<TMIVODatabase*()>;
  explicit TDefaultDatabaseSource(TDatabaseProvider Database = {});

  // By the test's search type: 0 its security, 1 the stocks of the market
  // (country) named SearchGroupName in the symbols database, 3 the rows of
  // the scan-result file of that name. A quote list (2) finds none here yet.
  // A new list starts the reads afresh: records read for an earlier run
  // are read again.
  std::vector<TSymbolRec> Securities(const TSystemTest& Test) override;
  bool ReadRecords(const TSymbolRec& Security, TDateTime Day, int Count, TMIVOPriceDataRecordArray& Out) override;
  void PointInfo(const TSymbolRec& Security, double& Size, double& Value, std::string& Currency) override;

private:
  // A security's records read once, oldest first, and where the last day
  // asked ended: a run's days only go forward, so each read steps the cursor
  // on instead of searching the chain back from the newest record.
  struct TCursor {
    std::string Symbol, Exchange;
    int Occurrence = 0;
    bool Known = false;  // the database has the security
    bool Dropped = false;  // records older than the first kept were let go
    int Kept = 0;  // records kept before the first day asked
    TMIVOPriceDataRecordArray Records;
    std::size_t End = 0;  // records dated on or before the last day asked
  };
  TCursor* CursorOf(TMIVODatabase& Database, const TSymbolRec& Security, TDateTime Day, int Count);
  void Load(TMIVODatabase& Database, const TSymbolRec& Security, TCursor& Cursor, TDateTime Day, int Keep);
  static void MoveTo(TCursor& Cursor, TDateTime Day);

  TDatabaseProvider database_;
  TMIVODatabase* cursorDatabase_ = nullptr;
  std::unordered_map<std::string, TCursor> cursors_;  // by symbol, exchange and occurrence
  // The run asks with the same security records day after day: their
  // addresses find a cursor without a key being made.
  std::unordered_map<const TSymbolRec*, TCursor*> byAddress_;
  std::string key_;
};

}  // namespace mivo
