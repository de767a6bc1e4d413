#pragma once
// Definitions shared by the dBASE table engine and its callers: field and tag
// definitions, open modes, record states and the engine's exceptions.
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Exception.h"

namespace mivo::platform {

// Every engine failure. Texts name the file or table concerned.
MIVO_DECLARE_EXCEPTION(EDbfError, EDatabaseError);
// A .dbf, .cdx or .fpt file is truncated, damaged or not a table file.
MIVO_DECLARE_EXCEPTION(EDbfCorrupt, EDbfError);
// The compound index cannot be read and no tag definitions were given to rebuild it.
MIVO_DECLARE_EXCEPTION(EDbfIndexCorrupt, EDbfCorrupt);
// The table is open elsewhere (this process or another) in a conflicting mode,
// or a record or file lock was not granted within the lock attempts.
MIVO_DECLARE_EXCEPTION(EDbfLocked, EDbfError);
// An expression text (filter or tag key) cannot be parsed or has mismatched types.
MIVO_DECLARE_EXCEPTION(EDbfExpression, EDbfError);

// Field type letters as stored in the table header.
enum TDbfFieldType : char {
  dftCharacter = 'C',  // blank-padded text, width 1..254
  dftNumeric = 'N',    // right-aligned number text, width 1..20, decimals < width
  dftFloat = 'F',      // as N
  dftLogical = 'L',    // width 1: T/F, blank for none
  dftDate = 'D',       // width 8: CCYYMMDD, blanks for none
  dftMemo = 'M',       // width 10: block number in the .fpt memo file
  dftInteger = 'I'     // width 4: binary little-endian integer
};

struct TDbfFieldDef {
  std::string Name;  // up to 10 characters; compared ignoring case
  char Type = dftCharacter;
  int Width = 0;     // L, D, M and I take their fixed widths when 0 is given
  int Decimals = 0;
};

struct TDbfTagDef {
  std::string Name;        // up to 10 characters; compared ignoring case
  std::string Expression;  // key expression: fields, UPPER, DTOS, STR, "+", ...
  std::string Filter;      // empty: every record; else only records for which it holds
  bool Unique = false;     // only the first record of each key is indexed
  bool Descending = false;
};

enum TDbfOpenMode {
  domExclusive,  // this handle alone, in this process and in every other
  domShared      // other handles and processes may open it shared too
};

struct TDbfOpenOptions {
  TDbfOpenMode Mode = domExclusive;
  bool ReadOnly = false;
  // The tags the table is expected to have. When the .cdx is missing, damaged,
  // unreadable or holds other tags, it is rebuilt with these; when empty, a
  // missing .cdx opens the table without tags and an unreadable one raises
  // EDbfIndexCorrupt.
  std::vector<TDbfTagDef> Tags;
};

// What a table does with text a field cannot hold as given.
enum TDbfTextLoss {
  dtlReport,  // store what fits, tell the table's handler
  dtlRaise    // refuse with EDbfError
};

enum TDbfState {
  dbsInactive,  // closed
  dbsBrowse,    // open, no pending change
  dbsEdit,      // Edit called, changes buffered until Post or Cancel
  dbsInsert     // Append called, the new row is buffered until Post or Cancel
};

// Quotes a text taken from outside data (symbol, class, group name) as a text
// constant of an expression, so that no character inside it can change what
// the expression selects: delimited with ', " or [ ] (the first the value does
// not contain), or built as a "+" join of such pieces when it contains all of
// them. Example: "INSTRUMENT=" + QuoteExprText(name).
std::string QuoteExprText(const std::string& value);

// The eight-character CCYYMMDD text of a date as DTOS gives it; eight blanks for 0.
std::string DtosText(TDateTime date);

}  // namespace mivo::platform
