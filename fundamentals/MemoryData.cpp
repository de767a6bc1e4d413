#include "fundamentals/MemoryData.h"

#include <strings.h>

#include "base/Exception.h"

namespace mivo {

namespace {
const TFieldValue kNull{};
}

void TMemoryData::Close() { rows_.clear(); }
void TMemoryData::ClearFields() {
  rows_.clear();
  fields_.clear();
}
void TMemoryData::AddField(TMemoryField Field) {
  fields_.push_back(std::move(Field));
  for (auto& row : rows_) row.emplace_back();
}
const TMemoryField& TMemoryData::Field(int Index) const {
  CheckListIndex(Index, FieldCount());
  return fields_[Index];
}
int TMemoryData::FieldIndex(const std::string& Name) const {
  for (int i = 0; i < FieldCount(); ++i)
    if (strcasecmp(fields_[i].FieldName.c_str(), Name.c_str()) == 0) return i;
  return -1;
}
int TMemoryData::Append() {
  rows_.emplace_back(fields_.size());
  return RecordCount() - 1;
}
void TMemoryData::SetValue(int Row, int FieldNo, TFieldValue Value) {
  CheckListIndex(Row, RecordCount());
  CheckListIndex(FieldNo, FieldCount());
  const TMemoryField& f = fields_[FieldNo];
  if (f.Kind == TFieldKind::fkString) {
    if (auto* s = std::get_if<std::string>(&Value); s && f.Size > 0 && static_cast<int>(s->size()) > f.Size)
      s->resize(f.Size);
  }
  rows_[Row][FieldNo] = std::move(Value);
}
const TFieldValue& TMemoryData::Value(int Row, int FieldNo) const {
  CheckListIndex(Row, RecordCount());
  CheckListIndex(FieldNo, FieldCount());
  return rows_[Row][FieldNo];
}
const TFieldValue& TMemoryData::Value(int Row, const std::string& Name) const {
  int f = FieldIndex(Name);
  if (f < 0) throw EDatabaseError("Field '" + Name + "' not found");
  return Value(Row, f);
}
bool TMemoryData::IsNull(int Row, const std::string& Name) const {
  return std::holds_alternative<std::monostate>(Value(Row, Name));
}
std::int32_t TMemoryData::AsInteger(int Row, const std::string& Name) const {
  const TFieldValue& v = Value(Row, Name);
  if (auto* i = std::get_if<std::int32_t>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v)) return static_cast<std::int32_t>(*d);
  if (auto* s = std::get_if<std::string>(&v)) {
    try { return std::stoi(*s); } catch (...) { return 0; }
  }
  return 0;
}
double TMemoryData::AsFloat(int Row, const std::string& Name) const {
  const TFieldValue& v = Value(Row, Name);
  if (auto* i = std::get_if<std::int32_t>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* s = std::get_if<std::string>(&v)) {
    try { return std::stod(*s); } catch (...) { return 0; }
  }
  return 0;
}
std::string TMemoryData::AsString(int Row, const std::string& Name) const {
  const TFieldValue& v = Value(Row, Name);
  if (auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* b = std::get_if<TBlob>(&v)) return std::string(b->begin(), b->end());
  return {};
}
int TMemoryData::Locate(const std::string& Name, const TFieldValue& Value) const {
  int f = FieldIndex(Name);
  if (f < 0) return -1;
  for (int r = 0; r < RecordCount(); ++r)
    if (rows_[r][f] == Value) return r;
  return -1;
}
TMemoryData TMemoryData::Filter(const std::function<bool(const TMemoryData&, int)>& Keep) const {
  TMemoryData out;
  out.fields_ = fields_;
  for (int r = 0; r < RecordCount(); ++r)
    if (Keep(*this, r)) out.rows_.push_back(rows_[r]);
  return out;
}

}  // namespace mivo
