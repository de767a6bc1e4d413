#pragma once
// The one entry through which menus and windows create, edit, delete and
// show portfolio objects. It holds no widgets: its dialogs go through the
// dialog provider the portfolio windows install, its windows through the
// window host the shell installs. Without them a dialog answers "cancelled"
// and no window opens. Main thread only.
//
// The factories are class functions; every other operation is virtual on
// the one installed interface object (Instance), so a subsystem can replace
// single operations.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "portfolio/PortfolioClasses.h"

namespace mivo {

MIVO_DECLARE_EXCEPTION(EPortfolioInterfaceError, Exception);

// What a dialog is preset with and, on OK, what the user entered. One record
// serves every portfolio dialog; each reads the fields it shows.
struct TPortfolioDialog {
  std::string Dialog;   // "Edit Transaction", "Transfer Cash", "Dividend Income", ...
  std::string Caption;  // the title where the dialog has several
  int HelpContext = 0;
  bool NewMode = false;
  bool CashOut = false;  // "Transfer Cash": cash out instead of cash in
  TPersistedTransactionBase Values;
  bool Locked = false;
  bool SymbolSelectable = true;
  bool SelectVisible = false;
  bool ChooseTrade = false;
  bool OptionMode = false;
  bool EntryExitEnabled = true;
  std::uint8_t TradeKind = 0;
  TSymbolRec Underlying;
  // "Fill Order": part of the order stays open.
  bool PartStaysOpen = false;
  // "Transaction Selection": the holdings offered and the one chosen.
  THoldingArray Holdings;
  int Chosen = -1;
  // "Edit Account", "Edit Portfolio", "New Account or Portfolio".
  bool NameLocked = false;
  bool IsAccount = false;
  std::string Name, Description, AccountNumber, Currency, Contact, PhoneNumber, Comments, LinkName, TypeName;
  std::int32_t AccountID = -1;
  // The account or portfolio being edited (-1 for a new one): its own name is no clash.
  std::int32_t EditedID = -1;
  // "Delete Transaction": a whole trade.
  bool TradeMode = false;
};

class IPortfolioDialogProvider {
public:
  virtual ~IPortfolioDialogProvider() = default;
  // The modal result; only mrOk (1) counts.
  virtual int Execute(TPortfolioDialog& dialog) = 0;
};
// Installs the provider (not owned); returns the previous one.
IPortfolioDialogProvider* SetPortfolioDialogProvider(IPortfolioDialogProvider* provider);

// A window the interface asks the shell for, with what the window is then
// handed.
struct TPortfolioWindowRequest {
  std::int32_t Usage = 0;  // recorded before opening; 0 none
  std::string ClassCaption;
  std::string Caption;
  // The opener passes the frame's painting-lock flag instead of locking
  // the frame itself.
  bool PassLockFlag = false;
  int HelpContext = 0;
  TSymbolRec Symbol;
  bool HasSymbol = false;
  std::string File;
  std::string View;
  bool SaveAllowed = true;
  TTradeDetailBase* TradeDetail = nullptr;
  std::vector<TTradeDetailBase*> Compared;
  std::string BackTestStart;
  std::string Text;
  // A clone for a newly made window.
  std::function<std::unique_ptr<TAccount>()> AccountClone;
  std::function<std::unique_ptr<TPortfolio>()> PortfolioClone;
};

class IPortfolioWindowHost {
public:
  virtual ~IPortfolioWindowHost() = default;
  // Opens or activates the window of that caption; false without one.
  virtual bool Open(const TPortfolioWindowRequest& request) = 0;
  // A modal window by class caption, its usage number recorded first (0 none).
  virtual bool ShowModal(std::int32_t /*usage*/, const std::string& /*classCaption*/) { return false; }
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  // The main frame's windows hear the code and data.
  virtual void NotifyWindows(std::int32_t /*code*/, const std::string& /*data*/) {}
};
IPortfolioWindowHost* SetPortfolioWindowHost(IPortfolioWindowHost* host);

// The local price record of a symbol on or before a day: its close and date.
using TPortfolioPriceLookup =
    std::function<bool(const TSymbolRec& symbol, TDateTime date, double& close, TDateTime& recordDate)>;
void SetPortfolioPriceLookup(TPortfolioPriceLookup lookup);

class TPortfolioInterface {
public:
  virtual ~TPortfolioInterface() = default;

  // The installed interface (this class's own until one is installed).
  static TPortfolioInterface& Instance();
  static void Install(std::unique_ptr<TPortfolioInterface> replacement);

  // Factories.
  static std::unique_ptr<TTransBase> WrapTransaction(TPersistedTransactionBase* stored, bool optionFlag);
  static std::unique_ptr<TTransBase> LoadTransaction(std::int32_t id, bool optionFlag);
  static TPersistedTransactionBase* GetStoredTransaction(std::int32_t id);
  static std::unique_ptr<TTradeBase> CreateTradeForKind(int kind);
  static std::unique_ptr<TTradeBase> CreateTradeForTransaction(const TTransBase& t);
  static std::unique_ptr<TTradeBase> CreateTradeForStored(const TPersistedTransactionBase& stored);
  static std::unique_ptr<TOpenPosition> CreateOpenPositionForTrade(const TTradeBase& trade);
  static std::unique_ptr<TOpenPosition> CreateOpenPositionForTransaction(const TTransBase& t);
  static std::int32_t NextTemporaryID();
  static std::int32_t NextStrategyNumber();
  // For tests: the counters from the start.
  static void ResetCounters();
  // The store's names for the trade factories.
  static std::unique_ptr<TTradeBase> MakeTradeForTransaction(const TPersistedTransactionBase& stored) {
    return CreateTradeForStored(stored);
  }
  static std::unique_ptr<TTradeBase> MakeTradeOfType(std::uint8_t kind) { return CreateTradeForKind(kind); }

  // Slots 0 to 60.
  virtual bool EditTradeTransaction(TTransBase& t, bool save, bool symbolSelectable);
  virtual bool EditCashIn(TTransBase& t);
  virtual bool EditCashOut(TTransBase& t);
  virtual bool EditDividendIncome(TTransBase& t);
  virtual bool EditDividendReinvestment(TTransBase& t);
  virtual bool EditInterestExpense(TTransBase& t);
  virtual bool EditInterestIncome(TTransBase& t);
  virtual bool EditStockSplit(TTransBase& t);
  virtual bool EditTransferStockIn(TTransBase& t);
  virtual bool EditTransferStockOut(TTransBase& t);
  virtual std::unique_ptr<TAccount> NewAccount();
  // An account or a portfolio: the one made goes into its out parameter.
  virtual bool NewAccountOrPortfolio(bool& isAccount, std::unique_ptr<TAccount>& account,
                                     std::unique_ptr<TPortfolio>& portfolio);
  virtual std::unique_ptr<TPortfolio> NewPortfolio();
  virtual std::int32_t NewTransactionToday(TPortfolio* portfolio, std::int32_t tradeId, const TSymbolRec& symbol,
                                           const std::string& currency);
  virtual std::int32_t NewTransaction(TPortfolioBase* portfolio, std::int32_t tradeId, std::int32_t legId,
                                      const TSymbolRec& symbol, const std::string& currency, int type, TDateTime date,
                                      bool locked, bool save, bool symbolSelectable);
  virtual bool CancelOrder(TTransBase& t);
  virtual TPersistedTransactionBase* NewCashIn(std::int32_t portfolioId, std::int32_t accountId,
                                               const std::string& currency);
  virtual TPersistedTransactionBase* NewCashOut(std::int32_t portfolioId, std::int32_t accountId,
                                                const std::string& currency);
  virtual bool DeleteAccount(TAccount& account);
  virtual bool DeletePortfolio(TPortfolio& portfolio);
  virtual bool DeleteTransaction(TTransBase* t);
  virtual void ShowAccountDetail(const TAccount& account);
  virtual void ShowTradeOptionQuotes(TTradeDetailBase* detail, const TSymbolRec* underlying, const std::string& text);
  virtual void ShowOptionAnalysis(TTradeDetailBase& detail, const std::string& viewName, bool saveAllowed,
                                  const std::vector<TTradeDetailBase*>& compared, const std::string& backTestStart);
  virtual void ShowSymbolOptionAnalysis(const TSymbolRec& symbol, const std::string& viewName);
  virtual void ShowOptionGraphs(const TSymbolRec* option);
  virtual void ShowFairValueCalculator();
  virtual void ShowFairValue(const TSymbolRec& symbol);
  virtual void ShowWarrantCalculator();
  virtual void NewStandardTrade(TTradeDetailBase* /*detail*/) {}
  virtual void Reserved30() {}
  virtual void ShowPortfolioDetail(const TPortfolio& portfolio);
  virtual void ShowOptionQuotes(const std::string& symbolCode, const std::string& exchange, std::int32_t occurrence);
  virtual void ShowPositions(const std::string& symbolCode, const std::string& exchange, std::int32_t occurrence);
  virtual void ShowWarrantsChain(const std::string& symbolCode, const std::string& exchange,
                                 std::int32_t occurrence);
  virtual void OpenPositionsFile(const std::string& fileName);
  virtual void ShowSavedAnalyses();
  virtual void ShowVolatilityCalculator();
  virtual void ShowValueCalculator();
  virtual void ShowEventsCalendar();
  virtual TPersistedTransactionBase* NewDividendIncome(std::int32_t portfolioId, std::int32_t accountId,
                                                       const std::string& currency);
  virtual TPersistedTransactionBase* NewDividendReinvestment(std::int32_t portfolioId, std::int32_t accountId,
                                                             const std::string& currency);
  virtual std::int32_t SelectAndCloseHolding(TTradeDetailBase& detail, bool save);
  virtual std::int32_t CloseHolding(const THolding& holding, bool save);
  virtual bool FillOrder(TTransBase& order);
  virtual double PriceAt(const TSymbolRec& symbol, TDateTime date);
  virtual double GetLatestPrice(const TSymbolRec& symbol, TDateTime& priceDate, TDateTime asOfDate, bool localOnly);
  virtual TPersistedTransactionBase* NewInterestExpense(std::int32_t portfolioId, std::int32_t accountId,
                                                        const std::string& currency);
  virtual TPersistedTransactionBase* NewInterestIncome(std::int32_t portfolioId, std::int32_t accountId,
                                                       const std::string& currency);
  virtual bool EditAccount(TAccount& account);
  virtual bool EditPortfolio(TPortfolio& portfolio);
  virtual bool EditTransactionAndSave(TTransBase& t) { return EditTransaction(t, true, true); }
  virtual bool EditTransaction(TTransBase& t, bool save, bool symbolSelectable);
  virtual bool LoadOptionStrategies(TPortfolio& strategies);
  virtual std::int32_t NewTransactionWithTrade(TPortfolioBase* portfolio, TTradeBase* trade);
  // The option's own record and its underlying's: all that is read of it.
  virtual std::int32_t NewOptionTransaction(TPortfolioBase* portfolio, TTradeBase* trade, const TSymbolRec& option,
                                            const TSymbolRec& optionUnderlying, bool save, bool symbolSelectable);
  virtual std::int32_t NewTransactionForUnderlying(TPortfolioBase* portfolio, TTradeBase* trade,
                                                   const TSymbolRec& underlying, const std::string& currency,
                                                   int type, bool optionMode, std::int32_t legId, bool save);
  virtual TPersistedTransactionBase* NewStockSplit(std::int32_t portfolioId, std::int32_t accountId);
  virtual TPersistedTransactionBase* NewTransferStockIn(std::int32_t portfolioId, std::int32_t accountId,
                                                        const std::string& currency);
  virtual TPersistedTransactionBase* NewTransferStockOut(std::int32_t portfolioId, std::int32_t accountId,
                                                         const std::string& currency);
  virtual void SetManualDividend(const TSymbolRec& /*symbol*/, double /*amount*/) {}

  // Further operations.
  bool DeleteTradeByID(std::int32_t tradeId, bool ask);
  void ShowOptionCrossTab(bool saveAllowed);
  void ShowMaintenanceTool();
  bool PromptTradeName(std::string& name, std::int32_t tradeId);
  bool LoadPortfolioDescs(TPortfoliosArray& descs, TPortfolioKindSet kinds);

  // The main frame's windows hear the code and data (nothing without a host).
  static void NotifyWindows(std::int32_t code, const std::string& data);

  // Saves a new row, kept in the repository with one reference for the
  // caller; nil, with a word to the user, when the save fails.
  static TPersistedTransactionBase* SaveNewForCaller(std::unique_ptr<TPersistedTransactionBase> row);

protected:
  // Shows the dialog; true on OK.
  static bool Ask(TPortfolioDialog& dialog);
  // Opens through the host with the painting locked as the opener wants.
  static bool OpenWindow(TPortfolioWindowRequest request);
  // Saves a new transaction or gives it a temporary id: its id, 0 when the
  // save failed (the user told).
  static std::int32_t SaveOrKeep(std::unique_ptr<TPersistedTransactionBase> stored, bool save);
};

}  // namespace mivo
