#pragma once
// A table definition as the dBASE engine's field and tag lists, for tests that
// create tables the way the database check would, and a table's rows read
// back as texts.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dbase/DbfTable.h"
#include "database/MivoDatabaseTables.h"

namespace mivo::test {

inline std::vector<platform::TDbfFieldDef> FieldsOf(const TTableDefinition& t) {
  std::vector<platform::TDbfFieldDef> out;
  for (const auto& f : t.Fields) out.push_back({std::string(f.Name), f.FieldType, f.Width, f.Decimals});
  return out;
}

inline std::vector<platform::TDbfTagDef> TagsOf(const TTableDefinition& t) {
  std::vector<platform::TDbfTagDef> out;
  for (const auto& g : t.Tags) out.push_back({std::string(g.Name), std::string(g.Expression), "", false, false});
  return out;
}

// Each row: the texts of `columns`, in record order; "<none>" for a column
// the table lacks.
inline std::vector<std::vector<std::string>> ReadColumns(const std::filesystem::path& folder, const std::string& name,
                                                         const std::vector<std::string>& columns) {
  platform::TDbfTable t;
  t.Open(folder, name, platform::domShared);
  std::vector<std::vector<std::string>> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    std::vector<std::string> row;
    for (const auto& c : columns) row.push_back(t.HasField(c) ? t.FieldByName(c).AsString() : "<none>");
    rows.push_back(row);
  }
  return rows;
}

}  // namespace mivo::test
