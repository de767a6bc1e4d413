#include "optionquotes/forms/FloatingTablesForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "core/ObjectFilers.h"
#include "options/OptionTransactions.h"

namespace mivo {

namespace {
constexpr int kHelpContext = 14210;
constexpr double kMinPrice = 0.01, kMaxPrice = 50000000, kPriceStep = 0.05;
constexpr double kMinIVChange = -100, kMaxIVChange = 100, kIVStep = 0.5;

struct TNamedColour {
  const char* Name;
  TColor Colour;
};
const TNamedColour kColours[] = {
    {"Blue", RGBColor(0, 0, 255)},       {"Black", clBlack},               {"Red", RGBColor(255, 0, 0)},
    {"Green", RGBColor(0, 128, 0)},      {"Purple", RGBColor(128, 0, 128)}, {"Aqua", RGBColor(0, 255, 255)},
    {"Navy", RGBColor(0, 0, 128)},       {"Maroon", RGBColor(128, 0, 0)},  {"Olive", RGBColor(128, 128, 0)},
    {"Teal", RGBColor(0, 128, 128)},     {"Fuchsia", RGBColor(255, 0, 255)}, {"Lime", RGBColor(0, 255, 0)},
    {"Gray", RGBColor(128, 128, 128)},   {"Orange", RGBColor(255, 128, 0)}};

QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QIcon Swatch(TColor c) {
  QPixmap p(12, 12);
  p.fill(ToQColor(c));
  return QIcon(p);
}

int Rounded(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

// ---------------------------------------------------------------------------

TTimeLineSpButton::TTimeLineSpButton(QWidget* Parent) : QToolButton(Parent), Date(DayNumber(Today())) {
  setAutoRaise(true);
  setCheckable(true);
  setAutoExclusive(true);
  setFixedHeight(16);
}

void TTimeLineSpButton::paintEvent(QPaintEvent* Event) {
  QToolButton::paintEvent(Event);
  QPainter p(this);
  const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
  QPen pen(ToQColor(LineColor));
  pen.setWidth(std::max(1, PenWidth));
  pen.setStyle(PenStyle >= 0 && PenStyle < 5 ? styles[PenStyle] : Qt::SolidLine);
  p.setPen(pen);
  const int shift = isChecked() ? 1 : 0;
  const int y = height() / 2 - PenWidth / 2 + shift;
  p.drawLine(8 + shift, y, width() - 8 + shift, y);
}

// ---------------------------------------------------------------------------

TFrameFloatingOptionTable::TFrameFloatingOptionTable(QWidget* Parent, int Index) : QWidget(Parent), TableIndex(Index) {
  setObjectName(QString("TFrameFloatingOptionTable%1").arg(Index));
  btnChart = new QToolButton(this);
  btnChart->setObjectName("btnChart");
  btnChart->setAutoRaise(true);
  btnChart->setCheckable(true);
  btnChart->setChecked(true);
  btnChart->setToolTip("Show this strategy on the chart");
  btnChart->setText(QString::fromUtf8("\u2713"));
  btnStrategy = new QToolButton(this);
  btnStrategy->setObjectName("btnStrategy");
  btnStrategy->setAutoRaise(true);
  btnStrategy->setCheckable(true);
  btnStrategy->setText(QString("Strategy %1").arg(Index + 1));
  btnStrategy->setToolButtonStyle(Qt::ToolButtonTextOnly);
  btnColor = new QComboBox(this);
  btnColor->setObjectName("btnColor");
  for (const TNamedColour& c : kColours) btnColor->addItem(Swatch(c.Colour), "", static_cast<qlonglong>(c.Colour));
  btnColor->setFixedWidth(44);
}

void TFrameFloatingOptionTable::SetColour(TColor Colour) {
  int i = btnColor->findData(static_cast<qlonglong>(Colour));
  if (i < 0) {
    btnColor->addItem(Swatch(Colour), "", static_cast<qlonglong>(Colour));
    i = btnColor->count() - 1;
  }
  const bool blocked = btnColor->blockSignals(true);
  btnColor->setCurrentIndex(i);
  btnColor->blockSignals(blocked);
}

TColor TFrameFloatingOptionTable::Colour() const { return static_cast<TColor>(btnColor->currentData().toLongLong()); }

void TFrameFloatingOptionTable::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  const int h = height();
  btnChart->setGeometry(0, 0, h, h);
  btnColor->setGeometry(width() - 1 - btnColor->width(), 0, btnColor->width(), h);
  btnStrategy->setGeometry(h, 0, std::max(10, btnColor->x() - 2 - h), h);
}

// ---------------------------------------------------------------------------

const std::array<TColor, kTableRowCount>& TfrmFloatingOptionTables::DefaultTableColours() {
  static const std::array<TColor, kTableRowCount> colours = {RGBColor(0, 0, 255), clBlack, RGBColor(255, 0, 0),
                                                             RGBColor(0, 128, 0), RGBColor(128, 0, 128),
                                                             RGBColor(0, 255, 255)};
  return colours;
}

TfrmFloatingOptionTables::TfrmFloatingOptionTables(QWidget* Owner)
    : TFloatingFormBase(Owner, "frmFloatingOptionTables", "Analysis"), tableColours_(DefaultTableColours()) {
  CloseCode = kCloseCode;
  setProperty("HelpContext", kHelpContext);
  const QScreen* screen = QApplication::primaryScreen();
  scale_ = screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
  if (scale_ <= 0) scale_ = 1;

  auto* content = new QWidget(BorderPanel());
  content->setObjectName("pnlContent");
  BorderPanel()->layout()->addWidget(content);
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);
  pnlTables = new QWidget(content);
  pnlTables->setObjectName("pnlTables");
  auto* tv = new QVBoxLayout(pnlTables);
  tv->setContentsMargins(0, Rounded(5 * scale_), 0, 0);
  tv->setSpacing(0);
  v->addWidget(pnlTables);

  pnlLines = new QWidget(content);
  pnlLines->setObjectName("pnlLines");
  auto* lines = new QGridLayout(pnlLines);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setVerticalSpacing(0);
  for (int i = 0; i < kTableLineCount; ++i) {
    auto* box = new QCheckBox(pnlLines);
    box->setObjectName(QString("cxCheckBox%1").arg(i + 1));
    box->setToolTip("Toggle profit line");
    box->setProperty("tag", i);
    box->setChecked(true);
    auto* button = new TTimeLineSpButton(pnlLines);
    button->setObjectName(QString("TimeLineSpeedButton%1").arg(i + 1));
    button->LineIndex = i;
    button->setMinimumWidth(40);
    auto* days = new QLineEdit(pnlLines);
    days->setObjectName(QString("cxTextEdit%1").arg(i + 1));
    days->setToolTip("Days to expiry");
    days->setProperty("tag", i);
    days->setAlignment(Qt::AlignRight);
    days->setFixedWidth(static_cast<int>(36 * scale_));
    days->installEventFilter(this);
    lines->addWidget(box, i, 0);
    lines->addWidget(button, i, 1);
    lines->addWidget(days, i, 2);
    lineBoxes_[static_cast<std::size_t>(i)] = box;
    lineButtons_[static_cast<std::size_t>(i)] = button;
    dayEdits_[static_cast<std::size_t>(i)] = days;
    connect(box, &QCheckBox::clicked, this, [this, i] { LineBoxClicked(i); });
    connect(button, &QToolButton::clicked, this, [this, i] { TimeLineClicked(i); });
  }
  lines->setColumnStretch(1, 1);
  lineButtons_[0]->setChecked(true);
  v->addWidget(pnlLines);

  pnlBottom = new QWidget(content);
  pnlBottom->setObjectName("pnlBottom");
  auto* b = new QGridLayout(pnlBottom);
  b->setContentsMargins(0, 0, 0, 0);
  b->addWidget(new QLabel("Forecast Price:", pnlBottom), 0, 0);
  edPrice = new QLineEdit("0.01", pnlBottom);
  edPrice->setObjectName("edPrice");
  edPrice->setToolTip("Enter forecast underlying price");
  edPrice->setAlignment(Qt::AlignRight);
  edPrice->installEventFilter(this);
  b->addWidget(edPrice, 0, 1, 1, 2);
  b->addWidget(new QLabel("Forecast IV Chg:", pnlBottom), 1, 0);
  edIVChg = new QLineEdit("0", pnlBottom);
  edIVChg->setObjectName("edIVChg");
  edIVChg->setToolTip("Enter implied volatility change");
  edIVChg->setAlignment(Qt::AlignRight);
  edIVChg->installEventFilter(this);
  b->addWidget(edIVChg, 1, 1, 1, 2);
  b->addWidget(new QLabel("Brokerage:", pnlBottom), 2, 0);
  chkIncludeBrokerage = new QCheckBox("Entry", pnlBottom);
  chkIncludeBrokerage->setObjectName("chkIncludeBrokerage");
  chkIncludeBrokerage->setToolTip("Include brokerage for entry legs");
  chkExcludeBrokerage = new QCheckBox("Exit", pnlBottom);
  chkExcludeBrokerage->setObjectName("chkExcludeBrokerage");
  chkExcludeBrokerage->setToolTip("Include brokerage for exit legs");
  b->addWidget(chkIncludeBrokerage, 2, 1);
  b->addWidget(chkExcludeBrokerage, 2, 2);
  v->addWidget(pnlBottom);
  connect(chkIncludeBrokerage, &QCheckBox::clicked, this,
          [this] { SetBrokerage(chkIncludeBrokerage->isChecked(), chkExcludeBrokerage->isChecked()); });
  connect(chkExcludeBrokerage, &QCheckBox::clicked, this,
          [this] { SetBrokerage(chkIncludeBrokerage->isChecked(), chkExcludeBrokerage->isChecked()); });
  connect(edPrice, &QLineEdit::textEdited, this, [this] {
    if (OnForecastPriceChanged) OnForecastPriceChanged(this);
  });
  connect(edIVChg, &QLineEdit::textEdited, this, [this] {
    if (OnIVChangeChanged) OnIVChangeChanged(this);
  });

  StatusBar1 = new QLabel("Analysis Date:", content);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setFrameShape(QFrame::StyledPanel);
  v->addWidget(StatusBar1);

  analysisDate_ = lineButtons_[0]->Date;
  try {
    LoadSettings();
  } catch (...) {
    BuildRows();
    throw;
  }
  BuildRows();
  ShowAnalysisDate();
  // A stored width narrower than the labels and edits need would cut them.
  constexpr int kBorders = 24;  // the borders, resize zone and margins, both sides
  const int needed = pnlBottom->minimumSizeHint().width() + kBorders;
  if (width() < needed) resize(needed, height());
}

TfrmFloatingOptionTables::~TfrmFloatingOptionTables() {
  try {
    SaveSettings();
  } catch (...) {
    // an unwritable settings file only loses the layout
  }
}

void TfrmFloatingOptionTables::BuildRows() {
  if (rows_[0]) return;
  auto* layout = static_cast<QVBoxLayout*>(pnlTables->layout());
  const int height = Rounded(24 * scale_);
  for (int i = 0; i < kTableRowCount; ++i) {
    auto* row = new TFrameFloatingOptionTable(pnlTables, i);
    row->setFixedHeight(height);
    row->btnStrategy->setChecked(i == 0);
    row->SetColour(tableColours_[static_cast<std::size_t>(i)]);
    layout->addWidget(row);
    rows_[static_cast<std::size_t>(i)] = row;
    connect(row->btnChart, &QToolButton::clicked, this, [this, i] { ChartClicked(i); });
    connect(row->btnStrategy, &QToolButton::clicked, this, [this, i] { StrategyClicked(i); });
    connect(row->btnColor, qOverload<int>(&QComboBox::activated), this, [this, i] { ColourPicked(i); });
  }
}

bool TfrmFloatingOptionTables::LineControlVisible(int Line) const {
  const QCheckBox* box = GetLineCheckBox(Line);
  return box && !box->isHidden();
}

bool TfrmFloatingOptionTables::LineChecked(int /*Strategy*/, int Line) const {
  const QCheckBox* box = GetLineCheckBox(Line);
  return box && box->isChecked();
}

QCheckBox* TfrmFloatingOptionTables::GetLineCheckBox(int Index) const {
  return Index >= 0 && Index < kTableLineCount ? lineBoxes_[static_cast<std::size_t>(Index)] : nullptr;
}
QLineEdit* TfrmFloatingOptionTables::GetDaysEdit(int Index) const {
  return Index >= 0 && Index < kTableLineCount ? dayEdits_[static_cast<std::size_t>(Index)] : nullptr;
}
TTimeLineSpButton* TfrmFloatingOptionTables::GetTimeLineButton(int Index) const {
  return Index >= 0 && Index < kTableLineCount ? lineButtons_[static_cast<std::size_t>(Index)] : nullptr;
}
TFrameFloatingOptionTable* TfrmFloatingOptionTables::Row(int Index) const {
  return Index >= 0 && Index < kTableRowCount ? rows_[static_cast<std::size_t>(Index)] : nullptr;
}

void TfrmFloatingOptionTables::ShowLineControls(bool L0, bool L1, bool L2, bool L3, bool L4) {
  const bool show[] = {L0, L1, L2, L3, L4};
  for (int i = 0; i < kTableLineCount; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    lineBoxes_[k]->setVisible(show[k]);
    lineButtons_[k]->setVisible(show[k]);
    dayEdits_[k]->setVisible(show[k]);
    lineBoxes_[k]->setChecked(true);
  }
}

void TfrmFloatingOptionTables::ShowLineControls(const std::array<bool, kProfitLineCount>& E) {
  ShowLineControls(E[0], E[1], E[2], E[3], E[4]);
}

void TfrmFloatingOptionTables::UpdateTimeLineButtons(std::int32_t Expiry, const TTableData& Table) {
  TTimeLines lines;
  for (int i = 0; i < kTableLineCount; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    lines.Dates[k] = Table.LineDates[k];
    lines.Colours[k] = Table.LineColour(i);
    lines.PenStyles[k] = Table.PenStyles[k];
    lines.PenWidths[k] = Table.PenWidths[k];
  }
  UpdateTimeLineButtons(Expiry, lines);
}

void TfrmFloatingOptionTables::UpdateTimeLineButtons(std::int32_t Expiry, const TTimeLines& Lines) {
  for (int i = 0; i < kTableLineCount; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    TTimeLineSpButton* b = lineButtons_[k];
    b->Date = Lines.Dates[k];
    b->LineColor = Lines.Colours[k];
    b->PenStyle = Lines.PenStyles[k];
    b->PenWidth = Lines.PenWidths[k];
    b->update();
    const std::string days = b->Date == 0 ? std::string() : std::to_string(Expiry - b->Date);
    dayEdits_[k]->setText(QString::fromStdString(days));
    enteredDays_[k] = days;
    if (b->isChecked()) analysisDate_ = b->Date;
  }
  ShowAnalysisDate();
}

bool TfrmFloatingOptionTables::PressedTimeLineColour(TColor& Colour) const {
  for (const TTimeLineSpButton* b : lineButtons_)
    if (b->isChecked()) {
      Colour = b->LineColor;
      return true;
    }
  return false;
}

void TfrmFloatingOptionTables::ShowAnalysisDate() {
  StatusBar1->setText(QString::fromStdString("Analysis Date: " + DateToStrDef(analysisDate_)));
}

bool TfrmFloatingOptionTables::SingleColouring() const {
  return UseSingleTableColours && tables_ && tables_->ShownCount() == 1;
}

void TfrmFloatingOptionTables::ApplyTableColours(bool SingleOn) {
  if (!tables_) return;
  for (int i = 0; i < tables_->Count(); ++i) {
    TTableData* t = tables_->GetTableData(i);
    if (SingleOn && t->Shown)
      t->SetCustomColours(std::vector<TColor>(SingleTableColours.begin(), SingleTableColours.end()));
    else
      t->ClearCustomColours();
    if (i < kTableRowCount) t->Colour = tableColours_[static_cast<std::size_t>(i)];
    t->ApplyColours();
  }
}

void TfrmFloatingOptionTables::RefreshTables(bool ClampSelection) {
  const int count = tables_ ? tables_->Count() : captionRows_;
  if (ClampSelection && count > 0 && selectedTable_ > count - 1) selectedTable_ = count - 1;
  const bool single = SingleColouring();
  ApplyTableColours(single);
  if (tables_)
    for (int i = 0; i < tables_->Count(); ++i)
      if (TOptionTradeDetail* d = tables_->GetTableData(i)->TradeDetail.get()) {
        d->ChargeEntryFees = entryBrokerage_;
        d->ChargeExitFees = exitBrokerage_;
      }
  for (int i = 0; i < kTableRowCount; ++i) {
    rows_[static_cast<std::size_t>(i)]->setVisible(i < count);
    rows_[static_cast<std::size_t>(i)]->btnColor->setEnabled(!single);
    rows_[static_cast<std::size_t>(i)]->btnStrategy->setChecked(i == selectedTable_);
  }
}

void TfrmFloatingOptionTables::SetTableCaption(int Index, const std::string& Caption) {
  if (TFrameFloatingOptionTable* r = Row(Index)) {
    r->btnStrategy->setText(QString::fromStdString(Caption));
    captionRows_ = std::max(captionRows_, Index + 1);
  }
}

void TfrmFloatingOptionTables::SetChartGlyph(int ImageIndex) {
  for (TFrameFloatingOptionTable* r : rows_) r->btnChart->setProperty("ImageIndex", ImageIndex);
}

void TfrmFloatingOptionTables::SetBrokerage(bool Entry, bool Exit) {
  entryBrokerage_ = Entry;
  exitBrokerage_ = Exit;
  chkIncludeBrokerage->setChecked(Entry);
  chkExcludeBrokerage->setChecked(Exit);
  if (tables_)
    for (int i = 0; i < tables_->Count(); ++i)
      if (TOptionTradeDetail* d = tables_->GetTableData(i)->TradeDetail.get()) {
        d->ChargeEntryFees = Entry;
        d->ChargeExitFees = Exit;
      }
  if (OnBrokerageChanged) OnBrokerageChanged(this);
}

void TfrmFloatingOptionTables::ChartClicked(int Row) {
  if (!OnChartToggled) return;
  const bool down = rows_[static_cast<std::size_t>(Row)]->btnChart->isChecked();
  if (tables_)
    if (TTableData* t = tables_->GetTableData(Row)) t->Shown = down;
  const bool single = SingleColouring();
  ApplyTableColours(single);
  for (TFrameFloatingOptionTable* r : rows_) r->btnColor->setEnabled(!single);
  OnChartToggled(rows_[static_cast<std::size_t>(Row)]->btnChart, Row, down);
}

void TfrmFloatingOptionTables::StrategyClicked(int Row) {
  for (int i = 0; i < kTableRowCount; ++i) rows_[static_cast<std::size_t>(i)]->btnStrategy->setChecked(i == Row);
  selectedTable_ = Row;
  if (OnStrategySelected) OnStrategySelected(rows_[static_cast<std::size_t>(Row)]->btnStrategy, Row, true);
}

void TfrmFloatingOptionTables::ColourPicked(int Row) {
  const TColor c = rows_[static_cast<std::size_t>(Row)]->Colour();
  tableColours_[static_cast<std::size_t>(Row)] = c;
  if (tables_)
    if (TTableData* t = tables_->GetTableData(Row)) t->Colour = c;
  ApplyTableColours(SingleColouring());
  if (OnColorChanged) OnColorChanged(this);
}

void TfrmFloatingOptionTables::TimeLineClicked(int Line) {
  TTimeLineSpButton* b = lineButtons_[static_cast<std::size_t>(Line)];
  b->setChecked(true);
  analysisDate_ = b->Date;
  ShowAnalysisDate();
  selectedLine_ = b->LineIndex;
  if (OnTimeLineChanged) OnTimeLineChanged(this);
}

void TfrmFloatingOptionTables::LineBoxClicked(int Line) {
  const bool ticked = lineBoxes_[static_cast<std::size_t>(Line)]->isChecked();
  if (tables_)
    for (int i = 0; i < tables_->Count(); ++i) {
      TTableData* t = tables_->GetTableData(i);
      t->SetLineActive(Line, ticked && t->HasTransactions());
    }
  // An owner that draws the lines itself reads the boxes again.
  if (OnLineBoxToggled) OnLineBoxToggled(this);
}

void TfrmFloatingOptionTables::PriceEntered() {
  const std::string text = Trim(edPrice->text().toStdString());
  if (IsNumericText(text, true)) {
    if (OnForecastPriceChanged) OnForecastPriceChanged(this);
    edPrice->selectAll();
    return;
  }
  MessageDlg("Please enter a valid price", mtInformation, {mbOK});
  edPrice->selectAll();
  edPrice->setFocus();
}

void TfrmFloatingOptionTables::RoundPrice() {
  const std::string text = Trim(edPrice->text().toStdString());
  if (!IsNumericText(text, false)) return;  // never an error here
  const double price = StrToFloatDef(text, 0);
  const double tenths = price * 10;
  const double fraction = tenths - std::floor(tenths);
  if (std::abs(fraction) < 1e-9 || std::abs(fraction - 0.5) < 1e-9) return;
  const double rounded = std::nearbyint(tenths) / 10;  // halves to even
  edPrice->setText(QString::fromStdString(FormatFloat("0.0#", rounded)));
}

void TfrmFloatingOptionTables::StepPrice(double Steps) {
  const double price = StrToFloatDef(Trim(edPrice->text().toStdString()), kMinPrice);
  const double next = std::clamp(price + Steps * kPriceStep, kMinPrice, kMaxPrice);
  edPrice->setText(QString::fromStdString(FormatFloat("0.00", next)));
  if (OnForecastPriceChanged) OnForecastPriceChanged(this);
}

bool TfrmFloatingOptionTables::DaysEntered(int Line) {
  QLineEdit* e = dayEdits_[static_cast<std::size_t>(Line)];
  const std::string text = Trim(e->text().toStdString());
  if (text == enteredDays_[static_cast<std::size_t>(Line)]) return true;
  if (IsIntegerText(text, false, 0) && StrToIntDef(text, -1) >= 0) {
    enteredDays_[static_cast<std::size_t>(Line)] = text;
    if (OnDaysChanged) OnDaysChanged(this, Line, StrToIntDef(text, 0));
    return true;
  }
  MessageDlg("Please enter a valid number of days to expiry.", mtInformation, {mbOK});
  e->selectAll();
  return false;
}

bool TfrmFloatingOptionTables::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == edPrice) {
    if (Event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(Event);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        PriceEntered();
        return true;
      }
      if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
        StepPrice(k->key() == Qt::Key_Up ? 1 : -1);
        return true;
      }
    } else if (Event->type() == QEvent::MouseButtonPress) {
      RoundPrice();
    }
  }
  if (Watched == edIVChg && Event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(Event);
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
      const double v = StrToFloatDef(Trim(edIVChg->text().toStdString()), 0);
      const double next = std::clamp(v + (k->key() == Qt::Key_Up ? kIVStep : -kIVStep), kMinIVChange, kMaxIVChange);
      edIVChg->setText(QString::fromStdString(FormatFloat("0.0", next)));
      if (OnIVChangeChanged) OnIVChangeChanged(this);
      return true;
    }
  }
  for (int i = 0; i < kTableLineCount; ++i) {
    if (Watched != dayEdits_[static_cast<std::size_t>(i)]) continue;
    if (Event->type() == QEvent::FocusIn) {
      enteredDays_[static_cast<std::size_t>(i)] = Trim(dayEdits_[static_cast<std::size_t>(i)]->text().toStdString());
    } else if (Event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(Event);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        DaysEntered(i);
        return true;
      }
    } else if (Event->type() == QEvent::FocusOut) {
      if (!DaysEntered(i)) {
        QLineEdit* e = dayEdits_[static_cast<std::size_t>(i)];
        QMetaObject::invokeMethod(e, [e] { e->setFocus(); }, Qt::QueuedConnection);
      }
    }
  }
  return TFloatingFormBase::eventFilter(Watched, Event);
}

void TfrmFloatingOptionTables::LoadCustomSettings(TObjectFilerObject& Entry) {
  tableColours_ = DefaultTableColours();
  SetBrokerage(Entry.ReadBoolean("InBrokerage", false), Entry.ReadBoolean("OutBrokerage", false));
  for (int i = 0; i < kTableRowCount; ++i)
    tableColours_[static_cast<std::size_t>(i)] = static_cast<TColor>(
        Entry.ReadInteger("Color" + std::to_string(i), static_cast<std::int32_t>(tableColours_[static_cast<std::size_t>(i)])));
  for (int i = 0; i < kTableRowCount; ++i)
    if (rows_[static_cast<std::size_t>(i)]) rows_[static_cast<std::size_t>(i)]->SetColour(tableColours_[static_cast<std::size_t>(i)]);
}

void TfrmFloatingOptionTables::SaveCustomSettings(TObjectFilerObject& Entry) {
  Entry.WriteBoolean("InBrokerage", chkIncludeBrokerage->isChecked());
  Entry.WriteBoolean("OutBrokerage", chkExcludeBrokerage->isChecked());
  for (int i = 0; i < kTableRowCount; ++i)
    Entry.WriteInteger("Color" + std::to_string(i), static_cast<std::int32_t>(tableColours_[static_cast<std::size_t>(i)]));
}

std::string TfrmFloatingOptionTables::PriceText() const { return edPrice->text().toStdString(); }
void TfrmFloatingOptionTables::SetPriceText(const std::string& Text) { edPrice->setText(QString::fromStdString(Text)); }
std::string TfrmFloatingOptionTables::IVChangeText() const { return edIVChg->text().toStdString(); }
bool TfrmFloatingOptionTables::EntryBrokerage() const { return chkIncludeBrokerage->isChecked(); }
bool TfrmFloatingOptionTables::ExitBrokerage() const { return chkExcludeBrokerage->isChecked(); }

void TfrmFloatingOptionTables::BindEvents(TEvents E) {
  auto events = std::make_shared<TEvents>(std::move(E));
  OnBrokerageChanged = [events](QObject*) {
    if (events->TablesChanged) events->TablesChanged();
  };
  OnChartToggled = [events](QObject*, int, bool) {
    if (events->TablesChanged) events->TablesChanged();
  };
  OnColorChanged = [events](QObject*) {
    if (events->Redraw) events->Redraw();
  };
  // A pressed time line moves the analysis date: the owner values the
  // forecast again, as for a new price.
  OnTimeLineChanged = [events](QObject*) {
    if (events->PriceChanged) events->PriceChanged();
  };
  OnLineBoxToggled = [events](QObject*) {
    if (events->LineToggled) events->LineToggled();
  };
  OnDaysChanged = [events](QObject*, int line, int days) {
    if (events->DaysToExpirySet) events->DaysToExpirySet(line, days);
  };
  OnStrategySelected = [events](QObject*, int table, bool) {
    if (events->TableSelected) events->TableSelected(table);
  };
  OnForecastPriceChanged = [events](QObject*) {
    if (events->PriceChanged) events->PriceChanged();
  };
  OnIVChangeChanged = [events](QObject*) {
    if (events->IVChangeEntered) events->IVChangeEntered();
  };
}

TfrmFloatingOptionTables* CreateFloatingOptionTables(QWidget* Owner) { return new TfrmFloatingOptionTables(Owner); }

}  // namespace mivo
