#pragma once
// The option volatility calculator: the implied volatility of one option or
// trading warrant from its market price, by Black-Scholes or the binomial
// tree, and how it changes as the underlying moves in steps of 5 %.
#include <memory>
#include <string>

#include "core/OptionModelSettings.h"
#include "core/forms/SubjectForms.h"
#include "options/BinomialTree.h"
#include "options/OptionProc.h"
#include "options/UnderlyingAssets.h"
#include "options/Warrants.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QToolBar;

namespace mivo {

class TDatabar;
class TFrameSymbolLookup;

inline constexpr const char* kOptionVolatilityClass = "Option Volatility";

class TfrmOptionVolatility : public TSubjectForm, public IOpenedWindow, public IChildToolbar {
  Q_OBJECT
public:
  explicit TfrmOptionVolatility(QWidget* Owner = nullptr);
  ~TfrmOptionVolatility() override;
  static constexpr int kHelpContext = 10003;

  std::string GetTabCaption() override { return "Product Volatility Calculator"; }
  std::string GetWindowTitle() override { return "Product Volatility"; }
  std::string GetGroupName() override { return "Options"; }
  QToolBar* GetChildToolbar() override { return toolbar_; }
  TSymbolRec GetSymbol() const { return SymbolRec; }
  void SetSymbol(const TSymbolRec& Record) override;
  void Update(std::int32_t Code, const std::string& Data) override;

  // The lookup frame's choice.
  void SymbolChosen(const TSymbolRec& Symbol);
  void ApplyModel(const TOptionModelSettings& Settings);
  bool InputsValid();
  void Calculate();
  void AddDividend();
  void EditDividend();
  void DeleteDividend();
  const TOptionModelSettings& Model() const { return ModelSettings; }

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void ShowContract(TOptionBase& Contract, TUnderlyingAssetBase* Underlying);
  void ShowUnderlying(const TSymbolRec& Symbol);
  void RefreshDividends(TDateTime EndDate);
  void SelectOption();
  void ChooseModel();
  void DaysEntered();
  void ArrangePanels();
  void DatesChanged(bool ValueDate);
  TUnderlyingAssetBase* Underlying() const;
  // The implied volatility at the spot with the other inputs as read, or -1.
  double Implied(double Spot, double Price, TOptionType Type, double X, double R, double T);

  TOption Option;
  std::unique_ptr<TBinomialTree> Pricer;
  TDividendList Dividends;
  TOptionModelSettings ModelSettings;
  TSymbolRec SymbolRec, UnderlyingSymbol;
  TUnderlyingAssetBase* OptionUnderlying = nullptr;  // shared, or Placeholder_
  std::unique_ptr<TUnderlyingAsset> Placeholder_;
  TWarrantUnderlyingAsset* WarrantUnderlying = nullptr;
  std::unique_ptr<TWarrantBase> Warrant;
  bool Loading_ = false;

  QToolBar* toolbar_ = nullptr;
  TFrameSymbolLookup* lookup_ = nullptr;
  QAction* btnSelect_ = nullptr;
  QAction* btnModel_ = nullptr;
  QAction* btnCalculate_ = nullptr;
  TDatabar* dbAsset_ = nullptr;
  TDatabar* dbOption_ = nullptr;
  QWidget* panels_[3] = {nullptr, nullptr, nullptr};
  QWidget* pnlPanels_ = nullptr;
  QLineEdit* edSpotPrice_ = nullptr;
  QRadioButton* rbtnNoDividends_ = nullptr;
  QRadioButton* rbtnContinuous_ = nullptr;
  QRadioButton* rbtnPayments_ = nullptr;
  QLineEdit* edDividendRate_ = nullptr;
  QTableWidget* cxtlDividends_ = nullptr;
  QAction* mnuAddDividend_ = nullptr;
  QAction* mnuEditDividend_ = nullptr;
  QAction* mnuDeleteDividend_ = nullptr;
  QComboBox* cbxOptionType_ = nullptr;
  QLineEdit* edOptionPrice_ = nullptr;
  QLineEdit* edExercisePrice_ = nullptr;
  QDateTimeEdit* dtpValueDate_ = nullptr;
  QDateTimeEdit* dtpExpiryDate_ = nullptr;
  QLineEdit* edDaysToExpiry_ = nullptr;
  QLineEdit* edRiskFreeRate_ = nullptr;
  QLabel* pnlValue_ = nullptr;
  QLabel* pnlModel_ = nullptr;
  QTableWidget* cxtlVolatility_ = nullptr;
};

void RegisterOptionVolatilityWindow();

}  // namespace mivo
