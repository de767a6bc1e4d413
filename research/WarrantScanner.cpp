#include "research/WarrantScanner.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "options/BinomialTree.h"
#include "options/OptionProc.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

// --- results ------------------------------------------------------------------------

void TWarrantProfitToRiskResult::AppendToDataSet(TMemoryTable& DataSet) const {
  DataSet.Append();
  auto set = [&](const char* name, const auto& value) {
    if (DataSet.FieldIndex(name) >= 0) DataSet.SetField(name, value);
  };
  set("Symbol", WarrantSymbol.Symbol);
  set("Exchange", WarrantSymbol.Exchange);
  set("Occurrence", static_cast<double>(WarrantSymbol.Occurrence));
  if (Warrant) {
    set("Type", Warrant->OptionType == otCall ? "Call" : Warrant->OptionType == otPut ? "Put" : "");
    set("ExpiryDate", static_cast<double>(Warrant->GetExpiryDate()));
    set("ExercisePrice", Warrant->Strike);
    set("Ratio", Warrant->Ratio);
    set("Ask", Warrant->Ask);
  }
  set("Value", Value);
  set("Profit", Profit);
  set("Risk", Risk);
  set("Profit/Risk", ProfitRisk);
  DataSet.Post();
}

int TWarrantProfitToRiskResult::CompareTo(const TWarrantScanResultBase& Other) const {
  const auto* other = dynamic_cast<const TWarrantProfitToRiskResult*>(&Other);
  if (!other) return 0;
  if (ProfitRisk > other->ProfitRisk) return -1;
  return ProfitRisk < other->ProfitRisk ? 1 : 0;
}

int TWarrantScanResultList::Add(std::unique_ptr<TWarrantScanResultBase> Result) {
  Items_.push_back(std::move(Result));
  return Count() - 1;
}

TWarrantScanResultBase* TWarrantScanResultList::GetResult(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

void TWarrantScanResultList::Clear() {
  Items_.clear();
  DataSet.EmptyTable();
}

void TWarrantScanResultList::Sort() {
  std::stable_sort(Items_.begin(), Items_.end(),
                   [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });
}

void TWarrantScanResultList::Truncate(int Count) {
  if (Count < 0) Count = 0;
  while (this->Count() > Count) Items_.pop_back();
}

bool TWarrantScanResultList::FillDataSet() {
  for (const auto& r : Items_) {
    try {
      r->AppendToDataSet(DataSet);
    } catch (const std::exception&) {
      DataSet.Cancel();
      return false;
    }
  }
  return true;
}

// --- scans --------------------------------------------------------------------------

TWarrantScanTypeBase::TWarrantScanTypeBase() : ModelSettings(KelvarnSettings()->OptionModel()) {}

void TWarrantScanTypeBase::AddField(TMemoryTable& DataSet, const std::string& Name, const std::string& Label,
                                    int Kind, int Size) {
  switch (Kind) {
    case 1: DataSet.AddField(Name, mfText, Size, {}, Label); break;
    case 3: DataSet.AddField(Name, mfInteger, 0, {}, Label); break;
    case 6: DataSet.AddField(Name, mfFloat, 0, "#.0000", Label); break;
    case 11: DataSet.AddField(Name, mfDate, 0, "yyyy-mm-dd", Label); break;
    default: break;
  }
}

TWarrantProfitToRiskScan::TWarrantProfitToRiskScan() { Kinds = WarrantKindBit(wkTrading); }

TWarrantProfitToRiskScan::~TWarrantProfitToRiskScan() = default;

void TWarrantProfitToRiskScan::BuildResultFields(TMemoryTable& DataSet) {
  DataSet = TMemoryTable(DataSet.Name());
  AddField(DataSet, "Symbol", "Symbol", 1, 10);
  AddField(DataSet, "Exchange", "Exchange", 1, 10);
  AddField(DataSet, "Occurrence", "Occurrence", 3);
  AddField(DataSet, "Type", "Type", 1, 10);
  AddField(DataSet, "ExpiryDate", "Expiry Date", 11);
  AddField(DataSet, "ExercisePrice", "Strike Price", 6);
  AddField(DataSet, "Ratio", "Ratio", 6);
  AddField(DataSet, "Ask", "Ask", 6);
  AddField(DataSet, "Value", "Value", 6);
  AddField(DataSet, "Risk", "Risk", 6);
  AddField(DataSet, "Profit", "Profit", 6);
  AddField(DataSet, "Profit/Risk", "Profit/Risk", 6);
}

double TWarrantProfitToRiskScan::WarrantVolatility() { return GetWarrantVolatility(*Underlying, *Warrant, 0); }

double TWarrantProfitToRiskScan::HistoricalVolatility() { return Underlying->GetHistoricalVolatility(); }

bool TWarrantProfitToRiskScan::PriceWarrant(int InstrumentKind, double S, double K, double R, double T, double Sigma,
                                            TOptionPricingResult& Result, std::string& Error) {
  const TDividendList none;
  if (ModelSettings.PricingModel != pmBinomial) {
    TOptionProc::CalcOptionValues(InstrumentKind, ModelSettings, S, K, R, T, Sigma, none, Result, false);
    return true;
  }
  try {
    if (!Tree_) Tree_ = std::make_unique<TBinomialTree>();
    Tree_->LastError.clear();
    Tree_->CalcOptionValues(ModelSettings, none, S, K, R, T, Sigma, Result, false);
    Error = Tree_->LastError;
  } catch (const std::exception& e) {
    Error = e.what();
  }
  return Error.empty();
}

std::unique_ptr<TWarrantScanResultBase> TWarrantProfitToRiskScan::Evaluate() {
  if (!Warrant || !Underlying) return nullptr;
  const double searchDay = std::floor(SearchDate);
  const double expiryDay = Warrant->GetExpiryDate();
  if (expiryDay < searchDay) return nullptr;
  const double t = (expiryDay - searchDay) / 365.25;
  double sigma = WarrantVolatility();
  if (sigma == -1) sigma = HistoricalVolatility();
  if (sigma == -1) sigma = 0;
  TOptionPricingResult priced;
  std::string error;
  if (!PriceWarrant(Underlying->GetInstrumentType(), TargetPrice, Warrant->Strike, Warrant->InterestRate, t, sigma,
                    priced, error) &&
      std::find(PricingErrors.begin(), PricingErrors.end(), error) == PricingErrors.end())
    PricingErrors.push_back(error);
  auto result = std::make_unique<TWarrantProfitToRiskResult>();
  result->Warrant = Warrant;
  result->UnderlyingSymbol = Underlying->Symbol;
  result->WarrantSymbol = Warrant->WarrantSymbol;
  result->Value = Warrant->OptionType == otCall ? priced.CallPrice : Warrant->OptionType == otPut ? priced.PutPrice : 0;
  const double scale = Warrant->Ratio * 1000;
  result->Profit = (result->Value - Warrant->Last) * scale;
  result->Risk = scale * Warrant->Last;
  if (!(result->Risk > 0)) return nullptr;
  result->ProfitRisk = result->Profit / result->Risk;
  return result;
}

// --- the scanner ----------------------------------------------------------------------

void TWarrantScanner::Run(TWarrantScanTypeBase& Scan) {
  if (!Underlying) return;
  Results.Clear();
  Scan.BuildResultFields(Results.DataSet);
  Scan.Underlying = Underlying;
  Scan.PricingErrors.clear();
  for (TWarrantKind kind : kWarrantScanOrder) {
    if ((Scan.Kinds & WarrantKindBit(kind)) == 0) continue;
    TWarrantList* list = Underlying->ListOfKind(kind);
    if (!list) continue;
    for (int i = 0; i < list->Count(); ++i) {
      Scan.Warrant = list->GetItem(i);
      if (auto result = Scan.Evaluate()) Results.Add(std::move(result));
    }
  }
  Scan.Warrant = nullptr;
  Results.Sort();
  if (MaxResults > 0) Results.Truncate(MaxResults);
  Results.FillDataSet();
}

}  // namespace mivo
