#include "optionanalysis/OptionPositions.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "base/Formatting.h"
#include "core/MivoUtils.h"
#include "core/RemoteData.h"
#include "database/ClientExchangeUnit.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "options/OptionFilters.h"
#include "portfolio/PortfolioInterface.h"
#include "settings/GlobalHousekeeping.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {

std::int32_t RoundEven(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }
std::int32_t WholeDay(double v) { return static_cast<std::int32_t>(std::floor(v)); }

// The day a whole-day property holds: floats round halves to even.
std::int32_t ReadDay(const TObjectFilerObject& o, const char* name) {
  const TObjectProperty* p = o.Properties().FindByName(name);
  if (!p) return 0;
  return p->GetInteger();
}

TOptionModelSettings ProgramDefaultModel() {
  if (TMIVOKelvarnSettings* s = KelvarnSettings()) return s->OptionModel();
  return TOptionModelSettings();
}

}  // namespace

// ---------------------------------------------------------------------------

void TOptionPairItem::ResetPosition() {
  HasCallPosition = HasPutPosition = false;
  CallEntryAmount = CallEntryCount = CallNetQuantity = 0;
  PutEntryAmount = PutEntryCount = PutNetQuantity = 0;
  CallEntryPrice = PutEntryPrice = 0;
  CallTransID = PutTransID = kNoEntryTransID;
}

std::int32_t TOptionPairItem::CallEntryTransID() const {
  return CallEntryCount < 2 || CallNetQuantity != 0 ? CallTransID : kNoEntryTransID;
}

std::int32_t TOptionPairItem::PutEntryTransID() const {
  return PutEntryCount < 2 || PutNetQuantity != 0 ? PutTransID : kNoEntryTransID;
}

std::string TOptionPairCollection::MakeKey(double strike, TDateTime expiry) {
  return FormatDateTime("mmmyy", expiry) + "-" + FormatFloat("0.000", strike);
}

TOptionPairItem* TOptionPairCollection::Add() {
  items_.push_back(std::make_unique<TOptionPairItem>());
  return items_.back().get();
}

TOptionPairItem* TOptionPairCollection::GetItem(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

TOptionPairItem* TOptionPairCollection::Find(double strike, TDateTime expiry) const {
  const auto it = index_.find(MakeKey(strike, expiry));
  return it == index_.end() ? nullptr : it->second;
}

TOptionPairItem* TOptionPairCollection::FindOrAdd(double strike, TDateTime expiry) {
  const std::string key = MakeKey(strike, expiry);
  if (const auto it = index_.find(key); it != index_.end()) return it->second;
  TOptionPairItem* pair = Add();
  pair->ExpiryDate = expiry;
  pair->StrikePrice = strike;
  if (expiry != LastExpiry) {
    GroupColour = GroupColour == kPairGroupColour1 ? kPairGroupColour2 : kPairGroupColour1;
    LastExpiry = expiry;
  }
  pair->GroupColour = GroupColour;
  index_.emplace(key, pair);
  return pair;
}

void TOptionPairCollection::Clear() {
  index_.clear();
  items_.clear();
  GroupColour = GroupColour == kPairGroupColour1 ? kPairGroupColour2 : kPairGroupColour1;
}

void TUnderlyingSymRow::ResetPosition() {
  StockEntryAmount = StockEntryCount = StockNetQuantity = 0;
  StockEntryPrice = 0;
  StockTransID = kNoEntryTransID;
}

void TUnderlyingSymRow::Clear() {
  Bid = Ask = Change = Last = 0;
  Delta = Gamma = Theta = Vega = Rho = 0;
  ResetPosition();
}

// ---------------------------------------------------------------------------

TUnderlyingAssetBase* TVerdanoOptionTradeDetail::GetUnderlyingAsset(const TSymbolRec& symbol) {
  if (OwnAsset) return OwnAsset;
  return TOptionTradeDetail::GetUnderlyingAsset(symbol);
}

void TVerdanoOptionTradeDetail::RebindOptions() {
  if (!OwnAsset) return;
  for (TTransBase* t : StoredTransactions->Items()) {
    auto* leg = dynamic_cast<TOptionTransBase*>(t);
    if (!leg) continue;
    const std::string code = leg->GetSymbolCode();
    TOptionBase* found = nullptr;
    if (const int i = OwnAsset->Calls.IndexOfSymbolCode(code); i >= 0) found = OwnAsset->Calls.GetOption(i);
    else if (const int j = OwnAsset->Puts.IndexOfSymbolCode(code); j >= 0) found = OwnAsset->Puts.GetOption(j);
    if (!found) throw EOptionPositionsError("Twin option is not found!");
    leg->SetOption(found, false);
  }
}

// ---------------------------------------------------------------------------

TOptionPositionsDocument::TAssetFactory& TOptionPositionsDocument::AssetFactory() {
  static TAssetFactory factory = [](const TSymbolRec& symbol) {
    return std::make_unique<TUnderlyingAsset>(symbol, true, false, 0, false);
  };
  return factory;
}

TOptionPositionsDocument::TOptionPositionsDocument(std::string dataFolder)
    : DataFolder(std::move(dataFolder)), Strategy(std::make_unique<TVerdanoOptionTradeDetail>()) {
  if (!DataFolder.empty() && DataFolder.back() != '/') DataFolder += '/';
  Strategy->Trade->Description = "Strategy 1";
  Strategy->Trade->Name = "Strategy 1";
  Strategy->SetAsOfDate(DayNumber(Today()));
}

TOptionPositionsDocument::~TOptionPositionsDocument() {
  // The legs borrow the asset's options: they go first.
  Strategy.reset();
  Pairs.Clear();
  Asset.reset();
}

void TOptionPositionsDocument::Changed() {
  if (Hooks.DataChanged) Hooks.DataChanged();
}

void TOptionPositionsDocument::BuildColumnStyles(const std::vector<std::int32_t>& decimals,
                                                 const TColumnStyle& header, const TFilerFont& gridFont) {
  ColumnStyles.Clear();
  auto fill = [&](TColumnStylesItem& item) {
    item.HeaderStyle = header;
    item.Group1Style.Colour = kPairGroupColour1;
    item.Group1Style.Font = gridFont;
    item.Group2Style.Colour = kPairGroupColour2;
    item.Group2Style.Font = gridFont;
  };
  for (std::size_t i = 0; i < decimals.size(); ++i) {
    TColumnStylesItem* item = ColumnStyles.Add();
    fill(*item);
    item->ColumnIndex = static_cast<std::int32_t>(i);
    item->SetDecimalPlaces(decimals[i]);
  }
  TColumnStylesItem* tail = ColumnStyles.Add();
  fill(*tail);
  tail->ColumnIndex = -1;
  tail->DecimalPlaces = -1;
}

TOptionModelSettings TOptionPositionsDocument::CurrentModelSettings() const {
  return Asset ? Asset->ModelSettings : ProgramDefaultModel();
}

// ---------------------------------------------------------------------------

void TOptionPositionsDocument::SetUnderlying(const TSymbolRec& symbol) {
  Underlying = symbol;
  if (Hooks.ShowSymbol) Hooks.ShowSymbol(symbol);
  Strategy->ClearTransactions();
  Strategy->DeletedIDs.clear();
  Strategy->Trade->Created = 0;
  Strategy->SetAsOfDate(DayNumber(Today()));
  std::string currency;
  if (SymbolsDatabase) {
    if (TClientExchangeList* exchanges = SymbolsDatabase->GetExchanges())
      if (const TExchange* e = exchanges->FindByCode(symbol.Exchange)) currency = e->Currency;
  }
  Strategy->Trade->Currency = currency;
  Strategy->DefaultCurrency = currency;
  Strategy->Trade->SymbolCode = symbol.Symbol;
}

void TOptionPositionsDocument::Load(const TSymbolRec& symbol, const std::string& filterName) {
  BeginHourglass();
  struct TEnd {
    ~TEnd() { EndHourglass(); }
  } endHourglass;
  std::unique_ptr<TUnderlyingAsset> asset = AssetFactory()(symbol);
  if (asset && !asset->OptionsLoaded) {
    asset->LoadOptionsOnCreate = true;
    asset->LoadOptions();
  }
  TUnderlyingAsset* previous = Asset.get();
  Strategy->OwnAsset = asset.get();
  Strategy->Asset = asset.get();
  // The legs move to the new chain before the old one goes.
  try {
    Strategy->RebindOptions();
  } catch (...) {
    Strategy->OwnAsset = previous;
    Strategy->Asset = previous;
    throw;
  }
  // Pair volatilities survive by key and call symbol code.
  struct TSaved {
    double Volatility;
    std::string CallCode;
  };
  std::unordered_map<std::string, TSaved> saved;
  for (int i = 0; i < Pairs.Count(); ++i) {
    const TOptionPairItem* p = Pairs.GetItem(i);
    if (p->PairVolatility != -1 && p->CallOption)
      saved[TOptionPairCollection::MakeKey(p->StrikePrice, p->ExpiryDate)] = {p->PairVolatility,
                                                                               p->CallOption->Symbol};
  }
  if (previous) Pairs.Clear();
  Asset = std::move(asset);
  if (!Asset) throw EOptionPositionsError("TVerdanoOptionDataSource.Load: Asset not found!");
  ApplyModelSettings(Strategy->ModelSettings);
  if (!(Hooks.WaitingForOptions && Hooks.WaitingForOptions()) && Asset->HasNoOptions()) {
    if (Hooks.RequestData) Hooks.RequestData(symbol);
  }
  Row.Bid = Asset->GetUnderlyingValue(qvBid);
  Row.Ask = Asset->GetUnderlyingValue(qvAsk);
  Row.Last = Asset->GetUnderlyingValue(qvLast);
  const TOptionFilter* filter = TOptionFilterFunctions::FindFilter(filterName);
  Pairs.Clear();
  const double last = Asset->GetUnderlyingValue(qvLast);
  for (TOptionBase* c : Asset->Calls.Items())
    if (TOptionFilterFunctions::OptionPassesFilter(*c, filter, last))
      Pairs.FindOrAdd(c->Strike, c->GetExpiryDate())->CallOption = c;
  for (TOptionBase* p : Asset->Puts.Items())
    if (TOptionFilterFunctions::OptionPassesFilter(*p, filter, last))
      Pairs.FindOrAdd(p->Strike, p->GetExpiryDate())->PutOption = p;
  for (int i = 0; i < Pairs.Count(); ++i) {
    TOptionPairItem* p = Pairs.GetItem(i);
    const auto it = saved.find(TOptionPairCollection::MakeKey(p->StrikePrice, p->ExpiryDate));
    if (it != saved.end() && p->CallOption && p->CallOption->Symbol == it->second.CallCode)
      p->PairVolatility = it->second.Volatility;
  }
  RebuildPositions();
  ApplyPairVolatilities();
}

std::int32_t TOptionPositionsDocument::AddPositionEntry(std::int32_t amount, int kind, std::int32_t transID,
                                                        bool newEntry, TDateTime date, double price, double strike,
                                                        TDateTime expiry) {
  std::int32_t result = transID;
  if (!Asset) return result;
  TOptionBase* option = nullptr;
  TSymbolRec entrySymbol = Underlying;
  if (kind != pekStock) {
    TOptionList& list = kind == pekPut ? Asset->Puts : Asset->Calls;
    for (TOptionBase* o : list.Items())
      if (o->GetExpiryDate() == WholeDay(expiry) && o->Strike == strike) {
        option = o;
        break;
      }
    if (!option) {
      if (Hooks.RequestData) Hooks.RequestData(Underlying);
      return result;
    }
    entrySymbol = option->GetSymbolRec();
  }
  TTransBaseList& log = *Strategy->StoredTransactions;
  int at = transID != kNoEntryTransID ? log.IndexOfTransID(transID) : log.IndexOfUnlocked(entrySymbol);
  TTransBase* t = at >= 0 ? log.GetItem(at) : nullptr;
  std::unique_ptr<TTransBase> made;
  if (newEntry || !t) {
    auto* row = new TPersistedTransaction;
    row->TransID = row->ID = TPortfolioInterface::NextTemporaryID();
    result = row->TransID;
    if (kind == pekStock) {
      row->Symbol = Underlying;
      row->SetInstrument("Stock");
    } else {
      row->RootSymbol = Underlying;
      row->Symbol = entrySymbol;
      row->SetInstrument("Option");
    }
    Repository().AddObject(row);
    made = TPortfolioInterface::LoadTransaction(row->TransID, kind != pekStock);
    if (!made) return transID;
    if (auto* leg = dynamic_cast<TOptionTransBase*>(made.get())) leg->SetOption(option, false);
    made->SetInstrument(kind == pekStock ? "Stock" : "Option");
    made->SetCurrency(Strategy->Trade->Currency);
    made->SetTradeID(Strategy->Trade->TradeID);
    std::int32_t broker = 0;
    try {
      if (MainDatabase)
        if (TBrokerList* brokers = MainDatabase->Brokers()) broker = brokers->DefaultBrokerID();
    } catch (const std::exception&) {
      broker = 0;
    }
    made->SetBrokerID(broker);
    made->SetTransType(amount < 0 ? ttSell : ttBuy);
    if (newEntry) made->SetLocked(true);
    t = made.get();
  }
  t->SetSymbolCode(kind == pekStock ? Underlying.Symbol : option->Symbol);
  TDateTime fill = date;
  if (fill == 0)
    fill = WholeDay(Asset->UseEvaluationDate ? Asset->EvaluationDate : Asset->GetUnderlyingValue(qvExtra));
  t->SetFillDate(fill);
  Strategy->ValuationDate = DayNumber(Today());
  Strategy->OptionUnderlyingPrice = Asset->GetUnderlyingValue(qvLast);
  if (DayNumber(t->GetFillDate()) > DayNumber(Strategy->AsOfDate)) Strategy->SetAsOfDate(DayNumber(t->GetFillDate()));
  if (amount < 0 && t->GetTransType() == ttBuy) t->SetTransType(ttSell);
  if (amount > 0 && t->GetTransType() == ttSell) t->SetTransType(ttBuy);
  t->SetFillPrice(price);
  if (amount != 0) {
    double quantity = std::abs(amount);
    if (option) quantity *= option->Multiplier;
    t->SetFillQuantity(quantity);
    double commission = 0;
    try {
      if (MainDatabase)
        if (TBrokerList* brokers = MainDatabase->Brokers())
          commission = brokers->CalculateBrokerage(t->GetBrokerID(), t->GetSymbol(), quantity * price,
                                                   std::trunc(quantity), amount);
    } catch (const std::exception&) {
      commission = 0;
    }
    t->SetCommission(commission);
    t->CalculateTotal();
    if (made) {
      if (Strategy->AddTransaction(made.get())) made.release();
    }
  } else {
    if (!made) Strategy->RemoveTransaction(t);
    result = kNoEntryTransID;
  }
  RecalculateGains();
  RefreshSummary();
  return result;
}

void TOptionPositionsDocument::RecalculateGains() {
  Strategy->StoredTransactions->AssignExitFlags();
  Strategy->StoredTransactions->CalculateGains(1);
}

void TOptionPositionsDocument::AddOptionTransaction(TTransBase& t) {
  auto* leg = dynamic_cast<TOptionTransBase*>(&t);
  if (!leg || !leg->Option) return;
  if (t.GetTransType() != ttBuy && t.GetTransType() != ttSell) return;
  TOptionBase& o = *leg->Option;
  TOptionPairItem* pair = Pairs.FindOrAdd(o.Strike, o.GetExpiryDate());
  const int sign = t.GetTransType() == ttBuy ? 1 : -1;
  const std::int32_t rounded = RoundEven(t.GetFillQuantity());
  const std::int32_t multiplier = o.Multiplier > 0 ? o.Multiplier : 1;
  const std::int32_t amount = RoundEven(t.GetFillQuantity() * sign) / multiplier;
  if (o.OptionType == otCall) {
    pair->HasCallPosition = true;
    pair->CallEntryAmount = amount;
    pair->CallEntryPrice = t.GetFillPrice();
    pair->CallTransID = t.GetTransID();
    ++pair->CallEntryCount;
    pair->CallNetQuantity += sign * rounded;
  } else if (o.OptionType == otPut) {
    pair->HasPutPosition = true;
    pair->PutEntryAmount = amount;
    pair->PutEntryPrice = t.GetFillPrice();
    pair->PutTransID = t.GetTransID();
    ++pair->PutEntryCount;
    pair->PutNetQuantity += sign * rounded;
  }
}

void TOptionPositionsDocument::AddStockTransaction(TTransBase& t) {
  if (t.GetTransType() != ttBuy && t.GetTransType() != ttSell) return;
  const int sign = t.GetTransType() == ttBuy ? 1 : -1;
  const std::int32_t rounded = RoundEven(t.GetFillQuantity());
  Row.StockEntryAmount = rounded * sign;
  Row.StockEntryPrice = t.GetFillPrice();
  Row.StockTransID = t.GetTransID();
  ++Row.StockEntryCount;
  Row.StockNetQuantity += sign * rounded;
}

void TOptionPositionsDocument::RebuildPositions() {
  for (int i = 0; i < Pairs.Count(); ++i) Pairs.GetItem(i)->ResetPosition();
  Row.StockEntryAmount = Row.StockEntryCount = Row.StockNetQuantity = 0;
  Row.StockEntryPrice = 0;
  Strategy->StoredTransactions->SortByDateWithinSymbol();
  RecalculateGains();
  for (TTransBase* t : Strategy->StoredTransactions->Items()) {
    if (dynamic_cast<TOptionTransBase*>(t)) AddOptionTransaction(*t);
    else AddStockTransaction(*t);
  }
  RefreshSummary();
  Changed();
}

void TOptionPositionsDocument::ApplyPairVolatilities() {
  if (!Asset) return;
  Asset->ManualVolatilities.clear();
  for (int i = 0; i < Pairs.Count(); ++i) {
    const TOptionPairItem* p = Pairs.GetItem(i);
    if (p->PairVolatility != -1)
      Asset->ManualVolatilities.push_back({p->ExpiryDate, p->StrikePrice, p->PairVolatility});
  }
  if (!Asset->ManualVolatilities.empty() && !Asset->ModelSettings.ManualVolatility) {
    TOptionModelSettings s = Asset->ModelSettings;
    s.ManualVolatility = true;
    ApplyModelSettings(s);
  }
  Asset->Recalculate();
  RefreshSummary();
  Changed();
}

void TOptionPositionsDocument::ApplyModelSettings(const TOptionModelSettings& settings) {
  Strategy->SetModelSettings(settings);
  if (!Asset) return;
  Asset->ModelSettings = settings;
  Asset->GetTree().SetSteps(settings.Steps);
  Strategy->SetModelSettings(settings);
  Asset->Recalculate();
  Changed();
  RefreshSummary();
}

void TOptionPositionsDocument::RefreshSummary() {
  const TDateTime today = DayNumber(Today());
  Summary.OpeningMTM = Strategy->PreviousCloseProfit(today);
  Summary.DayTrades = Strategy->ProfitOfDay(today);
  Summary.NetMTM = Strategy->ProfitToDate(today);
  Summary.TheoEdge = Strategy->DayProfitChange(today);
  if (Asset) {
    bool recalc = false;
    if (Row.AnalysisDate != 0) {
      Strategy->ValuationDate = WholeDay(Row.AnalysisDate);
      if (Asset->FixedDate != WholeDay(Row.AnalysisDate)) recalc = true;
      Asset->FixedDate = WholeDay(Row.AnalysisDate);
    } else {
      Strategy->ValuationDate = WholeDay(today);
      if (Asset->FixedDate != 0) recalc = true;
      Asset->FixedDate = 0;
    }
    TUnderlying* first = Asset->Underlyings.GetUnderlying(0);
    if (Row.CustomLast != -1) {
      Strategy->OptionUnderlyingPrice = Row.CustomLast;
      if (first && first->QuoteValues[qvLast] != Row.CustomLast) {
        first->QuoteValues[qvLast] = Row.CustomLast;
        recalc = true;
      }
    } else {
      TQuoteValues q{};
      if (first && RemoteData() && RemoteData()->GetLatestQuote(Underlying, q) && q[qvLast] != first->QuoteValues[qvLast]) {
        for (std::size_t i = 0; i < first->QuoteValues.size() && i < q.size(); ++i) first->QuoteValues[i] = q[i];
        recalc = true;
      }
      Strategy->OptionUnderlyingPrice = Asset->GetUnderlyingValue(qvLast);
    }
    if (RiskGraph) RiskGraph->ShowStrategy(Strategy.get(), Asset.get());
    Strategy->StoredTransactions->RefreshOptionValues(1);
    Strategy->CalculateStatistics();
    if (recalc) {
      Asset->Recalculate();
      Changed();
    }
    Row.Delta = Strategy->GetNetGreek(0);
    Row.Gamma = Strategy->GetNetGreek(2);
    Row.Theta = Strategy->GetNetGreek(4);
    Row.Vega = Strategy->GetNetGreek(1);
    Row.Rho = Strategy->GetNetGreek(3);
  }
  if (Hooks.SummaryChanged) Hooks.SummaryChanged();
}

// ---------------------------------------------------------------------------
// The document

void TOptionPositionsDocument::SavePositions(TObjectFiler& filer, bool settingsOnly) {
  filer.Objects().Clear();
  filer.SetFileType(kPositionsFileType);
  filer.SetVersion(1.0);
  auto add = [&](const char* name) {
    filer.Objects().Add(std::make_unique<TObjectFilerObject>(name));
    return filer.Objects().GetItem(filer.Objects().Count() - 1);
  };
  TObjectFilerObject* header = add("Header");
  if (!settingsOnly) {
    header->WriteString("Description", Underlying.Description);
    header->WriteString("Exchange", Underlying.Exchange);
    header->WriteString("Instrument", Underlying.Instrument);
    header->WriteInteger("Occurrence", Underlying.Occurrence);
    header->WriteString("Symbol", Underlying.Symbol);
    header->WriteString("ExportDir", Underlying.Extra);
    header->WriteFloat("CustomLast", Row.CustomLast);
    header->WriteFloat("AnalysisDate", Row.AnalysisDate);
  }
  const TOptionModelSettings m = CurrentModelSettings();
  TObjectFilerObject* model = add("OptionModel");
  model->WriteInteger("ImpliedVolatilityType", m.ImpliedVolatilityType);
  model->WriteInteger("ImpliedAverageType", m.ImpliedAverageType);
  model->WriteInteger("PricingModel", m.PricingModel);
  model->WriteInteger("PricingStyle", m.PricingStyle);
  model->WriteInteger("VolatilityType", m.VolatilityType);
  model->WriteInteger("Steps", m.Steps);
  model->WriteInteger("DividendType", m.DividendType);
  model->WriteBoolean("CascadeVolatility", m.CascadeVolatility);
  model->WriteBoolean("ManualVolatility", m.ManualVolatility);
  TObjectFilerObject* graph = add("RiskGraphPropsItem");
  graph->WriteBoolean("ProfitOnX", RiskGraph ? RiskGraph->ProfitOnX() : false);
  graph->WriteBoolean("LinesOnProfitChart", RiskGraph ? RiskGraph->LinesOnProfitChart() : false);
  graph->WriteBoolean("NaturalIV", RiskGraph ? RiskGraph->NaturalIV() : false);
  for (int i = 0; i < kRiskGraphLineCount; ++i) {
    const TRiskGraphLine line = RiskGraph ? RiskGraph->Line(i) : TRiskGraphLine();
    TObjectFilerObject* o = add("RiskGraphLinePropsItem");
    o->WriteInteger("LineNumber", i);
    o->WriteInteger("CustomColor", line.CustomColor);
    o->WriteInteger("Weighting", line.Weighting);
    o->WriteInteger("Style", line.Style);
    o->WriteInteger("DaysToExp", line.DaysToExp);
    o->WriteInteger("ForecastDate", line.ForecastDate);
    o->WriteBoolean("Visible", line.Visible);
  }
  if (!settingsOnly) {
    for (TTransBase* t : Strategy->StoredTransactions->Items()) {
      if (t->GetFillPrice() == 0) continue;
      int kind = pekStock;
      std::int32_t expiry = 0;
      double strike = 0;
      double amount = t->GetFillQuantity();
      if (auto* leg = dynamic_cast<TOptionTransBase*>(t); leg && leg->Option) {
        const TOptionBase& o = *leg->Option;
        if (o.OptionType == otCall) kind = pekCall;
        else if (o.OptionType == otPut) kind = pekPut;
        else throw EOptionPositionsError("Invalid OptionType!");
        expiry = o.GetExpiryDate();
        strike = o.Strike;
        amount /= o.Multiplier > 0 ? o.Multiplier : 1;
      }
      std::int32_t whole = RoundEven(amount);
      if (t->GetTransType() == ttSell) whole = -whole;
      TObjectFilerObject* o = add("PositionLogItem");
      o->WriteInteger("Kind", kind);
      o->WriteInteger("ExpiryDate", expiry);
      o->WriteFloat("StrikePrice", strike);
      o->WriteInteger("Amount", whole);
      o->WriteFloat("Price", t->GetFillPrice());
      o->WriteFloat("DateTime", t->GetFillDate());
    }
  }
  for (int grid : {0, 1}) {
    if (!Layout) break;
    for (const TPositionsColumn& c : Layout->Columns(grid)) {
      TObjectFilerObject* o = add(grid == 0 ? "ColumnItem" : "ColumnItem2");
      o->WriteString("Name", c.Name);
      o->WriteInteger("Index", c.Index);
      o->WriteBoolean("Visible", c.Visible);
      o->WriteInteger("Width", c.Width);
    }
  }
  if (!settingsOnly) {
    for (int i = 0; i < Pairs.Count(); ++i) {
      const TOptionPairItem* p = Pairs.GetItem(i);
      if (p->PairVolatility == -1) continue;
      TObjectFilerObject* o = add("VolatilityItem");
      o->WriteFloat("cpVolatility", p->PairVolatility);
      o->WriteFloat("ExpiryDate", p->ExpiryDate);
      o->WriteFloat("StrikePrice", p->StrikePrice);
    }
  }
  for (int i = 0; i + 1 < ColumnStyles.Count(); ++i) {
    const TColumnStylesItem* s = ColumnStyles.GetItem(i);
    TObjectFilerObject* o = add("ColumnStyleItem");
    o->WriteInteger("ColumnIndex", s->ColumnIndex);
    const std::pair<const char*, const TColumnStyle*> parts[] = {
        {"Header", &s->HeaderStyle}, {"Group1", &s->Group1Style}, {"Group2", &s->Group2Style}};
    for (const auto& [name, style] : parts) {
      const std::string n = name;
      o->WriteInteger(n + ".BackGroundColor", static_cast<std::int32_t>(style->Colour));
      o->WriteString(n + ".Font.Name", style->Font.Name);
      o->WriteInteger(n + ".Font.Size", style->Font.Size);
      o->WriteInteger(n + ".Font.Color", static_cast<std::int32_t>(style->Font.Color));
    }
    o->WriteInteger("DecimalPlaces", s->DecimalPlaces);
  }
}

void TOptionPositionsDocument::LoadPositions(TObjectFiler& filer, bool settingsOnly) {
  if (filer.FileType() != kPositionsFileType)
    throw EOptionPositionsError("Invalid OPL file format - filer name is invalid!");
  TObjectFilerObjectList& objects = filer.Objects();
  if (objects.Count() < 2) throw EOptionPositionsError("Invalid OPL file format - not enough objects!");
  const TObjectFilerObject* header = objects.GetItem(0);
  if (header->Name() != "Header") throw EOptionPositionsError("Invalid OPL file format - header is invalid!");
  if (!settingsOnly) {
    TSymbolRec symbol;
    symbol.Description = header->ReadString("Description", "");
    symbol.Exchange = header->ReadString("Exchange", "");
    symbol.Instrument = header->ReadString("Instrument", "");
    symbol.Occurrence = header->ReadInteger("Occurrence", 0);
    symbol.Symbol = header->ReadString("Symbol", "");
    symbol.Extra = header->ReadString("ExportDir", "");
    Row.CustomLast = header->ReadFloat("CustomLast", -1);
    Row.AnalysisDate = ReadDay(*header, "AnalysisDate");
    SetUnderlying(symbol);
    Load(symbol, Hooks.SelectedFilter ? Hooks.SelectedFilter() : std::string());
  }
  const TObjectFilerObject* model = objects.GetItem(1);
  if (model->Name() != "OptionModel") throw EOptionPositionsError("Invalid OPL file format - option model is invalid!");
  TOptionModelSettings m = Asset ? Asset->ModelSettings : TOptionModelSettings{};
  if (!Asset) {
    m.CascadeVolatility = false;
    m.DividendType = dtNone;
    m.ImpliedAverageType = iaAuto;
    m.ImpliedVolatilityType = ivLast;
    m.PricingModel = pmBlackScholes;
    m.PricingStyle = psEuropean;
    m.Steps = 0;
    m.VolatilityType = vtImplied;
    m.ManualVolatility = false;
  }
  m.ImpliedVolatilityType =
      static_cast<TImpliedVolatilityType>(model->ReadInteger("ImpliedVolatilityType", m.ImpliedVolatilityType));
  m.ImpliedAverageType =
      static_cast<TImpliedAverageType>(model->ReadInteger("ImpliedAverageType", m.ImpliedAverageType));
  m.PricingModel = static_cast<TPricingModelType>(model->ReadInteger("PricingModel", m.PricingModel));
  m.PricingStyle = static_cast<TPricingStyleType>(model->ReadInteger("PricingStyle", m.PricingStyle));
  const std::int32_t volatilityType = model->ReadInteger("VolatilityType", m.VolatilityType);
  m.Steps = model->ReadInteger("Steps", m.Steps);
  m.DividendType = static_cast<TDividendType>(model->ReadInteger("DividendType", m.DividendType));
  m.CascadeVolatility = model->ReadBoolean("CascadeVolatility", m.CascadeVolatility);
  m.ManualVolatility = model->ReadBoolean("ManualVolatility", m.ManualVolatility);
  if (volatilityType == vtManual) {
    m.VolatilityType = vtImpliedSkew;
    m.ManualVolatility = true;
  } else {
    m.VolatilityType = static_cast<TVolatilityType>(volatilityType);
  }
  ApplyModelSettings(m);
  if (Hooks.ShowPricingStyle) Hooks.ShowPricingStyle(m.PricingStyle == psAmerican);
  for (int i = 2; i < objects.Count(); ++i) {
    const TObjectFilerObject& o = *objects.GetItem(i);
    const std::string& name = o.Name();
    if (name == "PositionLogItem") {
      if (settingsOnly) continue;
      const std::int32_t expiry = ReadDay(o, "ExpiryDate");
      const double strike = o.ReadFloat("StrikePrice", 0);
      const std::int32_t kind = o.ReadInteger("Kind", 0);
      const std::int32_t when = ReadDay(o, "DateTime");
      const std::int32_t amount = o.ReadInteger("Amount", 0);
      const double price = o.ReadFloat("Price", 0);
      AddPositionEntry(amount, kind, kNoEntryTransID, true, when, price, strike, expiry);
    } else if (name == "VolatilityItem") {
      if (settingsOnly) continue;
      const double volatility = o.ReadFloat("cpVolatility", 0);
      const std::int32_t expiry = ReadDay(o, "ExpiryDate");
      const double strike = o.ReadFloat("StrikePrice", 0);
      Pairs.FindOrAdd(strike, expiry)->PairVolatility = volatility;
    } else if (name == "RiskGraphPropsItem") {
      if (!RiskGraph) continue;
      RiskGraph->SetProfitOnX(o.ReadBoolean("ProfitOnX", RiskGraph->ProfitOnX()));
      RiskGraph->SetLinesOnProfitChart(o.ReadBoolean("LinesOnProfitChart", RiskGraph->LinesOnProfitChart()));
      RiskGraph->SetNaturalIV(o.ReadBoolean("NaturalIV", RiskGraph->NaturalIV()));
    } else if (name == "RiskGraphLinePropsItem") {
      const std::int32_t n = o.ReadInteger("LineNumber", -1);
      if (n < 0 || n > kRiskGraphLineCount - 1)
        throw EOptionPositionsError(
            Format("Line index %d is incorrect! It must be between %d and %d.", n, 0, kRiskGraphLineCount - 1));
      if (!RiskGraph) continue;
      TRiskGraphLine line = RiskGraph->Line(n);
      line.CustomColor = o.ReadInteger("CustomColor", line.CustomColor);
      line.Weighting = o.ReadInteger("Weighting", line.Weighting);
      line.Style = o.ReadInteger("Style", line.Style);
      line.DaysToExp = o.ReadInteger("DaysToExp", line.DaysToExp);
      line.ForecastDate = o.ReadInteger("ForecastDate", line.ForecastDate);
      line.Visible = o.ReadBoolean("Visible", line.Visible);
      RiskGraph->SetLine(n, line);
    } else if (name == "ColumnStyleItem") {
      const std::int32_t index = o.ReadInteger("ColumnIndex", -1000);
      TColumnStylesItem* item = nullptr;
      for (int k = 0; k + 1 < ColumnStyles.Count(); ++k)
        if (ColumnStyles.GetItem(k)->ColumnIndex == index) {
          item = ColumnStyles.GetItem(k);
          break;
        }
      if (!item) continue;
      const std::pair<const char*, TColumnStyle*> parts[] = {
          {"Header", &item->HeaderStyle}, {"Group1", &item->Group1Style}, {"Group2", &item->Group2Style}};
      for (const auto& [part, style] : parts) {
        const std::string n = part;
        style->Colour = static_cast<TColor>(o.ReadInteger(n + ".BackGroundColor", static_cast<std::int32_t>(style->Colour)));
        style->Font.Name = o.ReadString(n + ".Font.Name", style->Font.Name);
        style->Font.Size = o.ReadInteger(n + ".Font.Size", style->Font.Size);
        style->Font.Color = static_cast<TColor>(o.ReadInteger(n + ".Font.Color", static_cast<std::int32_t>(style->Font.Color)));
      }
      item->SetDecimalPlaces(o.ReadInteger("DecimalPlaces", item->DecimalPlaces));
    } else if (Layout) {
      const int grid = name == "ColumnItem" ? 0 : 1;
      TPositionsColumn c;
      if (!Layout->FindColumn(grid, o.ReadString("Name", ""), c)) continue;
      c.Index = o.ReadInteger("Index", c.Index);
      c.Visible = o.ReadBoolean("Visible", c.Visible);
      c.Width = o.ReadInteger("Width", c.Width);
      Layout->ApplyColumn(grid, c);
    }
  }
  if (RiskGraph) RiskGraph->SyncProperties(0);
  RebuildPositions();
  ApplyPairVolatilities();
  Changed();
}

void TOptionPositionsDocument::SavePositionsFile(const std::string& path, bool settingsOnly) {
  TObjectFiler filer;
  SavePositions(filer, settingsOnly);
  filer.SaveToFile(path);
  if (!settingsOnly) AddRecentPositionsFile(DataFolder, path);
  Modified = false;
}

void TOptionPositionsDocument::LoadPositionsFile(const std::string& path, bool settingsOnly) {
  SetFileName(path);
  std::error_code ec;
  if (!fs::exists(path, ec)) throw EOptionPositionsError("File \"" + path + "\" not found!");
  TObjectFiler filer;
  filer.LoadFromFile(path);
  LoadPositions(filer, settingsOnly);
}

void TOptionPositionsDocument::SetFileName(const std::string& path) {
  FileName = path;
  if (Hooks.TitleChanged) Hooks.TitleChanged();
}

void TOptionPositionsDocument::LoadDefaultSettings() {
  std::error_code ec;
  if (fs::exists(DefaultSettingsPath(), ec)) LoadPositionsFile(DefaultSettingsPath(), true);
  else LoadPositions(FactoryDefaults, true);
}

void TOptionPositionsDocument::SaveDefaultSettings() { SavePositionsFile(DefaultSettingsPath(), true); }

bool TOptionPositionsDocument::ResetDefaultSettings() {
  if (!Hooks.ConfirmOkCancel || !Hooks.ConfirmOkCancel("Default settings will be set to their original values."))
    return false;
  std::error_code ec;
  if (fs::exists(DefaultSettingsPath(), ec)) fs::remove(DefaultSettingsPath(), ec);
  LoadPositions(FactoryDefaults, true);
  return true;
}

// ---------------------------------------------------------------------------

void AddRecentPositionsFile(const std::string& dataFolder, const std::string& path) {
  TRecentFilesList list(kPositionsRecentCount, kPositionsRecentList, dataFolder);
  list.Add(path);
}

std::vector<std::string> RecentPositionsFiles(const std::string& dataFolder) {
  TRecentFilesList list(kPositionsRecentCount, kPositionsRecentList, dataFolder);
  return list.Items;
}

}  // namespace mivo
