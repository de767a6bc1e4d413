#pragma once
// Warrants: exchange-listed options an issuer writes on a share. A warrant is
// an option contract with descriptive terms and one of five kinds, each
// computing its own figures; the warrants of one underlying hang off a
// warrant underlying in five lists, and one registry keeps those underlyings
// current through the remote-data router. The warrant volatility with its
// fallbacks and the table through which the warrant window shows one kind
// are here too.
//
// Ownership: the registry owns its underlyings, which own their lists, which
// own their warrants. Warrants made by TWarrantClassFactory belong to the
// caller.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/DateTime.h"
#include "core/ObserverSubjectInterfaces.h"
#include "core/SymbolListUnit.h"
#include "options/OptionChain.h"
#include "options/UnderlyingAssets.h"

namespace mivo {

// A warrant's kind as its type code names it.
enum TWarrantKind : std::uint8_t { wkNone, wkInstalment, wkStructured, wkTrading, wkEndowment, wkBarrier };
inline constexpr int kWarrantKindCount = 6;

// "Unknown", "Instalment", "Structured Investment", "Trading", "Endowment",
// "Barrier", indexed by kind.
extern const char* const WarrantKindNames[kWarrantKindCount];
// "Instalment", "StrucInvest", "Trading", "Endowment", "Barrier"; empty for
// 0 and unknown kinds. Only the low seven bits count.
std::string WarrantKindText(std::uint8_t Kind);
// "Call", "Put" or empty.
std::string OptionTypeText(TOptionType Type);

// The kind of a 4-character type code: third character "2" barrier, else by
// the first: "0" trading, "1" instalment, "2" endowment, "3" and "4"
// structured investment; anything else none.
TWarrantKind WarrantKindFromTypeCode(const std::string& Code);
// SEC_TYPE of a warrant: 46 and 48 a call, 47 and 49 a put, else none.
TOptionType WarrantOptionTypeFromCode(std::int32_t Code);

class TWarrantBase;
class TWarrantList;

// The store of warrant prices. This one loads nothing and answers False, so
// the callers keep what they have; a real store replaces the class
// reference.
class TWarrantsDatabase {
public:
  virtual ~TWarrantsDatabase() = default;
  // Fills the warrant's prices (last, bid, offer, volume, quote and trade
  // days) for the day; whether it did.
  virtual bool LoadWarrantPrices(TWarrantBase& Warrant, std::uint8_t Kind, double Day);
  // Fills the underlying's price record; whether it did.
  virtual bool LoadUnderlyingPrices(class TWarrantUnderlyingAsset& Underlying);
};
// Never null; points at the empty store unless one is installed.
extern TWarrantsDatabase* WarrantsDatabase;

// The symbols store's warrant reads, installed at start. Empty members do
// nothing and answer no.
struct TWarrantServices {
  // Fills the warrant's record and terms from the symbol tables.
  std::function<bool(TWarrantBase&)> LoadWarrant;
  // Adds the underlying's warrants expiring after the day to the lists of
  // their kinds (endowment, instalment, structured, trading, barrier).
  std::function<bool(TWarrantList& Endowment, TWarrantList& Instalment, TWarrantList& Structured,
                     TWarrantList& Trading, TWarrantList& Barrier, const TSymbolRec& Underlying, TDateTime After)>
      LoadWarrants;
};
const TWarrantServices& WarrantServices();
TWarrantServices SetWarrantServices(TWarrantServices Services);

class TWarrantBase : public TOptionBase {
public:
  // Underlying price -1, kind 0, nothing loaded.
  TWarrantBase(const TSymbolRec& Underlying, const TSymbolRec& WarrantSymbol);

  // The record and terms from the symbols store, the registered warrant's
  // values unless Detached, then the prices of a positive day.
  void Refresh(std::int32_t Day) override;
  void LoadQuote(std::uint8_t Kind, double Day) override;
  // The option part, then the terms (Issuer, StartDate, ExerciseType and
  // ClassOfIssue stay).
  void Assign(const TOptionBase& Source) override;
  // The kind's figures from the underlying price, last price, strike and
  // ratio; nothing in the base.
  virtual bool Calculate() { return true; }
  // Always stores the text; the kind follows only for 4 characters.
  void SetTypeCode(const std::string& Code);

  std::int32_t Dividend = 0;
  double BarrierLevel = 0;
  std::string Status;
  std::int32_t Franking = 0;
  double Growth = 0;
  double Guarantee = 0;
  double IncomeStream = 0;
  double Ratio = 0;
  std::string TypeCode;
  // The warrant's own symbol with its instrument and description.
  TSymbolRec WarrantSymbol;
  std::int32_t SecurityType = 0;
  TWarrantKind Kind = wkNone;
  std::string Issuer;
  double StartDate = 0;
  std::string ExerciseType;
  std::int64_t ClassOfIssue = 0;
};

class TInstalmentWarrant : public TWarrantBase {
public:
  using TWarrantBase::TWarrantBase;
  // RealEffective is -1 when the last price is 0 or equals the underlying
  // price (nothing to divide by).
  bool Calculate() override;
  double CashBack = 0, BreakEvenPt = 0, FundingCost = 0, Gearing = 0, RealEffective = 0;
};
class TStructuredInvestmentWarrant : public TWarrantBase {
public:
  using TWarrantBase::TWarrantBase;
  bool Calculate() override;
};
class TTradingWarrant : public TWarrantBase {
public:
  using TWarrantBase::TWarrantBase;
  bool Calculate() override;
  double BreakEvenPt = 0, Leverage = 0;
};
class TEndowmentWarrant : public TWarrantBase {
public:
  using TWarrantBase::TWarrantBase;
  bool Calculate() override;
  double Leverage = 0;
};
class TBarrierWarrant : public TWarrantBase {
public:
  using TWarrantBase::TWarrantBase;
  bool Calculate() override;
  double BreakEvenPt = 0, Leverage = 0;
};

// An empty warrant of the kind's class; nullptr for a kind without one.
std::unique_ptr<TWarrantBase> CreateWarrantOfKind(TWarrantKind Kind, const TSymbolRec& Underlying,
                                                  const TSymbolRec& WarrantSymbol);

class TWarrantClassFactory {
public:
  // Loads a plain warrant for the day and hands back its kind's class with
  // the same values; nullptr for kind 0.
  static std::unique_ptr<TWarrantBase> CreateWarrant(const TSymbolRec& Underlying, const TSymbolRec& WarrantSymbol,
                                                     std::int32_t Day);
};

class TWarrantList {
public:
  int Add(std::unique_ptr<TWarrantBase> Warrant);
  int AddWarrant(std::unique_ptr<TWarrantBase> Warrant) { return Add(std::move(Warrant)); }
  int Count() const { return static_cast<int>(Items_.size()); }
  TWarrantBase* GetItem(int Index) const;  // nullptr out of range
  // The first warrant whose code is the text, ignoring case; -1.
  int IndexOfCode(const std::string& Code) const;
  int IndexOfSymbol(const TSymbolRec& Rec) const;
  // Last to first: moneyness, then the kind's figures.
  void SetUnderlyingPrice(double Price);
  // Drops the warrants expiring before the day; one expiring on it stays.
  void RemoveExpired(std::int32_t Day);
  void LoadQuotes(std::uint8_t Kind, double Day);

  double LoadDate = 0;

private:
  std::vector<std::unique_ptr<TWarrantBase>> Items_;
};

// The quote values of an underlying entry (TUnderlying::QuoteValues).
using TWarrantPriceRecord = std::array<double, 13>;

class TWarrantUnderlyingAsset : public TUnderlyingAsset {
public:
  // With Load and a symbol code, loads the warrants (under the progress
  // window when asked).
  TWarrantUnderlyingAsset(const TSymbolRec& Rec, bool Progress, bool UseEvaluation, bool Load);

  bool LoadOptions() override;
  // The entry and live quote of the ancestor; the prices from the warrants
  // store, else from the price database as an option underlying's.
  bool LoadUnderlyingQuote() override;
  void SetInterestRates() override;
  // From the trading warrants only.
  void CalculateImpliedAverages() override;

  bool AddWarrant(const TSymbolRec& WarrantSymbol);
  void RefreshUnderlyingQuote();
  void RefreshWarrant(const TSymbolRec& WarrantSymbol);
  // Throws Exception "Underlying has not been initialized." without an
  // underlying entry.
  void SetUnderlyingPrices(const TWarrantPriceRecord& Record);
  TWarrantPriceRecord GetUnderlyingPrices() const;
  bool RequestWarrants(IObserver* Target, std::int32_t Day);
  // Whether to ask the servers for warrants, by the setting or the user.
  bool PromptNoWarrants() const;
  bool HasWarrants() const;
  // The list of a kind (1-5); nullptr otherwise.
  TWarrantList* ListOfKind(std::uint8_t Kind);

  double QuoteTime = 0;
  TWarrantList Endowment, Instalment, Structured, Trading, Barrier;

private:
  // The warrants store's prices of the underlying; a store that reads none
  // leaves them to the options store's read of the price database.
  bool LoadStoredUnderlyingPrices();
  std::array<TWarrantList*, 5> Lists() { return {&Endowment, &Instalment, &Structured, &Trading, &Barrier}; }
  void PassUnderlyingPrice();
};

// The one attempt of a volatility type; -1 when nothing applies.
double WarrantVolatilityByType(TUnderlyingAssetBase& Underlying, TWarrantBase& Warrant, TVolatilityType Type,
                               double Offset, TImpliedAverageType Average, TImpliedVolatilityType PriceKind,
                               double Price, std::int32_t PriceDay, bool UseManual);
// The settings' type, then the cascade of fallbacks.
double GetWarrantVolatility(TUnderlyingAssetBase& Underlying, TWarrantBase& Warrant, double Offset);

class TWarrantUnderlyingAssetList : public IObserver {
public:
  TWarrantUnderlyingAssetList() = default;
  TWarrantUnderlyingAssetList(const TWarrantUnderlyingAssetList&) = delete;
  TWarrantUnderlyingAssetList& operator=(const TWarrantUnderlyingAssetList&) = delete;

  void Update(std::int32_t Code, const std::string& Data) override;

  int Count() const { return static_cast<int>(Items_.size()); }
  TWarrantUnderlyingAsset* GetItem(int Index) const;
  int IndexOfSymbol(const TSymbolRec& Rec) const;
  int Add(std::unique_ptr<TWarrantUnderlyingAsset> Item);
  // Nil for an empty code; made (and with Load its warrants loaded) when new.
  TWarrantUnderlyingAsset* GetAsset(const TSymbolRec& Rec, bool Load);
  TWarrantBase* FindWarrant(const TSymbolRec& Underlying, const TSymbolRec& WarrantSymbol);

private:
  std::vector<TWarrantUnderlyingAsset*> WithSymbol(const TSymbolRec& Rec) const;
  std::vector<std::unique_ptr<TWarrantUnderlyingAsset>> Items_;
};

// Made on first use and attached to the router.
TWarrantUnderlyingAssetList& WarrantUnderlyingAssets();
void FreeWarrantUnderlyingAssets();

// The warrants of one kind and side as a table for the grids.
enum TWarrantFieldKind { wfString, wfInteger, wfFloat, wfDate };
struct TWarrantField {
  std::string Name;
  std::string Label;
  TWarrantFieldKind Kind = wfString;
  std::string DisplayFormat;  // "#.0000" for floats, "yyyy-mm-dd" for dates
};
using TWarrantCell = std::variant<std::monostate, std::int32_t, double, std::string>;

class TWarrantDataSet {
public:
  // Side 0 all, 1 calls, 2 puts. False for a kind outside 1-5.
  bool Open(TWarrantUnderlyingAsset* Underlying, std::uint8_t Kind, int Side);
  void Close();
  bool DefineFields(int Side);
  bool Fill(int Side);

  bool Active() const { return Active_; }
  int FieldCount() const { return static_cast<int>(Fields.size()); }
  int FieldIndex(const std::string& Name) const;
  int RecordCount() const { return static_cast<int>(Rows.size()); }
  // The cell as the grid shows it (floats and dates by their format).
  std::string DisplayText(int Row, int Field) const;
  std::string TextOf(int Row, const std::string& Name) const;

  TWarrantUnderlyingAsset* Underlying = nullptr;
  std::uint8_t Kind = 0;
  std::vector<TWarrantField> Fields;
  std::vector<std::vector<TWarrantCell>> Rows;
  int CurrentRow = -1;

private:
  bool Active_ = false;
};

}  // namespace mivo
