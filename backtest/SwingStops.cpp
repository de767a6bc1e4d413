#include "backtest/SwingStops.h"

#include <cmath>
#include <vector>

#include "backtest/SystemTrades.h"
#include "base/Formatting.h"
#include "core/SeriesData.h"
#include "hilites/TurningPointHiLite.h"

namespace mivo {

namespace {

const TFormatSettings& Dot() { return TFormatSettings::Invariant(); }

// The price of wave point K, or nullptr when the trade has no such point.
const TWavePoint* PointOf(const TSystemTrade& Trade, int K) {
  return K >= 0 && K < static_cast<int>(Trade.WavePoints.size()) ? &Trade.WavePoints[static_cast<std::size_t>(K)]
                                                                  : nullptr;
}

// The points an Elliott-wave kind needs for wave Wave1 (6: waves 0 to 3).
bool HasWave(const TSystemTrade& Trade, int Wave1) {
  return Wave1 == 6 ? Trade.WavePoints.size() >= 4 : Wave1 >= 1 && PointOf(Trade, Wave1);
}

}  // namespace

// ---------------------------------------------------------------------------
// TSwingStop

TSwingStop::TSwingStop(std::uint8_t Code)
    : TSystemStop(Code), hilite_(std::make_unique<TTurningPointHiLite>()), series_(std::make_unique<TSeriesData>()) {
  ValueCount = 6;
  hilite_->ShowBusyCursor = false;
  series_->AddFieldNames({"Open", "High", "Low", "Close"});
}

TSwingStop::~TSwingStop() {
  hilite_->SetSeriesData(nullptr);
}

std::string TSwingStop::GetIndicatorKey() const { return hilite_->GetShortName() + "|"; }

std::string TSwingStop::GetDescription() const {
  return "Place Stop " + FloatToStr(Points, Dot()) + " above/below previous confirmed turning point using " +
         IntToStr(Periods) + " periods.";
}

std::string TSwingStop::GetParamsAsString() const {
  std::string text;
  TStopParams::Add(text, "Periods", TStopParams::IntegerText(Periods));
  TStopParams::Add(text, "Points", TStopParams::FloatText(Points));
  return text;
}

void TSwingStop::SetParamsAsString(const std::string& Text) {
  const TStopParams p(Text);
  p.ReadInteger("Periods", Periods);
  p.ReadFloat("Points", Points);
}

void TSwingStop::Assign(const TSystemStop& Source) {
  TSystemStop::Assign(Source);
  if (auto* s = dynamic_cast<const TSwingStop*>(&Source)) {
    Periods = s->Periods;
    Points = s->Points;
    hilite_->AssignFrom(static_cast<const THiLite&>(*s->hilite_));
    series_->Assign(*s->series_);
  }
}

void TSwingStop::InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) {
  SetValue(Data, 3, -1);
  if (Index < 0 || Index >= static_cast<int>(Prices.size())) return;
  for (int i = 0; i < TTurningPointHiLite::kLevelCount; ++i)
    hilite_->Levels[static_cast<std::size_t>(i)] = TTurningPointLevel{i == 0, dcDaily, Periods};
  hilite_->SetSeriesData(nullptr);
  series_->Clear();
  series_->SetDateRange(Prices.front().Date, Prices[static_cast<std::size_t>(Index)].Date);
  for (int i = 0; i <= Index; ++i) {
    const TPriceBar& b = Prices[static_cast<std::size_t>(i)];
    series_->AddValues({b.Open, b.High, b.Low, b.Close}, b.Date);
  }
  hilite_->SetSeriesData(series_.get());

  // The turning points, latest first: field 0 the kind (0 low, 1 high), field 1 the price.
  std::vector<std::pair<bool, double>> points;
  TSeriesData* shown = hilite_->GetDisplayData();
  for (shown->First(); !shown->Eof(); shown->Next()) points.insert(points.begin(), {shown->GetValue(0) == 0, shown->GetValue(1)});
  hilite_->SetSeriesData(nullptr);
  if (points.empty()) return;
  const bool lowLast = points[0].first;
  const double p0 = points[0].second, E = Trade.EntryPrice;
  for (std::size_t k = 1; k < points.size(); ++k) {
    const auto [low, price] = points[k];
    const bool match = Trade.Long ? low && price < (lowLast ? p0 : E) : !low && price > (lowLast ? E : p0);
    if (!match) continue;
    SetValue(Data, 3, price);
    SetValue(Data, 4, k + 1 < points.size() ? points[k + 1].second : 0);
    SetValue(Data, 5, k + 2 < points.size() ? points[k + 2].second : 0);
    SetValue(Data, 0, Trade.Long ? price - Points * Trade.PointSize : price + Points * Trade.PointSize);
    return;
  }
}

bool TSwingStop::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) {
  if (Value(Data, 3) == -1) return false;
  return StandardCheck(Trade, Data, Prices, Index, false);
}

// ---------------------------------------------------------------------------
// TRangePercentStop

std::string TRangePercentStop::PercentageDescription() const {
  switch (StopType) {
    case stElliottWaveExtension: return "% of previous wave in same direction";
    case stElliottWaveRetracement: return "% of previous wave in opposite direction";
    case stSwingExtension: return "% of previous swing in same direction";
    case stSwingRetracement: return "% of previous swing in opposite direction";
    default: return {};
  }
}

std::string TRangePercentStop::GetDescription() const {
  return FloatToStr(Percentage * 100, Dot()) + PercentageDescription();
}

std::string TRangePercentStop::GetParamsAsString() const {
  std::string text;
  TStopParams::Add(text, "Extension", TStopParams::BooleanText(Extension));
  TStopParams::Add(text, "Percentage", TStopParams::FloatText(Percentage));
  return text;
}

void TRangePercentStop::SetParamsAsString(const std::string& Text) {
  const TStopParams p(Text);
  p.ReadBoolean("Extension", Extension);
  p.ReadFloat("Percentage", Percentage);
}

std::string TRangePercentStop::GetParamValue(const std::string& Name) const {
  if (SameText(Name, "PercentageDesc")) return PercentageDescription();
  return TSystemStop::GetParamValue(Name);
}

void TRangePercentStop::Assign(const TSystemStop& Source) {
  TSystemStop::Assign(Source);
  if (auto* s = dynamic_cast<const TRangePercentStop*>(&Source)) {
    Extension = s->Extension;
    Percentage = s->Percentage;
  }
}

void TRangePercentStop::InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray&, int) {
  const TWavePoints& p = Trade.WavePoints;
  const std::size_t n = p.size();
  if (StopType == stSwingExtension || StopType == stSwingRetracement) {
    SetValue(Data, 0, -1);
    return;
  }
  if (n < 3) return;
  const double last = p[n - 1].Value;
  if (StopType == stElliottWaveExtension) {
    const double R = std::fabs(p[n - 2].Value - p[n - 3].Value);
    SetValue(Data, 0, p[0].Value < p[1].Value ? last + R * Percentage : last - R * Percentage);
  } else if (StopType == stElliottWaveRetracement) {
    SetValue(Data, 0, p[n - 1].Direction != 1 ? last * (1 + Percentage) : last * (1 - Percentage));
  }
}

bool TRangePercentStop::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) {
  const TPriceBar* bar = Today(Prices, Index);
  if (!bar || Value(Data, 2) == bar->Date) return false;
  const TWavePoints& p = Trade.WavePoints;
  const std::size_t n = p.size();
  const double level = Value(Data, 0);
  bool hit = false;
  if (n >= 3 && StopType == stElliottWaveExtension)
    hit = p[0].Value < p[1].Value ? bar->Close >= level : bar->Close <= level;
  else if (n >= 3 && StopType == stElliottWaveRetracement)
    hit = p[n - 1].Direction != 1 ? bar->Close >= level : bar->Close <= level;
  SetValue(Data, 2, bar->Date);
  if (!hit) return false;
  const bool notReached = Trade.Long ? bar->High <= level : bar->Low >= level;
  if (notReached) {
    Trade.ExitPrice = bar->Open;
    Trade.ExitAtOpen = true;
  } else {
    Trade.ExitPrice = level;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TElliottWavePricePercentStop, TElliottWaveTimePercentStop

namespace {

std::string PercentDescription(const char* Kind, double Percentage, int Wave1, int Wave2) {
  std::string text = "Market reaches " + FormatFloat("0.###", Percentage, Dot()) + "% in " + Kind +
                     " when compared to the length of Wave ";
  text += Wave1 == 6 ? "0 to Wave 3" : IntToStr(Wave1);
  return text + " from Wave " + IntToStr(Wave2);
}

}  // namespace

std::string TElliottWavePricePercentStop::GetDescription() const {
  return PercentDescription("Price", Percentage, Wave1, Wave2);
}

std::string TElliottWavePricePercentStop::GetParamsAsString() const {
  std::string text;
  TStopParams::Add(text, "Wave1", TStopParams::IntegerText(Wave1));
  TStopParams::Add(text, "Wave2", TStopParams::IntegerText(Wave2));
  TStopParams::Add(text, "Percentage", TStopParams::FloatText(Percentage));
  return text;
}

void TElliottWavePricePercentStop::SetParamsAsString(const std::string& Text) {
  const TStopParams p(Text);
  p.ReadInteger("Wave1", Wave1);
  p.ReadInteger("Wave2", Wave2);
  p.ReadFloat("Percentage", Percentage);
}

void TElliottWavePricePercentStop::Assign(const TSystemStop& Source) {
  TSystemStop::Assign(Source);
  if (auto* s = dynamic_cast<const TElliottWavePricePercentStop*>(&Source)) {
    Wave1 = s->Wave1;
    Wave2 = s->Wave2;
    Percentage = s->Percentage;
  }
}

void TElliottWavePricePercentStop::InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray&,
                                                      int) {
  const TWavePoint* from = PointOf(Trade, Wave2);
  if (!HasWave(Trade, Wave1) || !from) return;
  const TWavePoints& p = Trade.WavePoints;
  const double R = Wave1 == 6 ? std::fabs(p[3].Value - p[0].Value)
                              : std::fabs(p[static_cast<std::size_t>(Wave1)].Value -
                                          p[static_cast<std::size_t>(Wave1 - 1)].Value);
  SetValue(Data, 0, Trade.Long ? from->Value + R * Percentage / 100 : from->Value - R * Percentage / 100);
}

bool TElliottWavePricePercentStop::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices,
                                             int Index) {
  const TPriceBar* bar = Today(Prices, Index);
  const double level = Value(Data, 0);
  if (!bar || level == 0) return false;
  if (bar->Date != Trade.EntryData.TradeDate && GapTest(Trade, *bar, level, true)) {
    Trade.ExitPrice = bar->Open;
    Trade.ExitAtOpen = true;
    return true;
  }
  // The range test, and its re-test: together they hold on any day the range reaches the level.
  if (RangeTest(Trade, *bar, level, true)) {
    Trade.ExitPrice = level;
    return true;
  }
  return false;
}

std::string TElliottWaveTimePercentStop::GetDescription() const {
  return PercentDescription("Time", Percentage, Wave1, Wave2);
}

std::string TElliottWaveTimePercentStop::GetParamsAsString() const {
  std::string text = TElliottWavePricePercentStop::GetParamsAsString();
  TStopParams::Add(text, "DataField", TStopParams::IntegerText(DataField));
  return text;
}

void TElliottWaveTimePercentStop::SetParamsAsString(const std::string& Text) {
  TElliottWavePricePercentStop::SetParamsAsString(Text);
  std::int32_t field = DataField;
  TStopParams(Text).ReadInteger("DataField", field);
  DataField = static_cast<std::uint8_t>(field);
}

void TElliottWaveTimePercentStop::Assign(const TSystemStop& Source) {
  TElliottWavePricePercentStop::Assign(Source);
  if (auto* s = dynamic_cast<const TElliottWaveTimePercentStop*>(&Source)) DataField = s->DataField;
}

void TElliottWaveTimePercentStop::InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray&,
                                                     int) {
  SetValue(Data, 2, 0);
  if (!HasWave(Trade, Wave1)) return;
  const TWavePoints& p = Trade.WavePoints;
  const double length = Wave1 == 6 ? p[1].WaveBars + p[2].WaveBars + p[3].WaveBars
                                   : p[static_cast<std::size_t>(Wave1)].WaveBars;
  SetValue(Data, 0, std::trunc(length * Percentage / 100));
}

bool TElliottWaveTimePercentStop::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices,
                                            int Index) {
  const TPriceBar* bar = Today(Prices, Index);
  // A point Wave2 the trade lacks gives no elapsed time: the stop waits.
  const TWavePoint* from = PointOf(Trade, Wave2);
  if (!bar || !HasWave(Trade, Wave1) || !from) return false;
  const double D = std::trunc(bar->Date);
  if (D == Value(Data, 2)) return false;
  SetValue(Data, 2, D);
  if (Trade.DaysHeld == 0 && D > std::trunc(Trade.EntryData.TradeDate)) Trade.DaysHeld = 1;
  if (from->BarsToLastDate + Trade.DaysHeld < Value(Data, 0)) return false;
  if (DataField == 1) {
    Trade.ExitPrice = bar->Open;
    Trade.ExitAtOpen = true;
  } else if (DataField == 4) {
    Trade.ExitPrice = bar->Close;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TElliottWaveEndPointStop

std::string TElliottWaveEndPointStop::GetDescription() const {
  return "Market reaches " + IntToStr(Points) + " point(s) beyond Wave " + IntToStr(Wave1);
}

std::string TElliottWaveEndPointStop::GetParamsAsString() const {
  std::string text;
  TStopParams::Add(text, "Points", TStopParams::IntegerText(Points));
  TStopParams::Add(text, "Wave1", TStopParams::IntegerText(Wave1));
  return text;
}

void TElliottWaveEndPointStop::SetParamsAsString(const std::string& Text) {
  const TStopParams p(Text);
  p.ReadInteger("Points", Points);
  p.ReadInteger("Wave1", Wave1);
}

void TElliottWaveEndPointStop::Assign(const TSystemStop& Source) {
  TSystemStop::Assign(Source);
  if (auto* s = dynamic_cast<const TElliottWaveEndPointStop*>(&Source)) {
    Wave1 = s->Wave1;
    Points = s->Points;
  }
}

void TElliottWaveEndPointStop::InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray&, int) {
  const TWavePoint* end = PointOf(Trade, Wave1);
  if (!end) return;
  SetValue(Data, 0, Trade.Long ? end->Value - Points * Trade.PointSize : end->Value + Points * Trade.PointSize);
}

bool TElliottWaveEndPointStop::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices,
                                         int Index) {
  const TPriceBar* bar = Today(Prices, Index);
  if (!bar || Value(Data, 0) == 0 || Value(Data, 2) == bar->Date) return false;
  if (StandardCheck(Trade, Data, Prices, Index, false)) return true;
  // The re-test after today was recorded: a trade entered at today's close.
  if (!RangeTest(Trade, *bar, Value(Data, 0), false)) return false;
  Trade.ExitPrice = Value(Data, 0);
  return true;
}

void RegisterSwingStops() {
  for (std::uint8_t code : {stElliottWaveExtension, stElliottWaveRetracement, stSwingExtension, stSwingRetracement})
    TSystemStopList::RegisterStopKind(
        code, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> { return std::make_unique<TRangePercentStop>(c); });
  TSystemStopList::RegisterStopKind(
      stTurningPointStop, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> { return std::make_unique<TSwingStop>(c); });
  TSystemStopList::RegisterStopKind(stElliottWavePricePercent, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> {
    return std::make_unique<TElliottWavePricePercentStop>(c);
  });
  TSystemStopList::RegisterStopKind(stElliottWaveTimePercent, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> {
    return std::make_unique<TElliottWaveTimePercentStop>(c);
  });
  TSystemStopList::RegisterStopKind(stElliottWaveEndPoint, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> {
    return std::make_unique<TElliottWaveEndPointStop>(c);
  });
}

}  // namespace mivo
