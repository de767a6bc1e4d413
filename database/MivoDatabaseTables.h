#pragma once
// The definition of every dBASE table of the symbols database and of the main
// database: fields in order with type, width and decimals, index tags with
// their key expressions, the discard mark and the default-row writer. The
// lists are in build order, the order in which the database check visits them.
#include <string_view>
#include <vector>

namespace mivo {

struct TPopulateUtilClass;  // database/MivoDatabasePopulateUtil.h

// Database kinds as the database check takes them.
enum TMivoDatabaseKind { dkSymbols = 0, dkMain = 1 };

struct TFieldDefinition {
  std::string_view Name;
  char FieldType;  // 'C', 'N', 'L', 'D' or 'M'
  int Width;
  int Decimals;
};

// No tag has a filter, none is unique and none descending.
struct TTagDefinition {
  std::string_view Name;
  std::string_view Expression;
};

struct TTableDefinition {
  std::string_view Name;  // file name without extension, upper case
  // Under the structure setting a differing table is recreated empty instead
  // of keeping its rows (the database check narrows this to lookup tables).
  bool DiscardMark;
  const TPopulateUtilClass* DefaultRows;  // nullptr: the table has no default rows
  std::vector<TFieldDefinition> Fields;
  std::vector<TTagDefinition> Tags;

  bool HasMemo() const;
};

const std::vector<TTableDefinition>& SymbolsTableDefinitions();
const std::vector<TTableDefinition>& MainTableDefinitions();
// The tables of a kind; empty for any other kind.
const std::vector<TTableDefinition>& TableDefinitions(int kind);
// Looks a table up by name, ignoring case; nullptr when the kind has no such table.
const TTableDefinition* FindTableDefinition(int kind, std::string_view name);

}  // namespace mivo
