#pragma once
// "Time Swing": swings that turn after one bar or after n bars in a row.
#include "chart/MIVOCharterMainSwingSeries.h"

namespace mivo {

class TTimeSwingSeries : public TSwingSeries {
public:
  TTimeSwingSeries();
  int GetHelpContext() const override { return 1685; }
  std::string GetShortName() const override;
  std::string GetTypeName() const override { return "Time Swing"; }
  std::string GetTitle() const override;
  void CalculateSwings() override;

  int TimePeriods() const;
};

class TTimeSwingSeriesAgent : public TMainSeriesAgent {
public:
  TTimeSwingSeriesAgent();
};

// Registers "Time Swing" once.
void RegisterTimeSwingSeries();

}  // namespace mivo
