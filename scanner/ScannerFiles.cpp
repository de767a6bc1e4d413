#include "scanner/ScannerFiles.h"

#include <filesystem>
#include <system_error>

#include "base/Exception.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "platform/FileLookup.h"

namespace mivo {

namespace fs = std::filesystem;

std::string ScannerFileKindName(int FileKind) {
  static const char* const names[] = {"Chart Template",     "Chart Page",          "Split Screen Chart Page",
                                      "Market Scan",        "Market Scan Result",  "Quote List",
                                      "System Test",        "System Stop",         "Option Scan",
                                      "Trade Scan",         "Trade Scan Result",   "Option Position",
                                      "Inter Market Screen", "Inter Economy Screen", "Excel File",
                                      "Broker Account File"};
  if (FileKind < 0 || FileKind >= static_cast<int>(std::size(names))) return std::string();
  return names[FileKind];
}

std::string ScannerFilePath(const std::string& Name, const std::string& Folder, const std::string& Extension) {
  std::string base = Name;
  std::string folder;
  const auto slash = Name.find_last_of("/\\");
  if (slash != std::string::npos) {
    folder = Name.substr(0, slash);
    base = Name.substr(slash + 1);
  }
  const auto dot = base.find('.');
  if (dot != std::string::npos) base.resize(dot);
  if (folder.empty()) {
    const fs::path dir = platform::ResolvePath(MainProgramFolder(), Folder);
    std::error_code ec;
    fs::create_directories(dir, ec);
    folder = dir.string();
  }
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + base + Extension;
}

bool LoadScannerDocument(TObjectFiler& Filer, const std::string& Path) {
  std::error_code ec;
  if (!fs::exists(Path, ec)) return true;
  Filer.LoadFromFile(Path);
  if (!Filer.LoadError().empty()) return false;
  // Every document this program writes names its kind; a file that gave
  // neither a kind nor objects did not start as a document.
  return !(Filer.FileType().empty() && Filer.Objects().Count() == 0);
}

void RefreshFileCatalogue(int CatalogueKind) {
  if (!MainDatabase) return;
  if (TUserFileList* list = MainDatabase->FileList(CatalogueKind)) list->Load();
}

}  // namespace mivo
