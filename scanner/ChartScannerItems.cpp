#include "scanner/ChartScannerItems.h"

#include "base/Formatting.h"
#include "scanner/IndicatorScannerItems.h"

namespace mivo {

const TParametersFormClass NumberOfDaysPreviousFormClass{"TfrmScannerNumberOfDaysPreviousEmbedded"};

namespace {

// The series names the server's pair codes are keyed by; empty for series it has no name for.
std::string PairName(TScannerSeriesType type, std::int32_t index) {
  static const char* const fields[6] = {"Open", "High", "Low", "Close", "Volume", "Open Interest"};
  switch (type) {
    case istDataField: return index >= 0 && index < 6 ? fields[index] : "";
    case istValue: return "Value";
    case istHighestHigh: return "Highest High";
    case istLowestLow: return "Lowest Low";
    default: return "";
  }
}

struct TPairCode {
  const char* First;
  const char* Second;
  int Code;
};
const TPairCode kPairCodes[] = {
    {"Open", "Open", 1},    {"High", "High", 2},   {"Low", "Low", 3},       {"Close", "Close", 4},
    {"Volume", "Volume", 5}, {"Open", "High", 6},  {"Open", "Low", 7},      {"Open", "Close", 8},
    {"High", "Open", 9},    {"High", "Low", 10},   {"High", "Close", 11},   {"Low", "Open", 12},
    {"Low", "High", 13},    {"Low", "Close", 14},  {"Close", "Open", 15},   {"Close", "High", 16},
    {"Close", "Low", 17},   {"Open", "Value", 18}, {"High", "Value", 19},   {"Low", "Value", 20},
    {"Close", "Value", 21}, {"Volume", "Value", 22}, {"Open Interest", "Open Interest", 23},
    {"Open Interest", "Value", 24}};

int OperatorCode(TScannerOperator op) {
  switch (op) {
    case ioCrossesAbove:
    case ioIsGreaterThan:
    case ioIsIncreasing: return 1;
    case ioIsGreaterThanOrEqualTo: return 2;
    case ioCrossesBelow:
    case ioIsLessThan:
    case ioIsDecreasing: return 3;
    case ioIsLessThanOrEqualTo: return 4;
    case ioIsEqualTo: return 5;
    default: return -1;
  }
}

// The server's factor of a modified series. A divisor of 0 has no
// reciprocal: the series goes unchanged, as the local scan leaves it.
std::string Factor(bool modify, TModifyOperator op, double operand) {
  if (modify && op == moMultiply) return FloatToStr(operand);
  if (modify && op == moDivide && operand != 0) return FloatToStr(1 / operand);
  return "1";
}

}  // namespace

// ---------------------------------------------------------------------------
// TChartScannerPriceField

std::unique_ptr<TScannerCriteriaItem> TChartScannerPriceField::NewItem() const {
  return std::make_unique<TChartScannerPriceField>();
}

std::unique_ptr<TChartScannerPriceField> CreatePriceFieldItem(const std::string& GroupName,
                                                              const std::string& ItemName) {
  auto item = CreateScannerItem<TChartScannerPriceField>(GroupName, ItemName);
  item->Series1ModifyOperator = moMultiply;
  item->Series2ModifyOperator = moMultiply;
  return item;
}

const TParametersFormClass* TChartScannerPriceField::GetParametersFormClass() const {
  return &SearchCriteriaParametersFormClass;
}
void TChartScannerPriceField::GetParametersFormClassName(std::string& Text) const {
  Text = SearchCriteriaParametersFormClass.Name;
}

void TChartScannerPriceField::GetDescription(std::string& Text) const {
  Text = DescribeComparison(nullptr, "0.####", true);
}

int TChartScannerPriceField::GetRequestVariant() const {
  if (Operator == ioCrossesAbove || Operator == ioCrossesBelow) return 3;
  if (Operator == ioIsIncreasing || Operator == ioIsDecreasing) return 2;
  if (Operator >= ioIsWithin) return 0;
  return 1;
}

void TChartScannerPriceField::Assign(const TScannerCriteriaItem& Source) {
  TScannerCriteriaItem::Assign(Source);
  if (const auto* s = dynamic_cast<const TChartScannerPriceField*>(&Source); s && s != this)
    static_cast<TSeriesComparison&>(*this) = *s;
}

void TChartScannerPriceField::AttachParametersForm(TScannerParametersForm* Form, bool) { ParametersForm = Form; }
void TChartScannerPriceField::DetachParametersForm() { ParametersForm = nullptr; }

void TChartScannerPriceField::LoadFromFiler(const TObjectFilerObject& Object) {
  TScannerCriteriaItem::LoadFromFiler(Object);
  LoadComparison(Object, istDataField);
}

void TChartScannerPriceField::SaveToFiler(TObjectFilerObject& Object) const {
  TScannerCriteriaItem::SaveToFiler(Object);
  SaveComparison(Object);
}

bool TChartScannerPriceField::EvaluatePriceData(const TMIVOPriceDataRecordArray& Prices, int LastIndex,
                                                const std::string&, TDateTime, std::string& ResultText) {
  return EvaluateComparison(Prices, LastIndex, nullptr, ResultText);
}

int TChartScannerPriceField::GetRequiredBars() const {
  return (WatchesWindow() ? CrossoverDays + 1 : 1) + std::max(Series1Days, Series2Days);
}

bool TChartScannerPriceField::ExecuteParametersDialog(bool ServerScan) {
  return ExecuteCriteriaParametersDialog(&SearchCriteriaParametersFormClass, *this, ServerScan ? 2775 : 3175);
}

void TChartScannerPriceField::LoadDefaults() {
  LoadComparisonDefaults(istDataField, 3);
  Note.clear();
  Ranking = 0;
}

void TChartScannerPriceField::GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const {
  SeriesName.clear();
  SeriesDefinition.clear();
  if (Series2Type != istRange) return;
  SeriesName = "Average Range";
  SeriesDefinition = "\"SeriesName=Average Range\",\"Periods=1\",";
}

void TChartScannerPriceField::GetRequestOpenTag(std::string& Text) const {
  Text = "<S" + IntToStr(GetRequestVariant()) + ">";
}
void TChartScannerPriceField::GetRequestCloseTag(std::string& Text) const {
  Text = "</S" + IntToStr(GetRequestVariant()) + ">";
}

int TChartScannerPriceField::GetPairCode() const {
  const std::string first = PairName(Series1Type, Series1), second = PairName(Series2Type, Series2);
  for (const TPairCode& p : kPairCodes)
    if (first == p.First && second == p.Second) return p.Code;
  return 0;
}

void TChartScannerPriceField::BuildRequestRecord(const std::string& KeyAttributes, TDateTime FromDate,
                                                 std::string& Text) const {
  const int variant = GetRequestVariant();
  if (variant == 0) {
    Text.clear();
    return;
  }
  const std::string date = ScanRequestDateText(FromDate);
  const int op = OperatorCode(Operator);
  std::string attributes;
  if (variant == 2) {
    const int field = Series1Type == istDataField && Series1 >= 0 && Series1 <= 4 ? Series1 + 1 : 0;
    attributes = Format(" FromDate=|%s| CurrDay=|%d| PrevDay=|%d| SearchType=|%d| OpType=|%d| X=|%s| Y=|%s|",
                        date.c_str(), Series1Days, CrossoverDays, field, op, "", "");
  } else {
    const int pair = GetPairCode();
    const std::string x = Factor(Series1Modify, Series1ModifyOperator, Series1ModifyValue);
    const std::string y = (pair >= 18 && pair <= 22) || pair == 24
                              ? FloatToStr(Value)
                              : Factor(Series2Modify, Series2ModifyOperator, Series2ModifyValue);
    attributes = Format(" FromDate=|%s| CurrDay=|%d| PrevDay=|%d| SearchType=|%d| OpType=|%d| X=|%s| Y=|%s|",
                        date.c_str(), Series1Days, Series2Days, pair, op, x.c_str(), y.c_str());
    if (variant == 3) attributes += Format(" CrossOverDays=|%d|", CrossoverDays);
  }
  Text = "<r " + KeyAttributes + attributes + " />";
}

// ---------------------------------------------------------------------------
// Gaps, new highs and new lows

TChartScannerPriceGap::TChartScannerPriceGap(int Help, int ServerHelp, const char* Element, int SearchType)
    : HelpContext(Help), ServerHelpContext(ServerHelp), Element_(Element), SearchType_(SearchType) {}

const TParametersFormClass* TChartScannerPriceGap::GetParametersFormClass() const {
  return &NumberOfDaysPreviousFormClass;
}
void TChartScannerPriceGap::GetParametersFormClassName(std::string& Text) const {
  Text = NumberOfDaysPreviousFormClass.Name;
}

void TChartScannerPriceGap::GetDescription(std::string& Text) const {
  Text = "Within the Last " + IntToStr(NumberOfDaysPrevious) + " Days";
}

void TChartScannerPriceGap::Assign(const TScannerCriteriaItem& Source) {
  TScannerCriteriaItem::Assign(Source);
  if (const auto* s = dynamic_cast<const TChartScannerPriceGap*>(&Source)) NumberOfDaysPrevious = s->NumberOfDaysPrevious;
}

void TChartScannerPriceGap::AttachParametersForm(TScannerParametersForm* Form, bool) { ParametersForm = Form; }
void TChartScannerPriceGap::DetachParametersForm() { ParametersForm = nullptr; }

void TChartScannerPriceGap::LoadFromFiler(const TObjectFilerObject& Object) {
  TScannerCriteriaItem::LoadFromFiler(Object);
  NumberOfDaysPrevious = Object.ReadInteger("NumberOfDaysPrevious", 10);
}

void TChartScannerPriceGap::SaveToFiler(TObjectFilerObject& Object) const {
  TScannerCriteriaItem::SaveToFiler(Object);
  Object.WriteInteger("NumberOfDaysPrevious", NumberOfDaysPrevious);
}

int TChartScannerPriceGap::GetRequiredBars() const { return NumberOfDaysPrevious + 1; }

bool TChartScannerPriceGap::ExecuteParametersDialog(bool ServerScan) {
  return ExecuteCriteriaParametersDialog(&NumberOfDaysPreviousFormClass, *this,
                                         ServerScan ? ServerHelpContext : HelpContext);
}

void TChartScannerPriceGap::LoadDefaults() {
  NumberOfDaysPrevious = 10;
  Note.clear();
  Ranking = 0;
}

void TChartScannerPriceGap::GetRequestOpenTag(std::string& Text) const { Text = std::string("<") + Element_ + ">"; }
void TChartScannerPriceGap::GetRequestCloseTag(std::string& Text) const { Text = std::string("</") + Element_ + ">"; }

void TChartScannerPriceGap::BuildRequestRecord(const std::string& KeyAttributes, TDateTime FromDate,
                                               std::string& Text) const {
  Text = "<r " + KeyAttributes +
         Format(" FromDate=|%s| CurrDay=|%d| PrevDay=|%d| SearchType=|%d| ", ScanRequestDateText(FromDate).c_str(), 0,
                NumberOfDaysPrevious, SearchType_) +
         " />";
}

namespace {

bool InWindow(const TMIVOPriceDataRecordArray& p, int last) { return last >= 0 && last < static_cast<int>(p.size()); }

}  // namespace

bool TChartScannerGapUp::EvaluatePriceData(const TMIVOPriceDataRecordArray& p, int L, const std::string&, TDateTime,
                                           std::string& ResultText) {
  ResultText = "False";
  if (!InWindow(p, L)) return false;
  for (int i = WindowStart(L) + 1; i <= L; ++i)
    if (p[i].Low > p[i - 1].High) {
      ResultText = "True";
      return true;
    }
  return false;
}

bool TChartScannerGapDown::EvaluatePriceData(const TMIVOPriceDataRecordArray& p, int L, const std::string&, TDateTime,
                                             std::string& ResultText) {
  ResultText = "False";
  if (!InWindow(p, L)) return false;
  for (int i = WindowStart(L) + 1; i <= L; ++i)
    if (p[i].High < p[i - 1].Low) {
      ResultText = "True";
      return true;
    }
  return false;
}

bool TChartScannerNewHigh::EvaluatePriceData(const TMIVOPriceDataRecordArray& p, int L, const std::string&, TDateTime,
                                             std::string& ResultText) {
  ResultText = "False";
  if (!InWindow(p, L)) return false;
  for (int k = WindowStart(L); k < L; ++k)
    if (p[k].High >= p[L].High) return false;
  ResultText = FormatFloat("0.000#", p[L].High);
  return true;
}

bool TChartScannerNewLow::EvaluatePriceData(const TMIVOPriceDataRecordArray& p, int L, const std::string&, TDateTime,
                                            std::string& ResultText) {
  ResultText = "False";
  if (!InWindow(p, L)) return false;
  for (int k = WindowStart(L); k < L; ++k)
    if (p[k].Low <= p[L].Low) return false;
  ResultText = FormatFloat("0.000#", p[L].Low);
  return true;
}

std::unique_ptr<TScannerCriteriaItem> TChartScannerGapUp::NewItem() const { return std::make_unique<TChartScannerGapUp>(); }
std::unique_ptr<TScannerCriteriaItem> TChartScannerGapDown::NewItem() const { return std::make_unique<TChartScannerGapDown>(); }
std::unique_ptr<TScannerCriteriaItem> TChartScannerNewHigh::NewItem() const { return std::make_unique<TChartScannerNewHigh>(); }
std::unique_ptr<TScannerCriteriaItem> TChartScannerNewLow::NewItem() const { return std::make_unique<TChartScannerNewLow>(); }

void RegisterChartScannerItems() {
  TScannerRegistry& registry = ScannerRegistry();
  const auto add = [&registry](const char* name, auto make) {
    const TScannerCategoryItems* known = registry.GetCategoryItems("Chart");
    if (known && known->IndexOf(name) >= 0) return;
    registry.RegisterItem("Chart", name, make(name));
  };
  add("Gap Up", [](const char* n) { return CreateScannerItem<TChartScannerGapUp>("Chart", n); });
  add("Gap Down", [](const char* n) { return CreateScannerItem<TChartScannerGapDown>("Chart", n); });
  add("New High", [](const char* n) { return CreateScannerItem<TChartScannerNewHigh>("Chart", n); });
  add("New Low", [](const char* n) { return CreateScannerItem<TChartScannerNewLow>("Chart", n); });
  add("Price", [](const char* n) { return CreatePriceFieldItem("Chart", n); });
}

}  // namespace mivo
