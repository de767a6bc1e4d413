#include "scanner/ElliottWaveScannerItems.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/InputFilters.h"
#include "core/SeriesData.h"
#include "scanner/ScannerFormLink.h"

namespace mivo {

const TParametersFormClass ElliottWaveEmbeddedFormClass{"TfrmElliottWaveScanPropertiesEmbedded"};

namespace {

TElliottWaveCounterFactory& CounterFactory() {
  static TElliottWaveCounterFactory factory;
  return factory;
}

TElliottWaveDialog& Dialog() {
  static TElliottWaveDialog dialog;
  return dialog;
}

const char* const kRangeUseNames[kWaveRangeTestCount] = {"PriceRetracement1", "PriceRetracement2",
                                                         "TimeRetracement1", "TimeRetracement2"};
const char* const kRangeKeyNames[kWaveRangeTestCount] = {"RetracementPrice1", "RetracementPrice2",
                                                         "RetracementTime1", "RetracementTime2"};

const TFormatSettings& Dot() { return TFormatSettings::Invariant(); }

// Texts that files keep as numbers formatted "0.00".
std::string LevelText(double Value) { return FormatFloat("0.00", Value, Dot()); }
double LevelOf(const std::string& Text, double Default) {
  double v = 0;
  return TryStrToFloat(Trim(Text), v, Dot()) || TryStrToFloat(Trim(Text), v) ? v : Default;
}

// One property of the table: its key, the name the parameter text uses,
// and how it is read, written and loaded.
struct TKey {
  const char* Key;
  const char* TextName;  // nullptr: the key
  enum { Int, Float, Bool, Level, Operator } Kind;
  std::int32_t* I = nullptr;
  double* F = nullptr;
  bool* B = nullptr;
  TValueOperator* Op = nullptr;
  double OnLoad = 0;  // the value taken when the key is absent
};

// The keys in writing order, bound to one set of parameters.
std::vector<TKey> KeysOf(TElliottWaveScanParameters& p) {
  using K = TKey;
  std::vector<TKey> k = {
      {"MaximumDataPoints", nullptr, K::Int, &p.MaximumDataPoints, nullptr, nullptr, nullptr, 300},
      {"WaveToFind", nullptr, K::Int, &p.WaveToFind, nullptr, nullptr, nullptr, 3},
      {"RMFValue", nullptr, K::Float, nullptr, &p.RMFValue, nullptr, nullptr, 0},
      {"Operator", "RMFOperator", K::Operator, nullptr, nullptr, nullptr, &p.RMFOperator, voAnyValue},
      {"WaveDirection", nullptr, K::Int, &p.WaveDirection, nullptr, nullptr, nullptr, 1},
      {"UseDivergence", nullptr, K::Bool, nullptr, nullptr, &p.UseDivergence, nullptr, 0},
      {"UseRetracement", nullptr, K::Bool, nullptr, nullptr, &p.UseRetracement, nullptr, 0},
      {"RetracementWave1", nullptr, K::Int, &p.RetracementWave1, nullptr, nullptr, nullptr, 4},
      {"RetracementWave2", nullptr, K::Int, &p.RetracementWave2, nullptr, nullptr, nullptr, 3},
      {"PriceRetracementValueMin", nullptr, K::Float, nullptr, &p.PriceRetracementValueMin, nullptr, nullptr, 0},
      {"PriceRetracementValueMax", nullptr, K::Float, nullptr, &p.PriceRetracementValueMax, nullptr, nullptr, 0},
      {"RetracementValueMin", nullptr, K::Float, nullptr, &p.RetracementValueMin, nullptr, nullptr, 0},
      {"RetracementValueMax", nullptr, K::Float, nullptr, &p.RetracementValueMax, nullptr, nullptr, 0},
      {"RetracementDirection", "RectracementDirection", K::Int, &p.RetracementDirection, nullptr, nullptr, nullptr, 0},
      {"DivergenceValueMin", nullptr, K::Float, nullptr, &p.DivergenceValueMin, nullptr, nullptr, 0},
      {"DivergenceValueMax", nullptr, K::Float, nullptr, &p.DivergenceValueMax, nullptr, nullptr, 0},
      {"UsePriceRetracement", "UseCurrrentExtension", K::Bool, nullptr, nullptr, &p.UsePriceRetracement, nullptr, 0},
      {"UseOscillatorRetracement", nullptr, K::Bool, nullptr, nullptr, &p.UseOscillatorRetracement, nullptr, 0},
      {"OscillatorRetracementValueMin", nullptr, K::Float, nullptr, &p.OscillatorRetracementValueMin, nullptr,
       nullptr, 0},
      {"OscillatorRetracementValueMax", nullptr, K::Float, nullptr, &p.OscillatorRetracementValueMax, nullptr,
       nullptr, 0},
      {"ComplexWave", nullptr, K::Bool, nullptr, nullptr, &p.ComplexWave, nullptr, 0},
      {"ComplexLevel", nullptr, K::Int, &p.ComplexLevel, nullptr, nullptr, nullptr, 1},
      {"OscShort", nullptr, K::Int, &p.OscShort, nullptr, nullptr, nullptr, 5},
      {"OscLong", nullptr, K::Int, &p.OscLong, nullptr, nullptr, nullptr, 35},
      {"WaveAge", nullptr, K::Int, &p.WaveAge, nullptr, nullptr, nullptr, 0},
      {"UseWaveAge", nullptr, K::Bool, nullptr, nullptr, &p.UseWaveAge, nullptr, 0},
      {"UseStdDev", nullptr, K::Bool, nullptr, nullptr, &p.UseStdDev, nullptr, 0},
      {"StdDevField", nullptr, K::Int, &p.StdDevField, nullptr, nullptr, nullptr, 0},
      {"StdDevOption", nullptr, K::Int, &p.StdDevOption, nullptr, nullptr, nullptr, 0},
      {"StdDev", nullptr, K::Level, nullptr, &p.StdDev, nullptr, nullptr, 2},
      {"UseWave3Channel", nullptr, K::Bool, nullptr, nullptr, &p.UseWave3Channel, nullptr, 0},
      {"ChannelLevel1", nullptr, K::Level, nullptr, &p.ChannelLevel1, nullptr, nullptr, 2},
      {"ChannelLevel2", nullptr, K::Level, nullptr, &p.ChannelLevel2, nullptr, nullptr, 3},
  };
  // The range tests' names are built once and kept for the pointers.
  static const std::vector<std::array<std::string, 7>> rangeNames = [] {
    std::vector<std::array<std::string, 7>> names;
    for (int t = 0; t < kWaveRangeTestCount; ++t) {
      const std::string key = kRangeKeyNames[t];
      names.push_back({std::string("Use") + kRangeUseNames[t], key + "Wave1", key + "Wave2", key + "Wave3",
                       key + "ValueMin", key + "ValueMax", key + "Direction"});
    }
    return names;
  }();
  for (int t = 0; t < kWaveRangeTestCount; ++t) {
    TWaveRangeTest& r = p.RangeTests[static_cast<std::size_t>(t)];
    const auto& n = rangeNames[static_cast<std::size_t>(t)];
    k.push_back({n[0].c_str(), nullptr, K::Bool, nullptr, nullptr, &r.Use, nullptr, 0});
    k.push_back({n[1].c_str(), nullptr, K::Int, &r.Wave1, nullptr, nullptr, nullptr, 0});
    k.push_back({n[2].c_str(), nullptr, K::Int, &r.Wave2, nullptr, nullptr, nullptr, 0});
    k.push_back({n[3].c_str(), nullptr, K::Int, &r.Wave3, nullptr, nullptr, nullptr, 0});
    k.push_back({n[4].c_str(), nullptr, K::Float, nullptr, &r.ValueMin, nullptr, nullptr, 0});
    k.push_back({n[5].c_str(), nullptr, K::Float, nullptr, &r.ValueMax, nullptr, nullptr, 0});
    k.push_back({n[6].c_str(), nullptr, K::Int, &r.Direction, nullptr, nullptr, nullptr, 0});
  }
  k.push_back({"ShowAdvanced", nullptr, K::Bool, nullptr, nullptr, &p.ShowAdvanced, nullptr, 0});
  return k;
}

bool Compare(TValueOperator Op, double Value, double Bound) {
  switch (Op) {
    case voGreaterThan: return Value > Bound;
    case voGreaterThanOrEqualTo: return Value >= Bound;
    case voLessThan: return Value < Bound;
    case voLessThanOrEqualTo: return Value <= Bound;
    case voEqualTo: return Value == Bound;
    default: return true;
  }
}

bool Within(double V, double Lo, double Hi) { return Lo <= V && V <= Hi; }

// The points of the count, read once; a missing point fails the check that
// needs it instead of ending the scan.
class TCountView {
public:
  explicit TCountView(const IElliottWaveCounter& C) {
    for (int i = 0; i < C.PointCount(); ++i) Points_.push_back(C.Point(i));
  }
  int Count() const { return static_cast<int>(Points_.size()); }
  const TElliottCountPoint* P(int K) const { return K >= 0 && K < Count() ? &Points_[static_cast<std::size_t>(K)] : nullptr; }
  // The price (Time false) or day length of wave K, 6 meaning wave 0 to 3;
  // false when a point is missing.
  bool Length(int K, bool Time, double& Out) const {
    const TElliottCountPoint *a = nullptr, *b = nullptr;
    if (K == 6) a = P(0), b = P(3);
    else if (K >= 1 && K <= 5) a = P(K - 1), b = P(K);
    if (!a || !b) return false;
    Out = Time ? std::fabs(b->Date - a->Date) : std::fabs(b->Price - a->Price);
    return true;
  }

private:
  std::vector<TElliottCountPoint> Points_;
};

// Detaches the series from the counter on every path.
struct TDetach {
  IElliottWaveCounter& C;
  ~TDetach() { C.SetSeriesData(nullptr); }
};

}  // namespace

const char* WaveRangeTestUseName(int Test) { return Test >= 0 && Test < kWaveRangeTestCount ? kRangeUseNames[Test] : ""; }
const char* WaveRangeTestKeyName(int Test) { return Test >= 0 && Test < kWaveRangeTestCount ? kRangeKeyNames[Test] : ""; }

TElliottWaveScanParameters TElliottWaveScanParameters::NewItemDefaults() {
  TElliottWaveScanParameters p;
  p.WaveToFind = 5;
  p.UseDivergence = true;
  p.UseRetracement = true;
  p.RetracementValueMin = 24;
  p.RetracementValueMax = 62;
  p.DivergenceValueMin = 10;
  p.DivergenceValueMax = 80;
  p.UseOscillatorRetracement = true;
  p.OscillatorRetracementValueMin = 90;
  p.OscillatorRetracementValueMax = 140;
  p.WaveAge = 20;
  p.UseWaveAge = true;
  p.UseStdDev = true;
  return p;
}

void SetElliottWaveCounterFactory(TElliottWaveCounterFactory Factory) { CounterFactory() = std::move(Factory); }
bool HasElliottWaveCounterFactory() { return static_cast<bool>(CounterFactory()); }
std::unique_ptr<IElliottWaveCounter> CreateElliottWaveCounter() {
  return CounterFactory() ? CounterFactory()() : nullptr;
}

void SetElliottWaveDialog(TElliottWaveDialog D) { Dialog() = std::move(D); }

// ---------------------------------------------------------------------------

TElliottWaveScannerItem::TElliottWaveScannerItem() : Counter_(CreateElliottWaveCounter()) {}
TElliottWaveScannerItem::~TElliottWaveScannerItem() = default;

std::unique_ptr<TScannerCriteriaItem> TElliottWaveScannerItem::NewItem() const {
  return std::make_unique<TElliottWaveScannerItem>();
}

const TParametersFormClass* TElliottWaveScannerItem::GetParametersFormClass() const {
  return &ElliottWaveEmbeddedFormClass;
}

void TElliottWaveScannerItem::GetParametersFormClassName(std::string& Text) const {
  Text = ElliottWaveEmbeddedFormClass.Name;
}

void TElliottWaveScannerItem::GetDescription(std::string& Text) const {
  Text = UseDivergence ? "Divergence Scan: " : "";
  Text += "Current wave is equal to wave " + IntToStr(WaveToFind) + ", " + " moving in ";
  switch (WaveDirection) {
    case 0: Text += "a downward direction."; break;
    case 1: Text += "an upward direction."; break;
    case 2: Text += "either direction."; break;
    default: break;
  }
  static const char* const rmf[] = {" RMF is greater than ", " RMF is greater than or equal to ", " RMF is less than ",
                                    " RMF is less than or equal to ", " RMF is equal to "};
  if (RMFOperator < voAnyValue) Text += rmf[RMFOperator] + FormatFloat("0.00", RMFValue) + ".";
}

void TElliottWaveScannerItem::ApplyParameterText(const std::string& Text) {
  std::vector<TKey> keys = KeysOf(*this);
  for (const std::string& entry : SplitCommaText(Text)) {
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = Trim(entry.substr(0, eq)), value = Trim(entry.substr(eq + 1));
    for (const TKey& k : keys) {
      if (name != (k.TextName ? k.TextName : k.Key)) continue;
      switch (k.Kind) {
        case TKey::Int:
          *k.I = k.I == &MaximumDataPoints ? static_cast<std::int32_t>(StrToInt(value))
                                           : static_cast<std::int32_t>(StrToIntNaN(value));
          break;
        case TKey::Float:
        case TKey::Level: *k.F = StrToFloatNaN(value); break;
        case TKey::Bool: *k.B = TextToBoolean(value); break;
        case TKey::Operator: {
          const int at = IndexOfValueName(ValueOperatorValueNames, kValueOperatorCount, value);
          if (at >= 0) *k.Op = static_cast<TValueOperator>(at);
          break;
        }
      }
      break;
    }
  }
}

void TElliottWaveScannerItem::Assign(const TScannerCriteriaItem& Source) {
  TScannerCriteriaItem::Assign(Source);
  if (auto* s = dynamic_cast<const TElliottWaveScannerItem*>(&Source))
    static_cast<TElliottWaveScanParameters&>(*this) = s->Parameters();
}

void TElliottWaveScannerItem::AttachParametersForm(TScannerParametersForm* Form, bool) {
  LinkForm<TElliottWaveParametersLink>(*this, Form, ElliottWaveEmbeddedFormClass,
                                       [this](const TElliottWaveScanParameters& p) { ParametersChanged(p); });
}

void TElliottWaveScannerItem::DetachParametersForm() { UnlinkForm<TElliottWaveParametersLink>(ParametersForm); }

void TElliottWaveScannerItem::ParametersChanged(const TElliottWaveScanParameters& Form) {
  static_cast<TElliottWaveScanParameters&>(*this) = Form;
  if (OnChange) OnChange(this);
}

bool TElliottWaveScannerItem::ExecuteParametersDialog(bool) { return Dialog() ? Dialog()(*this) : false; }

void TElliottWaveScannerItem::LoadDefaults() {
  static_cast<TElliottWaveScanParameters&>(*this) = TElliottWaveScanParameters::NewItemDefaults();
  Note.clear();
  Ranking = 0;
  if (Counter_) Counter_->ResetToDefaults();
}

void TElliottWaveScannerItem::LoadFromFiler(const TObjectFilerObject& Object) {
  TScannerCriteriaItem::LoadFromFiler(Object);
  for (const TKey& k : KeysOf(*this)) {
    switch (k.Kind) {
      case TKey::Int: *k.I = Object.ReadInteger(k.Key, static_cast<std::int32_t>(k.OnLoad)); break;
      case TKey::Float: *k.F = Object.ReadFloat(k.Key, k.OnLoad); break;
      case TKey::Level: *k.F = LevelOf(Object.ReadString(k.Key, LevelText(k.OnLoad)), k.OnLoad); break;
      case TKey::Bool: *k.B = Object.ReadBoolean(k.Key, false); break;
      case TKey::Operator: {
        const std::int32_t op = Object.ReadInteger(k.Key, voAnyValue);
        *k.Op = op >= 0 && op < kValueOperatorCount ? static_cast<TValueOperator>(op) : voAnyValue;
        break;
      }
    }
  }
}

void TElliottWaveScannerItem::SaveToFiler(TObjectFilerObject& Object) const {
  TScannerCriteriaItem::SaveToFiler(Object);
  auto& self = const_cast<TElliottWaveScannerItem&>(*this);  // the table binds by pointer; nothing is changed
  for (const TKey& k : KeysOf(self)) {
    switch (k.Kind) {
      case TKey::Int: Object.WriteInteger(k.Key, *k.I); break;
      case TKey::Float: Object.WriteFloat(k.Key, *k.F); break;
      case TKey::Level: Object.WriteString(k.Key, LevelText(*k.F)); break;
      case TKey::Bool: Object.WriteBoolean(k.Key, *k.B); break;
      case TKey::Operator: Object.WriteInteger(k.Key, *k.Op); break;
    }
  }
}

void TElliottWaveScannerItem::GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const {
  SeriesName = "Elliott Wave";
  if (Counter_) {
    TElliottCountSettings s;
    s.MaximumDataPoints = MaximumDataPoints;
    s.OscShort = OscShort;
    s.OscLong = OscLong;
    s.ComplexLevel = ComplexLevel;
    Counter_->ApplySettings(s);
    SeriesDefinition = Counter_->SeriesDefinition();
  } else {
    SeriesDefinition = "\"SeriesName=Elliott Wave\",\"MaximumDataPoints=" + IntToStr(MaximumDataPoints) + "\"";
  }
  if (UseOscillatorRetracement || UseDivergence)
    SeriesDefinition += "|\"SeriesName=Oscillator\",\"Short Periods (Plot 1)=" + IntToStr(OscShort) +
                        "\",\"Long Periods (Plot 1)=" + IntToStr(OscLong) + "\",\"Data Field (Plot 1)=3\"";
}

std::vector<TElliottCountPoint> TElliottWaveScannerItem::CountPoints() const {
  std::vector<TElliottCountPoint> points;
  if (Counter_)
    for (int i = 0; i < Counter_->PointCount(); ++i) points.push_back(Counter_->Point(i));
  return points;
}

bool TElliottWaveScannerItem::EvaluateSymbol(const TMIVOPriceDataRecordArray& Prices, int LastIndex,
                                             const TSymbolRec& Symbol, TDateTime Date, std::string& ResultText) {
  return EvaluateBars(Prices, LastIndex, Symbol.Symbol, Symbol.Exchange, Symbol.Occurrence, Date, ResultText);
}

bool TElliottWaveScannerItem::EvaluateBars(const TMIVOPriceDataRecordArray& Prices, int LastIndex,
                                           const std::string& Symbol, const std::string& Exchange,
                                           std::int32_t Occurrence, TDateTime Date, std::string& ResultText) {
  if (!Counter_ || LastIndex < 0 || LastIndex >= static_cast<int>(Prices.size())) return false;
  // 1. The series of at most MaximumDataPoints records ending at the bar.
  std::unique_ptr<TSeriesData> series =
      WeeklyData ? std::make_unique<TSeriesData>(dcWeekly, 1) : std::make_unique<TSeriesData>();
  series->AddFieldNames({"Open", "High", "Low", "Close"});
  const int start = LastIndex - (MaximumDataPoints - 1);
  TDateTime first = Prices[0].Date;
  if (start >= 0 && start <= LastIndex && Prices[static_cast<std::size_t>(start)].Date != 0)
    first = Prices[static_cast<std::size_t>(start)].Date;
  series->SetDateRange(first, Prices[static_cast<std::size_t>(LastIndex)].Date);
  for (int i = 0; i <= LastIndex; ++i) {
    const TMIVOPriceDataRecord& r = Prices[static_cast<std::size_t>(i)];
    if (r.Date >= first) series->AddValues({r.Open, r.High, r.Low, r.Close}, r.Date);
  }
  series->SetSymbol(Symbol);
  series->SetExchange(Exchange);
  series->SetOccurrence(Occurrence);

  // 2. The evaluated bar and the one before it.
  TBar today, before;
  auto read = [&](TBar& b) {
    b.Close = series->GetValueByName("Close");
    b.High = series->GetValueByName("High");
    b.Low = series->GetValueByName("Low");
    b.Date = series->CurrentDate();
  };
  TDateTime ebotDate = 0, previousEbotDate = 0;
  bool entryBefore = false;
  if (WeeklyData) {
    series->Last();
    if (series->RecordCount() < 2) return false;
    read(today);
    series->Prior();
    read(before);
    ebotDate = today.Date;
    previousEbotDate = before.Date;
  } else {
    if (LastIndex == 0) return false;
    const TMIVOPriceDataRecord &r = Prices[static_cast<std::size_t>(LastIndex)],
                               &q = Prices[static_cast<std::size_t>(LastIndex - 1)];
    today = {r.Close, r.High, r.Low, r.Date};
    before = {q.Close, q.High, q.Low, q.Date};
    ebotDate = Date != 0 ? Date : r.Date;
    previousEbotDate = q.Date;
    entryBefore = Date != 0;
  }

  // 3. The count.
  TElliottCountSettings s;
  s.MaximumDataPoints = MaximumDataPoints;
  s.OscShort = OscShort;
  s.OscLong = OscLong;
  s.W4DeviationLevel1 = s.W4DeviationLevel2 = s.W5DeviationLevel1 = s.W5DeviationLevel2 = StdDev;
  s.W3DeviationLevel1 = UseWave3Channel ? ChannelLevel1 : StdDev;
  s.W3DeviationLevel2 = UseWave3Channel ? ChannelLevel2 : StdDev;
  s.W3EbotShowAll = s.W4EbotShowAll = s.W5EbotShowAll = true;
  s.ComplexLevel = ComplexLevel;
  Counter_->ApplySettings(s);
  TDetach detach{*Counter_};
  Counter_->SetSeriesData(series.get());
  if (!Checks(today, before, std::trunc(ebotDate), std::trunc(previousEbotDate), entryBefore)) return false;
  ResultText = "True";
  return true;
}

bool TElliottWaveScannerItem::Checks(const TBar& Today, const TBar& Before, TDateTime EbotDate,
                                     TDateTime PreviousEbotDate, bool PreviousIsEntryBefore) {
  const IElliottWaveCounter& c = *Counter_;
  const TCountView w(c);
  const int cw = c.CurrentWave();
  const bool up = WaveDirection == 1, down = WaveDirection == 0;
  // 1-2. Direction and wave.
  if (WaveDirection != 2 && c.Direction() != static_cast<std::uint8_t>(WaveDirection)) return false;
  if (cw != WaveToFind) return false;
  // 3. Complexity.
  if (ComplexWave && ComplexLevel > 0 && !(WaveToFind >= 4 && cw >= 4 && w.P(4) && w.P(4)->IsComplex)) return false;
  // 4. Age.
  if (UseWaveAge && !(w.P(WaveToFind) && w.P(WaveToFind)->BarAge <= WaveAge)) return false;
  // 5. Retracement of one wave against another.
  if (UseRetracement) {
    double a = 0, b = 0;
    if (cw < RetracementWave1 || !(RetracementWave2 == 6 || RetracementWave2 <= cw)) return false;
    if (!w.Length(RetracementWave1, false, a) || !w.Length(RetracementWave2, false, b) || b == 0) return false;
    if (!Within(a / b * 100, RetracementValueMin, RetracementValueMax)) return false;
  }
  const TElliottCountPoint *p3 = w.P(3), *p4 = w.P(4), *p5 = w.P(5);
  // 6-7. Divergence of the oscillator between waves 3 and 5.
  if (UseDivergence && cw == 5 && (up || down)) {
    if (!p3 || !p5) return false;
    if (up) {
      const double h3 = p3->OscillatorHigh;
      if (!Within(p5->OscillatorHigh, h3 - h3 * DivergenceValueMax / 100, h3 - h3 * DivergenceValueMin / 100))
        return false;
    } else {
      const double l3 = p3->OscillatorLow;
      if (!Within(p5->OscillatorLow, l3 + std::fabs(l3 * DivergenceValueMin / 100),
                  l3 + std::fabs(l3 * DivergenceValueMax / 100)))
        return false;
    }
  }
  if (UseDivergence && cw < 5) return false;
  // 8. The oscillator's retracement in wave 4.
  if (UseOscillatorRetracement) {
    if (cw < 4 || !p4 || !p3 || (p4->OscillatorHigh == 0 && p4->OscillatorLow == 0)) return false;
    if (up) {
      const double h3 = p3->OscillatorHigh;
      if (!Within(p4->OscillatorLow, h3 - h3 * OscillatorRetracementValueMax / 100,
                  h3 - h3 * OscillatorRetracementValueMin / 100))
        return false;
    } else if (down) {
      const double l3 = p3->OscillatorLow;
      if (!Within(p4->OscillatorHigh, l3 + std::fabs(l3 * OscillatorRetracementValueMin / 100),
                  l3 + std::fabs(l3 * OscillatorRetracementValueMax / 100)))
        return false;
    }
  }
  // 9. EBOT.
  if (UseStdDev && !EbotCheck(Today, Before, EbotDate, PreviousEbotDate, PreviousIsEntryBefore)) return false;
  // 10. RMF.
  if (!Compare(RMFOperator, c.RMF(), RMFValue)) return false;
  // 11. The close's retracement of the last wave.
  const TElliottCountPoint* last = w.P(w.Count() - 1);
  if (UsePriceRetracement && w.Count() > 1) {
    if (last->WaveLength == 0) return false;
    if (!Within(std::fabs(last->Price - Today.Close) / last->WaveLength * 100, PriceRetracementValueMin,
                PriceRetracementValueMax))
      return false;
  }
  // 12. Wave 4 inside the wave-3 EBOT channel.
  if (UseWave3Channel) {
    if (w.Count() < 5) return false;
    const int at = c.DailyInfoIndexOfDate(p4->Date);
    if (at < 0) return false;
    const TEbotLevels levels = c.DailyInfo(at);
    const double lo = std::min(levels[kEbotW3Level1], levels[kEbotW3Level2]);
    const double hi = std::max(levels[kEbotW3Level1], levels[kEbotW3Level2]);
    if (lo == 0 || hi == 0 || !Within(last->Price, lo, hi)) return false;
  }
  // 13-14. The range tests: price, then time.
  for (int t = 0; t < kWaveRangeTestCount; ++t) {
    const TWaveRangeTest& r = RangeTests[static_cast<std::size_t>(t)];
    if (!r.Use) continue;
    const bool time = t >= kTimeRetracement1;
    if (cw < r.Wave1 || !(r.Wave2 == 6 || r.Wave2 <= cw) || cw < r.Wave3) return false;
    const TElliottCountPoint *tested = w.P(r.Wave1), *from = w.P(r.Wave3);
    double base = 0;
    if (!tested || !from || !w.Length(r.Wave2, time, base) || base == 0) return false;
    const double origin = time ? from->Date : from->Price, value = time ? tested->Date : tested->Price;
    const bool extended = r.Direction == 1;
    double lo = 0, hi = 0;
    const bool above = time ? extended : (extended && up) || (r.Direction == 0 && !up);
    if (above) lo = origin + r.ValueMin / 100 * base, hi = origin + r.ValueMax / 100 * base;
    else lo = origin - r.ValueMax / 100 * base, hi = origin - r.ValueMin / 100 * base;
    if (!time && lo > hi) std::swap(lo, hi);
    if (!(lo < value && value < hi)) return false;
  }
  return true;
}

bool TElliottWaveScannerItem::EbotCheck(const TBar& Today, const TBar& Before, TDateTime Date,
                                        TDateTime PreviousDate, bool PreviousIsEntryBefore) {
  EbotCrossed = false;
  if (WaveToFind < 3 || WaveToFind > 5) return false;
  const IElliottWaveCounter& c = *Counter_;
  const int at = c.DailyInfoIndexOfDate(Date);
  const int before = PreviousIsEntryBefore ? (at > 0 ? at - 1 : -1) : c.DailyInfoIndexOfDate(PreviousDate);
  if (at < 0 || before < 0) return false;
  const int slot = kEbotW3Level1 + (WaveToFind - 3);
  const double level = c.DailyInfo(at)[static_cast<std::size_t>(slot)];
  const double previous = c.DailyInfo(before)[static_cast<std::size_t>(slot)];
  EbotLevel = level;
  PreviousEbotLevel = previous;
  const bool up = WaveDirection == 1, close = StdDevField == 0;
  if (StdDevOption == 0) {
    if (!(level > 0 && previous > 0)) return false;
    const double price = close ? Today.Close : (up ? Today.High : Today.Low);
    const double was = close ? Before.Close : (up ? Before.High : Before.Low);
    const bool below = was > previous && price < level, above = was < previous && price > level;
    const bool impulse = WaveToFind != 4;  // waves 3 and 5
    const bool crossed = up == impulse ? below : above;
    EbotCrossed = crossed;
    return crossed;
  }
  if (close && !up) {
    if (WaveToFind >= c.PointCount() || !(c.Point(WaveToFind).BandBase > 0)) return false;
  }
  if (WaveToFind == 3) return true;
  if (!(level > 0)) return false;
  const bool four = WaveToFind == 4;
  if (close) {
    if (up) return four ? Today.Close >= level : Today.Close <= level;
    return four ? Today.Close <= level : Today.Close >= level;
  }
  if (up) return four ? Today.High >= level : Today.High <= level;
  return four ? Today.Low <= level : Today.Low >= level;
}

void RegisterElliottWaveScannerItem() {
  if (!HasElliottWaveCounterFactory()) return;
  ScannerRegistry().RegisterItem("HiLites", "Elliott Wave",
                                 CreateScannerItem<TElliottWaveScannerItem>("HiLites", "Elliott Wave"));
}

}  // namespace mivo
