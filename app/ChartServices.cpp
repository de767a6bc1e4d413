#include "app/ChartServices.h"

#include "base/Formatting.h"
#include "broking/forms/BrokerIntegrationManager.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "scanner/IndicatorScannerItems.h"
#include "scanner/ScannerItems.h"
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

// The orders of the security that the broker accounts hold, and their fills.
std::vector<TTradeEventRow> BrokerTradeEvents(const TSymbolRec& Symbol) {
  std::vector<TTradeEventRow> rows;
  broking::TBrokerIntegrationManager* manager = broking::BrokingManager();
  if (!manager) return rows;
  for (broking::TBrokerAccount* account : manager->AllAccounts()) {
    if (!account) continue;
    for (const auto& order : account->FOrders) {
      broking::TBrokerLeg* leg = order ? order->FirstLeg() : nullptr;
      if (!leg || !leg->FInstrument || CompareText(leg->FInstrument->FSymbol, Symbol.Symbol) != 0) continue;
      TTradeEventRow row;
      row.Kind = 6;
      row.Date = order->FDate;
      row.Side = IsSell(leg->FAction) ? 1 : 0;
      row.Quantity = leg->FQuantity;
      row.Price = order->FLimitPrice;
      row.OrderID = order->FBrokerId;
      row.AccountID = account->FId;
      row.AccountName = account->FName;
      row.Description = order->Description();
      rows.push_back(row);
      for (const auto& event : order->FEvents) {
        if (!event || event->FKind != 1) continue;
        TTradeEventRow fill = row;
        fill.Kind = 7;
        fill.Date = event->FDate;
        fill.Quantity = static_cast<int>(event->FFillQuantity);
        fill.Price = static_cast<double>(event->FFillPrice) / 10000.0;
        fill.Description = event->EventText();
        rows.push_back(fill);
      }
    }
  }
  return rows;
}

}  // namespace

void InstallChartServices() {
  ChartActionHooks().CompanyEvents = FundamentalCompanyEvents;
  ChartActionHooks().TradeEvents = BrokerTradeEvents;
  ChartActionHooks().AmendOrder = [](const std::string& Account, const std::string& Order) {
    if (auto* m = broking::BrokingManager()) m->ModifyOrderById(Account, Order);
  };
  ChartActionHooks().CancelOrder = [](const std::string& Account, const std::string& Order) {
    if (auto* m = broking::BrokingManager()) m->CancelOrderById(Account, Order);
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
