#pragma once
// The "OK", "Cancel" and "&Help" row of the reports' dialogs, with an
// optional button of the dialog's own at its left.
class QBoxLayout;
class QDialog;
class QPushButton;

namespace mivo {

// "&Help" shows the dialog's "HelpContext" property when it has one, else Context.
void AddDialogButtons(QDialog* Dialog, QBoxLayout* Layout, int Context, QPushButton* Extra = nullptr);

}  // namespace mivo
