#pragma once
// The look of the program's tree and list views: header cells drawn over the
// skin's header picture, banded rows, the selection in the skin's light
// border colour, and sort arrows from a small picture list.
#include <QHeaderView>
#include <QStyledItemDelegate>

#include <vector>

#include "base/Colors.h"
#include "platform/Geometry.h"
#include "platform/qt/Canvas.h"

class QTreeView;

namespace mivo {

class TVirtualTreeUtils {
public:
  // The selection colour (the skin's "LightBorderLine"), the band colour
  // (its "InfoBackground") and the colour of top-level rows in "hot" trees.
  static TColor SelectionColor();
  static TColor BandColor();
  static constexpr TColor TopLevelColor = 0x00C2B39E;

  // Owner-drawn header 18 pixels high on the band colour, flat lowered
  // border. Controls other than tree views are left alone.
  static void StyleTree(QWidget* tree);
  // Every column's caption aligned so.
  static void SetColumnsLayout(QHeaderView* header, Qt::Alignment alignment);
  // The colour a row is erased with: selected rows the selection colour,
  // others white or the band colour by their index among their siblings.
  static TColor BeforeItemErase(const QModelIndex& node, bool selected);
  // As BeforeItemErase, but unselected top-level rows take TopLevelColor.
  static TColor BeforeItemEraseHot(const QModelIndex& node, bool selected);
  // Draws one header cell (the hover flag is not used).
  static void DrawHeaderColumn(QHeaderView* header, platform::TCanvas& canvas, int column, const TRect& rect,
                               bool hover, bool pressed);
  // The 16 x 16 pictures: 2 descending, 3 ascending sort arrow.
  static const std::vector<platform::TBitmap>& Images();
  // Row colours by BeforeItemErase (or the hot variant) for the tree.
  static void InstallRowColors(QTreeView* tree, bool hot);
};

// The header StyleTree installs: every section drawn by DrawHeaderColumn.
class TStyledTreeHeader : public QHeaderView {
  Q_OBJECT
public:
  explicit TStyledTreeHeader(QWidget* parent = nullptr);

  // The section under a held mouse button; -1 for none.
  int PressedSection() const { return pressed_; }

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  int pressed_ = -1;
};

class TTreeRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  TTreeRowDelegate(bool hot, QObject* parent) : QStyledItemDelegate(parent), hot_(hot) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  bool hot_;
};

}  // namespace mivo
