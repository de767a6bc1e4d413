#include "reports/PortfolioReports.h"

#include <QDate>

#include <algorithm>
#include <map>

#include "base/Formatting.h"
#include "core/MivoKinds.h"
#include "portfolio/PortfolioDatabaseUnit.h"

namespace mivo {

std::function<bool(TPortfolioReportForm&)> TPortfolioReportForm::ParameterDialog;
std::function<TDateTime()> TPortfolioReportForm::Today;

namespace {
TDateTime TodayDate() {
  if (TPortfolioReportForm::Today) return TPortfolioReportForm::Today();
  return mivo::Today();
}
int Day(TDateTime d) { return static_cast<int>(d); }
}  // namespace

TPortfolioReportForm::TPortfolioReportForm() {
  StartDate = EndDate = TodayDate();
  ReportCurrency = PortfolioDefaultCurrency();
  SetReport(&Report_);
  TAccountList accounts(true);
  if (PortfolioDatabase && accounts.Load())
    for (int i = 0; i < accounts.Count(); ++i)
      Accounts.emplace_back(accounts.GetAccount(i)->Name, accounts.GetAccount(i)->ID);
  TPortfolioList portfolios;
  if (PortfolioDatabase && portfolios.LoadAll())
    for (int i = 0; i < portfolios.Count(); ++i) {
      auto trades = std::make_unique<TTradeList>();
      trades->LoadForPortfolio(portfolios.GetPortfolio(i)->ID);
      allTrades_.push_back(std::move(trades));
    }
}

TPortfolioReportForm::~TPortfolioReportForm() = default;

bool TPortfolioReportForm::AskParameters() { return ParameterDialog ? ParameterDialog(*this) : true; }

void TPortfolioReportForm::SetSettingsPosition(std::uint8_t position) {
  SettingsPosition = position;
  if (!SettingsBand) return;
  SettingsBand->Enabled = SettingsByHeight || position != 0;
  SettingsBand->Type = position == 1 ? rbTitle : rbSummary;
}

bool TPortfolioReportForm::InPeriod(TDateTime date) const {
  return StartDate <= Day(date) && Day(date) <= EndDate;
}

bool TPortfolioReportForm::SpanOverlapsPeriod(const TTransBaseList& list) const {
  if (list.Count() == 0) return false;
  const TDateTime first = Day(list.EarliestFillDate());
  const TDateTime last = Day(list.LatestFillDate());
  return (first <= StartDate && last >= EndDate) || (StartDate <= first && first <= EndDate) ||
         (StartDate <= last && last <= EndDate);
}

bool TPortfolioReportForm::TradeMatches(const TTradeBase& trade) const {
  return TradeStatuses.count(trade.Status) && TradeTypes.count(trade.GetDirection()) &&
         (InstrumentKind == 0 || InstrumentKind == trade.Kind);
}

const TTradeBase* TPortfolioReportForm::FindTrade(std::int32_t id) const {
  for (const auto& list : allTrades_) {
    const int at = list->IndexOfTradeID(id);
    if (at >= 0) return list->GetTrade(at);
  }
  return nullptr;
}

bool TPortfolioReportForm::TradeIDMatches(std::int32_t tradeId) const {
  const TTradeBase* trade = FindTrade(tradeId);
  return trade && TradeMatches(*trade);
}

std::vector<std::unique_ptr<TTransactionList>> TPortfolioReportForm::LoadTransactions(TTransBaseList& all) const {
  std::vector<std::unique_ptr<TTransactionList>> loaded;
  for (std::int32_t id : PortfolioIDs) {
    auto list = std::make_unique<TTransactionList>();
    list->LoadFor(ListedTypes, ExecutedFills, tlkPortfolio, id);
    for (TTransBase* t : list->Items()) all.Add(t);
    loaded.push_back(std::move(list));
  }
  return loaded;
}

std::string TPortfolioReportForm::AccountNameOf(std::int32_t accountId) const {
  for (const auto& [name, id] : Accounts)
    if (id == accountId) return name;
  return std::string();
}

std::string TPortfolioReportForm::TradeStatusText() const {
  if (TradeStatuses == std::set<int>{0}) return "Active Trades";
  if (TradeStatuses == std::set<int>{1}) return "Closed Trades";
  return "Active and Closed Trades";
}

std::string TPortfolioReportForm::TradeTypeText() const {
  if (TradeTypes == std::set<int>{1}) return "Long Trades";
  if (TradeTypes == std::set<int>{2}) return "Short Trades";
  return "Long and Short Trades";
}

std::string TPortfolioReportForm::StartDateText() const {
  return StartDate == 0 ? "First Transaction" : DateToStr(StartDate);
}

void TPortfolioReportForm::ColourBand(TReportBand& band, const QColor& background, const QColor& font) {
  if (band.Type == rbGroupHeader || band.Type == rbGroupFooter) {
    band.Colour = background;
    band.Frame = false;
  }
  band.FontColour = font;
  for (TReportItem& item : band.Items) item.FontColour = font;
}

void TPortfolioReportForm::AddPageBands(const std::string& title) {
  AddReportPageBands(Report_, title, kPrintedByText);
}

TReportBand& TPortfolioReportForm::AddSettingsBand() {
  TReportBand& band = Report_.AddBand(rbSummary, 0);
  SettingsBand = &band;
  band.Frame = true;
  return band;
}

namespace {
void FillSettings(TPortfolioReportForm& f, TReportBand& band, bool withProfit, bool withType, bool withStatus) {
  band.Items.clear();
  std::vector<std::pair<std::string, std::string>> rows = {
      {"Account", f.AccountName},        {"Portfolio", f.PortfolioName},
      {"Instrument", InstrumentKindName(f.InstrumentKind).empty() ? "All" : InstrumentKindName(f.InstrumentKind)},
      {"Symbol", f.SymbolText},          {"Reporting Currency", f.ReportCurrency},
      {"Start Date", f.StartDateText()}, {"End Date", DateToStr(f.EndDate)}};
  if (withProfit) rows.emplace_back("Profit Calculation", f.LotMethodText());
  if (withType) rows.emplace_back("Trade Type", f.TradeTypeText());
  if (withStatus) rows.emplace_back("Trade Status", f.TradeStatusText());
  // Two columns of label and value.
  const int perColumn = static_cast<int>((rows.size() + 1) / 2);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const int column = i / perColumn, line = i % perColumn;
    band.Add(riLabel, rows[i].first + ":", column * 260, 100, Qt::AlignLeft, true);
    band.Add(riLabel, rows[i].second, column * 260 + 105, 150);
    for (size_t k = band.Items.size() - 2; k < band.Items.size(); ++k) {
      band.Items[k].Top = 4 + 12 * line;
      band.Items[k].Height = 12;
    }
  }
  band.Height = f.SettingsByHeight && f.SettingsPosition == 0 ? 0 : 12 * perColumn + 6;
}

// Group headings shaded or plain, in black.
void ShadeGroupBand(TPortfolioReportForm& f, TReportBand& band, bool shade) {
  f.ColourBand(band, shade ? QColor(0xDB, 0xDB, 0xE8) : QColor(), Qt::black);
}

// The symbol a trade shows in the reports.
std::string TradeSymbolText(TTradeBase& trade) {
  if (trade.Kind == PortfolioBinTradeType) return "No Trade";
  TTransBase* first = trade.TradeTransactions->Count() ? trade.TradeTransactions->GetItem(0) : nullptr;
  const std::string code = first ? first->GetSymbolCode() : std::string();
  return trade.Kind == trOption ? "Option (" + code + ")" : code;
}

// Prices as of today, then gains by the chosen lot matching.
void PriceAndMatch(TTradeBase& trade, std::uint8_t lotMethod) {
  const TDateTime today = TodayDate();
  for (TTransBase* t : trade.TradeTransactions->Items())
    if (PortfolioDatabase) t->CurrentPrice = PortfolioDatabase->GetClosePrice(t->GetSymbol(), today);
  trade.TradeTransactions->CalculateGains(lotMethod);
  trade.TakeCurrentPriceFromFirst();
}
}  // namespace

// ---------------------------------------------------------------------------
// Trade Summary

namespace {
const char* const kTradeSums[] = {"EntryValue", "EntryCharges", "EntryNet", "ExitValue", "ExitCharges", "ExitNet",
                                  "RCost", "RProfit", "UCost", "UProfit"};
}  // namespace

TfrmTradingSummary::TfrmTradingSummary() {
  HiddenOptions = (HiddenOptions & ~hoReportBySymbol) | hoShadeGroups;
  HelpContext = 3750;
  mdTrades.AddField("TradeId", mfInteger);
  mdTrades.AddField("Symbol", mfText, 15);
  mdTrades.AddField("BuyQuantity", mfInteger);
  mdTrades.AddField("SellQuantity", mfInteger);
  for (const char* f : kTradeSums) mdTrades.AddField(f, mfFloat, 0, MoneyFormat);
  Report_.DataSet = &mdTrades;
  Report_.Tables = {&mdTrades};
  Report_.Orientation = platform::poLandscape;
  AddPageBands("Trade Summary");
  TReportBand& groups = Report_.AddBand(rbColumnHeader, 30);
  groups.Frame = true;
  for (const auto& [text, left] : std::vector<std::pair<const char*, int>>{
           {"Entry", 130}, {"Exit", 330}, {"Realised", 530}, {"Unrealised", 650}})
    groups.Add(riLabel, text, left, 180, Qt::AlignLeft, true).Height = 15;
  struct Column {
    const char* heading;
    const char* field;
    int left, width;
  };
  const Column columns[] = {{"Symbol", "Symbol", 0, 80},        {"No", "TradeId", 82, 40},
                            {"# Transactions", "BuyQuantity", 130, 45}, {"Value", "EntryValue", 177, 50},
                            {"Charges", "EntryCharges", 229, 45}, {"NetTrades", "EntryNet", 276, 52},
                            {"# Transactions", "SellQuantity", 330, 45}, {"Value", "ExitValue", 377, 50},
                            {"Charges", "ExitCharges", 429, 45},  {"NetTrades", "ExitNet", 476, 52},
                            {"Cost", "RCost", 530, 55},           {"Profit/(Loss)*", "RProfit", 587, 60},
                            {"Cost", "UCost", 650, 55},           {"Profit/(Loss)", "UProfit", 707, 63}};
  TReportBand& detail = Report_.AddBand(rbDetail, 13);
  for (const Column& c : columns) {
    const Qt::Alignment align = c.left < 130 ? Qt::AlignLeft : Qt::AlignRight;
    TReportItem& h = groups.Add(riLabel, c.heading, c.left, c.width, align, true);
    h.Top = 15;
    h.Height = 15;
    if (std::string(c.heading) == "# Transactions") h.FontSize = 6;  // fits its narrow count column
    detail.Add(riField, std::string("mdTrades.") + c.field, c.left, c.width, align);
  }
  numberHeading_ = &groups.Items[groups.Items.size() - 13];
  numberField_ = &detail.Items[1];
  TReportBand& totals = Report_.AddBand(rbSummary, 16);
  totals.Frame = true;
  totals.Add(riLabel, "Totals", 0, 80, Qt::AlignLeft, true);
  for (const auto& [field, left, width] : std::vector<std::tuple<const char*, int, int>>{
           {"EntryNet", 276, 52}, {"ExitNet", 476, 52}, {"RCost", 530, 55}, {"RProfit", 587, 60},
           {"UCost", 650, 55}, {"UProfit", 707, 63}})
    totals.Add(riExpression, "FORMATNUMERIC('" + MoneyFormat + "',SUM(mdTrades." + field + "))", left, width,
               Qt::AlignRight, true);
  TReportBand& movement = Report_.AddBand(rbSummary, 14);
  movement.Add(riLabel, "Movement", 0, 80, Qt::AlignLeft, true);
  movement.Add(riExpression, "FORMATNUMERIC('" + MoneyFormat + "',SUM(mdTrades.ExitNet)+SUM(mdTrades.EntryNet))", 476,
               52, Qt::AlignRight, true);
  Report_.AddBand(rbSummary, 14).Add(riLabel, "* Excludes charges for exit transactions", 0, 300);
  AddSettingsBand();
  SetSettingsPosition(SettingsPosition);
}

void TfrmTradingSummary::AddTradeRow(TTradeBase& trade, const std::string& symbol, std::int32_t number) {
  const double rate = PortfolioRate(trade.Currency, ReportCurrency);
  double sums[10] = {};
  int buys = 0, sells = 0;
  for (TTransBase* t : trade.TradeTransactions->Items()) {
    const double consideration =
        (t->GetTransType() == ttSell ? 1 : -1) * t->GetFillPrice() * t->GetFillQuantity();
    if (t->IsExit()) {
      if (InPeriod(t->GetFillDate())) {
        sums[3] += rate * consideration;
        sums[4] += -rate * t->GetBrokerage();
        ++sells;
      }
      if (static_cast<int>(t->GetFillDate()) > EndDate) continue;
      sums[7] += rate * t->GetProfit();
      sums[6] += rate * t->MatchedCost;
    } else {
      if (InPeriod(t->GetFillDate())) {
        sums[0] += rate * consideration;
        sums[1] += -rate * t->GetBrokerage();
        ++buys;
      }
      if (t->OpenQuantity != 0 && static_cast<int>(t->GetFillDate()) <= EndDate) {
        sums[9] += rate * t->GetProfit();
        sums[8] += rate * t->GetAdjustedPrice() * t->OpenQuantity;
      }
    }
  }
  sums[2] = sums[0] + sums[1];
  sums[5] = sums[3] + sums[4];
  mdTrades.Append();
  mdTrades.SetField("TradeId", number);
  mdTrades.SetField("Symbol", symbol);
  mdTrades.SetField("BuyQuantity", buys);
  mdTrades.SetField("SellQuantity", sells);
  for (int i = 0; i < 10; ++i) mdTrades.SetField(kTradeSums[i], sums[i]);
  mdTrades.Post();
}

void TfrmTradingSummary::FillReport() {
  mdTrades.EmptyTable();
  auto fill = [&](TTradeBaseList& trades, bool bySymbol) {
    for (int i = 0; i < trades.Count(); ++i) {
      TTradeBase& trade = *trades.GetTrade(i);
      PriceAndMatch(trade, LotMethod);
      if (!bySymbol && !TradeMatches(trade)) continue;
      if (trade.Status != tsActive && !SpanOverlapsPeriod(*trade.TradeTransactions)) continue;
      AddTradeRow(trade, TradeSymbolText(trade), trade.TradeID);
    }
  };
  for (std::int32_t id : PortfolioIDs) {
    TTradeList trades;
    trades.LoadForPortfolio(id);
    trades.RemoveTradeType(PortfolioBinTradeType);
    if (!ReportBySymbol) {
      fill(trades, false);
      continue;
    }
    // One trade per symbol: every trade's transactions merged under its code.
    TTradeList merged;
    std::map<std::string, TTradeBase*> bySymbol;
    for (int i = 0; i < trades.Count(); ++i)
      for (TTransBase* t : trades.GetTrade(i)->TradeTransactions->Items()) {
        TTradeBase*& into = bySymbol[UpperCase(t->GetSymbolCode())];
        if (!into) {
          auto trade = std::make_unique<TTrade>();
          trade->Currency = trades.GetTrade(i)->Currency;
          into = trade.get();
          merged.Add(std::move(trade));
        }
        into->TradeTransactions->Add(t);
      }
    fill(merged, true);
    for (int i = 0; i < merged.Count(); ++i) merged.GetTrade(i)->TradeTransactions->ClearWithOwnership(false);
  }
  if (ReportBySymbol) mdTrades.SortOn("Symbol");
  numberHeading_->Text = ReportBySymbol ? "" : "No";
  numberField_->Kind = ReportBySymbol ? riLabel : riField;
  numberField_->Text = ReportBySymbol ? "" : "mdTrades.TradeId";
  FillSettings(*this, *SettingsBand, true, true, true);
}

// ---------------------------------------------------------------------------
// Investment Transactions

TfrmInvestmentTrans::TfrmInvestmentTrans() {
  HiddenOptions = hoTradeType | hoProfitCalc | hoShadeGroups;
  ShadeGroupHeadings = false;
  SettingsByHeight = true;
  HelpContext = 3730;
  for (const char* f : {"Symbol", "Action", "Account", "DataDate", "Quantity", "EntryPrice", "Fees", "Cash"})
    mdTransactions.AddField(f, mfText, 40);
  Report_.DataSet = &mdTransactions;
  Report_.Tables = {&mdTransactions};
  AddPageBands("Investment Transactions");
  TReportBand& columns = Report_.AddBand(rbColumnHeader, 16);
  columns.Frame = true;
  const std::vector<std::tuple<const char*, int, int, Qt::Alignment>> layout = {
      {"Data Date", 0, 60, Qt::AlignLeft},  {"Action", 62, 80, Qt::AlignLeft},   {"Symbol", 144, 70, Qt::AlignLeft},
      {"Qty", 216, 60, Qt::AlignRight},     {"Price", 278, 70, Qt::AlignRight},  {"Fees", 350, 70, Qt::AlignRight},
      {"Total", 422, 100, Qt::AlignRight}};
  for (const auto& [text, left, width, align] : layout) columns.Add(riLabel, text, left, width, align, true);
  TReportBand& detail = Report_.AddBand(rbDetail, 13);
  const char* const fields[] = {"DataDate", "Action", "Symbol", "Quantity", "EntryPrice", "Fees", "Cash"};
  for (size_t i = 0; i < layout.size(); ++i)
    detail.Add(riField, std::string("mdTransactions.") + fields[i], std::get<1>(layout[i]), std::get<2>(layout[i]),
               std::get<3>(layout[i]));
  AddSettingsBand();
  SetSettingsPosition(SettingsPosition);
}

void TfrmInvestmentTrans::FillReport() {
  mdTransactions.EmptyTable();
  TTransBaseList all(false);
  const auto loaded = LoadTransactions(all);
  std::vector<TTransBase*> items = all.Items();
  std::stable_sort(items.begin(), items.end(), [this](TTransBase* a, TTransBase* b) {
    if (Day(a->GetFillDate()) != Day(b->GetFillDate())) return Day(a->GetFillDate()) < Day(b->GetFillDate());
    if (int c = CompareText(AccountNameOf(a->GetAccountID()), AccountNameOf(b->GetAccountID()))) return c < 0;
    if (int c = CompareText(a->GetSymbolCode(), b->GetSymbolCode())) return c < 0;
    if (int c = CompareText(a->GetTypeText(), b->GetTypeText())) return c < 0;
    return a->GetTransID() < b->GetTransID();
  });
  for (TTransBase* t : items) {
    if (!InPeriod(t->GetFillDate()) || !TradeIDMatches(t->GetTradeID())) continue;
    const double rate = PortfolioRate(t->GetCurrency(), ReportCurrency);
    const int sign = t->GetTransType() == ttBuy ? -1 : (t->GetTransType() == ttSell ? 1 : 0);
    std::string price, quantity;
    t->GetColumnTextFormatted(MoneyFormat, 53, price, rate);
    t->GetColumnText(4, quantity, 1);
    mdTransactions.Append();
    mdTransactions.SetField("DataDate", DateToStr(t->GetFillDate()));
    mdTransactions.SetField("Account", AccountNameOf(t->GetAccountID()));
    mdTransactions.SetField("Action", t->GetTypeText());
    mdTransactions.SetField("Symbol", t->GetSymbolCode());
    mdTransactions.SetField("EntryPrice", price);
    mdTransactions.SetField("Quantity", quantity);
    mdTransactions.SetField("Fees", FormatFloat(MoneyFormat, -t->GetBrokerage() * rate));
    mdTransactions.SetField("Cash", FormatFloat(MoneyFormat, t->GetTotal() * sign * rate));
    mdTransactions.Post();
  }
  // The report ends with a blank line.
  mdTransactions.Append();
  mdTransactions.Post();
  FillSettings(*this, *SettingsBand, false, false, true);
}

// ---------------------------------------------------------------------------
// Stock Holding Report

TfrmStockHolding::TfrmStockHolding() {
  HiddenOptions |= hoTradeStatus | hoTradeType;
  TradeTypes = {0, 1, 2};
  HelpContext = 3740;
  mdStocks.AddField("Symbol", mfText, 10);
  mdStocks.AddField("Description", mfText, 50);
  mdStocks.AddField("Price", mfFloat, 0, MoneyFormat);
  mdStocks.AddField("FirstHeld", mfDate, 0, "dd/mm/yyyy");
  mdStocks.AddField("StartDate", mfDate);
  mdStocks.AddField("HoldingValue", mfFloat, 0, MoneyFormat);
  mdStocks.AddField("HoldingProfit", mfFloat, 0, MoneyFormat);
  mdStocks.AddField("HoldingProfitDisplay", mfText, 30);
  mdHolding.AddField("Symbol", mfText, 10);
  mdHolding.AddField("Date", mfDate, 0, "dd/mm/yyyy");
  mdHolding.AddField("Type", mfText, 22);
  mdHolding.AddField("Quantity", mfInteger, 0, QuantityFormat);
  for (const char* f : {"Price", "Costs", "Total"}) mdHolding.AddField(f, mfFloat, 0, MoneyFormat);
  mdHolding.AddField("Holding", mfInteger, 0, QuantityFormat);
  mdHolding.AddField("Movement", mfFloat, 0, MoneyFormat);
  mdHolding.AddField("Profit", mfFloat, 0, MoneyFormat);
  mdHolding.AddField("ProfitDisplay", mfText, 30);
  Report_.DataSet = &mdStocks;
  Report_.Tables = {&mdStocks, &mdHolding};
  AddPageBands("Stock Holding Report");
  TReportBand& group = Report_.AddBand(rbGroupHeader, 30);
  groupHeader_ = &group;
  group.GroupField = "Symbol";
  group.Add(riLabel, "Stock", 0, 40, Qt::AlignLeft, true);
  group.Add(riField, "mdStocks.Symbol", 42, 60, Qt::AlignLeft, true);
  group.Add(riField, "mdStocks.Description", 104, 170);
  group.Add(riLabel, "First Held", 280, 50, Qt::AlignLeft, true);
  group.Add(riField, "mdStocks.FirstHeld", 332, 60);
  group.Add(riLabel, "Last Price", 400, 50, Qt::AlignLeft, true);
  group.Add(riField, "mdStocks.Price", 452, 70, Qt::AlignRight);
  TReportBand& detail = Report_.AddBand(rbSubDetail, 13);
  detail.DataSet = &mdHolding;
  detail.BeforeRows = [this] {
    const std::string symbol = mdStocks.AsString("Symbol");
    mdHolding.SetFilter([symbol](const TMemoryTable& d, int row) { return SameText(d.ValueAt(row, "Symbol").Text, symbol); });
  };
  const std::vector<std::tuple<const char*, const char*, int, int>> cells = {
      {"Date", "Date", 0, 55},          {"Type", "Type", 57, 65},
      {"Quantity", "Quantity", 124, 45}, {"Price", "Price", 171, 50},
      {"Costs", "Costs", 223, 45},       {"Total", "Total", 270, 60},
      {"Holding", "Holding", 332, 45},   {"Net Movement", "Movement", 379, 75},
      {"Profit*", "ProfitDisplay", 456, 67}};
  // The column headings stand over each stock's rows.
  detail.Header = std::make_unique<TReportBand>(rbChildHeader, 15);
  for (const auto& [heading, field, left, width] : cells) {
    const Qt::Alignment align = std::string(field) == "Date" || std::string(field) == "Type" ? Qt::AlignLeft : Qt::AlignRight;
    detail.Header->Add(riLabel, heading, left, width, align, true);
    detail.Add(riField, std::string("mdHolding.") + field, left, width, align);
  }
  TReportBand& footer = Report_.AddBand(rbGroupFooter, 16);
  footer.Frame = true;
  footer.Add(riLabel, "Current Holding", 0, 120, Qt::AlignLeft, true);
  footer.Add(riExpression, "FORMATNUMERIC('" + QuantityFormat + "',SUM(mdHolding.Quantity))", 124, 45, Qt::AlignRight, true);
  // What the holding is worth at the last price, under the totals of the rows.
  footer.Add(riField, "mdStocks.HoldingValue", 270, 60, Qt::AlignRight, true);
  footer.Add(riLabel, "Total", 332, 45, Qt::AlignRight, true);
  footer.Add(riExpression, "FORMATNUMERIC('" + MoneyFormat + "',SUM(mdHolding.Profit))", 379, 75, Qt::AlignRight, true);
  // The profit still held is unrealised: starred as the detail rows star it.
  footer.Add(riField, "mdStocks.HoldingProfitDisplay", 456, 67, Qt::AlignRight, true);
  TReportBand& note = Report_.AddBand(rbSummary, 14);
  note.Add(riLabel, "* Unrealised Profit - Excludes charges for exit transactions", 0, 400);
  AddSettingsBand();
  SetSettingsPosition(SettingsPosition);
}

void TfrmStockHolding::FillReport() {
  TTransBaseList all(false);
  const auto loaded = LoadTransactions(all);
  all.Sort([](TTransBase* a, TTransBase* b) {
    if (int c = CompareText(a->GetSymbolCode(), b->GetSymbolCode())) return c;
    if (Day(a->GetFillDate()) != Day(b->GetFillDate())) return Day(a->GetFillDate()) < Day(b->GetFillDate()) ? -1 : 1;
    return a->GetTransID() < b->GetTransID() ? -1 : (a->GetTransID() > b->GetTransID() ? 1 : 0);
  });
  mdStocks.EmptyTable();
  mdHolding.SetFilter({});
  mdHolding.EmptyTable();
  const TDateTime today = TodayDate();
  for (TTransBase* t : all.Items())
    if (PortfolioDatabase) t->CurrentPrice = PortfolioDatabase->GetClosePrice(t->GetSymbol(), today);
  {
    // A sale out of a holding closes it, whatever entry or exit it was
    // stored as and whichever trade it was filed under: the holding of the
    // symbol decides, in date order.
    TTransBaseList trades(false);
    for (TTransBase* t : all.Items())
      if (t->GetTransType() == ttBuy || t->GetTransType() == ttSell) trades.Add(t);
    trades.AssignExitFlags();
  }
  all.CalculateGains(LotMethod);
  std::string current;
  bool open = false;
  double holding = 0, movement = 0, profitSum = 0, price = 0;
  std::vector<std::pair<double, double>> closing;  // holding value, profit per stock
  for (TTransBase* t : all.Items()) {
    if (!InPeriod(t->GetFillDate())) continue;
    const std::string symbol = t->GetSymbolCode();
    // Cash in and out, interest and fees hold no security: no stock group.
    if (symbol.empty()) continue;
    if (!open || !SameText(symbol, current)) {
      if (open) closing.emplace_back(price * holding, profitSum);
      holding = movement = profitSum = 0;
      price = PortfolioDatabase ? PortfolioDatabase->GetClosePrice(t->GetSymbol(), today) : 0;
      mdStocks.Append();
      mdStocks.SetField("Symbol", symbol);
      mdStocks.SetField("Description", t->GetDescription());
      mdStocks.SetField("Price", price);
      mdStocks.SetField("FirstHeld", t->GetFillDate());
      mdStocks.SetField("StartDate", StartDate);
      mdStocks.SetField("HoldingValue", 0.0);
      mdStocks.Post();
      current = symbol;
      open = true;
    }
    const int type = t->GetTransType();
    if (type == ttBuy) holding += t->GetFillQuantity();
    if (type == ttSell) holding -= t->GetFillQuantity();
    const int sign = (type == 1 || type == 3 || type == 8) ? 1 : ((type == 2 || type == 4) ? -1 : 0);
    int cash = 0;
    if (type == 1 || type == 7 || type == 11 || type == 13) cash = -1;
    if (type == 2 || type == 6 || type == 8 || type == 9 || type == 10 || type == 12) cash = 1;
    // A Buy or Sell stored without a total reads as one entered by hand.
    double total = t->GetTotal();
    if (total == 0 && (type == ttBuy || type == ttSell))
      total = t->GetFillQuantity() * t->GetFillPrice() + (type == ttBuy ? t->GetBrokerage() : -t->GetBrokerage());
    movement += cash * total;
    std::string profitText;
    t->GetColumnTextFormatted(MoneyFormat, 49, profitText, PortfolioRate(t->GetCurrency(), ReportCurrency));
    mdHolding.Append();
    mdHolding.SetField("Symbol", symbol);
    mdHolding.SetField("Date", t->GetFillDate());
    mdHolding.SetField("Type", t->GetTypeText());
    mdHolding.SetField("Quantity", sign * t->GetFillQuantity());
    mdHolding.SetField("Price", t->GetFillPrice());
    mdHolding.SetField("Costs", t->GetBrokerage());
    mdHolding.SetField("Total", total);
    mdHolding.SetField("Holding", holding);
    mdHolding.SetField("Movement", movement);
    mdHolding.SetField("Profit", t->GetProfit());
    mdHolding.SetField("ProfitDisplay", profitText);
    mdHolding.Post();
    if (t->IsEntry() && t->OpenQuantity > 0) profitSum += t->GetProfit();
  }
  if (open) closing.emplace_back(price * holding, profitSum);
  // Posted rows stay as they are: the stock rows are written again with their closing figures.
  std::vector<std::vector<std::string>> stocks;
  std::vector<std::vector<double>> numbers;
  for (mdStocks.First(); !mdStocks.Eof(); mdStocks.Next()) {
    stocks.push_back({mdStocks.AsString("Symbol"), mdStocks.AsString("Description")});
    numbers.push_back({mdStocks.AsFloat("Price"), mdStocks.AsFloat("FirstHeld")});
  }
  mdStocks.EmptyTable();
  for (size_t i = 0; i < stocks.size(); ++i) {
    mdStocks.Append();
    mdStocks.SetField("Symbol", stocks[i][0]);
    mdStocks.SetField("Description", stocks[i][1]);
    mdStocks.SetField("Price", numbers[i][0]);
    mdStocks.SetField("FirstHeld", numbers[i][1]);
    mdStocks.SetField("StartDate", StartDate);
    mdStocks.SetField("HoldingValue", closing[i].first);
    mdStocks.SetField("HoldingProfit", closing[i].second);
    mdStocks.SetField("HoldingProfitDisplay", "*" + FormatFloat(MoneyFormat, closing[i].second));
    mdStocks.Post();
  }
  mdStocks.First();
  ShadeGroupBand(*this, *groupHeader_, ShadeGroupHeadings);
  FillSettings(*this, *SettingsBand, true, false, false);
}

// ---------------------------------------------------------------------------
// Trade Listing and Trade Listing Detail

namespace {
struct ListingColumn {
  const char* heading;
  const char* field;
  int left, width;
  Qt::Alignment align;
};
const ListingColumn kListingColumns[] = {
    {"Trade #", "TradeNo", 0, 35, Qt::AlignLeft},         {"Symbol", "Symbol", 37, 60, Qt::AlignLeft},
    {"Description", "Description", 99, 140, Qt::AlignLeft}, {"Status", "Status", 241, 40, Qt::AlignLeft},
    {"Data Date", "DataDate", 283, 55, Qt::AlignLeft},    {"Qty", "Quantity", 340, 45, Qt::AlignRight},
    {"Entry Price", "EntryPrice", 387, 55, Qt::AlignRight}, {"Market Value", "MarketValue", 444, 60, Qt::AlignRight},
    {"Close", "Last", 506, 50, Qt::AlignRight},           {"Fees", "Fees", 558, 50, Qt::AlignRight},
    {"Total", "Total", 610, 68, Qt::AlignRight},          {"Profit/(Loss)", "Profit", 680, 80, Qt::AlignRight}};

std::string ListingDescription(const TTradeBase& trade, const std::string& symbol) {
  if (trade.Kind == PortfolioBinTradeType) return std::string();
  if (!trade.Description.empty()) return trade.Description;
  if (trade.Kind == trOption) return "New Option Trade";
  if (trade.Kind == trOptionStrategy) return "New Option Strategy";
  return "Trade for " + symbol;
}
}  // namespace

TfrmTradeListing::TfrmTradeListing(bool detail) : Detail(detail) {
  HelpContext = detail ? 3866 : 3865;
  ShadeGroupHeadings = detail;
  if (!detail) HiddenOptions |= hoShadeGroups;
  SettingsByHeight = true;
  mdTrades.AddField("TradeNo", mfInteger);
  mdTransactions.AddField("TradeNo", mfInteger);
  for (TMemoryTable* table : {&mdTrades, &mdTransactions})
    for (const char* f : {"Symbol", "Description", "Status", "DataDate"}) table->AddField(f, mfText, 60);
  mdTrades.AddField("Quantity", mfInteger, 0, QuantityFormat);
  mdTransactions.AddField("Quantity", mfInteger, 0, QuantityFormat);
  for (const char* f : {"EntryPrice", "MarketValue", "Last", "Fees", "Total", "Profit"}) {
    mdTrades.AddField(f, mfText, 30);
    const bool amount = std::string(f) != "MarketValue" && std::string(f) != "Profit";
    mdTransactions.AddField(f, amount ? mfFloat : mfText, 30, amount ? MoneyFormat : std::string());
  }
  Report_.DataSet = &mdTrades;
  Report_.Tables = {&mdTrades, &mdTransactions};
  Report_.Orientation = platform::poLandscape;
  const std::string title = detail ? "Trade Listing Detail" : "Trade Listing";
  AddPageBands(title);
  TReportBand& columns = Report_.AddBand(rbColumnHeader, 16);
  columns.Frame = true;
  TReportBand& group = Report_.AddBand(rbGroupHeader, 14);
  groupHeader_ = &group;
  group.GroupField = "TradeNo";
  TReportBand& rows = Report_.AddBand(rbSubDetail, 13);
  transactions_ = &rows;
  rows.DataSet = &mdTransactions;
  rows.BeforeRows = [this] {
    const double number = mdTrades.AsFloat("TradeNo");
    mdTransactions.SetFilter(
        [number](const TMemoryTable& d, int row) { return d.ValueAt(row, "TradeNo").Number == number; });
  };
  for (const ListingColumn& c : kListingColumns) {
    columns.Add(riLabel, c.heading, c.left, c.width, c.align, true);
    group.Add(riField, std::string("mdTrades.") + c.field, c.left, c.width, c.align, detail);
    rows.Add(riField, std::string("mdTransactions.") + c.field, c.left, c.width, c.align);
  }
  TReportBand& footer = Report_.AddBand(rbGroupFooter, 6);
  groupFooter_ = &footer;
  footer.Frame = true;
  Report_.AddBand(rbSummary, 14).Add(riLabel, "* Unrealised Profit - Excludes charges for exit transactions", 0, 400);
  AddSettingsBand();
  SetSettingsPosition(SettingsPosition);
}

void TfrmTradeListing::FillReport() {
  mdTransactions.SetFilter({});
  mdTrades.EmptyTable();
  mdTransactions.EmptyTable();
  for (std::int32_t id : PortfolioIDs) {
    TTradeList trades;
    trades.LoadForPortfolio(id);
    trades.RemoveTradeType(PortfolioBinTradeType);
    for (int i = 0; i < trades.Count(); ++i) {
      TTradeBase& trade = *trades.GetTrade(i);
      PriceAndMatch(trade, LotMethod);
      if (!TradeMatches(trade) || !SpanOverlapsPeriod(*trade.TradeTransactions)) continue;
      const double rate = PortfolioRate(trade.Currency, ReportCurrency);
      const std::string symbol = TradeSymbolText(trade);
      std::string text;
      int quantity = 0;
      for (TTransBase* t : trade.TradeTransactions->Items()) {
        const int type = t->GetTransType();
        const int q = static_cast<int>(t->GetFillQuantity());
        if (type == ttBuy || type == ttTransferStockIn || type == ttDividendReInvestment) quantity += q;
        if (type == ttSell || type == ttTransferStockOut) quantity -= q;
      }
      mdTrades.Append();
      mdTrades.SetField("TradeNo", trade.TradeID);
      mdTrades.SetField("Symbol", symbol);
      mdTrades.SetField("Description", ListingDescription(trade, symbol));
      mdTrades.SetField("Status", trade.GetStatusText());
      trade.GetColumnText(MoneyFormat, 2, text, rate);
      mdTrades.SetField("DataDate", text);
      mdTrades.SetField("Quantity", quantity);
      const std::pair<const char*, int> kinds[] = {{"EntryPrice", 53}, {"MarketValue", 54}, {"Last", 28},
                                                   {"Fees", 1},        {"Total", 8},        {"Profit", 49}};
      for (const auto& [field, kind] : kinds) {
        trade.GetColumnText(MoneyFormat, kind, text, rate);
        mdTrades.SetField(field, text);
      }
      mdTrades.Post();
      if (!Detail) continue;
      for (TTransBase* t : trade.TradeTransactions->Items()) {
        const int q = static_cast<int>(t->GetFillQuantity());
        mdTransactions.Append();
        mdTransactions.SetField("TradeNo", t->GetTradeID());
        mdTransactions.SetField("Symbol", symbol);
        for (const auto& [field, kind] : std::vector<std::pair<const char*, int>>{
                 {"Description", 14}, {"Status", 69}, {"DataDate", 2}, {"MarketValue", 54}, {"Profit", 49}}) {
          t->GetColumnTextFormatted(MoneyFormat, kind, text, rate);
          mdTransactions.SetField(field, text);
        }
        mdTransactions.SetField("Quantity", t->GetTransType() == ttBuy ? q : -q);
        mdTransactions.SetField("EntryPrice", rate * t->GetFillPrice());
        mdTransactions.SetField("Last", rate * t->GetCurrentPrice());
        mdTransactions.SetField("Fees", rate * t->GetBrokerage());
        mdTransactions.SetField("Total", rate * t->GetTotal());
        mdTransactions.Post();
      }
    }
  }
  transactions_->Enabled = Detail;
  groupFooter_->Enabled = Detail;
  ShadeGroupBand(*this, *groupHeader_, Detail && ShadeGroupHeadings);
  mdTrades.First();
  FillSettings(*this, *SettingsBand, true, true, true);
}

// ---------------------------------------------------------------------------
// Trade Detail

namespace {
void NoteOnce(std::vector<std::string>& list, const std::string& key) {
  if (std::find(list.begin(), list.end(), key) == list.end()) list.push_back(key);
}
struct DetailColumn {
  const char* heading;
  const char* field;
  int left, width;
};
}  // namespace

TfrmTradeDetail::TfrmTradeDetail() {
  HiddenOptions &= ~hoReportBySymbol;
  for (TMemoryTable* table : {&mdTrades, &mdEntries, &mdExits, &mdHoldings}) {
    table->AddField("TradeId", mfInteger);
    table->AddField("Symbol", mfText, 40);
  }
  mdTrades.AddField("Description", mfText, 60);
  mdTrades.AddField("Last", mfText, 30);
  for (TMemoryTable* table : {&mdEntries, &mdExits, &mdHoldings}) {
    table->AddField("Date", mfDate, 0, "dd/mm/yyyy");
    for (const char* f : {"Price", "Quantity", "Brokerage", "Cost"}) table->AddField(f, mfText, 30);
  }
  for (const char* f : {"Proceeds", "Profit", "PeriodHeld"}) mdExits.AddField(f, mfText, 30);
  for (const char* f : {"Proceeds1", "Cost1", "Profit1"}) mdExits.AddField(f, mfFloat, 0, MoneyFormat);
  for (const char* f : {"Profit", "PeriodHeld"}) mdHoldings.AddField(f, mfText, 30);
  Report_.DataSet = &mdTrades;
  Report_.Tables = {&mdTrades, &mdEntries, &mdExits, &mdHoldings};
  AddPageBands("Trade Detail");
  TReportBand& group = Report_.AddBand(rbGroupHeader, 16);
  groupHeader_ = &group;
  group.GroupField = "TradeId";
  group.Add(riLabel, "Stock", 0, 40, Qt::AlignLeft, true);
  group.Add(riField, "mdTrades.Symbol", 42, 80, Qt::AlignLeft, true);
  group.Add(riField, "mdTrades.Description", 124, 200);
  group.Add(riLabel, "Current Price", 330, 70, Qt::AlignLeft, true);
  group.Add(riField, "mdTrades.Last", 400, 70, Qt::AlignRight);
  // One sub-detail per table, each printed only for the trades noted in its list.
  auto section = [this](TMemoryTable& table, std::vector<std::string>& list, const std::string& title,
                        const std::vector<DetailColumn>& columns) -> TReportBand& {
    TReportBand& rows = Report_.AddBand(rbSubDetail, 13);
    rows.DataSet = &table;
    rows.BeforeRows = [this, &table] {
      const std::string symbol = mdTrades.AsString("Symbol");
      const double id = mdTrades.AsFloat("TradeId");
      const bool bySymbol = ReportBySymbol;
      table.SetFilter([=](const TMemoryTable& d, int row) {
        return bySymbol ? d.ValueAt(row, "Symbol").Text == symbol : d.ValueAt(row, "TradeId").Number == id;
      });
    };
    auto listed = [this, &list] { return std::find(list.begin(), list.end(), CurrentKey()) != list.end(); };
    rows.PrintIf = listed;
    rows.Header = std::make_unique<TReportBand>(rbChildHeader, title.empty() ? 15 : 28);
    rows.Header->PrintIf = listed;
    if (!title.empty()) rows.Header->Add(riLabel, title, 0, 200, Qt::AlignLeft, true).Height = 13;
    for (const DetailColumn& c : columns) {
      const Qt::Alignment align = std::string(c.field) == "Date" || std::string(c.field) == "Symbol" ||
                                          std::string(c.field) == "PeriodHeld"
                                      ? Qt::AlignLeft
                                      : Qt::AlignRight;
      TReportItem& h = rows.Header->Add(riLabel, c.heading, c.left, c.width, align, true);
      h.Top = title.empty() ? 0 : 13;
      h.Height = 15;
      rows.Add(riField, table.Name() + "." + c.field, c.left, c.width, align);
    }
    return rows;
  };
  section(mdEntries, EntryList, "",
          {{"Entry Date", "Date", 0, 55}, {"Price", "Price", 57, 50}, {"Quantity", "Quantity", 109, 45},
           {"Brokerage", "Brokerage", 156, 50}, {"Cost", "Cost", 208, 60}, {"Symbol", "Symbol", 456, 67}});
  TReportBand& exits = section(
      mdExits, ExitList, "",
      {{"Exit Date", "Date", 0, 55}, {"Price", "Price", 57, 50}, {"Quantity", "Quantity", 109, 45},
       {"Brokerage", "Brokerage", 156, 50}, {"Proceeds", "Proceeds", 208, 60}, {"Cost", "Cost", 270, 60},
       {"Profit", "Profit", 332, 60}, {"Period Held", "PeriodHeld", 396, 58}, {"Symbol", "Symbol", 456, 67}});
  exits.Footer = std::make_unique<TReportBand>(rbChildFooter, 15);
  exits.Footer->Frame = true;
  exits.Footer->PrintIf = exits.PrintIf;
  exits.Footer->Add(riLabel, "Total", 0, 55, Qt::AlignLeft, true);
  for (const auto& [field, left] : std::vector<std::pair<const char*, int>>{{"Proceeds1", 208}, {"Cost1", 270}, {"Profit1", 332}})
    exits.Footer->Add(riExpression, field, left, 60, Qt::AlignRight, true);
  exitsFooter_ = exits.Footer.get();
  section(mdHoldings, HoldingList, "Current Holdings",
          {{"Entry Date", "Date", 0, 55}, {"Price", "Price", 57, 50}, {"Quantity", "Quantity", 109, 45},
           {"Brokerage", "Brokerage", 156, 50}, {"Cost", "Cost", 208, 60}, {"Period Held", "PeriodHeld", 274, 58},
           {"Unrealised Gain/(Loss)*", "Profit", 334, 115}, {"Symbol", "Symbol", 456, 67}});
  Report_.AddBand(rbSummary, 14).Add(riLabel, "* Unrealised Profit - Excludes charges for exit transactions", 0, 400);
  AddSettingsBand();
  SetSettingsPosition(SettingsPosition);
}

std::string TfrmTradeDetail::CurrentKey() const {
  return ReportBySymbol ? mdTrades.AsString("Symbol") : mdTrades.AsString("TradeId");
}

void TfrmTradeDetail::FillTrade(TTradeBase& trade) {
  if (!TradeMatches(trade) || !SpanOverlapsPeriod(*trade.TradeTransactions)) return;
  const double rate = PortfolioRate(trade.Currency, ReportCurrency);
  const std::string symbol = TradeSymbolText(trade);
  const std::string key = ReportBySymbol ? symbol : IntToStr(trade.TradeID);
  std::string text;
  mdTrades.Append();
  mdTrades.SetField("TradeId", trade.TradeID);
  mdTrades.SetField("Symbol", symbol);
  mdTrades.SetField("Description", trade.Description);
  trade.GetColumnText(CurrencyMoneyFormat.empty() ? MoneyFormat : CurrencyMoneyFormat, 28, text, rate);
  mdTrades.SetField("Last", text);
  mdTrades.Post();
  auto texts = [&](TMemoryTable& table, TTransBase& t, const std::vector<std::pair<const char*, int>>& kinds) {
    for (const auto& [field, kind] : kinds) {
      const std::string name = field;
      t.GetColumnTextFormatted(name == "PeriodHeld" ? "<>" : (name == "Quantity" ? QuantityFormat : MoneyFormat), kind,
                               text, rate);
      table.SetField(field, text);
    }
  };
  for (TTransBase* t : trade.TradeTransactions->Items()) {
    if (t->IsExit()) {
      NoteOnce(ExitList, key);
      mdExits.Append();
      mdExits.SetField("Symbol", symbol);
      mdExits.SetField("TradeId", trade.TradeID);
      mdExits.SetField("Date", t->GetFillDate());
      texts(mdExits, *t, {{"Price", 3}, {"Quantity", 4}, {"Brokerage", 1}, {"Cost", 74}, {"Proceeds", 8},
                          {"Profit", 49}, {"PeriodHeld", 76}});
      mdExits.SetField("Cost1", rate * t->MatchedCost);
      mdExits.SetField("Proceeds1", rate * t->GetTotal());
      mdExits.SetField("Profit1", rate * t->GetProfit());
      mdExits.Post();
      continue;
    }
    NoteOnce(EntryList, key);
    mdEntries.Append();
    mdEntries.SetField("Symbol", symbol);
    mdEntries.SetField("TradeId", trade.TradeID);
    mdEntries.SetField("Date", t->GetFillDate());
    texts(mdEntries, *t, {{"Price", 3}, {"Quantity", 4}, {"Brokerage", 1}, {"Cost", 8}});
    mdEntries.Post();
    if (t->OpenQuantity == 0) continue;
    NoteOnce(HoldingList, key);
    mdHoldings.Append();
    mdHoldings.SetField("Symbol", symbol);
    mdHoldings.SetField("TradeId", trade.TradeID);
    mdHoldings.SetField("Date", t->GetFillDate());
    texts(mdHoldings, *t, {{"Price", 3}, {"Brokerage", 1}, {"PeriodHeld", 76}, {"Profit", 49}});
    mdHoldings.SetField("Quantity", FormatFloat(QuantityFormat, t->OpenQuantity));
    mdHoldings.SetField("Cost", FormatFloat(MoneyFormat, t->GetFillPrice() * t->OpenQuantity * rate));
    mdHoldings.Post();
  }
}

void TfrmTradeDetail::FillReport() {
  for (TMemoryTable* table : {&mdEntries, &mdExits, &mdHoldings}) table->SetFilter({});
  for (TMemoryTable* table : {&mdTrades, &mdEntries, &mdExits, &mdHoldings}) table->EmptyTable();
  EntryList.clear();
  ExitList.clear();
  HoldingList.clear();
  // The footer's first item is its "Total" label.
  exitsFooter_->Items[1].Text = "FORMATNUMERIC('" + MoneyFormat + "',SUM(mdExits.Proceeds1))";
  exitsFooter_->Items[2].Text = "FORMATNUMERIC('" + MoneyFormat + "',SUM(mdExits.Cost1))";
  exitsFooter_->Items[3].Text = "FORMATNUMERIC('" + MoneyFormat + "',SUM(mdExits.Profit1))";
  if (ReportBySymbol) {
    TTransBaseList work(false);
    std::vector<std::unique_ptr<TTransactionList>> loaded;
    for (std::int32_t id : PortfolioIDs) {
      auto list = std::make_unique<TTransactionList>();
      list->LoadFor(mivo::TradeTypes, 0x0F, tlkPortfolio, id);
      for (TTransBase* t : list->Items()) work.Add(t);
      loaded.push_back(std::move(list));
    }
    TTradeList merged;
    std::map<std::string, TTradeBase*> bySymbol;
    for (TTransBase* t : work.Items()) {
      TTradeBase*& into = bySymbol[UpperCase(t->GetSymbolCode())];
      if (!into) {
        auto trade = std::make_unique<TTrade>();
        trade->Kind = trStock;
        trade->Currency = t->GetCurrency();
        into = trade.get();
        merged.Add(std::move(trade));
      }
      into->TradeTransactions->Add(t);
    }
    for (int i = 0; i < merged.Count(); ++i) {
      PriceAndMatch(*merged.GetTrade(i), LotMethod);
      FillTrade(*merged.GetTrade(i));
    }
    for (int i = 0; i < merged.Count(); ++i) merged.GetTrade(i)->TradeTransactions->ClearWithOwnership(false);
    groupHeader_->GroupField = "Symbol";
    mdTrades.SortOn("Symbol");
  } else {
    for (std::int32_t id : PortfolioIDs) {
      TTradeList trades;
      trades.LoadForPortfolio(id);
      trades.RemoveTradeType(PortfolioBinTradeType);
      for (int i = 0; i < trades.Count(); ++i) {
        PriceAndMatch(*trades.GetTrade(i), LotMethod);
        FillTrade(*trades.GetTrade(i));
      }
    }
    groupHeader_->GroupField = "TradeId";
    mdTrades.SortOn("TradeId");
  }
  ShadeGroupBand(*this, *groupHeader_, ShadeGroupHeadings);
  mdTrades.First();
  FillSettings(*this, *SettingsBand, true, true, true);
}

// ---------------------------------------------------------------------------
// Capital Gains

TfrmCapitalGains::TfrmCapitalGains() {
  HiddenOptions |= hoShadeGroups | hoTradeStatus;
  ShadeGroupHeadings = false;
  mdExits.AddField("TradeId", mfInteger);
  mdExits.AddField("Account", mfText, 60);
  mdExits.AddField("Symbol", mfText, 40);
  mdExits.AddField("Quantity", mfInteger, 0, QuantityFormat);
  mdExits.AddField("Brought", mfDate, 0, "dd/mm/yyyy");
  mdExits.AddField("Sold", mfDate, 0, "dd/mm/yyyy");
  for (const char* f : {"Proceeds", "Cost", "Gain"}) mdExits.AddField(f, mfFloat, 0, MoneyFormat);
  mdExits.AddField("PeriodHeld", mfText, 20);
  Report_.DataSet = &mdExits;
  Report_.Tables = {&mdExits};
  AddPageBands("Capital Gains");
  TReportBand& columns = Report_.AddBand(rbColumnHeader, 16);
  columns.Frame = true;
  Report_.AddBand(rbGroupHeader, 0);
  TReportBand& detail = Report_.AddBand(rbDetail, 13);
  const std::vector<std::tuple<const char*, const char*, int, int>> layout = {
      {"Account", "Account", 0, 80},      {"Symbol", "Symbol", 82, 55},         {"Qty", "Quantity", 139, 35},
      {"Entry", "Brought", 176, 50},      {"Exit", "Sold", 228, 50},            {"Proceeds", "Proceeds", 280, 55},
      {"Cost", "Cost", 337, 55},          {"Realised Gains", "Gain", 394, 65},  {"Period Held", "PeriodHeld", 461, 60}};
  for (const auto& [heading, field, left, width] : layout) {
    const Qt::Alignment align = left >= 139 && left < 461 && left != 176 && left != 228 ? Qt::AlignRight : Qt::AlignLeft;
    columns.Add(riLabel, heading, left, width, align, true);
    detail.Add(riField, std::string("mdExits.") + field, left, width, align);
  }
  TReportBand& totals = Report_.AddBand(rbSummary, 16);
  totals.Frame = true;
  totals.Add(riLabel, "Totals", 0, 80, Qt::AlignLeft, true);
  for (const auto& [field, left, width] : std::vector<std::tuple<const char*, int, int>>{
           {"Proceeds", 280, 55}, {"Cost", 337, 55}, {"Gain", 394, 65}})
    totals.Add(riExpression, "FORMATNUMERIC('" + MoneyFormat + "',SUM(mdExits." + field + "))", left, width,
               Qt::AlignRight, true);
  AddSettingsBand();
  SetSettingsPosition(SettingsPosition);
}

void TfrmCapitalGains::FillReport() {
  mdExits.EmptyTable();
  for (std::int32_t id : PortfolioIDs) {
    TTradeList trades;
    trades.LoadForPortfolio(id);
    for (int i = 0; i < trades.Count(); ++i) {
      TTradeBase& trade = *trades.GetTrade(i);
      PriceAndMatch(trade, LotMethod);
      if (!TradeMatches(trade)) continue;
      const double rate = PortfolioRate(trade.Currency, ReportCurrency);
      for (TTransBase* t : trade.TradeTransactions->Items()) {
        if (!t->IsExit() || t->MatchedCost == 0 || !InPeriod(t->GetFillDate())) continue;
        std::string held;
        t->GetColumnTextFormatted("<>", 76, held, rate);
        // A Sell closes a long position; any other exit (a Buy) closes a short one.
        const bool sell = t->GetTransType() == ttSell;
        mdExits.Append();
        mdExits.SetField("TradeId", t->GetTradeID());
        mdExits.SetField("Account", AccountNameOf(t->GetAccountID()));
        mdExits.SetField("Symbol", TradeSymbolText(trade));
        mdExits.SetField("Quantity", static_cast<int>(t->GetFillQuantity()));
        mdExits.SetField("Brought", Day(t->GetFillDate()) - t->DaysHeld);
        mdExits.SetField("Sold", t->GetFillDate());
        mdExits.SetField("PeriodHeld", held);
        mdExits.SetField("Proceeds", rate * (sell ? t->GetTotal() : t->MatchedCost));
        mdExits.SetField("Cost", rate * (sell ? t->MatchedCost : t->GetTotal()));
        mdExits.SetField("Gain", rate * t->GetRealisedProfit());
        mdExits.Post();
      }
    }
  }
  mdExits.SortOn("Account;Symbol");
  mdExits.First();
  FillSettings(*this, *SettingsBand, true, true, false);
}

void RegisterPortfolioReports() {
  if (ReportIndexOf("Trade Summary") < 0) RegisterReport("Trade Summary", ReportFormClassOf<TfrmTradingSummary>());
  if (ReportIndexOf("Investment Transactions") < 0)
    RegisterReport("Investment Transactions", ReportFormClassOf<TfrmInvestmentTrans>());
  if (ReportIndexOf("Stock Holding Report") < 0)
    RegisterReport("Stock Holding Report", ReportFormClassOf<TfrmStockHolding>());
  if (ReportIndexOf("Trade Listing") < 0) RegisterReport("Trade Listing", ReportFormClassOf<TfrmTradeListing>());
  if (ReportIndexOf("Trade Listing Detail") < 0)
    RegisterReport("Trade Listing Detail", ReportFormClassOf<TfrmTradeListingDetail>());
  if (ReportIndexOf("Trade Detail") < 0) RegisterReport("Trade Detail", ReportFormClassOf<TfrmTradeDetail>());
  if (ReportIndexOf("Capital Gains") < 0) RegisterReport("Capital Gains", ReportFormClassOf<TfrmCapitalGains>());
}

}  // namespace mivo
