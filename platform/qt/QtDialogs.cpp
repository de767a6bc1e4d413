#include "platform/qt/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

#include <cstdlib>
#include <string>

namespace mivo::platform {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QMessageBox::ButtonRole RoleOf(TMsgDlgBtn b) {
  switch (b) {
    case mbYes:
    case mbYesToAll:
    case mbAll:
      return QMessageBox::YesRole;
    case mbNo:
    case mbNoToAll:
      return QMessageBox::NoRole;
    case mbOK:
      return QMessageBox::AcceptRole;
    case mbCancel:
    case mbAbort:
      return QMessageBox::RejectRole;
    case mbHelp:
      return QMessageBox::HelpRole;
    default:
      return QMessageBox::ActionRole;
  }
}

const char* kButtonProperty = "mivoButton";

}  // namespace

std::string ButtonCaption(TMsgDlgBtn b) {
  switch (b) {
    case mbYes: return "&Yes";
    case mbNo: return "&No";
    case mbOK: return "OK";
    case mbCancel: return "Cancel";
    case mbAbort: return "&Abort";
    case mbRetry: return "&Retry";
    case mbIgnore: return "&Ignore";
    case mbAll: return "&All";
    case mbNoToAll: return "N&o to All";
    case mbYesToAll: return "Yes to &All";
    case mbHelp: return "&Help";
  }
  return std::string();
}

std::string DialogCaption(const TDialogRequest& r) {
  if (!r.caption.empty()) return r.caption;
  if (r.kind == TDialogRequest::dkMessage) {
    switch (r.type) {
      case mtWarning: return "Warning";
      case mtError: return "Error";
      case mtInformation: return "Information";
      case mtConfirmation: return "Confirm";
      case mtCustom: break;
    }
  }
  return QCoreApplication::applicationName().toStdString();
}

std::string LineBreaksOf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::unique_ptr<QMessageBox> CreateMessageBox(const TDialogRequest& r, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setObjectName("MessageDlg");
  box->setWindowTitle(Q(DialogCaption(r)));
  box->setTextFormat(Qt::PlainText);
  box->setText(Q(LineBreaksOf(r.text)));
  switch (r.type) {
    case mtWarning: box->setIcon(QMessageBox::Warning); break;
    case mtError: box->setIcon(QMessageBox::Critical); break;
    case mtInformation: box->setIcon(QMessageBox::Information); break;
    case mtConfirmation: box->setIcon(QMessageBox::Question); break;
    case mtCustom: box->setIcon(QMessageBox::NoIcon); break;
  }
  TMsgDlgButtons buttons = r.buttons.empty() ? TMsgDlgButtons{mbOK} : r.buttons;
  QPushButton* escape = nullptr;
  for (TMsgDlgBtn b : buttons) {
    QPushButton* button = box->addButton(Q(ButtonCaption(b)), RoleOf(b));
    button->setProperty(kButtonProperty, static_cast<int>(b));
    if (b == r.defaultButton) box->setDefaultButton(button);
    // Escape answers Cancel, else No, else the only button.
    if (b == mbCancel || (b == mbNo && !escape)) escape = button;
  }
  if (!escape && buttons.size() == 1) escape = qobject_cast<QPushButton*>(box->buttons().value(0));
  if (escape) box->setEscapeButton(escape);
  return box;
}

std::unique_ptr<QInputDialog> CreateInputBox(const TDialogRequest& r, QWidget* parent) {
  auto box = std::make_unique<QInputDialog>(parent);
  box->setObjectName("InputQuery");
  box->setWindowTitle(Q(DialogCaption(r)));
  box->setLabelText(Q(LineBreaksOf(r.text)));
  box->setInputMode(QInputDialog::TextInput);
  box->setTextValue(Q(r.defaultValue));
  box->setOkButtonText(Q(ButtonCaption(mbOK)));
  box->setCancelButtonText(Q(ButtonCaption(mbCancel)));
  return box;
}

TDialogAnswer ShowQtDialog(const TDialogRequest& r) {
  TDialogAnswer a;
  QWidget* parent = QApplication::activeWindow();
  // A splash (hidden while the box is up) is no window to centre a box on.
  if (parent && (!parent->isVisible() || parent->windowType() == Qt::SplashScreen)) parent = nullptr;
  if (r.kind == TDialogRequest::dkInput) {
    std::unique_ptr<QInputDialog> box = CreateInputBox(r, parent);
    if (box->exec() == QDialog::Accepted) {
      a.modalResult = mrOk;
      a.value = box->textValue().toStdString();
    } else {
      a.modalResult = mrCancel;
      a.value = r.defaultValue;
    }
    return a;
  }
  std::unique_ptr<QMessageBox> box = CreateMessageBox(r, parent);
  box->exec();
  QAbstractButton* clicked = box->clickedButton();
  if (clicked && clicked->property(kButtonProperty).isValid())
    a.modalResult = ModalResultOf(static_cast<TMsgDlgBtn>(clicked->property(kButtonProperty).toInt()));
  else
    a.modalResult = mrCancel;  // closed by the window's close button
  return a;
}

namespace {
bool gBoxesLeftToText = false;
}  // namespace

void LeaveDialogsToText(bool Flag) { gBoxesLeftToText = Flag; }

TDialogHandler InstallQtDialogHandler() {
  if (gBoxesLeftToText) return SetDialogHandler({});
  return SetDialogHandler(&ShowQtDialog);
}

}  // namespace mivo::platform
