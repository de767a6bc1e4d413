#pragma once
// "Printing": a small modal dialog that runs its owner's print procedure
// when it opens, offers to stop it between pages, and closes itself after.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <exception>
#include <functional>

namespace mivo {

extern const char* const kStopPrintingQuestion;

class TfrmPrintingStatus : public QDialog {
public:
  explicit TfrmPrintingStatus(QWidget* Parent = nullptr);
  // The print procedure; it checks Cancelled between pages and writes its
  // progress into lblStatus.
  std::function<void(bool& Cancelled)> OnPrint;
  bool Cancelled = false;
  QLabel* lblStatus;
  QPushButton* btnCancel;
  QTimer* tmrClose;
  // Asks to stop; Yes sets Cancelled.
  void CancelClicked();
  // Shows the dialog modally; a failure of the print procedure passes on
  // from here after the dialog closed.
  int Execute();

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void Run();
  bool Started_ = false;
  std::exception_ptr Failure_;
};

}  // namespace mivo
