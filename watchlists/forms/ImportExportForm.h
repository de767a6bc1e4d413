#pragma once
// "Import/Export Wizard": import a text file of symbol codes (resolved
// against the local symbols listing, ticked markets settling codes listed on
// several), export the symbols to a text file, or the visible columns to a
// CSV file. The caller reads Mode, FoundSymbols and GetExportFileName after
// OK and does the work.
#include <QDialog>

#include <string>
#include <vector>

#include "core/SymbolListUnit.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace mivo {

class TFrameSelectGroup;

class TfrmImportExport : public QDialog {
  Q_OBJECT
public:
  explicit TfrmImportExport(QWidget* Parent = nullptr);

  // 0 import, 1 export symbols, 2 export the visible columns.
  int Mode = 0;
  TSymbolList FoundSymbols;
  // The ticked markets, in the order they were ticked.
  std::vector<std::string> Markets;
  std::string ImportFolder, ExportFolder;
  // The export name, ".csv" (mode 2) or ".txt" added when it has no extension.
  std::string GetExportFileName() const;

  void Next();
  void Previous();
  void CancelClicked();
  void CheckImportFile();
  void UpdateButtons();
  int Page() const;

  QStackedWidget* nbWizard = nullptr;
  QRadioButton *rbImport = nullptr, *rbExportSymbols = nullptr, *rbExportColumns = nullptr;
  TFrameSelectGroup* FrameSelectGroup1 = nullptr;
  QLineEdit* edImportFile = nullptr;
  QLineEdit* edExportFile = nullptr;
  QPushButton *btnBrowseImport = nullptr, *btnBrowseExport = nullptr;
  QListWidget *lstImport = nullptr, *lstNotFound = nullptr, *lstDuplicates = nullptr;
  QLabel *lblImportCount = nullptr, *lblNotFoundCount = nullptr, *lblDuplicateCount = nullptr;
  QPushButton *btnCancel = nullptr, *btnPrevious = nullptr, *btnNext = nullptr, *btnHelp = nullptr;

protected:
  void closeEvent(QCloseEvent* Event) override;
  void reject() override;

private:
  bool Finishing() const;
  void ShowPage(int Page);
  void StoreFolders();
  bool Checking_ = false;
};

}  // namespace mivo
