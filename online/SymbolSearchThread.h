#pragma once
// The symbol search of the maker's data-on-demand service ("symbolsearch"):
// a reply of security records ("r"), futures roots ("fr") and, when asked
// for, symbol classifications ("scl"), each value an element of its own.
#include <cstdint>
#include <string>

#include "core/SymbolListUnit.h"
#include "database/SymbolsClassificationTypes.h"
#include "online/MivoThread.h"

namespace mivo {

class TMivoSymbolSearchThread : public TMivoThread {
public:
  explicit TMivoSymbolSearchThread(bool createSuspended = true);
  ~TMivoSymbolSearchThread() override;

  // "<?xml version=|1.0| standalone=|yes| ?><ScanParams><S1>" + criteria +
  // "</S1>" + s2 part + "</ScanParams>".
  static std::string MakeRequest(const std::string& criteria, const std::string& s2Part = std::string());

  // The caller's lists; the three first are required.
  TFutureListEx* FuturesList = nullptr;
  TSymbolListEx* SecurityList = nullptr;
  TSymbolListEx* ProviderList = nullptr;
  TSymbolClassificationList* Classifications = nullptr;  // optional
  std::int32_t Today = 0;

  // Reads a reply into the lists. Records whose values cannot be converted
  // carry the error text "Convert Error": dropped, unless a provider names them.
  void ProcessReply(const std::string& reply) override;
};

}  // namespace mivo
