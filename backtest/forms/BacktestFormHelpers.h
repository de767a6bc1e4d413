#pragma once
// Small helpers the back-tester's windows share.
#include <QString>

#include <filesystem>
#include <string>

#include "database/MainDataModule.h"
#include "platform/qt/FileDialogs.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"

namespace mivo::backtest_forms {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

// The file name without folder and extension.
inline std::string BaseName(const std::string& Path) { return std::filesystem::path(Path).stem().string(); }

// A folder of the program folder, made when missing; the program folder when that fails.
inline std::string UserFolder(const std::string& Name) {
  IMainFrame* main = TGlobalForms::MainForm();
  const std::filesystem::path program = main ? std::filesystem::path(main->ProgramFolder()) : MainProgramFolder();
  const std::filesystem::path dir = program / Name;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return (ec ? program : dir).string();
}

inline bool AskFile(platform::TFileDialogRequest::Kind Kind, const std::string& Caption, const std::string& Filter,
                    const std::string& Ext, const std::string& Folder, const std::string& Name, std::string& File) {
  platform::TFileDialogRequest r;
  r.kind = Kind;
  r.caption = Caption;
  r.filter = Filter;
  r.defaultExt = Ext;
  r.initialDir = Folder;
  r.fileName = Name;
  return Kind == platform::TFileDialogRequest::fdSave ? platform::SaveFileDialog(r, File)
                                                      : platform::OpenFileDialog(r, File);
}

}  // namespace mivo::backtest_forms
