#include "optionquotes/forms/OptionSelectionForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "options/OptionChain.h"
#include "options/UnderlyingAssets.h"
#include "options/forms/OptionValueForm.h"
#include "optionquotes/forms/DialogButtons.h"

namespace mivo {

std::function<void(int)> TfrmOptionSelection::ShowHelp;
std::function<TUnderlyingAssetBase*(const TSymbolRec&)> TfrmOptionSelection::FindUnderlying;

namespace {

constexpr int kOptionRole = Qt::UserRole;

struct TListColumn {
  const char* Caption;
  TMivoDisplayField Field;
  const char* Format;
};
const TListColumn kColumns[] = {{"Symbol", mdfSymbol, ""},   {"Expiry", mdfExpiryDate, "mm/yy"},
                                {"Strike", mdfStrikePrice, "0.00"}, {"Bid", mdfBid, "0.000"},
                                {"Ask", mdfAsk, "0.000"},    {"Last", mdfLast, "0.000"}};

QTreeWidget* MakeList(QWidget* Owner, const char* Name) {
  auto* list = new QTreeWidget(Owner);
  list->setObjectName(Name);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  QStringList captions;
  for (const TListColumn& c : kColumns) captions << c.Caption;
  list->setHeaderLabels(captions);
  return list;
}

}  // namespace

TfrmOptionSelection::TfrmOptionSelection(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmOptionSelection");
  setWindowTitle("Options Selection");
  lblUnderlying_ = new QLabel(this);
  lblUnderlying_->setObjectName("lblUnderlying");
  vstCalls_ = MakeList(this, "vstCalls");
  vstPuts_ = MakeList(this, "vstPuts");
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName("splitter");
  splitter->addWidget(vstCalls_);
  splitter->addWidget(vstPuts_);
  const TDialogButtons buttons = MakeDialogButtons(this, kHelpContext, &ShowHelp);
  btnOk_ = buttons.Ok;
  btnOk_->setEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblUnderlying_);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons.Row);
  resize(640, 480);

  for (QTreeWidget* list : {vstCalls_, vstPuts_}) {
    // A list taking the focus makes its first row current without selecting
    // it: only a selected row is the chosen option.
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list] {
      if (!list->selectedItems().isEmpty()) {
        last_ = list;
        // One option at a time across both lists.
        QTreeWidget* other = list == vstCalls_ ? vstPuts_ : vstCalls_;
        const QSignalBlocker block(other);
        other->clearSelection();
      }
      btnOk_->setEnabled(Focused() != nullptr);
    });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { Ok(); });
  }
  connect(btnOk_, &QPushButton::clicked, this, [this] { Ok(); });
}

void TfrmOptionSelection::Initialise(int Kind, const TSymbolRec& Option, const TSymbolRec& Underlying) {
  kind_ = Kind;
  underlying_ = nullptr;
  if (IsValidSymbolRec(Underlying)) {
    if (FindUnderlying)
      underlying_ = FindUnderlying(Underlying);
    else
      underlying_ = UnderlyingAssets().GetAsset(Underlying);
  }
  const std::string symbol = underlying_ ? underlying_->Symbol.Symbol : Underlying.Symbol;
  setWindowTitle(QString::fromStdString("Options (" + symbol + ")"));
  lblUnderlying_->setText(QString::fromStdString(symbol));
  vstCalls_->setVisible(Kind != 2);
  vstPuts_->setVisible(Kind != 1);
  last_ = nullptr;
  Fill(vstCalls_, true, Option.Symbol);
  Fill(vstPuts_, false, Option.Symbol);
  btnOk_->setEnabled(Focused() != nullptr);
}

void TfrmOptionSelection::Reload() {
  const TOptionBase* focused = Focused();
  const std::string keep = focused ? focused->Symbol : std::string();
  last_ = nullptr;
  Fill(vstCalls_, true, keep);
  Fill(vstPuts_, false, keep);
  btnOk_->setEnabled(Focused() != nullptr);
}

void TfrmOptionSelection::Fill(QTreeWidget* List, bool Calls, const std::string& Preselect) {
  const QSignalBlocker block(List);
  List->clear();
  if (!underlying_ || List->isHidden()) return;
  TOptionList& options = Calls ? underlying_->Calls : underlying_->Puts;
  options.SortByExpiryStrikeSymbol();
  for (int i = 0; i < options.Count(); ++i) {
    TOptionBase* o = options.GetOption(i);
    auto* row = new QTreeWidgetItem(List);
    for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
      std::string text;
      if (kColumns[c].Field == mdfSymbol)
        text = o->Symbol;
      else
        o->FormatDisplayText(kColumns[c].Format, kColumns[c].Field, text, 1);
      row->setText(c, QString::fromStdString(text));
    }
    row->setData(0, kOptionRole, QVariant::fromValue(static_cast<void*>(o)));
    if (!Preselect.empty() && o->Symbol == Preselect) {
      List->setCurrentItem(row);
      last_ = List;
    }
  }
}

TOptionBase* TfrmOptionSelection::Focused() const {
  if (!last_ || last_->isHidden()) return nullptr;
  QTreeWidgetItem* row = last_->currentItem();
  return row && row->isSelected() ? static_cast<TOptionBase*>(row->data(0, kOptionRole).value<void*>()) : nullptr;
}

void TfrmOptionSelection::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (last_)
    last_->setFocus();
  else
    (vstCalls_->isHidden() ? vstPuts_ : vstCalls_)->setFocus();
}

void TfrmOptionSelection::keyPressEvent(QKeyEvent* Event) {
  // Enter is OK, refused with a beep like the button.
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
    Ok();
    return;
  }
  QDialog::keyPressEvent(Event);
}

void TfrmOptionSelection::Ok() {
  if (!btnOk_->isEnabled()) {
    QApplication::beep();
    return;
  }
  selected_ = Focused();
  accept();
}

bool RunOptionSelection(int Kind, const TSymbolRec& Option, const TSymbolRec& Underlying, TSymbolRec& Chosen) {
  TfrmOptionSelection d(QApplication::activeWindow());
  d.Initialise(Kind, Option, Underlying);
  if (d.exec() != QDialog::Accepted || !d.SelectedOption()) return false;
  Chosen = d.SelectedOption()->GetSymbolRec();
  return true;
}

void InstallOptionSelectionDialog() {
  OptionValueDialogs().OptionSelection = [](const TSymbolRec& Option, const TSymbolRec& Underlying,
                                            TSymbolRec& Chosen) { return RunOptionSelection(0, Option, Underlying, Chosen); };
}

}  // namespace mivo
