#pragma once
// The market scanner window: a user builds a scan from the registered
// criteria, chooses what to search, runs it over the local database or on
// the scan service, works with the results and saves the scan (".mks") and
// its results (".msr"). It also edits one rule of a trading system
// (criteria-only mode) and shows a stored result file (result-only mode).
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/forms/SubjectForms.h"
#include "online/MivoThread.h"
#include "scanner/MarketScannerLocal.h"
#include "scanner/ScannerCriteria.h"
#include "scanner/ScannerResults.h"
#include "shell/kit/forms/GlobalForms.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TCountryGroupList;
class TDownloadList;
class TFrameScanResultsDisplay;
class TMivoScanThread;
class TScannerEmbeddedForm;

class TfrmScannerServerSide : public TSubjectForm, public IOpenedWindow {
  Q_OBJECT
public:
  explicit TfrmScannerServerSide(QWidget* Owner = nullptr);
  ~TfrmScannerServerSide() override;

  // TSubjectForm
  std::string GetTabCaption() override { return ScanName; }
  std::string GetWindowTitle() override;
  std::string GetDescription() override;
  std::string GetGroupName() override { return "Scanners"; }
  bool GetModified() override { return Modified; }
  void Reload() override { RebuildAvailableTree(); }
  bool CloseQuery() override;
  void Update(std::int32_t Code, const std::string& Data) override;

  // IOpenedWindow: "LocalScan" and "CriteriaOnly"; a ".msr" file opens result-only.
  void SetOption(const std::string& Option, int Value) override;
  void LoadFile(const std::string& Name, const std::string& File) override;

  void OpenScannerFile(const std::string& Path);
  void SetLocalScanMode(bool Flag);
  void SetCriteriaOnlyMode(bool Flag);
  void SetRuleSide(bool IsEntry, bool IsLong);
  void SetRuleCriteria(const TScannerCriteriaItemList& List);
  void OpenResultFile(const std::string& Path);
  void SetServerScan(bool Flag);
  void LoadScan();
  void SaveScan();
  void SaveSearchCriteria();
  void SaveScannerAs();
  void SaveSearchResult();
  void StartScan();
  void StopScan();
  void ExportResults();
  // Adds a clone of the registered item; false for a preset or an unknown item.
  bool AddCriterion(const std::string& Category, const std::string& ItemName);
  void RemoveFocusedCriterion();
  void FocusCriterion(int Index);
  // Opens the focused criterion's modal dialog.
  void EditFocusedCriterion();
  void SetModified(bool Flag);
  // Closes the window with its frame in the client area (the close query still runs).
  void CloseWindow();

  std::string FileName, ScanName;
  std::unique_ptr<TStandardScannerSearchCriteria> Criteria;
  std::unique_ptr<TScanerResult> Result;
  std::unique_ptr<TMarketScannerLocal> LocalScanner;
  TMivoScanThread* ScanThread = nullptr;
  std::vector<TScannerEmbeddedForm*> ParameterForms;
  // The catalogue of pre-computed lists of the search date.
  std::unique_ptr<TCountryGroupList> PrecomputedLists;
  bool ServerScan = false, NewScan = false, CriteriaOnly = false, EntryRule = true, LongRule = true;
  bool ReadOnlyPreset = false, Predefined = false, Modified = false, SaveOnClose = true;
  std::string PrecomputedName;
  std::uint8_t PrecomputedCompression = 0;
  std::vector<std::string> CollapsedCategories;
  std::function<void(TfrmScannerServerSide* Sender, const TScannerCriteriaItemList& Criteria, bool IsEntry,
                     bool IsLong)>
      OnRuleChanged;
  std::int32_t RemoteActionId = 0;
  // Its server scans' entries in that log; they go with the window.
  TRemoteActionRows RemoteActions;
  // True while the local scan runs.
  bool Scanning() const { return Scanning_; }

  // Controls, by their names.
  QTabWidget* pgScanner;
  QWidget *tsSearchCriteria, *tsSearchResults, *tsAboutThisScan, *grpSearchSettings, *pnlProgress, *pnlParameters;
  QComboBox *cbxSearchType, *cbxCountry, *cbxPrecomputed, *cbxScanCompression;
  QLineEdit *beWatchList, *beScanResults;
  QCheckBox *chkIncludeIndices, *chkUseCurrentData, *chkWeekly;
  QDateEdit *deStartDate, *deEndDate;
  QLabel *lblStartDate, *lblEndDate, *lblSearched, *lblMeetsAll, *lblMeetsSome, *lblMeetsNone, *lblAreShown,
      *lblDataDate, *lblAnimation;
  QTreeWidget *tvAvailable, *tvSelected;
  QPushButton *btnAdd, *btnRemove;
  TFrameScanResultsDisplay* frmResults;
  QTextEdit* reAbout;
  QToolBar* tbScanner;
  QToolButton* btnAction;
  QMenu *pmnuAction, *mitmActionsFor;
  QAction *actStart, *actStop, *actExportResults, *actBuy, *actSell, *actSave, *mitmScanOffline,
      *mitmSaveSearchCriteria, *mitmSaveScannerAs, *mitmSaveSearchResult, *mitmPrintResults, *mitmPrintNotes;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  // A rule being edited goes back to the trading system when the user turns
  // to another window, as it does on Save.
  QPointer<QWidget> subWindow_;
  // The file boxes and their buttons.
  std::map<QObject*, QToolButton*> fileBoxButtons_;
  void BuildControls();
  void RebuildAvailableTree();
  void RefreshSelectedTree(int Focus);
  void UpdateEditingControls();
  void SearchTypeChanged();
  // Loads the catalogue of the search date and refills the pre-computed combo.
  void LoadPrecomputedLists();
  void FillPrecomputedCombo();
  void PrecomputedChosen();
  // The chosen market's list of the pre-computed name; nil when the catalogue lacks it.
  TDownloadList* PrecomputedList() const;
  void CopyControlsToCriteria();
  void RunLocalScan();
  void StartServerScan();
  void ServerScanDone(TMivoScanThread* Thread);
  void AbandonServerScan();
  void DetachForms();
  void ReadFormSettings();
  void WriteFormSettings();
  void Rename(const std::string& NewName);
  void UpdateActionsMenu();
  void CloseWithoutSaving();
  std::string RuleText() const;

  QSplitter* selectedSplit_ = nullptr;
  int criteriaHeight_ = 155;
  bool Scanning_ = false;
  bool CloseAfterScan_ = false;
  bool LoadingResult_ = false;
  int Focused_ = -1;
};

// Registers the window as "Scanner" and "Online Market Scanner" and installs
// the criteria's modal dialogs.
void RegisterScannerWindow();

}  // namespace mivo
