#pragma once
// Reference data from the maker's web services: the scannable combinations
// ("/ClassTree?"), the classification tree ("classifications?"), the
// interest-rate curves ("interestrates") and the currency cross rates
// ("crossrates"). Every store step runs on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/BondRates.h"
#include "core/Dividends.h"
#include "database/SymbolsClassificationTypes.h"
#include "online/MivoThread.h"

namespace mivo {

// The program-wide list of scannable combinations: loaded from
// "ScanableCombinations.dat" in the program folder on first use and kept;
// nullptr while the file is missing (tried again on the next call). Main thread.
const std::vector<std::string>* GetScanableCombinations();
// Forgets the kept list (a new one was downloaded, or the program ends).
void FreeScanableCombinations();
std::string ScanableCombinationsFile();

class TMivoCombinationsThread : public TMivoThread {
public:
  explicit TMivoCombinationsThread(bool createSuspended = true);
  ~TMivoCombinationsThread() override;
  // The names between the "|"; a final "|" adds none. Saves them on the
  // main thread. Failed stays true: users read the saved file.
  void ProcessReply(const std::string& reply) override;
  // Forgets the kept list and writes the names, one a line.
  void SaveCombinations();
  std::vector<std::string> Combinations;
};

class TMivoClassificationsThread : public TMivoThread {
public:
  // Sets the account and machine id itself and asks for the changes since
  // the date recorded under "CLASSIFICATIONS".
  explicit TMivoClassificationsThread(bool createSuspended = true);
  ~TMivoClassificationsThread() override;
  // "FromDate=" + yyyymmdd, or "FromDate=0" for 0.
  void SetFromDate(TDateTime date);
  void ProcessReply(const std::string& reply) override;
  // A list that is not empty replaces the stored class codes, and today is
  // recorded under "CLASSIFICATIONS".
  void StoreClassifications();
  TDownloadedClassificationList Classifications;
  TDateTime FromDate = 0;
};

// Where the interest-rate worker's two store steps go (main thread). The
// default adds unknown countries to the symbols database and the curve's
// rates to its curve lists.
class IInterestRateSink {
public:
  virtual ~IInterestRateSink() = default;
  virtual void StoreCurve(const std::string& countryCode, const std::string& countryName, std::int32_t countryId,
                          const TBondRate& curve) = 0;
  virtual void StoreTermFlags(const std::string& countryCode, const std::string& countryName,
                              std::int32_t countryId, const TBondRate& curve) = 0;
};
// nullptr restores the default.
void SetInterestRateSink(IInterestRateSink* sink);

// The terms a curve element may carry, shortest first.
const std::vector<std::string>& InterestRateTerms();

class TMivoInterestRatesThread : public TMivoThread {
public:
  explicit TMivoInterestRatesThread(bool createSuspended = true);
  ~TMivoInterestRatesThread() override;
  void ProcessReply(const std::string& reply) override;
  TBondRate Curve;
  std::string CountryCode;
  std::string CountryName;
  std::int32_t CountryId = 0;
};

class TMivoCrossRatesThread : public TMivoThread {
public:
  explicit TMivoCrossRatesThread(bool createSuspended = true);
  ~TMivoCrossRatesThread() override;
  void ProcessReply(const std::string& reply) override;
  // Hands the element's rate to the main database.
  void StoreRate();
  std::string BaseCurrency;
  std::string CrossCurrency;
  double Rate = 0;
  TDateTime Date = 0;
};

}  // namespace mivo
