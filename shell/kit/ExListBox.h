#pragma once
// A list box whose owner may refuse the selection or deselection of single
// items in multi-selection mode (Space and mouse clicks ask first).
#include <QListWidget>

#include <functional>

namespace mivo {

class TExListBox : public QListWidget {
  Q_OBJECT
public:
  using TListSelectItemEvent = std::function<void(TExListBox* Sender, int Index, bool& CanSelect)>;
  using TListDeselectItemEvent = std::function<void(TExListBox* Sender, int Index, bool& CanDeselect)>;

  explicit TExListBox(QWidget* parent = nullptr);

  TListSelectItemEvent OnSelectItem;
  TListDeselectItemEvent OnDeselectItem;

  bool MultiSelect() const { return selectionMode() == QAbstractItemView::MultiSelection; }
  void SetMultiSelect(bool on);
  // "List index out of bounds (%d)" for an index outside the list.
  bool GetSelected(int index) const;
  // Multi-selection only; the owner is asked first.
  void SetSelected(int index, bool selected);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  // Whether the owner lets the item's selection change.
  bool MayToggle(int index);
};

}  // namespace mivo
