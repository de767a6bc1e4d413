#include "core/forms/SubjectForms.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace mivo {

TSimpleSubjectForm::TSimpleSubjectForm(QWidget* owner, Qt::WindowFlags flags) : QWidget(owner, flags) {}

TSimpleSubjectForm::~TSimpleSubjectForm() = default;

void TSimpleSubjectForm::Update(std::int32_t, const std::string&) {}

void TSimpleSubjectForm::Notify(std::int32_t Kind, const std::string& Data) { Observers_.Notify(Kind, Data, false); }

void TSimpleSubjectForm::Attach(IObserver* Observer) { Observers_.Attach(Observer, false); }

void TSimpleSubjectForm::Detach(IObserver* Observer) { Observers_.Detach(Observer); }

TSubjectForm::TSubjectForm(QWidget* owner) : TSimpleSubjectForm(owner) {
  FormType = tabNone;
  StateFlag = false;
  setMinimumSize(400, 300);
}

TSubjectForm::~TSubjectForm() = default;

QWidget* TSubjectForm::GetCharter() { return nullptr; }
bool TSubjectForm::GetDataWindowVisible() { return false; }
void TSubjectForm::SetDataWindowVisible(bool) {}
bool TSubjectForm::GetModified() { return false; }
bool TSubjectForm::GetStateFlag() { return StateFlag; }
std::string TSubjectForm::GetDescription() { return GetWindowTitle(); }
void TSubjectForm::SetAccessPage(TAccessType Page) { AccessPage = Page; }
bool TSubjectForm::HasStudy(std::int32_t, const std::string&) { return false; }
bool TSubjectForm::IsStudyShown(std::int32_t, const std::string&) { return false; }
void TSubjectForm::SelectDrawingTool(const std::string&) {}
void TSubjectForm::Reload() {}
void TSubjectForm::ShowToolWindow(std::int32_t) {}
bool TSubjectForm::SetStudyShown(std::int32_t, const std::string&, bool) { return false; }
void TSubjectForm::ChangeSymbol(const TSymbolRec&) {}

QMdiSubWindow* TSubjectForm::ShowInClientArea(QMdiArea* area) {
  QMdiSubWindow* sub = area->addSubWindow(this);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setObjectName(objectName() + "Frame");
  if (area->subWindowList().size() == 1)
    sub->showMaximized();
  else
    sub->show();
  return sub;
}

bool TSubjectForm::CloseQuery() { return true; }

void TSubjectForm::FormClose() { Notify(kNotifyWindowClosing, objectName().toStdString()); }

void TSubjectForm::CloseUnasked() {
  CloseUnasked_ = true;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

void TSubjectForm::closeEvent(QCloseEvent* event) {
  if (!CloseUnasked_ && !CloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

}  // namespace mivo
