#include "chartwindows/forms/SymbolLookupForm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "chartwindows/forms/ChartDialogSupport.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "shell/kit/forms/FrameCommands.h"

namespace mivo {

namespace {
constexpr int kHelpContext = 1630;
}

TfrmSymbolLookup::TfrmSymbolLookup(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmSymbolLookup");
  setWindowTitle("Symbol Lookup");
  auto* v = new QVBoxLayout(this);
  FrameSymbolLookup1_ = new TFrameSymbolLookup(this);
  FrameSymbolLookup1_->setObjectName("FrameSymbolLookup1");
  FrameSymbolLookup1_->SetCaptions("&Symbol:", "&Exchange:", "Description:");
  v->addWidget(FrameSymbolLookup1_);
  auto* row = new QHBoxLayout;
  btnSearch_ = DialogButton(this, "btnSearch", "S&earch");
  btnOK_ = DialogButton(this, "btnOK", "OK");
  btnOK_->setDefault(true);
  QPushButton* cancel = DialogButton(this, "btnCancel", "Cancel");
  QPushButton* help = DialogButton(this, "btnHelp", "&Help");
  row->addWidget(btnSearch_);
  row->addStretch();
  for (QPushButton* b : {btnOK_, cancel, help}) row->addWidget(b);
  v->addLayout(row);

  FrameSymbolLookup1_->Setup(InstrumentKind(0), false, true);
  btnOK_->setEnabled(false);
  // OK is there exactly while the entry names a listed security: after a
  // committed choice, and also while typing (so a typed code needs no Enter).
  auto follow = [this](TFrameSymbolLookup*, bool Found, const TSymbolRec&) { btnOK_->setEnabled(Found); };
  FrameSymbolLookup1_->OnSymbolSelected = follow;
  FrameSymbolLookup1_->OnSymbolEdited = follow;

  connect(btnOK_, &QPushButton::clicked, this, [this] {
    if (FrameSymbolLookup1_->ValidateSymbol()) accept();
  });
  connect(btnSearch_, &QPushButton::clicked, this, [this] { done(kSymbolLookupSearch); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] {
    if (FrameCommandHooks().ShowHelp) FrameCommandHooks().ShowHelp(kHelpContext);
  });
}

void TfrmSymbolLookup::setVisible(bool Visible) {
  auto* box = FrameSymbolLookup1_->findChild<QLineEdit*>("edSymbol");
  if (Visible && box) box->setFocus();
  // After the dialog's own showing, whose focus selects the whole box: what
  // was typed before it opened stays, and the next key goes after it.
  QDialog::setVisible(Visible);
  if (!Visible || !box || box->text().isEmpty()) return;
  box->setSelection(static_cast<int>(FrameSymbolLookup1_->TypedText().size()), 999);
}

void TfrmSymbolLookup::SetSearchVisible(bool Visible) { btnSearch_->setVisible(Visible); }

std::string TfrmSymbolLookup::GetDescription() const { return GetSymbolRec().Description; }
std::string TfrmSymbolLookup::GetExchange() const { return GetSymbolRec().Exchange; }
std::int32_t TfrmSymbolLookup::GetOccurrence() const { return GetSymbolRec().Occurrence; }
std::string TfrmSymbolLookup::GetSymbol() const { return GetSymbolRec().Symbol; }
TSymbolRec TfrmSymbolLookup::GetSymbolRec() const { return FrameSymbolLookup1_->GetSymbolRec(); }
bool TfrmSymbolLookup::GetCurrentSymbol(TSymbolRec& Symbol) {
  Symbol = GetSymbolRec();
  return IsValidSymbolRec(Symbol);
}

void RegisterSymbolLookupDialogs() {
  RegisterDialogClass("TfrmSymbolLookup", [](QWidget* Owner) { return std::make_unique<TfrmSymbolLookup>(Owner); });
  RegisterDialogClass("TfrmSymbolSearch", [](QWidget* Owner) { return std::make_unique<TfrmSymbolSearch>(Owner); });
}

}  // namespace mivo
