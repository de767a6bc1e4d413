#pragma once
// Answers the next modal dialog from the event loop.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace mivo::test {

inline void WhenModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      timer->deleteLater();
      act(w);
    } else if (++*tries > 400) {
      timer->deleteLater();
    }
  });
  timer->start(25);
}

// The same for a dialog.
inline void OnNextModal(std::function<void(QDialog*)> action) {
  WhenModal([action](QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w)) action(d);
  });
}

// The same for the modal dialog of that object name: dialogs still up before
// it (the one that opens it) are passed over. A test that may leave answers
// unused gives them an owner and deletes its timers as it ends.
inline void OnModalNamed(const QString& name, std::function<void(QDialog*)> action, QObject* owner = nullptr) {
  auto* timer = new QTimer(owner);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, name, action] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d && d->objectName() == name && d->isVisible()) {
      timer->deleteLater();
      action(d);
    } else if (++*tries > 400) {
      timer->deleteLater();
    }
  });
  timer->start(25);
}

}  // namespace mivo::test
