#include "scanner/forms/PrecomputedIntersection.h"

#include <algorithm>

#include "base/Formatting.h"
#include "online/PrecomputedLists.h"

namespace mivo {

// --- one ticked list ---------------------------------------------------------

TPScanResultItem::TPScanResultItem() : Alive_(std::make_shared<bool>(true)) {}

TPScanResultItem::~TPScanResultItem() { *Alive_ = false; }

void TPScanResultItem::Prepare() {
  List = nullptr;
  Symbols.clear();
  if (!Owner || !Owner->Catalogue()) return;
  List = Owner->FindList(ScanName);
  if (!List) return;
  if (List->Loaded || List->LoadResults()) {
    CollectSymbols();
    return;
  }
  Pending = true;
  std::weak_ptr<bool> alive = Alive_;
  TDownloadList* asked = List;
  List->OnLoaded = [this, alive, asked](TDownloadList* Done) {
    if (alive.expired() || !*alive.lock() || Done != asked) return;
    // The list may have been replaced by a reload since: only its own answer counts.
    if (List == Done) CollectSymbols();
    Pending = false;
    if (OnReady) OnReady();
  };
  List->Download();
}

void TPScanResultItem::CollectSymbols() {
  Symbols.clear();
  Pending = false;
  if (!List || !Owner || !Owner->Catalogue() || !List->Results) return;
  const TCountryGroupList& catalogue = *Owner->Catalogue();
  const TScanerResult& result = *List->Results;
  for (int i = 0; i < result.AllRows.Count(); ++i) {
    const TScannerResultItem* row = result.AllRows.GetItem(i);
    if (row->Compression != catalogue.Period || (catalogue.OptionablesOnly && !row->Optionable)) continue;
    bool met = true;
    for (int c = 0; c < result.Columns.Count() && met; ++c) {
      const std::int32_t s = result.Columns.GetItem(c)->Sequence;
      if (s < 0) continue;
      met = static_cast<std::size_t>(s) < row->Results.size() && row->Results[static_cast<std::size_t>(s)];
    }
    if (!met || HasSymbol(row->Symbol, row->Exchange)) continue;
    TScanSymbol s;
    s.Symbol = row->Symbol;
    s.Exchange = row->Exchange;
    s.Description = row->Description;
    s.Instrument = row->Instrument;
    s.Occurrence = row->Occurrence;
    s.Optionable = row->Optionable;
    s.ResultType = row->ResultType;
    s.TradeType = row->TradeType;
    s.DataDate = row->DataDate;
    Symbols.push_back(std::move(s));
  }
}

bool TPScanResultItem::HasSymbol(const std::string& Symbol, const std::string& Exchange) const {
  return std::any_of(Symbols.begin(), Symbols.end(),
                     [&](const TScanSymbol& s) { return s.Symbol == Symbol && s.Exchange == Exchange; });
}

// --- the handler -------------------------------------------------------------

TScanIntersectionHandler::~TScanIntersectionHandler() {
  try {
    Clear();
  } catch (...) {
    // The window is going: nothing is left to tell.
  }
}

TDownloadList* TScanIntersectionHandler::FindList(const std::string& ScanName) const {
  return Catalogue_ ? Catalogue_->FindList(Country_, ScanName) : nullptr;
}

void TScanIntersectionHandler::RebindLists() {
  for (std::size_t i = 0; i < Items_.size(); ++i) {
    TDownloadList* list = FindList(Items_[i]->ScanName);
    if (list) {
      Items_[i]->List = list;
      continue;
    }
    Clear();
    if (OnListsReset) OnListsReset(this);
    return;
  }
}

void TScanIntersectionHandler::SetDate(TDateTime Value) {
  Date_ = Value;
  if (HasLists()) RebindLists();
}

void TScanIntersectionHandler::SetCountry(const std::string& Name) {
  Country_ = Name;
  if (HasLists()) RebindLists();
}

void TScanIntersectionHandler::SetCatalogue(TCountryGroupList* Value) {
  Catalogue_ = Value;
  if (HasLists()) RebindLists();
}

bool TScanIntersectionHandler::Contains(const std::string& GroupName, const std::string& ScanName) const {
  return std::any_of(Items_.begin(), Items_.end(), [&](const std::unique_ptr<TPScanResultItem>& i) {
    return SameText(i->GroupName, GroupName) && SameText(i->ScanName, ScanName);
  });
}

void TScanIntersectionHandler::AddList(const std::string& GroupName, const std::string& ScanName) {
  if (Contains(GroupName, ScanName)) return;
  auto item = std::make_unique<TPScanResultItem>();
  item->GroupName = GroupName;
  item->ScanName = ScanName;
  item->OnReady = OnListReady;
  item->Owner = this;
  const std::string caption = item->Caption();
  Items_.push_back(std::move(item));
  if (OnListAdded) OnListAdded(Count() - 1, caption);
}

void TScanIntersectionHandler::RemoveList(const std::string& GroupName, const std::string& ScanName) {
  auto it = std::find_if(Items_.begin(), Items_.end(), [&](const std::unique_ptr<TPScanResultItem>& i) {
    return SameText(i->GroupName, GroupName) && SameText(i->ScanName, ScanName);
  });
  if (it == Items_.end()) return;
  std::unique_ptr<TPScanResultItem> gone = std::move(*it);
  Items_.erase(it);
  if (OnListRemoved) OnListRemoved(gone->Caption());
}

bool TScanIntersectionHandler::IsPending(const std::string& ScanName) const {
  return std::any_of(Items_.begin(), Items_.end(),
                     [&](const std::unique_ptr<TPScanResultItem>& i) { return i->ScanName == ScanName && i->Pending; });
}

void TScanIntersectionHandler::Clear() {
  std::vector<std::unique_ptr<TPScanResultItem>> gone;
  gone.swap(Items_);
  // Every item is told even when one of the listeners raises.
  std::exception_ptr first;
  for (const auto& i : gone) {
    try {
      if (OnListRemoved) OnListRemoved(i->Caption());
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void TScanIntersectionHandler::UpdateTexts() {
  AdditionalSeries.clear();
  RemoveSeries.clear();
  for (std::size_t i = 0; i < Items_.size(); ++i) {
    TDownloadList* list = FindList(Items_[i]->ScanName);
    if (!list || !list->Results) continue;
    const TScanerResult& r = *list->Results;
    SetDate(std::max(list->Date, Date_));
    if (i >= Items_.size()) break;  // the new date dropped the lists
    if (!AdditionalSeries.empty() && AdditionalSeries.back() != '|') AdditionalSeries += "|";
    AdditionalSeries += r.AdditionalSeries;
    if (!RemoveSeries.empty()) RemoveSeries += "|";
    RemoveSeries += r.RemoveSeries;
  }
}

void TScanIntersectionHandler::Intersect(TScanerResult* Into) {
  if (!Into) return;
  Into->Clear(true, true);
  Into->HasStrategies = false;
  if (Items_.empty()) return;
  for (const auto& i : Items_) i->Prepare();
  for (const auto& i : Items_)
    if (i->Pending || i->Symbols.empty()) return;
  const std::uint8_t period = Catalogue_ ? static_cast<std::uint8_t>(Catalogue_->Period) : scDaily;
  const bool optionables = Catalogue_ && Catalogue_->OptionablesOnly;
  for (const TScanSymbol& s : Items_.front()->Symbols) {
    bool everywhere = true;
    for (std::size_t k = 1; k < Items_.size() && everywhere; ++k) {
      const TScanSymbolList& other = Items_[k]->Symbols;
      everywhere = std::any_of(other.begin(), other.end(), [&](const TScanSymbol& o) {
        return o.Symbol == s.Symbol && o.Exchange == s.Exchange && o.Occurrence == s.Occurrence;
      });
    }
    if (!everywhere) continue;
    auto row = std::make_unique<TScannerResultItem>(0);
    row->Symbol = s.Symbol;
    row->Exchange = s.Exchange;
    row->Occurrence = s.Occurrence;
    row->Description = s.Description;
    row->Instrument = s.Instrument;
    row->Optionable = s.Optionable;
    row->ResultType = s.ResultType;
    row->TradeType = s.TradeType;
    row->DataDate = s.DataDate;
    row->Compression = period;
    Into->AllRows.Add(std::move(row));
  }
  Into->Compression = period;
  Into->SetOptionablesOnly(optionables);
  Into->DataDate = Date_;
  Into->AdditionalSeries = AdditionalSeries;
  Into->RemoveSeries = RemoveSeries;
}

}  // namespace mivo
