#pragma once
// "Enter Symbol": asks for one security and, where offered, whether its price
// data or its fundamental data is meant; and "Input a Year". Both modal.
#include <QDialog>

#include "core/SymbolListUnit.h"

class QFrame;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace mivo {

class TFrameSymbolLookup;

class TfrmSelectEditSecurity : public QDialog {
public:
  explicit TfrmSelectEditSecurity(QWidget* Parent = nullptr);

  void SetPriceData(bool Value);
  bool PriceData() const { return PriceData_; }
  void SetShowDataKind(bool Value);
  bool ShowDataKind() const { return ShowDataKind_; }
  int HelpContext() const { return HelpContext_; }

  // After OK: the chosen security.
  TSymbolRec Symbol;

  TFrameSymbolLookup* Frame() const { return FrameSymbolLookup1_; }

private:
  void Search();
  void OK();

  TFrameSymbolLookup* FrameSymbolLookup1_;
  QRadioButton* rbPriceData_;
  QRadioButton* rbFundamentalData_;
  QFrame* Bevel_;
  QPushButton* btnOK_;
  bool PriceData_ = true;
  bool ShowDataKind_ = true;
  int HelpContext_ = 2400;
};

class TfrmFundamentalInputYear : public QDialog {
public:
  explicit TfrmFundamentalInputYear(QWidget* Parent = nullptr);
  int Year() const;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  QSpinBox* edtYear_;
};

// The main frame's dialog classes: the price-data edit command's symbol
// dialog, which opens the security's price data on OK.
void RegisterSelectEditSecurityDialogs();

}  // namespace mivo
