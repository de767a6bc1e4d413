#include "optionanalysis/forms/TradeFrame.h"

#include "optionanalysis/AnalysisStrategies.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cassert>

#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "options/OptionTransactions.h"
#include "portfolio/PortfolioClasses.h"
#include "portfolio/PortfolioInterface.h"
#include "platform/Registry.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "platform/qt/Canvas.h"
#include "shell/kit/RememberedDialogs.h"
#include "shell/kit/dmStyleControllerUnit.h"

#include <QPainter>

namespace mivo {
namespace {

double LastPrice(const TUnderlyingAssetBase& u) {
  return u.GetUnderlyingPriceAt(u.Symbol, static_cast<std::int32_t>(DayNumber(Today())));
}

}  // namespace

TFrameTrade::TFrameTrade(QWidget* owner) : QFrame(owner) {
  setObjectName("TradeFrame");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new TStyledPageControl(this);
  pages_->setObjectName("PageControl1");
  layout->addWidget(pages_);
  tsCharts_ = new QWidget;
  tsCharts_->setObjectName("tsCharts");
  tsSummary_ = new QWidget;
  tsSummary_->setObjectName("tsSummary");
  pages_->addTab(tsCharts_, "Graphs");
  pages_->addTab(tsSummary_, "Summary");
  pages_->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(pages_->tabBar(), &QWidget::customContextMenuRequested, this, &TFrameTrade::PageMenuRequested);
  connect(pages_, &QTabWidget::currentChanged, this, &TFrameTrade::PageChanged);

  pageMenu_ = new QMenu(this);
  pageMenu_->setObjectName("pmnuPageControl");
  renameItem_ = pageMenu_->addAction("Rename Strategy", this, &TFrameTrade::RenameActiveStrategy);
  renameItem_->setObjectName("mitmRenameStrategy");
  cloneItem_ = pageMenu_->addAction("Clone Strategy", this, &TFrameTrade::CloneActiveStrategy);
  cloneItem_->setObjectName("mitmCloneStrategy");
  propertiesItem_ = pageMenu_->addAction("Graph Properties", this, [this] {
    if (OnGraphProperties) OnGraphProperties(*this);
  });
  propertiesItem_->setObjectName("mitmGraphProperties");
  for (int months : {3, 6, 9, 12}) {
    QAction* a = pageMenu_->addAction(QString("%1 Months").arg(months), this, [this, months] { SetMonthsOfData(months); });
    a->setObjectName(QString("mitm%1Months").arg(months));
    a->setCheckable(true);
    monthItems_.push_back(a);
  }
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  setPalette(p);
  setAutoFillBackground(true);
  settings_ = ReadProfitLineSettings(ProfitLinesFile(), settings_);
  BuildGraphsPage();
  BuildGrids();
  BuildSummaryPage();
}

TFrameTrade::~TFrameTrade() {
  // The crosstabs borrow the details: they go first.
  for (TFrameOptionCrosstab* f : frameOrder_) delete f;
  frameOrder_.clear();
  // No leg may outlive the copy it borrows from.
  if (backTestCopy_) ReleaseBackTestCopy(nullptr);
}

void TFrameTrade::SetFloatingTables(IFloatingOptionTables* tables) {
  tables_ = tables;
  if (!tables_) return;
  if (underlying_) tables_->SetPriceText(FormatFloat("0.00", LastPrice(*underlying_)));
  tables_->SetVisible(false);
  IFloatingOptionTables::TEvents e;
  e.TablesChanged = [this] { RefreshAll(false, true); };
  e.Redraw = [this] {
    RefreshGraphs();
    UpdateTimeLineButtons();
    RefreshSummaryGrid();
  };
  e.DaysToExpirySet = [this](int line, int days) { SetLineDaysToExpiry(line, days); };
  e.PriceChanged = [this] { ForecastPriceChanged(); };
  e.LineToggled = [this] { RefreshGraphs(); RefreshGrids(); };
  e.TableSelected = [this](int index) { SelectStrategy(index); };
  e.PriceEntered = [this] {
    double price = StrToFloatDef(Trim(tables_->PriceText()), 0);
    if (price == 0 && underlying_) {
      price = LastPrice(*underlying_);
      tables_->SetPriceText(FormatFloat("0.00", price));
    }
    SetForecastPrice(price);
    RefreshGraphs();
    RefreshGrids();
  };
  e.PropertiesRequested = [this] {
    if (OnGraphProperties) OnGraphProperties(*this);
  };
  e.IVChangeEntered = [this] {
    double change = 0;
    if (tables_) {
      const std::string t = Trim(tables_->IVChangeText());
      if (!t.empty()) change = StrToFloatDef(t, 0) / 100.0;
    }
    ivChange_ = change;
    for (TFrameOptionCrosstab* f : frameOrder_) f->SetIVChange(change);
    ComputeProfitLines();
    RefreshGraphs();
    RefreshGrids();
  };
  tables_->BindEvents(std::move(e));
  std::array<bool, kProfitLineCount> enabled{};
  for (int i = 0; i < kProfitLineCount; ++i) enabled[static_cast<std::size_t>(i)] = settings_.Lines[static_cast<std::size_t>(i)].Use;
  tables_->ShowLineControls(enabled);
  tables_->RefreshTables();
}

void TFrameTrade::SetUnderlying(TUnderlyingAssetBase* underlying) {
  underlying_ = underlying;
  for (auto& s : strategies_) s->Detail->Asset = underlying;
  for (TFrameOptionCrosstab* f : frameOrder_) {
    f->SetUnderlying(underlying);
    if (underlying) {
      f->SetCallOptions(&underlying->Calls);
      f->SetPutOptions(&underlying->Puts);
    }
  }
  if (tables_ && underlying_) tables_->SetPriceText(FormatFloat("0.00", LastPrice(*underlying_)));
}

void TFrameTrade::SetSymbol(const TSymbolRec& symbol) {
  if (symbol.Symbol.empty()) return;
  if (SymbolKnown && !SymbolKnown(symbol)) {
    if (OnSymbolRequested) OnSymbolRequested(*this);
    pendingSymbol_ = symbol;
    if (FetchSymbol) FetchSymbol(symbol);
    pages_->setEnabled(false);
    return;
  }
  if (!symbol_.Symbol.empty() && SameSymbol(symbol, symbol_)) return;
  pages_->setEnabled(true);
  pendingSymbol_ = TSymbolRec{};
  const bool hadSymbol = !symbol_.Symbol.empty();
  symbol_ = symbol;
  if (StrategyCount() == 0) AddStrategy(nullptr);
  needsRecalc_ = true;
  for (auto& s : strategies_) {
    TOptionTradeDetail& d = *s->Detail;
    if (hadSymbol) {
      d.ClearTransactions();
      d.Trade->TradeID = NewTradeID;
      d.Trade->Description.clear();
    }
    d.SetUnderlying(symbol);
    d.Trade->SymbolCode = symbol.Symbol;
  }
  TUnderlyingAssetBase* next = nullptr;
  if (backTestCopy_) {
    backTestCopy_->SetSymbol(symbol);
    backTestCopy_->LoadOptions();
    backTestCopy_->SetEvaluationDate(backTestCopy_->EvaluationDate);
    next = backTestCopy_.get();
  } else if (UnderlyingOf) {
    next = UnderlyingOf(symbol);
  }
  SetUnderlying(next);
  priceHistoryLoaded_ = false;
  LoadPriceTargets();
  selectedStrategy_ = 0;
  FilterOptions();
  RefreshAll(false, true);
  SetModified(false);
}

void TFrameTrade::LoadTradeDetail(std::unique_ptr<TOptionTradeDetail> detail) {
  if (!detail) return;
  if (StrategyCount() == 0) AddStrategy(nullptr);
  const bool wasModified = detail->IsModified();
  if (!detail->Trade->Name.empty()) {
    pages_->setTabText(0, QString::fromStdString(detail->Trade->Name));
    if (tables_) tables_->SetTableCaption(0, detail->Trade->Name);
  }
  PrepareDetail(*detail);
  TOptionTradeDetail* raw = detail.get();
  strategies_[0]->Detail = std::move(detail);
  frameOrder_[0]->SetTradeDetail(raw);
  // A new symbol would empty the stored legs: the detail's own trade decides.
  const TSymbolRec symbol = raw->Trade->Underlying;
  symbol_ = TSymbolRec{};
  const std::vector<std::int32_t> keep = raw->DeletedIDs;
  SetSymbol(symbol);
  raw->SetModified(wasModified);
  if (underlying_) {
    for (int i = 0; i < raw->StoredTransactions->Count(); ++i) {
      auto* leg = dynamic_cast<TOptionTransBase*>(raw->StoredTransactions->GetItem(i));
      if (!leg || !leg->Option) continue;
      if (TOptionBase* o = underlying_->FindOption(leg->Option->GetSymbolRec())) leg->Option->Assign(*o);
    }
  }
  if (pages_->isEnabled()) RecalculateStrategies();
}

void TFrameTrade::RecalculateStrategies() {
  selectedStrategy_ = 0;
  for (auto& s : strategies_) {
    TOptionTradeDetail& d = *s->Detail;
    for (int i = 0; i < d.StoredTransactions->Count(); ++i) {
      auto* leg = dynamic_cast<TOptionTransBase*>(d.StoredTransactions->GetItem(i));
      if (!leg || !leg->Option) continue;
      if (!leg->Option->HasData) leg->Option->Refresh(static_cast<std::int32_t>(DayNumber(Today())));
      if (underlying_)
        if (TOptionBase* o = underlying_->FindOption(leg->Option->GetSymbolRec())) {
          leg->Option->ModelPrice = o->ModelPrice;
          leg->Option->Volatility = o->Volatility;
        }
    }
    d.RefreshLegs(2);
  }
  if (underlying_) {
    RefreshAll(false, true);
    RefreshGrids();
  }
  if (tables_) tables_->RefreshTables();
}

void TFrameTrade::SetOptionFilter(const std::string& name) {
  optionFilterName_ = name;
  optionFilter_.Assign(TOptionFilterFunctions::FindFilter(name));
  if (StrategyCount() > 0) FilterOptions();
}

void TFrameTrade::FilterOptions() {
  callOptions_.Clear();
  putOptions_.Clear();
  if (underlying_) {
    const double price = LastPrice(*underlying_);
    const TOptionFilter* filter = optionFilterName_.empty() ? nullptr : &optionFilter_;
    for (auto [from, to] : {std::pair{&underlying_->Calls, &callOptions_}, std::pair{&underlying_->Puts, &putOptions_}}) {
      to->SetUnderlyingSymbol(underlying_->Symbol);
      for (int i = 0; i < from->Count(); ++i) {
        TOptionBase* o = from->GetItem(i);
        if (!filter || TOptionFilterFunctions::OptionPassesFilter(*o, filter, price)) to->Add(o);
      }
      to->SortByExpiryStrikeSymbol();
      to->BuildMonthsAndStrikes(underlying_->Underlyings);
    }
  }
  for (TFrameOptionCrosstab* f : frameOrder_) {
    f->SetUnderlying(underlying_);
    f->SetCallOptions(&callOptions_);
    f->SetPutOptions(&putOptions_);
    f->RefreshUnderlyingRow();
    f->RefreshTradeRow();
    f->RefreshSummary();
    f->StartRepaintTimer();
  }
}

void TFrameTrade::PointDetailsAtUnderlying() {
  for (auto& s : strategies_) s->Detail->Asset = underlying_;
  for (TFrameOptionCrosstab* f : frameOrder_) f->SetUnderlying(underlying_);
}

void TFrameTrade::RelinkOptions() {
  const auto today = static_cast<std::int32_t>(DayNumber(Today()));
  for (auto& s : strategies_) RelinkStrategyLegs(*s->Detail, underlying_, today);
}

// Every leg that borrows from the copy lets go before the copy is freed;
// the relink then lends the replacement's options.
void TFrameTrade::ReleaseBackTestCopy(TUnderlyingAssetBase* replacement) {
  std::unique_ptr<TUnderlyingAssetBase> copy = std::move(backTestCopy_);
  if (copy)
    for (auto& s : strategies_) ReleaseLegsOfCopy(*s->Detail, *copy);
  underlying_ = replacement;
  RelinkOptions();
#ifndef NDEBUG
  for (auto& s : strategies_) assert(!copy || NoLegBorrowsFrom(*s->Detail, *copy));
#endif
  callOptions_.Clear();
  putOptions_.Clear();
  for (TFrameOptionCrosstab* f : frameOrder_) {
    f->SetCallOptions(&callOptions_);
    f->SetPutOptions(&putOptions_);
  }
  PointDetailsAtUnderlying();
}

void TFrameTrade::SetBackTestMode(bool on) {
  if (on) {
    if (backTestCopy_) return;
    std::unique_ptr<TUnderlyingAssetBase> copy =
        MakeBackTestCopy ? MakeBackTestCopy(symbol_) : std::make_unique<TUnderlyingAssetBase>();
    copy->UseEvaluationDate = true;
    copy->EvaluationDate = DayNumber(Today());
    backTestCopy_ = std::move(copy);
    // The legs borrow the copy's options from now on.
    TUnderlyingAssetBase* copyRaw = backTestCopy_.get();
    for (auto& s : strategies_)
      for (int i = 0; i < s->Detail->StoredTransactions->Count(); ++i) {
        auto* leg = dynamic_cast<TOptionTransBase*>(s->Detail->StoredTransactions->GetItem(i));
        if (leg && leg->Option && !leg->OwnsOption) leg->Option = nullptr;
      }
    underlying_ = copyRaw;
    RelinkOptions();
    PointDetailsAtUnderlying();
  } else {
    if (!backTestCopy_) return;
    ReleaseBackTestCopy(UnderlyingOf ? UnderlyingOf(symbol_) : nullptr);
    for (auto& s : strategies_) s->Detail->SetAsOfDate(DayNumber(Today()));
  }
  FilterOptions();
  RefreshGrids();
  RefreshGraphs();
}

void TFrameTrade::SetAnalysisDate(std::int32_t day) {
  if (!backTestCopy_) return;
  if (day == static_cast<std::int32_t>(DayNumber(Today()))) {
    SetBackTestMode(false);
    SetBackTestMode(true);
    return;
  }
  backTestCopy_->SetEvaluationDate(day);
  RelinkOptions();
  for (auto& s : strategies_) {
    s->Detail->ValuationDate = day;
    s->Detail->SetAsOfDate(day);
  }
  RecalculateStrategies();
  LoadPriceHistory(day);
  FilterOptions();
  RefreshAll(false, true);
}

TOptionTradeDetail* TFrameTrade::StrategyDetail(int index) const {
  return index >= 0 && index < StrategyCount() ? strategies_[static_cast<std::size_t>(index)]->Detail.get() : nullptr;
}

std::string TFrameTrade::StrategyName(int index) const {
  TOptionTradeDetail* d = StrategyDetail(index);
  return d ? d->Trade->Name : std::string();
}

TTradePageKind TFrameTrade::ActivePageKind() const {
  QWidget* w = pages_->currentWidget();
  return w == tsCharts_ ? tpGraphs : w == tsSummary_ ? tpSummary : tpStrategy;
}

void TFrameTrade::PrepareDetail(TOptionTradeDetail& detail) {
  detail.Asset = underlying_;
  if (tables_) {
    detail.ChargeEntryFees = tables_->EntryBrokerage();
    detail.ChargeExitFees = tables_->ExitBrokerage();
  }
}

void TFrameTrade::AddStrategy(std::unique_ptr<TOptionTradeDetail> detail) {
  if (StrategyCount() >= kMaxStrategies) return;
  const bool fresh = !detail;
  if (fresh) detail = std::make_unique<TOptionTradeDetail>();
  detail->Symbol = detail->Trade->Underlying;
  if (detail->Trade->Name.empty()) {
    std::vector<std::string> names;
    for (int i = 0; i < StrategyCount(); ++i) names.push_back(StrategyName(i));
    detail->Trade->Name = NextStrategyName(names);
  }
  PrepareDetail(*detail);
  if (underlying_) {
    for (int i = 0; i < detail->StoredTransactions->Count(); ++i) {
      auto* leg = dynamic_cast<TOptionTransBase*>(detail->StoredTransactions->GetItem(i));
      if (!leg || !leg->Option) continue;
      if (TOptionBase* o = underlying_->FindOption(leg->Option->GetSymbolRec())) leg->Option->ModelPrice = o->ModelPrice;
    }
    detail->RefreshLegs(2);
  }
  if (fresh) {
    auto strategies = TOptionStrategies::CreateHeader();
    detail->ID = strategies->ID;
    detail->Trade->PortfolioID = strategies->ID;
    detail->Trade->TradeID = NewTradeID;
  }
  // Legs entered today must show in a new strategy's views.
  if (detail->AsOfDate == 0) detail->SetAsOfDate(DayNumber(Today()));
  detail->Trade->Kind = trOptionStrategy;
  if (detail->Trade->StrategyNumber == 0) detail->Trade->StrategyNumber = StrategyCount() + 1;
  auto s = std::make_unique<TTradeFrameStrategy>();
  s->Detail = std::move(detail);
  TOptionTradeDetail* raw = s->Detail.get();
  strategies_.push_back(std::move(s));
  if (tables_) tables_->RefreshTables();
  AddStrategyPage(raw, StrategyCount() - 1);
}

void TFrameTrade::AddStrategyPage(TOptionTradeDetail* detail, int index) {
  if (!detail) {
    // The window's first page, before any symbol.
    if (StrategyCount() == 0) {
      AddStrategy(nullptr);
      return;
    }
    detail = StrategyDetail(index);
  }
  auto* page = new QWidget;
  page->setObjectName(QString("tsStrategy%1").arg(index));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  const std::string caption = detail->Trade->Name.empty() ? "Strategy " + std::to_string(index + 1) : detail->Trade->Name;
  pages_->blockSignals(true);
  pages_->insertTab(index, page, QString::fromStdString(caption));
  pages_->blockSignals(false);
  if (tables_) tables_->SetTableCaption(index, caption);
  auto* frame = new TFrameOptionCrosstab(page);
  frame->setObjectName(QString("fmeTrade%1").arg(++frameCounter_));
  frame->PercentToDoubleExchange = this;
  frame->StrategyId = index;
  frame->OnStrategyChanged = [this](TFrameOptionCrosstab&) { CrosstabChanged(); };
  frame->SetTradeDetail(detail);
  frame->SetUnderlying(underlying_);
  if (underlying_) {
    frame->SetCallOptions(&underlying_->Calls);
    frame->SetPutOptions(&underlying_->Puts);
  }
  layout->addWidget(frame);
  frameOrder_.insert(frameOrder_.begin() + index, frame);
  pages_->setCurrentIndex(index);
  if (detail->StoredTransactions->Count() > 0) {
    RefreshAll(false, true);
    RefreshGrids();
  }
}

void TFrameTrade::CrosstabChanged() {
  needsRecalc_ = true;
  if (tables_) {
    tables_->RefreshTables();
    RefreshAll(false, true);
  }
  RefreshGrids();
}

bool TFrameTrade::CanRemoveStrategy() const { return StrategyCount() >= 2 && ActivePageKind() == tpStrategy; }

void TFrameTrade::RemoveStrategy() {
  if (!CanRemoveStrategy()) {
    QApplication::beep();
    return;
  }
  const int index = pages_->currentIndex();
  TOptionTradeDetail* d = StrategyDetail(index);
  if (d->Trade->TradeID != NewTradeID) deletedTradeIds_.push_back(std::to_string(d->Trade->TradeID));
  QWidget* page = pages_->widget(index);
  TFrameOptionCrosstab* frame = frameOrder_[static_cast<std::size_t>(index)];
  frameOrder_.erase(frameOrder_.begin() + index);
  pages_->blockSignals(true);
  pages_->removeTab(index);
  delete frame;
  delete page;
  strategies_.erase(strategies_.begin() + index);
  for (int i = 0; i < StrategyCount(); ++i) frameOrder_[static_cast<std::size_t>(i)]->StrategyId = i;
  pages_->setCurrentIndex(std::max(0, index - 1));
  pages_->blockSignals(false);
  if (selectedStrategy_ >= StrategyCount()) selectedStrategy_ = StrategyCount() - 1;
  RenumberTables();
  RefreshAll(false, true);
  modified_ = true;
}

void TFrameTrade::RenumberTables() {
  if (!tables_) return;
  for (int i = 0; i < StrategyCount(); ++i) tables_->SetTableCaption(i, StrategyName(i));
  tables_->RefreshTables();
}

void TFrameTrade::RenameActiveStrategy() {
  if (ActivePageKind() != tpStrategy || StrategyCount() == 0) return;
  const int index = pages_->currentIndex();
  TOptionTradeDetail* d = StrategyDetail(index);
  std::string name = d->Trade->Name;
  for (;;) {
    if (!InputQuery("Rename Strategy", "New Strategy Name:", name)) return;
    name = Trim(name);
    if (!name.empty()) break;
    MessageDlg("Please enter a valid strategy name.", mtInformation, {mbOK});
  }
  if (name == d->Trade->Name) return;
  d->Trade->Name = name;
  d->SetModified(true);
  pages_->setTabText(index, QString::fromStdString(name));
  if (tables_) tables_->SetTableCaption(index, name);
}

void TFrameTrade::CloneActiveStrategy() {
  if (ActivePageKind() != tpStrategy || StrategyCount() == 0 || StrategyCount() >= kMaxStrategies) return;
  TOptionTradeDetail* source = StrategyDetail(pages_->currentIndex());
  auto strategies = TOptionStrategies::CreateHeader();
  std::unique_ptr<TOptionTradeDetail> copy = CloneStrategy(*source, strategies->ID);
  AddStrategy(std::move(copy));
}

void TFrameTrade::PageMenuRequested(const QPoint& at) {
  const int tab = pages_->tabBar()->tabAt(at);
  if (tab >= 0) pages_->setCurrentIndex(tab);
  const TTradePageKind kind = ActivePageKind();
  renameItem_->setVisible(kind == tpStrategy);
  cloneItem_->setVisible(kind == tpStrategy);
  renameItem_->setEnabled(StrategyCount() > 0);
  cloneItem_->setEnabled(StrategyCount() > 0 && StrategyCount() < kMaxStrategies);
  const bool graphs = kind == tpGraphs && OnGraphProperties;
  propertiesItem_->setVisible(graphs);
  static constexpr int months[] = {3, 6, 9, 12};
  for (std::size_t i = 0; i < monthItems_.size(); ++i) {
    monthItems_[i]->setVisible(graphs);
    monthItems_[i]->setChecked(months[i] == monthsOfData_);
  }
  pageMenu_->popup(pages_->tabBar()->mapToGlobal(at));
}

void TFrameTrade::PageChanged(int) {
  const TTradePageKind kind = ActivePageKind();
  if (kind == tpGraphs) {
    if (tables_) tables_->SetStrategyButtonImage(0);
    if (!priceHistoryLoaded_) LoadPriceHistory(-1);
    if (needsRecalc_) RefreshAll(false, true);
  } else if (kind == tpSummary) {
    if (needsRecalc_) RefreshAll(false, true);
    else RefreshGrids();
  }
  ShowFloatingTables();
}

void TFrameTrade::ShowFloatingTables() {
  if (!tables_) return;
  tables_->SetVisible(StrategyCount() > 0 && ActivePageKind() != tpStrategy);
}

void TFrameTrade::RefreshAll(bool reloadSettings, bool refreshLegs) {
  if (reloadSettings) settings_ = ReadProfitLineSettings(ProfitLinesFile(), settings_);
  ComputeProfitLines();
  ApplySelectedStrategy();
  FillGreeksGrid();
  SetForecastPrice(-1);
  RefreshTradeGrid();
  if (refreshLegs) RefreshTransactionsGrid();
  RefreshSummaryGrid();
  RefreshGraphs();
  needsRecalc_ = false;
  SyncTimeLineButton();
}

bool TFrameTrade::ApplySelectedStrategy() {
  TOptionTradeDetail* d = StrategyDetail(selectedStrategy_);
  if (d) {
    SetSelectedDays(static_cast<std::int32_t>(DayNumber(d->Transactions->NearestOpenExpiry())));
    ComputePriceRangeNow();
    ScalePriceAxis(priceRange_.Low, priceRange_.High);
  }
  UpdateTimeLineButtons();
  return d != nullptr;
}

void TFrameTrade::SelectStrategy(int index) {
  if (tables_) forecastPrice_ = StrToFloatDef(Trim(tables_->PriceText()), forecastPrice_);
  if (index >= 0 && index < StrategyCount()) selectedStrategy_ = index;
  if (ApplySelectedStrategy()) {
    FillGreeksGrid();
    SetForecastPrice(forecastPrice_);
    RefreshGraphs();
  }
  RefreshGrids();
  SyncTimeLineButton();
}

void TFrameTrade::ForecastPriceChanged() {
  SyncTimeLineButton();
  FillGreeksGrid();
  if (tables_) forecastPrice_ = StrToFloatDef(Trim(tables_->PriceText()), -1);
  SetForecastPrice(ActivePageKind() == tpSummary ? -1 : forecastPrice_);
  RefreshGrids();
}

// The buttons carry the selected strategy's line days, so that pressing one
// values the readout and the Greeks at that line's day.
void TFrameTrade::UpdateTimeLineButtons() {
  if (!tables_ || selectedStrategy_ < 0 || selectedStrategy_ >= StrategyCount()) return;
  const TTradeFrameStrategy& s = *strategies_[static_cast<std::size_t>(selectedStrategy_)];
  IFloatingOptionTables::TTimeLines lines;
  for (int n = 0; n < kProfitLineCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    lines.Dates[i] = s.Days[i];
    lines.Colours[i] = LineColor(selectedStrategy_, n);
    lines.PenStyles[i] = settings_.Lines[i].LineStyle == 1 ? 2 : 0;
    lines.PenWidths[i] = settings_.Lines[i].LineWeight;
  }
  tables_->UpdateTimeLineButtons(analysisDay_, lines);
}

void TFrameTrade::SyncTimeLineButton() {
  TColor colour = readoutColor_;
  if (tables_ && tables_->PressedTimeLineColour(colour) && colour != readoutColor_) {
    readoutColor_ = colour;
    if (vdtTrade_) vdtTrade_->viewport()->update();
  }
}

void TFrameTrade::SetLineDaysToExpiry(int line, int days) {
  if (line < 0 || line >= kProfitLineCount) return;
  if (settings_.UseEarliestExpiry && selectedStrategy_ >= 0 && selectedStrategy_ < StrategyCount()) {
    const std::int32_t a = StrategyDetail(selectedStrategy_)->OpenLegsExpiry();
    std::int32_t b = 0;
    for (int i = 0; i < StrategyCount(); ++i) {
      const std::int32_t e = StrategyDetail(i)->OpenLegsExpiry();
      if (e != 0 && (b == 0 || e < b)) b = e;
    }
    if (a != b)
      MessageDlgDontAskReg(DaysToExpiryNotice(line, days, a, b), mtInformation, {mbOK}, 0,
                           platform::kCurrentUserRoot, KelvarnSettings()->BaseKey() + "Dialogs", "Days To Expiry",
                           "Do not tell me this again");
  }
  settings_.Lines[static_cast<std::size_t>(line)].DaysToExp = days;
  RefreshAll(false, true);
}

double TFrameTrade::GetPercentToDouble(int strategyId, int lineIndex) {
  if (strategyId < 0 || strategyId >= StrategyCount() || lineIndex < 0 || lineIndex >= kProfitLineCount) return 0.0;
  return strategies_[static_cast<std::size_t>(strategyId)]->PercentToDouble[static_cast<std::size_t>(lineIndex)];
}

double TFrameTrade::TradeRowPercentToDouble(int strategyId) {
  const int line = tables_ ? std::clamp(tables_->SelectedLine(), 0, kProfitLineCount - 1) : 0;
  return GetPercentToDouble(strategyId, line);
}

double TFrameTrade::GetPercentToDoubleOf(const TFrameOptionCrosstab* frame, int lineIndex) const {
  const auto at = std::find(frameOrder_.begin(), frameOrder_.end(), frame);
  if (at == frameOrder_.end() || lineIndex < 0 || lineIndex >= kProfitLineCount) return 0.0;
  return strategies_[static_cast<std::size_t>(at - frameOrder_.begin())]->PercentToDouble[static_cast<std::size_t>(lineIndex)];
}

std::uint8_t TFrameTrade::GetTradeType() const {
  TOptionTradeDetail* d = GetTradeDetail();
  return d ? d->Trade->Kind : static_cast<std::uint8_t>(trOptionStrategy);
}

std::string TFrameTrade::GetAnalysisName() const {
  TOptionTradeDetail* d = GetTradeDetail();
  if (d && !d->Trade->Description.empty()) return d->Trade->Description;
  if (underlying_) return underlying_->Symbol.Symbol;
  return {};
}

std::string TFrameTrade::GetTradeText() const {
  TOptionTradeDetail* d = GetTradeDetail();
  if (!d) return {};
  std::string text;
  d->Trade->GetShortTitle(text);
  return text;
}

bool TFrameTrade::IsModified() const {
  if (modified_) return true;
  for (const auto& s : strategies_)
    if (s->Detail->IsModified()) return true;
  return false;
}

void TFrameTrade::SetModified(bool flag) {
  modified_ = flag;
  for (auto& s : strategies_) s->Detail->SetModified(flag);
}

void TFrameTrade::ConvertToNewTrades() {
  auto strategies = TOptionStrategies::CreateHeader();
  for (auto& s : strategies_) ConvertToNewTrade(*s->Detail, strategies->ID);
}

bool TFrameTrade::SaveAll(bool saveAs) {
  TOptionTradeDetail* first = GetTradeDetail();
  if (!first) return false;
  if (!saveAs && StrategyCount() >= 2 && first->Trade->Kind == trOption) {
    MessageDlg("Additional strategies can not be saved with a portfolio trade.\r\rPlease use \"Save As\" to create a "
               "new analysis.",
               mtInformation, {mbOK});
    return false;
  }
  const std::string code = underlying_ ? underlying_->Symbol.Symbol : first->Trade->SymbolCode;
  const TSymbolRec symbol = underlying_ ? underlying_->Symbol : first->Trade->Underlying;
  if (saveAs || first->Trade->TradeID == NewTradeID) {
    std::string name = first->Trade->Description.empty() ? code : first->Trade->Description;
    if (!TPortfolioInterface::Instance().PromptTradeName(name, saveAs ? NewTradeID : first->Trade->TradeID))
      return false;
    if (saveAs) ConvertToNewTrades();
    first->Trade->Description = name;
    first->Trade->SymbolCode = code;
    first->Trade->Created = DayNumber(Today());
    first->Trade->Underlying = symbol;
    first->SetModified(true);
  }
  bool ok = first->Save();
  if (!ok) {
    ReportNotStored("The trade " + first->Trade->Description);
    return false;
  }
  for (int i = 1; i < StrategyCount() && ok; ++i) {
    TOptionTradeDetail* d = StrategyDetail(i);
    if (d->Trade->TradeID == NewTradeID) {
      d->Trade->Description = first->Trade->Description;
      d->Trade->SymbolCode = code;
      d->Trade->Created = DayNumber(Today());
      d->Trade->Underlying = symbol;
      d->SetModified(true);
    }
    ok = d->Save();
  }
  if (!ok) {
    ReportNotStored("A strategy of the trade " + first->Trade->Description);
    return false;
  }
  for (const std::string& id : deletedTradeIds_)
    TPortfolioInterface::Instance().DeleteTradeByID(static_cast<std::int32_t>(StrToIntDef(id, 0)), false);
  deletedTradeIds_.clear();
  modified_ = false;
  return ok;
}

bool TFrameTrade::Save() { return SaveAll(false); }

bool TFrameTrade::SaveAs() {
  savingAs_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{savingAs_};
  return SaveAll(true);
}

bool TFrameTrade::QuerySave() {
  if (!IsModified()) return true;
  // Closing everything without saving is the answer No.
  const int answer = TGlobalFunctions::GetCloseSaveMode() == csmWithoutSaving
                         ? mrNo
                         : MessageDlg("Do you want to save the changes you made to this Analysis?", mtConfirmation,
                                      {mbYes, mbNo, mbCancel});
  if (answer == mrYes) return Save();
  if (answer == mrNo) {
    bool ok = true;
    for (auto& s : strategies_) ok = s->Detail->RevertTransactions() && ok;
    modified_ = false;
    return ok;
  }
  return false;
}

}  // namespace mivo
