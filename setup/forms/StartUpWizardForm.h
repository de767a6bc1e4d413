#pragma once
// "Startup Wizard": on first use it makes the default price database in a
// folder the user chooses, lets the user pick the markets to trade, brings
// their symbols from the data-on-demand service and marks their exchanges in
// use. In community mode it only asks for the community handle.
#include <QDialog>

#include <memory>
#include <string>

#include "setup/SymbolUpdate.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TMivoThread;

// The product's edition code, appended to the default database folder.
std::string GetEditionCode();
// "<data folder>/Gravelle" + the edition code.
std::string DefaultStartUpDatabaseFolder();

class TfrmStartUpWizard : public QDialog {
  Q_OBJECT
public:
  explicit TfrmStartUpWizard(QWidget* parent = nullptr);
  ~TfrmStartUpWizard() override;

  void SetShowDontShowAgain(bool show);
  bool CommunityMode = false;
  // Call after CommunityMode is set, before showing.
  void Prepare();
  bool Running() const { return symbolWorker_ != nullptr || combinationsRunning_; }

  QStackedWidget* pgcWizard = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblText = nullptr;
  QCheckBox* chkDontShow = nullptr;
  QLineEdit* edtDatabase = nullptr;
  QPushButton* btnSelect = nullptr;
  QCheckBox* chkUseExisting = nullptr;
  QLabel* lblMarketStatus = nullptr;
  QTreeWidget* tvwAvailable = nullptr;
  QListWidget* lstSelected = nullptr;
  QLabel* lblStatus = nullptr;
  QLabel* lblFailure = nullptr;
  QLabel* lblAddedHeading = nullptr;
  QListWidget* lstAdded = nullptr;
  QLineEdit* edtHandle = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnPrevious = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnFinish = nullptr;
  QPushButton* btnHelp = nullptr;
  QTimer* tmrStatus = nullptr;

  TSymbolGroupSelection Selection;
  TUpdateDateList UpdateDates;

  enum TPage { pgWelcome, pgDatabase, pgSymbols, pgRequest, pgCommunity };
  int Page() const;

protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  void SetPage(int page);
  void UpdateButtons();
  void FolderChanged();
  void NextClick();
  void PreviousClick();
  void FinishClick();
  bool CancelClick();
  void DatabaseNext();
  void ArriveAtSymbols();
  void MarketsLoaded();
  void MarketChecked(QTreeWidgetItem* item);
  void RefreshSelected();
  void StartSymbolRequest();
  void SymbolRequestDone(TMivoThread* worker);
  // The last page: why nothing was downloaded (empty when it was), and the markets added, if any.
  void ShowSymbolsOutcome(const std::string& Failure);
  void CommunityOK();
  void Detach();

  std::string initialFolder_;
  bool marketsLoaded_ = false;
  bool combinationsRunning_ = false;
  bool finishEnabled_ = false;
  bool closing_ = false;
  bool filling_ = false;
  std::string login_;
  TMivoThread* symbolWorker_ = nullptr;
  std::shared_ptr<TSymbolUpdateResults> results_;
  std::shared_ptr<bool> alive_;
};

// The community handle registration (the community service's
// "SetCommunityHandle?"): true when the service answered code 0 and offered
// no other handles; the handle it confirmed replaces the given one. Why a
// request was not sent (a plain http server) goes to notSent when given.
bool SetCommunityHandle(const std::string& server, const std::string& login, std::string& handle,
                        std::int32_t& errorCode, std::string* notSent = nullptr);

}  // namespace mivo
