#pragma once
// "Configure View": chooses, creates, renames, deletes and resets the named
// views of one grid kind, and within a view shows, hides, orders and renames
// the configurable columns. Works on a copy of the kind's entries that OK
// hands back to the store.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "settings/StringTreeHeadersUnit.h"
#include "shell/kit/ViewMenus.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TfrmConfigureView : public QDialog {
  Q_OBJECT
public:
  // The store is the program's own unless given.
  explicit TfrmConfigureView(QWidget* parent = nullptr, TStringTreeHeaders* headers = nullptr);

  void SetFormName(const std::string& formName);
  void SetGridName(const std::string& gridName);
  void SetViewName(const std::string& viewName);
  std::string GetViewName() const;
  void SetViewButtonsVisible(bool visible);

  // The buttons' and list's actions (also reached through the controls).
  void ShowView(const std::string& viewName, const std::string& gridName);
  void ApplyList();
  void NewView();
  void RenameView();
  void DeleteView();
  void ResetView();
  void ClearList();
  void MoveSelected(int delta);
  void EditCaption(QTreeWidgetItem* item);
  // Places the dragged row before the row it is dropped on.
  void DropRow(int draggedRow, int targetRow);
  void Ok();

  TStringTreeHeaderList& WorkingList() { return work_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void ViewChanged();
  void UpdateButtons();
  void FillViews(const std::string& select);

  TStringTreeHeaders* headers_;
  int shown_ = -1;
  std::string formName_;
  std::string gridName_;
  TStringTreeHeaderList work_;
  std::vector<int> fixedPositions_;
  TVTHeader scratch_;
  bool filling_ = false;

  QLabel* lblViews_;
  QComboBox* cbxViews_;
  QLabel* lblGrids_;
  QComboBox* cbxGrids_;
  QTreeWidget* list_;
  QPushButton* up_;
  QPushButton* down_;
  QPushButton* btnNew_;
  QPushButton* btnDelete_;
  QPushButton* btnRename_;
  QPushButton* btnReset_;
  QPushButton* btnClear_;
  QPushButton* btnOK_;
  QPushButton* btnCancel_;
  QPushButton* btnHelp_;
};

}  // namespace mivo
