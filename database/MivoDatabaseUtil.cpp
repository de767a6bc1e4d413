#include "database/MivoDatabaseUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <sstream>

#include "base/Dialogs.h"
#include "platform/FileLookup.h"
#include "platform/dbase/DbfTable.h"
#include "database/MivoDatabasePopulateUtil.h"

namespace mivo {

namespace fs = std::filesystem;
using platform::TDbfField;
using platform::TDbfTable;

namespace {

constexpr const char* kExtensions[] = {".DBF", ".CDX", ".FPT"};
// The table being built beside the old one, and the mark that says it is
// complete and being swapped in.
constexpr const char* kNewSuffix = "_NEW";
constexpr const char* kSwapMark = "_NEW.SWP";
// Copies that earlier versions made while rebuilding.
constexpr const char* kOldCopySuffixes[] = {"_BAK", "_ORG"};
// Where copies whose rows are not in their table are kept.
constexpr const char* kKeptFolder = "Kept copies";

TMivoDatabaseUtil::TBusyCursorHandler& BusyCursorHandler() {
  static TMivoDatabaseUtil::TBusyCursorHandler handler;
  return handler;
}

struct BusyCursor {
  BusyCursor() {
    if (BusyCursorHandler()) BusyCursorHandler()(true);
  }
  ~BusyCursor() {
    if (BusyCursorHandler()) BusyCursorHandler()(false);
  }
};

std::optional<fs::path> FindFile(const fs::path& folder, const std::string& name) {
  return platform::FindPathIgnoringCase(folder, name);
}

// Removes every file of the folder named `name` in any letter case.
void RemoveFileAnyCase(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (platform::SameTextIgnoringCase(entry.path().filename().string(), name)) fs::remove(entry.path());
  }
  if (ec) throw fs::filesystem_error("Cannot read the folder", folder, ec);
}

void RemoveTableFiles(const fs::path& folder, const std::string& stem) {
  for (const char* ext : kExtensions) RemoveFileAnyCase(folder, stem + ext);
}

void SyncPath(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string FormatMessage(const char* format, const std::string& a, long long b, long long c) {
  int n = std::snprintf(nullptr, 0, format, a.c_str(), b, c);
  std::string out(static_cast<size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, format, a.c_str(), b, c);
  return out;
}

// Whether a stored field has the kind and width its definition asks for.
bool FieldFits(const platform::TDbfFieldDef& stored, const TFieldItem& defined) {
  switch (stored.Type) {
    case platform::dftCharacter:
      return defined.FieldType == 'C' && stored.Width == defined.Width;
    case platform::dftNumeric:
    case platform::dftFloat:
    case platform::dftInteger:
      return defined.FieldType == 'N' && stored.Width == defined.Width;
    case platform::dftLogical:
      return defined.FieldType == 'L';
    case platform::dftDate:
    case 'T':
      return defined.FieldType == 'D';
    case platform::dftMemo:
    case 'B':
    case 'G':
      return defined.FieldType == 'M';
    default:
      return true;
  }
}

bool IsNumeric(char type) {
  return type == platform::dftNumeric || type == platform::dftFloat || type == platform::dftInteger;
}

// Copies one value by its text; a value the new field cannot take (a number
// too wide for it, a text that is no number) is left blank rather than fail
// the whole table, and false tells the caller.
bool CopyValue(TDbfField from, TDbfField to) {
  if (from.IsBlank()) return true;
  try {
    to.SetAsString(from.AsString());
    return true;
  } catch (const platform::EDbfError&) {
  }
  if (IsNumeric(from.Type()) && IsNumeric(to.Type())) {
    try {
      to.SetAsFloat(from.AsFloat());
      return true;
    } catch (const platform::EDbfError&) {
    }
  }
  to.Clear();
  return false;
}

// The text of every field of the current row named in `names`.
std::vector<std::string> RowValues(TDbfTable& t, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(t.HasField(n) ? t.FieldByName(n).AsString() : std::string());
  return out;
}

// The fields a key expression reads, in the order the table lists them.
std::vector<std::string> KeyFields(TDbfTable& t, const std::string& expression) {
  std::vector<std::string> out;
  std::string word, upper;
  auto flush = [&] {
    if (!word.empty() && t.HasField(word)) out.push_back(t.Fields()[static_cast<size_t>(t.FieldIndex(word))].Name);
    word.clear();
  };
  for (char c : expression) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') word.push_back(c);
    else flush();
  }
  flush();
  return out;
}

// Rows of the table as texts of the given fields, counted.
std::multiset<std::vector<std::string>> RowSet(TDbfTable& t, const std::vector<std::string>& names) {
  std::multiset<std::vector<std::string>> rows;
  t.SetTag("");
  for (t.First(); !t.Eof(); t.Next()) rows.insert(RowValues(t, names));
  return rows;
}

}  // namespace

bool DiscardsRows(const TTableDefinition& table, bool structureSetting) {
  return structureSetting && table.DiscardMark && table.DefaultRows != nullptr;
}

TMivoDatabaseUtil::TBusyCursorHandler TMivoDatabaseUtil::SetBusyCursorHandler(TBusyCursorHandler handler) {
  TBusyCursorHandler previous = std::move(BusyCursorHandler());
  BusyCursorHandler() = std::move(handler);
  return previous;
}

TMivoDatabaseUtil::TMivoDatabaseUtil(fs::path dataFolder, const std::string& version, int kind)
    : dataFolder_(std::move(dataFolder)), kind_(kind) {
  if (version != kVersion) {
    const std::string format = "Mivo Package 3301: (Version %s) - Expecting (Version %s)";
    std::string text = format;
    text.replace(text.find("%s"), 2, version);
    text.replace(text.find("%s"), 2, kVersion);
    throw EVersionError(text);
  }
  if (!fs::exists(dataFolder_)) fs::create_directories(dataFolder_);
}

TDiskSpace TMivoDatabaseUtil::SystemDiskSpace(const fs::path& folder) {
  TDiskSpace result;
  std::error_code ec;
  fs::path at = fs::absolute(folder, ec);
  while (!at.empty() && !fs::exists(at, ec) && at != at.parent_path()) at = at.parent_path();
  const fs::space_info info = fs::space(at, ec);
  if (!ec) result.FreeBytes = info.available;
  // The disk is named by the folder it is mounted on.
  struct stat st {};
  fs::path mount = at;
  if (::stat(at.c_str(), &st) == 0) {
    const dev_t device = st.st_dev;
    while (mount != mount.parent_path()) {
      struct stat up {};
      if (::stat(mount.parent_path().c_str(), &up) != 0 || up.st_dev != device) break;
      mount = mount.parent_path();
    }
  }
  result.Drive = mount.string();
  return result;
}

bool TMivoDatabaseUtil::HasEnoughSpace(std::string& message) const {
  const TDiskSpace disk = diskSpace_ ? diskSpace_(dataFolder_) : SystemDiskSpace(dataFolder_);
  // Round as the class library does: halves to the even neighbour.
  const long long freeMb = std::llrint(static_cast<double>(disk.FreeBytes) / 1024.0 / 1024.0);
  std::uintmax_t total = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dataFolder_, ec)) {
    std::error_code sizeError;
    if (entry.is_regular_file(sizeError)) {
      const std::uintmax_t size = entry.file_size(sizeError);
      if (!sizeError) total += size;
    }
  }
  const long long requiredMb = std::llrint(static_cast<double>(total) * 2.2 / 1024.0 / 1024.0);
  if (freeMb > requiredMb) return true;
  message = FormatMessage(
      "WARNING: - Your %s drive does not have enough space to initialise databases. You have approximately %lld "
      "MB free and require approximately %lld MB. Please free up some disk space and try again.",
      disk.Drive, freeMb, requiredMb);
  return false;
}

void TMivoDatabaseUtil::CheckDatabase(bool structureSetting) {
  std::string message;
  if (!HasEnoughSpace(message)) throw Exception(message);
  structureSetting_ = structureSetting;
  BusyCursor busy;
  for (const TTableDefinition& table : TableDefinitions(kind_)) CheckTable(table);
}

bool TMivoDatabaseUtil::CheckTable(const TTableDefinition& table) {
  const std::string name(table.Name);
  for (int attempt = 0; attempt < 3; ++attempt) {
    rebuildStarted_ = false;
    bool done = false;
    try {
      done = RunTableStep(table);
    } catch (...) {
      done = false;
    }
    if (rebuildStarted_) FinishTable(name);
    if (done) return true;
  }
  return false;
}

bool TMivoDatabaseUtil::RunTableStep(const TTableDefinition& table) {
  Tags.clear();
  Fields.clear();
  for (const auto& t : table.Tags) Tags.emplace_back(std::string(t.Name), std::string(t.Expression), "", false, false);
  for (const auto& f : table.Fields) Fields.emplace_back(std::string(f.Name), f.FieldType, f.Width, f.Decimals);

  const std::string name(table.Name);
  RecoverTable(name);
  if (StructureMatches(name)) return true;

  rebuildStarted_ = true;
  TableDone = false;
  CurrentTable = name;
  const std::string newName = name + kNewSuffix;
  RemoveTableFiles(dataFolder_, newName);

  std::vector<platform::TDbfTagDef> tags;
  for (const auto& t : Tags) tags.push_back({t.Name, t.Expression, t.Filter, t.Unique, t.Descending});
  std::vector<platform::TDbfFieldDef> fields;
  for (const auto& f : Fields) fields.push_back({f.Name, f.FieldType, f.Width, f.Decimals});
  TDbfTable::Create(dataFolder_, newName, fields, tags, true);

  const bool hasRows = FindFile(dataFolder_, name + ".DBF").has_value();
  if (DiscardsRows(table, structureSetting_)) {
    // The default rows are written afresh; the rows the user added stay.
    WriteDefaultRows(table, newName);
    if (hasRows) CopyRows(name, newName, true);
  } else {
    if (hasRows) CopyRows(name, newName, false);
    WriteDefaultRows(table, newName);
  }
  SwapInNewTable(name);
  TableDone = true;
  return true;
}

bool TMivoDatabaseUtil::StructureMatches(const std::string& tableName) {
  if (!FindFile(dataFolder_, tableName + ".DBF")) return false;
  TDbfTable table;
  table.Open(dataFolder_, tableName, platform::domExclusive);
  const auto& stored = table.Fields();
  if (stored.size() != Fields.size()) return false;
  for (const auto& tag : Tags)
    if (!table.HasTag(tag.Name)) return false;
  for (size_t i = 0; i < stored.size(); ++i) {
    if (!platform::SameTextIgnoringCase(stored[i].Name, Fields[i].Name)) return false;
    if (!FieldFits(stored[i], Fields[i])) return false;
  }
  return true;
}

void TMivoDatabaseUtil::CopyRows(const std::string& tableName, const std::string& newName, bool skipDefaults) {
  TDbfTable from;
  from.Open(dataFolder_, tableName, platform::domExclusive);
  TDbfTable to;
  to.Open(dataFolder_, newName, platform::domExclusive);

  // Rows the new table already holds by its primary key are the default
  // rows just written; the old copies of those are left out.
  std::vector<std::string> keyFields;
  std::set<std::vector<std::string>> defaults;
  if (skipDefaults) {
    for (const auto& tag : to.Tags()) {
      if (platform::SameTextIgnoringCase(tag.Name, "PRIMARYKEY")) keyFields = KeyFields(to, tag.Expression);
    }
    if (keyFields.empty()) {
      for (const auto& f : to.Fields()) keyFields.push_back(f.Name);
    }
    for (const auto& row : RowSet(to, keyFields)) defaults.insert(row);
  }

  std::vector<std::pair<int, int>> pairs;  // old field index, new field index
  for (int i = 0; i < from.FieldCount(); ++i) {
    const int j = to.FieldIndex(from.Fields()[static_cast<size_t>(i)].Name);
    if (j >= 0) pairs.emplace_back(i, j);
  }
  // Values the new columns cannot hold whole are counted and reported once
  // for the table, with the first of them.
  long long lost = 0;
  std::string first;
  to.SetTextLoss(platform::dtlReport, [&](const std::string& message) {
    if (lost++ == 0) first = "record " + std::to_string(from.RecNo()) + ": " + message;
  });
  to.BeginUpdate();
  from.SetTag("");
  for (from.First(); !from.Eof(); from.Next()) {
    if (skipDefaults && defaults.count(RowValues(from, keyFields))) continue;
    to.Append();
    for (const auto& [i, j] : pairs) {
      if (!CopyValue(from.Field(i), to.Field(j)) && lost++ == 0) {
        first = "record " + std::to_string(from.RecNo()) + ": the value \"" + from.Field(i).AsString() + "\" of " +
                from.Fields()[static_cast<size_t>(i)].Name + " does not fit its new column and was left blank";
      }
    }
    to.Post();
  }
  to.EndUpdate();
  to.Reindex();
  if (lost > 0) {
    Problems.push_back("Rebuilding the table " + tableName + ": " + std::to_string(lost) +
                       " value(s) did not fit their new columns (" + first + ")");
  }
}

void TMivoDatabaseUtil::WriteDefaultRows(const TTableDefinition& table, const std::string& newName) {
  if (!table.DefaultRows) return;
  bool updates = false;
  {
    auto writer = table.DefaultRows->Create(dataFolder_);
    writer->SetTableName(newName);
    writer->FillIfEmpty();
    updates = !writer->UpdateColumns().empty();
  }
  if (updates) {
    auto writer = table.DefaultRows->Create(dataFolder_);
    writer->SetTableName(newName);
    writer->UpdateExistingRows();
  }
}

// Puts the complete new files in place of the old ones. The mark written
// first lists the new files, so a crash half-way is finished by the next
// check (RecoverTable) instead of leaving old and new files mixed.
void TMivoDatabaseUtil::SwapInNewTable(const std::string& tableName) {
  const std::string newName = tableName + kNewSuffix;
  std::string listed;
  for (const char* ext : kExtensions) {
    if (auto p = FindFile(dataFolder_, newName + ext)) {
      SyncPath(*p);
      listed += std::string(ext) + "\n";
    }
  }
  const fs::path mark = dataFolder_ / (tableName + kSwapMark);
  const fs::path markTemp = dataFolder_ / (tableName + kSwapMark + ".tmp");
  {
    std::ofstream out(markTemp, std::ios::binary | std::ios::trunc);
    out << listed;
    out.flush();
    if (!out) throw EInOutError("Cannot write " + markTemp.string());
  }
  SyncPath(markTemp);
  fs::rename(markTemp, mark);
  SyncPath(dataFolder_);
  RecoverTable(tableName);
}

void TMivoDatabaseUtil::RecoverTable(const std::string& tableName) {
  const std::string newName = tableName + kNewSuffix;
  if (auto mark = FindFile(dataFolder_, tableName + kSwapMark)) {
    std::ifstream in(*mark, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> listed;
    for (std::string line; std::getline(text, line);)
      if (!line.empty()) listed.push_back(line);
    for (const char* ext : kExtensions) {
      bool inNewSet = false;
      for (const auto& l : listed) inNewSet = inNewSet || l == ext;
      if (inNewSet) {
        if (auto from = FindFile(dataFolder_, newName + ext)) {
          const fs::path to = FindFile(dataFolder_, tableName + ext).value_or(dataFolder_ / (tableName + ext));
          fs::rename(*from, to);
        }
      } else {
        RemoveFileAnyCase(dataFolder_, tableName + ext);
      }
    }
    SyncPath(dataFolder_);
    fs::remove(*mark);
  }
  // A build that never reached its mark is dropped; the old table is intact.
  RemoveTableFiles(dataFolder_, newName);
  RemoveFileAnyCase(dataFolder_, tableName + kSwapMark + ".tmp");

  // Copies left by an earlier rebuild: when the table itself is gone or
  // empty they are the only rows left, so they come back first. A copy is
  // removed only once its rows are known to be in the table; otherwise it is
  // kept aside and reported.
  bool copies = false;
  for (const char* suffix : kOldCopySuffixes) copies = copies || FindFile(dataFolder_, tableName + suffix + ".DBF");
  if (copies && FindFile(dataFolder_, tableName + ".DBF") && RowCount(tableName) == 0) {
    bool copyHasRows = false;
    for (const char* suffix : kOldCopySuffixes) copyHasRows = copyHasRows || RowCount(tableName + suffix) > 0;
    if (copyHasRows) RemoveTableFiles(dataFolder_, tableName);
  }
  if (!FindFile(dataFolder_, tableName + ".DBF")) {
    for (const char* ext : kExtensions) {
      if (FindFile(dataFolder_, tableName + ext)) continue;
      if (auto bak = FindFile(dataFolder_, tableName + "_BAK" + ext)) {
        fs::rename(*bak, dataFolder_ / (tableName + ext));
      } else if (auto org = FindFile(dataFolder_, tableName + "_ORG" + ext)) {
        fs::copy_file(*org, dataFolder_ / (tableName + ext), fs::copy_options::overwrite_existing);
      }
    }
  }
  for (const char* suffix : kOldCopySuffixes) {
    const std::string copy = tableName + suffix;
    if (!FindFile(dataFolder_, copy + ".DBF")) {
      RemoveTableFiles(dataFolder_, copy);
      continue;
    }
    if (CopyIsInTable(copy, tableName)) RemoveTableFiles(dataFolder_, copy);
    else KeepAside(copy, tableName);
  }
}

// Records of a table, deleted ones left out; -1 when it cannot be read.
long long TMivoDatabaseUtil::RowCount(const std::string& tableName) {
  try {
    TDbfTable t;
    platform::TDbfOpenOptions o;
    o.ReadOnly = true;
    t.Open(dataFolder_, tableName, o);
    long long n = 0;
    for (t.First(); !t.Eof(); t.Next()) ++n;
    return n;
  } catch (const std::exception&) {
    return -1;
  }
}

// Whether every row of the copy is in the table, by the fields both have.
bool TMivoDatabaseUtil::CopyIsInTable(const std::string& copyName, const std::string& tableName) {
  try {
    platform::TDbfOpenOptions o;
    o.ReadOnly = true;
    TDbfTable copy;
    copy.Open(dataFolder_, copyName, o);
    copy.SetTag("");
    copy.First();
    if (copy.Eof()) return true;
    TDbfTable table;
    table.Open(dataFolder_, tableName, o);
    std::vector<std::string> names;
    for (const auto& f : copy.Fields()) {
      if (table.HasField(f.Name)) names.push_back(f.Name);
    }
    if (names.empty()) return false;
    std::multiset<std::vector<std::string>> rows = RowSet(table, names);
    for (copy.First(); !copy.Eof(); copy.Next()) {
      auto it = rows.find(RowValues(copy, names));
      if (it == rows.end()) return false;
      rows.erase(it);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Moves a copy's files into the folder of kept copies, under a name no
// earlier copy has, and reports it.
void TMivoDatabaseUtil::KeepAside(const std::string& copyName, const std::string& tableName) {
  const fs::path keep = dataFolder_ / kKeptFolder;
  fs::create_directories(keep);
  std::string stem = copyName;
  for (int n = 2; std::any_of(std::begin(kExtensions), std::end(kExtensions),
                              [&](const char* ext) { return fs::exists(keep / (stem + ext)); });
       ++n) {
    stem = copyName + "_" + std::to_string(n);
  }
  for (const char* ext : kExtensions) {
    if (auto from = FindFile(dataFolder_, copyName + ext)) fs::rename(*from, keep / (stem + ext));
  }
  SyncPath(dataFolder_);
  Problems.push_back("The copy " + copyName + " of the table " + tableName +
                     " holds rows that are not in the table; it was kept as " + (keep / stem).string() + ".DBF");
}

void TMivoDatabaseUtil::FinishTable(const std::string& tableName) {
  if (TableDone) return;
  // A failed attempt leaves the old table as it was: the new files go, or a
  // swap that had begun is finished.
  try {
    RecoverTable(tableName);
  } catch (...) {
  }
}

bool CheckDatabaseStructure(const fs::path& dataFolder, const std::string& version, int kind,
                            bool structureSetting, TMivoDatabaseUtil::TDiskSpaceFunction diskSpace) {
  try {
    TMivoDatabaseUtil util(dataFolder, version, kind);
    if (diskSpace) util.SetDiskSpaceFunction(std::move(diskSpace));
    util.CheckDatabase(structureSetting);
    for (const auto& problem : util.Problems) MessageDlg(problem, mtWarning, {mbOK});
    return true;
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
    return false;
  }
}

}  // namespace mivo
