// The watch-list window's actions on a symbol: the action menu's items, the
// grid's context menu, the button cells, a double-click's chart pages, the
// notes of a quote, buying and selling, and the column views.
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "base/Dialogs.h"
#include "chartwindows/forms/ChartPageListingForm.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "core/GeneralUtils.h"
#include "database/MainDataModule.h"
#include "portfolio/PortfolioKinds.h"
#include "portfolio/PortfolioInterface.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/ConfigureViewForm.h"
#include "shell/forms/MainCommands.h"
#include "shell/kit/ViewMenus.h"
#include "watchlists/forms/DataOnDemandSettingsForm.h"
#include "watchlists/forms/NotesForm.h"
#include "watchlists/forms/WatchListForm.h"

namespace mivo {

namespace {
constexpr int kConfigureViewHelpContext = 2020;

struct TActionItem {
  TWatchListAction Action;
  const char* Name;  // the item's name after "mnu" / "pm"
  const char* Caption;
};
// The symbol items in the order of the "Actions for..." sub-menu.
constexpr TActionItem kSymbolItems[] = {
    {waPriceData, "PriceData", "Price Data"},
    {waFundamentalData, "FundamentalData", "Fundamental Data"},
    {waPriceChart, "PriceChart", "Price Chart"},
    {waVolatilityCharts, "VolatilityCharts", "Volatility Charts"},
    {waTradeAnalysis, "TradeAnalysis", "Trade Analysis"},
    {waOptionsChain, "OptionsChain", "Options Chain"},
    {waInformation, "Information", "Information"},
    {waNone, "Delete", "Delete"},
    {waNotes, "Notes", "Notes"},
    {waStockOverview, "StockOverview", "Stock Overview"},
};

int InstrumentOf(const TWatchListQuote& q) { return InstrumentTypeFromText(q.Symbol.Instrument); }
}  // namespace

TWatchListAction WatchListButtonAction(TMivoDisplayField Field) {
  switch (Field) {
    case mdfChartImage: return waPriceChart;
    case mdfVolatilityImage: return waVolatilityCharts;
    case mdfTradeAnalysisImage: return waTradeAnalysis;
    case mdfFundData: return waFundamentalData;
    case mdfPriceData: return waPriceData;
    case mdfOptionsChain: return waOptionsChain;
    case mdfNotes: return waNotes;
    case mdfCompanyProfileImage: return waCompanyProfile;
    case mdfRatings: return waRating;
    case mdfTradeBuy: return waBuy;
    case mdfTradeSell: return waSell;
    default: return waNone;
  }
}

void TfrmWatchList::BuildActions() {
  auto item = [this](QMenu* menu, const std::string& name, const char* caption, auto run) {
    auto* a = menu->addAction(caption);
    a->setObjectName(QString::fromStdString(name));
    connect(a, &QAction::triggered, this, run);
    return a;
  };
  // The action menu after "Save" and "Save As...".
  mnuDataOnDemand = popActions->addMenu("Data On Demand");
  mnuDataOnDemand->setObjectName("mnuDataOnDemand");
  mnuRegularDOD = item(mnuDataOnDemand, "mnuRegularDOD", "Regular DOD", [this] { StartRefresh(); });
  mnuAdvancedDOD = item(popActions, "mnuAdvancedDOD", "Advanced Data On Demand", [this] { btnAdvancedDOD->trigger(); });
  mnuActionsFor = popActions->addMenu("Actions for ...");
  mnuActionsFor->setObjectName("mnuActionsFor");
  for (const TActionItem& i : kSymbolItems) {
    const std::string name = std::string("mnu") + i.Name;
    if (i.Action == waNone)
      mnuDelete = item(mnuActionsFor, name, i.Caption, [this] { DeleteFocusedQuote(); });
    else
      ActionItems[i.Action] = item(mnuActionsFor, name, i.Caption, [this, a = i.Action] { RunAction(a); });
  }
  mnuPrint = item(popActions, "mnuPrint", "Print", [this] { Print(); });
  mnuImportExport = item(popActions, "mnuImportExport", "Import and Export...", [this] { ImportExport(); });
  mnuConfigureView = item(popActions, "mnuConfigureView", "Configure View...", [this] { ConfigureView(); });
  mnuHelp = item(popActions, "mnuHelp", "Help", [] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(kWatchListHelpContext);
  });
  mnuSetMarket = item(popActions, "mnuSetMarket", "Set Market", [] {});
  mnuSetMarket->setVisible(false);
  ActionItems[waBuy] = item(popActions, "mnuBuy", "Buy", [this] { RunAction(waBuy); });
  ActionItems[waSell] = item(popActions, "mnuSell", "Sell", [this] { RunAction(waSell); });

  // The grid's context menu.
  popQuotes = new QMenu(this);
  popQuotes->setObjectName("popQuotes");
  for (const TActionItem& i : kSymbolItems) {
    if (i.Action == waStockOverview) continue;
    const std::string name = std::string("pm") + i.Name;
    if (i.Action == waNone)
      pmDelete = item(popQuotes, name, i.Caption, [this] { DeleteFocusedQuote(); });
    else
      ContextItems[i.Action] = item(popQuotes, name, i.Caption, [this, a = i.Action] { RunAction(a); });
  }
  pmGroup = popQuotes->addMenu("Group");
  pmGroup->setObjectName("pmGroup");
  pmGroup->addActions({mnuGroupAdd, mnuGroupInsert, mnuGroupDelete, mnuGroupRename});
  ContextItems[waBuy] = item(popQuotes, "pmBuy", "Buy", [this] { RunAction(waBuy); });
  ContextItems[waSell] = item(popQuotes, "pmSell", "Sell", [this] { RunAction(waSell); });
  vdtQuotes->setDragDropMode(QAbstractItemView::DragDrop);
  vdtQuotes->setDefaultDropAction(Qt::MoveAction);
  vdtQuotes->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(vdtQuotes, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    UpdateContextMenu();
    popQuotes->popup(vdtQuotes->viewport()->mapToGlobal(At));
  });

  SymbolDownloader = std::make_unique<TSymbolDownloader>();
  CollectChartFiles(ChartPageFiles, "*.mcp", (MainProgramFolder() / "Chart Pages").string(), true, true,
                    MainProgramFolder().string());
}

TWatchListQuote* TfrmWatchList::FocusedQuote() const {
  const TWatchListModel::TRow* row = Model->RowAt(vdtQuotes->currentIndex());
  return row ? row->Quote : nullptr;
}

void TfrmWatchList::UpdateActionMenu() {
  TWatchListQuote* q = FocusedQuote();
  const int kind = q ? InstrumentOf(*q) : -1;
  mnuSave->setEnabled(WatchList->IsModified());
  mnuDelete->setEnabled(q != nullptr);
  for (TWatchListAction a : {waPriceData, waFundamentalData, waPriceChart, waInformation, waBuy, waSell})
    ActionItems[a]->setEnabled(q != nullptr);
  ActionItems[waVolatilityCharts]->setEnabled(kind == itStock);
  ActionItems[waTradeAnalysis]->setEnabled(kind == itStock);
  ActionItems[waOptionsChain]->setEnabled(kind == itStock || kind == itIndex);
  mnuActionsFor->setEnabled(q != nullptr);
  mnuActionsFor->setTitle(q ? QString::fromStdString("Actions for \"" + q->Symbol.Symbol + "\"")
                            : QString("Actions for ..."));
  for (QAction* a : {mnuHelp, mnuSave, mnuSaveAs, mnuPrint, mnuConfigureView}) a->setVisible(true);
}

void TfrmWatchList::UpdateContextMenu() {
  TWatchListQuote* q = FocusedQuote();
  const int kind = q ? InstrumentOf(*q) : -1;
  pmDelete->setEnabled(q != nullptr);
  for (TWatchListAction a : {waPriceData, waFundamentalData, waPriceChart, waInformation})
    ContextItems[a]->setEnabled(q != nullptr);
  for (TWatchListAction a : {waVolatilityCharts, waTradeAnalysis, waOptionsChain})
    ContextItems[a]->setEnabled(kind == itStock || kind == itIndex);
  UpdateGroupMenu();
}

void TfrmWatchList::RunAction(TWatchListAction Action) {
  TWatchListQuote* q = FocusedQuote();
  if (!q) return;
  const TSymbolRec record = q->Symbol;
  const int kind = InstrumentOf(*q);
  const bool optionable = kind == itStock || kind == itIndex || kind == itRoot;
  switch (Action) {
    case waPriceData: TGlobalForms::OpenPriceData(record); return;
    case waFundamentalData:
    case waStockOverview: TGlobalForms::OpenFundamentalDetail(record); return;
    case waPriceChart: {
      // The visible rows, in grid order, to step through.
      TChartListItemList list;
      int index = -1;
      for (TWatchListQuote* v : VisibleQuotes()) {
        if (v == q) index = list.Count();
        list.Add(std::make_unique<TChartListItem>(v->Symbol));
      }
      TGlobalForms::OpenChart(record, "", KelvarnSettings()->GetDefaultChartTemplate(), "", "", 0, -1, nullptr, -1,
                              0, 0, &list, index);
      return;
    }
    case waVolatilityCharts:
      if (kind == itStock)
        TGlobalForms::OpenVolatilityChart(record);
      else
        MessageDlg("Please select a Stock instrument type.", mtInformation, {mbOK});
      return;
    case waTradeAnalysis:
      if (optionable)
        TPortfolioInterface::Instance().ShowSymbolOptionAnalysis(record, "CrossTab");
      else
        MessageDlg("Please select a Stock instrument type.", mtInformation, {mbOK});
      return;
    case waOptionsChain:
      if (optionable)
        TPortfolioInterface::Instance().ShowOptionQuotes(record.Symbol, record.Exchange, record.Occurrence);
      else
        MessageDlg("Please select an optionable instrument type.", mtInformation, {mbOK});
      return;
    case waInformation:
      if (ChartActionHooks().ShowSymbolInformation) ChartActionHooks().ShowSymbolInformation(record);
      return;
    case waCompanyProfile: TGlobalForms::OpenCompanyProfile(0, record); return;
    case waRating:
      if (WatchListHooks().RateSymbol) WatchListHooks().RateSymbol(record);
      return;
    case waNotes: EditNotes(*q); return;
    case waBuy:
    case waSell: {
      TTradeItem item;
      item.Symbol = record;
      item.Quantity = 1;
      item.Action = Action == waBuy ? kTradeActionBuy : kTradeActionSell;
      item.Price1 = item.Price2 = 0;
      // The broker integration takes the order when it is there; else the
      // trade is entered as a transaction of the portfolios.
      if (FrameCommandHooks().PlaceTrade)
        FrameCommandHooks().PlaceTrade({item});
      else
        TPortfolioInterface::Instance().NewTransaction(nullptr, 0, 0, record, "", Action == waBuy ? ttBuy : ttSell,
                                                       Today(), false, true, true);
      return;
    }
    case waNone: return;
  }
}

void TfrmWatchList::EditNotes(TWatchListQuote& Quote) {
  TfrmNotes notes(this);
  notes.setWindowTitle(QString::fromStdString("Notes:  " + Quote.Symbol.Symbol + " - " + Quote.Symbol.Description));
  notes.SetText(Quote.Notes);
  if (notes.exec() != QDialog::Accepted) return;
  const std::string text = notes.GetText();
  if (text == Quote.Notes) return;
  Quote.Notes = text;
  WatchList->Modified = true;
  btnSave->setEnabled(true);
  vdtQuotes->viewport()->update();
}

void OpenQuoteChartPages(const TChartItemList& Pages, const TSymbolRec& Symbol, QWidget* Parent,
                         const std::function<void()>& PriceChart, IObserver* Observer) {
  int count = 0;
  const int first = Pages.FindBySymbol(Symbol.Symbol, Symbol.Exchange, Symbol.Occurrence, count);
  if (count == 0 || first < 0) {
    PriceChart();
    return;
  }
  const TChartItem* page = Pages.GetItem(first);
  if (count == 1) {
    TGlobalForms::OpenChartFile(page->FileName, page->Name);
    return;
  }
  TfrmChartPageListing listing(Parent);
  listing.Attach(Observer);
  const int result = listing.ShowForSymbol(Symbol.Symbol, Symbol.Exchange, Symbol.Occurrence);
  listing.Detach(Observer);
  if (result == mrYes) TGlobalForms::OpenChartFile(listing.FileName, listing.Title);
}

void TfrmWatchList::OpenChartPages() {
  TWatchListQuote* q = FocusedQuote();
  if (!q) return;
  OpenQuoteChartPages(ChartPageFiles, q->Symbol, this, [this] { RunAction(waPriceChart); }, this);
}

bool TfrmWatchList::GridMouse(QEvent* Event) {
  auto* mouse = static_cast<QMouseEvent*>(Event);
  const QModelIndex at = vdtQuotes->indexAt(mouse->position().toPoint());
  const bool button = at.isValid() && Model->RowAt(at) && IsWatchListButtonField(FieldOfColumn(at.column()));
  if (Event->type() == QEvent::MouseButtonDblClick) {
    // A double-click on a quote row's text opens its chart pages.
    if (mouse->button() == Qt::LeftButton && at.isValid() && Model->RowAt(at) && !button) {
      vdtQuotes->setCurrentIndex(at);
      QMetaObject::invokeMethod(this, [this] { OpenChartPages(); }, Qt::QueuedConnection);
      return true;
    }
    return false;
  }
  if (Event->type() == QEvent::MouseButtonPress) {
    if (!button && mouse->button() != Qt::RightButton) return false;
    PressedCell = at;
    if (FieldOfColumn(at.column()) == mdfRatings) {
      RatingRow = at.row();
      vdtQuotes->setAllColumnsShowFocus(false);
    }
    vdtQuotes->setSelectionMode(QAbstractItemView::SingleSelection);
    vdtQuotes->setDragEnabled(false);
    vdtQuotes->viewport()->update();
    return false;
  }
  // A release.
  const QModelIndex pressed = PressedCell;
  PressedCell = QModelIndex();
  RatingRow = -1;
  vdtQuotes->setAllColumnsShowFocus(true);
  vdtQuotes->setSelectionMode(QAbstractItemView::ExtendedSelection);
  vdtQuotes->setDragEnabled(true);
  vdtQuotes->viewport()->update();
  if (mouse->button() == Qt::LeftButton && pressed.isValid() && at.isValid() && at.row() == pressed.row() &&
      at.parent() == pressed.parent() && button) {
    const TWatchListAction action = WatchListButtonAction(FieldOfColumn(at.column()));
    // After the view has finished with the click: the action may open a dialog.
    QMetaObject::invokeMethod(this, [this, action] { RunAction(action); }, Qt::QueuedConnection);
  }
  return false;
}

void TfrmWatchList::AdvancedDataOnDemand() {
  TSymbolDownloader& downloader = *SymbolDownloader;
  if (downloader.Busy) return;
  downloader.Symbols.Clear();
  for (int g = 0; g < WatchList->Groups.Count(); ++g) {
    const TQuoteGroup& group = *WatchList->Groups.GetItem(g);
    for (int q = 0; q < group.Quotes.Count(); ++q)
      downloader.Symbols.Add(new TDownloadSymbol(group.Quotes.GetItem(q)->Symbol));
  }
  TfrmDataOnDemandSettings settings(this);
  if (settings.exec() != QDialog::Accepted) return;
  downloader.IncludeImpliedVolatility = settings.GetUpdateIVAGs();
  bool metaStock = false;
  if (settings.GetUpdateMetaStock()) {
    const auto& databases = KelvarnSettings()->GetDatabases();
    for (std::size_t i = 1; i < databases.size() && !metaStock; ++i)
      metaStock = databases[i] && databases[i]->FormatName == "MetaStock";
    if (!metaStock)
      MessageDlg(GlobalProperties()->ProductTitle +
                     " was unable to locate a Metastock database.\rA Metastock database can be created on the "
                     "Database tab of the Application Settings.",
                 mtInformation, {mbOK});
  }
  downloader.DistributeAfter = metaStock;
  downloader.IncludeOptions = settings.GetUpdateOptions();
  downloader.Start();
}

void TfrmWatchList::ConfigureView() {
  SaveCurrentView();
  TfrmConfigureView dialog(this, &StringTreeHeaders());
  dialog.setProperty("HelpContext", kConfigureViewHelpContext);
  dialog.SetFormName(kWatchListTreeName);
  dialog.SetGridName("vdtQuotes");
  dialog.SetViewName(CurrentView);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string chosen = dialog.GetViewName();
  if (chosen != CurrentView) {
    WatchList->Modified = true;
    btnSave->setEnabled(true);
  }
  CurrentView.clear();
  SelectView(chosen);
}

}  // namespace mivo
