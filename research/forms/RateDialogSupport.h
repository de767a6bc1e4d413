#pragma once
// The button row the rate and volatility dialogs share: an optional update
// button on the left, then OK, Cancel and Help. OK accepts, Cancel
// rejects, Help shows the dialog's help context; the update button disables
// itself and runs Start, enabled again at once when Start gives false.
#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace mivo {

struct TRateDialogButtons {
  QHBoxLayout* Row = nullptr;
  QPushButton* Ok = nullptr;
  QPushButton* Cancel = nullptr;
  QPushButton* Update = nullptr;  // nullptr without an update caption
  QPushButton* Help = nullptr;
};

TRateDialogButtons RateDialogButtons(QDialog* Dialog, const char* UpdateCaption, int HelpContext,
                                     std::function<bool()> Start = {}, std::function<bool()> Check = {});

}  // namespace mivo
