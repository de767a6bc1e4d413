#pragma once
// The five foreign-exchange calculators, one panel each on the FX
// calculator's tabs: margin, margin call, interest, profit and units
// available. The dialog pushes the account currency, the pair and the two
// conversion rates; every change of an input recomputes. Each keeps its
// inputs in the "FXCalculator" settings section.
#include <QLineEdit>
#include <QWidget>

#include <string>

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QTimer;

namespace mivo {

inline constexpr const char* kFXCalculatorSection = "FXCalculator";

// A box that keeps its own background and text colours, and whether its
// text is a number (a non-blank text that reads in the user's locale).
class TFXEdit : public QLineEdit {
public:
  explicit TFXEdit(const char* Name, const char* Text, QWidget* Parent);
  bool IsValid() const { return Valid_; }
  double Value() const { return Value_; }
  QColor BackColor() const { return Back_; }
  QColor TextColor() const { return Fore_; }
  void SetBackColor(const QColor& c);
  void SetTextColor(const QColor& c);

private:
  void Validate();
  void Restyle();
  bool Valid_ = false;
  double Value_ = 0;
  QColor Back_ = Qt::white;
  QColor Fore_ = Qt::black;
};

class TfrmFXCustomCalculator : public QWidget {
public:
  explicit TfrmFXCustomCalculator(QWidget* Owner, const char* Name, int PanelHeight);
  ~TfrmFXCustomCalculator() override;

  void SetPrimaryCurrency(const std::string& v) { PrimaryCurrency_ = v; }
  void SetFirstCurrency(const std::string& v) { FirstCurrency_ = v; }
  void SetSecondCurrency(const std::string& v) { SecondCurrency_ = v; }
  void SetFirstToPrimaryRate(double v) { FirstToPrimaryRate_ = v; }
  void SetSecondToPrimaryRate(double v) { SecondToPrimaryRate_ = v; }
  double FirstToPrimaryRate() const { return FirstToPrimaryRate_; }
  double SecondToPrimaryRate() const { return SecondToPrimaryRate_; }

  // The base empties the result box.
  virtual void Calculate();
  virtual void LoadSettings() {}
  virtual void SaveSettings() {}

  QWidget* pnlCaption;
  QFrame* bvlLine;
  QLabel* lblResult;
  TFXEdit* edtResult;
  QTimer* FlashTimer;

protected:
  // A labelled input on the next row; every change recomputes.
  TFXEdit* AddInput(const char* Label, const char* Name, const char* Text, const char* Suffix = nullptr);
  // A read-only box on the next row; it never recomputes.
  TFXEdit* AddOutput(const char* Label, const char* Name, const char* Suffix = nullptr);
  QComboBox* AddChoice(const char* Label, const char* Name, bool Ratios);
  QLabel* LabelOf(QWidget* Buddy) const;
  // The result row goes under the line, below every input.
  void FinishLayout();
  // The chosen ratio; 0 when none is chosen.
  int ChosenRatio(QComboBox* Box) const;
  bool IsSell(QComboBox* Box) const;
  void ShowResult(const std::string& Text);
  QGridLayout* Grid_;
  int Rows_ = 0;
  std::string PrimaryCurrency_, FirstCurrency_, SecondCurrency_;
  double FirstToPrimaryRate_ = 0, SecondToPrimaryRate_ = 0;
};

class TfrmFXMarginCalculator : public TfrmFXCustomCalculator {
public:
  explicit TfrmFXMarginCalculator(QWidget* Owner);
  ~TfrmFXMarginCalculator() override;
  void Calculate() override;
  void LoadSettings() override;
  void SaveSettings() override;
  TFXEdit* edtNumberOfUnits;
  QComboBox* cbMarginRatio;
};

class TfrmFXMarginCallCalculator : public TfrmFXCustomCalculator {
public:
  explicit TfrmFXMarginCallCalculator(QWidget* Owner);
  ~TfrmFXMarginCallCalculator() override;
  void Calculate() override;
  void LoadSettings() override;
  void SaveSettings() override;
  TFXEdit* edtOpeningRate;
  TFXEdit* edtBalance;
  QComboBox* cbAction;
  TFXEdit* edtNumberOfUnits;
  QComboBox* cbMarginRatio;
  TFXEdit* edtMarginCallRate;
  TFXEdit* edtFirstCurrencyBalance;
  QLabel* lblError;
};

class TfrmFXInterestCalculator : public TfrmFXCustomCalculator {
public:
  explicit TfrmFXInterestCalculator(QWidget* Owner);
  ~TfrmFXInterestCalculator() override;
  void Calculate() override;
  void LoadSettings() override;
  void SaveSettings() override;
  QComboBox* cbAction;
  TFXEdit* edtNumberOfUnits;
  TFXEdit* edtHoursHeld;
  TFXEdit* edtLentInterest;
  TFXEdit* edtBorrowInterest;
};

class TfrmFXProfitCalculator : public TfrmFXCustomCalculator {
public:
  explicit TfrmFXProfitCalculator(QWidget* Owner);
  ~TfrmFXProfitCalculator() override;
  void Calculate() override;
  void LoadSettings() override;
  void SaveSettings() override;
  TFXEdit* edtOpeningRate;
  TFXEdit* edtClosingRate;
  QComboBox* cbAction;
  TFXEdit* edtNumberOfUnits;
};

class TfrmFXUnitsAvailableCalculator : public TfrmFXCustomCalculator {
public:
  explicit TfrmFXUnitsAvailableCalculator(QWidget* Owner);
  ~TfrmFXUnitsAvailableCalculator() override;
  void Calculate() override;
  void LoadSettings() override;
  void SaveSettings() override;
  TFXEdit* edtMarginAvailable;
  QComboBox* cbMarginRatio;
};

}  // namespace mivo
