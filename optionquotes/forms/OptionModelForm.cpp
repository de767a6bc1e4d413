#include "optionquotes/forms/OptionModelForm.h"

#include "optionquotes/forms/DialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

std::function<void(int)> TfrmOptionModel::ShowHelp;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TfrmOptionModel::TfrmOptionModel(QWidget* Owner) : TfrmOptionModel(Owner, TModelDialogKind::Option) {}

TfrmOptionModel::TfrmOptionModel(QWidget* Owner, TModelDialogKind Kind) : QDialog(Owner), kind_(Kind) {
  setObjectName(Kind == TModelDialogKind::Option ? "frmOptionModel" : "frmTradingWarrantModel");
  setWindowTitle(Kind == TModelDialogKind::Option ? "Option Model" : "Trading Warrant Model");
  Build();
  // Fresh controls show the record's defaults until a record is loaded.
  SetModelSettings(settings_);
  if (IMainFrame* main = TGlobalForms::MainForm()) {
    mainObserver_ = main;
    Attach(main);
  }
}

TfrmOptionModel::~TfrmOptionModel() {
  if (mainObserver_) Detach(mainObserver_);
}

void TfrmOptionModel::Build() {
  const bool warrant = kind_ == TModelDialogKind::TradingWarrant;
  // The warrant dialog's captions carry no accelerators but its buttons'.
  const auto text = [warrant](const char* caption) {
    QString t = QString::fromUtf8(caption);
    if (warrant) t.remove('&');
    return t;
  };
  const QString thing = warrant ? "warrant" : "option";
  auto explain = [](const QString& t, const char* name) {
    auto* l = new QLabel(t);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setMinimumWidth(180);
    return l;
  };

  auto* pricing = new QGroupBox("Pricing Model", this);
  pricing->setObjectName("grpPricingModel");
  auto* pg = new QGridLayout(pricing);
  cbxModel_ = new QComboBox(pricing);
  cbxModel_->setObjectName("cbxModel");
  cbxStyle_ = new QComboBox(pricing);
  cbxStyle_->setObjectName("cbxStyle");
  edtSteps_ = new QLineEdit("50", pricing);
  edtSteps_->setObjectName("edtSteps");
  lblSteps_ = new QLabel(text("&Steps:"), pricing);
  lblSteps_->setObjectName("lblSteps");
  lblSteps_->setBuddy(edtSteps_);
  auto* lblModel = new QLabel(text("&Model:"), pricing);
  lblModel->setBuddy(cbxModel_);
  auto* lblStyle = new QLabel(text("St&yle:"), pricing);
  lblStyle->setBuddy(cbxStyle_);
  pg->addWidget(lblModel, 0, 0);
  pg->addWidget(cbxModel_, 0, 1);
  pg->addWidget(lblStyle, 1, 0);
  pg->addWidget(cbxStyle_, 1, 1);
  pg->addWidget(lblSteps_, 2, 0);
  pg->addWidget(edtSteps_, 2, 1);
  pg->addWidget(explain("Select the pricing model used to calculate the " + thing +
                            "'s fair value and implied volatility, and the expiration type of the " + thing + "s.",
                        "lblPricingText"),
                0, 2, 3, 1);

  auto* volatility = new QGroupBox("Volatility", this);
  volatility->setObjectName("grpVolatility");
  auto* vg = new QGridLayout(volatility);
  cbxVolatilityType_ = new QComboBox(volatility);
  cbxVolatilityType_->setObjectName("cbxVolatilityType");
  auto* lblType = new QLabel(text("&Volatilty Type:"), volatility);
  lblType->setBuddy(cbxVolatilityType_);
  cbxCalculatedUsing_ = new QComboBox(volatility);
  cbxCalculatedUsing_->setObjectName("cbxCalculatedUsing");
  lblCalculatedUsing_ = new QLabel(text("Calculated &Using:"), volatility);
  lblCalculatedUsing_->setObjectName("lblCalculatedUsing");
  lblCalculatedUsing_->setBuddy(cbxCalculatedUsing_);
  cbxImpliedAverage_ = new QComboBox(volatility);
  cbxImpliedAverage_->setObjectName("cbxImpliedAverageTypes");
  lblImpliedAverage_ = new QLabel(text("Implied Average &Types:"), volatility);
  lblImpliedAverage_->setObjectName("lblImpliedAverageTypes");
  lblImpliedAverage_->setBuddy(cbxImpliedAverage_);
  chkCascade_ = new QCheckBox(text("Use &Cascading Volatilities"), volatility);
  chkCascade_->setObjectName("chkCascadingVolatilities");
  chkManual_ = new QCheckBox(text("Use M&anual Volatilities"), volatility);
  chkManual_->setObjectName("chkManualVolatilities");
  vg->addWidget(lblType, 0, 0);
  vg->addWidget(cbxVolatilityType_, 0, 1);
  vg->addWidget(lblCalculatedUsing_, 1, 0);
  vg->addWidget(cbxCalculatedUsing_, 1, 1);
  vg->addWidget(lblImpliedAverage_, 2, 0);
  vg->addWidget(cbxImpliedAverage_, 2, 1);
  vg->addWidget(chkCascade_, 3, 0, 1, 2);
  vg->addWidget(chkManual_, 4, 0, 1, 2);
  vg->addWidget(explain("Select the volatility type used to calculate the " + thing + "'s fair value.",
                        "lblVolatilityText"),
                0, 2, 5, 1);

  auto* dividends = new QGroupBox("Dividends", this);
  dividends->setObjectName("grpDividends");
  auto* dg = new QGridLayout(dividends);
  rbtnNoDividends_ = new QRadioButton(text("&Do Not Use Dividends"), dividends);
  rbtnNoDividends_->setObjectName("rbtnNoDividends");
  rbtnSpecifiedDividends_ = new QRadioButton(text("Use S&pecified Dividends"), dividends);
  rbtnSpecifiedDividends_->setObjectName("rbtnSpecifiedDividends");
  dg->addWidget(rbtnNoDividends_, 0, 0);
  dg->addWidget(rbtnSpecifiedDividends_, 1, 0);
  dg->addWidget(explain("Select whether dividends are used when the " + thing +
                            "s are calculated. Actual dividend rates and amounts are set from the underlying "
                            "instrument's information window.",
                        "lblDividendText"),
                0, 1, 2, 1);

  chkSaveAsDefault_ = new QCheckBox(text("Save As &Default"), this);
  chkSaveAsDefault_->setObjectName("chkSaveAsDefault");
  chkSaveAsDefault_->setChecked(true);
  chkSaveAsDefault_->setVisible(false);

  const TDialogButtons buttons = MakeDialogButtons(this, kHelpContext, &ShowHelp);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pricing);
  layout->addWidget(volatility);
  layout->addWidget(dividends);
  layout->addWidget(chkSaveAsDefault_);
  layout->addLayout(buttons.Row);

  connect(cbxModel_, &QComboBox::activated, this, [this] { ApplyModelRules(); });
  connect(cbxVolatilityType_, &QComboBox::activated, this, [this] { ApplyVolatilityRules(); });
  connect(chkManual_, &QCheckBox::clicked, this, [this] { ApplyVolatilityRules(); });
  connect(buttons.Ok, &QPushButton::clicked, this, [this] { Ok(); });
}

void TfrmOptionModel::FillList(QComboBox* List, const TModelChoices& Choices, int Value) {
  List->clear();
  for (const TModelChoice& c : Choices) List->addItem(Q(c.Text), c.Value);
  List->setCurrentIndex(ChoiceIndex(Choices, Value));
}

void TfrmOptionModel::SetModelSettings(const TOptionModelSettings& Settings) {
  settings_ = Settings;
  FillList(cbxVolatilityType_, VolatilityTypeChoices(kind_), settings_.VolatilityType);
  ApplyVolatilityRules();
  FillList(cbxImpliedAverage_, ImpliedAverageChoices(), settings_.ImpliedAverageType);
  FillList(cbxModel_, PricingModelChoices(), settings_.PricingModel);
  loadedStyle_ = settings_.PricingStyle;
  const auto model = static_cast<TPricingModelType>(cbxModel_->currentData().toInt());
  FillList(cbxStyle_, PricingStyleChoices(model), loadedStyle_);
  FillList(cbxCalculatedUsing_, CalculatedUsingChoices(), settings_.ImpliedVolatilityType);
  edtSteps_->setText(QString::number(settings_.Steps));
  rbtnNoDividends_->setChecked(settings_.DividendType == dtNone);
  rbtnSpecifiedDividends_->setChecked(settings_.DividendType == dtSpecified);
  chkCascade_->setChecked(settings_.CascadeVolatility);
  chkManual_->setChecked(settings_.ManualVolatility);
  ApplyModelRules();
}

void TfrmOptionModel::SetSaveAsDefault(bool Save) { chkSaveAsDefault_->setChecked(Save); }

void TfrmOptionModel::SetCaption(const std::string& Caption) { setWindowTitle(Q(Caption)); }

void TfrmOptionModel::ApplyModelRules() {
  const auto model = static_cast<TPricingModelType>(cbxModel_->currentData().toInt());
  FillList(cbxStyle_, PricingStyleChoices(model), loadedStyle_);
  const bool binomial = model == pmBinomial;
  lblSteps_->setEnabled(binomial);
  edtSteps_->setEnabled(binomial);
}

void TfrmOptionModel::ApplyVolatilityRules() {
  const int type = cbxVolatilityType_->currentData().toInt();
  lblCalculatedUsing_->setVisible(type == vtImplied);
  cbxCalculatedUsing_->setVisible(type == vtImplied);
  lblImpliedAverage_->setVisible(type == vtImpliedAverage);
  cbxImpliedAverage_->setVisible(type == vtImpliedAverage);
  chkCascade_->setEnabled(!chkManual_->isChecked());
  if (chkManual_->isChecked()) chkCascade_->setChecked(true);
}

void TfrmOptionModel::Ok() {
  std::int32_t steps = settings_.Steps;
  // A disabled steps edit (Black Scholes) keeps the record's steps: its text
  // is neither checked nor read, so it cannot stop OK.
  if (edtSteps_->isEnabled()) {
    const auto read = StepsOfText(edtSteps_->text().toStdString());
    if (!read) {
      edtSteps_->setFocus();
      MessageDlg("Steps have to be greater than zero!", mtError, {mbOK});
      return;
    }
    steps = *read;
  }
  settings_.ImpliedVolatilityType = static_cast<TImpliedVolatilityType>(cbxCalculatedUsing_->currentData().toInt());
  settings_.ImpliedAverageType = static_cast<TImpliedAverageType>(cbxImpliedAverage_->currentData().toInt());
  settings_.PricingModel = static_cast<TPricingModelType>(cbxModel_->currentData().toInt());
  settings_.PricingStyle = static_cast<TPricingStyleType>(cbxStyle_->currentData().toInt());
  settings_.VolatilityType = static_cast<TVolatilityType>(cbxVolatilityType_->currentData().toInt());
  settings_.Steps = steps;
  settings_.DividendType = rbtnSpecifiedDividends_->isChecked() ? dtSpecified : dtNone;
  settings_.CascadeVolatility = chkCascade_->isChecked();
  settings_.ManualVolatility = chkManual_->isChecked();
  if (chkSaveAsDefault_->isChecked()) {
    if (kind_ == TModelDialogKind::Option) {
      KelvarnSettings()->SetOptionModel(settings_);
      Notify(kNotifyOptionModelAccepted, "");
    } else {
      KelvarnSettings()->SetTradingWarrantModel(settings_);
      Notify(kNotifyTradingWarrantModelAccepted, "");
    }
  }
  accept();
}

void TfrmOptionModel::Update(std::int32_t, const std::string&) {}

void TfrmOptionModel::Notify(std::int32_t Kind, const std::string& Data) { observers_.Notify(Kind, Data, false); }

void TfrmOptionModel::Attach(IObserver* Observer) { observers_.Attach(Observer, false); }

void TfrmOptionModel::Detach(IObserver* Observer) { observers_.Detach(Observer); }

TfrmTradingWarrantModel::TfrmTradingWarrantModel(QWidget* Owner)
    : TfrmOptionModel(Owner, TModelDialogKind::TradingWarrant) {}

void RegisterOptionModelDialogs() {
  RegisterDialogClass("TfrmOptionModel", [](QWidget* Owner) -> std::unique_ptr<QDialog> {
    auto dialog = std::make_unique<TfrmOptionModel>(Owner);
    dialog->SetModelSettings(KelvarnSettings()->OptionModel());
    return dialog;
  });
  RegisterDialogClass("TfrmTradingWarrantModel", [](QWidget* Owner) -> std::unique_ptr<QDialog> {
    auto dialog = std::make_unique<TfrmTradingWarrantModel>(Owner);
    dialog->SetModelSettings(KelvarnSettings()->TradingWarrantModel());
    return dialog;
  });
}

}  // namespace mivo
