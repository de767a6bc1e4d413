#pragma once
// A table definition as the dBASE engine's field and tag lists, for tests that
// create tables the way the database check would.
#include <string>
#include <vector>

#include "platform/dbase/DbfTypes.h"
#include "setup/MivoDatabaseTables.h"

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

}  // namespace mivo::test
