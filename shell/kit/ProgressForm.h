#pragma once
// A small modal window that runs a piece of work when it is shown, with a
// progress bar and a Cancel button that the work watches.
#include <QDialog>

#include <exception>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

namespace mivo {

class TfrmProgress : public QDialog {
  Q_OBJECT
public:
  explicit TfrmProgress(QWidget* parent = nullptr);

  QLabel* lblProgress = nullptr;  // "Progress:"
  QLabel* lblCount = nullptr;     // "1 of 1", hidden at creation
  QProgressBar* ProgressBar = nullptr;
  QWidget* pnlBottom = nullptr;
  QPushButton* btnCancel = nullptr;
  QTimer* tmrClose = nullptr;

  // Set by Cancel; the work ends at its next look.
  bool Cancelled = false;
  // The work: updates the bar and watches Cancelled.
  std::function<void(bool& Cancelled)> OnExecute;

  // Shows the window modally; the work runs as it is shown and the window
  // closes when it ends. An exception of the work reaches the caller here,
  // after the window has closed.
  int ShowModal();

protected:
  void showEvent(QShowEvent* e) override;

private:
  void Execute();
  void CancelClick();
  bool executed_ = false;
  std::exception_ptr failure_;
};

}  // namespace mivo
