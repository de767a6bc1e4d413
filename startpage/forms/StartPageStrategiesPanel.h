#pragma once
// The strategy wizard: the start page's narrow left column. An underlying,
// an outlook, a volatility view, the options to use and a ranking; each
// strategy button opens the trade finder with a preset scan for it.
#include <array>
#include <string>
#include <vector>

#include "core/SymbolListUnit.h"
#include "shell/SecurityServices.h"
#include "startpage/forms/StartPageFormBase.h"

class QComboBox;
class QPushButton;
class QStackedWidget;

namespace mivo {

class TFrameSymbolLookup;

// What one strategy button hands the trade finder; a negative code means
// "the panel's current choice".
struct TWizardStrategy {
  const char* Button;
  const char* ScanName;
  const char* Family;
  int OptionType, Volatility, Outlook;
  const char* Placement;
  const char* DebitCredit;
  std::vector<TTradeFinderFilter> Filters;
};
const std::vector<TWizardStrategy>& WizardStrategies();
// Whether a strategy button suits the outlook (m), volatility (v) and
// option-type (t) codes.
bool WizardButtonEnabled(const std::string& Button, int m, int v, int t);
// The explanatory text of the backspread scan.
const std::string& BackspreadAboutText();

class TfrmStartPageStrategiesForm : public TStartPageFormBase {
  Q_OBJECT
public:
  explicit TfrmStartPageStrategiesForm(QWidget* Owner = nullptr);
  std::string ClassName() const override { return "TfrmStartPageStrategiesForm"; }
  void LoadSettings(TObjectFilerObject& Entry) override;
  void SaveSettings(TObjectFilerObject& Entry) override;

  TSymbolRec CurrentSymbol() const;
  int OutlookCode() const;
  int VolatilityCode() const;
  int OptionTypeCode() const;
  void UpdateButtons();
  void RunStrategy(const TWizardStrategy& Strategy);

  TFrameSymbolLookup* FrameSymbolLookup1 = nullptr;
  QComboBox *cbxMarket = nullptr, *cbxVolatility = nullptr, *cbxOptionType = nullptr, *cbxSortBy = nullptr;
  QPushButton *btnBasic = nullptr, *btnAdvanced = nullptr;
  QStackedWidget* PageControl = nullptr;
  QWidget *tsBasic = nullptr, *tsAdvanced = nullptr;
  std::vector<QPushButton*> StrategyButtons;  // in the order of WizardStrategies()
};

// Makes the start page's panel classes known by their content names.
void RegisterStartPagePanels();

}  // namespace mivo
