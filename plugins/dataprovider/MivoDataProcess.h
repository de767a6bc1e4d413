#pragma once
// One worker's process: turns its requests into the data-on-demand server's
// HTTP requests, reads the zlib-compressed XML replies and fires the
// provider's events on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DataProviderUnit.h"
#include "platform/Http.h"
#include "plugins/dataprovider/WorkerThreads.h"

namespace mivo::orvalis {

inline constexpr const char* kScriptPath = "scripts/MivoDODWebSrvP.dll";
// What the data-on-demand script answers a request that names no verb.
inline constexpr const char* kInvalidRequestText = "MivoDODWebSrvP: Invalid request.";
inline constexpr long kReadTimeoutMs = 25000;
inline constexpr long kHandshakeTimeoutMs = 5000;

// Raised for a reply with an "ErrorCode" header other than 0.
class EServerError : public Exception {
public:
  using Exception::Exception;
};

// Percent-encodes everything but letters, digits and "-._~".
std::string EncodeQueryValue(const std::string& Text);
// The symbol with blanks as "~", then encoded.
std::string EncodeSymbolID(const std::string& Symbol);
// "yyyymmdd", or "0" for a date of 0 or less.
std::string QueryDate(TDateTime Date);

class TMivoDataProcess : public TProcess {
public:
  // Runs a call on the host's main thread and waits for it; skipped once the
  // provider is stopping.
  using TMainCall = std::function<void(const std::function<void()>&)>;

  TMivoDataProcess(TDataProvider* Provider, std::string BaseAddress, std::string AccountName, std::string UniqueID,
                   TMainCall Main, long ReadTimeoutMs = kReadTimeoutMs);

  void AddRequest(std::unique_ptr<TRequest> Request) override;
  void Run() override;
  bool HasRequests() const override;
  bool HasMatching(const TSymbolRec& Symbol, std::uint8_t Kind, std::int32_t CallType,
                   std::int32_t StartDate) const override;

  void SetAccountName(const std::string& Name);
  std::string GetAccountName() const;
  void Cancel() { Http_.Cancel(); }

  // The query of one request (verb included), for the single-request verbs.
  std::string QueryFor(const TRequest& R) const;
  // "multi?..." for the batch.
  std::string MultiQuery(const std::vector<TRequest*>& Batch) const;

private:
  std::string SendGet(const std::string& VerbAndQuery);
  void HandleError(const std::exception& E);
  void Fail(TRequest* R, const std::string& Status);
  void Finish(TRequest* R, std::uint8_t Status);
  void FinishLeft();
  void OnMain(const std::function<void()>& Call) { if (Main_) Main_(Call); }
  bool FieldLayout(const TRequest& R, const std::string& Instrument, std::int32_t& Count, TVKTFieldLayout& Layout);

  void RunSingle(TRequest& R);
  void RunMulti(std::vector<TRequest*>& Batch);
  void RunHistory(TRequest& R);
  void RunFundamentalHistory(TRequest& R);
  void RunFundamentals(TRequest& R);
  void RunStockSplits(TRequest& R);
  void RunSymbolSearch(TRequest& R);
  void RunChain(TRequest& R);
  void DeliverSingle(TRequest& R, std::int32_t Status, const std::string& Key, const TQuoteValues& Q);

  TDataProvider* Provider_;
  std::string BaseAddress_;
  std::string AccountName_;
  std::string UniqueID_;
  TMainCall Main_;
  long ReadTimeout_;
  platform::THttpClient Http_;
  TRequestList Requests_;  // under Lock
  std::vector<TRequest*> Finished_;
  TRequest* Current_ = nullptr;
};

}  // namespace mivo::orvalis
