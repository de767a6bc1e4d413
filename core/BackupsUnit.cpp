#include "core/BackupsUnit.h"

#include <filesystem>
#include <memory>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "base/TextCodec.h"
#include "platform/FileLookup.h"
#include "platform/Zip.h"

namespace mivo {

const std::array<const char*, 11> BackupCategories = {
    "Quote Pages",  "Chart Pages",   "Scans",          "Portfolios",           "Alerts",         "Wall Chart Print Setups",
    "Log Files",    "Download Files", "Application Settings", "Chart Defaults", "Option Defaults"};

namespace {

// Lists written on Windows name their archives with '\'.
std::string FileNamePart(const std::string& path) {
  const std::size_t p = path.find_last_of("/\\");
  return p == std::string::npos ? path : path.substr(p + 1);
}

const char* const kListName = "BackupList.mlf";
const char* const kListingEntry = "FileListing.txt";
// A listing names files; anything near this size is not one.
constexpr std::uint64_t kMaxListingSize = 64u << 20;

}  // namespace

void TBackupList::SetFolder(const std::string& folder) {
  Folder = folder;
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
}

bool TBackupList::Load(const std::string& folder) {
  items_.clear();
  SetFolder(folder);
  try {
    TObjectFiler filer;
    filer.LoadFromFile(platform::ResolvePath(Folder, kListName).string());
    for (int i = 0; i < filer.Objects().Count(); ++i) {
      const TObjectFilerObject* o = filer.Objects().GetItem(i);
      auto backup = std::make_unique<TBackup>();
      backup->BackupName = o->ReadString("BackupName", "");
      backup->BackupDate = o->ReadFloat("BackupDate", 0);
      backup->BackupFile = Folder + FileNamePart(o->ReadString("BackupFile", ""));
      items_.push_back(std::move(backup));
    }
  } catch (const std::exception& e) {
    MessageDlg(std::string("Unable to Load Backup Listing: ") + e.what(), mtError, {mbOK});
    return false;
  }
  return true;
}

bool TBackupList::Save(const std::string& folder) {
  SetFolder(folder);
  try {
    TObjectFiler filer;
    filer.SetFileType("BackupFile");
    filer.SetVersion(1.0);
    for (const auto& backup : items_) {
      auto o = std::make_unique<TObjectFilerObject>();
      o->WriteString("BackupName", backup->BackupName);
      o->WriteFloat("BackupDate", backup->BackupDate);
      o->WriteString("BackupFile", FileNamePart(backup->BackupFile));
      filer.Objects().Add(std::move(o));
    }
    filer.SaveToFile(platform::ResolvePath(Folder, kListName).string());
  } catch (const std::exception& e) {
    MessageDlg(std::string("Unable to Save Backup Listing: ") + e.what(), mtError, {mbOK});
    return false;
  }
  return true;
}

bool TBackupFunctions::GetFileListing(const std::string& archiveFile, std::vector<std::string>& lines) {
  std::error_code ec;
  const std::filesystem::path path(archiveFile);
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  // An empty file is an archive without entries.
  if (std::filesystem::file_size(path, ec) == 0 && !ec) return false;
  platform::TZipReader archive;
  try {
    archive.OpenFile(path);
  } catch (const platform::EZipError& e) {
    throw EInOutError(Format("Cannot open archive \"%s\". %s", archiveFile.c_str(), e.what()));
  }
  for (int i = 0; i < archive.Count(); ++i) {
    const platform::TZipEntry& entry = archive.Entries()[static_cast<std::size_t>(i)];
    if (!SameText(FileNamePart(entry.Name), kListingEntry)) continue;
    if (entry.Size > kMaxListingSize)
      throw EInOutError(Format("\"%s\" in \"%s\" is too large", entry.Name.c_str(), archiveFile.c_str()));
    std::string bytes;
    try {
      bytes = archive.ExtractToMemory(i);
    } catch (const platform::EZipError& e) {
      throw EInOutError(Format("Cannot read \"%s\" in \"%s\". %s", entry.Name.c_str(), archiveFile.c_str(), e.what()));
    }
    lines = SplitLines(Cp1252ToUtf8(bytes));
    return true;
  }
  return false;
}

std::string TBackupFunctions::NewBackupFileName(const TBackupList& list) {
  for (int n = 1;; ++n) {
    const std::string name = "Backup" + std::to_string(n) + ".zip";
    bool used = false;
    for (int i = 0; i < list.Count() && !used; ++i) used = SameText(FileNamePart(list.GetItem(i)->BackupFile), name);
    if (!used) return list.Folder + name;
  }
}

}  // namespace mivo
