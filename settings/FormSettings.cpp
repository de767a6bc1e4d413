#include "settings/FormSettings.h"

#include <filesystem>
#include <mutex>
#include <set>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "core/ObjectFilers.h"
#include "platform/AtomicFile.h"
#include "platform/FileLookup.h"

namespace mivo {

namespace {

const char* const kFileType = "FormSettingsFile";

std::string SettingsPath(const std::string& programFolder) {
  return platform::ResolvePath(programFolder, "FormSettings.dat").string();
}

void LoadChecked(TObjectFiler& filer, const std::string& path) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  filer.LoadFromFile(path);
  if (exists && filer.FileType() != kFileType) throw Exception("Form Settings file invalid");
}

// A file that does not read back whole (cut short, damaged) is copied aside
// before a save writes over it, so the entries after the damage stay
// somewhere; the copy takes the first free name of FormSettings.dat.damaged,
// FormSettings.dat.damaged2, ...
void KeepDamagedFile(const TObjectFiler& loaded, const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::string bytes;
  if (platform::ReadWholeFile(path, bytes) && loaded.SaveToBytes() == bytes) return;
  std::string aside = path + ".damaged";
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = path + ".damaged" + std::to_string(n);
  std::filesystem::copy_file(path, aside, ec);
  if (ec) throw Exception("Cannot keep the damaged " + path + " as " + aside + ": " + ec.message());
}

TObjectFilerObject* FindEntry(TObjectFiler& filer, const std::string& windowName) {
  for (int i = 0; i < filer.Objects().Count(); ++i)
    if (filer.Objects().GetItem(i)->Name() == windowName) return filer.Objects().GetItem(i);
  return nullptr;
}

// A folder the program cannot write to (read-only, full) would fail every
// window's save: the user hears of it once per file, and the session goes on.
void ReportUnsaved(const std::string& path, const std::string& reason) {
  static std::mutex lock;
  static std::set<std::string> reported;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (!reported.insert(path).second) return;
  }
  MessageDlg("The window settings could not be saved in \"" + path + "\" (" + reason +
                 "). The sizes, places and choices of the windows of this session will not be kept.",
             mtWarning, {mbOK});
}

}  // namespace

std::unique_ptr<TObjectFilerObject> TFormSettings::GetSettings(const std::string& windowName,
                                                               const std::string& programFolder) {
  TObjectFiler filer;
  LoadChecked(filer, SettingsPath(programFolder));
  auto result = std::make_unique<TObjectFilerObject>();
  if (const TObjectFilerObject* entry = FindEntry(filer, windowName)) result->Assign(*entry);
  if (result->Name().empty()) result->SetName(windowName);
  return result;
}

void TFormSettings::SaveSettings(const std::string& windowName, const TObjectFilerObject& entry,
                                 const std::string& programFolder) {
  const std::string path = SettingsPath(programFolder);
  TObjectFiler filer;
  LoadChecked(filer, path);
  KeepDamagedFile(filer, path);
  filer.SetFileType(kFileType);
  if (TObjectFilerObject* old = FindEntry(filer, windowName)) filer.Objects().Remove(old);
  auto copy = entry.Clone();
  copy->SetName(windowName);
  filer.Objects().Add(std::move(copy));
  try {
    filer.SaveToFile(path);
  } catch (const EStreamError& e) {
    ReportUnsaved(path, e.Message());
  }
}

}  // namespace mivo
