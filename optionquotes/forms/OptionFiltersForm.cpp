#include "optionquotes/forms/OptionFiltersForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "optionquotes/forms/DialogButtons.h"
#include "platform/qt/QtClock.h"

namespace mivo {

std::function<void(int)> TfrmStratScanFilters::ShowHelp;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QDate ToQDate(TDateTime d) {
  int y = 0, m = 0, day = 0;
  DecodeDate(d, y, m, day);
  return QDate(y, m, day);
}

TDateTime FromQDate(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }

constexpr const char* kCheckNames[kFilterValueCount] = {"chkPrice", "chkVolatility", "chkVolume", "chkOpenInt",
                                                         "chkStrike"};
constexpr const char* kCheckCaptions[kFilterValueCount] = {"&Price is", "&Volatility is", "V&olume is",
                                                            "Open &Interest is", "&Strike is"};
constexpr const char* kOperatorNames[kFilterValueCount] = {"cbxPrice", "cbxVolatility", "cbxVolume", "cbxOpenInt",
                                                            "cbxStrike"};
constexpr const char* kEditNames[kFilterValueCount] = {"edPrice", "edVolatility", "edVolume", "edOpenInt",
                                                        "edStrike"};
constexpr int kStrike = 4;

}  // namespace

TfrmStratScanFilters::TfrmStratScanFilters(QWidget* Owner, TOptionFilterList* List)
    : QDialog(Owner), list_(List ? *List : OptionFilterList()) {
  setObjectName("frmStratScanFilters");
  setWindowTitle("Option Filters");
  Build();
  EnableEditing(false);
  FillFilters("");
  if (cbxFilters_->count() > 0) {
    cbxFilters_->setCurrentIndex(0);
    FilterChanged();
  }
}

void TfrmStratScanFilters::Build() {
  cbxFilters_ = new QComboBox(this);
  cbxFilters_->setObjectName("cbxFilters");
  auto* nameLabel = new QLabel("&Filter Name:", this);
  nameLabel->setBuddy(cbxFilters_);
  auto* top = new QHBoxLayout;
  top->addWidget(nameLabel);
  top->addWidget(cbxFilters_, 1);

  auto* expiry = new QGroupBox("Expiry Dates", this);
  auto* eg = new QGridLayout(expiry);
  rbtnAllDates_ = new QRadioButton("All Expir&y Dates", expiry);
  rbtnAllDates_->setObjectName("rbtnAllDates");
  rbtnAllDates_->setChecked(true);
  rbtnSpecifyDates_ = new QRadioButton("Options &with Expiry Dates", expiry);
  rbtnSpecifyDates_->setObjectName("rbtnSpecifyDates");
  // The lower three choose among themselves, apart from the upper two.
  auto* lower = new QWidget(expiry);
  auto* lg = new QGridLayout(lower);
  lg->setContentsMargins(20, 0, 0, 0);
  rbtnBetween_ = new QRadioButton("&between", lower);
  rbtnBetween_->setObjectName("rbtnBetween");
  rbtnBetween_->setChecked(true);
  rbtnNext_ = new QRadioButton("within th&e next", lower);
  rbtnNext_->setObjectName("rbtnNext");
  rbtnAfter_ = new QRadioButton("after the ne&xt", lower);
  rbtnAfter_->setObjectName("rbtnAfter");
  dtpExpiry1_ = new QDateEdit(CurrentQDate(), lower);
  dtpExpiry1_->setObjectName("dtpExpiry1");
  dtpExpiry1_->setCalendarPopup(true);
  dtpExpiry2_ = new QDateEdit(CurrentQDate(), lower);
  dtpExpiry2_->setObjectName("dtpExpiry2");
  dtpExpiry2_->setCalendarPopup(true);
  edMonthsNext_ = new QSpinBox(lower);
  edMonthsNext_->setObjectName("edMonthsNext");
  edMonthsAfter_ = new QSpinBox(lower);
  edMonthsAfter_->setObjectName("edMonthsAfter");
  for (QSpinBox* s : {edMonthsNext_, edMonthsAfter_}) {
    s->setRange(0, 100);
    s->setValue(12);
  }
  lg->addWidget(rbtnBetween_, 0, 0);
  lg->addWidget(dtpExpiry1_, 0, 1);
  lg->addWidget(new QLabel("and", lower), 0, 2);
  lg->addWidget(dtpExpiry2_, 0, 3);
  lg->addWidget(rbtnNext_, 1, 0);
  lg->addWidget(edMonthsNext_, 1, 1);
  lg->addWidget(new QLabel("months", lower), 1, 2);
  lg->addWidget(rbtnAfter_, 2, 0);
  lg->addWidget(edMonthsAfter_, 2, 1);
  lg->addWidget(new QLabel("months", lower), 2, 2);
  eg->addWidget(rbtnAllDates_, 0, 0);
  eg->addWidget(rbtnSpecifyDates_, 1, 0);
  eg->addWidget(lower, 2, 0);

  auto* option = new QGroupBox("Option", this);
  auto* og = new QGridLayout(option);
  for (int i = 0; i < kFilterValueCount; ++i) {
    checks_[i] = new QCheckBox(kCheckCaptions[i], option);
    checks_[i]->setObjectName(kCheckNames[i]);
    operators_[i] = new QComboBox(option);
    operators_[i]->setObjectName(kOperatorNames[i]);
    operators_[i]->addItems({"equal to", "greater than", "less than"});
    if (i == kStrike) operators_[i]->addItem("within");
    edits_[i] = new QLineEdit(option);
    edits_[i]->setObjectName(kEditNames[i]);
    og->addWidget(checks_[i], i, 0);
    og->addWidget(operators_[i], i, 1);
    og->addWidget(edits_[i], i, 2);
  }
  chkLastTraded_ = new QCheckBox("Has &Traded ", option);
  chkLastTraded_->setObjectName("chkLastTraded");
  cbxLastTraded_ = new QComboBox(option);
  cbxLastTraded_->setObjectName("cbxLastTraded");
  cbxLastTraded_->addItem("in the last");
  edLastTraded_ = new QLineEdit(option);
  edLastTraded_->setObjectName("edLastTraded");
  og->addWidget(chkLastTraded_, kFilterValueCount, 0);
  og->addWidget(cbxLastTraded_, kFilterValueCount, 1);
  og->addWidget(edLastTraded_, kFilterValueCount, 2);

  const auto button = [this](const char* caption, const char* name) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  btnOK_ = button("OK", "btnOK");
  btnOK_->setDefault(true);
  QPushButton* cancel = button("Cancel", "btnCancel");
  QPushButton* help = button("&Help", "btnHelp");
  QPushButton* create = button("&New", "btnNew");
  btnDelete_ = button("&Delete", "btnDelete");
  btnRename_ = button("&Rename", "btnRename");
  QPushButton* apply = button("&Apply", "btnApply");
  auto* side = new QVBoxLayout;
  for (QPushButton* b : {create, btnDelete_, btnRename_}) side->addWidget(b);
  side->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  for (QPushButton* b : {btnOK_, cancel, apply, help}) bottom->addWidget(b);

  auto* body = new QGridLayout;
  body->addLayout(top, 0, 0);
  body->addWidget(expiry, 1, 0);
  body->addWidget(option, 2, 0);
  body->addLayout(side, 0, 1, 3, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addLayout(bottom);

  // OK stays usable with no filter left, so that deleting the last one can be confirmed.
  editing_ = {rbtnAllDates_, rbtnSpecifyDates_, lower, chkLastTraded_, cbxLastTraded_, edLastTraded_, btnDelete_,
              btnRename_};
  for (int i = 0; i < kFilterValueCount; ++i) editing_.insert(editing_.end(), {checks_[i], operators_[i], edits_[i]});

  connect(cbxFilters_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) FilterChanged();
  });
  for (QRadioButton* r : {rbtnAllDates_, rbtnSpecifyDates_, rbtnBetween_, rbtnNext_, rbtnAfter_})
    connect(r, &QRadioButton::clicked, this, [this, r] {
      if (r != rbtnAllDates_ && r != rbtnSpecifyDates_) rbtnSpecifyDates_->setChecked(true);
      SetControls();
    });
  connect(operators_[kStrike], &QComboBox::activated, this, [this] {
    edits_[kStrike]->setText(Q(RewriteStrikeText(edits_[kStrike]->text().toStdString(),
                                                  operators_[kStrike]->currentIndex())));
  });
  connect(create, &QPushButton::clicked, this, [this] { New(); });
  connect(btnRename_, &QPushButton::clicked, this, [this] { Rename(); });
  connect(btnDelete_, &QPushButton::clicked, this, [this] { Delete(); });
  connect(apply, &QPushButton::clicked, this, [this] { Apply(); });
  connect(btnOK_, &QPushButton::clicked, this, [this] {
    Apply();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    // Nothing unapplied survives.
    list_.Load();
    reject();
  });
  connect(help, &QPushButton::clicked, this, [] { ShowDialogHelp(kHelpContext, &ShowHelp); });
}

TOptionFilter* TfrmStratScanFilters::Selected() const { return list_.GetFilter(selected_); }

void TfrmStratScanFilters::FillFilters(const std::string& Select) {
  filling_ = true;
  cbxFilters_->clear();
  for (int i = 0; i < list_.Count(); ++i) cbxFilters_->addItem(Q(list_.GetFilter(i)->Name));
  cbxFilters_->setCurrentIndex(Select.empty() ? -1 : list_.IndexOfName(Select));
  filling_ = false;
}

void TfrmStratScanFilters::EnableEditing(bool Enabled) {
  for (QWidget* w : editing_) w->setEnabled(Enabled);
}

void TfrmStratScanFilters::FilterChanged() {
  StoreControls();
  selected_ = cbxFilters_->currentIndex();
  EnableEditing(Selected() != nullptr);
  btnOK_->setEnabled(true);
  LoadControls();
}

void TfrmStratScanFilters::LoadControls() {
  const TOptionFilter* f = Selected();
  if (!f) return;
  const TFilterControls c = LoadFilterControls(*f, Today());
  btnOK_->setEnabled(c.OkEnabled);
  btnDelete_->setEnabled(c.DeleteEnabled);
  for (int i = 0; i < kFilterValueCount; ++i) {
    checks_[i]->setChecked(c.Values[i].Active);
    operators_[i]->setCurrentIndex(c.Values[i].Operator);
    edits_[i]->setText(Q(c.Values[i].Text));
  }
  chkLastTraded_->setChecked(c.TradedActive);
  cbxLastTraded_->setCurrentIndex(0);
  edLastTraded_->setText(Q(c.TradedText));
  dtpExpiry1_->setDate(ToQDate(c.Date1));
  dtpExpiry2_->setDate(ToQDate(c.Date2));
  rbtnSpecifyDates_->setChecked(c.ExpiryMode != 0);
  rbtnAllDates_->setChecked(c.ExpiryMode == 0);
  edMonthsNext_->setValue(c.MonthsNext);
  edMonthsAfter_->setValue(c.MonthsAfter);
  if (c.ExpiryMode == dtBetween) rbtnBetween_->setChecked(true);
  if (c.ExpiryMode == dtNext) rbtnNext_->setChecked(true);
  if (c.ExpiryMode == dtAfter) rbtnAfter_->setChecked(true);
  SetControls();
}

TFilterControls TfrmStratScanFilters::ReadControls() const {
  TFilterControls c;
  for (int i = 0; i < kFilterValueCount; ++i) {
    c.Values[i].Active = checks_[i]->isChecked();
    c.Values[i].Operator = std::max(0, operators_[i]->currentIndex());
    c.Values[i].Text = edits_[i]->text().toStdString();
  }
  c.TradedActive = chkLastTraded_->isChecked();
  c.TradedText = edLastTraded_->text().toStdString();
  c.ExpiryMode = !rbtnSpecifyDates_->isChecked() ? 0
                 : rbtnBetween_->isChecked()     ? dtBetween
                 : rbtnNext_->isChecked()        ? dtNext
                 : rbtnAfter_->isChecked()       ? dtAfter
                                                 : 0;
  c.Date1 = FromQDate(dtpExpiry1_->date());
  c.Date2 = FromQDate(dtpExpiry2_->date());
  c.MonthsNext = edMonthsNext_->value();
  c.MonthsAfter = edMonthsAfter_->value();
  return c;
}

void TfrmStratScanFilters::StoreControls() {
  if (TOptionFilter* f = Selected()) StoreFilterControls(ReadControls(), *f, Today());
}

void TfrmStratScanFilters::SetControls() {
  const bool specify = rbtnSpecifyDates_->isChecked() && rbtnSpecifyDates_->isEnabled();
  dtpExpiry1_->setEnabled(specify && rbtnBetween_->isChecked());
  dtpExpiry2_->setEnabled(specify && rbtnBetween_->isChecked());
  edMonthsNext_->setEnabled(specify && rbtnNext_->isChecked());
  edMonthsAfter_->setEnabled(specify && rbtnAfter_->isChecked());
}

bool TfrmStratScanFilters::AskName(std::string& Name) {
  for (;;) {
    if (!InputQuery("Filter Name", "Enter a name for this Filter:", Name)) return false;
    Name = Trim(Name);
    const std::string refusal = CheckFilterName(list_, Name);
    if (refusal.empty()) return true;
    MessageDlg(refusal, mtInformation, {mbOK});
  }
}

void TfrmStratScanFilters::New() {
  std::string name;
  if (!AskName(name)) return;
  StoreControls();
  auto filter = std::make_unique<TOptionFilter>();
  filter->Name = name;
  list_.Add(std::move(filter));
  list_.Sort();
  selected_ = -1;
  FillFilters(name);
  FilterChanged();
}

void TfrmStratScanFilters::Rename() {
  TOptionFilter* f = Selected();
  if (!f) return;
  std::string name = f->Name;
  if (!AskName(name)) return;
  StoreControls();
  if (f->PreviousName.empty()) f->PreviousName = f->Name;
  f->Name = name;
  selected_ = -1;
  list_.Sort();
  FillFilters(name);
  FilterChanged();
}

void TfrmStratScanFilters::Delete() {
  TOptionFilter* f = Selected();
  if (!f) return;
  deleted_.push_back(f->PreviousName.empty() ? f->Name : f->PreviousName);
  list_.Delete(selected_);
  selected_ = -1;
  if (list_.Count() > 0) {
    FillFilters(list_.GetFilter(0)->Name);
    FilterChanged();
  } else {
    FillFilters("");
    EnableEditing(false);
  }
}

void TfrmStratScanFilters::Apply() {
  StoreControls();
  for (const std::string& name : deleted_) list_.Notify(197, name);
  deleted_.clear();
  list_.Save();
  for (int i = 0; i < list_.Count(); ++i) {
    TOptionFilter* f = list_.GetFilter(i);
    list_.Notify(198, AppliedFilterText(*f));
    f->PreviousName.clear();
  }
  if (OnApply) OnApply();
}

void TfrmStratScanFilters::SelectFilterName(const std::string& Name) {
  const int i = cbxFilters_->findText(Q(Name), Qt::MatchExactly);
  if (i >= 0) cbxFilters_->setCurrentIndex(i);
}

std::string TfrmStratScanFilters::CurrentFilterName() const {
  const TOptionFilter* f = Selected();
  return f ? f->Name : kNoFilterSet;
}

// --- the selector -------------------------------------------------------------------------------

TFrameOptionFilters::TFrameOptionFilters(QWidget* Owner, TOptionFilterList* List)
    : QWidget(Owner), list_(List ? *List : OptionFilterList()) {
  setObjectName("FrameOptionFilters");
  btnFilters_ = new QToolButton(this);
  btnFilters_->setObjectName("btnFilters");
  btnFilters_->setText(kNoFilterSet);
  btnFilters_->setPopupMode(QToolButton::MenuButtonPopup);
  btnFilters_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  menu_ = new QMenu(this);
  menu_->setObjectName("pmnuFilters");
  btnFilters_->setMenu(menu_);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(btnFilters_);
  resize(140, btnFilters_->sizeHint().height());
  minWidth_ = maxWidth_ = width();
  btnFilters_->setFixedWidth(minWidth_);
  list_.Attach(this);
  connect(btnFilters_, &QToolButton::clicked, this, [this] { ShowFilters(); });
  BuildMenu();
}

TFrameOptionFilters::~TFrameOptionFilters() { list_.Detach(this); }

void TFrameOptionFilters::BuildMenu() {
  menu_->clear();
  const auto add = [this](const std::string& caption) {
    QAction* a = menu_->addAction(Q(caption));
    a->setCheckable(true);
    a->setChecked(SameText(caption, current_));
    connect(a, &QAction::triggered, this, [this, a] {
      for (QAction* other : menu_->actions()) other->setChecked(false);
      a->setChecked(true);
      SelectFilter(a->text().remove('&').toStdString());
    });
  };
  add(kNoFilterSet);
  menu_->addSeparator();
  for (int i = 0; i < list_.Count(); ++i) add(list_.GetFilter(i)->Name);
}

void TFrameOptionFilters::SelectFilter(const std::string& Name) {
  current_ = list_.IndexOfName(Name) >= 0 ? list_.GetFilter(list_.IndexOfName(Name))->Name : kNoFilterSet;
  const int text = btnFilters_->fontMetrics().horizontalAdvance(Q(current_));
  int w = minWidth_;
  if (text + 18 >= minWidth_) w = std::max(minWidth_, std::min(text + 20, maxWidth_));
  setFixedWidth(w);
  btnFilters_->setFixedWidth(w);
  btnFilters_->setText(Q(current_));
  if (OnFilterChanged) OnFilterChanged(current_);
}

void TFrameOptionFilters::Update(std::int32_t Kind, const std::string& Data) {
  if (Kind == 197) {
    BuildMenu();
    if (SameText(Data, current_)) SelectFilter(kNoFilterSet);
  } else if (Kind == 198) {
    BuildMenu();
    if (SameText(Data, current_)) SelectFilter(current_);
  }
}

void TFrameOptionFilters::ShowFilters() {
  TfrmStratScanFilters dialog(this, &list_);
  dialog.OnApply = [this, &dialog] { SelectFilter(dialog.CurrentFilterName()); };
  dialog.SelectFilterName(current_);
  const bool ok = dialog.exec() == QDialog::Accepted;
  const std::string chosen = dialog.CurrentFilterName();
  QApplication::processEvents();
  if (ok) SelectFilter(chosen);
}

}  // namespace mivo
