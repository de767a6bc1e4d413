#include "shell/kit/OpenSaveDialogUnit.h"

#include <filesystem>

#include "platform/Folders.h"
#include "platform/qt/FileDialogs.h"

namespace mivo {

std::string CommaText(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& s = items[i];
    if (i > 0) out += ',';
    const bool quote = s.empty() || s.find_first_of(" ,\"") != std::string::npos ||
                       s.find_first_of("\t\r\n") != std::string::npos;
    if (!quote) {
      out += s;
      continue;
    }
    out += '"';
    for (char c : s) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

bool ExecuteFileDialogEx(QWidget*, const std::string& defaultExt, const std::string& filter,
                         const std::string& initialDir, const std::string& title, std::string& fileName,
                         bool fileMustExist, bool overwritePrompt, bool /*keepCurrentFolder*/, bool open,
                         int helpContext, bool multiSelect) {
  // An extension given with its dot (".MCS") is the same extension.
  const std::string ext = !defaultExt.empty() && defaultExt[0] == '.' ? defaultExt.substr(1) : defaultExt;
  if (!initialDir.empty()) platform::ForceFolders(initialDir);
  platform::TFileDialogRequest r;
  r.kind = open ? platform::TFileDialogRequest::fdOpen : platform::TFileDialogRequest::fdSave;
  r.caption = title;
  r.initialDir = initialDir;
  r.fileName = fileName;
  r.filter = filter;
  r.defaultExt = ext;
  r.fileMustExist = fileMustExist;
  r.overwritePrompt = overwritePrompt;
  r.multiSelect = multiSelect;
  r.helpContext = helpContext > 0 ? helpContext : 0;
  const platform::TFileDialogAnswer a = platform::ExecuteFileDialog(r);
  if (!a.accepted || a.files.empty()) return false;
  if (open && multiSelect) {
    fileName = a.files.size() == 1 ? a.files.front() : CommaText(a.files);
    return true;
  }
  std::string chosen = a.files.front();
  if (!open && !ext.empty() && ext.find_first_of("*;") == std::string::npos &&
      std::filesystem::path(chosen).extension().empty())
    chosen += "." + ext;
  fileName = chosen;
  return true;
}

bool ExecuteFileDialog(QWidget* owner, const std::string& defaultExt, const std::string& filter,
                       const std::string& initialDir, const std::string& title, std::string& fileName,
                       bool fileMustExist, bool overwritePrompt, bool keepCurrentFolder, bool open, bool multiSelect) {
  return ExecuteFileDialogEx(owner, defaultExt, filter, initialDir, title, fileName, fileMustExist, overwritePrompt,
                             keepCurrentFolder, open, 0, multiSelect);
}

}  // namespace mivo
