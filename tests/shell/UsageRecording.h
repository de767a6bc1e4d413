#pragma once
// Window tests that check which activity numbers a command records.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "settings/FeatureUsage.h"
#include "settings/NeighbourServices.h"

namespace mivo::test {

// Every usage controller made from now on appends its activity numbers to
// usage; the one made before is dropped so the next command makes one.
inline void RecordUsageInto(std::vector<std::int32_t>& usage) {
  NeighbourServices().UsageFactory = [&usage](const std::string&, std::int32_t, const std::string&) {
    struct R : IFeatureUsageController {
      std::vector<std::int32_t>* out;
      void RecordFeatureUsage(std::int32_t a) override { out->push_back(a); }
    };
    auto r = std::make_unique<R>();
    r->out = &usage;
    return r;
  };
  FreeUsageController();
}

}  // namespace mivo::test
