#pragma once
// The portfolio reports: their shared base with the report selection
// (account, portfolios, instrument, trade type and status, period, lot
// method, reporting currency, presentation) and the reports built on it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "portfolio/PortfolioClasses.h"
#include "reports/ReportForms.h"

namespace mivo {

// Options a report hides from the parameter dialog, and ones it disables.
enum : unsigned { hoReportBySymbol = 1, hoShadeGroups = 2, hoTradeStatus = 8, hoTradeType = 16, hoProfitCalc = 32 };
enum : unsigned { doTradeStatus = 4 };

class TPortfolioReportForm : public TMIVOReportForm {
public:
  TPortfolioReportForm();
  ~TPortfolioReportForm() override;

  bool AsksParameters() override { return AsksParametersFlag; }
  bool AskParameters() override;
  virtual void SetSettingsPosition(std::uint8_t position);

  bool InPeriod(TDateTime date) const;
  bool SpanOverlapsPeriod(const TTransBaseList& transactions) const;
  bool TradeMatches(const TTradeBase& trade) const;
  bool TradeIDMatches(std::int32_t tradeId) const;
  std::string AccountNameOf(std::int32_t accountId) const;
  std::string LotMethodText() const { return LotMethod == 0 ? "LIFO" : "FIFO"; }
  std::string TradeStatusText() const;
  std::string TradeTypeText() const;
  // The start as a date, "First Transaction" for 0.
  std::string StartDateText() const;
  void ColourBand(TReportBand& band, const QColor& background, const QColor& font);

  std::optional<std::int32_t> AccountID;
  std::string AccountName;
  std::optional<std::int32_t> PortfolioID;
  std::string PortfolioName;
  std::vector<std::int32_t> PortfolioIDs;
  std::uint8_t InstrumentKind = 0;
  std::set<int> TradeTypes{1, 2};
  std::set<int> TradeStatuses{0, 1};
  std::uint8_t ReportUsing = 1;
  TDateTime StartDate = 0;
  TDateTime EndDate = 0;
  std::uint8_t LotMethod = 1;
  std::string ReportCurrency;
  bool ReportBySymbol = false;
  bool ShadeGroupHeadings = true;
  std::uint8_t SettingsPosition = 2;
  bool AsksParametersFlag = true;
  // The settings band stays and shrinks to no height when not shown.
  bool SettingsByHeight = false;
  unsigned HiddenOptions = hoReportBySymbol;
  unsigned DisabledOptions = 0;
  std::string MoneyFormat = "#,##0.00;(#,##0.00)";
  std::string QuantityFormat = "#,##0;(#,##0)";
  std::string CurrencyMoneyFormat;
  std::string SymbolText;
  std::vector<std::pair<std::string, std::int32_t>> Accounts;

  // The parameter dialog (installed by the report windows); true on OK.
  static std::function<bool(TPortfolioReportForm&)> ParameterDialog;
  // "Today" for the defaults and the period choices; tests fix it.
  static std::function<TDateTime()> Today;

protected:
  // The settings block every portfolio report prints.
  TReportBand& AddSettingsBand();
  void AddPageBands(const std::string& title);
  // Every transaction of the selected portfolios (types 0 to 11, executed
  // fills) into the list; the lists that own them come back.
  std::vector<std::unique_ptr<TTransactionList>> LoadTransactions(TTransBaseList& all) const;
  TReportBand* SettingsBand = nullptr;
  TQuickReport Report_;

private:
  std::vector<std::unique_ptr<TTradeList>> allTrades_;
  const TTradeBase* FindTrade(std::int32_t id) const;
};

class TfrmTradingSummary : public TPortfolioReportForm {
public:
  TfrmTradingSummary();
  void FillReport() override;
  TMemoryTable mdTrades{"mdTrades"};

private:
  void AddTradeRow(TTradeBase& trade, const std::string& symbol, std::int32_t number);
  TReportItem* numberHeading_ = nullptr;
  TReportItem* numberField_ = nullptr;
};

class TfrmInvestmentTrans : public TPortfolioReportForm {
public:
  TfrmInvestmentTrans();
  void FillReport() override;
  TMemoryTable mdTransactions{"mdTransactions"};
};

class TfrmStockHolding : public TPortfolioReportForm {
public:
  TfrmStockHolding();
  void FillReport() override;
  TMemoryTable mdStocks{"mdStocks"};
  TMemoryTable mdHolding{"mdHolding"};

private:
  TReportBand* groupHeader_ = nullptr;
};

// One line per trade; with detail every transaction of the trade under it.
class TfrmTradeListing : public TPortfolioReportForm {
public:
  TfrmTradeListing() : TfrmTradeListing(false) {}
  void FillReport() override;
  TMemoryTable mdTrades{"mdTrades"};
  TMemoryTable mdTransactions{"mdTransactions"};

protected:
  explicit TfrmTradeListing(bool detail);
  bool Detail = false;

private:
  TReportBand* groupHeader_ = nullptr;
  TReportBand* transactions_ = nullptr;
  TReportBand* groupFooter_ = nullptr;
};

class TfrmTradeListingDetail : public TfrmTradeListing {
public:
  TfrmTradeListingDetail() : TfrmTradeListing(true) {}
};

// Per trade (or symbol) its entries, exits with their totals and open holdings.
class TfrmTradeDetail : public TPortfolioReportForm {
public:
  TfrmTradeDetail();
  void FillReport() override;
  TMemoryTable mdTrades{"mdTrades"};
  TMemoryTable mdEntries{"mdEntries"};
  TMemoryTable mdExits{"mdExits"};
  TMemoryTable mdHoldings{"mdHoldings"};
  // The trades (by id) or symbols with entries, exits and open holdings.
  std::vector<std::string> EntryList, ExitList, HoldingList;

private:
  void FillTrade(TTradeBase& trade);
  std::string CurrentKey() const;
  TReportBand* groupHeader_ = nullptr;
  TReportBand* exitsFooter_ = nullptr;
};

// Every exit of the period with its matched entry date, value, cost and gain.
class TfrmCapitalGains : public TPortfolioReportForm {
public:
  TfrmCapitalGains();
  void FillReport() override;
  TMemoryTable mdExits{"mdExits"};
};

// The portfolio reports join the registry.
void RegisterPortfolioReports();

}  // namespace mivo
