#include "backtest/TrailingStops.h"

#include <cmath>

#include "backtest/SystemTrades.h"
#include "base/Formatting.h"
#include "indicators/IndicatorKinds.h"

namespace mivo {

TMIVOPriceDataRecordArray PriceRecords(const TPriceBarArray& Prices, int Index) {
  TMIVOPriceDataRecordArray out;
  const int last = std::min(Index, static_cast<int>(Prices.size()) - 1);
  out.reserve(static_cast<std::size_t>(std::max(0, last + 1)));
  for (int i = 0; i <= last; ++i) {
    const TPriceBar& b = Prices[static_cast<std::size_t>(i)];
    out.push_back({b.Date, b.Open, b.High, b.Low, b.Close, b.Bid, b.Ask, b.Volume, b.OpenInterest});
  }
  return out;
}

namespace {

std::string Position(const TSystemTrade& Trade) { return Trade.Long ? "Initial Position=0" : "Initial Position=1"; }

// The lines go to the indicator's own reader, which reads the program's formats.
std::string EntryDateLine(TDateTime Date) { return "Entry Date=" + DateToStr(Date); }
std::string Line(const char* Name, double Value) { return std::string(Name) + "=" + FloatToStr(Value); }

}  // namespace

TIndicatorTrailingStop::TIndicatorTrailingStop(std::uint8_t Code, std::unique_ptr<TIndicator> Indicator,
                                               std::vector<std::string> Names, std::string Unquoted)
    : TSystemStop(Code), indicator_(std::move(Indicator)), names_(std::move(Names)), unquoted_(std::move(Unquoted)) {}

TIndicatorTrailingStop::~TIndicatorTrailingStop() = default;

std::string TIndicatorTrailingStop::GetIndicatorKey() const { return indicator_->GetShortName() + "|"; }

const double* TIndicatorTrailingStop::Parameter(const std::string& Name) const {
  const TIndicatorParameter* p = indicator_->Parameters.Find(Name);
  return p ? &p->Value : nullptr;
}

std::string TIndicatorTrailingStop::ParameterText(const std::string& Name) const {
  const double* v = Parameter(Name);
  return v ? TStopParams::FloatText(*v) : std::string();
}

std::string TIndicatorTrailingStop::MeasuredFrom(bool WithOpen) const {
  const double* using_ = Parameter("Add/Subtract Using");
  if (!using_) return {};
  const int choice = static_cast<int>(std::trunc(*using_));
  if (choice == 0) return "High/Low";
  if (WithOpen) return choice == 1 ? "Open" : "Close";
  return "Close";
}

std::string TIndicatorTrailingStop::GetParamsAsString() const {
  std::string text;
  for (const std::string& name : names_) {
    if (!Parameter(name)) continue;
    const std::string item = name + "=" + ParameterText(name);
    text += (name == unquoted_ ? item : "\"" + item + "\"") + ",";
  }
  return text;
}

void TIndicatorTrailingStop::SetParamsAsString(const std::string& Text) {
  // The text is stored with "." whatever the locale: each value is read here
  // and set on the indicator, rather than through its locale's reader.
  const TStopParams p(Text);
  for (const std::string& name : names_) {
    TIndicatorParameter* q = indicator_->Parameters.Find(name);
    if (!q || !p.Has(name)) continue;
    double v = q->Value;
    p.ReadFloat(name, v);
    q->Value = (q->DataType == ptInteger || q->DataType == ptChoice) ? std::trunc(v) : v;
  }
}

std::string TIndicatorTrailingStop::GetParamValue(const std::string& Name) const { return ParameterText(Name); }

void TIndicatorTrailingStop::Assign(const TSystemStop& Source) {
  TSystemStop::Assign(Source);
  if (auto* s = dynamic_cast<const TIndicatorTrailingStop*>(&Source)) {
    indicator_->AssignFrom(*s->indicator_);
    work_ = s->work_;
  }
}

int TIndicatorTrailingStop::GetLookbackBars(const TSystemTrade* Trade) const {
  if (!Trade) return 1;
  const double days = std::trunc(Trade->CurrentDate) - std::trunc(Trade->EntryData.TradeDate);
  return static_cast<int>(std::max(0.0, days)) + 10;
}

double TIndicatorTrailingStop::LineValue(const TPriceBarArray& Prices, int Index) {
  const TMIVOPriceDataRecordArray records = PriceRecords(Prices, Index);
  if (records.empty()) return 0;
  const bool suspended = indicator_->CalculationSuspended;
  indicator_->CalculationSuspended = true;
  indicator_->ApplyParameterStrings(work_);
  indicator_->CalculationSuspended = suspended;
  indicator_->CalculateRange(records, static_cast<int>(records.size()) - 1);
  const TPlot* line = indicator_->Plots.GetItem(0);
  return line ? line->GetValue(records.back().Date) : 0;
}

void TIndicatorTrailingStop::AddCheckLines(const TSystemTrade&, std::vector<std::string>&) const {}

TDateTime TIndicatorTrailingStop::CheckEntryDate(const TSystemTrade&, const TStopData& Data) const {
  return Value(Data, 1);
}

void TIndicatorTrailingStop::InitialiseForTrade(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices,
                                                int Index) {
  work_.clear();
  if (ActivationType != atImmediate) {
    SetValue(Data, 0, 0);  // set at the first check after activation
    return;
  }
  work_ = {Position(Trade), EntryDateLine(Trade.EntryData.TradeDate)};
  SetValue(Data, 0, LineValue(Prices, Index));
}

bool TIndicatorTrailingStop::CheckStop(TSystemTrade& Trade, TStopData& Data, const TPriceBarArray& Prices, int Index) {
  const TPriceBar* bar = Today(Prices, Index);
  if (!bar || Value(Data, 2) == bar->Date) return false;
  work_ = {Position(Trade), EntryDateLine(CheckEntryDate(Trade, Data))};
  AddCheckLines(Trade, work_);
  const double V = LineValue(Prices, Index);
  // No line on the date: the exit rule prices the exit.
  if (V == 0) return true;
  const double level = Value(Data, 0);
  if (level == 0) {
    SetValue(Data, 0, V);
    // The day's second pass must not test the level it has just set.
    SetValue(Data, 2, bar->Date);
    return false;
  }
  // The gap and range tests against the level held so far.
  if (StandardCheck(Trade, Data, Prices, Index, false)) return true;
  const bool crossed = Trade.Long ? V >= bar->Low : V <= bar->High;
  if (crossed) Trade.ExitPrice = level;
  SetValue(Data, 0, V);
  SetValue(Data, 2, bar->Date);
  return crossed;
}

// ---------------------------------------------------------------------------

TVolatilityTrailingStop::TVolatilityTrailingStop(std::uint8_t Code)
    : TIndicatorTrailingStop(Code, std::make_unique<TITrailingStop>(), {"Periods", "ATR Multiple", "Add/Subtract Using"},
                             "Periods") {}

std::string TVolatilityTrailingStop::GetDescription() const {
  std::string text = "Exit at ";
  if (Parameter("ATR Multiple")) text += ParameterText("ATR Multiple") + " ATR Multiple(s),";
  if (Parameter("Periods")) text += " using " + ParameterText("Periods") + " period ATR, ";
  if (Parameter("Add/Subtract Using")) text += "measured from the " + MeasuredFrom(false);
  return text;
}

TPriceTrailingStop::TPriceTrailingStop(std::uint8_t Code)
    : TIndicatorTrailingStop(Code, std::make_unique<TIPriceTrailingStop>(),
                             {"Add/Subtract Using", "Point Size", "Points Distance"}) {}

std::string TPriceTrailingStop::GetDescription() const {
  std::string text = "Exit at ";
  if (Parameter("Points Distance")) text += ParameterText("Points Distance") + " points from the ";
  if (Parameter("Add/Subtract Using")) text += MeasuredFrom(true);
  return text;
}

void TPriceTrailingStop::SetParamsAsString(const std::string& Text) {
  TIndicatorTrailingStop::SetParamsAsString(Text);
  const TStopParams p(Text);
  p.ReadFloat("Points Distance", PointsDistance);
  p.ReadInteger("Add/Subtract Using", AddSubtractUsing);
}

void TPriceTrailingStop::Assign(const TSystemStop& Source) {
  TIndicatorTrailingStop::Assign(Source);
  if (auto* s = dynamic_cast<const TPriceTrailingStop*>(&Source)) {
    PointsDistance = s->PointsDistance;
    AddSubtractUsing = s->AddSubtractUsing;
  }
}

void TPriceTrailingStop::AddCheckLines(const TSystemTrade& Trade, std::vector<std::string>& Lines) const {
  Lines.push_back(Line("Points Distance", PointsDistance));
  Lines.push_back(Line("Add/Subtract Using", AddSubtractUsing));
  Lines.push_back(Line("Point Size", Trade.PointSize));
}

TPercentageTrailingStop::TPercentageTrailingStop(std::uint8_t Code)
    : TIndicatorTrailingStop(Code, std::make_unique<TIPercentageTrailingStop>(),
                             {"Add/Subtract Using", "Point Size", "Percentage"}) {}

std::string TPercentageTrailingStop::GetDescription() const {
  std::string text = "Exit at ";
  if (Parameter("Percentage")) text += ParameterText("Percentage") + "% from the ";
  if (Parameter("Add/Subtract Using")) text += MeasuredFrom(true);
  return text;
}

void TPercentageTrailingStop::SetParamsAsString(const std::string& Text) {
  TIndicatorTrailingStop::SetParamsAsString(Text);
  const TStopParams p(Text);
  p.ReadFloat("Percentage", Percentage);
  p.ReadInteger("Add/Subtract Using", AddSubtractUsing);
}

void TPercentageTrailingStop::Assign(const TSystemStop& Source) {
  TIndicatorTrailingStop::Assign(Source);
  if (auto* s = dynamic_cast<const TPercentageTrailingStop*>(&Source)) {
    Percentage = s->Percentage;
    AddSubtractUsing = s->AddSubtractUsing;
  }
}

void TPercentageTrailingStop::AddCheckLines(const TSystemTrade&, std::vector<std::string>& Lines) const {
  Lines.push_back(Line("Percentage", Percentage));
  Lines.push_back(Line("Add/Subtract Using", AddSubtractUsing));
}

TDateTime TPercentageTrailingStop::CheckEntryDate(const TSystemTrade& Trade, const TStopData& Data) const {
  return ActivationType == atImmediate ? Trade.EntryData.TradeDate : Value(Data, 1);
}

void RegisterTrailingStops() {
  TSystemStopList::RegisterStopKind(stVolatilityTrailingStop, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> {
    return std::make_unique<TVolatilityTrailingStop>(c);
  });
  TSystemStopList::RegisterStopKind(stPriceTrailingStop, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> {
    return std::make_unique<TPriceTrailingStop>(c);
  });
  TSystemStopList::RegisterStopKind(stPercentageTrailingStop, [](std::uint8_t c) -> std::unique_ptr<TSystemStop> {
    return std::make_unique<TPercentageTrailingStop>(c);
  });
}

}  // namespace mivo
