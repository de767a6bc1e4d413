#include "app/ChartServices.h"

#include "base/Formatting.h"
#include "broking/forms/BrokerIntegrationManager.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "scanner/IndicatorScannerItems.h"
#include "scanner/ScannerItems.h"
#include "settings/NeighbourServices.h"
#include "shell/SecurityServices.h"

namespace mivo {

namespace {

// The security's company events in the fundamentals database; none without
// the database or an issuer for the security.
std::vector<TCompanyEventRow> FundamentalCompanyEvents(const TSymbolRec& Symbol) {
  std::vector<TCompanyEventRow> rows;
  try {
    TFundamentalData data;
    data.SetSymbol(Symbol);
    if (data.Info.IssuerId < 0) return rows;
    TMemoryData table;
    data.LoadStreetEvents(table);
    for (int r = 0; r < table.RecordCount(); ++r) {
      TCompanyEventRow row;
      row.StartDate = table.AsFloat(r, "StartDate");
      row.EventType = table.AsInteger(r, "EventType");
      row.EventName = table.AsString(r, "EventName");
      row.URL = table.AsString(r, "URL");
      row.Details = table.AsString(r, "Details");
      row.Value = table.AsFloat(r, "TheValue");
      rows.push_back(std::move(row));
    }
  } catch (const std::exception&) {
    rows.clear();
  }
  return rows;
}

bool IsSell(broking::TBOrderAction Action) {
  return Action == broking::baSTO || Action == broking::baSTC || Action == broking::baSELL ||
         Action == broking::baSHRT;
}

// The orders a broker answered, each with its fills.
std::vector<TTradeEventRow> TradeRows(const std::vector<broking::TBrokerOrder*>& Orders) {
  std::vector<TTradeEventRow> rows;
  for (const broking::TBrokerOrder* order : Orders) {
    broking::TBrokerLeg* leg = order ? order->FirstLeg() : nullptr;
    if (!leg) continue;
    TTradeEventRow row;
    row.Kind = evTradeOrder;
    row.Date = order->FDate;
    row.Side = IsSell(leg->FAction) ? 1 : 0;
    row.Quantity = leg->FQuantity;
    row.Price = order->FLimitPrice;
    row.OrderID = order->FBrokerId;
    if (order->FAccount) {
      row.AccountID = order->FAccount->FId;
      row.AccountName = order->FAccount->FName;
    }
    row.Description = order->Description();
    rows.push_back(row);
    for (const auto& event : order->FEvents) {
      if (!event || event->FKind != 1) continue;
      TTradeEventRow fill = row;
      fill.Kind = evTradeFill;
      fill.Date = event->FDate;
      fill.Quantity = static_cast<int>(event->FFillQuantity);
      fill.Price = static_cast<double>(event->FFillPrice) / 10000.0;
      fill.Description = event->EventText();
      rows.push_back(fill);
    }
  }
  return rows;
}

// The charts waiting for the orders and fills of a security.
struct TWaitingTrades {
  TSymbolRec Symbol;
  std::function<void(const std::vector<TTradeEventRow>&)> Answer;
};
std::vector<TWaitingTrades>& WaitingTrades() {
  static std::vector<TWaitingTrades> waiting;
  return waiting;
}

bool SameSecurity(const TSymbolRec& A, const TSymbolRec& B) {
  return CompareText(A.Symbol, B.Symbol) == 0 && CompareText(A.Exchange, B.Exchange) == 0;
}

// A broker's answer goes to every chart that asked for that security.
void InstrumentOrdersArrived(const TSymbolRec& Symbol, const std::vector<broking::TBrokerOrder*>& Orders) {
  const std::vector<TTradeEventRow> rows = TradeRows(Orders);
  std::vector<TWaitingTrades> waiting;
  waiting.swap(WaitingTrades());
  for (TWaitingTrades& w : waiting)
    if (SameSecurity(w.Symbol, Symbol))
      w.Answer(rows);
    else
      WaitingTrades().push_back(std::move(w));
}

// The account to ask: the one that trades the security, or the only one. Only
// the user's own refresh asks which account when that leaves a choice, or
// asks an account that is not logged in (which would ask for a login).
void RequestBrokerTradeEvents(const TSymbolRec& Symbol, bool Refresh,
                              std::function<void(const std::vector<TTradeEventRow>&)> Answer) {
  broking::TBrokerIntegrationManager* manager = broking::BrokingManager();
  if (!manager || manager->AllAccounts().Count() == 0) return;
  const std::vector<broking::TBrokerAccount*> found = manager->FindAccountsForSymbol(Symbol);
  broking::TBrokerAccount* account = found.size() == 1 ? found.front() : nullptr;
  if (!account && manager->AllAccounts().Count() == 1) account = manager->AllAccounts().Items(0);
  if (!Refresh && (!account || account->FLoginState != 1)) return;
  WaitingTrades().push_back({Symbol, std::move(Answer)});
  manager->Host().OnInstrumentOrdersAndFills = InstrumentOrdersArrived;
  try {
    manager->RequestInstrumentOrdersAndFills(Symbol, Refresh, account);
  } catch (const std::exception&) {
    // A security without a code or an exchange has no orders to ask for.
    auto& w = WaitingTrades();
    if (!w.empty()) w.pop_back();
  }
}

}  // namespace

void InstallChartServices() {
  ChartActionHooks().CompanyEvents = FundamentalCompanyEvents;
  ChartActionHooks().RequestTradeEvents = RequestBrokerTradeEvents;
  // Every manager the program makes hands its brokers' answers to the charts.
  NeighbourServices().BrokerFactory = [made = NeighbourServices().BrokerFactory](const std::string& Folder,
                                                                                const std::string& Title) {
    std::unique_ptr<IBrokerIntegrationManager> manager =
        made ? made(Folder, Title) : std::make_unique<IBrokerIntegrationManager>(Folder, Title);
    if (auto* m = dynamic_cast<broking::TBrokerIntegrationManager*>(manager.get()))
      m->Host().OnInstrumentOrdersAndFills = InstrumentOrdersArrived;
    return manager;
  };
  ChartActionHooks().AmendOrder = [](const std::string& Account, const std::string& Order) {
    if (auto* m = broking::BrokingManager()) m->ModifyOrderById(Account, Order);
  };
  ChartActionHooks().CancelOrder = [](const std::string& Account, const std::string& Order) {
    if (auto* m = broking::BrokingManager()) m->CancelOrderById(Account, Order);
  };
  // The frame's Buy and Sell and the chart windows' trade commands.
  ChartActionHooks().PlaceTrade = [](const std::vector<TTradeItem>& Items) {
    if (auto* m = broking::BrokingManager()) m->PlaceTrade(Items);
  };
  ChartActionHooks().PlaceBlankStockOrder = [](int Action) {
    if (auto* m = broking::BrokingManager()) m->PlaceBlankStockOrder(Action);
  };
  // The scanner's indicator criteria read the defaults the indicator dialog saved.
  SecurityServiceHooks().ScannerIndicatorDefaults = [](const std::string& Name) {
    const TScannerCategoryItems* items = ScannerRegistry().GetCategoryItems("Indicators");
    const int at = items ? items->IndexOf(Name) : -1;
    if (at < 0) return false;
    auto* item = dynamic_cast<const TIndicatorScannerItem*>(items->Prototype(at));
    if (!item || !item->Indicator) return false;
    item->Indicator->LoadDefaultSettings();
    return true;
  };
}

}  // namespace mivo
