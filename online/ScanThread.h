#pragma once
// The scan service's worker ("runscan"): posts a scan request and reads the
// reply into a result of its own on the worker thread; on the main thread,
// when it ends, it hands the rows to the caller's result (unless the caller
// let go of it) and then tells the caller.
#include <functional>
#include <memory>

#include "online/MivoThread.h"
#include "scanner/ScannerResults.h"

namespace mivo {

class TServerScanReplyReader;

class TMivoScanThread : public TMivoThread {
public:
  explicit TMivoScanThread(bool createSuspended = true);
  ~TMivoScanThread() override;

  // The row width: the number of criteria of the request.
  int CriteriaCount = 0;
  // Filled on the main thread when the worker ends; cleared by a caller that
  // abandons the scan.
  TScanerResult* Result = nullptr;
  // Called on the main thread after the rows were handed over.
  std::function<void(TMivoScanThread*)> OnScanDone;

protected:
  void ProcessReply(const std::string& reply) override;

private:
  void HandOver();
  std::unique_ptr<TServerScanReplyReader> Reader_;
};

}  // namespace mivo
