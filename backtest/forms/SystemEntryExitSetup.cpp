#include "backtest/forms/SystemEntryExitSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "backtest/TradingSystems.h"
#include "core/MivoConstants.h"

namespace mivo {
namespace {

QSpinBox* Spin(QWidget* parent, const char* name) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(0, 100);
  s->setValue(1);
  return s;
}

QComboBox* Choice(QWidget* parent, const char* name, const QStringList& items) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->addItems(items);
  return c;
}

bool HoldsABCPoints(const TScannerCriteriaItemList& Items) {
  for (int i = 0; i < Items.Count(); ++i)
    if (Items.GetItem(i)->ItemName == "ABC Points") return true;
  return false;
}

}  // namespace

TfrmSystemEntryExitStopSetup::TfrmSystemEntryExitStopSetup(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmSystemEntryExitStopSetup");
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  grpLevel = new QGroupBox("Entry Level", this);
  grpLevel->setObjectName("grpLevel");
  auto* level = new QHBoxLayout(grpLevel);
  lblLevel = new QLabel("Entry", grpLevel);
  lblLevel->setObjectName("lblLevel");
  cbxPrice = Choice(grpLevel, "cbxPrice", {"Open", "High/Low", "Close"});
  sePoints = Spin(grpLevel, "sePoints");
  cbxPointType = Choice(grpLevel, "cbxPointType", {"Cents", "Points", "Percent"});
  cbxDirection = Choice(grpLevel, "cbxDirection", {"Above", "Below"});
  lblOfThe = new QLabel("of the ", grpLevel);
  lblOfThe->setObjectName("lblOfThe");
  cbxDay = new QComboBox(grpLevel);
  cbxDay->setObjectName("cbxDay");
  lblThe = new QLabel("the", grpLevel);
  lblThe->setObjectName("lblThe");
  lblThe->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{lblLevel, cbxPrice, sePoints, cbxPointType, cbxDirection, lblOfThe,
                                                    cbxDay, lblThe})
    level->addWidget(w);
  layout->addWidget(grpLevel);

  grpTiming = new QGroupBox("Entry Timing", this);
  grpTiming->setObjectName("grpTiming");
  auto* timing = new QGridLayout(grpTiming);
  rbSignalDay = new QRadioButton("Enter on the Signal day", grpTiming);
  rbSignalDay->setObjectName("rbSignalDay");
  rbBetween = new QRadioButton("Enter between", grpTiming);
  rbBetween->setObjectName("rbBetween");
  seMinDays = Spin(grpTiming, "seMinDays");
  lblAnd = new QLabel("and", grpTiming);
  lblAnd->setObjectName("lblAnd");
  seMaxDays = Spin(grpTiming, "seMaxDays");
  lblDaysAfter = new QLabel("day(s) after the signal day", grpTiming);
  lblDaysAfter->setObjectName("lblDaysAfter");
  timing->addWidget(rbSignalDay, 0, 0, 1, 5);
  timing->addWidget(rbBetween, 1, 0);
  timing->addWidget(seMinDays, 1, 1);
  timing->addWidget(lblAnd, 1, 2);
  timing->addWidget(seMaxDays, 1, 3);
  timing->addWidget(lblDaysAfter, 1, 4);
  layout->addWidget(grpTiming);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("&Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  for (QPushButton* b : {btnOK, btnCancel, btnHelp}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  btnOK->setDefault(true);
  layout->addLayout(buttons);

  // The help button does what OK does.
  for (QPushButton* b : {btnOK, btnHelp})
    connect(b, &QPushButton::clicked, this, [this] {
      WriteBack();
      accept();
    });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  for (QSpinBox* s : {seMinDays, seMaxDays})
    connect(s, &QSpinBox::valueChanged, this, [this] {
      if (!filling_) rbBetween->setChecked(true);
    });
  connect(sePoints, &QSpinBox::valueChanged, this, &TfrmSystemEntryExitStopSetup::PointsChanged);
}

TSystemActionItem& TfrmSystemEntryExitStopSetup::Action() {
  if (EntryMode) return LongSide ? system_->LongEntryAction : system_->ShortEntryAction;
  return LongSide ? system_->LongExitAction : system_->ShortExitAction;
}

void TfrmSystemEntryExitStopSetup::SetSystem(TTradingSystem& System) {
  system_ = &System;
  cbxDay->clear();
  if (EntryMode) {
    abc_ = HoldsABCPoints(LongSide ? System.LongEntryCriteria.ScanItems : System.ShortEntryCriteria.ScanItems);
    setWindowTitle("System Builder - Entry Criteria");
    grpLevel->setTitle("Entry Level");
    lblLevel->setText("Entry");
    grpTiming->setTitle("Entry Timing");
    rbSignalDay->setText("Enter on the Signal day");
    rbBetween->setText("Enter between");
    cbxDay->addItems({"Entry Day", "Signal Day"});
    if (abc_) cbxDay->addItem("C Date");
  } else {
    abc_ = false;
    setWindowTitle("System Builder - Exit Criteria");
    grpLevel->setTitle("Exit Level");
    lblLevel->setText("Exit");
    grpTiming->setTitle("Exit Timing");
    rbSignalDay->setText("Exit on the Signal day");
    rbBetween->setText("Exit");
    rbBetween->setMaximumWidth(rbBetween->sizeHint().width());
    seMaxDays->hide();
    lblAnd->hide();
    cbxDay->addItems({"Exit Day", "Signal Day"});
  }
  Fill(Action());
}

void TfrmSystemEntryExitStopSetup::Fill(TSystemActionItem& A) {
  filling_ = true;
  sePoints->setValue(A.Points);
  PointsChanged(sePoints->value());
  cbxPointType->setCurrentIndex(A.PointType < 3 ? A.PointType : -1);
  if (sePoints->value() != 0) cbxDirection->setCurrentIndex(A.PointsDirection == 0 ? 0 : 1);
  switch (A.PriceField) {
    case mdfFirst: cbxPrice->setCurrentIndex(0); break;
    case mdfHighLow: cbxPrice->setCurrentIndex(1); break;
    case mdfLast: cbxPrice->setCurrentIndex(2); break;
    default: cbxPrice->setCurrentIndex(-1); break;
  }
  if (A.EnterExitLevel == 2 && !abc_) A.EnterExitLevel = 0;
  const char* day = A.EnterExitLevel == 0 ? "Signal Day" : A.EnterExitLevel == 2 ? "C Date"
                                                                                : (EntryMode ? "Entry Day" : "Exit Day");
  cbxDay->setCurrentIndex(cbxDay->findText(day));
  seMinDays->setValue(A.MinDaysToWait);
  seMaxDays->setValue(A.MaxDaysToWait);
  if (A.MinDaysToWait == 0 && A.MaxDaysToWait == 0) rbSignalDay->setChecked(true);
  if (LongSide ? A.MinDaysToWait > 0 : A.MinDaysToWait != 0) rbBetween->setChecked(true);
  filling_ = false;
}

void TfrmSystemEntryExitStopSetup::PointsChanged(int Value) {
  if (Value != 0) {
    cbxDirection->setEnabled(true);
    if (cbxDirection->count() == 0) cbxDirection->addItems({"Above", "Below"});
    if (cbxDirection->currentIndex() < 0) cbxDirection->setCurrentIndex(0);
  } else {
    cbxDirection->clear();
    cbxDirection->setEnabled(false);
  }
}

void TfrmSystemEntryExitStopSetup::WriteBack() {
  if (!system_) return;
  TSystemActionItem& A = Action();
  if (EntryMode) {
    A.TransactionType = 1;
  } else {
    A.TransactionType = 2;
    (LongSide ? system_->LongEntryAction : system_->ShortEntryAction).TransactionType = 1;
  }
  static const std::uint8_t kFields[] = {mdfFirst, mdfHighLow, mdfLast};
  if (cbxPrice->currentIndex() >= 0) A.PriceField = kFields[cbxPrice->currentIndex()];
  if (rbSignalDay->isChecked()) {
    A.MinDaysToWait = 0;
    A.MaxDaysToWait = 0;
  } else if (EntryMode) {
    A.MinDaysToWait = seMinDays->value();
    A.MaxDaysToWait = seMaxDays->value();
  } else {
    A.MinDaysToWait = A.MaxDaysToWait = seMinDays->value();
  }
  A.Points = sePoints->value();
  // An emptied direction (no points) is stored as "above", not as an index of nothing.
  A.PointsDirection = std::max(0, cbxDirection->currentIndex());
  A.PointType = static_cast<std::uint8_t>(std::max(0, cbxPointType->currentIndex()));
  const QString day = cbxDay->currentText();
  A.EnterExitLevel = day == "C Date" ? 2 : day == "Signal Day" ? 0 : 1;
}

TfrmCustomMessageDlg::TfrmCustomMessageDlg(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmCustomMessageDlg");
  setWindowTitle("Information");
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  imgPicture = new QLabel(this);
  imgPicture->setObjectName("imgPicture");
  imgPicture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  imgPicture->setAlignment(Qt::AlignTop);
  lblMessage = new QLabel(this);
  lblMessage->setObjectName("lblMessage");
  row->addWidget(imgPicture);
  row->addWidget(lblMessage, 1);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOk = new QPushButton("Ok", this);
  btnOk->setObjectName("btnOk");
  btnHelp = new QPushButton("Help", this);
  btnHelp->setObjectName("btnHelp");
  buttons->addWidget(btnOk);
  buttons->addWidget(btnHelp);
  layout->addLayout(buttons);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  // The program has no help viewer: the topic stays on the dialog for whoever shows help.
  connect(btnHelp, &QPushButton::clicked, this, [this] { setProperty("HelpShown", HelpContext); });
}

void TfrmCustomMessageDlg::SetMessage(const std::string& Text) {
  QString text = QString::fromStdString(Text);
  text.replace('\r', '\n');
  lblMessage->setText(text);
}

void ShowCustomMessage(const std::string& Text, int HelpContext) {
  TfrmCustomMessageDlg dialog(QApplication::activeWindow());
  dialog.SetMessage(Text);
  dialog.HelpContext = HelpContext;
  dialog.setProperty("HelpContext", HelpContext);
  dialog.exec();
}

}  // namespace mivo
