#include "optionquotes/forms/OptionScannerForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "base/Dialogs.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/ComUtils.h"
#include "database/SymbolsDatabaseUnit.h"
#include "online/OptionScanThread.h"
#include "optionquotes/ProfitLinesFile.h"
#include "optionquotes/forms/DialogButtons.h"
#include "optionquotes/forms/OptionModelForm.h"
#include "options/OptionsClasses.h"
#include "options/OptionsDatabaseUnit.h"
#include "options/StrategyScanner.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/SystemUtils.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/QtClock.h"
#include "scanner/ScannerResults.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "settings/StringTreeHeadersUnit.h"
#include "shell/SecurityServices.h"
#include "shell/kit/ImageHolder.h"
#include "shell/kit/RememberedDialogs.h"
#include "shell/kit/ViewMenus.h"
#include "watchlists/WatchListUnit.h"

namespace mivo {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
QString Name(const char* prefix, int index) { return QString(prefix) + OptionScanFilter(index).Name; }

constexpr const char* kOfflineNotice =
    "Please ensure that your local database is up to date before performing an Offline trade scan.";
const QColor kTicked(255, 255, 159);

// The default text of a value edit of its kind.
QString DefaultValueText(TScanValueKind kind) {
  switch (kind) {
    case svkDollars: return "$0.00";
    case svkWholeDollars: return "$0";
    case svkPercent: return "0%";
    case svkDays: return "1 days";
    default: return "0";
  }
}

// The page's contents scroll when the window is smaller than they are.
QWidget* ScrollingPage(QWidget* page) {
  auto* scroll = new QScrollArea(page);
  scroll->setWidgetResizable(true);
  (new QVBoxLayout(page))->addWidget(scroll);
  auto* inner = new QWidget;
  scroll->setWidget(inner);
  return inner;
}

QGroupBox* Group(const char* caption, QWidget* parent) {
  auto* g = new QGroupBox(caption, parent);
  g->setObjectName(QString("grp") + QString(caption).trimmed().remove(' ').remove('/'));
  new QGridLayout(g);
  return g;
}

}  // namespace

TfrmOptionScanner::TfrmOptionScanner(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmOptionScanner");
  FormType = tabTradeScan;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  BuildToolbar();
  layout->addWidget(dxBarTradeScan);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  layout->addWidget(PageControl1);
  auto page = [this](QWidget*& w, const char* name, const char* caption) {
    w = new QWidget;
    w->setObjectName(name);
    PageControl1->addTab(w, caption);
  };
  page(tsSymbols, "tsSymbols", "Symbols To Search");
  page(tsParameters, "tsParameters", "Parameters");
  page(tsFilters, "tsFilters", "Filters");
  page(tsOptionResults, "tsOptionResults", "Search Results");
  page(tsTradeResults, "tsTradeResults", "Search Results");
  page(tsAbout, "tsAbout", "About This Scan");
  BuildSymbolsPage();
  BuildFiltersPage();
  BuildParametersPage();
  BuildResultGrids();
  reAboutScan = new QTextEdit(tsAbout);
  reAboutScan->setObjectName("reAboutScan");
  (new QVBoxLayout(tsAbout))->addWidget(reAboutScan);
  connect(reAboutScan, &QTextEdit::textChanged, this, [this] { Modified(); });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  LoadScannerTemplates();
  LoadStrats();
  SetTradeMode(true);
  PageControl1->setCurrentWidget(tsSymbols);
  ApplyOnlineState();
  IsModified = false;
  UpdateSaveState();
}

TfrmOptionScanner::~TfrmOptionScanner() {
  // The chart lets go of the series this window owns before they go.
  if (chart_ && chtVolatility) ClearChart();
  if (Worker_) {
    // The worker frees itself; it must not reach this window any more.
    Worker_->OnTerminate = nullptr;
    Worker_->Terminate();
    Worker_ = nullptr;
  }
}

void TfrmOptionScanner::BuildToolbar() {
  dxBarTradeScan = new QToolBar(this);
  dxBarTradeScan->setObjectName("dxBarTradeScan");
  auto action = [this](QAction*& a, const char* name, const char* caption) {
    a = dxBarTradeScan->addAction(caption);
    a->setObjectName(name);
  };
  action(btnDataOnDemand, "btnDataOnDemand", "Refresh");
  btnBarAction = new QToolButton(dxBarTradeScan);
  btnBarAction->setObjectName("btnBarAction");
  btnBarAction->setText("Action");
  btnBarAction->setPopupMode(QToolButton::MenuButtonPopup);
  mnuAction = new QMenu(this);
  mnuAction->setObjectName("mnuAction");
  btnBarAction->setMenu(mnuAction);
  // Clicking the button itself drops its menu down.
  connect(btnBarAction, &QToolButton::clicked, btnBarAction, &QToolButton::showMenu);
  dxBarTradeScan->addWidget(btnBarAction);
  action(btnStart, "btnStart", "Start");
  action(btnStop, "btnStop", "Stop ");
  btnStop->setVisible(false);
  action(btnSave, "btnSave", "Save Scan");
  rbtnTrades = new QRadioButton("Scan for Trades", dxBarTradeScan);
  rbtnTrades->setObjectName("rbtnTrades");
  rbtnTrades->setChecked(true);
  rbtnOptions = new QRadioButton("Scan for Options", dxBarTradeScan);
  rbtnOptions->setObjectName("rbtnOptions");
  rbtnTradesAction = dxBarTradeScan->addWidget(rbtnTrades);
  rbtnOptionsAction = dxBarTradeScan->addWidget(rbtnOptions);
  action(btnTradeAnalysis, "btnTradeAnalysis", "T");
  gifScanning = new QLabel("Scanning...", dxBarTradeScan);
  gifScanning->setObjectName("gifScanning");
  gifScanningAction = dxBarTradeScan->addWidget(gifScanning);
  gifScanningAction->setVisible(false);
  btnView = new QToolButton(dxBarTradeScan);
  btnView->setObjectName("btnView");
  btnView->setText("Default View");
  btnView->setPopupMode(QToolButton::InstantPopup);
  btnViewAction = dxBarTradeScan->addWidget(btnView);
  TGlobalForms::StyleToolbar(dxBarTradeScan);

  auto item = [this](QAction*& a, const char* name, const char* caption) {
    a = mnuAction->addAction(caption);
    a->setObjectName(name);
  };
  item(mitmSave, "mitmSave", "Save Scan");
  item(mitmSaveAs, "mitmSaveAs", "Save Scan As...");
  item(mitmSaveScanResults, "mitmSaveScanResults", "Save Scan Results...");
  item(chkScanOnline, "chkScanOnline", "Scan Offline");
  chkScanOnline->setCheckable(true);
  mitmActionsFor = mnuAction->addMenu("Actions for ...");
  mitmActionsFor->setObjectName("mitmActionsFor");
  for (auto [name, caption] : {std::pair{"mitmTradeAnalysis", "Trade Analysis"}, std::pair{"mitmPriceData", "Price Data"},
                               std::pair{"mitmFundamentalData", "Fundamental Data"},
                               std::pair{"mitmPriceChart", "Price Chart"}, std::pair{"mitmOptionGraphs", "Option Graphs"},
                               std::pair{"mitmInformation", "Information"}}) {
    QAction* a = mitmActionsFor->addAction(caption);
    a->setObjectName(name);
    a->setEnabled(false);  // they act on a focused result
  }
  item(mitmOptionModel1, "mitmOptionModel1", "Model...");
  item(mitmBuy, "mitmBuy", "Buy");
  item(mitmSell, "mitmSell", "Sell");
  item(mitmConfigure, "mitmConfigure", "Configure View...");
  item(mitmHelp, "mitmHelp", "Help");

  connect(btnStart, &QAction::triggered, this, [this] { StartScan(); });
  connect(mitmHelp, &QAction::triggered, this, [this] { ShowDialogHelp(HelpContext(), nullptr); });
  connect(chkScanOnline, &QAction::toggled, this, [this] { ScanOnlineClick(); });
  connect(rbtnTrades, &QRadioButton::clicked, this, [this] {
    if (!TradeMode) SetTradeMode(true), Modified();
  });
  connect(rbtnOptions, &QRadioButton::clicked, this, [this] {
    if (TradeMode) SetTradeMode(false), Modified();
  });
  connect(mitmOptionModel1, &QAction::triggered, this, [this] {
    // The default model, which the request sends.
    TfrmOptionModel dialog(this);
    dialog.SetModelSettings(KelvarnSettings()->OptionModel());
    dialog.SetSaveAsDefault(true);
    dialog.exec();
  });
}

void TfrmOptionScanner::BuildSymbolsPage() {
  auto* page = new QVBoxLayout(tsSymbols);
  grpSymbols = new QGroupBox(" Search for Trades on ", tsSymbols);
  grpSymbols->setObjectName("grpSymbols");
  grpSymbols->setFixedHeight(124);
  page->addWidget(grpSymbols);
  auto* g = new QGridLayout(grpSymbols);
  auto radio = [this](QRadioButton*& r, const char* name, const char* caption) {
    r = new QRadioButton(caption, grpSymbols);
    r->setObjectName(name);
    connect(r, &QRadioButton::clicked, this, [this] { Modified(); });
  };
  radio(rbtnSingle, "rbtnSingle", "");
  radio(rbtnWatchList, "rbtnWatchList", "Quote List:");
  radio(rbtnScanResult, "rbtnScanResult", "Scan Results:");
  radio(rbtnExchanges, "rbtnExchanges", "Market:");
  rbtnSingle->setChecked(true);
  FrameSymbolLookup1 = new TFrameSymbolLookup(grpSymbols);
  FrameSymbolLookup1->setObjectName("FrameSymbolLookup1");
  // Stock, index and futures roots.
  FrameSymbolLookup1->Setup((1u << 2) | (1u << 6) | (1u << 8), true, false);
  auto fileEdit = [this](QLineEdit*& e, QToolButton*& b, const char* name, bool quoteList) {
    e = new QLineEdit(grpSymbols);
    e->setObjectName(name);
    b = new QToolButton(grpSymbols);
    b->setObjectName(QString(name) + "Button");
    b->setText("...");
    connect(b, &QToolButton::clicked, this, [this, quoteList] { ChooseListFile(quoteList); });
    connect(e, &QLineEdit::textEdited, this, [this] { Modified(); });
  };
  fileEdit(beWatchList, beWatchListButton, "beWatchList", true);
  fileEdit(beScanResults, beScanResultsButton, "beScanResults", false);
  cbxCountry = new QComboBox(grpSymbols);
  cbxCountry->setObjectName("cbxCountry");
  if (SymbolsDatabase) {
    TItemList markets;
    try {
      SymbolsDatabase->FillScannableStockMarkets(markets);
    } catch (const std::exception&) {
      // Without the symbols database the market list stays empty.
    }
    for (const TItemEntry& m : markets.Items) cbxCountry->addItem(Q(m.Text));
  }
  cbxCountry->setCurrentIndex(-1);
  connect(cbxCountry, &QComboBox::activated, this, [this] {
    if (Loading) return;
    rbtnExchanges->setChecked(true);
    Modified();
  });
  g->addWidget(rbtnSingle, 0, 0);
  g->addWidget(FrameSymbolLookup1, 0, 1, 1, 2);
  g->addWidget(rbtnWatchList, 1, 0);
  g->addWidget(beWatchList, 1, 1);
  g->addWidget(beWatchListButton, 1, 2);
  g->addWidget(rbtnScanResult, 2, 0);
  g->addWidget(beScanResults, 2, 1);
  g->addWidget(beScanResultsButton, 2, 2);
  g->addWidget(rbtnExchanges, 3, 0);
  g->addWidget(cbxCountry, 3, 1, 1, 2);
  BuildSearchOnList(tsSymbols);
  FrameSymbolLookup1->OnSymbolSelected = [this](TFrameSymbolLookup*, bool found, const TSymbolRec& rec) {
    if (!found) return;
    if (!SameText(rec.Symbol, CurrentSymbol.Symbol) || !SameText(rec.Exchange, CurrentSymbol.Exchange))
      TSecurityServices::AddRecentSymbol(rec);
    rbtnSingle->setChecked(true);
    ChooseSymbolSource();
    SelectUnderlying(rec);
    Modified();
  };
  FrameSymbolLookup1->OnSymbolEdited = [this](TFrameSymbolLookup*, bool, const TSymbolRec&) {
    rbtnSingle->setChecked(true);
    btnDataOnDemand->setEnabled(false);
  };
}

QWidget* TfrmOptionScanner::FilterRow(int index, QWidget* parent) {
  const TOptionScanFilterInfo& info = OptionScanFilter(index);
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  auto* chk = new QCheckBox(info.Caption, row);
  chk->setObjectName(Name("chk", index));
  chk->setAutoFillBackground(true);
  connect(chk, &QCheckBox::toggled, this, [this, chk] { Modified(chk); });
  h->addWidget(chk);
  if (index == 22) {  // the price basis the model price is compared with
    cbxModelOver = new QComboBox(row);
    cbxModelOver->setObjectName("cbxModelOver");
    cbxModelOver->addItems({"Last", "Mid", "Bid", "Ask"});
    connect(cbxModelOver, &QComboBox::activated, this, [this] { Modified(); });
    h->addWidget(cbxModelOver);
  }
  const auto ops = OptionScanOperators(index);
  if (!ops.empty()) {
    auto* cbx = new QComboBox(row);
    cbx->setObjectName(Name("cbx", index));
    for (const auto& [text, op] : ops) cbx->addItem(Q(text), static_cast<int>(op));
    cbx->setCurrentIndex(0);
    connect(cbx, &QComboBox::activated, this, [this, index] {
      if (index == 25) {  // "closest to" takes no value
        ValueEdit(25)->setEnabled(OperatorList(25)->currentIndex() == 0);
      }
      Modified();
    });
    h->addWidget(cbx);
  }
  if (info.Kind == svkSpin) {
    auto* spin = new QSpinBox(row);
    spin->setObjectName(Name("edt", index));
    spin->setRange(0, index == 16 ? 100 : 9999);
    connect(spin, &QSpinBox::valueChanged, this, [this] { Modified(); });
    h->addWidget(spin);
  } else {
    auto* edit = new QLineEdit(DefaultValueText(info.Kind), row);
    edit->setObjectName(Name("edt", index));
    edit->setMaximumWidth(90);
    edit->installEventFilter(this);
    lastGood_[S(edit->objectName())] = S(edit->text());
    connect(edit, &QLineEdit::editingFinished, this, [this, index] { ValueChanged(index); });
    h->addWidget(edit);
  }
  if (*info.After) h->addWidget(new QLabel(info.After, row));
  h->addStretch(1);
  return row;
}

void TfrmOptionScanner::BuildFiltersPage() {
  QWidget* inner = ScrollingPage(tsFilters);
  auto* columns = new QGridLayout(inner);
  std::map<std::string, QGroupBox*> groups;
  // Two columns of group boxes, in the order of the table.
  const char* order[] = {" Option Type ", " Price ", " Volume and Open Interest ", " Time to Expiry ",
                         " Volatility ", " Greeks ", " Theoretical / Model Values ", " Money "};
  int at = 0;
  for (const char* caption : order) {
    QGroupBox* g = Group(caption, inner);
    groups[caption] = g;
    columns->addWidget(g, at / 2 + (at % 2 ? 0 : 0), at % 2);
    ++at;
  }
  columns->setRowStretch(at / 2 + 1, 1);
  grpOptionType = groups[" Option Type "];
  grpOptionType->setObjectName("grpOptionType");
  grpExpiry = groups[" Time to Expiry "];
  auto* ot = static_cast<QGridLayout*>(grpOptionType->layout());
  int c = 0;
  for (auto [r, name, caption] : {std::tuple{&rbtnBoth, "rbtnBoth", "Both"}, std::tuple{&rbtnCalls, "rbtnCalls", "Calls"},
                                  std::tuple{&rbtnPuts, "rbtnPuts", "Puts"}}) {
    *r = new QRadioButton(caption, grpOptionType);
    (*r)->setObjectName(name);
    connect(*r, &QRadioButton::clicked, this, [this] { Modified(); });
    ot->addWidget(*r, 0, c++);
  }
  rbtnBoth->setChecked(true);
  for (int i = 2; i <= kOptionScanFilterCount; ++i) {
    const TOptionScanFilterInfo& info = OptionScanFilter(i);
    if (info.Page != sfpFilters) continue;
    QGroupBox* g = groups[info.Group];
    auto* l = static_cast<QGridLayout*>(g->layout());
    l->addWidget(FilterRow(i, g), l->rowCount(), 0);
    if (i == 16) {
      auto* extra = new QWidget(g);
      auto* h = new QGridLayout(extra);
      h->setContentsMargins(20, 0, 0, 0);
      cbxPercentile1 = new QComboBox(extra);
      cbxPercentile1->setObjectName("cbxPercentile1");
      for (const auto& [text, type] : OptionScanImpliedAverages()) cbxPercentile1->addItem(Q(text), int(type));
      cbxPercentile1->setCurrentIndex(0);
      sedtPercentile1 = new QSpinBox(extra);
      sedtPercentile1->setObjectName("sedtPercentile1");
      sedtPercentile1->setRange(6, 18);
      sedtPercentile1->setSingleStep(6);
      sedtPercentile1->setValue(6);
      connect(cbxPercentile1, &QComboBox::activated, this, [this] { Modified(); });
      connect(sedtPercentile1, &QSpinBox::valueChanged, this, [this] { Modified(); });
      h->addWidget(new QLabel("Implied Average Type", extra), 0, 0);
      h->addWidget(cbxPercentile1, 0, 1);
      h->addWidget(new QLabel("Months for implied average calculation", extra), 1, 0);
      h->addWidget(sedtPercentile1, 1, 1);
      l->addWidget(extra, l->rowCount(), 0);
    }
  }
}

void TfrmOptionScanner::BuildParametersPage() {
  QWidget* inner = ScrollingPage(tsParameters);
  auto* columns = new QGridLayout(inner);
  QGroupBox* outlook = Group(" Outlook ", inner);
  auto* ol = static_cast<QGridLayout*>(outlook->layout());
  ol->addWidget(new QLabel("Market", outlook), 0, 0);
  ol->addWidget(new QLabel("Volatility", outlook), 0, 1);
  int rows[2] = {1, 1};
  for (auto [box, name, caption, column] :
       {std::tuple{&chkBullish, "chkBullish", "Bullish", 0}, std::tuple{&chkBearish, "chkBearish", "Bearish", 0},
        std::tuple{&chkNeutral, "chkNeutral", "Neutral", 0}, std::tuple{&chkHigh, "chkHigh", "High", 1},
        std::tuple{&chkLow, "chkLow", "Low", 1}, std::tuple{&chkVolNeutral, "chkVolNeutral", "Neutral", 1}}) {
    *box = new QCheckBox(caption, outlook);
    (*box)->setObjectName(name);
    (*box)->setChecked(true);
    connect(*box, &QCheckBox::clicked, this, [this] {
      LoadStrats();
      Modified();
    });
    ol->addWidget(*box, rows[column]++, column);
  }
  std::map<std::string, QGroupBox*> groups;
  for (const char* caption : {" Strikes ", " Trade ", " Calendar Spread "}) groups[caption] = Group(caption, inner);
  for (int i = 2; i <= kOptionScanFilterCount; ++i) {
    const TOptionScanFilterInfo& info = OptionScanFilter(i);
    if (info.Page != sfpParameters) continue;
    QGroupBox* g = groups[info.Group];
    auto* l = static_cast<QGridLayout*>(g->layout());
    l->addWidget(FilterRow(i, g), l->rowCount(), 0);
  }
  QGroupBox* general = Group(" General ", inner);
  auto* gl = static_cast<QGridLayout*>(general->layout());
  sedtReturn = new QSpinBox(general);
  sedtReturn->setObjectName("sedtReturn");
  sedtReturn->setRange(0, 1000);
  sedtReturn->setValue(100);
  cbxSortBy = new QComboBox(general);
  cbxSortBy->setObjectName("cbxSortBy");
  for (const auto& [text, code] : OptionScanRankings()) {
    cbxSortBy->addItem(Q(text), code);
    // The list is as wide as its longest entry.
    const int wanted = cbxSortBy->fontMetrics().horizontalAdvance(Q(text)) + 28;
    if (cbxSortBy->minimumWidth() < wanted) cbxSortBy->setMinimumWidth(wanted);
  }
  cbxSortBy->setCurrentIndex(cbxSortBy->findText("Cost"));
  cbxEntry = new QComboBox(general);
  cbxEntry->setObjectName("cbxEntry");
  for (const auto& [text, code] : OptionScanEntryPrices()) cbxEntry->addItem(Q(text), code);
  cbxEntry->setCurrentIndex(cbxEntry->findText("Natural Price"));
  chkUseLastDate = new QRadioButton("Use Current Data", general);
  chkUseLastDate->setObjectName("chkUseLastDate");
  chkUseLastDate->setChecked(true);
  rbtnSearchDate = new QRadioButton("Specify Search Date:", general);
  rbtnSearchDate->setObjectName("rbtnSearchDate");
  dtSearchDate = new QDateEdit(CurrentQDate(), general);
  dtSearchDate->setObjectName("dtSearchDate");
  dtSearchDate->setCalendarPopup(true);
  dtSearchDate->setEnabled(false);
  for (QRadioButton* b : {chkUseLastDate, rbtnSearchDate})
    connect(b, &QRadioButton::clicked, this, [this] {
      dtSearchDate->setEnabled(rbtnSearchDate->isChecked());
      Modified();
    });
  connect(sedtReturn, &QSpinBox::valueChanged, this, [this] { Modified(); });
  connect(cbxSortBy, &QComboBox::activated, this, [this] { Modified(); });
  connect(cbxEntry, &QComboBox::activated, this, [this] { Modified(); });
  connect(dtSearchDate, &QDateEdit::dateChanged, this, [this] { Modified(); });
  gl->addWidget(new QLabel("Return top", general), 0, 0);
  gl->addWidget(sedtReturn, 0, 1);
  gl->addWidget(new QLabel("ranked by", general), 0, 2);
  gl->addWidget(cbxSortBy, 0, 3);
  gl->addWidget(new QLabel("Entry price for options", general), 1, 0, 1, 2);
  gl->addWidget(cbxEntry, 1, 2, 1, 2);
  gl->addWidget(chkUseLastDate, 2, 0, 1, 2);
  gl->addWidget(rbtnSearchDate, 3, 0, 1, 2);
  gl->addWidget(dtSearchDate, 3, 2, 1, 2);

  vstStrategies = new QTreeWidget(inner);
  vstStrategies->setObjectName("vstStrategies");
  vstStrategies->setRootIsDecorated(false);
  vstStrategies->setHeaderLabels({"Strategy", "Mkt", "Vol", "Money", "CR/DR"});
  vstStrategies->setMinimumHeight(160);
  vstStrategies->setColumnWidth(0, 180);
  vstStrategies->setColumnWidth(1, 36);
  vstStrategies->setColumnWidth(2, 36);
  connect(vstStrategies, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (column != 0) return;
    const bool ticked = item->checkState(0) == Qt::Checked;
    const int row = vstStrategies->indexOfTopLevelItem(item);
    const QColor shade = ticked ? kTicked : row % 2 ? QColor(Qt::white) : QColor(227, 234, 238);
    for (int c = 0; c < vstStrategies->columnCount(); ++c) item->setBackground(c, shade);
    Modified();
  });

  columns->addWidget(outlook, 0, 0);
  columns->addWidget(groups[" Strikes "], 1, 0);
  columns->addWidget(groups[" Calendar Spread "], 2, 0);
  columns->addWidget(general, 3, 0);
  columns->addWidget(groups[" Trade "], 0, 1, 2, 1);
  columns->addWidget(vstStrategies, 2, 1, 3, 1);
  columns->setRowStretch(4, 1);
}

QCheckBox* TfrmOptionScanner::Check(int i) const { return findChild<QCheckBox*>(Name("chk", i)); }
QComboBox* TfrmOptionScanner::OperatorList(int i) const { return findChild<QComboBox*>(Name("cbx", i)); }
QWidget* TfrmOptionScanner::ValueEdit(int i) const { return findChild<QWidget*>(Name("edt", i)); }

void TfrmOptionScanner::ValueChanged(int index) {
  auto* edit = qobject_cast<QLineEdit*>(ValueEdit(index));
  if (!edit || checking_) return;
  std::string shown, message;
  const std::string key = S(edit->objectName());
  if (!CheckScanValue(OptionScanFilter(index).Kind, S(edit->text()), shown, message)) {
    checking_ = true;  // the box takes the focus: its editing end is not a new entry
    ShowMessage(message);
    edit->setFocus();
    checking_ = false;
    return;
  }
  edit->setText(Q(shown));
  if (lastGood_[key] != shown) Modified();
  lastGood_[key] = shown;
}

bool TfrmOptionScanner::eventFilter(QObject* watched, QEvent* event) {
  // Clicking into the list of a market's first stocks lists the whole market.
  if (watched == vstSearchOn && event->type() == QEvent::FocusIn && rbtnExchanges->isChecked() &&
      !MarketFullyListed) {
    MarketFullyListed = true;
    ChooseSymbolSource();
    MarketFullyListed = true;
  }
  // Enter checks the value at once and goes no further.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      for (int i = 2; i <= kOptionScanFilterCount; ++i)
        if (ValueEdit(i) == watched) ValueChanged(i);
      return true;
    }
  }
  return TSubjectForm::eventFilter(watched, event);
}

void TfrmOptionScanner::PaintCheck(QCheckBox* box) {
  // The window style paints a check box's background only through a style sheet.
  box->setStyleSheet(box->isChecked() ? "QCheckBox { background-color: rgb(255, 255, 159); }" : QString());
  QPalette p = box->palette();
  p.setColor(QPalette::Window, box->isChecked() ? kTicked : palette().color(QPalette::Button));
  box->setPalette(p);
}

void TfrmOptionScanner::Modified(QObject* sender) {
  if (auto* box = qobject_cast<QCheckBox*>(sender)) PaintCheck(box);
  if (Loading) return;
  IsModified = true;
  StartSymbol.clear();  // changed settings start a new scan, not the rest of the last one
  UpdateSaveState();
}

void TfrmOptionScanner::UpdateSaveState() {
  btnSave->setEnabled(!ExpiryLocked);
  mitmSave->setEnabled(!ExpiryLocked);
  for (QWidget* w : grpExpiry->findChildren<QWidget*>()) w->setEnabled(!ExpiryLocked);
}

void TfrmOptionScanner::SaveViewName() {
  const std::string view = ViewInUse().empty() ? S(btnView->text()) : ViewInUse();
  KelvarnSettings()->SetStringTreeSetting(TradeMode ? kTradeViewSetting : kOptionViewSetting, view);
  if (!ViewInUse().empty())
    StringTreeHeaders().SaveView("OptionScanner", ViewInUse(), S(ModeGrid()->objectName()), HeaderOfGrid(ModeGrid()),
                                 false);
}

void TfrmOptionScanner::ApplyViewName() {
  // The view button lists and shows the views of the mode's grid.
  FillViewsMenuFor(StringTreeHeaders(), "OptionScanner", btnView, S(ModeGrid()->objectName()),
                   [this](QAction* a) { ApplyView(S(a->text())); });
  if (!ViewInUse().empty()) SelectViewMenuItem(btnView, ViewInUse());
  ApplyView(KelvarnSettings()->GetStringTreeSetting(TradeMode ? kTradeViewSetting : kOptionViewSetting,
                                                    "Default View"));
}

void TfrmOptionScanner::SetTradeMode(bool trade) {
  (TradeMode ? vdtSearchResults : vstOptionScanResults)->clear();
  if (modeSet_) SaveViewName();
  modeSet_ = true;
  QWidget* shown = PageControl1->currentWidget();
  TradeMode = trade;
  FileKind = trade ? 4 : 3;
  FormType = trade ? tabTradeScan : tabOptionScan;
  rbtnTrades->setChecked(trade);
  rbtnOptions->setChecked(!trade);
  grpOptionType->setVisible(!trade);
  auto show = [this](QWidget* page, bool visible) { PageControl1->setTabVisible(PageControl1->indexOf(page), visible); };
  show(tsSymbols, true);
  show(tsFilters, true);
  show(tsAbout, true);
  show(tsParameters, trade);
  show(tsTradeResults, trade);
  show(tsOptionResults, !trade);
  mitmSaveScanResults->setEnabled(trade);
  grpSymbols->setTitle(trade ? " Search for Trades on " : " Search for Options on ");
  if (trade && shown == tsOptionResults) PageControl1->setCurrentWidget(tsTradeResults);
  if (!trade && (shown == tsParameters || shown == tsTradeResults)) PageControl1->setCurrentWidget(tsOptionResults);
  ApplyViewName();
  if (PresetPending) PageControl1->setCurrentWidget(tsTradeResults);
  PageChanged();
}

void TfrmOptionScanner::PageChanged() {
  QWidget* page = PageControl1->currentWidget();
  const bool results = page == tsOptionResults || page == tsTradeResults;
  btnTradeAnalysis->setVisible(page == tsTradeResults);
  btnViewAction->setVisible(results);
}

void TfrmOptionScanner::LoadScannerTemplates() {
  // The program-wide templates are the analysis group without their lines:
  // the scanner reads its own group with the lines it sends.
  ScannerTemplates.Clear();
  if (!OptionsDatabase) return;
  try {
    TStrategyGroupSet groups;
    groups.Include(4);
    OptionsDatabase->LoadStrategyTemplates(ScannerTemplates, groups);
    for (int i = 0; i < ScannerTemplates.Count(); ++i) {
      TStrategyTemplate* t = ScannerTemplates.GetItem(i);
      if (t->Lines.empty()) OptionsDatabase->LoadStrategyLines(*t);
      t->SortLines();
    }
  } catch (const std::exception&) {
    ScannerTemplates.Clear();  // without the options store there is nothing to offer
  }
}

void TfrmOptionScanner::LoadStrats() {
  std::uint8_t market = 0, volatility = 0;
  if (chkBullish->isChecked()) market |= mbBullish;
  if (chkNeutral->isChecked()) market |= mbNeutral;
  if (chkBearish->isChecked()) market |= mbBearish;
  if (chkHigh->isChecked()) volatility |= vsHigh;
  if (chkVolNeutral->isChecked()) volatility |= vsNeutral;
  if (chkLow->isChecked()) volatility |= vsLow;
  const QSignalBlocker quiet(vstStrategies);
  vstStrategies->clear();
  rowTemplates_.clear();
  const TStrategyTemplateList* templates = &ScannerTemplates;
  for (int i = 0; i < templates->Count(); ++i) {
    const TStrategyTemplate* t = templates->GetItem(i);
    if (!t || t->GroupId != 4 || !(t->VolatilitySet & volatility) || !(t->MarketBiasSet & market)) continue;
    auto* item = new QTreeWidgetItem(vstStrategies);
    item->setText(0, Q(t->Desc));
    item->setCheckState(0, Qt::Unchecked);
    const int mkt = MarketOutlookImage(t->MarketBiasSet), vol = VolatilityOutlookImage(t->VolatilitySet);
    item->setIcon(1, QIcon(TImageHolder::ContextMenuImage(mkt)));
    item->setData(1, Qt::UserRole, mkt);
    item->setIcon(2, QIcon(TImageHolder::ContextMenuImage(vol)));
    item->setData(2, Qt::UserRole, vol);
    item->setText(3, Q(t->Desc1));
    item->setText(4, Q(t->Desc2));
    const int row = vstStrategies->indexOfTopLevelItem(item);
    for (int c = 0; c < 5; ++c) item->setBackground(c, row % 2 ? QColor(Qt::white) : QColor(227, 234, 238));
    rowTemplates_[row] = t;
  }
}

void TfrmOptionScanner::ScanOnlineClick() {
  ApplyOnlineState();
  if (!ScanOnline)
    MessageDlgDontAskReg(kOfflineNotice, mtInformation, {mbOK}, 0, platform::kCurrentUserRoot,
                         KelvarnSettings()->BaseKey() + "Dialogs", "TradeScanner", "Don't tell me this again");
  Modified();
}

void TfrmOptionScanner::ApplyOnlineState() {
  ScanOnline = !chkScanOnline->isChecked();
  const int h = ScanOnline ? 124 : 97;
  grpSymbols->setFixedHeight(h * logicalDpiY() / 96);
  btnDataOnDemand->setEnabled(!ScanOnline);
  rbtnExchanges->setVisible(ScanOnline);
  cbxCountry->setVisible(ScanOnline);
  if (!ScanOnline && rbtnExchanges->isChecked()) rbtnSingle->setChecked(true);
  chkUseLastDate->setChecked(true);
  chkUseLastDate->setEnabled(ScanOnline);
  rbtnSearchDate->setEnabled(ScanOnline);
  dtSearchDate->setEnabled(false);
}

void TfrmOptionScanner::ChooseListFile(bool quoteList) {
  const std::string program = KelvarnSettings()->ProgramFolder().empty()
                                  ? platform::DataFolder().string() + "/"
                                  : KelvarnSettings()->ProgramFolder();
  std::string folder = program + (quoteList ? "Quote Lists" : "Market Scan Results") + "/";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) folder = program;
  platform::TFileDialogRequest request;
  request.caption = "Select a file...";
  request.initialDir = folder;
  request.defaultExt = quoteList ? "mql" : "MSR";
  request.filter = quoteList ? "Quote List|*.mql" : "Market Scan Results|*.msr";
  std::string file;
  if (!platform::OpenFileDialog(request, file) || !std::filesystem::is_regular_file(file, ec)) return;
  (quoteList ? beWatchList : beScanResults)->setText(Q(file));
  (quoteList ? rbtnWatchList : rbtnScanResult)->setChecked(true);
  Modified();
}

TOptionScanView TfrmOptionScanner::ControlsView() const {
  TOptionScanView v;
  v.TradeMode = TradeMode;
  v.Source = rbtnWatchList->isChecked()    ? ossQuoteList
             : rbtnScanResult->isChecked() ? ossScanResult
             : rbtnExchanges->isChecked()  ? ossMarket
                                           : ossSingle;
  FrameSymbolLookup1->GetSymbolRec(v.Symbol);
  v.Market = S(cbxCountry->currentText());
  v.OptionType = rbtnCalls->isChecked() ? 1 : rbtnPuts->isChecked() ? 2 : 0;
  for (int i = 2; i <= kOptionScanFilterCount; ++i) {
    TOptionScanFilterControls c;
    QCheckBox* chk = Check(i);
    QComboBox* cbx = OperatorList(i);
    QWidget* edt = ValueEdit(i);
    c.HasCheckBox = chk != nullptr;
    c.HasValueEdit = edt != nullptr;
    c.HasOperatorList = cbx != nullptr;
    if (chk) c.Checked = chk->isChecked();
    if (cbx && cbx->currentIndex() >= 0) c.Operator = static_cast<TScannerOperator>(cbx->currentData().toInt());
    if (auto* line = qobject_cast<QLineEdit*>(edt)) c.ValueText = S(line->text());
    if (auto* spin = qobject_cast<QSpinBox*>(edt)) c.ValueText = std::to_string(spin->value());
    v.Filters[i] = c;
  }
  v.PercentileMonths = sedtPercentile1->value();
  v.PercentileAverage = static_cast<TImpliedAverageType>(cbxPercentile1->currentData().toInt());
  v.ModelPriceBasis = S(cbxModelOver->currentText());
  v.UseCurrentData = chkUseLastDate->isChecked();
  const QDate d = dtSearchDate->date();
  v.SearchDate = EncodeDate(d.year(), d.month(), d.day());
  v.Today = static_cast<std::int32_t>(Now());
  for (int row = 0; row < vstStrategies->topLevelItemCount(); ++row)
    if (vstStrategies->topLevelItem(row)->checkState(0) == Qt::Checked) {
      const auto t = rowTemplates_.find(row);
      if (t != rowTemplates_.end()) v.Strategies.push_back(t->second);
    }
  v.Return = std::to_string(sedtReturn->value());
  v.SortBy = cbxSortBy->currentData().toInt();
  v.Entry = cbxEntry->currentData().toInt();
  v.StartSymbol = StartSymbol;
  v.NaturalIV = ReadProfitLineSettings(ProfitLinesFile()).NaturalIV;
  v.Model = KelvarnSettings()->OptionModel();
  return v;
}

bool TfrmOptionScanner::ReadFilterControls(int Index, TOptionScanFilter& Filter) {
  return ReadOptionScanFilter(ControlsView(), Index, Filter);
}

bool TfrmOptionScanner::RequestXML(std::string& Document) {
  Document.clear();
  TOptionScanView view = ControlsView();
  TSymbolList symbols;
  if (view.Source == ossQuoteList || view.Source == ossScanResult) {
    const std::string file = S((view.Source == ossQuoteList ? beWatchList : beScanResults)->text());
    try {
      if (!file.empty()) {
        if (view.Source == ossQuoteList)
          TWatchListFunctions::LoadSymbolList(symbols, file);
        else
          TScannerFunctions::LoadSymbolsFromScanResult(symbols, file);
      }
    } catch (const std::exception&) {
      symbols.Clear();  // a file that cannot be read names no symbols
    }
    view.ListSymbols = &symbols;
  }
  const TOptionScanRequest r = BuildOptionScanRequest(view);
  if (!r.Built) {
    MessageDlg(r.Message, mtInformation, {mbOK});
    return false;
  }
  TradeResults.MaxLegs = r.MaxLegs;
  SetTradeRowHeight(r.MaxLegs);
  Document = r.Document;
  return true;
}

int TfrmOptionScanner::HelpContext() const {
  QWidget* page = PageControl1->currentWidget();
  if (page == tsParameters) return 2875;
  if (page == tsFilters) return 2885;
  if (page == tsOptionResults || page == tsTradeResults) return 2892;
  return 2870;
}

std::string TfrmOptionScanner::GetWindowTitle() {
  return DocumentName.empty() ? BaseCaption : BaseCaption + " - " + DocumentName;
}

std::string TfrmOptionScanner::GetDescription() { return DocumentName.empty() ? BaseCaption : DocumentName; }

void TfrmOptionScanner::SetOption(const std::string& Option, int Value) {
  if (Option == "Mode") SetTradeMode(Value != 0);
  else if (Option == "Flag") IsNew = Value != 0;
  else if (Option == "ExpiryLocked") {
    ExpiryLocked = Value != 0;
    UpdateSaveState();
  }
}

void TfrmOptionScanner::LoadFile(const std::string& Name, const std::string& File) {
  if (std::filesystem::path(File).extension() == ".tsr") {
    OpenResults(File);
    return;
  }
  IsNew = File.empty();
  if (File.empty()) {
    // A new scan: the next free "Untitled n", which finds no file and so gives the defaults.
    std::string name = Name.empty() ? std::string("Untitled ") : Name;
    if (Name.empty()) name += std::to_string(++untitledCount_);
    LoadScan(name);
  } else {
    LoadScan(File);
  }
}

void TfrmOptionScanner::SetSymbol(const TSymbolRec& Record) {
  FrameSymbolLookup1->SetSymbolRec(Record);
  rbtnSingle->setChecked(true);
  ChooseSymbolSource();
}

void TfrmOptionScanner::FormClose() {
  if (Worker_) {
    // The log's entry ends with the window; what the worker still brings is dropped.
    LogRemoteAction({3, RequestId, true, "", "", "", 1});
    Worker_->OnTerminate = nullptr;
    Worker_->Terminate();
    Worker_ = nullptr;
  }
  SaveViewName();
  TSubjectForm::FormClose();
}

namespace {
// The start page's preset scans open in trade mode with the wizard's
// choices, tick the strategies of their family and start at once; the
// others (the implied-volatility tool, the drawing tools) open on their
// strategy.
void OpenRequestedTradeFinder(const TTradeFinderRequest& r) {
  if (!r.Preset) {
    OpenTradeFinderForPreset(r);
    return;
  }
  const std::string caption = r.Name + " - " + r.Symbol.Symbol;
  TSimpleSubjectForm* form =
      TGlobalForms::OpenWindow(0, "Trade Finder", caption, TGlobalForms::okOpenChildForm, [&](IOpenedWindow& w) {
        w.SetOption("Mode", 1);
        w.SetOption("Flag", r.Flag ? 1 : 0);
      });
  auto* f = dynamic_cast<TfrmOptionScanner*>(form);
  if (!f) return;
  std::vector<TOptionScanFilter> filters;
  for (const TTradeFinderFilter& x : r.Filters) {
    filters.emplace_back(x.Name, true, x.Value, x.Operator);
    filters.back().Additional = x.Additional;
    filters.back().Value2 = x.Value2;
  }
  (r.OptionType == 1 ? f->rbtnCalls : r.OptionType == 2 ? f->rbtnPuts : f->rbtnBoth)->setChecked(true);
  f->OpenForStrategy(r.Symbol, r.Name, r.Family, r.Ranking, r.DebitCredit, r.Placement, r.About, r.Outlook,
                     r.Volatility, r.OptionType, filters);
}
}  // namespace

void RegisterOptionScannerWindow() {
  TGlobalForms::UnregisterWindowClass("Trade Finder");
  TGlobalForms::RegisterWindowClass("Trade Finder", FormClassOf<TfrmOptionScanner>("TfrmOptionScanner"));
  SecurityServiceHooks().OpenTradeFinder = OpenRequestedTradeFinder;
}

}  // namespace mivo
