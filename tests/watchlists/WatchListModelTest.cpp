// The watch-list model without windows: the ".mql" document (grouped and
// flat), the symbols-only reader, the quote's local records read through the
// real data-format plug-in, the week-to-date reference, the column test,
// group names and moving quotes between groups.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <filesystem>

#include "base/DateTime.h"
#include "core/Encrypt.h"
#include "core/ObjectFilers.h"
#include "shell/DefaultDatabaseUnit.h"
#include "tests/shell/PriceDataFixture.h"
#include "tests/watchlists/FakeQuoteRouter.h"
#include "watchlists/WatchListUnit.h"

namespace mivo::test {
namespace {

class WatchListModel : public PriceDataFixture {
protected:
  void SetUp() override {
    PriceDataFixture::SetUp();
    SetRemoteDataFactory([this] {
      auto r = std::make_unique<FakeQuoteRouter>();
      router = r.get();
      return r;
    });
    RemoteData();
  }
  void TearDown() override {
    router = nullptr;
    PriceDataFixture::TearDown();
  }
  // The default database made from the configured one, as the program does.
  TMIVODatabase* Db() { return TPriceDatabases::DefaultDatabase(false); }
  std::string Path(const std::string& name) const { return (dir.Path() / name).string(); }

  FakeQuoteRouter* router = nullptr;
};

struct HandItem {
  const char* symbol;
  const char* exchange;  // nullptr: property left out
  int occurrence;        // 0: left out
  int group;             // 0: left out
  const char* notes;
};

// A document written with the filer itself, property by property, as the
// format describes it.
void WriteByHand(const std::string& file, const std::vector<HandItem>& items, const std::string& view = {}) {
  TObjectFiler f;
  f.SetFileType("Quote List");
  f.SetVersion(1.0);
  TObjectFilerObject* desc = f.GetObject("FileDesc");
  desc->WriteFloat("DateModified", 45000);
  desc->WriteString("Description", "Banks and miners");
  desc->WriteString("Group", "Mine");
  desc->WriteString("ContentsCount", std::to_string(items.size()));
  desc->WriteString("kdsjuwadk", EncryptText("secret words"));
  TObjectFilerObject* wl = f.GetObject("WatchList");
  if (!view.empty()) wl->WriteString("ViewName", view);
  TObjectFilerObject* list = wl->GetObject("ItemList");
  for (const HandItem& i : items) {
    auto item = std::make_unique<TObjectFilerObject>("Item");
    if (i.exchange) item->WriteString("Exchange", i.exchange);
    item->WriteString("Symbol", i.symbol);
    if (i.occurrence) item->WriteInteger("Occurrence", i.occurrence);
    if (i.group) item->WriteInteger("Group", i.group);
    if (i.notes) item->WriteString("Notes", i.notes);
    list->Objects().Add(std::move(item));
  }
  f.SaveToFile(file);
}

std::vector<std::string> SymbolsOf(const TQuoteGroup& g) {
  std::vector<std::string> out;
  for (int i = 0; i < g.Quotes.Count(); ++i) out.push_back(g.Quotes.GetItem(i)->Symbol.Symbol);
  return out;
}

TEST_F(WatchListModel, HandWrittenGroupedDocumentLoadsWithDefaultsAndLateHeaders) {
  // Items of group 3 come before its header; the first item has no exchange,
  // occurrence or group, so it takes "ASX", 1 and group 1.
  WriteByHand(Path("Hand.mql"), {{"NAB", nullptr, 0, 0, nullptr},
                                 {"BHP", "ASX", 1, 3, "big miner"},
                                 {"RIO", "ASX", 2, 3, nullptr},
                                 {"Banks", "", 1, -1, nullptr},
                                 {"Miners", "", 1, -3, nullptr},
                                 {"CBA", "ASX", 1, 1, nullptr}});
  TGroupedWatchList list;
  ASSERT_TRUE(list.LoadFromFile(Path("Hand.mql")));
  ASSERT_EQ(list.Groups.Count(), 2);
  const TQuoteGroup& banks = *list.Groups.GetItem(0);
  const TQuoteGroup& miners = *list.Groups.GetItem(1);
  EXPECT_EQ(banks.Name, "Banks");
  EXPECT_EQ(banks.Id, 1);
  EXPECT_EQ(SymbolsOf(banks), (std::vector<std::string>{"NAB", "CBA"}));
  const TWatchListQuote& nab = *banks.Quotes.GetItem(0);
  EXPECT_EQ(nab.Symbol.Exchange, "ASX");
  EXPECT_EQ(nab.Symbol.Occurrence, 1);
  EXPECT_TRUE(nab.ItemActive);
  // Group 3 was made when its first item came (where that item was) and named by its header.
  EXPECT_EQ(miners.Name, "Miners");
  EXPECT_EQ(miners.Id, 3);
  EXPECT_EQ(SymbolsOf(miners), (std::vector<std::string>{"BHP", "RIO"}));
  EXPECT_EQ(miners.Quotes.GetItem(0)->Notes, "big miner");
  EXPECT_EQ(miners.Quotes.GetItem(1)->Symbol.Occurrence, 2);
  EXPECT_EQ(list.Description, "Banks and miners");
  EXPECT_EQ(list.GroupName, "Mine");
  EXPECT_EQ(list.ProtectedText, "secret words");
  EXPECT_EQ(list.ViewName, "Default View");
  EXPECT_EQ(list.SortColumn, -1);
  EXPECT_EQ(list.SortDirection, 0);
  EXPECT_FALSE(list.IsModified());
  EXPECT_EQ(list.QuoteCount(), 4);
  EXPECT_EQ(list.RowCount(), 6);
}

TEST_F(WatchListModel, GroupOfEarlyItemsIsPlacedWhereItsFirstItemWas) {
  WriteByHand(Path("Late.mql"), {{"BHP", "ASX", 1, 3, nullptr},
                                 {"Banks", "", 1, -1, nullptr},
                                 {"NAB", "ASX", 1, 1, nullptr},
                                 {"Miners", "", 1, -3, nullptr}});
  TGroupedWatchList list;
  ASSERT_TRUE(list.LoadFromFile(Path("Late.mql")));
  ASSERT_EQ(list.Groups.Count(), 2);
  EXPECT_EQ(list.Groups.GetItem(0)->Name, "Miners");
  EXPECT_EQ(list.Groups.GetItem(1)->Name, "Banks");
}

TEST_F(WatchListModel, SaveAndReloadKeepGroupsNotesViewSortAndDescription) {
  WriteByHand(Path("In.mql"), {{"Banks", "", 1, -1, nullptr}, {"NAB", "ASX", 1, 1, "watch the dividend"},
                               {"Miners", "", 1, -2, nullptr}, {"BHP", "ASX", 1, 2, nullptr}});
  TGroupedWatchList list;
  ASSERT_TRUE(list.LoadFromFile(Path("In.mql")));
  list.ViewName = "Prices";
  list.SortColumn = 15;
  list.SortDirection = 1;
  list.Description = "Renamed";
  list.ProtectedText = "other";
  int rescans = 0;
  WatchListHooks().RescanQuoteListCatalogue = [&] { ++rescans; };
  list.Groups.Modified = true;
  list.SaveToFile(Path("Out.mql"));
  WatchListHooks().RescanQuoteListCatalogue = nullptr;
  EXPECT_EQ(rescans, 1);
  EXPECT_FALSE(list.IsModified());

  // What was written, as the format says: header items carry minus the id.
  TObjectFiler f;
  f.LoadFromFile(Path("Out.mql"));
  EXPECT_EQ(f.FileType(), "Quote List");
  EXPECT_DOUBLE_EQ(f.Version(), 1.0);
  EXPECT_EQ(f.GetObject("FileDesc")->ReadString("ContentsCount", ""), "2");
  EXPECT_NE(f.GetObject("FileDesc")->ReadString("kdsjuwadk", ""), "other");
  TObjectFilerObject* items = f.GetObject("WatchList")->GetObject("ItemList");
  ASSERT_EQ(items->Objects().Count(), 4);
  EXPECT_EQ(items->Objects().GetItem(0)->ReadString("Symbol", ""), "Banks");
  EXPECT_EQ(items->Objects().GetItem(0)->ReadInteger("Group", 0), -1);
  EXPECT_EQ(items->Objects().GetItem(0)->ReadString("Exchange", "x"), "");
  EXPECT_EQ(items->Objects().GetItem(3)->ReadInteger("Group", 0), 2);

  TGroupedWatchList again;
  ASSERT_TRUE(again.LoadFromFile(Path("Out.mql")));
  ASSERT_EQ(again.Groups.Count(), 2);
  EXPECT_EQ(again.Groups.GetItem(0)->Name, "Banks");
  EXPECT_EQ(again.Groups.GetItem(1)->Name, "Miners");
  EXPECT_EQ(again.Groups.GetItem(0)->Quotes.GetItem(0)->Notes, "watch the dividend");
  EXPECT_EQ(again.ViewName, "Prices");
  EXPECT_EQ(again.SortColumn, 15);
  EXPECT_EQ(again.SortDirection, 1);
  EXPECT_EQ(again.Description, "Renamed");
  EXPECT_EQ(again.ProtectedText, "other");
  EXPECT_EQ(again.GroupName, "Mine");
}

TEST_F(WatchListModel, DamagedOrForeignDocumentsLeaveTheListAlone) {
  WriteByHand(Path("Good.mql"), {{"Banks", "", 1, -1, nullptr}, {"NAB", "ASX", 1, 1, nullptr}});
  TGroupedWatchList list;
  ASSERT_TRUE(list.LoadFromFile(Path("Good.mql")));
  std::string bytes = ReadFileBytes(Path("Good.mql"));
  WriteFileBytes(Path("Cut.mql"), bytes.substr(0, bytes.size() - 20));
  EXPECT_FALSE(list.LoadFromFile(Path("Cut.mql")));
  EXPECT_EQ(list.QuoteCount(), 1);
  // Not a filer document at all: empty with the defaults.
  WriteFileBytes(Path("Text.mql"), "just some text");
  EXPECT_TRUE(list.LoadFromFile(Path("Text.mql")));
  EXPECT_EQ(list.Groups.Count(), 0);
  EXPECT_EQ(list.ViewName, "Default View");
}

TEST_F(WatchListModel, FlatDocumentReadsAndWritesBesideTheProgramByName) {
  TFlatWatchList flat;
  flat.Description = "Flat one";
  flat.ViewName = "Mine";
  flat.SortColumn = 3;
  flat.Quotes.Add(TWatchListQuote::CreateForSymbol("NAB", "ASX", 1, 0, "", ""));
  flat.Quotes.Add(TWatchListQuote::CreateForSymbol("AAPL", "NASDAQ", 2, 0, "", ""));
  flat.Quotes.GetItem(0)->Notes = "not stored in flat lists";
  flat.SaveToFile("Flat");
  const std::string file = Path("Flat.mql");
  ASSERT_TRUE(std::filesystem::exists(file));
  TObjectFiler f;
  f.LoadFromFile(file);
  TObjectFilerObject* desc = f.GetObject("FileDesc");
  EXPECT_EQ(desc->ReadString("Group", "none"), "none");
  EXPECT_EQ(desc->ReadString("kdsjuwadk", "none"), "none");
  EXPECT_EQ(desc->ReadString("ContentsCount", ""), "2");
  TObjectFilerObject* items = f.GetObject("WatchList")->GetObject("ItemList");
  ASSERT_EQ(items->Objects().Count(), 2);
  EXPECT_EQ(items->Objects().GetItem(0)->ReadString("Notes", "none"), "none");
  EXPECT_EQ(items->Objects().GetItem(1)->ReadString("Exchange", ""), "NASDAQ");
  EXPECT_EQ(items->Objects().GetItem(1)->ReadInteger("Group", -5), 0);

  TFlatWatchList back;
  ASSERT_TRUE(back.LoadFromFile("Flat"));
  ASSERT_EQ(back.Quotes.Count(), 2);
  EXPECT_EQ(back.Quotes.GetItem(1)->Symbol.Symbol, "AAPL");
  EXPECT_EQ(back.Quotes.GetItem(1)->Symbol.Occurrence, 2);
  EXPECT_EQ(back.Description, "Flat one");
  EXPECT_EQ(back.ViewName, "Mine");
  EXPECT_EQ(back.SortColumn, 3);
}

TEST_F(WatchListModel, SymbolListSkipsHeadersAndStopsQuietlyAtDamage) {
  WriteByHand(Path("Syms.mql"), {{"Banks", "", 1, -1, nullptr},
                                 {"NAB", nullptr, 0, 1, nullptr},
                                 {"LOOSE", "ASX", 1, 0, nullptr},
                                 {"BHP", "ASX", 2, 2, nullptr},
                                 {"RIO", "ASX", 1, 2, nullptr}});
  TSymbolList symbols;
  TWatchListFunctions::LoadSymbolList(symbols, Path("Syms.mql"));
  ASSERT_EQ(symbols.Count(), 3);
  EXPECT_EQ(symbols.GetItem(0)->Symbol, "NAB");
  EXPECT_EQ(symbols.GetItem(0)->Exchange, "ASX");
  EXPECT_EQ(symbols.GetItem(0)->Occurrence, 1);
  EXPECT_EQ(symbols.GetItem(1)->Occurrence, 2);

  const std::string bytes = ReadFileBytes(Path("Syms.mql"));
  WriteFileBytes(Path("Cut.mql"), bytes.substr(0, bytes.size() - 30));
  messages.clear();
  TSymbolList partial;
  TWatchListFunctions::LoadSymbolList(partial, Path("Cut.mql"));
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_LT(partial.Count(), 3);
  TSymbolList none;
  TWatchListFunctions::LoadSymbolList(none, Path("Missing.mql"));
  EXPECT_EQ(none.Count(), 0);
}

// A security of a given field set whose records cannot be read.
class BrokenSecurity : public TVKTSecurity {
public:
  void GetFields(TVKTFieldRecordArray&) override {}
  std::string GetDescription() override { return {}; }
  std::string GetExchange() override { return "ASX"; }
  TDateTime GetFirstDate() override { return 1; }
  std::string GetInstrument() override { return "Stock"; }
  TDateTime GetLastDate() override { return 2; }
  std::uint8_t GetPeriod() override { return kPeriodDaily; }
  std::string GetPeriodName() override { return "Daily"; }
  int GetRecordCount() override { return 2; }
  std::string GetSymbol() override { return "BAD"; }
  void Reserved26() override {}
  void SetDescription(const std::string&) override {}
  void Reserved28(const std::string&) override {}
  void Reserved29(const std::string&) override {}
  void Reserved32(std::uint8_t) override {}
  void Reserved33() override {}
  void SetSymbol(const std::string&) override {}
  int IndexOfFieldName(const std::string& Name) override { return fields.count(Name) ? 1 : -1; }
  void Reserved38() override {}
  int GetRecords(TVKTDataRecordArray&) override { return 0; }
  int FillSeriesData(TSeriesData&) override { return 0; }
  void GetRecordsUpTo(TVKTDataRecordArray&, int, TDateTime, int&) override {
    throw Exception("Data file is damaged");
  }
  void GetRecordsFrom(TVKTDataRecordArray&, TDateTime) override {}
  void AddRecords(const TVKTPriceDataRecordArray&) override {}
  void DeleteAllRecords() override {}
  std::set<std::string> fields;
};

// Ten daily closes from a Monday: 10, 11, ... 19.
std::map<int, double> TenDays(int first) {
  std::map<int, double> closes;
  for (int i = 0; i < 10; ++i) closes[first + i] = 10 + i;
  return closes;
}

TEST_F(WatchListModel, ReadSecurityDataKeepsTheSevenNewestRecords) {
  const int monday = static_cast<int>(EncodeDate(2024, 3, 4));
  WriteSecurity(Location("Default"), "NAB", TenDays(monday));
  WriteSecurity(Location("Default"), "ONE", {{monday, 5.5}});
  ASSERT_NE(Db(), nullptr);

  TWatchListQuote nab(Rec("NAB"), 1);
  ASSERT_NE(nab.Security, nullptr);
  ASSERT_EQ(nab.Records.size(), 7u);
  EXPECT_DOUBLE_EQ(nab.Records.front().Date, monday + 3);
  EXPECT_DOUBLE_EQ(nab.Records.back().Date, monday + 9);
  EXPECT_DOUBLE_EQ(nab.Records.back().Close, 19);
  EXPECT_DOUBLE_EQ(nab.GetValue(qvTradeDateTime), monday + 9);
  EXPECT_DOUBLE_EQ(nab.GetValue(qvOpen), 19);
  EXPECT_DOUBLE_EQ(nab.GetValue(qvHigh), 20);
  EXPECT_DOUBLE_EQ(nab.GetValue(qvLow), 18);
  EXPECT_DOUBLE_EQ(nab.GetValue(qvLast), 19);
  EXPECT_DOUBLE_EQ(nab.GetValue(qvCumVolume), 100);
  // Without a quote service the previous close is the record's before the newest.
  EXPECT_DOUBLE_EQ(nab.GetValue(qvPreviousClose), 18);
  EXPECT_DOUBLE_EQ(nab.GetChange(), 1);
  EXPECT_EQ(nab.Symbol.Instrument, "Stock");
  // Newer quote values are not overwritten by older records.
  nab.SetValue(qvTradeDateTime, monday + 20);
  nab.SetValue(qvLast, 55);
  EXPECT_TRUE(nab.ReadSecurityData());
  EXPECT_DOUBLE_EQ(nab.GetValue(qvLast), 55);

  // One record: the change and the previous columns are not available.
  TWatchListQuote one(Rec("ONE"), 1);
  ASSERT_EQ(one.Records.size(), 1u);
  struct Row {
    TMivoDisplayField field;
    bool nab, one;
  };
  for (const Row& r : std::vector<Row>{{mdfLast, true, true},       {mdfHigh, true, true},
                                       {mdfLow, true, true},        {mdfFirst, true, true},
                                       {mdfCumSalesVolume, true, true},       {mdfChange, true, false},
                                       {mdfChangePercent, true, false}, {mdfChangeOpen, true, false},
                                       {mdfPercentOpen, true, false}, {mdfPrevVolume, true, false},
                                       {mdfSymbol, true, true},     {mdfWTDNetChg, true, true}}) {
    SCOPED_TRACE(static_cast<int>(r.field));
    EXPECT_EQ(QuoteColumnAvailable(&nab, r.field), r.nab);
    EXPECT_EQ(QuoteColumnAvailable(&one, r.field), r.one);
  }

  // The field set decides the price columns; two records are enough for the change.
  BrokenSecurity closesOnly;
  closesOnly.fields = {"Close", "Volume"};
  TWatchListQuote q(Rec("Q"));
  q.Security = &closesOnly;
  q.Records.resize(2);
  for (const auto& [field, available] : std::vector<std::pair<TMivoDisplayField, bool>>{
           {mdfLast, true}, {mdfCumSalesVolume, true}, {mdfPrevVolume, true}, {mdfChange, true},
           {mdfBid, false}, {mdfAsk, false}, {mdfHigh, false}, {mdfLow, false}, {mdfFirst, false},
           {mdfOpenInt, false}, {mdfPrevOpenInt, false}, {mdfDescription, true}}) {
    SCOPED_TRACE(static_cast<int>(field));
    EXPECT_EQ(QuoteColumnAvailable(&q, field), available);
  }

  // No local data and nothing cached: nothing is available and the values stay empty.
  TWatchListQuote none(Rec("NONE"), 1);
  EXPECT_EQ(none.Security, nullptr);
  EXPECT_DOUBLE_EQ(none.GetValue(qvLast), 0);
  for (TMivoDisplayField f : {mdfLast, mdfSymbol, mdfChange, mdfBid, mdfDescription})
    EXPECT_FALSE(QuoteColumnAvailable(&none, f));
}

TEST_F(WatchListModel, RefreshTakesTheRouterCacheFirst) {
  WriteSecurity(Location("Default"), "NAB", TenDays(static_cast<int>(EncodeDate(2024, 3, 4))));
  ASSERT_NE(Db(), nullptr);
  router->cache[FakeQuoteRouter::KeyOf(Rec("NAB"))] = QuoteValues(42.5, 40);
  TWatchListQuote nab(Rec("NAB"), 1);
  EXPECT_EQ(nab.Security, nullptr);  // the router answered; the local data was not needed
  EXPECT_DOUBLE_EQ(nab.GetValue(qvLast), 42.5);
  EXPECT_DOUBLE_EQ(nab.GetValue(qvPreviousClose), 40);
  nab.WaitingForReply = true;
  EXPECT_TRUE(nab.Refresh());
  EXPECT_FALSE(nab.WaitingForReply);
  // A group header is no item: it never refreshes.
  TWatchListQuote header(Rec("Banks"), -1);
  EXPECT_FALSE(header.ItemActive);
  EXPECT_FALSE(header.Refresh());
}

TEST_F(WatchListModel, UnreadableSecurityDataIsShownAndKeepsTheValues) {
  BrokenSecurity bad;
  TWatchListQuote q(Rec("BAD"));
  q.SetValue(qvLast, 7);
  q.Security = &bad;
  messages.clear();
  EXPECT_FALSE(q.ReadSecurityData());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Unable to Read Security Data : Data file is damaged.");
  EXPECT_DOUBLE_EQ(q.GetValue(qvLast), 7);
  q.Security = nullptr;
  EXPECT_FALSE(q.ReadSecurityData());
}

TEST_F(WatchListModel, WeekToDateReferenceIsTheLastFridayBeforeTheQuoteDate) {
  // Wednesday 28 February 2024 to Friday 8 March; closes 10, 11, ...
  const TDateTime wed = EncodeDate(2024, 2, 28);
  auto quoteOn = [&](TDateTime at, bool skipFirstFriday = false) {
    auto q = std::make_unique<TWatchListQuote>(Rec("NAB"));
    for (int i = 0; i <= 9; ++i) {
      if (skipFirstFriday && i == 2) continue;
      TVKTDataRecord r;
      r.Date = wed + i;
      r.Close = 10 + i;
      q->Records.push_back(r);
    }
    q->SetValue(qvTradeDateTime, at);
    q->SetValue(qvLast, 30);
    return q;
  };
  ASSERT_EQ(DayOfWeek(EncodeDate(2024, 3, 8)), 6);
  struct Row {
    const char* name;
    TDateTime at;
    bool holiday;
    double reference;
  } rows[] = {
      {"Friday: the Friday before", EncodeDate(2024, 3, 8) + 0.5, false, 12},   // Friday 1 March
      {"Saturday: the day before", EncodeDate(2024, 3, 9), false, 19},         // Friday 8 March
      {"Thursday: this week's Friday", EncodeDate(2024, 3, 7), false, 12},
      {"Friday a holiday: the next record", EncodeDate(2024, 3, 7), true, 13},  // Saturday 2 March has none; 3 March
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto q = quoteOn(r.at, r.holiday);
    ASSERT_TRUE(q->EnsureWeekStartClose());
    EXPECT_DOUBLE_EQ(q->WeekStartClose, r.reference);
    EXPECT_DOUBLE_EQ(q->GetWeekChange(), 30 - r.reference);
    EXPECT_DOUBLE_EQ(q->GetWeekChangeRatio(), (30 - r.reference) / r.reference);
    EXPECT_EQ(q->GetFieldColor(mdfWTDNetChg), 0x008000);
  }
  // Records all before the reference: nothing, and the week columns give 0.
  auto old = std::make_unique<TWatchListQuote>(Rec("NAB"));
  TVKTDataRecord r;
  r.Date = wed - 30;
  r.Close = 5;
  old->Records.push_back(r);
  old->SetValue(qvTradeDateTime, wed);
  old->SetValue(qvLast, 6);
  EXPECT_FALSE(old->EnsureWeekStartClose());
  EXPECT_DOUBLE_EQ(old->GetWeekChange(), 0);
  EXPECT_EQ(old->GetFieldColor(mdfWTDChgPercent), 0);
}

TEST_F(WatchListModel, GroupCaptionCountsGainersLosersAndUnchanged) {
  TQuoteGroup g(1, "Banks");
  auto add = [&](double last, double prev) {
    auto q = std::make_unique<TWatchListQuote>(Rec("X"));
    q->SetValue(qvLast, last);
    q->SetValue(qvPreviousClose, prev);
    g.Quotes.Add(std::move(q));
  };
  add(11, 10);
  add(12, 10);
  add(9, 10);
  add(10, 10);
  add(10, 0);  // no previous close counts as no change
  EXPECT_EQ(g.GetCaption(), "Banks [Gainers = 2, Losers = 1, No Change = 2]");
}

class GroupNames : public WatchListModel {
protected:
  // Answers input boxes from the queue (cancel when empty) and records every text.
  void Answer(std::deque<std::string> answers) {
    inputs = std::move(answers);
    SetDialogHandler([this](const TDialogRequest& r) {
      TDialogAnswer a;
      if (r.kind == TDialogRequest::dkInput) {
        asked.push_back(r.caption + "|" + r.text + "|" + r.defaultValue);
        if (inputs.empty()) {
          a.modalResult = mrCancel;
        } else {
          a.value = inputs.front();
          inputs.pop_front();
        }
      } else {
        shown.push_back(r.text);
      }
      return a;
    });
  }
  TQuoteGroupList groups;
  std::deque<std::string> inputs;
  std::vector<std::string> asked, shown;
};

TEST_F(GroupNames, EditGroupNameDefaultsRefusesAndRenames) {
  groups.Add(std::make_unique<TQuoteGroup>(1, "Group 1"));
  groups.Add(std::make_unique<TQuoteGroup>(2, "Banks"));
  std::string name = "   ";
  EXPECT_TRUE(groups.EditGroupName(name, -1, false));
  EXPECT_EQ(name, "Group 2");

  // Blanks, then another group's name in other letters, then a good one.
  Answer({"   ", "BANKS", "  Miners "});
  name = "";
  EXPECT_TRUE(groups.EditGroupName(name, 1, true));
  EXPECT_EQ(name, "Miners");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], "Group Name|Enter a name for this group:|Group 2");
  EXPECT_EQ(shown, (std::vector<std::string>{"Please enter a valid group name.",
                                             "A group with that name already exists. Please use another."}));
  // Its own name in any case is allowed.
  Answer({"banks"});
  name = "Banks";
  EXPECT_TRUE(groups.EditGroupName(name, 2, true));
  EXPECT_EQ(name, "banks");
  // Cancel gives false and leaves the name.
  Answer({});
  name = "Keep";
  EXPECT_FALSE(groups.EditGroupName(name, 2, true));
  EXPECT_EQ(name, "Keep");
}

TEST_F(GroupNames, InsertGroupAndMoveSelectionMarkMovedAndClearTheSelection) {
  TGroupedWatchList list;
  auto fill = [&](int id, const char* name, std::vector<const char*> symbols) {
    auto g = std::make_unique<TQuoteGroup>(id, name);
    for (const char* s : symbols) {
      auto q = std::make_unique<TWatchListQuote>(Rec(s));
      q->SetGroup(id);
      g->Quotes.Add(std::move(q));
    }
    list.Groups.Add(std::move(g));
  };
  fill(1, "Banks", {"NAB", "CBA", "WBC", "ANZ"});
  fill(2, "Miners", {"BHP"});
  list.Groups.Modified = false;

  // Cancelled: nothing changes.
  Answer({});
  list.AddToSelection(0, 1);
  EXPECT_EQ(list.Groups.InsertGroup(0, list.Selection), -1);
  EXPECT_FALSE(list.Groups.Modified);
  EXPECT_EQ(list.Groups.Count(), 2);

  // The focused quote and the ones after it go to the new group after Banks, in order.
  list.Selection.Clear();
  EXPECT_TRUE(list.AddToSelection(0, 2));
  EXPECT_TRUE(list.AddToSelection(0, 1));
  EXPECT_FALSE(list.AddToSelection(0, 1));
  Answer({"Big Four"});
  EXPECT_EQ(list.Groups.InsertGroup(0, list.Selection), 3);
  EXPECT_TRUE(list.IsModified());
  ASSERT_EQ(list.Groups.Count(), 3);
  const TQuoteGroup& big = *list.Groups.GetItem(1);
  EXPECT_EQ(big.Name, "Big Four");
  EXPECT_EQ(SymbolsOf(big), (std::vector<std::string>{"CBA", "WBC"}));
  EXPECT_TRUE(big.Quotes.GetItem(0)->Moved);
  EXPECT_EQ(big.Quotes.GetItem(0)->GroupNumber, 3);
  EXPECT_EQ(SymbolsOf(*list.Groups.GetItem(0)), (std::vector<std::string>{"NAB", "ANZ"}));

  // Moving into Miners clears every earlier Moved flag, marks the moved ones
  // and clears the selection.
  list.Selection.Clear();
  list.AddToSelection(0, 1);
  list.AddToSelection(1, 0);
  list.MoveSelectionToGroup(2);
  EXPECT_EQ(list.Selection.Count(), 0);
  const TQuoteGroup& miners = *list.Groups.GetItem(2);
  EXPECT_EQ(SymbolsOf(miners), (std::vector<std::string>{"BHP", "ANZ", "CBA"}));
  EXPECT_FALSE(miners.Quotes.GetItem(0)->Moved);
  EXPECT_TRUE(miners.Quotes.GetItem(1)->Moved);
  EXPECT_EQ(miners.Quotes.GetItem(2)->GroupNumber, 2);
  EXPECT_FALSE(list.Groups.GetItem(1)->Quotes.GetItem(0)->Moved);  // WBC, moved before
  // Target -1 only clears the selection and the flags.
  list.AddToSelection(0, 0);
  list.MoveSelectionToGroup(-1);
  EXPECT_EQ(list.Selection.Count(), 0);
  EXPECT_FALSE(miners.Quotes.GetItem(1)->Moved);
  EXPECT_EQ(list.Groups.GetItem(0)->Quotes.Count(), 1);

  // Deleting a whole group, and one quote through the group delete.
  list.DeleteGroup(0, list.Groups.GetItem(2)->Quotes.GetItem(0), nullptr);
  EXPECT_EQ(list.Groups.GetItem(0)->Quotes.Count(), 1);
  EXPECT_EQ(list.Groups.GetItem(2)->Quotes.Count(), 3);  // the quote is not in group 0: untouched
  list.DeleteGroup(1, nullptr, nullptr);
  EXPECT_EQ(list.Groups.Count(), 2);
  EXPECT_EQ(list.QuoteCount(), 4);
  EXPECT_EQ(list.Groups.IndexOfId(3), -1);
  EXPECT_TRUE(list.Groups.ContainsSymbol(Rec("BHP")));
  EXPECT_FALSE(list.Groups.ContainsSymbol(Rec("WBC")));
  EXPECT_EQ(list.Groups.GetItem(1)->Quotes.IndexOfKey("anz", "asx", 1), 1);
  EXPECT_EQ(list.Groups.GetItem(1)->Quotes.IndexOfKey("ANZ", "ASX", 2), -1);
}

}  // namespace
}  // namespace mivo::test
