#include "indicators/MultipleMovingAverages.h"

#include <algorithm>
#include <cmath>

#include "core/ExtRegistry.h"
#include "base/Formatting.h"
#include "indicators/MIVOIndicatorCalculations.h"
#include "platform/ColorText.h"

namespace mivo {

namespace {
struct TAverageDefaults {
  int Periods;
  TColor Color;
  bool Visible;
};
constexpr TAverageDefaults kAverages[kMultipleAverageCount] = {
    {5, RGBColor(0, 0, 128), true},       {10, RGBColor(0, 0, 255), true},     {15, RGBColor(0, 128, 128), true},
    {20, RGBColor(128, 128, 255), false}, {25, RGBColor(128, 0, 0), false},    {30, RGBColor(128, 128, 0), false},
    {35, RGBColor(255, 255, 0), false},   {40, RGBColor(255, 0, 0), false},    {45, RGBColor(255, 0, 255), false},
    {50, RGBColor(0, 255, 255), false},   {55, RGBColor(0, 0, 0), false},      {60, RGBColor(128, 128, 128), false},
    {65, RGBColor(0, 128, 0), false},     {70, RGBColor(255, 255, 128), false}, {75, RGBColor(255, 128, 64), false},
    {80, RGBColor(255, 0, 128), false},   {85, RGBColor(128, 128, 255), false}, {90, RGBColor(0, 255, 0), false},
    {95, RGBColor(0, 0, 160), false},     {100, RGBColor(255, 128, 192), false}};
constexpr TColor kNavy = RGBColor(0, 0, 128);

std::string ValueOf(const std::vector<std::string>& Items, const std::string& Name) {
  for (const std::string& item : Items) {
    const std::size_t eq = item.find('=');
    if (eq != std::string::npos && SameText(std::string_view(item).substr(0, eq), Name)) return item.substr(eq + 1);
  }
  return {};
}

// Two valued rows with at least two columns each.
bool CrossRows(const TSignalRows& r) { return r.RowCount >= 2 && r.ColumnCount >= 2; }
}  // namespace

// --- signals ---------------------------------------------------------------------------

namespace {
template <typename T>
void DefineSignal(T& s, const char* name, int bit, TSignalKind kind, bool visible, const char* parameters) {
  s.Name = name;
  s.Bit = bit;
  s.Kind = kind;
  s.Visible = s.DefaultVisible = visible;
  s.Parameters = parameters;
  s.Color = s.DefaultColor =
      (kind == skBullishEvent || kind == skBullishCondition) ? kBullishSignalColor : kBearishSignalColor;
}
constexpr const char* kSimpleParameters = "Periods1=50,Periods2=200,\"Data Field1=3\",\"Data Field2=3\"";
}  // namespace

TMA50200BullishCross::TMA50200BullishCross() {
  DefineSignal(*this, "Bullish MA Cross", 1, skBullishEvent, true, kSimpleParameters);
}
bool TMA50200BullishCross::Evaluate(const TSignalRows& r) const { return CrossRows(r) && CrossedAbove(r, 0, 1); }
TMA50200BearishCross::TMA50200BearishCross() {
  DefineSignal(*this, "Bearish MA Cross", 2, skBearishEvent, true, kSimpleParameters);
}
bool TMA50200BearishCross::Evaluate(const TSignalRows& r) const { return CrossRows(r) && CrossedBelow(r, 0, 1); }

// The close is the last column; the fourth average is column 3. In preset
// mode the rows hold two averages and the close, so column 3 lies outside
// and the cross tests answer false.
TEMA21BullishCross::TEMA21BullishCross() {
  DefineSignal(*this, "Bullish EMA 21 Close Cross", 1, skBullishEvent, true, "Periods=21,\"Data Field1=3\"");
}
bool TEMA21BullishCross::Evaluate(const TSignalRows& r) const {
  return CrossRows(r) && CrossedAbove(r, r.ColumnCount - 1, 3);
}
TEMA21BearishCross::TEMA21BearishCross() {
  DefineSignal(*this, "Bearish EMA 21 Close Cross", 2, skBearishEvent, true, "Periods1=21,\"Data Field1=3\"");
}
bool TEMA21BearishCross::Evaluate(const TSignalRows& r) const {
  return CrossRows(r) && CrossedBelow(r, r.ColumnCount - 1, 3);
}
TEMABullishCross::TEMABullishCross() { DefineSignal(*this, "Bullish EMA 1/2 Cross", 4, skBullishEvent, false, ""); }
bool TEMABullishCross::Evaluate(const TSignalRows& r) const { return CrossRows(r) && CrossedAbove(r, 0, 1); }
TEMABearishCross::TEMABearishCross() { DefineSignal(*this, "Bearish EMA 1/2 Cross", 8, skBearishEvent, false, ""); }
bool TEMABearishCross::Evaluate(const TSignalRows& r) const { return CrossRows(r) && CrossedBelow(r, 0, 1); }

namespace {
void Mark(std::vector<char>& Read, int Column) {
  if (Column >= 0 && Column < static_cast<int>(Read.size())) Read[static_cast<std::size_t>(Column)] = 1;
}
}  // namespace
void TMA50200BullishCross::MarkColumnsRead(std::vector<char>& Read) const {
  Mark(Read, 0);
  Mark(Read, 1);
}
void TMA50200BearishCross::MarkColumnsRead(std::vector<char>& Read) const {
  Mark(Read, 0);
  Mark(Read, 1);
}
void TEMA21BullishCross::MarkColumnsRead(std::vector<char>& Read) const {
  Mark(Read, static_cast<int>(Read.size()) - 1);
  Mark(Read, 3);
}
void TEMA21BearishCross::MarkColumnsRead(std::vector<char>& Read) const {
  Mark(Read, static_cast<int>(Read.size()) - 1);
  Mark(Read, 3);
}
void TEMABullishCross::MarkColumnsRead(std::vector<char>& Read) const {
  Mark(Read, 0);
  Mark(Read, 1);
}
void TEMABearishCross::MarkColumnsRead(std::vector<char>& Read) const {
  Mark(Read, 0);
  Mark(Read, 1);
}

// --- the common part -------------------------------------------------------------------

void TIMultipleAverage::InitialiseIndicator() {
  TIndicator::InitialiseIndicator();
  OwnPane = false;
  DrawZeroValues = false;
  Color = DefaultColor = kNavy;
  LabelColor = kNavy;
  HelpContext = 1701;
  if (!AllowsCompression(dcTick)) AllowedCompressions.insert(AllowedCompressions.begin(), dcTick);
  Signals.SingleSelection = true;
  Signals.RowCount = 2;
  DefineKind();
  Signals.Name = TypeName;
  for (int n = 1; n <= kMultipleAverageCount; ++n) AddAverage(n);
  ReadAverageCount();
}

void TIMultipleAverage::AddAverage(int Number) {
  const TAverageDefaults& d = kAverages[Number - 1];
  const std::string n = std::to_string(Number);
  TPlot* plot = AddStyledPlot("MA " + n, d.Color, RGBColor(0, 0, 255), psSolid, Routine(), 1);
  plot->Visible = plot->DefaultVisible = d.Visible;
  TIndicatorParameter* periods = AddNumericParameter("Periods" + n, ptInteger, d.Periods);
  periods->Caption = "Periods " + n;
  TIndicatorParameter* field = AddNumericParameter("Data Field" + n, ptDataField, dfClose);
  field->Caption = "Data Field " + n;
}

void TIMultipleAverage::ReadAverageCount() {
  if (PresetMode) {
    AverageCount = 2;
    return;
  }
  AverageCount = 10;
  TExtRegistry r(ChartRegistryHive());
  const std::string key = "\\" + DefaultsKey();
  if (r.KeyExists(key) && r.OpenKeyReadOnly(key) && r.ValueExists("Parameters 2 Visible") &&
      r.ReadBoolDef("Parameters 2 Visible", false))
    AverageCount = kMultipleAverageCount;
}

void TIMultipleAverage::SetPresetMode(bool Flag) {
  // Entering preset mode rebuilds the two averages; an indicator already in
  // it keeps the settings it was given since.
  const bool entering = Flag && !PresetMode;
  TIndicator::SetPresetMode(Flag);
  if (!entering) return;
  AverageCount = 2;
  Plots.Clear();
  Parameters.Clear();
  AddAverage(1);
  AddAverage(2);
}

void TIMultipleAverage::Calculate() {
  TSeriesData* data = GetSeriesData();
  if (!data || CalculationSuspended) return;
  // The signals' rows would need the closes of the records.
  if (Signals.IncludeClose) {
    TIndicator::Calculate();
    return;
  }
  // What CalculateRange does over the records of the data, the same values
  // from the same columns.
  const int plots = Plots.Count();
  unsigned fields = 0;
  for (int i = 0; i < plots; ++i) {
    int periods, field;
    AverageSettings(*Plots.GetItem(i), periods, field);
    fields |= 1u << ((field >= 0 && field <= 7) ? field : dfClose);
  }
  TDateTime first, last;
  const int records = WalkIntoColumns(*data, fields, first, last);
  std::vector<char> read(static_cast<std::size_t>(plots), 0);
  for (int i = 0; i < Signals.Signals.Count(); ++i) Signals.Signals.GetItem(i)->MarkColumnsRead(read);
  LeftOutLast_ = records - 1;
  const int* slots = KeptSlots(LeftOutLast_);
  // The calculated averages of each field are taken together, over one column.
  std::vector<TPlot*> calculated[8];
  std::vector<int> periodsOf[8];
  for (int i = 0; i < plots; ++i) {
    TPlot& plot = *Plots.GetItem(i);
    plot.LeftOut = false;
    if (!plot.BeginCalculation(first, last, records)) continue;
    if (i == 0 || plot.Visible || read[static_cast<std::size_t>(i)]) {
      int periods, field;
      AverageSettings(plot, periods, field);
      const int f = (field >= 0 && field <= 7) ? field : dfClose;
      calculated[f].push_back(&plot);
      periodsOf[f].push_back(periods);
    } else {
      plot.EndCalculation();
      plot.LeftOut = true;
    }
  }
  for (int f = 0; f < 8; ++f) {
    if (calculated[f].empty()) continue;
    AveragesOfColumn(calculated[f].data(), periodsOf[f].data(), static_cast<int>(calculated[f].size()),
                     KeptColumn(f, LeftOutLast_), slots, LeftOutLast_);
    for (TPlot* plot : calculated[f]) plot->EndCalculation();
  }
  static const TMIVOPriceDataRecordArray kNoRecords;
  Signals.Evaluate(kNoRecords, LeftOutLast_, Plots);
}

void TIMultipleAverage::CalculateRange(const TMIVOPriceDataRecordArray& Records, int High) {
  if (GetSeriesData()) {
    // A chart shows a few of the twenty: the first (its days are the
    // signals' days), the shown ones and those the signals compare are
    // calculated; the others only have their slots emptied.
    NextCalculation();
    PrepareCalculationData(Records, High);
    const int plots = Plots.Count();
    std::vector<char> read(static_cast<std::size_t>(plots + (Signals.IncludeClose ? 1 : 0)), 0);
    for (int i = 0; i < Signals.Signals.Count(); ++i) Signals.Signals.GetItem(i)->MarkColumnsRead(read);
    LeftOutLast_ = std::min(High, static_cast<int>(Records.size()) - 1);
    for (int i = 0; i < plots; ++i) {
      TPlot& plot = *Plots.GetItem(i);
      plot.LeftOut = false;
      if (i == 0 || plot.Visible || read[static_cast<std::size_t>(i)]) {
        plot.CalculateRange(Records, High);
      } else if (plot.BeginCalculation(Records, High)) {
        plot.EndCalculation();
        // What its fill reads, kept now: the records are gone by then.
        int periods, field;
        AverageSettings(plot, periods, field);
        FieldColumn(Records, LeftOutLast_, field);
        SlotColumn(Records, LeftOutLast_);
        plot.LeftOut = true;
      }
    }
    Signals.Evaluate(Records, High, Plots);
    ReleaseCalculationData(Records, High);
    return;
  }
  for (int i = 0; i < Plots.Count(); ++i) Plots.GetItem(i)->LeftOut = false;
  NextCalculation();
  for (int i = 0; i < std::min(AverageCount, Plots.Count()); ++i) Plots.GetItem(i)->CalculateRange(Records, High);
  Signals.Evaluate(Records, High, Plots);
}

void TIMultipleAverage::CalculateLeftOut(const TPlot& Plot) {
  // Only that plot is written, and flagged filled once its values are there:
  // readers of the others, and of it, on other threads, never see a value
  // change. The others wait until they are read themselves.
  std::lock_guard<std::mutex> lock(FillLock_);
  TPlot* plot = Plots.GetItem(Plots.IndexOf(&Plot));
  if (!plot || !plot->LeftOut.load(std::memory_order_relaxed)) return;
  const int last = LeftOutLast_;
  int periods, field;
  AverageSettings(*plot, periods, field);
  const double* x = KeptColumn(field, last);
  const int* slots = KeptSlots(last);
  if (x && slots) AverageOfColumn(*plot, x, slots, last, periods);
  plot->LeftOut.store(false, std::memory_order_release);
}

void TIMultipleAverage::AveragesOfColumn(TPlot* const* Plots, const int* Periods, int Count, const double* X,
                                         const int* Slots, int Last) const {
  for (int k = 0; k < Count; ++k) AverageOfColumn(*Plots[k], X, Slots, Last, Periods[k]);
}

void TIMultipleAverage::AverageSettings(const TPlot& Plot, int& Periods, int& Field) {
  Periods = 0;
  Field = dfClose;
  const std::string number = Plot.Name.size() > 3 ? Plot.Name.substr(3) : std::string();
  const TIndicator* ind = Plot.Indicator;
  if (!ind) return;
  for (int i = 0; i < ind->Parameters.Count(); ++i) {
    const TIndicatorParameter* p = ind->Parameters.GetItem(i);
    if (!std::isfinite(p->Value)) continue;
    if (p->Caption == "Periods " + number) Periods = static_cast<int>(std::trunc(std::clamp(p->Value, -1e9, 1e9)));
    else if (p->Caption == "Data Field " + number) Field = static_cast<int>(std::trunc(std::clamp(p->Value, -1.0, 8.0)));
  }
}

bool TIMultipleAverage::HasPeriods(const std::vector<std::string>& Strings, int Number) {
  return !ValueOf(Strings, "Periods" + std::to_string(Number)).empty();
}

void TIMultipleAverage::ShowAveragesOf(const std::vector<std::string>& Strings) {
  for (int i = 0; i < Plots.Count(); ++i) Plots.GetItem(i)->Visible = HasPeriods(Strings, i + 1);
}

bool TIMultipleAverage::ExecutePropertiesDialog() {
  if (!TIndicator::ExecutePropertiesDialog()) return false;
  ReadAverageCount();
  Recalculate();
  return true;
}

bool TIMultipleAverage::ExecuteIndicatorDialog() {
  // The short form takes the values over without recalculating.
  const bool suspended = CalculationSuspended;
  CalculationSuspended = true;
  const bool ok = TIndicator::ExecuteIndicatorDialog();
  CalculationSuspended = suspended;
  if (ok) ReadAverageCount();
  return ok;
}

std::string TIMultipleAverage::GetTitle() const { return Title(nullptr); }

std::string TIMultipleAverage::Title(std::vector<std::string>* Fragments) const {
  // Fragments (the chart's coloured title) only when asked for: a title read
  // on another thread writes nothing.
  auto add = [Fragments](std::string Text) {
    if (Fragments) Fragments->push_back(std::move(Text));
  };
  if (Fragments) Fragments->clear();
  const std::string label = platform::ColorToString(LabelColor);
  TSeriesData* data = GetSeriesData();
  add((data ? data->Description() + " - " + TypeName : TypeName) + "|" + label);
  std::string inner;
  bool any = false;
  for (int i = 0; i < Parameters.Count(); ++i) {
    const TPlot* plot = Plots.GetItem(i / 2);
    if (!plot || !plot->Visible) continue;
    const std::string colour = platform::ColorToString(plot->Color);
    if (!any) add(" [|" + label);
    any = true;
    const std::string text = ParameterTitleText(*Parameters.GetItem(i));
    add(text + "|" + colour);
    add(", |" + colour);
    if (!inner.empty()) inner += ", ";
    inner += text;
  }
  if (!any) return TypeName;
  if (Fragments) Fragments->pop_back();
  add("]|" + label);
  return TypeName + " [" + inner + "]";
}

const std::vector<std::string>& TIMultipleAverage::GetParameterStrings() const {
  Title(&TitleFragments_);
  return TitleFragments_;
}

// --- the kinds -------------------------------------------------------------------------

void TIMultipleMA::DefineKind() {
  SetTypeName("Mov Avg - Simple");
  Description = "Simple Moving Averages";
  LookbackFactor = 2;
  Signals.Signals.Add(std::make_unique<TMA50200BullishCross>());
  Signals.Signals.Add(std::make_unique<TMA50200BearishCross>());
}

void TIMultipleMA::ApplyParameterStrings(const std::vector<std::string>& Strings) {
  ShowAveragesOf(Strings);
  TIndicator::ApplyParameterStrings(Strings);
}

void TIMultipleMA::CalculateSimpleAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  int n, field;
  AverageSettings(Plot, n, field);
  WithPlotInput(Plot, Records, Last, field,
                [&](const auto& x, const auto& store) { calc::SimpleAverage(x, Last + 1, n, store); });
}

void TIMultipleMA::AverageOfColumn(TPlot& Plot, const double* X, const int* Slots, int Last, int Periods) const {
  calc::SimpleAverage(X, Last + 1, Periods, TSlotStore{Plot.Writer(), Slots});
}

void TIMultipleMA::AveragesOfColumn(TPlot* const* Plots, const int* Periods, int Count, const double* X,
                                    const int* Slots, int Last) const {
  std::vector<TSlotStore> stores;
  stores.reserve(static_cast<std::size_t>(Count));
  for (int k = 0; k < Count; ++k) stores.push_back({Plots[k]->Writer(), Slots});
  calc::SimpleAveragesIntoSlots(X, Last + 1, Periods, stores.data(), Count);
}

void TIMultipleEMA::DefineKind() {
  SetTypeName("Mov Avg - Exponential");
  Description = "Multiple Exponential MA";
  LookbackFactor = 20;
  Signals.IncludeClose = true;
  Signals.Signals.Add(std::make_unique<TEMA21BullishCross>());
  Signals.Signals.Add(std::make_unique<TEMA21BearishCross>());
  Signals.Signals.Add(std::make_unique<TEMABullishCross>());
  Signals.Signals.Add(std::make_unique<TEMABearishCross>());
}

void TIMultipleEMA::ApplyParameterStrings(const std::vector<std::string>& Strings) {
  TIndicator::ApplyParameterStrings(Strings);
  ShowAveragesOf(Strings);
}

void TIMultipleEMA::CalculateExponentialAverage(TPlot& Plot, const TMIVOPriceDataRecordArray& Records, int Last) {
  int n, field;
  AverageSettings(Plot, n, field);
  WithPlotInput(Plot, Records, Last, field,
                [&](const auto& x, const auto& store) { calc::ExponentialAverage(x, Last + 1, n, store); });
}

void TIMultipleEMA::AverageOfColumn(TPlot& Plot, const double* X, const int* Slots, int Last, int Periods) const {
  calc::ExponentialAverage(X, Last + 1, Periods, TSlotStore{Plot.Writer(), Slots});
}

}  // namespace mivo
