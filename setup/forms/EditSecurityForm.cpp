#include "setup/forms/EditSecurityForm.h"

#include "platform/qt/ItemViewLooks.h"
#include "platform/qt/QtClock.h"
#include "setup/forms/DataWindows.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chart/forms/PrintingStatus.h"
#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/RemoteData.h"
#include "database/MainDatabaseUnit.h"
#include "settings/DefaultDatabaseEvents.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/FrameCommands.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

namespace {
constexpr const char* kClassCaption = "Price Data";
const char* const kCompressionCaptions[] = {"Daily", "Weekly", "Monthly", "Quarterly", "Yearly"};

QDate ToQDate(TDateTime d) {
  int y, m, day;
  DecodeDate(d, y, m, day);
  return QDate(y, m, day);
}
TDateTime FromQDate(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }

QDateEdit* DateBox(QWidget* Parent, const char* Name) {
  auto* e = new QDateEdit(CurrentQDate(), Parent);
  e->setObjectName(Name);
  e->setCalendarPopup(true);
  e->setDisplayFormat("d/MM/yyyy");
  return e;
}
// OK and Cancel under the dialog's boxes.
void AddOkCancel(QDialog* Dialog, QVBoxLayout* Layout) {
  TOkCancelHelp buttons = OkCancelHelpRow(Dialog, true);
  buttons.Help->hide();
  Layout->addLayout(buttons.Row);
  QObject::connect(buttons.Ok, &QPushButton::clicked, Dialog, &QDialog::accept);
  QObject::connect(buttons.Cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
}
}  // namespace

// The grid: column 0 the row numbers, column 1 the date, then the fields.
class TPriceDataGridModel : public QAbstractTableModel {
public:
  explicit TPriceDataGridModel(TfrmEditSecurity* Form) : QAbstractTableModel(Form), Form_(Form) {}
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override {
    return Parent.isValid() ? 0 : Form_->Edit_.RowCount();
  }
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override {
    return Parent.isValid() ? 0 : static_cast<int>(Form_->Edit_.Columns().size()) + 2;
  }
  QVariant data(const QModelIndex& Index, int Role) const override {
    if (Role != Qt::DisplayRole && Role != Qt::EditRole) return {};
    if (Index.column() == 0) return QString::fromStdString(Form_->Edit_.RowNumber(Index.row()));
    return QString::fromStdString(Form_->Edit_.Rows()[Index.row()][Index.column() - 1]);
  }
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
    if (Role != Qt::DisplayRole || Orientation != Qt::Horizontal) return {};
    if (Section == 0) return QString();
    if (Section == 1) return QStringLiteral("Date");
    return QString::fromStdString(Form_->Edit_.Columns()[Section - 2].Name);
  }
  Qt::ItemFlags flags(const QModelIndex& Index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Index.column() > 0 && !Form_->Edit_.ReadOnly() && Form_->Security_) f |= Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override {
    if (Role != Qt::EditRole || Index.column() == 0) return false;
    const std::string text = Value.toString().toStdString();
    if (text == Form_->Edit_.Rows()[Index.row()][Index.column() - 1]) return false;
    Form_->Edit_.SetCell(Index.row(), Index.column() - 1, text);
    emit dataChanged(Index, Index);
    return true;
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }

private:
  TfrmEditSecurity* Form_;
};

namespace {
// While a cell editor is fresh only digits, "." and Backspace are taken.
class TPriceCellDelegate : public QStyledItemDelegate {
public:
  TPriceCellDelegate(QObject* Parent, bool* Editing) : QStyledItemDelegate(Parent), Editing_(Editing) {}
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setObjectName("edtCell");
      *Editing_ = true;
      line->installEventFilter(const_cast<TPriceCellDelegate*>(this));
      QObject::connect(line, &QLineEdit::textEdited, line, [this] { *Editing_ = false; });
    }
    return editor;
  }
  void destroyEditor(QWidget* Editor, const QModelIndex& Index) const override {
    *Editing_ = false;
    QStyledItemDelegate::destroyEditor(Editor, Index);
  }
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (*Editing_ && Event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(Event);
      const QString t = key->text();
      const bool allowed = key->key() == Qt::Key_Backspace || (t.size() == 1 && (t[0].isDigit() || t[0] == '.'));
      const bool navigation = t.isEmpty() && key->key() != Qt::Key_Backspace;
      if (!allowed && !navigation) return true;
    }
    return QStyledItemDelegate::eventFilter(Watched, Event);
  }

private:
  bool* Editing_;
};
}  // namespace

// --- Find Data Date -----------------------------------------------------------

namespace {

// "Find Data Date": one date.
class TfrmFindDataDate : public QDialog {
public:
  explicit TfrmFindDataDate(QWidget* Parent = nullptr);
  TDateTime Date() const;
  void SetDate(TDateTime Date);

private:
  QDateEdit* dtpDate_;
};

TfrmFindDataDate::TfrmFindDataDate(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmFindDataDate");
  setWindowTitle("Find Data Date");
  setProperty("HelpContext", 2420);
  auto* v = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  dtpDate_ = DateBox(this, "dtpDate");
  form->addRow("Date:", dtpDate_);
  v->addLayout(form);
  AddOkCancel(this, v);
}

TDateTime TfrmFindDataDate::Date() const { return FromQDate(dtpDate_->date()); }
void TfrmFindDataDate::SetDate(TDateTime Date) { dtpDate_->setDate(ToQDate(Date)); }

}  // namespace

// --- Print Data ---------------------------------------------------------------

TfrmPrintData::TfrmPrintData(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmPrintData");
  setWindowTitle("Print Data");
  setProperty("HelpContext", 2430);
  auto* v = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  dtpFrom_ = DateBox(this, "dtpFrom");
  dtpTo_ = DateBox(this, "dtpTo");
  edtFirstPage_ = new QSpinBox(this);
  edtFirstPage_->setObjectName("edtFirstPage");
  edtLastPage_ = new QSpinBox(this);
  edtLastPage_->setObjectName("edtLastPage");
  cbxPrinter_ = new QComboBox(this);
  cbxPrinter_->setObjectName("cbxPrinter");
  for (const QString& name : QPrinterInfo::availablePrinterNames()) cbxPrinter_->addItem(name);
  cbxPrinter_->addItem("PDF file");
  edtFileName_ = new QLineEdit(this);
  edtFileName_->setObjectName("edtFileName");
  form->addRow("From:", dtpFrom_);
  form->addRow("To:", dtpTo_);
  form->addRow("First page:", edtFirstPage_);
  form->addRow("Last page:", edtLastPage_);
  form->addRow("Printer:", cbxPrinter_);
  form->addRow("PDF file:", edtFileName_);
  v->addLayout(form);
  AddOkCancel(this, v);
}

void TfrmPrintData::Setup(TDateTime First, TDateTime Last, int Pages) {
  dtpFrom_->setDate(ToQDate(First));
  dtpTo_->setDate(ToQDate(Last));
  for (QSpinBox* s : {edtFirstPage_, edtLastPage_}) s->setRange(1, std::max(1, Pages));
  edtFirstPage_->setValue(1);
  edtLastPage_->setValue(std::max(1, Pages));
}
TDateTime TfrmPrintData::FromDate() const { return FromQDate(dtpFrom_->date()); }
TDateTime TfrmPrintData::ToDate() const { return FromQDate(dtpTo_->date()); }
int TfrmPrintData::FirstPage() const { return edtFirstPage_->value(); }
int TfrmPrintData::LastPage() const { return edtLastPage_->value(); }
std::string TfrmPrintData::Printer() const {
  return cbxPrinter_->currentIndex() == cbxPrinter_->count() - 1 ? std::string()
                                                                 : cbxPrinter_->currentText().toStdString();
}
std::string TfrmPrintData::FileName() const { return edtFileName_->text().toStdString(); }

// --- the window ---------------------------------------------------------------

TfrmEditSecurity::TfrmEditSecurity(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmEditSecurity");
  setWindowTitle(kClassCaption);
  FormType = tabPriceData;
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar("Price Data", this);
  bar->setObjectName("tbPriceData");
  auto button = [&](const char* name, const char* caption) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
  };
  QToolButton* refresh = button("btnRefresh", "Refresh");
  connect(refresh, &QToolButton::clicked, this, [this] { RefreshSymbol(); });
  FrameSymbolLookup_ = new TFrameSymbolLookup(bar);
  FrameSymbolLookup_->setObjectName("FrameSymbolLookup");
  FrameSymbolLookup_->Setup(1, false, false);
  FrameSymbolLookup_->OnSymbolSelected = [this](TFrameSymbolLookup*, bool Found, const TSymbolRec&) {
    if (Found) RefreshSymbol();
  };
  bar->addWidget(FrameSymbolLookup_);

  btnDaily_ = button("btnDaily", "Daily");
  btnDaily_->setPopupMode(QToolButton::InstantPopup);
  auto* compressions = new QMenu(btnDaily_);
  compressions->setObjectName("pmCompression");
  for (int i = 0; i < 5; ++i) {
    QAction* a = compressions->addAction(kCompressionCaptions[i]);
    a->setObjectName(QString("mitm%1").arg(kCompressionCaptions[i]));
    a->setCheckable(true);
    a->setChecked(i == 0);
    const auto c = static_cast<TDataCompression>(dcDaily + i);
    connect(a, &QAction::triggered, this, [this, c] { ChangeCompression(c); });
  }
  btnDaily_->setMenu(compressions);

  btnAction_ = button("btnAction", "Action");
  btnAction_->setPopupMode(QToolButton::InstantPopup);
  auto* actions = new QMenu(btnAction_);
  actions->setObjectName("pmAction");
  mitmSaveData_ = actions->addAction("Save Data");
  mitmSaveData_->setObjectName("mitmSaveData");
  connect(mitmSaveData_, &QAction::triggered, this, [this] { ValidateAndSave(); });
  mitmActionsFor_ = actions->addMenu("Actions for ...");
  mitmActionsFor_->setObjectName("mitmActionsFor");
  auto symbolAction = [this](const char* name, const char* caption, std::function<void(const TSymbolRec&)> act) {
    QAction* a = mitmActionsFor_->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, act] {
      TSymbolRec rec = FrameSymbolLookup_->GetSymbolRec();
      if (IsValidSymbolRec(rec)) act(rec);
    });
  };
  symbolAction("mitmFundamentalData", "&Fundamental Data",
               [](const TSymbolRec& r) { TGlobalForms::OpenFundamentalDetail(r); });
  symbolAction("mitmPriceChart", "Price Chart", [](const TSymbolRec& r) {
    TGlobalForms::OpenChart(r, "", "", "", "", 0, -1, nullptr, -1, 0, 0);
  });
  symbolAction("mitmInformation", "&Information", [](const TSymbolRec& r) {
    if (ChartActionHooks().ShowSymbolInformation) ChartActionHooks().ShowSymbolInformation(r);
  });
  mitmPrint_ = actions->addAction("&Print");
  mitmPrint_->setObjectName("mitmPrint");
  connect(mitmPrint_, &QAction::triggered, this, [this] { Print(); });
  QAction* copy = actions->addAction("Copy to Clipboard");
  copy->setObjectName("mitmCopyToClipboard");
  connect(copy, &QAction::triggered, this, [this] { CopyToClipboard(); });
  QAction* help = actions->addAction("Help");
  help->setObjectName("mitmHelp");
  connect(help, &QAction::triggered, this, [this] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(HelpContext());
  });
  btnAction_->setMenu(actions);

  btnAddRow_ = button("btnAddRow", "Add Row");
  connect(btnAddRow_, &QToolButton::clicked, this, [this] {
    if (!BeginEdit()) return;
    const int row = Edit_.AddRow(Now());
    Model_->Reset();
    SelectRow(row);
  });
  btnInsertRow_ = button("btnInsertRow", "Insert Row");
  connect(btnInsertRow_, &QToolButton::clicked, this, [this] {
    if (!BeginEdit()) return;
    const int row = Edit_.InsertRow(SelectedRow(), Now());
    Model_->Reset();
    SelectRow(row);
  });
  btnDeleteRow_ = button("btnDeleteRow", "Delete Row");
  connect(btnDeleteRow_, &QToolButton::clicked, this, [this] {
    if (!BeginEdit()) return;
    const int row = Edit_.DeleteRow(SelectedRow());
    Model_->Reset();
    SelectRow(row);
  });
  QToolButton* find = button("btnFindDate", "Find Date...");
  connect(find, &QToolButton::clicked, this, [this] { FindDate(); });
  lblStatus_ = new QLabel("Read/Write", bar);
  lblStatus_->setObjectName("lblStatus");
  bar->addWidget(lblStatus_);
  v->addWidget(bar);

  Model_ = new TPriceDataGridModel(this);
  grdPriceData_ = new QTableView(this);
  grdPriceData_->setObjectName("grdPriceData");
  grdPriceData_->setModel(Model_);
  grdPriceData_->setItemDelegate(new TPriceCellDelegate(grdPriceData_, &Editing_));
  grdPriceData_->verticalHeader()->hide();
  grdPriceData_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdPriceData_->setSelectionMode(QAbstractItemView::SingleSelection);
  grdPriceData_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
  const double scale = logicalDpiY() / 96.0;
  grdPriceData_->horizontalHeader()->setDefaultSectionSize(static_cast<int>(68 * scale));
  grdPriceData_->verticalHeader()->setDefaultSectionSize(static_cast<int>(18 * scale));
  v->addWidget(grdPriceData_);
  BuildGrid();
  ShowCompressionState();
  // Prices asked of the router arrive through its notifications.
  if (TRemoteData* router = RemoteData()) router->Attach(this);
}

TfrmEditSecurity::~TfrmEditSecurity() {
  if (TRemoteData* router = RemoteData()) router->Detach(this);
}

void TfrmEditSecurity::Update(std::int32_t Kind, const std::string& Data) {
  TSubjectForm::Update(Kind, Data);
  if (Kind == kNotifyPriceDatabaseClosing) {
    ForgetSecurity();
    return;
  }
  if ((Kind != 60 && Kind != kNotifySymbolRepriced) || !IsValidSymbolRec(SymbolRec_)) return;
  TSymbolRec rec;
  KeyToSymbolRec(Data, rec);
  if (rec.Exchange != SymbolRec_.Exchange || rec.Symbol != SymbolRec_.Symbol || rec.Occurrence != SymbolRec_.Occurrence)
    return;
  TVKTSecurity* security = TSecurityServices::FindSecurity(SymbolRec_, 0, 2);
  SymbolRec_ = TSymbolRec();
  if (security) LoadSecurity(security);
}

bool TfrmEditSecurity::BeginEdit() {
  if (Editing_) return false;
  return Security_ && Edit_.Compression() == dcDaily;
}

const TInstData* TfrmEditSecurity::InstrumentOf(TVKTSecurity* Security) const {
  if (!Security || !MainDatabase) return nullptr;
  TInstDataList* list = MainDatabase->InstDataList();
  if (!list) return nullptr;
  return list->GetInstData(list->IndexOfInstrument(Security->GetInstrument()));
}

void TfrmEditSecurity::LoadSecurity(TVKTSecurity* Security) {
  setUpdatesEnabled(false);
  Security_ = Security;
  if (Security) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FrameSymbolLookup_->SetSymbol(Security->GetSymbol(), Security->GetExchange(), Security->GetOccurrence(), false);
    Edit_.Load(*Security, InstrumentOf(Security));
    std::string description;
    TSecurityServices::GetSymbolDescription(Security, description);
    setWindowTitle(QString::fromStdString("Price Data - " + description));
    mitmActionsFor_->setTitle(QString::fromStdString("Actions for \"" + Security->GetSymbol() + "\""));
    QApplication::restoreOverrideCursor();
  } else {
    Edit_.Forget();
  }
  Edit_.SetModified(false);
  BuildGrid();
  ShowCompressionState();
  setUpdatesEnabled(true);
}

// The rows stay in view, read only, under the symbol; Refresh or the prices
// arriving find the security in the database that follows.
void TfrmEditSecurity::ForgetSecurity() {
  if (!Security_) return;
  TSymbolRec rec;
  rec.Symbol = Security_->GetSymbol();
  rec.Exchange = Security_->GetExchange();
  rec.Occurrence = Security_->GetOccurrence();
  rec.Instrument = Security_->GetInstrument();
  TSecurityServices::GetSymbolDescription(Security_, rec.Description);
  LoadSecurity(nullptr);
  SymbolRec_ = rec;
}

void TfrmEditSecurity::SetSymbolRec(const TSymbolRec& Record) {
  SymbolRec_ = Record;
  TSecurityServices::CompleteSymbolInstrument(SymbolRec_);
  FrameSymbolLookup_->SetSymbol(Record.Symbol, Record.Exchange, Record.Occurrence, false);
  Edit_.SetModified(false);
  Notify(3, objectName().toStdString());
}

void TfrmEditSecurity::RefreshSymbol() {
  TSymbolRec rec = FrameSymbolLookup_->GetSymbolRec();
  if (!IsValidSymbolRec(rec)) return;
  bool requested = false;
  TVKTSecurity* security = TSecurityServices::GetSecurity(rec, requested, 0, 2);
  const TDataCompression compression = Edit_.Compression();
  if (security) {
    SymbolRec_ = TSymbolRec();
    LoadSecurity(security);
    ChangeCompression(compression);
  } else if (requested) {
    // The old rows stay in view, but nothing is saved or printed until the prices arrive.
    LoadSecurity(nullptr);
    SetSymbolRec(rec);
  }
}

void TfrmEditSecurity::BuildGrid() {
  Model_->Reset();
  const auto& columns = Edit_.Columns();
  for (std::size_t c = 0; c < columns.size(); ++c) grdPriceData_->setColumnHidden(int(c) + 2, !columns[c].Visible);
  const QFontMetrics fm(grdPriceData_->font());
  const int numberWidth = fm.horizontalAdvance(QString::number(Edit_.RowCount())) + 10;
  grdPriceData_->setColumnWidth(0, std::max(40, numberWidth));
  // Dates are wider than the default column.
  grdPriceData_->setColumnWidth(1, std::max(grdPriceData_->horizontalHeader()->defaultSectionSize(),
                                            fm.horizontalAdvance("30/09/2024") + 12));
  SelectRow(Edit_.RowCount() - 1);
  // The values in sight (a volume of millions among them) show whole.
  platform::FitColumnsToHeaderAndContents(grdPriceData_);
}

void TfrmEditSecurity::SelectRow(int Row) {
  if (Row < 0 || Row >= Edit_.RowCount()) return;
  const QModelIndex index = Model_->index(Row, 1);
  grdPriceData_->setCurrentIndex(index);
  grdPriceData_->scrollTo(index);
}

int TfrmEditSecurity::SelectedRow() const {
  const QModelIndex i = grdPriceData_->currentIndex();
  return i.isValid() ? i.row() : Edit_.RowCount() - 1;
}

void TfrmEditSecurity::ShowCompressionState() {
  const bool daily = Edit_.Compression() == dcDaily;
  const bool shown = Security_ != nullptr;
  lblStatus_->setText(daily ? "Read/Write" : "Read Only");
  for (QToolButton* b : {btnAddRow_, btnInsertRow_, btnDeleteRow_}) b->setEnabled(daily && shown);
  mitmSaveData_->setEnabled(daily && shown);
  mitmPrint_->setEnabled(shown);
  const int at = Edit_.Compression() - dcDaily;
  btnDaily_->setText(kCompressionCaptions[at]);
  const auto items = btnDaily_->menu()->actions();
  for (int i = 0; i < items.size(); ++i) items[i]->setChecked(i == at);
}

void TfrmEditSecurity::ChangeCompression(TDataCompression Compression) {
  if (!Security_) {
    QApplication::beep();
    ShowCompressionState();
    return;
  }
  if (Compression == Edit_.Compression()) {
    ShowCompressionState();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Edit_.SetCompression(Compression);
  BuildGrid();
  ShowCompressionState();
  QApplication::restoreOverrideCursor();
}

bool TfrmEditSecurity::ValidateAndSave() {
  // Nothing is checked or written while no security is shown.
  if (!Security_ || Edit_.Compression() != dcDaily) return false;
  if (!Edit_.Validate()) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool saved = Edit_.Save(*Security_);
  QApplication::restoreOverrideCursor();
  return saved;
}

bool TfrmEditSecurity::CloseQuery() {
  if (!Edit_.Modified() || !Security_ || Edit_.Compression() != dcDaily) return true;
  if (TGlobalFunctions::GetCloseSaveMode() == csmWithoutSaving) return true;
  const int answer = MessageDlg("Do you wish to save before closing?", mtConfirmation, {mbYes, mbNo, mbCancel});
  if (answer == mrCancel) return false;
  if (answer == mrYes) return ValidateAndSave();
  return true;
}

void TfrmEditSecurity::FindDate() {
  TfrmFindDataDate dialog(this);
  if (!Edit_.Empty()) dialog.SetDate(Edit_.LastDate());
  if (dialog.exec() != QDialog::Accepted) return;
  const int row = Edit_.FindDate(DateToStr(dialog.Date()));
  if (row < 0) {
    MessageDlg("The Date you have specified was not found.", mtInformation, {mbOK});
    return;
  }
  const QModelIndex index = Model_->index(row, 1);
  grdPriceData_->setCurrentIndex(index);
  grdPriceData_->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void TfrmEditSecurity::CopyToClipboard() {
  QApplication::clipboard()->setText(QString::fromStdString(Edit_.ClipboardText()));
}

int TfrmEditSecurity::LinesPerPage(QPrinter& Printer) {
  QFont font("Tahoma", 9, QFont::Bold);
  const QFontMetrics fm(font, &Printer);
  const int line = static_cast<int>(fm.boundingRect('A').height() * 1.5);
  return line > 0 ? Printer.pageLayout().paintRectPixels(Printer.resolution()).height() / line : 0;
}

void TfrmEditSecurity::Print() {
  if (!Security_) return;
  if (Edit_.Empty()) {
    MessageDlg("There is nothing to Print.", mtInformation, {mbOK});
    return;
  }
  QPrinter measure(QPrinter::HighResolution);
  measure.setOutputFormat(QPrinter::PdfFormat);
  TfrmPrintData dialog(this);
  dialog.Setup(Edit_.FirstDate(), Edit_.LastDate(), TPriceDataEdit::PageCount(Edit_.RowCount(), LinesPerPage(measure)));
  if (dialog.exec() != QDialog::Accepted) return;
  QPrinter printer(QPrinter::HighResolution);
  if (dialog.Printer().empty()) {
    if (dialog.FileName().empty()) return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dialog.FileName()));
  } else {
    printer.setPrinterName(QString::fromStdString(dialog.Printer()));
  }
  // The pages run under "Printing", which can stop them between rows.
  TfrmPrintingStatus status(this);
  status.setWindowTitle("Printing");
  status.OnPrint = [&](bool& Cancelled) {
    PrintRange(printer, std::floor(dialog.FromDate()), std::floor(dialog.ToDate()), dialog.FirstPage(),
               dialog.LastPage(), &Cancelled, status.lblStatus);
  };
  try {
    status.Execute();
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
}

void TfrmEditSecurity::PrintRange(QPrinter& Printer, TDateTime From, TDateTime To, int FirstPage, int LastPage,
                                  const bool* Cancelled, QLabel* Status) {
  auto stopped = [Cancelled] { return Cancelled && *Cancelled; };
  const std::string description = FrameSymbolLookup_->GetSymbolRec().Description.empty()
                                      ? GetDescription()
                                      : FrameSymbolLookup_->GetSymbolRec().Description;
  Printer.setDocName(QString::fromStdString("Price Data for " + description));
  QPainter p;
  if (!p.begin(&Printer)) return;
  const int scale = std::max(1, Printer.resolution() / std::max(1, logicalDpiX()));
  const int m = scale * 20;
  QFont bold("Tahoma", 9, QFont::Bold);
  QFont normal("Tahoma", 9);
  p.setFont(bold);
  const QFontMetrics fm(bold, &Printer);
  const int line = std::max(1, static_cast<int>(fm.boundingRect('A').height() * 1.5));
  const QRect page = Printer.pageLayout().paintRectPixels(Printer.resolution());
  const int width = page.width(), height = page.height();
  const int perPage = std::max(1, height / line - 7);
  const int columns = static_cast<int>(Edit_.Columns().size()) + 1;
  // The columns share the width between the margins; a heading wider than its column is cut short.
  const int columnWidth = std::max(1, (width - 2 * m) / std::max(1, columns));
  auto heading = [&](const std::string& text) {
    return fm.elidedText(QString::fromStdString(text), Qt::ElideRight, columnWidth - scale * 4);
  };
  const auto& rows = Edit_.Rows();
  auto dateOf = [&](int r) {
    TDateTime d = 0;
    TryStrToDate(rows[r][0], d);
    return d;
  };
  int first = 0;
  while (first < int(rows.size()) && dateOf(first) < From) ++first;
  int inRange = 0;
  for (int r = first; r < int(rows.size()) && dateOf(r) <= To; ++r) ++inRange;
  const int total = std::min(LastPage - FirstPage + 1, inRange / perPage + 1);
  const std::string footer = "Printed by " + DataWindowsTitle();
  for (int h = 1; h <= total && !stopped(); ++h) {
    const int start = first + (FirstPage - 1 + h - 1) * perPage;
    if (start >= int(rows.size())) break;
    if (h > 1) Printer.newPage();
    p.setFont(bold);
    p.drawText(m, m + fm.ascent(),
               QString::fromStdString("Price Data for " + description + " [" + Security_->GetSymbol() + "]"));
    const QString pageText = QString("Page %1 of %2").arg(FirstPage + h - 1).arg(total);
    p.drawText(width - m - fm.horizontalAdvance(pageText), m + fm.ascent(), pageText);
    if (Status) Status->setText(pageText);
    p.drawText(m, m + 2 * line + fm.ascent(), "Date");
    for (int c = 0; c < columns - 1; ++c)
      p.drawText(m + columnWidth * (c + 1), m + 2 * line + fm.ascent(), heading(Edit_.Columns()[c].Name));
    p.setFont(normal);
    int y = m + 4 * line;
    for (int r = start, n = 0; r < int(rows.size()) && n < perPage && dateOf(r) <= To && !stopped();
         ++r, ++n, y += line) {
      for (int c = 0; c < columns; ++c)
        p.drawText(m + columnWidth * c, y + fm.ascent(), QString::fromStdString(rows[r][c]));
      QApplication::processEvents();
    }
    p.setFont(bold);
    p.drawLine(m, height - 2 * line, width - m, height - 2 * line);
    const QString foot = QString::fromStdString(footer);
    p.drawText((width - fm.horizontalAdvance(foot)) / 2, height - line * 3 / 2 + fm.ascent(), foot);
  }
  p.end();
}

std::string TfrmEditSecurity::GetTabCaption() {
  if (Security_) return Security_->GetSymbol();
  if (IsValidSymbolRec(SymbolRec_)) return SymbolRec_.Symbol;
  return kClassCaption;
}

std::string TfrmEditSecurity::GetWindowTitle() {
  if (Security_) {
    std::string description;
    TSecurityServices::GetSymbolDescription(Security_, description);
    return std::string(kClassCaption) + " - " + description;
  }
  if (IsValidSymbolRec(SymbolRec_)) return std::string(kClassCaption) + " - " + SymbolRec_.Description;
  return kClassCaption;
}

std::string TfrmEditSecurity::GetDescription() {
  if (Security_) {
    if (Security_->GetInstrument() == "Option") return Security_->GetSymbol();
    // A security stored without a name is named as the title names it, else by its code.
    std::string name = Security_->GetDescription();
    if (name.empty()) TSecurityServices::GetSymbolDescription(Security_, name);
    return name.empty() ? Security_->GetSymbol() : name;
  }
  if (IsValidSymbolRec(SymbolRec_)) return SymbolRec_.Symbol;
  return kClassCaption;
}

void RegisterEditSecurityWindow() {
  TGlobalForms::RegisterWindowClass(kClassCaption, FormClassOf<TfrmEditSecurity>("TfrmEditSecurity"));
}

}  // namespace mivo
