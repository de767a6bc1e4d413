#pragma once
// "Classifications" picks a classification from the tree of all of them and
// makes or edits user ones; "New Classification" enters one.
#include <QDialog>

#include <array>
#include <cstdint>

#include "base/Colors.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace mivo {

class TClassification;

class TfrmNewClassification : public QDialog {
public:
  explicit TfrmNewClassification(QWidget* Owner = nullptr);
  void LoadClassification(const TClassification& Classification);

private:
  void OkClicked();

  bool editing_ = false;
  std::int32_t id_ = 0;
  QLineEdit* category_;
  QComboBox* level1_;
  QComboBox* level2_;
  QLineEdit* level3_;
};

class TfrmClassifications : public QDialog {
public:
  explicit TfrmClassifications(QWidget* Owner = nullptr);
  // The chosen classification's id; 0 when none.
  std::int32_t Result() const { return result_; }
  const std::array<TColor, 5>& RowColours() const { return colours_; }
  void Refresh();

private:
  void FocusChanged();
  std::int32_t FocusedId() const;
  void NewClicked();
  void EditClicked();
  void OkClicked();

  std::array<TColor, 5> colours_{};
  std::int32_t result_ = 0;
  QTreeWidget* tree_;
  QPushButton* ok_;
  QPushButton* delete_;
  QPushButton* edit_;
};

}  // namespace mivo
