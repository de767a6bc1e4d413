#include "optionanalysis/forms/TradeFrame.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cassert>

#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "options/OptionTransactions.h"
#include "portfolio/PortfolioInterface.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/forms/RememberedDialogs.h"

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
  pages_ = new QTabWidget(this);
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
}

TFrameTrade::~TFrameTrade() {
  // The crosstabs borrow the details: they go first.
  for (TFrameOptionCrosstab* f : frameOrder_) delete f;
  frameOrder_.clear();
}

void TFrameTrade::SetFloatingTables(IFloatingOptionTables* tables) {
  tables_ = tables;
  if (!tables_) return;
  if (underlying_) tables_->SetPriceText(FormatFloat("0.00", LastPrice(*underlying_)));
  tables_->SetVisible(false);
  IFloatingOptionTables::TEvents e;
  e.TablesChanged = [this] { RefreshAll(false, true); };
  e.Redraw = [this] { RefreshGraphs(); };
  e.DaysToExpirySet = [this](int line, int days) { SetLineDaysToExpiry(line, days); };
  e.PriceChanged = [this] { RefreshGrids(); };
  e.LineToggled = [this] { RefreshGraphs(); RefreshGrids(); };
  e.TableSelected = [this](int index) {
    if (index >= 0 && index < StrategyCount()) selectedStrategy_ = index;
    RefreshGrids();
  };
  e.PriceEntered = [this] { RefreshGrids(); };
  e.PropertiesRequested = [this] {
    if (OnGraphProperties) OnGraphProperties(*this);
  };
  e.IVChangeEntered = [this] {
    double change = 0;
    if (tables_) {
      const std::string t = Trim(tables_->IVChangeText());
      if (!t.empty()) change = StrToFloatDef(t, 0) / 100.0;
    }
    for (TFrameOptionCrosstab* f : frameOrder_) f->SetIVChange(change);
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

TOptionTradeDetail* TFrameTrade::StrategyDetail(int index) const {
  return index >= 0 && index < StrategyCount() ? strategies_[static_cast<std::size_t>(index)]->Detail.get() : nullptr;
}

std::string TFrameTrade::StrategyName(int index) const {
  TOptionTradeDetail* d = StrategyDetail(index);
  return d ? d->Trade->Name : std::string();
}

int TFrameTrade::ActivePageKind() const {
  QWidget* w = pages_->currentWidget();
  return w == tsCharts_ ? 1 : w == tsSummary_ ? 2 : 0;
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
    for (int i = 0; i < detail->Transactions->Count(); ++i) {
      auto* leg = dynamic_cast<TOptionTransBase*>(detail->Transactions->GetItem(i));
      if (!leg || !leg->Option) continue;
      if (TOptionBase* o = underlying_->FindOption(leg->Option->GetSymbolRec())) leg->Option->ModelPrice = o->ModelPrice;
    }
    detail->RefreshLegs(2);
  }
  if (fresh) detail->Trade->TradeID = NewTradeID;
  detail->Trade->Kind = 3;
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
  if (detail->Transactions->Count() > 0) {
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

bool TFrameTrade::CanRemoveStrategy() const { return StrategyCount() >= 2 && ActivePageKind() == 0; }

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
  if (ActivePageKind() != 0 || StrategyCount() == 0) return;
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
  if (ActivePageKind() != 0 || StrategyCount() == 0 || StrategyCount() >= kMaxStrategies) return;
  TOptionTradeDetail* source = StrategyDetail(pages_->currentIndex());
  auto strategies = TOptionStrategies::CreateHeader();
  auto copy = std::make_unique<TOptionTradeDetail>();
  copy->ID = strategies->ID;
  copy->Trade->PortfolioID = strategies->ID;
  copy->Trade->TradeID = NewTradeID;
  copy->Trade->Underlying = source->Trade->Underlying;
  copy->Trade->SymbolCode = source->Trade->SymbolCode;
  copy->Trade->Currency = source->Trade->Currency;
  for (int i = 0; i < source->Transactions->Count(); ++i) {
    TTransBase* leg = source->Transactions->GetItem(i);
    auto* row = new TPersistedTransaction;
    row->Assign(leg->Stored());
    row->TransID = row->ID = TPortfolioInterface::NextTemporaryID();
    row->TradeID = NewTradeID;
    row->PortfolioID = strategies->ID;
    Repository().AddObject(row);
    std::unique_ptr<TTransBase> t = TPortfolioInterface::LoadTransaction(row->TransID, false);
    if (!t) continue;
    auto* from = dynamic_cast<TOptionTransBase*>(leg);
    auto* to = dynamic_cast<TOptionTransBase*>(t.get());
    if (from && to && from->Option && !to->Option) to->SetOption(from->Option, false);
    copy->AddTransaction(t.release());
  }
  copy->SetAsOfDate(0);
  copy->SetAsOfDate(source->AsOfDate);
  copy->SetModified(true);
  AddStrategy(std::move(copy));
}

void TFrameTrade::PageMenuRequested(const QPoint& at) {
  const int tab = pages_->tabBar()->tabAt(at);
  if (tab >= 0) pages_->setCurrentIndex(tab);
  const int kind = ActivePageKind();
  renameItem_->setVisible(kind == 0);
  cloneItem_->setVisible(kind == 0);
  renameItem_->setEnabled(StrategyCount() > 0);
  cloneItem_->setEnabled(StrategyCount() > 0 && StrategyCount() < kMaxStrategies);
  const bool graphs = kind == 1 && OnGraphProperties;
  propertiesItem_->setVisible(graphs);
  static constexpr int months[] = {3, 6, 9, 12};
  for (std::size_t i = 0; i < monthItems_.size(); ++i) {
    monthItems_[i]->setVisible(graphs);
    monthItems_[i]->setChecked(months[i] == monthsOfData_);
  }
  pageMenu_->popup(pages_->tabBar()->mapToGlobal(at));
}

void TFrameTrade::PageChanged(int) {
  const int kind = ActivePageKind();
  if (kind == 1) {
    if (tables_) tables_->SetStrategyButtonImage(0);
    if (!priceHistoryLoaded_) LoadPriceHistory(-1);
    if (needsRecalc_) RefreshAll(false, true);
  } else if (kind == 2) {
    if (needsRecalc_) RefreshAll(false, true);
    else RefreshGrids();
  }
  ShowFloatingTables();
}

void TFrameTrade::ShowFloatingTables() {
  if (!tables_) return;
  tables_->SetVisible(StrategyCount() > 0 && ActivePageKind() != 0);
}

void TFrameTrade::LoadPriceHistory(std::int32_t) {
  ++priceHistoryLoads_;
  priceHistoryLoaded_ = true;
  RefreshGraphs();
}

void TFrameTrade::RefreshAll(bool reloadSettings, bool refreshLegs) {
  if (reloadSettings) settings_ = ReadProfitLineSettings(ProfitLinesFile(), settings_);
  RefreshGraphs();
  if (refreshLegs) RefreshGrids();
  needsRecalc_ = false;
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
                           GlobalProperties()->RegistryBaseKey, "Dialogs", "Days To Expiry",
                           "Do not tell me this again");
  }
  settings_.Lines[static_cast<std::size_t>(line)].DaysToExp = days;
  RefreshAll(false, true);
}

double TFrameTrade::GetPercentToDouble(int strategyId, int lineIndex) {
  if (strategyId < 0 || strategyId >= StrategyCount() || lineIndex < 0 || lineIndex >= kProfitLineCount) return 0.0;
  return strategies_[static_cast<std::size_t>(strategyId)]->PercentToDouble[static_cast<std::size_t>(lineIndex)];
}

double TFrameTrade::GetPercentToDoubleOf(const TFrameOptionCrosstab* frame, int lineIndex) const {
  const auto at = std::find(frameOrder_.begin(), frameOrder_.end(), frame);
  if (at == frameOrder_.end() || lineIndex < 0 || lineIndex >= kProfitLineCount) return 0.0;
  return strategies_[static_cast<std::size_t>(at - frameOrder_.begin())]->PercentToDouble[static_cast<std::size_t>(lineIndex)];
}

std::uint8_t TFrameTrade::GetTradeType() const {
  TOptionTradeDetail* d = GetTradeDetail();
  return d ? d->Trade->Kind : 3;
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
  for (auto& s : strategies_) {
    TOptionTradeDetail& d = *s->Detail;
    if (d.Trade->TradeID == NewTradeID) continue;
    d.Trade->TradeID = NewTradeID;
    d.Trade->PortfolioID = strategies->ID;
    d.ID = strategies->ID;
    d.Trade->Kind = 3;
    std::vector<std::unique_ptr<TTransBase>> copies;
    for (int i = 0; i < d.Transactions->Count(); ++i) {
      TTransBase* leg = d.Transactions->GetItem(i);
      auto* row = new TPersistedTransaction;
      row->Assign(leg->Stored());
      row->TransID = row->ID = TPortfolioInterface::NextTemporaryID();
      row->TradeID = NewTradeID;
      row->PortfolioID = strategies->ID;
      Repository().AddObject(row);
      std::unique_ptr<TTransBase> t = TPortfolioInterface::LoadTransaction(row->TransID, false);
      if (!t) continue;
      auto* from = dynamic_cast<TOptionTransBase*>(leg);
      auto* to = dynamic_cast<TOptionTransBase*>(t.get());
      if (from && to && from->Option) {
        // The option moves to the copy with its ownership.
        to->SetOption(from->Option, from->OwnsOption);
        from->Option = nullptr;
        from->OwnsOption = false;
      }
      copies.push_back(std::move(t));
    }
    // The old rows stay as they are in the store: only the detail lets go.
    d.Transactions->Clear();
    for (auto& t : copies) d.AddTransaction(t.release());
    const TDateTime day = d.AsOfDate;
    d.SetAsOfDate(0);
    d.SetAsOfDate(day);
    d.SetModified(true);
  }
}

bool TFrameTrade::SaveAll(bool saveAs) {
  TOptionTradeDetail* first = GetTradeDetail();
  if (!first) return false;
  if (!saveAs && StrategyCount() >= 2 && first->Trade->Kind == 2) {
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
  if (!ok) return false;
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
  if (!ok) return false;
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
  const int answer =
      MessageDlg("Do you want to save the changes you made to this Analysis?", mtConfirmation, {mbYes, mbNo, mbCancel});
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
