// Futures roots, chains and contract values; option chains, warrants by kind
// and the implied-volatility groups.
#include <gtest/gtest.h>

#include "database/SymbolsCBHelpers.h"
#include "database/SymbolsOptionTypes.h"
#include "options/OptionChain.h"
#include "options/UnderlyingAssets.h"
#include "options/OptionsDatabaseCBUnit.h"
#include "options/Warrants.h"
#include "tests/database/SymbolsDbFixture.h"

namespace mivo::test {
namespace {

class SymbolsFuturesTest : public SymbolsDbFixture {
protected:
  static TFuturesInfo Root(const std::string& symbol, const std::string& group, const std::string& cls) {
    return FuturesRoot(symbol, group, cls);
  }

  void SetUp() override {
    SymbolsDbFixture::SetUp();
    ASSERT_TRUE(symbols->EnsureOpen());
  }
};

TEST_F(SymbolsFuturesTest, RootIsReadBackWithOrWithoutTheAtSignButNotInLowerCase) {
  SymbolsDatabase->AddFuturesRoot(Root("SPI", "Index Futures", "Australian"));
  EXPECT_EQ(SymbolsDatabase->GetFuturesRootCount(), 1);

  TFuturesInfo plain, at, lower;
  SymbolsDatabase->GetFuturesInfo("SPI", plain);
  SymbolsDatabase->GetFuturesInfo("@SPI", at);
  SymbolsDatabase->GetFuturesInfo("spi", lower);
  ASSERT_TRUE(plain.Found);
  EXPECT_TRUE(at.Found);
  EXPECT_FALSE(lower.Found);
  EXPECT_EQ(lower.RootSymbol, "");
  for (const TFuturesInfo* info : {&plain, &at}) {
    EXPECT_EQ(info->Description, "SPI futures");
    EXPECT_EQ(info->Exchange, "SFE");
    EXPECT_EQ(info->Group, "Index Futures");
    EXPECT_EQ(info->Class, "Australian");
    EXPECT_EQ(info->MinimumFluctuation, "0.01");
    EXPECT_EQ(info->ValueOfMinimumFluctuation, "10");
    EXPECT_EQ(info->Units, "25");
    EXPECT_EQ(info->Occurence, "3");
    EXPECT_EQ(info->BusinessDayOffset, "-1");
    EXPECT_EQ(info->DayOfMonth, "");
    EXPECT_EQ(info->OptionExpiry, "same day");
    const std::array<bool, 12> months{false, false, true, false, false, true, false, false, true, false, false, true};
    EXPECT_EQ(info->Months, months);
  }
  // The root row is occurrence 1, the weekday occurrence has its own column.
  ASSERT_TRUE(symbols->FindFuturesRoot("SPI;SFE;1"));
  EXPECT_EQ(symbols->cbtblFuturesRoot.FieldByName("OCCURRENCE").AsInteger(), 1);

  SymbolsDatabase->ClearFuturesInfo(plain);
  EXPECT_FALSE(plain.Found);
  EXPECT_EQ(plain.OptionExpiry, "");
  EXPECT_EQ(plain.Months, (std::array<bool, 12>{}));
}

TEST_F(SymbolsFuturesTest, DownloadedRootAndClearing) {
  TFutureDataEx data("YT", "SFE", 2, "Future", "3 year bonds");
  data.Group = "Interest Rates";
  data.Class = "Bonds";
  data.MinFluctuation = "0.005";
  data.WeekdayOccurrence = "2";
  data.Months[0] = true;
  SymbolsDatabase->AddFuturesRootData(data);
  TFuturesInfo info;
  SymbolsDatabase->GetFuturesInfo("YT", info);
  ASSERT_TRUE(info.Found);
  EXPECT_EQ(info.Group, "Interest Rates");
  EXPECT_EQ(info.MinimumFluctuation, "0.005");
  EXPECT_EQ(info.Occurence, "2");
  EXPECT_TRUE(info.Months[0]);
  EXPECT_TRUE(symbols->FindFuturesRoot("YT;SFE;2"));

  // A text a numeric column cannot take fails the write and leaves no row.
  TFuturesInfo bad = Root("XX", "G", "C");
  bad.Units = "many";
  EXPECT_THROW(SymbolsDatabase->AddFuturesRoot(bad), Exception);
  EXPECT_EQ(SymbolsDatabase->GetFuturesRootCount(), 1);

  SymbolsDatabase->ClearFuturesRoots();
  EXPECT_EQ(SymbolsDatabase->GetFuturesRootCount(), 0);
  EXPECT_EQ(symbols->cbtblFuturesRoot.RecordCount(), 0u);

  // The main database's import preparation empties FUTROOT through the symbols database.
  SymbolsDatabase->AddFuturesRoot(Root("AP", "Index", "Australian"));
  ASSERT_EQ(SymbolsDatabase->GetFuturesRootCount(), 1);
  MainDatabase->PrepareImportTable(4);
  EXPECT_EQ(SymbolsDatabase->GetFuturesRootCount(), 0);
}

TEST_F(SymbolsFuturesTest, GroupsKeysCombosAndRootSymbolsOfAGroup) {
  SymbolsDatabase->AddFuturesRoot(Root("AP", "Index Futures", "Australian"));
  SymbolsDatabase->AddFuturesRoot(Root("SPI", "Index Futures", "australian"));
  SymbolsDatabase->AddFuturesRoot(Root("YT", "Interest Rates", "Bonds"));

  std::string text;
  SymbolsDatabase->GetRootSymbolsOfGroup("index futures", "Australian", text);
  EXPECT_EQ(text, "AP,SPI,");
  SymbolsDatabase->GetRootSymbolsOfGroup("Metals", "Gold", text);
  EXPECT_EQ(text, "");

  EXPECT_EQ(SymbolsDatabase->GetFuturesGroups(), (std::vector<std::string>{"Index Futures", "Interest Rates"}));
  EXPECT_EQ(SymbolsDatabase->GetFuturesRootKeys("Interest Rates"), std::vector<std::string>{"YT;SFE;1"});
  EXPECT_EQ(SymbolsDatabase->GetFuturesRootKeys("").size(), 3u);

  TItemList combo;
  combo.Add("stale");
  SymbolsDatabase->FillFuturesRootCombo(combo);
  EXPECT_EQ(combo.Texts(), (std::vector<std::string>{"AP", "SPI", "YT"}));
}

// Group texts come with the download: quotes inside them select nothing else.
TEST_F(SymbolsFuturesTest, GroupTextsWithQuotesStayConstants) {
  SymbolsDatabase->AddFuturesRoot(Root("GC", "Bob's \"Metals\"", "Gold"));
  SymbolsDatabase->AddFuturesRoot(Root("YT", "Interest Rates", "Bonds"));
  SymbolsDatabase->AddFuturesRoot(Root("SPI", "Index", "Australian"));
  EXPECT_EQ(SymbolsDatabase->GetFuturesRootKeys("Bob's \"Metals\""), std::vector<std::string>{"GC;SFE;1"});
  EXPECT_TRUE(SymbolsDatabase->GetFuturesRootKeys("x' .OR. GROUP='Interest Rates").empty());
  EXPECT_TRUE(SymbolsDatabase->GetFuturesRootKeys("\"] .OR. .T. .OR. ['").empty());
  // A group that only begins like another is not that group.
  EXPECT_TRUE(SymbolsDatabase->GetFuturesRootKeys("Interest").empty());
}

TEST_F(SymbolsFuturesTest, RootPseudoSymbolsSkipShareFutures) {
  SymbolsDatabase->AddFuturesRoot(Root("SPI", "Index Futures", "Australian"));
  SymbolsDatabase->AddFuturesRoot(Root("BHPF", "Share Futures", "Resources"));
  SymbolsDatabase->AddFuturesRoot(Root("YT", "Interest Rates", "Bonds"));
  // A root the remote table knows is written there.
  AddRemote({"@YT", "SFE", 1, "Root", "old text"});
  SymbolsDatabase->AddFuturesRootSymbols();

  ASSERT_TRUE(symbols->FindSymbol(Rec("@SPI", "SFE", 1)));
  TCBTable& t = symbols->cbtblSymbols;
  EXPECT_EQ(t.FieldByName("INSTRUMENT").AsString(), "Root");
  EXPECT_EQ(t.FieldByName("ROOT_SYM").AsString(), "SPI");
  EXPECT_EQ(t.FieldByName("CLASS").AsString(), "Index Futures");
  EXPECT_EQ(t.FieldByName("SUBCLASS").AsString(), "Australian");
  EXPECT_EQ(t.FieldByName("DESC").AsString(), "SPI futures");
  EXPECT_FALSE(symbols->FindSymbol(Rec("@BHPF", "SFE", 1)));
  EXPECT_FALSE(symbols->FindSymbol(Rec("@YT", "SFE", 1)));
  ASSERT_TRUE(symbols->FindRemoteSymbol(Rec("@YT", "SFE", 1)));
  EXPECT_EQ(symbols->cbtblRemoteSymbols.FieldByName("DESC").AsString(), "YT futures");
}

TEST_F(SymbolsFuturesTest, DerivativesOfARootAreTheUnexpiredContracts) {
  const TDateTime today = Today();
  AddLocal({"APH4", "SFE", 1, "Future", "March", 0, today + 60, "AP;SFE;1"});
  AddLocal({"APZ3", "SFE", 1, "Future", "December", 0, today - 1, "AP;SFE;1"});    // expired
  AddLocal({"APX", "SFE", 1, "Future", "no expiry", 0, 0, "AP;SFE;1"});            // no expiry counts as expired
  AddLocal({"APF4", "SFE", 1, "Future", "today", 0, today, "AP;SFE;1"});
  AddLocal({"YTH4", "SFE", 1, "Future", "other root", 0, today + 60, "YT;SFE;1"});
  AddRemote({"APM4", "SFE", 1, "Future", "June", 0, today + 150, "AP;SFE;1"});

  TSymbolRec root = Rec("@AP", "SFE", 1);
  root.Instrument = "Root";
  TSymbolListEx list;
  SymbolsDatabase->GetDerivatives(root, list);
  EXPECT_EQ(Keys(list), (std::vector<std::string>{"APH4;SFE;1", "APF4;SFE;1", "APM4;SFE;1"}));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetItem(0)->RootSymbol, "AP;SFE;1");
  EXPECT_EQ(list.GetItem(0)->Description, "March");

  std::vector<TFuturesContract> contracts = SymbolsDatabaseCB()->GetFuturesContracts("AP;SFE;1", {}, nullptr);
  EXPECT_EQ(contracts.size(), 4u);  // the local rows of the key, expired ones too
  contracts = SymbolsDatabaseCB()->GetFuturesContracts("", {}, nullptr);
  ASSERT_EQ(contracts.size(), 5u);
  EXPECT_EQ(contracts.back().Key, "YT;SFE;1");

  EXPECT_TRUE(SymbolsDatabase->IsSymbolOfRoot(Rec("aph4", "sfe", 1), "ap;sfe;1"));
  EXPECT_TRUE(SymbolsDatabase->IsSymbolOfRoot(Rec("APM4", "SFE", 1), "AP;SFE;1"));
  EXPECT_FALSE(SymbolsDatabase->IsSymbolOfRoot(Rec("YTH4", "SFE", 1), "AP;SFE;1"));
}

TEST_F(SymbolsFuturesTest, MoveValues) {
  // Point size 0.01 worth 10: a move of 0.05 is worth 50 in the point currency.
  EXPECT_DOUBLE_EQ(SymbolsDatabase->ConvertMoveValue("AUD", "AUD", 0.05, 0.01, 10), 50);
  EXPECT_DOUBLE_EQ(SymbolsDatabase->ConvertMoveValue("AUD", "AUD", 7.5, 1, 1), 7.5);

  SymbolsDatabase->AddFuturesRoot(Root("AP", "Index Futures", "Australian"));
  AddLocal({"APH4", "SFE", 1, "Future", "March", 0, Today() + 60, "AP;SFE;1"});
  TSymbolRec contract = Rec("APH4", "SFE", 1);
  contract.Instrument = "Future";
  EXPECT_DOUBLE_EQ(SymbolsDatabase->GetMoveValue(contract, "AUD", 0.05), 50);
  EXPECT_DOUBLE_EQ(SymbolsDatabase->GetMoveValueByCode("APH4", "AUD", 0.05), 50);
}

// ---------------------------------------------------------------------------
// Options and warrants

class SymbolsOptionsTest : public SymbolsDbFixture {
protected:
  void SetUp() override {
    SymbolsDbFixture::SetUp();
    // The option and warrant rows become the options model's contracts.
    InstallOptionsStore();
    ASSERT_TRUE(symbols->EnsureOpen());
  }

  void AddOption(TCBTable& t, const std::string& symbol, const std::string& root, int secType, double strike,
                 TDateTime first, TDateTime last, int occurrence = 1) {
    t.Append();
    t.FieldByName("SYMBOL_ID").SetAsString(symbol);
    t.FieldByName("EXCH_CODE").SetAsString("ASX");
    t.FieldByName("OCCURRENCE").SetAsInteger(occurrence);
    t.FieldByName("INSTRUMENT").SetAsString("Option");
    t.FieldByName("DESC").SetAsString(symbol + " option");
    t.FieldByName("ROOT_SYM").SetAsString(root);
    t.FieldByName("SEC_TYPE").SetAsInteger(secType);
    t.FieldByName("STRIKE").SetAsFloat(strike);
    t.FieldByName("MULTIPLIER").SetAsFloat(1000);
    t.FieldByName("EXP_DATE").SetAsDateTime(last);
    t.FieldByName("FIRST_ACT").SetAsDateTime(first);
    t.FieldByName("LAST_ACT").SetAsDateTime(last);
    t.FieldByName("EXER_TYPE").SetAsString("A");
    t.FieldByName("ISIN").SetAsString("AU000BHP");
    t.Post();
  }

  void AddWarrant(TCBTable& symbolsTable, TCBTable& warrants, const std::string& symbol, const std::string& type,
                  TDateTime expiry, int secType = 46) {
    symbolsTable.Append();
    symbolsTable.FieldByName("SYMBOL_ID").SetAsString(symbol);
    symbolsTable.FieldByName("EXCH_CODE").SetAsString("ASX");
    symbolsTable.FieldByName("OCCURRENCE").SetAsInteger(1);
    symbolsTable.FieldByName("INSTRUMENT").SetAsString("Warrant");
    symbolsTable.FieldByName("DESC").SetAsString(symbol + " warrant");
    symbolsTable.FieldByName("ROOT_SYM").SetAsString("BHP;ASX;1");
    symbolsTable.FieldByName("SEC_TYPE").SetAsInteger(secType);
    symbolsTable.FieldByName("STRIKE").SetAsFloat(12.5);
    symbolsTable.FieldByName("EXP_DATE").SetAsDateTime(expiry);
    symbolsTable.Post();
    warrants.Open();
    warrants.Append();
    warrants.FieldByName("SYMBOL_ID").SetAsString(symbol);
    warrants.FieldByName("EXCH_CODE").SetAsString("ASX");
    warrants.FieldByName("OCCURRENCE").SetAsInteger(1);
    warrants.FieldByName("WANTTYPE").SetAsString(type);
    warrants.FieldByName("DIV_AMT").SetAsFloat(2.6);
    warrants.FieldByName("RATIO").SetAsFloat(4.4);
    warrants.FieldByName("ISSUER").SetAsString("MBL");
    warrants.FieldByName("BARRIERLVL").SetAsFloat(9.75);
    warrants.FieldByName("STARTDATE").SetAsDateTime(Today() - 10.5);
    warrants.Post();
  }

  static TSymbolRec Underlying(const std::string& instrument) {
    TSymbolRec rec = Rec("BHP", "ASX", 1);
    rec.Instrument = instrument;
    return rec;
  }
};

TEST_F(SymbolsOptionsTest, ChainHoldsTheContractsActiveOnTheDay) {
  const TDateTime first = Today() - 30, last = Today() + 30;
  AddOption(symbols->cbtblSymbols, "BHPC1", "BHP;ASX;1", 90, 40, first, last);
  AddOption(symbols->cbtblSymbols, "BHPP1", "BHP;ASX;1", 91, 38, first, last);
  AddOption(symbols->cbtblSymbols, "BHPL1", "BHP;ASX;1", 90, 42, Today() + 1, last);  // not yet active
  AddOption(symbols->cbtblSymbols, "BHPN1", "BHP;ASX;1", 90, 44, 0, 0);               // no active dates
  AddOption(symbols->cbtblSymbols, "BHPX1", "BHP;ASX;1", 12, 44, first, last);        // neither call nor put
  AddOption(symbols->cbtblRemoteSymbols, "BHPC2", "BHP;ASX;1", 90, 45, first, last);
  AddOption(symbols->cbtblSymbols, "RIOC1", "RIO;ASX;1", 90, 45, first, last);

  TOptionList calls, puts;
  ASSERT_TRUE(SymbolsDatabase->GetOptionChain(calls, puts, Underlying("Stock"), Today()));
  ASSERT_EQ(calls.Count(), 2);
  ASSERT_EQ(puts.Count(), 1);
  EXPECT_EQ(calls.GetItem(0)->Symbol, "BHPC1");
  EXPECT_EQ(calls.GetItem(1)->Symbol, "BHPC2");
  EXPECT_EQ(puts.GetItem(0)->Symbol, "BHPP1");
  const TOptionBase* c = calls.GetItem(0);
  EXPECT_NE(dynamic_cast<const TStockOption*>(c), nullptr);
  EXPECT_EQ(c->OptionType, otCall);
  EXPECT_DOUBLE_EQ(c->Strike, 40);
  EXPECT_EQ(c->Multiplier, 1000);
  EXPECT_EQ(c->ExpiryDate, DayNumber(last));
  EXPECT_EQ(c->ISIN, "AU000BHP");
  EXPECT_EQ(c->Underlying.Symbol, "BHP");
  EXPECT_EQ(c->Underlying.Instrument, "Stock");

  // Active on exactly the first or the last day.
  for (TDateTime day : {first, last}) {
    TOptionList c2, p2;
    ASSERT_TRUE(SymbolsDatabase->GetOptionChain(c2, p2, Underlying("Stock"), day));
    EXPECT_EQ(c2.Count() + p2.Count(), day == last ? 4 : 3);
  }
  TOptionList c3, p3;
  ASSERT_TRUE(SymbolsDatabase->GetOptionChain(c3, p3, Underlying("Stock"), last + 1));
  EXPECT_EQ(c3.Count() + p3.Count(), 0);
}

TEST_F(SymbolsOptionsTest, ChainClassFollowsTheUnderlyingAndNeedsAnInstrument) {
  AddOption(symbols->cbtblSymbols, "XJOC1", "BHP;ASX;1", 90, 7000, Today() - 5, Today() + 5);
  TOptionList calls, puts;
  ASSERT_TRUE(SymbolsDatabase->GetOptionChain(calls, puts, Underlying("Index"), Today()));
  ASSERT_EQ(calls.Count(), 1);
  EXPECT_NE(dynamic_cast<TFutureOption*>(calls.GetItem(0)), nullptr);

  TOptionList c2, p2;
  EXPECT_FALSE(SymbolsDatabase->GetOptionChain(c2, p2, Underlying(""), Today()));
  EXPECT_FALSE(SymbolsDatabase->GetOptionChain(c2, p2, Underlying("Forex"), Today()));
  EXPECT_EQ(c2.Count(), 0);
}

TEST_F(SymbolsOptionsTest, OptionTypeAndDetails) {
  AddOption(symbols->cbtblSymbols, "BHPP1", "BHP;ASX;1", 91, 38, Today() - 1, Today() + 1);
  AddOption(symbols->cbtblRemoteSymbols, "BHPC9", "BHP;ASX;1", 90, 50, Today() - 1, Today() + 1);
  EXPECT_EQ(SymbolsDatabase->GetOptionType(Rec("BHPP1", "asx", 1)), otPut);
  EXPECT_EQ(SymbolsDatabase->GetOptionType(Rec("BHPP1", "ASX", 2)), otNone);
  EXPECT_EQ(SymbolsDatabase->GetOptionType(Rec("BHPC9", "ASX", 1)), otNone);  // local table only

  TStockOption option;
  option.Symbol = "BHPC9";
  option.Exchange = "ASX";
  option.Occurrence = 1;
  ASSERT_TRUE(SymbolsDatabase->LoadOptionDetails(option));
  EXPECT_EQ(option.OptionType, otCall);
  EXPECT_DOUBLE_EQ(option.Strike, 50);
  EXPECT_EQ(option.Description, "BHPC9 option");
  EXPECT_EQ(option.Underlying.Symbol, "BHP");
  TStockOption missing;
  missing.Symbol = "NONE";
  missing.Exchange = "ASX";
  missing.Occurrence = 1;
  EXPECT_FALSE(SymbolsDatabase->LoadOptionDetails(missing));
}

TEST(WarrantKinds, TypeCodes) {
  const struct {
    const char* Code;
    TWarrantKind Kind;
  } cases[] = {{"0000", wkTrading}, {"1000", wkInstalment}, {"2000", wkEndowment}, {"3000", wkStructured},
               {"4000", wkStructured}, {"0020", wkBarrier}, {"9020", wkBarrier}, {"1020", wkBarrier},
               {"5000", wkNone},    {"A000", wkNone},      {"", wkNone}};
  for (const auto& c : cases) EXPECT_EQ(WarrantKindFromTypeCode(c.Code), c.Kind) << c.Code;
}

TEST_F(SymbolsOptionsTest, WarrantsComeSortedByKind) {
  TCBTable& local = symbols->cbtblSymbols;
  TCBTable& localW = symbols->cbtblSymbolWarrant;
  const TDateTime later = Today() + 100;
  AddWarrant(local, localW, "BHPIZA", "1000", later);
  AddWarrant(local, localW, "BHPSZB", "3000", later, 47);
  AddWarrant(local, localW, "BHPSZC", "4000", later);
  AddWarrant(local, localW, "BHPBZD", "0020", later);
  AddWarrant(local, localW, "BHPTZE", "0000", later);
  AddWarrant(local, localW, "BHPEZF", "2000", later);
  AddWarrant(local, localW, "BHPNZG", "9000", later);     // names no kind
  AddWarrant(local, localW, "BHPQZH", "", later);         // no type code
  AddWarrant(local, localW, "BHPOZI", "1000", Today());   // not after the day
  // A row of the same root on another exchange does not end the walk.
  AddWarrant(local, localW, "BHPXZX", "1000", later);
  local.Edit();
  local.FieldByName("EXCH_CODE").SetAsString("CHIX");
  local.Post();
  AddWarrant(local, localW, "BHPIZZ", "1000", later);
  AddWarrant(symbols->cbtblRemoteSymbols, symbols->cbtblRemoteSymbolsWarrant, "BHPRZJ", "1010", later);
  AddWarrant(symbols->cbtblRemoteSymbols, symbols->cbtblRemoteSymbolsWarrant, "BHPRZK", "", later);

  TWarrantList endowment, instalment, structured, trading, barrier;
  ASSERT_TRUE(SymbolsDatabase->GetWarrants(endowment, instalment, structured, trading, barrier, Underlying("Stock"),
                                           Today()));
  auto symbolsOf = [](const TWarrantList& l) {
    std::vector<std::string> s;
    for (int i = 0; i < l.Count(); ++i) s.push_back(l.GetItem(i)->Symbol);
    return s;
  };
  EXPECT_EQ(symbolsOf(endowment), std::vector<std::string>{"BHPEZF"});
  EXPECT_EQ(symbolsOf(instalment), (std::vector<std::string>{"BHPIZA", "BHPIZZ", "BHPRZJ"}));
  EXPECT_EQ(symbolsOf(structured), (std::vector<std::string>{"BHPSZB", "BHPSZC"}));
  EXPECT_EQ(symbolsOf(trading), std::vector<std::string>{"BHPTZE"});
  EXPECT_EQ(symbolsOf(barrier), std::vector<std::string>{"BHPBZD"});
  const TWarrantBase* w = instalment.GetItem(0);
  EXPECT_EQ(w->Kind, wkInstalment);
  EXPECT_NE(dynamic_cast<const TInstalmentWarrant*>(w), nullptr);
  EXPECT_EQ(w->OptionType, otCall);
  EXPECT_EQ(structured.GetItem(0)->OptionType, otPut);
  EXPECT_EQ(w->Dividend, 3);
  EXPECT_EQ(w->Ratio, 4);
  EXPECT_EQ(w->Issuer, "MBL");
  EXPECT_DOUBLE_EQ(w->BarrierLevel, 9.75);
  EXPECT_EQ(w->StartDate, DayNumber(Today() - 10.5));
  EXPECT_EQ(w->Underlying.Symbol, "BHP");

  TWarrantList e2, i2, s2, t2, b2;
  EXPECT_FALSE(SymbolsDatabase->GetWarrants(e2, i2, s2, t2, b2, Underlying(""), Today()));

  TInstalmentWarrant one(Underlying("Stock"), Rec("BHPRZJ", "ASX", 1));
  ASSERT_TRUE(SymbolsDatabase->LoadWarrantDetails(one));
  EXPECT_EQ(one.TypeCode, "1010");
  EXPECT_EQ(one.Kind, wkInstalment);
  EXPECT_EQ(one.Description, "BHPRZJ warrant");
  TBarrierWarrant none(Underlying("Stock"), Rec("ZZZ", "ASX", 1));
  EXPECT_FALSE(SymbolsDatabase->LoadWarrantDetails(none));
}

TEST(ImpliedVolatilityGroups, KindsAndCodes) {
  const struct {
    const char* Name;
    int Kind;
    const char* Code;
  } cases[] = {{"IV Avg.", 1, "IVAG"},          {"IV Calls", 2, "IVC"},         {"IV Puts", 3, "IVP"},
               {"IV 0 to 30 days", 6, "IV30"},  {"IV 7 to 30 days", 6, "IV30"}, {"IV 30 to 60 days", 7, "IV60"},
               {"IV 60 to 90 days", 8, "IV90"}, {"IV over 90 days", 9, "IV90+"}, {"iv avg.", 0, ""},
               {"", 0, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(SymbolsDatabase->GetIVGroupKind(c.Name), c.Kind) << c.Name;
    std::string code = "x";
    SymbolsDatabase->GetIVGroupCode(c.Name, code);
    EXPECT_EQ(code, c.Code) << c.Name;
  }
}

}  // namespace
}  // namespace mivo::test
