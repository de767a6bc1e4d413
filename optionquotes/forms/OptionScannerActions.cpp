// What the option scanner does with its results: the trade of a result as an
// option trade for the analysis window, the security entries and orders of
// the focused result, the menus that offer them, the column views of both
// grids, their sorting, and the filters the offline scan puts on an underlying.
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/Formatting.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "core/GeneralUtils.h"
#include "core/MivoUtils.h"
#include "database/ClientExchangeUnit.h"
#include "database/SymbolsDatabaseUnit.h"
#include "optionquotes/forms/OptionChainFrame.h"
#include "optionquotes/forms/OptionScannerForm.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAssets.h"
#include "portfolio/PortfolioClasses.h"
#include "portfolio/PortfolioInterface.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/ViewMenus.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kResultRole = Qt::UserRole + 1;
constexpr const char* kFormName = "OptionScanner";

// The visible columns of the trade grid's preset views besides the first six.
struct TPresetView {
  const char* Name;
  std::vector<int> Shown;
};
const std::vector<TPresetView>& PresetViews() {
  static const std::vector<TPresetView> views = {
      {"Risk", {87, 88, 89, 91, 92, 93, 94}},
      {"Ratios", {87, 88, 89, 96, 97, 98, 99}},
      {"Sensitivity", {91, 96, 101, 102, 103, 104, 108, 109, 208}},
      {"Profitability", {111, 112, 114, 113, 116, 115}}};
  return views;
}

int ColumnIdOf(const QTreeWidget* grid, int column) {
  return grid->headerItem()->data(column, Qt::UserRole).toInt();
}

int HeaderTextWidth(const QTreeWidget* grid, const std::string& text) {
  return QFontMetrics(grid->header()->font()).horizontalAdvance(Q(text));
}

// The grid's ids as the catalogue takes them: negative for a hidden column.
TIntArray GridIds(const QTreeWidget* grid) {
  TIntArray ids;
  for (int c = 0; c < grid->columnCount(); ++c) ids.push_back(grid->isColumnHidden(c) ? -ColumnIdOf(grid, c) : ColumnIdOf(grid, c));
  return ids;
}

// The symbol of an option leg: the list holds the option legs in leg order,
// or, when it has an entry for every leg, one by leg index. Nothing when the
// service sent fewer.
const TSymbolData* LegSymbol(const TScanResult& r, std::size_t leg, int optionLeg) {
  const int at = r.SymbolList.Count() == static_cast<int>(r.LegIds.size()) ? static_cast<int>(leg) : optionLeg;
  return at >= 0 && at < r.SymbolList.Count() ? r.SymbolList.GetItem(at) : nullptr;
}

// Visible exactly the columns whose id is positive.
void ShowIdsVisible(TVTHeader& h, const TIntArray& ids) {
  for (int id : ids) {
    const int at = h.IndexOfColumnId(std::abs(id));
    if (at >= 0) h.Columns[static_cast<std::size_t>(at)].SetVisible(id > 0);
  }
}

// The strategy and the legs are read in full: those columns start as wide as the grid made them.
void KeepLegColumnsWide(TVTHeader& h, const QTreeWidget* grid) {
  for (int c = 0; c < grid->columnCount(); ++c) {
    const int id = ColumnIdOf(grid, c);
    if (id != 84 && id != 85) continue;
    const int at = h.IndexOfColumnId(id);
    if (at >= 0) h.Columns[static_cast<std::size_t>(at)].Width = std::max(h.Columns[static_cast<std::size_t>(at)].Width, grid->columnWidth(c));
  }
}

}  // namespace

// --- the trade of a result -------------------------------------------------

std::unique_ptr<TOptionTradeDetail> TfrmOptionScanner::BuildTradeDetail(const TScanResult& r) {
  auto detail = std::make_unique<TOptionTradeDetail>();
  detail->SetModified(true);
  try {
    // A temporary strategies portfolio gives the trade a new temporary id.
    std::unique_ptr<TOptionStrategies> strategies = TOptionStrategies::Create(false);
    detail->LoadFromPortfolio(*strategies, NewTradeID);
  } catch (const std::exception&) {
    detail->Trade->TradeID = NewTradeID;  // without the store the trade is still a new one
  }
  TTradeBase& t = *detail->Trade;
  t.StrategyID = r.StratId;
  t.LineID = r.LineId;
  t.Underlying = r.AssetRec;
  t.Kind = trOptionStrategy;
  t.Name = r.StratDesc;
  t.Description = r.AssetRec.Symbol + " " + r.StratDesc;
  std::string currency;
  if (SymbolsDatabase)
    if (TClientExchangeList* exchanges = SymbolsDatabase->GetExchanges())
      currency = exchanges->GetCurrencyByMivoCode(r.AssetRec.Exchange);
  t.Currency = currency;

  const bool current = chkUseLastDate->isChecked();
  TDateTime searchDate = 0;
  if (!current) {
    const QDate d = dtSearchDate->date();
    searchDate = EncodeDate(d.year(), d.month(), d.day());
  }
  TDateTime entry = searchDate;
  if (current)
    if (TUnderlyingAsset* asset = UnderlyingAssets().FindOrCreateAsset(r.AssetRec, false, false))
      entry = DateOf(asset->GetUnderlyingValue(qvTradeDateTime));  // the quote's date
  if (entry <= 0) entry = DateOf(Now());
  t.Created = entry;

  int optionLeg = 0;
  for (std::size_t i = 0; i < r.LegIds.size(); ++i) {
    const std::int32_t legId = r.LegIds[i];
    const TStrategyLeg* leg = ScannerTemplates.FindLeg(legId);
    if (!leg) leg = StrategyTemplates().FindLeg(legId);
    if (!leg) continue;
    const bool option = leg->OptionType != otNone;
    auto* row = new TPersistedTransaction;
    row->TransType = static_cast<std::uint8_t>(leg->TransactionKind);
    if (option) {
      const TSymbolData* s = LegSymbol(r, i, optionLeg++);
      if (s) {
        row->Symbol.Symbol = s->Symbol;
        row->Symbol.Exchange = s->Exchange;
        row->Symbol.Occurrence = s->Occurrence;
      }
      row->RootSymbol = r.AssetRec;
      row->SetInstrument("Option");
      row->FillPrice = r.EntryPriceOfLeg(legId);
      row->FillQuantity = static_cast<double>(leg->Quantity) * std::max(1, r.ContractSize);
    } else {
      row->Symbol = r.AssetRec;
      row->SetInstrument("Stock");
      row->FillPrice = r.AssetClose;
      row->FillQuantity = leg->Quantity;
    }
    row->LegID = legId;
    row->Currency = currency;
    row->FillDate = entry;
    row->Status = 3;
    row->Locked = true;
    row->PointSize = row->PointValue = 1;
    row->TradeID = t.TradeID;
    row->TradeType = t.Name;
    row->TransID = row->ID = TPortfolioInterface::NextTemporaryID();
    Repository().AddObject(row);
    std::unique_ptr<TTransBase> made = TPortfolioInterface::LoadTransaction(row->TransID, option);
    if (!made) continue;
    if (auto* optionLegObject = dynamic_cast<TOptionTransBase*>(made.get())) {
      const std::string vol = i < r.ImpliedVols.size() ? r.ImpliedVols[i] : std::string();
      double percent = 0;
      optionLegObject->EntryVolatility = TryStrToFloat(Trim(ReplaceCharWithText(vol, '%', "")), percent) ? percent / 100 : -1;
    }
    made->SetModified(true);
    if (detail->AddTransaction(made.get())) made.release();
  }
  // A stock leg holds shares: the template's count for each contract.
  for (int i = 0; i < detail->Transactions->Count(); ++i) {
    TTransBase* leg = detail->Transactions->GetItem(i);
    if (dynamic_cast<TOptionTransBase*>(leg)) continue;
    leg->SetFillQuantity(leg->GetFillQuantity() * std::max(1, r.ContractSize));
    leg->SetTotal(leg->GetFillPrice() * leg->GetFillQuantity());
  }
  detail->SetModelSettings(KelvarnSettings()->OptionModel());
  detail->AsOfDate = entry;
  detail->UnderlyingPrice = r.GetAssetClose();
  detail->UnderlyingPriceDate = current ? DateOf(Now()) : searchDate;
  detail->SetModified(true);
  return detail;
}

// --- the focused result and what acts on it --------------------------------

const TScanResult* TfrmOptionScanner::FocusedTrade() const {
  QTreeWidgetItem* item = vdtSearchResults->currentItem();
  return item ? TradeResults.GetResult(item->data(0, kResultRole).toInt()) : nullptr;
}

TOptionBase* TfrmOptionScanner::FocusedOption() const {
  QTreeWidgetItem* item = vstOptionScanResults->currentItem();
  return item ? OptionResults.GetOption(item->data(0, kResultRole).toInt()) : nullptr;
}

bool TfrmOptionScanner::EnsureOptionStored(const TOptionBase& o) {
  if (!SymbolsDatabase) return false;
  TSymbolRec rec = o.GetSymbolRec();
  rec.Instrument = "Option";
  try {
    if (SymbolsDatabase->SymbolExists(rec)) return true;
    const bool isCall = o.OptionType == otCall;
    const TDateTime expiry = o.ExpiryDate;
    std::array<std::string, kSymbolsFieldCount> f;
    f[0] = o.Symbol;
    f[1] = std::to_string(o.ExpiryDate);
    f[2] = SymbolRecToShortKey(o.Underlying);
    f[3] = o.Description;
    f[4] = "Option";
    f[5] = FormatDateTime("yyyymmdd", expiry);
    f[6] = FormatOptionDescription(isCall, false, expiry, o.Strike);
    f[7] = FormatShortOptionName(isCall, false, expiry, o.Strike);
    f[8] = FormatOptionCode(isCall, false, expiry, o.Strike);
    f[11] = std::to_string(o.Multiplier);
    f[12] = FormatFloat("0.00##", o.Strike);
    f[13] = o.OptionType == otCall ? "90" : o.OptionType == otPut ? "91" : "0";
    f[14] = FormatDateTime("yyyymmdd", o.FirstActive);
    f[15] = FormatDateTime("yyyymmdd", expiry);
    if (!SymbolsDatabase->SaveRemoteSymbolTexts(f, false)) return false;
  } catch (const std::exception&) {
    return false;  // an option that cannot be stored blocks the action quietly
  }
  if (TUnderlyingAsset* u = UnderlyingAssets().FindOrCreateAsset(o.Underlying, false, false))
    u->RequestOptionData(nullptr, -1);
  return true;
}

bool TfrmOptionScanner::ActionSecurity(TSymbolRec& Record) {
  if (TradeMode) {
    const TScanResult* r = FocusedTrade();
    if (!r) return false;
    Record = r->AssetRec;
    return true;
  }
  TOptionBase* o = FocusedOption();
  if (!o || !EnsureOptionStored(*o)) return false;
  Record = o->GetSymbolRec();
  return true;
}

void TfrmOptionScanner::RunSecurityAction(TSecurityAction Action) {
  TSymbolRec r;
  if (Action == saOptionGraphs && TradeMode) return;
  if (!ActionSecurity(r)) return;
  switch (Action) {
    case saPriceData: TGlobalForms::OpenPriceData(r); break;
    case saFundamentalData: TGlobalForms::OpenFundamentalDetail(r); break;
    case saPriceChart:
      TGlobalForms::OpenChart(r, r.Symbol, KelvarnSettings()->GetDefaultChartTemplate(),
                              KelvarnSettings()->GetDefaultChartType(), "", 0, -1, nullptr, -1, 0, 0);
      break;
    case saInformation:
      if (ChartActionHooks().ShowSymbolInformation) ChartActionHooks().ShowSymbolInformation(r);
      break;
    case saOptionGraphs: TPortfolioInterface::Instance().ShowOptionGraphs(&r); break;
  }
}

bool TfrmOptionScanner::GetSelectedSymbol(TSymbolRec& Record) {
  QWidget* page = PageControl1->currentWidget();
  QTreeWidget* grid = page == tsTradeResults ? vdtSearchResults : page == tsOptionResults ? vstOptionScanResults : nullptr;
  if (!grid || grid->selectedItems().size() != 1 || grid != ModeGrid()) return false;
  return ActionSecurity(Record);
}

TTradeItemArray TfrmOptionScanner::OrderItems(int Action) {
  TTradeItemArray items;
  if (TradeMode) {
    const TScanResult* r = FocusedTrade();
    if (!r) return items;
    IBrokerIntegrationManager* broker = BrokerIntegration();
    const std::uint8_t strategy = broker ? broker->StrategyFromText(r->StratDesc) : 0;
    int optionLeg = 0;
    for (std::size_t i = 0; i < r->LegIds.size(); ++i) {
      const TStrategyLeg* leg = ScannerTemplates.FindLeg(r->LegIds[i]);
      if (!leg) leg = StrategyTemplates().FindLeg(r->LegIds[i]);
      if (!leg) continue;
      TTradeItem item;
      item.Kind = true;
      item.Strategy = strategy;
      if (leg->OptionType != otNone) {
        if (const TSymbolData* s = LegSymbol(*r, i, optionLeg++)) item.Symbol = s->GetSymbolRec();
      } else {
        item.Symbol = r->AssetRec;
      }
      item.Quantity = leg->Quantity;
      item.Action = leg->TransactionKind == 1 ? kTradeActionBuy : leg->TransactionKind == 2 ? kTradeActionSell : 0;
      items.push_back(item);
    }
    return items;
  }
  TOptionBase* o = FocusedOption();
  if (!o || !EnsureOptionStored(*o)) return items;
  TTradeItem item;
  item.Symbol = o->GetSymbolRec();
  item.Quantity = 1;
  item.Action = Action;
  items.push_back(item);
  return items;
}

void TfrmOptionScanner::GetTradeItems(TTradeItemArray& Items) {
  QWidget* page = PageControl1->currentWidget();
  if (page != tsTradeResults && page != tsOptionResults) return;
  Items = OrderItems(0);
}

void TfrmOptionScanner::PlaceTrade(int Action) {
  const TTradeItemArray items = OrderItems(Action);
  if (items.empty()) return;
  if (FrameCommandHooks().PlaceTrade)
    FrameCommandHooks().PlaceTrade(items);
  else if (IBrokerIntegrationManager* broker = BrokerIntegration())
    broker->PlaceTrade(items);
}

// --- menus ----------------------------------------------------------------

void TfrmOptionScanner::BuildResultMenus() {
  auto bind = [this](QAction* a, TSecurityAction action) {
    connect(a, &QAction::triggered, this, [this, action] { RunSecurityAction(action); });
  };
  auto sub = [this](const char* name) { return mitmActionsFor->findChild<QAction*>(name); };
  connect(sub("mitmTradeAnalysis"), &QAction::triggered, this, [this] { TradeAnalysis(); });
  bind(sub("mitmPriceData"), saPriceData);
  bind(sub("mitmFundamentalData"), saFundamentalData);
  bind(sub("mitmPriceChart"), saPriceChart);
  bind(sub("mitmOptionGraphs"), saOptionGraphs);
  bind(sub("mitmInformation"), saInformation);
  connect(mitmBuy, &QAction::triggered, this, [this] { PlaceTrade(kTradeActionBuy); });
  connect(mitmSell, &QAction::triggered, this, [this] { PlaceTrade(kTradeActionSell); });
  connect(mitmConfigure, &QAction::triggered, this, [this] { ConfigureView(); });
  connect(mnuAction, &QMenu::aboutToShow, this, [this] { PrepareActionMenu(); });

  pmnuResults = new QMenu(this);
  pmnuResults->setObjectName("pmnuResults");
  auto item = [this](const char* name, const char* caption, auto run) {
    QAction* a = pmnuResults->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, run);
    return a;
  };
  item("pmiTradeAnalysis", "Trade Analysis", [this] { TradeAnalysis(); });
  pmnuResults->addSeparator();
  item("pmiPriceData", "Price Data", [this] { RunSecurityAction(saPriceData); });
  item("pmiFundamentalData", "Fundamental Data", [this] { RunSecurityAction(saFundamentalData); });
  item("pmiPriceChart", "Price Chart", [this] { RunSecurityAction(saPriceChart); });
  item("pmiInformation", "Information", [this] { RunSecurityAction(saInformation); });
  item("pmiShowOptionGraphs", "Show Option Graphs", [this] { RunSecurityAction(saOptionGraphs); });
  pmnuResults->addSeparator();
  item("pmiBuy", "Buy", [this] { PlaceTrade(kTradeActionBuy); });
  item("pmiSell", "Sell", [this] { PlaceTrade(kTradeActionSell); });
  connect(pmnuResults, &QMenu::aboutToShow, this, [this] { PrepareResultsMenu(); });
  for (QTreeWidget* grid : {vdtSearchResults, vstOptionScanResults}) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QTreeWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
      if (QTreeWidgetItem* row = grid->itemAt(at)) {
        if (!row->isSelected()) grid->setCurrentItem(row);
        else grid->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
      }
      pmnuResults->popup(grid->viewport()->mapToGlobal(at));
    });
    connect(grid->header(), &QHeaderView::sectionClicked, this, [this](int c) { SortResults(c); });
    grid->header()->setSectionsClickable(true);
  }
  connect(vstOptionScanResults, &QTreeWidget::itemDoubleClicked, this, [this] { RunSecurityAction(saInformation); });
}

void TfrmOptionScanner::PrepareActionMenu() {
  UpdateActionsFor();
  const bool focused = TradeMode ? FocusedTrade() != nullptr : FocusedOption() != nullptr;
  for (QAction* a : mitmActionsFor->actions()) a->setEnabled(focused);
  mitmActionsFor->findChild<QAction*>("mitmTradeAnalysis")->setVisible(TradeMode);
  mitmActionsFor->findChild<QAction*>("mitmOptionGraphs")->setVisible(!TradeMode);
}

void TfrmOptionScanner::PrepareResultsMenu() {
  QTreeWidget* grid = ModeGrid();
  const bool focused = grid->currentItem() != nullptr;
  const bool analysis = focused;
  const bool security = (analysis && grid->selectedItems().size() == 1) || (!TradeMode && focused);
  auto set = [this](const char* name, bool enabled, bool visible = true) {
    QAction* a = pmnuResults->findChild<QAction*>(name);
    a->setEnabled(enabled);
    a->setVisible(visible);
  };
  set("pmiTradeAnalysis", analysis, TradeMode);
  for (const char* name : {"pmiPriceData", "pmiFundamentalData", "pmiPriceChart", "pmiInformation"}) set(name, security);
  set("pmiShowOptionGraphs", security, !TradeMode);
  set("pmiBuy", analysis || security);
  set("pmiSell", analysis || security);
}

// --- column views -------------------------------------------------------------

void TfrmOptionScanner::InitGridViews() {
  TStringTreeHeaders& headers = StringTreeHeaders();
  for (QTreeWidget* grid : {vstOptionScanResults, vdtSearchResults}) {
    const std::string name = grid->objectName().toStdString();
    const auto width = [grid](const std::string& t) { return HeaderTextWidth(grid, t); };
    const TIntArray ids = GridIds(grid);
    TVTHeader& h = grid == vdtSearchResults ? tradeHeader_ : optionHeader_;
    const bool firstTime = !headers.Entries().Find(kFormName, kDefaultViewName, name);
    headers.InitTreeColumns(kFormName, name, h, ids, static_cast<int>(ids.size()) - 1, width);
    // The grid's own list says which columns show, whatever the catalogue's defaults.
    ShowIdsVisible(h, ids);
    if (grid == vdtSearchResults) KeepLegColumnsWide(h, grid);
    if (firstTime) headers.SaveView(kFormName, kDefaultViewName, name, h, false);
    if (grid != vdtSearchResults) continue;
    for (const TPresetView& v : PresetViews()) {
      if (headers.Entries().Find(kFormName, v.Name, name)) continue;
      TIntArray preset;
      for (int c = 0; c < static_cast<int>(ids.size()); ++c) {
        const int id = std::abs(ids[static_cast<std::size_t>(c)]);
        if (id == 208 && std::string(v.Name) != "Sensitivity") continue;
        const bool shown = c < 6 || std::find(v.Shown.begin(), v.Shown.end(), id) != v.Shown.end();
        preset.push_back(shown ? id : -id);
      }
      TVTHeader ph;
      if (!headers.AddPresetView(kFormName, name, v.Name, ph, preset, static_cast<int>(preset.size()) - 1, width))
        continue;
      ShowIdsVisible(ph, preset);
      KeepLegColumnsWide(ph, grid);
      headers.SaveView(kFormName, v.Name, name, ph, true);
    }
  }
  auto* views = new QMenu(btnView);
  views->setObjectName("pmnuViews");
  btnView->setMenu(views);
}

void TfrmOptionScanner::ShowViewOnGrid(QTreeWidget* grid, const TVTHeader& h) {
  QHeaderView* hv = grid->header();
  std::vector<std::pair<int, int>> order;  // display position, column
  for (int c = 0; c < grid->columnCount(); ++c) {
    const int at = h.IndexOfColumnId(ColumnIdOf(grid, c));
    if (at < 0) {
      grid->setColumnHidden(c, true);  // a column the view does not hold
      order.emplace_back(1000 + c, c);
      continue;
    }
    const TVTColumn& col = h.Columns[static_cast<std::size_t>(at)];
    grid->setColumnHidden(c, !col.Visible());
    if (col.Width > 0 && c > 0) grid->setColumnWidth(c, col.Width);
    order.emplace_back(col.Position, c);
  }
  std::stable_sort(order.begin(), order.end());
  for (int v = 0; v < static_cast<int>(order.size()); ++v)
    hv->moveSection(hv->visualIndex(order[static_cast<std::size_t>(v)].second), v);
  if (grid == vdtSearchResults) hv->resize(hv->sizeHint());  // the wrapped captions' height follows the widths
}

TVTHeader TfrmOptionScanner::HeaderOfGrid(QTreeWidget* grid) const {
  TVTHeader h = grid == vdtSearchResults ? tradeHeader_ : optionHeader_;
  const QHeaderView* hv = grid->header();
  for (int c = 0; c < grid->columnCount(); ++c) {
    const int at = h.IndexOfColumnId(ColumnIdOf(grid, c));
    if (at < 0) continue;
    TVTColumn& col = h.Columns[static_cast<std::size_t>(at)];
    col.SetVisible(!grid->isColumnHidden(c));
    if (!grid->isColumnHidden(c)) col.Width = grid->columnWidth(c);
    col.Position = hv->visualIndex(c);
  }
  return h;
}

void TfrmOptionScanner::ApplyView(const std::string& Name) {
  std::string& inUse = TradeMode ? tradeView_ : optionView_;
  if (Name.empty() || Name == inUse) return;
  QTreeWidget* grid = ModeGrid();
  const std::string gridName = grid->objectName().toStdString();
  TStringTreeHeaders& headers = StringTreeHeaders();
  if (!inUse.empty()) headers.SaveView(kFormName, inUse, gridName, HeaderOfGrid(grid), false);
  inUse = Name;
  TVTHeader& h = TradeMode ? tradeHeader_ : optionHeader_;
  TVTHeader loaded = h;
  if (headers.LoadView(kFormName, Name, gridName, loaded, [grid](const std::string& t) { return HeaderTextWidth(grid, t); }))
    h = loaded;
  ShowViewOnGrid(grid, h);
  FillViewsMenuFor(headers, kFormName, btnView, gridName, [this](QAction* a) { ApplyView(a->text().toStdString()); });
  SelectViewMenuItem(btnView, Name);
}

void TfrmOptionScanner::ConfigureView() {
  std::string& inUse = TradeMode ? tradeView_ : optionView_;
  QTreeWidget* grid = ModeGrid();
  if (!inUse.empty()) StringTreeHeaders().SaveView(kFormName, inUse, grid->objectName().toStdString(), HeaderOfGrid(grid), false);
  std::string chosen;
  if (!RunConfigureView(this, kFormName, inUse, chosen)) return;
  inUse.clear();
  ApplyView(chosen.empty() ? std::string(kDefaultViewName) : chosen);
}

// --- sorting --------------------------------------------------------------

void TfrmOptionScanner::SortResults(int column) {
  if (column <= 0) return;  // the first column carries no value
  int& sorted = TradeMode ? tradeSort_ : optionSort_;
  bool& ascending = TradeMode ? tradeAscending_ : optionAscending_;
  ascending = !(sorted == column && ascending);
  sorted = column;
  ModeGrid()->header()->setSortIndicatorShown(true);
  ModeGrid()->header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  ShowResults();
}

std::vector<int> TfrmOptionScanner::ResultOrder() const {
  const int n = TradeMode ? TradeResults.Count() : OptionResults.Count();
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  const int column = SortColumn();
  if (column <= 0) return order;
  const TMivoDisplayField field = ColumnTagToDisplayField(ColumnIdOf(ModeGrid(), column));
  const bool ascending = SortAscending();
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    int c = 0;
    if (TradeMode)
      c = TradeResults.GetResult(a)->Compare(field, *TradeResults.GetResult(b));
    else
      c = OptionResults.GetOption(a)->CompareByColumn(*OptionResults.GetOption(b), field);
    return ascending ? c < 0 : c > 0;
  });
  return order;
}

// --- offline filters --------------------------------------------------------

void TfrmOptionScanner::ApplyFiltersToAsset(TUnderlyingAsset& Asset) {
  Asset.ClearFilters();
  TOptionScanFilter record;
  for (int i = 0; i <= kOptionScanFilterCount; ++i) {
    record = TOptionScanFilter();
    if (!ReadFilterControls(i, record) || !record.Use) continue;
    TFilter f;
    f.Name = record.FilerName;
    f.Addition = record.Additional;
    f.Value = record.Value;
    f.Value1 = record.Value1;
    f.Value2 = record.Value2;
    f.Operator = std::atoi(OptionScanOperatorCode(record.Operator).c_str());
    Asset.AddFilter(f);
  }
  if (!TradeMode) {
    TFilter type;
    type.Name = "OptionType";
    type.Value = rbtnCalls->isChecked() ? 1 : rbtnPuts->isChecked() ? 2 : 0;
    Asset.AddFilter(type);
  }
}

}  // namespace mivo
