#pragma once
// "Futures Chains": per sector tab the front-month contract of every futures
// root, and for the focused root all of its contracts, each with its latest
// prices from watch-list quote rows refreshed through the remote-data
// router. "Future Chains Settings" chooses the continuous contracts and the
// trading sessions listed.
#include <QAbstractTableModel>
#include <QDialog>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ChartPageUnit.h"
#include "core/forms/SubjectForms.h"
#include "research/FutureChains.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QCheckBox;
class QMenu;
class QSplitter;
class QTabBar;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

namespace mivo {

class TWatchListQuote;

// Owns its quote rows.
using TFutureChainsList = std::vector<std::unique_ptr<TWatchListQuote>>;

// The grid's rows over one quote list; the lower grid shows only the rows
// whose group equals GroupFilter.
class TFutureChainsDataSource : public QAbstractTableModel {
public:
  TFutureChainsDataSource(TFutureChainsList& List, bool Filtered, QObject* Parent = nullptr);
  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  // The list index of a grid record; -1 past the end.
  int ListIndex(int Record) const;
  TWatchListQuote* Quote(int Record) const;
  std::string Value(int Record, int Column) const;
  void Reread();
  void BeginChange() { beginResetModel(); }
  void EndChange() { endResetModel(); }
  bool Filtered;
  int GroupFilter = -1;
  // The icon cell under the mouse (-1 none).
  int HoverRow = -1;

private:
  TFutureChainsList& List_;
};

class TfrmFutureChainsSettings : public QDialog {
public:
  explicit TfrmFutureChainsSettings(QWidget* Parent = nullptr);
  void SetFlags(const TFutureChainsFlags& Flags);
  TFutureChainsFlags Flags() const;
  void done(int Result) override;

  QCheckBox *cbDay, *cbNight, *cbFullSession, *cbSpot, *cbSpotV, *cbGann, *cbCash;
};

class TfrmFutureChains : public TSubjectForm, public IOpenedWindow, public IChildToolbar {
public:
  explicit TfrmFutureChains(QWidget* Owner = nullptr);
  ~TfrmFutureChains() override;
  static constexpr int kHelpContext = 21005;
  static constexpr const char* kTitle = "Futures Chains";

  std::string GetTabCaption() override { return kTitle; }
  std::string GetWindowTitle() override { return kTitle; }
  std::string GetDescription() override { return kTitle; }
  std::string GetGroupName() override { return "Research"; }
  bool GetModified() override { return false; }
  QToolBar* GetChildToolbar() override { return dxBarChartDefault; }
  void Update(std::int32_t Kind, const std::string& Data) override;

  void TabControlTabChanged();
  void btnDataOnDemandClick();
  void btnSettingsClick();
  void FocusedFrontMonthChanged();
  void tmrCheckForWaitingTimer();
  // The contract the actions work on (empty symbol when none).
  TSymbolRec FocusedContract() const;
  void OpenContract();
  void PrepareActionMenu();

  TFutureChainsFlags Flags;
  TFuturesSectorMap SectorMap;
  std::map<std::string, std::vector<TSymbolRecEx>> RootMap;
  TFutureChainsList FrontMonths, OpenContracts;
  std::set<std::string> Awaiting;
  bool DetailFlag = false;
  TChartItemList ChartPages;

  QToolBar* dxBarChartDefault;
  QAction* btnDataOnDemand;
  QToolButton* btnAction;
  QMenu* dxpmnuAction;
  QMenu* dxmitmActionsFor;
  QAction *dxmitmFuturesResearch, *dxmitmPriceChart, *dxmitmPriceData, *dxmitmFundamentalData, *dxmitmInformation,
      *dxmitmOptionsChain, *btnSettings;
  QTabBar* TabControl;
  QWidget* pnlTop;
  QWidget* pnlHistory;
  QSplitter* Splitter;
  QTableView* gvFutureChains = nullptr;
  QTableView* gvFutureChainsDetail = nullptr;
  TFutureChainsDataSource* FrontSource = nullptr;
  TFutureChainsDataSource* DetailSource = nullptr;
  QTimer* tmrCheckForWaiting;

protected:
  void FormClose() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void BuildMaps();
  void RequestRows(TFutureChainsList& List, const std::function<bool(TWatchListQuote&)>& Which);
  std::string SettingsFolder() const;
  void LoadWindowSettings();
  void SaveWindowSettings();
};

// The main frame's "Forex/Futures" command opens it.
void RegisterFutureChainsWindow();

}  // namespace mivo
