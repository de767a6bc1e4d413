#include "broking/forms/OrderLegFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QValidator>

#include "base/Formatting.h"
#include "platform/qt/QtClock.h"

namespace mivo::broking {

namespace {

template <class W> W* Named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

// Drops every typed character that is not allowed; keys without text
// (arrows, Tab handling by the dialog) pass.
class TKeyFilter : public QObject {
public:
  TKeyFilter(QObject* parent, bool allowPoint) : QObject(parent), point_(allowPoint) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const QString t = static_cast<QKeyEvent*>(e)->text();
    if (t.isEmpty()) return false;
    const QChar c = t.at(0);
    if (c.unicode() == 8 || c.unicode() == 127) return false;
    if (c.unicode() < 32) return false;  // Enter and Escape belong to the dialog
    if (c >= '0' && c <= '9') return false;
    if (point_ && c == '.') return false;
    return true;
  }

private:
  bool point_;
};

// Typed letters become capitals.
class TUpperCase : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

constexpr int kFrameWidth = 664;
constexpr int kMarketHeight = 30;
constexpr int kPriceHeight = 64;
constexpr int kTrailingHeight = 26;
// Leg columns: action, symbol, quantity, description, last, bid, ask, volume.
constexpr int kColX[] = {8, 84, 178, 242, 400, 464, 528, 592};
constexpr int kColW[] = {72, 90, 60, 154, 60, 60, 60, 64};

}  // namespace

QMimeData* TPriceDragObject::MimeData() const {
  auto* m = new QMimeData;
  m->setData(kPriceMimeType, Price.toUtf8());
  return m;
}
bool TPriceDragObject::Holds(const QMimeData* data) { return data && data->hasFormat(kPriceMimeType); }
QString TPriceDragObject::PriceOf(const QMimeData* data) {
  return Holds(data) ? QString::fromUtf8(data->data(kPriceMimeType)) : QString();
}

void TPriceLabel::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QLabel::mousePressEvent(e);
  auto* drag = new QDrag(this);
  drag->setMimeData(TPriceDragObject(text()).MimeData());
  drag->exec(Qt::CopyAction);
}

TPriceEdit::TPriceEdit(QWidget* parent) : QLineEdit(parent) { setAcceptDrops(true); }

void TPriceEdit::dragEnterEvent(QDragEnterEvent* e) {
  if (isEnabled() && TPriceDragObject::Holds(e->mimeData())) e->acceptProposedAction();
  else e->ignore();
}
void TPriceEdit::dragMoveEvent(QDragMoveEvent* e) {
  if (isEnabled() && TPriceDragObject::Holds(e->mimeData())) e->acceptProposedAction();
  else e->ignore();
}
void TPriceEdit::dropEvent(QDropEvent* e) {
  if (!isEnabled() || !TPriceDragObject::Holds(e->mimeData())) return e->ignore();
  setText(TPriceDragObject::PriceOf(e->mimeData()));
  e->acceptProposedAction();
}

TOrderDetail::TOrderDetail(QWidget* parent) : QFrame(parent) {
  setObjectName("TOrderDetail");
  auto* upper = new TUpperCase(this);
  auto* digits = new TKeyFilter(this, false);
  auto* prices = new TKeyFilter(this, true);

  pnlMarket = Named(new QFrame(this), "pnlMarket");
  lblMarket = Named(new QLabel("Market:", pnlMarket), "lblMarket");
  cbMarket = Named(new TBrCountryCombo(pnlMarket), "cbMarket");
  cbMarket->SetDisplayMode(dmLong);
  cbMarket->SetCountries(SetOf<TBCountrySet>({bcNone}));
  cbMarketDerived = Named(new QComboBox(pnlMarket), "cbMarketDerived");
  lblMarket->setGeometry(8, 8, 50, 16);
  cbMarket->setGeometry(62, 4, 170, 22);
  cbMarketDerived->setGeometry(62, 4, 170, 22);
  cbMarketDerived->hide();

  pnlOrderLegs = Named(new QFrame(this), "pnlOrderLegs");
  const char* heads[] = {"Action", "Symbol", "Qty", "Description", "Last", "Bid", "Ask", "Vol"};
  const char* headNames[] = {"lblLegAction", "lblLegSymbol", "lblLegQty", "lblLegDescription",
                             "lblLegLast",   "lblLegBid",    "lblLegAsk", "lblLegVol"};
  QLabel** headLabels[] = {&lblLegAction, &lblLegSymbol, &lblLegQty, &lblLegDescription,
                           &lblLegLast,   &lblLegBid,    &lblLegAsk, &lblLegVol};
  for (int c = 0; c < 8; ++c) {
    QLabel* l = *headLabels[c] = Named(new QLabel(heads[c], pnlOrderLegs), headNames[c]);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setGeometry(kColX[c], 2, kColW[c], 16);
  }
  for (int k = 1; k <= 4; ++k) {
    TLeg& leg = Leg(k);
    const QString n = QString::number(k);
    leg.Action = Named(new TBrOrderActionCombo(pnlOrderLegs), "cbLeg" + n + "Action");
    leg.Symbol = Named(new QLineEdit(pnlOrderLegs), "edtLeg" + n + "Symbol");
    leg.Symbol->setValidator(upper);
    leg.Qty = Named(new QLineEdit(pnlOrderLegs), "meLeg" + n + "Qty");
    leg.Qty->installEventFilter(digits);
    leg.Desc = Named(new TLegDescriptionLabel(pnlOrderLegs), "lblLeg" + n + "Desc");
    leg.Desc->setTextFormat(Qt::PlainText);
    leg.Last = Named(new TPriceLabel(pnlOrderLegs), "lblLeg" + n + "Last");
    leg.Bid = Named(new TPriceLabel(pnlOrderLegs), "lblLeg" + n + "Bid");
    leg.Ask = Named(new TPriceLabel(pnlOrderLegs), "lblLeg" + n + "Ask");
    leg.Vol = Named(new QLabel(pnlOrderLegs), "lblLeg" + n + "Vol");
  }

  pnlPrice = Named(new QFrame(this), "pnlPrice");
  lblPrice = Named(new QLabel("&Order Type:", pnlPrice), "lblPrice");
  cbPrice = Named(new TBrPriceCombo(pnlPrice), "cbPrice");
  cbPrice->SetDisplayMode(dmLong);
  lblPrice->setBuddy(cbPrice);
  Label55 = Named(new QLabel("&Expiry:", pnlPrice), "Label55");
  cbDuration = Named(new TBrDurationCombo(pnlPrice), "cbDuration");
  cbDuration->SetDisplayMode(dmLong);
  cbDuration->SetDurations(SetOf<TBOrderDurationSet>({bdNone, bdDay, bdGTC}));
  Label55->setBuddy(cbDuration);
  cbAllOrNone = Named(new QCheckBox("&All or None:", pnlPrice), "cbAllOrNone");
  cbAllOrNone->setLayoutDirection(Qt::RightToLeft);
  lblPrice1 = Named(new QLabel(pnlPrice), "lblPrice1");
  edtPrice1 = Named(new TPriceEdit(pnlPrice), "edtPrice1");
  lblPrice2 = Named(new QLabel(pnlPrice), "lblPrice2");
  edtPrice2 = Named(new TPriceEdit(pnlPrice), "edtPrice2");
  for (QLineEdit* e : {static_cast<QLineEdit*>(edtPrice1), static_cast<QLineEdit*>(edtPrice2)}) {
    e->setValidator(upper);
    e->installEventFilter(prices);
  }
  lblExpiryDate = Named(new QLabel("&Expiry Date:", pnlPrice), "lblExpiryDate");
  dtpExpiryDate = Named(new QDateTimeEdit(CurrentQDateTime(), pnlPrice), "dtpExpiryDate");
  dtpExpiryDate->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
  dtpExpiryDate->setCalendarPopup(true);
  lblExpiryDate->setBuddy(dtpExpiryDate);
  lblPrice->setGeometry(8, 8, 96, 16);
  cbPrice->setGeometry(106, 4, 150, 22);
  Label55->setGeometry(268, 8, 48, 16);
  cbDuration->setGeometry(318, 4, 170, 22);
  cbAllOrNone->setGeometry(500, 6, 110, 20);
  lblPrice1->setGeometry(8, 38, 96, 16);
  edtPrice1->setGeometry(106, 34, 80, 22);
  lblPrice2->setGeometry(196, 38, 60, 16);
  edtPrice2->setGeometry(258, 34, 80, 22);
  lblExpiryDate->setGeometry(350, 38, 80, 16);
  dtpExpiryDate->setGeometry(434, 34, 120, 22);
  lblExpiryDate->hide();
  dtpExpiryDate->hide();
  connect(dtpExpiryDate, &QDateTimeEdit::dateTimeChanged, this, [this] { KeepExpiryInFuture(); });
  connect(dtpExpiryDate, &QDateTimeEdit::editingFinished, this, [this] { KeepExpiryInFuture(); });

  pnlTrailingStop = Named(new QFrame(this), "pnlTrailingStop");
  chkTrailingStop = Named(new QCheckBox("Trailing Stop Order", pnlTrailingStop), "chkTrailingStop");
  chkTrailingStop->setGeometry(8, 4, 200, 20);
  pnlTrailingStop->hide();

  setFixedWidth(kFrameWidth);
  SetLegCount(1);
}

void TOrderDetail::KeepExpiryInFuture() {
  const QDateTime now = CurrentQDateTime();
  if (dtpExpiryDate->date() < now.date()) {
    const QSignalBlocker quiet(dtpExpiryDate);
    dtpExpiryDate->setDateTime(now);
  }
}

void TOrderDetail::SetLegCount(int n) {
  legCount_ = std::clamp(n, 0, 4);
  const int headH = lblLegAction->height();
  const int comboH = Leg(1).Action->sizeHint().height();
  for (int k = 1; k <= 4; ++k) {
    TLeg& leg = Leg(k);
    const bool shown = k <= legCount_;
    const int y = headH + 3 + (comboH + 3) * (k - 1);
    QWidget* row[] = {leg.Action, leg.Symbol, leg.Qty, leg.Desc, leg.Last, leg.Bid, leg.Ask, leg.Vol};
    for (int c = 0; c < 8; ++c) {
      row[c]->setGeometry(kColX[c], y, kColW[c], comboH);
      row[c]->setVisible(shown);
    }
  }
  pnlOrderLegs->resize(kFrameWidth, headH + (comboH + 3) * legCount_ + 13);
  Relayout();
}

void TOrderDetail::Relayout() {
  int y = 0;
  pnlMarket->setGeometry(0, 0, kFrameWidth, kMarketHeight);
  pnlMarket->setVisible(marketShown_);
  if (marketShown_) y = kMarketHeight;
  pnlOrderLegs->move(0, y);
  y += pnlOrderLegs->height();
  pnlPrice->setVisible(priceShown_);
  if (priceShown_) {
    pnlPrice->setGeometry(0, y, kFrameWidth, kPriceHeight);
    y += kPriceHeight;
  }
  pnlTrailingStop->setVisible(trailingShown_);
  if (trailingShown_) {
    pnlTrailingStop->setGeometry(0, y, kFrameWidth, kTrailingHeight);
    y += kTrailingHeight;
  }
  setFixedHeight(y);
  if (OnLayoutChanged) OnLayoutChanged(this);
}

void TOrderDetail::SetMarketVisible(bool v) {
  marketShown_ = v;
  Relayout();
}
void TOrderDetail::SetPriceVisible(bool v) {
  priceShown_ = v;
  Relayout();
}
void TOrderDetail::SetTrailingStopVisible(bool v) {
  trailingShown_ = v;
  Relayout();
}

void TOrderDetail::SetEditable(bool v) {
  editable_ = v;
  for (QWidget* p : {pnlMarket, pnlOrderLegs, pnlPrice, pnlTrailingStop}) p->setEnabled(v);
}

void TOrderDetail::ClearLegQuote(int leg) {
  if (leg < 1 || leg > 4) {
    for (int k = 1; k <= 4; ++k) ClearLegQuote(k);
    return;
  }
  TLeg& l = Leg(leg);
  for (QLabel* q : {static_cast<QLabel*>(l.Last), static_cast<QLabel*>(l.Bid), static_cast<QLabel*>(l.Ask), l.Vol}) {
    q->clear();
    q->setToolTip(QString());
  }
  quoteValid_[static_cast<std::size_t>(leg - 1)] = false;
}

void TOrderDetail::ClearLegDescription(int leg) {
  if (leg < 1 || leg > 4) {
    for (int k = 1; k <= 4; ++k) ClearLegDescription(k);
    return;
  }
  Leg(leg).Desc->clear();
  Leg(leg).Desc->setToolTip(QString());
}

void TOrderDetail::ClearAll() {
  ClearLegDescription(0);
  ClearLegQuote(0);
}

void TOrderDetail::ShowLegQuote(int leg, const std::string& description, bool failed, const std::string& unitText,
                                const std::string& currency, std::int64_t volume, double ask, double bid,
                                double last) {
  if (leg < 1 || leg > 4) return;
  TLeg& l = Leg(leg);
  const QString text = QString::fromStdString(failed ? std::string("Not Available") : description);
  QString hint;
  if (!Trim(currency).empty()) {
    hint = QString::fromStdString(currency);
    if (!Trim(unitText).empty()) hint += " (" + QString::fromStdString(unitText) + ")";
  }
  hint += "\r\nDrag to price entry boxes.";
  l.Desc->setText(l.Desc->fontMetrics().elidedText(text, Qt::ElideRight, l.Desc->width()));
  l.Desc->setToolTip(text + "\r\nDouble-click to refresh quote.");
  if (failed) {
    ClearLegQuote(leg);
    return;
  }
  quoteValid_[static_cast<std::size_t>(leg - 1)] = true;
  l.Last->setText(QString::fromStdString(Format("%g", last)));
  l.Bid->setText(QString::fromStdString(Format("%g", bid)));
  l.Ask->setText(QString::fromStdString(Format("%g", ask)));
  l.Vol->setText(QString::fromStdString(Format("%lld", static_cast<long long>(volume))));
  // Without a currency the prices carry no hint, not even an earlier one.
  const QString priceHint = Trim(currency).empty() ? QString() : hint;
  for (QLabel* q : {static_cast<QLabel*>(l.Last), static_cast<QLabel*>(l.Bid), static_cast<QLabel*>(l.Ask)})
    q->setToolTip(priceHint);
}

bool TOrderDetail::IsLegQuoteValid(int leg) const {
  return leg >= 1 && leg <= 4 && quoteValid_[static_cast<std::size_t>(leg - 1)];
}

}  // namespace mivo::broking
