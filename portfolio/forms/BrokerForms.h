#pragma once
// The user's brokers and the rate tables behind every commission: one page
// per broker with its details and an editable tree of its tables (a row per
// instrument, per table and per further range). OK saves the program-wide
// broker list; Cancel reloads it from the tables.
#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TBroker;
class TBrokerInstrument;
class TTriggerType;

// The rate tree's columns (0-based).
enum TBrokerColumn {
  bcTree, bcInstrument, bcAppliesTo, bcLower, bcTo, bcUpper, bcFixed, bcPlus, bcRate, bcAdd, bcRemove
};

class TFrameBroker : public QWidget {
  Q_OBJECT
public:
  explicit TFrameBroker(QWidget* parent = nullptr);

  QLineEdit* edtBrokerName = nullptr;
  QLineEdit* edtContactName = nullptr;
  QLineEdit* edtContactNumber = nullptr;
  QCheckBox* chkDefault = nullptr;
  QCheckBox* chkActive = nullptr;
  QTreeWidget* vdtInstruments = nullptr;

  void LoadBroker(TBroker* broker);
  TBroker* Broker() const { return broker_; }
  // Rebuilds the rows from the broker.
  void RefreshTree();
  // The row of an instrument (table -1), a table's first range or a further range.
  QTreeWidgetItem* FindRow(const std::string& instrument, int table, int range) const;
  // What the add and remove buttons of a row do.
  void AddClick(QTreeWidgetItem* row);
  void RemoveClick(QTreeWidgetItem* row);
  // A cell's text as the user enters it (upper bound, fixed amount, rate;
  // the rate type on an instrument row). False when it is not a number.
  bool EditCell(QTreeWidgetItem* row, int column, const std::string& text);
  // The rate types an instrument offers.
  static std::vector<std::string> RateTypesOf(const std::string& instrument);

  // The button cell under the mouse and the one pressed (drawn hot).
  bool IsHotCell(QTreeWidgetItem* row, int column) const {
    return (row == hot_ && column == hotColumn_) || (row == pressed_ && column == pressedColumn_);
  }
  // The add button on every row, the remove button on table and range rows.
  static bool IsButtonCell(QTreeWidgetItem* row, int column);

  std::function<void(TFrameBroker&)> OnNameChanged;
  std::function<void(TFrameBroker&, const std::string& name)> OnDefaultChosen;
  // The applies-to choice for a new table of the instrument; false when cancelled.
  std::function<bool(const std::string& instrument, std::string& appliesTo)> ChooseAppliesTo;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void NameEdited();
  TBrokerInstrument* EntryOf(const std::string& instrument) const;
  void AddTable(const std::string& instrument, const std::string& appliesTo);
  void FillRow(QTreeWidgetItem* row, TTriggerType& table, int range, bool first);

  TBroker* broker_ = nullptr;
  std::vector<std::string> instruments_;
  QTreeWidgetItem* pressed_ = nullptr;
  int pressedColumn_ = -1;
  QTreeWidgetItem* hot_ = nullptr;
  int hotColumn_ = -1;
  bool loading_ = false;
};

class TfrmAppliesTo : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAppliesTo(QWidget* parent = nullptr);
  QLabel* lblSelect = nullptr;
  QComboBox* cboAppliesTo = nullptr;
  QCheckBox* chkApplyToAll = nullptr;
  void Prepare(const std::string& instrument);
  std::string AppliesTo() const;
};

class TfrmBrokers : public QDialog {
  Q_OBJECT
public:
  explicit TfrmBrokers(QWidget* parent = nullptr);

  QTabWidget* pgcBrokers = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;

  TFrameBroker* ActiveFrame() const;
  void AddClick();
  void DeleteClick();

protected:
  void reject() override;

private:
  void AddPage(TBroker* broker, bool activate);
  void PageChanged();
  void DefaultChosen(const std::string& name);
  void OKClick();
};

// The Broker Accounts command's dialog.
void InstallBrokersDialog();

}  // namespace mivo
