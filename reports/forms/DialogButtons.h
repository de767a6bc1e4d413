#pragma once
// The "OK", "Cancel" and "&Help" row of the reports' dialogs, with an
// optional button of the dialog's own at its left.
#include <initializer_list>
#include <utility>

class QBoxLayout;
class QDialog;
class QLineEdit;
class QPushButton;

namespace mivo {

// "&Help" shows the dialog's "HelpContext" property when it has one, else Context.
void AddDialogButtons(QDialog* Dialog, QBoxLayout* Layout, int Context, QPushButton* Extra = nullptr);
// The numeric checks of a dialog's OK, in order: the first edit whose text is
// not numeric shows its information message, takes the focus and gives false.
bool CheckNumbers(std::initializer_list<std::pair<QLineEdit*, const char*>> Checks);

}  // namespace mivo
