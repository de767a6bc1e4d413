#include "reports/forms/TradingDiaryForm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/GeneralUtils.h"
#include "database/MainDataModule.h"
#include "platform/qt/ExtPrinterDialogs.h"
#include "platform/qt/QtClock.h"
#include "reports/forms/AlertsForm.h"
#include "reports/forms/DialogButtons.h"
#include "reports/forms/GridPrinting.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo {

namespace {

constexpr const char* kClassCaption = "Trading Diary";

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QLineEdit* e) { return e->text().toStdString(); }
std::string S(const QPlainTextEdit* e) { return e->toPlainText().toStdString(); }
std::string Number(double v) { return FormatFloat("0.###", v); }
// A blank date column reads as 0: shown empty and read back as 0.
std::string DateText(TDateTime d) { return d == 0 ? std::string() : DateToStr(d); }
TDateTime ReadDate(const std::string& text) { return Trim(text).empty() ? 0 : TextToDateLenient(text); }

TDateTime FromQDate(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }

TCBTable& DiaryTable() {
  if (!dmMain) throw Exception("The main database is not open.");
  TCBTable& t = dmMain->cbtblTradingDiary;
  t.Open();
  return t;
}

}  // namespace

// ---------------------------------------------------------------------------
// Trading Diary Entry

TfrmTradingDiaryEntry::TfrmTradingDiaryEntry(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmTradingDiaryEntry");
  setWindowTitle("Trading Diary Entry");
  auto* v = new QVBoxLayout(this);
  auto line = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    return e;
  };
  auto memo = [this](const char* name) {
    auto* e = new QPlainTextEdit(this);
    e->setObjectName(name);
    e->setFixedHeight(44);
    e->setTabChangesFocus(true);
    return e;
  };

  auto* entry = new QGroupBox(" Entry ", this);
  auto* ef = new QGridLayout(entry);
  edtDate = line("edtDate");
  edtDate->setMinimumWidth(90);
  fraSymbol = new TFrameSymbolLookup(entry);
  fraSymbol->setObjectName("fraSymbolLookup");
  fraSymbol->Setup(1, false, false);
  fraSymbol->SetCaptions("Symbol:", "Exchange:");
  edtPrice = line("edtPrice");
  edtQuantity = line("edtQuantity");
  edtTotal = line("edtTotal");
  memRationale = memo("memRationale");
  memDecisionBackground = memo("memDecisionBackground");
  memExpectation = memo("memExpectation");
  edtProfit = line("edtProfit");
  edtTimeInTrade = line("edtTimeInTrade");
  edtStopLoss = line("edtStopLoss");
  memExitCriteria = memo("memExitCriteria");
  memMoneyPlan = memo("memMoneyPlan");
  int r = 0;
  ef->addWidget(new QLabel("Date:", entry), r, 0);
  ef->addWidget(edtDate, r, 1);
  ef->addWidget(fraSymbol, r++, 2, 1, 4);
  ef->addWidget(new QLabel("Price:", entry), r, 0);
  ef->addWidget(edtPrice, r, 1);
  ef->addWidget(new QLabel("Quantity:", entry), r, 2);
  ef->addWidget(edtQuantity, r, 3);
  ef->addWidget(new QLabel("Total:", entry), r, 4);
  ef->addWidget(edtTotal, r++, 5);
  const std::pair<const char*, QWidget*> memos[] = {{"Rationale:", memRationale},
                                                    {"Decision Background:", memDecisionBackground},
                                                    {"Expectation From Trade:", memExpectation}};
  for (const auto& [caption, w] : memos) {
    ef->addWidget(new QLabel(caption, entry), r, 0);
    ef->addWidget(w, r++, 1, 1, 5);
  }
  ef->addWidget(new QLabel("Profit:", entry), r, 0);
  ef->addWidget(edtProfit, r, 1);
  ef->addWidget(new QLabel("Time In Trade:", entry), r, 2);
  ef->addWidget(edtTimeInTrade, r, 3);
  ef->addWidget(new QLabel("Stop Loss:", entry), r, 4);
  ef->addWidget(edtStopLoss, r++, 5);
  ef->addWidget(new QLabel("Planned Exit Criteria:", entry), r, 0);
  ef->addWidget(memExitCriteria, r++, 1, 1, 5);
  ef->addWidget(new QLabel("Money Management Plan:", entry), r, 0);
  ef->addWidget(memMoneyPlan, r++, 1, 1, 5);
  v->addWidget(entry);

  auto* exit = new QGroupBox(" Exit ", this);
  auto* xf = new QGridLayout(exit);
  memExitDetails = memo("memExitDetails");
  edtExitDate = line("edtExitDate");
  edtExitPrice = line("edtExitPrice");
  edtExitPL = line("edtExitPL");
  xf->addWidget(new QLabel("Exit Details:", exit), 0, 0);
  xf->addWidget(memExitDetails, 0, 1, 1, 5);
  xf->addWidget(new QLabel("Date:", exit), 1, 0);
  xf->addWidget(edtExitDate, 1, 1);
  xf->addWidget(new QLabel("Price:", exit), 1, 2);
  xf->addWidget(edtExitPrice, 1, 3);
  xf->addWidget(new QLabel("Profit/Loss:", exit), 1, 4);
  xf->addWidget(edtExitPL, 1, 5);
  v->addWidget(exit);

  auto* review = new QGroupBox(" Review ", this);
  auto* rf = new QGridLayout(review);
  memReview = memo("memReview");
  edtMetExpectations = line("edtMetExpectations");
  rf->addWidget(new QLabel("Review of the Investment:", review), 0, 0);
  rf->addWidget(memReview, 0, 1);
  rf->addWidget(new QLabel("Did it Meet Expectations:", review), 1, 0);
  rf->addWidget(edtMetExpectations, 1, 1);
  v->addWidget(review);

  chkCompleted = new QCheckBox("Completed", this);
  chkCompleted->setObjectName("chkCompleted");
  v->addWidget(chkCompleted);
  AddDialogButtons(this, v, 0);

  connect(edtPrice, &QLineEdit::textEdited, this, [this] { UpdateTotal(); });
  connect(edtQuantity, &QLineEdit::textEdited, this, [this] { UpdateTotal(); });
}

void TfrmTradingDiaryEntry::UpdateTotal() {
  double price = 0, quantity = 0;
  if (TryStrToFloat(S(edtPrice), price) && TryStrToFloat(S(edtQuantity), quantity))
    edtTotal->setText(Q(Number(price * quantity)));
  else
    edtTotal->clear();
}

void TfrmTradingDiaryEntry::SetEntry(const TTradingDiaryEntry& E) {
  Entry_ = E;
  edtDate->setText(Q(DateText(E.Date)));
  fraSymbol->SetSymbolRec(E.Symbol);
  edtPrice->setText(Q(Number(E.Price)));
  edtQuantity->setText(Q(Number(E.Quantity)));
  edtTotal->setText(Q(Number(E.Total)));
  memRationale->setPlainText(Q(E.Rationale));
  memDecisionBackground->setPlainText(Q(E.DecisionBackground));
  memExpectation->setPlainText(Q(E.ExpectationFromTrade));
  edtProfit->setText(Q(Number(E.ExpectedProfit)));
  edtTimeInTrade->setText(Q(Number(E.ExpectedTimeInTrade)));
  edtStopLoss->setText(Q(E.StopLoss));
  memExitCriteria->setPlainText(Q(E.PlannedExitCriteria));
  memMoneyPlan->setPlainText(Q(E.MoneyManagementPlan));
  memExitDetails->setPlainText(Q(E.ExitDetails));
  edtExitDate->setText(Q(DateText(E.ExitDate)));
  edtExitPrice->setText(Q(Number(E.ExitPrice)));
  edtExitPL->setText(Q(Number(E.ExitProfitLoss)));
  memReview->setPlainText(Q(E.InvestmentReview));
  edtMetExpectations->setText(Q(E.ExpectationsMet));
  chkCompleted->setChecked(E.Completed);
}

void TfrmTradingDiaryEntry::accept() {
  TTradingDiaryEntry e;
  e.ID = Entry_.ID;
  try {
    e.Date = ReadDate(S(edtDate));
    e.ExitDate = ReadDate(S(edtExitDate));
    e.Price = StrToFloat(S(edtPrice));
    e.Quantity = StrToFloat(S(edtQuantity));
    e.Total = StrToFloat(S(edtTotal));
    e.ExpectedProfit = StrToFloat(S(edtProfit));
    e.ExpectedTimeInTrade = StrToFloat(S(edtTimeInTrade));
    e.ExitPrice = StrToFloat(S(edtExitPrice));
    e.ExitProfitLoss = StrToFloat(S(edtExitPL));
  } catch (const std::exception& x) {
    MessageDlg(x.what(), mtError, {mbOK});
    return;
  }
  e.Symbol = fraSymbol->GetSymbolRec();
  e.Rationale = S(memRationale);
  e.DecisionBackground = S(memDecisionBackground);
  e.ExpectationFromTrade = S(memExpectation);
  e.StopLoss = S(edtStopLoss);
  e.PlannedExitCriteria = S(memExitCriteria);
  e.MoneyManagementPlan = S(memMoneyPlan);
  e.ExitDetails = S(memExitDetails);
  e.InvestmentReview = S(memReview);
  e.ExpectationsMet = S(edtMetExpectations);
  e.Completed = chkCompleted->isChecked();
  Entry_ = e;
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// Print Trading Diary

TfrmPrintTradingDiary::TfrmPrintTradingDiary(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmPrintTradingDiary");
  setWindowTitle("Print Trading Diary");
  setProperty("HelpContext", 13700);
  auto* v = new QVBoxLayout(this);
  auto* selection = new QGroupBox("Print Selection", this);
  auto* sg = new QGridLayout(selection);
  optSelected = new QRadioButton("Selected Diary Entry", selection);
  optSelected->setObjectName("optSelected");
  optAll = new QRadioButton("All Entries", selection);
  optAll->setObjectName("optAll");
  optDateRange = new QRadioButton("Date Range", selection);
  optDateRange->setObjectName("optDateRange");
  dtFrom = new QDateEdit(CurrentQDate(), selection);
  dtFrom->setObjectName("dtFrom");
  dtTo = new QDateEdit(CurrentQDate(), selection);
  dtTo->setObjectName("dtTo");
  sg->addWidget(optSelected, 0, 0, 1, 4);
  sg->addWidget(optAll, 1, 0, 1, 4);
  sg->addWidget(optDateRange, 2, 0, 1, 4);
  sg->addWidget(new QLabel("From:", selection), 3, 0);
  sg->addWidget(dtFrom, 3, 1);
  sg->addWidget(new QLabel("To:", selection), 3, 2);
  sg->addWidget(dtTo, 3, 3);
  v->addWidget(selection);
  auto* copies = new QGroupBox("Copies", this);
  auto* cf = new QFormLayout(copies);
  seCopies = new QSpinBox(copies);
  seCopies->setObjectName("seCopies");
  seCopies->setRange(1, 99);
  cf->addRow("Number of Copies:", seCopies);
  v->addWidget(copies);
  auto* setup = new QPushButton("&Setup", this);
  setup->setObjectName("btnSetup");
  AddDialogButtons(this, v, 13700, setup);
  connect(setup, &QPushButton::clicked, this, [] {
    platform::TExtPrinterSetupDialog dialog;
    dialog.Execute();
  });
  auto range = [this] {
    dtFrom->setEnabled(optDateRange->isChecked());
    dtTo->setEnabled(optDateRange->isChecked());
  };
  connect(optDateRange, &QRadioButton::toggled, this, range);
  optAll->setChecked(true);
  range();
}

// ---------------------------------------------------------------------------
// The window

TfrmTradingDiary::TfrmTradingDiary(QWidget* Owner) : TSubjectForm(Owner) {
  setObjectName("frmTradingDiary");
  setWindowTitle("Trading Diary");
  FormType = tabReport;
  setProperty("HelpContext", 4300);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(3, 3, 3, 3);
  auto button = [this, bar](const char* caption, const char* name) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setFlat(true);
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
  };
  QPushButton* add = button("New", "btnNew");
  btnEdit_ = button("Edit", "btnEdit");
  btnDelete_ = button("Delete", "btnDelete");
  QPushButton* print = button("Print", "btnPrint");
  bar->addStretch();
  v->addLayout(bar);
  lvwDiary_ = new QTreeWidget(this);
  lvwDiary_->setObjectName("lvwDiary");
  lvwDiary_->setRootIsDecorated(false);
  lvwDiary_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwDiary_->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwDiary_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwDiary_->setHeaderLabels({"Date", "Symbol", "Price", "Quantity", "Total", "Rationale", "Completed"});
  const int widths[] = {80, 70, 70, 70, 80, 0, 70};
  for (int c = 0; c < 7; ++c)
    if (widths[c]) lvwDiary_->setColumnWidth(c, widths[c]);
  lvwDiary_->header()->setStretchLastSection(false);
  v->addWidget(lvwDiary_, 1);
  connect(add, &QPushButton::clicked, this, [this] { NewEntry(); });
  connect(btnEdit_, &QPushButton::clicked, this, [this] { EditEntry(); });
  connect(btnDelete_, &QPushButton::clicked, this, [this] { DeleteEntry(); });
  connect(print, &QPushButton::clicked, this, [this] { Print(); });
  connect(lvwDiary_, &QTreeWidget::itemDoubleClicked, this, [this] { EditEntry(); });
  connect(lvwDiary_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  LoadList();
}

TfrmTradingDiary::~TfrmTradingDiary() = default;

void TfrmTradingDiary::LoadList() {
  lvwDiary_->clear();
  try {
    Entries_ = LoadTradingDiary(DiaryTable());
  } catch (const std::exception& e) {
    Entries_.clear();
    MessageDlg(std::string("The trading diary could not be read: ") + e.what(), mtError, {mbOK});
  }
  for (const TTradingDiaryEntry& e : Entries_) {
    auto* row = new QTreeWidgetItem(lvwDiary_);
    row->setText(0, Q(DateToStr(e.Date)));
    row->setText(1, Q(e.Symbol.Symbol));
    row->setText(2, Q(FloatToStr(e.Price)));
    row->setText(3, Q(FloatToStr(e.Quantity)));
    row->setText(4, Q(FloatToStr(e.Total)));
    row->setText(5, Q(e.Rationale));
    row->setText(6, e.Completed ? "Yes" : "No");
  }
  UpdateButtons();
}

int TfrmTradingDiary::SelectedIndex() const {
  const auto items = lvwDiary_->selectedItems();
  return items.isEmpty() ? -1 : lvwDiary_->indexOfTopLevelItem(items.first());
}

void TfrmTradingDiary::UpdateButtons() {
  const bool any = SelectedIndex() >= 0;
  btnEdit_->setEnabled(any);
  btnDelete_->setEnabled(any);
}

void TfrmTradingDiary::resizeEvent(QResizeEvent* Event) {
  TSubjectForm::resizeEvent(Event);
  int others = 0;
  for (int c = 0; c < 7; ++c)
    if (c != 5) others += lvwDiary_->columnWidth(c);
  lvwDiary_->setColumnWidth(5, std::max(40, lvwDiary_->viewport()->width() - others - 2));
}

void TfrmTradingDiary::NewEntry() {
  TfrmTradingDiaryEntry dialog(this);
  dialog.setProperty("HelpContext", 4310);
  TTradingDiaryEntry fresh;
  fresh.Date = fresh.ExitDate = Today();
  dialog.SetEntry(fresh);
  if (dialog.exec() != QDialog::Accepted) return;
  TTradingDiaryEntry e = dialog.Entry();
  try {
    AppendDiaryEntry(DiaryTable(), e);
  } catch (const std::exception& x) {
    MessageDlg(x.what(), mtError, {mbOK});
    return;
  }
  Notify(70, std::string());
}

void TfrmTradingDiary::EditEntry() {
  const int at = SelectedIndex();
  if (at < 0) return;
  TfrmTradingDiaryEntry dialog(this);
  dialog.setProperty("HelpContext", 4320);
  dialog.SetEntry(Entries_[static_cast<std::size_t>(at)]);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    if (!UpdateDiaryEntry(DiaryTable(), dialog.Entry())) {
      MessageDlg("Error! The Selected Diary Entry was not found!", mtError, {mbOK});
      return;
    }
  } catch (const std::exception& x) {
    MessageDlg(x.what(), mtError, {mbOK});
    return;
  }
  Notify(71, std::string());
}

void TfrmTradingDiary::DeleteEntry() {
  const int at = SelectedIndex();
  if (at < 0) return;
  if (MessageDlg("Are you sure you wish to Delete this Diary Entry?", mtWarning, {mbYes, mbNo}) != mrYes) return;
  try {
    if (!DeleteDiaryEntry(DiaryTable(), Entries_[static_cast<std::size_t>(at)].ID)) {
      MessageDlg("Unable to find Diary Entry to Delete!", mtError, {mbOK});
      return;
    }
  } catch (const std::exception& x) {
    MessageDlg(x.what(), mtError, {mbOK});
    return;
  }
  delete lvwDiary_->takeTopLevelItem(at);
  Entries_.erase(Entries_.begin() + at);
  UpdateButtons();
}

void TfrmTradingDiary::Print() {
  TfrmPrintTradingDiary dialog(this);
  const int selected = SelectedIndex();
  dialog.optSelected->setEnabled(selected >= 0);
  if (selected >= 0) dialog.optSelected->setChecked(true);
  if (dialog.exec() != QDialog::Accepted) return;
  TPrintedGrid grid;
  grid.Caption = "Trading Diary";
  grid.Headers = {"Date", "Symbol", "Price", "Quantity", "Total", "Rationale", "Completed"};
  const TDateTime from = FromQDate(dialog.dtFrom->date()), to = FromQDate(dialog.dtTo->date());
  for (int i = 0; i < static_cast<int>(Entries_.size()); ++i) {
    const TTradingDiaryEntry& e = Entries_[static_cast<std::size_t>(i)];
    if (dialog.optSelected->isChecked() && i != selected) continue;
    if (dialog.optDateRange->isChecked() && (e.Date < from || e.Date > to)) continue;
    grid.Rows.push_back({DateToStr(e.Date), e.Symbol.Symbol, FloatToStr(e.Price), FloatToStr(e.Quantity),
                         FloatToStr(e.Total), e.Rationale, e.Completed ? "Yes" : "No"});
  }
  grid.Footer = GridPrintFooter(Now());
  grid.Copies = dialog.seCopies->value();
  PreviewGrid(grid, this);
}

void TfrmTradingDiary::Update(std::int32_t Code, const std::string& Data) {
  TSubjectForm::Update(Code, Data);
  if (Code == 70 || Code == 71) LoadList();
}

void RegisterTradingDiaryWindow() {
  TGlobalForms::RegisterWindowClass(kClassCaption, FormClassOf<TfrmTradingDiary>("TfrmTradingDiary"));
}

}  // namespace mivo
