#pragma once
// One panel of the panel start page: the operations its host calls and the
// look its tree views share.
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QHBoxLayout;
class QTreeView;
class QVBoxLayout;

namespace mivo {

class TObjectFilerObject;

class TStartPageFormBase : public QWidget {
  Q_OBJECT
public:
  explicit TStartPageFormBase(QWidget* Owner = nullptr);
  // The class name the host looks panels up by.
  virtual std::string ClassName() const = 0;
  virtual void Refresh() {}
  virtual void Update(std::int32_t /*Kind*/, const std::string& /*Text*/) {}
  virtual void LayoutChanged() {}
  virtual void LoadSettings(TObjectFilerObject& /*Entry*/) {}
  virtual void SaveSettings(TObjectFilerObject& /*Entry*/) {}

  // The panel's column layout with its grey header "mvskpHeader" on top,
  // the caption first in Row.
  QVBoxLayout* AddHeader(const char* Caption, QHBoxLayout*& Row);
  // Grey bold header 18 high, each column at least its bold caption plus 16.
  static void PrepareHeader(QTreeView* Tree);
  // Rows banded by index (even $EEEAE3, odd white), the selection in the
  // program's selection colour.
  static void AlternateRowErase(QTreeView* Tree);
  // The first row becomes current when none is; then its selection is set.
  static void SelectFocusedNode(QTreeView* Tree, bool Selected);
};

class TStartPageFormBaseList {
public:
  int Count() const { return static_cast<int>(Items_.size()); }
  TStartPageFormBase* GetItem(int Index) const {
    return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)] : nullptr;
  }
  void Add(TStartPageFormBase* Panel) { Items_.push_back(Panel); }

private:
  std::vector<TStartPageFormBase*> Items_;  // not owned
};

}  // namespace mivo
