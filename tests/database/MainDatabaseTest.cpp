#include "database/MainDatabaseUnit.h"

#include <gtest/gtest.h>

#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "core/SeriesData.h"
#include "database/MainDatabaseCBUnit.h"
#include "tests/database/MainDbFixture.h"
#include "tests/support/DialogRecorder.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

class MainDatabaseTest : public MainDbFixture {};

TSymbolRec Symbol(const char* symbol, const char* exchange, const char* instrument) {
  TSymbolRec r;
  r.Symbol = symbol;
  r.Exchange = exchange;
  r.Occurrence = 1;
  r.Instrument = instrument;
  return r;
}

TEST(MainDatabaseReference, TheInstallerSetsTheDbaseImplementationOverAnAbstractBase) {
  InstallDatabases();
  EXPECT_NE(dynamic_cast<TMainDatabaseCB*>(MainDatabase), nullptr);
  TMainDatabase base;
  EXPECT_THROW(base.CloseTables(), EAbstractError);
  TBrokerList list;
  EXPECT_THROW(base.LoadBrokers(list), EAbstractError);
}

// ---------------------------------------------------------------------------
// Brokerage scales

TEST(Brokerage, BandsChargeTheirFixedAmountAndRate) {
  TTriggerPointList points;
  points.RateType = rtDollarValue;
  points.LoadFromTexts("1000,5000,", "10,20,", "0,0,");
  const struct {
    double amount;
    double charge;
  } cases[] = {{500, 10}, {3000, 20}, {9000, 20}, {-500, 10}, {0, 7}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(points.Calculate(rtDollarValue, c.amount, 7), c.charge) << c.amount;

  points.LoadFromTexts("1000,", "5,", "0.5,");
  EXPECT_DOUBLE_EQ(points.Calculate(rtDollarValue, 800, 0), 800 * 0.5 / 100 + 5);
  EXPECT_DOUBLE_EQ(points.Calculate(rtPerShare, 800, 0), 5 + 800 * 0.5);
  EXPECT_DOUBLE_EQ(points.Calculate(9, 800, 3), 3);
  TTriggerPointList empty;
  EXPECT_DOUBLE_EQ(empty.Calculate(rtDollarValue, 800, 3), 3);
}

TEST(Brokerage, RangesCloseByRateType) {
  TTriggerPointList points;
  points.RateType = rtDollarValue;
  points.LoadFromTexts("1000,5000", "10", "");
  ASSERT_EQ(points.Count(), 2);
  EXPECT_DOUBLE_EQ(points.GetPoint(0)->Lower, 0);
  EXPECT_DOUBLE_EQ(points.GetPoint(1)->Lower, 1000.01);
  EXPECT_DOUBLE_EQ(points.GetPoint(1)->Fixed, 0);  // missing amounts are 0
  points.RateType = rtPerContract;
  points.CloseRanges();
  EXPECT_DOUBLE_EQ(points.GetPoint(1)->Lower, 1001);
  points.RateType = rtPerShare;
  points.LoadFromTexts("1000,5000", "", "");
  EXPECT_DOUBLE_EQ(points.GetPoint(1)->Lower, 1000);
  EXPECT_EQ(points.UppersText(), "1000,5000,");
  EXPECT_EQ(points.FixedText(), "0,0,");
}

// A broker with a per-cent scale for stocks on ASX, a per-contract scale for
// all other option exchanges and a per-share scale as the futures' "All".
std::unique_ptr<TBroker> SampleBroker(int id, const char* name) {
  auto b = std::make_unique<TBroker>();
  b->BrokerId = id;
  b->Name = name;
  b->AddTriggerType("Stock", "ASX", "1000,5000,", "10,20,", "0,0,", "tkExchange", "rtDollarValue");
  b->AddTriggerType("Option", "All", "10,", "2,", "1.5,", "tkAll", "rtPerContract");
  b->AddTriggerType("Future", "All", "100,", "1,", "0.1,", "tkAll", "rtPerShare");
  b->AddTriggerType("Future", "SPI", "100,", "3,", "0,", "tkFutureRoot", "rtDollarValue");
  return b;
}

TEST(Brokerage, ListChargesOnTheAmountOfTheScalesRateType) {
  TBrokerList list;
  list.Add(SampleBroker(1, "Alpha"));
  const struct {
    const char* name;
    TSymbolRec symbol;
    double orderValue, contracts;
    int quantity;
    double charge;
  } cases[] = {
      {"band 1", Symbol("BHP", "ASX", "Stock"), 500, 0, 100, 10},
      {"band 2", Symbol("BHP", "ASX", "Stock"), 3000, 0, 100, 20},
      {"beyond top", Symbol("BHP", "ASX", "Stock"), 9000, 0, 100, 20},
      {"no scale for exchange, no All", Symbol("IBM", "NYSE", "Stock"), 500, 0, 100, 0},
      {"option falls back to All", Symbol("BHPO", "ASX", "Option"), 5000, 4, 400, 2 + 4 * 1.5},
      {"future root unknown uses All", Symbol("APH5", "SFE", "Future"), 5000, 2, 30, 1 + 30 * 0.1},
      {"instrument without entry", Symbol("AUDUSD", "FX", "Forex"), 5000, 1, 1, 0},
      {"nothing to charge on", Symbol("BHP", "ASX", "Stock"), 0, 0, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(list.CalculateBrokerage(1, c.symbol, c.orderValue, c.contracts, c.quantity), c.charge)
        << c.name;
  EXPECT_DOUBLE_EQ(list.CalculateBrokerage(2, Symbol("BHP", "ASX", "Stock"), 500, 0, 100), 0);
}

TEST(Brokerage, FutureUsesItsRootsScale) {
  InstallDatabases();
  TSymbolsDataLink link;
  link.GetSymbolTreeData = [](const TSymbolRec& s, std::string& description, TSymbolRec& root) {
    if (s.Symbol != "APH5") return false;
    description = "SPI 200 March";
    root.Symbol = "SPI";
    root.Exchange = "SFE";
    return true;
  };
  SetSymbolsDataLink(link);
  TBrokerList list;
  list.Add(SampleBroker(1, "Alpha"));
  EXPECT_DOUBLE_EQ(list.CalculateBrokerage(1, Symbol("APH5", "SFE", "Future"), 50, 2, 30), 3);
  EXPECT_EQ(MainDatabase->GetSymbolDescription(Symbol("APH5", "SFE", "Future")), "SPI 200 March");
  SetSymbolsDataLink({});
}

TEST(Brokerage, RateTypeByText) {
  auto b = SampleBroker(1, "Alpha");
  TBrokerInstrument* stock = b->Instruments.GetItem(b->Instruments.IndexOfInstrument("STOCK"));
  stock->SetRateTypeByText("charged Per Contract");
  const TTriggerType* asx = stock->TriggerTypes.GetItem(0);
  EXPECT_EQ(asx->RateType, rtPerContract);
  EXPECT_DOUBLE_EQ(asx->Points.GetPoint(1)->Lower, 1001);
  stock->SetRateTypeByText("nothing known");
  EXPECT_EQ(asx->RateType, rtDollarValue);
}

TEST(Brokerage, NewIdsAndNamesAvoidListedAndDeletedBrokers) {
  TBrokerList list;
  list.Add(SampleBroker(1, "NewBroker1"));
  list.Add(SampleBroker(2, "Beta"));
  list.Add(SampleBroker(3, "newbroker2"));
  list.MarkDeleted(2);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.FindBroker(2), nullptr);
  EXPECT_EQ(list.NewBrokerId(), 4);
  EXPECT_EQ(list.NewBrokerName(), "NewBroker3");
  EXPECT_EQ(list.DefaultBrokerID(), 0);
  list.GetBroker(1)->IsDefault = true;
  EXPECT_EQ(list.DefaultBrokerID(), 3);
}

int BrokerRows(TdmMain& dm, int id, std::vector<std::string>* instruments = nullptr) {
  TCBTable& t = dm.cbtblBrokers;
  const bool wasOpen = t.Active();
  if (!wasOpen) t.Open();
  int rows = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    if (t.FieldByName("BROKER_ID").AsInteger() != id) continue;
    ++rows;
    if (instruments) instruments->push_back(t.FieldByName("INSTRUMENT").AsString());
  }
  if (!wasOpen) t.Close();
  return rows;
}

TEST_F(MainDatabaseTest, BrokersRoundTripThroughTheTable) {
  auto plain = std::make_unique<TBroker>();
  plain->BrokerId = 5;
  plain->Name = "Zeta";
  plain->IsDefault = true;
  ASSERT_TRUE(MainDatabase->SaveBroker(*plain));
  std::vector<std::string> instruments;
  EXPECT_EQ(BrokerRows(*dm, 5, &instruments), 1);
  EXPECT_EQ(instruments, (std::vector<std::string>{"Default"}));

  auto full = SampleBroker(7, "Alpha");
  full->ContactName = "Jo";
  ASSERT_TRUE(MainDatabase->SaveBroker(*full));
  EXPECT_EQ(BrokerRows(*dm, 7), 4);

  // The first instrument replaces the placeholder row.
  plain->AddTriggerType("Stock", "All", "1000,", "9.95,", "0,", "tkAll", "rtDollarValue");
  ASSERT_TRUE(MainDatabase->SaveBroker(*plain));
  instruments.clear();
  EXPECT_EQ(BrokerRows(*dm, 5, &instruments), 1);
  EXPECT_EQ(instruments, (std::vector<std::string>{"Stock"}));

  TBrokerList loaded;
  MainDatabase->LoadBrokers(loaded);
  ASSERT_EQ(loaded.Count(), 2);
  const TBroker* alpha = loaded.FindBroker(7);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->ContactName, "Jo");
  EXPECT_EQ(alpha->Instruments.Count(), 3);
  EXPECT_DOUBLE_EQ(loaded.CalculateBrokerage(7, Symbol("BHP", "ASX", "Stock"), 3000, 0, 1), 20);
  EXPECT_DOUBLE_EQ(loaded.CalculateBrokerage(5, Symbol("BHP", "ASX", "Stock"), 300, 0, 1), 9.95);

  // Removed trigger types and instruments leave the table on the next save.
  TBroker* again = loaded.FindBroker(7);
  TBrokerInstrument* future = again->Instruments.GetItem(again->Instruments.IndexOfInstrument("Future"));
  auto removed = std::make_unique<TTriggerType>();
  removed->Name = "SPI";
  future->RemovedTriggerTypes.Add(std::move(removed));
  future->TriggerTypes.RemoveName("SPI");
  again->RemovedInstruments.push_back("Option");
  again->Instruments.Delete(again->Instruments.IndexOfInstrument("Option"));
  ASSERT_TRUE(MainDatabase->SaveBroker(*again));
  instruments.clear();
  EXPECT_EQ(BrokerRows(*dm, 7, &instruments), 2);
  EXPECT_EQ(std::count(instruments.begin(), instruments.end(), "Option"), 0);

  EXPECT_TRUE(MainDatabase->DeleteBrokerRows(7, "", ""));
  EXPECT_EQ(BrokerRows(*dm, 7), 0);
  EXPECT_EQ(BrokerRows(*dm, 5), 1);
}

TEST_F(MainDatabaseTest, SharedBrokerListSortedAndSavedWithItsDeletions) {
  MainDatabase->SaveBroker(*SampleBroker(1, "beta"));
  MainDatabase->SaveBroker(*SampleBroker(2, "Alpha"));
  auto gamma = SampleBroker(3, "Gamma");
  gamma->Active = false;
  MainDatabase->SaveBroker(*gamma);
  TBrokerList* brokers = MainDatabase->Brokers();
  ASSERT_EQ(brokers->Count(), 3);
  EXPECT_EQ(brokers->GetBroker(0)->Name, "Alpha");
  EXPECT_EQ(brokers->GetBroker(1)->Name, "beta");
  EXPECT_EQ(MainDatabase->Brokers(), brokers);

  brokers->FindBroker(1)->IsDefault = true;
  TItemList combo;
  MainDatabase->FillBrokerCombo(combo, true, false);
  EXPECT_EQ(combo.Texts(), (std::vector<std::string>{"", "Alpha", "beta"}));  // inactive left out
  EXPECT_EQ(combo.ItemIndex, 2);
  EXPECT_EQ(combo.Items[2].Object, 1);

  brokers->MarkDeleted(2);
  EXPECT_TRUE(brokers->SaveAll());
  EXPECT_EQ(BrokerRows(*dm, 2), 0);
  brokers->Reload();
  EXPECT_EQ(brokers->Count(), 2);
  EXPECT_TRUE(brokers->DeletedIds.empty());
}

TEST_F(MainDatabaseTest, BrokerOperationsReportEngineErrorsAsFailure) {
  // Another handle holds the table, so the module cannot open it.
  platform::TDbfTable holder;
  dm->cbtblBrokers.Open();
  dm->cbtblBrokers.Close();
  holder.Open(DbFolder(), "BROKERS", platform::domExclusive);
  auto b = SampleBroker(1, "Alpha");
  EXPECT_FALSE(MainDatabase->SaveBroker(*b));
  EXPECT_FALSE(MainDatabase->DeleteBrokerRows(1, "", ""));
  TBrokerList list;
  EXPECT_NO_THROW(MainDatabase->LoadBrokers(list));
  EXPECT_EQ(list.Count(), 0);
}

// ---------------------------------------------------------------------------
// Cross rates

TEST(CrossRates, LookupByPrefixesWithoutTheReversePair) {
  TCrossRateList list;
  for (auto [base, cross, value] : {std::tuple{"USD", "AUD", 1.5}, std::tuple{"EUR", "USD", 1.1},
                                    std::tuple{"GBP", "USD", 1.3}}) {
    auto r = std::make_unique<TCrossRate>();
    r->Base = base;
    r->Cross = cross;
    r->Value = value;
    list.Add(std::move(r));
  }
  double rate = 0;
  EXPECT_TRUE(list.GetRate("AUD", "AUD", rate));
  EXPECT_DOUBLE_EQ(rate, 1);
  // Missing pairs are reported, with a neutral rate.
  EXPECT_FALSE(list.GetRate("AUD", "USD", rate));
  EXPECT_DOUBLE_EQ(rate, 1);
  EXPECT_TRUE(list.GetRate("GBP", "USD", rate));
  EXPECT_DOUBLE_EQ(rate, 1.3);
  // First use moves the rate to the front.
  EXPECT_EQ(list.GetItem(0)->Base, "GBP");
  EXPECT_TRUE(list.GetItem(0)->Used);
  EXPECT_EQ(list.GetItem(1)->Base, "USD");
}

TEST_F(MainDatabaseTest, CrossRatesAreReplacedInPlace) {
  MainDatabase->PrepareTables(1, 1);
  MainDatabase->SetCrossRate("USD", "AUD", 40000, 1.45);
  MainDatabase->SetCrossRate("EUR", "AUD", 40000, 1.60);
  MainDatabase->SetCrossRate("USD", "AUD", 40001, 1.50);
  TCrossRateList list;
  MainDatabase->LoadCrossRates(list);
  ASSERT_EQ(list.Count(), 2);
  double rate = 0;
  EXPECT_TRUE(list.GetRate("USD", "AUD", rate));
  EXPECT_DOUBLE_EQ(rate, 1.5);
  EXPECT_EQ(list.GetItem(0)->ValueDate, 40001);
  EXPECT_EQ(MainDatabase->CrossRates()->Count(), 2);
}

// ---------------------------------------------------------------------------
// Servers

TEST_F(MainDatabaseTest, ServersLoadWithDefaultsAndSaveReplacesTheTable) {
  SetServerDefaults("mail.example.test", "help@example.test");
  TServerList* servers = MainDatabase->Servers();
  ASSERT_EQ(servers->Count(), 2);  // the shipped rows
  ASSERT_NE(servers->PrimaryServer(), nullptr);

  TServerList list;
  for (auto [order, desc, address, mail] : {std::tuple{1, "Primary Server", "a.test", ""},
                                           std::tuple{2, "On Demand Server", "b.test", "m.test"}}) {
    auto s = std::make_unique<TServer>();
    s->Order = order;
    s->Description = desc;
    s->Address = address;
    s->MailServer = mail;
    list.Add(std::move(s));
  }
  ASSERT_TRUE(list.Save());
  TServerList back;
  ASSERT_TRUE(back.Load());
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetServer(0)->MailServer, "mail.example.test");
  EXPECT_EQ(back.GetServer(1)->MailServer, "m.test");
  EXPECT_EQ(back.GetServer(0)->SupportAddress, "help@example.test");
  EXPECT_EQ(back.DemandServerAddress(), "b.test");
  EXPECT_EQ(back.PrimaryServer()->Address, "a.test");
  SetServerDefaults("", "");
}

TEST(Servers, NoPrimaryServerShowsTheMessageEachCall) {
  DialogRecorder dialogs;
  TServerList list;
  auto s = std::make_unique<TServer>();
  s->Description = "primary (lower case)";
  list.Add(std::move(s));
  EXPECT_EQ(list.PrimaryServer(), nullptr);
  EXPECT_EQ(list.PrimaryServer(), nullptr);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].text, "Could not locate primary server.");
  EXPECT_EQ(dialogs.shown[0].buttons, (TMsgDlgButtons{mbOK}));
  EXPECT_EQ(list.DemandServerAddress(), "");
}

// ---------------------------------------------------------------------------
// Instrument kinds, fundamental data types, selection groups

TEST_F(MainDatabaseTest, InstrumentKindsWithTheirFields) {
  TInstDataList* kinds = MainDatabase->InstDataList();
  const int stock = kinds->IndexOfInstrument("Stock");
  ASSERT_GE(stock, 0);
  const TInstData* data = kinds->GetInstData(stock);
  EXPECT_EQ(kinds->PluralOfInstrument("Stock"), "Stocks");
  EXPECT_EQ(kinds->InstrumentOfPlural("Futures"), "Future");
  EXPECT_EQ(kinds->IndexOfInstrument("stock"), -1);  // exact
  EXPECT_GT(data->FieldCount(), 0);
  EXPECT_EQ(data->ClassFormatParts, (std::vector<std::string>{"Inst", "Exch", "Class", "SubClass"}));
  EXPECT_EQ(data->IndexOfStandardField(1), data->IndexOfFieldName("Open"));
  EXPECT_EQ(data->FieldDataType("Volume"), 5);
  EXPECT_EQ(data->FieldDataType("No Such Field"), 3);
  EXPECT_FALSE(data->IsFieldVisible("Open Interest"));
  EXPECT_TRUE(data->IsFieldVisible("Close"));
  // Rows of another kind never join.
  for (const TInstField& f : data->Fields) EXPECT_NE(f.Name, "Strike") << "an option field";

  auto futures = MainDatabase->GetInstDataByPlural("Futures");
  ASSERT_NE(futures, nullptr);
  EXPECT_EQ(futures->Instrument, "Future");
  EXPECT_TRUE(futures->HiddenFields.empty());
  EXPECT_EQ(MainDatabase->GetInstDataByPlural("futures"), nullptr);
}

TEST_F(MainDatabaseTest, KindNamesWithQuotesSelectOnlyTheirOwnFields) {
  // A kind whose name is a prefix of another and holds every quote character.
  const std::string odd = "Sto'ck\"[x]";
  dm->cbtblInstruments.Open();
  for (const std::string& name : {odd, odd + "s"}) {
    dm->cbtblInstruments.Append();
    dm->cbtblInstruments.FieldByName("INSTRUMENT").SetAsString(name);
    dm->cbtblInstruments.FieldByName("PLURAL").SetAsString(name + " plural");
    dm->cbtblInstruments.Post();
  }
  dm->cbtblInstrumentFields.Open();
  for (auto [kind, field] : {std::pair{odd, "Mine"}, std::pair{odd + "s", "Theirs"}}) {
    dm->cbtblInstrumentFields.Append();
    dm->cbtblInstrumentFields.FieldByName("INSTRUMENT").SetAsString(kind);
    dm->cbtblInstrumentFields.FieldByName("FIELD").SetAsString(field);
    dm->cbtblInstrumentFields.FieldByName("VISIBLE").SetAsBoolean(true);
    dm->cbtblInstrumentFields.Post();
  }
  dm->cbtblInstrumentFields.Close();
  TInstDataList* kinds = MainDatabase->InstDataList();
  const int i = kinds->IndexOfInstrument(odd);
  ASSERT_GE(i, 0);
  ASSERT_EQ(kinds->GetInstData(i)->FieldCount(), 1);
  EXPECT_EQ(kinds->GetInstData(i)->Fields[0].Name, "Mine");
}

TEST_F(MainDatabaseTest, InstrumentCombosAndTheWizardFilter) {
  TItemList combo;
  MainDatabase->FillInstrumentComboBox(combo, true, false);
  ASSERT_GT(combo.Count(), 2);
  EXPECT_EQ(combo.Items[0].Text, "All");
  EXPECT_EQ(combo.ItemIndex, 0);
  EXPECT_EQ(combo.IndexOf("Option"), -1);
  EXPECT_GE(combo.IndexOf("Stock"), 0);

  SetWizardLeafNodeSource([] {
    return std::vector<TWizardLeafNode>{{"Australia", "Future"}, {"", "Future"}, {"Japan", ""}};
  });
  MainDatabase->FillInstrumentComboBox(combo, false, true);
  EXPECT_EQ(combo.Texts(), (std::vector<std::string>{"Futures"}));
  MainDatabase->FillInstrumentCxComboBox(combo, false, false);
  EXPECT_EQ(combo.Texts(), (std::vector<std::string>{"Future", "Option"}));  // in table order
  std::vector<std::string> countries;
  MainDatabase->GetWizardCountries(countries);
  EXPECT_EQ(countries, (std::vector<std::string>{"Australia", "Japan"}));
  SetWizardLeafNodeSource(nullptr);
  MainDatabase->GetWizardCountries(countries);
  EXPECT_EQ(countries, (std::vector<std::string>{"United States"}));
  MainDatabase->FillCountryCombo(combo, true);
  EXPECT_EQ(combo.Texts(), (std::vector<std::string>{"All", "United States"}));
  EXPECT_EQ(MainDatabase->GetWizardInstruments(), (std::vector<std::string>{"Option"}));
}

TEST_F(MainDatabaseTest, FundamentalDataTypes) {
  TFundDataTypeList types;
  MainDatabase->LoadFundDataTypes(types);
  ASSERT_FALSE(types.empty());
  std::int32_t id = -1;
  EXPECT_TRUE(MainDatabase->GetFundDataTypeId(UpperCase(types.back()->Name), id));
  EXPECT_EQ(id, types.back()->TypeId);
  EXPECT_FALSE(MainDatabase->GetFundDataTypeId("No such type", id));
  EXPECT_EQ(id, 0);
}

TEST_F(MainDatabaseTest, SelectionGroups) {
  MainDatabase->AddSelectionGroup("Scan", "Miners");
  MainDatabase->AddSelectionGroup("Scan", "Banks");
  MainDatabase->AddSelectionGroup("Watch", "Miners");
  std::vector<std::string> names;
  MainDatabase->LoadSelectionGroups(names, "SCAN");
  EXPECT_EQ(names, (std::vector<std::string>{"Miners", "Banks"}));
  EXPECT_TRUE(MainDatabase->DeleteSelectionGroup("scan", "miners"));
  EXPECT_FALSE(MainDatabase->DeleteSelectionGroup("scan", "miners"));
  MainDatabase->LoadSelectionGroups(names, "Scan");
  EXPECT_EQ(names, (std::vector<std::string>{"Banks"}));
  MainDatabase->LoadSelectionGroups(names, "Watch");
  EXPECT_EQ(names, (std::vector<std::string>{"Miners"}));
}

TEST_F(MainDatabaseTest, TargetsPassThroughToTheDataModule) {
  const TSymbolRec s = Symbol("BHP", "ASX", "Stock");
  EXPECT_TRUE(MainDatabase->SetTarget(s, 40000, 40010, 1, 2));
  TDateTime a = 0, b = 0;
  double x = 0, y = 0;
  EXPECT_TRUE(MainDatabase->GetTarget(s, a, b, x, y));
  EXPECT_EQ(b, 40010);
  EXPECT_TRUE(MainDatabase->DeleteTarget(s));
  EXPECT_FALSE(MainDatabase->GetTarget(s, a, b, x, y));
}

TEST_F(MainDatabaseTest, OpenAndCloseTables) {
  MainDatabase->OpenTables();
  EXPECT_TRUE(dm->cbtblUniqueNumbers.Active());
  EXPECT_EQ(dm->cbtblUniqueNumbers.Tag(), "TABLE_NAME");
  dm->cbtblAccounts.Open();
  dm->cbtblServers.Open();
  std::vector<std::string> files;
  MainDatabase->GetPortfolioFiles(files);
  EXPECT_FALSE(dm->cbtblAccounts.Active());
  EXPECT_FALSE(dm->cbtblUniqueNumbers.Active());
  EXPECT_TRUE(dm->cbtblServers.Active());  // not a portfolio table
  ASSERT_EQ(files.size(), 34u);
  // Files on disk are found whatever the case of their listed names.
  EXPECT_TRUE(fs::exists(files[1])) << files[1];
  EXPECT_EQ(fs::path(files[1]).parent_path(), DbFolder());
}

// ---------------------------------------------------------------------------
// Periods and files

TEST(Periods, CaptionsAndCounts) {
  const struct {
    const char* caption;
    int count;
  } cases[] = {{"5 Minute", 5}, {"1&0 Minute", 10}, {"&10 Minute", 10}, {"Daily", 1}, {"Tick", 1}, {"x Minute", 1}};
  for (const auto& c : cases) EXPECT_EQ(MainDatabase->PeriodFromCaption(c.caption), c.count) << c.caption;

  TItemList list;
  MainDatabase->FillCompressionList(list, true, false);
  EXPECT_EQ(list.Texts(), (std::vector<std::string>{"Tick", "1 Minute", "5 Minute", "10 Minute", "15 Minute",
                                                    "30 Minute", "1 Hourly", "2 Hourly", "4 Hourly", "8 Hourly"}));
  EXPECT_EQ(list.Items[6].Object, dcHourly);
  TMenuEntries menu;
  int clicked = -1;
  MainDatabase->FillCompressionPopup(menu, false, [&](const TMenuEntry& e) { clicked = e.Tag; }, true);
  ASSERT_EQ(menu.Items.size(), 5u);
  EXPECT_EQ(menu.Items[4].Caption, "Yearly");
  EXPECT_TRUE(menu.Items[4].CheckStyle);
  EXPECT_EQ(menu.Items[4].GroupIndex, 1);
  menu.Items[1].OnClick(menu.Items[1]);
  EXPECT_EQ(clicked, dcWeekly);
}

class TestQuoteLists : public TUserFileList {
public:
  std::string GetExtension() const override { return ".MQL"; }
  std::int32_t FileKind() const override { return 2; }
  void Load() override { ++loads; }
  static inline int loads = 0;
};

TEST_F(MainDatabaseTest, UserFileLists) {
  RegisterUserFileList(2, [] { return std::make_unique<TestQuoteLists>(); });
  TestQuoteLists::loads = 0;
  ASSERT_NE(MainDatabase->FileList(2), nullptr);
  EXPECT_EQ(MainDatabase->FileList(2), MainDatabase->FileList(2));
  EXPECT_EQ(TestQuoteLists::loads, 1);
  EXPECT_EQ(MainDatabase->FileList(3), nullptr);
  EXPECT_EQ(MainDatabase->FileList(9), nullptr);

  std::int32_t kind = -1;
  EXPECT_TRUE(MainDatabase->FindFileKind(".mql", kind));
  EXPECT_EQ(kind, 2);
  EXPECT_FALSE(MainDatabase->FindFileKind(".xyz", kind));
  EXPECT_TRUE(MainDatabase->IsFileKey(2, ".mql|my list", "My List"));
  EXPECT_FALSE(MainDatabase->IsFileKey(2, ".mql my list", "my list"));
  EXPECT_FALSE(MainDatabase->IsFileKey(2, ".mcp|my list", "my list"));

  std::string path;
  MainDatabase->BuildFilePath(2, "/data/lists/Banks.old.txt", true, path);
  EXPECT_EQ(path, "/data/lists/Banks.MQL");
  MainDatabase->BuildFilePath(2, "/data/lists/Banks.old.txt", false, path);
  EXPECT_EQ(path, (dir.Path() / "Banks.MQL").string());
  RegisterUserFileList(2, nullptr);
}

// ---------------------------------------------------------------------------
// Cross-tab views

class CrosstabTest : public MainDbFixture {
protected:
  fs::path File() const { return dir.Path() / "Crosstab.dat"; }
  void Write(const TObjectFiler& filer) const { filer.SaveToFile(File().string()); }
};

TEST_F(CrosstabTest, WithoutAFileThereIsTheDefaultView) {
  TCrosstabViewList* views = MainDatabase->CrosstabViews();
  ASSERT_EQ(views->Count(), 1);
  const TCrosstabView* v = views->GetView(0);
  EXPECT_EQ(v->Name, "Default View");
  ASSERT_EQ(v->OptionCells.size(), 1u);
  ASSERT_EQ(v->OptionCells[0].size(), 4u);
  EXPECT_EQ(v->OptionCells[0][2].DisplayField, mdfVolatility);
  EXPECT_EQ(v->OptionCells[0][2].Format, "0.0%");
  ASSERT_EQ(v->FutureCells[0].size(), 3u);
  EXPECT_EQ(v->FutureCells[0][2].CellLeft, 120);
  EXPECT_EQ(v->RankerColor[1], 0x00FFCF84);
  EXPECT_EQ(views->ViewByName("nothing"), v);
}

TEST_F(CrosstabTest, SavedViewsLoadBackSorted) {
  TCrosstabViewList list(File());
  list.Load();
  auto view = std::make_unique<TCrosstabView>();
  view->Name = "Wide";
  view->SetSize(kCrosstabOptionAxis, 2, 2);
  view->OptionCells[1][1] = {10, 50, mdfDelta, "0.00"};
  view->FutureCells = DefaultFutureCells();
  view->RankerVisible[3] = false;
  view->RankerColor[0] = clLime;
  list.Add(std::move(view));
  list.MinRankerHigh = 25;
  list.VolTypeHigh = ivBid;
  list.Commit();
  EXPECT_EQ(list.HighRankerField, mdfBidIV);

  TCrosstabViewList back(File());
  back.Reload();
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetView(0)->Name, "Default View");
  const TCrosstabView* wide = back.GetView(1);
  EXPECT_EQ(back.IndexOfName("WIDE"), 1);
  ASSERT_EQ(wide->OptionCells.size(), 2u);
  EXPECT_EQ(wide->OptionCells[1][1].DisplayField, mdfDelta);
  EXPECT_EQ(wide->OptionCells[1][1].CellWidth, 50);
  EXPECT_EQ(wide->OptionCells[0][0].Format, "");  // blank cells stay blank
  EXPECT_FALSE(wide->RankerVisible[3]);
  EXPECT_EQ(wide->RankerColor[0], clLime);
  EXPECT_DOUBLE_EQ(back.MinRankerHigh, 25);
  EXPECT_EQ(back.VolTypeHigh, ivBid);
  EXPECT_EQ(back.HighRankerField, mdfBidIV);

  TMenuEntries menu;
  menu.Tag = 6;
  back.FillPopupMenu(menu, "Wide", nullptr);
  ASSERT_EQ(menu.Items.size(), 2u);
  EXPECT_FALSE(menu.Items[0].Checked);
  EXPECT_TRUE(menu.Items[1].Checked);
  EXPECT_TRUE(menu.Items[1].BeginGroup);
  EXPECT_EQ(menu.Items[1].GroupIndex, 6);
  TItemList combo;
  back.FillCombo(combo, "Wide");
  EXPECT_EQ(combo.ItemIndex, 1);
}

TEST_F(CrosstabTest, OlderFilesAndMissingRankers) {
  TObjectFiler filer;
  filer.SetFileType("CrosstabFile");
  filer.SetVersion(1.0);
  // Untyped counts, cells without a type, one of them outside the grid.
  TObjectFilerObject* old = filer.GetObject("Old");
  old->WriteInteger("Columns", 2);
  old->WriteInteger("Rows", 1);
  for (auto [column, row, field] : {std::tuple{1, 0, "mdfLast"}, std::tuple{5, 0, "mdfBid"},
                                    std::tuple{0, 0, "mdfUnknown"}}) {
    auto cell = std::make_unique<TObjectFilerObject>("CrossTabField");
    cell->WriteInteger("Column", column);
    cell->WriteInteger("Row", row);
    cell->WriteString("DisplayField", field);
    old->Objects().Add(std::move(cell));
  }
  TObjectFilerObject* high = filer.GetObject("High");
  high->GetObject("Rankers")->WriteFloat("MinRankerHigh", 40);
  TObjectFilerObject* low = filer.GetObject("Low");
  low->GetObject("Rankers")->WriteFloat("MinRankerHigh", 12);
  filer.GetObject("");  // an unnamed view is skipped
  Write(filer);

  TCrosstabViewList list(File());
  list.MinRankerLow = 3;
  list.Reload();
  ASSERT_EQ(list.Count(), 3);
  const TCrosstabView* v = list.ViewByName("Old");
  ASSERT_EQ(v->OptionCells.size(), 1u);
  ASSERT_EQ(v->OptionCells[0].size(), 2u);
  EXPECT_EQ(v->OptionCells[0][1].DisplayField, mdfLast);
  EXPECT_EQ(v->OptionCells[0][1].Format, "0.00");
  EXPECT_EQ(v->OptionCells[0][0].DisplayField, mdfNone);
  EXPECT_EQ(v->FutureCells, DefaultFutureCells()) << "no futures grid stored";
  EXPECT_DOUBLE_EQ(list.MinRankerHigh, 40);  // the larger of the stored values
  EXPECT_DOUBLE_EQ(list.MinRankerLow, 3);    // kept without stored values
  EXPECT_EQ(list.VolTypeHigh, ivAsk);
  EXPECT_EQ(list.VolTypeLow, ivAsk);
  EXPECT_EQ(list.LowRankerField, mdfAskIV);
}

TEST_F(CrosstabTest, ADamagedFileGivesTheDefaultView) {
  WriteFileBytes(File(), "ObjectFiler1.0\x05garbage");
  DialogRecorder dialogs;
  TCrosstabViewList list(File());
  list.Load();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetView(0)->Name, "Default View");
}

}  // namespace
}  // namespace mivo::test
