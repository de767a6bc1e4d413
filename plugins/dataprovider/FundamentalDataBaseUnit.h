#pragma once
// Turns the data server's fundamentals reply for one security into one SQL
// script for the fundamentals database: the issuer and symbol rows, then the
// records of ten kinds, each gathered by its own table converter.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mivo::orvalis {

// The security's header, from the reply's CDATA section.
struct RECORD_HEADER {
  std::string IssuerName, Symbol, CountryCode;
  std::int32_t SymbolID = 0, IssuerID = 0, ExchangeID = 0, AnnualType = 0;
  double DataDate = 0;
  std::int32_t ClassificationType = 0;
  std::string ClassificationCode;
};

// One field value as read: numbers in I or F, texts (already SQL-quoted) in S.
struct TFundamentalValue {
  std::int64_t I = 0;
  double F = 0;
  std::string S;
};

// A record of one kind: the header it was made under and its fields by element name.
struct TFundamentalRow {
  RECORD_HEADER Header;
  std::map<std::string, TFundamentalValue> Fields;
};

// How one converter reads its elements and writes its statements.
struct TFundamentalTableKind;

class TFundamentalDataTable {
public:
  explicit TFundamentalDataTable(const TFundamentalTableKind& Kind) : Kind_(Kind) {}
  virtual ~TFundamentalDataTable() = default;
  virtual void Clear() { Records.clear(); }
  // Raises EConvertError for a value that does not read.
  virtual void AddField(const std::string& Name, bool NewRecord, const std::string& Value,
                        const RECORD_HEADER& Header);
  virtual std::string BuildScript() const;
  bool Accepts(const std::string& Name) const;
  void Flush();

  std::vector<TFundamentalRow> Records;
  std::string Script;

private:
  const TFundamentalTableKind& Kind_;
};

class TFundamentalDataBase {
public:
  TFundamentalDataBase();
  ~TFundamentalDataBase();
  // Kind 0 converts the XML reply; other kinds give an empty text. Any
  // failure gives "ERROR".
  void Convert(const std::string& Reply, std::string& Output, int Kind = 0);

  // Splits and reads a header text; false when it is not ten readable fields.
  static bool ParseHeader(const std::string& Text, RECORD_HEADER& Header);

private:
  std::string ConvertXml(const std::string& Reply);
  std::vector<std::unique_ptr<TFundamentalDataTable>> Tables_;
  bool NewRecord_ = false;
  bool HeaderValid_ = false;
  RECORD_HEADER Header_;
};

// "%d", "%f" (fixed, two decimals, always a period) and "%s" filled in order.
struct TSqlArg {
  enum { Int, Float, Text } Type;
  std::int64_t I = 0;
  double F = 0;
  std::string S;
  TSqlArg(std::int64_t v) : Type(Int), I(v) {}
  TSqlArg(int v) : Type(Int), I(v) {}
  TSqlArg(double v) : Type(Float), F(v) {}
  TSqlArg(std::string v) : Type(Text), S(std::move(v)) {}
  TSqlArg(const char* v) : Type(Text), S(v) {}
};
std::string FormatSql(const std::string& Pattern, const std::vector<TSqlArg>& Args);
std::string FixedTwo(double Value);
// Enclosed in single quotes, single quotes inside doubled.
std::string SqlQuoted(const std::string& Text);

}  // namespace mivo::orvalis
