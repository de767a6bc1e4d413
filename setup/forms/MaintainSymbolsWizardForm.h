#pragma once
// "Symbol Maintenance Wizard": the user picks markets (or, in advanced mode,
// instruments by market) and a few refresh options; one symbol search to the
// data-on-demand service brings the symbols, mappings, classifications and
// futures roots that are then written into the symbols tables. Created
// hidden, the same update runs without the window (StartUpdate).
#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "online/MivoThread.h"
#include "setup/SymbolUpdate.h"

class QCheckBox;
class QLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TFrameSelectGroup;
class TMivoSymbolSearchThread;
class TMivoThread;

// What the setup windows ask of the program around them.
struct TSetupWindowHooks {
  std::function<void(int Context)> ShowHelp;
  std::function<void(int Code, const std::string& Text)> NotifyWindows;
  // Where "FormSettings.dat" lives; the program folder unless set.
  std::function<std::string()> ProgramFolder;
  // The fundamentals database the start-up wizard makes sure of; none to
  // ensure unless set.
  std::function<bool()> EnsureFundamentalDatabase;
  // The start-up wizard has just made a folder the default database (the
  // program fills a new, empty one with its sample securities).
  std::function<void()> DefaultDatabaseMade;
  // The market-information worker (suspended); the real one unless set.
  std::function<TMivoThread*()> MakeCombinationsWorker;
};
TSetupWindowHooks& SetupWindowHooks();
std::string SetupProgramFolder();

// The parts both wizards are made of: the white heading with its title and
// text, a named button, and the hourglass for as long as it lives.
QWidget* MakeWizardHeading(QWidget* parent, QLabel*& title, QLabel*& text);
QPushButton* WizardButton(QWidget* parent, const char* name, const char* text);
struct TWaitCursor {
  TWaitCursor();
  ~TWaitCursor();
};
// Takes the completion from a running symbol search before stopping it, so
// nothing it brought is written; the lists it fills stay alive until it has
// ended. The worker reference becomes nullptr.
template <class Worker>
void DetachSymbolSearch(Worker*& worker, const std::shared_ptr<TSymbolUpdateResults>& results);
void DetachSearchWorker(TMivoThread* worker, const std::shared_ptr<TSymbolUpdateResults>& results);
template <class Worker>
void DetachSymbolSearch(Worker*& worker, const std::shared_ptr<TSymbolUpdateResults>& results) {
  if (!worker) return;
  DetachSearchWorker(worker, results);
  worker = nullptr;
}

// The markets of an exchange list: sorted, each once; futures exchanges
// give "World Futures", forex exchanges "Foreign Exchange", the rest their
// country, except "Global".
std::vector<std::string> MarketsOfExchanges(const TClientExchangeList& exchanges);
// The choosers' combinations when the data service's list is not kept:
// each exchange's instrument, country and code, and each market's instruments.
std::vector<std::string> CombinationsOfExchanges(const TClientExchangeList& exchanges);

class TfrmMaintainSymbolsWizard : public QDialog {
  Q_OBJECT
public:
  explicit TfrmMaintainSymbolsWizard(QWidget* parent = nullptr);
  ~TfrmMaintainSymbolsWizard() override;

  // Builds and sends the request with the current choices.
  void StartUpdate(bool recordActivity);
  // The running worker; nullptr once its results are applied.
  TMivoSymbolSearchThread* Worker() const { return worker_; }
  int Page() const;

  QStackedWidget* nbWizard = nullptr;
  // The markets of the scannable combinations, ticked as chosen.
  TFrameSelectGroup* FrameSelectGroup2 = nullptr;
  // The instrument chooser: the combinations as instrument, country and
  // exchange, the add, remove and clear buttons, and the groups chosen.
  TFrameSelectGroup* FrameSelectGroup1 = nullptr;
  QTreeWidget* vstClassifications = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* btnClear = nullptr;
  QTreeWidget* vstSelection = nullptr;
  // Says that the choosers show the exchange list's markets, the data
  // service's list of combinations not being kept yet.
  QLabel* lblMarketsSource = nullptr;
  bool MarketsFromExchanges = false;
  QCheckBox* chkRemoveAll = nullptr;
  QCheckBox* chkRemoveOptions = nullptr;
  QCheckBox* chkRemoveExpired = nullptr;
  QCheckBox* chkFuturesRoot = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblText = nullptr;
  QLabel* lblStatus = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* btnAdvanced = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnPrevious = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnHelp = nullptr;
  QTimer* tmrStatus = nullptr;

  TSymbolGroupSelection Selection;
  TUpdateDateList UpdateDates;

protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  void SetPage(int page);
  void UpdateButtons();
  void btnNextClick();
  void btnPreviousClick();
  void btnAdvancedClick();
  void btnSelectAllClick();
  bool btnCancelClick();
  void OptionClick();
  void UpdateFinished(TMivoThread* worker);
  void FillChoosers();
  // The choosers show the chosen groups (the market tree's rows only withMarkets).
  void RefreshChoosers(bool withMarkets = true);
  void MarketChecked(const std::string& market, bool checked);
  // The instrument chooser's own buttons changed its selection: the chosen groups follow it.
  void ChooserChanged(bool removed);
  void SelectionChanged();
  void Detach();
  void SaveChoice();

  bool advanced_ = false;
  bool finishing_ = false;
  bool recordActivity_ = false;
  bool closing_ = false;
  bool saved_ = false;
  bool filling_ = false;
  std::int32_t activity_ = 0;
  TRemoteActionRows remoteActions_;  // the download's entry goes with the wizard
  TSymbolUpdateOptions options_;
  TMivoSymbolSearchThread* worker_ = nullptr;
  // Shared with the worker, which may outlive a cancelled wizard.
  std::shared_ptr<TSymbolUpdateResults> results_;
};

// Installs the download run's symbol update: the wizard, hidden.
void InstallDownloadSymbolUpdate();

}  // namespace mivo
