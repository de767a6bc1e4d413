#pragma once
// Types the program shares with the data-provider plug-ins: the request bits,
// periodicities, the records that cross between host and provider, and the
// request objects a provider keeps while it works. Host and plug-ins are built
// from this one header with the same compiler, so the layouts agree.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/SymbolListUnit.h"
#include "core/VKTDataClasses.h"  // the bar record

namespace mivo {

class IObserver;

// The kind of data update for missing or old data: none, ask first, or at once.
enum TDataUpdateType : std::uint8_t { duNone, duAsk, duAuto };

inline constexpr const char* DataUpdateTypeValueNames[] = {"duNone", "duAsk", "duAuto"};

// Request bits of RequestData, RequestQuote and CheckRequest.
enum : std::uint16_t {
  rbStreaming = 0x0001,
  rbQuote = 0x0002,
  rbHistory = 0x0004,
  rbHistoryAlways = 0x0008,
  rbOptionChain = 0x0010,
  rbFuturesChain = 0x0020,
  rbChainDate = 0x0040,
  rbFundamentalHistory = 0x0080,
  rbFundamentals7 = 0x0100,
  rbFundamentals8 = 0x0200,
  rbSymbolSearch = 0x0400,
  rbWarrants = 0x1000,
};

// Periodicities; the names are the texts providers use in their messages.
enum TPeriodicity : std::uint8_t {
  pdTick, pdMinute, pdDaily, pdWeekly, pdMonthly, pdYearly, pdUnknown, pdSnapshot, pdGetFutureDescription
};
std::string PeriodicityName(std::uint8_t Periodicity);  // empty out of range
// Daily, Weekly, Monthly, Yearly and Unknown.
bool IsEndOfDayPeriodicity(std::uint8_t Periodicity);

// The capability bit of an agent whose provider can serve an exchange.
inline constexpr std::int32_t kProviderCapExchange = 0x10;

// The program's identity sent with server requests.
struct TCallVersionInfo {
  std::string FileVersion;     // without "."
  std::string ProductNumber;   // decimal text
  std::string ProductVersion;  // without "."
  std::int32_t ProductNumberValue = 0;
};


// Position of each standard field within a bar's Values, -1 when missing.
inline constexpr int kFieldLayoutCount = 17;
using TVKTFieldLayout = std::array<std::int32_t, kFieldLayoutCount>;
enum TStandardField : int {
  sfDataDate, sfOpen, sfHigh, sfLow, sfClose, sfBid, sfAsk, sfVolume, sfOpenInterest, sfOccurrence,
  sfLastTraded, sfNumBuyers, sfNumSellers, sfCumSalesValue, sfIntrinsicValue, sfTimeValue, sfMarginValue
};

struct TFundamentalRecord {
  std::uint8_t Annual = 0;
  std::uint8_t Months = 0;
  std::int32_t ItemId = 0;
  double Value = 0;
  TDateTime Date = 0;
};
using TFundamentalRecordArray = std::vector<TFundamentalRecord>;

// One announced or past split.
struct TStockSplitsDataRecord {
  std::string Code, Symbol, Country;
  TDateTime ExDate = 0, Payable = 0, ExtraDate = 0, Announced = 0;
  std::int32_t Option = 0, Ratio1 = 0, Ratio2 = 0, Adjusted = 0;
};
using TStockSplitsDataArray = std::vector<TStockSplitsDataRecord>;

// Street events of an issuer: passed whole to the fundamentals store, which
// owns the meaning of the parts.
struct TStreetEventDataRec {
  std::vector<std::string> SymbolInfo;
  std::vector<std::vector<std::string>> Parts;  // the eight record arrays, in order
};

// The description of a futures root.
struct TZXQFutureRootItem {
  std::string Description, ExchangeCode, RootSymbol;
  std::int32_t ExchangeNumber = 0;
  std::array<bool, 12> Months{};
};

// Status of a request.
enum : std::uint8_t { rsEndedWithData = 0, rsEndedWithout = 1, rsPending = 2 };

// One unit of work of a provider.
class TRequest {
public:
  explicit TRequest(std::int32_t SequenceNo);
  // Raises "TRequest.Create: Instrument not set!" when the symbol has no instrument.
  TRequest(std::int32_t SequenceNo, TDateTime EndDate, TDateTime StartDate, std::uint8_t Kind, IObserver* Listener,
           const TSymbolRec& Symbol);
  TRequest(const TRequest&) = delete;
  TRequest& operator=(const TRequest&) = delete;

  // "Equity" for a stock, index or extras; the instrument text otherwise.
  std::string SecurityType() const;
  // An option's occurrence counts two less on the server.
  std::int32_t ServerOccurrence() const;
  // "Symbol;Exchange;Occurrence"; for "ROSCOMMAND_OPT(x)" the inner x in
  // place of the symbol, empty when the command is not closed at the end.
  std::string KeyText() const;

  std::int32_t Count = 0;
  std::int32_t CallType = 0;
  std::int32_t ErrorCode = 0;
  std::string ErrorMessage;
  std::int32_t Extra = 0;
  std::unique_ptr<TSymbolData> SymbolData;
  TDateTime StartDate = 0;
  std::uint8_t Instrument = 0;
  TDateTime EndDate = 0;
  TSymbolRec Symbol;
  std::uint16_t ChainKind = 0;
  std::vector<std::string> Lines;
  const void* Image = nullptr;  // the provider's picture, not owned
  std::int32_t SequenceNo = 0;
  std::uint8_t Status = rsPending;
  std::uint8_t Kind = 0;
  std::string KeyPrefix;
  std::vector<IObserver*> Listeners;
  TCallVersionInfo Version;
};

// Owns its requests.
class TRequestList {
public:
  TRequest* Add(std::unique_ptr<TRequest> Request);
  TRequest* GetItem(int Index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Items_.size()); }
  void Delete(int Index);
  std::unique_ptr<TRequest> Extract(TRequest* Request);
  void Clear() { Items_.clear(); }
  // The first request for the symbol: exchange and symbol ignoring case and,
  // when the sought occurrence is not 0, the same occurrence; with
  // MatchChainKind also the same ChainKind. -1 when none.
  int IndexOfSymbol(const TSymbolRec& Symbol, bool MatchChainKind = false, std::uint16_t ChainKind = 0) const;
  TRequest* FindSymbol(const TSymbolRec& Symbol, bool MatchChainKind = false, std::uint16_t ChainKind = 0) const;

private:
  std::vector<std::unique_ptr<TRequest>> Items_;
};

}  // namespace mivo
