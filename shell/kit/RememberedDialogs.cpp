#include "shell/kit/RememberedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "platform/Registry.h"
#include "platform/qt/QtDialogs.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

// The check-box caption of the box being asked on this thread, read by the
// window layer's handler.
thread_local const std::string* gPendingCheckBox = nullptr;

TDialogAnswer Ask(const TDialogRequest& r, const std::string& checkBoxCaption) {
  const std::string* previous = gPendingCheckBox;
  gPendingCheckBox = &checkBoxCaption;
  struct TRestore {
    const std::string* p;
    ~TRestore() { gPendingCheckBox = p; }
  } restore{previous};
  return AskDialog(r);
}

std::string ApplicationTitle() { return GlobalProperties()->ProductTitle; }

std::string KeyPath(const std::string& key) { return !key.empty() && key[0] == '\\' ? key : "\\" + key; }

bool ReadRemembered(const std::string& key, const std::string& name) {
  try {
    platform::TRegistry reg(KelvarnSettings()->Registry().Hive());
    if (!reg.OpenKeyReadOnly(KeyPath(key)) || !reg.ValueExists(name)) return false;
    return reg.ReadBool(name);
  } catch (...) {
    return false;
  }
}

void WriteRemembered(const std::string& key, const std::string& name, bool value) {
  try {
    platform::TRegistry reg(KelvarnSettings()->Registry().Hive());
    if (reg.OpenKey(KeyPath(key), true)) reg.WriteBool(name, value);
  } catch (...) {
    // A remembered answer that cannot be kept is asked again next time.
  }
}

QStyle::StandardPixmap IconOf(TMsgDlgType t) {
  switch (t) {
    case mtWarning: return QStyle::SP_MessageBoxWarning;
    case mtError: return QStyle::SP_MessageBoxCritical;
    case mtInformation: return QStyle::SP_MessageBoxInformation;
    case mtConfirmation: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_CustomBase;
  }
}

const char* ButtonName(TMsgDlgBtn b) {
  switch (b) {
    case mbYes: return "Yes";
    case mbNo: return "No";
    case mbOK: return "OK";
    case mbCancel: return "Cancel";
    case mbAbort: return "Abort";
    case mbRetry: return "Retry";
    case mbIgnore: return "Ignore";
    case mbAll: return "All";
    case mbNoToAll: return "NoToAll";
    case mbYesToAll: return "YesToAll";
    case mbHelp: return "Help";
  }
  return "Button";
}

}  // namespace

TCheckBoxMessageDialog::TCheckBoxMessageDialog(const TDialogRequest& r, const std::string& checkBoxCaption,
                                               QWidget* parent)
    : QDialog(parent) {
  setObjectName("MessageDlgCheckBox");
  setWindowTitle(QString::fromStdString(platform::DialogCaption(r)));
  QFont f("Tahoma");
  f.setPointSize(8);
  setFont(f);
  const int margin = 8;
  int left = margin;
  if (r.type != mtCustom) {
    auto* image = new QLabel(this);
    image->setObjectName("Image");
    image->setPixmap(style()->standardIcon(IconOf(r.type)).pixmap(32, 32));
    image->setGeometry(margin, margin, 32, 32);
    left = margin + 32 + 12;
  }
  Message = new QLabel(QString::fromStdString(platform::LineBreaksOf(r.text)), this);
  Message->setObjectName("Message");
  Message->setWordWrap(false);
  QSize text = Message->sizeHint();
  const int screenHalf = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() / 2
                                                          : 640;
  if (text.width() > screenHalf) {
    Message->setWordWrap(true);
    text = QSize(screenHalf, Message->heightForWidth(screenHalf));
  }
  Message->setGeometry(left, margin, text.width(), text.height());

  // The standard dialog: buttons in a row below the message.
  const int buttonWidth = 75, buttonHeight = 25, gap = 6;
  int rowWidth = 0;
  for (TMsgDlgBtn b : r.buttons) {
    auto* button = new QPushButton(QString::fromStdString(platform::ButtonCaption(b)), this);
    button->setObjectName(ButtonName(b));
    const int result = ModalResultOf(b);
    connect(button, &QPushButton::clicked, this, [this, result] {
      result_ = result;
      done(result);
    });
    if (b == r.defaultButton) button->setDefault(true);
    Buttons.push_back(button);
    rowWidth += buttonWidth + (rowWidth ? gap : 0);
  }
  const int clientWidth = std::max(left + text.width() + margin, rowWidth + 2 * margin);
  int buttonTop = std::max(Message->y() + Message->height(), 32 + margin) + 16;
  int height = buttonTop + buttonHeight + margin;

  // 2U taller, buttons 2U lower, the message as wide as the client area allows.
  height += 2 * U;
  buttonTop += 2 * U;
  int x = (clientWidth - rowWidth) / 2;
  for (QPushButton* b : Buttons) {
    b->setGeometry(x, buttonTop, buttonWidth, buttonHeight);
    x += buttonWidth + gap;
  }
  Message->resize(clientWidth - Message->x(), Message->height());

  CheckBox = new QCheckBox(QString::fromStdString(checkBoxCaption.empty() ? kDontAskCaption : checkBoxCaption),
                           this);
  CheckBox->setObjectName("chkDontAsk");
  CheckBox->setGeometry(Message->x(), Message->height() + 2 * U, Message->width(), U);
  CheckBox->setChecked(false);
  setFixedSize(clientWidth, height);
}

int MessageDlgWithCheckBox(const std::string& Msg, const std::string& Caption, const std::string& CheckBoxCaption,
                           TMsgDlgType DlgType, const TMsgDlgButtons& Buttons, int, bool& Ticked) {
  TDialogAnswer a = Ask(MessageRequest(Msg, Caption, DlgType, Buttons),
                        CheckBoxCaption.empty() ? std::string(kDontAskCaption) : CheckBoxCaption);
  Ticked = a.value == "1";
  return a.modalResult;
}

int MessageDlgDontAsk(const std::string& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons, int HelpCtx,
                      bool& Ticked) {
  return MessageDlgWithCheckBox(Msg, std::string(), kDontAskCaption, DlgType, Buttons, HelpCtx, Ticked);
}

int MessageDlgDontAskReg(const std::string& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons, int HelpCtx,
                         const std::string&, const std::string& Key, const std::string& ValueName,
                         const std::string& CheckBoxCaption) {
  if (ReadRemembered(Key, ValueName)) return 0;
  bool ticked = false;
  int result = MessageDlgWithCheckBox(Msg, ApplicationTitle(), CheckBoxCaption, DlgType, Buttons, HelpCtx, ticked);
  WriteRemembered(Key, ValueName, ticked);
  return result;
}

int MessageDlgAskAgainReg(const std::string& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons, int HelpCtx,
                          const std::string&, const std::string& Key, const std::string& ValueName) {
  bool ticked = false;
  int result = MessageDlgWithCheckBox(Msg, ApplicationTitle(), kDontAskCaption, DlgType, Buttons, HelpCtx, ticked);
  WriteRemembered(Key, ValueName, !ticked);
  return result;
}

void InstallCheckBoxDialogHandler() {
  TDialogHandler previous = SetDialogHandler(nullptr);
  SetDialogHandler([previous](const TDialogRequest& r) -> TDialogAnswer {
    if (gPendingCheckBox && r.kind == TDialogRequest::dkMessage) {
      TCheckBoxMessageDialog box(r, *gPendingCheckBox, QApplication::activeWindow());
      box.exec();
      TDialogAnswer a;
      a.modalResult = box.Result();
      a.value.assign(1, box.CheckBox->isChecked() ? '1' : '0');
      return a;
    }
    if (previous) return previous(r);
    TDialogAnswer a;
    a.modalResult = ModalResultOf(r.defaultButton);
    a.value = r.defaultValue;
    return a;
  });
}

}  // namespace mivo
