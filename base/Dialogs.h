#pragma once
// The one entry point for message boxes, confirmation questions and input
// boxes. Model code calls these; the window layer installs a handler that
// shows real dialogs; tests install one that answers and records the text.
// Without a handler the text goes to stderr and the default answer is given.
#include <functional>
#include <string>
#include <vector>

namespace mivo {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

// Modal results, with the class library's values.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
                    mrAll = 8, mrNoToAll = 9, mrYesToAll = 10 };

struct TDialogRequest {
  enum Kind { dkMessage, dkInput } kind = dkMessage;
  std::string caption;  // window caption; empty for the application title
  std::string text;     // lines separated by "\r" as the program writes them
  TMsgDlgType type = mtInformation;
  TMsgDlgButtons buttons{mbOK};
  TMsgDlgBtn defaultButton = mbOK;
  std::string defaultValue;  // input boxes
};

struct TDialogAnswer {
  int modalResult = mrOk;
  std::string value;  // input boxes: the text entered
};

using TDialogHandler = std::function<TDialogAnswer(const TDialogRequest&)>;

// Installs the handler (empty restores the stderr fallback); returns the previous one.
TDialogHandler SetDialogHandler(TDialogHandler handler);

// The class library's MessageDlg: returns the modal result of the button chosen.
int MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
               const std::string& caption = std::string());
// ShowMessage: an information box with OK.
void ShowMessage(const std::string& text);
// Application.MessageBox-style with a caption.
int MessageBoxText(const std::string& text, const std::string& caption, TMsgDlgType type,
                   const TMsgDlgButtons& buttons);
// InputQuery: false when cancelled; value in/out.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);

// Modal result that a button gives.
int ModalResultOf(TMsgDlgBtn button);

// The request MessageBoxText passes on: at least an OK button, and the class
// library's default button (OK, else Yes, else the first).
TDialogRequest MessageRequest(const std::string& text, const std::string& caption, TMsgDlgType type,
                              const TMsgDlgButtons& buttons);
// Passes the request to the installed handler, or answers it with the stderr fallback.
TDialogAnswer AskDialog(const TDialogRequest& request);

}  // namespace mivo
