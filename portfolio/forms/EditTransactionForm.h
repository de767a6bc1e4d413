#pragma once
// The Buy/Sell dialog: a filled transaction or an unfilled order is entered
// or changed here. It only collects and checks; the portfolio interface
// stores what it returns.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "portfolio/PortfolioInterface.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace mivo {

class TFrameSymbolLookup;
class TOption;

class TfrmEditTransaction : public QDialog {
public:
  // The option selection dialog behind "&Select" in option mode (kind, the
  // option, its underlying); the chosen contract after OK.
  static std::function<bool(int Kind, const TSymbolRec& Option, const TSymbolRec& Underlying, TSymbolRec& Chosen)>
      OptionSelection;

  explicit TfrmEditTransaction(QWidget* parent = nullptr);
  ~TfrmEditTransaction() override;

  // Presets every control from the record (new or existing transaction).
  void LoadFrom(const TPortfolioDialog& d);
  // Writes what the user entered back into the record's values.
  void StoreTo(TPortfolioDialog& d) const;

  // The trade kind of the symbol (1 Stock, 5 Future, 6 Forex, 10 CFD, ...).
  int TradeKind() const { return tradeKind_; }
  double Value() const { return value_; }
  double Brokerage() const { return brokerage_; }

  // Runs the OK checks in order; false after the first failure's message.
  bool Validate();
  // An option leg: type fixed, no trade allocation, no order; kind 0 leaves it off.
  void SetOptionMode(int kind);
  bool OptionValid() const { return option_ != nullptr; }
  void Recalculate();
  void ToggleDetails();
  // The margin question for an entry that should carry a margin; true keeps the dialog open.
  bool WantsMargin();
  double Commission() const { return commission_; }
  double LocalTax() const { return localTax_; }

protected:
  // Centred across, a third of the free height down; Contracts focused when open.
  void showEvent(QShowEvent* event) override;

private:
  void ApplySymbol(const TSymbolRec& symbol);
  void BrokerageTyped();
  void ShowPointInfo();
  void FillBrokers();
  std::int32_t BrokerID() const;
  void MarginEdited();
  void MarginPercentEdited();
  void OpenPointInfo();
  void SelectTrade();
  void SelectOption();
  void LoadOption();
  int Multiplier() const;
  void OpenBrokerage();
  void UpdateEnableStates();
  std::string PriceFormat() const;
  // A new Sell of a security held long (a Buy of one held short) is
  // proposed as an exit of the trade holding it, until the user chooses.
  void ProposeAllocation();

  TFrameSymbolLookup* symbol_;
  QComboBox* type_;
  QDateEdit* date_;
  QLineEdit* quantity_;
  QLineEdit* contracts_;
  QLineEdit* price_;
  QLabel* priceLabel_;
  QLineEdit* brokerage_box_;
  QLineEdit* total_;
  QLineEdit* margin_;
  QLineEdit* marginPercent_;
  QLabel* multiplier_;
  QLabel* lastPrice_;
  std::unique_ptr<TOption> option_;
  int optionMode_ = 0;
  bool contractsEdited_ = false;
  QComboBox* broker_;
  QLineEdit* point_;
  QPushButton* pointButton_;
  QPushButton* tradeButton_;
  QPushButton* selectButton_;
  QComboBox* currency_;
  QComboBox* entryExit_;
  QRadioButton* filled_;
  QRadioButton* unfilled_;
  QRadioButton* newTrade_;
  QRadioButton* noTrade_;
  QRadioButton* existingTrade_;
  QLineEdit* trade_;
  QComboBox* reason_;
  QPushButton* ok_;
  QMetaObject::Connection focusWatch_;  // the application's, let go before the controls go
  QPushButton* details_;
  QWidget* detailPanel_;
  TSymbolRec symbolRec_;
  TSymbolRec underlying_;
  double commission_ = 0;
  double fees_ = 0;
  double localTax_ = 0;
  bool brokerageEdited_ = false;
  double marginValue_ = 0;
  double marginFraction_ = 0;
  double pointSize_ = 1;
  double pointValue_ = 1;
  std::string pointCurrency_;
  std::int32_t portfolioId_ = -1;
  int tradeKind_ = 0;
  double value_ = 0;
  double brokerage_ = 0;
  bool allocationAllowed_ = false;
  bool recalculating_ = false;
  bool expanded_ = false;
  bool proposing_ = false;  // a new entry whose entry/exit and trade the user has not chosen
  bool proposed_ = false;   // the exit shown is the proposal
  std::int32_t givenTrade_ = 0;  // the trade the caller named, 0 none
};

// Puts the dialog in front of the installed dialog provider; every other
// dialog goes on to the provider that was there before.
void InstallEditTransactionDialog();

}  // namespace mivo
