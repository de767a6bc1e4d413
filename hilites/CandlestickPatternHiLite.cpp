#include "hilites/CandlestickPatternHiLite.h"

#include <algorithm>
#include <cmath>

namespace mivo {

const TCandlestickPattern TCandlestickPatternHiLite::Patterns[kPatternCount] = {
    {"Shooting Star", "SS", cpkBearish, 2},
    {"Hanging Man", "HM", cpkBearish, 3},
    {"Hammer", "H", cpkBullish, 3},
    {"Inverted Hammer", "IH", cpkBullish, 3},
    {"Bullish Spinning Top", "BuST", cpkBullish, 1},
    {"Bearish Spinning Top", "BeST", cpkBearish, 1},
    {"Doji", "D", cpkReversal, 1},
    {"Bearish Engulfing Pattern", "BeE", cpkBearish, 3},
    {"Bullish Engulfing Pattern", "BuE", cpkBullish, 3},
    {"Dark Cloud Cover", "DCC", cpkBearish, 4},
    {"Piercing Pattern", "PP", cpkBullish, 4},
    {"Harami", "Ha", cpkReversal, 2},
    {"Evening Star", "ES", cpkBearish, 4},
    {"Morning Star", "MS", cpkBullish, 4},
    {"Tweezer Top", "TT", cpkBearish, 3},
    {"Tweezer Bottom", "TB", cpkBullish, 3},
    {"Upside Tasuki", "UT", cpkBullish, 4},
    {"Downside Tasuki", "DT", cpkBearish, 4},
    {"Rising Three", "R3", cpkBullish, 6},
    {"Falling Three", "F3", cpkBearish, 6},
};

namespace {

using TBar = TCandlestickPatternHiLite::TBar;

double Body(const TBar& b) { return std::fabs(b.Close - b.Open); }
double Range(const TBar& b) { return b.High - b.Low; }
double Top(const TBar& b) { return std::max(b.Open, b.Close); }
double Bottom(const TBar& b) { return std::min(b.Open, b.Close); }
double Upper(const TBar& b) { return b.High - Top(b); }
double Lower(const TBar& b) { return Bottom(b) - b.Low; }
double Mid(const TBar& b) { return (b.Open + b.Close) / 2; }
bool White(const TBar& b) { return b.Close > b.Open; }
bool Black(const TBar& b) { return b.Close < b.Open; }
bool LongBody(const TBar& b) { return Range(b) > 0 && Body(b) >= 0.6 * Range(b); }
bool HammerShape(const TBar& b) {
  return Body(b) > 0 && Lower(b) >= 2 * Body(b) && Upper(b) <= 0.1 * Range(b);
}
bool InvertedShape(const TBar& b) {
  return Body(b) > 0 && Upper(b) >= 2 * Body(b) && Lower(b) <= 0.1 * Range(b);
}
bool SpinningTop(const TBar& b) {
  const double r = Range(b), body = Body(b);
  return r > 0 && body > 0.1 * r && body <= 0.3 * r && Upper(b) > body && Lower(b) > body;
}
bool Near(double a, double b) { return std::fabs(a - b) <= 0.001 * std::fabs(b); }

}  // namespace

TCandlestickPatternHiLite::TCandlestickPatternHiLite() { InitialiseHiLite(); }
TCandlestickPatternHiLite::~TCandlestickPatternHiLite() = default;

std::string TCandlestickPatternHiLite::SeriesDefinition() const { return "\"SeriesName=" + GetTypeName() + "\""; }

int TCandlestickPatternHiLite::PatternDepth() const {
  int depth = 0;
  for (const TCandlestickPattern& p : Patterns) depth = std::max(depth, p.Bars);
  return depth;
}

bool TCandlestickPatternHiLite::Matches(int Index, const std::vector<TBar>& Bars, int Bar) {
  if (Index < 0 || Index >= kPatternCount || Bar < Patterns[Index].Bars - 1 || Bar >= static_cast<int>(Bars.size()))
    return false;
  // b(k): k bars before the completing bar.
  auto b = [&](int k) -> const TBar& { return Bars[static_cast<std::size_t>(Bar - k)]; };
  switch (Index) {
    case 0: return White(b(1)) && InvertedShape(b(0)) && Bottom(b(0)) >= b(1).Close;
    case 1: return b(1).Close > b(2).Close && HammerShape(b(0)) && b(0).High >= b(1).High;
    case 2: return b(1).Close < b(2).Close && HammerShape(b(0)) && b(0).Low <= b(1).Low;
    case 3: return b(1).Close < b(2).Close && InvertedShape(b(0)) && Top(b(0)) <= b(1).Close;
    case 4: return White(b(0)) && SpinningTop(b(0));
    case 5: return Black(b(0)) && SpinningTop(b(0));
    case 6: return Range(b(0)) > 0 && Body(b(0)) <= 0.1 * Range(b(0));
    case 7:
      return b(1).Close > b(2).Close && White(b(1)) && Black(b(0)) && b(0).Open >= b(1).Close &&
             b(0).Close <= b(1).Open && Body(b(0)) > Body(b(1));
    case 8:
      return b(1).Close < b(2).Close && Black(b(1)) && White(b(0)) && b(0).Open <= b(1).Close &&
             b(0).Close >= b(1).Open && Body(b(0)) > Body(b(1));
    case 9:
      return b(2).Close > b(3).Close && White(b(1)) && LongBody(b(1)) && b(0).Open > b(1).High &&
             b(0).Close < Mid(b(1)) && b(0).Close > b(1).Open;
    case 10:
      return b(2).Close < b(3).Close && Black(b(1)) && LongBody(b(1)) && b(0).Open < b(1).Low &&
             b(0).Close > Mid(b(1)) && b(0).Close < b(1).Open;
    case 11:
      return Body(b(1)) > Body(b(0)) && Top(b(0)) < Top(b(1)) && Bottom(b(0)) > Bottom(b(1)) &&
             ((White(b(1)) && Black(b(0))) || (Black(b(1)) && White(b(0))));
    case 12:
      return b(2).Close > b(3).Close && White(b(2)) && LongBody(b(2)) && Body(b(1)) <= 0.3 * Body(b(2)) &&
             Bottom(b(1)) > b(2).Close && Black(b(0)) && b(0).Close < Mid(b(2));
    case 13:
      return b(2).Close < b(3).Close && Black(b(2)) && LongBody(b(2)) && Body(b(1)) <= 0.3 * Body(b(2)) &&
             Top(b(1)) < b(2).Close && White(b(0)) && b(0).Close > Mid(b(2));
    case 14: return b(1).Close > b(2).Close && White(b(1)) && Black(b(0)) && Near(b(0).High, b(1).High);
    case 15: return b(1).Close < b(2).Close && Black(b(1)) && White(b(0)) && Near(b(0).Low, b(1).Low);
    case 16:
      return b(2).Close > b(3).Close && White(b(2)) && White(b(1)) && b(1).Low > b(2).High && Black(b(0)) &&
             b(0).Open > b(1).Open && b(0).Open < b(1).Close && b(0).Close > b(2).High && b(0).Close < b(1).Low;
    case 17:
      return b(2).Close < b(3).Close && Black(b(2)) && Black(b(1)) && b(1).High < b(2).Low && White(b(0)) &&
             b(0).Open < b(1).Open && b(0).Open > b(1).Close && b(0).Close < b(2).Low && b(0).Close > b(1).High;
    case 18:
    case 19: {
      const bool up = Index == 18;
      const TBar& first = b(4);
      if (!(up ? b(4).Close > b(5).Close : b(4).Close < b(5).Close)) return false;
      if (!(up ? White(first) : Black(first)) || !LongBody(first)) return false;
      for (int k = 1; k <= 3; ++k)
        if (Body(b(k)) > 0.5 * Body(first) || b(k).High > first.High || b(k).Low < first.Low) return false;
      return up ? White(b(0)) && b(0).Close > first.Close : Black(b(0)) && b(0).Close < first.Close;
    }
    default: return false;
  }
}

void TCandlestickPatternHiLite::SetSeriesData(TSeriesData* Data) {
  THiLite::SetSeriesData(Data);
  Recalculate();
}

void TCandlestickPatternHiLite::Recalculate() {
  Results_.clear();
  TSeriesData* data = GetSeriesData();
  if (!data) return;
  if (ResultFinder) {
    Results_ = ResultFinder(*data);
    return;
  }
  const int o = data->IndexOfField("Open"), h = data->IndexOfField("High"), l = data->IndexOfField("Low"),
            c = data->IndexOfField("Close");
  std::vector<TBar> bars;
  data->WalkRecords([&](TDateTime date, const double* v, int n) {
    auto at = [&](int i) { return i >= 0 && i < n ? v[i] : 0.0; };
    bars.push_back({date, at(o), at(h), at(l), at(c)});
  });
  for (int i = 0; i < static_cast<int>(bars.size()); ++i)
    for (int p = 0; p < kPatternCount; ++p)
      if (Matches(p, bars, i)) Results_.push_back({bars[static_cast<std::size_t>(i)].Date, Patterns[p].DisplayName});
}

}  // namespace mivo
