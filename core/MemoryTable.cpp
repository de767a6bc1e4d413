#include "core/MemoryTable.h"

#include <algorithm>
#include <cmath>

#include "base/Formatting.h"

namespace mivo {

void TMemoryTable::AddField(const std::string& name, TMemoryFieldKind kind, int size, const std::string& format,
                            const std::string& label) {
  if (FieldIndex(name) >= 0) throw EMemoryTable("Duplicate field name '" + name + "'");
  if (!rows_.empty()) throw EMemoryTable("Cannot add a field to a table with rows");
  fields_.push_back({name, kind, size, format, label.empty() ? name : label});
}

int TMemoryTable::FieldIndex(const std::string& name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (SameText(fields_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

int TMemoryTable::Require(const std::string& name) const {
  const int i = FieldIndex(name);
  if (i < 0) throw EMemoryTable(name_ + ": Field '" + name + "' not found");
  return i;
}

void TMemoryTable::Append() {
  if (editing_) Post();
  edit_.assign(fields_.size(), TMemoryValue{});
  editing_ = true;
}

void TMemoryTable::SetField(const std::string& name, double value) {
  if (!editing_) throw EMemoryTable(name_ + ": Dataset not in edit or insert mode");
  const int i = Require(name);
  TMemoryValue& v = edit_[i];
  v.Null = false;
  if (fields_[i].Kind == mfText) {
    v.Text = FloatToStr(value);
    return;
  }
  v.Number = fields_[i].Kind == mfInteger ? std::round(value) : value;
}

void TMemoryTable::SetField(const std::string& name, const std::string& value) {
  if (!editing_) throw EMemoryTable(name_ + ": Dataset not in edit or insert mode");
  const int i = Require(name);
  TMemoryValue& v = edit_[i];
  v.Null = false;
  if (fields_[i].Kind == mfText) {
    v.Text = value.substr(0, static_cast<size_t>(std::max(0, fields_[i].Size)));
    return;
  }
  double number = 0;
  if (fields_[i].Kind == mfDate ? TryStrToDate(value, number) : TryStrToFloat(value, number))
    v.Number = fields_[i].Kind == mfInteger ? std::round(number) : number;
  else
    throw EMemoryTable("'" + value + "' is not a valid value for field '" + fields_[i].Name + "'");
}

void TMemoryTable::Post() {
  if (!editing_) return;
  rows_.push_back(std::move(edit_));
  edit_.clear();
  editing_ = false;
  Rebuild();
  cursor_ = RecordCount() - 1;
}

void TMemoryTable::Cancel() {
  edit_.clear();
  editing_ = false;
}

void TMemoryTable::EmptyTable() {
  Cancel();
  rows_.clear();
  visible_.clear();
  cursor_ = 0;
}

void TMemoryTable::Rebuild() {
  visible_.clear();
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
    if (!filter_ || filter_(*this, r)) visible_.push_back(r);
}

const TMemoryValue& TMemoryTable::ValueAt(int storedRow, const std::string& name) const {
  return rows_.at(static_cast<size_t>(storedRow))[static_cast<size_t>(Require(name))];
}

const TMemoryValue& TMemoryTable::Current(const std::string& name) const {
  if (Eof() || cursor_ < 0) throw EMemoryTable(name_ + ": no current record");
  return ValueAt(visible_[static_cast<size_t>(cursor_)], name);
}

double TMemoryTable::AsFloat(const std::string& name) const {
  const int i = Require(name);
  const TMemoryValue& v = Current(name);
  return fields_[i].Kind == mfText ? StrToFloatDef(v.Text, 0) : v.Number;
}

std::string TMemoryTable::AsString(const std::string& name) const {
  const int i = Require(name);
  const TMemoryValue& v = Current(name);
  if (v.Null) return std::string();
  switch (fields_[i].Kind) {
    case mfText: return v.Text;
    case mfInteger: return IntToStr(static_cast<std::int64_t>(v.Number));
    case mfFloat: return FloatToStr(v.Number);
    case mfDate: return DateToStr(v.Number);
  }
  return std::string();
}

std::string TMemoryTable::DisplayText(const std::string& name) const {
  const int i = Require(name);
  const TMemoryValue& v = Current(name);
  if (v.Null || fields_[i].DisplayFormat.empty()) return AsString(name);
  if (fields_[i].Kind == mfDate) return FormatDateTime(fields_[i].DisplayFormat, v.Number);
  if (fields_[i].Kind == mfText) return v.Text;
  return FormatFloat(fields_[i].DisplayFormat, v.Number);
}

void TMemoryTable::SetFilter(std::function<bool(const TMemoryTable&, int)> filter) {
  filter_ = std::move(filter);
  Rebuild();
  cursor_ = 0;
}

void TMemoryTable::SortOn(const std::string& fieldList) {
  std::vector<int> keys;
  size_t start = 0;
  while (start <= fieldList.size()) {
    size_t end = fieldList.find(';', start);
    if (end == std::string::npos) end = fieldList.size();
    const std::string name = Trim(fieldList.substr(start, end - start));
    if (!name.empty()) keys.push_back(Require(name));
    start = end + 1;
  }
  std::stable_sort(rows_.begin(), rows_.end(), [&](const TRow& a, const TRow& b) {
    for (int k : keys) {
      const TMemoryValue& x = a[static_cast<size_t>(k)];
      const TMemoryValue& y = b[static_cast<size_t>(k)];
      if (x.Null != y.Null) return x.Null;
      int c = 0;
      if (fields_[static_cast<size_t>(k)].Kind == mfText)
        c = CompareText(x.Text, y.Text);
      else
        c = x.Number < y.Number ? -1 : (x.Number > y.Number ? 1 : 0);
      if (c != 0) return c < 0;
    }
    return false;
  });
  Rebuild();
  cursor_ = 0;
}

}  // namespace mivo
