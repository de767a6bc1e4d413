#include "portfolio/PortfolioInterface.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/MivoKinds.h"
#include "core/QuoteDataUnit.h"
#include "core/RemoteData.h"
#include "portfolio/PortfolioDatabaseUnit.h"

namespace mivo {

namespace {

IPortfolioDialogProvider* dialogProvider = nullptr;
IPortfolioWindowHost* windowHost = nullptr;
std::int32_t temporaryCounter = -10;
std::int32_t strategyCounter = 1;

TPortfolioPriceLookup& PriceLookup() {
  static TPortfolioPriceLookup lookup;
  return lookup;
}

std::unique_ptr<TPortfolioInterface>& Installed() {
  static std::unique_ptr<TPortfolioInterface> instance = std::make_unique<TPortfolioInterface>();
  return instance;
}

bool IsFutureText(const std::string& instrument) { return InstrumentTypeFromText(instrument) == itFuture; }

void FillInstrument(TPersistedTransactionBase& stored) {
  if (!stored.Symbol.Instrument.empty() || stored.Symbol.Symbol.empty()) return;
  try {
    std::string instrument;
    PortfolioDatabase->GetSymbolInstrument(stored.Symbol.Symbol, instrument);
    stored.SetInstrument(instrument);
  } catch (const std::exception&) {
  }
}

// Which fields a simple transaction dialog writes back.
enum : unsigned {
  kDate = 1,
  kTotal = 2,
  kCurrency = 4,
  kSymbol = 8,
  kQuantity = 16,
  kPrice = 32,
  kOldQuantity = 64,
  kDescription = 128,
  kInstrumentOfCode = 256,
  // A split's ratio keeps its fraction (3 for 2 is 1.5 for 1).
  kRatio = 512,
};

void CopySymbolFields(const TPersistedTransactionBase& from, TPersistedTransactionBase& to, unsigned fields) {
  to.Symbol.Symbol = from.Symbol.Symbol;
  to.Symbol.Exchange = from.Symbol.Exchange;
  to.Symbol.Occurrence = from.Symbol.Occurrence;
  to.Symbol.Instrument = from.Symbol.Instrument;
  if (fields & kInstrumentOfCode) {
    to.Symbol.Instrument.clear();
    FillInstrument(to);
  }
  if (fields & kDescription) {
    to.Symbol.Description = from.Symbol.Description;
    if (IPortfolioSymbolSource* source = PortfolioSymbolSource()) source->CompleteSymbol(to.Symbol);
  }
}

// The entered values of a simple dialog into a row; totals of the "out"
// kinds are stored negative.
void WriteEntered(const TPersistedTransactionBase& entered, TPersistedTransactionBase& row, unsigned fields,
                  bool negative) {
  if (fields & kSymbol) CopySymbolFields(entered, row, fields);
  if (fields & kDate) row.FillDate = entered.FillDate;
  if (fields & kQuantity) row.FillQuantity = std::trunc(entered.FillQuantity);
  if (fields & kPrice) row.FillPrice = entered.FillPrice;
  if (fields & kRatio) row.FillQuantity = entered.FillQuantity;
  if (fields & kOldQuantity) row.OldQuantity = entered.OldQuantity;
  if (fields & kTotal) row.Total = negative ? -std::fabs(entered.Total) : entered.Total;
  if (fields & kCurrency) row.Currency = entered.Currency;
}

struct TSimpleDialog {
  const char* Dialog;
  const char* Caption;
  int Help;
  unsigned Fields;
  bool Negative;
  bool CashOut;
};

// Edits a row through a simple dialog and saves it.
bool EditSimple(TTransBase& t, const TSimpleDialog& kind) {
  TPortfolioDialog d;
  d.Dialog = kind.Dialog;
  d.Caption = kind.Caption;
  d.HelpContext = kind.Help;
  d.CashOut = kind.CashOut;
  d.Values = t.Stored();
  if (kind.Negative) d.Values.Total = std::fabs(d.Values.Total);
  if (!dialogProvider || dialogProvider->Execute(d) != mrOk) return false;
  WriteEntered(d.Values, t.Stored(), kind.Fields, kind.Negative);
  t.SetModified(true);
  if (t.Save()) return true;
  ReportNotStored("The changed transaction");
  return false;
}

const TSimpleDialog kCashIn{"Transfer Cash", "Transfer Cash", 0, kDate | kTotal | kCurrency, false, false};
const TSimpleDialog kCashOut{"Transfer Cash", "Transfer Cash", 0, kDate | kTotal | kCurrency, true, true};
const TSimpleDialog kDividendIncome{"Dividend Income", "Dividend Income", 0,
                                    kSymbol | kDescription | kDate | kTotal | kCurrency, false, false};
const TSimpleDialog kDividendReinvestment{
    "Dividend Reinvestment", "Dividend Reinvestment", 0,
    kSymbol | kDescription | kDate | kQuantity | kPrice | kTotal | kCurrency, false, false};
const TSimpleDialog kInterestExpense{"Interest Transaction", "Interest Expense", 0, kDate | kTotal | kCurrency, true,
                                     false};
const TSimpleDialog kInterestIncome{"Interest Transaction", "Interest Income", 0, kDate | kTotal | kCurrency, false,
                                    false};
const TSimpleDialog kStockSplit{"Enter Stock Split", "Enter Stock Split", 0,
                                kSymbol | kDescription | kDate | kRatio | kOldQuantity, false, false};
const TSimpleDialog kTransferIn{"Transfer Stock", "Transfer Stock In", 0,
                                kSymbol | kInstrumentOfCode | kDescription | kDate | kPrice | kQuantity | kTotal |
                                    kCurrency,
                                false, false};
const TSimpleDialog kTransferOut{"Transfer Stock", "Transfer Stock Out", 0,
                                 kSymbol | kInstrumentOfCode | kDescription | kDate | kPrice | kQuantity | kTotal |
                                     kCurrency,
                                 true, false};

// A new row of the type from a simple dialog, saved; nil on cancel.
TPersistedTransactionBase* NewSimple(const TSimpleDialog& kind, std::uint8_t type, std::int32_t portfolioId,
                                     std::int32_t accountId, const std::string& currency, bool adjustBalance,
                                     std::int32_t tradeId, unsigned extraFields = 0) {
  TPortfolioDialog d;
  d.Dialog = kind.Dialog;
  d.Caption = kind.Caption;
  d.NewMode = true;
  d.CashOut = kind.CashOut;
  d.Values.Currency = currency;
  d.Values.FillDate = Today();
  d.Values.PortfolioID = portfolioId;
  d.Values.AccountID = accountId;
  if (!dialogProvider || dialogProvider->Execute(d) != mrOk) return nullptr;
  auto row = std::make_unique<TPersistedTransaction>();
  row->TransType = type;
  row->PortfolioID = portfolioId;
  row->AccountID = accountId;
  row->TradeID = tradeId;
  row->AdjustAccountBalance = adjustBalance;
  row->FillType = 3;
  row->Status = fsFilled;
  WriteEntered(d.Values, *row, (kind.Fields & ~kDescription) | extraFields, kind.Negative);
  return TPortfolioInterface::SaveNewForCaller(std::move(row));
}

// The portfolio bin of the portfolio, made when missing.
std::int32_t PortfolioBin(std::int32_t accountId, std::int32_t portfolioId) {
  try {
    return PortfolioDatabase->GetPortfolioTradeOfType(accountId, portfolioId, PortfolioBinTradeType);
  } catch (const std::exception&) {
    return NoTradeID;
  }
}

// The texts of the account dialog, both ways; a broker's account keeps its name.
void AccountToDialog(const TAccount& a, TPortfolioDialog& d) {
  d.Dialog = "Edit Account";
  d.EditedID = a.ID;
  d.LinkName = a.DorvanaName;
  d.NameLocked = !a.Broker.empty();
  d.Name = a.Name;
  d.Description = a.Description;
  d.AccountNumber = a.AccountNumber;
  d.Currency = a.Currency;
  d.Contact = a.Contact;
  d.PhoneNumber = a.PhoneNumber;
  d.Comments = a.Comments;
}

void AccountFromDialog(const TPortfolioDialog& d, TAccount& a) {
  if (!d.NameLocked) a.Name = d.Name;
  a.Description = d.Description;
  a.AccountNumber = d.AccountNumber;
  a.Currency = d.Currency;
  a.Contact = d.Contact;
  a.PhoneNumber = d.PhoneNumber;
  a.Comments = d.Comments;
}

void PortfolioToDialog(const TPortfolio& p, TPortfolioDialog& d) {
  d.Dialog = "Edit Portfolio";
  d.EditedID = p.ID;
  d.NameLocked = !p.Broker.empty();
  d.Name = p.Name;
  d.Description = p.Description;
  d.TypeName = p.Type;
  d.AccountID = p.DefaultAccountID;
  d.Currency = p.DefaultCurrency;
}

void PortfolioFromDialog(const TPortfolioDialog& d, TPortfolio& p) {
  if (!d.NameLocked) p.Name = d.Name;
  p.Description = d.Description;
  p.Type = d.TypeName;
  p.DefaultAccountID = d.AccountID;
  p.DefaultCurrency = d.Currency;
}

// The transaction dialog in new mode for a portfolio.
void PresetNew(TPortfolioDialog& d, const TPortfolioBase* portfolio, const std::string& currency) {
  d.Dialog = "Edit Transaction";
  d.Caption = "Enter Transaction";
  d.NewMode = true;
  d.Values.Currency = currency;
  d.Values.AccountID = portfolio ? portfolio->DefaultAccountID : -1;
  d.Values.PortfolioID = portfolio ? portfolio->ID : -1;
  const auto* ordinary = dynamic_cast<const TPortfolio*>(portfolio);
  d.ChooseTrade = ordinary && ordinary->NewTransactionFlag != 0;
  d.Values.FillDate = Today();
}

// A new row from what the dialog holds, not yet written.
std::unique_ptr<TPersistedTransaction> RowFrom(const TPortfolioDialog& d, bool orderFromFill) {
  auto row = std::make_unique<TPersistedTransaction>();
  static_cast<TPersistedTransactionBase&>(*row) = d.Values;
  row->ID = 0;
  row->TransID = -1;
  if (orderFromFill) {
    row->OrderDate = row->FillDate;
    row->OrderPrice = row->FillPrice;
    row->OrderQuantity = static_cast<std::int32_t>(row->FillQuantity);
    row->AdjustAccountBalance = true;
  }
  return row;
}

const char* const kNotSaved = "The new entry could not be saved.";

// A new row or trade the store refused: what the user entered is not kept.
void ReportNewEntryNotStored() {
  std::string reason = PortfolioDatabase ? PortfolioDatabase->WriteError() : std::string();
  if (reason.empty()) {
    MessageDlg(kNotSaved, mtInformation, {mbOK});
    return;
  }
  if (reason.back() == '.') reason.pop_back();
  MessageDlg("The new entry could not be saved: " + reason + ".", mtError, {mbOK});
}

}  // namespace

IPortfolioDialogProvider* SetPortfolioDialogProvider(IPortfolioDialogProvider* provider) {
  std::swap(dialogProvider, provider);
  return provider;
}

IPortfolioWindowHost* SetPortfolioWindowHost(IPortfolioWindowHost* host) {
  std::swap(windowHost, host);
  return host;
}

void SetPortfolioPriceLookup(TPortfolioPriceLookup lookup) { PriceLookup() = std::move(lookup); }

TPortfolioInterface& TPortfolioInterface::Instance() { return *Installed(); }

void TPortfolioInterface::Install(std::unique_ptr<TPortfolioInterface> replacement) {
  Installed() = replacement ? std::move(replacement) : std::make_unique<TPortfolioInterface>();
}

// ---------------------------------------------------------------------------
// Factories

std::unique_ptr<TTransBase> TPortfolioInterface::WrapTransaction(TPersistedTransactionBase* stored,
                                                                 bool /*optionFlag*/) {
  if (!stored) return nullptr;
  FillInstrument(*stored);
  return MakeTransactionWrapperByKind(stored);
}

std::unique_ptr<TTransBase> TPortfolioInterface::LoadTransaction(std::int32_t id, bool optionFlag) {
  return WrapTransaction(GetStoredTransaction(id), optionFlag);
}

TPersistedTransactionBase* TPortfolioInterface::GetStoredTransaction(std::int32_t id) {
  TRepository& r = Repository();
  if (r.IndexOfClassAndID<TPersistedTransaction>(id) >= 0) return r.AcquireByID<TPersistedTransaction>(id);
  // A temporary id lives only in the repository: gone means gone.
  if (id <= 0) return nullptr;
  TPersistedTransaction* stored = r.AcquireByID<TPersistedTransaction>(id);
  bool read = false;
  try {
    read = stored->Load(id);
  } catch (const std::exception&) {
    read = false;
  }
  if (read) return stored;
  r.ReleaseObject(stored);
  return nullptr;
}

std::unique_ptr<TTradeBase> TPortfolioInterface::CreateTradeForKind(int kind) {
  if (kind == trFuture) return std::make_unique<TFutureTrade>();
  return std::make_unique<TTrade>();
}

std::unique_ptr<TTradeBase> TPortfolioInterface::CreateTradeForTransaction(const TTransBase& t) {
  return CreateTradeForStored(t.Stored());
}

std::unique_ptr<TTradeBase> TPortfolioInterface::CreateTradeForStored(const TPersistedTransactionBase& stored) {
  if (IsFutureText(stored.Symbol.Instrument)) return std::make_unique<TFutureTrade>();
  return std::make_unique<TTrade>();
}

std::unique_ptr<TOpenPosition> TPortfolioInterface::CreateOpenPositionForTrade(const TTradeBase& trade) {
  if (trade.Kind == trFuture || IsFutureText(trade.InstrumentText)) return std::make_unique<TFutureOpenPosition>();
  return std::make_unique<TOpenPosition>();
}

std::unique_ptr<TOpenPosition> TPortfolioInterface::CreateOpenPositionForTransaction(const TTransBase& t) {
  if (IsFutureText(t.GetInstrument())) return std::make_unique<TFutureOpenPosition>();
  return std::make_unique<TOpenPosition>();
}

std::int32_t TPortfolioInterface::NextTemporaryID() { return temporaryCounter--; }
std::int32_t TPortfolioInterface::NextStrategyNumber() { return strategyCounter++; }

void TPortfolioInterface::ResetCounters() {
  temporaryCounter = -10;
  strategyCounter = 1;
}

// ---------------------------------------------------------------------------
// Helpers

bool TPortfolioInterface::Ask(TPortfolioDialog& dialog) {
  return dialogProvider && dialogProvider->Execute(dialog) == mrOk;
}

bool TPortfolioInterface::OpenWindow(TPortfolioWindowRequest request) {
  if (!windowHost) return false;
  if (request.PassLockFlag) return windowHost->Open(request);
  windowHost->BeginUpdate();
  bool opened = false;
  try {
    opened = windowHost->Open(request);
  } catch (...) {
    windowHost->EndUpdate();
    throw;
  }
  windowHost->EndUpdate();
  return opened;
}

void TPortfolioInterface::NotifyWindows(std::int32_t code, const std::string& data) {
  if (windowHost) windowHost->NotifyWindows(code, data);
}

TPersistedTransactionBase* TPortfolioInterface::SaveNewForCaller(std::unique_ptr<TPersistedTransactionBase> row) {
  row->KeepWhenSaved = true;
  if (!row->Save()) {
    // The user's entry is gone: say so and why rather than drop it silently.
    ReportNewEntryNotStored();
    return nullptr;
  }
  return row.release();
}

std::int32_t TPortfolioInterface::SaveOrKeep(std::unique_ptr<TPersistedTransactionBase> row, bool save) {
  TRepository& r = Repository();
  if (save) {
    TPersistedTransactionBase* kept = SaveNewForCaller(std::move(row));
    if (!kept) return 0;
    const std::int32_t id = kept->TransID;
    r.ReleaseObject(kept);  // the portfolios that show it hold their own
    return id;
  }
  row->TransID = row->ID = NextTemporaryID();
  TPersistedTransactionBase* kept = row.release();
  r.AddObject(kept);
  r.AcquireObject(kept);
  return kept->TransID;
}

// ---------------------------------------------------------------------------
// Editing

bool TPortfolioInterface::EditTradeTransaction(TTransBase& t, bool save, bool symbolSelectable) {
  TPortfolioDialog d;
  d.Dialog = "Edit Transaction";
  d.Caption = "Edit Transaction";
  d.Values = t.Stored();
  d.SymbolSelectable = symbolSelectable;
  d.SelectVisible = symbolSelectable;
  if (!Ask(d)) return false;
  t.Stored() = d.Values;
  t.SetModified(true);
  if (!save || t.Save()) return true;
  ReportNotStored("The changed transaction");
  return false;
}

bool TPortfolioInterface::EditCashIn(TTransBase& t) { return EditSimple(t, kCashIn); }
bool TPortfolioInterface::EditCashOut(TTransBase& t) { return EditSimple(t, kCashOut); }
bool TPortfolioInterface::EditDividendIncome(TTransBase& t) { return EditSimple(t, kDividendIncome); }
bool TPortfolioInterface::EditDividendReinvestment(TTransBase& t) { return EditSimple(t, kDividendReinvestment); }
bool TPortfolioInterface::EditInterestExpense(TTransBase& t) { return EditSimple(t, kInterestExpense); }
bool TPortfolioInterface::EditInterestIncome(TTransBase& t) { return EditSimple(t, kInterestIncome); }
bool TPortfolioInterface::EditStockSplit(TTransBase& t) { return EditSimple(t, kStockSplit); }
bool TPortfolioInterface::EditTransferStockIn(TTransBase& t) { return EditSimple(t, kTransferIn); }
bool TPortfolioInterface::EditTransferStockOut(TTransBase& t) { return EditSimple(t, kTransferOut); }

bool TPortfolioInterface::EditTransaction(TTransBase& t, bool save, bool symbolSelectable) {
  switch (t.GetTransType() & 0x7F) {
    case ttBuy:
    case ttSell: return EditTradeTransaction(t, save, symbolSelectable);
    case ttTransferStockIn: return EditTransferStockIn(t);
    case ttTransferStockOut: return EditTransferStockOut(t);
    case ttStockSplit: return EditStockSplit(t);
    case ttCashIn: return EditCashIn(t);
    case ttCashOut: return EditCashOut(t);
    case ttDividendReInvestment: return EditDividendReinvestment(t);
    case ttDividendIncome: return EditDividendIncome(t);
    case ttInterestIncome: return EditInterestIncome(t);
    case ttInterestExpense: return EditInterestExpense(t);
    default: return false;
  }
}

bool TPortfolioInterface::EditAccount(TAccount& account) {
  TPortfolioDialog d;
  AccountToDialog(account, d);
  d.HelpContext = 13518;
  if (!Ask(d)) return false;
  AccountFromDialog(d, account);
  return account.Save();
}

bool TPortfolioInterface::EditPortfolio(TPortfolio& portfolio) {
  TPortfolioDialog d;
  PortfolioToDialog(portfolio, d);
  d.HelpContext = 13515;
  if (!Ask(d)) return false;
  PortfolioFromDialog(d, portfolio);
  const bool saved = portfolio.Save();
  if (saved) NotifyWindows(40, IntToStr(portfolio.ID) + ";" + portfolio.Name);
  return saved;
}

// ---------------------------------------------------------------------------
// Accounts and portfolios

std::unique_ptr<TAccount> TPortfolioInterface::NewAccount() {
  auto account = std::make_unique<TAccount>();
  TPortfolioDialog d;
  AccountToDialog(*account, d);
  d.NewMode = true;
  d.HelpContext = 13510;
  if (!Ask(d)) return nullptr;
  AccountFromDialog(d, *account);
  account->DorvanaName = d.LinkName;
  if (!account->Save()) {
    MessageDlg(kNotSaved, mtInformation, {mbOK});
    return nullptr;
  }
  return account;
}

bool TPortfolioInterface::NewAccountOrPortfolio(bool& isAccount, std::unique_ptr<TAccount>& account,
                                                std::unique_ptr<TPortfolio>& portfolio) {
  TPortfolioDialog d;
  d.Dialog = "New Account or Portfolio";
  if (!Ask(d)) return false;
  isAccount = d.IsAccount;
  if (isAccount) {
    account = NewAccount();
    return account != nullptr;
  }
  portfolio = NewPortfolio();
  return portfolio != nullptr;
}

std::unique_ptr<TPortfolio> TPortfolioInterface::NewPortfolio() {
  auto portfolio = std::make_unique<TPortfolio>();
  TPortfolioDialog d;
  PortfolioToDialog(*portfolio, d);
  d.NewMode = true;
  d.HelpContext = 13505;
  if (!Ask(d)) return nullptr;
  PortfolioFromDialog(d, *portfolio);
  if (!portfolio->Save()) {
    MessageDlg(kNotSaved, mtInformation, {mbOK});
    return nullptr;
  }
  return portfolio;
}

bool TPortfolioInterface::DeleteAccount(TAccount& account) {
  if (MessageDlg("Are you sure you wish to Delete this Account?\rWARNING : All Portfolios and Transactions "
                 "associated with this Account will also be deleted.",
                 mtWarning, {mbYes, mbNo}) != mrYes)
    return false;
  if (!account.Delete()) {
    MessageDlg("Unable to Delete the specified Account.", mtInformation, {mbOK});
    return false;
  }
  NotifyWindows(52, IntToStr(account.ID));
  return true;
}

bool TPortfolioInterface::DeletePortfolio(TPortfolio& portfolio) {
  if (MessageDlg("Are you sure you wish to Delete this Portfolio?\rWARNING : All Transactions associated with this "
                 "Portfolio will also be deleted.",
                 mtWarning, {mbYes, mbNo}) != mrYes)
    return false;
  if (!portfolio.Delete()) {
    MessageDlg("Unable to Delete the specified Portfolio.", mtInformation, {mbOK});
    return false;
  }
  NotifyWindows(44, IntToStr(portfolio.ID));
  return true;
}

bool TPortfolioInterface::DeleteTransaction(TTransBase* t) {
  if (!t) return false;
  TPortfolioDialog d;
  d.Dialog = "Delete Transaction";
  d.HelpContext = 13565;
  d.Values = t->Stored();
  if (!Ask(d)) return false;
  return t->Delete();
}

bool TPortfolioInterface::DeleteTradeByID(std::int32_t tradeId, bool ask) {
  if (ask) {
    TPortfolioDialog d;
    d.Dialog = "Delete Transaction";
    d.HelpContext = 13560;
    d.TradeMode = true;
    d.Values.TradeID = tradeId;
    if (!Ask(d)) return false;
  }
  bool deleted = false;
  try {
    deleted = PortfolioDatabase->DeleteTrade(tradeId, true);
  } catch (const std::exception&) {
    deleted = false;
  }
  if (deleted) NotifyWindows(47, IntToStr(tradeId));
  return deleted;
}

bool TPortfolioInterface::LoadOptionStrategies(TPortfolio& strategies) {
  try {
    return PortfolioDatabase->OpenPortfolioOfType(strategies, 1, "Option Strategies", false);
  } catch (const std::exception&) {
    return false;
  }
}

bool TPortfolioInterface::LoadPortfolioDescs(TPortfoliosArray& descs, TPortfolioKindSet kinds) {
  try {
    return PortfolioDatabase->ReadPortfolioDescs(descs, kinds);
  } catch (const std::exception&) {
    return false;
  }
}

bool TPortfolioInterface::PromptTradeName(std::string& name, std::int32_t tradeId) {
  name = Trim(name);
  if (tradeId == NewTradeID) {
    std::string unique;
    PortfolioDatabase->MakeUniqueTradeDescription(name, unique);
    name = unique;
  }
  for (;;) {
    std::string answer = name;
    if (!InputQuery("Enter Name", "Enter a name for this analysis:", answer)) return false;
    answer = Trim(answer);
    if (PortfolioDatabase->TradeDescriptionExists(answer, tradeId)) {
      MessageDlg("A Trade with that name already exists. Please use another.", mtInformation, {mbOK});
      name = answer;
      continue;
    }
    name = answer;
    return true;
  }
}

// ---------------------------------------------------------------------------
// New transactions

std::int32_t TPortfolioInterface::NewTransactionToday(TPortfolio* portfolio, std::int32_t tradeId,
                                                      const TSymbolRec& symbol, const std::string& currency) {
  return NewTransaction(portfolio, tradeId, 0, symbol, currency, 0, Today(), false, true, true);
}

std::int32_t TPortfolioInterface::NewTransaction(TPortfolioBase* portfolio, std::int32_t tradeId,
                                                 std::int32_t legId, const TSymbolRec& symbol,
                                                 const std::string& currency, int type, TDateTime date, bool locked,
                                                 bool save, bool symbolSelectable) {
  TPortfolioDialog d;
  PresetNew(d, portfolio, currency);
  d.Values.TradeID = tradeId;
  d.Values.Symbol = symbol;
  d.Locked = locked;
  d.Values.FillDate = d.Values.OrderDate = date;
  d.Values.TransType = type == ttSell ? ttSell : ttBuy;
  d.Values.Exit = false;
  d.SymbolSelectable = symbolSelectable;
  if (!Ask(d)) return 0;
  std::unique_ptr<TPersistedTransaction> row = RowFrom(d, false);
  if (!d.ChooseTrade) row->TradeID = tradeId;
  if (portfolio) {
    row->PortfolioID = portfolio->ID;
    row->AccountID = portfolio->DefaultAccountID;
  }
  row->NewTradeType = TradeKindOf(row->Symbol.Instrument, portfolio);
  row->LegID = legId;
  return SaveOrKeep(std::move(row), save);
}

std::int32_t TPortfolioInterface::NewTransactionForUnderlying(TPortfolioBase* portfolio, TTradeBase* trade,
                                                              const TSymbolRec& underlying,
                                                              const std::string& currency, int type, bool optionMode,
                                                              std::int32_t legId, bool save) {
  TPortfolioDialog d;
  PresetNew(d, portfolio, currency);
  if (trade) d.Values.TradeID = trade->TradeID;
  d.Values.TransType = static_cast<std::uint8_t>(type == ttSell ? ttSell : ttBuy);
  d.OptionMode = optionMode && InstrumentTypeFromText(underlying.Instrument) != itOption;
  d.Underlying = underlying;
  d.Values.Symbol = underlying;
  d.TradeKind = trOption;
  d.SelectVisible = true;
  if (!Ask(d)) return 0;
  std::unique_ptr<TPersistedTransaction> row = RowFrom(d, true);
  row->LegID = legId;
  row->NewTradeType = TradeKindOf(row->Symbol.Instrument, portfolio);
  std::unique_ptr<TTradeBase> made;
  TTradeBase* newTrade = nullptr;
  if (row->TradeID == NewTradeID) {
    if (!trade) {
      made = CreateTradeForStored(*row);
      trade = made.get();
    }
    newTrade = trade;
    newTrade->TradeID = NewTradeID;
    newTrade->PortfolioID = row->PortfolioID;
    newTrade->AccountID = row->AccountID;
    newTrade->Currency = portfolio ? portfolio->DefaultCurrency : currency;
    newTrade->Kind = row->NewTradeType;
    newTrade->Exchange = row->Symbol.Exchange;
    newTrade->SymbolCode = newTrade->Kind == trOption           ? "Option"
                           : newTrade->Kind == trOptionStrategy ? "Option Strategy"
                                                                : row->Symbol.Symbol;
  }
  if (save && newTrade) {
    auto* own = dynamic_cast<TTrade*>(newTrade);
    const bool written = own ? own->Save(false) : newTrade->Save();
    if (!written) {
      ReportNewEntryNotStored();
      return 0;
    }
    row->TradeID = newTrade->TradeID;
  }
  return SaveOrKeep(std::move(row), save);
}

std::int32_t TPortfolioInterface::NewTransactionWithTrade(TPortfolioBase* portfolio, TTradeBase* trade) {
  return NewTransactionForUnderlying(portfolio, trade, TSymbolRec(), PortfolioDefaultCurrency(), 0, false, 0, true);
}

std::int32_t TPortfolioInterface::NewOptionTransaction(TPortfolioBase* portfolio, TTradeBase* trade,
                                                       const TSymbolRec& option, const TSymbolRec& optionUnderlying,
                                                       bool save, bool symbolSelectable) {
  TPortfolioDialog d;
  PresetNew(d, portfolio, portfolio ? portfolio->DefaultCurrency : PortfolioDefaultCurrency());
  d.Values.TransType = ttBuy;
  d.Values.Symbol = option;
  d.Underlying = optionUnderlying;
  d.TradeKind = trOption;
  d.SymbolSelectable = symbolSelectable;
  if (trade) d.Values.TradeID = trade->TradeID;
  if (!Ask(d)) return 0;
  std::unique_ptr<TPersistedTransaction> row = RowFrom(d, true);
  row->NewTradeType = d.TradeKind;
  if (save && row->TradeID == NewTradeID && trade) {
    auto* own = dynamic_cast<TTrade*>(trade);
    if (!(own ? own->Save(false) : trade->Save())) {
      ReportNewEntryNotStored();
      return 0;
    }
    row->TradeID = trade->TradeID;
  }
  return SaveOrKeep(std::move(row), save);
}

bool TPortfolioInterface::CancelOrder(TTransBase& t) {
  if (MessageDlg("Are you sure you wish to cancel this Order?", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return false;
  if (t.Cancel(Today())) return true;
  ReportNotStored("The cancelled order " + t.GetSymbol().Symbol);
  return false;
}

TPersistedTransactionBase* TPortfolioInterface::NewCashIn(std::int32_t portfolioId, std::int32_t accountId,
                                                          const std::string& currency) {
  return NewSimple(kCashIn, ttCashIn, portfolioId, accountId, currency, true, NoTradeID);
}

TPersistedTransactionBase* TPortfolioInterface::NewCashOut(std::int32_t portfolioId, std::int32_t accountId,
                                                           const std::string& currency) {
  return NewSimple(kCashOut, ttCashOut, portfolioId, accountId, currency, true, NoTradeID);
}

TPersistedTransactionBase* TPortfolioInterface::NewDividendIncome(std::int32_t portfolioId, std::int32_t accountId,
                                                                  const std::string& currency) {
  return NewSimple(kDividendIncome, ttDividendIncome, portfolioId, accountId, currency, true, NoTradeID);
}

TPersistedTransactionBase* TPortfolioInterface::NewDividendReinvestment(std::int32_t portfolioId,
                                                                        std::int32_t accountId,
                                                                        const std::string& currency) {
  return NewSimple(kDividendReinvestment, ttDividendReInvestment, portfolioId, accountId, currency, false,
                   PortfolioBin(accountId, portfolioId));
}

TPersistedTransactionBase* TPortfolioInterface::NewInterestExpense(std::int32_t portfolioId, std::int32_t accountId,
                                                                   const std::string& currency) {
  return NewSimple(kInterestExpense, ttInterestExpense, portfolioId, accountId, currency, true, NoTradeID);
}

TPersistedTransactionBase* TPortfolioInterface::NewInterestIncome(std::int32_t portfolioId, std::int32_t accountId,
                                                                  const std::string& currency) {
  return NewSimple(kInterestIncome, ttInterestIncome, portfolioId, accountId, currency, true, NoTradeID);
}

TPersistedTransactionBase* TPortfolioInterface::NewStockSplit(std::int32_t portfolioId, std::int32_t accountId) {
  return NewSimple(kStockSplit, ttStockSplit, portfolioId, accountId, std::string(), false, NoTradeID);
}

TPersistedTransactionBase* TPortfolioInterface::NewTransferStockIn(std::int32_t portfolioId, std::int32_t accountId,
                                                                   const std::string& currency) {
  return NewSimple(kTransferIn, ttTransferStockIn, portfolioId, accountId, currency, false,
                   PortfolioBin(accountId, portfolioId), kDescription);
}

TPersistedTransactionBase* TPortfolioInterface::NewTransferStockOut(std::int32_t portfolioId, std::int32_t accountId,
                                                                    const std::string& currency) {
  return NewSimple(kTransferOut, ttTransferStockOut, portfolioId, accountId, currency, false,
                   PortfolioBin(accountId, portfolioId));
}

std::int32_t TPortfolioInterface::SelectAndCloseHolding(TTradeDetailBase& detail, bool save) {
  TPortfolioDialog d;
  d.Dialog = "Transaction Selection";
  detail.BuildHoldings();
  d.Holdings = detail.Holdings;
  if (!Ask(d) || d.Chosen < 0 || d.Chosen >= static_cast<int>(d.Holdings.size())) return 0;
  return CloseHolding(d.Holdings[static_cast<std::size_t>(d.Chosen)], save);
}

std::int32_t TPortfolioInterface::CloseHolding(const THolding& holding, bool save) {
  if (holding.Symbol.Symbol.empty()) return 0;
  TPortfolioDialog d;
  PresetNew(d, nullptr, holding.Currency);
  d.Values.AccountID = holding.AccountID;
  d.Values.PortfolioID = holding.PortfolioID;
  d.Values.TradeID = holding.TradeID;
  d.Values.Symbol = holding.Symbol;
  d.Values.FillDate = d.Values.OrderDate = Now();
  d.Values.FillQuantity = std::abs(holding.Quantity);
  d.Values.Exit = true;
  d.EntryExitEnabled = false;
  d.Values.TransType = holding.Quantity > 0 ? ttSell : ttBuy;
  d.ChooseTrade = false;
  if (!Ask(d)) return 0;
  std::unique_ptr<TPersistedTransaction> row = RowFrom(d, false);
  row->Exit = true;
  row->PortfolioID = holding.PortfolioID;
  row->AccountID = holding.AccountID;
  row->TradeID = holding.TradeID;
  row->AdjustAccountBalance = true;
  return SaveOrKeep(std::move(row), save);
}

bool TPortfolioInterface::FillOrder(TTransBase& order) {
  TPortfolioDialog d;
  d.Dialog = "Fill Order";
  d.HelpContext = 13540;
  d.Values = order.Stored();
  if (!Ask(d)) return false;
  TPersistedTransactionBase& row = order.Stored();
  auto rest = std::make_unique<TPersistedTransaction>();
  static_cast<TPersistedTransactionBase&>(*rest) = row;
  const TPersistedTransactionBase& e = d.Values;
  row.OrderDate = e.FillDate;
  row.OrderPrice = e.FillPrice;
  row.OrderQuantity = static_cast<std::int32_t>(e.FillQuantity);
  row.FillDate = DayNumber(e.FillDate);
  row.FillPrice = e.FillPrice;
  row.FillQuantity = e.FillQuantity;
  row.Commission = e.Commission;
  row.Fees = e.Fees;
  row.GST = e.GST;
  row.Total = e.Total;
  row.FillType = 3;
  row.Status = fsFilled;
  if (d.PartStaysOpen) {
    rest->ID = 0;
    rest->TransID = -1;
    rest->OrderQuantity = rest->OrderQuantity - static_cast<std::int32_t>(e.FillQuantity);
    rest->Total = rest->GetBrokerage() + rest->OrderQuantity * rest->OrderPrice;
    rest->FillQuantity = 0;
    const std::int32_t restId = SaveOrKeep(std::move(rest), true);
    if (restId == 0) return false;
    row.NextID = restId;
  }
  order.SetModified(true);
  return order.Save();
}

// ---------------------------------------------------------------------------
// Prices

double TPortfolioInterface::PriceAt(const TSymbolRec& symbol, TDateTime date) {
  TDateTime priceDate = 0;
  return GetLatestPrice(symbol, priceDate, date, true);
}

double TPortfolioInterface::GetLatestPrice(const TSymbolRec& symbol, TDateTime& priceDate, TDateTime asOfDate,
                                           bool localOnly) {
  priceDate = 0;
  double price = 0;
  if (PriceLookup()) {
    double close = 0;
    TDateTime date = 0;
    if (PriceLookup()(symbol, asOfDate, close, date)) {
      price = close;
      priceDate = date;
    }
  }
  if (!localOnly) {
    TQuoteValues quote;
    if (RemoteData()->GetLatestQuote(symbol, quote) && quote[qvTradeDateTime] > priceDate) {
      price = quote[qvLast];
      priceDate = quote[qvTradeDateTime];
    }
  }
  return price;
}

// ---------------------------------------------------------------------------
// Windows

namespace {
TPortfolioWindowRequest Window(std::int32_t usage, const std::string& classCaption, const std::string& caption,
                               int help = 0, bool passLockFlag = false) {
  TPortfolioWindowRequest r;
  r.Usage = usage;
  r.ClassCaption = classCaption;
  r.Caption = caption;
  r.HelpContext = help;
  r.PassLockFlag = passLockFlag;
  return r;
}

TSymbolRec SymbolOf(const std::string& code, const std::string& exchange, std::int32_t occurrence) {
  TSymbolRec r;
  r.Symbol = code;
  r.Exchange = exchange;
  r.Occurrence = occurrence;
  return r;
}
}  // namespace

void TPortfolioInterface::ShowAccountDetail(const TAccount& account) {
  TPortfolioWindowRequest r = Window(0, "Account Details", "Account Details - " + account.Name);
  r.AccountClone = [&account] { return account.Clone(); };
  OpenWindow(std::move(r));
}

void TPortfolioInterface::ShowPortfolioDetail(const TPortfolio& portfolio) {
  TPortfolioWindowRequest r = Window(0, "Portfolio Details", "Portfolio - " + portfolio.Name);
  r.PortfolioClone = [&portfolio] { return portfolio.Clone(); };
  OpenWindow(std::move(r));
}

void TPortfolioInterface::ShowTradeOptionQuotes(TTradeDetailBase* detail, const TSymbolRec* underlying,
                                                const std::string& text) {
  if (!underlying) return;
  TPortfolioWindowRequest r = Window(0, "Option Quotes", "Series", 14250);
  r.Symbol = *underlying;
  r.HasSymbol = true;
  r.TradeDetail = detail;
  r.Text = text;
  OpenWindow(std::move(r));
}

void TPortfolioInterface::ShowOptionAnalysis(TTradeDetailBase& detail, const std::string& viewName,
                                             bool saveAllowed, const std::vector<TTradeDetailBase*>& compared,
                                             const std::string& backTestStart) {
  std::string caption;
  if (detail.Trade->Kind == trOptionStrategy) {
    caption = detail.Trade->Description + " Analysis";
  } else {
    detail.Trade->GetShortTitle(caption);
  }
  TPortfolioWindowRequest r = Window(17, "Option Analysis", caption);
  r.TradeDetail = &detail;
  for (TTradeDetailBase* c : compared)
    if (c) r.Compared.push_back(c);
  r.SaveAllowed = saveAllowed;
  r.View = viewName;
  r.BackTestStart = backTestStart;
  OpenWindow(std::move(r));
}

void TPortfolioInterface::ShowSymbolOptionAnalysis(const TSymbolRec& symbol, const std::string& viewName) {
  TPortfolioWindowRequest r = Window(0, "Option Analysis", symbol.Symbol);
  r.Symbol = symbol;
  r.HasSymbol = true;
  r.View = viewName;
  OpenWindow(std::move(r));
}

void TPortfolioInterface::ShowOptionCrossTab(bool saveAllowed) {
  TPortfolioWindowRequest r = Window(17, "Option Analysis", std::string());
  r.SaveAllowed = saveAllowed;
  r.View = "CrossTab";
  OpenWindow(std::move(r));
}

void TPortfolioInterface::ShowOptionGraphs(const TSymbolRec* option) {
  TPortfolioWindowRequest r = Window(75, "Option Graphs", option ? option->Symbol + " Option Graphs" : "Option Graphs");
  if (option) {
    r.Symbol = *option;
    r.HasSymbol = true;
  }
  OpenWindow(std::move(r));
}

void TPortfolioInterface::ShowFairValueCalculator() { OpenWindow(Window(44, "Option Value", "Fair Value", 0, true)); }

void TPortfolioInterface::ShowFairValue(const TSymbolRec& symbol) {
  TPortfolioWindowRequest r = Window(0, "Option Value", "Fair Value", 0, true);
  r.Symbol = symbol;
  r.HasSymbol = true;
  OpenWindow(std::move(r));
}

void TPortfolioInterface::ShowWarrantCalculator() {
  OpenWindow(Window(24, "Warrant Value", "Warrant Value", 0, true));
}

void TPortfolioInterface::ShowOptionQuotes(const std::string& symbolCode, const std::string& exchange,
                                           std::int32_t occurrence) {
  TPortfolioWindowRequest r = Window(77, "Option Quotes", "Series", 2100);
  r.Symbol = SymbolOf(symbolCode, exchange, occurrence);
  r.HasSymbol = true;
  OpenWindow(std::move(r));
}

void TPortfolioInterface::ShowPositions(const std::string& symbolCode, const std::string& exchange,
                                        std::int32_t occurrence) {
  TPortfolioWindowRequest r = Window(84, "Positions", symbolCode + " Positions", 2100);
  r.Symbol = SymbolOf(symbolCode, exchange, occurrence);
  r.HasSymbol = true;
  r.View = "LoadDefaultSettings";
  OpenWindow(std::move(r));
}

void TPortfolioInterface::ShowWarrantsChain(const std::string& symbolCode, const std::string& exchange,
                                            std::int32_t occurrence) {
  TPortfolioWindowRequest r = Window(77, "Warrant Quotes", "Warrants Chain");
  r.Symbol = SymbolOf(symbolCode, exchange, occurrence);
  r.HasSymbol = IsValidSymbolRec(r.Symbol);
  OpenWindow(std::move(r));
}

void TPortfolioInterface::OpenPositionsFile(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) throw EPortfolioInterfaceError("File \"" + fileName + "\" not found!");
  TPortfolioWindowRequest r = Window(84, "Positions", "Series", 15600);
  r.File = fileName;
  OpenWindow(std::move(r));
}

void TPortfolioInterface::ShowSavedAnalyses() {
  if (windowHost) windowHost->ShowModal(0, "Saved Analyses");
}

void TPortfolioInterface::ShowMaintenanceTool() {
  if (windowHost) windowHost->ShowModal(49, "Database Maintenance Tool");
}

void TPortfolioInterface::ShowVolatilityCalculator() {
  OpenWindow(Window(113, "Option Volatility Calculator", "Product Volatility", 0, true));
}

void TPortfolioInterface::ShowValueCalculator() {
  OpenWindow(Window(0, "Value Calculator", "Value Calculator", 0, true));
}

void TPortfolioInterface::ShowEventsCalendar() {
  OpenWindow(Window(52, "Events Calendar", "Brenlow (Street Events)", 0, true));
}

}  // namespace mivo
