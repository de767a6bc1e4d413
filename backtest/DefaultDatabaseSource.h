#pragma once
// Where a back-test run finds its securities and their records in the
// program: the test's own security, a market's stocks or the securities of
// a scan-result file,
// their daily records in the default price database, and their point
// information in the symbols database. The run calls it on the main thread.
#include <functional>
#include <string>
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
  std::vector<TSymbolRec> Securities(const TSystemTest& Test) override;
  bool ReadRecords(const TSymbolRec& Security, TDateTime Day, int Count, TMIVOPriceDataRecordArray& Out) override;
  void PointInfo(const TSymbolRec& Security, double& Size, double& Value, std::string& Currency) override;

private:
  TDatabaseProvider database_;
};

}  // namespace mivo
