#pragma once
// The option and warrant contracts the symbols database fills from its rows:
// the option kinds, the warrant terms, the kinds a warrant type code names
// and the warrant list. Contracts and option lists are the options model's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/OptionModelSettings.h"
#include "core/SymbolListUnit.h"
#include "options/OptionChain.h"
#include "options/UnderlyingAssets.h"

namespace mivo {

// SEC_TYPE of a warrant: 46 and 48 a call, 47 and 49 a put, else none.
TOptionType WarrantOptionTypeFromCode(std::int32_t code);

// The contract kinds the chain is filled with (options/UnderlyingAssets.h):
// TStockOption for stock underlyings, TFutureOption for futures and indices.

enum TWarrantKind { wkNone, wkTrading, wkInstalment, wkEndowment, wkStructured, wkBarrier };

// The kind a 4-character warrant type code names: third character "2" a
// barrier warrant; otherwise by the first: "0" trading, "1" instalment,
// "2" endowment, "3" and "4" structured investment; else none.
TWarrantKind WarrantKindFromTypeCode(const std::string& code);

class TWarrantBase : public TOptionBase {
public:
  TWarrantBase(const TSymbolRec& underlying, const TSymbolRec& symbol) {
    Underlying = underlying;
    Symbol = symbol.Symbol;
    Exchange = symbol.Exchange;
    Occurrence = symbol.Occurrence;
  }
  // The kind of the warrant class.
  virtual TWarrantKind WarrantKind() const = 0;
  // Stores the code; the kind it names is TypeKind.
  void SetTypeCode(const std::string& code) {
    TypeCode = code;
    TypeKind = WarrantKindFromTypeCode(code);
  }

  std::int32_t SecurityType = 0;
  std::string Quotation;
  std::string TypeCode;
  TWarrantKind TypeKind = wkNone;
  std::int32_t DividendAmount = 0;
  std::int32_t FrankingPercent = 0;
  double Spare1 = 0, Spare2 = 0, Spare3 = 0;
  double BarrierLevel = 0;
  std::int32_t Ratio = 0;
  std::string Issuer;
  std::int32_t StartDate = 0;  // whole day number
  std::string WarrantExerciseType;
  std::int64_t ClassOfIssue = 0;
};

class TTradingWarrant : public TWarrantBase {
public:
  using TWarrantBase::TWarrantBase;
  TWarrantKind WarrantKind() const override { return wkTrading; }
};
class TInstalmentWarrant : public TWarrantBase {
public:
  using TWarrantBase::TWarrantBase;
  TWarrantKind WarrantKind() const override { return wkInstalment; }
};
class TEndowmentWarrant : public TWarrantBase {
public:
  using TWarrantBase::TWarrantBase;
  TWarrantKind WarrantKind() const override { return wkEndowment; }
};
class TStructuredInvestmentWarrant : public TWarrantBase {
public:
  using TWarrantBase::TWarrantBase;
  TWarrantKind WarrantKind() const override { return wkStructured; }
};
class TBarrierWarrant : public TWarrantBase {
public:
  using TWarrantBase::TWarrantBase;
  TWarrantKind WarrantKind() const override { return wkBarrier; }
};

// A warrant of the kind; nullptr for wkNone.
std::unique_ptr<TWarrantBase> CreateWarrant(TWarrantKind kind, const TSymbolRec& underlying, const TSymbolRec& symbol);

class TWarrantList {
public:
  int AddWarrant(std::unique_ptr<TWarrantBase> warrant);
  int Count() const { return static_cast<int>(items_.size()); }
  TWarrantBase* GetItem(int index) const;
  int IndexOfSymbol(const TSymbolRec& rec) const;

private:
  std::vector<std::unique_ptr<TWarrantBase>> items_;
};

// A warrant as the data provider delivers it: the symbol row's fields and
// the warrant terms.
class TRemoteWarrantData {
public:
  std::string Symbol;
  std::string RootSymbol;  // key of the underlying
  std::string Exchange;
  std::string Instrument = "Warrant";
  std::string Description;
  std::string AbbDesc;
  std::string ShortDesc;
  std::string Class;
  std::string SubClass;
  std::int32_t Occurrence = 0;
  std::int32_t SecurityType = 0;
  double Strike = 0;
  TDateTime Expiry = 0;
  double DividendAmount = 0;
  double FrankedPercent = 0;
  std::string Quotation;
  double Ratio = 0;
  std::string WarrantType;
  double BarrierLevel = 0;
  std::string Issuer;
  TDateTime StartDate = 0;
  std::string ExerciseType;
  std::int64_t ClassOfIssue = 0;
};

}  // namespace mivo
