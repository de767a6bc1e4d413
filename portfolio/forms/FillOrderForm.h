#pragma once
// Turns an unfilled order into a filled transaction: the order's details
// beside the fill's date, quantity, price, brokerage and total, and the
// question whether the quantity left outstanding becomes a new order.
#include <QDialog>

#include <cstdint>
#include <string>

#include "base/DateTime.h"
#include "portfolio/PortfolioInterface.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mivo {

class TfrmFillOrder : public QDialog {
public:
  explicit TfrmFillOrder(QWidget* parent = nullptr);

  // In the order the portfolio interface calls them.
  void SetCommission(double v);
  void SetFees(double v);
  void SetDate(TDateTime v);
  void SetQuantity(std::int32_t v);
  void SetSymbol(const TSymbolRec& symbol);
  void SetPrice(double v);
  void SetTotal(double v);
  // Rebuilds the currency format and the labels shown in it.
  void SetCurrency(const std::string& code);
  void SetLocalTax(double v);

  void LoadFrom(const TPortfolioDialog& d);
  void StoreTo(TPortfolioDialog& d) const;

  void RecalculateTotal();
  // The OK checks and the remainder question; false keeps the dialog open.
  bool Validate();
  bool CreateOrderForRemainder() const { return createOrderForRemainder_; }

private:
  void ShowBrokerage();
  void SplitTypedBrokerage();
  void OpenBrokerage();
  QString Money(double v) const;

  QLabel* symbolLabel_;
  QLabel* fillSymbolLabel_;
  QLabel* currencyLabel_;
  QLabel* fillCurrencyLabel_;
  QLabel* dateLabel_;
  QLabel* quantityLabel_;
  QLabel* priceLabel_;
  QLabel* totalLabel_;
  QLabel* brokerageLabel_;
  QDateEdit* date_;
  QLineEdit* quantity_;
  QLineEdit* price_;
  QLineEdit* brokerage_;
  QLineEdit* total_;
  QPushButton* brokerageButton_;

  TSymbolRec symbol_;
  std::string currency_;
  std::string currencyFormat_ = "$ 0.00#";
  TDateTime orderDate_ = 0;
  std::int32_t orderQuantity_ = 0;
  double orderPrice_ = 0;
  double orderTotal_ = 0;
  double commission_ = 0;
  double fees_ = 0;
  double localTax_ = 0;
  bool brokerageTyped_ = false;
  bool createOrderForRemainder_ = false;
  // A Sell order: its brokerage comes off the total, as in the Buy/Sell dialog.
  bool sell_ = false;
};

void RegisterFillOrderDialog();

}  // namespace mivo
