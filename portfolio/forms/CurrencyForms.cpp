#include "portfolio/forms/CurrencyForms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "database/CBFieldAccess.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "database/SymbolsDataModule.h"
#include "online/MivoThread.h"
#include "online/ReferenceDataThreads.h"
#include "platform/SystemUtils.h"
#include "platform/qt/ItemViewLooks.h"
#include "platform/qt/QtClock.h"
#include "portfolio/forms/EntryDialogSupport.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

using cb_fields::Text;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

void ConnectHelp(QDialogButtonBox* box, std::function<int()> topic) {
  QObject::connect(box, &QDialogButtonBox::helpRequested, box, [topic = std::move(topic)] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(topic());
  });
}

class TCursorWait {
public:
  TCursorWait() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TCursorWait() { QApplication::restoreOverrideCursor(); }
};

TCBTable& CurrencyTable() {
  if (!dmSymbolsCB || !dmSymbolsCB->EnsureOpen()) throw std::runtime_error("The symbols database is not open.");
  dmSymbolsCB->OpenCurrencies();
  return dmSymbolsCB->cbtblCurrencies;
}

TCBTable& CrossRateTable() {
  if (!dmMain) throw std::runtime_error("The main database is not open.");
  TCBTable& t = dmMain->cbtblCrossRates;
  if (!t.Active()) t.Open();
  return t;
}

// Brings the table to the list row by row: a row whose key (ignoring case)
// is in the list is edited, so the columns the list does not hold stay; the
// other rows are deleted and the entries left over appended in list order.
// The table's lock is taken first, so a table someone else holds is refused
// before anything is written.
template <class Entry>
void UpdateTableInPlace(TCBTable& t, const std::vector<Entry>& entries,
                        const std::function<std::string(TCBTable&)>& rowKey,
                        const std::function<std::string(const Entry&)>& entryKey,
                        const std::function<void(TCBTable&, const Entry&)>& write) {
  if (!t.LockTable()) throw std::runtime_error("The table " + t.TableName() + " is in use.");
  struct TUnlock {
    TCBTable& t;
    std::string tag;
    bool filtered;
    ~TUnlock() {
      try {
        if (t.State() != platform::dbsBrowse) t.Cancel();
        t.SetTag(tag);
        t.SetFiltered(filtered);
      } catch (...) {
      }
      t.UnlockTable();
    }
  } unlock{t, t.Tag(), t.Filtered()};
  t.SetTag("");
  t.SetFiltered(false);
  std::vector<bool> used(entries.size(), false);
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string key = UpperCase(rowKey(t));
    std::size_t i = 0;
    while (i < entries.size() && (used[i] || UpperCase(entryKey(entries[i])) != key)) ++i;
    if (i == entries.size()) {
      t.Delete();
      continue;
    }
    used[i] = true;
    t.Edit();
    write(t, entries[i]);
    t.Post();
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (used[i]) continue;
    t.Append();
    write(t, entries[i]);
    t.Post();
  }
}

bool Confirm(const std::string& text) { return MessageDlg(text, mtConfirmation, {mbYes, mbNo}) == mrYes; }

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

// --- the list dialogs' frame ---------------------------------------------------------------

TReferenceListDialog::TReferenceListDialog(QWidget* parent, const char* caption, const char* listName, int help,
                                           const std::vector<const char*>& columns)
    : QDialog(parent) {
  setWindowTitle(caption);
  setProperty("HelpContext", help);
  auto* layout = new QHBoxLayout(this);
  List = new QTreeWidget(this);
  List->setObjectName(listName);
  List->setRootIsDecorated(false);
  List->setColumnCount(static_cast<int>(columns.size()));
  QStringList headers;
  for (const char* c : columns) headers << c;
  List->setHeaderLabels(headers);
  layout->addWidget(List, 1);
  auto* column = new QVBoxLayout;
  buttons_ = column;
  btnAdd = Button("btnAdd", "&Add", this);
  btnEdit = Button("btnEdit", "&Edit", this);
  btnDelete = Button("btnDelete", "&Delete", this);
  btnOK = Button("btnOK", "OK", this);
  btnCancel = Button("btnCancel", "Cancel", this);
  btnHelp = Button("btnHelp", "&Help", this);
  for (QPushButton* b : {btnAdd, btnEdit, btnDelete}) column->addWidget(b);
  column->addStretch(1);
  for (QPushButton* b : {btnOK, btnCancel, btnHelp}) column->addWidget(b);
  layout->addLayout(column);
  btnOK->setDefault(true);
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(btnEdit, &QPushButton::clicked, this, [this] { EditClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnHelp, &QPushButton::clicked, this, [help] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(help);
  });
  connect(List, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { EditClick(); });
  connect(List, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  resize(460, 300);
}

std::string TReferenceListDialog::SelectedKey() const {
  const auto rows = List->selectedItems();
  return rows.isEmpty() ? std::string() : S(rows.front()->text(0));
}

void TReferenceListDialog::UpdateButtons() {
  const bool selected = !List->selectedItems().isEmpty();
  btnEdit->setEnabled(selected);
  btnDelete->setEnabled(selected);
}

void TReferenceListDialog::FitList(const char* EmptyNote) {
  platform::FitColumnsToHeaderAndContents(List);
  List->setMinimumWidth(std::min(platform::ColumnsWidth(List), 900));
  platform::SetEmptyNote(List, EmptyNote);
}

bool TReferenceListDialog::CanClose() {
  if (!modified_) return true;
  const int answer = MessageDlg("Do you wish to save the changes you have made?", mtConfirmation,
                                {mbYes, mbNo, mbCancel});
  if (answer == mrCancel) return false;
  if (answer == mrYes) return Save();
  return true;
}

void TReferenceListDialog::OKClick() {
  if (!Save()) return;
  closing_ = true;
  accept();
}

void TReferenceListDialog::reject() {
  if (!CanClose()) return;
  closing_ = true;
  QDialog::reject();
}

void TReferenceListDialog::closeEvent(QCloseEvent* event) {
  if (closing_) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
  reject();
}

// --- currencies ----------------------------------------------------------------------------

void TCurrency::Load(TCBTable& t) {
  Symbol = Text(t, "SHORTSYM");
  Description = Text(t, "DESC");
  Character = Text(t, "CHAR");
}

TfrmEditCurrencies::TfrmEditCurrencies(QWidget* parent)
    : TReferenceListDialog(parent, "Currencies", "lvwCurrencies", 3900, {"Symbol", "Description", "Char"}) {
  lvwCurrencies = List;
  LoadCurrencies();
  FitList("No currencies are stored: Add enters one.");
  UpdateButtons();
}

TfrmEditCurrencies::~TfrmEditCurrencies() = default;

void TfrmEditCurrencies::ShowRow(QTreeWidgetItem* row, const TCurrency& c) {
  row->setText(0, Q(c.Symbol));
  row->setText(1, Q(c.Description));
  row->setText(2, Q(c.Character));
}

void TfrmEditCurrencies::LoadCurrencies() {
  entries_.clear();
  lvwCurrencies->clear();
  try {
    TCBTable& t = CurrencyTable();
    t.SetTag("SHORTSYM");
    t.SetFiltered(false);
    for (t.First(); !t.Eof(); t.Next()) {
      TCurrency c;
      c.Load(t);
      entries_.push_back(c);
      ShowRow(new QTreeWidgetItem(lvwCurrencies), c);
    }
  } catch (const std::exception& e) {
    MessageDlg(std::string("The currencies could not be read: ") + e.what(), mtError, {mbOK});
  }
  SetModified(false);
}

bool TfrmEditCurrencies::SaveCurrencies() {
  TCursorWait wait;
  try {
    UpdateTableInPlace<TCurrency>(
        CurrencyTable(), entries_, [](TCBTable& t) { return Text(t, "SHORTSYM"); },
        [](const TCurrency& c) { return c.Symbol; },
        [](TCBTable& t, const TCurrency& c) {
          t.FieldByName("SHORTSYM").SetAsString(c.Symbol);
          t.FieldByName("DESC").SetAsString(c.Description);
          t.FieldByName("CHAR").SetAsString(c.Character);
        });
  } catch (const std::exception& e) {
    MessageDlg(std::string("The currencies could not be saved: ") + e.what(), mtError, {mbOK});
    return false;
  }
  SetModified(false);
  return true;
}

int TfrmEditCurrencies::IndexOfSymbol(const std::string& symbol, int except) const {
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
    if (i != except && SameText(entries_[i].Symbol, symbol)) return i;
  return -1;
}

void TfrmEditCurrencies::AddClick() {
  TfrmEditCurrency entry(this);
  entry.SetNewMode(true);
  if (entry.exec() != QDialog::Accepted) return;
  if (IndexOfSymbol(entry.GetSymbol(), -1) >= 0) {
    Inform("A Currency with that Symbol already exists.");
    return;
  }
  TCurrency c{entry.GetSymbol(), entry.GetDescription(), entry.GetCharacter()};
  entries_.push_back(c);
  ShowRow(new QTreeWidgetItem(lvwCurrencies), c);
  SetModified(true);
}

void TfrmEditCurrencies::EditClick() {
  const auto rows = lvwCurrencies->selectedItems();
  if (rows.isEmpty()) return;
  const std::string key = S(rows.front()->text(0));
  int index = -1;
  for (int i = 0; i < static_cast<int>(entries_.size()) && index < 0; ++i)
    if (entries_[i].Symbol == key) index = i;
  if (index < 0) {
    MessageDlg("The selected Currency was not found!", mtError, {mbOK});
    return;
  }
  TfrmEditCurrency entry(this);
  entry.SetSymbol(entries_[index].Symbol);
  entry.SetDescription(entries_[index].Description);
  entry.SetCharacter(entries_[index].Character);
  entry.SetNewMode(false);
  if (entry.exec() != QDialog::Accepted) return;
  if (IndexOfSymbol(entry.GetSymbol(), index) >= 0) {
    Inform("A Currency with that Symbol already exists.");
    return;
  }
  entries_[index] = TCurrency{entry.GetSymbol(), entry.GetDescription(), entry.GetCharacter()};
  ShowRow(rows.front(), entries_[index]);
  SetModified(true);
}

void TfrmEditCurrencies::DeleteClick() {
  const auto rows = lvwCurrencies->selectedItems();
  if (rows.isEmpty() || !Confirm("Are you sure you wish to delete this Currency?")) return;
  const std::string key = S(rows.front()->text(0));
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->Symbol == key) {
      entries_.erase(it);
      break;
    }
  delete rows.front();
  SetModified(true);
  UpdateButtons();
}

TfrmEditCurrency::TfrmEditCurrency(QWidget* parent) : QDialog(parent) {
  auto* form = new QFormLayout(this);
  edtSymbol = NamedEdit("edtSymbol", "", this);
  edtDescription = NamedEdit("edtDescription", "", this);
  edtChar = NamedEdit("edtChar", "$", this);
  form->addRow("&Symbol:", edtSymbol);
  form->addRow("&Description:", edtDescription);
  form->addRow("&Character:", edtChar);
  QDialogButtonBox* box = OkCancelHelp(*this, [this] { return Validate(); });
  ConnectHelp(box, [this] { return HelpTopic(); });
  form->addRow(box);
  SetNewMode(true);
}

void TfrmEditCurrency::SetSymbol(const std::string& value) { edtSymbol->setText(Q(value)); }
void TfrmEditCurrency::SetDescription(const std::string& value) { edtDescription->setText(Q(value)); }
void TfrmEditCurrency::SetCharacter(const std::string& value) { edtChar->setText(Q(value)); }
std::string TfrmEditCurrency::GetSymbol() const { return S(edtSymbol->text()); }
std::string TfrmEditCurrency::GetDescription() const { return S(edtDescription->text()); }
std::string TfrmEditCurrency::GetCharacter() const { return S(edtChar->text()); }

void TfrmEditCurrency::SetNewMode(bool on) {
  newMode_ = on;
  setWindowTitle(on ? "New Currency" : Q("Edit Currency - " + GetSymbol()));
  setProperty("HelpContext", HelpTopic());
}

bool TfrmEditCurrency::Validate() {
  if (Trim(GetSymbol()).empty()) {
    Inform("Please enter a Symbol for this Currency. i.e. AUD, USD etc.");
    return false;
  }
  if (Trim(GetCharacter()).empty()) {
    Inform("Please enter a Character for this Currency. i.e. $, \u00a3, \u00a5 etc.");
    return false;
  }
  if (Trim(GetDescription()).empty()) {
    Inform("Please enter a Description for this Currency.");
    return false;
  }
  return true;
}

// --- cross rates ---------------------------------------------------------------------------

void TfrmEditCrossRates::TCrossRate::Load(TCBTable& t) {
  Base = Text(t, "BASE");
  Cross = Text(t, "CROSS");
  Value = t.FieldByName("VALUE").AsFloat();
  Date = t.FieldByName("DATE").AsDateTime();
}

TfrmEditCrossRates::TfrmEditCrossRates(QWidget* parent)
    : TReferenceListDialog(parent, "Cross Rates", "lvwCrossRates", 3930, {"Cross Rate", "Value", "Date"}) {
  lvwCrossRates = List;
  lvwCrossRates->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  btnUpdate = Button("btnUpdate", "&Update", this);
  static_cast<QVBoxLayout*>(ButtonColumn())->insertWidget(3, btnUpdate);
  connect(btnUpdate, &QPushButton::clicked, this, [this] { UpdateClick(); });
  LoadCrossRates();
  FitList("No cross rates are stored: Add enters one, and Update fetches them from the data service, which needs a "
          "login (File > Settings > Data Providers).");
  UpdateButtons();
}

TfrmEditCrossRates::~TfrmEditCrossRates() { Detach(); }

void TfrmEditCrossRates::ShowRow(QTreeWidgetItem* row, const TCrossRate& r) {
  row->setText(0, Q(r.GetName()));
  row->setText(1, Q(FormatFloat("0.####", r.Value)));
  row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  row->setText(2, Q(DateToStr(r.Date)));
}

void TfrmEditCrossRates::LoadCrossRates() {
  entries_.clear();
  lvwCrossRates->clear();
  try {
    TCBTable& t = CrossRateTable();
    t.SetTag("CROSS");
    t.SetFiltered(false);
    for (t.First(); !t.Eof(); t.Next()) {
      TCrossRate r;
      r.Load(t);
      entries_.push_back(r);
      ShowRow(new QTreeWidgetItem(lvwCrossRates), r);
    }
  } catch (const std::exception& e) {
    MessageDlg(std::string("The cross rates could not be read: ") + e.what(), mtError, {mbOK});
  }
  SetModified(false);
  UpdateButtons();
}

bool TfrmEditCrossRates::SaveCrossRates() {
  TCursorWait wait;
  try {
    UpdateTableInPlace<TCrossRate>(
        CrossRateTable(), entries_,
        [](TCBTable& t) { return Text(t, "BASE") + "/" + Text(t, "CROSS"); },
        [](const TCrossRate& r) { return r.GetName(); },
        [](TCBTable& t, const TCrossRate& r) {
          t.FieldByName("BASE").SetAsString(r.Base);
          t.FieldByName("CROSS").SetAsString(r.Cross);
          t.FieldByName("VALUE").SetAsFloat(r.Value);
          t.FieldByName("DATE").SetAsDateTime(r.Date);
        });
  } catch (const std::exception& e) {
    MessageDlg(std::string("The cross rates could not be saved: ") + e.what(), mtError, {mbOK});
    return false;
  }
  // Conversions read the program-wide list; it follows the table.
  if (MainDatabase) {
    TCrossRateList* rates = MainDatabase->CrossRates();
    rates->Clear();
    MainDatabase->LoadCrossRates(*rates);
  }
  SetModified(false);
  return true;
}

int TfrmEditCrossRates::IndexOfName(const std::string& name, int except) const {
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
    if (i != except && SameText(entries_[i].GetName(), name)) return i;
  return -1;
}

void TfrmEditCrossRates::AddClick() {
  TfrmEditCrossRate entry(this);
  entry.SetNewMode(true);
  if (entry.exec() != QDialog::Accepted) return;
  TCrossRate r{entry.GetBase(), entry.GetCross(), entry.GetValue(), entry.GetValueDate()};
  if (IndexOfName(r.GetName(), -1) >= 0) {
    Inform("That Cross Rate already exists.");
    return;
  }
  entries_.push_back(r);
  ShowRow(new QTreeWidgetItem(lvwCrossRates), r);
  SetModified(true);
}

void TfrmEditCrossRates::EditClick() {
  const auto rows = lvwCrossRates->selectedItems();
  if (rows.isEmpty()) return;
  const std::string key = S(rows.front()->text(0));
  int index = -1;
  for (int i = 0; i < static_cast<int>(entries_.size()) && index < 0; ++i)
    if (entries_[i].GetName() == key) index = i;
  if (index < 0) {
    MessageDlg("The selected Cross Rate was not found!", mtError, {mbOK});
    return;
  }
  TfrmEditCrossRate entry(this);
  entry.SetBase(entries_[index].Base);
  entry.SetCross(entries_[index].Cross);
  entry.SetValue(entries_[index].Value);
  entry.SetValueDate(entries_[index].Date);
  entry.SetNewMode(false);
  if (entry.exec() != QDialog::Accepted) return;
  TCrossRate r{entry.GetBase(), entry.GetCross(), entry.GetValue(), entry.GetValueDate()};
  if (IndexOfName(r.GetName(), index) >= 0) {
    Inform("A Cross Rate with that Symbol already exists.");
    return;
  }
  entries_[index] = r;
  ShowRow(rows.front(), r);
  SetModified(true);
}

void TfrmEditCrossRates::DeleteClick() {
  const auto rows = lvwCrossRates->selectedItems();
  if (rows.isEmpty() || !Confirm("Are you sure you wish to delete this Cross Rate?")) return;
  const std::string key = S(rows.front()->text(0));
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->GetName() == key) {
      entries_.erase(it);
      break;
    }
  delete rows.front();
  SetModified(true);
  UpdateButtons();
}

void TfrmEditCrossRates::EnableEditing(bool on) {
  btnUpdate->setEnabled(on);
  btnAdd->setEnabled(on);
  btnEdit->setEnabled(on);
  btnDelete->setEnabled(on);
  if (on) UpdateButtons();
}

void TfrmEditCrossRates::UpdateClick() {
  EnableEditing(false);
  UpdateFromServer(true);
  if (!thread_) EnableEditing(true);
}

void TfrmEditCrossRates::UpdateFromServer(bool showProgress) {
  if (thread_) return;
  auto* thread = new TMivoCrossRatesThread(true);
  thread->FreeOnTerminate = true;
  thread->OnTerminate = [this](TMivoThread* t) { ThreadDone(t); };
  TMIVOKelvarnSettings* settings = KelvarnSettings();
  thread->AccountName = settings->GetLoginID(true);
  thread->Password = settings->GetLoginPassword(true);
  thread->UniqueID = platform::GetSystemDriveSerial();
  thread->RequestXML = "DataDate=0";
  showProgress_ = showProgress;
  if (showProgress) {
    requestId_ = GlobalProperties()->NextSequenceNumber();
    rows_.Log({2, requestId_, false, "Cross Rates", "Rates", "", 0});
  }
  thread_ = thread;
  thread->Resume();
}

void TfrmEditCrossRates::ThreadDone(TMivoThread* thread) {
  EnableEditing(true);
  if (showProgress_)
    LogRemoteAction({3, requestId_, thread->Failed, "", "", thread->ErrorMessage, thread->ErrorCode});
  thread_ = nullptr;
  LoadCrossRates();
}

void TfrmEditCrossRates::Detach() {
  if (!thread_) return;
  thread_->OnTerminate = nullptr;
  thread_->Terminate();
  thread_ = nullptr;
  EnableEditing(true);
}

bool TfrmEditCrossRates::CanClose() {
  if (thread_) {
    const int answer = MessageDlg("Do you wish to terminate cross rates updating?", mtConfirmation,
                                  {mbYes, mbNo, mbCancel});
    if (answer == mrCancel) return false;
    if (answer == mrYes) Detach();
  }
  if (!TReferenceListDialog::CanClose()) return false;
  // Whatever was answered, a closed dialog no longer waits for the download.
  Detach();
  return true;
}

TfrmEditCrossRate::TfrmEditCrossRate(QWidget* parent) : QDialog(parent) {
  auto* form = new QFormLayout(this);
  cboBase = new QComboBox(this);
  cboBase->setObjectName("cboBase");
  cboCross = new QComboBox(this);
  cboCross->setObjectName("cboCross");
  FillCurrencyBox(*cboBase);
  for (int i = 0; i < cboBase->count(); ++i) cboCross->addItem(cboBase->itemText(i));
  cboCross->setCurrentIndex(-1);
  edtValue = NamedEdit("edtValue", "", this);
  edtValue->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.]*"), edtValue));
  dtValueDate = new QDateEdit(CurrentQDate(), this);
  dtValueDate->setObjectName("dtValueDate");
  dtValueDate->setCalendarPopup(true);
  form->addRow("&Base:", cboBase);
  form->addRow("&Cross:", cboCross);
  form->addRow("&Value:", edtValue);
  form->addRow("&Date of Value:", dtValueDate);
  QDialogButtonBox* box = OkCancelHelp(*this, [this] { return Validate(); });
  ConnectHelp(box, [this] { return HelpTopic(); });
  form->addRow(box);
  SetNewMode(true);
}

void TfrmEditCrossRate::SetBase(const std::string& code) { SelectCurrency(*cboBase, code); }
void TfrmEditCrossRate::SetCross(const std::string& code) { SelectCurrency(*cboCross, code); }
void TfrmEditCrossRate::SetValue(double value) { edtValue->setText(Q(FormatFloat("0.####", value))); }
void TfrmEditCrossRate::SetValueDate(TDateTime date) { dtValueDate->setDate(DayToQDate(date)); }
std::string TfrmEditCrossRate::GetBase() const { return S(cboBase->currentText()); }
std::string TfrmEditCrossRate::GetCross() const { return S(cboCross->currentText()); }
double TfrmEditCrossRate::GetValue() const { return std::strtod(S(edtValue->text().trimmed()).c_str(), nullptr); }
TDateTime TfrmEditCrossRate::GetValueDate() const { return QDateToDay(dtValueDate->date()); }

void TfrmEditCrossRate::SetNewMode(bool on) {
  newMode_ = on;
  setWindowTitle(on ? "New Cross Rate" : Q("Edit Cross Rate - " + GetBase() + "/" + GetCross()));
  setProperty("HelpContext", HelpTopic());
}

bool TfrmEditCrossRate::Validate() {
  if (cboBase->currentIndex() < 0) {
    Inform("Please enter a Base Currency for this Cross Rate.");
    return false;
  }
  if (cboCross->currentIndex() < 0) {
    Inform("Please enter a Cross Currency for this Cross Rate.");
    return false;
  }
  if (!IsNumericText(S(edtValue->text().trimmed()))) {
    Inform("Please enter a Valid Value for this Cross Rate.");
    return false;
  }
  return true;
}

void InstallCurrencyDialogs() {
  RegisterDialogClass("TfrmEditCurrencies", [](QWidget* owner) { return std::make_unique<TfrmEditCurrencies>(owner); });
  RegisterDialogClass("TfrmEditCrossRates", [](QWidget* owner) { return std::make_unique<TfrmEditCrossRates>(owner); });
}

}  // namespace mivo
