#include "indicators/PivotPoints.h"

#include <algorithm>
#include <cmath>

#include "base/Formatting.h"
#include "indicators/IndicatorKinds.h"
#include "indicators/KindSupport.h"

namespace mivo {

using namespace kinds;

TSecondaryDataIndicator::TSecondaryDataIndicator() = default;
TSecondaryDataIndicator::~TSecondaryDataIndicator() = default;

double TSecondaryDataIndicator::InterpolatedValue(const std::vector<double>& List, double Fraction) const {
  if (List.empty()) return 0;
  const double a = (static_cast<double>(List.size()) - 1) * Fraction;
  const double whole = std::floor(a);
  const double part = a - whole;
  const std::size_t k = static_cast<std::size_t>(std::clamp(whole, 0.0, static_cast<double>(List.size() - 1)));
  if (part == 0 || k + 1 >= List.size()) return List[k];
  return List[k] + part * (List[k + 1] - List[k]);
}

int TSecondaryDataIndicator::TradingDays(TDataCompression Compression) {
  switch (Compression) {
    case dcWeekly: return 5;
    case dcMonthly: return 21;
    case dcQuarterly: return 63;
    case dcYearly: return 252;
    default: return 1;
  }
}

TDataCompression TSecondaryDataIndicator::GetTimeFrameCompression() const {
  const int index = Parameters.IndexOfName("Time Frame");
  if (index < 0) return dcWeekly;
  const double v = std::trunc(Parameters.GetItem(index)->Value);
  if (!(v >= 0 && v <= 4)) return dcWeekly;
  const int c = dcDaily + static_cast<int>(v) + (DailyAllowed ? 0 : 1);
  // Without "Daily" the choices end at "Yearly" one position earlier.
  if (c > dcYearly) return dcWeekly;
  return static_cast<TDataCompression>(c);
}

void TSecondaryDataIndicator::GetTimeFrameName(std::string& Text) const {
  static const char* const names[] = {"Tick", "Minute", "Hourly", "Daily", "Weekly", "Monthly", "Quarterly", "Yearly"};
  Text = names[GetTimeFrameCompression()];
}

void TSecondaryDataIndicator::SetDailyAllowed(bool Flag) {
  DailyAllowed = Flag;
  TIndicatorParameter* p = Parameters.Find("Time Frame");
  if (!p) return;
  auto& items = p->Items;
  const auto daily = std::find(items.begin(), items.end(), std::string("Daily"));
  if (Flag && daily == items.end()) {
    items.insert(items.begin(), "Daily");
    p->Value += 1;
  } else if (!Flag && daily != items.end()) {
    items.erase(daily);
    p->Value = std::max(0.0, p->Value - 1);
  }
}

void TSecondaryDataIndicator::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  RequiresSecondaryData = true;
}

bool TSecondaryDataIndicator::HasSecondaryData() {
  if (!OnGetSecondaryData) return false;
  OnGetSecondaryData(Symbol, SecondaryData, 2, Exchange);
  return !SecondaryData.empty();
}

int TSecondaryDataIndicator::GetLookbackBars() const { return 2 * TradingDays(GetTimeFrameCompression()); }

std::unique_ptr<TSeriesData> TSecondaryDataIndicator::CreateSecondarySeriesData() {
  if (!HasSecondaryData()) return nullptr;
  TDataCompression c = GetTimeFrameCompression();
  if (TSeriesData* data = GetSeriesData(); data && data->Compression() > c) c = data->Compression();
  auto series = std::make_unique<TSeriesData>();
  series->AddFieldNames({"Open", "High", "Low", "Close", "Volume", "OpenInterest"});
  series->InitCompression(dcDaily, 1);
  series->SetDateRange(SecondaryData.front().Date, SecondaryData.back().Date);
  for (const TVKTDataRecord& r : SecondaryData)
    series->AddValues({r.Open, r.High, r.Low, r.Close, static_cast<double>(r.Volume),
                       static_cast<double>(r.OpenInterest)},
                      r.Date);
  if (c != dcDaily) series->SetCompression(c, 1);
  return series;
}

void TSecondaryDataIndicator::PrepareCalculationData(const TMIVOPriceDataRecordArray&, int) {
  SecondarySeries = CreateSecondarySeriesData();
}

void TSecondaryDataIndicator::ReleaseCalculationData(const TMIVOPriceDataRecordArray&, int) { SecondarySeries.reset(); }

void TSecondaryDataIndicator::AssignFrom(const TSeries& Source) {
  TIndicator::AssignFrom(Source);
  if (const auto* s = dynamic_cast<const TSecondaryDataIndicator*>(&Source)) DailyAllowed = s->DailyAllowed;
}

// --- pivot points ------------------------------------------------------------------------------

void TIPivotPoints::InitialiseIndicator() {
  TSecondaryDataIndicator::InitialiseIndicator();
  SetWindowKind(*this, "Pivot Points", "Pivot Points", 1780, false, kNavy, true);
  OwnPane = false;
  struct TLevelPlot {
    const char* Name;
    TColor Colour;
    int Weight;
    std::uint8_t Style;
  } levels[] = {
      {"Pivot Points Mid", kNavy, 1, psDots},       {"Pivot Points Upper", kNavy, 2, psSolid},
      {"Pivot Points Lower", kNavy, 2, psSolid},    {"Pivot Points +200%", kFuchsia, 1, psSolid},
      {"Pivot Points -200%", kFuchsia, 1, psSolid}, {"Pivot Points +50%", kGreen, 1, psSolid},
      {"Pivot Points -50%", kGreen, 1, psSolid},
  };
  for (const TLevelPlot& s : levels) AddStyledPlot(s.Name, s.Colour, s.Colour, s.Style, &CalculatePivotLevels, s.Weight);
  TIndicatorParameter* frame = AddNumericParameter("Time Frame", ptChoice, 1);
  frame->Items = {"Daily", "Weekly", "Monthly", "Quarterly", "Yearly"};
  if (!DailyAllowed) SetDailyAllowed(false);
}

void TIPivotPoints::ApplyParameterStrings(const std::vector<std::string>& Strings) {
  for (int n = 0; n < Plots.Count(); ++n) {
    const std::string name = "Visible" + std::to_string(n);
    std::string value;
    for (const std::string& item : Strings) {
      const std::size_t eq = item.find('=');
      if (eq != std::string::npos && SameText(std::string_view(item).substr(0, eq), name)) {
        value = item.substr(eq + 1);
        break;
      }
    }
    Plots.GetItem(n)->Visible = value != "0";
  }
  TIndicator::ApplyParameterStrings(Strings);
}

double TIPivotPoints::Level(int Position, double H, double L, double C) {
  const long double p = (static_cast<long double>(H) + L + C) / 3, range = static_cast<long double>(H) - L;
  switch (Position) {
    case 0: return static_cast<double>(p);
    case 1: return static_cast<double>(p + range / 2);
    case 2: return static_cast<double>(p - range / 2);
    case 3: return static_cast<double>(p + range);
    case 4: return static_cast<double>(p - range);
    case 5: return static_cast<double>(p + range / 4);
    default: return static_cast<double>(p - range / 4);
  }
}

void TIPivotPoints::CalculatePivotLevels(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  auto* ind = dynamic_cast<TSecondaryDataIndicator*>(Plot.Indicator);
  const int position = ind ? ind->Plots.IndexOf(&Plot) : -1;
  if (!ind || !ind->SecondarySeries || position < 0 || position > 6) return;
  TSeriesData& s = *ind->SecondarySeries;
  const int fh = s.IndexOfField("High"), fl = s.IndexOfField("Low"), fc = s.IndexOfField("Close");
  s.First();
  if (s.Eof() || s.RecordCount() == 0) return;
  double h = s.GetValue(fh), l = s.GetValue(fl), c = s.GetValue(fc);
  const TDateTime first = s.CurrentDate();
  const TStore store(Plot, Records);
  int i = 0;
  while (i <= Last && !(Records[static_cast<std::size_t>(i)].Date > first)) ++i;
  s.Next();
  while (!s.Eof()) {
    const TDateTime d = std::trunc(s.CurrentDate());
    const double v = Level(position, h, l, c);
    while (i <= Last && !(Records[static_cast<std::size_t>(i)].Date > d)) store(i++, v);
    h = s.GetValue(fh);
    l = s.GetValue(fl);
    c = s.GetValue(fc);
    s.Next();
  }
}

}  // namespace mivo
