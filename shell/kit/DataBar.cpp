#include "shell/kit/DataBar.h"

#include <algorithm>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cmath>

#include "base/Formatting.h"
#include "core/GeneralUtils.h"

namespace mivo {
namespace {

std::int64_t TickCount() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed() + 1;  // never 0, which means "not highlighted"
}

struct TCellInit {
  TDataValue Cell;
  const char* Name;
  const char* Text;
  const char* Hint;
};
constexpr TCellInit kCells[] = {
    {dvSymbol, "Symbol", "-", "Symbol"},
    {dvDataDate, "DataDate", "D:-", "Data Date"},
    {dvOpen, "Open", "O:-", "Open Price"},
    {dvHigh, "High", "H:-", "High Price"},
    {dvLow, "Low", "L:-", "Low Price"},
    {dvLast, "Last", "C:-", "Last Price"},
    {dvBid, "Bid", "B:-", "Bid Price"},
    {dvAsk, "Ask", "A:-", "Ask Price"},
    {dvVolume, "Volume", "V:-", "Volume"},
    {dvOpenInterest, "OpenInterest", "OI:-", "Open Interest"},
    {dvHistVol, "HistVol", "HV:-", "Historical Volatility"},
    {dvChange, "Change", "Chg:", "Change from previous close"},
    {dvChangePercent, "ChangePercent", "CP:", "Percentage change from previous close"},
    {dvQuantity, "Quantity", "Qty:", "Quantity"},
};

// Cells that flash with a label of their own.
bool Flashes(TDataValue v) { return v != dvLast && v != dvQuantity && v != dvChange && v != dvChangePercent; }

void SetLabelBackground(QLabel* label, bool yellow) {
  label->setAutoFillBackground(yellow);
  QPalette pal = label->palette();
  pal.setColor(QPalette::Window, yellow ? QColor(Qt::yellow) : label->parentWidget()->palette().color(QPalette::Window));
  label->setPalette(pal);
  label->update();
}

}  // namespace

TDatabar::TDatabar(QWidget* Parent) : QFrame(Parent) {
  setFrameShape(QFrame::NoFrame);
  resize(500, 21);
  for (const TCellInit& c : kCells) {
    auto* label = new QLabel(QString::fromUtf8(c.Text), this);
    label->setObjectName(QString("lbl") + c.Name);
    label->setToolTip(c.Hint);
    label->hide();
    labels_[c.Cell] = label;
  }
  SetLabelBackground(labels_[dvLast], true);

  QuantityEdit_ = new QLineEdit(this);
  QuantityEdit_->setObjectName("Edit1");
  QuantityEdit_->setValidator(new QIntValidator(0, 99999999, QuantityEdit_));
  QuantityEdit_->hide();
  QuantityEdit_->setFixedWidth(QuantityEdit_->fontMetrics().horizontalAdvance("99999") +
                               static_cast<int>(23 * Scale()));
  connect(QuantityEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    bool ok = false;
    int v = text.toInt(&ok);
    if (ok && !settingQuantity_ && OnQuantityChange) OnQuantityChange(this, v);
  });

  ShowLastBox_ = new QCheckBox("Show Last", this);
  ShowLastBox_->setObjectName("CheckBox1");
  ShowLastBox_->setChecked(HighlightChanges);
  ShowLastBox_->setFocusPolicy(Qt::NoFocus);
  ShowLastBox_->setFixedWidth(ShowLastBox_->fontMetrics().horizontalAdvance("Show Last") +
                              static_cast<int>(25 * Scale()));
  connect(ShowLastBox_, &QCheckBox::clicked, this, [this](bool checked) {
    SetHighlightChanges(checked);
    if (OnShowLastClick) OnShowLastClick(this);
  });

  FlashTimer_ = new QTimer(this);
  FlashTimer_->setInterval(1000);
  connect(FlashTimer_, &QTimer::timeout, this, [this] { ExpireHighlights(TickCount()); });
  Arrange();
}

TDatabar::~TDatabar() = default;

double TDatabar::Scale() const { return logicalDpiX() / 96.0; }

std::string TDatabar::Price(double Value) const { return FormatFloat(PriceFormat, Value); }

void TDatabar::SetText(TDataValue Cell, const std::string& Text) {
  labels_[Cell]->setText(QString::fromStdString(Text));
  labels_[Cell]->adjustSize();
  labels_[Cell]->resize(labels_[Cell]->width(), labels_[Cell]->sizeHint().height() + 1);
  SetCellHighlight(Cell, true);
  // A text wider than its unit moves the cells after it.
  const double unit = (Cell == dvDataDate && !DateOnly ? 92 : 68) * Scale();
  if (labels_[Cell]->width() + 6 > unit) Arrange();
}

void TDatabar::SetSymbol(const std::string& Text) {
  if (Text == SymbolText) return;
  SymbolText = Text;
  SetText(dvSymbol, Text);
}

void TDatabar::SetDataDate(TDateTime Value) {
  if (Value == DataDate) return;
  DayChanged = std::floor(Value) != std::floor(DataDate);
  DataDate = Value;
  SetText(dvDataDate, DateOnly ? DateToStrDef(Value) : FormatDateTime("dd mmm hh:nn:ss", Value));
}

#define MIVO_PRICE_SETTER(Fn, Field, Cell, Prefix) \
  void TDatabar::Fn(double Value) {                \
    if (Value == Field) return;                    \
    Field = Value;                                 \
    SetText(Cell, Prefix + Price(Value) + " ");    \
  }
MIVO_PRICE_SETTER(SetOpen, Open, dvOpen, " O:")
MIVO_PRICE_SETTER(SetHigh, High, dvHigh, " H:")
MIVO_PRICE_SETTER(SetLow, Low, dvLow, " L:")
MIVO_PRICE_SETTER(SetBid, Bid, dvBid, " B:")
MIVO_PRICE_SETTER(SetAsk, Ask, dvAsk, " A:")
#undef MIVO_PRICE_SETTER

void TDatabar::SetLast(double Value) {
  if (Value == Last) return;
  Last = Value;
  SetText(dvLast, " C:" + Price(Value) + " ");
  if (PreviousClose > 0) RecalcChange();
}

void TDatabar::SetVolume(std::int64_t Value) {
  if (Value == Volume) return;
  Volume = Value;
  SetText(dvVolume, "V:" + FormatFloat("0", static_cast<double>(Value)));
}

void TDatabar::SetOpenInterest(std::int32_t Value) {
  if (Value == OpenInterest) return;
  OpenInterest = Value;
  SetText(dvOpenInterest, " OI:" + FormatFloat("0", Value) + " ");
}

void TDatabar::SetHistVol(double Value) {
  HistVol = Value;
  SetText(dvHistVol, Value == -1 ? std::string(" HV:- ") : " HV:" + FormatFloat("0.##%", Value * 100) + " ");
}

void TDatabar::SetChange(double Value) {
  Change = Value;
  SetText(dvChange, " Chg:" + Price(Value) + " ");
}

void TDatabar::SetChangePercent(double Value) {
  ChangePercent = Value;
  SetText(dvChangePercent, " CP:" + FormatFloat("0.0#%", Value * 100) + " ");
}

void TDatabar::RecalcChange() {
  SetChange(Last - PreviousClose);
  SetChangePercent((Last - PreviousClose) / PreviousClose);
}

void TDatabar::SetPreviousClose(double Value) {
  PreviousClose = Value;
  if (Last > 0 && PreviousClose > 0) RecalcChange();
}

void TDatabar::SetInstrument(const std::string& Text) {
  Instrument = Text;
  IsForex = Text.size() == 5 && QString::fromStdString(Text).compare("Forex", Qt::CaseInsensitive) == 0;
  if (IsForex) PriceFormat = "0.#####";
}

void TDatabar::SetDateOnly(bool Value) {
  if (Value == DateOnly) return;
  DateOnly = Value;
  Arrange();
}

void TDatabar::Clear(bool AlsoSymbol) {
  static const std::pair<TDataValue, const char*> texts[] = {
      {dvDataDate, "D:-"}, {dvOpen, "O:-"},  {dvHigh, "H:-"},           {dvLow, "L:-"},
      {dvLast, "C:-"},     {dvBid, "B:-"},   {dvAsk, "A:-"},            {dvVolume, "V:-"},
      {dvOpenInterest, "OI:-"}, {dvHistVol, "HV:-"}, {dvChange, "Chg:-"}, {dvChangePercent, "CP:-"}};
  for (const auto& [cell, text] : texts) {
    labels_[cell]->setText(text);
    labels_[cell]->adjustSize();
  }
  if (AlsoSymbol) {
    labels_[dvSymbol]->setText("-");
    SymbolText.clear();
  }
  Ask = Bid = Change = ChangePercent = High = Last = Low = Open = PreviousClose = HistVol = 0;
  DataDate = 0;
  OpenInterest = 0;
  Volume = 0;
}

void TDatabar::SetFlashEnabled(bool Value) {
  if (Value == FlashEnabled) return;
  FlashEnabled = Value;
  if (Value) {
    FlashTimer_->start();
  } else {
    FlashTimer_->stop();
    for (int c = 0; c < kDataValueCount; ++c) SetCellHighlight(static_cast<TDataValue>(c), false);
  }
}

void TDatabar::SetHighlightChanges(bool Value) {
  if (!Value)
    for (int c = 0; c < kDataValueCount; ++c) SetCellHighlight(static_cast<TDataValue>(c), false);
  HighlightChanges = Value;
  ShowLastBox_->setChecked(Value);
}

void TDatabar::SetCellHighlight(TDataValue Cell, bool On) {
  if (On && !(FlashEnabled && HighlightChanges)) return;
  if (Flashes(Cell)) SetLabelBackground(labels_[Cell], On);
  CellStamps[Cell] = On ? TickCount() : 0;
}

void TDatabar::ExpireHighlights(std::int64_t NowTicks) {
  for (int c = 0; c < kDataValueCount; ++c)
    if (CellStamps[c] != 0 && NowTicks - CellStamps[c] > 2000) SetCellHighlight(static_cast<TDataValue>(c), false);
}

void TDatabar::SetVisibleValues(TVisibleValues Values) {
  VisibleValues = Values;
  Arrange();
}

int TDatabar::GetQuantity() const {
  bool ok = false;
  int v = QuantityEdit_->text().toInt(&ok);
  return ok ? v : 0;
}

void TDatabar::SetQuantity(int Value) {
  settingQuantity_ = true;
  QuantityEdit_->setText(QString::number(Value));
  settingQuantity_ = false;
}

void TDatabar::SetShowLastVisible(bool Value) {
  showLastVisible_ = Value;
  ShowLastBox_->setVisible(Value);
  if (Value)
    ShowLastBox_->move(width() - ShowLastBox_->width(), (height() - ShowLastBox_->sizeHint().height()) / 2);
  else
    ShowLastBox_->move(-ShowLastBox_->width() - 10, 0);
}

void TDatabar::Arrange() {
  static const TDataValue order[] = {dvSymbol, dvDataDate, dvBid,    dvAsk,    dvOpen,         dvHigh,     dvLow,
                                     dvLast,   dvChange,   dvChangePercent, dvVolume, dvOpenInterest, dvHistVol,
                                     dvQuantity};
  const double scale = Scale();
  QLabel* symbol = labels_[dvSymbol];
  const int top = height() / 2 - (symbol->sizeHint().height() + 1) / 2;
  int x = 4;
  // A cell wider than its unit pushes the next one on, and a cell that would
  // run under the "Show Last" box is left out rather than drawn over.
  const int right = showLastVisible_ ? width() - ShowLastBox_->width() - 4 : width();
  for (TDataValue cell : order) {
    QLabel* label = labels_[cell];
    label->resize(label->sizeHint().width(), label->sizeHint().height() + 1);
    const int unit = cell == dvDataDate && !DateOnly ? 92 : 68;
    const bool fits = cell == dvQuantity || width() <= 0 || x + label->width() <= right;
    if ((VisibleValues & ValueBit(cell)) && fits) {
      label->move(x, top);
      label->show();
      x += std::max(static_cast<int>(std::ceil(unit * scale)), label->width() + 6);
    } else {
      label->move(-label->width() - 10, top);
      label->hide();
    }
  }
  QLabel* qty = labels_[dvQuantity];
  QuantityEdit_->setVisible(VisibleValues & ValueBit(dvQuantity));
  QuantityEdit_->move(qty->x() + qty->width() + 4, (height() - QuantityEdit_->height()) / 2);
  SetShowLastVisible(showLastVisible_);
  update();
}

void TDatabar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Arrange();
}

}  // namespace mivo
