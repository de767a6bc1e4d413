#pragma once
// The small row of buttons beside a chart's scroll bar: bar spacing up and
// down, reset scales, calendar or trading days, previous and next symbol,
// and the rating button.
#include <QFrame>
#include <QToolButton>

#include <functional>

#include "chart/MIVOCharter.h"

namespace mivo {

enum TSpacerButton {
  btTrading, btCalendar, btResetScales, btIncreaseSpacing, btDecreaseSpacing, btNextChart, btPrevChart, btRatings
};
using TVisibleButtons = unsigned;  // a set: bit (1 << TSpacerButton)
constexpr TVisibleButtons SpacerButtons(std::initializer_list<TSpacerButton> List) {
  TVisibleButtons s = 0;
  for (TSpacerButton b : List) s |= 1u << b;
  return s;
}

class TChartSpacer : public QFrame {
  Q_OBJECT
public:
  explicit TChartSpacer(QWidget* Parent = nullptr);

  void SetVisibleButtons(TVisibleButtons Buttons);
  TVisibleButtons VisibleButtons() const { return Visible_; }
  void SetChart(TCharter* Chart);
  TCharter* Chart() const { return Chart_; }
  void SetAdjustScrollBar(bool Value);
  bool AdjustScrollBar() const { return AdjustScrollBar_; }
  void SetStep(int Value) { Step_ = Value <= 0 ? 1 : Value; }
  int Step() const { return Step_; }
  void ChangeSpacing(int Delta);
  void Reposition();
  // The buttons are laid out again: the rating's caption sets its width.
  void SetButtonCaption(TSpacerButton Button, const QString& Text) {
    Buttons_[Button]->setText(Text);
    SetVisibleButtons(Visible_);
  }
  QToolButton* Button(TSpacerButton B) const { return Buttons_[B]; }

  std::function<void(TChartSpacer*)> OnNextChart, OnPrevChart, OnRatings, OnSpacingChanged;

private:
  void SetDays(bool Calendar);
  TCharter* Chart_ = nullptr;
  bool AdjustScrollBar_ = true;
  int Step_ = 1;
  TVisibleButtons Visible_ = 0;
  QToolButton* Buttons_[8] = {};
};

}  // namespace mivo
