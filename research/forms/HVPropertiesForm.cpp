#include "research/forms/HVPropertiesForm.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chart/ChartRegistries.h"
#include "core/ExtRegistry.h"
#include "indicators/IndicatorKinds.h"
#include "online/forms/DownloadingForm.h"
#include "options/UnderlyingAssets.h"
#include "research/forms/BondRatesForm.h"
#include "research/forms/InterestRates.h"
#include "research/forms/RateDialogSupport.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The download run's rate step: a rate table dialog that is never shown
// fetches the rates without a request-log entry.
class TRateTableUpdate : public IBackgroundUpdate {
public:
  void Start() override {
    Dialog_ = std::make_unique<TfrmBondRates>();
    Dialog_->StartUpdate(false);
  }
  bool Finished() override { return !Dialog_ || !Dialog_->Updating(); }

private:
  std::unique_ptr<TfrmBondRates> Dialog_;
};

// The window icon and the minimise, maximise and close buttons of a title bar.
constexpr int kTitleBarAllowance = 150;

std::string ApplicationTitle() {
  const std::string& title = GlobalProperties()->ProductTitle;
  return title.empty() ? std::string("Mivo Desk") : title;
}
}  // namespace

TfrmHVProperties::TfrmHVProperties(QWidget* Owner)
    : QDialog(Owner), Indicator_(std::make_unique<TIHistoricalVolatility>()) {
  setObjectName("frmHVProperties");
  setWindowTitle("Historical Volatility Parameters");
  auto* v = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  edPeriods = new QLineEdit(this);
  edPeriods->setObjectName("edPeriods");
  edTradingDays = new QLineEdit(this);
  edTradingDays->setObjectName("edTradingDays");
  auto* periods = new QLabel("&Periods:", this);
  periods->setBuddy(edPeriods);
  auto* days = new QLabel("&Trading Days:", this);
  days->setBuddy(edTradingDays);
  form->addRow(periods, edPeriods);
  form->addRow(days, edTradingDays);
  v->addLayout(form);
  lblNote = new QLabel(Q("These parameters affect all instances of historical volatility used throughout " +
                         ApplicationTitle()),
                       this);
  lblNote->setObjectName("lblNote");
  lblNote->setWordWrap(true);
  v->addWidget(lblNote);
  // OK stores first; a refused box keeps the dialog open.
  const TRateDialogButtons buttons = RateDialogButtons(this, nullptr, kHelpContext, {}, [this] { return Store(); });
  btnOK = buttons.Ok;
  btnCancel = buttons.Cancel;
  btnHelp = buttons.Help;
  v->addLayout(buttons.Row);
  // Wide enough that the window manager shows the whole title: the title in
  // a bold, larger face, beside the icon and the frame's buttons.
  QFont titleFont = font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
  setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + kTitleBarAllowance);

  const TIndicatorParameterList& p = Indicator_->Parameters;
  edPeriods->setText(Q(IntToStr(static_cast<std::int64_t>(p.GetItem(0)->Value))));
  edTradingDays->setText(Q(IntToStr(static_cast<std::int64_t>(p.GetItem(1)->Value))));
}

TfrmHVProperties::~TfrmHVProperties() = default;

bool TfrmHVProperties::Store() {
  std::int64_t periods = 0, days = 0;
  try {
    periods = StrToInt(edPeriods->text().trimmed().toStdString());
    days = StrToInt(edTradingDays->text().trimmed().toStdString());
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
    return false;
  }
  TIndicatorParameterList& p = Indicator_->Parameters;
  p.GetItem(0)->Value = static_cast<double>(periods);
  p.GetItem(1)->Value = static_cast<double>(days);
  {
    TExtRegistry r(ChartRegistryHive());
    platform::TRegistryUpdate bracket(r.Hive());
    if (r.OpenKey("\\" + Indicator_->DefaultsKey(), true)) {
      for (int i = 0; i < p.Count(); ++i) {
        try {
          r.WriteFloat(p.GetItem(i)->Name, p.GetItem(i)->Value);
        } catch (...) {
          // A value that cannot be written is skipped.
        }
      }
      r.CloseKey();
    }
  }
  UnderlyingAssets().SetHistoricalVolatilityParameters(static_cast<int>(periods), static_cast<int>(days));
  return true;
}

void RegisterRateAndVolatilityDialogs() {
  RegisterDialogClass("TfrmHVProperties", [](QWidget* Owner) { return std::make_unique<TfrmHVProperties>(Owner); });
  RegisterDialogClass("TfrmBondRates", [](QWidget* Owner) { return std::make_unique<TfrmBondRates>(Owner); });
  RegisterDialogClass("TfrmInterestRates",
                      [](QWidget* Owner) { return std::make_unique<TfrmInterestRates>(Owner); });
  DownloadServices().BondRates = [] { return std::make_unique<TRateTableUpdate>(); };
}

}  // namespace mivo
