#include "research/forms/BondRatesForm.h"

#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <exception>

#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "core/RemoteData.h"
#include "core/BondRates.h"
#include "research/RateCurveEditing.h"
#include "research/forms/RateDialogSupport.h"

namespace mivo {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kListRole = Qt::UserRole + 1;
constexpr int kCurveRole = Qt::UserRole + 2;
const QColor kCountryColour(184, 199, 211);
const QColor kEvenRowColour(227, 234, 238);
constexpr const char* kUserDefined = "User Defined";

// The tree's check marks drawn as radio buttons: one curve per country.
class TRadioMarkStyle : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;
  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
    if (Element == PE_IndicatorItemViewItemCheck) Element = PE_IndicatorRadioButton;
    QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
  }
};

// Only the rate cells of an editable row edit; they get a sunken edge, the
// focused cell a thin frame.
class TRateCellDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static bool Editable(const QModelIndex& Index) { return Index.column() >= 2 && (Index.flags() & Qt::ItemIsEditable); }
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    return Editable(Index) ? QStyledItemDelegate::createEditor(Parent, Option, Index) : nullptr;
  }
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QStyleOptionViewItem o = Option;
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(Painter, o, Index);
    if (Editable(Index))
      qDrawShadePanel(Painter, Option.rect.adjusted(1, 1, -1, -1), Option.palette, true, 1);
    if (Option.state & QStyle::State_HasFocus) {
      Painter->save();
      Painter->setPen(kCountryColour);
      const QRect r = Index.column() == 0 ? Option.rect.adjusted(-4, 0, 0, 0) : Option.rect;
      Painter->drawRect(r.adjusted(0, 0, -1, -1));
      Painter->restore();
    }
  }
};
}  // namespace

const char* const TfrmBondRates::kColumnTerms[7] = {"M3", "M6", "Y1", "Y2", "Y5", "Z1", "Z3"};

TfrmBondRates::TfrmBondRates(QWidget* Owner) : QDialog(Owner), Download_(std::make_unique<TRateDownload>()) {
  setObjectName("frmBondRates");
  setWindowTitle("Interest Rates");
  auto* v = new QVBoxLayout(this);
  vstRates = new QTreeWidget(this);
  vstRates->setObjectName("vstRates");
  vstRates->setColumnCount(9);
  vstRates->setHeaderLabels(
      {"Source", "Date", "3 Month", "6 Month", "1 Year", "2 Years", "5 Years", "10 Years", "30 Years"});
  vstRates->setStyle(new TRadioMarkStyle(vstRates->style()));
  vstRates->setItemDelegate(new TRateCellDelegate(vstRates));
  vstRates->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  vstRates->setSelectionBehavior(QAbstractItemView::SelectRows);
  vstRates->setRootIsDecorated(true);
  vstRates->header()->setSectionsMovable(false);
  v->addWidget(vstRates);
  const TRateDialogButtons buttons = RateDialogButtons(this, "Update", kHelpContext, [this] { return StartUpdate(true); });
  btnOK = buttons.Ok;
  btnCancel = buttons.Cancel;
  btnUpdate = buttons.Update;
  btnHelp = buttons.Help;
  v->addLayout(buttons.Row);
  connect(vstRates, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (!Filling_) MarkChanged(item, column);
  });

  btnUpdate->setEnabled(RemoteData()->IsOnline());
  RemoteData()->Attach(this);
  const int dateWidth = vstRates->fontMetrics().horizontalAdvance(Q(DateToStr(Today(), Format))) + 8;
  vstRates->setColumnWidth(0, 170);
  vstRates->setColumnWidth(1, dateWidth);
  for (int c = 2; c < 9; ++c) vstRates->setColumnWidth(c, 64);
  resize(170 + dateWidth + 7 * 64 + 40, 360);
  ReloadTree();
}

TfrmBondRates::~TfrmBondRates() {
  RemoteData()->Detach(this);
  Download_.reset();
}

bool TfrmBondRates::Updating() const { return Download_->Running(); }

void TfrmBondRates::ReloadTree() {
  Filling_ = true;
  vstRates->clear();
  if (TBondRateListList* lists = ProgramRateCurves()) {
    for (int l = 0; l < lists->Count(); ++l) {
      TBondRateList* list = lists->GetCurveList(l);
      auto* country = new QTreeWidgetItem(vstRates);
      country->setText(0, Q(list->CountryName.empty() ? list->CountryCode : list->CountryName));
      country->setData(0, kListRole, l);
      country->setData(0, kCurveRole, -1);
      country->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      for (int c = 0; c < 9; ++c) country->setBackground(c, kCountryColour);
      TBondRate* active = list->GetUsedCurve();
      for (int k = 0; k < list->Count(); ++k) {
        auto* row = new QTreeWidgetItem(country);
        row->setData(0, kListRole, l);
        row->setData(0, kCurveRole, k);
        FillCurveRow(row, *list->GetCurve(k), list->GetCurve(k) == active);
      }
    }
  }
  vstRates->expandAll();
  Filling_ = false;
  vstRates->viewport()->update();
}

void TfrmBondRates::FillCurveRow(QTreeWidgetItem* Row, TBondRate& Curve, bool Active) {
  const bool editable = Curve.Name == kUserDefined;
  const int index = Row->parent() ? Row->parent()->indexOfChild(Row) : 0;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
  if (editable) flags |= Qt::ItemIsEditable;
  Row->setFlags(flags);
  Row->setCheckState(0, Active ? Qt::Checked : Qt::Unchecked);
  Row->setText(0, Q(Curve.Name));
  Row->setText(1, Curve.DataDate == 0 ? QString() : Q(DateToStr(Curve.DataDate, Format)));
  // Each column shows the rate of its own term, so that a curve with more
  // or fewer terms never puts a rate under another term's caption.
  for (int c = 0; c < 7; ++c) {
    TDayValue term;
    Row->setText(c + 2, Curve.FindTerm(kColumnTerms[c], term) ? Q(FloatToStr(term.Value, Format)) : QString());
  }
  const QColor back = index % 2 == 0 ? kEvenRowColour : QColor(Qt::white);
  for (int c = 0; c < 9; ++c) Row->setBackground(c, back);
}

TBondRate* TfrmBondRates::GetNodeData(QTreeWidgetItem* Row) const {
  if (!Row) return nullptr;
  TBondRateListList* lists = ProgramRateCurves();
  TBondRateList* list = lists ? lists->GetCurveList(Row->data(0, kListRole).toInt()) : nullptr;
  const int curve = Row->data(0, kCurveRole).toInt();
  return list && curve >= 0 ? list->GetCurve(curve) : nullptr;
}

int TfrmBondRates::GetNodeLevel(QTreeWidgetItem* Row) const { return Row && Row->parent() ? 1 : 0; }

QString TfrmBondRates::GetCellText(QTreeWidgetItem* Row, int Column) const {
  return Row ? Row->text(Column) : QString();
}

void TfrmBondRates::MarkChanged(QTreeWidgetItem* Item, int Column) {
  TBondRate* curve = GetNodeData(Item);
  if (!curve) return;
  if (Column == 0) {
    const bool marked = Item->checkState(0) == Qt::Checked;
    TBondRateList* list = ProgramRateCurves()->GetCurveList(Item->data(0, kListRole).toInt());
    if (marked) list->SetUsedCurve(Item->data(0, kCurveRole).toInt());
    // Exactly one mark per country: a click on the marked curve keeps it.
    Filling_ = true;
    for (int k = 0; k < list->Count(); ++k) {
      QTreeWidgetItem* sibling = Item->parent()->child(k);
      sibling->setCheckState(0, list->GetCurve(k)->InUse ? Qt::Checked : Qt::Unchecked);
    }
    Filling_ = false;
    return;
  }
  CommitCell(Item, Column, Item->text(Column));
}

bool TfrmBondRates::CommitCell(QTreeWidgetItem* Row, int Column, const QString& Text) {
  TBondRate* curve = GetNodeData(Row);
  if (!curve || Column < 2 || Column > 8 || curve->Name != kUserDefined) return false;
  const std::string term = kColumnTerms[Column - 2];
  bool taken = false;
  try {
    const double rate = ReadRateText(Text.trimmed().toStdString(), Format);
    // Flagged like a rate typed into "Yield Curve": the user's rate is shown there too.
    SetCurveTermRate(*curve, term, rate, true, true);
    taken = true;
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
  TBondRateList* list = ProgramRateCurves()->GetCurveList(Row->data(0, kListRole).toInt());
  Filling_ = true;
  FillCurveRow(Row, *curve, list && list->GetUsedCurve() == curve);
  Filling_ = false;
  return taken;
}

bool TfrmBondRates::StartUpdate(bool Logged) { return Download_->Start(Logged, [this] { UpdateDone(); }); }

void TfrmBondRates::UpdateDone() {
  btnUpdate->setEnabled(true);
  ReloadTree();
}

void TfrmBondRates::Update(std::int32_t Code, const std::string&) { RemoteDataChanged(Code); }

void TfrmBondRates::RemoteDataChanged(std::int32_t Code) {
  if (Code == 253) btnUpdate->setEnabled(RemoteData()->IsOnline() && !Updating());
}

void TfrmBondRates::reject() { done(QDialog::Rejected); }

void TfrmBondRates::done(int Result) {
  if (FinishRateEditing(*Download_, Result == QDialog::Accepted)) QDialog::done(Result);
}

}  // namespace mivo
