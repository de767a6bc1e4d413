#pragma once
// The fair value calculator: values an option or a trading warrant (or
// inputs typed by hand) by Black-Scholes-Merton or the binomial tree, with
// the Greeks and a table of values across a range of spot prices.
#include <functional>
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

// The option dialogs the calculator opens; installed by the program that has
// them. Each answers true for OK.
struct TOptionValueDialogs {
  // The option model dialog (TradingWarrant set: the trading warrant one) on
  // the settings.
  std::function<bool(TOptionModelSettings& Settings, bool TradingWarrant)> Model;
  // The dividend entry dialog: add or edit for the underlying, preset with
  // the ex-date and amount when editing; the entered values after OK.
  std::function<bool(bool Add, const TSymbolRec& Underlying, TDateTime& ExDate, double& Amount)> DividendEntry;
  // The option selection dialog on the option and its underlying; the
  // chosen contract's record after OK.
  std::function<bool(const TSymbolRec& Option, const TSymbolRec& Underlying, TSymbolRec& Chosen)> OptionSelection;
};
TOptionValueDialogs& OptionValueDialogs();

class TfrmOptionValue : public TSubjectForm, public IOpenedWindow, public IChildToolbar {
  Q_OBJECT
public:
  explicit TfrmOptionValue(QWidget* Owner = nullptr);
  ~TfrmOptionValue() override;

  std::string GetTabCaption() override { return "Fair Value Calculator"; }
  std::string GetWindowTitle() override { return "Fair Value"; }
  std::string GetGroupName() override { return "Options"; }
  QToolBar* GetChildToolbar() override { return toolbar_; }
  TSymbolRec GetSymbol() const { return symbol_; }
  void SetSymbol(const TSymbolRec& Record) override;
  void Update(std::int32_t Code, const std::string& Data) override;

  void SymbolChosen(const TSymbolRec& Symbol);
  void ApplyModel(const TOptionModelSettings& Settings);
  bool InputsValid();
  void Calculate();
  void AddDividend();
  void EditDividend();
  void DeleteDividend();
  const TOptionModelSettings& Model() const { return model_; }

private:
  void LoadOption();
  void LoadWarrant();
  void LoadUnderlying(const TSymbolRec& Symbol);
  void LoadCommon(TOptionBase& Contract, TUnderlyingAssetBase* Underlying);
  void ShowVolatility();
  void RefreshDividends();
  void ClearResults();
  void ShowModelCaption();
  void SelectOption();
  void ChooseModel();
  void DaysEntered();
  void ArrangePanels();
  TUnderlyingAssetBase* Underlying() const;
  // One pricing of the window's inputs at the spot; false after an error.
  bool Price(double S, double X, double R, double T, double Sigma, TOptionPricingResult& Result);

  TSymbolRec symbol_, underlyingSymbol_;
  TOption option_;
  std::unique_ptr<TWarrantBase> warrant_;
  TUnderlyingAssetBase* underlying_ = nullptr;  // a registry's, or placeholder_
  std::unique_ptr<TUnderlyingAsset> placeholder_;
  TDividendList dividends_;
  std::unique_ptr<TBinomialTree> tree_;
  TOptionModelSettings model_;
  bool loading_ = false;

  QToolBar* toolbar_ = nullptr;
  TFrameSymbolLookup* lookup_ = nullptr;
  QAction* actSelect_ = nullptr;
  QAction* actModel_ = nullptr;
  QAction* actCalculate_ = nullptr;
  TDatabar* dbUnderlying_ = nullptr;
  TDatabar* dbOption_ = nullptr;
  QWidget* groups_[3] = {nullptr, nullptr, nullptr};
  QWidget* pnlGroups_ = nullptr;
  QLineEdit* edSpotPrice_ = nullptr;
  QRadioButton* rbContinuous_ = nullptr;
  QRadioButton* rbDividends_ = nullptr;
  QRadioButton* rbNoDividends_ = nullptr;
  QLineEdit* edDividendRate_ = nullptr;
  QTableWidget* grdDividends_ = nullptr;
  QAction* actAddDividend_ = nullptr;
  QAction* actEditDividend_ = nullptr;
  QAction* actDeleteDividend_ = nullptr;
  QComboBox* cbxOptionType_ = nullptr;
  QLineEdit* edVolatility_ = nullptr;
  QLineEdit* edStrikePrice_ = nullptr;
  QDateTimeEdit* dtpValueDate_ = nullptr;
  QDateTimeEdit* dtpExpiryDate_ = nullptr;
  QLineEdit* edDaysToExpiry_ = nullptr;
  QLineEdit* edRiskFreeRate_ = nullptr;
  QLabel* pnlValue_ = nullptr;
  QLabel* pnlModel_ = nullptr;
  QLabel* lblGreeks_[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  QTableWidget* grdProductValues_ = nullptr;
};

}  // namespace mivo
