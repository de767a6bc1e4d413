#pragma once
// Backups of the user's files: the files of chosen categories written into
// one zip archive (paths relative to the data folder, "FileListing.txt"
// first), the archive's entries of chosen categories restored into the data
// folder, and the upgrade library run over what was restored.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "core/BackupsUnit.h"
#include "platform/Zip.h"

namespace mivo {

// What a restore refreshes in the running program, and where the upgrade
// library comes from. Unset hooks are skipped.
struct TBackupRestoreHooks {
  std::function<void()> RefreshFileLists;
  std::function<void()> ClearQuotePagesTreeCache;
  std::function<void()> ClearChartPagesTreeCache;
  std::function<void(int Code)> NotifyWindows;
  std::function<void()> ReloadChartFavourites;
  // The upgrade library's file; libRostrel.so in the program folder unless
  // set. Never a file of the data folder, which a restore writes.
  std::function<std::filesystem::path()> UpgradeLibraryFile;
};
TBackupRestoreHooks& BackupRestoreHooks();

// The category named (ignoring case; "Portfolios" and
// "Portfolios/Strategies" both name 3), -1 for none.
int BackupCategoryIndex(const std::string& Name);
bool SameCategoryName(const std::string& A, const std::string& B);
// The eleven categories as the wizard lists them.
std::vector<std::string> BackupCategoryCaptions();

// The library file the restore runs by default: the program folder's.
std::filesystem::path DefaultUpgradeLibraryFile();

// Removes the partial archives that backups killed while writing left in
// the folder ("<archive>.~new-<process>.<six letters>"): those of a process
// no longer running, and those of the earlier form without a process once
// they are an hour old. Nothing else is touched. Returns how many went.
int RemoveStalePartialBackups(const std::string& Folder);
// The backup wizard's entry in the form settings, which keeps its location.
inline constexpr const char* kBackupWizardFormName = "frmBackupRestoreWizard";
// The folder backups go to unless the user chose another: beside the data folder.
std::string DefaultBackupFolder(const std::string& DataFolder);
// The folders that may hold backups of the data folder: the one the backup
// wizard last used, and the default.
std::vector<std::string> BackupFolders(const std::string& DataFolder);

class TBackupRestoreProcessor {
public:
  using TProgress = std::function<void(const std::string& File, int Number, int Total)>;

  // For a backup the backup folder, for a restore the folder restored into.
  std::string Folder;
  // The folder the backup's files are taken from; the restore's Folder
  // unless set. Both default to the data folder.
  std::string DataFolder;
  const TBackup* SourceBackup = nullptr;
  std::string BackupName;
  std::vector<std::string> Categories;
  bool Overwrite = false;
  std::string OverwriteFile;
  TProgress OnBackupProgress;
  TProgress OnRestoreProgress;
  int FilesDone = 0;
  int FilesTotal = 0;
  // Entries of a restore that named a place outside the folder restored
  // into; they were left in the archive.
  std::vector<std::string> Refused;
  // The archive the last backup wrote.
  std::string ArchiveFile;
  // Why the main database's tables could not be opened again after the last
  // backup or restore; empty when they were. The run's own result stands.
  std::string ReopenError;

  // EAbort when CancelFlag was set before a file; a cancelled or failed
  // backup leaves an overwritten archive and the backup list as they were.
  void CreateBackup(const bool& CancelFlag);
  // EAbort when cancelled. The tables are reopened and the upgrade library
  // runs also after an error or a cancel.
  void RestoreBackup(const bool& CancelFlag);

  // The category an archive entry restores into, -1 for none.
  static int CategoryOfEntry(const std::string& Name);
  // The folder (relative, ending in '/') a file of that extension is
  // restored into, empty when it keeps its stored folder.
  static std::string RestoreFolderFor(const std::string& FileName);
  // The files a backup of the category holds, as (entry name, file).
  std::vector<platform::TZipWriter::TFileToAdd> CategoryFiles(int Category) const;
  // Where an entry goes: empty when it is never restored.
  std::filesystem::path RestoreTarget(const std::string& EntryName) const;
  // Loads the upgrade library and calls RenameFundExperts, then
  // UpdateFilesLocations, with the data folder; every failure is quiet.
  void RunUpgradeLibrary();

private:
  // Opens the main database's tables again; a failure goes to ReopenError.
  void ReopenTables();
  std::filesystem::path Data() const;
};

}  // namespace mivo
