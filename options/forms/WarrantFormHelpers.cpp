#include "options/forms/WarrantFormHelpers.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

#include "base/Formatting.h"
#include "options/OptionChain.h"
#include "options/UnderlyingAsset.h"
#include "shell/forms/DataBar.h"

namespace mivo {

namespace {
const QDate kDayZero(1899, 12, 30);
}

std::filesystem::path& PricingLibraryFolder() {
  static std::filesystem::path folder;
  return folder;
}

QToolButton* AddToolButton(QToolBar* Bar, const char* Name, const char* Caption, std::function<void()> Action,
                           bool Checkable) {
  auto* b = new QToolButton(Bar);
  b->setObjectName(Name);
  b->setText(Caption);
  b->setCheckable(Checkable);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  if (Action) QObject::connect(b, &QToolButton::clicked, b, [Action = std::move(Action)] { Action(); });
  Bar->addWidget(b);
  return b;
}

QLineEdit* AddLabelledEdit(QGridLayout* Grid, int Row, const char* Caption, const char* Name, const char* Text) {
  auto* label = new QLabel(Caption);
  auto* edit = new QLineEdit(Text);
  edit->setObjectName(Name);
  label->setBuddy(edit);
  Grid->addWidget(label, Row, 0);
  Grid->addWidget(edit, Row, 1);
  return edit;
}

QDateTimeEdit* AddLabelledDate(QGridLayout* Grid, int Row, const char* Caption, const char* Name) {
  auto* label = new QLabel(Caption);
  auto* picker = new QDateTimeEdit();
  picker->setObjectName(Name);
  picker->setDisplayFormat("d/MM/yyyy");
  picker->setCalendarPopup(true);
  label->setBuddy(picker);
  Grid->addWidget(label, Row, 0);
  Grid->addWidget(picker, Row, 1);
  return picker;
}

TDateTime FromPicker(const QDateTimeEdit* Picker) {
  const QDateTime at = Picker->dateTime();
  return static_cast<double>(kDayZero.daysTo(at.date())) + at.time().msecsSinceStartOfDay() / 86400000.0;
}

void ToPicker(QDateTimeEdit* Picker, TDateTime Value) {
  const double day = std::floor(Value);
  const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::lround((Value - day) * 86400000.0)) %
                                                     86400000);
  Picker->setDateTime(QDateTime(kDayZero.addDays(static_cast<qint64>(day)), time));
}

double ReadFloat(const QLineEdit* Edit) { return StrToFloat(Edit->text().trimmed().toStdString()); }

std::int32_t ReadInteger(const QLineEdit* Edit) {
  return static_cast<std::int32_t>(StrToInt(Edit->text().trimmed().toStdString()));
}

void ShowUnderlyingBar(TDatabar& Bar, const TUnderlyingAssetBase* Underlying, const TSymbolRec& Symbol) {
  if (!Underlying || Underlying->Underlyings.Count() == 0) {
    Bar.Clear(true);
    return;
  }
  const auto& v = Underlying->Underlyings.GetUnderlying(0)->QuoteValues;
  Bar.SetSymbol(Symbol.Symbol.empty() ? Underlying->Symbol.Symbol : Symbol.Symbol);
  Bar.SetDataDate(v[0]);
  Bar.SetOpen(v[1]);
  Bar.SetHigh(v[2]);
  Bar.SetLow(v[3]);
  Bar.SetLast(v[4]);
  Bar.SetVolume(static_cast<std::int64_t>(std::trunc(v[7])));
}

void ShowOptionBar(TDatabar& Bar, const TOptionBase& O) {
  Bar.SetSymbol(O.Symbol);
  Bar.SetDataDate(O.QuoteDate);
  Bar.SetOpen(O.First);
  Bar.SetHigh(O.High);
  Bar.SetLow(O.Low);
  Bar.SetLast(O.Last);
  Bar.SetBid(O.Bid);
  Bar.SetAsk(O.Ask);
  Bar.SetVolume(O.Volume);
}

void TResizePanel::resizeEvent(QResizeEvent* Event) {
  QFrame::resizeEvent(Event);
  if (OnResize) OnResize(Event->oldSize().width(), Event->oldSize().height());
}

}  // namespace mivo
