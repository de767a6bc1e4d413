#pragma once
// What a test does and reads on an order entry form, whatever broker it is
// opened on: symbols typed as the user types them, the message box's text
// and colour, and a picture of the form.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTextEdit>

#include <functional>
#include <string>

#include "broking/forms/OrderEntryForm.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

namespace mivo::test {

// Enters a symbol box, types and leaves it with Tab.
inline void TypeSymbol(QLineEdit* box, const QString& text) {
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(box, &in);
  box->setText(text);
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(box, &out);
}

// Runs `body` on the order form that `open` brings up, then closes it; false
// when none came up. The watch for the form ends with the call.
inline bool OnOrderEntry(const std::function<void()>& open,
                         const std::function<void(broking::TGenericOrderEntry&)>& body) {
  QObject watch;
  bool seen = false;
  OnModalNamed(
      "TGenericOrderEntry",
      [&](QDialog* d) {
        seen = true;
        body(*static_cast<broking::TGenericOrderEntry*>(d));
        d->reject();
      },
      &watch);
  open();
  return seen;
}

inline std::string OrderInfo(broking::TGenericOrderEntry& f) { return f.memoInfo->toPlainText().toStdString(); }

// The colour of the message's last character.
inline QColor OrderInfoColour(broking::TGenericOrderEntry& f) {
  QTextCursor c(f.memoInfo->document());
  c.movePosition(QTextCursor::End);
  return c.charFormat().foreground().color();
}

inline void KeepFormPicture(QWidget& w, const std::string& name) {
  QApplication::processEvents();
  TempDir dir;
  const auto file = dir.Path() / name;
  if (!w.grab().save(QString::fromStdString(file.string()))) {
    ADD_FAILURE() << "could not save " << name;
    return;
  }
  KeepPicture(file, name);
}

}  // namespace mivo::test
