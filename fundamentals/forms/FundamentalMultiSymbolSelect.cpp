#include "fundamentals/forms/FundamentalMultiSymbolSelect.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "scanner/ScannerResults.h"

namespace mivo {

namespace {
// Columns: image, check box, symbol, description, exchange.
enum { colImage, colCheck, colSymbol, colDescription, colExchange };
}  // namespace

TfrmFundamentalMultiSymbolSelect::TfrmFundamentalMultiSymbolSelect(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint), Result_(std::make_unique<TScanerResult>()) {
  setObjectName("frmFundamentalMultiSymbolSelect");
  setWindowTitle("Market Scan Results");
  setStyleSheet("QDialog#frmFundamentalMultiSymbolSelect{border:1px solid gray;}");
  auto* v = new QVBoxLayout(this);
  auto* header = new QLabel("Select Symbols", this);
  header->setObjectName("lblHeader");
  v->addWidget(header);
  tlSymbols_ = new QTreeWidget(this);
  tlSymbols_->setObjectName("tlSymbols");
  tlSymbols_->setColumnCount(5);
  tlSymbols_->setHeaderHidden(true);
  tlSymbols_->setRootIsDecorated(false);
  v->addWidget(tlSymbols_, 1);
  TOkCancelHelp buttons = OkCancelHelpRow(this, true);
  buttons.Help->hide();
  buttons.Ok->setDefault(true);
  QPushButton* ok = buttons.Ok;
  QPushButton* cancel = buttons.Cancel;
  v->addLayout(buttons.Row);
  connect(ok, &QPushButton::clicked, this, [this] { OK(); });
  // Escape lands on Cancel as well (QDialog's reject).
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmFundamentalMultiSymbolSelect::~TfrmFundamentalMultiSymbolSelect() = default;

bool TfrmFundamentalMultiSymbolSelect::LoadFile(const std::string& FileName) {
  if (!Result_) return false;
  Result_->Clear(true, true);
  if (!Result_->LoadFromFile(FileName)) return false;
  tlSymbols_->clear();
  tlSymbols_->setSortingEnabled(false);
  for (int i = 0; i < Result_->AllRows.Count(); ++i) {
    const TScannerResultItem* r = Result_->AllRows.GetItem(i);
    auto* node = new QTreeWidgetItem(tlSymbols_);
    node->setCheckState(colCheck, Qt::Unchecked);
    node->setText(colSymbol, QString::fromStdString(r->Symbol));
    node->setText(colDescription, QString::fromStdString(r->Description));
    node->setText(colExchange, QString::fromStdString(r->Exchange));
  }
  tlSymbols_->setSortingEnabled(true);
  tlSymbols_->sortByColumn(colSymbol, Qt::AscendingOrder);
  return true;
}

void TfrmFundamentalMultiSymbolSelect::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (QTreeWidgetItem* first = tlSymbols_->topLevelItem(0)) tlSymbols_->setCurrentItem(first);
}

void TfrmFundamentalMultiSymbolSelect::OK() {
  Chosen_.clear();
  for (int i = 0; i < tlSymbols_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* node = tlSymbols_->topLevelItem(i);
    if (node->checkState(colCheck) == Qt::Checked)
      Chosen_.push_back(node->text(colSymbol).toStdString() + ";" + node->text(colExchange).toStdString());
  }
  if (Chosen_.empty()) {
    MessageDlg("Please, select at least one symbol!", mtWarning, {mbOK});
    return;
  }
  if (Chosen_.size() > static_cast<std::size_t>(kMaxSymbols)) {
    MessageDlg(Format("No more than %d symbols can be selected at the same time!", kMaxSymbols), mtInformation,
               {mbOK});
    return;
  }
  accept();
}

}  // namespace mivo
