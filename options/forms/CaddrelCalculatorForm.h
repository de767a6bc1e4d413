#pragma once
// The complex warrant calculator: the user picks a warrant, sees its and its
// underlying's quotes, edits the inputs and reads the value, time value and
// exercise decision of the maker's pricing library.
#include <filesystem>
#include <memory>
#include <string>

#include "base/DateTime.h"
#include "core/forms/SubjectForms.h"
#include "options/WarrantCalculators.h"
#include "options/Warrants.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;

namespace mivo {

class TDatabar;
class TFrameSymbolLookup;

class TCaddrelCalculatorFrm : public TSubjectForm, public IOpenedWindow, public IChildToolbar {
  Q_OBJECT
public:
  explicit TCaddrelCalculatorFrm(QWidget* Owner = nullptr);
  ~TCaddrelCalculatorFrm() override;

  std::string GetTabCaption() override { return Title(); }
  // The caption the window was opened under, by which the frame finds it
  // again instead of opening a second one.
  std::string GetWindowTitle() override { return openedCaption_.empty() ? Title() : openedCaption_; }
  std::string GetDescription() override;
  std::string GetGroupName() override { return "Warrants"; }
  QToolBar* GetChildToolbar() override { return toolbar_; }
  void SetSymbol(const TSymbolRec& Record) override;

  void Calculate();
  void SymbolChosen(bool Chosen, const TSymbolRec& Symbol);
  void LoadWarrant(TWarrantBase& Warrant);
  void ClearResults();
  bool CanCalculate() const { return true; }

protected:
  void changeEvent(QEvent* Event) override;

private:
  std::string Title() const;
  void ArrangeGroups();

  std::unique_ptr<TWarrantCalculator> calculator_;
  std::string openedCaption_;
  TSymbolRec symbol_, underlyingSymbol_;
  std::unique_ptr<TWarrantBase> warrant_;
  TWarrantUnderlyingAsset* underlying_ = nullptr;  // the registry's

  QToolBar* toolbar_ = nullptr;
  TFrameSymbolLookup* lookup_ = nullptr;
  TDatabar* dbWarrant_ = nullptr;
  TDatabar* dbAsset_ = nullptr;
  QFrame* spacerWarrant_ = nullptr;
  QFrame* spacerAsset_ = nullptr;
  QFrame* pnlGroupBoxes_ = nullptr;
  QWidget* groups_[3] = {nullptr, nullptr, nullptr};
  QLineEdit* edtStockPrice_ = nullptr;
  QLineEdit* edtStrikePrice_ = nullptr;
  QLineEdit* edtVolatility_ = nullptr;
  QLineEdit* edtRiskFreeRate_ = nullptr;
  QLineEdit* edtRebateInterestRate_ = nullptr;
  QLineEdit* edtBarrier_ = nullptr;
  QLineEdit* edtResetLag_ = nullptr;
  QLineEdit* edtGridSize_ = nullptr;
  QDateTimeEdit* ValueDate_ = nullptr;
  QDateTimeEdit* ExpiryDate_ = nullptr;
  QDateTimeEdit* ResetDate_ = nullptr;
  QLabel* pnlValue_ = nullptr;
  QLabel* lblTimeValue_ = nullptr;
  QLabel* lblExercise_ = nullptr;
};

}  // namespace mivo
