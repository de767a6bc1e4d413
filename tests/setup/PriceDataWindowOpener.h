#pragma once
// Edit > Price Data of a running frame with the symbol typed into "Enter
// Symbol" and OK: the "Price Data" window it opened, or nullptr.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "setup/forms/EditSecurityForm.h"
#include "shell/forms/MainForm.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {

inline TfrmEditSecurity* OpenPriceDataFromMenu(TfrmMain& frame, const std::string& symbol) {
  OnNextModal([symbol](QDialog* d) {
    d->findChild<QLineEdit*>("edSymbol")->setText(QString::fromStdString(symbol));
    QApplication::processEvents();
    d->findChild<QPushButton*>("btnOK")->click();
  });
  frame.findChild<QAction*>("mnuEditPriceData")->trigger();
  for (const auto& info : frame.OpenWindows)
    if (auto* w = dynamic_cast<TfrmEditSecurity*>(info->Form)) return w;
  return nullptr;
}

}  // namespace mivo::test
