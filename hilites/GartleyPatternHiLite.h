#pragma once
// The "Gartley Pattern" highlighter: five alternating swing points X, A, B,
// C, D on the swings (SwingPeriods) of the last MaxDataBars bars grouped
// into periods of the swing compression. Bullish: X low, A high, B low,
// C high, D low; bearish mirrors it. The swing still in progress counts, so
// the newest point can be a D.
// Ratio rules, each within its tolerance (per cent of the ratio aimed at):
// - AB: |A - B| is 61.8% of |X - A|;
// - BC: |B - C| is 61.8% to 78.6% of |A - B|;
// - CD: |C - D| is 127% to 161.8% of |B - C|;
// - AD: |A - D| is 78.6% of |X - A|;
// - AB = CD: |C - D| equals |A - B|.
// A pattern is reported when AB and BC hold and B and D lie between X and A
// (C beyond B toward A); it is complete when CD, AD and AB = CD hold too.
// With MaxXATurns k, A may lie up to k turns (2k swing points) after X when
// X and A stay the extremes of the points between them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hilites/MIVOCharterHiLites.h"

namespace mivo {

class TExtRegistry;

struct TGartleyPatternResult {
  TDateTime DDate = 0;
  bool Complete = false;
  double X = 0, A = 0, B = 0, C = 0, D = 0;
};
using TGartleyPatternResults = std::vector<TGartleyPatternResult>;

class TGartleyPatternHiLite : public THiLite {
public:
  static const char* const CompressionNames[5];  // "Daily" ... "Yearly"

  TGartleyPatternHiLite();
  ~TGartleyPatternHiLite() override;
  std::string GetTypeName() const override { return "Gartley Pattern"; }
  std::unique_ptr<THiLite> CreateInstance() const override { return std::make_unique<TGartleyPatternHiLite>(); }
  void AssignFrom(const THiLite& Source) override;
  using THiLite::AssignFrom;
  // Reads the settings from the kind's key, each with its default.
  void LoadDefaultSettings() override;
  void SetSeriesData(TSeriesData* Data) override;
  void Recalculate() override;
  // "\"SeriesName=Gartley Pattern\"".
  std::string SeriesDefinition() const;

  int MaxDataBars = 100;
  int SwingPeriods = 1;
  int SwingCompression = 0;  // 0 Daily ... 4 Yearly
  std::string SwingCompressionText = "Daily";
  int ToleranceAB = 10, ToleranceBC = 10, ToleranceCD = 10, ToleranceAD = 10, ToleranceABEqualCD = 10;
  int MaxXATurns = 0;
  bool DisplayIncomplete = false;

  const TGartleyPatternResults& BullishResults() const { return Bullish_; }
  const TGartleyPatternResults& BearishResults() const { return Bearish_; }
  // Replaces the search (given the prices, fills the bullish and bearish lists).
  std::function<void(TSeriesData& Prices, TGartleyPatternResults& Bullish, TGartleyPatternResults& Bearish)>
      ResultFinder;

private:
  void LoadSettings(TExtRegistry& Registry);
  TGartleyPatternResults Bullish_, Bearish_;
};

}  // namespace mivo
