// The trade frame's RefreshAll over six four-leg long iron condors (five profit
// lines each, every line 51 prices plus its strikes and the doubling search),
// offscreen, beside a plain reference on arrays that samples the same lines
// with the same revaluations: the legs at the last price, every point, the
// cent steps of the doubling search, and the restore. Both are checked to
// agree on the expiry line's profit at the range's low end before timing.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "optionanalysis/TradeFrameGraphs.h"
#include "optionanalysis/forms/TradeChart.h"
#include "optionanalysis/forms/TradeFrame.h"
#include "options/OptionProc.h"
#include "options/OptionTransactions.h"
#include "settings/StringTreeHeadersUnit.h"
#include "tests/options/ScanFixture.h"

namespace {

using namespace mivo;
using test::TScanUnderlying;

constexpr int kStrategies = 6, kDays = 45;
constexpr double kLegs[4][2] = {{90, -1}, {95, 1}, {105, 1}, {110, -1}};  // strike, sign; puts below 100

std::string PrivateFolder() {
  char folder[] = "/tmp/mivo-tradeframe-bench-XXXXXX";
  return mkdtemp(folder) ? folder : "/tmp";
}

struct TSetup {
  TSetup() {
    const std::string folder = PrivateFolder();
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    ResetStringTreeHeaders(folder);
    RegisterOptionTransactions();
    asset = std::make_unique<TScanUnderlying>(MIVO_PROGRAM_DIR);
    asset->Fill(test::StrikeGrid(80, 1, 41), {kDays});
    frame = std::make_unique<TFrameTrade>();
    frame->resize(1200, 800);
    frame->PriceTarget = [](const TSymbolRec&, TDateTime&, double&, double&, TDateTime&) { return false; };
    frame->PriceHistory = [](const TSymbolRec&, TMIVOPriceDataRecordArray&) { return false; };
    frame->UnderlyingOf = [this](const TSymbolRec&) { return asset.get(); };
    frame->SetUnderlying(asset.get());
    std::int32_t id = -2;
    for (int k = 0; k < kStrategies; ++k) {
      auto d = std::make_unique<TOptionTradeDetail>();
      d->AsOfDate = Today();
      d->Trade->Name = "Condor " + std::to_string(k + 1);
      for (const auto& [strike, sign] : kLegs) {
        auto* row = new TPersistedTransaction(id--);
        row->SetInstrument("Option");
        row->PointSize = row->PointValue = 1;
        auto t = std::make_unique<TOptionTransaction>(row, false, false, false);
        TOptionList& list = strike < 100 ? asset->Puts : asset->Calls;
        t->SetOption(list.FindByExpiryAndStrike(strike + k, TScanUnderlying::Day() + kDays), false);
        t->SetTransType(sign > 0 ? 1 : 2);
        t->SetFillQuantity(100);
        t->SetFillPrice(sign > 0 ? 2.0 : 1.0);  // a net debit: the doubling search runs
        t->CalculateTotal();
        t->Owner = d.get();
        d->Transactions->Add(t.get());
        d->Strikes.push_back(strike + k);
        legs.push_back(std::move(t));
      }
      frame->AddStrategy(std::move(d));
    }
    frame->SetSymbol(asset->Symbol);
  }
  std::unique_ptr<QApplication> app;
  std::unique_ptr<TScanUnderlying> asset;
  std::unique_ptr<TFrameTrade> frame;
  std::vector<std::unique_ptr<TOptionTransaction>> legs;
};

TSetup& Setup() {
  static TSetup s;
  return s;
}

// The reference: legs as numbers, valued by the closed form.
struct TRefLeg {
  double strike, fill, rate, vol, quantity;
  int sign;
  bool call;
  int expiry;
};

class TReference {
public:
  explicit TReference(const TScanUnderlying& asset) : settings_(asset.ModelSettings) {}
  double Value(const TRefLeg& l, double s, int day) {
    const double t = (l.expiry - day) / 365.25;
    if (t < 0) return 0;
    TOptionPricingResult r;
    TOptionProc::CalcOptionValues(itStock, settings_, s, l.strike, l.rate, t, l.vol, none_, r, true);
    return l.call ? r.CallPrice : r.PutPrice;
  }
  double Profit(const std::vector<TRefLeg>& legs, double s, int day) {
    double p = 0;
    for (const TRefLeg& l : legs) p += l.sign * (Value(l, s, day) - l.fill) * l.quantity;
    return p;
  }

private:
  TOptionModelSettings settings_;
  TDividendList none_;
};

std::vector<std::vector<TRefLeg>> ReferenceLegs() {
  TSetup& s = Setup();
  std::vector<std::vector<TRefLeg>> all;
  for (int k = 0; k < kStrategies; ++k) {
    std::vector<TRefLeg> legs;
    for (TTransBase* t : s.frame->StrategyDetail(k)->Transactions->Items()) {
      const auto* leg = dynamic_cast<const TOptionTransaction*>(t);
      legs.push_back({leg->Option->Strike, leg->GetFillPrice(), leg->Option->InterestRate, leg->Option->Volatility,
                      leg->GetFillQuantity(), leg->GetTransType() == 1 ? 1 : -1, leg->Option->OptionType == otCall,
                      static_cast<int>(leg->Option->ExpiryDate)});
    }
    all.push_back(std::move(legs));
  }
  return all;
}

// Every line of every strategy as the frame samples it.
double ReferenceRefresh(TReference& ref, const std::vector<std::vector<TRefLeg>>& all, const TPriceRange& range) {
  TSetup& s = Setup();
  const double last = s.asset->GetUnderlyingValue(qvLast);
  double sum = 0;
  for (int k = 0; k < kStrategies; ++k) {
    const std::vector<TRefLeg>& legs = all[static_cast<std::size_t>(k)];
    const int today = TScanUnderlying::Day();
    sum += ref.Profit(legs, last, today);  // the legs at the last price
    std::vector<double> strikes;
    double net = 0;
    for (const TRefLeg& l : legs) {
      strikes.push_back(l.strike);
      net -= l.sign * l.fill * l.quantity;
    }
    for (int n = kProfitLineCount - 1; n >= 0; --n) {
      const int day = s.frame->LineDays(k)[static_cast<std::size_t>(n)];
      const TProfitLine line =
          SampleProfitLine(range, strikes, true, net, last, [&](double p) { return ref.Profit(legs, p, day); });
      sum += line.Points.front().Profit;
    }
    sum += ref.Profit(legs, last, today);  // the restore
  }
  return sum;
}

void BM_TradeFrameRefreshAll(benchmark::State& state) {
  TSetup& s = Setup();
  for (auto _ : state) {
    s.frame->RefreshAll(false, true);
    benchmark::DoNotOptimize(s.frame->ProfitMax());
  }
}
BENCHMARK(BM_TradeFrameRefreshAll)->Unit(benchmark::kMillisecond);

void BM_PlainProfitLines(benchmark::State& state) {
  TSetup& s = Setup();
  s.frame->RefreshAll(false, true);
  TReference ref(*s.asset);
  const auto all = ReferenceLegs();
  const TPriceRange range{s.frame->PriceLow(), s.frame->PriceHigh(), s.frame->PriceStep()};
  // Both sides value the expiry line alike at the range's low end.
  const double mine = ref.Profit(all[0], range.Low, s.frame->LineDays(0)[4]);
  const TChartLineSeries* series = s.frame->findChild<TTradeChart*>("ChartProfit")->Series(TFrameTrade::LineSeriesName(4, 0));
  if (!series || series->Points.empty() || std::fabs(series->Points.front().y() - mine) > 0.01 * (1 + std::fabs(mine))) {
    state.SkipWithError("the reference does not value the expiry line as the frame does");
    return;
  }
  if (s.frame->GetPercentToDouble(0, 4) == 0) {
    state.SkipWithError("the doubling search found nothing to time");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ReferenceRefresh(ref, all, range));
}
BENCHMARK(BM_PlainProfitLines)->Unit(benchmark::kMillisecond);

}  // namespace
