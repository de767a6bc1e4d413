#pragma once
// The small dialogs of the transactions that are not buys and sells: stock
// transfers, cash transfers, interest, dividend income, dividend
// reinvestment and stock splits. They only collect and check; the portfolio
// interface presets them and stores what they return.
#include <QDialog>

#include <string>

#include "portfolio/PortfolioInterface.h"

class QComboBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLineEdit;

namespace mivo {

class TFrameSymbolLookup;

// The family's frame: a group of fields, the date, an optional symbol lookup
// at the top and an optional currency box, over OK, Cancel and Help.
class TfrmTransactionEntry : public QDialog {
public:
  // Presets the controls from the record without recomputing anything.
  virtual void LoadFrom(const TPortfolioDialog& d);
  // The returned values into the record.
  virtual void StoreTo(TPortfolioDialog& d) const;
  // The OK checks in order; false after the first failure's message.
  virtual bool Validate() = 0;

protected:
  TfrmTransactionEntry(const char* name, const char* caption, const char* group, int helpContext, bool withSymbol,
                       bool withCurrency, QWidget* parent, const char* currencyName = "cboCurrency");
  void SetCaptions(const std::string& caption);
  // A field row of the group: its label and box.
  QLineEdit* AddAmount(const char* label, const char* name);
  // The shared checks: the symbol has a code, an amount is a number above 0,
  // a currency is chosen, the symbols database knows the symbol.
  bool HasSymbolCode(const char* message) const;
  bool Positive(const QLineEdit* box, const char* numeric, const char* aboveZero, double* value = nullptr) const;
  bool HasCurrency() const;
  bool SymbolKnown() const;
  TSymbolRec Symbol() const;

  TFrameSymbolLookup* symbol_ = nullptr;
  QDateEdit* date_;
  QComboBox* currency_ = nullptr;
  QGroupBox* group_;
  QFormLayout* fields_;
};

class TfrmTransferStock : public TfrmTransactionEntry {
public:
  explicit TfrmTransferStock(QWidget* parent = nullptr);
  void LoadFrom(const TPortfolioDialog& d) override;
  void StoreTo(TPortfolioDialog& d) const override;
  bool Validate() override;

private:
  void UpdateTotal();
  QLineEdit* price_;
  QLineEdit* quantity_;
  QLineEdit* total_;
};

class TfrmTransferCash : public TfrmTransactionEntry {
public:
  explicit TfrmTransferCash(QWidget* parent = nullptr);
  // In gives "Transfer Cash In", out "Transfer Cash Out", for window and group.
  void SetCashOut(bool out);
  void LoadFrom(const TPortfolioDialog& d) override;
  void StoreTo(TPortfolioDialog& d) const override;
  bool Validate() override;

private:
  QLineEdit* amount_;
};

class TfrmInterestTransaction : public TfrmTransactionEntry {
public:
  explicit TfrmInterestTransaction(QWidget* parent = nullptr);
  void LoadFrom(const TPortfolioDialog& d) override;
  void StoreTo(TPortfolioDialog& d) const override;
  bool Validate() override;

private:
  QLineEdit* amount_;
};

class TfrmDividendIncome : public TfrmTransactionEntry {
public:
  explicit TfrmDividendIncome(QWidget* parent = nullptr);
  void LoadFrom(const TPortfolioDialog& d) override;
  void StoreTo(TPortfolioDialog& d) const override;
  bool Validate() override;

private:
  QLineEdit* amount_;
};

class TfrmDividendReinvestment : public TfrmTransactionEntry {
public:
  explicit TfrmDividendReinvestment(QWidget* parent = nullptr);
  void LoadFrom(const TPortfolioDialog& d) override;
  void StoreTo(TPortfolioDialog& d) const override;
  bool Validate() override;

private:
  void RateOrSharesChanged();
  void TotalChanged();
  QLineEdit* rate_;
  QLineEdit* shares_;
  QLineEdit* total_;
  // Set while one handler or a preset writes, so that no handler runs inside another.
  bool busy_ = false;
};

class TfrmPortfolioStockSplit : public TfrmTransactionEntry {
public:
  explicit TfrmPortfolioStockSplit(QWidget* parent = nullptr);
  void LoadFrom(const TPortfolioDialog& d) override;
  void StoreTo(TPortfolioDialog& d) const override;
  bool Validate() override;

private:
  QLineEdit* newQuantity_;
  QLineEdit* oldQuantity_;
};

void RegisterTransactionEntryDialogs();

}  // namespace mivo
