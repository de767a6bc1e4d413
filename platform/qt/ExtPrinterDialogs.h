#pragma once
// The print-setup and print dialogs bound to the program's printer object.
// Each runs through one entry point: Qt's print dialog in the program, an
// installed handler in tests (it sees what the dialog would show and gives
// the user's answer without a modal loop).
#include <functional>
#include <string>

#include "platform/qt/ExtPrinters.h"

class QWidget;

namespace mivo::platform {

enum TPrintRange { prAllPages, prSelection, prPageNums };
enum TPrintDialogOption : unsigned {
  poPrintToFile = 1, poPageNums = 2, poSelection = 4, poWarning = 8, poHelp = 16, poDisablePrintToFile = 32
};
using TPrintDialogOptions = unsigned;

struct TPrintDialogRequest {
  enum Kind { pdSetup, pdPrint } kind = pdPrint;
  // The printer and its settings when the dialog opens.
  std::string device, driver, port;
  TDeviceMode deviceMode;
  bool hasDeviceMode = false;
  // Print dialog only.
  bool collate = false;
  int copies = 1;
  int fromPage = 0, toPage = 0, minPage = 0, maxPage = 0;
  TPrintDialogOptions options = 0;
  TPrintRange printRange = prAllPages;
  bool printToFile = false;
  // The PDF file offered when the dialog prints to a file.
  std::string fileName;
  int helpContext = 0;
};

struct TPrintDialogAnswer {
  bool accepted = false;
  std::string device, driver, port;
  TDeviceMode deviceMode;
  bool collate = false;
  int copies = 1;  // 1 when the printer's own count applies
  int fromPage = 0, toPage = 0;
  TPrintRange printRange = prAllPages;
  bool printToFile = false;
  std::string fileName;  // the PDF file when printing to a file
};

using TPrintDialogHandler = std::function<TPrintDialogAnswer(const TPrintDialogRequest&)>;
// Installs the handler (empty restores Qt's dialog); gives the previous one.
TPrintDialogHandler SetPrintDialogHandler(TPrintDialogHandler handler);

class TExtCommonDialog {
public:
  virtual ~TExtCommonDialog() = default;
  bool Ctl3D = true;
  int HelpContext = 0;
  std::function<void()> OnShow;
  std::function<void()> OnClose;
  // True when the user confirmed.
  virtual bool Execute() = 0;

protected:
  // Runs the dialog through the entry point, with OnShow and OnClose around it.
  TPrintDialogAnswer TaskModalDialog(const TPrintDialogRequest& request);
  TPrintDialogRequest RequestForPrinter(TPrintDialogRequest::Kind kind);
};

class TExtPrinterSetupDialog : public TExtCommonDialog {
public:
  bool Execute() override;
};

class TExtPrintDialog : public TExtCommonDialog {
public:
  bool Execute() override;

  bool Collate() const { return collate_; }
  void SetCollate(bool v) { collate_ = v; }
  int Copies() const { return copies_; }
  // Also the printer's copies.
  void SetCopies(int copies);
  int FromPage = 0;
  int ToPage = 0;
  int MinPage = 0;
  int MaxPage = 0;
  TPrintDialogOptions Options = 0;
  TPrintRange PrintRange = prAllPages;
  bool PrintToFile = false;
  // The file chosen when printing to a file.
  std::string FileName;

private:
  bool collate_ = false;
  int copies_ = 0;
};

// The folder print files are offered in (the user's documents folder, or the
// home folder, until set).
std::string PrintFileFolder();
void SetPrintFileFolder(const std::string& folder);
// The PDF file offered for a job of that title: in the print-file folder,
// named after the title.
std::string SuggestedPrintFile(const std::string& title);
// Before a job that runs without the print dialog: when it would write a
// PDF file (the PDF writer is the printer, or a file was chosen earlier),
// asks which file, each time. False when the user cancelled.
bool ChoosePrintFile(const std::string& title);

// Where the system's dialog goes: centred across the main window's screen,
// at a third of the free height, placed by the size it has when shown.
void PlaceDialog(QWidget* dialog);

}  // namespace mivo::platform
