#pragma once
// Message boxes with a check box "Don't ask me this again" (or a caller's own
// caption), and the two routines that keep the box's state as a registry
// Boolean under the base key, so that a question is skipped (or, for the
// prompts that ask to save, asked) next time.
//
// The boxes go through the dialog entry of core/Dialogs.h like every other
// message box, so tests answer them: an answer whose value is "1" ticks the
// box. The window layer shows the real box (InstallCheckBoxDialogHandler).
#include <QDialog>

#include <string>
#include <vector>

#include "base/Dialogs.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace mivo {

inline constexpr const char* kDontAskCaption = "Don't ask me this again";

// Returns the modal result; Ticked tells the box's state.
int MessageDlgDontAsk(const std::string& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons, int HelpCtx,
                      bool& Ticked);
int MessageDlgWithCheckBox(const std::string& Msg, const std::string& Caption, const std::string& CheckBoxCaption,
                           TMsgDlgType DlgType, const TMsgDlgButtons& Buttons, int HelpCtx, bool& Ticked);
// Skips the box and returns 0 when the value (under HKEY_CURRENT_USER\Key)
// is True; otherwise shows it and stores the box's state there. Registry
// errors never reach the caller: an unreadable value is "not set", a failed
// write is ignored.
int MessageDlgDontAskReg(const std::string& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons, int HelpCtx,
                         const std::string& RootKey, const std::string& Key, const std::string& ValueName,
                         const std::string& CheckBoxCaption = std::string());
// Always shows the box and stores the inverse of its state: True (keep
// asking) while the box stays unticked.
int MessageDlgAskAgainReg(const std::string& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons, int HelpCtx,
                          const std::string& RootKey, const std::string& Key, const std::string& ValueName);

// The box itself: the standard message dialog made 2U taller (U = 17), its
// buttons moved down by 2U, the message widened to the client width, and the
// check box below it.
class TCheckBoxMessageDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr int U = 17;
  TCheckBoxMessageDialog(const TDialogRequest& Request, const std::string& CheckBoxCaption,
                         QWidget* parent = nullptr);
  QLabel* Message = nullptr;
  QCheckBox* CheckBox = nullptr;
  std::vector<QPushButton*> Buttons;
  // The modal result of the button pressed (mrCancel when closed otherwise).
  int Result() const { return result_; }

private:
  int result_ = mrCancel;
};

// Wraps the installed dialog handler so that the check-box boxes show as
// TCheckBoxMessageDialog; other requests pass to the previous handler.
void InstallCheckBoxDialogHandler();

}  // namespace mivo
