// What the main database writes is there for the next run: brokers, servers,
// instrument kinds, cross rates and selection groups read back through a new
// data module on the same folder.
#include <gtest/gtest.h>

#include "database/MainDatabaseCBUnit.h"
#include "tests/database/MainDbFixture.h"

namespace mivo::test {
namespace {

class MainDatabasePersistTest : public MainDbFixture {
protected:
  // Another run: every table closed, the cached lists dropped, a new module.
  void Reopen() {
    TMainDatabase::FreeSingletons();
    dm.reset();
    dm = std::make_unique<TdmMain>(dir.Path());
  }
};

TEST_F(MainDatabasePersistTest, BrokersServersAndInstrumentKindsSurviveARestart) {
  TBroker plain;
  plain.BrokerId = 3;
  plain.Name = "Plain";
  plain.ContactPhone = "555";
  ASSERT_TRUE(MainDatabase->SaveBroker(plain));
  TBroker scaled;
  scaled.BrokerId = 4;
  scaled.Name = "Scaled";
  scaled.IsDefault = true;
  scaled.AddTriggerType("Stock", "ASX", "1000,5000,", "10,20,", "0,0.1,", "tkExchange", "rtDollarValue");
  scaled.AddTriggerType("Future", "SPI", "100,", "3,", "0,", "tkFutureRoot", "rtPerContract");
  ASSERT_TRUE(MainDatabase->SaveBroker(scaled));

  TServerList servers;
  for (auto [order, desc, address] : {std::tuple{1, "Primary Server", "a.test"}, std::tuple{2, "Backup", "b.test"}}) {
    auto s = std::make_unique<TServer>();
    s->Order = order;
    s->Description = desc;
    s->Address = address;
    s->MailServer = "mail.test";
    s->SupportAddress = "help.test";
    servers.Add(std::move(s));
  }
  ASSERT_TRUE(MainDatabase->SaveServers(servers));

  // An instrument kind of our own with two fields, one hidden.
  TCBTable& inst = dm->cbtblInstruments;
  inst.Open();
  inst.Append();
  inst.FieldByName("INSTRUMENT").SetAsString("Bond");
  inst.FieldByName("PLURAL").SetAsString("Bonds");
  inst.FieldByName("CLASSFMT").SetAsString("Country;Issuer");
  inst.FieldByName("IMAGEIDX").SetAsInteger(9);
  inst.Post();
  TCBTable& fields = dm->cbtblInstrumentFields;
  fields.Open();
  for (auto [name, visible] : {std::pair{"Yield", true}, std::pair{"Coupon", false}}) {
    fields.Append();
    fields.FieldByName("INSTRUMENT").SetAsString("Bond");
    fields.FieldByName("FIELD").SetAsString(name);
    fields.FieldByName("DATATYPE").SetAsInteger(2);
    fields.FieldByName("VISIBLE").SetAsBoolean(visible);
    fields.Post();
  }
  MainDatabase->PrepareTables(1, 1);
  MainDatabase->SetCrossRate("AUD", "USD", EncodeDate(2024, 1, 2), 0.68);
  MainDatabase->AddSelectionGroup("Scan", "Momentum");

  Reopen();

  TBrokerList brokers;
  MainDatabase->LoadBrokers(brokers);
  ASSERT_EQ(brokers.Count(), 2);
  const TBroker* p = brokers.FindBroker(3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Name, "Plain");
  EXPECT_EQ(p->ContactPhone, "555");
  EXPECT_EQ(p->Instruments.Count(), 0);
  const TBroker* s = brokers.FindBroker(4);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsDefault);
  EXPECT_EQ(s->Instruments.Count(), 2);
  TSymbolRec bhp;
  bhp.Symbol = "BHP";
  bhp.Exchange = "ASX";
  bhp.Instrument = "Stock";
  bhp.Occurrence = 1;
  EXPECT_DOUBLE_EQ(brokers.CalculateBrokerage(4, bhp, 3000, 0, 100), 23);

  TServerList loaded;
  ASSERT_TRUE(MainDatabase->LoadServers(loaded));
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.GetServer(0)->Address, "a.test");
  EXPECT_EQ(loaded.GetServer(1)->Description, "Backup");
  EXPECT_EQ(loaded.GetServer(1)->SupportAddress, "help.test");

  TInstDataList kinds;
  MainDatabase->LoadInstDataList(kinds);
  const int at = kinds.IndexOfInstrument("Bond");
  ASSERT_GE(at, 0);
  const TInstData* bond = kinds.GetInstData(at);
  EXPECT_EQ(bond->Plural, "Bonds");
  EXPECT_EQ(bond->ImageIndex, 9);
  EXPECT_EQ(bond->ClassFormatParts, (std::vector<std::string>{"Country", "Issuer"}));
  ASSERT_EQ(bond->FieldCount(), 2);
  EXPECT_EQ(bond->Fields[1].Name, "Coupon");
  EXPECT_EQ(bond->HiddenFields, (std::vector<std::string>{"Coupon"}));
  auto byPlural = MainDatabase->GetInstDataByPlural("Bonds");
  ASSERT_NE(byPlural, nullptr);
  EXPECT_EQ(byPlural->Instrument, "Bond");

  TCrossRateList rates;
  MainDatabase->LoadCrossRates(rates);
  double rate = 0;
  EXPECT_TRUE(rates.GetRate("AUD", "USD", rate));
  EXPECT_DOUBLE_EQ(rate, 0.68);
  std::vector<std::string> groups;
  MainDatabase->LoadSelectionGroups(groups, "scan");
  EXPECT_EQ(groups, (std::vector<std::string>{"Momentum"}));
}

TEST_F(MainDatabasePersistTest, APriceTargetIsReadBackInItsOwnOrderAndNoneLeavesTheOutputs) {
  TSymbolRec bhp;
  bhp.Symbol = "BHP";
  bhp.Exchange = "ASX";
  bhp.Occurrence = 1;
  ASSERT_TRUE(MainDatabase->SetTarget(bhp, 45000, 45090, 40.5, 48.25));
  Reopen();
  TDateTime start = -1, end = -1;
  double startValue = -1, endValue = -1;
  ASSERT_TRUE(MainDatabase->GetPriceTarget(bhp, start, endValue, startValue, end));
  EXPECT_EQ(start, 45000);
  EXPECT_EQ(end, 45090);
  EXPECT_DOUBLE_EQ(startValue, 40.5);
  EXPECT_DOUBLE_EQ(endValue, 48.25);
  TSymbolRec rio = bhp;
  rio.Symbol = "RIO";
  start = end = -1;
  startValue = endValue = -1;
  EXPECT_FALSE(MainDatabase->GetPriceTarget(rio, start, endValue, startValue, end));
  EXPECT_EQ(start, -1);
  EXPECT_EQ(endValue, -1);
}

}  // namespace
}  // namespace mivo::test
