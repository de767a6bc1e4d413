#pragma once
// "Select Trade": the trades of a portfolio for a symbol (or for the
// underlying of an option) to which a new transaction is allocated; without
// a choice, the open trade is found, or a new trade offered.
#include <QDialog>

#include <cstdint>

#include "portfolio/PortfolioClasses.h"

class QCheckBox;
class QTreeWidget;

namespace mivo {

// The first trade of the portfolio holding the symbol with a net quantity
// of the direction's sign (any direction when it is 0); 0 when none does.
std::int32_t OpenTradeOf(std::int32_t portfolioId, const TSymbolRec& symbol, int direction = 0);

class TfrmTradeSelection : public QDialog {
public:
  explicit TfrmTradeSelection(QWidget* parent = nullptr);
  void LoadTrades(std::int32_t portfolioId, const TSymbolRec& symbol, const TSymbolRec& underlying);
  // "Select": the chosen row's trade, else the automatic allocation; false leaves the dialog open.
  bool Select();
  // A trade id, -777 for a new trade, or 0.
  std::int32_t SelectedTradeID = 0;

private:
  // The first trade of the symbol still holding a quantity; else the question.
  bool AutoAllocate();
  std::int32_t portfolioId_ = -1;
  TSymbolRec symbol_, underlying_;
  TTradeList trades_;
  QTreeWidget* list_;
  QCheckBox* auto_;
};

}  // namespace mivo
