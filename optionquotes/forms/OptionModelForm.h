#pragma once
// The option model dialog: edits one option-model record (pricing model and
// style, binomial steps, the volatility used for fair values, dividends).
// With "Save As Default" checked, OK stores the record as the program's
// default model and tells the observers (the main frame, which passes it on
// to every window). The trading-warrant dialog is the same with two
// volatility types, its own default and its own code.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "core/ObserverSubjectInterfaces.h"
#include "core/OptionModelSettings.h"
#include "optionquotes/OptionModelChoices.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mivo {

class TfrmOptionModel : public QDialog, public ISubject {
  Q_OBJECT
public:
  static constexpr int kHelpContext = 12500;
  // Shows a help context; the main frame's help unless set.
  static std::function<void(int Context)> ShowHelp;

  // Attaches the main frame (when there is one) as observer.
  explicit TfrmOptionModel(QWidget* Owner = nullptr);
  ~TfrmOptionModel() override;

  void SetModelSettings(const TOptionModelSettings& Settings);
  const TOptionModelSettings& ModelSettings() const { return settings_; }
  void SetSaveAsDefault(bool Save);
  void SetCaption(const std::string& Caption);

  void Update(std::int32_t Kind, const std::string& Data) override;
  void Notify(std::int32_t Kind, const std::string& Data) override;
  void Attach(IObserver* Observer) override;
  void Detach(IObserver* Observer) override;

protected:
  TfrmOptionModel(QWidget* Owner, TModelDialogKind Kind);

private:
  void Build();
  void FillList(QComboBox* List, const TModelChoices& Choices, int Value);
  void ApplyModelRules();
  void ApplyVolatilityRules();
  void Ok();

  TModelDialogKind kind_;
  TOptionModelSettings settings_;
  TPricingStyleType loadedStyle_ = psEuropean;
  TObserverList observers_;
  IObserver* mainObserver_ = nullptr;

  QComboBox* cbxModel_ = nullptr;
  QComboBox* cbxStyle_ = nullptr;
  QLabel* lblSteps_ = nullptr;
  QLineEdit* edtSteps_ = nullptr;
  QComboBox* cbxVolatilityType_ = nullptr;
  QLabel* lblCalculatedUsing_ = nullptr;
  QComboBox* cbxCalculatedUsing_ = nullptr;
  QLabel* lblImpliedAverage_ = nullptr;
  QComboBox* cbxImpliedAverage_ = nullptr;
  QCheckBox* chkCascade_ = nullptr;
  QCheckBox* chkManual_ = nullptr;
  QRadioButton* rbtnNoDividends_ = nullptr;
  QRadioButton* rbtnSpecifiedDividends_ = nullptr;
  QCheckBox* chkSaveAsDefault_ = nullptr;
};

class TfrmTradingWarrantModel : public TfrmOptionModel {
  Q_OBJECT
public:
  explicit TfrmTradingWarrantModel(QWidget* Owner = nullptr);
};

// The main frame's "Configure Option Model" opens the dialog on the default model.
void RegisterOptionModelDialogs();

}  // namespace mivo
