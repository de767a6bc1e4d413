#pragma once
// One entry point each for the open, save and folder dialogs. The window
// layer shows Qt's dialogs; tests install a handler that answers and records
// what was asked (tests/support/FileDialogRecorder.h), so no modal loop runs.
#include <functional>
#include <string>
#include <vector>

namespace mivo::platform {

struct TFileDialogRequest {
  enum Kind { fdOpen, fdSave, fdFolder } kind = fdOpen;
  std::string caption;
  std::string initialDir;
  std::string fileName;
  // The class library's filter text: "Text files (*.txt)|*.txt|All files|*.*".
  std::string filter;
  int filterIndex = 1;  // 1-based, as the class library counts
  std::string defaultExt;  // without the dot
  bool multiSelect = false;
  bool overwritePrompt = false;
  bool fileMustExist = false;
  int helpContext = 0;  // above 0: the dialog offers help on this context
};

struct TFileDialogAnswer {
  bool accepted = false;
  std::vector<std::string> files;  // the folder for fdFolder
  int filterIndex = 1;
};

using TFileDialogHandler = std::function<TFileDialogAnswer(const TFileDialogRequest&)>;

// Installs the handler (empty restores Qt's dialogs); gives the previous one.
TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler);

TFileDialogAnswer ExecuteFileDialog(const TFileDialogRequest& request);
// A save dialog's answer gets the default extension when the name has none.
bool OpenFileDialog(TFileDialogRequest request, std::string& fileName);
bool SaveFileDialog(TFileDialogRequest request, std::string& fileName);
// The folder chosen below `root`; `directory` in: the start, out: the choice.
bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory);

// "Desc|*.a;*.b|All|*.*" as Qt's "Desc (*.a *.b);;All (*.*)".
std::string QtFilterOf(const std::string& filter);

}  // namespace mivo::platform
