#include "fundamentals/FundamentalScannerItems.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/FundamentalDataModule.h"
#include "fundamentals/MemoryData.h"
#include "scanner/ScannerFormLink.h"

namespace mivo {

const TParametersFormClass FundamentalEmbeddedFormClass{"TfrmFundamentalScannerCriteriaEmbedded"};
const TParametersFormClass FundamentalExpertEmbeddedFormClass{"TfrmFundamentalExpertScannerCriteriaEmbedded"};

const char* const FundamentalOperatorDescriptions[kFundamentalOperatorCount] = {
    " Is Greater Than", " Is Greater Than Or Equal To", " Is Less Than", " Is Less Than Or Equal To",
    " Is Equal To",     " Has Increased",               " Has Decreased", " Is Any Value"};
const char* const FundamentalOperatorShortTexts[kFundamentalOperatorCount] = {
    " >", " >=", " <", " <=", " =", " Increased", " Decreased", " Is Any"};
const char* const FundamentalOperatorEntries[kFundamentalOperatorCount] = {
    "Is Greater Than", "Is Greater Than or Equal To", "Is Less Than", "Is Less Than or Equal To",
    "Is Equal To",     "Has Increased",               "Has Decreased", "Is Any Value"};

namespace {

struct TDialogs {
  TFundamentalDialog Item;
  TFundamentalExpertDialog Expert;
};
TDialogs& Dialogs() {
  static TDialogs d;
  return d;
}

const char* DescriptionOf(int Op) { return Op >= 0 && Op < kFundamentalOperatorCount ? FundamentalOperatorDescriptions[Op] : ""; }
const char* ShortTextOf(int Op) { return Op >= 0 && Op < kFundamentalOperatorCount ? FundamentalOperatorShortTexts[Op] : ""; }

bool IsComparison(int Op) { return Op >= foGreaterThan && Op <= foEqualTo; }
bool IsChange(int Op) { return Op == foIncreased || Op == foDecreased; }

// The reads of the fundamentals database go through settings and the data
// module, which belong to the main thread: a worker (a back-test) has them
// made there and waits.
void OnMainThread(const std::function<void()>& Read) {
  TMainThreadDispatcher& d = TMainThreadDispatcher::Instance();
  if (d.IsMainThread()) Read();
  else d.Synchronize(Read);
}

// Means of rows j to n-1, for every j, in place.
void TailMeans(std::vector<double>& Values) {
  double sum = 0;
  const std::size_t n = Values.size();
  for (std::size_t k = n; k-- > 0;) {
    sum += Values[k];
    Values[k] = sum / static_cast<double>(n - k);
  }
}

double Modified(double Average, int Operator, double Amount) {
  switch (Operator) {
    case 0: return Average + Amount;
    case 1: return Average - Amount;
    case 2: return Average * Amount;
    case 3: return Amount == 0 ? Average : Average / Amount;
    default: return Average;
  }
}

}  // namespace

bool FundamentalCompare(int Operator, double Threshold, double V) {
  switch (Operator) {
    case foGreaterThan: return V > Threshold;
    case foGreaterThanOrEqualTo: return V >= Threshold;
    case foLessThan: return V < Threshold;
    case foLessThanOrEqualTo: return V <= Threshold;
    case foEqualTo: return V == Threshold;
    default: return false;
  }
}

int ExpertOperatorOfEntry(int Entry) {
  switch (Entry) {
    case 1: return foGreaterThan;
    case 2: return foGreaterThanOrEqualTo;
    default: return foEqualTo;
  }
}

int ExpertEntryOfOperator(int Operator) {
  switch (Operator) {
    case foGreaterThan: return 1;
    case foGreaterThanOrEqualTo: return 2;
    case foEqualTo: return 0;
    default: return -1;
  }
}

void SetFundamentalDialogs(TFundamentalDialog Item, TFundamentalExpertDialog Expert) {
  Dialogs().Item = std::move(Item);
  Dialogs().Expert = std::move(Expert);
}

// ---------------------------------------------------------------------------
// TFundamentalScannerItem

std::unique_ptr<TScannerCriteriaItem> TFundamentalScannerItem::NewItem() const {
  return std::make_unique<TFundamentalScannerItem>();
}

const TParametersFormClass* TFundamentalScannerItem::GetParametersFormClass() const {
  return &FundamentalEmbeddedFormClass;
}
void TFundamentalScannerItem::GetParametersFormClassName(std::string& Text) const {
  Text = FundamentalEmbeddedFormClass.Name;
}

std::string TFundamentalScannerItem::Appendix() const {
  if (Operator == foAnyValue) return {};
  std::string s;
  if (OnAverage) s += " On Average";
  if (EveryYear) s += " Every Year";
  if (AllowForPastPeriods) s += " Over the Past " + std::to_string(PastPeriods) + " Years";
  return s;
}

void TFundamentalScannerItem::GetDescription(std::string& Text) const {
  Text = ItemName + DescriptionOf(Operator);
  if (IsComparison(Operator)) Text += " " + FormatFloat("0.###", Value);
  else if (IsChange(Operator) && IncreaseDecreaseBy)
    Text += " By At Least " + FormatFloat("0.###", IncreaseDecreaseValue) + (IncreaseDecreaseType == 0 ? "%" : "");
  Text += Appendix();
}

void TFundamentalScannerItem::GetShortDescription(std::string& Text) const {
  Text = ItemName + ShortTextOf(Operator);
  if (IsComparison(Operator)) Text += Series2Type == 2 ? " " + FormatFloat("0.###", Value) : " Sector Average";
  else if (IsChange(Operator) && IncreaseDecreaseBy)
    Text += " By " + FormatFloat("0.###", IncreaseDecreaseValue) + (IncreaseDecreaseType == 0 ? "%" : "");
  Text += Appendix();
}

TDateTime TFundamentalScannerItem::GetResultDate() const {
  return UseCurrentValue && HasCurrentValue ? 0 : ResultDate;
}

void TFundamentalScannerItem::Assign(const TScannerCriteriaItem& Source) {
  TScannerCriteriaItem::Assign(Source);
  const auto* s = dynamic_cast<const TFundamentalScannerItem*>(&Source);
  if (!s || s == this) return;
  static_cast<TFundamentalParameters&>(*this) = *s;
  ReportTypeID = s->ReportTypeID;
  ReportItemID = s->ReportItemID;
  HasCurrentValue = s->HasCurrentValue;
  IsPriceItem = s->IsPriceItem;
  DataFormat = s->DataFormat;
  DisplayFormat = s->DisplayFormat;
}

void TFundamentalScannerItem::AttachParametersForm(TScannerParametersForm* Form, bool) {
  LinkForm<TFundamentalParametersLink>(*this, Form, FundamentalEmbeddedFormClass,
                                       [this](const TFundamentalParameters& p) { ParametersChanged(p); });
}

void TFundamentalScannerItem::DetachParametersForm() { UnlinkForm<TFundamentalParametersLink>(ParametersForm); }

void TFundamentalScannerItem::ParametersChanged(const TFundamentalParameters& F) {
  Operator = F.Operator;
  if (!IsChange(F.Operator)) {
    Value = F.Value;
  } else {
    IncreaseDecreaseBy = F.IncreaseDecreaseBy;
    if (F.IncreaseDecreaseBy) {
      IncreaseDecreaseValue = F.IncreaseDecreaseValue;
      IncreaseDecreaseType = F.IncreaseDecreaseType;
    }
  }
  OnAverage = F.OnAverage;
  EveryYear = F.EveryYear;
  AllowForPastPeriods = F.AllowForPastPeriods;
  PastPeriods = F.PastPeriods;
  IncludeNegativeValues = F.IncludeNegativeValues;
  Series2Type = F.Series2Type;
  Series2Modify = F.Series2Modify;
  Series2ModifyValue = F.Series2ModifyValue;
  Series2ModifyOperator = F.Series2ModifyOperator;
  UseCurrentValue = F.UseCurrentValue;
  if (OnChange) OnChange(this);
}

void TFundamentalScannerItem::ApplyDialogParameters(const TFundamentalParameters& D, std::uint8_t DialogRanking) {
  Operator = D.Operator;
  if (!IsChange(D.Operator)) Value = D.Value;
  if (IsChange(D.Operator) || D.Operator == foAnyValue) {
    IncreaseDecreaseBy = D.IncreaseDecreaseBy;
    if (D.IncreaseDecreaseBy) {
      IncreaseDecreaseValue = D.IncreaseDecreaseValue;
      IncreaseDecreaseType = D.IncreaseDecreaseType;
    }
  }
  OnAverage = D.OnAverage;
  EveryYear = D.EveryYear;
  AllowForPastPeriods = D.AllowForPastPeriods;
  PastPeriods = D.PastPeriods;
  IncludeNegativeValues = D.IncludeNegativeValues;
  Ranking = DialogRanking;
}

void TFundamentalScannerItem::LoadFromFiler(const TObjectFilerObject& O) {
  TScannerCriteriaItem::LoadFromFiler(O);
  Operator = static_cast<std::uint8_t>(O.ReadInteger("Operator", 0));
  IncreaseDecreaseBy = O.ReadBoolean("IncreaseDecreaseBy", false);
  IncreaseDecreaseValue = O.ReadFloat("IncreaseDecreaseValue", 0);
  IncreaseDecreaseType = static_cast<std::uint8_t>(O.ReadInteger("IncreaseDecreaseType", 0));
  Value = O.ReadFloat("Value", 0);
  OnAverage = O.ReadBoolean("OnAverage", false);
  EveryYear = O.ReadBoolean("EveryYear", false);
  AllowForPastPeriods = O.ReadBoolean("AllowForPastPeriods", false);
  PastPeriods = O.ReadInteger("PastPeriods", 3);
  IncludeNegativeValues = O.ReadBoolean("IncludeNegativeValues", false);
  Series2Type = static_cast<std::uint8_t>(O.ReadInteger("Series2Type", 2));
  Series2Modify = O.ReadBoolean("Series2Modify", false);
  Series2ModifyOperator = static_cast<std::uint8_t>(O.ReadInteger("Series2ModifyOperator", 0));
  Series2ModifyValue = O.ReadFloat("Series2ModifyValue", 0);
  UseCurrentValue = O.ReadBoolean("UseCurrentValue", true);
}

void TFundamentalScannerItem::SaveToFiler(TObjectFilerObject& O) const {
  TScannerCriteriaItem::SaveToFiler(O);
  O.WriteInteger("Operator", Operator);
  O.WriteBoolean("IncreaseDecreaseBy", IncreaseDecreaseBy);
  O.WriteFloat("IncreaseDecreaseValue", IncreaseDecreaseValue);
  O.WriteInteger("IncreaseDecreaseType", IncreaseDecreaseType);
  O.WriteFloat("Value", Value);
  O.WriteBoolean("OnAverage", OnAverage);
  O.WriteBoolean("EveryYear", EveryYear);
  O.WriteBoolean("AllowForPastPeriods", AllowForPastPeriods);
  O.WriteInteger("PastPeriods", PastPeriods);
  O.WriteBoolean("IncludeNegativeValues", IncludeNegativeValues);
  O.WriteInteger("Series2Type", Series2Type);
  O.WriteBoolean("Series2Modify", Series2Modify);
  O.WriteInteger("Series2ModifyOperator", Series2ModifyOperator);
  O.WriteFloat("Series2ModifyValue", Series2ModifyValue);
  O.WriteBoolean("UseCurrentValue", UseCurrentValue);
}

void TFundamentalScannerItem::LoadDefaults() {
  static_cast<TFundamentalParameters&>(*this) = TFundamentalParameters();
  Note.clear();
  Ranking = 0;
}

void TFundamentalScannerItem::GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const {
  SeriesName = ItemName;
  SeriesDefinition = "\"SeriesName=" + ItemName + "\"";
}

bool TFundamentalScannerItem::ExecuteParametersDialog(bool ServerScan) {
  return Dialogs().Item ? Dialogs().Item(*this, ServerScan) : false;
}

bool TFundamentalScannerItem::EvaluateSymbol(const TMIVOPriceDataRecordArray&, int, const TSymbolRec& Symbol,
                                             TDateTime Date, std::string& ResultText) {
  ResultText = "False";
  std::vector<TFundamentalRow> rows;
  const bool current = UseCurrentValue && HasCurrentValue;
  OnMainThread([&] {
    TFundamentalData data;
    data.SetSymbol(Symbol);
    // The key-figure series reads report type 95 only; an item of another
    // type has its own figures in the report data, by its type and number.
    std::unique_ptr<TSeriesData> series =
        IsPriceItem ? data.CreateItemSeries(ReportTypeID, ReportItemID, true, current, true)
                    : data.CreateScannerItemSeries(ReportTypeID, ReportItemID, false, current, true);
    if (!series) return;
    const int value = series->IndexOfField("Value"), average = series->IndexOfField("SectorAverage"),
              end = series->IndexOfField("ValueEndDate");
    for (series->First(); !series->Eof(); series->Next()) {
      const TDateTime at = series->CurrentDate();
      if (Date != 0 && at > Date) break;
      rows.push_back({at, series->GetValue(value), series->GetValue(average), series->GetValue(end)});
    }
  });
  if (rows.empty()) return false;
  ResultDate = rows.back().EndDate;
  return EvaluateRows(std::move(rows), ResultText);
}

bool TFundamentalScannerItem::EvaluateRows(std::vector<TFundamentalRow> Rows, std::string& ResultText) const {
  ResultText = "False";
  const std::size_t n = Rows.size();
  if (n == 0) return false;
  std::vector<double> v, s;
  for (const TFundamentalRow& r : Rows) {
    v.push_back(r.Value);
    s.push_back(r.Average);
  }
  const double latest = v.back();  // as read
  const auto latestText = [&] { return FormatFloat(DisplayFormat, latest); };
  if (!IncludeNegativeValues && latest < 0) return false;

  if (Operator == foAnyValue) {
    ResultText = latestText();
    return true;
  }

  if (IsComparison(Operator)) {
    const bool sector = Series2Type == 6;
    if (sector && Series2Modify)
      for (double& a : s) a = Modified(a, Series2ModifyOperator, Series2ModifyValue);
    if (OnAverage) {
      TailMeans(v);
      TailMeans(s);
    }
    const auto passes = [&](std::size_t j) { return FundamentalCompare(Operator, sector ? s[j] : Value, v[j]); };
    bool met;
    if (EveryYear && AllowForPastPeriods) {
      if (static_cast<std::int64_t>(n) < PastPeriods) return false;
      met = true;
      for (std::size_t j = 0; j < n && met; ++j) met = passes(j);
    } else {
      met = passes(OnAverage ? 0 : n - 1);
    }
    if (!met) return false;
    ResultText = latestText();
    return true;
  }

  if (!IsChange(Operator) || n < 2) return false;
  const bool percent = IncreaseDecreaseBy && IncreaseDecreaseType == 0;
  const auto change = [percent](double from, double to) {
    if (!percent) return to - from;
    return from == 0 ? 0.0 : (to - from) / from * 100;
  };
  std::vector<double> d(n, 0.0);
  for (std::size_t i = 1; i < n; ++i) d[i] = change(v[i - 1], v[i]);
  if (OnAverage) TailMeans(d);
  const double threshold = !IncreaseDecreaseBy ? 0.0 : Operator == foIncreased ? IncreaseDecreaseValue : -IncreaseDecreaseValue;
  const auto passes = [&](double c) { return Operator == foIncreased ? c >= threshold : c <= threshold; };
  // The first row of the last PastPeriods rows; a stored count below 1 takes the latest row alone.
  const std::size_t from = n - static_cast<std::size_t>(std::clamp<std::int64_t>(PastPeriods, 1, static_cast<std::int64_t>(n)));
  const bool tooFew = static_cast<std::int64_t>(n) < PastPeriods;

  if (EveryYear) {
    if (tooFew) return false;
    for (std::size_t i = AllowForPastPeriods ? from : 1; i < n; ++i)
      if (!passes(d[i])) return false;
    ResultText = latestText();
    return true;
  }
  if (AllowForPastPeriods) {
    if (tooFew) return false;
    // With On Average: the mean change of the last PastPeriods rows. Without:
    // the latest row against the first of them, in percent or as an amount.
    const double c = OnAverage ? d[from] : change(Rows[from].Value, latest);
    if (!passes(c)) return false;
    ResultText = latestText();
    return true;
  }
  const double c = OnAverage ? d[0] : d[n - 1];
  if (!passes(c)) return false;
  ResultText = FormatFloat("0.###", c);
  return true;
}

// ---------------------------------------------------------------------------
// TFundamentalExpertScannerItem

std::unique_ptr<TScannerCriteriaItem> TFundamentalExpertScannerItem::NewItem() const {
  return std::make_unique<TFundamentalExpertScannerItem>();
}

const TParametersFormClass* TFundamentalExpertScannerItem::GetParametersFormClass() const {
  return &FundamentalExpertEmbeddedFormClass;
}
void TFundamentalExpertScannerItem::GetParametersFormClassName(std::string& Text) const {
  Text = FundamentalExpertEmbeddedFormClass.Name;
}

void TFundamentalExpertScannerItem::GetDescription(std::string& Text) const { Text = ItemName + DescriptionOf(Operator); }

void TFundamentalExpertScannerItem::GetShortDescription(std::string& Text) const {
  Text = ItemName + ShortTextOf(Operator);
  if (IsComparison(Operator)) Text += " " + FormatFloat("0.###", Value);
}

void TFundamentalExpertScannerItem::Assign(const TScannerCriteriaItem& Source) {
  TScannerCriteriaItem::Assign(Source);
  const auto* s = dynamic_cast<const TFundamentalExpertScannerItem*>(&Source);
  if (!s || s == this) return;
  AnalysisID = s->AnalysisID;
  Operator = s->Operator;
  Value = s->Value;
}

void TFundamentalExpertScannerItem::AttachParametersForm(TScannerParametersForm* Form, bool) {
  LinkForm<TFundamentalExpertParametersLink>(*this, Form, FundamentalExpertEmbeddedFormClass,
                                             [this](std::uint8_t op, double value) { ParametersChanged(op, value); });
}

void TFundamentalExpertScannerItem::DetachParametersForm() {
  UnlinkForm<TFundamentalExpertParametersLink>(ParametersForm);
}

void TFundamentalExpertScannerItem::ParametersChanged(std::uint8_t FormOperator, double FormValue) {
  Operator = FormOperator;
  if (!IsChange(FormOperator)) Value = FormValue;
  if (OnChange) OnChange(this);
}

void TFundamentalExpertScannerItem::ApplyDialogParameters(std::uint8_t DialogOperator, double DialogValue,
                                                          std::uint8_t DialogRanking) {
  Operator = DialogOperator;
  if (!IsChange(DialogOperator)) Value = DialogValue;
  Ranking = DialogRanking;
}

void TFundamentalExpertScannerItem::LoadFromFiler(const TObjectFilerObject& O) {
  TScannerCriteriaItem::LoadFromFiler(O);
  Operator = static_cast<std::uint8_t>(O.ReadInteger("Operator", 0));
  Value = O.ReadFloat("Value", 0);
}

void TFundamentalExpertScannerItem::SaveToFiler(TObjectFilerObject& O) const {
  TScannerCriteriaItem::SaveToFiler(O);
  O.WriteInteger("Operator", Operator);
  O.WriteFloat("Value", Value);
}

void TFundamentalExpertScannerItem::LoadDefaults() {
  Operator = foGreaterThan;
  Value = 0;
  Note.clear();
  Ranking = 0;
}

bool TFundamentalExpertScannerItem::ExecuteParametersDialog(bool ServerScan) {
  return Dialogs().Expert ? Dialogs().Expert(*this, ServerScan) : false;
}

bool TFundamentalExpertScannerItem::EvaluateSymbol(const TMIVOPriceDataRecordArray&, int, const TSymbolRec& Symbol,
                                                   TDateTime Date, std::string& ResultText) {
  ResultText = "False";
  bool found = false;
  std::int32_t score = 0;
  OnMainThread([&] {
    TFundamentalData data;
    data.SetSymbol(Symbol);
    TMemoryData scores;
    data.LoadExpertScoreHistory(scores, AnalysisID);
    const int n = scores.RecordCount();
    if (n == 0) return;
    if (Date == 0) {
      score = scores.AsInteger(n - 1, "Score");
      found = true;
      return;
    }
    for (int r = 0; r < n && !found; ++r)
      if (scores.AsFloat(r, "DataDate") == Date) {
        score = scores.AsInteger(r, "Score");
        found = true;
      }
  });
  if (!found || !FundamentalCompare(Operator, Value, score)) return false;
  ResultText = FormatFloat("0", score) + "%";
  return true;
}

// ---------------------------------------------------------------------------

void RegisterFundamentalScannerItems() {
  // A program with no price database configured has no fundamentals
  // database either: it offers no fundamental kinds rather than failing to start.
  const std::string& file = TdmFundamental::EnsureDataModule().DatabaseFile();
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return;
  TFundamentalData data;
  TMemoryData items;
  TMemoryData experts;
  // A damaged database leaves the kinds out; the fundamentals windows
  // report it when the user opens them, and the program still starts.
  try {
    data.LoadItemList(items);
    data.LoadExpertList(experts);
  } catch (const std::exception&) {
    return;
  }
  for (int r = 0; r < items.RecordCount(); ++r) {
    const std::string name = items.AsString(r, "ItemName");
    const TScannerCategoryItems* known = ScannerRegistry().GetCategoryItems(kFundamentalCategory);
    if (known && known->IndexOf(name) >= 0) continue;
    for (TScannerRegistry* registry : {&ScannerRegistry(), &FallbackScannerRegistry()}) {
      auto item = CreateScannerItem<TFundamentalScannerItem>(kFundamentalCategory, name);
      item->ReportTypeID = items.AsInteger(r, "ReportTypeID");
      item->ReportItemID = items.AsInteger(r, "ReportItemID");
      item->HasCurrentValue = items.AsInteger(r, "IsCurrent") > 0;
      item->DataFormat = items.AsString(r, "DataFormat");
      item->DisplayFormat = items.AsString(r, "DisplayFormat");
      item->IsPriceItem = item->ReportTypeID == 95;
      registry->RegisterItem(kFundamentalCategory, name, std::move(item));
    }
  }
  for (int r = 0; r < experts.RecordCount(); ++r) {
    const std::string name = experts.AsString(r, "AnalysisName");
    const TScannerCategoryItems* known = ScannerRegistry().GetCategoryItems(kFundamentalExpertCategory);
    if (known && known->IndexOf(name) >= 0) continue;
    for (TScannerRegistry* registry : {&ScannerRegistry(), &FallbackScannerRegistry()}) {
      auto item = CreateScannerItem<TFundamentalExpertScannerItem>(kFundamentalExpertCategory, name);
      item->AnalysisID = experts.AsInteger(r, "AnalysisID");
      registry->RegisterItem(kFundamentalExpertCategory, name, std::move(item));
    }
  }
}

}  // namespace mivo
