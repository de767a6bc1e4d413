#pragma once
// The scan service's request document: the markets to search as groups and,
// per criterion and group, the criterion's own record, or for a preset scan
// one record per group naming the scan.
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "scanner/ScannerItems.h"

namespace mivo {

struct TScanSearchGroup {
  std::string Instrument, Country, Exchange, P1, P2;
};

// Attribute values as the request carries them: "&", "<", ">", a double
// quote and a literal "|" (the quote character the request is sent with)
// escaped; others unchanged.
std::string EscapeRequestAttribute(const std::string& Value);

class TServerScanRequest {
public:
  // A group equal to one held (instrument, country and exchange, letter case
  // ignored) adds its P1 and P2 texts to that group instead.
  void AddGroup(const TScanSearchGroup& Group);
  // "co=|..| e=|..| inst=|..| P1=|..| P2=|..|".
  static std::string GroupKey(const TScanSearchGroup& Group);
  std::string Build() const;

  const TScannerCriteriaItemList* Criteria = nullptr;
  bool Predefined = false;
  std::string ScanName;  // the file name without folder and extension
  TDateTime Date = 0;    // 0: the current data
  std::vector<TScanSearchGroup> Groups;
};

}  // namespace mivo
