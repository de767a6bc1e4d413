#pragma once
// The catalogue of backups kept as "BackupList.mlf" in each backup folder,
// the categories of user data a backup can hold, the file listing inside a
// backup archive and the next free archive name.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/OwnedList.h"

namespace mivo {

class TBackup {
public:
  std::string BackupName;  // the name the user gave it
  TDateTime BackupDate = 0;
  std::string BackupFile;  // the archive's full path
};

// What a backup can hold, matched ignoring case against an archive's contents.
extern const std::array<const char*, 11> BackupCategories;

class TBackupList : public TOwnedList<TBackup> {
public:
  virtual ~TBackupList() = default;

  // Reads folder + "BackupList.mlf"; every entry's archive is taken to lie in
  // that folder. False after a failure, which is shown as
  // "Unable to Load Backup Listing: ..."; entries read before it stay.
  virtual bool Load(const std::string& folder);
  // Writes the list, archives by file name only. False after a failure, shown
  // as "Unable to Save Backup Listing: ...".
  virtual bool Save(const std::string& folder);

  // The backup folder, ending in '/' once loaded or saved.
  std::string Folder;

private:
  void SetFolder(const std::string& folder);
};

class TBackupFunctions {
public:
  // Fills `lines` from the archive's "FileListing.txt" entry (name compared
  // ignoring case) and answers true; false, with `lines` untouched, when the
  // file or the entry is missing. An unreadable archive raises EInOutError.
  static bool GetFileListing(const std::string& archiveFile, std::vector<std::string>& lines);
  // Folder + the first "Backup<n>.zip" that no entry of the list uses.
  static std::string NewBackupFileName(const TBackupList& list);
};

}  // namespace mivo
