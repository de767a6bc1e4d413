#pragma once
// The "FX Calculator" dialog: the five calculators on tabs, fed with the
// account currency, the pair and the two conversion rates taken from the
// cross-rate table (directly, inverted or through the US dollar); "&Update"
// refreshes the table from the data-update service.
#include <QDialog>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "research/FXCalculator.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class QTimer;

namespace mivo {

class TFXEdit;
class TfrmEditCrossRates;
class TfrmFXCustomCalculator;

class TfrmFXCalculator : public QDialog {
public:
  explicit TfrmFXCalculator(QWidget* Owner = nullptr);
  ~TfrmFXCalculator() override;
  static constexpr int kHelpContext = 10085;
  static constexpr int kWidth = 320;
  static constexpr int kMaximumHeight = 542;
  static constexpr int kFrameHeight = 301;

  void LoadCrossRates();
  void UpdateRates();
  void PushToCalculators();
  void ShowCalculator(int Index);
  // "&Update": the download through a hidden cross-rates dialog.
  void StartUpdate();

  const TFXCrossRateRows& CrossRates() const { return CrossRates_; }
  const std::vector<std::string>& PrimaryCurrencies() const { return PrimaryCurrencies_; }
  TDateTime LastRateDate() const { return LastRateDate_; }
  bool RatesActive() const { return RatesActive_; }
  double FirstToPrimaryRate() const { return FirstToPrimaryRate_; }
  double SecondToPrimaryRate() const { return SecondToPrimaryRate_; }
  const std::string& PrimaryCurrency() const { return PrimaryCurrency_; }
  const std::string& FirstCurrency() const { return FirstCurrency_; }
  const std::string& SecondCurrency() const { return SecondCurrency_; }
  TfrmFXCustomCalculator* Calculator(int Index) const { return Calculators_[static_cast<std::size_t>(Index)]; }
  // The height ShowCalculator last asked for, before the limit.
  int RequestedHeight() const { return RequestedHeight_; }
  int HelpContext() const { return HelpContext_; }
  bool Updating() const { return RatesDialog_ != nullptr; }

  QComboBox* cbCurrencyPair;
  QComboBox* cbPrimaryAccountCurrency;
  TFXEdit* edtFirstToPrimaryCurrencyRate;
  TFXEdit* edtSecondToPrimaryCurrencyRate;
  QLabel* lblFirstToPrimaryCurrencyRate;
  QLabel* lblSecondToPrimaryCurrencyRate;
  QPushButton* btnUpdate;
  QLabel* lblCurrencyRateDate;
  QTabBar* tcCalculators;
  QPushButton* btnClose;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;

private:
  void ReadSettings();
  void WriteSettings();
  void CheckUpdate();
  // One rate box: the rate, black, or red with the warning when none is found.
  double ShowRate(TFXEdit* Box, const std::string& Currency);
  void RateTyped(TFXEdit* Box);

  TFXCrossRateRows CrossRates_;
  std::vector<std::string> PrimaryCurrencies_;
  TDateTime LastRateDate_ = 0;
  bool RatesActive_ = false;
  bool Activated_ = false;
  bool WritingRate_ = false;
  bool SettingsWritten_ = false;
  std::string PrimaryCurrency_, FirstCurrency_, SecondCurrency_;
  double FirstToPrimaryRate_ = 0, SecondToPrimaryRate_ = 0;
  std::array<TfrmFXCustomCalculator*, 5> Calculators_{};
  std::unique_ptr<TfrmEditCrossRates> RatesDialog_;
  QTimer* UpdateTimer_;
  int RequestedHeight_ = 0;
  int HelpContext_ = kHelpContext;
};

// The main frame's "FX Calculator" command shows it.
void RegisterFXCalculator();

}  // namespace mivo
