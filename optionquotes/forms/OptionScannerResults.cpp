// The option scanner window's runs and results: the symbols to scan, the
// online scan with its time-out continuation, the offline scan stepped by a
// timer, and the two result grids (options, and owner-drawn trades).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/MivoConstants.h"
#include "database/SymbolsDatabaseUnit.h"
#include "online/OptionScanThread.h"
#include "optionquotes/OptionScanResultRows.h"
#include "optionquotes/ProfitLinesFile.h"
#include "options/OptionTransactions.h"
#include "options/StrategyScanner.h"
#include "options/UnderlyingAssets.h"
#include "portfolio/PortfolioInterface.h"
#include "optionquotes/forms/OptionScannerForm.h"
#include "platform/Registry.h"
#include "platform/SystemUtils.h"
#include "scanner/ScannerResults.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/kit/RememberedDialogs.h"
#include "watchlists/WatchListUnit.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

const std::vector<int>& kOptionColumns = OptionScanResultColumns();
const std::vector<int>& kTradeColumns = TradeScanResultColumns();
const QColor kOptionEven(227, 234, 238), kTradeEven(198, 231, 249), kTradeOdd(99, 190, 239);
constexpr int kResultRole = Qt::UserRole + 1;

std::string Caption(int id) {
  if (id == 81) return std::string();
  const std::string c = StringTreeHeaders().GetColumnCaption(id);
  return c;
}

void SetUpGrid(QTreeWidget* grid, const std::vector<int>& ids) {
  grid->setRootIsDecorated(false);
  grid->setUniformRowHeights(true);
  grid->setColumnCount(static_cast<int>(ids.size()));
  QStringList captions;
  for (int id : ids) captions << Q(Caption(std::abs(id)));
  grid->setHeaderLabels(captions);
  for (int c = 0; c < static_cast<int>(ids.size()); ++c) {
    grid->setColumnHidden(c, ids[static_cast<std::size_t>(c)] < 0);
    grid->headerItem()->setData(c, Qt::UserRole, std::abs(ids[static_cast<std::size_t>(c)]));
  }
  grid->setColumnWidth(0, 30);
  grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->setSortingEnabled(false);
}

// Trade rows: one line per leg in Construction and Buy IV Sell IV, the
// strategy word-wrapped, every other cell one centred line cut with an ellipsis.
class TTradeCellDelegate : public QStyledItemDelegate {
public:
  explicit TTradeCellDelegate(QTreeWidget* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int id = grid_->headerItem()->data(index.column(), Qt::UserRole).toInt();
    const TMivoDisplayField field = ColumnTagToDisplayField(id);
    const bool selected = option.state & QStyle::State_Selected;
    const int row = index.row();
    p->fillRect(option.rect, selected ? option.palette.highlight() : QBrush(row % 2 ? kTradeOdd : kTradeEven));
    p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    const QRect r = option.rect.adjusted(2, 0, -2, 0);
    const QString text = index.data().toString();
    if (field == mdfStrategy) {
      const QRect need = p->fontMetrics().boundingRect(r, Qt::TextWordWrap, text);
      const int flags = Qt::TextWordWrap | (need.height() < grid_->header()->height() ? Qt::AlignVCenter : Qt::AlignTop);
      p->drawText(r, flags, text);
    } else if (field == mdfConstruction) {
      p->drawText(r, Qt::AlignLeft | Qt::AlignTop, text);
    } else if (field == mdfBuyIvSellIv) {
      p->drawText(r, Qt::AlignHCenter | Qt::AlignTop, text);
    } else if (id == 208) {
      p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
      p->drawText(r, Qt::AlignCenter, p->fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
    }
  }

private:
  QTreeWidget* grid_;
};

// Word-wrapped captions with "|" as a line break, the header as high as the
// highest plus 4 (at least 20).
class TWrappedHeader : public QHeaderView {
public:
  explicit TWrappedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
  QSize sizeHint() const override {
    QSize s = QHeaderView::sizeHint();
    int high = 0;
    for (int c = 0; c < count(); ++c) {
      QString text = model()->headerData(c, Qt::Horizontal).toString();
      text.replace('|', '\n');
      const QRect room(0, 0, std::max(8, sectionSize(c) - 4), 1000);
      high = std::max(high, fontMetrics().boundingRect(room, Qt::TextWordWrap | Qt::AlignHCenter, text).height());
    }
    s.setHeight(std::max(20, high + 4));
    return s;
  }

protected:
  void paintSection(QPainter* p, const QRect& rect, int index) const override {
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = index;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, p, this);
    QString text = model()->headerData(index, Qt::Horizontal).toString();
    text.replace('|', '\n');
    p->drawText(rect.adjusted(2, 0, -2, 0), Qt::TextWordWrap | Qt::AlignCenter, text);
  }
};

}  // namespace

void TfrmOptionScanner::BuildResultGrids() {
  vstOptionScanResults = new QTreeWidget(tsOptionResults);
  vstOptionScanResults->setObjectName("vstOptionScanResults");
  (new QVBoxLayout(tsOptionResults))->addWidget(vstOptionScanResults);
  SetUpGrid(vstOptionScanResults, kOptionColumns);
  vdtSearchResults = new QTreeWidget(tsTradeResults);
  vdtSearchResults->setObjectName("vdtSearchResults");
  vdtSearchResults->setHeader(new TWrappedHeader(vdtSearchResults));
  (new QVBoxLayout(tsTradeResults))->addWidget(vdtSearchResults);
  SetUpGrid(vdtSearchResults, kTradeColumns);
  vdtSearchResults->setColumnWidth(3, 130);  // Strategy
  vdtSearchResults->setColumnWidth(4, 180);  // Construction, one line a leg
  vdtSearchResults->header()->setSectionsClickable(true);
  vdtSearchResults->setItemDelegate(new TTradeCellDelegate(vdtSearchResults));
  connect(vdtSearchResults, &QTreeWidget::currentItemChanged, this, [this] {
    KeepOneUnderlyingSelected();
    UpdateActionsFor();
  });
  connect(vstOptionScanResults, &QTreeWidget::currentItemChanged, this, [this] { UpdateActionsFor(); });
  connect(vdtSearchResults, &QTreeWidget::itemSelectionChanged, this, [this] { KeepOneUnderlyingSelected(); });
  connect(vdtSearchResults, &QTreeWidget::itemDoubleClicked, this, [this] { TradeAnalysis(); });
  connect(btnTradeAnalysis, &QAction::triggered, this, [this] { TradeAnalysis(); });
  connect(mitmSaveScanResults, &QAction::triggered, this, [this] { SaveScanResults(); });
  connect(mitmSave, &QAction::triggered, this, [this] { SaveScan(); });
  connect(btnSave, &QAction::triggered, this, [this] { SaveScan(); });
  connect(mitmSaveAs, &QAction::triggered, this, [this] { SaveScanAs(); });
  connect(btnStop, &QAction::triggered, this, [this] { StopOffline(); });
  BuildResultMenus();
  InitGridViews();
  Timer2 = new QTimer(this);
  Timer2->setObjectName("Timer2");
  Timer2->setInterval(250);
  connect(Timer2, &QTimer::timeout, this, [this] { OfflineStep(); });
}

void TfrmOptionScanner::BuildSearchOnList(QWidget* page) {
  vstSearchOn = new QTreeWidget(page);
  vstSearchOn->setObjectName("vstSearchOn");
  vstSearchOn->setRootIsDecorated(false);
  vstSearchOn->setHeaderLabels({"", Q(Caption(2)), Q(Caption(80)), Q(Caption(12))});
  vstSearchOn->setColumnHidden(0, true);
  vstSearchOn->header()->setStretchLastSection(true);
  page->layout()->addWidget(vstSearchOn);
  BuildChart(page);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setSingleShot(true);
  Timer1->setInterval(250);
  connect(vstSearchOn, &QTreeWidget::currentItemChanged, this, [this] {
    Timer1->stop();
    if (vstSearchOn->currentItem()) Timer1->start();
  });
  connect(Timer1, &QTimer::timeout, this, [this] {
    const int row = vstSearchOn->indexOfTopLevelItem(vstSearchOn->currentItem());
    if (TSymbolData* d = SymbolsToScan.GetItem(row)) SelectUnderlying(d->GetSymbolRec());
  });
  vstSearchOn->installEventFilter(this);
  for (QRadioButton* r : {rbtnSingle, rbtnWatchList, rbtnScanResult, rbtnExchanges})
    connect(r, &QRadioButton::clicked, this, [this] { ChooseSymbolSource(); });
  connect(cbxCountry, &QComboBox::activated, this, [this] { ChooseSymbolSource(); });
}

void TfrmOptionScanner::ChooseSymbolSource() {
  SymbolsToScan.Clear();
  if (rbtnSingle->isChecked()) {
    TSymbolRec rec;
    FrameSymbolLookup1->GetSymbolRec(rec);
    if (!rec.Symbol.empty()) SymbolsToScan.Add(TSymbolData::CreateFromRec(rec));
  } else if (rbtnWatchList->isChecked() || rbtnScanResult->isChecked()) {
    const bool quoteList = rbtnWatchList->isChecked();
    LoadScanSymbols(SymbolsToScan, (quoteList ? beWatchList : beScanResults)->text().toStdString(), quoteList);
    if (quoteList && SymbolsDatabase)
      for (int i = 0; i < SymbolsToScan.Count(); ++i) {
        TSymbolData* d = SymbolsToScan.GetItem(i);
        if (!d->Exchange.empty() && !d->Instrument.empty()) continue;
        TSymbolRec rec = d->GetSymbolRec();
        if (SymbolsDatabase->CompleteSymbolRec(rec)) d->SetSymbolRec(rec);
      }
  } else if (rbtnExchanges->isChecked() && SymbolsDatabase) {
    TSymbolListEx stocks;
    try {
      SymbolsDatabase->SearchSymbols(stocks, 0, true, false, "", "Stock", cbxCountry->currentText().toStdString(),
                                     "All", MarketFullyListed ? 0 : 10);
    } catch (const std::exception&) {
      stocks.Clear();
    }
    for (int i = 0; i < stocks.Count(); ++i) SymbolsToScan.Add(stocks.TSymbolList::GetItem(i)->Clone());
  }
  if (!rbtnExchanges->isChecked()) MarketFullyListed = false;
  FillSymbolList();
}

void TfrmOptionScanner::FillSymbolList() {
  const QSignalBlocker quiet(vstSearchOn);
  vstSearchOn->clear();
  for (int i = 0; i < SymbolsToScan.Count(); ++i) {
    const TSymbolData* d = SymbolsToScan.GetItem(i);
    auto* item = new QTreeWidgetItem(vstSearchOn, {QString(), Q(d->Symbol), Q(d->Exchange), Q(d->Description)});
    for (int c = 0; c < 4; ++c) item->setBackground(c, i % 2 ? QColor(Qt::white) : kOptionEven);
  }
  if (SymbolsToScan.Count() > 0) SelectUnderlying(SymbolsToScan.GetItem(0)->GetSymbolRec());
}

void TfrmOptionScanner::SetTradeRowHeight(int legs) {
  TradeRowHeight = QFontMetrics(vdtSearchResults->font()).height() * std::max(1, legs) + 4;
}

void TfrmOptionScanner::StartScan() {
  if (Worker_ || offlineRunning_) return;
  StartSymbol.clear();
  std::string document;
  if (!RequestXML(document)) return;
  if ((TradeMode ? TradeResults.Count() : OptionResults.Count()) > 0) {
    const int answer = MessageDlgDontAskReg(
        "Current results will be overwritten.  Do you want to continue?", mtConfirmation, {mbYes, mbNo}, 0,
        platform::kCurrentUserRoot, KelvarnSettings()->BaseKey() + "Dialogs",
        TradeMode ? "TradeScanResults" : "OptionScanResults", "Don't ask me this again");
    if (answer != mrYes && answer != 0) return;
  }
  PageControl1->setCurrentWidget(TradeMode ? tsTradeResults : tsOptionResults);
  (TradeMode ? vdtSearchResults : vstOptionScanResults)->clear();
  if (ScanOnline)
    StartOnlineScan(document);
  else
    StartOfflineScan();
}

void TfrmOptionScanner::StartOnlineScan(const std::string& document) {
  auto* worker = new TMivoOptionScanThread(true);
  worker->AccountName = KelvarnSettings()->GetLoginID(false);
  worker->Password = KelvarnSettings()->GetLoginPassword(false);
  worker->UniqueID = platform::GetSystemDriveSerial();
  worker->RequestXML = document;
  worker->StrategyMode = TradeMode;
  worker->MergeMode = ContinueScan;
  worker->SortKind = cbxSortBy->currentData().toInt();
  worker->ResultLimit = sedtReturn->value();
  // The worker fills lists of its own and hands them over here, on the main
  // thread; a closed window clears this before the worker ends.
  worker->OnTerminate = [this](TMivoThread* t) { ScanDone(*static_cast<TMivoOptionScanThread*>(t)); };
  Worker_ = worker;
  if (!worker->MergeMode) {
    OptionResults.Clear();
    TradeResults.Clear();
  }
  btnStart->setEnabled(false);
  RequestId = GlobalProperties()->NextSequenceNumber();
  RemoteActions.Log({2, RequestId, false, GetDescription(), "Scan", "", 0});
  gifScanningAction->setVisible(true);
  worker->Resume();
}

void TfrmOptionScanner::ScanDone(TMivoOptionScanThread& w) {
  Worker_ = nullptr;
  btnStart->setEnabled(true);
  ContinueScan = false;
  gifScanningAction->setVisible(false);
  LogRemoteAction({3, RequestId, w.Failed, "", "", w.ErrorMessage, w.ErrorCode});
  w.HandOverOptions(OptionResults);
  w.HandOverStrategies(TradeResults);
  ShowResults();
  StartSymbol.clear();
  if (w.ErrorCode == -101) {
    const std::string advice =
        "Try reducing the number of underlying stocks you are trying to scan and/or \rapplying option filters to "
        "reduce the number of options being used when analyzing trades.";
    if (w.TotalCount > 0) {
      const std::string text = "The Scan has timed out on the server.\r\r" +
                               Format("%d out of %d stocks were successfully scanned.\r\r", w.ScannedCount,
                                      w.TotalCount) +
                               advice + "\r\rDo you want to continue to search for trades on the remaining symbols?";
      ContinueScan = MessageDlg(text, mtConfirmation, {mbYes, mbNo}) == mrYes;
    } else {
      MessageDlg("The Scan has timed out on the server.\r\r" + advice, mtInformation, {mbOK});
    }
    if (ContinueScan) StartSymbol = w.ContinuationSymbol;
  }
  // Any other failure (no connection, an HTTP status, a service code) is
  // said once with its reason; the grids keep what came, the status bar no count.
  if (w.Failed && w.ErrorCode != -101) {
    if (TGlobalForms::MainForm()) TGlobalForms::MainForm()->ShowStatus(1, "Scan failed");
    const std::string reason = !w.ErrorMessage.empty() ? w.ErrorMessage
                               : w.ErrorCode != 0 ? "The scan service answered with code " + std::to_string(w.ErrorCode) + "."
                                                  : std::string("The scan service did not answer.");
    MessageDlg("The scan failed:\r\r" + reason, mtInformation, {mbOK});
  }
  if (ContinueScan) {
    std::string document;
    if (RequestXML(document)) {
      StartOnlineScan(document);
      return;
    }
    ContinueScan = false;
  }
}

void TfrmOptionScanner::StartOfflineScan() {
  OfflineIndex = 0;
  offlineRunning_ = true;
  offlineWaiting_.clear();
  offlineRetry_.clear();
  btnStart->setVisible(false);
  btnStop->setVisible(true);
  stopRequested_ = false;
  TradeResults.Clear();
  OptionResults.Clear();
  gifScanningAction->setVisible(true);
  Timer2->start();
}

void TfrmOptionScanner::StopOffline() {
  stopRequested_ = true;
  if (scanner_) scanner_->Cancelled = true;  // a strategy line under way stops too
}

bool TfrmOptionScanner::OfflineDataCame(std::int32_t Kind, const TSymbolRec& Symbol) {
  const bool ended = Kind == 203 || Kind == 204 || Kind == 205 || (Kind >= 65 && Kind <= 67);
  if (!ended) return false;
  const auto at = std::find_if(offlineWaiting_.begin(), offlineWaiting_.end(),
                               [&](const TSymbolRec& w) { return SameSymbol(w, Symbol); });
  if (at == offlineWaiting_.end()) return false;
  offlineRetry_.push_back(*at);
  offlineWaiting_.erase(at);
  return true;
}

void TfrmOptionScanner::OfflineStep() {
  auto idle = [this] {
    btnStart->setVisible(true);
    btnStop->setVisible(false);
    gifScanningAction->setVisible(false);
  };
  const bool listDone = OfflineIndex >= SymbolsToScan.Count();
  // The list is through: the scan still waits for the data it asked for,
  // unless stopped.
  if (listDone && (stopRequested_ || (offlineWaiting_.empty() && offlineRetry_.empty()))) {
    idle();
    Timer2->stop();
    offlineRunning_ = false;
    offlineWaiting_.clear();
    offlineRetry_.clear();
    RestoreChartedUnderlying();
    ShowResults();
    return;
  }
  if (listDone && offlineRetry_.empty()) return;  // waiting, one tick after another
  TSymbolRec symbol;
  const bool retry = !offlineRetry_.empty() && !stopRequested_;
  if (retry) {
    symbol = offlineRetry_.front();
    offlineRetry_.erase(offlineRetry_.begin());
  } else {
    symbol = SymbolsToScan.GetItem(OfflineIndex)->GetSymbolRec();
    ++OfflineIndex;
  }
  Timer2->stop();  // the step lets events run; no tick may start another inside it
  QApplication::processEvents();
  if (stopRequested_) {
    idle();  // the remaining symbols pass one a tick, unscanned
  } else {
    ScannedOffline.push_back(symbol.Symbol);
    offlineRetrying_ = retry;
    if (OnOfflineSymbol)
      OnOfflineSymbol(*this, symbol);
    else
      ScanNextSymbolOffline(symbol);
    offlineRetrying_ = false;
    ShowResults();
  }
  Timer2->start();
}

void TfrmOptionScanner::ShowResults() {
  if (TradeMode) {
    if (TGlobalForms::MainForm())
      TGlobalForms::MainForm()->ShowStatus(1, std::to_string(TradeResults.Count()) + " trades found");
    vdtSearchResults->clear();
    for (int i : ResultOrder()) {
      const TScanResult& r = *TradeResults.GetResult(i);
      auto* item = new QTreeWidgetItem(vdtSearchResults);
      item->setData(0, kResultRole, i);
      const std::vector<std::string> texts = TradeScanResultTexts(r);
      for (int c = 1; c < static_cast<int>(texts.size()); ++c) item->setText(c, Q(texts[static_cast<std::size_t>(c)]));
      item->setSizeHint(0, QSize(0, TradeRowHeight));
    }
    UpdateActionsFor();
  } else {
    if (TGlobalForms::MainForm())
      TGlobalForms::MainForm()->ShowStatus(1, std::to_string(OptionResults.Count()) + " options found");
    vstOptionScanResults->clear();
    const std::vector<int> order = ResultOrder();
    for (std::size_t row = 0; row < order.size(); ++row) {
      const int i = order[row];
      TOptionBase& o = *OptionResults.GetOption(i);
      auto* item = new QTreeWidgetItem(vstOptionScanResults);
      item->setData(0, kResultRole, i);
      const std::vector<std::string> texts = OptionScanResultTexts(o);
      for (int c = 1; c < static_cast<int>(texts.size()); ++c) {
        item->setText(c, Q(texts[static_cast<std::size_t>(c)]));
        item->setBackground(c, row % 2 ? QColor(Qt::white) : kOptionEven);
      }
    }
    UpdateActionsFor();
  }
}

void TfrmOptionScanner::KeepOneUnderlyingSelected() {
  QTreeWidgetItem* focused = vdtSearchResults->currentItem();
  if (!focused) return;
  const TScanResult* f = TradeResults.GetResult(focused->data(0, kResultRole).toInt());
  if (!f) return;
  const QSignalBlocker quiet(vdtSearchResults);
  for (QTreeWidgetItem* item : vdtSearchResults->selectedItems()) {
    const TScanResult* r = TradeResults.GetResult(item->data(0, kResultRole).toInt());
    if (r && !SameText(r->AssetRec.Symbol, f->AssetRec.Symbol)) item->setSelected(false);
  }
  vdtSearchResults->viewport()->update();
}

std::vector<const TScanResult*> TfrmOptionScanner::SelectedTrades() const {
  std::vector<const TScanResult*> list;
  for (int row = 0; row < vdtSearchResults->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = vdtSearchResults->topLevelItem(row);
    if (!item->isSelected()) continue;
    if (const TScanResult* r = TradeResults.GetResult(item->data(0, kResultRole).toInt())) list.push_back(r);
  }
  return list;
}

void TfrmOptionScanner::TradeAnalysis() {
  if (!TradeMode) return;
  if (QTreeWidgetItem* focused = vdtSearchResults->currentItem(); focused && !focused->isSelected())
    focused->setSelected(true);
  std::vector<const TScanResult*> trades = SelectedTrades();
  if (trades.size() > 6) trades.resize(6);
  if (trades.empty()) {
    ShowMessage("Please select trade");
    return;
  }
  std::vector<std::unique_ptr<TOptionTradeDetail>> details;
  for (const TScanResult* r : trades) details.push_back(BuildTradeDetail(*r));
  std::vector<TTradeDetailBase*> others;
  for (std::size_t i = 1; i < details.size(); ++i) others.push_back(details[i].get());
  std::string start;
  if (!chkUseLastDate->isChecked())
    start = Format("%s|%s", SymbolRecToShortKey(trades[0]->AssetRec).c_str(),
                   FormatDateTime("yyyymmdd", static_cast<TDateTime>(ControlsView().SearchDate)).c_str());
  LastAnalysed = static_cast<int>(details.size());
  if (OnTradeAnalysis) {
    OnTradeAnalysis(*details[0], others, start);
    return;
  }
  TPortfolioInterface::Instance().ShowOptionAnalysis(*details[0], "Charts", true, others, start);
}

void TfrmOptionScanner::UpdateActionsFor() {
  std::string name;
  if (TradeMode) {
    if (QTreeWidgetItem* item = vdtSearchResults->currentItem())
      if (const TScanResult* r = TradeResults.GetResult(item->data(0, kResultRole).toInt())) name = r->AssetRec.Symbol;
  } else if (QTreeWidgetItem* item = vstOptionScanResults->currentItem()) {
    if (TOptionBase* o = OptionResults.GetOption(item->data(0, kResultRole).toInt())) name = o->Symbol;
  }
  mitmActionsFor->setTitle(name.empty() ? QString("Actions for ...") : Q("Actions for \"" + name + "\""));
  mitmActionsFor->setEnabled(!name.empty());
  for (QAction* a : mitmActionsFor->actions()) a->setEnabled(!name.empty());
  mitmBuy->setEnabled(!name.empty());
  mitmSell->setEnabled(!name.empty());
}

void TfrmOptionScanner::ScanNextSymbolOffline(const TSymbolRec& symbol) {
  try {
    TUnderlyingAsset* asset = UnderlyingAssets().FindOrCreateAsset(symbol, true, false);
    if (!asset || asset->Underlyings.Count() == 0) return;  // nothing local for it: the symbol passes unscanned
    // The visited underlying becomes the current one; the chart stays.
    CurrentSymbol = symbol;
    CurrentUnderlying = asset;
    if (!asset->OptionsLoaded) asset->LoadOptions();
    // Stale or missing local data is asked for and the symbol waits for it;
    // once it is in (or the request ended) the symbol is scanned with what is held.
    if (!offlineRetrying_ && ChainNeedsData(*asset) && RequestUnderlyingData()) {
      if (std::none_of(offlineWaiting_.begin(), offlineWaiting_.end(),
                       [&](const TSymbolRec& w) { return SameSymbol(w, symbol); }))
        offlineWaiting_.push_back(symbol);
      return;
    }
    if (!scanner_) scanner_ = std::make_unique<TStrategyScanner>();
    TStrategyScanner& scan = *scanner_;
    scan.ResultLimit = sedtReturn->value();
    scan.RankOrder = cbxSortBy->currentData().toInt();
    scan.EntryPriceKind = cbxEntry->currentData().toInt();
    scan.Templates = &ScannerTemplates;
    scan.NaturalIV = ReadProfitLineSettings(ProfitLinesFile()).NaturalIV;
    scan.PaperTrade().SetModelSettings(KelvarnSettings()->OptionModel());
    scan.Cancelled = false;
    scan.ProcessMessages = [] { QApplication::processEvents(); };
    scan.OnProgress = [this](int, int) { ShowResults(); };
    scan.SetSymbol(symbol);
    ApplyFiltersToAsset(*asset);
    const TDateTime today = DateOf(Now());
    // The underlying's own filters decide on the base date whether it is scanned at all.
    TDateTime base = today;
    if (!chkUseLastDate->isChecked()) {
      const QDate d = dtSearchDate->date();
      base = EncodeDate(d.year(), d.month(), d.day());
    }
    const std::int32_t day = static_cast<std::int32_t>(DayNumber(base));
    for (const TFilter& f : asset->Filters) {
      if (f.Name == "AssetLast" && !FilterCompare(f.Operator, f.Value, asset->GetUnderlyingPriceAt(symbol, day)))
        return;
      if (f.Name == "AssetVolume" && !FilterCompare(f.Operator, f.Value, asset->GetUnderlyingVolumeAt(symbol, day)))
        return;
    }
    TSymbolRec full = symbol;
    if (SymbolsDatabase) SymbolsDatabase->CompleteSymbolRec(full);
    scan.SetAsset(asset);
    if (!TradeMode) {
      // The chain's options are the registry's and a reload frees them: the
      // results keep copies of their own, every scanned symbol's.
      scan.InitialiseOptionList(full, nullptr, today);
      scan.CollectOptions();
      for (TOptionBase* o : scan.SingleOptions()->Items()) OptionResults.AddOption(CopyOfScannedOption(*o));
      scan.SingleOptions()->Clear();
      return;
    }
    scan.Initialise(full, nullptr, &TradeResults, today);
    for (int row = 0; row < vstStrategies->topLevelItemCount() && !stopRequested_; ++row) {
      if (vstStrategies->topLevelItem(row)->checkState(0) != Qt::Checked || !rowTemplates_.count(row)) continue;
      const TStrategyTemplate* t = rowTemplates_[row];
      if (t->Lines.empty()) continue;
      const TStrategyLineBase& line = *t->Lines.front();
      const int legs = static_cast<int>(line.Legs.size());
      if (legs > TradeResults.MaxLegs) TradeResults.MaxLegs = legs;
      SetTradeRowHeight(TradeResults.MaxLegs);
      scan.ScanLine(t->Desc, line);
    }
  } catch (const std::exception&) {
    // A symbol whose local data cannot be read is left out of the scan.
  }
}

}  // namespace mivo
