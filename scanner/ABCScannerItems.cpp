#include "scanner/ABCScannerItems.h"

#include <cmath>

#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/InputFilters.h"
#include "scanner/IndicatorScannerItems.h"

namespace mivo {

const TParametersFormClass ABCScanPropertiesFormClass{"TfrmABCScanPropertiesEmbedded"};

namespace {

// The position of the bar of that whole day among 0..Last; -1 when none.
int BarOf(const TMIVOPriceDataRecordArray& Prices, int Last, TDateTime Date) {
  const int day = DayNumber(Date);
  for (int i = 0; i <= Last && i < static_cast<int>(Prices.size()); ++i)
    if (DayNumber(Prices[static_cast<std::size_t>(i)].Date) == day) return i;
  return -1;
}

}  // namespace

void AssignABCSettings(TABCSeries& t, const TABCSeries& s) {
  // The series' own open-outside flag is not the criterion's to copy.
  const bool own = t.IncludeOpenOutsideLimitTrades;
  t.ApplySettings(s);
  t.IncludeOpenOutsideLimitTrades = own;
  t.Long = s.Long;
}

TABCScannerItem::TABCScannerItem() : Series_(std::make_unique<TABCSeries>()) {
  Series_->UseTimeSwing = true;
  Series_->OrdinaryPriceBase = true;
  Series_->UseGannException = false;
  Series_->ShowBusyCursor = false;
}

TABCScannerItem::~TABCScannerItem() {
  Series_->SetSeriesData(nullptr);
  if (PriceCopy_) PriceCopy_->Clear();
}

const TParametersFormClass* TABCScannerItem::GetParametersFormClass() const { return &ABCScanPropertiesFormClass; }
void TABCScannerItem::GetParametersFormClassName(std::string& Text) const { Text = ABCScanPropertiesFormClass.Name; }

void TABCScannerItem::LoadDefaults() {
  Series_->Long = true;
  Series_->ApplySettings(TABCSettings{});
  ScanPeriods = 255;
  ConfirmedCOnly = false;
  UseRetracement = false;
  RetracementRange = 0;
  UseVolume = false;
  VolumeRange = 0;
  IncludeOpenOutsideLimitTrades = false;
  Ranking = 0;
  Note.clear();
}

void TABCScannerItem::Assign(const TScannerCriteriaItem& Source) {
  TScannerCriteriaItem::Assign(Source);
  const auto* s = dynamic_cast<const TABCScannerItem*>(&Source);
  if (!s || s == this) return;
  AssignABCSettings(*Series_, *s->Series_);
  ScanPeriods = s->ScanPeriods;
  ConfirmedCOnly = s->ConfirmedCOnly;
  UseRetracement = s->UseRetracement;
  RetracementRange = s->RetracementRange;
  UseVolume = s->UseVolume;
  VolumeRange = s->VolumeRange;
  IncludeOpenOutsideLimitTrades = s->IncludeOpenOutsideLimitTrades;
}

void TABCScannerItem::ApplyParameterText(const std::string& Text) {
  TABCSeries& s = *Series_;
  for (const std::string& pair : SplitCommaText(Text)) {
    const std::size_t eq = pair.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = Trim(pair.substr(0, eq)), value = Trim(pair.substr(eq + 1));
    if (SameText(name, "ScanPeriods")) ScanPeriods = static_cast<std::int32_t>(StrToIntNaN(value));
    else if (SameText(name, "Long")) s.Long = TextToBoolean(value);
    else if (SameText(name, "ConfirmedCOnly")) ConfirmedCOnly = TextToBoolean(value);
    else if (SameText(name, "UseRetracement")) UseRetracement = TextToBoolean(value);
    else if (SameText(name, "UseVolume")) UseVolume = TextToBoolean(value);
    else if (SameText(name, "UseTimeSwing")) s.UseTimeSwing = TextToBoolean(value);
    else if (SameText(name, "UseGannException")) s.UseGannException = TextToBoolean(value);
    else if (SameText(name, "RetracementRange")) RetracementRange = StrToFloatNaN(value);
    else if (SameText(name, "VolumeRange")) VolumeRange = StrToFloatNaN(value);
    else if (SameText(name, "SwingPoints")) s.SwingPoints = StrToFloatNaN(value);
    else if (SameText(name, "SwingPeriod")) s.SwingPeriod = static_cast<int>(StrToIntNaN(value));
    else if (SameText(name, "IncludeOpenOutsideLimitTrades")) s.IncludeOpenOutsideLimitTrades = TextToBoolean(value);
  }
}

void TABCScannerItem::AttachParametersForm(TScannerParametersForm* Form, bool) { ParametersForm = Form; }
void TABCScannerItem::DetachParametersForm() { ParametersForm = nullptr; }

void TABCScannerItem::LoadFromFiler(const TObjectFilerObject& o) {
  TScannerCriteriaItem::LoadFromFiler(o);
  const TABCSettings d;
  TABCSeries& s = *Series_;
  s.Long = o.ReadBoolean("Long", true);
  s.EntryLimit = o.ReadFloat("EntryLimit", d.EntryLimit);
  s.IncludeOverBalanceOfPrice = o.ReadBoolean("IncludeOverBalanceOfPrice", d.IncludeOverBalanceOfPrice);
  s.OverBalanceTimes = o.ReadFloat("OverBalanceTimes", d.OverBalanceTimes);
  s.IncludeExpandingRanges = o.ReadBoolean("IncludeExpandingRanges", d.IncludeExpandingRanges);
  s.ExpandingEntryLimit = o.ReadFloat("ExpandingEntryLimit", d.ExpandingEntryLimit);
  s.ExcludeAbnormalRanges = o.ReadBoolean("ExcludeAbnormalRanges", d.ExcludeAbnormalRanges);
  s.AbnormalRangesPeriods = o.ReadInteger("AbnormalRangesPeriods", d.AbnormalRangesPeriods);
  s.AbnormalRangesTimes = o.ReadFloat("AbnormalRangesTimes", d.AbnormalRangesTimes);
  s.AutoPointSize = o.ReadBoolean("AutoPointSize", d.AutoPointSize);
  s.PointSize = o.ReadFloat("PointSize", d.PointSize);
  ScanPeriods = o.ReadInteger("ScanPeriods", 255);
  ConfirmedCOnly = o.ReadBoolean("ConfirmedCOnly", false);
  UseRetracement = o.ReadBoolean("UseRetracement", false);
  RetracementRange = o.ReadFloat("RetracementRange", 0);
  UseVolume = o.ReadBoolean("UseVolume", false);
  VolumeRange = o.ReadFloat("VolumeRange", 0);
  s.SwingPeriod = o.ReadInteger("SwingPeriod", d.SwingPeriod);
  s.SwingPoints = o.ReadFloat("SwingPoints", d.SwingPoints);
  s.UseTimeSwing = o.ReadBoolean("UseTimeSwing", d.UseTimeSwing);
  s.UseGannException = o.ReadBoolean("UseGannException", d.UseGannException);
  IncludeOpenOutsideLimitTrades = o.ReadBoolean("IncludeOpenOutsideLimitTrades", false);
}

void TABCScannerItem::SaveToFiler(TObjectFilerObject& o) const {
  TScannerCriteriaItem::SaveToFiler(o);
  const TABCSeries& s = *Series_;
  o.WriteBoolean("Long", s.Long);
  o.WriteFloat("EntryLimit", s.EntryLimit);
  o.WriteBoolean("IncludeOverBalanceOfPrice", s.IncludeOverBalanceOfPrice);
  o.WriteFloat("OverBalanceTimes", s.OverBalanceTimes);
  o.WriteBoolean("IncludeExpandingRanges", s.IncludeExpandingRanges);
  o.WriteFloat("ExpandingEntryLimit", s.ExpandingEntryLimit);
  o.WriteBoolean("ExcludeAbnormalRanges", s.ExcludeAbnormalRanges);
  o.WriteInteger("AbnormalRangesPeriods", s.AbnormalRangesPeriods);
  o.WriteFloat("AbnormalRangesTimes", s.AbnormalRangesTimes);
  o.WriteBoolean("AutoPointSize", s.AutoPointSize);
  o.WriteFloat("PointSize", s.PointSize);
  o.WriteInteger("ScanPeriods", ScanPeriods);
  o.WriteBoolean("ConfirmedCOnly", ConfirmedCOnly);
  o.WriteBoolean("UseRetracement", UseRetracement);
  o.WriteFloat("RetracementRange", RetracementRange);
  o.WriteBoolean("UseVolume", UseVolume);
  o.WriteFloat("VolumeRange", VolumeRange);
  o.WriteInteger("SwingPeriod", s.SwingPeriod);
  o.WriteFloat("SwingPoints", s.SwingPoints);
  o.WriteBoolean("UseTimeSwing", s.UseTimeSwing);
  o.WriteBoolean("UseGannException", s.UseGannException);
  o.WriteBoolean("IncludeOpenOutsideLimitTrades", IncludeOpenOutsideLimitTrades);
}

void TABCScannerItem::GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const {
  SeriesName = Series_->GetTypeName();
  SeriesDefinition = Series_->GetShortName();
  if (UseVolume) SeriesDefinition += "|\"SeriesName=Volume\"";
}

bool TABCScannerItem::ExecuteParametersDialog(bool) {
  return ExecuteCriteriaParametersDialog(&ABCScanPropertiesFormClass, *this, 3181);
}

bool TABCScannerItem::EvaluateSymbol(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const TSymbolRec& Symbol,
                                     TDateTime Date, std::string& ResultText) {
  return EvaluateBars(Prices, LastIndex, Symbol.Symbol, Symbol.Exchange, Symbol.Occurrence, Date, ResultText);
}

void TABCScannerItem::KeepCBar(const TMIVOPriceDataRecordArray& Prices, int LastIndex) {
  const int c = BarOf(Prices, LastIndex, CDate);
  if (c < 0) return;
  const TMIVOPriceDataRecord& bar = Prices[static_cast<std::size_t>(c)];
  COpen = bar.Open;
  CHigh = bar.High;
  CLow = bar.Low;
  CClose = bar.Close;
}

TDateTime TABCScannerItem::FindEntryDate(const TMIVOPriceDataRecordArray& Prices, int LastIndex,
                                         const TABCFormation& f) const {
  const int c = BarOf(Prices, LastIndex, f.CDate);
  if (c < 0) return 0;
  const bool isLong = Series_->Long;
  const double limit = isLong ? f.CPrice + (f.BPrice - f.APrice) * Series_->EntryLimit / 100
                              : f.CPrice - (f.APrice - f.BPrice) * Series_->EntryLimit / 100;
  double ph = Prices[static_cast<std::size_t>(c)].High, pl = Prices[static_cast<std::size_t>(c)].Low;
  bool first = true, inside = false;
  for (int i = c + 1; i <= LastIndex; ++i) {
    const TMIVOPriceDataRecord& b = Prices[static_cast<std::size_t>(i)];
    const bool reaches = isLong ? b.High >= ph : b.Low <= pl;
    if (reaches && (first || inside)) {
      const bool within = isLong ? b.Open <= limit : b.Open >= limit;
      if (within || IncludeOpenOutsideLimitTrades) return b.Date;
      inside = false;  // opened beyond the limit
    } else {
      inside = b.High <= ph && b.Low >= pl;
    }
    ph = b.High;
    pl = b.Low;
    first = false;
  }
  return 0;
}

bool TABCScannerItem::VolumeFilter(const TMIVOPriceDataRecordArray& Prices, int LastIndex,
                                   std::string& ResultText) const {
  auto average = [&](TDateTime after, TDateTime upTo, double& value) {
    double sum = 0;
    int count = 0;
    for (int i = 0; i <= LastIndex; ++i) {
      const TMIVOPriceDataRecord& b = Prices[static_cast<std::size_t>(i)];
      if (DayNumber(b.Date) > DayNumber(after) && DayNumber(b.Date) <= DayNumber(upTo)) {
        sum += static_cast<double>(b.Volume);
        ++count;
      }
    }
    if (count == 0 || sum == 0) return false;
    value = sum / count;
    return true;
  };
  double ab = 0, bc = 0;
  if (!average(Formation.ADate, Formation.BDate, ab) || !average(Formation.BDate, Formation.CDate, bc)) return false;
  const double ratio = ab > 0 ? bc / ab : 0;
  if (ratio > VolumeRange) return false;
  ResultText += ", Volume Ratio " + FormatFloat("0.00", ratio);
  return true;
}

bool TABCScannerItem::EvaluateBars(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const std::string& Symbol,
                                   const std::string& Exchange, std::int32_t Occurrence, TDateTime Date,
                                   std::string& ResultText) {
  ResultText.clear();
  if (LastIndex < 0 || LastIndex >= static_cast<int>(Prices.size())) return false;
  // A private copy of this security's prices, released on every way out.
  PriceCopy_ = std::make_unique<TSeriesData>();
  PriceCopy_->AddFieldNames({"Open", "High", "Low", "Close", "Volume"});
  PriceCopy_->SetDateRange(Prices.front().Date, Prices[static_cast<std::size_t>(LastIndex)].Date);
  for (int i = 0; i <= LastIndex; ++i) {
    const TMIVOPriceDataRecord& r = Prices[static_cast<std::size_t>(i)];
    PriceCopy_->AddValues({r.Open, r.High, r.Low, r.Close, static_cast<double>(r.Volume)}, r.Date);
  }
  PriceCopy_->SetSymbol(Symbol);
  PriceCopy_->SetExchange(Exchange);
  PriceCopy_->SetOccurrence(Occurrence);
  struct TRelease {
    TABCScannerItem& Item;
    ~TRelease() {
      Item.Series_->SetSeriesData(nullptr);
      Item.PriceCopy_.reset();
    }
  } release{*this};

  Series_->LastCPointDate = -1;
  Series_->SetSeriesData(PriceCopy_.get());
  const std::vector<TABCPoint>& points = Series_->Points();
  CDate = Series_->LastCPointDate;
  if (points.empty() || CDate < 0) return false;
  const TDateTime lastPoint = points.back().Date;
  const TDateTime r = Date != 0 ? Date : Prices[static_cast<std::size_t>(LastIndex)].Date;
  const int rDay = DayNumber(r);
  TABCFormation formation;
  if (!Series_->GetFormationAt(CDate, formation)) return false;
  Formation = formation;

  if (ConfirmedCOnly) {
    if (DayNumber(lastPoint) == rDay) return false;
    KeepCBar(Prices, LastIndex);
    const TDateTime entry = FindEntryDate(Prices, LastIndex, Formation);
    if (entry == 0 || DayNumber(entry) != rDay) return false;
    ResultText = "True";
    return true;
  }

  if (DayNumber(CDate) == rDay) {
    ResultText = "True";
    return true;
  }
  if (DayNumber(lastPoint) == rDay) return false;
  const int c = BarOf(Prices, LastIndex, CDate);
  if (c < 0) return false;
  const bool isLong = Series_->Long;
  const double HC = Prices[static_cast<std::size_t>(c)].High, LC = Prices[static_cast<std::size_t>(c)].Low;
  double ph = HC, pl = LC;
  bool held = false;
  for (int i = c + 1; i <= LastIndex; ++i) {
    const TMIVOPriceDataRecord& b = Prices[static_cast<std::size_t>(i)];
    if (b.High > ph && b.Low < pl) return false;             // an outside bar
    if (isLong ? b.Low < LC : b.High > HC) return false;      // C broken
    if (isLong ? b.High > ph : b.Low < pl) return false;      // the entry taken
    ph = b.High;
    pl = b.Low;
    if (DayNumber(b.Date) == rDay) {
      held = true;
      break;
    }
  }
  if (!held) return false;
  ResultText = "True";
  KeepCBar(Prices, LastIndex);
  if (UseRetracement) {
    const double ab = std::fabs(Formation.APrice - Formation.BPrice);
    const double bc = std::fabs((isLong ? CLow : CHigh) - Formation.BPrice);
    if (ab <= 0 || bc / ab * 100 > RetracementRange) {
      ResultText.clear();
      return false;
    }
  }
  if (UseVolume && !VolumeFilter(Prices, LastIndex, ResultText)) {
    ResultText.clear();
    return false;
  }
  return true;
}

void RegisterABCScannerItem() {
  TScannerRegistry& registry = ScannerRegistry();
  const TScannerCategoryItems* known = registry.GetCategoryItems("HiLites");
  if (known && known->IndexOf("ABC Points") >= 0) return;
  registry.RegisterItem("HiLites", "ABC Points", CreateScannerItem<TABCScannerItem>("HiLites", "ABC Points"));
}

}  // namespace mivo
