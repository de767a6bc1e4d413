#include "backtest/PriceStops.h"

#include <cmath>

#include "backtest/ABCStops.h"
#include "backtest/SwingStops.h"
#include "backtest/SystemTrades.h"
#include "backtest/TrailingStops.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/MivoUtils.h"

namespace mivo {

namespace {

const TFormatSettings& Dot() { return TFormatSettings::Invariant(); }

std::string Percent(double Fraction) { return FormatFloat("0.###", Fraction * 100, Dot()); }

std::string Brokerage(bool Include) { return Include ? " (including brokerage)" : " (excluding brokerage)"; }

double FieldPrice(const TPriceBar& Bar, int Field) {
  switch (Field) {
    case 1: return Bar.Open;
    case 2: return Bar.High;
    case 3: return Bar.Low;
    case 4: return Bar.Close;
    default: return 0;
  }
}

// The brokerage of both sides per share; none when no shares are held.
double BrokeragePerShare(const TSystemTrade& Trade) {
  return Trade.SharesBought > 0 ? 2 * Trade.Brokerage / Trade.SharesBought : 0.0;
}

}  // namespace

std::string StopDataFieldName(int Field) {
  static const char* const names[] = {"Data Date", "Open", "High", "Low", "Close",
                                      "Bid", "Ask", "Volume", "Open Interest"};
  return Field >= 0 && Field <= 8 ? names[Field] : std::string();
}

// The standard check followed, when it held back, by one more range test: a
// level reached within today's range exits at the level.
#define MIVO_CHECK_WITH_RETEST(TARGET)                                          \
  do {                                                                          \
    const TPriceBar* bar = Today(Prices, Index);                                \
    if (!bar || Value(Data, 2) == bar->Date) return false;                      \
    if (StandardCheck(Trade, Data, Prices, Index, TARGET)) return true;         \
    if (RangeTest(Trade, *bar, Value(Data, 0), TARGET)) {                       \
      Trade.ExitPrice = Value(Data, 0);                                         \
      return true;                                                              \
    }                                                                           \
    return false;                                                               \
  } while (false)

// ---------------------------------------------------------------------------
// TPriceStopLoss, TPriceTargetStop, TProfitTargetStop

std::string TPriceStopLoss::GetDescription() const {
  return std::string("Entry Price ") + (Add ? "+ " : "- ") + Percent(Percentage) + "%";
}

std::string TPriceStopLoss::GetParamsAsString() const {
  std::string text;
  TStopParams::Add(text, "Add", TStopParams::BooleanText(Add));
  TStopParams::Add(text, "Percentage", TStopParams::FloatText(Percentage));
  return text;
}

void TPriceStopLoss::SetParamsAsString(const std::string& Text) {
  const TStopParams p(Text);
  p.ReadBoolean("Add", Add);
  p.ReadFloat("Percentage", Percentage);
}

void TPriceStopLoss::Assign(const TSystemStop& Source) {
  TSystemStop::Assign(Source);
  if (auto* s = dynamic_cast<const TPriceStopLoss*>(&Source)) {
    Add = s->Add;
    Percentage = s->Percentage;
  }
}

double TPriceStopLoss::EntryLevel(const TSystemTrade& Trade) const {
  const double E = Trade.EntryPrice;
  const bool up = Trade.Long == Add;  // the profit side of a long is above
  return up ? E + E * Percentage : E - E * Percentage;
}

void TPriceStopLoss::InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray&, int) {
  SetValue(Data, 0, EntryLevel(Trade));
}

bool TPriceStopLoss::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) {
  MIVO_CHECK_WITH_RETEST(false);
}

bool TPriceTargetStop::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) {
  const TPriceBar* bar = Today(Prices, Index);
  if (!bar || Value(Data, 2) == bar->Date) return false;
  const double level = Value(Data, 0);
  const bool hit = RangeTest(Trade, *bar, level, Add);
  SetValue(Data, 2, bar->Date);
  if (!hit) return false;
  if (bar->High < level || bar->Low > level) {
    Trade.ExitPrice = bar->Open;
    Trade.ExitAtOpen = true;
  } else {
    Trade.ExitPrice = level;
  }
  return true;
}

void TProfitTargetStop::InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray&, int) {
  SetValue(Data, 0, EntryLevel(Trade) - 2 * Trade.Brokerage);
}

// ---------------------------------------------------------------------------
// TProfitLossStop

std::string TProfitLossStop::GetDescription() const {
  return std::string("Entry Price ") + (Add ? "+ " : "- ") + Percent(Percentage) + "%" + Brokerage(IncludeBrokerage);
}

std::string TProfitLossStop::GetParamsAsString() const {
  std::string text;
  TStopParams::Add(text, "Add", TStopParams::BooleanText(Add));
  TStopParams::Add(text, "Percentage", TStopParams::FloatText(Percentage));
  TStopParams::Add(text, "IncludeBrokerage", TStopParams::BooleanText(IncludeBrokerage), ",");
  return text;
}

void TProfitLossStop::SetParamsAsString(const std::string& Text) {
  const TStopParams p(Text);
  p.ReadBoolean("Add", Add);
  p.ReadFloat("Percentage", Percentage);
  p.ReadBoolean("IncludeBrokerage", IncludeBrokerage);
}

void TProfitLossStop::Assign(const TSystemStop& Source) {
  TSystemStop::Assign(Source);
  if (auto* s = dynamic_cast<const TProfitLossStop*>(&Source)) {
    Add = s->Add;
    Percentage = s->Percentage;
    IncludeBrokerage = s->IncludeBrokerage;
  }
}

void TProfitLossStop::InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray&, int) {
  const double E = Trade.EntryPrice;
  const double direction = (Trade.Long == Add) ? 1.0 : -1.0;  // away from the entry, up or down
  double level = E + direction * E * Percentage;
  if (IncludeBrokerage) {
    level += direction * BrokeragePerShare(Trade);
    if (level == E) level += direction * Trade.PointSize;
  }
  SetValue(Data, 0, StrToFloatNaN(FormatFloat("0.00", level, Dot()), Dot()));
}

bool TProfitLossStop::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) {
  auto check = [&]() -> bool { MIVO_CHECK_WITH_RETEST(Add); };
  if (!check()) return false;
  Trade.ExitPrice = std::trunc(Trade.ExitPrice * 100) / 100;
  return true;
}

// ---------------------------------------------------------------------------
// TBreakevenStop

std::string TBreakevenStop::GetDescription() const { return "Brokerage: $" + FormatFloat("0.###", Brokerage, Dot()); }

std::string TBreakevenStop::GetParamsAsString() const {
  std::string text;
  TStopParams::Add(text, "Brokerage", TStopParams::FloatText(Brokerage));
  return text;
}

void TBreakevenStop::SetParamsAsString(const std::string& Text) { TStopParams(Text).ReadFloat("Brokerage", Brokerage); }

std::string TBreakevenStop::GetParamValue(const std::string& Name) const {
  return Name == "Brokerage" ? TStopParams::FloatText(Brokerage) : std::string();
}

void TBreakevenStop::Assign(const TSystemStop& Source) {
  TSystemStop::Assign(Source);
  if (auto* s = dynamic_cast<const TBreakevenStop*>(&Source)) Brokerage = s->Brokerage;
}

bool TBreakevenStop::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) {
  // A short trade breaks even below its entry: the level mirrors the long's.
  SetValue(Data, 0, Trade.Long ? Trade.EntryPrice + Brokerage : Trade.EntryPrice - Brokerage);
  return StandardCheck(Trade, Data, Prices, Index, false);
}

// ---------------------------------------------------------------------------
// TPriceBarStop

std::string TPriceBarStop::GetDescription() const {
  std::string text = IntToStr(Points) + " points above/below the " + StopDataFieldName(DataField);
  text += Periods != 0 ? ", " + IntToStr(Periods) + " days before the entry day" : std::string(" of the entry day");
  return text;
}

std::string TPriceBarStop::GetParamsAsString() const {
  std::string text;
  TStopParams::Add(text, "Points", TStopParams::IntegerText(Points));
  TStopParams::Add(text, "Periods", TStopParams::IntegerText(Periods));
  TStopParams::Add(text, "DataField", TStopParams::IntegerText(DataField));
  return text;
}

void TPriceBarStop::SetParamsAsString(const std::string& Text) {
  const TStopParams p(Text);
  p.ReadInteger("Points", Points);
  p.ReadInteger("Periods", Periods);
  p.ReadInteger("DataField", DataField);
}

void TPriceBarStop::Assign(const TSystemStop& Source) {
  TSystemStop::Assign(Source);
  if (auto* s = dynamic_cast<const TPriceBarStop*>(&Source)) {
    Points = s->Points;
    Periods = s->Periods;
    DataField = s->DataField;
  }
}

int TPriceBarStop::GetLookbackBars(const TSystemTrade* Trade) const { return Trade ? 1 : Periods + 1; }

void TPriceBarStop::InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) {
  SetValue(Data, 0, 0);
  if (Periods < 0 || Index < Periods || Index - Periods >= static_cast<int>(Prices.size())) return;
  double level = FieldPrice(Prices[static_cast<std::size_t>(Index - Periods)], DataField);
  if (level == 0) return;
  if (Points != 0) level += (Trade.Long ? -1.0 : 1.0) * Points * Trade.PointSize;
  SetValue(Data, 0, level);
}

bool TPriceBarStop::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) {
  if (Value(Data, 0) == 0) return false;
  MIVO_CHECK_WITH_RETEST(false);
}

// ---------------------------------------------------------------------------
// TRangeExtensionTargetStop

std::string TRangeExtensionTargetStop::GetDescription() const {
  return "Take profit once the market reaches " + FormatFloat("0.##", Multiplier, Dot()) +
         " times the high to low range from the entry level of the bar " + IntToStr(Periods) +
         " bars from the entry bar" + Brokerage(IncludeBrokerage);
}

std::string TRangeExtensionTargetStop::GetParamsAsString() const {
  std::string text;
  TStopParams::Add(text, "Multiplier", TStopParams::FloatText(Multiplier));
  TStopParams::Add(text, "Periods", TStopParams::IntegerText(Periods), ",");
  TStopParams::Add(text, "IncludeBrokerage", TStopParams::BooleanText(IncludeBrokerage), ",");
  return text;
}

void TRangeExtensionTargetStop::SetParamsAsString(const std::string& Text) {
  const TStopParams p(Text);
  p.ReadFloat("Multiplier", Multiplier);
  p.ReadInteger("Periods", Periods);
  p.ReadBoolean("IncludeBrokerage", IncludeBrokerage);
}

void TRangeExtensionTargetStop::Assign(const TSystemStop& Source) {
  TSystemStop::Assign(Source);
  if (auto* s = dynamic_cast<const TRangeExtensionTargetStop*>(&Source)) {
    Multiplier = s->Multiplier;
    Periods = s->Periods;
    IncludeBrokerage = s->IncludeBrokerage;
  }
}

void TRangeExtensionTargetStop::InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices,
                                                   int Index) {
  SetValue(Data, 0, 0);
  if (Periods < 0 || Index < Periods || Index - Periods >= static_cast<int>(Prices.size())) return;
  const TPriceBar& bar = Prices[static_cast<std::size_t>(Index - Periods)];
  const double E = Trade.EntryPrice;
  const double direction = Trade.Long ? 1.0 : -1.0;
  double level = E + direction * std::fabs(bar.High - bar.Low) * Multiplier;
  if (IncludeBrokerage) {
    level += direction * BrokeragePerShare(Trade);
    if (level == E) level += direction * Trade.PointSize;
  }
  SetValue(Data, 0, level);
}

bool TRangeExtensionTargetStop::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices,
                                          int Index) {
  if (Value(Data, 0) == 0) return false;
  MIVO_CHECK_WITH_RETEST(true);
}

// ---------------------------------------------------------------------------
// TTimeStop

std::string TTimeStop::GetDescription() const {
  return "Exit at the " + StopDataFieldName(DataField) + " of the " + "Entry Date + " + IntToStr(TimePeriod) +
         (TradingDays ? " bars" : "");
}

std::string TTimeStop::GetParamsAsString() const {
  std::string text;
  TStopParams::Add(text, "TradingDays", TStopParams::BooleanText(TradingDays));
  TStopParams::Add(text, "TimePeriod", TStopParams::IntegerText(TimePeriod));
  TStopParams::Add(text, "DataField", TStopParams::IntegerText(DataField));
  return text;
}

void TTimeStop::SetParamsAsString(const std::string& Text) {
  const TStopParams p(Text);
  p.ReadBoolean("TradingDays", TradingDays);
  p.ReadInteger("TimePeriod", TimePeriod);
  p.ReadInteger("DataField", DataField);
}

void TTimeStop::Assign(const TSystemStop& Source) {
  TSystemStop::Assign(Source);
  if (auto* s = dynamic_cast<const TTimeStop*>(&Source)) {
    TradingDays = s->TradingDays;
    TimePeriod = s->TimePeriod;
    DataField = s->DataField;
  }
}

void TTimeStop::InitialiseForTrade(TSystemTrade&, TStopData& Data, const TPriceBarArray&, int) { SetValue(Data, 3, 0); }

bool TTimeStop::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) {
  const TPriceBar* bar = Today(Prices, Index);
  if (!bar) return false;
  const double day = std::floor(bar->Date);
  bool exit = false;
  if (TimePeriod == 0 && day == std::floor(Value(Data, 1))) {
    exit = true;
  } else {
    if (day != Value(Data, 2) && day != std::floor(Trade.EntryData.TradeDate)) SetValue(Data, 3, Value(Data, 3) + 1);
    SetValue(Data, 2, day);
    exit = TimePeriod <= Value(Data, 3);
  }
  if (!exit) return false;
  if (DataField == 1) {
    Trade.ExitPrice = bar->Open;
    Trade.ExitAtOpen = true;
  } else if (DataField == 4) {
    Trade.ExitPrice = bar->Close;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TProfitProtectionTrailingStop

std::string TProfitProtectionTrailingStop::GetDescription() const {
  return TStopParams::FloatText(Percentage * 100) + " " + "% below profit level";
}

std::string TProfitProtectionTrailingStop::GetParamsAsString() const {
  std::string text;
  TStopParams::Add(text, "Percentage", TStopParams::FloatText(Percentage));
  return text;
}

void TProfitProtectionTrailingStop::SetParamsAsString(const std::string& Text) {
  TStopParams(Text).ReadFloat("Percentage", Percentage);
}

void TProfitProtectionTrailingStop::Assign(const TSystemStop& Source) {
  TSystemStop::Assign(Source);
  if (auto* s = dynamic_cast<const TProfitProtectionTrailingStop*>(&Source)) Percentage = s->Percentage;
}

bool TProfitProtectionTrailingStop::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices,
                                              int Index) {
  const TPriceBar* bar = Today(Prices, Index);
  if (!bar) return false;
  const bool entryDay = bar->Date == Trade.EntryData.TradeDate;
  const bool enteredAtClose = entryDay && Trade.EntryData.PriceField == mdfLast;
  if (enteredAtClose || Value(Data, 2) == bar->Date) return false;
  double level = Value(Data, 0);
  if (level < 0) return false;
  // Armed once this trade has a level; a trade without one arms on its first profit.
  bool armed = level != 0;
  if (level != 0) {
    if (!entryDay && GapTest(Trade, *bar, level, false)) {
      Trade.ExitPrice = bar->Open;
      Trade.ExitAtOpen = true;
      return true;
    }
    if (RangeTest(Trade, *bar, level, false)) {
      Trade.ExitPrice = level;
      return true;
    }
  }
  SetValue(Data, 2, bar->Date);
  const double E = Trade.EntryPrice;
  const double P = (Trade.Long ? bar->High - E : E - bar->Low) - BrokeragePerShare(Trade);
  if (!armed && P > 0) armed = true;
  if (!armed) return false;
  if (Trade.Long)
    level = std::max(level, bar->High - P * Percentage);
  else
    level = level == 0 ? bar->Low + P * Percentage : std::min(level, bar->Low + P * Percentage);
  SetValue(Data, 0, level);
  return false;
}

#undef MIVO_CHECK_WITH_RETEST

void RegisterPriceStops() {
  auto add = [](std::uint8_t code, auto make) { TSystemStopList::RegisterStopKind(code, make); };
  add(stPriceStopLoss, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> { return std::make_unique<TPriceStopLoss>(c); });
  add(stBreakEven, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> { return std::make_unique<TBreakevenStop>(c); });
  add(stPriceTarget, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> { return std::make_unique<TPriceTargetStop>(c); });
  add(stProfitTarget, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> { return std::make_unique<TProfitTargetStop>(c); });
  add(stPriceBarStop, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> { return std::make_unique<TPriceBarStop>(c); });
  add(stEntryBarRangeTarget,
      [](std::uint8_t c) -> std::unique_ptr<TSystemStop> { return std::make_unique<TRangeExtensionTargetStop>(c); });
  add(stTimeStop, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> { return std::make_unique<TTimeStop>(c); });
  add(stProfitLossStop, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> { return std::make_unique<TProfitLossStop>(c); });
  add(stProfitProtectionTrailingStop,
      [](std::uint8_t c) -> std::unique_ptr<TSystemStop> { return std::make_unique<TProfitProtectionTrailingStop>(c); });
  RegisterTrailingStops();
  RegisterABCStops();
  RegisterSwingStops();
}

}  // namespace mivo
