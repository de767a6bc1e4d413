#pragma once
// One ABC formation of the ABC points highlighter, as the scan criterion and
// the back-test's trades and stops carry it.
#include "base/DateTime.h"

namespace mivo {

struct TABCFormation {
  TDateTime ADate = 0;
  double APrice = 0;
  TDateTime BDate = 0;
  double BPrice = 0;
  TDateTime CDate = 0;
  double CSecondValue = 0;  // the C bar's other extreme
  double CPrice = 0;
  double StopPrice = 0;   // one point beyond the C bar's extreme
  double EntryPrice = 0;  // one point beyond the C bar's other extreme
  double LimitPrice = 0;  // C plus the entry limit of the A-to-B range
  bool operator==(const TABCFormation&) const = default;
};

}  // namespace mivo
