#include "portfolio/forms/TradeSelectionForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "portfolio/forms/EntryDialogSupport.h"

namespace mivo {

namespace {
// The portfolio's trades with their transactions of the symbol, kept in `list`.
void LoadFor(TTradeList& list, std::int32_t portfolioId, const TSymbolRec& symbol) {
  list.Clear();
  list.LoadTrades(portfolioId);
  list.DistributeSymbol(portfolioId, symbol);
}

bool Holds(TTradeBase& trade, const TSymbolRec& symbol) {
  TSymbolRec own;
  trade.GetSymbol(own);
  TSymbolRec stored;
  stored.Symbol = trade.SymbolCode;
  stored.Exchange = trade.Exchange;
  stored.Occurrence = symbol.Occurrence;
  return SameSymbol(own, symbol) || (SameText(stored.Symbol, symbol.Symbol) && SameText(stored.Exchange, symbol.Exchange));
}
}  // namespace

TfrmTradeSelection::TfrmTradeSelection(QWidget* parent) : QDialog(parent) {
  setObjectName("frmTradeSelection");
  setWindowTitle("Select Trade");
  setProperty("HelpContext", 13532);
  auto* layout = new QVBoxLayout(this);
  list_ = new QTreeWidget(this);
  list_->setObjectName("lvwTrades");
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setHeaderLabels({"Trade ID", "Symbol", "Quantity", "Entry Date"});
  layout->addWidget(list_);
  auto_ = new QCheckBox("Auto Allocate", this);
  auto_->setObjectName("chkAutoAllocate");
  auto_->hide();
  layout->addWidget(auto_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* select = buttons->addButton("Select", QDialogButtonBox::AcceptRole);
  select->setObjectName("btnSelect");
  select->setDefault(true);
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  buttons->addButton("&Help", QDialogButtonBox::HelpRole)->setObjectName("btnHelp");
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Select()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (Select()) accept();
  });
  connect(auto_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) list_->clearSelection();
    else if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
  });
  resize(420, 260);
}

void TfrmTradeSelection::LoadTrades(std::int32_t portfolioId, const TSymbolRec& symbol,
                                    const TSymbolRec& underlying) {
  portfolioId_ = portfolioId;
  symbol_ = symbol;
  underlying_ = underlying;
  list_->clear();
  LoadFor(trades_, portfolioId, symbol);
  for (int i = 0; i < trades_.Count(); ++i) {
    TTradeBase* t = trades_.GetTrade(i);
    if (!Holds(*t, symbol) && !(IsValidSymbolRec(underlying) && Holds(*t, underlying))) continue;
    const TDateTime entry = t->TradeTransactions ? t->TradeTransactions->EarliestFillDate() : 0;
    auto* row = new QTreeWidgetItem(
        {QString::number(t->TradeID), QString::fromStdString(t->GetTitle()),
         QString::fromStdString(FormatFloat("0", t->GetNetQuantity())),
         entry == 0 ? QString() : DayToQDate(entry).toString("dd/MM/yyyy")});
    row->setData(0, Qt::UserRole, t->TradeID);
    list_->addTopLevelItem(row);
  }
  if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
}

bool TfrmTradeSelection::Select() {
  const QList<QTreeWidgetItem*> chosen = list_->selectedItems();
  if (!chosen.isEmpty()) {
    SelectedTradeID = chosen.front()->data(0, Qt::UserRole).toInt();
    return true;
  }
  return AutoAllocate();
}

std::int32_t OpenTradeOf(std::int32_t portfolioId, const TSymbolRec& symbol, int direction) {
  TTradeList fresh;
  LoadFor(fresh, portfolioId, symbol);
  for (int i = 0; i < fresh.Count(); ++i) {
    const double net = fresh.GetTrade(i)->GetNetQuantity();
    if (direction > 0 ? net > 0 : direction < 0 ? net < 0 : std::fabs(net) > 0) return fresh.GetTrade(i)->TradeID;
  }
  return 0;
}

bool TfrmTradeSelection::AutoAllocate() {
  if (const std::int32_t open = OpenTradeOf(portfolioId_, symbol_)) {
    SelectedTradeID = open;
    return true;
  }
  switch (MessageDlg("There are no open trades for symbol " + symbol_.Symbol + ".\rDo you want to create a new trade?",
                     mtConfirmation, {mbYes, mbNo, mbCancel})) {
    case mrYes: SelectedTradeID = NewTradeID; return true;
    case mrNo: MessageDlg("You must assign this transaction to a trade.", mtInformation, {mbOK}); return false;
    default: return false;
  }
}

}  // namespace mivo
