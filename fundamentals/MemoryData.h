#pragma once
// An in-memory table of typed fields: what a query hands back and what the
// windows keep as their own copies.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace mivo {

enum class TFieldKind { fkInteger, fkFloat, fkDateTime, fkString, fkBlob };

using TBlob = std::vector<std::uint8_t>;
// Null, whole number, float (also date-times), text, or bytes.
using TFieldValue = std::variant<std::monostate, std::int32_t, double, std::string, TBlob>;

struct TMemoryField {
  std::string FieldName;
  std::string DisplayLabel;
  TFieldKind Kind = TFieldKind::fkString;
  int Size = 0;                // characters of a string field
  std::string DisplayFormat;   // float and date-time fields
};

class TMemoryData {
public:
  void Close();           // drops the rows, keeps the fields
  void ClearFields();     // drops rows and fields
  void AddField(TMemoryField Field);
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const TMemoryField& Field(int Index) const;
  int FieldIndex(const std::string& Name) const;  // ignoring case, -1 when none
  const std::vector<TMemoryField>& Fields() const { return fields_; }

  int RecordCount() const { return static_cast<int>(rows_.size()); }
  // A new all-null record at the end; its index.
  int Append();
  void Reserve(std::size_t Rows) { rows_.reserve(Rows); }
  // Stores by the field's kind: text longer than a string field is cut.
  void SetValue(int Row, int Field, TFieldValue Value);
  const TFieldValue& Value(int Row, int Field) const;
  const TFieldValue& Value(int Row, const std::string& Name) const;
  bool IsNull(int Row, const std::string& Name) const;
  std::int32_t AsInteger(int Row, const std::string& Name) const;  // 0 for null or text
  double AsFloat(int Row, const std::string& Name) const;          // 0 for null
  std::string AsString(int Row, const std::string& Name) const;    // "" for null

  // First row whose field equals Value, -1 when none.
  int Locate(const std::string& Name, const TFieldValue& Value) const;
  // A copy holding the fields and the rows the predicate keeps.
  TMemoryData Filter(const std::function<bool(const TMemoryData&, int Row)>& Keep) const;

private:
  std::vector<TMemoryField> fields_;
  std::vector<std::vector<TFieldValue>> rows_;
};

}  // namespace mivo
