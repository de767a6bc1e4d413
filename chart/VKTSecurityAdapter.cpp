#include "chart/VKTSecurityAdapter.h"

#include <algorithm>

namespace mivo {

int TVKTSecurityAdapter::ReadRecords(std::vector<TVKTSecurityPriceRecord>& Records, int Count) {
  if (Count <= 0) return 0;
  TVKTDataRecordArray raw(static_cast<std::size_t>(Count));
  const int n = std::clamp(Security_->GetRecords(raw), 0, Count);
  Records.resize(std::max<std::size_t>(Records.size(), static_cast<std::size_t>(n)));
  for (int i = 0; i < n; ++i) {
    const TVKTDataRecord& r = raw[static_cast<std::size_t>(i)];
    Records[static_cast<std::size_t>(i)] = {r.Date, r.Open, r.High, r.Low, r.Close, r.Volume,
                                            static_cast<double>(r.OpenInterest)};
  }
  return n;
}

}  // namespace mivo
