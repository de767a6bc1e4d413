#pragma once
// The scan service's option-scan worker ("RunOptionScan"): posts the option
// scanner's request document and reads the reply on its own thread into an
// option list or a strategy list of its own; the window takes them over in
// OnTerminate, so it never shares a list with a running scan.
//
// An error code of -101 means the service stopped the scan at its time
// limit: the rows so far are read, and the scanned and total counts and the
// continuation symbol tell the window where to go on.
#include <cstdint>
#include <memory>
#include <string>

#include "online/MivoThread.h"
#include "options/OptionChain.h"
#include "options/ScanResults.h"

namespace mivo {

class TMivoOptionScanThread : public TMivoThread {
public:
  explicit TMivoOptionScanThread(bool createSuspended = true);
  ~TMivoOptionScanThread() override;

  // The worker's own lists, filled on its thread; read them (or hand them
  // over) only once it has ended, in OnTerminate or after WaitFor.
  TOptionBaseList Options;
  TScanResultList Strategies;
  // The reply holds strategy results rather than single options.
  bool StrategyMode = false;
  // Results are offered to the top list (SortKind, ResultLimit) instead of
  // appended: a continued scan keeps the best results of all its parts.
  bool MergeMode = false;
  int SortKind = 0;
  int ResultLimit = 1;
  std::string ContinuationSymbol;
  std::int32_t ScannedCount = 0;
  std::int32_t TotalCount = 0;

  // Moves the strategies into the target: appended, or in merge mode offered
  // to its top list (those not taken are freed). Gives how many it took.
  int HandOverStrategies(TScanResultList& Target);
  // Moves the options into an owning target.
  void HandOverOptions(TOptionBaseList& Target);

  // The reply readers, on their own so that a reply can be read without a post.
  void ReadOptions(const std::string& reply);
  void ReadStrategies(const std::string& reply);

protected:
  void Execute() override;
  void HandleError(const std::exception& error) override;

private:
  void ReadOptionContent(TOptionBase& option, const std::string& tag, const std::string& text);
  void ReadStrategyContent(TScanResult& result, const std::string& tag, const std::string& text);
};

}  // namespace mivo
