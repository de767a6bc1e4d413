#pragma once
// The base of every broker object: the trace switch, a tag and the text and
// code helpers that the program and the plug-ins share. Also the per-account
// timed lock and the tick clock.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "broking/BrokingTypes.h"
#include "core/ObserverSubjectInterfaces.h"

namespace mivo::broking {

MIVO_DECLARE_EXCEPTION(EBrokerError, Exception);

// Milliseconds of a monotonic clock cut to 32 bits; compare with TicksSince.
std::uint32_t TickCount();
inline std::uint32_t TicksSince(std::uint32_t then) { return TickCount() - then; }

// A new GUID in its braced text form.
std::string NewGuidText();

// True when "debug.txt" lies in the program's folder (looked up once).
bool BrokerTraceEnabled();
// Writes Format("Thread: %d, %s") to the debug log, whatever the switch.
void WriteTraceLine(const std::string& text);

class TBrokerBase : public TSimpleSubject {
public:
  TBrokerBase();
  ~TBrokerBase() override = default;

  void Trace(const std::string& text) const;

  static std::string CountryName(int country) { return CountryEnumName(country); }
  static std::string ExchangeName(int exchange) { return ExchangeEnumName(exchange); }
  static std::string InstrumentTypeName(int kind) { return InstrumentEnumName(kind); }
  static TBCountry CountryFromName(const std::string& text);
  static TBInstrumentType InstrumentTypeFromName(const std::string& text);
  static std::string InstrumentTypeText(int kind);
  static std::string CountryToCode(int country);
  static TBExchange DefaultExchangeOfCountry(int country);
  static std::string ActionCode(int action);
  static std::string DurationCode(int duration);
  static std::string PriceTypeText(int priceType);
  static std::string OrderStatusText(int status);
  static int OrderStatusImageIndex(int status);
  static std::string StrategyText(int strategy);
  static std::string EventKindText(int kind);
  static std::string MonthCode(int month);
  static bool IsBuyAction(int action);
  static bool IsSellAction(int action);
  // Raises EBrokerError on an empty text.
  static bool StringToBool(const std::string& text);
  static std::int32_t TextToInt(const std::string& text);
  static std::int64_t TextToCurrency(const std::string& text);  // ten-thousandths
  static std::string TrimTrailingSeparator(const std::string& text, const std::string& separator);
  static std::string ErrorText(const char* text);
  // "yyyy-mm-ddThh:nn:ss.fffffff+hh:mm" to universal time.
  static TDateTime ParseBrokerDateTime(const std::string& text);
  static TDateTime ParseBrokerDateTimeNoZone(const std::string& text);

  bool FDebug = false;
  std::int32_t FTag = 0;
};

// A lock per account id shared by the whole process (one program runs per
// user), taken with a time limit.
class TMutex {
public:
  explicit TMutex(const std::string& name);
  ~TMutex();
  TMutex(const TMutex&) = delete;
  TMutex& operator=(const TMutex&) = delete;
  // True only when the lock was obtained within the limit.
  bool Wait(std::uint32_t milliseconds);
  // Raises EBrokerError when the calling thread does not hold it.
  void Release();
  const std::string& Name() const { return FName; }

private:
  struct TShared;
  std::shared_ptr<TShared> FHandle;
  std::string FName;
};

}  // namespace mivo::broking
