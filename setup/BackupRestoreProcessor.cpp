#include "setup/BackupRestoreProcessor.h"

#include <QCoreApplication>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "base/TextCodec.h"
#include "core/ObjectFilers.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "platform/FileLookup.h"
#include "platform/Folders.h"
#include "platform/Modules.h"
#include "settings/FormSettings.h"

namespace mivo {
namespace fs = std::filesystem;

namespace {

std::string Slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

std::string ExtensionOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  return name.substr(dot);
}

// The stored name's folder with its final '/', empty at the top.
std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& name) { return name.substr(FolderOf(name).size()); }

struct TKindPlace {
  const char* Folder;
  const char* Extension;
};

// The catalogue's kinds of categories 0 and 2, in collecting order. The
// back-tester's systems and stops are rules built from scan criteria: they
// travel with the scans, after them, so older archives keep their order.
const TKindPlace kQuotePageKinds[] = {{"Quote Lists/", ".MQL"}};
const TKindPlace kScanKinds[] = {{"Market Scan Results/", ".MSR"},
                                 {"Trade Scans/", ".OPS"},
                                 {"Trade Scans/", ".TRS"},
                                 {"Trade Scan Results/", ".TSR"},
                                 {"Market Scans/", ".MKS"},
                                 {"Trading Systems/", ".TDS"},
                                 {"System Stops/", ".STP"}};
// The broker accounts files live among the settings and go with them; the
// logins they name stay in the secret store.
const TKindPlace kBrokerAccounts = {"Settings/BrokerAccounts/", ".BAF"};
const TKindPlace kChartPasses[] = {{"Chart Pages/", ".MCP"},
                                   {"Chart Pages/", ".MCS"},
                                   {"Chart Templates/", ".MCT"},
                                   {"Chart Pages/", ".IMS"},
                                   {"Chart Pages/", ".IES"}};

// The restore's kinds, tried in this order; extensions compare exactly.
const TKindPlace kRestoreKinds[] = {
    {"Chart Templates/", ".MCT"},     {"Chart Pages/", ".MCP"},     {"Chart Pages/", ".MCS"},
    {"Market Scans/", ".MKS"},        {"Market Scan Results/", ".MSR"}, {"Quote Lists/", ".MQL"},
    {"Trade Scan Results/", ".TSR"},  {"Trading Systems/", ".TDS"}, {"System Stops/", ".STP"},
    {"Trade Scans/", ".OPS"},         {"Trade Scans/", ".TRS"},     {"Positions/", ".OPL"},
    {"Chart Pages/", ".IMS"},         {"Chart Pages/", ".IES"}};

const char* const kAppSettingsSections[] = {"Alerts",  "Connection",    "ExportAscii",   "ExportAsciiListing",
                                            "General", "NavigationBar", "RemoteData",    "StringTrees"};
const char* const kChartDefaultsNames[] = {"Charts", "Indicators", "Chart Types", "DataWindow", "ChartFavorites"};

// Files of the folder matching the extension (ignoring case; empty for every
// file), in name order, then those of its sub-folders when asked, depth first.
void CollectFolder(const fs::path& folder, const std::string& rel, const std::string& extension, bool deep,
                   std::vector<platform::TZipWriter::TFileToAdd>& out) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::vector<fs::path> files, folders;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    if (e.is_directory(ec) && !e.is_symlink(ec)) {
      folders.push_back(e.path());
    } else if (e.is_regular_file(ec)) {
      const std::string name = e.path().filename().string();
      if (extension.empty() || UpperCase(ExtensionOf(name)) == UpperCase(extension)) files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const fs::path& f : files) out.push_back({rel + f.filename().string(), f});
  if (!deep) return;
  for (const fs::path& f : folders) CollectFolder(f, rel + f.filename().string() + "/", extension, true, out);
}

// A folder named by the program, in whatever letter case its existing parts
// have on disk; parts that do not exist yet are kept as written.
std::string OnDisk(const fs::path& data, const std::string& relFolder) {
  std::string out;
  fs::path at = data;
  bool existing = true;
  std::size_t start = 0;
  while (start < relFolder.size()) {
    std::size_t end = relFolder.find('/', start);
    if (end == std::string::npos) end = relFolder.size();
    std::string part = relFolder.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    if (existing) {
      if (auto found = platform::FindPathIgnoringCase(at, part)) {
        part = found->filename().string();
        at = *found;
      } else {
        existing = false;
      }
    }
    out += part + "/";
  }
  return out;
}

void CollectKinds(const fs::path& data, const TKindPlace* kinds, std::size_t n,
                  std::vector<platform::TZipWriter::TFileToAdd>& out) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::string rel = OnDisk(data, kinds[i].Folder);
    CollectFolder(data / rel, rel, kinds[i].Extension, true, out);
  }
}

void CollectNamed(const fs::path& data, const std::string& rel, std::vector<platform::TZipWriter::TFileToAdd>& out) {
  if (auto found = platform::FindPathIgnoringCase(data, rel)) {
    std::error_code ec;
    if (fs::is_regular_file(*found, ec)) out.push_back({fs::relative(*found, data).generic_string(), *found});
  }
}

void ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

bool BeginsWithIgnoringCase(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

}  // namespace

TBackupRestoreHooks& BackupRestoreHooks() {
  static TBackupRestoreHooks hooks;
  return hooks;
}

int BackupCategoryIndex(const std::string& Name) {
  if (Name == "Portfolios/Strategies") return 3;
  for (std::size_t i = 0; i < BackupCategories.size(); ++i)
    if (SameText(Name, BackupCategories[i])) return static_cast<int>(i);
  return -1;
}

bool SameCategoryName(const std::string& A, const std::string& B) {
  if (SameText(A, B)) return true;
  const int a = BackupCategoryIndex(A);
  return a == 3 && a == BackupCategoryIndex(B);
}

std::vector<std::string> BackupCategoryCaptions() {
  std::vector<std::string> out(BackupCategories.begin(), BackupCategories.end());
  out[3] = "Portfolios/Strategies";
  return out;
}

fs::path DefaultUpgradeLibraryFile() { return platform::ProgramFolder() / "libRostrel.so"; }

fs::path TBackupRestoreProcessor::Data() const {
  if (!DataFolder.empty()) return fs::path(DataFolder);
  return MainProgramFolder();
}

std::vector<platform::TZipWriter::TFileToAdd> TBackupRestoreProcessor::CategoryFiles(int Category) const {
  const fs::path data = Data();
  std::vector<platform::TZipWriter::TFileToAdd> out;
  switch (Category) {
    case 0:
      CollectKinds(data, kQuotePageKinds, std::size(kQuotePageKinds), out);
      break;
    case 1:
      CollectKinds(data, kChartPasses, std::size(kChartPasses), out);
      break;
    case 2:
      CollectKinds(data, kScanKinds, std::size(kScanKinds), out);
      break;
    case 3: {
      const std::string rel = OnDisk(data, "Positions/");
      CollectFolder(data / rel, rel, ".OPL", true, out);
      if (MainDatabase) {
        std::vector<std::string> tables;
        MainDatabase->GetPortfolioFiles(tables);  // also closes the tables
        for (const std::string& t : tables) {
          std::error_code ec;
          const fs::path file(t);
          if (!fs::is_regular_file(file, ec)) continue;
          fs::path relPath = fs::relative(file, data, ec);
          if (ec || relPath.empty() || *relPath.begin() == "..") relPath = fs::path("DB") / file.filename();
          out.push_back({relPath.generic_string(), file});
        }
      }
      break;
    }
    case 4:
      CollectNamed(data, "AlertListing.mal", out);
      CollectNamed(data, "ActivatedAlerts.mal", out);
      break;
    case 5:
      CollectNamed(data, "PrintSetups.msp", out);
      break;
    case 6:
    case 7: {
      const std::string rel = OnDisk(data, Category == 6 ? "Logs/" : "Download/");
      CollectFolder(data / rel, rel, std::string(), false, out);
      break;
    }
    case 8:
      for (const char* s : kAppSettingsSections) CollectNamed(data, std::string("Settings/AppSettings/") + s + ".aps", out);
      CollectNamed(data, "FormSettings.dat", out);
      CollectNamed(data, "StringTreeHeaders.dat", out);
      {
        const std::string rel = OnDisk(data, kBrokerAccounts.Folder);
        CollectFolder(data / rel, rel, kBrokerAccounts.Extension, false, out);
      }
      break;
    case 9:
      for (const char* s : kChartDefaultsNames) CollectNamed(data, std::string("Settings/ChartDefaults/") + s + ".chd", out);
      break;
    case 10: {
      const std::string rel = OnDisk(data, "Settings/VolChartPlots/");
      CollectFolder(data / rel, rel, ".vch", false, out);
      CollectNamed(data, "CrossTab.dat", out);
      CollectNamed(data, "ProfitLines.dat", out);
      break;
    }
    default:
      break;
  }
  return out;
}

namespace {

// "<archive>.~new", then "-<process>" and libzip's ".<six letters>", each
// optional; the process id, 0 for the earlier form without one.
bool IsPartialBackupName(const std::string& Name, long& Pid) {
  Pid = 0;
  std::string_view rest(Name);
  if (rest.size() > 7 && rest[rest.size() - 7] == '.' &&
      std::all_of(rest.end() - 6, rest.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
    rest.remove_suffix(7);
  const std::size_t mark = rest.rfind(".~new");
  if (mark == std::string_view::npos || mark == 0) return false;
  std::string_view tail = rest.substr(mark + 5);
  if (tail.empty()) return true;
  if (tail.front() != '-' || tail.size() < 2 || tail.size() > 10) return false;
  for (char c : tail.substr(1)) {
    if (c < '0' || c > '9') return false;
    Pid = Pid * 10 + (c - '0');
  }
  return Pid > 0;
}

bool OtherProcessRunning(long Pid) {
  if (Pid == static_cast<long>(::getpid())) return false;
  return ::kill(static_cast<pid_t>(Pid), 0) == 0 || errno == EPERM;
}

}  // namespace

int RemoveStalePartialBackups(const std::string& Folder) {
  std::error_code ec;
  fs::directory_iterator it(Folder.empty() ? fs::path(".") : fs::path(Folder), ec);
  if (ec) return 0;
  const auto now = fs::file_time_type::clock::now();
  int removed = 0;
  for (const fs::directory_entry& entry : it) {
    long pid = 0;
    if (!IsPartialBackupName(entry.path().filename().string(), pid)) continue;
    if (entry.is_symlink(ec) || !entry.is_regular_file(ec)) continue;
    if (pid != 0) {
      if (OtherProcessRunning(pid)) continue;
    } else {
      const auto written = entry.last_write_time(ec);
      if (ec || now - written < std::chrono::hours(1)) continue;
    }
    if (fs::remove(entry.path(), ec)) ++removed;
  }
  return removed;
}

std::string DefaultBackupFolder(const std::string& DataFolder) {
  std::string data = DataFolder;
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  return data + "/Backups";
}

std::vector<std::string> BackupFolders(const std::string& DataFolder) {
  std::vector<std::string> folders;
  try {
    std::string folder = DataFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (std::unique_ptr<TObjectFilerObject> entry = TFormSettings::GetSettings(kBackupWizardFormName, folder)) {
      const std::string chosen = entry->ReadString("BackupLocation", std::string());
      if (!chosen.empty()) folders.push_back(chosen);
    }
  } catch (const std::exception&) {
    // A damaged settings file names no folder of its own.
  }
  const std::string standard = DefaultBackupFolder(DataFolder);
  if (std::none_of(folders.begin(), folders.end(), [&](const std::string& f) { return f == standard; }))
    folders.push_back(standard);
  return folders;
}

void TBackupRestoreProcessor::ReopenTables() {
  // Runs from destructors, also while an error unwinds: nothing may leave it.
  try {
    if (MainDatabase) MainDatabase->OpenTables();
  } catch (const std::exception& e) {
    ReopenError = e.what();
  } catch (...) {
    ReopenError = "unknown error";
  }
}

void TBackupRestoreProcessor::CreateBackup(const bool& CancelFlag) {
  ArchiveFile.clear();
  ReopenError.clear();
  fs::path partial;
  struct TReopen {
    TBackupRestoreProcessor& p;
    ~TReopen() { p.ReopenTables(); }
  } reopen{*this};
  platform::TZipWriter writer;
  try {
    TBackupList list;
    list.Load(Folder);
    std::vector<platform::TZipWriter::TFileToAdd> files;
    for (const std::string& name : Categories) {
      const int category = BackupCategoryIndex(name);
      if (category < 0) continue;
      std::vector<platform::TZipWriter::TFileToAdd> more = CategoryFiles(category);
      files.insert(files.end(), more.begin(), more.end());
    }
    std::string error;
    if (!platform::ForceFolders(Folder, 0700, &error)) throw EInOutError(error);
    const std::string target =
        Overwrite && !OverwriteFile.empty() ? OverwriteFile : TBackupFunctions::NewBackupFileName(list);
    // The new archive takes the old one's place only once it is whole, so a
    // failed or cancelled overwrite keeps the backup it was to replace.
    // The process in the name tells a later run a killed backup's leftovers
    // from those of a backup still being written.
    RemoveStalePartialBackups(fs::path(target).parent_path().string());
    partial = fs::path(target + ".~new-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove(partial, ec);
    writer.Create(partial);
    std::string listing;
    for (const std::string& name : Categories) listing += name + "\r\n";
    writer.AddFromMemory("FileListing.txt", Utf8ToCp1252(listing));
    const bool complete = writer.AddFiles(files, [&](const platform::TZipWriter::TFileToAdd& f, int n, int total) {
      if (OnBackupProgress) OnBackupProgress(f.File.string(), n, total);
      ProcessMessages();
      return !CancelFlag;
    });
    if (!complete) throw EAbort("Operation aborted");
    writer.Close();
    fs::rename(partial, target, ec);
    if (ec) throw EInOutError("Cannot write " + target + ": " + ec.message());
    partial.clear();
    ArchiveFile = target;
    if (!Overwrite) {
      auto backup = std::make_unique<TBackup>();
      backup->BackupName = BackupName;
      backup->BackupDate = Today();
      backup->BackupFile = target;
      list.Add(std::move(backup));
      list.Save(Folder);
    }
  } catch (...) {
    writer.Discard();
    std::error_code ec;
    if (!partial.empty()) fs::remove(partial, ec);
    throw;
  }
}

int TBackupRestoreProcessor::CategoryOfEntry(const std::string& StoredName) {
  const std::string name = Slashes(StoredName);
  const std::string ext = UpperCase(ExtensionOf(name));
  const std::string folder = FolderOf(name);
  auto named = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (SameText(name, n)) return true;
    return false;
  };
  for (const TKindPlace& k : kQuotePageKinds)
    if (ext == k.Extension) return 0;
  for (const TKindPlace& k : kScanKinds)
    if (ext == k.Extension) return 2;
  if (BeginsWithIgnoringCase(name, "WatchList")) return 0;
  for (const char* e : {".MCP", ".MCS", ".MCT", ".IMS", ".IES"})
    if (ext == e) return 1;
  if (SameText(folder, "db/") || SameText(folder, "Positions/")) return 3;
  if (named({"AlertListing.mal", "ActivatedAlerts.mal"})) return 4;
  if (named({"PrintSetups.msp"})) return 5;
  if (SameText(folder, "logs/")) return 6;
  if (SameText(folder, "Settings/AppSettings/") || named({"StringTreeHeaders.dat", "FormSettings.dat"})) return 8;
  if (SameText(folder, kBrokerAccounts.Folder) && ext == kBrokerAccounts.Extension) return 8;
  if (SameText(folder, "Settings/ChartDefaults/")) return 9;
  if (SameText(folder, "Settings/VolChartPlots/") || named({"CrossTab.dat", "ProfitLines.dat"})) return 10;
  if (SameText(folder, "download/")) return 7;
  return -1;
}

std::string TBackupRestoreProcessor::RestoreFolderFor(const std::string& FileName) {
  const std::string ext = ExtensionOf(Slashes(FileName));
  for (const TKindPlace& k : kRestoreKinds)
    if (ext == k.Extension) return k.Folder;
  return std::string();
}

fs::path TBackupRestoreProcessor::RestoreTarget(const std::string& EntryName) const {
  // Only names that stay below the folder restored into are ever written.
  if (!platform::IsSafeEntryPath(EntryName)) return fs::path();
  std::string rel = Slashes(EntryName);
  if (rel.empty() || rel.back() == '/') return fs::path();
  const std::string kindFolder = RestoreFolderFor(rel);
  if (!kindFolder.empty() && !BeginsWithIgnoringCase(FolderOf(rel), kindFolder))
    rel = kindFolder + FileNameOf(rel);
  const fs::path data = Data();
  const std::string folder = OnDisk(data, FolderOf(rel));
  fs::path target = data / folder / FileNameOf(rel);
  if (auto found = platform::FindPathIgnoringCase(data / folder, FileNameOf(rel))) target = *found;
  return target;
}

void TBackupRestoreProcessor::RestoreBackup(const bool& CancelFlag) {
  if (DataFolder.empty()) DataFolder = Folder;
  Refused.clear();
  ReopenError.clear();
  if (MainDatabase) MainDatabase->CloseTables();
  struct TAfter {
    TBackupRestoreProcessor& p;
    ~TAfter() {
      p.ReopenTables();
      p.RunUpgradeLibrary();
    }
  } after{*this};
  if (!SourceBackup) throw EInOutError("No backup chosen to restore");
  platform::TZipReader reader;
  try {
    reader.OpenFile(SourceBackup->BackupFile);
  } catch (const platform::EZipError& e) {
    throw EInOutError(e.what());
  }
  std::vector<bool> chosen(BackupCategories.size(), false);
  for (std::size_t c = 0; c < chosen.size(); ++c)
    for (const std::string& name : Categories)
      if (SameCategoryName(name, c == 3 ? "Portfolios/Strategies" : BackupCategories[c])) chosen[c] = true;
  struct TPick {
    int Index;
    fs::path Target;
  };
  std::vector<TPick> picks;
  FilesTotal = 0;
  for (int i = 0; i < reader.Count(); ++i) {
    const platform::TZipEntry& e = reader.Entries()[static_cast<std::size_t>(i)];
    if (e.IsDirectory) continue;
    if (!platform::IsSafeEntryPath(e.Name)) {
      Refused.push_back(e.Name);
      continue;
    }
    const int category = CategoryOfEntry(e.Name);
    if (category < 0 || !chosen[static_cast<std::size_t>(category)]) continue;
    fs::path target = RestoreTarget(e.Name);
    if (target.empty()) {
      Refused.push_back(e.Name);
      continue;
    }
    picks.push_back({i, target});
    ++FilesTotal;
  }
  FilesDone = 0;
  const fs::path data = Data();
  for (const TPick& p : picks) {
    ++FilesDone;
    if (OnRestoreProgress) OnRestoreProgress(p.Target.string(), FilesDone, FilesTotal);
    ProcessMessages();
    if (CancelFlag) throw EAbort("Operation aborted");
    try {
      reader.ExtractEntryTo(p.Index, p.Target, data);
    } catch (const platform::EZipError& e) {
      // A link among the folders that leads outside: left out and reported.
      if (std::string(e.what()).rfind("Unsafe path", 0) != 0) throw EInOutError(e.what());
      Refused.push_back(reader.Entries()[static_cast<std::size_t>(p.Index)].Name);
    }
  }
  reader.Close();
  const TBackupRestoreHooks& hooks = BackupRestoreHooks();
  if (hooks.RefreshFileLists) hooks.RefreshFileLists();
  if (hooks.ClearQuotePagesTreeCache) hooks.ClearQuotePagesTreeCache();
  if (hooks.NotifyWindows) hooks.NotifyWindows(10);
  if (hooks.ClearChartPagesTreeCache) hooks.ClearChartPagesTreeCache();
  if (hooks.NotifyWindows) hooks.NotifyWindows(20);
  if (hooks.ReloadChartFavourites) hooks.ReloadChartFavourites();
}

void TBackupRestoreProcessor::RunUpgradeLibrary() {
  try {
    const TBackupRestoreHooks& hooks = BackupRestoreHooks();
    const fs::path file = hooks.UpgradeLibraryFile ? hooks.UpgradeLibraryFile() : DefaultUpgradeLibraryFile();
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(file, ec)) return;
    platform::TModuleHandle module = platform::LoadLibrary(file);
    if (!module) return;
    struct TUnload {
      platform::TModuleHandle m;
      ~TUnload() { platform::FreeLibrary(m); }
    } unload{module};
    std::string folder = Data().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    using TRoutine = std::int32_t (*)(const char*);
    for (const char* name : {"RenameFundExperts", "UpdateFilesLocations"})
      if (auto routine = reinterpret_cast<TRoutine>(platform::GetProcAddress(module, name))) routine(folder.c_str());
  } catch (...) {
  }
}

}  // namespace mivo
