#pragma once
// The latest market quote of one security: 13 value slots with the tick at
// which each last changed (changed values flash for two seconds), the
// security's record and its exchange's time offset, and the requests that
// keep it current through the remote-data router.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "core/DataProviderUnit.h"
#include "base/DateTime.h"
#include "core/MivoConstants.h"
#include "core/SymbolListUnit.h"

namespace mivo {

class IObserver;

// How long a changed slot shows as changed.
inline constexpr std::uint64_t kQuoteFlashMilliseconds = 2000;

// The millisecond tick count the change ticks are taken from. Tests install
// their own clock; the previous source is answered.
using TTickSource = std::function<std::uint64_t()>;
TTickSource SetQuoteTickSource(TTickSource Source);
std::uint64_t QuoteTickCount();

// What a quote asks of the symbols database and the price-data services; the
// shell installs them. Empty members give: offset 0, nothing completed, no
// instrument, data not out of date.
struct TQuoteServices {
  std::function<double(const std::string& Exchange)> ExchangeTimeOffset;
  std::function<bool(TSymbolRec& Record)> CompleteSymbolRec;
  std::function<void(const TSymbolRec& Record, std::string& Instrument)> GetInstrument;
  std::function<bool(const std::string& Exchange, bool AfterClose, TDateTime LastDate)> IsDataOutOfDate;
  // The close of the last local daily bar dated before the day; 0 when none.
  std::function<double(const TSymbolRec& Record, TDateTime Day)> LocalCloseBefore;
};
TQuoteServices& QuoteServices();

// Green above 0, black at 0, red below.
TColor ChangeColor(double Value);
// "Up", "Down", "No Change"; empty for 0 and unknown directions.
std::string QuoteDirectionText(int Direction);

class TQuote {
public:
  explicit TQuote(const TSymbolRec& Record);
  static std::unique_ptr<TQuote> CreateForSymbol(const std::string& Symbol, const std::string& Exchange,
                                                 std::int32_t Occurrence, const std::string& Instrument,
                                                 const std::string& Description);
  virtual ~TQuote() = default;

  // The slot number is taken modulo 128; a slot past the 13 reads 0.
  double GetValue(int Slot) const;
  // True (and the slot's change tick set) when the value differs from the stored one.
  bool SetValue(int Slot, double Value);
  int GetKindValue() const;
  double GetChange() const;
  double GetChangeFromOpen() const;
  double GetQuoteChangeRatio() const;
  double GetQuoteChangeRatioFromOpen() const;
  // 1 up, 2 down, 3 unchanged (also without a previous close).
  int GetQuoteDirection() const;
  std::string FormatQuoteDateTime() const;
  TDateTime GetQuoteLocalDateTime() const;
  std::string FormatQuoteLocalDateTime() const;
  // Leaves Value unchanged for a name it does not know.
  void GetQuoteValueByFieldName(const std::string& Name, bool TickMode, double& Value) const;

  virtual TColor GetFieldColor(TMivoDisplayField Field) const;
  bool QuoteFieldChangedRecently(TMivoDisplayField Field) const;
  std::uint64_t ElapsedSinceChange(int Slot) const;
  bool QuoteValuesSettled() const;

  // Nothing for the same security; another one is copied and the values cleared.
  void SetSymbolRec(const TSymbolRec& Record);
  void SetActive(bool Value, IObserver* Owner, std::uint8_t Periodicity, bool ExtraFlag);
  // Whether a request went out: with no data service taking it, no reply will come.
  virtual bool RequestUpdate(IObserver* Owner, bool ExtraFlag);
  bool RefreshFromRemoteData();

  double TimeOffset = 0;
  std::uint8_t InstrumentKind = 0;
  TDateTime LastDataDate = -1;  // -1: the owner holds no records yet
  TQuoteValues Values{};
  bool Active = false;
  TSymbolRec Symbol;
  std::array<std::uint64_t, kQuoteValueCount> ChangeTicks{};

protected:
  TQuote() = default;
  void Initialise();
  void CompleteInstrument();
};

// Owns its quotes.
class TQuoteList {
public:
  int Add(std::unique_ptr<TQuote> Quote);
  TQuote* GetItem(int Index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Items_.size()); }
  // The first quote of the same security; nullptr when none.
  TQuote* FindBySymbolRec(const TSymbolRec& Record) const;
  void SetActive(bool Value, IObserver* Owner);

  bool Active = false;

private:
  std::vector<std::unique_ptr<TQuote>> Items_;
};

}  // namespace mivo
