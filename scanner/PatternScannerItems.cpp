#include "scanner/PatternScannerItems.h"

#include "base/Formatting.h"
#include "core/InputFilters.h"
#include "scanner/ABCScannerItems.h"
#include "scanner/IndicatorScannerItems.h"
#include "scanner/ScannerInitialisationUnit.h"

namespace mivo {

const TParametersFormClass CandlestickPatternScanPropertiesFormClass{"TfrmCandlestickPatternScanPropertiesEmbedded"};
const TParametersFormClass GartleyPatternScanPropertiesFormClass{"TfrmGartleyPatternScanPropertiesEmbedded"};

namespace {

// The open, high, low and close of records 0..Last, with the security's identity.
std::unique_ptr<TSeriesData> PriceSeries(const TMIVOPriceDataRecordArray& Prices, int Last, const std::string& Symbol,
                                         const std::string& Exchange, std::int32_t Occurrence) {
  auto data = std::make_unique<TSeriesData>();
  data->AddFieldNames({"Open", "High", "Low", "Close"});
  data->SetDateRange(Prices.front().Date, Prices[static_cast<std::size_t>(Last)].Date);
  for (int i = 0; i <= Last; ++i) {
    const TMIVOPriceDataRecord& r = Prices[static_cast<std::size_t>(i)];
    data->AddValues({r.Open, r.High, r.Low, r.Close}, r.Date);
  }
  data->SetSymbol(Symbol);
  data->SetExchange(Exchange);
  data->SetOccurrence(Occurrence);
  return data;
}

bool InRange(const TMIVOPriceDataRecordArray& Prices, int Last) {
  return Last >= 0 && Last < static_cast<int>(Prices.size());
}

void RegisterOnce(const char* Name, std::unique_ptr<TScannerCriteriaItem> Item) {
  TScannerRegistry& registry = ScannerRegistry();
  const TScannerCategoryItems* known = registry.GetCategoryItems("HiLites");
  if (known && known->IndexOf(Name) >= 0) return;
  registry.RegisterItem("HiLites", Name, std::move(Item));
}

}  // namespace

std::string CommaTextOf(const std::vector<std::string>& Items) {
  std::string text;
  for (std::size_t i = 0; i < Items.size(); ++i) {
    const std::string& s = Items[i];
    if (i) text += ",";
    if (s.find_first_of(" ,\"") == std::string::npos) {
      text += s;
      continue;
    }
    text += '"';
    for (char c : s) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    text += '"';
  }
  return text;
}

// ---------------------------------------------------------------------------
// Candlestick patterns

TCandlestickPatternScannerItem::TCandlestickPatternScannerItem()
    : HiLite_(std::make_unique<TCandlestickPatternHiLite>()) {
  HiLite_->ShowBusyCursor = false;
}

TCandlestickPatternScannerItem::~TCandlestickPatternScannerItem() = default;

const TParametersFormClass* TCandlestickPatternScannerItem::GetParametersFormClass() const {
  return &CandlestickPatternScanPropertiesFormClass;
}
void TCandlestickPatternScannerItem::GetParametersFormClassName(std::string& Text) const {
  Text = CandlestickPatternScanPropertiesFormClass.Name;
}

void TCandlestickPatternScannerItem::Assign(const TScannerCriteriaItem& Source) {
  TScannerCriteriaItem::Assign(Source);
  if (const auto* s = dynamic_cast<const TCandlestickPatternScannerItem*>(&Source); s && s != this)
    SelectedPatterns = s->SelectedPatterns;
}

void TCandlestickPatternScannerItem::AttachParametersForm(TScannerParametersForm* Form, bool) {
  if (Form && Form->FormClass() == &CandlestickPatternScanPropertiesFormClass) ParametersForm = Form;
}
void TCandlestickPatternScannerItem::DetachParametersForm() { ParametersForm = nullptr; }

void TCandlestickPatternScannerItem::LoadFromFiler(const TObjectFilerObject& Object) {
  TScannerCriteriaItem::LoadFromFiler(Object);
  SelectedPatterns = SplitCommaText(Object.ReadString("SelectedPatterns", std::string()));
}

void TCandlestickPatternScannerItem::SaveToFiler(TObjectFilerObject& Object) const {
  TScannerCriteriaItem::SaveToFiler(Object);
  Object.WriteString("SelectedPatterns", CommaTextOf(SelectedPatterns));
}

void TCandlestickPatternScannerItem::LoadDefaults() {
  SelectedPatterns.clear();
  Note.clear();
}

void TCandlestickPatternScannerItem::GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const {
  SeriesName = HiLite_->GetTypeName();
  SeriesDefinition = HiLite_->SeriesDefinition();
}

bool TCandlestickPatternScannerItem::ExecuteParametersDialog(bool) {
  return ExecuteCriteriaParametersDialog(&CandlestickPatternScanPropertiesFormClass, *this, 2754);
}

bool TCandlestickPatternScannerItem::EvaluateSymbol(const TMIVOPriceDataRecordArray& Prices, int LastIndex,
                                                    const TSymbolRec& Symbol, TDateTime Date,
                                                    std::string& ResultText) {
  return EvaluateBars(Prices, LastIndex, Symbol.Symbol, Symbol.Exchange, Symbol.Occurrence, Date, ResultText);
}

bool TCandlestickPatternScannerItem::EvaluateBars(const TMIVOPriceDataRecordArray& Prices, int LastIndex,
                                                  const std::string& Symbol, const std::string& Exchange,
                                                  std::int32_t Occurrence, TDateTime Date, std::string& ResultText) {
  ResultText.clear();
  if (!InRange(Prices, LastIndex)) return false;
  std::unique_ptr<TSeriesData> data = PriceSeries(Prices, LastIndex, Symbol, Exchange, Occurrence);
  HiLite_->SetSeriesData(data.get());
  const TResultsList results = HiLite_->Results();
  HiLite_->SetSeriesData(nullptr);
  const int day = DayNumber(Date != 0 ? Date : Prices[static_cast<std::size_t>(LastIndex)].Date);
  std::size_t at = results.size();
  for (std::size_t i = 0; i < results.size() && at == results.size(); ++i) {
    const int d = DayNumber(results[i].Date);
    // Weekly bars: the date may lie in the result's week up to its day.
    const int monday = d - (DayOfTheWeek(results[i].Date) - 1);
    if (d == day || (WeeklyData && day >= monday && day <= d)) at = i;
  }
  if (at == results.size()) return false;
  std::string text;
  for (std::size_t i = at; i < results.size() && DayNumber(results[i].Date) == day; ++i)
    for (const std::string& name : SelectedPatterns)
      if (name == results[i].PatternName) text += (text.empty() ? "" : ",") + name;
  ResultText = text;
  return !text.empty();
}

// ---------------------------------------------------------------------------
// Gartley patterns

TGartleyPatternScannerItem::TGartleyPatternScannerItem() : HiLite_(std::make_unique<TGartleyPatternHiLite>()) {
  HiLite_->ShowBusyCursor = false;
  const TGartleyPatternHiLite& h = *HiLite_;
  MaxDataBars = h.MaxDataBars;
  SwingPeriods = h.SwingPeriods;
  ToleranceAB = h.ToleranceAB;
  ToleranceBC = h.ToleranceBC;
  ToleranceCD = h.ToleranceCD;
  ToleranceAD = h.ToleranceAD;
  ToleranceABEqualCD = h.ToleranceABEqualCD;
  MaxXATurns = h.MaxXATurns;
}

TGartleyPatternScannerItem::~TGartleyPatternScannerItem() = default;

const TParametersFormClass* TGartleyPatternScannerItem::GetParametersFormClass() const {
  return &GartleyPatternScanPropertiesFormClass;
}
void TGartleyPatternScannerItem::GetParametersFormClassName(std::string& Text) const {
  Text = GartleyPatternScanPropertiesFormClass.Name;
}

int TGartleyPatternScannerItem::SwingCompressionPosition() const {
  for (int i = 0; i < 5; ++i)
    if (SwingCompression == TGartleyPatternHiLite::CompressionNames[i]) return i;
  return 0;
}

void TGartleyPatternScannerItem::Assign(const TScannerCriteriaItem& Source) {
  TScannerCriteriaItem::Assign(Source);
  const auto* s = dynamic_cast<const TGartleyPatternScannerItem*>(&Source);
  if (s && s != this) static_cast<TGartleyPatternSettings&>(*this) = *s;
}

void TGartleyPatternScannerItem::AttachParametersForm(TScannerParametersForm* Form, bool) {
  if (Form && Form->FormClass() == &GartleyPatternScanPropertiesFormClass) ParametersForm = Form;
}
void TGartleyPatternScannerItem::DetachParametersForm() { ParametersForm = nullptr; }

void TGartleyPatternScannerItem::LoadFromFiler(const TObjectFilerObject& o) {
  TScannerCriteriaItem::LoadFromFiler(o);
  MaxDataBars = o.ReadInteger("MaxDataBars", 100);
  SwingPeriods = o.ReadInteger("SwingPeriods", 1);
  SwingCompression = o.ReadString("SwingCompression", "Weekly");
  ToleranceAB = o.ReadInteger("ToleranceAB", 10);
  ToleranceBC = o.ReadInteger("ToleranceBC", 10);
  ToleranceCD = o.ReadInteger("ToleranceCD", 10);
  ToleranceAD = o.ReadInteger("ToleranceAD", 10);
  ToleranceABEqualCD = o.ReadInteger("ToleranceABEqualCD", 10);
  MaxXATurns = o.ReadInteger("MaxXATurns", 0);
  IncompletePatterns = o.ReadBoolean("IncompletePatterns", false);
  CompletePatterns = o.ReadBoolean("CompletePatterns", true);
  Bearish = o.ReadBoolean("Bearish", true);
  Bullish = o.ReadBoolean("Bullish", true);
}

void TGartleyPatternScannerItem::SaveToFiler(TObjectFilerObject& o) const {
  TScannerCriteriaItem::SaveToFiler(o);
  o.WriteInteger("MaxDataBars", MaxDataBars);
  o.WriteInteger("SwingPeriods", SwingPeriods);
  o.WriteString("SwingCompression", SwingCompression);
  o.WriteInteger("ToleranceAB", ToleranceAB);
  o.WriteInteger("ToleranceBC", ToleranceBC);
  o.WriteInteger("ToleranceCD", ToleranceCD);
  o.WriteInteger("ToleranceAD", ToleranceAD);
  o.WriteInteger("ToleranceABEqualCD", ToleranceABEqualCD);
  o.WriteInteger("MaxXATurns", MaxXATurns);
  o.WriteBoolean("IncompletePatterns", IncompletePatterns);
  o.WriteBoolean("CompletePatterns", CompletePatterns);
  o.WriteBoolean("Bearish", Bearish);
  o.WriteBoolean("Bullish", Bullish);
}

void TGartleyPatternScannerItem::LoadDefaults() {
  IncompletePatterns = false;
  CompletePatterns = true;
  Note.clear();
}

void TGartleyPatternScannerItem::GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const {
  SeriesName = HiLite_->GetTypeName();
  auto pair = [](const char* name, const std::string& value) { return ",\"" + std::string(name) + "=" + value + "\""; };
  auto flag = [](bool v) { return std::string(v ? "True" : "False"); };
  SeriesDefinition = HiLite_->SeriesDefinition() + pair("MaxDataBars", IntToStr(MaxDataBars)) +
                     pair("SwingPeriods", IntToStr(SwingPeriods)) + pair("SwingCompression", SwingCompression) +
                     pair("ToleranceAB", IntToStr(ToleranceAB)) + pair("ToleranceBC", IntToStr(ToleranceBC)) +
                     pair("ToleranceCD", IntToStr(ToleranceCD)) + pair("ToleranceAD", IntToStr(ToleranceAD)) +
                     pair("ToleranceABEqualCD", IntToStr(ToleranceABEqualCD)) +
                     pair("MaxXATurns", IntToStr(MaxXATurns)) + pair("DisplayBullish", flag(Bullish)) +
                     pair("DisplayBearish", flag(Bearish)) + pair("DisplayIncomplete", flag(IncompletePatterns));
}

bool TGartleyPatternScannerItem::ExecuteParametersDialog(bool) {
  return ExecuteCriteriaParametersDialog(&GartleyPatternScanPropertiesFormClass, *this, 2754);
}

bool TGartleyPatternScannerItem::EvaluateSymbol(const TMIVOPriceDataRecordArray& Prices, int LastIndex,
                                                const TSymbolRec& Symbol, TDateTime Date, std::string& ResultText) {
  return EvaluateBars(Prices, LastIndex, Symbol.Symbol, Symbol.Exchange, Symbol.Occurrence, Date, ResultText);
}

bool TGartleyPatternScannerItem::EvaluateBars(const TMIVOPriceDataRecordArray& Prices, int LastIndex,
                                              const std::string& Symbol, const std::string& Exchange,
                                              std::int32_t Occurrence, TDateTime Date, std::string& ResultText) {
  ResultText.clear();
  if (!InRange(Prices, LastIndex)) return false;
  std::unique_ptr<TSeriesData> data = PriceSeries(Prices, LastIndex, Symbol, Exchange, Occurrence);
  TGartleyPatternHiLite& h = *HiLite_;
  h.SwingCompression = SwingCompressionPosition();
  h.SwingCompressionText = SwingCompression;
  h.SwingPeriods = SwingPeriods;
  h.ToleranceAB = ToleranceAB;
  h.ToleranceBC = ToleranceBC;
  h.ToleranceCD = ToleranceCD;
  h.ToleranceAD = ToleranceAD;
  h.ToleranceABEqualCD = ToleranceABEqualCD;
  h.MaxDataBars = MaxDataBars;
  h.MaxXATurns = MaxXATurns;
  h.SetSeriesData(data.get());
  const TGartleyPatternResults bullish = h.BullishResults(), bearish = h.BearishResults();
  h.SetSeriesData(nullptr);
  const int day = DayNumber(Date != 0 ? Date : Prices[static_cast<std::size_t>(LastIndex)].Date);
  auto text = [&](const TGartleyPatternResults& results, const char* name) -> std::string {
    for (const TGartleyPatternResult& r : results) {
      if (DayNumber(r.DDate) != day) continue;
      if (r.Complete && CompletePatterns) return std::string("True - ") + name;
      if (!r.Complete && IncompletePatterns) return std::string("True - ") + name + "* (Incomplete)";
      return {};
    }
    return {};
  };
  bool answer = false;
  if (Bullish) {
    ResultText = text(bullish, "Bullish");
    answer = !ResultText.empty();
  }
  if (Bearish) {
    const std::string bear = text(bearish, "Bearish");
    if (!bear.empty()) ResultText = bear;
    answer = !ResultText.empty();
  }
  return answer;
}

void RegisterCandlestickPatternScannerItem() {
  RegisterOnce("Candlestick Pattern",
               CreateScannerItem<TCandlestickPatternScannerItem>("HiLites", "Candlestick Pattern"));
}

void RegisterGartleyPatternScannerItem() {
  RegisterOnce("Gartley Pattern", CreateScannerItem<TGartleyPatternScannerItem>("HiLites", "Gartley Pattern"));
}

void InstallPatternScannerSteps() {
  TScannerRegistrationSteps& steps = ScannerRegistrationSteps();
  steps.Candlestick = [] { RegisterCandlestickPatternScannerItem(); };
  steps.Gartley = [] { RegisterGartleyPatternScannerItem(); };
  steps.Abc = [] { RegisterABCScannerItem(); };
}

}  // namespace mivo
