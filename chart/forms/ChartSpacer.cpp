#include "chart/forms/ChartSpacer.h"

#include <algorithm>

#include <QButtonGroup>
#include <QStyle>

namespace mivo {

namespace {
// The style's reload icon, made once per style: each chart has a spacer, and
// the style reads the icon's files every time it is asked. Never freed, so
// that no icon outlives the application object.
QIcon ReloadIcon(QStyle* Style) {
  static QStyle* madeFor = nullptr;
  static QIcon* icon = nullptr;
  if (!icon || madeFor != Style) {
    delete icon;
    icon = new QIcon(Style->standardIcon(QStyle::SP_BrowserReload));
    madeFor = Style;
  }
  return *icon;
}
}  // namespace

TChartSpacer::TChartSpacer(QWidget* Parent) : QFrame(Parent) {
  setObjectName("ChartSpacer");
  setFixedHeight(18);
  struct ButtonShape {
    const char* Name;
    const char* Hint;
    int Width;
    bool Repeat;
  } const shapes[8] = {
      {"btTrading", "Display Trading Days", 23, false},
      {"btCalendar", "Display Calendar Days", 23, false},
      {"btResetScales", "Reset scales for the current chart", 23, false},
      {"btIncreaseSpacing", "Increase the Bar Spacing of the Chart [F7]", 23, true},
      {"btDecreaseSpacing", "Decrease the Bar Spacing of the Chart [F8]", 23, true},
      {"btNextChart", "Move to the Next Symbol in the Current Group [F4]", 23, false},
      {"btPrevChart", "Move to the Previous Symbol in the Current Group [F3]", 23, false},
      {"btRatings", "Rate This Symbol", 54, false},
  };
  auto* days = new QButtonGroup(this);
  for (int i = 0; i < 8; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(shapes[i].Name);
    b->setToolTip(shapes[i].Hint);
    b->setAutoRaise(true);
    b->resize(shapes[i].Width, 18);
    if (shapes[i].Repeat) {
      b->setAutoRepeat(true);
      b->setAutoRepeatDelay(100);
      b->setAutoRepeatInterval(50);
    }
    b->hide();
    Buttons_[i] = b;
  }
  Buttons_[btRatings]->setText("Not Rated");
  // Small faces the user can tell apart: days, scales, spacing and the steps.
  Buttons_[btTrading]->setText("T");
  Buttons_[btCalendar]->setText("C");
  Buttons_[btResetScales]->setIcon(ReloadIcon(style()));
  Buttons_[btIncreaseSpacing]->setText("+");
  Buttons_[btDecreaseSpacing]->setText(QString::fromUtf8("\u2212"));
  Buttons_[btPrevChart]->setArrowType(Qt::LeftArrow);
  Buttons_[btNextChart]->setArrowType(Qt::RightArrow);
  for (TSpacerButton b : {btTrading, btCalendar}) {
    Buttons_[b]->setCheckable(true);
    days->addButton(Buttons_[b]);
  }
  days->setExclusive(true);
  Buttons_[btTrading]->setChecked(true);
  connect(Buttons_[btTrading], &QToolButton::clicked, this, [this] { SetDays(false); });
  connect(Buttons_[btCalendar], &QToolButton::clicked, this, [this] { SetDays(true); });
  connect(Buttons_[btResetScales], &QToolButton::clicked, this, [this] {
    if (Chart_) Chart_->ResetScales();
  });
  connect(Buttons_[btIncreaseSpacing], &QToolButton::clicked, this, [this] {
    if (Chart_ && Chart_->BarSpacing() < TCharter::MaxBarSpacing()) ChangeSpacing(Step_);
  });
  connect(Buttons_[btDecreaseSpacing], &QToolButton::clicked, this, [this] { ChangeSpacing(-Step_); });
  connect(Buttons_[btNextChart], &QToolButton::clicked, this, [this] {
    if (OnNextChart) OnNextChart(this);
  });
  connect(Buttons_[btPrevChart], &QToolButton::clicked, this, [this] {
    if (OnPrevChart) OnPrevChart(this);
  });
  connect(Buttons_[btRatings], &QToolButton::clicked, this, [this] {
    if (OnRatings) OnRatings(this);
  });
  SetVisibleButtons(SpacerButtons({btIncreaseSpacing, btDecreaseSpacing}));
}

void TChartSpacer::SetVisibleButtons(TVisibleButtons Buttons) {
  Visible_ = Buttons;
  int x = 0;
  for (TSpacerButton b : {btRatings, btTrading, btCalendar, btResetScales, btIncreaseSpacing, btDecreaseSpacing,
                          btPrevChart, btNextChart}) {
    QToolButton* button = Buttons_[b];
    const bool shown = (Buttons & (1u << b)) != 0;
    button->setVisible(shown);
    if (!shown) continue;
    if (b == btRatings) button->resize(std::max(54, button->sizeHint().width()), 18);
    button->move(x, 0);
    x += button->width();
  }
  setFixedWidth(x);
  setVisible(x > 0);
  Reposition();
}

void TChartSpacer::Reposition() {
  QWidget* parent = parentWidget();
  if (!parent) return;
  move(parent->width() - width(), parent->height() - height());
  if (Chart_ && AdjustScrollBar_) Chart_->SetScrollBarWidthSubtraction(width());
  parent->update();
}

void TChartSpacer::ChangeSpacing(int Delta) {
  if (!Chart_) return;
  const int next = Chart_->BarSpacing() + Delta;
  if (next >= TCharter::MinBarSpacing() && next <= TCharter::MaxBarSpacing()) Chart_->ChangeBarSpacingBy(Delta);
  Buttons_[btIncreaseSpacing]->setEnabled(Chart_->BarSpacing() < TCharter::MaxBarSpacing());
  Buttons_[btDecreaseSpacing]->setEnabled(Chart_->BarSpacing() > TCharter::MinBarSpacing());
  if (OnSpacingChanged) OnSpacingChanged(this);
}

void TChartSpacer::SetDays(bool Calendar) {
  if (!Chart_) return;
  struct Bracket {
    TCharter& c;
    bool opened;
    ~Bracket() {
      if (opened) c.EndUpdate();
    }
  } bracket{*Chart_, Chart_->BeginUpdate()};
  Chart_->SetWeekendsAndGaps(Calendar, Calendar);
}

void TChartSpacer::SetChart(TCharter* Chart) {
  if (Chart == Chart_) return;
  Chart_ = Chart;
  if (Chart_ && AdjustScrollBar_) Chart_->SetScrollBarWidthSubtraction(width());
}

void TChartSpacer::SetAdjustScrollBar(bool Value) {
  if (Value == AdjustScrollBar_) return;
  AdjustScrollBar_ = Value;
  if (Chart_ && Value) Chart_->SetScrollBarWidthSubtraction(width());
}

}  // namespace mivo
