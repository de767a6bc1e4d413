// The fundamentals writers and request bookkeeping against a real database
// built from the seed schema: where each record code lands, the call-type
// branches, the freshness rules, and that nothing is recorded after a
// failed write.
#include <gtest/gtest.h>

#include "fundamentals/FundamentalDataClassUnit.h"
#include "tests/fundamentals/FundFixture.h"

namespace mivo {
namespace {

using test::FundFixture;
using V = decltype(TFundamentalFieldDef::Value);
using I = std::int64_t;

class Writers : public FundFixture {};

struct TCodeCase {
  int Code;
  std::vector<std::pair<std::string, V>> Fields;
  std::string Query;     // what the test reads back
  std::string Expected;
};

TEST_F(Writers, EachRecordCodeLandsInItsTableAndColumns) {
  const std::vector<TCodeCase> cases = {
      {0, {{"CriteriaId", I{7}}, {"DataDate", 46000.0}, {"Value1", 1.5}, {"Value2", 2.5}},
       "select Value2 || '/' || (UpdatedTS is not null) from tblAnalysisCriteriaValues where CriteriaId = 7", "2.5/1"},
      {1, {{"IssuerId", I{10}}, {"DataDate", 46000.0}, {"AnalysisId", I{3}}, {"Score", I{70}}, {"Rank", I{2}}},
       "select Score || '/' || Rank from tblAnalysisScores where AnalysisId = 3", "70/2"},
      {2, {{"IssuerId", I{10}}, {"DataDate", 46000.0}, {"CriteriaId", I{9}}, {"Value1", 0.7}, {"Status", I{2}}},
       "select Status from tblAnalysisData where CriteriaId = 9", "2"},
      {3, {{"PeriodId", I{1}}, {"AnnualType", I{1}}, {"PeriodType", I{1}}, {"PeriodYear", I{2025}},
           {"StartDate", 45658.0}, {"EndDate", 46022.0}, {"ReportId", I{500}}, {"IssuerId", I{10}},
           {"DataDate", 46030.0}, {"DataType", I{1}}, {"ReportTypeId", I{11}}, {"ReportItemId", I{1010}},
           {"TheValue", 120.5}},
       "select (select PeriodYear from tblFundamentalPeriods where PeriodId = 1) || '/' ||"
       " (select IssuerId from tblFundamentalReports where ReportId = 500) || '/' ||"
       " (select TheValue from tblFundamentalData where ReportId = 500)",
       "2025/10/120.5"},
      {3, {{"ReportId", I{501}}, {"IssuerId", I{10}}, {"PeriodId", I{1}}, {"DataDate", 46030.0},
           {"ReportTypeId", I{95}}, {"ReportItemId", I{2180}}, {"TheValue", 3.25}},
       "select TheValue || '/' || (select count(*) from tblFundamentalData where ReportId = 501)"
       " from tblFundamentalKeys where ReportId = 501",
       "3.25/0"},
      {5, {{"EventID", I{77}}, {"IssuerId", I{10}}, {"StartDate", 46001.0}, {"EventType", I{1}},
           {"EventName", std::string("Results")}, {"UpdatedTS", std::string("2026-06-01")}},
       "select EventName || '/' || UpdatedTS from tblStreetEvents where EventID = 77", "Results/2026-06-01"},
      {7, {{"CountryCode", std::string("AUS")}, {"PeriodType", I{1}}, {"PeriodYear", I{2025}}, {"PeriodNumber", I{1}},
           {"ReportItemId", I{2180}}, {"ReportTypeId", I{95}}, {"StatCode", std::string("A12")}, {"TheValue", 4.0}},
       "select StatCode || '/' || TheValue from tblFundamentalStats", "A12/4.0"},
      {8, {{"IssuerId", I{10}}, {"RecNo", I{1}}, {"RecCon", 2.0}, {"RecTxt", std::string("Hold")}, {"DataDate", 46000.0}},
       "select RecTxt from tblBrokerRecommendations", "Hold"},
      {9, {{"IssuerId", I{10}}, {"DataDate", 46000.0}, {"F1MN", 1.25}, {"I4MN", 9.5}},
       "select F1MN || '/' || I4MN from tblForecastValues", "1.25/9.5"},
      {10, {{"IssuerID", I{10}}, {"EventID", I{77}}, {"URL", std::string("http://x")}, {"Phone", std::string("123")}},
       "select URL || '/' || Phone from tblStreetEventTouchPoints", "http://x/123"},
      {11, {{"IssuerID", I{10}}, {"EventID", I{77}}, {"EconomicsName", std::string("GDP")}},
       "select EconomicsName from tblStreetEventEconomics", "GDP"},
      {12, {{"IssuerID", I{10}}, {"EventID", I{77}}, {"DetailName", std::string("Rate")}, {"Consensus", 0.25}},
       "select DetailName || '/' || Consensus from tblStreetEventEconomicDetails", "Rate/0.25"},
      {13, {{"IssuerID", I{10}}, {"EventID", I{77}}, {"SplitRatio", std::string("2:1")}},
       "select SplitRatio from tblStreetEventSplits", "2:1"},
      {14, {{"IssuerID", I{10}}, {"EventID", I{77}}, {"PaymentAmount", 0.45}, {"PaymentCurrencyCode", std::string("AUD")}},
       "select PaymentAmount || '/' || PaymentCurrencyCode from tblStreetEventDividends", "0.45/AUD"},
      {15, {{"IssuerID", I{10}}, {"EventID", I{77}}, {"ProposedTicker", std::string("NEW")}},
       "select ProposedTicker from tblStreetEventIPO", "NEW"},
      {16, {{"IssuerID", I{10}}, {"EventID", I{77}}, {"Description", std::string("Slides")}},
       "select Description from tblStreetEventSupportingItems", "Slides"},
      {19, {{"ReportId", I{500}}, {"ReportTypeId", I{95}}, {"ReportItemId", I{2180}}, {"TestResult", I{1}}},
       "select TestResult from tblFundamentalBenchmarks", "1"},
  };
  for (const TCodeCase& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.Code));
    TearDown();
    SetUp();
    const TFundamentalDataArray reply = {Identity(1), Record(c.Code, c.Fields)};
    EXPECT_TRUE(TFundamentalDataProvider::WriteRecords(reply));
    EXPECT_EQ(Text(c.Query), c.Expected);
    EXPECT_EQ(Text("select IssuerName from tblSecurityIssuers where IssuerId = 10"), "Big Miner");
    EXPECT_EQ(Text("select Symbol || '/' || ExchangeId from tblSecuritySymbols where SymbolId = 100"), "BHP/5");
    EXPECT_TRUE(log.empty()) << log.front();
  }
}

TEST_F(Writers, ANullKeySkipsItsRecordAnAbsentKeyDoesNot) {
  const TFundamentalDataArray reply = {
      Identity(1),
      Record(8, {{"IssuerId", std::monostate{}}, {"RecTxt", std::string("null key")}, {"DataDate", 46000.0}}),
      Record(8, {{"RecTxt", std::string("no key")}, {"DataDate", 46000.0}}),
      // The first record's Value2 must not carry over to the second (a missing field is NULL).
      Record(0, {{"CriteriaId", I{1}}, {"DataDate", 46000.0}, {"Value1", 1.0}, {"Value2", 9.0}}),
      Record(0, {{"CriteriaId", I{2}}, {"DataDate", 46000.0}, {"Value1", 2.0}, {"Unknown", I{4}}}),
  };
  EXPECT_TRUE(TFundamentalDataProvider::WriteRecords(reply));
  EXPECT_EQ(Text("select group_concat(RecTxt) from tblBrokerRecommendations"), "no key");
  EXPECT_EQ(Text("select ifnull(Value2, 'NULL') from tblAnalysisCriteriaValues where CriteriaId = 2"), "NULL");
}

TEST_F(Writers, CallTypesChooseTheTablesAndTheBookkeeping) {
  struct TCase {
    std::int64_t CallType;
    bool Criteria, Periods, Forecasts, ShortEvents;
    int Requests, EventRequests;
  };
  const std::vector<TCase> cases = {
      {1, true, true, true, false, 1, 0}, {2, true, true, true, false, 1, 0}, {5, true, true, true, false, 0, 0},
      {8, false, true, false, false, 1, 0}, {7, true, true, false, false, 1, 0}, {3, false, false, false, true, 0, 1},
      {4, false, false, false, true, 0, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("call type " + std::to_string(c.CallType));
    TearDown();
    SetUp();
    const TFundamentalDataArray reply = {
        Identity(c.CallType),
        Record(5, {{"EventID", I{1}}, {"IssuerId", I{10}}, {"StartDate", 46001.0}}),
        Record(0, {{"CriteriaId", I{1}}, {"DataDate", 46000.0}}),
        Record(3, {{"PeriodId", I{1}}, {"ReportId", I{1}}, {"ReportTypeId", I{11}}, {"ReportItemId", I{1}}}),
        Record(9, {{"IssuerId", I{10}}, {"DataDate", 46000.0}}),
        Record(18, {{"EventID", I{2}}, {"IssuerID", I{10}}, {"StartDate", 46002.0}, {"EventType", I{1}},
                    {"URLType", I{1}}, {"URL", std::string("u")}}),
    };
    EXPECT_TRUE(TFundamentalDataProvider::WriteRecords(reply));
    EXPECT_EQ(Count("tblAnalysisCriteriaValues") > 0, c.Criteria);
    EXPECT_EQ(Count("tblFundamentalPeriods") > 0, c.Periods);
    EXPECT_EQ(Count("tblForecastValues") > 0, c.Forecasts);
    EXPECT_EQ(Text("select count(*) from tblStreetEvents where EventID = 2") == "1", c.ShortEvents);
    EXPECT_EQ(Text("select count(*) from tblStreetEvents where EventID = 1"), "1");  // always
    EXPECT_EQ(Count("tblRequestHistory"), c.Requests);
    EXPECT_EQ(Count("tblEventHistory"), c.EventRequests);
  }
  // Without an identity record first only the street events are written, and no request is recorded.
  TearDown();
  SetUp();
  EXPECT_TRUE(TFundamentalDataProvider::WriteRecords(
      {Record(5, {{"EventID", I{1}}, {"IssuerId", I{10}}, {"StartDate", 46001.0}}), Identity(1)}));
  EXPECT_EQ(Count("tblStreetEvents"), 1);
  EXPECT_EQ(Count("tblSecurityIssuers") + Count("tblRequestHistory"), 0);
}

TEST_F(Writers, ScriptsRecordTheirRequestOnlyWhenTheyRan) {
  // Identity first, so the symbol resolves for the bookkeeping.
  ASSERT_TRUE(TFundamentalDataProvider::WriteRecords({Identity(5)}));
  TFundamentalDataProvider::ProcessScript(Bhp(), "insert into tblFundamentalKeys values (1, 95, 2180, 1.0);", 1, 0);
  EXPECT_EQ(Count("tblRequestHistory"), 1);
  EXPECT_THROW(TFundamentalDataProvider::ProcessScript(Bhp(), "insert into tblNoSuchTable values (1);", 2, 0),
               ESQLiteError);
  EXPECT_EQ(Text("select count(*) from tblRequestHistory where CallType = 2"), "0");
  // A script of call type 3 for an unknown symbol still records the day, with issuer -1.
  TSymbolRec unknown = Bhp();
  unknown.Symbol = "ZZZ";
  TFundamentalDataProvider::ProcessScript(unknown, "select 1;", 3, 46100);
  EXPECT_EQ(Text("select IssuerId || '/' || DayDate from tblEventHistory"), "-1/46100");
  // Blank scripts do nothing.
  TFundamentalDataProvider::ProcessScript(Bhp(), "  \r\n ", 1, 0);
  EXPECT_EQ(Count("tblRequestHistory"), 1);
}

TEST_F(Writers, ScriptsMayOnlyChangeTheRowsOfTheFundamentalsTables) {
  for (const char* refused : {"drop table tblFundamentalKeys;", "create table tblEvil (x);",
                              "attach database 'other.db3' as other;", "pragma writable_schema = 1;",
                              "update tblFileVersion set Version = 99;", "delete from sqlite_master;"}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(TFundamentalDataProvider::ProcessScript(Bhp(), refused, 1, 0), ESQLiteError);
  }
  EXPECT_EQ(Text("select Version from tblFileVersion"), "1");
  EXPECT_EQ(Text("select count(*) from sqlite_master where name = 'tblFundamentalKeys'"), "1");
  TFundamentalDataProvider::ProcessScript(
      Bhp(),
      "begin transaction; insert into tblFundamentalKeys values (1, 95, 2180, 1.0);"
      " update tblFundamentalKeys set TheValue = abs(-2.0) where ReportId = 1; commit transaction;",
      1, 0);
  EXPECT_EQ(Text("select TheValue from tblFundamentalKeys"), "2.0");
  // A script failing inside its own transaction leaves nothing half done and the database usable.
  EXPECT_THROW(TFundamentalDataProvider::ProcessScript(
                   Bhp(), "begin; delete from tblFundamentalKeys; insert into tblNowhere values (1); commit;", 1, 0),
               ESQLiteError);
  EXPECT_EQ(Count("tblFundamentalKeys"), 1);
}

TEST_F(Writers, RefusedRecordsAreLoggedTheRestIsWrittenAndNothingIsRecorded) {
  Run("drop table tblForecastValues;");
  const TFundamentalDataArray reply = {
      Identity(1),
      Record(8, {{"IssuerId", std::string("ten")}, {"RecTxt", std::string("bad")}, {"DataDate", 46000.0}}),
      Record(8, {{"IssuerId", I{10}}, {"RecTxt", std::string("good")}, {"DataDate", 46000.0}}),
      Record(9, {{"IssuerId", I{10}}, {"DataDate", 46000.0}}),
  };
  TFundamentalDataArray typed = reply;
  typed[1].Fields[0].ValueType = fvtInteger;  // a text where a whole number belongs
  EXPECT_FALSE(TFundamentalDataProvider::WriteRecords(typed));
  EXPECT_EQ(Text("select group_concat(RecTxt) from tblBrokerRecommendations"), "good");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("tblBrokerRecommendations"), std::string::npos);
  EXPECT_NE(log[1].find("tblForecastValues"), std::string::npos);
  EXPECT_NE(log[1].find("no such table"), std::string::npos);
  EXPECT_EQ(Count("tblRequestHistory"), 0);
}

TEST_F(Writers, FreshnessByTheHourAndByTheDay) {
  ASSERT_TRUE(TFundamentalDataProvider::WriteRecords({Identity(5)}));  // call type 5 records nothing
  EXPECT_TRUE(TFundamentalDataProvider::IsOutOfDate(100, 5, 1));  // never asked
  const TDateTime asked = now;
  now = asked + 4 * kHour;
  EXPECT_TRUE(TFundamentalDataProvider::IsOutOfDate(100, 5, 1));
  now = asked;
  EXPECT_DOUBLE_EQ(TFundamentalDataProvider::LastRequestDate(100, 5, 1), -1);
  TFundamentalDataProvider::UpdateRequestHistory(100, 5, 1);
  EXPECT_DOUBLE_EQ(TFundamentalDataProvider::LastRequestDate(100, 5, 1), asked);
  now = asked + 4 * kHour;
  EXPECT_FALSE(TFundamentalDataProvider::IsOutOfDate(100, 5, 1));
  now = asked + 5 * kHour;
  EXPECT_TRUE(TFundamentalDataProvider::IsOutOfDate(100, 5, 1));

  // Events of a day not yet past: asked again after 24 hours, not after 23.
  now = asked;
  const std::int32_t tomorrow = DayNumber(asked) + 1;
  EXPECT_TRUE(TFundamentalDataProvider::MarketEventsNeedRequest(tomorrow));
  TFundamentalDataProvider::UpdateEventHistory(-1, tomorrow, 3);
  TFundamentalDataProvider::UpdateEventHistory(10, tomorrow, 4);
  for (auto [hours, again] : {std::pair{23, false}, std::pair{24, true}}) {
    now = asked + hours * kHour;
    EXPECT_EQ(TFundamentalDataProvider::MarketEventsNeedRequest(tomorrow), again) << hours;
    EXPECT_EQ(TFundamentalDataProvider::SymbolEventsNeedRequest(10, tomorrow), again) << hours;
  }
  EXPECT_TRUE(TFundamentalDataProvider::SymbolEventsNeedRequest(11, tomorrow));

  // A past day is asked once, and only once it was written.
  now = asked;
  const std::int32_t past = DayNumber(asked) - 3;
  EXPECT_TRUE(TFundamentalDataProvider::MarketEventsNeedRequest(past));
  EXPECT_THROW(TFundamentalDataProvider::ProcessScript(Bhp(), "insert into tblMissing values (1);", 3, past),
               ESQLiteError);
  EXPECT_TRUE(TFundamentalDataProvider::MarketEventsNeedRequest(past));
  TFundamentalDataProvider::ProcessScript(Bhp(), "select 1;", 3, past);
  now = asked + 1000 * kHour;
  EXPECT_FALSE(TFundamentalDataProvider::MarketEventsNeedRequest(past));
}

TEST_F(Writers, DownloadedFilesWriteScoresAndReportTransactions) {
  std::vector<int> progress;
  TFundamentalDataProvider::SetProgressHandler([&](int p) { progress.push_back(p); });
  // One record: the progress is complete at it (no division by zero).
  auto report = [](const char* type, std::int64_t item, double value) {
    return Record(3, {{"ReportId", I{700}}, {"IssuerId", I{10}}, {"PeriodId", I{1}}, {"DataType", I{1}},
                      {"ReportTypeId", I{95}}, {"ReportItemId", item}, {"TheValue", value},
                      {"TransactionType", std::string(type)}, {"DataDate", 46000.0}});
  };
  EXPECT_TRUE(TFundamentalDataProvider::WriteFundamentalFile({report("I", 2180, 1.5)}));
  EXPECT_EQ(progress, std::vector<int>{100});
  EXPECT_EQ(Text("select TheValue from tblFundamentalKeys where ReportId = 700"), "1.5");
  progress.clear();
  const TFundamentalDataArray file = {
      Record(1, {{"IssuerId", I{10}}, {"AnalysisId", I{1}}, {"DataDate", 46000.0}, {"Score", I{55}}, {"Rank", I{1}}}),
      report("D", 2180, 0), report("I", 2190, 2.5)};
  EXPECT_TRUE(TFundamentalDataProvider::WriteFundamentalFile(file));
  EXPECT_EQ(progress, (std::vector<int>{50, 100}));
  EXPECT_EQ(Text("select group_concat(ReportItemId) from tblFundamentalKeys"), "2190");
  EXPECT_EQ(Text("select Score from tblAnalysisScores"), "55");
  TFundamentalDataProvider::SetProgressHandler({});
}

TEST_F(Writers, TheDistributionWritesThroughTheInstalledWriter) {
  InstallFundamentalDistributionServices();
  ASSERT_TRUE(DistributionServices().FundamentalWriter);
  int position = -1;
  TProgressBarLink bar;
  bar.SetPosition = [&](int p) { position = p; };
  DistributionServices().FundamentalWriter->WriteRecords(
      {Record(1, {{"IssuerId", I{10}}, {"AnalysisId", I{2}}, {"DataDate", 46000.0}, {"Score", I{61}}}),
       Record(0, {}),
       Record(3, {{"ReportId", I{1}}, {"IssuerId", I{10}}, {"PeriodId", I{1}}, {"ReportTypeId", I{11}},
                  {"ReportItemId", I{1010}}, {"TheValue", 9.0}, {"TransactionType", std::string("I")},
                  {"DataDate", 46000.0}})},
      bar);
  EXPECT_EQ(Text("select Score from tblAnalysisScores"), "61");
  EXPECT_EQ(Text("select TheValue from tblFundamentalData"), "9.0");
  EXPECT_EQ(position, 100);
  SetDistributionServices({});
}

TEST_F(Writers, StreetEventRepliesBecomeTableRecords) {
  TStreetEventDataRec events;
  events.SymbolInfo = {"Symbol=BHP", "IssuerId=10"};
  events.Parts.resize(8);
  events.Parts[0] = {"EventID=5\tStartDate=46010\tEventType=41\tEventName=Dividend\tTheValue=0.5"};
  events.Parts[5] = {"EventID=5\tPaymentAmount=0.5\tPaymentCurrencyCode=AUD\tDescription="};
  const TFundamentalDataArray records = StreetEventRecords(events);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Kind, 5);
  EXPECT_EQ(records[1].Kind, 14);
  EXPECT_TRUE(TFundamentalDataProvider::WriteRecords(records));
  EXPECT_EQ(Text("select EventName || '/' || IssuerId || '/' || TheValue from tblStreetEvents"), "Dividend/10/0.5");
  EXPECT_EQ(Text("select PaymentCurrencyCode || '/' || IssuerID || '/' || ifnull(Description, 'NULL')"
                 " from tblStreetEventDividends"),
            "AUD/10/NULL");
}

TEST_F(Writers, DeletingAnIssuersEvents) {
  Run("insert into tblStreetEvents (EventID, IssuerId, EventType) values (1, 10, 2), (2, 10, 1), (3, 11, 2);"
      "insert into tblStreetEventDividends (IssuerID, EventID) values (10, 2), (11, 3);");
  TFundamentalDataProvider::DeleteIssuerEventsOfType2("tblStreetEvents", 10);
  EXPECT_EQ(Text("select group_concat(EventID) from tblStreetEvents"), "2,3");
  TFundamentalDataProvider::DeleteIssuerRows("tblStreetEventDividends", 10);
  EXPECT_EQ(Text("select group_concat(EventID) from tblStreetEventDividends"), "3");
  EXPECT_EQ(TFundamentalDataProvider::BuildDelete("T", {"A", "B"}), "DELETE FROM T WHERE (A = :A) and (B = :B)");
  EXPECT_EQ(TFundamentalDataProvider::BuildInsert("T", {"A", "B"}, true),
            "INSERT INTO T (A,B,UpdatedTS) VALUES (:A,:B,CURRENT_TIMESTAMP)");
}

}  // namespace
}  // namespace mivo
