#include "fundamentals/forms/frameFundamentalComparison.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "base/Dialogs.h"
#include "core/RemoteData.h"
#include "fundamentals/FundamentalComparison.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/forms/FundamentalGridModel.h"
#include "fundamentals/forms/FundamentalMultiSymbolSelect.h"
#include "fundamentals/forms/SelectEditSecurityForm.h"
#include "fundamentals/forms/frameFundamentalCriteria.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/OpenSaveDialogUnit.h"

namespace mivo {

namespace {
// The list's columns: symbol, description, issuer id, exchange.
enum { colSymbol, colDescription, colIssuer, colExchange };
constexpr int kComparisonCallType = 8;
const int kCheckedItems[] = {2170, 2180, 2230, 2270};

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

QPushButton* Button(QWidget* Parent, const char* Name, const char* Text) {
  auto* b = new QPushButton(Text, Parent);
  b->setObjectName(Name);
  return b;
}
}  // namespace

TFundamentalComparisonPage::TFundamentalComparisonPage(QWidget* Parent) : QWidget(Parent) {
  setObjectName("tsComparison");
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  auto* split = new QSplitter(Qt::Horizontal, this);
  h->addWidget(split);
  auto* left = new QWidget(split);
  left->setMaximumWidth(300);
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(2, 2, 2, 2);

  auto* items = new QGroupBox("Items", left);
  (new QVBoxLayout(items))->setContentsMargins(2, 2, 2, 2);
  tlComparisonItem_ = new QTreeWidget(items);
  tlComparisonItem_->setObjectName("tlComparisonItem");
  tlComparisonItem_->setColumnCount(4);
  tlComparisonItem_->setHeaderHidden(true);
  tlComparisonItem_->setRootIsDecorated(false);
  tlComparisonItem_->setColumnHidden(2, true);
  tlComparisonItem_->setColumnHidden(3, true);
  tlComparisonItem_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  tlComparisonItem_->setColumnWidth(0, 24);
  items->layout()->addWidget(tlComparisonItem_);
  lv->addWidget(items, 1);

  auto* symbols = new QGroupBox("Symbols", left);
  auto* sv = new QVBoxLayout(symbols);
  sv->setContentsMargins(2, 2, 2, 2);
  lvSymbol_ = new QTreeWidget(symbols);
  lvSymbol_->setObjectName("lvSymbol");
  lvSymbol_->setColumnCount(4);
  lvSymbol_->setHeaderLabels({"Symbol", "Description", "Issuer", "Exchange"});
  lvSymbol_->setRootIsDecorated(false);
  lvSymbol_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvSymbol_->setColumnWidth(1, 150);
  lvSymbol_->setColumnHidden(colIssuer, true);
  lvSymbol_->setColumnHidden(colExchange, true);
  sv->addWidget(lvSymbol_);
  auto* sb = new QHBoxLayout;
  QPushButton* add = Button(symbols, "btnAddSymbol", "Add");
  QPushButton* open = Button(symbols, "btnOpenSymbols", "Open");
  QPushButton* remove = Button(symbols, "btnRemoveSymbol", "Remove");
  sb->addWidget(add);
  sb->addWidget(open);
  sb->addWidget(remove);
  sv->addLayout(sb);
  lv->addWidget(symbols, 1);

  auto* actions = new QGroupBox("Actions", left);
  auto* av = new QVBoxLayout(actions);
  QPushButton* clear = Button(actions, "btnClearAll", "Clear All");
  QPushButton* print = Button(actions, "btnPrintComparison", "Print Comparison Sheet");
  QPushButton* excel = Button(actions, "btnExcel", "MS Excel Format");
  av->addWidget(clear);
  av->addWidget(print);
  av->addWidget(excel);
  lv->addWidget(actions);
  lv->addWidget(new QLabel("Powered By Thomson Reuters", left));

  auto* right = new QWidget(split);
  auto* rv = new QVBoxLayout(right);
  rv->setContentsMargins(0, 0, 0, 0);
  rv->addWidget(new QLabel("  Comparison Sheet", right));
  FundamentalComparisonFrame_ = new TFundamentalCriteriaFrame(right);
  FundamentalComparisonFrame_->setObjectName("FundamentalComparisonFrame");
  rv->addWidget(FundamentalComparisonFrame_, 1);
  split->setStretchFactor(1, 1);

  connect(add, &QPushButton::clicked, this, [this] { AddClicked(); });
  connect(open, &QPushButton::clicked, this, [this] { OpenClicked(); });
  connect(remove, &QPushButton::clicked, this, [this] { RemoveClicked(); });
  connect(clear, &QPushButton::clicked, this, [this] { ClearAllClicked(); });
  connect(print, &QPushButton::clicked, this, [this] { FundamentalComparisonFrame_->PrintPreview(); });
  connect(excel, &QPushButton::clicked, this, [this] { FundamentalComparisonFrame_->ExportToExcel(); });
  connect(tlComparisonItem_, &QTreeWidget::itemChanged, this, [this] {
    if (!filling_) RefreshComparison();
  });
}

void TFundamentalComparisonPage::SetData(const TFundamentalData* Data) {
  data_ = Data;
  FundamentalComparisonFrame_->SetFundamentalData(Data);
}

void TFundamentalComparisonPage::FillComparisonLists(const TSymbolRec& Current) {
  ClearSymbols();
  AddComparisonSymbol(Current);
  filling_ = true;
  tlComparisonItem_->clear();
  mdItems_.ClearFields();
  if (data_) data_->LoadComparisonItems(mdItems_);
  for (int r = 0; r < mdItems_.RecordCount(); ++r) {
    auto* node = new QTreeWidgetItem(tlComparisonItem_);
    const int id = std::atoi(FieldText(mdItems_.Value(r, "ReportItemId")).c_str());
    const bool checked = std::find(std::begin(kCheckedItems), std::end(kCheckedItems), id) != std::end(kCheckedItems);
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    node->setText(1, QString::fromStdString(FieldText(mdItems_.Value(r, "ItemName"))));
    node->setText(2, QString::number(id));
    const std::string current = FieldText(mdItems_.Value(r, "IsCurrent"));
    node->setText(3, QString::fromStdString(current));
    if (std::atof(current.c_str()) > 0) node->setForeground(1, QColor(0, 128, 0));
  }
  filling_ = false;
}

bool TFundamentalComparisonPage::HasComparisonSymbol(const TSymbolRec& Symbol) const {
  return HasComparisonRow(rows_, Symbol);
}

void TFundamentalComparisonPage::ClearSymbols() {
  rows_.clear();
  lvSymbol_->clear();
}

void TFundamentalComparisonPage::AddRow(const TSymbolRec& Symbol, const std::string& Description, int Issuer) {
  rows_.push_back({Symbol.Symbol, Description, Issuer, Symbol.Exchange});
  new QTreeWidgetItem(lvSymbol_);
  ShowRow(static_cast<int>(rows_.size()) - 1);
}

void TFundamentalComparisonPage::ShowRow(int Index) {
  const TComparisonRow& r = rows_[static_cast<std::size_t>(Index)];
  QTreeWidgetItem* row = lvSymbol_->topLevelItem(Index);
  row->setText(colSymbol, QString::fromStdString(r.Symbol));
  row->setText(colDescription, QString::fromStdString(r.Description));
  row->setText(colIssuer, QString::number(r.Issuer));
  row->setText(colExchange, QString::fromStdString(r.Exchange));
}

void TFundamentalComparisonPage::ShowRows() {
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) ShowRow(i);
}

void TFundamentalComparisonPage::AddComparisonSymbol(const TSymbolRec& Symbol) {
  if (!TSecurityServices::SymbolExists(Symbol)) return;
  std::string instrument;
  TSecurityServices::GetInstrument(Symbol, instrument);
  if (Upper(instrument) != "STOCK") return;
  TFundamentalData temp;
  temp.SetSymbol(Symbol);
  std::string description;
  TSecurityServices::GetSymbolRecDescription(Symbol, description);
  if (TSecurityServices::IsOnline()) {
    if (temp.Info.SymbolId > 0 && !temp.NeedsRequest(kComparisonCallType)) {
      AddRow(Symbol, Upper(description), temp.Info.IssuerId);
    } else {
      // The row first: a request nobody takes is told as failed at once.
      AddRow(Symbol, kRequesting, kRequestedIssuer);
      RemoteData()->RequestFundamentals(Symbol, temp.Info.HistoryLastDate, TFundamentalData::GetRequestMonths(),
                                        kComparisonCallType);
    }
    return;
  }
  if (temp.Info.IssuerId <= 0) {
    MessageDlg("Selected symbol can not be added to comparison sheet.\r\n\r\nReason:\r\n  - Symbol does not exist in "
               "local database and you are not \r\n  currently connected to remote server to request additional "
               "information;",
               mtInformation, {mbOK});
    return;
  }
  AddRow(Symbol, Upper(description), temp.Info.IssuerId);
}

void TFundamentalComparisonPage::RefreshComparison() {
  tlComparisonItem_->setCurrentItem(nullptr);
  const std::vector<TComparisonSymbol> symbols = ComparisonSymbols(rows_);
  std::vector<TComparisonItem> items;
  for (int i = 0; i < tlComparisonItem_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* node = tlComparisonItem_->topLevelItem(i);
    items.push_back({node->checkState(0) == Qt::Checked, node->text(1).toStdString(), node->text(2).toInt(),
                     node->text(3).toInt()});
  }
  FundamentalComparisonFrame_->ShowComparison(&symbols, &items);
}

void TFundamentalComparisonPage::UpdateRequestedRows(const TSymbolRec& Symbol) {
  const TComparisonRowsUpdate update =
      CompleteRequestedRows(rows_, Symbol, [](const TSymbolRec& Stock, int& Issuer, std::string& Description) {
        TFundamentalData temp;
        temp.SetSymbol(Stock);
        Issuer = temp.Info.IssuerId;
        if (Issuer <= 0) return false;
        TSecurityServices::GetSymbolRecDescription(Stock, Description);
        return true;
      });
  if (update.Changed) ShowRows();
  if (update.Changed || update.Waiting) RefreshComparison();
}

void TFundamentalComparisonPage::RequestFailed(const TSymbolRec& Symbol) {
  const auto describe = [](const TSymbolRec& Stock) {
    std::string description;
    TSecurityServices::GetSymbolRecDescription(Stock, description);
    return description;
  };
  if (!FailRequestedRows(rows_, Symbol, describe)) return;
  ShowRows();
  RefreshComparison();
}

void TFundamentalComparisonPage::RequestFailedRowsAgain() {
  const std::vector<TSymbolRec> again = mivo::RequestFailedRowsAgain(rows_);
  ShowRows();
  if (!TSecurityServices::IsOnline()) {
    for (const TSymbolRec& rec : again) RequestFailed(rec);
    return;
  }
  for (const TSymbolRec& rec : again) {
    TFundamentalData temp;
    temp.SetSymbol(rec);
    RemoteData()->RequestFundamentals(rec, temp.Info.HistoryLastDate, TFundamentalData::GetRequestMonths(),
                                      kComparisonCallType);
  }
}

void TFundamentalComparisonPage::AddClicked() {
  TfrmSelectEditSecurity dialog(this);
  dialog.SetShowDataKind(false);
  if (dialog.exec() != QDialog::Accepted) return;
  if (!HasComparisonSymbol(dialog.Symbol)) AddComparisonSymbol(dialog.Symbol);
  RefreshComparison();
}

void TFundamentalComparisonPage::OpenClicked() {
  // The scan results' folder beside the program, the program folder when it cannot be made.
  namespace fs = std::filesystem;
  fs::path folder = fs::path(KelvarnSettings()->ProgramFolder()) / "Market Scan Results";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) folder = KelvarnSettings()->ProgramFolder();
  std::string name;
  if (!ExecuteFileDialog(this, ".MSR", "Market Scan Result (*.msr)|*.msr", folder.string(), "Select a file...", name,
                         true, false, true, true, false))
    return;
  TfrmFundamentalMultiSymbolSelect choice(this);
  if (!choice.LoadFile(name)) {
    MessageDlg("Error loading saved scan result!", mtWarning, {mbOK});
    return;
  }
  if (choice.exec() != QDialog::Accepted) return;
  if (MessageDlg("The existing list of symbols will be lost. Do you wish to continue?", mtConfirmation,
                 {mbYes, mbNo}) == mrNo)
    return;
  FundamentalComparisonFrame_->ClearView();
  ClearSymbols();
  lvSymbol_->setUpdatesEnabled(false);
  for (const std::string& text : choice.Chosen()) {
    const auto semi = text.find(';');
    TSymbolRec rec;
    rec.Symbol = text.substr(0, semi);
    rec.Exchange = semi == std::string::npos ? std::string() : text.substr(semi + 1);
    rec.Instrument = "Stock";
    rec.Occurrence = 1;
    if (TSecurityServices::SymbolExists(rec) && !HasComparisonSymbol(rec)) AddComparisonSymbol(rec);
  }
  lvSymbol_->setUpdatesEnabled(true);
  RefreshComparison();
}

void TFundamentalComparisonPage::RemoveClicked() {
  const QList<QTreeWidgetItem*> selected = lvSymbol_->selectedItems();
  if (selected.isEmpty()) {
    MessageDlg("Please, select a symbol you want to remove from the list.", mtInformation, {mbOK});
    return;
  }
  if (MessageDlg("Delete selected symbol(s)?", mtConfirmation, {mbOK, mbCancel}) == mrCancel) return;
  for (int i = lvSymbol_->topLevelItemCount() - 1; i >= 0; --i)
    if (lvSymbol_->topLevelItem(i)->isSelected()) {
      delete lvSymbol_->takeTopLevelItem(i);
      rows_.erase(rows_.begin() + i);
    }
  RefreshComparison();
}

void TFundamentalComparisonPage::ClearAllClicked() {
  if (MessageDlg("Are you sure you want to clear the comparison sheet?", mtConfirmation, {mbOK, mbCancel}) != mrOk)
    return;
  FundamentalComparisonFrame_->ClearView();
  filling_ = true;
  for (int i = 0; i < tlComparisonItem_->topLevelItemCount(); ++i)
    tlComparisonItem_->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
  filling_ = false;
}

}  // namespace mivo
