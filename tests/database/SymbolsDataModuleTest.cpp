// The symbols data module: opening on first use, the record match, lookups by
// code, the tag search and point information.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "tests/database/SymbolsDbFixture.h"

namespace mivo::test {
namespace {

using SymbolsModuleTest = SymbolsDbFixture;

TEST_F(SymbolsModuleTest, NothingOpensBeforeTheDefaultDatabaseExists) {
  TGlobalFunctions::ResetDefaultDatabase();
  EXPECT_FALSE(symbols->EnsureOpen());
  EXPECT_FALSE(symbols->FindSymbol(Rec("BHP", "ASX", 1)));
  EXPECT_EQ(symbols->ExchangeName("ASX"), "Not Available");
  EXPECT_FALSE(symbols->Opened);
  EXPECT_FALSE(std::filesystem::exists(SymbolsFolder()));
}

TEST_F(SymbolsModuleTest, EverydayTablesOpenOnFirstUseInTheirOrder) {
  ASSERT_TRUE(symbols->cbdbSymbols.DataPath.empty());
  ASSERT_TRUE(symbols->EnsureOpen());
  std::vector<std::string> names;
  for (TCBTable* t : symbols->EverydayTables()) {
    EXPECT_TRUE(t->Active()) << t->TableName();
    EXPECT_TRUE(t->Exclusive());
    names.push_back(t->TableName());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"SYMBOLS", "SYMWARRANT", "SYMMAP", "SYMREMOT", "SYMREMWARRANT",
                                             "EXCHANGE", "HOLIDAYS", "CURRENCY", "FUTROOT", "SPREADS"}));
  EXPECT_EQ(symbols->cbtblCurrencies.Tag(), "SHORTSYM");
  EXPECT_FALSE(symbols->cbtblClassify.Active());
  EXPECT_TRUE(std::filesystem::exists(SymbolsFolder() / "SYMBOLS.DBF"));

  // A new path makes the next use open the tables of the new folder.
  AddLocal({"BHP", "ASX", 1, "Stock", "BHP Group"});
  const auto other = dir.Path() / "Other";
  symbols->SetDatabasePath(other);
  EXPECT_FALSE(symbols->Opened);
  EXPECT_FALSE(symbols->FindSymbol(Rec("BHP", "ASX", 1)));
  EXPECT_TRUE(std::filesystem::exists(other / "SYMBOLS.DBF"));
}

// Seek on the upper-cased symbol, then verify symbol (any case), exchange
// (any case) and occurrence on the rows of that symbol.
TEST_F(SymbolsModuleTest, RecordMatchVerifiesTheRowFound) {
  AddLocal({"BHP", "ASX", 1, "Stock", "BHP Group"});
  AddLocal({"BHP", "NYSE", 1, "Stock", "BHP ADR"});
  AddLocal({"BHP", "ASX", 2, "Stock", "BHP Old"});
  AddLocal({"BHPX", "ASX", 1, "Stock", "Another"});
  const std::string long50(50, 'L');
  AddLocal({long50, "ASX", 1, "Stock", "Long code"});

  struct Case {
    TSymbolRec Rec;
    bool Found;
    std::string Description;
  } cases[] = {
      {Rec("bhp", "asx", 2), true, "BHP Old"},
      {Rec("BHP", "NYSE", 1), true, "BHP ADR"},
      {Rec("BHP", "LSE", 1), false, ""},
      {Rec("BHP", "ASX", 3), false, ""},
      {Rec("BH", "ASX", 1), false, ""},  // the seek finds BHP, the check rejects it
      {Rec("BHPXY", "ASX", 1), false, ""},
      {Rec(long50 + "TAIL", "ASX", 1), true, "Long code"},  // cut to the column's width
  };
  for (const Case& c : cases) {
    EXPECT_EQ(symbols->FindSymbol(c.Rec), c.Found) << c.Rec.Symbol << " " << c.Rec.Exchange;
    if (c.Found) {
      EXPECT_EQ(symbols->cbtblSymbols.FieldByName("DESC").AsString(), c.Description);
    }
  }
  // Some lookups take the symbol uncut: the over-long code has no row.
  TSymbolRec longRec = Rec(long50 + "TAIL", "ASX", 1);
  EXPECT_FALSE(symbols->FillSymbolInfo(longRec));
}

TEST_F(SymbolsModuleTest, LocalRowsComeBeforeRemoteOnes) {
  AddLocal({"CBA", "ASX", 1, "Stock", "Local bank"});
  AddRemote({"CBA", "ASX", 1, "Stock", "Remote bank"});
  AddRemote({"ANZ", "ASX", 1, "Stock", "Remote only"});

  TSymbolRec rec = Rec("cba", "ASX", 1);
  ASSERT_TRUE(symbols->FillSymbolInfo(rec));
  EXPECT_EQ(rec.Description, "Local bank");
  EXPECT_EQ(rec.Instrument, "Stock");
  EXPECT_EQ(symbols->GetDescription(Rec("ANZ", "ASX", 1)), "Remote only");
  EXPECT_TRUE(symbols->FindRemoteSymbol(Rec("ANZ", "asx", 1)));
  EXPECT_FALSE(symbols->FindSymbol(Rec("ANZ", "ASX", 1)));
  EXPECT_EQ(symbols->GetInstrument(Rec("XYZ", "ASX", 1)), "");

  // Both tables list it: the search lists it once per table.
  TSymbolList list;
  EXPECT_TRUE(symbols->SearchSymbols(list, 4, true, "", "", "", ""));
  EXPECT_EQ(Keys(list), (std::vector<std::string>{"CBA;ASX;1", "ANZ;ASX;1", "CBA;ASX;1"}));
}

TEST_F(SymbolsModuleTest, LookupsByCodeNeedTheWholeCode) {
  AddLocal({"Wow", "ASX", 1, "Stock", "Woolworths"});
  AddLocal({"WOWX", "ASX", 1, "Future", "Other"});
  std::string description, exchange;
  EXPECT_TRUE(symbols->GetDescriptionAndExchange("wow", description, exchange));
  EXPECT_EQ(description, "Woolworths");
  EXPECT_EQ(exchange, "ASX");
  EXPECT_FALSE(symbols->GetDescriptionAndExchange("WO", description, exchange));
  EXPECT_TRUE(symbols->GetDescriptionAndExchangeName("WOW", description, exchange));
  EXPECT_EQ(exchange, "Australian Stock Exchange");
  EXPECT_EQ(symbols->GetInstrumentByCode("WOWX"), "Future");
  EXPECT_EQ(symbols->GetInstrumentPluralByCode("wow"), "Stocks");
  EXPECT_EQ(symbols->GetInstrumentPluralByCode("NONE"), "");
}

TEST_F(SymbolsModuleTest, SubclassLookupCopiesTheStoredSymbol) {
  AddLocal({"Rio", "ASX", 1, "Stock", "Rio", 0, 0, "", "Metals"});
  TSymbolRec found = Rec("junk", "junk", 9);
  symbols->FindSymbolWithSubclass(Rec("RIO", "ASX", 1), "Metals", found);
  EXPECT_EQ(SymbolRecToShortKey(found), "Rio;ASX;1");
  symbols->FindSymbolWithSubclass(Rec("RIO", "ASX", 1), "Energy", found);
  EXPECT_EQ(found.Symbol, "");
  EXPECT_EQ(found.Occurrence, 0);
}

class SymbolsTagSearchTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    AddLocal({"BHP", "ASX", 1, "Stock", "BHP Group"});
    AddLocal({"BHPOA", "ASX", 1, "Option", "BHP call"});
    AddLocal({"BHP-X", "ASX", 1, "Stock", "BHP rights"});
    AddLocal({"BHPC", "ASX", 1, "Stock", "Excluded class", 141});
    AddLocal({"BHPD", "ASX", 1, "Stock", "Excluded class", 158});
    AddLocal({"BHPE", "ASX", 1, "Stock", "Kept class", 154});
    AddLocal({"BHPOLD", "ASX", 1, "Option", "Expired", 0, EncodeDate(2024, 1, 14)});
    AddLocal({"BHPNOW", "ASX", 1, "Option", "Expires today", 0, EncodeDate(2024, 1, 15)});
    AddLocal({"IBM", "NYSE", 1, "Stock", "IBM"});
    AddLocal({"ABHP", "ASX", 1, "Stock", "Contains only"});
    AddRemote({"BHPR", "ASX", 1, "Stock", "Remote", 141});
    AddRemote({"LLOY", "LSE", 1, "Stock", "Lloyds"});
  }
  std::vector<std::string> Search(int mode, bool includeExpired, const std::string& text,
                                  const std::string& instrument, const std::string& country,
                                  const std::string& exchange) {
    TSymbolList list;
    const bool found = symbols->SearchSymbols(list, mode, includeExpired, text, instrument, country, exchange);
    EXPECT_EQ(found, list.Count() > 0);
    return Keys(list);
  }
};

TEST_F(SymbolsTagSearchTest, FourModes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Search(1, true, "bhp", "", "", ""), V{"BHP;ASX;1"});
  EXPECT_EQ(Search(2, true, "BHPO", "", "", ""), (V{"BHPOA;ASX;1", "BHPOLD;ASX;1"}));
  EXPECT_EQ(Search(2, true, "BHP", "", "", "").size(), 9u);  // eight local and one remote
  EXPECT_EQ(Search(3, true, "", "", "", "NYSE"), V{"IBM;NYSE;1"});
  EXPECT_EQ(Search(3, true, "", "", "", "LSE"), V{"LLOY;LSE;1"});
  EXPECT_EQ(Search(4, true, "", "", "", "").size(), 12u);
  EXPECT_EQ(Search(5, true, "BHP", "", "", ""), V{});
  EXPECT_EQ(Search(0, true, "BHP", "", "", ""), V{});
}

// The tag orders codes by their upper-case form; a code stored in small
// letters must not end the walk over the codes that begin with the text.
TEST_F(SymbolsTagSearchTest, PrefixWalkPassesCodesInSmallLetters) {
  AddLocal({"bhpa", "ASX", 1, "Stock", "Small letters"});
  const std::vector<std::string> keys = Search(2, true, "BHP", "", "", "");
  EXPECT_EQ(keys.size(), 10u);
  EXPECT_EQ(keys[2], "bhpa;ASX;1");
  EXPECT_EQ(keys[3], "BHPC;ASX;1");
}

TEST_F(SymbolsTagSearchTest, RowFilters) {
  using V = std::vector<std::string>;
  // Stocks leave out codes with "-" and the excluded classes (remote rows are
  // not tested on their class).
  EXPECT_EQ(Search(2, true, "BHP", "Stock", "", "All"), (V{"BHP;ASX;1", "BHPE;ASX;1", "BHPR;ASX;1"}));
  // Without expired rows: no expiry and expiring today stay, yesterday goes.
  EXPECT_EQ(Search(2, false, "BHPO", "", "All", ""), V{"BHPOA;ASX;1"});
  EXPECT_EQ(Search(2, false, "BHPN", "", "", ""), V{"BHPNOW;ASX;1"});
  // The country of the row's exchange, from the exchange list.
  EXPECT_EQ(Search(4, true, "", "", "united kingdom", ""), V{"LLOY;LSE;1"});
  EXPECT_EQ(Search(4, true, "", "Stock", "United States", "All"), V{"IBM;NYSE;1"});
  EXPECT_EQ(Search(1, true, "BHP", "", "", "NYSE"), V{});
}

TEST_F(SymbolsTagSearchTest, CodesAcrossKinds) {
  AddLocal({"XJO", "ASX", 1, "Index", "Index"});
  AddRemote({"xjo", "ASX", 2, "Future", "Future"});
  TSymbolList list;
  symbols->FindSymbolsByCode(list, "Xjo", InstrumentKind(0));
  EXPECT_EQ(Keys(list), (std::vector<std::string>{"XJO;ASX;1", "xjo;ASX;2"}));
  list.Clear();
  symbols->FindSymbolsByCode(list, "XJO", InstrumentKind(itFuture) | InstrumentKind(itStock));
  EXPECT_EQ(Keys(list), std::vector<std::string>{"xjo;ASX;2"});
}

TEST_F(SymbolsModuleTest, PointInformationByKind) {
  AddLocal({"XJO", "ASX", 1, "Index", "ASX index"});
  AddLocal({"SPX", "NYSE", 1, "Index", "US index"});
  AddLocal({"IBM", "NYSE", 1, "Stock", "IBM"});
  AddLocal({"IBMOA", "NYSE", 1, "Option", "IBM call", 0, 0, "IBM;NYSE;1"});
  AddLocal({"APH4", "SFE", 1, "Future", "SPI future", 0, 0, "AP;SFE;1"});
  AddLocal({"ODD", "ASX", 1, "Option", "Orphan", 0, 0, "GONE;ASX;1"});
  TCBTable& roots = symbols->cbtblFuturesRoot;
  roots.Append();
  roots.FieldByName("ROOTSYMBOL").SetAsString("AP");
  roots.FieldByName("EXCHANGE").SetAsString("SFE");
  roots.FieldByName("OCCURRENCE").SetAsInteger(1);
  roots.FieldByName("MINFLUC").SetAsString("1");
  roots.FieldByName("VALMINFLUC").SetAsString("25");
  roots.FieldByName("CURMINFLUC").SetAsString(" AUD ");
  roots.Post();

  struct Case {
    TSymbolRec Rec;
    double Size, Value;
    std::string Currency;
  } cases[] = {
      {Rec("XJO", "ASX", 1), 1, 10, "AUD"},
      {Rec("SPX", "NYSE", 1), 1, 100, "USD"},
      {Rec("IBM", "NYSE", 1), 0.01, 0.01, "USD"},
      {Rec("IBMOA", "NYSE", 1), 0.01, 0.01, "USD"},  // by its underlying
      {Rec("APH4", "SFE", 1), 1, 25, "AUD"},
      {Rec("NOPE", "NYSE", 1), 1, 1, "AUD"},
      {Rec("ODD", "ASX", 1), 1, 1, "AUD"},  // an underlying without a row
  };
  for (const Case& c : cases) {
    double size = 0, value = 0;
    std::string currency;
    symbols->GetPointInfo(c.Rec, size, value, currency);
    EXPECT_DOUBLE_EQ(size, c.Size) << c.Rec.Symbol;
    EXPECT_DOUBLE_EQ(value, c.Value) << c.Rec.Symbol;
    EXPECT_EQ(currency, c.Currency) << c.Rec.Symbol;
  }
  double size = 0, value = 0;
  std::string currency;
  TSymbolRec unknownOption = Rec("ZZOPT", "ASX", 1);
  unknownOption.Instrument = "Option";
  symbols->GetPointInfo(unknownOption, size, value, currency);
  EXPECT_EQ(std::make_tuple(size, value, currency), std::make_tuple(0.01, 0.01, std::string("AUD")));
  symbols->GetPointInfoByCode("NOPE", size, value, currency);
  EXPECT_EQ(std::make_tuple(size, value, currency), std::make_tuple(1.0, 1.0, std::string("AUD")));
  symbols->GetPointInfoByCode("apH4", size, value, currency);
  EXPECT_EQ(std::make_tuple(size, value, currency), std::make_tuple(1.0, 25.0, std::string("AUD")));
  EXPECT_TRUE(symbols->FindFuturesRoot("ap;sfe;1"));
  EXPECT_FALSE(symbols->FindFuturesRoot("AP;SFE;2"));
}

TEST_F(SymbolsModuleTest, MergeMovesRemoteRowsIntoTheLocalTables) {
  AddLocal({"BHP", "ASX", 1, "Stock", "Local"});
  AddRemote({"CSL", "ASX", 1, "Stock", "CSL", 12, EncodeDate(2030, 6, 30), "ROOT;ASX;1", "Health"});
  TCBTable& w = symbols->cbtblRemoteSymbolsWarrant;
  w.Append();
  w.FieldByName("SYMBOL_ID").SetAsString("CSLWAA");
  w.FieldByName("RATIO").SetAsFloat(2.5);
  w.Post();

  EXPECT_EQ(symbols->MergeRemoteSymbols(), 0);
  ASSERT_TRUE(symbols->FindSymbol(Rec("CSL", "ASX", 1)));
  TCBTable& s = symbols->cbtblSymbols;
  EXPECT_EQ(s.FieldByName("CLASS_ID").AsInteger(), 12);
  EXPECT_EQ(s.FieldByName("EXP_DATE").AsDateTime(), EncodeDate(2030, 6, 30));
  EXPECT_EQ(s.FieldByName("SUBCLASS").AsString(), "Health");
  EXPECT_EQ(symbols->cbtblRemoteSymbols.RecordCount(), 0u);
  EXPECT_EQ(symbols->cbtblRemoteSymbolsWarrant.RecordCount(), 0u);
  EXPECT_EQ(symbols->cbtblSymbolWarrant.RecordCount(), 1u);
  EXPECT_TRUE(symbols->FindSymbol(Rec("BHP", "ASX", 1)));
}

TEST_F(SymbolsModuleTest, StockClassesFromUnexpiredStocks) {
  AddLocal({"A", "ASX", 1, "Stock", "", 0, 0, "", "Iron", "Mining"});
  AddLocal({"B", "ASX", 1, "Stock", "", 0, 0, "", "Retail", "Banks"});
  AddLocal({"C", "ASX", 1, "Stock", "", 0, 0, "", "Iron", "Mining"});
  AddLocal({"D", "ASX", 1, "Stock", "", 0, 0, "", "Gold", "Mining"});
  AddLocal({"E", "ASX", 1, "Option", "", 0, 0, "", "Calls", "Options"});
  AddLocal({"F", "ASX", 1, "Stock", "", 0, EncodeDate(2020, 1, 1), "", "Old", "Gone"});
  symbols->RebuildStockClasses();
  symbols->RebuildStockClasses();  // empties the class tables first
  std::vector<std::string> classes, subs;
  TCBTable& c = symbols->cbtblStockClasses;
  for (c.SetTag(""), c.First(); !c.Eof(); c.Next()) classes.push_back(c.FieldByName("CLASS").AsString());
  TCBTable& sc = symbols->cbtblStockSubClasses;
  for (sc.SetTag(""), sc.First(); !sc.Eof(); sc.Next())
    subs.push_back(sc.FieldByName("SUBCLASS").AsString() + "/" + sc.FieldByName("CLASS").AsString());
  // In the order of the INST_CLASS tag: Banks before Mining.
  EXPECT_EQ(classes, (std::vector<std::string>{"Banks", "Mining"}));
  EXPECT_EQ(subs, (std::vector<std::string>{"Retail/Banks", "Gold/Mining", "Iron/Mining"}));

  // Another handle on the class list: the rebuild is refused and the lists
  // stay as they were, whole; the next one takes the new class.
  AddLocal({"G", "ASX", 1, "Stock", "", 0, 0, "", "Oil", "Energy"});
  const std::filesystem::path folder = c.FileName().parent_path();
  const std::string name = c.FileName().stem().string();
  auto listed = [&] {
    std::vector<std::string> out;
    for (c.SetTag(""), c.First(); !c.Eof(); c.Next()) out.push_back(c.FieldByName("CLASS").AsString());
    return out;
  };
  c.Close();
  c.platform::TDbfTable::Open(folder, name, platform::domShared);
  {
    platform::TDbfTable other;
    other.Open(folder, name, platform::domShared);
    EXPECT_THROW(symbols->RebuildStockClasses(), platform::EDbfLocked);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Banks", "Mining"}));
  }
  c.Close();
  c.Open();
  symbols->RebuildStockClasses();
  EXPECT_EQ(listed(), (std::vector<std::string>{"Banks", "Energy", "Mining"}));
}

// The rebuild killed at random moments, from its walk of the symbols to
// the swap: reopened as the next start opens them, the class list and the
// sub-class list are both the old ones or both the new, never new classes
// beside old sub-classes, and nothing of the rebuild is left beside them.
TEST_F(SymbolsModuleTest, AKilledStockClassRebuildLeavesBothListsOldOrBothNew) {
  for (int i = 0; i < 40; ++i)
    AddLocal({"O" + std::to_string(i), "ASX", 1, "Stock", "", 0, 0, "", "OldSub" + std::to_string(i),
              "OldClass" + std::to_string(i % 10)});
  TCBTable& c = symbols->cbtblStockClasses;
  TCBTable& sc = symbols->cbtblStockSubClasses;
  auto lists = [&] {
    std::vector<std::string> out;
    for (TCBTable* t : {&c, &sc}) {
      t->Open();
      std::string rows;
      for (t->SetTag(""), t->First(); !t->Eof(); t->Next()) {
        rows += t->FieldByName("CLASS").AsString() + "/";
        if (t == &sc) rows += t->FieldByName("SUBCLASS").AsString() + ";";
      }
      out.push_back(rows);
    }
    return out;
  };
  symbols->RebuildStockClasses();
  const std::vector<std::string> old = lists();
  const std::filesystem::path folder = c.FileName().parent_path();
  const std::string stems[] = {UpperCase(c.FileName().stem().string()), UpperCase(sc.FileName().stem().string())};
  c.Close();
  sc.Close();
  std::vector<std::pair<std::filesystem::path, std::string>> oldFiles;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string stem = UpperCase(e.path().stem().string());
    if (stem == stems[0] || stem == stems[1]) oldFiles.emplace_back(e.path(), ReadFileBytes(e.path()));
  }
  ASSERT_GE(oldFiles.size(), 2u);
  for (int i = 0; i < 600; ++i)
    AddLocal({"N" + std::to_string(i), "ASX", 1, "Stock", "", 0, 0, "", "NewSub" + std::to_string(i),
              "NewClass" + std::to_string(i % 200)});
  auto restoreOld = [&] {
    c.Close();
    sc.Close();
    for (const auto& [path, bytes] : oldFiles) WriteFileBytes(path, bytes);
  };
  // One rebuild in a child: the time from its start to its end, or to the kill.
  auto inChild = [&](std::int64_t killAfterMicros) {
    restoreOld();
    int go[2];
    if (pipe(go) != 0) return std::chrono::microseconds(0);
    const pid_t child = fork();
    if (child == 0) {
      close(go[0]);
      char byte = 1;
      if (write(go[1], &byte, 1) != 1) _exit(3);
      try {
        symbols->RebuildStockClasses();
      } catch (...) {
        _exit(4);
      }
      _exit(0);
    }
    close(go[1]);
    char byte = 0;
    EXPECT_EQ(read(go[0], &byte, 1), 1);
    close(go[0]);
    const auto started = std::chrono::steady_clock::now();
    if (killAfterMicros >= 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicros));
      kill(child, SIGKILL);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    if (killAfterMicros < 0) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  };
  const std::int64_t took = inChild(-1).count();
  const std::vector<std::string> fresh = lists();
  ASSERT_NE(fresh[0], old[0]);
  ASSERT_NE(fresh[1], old[1]);
  std::mt19937 rng(20261231);
  constexpr int kKills = 200;
  int oldLists = 0, newLists = 0;
  for (int round = 0; round < kKills; ++round) {
    inChild(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(took * 5 / 4 + 1)));
    const std::vector<std::string> now = lists();
    if (now == old) ++oldLists;
    else if (now == fresh) ++newLists;
    else
      ADD_FAILURE() << "round " << round << ": classes " << (now[0] == old[0] ? "old" : now[0] == fresh[0] ? "new" : "mixed")
                    << ", sub-classes " << (now[1] == old[1] ? "old" : now[1] == fresh[1] ? "new" : "mixed");
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      const std::string name = UpperCase(e.path().filename().string());
      for (const std::string& stem : stems) {
        if (name.rfind(stem + "~RP", 0) == 0 || name.rfind(stem + ".DBF.~CM", 0) == 0)
          ADD_FAILURE() << "round " << round << ": " << name << " is left";
      }
    }
  }
  std::printf("stock classes: %d kills in %lld us rebuilds: %d left both old lists, %d both new\n", kKills,
              static_cast<long long>(took), oldLists, newLists);
  EXPECT_EQ(oldLists + newLists, kKills);
  EXPECT_GT(oldLists, 0);
  EXPECT_GT(newLists, 0);
}

}  // namespace
}  // namespace mivo::test
