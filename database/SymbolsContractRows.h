#pragma once
// The option and warrant rows of the symbols database, and the maker through
// which they become contracts. The tables are read here; the contract classes
// are the options model's, which installs its maker when its store library is
// loaded. Without a maker the option and warrant look-ups find nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "base/DateTime.h"
#include "core/OptionModelSettings.h"
#include "core/SymbolListUnit.h"

namespace mivo {

class TOptionBase;
class TOptionList;
class TWarrantBase;
class TWarrantList;

// One option contract's row.
struct TOptionContractRow {
  std::string AbbDesc, Description, Exchange, ExTypeCode, ISIN, RootSymbol, RootProdCode, ShortDesc, Symbol;
  TDateTime ExpiryDate = 0, FirstActive = 0, LastActive = 0;
  std::int32_t Multiplier = 0, Occurrence = 0;
  TOptionType OptionType = otNone;
  double Strike = 0;
};

// The symbol row of a warrant.
struct TWarrantSymbolRow {
  TSymbolRec Rec;
  std::string RootSymbol, AbbDesc, Description, ShortDesc;
  TDateTime ExpiryDate = 0;
  double Strike = 0;
  std::int32_t SecurityType = 0;
};

// The warrant table's row of a warrant: its terms.
struct TWarrantTermsRow {
  std::string Status, TypeCode, Issuer, ExerciseType;
  std::int32_t Dividend = 0, Franking = 0, Ratio = 0;
  double BarrierLevel = 0;
  TDateTime StartDate = 0;
  std::int64_t ClassOfIssue = 0;
};

class ISymbolContractMaker {
public:
  virtual ~ISymbolContractMaker() = default;
  virtual TSymbolRec SymbolRecOf(const TOptionBase& Option) = 0;
  virtual void FillOption(TOptionBase& Option, const TOptionContractRow& Row) = 0;
  virtual bool ListsOption(const TOptionList& List, const TSymbolRec& Rec) = 0;
  // Adds the row's contract, belonging to the underlying; false when the
  // underlying's kind has no option class.
  virtual bool AddOption(TOptionList& List, const TOptionContractRow& Row, const TSymbolRec& Underlying) = 0;

  virtual TSymbolRec SymbolRecOf(const TWarrantBase& Warrant) = 0;
  // The symbol row's fields; with Identity also the warrant's own symbol and
  // its root.
  virtual void FillWarrantSymbol(TWarrantBase& Warrant, const TWarrantSymbolRow& Row, bool Identity) = 0;
  virtual void FillWarrantTerms(TWarrantBase& Warrant, const TWarrantTermsRow& Terms) = 0;
  virtual bool ListsWarrant(const TWarrantList& List, const TSymbolRec& Rec) = 0;
  // Adds the warrant to the list of its kind (endowment, instalment,
  // structured, trading, barrier); false when the type code names none.
  virtual bool AddWarrant(TWarrantList* const (&Lists)[5], const TWarrantSymbolRow& Row, const TWarrantTermsRow& Terms,
                          const TSymbolRec& Underlying) = 0;
};

// Installs the maker (the options store's installer does) and answers the one
// it replaces.
std::unique_ptr<ISymbolContractMaker> SetSymbolContractMaker(std::unique_ptr<ISymbolContractMaker> Maker);
ISymbolContractMaker* SymbolContractMaker();

}  // namespace mivo
