#pragma once
// "Configure View": creates, edits, renames and deletes the crosstab views of
// the program's list, and sets the rankers and the global implied-volatility
// ranking. OK and Apply save the list; Cancel reloads it, so other windows
// never see it half edited.
#include <QDialog>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "database/MainDatabaseUnit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace mivo {

// A picker of up to 3 rows by 6 columns.
class TGridSizer : public QWidget {
public:
  explicit TGridSizer(QWidget* parent = nullptr);
  static constexpr int CellSize = 25, Columns = 6, Rows = 3;
  // "Cancel" when no cell is hovered, else "<rows> x <columns> Cell".
  std::string GetCaption() const;
  bool HasSelection() const { return hoverColumn_ >= 0 && hoverRow_ >= 0; }
  int HoverColumn() const { return hoverColumn_; }
  int HoverRow() const { return hoverRow_; }
  std::function<void()> OnClick;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  int hoverColumn_ = -1, hoverRow_ = -1;
};

class TfrmCrosstabProperties : public QDialog {
  Q_OBJECT
public:
  explicit TfrmCrosstabProperties(QWidget* parent = nullptr, TCrosstabViewList* list = nullptr);
  ~TfrmCrosstabProperties() override;

  // Selects the named view (no selection when absent).
  void SelectView(const std::string& name);
  std::function<void(TfrmCrosstabProperties&)> OnApply;

  TCrosstabViewList& List() const { return *list_; }
  TGridSizer* GridSizer() const { return sizer_; }
  int CurrentView() const { return currentView_; }
  int CurrentKind() const { return currentKind_; }
  const std::vector<std::string>& DeletedViews() const { return deleted_; }

  void Apply();

protected:
  void reject() override;

private:
  void ViewOrKindChanged();
  void ShowView();
  void SetLayoutSize(int columns, int rows);
  void SizerClicked();
  void DataFieldChanged();
  void StoreEdits();
  void DrawExample();
  void NewView();
  void DeleteView();
  void RenameView();
  bool AskName(std::string& name);
  void RefillViews(const std::string& select);
  void DefaultViews();
  void DefaultRankers();
  void EnableCancel() ;
  TCrosstabView* View() const;

  TCrosstabViewList* list_;
  std::vector<std::string> deleted_;
  int currentView_ = -1;
  int currentKind_ = 0;
  bool filling_ = false;
  TGridSizer* sizer_;
  QWidget* sizerPanel_;
  QTabWidget* pages_;
  QComboBox* views_;
  QComboBox* instrument_;
  QLineEdit* configuration_;
  QToolButton* configure_;
  QComboBox* dataField_;
  QTableWidget* grid_;
  QTableWidget* example_;
  QPushButton *new_, *delete_, *rename_, *defaultViews_;
  QCheckBox* switches_[4];
  QPushButton* colours_[4];
  QComboBox* priceTypes_[2];
  QLineEdit* minimums_[2];
  QPushButton *ok_, *cancel_, *apply_, *help_;
};

}  // namespace mivo
