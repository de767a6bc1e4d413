#include "fundamentals/forms/EditFundamentalDataForm.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chart/forms/PrintingStatus.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "core/RemoteData.h"
#include "database/MainDatabaseUnit.h"
#include "fundamentals/FundamentalDataRows.h"
#include "fundamentals/FundamentalDataUnit.h"
#include "fundamentals/forms/SelectEditSecurityForm.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "platform/qt/ExtPrinters.h"
#include "platform/qt/QtClock.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

namespace {

constexpr const char* kClassCaption = "Fundamental Data";
enum { colNumber, colDate, colValue, colPeriod, colMonths };

QDate ToQDate(TDateTime Date) { return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(Date))); }
TDateTime FromQDate(const QDate& Date) { return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(Date)); }

std::string Text(const QTableWidget* Grid, int Row, int Column) {
  const QTableWidgetItem* item = Grid->item(Row, Column);
  return item ? item->text().trimmed().toStdString() : std::string();
}

std::vector<TFundamentalDataTypeItem> LoadTypes() {
  std::vector<TFundamentalDataTypeItem> out;
  if (!MainDatabase) return out;
  try {
    TFundDataTypeList list;
    MainDatabase->LoadFundDataTypes(list);
    // The shipped table's descriptions repeat its names.
    for (const auto& t : list) out.push_back({t->TypeId, t->Name, t->Name});
  } catch (const std::exception&) {
    out.clear();
  }
  return out;
}

std::string ApplicationTitle() {
  const std::string t = GlobalProperties()->ProductTitle;
  return t.empty() ? QApplication::applicationName().toStdString() : t;
}

}  // namespace

// --- "Find Data Date" ------------------------------------------------------------

namespace {

class TfrmFindDataDate : public QDialog {
public:
  explicit TfrmFindDataDate(QWidget* Parent = nullptr);
  TDateTime Date = 0;
  int HelpContext = 2520;

private:
  QDateEdit* edtDate_;
};

TfrmFindDataDate::TfrmFindDataDate(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmFindDataDate");
  setWindowTitle("Find Data Date");
  auto* v = new QVBoxLayout(this);
  edtDate_ = new QDateEdit(CurrentQDate(), this);
  edtDate_->setObjectName("edtDate");
  edtDate_->setCalendarPopup(true);
  v->addWidget(edtDate_);
  TOkCancelHelp buttons = OkCancelHelpRow(this, true);
  QPushButton* ok = buttons.Ok;
  QPushButton* cancel = buttons.Cancel;
  QPushButton* help = buttons.Help;
  ok->setDefault(true);
  v->addLayout(buttons.Row);
  connect(ok, &QPushButton::clicked, this, [this] {
    Date = FromQDate(edtDate_->date());
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(HelpContext);
  });
}

}  // namespace

// --- "Print Data" ----------------------------------------------------------------

TfrmPrintSecurityData::TfrmPrintSecurityData(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmPrintSecurityData");
  setWindowTitle("Print Data");
  auto* v = new QVBoxLayout(this);
  auto* range = new QGroupBox("Print Range", this);
  range->setObjectName("grpPrintRange");
  auto* g = new QGridLayout(range);
  rbAll_ = new QRadioButton("All Data", range);
  rbAll_->setObjectName("rbAllData");
  rbAll_->setChecked(true);
  rbDates_ = new QRadioButton("Dates", range);
  rbDates_->setObjectName("rbDates");
  rbPages_ = new QRadioButton("Pages", range);
  rbPages_->setObjectName("rbPages");
  edtFromDate_ = new QDateEdit(range);
  edtFromDate_->setObjectName("edtFromDate");
  edtToDate_ = new QDateEdit(range);
  edtToDate_->setObjectName("edtToDate");
  edtFromPage_ = new QSpinBox(range);
  edtFromPage_->setObjectName("edtFromPage");
  edtToPage_ = new QSpinBox(range);
  edtToPage_->setObjectName("edtToPage");
  for (QDateEdit* d : {edtFromDate_, edtToDate_}) d->setCalendarPopup(true);
  g->addWidget(rbAll_, 0, 0);
  g->addWidget(rbDates_, 1, 0);
  g->addWidget(new QLabel("From:", range), 1, 1);
  g->addWidget(edtFromDate_, 1, 2);
  g->addWidget(new QLabel("To:", range), 1, 3);
  g->addWidget(edtToDate_, 1, 4);
  g->addWidget(rbPages_, 2, 0);
  g->addWidget(new QLabel("From:", range), 2, 1);
  g->addWidget(edtFromPage_, 2, 2);
  g->addWidget(new QLabel("To:", range), 2, 3);
  g->addWidget(edtToPage_, 2, 4);
  v->addWidget(range);
  auto* copies = new QGroupBox("Copies", this);
  copies->setObjectName("grpCopies");
  auto* c = new QHBoxLayout(copies);
  c->addWidget(new QLabel("Number of Copies:", copies));
  edtCopies_ = new QSpinBox(copies);
  edtCopies_->setObjectName("edtCopies");
  edtCopies_->setRange(1, 100);
  edtCopies_->setValue(1);
  c->addWidget(edtCopies_);
  c->addStretch();
  v->addWidget(copies);
  QPushButton* setup = DialogButton(this, "btnSetup", "&Setup");
  TOkCancelHelp buttons = OkCancelHelpRow(this, true);
  buttons.Row->insertWidget(0, setup);
  QPushButton* ok = buttons.Ok;
  QPushButton* cancel = buttons.Cancel;
  QPushButton* help = buttons.Help;
  ok->setDefault(true);
  v->addLayout(buttons.Row);
  SetPageCount(99999);

  for (QRadioButton* r : {rbAll_, rbDates_, rbPages_}) connect(r, &QRadioButton::toggled, this, [this] { Checked(); });
  // Each edit narrows the other: From never after To.
  connect(edtFromDate_, &QDateEdit::dateChanged, this, [this](const QDate& d) { edtToDate_->setMinimumDate(d); });
  connect(edtToDate_, &QDateEdit::dateChanged, this, [this](const QDate& d) { edtFromDate_->setMaximumDate(d); });
  connect(edtFromPage_, &QSpinBox::valueChanged, this, [this](int n) { edtToPage_->setMinimum(n); });
  connect(edtToPage_, &QSpinBox::valueChanged, this, [this](int n) { edtFromPage_->setMaximum(n); });
  connect(setup, &QPushButton::clicked, this, [] {
    platform::TExtPrinterSetupDialog dialog;
    dialog.Execute();
  });
  connect(ok, &QPushButton::clicked, this, [this] { OK(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(HelpContext);
  });
  Checked();
}

void TfrmPrintSecurityData::Checked() {
  edtFromDate_->setEnabled(rbDates_->isChecked());
  edtToDate_->setEnabled(rbDates_->isChecked());
  edtFromPage_->setEnabled(rbPages_->isChecked());
  edtToPage_->setEnabled(rbPages_->isChecked());
}

void TfrmPrintSecurityData::SetFirstDate(TDateTime Date) {
  const QDate d = ToQDate(Date);
  edtFromDate_->setMinimumDate(d);
  edtToDate_->setMinimumDate(d);
  edtFromDate_->setDate(d);
}

void TfrmPrintSecurityData::SetLastDate(TDateTime Date) {
  const QDate d = ToQDate(Date);
  edtFromDate_->setMaximumDate(d);
  edtToDate_->setMaximumDate(d);
  edtToDate_->setDate(d);
}

void TfrmPrintSecurityData::SetPageCount(int Count) {
  for (QSpinBox* s : {edtFromPage_, edtToPage_}) s->setRange(1, std::max(1, Count));
  edtFromPage_->setValue(1);
  edtToPage_->setValue(std::max(1, Count));
}

void TfrmPrintSecurityData::OK() {
  if (rbDates_->isChecked() && edtFromDate_->date() > edtToDate_->date()) {
    MessageDlg("From Date must be before the To Date.", mtInformation, {mbOK});
    return;
  }
  RangeKind = rbDates_->isChecked() ? 1 : rbPages_->isChecked() ? 2 : 0;
  FromDate = FromQDate(edtFromDate_->date());
  ToDate = FromQDate(edtToDate_->date());
  FromPage = edtFromPage_->value();
  ToPage = edtToPage_->value();
  Copies = edtCopies_->value();
  accept();
}

// --- the window --------------------------------------------------------------------

TfrmEditFundamentalData::TfrmEditFundamentalData(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmEditFundamentalData");
  setWindowTitle(kClassCaption);
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Symbol:", this));
  edtSymbol_ = new QLineEdit(this);
  edtSymbol_->setObjectName("edtSymbol");
  edtSymbol_->setReadOnly(true);
  edtSymbol_->setMaximumWidth(120);
  top->addWidget(edtSymbol_);
  lblDescription_ = new QLabel(this);
  lblDescription_->setObjectName("lblDescription");
  top->addWidget(lblDescription_, 1);
  auto* details = new QPushButton("Detail&s", this);
  details->setObjectName("btnDetails");
  btnDataOnDemand_ = new QPushButton("Data on Demand", this);
  btnDataOnDemand_->setObjectName("btnDataOnDemand");
  btnDataOnDemand_->setCheckable(true);
  top->addWidget(details);
  top->addWidget(btnDataOnDemand_);
  v->addLayout(top);

  auto* middle = new QHBoxLayout;
  lstDataTypes_ = new QListWidget(this);
  lstDataTypes_->setObjectName("lstDataTypes");
  lstDataTypes_->setSortingEnabled(true);
  lstDataTypes_->setMaximumWidth(260);
  middle->addWidget(lstDataTypes_);
  grdDataFile_ = new QTableWidget(1, 5, this);
  grdDataFile_->setObjectName("grdDataFile");
  grdDataFile_->setHorizontalHeaderLabels({"", "Date", "Value", "Period", "Months"});
  grdDataFile_->verticalHeader()->hide();
  grdDataFile_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdDataFile_->setSelectionMode(QAbstractItemView::SingleSelection);
  const double scale = (screen() ? screen()->logicalDotsPerInch() : 96.0) / 96.0;
  for (int c = 1; c < 5; ++c) grdDataFile_->setColumnWidth(c, static_cast<int>((c == 2 ? 120 : 80) * scale));
  grdDataFile_->verticalHeader()->setDefaultSectionSize(static_cast<int>(20 * scale));
  middle->addWidget(grdDataFile_, 1);
  v->addLayout(middle, 1);

  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* Name, const char* Caption) {
    auto* b = new QPushButton(Caption, this);
    b->setObjectName(Name);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* add = button("btnAddRow", "Add Row");
  QPushButton* insert = button("btnInsertRow", "Insert Row");
  QPushButton* remove = button("btnDeleteRow", "Delete Row");
  QPushButton* find = button("btnFindDate", "Find Date");
  QPushButton* action = button("btnAction", "Action");
  buttons->addStretch();
  QPushButton* closeButton = button("btnClose", "Close");
  v->addLayout(buttons);

  mnuAction_ = new QMenu(this);
  mnuAction_->setObjectName("mnuAction");
  auto item = [&](const char* Name, const char* Caption, std::function<void()> Run) {
    QAction* a = mnuAction_->addAction(Caption);
    a->setObjectName(Name);
    connect(a, &QAction::triggered, this, std::move(Run));
  };
  item("mnuViewPriceData", "View &Price Data", [this] { TGlobalForms::OpenPriceData(Symbol_); });
  item("mnuViewChart", "View &Chart", [this] {
    TGlobalForms::OpenChart(Symbol_, Symbol_.Symbol, std::string(), std::string(), std::string(), 0, 0, nullptr, -1,
                            0, 0);
  });
  item("mnuPrint", "&Print", [this] { Print(); });
  item("mnuHelp", "&Help", [] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(2500);
  });

  // Types listed by description, each with its id.
  Types_ = LoadTypes();
  for (const TFundamentalDataTypeItem& t : Types_) {
    auto* it = new QListWidgetItem(QString::fromStdString(t.TypeDesc));
    it->setData(Qt::UserRole, t.TypeId);
    lstDataTypes_->addItem(it);
  }
  Filling_ = true;
  SetRow(0, "", "", "", "");
  grdDataFile_->setItem(0, colNumber, new QTableWidgetItem("0"));
  grdDataFile_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Filling_ = false;

  connect(lstDataTypes_, &QListWidget::itemSelectionChanged, this, [this] { TypeClicked(); });
  connect(grdDataFile_, &QTableWidget::itemChanged, this, [this] {
    if (!Filling_) Modified_ = true;
  });
  connect(add, &QPushButton::clicked, this, [this] { AddRow(); });
  connect(insert, &QPushButton::clicked, this, [this] { InsertRow(); });
  connect(remove, &QPushButton::clicked, this, [this] { DeleteRow(); });
  connect(find, &QPushButton::clicked, this, [this] { FindDate(); });
  connect(action, &QPushButton::clicked, this,
          [this, action] { mnuAction_->popup(action->mapToGlobal(QPoint(0, action->height()))); });
  connect(closeButton, &QPushButton::clicked, this, [this] {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
      sub->close();
    else
      close();
  });
  connect(details, &QPushButton::clicked, this, [this] {
    if (ChartActionHooks().ShowSymbolInformation) ChartActionHooks().ShowSymbolInformation(Symbol_);
  });
  connect(btnDataOnDemand_, &QPushButton::clicked, this, [this] { DataOnDemand(); });
}

TfrmEditFundamentalData::~TfrmEditFundamentalData() { SaveItem(); }

void TfrmEditFundamentalData::SaveItem() {
  if (!Item_ || !Item_->Modified) return;
  try {
    Item_->Save();
  } catch (const std::exception& e) {
    // The old file is whole; the changes stay in memory for a later save.
    MessageDlg("Error : " + std::string(e.what()) + ".", mtInformation, {mbOK});
  }
}

void TfrmEditFundamentalData::FormClose() {
  SaveItem();
  TSubjectForm::FormClose();
}

std::string TfrmEditFundamentalData::GetTabCaption() { return Symbol_.Symbol.empty() ? kClassCaption : Symbol_.Symbol; }

std::string TfrmEditFundamentalData::GetWindowTitle() {
  return Symbol_.Symbol.empty() ? std::string(kClassCaption) : std::string(kClassCaption) + " - " + Symbol_.Symbol;
}

void TfrmEditFundamentalData::SetSymbol(const TSymbolRec& Record) {
  Symbol_ = Record;
  edtSymbol_->setText(QString::fromStdString(Record.Symbol));
  setWindowTitle(QString::fromStdString(GetWindowTitle()));
  const bool valid = IsValidSymbolRec(Record);
  Description_.clear();
  if (valid) TSecurityServices::GetSymbolRecDescription(Record, Description_);
  lblDescription_->setText(valid ? QString::fromStdString(Description_) : QString("N/A"));
  btnDataOnDemand_->setEnabled(valid);
  Item_ = TFundamentalDataFunctions::GetItem(Record.Symbol);
  if (valid && Item_->IsEmpty()) DataOnDemand();
  if (lstDataTypes_->count() > 0) {
    lstDataTypes_->setCurrentRow(0);
    if (TypeId_ == -1) ShowType(lstDataTypes_->item(0)->data(Qt::UserRole).toInt());
  }
}

void TfrmEditFundamentalData::DataOnDemand() {
  bool requested = false;
  RemoteData()->RequestDataOnDemand(Symbol_, requested, 0);
  btnDataOnDemand_->setChecked(true);
}

bool TfrmEditFundamentalData::Editing() const {
  // A cell editor open in the grid holds the focus inside its viewport.
  QWidget* focus = QApplication::focusWidget();
  return focus && grdDataFile_->viewport()->isAncestorOf(focus);
}

void TfrmEditFundamentalData::SetRow(int Row, const std::string& Date, const std::string& Value,
                                     const std::string& Period, const std::string& Months) {
  auto put = [&](int Column, const std::string& Text) {
    auto* it = new QTableWidgetItem(QString::fromStdString(Text));
    grdDataFile_->setItem(Row, Column, it);
  };
  put(colDate, Date);
  put(colValue, Value);
  put(colPeriod, Period);
  put(colMonths, Months);
}

TFundamentalDataRow TfrmEditFundamentalData::GridRow(int Row) const {
  return {Text(grdDataFile_, Row, colDate), Text(grdDataFile_, Row, colValue), Text(grdDataFile_, Row, colPeriod),
          Text(grdDataFile_, Row, colMonths)};
}

void TfrmEditFundamentalData::Renumber() {
  const bool was = Filling_;
  Filling_ = true;
  for (int r = 0; r < grdDataFile_->rowCount(); ++r) {
    auto* it = new QTableWidgetItem(QString::number(Empty_ ? 0 : r + 1));
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    grdDataFile_->setItem(r, colNumber, it);
  }
  Filling_ = was;
  SizeNumberColumn();
}

void TfrmEditFundamentalData::SizeNumberColumn() {
  const int width = grdDataFile_->fontMetrics().horizontalAdvance(QString::number(grdDataFile_->rowCount()));
  grdDataFile_->setColumnWidth(colNumber, width >= 30 ? width + 10 : 40);
}

void TfrmEditFundamentalData::ShowType(int TypeId) {
  Filling_ = true;
  grdDataFile_->clearContents();
  TypeId_ = TypeId;
  const std::vector<TFundamentalDataRow> rows = LoadFundamentalDataRows(*Item_, TypeId);
  if (!rows.empty()) {
    Empty_ = false;
    grdDataFile_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t row = 0; row < rows.size(); ++row)
      SetRow(static_cast<int>(row), rows[row].Date, rows[row].Value, rows[row].Period, rows[row].Months);
    grdDataFile_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
  } else {
    Empty_ = true;
    grdDataFile_->setRowCount(1);
    SetRow(0, "", "", "", "");
    grdDataFile_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  Renumber();
  Filling_ = false;
  const int last = grdDataFile_->rowCount() - 1;
  grdDataFile_->setCurrentCell(last, colDate);
  grdDataFile_->scrollToItem(grdDataFile_->item(last, colDate));
}

void TfrmEditFundamentalData::TypeClicked() {
  QListWidgetItem* current = lstDataTypes_->currentItem();
  auto reselect = [this] {
    const QSignalBlocker block(lstDataTypes_);
    for (int i = 0; i < lstDataTypes_->count(); ++i)
      if (lstDataTypes_->item(i)->data(Qt::UserRole).toInt() == TypeId_) {
        lstDataTypes_->setCurrentRow(i);
        lstDataTypes_->item(i)->setSelected(true);
      }
  };
  if (!current || lstDataTypes_->selectedItems().isEmpty()) return reselect();
  const int id = current->data(Qt::UserRole).toInt();
  if (id == TypeId_) return;
  if (Modified_ && TypeId_ != -1) {
    const int answer = MessageDlg("Do you wish to save your changes?", mtConfirmation, {mbYes, mbNo, mbCancel});
    if (answer == mrCancel) return reselect();
    if (answer == mrYes && !(Validate() && SaveData())) return reselect();
  }
  ShowType(id);
  Modified_ = false;
}

void TfrmEditFundamentalData::AddRow() {
  if (Editing()) return;
  TDateTime last = Now() - 1;
  int row = 0;
  if (!Empty_) {
    row = grdDataFile_->rowCount();
    TDateTime d;
    if (TryStrToDate(Text(grdDataFile_, row - 1, colDate), d)) last = d;
    grdDataFile_->setRowCount(row + 1);
  }
  Empty_ = false;
  grdDataFile_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
  Filling_ = true;
  SetRow(row, DateToStr(NextDataRowDate(last)), "0", "A", "12");
  Filling_ = false;
  Renumber();
  grdDataFile_->setCurrentCell(row, colDate);
  grdDataFile_->scrollToItem(grdDataFile_->item(row, colDate));
  Modified_ = true;
}

void TfrmEditFundamentalData::InsertRow() {
  if (Editing()) return;
  if (Empty_) return AddRow();
  const int row = std::max(0, grdDataFile_->currentRow());
  grdDataFile_->insertRow(row);
  Filling_ = true;
  SetRow(row, "0", "0", "A", "12");
  Filling_ = false;
  Renumber();
  grdDataFile_->setCurrentCell(row, colDate);
  Modified_ = true;
}

void TfrmEditFundamentalData::DeleteRow() {
  if (Editing()) return;
  if (MessageDlg("Are you sure you wish to delete this Data Record?", mtConfirmation, {mbYes, mbNo}) == mrNo) return;
  const int row = std::max(0, grdDataFile_->currentRow());
  if (grdDataFile_->rowCount() <= 1) {
    Filling_ = true;
    SetRow(0, "", "", "", "");
    Filling_ = false;
    Empty_ = true;
    grdDataFile_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  } else {
    grdDataFile_->removeRow(row);
  }
  Renumber();
  Modified_ = true;
}

void TfrmEditFundamentalData::FindDate() {
  TfrmFindDataDate dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string wanted = DateToStr(dialog.Date);
  for (int r = 0; r < grdDataFile_->rowCount(); ++r)
    if (Text(grdDataFile_, r, colDate) == wanted) {
      grdDataFile_->setCurrentCell(r, colDate);
      grdDataFile_->scrollToItem(grdDataFile_->item(r, colDate));
      return;
    }
  MessageDlg("The Date you have specified was not found.", mtInformation, {mbOK});
}

bool TfrmEditFundamentalData::Validate() {
  if (Empty_) return true;
  for (int r = 0; r < grdDataFile_->rowCount(); ++r) {
    const std::string error = FundamentalDataRowError(GridRow(r), Text(grdDataFile_, r, colNumber));
    if (!error.empty()) {
      MessageDlg(error, mtError, {mbOK});
      return false;
    }
  }
  return true;
}

bool TfrmEditFundamentalData::SaveData() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool ok = true;
  try {
    std::vector<TFundamentalDataRow> rows;
    if (!Empty_)
      for (int r = 0; r < grdDataFile_->rowCount(); ++r) rows.push_back(GridRow(r));
    SaveFundamentalDataRows(*Item_, TypeId_, rows);
    Modified_ = false;
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    MessageDlg("Error : " + std::string(e.what()) + ".", mtInformation, {mbOK});
    return false;
  }
  QApplication::restoreOverrideCursor();
  return ok;
}

bool TfrmEditFundamentalData::CloseQuery() {
  if (!Modified_ || TGlobalFunctions::GetCloseSaveMode() == csmWithoutSaving) return true;
  const int answer = MessageDlg("Do you wish to save before closing?", mtConfirmation, {mbYes, mbNo, mbCancel});
  if (answer == mrCancel) return false;
  if (answer == mrYes) return Validate() && SaveData();
  return true;
}

std::string TfrmEditFundamentalData::TypeDesc(int TypeId) const {
  for (const TFundamentalDataTypeItem& t : Types_)
    if (t.TypeId == TypeId) return t.TypeDesc;
  return std::string();
}

void TfrmEditFundamentalData::Print() {
  if (Empty_) {
    MessageDlg("There is nothing to Print.", mtInformation, {mbOK});
    return;
  }
  TfrmPrintSecurityData range(this);
  TDateTime first = 0, last = 0;
  TryStrToDate(Text(grdDataFile_, 0, colDate), first);
  TryStrToDate(Text(grdDataFile_, grdDataFile_->rowCount() - 1, colDate), last);
  range.SetFirstDate(first);
  range.SetLastDate(last);
  range.SetPageCount(99999);
  if (range.exec() != QDialog::Accepted) return;
  platform::TExtPrinter& printer = *platform::ExtPrinter();
  printer.SetNumCopies(range.Copies);
  printer.SetTitle("Fundamental Data for " + Description_);
  TfrmPrintingStatus status(this);
  status.setWindowTitle("Printing");
  status.OnPrint = [&](bool& Cancelled) { PrintPages(printer, Cancelled, status.lblStatus, range); };
  try {
    status.Execute();
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
}

void TfrmEditFundamentalData::PrintPages(platform::TExtPrinter& Printer, bool& Cancelled, QLabel* Status,
                                         const TfrmPrintSecurityData& Range) {
  // The rows of the chosen dates.
  std::vector<int> rows;
  for (int r = 0; r < grdDataFile_->rowCount(); ++r) {
    TDateTime d = 0;
    if (!TryStrToDate(Text(grdDataFile_, r, colDate), d)) d = 0;
    if (Range.RangeKind == 1 && (d < Range.FromDate || d > Range.ToDate)) continue;
    rows.push_back(r);
  }
  const int fromPage = Range.RangeKind == 2 ? Range.FromPage : 1;
  const int toPage = Range.RangeKind == 2 ? Range.ToPage : 99999;
  Printer.BeginDoc();
  platform::TCanvas& canvas = Printer.GetCanvas();
  canvas.Font.SetName("Tahoma");
  canvas.Font.SetSize(9);
  const int screenPpi = screen() ? static_cast<int>(screen()->logicalDotsPerInch()) : 96;
  const double s = static_cast<double>(Printer.PixelsPerInch()) / std::max(1, screenPpi);
  const int W = Printer.GetPageWidth(), H = Printer.GetPageHeight();
  const int M = static_cast<int>(std::lround(20 * s));
  const int L = std::max(1, static_cast<int>(std::lround(1.5 * canvas.TextHeight("A"))));
  const int perPage = std::max(1, H / L - 7);
  const int valueX = M + static_cast<int>(std::lround(1.5 * std::lround(260 * s)));
  // One column of records a page.
  const int pages = std::max(1, (static_cast<int>(rows.size()) + perPage - 1) / perPage);
  PrintedPages_ = 0;
  const std::string header = "Fundamental Data [" + TypeDesc(TypeId_) + "] for " + Description_ + " [" +
                             Symbol_.Symbol + "]";
  bool firstPrinted = true;
  for (int page = 1; page <= pages && !Cancelled; ++page) {
    if (page < fromPage || page > toPage) continue;
    if (!firstPrinted) Printer.NewPage();
    firstPrinted = false;
    ++PrintedPages_;
    const std::string pageText = "Page " + std::to_string(page) + " of " + std::to_string(pages);
    if (Status) Status->setText(QString::fromStdString(pageText));
    canvas.Brush.Style = platform::bsClear;
    canvas.Font.SetStyle(platform::fsBold);
    int y = L;
    canvas.TextOut(M, y, header);
    canvas.TextOut(W - M - canvas.TextWidth(pageText), y, pageText);
    y += 2 * L;
    canvas.TextOut(M, y, "Date");
    canvas.TextOut(valueX, y, "Value");
    y += L;
    canvas.Font.SetStyle(0);
    const int begin = (page - 1) * perPage;
    for (int i = begin; i < begin + perPage && i < static_cast<int>(rows.size()); ++i) {
      QApplication::processEvents();
      if (Cancelled) break;
      canvas.TextOut(M, y, Text(grdDataFile_, rows[static_cast<std::size_t>(i)], colDate));
      canvas.TextOut(valueX, y, Text(grdDataFile_, rows[static_cast<std::size_t>(i)], colValue));
      y += L;
    }
    canvas.MoveTo(M, H - 2 * L);
    canvas.LineTo(W - M, H - 2 * L);
    const std::string footer = "Printed by " + ApplicationTitle();
    canvas.TextOut((W - canvas.TextWidth(footer)) / 2, H - 3 * L / 2, footer);
  }
  if (Cancelled)
    Printer.Abort();
  else
    Printer.EndDoc();
}

void RegisterFundamentalDataEditor() {
  TGlobalForms::RegisterWindowClass(kClassCaption, FormClassOf<TfrmEditFundamentalData>("TfrmEditFundamentalData"));
  RegisterDialogClass("TfrmSelectEditSecurity", [](QWidget* Owner) {
    auto dialog = std::make_unique<TfrmSelectEditSecurity>(Owner);
    TfrmSelectEditSecurity* d = dialog.get();
    d->SetPriceData(false);
    d->SetShowDataKind(false);
    QObject::connect(d, &QDialog::accepted, d, [d] {
      if (d->PriceData())
        TGlobalForms::OpenPriceData(d->Symbol);
      else
        TGlobalForms::OpenFundamentalData(d->Symbol);
    });
    return dialog;
  });
}

}  // namespace mivo
