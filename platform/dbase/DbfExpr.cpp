#include "platform/dbase/DbfExpr.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/TextCodec.h"

namespace mivo::platform {

std::string QuoteExprText(const std::string& value) {
  auto wrap = [](const std::string& piece, char open, char close) {
    std::string out;
    out.reserve(piece.size() + 2);
    out.push_back(open);
    out += piece;
    out.push_back(close);
    return out;
  };
  if (value.find('\'') == std::string::npos) return wrap(value, '\'', '\'');
  if (value.find('"') == std::string::npos) return wrap(value, '"', '"');
  if (value.find(']') == std::string::npos) return wrap(value, '[', ']');
  // All three delimiters occur: join pieces that contain no "'" with the
  // apostrophes themselves quoted as "'".
  std::string out;
  std::size_t start = 0;
  auto add = [&out](const std::string& part) {
    if (!out.empty()) out += "+";
    out += part;
  };
  while (start <= value.size()) {
    std::size_t quote = value.find('\'', start);
    std::size_t end = quote == std::string::npos ? value.size() : quote;
    if (end > start) add(wrap(value.substr(start, end - start), '\'', '\''));
    if (quote == std::string::npos) break;
    add("\"'\"");
    start = quote + 1;
  }
  return out;
}

std::string DtosText(TDateTime date) {
  if (date == 0) return std::string(8, ' ');
  dbf::CheckExprDate(date);
  int y = 0, m = 0, d = 0;
  DecodeDate(date, y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y % 10000, m, d);
  return buf;
}

namespace dbf {

void CheckExprDate(TDateTime date) {
  if (!DateTimeInRange(date)) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", date);
    throw EDbfExpression(std::string("A date in the expression is out of range (") + text +
                         " days from 30 December 1899 is not in the years 1 to 9999)");
  }
}

// ---------------------------------------------------------------- values

double DateToJulian(TDateTime date) {
  if (date == 0) return 0;
  return std::trunc(date) + 2415019.0;
}

TDateTime JulianToDate(double julian) {
  if (julian == 0) return 0;
  return julian - 2415019.0;
}

bool ParseDtos(std::string_view text, TDateTime& out) {
  if (text.size() != 8) return false;
  int v[8];
  for (int i = 0; i < 8; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v[i] = text[i] - '0';
  }
  int year = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
  int month = v[4] * 10 + v[5];
  int day = v[6] * 10 + v[7];
  if (year < 1) return false;
  return TryEncodeDate(year, month, day, out);
}

bool ParseNumberText(std::string_view text, double& out) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\0')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\0')) --e;
  if (b == e) {
    out = 0;
    return true;
  }
  if (text[b] == '+') ++b;
  if (b == e) return false;
  double v = 0;
  auto res = std::from_chars(text.data() + b, text.data() + e, v, std::chars_format::fixed);
  if (res.ec != std::errc() || res.ptr != text.data() + e) {
    res = std::from_chars(text.data() + b, text.data() + e, v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != text.data() + e) return false;
  }
  out = v;
  return true;
}

bool FormatNumberText(double value, int width, int decimals, std::string& out) {
  if (!std::isfinite(value) || width <= 0 || width > 64) return false;
  if (decimals < 0) decimals = 0;
  if (decimals > 30) decimals = 30;
  // Round the shortest decimal form of the value half away from zero, so
  // 1.005 gives 1.01 as it was typed.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  if (res.ec != std::errc()) return false;
  std::string digits(buf, res.ptr);
  std::size_t dot = digits.find('.');
  std::string whole = dot == std::string::npos ? digits : digits.substr(0, dot);
  std::string frac = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
  bool up = frac.size() > static_cast<std::size_t>(decimals) && frac[static_cast<std::size_t>(decimals)] >= '5';
  frac.resize(static_cast<std::size_t>(decimals), '0');
  if (up) {
    std::string all = whole + frac;
    int i = static_cast<int>(all.size()) - 1;
    while (i >= 0 && all[static_cast<std::size_t>(i)] == '9') all[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) ++all[static_cast<std::size_t>(i)];
    else all.insert(all.begin(), '1');
    whole = all.substr(0, all.size() - frac.size());
    frac = all.substr(all.size() - frac.size());
  }
  bool zero = whole.find_first_not_of('0') == std::string::npos && frac.find_first_not_of('0') == std::string::npos;
  std::string s = (value < 0 && !zero) ? "-" : "";
  s += whole;
  if (decimals > 0) s += "." + frac;
  if (static_cast<int>(s.size()) > width) {
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  }
  if (static_cast<int>(s.size()) > width) return false;
  out.assign(static_cast<std::size_t>(width) - s.size(), ' ');
  out += s;
  return true;
}

std::string StrText(double value, int width, int decimals) {
  std::string out;
  if (!FormatNumberText(value, width, decimals, out)) out.assign(static_cast<std::size_t>(width), '*');
  return out;
}

void EncodeNumberKey(double value, char out[8]) {
  if (value == 0 || std::isnan(value)) value = 0.0;
  auto bits = std::bit_cast<std::uint64_t>(value);
  if (bits >> 63) bits = ~bits;
  else bits |= std::uint64_t(1) << 63;
  for (int i = 7; i >= 0; --i) {
    out[i] = static_cast<char>(bits & 0xFF);
    bits >>= 8;
  }
}

double DecodeNumberKey(const char in[8]) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<unsigned char>(in[i]);
  if (bits >> 63) bits &= ~(std::uint64_t(1) << 63);
  else bits = ~bits;
  return std::bit_cast<double>(bits);
}

// ---------------------------------------------------------------- nodes

class TExprNode {
public:
  TExprNode(TExprType type, int width) : type_(type), width_(width) {}
  virtual ~TExprNode() = default;
  TExprType Type() const { return type_; }
  int Width() const { return width_; }
  virtual void Text(const TEvalContext&, std::string&) const {}
  virtual double Number(const TEvalContext&) const { return 0; }
  virtual bool Bool(const TEvalContext&) const { return false; }
  virtual bool IsConstant() const { return false; }
  virtual void RequiredPrefixes(std::vector<TFieldPrefix>&) const {}

protected:
  TExprType type_;
  int width_;
};

using TNodePtr = std::unique_ptr<TExprNode>;

namespace {

// Numbers used as lengths and positions, kept in a range where they convert safely.
long long ClampCount(double v) {
  if (!(v > -1e9)) return -1000000000;
  if (v > 1e9) return 1000000000;
  return std::llround(v);
}

std::string_view FieldBytes(const TEvalContext& ctx, int offset, int width) {
  return std::string_view(ctx.Record + offset, static_cast<std::size_t>(width));
}

class TFieldText final : public TExprNode {
public:
  TFieldText(int offset, int width) : TExprNode(etText, width), offset_(offset) {}
  void Text(const TEvalContext& ctx, std::string& out) const override {
    out.append(ctx.Record + offset_, static_cast<std::size_t>(width_));
  }
  int Offset() const { return offset_; }

private:
  int offset_;
};

class TFieldNumber final : public TExprNode {
public:
  TFieldNumber(int offset, int fieldWidth, bool binary)
      : TExprNode(etNumber, 8), offset_(offset), fieldWidth_(fieldWidth), binary_(binary) {}
  double Number(const TEvalContext& ctx) const override {
    if (binary_) {
      std::int32_t v = 0;
      std::memcpy(&v, ctx.Record + offset_, 4);
      return v;
    }
    double v = 0;
    if (!ParseNumberText(FieldBytes(ctx, offset_, fieldWidth_), v)) return 0;
    return v;
  }

private:
  int offset_, fieldWidth_;
  bool binary_;
};

class TFieldDate final : public TExprNode {
public:
  explicit TFieldDate(int offset) : TExprNode(etDate, 8), offset_(offset) {}
  double Number(const TEvalContext& ctx) const override {
    TDateTime d = 0;
    if (!ParseDtos(FieldBytes(ctx, offset_, 8), d)) return 0;
    return DateToJulian(d);
  }
  // DTOS of a date field is its stored text (blanks stay blanks).
  int Offset() const { return offset_; }

private:
  int offset_;
};

class TFieldLogical final : public TExprNode {
public:
  explicit TFieldLogical(int offset) : TExprNode(etLogical, 1), offset_(offset) {}
  bool Bool(const TEvalContext& ctx) const override {
    char c = ctx.Record[offset_];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
  }

private:
  int offset_;
};

class TConstText final : public TExprNode {
public:
  explicit TConstText(std::string v) : TExprNode(etText, static_cast<int>(v.size())), v_(std::move(v)) {}
  void Text(const TEvalContext&, std::string& out) const override { out += v_; }
  bool IsConstant() const override { return true; }
  const std::string& Value() const { return v_; }

private:
  std::string v_;
};

class TConstNumber final : public TExprNode {
public:
  TConstNumber(double v, TExprType t = etNumber) : TExprNode(t, 8), v_(v) {}
  double Number(const TEvalContext&) const override { return v_; }
  bool IsConstant() const override { return true; }
  double Value() const { return v_; }

private:
  double v_;
};

class TConstBool final : public TExprNode {
public:
  explicit TConstBool(bool v) : TExprNode(etLogical, 1), v_(v) {}
  bool Bool(const TEvalContext&) const override { return v_; }
  bool IsConstant() const override { return true; }

private:
  bool v_;
};

enum TCase { caseUpper, caseLower };

class TCaseFn final : public TExprNode {
public:
  TCaseFn(TNodePtr arg, TCase c) : TExprNode(etText, arg->Width()), arg_(std::move(arg)), case_(c) {}
  TCase Case() const { return case_; }
  const TExprNode* Arg() const { return arg_.get(); }
  void Text(const TEvalContext& ctx, std::string& out) const override {
    std::size_t from = out.size();
    arg_->Text(ctx, out);
    for (std::size_t i = from; i < out.size(); ++i) {
      char c = out[i];
      if (case_ == caseUpper) out[i] = UpperByte(c);
      else if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c + 32);
    }
  }

private:
  TNodePtr arg_;
  TCase case_;
};

enum TTrim { trimRight, trimLeft, trimBoth };

class TTrimFn final : public TExprNode {
public:
  TTrimFn(TNodePtr arg, TTrim t) : TExprNode(etText, arg->Width()), arg_(std::move(arg)), trim_(t) {}
  void Text(const TEvalContext& ctx, std::string& out) const override {
    std::size_t from = out.size();
    arg_->Text(ctx, out);
    if (trim_ != trimLeft) {
      while (out.size() > from && out.back() == ' ') out.pop_back();
    }
    if (trim_ != trimRight) {
      std::size_t b = from;
      while (b < out.size() && out[b] == ' ') ++b;
      out.erase(from, b - from);
    }
  }

private:
  TNodePtr arg_;
  TTrim trim_;
};

// SUBSTR(text, start[, length]); LEFT and RIGHT are built on it.
class TSubstrFn final : public TExprNode {
public:
  TSubstrFn(TNodePtr arg, TNodePtr start, TNodePtr length, bool right, int width)
      : TExprNode(etText, width), arg_(std::move(arg)), start_(std::move(start)),
        length_(std::move(length)), right_(right) {}
  void Text(const TEvalContext& ctx, std::string& out) const override {
    scratch_.clear();
    arg_->Text(ctx, scratch_);
    long long n = static_cast<long long>(scratch_.size());
    long long start = 0, len = n;
    if (right_) {
      len = ClampCount(length_->Number(ctx));
      if (len < 0) len = 0;
      if (len > n) len = n;
      start = n - len;
    } else {
      start = ClampCount(start_->Number(ctx)) - 1;
      if (start < 0) start = 0;
      if (start > n) start = n;
      len = length_ ? ClampCount(length_->Number(ctx)) : n - start;
      if (len < 0) len = 0;
      if (start + len > n) len = n - start;
    }
    out.append(scratch_, static_cast<std::size_t>(start), static_cast<std::size_t>(len));
  }

private:
  TNodePtr arg_, start_, length_;
  bool right_;
  mutable std::string scratch_;
};

class TDtosFn final : public TExprNode {
public:
  explicit TDtosFn(TNodePtr arg) : TExprNode(etText, 8), arg_(std::move(arg)) {
    if (auto* f = dynamic_cast<TFieldDate*>(arg_.get())) fieldOffset_ = f->Offset();
  }
  void Text(const TEvalContext& ctx, std::string& out) const override {
    if (fieldOffset_ >= 0) {
      // The stored text, unless it is not a valid date (then blanks).
      std::string_view raw = FieldBytes(ctx, fieldOffset_, 8);
      TDateTime d = 0;
      if (ParseDtos(raw, d)) out.append(raw);
      else out.append(8, ' ');
      return;
    }
    out += DtosText(JulianToDate(arg_->Number(ctx)));
  }

private:
  TNodePtr arg_;
  int fieldOffset_ = -1;
};

class TDtocFn final : public TExprNode {
public:
  explicit TDtocFn(TNodePtr arg) : TExprNode(etText, 10), arg_(std::move(arg)) {}
  void Text(const TEvalContext& ctx, std::string& out) const override {
    double j = arg_->Number(ctx);
    if (j == 0) {
      out += "  /  /    ";
      return;
    }
    int y = 0, m = 0, d = 0;
    CheckExprDate(JulianToDate(j));
    DecodeDate(JulianToDate(j), y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", m, d, y % 10000);
    out += buf;
  }

private:
  TNodePtr arg_;
};

class TStrFn final : public TExprNode {
public:
  TStrFn(TNodePtr arg, int width, int decimals)
      : TExprNode(etText, width), arg_(std::move(arg)), decimals_(decimals) {}
  void Text(const TEvalContext& ctx, std::string& out) const override {
    out += StrText(arg_->Number(ctx), width_, decimals_);
  }

private:
  TNodePtr arg_;
  int decimals_;
};

class TValFn final : public TExprNode {
public:
  explicit TValFn(TNodePtr arg) : TExprNode(etNumber, 8), arg_(std::move(arg)) {}
  double Number(const TEvalContext& ctx) const override {
    scratch_.clear();
    arg_->Text(ctx, scratch_);
    // Leading number of the text, like VAL().
    std::size_t b = scratch_.find_first_not_of(' ');
    if (b == std::string::npos) return 0;
    std::size_t e = b;
    if (e < scratch_.size() && (scratch_[e] == '-' || scratch_[e] == '+')) ++e;
    while (e < scratch_.size() && ((scratch_[e] >= '0' && scratch_[e] <= '9') || scratch_[e] == '.')) ++e;
    double v = 0;
    if (!ParseNumberText(std::string_view(scratch_).substr(b, e - b), v)) return 0;
    return v;
  }

private:
  TNodePtr arg_;
  mutable std::string scratch_;
};

class TCtodFn final : public TExprNode {
public:
  explicit TCtodFn(TNodePtr arg) : TExprNode(etDate, 8), arg_(std::move(arg)) {}
  double Number(const TEvalContext& ctx) const override {
    scratch_.clear();
    arg_->Text(ctx, scratch_);
    int m = 0, d = 0, y = 0;
    char extra = 0;
    if (std::sscanf(scratch_.c_str(), "%d/%d/%d%c", &m, &d, &y, &extra) != 3) return 0;
    if (y < 100) y += y >= 15 ? 1900 : 2000;
    TDateTime dt = 0;
    if (!TryEncodeDate(y, m, d, dt)) return 0;
    return DateToJulian(dt);
  }

private:
  TNodePtr arg_;
  mutable std::string scratch_;
};

class TTodayFn final : public TExprNode {
public:
  TTodayFn() : TExprNode(etDate, 8) {}
  double Number(const TEvalContext&) const override { return DateToJulian(Today()); }
};

class TDeletedFn final : public TExprNode {
public:
  TDeletedFn() : TExprNode(etLogical, 1) {}
  bool Bool(const TEvalContext& ctx) const override { return ctx.Record[0] == '*'; }
};

class TRecNoFn final : public TExprNode {
public:
  TRecNoFn() : TExprNode(etNumber, 8) {}
  double Number(const TEvalContext& ctx) const override { return ctx.RecNo; }
};

class TIifFn final : public TExprNode {
public:
  TIifFn(TNodePtr c, TNodePtr a, TNodePtr b)
      : TExprNode(a->Type(), std::max(a->Width(), b->Width())), c_(std::move(c)), a_(std::move(a)),
        b_(std::move(b)) {}
  void Text(const TEvalContext& ctx, std::string& out) const override {
    (c_->Bool(ctx) ? a_ : b_)->Text(ctx, out);
  }
  double Number(const TEvalContext& ctx) const override { return (c_->Bool(ctx) ? a_ : b_)->Number(ctx); }
  bool Bool(const TEvalContext& ctx) const override { return (c_->Bool(ctx) ? a_ : b_)->Bool(ctx); }

private:
  TNodePtr c_, a_, b_;
};

class TConcat final : public TExprNode {
public:
  // trimJoin: the "-" form, which moves the left side's trailing blanks to the end.
  TConcat(TNodePtr a, TNodePtr b, bool trimJoin)
      : TExprNode(etText, a->Width() + b->Width()), a_(std::move(a)), b_(std::move(b)), trimJoin_(trimJoin) {}
  bool TrimJoin() const { return trimJoin_; }
  const TExprNode* Left() const { return a_.get(); }
  const TExprNode* Right() const { return b_.get(); }
  void Text(const TEvalContext& ctx, std::string& out) const override {
    std::size_t from = out.size();
    a_->Text(ctx, out);
    if (!trimJoin_) {
      b_->Text(ctx, out);
      return;
    }
    std::size_t end = out.size();
    while (end > from && out[end - 1] == ' ') --end;
    std::size_t blanks = out.size() - end;
    out.resize(end);
    b_->Text(ctx, out);
    out.append(blanks, ' ');
  }

private:
  TNodePtr a_, b_;
  bool trimJoin_;
};

class TArith final : public TExprNode {
public:
  TArith(TNodePtr a, TNodePtr b, char op, TExprType result)
      : TExprNode(result, 8), a_(std::move(a)), b_(std::move(b)), op_(op) {}
  double Number(const TEvalContext& ctx) const override {
    double x = a_->Number(ctx), y = b_->Number(ctx);
    switch (op_) {
      case '+': return x + y;
      case '-': return x - y;
      case '*': return x * y;
      case '/': return y == 0 ? 0 : x / y;
    }
    return 0;
  }

private:
  TNodePtr a_, b_;
  char op_;
};

class TNegate final : public TExprNode {
public:
  explicit TNegate(TNodePtr a) : TExprNode(etNumber, 8), a_(std::move(a)) {}
  double Number(const TEvalContext& ctx) const override { return -a_->Number(ctx); }

private:
  TNodePtr a_;
};

enum TRelOp { roEq, roExactEq, roNe, roLt, roLe, roGt, roGe };

bool ApplyRel(TRelOp op, int c) {
  switch (op) {
    case roEq:
    case roExactEq: return c == 0;
    case roNe: return c != 0;
    case roLt: return c < 0;
    case roLe: return c <= 0;
    case roGt: return c > 0;
    case roGe: return c >= 0;
  }
  return false;
}

// Inexact comparison: only as many bytes as the right side has count, the
// left side read as blank-padded.
int CompareInexact(std::string_view l, std::string_view r) {
  std::size_t n = r.size();
  std::size_t common = std::min(n, l.size());
  int c = std::memcmp(l.data(), r.data(), common);
  if (c != 0) return c < 0 ? -1 : 1;
  for (std::size_t i = common; i < n; ++i) {
    auto lc = static_cast<unsigned char>(' ');
    auto rc = static_cast<unsigned char>(r[i]);
    if (lc != rc) return lc < rc ? -1 : 1;
  }
  return 0;
}

int CompareExact(std::string_view l, std::string_view r) {
  int c = l.compare(r);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

class TTextCompare final : public TExprNode {
public:
  TTextCompare(TNodePtr a, TNodePtr b, TRelOp op) : TExprNode(etLogical, 1), a_(std::move(a)), b_(std::move(b)), op_(op) {
    auto* f = dynamic_cast<TFieldText*>(a_.get());
    auto* k = dynamic_cast<TConstText*>(b_.get());
    if (f && k) {
      fieldOffset_ = f->Offset();
      fieldWidth_ = f->Width();
      constant_ = k->Value();
    }
  }
  bool Bool(const TEvalContext& ctx) const override {
    if (fieldOffset_ >= 0) {
      std::string_view l = FieldBytes(ctx, fieldOffset_, fieldWidth_);
      return ApplyRel(op_, op_ == roExactEq ? CompareExact(l, constant_) : CompareInexact(l, constant_));
    }
    l_.clear();
    r_.clear();
    a_->Text(ctx, l_);
    b_->Text(ctx, r_);
    return ApplyRel(op_, op_ == roExactEq ? CompareExact(l_, r_) : CompareInexact(l_, r_));
  }
  void RequiredPrefixes(std::vector<TFieldPrefix>& out) const override {
    if (op_ == roEq && fieldOffset_ >= 0) out.push_back({fieldOffset_, fieldWidth_, constant_});
  }

private:
  TNodePtr a_, b_;
  TRelOp op_;
  int fieldOffset_ = -1, fieldWidth_ = 0;
  std::string constant_;
  mutable std::string l_, r_;
};

class TNumberCompare final : public TExprNode {
public:
  TNumberCompare(TNodePtr a, TNodePtr b, TRelOp op) : TExprNode(etLogical, 1), a_(std::move(a)), b_(std::move(b)), op_(op) {}
  bool Bool(const TEvalContext& ctx) const override {
    double x = a_->Number(ctx), y = b_->Number(ctx);
    return ApplyRel(op_, x < y ? -1 : (x > y ? 1 : 0));
  }

private:
  TNodePtr a_, b_;
  TRelOp op_;
};

class TBoolCompare final : public TExprNode {
public:
  TBoolCompare(TNodePtr a, TNodePtr b, TRelOp op) : TExprNode(etLogical, 1), a_(std::move(a)), b_(std::move(b)), op_(op) {}
  bool Bool(const TEvalContext& ctx) const override {
    bool eq = a_->Bool(ctx) == b_->Bool(ctx);
    return op_ == roNe ? !eq : eq;
  }

private:
  TNodePtr a_, b_;
  TRelOp op_;
};

class TContains final : public TExprNode {
public:
  TContains(TNodePtr a, TNodePtr b) : TExprNode(etLogical, 1), a_(std::move(a)), b_(std::move(b)) {}
  bool Bool(const TEvalContext& ctx) const override {
    l_.clear();
    r_.clear();
    a_->Text(ctx, l_);
    b_->Text(ctx, r_);
    return r_.find(l_) != std::string::npos;
  }

private:
  TNodePtr a_, b_;
  mutable std::string l_, r_;
};

class TLogic final : public TExprNode {
public:
  TLogic(TNodePtr a, TNodePtr b, bool isAnd) : TExprNode(etLogical, 1), a_(std::move(a)), b_(std::move(b)), and_(isAnd) {}
  bool Bool(const TEvalContext& ctx) const override {
    return and_ ? (a_->Bool(ctx) && b_->Bool(ctx)) : (a_->Bool(ctx) || b_->Bool(ctx));
  }
  void RequiredPrefixes(std::vector<TFieldPrefix>& out) const override {
    if (!and_) return;
    a_->RequiredPrefixes(out);
    b_->RequiredPrefixes(out);
  }

private:
  TNodePtr a_, b_;
  bool and_;
};

class TNot final : public TExprNode {
public:
  explicit TNot(TNodePtr a) : TExprNode(etLogical, 1), a_(std::move(a)) {}
  bool Bool(const TEvalContext& ctx) const override { return !a_->Bool(ctx); }

private:
  TNodePtr a_;
};

// ---------------------------------------------------------------- parser

enum TTokKind { tkEnd, tkNumber, tkText, tkIdent, tkOp, tkAnd, tkOr, tkNot, tkTrue, tkFalse };

struct TToken {
  TTokKind kind = tkEnd;
  std::string text;  // operator, identifier (upper-cased) or text constant
  double number = 0;
  std::size_t pos = 0;
};

class TParser {
public:
  TParser(const std::string& utf8, const std::vector<TFieldLayout>& fields)
      : original_(utf8), src_(Utf8ToCp1252(utf8)), fields_(fields) {
    Advance();
  }

  const std::vector<std::pair<int, int>>& Reads() const { return reads_; }

  TNodePtr ParseAll() {
    if (tok_.kind == tkEnd) Fail("the expression is empty");
    TNodePtr n = ParseOr();
    if (tok_.kind != tkEnd) Fail("unexpected \"" + TokenText() + "\"");
    return n;
  }

private:
  [[noreturn]] void Fail(const std::string& why) const {
    const std::string shown = original_.size() > 200 ? original_.substr(0, 200) + "..." : original_;
    throw EDbfExpression("Invalid expression \"" + shown + "\": " + why);
  }

  // The parser recurses into nested parts and the tree it builds is evaluated
  // recursively: nesting and the number of operators are limited so that no
  // text can exhaust the stack.
  static constexpr int kMaxNesting = 64;
  static constexpr int kMaxOperators = 1000;
  void Nest() {
    if (++depth_ > kMaxNesting) Fail("it is nested too deeply (more than 64 levels)");
  }
  void Unnest() { --depth_; }
  void CountOperator() {
    if (++operators_ > kMaxOperators) Fail("it has too many operators (more than 1000)");
  }

  std::string TokenText() const {
    switch (tok_.kind) {
      case tkText: return "'" + tok_.text + "'";
      case tkNumber: return src_.substr(tok_.pos, pos_ - tok_.pos);
      default: return tok_.text;
    }
  }

  static bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  void Advance() {
    while (pos_ < src_.size() && (src_[pos_] == ' ' || src_[pos_] == '\t' || src_[pos_] == '\r' || src_[pos_] == '\n')) ++pos_;
    tok_ = TToken();
    tok_.pos = pos_;
    if (pos_ >= src_.size()) return;
    char c = src_[pos_];
    if (c == '.' && pos_ + 1 < src_.size() && !IsDigit(src_[pos_ + 1])) {
      std::size_t end = src_.find('.', pos_ + 1);
      if (end == std::string::npos || end - pos_ > 5) Fail("unknown operator at \"" + src_.substr(pos_, 8) + "\"");
      std::string word;
      for (std::size_t i = pos_ + 1; i < end; ++i) word.push_back(UpperByte(src_[i]));
      pos_ = end + 1;
      tok_.text = "." + word + ".";
      if (word == "AND") tok_.kind = tkAnd;
      else if (word == "OR") tok_.kind = tkOr;
      else if (word == "NOT") tok_.kind = tkNot;
      else if (word == "T" || word == "Y") tok_.kind = tkTrue;
      else if (word == "F" || word == "N") tok_.kind = tkFalse;
      else Fail("unknown operator \"" + tok_.text + "\"");
      return;
    }
    if (IsDigit(c) || c == '.') {
      std::size_t start = pos_;
      while (pos_ < src_.size() && IsDigit(src_[pos_])) ++pos_;
      if (pos_ < src_.size() && src_[pos_] == '.') {
        ++pos_;
        while (pos_ < src_.size() && IsDigit(src_[pos_])) ++pos_;
      }
      tok_.kind = tkNumber;
      if (!ParseNumberText(std::string_view(src_).substr(start, pos_ - start), tok_.number)) Fail("bad number");
      return;
    }
    if (c == '\'' || c == '"' || c == '[') {
      char close = c == '[' ? ']' : c;
      std::size_t end = src_.find(close, pos_ + 1);
      if (end == std::string::npos) Fail("a text constant is not closed");
      tok_.kind = tkText;
      tok_.text = src_.substr(pos_ + 1, end - pos_ - 1);
      pos_ = end + 1;
      return;
    }
    if (IsIdentStart(c)) {
      std::size_t start = pos_;
      while (pos_ < src_.size() && (IsIdentStart(src_[pos_]) || IsDigit(src_[pos_]))) ++pos_;
      tok_.kind = tkIdent;
      for (std::size_t i = start; i < pos_; ++i) tok_.text.push_back(UpperByte(src_[i]));
      return;
    }
    static const char* const kOps[] = {"==", "<>", "<=", ">=", "!=", "=", "<", ">", "#", "$",
                                       "+",  "-",  "*",  "/",  "(",  ")", ",", "!"};
    for (const char* op : kOps) {
      std::size_t n = std::strlen(op);
      if (src_.compare(pos_, n, op) == 0) {
        tok_.kind = tkOp;
        tok_.text = op;
        pos_ += n;
        if (tok_.text == "!") tok_.kind = tkNot;
        return;
      }
    }
    Fail("unexpected character \"" + std::string(1, c) + "\"");
  }

  bool IsOp(const char* op) const { return tok_.kind == tkOp && tok_.text == op; }

  void Expect(const char* op) {
    if (!IsOp(op)) Fail(std::string("\"") + op + "\" expected");
    Advance();
  }

  void Require(const TNodePtr& n, TExprType t, const char* what) const {
    if (n->Type() != t) {
      static const char* const kNames[] = {"text", "number", "date", "logical"};
      Fail(std::string(what) + " needs a " + kNames[t] + " value");
    }
  }

  TNodePtr ParseOr() {
    TNodePtr left = ParseAnd();
    while (tok_.kind == tkOr) {
      CountOperator();
      Advance();
      TNodePtr right = ParseAnd();
      Require(left, etLogical, ".OR.");
      Require(right, etLogical, ".OR.");
      left = std::make_unique<TLogic>(std::move(left), std::move(right), false);
    }
    return left;
  }

  TNodePtr ParseAnd() {
    TNodePtr left = ParseNot();
    while (tok_.kind == tkAnd) {
      CountOperator();
      Advance();
      TNodePtr right = ParseNot();
      Require(left, etLogical, ".AND.");
      Require(right, etLogical, ".AND.");
      left = std::make_unique<TLogic>(std::move(left), std::move(right), true);
    }
    return left;
  }

  TNodePtr ParseNot() {
    if (tok_.kind == tkNot) {
      CountOperator();
      Nest();
      Advance();
      TNodePtr arg = ParseNot();
      Unnest();
      Require(arg, etLogical, ".NOT.");
      return std::make_unique<TNot>(std::move(arg));
    }
    return ParseRelation();
  }

  TNodePtr ParseRelation() {
    TNodePtr left = ParseAdditive();
    if (tok_.kind != tkOp) return left;
    const std::string op = tok_.text;
    TRelOp rel;
    if (op == "=") rel = roEq;
    else if (op == "==") rel = roExactEq;
    else if (op == "<>" || op == "#" || op == "!=") rel = roNe;
    else if (op == "<") rel = roLt;
    else if (op == "<=") rel = roLe;
    else if (op == ">") rel = roGt;
    else if (op == ">=") rel = roGe;
    else if (op == "$") {
      CountOperator();
      Advance();
      TNodePtr right = ParseAdditive();
      Require(left, etText, "\"$\"");
      Require(right, etText, "\"$\"");
      return std::make_unique<TContains>(std::move(left), std::move(right));
    } else {
      return left;
    }
    CountOperator();
    Advance();
    TNodePtr right = ParseAdditive();
    if (left->Type() != right->Type()) Fail("\"" + op + "\" compares values of different types");
    switch (left->Type()) {
      case etText: return std::make_unique<TTextCompare>(std::move(left), std::move(right), rel);
      case etNumber:
      case etDate: return std::make_unique<TNumberCompare>(std::move(left), std::move(right), rel);
      case etLogical:
        if (rel != roEq && rel != roExactEq && rel != roNe) Fail("logical values can only be compared for equality");
        return std::make_unique<TBoolCompare>(std::move(left), std::move(right), rel);
    }
    return left;
  }

  TNodePtr ParseAdditive() {
    TNodePtr left = ParseMultiplicative();
    while (IsOp("+") || IsOp("-")) {
      CountOperator();
      char op = tok_.text[0];
      Advance();
      TNodePtr right = ParseMultiplicative();
      TExprType a = left->Type(), b = right->Type();
      if (a == etText && b == etText) {
        left = std::make_unique<TConcat>(std::move(left), std::move(right), op == '-');
      } else if (a == etNumber && b == etNumber) {
        left = std::make_unique<TArith>(std::move(left), std::move(right), op, etNumber);
      } else if (a == etDate && b == etNumber) {
        left = std::make_unique<TArith>(std::move(left), std::move(right), op, etDate);
      } else if (a == etNumber && b == etDate && op == '+') {
        left = std::make_unique<TArith>(std::move(left), std::move(right), op, etDate);
      } else if (a == etDate && b == etDate && op == '-') {
        left = std::make_unique<TArith>(std::move(left), std::move(right), op, etNumber);
      } else {
        Fail(std::string("\"") + op + "\" cannot join these values");
      }
    }
    return left;
  }

  TNodePtr ParseMultiplicative() {
    TNodePtr left = ParseUnary();
    while (IsOp("*") || IsOp("/")) {
      CountOperator();
      char op = tok_.text[0];
      Advance();
      TNodePtr right = ParseUnary();
      Require(left, etNumber, std::string(1, op).c_str());
      Require(right, etNumber, std::string(1, op).c_str());
      left = std::make_unique<TArith>(std::move(left), std::move(right), op, etNumber);
    }
    return left;
  }

  TNodePtr ParseUnary() {
    if (IsOp("-")) {
      CountOperator();
      Nest();
      Advance();
      TNodePtr arg = ParseUnary();
      Unnest();
      Require(arg, etNumber, "\"-\"");
      if (auto* k = dynamic_cast<TConstNumber*>(arg.get())) return std::make_unique<TConstNumber>(-k->Value());
      return std::make_unique<TNegate>(std::move(arg));
    }
    if (IsOp("+")) {
      CountOperator();
      Nest();
      Advance();
      TNodePtr arg = ParseUnary();
      Unnest();
      return arg;
    }
    return ParsePrimary();
  }

  std::vector<TNodePtr> ParseArgs() {
    std::vector<TNodePtr> args;
    Expect("(");
    if (IsOp(")")) {
      Advance();
      return args;
    }
    for (;;) {
      args.push_back(ParseOr());
      if (IsOp(",")) {
        Advance();
        continue;
      }
      Expect(")");
      return args;
    }
  }

  int ConstInt(const TNodePtr& n, const std::string& fn) const {
    auto* k = dynamic_cast<TConstNumber*>(n.get());
    if (!k) Fail(fn + "() needs a constant number here");
    double v = k->Value();
    if (v < 0 || v > 255) Fail(fn + "() argument out of range");
    return static_cast<int>(v);
  }

  TNodePtr MakeFunction(const std::string& fn, std::vector<TNodePtr> args) {
    auto count = [&](std::size_t lo, std::size_t hi) {
      if (args.size() < lo || args.size() > hi) Fail(fn + "() has the wrong number of arguments");
    };
    if (fn == "UPPER" || fn == "LOWER") {
      count(1, 1);
      Require(args[0], etText, fn.c_str());
      return std::make_unique<TCaseFn>(std::move(args[0]), fn == "UPPER" ? caseUpper : caseLower);
    }
    if (fn == "TRIM" || fn == "RTRIM" || fn == "LTRIM" || fn == "ALLTRIM") {
      count(1, 1);
      Require(args[0], etText, fn.c_str());
      TTrim t = fn == "LTRIM" ? trimLeft : (fn == "ALLTRIM" ? trimBoth : trimRight);
      return std::make_unique<TTrimFn>(std::move(args[0]), t);
    }
    if (fn == "SUBSTR") {
      count(2, 3);
      Require(args[0], etText, fn.c_str());
      Require(args[1], etNumber, fn.c_str());
      int width = args[0]->Width();
      if (auto* k = dynamic_cast<TConstNumber*>(args[1].get())) {
        width = static_cast<int>(std::max<long long>(0, width - std::max<long long>(0, ClampCount(k->Value()) - 1)));
      }
      TNodePtr len;
      if (args.size() == 3) {
        Require(args[2], etNumber, fn.c_str());
        if (auto* k = dynamic_cast<TConstNumber*>(args[2].get())) {
          width = static_cast<int>(std::min<long long>(width, std::max<long long>(0, ClampCount(k->Value()))));
        }
        len = std::move(args[2]);
      }
      return std::make_unique<TSubstrFn>(std::move(args[0]), std::move(args[1]), std::move(len), false, width);
    }
    if (fn == "LEFT" || fn == "RIGHT") {
      count(2, 2);
      Require(args[0], etText, fn.c_str());
      Require(args[1], etNumber, fn.c_str());
      int width = args[0]->Width();
      if (auto* k = dynamic_cast<TConstNumber*>(args[1].get())) {
        width = static_cast<int>(std::min<long long>(width, std::max<long long>(0, ClampCount(k->Value()))));
      }
      if (fn == "LEFT") {
        return std::make_unique<TSubstrFn>(std::move(args[0]), std::make_unique<TConstNumber>(1), std::move(args[1]), false, width);
      }
      return std::make_unique<TSubstrFn>(std::move(args[0]), nullptr, std::move(args[1]), true, width);
    }
    if (fn == "DTOS" || fn == "DTOC") {
      count(1, 1);
      Require(args[0], etDate, fn.c_str());
      if (fn == "DTOS") return std::make_unique<TDtosFn>(std::move(args[0]));
      return std::make_unique<TDtocFn>(std::move(args[0]));
    }
    if (fn == "STR") {
      count(1, 3);
      Require(args[0], etNumber, fn.c_str());
      int width = args.size() > 1 ? ConstInt(args[1], fn) : 10;
      int decimals = args.size() > 2 ? ConstInt(args[2], fn) : 0;
      if (width < 1) Fail("STR() width must be at least 1");
      return std::make_unique<TStrFn>(std::move(args[0]), width, decimals);
    }
    if (fn == "VAL") {
      count(1, 1);
      Require(args[0], etText, fn.c_str());
      return std::make_unique<TValFn>(std::move(args[0]));
    }
    if (fn == "CTOD") {
      count(1, 1);
      Require(args[0], etText, fn.c_str());
      return std::make_unique<TCtodFn>(std::move(args[0]));
    }
    if (fn == "DATE") {
      count(0, 0);
      return std::make_unique<TTodayFn>();
    }
    if (fn == "DELETED") {
      count(0, 0);
      reads_.emplace_back(0, 1);
      return std::make_unique<TDeletedFn>();
    }
    if (fn == "RECNO") {
      count(0, 0);
      return std::make_unique<TRecNoFn>();
    }
    if (fn == "IIF") {
      count(3, 3);
      Require(args[0], etLogical, fn.c_str());
      if (args[1]->Type() != args[2]->Type()) Fail("IIF() needs two values of one type");
      return std::make_unique<TIifFn>(std::move(args[0]), std::move(args[1]), std::move(args[2]));
    }
    Fail("unknown function " + fn + "()");
  }

  TNodePtr MakeField(const std::string& name) {
    for (const auto& f : fields_) {
      std::string upper;
      for (char c : f.Name) upper.push_back(UpperByte(c));
      if (upper != name) continue;
      reads_.emplace_back(f.Offset, f.Type == 'D' ? 8 : f.Type == 'L' ? 1 : f.Width);
      switch (f.Type) {
        case 'C': return std::make_unique<TFieldText>(f.Offset, f.Width);
        case 'N':
        case 'F': return std::make_unique<TFieldNumber>(f.Offset, f.Width, false);
        case 'I': return std::make_unique<TFieldNumber>(f.Offset, f.Width, true);
        case 'D': return std::make_unique<TFieldDate>(f.Offset);
        case 'L': return std::make_unique<TFieldLogical>(f.Offset);
        default: Fail("field " + name + " of type " + std::string(1, f.Type) + " cannot be used in an expression");
      }
    }
    Fail("unknown field " + name);
  }

  TNodePtr ParsePrimary() {
    switch (tok_.kind) {
      case tkNumber: {
        double v = tok_.number;
        Advance();
        return std::make_unique<TConstNumber>(v);
      }
      case tkText: {
        std::string v = tok_.text;
        Advance();
        return std::make_unique<TConstText>(std::move(v));
      }
      case tkTrue:
      case tkFalse: {
        bool v = tok_.kind == tkTrue;
        Advance();
        return std::make_unique<TConstBool>(v);
      }
      case tkIdent: {
        std::string name = tok_.text;
        Advance();
        if (IsOp("(")) {
          Nest();
          auto args = ParseArgs();
          Unnest();
          return MakeFunction(name, std::move(args));
        }
        return MakeField(name);
      }
      case tkOp:
        if (tok_.text == "(") {
          Nest();
          Advance();
          TNodePtr inner = ParseOr();
          Expect(")");
          Unnest();
          return inner;
        }
        break;
      default: break;
    }
    if (tok_.kind == tkEnd) Fail("the expression ends too early");
    Fail("unexpected \"" + TokenText() + "\"");
  }

  std::string original_;
  std::string src_;
  const std::vector<TFieldLayout>& fields_;
  std::size_t pos_ = 0;
  TToken tok_;
  int depth_ = 0;
  int operators_ = 0;
  std::vector<std::pair<int, int>> reads_;
};

}  // namespace

// ---------------------------------------------------------------- TExpression

TExpression::TExpression(const std::string& text, const std::vector<TFieldLayout>& fields) : text_(text) {
  TParser parser(text, fields);
  root_ = parser.ParseAll();
  reads_ = parser.Reads();
}

TExpression::~TExpression() = default;

TExprType TExpression::Type() const { return root_->Type(); }
int TExpression::Width() const { return root_->Width(); }
bool TExpression::EvalBool(const TEvalContext& ctx) const { return root_->Bool(ctx); }
double TExpression::EvalNumber(const TEvalContext& ctx) const { return root_->Number(ctx); }
std::vector<TFieldPrefix> TExpression::RequiredPrefixes() const {
  std::vector<TFieldPrefix> out;
  if (root_->Type() == etLogical) root_->RequiredPrefixes(out);
  return out;
}
void TExpression::EvalText(const TEvalContext& ctx, std::string& out) const { root_->Text(ctx, out); }

namespace {

// Appends the fields a text key is made of, when it is made of nothing else
// (fields, UPPER() of fields, joined with +); false otherwise.
template <class Segment>
bool KeySegments(const TExprNode* node, bool upper, std::vector<Segment>& out) {
  if (const auto* f = dynamic_cast<const TFieldText*>(node)) {
    out.push_back(Segment{f->Offset(), f->Width(), upper});
    return true;
  }
  if (const auto* c = dynamic_cast<const TCaseFn*>(node)) {
    if (c->Case() != caseUpper) return false;
    return KeySegments(c->Arg(), true, out);
  }
  if (const auto* j = dynamic_cast<const TConcat*>(node)) {
    if (j->TrimJoin()) return false;
    return KeySegments(j->Left(), upper, out) && KeySegments(j->Right(), upper, out);
  }
  return false;
}

}  // namespace

TKeyBuilder::TKeyBuilder(const std::string& expression, const std::vector<TFieldLayout>& fields)
    : expr_(expression, fields) {
  switch (expr_.Type()) {
    case etText: {
      keyLength_ = expr_.Width();
      if (keyLength_ < 1) throw EDbfExpression("Invalid key expression \"" + expression + "\": the key is empty");
      if (keyLength_ > kMaxKeyLength) {
        throw EDbfExpression("Invalid key expression \"" + expression + "\": the key is longer than " +
                             std::to_string(kMaxKeyLength) + " characters");
      }
      int width = 0;
      if (KeySegments(expr_.Root(), false, segments_)) {
        for (const TSegment& s : segments_) width += s.Width;
      }
      if (width != keyLength_) segments_.clear();
      break;
    }
    case etNumber:
    case etDate: keyLength_ = 8; break;
    case etLogical: keyLength_ = 1; break;
  }
}

bool TKeyBuilder::Matches(const TEvalContext& ctx, const char* key) const {
  if (segments_.empty()) {
    Build(ctx, scratch_);
    return std::memcmp(scratch_.data(), key, static_cast<std::size_t>(keyLength_)) == 0;
  }
  for (const TSegment& s : segments_) {
    const char* field = ctx.Record + s.Offset;
    if (!s.Upper) {
      if (std::memcmp(field, key, static_cast<std::size_t>(s.Width)) != 0) return false;
    } else {
      for (int i = 0; i < s.Width; ++i)
        if (UpperByte(field[i]) != key[i]) return false;
    }
    key += s.Width;
  }
  return true;
}

namespace {

// Whether n bytes are all c (eight at a time: padded fields end in long runs).
bool AllBytes(const char* p, std::size_t n, char c) {
  std::uint64_t run;
  std::memset(&run, c, sizeof run);
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if (w != run) return false;
  }
  for (; n > 0; ++p, --n)
    if (*p != c) return false;
  return true;
}

}  // namespace

bool TKeyBuilder::IsPlainField(int& offset, int& width) const {
  if (segments_.size() != 1 || segments_[0].Upper) return false;
  offset = segments_[0].Offset;
  width = segments_[0].Width;
  return true;
}

bool TKeyBuilder::Matches(const TEvalContext& ctx, std::string_view held) const {
  const char trail = TrailByte();
  if (segments_.empty()) {
    Build(ctx, scratch_);
    const std::size_t n = std::min(held.size(), scratch_.size());
    if (held.size() > scratch_.size() || std::memcmp(scratch_.data(), held.data(), n) != 0) return false;
    for (std::size_t i = n; i < scratch_.size(); ++i)
      if (scratch_[i] != trail) return false;
    return true;
  }
  // Field bytes past the held part must all be the pad byte (a blank,
  // which upper case leaves as it is).
  std::size_t at = 0;
  for (const TSegment& s : segments_) {
    const char* field = ctx.Record + s.Offset;
    const std::size_t w = static_cast<std::size_t>(s.Width);
    const std::size_t inHeld = at < held.size() ? std::min(w, held.size() - at) : 0;
    if (!s.Upper) {
      if (inHeld && std::memcmp(field, held.data() + at, inHeld) != 0) return false;
    } else {
      for (std::size_t i = 0; i < inHeld; ++i)
        if (UpperByte(field[i]) != held[at + i]) return false;
    }
    if (!AllBytes(field + inHeld, w - inHeld, trail)) return false;
    at += w;
  }
  return at >= held.size();
}

void TKeyBuilder::Build(const TEvalContext& ctx, std::string& key) const {
  switch (expr_.Type()) {
    case etText:
      key.clear();
      expr_.EvalText(ctx, key);
      key.resize(static_cast<std::size_t>(keyLength_), ' ');
      return;
    case etNumber:
    case etDate: {
      char buf[8];
      EncodeNumberKey(expr_.EvalNumber(ctx), buf);
      key.assign(buf, 8);
      return;
    }
    case etLogical: key.assign(1, expr_.EvalBool(ctx) ? 'T' : 'F'); return;
  }
}

}  // namespace dbf
}  // namespace mivo::platform
