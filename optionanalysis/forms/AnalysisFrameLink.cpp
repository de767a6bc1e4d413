#include "optionanalysis/forms/AnalysisFrameLink.h"

#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "database/MainDatabaseUnit.h"
#include "optionanalysis/forms/CrosstabPropertiesForm.h"
#include "optionanalysis/forms/OptionCrosstab.h"
#include "optionanalysis/forms/TradeFrame.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "shell/kit/ConfigureViewForm.h"

namespace mivo {
namespace {

constexpr const char* kSummaryForm = "TradeFrame";
constexpr const char* kSummaryGrid = "vdtSummary";
constexpr const char* kSummaryPresets[] = {kDefaultViewName, "Risk", "Ratios", "Sensitivity", "Profitability"};
constexpr const char* kPopupGrids[] = {"vdtAsset", "vdtFutures", "vdtCalls", "vdtPuts"};

TCrosstabViewList* Views() {
  try {
    return MainDatabase ? MainDatabase->CrosstabViews() : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// One checkable entry per name, the current one checked, shown as the
// button's caption.
void FillNamesMenu(QToolButton* button, const std::vector<std::string>& names, const std::string& current,
                   const std::function<void(const std::string&)>& chosen) {
  if (!button) return;
  QMenu* menu = button->menu();
  if (!menu) {
    menu = new QMenu(button);
    button->setMenu(menu);
  }
  menu->clear();
  for (const std::string& n : names) {
    QAction* a = menu->addAction(QString::fromStdString(n));
    a->setCheckable(true);
    a->setChecked(SameText(n, current));
    QObject::connect(a, &QAction::triggered, button, [chosen, n] { chosen(n); });
  }
  button->setText(QString::fromStdString(current));
}

}  // namespace

TAnalysisFrameLink::TAnalysisFrameLink(TFrameTrade& frame, QObject* parent) : QObject(parent), frame_(frame) {}

void TAnalysisFrameLink::AttachToStrategies(IObserver* observer) {
  for (int i = 0; i < frame_.StrategyCount(); ++i) frame_.StrategyDetail(i)->Attach(observer);
}

void TAnalysisFrameLink::DetachFromStrategies(IObserver* observer) {
  for (int i = 0; i < frame_.StrategyCount(); ++i) frame_.StrategyDetail(i)->Detach(observer);
}

bool TAnalysisFrameLink::HasTradeId(const std::string& text) const {
  if (!IsIntegerText(Trim(text))) return false;
  const auto id = StrToIntDef(Trim(text), 0);
  for (int i = 0; i < frame_.StrategyCount(); ++i)
    if (frame_.StrategyDetail(i)->Trade->TradeID == id) return true;
  return false;
}

bool TAnalysisFrameLink::MatchesDeletedTrade(const std::string& text) {
  TOptionTradeDetail* d = frame_.GetTradeDetail();
  if (!d) return false;
  const bool byName = !d->Trade->Description.empty() && SameText(d->Trade->Description, text);
  const bool byId = IsIntegerText(Trim(text)) && StrToIntDef(Trim(text), 0) == d->Trade->TradeID;
  if (!byName && !byId) return false;
  d->SetModified(false);
  return true;
}

void TAnalysisFrameLink::ClearAll() {
  if (frame_.StrategyCount() == 0) return;
  QTabWidget* pages = frame_.PageControl();
  while (frame_.StrategyCount() > 1) {
    pages->setCurrentIndex(frame_.StrategyCount() - 1);
    frame_.RemoveStrategy();
  }
  pages->setCurrentIndex(0);
  frame_.StrategyDetail(0)->ClearTransactions();
}

TOptionTradeDetail* TAnalysisFrameLink::GetActiveTrade() {
  if (frame_.ActivePageKind() != tpStrategy) return nullptr;
  TOptionTradeDetail* d = frame_.StrategyDetail(frame_.PageControl()->currentIndex());
  if (d && frame_.Underlying()) d->Trade->Underlying = frame_.Underlying()->Symbol;
  return d;
}

TFrameOptionCrosstab* TAnalysisFrameLink::ActiveCrosstab() const {
  if (frame_.ActivePageKind() != tpStrategy) return nullptr;
  const int index = frame_.PageControl()->currentIndex();
  const auto& frames = frame_.CrosstabFrames();
  return index >= 0 && index < static_cast<int>(frames.size()) ? frames[static_cast<std::size_t>(index)] : nullptr;
}

void TAnalysisFrameLink::SetCrosstabLayout(bool calls, bool puts, bool vertical) {
  for (TFrameOptionCrosstab* f : frame_.CrosstabFrames()) f->ArrangeGrids(calls, puts, vertical);
}

void TAnalysisFrameLink::SetCrosstabPopupMenu(QMenu* menu) {
  popup_ = menu;
  ApplyPopupMenuToNewFrames();
}

void TAnalysisFrameLink::ApplyPopupMenuToNewFrames() {
  if (!popup_) return;
  for (TFrameOptionCrosstab* f : frame_.CrosstabFrames()) {
    if (f->property("AnalysisPopup").toBool()) continue;
    f->setProperty("AnalysisPopup", true);
    for (const char* name : kPopupGrids) {
      auto* grid = f->findChild<QTableWidget*>(name);
      if (!grid) continue;
      grid->setContextMenuPolicy(Qt::CustomContextMenu);
      QMenu* menu = popup_;
      connect(grid, &QWidget::customContextMenuRequested, menu, [grid, menu](const QPoint& at) {
        if (const QModelIndex index = grid->indexAt(at); index.isValid()) grid->setCurrentIndex(index);
        menu->popup(grid->viewport()->mapToGlobal(at));
      });
    }
  }
}

TOptionBase* TAnalysisFrameLink::GetSelectedOption() const {
  TFrameOptionCrosstab* f = ActiveCrosstab();
  return f ? f->SelectedOption() : nullptr;
}

TSymbolRec TAnalysisFrameLink::GetSelectedOptionSymbol() const {
  TFrameOptionCrosstab* f = ActiveCrosstab();
  return f ? f->SelectedSymbol() : TSymbolRec{};
}

void TAnalysisFrameLink::SelectOptionInCrosstabs(const TSymbolRec& option) {
  for (TFrameOptionCrosstab* f : frame_.CrosstabFrames()) f->FlashStrike(option);
}

void TAnalysisFrameLink::InvalidateCrosstabs() {
  for (TFrameOptionCrosstab* f : frame_.CrosstabFrames()) f->RepaintGrids();
}

void TAnalysisFrameLink::AddSelectedOptionToStrategy() {
  if (TFrameOptionCrosstab* f = ActiveCrosstab()) f->AddOrEditSelectedLeg();
}

void TAnalysisFrameLink::AdjustSelectedOption() {
  if (TFrameOptionCrosstab* f = ActiveCrosstab()) f->AdjustSelectedLeg();
}

void TAnalysisFrameLink::ClearSelected() {
  if (frame_.StrategyCount() == 0) return;
  if (TFrameOptionCrosstab* f = ActiveCrosstab()) f->ClearSelectedLeg();
}

void TAnalysisFrameLink::ClearAllSelected() {
  if (frame_.StrategyCount() == 0) return;
  if (TFrameOptionCrosstab* f = ActiveCrosstab()) f->ClearAllLegs();
  frame_.RefreshAll(false, true);
}

void TAnalysisFrameLink::SetCrosstabViewButton(QToolButton* button) {
  crosstabButton_ = button;
  FillCrosstabViewMenu();
}

void TAnalysisFrameLink::FillCrosstabViewMenu() {
  std::vector<std::string> names;
  if (TCrosstabViewList* list = Views())
    for (int i = 0; i < list->Count(); ++i) names.push_back(list->GetView(i)->Name);
  if (names.empty()) names.push_back(kDefaultViewName);
  FillNamesMenu(crosstabButton_, names, crosstabView_, [this](const std::string& n) { ApplyCrosstabView(n); });
}

void TAnalysisFrameLink::ApplyCrosstabView(const std::string& name) {
  TCrosstabViewList* list = Views();
  crosstabView_ = list && list->IndexOfName(name) >= 0 ? list->GetView(list->IndexOfName(name))->Name
                                                       : std::string(kDefaultViewName);
  FillCrosstabViewMenu();
  if (!list) return;
  TCrosstabView* view = list->ViewByName(crosstabView_);
  for (TFrameOptionCrosstab* f : frame_.CrosstabFrames()) f->SetView(view);
}

void TAnalysisFrameLink::CrosstabViewRemoved(const std::string& name) {
  if (SameText(crosstabView_, name)) crosstabView_ = kDefaultViewName;
  ApplyCrosstabView(crosstabView_);
}

void TAnalysisFrameLink::CrosstabViewRenamed(const std::string& text) {
  const auto semi = text.find(';');
  const std::string before = semi == std::string::npos ? text : text.substr(0, semi);
  const std::string after = semi == std::string::npos ? text : text.substr(semi + 1);
  if (SameText(crosstabView_, before)) crosstabView_ = after;
  ApplyCrosstabView(crosstabView_);
}

void TAnalysisFrameLink::SetSummaryViewButton(QToolButton* button, const std::string& name) {
  summaryButton_ = button;
  summaryView_ = name.empty() ? std::string(kDefaultViewName) : name;
  frame_.ApplySummaryView(summaryView_);
  FillSummaryViewMenu();
}

void TAnalysisFrameLink::FillSummaryViewMenu() {
  // The saved views of the Summary grid, the preset ones always offered.
  std::vector<std::string> names;
  try {
    StringTreeHeaders().Entries().GetViewNames(kSummaryForm, names, kSummaryGrid);
  } catch (const std::exception&) {
    names.clear();
  }
  for (const char* preset : kSummaryPresets)
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, preset); }))
      names.push_back(preset);
  FillNamesMenu(summaryButton_, names, summaryView_, [this](const std::string& n) {
    summaryView_ = n;
    frame_.ApplySummaryView(n);
    FillSummaryViewMenu();
  });
}

void TAnalysisFrameLink::ConfigureView(QWidget* owner) {
  switch (frame_.ActivePageKind()) {
    case tpGraphs:
      QApplication::beep();
      return;
    case tpSummary: {
      TfrmConfigureView dialog(owner);
      dialog.SetFormName(kSummaryForm);
      dialog.SetViewName(summaryView_);
      dialog.SetGridName(kSummaryGrid);
      if (dialog.exec() != QDialog::Accepted) return;
      // The dialog stored the view: the grid takes it as stored.
      summaryView_ = dialog.GetViewName();
      frame_.ReloadSummaryView(summaryView_);
      FillSummaryViewMenu();
      return;
    }
    default: {
      TCrosstabViewList* list = Views();
      if (!list) return;
      TfrmCrosstabProperties dialog(owner, list);
      dialog.SelectView(crosstabView_);
      dialog.OnApply = [this](TfrmCrosstabProperties&) { ApplyCrosstabView(crosstabView_); };
      dialog.exec();
      return;
    }
  }
}

void TAnalysisFrameLink::SetStreaming(bool on, IObserver* receiver) {
  streaming_ = on;
  if (auto* u = dynamic_cast<TUnderlyingAsset*>(frame_.Underlying())) u->SetWatching(on, receiver);
}

void TAnalysisFrameLink::ReloadHistoricalUnderlying() {
  if (!frame_.InBackTestMode() || !frame_.Underlying()) return;
  frame_.Underlying()->LoadOptions();
  frame_.RelinkOptions();
  frame_.FilterOptions();
  frame_.RefreshAll(false, true);
}

void TAnalysisFrameLink::EndBackTest() { frame_.SetBackTestMode(false); }

void TAnalysisFrameLink::SetShowTransactions(bool on) {
  frame_.SetShowTransactions(on);
  for (TFrameOptionCrosstab* f : frame_.CrosstabFrames()) f->SetShowSummary(on);
}

void TAnalysisFrameLink::SetShowPriceChart(bool on) { frame_.SetShowPriceChart(on); }
void TAnalysisFrameLink::SetShowPriceTargets(bool on) { frame_.SetShowPriceTargets(on); }
void TAnalysisFrameLink::SetShowGreeks(bool on) { frame_.SetShowGreeks(on); }
void TAnalysisFrameLink::SetZoomMode(bool on) { frame_.SetZoomMode(on); }
void TAnalysisFrameLink::ResetZoom() { frame_.ResetZoom(); }
void TAnalysisFrameLink::SetNudge(int offset) { frame_.SetNudge(offset); }
void TAnalysisFrameLink::CenterPriceRange() { frame_.CenterPriceRange(); }
void TAnalysisFrameLink::SetStandardDeviations(double count) { frame_.SetStandardDeviations(count); }

void TAnalysisFrameLink::LoadPriceTargets() {
  ++priceTargetLoads_;
  frame_.LoadPriceTargets();
}

void TAnalysisFrameLink::UpdateDatabar() {
  ++databarUpdates_;
  frame_.UpdateDatabar();
}

bool TAnalysisFrameLink::ShowTransactions() const { return frame_.ShowTransactions(); }
bool TAnalysisFrameLink::ShowPriceChart() const { return frame_.Settings().ShowPriceChart; }
bool TAnalysisFrameLink::ShowPriceTargets() const { return frame_.Settings().ShowPriceTargets; }
bool TAnalysisFrameLink::ShowGreeks() const { return frame_.ShowGreeks(); }
bool TAnalysisFrameLink::ZoomMode() const { return frame_.ZoomMode(); }
int TAnalysisFrameLink::Nudge() const { return frame_.Nudge(); }
double TAnalysisFrameLink::StandardDeviations() const { return frame_.StdDevCount(); }

void TAnalysisFrameLink::SetShowFloatingTables(bool on) {
  showFloatingTables_ = on;
  if (tables_) tables_->SetVisible(on && frame_.StrategyCount() > 0 && frame_.ActivePageKind() != tpStrategy);
}

}  // namespace mivo
