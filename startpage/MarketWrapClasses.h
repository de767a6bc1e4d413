#pragma once
// The market wrap: the latest close and change of a few market indices,
// fetched from the data-on-demand service ("MarketSnapshot") and drawn by
// the key chart frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "startpage/ArticlesClasses.h"

namespace mivo {

struct TMarketWrapItem {
  std::string Market, Symbol, Exchange;
  std::int32_t Occurrence = 0;
  std::string Caption;
  double Close = 0, Change = 0;
  // 0 unchanged, 1 down, 2 up.
  std::int16_t Direction = 0;
  std::string ErrorText;  // set while reading: the item is dropped

  void SetDirection() { Direction = Change == 0 ? 0 : (Change < 0 ? 1 : 2); }
};

// Reads a number of the reply: the service writes "."; the machine's own
// separator is taken too. False when the text is not a number.
bool ReadServiceReal(const std::string& Text, double& Value);

// The snapshot worker: one form post with the download login.
class TMarketWrapThread : public TArticleThread {
public:
  TMarketWrapThread();
  ~TMarketWrapThread() override;
  std::vector<TMarketWrapItem> Items;
  bool Parsed = false;  // an empty body is no snapshot

protected:
  void Parse(const std::string& Text) override;
};

class TMarketWrapItemList {
public:
  std::vector<TMarketWrapItem> Items;
  // Raised after a snapshot arrived (also an empty one); never on a failure.
  std::function<void()> OnChange;

  // Starts a snapshot request; the previous items stay until it arrives.
  void Refresh();
  int Count() const { return static_cast<int>(Items.size()); }
  const TMarketWrapItem* GetItem(int Index) const {
    return Index >= 0 && Index < Count() ? &Items[static_cast<std::size_t>(Index)] : nullptr;
  }
  bool Busy() const { return workers_.Busy(); }

private:
  TArticleWorkers workers_;  // last: a running request stops before the items go
};

}  // namespace mivo
