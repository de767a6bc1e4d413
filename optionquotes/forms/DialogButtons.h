#pragma once
// The "&OK", "&Cancel" and "&Help" row the option dialogs share; Help shows
// the context through the dialog's own hook, else the main frame's help.
#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace mivo {

struct TDialogButtons {
  QHBoxLayout* Row;
  QPushButton* Ok;
  QPushButton* Cancel;
};

// The help of a context: the dialog's hook when set, else the main frame's.
void ShowDialogHelp(int HelpContext, const std::function<void(int)>* ShowHelp);

// Cancel rejects; OK is the caller's to connect.
TDialogButtons MakeDialogButtons(QDialog* Dialog, int HelpContext, const std::function<void(int)>* ShowHelp);

}  // namespace mivo
