#include "upgrade/Rostrel.h"

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "platform/FileLookup.h"
#include "platform/Registry.h"
#include "platform/Zip.h"

namespace mivo::rostrel {
namespace fs = std::filesystem;

namespace {

std::string Slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// A relative path taken from a document that stays below the folder: no
// root, no drive letter, no ".." part.
bool StaysBelow(const std::string& rel) { return rel.empty() || platform::IsSafeEntryPath(rel); }

// A system move: false, with the file left, when the target exists or the
// move fails.
bool MoveFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (fs::exists(to, ec) || !fs::is_regular_file(from, ec)) return false;
  fs::rename(from, to, ec);
  return !ec;
}

TVersionReader& VersionReader() {
  static TVersionReader reader;
  return reader;
}

const char* const kAccessDataTypes[] = {"adtNone",       "adtStandardCursor",   "adtTextTool", "adtDrawingTool",
                                        "adtOverlayIndicator", "adtIndicator", "adtHiLite"};

std::string AccessDataTypeName(const std::string& text) {
  for (const char* n : kAccessDataTypes)
    if (text == n) return n;
  return kAccessDataTypes[0];
}

}  // namespace

void LoadDocument(TObjectFiler& filer, const fs::path& file) {
  filer.LoadFromFile(file.string());
  if (!filer.LoadError().empty()) throw Exception("Damaged document " + file.string() + ": " + filer.LoadError());
  std::error_code ec;
  if (filer.FileType().empty() && filer.Objects().Count() == 0 && filer.Version() == 0 &&
      fs::file_size(file, ec) > 0 && !ec)
    throw Exception("Not a document: " + file.string());
}

std::string NormalFolder(const std::string& Folder) {
  std::string f = Slashes(Folder);
  if (f.empty() || f.back() != '/') f += '/';
  return f;
}

const std::vector<std::pair<std::string, std::string>>& FundExpertNames() {
  static const std::vector<std::pair<std::string, std::string>> names = {
      {"Esterhaw", "Wall Street Winner"}, {"Dellavine", "Prosperity"},         {"Corrandel", "Predictive Play"},
      {"Brackwell", "Smart Growth"},      {"Ostmere", "Intelligent Investor"}, {"Aldermoor", "Vizev Ozezoz"},
      {"Fenlowe", "Contrarian"}};
  return names;
}

std::string ReplaceFundExperts(std::string Text) {
  for (const auto& [from, to] : FundExpertNames()) {
    std::size_t at = 0;
    while ((at = Text.find(from, at)) != std::string::npos) {
      Text.replace(at, from.size(), to);
      at += to.size();
    }
  }
  return Text;
}

std::string RenameFundExpertItem(const std::string& Name) {
  for (const auto& [from, to] : FundExpertNames())
    if (SameText(Name, from)) return to;
  return Name;
}

std::vector<fs::path> FlatSearch(const fs::path& Folder, const std::string& Extension) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(Folder, ec)) {
    if (!e.is_regular_file(ec)) continue;
    if (UpperCase(e.path().extension().string()) == UpperCase(Extension)) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool UpdateFilesLocations(const std::string& Folder) {
  static const std::pair<const char*, const char*> kKinds[] = {
      {".tds", "Trading Systems/"},     {".stp", "System Stops/"},      {".mks", "Market Scans/"},
      {".trs", "Trade Scans/"},         {".msr", "Market Scan Results/"}, {".mql", "Quote Lists/"},
      {".tsr", "Trade Scan Results/"}};
  try {
    const std::string folder = NormalFolder(Folder);
    for (const auto& [extension, kindFolder] : kKinds) {
      for (const fs::path& file : FlatSearch(folder, extension)) {
        TObjectFiler filer;
        LoadDocument(filer, file);
        const std::string group = Slashes(filer.GetObject("FileDesc")->ReadString("Group", ""));
        // A group naming a place outside the kind's folder leaves the file.
        if (!StaysBelow(group)) continue;
        fs::path target = fs::path(folder + kindFolder) / group;
        std::error_code ec;
        fs::create_directories(target, ec);
        if (!fs::is_directory(target, ec)) continue;
        MoveFile(file, target / file.filename());
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool RenameFundExperts(const std::string& Folder) {
  try {
    const std::string folder = NormalFolder(Folder);
    for (const fs::path& file : FlatSearch(folder, ".msr")) {
      TObjectFiler filer;
      LoadDocument(filer, file);
      TObjectFilerObject* list = filer.GetObject("ScanResults")->GetObject("ResultsList");
      TObjectFilerObject* desc = filer.GetObject("FileDesc");
      if (desc->ReadInteger("ContentsCount", 0) == 0) desc->WriteInteger("ContentsCount", list->Objects().Count());
      list->WriteString("ScanDescription", ReplaceFundExperts(list->ReadString("ScanDescription", "")));
      TObjectFilerObject* columns = filer.GetObject("Columns");
      for (int i = 0; i < columns->Objects().Count(); ++i) {
        TObjectFilerObject* c = columns->Objects().GetItem(i);
        const std::string name = c->ReadString("ColumnName", "");
        if (name.empty()) continue;
        const std::string renamed = ReplaceFundExperts(name);
        c->WriteString("ColumnName", renamed);
        c->WriteString("ColumnHint", renamed);
      }
      filer.SaveToFile(file.string());
    }
    for (const fs::path& file : FlatSearch(folder, ".mks")) {
      TObjectFiler filer;
      LoadDocument(filer, file);
      for (int t = 0; t < filer.Objects().Count(); ++t) {
        TObjectFilerObject* top = filer.Objects().GetItem(t);
        for (int c = 0; c < top->Objects().Count(); ++c) {
          TObjectFilerObject* child = top->Objects().GetItem(c);
          for (int i = child->Objects().Count() - 1; i >= 0; --i) {
            TObjectFilerObject* item = child->Objects().GetItem(i);
            const std::string name = item->ReadString("ItemName", "");
            if (!Trim(name).empty()) item->WriteString("ItemName", ReplaceFundExperts(name));
          }
        }
      }
      filer.SaveToFile(file.string());
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool MoveChartFiles(const std::string& Folder, const std::string& ProductKey) {
  try {
    const std::string folder = NormalFolder(Folder);
    for (const fs::path& file : FlatSearch(folder, ".msp")) {
      if (file.filename() != "ChartPages.msp") continue;
      TObjectFiler filer;
      LoadDocument(filer, file);
      TObjectFilerObject* pages = filer.GetObject("ChartPageList");
      for (int i = 0; i < pages->Objects().Count(); ++i) {
        TObjectFilerObject* page = pages->Objects().GetItem(i);
        if (page->Name() != "ChartPage") continue;
        const std::string fileName = page->ReadString("Filename", "");
        const bool split = page->ReadBoolean("SplitScreenFile", false);
        std::string name = Trim(page->ReadString("Name", "")) + (split ? ".mcs" : ".mcp");
        std::string group = Trim(page->ReadString("Group", ""));
        if (fileName.empty()) continue;
        for (std::string* s : {&name, &group})
          for (char& ch : *s)
            if (std::string("<>:\"/\\|").find(ch) != std::string::npos) ch = ' ';
        const std::string source = Trim(fileName);
        // Only the folder's own files are moved.
        if (!StaysBelow(source)) continue;
        const std::string target = Trim(folder + "Chart Pages/" + (group.empty() ? "" : group + "/") + name);
        std::error_code ec;
        fs::create_directories(fs::path(target).parent_path(), ec);
        MoveFile(fs::path(folder + Slashes(source)), target);
      }
    }
    for (const fs::path& file : FlatSearch(folder, ".mct")) {
      std::error_code ec;
      fs::create_directories(folder + "Chart Templates", ec);
      MoveFile(file, fs::path(folder + "Chart Templates") / file.filename());
    }
    try {
      platform::TRegistry reg;
      if (reg.OpenKey("Software\\MIVO\\" + ProductKey + "\\Charts", true) && reg.ValueExists("DefaultChartTemplate")) {
        const std::string value = reg.ReadString("DefaultChartTemplate");
        if (!value.empty() && value.find('\\') == std::string::npos && value.find('/') == std::string::npos)
          reg.WriteString("DefaultChartTemplate", folder + "Chart Templates/" + value + ".mct");
      }
    } catch (...) {
    }
    return true;
  } catch (...) {
    return false;
  }
}

void SetVersionReader(TVersionReader Reader) { VersionReader() = std::move(Reader); }

std::string FavouritesForm(bool VersionRead, const TOldVersion& v) {
  if (VersionRead && ((v.Major <= 3 && v.Minor <= 4 && v.Release == 0 && v.Build == 0) ||
                      (v.Major <= 3 && v.Minor < 4) || v.Major < 3))
    return "frmTabViewMonitor";
  return "frmMain";
}

bool MoveChartFavourites(const std::string& Folder) {
  try {
    const std::string folder = NormalFolder(Folder);
    if (platform::FindPathIgnoringCase(folder, "Settings/ChartDefaults/ChartFavorites.chd")) return true;
    const auto settings = platform::FindPathIgnoringCase(folder, "FormSettings.dat");
    if (!settings) return true;
    TOldVersion version;
    const bool read = VersionReader() && VersionReader()(fs::path(folder) / "Quorvel.exe", version);
    const std::string form = FavouritesForm(read, version);
    TObjectFiler filer;
    LoadDocument(filer, *settings);
    if (filer.FileType() != "FormSettingsFile") return true;
    std::unique_ptr<TObjectFilerObject> entry;
    if (const TObjectFilerObject* found = filer.Objects().FindByName(form); found && found->Name() == form)
      entry = found->Clone();
    else
      entry = std::make_unique<TObjectFilerObject>(form);
    TObjectFiler out;
    auto favourites = std::make_unique<TObjectFilerObject>("ChartFavorites");
    TObjectFilerObject* source = entry->GetObject("ChartFavorites");
    for (int i = 0; i < source->Objects().Count(); ++i) {
      const TObjectFilerObject* f = source->Objects().GetItem(i);
      auto item = std::make_unique<TObjectFilerObject>();
      item->WriteString("AccessDataType", AccessDataTypeName(f->ReadString("AccessDataType", "")));
      item->WriteString("ItemName", f->ReadString("ItemName", ""));
      favourites->Objects().Add(std::move(item));
    }
    out.Objects().Add(std::move(favourites));
    std::error_code ec;
    fs::create_directories(folder + "Settings/ChartDefaults", ec);
    out.SaveToFile(folder + "Settings/ChartDefaults/ChartFavorites.chd");
    return true;
  } catch (...) {
    return false;
  }
}

bool UpgradeFormSettings(const std::string& Folder, const std::string& FormName) {
  try {
    const auto file = platform::FindPathIgnoringCase(NormalFolder(Folder), "FormSettings.dat");
    if (!file) return true;
    TObjectFiler filer;
    LoadDocument(filer, *file);
    for (int i = filer.Objects().Count() - 1; i >= 0; --i)
      if (filer.Objects().GetItem(i)->Name() == FormName) {
        filer.Objects().Delete(i);
        break;
      }
    filer.SaveToFile(file->string());
    return true;
  } catch (...) {
    return false;
  }
}

bool RenameRegistryKey(const std::string& OldKey, const std::string& NewKey) {
  try {
    platform::TRegistry reg;
    if (reg.KeyExists(OldKey) && !reg.KeyExists(NewKey)) reg.MoveKey(OldKey, NewKey, true);
  } catch (...) {
  }
  return true;
}

bool UpdateNavTreeDisplaySetting() {
  try {
    platform::TRegistry reg;
    if (reg.OpenKey("\\Software\\MIVO\\Quorvel\\NavigationBar", false) && reg.ValueExists("SymbolTreeDisplay") &&
        reg.GetDataType("SymbolTreeDisplay") == platform::rdInteger && reg.ReadInteger("SymbolTreeDisplay") == 0)
      reg.WriteInteger("SymbolTreeDisplay", 2);
  } catch (...) {
  }
  return true;
}

namespace {

// The current user's processes other than this one whose executable name
// matches, by process id.
std::vector<pid_t> MatchingProcesses(const std::string& name) {
  std::vector<pid_t> out;
  const std::string wanted = UpperCase(name);
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc", ec)) {
    const std::string id = e.path().filename().string();
    if (id.empty() || !std::all_of(id.begin(), id.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(id));
    if (pid == getpid()) continue;
    std::ifstream status(e.path() / "status");
    std::string line;
    bool own = false;
    while (std::getline(status, line))
      if (line.rfind("Uid:", 0) == 0) {
        own = std::stoul(line.substr(4)) == static_cast<unsigned long>(getuid());
        break;
      }
    if (!own) continue;
    std::error_code linkError;
    const fs::path exe = fs::read_symlink(e.path() / "exe", linkError);
    if (linkError) continue;  // gone, or a zombie already ended
    std::string exeName = UpperCase(exe.filename().string());
    const std::string deleted = " (DELETED)";
    if (exeName.size() > deleted.size() && exeName.compare(exeName.size() - deleted.size(), deleted.size(), deleted) == 0)
      exeName.resize(exeName.size() - deleted.size());
    if (exeName.rfind("QUORVE~", 0) == 0 || (!wanted.empty() && exeName == wanted)) out.push_back(pid);
  }
  return out;
}

}  // namespace

bool KillRunningProcess(const std::string& Name, int LimitMs) {
  try {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      const std::vector<pid_t> found = MatchingProcesses(Name);
      if (found.empty()) return true;
      for (pid_t pid : found) kill(pid, SIGKILL);
      const auto spent =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      if (spent > LimitMs) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  } catch (...) {
    return true;
  }
}

}  // namespace mivo::rostrel
