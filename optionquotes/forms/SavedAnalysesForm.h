#pragma once
// "Saved Analyses": the option analyses kept as trades of the
// option-strategies portfolio, listed by the user's "StrategyList" groups.
// The user opens, renames, deletes and regroups them (by dragging a row onto
// a group), and starts a new analysis. An analysis is the set of trades that
// share one name, compared without regard to case.
#include <QDialog>

#include <array>
#include <memory>
#include <string>

#include "core/ObserverSubjectInterfaces.h"
#include "settings/StringTreeHeadersUnit.h"
#include "optionquotes/SavedAnalyses.h"
#include "watchlists/UserFileCatalogue.h"

class QPushButton;
class QTreeWidget;
class QSplitter;

namespace mivo {

class TOptionStrategies;
class TTradeBase;
class TTradeDetailBase;

inline constexpr const char* kStrategyGroupType = "StrategyList";
// The column view of the analyses: its kind (shared with the group type) and grid.
inline constexpr const char* kStrategyViewForm = "StrategyList";
inline constexpr const char* kStrategyViewGrid = "vdtStrategies";
inline constexpr const char* kAnalysisMime = "application/x-mivo-analysis";

class TfrmStrategies : public QDialog, public IObserver {
  Q_OBJECT
public:
  explicit TfrmStrategies(QWidget* owner = nullptr);
  ~TfrmStrategies() override;

  void Refresh();
  // Codes 41 to 43 refresh; 45 and 47 reload the portfolio first.
  void Update(std::int32_t Code, const std::string& Data) override;
  // The focused analysis's trades in portfolio order, at most six; false
  // (after telling the user) without a focused analysis.
  bool GetSelectedTradeDetails(std::array<std::unique_ptr<TTradeDetailBase>, kMaxOpenedDetails>& Details);
  std::string FocusedAnalysis() const;
  int SelectedGroup() const { return selectedGroup_; }
  const TGroupList& Groups() const { return groups_; }
  TOptionStrategies& Strategies() const { return *strategies_; }

  // Moves the analysis to the group under a point of the group tree's
  // viewport; where there is none, to a new group the user names.
  void DropAnalysis(const std::string& Name, const QPoint& At);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void done(int Result) override;

private:
  void OpenClicked();
  void RenameClicked();
  void DeleteClicked();
  void AddGroupClicked();
  void DeleteGroupClicked();
  void NewClicked();
  void GroupFocusChanged();
  void StrategyFocusChanged();
  void Reload();
  // Every trade of the analysis, in portfolio order.
  std::vector<TTradeBase*> TradesOf(const std::string& Name) const;
  bool AskGroupName(std::string& Name);
  void SaveLayout();
  void ShowColumnView();

  std::unique_ptr<TOptionStrategies> strategies_;
  TGroupList groups_;
  TVTHeader columns_;  // "Name", "Modified", "Strategy Type"
  int selectedGroup_ = -1;
  bool refreshing_ = false;
  QSplitter* splitter_;
  QWidget* pnlGroups;
  QTreeWidget* vdtGroups = nullptr;
  QTreeWidget* vdtStrategies = nullptr;
  QPushButton* btnNew;
  QPushButton* btnOpen;
  QPushButton* btnRename;
  QPushButton* btnDelete;
  QPushButton* btnClose;
  QPushButton* btnHelp;
  QPushButton* btnAddGroup;
  QPushButton* btnDeleteGroup;
};

// Opens the option analysis window on the trades the dialog was closed with
// (by "&Open").
void OpenSelectedAnalysis(TfrmStrategies& Dialog);
// The dialog class "TfrmStrategies" of the main frame's "Saved Analysis".
void RegisterSavedAnalysesDialog();

}  // namespace mivo
