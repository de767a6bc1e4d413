#pragma once
// The currency table and the cross-rate table, each copied into a list the
// user edits through a small entry dialog and written back on OK. Saving
// changes the tables row by row in place (rows whose key stays are edited,
// so columns the dialogs do not show survive), after taking the table's
// lock; a save that cannot start leaves the table as it was and says why.
// The cross-rates dialog also fetches the current rates from the
// data-update service; other windows use it hidden for only that.
#include <QDate>
#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "online/MivoThread.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TCBTable;
class TMivoThread;
class TMivoCrossRatesThread;

// One row of the currency table as the dialog edits it.
struct TCurrency {
  std::string Symbol;  // SHORTSYM
  std::string Description;
  std::string Character;
  void Load(TCBTable& table);
};

// Add, Edit, Delete, OK, Cancel and Help over one list, with the modified
// flag and the question about unsaved changes on closing.
class TReferenceListDialog : public QDialog {
  Q_OBJECT
public:
  QTreeWidget* List = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnEdit = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
  bool Modified() const { return modified_; }

protected:
  TReferenceListDialog(QWidget* parent, const char* caption, const char* listName, int help,
                       const std::vector<const char*>& columns);
  // The key of the selected row (its caption); empty when none is selected.
  std::string SelectedKey() const;
  void SetModified(bool on) { modified_ = on; }
  // Before any close: false keeps the dialog open.
  virtual bool CanClose();
  virtual void AddClick() = 0;
  virtual void EditClick() = 0;
  virtual void DeleteClick() = 0;
  // False when the table could not be written (the user was told).
  virtual bool Save() = 0;
  void UpdateButtons();
  // Once the rows are in: every column as wide as its header and its
  // values, the list wide enough to show them all, and a word when empty.
  void FitList(const char* EmptyNote);
  QLayout* ButtonColumn() const { return buttons_; }

  void reject() override;
  void closeEvent(QCloseEvent* event) override;

private:
  void OKClick();
  bool modified_ = false;
  bool closing_ = false;
  QLayout* buttons_ = nullptr;
};

class TfrmEditCurrencies : public TReferenceListDialog {
  Q_OBJECT
public:
  explicit TfrmEditCurrencies(QWidget* parent = nullptr);
  ~TfrmEditCurrencies() override;

  QTreeWidget* lvwCurrencies = nullptr;
  const std::vector<TCurrency>& Currencies() const { return entries_; }

  void LoadCurrencies();
  bool SaveCurrencies();

protected:
  void AddClick() override;
  void EditClick() override;
  void DeleteClick() override;
  bool Save() override { return SaveCurrencies(); }

private:
  int IndexOfSymbol(const std::string& symbol, int except) const;  // ignoring case
  void ShowRow(QTreeWidgetItem* row, const TCurrency& c);
  std::vector<TCurrency> entries_;
};

class TfrmEditCurrency : public QDialog {
  Q_OBJECT
public:
  explicit TfrmEditCurrency(QWidget* parent = nullptr);

  QLineEdit* edtSymbol = nullptr;
  QLineEdit* edtDescription = nullptr;
  QLineEdit* edtChar = nullptr;

  void SetSymbol(const std::string& value);
  void SetDescription(const std::string& value);
  void SetCharacter(const std::string& value);
  void SetNewMode(bool on);
  std::string GetSymbol() const;
  std::string GetDescription() const;
  std::string GetCharacter() const;
  bool Validate();
  int HelpTopic() const { return newMode_ ? 3910 : 3920; }

private:
  bool newMode_ = true;
};

class TfrmEditCrossRates : public TReferenceListDialog {
  Q_OBJECT
public:
  // One row of the cross-rate table as the dialog edits it.
  struct TCrossRate {
    std::string Base;
    std::string Cross;
    double Value = 0;
    TDateTime Date = 0;
    std::string GetName() const { return Base + "/" + Cross; }
    void Load(TCBTable& table);
  };

  explicit TfrmEditCrossRates(QWidget* parent = nullptr);
  ~TfrmEditCrossRates() override;

  QTreeWidget* lvwCrossRates = nullptr;
  QPushButton* btnUpdate = nullptr;
  const std::vector<TCrossRate>& CrossRates() const { return entries_; }

  void LoadCrossRates();
  bool SaveCrossRates();
  // Starts the download of the current rates (nothing while one runs); with
  // progress the remote-action log sees its start and end.
  void UpdateFromServer(bool showProgress);
  // True when no download of this dialog is running.
  bool UpdateFinished() const { return thread_ == nullptr; }

protected:
  void AddClick() override;
  void EditClick() override;
  void DeleteClick() override;
  bool Save() override { return SaveCrossRates(); }
  bool CanClose() override;

private:
  void UpdateClick();
  void ThreadDone(TMivoThread* thread);
  // Leaves the running download to itself and asks it to stop.
  void Detach();
  void EnableEditing(bool on);
  int IndexOfName(const std::string& name, int except) const;  // ignoring case
  void ShowRow(QTreeWidgetItem* row, const TCrossRate& r);

  std::vector<TCrossRate> entries_;
  TMivoCrossRatesThread* thread_ = nullptr;
  bool showProgress_ = false;
  std::int32_t requestId_ = 0;
  // The download's remote-action entry; it goes with the dialog.
  TRemoteActionRows rows_;
};

class TfrmEditCrossRate : public QDialog {
  Q_OBJECT
public:
  explicit TfrmEditCrossRate(QWidget* parent = nullptr);

  QComboBox* cboBase = nullptr;
  QComboBox* cboCross = nullptr;
  QLineEdit* edtValue = nullptr;
  QDateEdit* dtValueDate = nullptr;

  void SetBase(const std::string& code);
  void SetCross(const std::string& code);
  void SetValue(double value);
  void SetValueDate(TDateTime date);
  void SetNewMode(bool on);
  std::string GetBase() const;
  std::string GetCross() const;
  double GetValue() const;
  TDateTime GetValueDate() const;
  bool Validate();
  int HelpTopic() const { return newMode_ ? 3940 : 3950; }

private:
  bool newMode_ = true;
};

// The two list dialogs as the main frame's Currencies and Cross Rates commands open them.
void InstallCurrencyDialogs();

}  // namespace mivo
