// The symbols database's option and warrant rows made into the options
// model's contracts.
#include "options/SymbolContractMaker.h"

#include <memory>

#include "database/SymbolsContractRows.h"
#include "options/OptionChain.h"
#include "options/UnderlyingAssets.h"
#include "options/Warrants.h"

namespace mivo {

namespace {

void FillWarrantSymbolPart(TWarrantBase& w, const TWarrantSymbolRow& row) {
  w.AbbDesc = row.AbbDesc;
  w.Description = row.Description;
  w.ExpiryDate = row.ExpiryDate;
  w.ShortDesc = row.ShortDesc;
  w.SetStrike(row.Strike);
  w.SecurityType = row.SecurityType;
}

class TOptionsContractMaker : public ISymbolContractMaker {
public:
  TSymbolRec SymbolRecOf(const TOptionBase& Option) override { return Option.GetSymbolRec(); }

  void FillOption(TOptionBase& o, const TOptionContractRow& row) override {
    o.AbbDesc = row.AbbDesc;
    o.Description = row.Description;
    o.Exchange = row.Exchange;
    o.ExpiryDate = row.ExpiryDate;
    o.ExTypeCode = row.ExTypeCode;
    o.FirstActive = row.FirstActive;
    o.ISIN = row.ISIN;
    o.LastActive = row.LastActive;
    o.SetMultiplier(row.Multiplier);
    o.Occurrence = row.Occurrence;
    o.SetOptionType(row.OptionType);
    o.SetSymbolText(row.RootSymbol);
    o.RootProdCode = row.RootProdCode;
    o.ShortDesc = row.ShortDesc;
    o.SetStrike(row.Strike);
    o.Symbol = row.Symbol;
  }

  bool ListsOption(const TOptionList& List, const TSymbolRec& Rec) override { return List.IndexOfSymbol(Rec) >= 0; }

  bool AddOption(TOptionList& List, const TOptionContractRow& Row, const TSymbolRec& Underlying) override {
    const int kind = InstrumentTypeFromText(Underlying.Instrument);
    std::unique_ptr<TOptionBase> option;
    if (kind == itFuture || kind == itIndex) option = std::make_unique<TFutureOption>();
    else if (kind == itStock) option = std::make_unique<TStockOption>();
    else return false;
    FillOption(*option, Row);
    option->SetSymbolText(SymbolRecToKey(Underlying));
    List.AddOption(std::move(option));
    return true;
  }

  TSymbolRec SymbolRecOf(const TWarrantBase& Warrant) override { return Warrant.GetSymbolRec(); }

  void FillWarrantSymbol(TWarrantBase& w, const TWarrantSymbolRow& row, bool Identity) override {
    FillWarrantSymbolPart(w, row);
    if (!Identity) return;
    w.WarrantSymbol = row.Rec;
    w.SetSymbolText(row.RootSymbol);
  }

  void FillWarrantTerms(TWarrantBase& w, const TWarrantTermsRow& t) override {
    w.Status = t.Status;
    w.SetTypeCode(t.TypeCode);
    w.SetOptionType(otNone);
    w.SetOptionType(WarrantOptionTypeFromCode(w.SecurityType));
    w.Dividend = t.Dividend;
    w.Franking = t.Franking;
    w.Growth = w.Guarantee = w.IncomeStream = 0;
    w.BarrierLevel = t.BarrierLevel;
    w.Ratio = t.Ratio;
    w.Issuer = t.Issuer;
    w.StartDate = t.StartDate;
    w.ExerciseType = t.ExerciseType;
    w.ClassOfIssue = t.ClassOfIssue;
  }

  bool ListsWarrant(const TWarrantList& List, const TSymbolRec& Rec) override { return List.IndexOfSymbol(Rec) >= 0; }

  bool AddWarrant(TWarrantList* const (&Lists)[5], const TWarrantSymbolRow& Row, const TWarrantTermsRow& Terms,
                  const TSymbolRec& Underlying) override {
    TWarrantList* target = nullptr;
    const TWarrantKind kind = WarrantKindFromTypeCode(Terms.TypeCode);
    switch (kind) {
      case wkEndowment: target = Lists[0]; break;
      case wkInstalment: target = Lists[1]; break;
      case wkStructured: target = Lists[2]; break;
      case wkTrading: target = Lists[3]; break;
      case wkBarrier: target = Lists[4]; break;
      default: return false;
    }
    std::unique_ptr<TWarrantBase> w = CreateWarrantOfKind(kind, Underlying, Row.Rec);
    FillWarrantSymbolPart(*w, Row);
    FillWarrantTerms(*w, Terms);
    target->AddWarrant(std::move(w));
    return true;
  }
};

}  // namespace

void InstallSymbolContractMaker() {
  if (!dynamic_cast<TOptionsContractMaker*>(SymbolContractMaker()))
    SetSymbolContractMaker(std::make_unique<TOptionsContractMaker>());
}

}  // namespace mivo
