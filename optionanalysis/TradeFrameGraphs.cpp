#include "optionanalysis/TradeFrameGraphs.h"

#include <algorithm>
#include <cmath>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "options/OptionModelUnit.h"

namespace mivo {

TDeviationArray InitialDeviations() {
  TDeviationArray d{};
  for (int i = 0; i < kDeviationCount; ++i) {
    TStandardDeviation& e = d[static_cast<std::size_t>(i)];
    e.Deviations = i / 2.0 + 0.5;
    e.Caption = FormatFloat("0.# Standard Deviations", e.Deviations);
  }
  return d;
}

void ComputeDeviations(TDeviationArray& deviations, int days, double price, double volatility) {
  if (volatility == -1) return;
  for (int i = 0; i < kDeviationCount; ++i) {
    TStandardDeviation& e = deviations[static_cast<std::size_t>(i)];
    e.Deviations = i / 2.0 + 0.5;
    e.PriceUp = StdDevPriceUp(days, e.Deviations, price, volatility);
    e.PriceDown = StdDevPriceDown(days, e.Deviations, price, volatility);
    e.Caption = FormatFloat("0.# Standard Deviations", e.Deviations);
  }
}

std::vector<std::pair<int, int>> DeviationBarPlaces(double stdDevCount, int start) {
  std::vector<std::pair<int, int>> places;
  for (int i = kDeviationCount - 1; i >= 0; --i)
    if (i / 2.0 + 0.5 <= stdDevCount) places.emplace_back(i, start + 10 * static_cast<int>(places.size()));
  return places;
}

bool AcceptsStandardDeviations(double x) { return x >= 0.5 && x <= 6; }

int DaySpacing(std::int32_t day, std::int32_t evaluationDate, int enabledLines) {
  if (day < 1 || enabledLines < 2) return 0;
  return (day - evaluationDate) / (enabledLines - 1);
}

TPriceHistory WalkPriceHistory(const TMIVOPriceDataRecordArray& records, std::int32_t upTo, int months,
                               const TCandle* todayQuote) {
  TPriceHistory h;
  int at = static_cast<int>(records.size()) - 1;
  if (upTo != -1)
    while (at >= 0 && std::floor(records[static_cast<std::size_t>(at)].Date) > upTo) --at;
  if (at < 0) {
    if (todayQuote) h.Candles.push_back(*todayQuote);
    return h;
  }
  const TMIVOPriceDataRecord& last = records[static_cast<std::size_t>(at)];
  const TDateTime start = IncMonth(std::floor(last.Date), -months);
  h.HighestClose = h.LowestClose = last.Close;
  for (int i = at; i >= 0 && records[static_cast<std::size_t>(i)].Date > start; --i) {
    const TMIVOPriceDataRecord& r = records[static_cast<std::size_t>(i)];
    h.Candles.push_back({std::floor(r.Date), r.Open, r.High, r.Low, r.Close});
    h.HighestClose = std::max(h.HighestClose, r.Close);
    h.LowestClose = std::min(h.LowestClose, r.Close);
  }
  std::reverse(h.Candles.begin(), h.Candles.end());
  if (todayQuote) h.Candles.push_back(*todayQuote);
  return h;
}

TPriceRange ComputePriceRange(const TPriceRangeInput& in) {
  TPriceRange r;
  if (in.Volatility != -1) {
    r.High = StdDevPriceUp(in.Days, in.StdDevCount, in.LastPrice, in.Volatility);
    r.Low = StdDevPriceDown(in.Days, in.StdDevCount, in.LastPrice, in.Volatility);
  } else {
    r.Low = in.LowestClose;
    r.High = in.HighestClose;
  }
  if (in.PriceChartShown && in.HighestClose != 0) {
    r.Low = std::min(r.Low, in.LowestClose);
    r.High = std::max(r.High, in.HighestClose);
  }
  if (in.AlwaysShowStrikes)
    for (double k : in.Strikes)
      if (k > 0) {
        r.Low = std::min(r.Low, k);
        r.High = std::max(r.High, k);
      }
  r.Low = std::max(0.01, r.Low);
  if (r.High == 0) r.High = r.Low + 100;
  r.Step = (r.High - r.Low) / kPricePoints;
  r.Low += in.Nudge * r.Step * 5;
  r.High += in.Nudge * r.Step * 5;
  return r;
}

std::array<std::int32_t, kProfitLineCount> ProfitLineDays(std::int32_t expiry, int spacing,
                                                          const std::array<bool, kProfitLineCount>& computed,
                                                          const std::array<int, kProfitLineCount>& daysToExp,
                                                          std::int32_t day0, std::int32_t today) {
  std::array<std::int32_t, kProfitLineCount> days;
  days.fill(today);
  int c = 0;
  for (int n = kProfitLineCount - 1; n >= 0; --n) {
    const auto i = static_cast<std::size_t>(n);
    if (!computed[i]) continue;
    if (n == 0)
      days[i] = day0;
    else if (expiry != 0 && daysToExp[i] != 0)
      days[i] = expiry - daysToExp[i];
    else
      days[i] = expiry - spacing * c;
    ++c;
  }
  return days;
}

TProfitLine SampleProfitLine(const TPriceRange& range, const std::vector<double>& strikes, bool hasLegs,
                             double netAmount, double lastPrice, const std::function<double(double)>& profitAt) {
  TProfitLine line;
  const std::size_t n = kPricePoints + strikes.size() + 1;
  line.Points.reserve(n);
  bool armed = hasLegs && netAmount < 0;
  const double level = std::fabs(netAmount);
  double current = range.Low;
  std::size_t nextStrike = 0;
  double g = 0, h = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double price;
    if (nextStrike < strikes.size() && current > strikes[nextStrike]) {
      price = strikes[nextStrike++];
    } else {
      price = current;
      current += range.Step;
    }
    const double p = profitAt(price);
    line.Points.push_back({price, p});
    double lastRead = p;
    if (armed && i > 0 && ((g < level && level <= p) || (g > level && level >= p))) {
      const long steps = std::lround((price - h) * 100);
      const double base = std::trunc(h * 100) / 100;
      double v = h, previous = std::fabs(level - g);
      for (long k = 1; k <= steps; ++k) {
        const double at = base + k / 100.0;
        lastRead = profitAt(at);
        const double distance = std::fabs(level - lastRead);
        if (distance > previous) break;
        previous = distance;
        v = at;
      }
      line.DoublingPrice = v;
      if (lastPrice != 0) line.PercentToDouble = (v / lastPrice - 1) * 100;
      armed = false;
    }
    g = lastRead;
    h = price;
  }
  return line;
}

TAxisScale PriceAxisScale(double low, double high) {
  const double r = high - low;
  double g = std::max(std::nearbyint(r / 10), 1.0);
  TAxisScale s;
  bool found = false;
  for (double step : {1.0, 0.5, 0.25}) {
    const double q = r / g;
    if (std::nearbyint(q) == 10) {
      found = true;
      break;
    }
    g = q >= 10 ? g + step : g - step;
    if (g <= 1e-12) g = step;
  }
  (void)found;
  s.Increment = g;
  s.MinorTicks = static_cast<int>(std::nearbyint(g / 0.25)) - 1;
  return s;
}

double GreeksLabelStep(double w) {
  if (w / 10 > 7) return 10;
  if (w / 5 > 7) return 5;
  if (w / 2.5 > 7) return 2.5;
  if (w / 1.5 > 7) return 1.25;
  if (w > 7) return 1;
  if (w / 0.5 > 7) return 0.5;
  return 0.25;
}

std::vector<std::string> GreeksPriceLabels(double price, double w) {
  const double t = GreeksLabelStep(w);
  const double m = t * std::trunc(price / t);
  const double c = std::fabs(price) - m >= std::fabs(price - (t + m)) ? m + t : m;
  std::vector<std::string> labels;
  for (int j = 0; j < 15; ++j) labels.push_back(FormatFloat("0.00", c - 7 * t + j * t));
  return labels;
}

TAxisRange ProfitAxisRange(double profitMin, double profitMax) {
  const double upper = profitMax + 0.1 * std::fabs(profitMax - profitMin);
  const double lower = profitMin - 0.1 * std::fabs(upper - profitMin);
  return {std::min(lower, upper), std::max(lower, upper)};
}

void WidenNarrowProfitRange(double& profitMin, double& profitMax) {
  if (std::fabs(profitMax - profitMin) < 1) {
    profitMax += 100;
    profitMin -= 100;
  }
}

void BlendRgb(std::uint8_t* rgb, std::size_t pixels, TColor colour, int t) {
  const int c[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  for (std::size_t i = 0; i < pixels; ++i)
    for (int k = 0; k < 3; ++k) {
      std::uint8_t& v = rgb[i * 3 + static_cast<std::size_t>(k)];
      v = static_cast<std::uint8_t>((t * v + (100 - t) * c[k]) / 100);
    }
}

TColor StrategyBaseColor(int k) {
  static constexpr TColor kColors[kMaxStrategies] = {0x800000, 0x0000C0, 0x008000, 0x800080, 0x008080, 0x404040};
  return kColors[((k % kMaxStrategies) + kMaxStrategies) % kMaxStrategies];
}

std::string LineDayText(std::int32_t day, std::int32_t analysisDay) {
  if (day == 0) return {};
  if (day == analysisDay) return "Exp";
  return std::to_string(analysisDay - day) + " days";
}

double NetEntryPrice(const std::vector<TLegFigures>& legs) {
  double net = 0;
  for (const TLegFigures& l : legs) {
    if (l.Type == 1) {
      if (l.Multiplier != 0) net -= l.EntryPrice * l.Quantity / l.Multiplier;
    } else if (l.Type == 2) {
      if (l.Multiplier != 0) net += l.EntryPrice * l.Quantity / l.Multiplier;
    } else {
      net += l.EntryPrice;
    }
  }
  return net;
}

std::string CreditDebitText(int legs, double signedTotal) {
  if (legs == 0) return {};
  return signedTotal > 0 ? "Credit" : "Debit";
}

bool ReadoutTextIsWhite(TColor colour) { return std::max(GetRValue(colour), GetGValue(colour)) <= 200; }

bool KeyStartsEdit(char key, int editKind) {
  if (key == 0) return editKind != lekNone;
  if (key == '.' || (key >= '0' && key <= '9')) return editKind == lekNumber;
  if (key == 'B' || key == 'S' || key == 'b' || key == 's') return editKind == lekBuySell;
  return false;
}

std::vector<std::string> CaptionLines(const std::string& caption) {
  std::vector<std::string> lines(1);
  for (char ch : caption) {
    if (ch == '|')
      lines.emplace_back();
    else
      lines.back() += ch;
  }
  return lines;
}

const std::array<std::int32_t, 28> kSummaryViewIds = {81,  -84,  85,   86,   87,   88,   89,   -91,  92,   -93,
                                                      -94, -96,  97,   -98,  -99,  -101, -102, -103, -104, -108,
                                                      -109, 111, -112, -114, -113, -116, -115, -208};

const std::vector<TSummaryPreset>& SummaryPresets() {
  static const std::vector<TSummaryPreset> presets = {
      {"Risk", {87, 88, 89, 91, 92, 93, 94}},
      {"Ratios", {87, 88, 89, 96, 97, 98, 99}},
      {"Sensitivity", {91, 96, 101, 102, 103, 104, 108, 109}},
      {"Profitability", {111, 112, 114, 113, 116, 115}},
  };
  return presets;
}

std::vector<std::int32_t> SummaryPresetIds(const TSummaryPreset& preset) {
  std::vector<std::int32_t> ids;
  for (std::int32_t id : kSummaryViewIds) {
    const std::int32_t a = std::abs(id);
    const bool shown = a == 81 || a == 85 || a == 86 ||
                       std::find(preset.Shown.begin(), preset.Shown.end(), a) != preset.Shown.end();
    ids.push_back(shown ? a : -a);
  }
  return ids;
}

}  // namespace mivo
