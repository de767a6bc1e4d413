#pragma once
// dBASE expressions of the table engine: index keys ("UPPER(SYMBOL_ID)",
// "DTOS(DATE)+SYMBOL_ID", "STR(PORT_ID)+STR(TRADE_ID)", "TRANS_FROM+TRANS_TO")
// and filters ("INSTRUMENT='Stock' .AND. 'BHP'$UPPER(DESC)"), compiled once
// against a table's fields and evaluated on raw records. Texts inside are
// Windows-1252 bytes; the expression text itself is UTF-8.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "platform/dbase/DbfTypes.h"

namespace mivo::platform::dbf {

// A field as laid out in a record (offset counts the deletion-mark byte).
struct TFieldLayout {
  std::string Name;
  char Type = 'C';
  int Width = 0;
  int Decimals = 0;
  int Offset = 0;
};

enum TExprType { etText, etNumber, etDate, etLogical };

struct TEvalContext {
  const char* Record = nullptr;  // the whole record, deletion mark first
  std::uint32_t RecNo = 0;
};

class TExprNode;

// A condition an expression requires of every row it holds true for: the
// field at Offset (Width bytes) begins with Prefix, as FIELD='text' asks.
struct TFieldPrefix {
  int Offset = 0;
  int Width = 0;
  std::string Prefix;
};

class TExpression {
public:
  // Raises EDbfExpression with a text naming the expression.
  TExpression(const std::string& text, const std::vector<TFieldLayout>& fields);
  ~TExpression();
  TExpression(const TExpression&) = delete;
  TExpression& operator=(const TExpression&) = delete;

  const std::string& Text() const { return text_; }
  TExprType Type() const;
  // Length of a text result when every field is full (the key length of a
  // text key); 8 for numbers and dates, 1 for logicals.
  int Width() const;

  bool EvalBool(const TEvalContext& ctx) const;
  double EvalNumber(const TEvalContext& ctx) const;  // dates as day numbers, 0 blank
  void EvalText(const TEvalContext& ctx, std::string& out) const;  // appends
  const TExprNode* Root() const { return root_.get(); }
  // The FIELD='text' terms of a logical expression that must all hold
  // (the whole expression, or parts joined by .AND.).
  std::vector<TFieldPrefix> RequiredPrefixes() const;
  // The record bytes the expression reads, as (offset, width) runs; the
  // deletion mark is (0, 1).
  const std::vector<std::pair<int, int>>& Reads() const { return reads_; }

private:
  std::string text_;
  std::unique_ptr<TExprNode> root_;
  std::vector<std::pair<int, int>> reads_;
};

// ---- Index keys.
constexpr int kMaxKeyLength = 240;

// The key of a record under a key expression: texts blank-padded or cut to
// KeyLength, numbers and dates as 8 order-preserving bytes, logicals "T"/"F".
class TKeyBuilder {
public:
  TKeyBuilder(const std::string& expression, const std::vector<TFieldLayout>& fields);
  int KeyLength() const { return keyLength_; }
  bool IsText() const { return expr_.Type() == etText || expr_.Type() == etLogical; }
  TExprType Type() const { return expr_.Type(); }
  // Byte used for trailing-byte compression in index leaves.
  char TrailByte() const { return IsText() ? ' ' : '\0'; }
  void Build(const TEvalContext& ctx, std::string& key) const;  // replaces key
  // Whether the record's key is the KeyLength bytes at `key`; keys made of
  // fields and UPPER() of fields are compared in the record, unbuilt.
  bool Matches(const TEvalContext& ctx, const char* key) const;
  // The same for a key held without its trailing bytes (TrailByte()).
  bool Matches(const TEvalContext& ctx, std::string_view held) const;
  const TExpression& Expression() const { return expr_; }
  // Whether the key is one character field as stored; its place and width.
  bool IsPlainField(int& offset, int& width) const;
  // A run of the key taken straight from a field, upper-cased or not.
  struct TSegment {
    int Offset = 0;
    int Width = 0;
    bool Upper = false;
  };
  // The key's runs in order; empty when the key must be built.
  const std::vector<TSegment>& Segments() const { return segments_; }

private:

  TExpression expr_;
  int keyLength_ = 0;
  std::vector<TSegment> segments_;  // empty when the key must be built
  mutable std::string scratch_;
};

// 8 bytes that sort as the number does (sign flipped, negatives inverted).
void EncodeNumberKey(double value, char out[8]);
double DecodeNumberKey(const char in[8]);

// ---- Values in records.
// Day number of a date as dBASE counts it (2451545 = 1 Jan 2000); 0 for 0.
// Raises EDbfExpression for a date outside the years 1 to 9999 (or no number).
void CheckExprDate(TDateTime date);
double DateToJulian(TDateTime date);
TDateTime JulianToDate(double julian);
// CCYYMMDD to a date; false for blanks or an impossible date.
bool ParseDtos(std::string_view text, TDateTime& out);
// Reads a number field's text (blanks: 0). False when it is not a number.
bool ParseNumberText(std::string_view text, double& out);
// Right-aligned text of width `width` with `decimals` decimals, rounded half
// away from zero; false when it does not fit.
bool FormatNumberText(double value, int width, int decimals, std::string& out);
// STR(): like FormatNumberText, but "*" repeated when too wide.
std::string StrText(double value, int width, int decimals);

// ASCII upper case, as the engine's UPPER() gives it.
inline char UpperByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace mivo::platform::dbf
