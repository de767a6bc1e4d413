// The fundamentals reply of one security turned into its SQL script.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <clocale>
#include <string>

#include "plugins/dataprovider/FundamentalDataBaseUnit.h"

using namespace mivo::orvalis;

namespace {

const std::string kHeader = "<![CDATA[501;77;12;3;1;X2;O'Neil Corp;ONC;US;45000]]>";

std::string Convert(const std::string& xml) {
  std::string out;
  TFundamentalDataBase().Convert(xml, out, 0);
  return out;
}

std::string Reply(const std::string& records, const std::string& header = kHeader) {
  return "<?xml version=\"1.0\"?><fundamentals>" + header + records + "</fundamentals>";
}

const std::string kIssuer =
    "insert into tblSecurityIssuers (IssuerID, IssuerName, ClassificationType, AnnualType, ClassificationCode, "
    "CountryCode, Active) values (77, 'O''Neil Corp', 3, 1, 'X2', 'US', 1);\r"
    "insert into tblSecuritySymbols(SymbolID, ExchangeID, Symbol, Occurrence, Instrument, IssuerID, IssuerSymbol, "
    "Active) values (501, 12, 'ONC', 1, 1, 77, 'ONC', 1);\r";

}  // namespace

TEST(FundamentalConversion, EveryKindGivesItsStatementsInConverterOrder) {
  const std::string xml = Reply(
      "<r><adgcid>4</adgcid><adgval1>1.005</adgval1><adgval2>-2.5</adgval2><adgsts>1</adgsts></r>"
      "<r><cvgcid>9</cvgcid><cvgval1>3</cvgval1><cvgval2>4.25</cvgval2></r>"
      "<r><asgaid>2</asgaid><asgscr>80</asgscr><asgrnk>5</asgrnk></r>"
      "<r><brgiid>1</brgiid><brgdat>20240102</brgdat><brgrcn>3</brgrcn><brgcon>1.5</brgcon><brgtxt>Buy</brgtxt></r>"
      "<r><hdspid>1</hdspid><hdsrii>11</hdsrii><hdsrti>12</hdsrti><hdsppt>1</hdsppt><hdsppy>2023</hdsppy>"
      "<hdsppn>4</hdsppn><hdsval>7.777</hdsval></r>"
      "<r><hdgant>1</hdgant><hdgdd>20231231</hdgdd><hdgrti>95</hdgrti><hdgdt>2</hdgdt><hdgpt>300</hdgpt>"
      "<hdgrii>8</hdgrii><hdgval>1234.5</hdgval><hdgrid>900</hdgrid><hdgppt>1</hdgppt><hdgppy>2023</hdgppy>"
      "<hdgppn>4</hdgppn><hdgpsd>20231001</hdgpsd><hdgped>20231231</hdgped></r>"
      "<r><bdgrid>900</bdgrid><bdgrti>5</bdgrti><bdgrii>6</bdgrii><bdgtrs>1</bdgtrs></r>"
      "<r><sestsb>ONC</sestsb><sesinm>O'Neil</sesinm><sescoc>US</sescoc><seseid>12</seseid><sessei>40</sessei>"
      "<sesiid>77</sesiid><sesstd>20240301</sesstd><sesevt>2</sesevt><sestpt>255</sestpt><sesevn>Call</sesevn>"
      "<sesval>0.5</sesval></r>"
      "<r><fdiid>77</fdiid><fdfdd>20240105</fdfdd><fdf1yr>20241231</fdf1yr><fdf1mn>2.1</fdf1mn></r>"
      "<r><fdasid>77</fdasid><fdaid>41</fdaid><fdat>3</fdat><fdadd>20240401</fdadd><fdaVal>9</fdaVal>"
      "<fdaDesc>Q1</fdaDesc></r>");
  const std::string expected =
      "begin transaction;\r\n" + kIssuer +
      "insert into tblAnalysisData (IssuerId, CriteriaId,DataDate, Value1, Value2, Status) values (77, 4, 45000.00, "
      "1.00, -2.50, 1);\r"
      "insert into tblAnalysisCriteriaValues (CriteriaId, DataDate, Value1, Value2) values (9, 45000.00, 3.00, "
      "4.25);\r"
      "insert into tblAnalysisScores (IssuerId, AnalysisId,DataDate, Score, Rank) values (77, 2, 45000.00, 80, 5);\r"
      "insert into tblBrokerRecommendations (IssuerId, DataDate,RecNo, RecCon, RecTxt) values (77, 45293.00, 3, "
      "1.50, 'Buy');\r"
      "insert into tblFundamentalStats(CountryCode, PeriodYear, PeriodType, PeriodNumber, StatType, StatCode, "
      "ReportItemId, ReportTypeId, StatLevel, TheValue) values ('US', 2023, 1, 4, 3, 'X', 11, 12, 1, 7.78);\r"
      "insert into tblFundamentalReports(ReportId, IssuerId, PeriodId, DataType, DataDate) values (900, 77, 300, 2, "
      "45291.00);\r"
      "insert into tblFundamentalPeriods (PeriodId, AnnualType, PeriodYear, PeriodNumber, PeriodType, StartDate, "
      "EndDate) values (300, 1, 2023, 4, 1, 45200.00, 45291.00);\r"
      "insert into tblFundamentalKeys(ReportId, ReportTypeId, ReportItemId, TheValue) values (900, 95, 8, "
      "1234.50);\r"
      "insert into tblFundamentalBenchmarks (ReportId, ReportTypeId, ReportItemId, TestResult) values (900, 5, 6, "
      "1);\r"
      "insert into tblStreetEvents (EventName, EventId, IssuerId, TickerSymbol, IssuerName, CountryCode, "
      "ExchangeId, EventType, TheValue, StartDate) values ('Call', 40, 77, 'ONC', 'O''Neil', 'US', 12, 2, 0.50, "
      "45352.00);\r"
      "insert into tblForecastValues (IssuerID, DataDate, F1FD12, F1YR, F2YR, F1MN, F2MN, F3MN, F4MN, F5MN, DPS1, "
      "DPS2, DPS3, DPS4, DPS5, SAL1, I1MN, I2MN, I3MN, I4MN) values (77, 45296.00, 0.00, 45657.00, 0.00, 2.10, "
      "0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00, 0.00);\r"
      "insert into tblStreetEvents (EventName, EventId, IssuerId, StartDate, EventType, TheValue) values ('Q1', 41, "
      "77, 45383.00, 3, 9.00);\r"
      "commit transaction;";
  EXPECT_EQ(Convert(xml), expected);
}

TEST(FundamentalConversion, MoreThanFiftyRecordsAreFlushedInOrderAndNothingIsLost) {
  std::string records;
  for (int i = 1; i <= 120; ++i) records += "<r><cvgcid>" + std::to_string(i) + "</cvgcid></r>";
  const std::string out = Convert(Reply(records));
  std::size_t at = 0;
  for (int i = 1; i <= 120; ++i) {
    const std::string s = "values (" + std::to_string(i) + ", 45000.00, 0.00, 0.00);\r";
    const std::size_t next = out.find(s, at);
    ASSERT_NE(next, std::string::npos) << i;
    at = next;
  }
}

TEST(FundamentalConversion, FailuresGiveError) {
  const struct {
    const char* what;
    std::string xml;
  } cases[] = {
      {"no header", "<fundamentals><r><cvgcid>1</cvgcid></r></fundamentals>"},
      {"nine fields", Reply("", "<![CDATA[1;2;3;4;5;A;B;C;D]]>")},
      {"empty field in the middle", Reply("<r><cvgcid>1</cvgcid></r>", "<![CDATA[1;;3;4;5;A;B;C;D;45000]]>")},
      {"unreadable number in header", Reply("", "<![CDATA[1;x;3;4;5;A;B;C;D;45000]]>")},
      {"unreadable integer", Reply("<r><cvgcid>abc</cvgcid></r>")},
      {"unreadable float", Reply("<r><cvgcid>1</cvgcid><cvgval1>1,5x</cvgval1></r>")},
      {"no calendar date", Reply("<r><brgiid>1</brgiid><brgdat>20230230</brgdat></r>")},
      {"cannot be walked", Reply("<r><cvgcid>1</cvgcid></r") + "<<"},
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(c.xml), "ERROR") << c.what;
}

// Control characters in the reply's texts (the header's names, a record's
// text) never reach the SQL: a NUL is dropped, the others become a blank, and
// the script runs, losing nothing but the bad character.
TEST(FundamentalConversion, ControlCharactersInTextsNeverReachTheScript) {
  using namespace std::string_literals;
  const struct {
    const char* what;
    std::string name, symbol, text;
    const char *storedName, *storedSymbol, *storedText;
  } cases[] = {
      {"NUL in the company name", "O'Neil\0 Corp"s, "ONC", "Buy", "O'Neil Corp", "ONC", "Buy"},
      {"NUL in the symbol", "O'Neil Corp", "ON\0C"s, "Buy", "O'Neil Corp", "ONC", "Buy"},
      {"NUL in a record's text", "O'Neil Corp", "ONC", "B\0uy"s, "O'Neil Corp", "ONC", "Buy"},
      {"line breaks and a tab", "O'Neil\r\nCorp", "ONC", "Strong\tBuy", "O'Neil  Corp", "ONC", "Strong Buy"},
      {"other control characters", "O'Neil\x01\x1F\x7F", "ONC", "\x1B" "Buy", "O'Neil   ", "ONC", "Buy"},
  };
  for (const auto& c : cases) {
    const std::string header = "<![CDATA[501;77;12;3;1;X2;" + c.name + ";" + c.symbol + ";US;45000]]>";
    const std::string script =
        Convert(Reply("<r><brgiid>1</brgiid><brgdat>20240102</brgdat><brgtxt>" + c.text + "</brgtxt></r>", header));
    ASSERT_NE(script, "ERROR") << c.what;
    for (char ch : script)
      EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\r' || ch == '\n') << c.what << ": " << int(ch);
    // The script as the fundamentals database runs it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "create table tblSecurityIssuers (IssuerID, IssuerName, ClassificationType, AnnualType, "
                           "ClassificationCode, CountryCode, Active);"
                           "create table tblSecuritySymbols (SymbolID, ExchangeID, Symbol, Occurrence, Instrument, "
                           "IssuerID, IssuerSymbol, Active);"
                           "create table tblBrokerRecommendations (IssuerId, DataDate, RecNo, RecCon, RecTxt);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << c.what << ": " << (error ? error : "");
    sqlite3_free(error);
    auto one = [db](const char* sql) {
      sqlite3_stmt* st = nullptr;
      std::string out = "(none)";
      if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      sqlite3_finalize(st);
      return out;
    };
    EXPECT_EQ(one("select IssuerName from tblSecurityIssuers"), c.storedName) << c.what;
    EXPECT_EQ(one("select Symbol from tblSecuritySymbols"), c.storedSymbol) << c.what;
    EXPECT_EQ(one("select RecTxt from tblBrokerRecommendations"), c.storedText) << c.what;
    sqlite3_close(db);
  }
}

TEST(FundamentalConversion, EdgeCases) {
  // Trailing ";" after DataDate is fine; a valid header without records gives an empty text.
  EXPECT_EQ(Convert(Reply("", "<![CDATA[501;77;12;3;1;X2;O'Neil Corp;ONC;US;45000;]]>")), "");
  // The first field of a record decides its converter; values of a converter without a record change nothing.
  const std::string out = Convert(Reply("<r><asgscr>5</asgscr><cvgcid>3</cvgcid><cvgval1>1</cvgval1></r>"));
  EXPECT_EQ(out.find("tblAnalysisScores"), std::string::npos);
  EXPECT_EQ(out.find("tblAnalysisCriteriaValues"), std::string::npos);
  const std::string cv = Convert(Reply("<r><cvgcid>3</cvgcid><cvgval1>1</cvgval1><cvgval2>2</cvgval2></r>"));
  EXPECT_NE(cv.find("values (3, 45000.00, 1.00, 2.00);\r"), std::string::npos);
  // A fundamental record always yields its periods statement, even without a ReportId.
  const std::string fd = Convert(Reply("<r><hdgpt>5</hdgpt></r>"));
  EXPECT_EQ(fd.find("tblFundamentalReports"), std::string::npos);
  EXPECT_NE(fd.find("tblFundamentalPeriods (PeriodId, AnnualType, PeriodYear, PeriodNumber, PeriodType, StartDate, "
                    "EndDate) values (5, 0, 0, 0, 0, 0.00, 0.00)"),
            std::string::npos);
  // Other report types go into tblFundamentalData.
  EXPECT_NE(Convert(Reply("<r><hdgrid>1</hdgrid><hdgrti>7</hdgrti><hdgrii>2</hdgrii></r>")).find("tblFundamentalData("),
            std::string::npos);
  // A touch point of type 255 is left out; others are written.
  const std::string ev = Convert(Reply("<r><sessei>1</sessei><seseid>2</seseid><sesiid>3</sesiid><sestpt>4</sestpt>"
                                       "<sesurl>http://x</sesurl></r>"));
  EXPECT_NE(ev.find("tblStreetEventTouchPoints (EventID, IssuerID, TouchPointType, UrlType, UrlFormat, URL) values "
                    "(1, 3, 4, 0, 0, 'http://x')"),
            std::string::npos);
  // A date with anything but letters and digits reads as 0.
  EXPECT_NE(Convert(Reply("<r><fdasid>1</fdasid><fdadd>2024-01-01</fdadd></r>")).find(", 0.00, 0, 0.00);"),
            std::string::npos);
  // A missing text is '' so the statement still parses.
  EXPECT_NE(Convert(Reply("<r><fdasid>1</fdasid></r>")).find("values ('', 0, 1, 0.00, 0, 0.00);"), std::string::npos);
  // Other kinds give nothing.
  std::string none = "x";
  TFundamentalDataBase().Convert(Reply("<r><cvgcid>1</cvgcid></r>"), none, 1);
  EXPECT_EQ(none, "");
}

TEST(FundamentalConversion, NumbersUseAPeriodWhateverTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  const std::string out = Convert(Reply("<r><cvgcid>3</cvgcid><cvgval1>1.25</cvgval1></r>"));
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_NE(out.find("values (3, 45000.00, 1.25, 0.00);"), std::string::npos);
}
