#include "plugins/dataprovider/FundamentalDataBaseUnit.h"

#include <cctype>
#include <charconv>
#include <functional>

#include "base/DateTime.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "platform/xml/XmlParser.h"

namespace mivo::orvalis {

std::string FixedTwo(double Value) {
  // std::to_chars ignores the locale: the database always wants a period.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed, 2);
  if (r.ec != std::errc()) return "0.00";
  std::string s(buf, r.ptr);
  if (s == "-0.00") s = "0.00";
  return s;
}

std::string SqlQuoted(const std::string& Text) {
  std::string out = "'";
  for (char c : Text) {
    const auto u = static_cast<unsigned char>(c);
    // A NUL would end the statement's text early and spoil the whole
    // script; the other control characters have no place in a name.
    if (u == 0) continue;
    if (u < 0x20 || u == 0x7F) c = ' ';
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::string FormatSql(const std::string& Pattern, const std::vector<TSqlArg>& Args) {
  std::string out;
  std::size_t arg = 0;
  for (std::size_t i = 0; i < Pattern.size(); ++i) {
    const char c = Pattern[i];
    if (c == '%' && i + 1 < Pattern.size() && (Pattern[i + 1] == 'd' || Pattern[i + 1] == 'f' || Pattern[i + 1] == 's')) {
      const TSqlArg* a = arg < Args.size() ? &Args[arg] : nullptr;
      ++arg;
      const char k = Pattern[++i];
      if (!a) continue;
      if (k == 'd') out += std::to_string(a->Type == TSqlArg::Float ? static_cast<std::int64_t>(a->F) : a->I);
      else if (k == 'f') out += FixedTwo(a->Type == TSqlArg::Int ? static_cast<double>(a->I) : a->F);
      else out += a->S;
      continue;
    }
    out += c;
  }
  return out;
}

namespace {

std::int64_t ReadInt(const std::string& text) {
  std::int64_t v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  if (b != e && *b == '+') ++b;
  auto r = std::from_chars(b, e, v);
  if (b == e || r.ec != std::errc() || r.ptr != e) throw EConvertError("'" + text + "' is not a valid integer value");
  return v;
}

double ReadFloat(const std::string& text) {
  double v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  if (b != e && *b == '+') ++b;
  auto r = std::from_chars(b, e, v, std::chars_format::general);
  if (b == e || r.ec != std::errc() || r.ptr != e)
    throw EConvertError("'" + text + "' is not a valid floating point value");
  return v;
}

// yyyymmdd to its day number; anything but letters and digits gives 0.
double ReadDate(const std::string& text) {
  for (unsigned char c : text)
    if (!std::isalnum(c)) return 0;
  if (text.size() != 8) throw EConvertError("'" + text + "' is not a valid date");
  for (unsigned char c : text)
    if (!std::isdigit(c)) throw EConvertError("'" + text + "' is not a valid date");
  TDateTime d = 0;
  if (!TryEncodeDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)), std::stoi(text.substr(6, 2)), d))
    throw EConvertError("'" + text + "' is not a valid date");
  return static_cast<double>(static_cast<std::int64_t>(d));
}

constexpr const char* kStatementEnd = ";\r";

}  // namespace

// A field of a converter: its element and how the value reads ('i' integer,
// 'f' float, 'd' date, 't' text, '-' accepted but not stored).
struct TFieldSpec {
  const char* Tag;
  char Type;
};

struct TFundamentalTableKind {
  const char* Names;  // "a#b#c#"
  std::vector<TFieldSpec> Fields;
  std::function<std::string(const std::vector<TFundamentalRow>&)> Build;
};

namespace {

struct RowView {
  const TFundamentalRow& R;
  std::int64_t I(const char* tag) const {
    auto it = R.Fields.find(tag);
    return it == R.Fields.end() ? 0 : it->second.I;
  }
  double F(const char* tag) const {
    auto it = R.Fields.find(tag);
    return it == R.Fields.end() ? 0 : it->second.F;
  }
  // A text no element supplied still keeps the statement well formed.
  std::string S(const char* tag) const {
    auto it = R.Fields.find(tag);
    return it == R.Fields.end() ? "''" : it->second.S;
  }
};

using Rows = std::vector<TFundamentalRow>;
std::string Each(const Rows& rows, const std::function<std::string(const RowView&)>& one) {
  std::string out;
  for (const auto& r : rows) {
    std::string s = one(RowView{r});
    if (!s.empty()) out += s + kStatementEnd;
  }
  return out;
}

const std::vector<TFundamentalTableKind>& Kinds() {
  static const std::vector<TFundamentalTableKind> kinds = {
      {"adgcid#adgval1#adgval2#adgsts#",
       {{"adgcid", 'i'}, {"adgval1", 'f'}, {"adgval2", 'f'}, {"adgsts", 'i'}},
       [](const Rows& rows) {
         return Each(rows, [](const RowView& v) -> std::string {
           if (v.I("adgcid") <= 0 || v.R.Header.IssuerID <= 0 || v.R.Header.DataDate <= 0) return {};
           return FormatSql("insert into tblAnalysisData (IssuerId, CriteriaId,DataDate, Value1, Value2, Status) values "
                            "(%d, %d, %f, %f, %f, %d)",
                            {v.R.Header.IssuerID, v.I("adgcid"), v.R.Header.DataDate, v.F("adgval1"), v.F("adgval2"),
                             v.I("adgsts")});
         });
       }},
      {"cvgcid#cvgval1#cvgval2#",
       {{"cvgcid", 'i'}, {"cvgval1", 'f'}, {"cvgval2", 'f'}},
       [](const Rows& rows) {
         return Each(rows, [](const RowView& v) -> std::string {
           if (v.I("cvgcid") <= 0 || v.R.Header.DataDate <= 0) return {};
           return FormatSql("insert into tblAnalysisCriteriaValues (CriteriaId, DataDate, Value1, Value2) values (%d, "
                            "%f, %f, %f)",
                            {v.I("cvgcid"), v.R.Header.DataDate, v.F("cvgval1"), v.F("cvgval2")});
         });
       }},
      {"asgaid#asgscr#asgrnk#",
       {{"asgaid", 'i'}, {"asgscr", 'i'}, {"asgrnk", 'i'}},
       [](const Rows& rows) {
         return Each(rows, [](const RowView& v) -> std::string {
           if (v.I("asgaid") <= 0 || v.R.Header.IssuerID <= 0 || v.R.Header.DataDate <= 0) return {};
           return FormatSql("insert into tblAnalysisScores (IssuerId, AnalysisId,DataDate, Score, Rank) values (%d, "
                            "%d, %f, %d, %d)",
                            {v.R.Header.IssuerID, v.I("asgaid"), v.R.Header.DataDate, v.I("asgscr"), v.I("asgrnk")});
         });
       }},
      {"brgiid#brgdat#brgrcn#brgcon#brgtxt#",
       {{"brgiid", '-'}, {"brgdat", 'd'}, {"brgrcn", 'i'}, {"brgcon", 'f'}, {"brgtxt", 't'}},
       [](const Rows& rows) {
         return Each(rows, [](const RowView& v) -> std::string {
           if (v.R.Header.IssuerID <= 0 || v.F("brgdat") <= 0) return {};
           return FormatSql("insert into tblBrokerRecommendations (IssuerId, DataDate,RecNo, RecCon, RecTxt) values "
                            "(%d, %f, %d, %f, %s)",
                            {v.R.Header.IssuerID, v.F("brgdat"), v.I("brgrcn"), v.F("brgcon"), v.S("brgtxt")});
         });
       }},
      {"hdspid#hdsrii#hdsrti#hdsppt#hdsppy#hdsppn#hdsval#",
       {{"hdspid", '-'}, {"hdsrii", 'i'}, {"hdsrti", 'i'}, {"hdsppt", 'i'}, {"hdsppy", 'i'}, {"hdsppn", 'i'},
        {"hdsval", 'f'}},
       [](const Rows& rows) {
         return Each(rows, [](const RowView& v) -> std::string {
           if (v.I("hdsrti") <= 0 || v.I("hdsrii") <= 0) return {};
           const RECORD_HEADER& h = v.R.Header;
           return FormatSql("insert into tblFundamentalStats(CountryCode, PeriodYear, PeriodType, PeriodNumber, "
                            "StatType, StatCode, ReportItemId, ReportTypeId, StatLevel, TheValue) values (%s, %d, %d, "
                            "%d, %d, %s, %d, %d, %d, %f)",
                            {SqlQuoted(h.CountryCode), v.I("hdsppy"), v.I("hdsppt"), v.I("hdsppn"),
                             h.ClassificationType, SqlQuoted(h.ClassificationCode.substr(0, 1)), v.I("hdsrii"),
                             v.I("hdsrti"), 1, v.F("hdsval")});
         });
       }},
      {"hdgant#hdgdd#hdgrti#hdgdt#hdgpt#hdgrii#hdgval#hdgrid#hdgppt#hdgppy#hdgppn#hdgpsd#hdgped#",
       {{"hdgant", 'i'}, {"hdgdd", 'd'}, {"hdgrti", 'i'}, {"hdgdt", 'i'}, {"hdgpt", 'i'}, {"hdgrii", 'i'},
        {"hdgval", 'f'}, {"hdgrid", 'i'}, {"hdgppt", 'i'}, {"hdgppy", 'i'}, {"hdgppn", 'i'}, {"hdgpsd", 'd'},
        {"hdgped", 'd'}},
       [](const Rows& rows) {
         std::string out = Each(rows, [](const RowView& v) -> std::string {
           if (v.R.Header.IssuerID <= 0 || v.I("hdgrid") <= 0) return {};
           return FormatSql("insert into tblFundamentalReports(ReportId, IssuerId, PeriodId, DataType, DataDate) "
                            "values (%d, %d, %d, %d, %f)",
                            {v.I("hdgrid"), v.R.Header.IssuerID, v.I("hdgpt"), v.I("hdgdt"), v.F("hdgdd")});
         });
         out += Each(rows, [](const RowView& v) -> std::string {
           return FormatSql("insert into tblFundamentalPeriods (PeriodId, AnnualType, PeriodYear, PeriodNumber, "
                            "PeriodType, StartDate, EndDate) values (%d, %d, %d, %d, %d, %f, %f)",
                            {v.I("hdgpt"), v.I("hdgant"), v.I("hdgppy"), v.I("hdgppn"), v.I("hdgppt"), v.F("hdgpsd"),
                             v.F("hdgped")});
         });
         out += Each(rows, [](const RowView& v) -> std::string {
           if (v.I("hdgrid") <= 0 || v.I("hdgrti") <= 0 || v.I("hdgrii") <= 0) return {};
           const std::string table = v.I("hdgrti") == 95 ? "tblFundamentalKeys" : "tblFundamentalData";
           return FormatSql("insert into " + table +
                                "(ReportId, ReportTypeId, ReportItemId, TheValue) values (%d, %d, %d, %f)",
                            {v.I("hdgrid"), v.I("hdgrti"), v.I("hdgrii"), v.F("hdgval")});
         });
         return out;
       }},
      {"bdgrid#bdgrti#bdgrii#bdgtrs#",
       {{"bdgrid", 'i'}, {"bdgrti", 'i'}, {"bdgrii", 'i'}, {"bdgtrs", 'i'}},
       [](const Rows& rows) {
         return Each(rows, [](const RowView& v) -> std::string {
           if (v.I("bdgrid") <= 0 || v.I("bdgrti") <= 0 || v.I("bdgrii") <= 0) return {};
           return FormatSql("insert into tblFundamentalBenchmarks (ReportId, ReportTypeId, ReportItemId, TestResult) "
                            "values (%d, %d, %d, %d)",
                            {v.I("bdgrid"), v.I("bdgrti"), v.I("bdgrii"), v.I("bdgtrs")});
         });
       }},
      {"sestsb#sesinm#sescoc#seseid#sessei#sesiid#sesstd#sesevt#sestpt#sesurt#sesurf#sesevn#sesurl#sesval#",
       {{"sestsb", 't'}, {"sesinm", 't'}, {"sescoc", 't'}, {"seseid", 'i'}, {"sessei", 'i'}, {"sesiid", 'i'},
        {"sesstd", 'd'}, {"sesevt", 'i'}, {"sestpt", 'i'}, {"sesurt", 'i'}, {"sesurf", 'i'}, {"sesevn", 't'},
        {"sesurl", 't'}, {"sesval", 'f'}},
       [](const Rows& rows) {
         std::string out = Each(rows, [](const RowView& v) -> std::string {
           if (v.I("sessei") <= 0 || v.I("seseid") <= 0 || v.I("sesiid") <= 0) return {};
           return FormatSql("insert into tblStreetEvents (EventName, EventId, IssuerId, TickerSymbol, IssuerName, "
                            "CountryCode, ExchangeId, EventType, TheValue, StartDate) values (%s, %d, %d, %s, %s, %s, "
                            "%d, %d, %f, %f)",
                            {v.S("sesevn"), v.I("sessei"), v.I("sesiid"), v.S("sestsb"), v.S("sesinm"),
                             v.S("sescoc"), v.I("seseid"), v.I("sesevt"), v.F("sesval"), v.F("sesstd")});
         });
         out += Each(rows, [](const RowView& v) -> std::string {
           if (v.I("sessei") == 0 || v.I("sestpt") == 255) return {};
           return FormatSql("insert into tblStreetEventTouchPoints (EventID, IssuerID, TouchPointType, UrlType, "
                            "UrlFormat, URL) values (%d, %d, %d, %d, %d, %s)",
                            {v.I("sessei"), v.I("sesiid"), v.I("sestpt"), v.I("sesurt"), v.I("sesurf"),
                             v.S("sesurl")});
         });
         return out;
       }},
      {"fdiid#fdf1yr#fdf2yr#fdf1mn#fdf2mn#fdf3mn#fdf4mn#fdf5mn#fddps1#fddps2#fddps3#fddps4#fddps5#fdsal1#fdf1fd12#"
       "fdi1mn#fdi2mn#fdi3mn#fdi4mn#fdfdd#",
       {{"fdiid", '-'},  {"fdf1yr", 'd'}, {"fdf2yr", 'd'}, {"fdf1mn", 'f'}, {"fdf2mn", 'f'},   {"fdf3mn", 'f'},
        {"fdf4mn", 'f'}, {"fdf5mn", 'f'}, {"fddps1", 'f'}, {"fddps2", 'f'}, {"fddps3", 'f'},   {"fddps4", 'f'},
        {"fddps5", 'f'}, {"fdsal1", 'f'}, {"fdf1fd12", 'f'}, {"fdi1mn", 'f'}, {"fdi2mn", 'f'}, {"fdi3mn", 'f'},
        {"fdi4mn", 'f'}, {"fdfdd", 'd'}},
       [](const Rows& rows) {
         return Each(rows, [](const RowView& v) -> std::string {
           if (v.R.Header.IssuerID <= 0) return {};
           return FormatSql(
               "insert into tblForecastValues (IssuerID, DataDate, F1FD12, F1YR, F2YR, F1MN, F2MN, F3MN, F4MN, F5MN, "
               "DPS1, DPS2, DPS3, DPS4, DPS5, SAL1, I1MN, I2MN, I3MN, I4MN) values (%d, %f, %f, %f, %f, %f, %f, %f, "
               "%f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f)",
               {v.R.Header.IssuerID, v.F("fdfdd"), v.F("fdf1fd12"), v.F("fdf1yr"), v.F("fdf2yr"), v.F("fdf1mn"),
                v.F("fdf2mn"), v.F("fdf3mn"), v.F("fdf4mn"), v.F("fdf5mn"), v.F("fddps1"), v.F("fddps2"),
                v.F("fddps3"), v.F("fddps4"), v.F("fddps5"), v.F("fdsal1"), v.F("fdi1mn"), v.F("fdi2mn"),
                v.F("fdi3mn"), v.F("fdi4mn")});
         });
       }},
      {"fdasid#fdaid#fdat#fdadd#fdaddie#fdaVal#fdaDesc#fdurl#fdadstatus#",
       {{"fdasid", 'i'}, {"fdaid", 'i'}, {"fdat", 'i'}, {"fdadd", 'd'}, {"fdaddie", '-'}, {"fdaval", 'f'},
        {"fdadesc", 't'}, {"fdurl", 't'}, {"fdadstatus", 'i'}},
       [](const Rows& rows) {
         return Each(rows, [](const RowView& v) -> std::string {
           return FormatSql("insert into tblStreetEvents (EventName, EventId, IssuerId, StartDate, EventType, "
                            "TheValue) values (%s, %d, %d, %f, %d, %f)",
                            {v.S("fdadesc"), v.I("fdaid"), v.I("fdasid"), v.F("fdadd"), v.I("fdat"), v.F("fdaval")});
         });
       }},
  };
  return kinds;
}

}  // namespace

bool TFundamentalDataTable::Accepts(const std::string& Name) const {
  return LowerCase(Kind_.Names).find(LowerCase(Name) + "#") != std::string::npos;
}

void TFundamentalDataTable::Flush() {
  Script += BuildScript();
  Clear();
}

std::string TFundamentalDataTable::BuildScript() const { return Kind_.Build(Records); }

void TFundamentalDataTable::AddField(const std::string& Name, bool NewRecord, const std::string& Value,
                                     const RECORD_HEADER& Header) {
  if (!Accepts(Name)) return;
  if (NewRecord) {
    if (Records.size() > 50) Flush();
    Records.push_back(TFundamentalRow{Header, {}});
  }
  if (Records.empty()) return;
  const std::string name = LowerCase(Name);
  for (const TFieldSpec& f : Kind_.Fields) {
    if (name != f.Tag) continue;
    TFundamentalValue v;
    switch (f.Type) {
      case 'i': v.I = ReadInt(Value); break;
      case 'f': v.F = ReadFloat(Value); break;
      case 'd': v.F = ReadDate(Value); break;
      case 't': v.S = SqlQuoted(Value); break;
      default: return;
    }
    Records.back().Fields[f.Tag] = std::move(v);
    return;
  }
}

TFundamentalDataBase::TFundamentalDataBase() {
  for (const auto& kind : Kinds()) Tables_.push_back(std::make_unique<TFundamentalDataTable>(kind));
}
TFundamentalDataBase::~TFundamentalDataBase() = default;

bool TFundamentalDataBase::ParseHeader(const std::string& Text, RECORD_HEADER& Header) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t semi = Text.find(';', start);
    if (semi == std::string::npos) {
      if (start < Text.size()) parts.push_back(Text.substr(start));
      break;
    }
    parts.push_back(Text.substr(start, semi - start));
    start = semi + 1;
  }
  if (parts.size() != 10) return false;
  try {
    RECORD_HEADER h;
    h.SymbolID = static_cast<std::int32_t>(ReadInt(parts[0]));
    h.IssuerID = static_cast<std::int32_t>(ReadInt(parts[1]));
    h.ExchangeID = static_cast<std::int32_t>(ReadInt(parts[2]));
    h.ClassificationType = static_cast<std::int32_t>(ReadInt(parts[3]));
    h.AnnualType = static_cast<std::int32_t>(ReadInt(parts[4]));
    h.ClassificationCode = parts[5];
    h.IssuerName = parts[6];
    h.Symbol = parts[7];
    h.CountryCode = parts[8];
    h.DataDate = ReadFloat(parts[9]);
    Header = std::move(h);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

std::string TFundamentalDataBase::ConvertXml(const std::string& Reply) {
  platform::TXmlParser xml(Reply);
  std::vector<std::string> open;
  while (xml.Scan()) {
    switch (xml.CurPartType()) {
      case platform::ptCData:
        HeaderValid_ = ParseHeader(xml.CurContent(), Header_);
        if (!HeaderValid_) return "ERROR";
        break;
      case platform::ptStartTag:
        if (xml.CurName() == "r") NewRecord_ = true;
        open.push_back(xml.CurName());
        break;
      case platform::ptEndTag:
        if (!open.empty()) open.pop_back();
        break;
      case platform::ptContent: {
        const std::string name = open.empty() ? std::string() : open.back();
        const std::string value = Trim(xml.CurContent());
        for (auto& t : Tables_) t->AddField(name, NewRecord_, value, Header_);
        NewRecord_ = false;
        break;
      }
      default: break;
    }
  }
  if (xml.Failed() || !HeaderValid_) return "ERROR";
  std::string body;
  for (auto& t : Tables_) body += t->Script + t->BuildScript();
  if (Trim(body).empty()) return body;
  const RECORD_HEADER& h = Header_;
  std::string out = "begin transaction;\r\n";
  out += FormatSql("insert into tblSecurityIssuers (IssuerID, IssuerName, ClassificationType, AnnualType, "
                   "ClassificationCode, CountryCode, Active) values (%d, %s, %d, %d, %s, %s, %d)",
                   {h.IssuerID, SqlQuoted(h.IssuerName), h.ClassificationType, h.AnnualType,
                    SqlQuoted(h.ClassificationCode), SqlQuoted(h.CountryCode), 1}) +
         kStatementEnd;
  out += FormatSql("insert into tblSecuritySymbols(SymbolID, ExchangeID, Symbol, Occurrence, Instrument, IssuerID, "
                   "IssuerSymbol, Active) values (%d, %d, %s, %d, %d, %d, %s, %d)",
                   {h.SymbolID, h.ExchangeID, SqlQuoted(h.Symbol), 1, 1, h.IssuerID, SqlQuoted(h.Symbol), 1}) +
         kStatementEnd;
  return out + body + "commit transaction;";
}

void TFundamentalDataBase::Convert(const std::string& Reply, std::string& Output, int Kind) {
  Output.clear();
  if (Kind != 0) return;
  for (auto& t : Tables_) {
    t->Clear();
    t->Script.clear();
  }
  NewRecord_ = false;
  HeaderValid_ = false;
  try {
    Output = ConvertXml(Reply);
  } catch (...) {
    Output = "ERROR";
  }
}

}  // namespace mivo::orvalis
