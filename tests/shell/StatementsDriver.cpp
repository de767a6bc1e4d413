// A user inside MivoDesk for the tests that start the program whole: loaded
// with LD_PRELOAD, it waits for the main frame, gives the command
// Fundamental > Financial Statements, types the symbol of MIVO_DRIVE_SYMBOL
// into "Enter Symbol" and, once the statement page shows, writes what it
// shows to standard error: "MIVO-DRIVER page: <text>" read through the page
// probe library (MIVO_PAGE_PROBE), or "MIVO-DRIVER no browser: <text>". It
// starts once the file MIVO_DRIVE_GO exists.
// Every other modal box is written down and closed.
#include <dlfcn.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The program's own processes only: the web engine's helpers inherit nothing.
struct TDropPreload {
  TDropPreload() { ::unsetenv("LD_PRELOAD"); }
} dropPreload;

void Say(const std::string& Text) {
  std::fprintf(stderr, "MIVO-DRIVER %s\n", Text.c_str());
  std::fflush(stderr);
}

using TPageText = void (*)(QWidget* View, void (*Done)(const char* Text));

enum TStep { stMenu, stSymbol, stPress, stPage, stDone };
TStep step = stMenu;
bool asking = false;
std::string lastText;

void PageText(const char* Text) {
  asking = false;
  const std::string text = Text ? Text : "";
  if (text.empty() || text == lastText) return;
  lastText = text;
  Say("page: " + text);
}

void CloseOtherModal(QWidget* Modal) {
  if (auto* box = qobject_cast<QMessageBox*>(Modal)) {
    Say("box: " + box->windowTitle().toStdString() + ": " + box->text().toStdString());
    QAbstractButton* answer = box->escapeButton() ? box->escapeButton() : box->defaultButton();
    if (answer) answer->click();
    else box->reject();
  } else if (auto* dialog = qobject_cast<QDialog*>(Modal)) {
    Say("dialog: " + dialog->windowTitle().toStdString());
    dialog->reject();
  }
}

void Tick() {
  QWidget* modal = QApplication::activeModalWidget();
  static QWidget* seen = nullptr;
  if (modal && modal != seen) Say("modal: " + modal->objectName().toStdString() + " \"" +
                                 modal->windowTitle().toStdString() + "\"");
  seen = modal;
  // The symbol's dialog closes on its own once its OK has been pressed.
  static int patience = 25;
  if (modal && step == stPage && modal->windowTitle() == "Enter Symbol" && --patience > 0) return;
  if (modal && !((step == stSymbol || step == stPress) && modal->windowTitle() == "Enter Symbol")) {
    CloseOtherModal(modal);
    return;
  }
  switch (step) {
    case stMenu: {
      QAction* command = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (!command && top->isVisible()) command = top->findChild<QAction*>("mnuFundFinStat");
      // Once the start-up has ended: the test makes the file MIVO_DRIVE_GO
      // when the program's trace says so.
      const char* go = std::getenv("MIVO_DRIVE_GO");
      if (!command || !command->isEnabled() || !go || !QFile::exists(QString::fromUtf8(go))) return;
      Say("command: " + command->text().toStdString());
      step = stSymbol;
      // Given from a timer of its own: Qt does not fire this one again while
      // its own call waits in the dialog's loop.
      QPointer<QAction> given(command);
      QTimer::singleShot(0, [given] {
        if (given) given->trigger();
      });
      return;
    }
    case stSymbol: {
      if (!modal) return;
      auto* edit = modal->findChild<QLineEdit*>("edSymbol");
      auto* ok = modal->findChild<QPushButton*>("btnOK");
      if (!edit || !ok) {
        static bool told = false;
        if (!told) Say("no symbol box in: " + modal->objectName().toStdString());
        told = true;
        return;
      }
      // "CODE;EXCHANGE": the exchange is chosen in its box, the code typed.
      const char* symbol = std::getenv("MIVO_DRIVE_SYMBOL");
      const QStringList parts = QString::fromUtf8(symbol ? symbol : "").split(';');
      if (auto* exchange = modal->findChild<QComboBox*>("cbxExchange"); exchange && parts.size() > 1) {
        const int at = exchange->findText(parts[1], Qt::MatchFixedString);
        if (at >= 0) exchange->setCurrentIndex(at);
        else Say("exchange not listed: " + parts[1].toStdString());
      }
      edit->setText(parts[0]);
      Say(std::string("symbol: ") + (symbol ? symbol : ""));
      step = stPress;
      return;
    }
    case stPress: {
      // OK is enabled once the lookup has found the symbol.
      auto* ok = modal ? modal->findChild<QPushButton*>("btnOK") : nullptr;
      if (!ok || !ok->isEnabled()) return;
      step = stPage;
      QPointer<QPushButton> pressed(ok);
      QTimer::singleShot(0, [pressed] {
        if (pressed) pressed->click();
      });
      return;
    }
    case stPage: {
      QWidget* frame = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (!frame) frame = top->findChild<QWidget*>("FundamentalReportFrame");
      if (!frame || !frame->isVisible()) {
        static int waited = 0;
        if (++waited % 50 == 0) {
          std::string shown;
          for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible()) shown += " " + top->objectName().toStdString() + "(" + top->windowTitle().toStdString() + ")";
          Say(std::string("waiting for the statement page; ") + (frame ? "hidden;" : "none;") + shown);
        }
        return;
      }
      if (auto* missing = frame->findChild<QLabel*>("lblNoBrowser")) {
        Say("no browser: " + missing->text().toStdString());
        step = stDone;
        return;
      }
      QWidget* view = nullptr;
      for (QWidget* w : frame->findChildren<QWidget*>())
        if (!view && w->inherits("QWebEngineView")) view = w;
      if (!view || asking) return;
      static TPageText probe = [] {
        const char* file = std::getenv("MIVO_PAGE_PROBE");
        void* lib = file ? ::dlopen(file, RTLD_NOW) : nullptr;
        if (!lib) Say(std::string("no probe: ") + ::dlerror());
        return lib ? reinterpret_cast<TPageText>(::dlsym(lib, "MivoPageText")) : nullptr;
      }();
      if (!probe) return;
      asking = true;
      probe(view, &PageText);
      return;
    }
    case stDone:
      return;
  }
}

void StartDriving() {
  const QString program = QCoreApplication::applicationFilePath();
  if (!program.endsWith("/MivoDesk")) return;
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, &Tick);
  timer->start(200);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriving)
