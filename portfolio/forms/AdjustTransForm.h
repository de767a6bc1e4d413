#pragma once
// "Adjust Transactions": the transactions of one security of a trade detail,
// stepped up and down by keys, added at the market price, edited in the
// transaction dialog or removed. Every change goes straight into the detail;
// the opener hears of it through the change callback.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "base/DateTime.h"
#include "core/SymbolListUnit.h"
#include "portfolio/TradeDetailBase.h"

class QPushButton;
class QTreeWidget;

namespace mivo {

class TOptionBase;
class TUnderlyingAssetBase;

// A stored transaction with the next temporary id, kept in the repository
// and wrapped; the caller owns the object (and through it the one reference).
std::unique_ptr<TTransBase> MakeTemporaryTransaction(const std::string& instrument, const TSymbolRec& root);

// The commission of the user-table broker for an order; 0 without the main
// store or the broker.
double BrokerageFor(std::int32_t brokerId, const TSymbolRec& symbol, double orderValue, double contracts,
                    std::int32_t quantity);
// The default broker of the user tables; 0 when none.
std::int32_t DefaultBrokerId();

// The key step: 10 with Ctrl (which wins), 100 with Shift, else 1.
int KeyStep(Qt::KeyboardModifiers modifiers);
// +1 for the plus keys (keypad plus, "+" and "="), -1 for the minus keys, else 0.
int KeyDirection(int key);
// "- n", "0" or "+ n".
std::string SignedCountText(std::int64_t count);

class TfrmAdjustTrans : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAdjustTrans(QWidget* parent = nullptr);
  ~TfrmAdjustTrans() override;

  // Set by the opener before the window is shown.
  TTradeDetailBase* TradeDetail = nullptr;
  TUnderlyingAssetBase* Underlying = nullptr;
  TDateTime DefaultDate = 0;
  bool Resort = false;
  bool SymbolSelectable = true;
  std::function<void(TfrmAdjustTrans&)> OnChange;
  int HelpContext = 14217;

  void SetSymbol(const TSymbolRec& symbol);
  void Refresh();
  // Step the focused row by d contracts (or shares); 0 sets it to zero.
  void AdjustFocused(int step);

  void btnNewClick();
  void btnEditClick();
  void btnDeleteClick();

  // The listed transaction ids in list order.
  const std::vector<std::int32_t>& Ids() const { return ids_; }
  TColor RowColor() const { return rowColor_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  TTransBase* FocusedTransaction() const;
  TOptionBase* OptionOfSymbol() const;
  bool IsUnderlyingSymbol() const;
  void FillRows();
  void FocusRow(int row);
  void UpdateButtons();

  TSymbolRec symbol_;
  TColor rowColor_ = 0;
  std::vector<std::int32_t> ids_;
  QTreeWidget* tree_;
  QPushButton* new_;
  QPushButton* edit_;
  QPushButton* delete_;
  QPushButton* close_;
  QPushButton* help_;
  QWidget* buttons_;
};

}  // namespace mivo
