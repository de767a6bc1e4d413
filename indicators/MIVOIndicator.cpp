#include "indicators/MIVOIndicator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "chart/ChartWindow.h"
#include "chart/MIVOCharter.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/InputFilters.h"
#include "core/MivoUtils.h"
#include "core/ObjectFilers.h"

namespace mivo {

const char* const PlotStyleNames[5] = {"Solid", "Dashes", "Dots", "Points", "Histogram"};

namespace {
TIndicatorPropertiesDialog g_dialog;

bool IsLineStyle(std::uint8_t style) { return style != psPoints && style != psHistogram; }
}  // namespace

void SetIndicatorPropertiesDialog(TIndicatorPropertiesDialog Dialog) { g_dialog = std::move(Dialog); }

double RecordField(const TMIVOPriceDataRecord& r, int Field) {
  switch (Field) {
    case dfOpen: return r.Open;
    case dfHigh: return r.High;
    case dfLow: return r.Low;
    case dfBid: return r.Bid;
    case dfAsk: return r.Ask;
    case dfVolume: return static_cast<double>(r.Volume);
    case dfOpenInterest: return static_cast<double>(r.OpenInterest);
    default: return r.Close;
  }
}

// --- TPlot -----------------------------------------------------------------------------

TPlot::TPlot() = default;

bool TPlot::Intraday() const {
  return Indicator && Indicator->GetSeriesData() && !Indicator->DailyOrLonger();
}

int TPlot::SlotOfDate(TDateTime Date) const {
  int slot;
  if (IntradaySlots_) {
    TSeriesData* data = Indicator ? Indicator->GetSeriesData() : nullptr;
    if (!data) return -1;
    slot = data->FindDateIndex(Date) - FirstPosition_;
  } else {
    slot = static_cast<int>(Date) - FirstSlotDate;
  }
  return slot >= 0 && slot < SlotCount() ? slot : -1;
}

void TPlot::FillLeftOut() const {
  if (Indicator) Indicator->CalculateLeftOut(*this);
}

std::vector<std::pair<std::string, double>> TIndicator::DataWindowValues(TDateTime Day) const {
  std::vector<std::pair<std::string, double>> out;
  for (int i = 0; i < Plots.Count(); ++i) {
    const TPlot* plot = Plots.GetItem(i);
    if (plot->Visible && plot->HasValue(Day)) out.emplace_back(plot->Name, plot->GetValue(Day));
  }
  return out;
}

double TPlot::GetValue(TDateTime Date) const {
  const int slot = SlotOfDate(Date);
  return slot < 0 ? 0 : SlotValue(slot);
}

bool TPlot::HasValue(TDateTime Date) const {
  const int slot = SlotOfDate(Date);
  return slot >= 0 && SlotHasValue(slot);
}

void TPlot::SetValue(TDateTime Date, double Value) { SetSlotValue(SlotOfDate(Date), Value); }

void TPlot::FillLevel() {
  Level_ = false;
  std::fill(Values_.begin(), Values_.end(), LevelValue_);
}

void TPlot::SetHasValue(TDateTime Date, bool Flag) {
  const int slot = SlotOfDate(Date);
  if (slot < 0) return;
  if (Level_) FillLevel();
  const unsigned word = static_cast<unsigned>(slot) >> 6;
  const TSlotBits bit = TSlotBits(1) << (static_cast<unsigned>(slot) & 63);
  const bool hidden = !Hidden_.empty() && (Hidden_[word] & bit);
  if (Flag) {
    if (!SlotHasValue(slot) && !hidden) Values_[static_cast<std::size_t>(slot)] = 0;
    Valued_[word] |= bit;
    if (hidden) Hidden_[word] &= ~bit;
  } else if (SlotHasValue(slot)) {
    // The value stays, readable but flagged as none.
    if (Hidden_.empty()) Hidden_.assign(Valued_.size(), 0);
    Hidden_[word] |= bit;
    Valued_[word] &= ~bit;
  }
}

TDateTime TPlot::GetStartDate() const {
  if (Intraday()) return Indicator->GetSeriesData()->GetFirstDate();
  return FirstSlotDate;
}

TDateTime TPlot::GetEndDate() const {
  if (Intraday()) return Indicator->GetSeriesData()->GetLastDate();
  return LastSlotDate;
}

void TPlot::SetStyle(std::uint8_t Value) {
  Style = Value;
  switch (Value) {
    case psSolid:
    case psPoints:
    case psHistogram: PenStyle = cpsSolid; break;
    case psDashes: PenStyle = cpsDash; break;
    case psDots: PenStyle = cpsDot; break;
    default: break;  // steps keep the pen they had
  }
}

void TPlot::CalculateRange(const TMIVOPriceDataRecordArray& Records, int Last) {
  if (!BeginCalculation(Records, Last)) return;
  if (OnCalculate) OnCalculate(*this, Records, std::min(Last, static_cast<int>(Records.size()) - 1));
  EndCalculation();
}

bool TPlot::BeginCalculation(const TMIVOPriceDataRecordArray& Records, int Last) {
  if (Last < 0 || Records.empty()) {
    if (OnBeforeCalculate) OnBeforeCalculate(*this);
    return false;
  }
  Last = std::min(Last, static_cast<int>(Records.size()) - 1);
  return BeginCalculation(Records.front().Date, Records[static_cast<std::size_t>(Last)].Date, Last + 1);
}

bool TPlot::BeginCalculation(TDateTime firstDate, TDateTime lastDate, int Records) {
  if (OnBeforeCalculate) OnBeforeCalculate(*this);
  if (Records <= 0) return false;
  const int Last = Records - 1;
  // Dates outside the calendar (damaged data) would make a span no memory holds.
  constexpr TDateTime kCalendar = 3000000;  // beyond the year 9999 either way
  Level_ = false;
  if (!(std::fabs(firstDate) < kCalendar && std::fabs(lastDate) < kCalendar)) {
    Values_.clear();
    Valued_.clear();
    Hidden_.clear();
    FirstSlotDate = LastSlotDate = 0;
    return false;
  }
  FirstSlotDate = static_cast<int>(firstDate);
  LastSlotDate = static_cast<int>(lastDate);
  IntradaySlots_ = Intraday();
  FirstPosition_ = 0;
  std::size_t count;
  if (IntradaySlots_) {
    FirstPosition_ = Indicator->GetSeriesData()->FindDateIndex(firstDate);
    count = static_cast<std::size_t>(Last) + 1;
  } else {
    count = static_cast<std::size_t>(std::max(0, LastSlotDate - FirstSlotDate + 1));
  }
  // Only the states are cleared; a recalculation of the same span allocates nothing.
  Values_.resize(count);
  Valued_.assign((count + 63) / 64, 0);
  Hidden_.clear();
  RangeStart_ = GetStartDate();
  RangeEnd_ = GetEndDate();
  return true;
}

void TPlot::EndCalculation() {
  if (OnAfterCalculate) OnAfterCalculate(*this);
}

void TPlot::SaveToFiler(TObjectFilerObject& o) const {
  o.WriteInteger("Color", Color);
  o.WriteInteger("HighlightColor", HighlightColor);
  o.WriteBoolean("Visible", Visible);
  o.WriteInteger("Style", Style);
  o.WriteInteger("Weighting", Weighting);
  o.WriteInteger("UpperColor", UpperColor);
  o.WriteInteger("LowerColor", LowerColor);
}

void TPlot::LoadFromFiler(const TObjectFilerObject& o) {
  Color = o.ReadInteger("Color", DefaultColor);
  HighlightColor = o.ReadInteger("HighlightColor", DefaultHighlightColor);
  Visible = o.ReadBoolean("Visible", DefaultVisible);
  SetStyle(static_cast<std::uint8_t>(o.ReadInteger("Style", DefaultStyle)));
  Weighting = o.ReadInteger("Weighting", DefaultWeighting);
  UpperColor = o.ReadInteger("UpperColor", DefaultColor);
  LowerColor = o.ReadInteger("LowerColor", DefaultColor);
}

void TPlot::AssignSettings(const TPlot& s) {
  Name = s.Name;
  Description = s.Description;
  DefaultColor = s.DefaultColor;
  Color = s.Color;
  UpperColor = s.UpperColor;
  LowerColor = s.LowerColor;
  DefaultHighlightColor = s.DefaultHighlightColor;
  HighlightColor = s.HighlightColor;
  DefaultVisible = s.DefaultVisible;
  Visible = s.Visible;
  DefaultWeighting = s.DefaultWeighting;
  Weighting = s.Weighting;
  DefaultStyle = s.DefaultStyle;
  Style = s.Style;
  PenStyle = s.PenStyle;
}

int TPlotList::Add(std::unique_ptr<TPlot> Plot) {
  Items_.push_back(std::move(Plot));
  return Count() - 1;
}
TPlot* TPlotList::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}
int TPlotList::IndexOf(const TPlot* Plot) const {
  for (int i = 0; i < Count(); ++i)
    if (Items_[static_cast<std::size_t>(i)].get() == Plot) return i;
  return -1;
}
int TPlotList::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items_[static_cast<std::size_t>(i)]->Name, Name)) return i;
  return -1;
}
void TPlotList::SaveToFiler(TObjectFilerObject& list) const {
  for (const auto& p : Items_) {
    auto child = std::make_unique<TObjectFilerObject>("Plot");
    child->WriteString("PlotName", p->Name);
    p->SaveToFiler(*child);
    list.Objects().Add(std::move(child));
  }
}
void TPlotList::LoadFromFiler(const TObjectFilerObject& list) {
  for (int i = 0; i < list.Objects().Count(); ++i) {
    const TObjectFilerObject& child = *list.Objects().GetItem(i);
    const int k = IndexOfName(child.ReadString("PlotName", ""));
    if (k >= 0) GetItem(k)->LoadFromFiler(child);
  }
}

// --- parameters ------------------------------------------------------------------------

std::string TIndicatorParameter::GetValueText() const { return FloatToStr(Value); }

void TIndicatorParameter::Assign(const TIndicatorParameter& s) {
  ZeroAllowed = s.ZeroAllowed;
  Name = s.Name;
  Caption = s.Caption;
  DataType = s.DataType;
  Default = s.Default;
  Value = s.Value;
  Items = s.Items;
  DateRule = s.DateRule;
}

std::unique_ptr<TIndicatorParameter> TIndicatorParameter::Clone() const {
  auto copy = std::make_unique<TIndicatorParameter>();
  copy->Assign(*this);
  return copy;
}

void TIndicatorParameter::LoadFromFiler(const TObjectFilerObject& o) { Value = o.ReadFloat("Value", Default); }

void TIndicatorParameter::SaveToFiler(TObjectFilerObject& o) const {
  o.WriteInteger("DataType", DataType);
  o.WriteFloat("Value", Value);
}

void TIndicatorParameterString::Assign(const TIndicatorParameter& s) {
  const auto* text = dynamic_cast<const TIndicatorParameterString*>(&s);
  if (!text) throw Exception(std::string("TIndicatorParameterString.Assign - Invalid Class: ") + s.ClassName());
  TIndicatorParameter::Assign(s);
  DefaultText = text->DefaultText;
  Text = text->Text;
}

std::unique_ptr<TIndicatorParameter> TIndicatorParameterString::Clone() const {
  auto copy = std::make_unique<TIndicatorParameterString>();
  copy->Assign(*this);
  return copy;
}

void TIndicatorParameterString::LoadFromFiler(const TObjectFilerObject& o) { Text = o.ReadString("Value", DefaultText); }

void TIndicatorParameterString::SaveToFiler(TObjectFilerObject& o) const {
  o.WriteInteger("DataType", DataType);
  o.WriteString("Value", GetValueText());
}

int TIndicatorParameterList::Add(std::unique_ptr<TIndicatorParameter> Parameter) {
  Items_.push_back(std::move(Parameter));
  return Count() - 1;
}
TIndicatorParameter* TIndicatorParameterList::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}
int TIndicatorParameterList::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items_[static_cast<std::size_t>(i)]->Name, Name)) return i;
  return -1;
}
TIndicatorParameter* TIndicatorParameterList::Find(const std::string& Name) const { return GetItem(IndexOfName(Name)); }
void TIndicatorParameterList::SaveToFiler(TObjectFilerObject& list) const {
  for (const auto& p : Items_) {
    auto child = std::make_unique<TObjectFilerObject>("Parameter");
    child->WriteString("ParameterName", p->Name);
    p->SaveToFiler(*child);
    list.Objects().Add(std::move(child));
  }
}
void TIndicatorParameterList::LoadFromFiler(const TObjectFilerObject& list) {
  for (int i = 0; i < list.Objects().Count(); ++i) {
    const TObjectFilerObject& child = *list.Objects().GetItem(i);
    const int k = IndexOfName(child.ReadString("ParameterName", ""));
    if (k >= 0) GetItem(k)->LoadFromFiler(child);
  }
}

// --- TIndicator ------------------------------------------------------------------------

TIndicator::TIndicator() = default;
TIndicator::~TIndicator() = default;

void TIndicator::Initialise() {
  InitialiseIndicator();
  LoadDefaultSettings();
}

void TIndicator::InitialiseIndicator() {
  PriceScale()->DisplayFormat = dfAuto;
  RequiresSecondaryData = false;
}

double TIndicator::AverageOfLast(int Count, const std::vector<double>& List) const {
  const int n = std::min(Count, static_cast<int>(List.size()));
  if (n <= 0) return 0;
  double sum = 0;
  for (std::size_t i = List.size() - static_cast<std::size_t>(n); i < List.size(); ++i) sum += List[i];
  return sum / n;
}

double TIndicator::SumOfLast(int Count, const std::vector<double>& List) const {
  const int n = std::min(Count, static_cast<int>(List.size()));
  double sum = 0;
  for (int i = static_cast<int>(List.size()) - std::max(0, n); i < static_cast<int>(List.size()); ++i)
    sum += List[static_cast<std::size_t>(i)];
  return sum;
}

double TIndicator::HighestHighOfLast(const TMIVOPriceDataRecordArray& List, int Count) const {
  double result = 0;
  const int n = static_cast<int>(List.size());
  for (int i = std::max(0, n - Count); i < n; ++i) result = std::max(result, List[static_cast<std::size_t>(i)].High);
  return result;
}

double TIndicator::LowestLowOfLast(const TMIVOPriceDataRecordArray& List, int Count) const {
  double result = 0;
  const int n = static_cast<int>(List.size());
  for (int i = std::max(0, n - Count); i < n; ++i) {
    const double low = List[static_cast<std::size_t>(i)].Low;
    if (low < result || (result == 0 && low != 0)) result = low;
  }
  return result;
}

TIndicatorParameter* TIndicator::AddParameter(const std::string& Name) {
  auto p = std::make_unique<TIndicatorParameter>();
  p->Indicator = this;
  p->Name = Name;
  TIndicatorParameter* raw = p.get();
  Parameters.Add(std::move(p));
  return raw;
}

TIndicatorParameter* TIndicator::AddNumericParameter(const std::string& Name, std::uint8_t DataType, double Default) {
  TIndicatorParameter* p = AddParameter(Name);
  p->DataType = DataType;
  p->Default = Default;
  p->Value = Default;
  return p;
}

TIndicatorParameterString* TIndicator::AddStringParameter(const std::string& Name) {
  auto p = std::make_unique<TIndicatorParameterString>();
  p->Indicator = this;
  p->Name = Name;
  TIndicatorParameterString* raw = p.get();
  Parameters.Add(std::move(p));
  return raw;
}

TIndicatorParameterString* TIndicator::AddStringParameterValue(const std::string& Name, const std::string& Default) {
  TIndicatorParameterString* p = AddStringParameter(Name);
  p->DefaultText = Default;
  p->Text = Default;
  return p;
}

TPlot* TIndicator::AddPlot(const std::string& Name) {
  auto p = std::make_unique<TPlot>();
  p->Indicator = this;
  p->Name = Name;
  TPlot* raw = p.get();
  Plots.Add(std::move(p));
  return raw;
}

TPlot* TIndicator::AddStyledPlot(const std::string& Name, TColor Color, TColor HighlightColor, std::uint8_t Style,
                                 TPlotCalculateEvent Calculate, int Weighting) {
  TPlot* p = AddPlot(Name);
  p->Color = p->DefaultColor = Color;
  p->UpperColor = p->LowerColor = Color;
  p->HighlightColor = p->DefaultHighlightColor = HighlightColor;
  p->SetStyle(Style);
  p->DefaultStyle = Style;
  p->Weighting = p->DefaultWeighting = Weighting;
  p->OnCalculate = std::move(Calculate);
  return p;
}

bool TIndicator::DailyOrLonger() const {
  TSeriesData* data = GetSeriesData();
  return !data || data->Compression() >= dcDaily;
}

namespace {

// Record arrays lent to calculations, one for each calculation running at
// once (a study may calculate others inside its own). They are kept between
// calculations, so a recalculation writes over pages it already has, but
// not by every study: a chart's many studies would each hold a copy of its
// prices.
class TLentRecords {
public:
  TLentRecords() {
    if (!Spare().empty()) {
      Array = std::move(Spare().back());
      Spare().pop_back();
    }
  }
  ~TLentRecords() { Spare().push_back(std::move(Array)); }
  TLentRecords(const TLentRecords&) = delete;
  TLentRecords& operator=(const TLentRecords&) = delete;
  TMIVOPriceDataRecordArray Array;

private:
  static std::vector<TMIVOPriceDataRecordArray>& Spare() {
    thread_local std::vector<TMIVOPriceDataRecordArray> spare;
    return spare;
  }
};

}  // namespace

void TIndicator::Calculate() {
  TSeriesData* data = GetSeriesData();
  if (!data || CalculationSuspended) return;
  TLentRecords lent;
  TMIVOPriceDataRecordArray& records = lent.Array;
  records.resize(static_cast<std::size_t>(std::max(0, data->RecordCount())));
  const int open = data->IndexOfField("Open"), high = data->IndexOfField("High"), low = data->IndexOfField("Low"),
            close = data->IndexOfField("Close"), volume = data->IndexOfField("Volume"),
            interest = data->IndexOfField("Open Interest");
  std::size_t n = 0;
  TMIVOPriceDataRecord* out = records.data();
  const std::size_t room = records.size();
  // A field the record lacks (or the data lack) reads 0, as GetValue answers.
  auto at = [](const double* v, int count, int field) { return field >= 0 && field < count ? v[field] : 0.0; };
  const bool allFields = open >= 0 && high >= 0 && low >= 0 && close >= 0 && volume >= 0 && interest >= 0;
  const int widest = std::max({open, high, low, close, volume, interest});
  data->WalkRecords([&](TDateTime date, const double* v, int count) {
    if (n >= room) return;
    TMIVOPriceDataRecord& r = out[n++];
    r.Date = date;
    r.Bid = r.Ask = 0;
    if (allFields && count > widest) {
      // The usual record: every field there, read straight.
      r.Open = v[open];
      r.High = v[high];
      r.Low = v[low];
      r.Close = v[close];
      r.Volume = static_cast<std::int64_t>(v[volume]);
      r.OpenInterest = static_cast<std::int64_t>(v[interest]);
      return;
    }
    r.Open = at(v, count, open);
    r.High = at(v, count, high);
    r.Low = at(v, count, low);
    r.Close = at(v, count, close);
    r.Volume = static_cast<std::int64_t>(at(v, count, volume));
    r.OpenInterest = static_cast<std::int64_t>(at(v, count, interest));
  });
  records.resize(n);
  CalculateRange(records, static_cast<int>(n) - 1);
}

int TIndicator::WalkIntoColumns(TSeriesData& Data, unsigned Fields, TDateTime& First, TDateTime& Last) {
  ++CalculationNumber_;
  const std::size_t room = static_cast<std::size_t>(std::max(0, Data.RecordCount()));
  // The field positions Calculate reads: Open, High, Low, Close, Bid, Ask
  // (never in the data), Volume and Open Interest.
  const int at[8] = {Data.IndexOfField("Open"), Data.IndexOfField("High"), Data.IndexOfField("Low"),
                     Data.IndexOfField("Close"), -1, -1, Data.IndexOfField("Volume"),
                     Data.IndexOfField("Open Interest")};
  double* column[8] = {};
  for (int f = 0; f < 8; ++f) {
    if (!(Fields >> f & 1)) continue;
    Columns_[f].resize(room);
    column[f] = Columns_[f].data();
  }
  Slots_.resize(room);
  int* slot = Slots_.data();
  const bool daily = DailyOrLonger();
  std::size_t n = 0;
  int first = 0;
  First = Last = 0;
  Data.WalkRecords([&](TDateTime date, const double* v, int count) {
    if (n >= room) return;
    if (n == 0) {
      First = date;
      first = static_cast<int>(date);
    }
    Last = date;
    for (int f = 0; f < 8; ++f) {
      if (!column[f]) continue;
      const double x = at[f] >= 0 && at[f] < count ? v[at[f]] : 0.0;
      // Volume and open interest are whole numbers in the records.
      column[f][n] = f >= dfVolume ? static_cast<double>(static_cast<std::int64_t>(x)) : x;
    }
    slot[n] = daily ? static_cast<int>(date) - first : static_cast<int>(n);
    ++n;
  });
  for (int f = 0; f < 8; ++f) {
    if (!column[f]) continue;
    Columns_[f].resize(n);
    ColumnsValid_[f] = CalculationNumber_;
  }
  Slots_.resize(n);
  SlotsValid_ = CalculationNumber_;
  return static_cast<int>(n);
}

void TIndicator::CalculateRange(const TMIVOPriceDataRecordArray& Records, int High) {
  ++CalculationNumber_;
  PrepareCalculationData(Records, High);
  for (int i = 0; i < Plots.Count(); ++i) Plots.GetItem(i)->CalculateRange(Records, High);
  Signals.Evaluate(Records, High, Plots);
  ReleaseCalculationData(Records, High);
}

void TIndicator::FillColumns(const TMIVOPriceDataRecordArray& Records, int Last, int Field) {
  // One pass over the records fills the field's column and, when it is not
  // yet there, the slot column beside it.
  const std::size_t n = static_cast<std::size_t>(std::max(0, Last + 1));
  const TMIVOPriceDataRecord* r = Records.data();
  const bool slots = SlotsValid_ != CalculationNumber_ || Slots_.size() != n;
  const bool daily = !GetSeriesData() || DailyOrLonger();
  const int first = n > 0 ? static_cast<int>(r[0].Date) : 0;
  double* column = nullptr;
  if (Field >= 0) {
    Columns_[Field].resize(n);
    column = Columns_[Field].data();
    ColumnsValid_[Field] = CalculationNumber_;
  }
  if (slots) {
    Slots_.resize(n);
    SlotsValid_ = CalculationNumber_;
  }
  int* slot = Slots_.data();
  // The field chosen once, not per record.
  auto pass = [&](auto field) {
    for (std::size_t i = 0; i < n; ++i) {
      if (column) column[i] = field(r[i]);
      if (slots) slot[i] = daily ? static_cast<int>(r[i].Date) - first : static_cast<int>(i);
    }
  };
  using R = const TMIVOPriceDataRecord&;
  switch (Field) {
    case dfOpen: pass([](R x) { return x.Open; }); break;
    case dfHigh: pass([](R x) { return x.High; }); break;
    case dfLow: pass([](R x) { return x.Low; }); break;
    case dfBid: pass([](R x) { return x.Bid; }); break;
    case dfAsk: pass([](R x) { return x.Ask; }); break;
    case dfVolume: pass([](R x) { return static_cast<double>(x.Volume); }); break;
    case dfOpenInterest: pass([](R x) { return static_cast<double>(x.OpenInterest); }); break;
    default: pass([](R x) { return x.Close; }); break;
  }
}

const double* TIndicator::FieldColumn(const TMIVOPriceDataRecordArray& Records, int Last, int Field) {
  const int f = (Field >= 0 && Field <= 7) ? Field : dfClose;
  const std::size_t n = static_cast<std::size_t>(std::max(0, Last + 1));
  if (ColumnsValid_[f] != CalculationNumber_ || Columns_[f].size() != n) FillColumns(Records, Last, f);
  return Columns_[f].data();
}

const int* TIndicator::SlotColumn(const TMIVOPriceDataRecordArray& Records, int Last) {
  const std::size_t n = static_cast<std::size_t>(std::max(0, Last + 1));
  if (SlotsValid_ != CalculationNumber_ || Slots_.size() != n) FillColumns(Records, Last, -1);
  return Slots_.data();
}

const double* TIndicator::KeptColumn(int Field, int Last) const {
  const int f = (Field >= 0 && Field <= 7) ? Field : dfClose;
  const std::size_t n = static_cast<std::size_t>(std::max(0, Last + 1));
  return ColumnsValid_[f] == CalculationNumber_ && Columns_[f].size() == n ? Columns_[f].data() : nullptr;
}

const int* TIndicator::KeptSlots(int Last) const {
  const std::size_t n = static_cast<std::size_t>(std::max(0, Last + 1));
  return SlotsValid_ == CalculationNumber_ && Slots_.size() == n ? Slots_.data() : nullptr;
}

int TIndicator::GetMinimumBars() const {
  int periods = 10, offset = 0;
  for (int i = 0; i < Parameters.Count(); ++i) {
    const TIndicatorParameter* p = Parameters.GetItem(i);
    if (p->Name.find("Periods") != std::string::npos) periods = std::max(periods, RoundHalfEven(p->Value + 1));
    if (p->Name.find("Day Offset") != std::string::npos) offset = RoundHalfEven(p->Value);
  }
  return periods + offset;
}

std::unique_ptr<TIndicator> TIndicator::Clone() const {
  std::unique_ptr<TIndicator> copy = CreateInstance();
  if (PresetMode) copy->SetPresetMode(true);
  copy->AssignFrom(*this);
  return copy;
}

void TIndicator::SetSeriesData(TSeriesData* Data) {
  TSeries::SetSeriesData(Data);
  if (!Data) return;
  for (int i = 0; i < Parameters.Count(); ++i) {
    TIndicatorParameter* p = Parameters.GetItem(i);
    if (p->DataType != ptDate) continue;
    switch (p->DateRule) {
      case drNotBeforeFirst:
        if (Data->GetFirstDate() > p->Value) p->Value = Data->GetFirstDate();
        break;
      case drFollowLast:
        if (Data->GetFirstDate() < p->Value) p->Value = Data->GetLastDate();
        break;
      case drTodayWhenZero:
        if (p->Value == 0) p->Value = Today();
        break;
      default: break;
    }
  }
  Calculate();
}

bool TIndicator::SetCompression(TDataCompression Compression, int Periods) {
  const bool changed = TSeries::SetCompression(Compression, Periods);
  if (changed) Calculate();
  return changed;
}

// --- texts -----------------------------------------------------------------------------

std::string TIndicator::ParameterTitleText(const TIndicatorParameter& p) const {
  static const char* const fields[] = {"Open", "High", "Low", "Close", "Bid", "Ask", "Volume", "Open Int"};
  switch (p.DataType) {
    case ptInteger: return FormatFloat("0", p.Value);
    case ptFloat: return FormatFloat("0.000", p.Value);
    case ptDataField: {
      const int f = static_cast<int>(p.Value);
      return (f >= 0 && f <= 7 && p.Value == f) ? fields[f] : std::string();
    }
    case ptChoice: {
      const int k = static_cast<int>(p.Value);
      return (k >= 0 && k < static_cast<int>(p.Items.size())) ? p.Items[static_cast<std::size_t>(k)] : std::string();
    }
    case ptDate: return DailyOrLonger() ? DateToStr(p.Value) : DateTimeToStr(p.Value);
    case ptBoolean: return p.Value != 0 ? "True" : "False";
    case ptText: return p.GetValueText();
    default: return "";
  }
}

std::string TIndicator::GetTitle() const {
  std::string inner;
  for (int i = 0; i < Parameters.Count(); ++i) {
    const std::string text = ParameterTitleText(*Parameters.GetItem(i));
    if (text.empty()) continue;
    if (!inner.empty()) inner += ", ";
    inner += text;
  }
  return inner.empty() ? TypeName : TypeName + " [" + inner + "]";
}

std::string TIndicator::GetShortName() const {
  std::string text = "\"SeriesName=" + TypeName + "\",";
  for (int i = 0; i < Parameters.Count(); ++i) {
    const TIndicatorParameter* p = Parameters.GetItem(i);
    const std::string value = p->DataType == ptDate ? DateToStr(p->Value) : p->GetValueText();
    text += "\"" + p->Name + "=" + value + "\",";
  }
  return text;
}

namespace {
// The value of the first Name=Value item of that name (ignoring case).
std::string ValueOf(const std::vector<std::string>& Items, const std::string& Name) {
  for (const std::string& item : Items) {
    const std::size_t eq = item.find('=');
    if (eq != std::string::npos && SameText(std::string_view(item).substr(0, eq), Name)) return item.substr(eq + 1);
  }
  return {};
}
}  // namespace

void TIndicator::ApplyParameterStrings(const std::vector<std::string>& Strings) {
  for (int i = 0; i < Parameters.Count(); ++i) {
    TIndicatorParameter* p = Parameters.GetItem(i);
    const std::string value = ValueOf(Strings, p->Name);
    if (value.empty()) continue;
    bool ok = true;
    switch (p->DataType) {
      case ptInteger:
      case ptChoice: {
        std::int64_t v = 0;
        ok = TryStrToInt(Trim(value), v);
        if (ok) p->Value = static_cast<double>(v);
        break;
      }
      case ptFloat:
      case ptDataField: {
        double v = 0;
        ok = TryStrToFloat(Trim(value), v);
        if (ok) p->Value = v;
        break;
      }
      case ptDate: {
        TDateTime v = 0;
        ok = TryStrToDate(Trim(value), v);
        if (ok) p->Value = v;
        break;
      }
      case ptText:
        if (auto* text = dynamic_cast<TIndicatorParameterString*>(p)) text->Text = value;
        break;
      default: break;  // Booleans stay as they are
    }
    if (!ok) p->Value = p->Default;
  }
  Recalculate();
}

void TIndicator::ApplyParameterText(const std::string& CommaText) { ApplyParameterStrings(SplitCommaText(CommaText)); }

std::string TIndicator::ValuesText() const {
  TSeriesData* data = GetSeriesData();
  if (!data) return "";
  std::string text = "Date\t";
  for (int i = 0; i < Plots.Count(); ++i) {
    if (i > 0) text += "\t";
    text += Plots.GetItem(i)->Name;
  }
  text += "\r\n";
  const bool daily = DailyOrLonger();
  data->First();
  while (!data->Eof()) {
    const TDateTime d = data->CurrentDate();
    text += (daily ? DateToStr(d) : DateTimeToStr(d)) + "\t";
    for (int i = 0; i < Plots.Count(); ++i) {
      const TPlot* p = Plots.GetItem(i);
      if (p->HasValue(d)) text += FormatFloat("0.000#", p->GetValue(d));
      text += i + 1 < Plots.Count() ? "\t" : "\r\n";
    }
    const int before = data->CurrentIndex();
    data->Next();
    if (data->CurrentIndex() == before) break;
  }
  return text;
}

void TIndicator::CopyValuesToClipboard() {
  if (!GetSeriesData()) return;
  BeginHourglass();
  std::string text;
  try {
    text = ValuesText();
  } catch (...) {
    EndHourglass();
    throw;
  }
  EndHourglass();
  CopyTextToChartClipboard(text);
}

// --- copying and dialogs ---------------------------------------------------------------

void TIndicator::AssignFrom(const TSeries& Source) {
  const bool suspended = CalculationSuspended;
  CalculationSuspended = true;  // the copy below would otherwise calculate with the old parameters
  TSeries::AssignFrom(Source);
  CalculationSuspended = suspended;
  const auto* s = dynamic_cast<const TIndicator*>(&Source);
  if (!s) return;
  TypeName = s->TypeName;
  Description = s->Description;
  OwnPane = s->OwnPane;
  RequiresSecondaryData = s->RequiresSecondaryData;
  OnGetSecondaryData = s->OnGetSecondaryData;
  SetShowSignals(s->ShowSignals());
  Signals.DrawMostRecentOnly = s->Signals.DrawMostRecentOnly;
  SecondaryData = s->SecondaryData;
  LookbackFactor = s->LookbackFactor;
  LabelColor = s->LabelColor;
  for (int i = 0; i < std::min(Plots.Count(), s->Plots.Count()); ++i)
    Plots.GetItem(i)->AssignSettings(*s->Plots.GetItem(i));
  for (int i = 0; i < std::min(Parameters.Count(), s->Parameters.Count()); ++i)
    Parameters.GetItem(i)->Assign(*s->Parameters.GetItem(i));
  Signals.Assign(s->Signals);
}

bool TIndicator::ExecutePropertiesDialog() {
  if (!g_dialog) return false;
  std::unique_ptr<TIndicator> copy = Clone();
  if (!g_dialog(*copy, *this, DefaultsKey(), false)) return false;
  CalculationSuspended = true;
  AssignFrom(*copy);
  CalculationSuspended = false;
  Recalculate();
  return true;
}

bool TIndicator::ExecuteIndicatorDialog() {
  bool ok = false;
  if (g_dialog) {
    std::unique_ptr<TIndicator> copy = Clone();
    ok = g_dialog(*copy, *this, DefaultsKey(), true);
    if (ok) {
      CalculationSuspended = true;
      AssignFrom(*copy);
      CalculationSuspended = false;
    }
  }
  Recalculate();
  return ok;
}

// --- documents -------------------------------------------------------------------------

void TIndicator::SaveToFiler(TObjectFilerObject& o, bool AsTemplate) const {
  TSeries::SaveToFiler(o, AsTemplate);
  auto parameters = std::make_unique<TObjectFilerObject>("ParameterList");
  Parameters.SaveToFiler(*parameters);
  o.Objects().Add(std::move(parameters));
  auto plots = std::make_unique<TObjectFilerObject>("PlotList");
  Plots.SaveToFiler(*plots);
  o.Objects().Add(std::move(plots));
  o.WriteBoolean("DrawMostRecentSignalonly", Signals.DrawMostRecentOnly);
}

void TIndicator::LoadFromFiler(TCharter* Chart, const TObjectFilerObject& o) {
  const bool suspended = CalculationSuspended;
  CalculationSuspended = true;
  TSeries::LoadFromFiler(Chart, o);
  CalculationSuspended = suspended;
  if (const TObjectFilerObject* list = o.Objects().FindByName("ParameterList")) Parameters.LoadFromFiler(*list);
  if (const TObjectFilerObject* list = o.Objects().FindByName("PlotList")) Plots.LoadFromFiler(*list);
  Signals.DrawMostRecentOnly = o.ReadBoolean("DrawMostRecentSignalonly", false);
  Recalculate();
}

// --- queries ---------------------------------------------------------------------------

bool TIndicator::Drawable(const TPlot& Plot, TDateTime Date, double& Value) const {
  if (!Plot.HasValue(Date)) return false;
  Value = Plot.GetValue(Date);
  return Value != 0 || DrawZeroValues;
}

namespace {
bool InSpan(const TPlot& p, TDateTime d) { return d >= p.GetStartDate() && d <= p.GetEndDate(); }
}  // namespace

double TIndicator::ValueOfFirstVisible(TDateTime Date, const TPlot*& Plot) const {
  Plot = nullptr;
  for (int i = 0; i < Plots.Count() && !Plot; ++i)
    if (Plots.GetItem(i)->Visible) Plot = Plots.GetItem(i);
  if (!Plot) Plot = Plots.GetItem(0);
  return Plot ? Plot->GetValue(Date) : 0;
}

void TIndicator::GetValueRange(double& High, double& Low, TDateTime From, TDateTime To) const {
  High = Low = 0;
  TSeriesData* data = GetSeriesData();
  if (!data) return;
  bool any = false;
  for (int i = 0; i < Plots.Count(); ++i) {
    const TPlot* p = Plots.GetItem(i);
    if (!p->Visible) continue;
    if (!data->LocateOnOrAfter(From)) continue;
    while (!data->Eof() && data->CurrentDate() <= To) {
      double v;
      if (Drawable(*p, data->CurrentDate(), v)) {
        if (!any) {
          High = Low = v;
          any = true;
        } else {
          High = std::max(High, v);
          Low = std::min(Low, v);
        }
      }
      const int before = data->CurrentIndex();
      data->Next();
      if (data->CurrentIndex() == before) break;
    }
  }
}

int TIndicator::GetYAtDate(TDateTime Date) const {
  const TPlot* p;
  ValueOfFirstVisible(Date, p);
  if (!p || !InSpan(*p, Date)) return 0;
  const double v = p->GetValue(Date);
  return v == 0 ? 0 : PriceToY(v);
}

double TIndicator::GetValueAtDate(TDateTime Date) const {
  const TPlot* p;
  ValueOfFirstVisible(Date, p);
  if (!p) return 0;
  const int first = static_cast<int>(p->GetStartDate()), last = static_cast<int>(p->GetEndDate());
  int day = static_cast<int>(Date);
  if (day < first) return 0;
  day = std::min(day, last);
  for (; day >= first; --day)
    if (p->HasValue(day)) return p->GetValue(day);
  return 0;
}

bool TIndicator::HitTest(int X, int Y) {
  TCharter* chart = Chart();
  if (!chart) return false;
  return HitTestAt(X, Y, chart->XToDate(X));
}

bool TIndicator::HitTestAt(int /*X*/, int Y, TDateTime Date) const {
  bool hit = false;
  for (int i = 0; i < Plots.Count(); ++i) {
    const TPlot* p = Plots.GetItem(i);
    if (!InSpan(*p, Date)) return false;
    if (!p->Visible) continue;
    double v;
    if (!Drawable(*p, Date, v)) return false;
    const int y = PriceToY(v);
    if (p->Style == psHistogram) {
      const int y0 = PriceToY(0);
      if (Y >= std::min(y0, y) && Y <= std::max(y0, y)) hit = true;
    } else if (std::abs(Y - y) <= 2) {
      hit = true;
    }
  }
  return hit;
}

// --- drawing ---------------------------------------------------------------------------

void TIndicator::DrawRange(IChartCanvas& Canvas, int FirstIndex, int LastIndex) {
  TCharter* chart = Chart();
  if (!chart) return;
  this->Canvas = &Canvas;
  if (!BandsInstalled_) {
    OnAfterDraw = [this](TCharter*) {
      if (this->Canvas) PaintSignalBands(*this->Canvas);
    };
    BandsInstalled_ = true;
  }
  const TDateArray& dates = chart->DateArray();
  const int n = static_cast<int>(dates.size());
  FirstIndex = std::max(0, FirstIndex);
  LastIndex = std::min(n - 1, LastIndex);
  // The markers read the signals of these bars only, worked out once here.
  if (FirstIndex <= LastIndex && ShowSignals() && Signals.Signals.Count() > 0 && Plots.Count() > 0) {
    SignalDaysFirst_ = static_cast<int>(dates[static_cast<std::size_t>(FirstIndex)]);
    Signals.BitsOver(SignalDaysFirst_, static_cast<int>(dates[static_cast<std::size_t>(LastIndex)]), SignalDays_);
  }
  // The segments of each line gathered and drawn together, one call per pen.
  Canvas.BeginBatch();
  // Each bar's x is the next one's previous x (the chart finds an x by a walk).
  int x2 = LastIndex >= FirstIndex ? chart->DateToX(dates[static_cast<std::size_t>(LastIndex)]) : 0;
  for (int i = LastIndex; i >= FirstIndex; --i) {
    const TDateTime date = dates[static_cast<std::size_t>(i)];
    const TDateTime previous = i > 0 ? dates[static_cast<std::size_t>(i - 1)] : 0;
    const int x1 = (i > FirstIndex) ? chart->DateToX(previous) : x2 - chart->BarWidthInt();
    DrawRange(Canvas, x1, x2, previous, date);
    x2 = x1;
  }
  Canvas.EndBatch();
  SignalDays_.clear();
}

int TIndicator::SignalBitsAt(int Day) {
  const int k = Day - SignalDaysFirst_;
  if (k >= 0 && k < static_cast<int>(SignalDays_.size())) return SignalDays_[static_cast<std::size_t>(k)];
  std::vector<int> one;
  Signals.BitsOver(Day, Day, one);
  return one[0];
}

void TIndicator::DrawBarAt(int X, TDateTime Date) {
  if (Canvas) DrawRange(*Canvas, X, X, Date, Date);
}

void TIndicator::DrawRange(IChartCanvas& Canvas, int X1, int X2, TDateTime PreviousDate, TDateTime Date) {
  TCharter* chart = Chart();
  const double scale = chart ? chart->OutputScale() : 1.0;
  Canvas.SetBrush(clWhite, cbsClear);
  for (int i = 0; i < Plots.Count(); ++i) {
    const TPlot& p = *Plots.GetItem(i);
    if (!p.Visible || !InSpan(p, Date)) continue;
    const bool line = IsLineStyle(p.Style);
    int previousY = 0;
    if (PreviousDate != 0) {
      double pv;
      const bool has = InSpan(p, PreviousDate) && Drawable(p, PreviousDate, pv);
      if (has) previousY = PriceToY(pv);
      else if (line) return;  // a required value is missing: nothing more at this bar
    }
    double v;
    if (!Drawable(p, Date, v)) return;
    const int y = PriceToY(v);
    if (line && previousY == 0) continue;
    const int width = RoundHalfEven(scale * p.Weighting);
    TColor colour = p.Color;
    if (!line && Date == CurrentDate) colour = p.HighlightColor;
    else if (p.Style == psHistogram) colour = v >= 0 ? p.UpperColor : p.LowerColor;
    // The canvas draws pens wider than 1 with square ends in the same dash style.
    Canvas.SetPen(colour, std::max(1, width), p.PenStyle);
    switch (p.Style) {
      case psPoints:
        Canvas.MoveTo(X2 - 2, y);
        Canvas.LineTo(X2, y);
        break;
      case psHistogram: {
        const double zero = std::max(PriceScale()->Bottom(), std::min(0.0, PriceScale()->Top()));
        Canvas.MoveTo(X2, PriceToY(zero));
        Canvas.LineTo(X2, y);
        break;
      }
      case psSolid:
      case psDashes:
      case psDots:
        Canvas.MoveTo(X1, previousY);
        Canvas.LineTo(X2, y);
        break;
      default:  // steps
        Canvas.MoveTo(X1, y);
        Canvas.LineTo(X1, previousY);
        Canvas.MoveTo(X1, y);
        Canvas.LineTo(width <= 1 ? X2 - 1 : X2, y);
        break;
    }
  }
  if (ShowSignals()) DrawPointSignals(Canvas, X2, Date);
}

void TIndicator::DrawPointSignals(IChartCanvas& Canvas, int X, TDateTime Date) {
  if (Signals.Signals.Count() == 0 || Plots.Count() == 0) return;
  const int day = static_cast<int>(Date);
  int spanFirst = 0, spanLast = 0;
  Signals.SpanOf(spanFirst, spanLast);
  if (day < spanFirst || day > spanLast) return;
  if (!Plots.GetItem(0)->HasValue(Date)) return;
  const int bits = SignalBitsAt(day);
  if (bits == 0) return;
  int height, top;
  TSeriesData* data = GetSeriesData();
  if (!PaneGeometry(height, top) || !data) return;
  const int bottom = top + height;
  auto* signalCanvas = dynamic_cast<IChartSignalCanvas*>(&Canvas);
  for (int i = 0; i < Signals.Signals.Count(); ++i) {
    const TSignal* s = Signals.Signals.GetItem(i);
    if (!s->Visible || (bits & s->Bit) == 0) continue;
    if (s->Kind != skBearishEvent && s->Kind != skBullishEvent) continue;
    if (Signals.DrawMostRecentOnly && day != static_cast<int>(Signals.GetLastEventDate())) continue;
    if (!data->Locate(Date)) continue;
    const bool bullish = s->Kind == skBullishEvent;
    const std::string name = bullish ? "SIGNAL_BULLISH" : "SIGNAL_BEARISH";
    const TColor colour = bullish ? kBullishSignalColor : kBearishSignalColor;
    int w = 9, h = 9;
    const bool bitmap = signalCanvas && signalCanvas->BitmapSize(name, w, h);
    const int left = X - w / 2;
    const int topCopy = top + 1, bottomCopy = bottom - 1 - h;
    auto draw = [&](int y) {
      if (y < top || y + h > bottom) return;
      if (bitmap) {
        signalCanvas->DrawBitmap(name, left, y);
      } else {
        Canvas.SetPen(colour, 1, cpsSolid);
        Canvas.SetBrush(colour, cbsSolid);
        Canvas.Rectangle(TRect{left, y, left + w, y + h});
        Canvas.SetBrush(clWhite, cbsClear);
      }
    };
    draw(topCopy);
    draw(bottomCopy);
    Canvas.SetPen(colour, 1, cpsDot);
    Canvas.MoveTo(X, topCopy + h + 1);
    Canvas.LineTo(X, bottomCopy - 1);
  }
}

void TIndicator::PaintSignalBands(IChartCanvas& Canvas) {
  if (!ShowSignals() || Plots.Count() == 0) return;
  auto* signalCanvas = dynamic_cast<IChartSignalCanvas*>(&Canvas);
  TCharter* chart = Chart();
  TSeriesData* data = GetSeriesData();
  int height, top;
  if (!signalCanvas || !chart || !data || !PaneGeometry(height, top)) return;
  const TPlot& first = *Plots.GetItem(0);
  auto paint = [&](const TSignal& s, int from, int to) {
    if (!data->Locate(from)) return;
    const int x1 = chart->DateToX(from), x2 = chart->DateToX(to);
    if (x1 < 0 || x2 < 0 || height < 2) return;
    const TRect r{x1, top, x2, top + height};
    if (r.Left > chart->Width() || r.Right > chart->Width()) return;
    signalCanvas->BlendRect(r, s.Color, s.Transparency);
  };
  int from = 0, to = 0;
  Signals.SpanOf(from, to);
  // A band is painted only when both its ends are among the bars shown (a
  // day before them has x -1, one after them -2), so the walk covers those
  // bars and reaches one valued day out on either side: a run through that
  // day is not painted whether or not it goes on beyond it.
  const TDateArray& dates = chart->DateArray();
  const int n = static_cast<int>(dates.size()), shownFirst = chart->FirstVisibleIndex(), shownLast = chart->RightIndex();
  if (from <= to && n > 0 && shownFirst >= 0 && shownFirst < n && shownLast >= 0 && shownLast < n) {
    const int spanFirst = from, spanLast = to;
    from = std::clamp(static_cast<int>(std::ceil(dates[static_cast<std::size_t>(shownFirst)])), spanFirst, spanLast);
    to = std::clamp(static_cast<int>(std::floor(dates[static_cast<std::size_t>(shownLast)])), spanFirst, spanLast);
    while (from > spanFirst && !first.HasValue(--from)) {
    }
    while (to < spanLast && !first.HasValue(++to)) {
    }
  }
  std::vector<int> bits;
  Signals.BitsOver(from, to, bits);
  for (int i = 0; i < Signals.Signals.Count(); ++i) {
    const TSignal& s = *Signals.Signals.GetItem(i);
    if (!s.Visible || s.IsEvent()) continue;
    int runStart = 0, runEnd = 0;
    bool open = false;
    for (int d = from; d <= to; ++d) {
      if (!first.HasValue(d)) continue;
      if (bits[static_cast<std::size_t>(d - from)] & s.Bit) {
        if (!open) runStart = d;
        runEnd = d;
        open = true;
      } else if (open) {
        paint(s, runStart, runEnd);
        open = false;
      }
    }
    if (open) paint(s, runStart, runEnd);
  }
}

// --- detail lists ----------------------------------------------------------------------

int TIndicatorDetailList::Add(std::unique_ptr<TIndicatorDetail> Detail) {
  Items_.push_back(std::move(Detail));
  return Count() - 1;
}
TIndicatorDetail* TIndicatorDetailList::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}
int TIndicatorDetailList::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items_[static_cast<std::size_t>(i)]->Name, Name)) return i;
  return -1;
}
bool TIndicatorDetailList::IsSelected(const std::string& Name) const {
  const TIndicatorDetail* d = GetItem(IndexOfName(Name));
  return d && d->Selected;
}
bool TIndicatorDetailList::IsShown(const std::string& Name) const {
  const TIndicatorDetail* d = GetItem(IndexOfName(Name));
  return d && d->Shown;
}
TIndicator* TIndicatorDetailList::GetIndicator(const std::string& Name) const {
  const TIndicatorDetail* d = GetItem(IndexOfName(Name));
  return d ? d->Indicator.get() : nullptr;
}
void TIndicatorDetailList::RecalculateAll() {
  for (auto& d : Items_)
    if (d->Indicator) d->Indicator->Recalculate();
}
void TIndicatorDetailList::SetCompression(TDataCompression Compression, int Periods) {
  for (auto& d : Items_)
    if (d->Indicator) d->Indicator->SetCompression(Compression, Periods);
}
void TIndicatorDetailList::SetSeriesData(TSeriesData* Data) {
  for (auto& d : Items_)
    if (d->Indicator && d->Indicator->GetSeriesData()) d->Indicator->SetSeriesData(Data);
}
bool CompareIndicatorDetails(const TIndicatorDetail& a, const TIndicatorDetail& b) {
  const bool fa = a.Indicator && a.Indicator->IsFundamental, fb = b.Indicator && b.Indicator->IsFundamental;
  if (fa != fb) return !fa;
  return CompareText(a.Name, b.Name) < 0;
}
void TIndicatorDetailList::Sort() {
  std::stable_sort(Items_.begin(), Items_.end(),
                   [](const auto& a, const auto& b) { return CompareIndicatorDetails(*a, *b); });
}

}  // namespace mivo
