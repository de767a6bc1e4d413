#pragma once
// What the start-page frames ask of their surroundings: the program folder
// (the main window's, else the process's) and the download login, read
// without reminding the user in a box (QuietLoginID, startpage/RecordReader.h).
#include <exception>
#include <string>

#include "database/MainDataModule.h"
#include "settings/MIVOKelvarnSettings.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "startpage/RecordReader.h"

namespace mivo {

inline std::string StartPageProgramFolder() {
  if (IMainFrame* main = TGlobalForms::MainForm()) return main->ProgramFolder();
  return MainProgramFolder().string() + "/";
}

// What a pane says for the one cause of its emptiness without a login, in
// the same words everywhere ("News needs", "Articles need").
inline std::string LoginNeededNote(const std::string& Subject) {
  return Subject + " a login at the data service: enter it in File > Settings > Data Providers.";
}

}  // namespace mivo
