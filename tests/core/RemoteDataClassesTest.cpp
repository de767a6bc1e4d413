#include <gtest/gtest.h>

#include "base/Exception.h"
#include "core/DataProviderUnit.h"
#include "core/MivoRemoteDataClasses.h"
#include "core/MivoUtils.h"
#include "core/RemoteData.h"

namespace mivo {
namespace {

TSymbolRec Rec(const std::string& Symbol, const std::string& Exchange, int Occurrence, const std::string& Instrument) {
  TSymbolRec r;
  r.Symbol = Symbol;
  r.Exchange = Exchange;
  r.Occurrence = Occurrence;
  r.Instrument = Instrument;
  return r;
}

TEST(RequestTest, SecurityTypeOccurrenceAndKeyText) {
  struct Case {
    TSymbolRec Symbol;
    std::string Type;
    int Occurrence;
    std::string Key;
  };
  const Case cases[] = {
      {Rec("BHP", "ASX", 0, "Stock"), "Equity", 0, "BHP;ASX;0"},
      {Rec("XJO", "ASX", 1, "Index"), "Equity", 1, "XJO;ASX;1"},
      {Rec("IVX", "ASX", 0, "Extras"), "Equity", 0, "IVX;ASX;0"},
      {Rec("BHPKC9", "ASX", 5, "Option"), "Option", 3, "BHPKC9;ASX;5"},
      {Rec("APZ7", "SFE", 2, "Future"), "Future", 2, "APZ7;SFE;2"},
      {Rec("ROSCOMMAND_OPT(BHP)", "ASX", 0, "Stock"), "Equity", 0, "BHP;ASX;0"},
      {Rec("ROSCOMMAND_OPT(BHP)X", "ASX", 0, "Stock"), "Equity", 0, ""},
      {Rec("ROSCOMMAND_OPT(BHP", "ASX", 0, "Stock"), "Equity", 0, ""},
      {Rec("ROSCOMMAND_OPT(A)B)", "ASX", 0, "Stock"), "Equity", 0, ""},
  };
  for (const Case& c : cases) {
    TRequest r(7, 0, -1, 1, nullptr, c.Symbol);
    EXPECT_EQ(r.SecurityType(), c.Type) << c.Symbol.Symbol;
    EXPECT_EQ(r.ServerOccurrence(), c.Occurrence) << c.Symbol.Symbol;
    EXPECT_EQ(r.KeyText(), c.Key) << c.Symbol.Symbol;
  }
}

TEST(RequestTest, ConstructionNeedsAnInstrument) {
  TRequest bare(3);
  EXPECT_EQ(bare.Status, rsPending);
  EXPECT_EQ(bare.Kind, 0);
  ASSERT_NE(bare.SymbolData, nullptr);
  try {
    TRequest r(1, 0, 0, 3, nullptr, Rec("BHP", "ASX", 0, ""));
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TRequest.Create: Instrument not set!");
  }
  TRequest full(9, 45000, 44000, 3, nullptr, Rec("BHP", "ASX", 0, "Stock"));
  EXPECT_EQ(full.Instrument, itStock);
  EXPECT_EQ(full.SymbolData->Symbol, "BHP");
  EXPECT_EQ(full.SequenceNo, 9);
  EXPECT_EQ(full.StartDate, 44000);
}

TEST(RequestListTest, FindsBySymbolOccurrenceAndChainKind) {
  TRequestList list;
  auto add = [&](const TSymbolRec& s, std::uint16_t chain) {
    auto r = std::make_unique<TRequest>(list.Count(), 0, -1, 1, nullptr, s);
    r->ChainKind = chain;
    list.Add(std::move(r));
  };
  add(Rec("BHP", "ASX", 0, "Stock"), 0);
  add(Rec("bhp", "asx", 4, "Stock"), 1);
  add(Rec("BHP", "ASX", 4, "Stock"), 2);
  EXPECT_EQ(list.IndexOfSymbol(Rec("Bhp", "Asx", 0, "")), 0);          // occurrence 0: any
  EXPECT_EQ(list.IndexOfSymbol(Rec("BHP", "ASX", 4, "")), 1);          // case ignored, occurrence equal
  EXPECT_EQ(list.IndexOfSymbol(Rec("BHP", "ASX", 4, ""), true, 2), 2);  // chain kind required
  EXPECT_EQ(list.IndexOfSymbol(Rec("BHP", "ASX", 0, ""), true, 1), 1);
  EXPECT_EQ(list.IndexOfSymbol(Rec("BHP", "ASX", 5, "")), -1);
  EXPECT_EQ(list.IndexOfSymbol(Rec("BHP", "NYSE", 0, "")), -1);
  EXPECT_EQ(list.FindSymbol(Rec("RIO", "ASX", 0, "")), nullptr);
}

TEST(DataProviderTest, BaseOperationsAndHelpers) {
  TDataProvider p("TEST");
  EXPECT_TRUE(p.Active);
  EXPECT_FALSE(p.SevenDayData);
  std::uint16_t req = 4, uns = 0;
  EXPECT_THROW(p.CheckRequest("Australia", 2, true, req, uns), EAbstractCall);
  EXPECT_THROW(p.RequestData({}, nullptr, 2, 4, 2), EAbstractCall);
  EXPECT_NO_THROW(p.RequestFundamentalHistory({}));
  std::string text = "x";
  p.GetStatusText("ASX", text);
  EXPECT_EQ(text, "");
  // Unassigned events are skipped; value queries give their neutral answers.
  EXPECT_FALSE(p.Connect("host"));
  EXPECT_EQ(p.HistoryLength(), 0);
  EXPECT_EQ(p.NextSequence(), -1);
  EXPECT_NO_THROW(p.PostStatus("nothing listens"));
  std::string status;
  p.OnStatusText = [&](void*, const std::string& t, const std::string&) { status = t; };
  p.PostStatus("Connected");
  EXPECT_EQ(status, "TEST: Connected");
  p.OnGetExchanges = [](const std::string&) { return std::make_unique<TExchangeList>(); };
  EXPECT_TRUE(p.Connect("host"));
}

}  // namespace
}  // namespace mivo

namespace mivo {
namespace {

TEST(RequestLogTest, TextsCategoryLimitAndCurrentText) {
  struct Case {
    std::uint8_t Kind;
    std::uint16_t ChainKind;
    std::int32_t CallType;
    std::string Exchange;
    std::string Text;
    std::string Category;
  };
  const Case cases[] = {
      {1, 1, 0, "ASX", "BHP (Options) on ASX", "Data"},    {1, 4, 0, "ASX", "BHP (Options) on ASX", "Data"},
      {1, 128, 0, "ASX", "BHP (Warrants) on ASX", "Data"}, {1, 2, 0, "", "BHP (Futures)", "Data"},
      {3, 0, 0, "ASX", "BHP (Daily) on ASX", "Data"},      {4, 0, 0, "ASX", "BHP (Tick) on ASX", "Data"},
      {5, 0, 0, "ASX", "BHP (Minute) on ASX", "Data"},     {11, 0, 0, "ASX", "Stock Splits", "Data"},
      {6, 0, 0, "ASX", "BHP (Fund) on ASX", "Data"},       {8, 0, 0, "ASX", "BHP (Fund)", "Data"},
      {7, 0, 3, "ASX", "Street Events", "Data"},           {7, 0, 4, "ASX", "BHP (Street Events)", "Data"},
      {1, 8, 0, "ASX", "BHP on ASX", "Search"},            {1, 0, 0, "ASX", "BHP on ASX", "Data"},
  };
  for (const Case& c : cases) {
    TSymbolRec s;
    s.Symbol = "BHP";
    s.Exchange = c.Exchange;
    s.Instrument = "Stock";
    TRequest r(1, 0, 0, c.Kind, nullptr, s);
    r.ChainKind = c.ChainKind;
    r.CallType = c.CallType;
    std::string category;
    EXPECT_EQ(TRequestLogList::RequestText(r, category), c.Text) << int(c.Kind) << "/" << c.ChainKind;
    EXPECT_EQ(category, c.Category);
  }
  TRequestLogList log;
  EXPECT_EQ(log.CurrentText(), "Complete");
  for (int i = 1; i <= 1001; ++i) log.Add(2, i, {}, {}, "R" + std::to_string(i), {}, rsPending, 100);
  EXPECT_EQ(log.Count(), 1000);
  EXPECT_EQ(log.Items().front().Id, 2);  // the oldest went
  EXPECT_EQ(log.CurrentText(), "[Data] R1001");
  log.Add(3, 1001, {}, {}, {}, {}, rsEndedWithData, 101);
  EXPECT_EQ(log.CurrentText(), "[Data] R1000");
  log.Add(2, 2000, {}, {}, "BHP", {}, rsPending, 102, "Search");
  EXPECT_EQ(log.CurrentText(), "[Search] BHP");
}

// A request asked again (the calendar stepping back a day, the articles
// listed anew) takes the place of its finished forerunner: the log names
// each request once, while two running alike both stay.
TEST(RequestLog, ARequestAskedAgainReplacesItsFinishedForerunner) {
  TRequestLogList log;
  auto names = [&log] {
    std::vector<std::string> out;
    for (const TRequestLog& e : log.Items()) out.push_back(e.Name + (e.InProgress() ? " running" : ""));
    return out;
  };
  for (int id = 1; id <= 6; ++id) {
    log.Add(2, id, "Calendar Entries", "Commentary", {}, {}, rsPending, 100 + id);
    log.Add(3, id, {}, {}, {}, {}, rsEndedWithout, 100.5 + id);
  }
  log.Add(2, 10, "Articles", "Articles", {}, {}, rsPending, 110);
  log.Add(2, 11, "Articles", "Articles", {}, {}, rsPending, 111);
  EXPECT_EQ(names(), (std::vector<std::string>{"Calendar Entries", "Articles running", "Articles running"}));
  log.Add(3, 10, {}, {}, {}, {}, rsEndedWithData, 112);
  log.Add(3, 11, {}, {}, {}, {}, rsEndedWithData, 113);
  log.Add(2, 12, "Articles", "Articles", {}, {}, rsPending, 114);
  log.Add(2, 13, "Article", "Article", {}, {}, rsPending, 115);
  EXPECT_EQ(names(), (std::vector<std::string>{"Calendar Entries", "Articles running", "Article running"}));
  EXPECT_EQ(log.Items().front().Id, 6);
  // The end brings its message in the description's place, as the main
  // window's link sends it; the request asked again still replaces it.
  log.Add(2, 20, "News Items", "News", {}, {}, rsPending, 120);
  log.Add(3, 20, {}, {}, "HTTP status 503", "0", rsEndedWithout, 121);
  log.Add(2, 21, "News Items", "News", {}, {}, rsPending, 122);
  EXPECT_EQ(names(),
            (std::vector<std::string>{"Calendar Entries", "Articles running", "Article running", "News Items running"}));
}

// A withdrawn entry leaves the log, running or ended (its asker has gone);
// an unknown id changes nothing.
TEST(RequestLog, AWithdrawnEntryLeavesTheLog) {
  constexpr std::int32_t kWithdrawn = 4;
  TRequestLogList log;
  log.Add(2, 1, "News Items", "News", {}, {}, rsPending, 100);
  log.Add(2, 2, "Articles", "Articles", {}, {}, rsPending, 101);
  log.Add(3, 2, {}, {}, {}, {}, rsEndedWithData, 102);
  log.Add(2, 3, "Calendar Entries", "Commentary", {}, {}, rsPending, 103);
  ASSERT_EQ(log.InProgressCount(), 2);
  log.Add(kWithdrawn, 1, {}, {}, {}, {}, 0);
  log.Add(kWithdrawn, 2, {}, {}, {}, {}, 0);
  log.Add(kWithdrawn, 99, {}, {}, {}, {}, 0);
  ASSERT_EQ(log.Count(), 1);
  EXPECT_EQ(log.Items()[0].Id, 3);
  EXPECT_EQ(log.InProgressCount(), 1);
  // Its end, coming after, finds nothing to end.
  log.Add(3, 1, {}, {}, {}, {}, rsEndedWithData, 104);
  EXPECT_EQ(log.Count(), 1);
}

}  // namespace
}  // namespace mivo
