#include "research/forms/WarrantScannerForm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/GeneralUtils.h"
#include "platform/qt/ItemViewLooks.h"
#include "platform/qt/QtClock.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/SecurityServices.h"

namespace mivo {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

QLabel* Header(const char* Name, const char* Caption, QWidget* Parent) {
  auto* l = new QLabel(Caption, Parent);
  l->setObjectName(Name);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  l->setStyleSheet("background-color: rgb(184, 199, 211); padding: 3px;");
  return l;
}

TDateTime DateOf(const QDateEdit* Box) {
  const QDate d = Box->date();
  return EncodeDate(d.year(), d.month(), d.day());
}
}  // namespace

// --- the grid's model -------------------------------------------------------------------

void TMemoryTableModel::Attach(TMemoryTable* Table) {
  beginResetModel();
  table_ = Table;
  endResetModel();
}

int TMemoryTableModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() || !table_ ? 0 : table_->RecordCount();
}

int TMemoryTableModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() || !table_ ? 0 : static_cast<int>(table_->Fields().size());
}

QVariant TMemoryTableModel::data(const QModelIndex& Index, int Role) const {
  if (!table_ || !Index.isValid()) return {};
  const TMemoryTableField& field = table_->Fields()[static_cast<std::size_t>(Index.column())];
  if (Role == Qt::DisplayRole) {
    table_->SetRecNo(Index.row());
    return Q(table_->DisplayText(field.Name));
  }
  if (Role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::Alignment((field.Kind == mfFloat ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  return {};
}

QVariant TMemoryTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (!table_ || Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 ||
      Section >= static_cast<int>(table_->Fields().size()))
    return {};
  return Q(table_->Fields()[static_cast<std::size_t>(Section)].DisplayLabel);
}

// --- the window ---------------------------------------------------------------------------

TfrmWarrantScanner::TfrmWarrantScanner(QWidget* Owner)
    : TSubjectForm(Owner),
      Scanner_(std::make_unique<TWarrantScanner>()),
      Scan_(std::make_unique<TWarrantProfitToRiskScan>()) {
  setObjectName("frmWarrantScanner");
  setWindowTitle(kCaption);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  toolbar_ = new QToolBar("Warrant Default", this);
  toolbar_->setObjectName("tbWarrantDefault");
  lookup_ = new TFrameSymbolLookup(toolbar_);
  lookup_->setObjectName("FrameSymbolLookup");
  lookup_->setToolTip("Symbol Lookup");
  lookup_->Setup(TInstrumentKinds{1}, false, false);
  toolbar_->addWidget(lookup_);
  btnDataOnDemand = new QToolButton(toolbar_);
  btnDataOnDemand->setObjectName("btnDataOnDemand");
  btnDataOnDemand->setText("Go");
  btnDataOnDemand->setToolTip("Go");
  btnDataOnDemand->setEnabled(false);
  toolbar_->addWidget(btnDataOnDemand);
  v->addWidget(toolbar_);

  auto* border = new QWidget(this);
  border->setObjectName("pnlBorder");
  auto* b = new QVBoxLayout(border);
  b->setContentsMargins(4, 4, 4, 4);
  b->addWidget(Header("lblSearchCriteria", "Search Criteria", border));
  auto* criteria = new QWidget(border);
  criteria->setObjectName("pnlCriteria");
  auto* g = new QHBoxLayout(criteria);
  g->setContentsMargins(4, 4, 4, 4);
  edtStrike = new QLineEdit("0", criteria);
  edtStrike->setObjectName("edtStrike");
  edtStrike->setAlignment(Qt::AlignRight);
  edtStrike->setMaximumWidth(90);
  auto* price = new QLabel("Price:", criteria);
  price->setBuddy(edtStrike);
  deSearchDate = new QDateEdit(CurrentQDate(), criteria);
  deSearchDate->setObjectName("deSearchDate");
  deSearchDate->setCalendarPopup(true);
  auto* date = new QLabel("Date:", criteria);
  date->setBuddy(deSearchDate);
  chkbxRows = new QCheckBox("Return Top", criteria);
  chkbxRows->setObjectName("chkbxRows");
  chkbxRows->setChecked(true);
  seNumberOfRows = new QSpinBox(criteria);
  seNumberOfRows->setObjectName("seNumberOfRows");
  seNumberOfRows->setMinimum(0);
  seNumberOfRows->setMaximum(9999);
  seNumberOfRows->setValue(5);
  btnScan = new QPushButton("Go", criteria);
  btnScan->setObjectName("btnScan");
  btnScan->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{price, edtStrike, date, deSearchDate, chkbxRows, seNumberOfRows, btnScan})
    g->addWidget(w);
  g->addStretch();
  b->addWidget(criteria);
  b->addWidget(Header("lblResults", "Results", border));
  grdResults = new QTableView(border);
  grdResults->setObjectName("grdResults");
  platform::SetEmptyNote(grdResults, "No warrants ranked yet: choose an underlying, a target price and a date, "
                                     "then press Go.");
  grdResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdResults->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdResults->setShowGrid(false);
  grdResults->setSortingEnabled(false);
  grdResults->verticalHeader()->hide();
  grdResults->verticalHeader()->setDefaultSectionSize(18);
  grdResults->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  model_ = new TMemoryTableModel(grdResults);
  grdResults->setModel(model_);
  b->addWidget(grdResults, 1);
  v->addWidget(border, 1);

  Scanner_->MaxResults = seNumberOfRows->value();
  model_->Attach(&Scanner_->Results.DataSet);

  lookup_->OnSymbolEdited = [this](TFrameSymbolLookup*, bool, const TSymbolRec&) { btnDataOnDemand->setEnabled(true); };
  lookup_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool Valid, const TSymbolRec& Rec) {
    btnDataOnDemand->setEnabled(Valid);
    btnScan->setEnabled(Valid);
    if (!Valid) return;
    TSecurityServices::AddRecentSymbol(Rec);
    RunScan(Rec);
  };
  connect(btnDataOnDemand, &QToolButton::clicked, this, [this] { GoClick(); });
  connect(btnScan, &QPushButton::clicked, this, [this] { GoClick(); });
  connect(chkbxRows, &QCheckBox::toggled, this, [this](bool On) {
    seNumberOfRows->setEnabled(On);
    Scanner_->MaxResults = On ? seNumberOfRows->value() : 0;
  });
  connect(seNumberOfRows, &QSpinBox::valueChanged, this, [this](int Value) { Scanner_->MaxResults = Value; });
}

TfrmWarrantScanner::~TfrmWarrantScanner() { model_->Attach(nullptr); }

bool TfrmWarrantScanner::GetCurrentSymbol(TSymbolRec& Symbol) {
  Symbol = symbol_;
  return !symbol_.Symbol.empty();
}

void TfrmWarrantScanner::SetSymbol(const TSymbolRec& Record) { lookup_->SetSymbolRec(Record); }

void TfrmWarrantScanner::GoClick() { RunScan(lookup_->GetSymbolRec()); }

int TfrmWarrantScanner::RunScan(const TSymbolRec& Symbol) {
  const bool same = scanned_ && SameSymbol(Symbol, symbol_);
  symbol_ = Symbol;
  scanned_ = true;
  TWarrantUnderlyingAsset* underlying = WarrantUnderlyingAssets().GetAsset(Symbol, true);
  if (!underlying) return -2;
  try {
    if (underlying->PromptNoWarrants()) {
      MessageDlg("Please ensure that you have the warrant chain for this symbol in your database before performing "
                 "a scan.",
                 mtInformation, {mbOK});
      return 2;
    }
    if (!same) edtStrike->setText(Q(FloatToStr(underlying->GetUnderlyingValue(qvLast))));
    // Checked before anything changes, so a bad price keeps the last results.
    const std::string price = edtStrike->text().trimmed().toStdString();
    if (!IsNumericText(price)) {
      MessageDlg("Please enter a Valid Price.", mtInformation, {mbOK});
      return -1;
    }
    Scanner_->Underlying = underlying;
    Scan_->TargetPrice = StrToFloat(price);
    Scan_->SearchDate = DateOf(deSearchDate);
    model_->Attach(nullptr);
    try {
      Scanner_->Run(*Scan_);
    } catch (...) {
      model_->Attach(&Scanner_->Results.DataSet);
      throw;
    }
    model_->Attach(&Scanner_->Results.DataSet);
  } catch (const std::exception&) {
    return -1;
  }
  // One box for every pricing error of the run, not one per warrant.
  if (!Scan_->PricingErrors.empty()) {
    std::string text;
    for (const std::string& e : Scan_->PricingErrors) text += (text.empty() ? "" : "\r") + e;
    MessageDlg(text, mtError, {mbOK});
  }
  return 0;
}

void RegisterWarrantScannerWindow() {
  TGlobalForms::UnregisterWindowClass("Warrant Scanner");
  TGlobalForms::RegisterWindowClass("Warrant Scanner", FormClassOf<TfrmWarrantScanner>("TfrmWarrantScanner"));
}

}  // namespace mivo
