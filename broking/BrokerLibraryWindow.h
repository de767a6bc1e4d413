#pragma once
// The window that owns a broker plug-in's dialogs. Each plug-in keeps one:
// its Initialize export takes the host's active window (the main window),
// Finalize gives back what was there before.
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace mivo::broking {

class TBrokerLibraryWindow {
public:
  void Initialize() {
    previous_ = owner_;
    owner_ = QApplication::activeWindow();
  }
  void Finalize() { owner_ = previous_; }
  // The owner for the plug-in's dialogs; the active window when none was taken.
  QWidget* Owner() const { return owner_ ? owner_.data() : QApplication::activeWindow(); }

private:
  QPointer<QWidget> owner_;
  QPointer<QWidget> previous_;
};

}  // namespace mivo::broking
