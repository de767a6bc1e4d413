#include "optionanalysis/AnalysisStrategies.h"

#include <vector>

#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "portfolio/PortfolioClasses.h"
#include "portfolio/PortfolioInterface.h"

namespace mivo {

namespace {

// A new temporary row copied from the leg's, for a new trade of the
// portfolio, loaded back as a leg. Moving hands the option over with its
// ownership; otherwise the copy borrows what the leg borrows (an option the
// leg owns stays the leg's, and the copy keeps the one it loaded).
std::unique_ptr<TTransBase> CopyLeg(TTransBase& leg, std::int32_t portfolioId, bool moveOption) {
  auto* row = new TPersistedTransaction;
  row->Assign(leg.Stored());
  row->TransID = row->ID = TPortfolioInterface::NextTemporaryID();
  row->TradeID = NewTradeID;
  row->PortfolioID = portfolioId;
  Repository().AddObject(row);
  std::unique_ptr<TTransBase> t = TPortfolioInterface::LoadTransaction(row->TransID, false);
  auto* from = dynamic_cast<TOptionTransBase*>(&leg);
  auto* to = dynamic_cast<TOptionTransBase*>(t.get());
  if (!from || !to || !from->Option) return t;
  if (moveOption) {
    to->SetOption(from->Option, from->OwnsOption);
    from->Option = nullptr;
    from->OwnsOption = false;
  } else if (!from->OwnsOption) {
    to->SetOption(from->Option, false);
  }
  return t;
}

}  // namespace

bool UnderlyingHoldsOption(const TUnderlyingAssetBase& u, const TOptionBase* option) {
  for (const TOptionList* list : {&u.Calls, &u.Puts})
    for (int i = 0; i < list->Count(); ++i)
      if (list->GetItem(i) == option) return true;
  return false;
}

void RelinkStrategyLegs(TOptionTradeDetail& d, const TUnderlyingAssetBase* underlying, std::int32_t today) {
  for (int i = d.StoredTransactions->Count() - 1; i >= 0; --i) {
    auto* leg = dynamic_cast<TOptionTransBase*>(d.StoredTransactions->GetItem(i));
    if (!leg) continue;
    if (!leg->Option && underlying) {
      TSymbolRec rec = leg->Stored().Symbol;
      if (TOptionBase* o = underlying->FindOption(rec)) leg->SetOption(o, false);
    }
    if (!leg->Option) {
      // Out of the strategy's store and its shown list alike (the shown list's
      // indexes are not the store's), but not marked deleted in the database.
      d.TPortfolioBase::RemoveTransaction(leg);
      continue;
    }
    if (!leg->Option->HasData) leg->Option->Refresh(today);
  }
}

void ReleaseLegsOfCopy(TOptionTradeDetail& d, const TUnderlyingAssetBase& copy) {
  for (int i = 0; i < d.StoredTransactions->Count(); ++i) {
    auto* leg = dynamic_cast<TOptionTransBase*>(d.StoredTransactions->GetItem(i));
    if (!leg || !leg->Option || leg->OwnsOption) continue;
    if (UnderlyingHoldsOption(copy, leg->Option)) leg->Option = nullptr;
  }
}

bool NoLegBorrowsFrom(const TOptionTradeDetail& d, const TUnderlyingAssetBase& copy) {
  for (int i = 0; i < d.StoredTransactions->Count(); ++i) {
    auto* leg = dynamic_cast<TOptionTransBase*>(d.StoredTransactions->GetItem(i));
    if (leg && leg->Option && !leg->OwnsOption && UnderlyingHoldsOption(copy, leg->Option)) return false;
  }
  return true;
}

std::unique_ptr<TOptionTradeDetail> CloneStrategy(const TOptionTradeDetail& source, std::int32_t portfolioId) {
  auto copy = std::make_unique<TOptionTradeDetail>();
  copy->ID = portfolioId;
  copy->Trade->PortfolioID = portfolioId;
  copy->Trade->TradeID = NewTradeID;
  copy->Trade->Underlying = source.Trade->Underlying;
  copy->Trade->SymbolCode = source.Trade->SymbolCode;
  copy->Trade->Currency = source.Trade->Currency;
  for (int i = 0; i < source.StoredTransactions->Count(); ++i)
    if (std::unique_ptr<TTransBase> t = CopyLeg(*source.StoredTransactions->GetItem(i), portfolioId, false))
      copy->AddTransaction(t.release());
  copy->SetAsOfDate(0);
  copy->SetAsOfDate(source.AsOfDate);
  copy->SetModified(true);
  return copy;
}

void ConvertToNewTrade(TOptionTradeDetail& d, std::int32_t portfolioId) {
  if (d.Trade->TradeID == NewTradeID) return;
  d.Trade->TradeID = NewTradeID;
  d.Trade->PortfolioID = portfolioId;
  d.ID = portfolioId;
  d.Trade->Kind = 3;
  std::vector<std::unique_ptr<TTransBase>> copies;
  for (int i = 0; i < d.StoredTransactions->Count(); ++i)
    if (std::unique_ptr<TTransBase> t = CopyLeg(*d.StoredTransactions->GetItem(i), portfolioId, true))
      copies.push_back(std::move(t));
  // The old rows stay as they are in the store: only the detail lets go.
  d.Transactions->Clear();
  d.StoredTransactions->DetachObserverFromAll(&d);
  d.StoredTransactions->Clear();
  for (auto& t : copies) d.AddTransaction(t.release());
  const TDateTime day = d.AsOfDate;
  d.SetAsOfDate(0);
  d.SetAsOfDate(day);
  d.SetModified(true);
}

}  // namespace mivo
