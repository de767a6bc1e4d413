#pragma once
// The items of the start page ("StartPageItems"): the featured news and
// article, the market-wrap address and the markets. The start page owns the
// worker (FreeOnTerminate is off) and frees it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "online/MivoThread.h"

namespace mivo {

// The start page's record that the worker fills.
struct TStartPageData {
  std::int32_t FeaturedNewsID = 0;
  std::int32_t FeaturedArticleID = 0;
  std::string MarketWrapURL;
  std::vector<std::string> Markets;
};

class TStartPageItemsThread : public TMivoThread {
public:
  explicit TStartPageItemsThread(bool createSuspended = true);
  ~TStartPageItemsThread() override;

  void ProcessReply(const std::string& reply) override;

  std::int32_t RequestSequence = 0;
  TStartPageData* Data = nullptr;  // the caller's
  // On the main thread, once a reply was read to its end.
  std::function<void(TStartPageItemsThread*)> OnItemsLoaded;
  // On the main thread: the request's remote-action entries (LogRemoteAction
  // unless set). Set before Resume.
  std::function<void(const TRemoteActionEntry&)> OnRemoteAction;

protected:
  // Only "AccountName=", "ProductNumber=" and "ProductVersion=" go out; the
  // reply is always inflated; a failure keeps the server's code.
  void Execute() override;
};

}  // namespace mivo
