#pragma once
// A synthetic option chain for the strategy scanner: a stock at 100 with
// calls and puts on a grid of strikes and months, each quoted at a bid and
// an ask around its price at a smile volatility (the bid and ask implied
// volatilities a point either side), and the strategy templates the scans
// use, over the chain tests' underlying. Shared by the scanner's tests and its benchmark.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "options/OptionProc.h"
#include "options/OptionsClasses.h"
#include "options/UnderlyingAsset.h"
#include "tests/options/ChainFixture.h"

namespace mivo::test {

class TScanUnderlying : public TFixtureUnderlying {
public:
  TScanUnderlying(const std::filesystem::path& folder, double price = 100) : TFixtureUnderlying(folder, price) {
    ModelSettings.DividendType = dtNone;
    HistVol = 0.25;
  }

  static double Smile(double strike) { return 0.22 + 0.00002 * (strike - 100) * (strike - 100); }
  void SetPrice(double price) { Underlyings.GetUnderlying(0)->QuoteValues[4] = price; }

  // A contract at the smile, quoted a volatility point either side.
  TOptionBase& AddQuoted(TOptionType type, double strike, int days) {
    TOptionBase& o = Add(type, strike, days);
    o.Occurrence = 1;
    o.Symbol = std::string(type == otCall ? "C" : "P") + std::to_string(static_cast<int>(std::lround(strike * 100))) +
               "-" + std::to_string(days);
    o.Multiplier = 1;
    o.Volume = 100 + static_cast<int>(strike);
    o.OpenInterest = 1000 + days;
    const double v = Smile(strike);
    o.Volatility = v;
    o.ImpliedVolatilities[ivBidAsk] = v;
    o.ImpliedVolatilities[ivBid] = v - 0.01;
    o.ImpliedVolatilities[ivAsk] = v + 0.01;
    o.Bid = PriceAt(o, v - 0.01);
    o.Ask = PriceAt(o, v + 0.01);
    o.Last = PriceAt(o, v);
    o.ModelPrice = o.Last;
    o.QuoteDate = o.LastTradedDate = Today();
    return o;
  }
  // Calls and puts on every strike of every month.
  void Fill(const std::vector<double>& strikes, const std::vector<int>& days) {
    for (int d : days)
      for (double k : strikes) {
        AddQuoted(otCall, k, d);
        AddQuoted(otPut, k, d);
      }
    Build();
  }
  void AddFilter(std::uint8_t kind, double value, std::int32_t op = 0) {
    TFilter f;
    f.Kind = kind;
    f.Value = value;
    f.Operator = op;
    Filters.push_back(f);
  }

};

inline std::vector<double> StrikeGrid(double from, double step, int count) {
  std::vector<double> s;
  for (int i = 0; i < count; ++i) s.push_back(from + i * step);
  return s;
}

struct TLegSpec {
  TOptionType type;  // otNone: the stock
  int side;          // 1 buy, 2 sell
  const char* label;
  int dateType = 0;
};

// One template with one line (id = template id x 10 + 1).
inline TStrategyLineBase& AddTemplate(TStrategyTemplateList& list, int id, const std::string& name, int kind,
                                      const std::vector<TLegSpec>& legs) {
  auto t = std::make_unique<TStrategyTemplate>(id);
  t->Desc = name;
  t->StratType = kind;
  auto line = std::make_unique<TStrategyLineBase>();
  line->LineId = id * 10 + 1;
  line->StratId = id;
  int legId = id * 100;
  for (const TLegSpec& s : legs) {
    auto leg = std::make_unique<TStrategyLeg>(++legId, s.dateType, 1);
    leg->OptionType = s.type;
    leg->TransactionKind = s.side;
    leg->SetSymbolDescription(s.label);
    line->Legs.push_back(std::move(leg));
  }
  line->RebuildLegText();
  line->UpdateLineKind();
  TStrategyLineBase& ref = *line;
  t->Lines.push_back(std::move(line));
  list.Add(std::move(t));
  return ref;
}

}  // namespace mivo::test
