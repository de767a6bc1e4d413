#include "reports/forms/TradingPlansForm.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "reports/TradingPlanStatistics.h"
#include "reports/forms/ABCPointsForms.h"
#include "reports/forms/TradingPlanWizardForm.h"

namespace mivo {

namespace {

constexpr const char* kClassCaption = "Trading Plans";

QString Q(const std::string& s) { return QString::fromStdString(s); }

enum { colNo, colSymbol, colDate, colMarketDate, colMarketPrice, colType, colStatus, colProfitLoss, colBrokerage,
       colNetResult };

// The hourglass while a search runs.
struct TBusyCursor {
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

template <class TList>
bool HoldsID(const TList& list, std::int32_t id) {
  for (const auto& item : list)
    if (item->ID == id) return true;
  return false;
}

// The plan's children take the wizard's edits by ID: rows the wizard dropped
// are deleted, new ones appended.
template <class TList>
void MergeByID(TList& planList, TList& wizardList) {
  for (int i = planList.Count() - 1; i >= 0; --i) {
    auto* item = planList.Item(i);
    bool kept = false;
    for (const auto& w : wizardList)
      if (w->ID == item->ID) {
        item->Assign(*w);
        kept = true;
        break;
      }
    if (!kept) {
      item->Delete();
      planList.Delete(i);
    }
  }
  for (int i = wizardList.Count() - 1; i >= 0; --i) {
    auto* w = wizardList.Item(i);
    if (w->ID == -1 || !HoldsID(planList, w->ID)) planList.Add(w->Clone());
  }
}

}  // namespace

TfrmTradingPlans::TfrmTradingPlans(QWidget* owner) : TSubjectForm(owner) {
  setObjectName("frmTradingPlans");
  setWindowTitle("Trading Plans");
  FormType = tabReport;
  setProperty("HelpContext", 4310);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);

  barTradingDefault = new QToolBar("Trading Default", this);
  barTradingDefault->setObjectName("barTradingDefault");
  TGlobalForms::StyleToolbar(barTradingDefault);
  barTradingDefault->hide();  // the main frame shows its buttons while the window is active
  btnAdd = barTradingDefault->addAction("Add");
  btnAdd->setObjectName("btnAdd");
  btnEdit = barTradingDefault->addAction("Edit");
  btnEdit->setObjectName("btnEdit");
  btnDelete = barTradingDefault->addAction("Delete");
  btnDelete->setObjectName("btnDelete");
  for (QAction* a : {btnAdd, btnEdit, btnDelete}) TGlobalForms::SetupToolbarButton(a);
  connect(btnAdd, &QAction::triggered, this, [this] { AddPlan(); });
  connect(btnEdit, &QAction::triggered, this, [this] { EditPlan(); });
  connect(btnDelete, &QAction::triggered, this, [this] { DeletePlan(); });

  lvwPlans = new QTreeWidget(this);
  lvwPlans->setObjectName("lvwPlans");
  lvwPlans->setRootIsDecorated(false);
  lvwPlans->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwPlans->setSortingEnabled(false);
  lvwPlans->setHeaderLabels({"No.", "Symbol", "Date", "Market Date", "Market Price", "Type", "Status", "Profit/Loss",
                             "Brokerage", "Profit/Loss ($)"});
  lvwPlans->header()->setSectionsMovable(false);
  lvwPlans->headerItem()->setTextAlignment(colMarketPrice, Qt::AlignRight | Qt::AlignVCenter);
  const int widths[] = {45, 70, 80, 85, 85, 55, 75, 80, 80, 95};
  for (int c = 0; c < 10; ++c) lvwPlans->setColumnWidth(c, widths[c]);
  v->addWidget(lvwPlans, 1);
  connect(lvwPlans, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(lvwPlans, &QTreeWidget::itemDoubleClicked, this, [this] { EditPlan(); });

  Plans_.LoadAll();
  FillTree();
}

TfrmTradingPlans::~TfrmTradingPlans() = default;

void TfrmTradingPlans::FillTree() {
  lvwPlans->setUpdatesEnabled(false);
  lvwPlans->clear();
  for (const auto& p : Plans_) AddPlanRow(*p);
  lvwPlans->setUpdatesEnabled(true);
  UpdateButtons();
}

void TfrmTradingPlans::AddPlanRow(const TTradingPlan& p) {
  auto* row = new QTreeWidgetItem(lvwPlans);
  row->setText(colNo, Q(IntToStr(p.TradeNumber)));
  row->setText(colSymbol, Q(p.Symbol.Symbol));
  row->setText(colDate, Q(PlanDateText(p.ADate)));
  row->setText(colType, Q(p.Direction));
  row->setTextAlignment(colMarketPrice, Qt::AlignRight | Qt::AlignVCenter);
  SetRowTexts(row, p);
}

void TfrmTradingPlans::SetRowTexts(QTreeWidgetItem* row, const TTradingPlan& p) {
  row->setText(colMarketDate, Q(PlanDateText(p.LastPriceDate)));
  row->setText(colMarketPrice, Q(FormatFloat("0.####", p.LastPrice)));
  row->setText(colStatus, p.Completed ? "Completed" : "Active");
  row->setText(colProfitLoss, Q(FormatFloat("0.####", p.ProfitLossPoints)));
  row->setText(colBrokerage, Q(FormatFloat("$ 0.00#", p.Brokerage)));
  row->setText(colNetResult, Q(FormatFloat("$ 0.00#", p.NetResult)));
}

int TfrmTradingPlans::SelectedIndex() const {
  const QList<QTreeWidgetItem*> selected = lvwPlans->selectedItems();
  return selected.isEmpty() ? -1 : lvwPlans->indexOfTopLevelItem(selected.front());
}

void TfrmTradingPlans::UpdateButtons() {
  const bool any = SelectedIndex() >= 0;
  btnEdit->setEnabled(any);
  btnDelete->setEnabled(any);
}

void TfrmTradingPlans::AddPlan() {
  TfrmABCPointsSelection selection(this);
  selection.setProperty("HelpContext", 4320);
  selection.SettingsHelpContext = 4330;
  if (selection.exec() != QDialog::Accepted) return;
  TfrmABCPointsListing listing(this);
  listing.setProperty("HelpContext", 4320);
  listing.TradeType = selection.TradeType;
  listing.Settings = selection.Settings;
  {
    TBusyCursor busy;
    listing.SearchFormations(selection.Symbol);
  }
  if (listing.exec() != QDialog::Accepted) return;
  TfrmTradingPlanWizard wizard(this);
  wizard.setProperty("HelpContext", 4300);
  TTradingPlanConversions::ShowFormation(wizard, listing.Symbol, listing.Direction, listing.ADate, listing.APrice,
                                         listing.BDate, listing.BPrice, listing.CDate, listing.CPrice);
  wizard.SetStopReferenceDate(listing.StopDate);
  TTradingPlanConversions::SetPointInfo(wizard, listing.Symbol.Symbol);
  wizard.SetEntryStop(listing.EntryStop);
  wizard.SetExitStop(listing.ExitStop);
  if (wizard.exec() != QDialog::Accepted) return;
  std::unique_ptr<TTradingPlan> plan = wizard.PlanFromWizard(wizard.Symbol);
  plan->Recalculate();
  plan->Save();
  AddPlanRow(*plan);
  Plans_.Add(std::move(plan));
}

void TfrmTradingPlans::EditPlan() {
  const int at = SelectedIndex();
  if (at < 0) return;
  TTradingPlan& p = *Plans_.Item(at);
  TfrmTradingPlanWizard w(this);
  w.setProperty("HelpContext", 4300);
  TTradingPlanConversions::ShowFormation(w, p.Symbol, p.Direction, p.ADate, p.APrice, p.BDate, p.BPrice, p.CDate,
                                         p.CPrice);
  w.SetEntryStop(p.EntryPrice);
  w.SetEntryStopDate(p.EntryDate);
  w.SetExitStop(p.ExitPrice);
  w.SetExitStopDate(p.ExitDate);
  w.SetExitTrigger(p.ExitTrigger);
  w.SetTradePreparation(p.TradePreparation);
  w.SetSelfConfidence(p.SelfConfidence);
  w.SetLevelOfPatience(p.LevelOfPatience);
  w.SetEmotionalControl(p.EmotionalControl);
  w.SetSelfDiscipline(p.SelfDiscipline);
  w.SetPerformance(p.Performance);
  w.SetSuccess(p.Success);
  w.SetFollowedPlan(p.FollowedPlan);
  w.SetNotes(p.Notes);
  w.SetCompleted(p.Completed);
  w.SetPointSize(p.PointSize);
  w.SetPointValue(p.PointValue);
  w.SetPointCurrency(p.PointCurrency);
  for (const auto& e : p.EntryPlans) w.EntryPlans.Add(e->Clone());
  w.ShowEntryPlans();
  for (const auto& l : p.LiquidationPlans) w.LiquidationPlans.Add(l->Clone());
  w.ShowLiquidationPlans();
  if (w.exec() != QDialog::Accepted) return;
  // The formation, stops and direction stay: the wizard shows them read-only.
  p.ExitTrigger = w.ExitTrigger;
  p.TradePreparation = w.TradePreparation, p.SelfConfidence = w.SelfConfidence;
  p.LevelOfPatience = w.LevelOfPatience, p.EmotionalControl = w.EmotionalControl, p.SelfDiscipline = w.SelfDiscipline;
  p.Performance = w.Performance, p.Success = w.Success, p.FollowedPlan = w.FollowedPlan;
  p.Notes = w.Notes;
  p.Completed = w.Completed;
  p.PointSize = w.PointSize, p.PointValue = w.PointValue, p.PointCurrency = w.PointCurrency;
  MergeByID(p.EntryPlans, w.EntryPlans);
  MergeByID(p.LiquidationPlans, w.LiquidationPlans);
  p.Recalculate();
  p.Save();
  SetRowTexts(lvwPlans->topLevelItem(at), p);
}

void TfrmTradingPlans::DeletePlan() {
  const int at = SelectedIndex();
  if (at < 0) return;
  if (MessageDlg("Are you sure you wish to delete the selected Trading Plan?", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  Plans_.Item(at)->Delete();
  Plans_.Delete(at);
  delete lvwPlans->takeTopLevelItem(at);
  UpdateButtons();
}

void TfrmTradingPlans::Update(std::int32_t code, const std::string& data) {
  TSubjectForm::Update(code, data);
  if (code == 60 || code == 160) {
    Plans_.Clear();
    Plans_.LoadAll();
    FillTree();
  }
}

void TfrmTradingPlans::FormClose() {
  Plans_.SaveAll();
  TSubjectForm::FormClose();
}

void RegisterTradingPlansWindow() {
  TGlobalForms::RegisterWindowClass(kClassCaption, FormClassOf<TfrmTradingPlans>("TfrmTradingPlans"));
}

}  // namespace mivo
