#pragma once
// Makes sure every table of one database exists with exactly its defined
// structure (database/MivoDatabaseTables.h) before the data modules open them.
// A missing table is created; a table whose structure differs is rebuilt:
// the new table is built beside the old one under the name + "_NEW", the old
// rows are copied into it by field name, its default rows are written, and
// only then are the new files swapped in. A crash therefore leaves either the
// old or the new table; the next check finishes or drops what it finds.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "database/MivoDatabaseTables.h"

namespace mivo {

MIVO_DECLARE_EXCEPTION(EVersionError, Exception);

class TFieldItem {
public:
  TFieldItem(std::string name, char fieldType, int width, int decimals)
      : Name(std::move(name)), FieldType(fieldType), Width(width), Decimals(decimals) {}
  std::string Name;
  char FieldType;
  int Width;
  int Decimals;
};

class TTagItem {
public:
  TTagItem(std::string name, std::string expression, std::string filter, bool unique, bool descending)
      : Name(std::move(name)),
        Expression(std::move(expression)),
        Filter(std::move(filter)),
        Unique(unique),
        Descending(descending) {}
  std::string Name;
  std::string Expression;
  std::string Filter;
  bool Unique;
  bool Descending;
};

using TFieldItemList = std::vector<TFieldItem>;
using TTagItemList = std::vector<TTagItem>;

// The disk that holds a folder, for the free-space check.
struct TDiskSpace {
  std::string Drive;             // as the warning names it
  std::uintmax_t FreeBytes = 0;  // available to the program
};

class TMivoDatabaseUtil {
public:
  static constexpr const char* kVersion = "1.0.0.1";

  // Raises EVersionError unless `version` is exactly "1.0.0.1". Creates the
  // data folder (with its parents) when missing.
  TMivoDatabaseUtil(std::filesystem::path dataFolder, const std::string& version, int kind);

  // Runs the free-space check and raises Exception with its warning when it
  // fails, before any table is touched; then checks every table of the kind
  // in build order. A table that cannot be brought into shape in three
  // attempts is left as it was; no error leaves the table pass.
  void CheckDatabase(bool structureSetting);

  // The free-space check; on failure `message` holds the warning.
  bool HasEnoughSpace(std::string& message) const;

  // Checks one table: up to three attempts; true when it ends in shape.
  bool CheckTable(const TTableDefinition& table);
  // Whether the table's files hold exactly the defined fields and tags.
  bool StructureMatches(const std::string& tableName);

  const std::filesystem::path& DataFolder() const { return dataFolder_; }
  int Kind() const { return kind_; }
  bool StructureSetting() const { return structureSetting_; }
  void SetStructureSetting(bool on) { structureSetting_ = on; }

  // The definition of the table being checked.
  TTagItemList Tags;
  TFieldItemList Fields;
  std::string CurrentTable;
  bool TableDone = false;
  // What the check could not put right without risking rows (a copy of an
  // earlier rebuild kept aside); the start-up shows each.
  std::vector<std::string> Problems;

  // Where the disk figures come from (tests pass their own).
  using TDiskSpaceFunction = std::function<TDiskSpace(const std::filesystem::path& folder)>;
  void SetDiskSpaceFunction(TDiskSpaceFunction f) { diskSpace_ = std::move(f); }
  static TDiskSpace SystemDiskSpace(const std::filesystem::path& folder);

  // The screen cursor: called with true before a table pass and false after
  // it, also after an error. The window layer installs one.
  using TBusyCursorHandler = std::function<void(bool busy)>;
  static TBusyCursorHandler SetBusyCursorHandler(TBusyCursorHandler handler);

private:
  bool RunTableStep(const TTableDefinition& table);
  void RecoverTable(const std::string& tableName);
  // With skipDefaults, rows whose primary key the new table holds already
  // (its default rows) are not copied.
  void CopyRows(const std::string& tableName, const std::string& newName, bool skipDefaults);
  long long RowCount(const std::string& tableName);
  bool CopyIsInTable(const std::string& copyName, const std::string& tableName);
  void KeepAside(const std::string& copyName, const std::string& tableName);
  void WriteDefaultRows(const TTableDefinition& table, const std::string& newName);
  void SwapInNewTable(const std::string& tableName);
  void FinishTable(const std::string& tableName);

  std::filesystem::path dataFolder_;
  int kind_;
  bool structureSetting_ = false;
  bool rebuildStarted_ = false;
  TDiskSpaceFunction diskSpace_;
};

// Whether a table that must be rebuilt under the structure setting has its
// default rows written afresh: only a marked table that has default rows.
// The rows the user added are kept in every table.
bool DiscardsRows(const TTableDefinition& table, bool structureSetting);

// The start-up's use: checks one database and reports a version or
// free-space failure in an error box. False when the start-up must end.
bool CheckDatabaseStructure(const std::filesystem::path& dataFolder, const std::string& version, int kind,
                            bool structureSetting,
                            TMivoDatabaseUtil::TDiskSpaceFunction diskSpace = TMivoDatabaseUtil::TDiskSpaceFunction());

}  // namespace mivo
