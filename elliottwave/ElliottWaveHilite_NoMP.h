#pragma once
// "Elliott Wave (Long Range)": the Elliott-wave count run across major
// swings. It is the standard highlighter with two differences in the count
// (no restart at a confirmed major point; point 4 kept on the bar that meets
// its conditions when no higher-degree turn follows point 3), its own
// defaults key, help and pictures. Charts only: the scanner and the
// back-tester use the standard kind.
#include "elliottwave/ElliottWaveHiLite.h"

namespace mivo {

class TElliottWaveHiLite_NoMP : public TElliottWaveHiLite {
public:
  static constexpr const char* kTypeName = "Elliott Wave (Long Range)";
  TElliottWaveHiLite_NoMP() : TElliottWaveHiLite(true) {}
  std::unique_ptr<THiLite> CreateInstance() const override { return std::make_unique<TElliottWaveHiLite_NoMP>(); }
  std::string GetTypeName() const override { return kTypeName; }
  std::string GetTitle() const override;
};

}  // namespace mivo
