#include "shell/kit/VirtualTreeUtils.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTreeView>

#include "platform/qt/SystemColors.h"
#include "shell/kit/dmStyleControllerUnit.h"

namespace mivo {

using namespace platform;

namespace {

// One of the small pictures: an arrow pointing up or down, on a transparent ground.
TBitmap Arrow(bool up) {
  TBitmap b(16, 16);
  TCanvas& c = b.Canvas();
  c.Brush.Color = clFuchsia;
  c.FillRect(Rect(0, 0, 16, 16));
  c.Pen.Color = 0x00756657;
  for (int row = 0; row < 4; ++row) {
    int y = up ? 6 + row : 9 - row;
    c.MoveTo(4 + row, y);
    c.LineTo(12 - row, y);
  }
  b.Transparent = true;
  b.TransparentColor = clFuchsia;
  return b;
}

TBitmap Blank() {
  TBitmap b(16, 16);
  b.Transparent = true;
  return b;
}

void DrawEdge(TCanvas& c, const TRect& r, bool raised) {
  TColor light = clBtnHighlight, dark = clBtnShadow;
  c.Pen.Width = 1;
  c.Pen.Style = psSolid;
  c.Pen.Color = raised ? light : dark;
  c.MoveTo(r.Left, r.Bottom - 1);
  c.LineTo(r.Left, r.Top);
  c.LineTo(r.Right - 1, r.Top);
  c.Pen.Color = raised ? dark : light;
  c.LineTo(r.Right - 1, r.Bottom - 1);
  c.LineTo(r.Left - 1, r.Bottom - 1);
}

}  // namespace

TColor TVirtualTreeUtils::SelectionColor() { return SkinColors().LightBorderLine; }
TColor TVirtualTreeUtils::BandColor() { return SkinColors().InfoBackground; }

const std::vector<TBitmap>& TVirtualTreeUtils::Images() {
  static const std::vector<TBitmap> images{Blank(), Blank(), Arrow(false), Arrow(true)};
  return images;
}

void TVirtualTreeUtils::StyleTree(QWidget* widget) {
  auto* tree = qobject_cast<QTreeView*>(widget);
  if (!tree) return;
  auto* header = new TStyledTreeHeader(tree);
  header->setStretchLastSection(tree->header()->stretchLastSection());
  tree->setHeader(header);
  header->setFixedHeight(18);
  SetWidgetColor(header, BandColor());
  tree->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void TVirtualTreeUtils::SetColumnsLayout(QHeaderView* header, Qt::Alignment alignment) {
  header->setDefaultAlignment(alignment);
  header->viewport()->update();
}

TColor TVirtualTreeUtils::BeforeItemErase(const QModelIndex& node, bool selected) {
  if (selected) return SelectionColor();
  return node.row() % 2 == 0 ? clWhite : BandColor();
}

TColor TVirtualTreeUtils::BeforeItemEraseHot(const QModelIndex& node, bool selected) {
  if (!selected && !node.parent().isValid()) return TopLevelColor;
  return BeforeItemErase(node, selected);
}

void TVirtualTreeUtils::DrawHeaderColumn(QHeaderView* header, TCanvas& canvas, int column, const TRect& rect, bool,
                                         bool pressed) {
  TRect r = rect;
  canvas.Font = FontOf(header->font());
  canvas.Font.SetColor(pressed ? clWhite : clWindowText);
  if (pressed) {
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = clBlack;
    canvas.FillRect(r);
  } else if (dmStyleController && !dmStyleController->stHeader.Bitmap.Empty()) {
    canvas.StretchDraw(r, dmStyleController->stHeader.Bitmap);
  } else {
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = BandColor();
    canvas.FillRect(r);
  }
  DrawEdge(canvas, r, !pressed);
  InflateRect(r, -2, -2);
  canvas.Brush.Style = bsClear;

  QAbstractItemModel* model = header->model();
  std::string caption = model ? model->headerData(column, header->orientation(), Qt::DisplayRole).toString().toStdString()
                              : std::string();
  QVariant align = model ? model->headerData(column, header->orientation(), Qt::TextAlignmentRole) : QVariant();
  Qt::Alignment a = align.isValid() ? Qt::Alignment(align.toInt()) : header->defaultAlignment();
  bool right = a & Qt::AlignRight, centre = a & Qt::AlignHCenter;
  unsigned flags;
  if (centre) {
    flags = DT_CENTER | DT_WORDBREAK;
  } else {
    r.Left += 2;
    r.Right -= 2;
    flags = DT_SINGLELINE | DT_VCENTER | (right ? DT_RIGHT : DT_LEFT);
  }

  if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column) {
    const TBitmap& glyph = Images()[header->sortIndicatorOrder() == Qt::AscendingOrder ? 3 : 2];
    int x = r.Right - glyph.Width();
    if (right) x = r.Right - canvas.TextWidth(caption) - glyph.Width();
    canvas.Draw(x, r.Top, glyph);
  }
  canvas.DrawText(caption, r, flags);
}

void TVirtualTreeUtils::InstallRowColors(QTreeView* tree, bool hot) {
  tree->setItemDelegate(new TTreeRowDelegate(hot, tree));
}

TStyledTreeHeader::TStyledTreeHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(false);
}

void TStyledTreeHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  TCanvas canvas(painter);
  TVirtualTreeUtils::DrawHeaderColumn(const_cast<TStyledTreeHeader*>(this), canvas, logicalIndex, FromQRect(rect),
                                      false, pressed_ == logicalIndex);
}

void TStyledTreeHeader::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) pressed_ = logicalIndexAt(e->position().toPoint());
  viewport()->update();
  QHeaderView::mousePressEvent(e);
}

void TStyledTreeHeader::mouseReleaseEvent(QMouseEvent* e) {
  pressed_ = -1;
  viewport()->update();
  QHeaderView::mouseReleaseEvent(e);
}

void TTreeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  bool selected = option.state & QStyle::State_Selected;
  TColor c = hot_ ? TVirtualTreeUtils::BeforeItemEraseHot(index, selected)
                  : TVirtualTreeUtils::BeforeItemErase(index, selected);
  painter->fillRect(option.rect, ToQColor(c));
  QStyleOptionViewItem o(option);
  o.state &= ~QStyle::State_Selected;  // the row colour shows the selection
  o.backgroundBrush = Qt::NoBrush;
  QStyledItemDelegate::paint(painter, o, index);
}

}  // namespace mivo
