#include "portfolio/forms/PortfolioDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {
constexpr const char* kSelectionForm = "TransSelection";

QDialogButtonBox* Buttons(QDialog* d, QPushButton*& ok) {
  auto* box = new QDialogButtonBox(d);
  ok = box->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOK");
  box->addButton("Cancel", QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  box->addButton("Help", QDialogButtonBox::HelpRole)->setObjectName("btnHelp");
  QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return box;
}
}  // namespace

TfrmDeleteTransaction::TfrmDeleteTransaction(QWidget* parent) : QDialog(parent) {
  setObjectName("frmDeleteTransaction");
  setProperty("HelpContext", 3400);
  auto* layout = new QVBoxLayout(this);
  question_ = new QLabel(this);
  question_->setObjectName("lblQuestion");
  question_->setWordWrap(true);
  layout->addWidget(question_);
  layout->addWidget(new QLabel("Type 'YES' to confirm :", this));
  confirm_ = new QLineEdit(this);
  confirm_->setObjectName("edtConfirm");
  layout->addWidget(confirm_);
  layout->addWidget(Buttons(this, ok_));
  ok_->setEnabled(false);
  connect(confirm_, &QLineEdit::textChanged, this,
          [this](const QString& text) { ok_->setEnabled(text.toUpper() == "YES"); });
  SetMode(0);
  confirm_->setFocus();
}

void TfrmDeleteTransaction::SetMode(int mode) {
  if (mode == 0) {
    setWindowTitle("Delete Transaction");
    question_->setText("Are you sure you wish to delete the Selected Transaction?");
  } else if (mode == 1) {
    setWindowTitle("Delete Trade");
    question_->setText("Are you sure you wish to delete the Selected Trade and all Transactions assigned to the Trade?");
  } else {
    return;
  }
  mode_ = mode;
}

TfrmTransactionSelection::TfrmTransactionSelection(QWidget* parent) : QDialog(parent) {
  setObjectName("frmTransactionSelection");
  setWindowTitle("Transaction Selection");
  setProperty("HelpContext", 13560);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QWidget(this);
  top->setObjectName("pnlTop");
  auto* topLayout = new QHBoxLayout(top);
  views_ = new QComboBox(top);
  views_->setObjectName("cbxViews");
  topLayout->addWidget(views_);
  auto* configure = new QPushButton("Configure", top);
  configure->setObjectName("btnConfigure");
  topLayout->addWidget(configure);
  top->setVisible(false);
  layout->addWidget(top);
  tree_ = new TVirtualStringTree(this, "vstTransactions");
  layout->addWidget(tree_);
  layout->addWidget(Buttons(this, ok_));
  InitStringTreeColumns(StringTreeHeaders(), kSelectionForm, *tree_, {1, 2, 12, 7}, 3);
  tree_->header()->resizeSection(0, 22);
  tree_->header()->resizeSection(2, 200);
  std::vector<std::string> names;
  StringTreeHeaders().Entries().GetViewNames(kSelectionForm, names);
  for (const std::string& n : names) views_->addItem(QString::fromStdString(n));
  views_->model()->sort(0);
  ChooseView(KelvarnSettings()->GetStringTreeSetting(kSelectionForm, "Default View"));
  connect(views_, &QComboBox::currentTextChanged, this,
          [this](const QString& name) { ChooseView(name.toStdString()); });
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateOk(); });
  UpdateOk();
  resize(420, 300);
}

TfrmTransactionSelection::~TfrmTransactionSelection() = default;

void TfrmTransactionSelection::ChooseView(const std::string& name) {
  if (name == view_) return;
  if (!view_.empty()) SaveView(StringTreeHeaders(), kSelectionForm, view_, "vstTransactions", *tree_, false);
  view_ = views_->findText(QString::fromStdString(name)) >= 0 ? name : std::string("Default View");
  LoadView(StringTreeHeaders(), kSelectionForm, view_, "vstTransactions", *tree_);
}

void TfrmTransactionSelection::SetTradeDetail(TTradeDetailBase& detail) {
  detail.BuildHoldings();
  SetHoldings(detail.Holdings);
}

void TfrmTransactionSelection::SetHoldings(const THoldingArray& holdings) {
  holdings_ = holdings;
  TStringTreeModel& m = *tree_->Model();
  m.Clear();
  for (const THolding& h : holdings_)
    m.AddChild(m.Root(), {"", h.Symbol.Symbol, h.Description, std::to_string(h.Quantity)});
  if (!holdings_.empty()) tree_->setCurrentIndex(m.index(0, 0));
  UpdateOk();
}

int TfrmTransactionSelection::SelectedIndex() const {
  const QModelIndex i = tree_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TfrmTransactionSelection::GetSelectedHolding(THolding& holding) const {
  const int i = SelectedIndex();
  if (i >= 0 && i < static_cast<int>(holdings_.size())) {
    holding = holdings_[static_cast<std::size_t>(i)];
  } else {
    holding = THolding();
    holding.Symbol.Symbol.clear();
  }
}

void TfrmTransactionSelection::UpdateOk() { ok_->setEnabled(SelectedIndex() >= 0); }

void TfrmTransactionSelection::done(int result) {
  SaveView(StringTreeHeaders(), kSelectionForm, view_, "vstTransactions", *tree_, false);
  KelvarnSettings()->SetStringTreeSetting(kSelectionForm, view_);
  QDialog::done(result);
}

namespace {
class TFormDialogs : public IPortfolioDialogProvider {
public:
  int Execute(TPortfolioDialog& d) override {
    if (d.Dialog == "Delete Transaction") {
      TfrmDeleteTransaction dialog;
      dialog.SetMode(d.TradeMode ? 1 : 0);
      return dialog.exec() == QDialog::Accepted ? 1 : 2;
    }
    if (d.Dialog == "Transaction Selection") {
      TfrmTransactionSelection dialog;
      dialog.SetHoldings(d.Holdings);
      if (dialog.exec() != QDialog::Accepted) return 2;
      d.Chosen = dialog.SelectedIndex();
      return 1;
    }
    return next ? next->Execute(d) : 2;
  }
  IPortfolioDialogProvider* next = nullptr;
};
}  // namespace

void InstallPortfolioFormDialogs() {
  static TFormDialogs dialogs;
  IPortfolioDialogProvider* previous = SetPortfolioDialogProvider(&dialogs);
  if (previous != &dialogs) dialogs.next = previous;
}

}  // namespace mivo
