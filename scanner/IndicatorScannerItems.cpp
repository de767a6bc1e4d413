#include "scanner/IndicatorScannerItems.h"

#include <cmath>
#include <map>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chart/ChartRegistries.h"
#include "indicators/MIVOIndicator.h"

namespace mivo {

const TParametersFormClass SearchCriteriaParametersFormClass{"TfrmSearchCriteriaParametersEmbedded"};
const TParametersFormClass SignalParametersFormClass{"TfrmSignalParametersEmbedded"};

namespace {

std::map<const TParametersFormClass*, TCriteriaParametersDialog>& ParametersDialogs() {
  static std::map<const TParametersFormClass*, TCriteriaParametersDialog> dialogs;
  return dialogs;
}

const TObjectFilerObject* Child(const TObjectFilerObject& o, const char* name) {
  return o.Objects().FindByName(name);
}

void SaveParameters(const TIndicator* indicator, TObjectFilerObject& o) {
  auto list = std::make_unique<TObjectFilerObject>("IndicatorParameterList");
  if (indicator) indicator->Parameters.SaveToFiler(*list);
  o.Objects().Add(std::move(list));
}

void LoadParameters(TIndicator* indicator, const TObjectFilerObject& o) {
  if (const TObjectFilerObject* list = Child(o, "IndicatorParameterList"); list && indicator)
    indicator->Parameters.LoadFromFiler(*list);
}

// The copy is in preset mode before the source's settings go into it: a
// kind whose preset mode rebuilds its parameters would otherwise lose them.
std::unique_ptr<TIndicator> ClonedIndicator(const TIndicator* source) {
  if (!source) return nullptr;
  std::unique_ptr<TIndicator> copy = source->Clone();
  if (!copy->PresetMode) {
    copy->SetPresetMode(true);
    copy->AssignFrom(*source);
  }
  return copy;
}

// The indicator learns which security it is calculated for (an indicator
// drawing on another security's data asks for it by these), then calculates.
bool Calculate(TIndicator& indicator, const TMIVOPriceDataRecordArray& prices, int last, const std::string& symbol,
               const std::string& exchange) {
  indicator.Symbol = symbol;
  indicator.Exchange = exchange;
  if (last < 0 || last >= static_cast<int>(prices.size())) return false;
  indicator.CalculateRange(prices, last);
  return true;
}

void RequiredSeries(const TIndicator* indicator, std::string& name, std::string& definition) {
  name.clear();
  definition.clear();
  if (!indicator) return;
  name = indicator->GetTypeName();
  definition = indicator->GetShortName();
}

}  // namespace

void SetCriteriaParametersDialog(const TParametersFormClass* FormClass, TCriteriaParametersDialog Dialog) {
  if (Dialog) ParametersDialogs()[FormClass] = std::move(Dialog);
  else ParametersDialogs().erase(FormClass);
}

bool ExecuteCriteriaParametersDialog(const TParametersFormClass* FormClass, TScannerCriteriaItem& Item,
                                     int HelpContext) {
  const auto at = ParametersDialogs().find(FormClass);
  return at != ParametersDialogs().end() && at->second(Item, HelpContext);
}

// ---------------------------------------------------------------------------
// TIndicatorScannerItem

TIndicatorScannerItem::~TIndicatorScannerItem() = default;

std::unique_ptr<TScannerCriteriaItem> TIndicatorScannerItem::NewItem() const {
  return std::unique_ptr<TScannerCriteriaItem>(new TIndicatorScannerItem());
}

void TIndicatorScannerItem::AttachIndicator(std::unique_ptr<TIndicator> Value) {
  Indicator = std::move(Value);
  if (Indicator) Indicator->SetPresetMode(true);
}

const TParametersFormClass* TIndicatorScannerItem::GetParametersFormClass() const {
  return &SearchCriteriaParametersFormClass;
}
void TIndicatorScannerItem::GetParametersFormClassName(std::string& Text) const {
  Text = SearchCriteriaParametersFormClass.Name;
}

void TIndicatorScannerItem::GetDescription(std::string& Text) const {
  Text = DescribeComparison(Indicator ? &Indicator->Plots : nullptr, "0.###", false);
}

void TIndicatorScannerItem::ApplyParameterText(const std::string& Text) { ApplyComparisonText(Text); }

void TIndicatorScannerItem::Assign(const TScannerCriteriaItem& Source) {
  TScannerCriteriaItem::Assign(Source);
  const auto* s = dynamic_cast<const TIndicatorScannerItem*>(&Source);
  if (!s || s == this) return;
  Indicator = ClonedIndicator(s->Indicator.get());
  static_cast<TSeriesComparison&>(*this) = *s;
}

void TIndicatorScannerItem::SetScanSupport(TScannerItemSupport* Support) {
  if (!Indicator || !Indicator->RequiresSecondaryData || !Support || !Support->OnLoadPriceData) return;
  Indicator->OnGetSecondaryData = [load = Support->OnLoadPriceData](const std::string& Symbol,
                                                                     TVKTDataRecordArray& Records, int,
                                                                     const std::string& Exchange) {
    TMIVOPriceDataRecordArray prices;
    load(Symbol, Exchange, prices);
    Records.clear();
    Records.reserve(prices.size());
    for (const TMIVOPriceDataRecord& p : prices) {
      TVKTDataRecord r;
      r.Date = p.Date;
      r.Open = p.Open;
      r.High = p.High;
      r.Low = p.Low;
      r.Close = p.Close;
      r.Bid = p.Bid;
      r.Ask = p.Ask;
      r.Volume = p.Volume;
      r.OpenInterest = static_cast<std::int32_t>(p.OpenInterest);
      Records.push_back(r);
    }
  };
}

void TIndicatorScannerItem::AttachParametersForm(TScannerParametersForm* Form, bool) { ParametersForm = Form; }
void TIndicatorScannerItem::DetachParametersForm() { ParametersForm = nullptr; }

void TIndicatorScannerItem::LoadFromFiler(const TObjectFilerObject& Object) {
  TScannerCriteriaItem::LoadFromFiler(Object);
  LoadComparison(Object, istSeries);
  LoadParameters(Indicator.get(), Object);
}

void TIndicatorScannerItem::SaveToFiler(TObjectFilerObject& Object) const {
  TScannerCriteriaItem::SaveToFiler(Object);
  SaveComparison(Object);
  SaveParameters(Indicator.get(), Object);
}

bool TIndicatorScannerItem::EvaluateBars(const TMIVOPriceDataRecordArray& Prices, int LastIndex,
                                         const std::string& Symbol, const std::string& Exchange, std::int32_t,
                                         TDateTime, std::string& ResultText) {
  ResultText = "N/A";
  if (!Indicator || !Calculate(*Indicator, Prices, LastIndex, Symbol, Exchange)) return false;
  return EvaluateComparison(Prices, LastIndex, &Indicator->Plots, ResultText);
}

bool TIndicatorScannerItem::EvaluateSymbol(const TMIVOPriceDataRecordArray& Prices, int LastIndex,
                                           const TSymbolRec& Symbol, TDateTime Date, std::string& ResultText) {
  return EvaluateBars(Prices, LastIndex, Symbol.Symbol, Symbol.Exchange, Symbol.Occurrence, Date, ResultText);
}

int TIndicatorScannerItem::GetRequiredBars() const {
  return (Indicator ? Indicator->GetLookbackBars() : 0) + (WatchesWindow() ? CrossoverDays : 0) +
         std::max(Series1Days, Series2Days);
}

bool TIndicatorScannerItem::ExecuteParametersDialog(bool ServerScan) {
  return ExecuteCriteriaParametersDialog(&SearchCriteriaParametersFormClass, *this, ServerScan ? 2777 : 3177);
}

void TIndicatorScannerItem::LoadDefaults() {
  LoadComparisonDefaults(istSeries, 0);
  Note.clear();
  Ranking = 0;
}

void TIndicatorScannerItem::GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const {
  RequiredSeries(Indicator.get(), SeriesName, SeriesDefinition);
}

void TIndicatorScannerItem::GetRequestOpenTag(std::string& Text) const { Text = "<S4>"; }
void TIndicatorScannerItem::GetRequestCloseTag(std::string& Text) const { Text = "</S4>"; }

void TIndicatorScannerItem::BuildRequestRecord(const std::string& KeyAttributes, TDateTime,
                                               std::string& Text) const {
  std::string item1, item2, item3;
  GetComparisonTexts(item1, item2, item3);
  // The server reads the comparison from the three parameter texts; the
  // price attributes stay neutral.
  Text = "<r " + KeyAttributes +
         " FromDate=|0| CurrDay=|0| PrevDay=|0| SearchType=|0| OpType=|0| X=|0| Y=|0| CrossoverDays=|0| Indicator=|" +
         (Indicator ? Indicator->GetTypeName() : std::string()) + "| ScanItem1=|" + item1 + "| ScanItem2=|" + item2 +
         "| ScanItem3=|" + item3 + "|" + " />";
}

// ---------------------------------------------------------------------------
// TSignalScannerItem

TSignalScannerItem::~TSignalScannerItem() = default;

std::unique_ptr<TScannerCriteriaItem> TSignalScannerItem::NewItem() const {
  return std::unique_ptr<TScannerCriteriaItem>(new TSignalScannerItem());
}

void TSignalScannerItem::AttachIndicator(std::unique_ptr<TIndicator> Value) {
  Indicator = std::move(Value);
  if (Indicator) Indicator->SetPresetMode(true);
}

void TSignalScannerItem::GetCaption(std::string& Text) const { GetDescription(Text); }
const TParametersFormClass* TSignalScannerItem::GetParametersFormClass() const { return &SignalParametersFormClass; }
void TSignalScannerItem::GetParametersFormClassName(std::string& Text) const { Text = SignalParametersFormClass.Name; }

void TSignalScannerItem::GetDescription(std::string& Text) const {
  Text = Indicator ? Indicator->Signals.SelectedNames() : std::string();
}

void TSignalScannerItem::Assign(const TScannerCriteriaItem& Source) {
  TScannerCriteriaItem::Assign(Source);
  const auto* s = dynamic_cast<const TSignalScannerItem*>(&Source);
  if (s && s != this) Indicator = ClonedIndicator(s->Indicator.get());
}

void TSignalScannerItem::AttachParametersForm(TScannerParametersForm* Form, bool) { ParametersForm = Form; }
void TSignalScannerItem::DetachParametersForm() { ParametersForm = nullptr; }

void TSignalScannerItem::LoadFromFiler(const TObjectFilerObject& Object) {
  TScannerCriteriaItem::LoadFromFiler(Object);
  LoadParameters(Indicator.get(), Object);
  // Signals are matched by name; those the indicator no longer has are skipped.
  if (const TObjectFilerObject* list = Child(Object, "IndicatorSignalsList"); list && Indicator)
    Indicator->Signals.Signals.LoadFromFiler(*list);
}

void TSignalScannerItem::SaveToFiler(TObjectFilerObject& Object) const {
  TScannerCriteriaItem::SaveToFiler(Object);
  SaveParameters(Indicator.get(), Object);
  auto list = std::make_unique<TObjectFilerObject>("IndicatorSignalsList");
  if (Indicator) Indicator->Signals.Signals.SaveToFiler(*list);
  Object.Objects().Add(std::move(list));
}

bool TSignalScannerItem::EvaluateSymbol(const TMIVOPriceDataRecordArray& Prices, int LastIndex,
                                        const TSymbolRec& Symbol, TDateTime Date, std::string& ResultText) {
  ResultText = "False";
  if (!Indicator || !Calculate(*Indicator, Prices, LastIndex, Symbol.Symbol, Symbol.Exchange)) return false;
  if (!Indicator->Signals.AllSelectedAt(std::trunc(Date))) return false;
  ResultText = "True";
  return true;
}

int TSignalScannerItem::GetRequiredBars() const { return Indicator ? Indicator->GetLookbackBars() : 0; }

// Runs inside Create, before the registration attaches the indicator.
void TSignalScannerItem::LoadDefaults() { Indicator.reset(); }

void TSignalScannerItem::GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const {
  RequiredSeries(Indicator.get(), SeriesName, SeriesDefinition);
}

bool TSignalScannerItem::ValidateParameters(bool ShowMessage) {
  if (Indicator)
    for (int i = 0; i < Indicator->Signals.Signals.Count(); ++i)
      if (Indicator->Signals.Signals.GetItem(i)->Selected) return true;
  if (ShowMessage)
    MessageDlg(Format("Please select at least one signal from the %s",
                      Indicator ? Indicator->GetTypeName().c_str() : ""),
               mtInformation, {mbOK});
  return false;
}

// ---------------------------------------------------------------------------
// Registration

void RegisterIndicatorScannerItems() {
  TScannerRegistry& registry = ScannerRegistry();
  const auto newIndicator = [](TSeriesAgent* agent) -> std::unique_ptr<TIndicator> {
    if (!agent) return nullptr;
    std::unique_ptr<TSeries> series = agent->CreateSeries();
    if (!dynamic_cast<TIndicator*>(series.get())) return nullptr;
    return std::unique_ptr<TIndicator>(static_cast<TIndicator*>(series.release()));
  };
  const auto walk = [&](TSeriesAgentList& list, bool windowList) {
    for (int i = 0; i < list.Count(); ++i) {
      const std::string caption = list.Caption(i);
      const TScannerCategoryItems* known = registry.GetCategoryItems("Indicators");
      if (!(known && known->IndexOf(caption) >= 0)) {
        std::unique_ptr<TIndicator> indicator = newIndicator(list.Agent(i));
        // Fundamental indicators and the trailing-stop lines are no criteria.
        if (indicator && !indicator->IsFundamental && indicator->ScannerEnabled) {
          auto item = CreateScannerItem<TIndicatorScannerItem>("Indicators", caption);
          item->AttachIndicator(std::move(indicator));
          if (item->Indicator->Signals.Signals.Count() > 0) {
            if (std::unique_ptr<TIndicator> second = newIndicator(list.Agent(i))) {
              const std::string group =
                  second->Signals.Name.empty() ? second->GetTypeName() : second->Signals.Name;
              auto signals = CreateScannerItem<TSignalScannerItem>("Signals", group);
              signals->AttachIndicator(std::move(second));
              registry.RegisterItem("Signals", group, std::move(signals));
            }
          }
          registry.RegisterItem("Indicators", caption, std::move(item));
        }
      }
      if (windowList) registry.MoveIndicatorsLast();
    }
  };
  walk(OverlayIndicators(), false);
  walk(WindowIndicators(), true);
}

}  // namespace mivo
