#pragma once
// The program's open and save questions: one call that shows the file dialog
// and gives a single result text, even for several chosen files.
#include <string>
#include <vector>

class QWidget;

namespace mivo {

// True when the user confirmed; `fileName` in: the name offered, out: the
// choice (several files as comma text, each quoted when it holds a blank, a
// comma or a quote). Empty extension, folder and title are not passed; the
// initial folder is created, with its parents, before the dialog opens. The
// dialog never changes the program's current folder.
bool ExecuteFileDialogEx(QWidget* owner, const std::string& defaultExt, const std::string& filter,
                         const std::string& initialDir, const std::string& title, std::string& fileName,
                         bool fileMustExist, bool overwritePrompt, bool keepCurrentFolder, bool open,
                         int helpContext, bool multiSelect);
bool ExecuteFileDialog(QWidget* owner, const std::string& defaultExt, const std::string& filter,
                       const std::string& initialDir, const std::string& title, std::string& fileName,
                       bool fileMustExist, bool overwritePrompt, bool keepCurrentFolder, bool open, bool multiSelect);

// The class library's comma text of a list.
std::string CommaText(const std::vector<std::string>& items);

}  // namespace mivo
