#include "core/BackupsUnit.h"

#include <zip.h>

#include <filesystem>
#include <memory>

#include "core/Dialogs.h"
#include "core/Exception.h"
#include "core/Formatting.h"
#include "core/ObjectFilers.h"
#include "core/TextCodec.h"
#include "platform/FileLookup.h"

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
constexpr zip_uint64_t kMaxListingSize = 64u << 20;

}  // namespace

int TBackupList::Add(std::unique_ptr<TBackup> backup) {
  items_.push_back(std::move(backup));
  return Count() - 1;
}

TBackup* TBackupList::GetItem(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
  return items_[static_cast<std::size_t>(index)].get();
}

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
  if (!std::filesystem::is_regular_file(std::filesystem::path(archiveFile), ec)) return false;
  int error = 0;
  std::unique_ptr<zip_t, int (*)(zip_t*)> archive(zip_open(archiveFile.c_str(), ZIP_RDONLY, &error), zip_close);
  if (!archive) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    const std::string reason = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    throw EInOutError(Format("Cannot open archive \"%s\". %s", archiveFile.c_str(), reason.c_str()));
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
    if (!name || !SameText(FileNamePart(name), kListingEntry)) continue;
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> entry(
        zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0), zip_fclose);
    if (!entry)
      throw EInOutError(Format("Cannot read \"%s\" in \"%s\". %s", name, archiveFile.c_str(),
                               zip_strerror(archive.get())));
    std::string bytes;
    char buffer[65536];
    for (;;) {
      const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
      if (n < 0)
        throw EInOutError(Format("Cannot read \"%s\" in \"%s\". %s", name, archiveFile.c_str(),
                                 zip_file_strerror(entry.get())));
      if (n == 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
      if (bytes.size() > kMaxListingSize)
        throw EInOutError(Format("\"%s\" in \"%s\" is too large", name, archiveFile.c_str()));
    }
    // One line per text line, ended by CR LF, LF or CR.
    lines.clear();
    const std::string text = Cp1252ToUtf8(bytes);
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find_first_of("\r\n", start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
      start = end + 1;
    }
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
