#include "portfolio/forms/AdjustTransForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/MivoConstants.h"
#include "database/MainDatabaseUnit.h"
#include "options/OptionTransactions.h"
#include "options/UnderlyingAsset.h"
#include "platform/qt/SystemColors.h"
#include "portfolio/PortfolioInterface.h"
#include "shell/kit/VirtualTreeUtils.h"

namespace mivo {

namespace {

constexpr std::uint8_t kBuy = 1, kSell = 2;
constexpr int kMinClientHeight = 217;

std::int64_t WholeQuantity(const TTransBase& t) { return static_cast<std::int64_t>(std::trunc(t.GetFillQuantity())); }

int MultiplierOf(const TOptionBase& option) { return option.Multiplier > 0 ? option.Multiplier : 1; }

}  // namespace

std::unique_ptr<TTransBase> MakeTemporaryTransaction(const std::string& instrument, const TSymbolRec& root) {
  auto* row = new TPersistedTransaction;
  row->TransID = row->ID = TPortfolioInterface::NextTemporaryID();
  row->SetInstrument(instrument);
  row->RootSymbol = root;
  Repository().AddObject(row);
  return TPortfolioInterface::LoadTransaction(row->TransID, false);
}

double BrokerageFor(std::int32_t brokerId, const TSymbolRec& symbol, double orderValue, double contracts,
                    std::int32_t quantity) {
  try {
    if (!MainDatabase) return 0;
    TBrokerList* brokers = MainDatabase->Brokers();
    return brokers ? brokers->CalculateBrokerage(brokerId, symbol, orderValue, contracts, quantity) : 0;
  } catch (const std::exception&) {
    return 0;  // an unreadable broker table charges nothing rather than stopping the edit
  }
}

std::int32_t DefaultBrokerId() {
  try {
    if (!MainDatabase) return 0;
    TBrokerList* brokers = MainDatabase->Brokers();
    return brokers ? brokers->DefaultBrokerID() : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

int KeyStep(Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ControlModifier) return 10;
  if (modifiers & Qt::ShiftModifier) return 100;
  return 1;
}

int KeyDirection(int key) {
  switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return 1;
    case Qt::Key_Minus: return -1;
    default: return 0;
  }
}

std::string SignedCountText(std::int64_t count) {
  if (count == 0) return "0";
  return (count < 0 ? "- " : "+ ") + std::to_string(std::llabs(count));
}

TfrmAdjustTrans::TfrmAdjustTrans(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAdjustTrans");
  setWindowTitle("Adjust Transactions");
  setProperty("HelpContext", HelpContext);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName("vdtTransactions");
  tree_->setColumnCount(4);
  tree_->setHeaderLabels({"Entry Date", "Entry Price", "Entry IV", "Contracts"});
  tree_->setRootIsDecorated(false);
  tree_->setUniformRowHeights(true);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setTextElideMode(Qt::ElideRight);
  TVirtualTreeUtils::StyleTree(tree_);
  tree_->installEventFilter(this);
  layout->addWidget(tree_, 1);

  buttons_ = new QWidget(this);
  buttons_->setObjectName("pnlButtons");
  auto* row = new QHBoxLayout(buttons_);
  const auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, buttons_);
    b->setObjectName(name);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
  };
  new_ = button("btnNew", "&New");
  edit_ = button("btnEdit", "&Edit");
  delete_ = button("btnDelete", "&Delete");
  row->addStretch(1);
  close_ = button("btnClose", "&Close");
  help_ = button("btnHelp", "&Help");
  layout->addWidget(buttons_);

  connect(new_, &QPushButton::clicked, this, [this] { btnNewClick(); });
  connect(edit_, &QPushButton::clicked, this, [this] { btnEditClick(); });
  connect(delete_, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(close_, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditClick(); });
  UpdateButtons();
}

TfrmAdjustTrans::~TfrmAdjustTrans() = default;

TOptionBase* TfrmAdjustTrans::OptionOfSymbol() const {
  return Underlying ? Underlying->FindOption(symbol_) : nullptr;
}

bool TfrmAdjustTrans::IsUnderlyingSymbol() const { return Underlying && SameSymbol(symbol_, Underlying->Symbol); }

void TfrmAdjustTrans::SetSymbol(const TSymbolRec& symbol) {
  symbol_ = symbol;
  const TOptionBase* option = OptionOfSymbol();
  rowColor_ = option ? static_cast<TColor>(OptionMoneynessColor(*option)) : RGBColor(255, 255, 213);
  tree_->headerItem()->setText(3, IsUnderlyingSymbol() ? "Quantity" : "Contracts");
  Refresh();
}

void TfrmAdjustTrans::Refresh() {
  if (TradeDetail) {
    if (Resort) TradeDetail->Transactions->SortByDateWithinSymbol();
    ids_ = TradeDetail->Transactions->IDsOfSymbol(symbol_);
  } else {
    ids_.clear();
  }
  FillRows();
  const int rowHeight = tree_->sizeHintForRow(0) > 0 ? tree_->sizeHintForRow(0) : fontMetrics().height() + 4;
  const int wanted = buttons_->sizeHint().height() + tree_->header()->sizeHint().height() +
                     static_cast<int>(ids_.size()) * rowHeight + 3;
  resize(width(), std::max(wanted, kMinClientHeight));
  if (OnChange) OnChange(*this);
}

void TfrmAdjustTrans::FillRows() {
  const int focused = tree_->currentItem() ? tree_->indexOfTopLevelItem(tree_->currentItem()) : -1;
  tree_->clear();
  const QColor background = platform::ToQColor(rowColor_);
  for (std::int32_t id : ids_) {
    auto* item = new QTreeWidgetItem(tree_);
    for (int c = 0; c < 4; ++c) item->setBackground(c, background);
    for (int c = 1; c < 4; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    const int at = TradeDetail ? TradeDetail->Transactions->IndexOfTransID(id) : -1;
    TTransBase* t = at >= 0 ? TradeDetail->Transactions->GetItem(at) : nullptr;
    if (!t) continue;  // gone from the detail: empty cells
    std::string text;
    t->GetColumnText(mdfFillDate, text, 1);
    item->setText(0, QString::fromStdString(text));
    t->GetColumnText(mdfFillPrice, text, 1);
    item->setText(1, QString::fromStdString(text));
    std::string iv = "-";
    auto* leg = dynamic_cast<TOptionTransBase*>(t);
    if (leg && leg->Option && Underlying) {
      const double v = Underlying->ImpliedVolatilityAt(
          *leg->Option, static_cast<std::int32_t>(std::floor(t->GetFillDate())), t->GetFillPrice());
      if (v != -1) iv = FormatFloat(DisplayFieldFormat(mdfVolatility), v * 100);
    }
    item->setText(2, QString::fromStdString(iv));
    std::string contracts;
    if (t->GetTransType() == kBuy || t->GetTransType() == kSell || t->GetFillQuantity() == 0) {
      const TOptionBase* option = leg ? leg->Option : nullptr;
      const std::int64_t size = option ? MultiplierOf(*option) : 1;
      const std::int64_t n = WholeQuantity(*t) / size;
      if (t->GetFillQuantity() == 0)
        contracts = "0";
      else if (t->GetTransType() == kBuy || t->GetTransType() == kSell)
        contracts = SignedCountText(t->GetTransType() == kSell ? -n : n);
    }
    item->setText(3, QString::fromStdString(contracts));
  }
  if (focused >= 0 && focused < tree_->topLevelItemCount()) FocusRow(focused);
  UpdateButtons();
}

void TfrmAdjustTrans::FocusRow(int row) {
  if (row < 0 || row >= tree_->topLevelItemCount()) return;
  QTreeWidgetItem* item = tree_->topLevelItem(row);
  tree_->setCurrentItem(item);
  item->setSelected(true);
}

void TfrmAdjustTrans::UpdateButtons() {
  const bool focused = tree_->currentItem() != nullptr;
  edit_->setEnabled(focused);
  delete_->setEnabled(focused);
}

TTransBase* TfrmAdjustTrans::FocusedTransaction() const {
  if (!TradeDetail || !tree_->currentItem()) return nullptr;
  const int row = tree_->indexOfTopLevelItem(tree_->currentItem());
  if (row < 0 || row >= static_cast<int>(ids_.size())) return nullptr;
  const int at = TradeDetail->Transactions->IndexOfTransID(ids_[row]);
  return at >= 0 ? TradeDetail->Transactions->GetItem(at) : nullptr;
}

void TfrmAdjustTrans::AdjustFocused(int step) {
  TTransBase* t = FocusedTransaction();
  if (!t) return;
  TOptionBase* option = OptionOfSymbol();
  const bool shares = IsUnderlyingSymbol();
  if (!shares && !option) return;
  const std::int64_t size = shares ? 1 : MultiplierOf(*option);
  std::int64_t held = WholeQuantity(*t) / size;
  if (t->GetTransType() == kSell) held = -held;
  // 1 - 1 leaves a row of "0"; only the next step crosses to the other side.
  const std::int64_t n = step == 0 ? 0 : held + step;
  const std::uint8_t type = t->GetTransType();
  if (n < 0 && (type == 0 || type == kBuy)) {
    t->SetTransType(kSell);
    if (!shares) t->SetFillPrice(option->GetPrice(3, kSell));
  } else if (n > 0 && (type == 0 || type == kSell)) {
    t->SetTransType(kBuy);
    if (!shares) t->SetFillPrice(option->GetPrice(3, kBuy));
  }
  t->SetFillQuantity(static_cast<double>(std::llabs(n) * size));
  t->CalculateTotal();
  t->SetCommission(BrokerageFor(t->GetBrokerID(), t->GetSymbol(), t->GetTotal(), static_cast<double>(std::llabs(n)),
                                static_cast<std::int32_t>(WholeQuantity(*t))));
  Refresh();
}

void TfrmAdjustTrans::btnNewClick() {
  if (!TradeDetail || !Underlying) return;
  TOptionBase* option = OptionOfSymbol();
  const bool shares = IsUnderlyingSymbol();
  if (!option && !shares) return;
  std::unique_ptr<TTransBase> t =
      option ? MakeTemporaryTransaction("Option", Underlying->Symbol) : MakeTemporaryTransaction("Stock", TSymbolRec());
  if (!t) return;
  if (auto* leg = dynamic_cast<TOptionTransBase*>(t.get()); leg && option) {
    leg->SetOption(option, false);
  } else {
    t->SetSymbolCode(symbol_.Symbol);
    t->SetExchange(symbol_.Exchange);
    t->SetOccurrence(symbol_.Occurrence);
    if (option) t->Stored().Symbol = option->GetSymbolRec();
  }
  t->SetCurrency(TradeDetail->Trade->Currency);
  t->SetTradeID(TradeDetail->Trade->TradeID);
  t->SetBrokerID(DefaultBrokerId());
  t->SetTransType(kBuy);
  t->SetLocked(true);
  t->SetFillPrice(option ? option->GetPrice(3, kBuy) : Underlying->GetUnderlyingValue(qvLast));
  TDateTime date = DefaultDate;
  if (date == 0)
    date = Underlying->UseEvaluationDate ? std::floor(Underlying->EvaluationDate)
                                         : std::floor(Underlying->GetUnderlyingValue(qvExtra));
  t->SetFillDate(date);
  TTransBase* raw = t.release();
  if (!TradeDetail->AddTransaction(raw)) {
    delete raw;
    return;
  }
  Refresh();
  FocusRow(tree_->topLevelItemCount() - 1);
}

void TfrmAdjustTrans::btnEditClick() {
  TTransBase* t = FocusedTransaction();
  if (!t) return;
  const std::int32_t id = t->GetTransID();
  const bool confirmed = TPortfolioInterface::Instance().EditTransaction(*t, false, SymbolSelectable);
  Refresh();
  tree_->setFocus();
  if (confirmed && Resort) {
    const auto at = std::find(ids_.begin(), ids_.end(), id);
    if (at != ids_.end()) FocusRow(static_cast<int>(at - ids_.begin()));
  }
}

void TfrmAdjustTrans::btnDeleteClick() {
  TTransBase* t = FocusedTransaction();
  if (!t) return;
  const int row = tree_->indexOfTopLevelItem(tree_->currentItem());
  const bool last = row == tree_->topLevelItemCount() - 1;
  TradeDetail->RemoveTransaction(t);
  Refresh();
  if (last) FocusRow(tree_->topLevelItemCount() - 1);
}

bool TfrmAdjustTrans::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        btnEditClick();
        return true;
      case Qt::Key_Escape:
      case Qt::Key_Delete:
        AdjustFocused(0);
        return true;
      default: break;
    }
    if (const int direction = KeyDirection(key->key())) {
      AdjustFocused(direction * KeyStep(key->modifiers()));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmAdjustTrans::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!tree_->currentItem()) FocusRow(0);
  tree_->setFocus();
}

}  // namespace mivo
