#pragma once
// The "Candlestick Pattern Identifier" highlighter: the twenty textbook
// candlestick patterns, each tested on the bar that completes it (bar 0) and
// the bars before it (bar 1 the one before, ...), as many as its depth. Per
// bar: body |C - O|, range H - L, upper shadow H - max(O, C), lower shadow
// min(O, C) - L, white C > O, black C < O, long: body at least 60% of the
// range; mid: the middle of the body. A hammer shape has a lower shadow at
// least twice a body above 0 and an upper shadow at most 10% of the range;
// an inverted shape mirrors it.
// - Doji (1): body at most 10% of a range above 0.
// - Bullish / Bearish Spinning Top (1): white / black, body above 10% and at
//   most 30% of the range, both shadows longer than the body.
// - Shooting Star (2): bar 1 white; bar 0 inverted, its body at or above C1.
// - Hanging Man (3): C1 > C2; bar 0 a hammer shape with H0 >= H1.
// - Hammer (3): C1 < C2; bar 0 a hammer shape with L0 <= L1.
// - Inverted Hammer (3): C1 < C2; bar 0 inverted, its body at or below C1.
// - Bearish / Bullish Engulfing (3): C1 > C2 (<); bar 1 white (black), bar 0
//   black (white) with a larger body covering bar 1's.
// - Dark Cloud Cover (4): C2 > C3; bar 1 long white; O0 > H1, O1 < C0 < mid1.
//   Piercing Pattern (4) mirrors it: C2 < C3; bar 1 long black; O0 < L1,
//   mid1 < C0 < O1.
// - Harami (2): bar 0's body inside bar 1's larger body, other colour.
// - Evening Star (4): C2 > C3; bar 2 long white; body1 at most 30% of body2
//   and above C2; bar 0 black closing below mid2. Morning Star mirrors it.
// - Tweezer Top (3): C1 > C2; bar 1 white, bar 0 black, highs within 0.1%.
//   Tweezer Bottom mirrors it with the lows.
// - Upside Tasuki (4): C2 > C3; bars 2 and 1 white, L1 > H2; bar 0 black
//   opening inside body1 and closing inside the gap. Downside mirrors it.
// - Rising Three (6): C4 > C5; bar 4 long white; bars 3 to 1 with bodies at
//   most half of body4 inside bar 4's range; bar 0 white, C0 > C4. Falling
//   Three mirrors it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hilites/MIVOCharterHiLites.h"

namespace mivo {

// 0 reversal, 1 bullish, 2 bearish.
enum TCandlestickPatternKind : int { cpkReversal = 0, cpkBullish = 1, cpkBearish = 2 };

struct TCandlestickPattern {
  const char* DisplayName;
  const char* ShortName;
  int Kind;
  int Bars;  // the bars its definition covers
};

struct TCompletedPatternItem {
  TDateTime Date = 0;
  std::string PatternName;
};
using TResultsList = std::vector<TCompletedPatternItem>;

class TCandlestickPatternHiLite : public THiLite {
public:
  static constexpr int kPatternCount = 20;
  static const TCandlestickPattern Patterns[kPatternCount];

  TCandlestickPatternHiLite();
  ~TCandlestickPatternHiLite() override;
  std::string GetTypeName() const override { return "Candlestick Pattern Identifier"; }
  std::unique_ptr<THiLite> CreateInstance() const override { return std::make_unique<TCandlestickPatternHiLite>(); }
  void SetSeriesData(TSeriesData* Data) override;
  void Recalculate() override;
  // "\"SeriesName=Candlestick Pattern Identifier\"".
  std::string SeriesDefinition() const;
  // The largest number of bars any pattern covers.
  int PatternDepth() const;
  // Whether pattern Index completes on bar Bar of the bars given (oldest first).
  struct TBar {
    TDateTime Date;
    double Open, High, Low, Close;
  };
  static bool Matches(int Index, const std::vector<TBar>& Bars, int Bar);

  // The completed patterns of the last calculation, oldest bar first, then in pattern order.
  const TResultsList& Results() const { return Results_; }
  // Replaces the search (given the prices, answers the results).
  std::function<TResultsList(TSeriesData& Prices)> ResultFinder;

private:
  TResultsList Results_;
};

}  // namespace mivo
