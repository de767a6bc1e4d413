#pragma once
// The ASCII export specifications: the list window that adds, edits,
// deletes and selects the specifications of "ExportSpecifications.dat", and
// the wizard that edits one specification page by page.
#include <QDialog>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "online/distribution/AsciiExporter.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace mivo {

class TfrmAsciiExportSpecificationWizard : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAsciiExportSpecificationWizard(QWidget* Parent = nullptr);
  void LoadSpecification(const TAsciiSpecification& Specification);
  const TAsciiSpecification& Specification() const { return spec_; }
  int PageIndex() const;
  int HelpContext() const { return property("HelpContext").toInt(); }

  // The date the file-name example shows; today unless a test fixes it.
  static std::function<TDateTime()>& Clock();

  QStackedWidget* pgcWizard;
  QLabel* lblStep;
  QPushButton* btnCancel;
  QPushButton* btnPrevious;
  QPushButton* btnNext;
  QPushButton* btnHelp;
  // Step 2
  QLineEdit* edtSpecificationName;
  QLineEdit* deOutputLocation;
  QPushButton* btnBrowseOutputLocation;
  // Step 3
  QRadioButton* optFormattedDataFile;
  QLineEdit* edtFilePrefix;
  QComboBox* cboFileDateFormat;
  QComboBox* cboFileExtension;
  QLabel* lblFileExample;
  QRadioButton* optDataFileSame;
  QLineEdit* edtOutputFilename;
  QRadioButton* optAppendToExistingFile;
  QRadioButton* optOverwriteExistingFile;
  // Step 4
  QListWidget* lstAvailableFields;
  QListWidget* lstFieldsToExport;
  QPushButton* btnAddField;
  QPushButton* btnAddAllFields;
  QPushButton* btnRemoveField;
  QPushButton* btnRemoveAllFields;
  QPushButton* btnMoveUp;
  QPushButton* btnMoveDown;
  QComboBox* cboDateFormat;
  QComboBox* cboFieldDelimiter;
  QComboBox* cboTextDelimiter;
  QCheckBox* chkHeadingsOnFirstLine;
  // Step 5
  QListWidget* chklstInstruments;
  // Step 6, entries in the order of TAsciiModified
  QRadioButton* optDataModificationNone;
  QRadioButton* optDataModificationSpecify;
  std::array<QCheckBox*, 6> chkModify{};
  std::array<QComboBox*, 6> cboOperator{};
  std::array<QLineEdit*, 6> edtValue{};

private:
  void BuildPages();
  void ShowPage(int Page);
  void UpdateExample();
  void NamingChosen();
  void ModificationChosen();
  void MoveFields(QListWidget* From, QListWidget* To, bool All);
  void MoveSelected(int Delta);
  void UpdateMoveButtons();
  void OpenOperatorClicked();
  bool Save();
  void SetFieldLists(const std::vector<std::string>& Exported);

  TAsciiSpecification spec_;
  std::vector<QWidget*> modifyControls_;
  std::vector<QWidget*> formattedControls_, sameControls_;
};

class TfrmAsciiExportSpecifications : public QDialog {
  Q_OBJECT
public:
  // Loads the specifications of "ExportSpecifications.dat" in the folder
  // (the program's settings folder unless given).
  explicit TfrmAsciiExportSpecifications(QWidget* Parent = nullptr, const std::filesystem::path& Folder = {});
  // After Select: the name chosen.
  const std::string& SelectedName() const { return selectedName_; }
  const std::vector<TAsciiSpecification>& Specifications() const { return specifications_; }

  QListWidget* lstSpecifications;
  QPushButton* btnAdd;
  QPushButton* btnEdit;
  QPushButton* btnDelete;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnSelect;
  QPushButton* btnHelp;

private:
  void AddClicked();
  void EditClicked();
  void DeleteClicked();
  void OkClicked();
  void SelectClicked();
  bool SaveAll();

  std::filesystem::path file_;
  std::vector<TAsciiSpecification> specifications_;
  std::string selectedName_;
};

}  // namespace mivo
