#include "portfolio/PortfolioDatabaseCBUnit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/Formatting.h"
#include "core/Dividends.h"
#include "core/GeneralUtils.h"
#include "core/MivoKinds.h"
#include "database/CBFieldAccess.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/MoveValueConversion.h"
#include "database/PriceDataLink.h"
#include "database/SymbolsDatabaseUnit.h"
#include "portfolio/PortfolioInterface.h"
#include "portfolio/StoredRootKeys.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

TdmMain& DM() {
  if (!dmMain) throw EDatabaseError("The main data module has not been created");
  return *dmMain;
}

using cb_fields::Bool;
using cb_fields::Date;
using cb_fields::Float;
using cb_fields::Int;
using cb_fields::Opened;
using cb_fields::SelectTag;
using cb_fields::SetBool;
using cb_fields::SetDate;
using cb_fields::SetFloat;
using cb_fields::SetInt;
using cb_fields::SetText;
using cb_fields::Text;
using cb_fields::TShowingDeleted;

// Open, filter off: where every lookup starts.
TCBTable& Ready(TCBTable& t) {
  Opened(t).SetFiltered(false);
  return t;
}

// Seeks the id's text on the tag named like its field; true only on a row
// carrying that id.
bool SeekId(TCBTable& t, const char* field, std::int64_t id, const std::string& keyText = std::string()) {
  SelectTag(t, field);
  return t.Seek(keyText.empty() ? IntToStr(id) : keyText) && t.RecNo() != 0 &&
         t.FieldByName(field).AsLargeInt() == id;
}

bool OnRow(TCBTable& t, const char* field, std::int64_t id) {
  return t.Active() && t.RecNo() != 0 && t.State() == platform::dbsBrowse && t.FieldByName(field).AsLargeInt() == id;
}

// Stays on the id's row when the open table stands on it already; else seeks
// it with the filter off.
bool StandOnId(TCBTable& t, const char* field, std::int64_t id) {
  Opened(t);
  if (OnRow(t, field, id)) return true;
  t.SetFiltered(false);
  return SeekId(t, field, id);
}

// Deletes the row of the id; false when there is none.
bool DeleteById(TCBTable& table, std::int32_t id) {
  TCBTable& t = Ready(table);
  if (!SeekId(t, "ID", id)) return false;
  t.Delete();
  return true;
}

// Edits the row found, else appends; the pending row is cancelled when
// filling or posting fails.
template <class Fill>
void EditOrAppendAndPost(TCBTable& t, bool found, Fill&& fill) {
  try {
    // Appending numbers the row, which writes too.
    if (found)
      t.Edit();
    else
      t.Append();
    fill();
    t.Post();
  } catch (...) {
    if (t.State() != platform::dbsBrowse) t.Cancel();
    throw;
  }
}

std::string RootKeyText(const TSymbolRec& rec) { return rec.Symbol.empty() ? std::string() : StoredRootKey(rec); }
std::string ShortKeyText(const TSymbolRec& rec) {
  return rec.Symbol.empty() ? std::string() : SymbolRecToShortKey(rec);
}
void ReadKey(const std::string& text, TSymbolRec& rec) {
  ClearSymbolRec(rec);
  if (!text.empty()) KeyToSymbolRec(text, rec);
}

std::function<std::string()>& CountrySource() {
  static std::function<std::string()> source;
  return source;
}

std::optional<std::vector<std::string>>& ReasonsStore() {
  static std::optional<std::vector<std::string>> reasons;
  return reasons;
}

std::string BaseCurrency() { return KelvarnSettings()->BaseCurrency(); }

// ---------------------------------------------------------------------------
// Row maps

void ReadAccountRow(TCBTable& t, TAccount& a) {
  a.ID = Int(t, "ID");
  a.Name = Text(t, "NAME");
  a.Description = Text(t, "DESC");
  a.AccountNumber = Text(t, "ACC_NO");
  a.Contact = Text(t, "CONTACT");
  a.PhoneNumber = Text(t, "PHONE_NO");
  a.Currency = Text(t, "CURRENCY");
  a.Comments = Text(t, "COMMENTS");
  a.DorvanaID = Int(t, "DVN_ID");
  a.DorvanaName = Text(t, "DVN_NAME");
  a.Broker = Text(t, "BROKER");
}

void WriteAccountRow(TCBTable& t, const TAccount& a) {
  SetText(t, "NAME", a.Name);
  SetText(t, "DESC", a.Description);
  SetText(t, "ACC_NO", a.AccountNumber);
  SetText(t, "CONTACT", a.Contact);
  SetText(t, "PHONE_NO", a.PhoneNumber);
  SetText(t, "CURRENCY", a.Currency);
  SetText(t, "COMMENTS", a.Comments);
  SetFloat(t, "DVN_ID", a.DorvanaID);
  SetText(t, "DVN_NAME", a.DorvanaName);
  SetText(t, "BROKER", a.Broker);
}

void ReadPortfolioRow(TCBTable& t, TPortfolio& p) {
  p.ID = Int(t, "ID");
  p.Name = Text(t, "NAME");
  p.Type = Text(t, "TYPE");
  p.Description = Text(t, "DESC");
  p.DefaultAccountID = Int(t, "DEF_ACCID");
  p.DefaultCurrency = Text(t, "DEF_CUR");
  p.PortfolioType = static_cast<std::uint8_t>(Int(t, "PORT_TYPE"));
  p.Broker = Text(t, "BROKER");
  p.BrokerAccount = Text(t, "BROKER_ACT");
}

void WritePortfolioRow(TCBTable& t, const TPortfolio& p) {
  SetText(t, "NAME", p.Name);
  SetText(t, "TYPE", p.Type);
  SetText(t, "DESC", p.Description);
  SetFloat(t, "DEF_ACCID", p.DefaultAccountID);
  SetText(t, "DEF_CUR", p.DefaultCurrency);
  SetInt(t, "PORT_TYPE", p.PortfolioType);
  SetText(t, "BROKER", p.Broker);
  SetText(t, "BROKER_ACT", p.BrokerAccount);
}

void ReadTransactionRow(TCBTable& t, TPersistedTransactionBase& x) {
  x.TransID = static_cast<std::int32_t>(std::lround(Float(t, "TRANS_ID")));
  x.ID = x.TransID;
  x.PortfolioID = Int(t, "PORT_ID");
  x.AccountID = Int(t, "ACCOUNT_ID");
  x.TradeID = Int(t, "TRADE_ID");
  x.LegID = Int(t, "LEG_ID");
  x.TransType = static_cast<std::uint8_t>(Int(t, "TRANS_TYP"));
  ClearSymbolRec(x.Symbol);
  x.SetSymbolCode(Text(t, "SYM_ID"));
  x.SetExchange(Text(t, "EXCHANGE"));
  x.SetOccurrence(Int(t, "OCCURRENCE"));
  x.SetInstrument(Text(t, "SYM_INST"));
  StoredRootKeyToSymbolRec(Text(t, "ROOT_SYM"), x.RootSymbol);
  x.OrderDate = Date(t, "ORDER_DATE");
  x.OrderPrice = Float(t, "ORDER_PRI");
  x.OrderQuantity = Int(t, "ORDER_QTY");
  x.OrderExpiry = Date(t, "ORDER_EXP");
  x.SetOrderInstructions(Text(t, "ORDER_INS"));
  x.OrderType = Text(t, "ORDER_TYP");
  x.OrderLimit = Float(t, "ORDER_LIM");
  x.OrderStop = Float(t, "ORDER_STP");
  x.OrderDuration = Text(t, "ORDER_DUR");
  x.FillType = static_cast<std::uint8_t>(Int(t, "FILL_TYP"));
  x.FillDate = Date(t, "FILL_DATE");
  x.FillPrice = Float(t, "FILL_PRI");
  x.FillQuantity = Float(t, "FILL_QTY");
  x.NextID = Int(t, "NEXT_ID");
  x.Fees = Float(t, "FEES");
  x.GST = Float(t, "GST");
  x.Commission = Float(t, "COMMISSION");
  x.Total = Float(t, "TOTAL");
  x.Margin = Float(t, "MARGIN");
  x.Cancelled = Bool(t, "CANCELLED");
  x.CancelledDate = Date(t, "CANCEL_DTE");
  x.Reason = Text(t, "REASON");
  x.Status = static_cast<std::uint8_t>(Int(t, "STATUS"));
  x.TaxType = static_cast<std::uint8_t>(Int(t, "TAX_TYPE"));
  x.Currency = Text(t, "CURRENCY");
  x.ExternalID = Int(t, "DVN_ID");
  x.ContractReference = Text(t, "CONT_REF");
  x.SettlementDate = Date(t, "SETTLE_DTE");
  x.AdjustAccountBalance = Bool(t, "ADJ_ACCBAL");
  x.TradeType = Text(t, "TRADE_TYPE");
  x.OffsetID = Int(t, "OFFSET_ID");
  x.OffsetQuantity = Int(t, "OFFSET_QTY");
  x.OldQuantity = Float(t, "OLD_QTY");
  x.Note = Text(t, "NOTE");
  x.Exit = Bool(t, "EXIT");
  x.PointSize = Float(t, "POINTSIZE");
  x.PointValue = Float(t, "POINTVAL");
  x.PointCurrency = Text(t, "POINTCUR");
  x.BrokerID = Int(t, "BROKER_ID");
  x.Locked = Bool(t, "LOCKED");
  x.BrokerageEdited = Bool(t, "BROKER_EDT");
  x.DoubleField1 = Float(t, "DOUBLEFLD1");
}

// Every mapped column but TRANS_ID (numbered on append) and CROSS_RATE
// (kept as it is).
void WriteTransactionRow(TCBTable& t, const TPersistedTransactionBase& x) {
  SetInt(t, "PORT_ID", x.PortfolioID);
  SetInt(t, "ACCOUNT_ID", x.AccountID);
  SetInt(t, "TRADE_ID", x.TradeID);
  SetInt(t, "LEG_ID", x.LegID);
  SetInt(t, "TRANS_TYP", x.TransType);
  SetText(t, "SYM_ID", x.Symbol.Symbol);
  SetText(t, "EXCHANGE", x.Symbol.Exchange);
  SetInt(t, "OCCURRENCE", x.Symbol.Occurrence);
  SetText(t, "SYM_INST", x.Symbol.Instrument);
  SetText(t, "ROOT_SYM", RootKeyText(x.RootSymbol));
  SetDate(t, "ORDER_DATE", x.OrderDate);
  SetFloat(t, "ORDER_PRI", x.OrderPrice);
  SetInt(t, "ORDER_QTY", x.OrderQuantity);
  SetDate(t, "ORDER_EXP", x.OrderExpiry);
  SetText(t, "ORDER_INS", x.OrderInstructions());
  SetText(t, "ORDER_TYP", x.OrderType);
  SetFloat(t, "ORDER_LIM", x.OrderLimit);
  SetFloat(t, "ORDER_STP", x.OrderStop);
  SetText(t, "ORDER_DUR", x.OrderDuration);
  SetInt(t, "FILL_TYP", x.FillType);
  SetDate(t, "FILL_DATE", x.FillDate);
  SetFloat(t, "FILL_PRI", x.FillPrice);
  SetFloat(t, "FILL_QTY", x.FillQuantity);
  SetInt(t, "NEXT_ID", x.NextID);
  SetFloat(t, "FEES", x.Fees);
  SetFloat(t, "GST", x.GST);
  SetFloat(t, "COMMISSION", x.Commission);
  SetFloat(t, "TOTAL", x.Total);
  SetFloat(t, "MARGIN", x.Margin);
  SetBool(t, "CANCELLED", x.Cancelled);
  SetDate(t, "CANCEL_DTE", x.CancelledDate);
  SetText(t, "REASON", x.Reason);
  SetInt(t, "STATUS", x.Status);
  SetInt(t, "TAX_TYPE", x.TaxType);
  SetText(t, "CURRENCY", x.Currency);
  SetInt(t, "DVN_ID", x.ExternalID);
  SetText(t, "CONT_REF", x.ContractReference);
  SetDate(t, "SETTLE_DTE", x.SettlementDate);
  SetBool(t, "ADJ_ACCBAL", x.AdjustAccountBalance);
  SetText(t, "TRADE_TYPE", x.TradeType);
  SetInt(t, "OFFSET_ID", x.OffsetID);
  SetInt(t, "OFFSET_QTY", x.OffsetQuantity);
  SetFloat(t, "OLD_QTY", x.OldQuantity);
  SetText(t, "NOTE", x.Note);
  SetBool(t, "EXIT", x.Exit);
  SetFloat(t, "POINTSIZE", x.PointSize);
  SetFloat(t, "POINTVAL", x.PointValue);
  SetText(t, "POINTCUR", x.PointCurrency);
  SetInt(t, "BROKER_ID", x.BrokerID);
  SetBool(t, "LOCKED", x.Locked);
  SetBool(t, "BROKER_EDT", x.BrokerageEdited);
  SetFloat(t, "DOUBLEFLD1", x.DoubleField1);
}

void ReadTradeRow(TCBTable& t, TTradeBase& r) {
  r.TradeID = Int(t, "TRADE_ID");
  r.PortfolioID = Int(t, "PORT_ID");
  r.AccountID = Int(t, "ACCOUNT_ID");
  r.StrategyID = Int(t, "STRAT_ID");
  r.LineID = Int(t, "LINE_ID");
  r.Kind = static_cast<std::uint8_t>(Int(t, "TRADE_TYP"));
  r.Status = static_cast<std::uint8_t>(Int(t, "STATUS"));
  r.SymbolCode = Text(t, "SYMBOL_ID");
  r.Exchange = Text(t, "EXCHANGE");
  r.Occurrence = Int(t, "OCCURRENCE");
  ReadKey(Text(t, "UNDERLYING"), r.Underlying);
  r.Description = Text(t, "DESC");
  r.Name = Text(t, "NAME");
  r.Group = Text(t, "GROUP");
  r.Currency = Text(t, "CURRENCY");
  r.Created = Date(t, "CREATED");
}

void WriteTradeRow(TCBTable& t, const TTradeBase& r) {
  SetInt(t, "TRADE_ID", r.TradeID);
  SetInt(t, "PORT_ID", r.PortfolioID);
  SetInt(t, "ACCOUNT_ID", r.AccountID);
  SetInt(t, "STRAT_ID", r.StrategyID);
  SetInt(t, "LINE_ID", r.LineID);
  SetInt(t, "TRADE_TYP", r.Kind);
  SetInt(t, "STATUS", r.Status);
  SetText(t, "SYMBOL_ID", r.GetSymbolCode());
  SetText(t, "EXCHANGE", r.Exchange);
  SetInt(t, "OCCURRENCE", r.Occurrence);
  SetText(t, "UNDERLYING", ShortKeyText(r.Underlying));
  SetText(t, "DESC", r.Description);
  SetText(t, "NAME", r.Name);
  SetText(t, "GROUP", r.Group);
  SetText(t, "CURRENCY", r.Currency);
  SetDate(t, "CREATED", r.Created);
}

// ---------------------------------------------------------------------------

// A trade made for a transaction that is being stored: unless committed, its
// TRADES row is removed again and the transaction gets back its -777, so a
// failed write leaves nothing behind and the next save tries again.
class TNewTradeScope {
public:
  explicit TNewTradeScope(TPersistedTransactionBase& transaction) : transaction_(transaction) {}
  ~TNewTradeScope() {
    if (committed_ || tradeId_ == NoTradeID) return;
    transaction_.TradeID = NewTradeID;
    try {
      TCBTable& t = Ready(DM().cbtblTrades);
      if (SeekId(t, "TRADE_ID", tradeId_)) t.Delete();
    } catch (...) {
    }
  }
  TNewTradeScope(const TNewTradeScope&) = delete;
  TNewTradeScope& operator=(const TNewTradeScope&) = delete;

  // Makes and numbers the trade; false when it cannot be stored.
  bool Create();
  void Commit() { committed_ = true; }

private:
  TPersistedTransactionBase& transaction_;
  std::int32_t tradeId_ = NoTradeID;
  bool committed_ = false;
};

bool TNewTradeScope::Create() {
  TPersistedTransactionBase& x = transaction_;
  if (x.Symbol.Instrument.empty()) {
    std::string instrument;
    PortfolioDatabase->GetSymbolInstrument(x.Symbol.Symbol, instrument);
    x.SetInstrument(instrument);
  }
  std::unique_ptr<TTradeBase> trade = TPortfolioInterface::MakeTradeForTransaction(x);
  trade->TradeID = NewTradeID;
  trade->PortfolioID = x.PortfolioID;
  trade->AccountID = x.AccountID;
  trade->Currency = x.Currency;
  trade->Kind = x.NewTradeType;
  trade->Exchange = x.Symbol.Exchange;
  if (trade->Kind == trOption)
    trade->SymbolCode = "Option";
  else if (trade->Kind == trOptionStrategy)
    trade->SymbolCode = "Option Strategy";
  else
    trade->SymbolCode = x.Symbol.Symbol;
  if (trade->SymbolCode == x.Symbol.Symbol) trade->Occurrence = x.Symbol.Occurrence;
  bool saved = false;
  try {
    saved = trade->Save();
  } catch (const std::exception&) {
    saved = false;
  }
  if (!saved) return false;
  tradeId_ = trade->TradeID;
  x.TradeID = tradeId_;
  return true;
}

template <class Add>
bool WalkTransactions(const std::string& filter, TTransactionTypeSet types, TFillTypeSet fillTypes,
                      const std::function<bool(TCBTable&)>& keep, Add&& add) {
  try {
    TCBTable& t = Ready(DM().cbtblTransactions);
    t.SetFilter(filter);
    t.SetFiltered(true);
    SelectTag(t, "DATE_SYM");
    for (t.First(); !t.Eof(); t.Next()) {
      if (!InSet(types, Int(t, "TRANS_TYP")) || !InSet(fillTypes, Int(t, "FILL_TYP"))) continue;
      if (keep && !keep(t)) continue;
      const std::int32_t id = static_cast<std::int32_t>(std::lround(Float(t, "TRANS_ID")));
      // One object per row: a row already in memory is shared, a new one is
      // read once and given back when it cannot be read.
      TRepository& repository = Repository();
      const bool kept = repository.IndexOfClassAndID<TPersistedTransactionBase>(id) >= 0;
      TPersistedTransactionBase* stored = repository.AcquireByID<TPersistedTransaction>(id);
      if (!kept && !stored->Load(id)) {
        repository.ReleaseObject(stored);
        continue;
      }
      add(MakeTransactionWrapper(stored));
    }
    return true;
  } catch (const Exception&) {
    return false;
  }
}

std::string KindFilter(int kind, std::int32_t id) {
  return (kind == tlkAccount ? "ACCOUNT_ID=" : "PORT_ID=") + IntToStr(id) + " .AND. CANCELLED=.F.";
}

bool FillAccounts(TItemList& items, bool includeBrokerAccounts, bool selectFirst) {
  try {
    TCBTable& t = Ready(DM().cbtblAccounts);
    SelectTag(t, "ID");
    for (t.First(); !t.Eof(); t.Next()) {
      if (!includeBrokerAccounts && !Text(t, "BROKER").empty()) continue;
      items.Add(Text(t, "NAME"), Int(t, "ID"));
    }
    if (selectFirst && items.Count() > 0) items.ItemIndex = 0;
    return true;
  } catch (...) {
    return false;
  }
}

// Adds a portfolio of each row of the kinds, in ID order, under the filter
// when one is given.
bool AddPortfolios(TPortfolioList& list, TPortfolioKindSet kinds, const std::string& filter) {
  try {
    TCBTable& t = Ready(DM().cbtblPortfolios);
    if (!filter.empty()) {
      t.SetFilter(filter);
      t.SetFiltered(true);
    }
    SelectTag(t, "ID");
    for (t.First(); !t.Eof(); t.Next())
      if (InSet(kinds, Int(t, "PORT_TYPE"))) list.Add(std::make_unique<TPortfolio>(Int(t, "ID")));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

template <class Match>
bool ScanFor(TCBTable& table, Match&& match) {
  TCBTable& t = Ready(table);
  return cb_fields::FirstRowWhere(t, [&] { return match(t); });
}

// ---------------------------------------------------------------------------
// Sample data


// Each code with its own company's name and classification.
const TSampleHolding kAustralianHoldings[] = {
    {"BHP;ASX;1;Stock;Bhp Billiton Limited", "Materials", "Materials", 14, 10.18},
    {"TLS;ASX;1;Stock;Telstra Corporation.", "Telecommunication Services", "Telecommunication Services", 117, 4.42},
    {"RIO;ASX;1;Stock;Rio Tinto Limited", "Materials", "Materials", 14, 34.25},
    {"NAB;ASX;1;Stock;National Aust. Bank", "Financials", "Banks", 94, 31.91},
    {"CBA;ASX;1;Stock;Commonwealth Bank.", "Financials", "Banks", 94, 27.34},
    {"ANZ;ASX;1;Stock;Anz Banking Grp Ltd", "Financials", "Banks", 94, 17.38},
};

const TSampleHolding kIndianHoldings[] = {
    {"500002;BSE;1;Stock;ABB LTD.", "India Equities", "India Equities", 0, 1845.25},
    {"500488;BSE;1;Stock;ABBOTT (I)", "India Equities", "India Equities", 0, 500.40},
    {"500410;BSE;1;Stock;A.C.C.", "India Equities", "India Equities", 0, 677.60},
    {"512599;BSE;1;Stock;ADANI EXPORT", "India Equities", "India Equities", 0, 814.75},
    {"505885;BSE;1;Stock;ALFA LAVAL", "India Equities", "India Equities", 0, 62.90},
};

const TSampleHolding kUnitedStatesHoldings[] = {
    {"MSFT;NASD;1;Stock;Microsoft Corporation", "US Equities", "US Equities", 0, 26.86},
    {"INTC;NASD;1;Stock;Intel Corporation", "US Equities", "US Equities", 0, 16.69},
    {"CSCO;NASD;1;Stock;Cisco Systems, Inc.", "US Equities", "US Equities", 0, 13.64},
    {"GE;NYSE;1;Stock;General Electric Company", "US Equities", "US Equities", 0, 25.48},
    {"YHOO;NASD;1;Stock;Yahoo! Inc.", "US Equities", "US Equities", 0, 17.60},
    {"C;NYSE;1;Stock;Citigroup Inc", "US Equities", "US Equities", 0, 36.35},
    {"DELL;NASD;1;Stock;Dell Computer Corporation", "US Equities", "US Equities", 0, 27.71},
    {"MO;NYSE;1;Stock;Philip Morris Companies", "US Equities", "US Equities", 0, 40.34},
    {"PFE;NYSE;1;Stock;Pfizer Inc", "US Equities", "US Equities", 0, 31.53},
    {"ORCL;NASD;1;Stock;Oracle Corporation", "US Equities", "US Equities", 0, 11.21},
};

constexpr TDateTime kSampleFillDate = 37624;  // 3 January 2003

struct TSampleSet {
  const char* Currency;
  const TSampleHolding* Holdings;
  std::size_t Count;
  const TSampleHolding* Index;  // none when no index of the exchange is listed
};

// The index of the holdings' exchange, for the sample prices.
const TSampleHolding kAustralianIndex = {"XJO;ASX;1;Index;S&P/ASX 200", "Indices", "Indices", 137, 2975.50};
const TSampleHolding kUnitedStatesIndex = {"COMPQ;NASD;1;Index;NASDAQ Composite", "US Index", "US Index", 0, 1384.85};

TSampleSet SampleSetOfCountry(const std::string& country) {
  if (country == "Australia") return {"AUD", kAustralianHoldings, std::size(kAustralianHoldings), &kAustralianIndex};
  if (country == "India") return {"INR", kIndianHoldings, std::size(kIndianHoldings), nullptr};
  return {"USD", kUnitedStatesHoldings, std::size(kUnitedStatesHoldings), &kUnitedStatesIndex};
}

std::string SampleCountry() { return CountrySource() ? CountrySource()() : GetLocaleCountryName(); }

bool AccountNameInUse(const std::string& name) {
  return ScanFor(DM().cbtblAccounts, [&](TCBTable& t) { return SameText(Text(t, "NAME"), name); });
}

void AddSampleHolding(const TSampleHolding& h, const TAccount& account, const TPortfolio& portfolio,
                      const std::string& currency) {
  TSymbolRec rec;
  KeyToSymbolRec(h.Key, rec);
  if (!SymbolsDatabase->SymbolExists(rec)) {
    TSymbolDataEx data(rec.Symbol, rec.Exchange, rec.Occurrence, rec.Instrument, rec.Description);
    data.Class = h.Class;
    data.SubClass = h.SubClass;
    data.ClassId = h.ClassId;
    SymbolsDatabase->SaveSymbolData(data);
  }
  TPersistedTransaction x;
  x.AccountID = account.ID;
  x.PortfolioID = portfolio.ID;
  x.TradeID = NewTradeID;
  x.Symbol = rec;
  x.TransType = ttBuy;
  x.Currency = currency;
  x.FillDate = kSampleFillDate;
  x.FillType = 3;
  x.FillQuantity = 100;
  x.FillPrice = h.Price;
  // The total a Buy entered by hand gets: no costs.
  x.Total = x.FillQuantity * x.FillPrice;
  x.Save();
}

}  // namespace

void SetSampleDataCountrySource(std::function<std::string()> source) { CountrySource() = std::move(source); }

std::vector<TSampleHolding> SampleSecurities() {
  const TSampleSet set = SampleSetOfCountry(SampleCountry());
  std::vector<TSampleHolding> list(set.Holdings, set.Holdings + set.Count);
  if (set.Index) list.push_back(*set.Index);
  return list;
}

// ---------------------------------------------------------------------------
// Accounts

bool TPortfolioDatabaseCB::GetAccountBroker(std::int32_t accountId, std::string& broker) {
  TCBTable& t = DM().cbtblAccounts;
  if (!ScanFor(t, [&](TCBTable& r) { return Int(r, "ID") == accountId; })) return false;
  broker = Text(t, "BROKER");
  return !broker.empty();
}

bool TPortfolioDatabaseCB::IsDefaultAccount(std::int32_t accountId) {
  return ScanFor(DM().cbtblPortfolios, [&](TCBTable& t) { return Int(t, "DEF_ACCID") == accountId; });
}

bool TPortfolioDatabaseCB::AccountNameExists(const std::string& name, std::int32_t idToIgnore) {
  return ScanFor(DM().cbtblAccounts,
                 [&](TCBTable& t) { return Int(t, "ID") != idToIgnore && SameText(Text(t, "NAME"), name); });
}

bool TPortfolioDatabaseCB::ReadAccount(TAccount& account, std::int32_t accountId) {
  try {
    TCBTable& t = DM().cbtblAccounts;
    if (!StandOnId(t, "ID", accountId)) return false;
    ReadAccountRow(t, account);
    account.Portfolios.ReloadForAccount(accountId);
    account.CashPortfolio.LoadForAccount(accountId);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TPortfolioDatabaseCB::ReadAccounts(TAccountList& list) {
  try {
    TCBTable& t = Ready(DM().cbtblAccounts);
    SelectTag(t, "ID");
    for (t.First(); !t.Eof(); t.Next()) list.Add(std::make_unique<TAccount>(Int(t, "ID")));
    return true;
  } catch (...) {
    return false;
  }
}

bool TPortfolioDatabaseCB::FillAccountsComboBox(TItemList& combo, bool includeBrokerAccounts) {
  return FillAccounts(combo, includeBrokerAccounts, true);
}

bool TPortfolioDatabaseCB::FillAccountsCxComboBox(TItemList& combo, bool includeBrokerAccounts) {
  return FillAccounts(combo, includeBrokerAccounts, true);
}

bool TPortfolioDatabaseCB::FillAccountsStrings(TItemList& strings, bool includeBrokerAccounts) {
  return FillAccounts(strings, includeBrokerAccounts, false);
}

bool TPortfolioDatabaseCB::WriteAccount(TAccount& account) {
  TCBTable& t = Ready(DM().cbtblAccounts);
  const bool found = account.ID != -1 && SeekId(t, "ID", account.ID);
  EditOrAppendAndPost(t, found, [&] { WriteAccountRow(t, account); });
  account.ID = Int(t, "ID");
  return true;
}

bool TPortfolioDatabaseCB::DeleteAccount(std::int32_t accountId) {
  try {
    return DeleteById(DM().cbtblAccounts, accountId);
  } catch (const Exception&) {
    return false;
  }
}

// ---------------------------------------------------------------------------
// Portfolios and portfolio types

bool TPortfolioDatabaseCB::AddPortfolioType(const std::string& typeText) {
  // Walked as it stands (filter untouched); a closed table is opened rather
  // than walked closed.
  TCBTable& t = Opened(DM().cbtblPortfolioTypes);
  const std::string wanted = UpperCase(typeText);
  for (t.First(); !t.Eof(); t.Next())
    if (UpperCase(Text(t, "PORT_TYPE")) == wanted) return true;
  EditOrAppendAndPost(t, false, [&] { SetText(t, "PORT_TYPE", typeText); });
  return true;
}

bool TPortfolioDatabaseCB::FillPortfolioTypesCombo(TItemList& combo) {
  TCBTable& t = Opened(DM().cbtblPortfolioTypes);
  SelectTag(t, "PORT_TYPE");
  for (t.First(); !t.Eof(); t.Next()) combo.Add(Text(t, "PORT_TYPE"));
  if (combo.Count() > 0) combo.ItemIndex = 0;
  return true;
}

bool TPortfolioDatabaseCB::ReadPortfolio(TPortfolio& portfolio, std::int32_t portfolioId, bool /*flag*/,
                                         int /*extra*/) {
  try {
    TCBTable& t = DM().cbtblPortfolios;
    if (!StandOnId(t, "ID", portfolioId)) return false;
    ReadPortfolioRow(t, portfolio);
    portfolio.Clear();
    return LoadPortfolioTransactions(portfolio, kStandardTransactionTypes, kStandardFillTypes, tlkPortfolio,
                                     portfolioId);
  } catch (const Exception&) {
    return false;
  }
}

bool TPortfolioDatabaseCB::OpenPortfolioOfType(TPortfolio& portfolio, std::uint8_t kind, const std::string& name,
                                               bool flag) {
  bool result = false;
  try {
    TCBTable& t = Ready(DM().cbtblPortfolios);
    SelectTag(t, "PORT_TYPE");
    if (t.Seek(IntToStr(kind)) && t.RecNo() != 0 && Int(t, "PORT_TYPE") == kind) {
      portfolio.Trades.Clear();
      portfolio.Transactions->Clear();
      result = ReadPortfolio(portfolio, Int(t, "ID"), flag);
      portfolio.RecalculateAsOf(Now());
      return result;
    }
    portfolio.Name = name;
    portfolio.Description = name;
    portfolio.DefaultAccountID = -1;
    portfolio.DefaultCurrency = BaseCurrency();
    portfolio.PortfolioType = kind;
    portfolio.Save();
  } catch (...) {
  }
  return result;
}

bool TPortfolioDatabaseCB::ReadAccountPortfolios(std::int32_t accountId, TPortfolioList& list,
                                                 TPortfolioKindSet kinds) {
  return AddPortfolios(list, kinds, "DEF_ACCID=" + IntToStr(accountId));
}

bool TPortfolioDatabaseCB::ReadPortfolios(TPortfolioList& list, TPortfolioKindSet kinds) {
  return AddPortfolios(list, kinds, std::string());
}

bool TPortfolioDatabaseCB::ReadPortfolioDescs(TPortfoliosArray& descs, TPortfolioKindSet kinds) {
  descs.clear();
  try {
    TdmMain& dm = DM();
    TCBTable& t = Ready(dm.cbtblPortfolios);
    SelectTag(t, "ID");
    for (t.First(); !t.Eof(); t.Next()) {
      if (!InSet(kinds, Int(t, "PORT_TYPE"))) continue;
      TPortfolioDesc d;
      d.AccountID = Int(t, "DEF_ACCID");
      d.AccountName = dm.GetAccountName(d.AccountID);
      d.Description = Text(t, "DESC");
      d.PortfolioID = Int(t, "ID");
      d.Name = Text(t, "NAME");
      d.Broker = Text(t, "BROKER");
      d.BrokerAccount = Text(t, "BROKER_ACT");
      descs.push_back(std::move(d));
    }
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TPortfolioDatabaseCB::PortfolioBrokerAccountExists(const std::string& broker, const std::string& brokerAccount,
                                                        std::int32_t idToIgnore) {
  return ScanFor(DM().cbtblPortfolios, [&](TCBTable& t) {
    return Int(t, "ID") != idToIgnore && SameText(Text(t, "BROKER"), broker) &&
           SameText(Text(t, "BROKER_ACT"), brokerAccount);
  });
}

bool TPortfolioDatabaseCB::PortfolioNameExists(const std::string& name, std::int32_t idToIgnore) {
  return ScanFor(DM().cbtblPortfolios,
                 [&](TCBTable& t) { return Int(t, "ID") != idToIgnore && SameText(Text(t, "NAME"), name); });
}

bool TPortfolioDatabaseCB::WritePortfolio(TPortfolio& portfolio) {
  try {
    TCBTable& t = Ready(DM().cbtblPortfolios);
    const bool found = portfolio.ID != -1 && SeekId(t, "ID", portfolio.ID);
    EditOrAppendAndPost(t, found, [&] { WritePortfolioRow(t, portfolio); });
    portfolio.ID = Int(t, "ID");
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TPortfolioDatabaseCB::DeletePortfolio(std::int32_t portfolioId) {
  try {
    return DeleteById(DM().cbtblPortfolios, portfolioId);
  } catch (const Exception&) {
    return false;
  }
}

// ---------------------------------------------------------------------------
// Lookups and sample data

double TPortfolioDatabaseCB::GetClosePrice(const TSymbolRec& symbol, TDateTime date) {
  if (!PriceDataLink().RecordAt) return 0;
  TPriceRecordValues record;
  if (!PriceDataLink().RecordAt(symbol, date, record)) return 0;
  return record.Value("Close");
}

void TPortfolioDatabaseCB::GetSymbolInstrument(const std::string& symbolCode, std::string& instrument) {
  SymbolsDatabase->GetInstrumentOfCode(symbolCode, instrument);
}

bool TPortfolioDatabaseCB::InstallSampleData() {
  TAccount account;
  account.Name = account.Description = "Sample Account";
  if (AccountNameInUse(account.Name)) return true;
  account.Save();
  TPortfolio portfolio;
  portfolio.DefaultAccountID = account.ID;
  portfolio.Name = portfolio.Description = "Sample Portfolio";
  portfolio.Save();

  const TSampleSet set = SampleSetOfCountry(SampleCountry());
  account.Currency = set.Currency;
  account.Save();
  portfolio.DefaultCurrency = set.Currency;
  for (std::size_t i = 0; i < set.Count; ++i) AddSampleHolding(set.Holdings[i], account, portfolio, set.Currency);

  TAccount paper;
  paper.Name = paper.Description = "Paper Trade Account";
  if (AccountNameInUse(paper.Name)) return true;
  paper.Save();
  TPortfolio paperPortfolio;
  paperPortfolio.DefaultAccountID = paper.ID;
  paperPortfolio.Name = paperPortfolio.Description = "Paper Trade Portfolio";
  paperPortfolio.Save();
  paper.Currency = set.Currency;
  paper.Save();
  paperPortfolio.DefaultCurrency = set.Currency;

  TPersistedTransaction deposit;
  deposit.AccountID = paper.ID;
  deposit.PortfolioID = paperPortfolio.ID;
  deposit.TransType = ttCashIn;
  deposit.Currency = set.Currency;
  deposit.FillDate = std::trunc(Now());
  deposit.Total = 50000;
  deposit.AdjustAccountBalance = true;
  deposit.TradeID = NoTradeID;
  deposit.Save();
  return true;
}

// ---------------------------------------------------------------------------
// Transactions

bool TPortfolioDatabaseCB::ReadTransaction(TPersistedTransactionBase& transaction, std::int32_t transactionId) {
  try {
    TCBTable& t = DM().cbtblTransactions;
    if (!StandOnId(t, "TRANS_ID", transactionId)) return false;
    ReadTransactionRow(t, transaction);
    switch (transaction.TransType) {
      case ttBuy:
      case ttSell:
      case ttTransferStockIn:
      case ttTransferStockOut:
      case ttDividendReInvestment:
        transaction.SetDescription(MainDatabase->GetSymbolDescription(transaction.Symbol));
        break;
      default:
        break;
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool TPortfolioDatabaseCB::WriteTransaction(TPersistedTransactionBase& transaction) {
  SetWriteError(std::string());
  try {
    std::optional<TNewTradeScope> newTrade;
    if (transaction.TradeID == NewTradeID) {
      newTrade.emplace(transaction);
      if (!newTrade->Create()) {
        // The trade's own write says why.
        if (WriteError().empty()) SetWriteError("the new trade could not be stored");
        return false;
      }
    }
    TCBTable& t = Ready(DM().cbtblTransactions);
    SelectTag(t, "TRANS_ID");
    bool found = false;
    if (transaction.TransID != -1) {
      const int width = t.FieldByName("TRANS_ID").Width();
      std::string key = IntToStr(transaction.TransID);
      if (static_cast<int>(key.size()) < width) key.insert(0, width - key.size(), ' ');
      found = SeekId(t, "TRANS_ID", transaction.TransID, key);
    }
    EditOrAppendAndPost(t, found, [&] { WriteTransactionRow(t, transaction); });
    transaction.TransID = static_cast<std::int32_t>(std::lround(Float(t, "TRANS_ID")));
    transaction.ID = transaction.TransID;
    if (newTrade) newTrade->Commit();
    return true;
  } catch (const std::exception& e) {
    SetWriteError(e.what());
    return false;
  } catch (...) {
    SetWriteError("unknown error");
    return false;
  }
}

bool TPortfolioDatabaseCB::ReadTransactions(TTransBaseList& list, TTransactionTypeSet types, TFillTypeSet fillTypes,
                                            int kind, std::int32_t id) {
  return WalkTransactions(KindFilter(kind, id), types, fillTypes, nullptr,
                          [&](std::unique_ptr<TTransBase> w) { list.AddSorted(std::move(w)); });
}

bool TPortfolioDatabaseCB::ReadTransactionsToList(TTransBaseList& list,
                                                  TTransactionTypeSet types, TFillTypeSet fillTypes, int kind,
                                                  std::int32_t id) {
  return WalkTransactions(KindFilter(kind, id), types, fillTypes, nullptr,
                          [&](std::unique_ptr<TTransBase> w) { list.Add(w.release()); });
}

bool TPortfolioDatabaseCB::FindTransactions(TTransBaseList& list, TTransactionTypeSet types, TFillTypeSet fillTypes,
                                            TDateTime fromDate, TDateTime toDate, const std::string& symbolCode) {
  auto keep = [&](TCBTable& t) {
    const TDateTime fill = Date(t, "FILL_DATE");
    if (fromDate != 0 && fill < fromDate) return false;
    if (toDate != 0 && fill > toDate) return false;
    return symbolCode.empty() || SameText(Text(t, "SYM_ID"), symbolCode);
  };
  return WalkTransactions("CANCELLED=.F.", types, fillTypes, keep,
                          [&](std::unique_ptr<TTransBase> w) { list.AddSorted(std::move(w)); });
}

bool TPortfolioDatabaseCB::DeleteTransactionsOf(int kind, std::int32_t id) {
  try {
    TCBTable& t = Ready(DM().cbtblTransactions);
    const char* field = kind == tlkAccount ? "ACCOUNT_ID" : kind == tlkTrade ? "TRADE_ID" : "PORT_ID";
    t.SetFilter(std::string(field) + "=" + IntToStr(id));
    t.SetFiltered(true);
    {
      TShowingDeleted showing(t);
      for (t.First(); !t.Eof(); t.Next()) {
        if (t.Deleted()) continue;
        t.Delete();
      }
    }
    t.SetFiltered(false);
    t.Pack();
    return true;
  } catch (...) {
    return false;
  }
}

bool TPortfolioDatabaseCB::DeleteTransaction(std::int32_t transactionId, bool deleteEmptyTrade) {
  try {
    TCBTable& t = Ready(DM().cbtblTransactions);
    if (!SeekId(t, "TRANS_ID", transactionId)) return true;
    const std::int32_t tradeId = Int(t, "TRADE_ID");
    t.Delete();
    if (deleteEmptyTrade && tradeId > 0) DeleteTrade(tradeId, false);
    return true;
  } catch (...) {
    return false;
  }
}

bool TPortfolioDatabaseCB::BrokerHasTransactions(std::int32_t brokerId) {
  try {
    return ScanFor(DM().cbtblTransactions, [&](TCBTable& t) { return Int(t, "BROKER_ID") == brokerId; });
  } catch (...) {
    return false;
  }
}

const std::vector<std::string>& TPortfolioDatabaseCB::GetReasons() {
  std::optional<std::vector<std::string>>& reasons = ReasonsStore();
  if (reasons) return *reasons;
  std::vector<std::string> list{std::string()};
  TCBTable& t = Opened(DM().cbtblTransactions);
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string reason = Text(t, "REASON");
    auto at = std::lower_bound(list.begin(), list.end(), reason,
                               [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    if (at == list.end() || !SameText(*at, reason)) list.insert(at, reason);
  }
  reasons = std::move(list);
  return *reasons;
}

void TPortfolioDatabaseCB::FreeReasons() { ReasonsStore().reset(); }

// ---------------------------------------------------------------------------
// Trades

bool TPortfolioDatabaseCB::WriteTrade(TTradeBase& trade) {
  if (trade.Kind == trNone) trade.Kind = trStock;
  if (trade.TradeID == NoTradeID) throw Exception("TPortfolioDatabaseCB.WriteTrade: Invalid Trade Id");
  SetWriteError(std::string());
  try {
    TdmMain& dm = DM();
    TCBTable& t = Ready(dm.cbtblTrades);
    SelectTag(t, "TRADE_ID");
    // A new trade always gets a row of its own.
    const bool found = trade.TradeID != NewTradeID && SeekId(t, "TRADE_ID", trade.TradeID);
    const std::int32_t oldId = trade.TradeID;
    if (!found && trade.TradeID == NewTradeID) trade.TradeID = dm.NextUniqueNumber("TRADES");
    try {
      EditOrAppendAndPost(t, found, [&] { WriteTradeRow(t, trade); });
    } catch (...) {
      trade.TradeID = oldId;
      throw;
    }
    return true;
  } catch (const std::exception& e) {
    SetWriteError(e.what());
    return false;
  }
}

bool TPortfolioDatabaseCB::ReadTrade(TTradeBase& trade) {
  TCBTable& t = Ready(DM().cbtblTrades);
  if (!SeekId(t, "TRADE_ID", trade.TradeID)) return false;
  ReadTradeRow(t, trade);
  if (trade.Kind == trStock) trade.InstrumentText = "Stock";
  if (trade.Kind == trOption) trade.InstrumentText = "Option";
  return true;
}

bool TPortfolioDatabaseCB::ReadTrades(TTradeBaseList& list, std::int32_t portfolioId) {
  list.Clear();
  TCBTable& t = Ready(DM().cbtblTrades);
  if (portfolioId != 0) {
    t.SetFilter("PORT_ID=" + IntToStr(portfolioId));
    t.SetFiltered(true);
  }
  SelectTag(t, "TRADE_ID");
  for (t.First(); !t.Eof(); t.Next()) {
    std::unique_ptr<TTradeBase> trade =
        TPortfolioInterface::MakeTradeOfType(static_cast<std::uint8_t>(Int(t, "TRADE_TYP")));
    ReadTradeRow(t, *trade);
    if (trade->Kind == trStock) trade->InstrumentText = "Stock";
    if (trade->Kind == trOption) trade->InstrumentText = "Option";
    if (trade->Kind == trFuture) trade->InstrumentText = "Future";
    list.Add(std::move(trade));
  }
  return true;
}

bool TPortfolioDatabaseCB::DeleteTrade(std::int32_t tradeId, bool deleteTransactions) {
  try {
    if (deleteTransactions) DeleteTransactionsOf(tlkTrade, tradeId);
    TdmMain& dm = DM();
    // Every row counts, whatever filter a list left on.
    TCBTable& trans = Ready(dm.cbtblTransactions);
    if (SeekId(trans, "TRADE_ID", tradeId)) return false;
    TCBTable& t = Ready(dm.cbtblTrades);
    if (SeekId(t, "TRADE_ID", tradeId)) t.Delete();
    return true;
  } catch (...) {
    return false;
  }
}

std::int32_t TPortfolioDatabaseCB::GetPortfolioTradeOfType(std::int32_t accountId, std::int32_t portfolioId,
                                                           std::uint8_t tradeType) {
  TCBTable& t = Ready(DM().cbtblTrades);
  t.SetFilter("PORT_ID=" + IntToStr(portfolioId));
  t.SetFiltered(true);
  for (t.First(); !t.Eof(); t.Next())
    if (Int(t, "TRADE_TYP") == tradeType) return Int(t, "TRADE_ID");
  if (tradeType != PortfolioBinTradeType) return 0;
  TTrade bin;
  bin.AccountID = accountId;
  bin.PortfolioID = portfolioId;
  bin.Kind = PortfolioBinTradeType;
  bin.TradeID = NewTradeID;
  bin.Description = "Portfolio Bin";
  return bin.Save() ? bin.TradeID : 0;
}

void TPortfolioDatabaseCB::MakeUniqueTradeDescription(const std::string& base, std::string& description) {
  description = base;
  TCBTable& t = Ready(DM().cbtblTrades);
  SelectTag(t, "DESC");
  for (int n = 1; t.Seek(description) && t.RecNo() != 0 && Text(t, "DESC") == description; ++n)
    description = base + " " + IntToStr(n);
}

bool TPortfolioDatabaseCB::TradeDescriptionExists(const std::string& description, std::int32_t idToIgnore) {
  TCBTable& t = Ready(DM().cbtblTrades);
  SelectTag(t, "DESC");
  if (!t.Seek(description) || t.RecNo() == 0) return false;
  for (; !t.Eof(); t.Next())
    if (SameText(Text(t, "DESC"), description) && Int(t, "TRADE_ID") != idToIgnore) return true;
  return false;
}

// ---------------------------------------------------------------------------

TPortfolioDatabaseCB* PortfolioDatabaseCB() {
  static TPortfolioDatabaseCB instance;
  return &instance;
}

namespace {
// What the portfolio model reads of the symbols and main stores.
class TStoresSymbolSource : public IPortfolioSymbolSource {
public:
  bool GetContractSpec(const TSymbolRec& symbol, double& pointSize, double& pointValue,
                       std::string& pointCurrency) override {
    try {
      SymbolsDatabase->GetPointInfo(symbol, pointSize, pointValue, pointCurrency);
      return pointSize != 0;
    } catch (const Exception&) {
      return false;
    }
  }
  double ConvertPrice(const std::string& toCurrency, const std::string& pointCurrency, double pointValue,
                      double pointSize, double price) override {
    return ConvertMoveValueChecked(toCurrency, pointCurrency, price, pointSize, pointValue).Value;
  }
  bool GetRate(const std::string& from, const std::string& to, double& rate) override {
    try {
      TCrossRateList* rates = MainDatabase->CrossRates();
      return rates && rates->GetRate(from, to, rate);
    } catch (const Exception&) {
      return false;
    }
  }
  bool KnowsSymbol(const TSymbolRec& symbol) override {
    try {
      return SymbolsDatabase->SymbolExists(symbol);
    } catch (const Exception&) {
      return false;
    }
  }
  void CompleteSymbol(TSymbolRec& symbol) override {
    try {
      SymbolsDatabase->CompleteSymbolRec(symbol);
    } catch (const Exception&) {
    }
  }
  bool LoadDividends(const TSymbolRec& symbol, TDateTime from, std::vector<TTradeDividend>& dividends) override {
    TDividendList list;
    try {
      if (!SymbolsDatabase || !SymbolsDatabase->GetDividends(list, symbol, from, 0)) return false;
    } catch (const std::exception&) {
      return false;
    }
    for (int i = 0; i < list.Count(); ++i)
      dividends.push_back({list.GetDividend(i)->ExDate, list.GetDividend(i)->Amount});
    return true;
  }
};

}  // namespace

void InstallPortfolioStore() {
  PortfolioDatabase = PortfolioDatabaseCB();
  static TStoresSymbolSource symbols;
  SetPortfolioSymbolSource(&symbols);
  SetPortfolioDefaultCurrencySource([] { return BaseCurrency(); });
  // Portfolio prices come from the default price database.
  SetPortfolioPriceLookup([](const TSymbolRec& symbol, TDateTime date, double& close, TDateTime& recordDate) {
    TPriceRecordValues record;
    if (!PriceDataLink().RecordAt || !PriceDataLink().RecordAt(symbol, date, record)) return false;
    close = record.Value("Close");
    recordDate = record.Date;
    return true;
  });
}

}  // namespace mivo
