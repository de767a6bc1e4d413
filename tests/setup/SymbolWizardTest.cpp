// The symbol maintenance wizard against a loopback data-on-demand service:
// the request it sends, and what each kind of reply writes.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "base/DateTime.h"
#include "base/MainThreadDispatcher.h"
#include "core/ObjectFilers.h"
#include "database/ClientExchangeUnit.h"
#include "database/SymbolsDataModule.h"
#include "online/ReferenceDataThreads.h"
#include "online/SymbolSearchThread.h"
#include "settings/FormSettings.h"
#include "setup/SymbolUpdate.h"
#include "setup/forms/EditExchangesForm.h"
#include "setup/forms/MaintainSymbolsWizardForm.h"
#include "watchlists/UpdateDates.h"
#include "watchlists/forms/SelectGroupFrame.h"
#include "tests/online/OnlineFixture.h"
#include "tests/setup/SetupWindowTestSupport.h"
#include "tests/support/DialogRecorder.h"
#include "tests/support/EventLoop.h"

using namespace mivo;
using namespace mivo::test;

namespace {

const TDateTime kToday = EncodeDate(2024, 3, 15);
const int kDay = DayNumber(kToday);

// A symbols database that records every write the wizard makes.
class TRecordingSymbolsDatabase : public TTestSymbolsDatabase {
public:
  void PurgeSymbols(bool all, bool options, bool expired) override {
    Log("Purge " + std::to_string(all) + std::to_string(options) + std::to_string(expired));
  }
  void ClearSymbolClassifications() override { Log("ClearClassifications"); }
  void BeginSymbolClassifications() override { Log("BeginClassifications"); }
  void EndSymbolClassifications() override { Log("EndClassifications"); }
  void BeginSymbolUpdate() override { Log("BeginBatch"); }
  void EndSymbolUpdate() override { Log("EndBatch"); }
  bool SaveSymbolClassification(const TSymbolClassification& c) override {
    Log("Classification " + c.Symbol + " " + std::to_string(c.ClassId));
    return true;
  }
  bool SaveSymbolData(const TSymbolDataEx& d) override {
    Log("Symbol " + d.Symbol + "." + d.Exchange);
    return true;
  }
  bool SaveSymbolMapping(const TSymbolDataEx& d, bool pack) override {
    Log("Mapping " + d.Symbol + " " + d.ProviderName + " " + d.ProviderSymbol + (pack ? " pack" : ""));
    return true;
  }
  std::int32_t GetFuturesRootCount() override { return FuturesRoots; }
  void ClearFuturesRoots() override { Log("ClearFuturesRoots"); }
  void AddFuturesRootData(const TFutureDataEx& d) override { Log("FuturesRoot " + d.Symbol); }
  void AddFuturesRootSymbols() override { Log("RootSymbols"); }
  TClientExchangeList* GetExchanges() override { return &Exchanges; }
  void SaveExchanges(TClientExchangeList&) override { Log("SaveExchanges"); }
  bool HasProviderMappings(const std::string& provider) override { return Mapped.count(provider) > 0; }
  void ReloadExchanges() override { Log("ReloadExchanges"); }
  std::set<std::string> Mapped;

  void Log(const std::string& s) { Calls.push_back(s); }
  std::vector<std::string> Calls;
  std::int32_t FuturesRoots = 3;
  TClientExchangeList Exchanges;
};

void AddExchange(TClientExchangeList& list, const std::string& code, const std::string& country,
                 const std::string& instrument, const std::string& provider, std::int32_t mapped = 0) {
  auto e = std::make_unique<TClientExchange>();
  e->Code = code;
  e->Country = country;
  e->Instrument = instrument;
  e->DataProvider = provider;
  e->MappingsUpdated = mapped;
  e->Use = true;
  list.Add(std::move(e));
}

const char* const kReply =
    "<?xml version=\"1.0\"?><symbolsearch>"
    "<r><s>BHP</s><e>ASX</e><u>1</u><inst>Stock</inst><de>BHP Group</de></r>"
    "<r><s>CBA</s><e>ASX</e><u>1</u><inst>Stock</inst><de>Commonwealth Bank</de></r>"
    "<r><s>WBC</s><e>ASX</e><u>1</u><inst>Stock</inst><x>mapped only</x><dp>Orvalis</dp><ps>WBC.AX</ps></r>"
    "<fr><y>SPI</y><e>SFE</e><u>1</u><de>SPI 200</de><fr_g>Equity</fr_g></fr>"
    "<scl><clid>5</clid><sid>100</sid><eid>1</eid><clo>1</clo><clt>2</clt><cls>BHP</cls><cln>GICS</cln>"
    "<ctr>Australia</ctr><ctexcode>ASX</ctexcode><cinst>Equity</cinst></scl>"
    "</symbolsearch>";

class SymbolWizardTest : public OnlineFixture {
protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    SymbolsDatabase = &db;
    oldToday_ = SetSymbolsToday([] { return kToday; });
    oldLookup_ = SetDataProviderAgentLookup([](const std::string& name, std::uint32_t& flags) {
      flags = 1;
      return name == "Orvalis";
    });
    SetupWindowHooks().ProgramFolder = [this] { return dir.Path().string() + "/"; };
    SetupWindowHooks().NotifyWindows = [this](int code, const std::string&) { notified.push_back(code); };
    SetRemoteActionLog([this](const TRemoteActionEntry& e) { actions.push_back(e); });
    AddExchange(db.Exchanges, "ASX", "Australia", "Stock", "Orvalis");
    AddExchange(db.Exchanges, "CHIX", "Australia", "Stock", "Orvalis");
    AddExchange(db.Exchanges, "NYSE", "United States", "Stock", "", 100);
    AddExchange(db.Exchanges, "SFE", "Australia", "Future", "");
    AddExchange(db.Exchanges, "FXC", "Global", "Forex", "");
    AddExchange(db.Exchanges, "GLB", "Global", "Stock", "");
  }
  void TearDown() override {
    SetRemoteActionLog({});
    SetupWindowHooks() = TSetupWindowHooks();
    SetDataProviderAgentLookup(oldLookup_);
    SetSymbolsToday(oldToday_);
    OnlineFixture::TearDown();
  }

  // The stored choice the wizard starts from.
  void StoreChoice(const std::vector<TSymbolGroup>& groups, const TUpdateDateList& dates) {
    TSymbolGroupSelection s;
    for (const auto& g : groups) s.AddGroup(g);
    SaveSymbolChoice(dir.Path().string() + "/", s, dates);
  }

  // Waits (letting the worker's completion run) until the wizard's update ended.
  static bool WaitForUpdate(TfrmMaintainSymbolsWizard& w) {
    return Until([&] { return !w.Worker(); });
  }

  // Calls that change a table.
  std::vector<std::string> Writes() const {
    std::vector<std::string> out;
    for (const auto& c : db.Calls) out.push_back(c);
    return out;
  }

  static void Picture(QWidget& w, const std::string& name) { KeepWindowPicture(w, name); }

  TRecordingSymbolsDatabase db;
  std::vector<int> notified;
  std::vector<TRemoteActionEntry> actions;

private:
  TTodayFunction oldToday_;
  TDataProviderAgentLookup oldLookup_;
};

std::string Bars(std::string s) {
  for (char& c : s)
    if (c == '"') c = '|';
  return s;
}

}  // namespace

TEST(SymbolUpdateDates, EarliestApplyingDateAndCaseInsensitiveEntries) {
  TUpdateDateList d;
  d.SetUpdateDate("", "", 10, "Stock");
  d.SetUpdateDate("Australia", "", 8, "Stock");
  d.SetUpdateDate("Australia", "ASX", 12, "Stock");
  d.SetUpdateDate("Canada", "", 2, "Stock");
  EXPECT_EQ(d.GetUpdateDate("Australia", "", "Stock"), 8);
  EXPECT_EQ(d.GetUpdateDate("australia", "ASX", "STOCK"), 8);
  EXPECT_EQ(d.GetUpdateDate("Japan", "", "Stock"), 10);
  EXPECT_EQ(d.GetUpdateDate("Australia", "", "Index"), 0);
  d.SetUpdateDate("AUSTRALIA", "", 9, "stock");
  EXPECT_EQ(d.Count(), 4);
  EXPECT_EQ(d.GetUpdateDate("Australia", "", "Stock"), 9);
  d.DeleteInstrument("STOCK");
  EXPECT_EQ(d.Count(), 0);
}

TEST(SymbolUpdateDates, ChoiceGoesThroughTheFormSettingsEntryUnchanged) {
  TempDir dir;
  const std::string folder = dir.Path().string() + "/";
  TSymbolGroupSelection s;
  s.AddMarket("Australia", false);
  s.AddMarket("World Futures", false);
  s.AddMarket("Canada", false);
  TUpdateDateList d;
  d.SetUpdateDate("Australia", "", 45000, "Stock");
  SaveSymbolChoice(folder, s, d);
  std::unique_ptr<TObjectFilerObject> entry = TFormSettings::GetSettings(kMaintainSymbolsEntry, folder);
  ASSERT_NE(entry->Objects().FindByName("LeafNodes"), nullptr);
  const TObjectFilerObject* dates = entry->Objects().FindByName("UpdateDates");
  ASSERT_NE(dates, nullptr);
  ASSERT_EQ(dates->Objects().Count(), 1);
  EXPECT_EQ(dates->Objects().GetItem(0)->Name(), "UpdateDate");
  EXPECT_EQ(dates->Objects().GetItem(0)->ReadInteger("UpdateDate", 0), 45000);
  TSymbolGroupSelection back;
  TUpdateDateList backDates;
  LoadSymbolChoice(folder, back, backDates);
  ASSERT_EQ(back.Groups().size(), 6u);  // Stock, Index, CFD of Australia; Future; Stock, Index of Canada
  EXPECT_EQ(back.Markets(), (std::vector<std::string>{"Australia", "Canada", "World Futures"}));
  EXPECT_EQ(backDates.GetUpdateDate("Australia", "", "Stock"), 45000);
}

TEST_F(SymbolWizardTest, TheRequestIsSentByteForByteWithBarsForQuotes) {
  TUpdateDateList dates;
  dates.SetUpdateDate("Australia", "", DayNumber(EncodeDate(2024, 1, 5)), "Stock");
  dates.SetUpdateDate("Australia", "", DayNumber(EncodeDate(2024, 1, 2)), "StockSMB_CLASS");
  struct Case {
    const char* what;
    std::vector<TSymbolGroup> groups;
    std::int32_t storedRoots;
    bool tickRoots;
    bool rootRow;
  } cases[] = {
      {"futures chosen: the root box follows and the row goes", {{"Stock", "Australia", ""}, {"Future", "", ""}}, 3,
       false, true},
      {"no root stored: the row goes", {{"Stock", "Australia", ""}, {"Index", "Australia", ""}}, 0, false, true},
      {"roots stored, box clear: no row", {{"Stock", "Australia", ""}, {"Index", "Australia", ""}}, 3, false, false},
      {"box ticked by the user", {{"Index", "Australia", ""}}, 3, true, true},
  };
  server.Handle("/scripts/MivoDODWebSrvP.dll/symbolsearch",
                [](const THttpTestRequest&) { return Zipped("<symbolsearch/>"); });
  for (const Case& c : cases) {
    StoreChoice(c.groups, dates);
    db.FuturesRoots = c.storedRoots;
    for (int i : {0, 1}) db.Exchanges.GetItem(i)->MappingsUpdated = 0;  // the case before mapped them
    TfrmMaintainSymbolsWizard w;
    if (c.tickRoots) w.chkFuturesRoot->setChecked(true);
    const std::size_t before = server.RequestCount();
    w.btnNext->click();  // page 0 goes straight to the download
    EXPECT_EQ(w.Page(), 3) << c.what;
    ASSERT_TRUE(WaitForUpdate(w)) << c.what;
    ASSERT_EQ(server.RequestCount(), before + 1) << c.what;
    std::string rows;
    for (const auto& g : c.groups) {
      if (g.Instrument == "Stock")
        rows += "<r co=\"Australia\" s=\"\" e=\"\" inst=\"Stock\" st=\"0\" sb=\"0\" md=\"20240105\" scl=\"1\" cmd=\"20240102\">";
      else if (g.Instrument == "Index")
        rows += "<r co=\"Australia\" s=\"\" e=\"\" inst=\"Index\" st=\"0\" sb=\"0\" md=\"0\" scl=\"1\" cmd=\"0\">";
      else
        rows += "<r co=\"\" s=\"\" e=\"\" inst=\"Future\" st=\"0\" sb=\"0\" md=\"0\" scl=\"1\" cmd=\"0\">";
    }
    const std::string want =
        "<?xml version=|1.0| standalone=|yes| ?><ScanParams><S1>" + rows +
        (c.rootRow ? "<r co=\"\" s=\"\" e=\"\" inst=\"FuturesRoot\" st=\"0\" sb=\"0\" md=\"0\">" : "") +
        "</S1><S2><r inst=\"Stock\" dp=\"Orvalis\" md=\"0\"></S2></ScanParams>";
    const std::string body = server.Requests().back().Body;
    EXPECT_NE(body.find("\r\nRequestXML=" + Bars(want) + "\r\n"), std::string::npos) << c.what << "\n" << body;
    EXPECT_EQ(body.find('"'), std::string::npos) << c.what;
    EXPECT_NE(body.find("AccountName=acct\r\nPWD=pw\r\n"), std::string::npos) << c.what;
  }
}

// Names with the markup's own characters go into the request escaped: the
// service, putting the request's quotes back, reads every value as chosen.
// The wizard's rows and the watch lists' search rows come from one builder.
TEST_F(SymbolWizardTest, NamesWithMarkupCharactersAreReadBackFromTheRequestAsChosen) {
  const std::string odd = "AT&T <\"Q\">";
  server.Handle("/scripts/MivoDODWebSrvP.dll/symbolsearch",
                [](const THttpTestRequest&) { return Zipped("<symbolsearch/>"); });
  TUpdateDateList dates;
  dates.SetUpdateDate(odd, "", DayNumber(EncodeDate(2024, 1, 5)), "Stock");
  StoreChoice({{"Stock", odd, ""}, {"Index", "Australia", odd}}, dates);
  TfrmMaintainSymbolsWizard w;
  w.btnNext->click();
  ASSERT_TRUE(WaitForUpdate(w));
  const std::string body = server.Requests().back().Body;
  const std::size_t from = body.find("RequestXML=");
  ASSERT_NE(from, std::string::npos) << body;
  const std::string sent = body.substr(from + 11, body.find("\r\n", from) - from - 11);
  const std::string search = BuildSearchRow({odd, odd, "X<Y"}, odd, 1, 2);

  struct Row {
    std::string co, s, e, inst, md;
  };
  const struct {
    const char* what;
    std::string xml;       // with its quotes as the service reads it
    const char* rowsIn;    // the element holding the first row
    std::vector<Row> rows;
  } cases[] = {
      {"the maintenance wizard's request", Bars(sent), "S1",
       {{odd, "", "", "Stock", "20240105"}, {"Australia", "", odd, "Index", "0"}}},
      {"a search row", "<S1>" + search + "</S1>", "S1", {{odd, odd, "X<Y", odd, "0"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string xml = c.xml;
    for (char& ch : xml)
      if (ch == '|') ch = '"';
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(xml.c_str());
    // The opening rows are never closed: the one complaint is at the end of their part.
    if (!parsed) {
      EXPECT_EQ(parsed.status, pugi::status_end_element_mismatch) << parsed.description() << "\n" << xml;
      EXPECT_EQ(static_cast<std::size_t>(parsed.offset), xml.find(std::string("</") + c.rowsIn + ">") + 2) << xml;
    }
    pugi::xml_node holder = doc.find_node([&](pugi::xml_node n) { return std::string(n.name()) == c.rowsIn; });
    ASSERT_TRUE(holder) << xml;
    std::vector<Row> read;
    for (pugi::xml_node r = holder.child("r"); r; r = r.child("r"))
      read.push_back({r.attribute("co").value(), r.attribute("s").value(), r.attribute("e").value(),
                      r.attribute("inst").value(), r.attribute("md").value()});
    ASSERT_EQ(read.size(), c.rows.size()) << xml;
    for (std::size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].co, c.rows[i].co) << i;
      EXPECT_EQ(read[i].s, c.rows[i].s) << i;
      EXPECT_EQ(read[i].e, c.rows[i].e) << i;
      EXPECT_EQ(read[i].inst, c.rows[i].inst) << i;
      EXPECT_EQ(read[i].md, c.rows[i].md) << i;
    }
  }
}

TEST_F(SymbolWizardTest, AReplyIsWrittenStepByStepAndTheChoiceStoredOnClose) {
  server.Handle("/scripts/MivoDODWebSrvP.dll/symbolsearch", [](const THttpTestRequest&) { return Zipped(kReply); });
  StoreChoice({{"Stock", "Australia", ""}, {"Future", "", ""}}, TUpdateDateList());
  DialogRecorder dialogs;
  {
    auto w = std::make_unique<TfrmMaintainSymbolsWizard>();
    w->show();
    // No market information kept: Australia, Foreign Exchange, United States, World Futures of the exchange list.
    EXPECT_EQ(w->FrameSelectGroup2->vstClassifications->topLevelItemCount(), 4);
    Picture(*w, "symbols-wizard-markets");
    w->btnAdvanced->click();
    EXPECT_EQ(w->Page(), 2);
    Picture(*w, "symbols-wizard-options");
    w->btnPrevious->click();
    EXPECT_EQ(w->Page(), 1);
    Picture(*w, "symbols-wizard-instruments");
    w->btnNext->click();
    w->btnNext->click();
    EXPECT_EQ(w->Page(), 3);
    EXPECT_FALSE(w->btnNext->isEnabled());
    EXPECT_FALSE(w->btnPrevious->isEnabled());
    Picture(*w, "symbols-wizard-download");
    ASSERT_TRUE(WaitForUpdate(*w));
    EXPECT_EQ(w->Page(), 4);
    EXPECT_EQ(w->btnNext->text(), "Finish");
    EXPECT_FALSE(w->btnCancel->isEnabled());
    EXPECT_EQ(w->Label2->text().toStdString(),
              "3 Symbols have been added (or updated) to your local symbols listing.");
    Picture(*w, "symbols-wizard-complete");
    const std::vector<std::string> want = {"Purge 000",
                                           "BeginClassifications",
                                           "BeginBatch",
                                           "Classification BHP 5",
                                           "Symbol BHP.ASX",
                                           "Symbol CBA.ASX",
                                           "EndBatch",
                                           "EndClassifications",
                                           "Mapping WBC Orvalis WBC.AX pack",
                                           "ClearFuturesRoots",
                                           "FuturesRoot SPI",
                                           "RootSymbols",
                                           "SaveExchanges"};
    EXPECT_EQ(db.Calls, want);
    // Providers' exchanges mapped as of yesterday, the rest never; markets in use.
    EXPECT_EQ(db.Exchanges.GetItem(0)->MappingsUpdated, kDay - 1);
    EXPECT_EQ(db.Exchanges.GetItem(2)->MappingsUpdated, 0);
    EXPECT_TRUE(db.Exchanges.GetItem(0)->Use);
    EXPECT_FALSE(db.Exchanges.GetItem(2)->Use);
    EXPECT_TRUE(db.Exchanges.GetItem(3)->Use);
    EXPECT_FALSE(db.Exchanges.GetItem(4)->Use);
    // The activity entries of the remote-action log.
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].Kind, 2);
    EXPECT_EQ(actions[1].Kind, 3);
    EXPECT_EQ(actions[1].RequestId, actions[0].RequestId);
    EXPECT_FALSE(actions[1].Failed);
    w->btnNext->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
  }
  EXPECT_EQ(notified, std::vector<int>{252});
  TSymbolGroupSelection s;
  TUpdateDateList d;
  LoadSymbolChoice(dir.Path().string() + "/", s, d);
  EXPECT_EQ(s.Groups().size(), 2u);
  EXPECT_EQ(d.GetUpdateDate("Australia", "", "Stock"), kDay);
  EXPECT_EQ(d.GetUpdateDate("Australia", "", "StockSMB_CLASS"), kDay);
  EXPECT_EQ(d.GetUpdateDate("", "", "Future"), kDay);
  EXPECT_TRUE(dialogs.shown.empty());
}

std::vector<std::string> TopRows(QTreeWidget* t) {
  std::vector<std::string> out;
  for (int i = 0; i < t->topLevelItemCount(); ++i) out.push_back(t->topLevelItem(i)->text(0).toStdString());
  return out;
}

// The row of a tree at a path of texts; nullptr when there is none.
QTreeWidgetItem* RowAt(QTreeWidget* t, const std::vector<QString>& path) {
  QTreeWidgetItem* at = nullptr;
  for (const QString& text : path) {
    QTreeWidgetItem* found = nullptr;
    const int n = at ? at->childCount() : t->topLevelItemCount();
    for (int i = 0; i < n && !found; ++i) {
      QTreeWidgetItem* c = at ? at->child(i) : t->topLevelItem(i);
      if (c->text(0) == text) found = c;
    }
    if (!found) return nullptr;
    if (at) at->setExpanded(true);
    at = found;
  }
  return at;
}

// Every path of a tree from its top rows down to its leaves, " > " between.
std::vector<std::string> Paths(QTreeWidget* t) {
  std::vector<std::string> out;
  std::function<void(QTreeWidgetItem*, const std::string&)> walk = [&](QTreeWidgetItem* row, const std::string& above) {
    const std::string here = above + (above.empty() ? "" : " > ") + row->text(0).toStdString();
    if (row->childCount() == 0) out.push_back(here);
    for (int i = 0; i < row->childCount(); ++i) walk(row->child(i), here);
  };
  for (int i = 0; i < t->topLevelItemCount(); ++i) walk(t->topLevelItem(i), "");
  return out;
}

constexpr const char* kKeptCombinations =
    "Stock,Australia,ASX\r\nStock,Australia,CHIX\r\nIndex,Australia\r\nStock,New Zealand,NZX\r\n"
    "Future,World Futures,SFE\r\nForex,Foreign Exchange\r\nExtras,Australia,ASX\r\n";

// Both choosers list the markets and the instrument, country and exchange
// combinations the data service can scan, as kept from the start-up
// wizard's market information; without that list they list the exchange
// list's markets and say so.
TEST_F(SymbolWizardTest, TheChoosersListTheKeptScannableCombinationsElseTheExchangeList) {
  const struct {
    const char* what;
    const char* kept;  // nullptr: no file
    std::vector<std::string> markets, instruments;
    bool noted;
  } cases[] = {
      {"kept combinations", kKeptCombinations,
       {"Australia", "Foreign Exchange", "New Zealand", "World Futures"}, {"Forex", "Future", "Index", "Stock"}, false},
      {"no combinations kept", nullptr,
       {"Australia", "Foreign Exchange", "United States", "World Futures"},
       {"CFD", "Forex", "Future", "Index", "Option", "Stock", "Warrant"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(ScanableCombinationsFile());
    if (c.kept) std::ofstream(ScanableCombinationsFile(), std::ios::binary) << c.kept;
    FreeScanableCombinations();
    StoreChoice({}, TUpdateDateList());
    TfrmMaintainSymbolsWizard w;
    w.show();
    QTreeWidget* markets = w.FrameSelectGroup2->vstClassifications;
    EXPECT_EQ(markets->headerItem()->text(0), "Available Markets");
    EXPECT_EQ(TopRows(markets), c.markets);
    for (int i = 0; i < markets->topLevelItemCount(); ++i)
      EXPECT_EQ(markets->topLevelItem(i)->checkState(0), Qt::Unchecked) << i;
    EXPECT_FALSE(w.FrameSelectGroup2->vstSelection->isVisible());
    EXPECT_EQ(w.lblMarketsSource->isVisible(), c.noted);
    Picture(w, c.kept ? "symbols-wizard-kept-markets" : "symbols-wizard-exchange-markets");
    w.btnAdvanced->click();
    w.btnPrevious->click();
    ASSERT_EQ(w.Page(), 1);
    EXPECT_EQ(TopRows(w.vstClassifications), c.instruments);
    EXPECT_EQ(w.lblMarketsSource->isVisible(), c.noted);
    w.btnNext->click();
    EXPECT_FALSE(w.lblMarketsSource->isVisible());
  }
  std::filesystem::remove(ScanableCombinationsFile());
  FreeScanableCombinations();
}

// The choosers as the user uses them: a market ticked chooses its stocks,
// indices and CFDs; on the advanced page one exchange or a whole instrument
// goes from the available tree to the selected one with ">", back with "<",
// all with "<<"; the futures-root box and the market ticks follow.
TEST_F(SymbolWizardTest, TheChoosersMoveWhatTheUserPicksBetweenTheirTrees) {
  std::ofstream(ScanableCombinationsFile(), std::ios::binary) << kKeptCombinations;
  FreeScanableCombinations();
  StoreChoice({}, TUpdateDateList());
  TfrmMaintainSymbolsWizard w;
  w.show();
  auto click = [](QTreeWidget* t, QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    t->scrollToItem(item);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
  };
  QTreeWidget* markets = w.FrameSelectGroup2->vstClassifications;
  auto ticked = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < markets->topLevelItemCount(); ++i)
      if (markets->topLevelItem(i)->checkState(0) == Qt::Checked) out.push_back(TopRows(markets)[i]);
    return out;
  };
  RowAt(markets, {"New Zealand"})->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(w.Selection.HasGroup({"Stock", "New Zealand", ""}));
  EXPECT_TRUE(w.Selection.HasGroup({"Index", "New Zealand", ""}));
  EXPECT_TRUE(w.Selection.HasGroup({"CFD", "New Zealand", ""}));
  EXPECT_EQ(ticked(), std::vector<std::string>{"New Zealand"});

  w.btnAdvanced->click();
  w.btnPrevious->click();
  ASSERT_EQ(w.Page(), 1);
  EXPECT_EQ(w.vstClassifications->headerItem()->text(0), "Available Instruments");
  EXPECT_EQ(w.vstSelection->headerItem()->text(0), "Selected Instruments");
  EXPECT_EQ(Paths(w.vstSelection),
            (std::vector<std::string>{"CFD > New Zealand", "Index > New Zealand", "Stock > New Zealand"}));
  click(w.vstClassifications, RowAt(w.vstClassifications, {"Stock", "Australia", "ASX"}));
  QTest::mouseClick(w.btnAdd, Qt::LeftButton);
  click(w.vstClassifications, RowAt(w.vstClassifications, {"Future"}));
  QTest::mouseClick(w.btnAdd, Qt::LeftButton);
  EXPECT_EQ(Paths(w.vstSelection), (std::vector<std::string>{"CFD > New Zealand", "Future", "Index > New Zealand",
                                                              "Stock > Australia > ASX", "Stock > New Zealand"}));
  EXPECT_TRUE(w.Selection.HasGroup({"Stock", "Australia", "ASX"}));
  EXPECT_FALSE(w.Selection.HasGroup({"Stock", "Australia", ""}));
  EXPECT_TRUE(w.Selection.HasGroup({"Future", "", ""}));
  EXPECT_TRUE(w.chkFuturesRoot->isChecked());
  EXPECT_EQ(ticked(), (std::vector<std::string>{"Australia", "New Zealand", "World Futures"}));
  Picture(w, "symbols-wizard-instrument-chooser");

  click(w.vstSelection, RowAt(w.vstSelection, {"CFD", "New Zealand"}));
  QTest::mouseClick(w.btnRemove, Qt::LeftButton);
  EXPECT_FALSE(w.Selection.HasGroup({"CFD", "New Zealand", ""}));
  EXPECT_EQ(Paths(w.vstSelection), (std::vector<std::string>{"Future", "Index > New Zealand", "Stock > Australia > ASX",
                                                              "Stock > New Zealand"}));
  // Unticking a market gives up all its groups.
  RowAt(markets, {"New Zealand"})->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(Paths(w.vstSelection), (std::vector<std::string>{"Future", "Stock > Australia > ASX"}));
  QTest::mouseClick(w.btnClear, Qt::LeftButton);
  EXPECT_TRUE(Paths(w.vstSelection).empty());
  EXPECT_TRUE(w.Selection.Empty());
  EXPECT_FALSE(w.chkFuturesRoot->isChecked());
  EXPECT_TRUE(ticked().empty());
  std::filesystem::remove(ScanableCombinationsFile());
  FreeScanableCombinations();
}

TEST_F(SymbolWizardTest, RefreshAllEmptiesFirstAndAsksForEverything) {
  server.Handle("/scripts/MivoDODWebSrvP.dll/symbolsearch", [](const THttpTestRequest&) { return Zipped(kReply); });
  TUpdateDateList dates;
  dates.SetUpdateDate("Australia", "", 45000, "Stock");
  StoreChoice({{"Stock", "Australia", ""}}, dates);
  db.Exchanges.GetItem(0)->MappingsUpdated = 45000;
  db.FuturesRoots = 3;
  TfrmMaintainSymbolsWizard w;
  w.btnAdvanced->click();
  w.chkRemoveAll->click();
  EXPECT_FALSE(w.chkRemoveOptions->isEnabled());
  EXPECT_FALSE(w.chkRemoveExpired->isEnabled());
  w.btnNext->click();
  ASSERT_TRUE(WaitForUpdate(w));
  const std::string body = server.Requests().back().Body;
  EXPECT_NE(body.find(Bars("inst=\"Stock\" st=\"0\" sb=\"0\" md=\"0\" scl")), std::string::npos);
  EXPECT_NE(body.find(Bars("dp=\"Orvalis\" md=\"0\"")), std::string::npos);
  // Roots stored and the box clear: received roots are not written, but count.
  const std::vector<std::string> want = {"SaveExchanges",  // the dates reset before the request
                                         "Purge 100",
                                         "ClearClassifications",
                                         "BeginClassifications",
                                         "BeginBatch",
                                         "Classification BHP 5",
                                         "Symbol BHP.ASX",
                                         "Symbol CBA.ASX",
                                         "EndBatch",
                                         "EndClassifications",
                                         "Mapping WBC Orvalis WBC.AX pack",
                                         "SaveExchanges"};
  EXPECT_EQ(db.Calls, want);
  EXPECT_EQ(w.Label2->text().toStdString(), "3 Symbols have been added (or updated) to your local symbols listing.");
}

TEST_F(SymbolWizardTest, FailedRepliesTouchNoTable) {
  TMivoThread::DefaultReadTimeoutMs = 400;
  struct Case {
    const char* what;
    THttpTestReply reply;
    std::vector<std::string> shown;
    int page;
    const char* label;
  } cases[] = {
      {"time-out on the server", Plain(Deflate(kReply), {{"ErrorCode", "-101"}}), {kSymbolSearchTimedOut}, 3, ""},
      {"another code", Plain("", {{"ErrorCode", "17"}, {"ErrorMessage", "Try later"}}), {}, 4, kSymbolUpdateFailed},
      {"a silent server", [] {
         THttpTestReply r = Zipped(kReply);
         r.DelayMs = 3000;
         return r;
       }(), {}, 4, kSymbolUpdateFailed},
  };
  StoreChoice({{"Stock", "Australia", ""}}, TUpdateDateList());
  for (const Case& c : cases) {
    server.Handle("/scripts/MivoDODWebSrvP.dll/symbolsearch", [&c](const THttpTestRequest&) { return c.reply; });
    db.Calls.clear();
    DialogRecorder dialogs;
    TfrmMaintainSymbolsWizard w;
    w.show();
    w.btnNext->click();
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(WaitForUpdate(w)) << c.what;
    EXPECT_LT(t.elapsed(), 2500) << c.what;
    EXPECT_TRUE(db.Calls.empty()) << c.what;
    EXPECT_EQ(w.Page(), c.page) << c.what;
    EXPECT_EQ(w.Label2->text().toStdString(), c.label) << c.what;
    std::vector<std::string> shown;
    for (const auto& d : dialogs.shown) shown.push_back(d.text);
    EXPECT_EQ(shown, c.shown) << c.what;
    if (c.page == 3) {
      // From the time-out the user may go back to the options and run again.
      EXPECT_TRUE(w.btnPrevious->isEnabled());
      w.btnPrevious->click();
      EXPECT_EQ(w.Page(), 2) << c.what;
    }
  }
}

TEST_F(SymbolWizardTest, CancelWhileRunningWritesNothing) {
  server.Handle("/scripts/MivoDODWebSrvP.dll/symbolsearch", [](const THttpTestRequest&) {
    THttpTestReply r = Zipped(kReply);
    r.DelayMs = 600;
    return r;
  });
  StoreChoice({{"Stock", "Australia", ""}}, TUpdateDateList());
  DialogRecorder dialogs;
  {
    TfrmMaintainSymbolsWizard w;
    w.show();
    w.btnNext->click();
    ASSERT_NE(w.Worker(), nullptr);
    dialogs.Answer(mrNo);
    w.btnCancel->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_NE(w.Worker(), nullptr);
    dialogs.Answer(mrYes);
    w.btnCancel->click();
    EXPECT_EQ(w.Worker(), nullptr);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Are you sure you wish to cancel the Symbol Maintenance Wizard?\rIf you wish to return to this wizard, "
              "select Symbol Maintenance Wizard from the Tools > Maintenance menu.");
  }
  // The worker ends after the window went; its results are never written.
  ServeFor(std::chrono::milliseconds(1500));
  EXPECT_TRUE(db.Calls.empty());
  // Ended with the wizard, then gone from the log with it.
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[1].Kind, 3);
  EXPECT_TRUE(actions[1].Failed);
  EXPECT_EQ(actions[2].Kind, 4);
  EXPECT_EQ(actions[2].RequestId, actions[0].RequestId);
}

TEST_F(SymbolWizardTest, TheLastPagesCloseBoxClosesWithOK) {
  server.Handle("/scripts/MivoDODWebSrvP.dll/symbolsearch", [](const THttpTestRequest&) { return Zipped(kReply); });
  StoreChoice({{"Stock", "Australia", ""}}, TUpdateDateList());
  DialogRecorder dialogs;
  TfrmMaintainSymbolsWizard w;
  w.show();
  w.btnSelectAll->click();
  EXPECT_TRUE(w.Selection.HasMarket("World Futures"));
  EXPECT_TRUE(w.chkFuturesRoot->isChecked());
  w.btnNext->click();
  ASSERT_TRUE(WaitForUpdate(w));
  w.close();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SymbolWizardTest, DataProvidersShowMarketsAndExchangesAndRefreshLostMappings) {
  server.Handle("/scripts/MivoDODWebSrvP.dll/symbolsearch", [](const THttpTestRequest&) {
    THttpTestReply r = Zipped(kReply);
    r.DelayMs = 300;
    return r;
  });
  StoreChoice({{"Stock", "Australia", ""}}, TUpdateDateList());
  db.Exchanges.GetItem(2)->Use = false;  // NYSE
  db.Exchanges.GetItem(1)->Use = false;  // CHIX: Australia partly in use
  db.Exchanges.GetItem(0)->Name = "Australian Securities & Derivatives";
  db.Mapped = {"Orvalis"};
  DialogRecorder dialogs;
  TfrmEditExchanges w;
  w.show();
  // Markets: "Global" exchanges form no row.
  ASSERT_EQ(w.vdtMarkets->topLevelItemCount(), 4);
  struct Row {
    const char* market;
    const char* provider;
    const char* classType;
    Qt::CheckState state;
  } rows[] = {{"Australia", "Orvalis", "GICS", Qt::PartiallyChecked},
              {"Foreign Exchange", "", "", Qt::Checked},
              {"United States", "", "ICB", Qt::Unchecked},
              {"World Futures", "", "", Qt::Checked}};
  for (int i = 0; i < 4; ++i) {
    QTreeWidgetItem* item = w.vdtMarkets->topLevelItem(i);
    EXPECT_EQ(item->text(2).toStdString(), rows[i].market);
    EXPECT_EQ(item->text(3).toStdString(), rows[i].provider) << rows[i].market;
    EXPECT_EQ(item->text(5).toStdString(), rows[i].classType) << rows[i].market;
    EXPECT_EQ(item->checkState(0), rows[i].state) << rows[i].market;
  }
  EXPECT_TRUE(w.vdtMarkets->isColumnHidden(1));
  EXPECT_TRUE(w.vdtMarkets->isColumnHidden(4));
  EXPECT_EQ(w.size(), QSize(464, 306));
  EXPECT_EQ(w.HelpTopic(), 3970);
  Picture(w, "data-providers-markets");
  // Checking a partly used market puts all of its exchanges in use.
  w.vdtMarkets->topLevelItem(0)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(db.Exchanges.GetItem(1)->Use);
  QApplication::processEvents();
  w.btnAdvanced->click();
  EXPECT_EQ(w.btnAdvanced->text(), "&Advanced <<");
  EXPECT_EQ(w.size(), QSize(646, 372));
  EXPECT_EQ(w.HelpTopic(), 3971);
  ASSERT_EQ(w.vdtInstruments->topLevelItemCount(), 6);  // Global ones too
  EXPECT_EQ(w.vdtInstruments->topLevelItem(0)->text(1).toStdString(), "Australian Securities & Derivatives");
  EXPECT_EQ(w.vdtInstruments->topLevelItem(1)->checkState(0), Qt::Checked);
  EXPECT_GE(w.vdtInstruments->columnWidth(0), 60);
  EXPECT_GE(w.vdtInstruments->columnWidth(2), 100);
  Picture(w, "data-providers-exchanges");
  // A new provider for NYSE: its mappings are lost, so OK refreshes first.
  db.Exchanges.GetItem(2)->MappingsUpdated = 45000;
  w.vdtInstruments->topLevelItem(2)->setText(3, "Orvalis");
  EXPECT_EQ(db.Exchanges.GetItem(2)->DataProvider, "Orvalis");
  EXPECT_EQ(db.Exchanges.GetItem(2)->MappingsUpdated, 0);
  db.Calls.clear();
  w.btnOK->click();
  EXPECT_TRUE(w.Refreshing());
  EXPECT_FALSE(w.btnOK->isVisible());
  EXPECT_EQ(w.Panel1->text().toStdString(), "Please wait while Mivo Desk updates your symbol mappings.");
  w.close();  // refused while the refresh runs
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(Until([&] { return !w.isVisible(); }));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(server.RequestCount(), 1u);
  ASSERT_FALSE(db.Calls.empty());
  EXPECT_EQ(db.Calls.front(), "SaveExchanges");
  EXPECT_NE(std::find(db.Calls.begin(), db.Calls.end(), "Symbol BHP.ASX"), db.Calls.end());
}

TEST_F(SymbolWizardTest, DataProvidersCancelReloadsAndOKWithoutLossClosesAtOnce) {
  db.Mapped = {"Orvalis"};
  for (int i : {0, 1}) db.Exchanges.GetItem(i)->MappingsUpdated = 45000;
  {
    TfrmEditExchanges w;
    w.show();
    w.vdtMarkets->topLevelItem(2)->setText(5, "GICS");  // not editable there, but the list follows what is set
    w.btnCancel->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(db.Calls, std::vector<std::string>{"ReloadExchanges"});
  }
  db.Calls.clear();
  TfrmEditExchanges w;
  w.show();
  w.btnOK->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_FALSE(w.Refreshing());
  EXPECT_EQ(db.Calls, std::vector<std::string>{"SaveExchanges"});
  EXPECT_EQ(server.RequestCount(), 0u);
}
