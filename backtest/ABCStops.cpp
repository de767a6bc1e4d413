#include "backtest/ABCStops.h"

#include <cmath>

#include "backtest/SystemTrades.h"
#include "backtest/TrailingStops.h"
#include "base/Formatting.h"
#include "indicators/IndicatorKinds.h"

namespace mivo {

namespace {

constexpr int kAverageRange = 9;

std::string Whole(double V) { return IntToStr(static_cast<std::int64_t>(std::llround(V))); }

}  // namespace

TABCStop::TABCStop(std::uint8_t Code) : TSystemStop(Code), indicator_(std::make_unique<TIAverageRange>()) {
  ValueCount = 9;
  ActivationType = atImmediate;
  SetPeriods(252);
}

TABCStop::~TABCStop() = default;

int TABCStop::Periods() const {
  const TIndicatorParameter* p = indicator_->Parameters.Find("Periods");
  return p ? static_cast<int>(p->Value) : 0;
}

void TABCStop::SetPeriods(int Value) {
  if (TIndicatorParameter* p = indicator_->Parameters.Find("Periods")) p->Value = Value;
}

std::string TABCStop::GetDescription() const { return "Average Range Periods of " + IntToStr(Periods()); }
std::string TABCStop::GetParamsAsString() const { return "Periods=" + IntToStr(Periods()); }

void TABCStop::SetParamsAsString(const std::string& Text) {
  std::int32_t periods = Periods();
  TStopParams(Text).ReadInteger("Periods", periods);
  SetPeriods(periods);
}

std::string TABCStop::GetParamValue(const std::string& Name) const {
  return SameText(Name, "Periods") ? IntToStr(Periods()) : std::string();
}

void TABCStop::Assign(const TSystemStop& Source) {
  TSystemStop::Assign(Source);
  if (const auto* s = dynamic_cast<const TABCStop*>(&Source); s && s != this) SetPeriods(s->Periods());
}

bool TABCStop::CheckActivation(TSystemTrade&, TStopData&, const TPriceBarArray&, int) { return true; }

int TABCStop::GetLookbackBars(const TSystemTrade*) const { return indicator_->GetLookbackBars(); }

double TABCStop::RoundToStep(double Value, double Step, bool Up) {
  const std::int64_t v = std::llround(Value * 10000), s = std::llround(Step * 10000);
  if (s <= 0) return Value;
  // The remainder toward the lower multiple, for negative amounts too.
  std::int64_t rem = v % s;
  if (rem < 0) rem += s;
  if (rem == 0) return static_cast<double>(v) / 10000;
  return static_cast<double>(Up ? v + (s - rem) : v - rem) / 10000;
}

double TABCStop::ExtensionLevel(const TSystemTrade& Trade, const TStopData& Data, double Percent) {
  const double c = Value(Data, 4), range = Value(Data, 5);
  return Trade.Long ? RoundToStep(c + Percent / 100 * range, Trade.PointSize, false)
                    : RoundToStep(c - Percent / 100 * range, Trade.PointSize, true);
}

double TABCStop::LessThirdAR(const TSystemTrade& Trade, const TStopData& Data, double Level) {
  const double ar = Value(Data, kAverageRange);
  if (ar <= 0) return Level;
  const double third = RoundToStep(ar / 3, Trade.PointSize, !Trade.Long);
  return Trade.Long ? Level - third : Level + third;
}

void TABCStop::InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) {
  if (!Trade.HasABCRecord()) return;
  const TABCFormation& f = Trade.ABCFormation;
  SetValue(Data, 3, 0);
  SetValue(Data, 4, f.CPrice);
  SetValue(Data, 5, std::fabs(f.APrice - f.BPrice));
  SetValue(Data, 0, f.StopPrice);
  SetValue(Data, 6,
           Trade.SharesBought > 0 ? RoundToStep(2 * Trade.Brokerage / Trade.SharesBought, Trade.PointSize, true) : 0);
  SetValue(Data, 7, ExtensionLevel(Trade, Data, 100));
  SetValue(Data, 8, 100);
  // This trade's own average range on its C date, kept with the trade.
  double ar = 0;
  const TMIVOPriceDataRecordArray records = PriceRecords(Prices, Index);
  if (!records.empty()) {
    indicator_->CalculateRange(records, static_cast<int>(records.size()) - 1);
    if (const TPlot* plot = indicator_->Plots.GetItem(0)) ar = plot->GetValue(f.CDate);
  }
  SetValue(Data, kAverageRange, ar);
}

const TPriceBar* TABCStop::BeginCheck(const TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices,
                                      int Index) {
  ExitDetail.clear();
  if (!Trade.HasABCRecord()) return nullptr;
  const TPriceBar* bar = Today(Prices, Index);
  if (!bar || Value(Data, 2) == bar->Date) return nullptr;
  SetValue(Data, 2, bar->Date);
  return bar;
}

double TABCStop::CalculateTrailLevel(const TPriceBar&, TSystemTrade&, TStopData&) { return 0; }

bool TABCStop::Trail(const TPriceBar& Today, TSystemTrade& Trade, TStopData& Data) {
  const double candidate = CalculateTrailLevel(Today, Trade, Data);
  const double level = Value(Data, 0);
  if (!(Trade.Long ? candidate > level : candidate < level)) return false;
  SetValue(Data, 0, candidate);
  return Trade.Long ? Today.Close <= candidate : Today.Close >= candidate;
}

std::string TABCStop::StageText(const TStopData& Data) const {
  const double stage = Value(Data, 3);
  if (stage == 0) return "Stop Loss";
  if (stage == 50) return "Entry Plus Comm.";
  return "50% - 1/3 AR";
}

void TABCStop::Exit(TSystemTrade& Trade, const TStopData& Data, double Price, bool AtOpen, bool Target) {
  Trade.ExitPrice = Price;
  Trade.ExitAtOpen = AtOpen;
  ExitDetail = Target ? "Profit Target - " + Whole(Value(Data, 8)) + "%" : StageText(Data);
  if (AtOpen) ExitDetail += " (At Open)";
}

bool TABCStop::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) {
  const TPriceBar* bar = BeginCheck(Trade, Data, Prices, Index);
  if (!bar) return false;
  const TPriceBar& b = *bar;
  const bool isLong = Trade.Long;
  const double T = Value(Data, 7);
  const bool entryDay = b.Date == Trade.EntryData.TradeDate;
  const bool touched = isLong ? b.Low <= Value(Data, 0) : b.High >= Value(Data, 0);
  const bool targetHit = isLong ? b.High >= T : b.Low <= T;
  auto target = [&](bool openAllowed) {
    const bool atOpen = openAllowed && (isLong ? b.Open >= T : b.Open <= T);
    Exit(Trade, Data, atOpen ? b.Open : T, atOpen, true);
    return true;
  };
  auto atLevel = [&] {
    Exit(Trade, Data, Value(Data, 0), false, false);
    return true;
  };
  if (!touched) {
    if (targetHit) return target(true);
    return Trail(b, Trade, Data) ? atLevel() : false;
  }
  // The bar runs against the trade when it falls on a long, rises on a short;
  // a flat bar counts with it for the stop's side after the entry day.
  const bool against = isLong ? b.Open >= b.Close : b.Open <= b.Close;
  if (!entryDay) {
    if (isLong ? b.Open <= Value(Data, 0) : b.Open >= Value(Data, 0)) {
      Exit(Trade, Data, b.Open, true, false);
      return true;
    }
    if (against) {
      // The target is taken to have come first on such a bar.
      if (targetHit) return target(true);
      Trail(b, Trade, Data);
    }
    return atLevel();
  }
  const bool favourable = isLong ? b.Close > b.Open : b.Open > b.Close;
  if (!favourable) return atLevel();
  if (targetHit) return target(false);
  return Trail(b, Trade, Data) ? atLevel() : false;
}

// ---------------------------------------------------------------------------

void TABCStockStop::InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices,
                                       int Index) {
  TABCStop::InitialiseForTrade(Trade, Data, Prices, Index);
  if (!Trade.HasABCRecord()) return;
  const double p = Trade.ABCEntryPercent == 25 ? 75 : 100;
  SetValue(Data, 7, ExtensionLevel(Trade, Data, p));
  SetValue(Data, 8, p);
}

double TABCStockStop::CalculateTrailLevel(const TPriceBar& Today, TSystemTrade& Trade, TStopData& Data) {
  const double s = Trade.PointSize, c = Value(Data, 4);
  if (Trade.Long ? Today.High < ExtensionLevel(Trade, Data, 50) : Today.Low > ExtensionLevel(Trade, Data, 50))
    return Trade.Long ? c - s : c + s;
  SetValue(Data, 3, 50);
  return Trade.Long ? Trade.EntryPrice + Value(Data, 6) : Trade.EntryPrice - Value(Data, 6);
}

double TABCCurrencyStop::CalculateTrailLevel(const TPriceBar& Today, TSystemTrade& Trade, TStopData& Data) {
  const double s = Trade.PointSize, c = Value(Data, 4);
  auto below = [&](double level) { return Trade.Long ? Today.High < level : Today.Low > level; };
  const double x50 = ExtensionLevel(Trade, Data, 50);
  if (below(x50)) return Trade.Long ? c - s : c + s;
  if (below(ExtensionLevel(Trade, Data, 75))) {
    if (Value(Data, 3) == 0) SetValue(Data, 3, 50);
    return Trade.Long ? Trade.EntryPrice + Value(Data, 6) : Trade.EntryPrice - Value(Data, 6);
  }
  SetValue(Data, 3, 75);
  return LessThirdAR(Trade, Data, x50);
}

double TABCStockIndexStop::CalculateTrailLevel(const TPriceBar& Today, TSystemTrade& Trade, TStopData& Data) {
  const double s = Trade.PointSize, c = Value(Data, 4);
  auto reaches = [&](double level) { return Trade.Long ? Today.High >= level : Today.Low <= level; };
  if (!reaches(ExtensionLevel(Trade, Data, 50))) return Trade.Long ? c - s : c + s;
  double p = 50;
  // A range of 0 would reach every step.
  while (Value(Data, 5) > 0 && reaches(ExtensionLevel(Trade, Data, p + 25))) p += 25;
  if (p > Value(Data, 3)) SetValue(Data, 3, p);
  return LessThirdAR(Trade, Data, ExtensionLevel(Trade, Data, p));
}

bool TABCStockIndexStop::Trail(const TPriceBar& Today, TSystemTrade& Trade, TStopData& Data) {
  const double candidate = CalculateTrailLevel(Today, Trade, Data);
  if (!(Trade.Long ? candidate > Value(Data, 0) : candidate < Value(Data, 0))) return false;
  SetValue(Data, 0, candidate);
  if (Trade.Long ? Today.Low > candidate : Today.High < candidate) return false;
  const bool closedBeyond = Trade.Long ? Today.Close > Today.Open && Today.Close > candidate
                                       : Today.Close <= Today.Open && Today.Close < candidate;
  return !closedBeyond;
}

std::string TABCStockIndexStop::StageText(const TStopData& Data) const {
  const double stage = Value(Data, 3);
  return stage != 0 ? Whole(stage) + "% - 1/3 AR" : "Stop Loss";
}

bool TABCStockIndexStop::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) {
  const TPriceBar* bar = BeginCheck(Trade, Data, Prices, Index);
  if (!bar) return false;
  const TPriceBar& b = *bar;
  const bool isLong = Trade.Long;
  const bool entryDay = b.Date == Trade.EntryData.TradeDate;
  auto atLevel = [&] {
    Exit(Trade, Data, Value(Data, 0), false, false);
    return true;
  };
  if (isLong ? b.Low > Value(Data, 0) : b.High < Value(Data, 0)) return Trail(b, Trade, Data) ? atLevel() : false;
  if (!entryDay) {
    if (isLong ? b.Open <= Value(Data, 0) : b.Open >= Value(Data, 0)) {
      Exit(Trade, Data, b.Open, true, false);
      return true;
    }
    if (isLong ? b.Open >= b.Close : b.Open <= b.Close) Trail(b, Trade, Data);
    return atLevel();
  }
  const bool favourable = isLong ? b.Close > b.Open : b.Open > b.Close;
  if (favourable) return Trail(b, Trade, Data) ? atLevel() : false;
  return atLevel();
}

void RegisterABCStops() {
  TSystemStopList::RegisterStopKind(stABCStock, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> {
    return std::make_unique<TABCStockStop>(c);
  });
  TSystemStopList::RegisterStopKind(stABCCurrency, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> {
    return std::make_unique<TABCCurrencyStop>(c);
  });
  TSystemStopList::RegisterStopKind(stABCStockIndex, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> {
    return std::make_unique<TABCStockIndexStop>(c);
  });
}

}  // namespace mivo
