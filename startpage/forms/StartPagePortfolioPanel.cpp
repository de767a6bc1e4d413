#include "startpage/forms/StartPagePortfolioPanel.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStackedLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Formatting.h"
#include "core/MivoConstants.h"
#include "core/ObjectFilers.h"
#include "core/TradeItems.h"
#include "portfolio/PortfolioClasses.h"
#include "portfolio/PortfolioDatabaseUnit.h"
#include "portfolio/PortfolioInterface.h"
#include "shell/kit/ConfigureViewForm.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

namespace {

constexpr const char* kTotalFormat = "0.000#";
constexpr int kRowRole = Qt::UserRole;  // the row's index; -1 for the Total row
constexpr std::uint32_t kActiveTrades = 1u << tsActive;

constexpr int kConfigureViewHelp = 7125;

QTreeWidget* MakeTree(QWidget* Parent, const char* Name, const std::vector<std::pair<int, bool>>& Columns,
                      TStartPageColumnView& View) {
  auto* t = new QTreeWidget(Parent);
  t->setObjectName(Name);
  t->setRootIsDecorated(false);
  std::vector<int> ids;
  for (const auto& [id, visible] : Columns) ids.push_back(visible ? id : -id);
  View.Init(t, ids);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setContextMenuPolicy(Qt::CustomContextMenu);
  TStartPageFormBase::AlternateRowErase(t);
  TStartPageFormBase::PrepareHeader(t);
  View.Load();
  return t;
}

void AddRow(QTreeWidget* Tree, int Index, const std::vector<std::string>& Texts, bool Total) {
  auto* item = new QTreeWidgetItem(Tree);
  item->setData(0, kRowRole, Total ? -1 : Index);
  for (int c = 0; c < static_cast<int>(Texts.size()); ++c) {
    item->setText(c, QString::fromStdString(Texts[static_cast<std::size_t>(c)]));
    if (c >= 4) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    if (Total) {
      QFont bold = Tree->font();
      bold.setBold(true);
      item->setFont(c, bold);
    }
  }
}

}  // namespace

const std::vector<std::pair<int, bool>>& PortfolioPanelPositionColumns() {
  static const std::vector<std::pair<int, bool>> columns = {{58, true},  {12, false}, {80, false}, {55, false},
                                                            {7, true},   {56, true},  {27, true},  {57, false},
                                                            {8, false},  {50, false}, {51, true},  {52, true},
                                                            {118, false}};
  return columns;
}

const std::vector<std::pair<int, bool>>& PortfolioPanelTradeColumns() {
  static const std::vector<std::pair<int, bool>> columns = {{2, true},  {80, false}, {12, false}, {55, false},
                                                            {7, true},  {56, true},  {57, false}, {27, true},
                                                            {8, false}, {50, false}, {51, true}};
  return columns;
}

TfrmStartPagePortfolio::TfrmStartPagePortfolio(QWidget* Owner)
    : TStartPageFormBase(Owner), Portfolio(std::make_unique<TPortfolio>()) {
  setObjectName("frmStartPagePortfolio");
  QHBoxLayout* row = nullptr;
  QVBoxLayout* column = AddHeader("Portfolios", row);
  QWidget* header = row->parentWidget();
  cbxPortfolios = new QComboBox(header);
  cbxPortfolios->setObjectName("cbxPortfolios");
  cbxView = new QComboBox(header);
  cbxView->setObjectName("cbxView");
  cbxView->addItems({"Show Positions", "Show Active Trades"});
  row->addWidget(cbxPortfolios, 1);
  row->addWidget(cbxView);
  auto* details = new QWidget(this);
  details->setObjectName("mvskpDetails");
  auto* stack = new QStackedLayout(details);
  vstPositions = MakeTree(details, "vstPositions", PortfolioPanelPositionColumns(), positionsView_);
  vstTrades = MakeTree(details, "vstTrades", PortfolioPanelTradeColumns(), tradesView_);
  vstPositions->setProperty("HelpContext", 13525);
  vstPositions->installEventFilter(this);
  vstTrades->setProperty("HelpContext", 13530);
  stack->addWidget(vstPositions);
  stack->addWidget(vstTrades);
  column->addWidget(details, 1);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  mitmOpenPortfolio = PopupMenu1->addAction("Open Portfolio");
  mitmConfigureView = PopupMenu1->addAction("Configure View...");
  PopupMenu1->addSeparator();
  mitmBuy = PopupMenu1->addAction("Buy");
  mitmSell = PopupMenu1->addAction("Sell");
  connect(mitmOpenPortfolio, &QAction::triggered, this,
          [this] { TPortfolioInterface::Instance().ShowPortfolioDetail(*Portfolio); });
  connect(mitmConfigureView, &QAction::triggered, this, [this] { ConfigureView(); });
  connect(mitmBuy, &QAction::triggered, this, [this] { PlaceOrder(kTradeActionBuy); });
  connect(mitmSell, &QAction::triggered, this, [this] { PlaceOrder(kTradeActionSell); });
  for (QTreeWidget* t : {vstPositions, vstTrades})
    connect(t, &QWidget::customContextMenuRequested, this, [this, t](const QPoint& At) {
      QTreeWidgetItem* item = t->currentItem();
      const bool quote = item && item->data(0, kRowRole).toInt() >= 0;
      mitmBuy->setEnabled(quote);
      mitmSell->setEnabled(quote);
      PopupMenu1->popup(t->viewport()->mapToGlobal(At));
    });

  Portfolio->Attach(this);
  if (PortfolioDatabase) {
    TPortfolioList list;
    try {
      PortfolioDatabase->ReadPortfolios(list, 1);
    } catch (const std::exception&) {
      list.Clear();
    }
    for (int i = 0; i < list.Count(); ++i) {
      PortfolioList.emplace_back(list.GetPortfolio(i)->ID, list.GetPortfolio(i)->Name);
      cbxPortfolios->addItem(QString::fromStdString(list.GetPortfolio(i)->Name));
    }
  }
  connect(cbxPortfolios, &QComboBox::activated, this, [this] { ChoosePortfolio(); });
  connect(cbxView, &QComboBox::activated, this, [this] { ChoosePortfolio(); });
}

TfrmStartPagePortfolio::~TfrmStartPagePortfolio() {
  positionsView_.Save();
  tradesView_.Save();
  Portfolio->Detach(this);
}

bool TfrmStartPagePortfolio::eventFilter(QObject* Watched, QEvent* Event) {
  // The positions tree shows its focused row selected only while it has the focus.
  if (Watched == vstPositions && (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut))
    SelectFocusedNode(vstPositions, Event->type() == QEvent::FocusIn);
  return TStartPageFormBase::eventFilter(Watched, Event);
}

void TfrmStartPagePortfolio::ConfigureView() {
  positionsView_.Save();
  tradesView_.Save();
  QTreeWidget* tree = VisibleTree();
  TfrmConfigureView dialog(this, &StringTreeHeaders());
  dialog.setProperty("HelpContext", kConfigureViewHelp);
  dialog.SetFormName(kStartPageViewsForm);
  dialog.SetViewButtonsVisible(false);
  dialog.SetGridName(tree->objectName().toStdString());
  dialog.SetViewName(kDefaultViewName);
  if (dialog.exec() != QDialog::Accepted) return;
  (tree == vstTrades ? tradesView_ : positionsView_).Load();
  PrepareHeader(tree);
}

void TfrmStartPagePortfolio::LoadSettings(TObjectFilerObject& Entry) {
  const int p = cbxPortfolios->findText(QString::fromStdString(Entry.ReadString("Portfolio", "")));
  const int v = cbxView->findText(QString::fromStdString(Entry.ReadString("View", "")));
  cbxPortfolios->setCurrentIndex(p >= 0 ? p : (cbxPortfolios->count() > 0 ? 0 : -1));
  cbxView->setCurrentIndex(v >= 0 ? v : 0);
  ChoosePortfolio();
}

void TfrmStartPagePortfolio::SaveSettings(TObjectFilerObject& Entry) {
  Entry.WriteString("Portfolio", cbxPortfolios->currentText().toStdString());
  Entry.WriteString("View", cbxView->currentText().toStdString());
}

void TfrmStartPagePortfolio::Refresh() { Portfolio->RequestQuotes(this); }

void TfrmStartPagePortfolio::ChoosePortfolio() {
  Portfolio->Clear();
  Portfolio->LoadFlag = 1;
  const int at = cbxPortfolios->currentIndex();
  if (at >= 0 && at < static_cast<int>(PortfolioList.size())) {
    try {
      Portfolio->Load(PortfolioList[static_cast<std::size_t>(at)].first);
    } catch (const std::exception&) {
      Portfolio->Clear();  // the store could not give it: an empty view
    }
  }
  ShowView();
}

QTreeWidget* TfrmStartPagePortfolio::VisibleTree() const {
  return cbxView->currentIndex() == 1 ? vstTrades : vstPositions;
}

void TfrmStartPagePortfolio::ShowView() {
  ++Rebuilds;
  if (cbxView->currentIndex() == 1)
    FillTrades();
  else
    FillPositions();
  QTreeWidget* shown = VisibleTree();
  static_cast<QStackedLayout*>(shown->parentWidget()->layout())->setCurrentWidget(shown);
}

void TfrmStartPagePortfolio::FillPositions() {
  vstPositions->clear();
  const TOpenPositionList& list = Portfolio->Positions;
  double totalMarket = 0;
  for (int i = 0; i < list.Count(); ++i) totalMarket += list.GetPosition(i)->GetMarketValue();
  double qty = 0, market = 0, fees = 0, profit = 0;
  for (int i = 0; i < list.Count(); ++i) {
    TOpenPosition* p = list.GetPosition(i);
    std::vector<std::string> texts;
    for (const auto& [id, visible] : PortfolioPanelPositionColumns()) {
      const TMivoDisplayField f = ColumnTagToDisplayField(id);
      std::string s;
      switch (id) {
        case 58: s = p->Symbol.Symbol; break;
        case 12: s = p->Symbol.Description; break;
        case 80: s = p->Symbol.Exchange; break;
        case 55: s = p->PriceDate == 0 ? std::string() : DateToStr(p->PriceDate); break;
        case 118: s = totalMarket == 0 ? std::string("-") : FormatFloat("0.00%", p->GetMarketValue() / totalMarket * 100); break;
        default: p->FormatColumnWith(DisplayFieldFormat(f), f, s, 1); break;
      }
      texts.push_back(std::move(s));
    }
    qty += p->GetQuantity();
    market += p->GetMarketValue();
    fees += p->GetBrokerage();
    profit += p->GetProfit();
    AddRow(vstPositions, i, texts, false);
  }
  std::vector<std::string> total(PortfolioPanelPositionColumns().size());
  total[0] = "Total";
  total[4] = FormatFloat(kTotalFormat, qty);
  total[7] = FormatFloat(kTotalFormat, market);
  total[8] = FormatFloat(kTotalFormat, fees);
  total[10] = FormatFloat(kTotalFormat, profit);
  AddRow(vstPositions, list.Count(), total, true);
}

void TfrmStartPagePortfolio::FillTrades() {
  vstTrades->clear();
  const int active = Portfolio->CountTradesWithStatus(kActiveTrades);
  double qty = 0, market = 0, fees = 0, profit = 0;
  for (int n = 0; n < active; ++n) {
    const int at = Portfolio->Trades.IndexOfStatus(n, kActiveTrades);
    TTradeBase* t = Portfolio->Trades.GetTrade(at);
    if (!t) continue;
    std::vector<std::string> texts;
    for (const auto& [id, visible] : PortfolioPanelTradeColumns()) {
      const TMivoDisplayField f = ColumnTagToDisplayField(id);
      std::string s;
      switch (id) {
        case 2: s = t->GetSymbolCode(); break;
        case 80: s = t->Exchange; break;
        case 12: s = t->GetTitle(); break;
        case 55: t->GetColumnText("", mdfFillDate, s, 1); break;
        default: t->GetColumnText(DisplayFieldFormat(f), f, s, 1); break;
      }
      texts.push_back(std::move(s));
    }
    qty += t->GetNetQuantity();
    fees += t->GetBrokerage();
    profit += t->GetProfit();
    std::string mv;
    t->GetColumnText("", mdfMarketValue, mv, 1);
    market += StrToFloatDef(mv, 0);
    AddRow(vstTrades, n, texts, false);
  }
  std::vector<std::string> total(PortfolioPanelTradeColumns().size());
  total[0] = "Total";
  total[4] = FormatFloat("0", qty);
  total[6] = FormatFloat(kTotalFormat, market);
  total[8] = FormatFloat(kTotalFormat, fees);
  total[10] = FormatFloat(kTotalFormat, profit);
  AddRow(vstTrades, active, total, true);
}

void TfrmStartPagePortfolio::Update(std::int32_t Kind, const std::string& /*Text*/) {
  static constexpr std::int32_t kRebuild[] = {41, 42, 43, 45, 47, 62, 63, 66, 203, 204};
  if (std::find(std::begin(kRebuild), std::end(kRebuild), Kind) != std::end(kRebuild)) ShowView();
}

void TfrmStartPagePortfolio::PlaceOrder(int Action) {
  QTreeWidget* tree = VisibleTree();
  QTreeWidgetItem* item = tree->currentItem();
  if (!item || item->data(0, kRowRole).toInt() < 0) return;
  const int row = item->data(0, kRowRole).toInt();
  TTradeItem trade;
  if (tree == vstPositions) {
    TOpenPosition* p = Portfolio->Positions.GetPosition(row);
    if (!p) return;
    trade.Symbol = p->Symbol;
  } else {
    TTradeBase* t = Portfolio->Trades.GetTrade(Portfolio->Trades.IndexOfStatus(row, kActiveTrades));
    if (!t) return;
    t->GetSymbol(trade.Symbol);
  }
  trade.Quantity = 1;
  trade.Action = Action;
  if (FrameCommandHooks().PlaceTrade) FrameCommandHooks().PlaceTrade({trade});
}

}  // namespace mivo
