#pragma once
// What security-bound series data need of a security object of a price
// database: its identity, its data frequency, a bulk read of its price
// records, a release and the observer protocol. The data-format contract's
// security objects are handed to the chart engine through this interface.
#include <cstdint>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/ObserverSubjectInterfaces.h"

namespace mivo {

// One price record as the bulk read gives it.
struct TVKTSecurityPriceRecord {
  TDateTime Date = 0;
  double Open = 0, High = 0, Low = 0, Close = 0;
  std::int64_t Volume = 0;
  double OpenInterest = 0;
};

// Data frequency codes of the data-format contract.
enum : std::uint8_t {
  kFrequencyTick = 0, kFrequencyMinute = 1, kFrequencyDaily = 2, kFrequencyWeekly = 3,
  kFrequencyMonthly = 4, kFrequencyYearly = 5, kFrequencyUnknown = 6, kFrequencySnapshot = 7
};

class TVKTSecuritySource : public ISubject {
public:
  ~TVKTSecuritySource() override = default;
  virtual std::string GetSymbol() const = 0;
  virtual std::string GetName() const = 0;
  virtual std::string GetExchange() const = 0;
  virtual std::int32_t GetOccurrence() const = 0;
  virtual TDateTime GetFirstDate() const = 0;  // 0 without data
  virtual TDateTime GetLastDate() const = 0;
  virtual std::uint8_t GetDataFrequency() const = 0;
  virtual int GetRecordCount() const = 0;
  // Reads up to Count records into Records (resized by the caller); answers
  // how many were read.
  virtual int ReadRecords(std::vector<TVKTSecurityPriceRecord>& Records, int Count) = 0;
  virtual void Release() = 0;
};

}  // namespace mivo
