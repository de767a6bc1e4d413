#include "fundamentals/forms/SelectEditSecurityForm.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "platform/qt/QtClock.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/SecurityServices.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

namespace {
constexpr int kHelpPriceData = 2400;
constexpr int kHelpFundamentalData = 2500;
}  // namespace

TfrmSelectEditSecurity::TfrmSelectEditSecurity(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmSelectEditSecurity");
  setWindowTitle("Enter Symbol");
  auto* v = new QVBoxLayout(this);
  FrameSymbolLookup1_ = new TFrameSymbolLookup(this);
  FrameSymbolLookup1_->setObjectName("FrameSymbolLookup1");
  FrameSymbolLookup1_->SetCaptions("&Symbol:", "E&xchange:", "Description:");
  v->addWidget(FrameSymbolLookup1_);
  Bevel_ = new QFrame(this);
  Bevel_->setObjectName("Bevel1");
  Bevel_->setFrameShape(QFrame::HLine);
  v->addWidget(Bevel_);
  auto* kinds = new QHBoxLayout;
  rbPriceData_ = new QRadioButton("&Price Data", this);
  rbPriceData_->setObjectName("rbPriceData");
  rbPriceData_->setChecked(true);
  rbFundamentalData_ = new QRadioButton("&Fundamental Data", this);
  rbFundamentalData_->setObjectName("rbFundamentalData");
  kinds->addWidget(rbPriceData_);
  kinds->addWidget(rbFundamentalData_);
  kinds->addStretch();
  v->addLayout(kinds);
  auto* row = new QHBoxLayout;
  QPushButton* search = DialogButton(this, "btnSearch", "S&earch");
  btnOK_ = DialogButton(this, "btnOK", "OK");
  btnOK_->setDefault(true);
  btnOK_->setEnabled(false);
  QPushButton* cancel = DialogButton(this, "btnCancel", "Cancel");
  QPushButton* help = DialogButton(this, "btnHelp", "&Help");
  row->addWidget(search);
  row->addStretch();
  for (QPushButton* b : {btnOK_, cancel, help}) row->addWidget(b);
  v->addLayout(row);

  FrameSymbolLookup1_->Setup(InstrumentKind(0), false, true);
  // OK exactly while the entry names a security; that entry is the choice.
  auto follow = [this](TFrameSymbolLookup*, bool Found, const TSymbolRec& Rec) {
    btnOK_->setEnabled(Found);
    Symbol = Found ? Rec : TSymbolRec();
  };
  FrameSymbolLookup1_->OnSymbolSelected = follow;
  FrameSymbolLookup1_->OnSymbolEdited = follow;
  if (KelvarnSettings()->LoadMRUSymbol()) {
    TSymbolRec last;
    TSecurityServices::GetLastSymbol(last);
    if (IsValidSymbolRec(last)) FrameSymbolLookup1_->SetSymbolRec(last);
  }

  connect(search, &QPushButton::clicked, this, [this] { Search(); });
  connect(btnOK_, &QPushButton::clicked, this, [this] { OK(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(rbPriceData_, &QRadioButton::clicked, this, [this] { HelpContext_ = kHelpPriceData; });
  connect(rbFundamentalData_, &QRadioButton::clicked, this, [this] { HelpContext_ = kHelpFundamentalData; });
  connect(help, &QPushButton::clicked, this, [this] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(HelpContext_);
  });
}

void TfrmSelectEditSecurity::SetPriceData(bool Value) {
  PriceData_ = Value;
  (Value ? rbPriceData_ : rbFundamentalData_)->setChecked(true);
}

void TfrmSelectEditSecurity::SetShowDataKind(bool Value) {
  ShowDataKind_ = Value;
  rbPriceData_->setVisible(Value);
  rbFundamentalData_->setVisible(Value);
  Bevel_->setVisible(Value);
}

void TfrmSelectEditSecurity::Search() {
  TfrmSymbolSearch search(this);
  if (search.Execute()) FrameSymbolLookup1_->SetSymbolRec(search.ChosenSymbolRec);
}

void TfrmSelectEditSecurity::OK() {
  // A typed code that is not listed (or several listings) is settled first.
  if (!FrameSymbolLookup1_->ValidateSymbol()) return;
  FrameSymbolLookup1_->GetSymbolRec(Symbol);
  if (!IsValidSymbolRec(Symbol)) return;
  TSecurityServices::AddRecentSymbol(Symbol);
  PriceData_ = rbPriceData_->isChecked();
  accept();
}

TfrmFundamentalInputYear::TfrmFundamentalInputYear(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmFundamentalInputYear");
  setWindowTitle("Input a Year");
  auto* v = new QVBoxLayout(this);
  edtYear_ = new QSpinBox(this);
  edtYear_->setObjectName("edtYear");
  edtYear_->setRange(1900, 3000);
  edtYear_->setSingleStep(1);
  v->addWidget(edtYear_);
  TOkCancelHelp buttons = OkCancelHelpRow(this, true);
  buttons.Help->hide();
  buttons.Ok->setDefault(true);
  QPushButton* ok = buttons.Ok;
  QPushButton* cancel = buttons.Cancel;
  v->addLayout(buttons.Row);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmFundamentalInputYear::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  edtYear_->setValue(CurrentQDate().year() - 1);
}

int TfrmFundamentalInputYear::Year() const { return edtYear_->value(); }

void RegisterSelectEditSecurityDialogs() {
  RegisterDialogClass("TfrmSelectEditPriceData", [](QWidget* Owner) {
    auto dialog = std::make_unique<TfrmSelectEditSecurity>(Owner);
    TfrmSelectEditSecurity* d = dialog.get();
    d->SetPriceData(true);
    d->SetShowDataKind(false);
    QObject::connect(d, &QDialog::accepted, d, [d] { TGlobalForms::OpenPriceData(d->Symbol); });
    return dialog;
  });
}

}  // namespace mivo
