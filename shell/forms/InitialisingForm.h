#pragma once
// A small modal "Please wait..." window with a ticking clock that runs a
// piece of work as soon as it is shown and then closes itself.
#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QTimer;

namespace mivo {

class TfrmInitialising : public QDialog {
  Q_OBJECT
public:
  explicit TfrmInitialising(QWidget* parent = nullptr);

  // Stores the text and makes it the caption.
  void SetTitle(const std::string& Title);
  const std::string& Title() const { return title_; }
  // The work, given the form.
  std::function<void(TfrmInitialising&)> OnInitialise;

  QLabel* Label1 = nullptr;
  QLabel* lblClock = nullptr;
  QTimer* tmrClock = nullptr;
  QTimer* tmrClose = nullptr;
  // The clock face as its character code in the clock font: 183 to 194.
  int ClockChar() const { return clockChar_; }

  void tmrClockTimer();
  void tmrCloseTimer();

protected:
  bool event(QEvent* e) override;

private:
  void FormActivate();
  std::string title_;
  int clockChar_ = 183;
  bool activated_ = false;
};

}  // namespace mivo
