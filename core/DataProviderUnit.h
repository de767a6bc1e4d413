#pragma once
// The host side of the data-provider interface: the quote value array, the
// records exchanged with a provider, the provider object's shape and the list
// of loaded providers. The remote-data router creates the providers and owns
// the one program-wide list.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/MivoRemoteDataClasses.h"
#include "core/SymbolListUnit.h"

namespace mivo {

class IObserver;

// The 13 value slots of a quote (trade date-time, open, high, low, last, bid,
// ask, last-trade volume, cumulative volume, open interest, previous close,
// a further value, quote kind).
inline constexpr int kQuoteValueCount = 13;
using TQuoteValues = std::array<double, kQuoteValueCount>;

// Every slot to 0.
void ClearQuoteValues(TQuoteValues& Values);

// One real-time quote as a provider delivers it.
struct TRealTimeQuote {
  TSymbolRec Symbol;
  TQuoteValues Values{};
};

// One stock split as a provider delivers it.
struct TStockSplitsDataRecord {
  TSymbolRec Symbol;
  TDateTime Date = 0;
  double Ratio = 0;
};
using TStockSplitsDataArray = std::vector<TStockSplitsDataRecord>;

// A data provider of a provider plug-in. The base serves nothing.
class TDataProvider {
public:
  explicit TDataProvider(std::string Name = {}) : Name(std::move(Name)) {}
  virtual ~TDataProvider() = default;
  TDataProvider(const TDataProvider&) = delete;
  TDataProvider& operator=(const TDataProvider&) = delete;

  // The flags and periodicity numbers are the provider's own; they pass through.
  virtual void RequestQuote(const TSymbolRec& /*Record*/, IObserver* /*Owner*/, std::int32_t /*Flags*/) {}
  virtual bool RequestData(const TSymbolRec& /*Record*/, IObserver* /*Owner*/, TDateTime /*From*/,
                           std::int32_t /*Flags*/, std::uint8_t /*Periodicity*/) {
    return false;
  }

  std::string Name;  // compared exactly by TDataProviderList::IndexOfName
  bool Active = false;
  // The program's identity, set by SetClientInfo before the provider connects.
  std::string FileVersion;
  std::string ProductNumberText;
  std::string ProductVersion;
  std::int32_t ProductNumber = 0;
};

void SetClientInfo(TDataProvider& Provider, const std::string& FileVersion, const std::string& ProductNumberText,
                   const std::string& ProductVersion, std::int32_t ProductNumber);

// The loaded providers in the order they were added; owns them.
class TDataProviderList {
public:
  int Add(std::unique_ptr<TDataProvider> Provider);
  TDataProvider* GetItem(int Index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Items_.size()); }
  // The first provider whose name equals Name exactly (letter case counts); -1 when none.
  int IndexOfName(const std::string& Name) const;
  void Clear() { Items_.clear(); }

private:
  std::vector<std::unique_ptr<TDataProvider>> Items_;
};

// The program-wide provider list, made on first use; the router fills it.
TDataProviderList* DataProviderList();
void FreeDataProviderList();

}  // namespace mivo
