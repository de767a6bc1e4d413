#pragma once
// The "Trading Plans" window: every stored plan, a new one from an ABC
// formation of a symbol (selection, listing, then the wizard), editing in the
// wizard and deleting.
#include <cstdint>
#include <string>

#include "core/forms/SubjectForms.h"
#include "reports/TradingPlansUnit.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

class QAction;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TfrmTradingPlans : public TSubjectForm, public IOpenedWindow, public IChildToolbar {
  Q_OBJECT
public:
  explicit TfrmTradingPlans(QWidget* Owner = nullptr);
  ~TfrmTradingPlans() override;

  std::string GetTabCaption() override { return "Trading Plans"; }
  std::string GetWindowTitle() override { return "Trading Plans"; }
  std::string GetGroupName() override { return "Trading Plans"; }
  QToolBar* GetChildToolbar() override { return barTradingDefault; }
  void Update(std::int32_t Code, const std::string& Data) override;

  void AddPlan();
  void EditPlan();
  void DeletePlan();
  const TTradingPlanList& Plans() const { return Plans_; }

  QToolBar* barTradingDefault;
  QAction *btnAdd, *btnEdit, *btnDelete;
  QTreeWidget* lvwPlans;

protected:
  // Every plan is saved again as the window closes.
  void FormClose() override;

private:
  void FillTree();
  void AddPlanRow(const TTradingPlan& Plan);
  void SetRowTexts(QTreeWidgetItem* Row, const TTradingPlan& Plan);
  void UpdateButtons();
  int SelectedIndex() const;

  TTradingPlanList Plans_;
};

void RegisterTradingPlansWindow();

}  // namespace mivo
