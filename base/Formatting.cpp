#include "base/Formatting.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <vector>

#include "base/Exception.h"

namespace mivo {

const TFormatSettings& TFormatSettings::Default() {
  static const TFormatSettings s;
  return s;
}

const TFormatSettings& TFormatSettings::Invariant() {
  static const TFormatSettings s = [] {
    TFormatSettings f;
    f.ThousandSeparator = '\0';
    f.DateSeparator = '-';
    f.ShortDateFormat = "yyyy-mm-dd";
    f.LongDateFormat = "yyyy-mm-dd";
    f.ShortTimeFormat = "hh:nn";
    f.LongTimeFormat = "hh:nn:ss";
    return f;
  }();
  return s;
}

namespace {
// printf reads LC_NUMERIC, which a Qt application sets from the environment;
// texts made here always use '.'.
locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c;
}
}  // namespace

std::string Format(const char* fmt, ...) {
  locale_t previous = uselocale(CLocale());
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<std::size_t>(n));
    std::vsnprintf(out.data(), out.size() + 1, fmt, ap2);
  }
  va_end(ap2);
  uselocale(previous);
  return out;
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

bool TryStrToInt(std::string_view text, std::int64_t& out) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  std::size_t i = 0;
  bool neg = false;
  if (t[0] == '+' || t[0] == '-') {
    neg = t[0] == '-';
    i = 1;
  }
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= t.size()) return false;
  unsigned long long v = 0;
  for (; i < t.size(); ++i) {
    int d;
    char c = t[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    if (v > (~0ull - d) / base) return false;
    v = v * base + d;
  }
  if (base == 10 && v > (neg ? 9223372036854775808ull : 9223372036854775807ull)) return false;
  out = neg ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
  return true;
}

std::int64_t StrToInt(std::string_view text) {
  std::int64_t v;
  if (!TryStrToInt(text, v)) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return v;
}

std::int64_t StrToIntDef(std::string_view text, std::int64_t def) {
  std::int64_t v;
  return TryStrToInt(text, v) ? v : def;
}

// ---------------------------------------------------------------------------
// Floats

namespace {

// A float as decimal digits: value = 0.<digits> x 10^exponent; no trailing
// zeros; empty digits for zero.
struct DecimalRec {
  bool negative = false;
  int exponent = 0;
  std::string digits;
};

bool IsSpecial(double v) { return std::isnan(v) || std::isinf(v); }

std::string SpecialText(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// Rounds half away from zero to at most `precision` significant digits and at
// most `decimals` digits after the point, from the value's 18 leading digits.
DecimalRec ToDecimal(double v, int precision, int decimals) {
  DecimalRec r;
  r.negative = std::signbit(v);
  double a = std::fabs(v);
  if (a == 0) return r;
  precision = std::clamp(precision, 1, 18);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
  std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t e = text.find('e');
  std::string s;
  s.reserve(18);
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') s.push_back(text[i]);
  int exp10 = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exp10);
  r.exponent = exp10 + 1;
  long keep = std::min<long>(precision, static_cast<long>(r.exponent) + decimals);
  if (keep < 0) {
    r.exponent = 0;
    return r;
  }
  if (keep == 0) {
    if (s[0] >= '5') {
      r.digits = "1";
      r.exponent += 1;
    } else {
      r.exponent = 0;
    }
    return r;
  }
  if (keep < static_cast<long>(s.size())) {
    bool up = s[static_cast<std::size_t>(keep)] >= '5';
    s.resize(static_cast<std::size_t>(keep));
    if (up) {
      int i = static_cast<int>(keep) - 1;
      while (i >= 0 && s[i] == '9') s[i--] = '0';
      if (i < 0) {
        s.insert(s.begin(), '1');
        s.pop_back();
        r.exponent += 1;
      } else {
        ++s[i];
      }
    }
  }
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (s.empty()) r.exponent = 0;
  r.digits = std::move(s);
  return r;
}

void AppendExponent(std::string& out, int exp, bool alwaysSign, int minDigits) {
  if (exp < 0) out.push_back('-');
  else if (alwaysSign) out.push_back('+');
  std::string d = std::to_string(exp < 0 ? -exp : exp);
  if (static_cast<int>(d.size()) < minDigits) out.append(static_cast<std::size_t>(minDigits) - d.size(), '0');
  out += d;
}

// Integer digits with the thousands separator every three digits.
void AppendGrouped(std::string& out, std::string_view digits, char sep) {
  for (std::size_t i = 0; i < digits.size(); ++i) {
    out.push_back(digits[i]);
    std::size_t rest = digits.size() - i - 1;
    if (sep && rest > 0 && rest % 3 == 0) out.push_back(sep);
  }
}

std::string GeneralText(const DecimalRec& d, int precision, int expDigits, const TFormatSettings& fs) {
  if (d.digits.empty()) return "0";
  std::string out;
  if (d.negative) out.push_back('-');
  const int n = static_cast<int>(d.digits.size());
  if (d.exponent > precision || d.exponent < -3) {
    out.push_back(d.digits[0]);
    if (n > 1) {
      out.push_back(fs.DecimalSeparator);
      out.append(d.digits, 1);
    }
    out.push_back('E');
    AppendExponent(out, d.exponent - 1, false, std::clamp(expDigits, 0, 4));
    return out;
  }
  if (d.exponent <= 0) {
    out.push_back('0');
    out.push_back(fs.DecimalSeparator);
    out.append(static_cast<std::size_t>(-d.exponent), '0');
    out += d.digits;
  } else if (n <= d.exponent) {
    out += d.digits;
    out.append(static_cast<std::size_t>(d.exponent - n), '0');
  } else {
    out.append(d.digits, 0, static_cast<std::size_t>(d.exponent));
    out.push_back(fs.DecimalSeparator);
    out.append(d.digits, static_cast<std::size_t>(d.exponent));
  }
  return out;
}

std::string ExponentText(double value, int precision, int expDigits, const TFormatSettings& fs) {
  precision = std::clamp(precision, 1, 18);
  DecimalRec d = ToDecimal(value, precision, 9999);
  std::string digits = d.digits;
  digits.resize(static_cast<std::size_t>(precision), '0');
  std::string out;
  if (d.negative && !d.digits.empty()) out.push_back('-');
  out.push_back(digits[0]);
  if (precision > 1) {
    out.push_back(fs.DecimalSeparator);
    out.append(digits, 1);
  }
  out.push_back('E');
  AppendExponent(out, d.digits.empty() ? 0 : d.exponent - 1, true, std::clamp(expDigits, 0, 4));
  return out;
}

// Integer and fraction digits of a fixed-point rendering with `decimals` places.
void FixedParts(const DecimalRec& d, std::string& intPart, std::string& frac, int decimals) {
  intPart.clear();
  frac.clear();
  const int n = static_cast<int>(d.digits.size());
  if (d.exponent > 0) {
    intPart.assign(d.digits, 0, static_cast<std::size_t>(std::min(n, d.exponent)));
    if (n < d.exponent) intPart.append(static_cast<std::size_t>(d.exponent - n), '0');
    if (n > d.exponent) frac.assign(d.digits, static_cast<std::size_t>(d.exponent));
  } else if (n > 0) {
    frac.assign(static_cast<std::size_t>(-d.exponent), '0');
    frac += d.digits;
  }
  if (static_cast<int>(frac.size()) < decimals) frac.append(static_cast<std::size_t>(decimals) - frac.size(), '0');
}

std::string CurrencyText(const std::string& number, bool negative, const TFormatSettings& fs) {
  const std::string& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1: return number + c;
      case 2: return c + " " + number;
      case 3: return number + " " + c;
      default: return c + number;
    }
  }
  switch (fs.NegCurrFormat) {
    case 0: return "(" + c + number + ")";
    case 2: return c + "-" + number;
    case 3: return c + number + "-";
    case 4: return "(" + number + c + ")";
    case 5: return "-" + number + c;
    case 6: return number + "-" + c;
    case 7: return number + c + "-";
    case 8: return "-" + number + " " + c;
    case 9: return "-" + c + " " + number;
    case 10: return number + " " + c + "-";
    case 11: return c + " " + number + "-";
    case 12: return c + " -" + number;
    case 13: return number + "- " + c;
    case 14: return "(" + c + " " + number + ")";
    case 15: return "(" + number + " " + c + ")";
    default: return "-" + c + number;
  }
}

// --- FormatFloat pictures ---

struct Picture {
  int digitCount = 0;    // '0' and '#' placeholders (exponent digits excluded)
  int decimalIndex = -1; // placeholders before the decimal point
  int minInt = 0;        // integer digits always shown
  int minDec = 0;        // fraction digits always shown
  bool thousands = false;
  bool scientific = false;
};

// Splits at ';' outside quotes; at most three sections.
std::vector<std::string_view> SplitSections(std::string_view f) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      out.push_back(f.substr(start, i - start));
      start = i + 1;
      if (out.size() == 2) break;
    }
  }
  out.push_back(f.substr(start));
  if (out.size() > 3) out.resize(3);
  return out;
}

Picture ScanPicture(std::string_view s, const TFormatSettings& fs) {
  Picture p;
  int firstZero = -1, lastZero = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    switch (c) {
      case '\'':
      case '"': {
        std::size_t j = s.find(c, i + 1);
        i = j == std::string_view::npos ? s.size() : j;
        break;
      }
      case '#':
        ++p.digitCount;
        break;
      case '0':
        if (firstZero < 0) firstZero = p.digitCount;
        ++p.digitCount;
        lastZero = p.digitCount;
        break;
      case '.':
        if (p.decimalIndex < 0) p.decimalIndex = p.digitCount;
        break;
      case ',':
        p.thousands = fs.ThousandSeparator != '\0';
        break;
      case 'e':
      case 'E':
        if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
          p.scientific = true;
          i += 2;
          while (i < s.size() && s[i] == '0') ++i;
          --i;
        }
        break;
      default:
        break;
    }
  }
  if (p.decimalIndex < 0) p.decimalIndex = p.digitCount;
  p.minDec = std::max(0, lastZero - p.decimalIndex);
  p.minInt = firstZero < 0 ? 0 : std::max(0, p.decimalIndex - firstZero);
  return p;
}

struct PictureDigits {
  std::string intPart;
  std::string frac;
  int exponent = 0;  // shown exponent (scientific pictures)
  bool zero = true;  // the value rounds to zero under this picture
};

PictureDigits RoundForPicture(double a, const Picture& p) {
  PictureDigits r;
  if (p.scientific) {
    DecimalRec d = ToDecimal(a, std::max(1, p.digitCount), 9999);
    r.zero = d.digits.empty();
    if (r.zero) {
      r.intPart.assign(static_cast<std::size_t>(std::max(1, p.minInt)), '0');
    } else {
      r.exponent = d.exponent - p.decimalIndex;
      std::string digits = d.digits;
      if (static_cast<int>(digits.size()) < p.decimalIndex)
        digits.append(static_cast<std::size_t>(p.decimalIndex) - digits.size(), '0');
      r.intPart = digits.substr(0, static_cast<std::size_t>(p.decimalIndex));
      r.frac = digits.substr(static_cast<std::size_t>(p.decimalIndex));
    }
    if (static_cast<int>(r.frac.size()) < p.minDec) r.frac.append(static_cast<std::size_t>(p.minDec) - r.frac.size(), '0');
    return r;
  }
  DecimalRec d = ToDecimal(a, 15, p.digitCount - p.decimalIndex);
  r.zero = d.digits.empty();
  FixedParts(d, r.intPart, r.frac, p.minDec);
  if (static_cast<int>(r.intPart.size()) < p.minInt)
    r.intPart.insert(0, static_cast<std::size_t>(p.minInt) - r.intPart.size(), '0');
  return r;
}

void ApplyPicture(std::string& out, std::string_view s, const Picture& p, const PictureDigits& d,
                  const TFormatSettings& fs) {
  const char sep = p.thousands && !p.scientific ? fs.ThousandSeparator : '\0';
  const int len = static_cast<int>(d.intPart.size());
  const int offset = len - p.decimalIndex;  // integer digits beyond the placeholders
  int k = 0, fracPos = 0;
  bool pointSeen = false, intDone = false;
  auto emitIntFrom = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      out.push_back(d.intPart[static_cast<std::size_t>(i)]);
      int rest = len - i - 1;
      if (sep && rest > 0 && rest % 3 == 0) out.push_back(sep);
    }
  };
  auto flushIntegers = [&] {
    if (!intDone && p.decimalIndex == 0) emitIntFrom(0, len);
    intDone = true;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    switch (c) {
      case '\'':
      case '"': {
        std::size_t j = s.find(c, i + 1);
        std::size_t end = j == std::string_view::npos ? s.size() : j;
        out.append(s.substr(i + 1, end - i - 1));
        i = end;
        break;
      }
      case '#':
      case '0':
        if (k < p.decimalIndex) {
          int pos = k + offset;
          if (k == 0 && offset > 0) emitIntFrom(0, pos + 1);
          else if (pos >= 0) emitIntFrom(pos, pos + 1);
          ++k;
          if (k == p.decimalIndex) intDone = true;
        } else {
          flushIntegers();
          if (fracPos < static_cast<int>(d.frac.size())) out.push_back(d.frac[static_cast<std::size_t>(fracPos)]);
          ++fracPos;
        }
        break;
      case '.':
        if (!pointSeen) {
          pointSeen = true;
          flushIntegers();
          if (!d.frac.empty()) out.push_back(fs.DecimalSeparator);
        }
        break;
      case ',':
        break;
      case 'e':
      case 'E':
        if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
          flushIntegers();
          out.push_back(c);
          bool always = s[i + 1] == '+';
          i += 2;
          int zeros = 0;
          while (i < s.size() && s[i] == '0') ++zeros, ++i;
          --i;
          AppendExponent(out, d.exponent, always, std::clamp(zeros, 1, 4));
        } else {
          out.push_back(c);
        }
        break;
      default:
        out.push_back(c);
        break;
    }
  }
  flushIntegers();
}

}  // namespace

std::string FloatToStr(double value, const TFormatSettings& fs) { return FloatToStrF(value, ffGeneral, 15, 0, fs); }

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  if (IsSpecial(value)) return SpecialText(value);
  precision = std::clamp(precision, 1, 18);
  switch (format) {
    case ffGeneral:
      return GeneralText(ToDecimal(value, precision, 9999), precision, digits, fs);
    case ffExponent:
      return ExponentText(value, precision, digits, fs);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      digits = std::clamp(digits, 0, 18);
      DecimalRec d = ToDecimal(value, precision, digits);
      if (d.exponent > precision) return GeneralText(ToDecimal(value, precision, 9999), precision, 0, fs);
      std::string intPart, frac, number;
      FixedParts(d, intPart, frac, digits);
      if (intPart.empty()) intPart = "0";
      if (format == ffFixed) number = intPart;
      else AppendGrouped(number, intPart, fs.ThousandSeparator);
      if (digits > 0) {
        number.push_back(fs.DecimalSeparator);
        number += frac;
      }
      const bool negative = d.negative && !d.digits.empty();
      if (format == ffCurrency) return CurrencyText(number, negative, fs);
      return negative ? "-" + number : number;
    }
  }
  return FloatToStr(value, fs);
}

std::string FormatFloat(std::string_view format, double value, const TFormatSettings& fs) {
  if (IsSpecial(value)) return SpecialText(value);
  if (format.empty()) return FloatToStr(value, fs);
  std::vector<std::string_view> sections = SplitSections(format);
  auto has = [&](std::size_t i) { return i < sections.size() && !sections[i].empty(); };
  std::size_t sec = 0;
  if (value < 0 && has(1)) sec = 1;
  else if (value == 0 && has(2)) sec = 2;
  const double a = std::fabs(value);
  Picture p = ScanPicture(sections[sec], fs);
  PictureDigits d = RoundForPicture(a, p);
  if (d.zero && value != 0 && sec != 2) {
    // Rounds to zero: the zero section (or the positive one, unsigned) shows it.
    sec = has(2) ? 2 : 0;
    p = ScanPicture(sections[sec], fs);
    d = RoundForPicture(sec == 2 ? 0.0 : a, p);
  }
  std::string out;
  if (value < 0 && sec == 0 && !d.zero) out.push_back('-');
  ApplyPicture(out, sections[sec], p, d, fs);
  return out;
}

bool TryStrToFloat(std::string_view text, double& out, const TFormatSettings& fs) {
  std::string t = Trim(text);
  std::string s;
  s.reserve(t.size());
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') s.push_back('-');
    ++i;
  }
  int mantissa = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') s.push_back(t[i++]), ++mantissa;
  if (i < t.size() && t[i] == fs.DecimalSeparator) {
    s.push_back('.');
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') s.push_back(t[i++]), ++mantissa;
  }
  if (mantissa == 0) return false;
  bool negExp = false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    s.push_back('e');
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
      negExp = t[i] == '-';
      if (negExp) s.push_back('-');
      ++i;
    }
    int expDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') s.push_back(t[i++]), ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != t.size()) return false;
  double v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    if (!negExp) return false;  // overflow
    v = 0;                      // underflow reads as zero
  } else if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
    return false;
  }
  out = v;
  return true;
}

double StrToFloat(std::string_view text, const TFormatSettings& fs) {
  double v;
  if (!TryStrToFloat(text, v, fs)) throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return v;
}

double StrToFloatDef(std::string_view text, double def, const TFormatSettings& fs) {
  double v;
  return TryStrToFloat(text, v, fs) ? v : def;
}

// ---------------------------------------------------------------------------
// Dates and times

namespace {

void AppendNumber(std::string& out, int value, int minDigits) {
  std::string d = std::to_string(value);
  if (static_cast<int>(d.size()) < minDigits) out.append(static_cast<std::size_t>(minDigits) - d.size(), '0');
  out += d;
}

bool StartsWithNoCase(std::string_view s, std::size_t pos, std::string_view what) {
  return s.size() - pos >= what.size() && SameText(s.substr(pos, what.size()), what);
}

struct DateParts {
  int year, month, day, hour, min, sec, msec, dow;
};

void AppendDateTime(std::string& out, std::string_view f, const DateParts& p, const TFormatSettings& fs, int depth) {
  if (depth > 2) return;
  char last = 0;
  std::size_t i = 0;
  while (i < f.size()) {
    const char starter = f[i];
    char token = starter >= 'a' && starter <= 'z' ? static_cast<char>(starter - 32) : starter;
    std::size_t count = 1;
    while (i + count < f.size() && f[i + count] == starter) ++count;
    if (token >= 'A' && token <= 'Z') {
      if (token == 'M' && last == 'H') token = 'N';
      last = token;
    }
    switch (token) {
      case 'Y':
        if (count <= 2) AppendNumber(out, p.year % 100, 2);
        else AppendNumber(out, p.year, 4);
        break;
      case 'M':
        if (count <= 2) AppendNumber(out, p.month, static_cast<int>(count));
        else if (p.month >= 1 && p.month <= 12)
          out += count == 3 ? fs.ShortMonthNames[p.month - 1] : fs.LongMonthNames[p.month - 1];
        break;
      case 'D':
        if (count <= 2) AppendNumber(out, p.day, static_cast<int>(count));
        else if (count == 3) out += fs.ShortDayNames[p.dow - 1];
        else if (count == 4) out += fs.LongDayNames[p.dow - 1];
        else AppendDateTime(out, count == 5 ? fs.ShortDateFormat : fs.LongDateFormat, p, fs, depth + 1);
        break;
      case 'H': {
        // 12-hour clock when an am/pm specifier follows before the next hour.
        bool twelve = false, quoted = false;
        for (std::size_t j = i + count; j < f.size(); ++j) {
          char c = f[j];
          if (c == '\'' || c == '"') quoted = !quoted;
          else if (!quoted && (c == 'a' || c == 'A')) {
            twelve = StartsWithNoCase(f, j, "AM/PM") || StartsWithNoCase(f, j, "A/P") || StartsWithNoCase(f, j, "AMPM");
            break;
          } else if (c == 'h' || c == 'H') {
            break;
          }
        }
        int h = p.hour;
        if (twelve) {
          h %= 12;
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, count >= 2 ? 2 : 1);
        break;
      }
      case 'N':
        AppendNumber(out, p.min, count >= 2 ? 2 : 1);
        break;
      case 'S':
        AppendNumber(out, p.sec, count >= 2 ? 2 : 1);
        break;
      case 'Z':
        AppendNumber(out, p.msec, count >= 3 ? 3 : 1);
        break;
      case 'T':
        AppendDateTime(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, fs, depth + 1);
        break;
      case 'C':
        AppendDateTime(out, fs.ShortDateFormat, p, fs, depth + 1);
        if (p.hour || p.min || p.sec) {
          out.push_back(' ');
          AppendDateTime(out, fs.LongTimeFormat, p, fs, depth + 1);
        }
        break;
      case 'A': {
        const bool pm = p.hour >= 12;
        count = 1;
        if (StartsWithNoCase(f, i, "AM/PM")) {
          out.append(f.substr(i + (pm ? 3 : 0), 2));
          count = 5;
        } else if (StartsWithNoCase(f, i, "A/P")) {
          out.push_back(f[i + (pm ? 2 : 0)]);
          count = 3;
        } else if (StartsWithNoCase(f, i, "AMPM")) {
          out += pm ? fs.TimePMString : fs.TimeAMString;
          count = 4;
        } else {
          out.push_back(starter);
        }
        break;
      }
      case '/':
        count = 1;
        out.push_back(fs.DateSeparator);
        break;
      case ':':
        count = 1;
        out.push_back(fs.TimeSeparator);
        break;
      case '\'':
      case '"': {
        std::size_t j = f.find(starter, i + 1);
        std::size_t end = j == std::string_view::npos ? f.size() : j;
        out.append(f.substr(i + 1, end - i - 1));
        count = end - i + (j == std::string_view::npos ? 0 : 1);
        break;
      }
      default:
        out.append(f.substr(i, count));
        break;
    }
    i += count;
  }
}

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs) {
  DateParts p{};
  DecodeDateTime(dt, p.year, p.month, p.day, p.hour, p.min, p.sec, p.msec);
  p.dow = DayOfWeek(dt);
  std::string out;
  AppendDateTime(out, format.empty() ? std::string_view("c") : format, p, fs, 0);
  return out;
}

std::string DateToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime("ddddd", dt, fs); }
std::string TimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime("tt", dt, fs); }
std::string DateTimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime("c", dt, fs); }

namespace {

struct Scanner {
  std::string_view s;
  std::size_t pos = 0;

  void Blanks() {
    while (pos < s.size() && s[pos] == ' ') ++pos;
  }
  bool Number(int& n, int& digits) {
    Blanks();
    std::size_t i = pos;
    int v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 1000) v = v * 10 + (s[i++] - '0');
    if (i == pos) return false;
    digits = static_cast<int>(i - pos);
    pos = i;
    n = v;
    return true;
  }
  bool Char(char c) {
    Blanks();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  bool Text(std::string_view t) {
    Blanks();
    if (!t.empty() && StartsWithNoCase(s, pos, t)) {
      pos += t.size();
      return true;
    }
    return false;
  }
  bool AtEnd() {
    Blanks();
    return pos >= s.size();
  }
};

enum DateOrder { doMDY, doDMY, doYMD };

DateOrder GetDateOrder(std::string_view f) {
  for (char c : f) {
    switch (c) {
      case 'd': case 'D': return doDMY;
      case 'm': case 'M': return doMDY;
      case 'y': case 'Y': return doYMD;
      default: break;
    }
  }
  return doMDY;
}

bool ScanDate(Scanner& sc, TDateTime& out, const TFormatSettings& fs) {
  int n1, n2, n3, l1, l2, l3 = 0;
  if (!(sc.Number(n1, l1) && sc.Char(fs.DateSeparator) && sc.Number(n2, l2))) return false;
  const DateOrder order = GetDateOrder(fs.ShortDateFormat);
  int y, m, d, yearDigits;
  const int currentYear = YearOf(Now());
  if (sc.Char(fs.DateSeparator)) {
    if (!sc.Number(n3, l3)) return false;
    switch (order) {
      case doMDY: y = n3, yearDigits = l3, m = n1, d = n2; break;
      case doDMY: y = n3, yearDigits = l3, m = n2, d = n1; break;
      default: y = n1, yearDigits = l1, m = n2, d = n3; break;
    }
    if (yearDigits <= 2) {
      const int base = currentYear - fs.TwoDigitYearCenturyWindow;
      y += base / 100 * 100;
      if (fs.TwoDigitYearCenturyWindow > 0 && y < base) y += 100;
    }
  } else {
    y = currentYear;
    if (order == doDMY) d = n1, m = n2;
    else m = n1, d = n2;
  }
  return TryEncodeDate(y, m, d, out);
}

bool ScanTime(Scanner& sc, TDateTime& out, const TFormatSettings& fs) {
  int base = -1;
  if (sc.Text(fs.TimeAMString) || sc.Text("AM")) base = 0;
  else if (sc.Text(fs.TimePMString) || sc.Text("PM")) base = 12;
  int hour, min = 0, sec = 0, msec = 0, junk;
  if (!sc.Number(hour, junk)) return false;
  if (sc.Char(fs.TimeSeparator)) {
    if (!sc.Number(min, junk)) return false;
    if (sc.Char(fs.TimeSeparator)) {
      if (!sc.Number(sec, junk)) return false;
      if (sc.Char(fs.DecimalSeparator) && !sc.Number(msec, junk)) return false;
    }
  }
  if (base < 0) {
    if (sc.Text(fs.TimeAMString) || sc.Text("AM")) base = 0;
    else if (sc.Text(fs.TimePMString) || sc.Text("PM")) base = 12;
  }
  if (base >= 0) {
    if (hour == 0 || hour > 12) return false;
    if (hour == 12) hour = 0;
    hour += base;
  }
  sc.Blanks();
  return TryEncodeTime(hour, min, sec, msec, out);
}

}  // namespace

bool TryStrToDate(std::string_view text, TDateTime& out, const TFormatSettings& fs) {
  Scanner sc{text};
  TDateTime d;
  if (!ScanDate(sc, d, fs) || !sc.AtEnd()) return false;
  out = d;
  return true;
}

TDateTime StrToDate(std::string_view text, const TFormatSettings& fs) {
  TDateTime d;
  if (!TryStrToDate(text, d, fs)) throw EConvertError("'" + std::string(text) + "' is not a valid date");
  return d;
}

bool TryStrToTime(std::string_view text, TDateTime& out, const TFormatSettings& fs) {
  Scanner sc{text};
  TDateTime t;
  if (!ScanTime(sc, t, fs) || !sc.AtEnd()) return false;
  out = t;
  return true;
}

bool TryStrToDateTime(std::string_view text, TDateTime& out, const TFormatSettings& fs) {
  Scanner sc{text};
  TDateTime d, t = 0;
  if (ScanDate(sc, d, fs)) {
    if (sc.AtEnd() || (ScanTime(sc, t, fs) && sc.AtEnd())) {
      out = d >= 0 ? d + t : d - t;
      return true;
    }
  }
  return TryStrToTime(text, out, fs);
}

// ---------------------------------------------------------------------------
// Text

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string TrimLeft(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(0, e));
}

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

int CompareText(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

std::string NextUntitledCaption(const std::vector<std::string>& captions) {
  std::int64_t highest = 0;
  for (const std::string& caption : captions) {
    // The number counts whatever follows it: a window of "Untitled 2" may be
    // captioned "Untitled 2 - Long Entry Criteria". "Untitled X" names none.
    for (auto at = caption.find("Untitled "); at != std::string::npos; at = caption.find("Untitled ", at + 1)) {
      const auto digits = caption.find_first_not_of("0123456789", at + 9);
      const std::string number = caption.substr(at + 9, digits == std::string::npos ? digits : digits - at - 9);
      std::int64_t n = 0;
      if (!number.empty() && TryStrToInt(number, n) && n > highest) highest = n;
    }
  }
  return "Untitled " + std::to_string(highest + 1);
}

int RoundHalfEven(double Value) {
  if (!(Value == Value)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<int>::max());
  const double r = std::nearbyint(Value);  // the default rounding mode: to nearest, ties to even
  if (r <= lo) return std::numeric_limits<int>::min();
  if (r >= hi) return std::numeric_limits<int>::max();
  return static_cast<int>(r);
}

}  // namespace mivo
