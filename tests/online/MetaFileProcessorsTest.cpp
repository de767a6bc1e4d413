// Each meta kind on fixture files written by hand from the record layouts,
// into the tables of a temporary program folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "base/MainThreadDispatcher.h"
#include "database/ServerRows.h"
#include "database/SymbolsDatabaseCBUnit.h"
#include "online/distribution/MetaFileProcessor.h"
#include "platform/dbase/DbfTable.h"
#include "tests/database/SymbolsDbFixture.h"

namespace mivo {
namespace {

class RecordingStore : public IFundamentalValueStore {
public:
  void SetFolder(const std::filesystem::path& f) override { folder = f; }
  void StoreValue(const std::string& symbol, std::int32_t code, TDateTime date, double value, bool flag,
                  std::int64_t third) override {
    values.push_back(symbol + " " + std::to_string(code) + " " + std::to_string(static_cast<int>(date)) + " " +
                     FloatToStr(value) + " " + (flag ? "T" : "F") + " " + std::to_string(third));
  }
  void SaveChanged() override { ++saves; }
  std::filesystem::path folder;
  std::vector<std::string> values;
  int saves = 0;
};

class RecordingWriter : public IFundamentalRecordWriter {
public:
  void WriteRecords(const TFundamentalDataArray& r, const TProgressBarLink&) override { rows = r; }
  TFundamentalDataArray rows;
};

class MetaFiles : public test::SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    TGlobalFunctions::CurrentDefaultDatabase()->Location = dir.Path().string();
    ASSERT_TRUE(symbols->EnsureOpen());
    store = std::make_shared<RecordingStore>();
    writer = std::make_shared<RecordingWriter>();
    TDistributionServices services;
    services.ClearSymbolTreeCache = [this] { ++treeCacheClears; };
    services.FundamentalStore = store;
    services.FundamentalWriter = writer;
    previousServices = SetDistributionServices(services);
    previousDialogs = SetDialogHandler([this](const TDialogRequest& r) {
      messages.push_back(r.text);
      return TDialogAnswer{};
    });
    previousUnderlyings = SetOptionUnderlyingsHandler(
        [this](std::int32_t code, const std::string& text) { notes.push_back(std::to_string(code) + " " + text); });
  }
  void TearDown() override {
    SetOptionUnderlyingsHandler(previousUnderlyings);
    SetDialogHandler(previousDialogs);
    SetDistributionServices(previousServices);
    SymbolsDbFixture::TearDown();
  }

  // Runs the registered processor of the kind over the text.
  bool Process(const std::string& kind, const std::string& text, bool cancelAtOnce = false) {
    auto p = MetaFileProcessors().Find(kind)->CreateProcessor();
    p->DataDate = EncodeDate(2024, 1, 12);
    p->SetSecurityLabel([this](const std::string& t) { securityLabels.push_back(t); });
    p->SetErrorLog([this](const std::vector<std::string>& f) { errors.push_back(f); });
    bool cancel = cancelAtOnce;
    std::istringstream in(text);
    const bool done = p->Process(in, cancel);
    records = p->RecordCount;
    if (auto* f = dynamic_cast<TFundamentalIntDataFileProcessor*>(p.get())) intRows = f->Rows;
    return done;
  }

  // Every row of the table as the listed fields joined by "|", in record order.
  static std::vector<std::string> Rows(TCBTable& t, const std::vector<std::string>& fields) {
    std::vector<std::string> rows;
    t.Open();
    t.SetFiltered(false);
    const std::string tag = t.Tag();
    t.SetTag("");
    for (t.First(); !t.Eof(); t.Next()) {
      std::string row;
      for (std::size_t i = 0; i < fields.size(); ++i)
        row += (i == 0 ? "" : "|") + TrimRight(t.FieldByName(fields[i]).AsString());
      rows.push_back(row);
    }
    if (!tag.empty()) t.SetTag(tag);
    return rows;
  }
  static std::vector<std::string> Where(const std::vector<std::string>& rows, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& r : rows)
      if (r.rfind(prefix, 0) == 0) out.push_back(r);
    return out;
  }

  std::shared_ptr<RecordingStore> store;
  std::shared_ptr<RecordingWriter> writer;
  TDistributionServices previousServices;
  TDialogHandler previousDialogs;
  TOptionUnderlyingsHandler previousUnderlyings;
  std::vector<std::string> messages, notes, securityLabels;
  std::vector<std::vector<std::string>> errors;
  TFundamentalDataArray intRows;
  int records = 0;
  int treeCacheClears = 0;
};

TEST_F(MetaFiles, ExchangeList) {
  TCBTable& e = symbols->cbtblExchanges;
  e.Append();
  e.FieldByName("ID").SetAsInteger(9002);
  e.FieldByName("DATA_PRO").SetAsString("Orig");
  e.FieldByName("USE").SetAsBoolean(false);
  e.FieldByName("INSTRUMENT").SetAsString("Kept");
  e.Post();
  ASSERT_TRUE(Process("ExchangeList1",
                      "Type=ExchangeList1\r\n"
                      "9001|1|5|XA|-|XAX|Australia|X Exchange|AUS Eastern Standard Time|dpIRESS|Stock|x\r\n"
                      "9002|2|6|XB|-|XBX|Japan|Y Exchange|Tokyo Standard Time|DPNew|Future\r\n"  // 11 fields
                      "9003|1|0|XC|-|XCX|Chile|Z Exchange||IRESS\r\n"
                      "nine|1|0|XD|-|XDX|Peru|Bad|||\r\n"));
  EXPECT_EQ(records, 4);  // the bad record counts too
  const auto rows = Rows(e, {"ID", "TYPE", "IVMARGIN", "SHORTCODE", "CODE", "MIVOCODE", "COUNTRY", "NAME", "TIMEZONE",
                             "DATA_PRO", "USE", "INSTRUMENT"});
  EXPECT_EQ(Where(rows, "900"),
            (std::vector<std::string>{
                "9002|2|6|XB|XBX|XBX|Japan|Y Exchange|Tokyo Standard Time|Orig|F|Kept",
                "9001|1|5|XA|XAX|XAX|Australia|X Exchange|AUS Eastern Standard Time|IRESS|T|Stock",
                "9003|1|0|XC|XCX|XCX|Chile|Z Exchange||IRESS|T|"}));
  EXPECT_EQ(securityLabels.front(), "Server XAX");
}

// The readers of the rows (the router, the web-service workers, the exit
// message) are told on the main thread, as after a save in the settings.
TEST_F(MetaFiles, ServerListReplacesTheTableOnceReadToItsEnd) {
  ASSERT_FALSE(Rows(main->cbtblServers, {"ORDER"}).empty()) << "the table starts with its default rows";
  TMainThreadDispatcher::Instance().ProcessPending();
  int told = 0;
  const int watch = WatchServers([&told] { ++told; });
  const bool processed = Process("ServerList", "Type=ServerList\r\n1|a.example|First\r\n2|b.example|Second");
  EXPECT_EQ(told, 0) << "not while the file holds the table";
  TMainThreadDispatcher::Instance().ProcessPending();
  UnwatchServers(watch);
  ASSERT_TRUE(processed);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(records, 2);
  EXPECT_EQ(Rows(main->cbtblServers, {"ORDER", "ADDRESS", "DESC"}),
            (std::vector<std::string>{"1|a.example|First", "2|b.example|Second"}));
  EXPECT_EQ(securityLabels, (std::vector<std::string>{"Server 1", "Server 2", "Not Available"}));
  // A file without records empties it.
  ASSERT_TRUE(Process("ServerList", "Type=ServerList\r\n"));
  EXPECT_TRUE(Rows(main->cbtblServers, {"ORDER"}).empty());
}

TEST_F(MetaFiles, ADamagedOrCancelledServerListKeepsTheServers) {
  ASSERT_TRUE(Process("ServerList", "Type=ServerList\r\n1|a.example|First\r\n2|b.example|Second\r\n"));
  const auto before = Rows(main->cbtblServers, {"ORDER", "ADDRESS", "DESC"});
  TMainThreadDispatcher::Instance().ProcessPending();
  // Kept rows tell no reader.
  int told = 0;
  struct TWatch {
    int id;
    ~TWatch() { UnwatchServers(id); }
  } watch{WatchServers([&told] { ++told; })};
  for (const char* damaged : {"Type=ServerList\r\n3|c.example|Third\r\n4|d.exa",  // cut off inside a record
                              "Type=ServerList\r\nx|c.example|Third\r\n"}) {
    errors.clear();
    Process("ServerList", damaged);
    EXPECT_EQ(Rows(main->cbtblServers, {"ORDER", "ADDRESS", "DESC"}), before) << damaged;
    ASSERT_EQ(errors.size(), 1u) << damaged;
    EXPECT_EQ(errors[0][0], "Damaged server list, the servers are kept");
  }
  EXPECT_FALSE(Process("ServerList", "Type=ServerList\r\n3|c.example|Third\r\n", true));
  EXPECT_EQ(Rows(main->cbtblServers, {"ORDER", "ADDRESS", "DESC"}), before);
  TMainThreadDispatcher::Instance().ProcessPending();
  EXPECT_EQ(told, 0);
}

TEST_F(MetaFiles, ClassificationsKeepTheRowsOfClassZeroAndBelow) {
  TCBTable& c = symbols->cbtblClassify;
  c.Open();
  for (int id : {0, -1, 5}) {
    c.Append();
    c.FieldByName("CLASS_ID").SetAsInteger(id);
    c.FieldByName("CLASS_CODE").SetAsString("old" + std::to_string(id));
    c.Post();
  }
  ASSERT_TRUE(Process("Classifications",
                      "Type=Classifications\r\n1|12|Sector|FIN|Financials|F\r\n2|12|Sector|FIN|Banks|B\r\n"));
  EXPECT_EQ(Rows(c, {"ORDER", "CLASS_ID", "CLASS_TYPE", "CLASS_CODE", "FIELD_DESC", "FIELD_DATA"}),
            (std::vector<std::string>{"|0||old0||", "|-1||old-1||", "1|12|Sector|FIN|Financials|F",
                                      "2|12|Sector|FIN|Banks|B"}));
  EXPECT_EQ(treeCacheClears, 1);
}

TEST_F(MetaFiles, CrossRatesSkipAnEmptyRateAndUpdateTheSamePair) {
  ASSERT_TRUE(Process("CrossRatesData",
                      "Type=CrossRatesData\r\nAUD|USD|20240110|0.67\r\nAUD|EUR|20240110|\r\n"
                      "AUD|USD|20240111|0.68\r\nAUD|JPY|20240111|9x\r\n"));
  EXPECT_EQ(records, 4);
  EXPECT_EQ(Rows(main->cbtblCrossRates, {"BASE", "CROSS", "VALUE", "DATE"}),
            (std::vector<std::string>{"AUD|USD|0.68000|20240111"}));
  EXPECT_EQ(securityLabels.front(), "AUD/USD");
}

std::string FuturesRootLine(const std::string& root) {
  std::string line = root + "|E-mini|CME|Index|Equity|0.25|12.5|USD|50|3rd Fri|0|1|5|0|0|0";
  for (int m = 1; m <= 12; ++m) line += m % 3 == 0 ? "|T" : "|f";
  return line + "|20240315";
}

TEST_F(MetaFiles, FuturesRootsAreRebuilt) {
  ASSERT_TRUE(Process("FuturesRoot1", "Type=FuturesRoot1\r\n" + FuturesRootLine("OLD") + "\r\n"));
  ASSERT_TRUE(Process("FuturesRoot1", "Type=FuturesRoot1\r\n" + FuturesRootLine("ES") + "\r\n" +
                                          FuturesRootLine("NQ")));
  EXPECT_EQ(Rows(symbols->cbtblFuturesRoot, {"ROOTSYMBOL", "DESC", "EXCHANGE", "UNITS", "MONTH1", "MONTH3",
                                             "OCCURRENCE", "OPTION_EXP"}),
            (std::vector<std::string>{"ES|E-mini|CME|50|F|T|1|20240315", "NQ|E-mini|CME|50|F|T|1|20240315"}));
  EXPECT_EQ(treeCacheClears, 2);
}

// Every record is checked against the table (ORDER N(6), ADDRESS and DESC
// C(100)) before any old row goes: a list the table cannot take leaves the
// servers as they were and is reported once, naming the record.
TEST_F(MetaFiles, AServerListIsTakenWholeOrNotAtAll) {
  const std::vector<std::string> kept = {"1|a.example|First", "2|b.example|Second"};
  const std::string header = "Type=ServerList\r\n";
  const std::string longAddress(101, 'h'), fullAddress(100, 'h');
  // 100 characters of the file's Windows-1252, 200 bytes once read: one byte each in the table.
  const std::string accented1252(100, '\xE9');
  std::string accented;
  for (int i = 0; i < 100; ++i) accented += "\xC3\xA9";
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> rows;  // the table afterwards
    std::string refused;            // the record reported, "" for none
  } cases[] = {
      {"order of seven digits", header + "1234567|c.example|Third\r\n", kept, "1234567|c.example|Third"},
      {"negative order of seven characters", header + "-999999|c.example|Third\r\n", kept,
       "-999999|c.example|Third"},
      {"widest order", header + "999999|c.example|Third\r\n-99999|d.example|Fourth\r\n",
       {"999999|c.example|Third", "-99999|d.example|Fourth"}, ""},
      {"address too long", header + "3|" + longAddress + "|Third\r\n", kept, "3|" + longAddress + "|Third"},
      {"longest address", header + "3|" + fullAddress + "|Third\r\n", {"3|" + fullAddress + "|Third"}, ""},
      {"description too long", header + "3|c.example|" + longAddress + "\r\n", kept,
       "3|c.example|" + longAddress},
      {"accented description that fits", header + "3|c.example|" + accented1252 + "\r\n",
       {"3|c.example|" + accented}, ""},
      {"missing field", header + "3|c.example\r\n", kept, "3|c.example"},
      {"bad record after good ones", header + "3|c.example|Third\r\n4|d.example|Fourth\r\n12345678|e|E\r\n", kept,
       "12345678|e|E"},
      {"empty line inside", header + "3|c.example|Third\r\n\r\n4|d.example|Fourth\r\n", kept, ""},
      {"no header", "", kept, ""},
      {"header only", header, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Process("ServerList", header + "1|a.example|First\r\n2|b.example|Second\r\n"));
    errors.clear();
    Process("ServerList", c.text);
    EXPECT_EQ(Rows(main->cbtblServers, {"ORDER", "ADDRESS", "DESC"}), c.rows);
    const bool refused = c.rows == kept;
    ASSERT_EQ(errors.size(), refused ? 1u : 0u) << (errors.empty() ? std::string() : errors[0].back());
    if (!refused) continue;
    EXPECT_EQ(errors[0][0], "Damaged server list, the servers are kept");
    EXPECT_EQ(errors[0][1], c.refused);
    EXPECT_FALSE(errors[0][2].empty());
  }
}

// Unlike the server list, its siblings skip a record the table cannot take
// (a value too wide, a missing field, text for a number) and take the others,
// telling nobody; a file cut at an empty line or cancelled leaves the rows as
// they were, and so does a table another handle holds, whose refusal reaches
// the caller.
TEST_F(MetaFiles, ClassificationsAndFuturesRootsSkipARecordThatDoesNotFit) {
  const std::string wide(41, 'w');
  std::string wideRoot = FuturesRootLine("ES");
  wideRoot.replace(0, 2, std::string(11, 'R'));
  std::string textUnits = FuturesRootLine("YM");
  textUnits.replace(textUnits.find("|50|"), 4, "|fifty|");
  const std::string cutRoot = FuturesRootLine("NQ").substr(0, FuturesRootLine("NQ").rfind('|'));
  const struct TKind {
    const char* kind;
    TCBTable* table;
    std::vector<std::string> fields;
    std::string old;               // the file the table holds first
    std::vector<std::string> kept;  // its rows
    std::string damaged;           // the report's first field
    std::string good;              // a record the table takes
    std::string goodRow;
    std::vector<std::pair<const char*, std::string>> bad;  // what, record refused
  } kinds[] = {
      {"Classifications", &symbols->cbtblClassify, {"ORDER", "CLASS_ID", "FIELD_DESC"},
       "1|12|Sector|FIN|Financials|F\r\n2|12|Sector|FIN|Banks|B\r\n",
       {"|0|keep", "1|12|Financials", "2|12|Banks"},
       "Damaged classifications file, the classifications are kept",
       "3|14|Sector|MIN|Mining|M", "3|14|Mining",
       {{"description too long", "3|14|Sector|MIN|" + wide + "|M"},
        {"missing field", "3|14|Sector|MIN|Mining"},
        {"order not a whole number", "x|14|Sector|MIN|Mining|M"},
        {"order too wide", "123456789012|14|Sector|MIN|Mining|M"}}},
      {"FuturesRoot1", &symbols->cbtblFuturesRoot, {"ROOTSYMBOL", "UNITS", "OCCURRENCE"},
       FuturesRootLine("OLD") + "\r\n" + FuturesRootLine("GC") + "\r\n", {"OLD|50|1", "GC|50|1"},
       "Damaged futures roots file, the futures roots are kept",
       FuturesRootLine("ES"), "ES|50|1",
       {{"root too long", wideRoot}, {"missing field", cutRoot}, {"text for a number", textUnits}}},
  };
  for (const TKind& k : kinds) {
    SCOPED_TRACE(k.kind);
    const std::string header = std::string("Type=") + k.kind + "\r\n";
    auto start = [&] {
      if (std::string(k.kind) == "Classifications") {
        TCBTable& c = *k.table;
        c.Open();
        c.SetFiltered(false);
        for (c.First(); !c.Eof(); c.First()) c.Delete();
        c.Append();
        c.FieldByName("CLASS_ID").SetAsInteger(0);
        c.FieldByName("FIELD_DESC").SetAsString("keep");
        c.Post();
      }
      ASSERT_TRUE(Process(k.kind, header + k.old));
      ASSERT_EQ(Rows(*k.table, k.fields), k.kept);
      errors.clear();
    };
    std::vector<std::string> taken = {k.goodRow};
    if (std::string(k.kind) == "Classifications") taken.insert(taken.begin(), "|0|keep");
    for (const auto& [what, record] : k.bad) {
      SCOPED_TRACE(what);
      start();
      EXPECT_TRUE(Process(k.kind, header + record + "\r\n" + k.good + "\r\n" + record + "\r\n"));
      EXPECT_EQ(records, 3);
      EXPECT_EQ(Rows(*k.table, k.fields), taken);
      EXPECT_TRUE(errors.empty());
    }
    {
      SCOPED_TRACE("empty line inside");
      start();
      Process(k.kind, header + k.good + "\r\n\r\n" + k.good + "\r\n");
      EXPECT_EQ(Rows(*k.table, k.fields), k.kept);
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0][0], k.damaged);
      EXPECT_FALSE(errors[0][2].empty());
    }
    // Cancelled: nothing changes, nothing is reported.
    start();
    EXPECT_FALSE(Process(k.kind, header + k.good + "\r\n", true));
    EXPECT_EQ(Rows(*k.table, k.fields), k.kept);
    EXPECT_TRUE(errors.empty());
    // A second handle on the table: the replacement is refused whole.
    start();
    TCBTable& t = *k.table;
    const std::string name = UpperCase(t.FileName().stem().string());
    t.Close();
    t.platform::TDbfTable::Open(SymbolsFolder(), name, platform::domShared);
    {
      platform::TDbfTable other;
      other.Open(SymbolsFolder(), name, platform::domShared);
      EXPECT_THROW(Process(k.kind, header + k.good + "\r\n"), platform::EDbfLocked);
    }
    EXPECT_EQ(Rows(t, k.fields), k.kept);
    EXPECT_TRUE(errors.empty());
    t.Close();
  }
}

// A replacement killed at random moments, from the first new row to the
// swap: reopened as the next start opens it, the table holds the old rows
// or the new ones, never a mix, and nothing is left to mend.
TEST_F(MetaFiles, AKilledReplacementLeavesTheOldRowsOrTheNew) {
  auto lines = [](const std::string& kind, int count, const std::function<std::string(int)>& record) {
    std::string text = "Type=" + kind + "\r\n";
    for (int i = 0; i < count; ++i) text += record(i) + "\r\n";
    return text;
  };
  auto server = [](int base) {
    return [base](int i) { return std::to_string(base + i) + "|s" + std::to_string(base + i) + ".example|Server"; };
  };
  auto classification = [](int base) {
    return [base](int i) {
      return std::to_string(i + 1) + "|" + std::to_string(base + i) + "|Sector|C" + std::to_string(i) + "|Class|D";
    };
  };
  auto root = [](int base) { return [base](int i) { return FuturesRootLine("R" + std::to_string(base + i)); }; };
  const struct {
    const char* kind;
    TCBTable* table;
    std::vector<std::string> fields;
    std::string old, fresh;  // the file the table holds, the one that replaces it
    int kills;
  } kinds[] = {
      {"ServerList", &main->cbtblServers, {"ORDER", "ADDRESS", "DESC"}, lines("ServerList", 2, server(1)),
       lines("ServerList", 400, server(100)), 100},
      {"Classifications", &symbols->cbtblClassify, {"ORDER", "CLASS_ID", "CLASS_CODE"},
       lines("Classifications", 2, classification(10)), lines("Classifications", 400, classification(1000)), 40},
      {"FuturesRoot1", &symbols->cbtblFuturesRoot, {"ROOTSYMBOL", "MONTH3", "OCCURRENCE"},
       lines("FuturesRoot1", 2, root(1)), lines("FuturesRoot1", 300, root(100)), 40},
  };
  std::mt19937 rng(20261231);
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    TCBTable& t = *k.table;
    ASSERT_TRUE(Process(k.kind, k.fresh));
    const std::vector<std::string> fresh = Rows(t, k.fields);
    const std::string stem = UpperCase(t.FileName().stem().string());
    ASSERT_TRUE(Process(k.kind, k.old));
    const std::vector<std::string> old = Rows(t, k.fields);
    // One replacement in a child, as the killed ones run: the time from its
    // start to its end, or to the kill.
    auto inChild = [&](std::int64_t killAfterMicros) {
      t.Close();
      int go[2];
      if (pipe(go) != 0) return std::chrono::microseconds(0);
      const pid_t child = fork();
      if (child == 0) {
        close(go[0]);
        char byte = 1;
        if (write(go[1], &byte, 1) != 1) _exit(3);
        _exit(Process(k.kind, k.fresh) ? 0 : 4);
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
    ASSERT_EQ(Rows(t, k.fields), fresh);
    int oldRows = 0, newRows = 0;
    for (int round = 0; round < k.kills; ++round) {
      ASSERT_TRUE(Process(k.kind, k.old));
      inChild(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(took * 5 / 4 + 1)));
      // The table as the next start finds it.
      const std::vector<std::string> rows = Rows(t, k.fields);
      if (rows == old) ++oldRows;
      else if (rows == fresh) ++newRows;
      else
        ADD_FAILURE() << "round " << round << ": " << rows.size() << " rows, neither the " << old.size()
                      << " old nor the " << fresh.size() << " new";
      // Nothing of the replacement is left beside the table: neither the
      // table it built nor its journal.
      for (const auto& e : std::filesystem::directory_iterator(t.FileName().parent_path())) {
        const std::string name = UpperCase(e.path().filename().string());
        if (name.rfind(stem + "~RP", 0) == 0 || name.rfind(stem + ".DBF.~CM", 0) == 0)
          ADD_FAILURE() << "round " << round << ": " << name << " is left";
      }
    }
    // The next replacement goes through as ever.
    ASSERT_TRUE(Process(k.kind, k.fresh));
    EXPECT_EQ(Rows(t, k.fields), fresh);
    std::printf("%s: %d kills in %lld us replacements: %d left the %zu old rows, %d the %zu new\n", k.kind, k.kills,
                static_cast<long long>(took), oldRows, old.size(), newRows, fresh.size());
    EXPECT_EQ(oldRows + newRows, k.kills);
  }
}

TEST_F(MetaFiles, TheEngineRefusingExclusiveUseReachesTheCaller) {
  // A second handle on the table: packing is refused.
  TCBTable& f = symbols->cbtblFuturesRoot;
  f.Close();
  f.platform::TDbfTable::Open(SymbolsFolder(), "FUTROOT", platform::domShared);
  platform::TDbfTable other;
  other.Open(SymbolsFolder(), "FUTROOT", platform::domShared);
  EXPECT_THROW(Process("FuturesRoot1", "Type=FuturesRoot1\r\n" + FuturesRootLine("ES") + "\r\n"),
               platform::EDbfError);
}

std::string MasterLine(const std::string& symbol, const std::string& instrument, const std::string& expiry,
                       const std::string& occurrence, const std::string& root = "BHP") {
  return symbol + "|-|ASX|" + instrument + "|" + symbol + " desc|" + expiry + "|Cls|Sub|" + occurrence + "|" + root +
         "|abb|short|100|12.5|90|20230101|20241231||A|R|AU000|7";
}

TEST_F(MetaFiles, MasterSymbols) {
  AddRemote({"REM", "ASX", 1, "Stock", "old remote"});
  const std::string file = "Type=MasterSymbol\r\n" + MasterLine("BHP", "Stock", "", "1", "") + "\r\n" +
                           MasterLine("BHPXA", "Option", "20240315", "5") + "\r\n" +
                           MasterLine("REM", "Stock", "", "1", "") + "\r\n";
  ASSERT_TRUE(Process("MasterSymbol", file));
  const int expiry = static_cast<int>(EncodeDate(2024, 3, 15));
  const auto local = Rows(symbols->cbtblSymbols, {"SYMBOL_ID", "EXCH_CODE", "OCCURRENCE", "INSTRUMENT", "DESC"});
  EXPECT_EQ(Where(local, "BHP"), (std::vector<std::string>{"BHP|ASX|1|Stock|BHP desc",
                                                            "BHPXA|ASX|" + std::to_string(expiry) +
                                                                "|Option|BHPXA desc"}));
  EXPECT_TRUE(Where(local, "REM").empty()) << "a remote symbol stays remote";
  EXPECT_EQ(Where(Rows(symbols->cbtblRemoteSymbols, {"SYMBOL_ID", "DESC"}), "REM"),
            (std::vector<std::string>{"REM|REM desc"}));
  EXPECT_EQ(notes, (std::vector<std::string>{"202 BHP|BHPXA;ASX;" + std::to_string(expiry)}));
  EXPECT_EQ(securityLabels, (std::vector<std::string>{"BHP", "BHPXA", "Not Available"}));
  // The second time the option is edited, not appended: no new notification.
  notes.clear();
  ASSERT_TRUE(Process("MasterSymbol", file));
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(Where(Rows(symbols->cbtblSymbols, {"SYMBOL_ID"}), "BHP").size(), 2u);
}

TEST_F(MetaFiles, FundamentalValues) {
  ASSERT_TRUE(Process("FundamentalDataFile",
                      "Type=FundamentalDataFile\r\n"
                      "BHP|20240110|12|1.5|T|2.6\r\n"
                      "BHP|20240110|-1|1.5|T|2\r\n"      // -100 to -1: skipped
                      "BHP|20240110|-100|1.5|T|2\r\n"
                      "BHP|20240110|-101|2.5|no|2\r\n"   // handed on
                      "BHP|20240110|x|1.5|T|2\r\n"
                      "BHP|20240110|13|1.5|T|\r\n"));
  const int day = static_cast<int>(EncodeDate(2024, 1, 10));
  EXPECT_EQ(store->values, (std::vector<std::string>{"BHP 12 " + std::to_string(day) + " 1.5 T 3",
                                                     "BHP -101 " + std::to_string(day) + " 2.5 F 2"}));
  EXPECT_EQ(store->folder, dir.Path() / "Fundamental");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "Fundamental"));
  EXPECT_EQ(store->saves, 1);
  EXPECT_EQ(records, 6);
}

TEST_F(MetaFiles, WithoutADefaultDatabaseTheUserIsTold) {
  TGlobalFunctions::ResetDefaultDatabase();
  for (const char* kind : {"FundamentalDataFile", "MasterSymbol", "Classifications", "FuturesRoot1", "ExchangeList1"}) {
    messages.clear();
    EXPECT_FALSE(Process(kind, std::string("Type=") + kind + "\r\n")) << kind;
    EXPECT_EQ(messages, (std::vector<std::string>{kNoDefaultDatabaseText})) << kind;
  }
}

TEST_F(MetaFiles, FundamentalRowsInOneBatch) {
  ASSERT_TRUE(Process("FundamentalIntDataFile2",
                      "Type=FundamentalIntDataFile2\r\n"
                      "1|100|200|300|4|5|6|buy|1.5\r\n"
                      "2|7|8|45000|9|10\r\n"
                      "3|1|2|3|4|5|6|7|8\r\n"      // no such row type
                      "1|x|200|300|4|5|6|buy|1.5\r\n"
                      "2|7|8|45000|9|ten"));         // the last line, without a line end
  EXPECT_EQ(records, 5);
  ASSERT_EQ(writer->rows.size(), 5u);
  const TFundamentalRecordDef& r1 = writer->rows[0];
  EXPECT_EQ(r1.Kind, 3);
  std::vector<std::string> names;
  for (const auto& f : r1.Fields) names.push_back(f.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"ReportId", "IssuerId", "PeriodId", "DataType", "ReportTypeId",
                                             "ReportItemId", "TheValue", "TransactionType", "DataDate"}));
  EXPECT_EQ(std::get<std::int64_t>(r1.Fields[0].Value), 100);
  EXPECT_EQ(std::get<double>(r1.Fields[6].Value), 1.5);
  EXPECT_EQ(std::get<std::string>(r1.Fields[7].Value), "BUY");
  EXPECT_EQ(r1.Fields[7].ValueType, fvtText);
  EXPECT_EQ(std::get<double>(r1.Fields[8].Value), EncodeDate(2024, 1, 12));
  const TFundamentalRecordDef& r2 = writer->rows[1];
  EXPECT_EQ(r2.Kind, 1);
  ASSERT_EQ(r2.Fields.size(), 5u);
  EXPECT_EQ(r2.Fields[2].Name, "DataDate");
  EXPECT_EQ(std::get<double>(r2.Fields[2].Value), 45000);
  EXPECT_EQ(std::get<std::int64_t>(r2.Fields[4].Value), 10);
  for (int empty : {2, 3, 4}) {
    EXPECT_EQ(writer->rows[empty].Kind, 0) << empty;
    EXPECT_TRUE(writer->rows[empty].Fields.empty()) << empty;
  }
  // A header alone without its line end is no file to process.
  writer->rows.clear();
  EXPECT_FALSE(Process("FundamentalIntDataFile2", "Type=FundamentalIntDataFile2"));
  EXPECT_TRUE(writer->rows.empty());
}

}  // namespace
}  // namespace mivo
