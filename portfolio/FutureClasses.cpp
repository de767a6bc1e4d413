#include "portfolio/FutureClasses.h"

#include <cmath>
#include <cstdio>

#include "base/Formatting.h"

namespace mivo {

std::string PointSizeFormat(double pointSize) {
  // The shortest text that reads back as the same number.
  char buffer[64];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, pointSize);
    if (std::strtod(buffer, nullptr) == pointSize) break;
  }
  const std::string text = buffer;
  const auto dot = text.find('.');
  const std::size_t decimals = dot == std::string::npos ? 0 : text.size() - dot - 1;
  return "0." + std::string(decimals, '0');
}

double TFutureTransaction::GetProfit() const {
  if (IsExit()) return RealisedProfit;
  if (OpenQuantity == 0 || GetCurrentPrice() == 0) return 0;
  auto* self = const_cast<TFutureTransaction*>(this);
  const double size = self->GetPointSize();
  if (size == 0) return 0;
  const double d = (GetCurrentPrice() - GetFillPrice()) * self->GetPointValue() / size;
  if (GetTransType() == ttBuy) return d * OpenQuantity - std::fabs(MatchedCost);
  if (GetTransType() == ttSell) return MatchedCost - d * OpenQuantity;
  return 0;
}

void TFutureTransaction::LoadPointInfo() {
  TPersistedTransactionBase& s = Stored();
  double size = 0, value = 0;
  std::string currency;
  if (IPortfolioSymbolSource* source = PortfolioSymbolSource();
      source && source->GetContractSpec(s.Symbol, size, value, currency) && size != 0) {
    s.PointSize = size;
    s.PointValue = value;
    s.PointCurrency = currency;
    return;
  }
  TTransBase::LoadPointInfo();
}

void TFutureTransaction::GetColumnTextFormatted(const std::string& format, int column, std::string& text, double m) {
  switch (column) {
    case mdfFillPrice: text = FormatFloat("0.00", GetFillPrice()); break;
    case mdfLast: text = FormatFloat(PointSizeFormat(GetPointSize()), GetCurrentPrice()); break;
    case mdfEntryPrice: text = IsExit() ? "-" : FormatFloat(PointSizeFormat(GetPointSize()), GetFillPrice()); break;
    case mdfOrderPrice: text = FormatFloat("0.00", GetOrderPrice()); break;
    case mdfExitPrice: text = IsExit() ? FormatFloat(PointSizeFormat(GetPointSize()), GetFillPrice()) : "-"; break;
    default: TTransBase::GetColumnTextFormatted(format, column, text, m); break;
  }
}

double TFutureTrade::GetGrossValue() {
  double sum = 0;
  for (TTransBase* t : TradeTransactions->Items())
    if (t->GetTransType() == ttBuy || t->GetTransType() == ttSell) sum += std::fabs(t->GetMarketValue());
  return sum;
}

double TFutureTrade::GetValue() {
  double sum = 0;
  for (TTransBase* t : TradeTransactions->Items()) sum += t->GetSortValue();
  return sum;
}

double TFutureTrade::GetMarketValue() {
  double sum = 0;
  for (TTransBase* t : TradeTransactions->Items()) {
    const int type = t->GetTransType();
    if (type == ttBuy || type == ttTransferStockIn) sum += t->GetMarketValue();
    if (type == ttSell || type == ttTransferStockOut) sum -= t->GetMarketValue();
  }
  return sum;
}

void TFutureTrade::GetColumnText(const std::string& format, int column, std::string& text, double m) {
  switch (column) {
    case mdfLast: text = FormatFloat(PointSizeFormat(PointSize), CurrentPrice); break;
    case mdfEntryPrice:
    case mdfExitPrice: text = "-"; break;
    default: TTrade::GetColumnText(format, column, text, m); break;
  }
}

void TFutureOpenPosition::FormatColumnWith(const std::string& format, int displayField, std::string& text,
                                           double multiplier) const {
  switch (displayField) {
    case mdfLast: text = FormatFloat("0.00", Price); break;
    case mdfEntryPrice: text = FormatFloat("0.00", GetAveragePrice()); break;
    default: TOpenPosition::FormatColumnWith(format, displayField, text, multiplier); break;
  }
}

double TFutureOpenPosition::GetReturnOnCost() const {
  const double average = GetAveragePrice();
  return average > 0 ? (Price - average) / average : 0;
}

}  // namespace mivo
