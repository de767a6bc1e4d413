#pragma once
// An in-memory table (the report data sets) with fields defined at run time: text (with a size),
// integer, float or date (with a display format). Rows are appended and
// posted (or cancelled) one at a time, read through a cursor, filtered by a
// predicate and sorted on "A;B" field lists ignoring case. Reports fill
// these and their bands read them.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Exception.h"

namespace mivo {

MIVO_DECLARE_EXCEPTION(EMemoryTable, Exception);

enum TMemoryFieldKind { mfText, mfInteger, mfFloat, mfDate };

struct TMemoryTableField {
  std::string Name;
  TMemoryFieldKind Kind = mfText;
  int Size = 20;              // text only: longer texts are cut
  std::string DisplayFormat;  // float and date fields
  std::string DisplayLabel;   // a grid's column caption; the name when empty
};

struct TMemoryValue {
  bool Null = true;
  double Number = 0;
  std::string Text;
};

class TMemoryTable {
public:
  using TRow = std::vector<TMemoryValue>;

  explicit TMemoryTable(std::string name = std::string()) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

  void AddField(const std::string& name, TMemoryFieldKind kind, int size = 20, const std::string& format = {},
                const std::string& label = {});
  const std::vector<TMemoryTableField>& Fields() const { return fields_; }
  // -1 when there is no field of that name (ignoring case).
  int FieldIndex(const std::string& name) const;

  // Starts a new row at the end; nothing is stored until Post.
  void Append();
  void SetField(const std::string& name, double value);
  void SetField(const std::string& name, const std::string& value);
  void SetField(const std::string& name, const char* value) { SetField(name, std::string(value)); }
  void Post();
  void Cancel();
  bool Editing() const { return editing_; }
  void EmptyTable();

  // The rows the filter lets through, in the current order.
  int RecordCount() const { return static_cast<int>(visible_.size()); }
  void First() { cursor_ = 0; }
  void Next() { ++cursor_; }
  bool Eof() const { return cursor_ >= RecordCount(); }
  int RecNo() const { return cursor_; }
  void SetRecNo(int index) { cursor_ = index; }

  // The current row's value; a float or date field as a number.
  double AsFloat(const std::string& name) const;
  std::string AsString(const std::string& name) const;
  // As shown: floats and dates through their display format.
  std::string DisplayText(const std::string& name) const;

  // A row filter (empty: every row); applying it moves to the first row.
  void SetFilter(std::function<bool(const TMemoryTable&, int row)> filter);
  // Stable sort on the fields named in "A;B", texts ignoring case.
  void SortOn(const std::string& fieldList);

  // A stored row's value, for filters.
  const TMemoryValue& ValueAt(int storedRow, const std::string& name) const;

private:
  const TMemoryValue& Current(const std::string& name) const;
  int Require(const std::string& name) const;
  void Rebuild();

  std::string name_;
  std::vector<TMemoryTableField> fields_;
  std::vector<TRow> rows_;
  std::vector<int> visible_;
  TRow edit_;
  bool editing_ = false;
  int cursor_ = 0;
  std::function<bool(const TMemoryTable&, int)> filter_;
};

}  // namespace mivo
