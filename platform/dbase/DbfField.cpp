#include "platform/dbase/DbfField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/TextCodec.h"
#include "platform/dbase/DbfFieldAccess.h"
#include "platform/dbase/DbfTable.h"

namespace mivo::platform {

using namespace dbf;

namespace {

std::string TrimRight(std::string_view s) {
  std::size_t e = s.size();
  // Padded fields end in runs of blanks: eight at a time first.
  constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
  for (std::uint64_t w; e >= 8 && (std::memcpy(&w, s.data() + e - 8, 8), w == kBlanks);) e -= 8;
  while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\0')) --e;
  return std::string(s.substr(0, e));
}

bool IsAsciiText(std::string_view s) {
  std::size_t i = 0;
  for (std::uint64_t w; i + 8 <= s.size(); i += 8) {
    std::memcpy(&w, s.data() + i, 8);
    if (w & 0x8080808080808080ull) return false;
  }
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

bool LogicalTrue(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

std::string Upper(std::string s) {
  for (auto& c : s) c = UpperByte(c);
  return s;
}

}  // namespace

std::string dbf::Trim(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return TrimRight(s.substr(b));
}

// Reading and writing of one field's value.
namespace {

// Raw text in the code page: C/M without trailing blanks, others trimmed.
std::string Raw(TFieldAccess& a, int index) {
  const TFieldLayout& f = a.FieldLayout(index);
  const char* row = a.ReadRow();
  if (!row) return {};
  std::string_view v(row + f.Offset, static_cast<std::size_t>(f.Width));
  switch (f.Type) {
    case 'C': return TrimRight(v);
    case 'M': return a.FieldMemo(index, f, row);
    case 'L':
      if (LogicalTrue(v[0])) return "T";
      if (v[0] == 'F' || v[0] == 'f' || v[0] == 'N' || v[0] == 'n') return "F";
      return {};
    case 'I': {
      std::int32_t i = 0;
      std::memcpy(&i, v.data(), 4);
      return std::to_string(i);
    }
    default: return Trim(v);
  }
}

double Number(TFieldAccess& a, int index) {
  const TFieldLayout& f = a.FieldLayout(index);
  const char* row = a.ReadRow();
  if (!row) return 0;
  std::string_view v(row + f.Offset, static_cast<std::size_t>(f.Width));
  double d = 0;
  switch (f.Type) {
    case 'N':
    case 'F':
    case 'C':
      if (!ParseNumberText(v, d)) return 0;
      return d;
    case 'I': {
      std::int32_t i = 0;
      std::memcpy(&i, v.data(), 4);
      return i;
    }
    case 'L': return LogicalTrue(v[0]) ? 1 : 0;
    case 'D': {
      TDateTime dt = 0;
      return ParseDtos(v, dt) ? dt : 0;
    }
    default: return 0;
  }
}

char* Target(TFieldAccess& a, const TFieldLayout& f) { return a.EditRow() + f.Offset; }

[[noreturn]] void Reject(TFieldAccess& a, const TFieldLayout& f, const std::string& why) {
  throw EDbfError("Field " + f.Name + " of " + a.TableLabel() + ": " + why);
}

void PutNumber(TFieldAccess& a, const TFieldLayout& f, double v) {
  char* p = Target(a, f);
  if (f.Type == 'I') {
    if (!std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0) Reject(a, f, "the value does not fit");
    auto i = static_cast<std::int32_t>(std::llround(v));
    std::memcpy(p, &i, 4);
    return;
  }
  std::string text;
  if (!FormatNumberText(v, f.Width, f.Decimals, text)) {
    Reject(a, f, "the value does not fit in " + std::to_string(f.Width) + " characters with " + std::to_string(f.Decimals) +
                      " decimals");
  }
  std::memcpy(p, text.data(), text.size());
}

void PutDate(TFieldAccess& a, const TFieldLayout& f, TDateTime dt) {
  char* p = Target(a, f);
  if (dt == 0) {
    std::memset(p, ' ', 8);
    return;
  }
  if (!std::isfinite(dt) || dt < -693593.0 || dt >= 2958466.0) Reject(a, f, "the date is out of range");
  std::string s = DtosText(dt);
  std::memcpy(p, s.data(), 8);
}

// Text the field cannot hold as given (cut to the width, characters with
// no Windows-1252 form) is refused or reported, never changed silently.
std::string TextBytes(TFieldAccess& a, const TFieldLayout& f, const std::string& utf8) {
  std::string bytes = Utf8ToCp1252(utf8);
  const auto replaced = std::count(bytes.begin(), bytes.end(), '?') - std::count(utf8.begin(), utf8.end(), '?');
  std::string why;
  if (replaced > 0) why = std::to_string(replaced) + " character(s) of \"" + utf8 + "\" have no Windows-1252 form";
  if (f.Type == 'C' && bytes.size() > static_cast<std::size_t>(f.Width)) {
    if (!why.empty()) why += "; ";
    why += "\"" + utf8 + "\" is longer than the field's " + std::to_string(f.Width) + " characters";
  }
  if (why.empty()) return bytes;
  if (a.TextLossMode() == dtlRaise) Reject(a, f, why);
  const std::string message = "Field " + f.Name + " of " + a.TableLabel() + ": " + why +
                              (replaced > 0 ? "; they were stored as \"?\"" : "") +
                              (f.Type == 'C' && bytes.size() > static_cast<std::size_t>(f.Width) ? "; it was cut" : "");
  a.ReportTextLoss(message);
  return bytes;
}

void PutText(TFieldAccess& a, int index, const TFieldLayout& f, const std::string& utf8) {
  switch (f.Type) {
    case 'C': {
      std::string bytes = TextBytes(a, f, utf8);
      char* p = Target(a, f);
      std::memset(p, ' ', static_cast<std::size_t>(f.Width));
      std::memcpy(p, bytes.data(), std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(f.Width)));
      return;
    }
    case 'M':
      a.EditRow();
      a.SetPendingMemo(index, TextBytes(a, f, utf8));
      return;
    case 'N':
    case 'F':
    case 'I': {
      std::string t = Trim(utf8);
      if (t.empty()) {
        char* p = Target(a, f);
        std::memset(p, f.Type == 'I' ? 0 : ' ', static_cast<std::size_t>(f.Width));
        return;
      }
      double v = 0;
      if (!ParseNumberText(t, v)) Reject(a, f, "\"" + utf8 + "\" is not a number");
      PutNumber(a, f, v);
      return;
    }
    case 'L': {
      std::string t = Upper(Trim(utf8));
      char* p = Target(a, f);
      if (t.empty() || t == "?") *p = ' ';
      else if (t == "T" || t == "Y" || t == ".T." || t == "TRUE" || t == "YES") *p = 'T';
      else if (t == "F" || t == "N" || t == ".F." || t == "FALSE" || t == "NO") *p = 'F';
      else Reject(a, f, "\"" + utf8 + "\" is not a logical value");
      return;
    }
    case 'D': {
      std::string t = Trim(utf8);
      if (t.empty()) {
        PutDate(a, f, 0);
        return;
      }
      TDateTime dt = 0;
      if (ParseDtos(t, dt)) {
        PutDate(a, f, dt);
        return;
      }
      int m = 0, d = 0, y = 0;
      char extra = 0;
      if (std::sscanf(t.c_str(), "%d/%d/%d%c", &m, &d, &y, &extra) == 3 && t.size() <= 10) {
        if (t.size() <= 8 && y < 100) y += y >= 15 ? 1900 : 2000;
        if (y >= 1 && TryEncodeDate(y, m, d, dt)) {
          PutDate(a, f, dt);
          return;
        }
      }
      Reject(a, f, "\"" + utf8 + "\" is not a date");
    }
  }
}

}  // namespace

const std::string& TDbfField::Name() const { return table_->FieldAccess().FieldName(index_); }
char TDbfField::Type() const { return table_->FieldAccess().FieldLayout(index_).Type; }
int TDbfField::Width() const { return table_->FieldAccess().FieldLayout(index_).Width; }
int TDbfField::Decimals() const { return table_->FieldAccess().FieldLayout(index_).Decimals; }

std::string TDbfField::AsString() const {
  std::string raw = Raw(table_->FieldAccess(), index_);
  // Plain ASCII reads the same in both encodings.
  if (IsAsciiText(raw)) return raw;
  return Cp1252ToUtf8(raw);
}

std::int64_t TDbfField::AsLargeInt() const {
  double v = Number(table_->FieldAccess(), index_);
  if (!std::isfinite(v)) return 0;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return std::llround(v);
}

int TDbfField::AsInteger() const {
  std::int64_t v = AsLargeInt();
  return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

double TDbfField::AsFloat() const { return Number(table_->FieldAccess(), index_); }

TDateTime TDbfField::AsDateTime() const {
  TFieldAccess& a = table_->FieldAccess();
  const TFieldLayout& f = a.FieldLayout(index_);
  if (f.Type != 'D' && f.Type != 'C') return 0;
  const char* row = a.ReadRow();
  if (!row) return 0;
  TDateTime dt = 0;
  std::string_view v(row + f.Offset, static_cast<std::size_t>(f.Type == 'D' ? 8 : std::min(f.Width, 8)));
  return ParseDtos(v, dt) ? dt : 0;
}

bool TDbfField::AsBoolean() const {
  TFieldAccess& a = table_->FieldAccess();
  const TFieldLayout& f = a.FieldLayout(index_);
  if (f.Type == 'L') {
    const char* row = a.ReadRow();
    return row && LogicalTrue(row[f.Offset]);
  }
  if (f.Type == 'C') {
    std::string t = Upper(Raw(a, index_));
    return t == "T" || t == "Y" || t == "TRUE" || t == ".T.";
  }
  return Number(a, index_) != 0;
}

bool TDbfField::IsBlank() const {
  TFieldAccess& a = table_->FieldAccess();
  const TFieldLayout& f = a.FieldLayout(index_);
  const char* row = a.ReadRow();
  if (!row) return true;
  if (f.Type == 'M') return Raw(a, index_).empty();
  if (f.Type == 'I') return false;
  for (int i = 0; i < f.Width; ++i) {
    if (row[f.Offset + i] != ' ' && row[f.Offset + i] != '\0') return false;
  }
  return true;
}

void TDbfField::SetAsString(const std::string& value) {
  TFieldAccess& a = table_->FieldAccess();
  PutText(a, index_, a.FieldLayout(index_), value);
}

void TDbfField::SetAsInteger(std::int64_t value) {
  TFieldAccess& a = table_->FieldAccess();
  const TFieldLayout& f = a.FieldLayout(index_);
  switch (f.Type) {
    case 'N':
    case 'F':
    case 'I': PutNumber(a, f, static_cast<double>(value)); return;
    case 'L': SetAsBoolean(value != 0); return;
    case 'D': PutDate(a, f, static_cast<double>(value)); return;
    default: PutText(a, index_, f, std::to_string(value)); return;
  }
}

void TDbfField::SetAsFloat(double value) {
  TFieldAccess& a = table_->FieldAccess();
  const TFieldLayout& f = a.FieldLayout(index_);
  switch (f.Type) {
    case 'N':
    case 'F':
    case 'I': PutNumber(a, f, value); return;
    case 'L': SetAsBoolean(value != 0); return;
    case 'D': PutDate(a, f, value); return;
    default: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.15g", value);
      PutText(a, index_, f, buf);
      return;
    }
  }
}

void TDbfField::SetAsDateTime(TDateTime value) {
  TFieldAccess& a = table_->FieldAccess();
  const TFieldLayout& f = a.FieldLayout(index_);
  switch (f.Type) {
    case 'D': PutDate(a, f, value); return;
    case 'N':
    case 'F':
    case 'I': PutNumber(a, f, value); return;
    case 'C':
    case 'M': PutText(a, index_, f, value == 0 ? std::string() : DtosText(value)); return;
    default: Reject(a, f, "a date cannot be stored in a logical field");
  }
}

void TDbfField::SetAsBoolean(bool value) {
  TFieldAccess& a = table_->FieldAccess();
  const TFieldLayout& f = a.FieldLayout(index_);
  switch (f.Type) {
    case 'L': *Target(a, f) = value ? 'T' : 'F'; return;
    case 'N':
    case 'F':
    case 'I': PutNumber(a, f, value ? 1 : 0); return;
    case 'D': Reject(a, f, "a logical value cannot be stored in a date field");
    default: PutText(a, index_, f, value ? "T" : "F"); return;
  }
}

void TDbfField::Clear() {
  TFieldAccess& a = table_->FieldAccess();
  const TFieldLayout& f = a.FieldLayout(index_);
  if (f.Type == 'M') {
    a.SetPendingMemo(index_, std::string());
    return;
  }
  char* p = Target(a, f);
  std::memset(p, f.Type == 'I' ? 0 : ' ', static_cast<std::size_t>(f.Width));
}

}  // namespace mivo::platform
