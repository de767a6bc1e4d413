#include "optionquotes/forms/OptionSelectionForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "options/OptionChain.h"
#include "options/UnderlyingAssets.h"
#include "options/forms/OptionValueForm.h"
#include "optionquotes/forms/DialogButtons.h"
#include "optionquotes/forms/OptionChainFrame.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "chartwindows/forms/SymbolLookupFrame.h"

namespace mivo {

std::function<void(int)> TfrmOptionSelection::ShowHelp;
std::function<TUnderlyingAssetBase*(const TSymbolRec&)> TfrmOptionSelection::FindUnderlying;

TfrmOptionSelection::TfrmOptionSelection(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmOptionSelection");
  setWindowTitle("Options Selection");
  frame_ = new TFrameOptionQuotes(this);
  frame_->Requester = this;
  const TDialogButtons buttons = MakeDialogButtons(this, kHelpContext, &ShowHelp);
  btnOk_ = buttons.Ok;
  btnOk_->setEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame_, 1);
  layout->addLayout(buttons.Row);
  resize(760, 520);

  frame_->OnLoadingChanged = [this] { btnOk_->setEnabled(!frame_->Loading() && frame_->GetSelectedOption()); };
  frame_->OnOptionChanged = [this](TOptionBase* o) { btnOk_->setEnabled(!frame_->Loading() && o != nullptr); };
  frame_->OnBeforeDataRequest = [this] { Attach(); };
  frame_->SetDoubleClickHandler([this] { Ok(); });
  frame_->AssignGridHandlers();
  connect(btnOk_, &QPushButton::clicked, this, [this] { Ok(); });
}

TfrmOptionSelection::~TfrmOptionSelection() {
  Detach();
  frame_->SaveSettings();
  frame_->OnLoadingChanged = nullptr;
  frame_->OnOptionChanged = nullptr;
  frame_->OnBeforeDataRequest = nullptr;
}

void TfrmOptionSelection::Attach() {
  if (attached_) return;
  if (IMainFrame* main = TGlobalForms::MainForm()) {
    main->AttachObserver(this);
    attached_ = true;
  }
}

void TfrmOptionSelection::Detach() {
  if (!attached_) return;
  attached_ = false;
  if (IMainFrame* main = TGlobalForms::MainForm()) main->DetachObserver(this);
}

void TfrmOptionSelection::ShowTitle() {
  const TUnderlyingAssetBase* u = frame_->Underlying();
  setWindowTitle(QString::fromStdString("Options (" + (u ? u->Symbol.Symbol : std::string()) + ")"));
}

void TfrmOptionSelection::Initialise(int Kind, const TSymbolRec& Option, const TSymbolRec& Underlying) {
  if (FindUnderlying) frame_->FindUnderlying = FindUnderlying;
  frame_->Initialise(static_cast<std::uint8_t>(Kind), Option, Underlying);
  ShowTitle();
  btnOk_->setEnabled(!frame_->Loading() && frame_->GetSelectedOption());
}

void TfrmOptionSelection::Update(std::int32_t Code, const std::string& Data) {
  TSymbolRec rec;
  KeyToSymbolRec(Data, rec);
  const TUnderlyingAssetBase* u = frame_->Underlying();
  if (Code == 255) {
    frame_->Reload();
  } else if (u && SameSymbol(rec, u->Symbol)) {
    switch (Code) {
      case 62:
        frame_->ShowDataBar();
        frame_->QuotePending = false;
        if (!frame_->ChainPending) Detach();
        break;
      case 66:
        frame_->QuotePending = false;
        if (!frame_->ChainPending) Detach();
        break;
      case 203:
      case 204:
        frame_->Reload();
        frame_->ChainPending = false;
        if (!frame_->QuotePending) Detach();
        break;
      case 205:
        frame_->ChainPending = false;
        if (!frame_->QuotePending) Detach();
        break;
      default: break;
    }
  }
  ShowTitle();
  Observers.Notify(Code, Data);
}

void TfrmOptionSelection::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (QLineEdit* edit = frame_->Lookup()->findChild<QLineEdit*>()) edit->setFocus();
}

void TfrmOptionSelection::keyPressEvent(QKeyEvent* Event) {
  // Enter is OK, refused with a beep like the button.
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
    Ok();
    return;
  }
  QDialog::keyPressEvent(Event);
}

void TfrmOptionSelection::Ok() {
  if (!btnOk_->isEnabled()) {
    QApplication::beep();
    return;
  }
  selected_ = frame_->GetSelectedOption();
  accept();
}

bool RunOptionSelection(int Kind, const TSymbolRec& Option, const TSymbolRec& Underlying, TSymbolRec& Chosen) {
  TfrmOptionSelection d(QApplication::activeWindow());
  d.Initialise(Kind, Option, Underlying);
  if (d.exec() != QDialog::Accepted || !d.SelectedOption()) return false;
  Chosen = d.SelectedOption()->GetSymbolRec();
  return true;
}

void InstallOptionSelectionDialog() {
  OptionValueDialogs().OptionSelection = [](const TSymbolRec& Option, const TSymbolRec& Underlying,
                                            TSymbolRec& Chosen) { return RunOptionSelection(0, Option, Underlying, Chosen); };
}

}  // namespace mivo
