#include "base/Dialogs.h"

#include <cstdio>

#include "base/HandlerSlot.h"

namespace mivo {
namespace {

THandlerSlot<TDialogHandler> gHandler;

TDialogAnswer Fallback(const TDialogRequest& r) {
  std::fprintf(stderr, "%s%s%s\n", r.caption.c_str(), r.caption.empty() ? "" : ": ", r.text.c_str());
  TDialogAnswer a;
  a.modalResult = ModalResultOf(r.defaultButton);
  a.value = r.defaultValue;
  return a;
}

TMsgDlgBtn DefaultOf(const TMsgDlgButtons& buttons) {
  // The class library's default: OK, else Yes, else the first button.
  for (TMsgDlgBtn b : {mbOK, mbYes})
    for (TMsgDlgBtn x : buttons)
      if (x == b) return b;
  return buttons.empty() ? mbOK : buttons.front();
}

}  // namespace

TDialogHandler SetDialogHandler(TDialogHandler handler) {
  return gHandler.Set(std::move(handler));
}

int ModalResultOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrNone;
  }
  return mrNone;
}

TDialogAnswer AskDialog(const TDialogRequest& request) {
  const TDialogHandler h = gHandler.Get();
  return h ? h(request) : Fallback(request);
}

TDialogRequest MessageRequest(const std::string& text, const std::string& caption, TMsgDlgType type,
                              const TMsgDlgButtons& buttons) {
  TDialogRequest r;
  r.caption = caption;
  r.text = text;
  r.type = type;
  r.buttons = buttons.empty() ? TMsgDlgButtons{mbOK} : buttons;
  r.defaultButton = DefaultOf(r.buttons);
  return r;
}

int MessageBoxText(const std::string& text, const std::string& caption, TMsgDlgType type,
                   const TMsgDlgButtons& buttons) {
  return AskDialog(MessageRequest(text, caption, type, buttons)).modalResult;
}

int MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons, const std::string& caption) {
  return MessageBoxText(text, caption, type, buttons);
}

void ShowMessage(const std::string& text) { MessageBoxText(text, std::string(), mtInformation, {mbOK}); }

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  TDialogRequest r;
  r.kind = TDialogRequest::dkInput;
  r.caption = caption;
  r.text = prompt;
  r.buttons = {mbOK, mbCancel};
  r.defaultValue = value;
  TDialogAnswer a = AskDialog(r);
  if (a.modalResult != mrOk) return false;
  value = a.value;
  return true;
}

}  // namespace mivo
