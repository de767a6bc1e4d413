#pragma once
// The "Turning Points" highlighter: up to four levels of turning points, each
// found on the bars grouped into periods of the level's compression. A period
// is a peak when its highest High is above the highest Highs of the Periods
// periods before it and not below those of the Periods periods after it
// (troughs mirrored with the lowest Low); a period without that many periods
// on both sides is not (yet) a turning point. The turning point lies on the
// first bar of the period that holds the extreme, at that High (Low).
// Only bars within the look-back (days back from the last date, 0 for all)
// and the bar limit (the last bars, 0 for all) are looked at.
#include <array>
#include <memory>
#include <string>

#include "hilites/MIVOCharterHiLites.h"

namespace mivo {

class TExtRegistry;

struct TTurningPointLevel {
  bool Visible = false;
  TDataCompression Compression = dcDaily;
  int Periods = 1;
};

class TTurningPointHiLite : public THiLite {
public:
  // Primary, secondary, tertiary and the fourth level.
  static constexpr int kLevelCount = 4;
  static const char* const LevelNames[kLevelCount];  // "Primary" ... "Quaternary"

  TTurningPointHiLite();
  ~TTurningPointHiLite() override;
  void InitialiseHiLite() override;
  void LoadDefaultSettings() override;
  std::string GetTypeName() const override { return "Turning Points"; }
  std::unique_ptr<THiLite> CreateInstance() const override { return std::make_unique<TTurningPointHiLite>(); }
  void AssignFrom(const THiLite& Source) override;
  using THiLite::AssignFrom;
  void SetSeriesData(TSeriesData* Data) override;
  void Recalculate() override;

  // One row per bar with a turning point: "HighOrLow" (1 peak, 0 trough),
  // then "PrimaryValue" ... "QuaternaryValue", the price of a turning point
  // of that level on the bar, 0 when none. A bar that is a peak at one level
  // and a trough at another shows the peak.
  TSeriesData* GetDisplayData() const override { return DisplayData_.get(); }

  std::array<TTurningPointLevel, kLevelCount> Levels;
  // Days back from the last date that are looked at (0 for all).
  int LookBackDays = 0;
  // The last bars looked at (0 for all).
  int BarLimit = 0;

private:
  void LoadLevels(TExtRegistry& Registry);
  std::unique_ptr<TSeriesData> DisplayData_;
};

}  // namespace mivo
