// The portfolio store: accounts, portfolios and their types, sample data per
// country, transactions with their TRANS columns, trades with theirs, the
// numbering of new trades, the lists, deletions and packs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "database/MainDatabaseUnit.h"
#include "portfolio/StoredRootKeys.h"
#include "tests/database/StoresFixture.h"

namespace mivo::test {
namespace {

class PortfolioStoreTest : public StoresFixture {
protected:
  TCBTable& Trans() { return main->cbtblTransactions; }
  TCBTable& Trades() { return main->cbtblTrades; }

  std::int32_t NewAccount(const std::string& name, const std::string& broker = {}) {
    TAccount a;
    a.Name = name;
    a.Broker = broker;
    EXPECT_TRUE(PortfolioDatabase->WriteAccount(a));
    return a.ID;
  }

  std::int32_t NewPortfolio(const std::string& name, std::int32_t account, std::uint8_t kind = 0) {
    TPortfolio p;
    p.Name = name;
    p.DefaultAccountID = account;
    p.PortfolioType = kind;
    EXPECT_TRUE(PortfolioDatabase->WritePortfolio(p));
    return p.ID;
  }

  static TPersistedTransaction Txn(std::int32_t portfolio, std::int32_t account, std::uint8_t type,
                                   const std::string& code, TDateTime fill, std::int32_t trade = NoTradeID) {
    TPersistedTransaction t;
    t.PortfolioID = portfolio;
    t.AccountID = account;
    t.TransType = type;
    t.Symbol.Symbol = code;
    t.Symbol.Exchange = "ASX";
    t.Symbol.Occurrence = 1;
    t.Symbol.Instrument = "Stock";
    t.FillDate = fill;
    t.TradeID = trade;
    return t;
  }

  std::int32_t Write(TPersistedTransaction t) {
    EXPECT_TRUE(PortfolioDatabase->WriteTransaction(t));
    return t.TransID;
  }

  // A raw handle holding the table so that the module cannot open it.
  void HoldElsewhere(TCBTable& t, platform::TDbfTable& holder) {
    t.Open();
    t.Close();
    holder.Open(DbFolder(), t.TableName(), platform::domExclusive);
  }
  std::filesystem::path DbFolder() const { return dir.Path() / "DB"; }
};

TEST(PortfolioStoreReference, TheInstallerSetsTheDbaseImplementationOverAnAbstractBase) {
  InstallPortfolioStore();
  EXPECT_EQ(PortfolioDatabase, PortfolioDatabaseCB());
  TPortfolioDatabase abstract;
  TAccount a;
  EXPECT_THROW(abstract.WriteAccount(a), EPortfolioAbstractCall);
  EXPECT_THROW(abstract.GetReasons(), EPortfolioAbstractCall);
  EXPECT_THROW(abstract.InstallSampleData(), EPortfolioAbstractCall);
}

// ---------------------------------------------------------------------------
// Accounts and portfolios

TEST_F(PortfolioStoreTest, AccountsAreNumberedWrittenAndLookedUp) {
  TAccount a;
  a.Name = "Cash";
  a.Description = "Everyday";
  a.AccountNumber = "123-456";
  a.Contact = "Jo";
  a.PhoneNumber = "555 0100";
  a.Currency = "AUD";
  a.Comments = std::string(300, 'c');
  a.DorvanaID = 77;
  a.DorvanaName = "Dorvana";
  ASSERT_TRUE(PortfolioDatabase->WriteAccount(a));
  ASSERT_GT(a.ID, 0);
  EXPECT_EQ(main->NextUniqueNumber("ACCOUNTS"), a.ID + 1);
  const std::int32_t id = a.ID;
  a.Description = "Changed";
  ASSERT_TRUE(PortfolioDatabase->WriteAccount(a));
  EXPECT_EQ(a.ID, id);
  EXPECT_EQ(LiveRows(main->cbtblAccounts), 1);

  main->cbtblAccounts.First();
  main->cbtblAccounts.Last();  // away from the row, so the read seeks
  TAccount b;
  ASSERT_TRUE(PortfolioDatabase->ReadAccount(b, id));
  EXPECT_EQ(b.Name, "Cash");
  EXPECT_EQ(b.Description, "Changed");
  EXPECT_EQ(b.AccountNumber, "123-456");
  EXPECT_EQ(b.Contact, "Jo");
  EXPECT_EQ(b.PhoneNumber, "555 0100");
  EXPECT_EQ(b.Currency, "AUD");
  EXPECT_EQ(b.Comments, std::string(300, 'c'));
  EXPECT_EQ(b.DorvanaID, 77);
  EXPECT_EQ(b.DorvanaName, "Dorvana");
  TAccount missing;
  missing.Name = "kept";
  EXPECT_FALSE(PortfolioDatabase->ReadAccount(missing, 999));
  EXPECT_EQ(missing.Name, "kept");

  // Broker links, names, fillers.
  const std::int32_t linked = NewAccount("Linked", "Pendral");
  std::string broker = "unchanged";
  EXPECT_FALSE(PortfolioDatabase->GetAccountBroker(999, broker));
  EXPECT_EQ(broker, "unchanged");
  EXPECT_FALSE(PortfolioDatabase->GetAccountBroker(id, broker));
  EXPECT_TRUE(PortfolioDatabase->GetAccountBroker(linked, broker));
  EXPECT_EQ(broker, "Pendral");
  EXPECT_FALSE(PortfolioDatabase->AccountNameExists("cash", id));
  EXPECT_TRUE(PortfolioDatabase->AccountNameExists("CASH", linked));

  TItemList combo;
  combo.Add("already");
  ASSERT_TRUE(PortfolioDatabase->FillAccountsCxComboBox(combo, false));
  EXPECT_EQ(combo.Texts(), (std::vector<std::string>{"already", "Cash"}));
  EXPECT_EQ(combo.Items[1].Object, id);
  EXPECT_EQ(combo.ItemIndex, 0);
  TItemList strings;
  ASSERT_TRUE(PortfolioDatabase->FillAccountsStrings(strings, true));
  EXPECT_EQ(strings.Texts(), (std::vector<std::string>{"Cash", "Linked"}));
  EXPECT_EQ(strings.ItemIndex, -1);

  EXPECT_TRUE(PortfolioDatabase->DeleteAccount(linked));
  EXPECT_FALSE(PortfolioDatabase->DeleteAccount(linked));
  TAccountList all;
  ASSERT_TRUE(all.Load());
  ASSERT_EQ(all.Count(), 1);
  EXPECT_EQ(all.GetAccount(0)->Name, "Cash");
}

TEST_F(PortfolioStoreTest, AnEmptyAccountsTableSelectsNothing) {
  TItemList combo;
  ASSERT_TRUE(PortfolioDatabase->FillAccountsComboBox(combo, true));
  EXPECT_EQ(combo.Count(), 0);
  EXPECT_EQ(combo.ItemIndex, -1);
}

TEST_F(PortfolioStoreTest, PortfoliosWithTheirAccountsKindsAndTypes) {
  const std::int32_t acc = NewAccount("Main");
  const std::int32_t other = NewAccount("Other");
  TPortfolio p;
  p.Name = "Growth";
  p.Type = "Long term";
  p.Description = "Shares";
  p.DefaultAccountID = acc;
  p.DefaultCurrency = "USD";
  p.Broker = "Quillon";
  p.BrokerAccount = "Q-1";
  ASSERT_TRUE(PortfolioDatabase->WritePortfolio(p));
  ASSERT_GT(p.ID, 0);
  const std::int32_t options = NewPortfolio("Options", acc, 1);
  NewPortfolio("Elsewhere", other);

  TPortfolio loaded(p.ID);
  EXPECT_EQ(loaded.Name, "Growth");
  EXPECT_EQ(loaded.Type, "Long term");
  EXPECT_EQ(loaded.Description, "Shares");
  EXPECT_EQ(loaded.DefaultAccountID, acc);
  EXPECT_EQ(loaded.DefaultCurrency, "USD");
  EXPECT_EQ(loaded.Broker, "Quillon");
  EXPECT_EQ(loaded.BrokerAccount, "Q-1");

  EXPECT_TRUE(PortfolioDatabase->IsDefaultAccount(acc));
  EXPECT_FALSE(PortfolioDatabase->IsDefaultAccount(999));
  EXPECT_TRUE(PortfolioDatabase->PortfolioNameExists("growth", -1));
  EXPECT_FALSE(PortfolioDatabase->PortfolioNameExists("growth", p.ID));
  EXPECT_TRUE(PortfolioDatabase->PortfolioBrokerAccountExists("QUILLON", "q-1", -1));
  EXPECT_FALSE(PortfolioDatabase->PortfolioBrokerAccountExists("Quillon", "Q-2", -1));
  EXPECT_FALSE(PortfolioDatabase->PortfolioBrokerAccountExists("Quillon", "Q-1", p.ID));

  // The account's own ordinary portfolios; every kind asked for in the array.
  TAccount account(acc);
  ASSERT_EQ(account.Portfolios.Count(), 1);
  EXPECT_EQ(account.Portfolios.GetPortfolio(0)->Name, "Growth");
  TPortfolioList list;
  ASSERT_TRUE(PortfolioDatabase->ReadPortfolios(list, 1 | 2));
  EXPECT_EQ(list.Count(), 3);
  TPortfoliosArray descs;
  ASSERT_TRUE(PortfolioDatabase->ReadPortfolioDescs(descs, 2));
  ASSERT_EQ(descs.size(), 1u);
  EXPECT_EQ(descs[0].PortfolioID, options);
  EXPECT_EQ(descs[0].AccountName, "Main");
  ASSERT_TRUE(PortfolioDatabase->ReadPortfolioDescs(descs, 1 << 5));
  EXPECT_TRUE(descs.empty());

  EXPECT_TRUE(PortfolioDatabase->DeletePortfolio(options));
  EXPECT_FALSE(PortfolioDatabase->DeletePortfolio(options));
}

TEST_F(PortfolioStoreTest, PortfolioTypesIgnoreLetterCase) {
  TCBTable& t = main->cbtblPortfolioTypes;
  const int shipped = LiveRows(t);
  EXPECT_TRUE(PortfolioDatabase->AddPortfolioType("Speculative"));
  EXPECT_TRUE(PortfolioDatabase->AddPortfolioType("SPECULATIVE"));
  EXPECT_EQ(LiveRows(t), shipped + 1);
  TItemList combo;
  ASSERT_TRUE(PortfolioDatabase->FillPortfolioTypesCombo(combo));
  EXPECT_NE(combo.IndexOf("Speculative"), -1);
  EXPECT_EQ(combo.ItemIndex, 0);
}

TEST_F(PortfolioStoreTest, ThePortfolioOfAKindIsMadeOnceThenLoaded) {
  KelvarnSettings()->SetBaseCurrency("EUR");
  TPortfolio first;
  EXPECT_FALSE(PortfolioDatabase->OpenPortfolioOfType(first, 1, "Option Strategies", false));
  ASSERT_GT(first.ID, 0);
  EXPECT_EQ(first.DefaultAccountID, -1);
  EXPECT_EQ(first.DefaultCurrency, "EUR");
  TPortfolio second;
  EXPECT_TRUE(PortfolioDatabase->OpenPortfolioOfType(second, 1, "ignored", false));
  EXPECT_EQ(second.ID, first.ID);
  EXPECT_EQ(second.Name, "Option Strategies");
  EXPECT_EQ(second.Description, "Option Strategies");
  KelvarnSettings()->SetBaseCurrency("AUD");
}

// ---------------------------------------------------------------------------
// Sample data

struct TSampleCase {
  const char* Country;
  const char* Currency;
  int Holdings;
  const char* FirstSymbol;
};

class SampleDataTest : public PortfolioStoreTest, public ::testing::WithParamInterface<TSampleCase> {};

TEST_P(SampleDataTest, InstalledOnceWithTheHoldingsOfTheCountry) {
  const TSampleCase c = GetParam();
  SetSampleDataCountrySource([c] { return std::string(c.Country); });
  ASSERT_TRUE(PortfolioDatabase->InstallSampleData());

  TAccountList accounts;
  ASSERT_TRUE(accounts.Load());
  ASSERT_EQ(accounts.Count(), 2);
  const TAccount* sample = accounts.GetAccount(0);
  EXPECT_EQ(sample->Name, "Sample Account");
  EXPECT_EQ(sample->Currency, c.Currency);
  ASSERT_EQ(sample->Portfolios.Count(), 1);
  const TPortfolio* portfolio = sample->Portfolios.GetPortfolio(0);
  EXPECT_EQ(portfolio->Name, "Sample Portfolio");
  ASSERT_EQ(portfolio->StoredTransactions->Count(), c.Holdings);
  std::set<std::int32_t> trades;
  for (const auto& w : portfolio->StoredTransactions->Items()) {
    const TPersistedTransactionBase& t = w->Stored();
    EXPECT_EQ(t.TransType, ttBuy);
    EXPECT_EQ(t.FillDate, 37624);
    EXPECT_EQ(t.FillType, 3);
    EXPECT_EQ(t.FillQuantity, 100);
    EXPECT_GT(t.FillPrice, 0);
    EXPECT_DOUBLE_EQ(t.Total, 100 * t.FillPrice) << t.SymbolCode();  // as a Buy entered by hand, no costs
    EXPECT_EQ(t.Currency, c.Currency);
    EXPECT_GT(t.TradeID, 0);
    trades.insert(t.TradeID);
  }
  EXPECT_EQ(static_cast<int>(trades.size()), c.Holdings);  // one numbered trade each
  EXPECT_NE(std::find_if(portfolio->StoredTransactions->Items().begin(), portfolio->StoredTransactions->Items().end(),
                         [&](const auto& w) { return w->Stored().SymbolCode() == c.FirstSymbol; }),
            portfolio->StoredTransactions->Items().end());

  const TAccount* paper = accounts.GetAccount(1);
  EXPECT_EQ(paper->Name, "Paper Trade Account");
  EXPECT_EQ(paper->Currency, c.Currency);
  ASSERT_EQ(paper->Portfolios.Count(), 1);
  ASSERT_EQ(paper->Portfolios.GetPortfolio(0)->StoredTransactions->Count(), 1);
  const TPersistedTransactionBase& deposit = paper->Portfolios.GetPortfolio(0)->StoredTransactions->GetItem(0)->Stored();
  EXPECT_EQ(deposit.TransType, ttCashIn);
  EXPECT_EQ(deposit.Total, 50000);
  EXPECT_EQ(deposit.TradeID, NoTradeID);
  EXPECT_TRUE(deposit.AdjustAccountBalance);

  // Not again.
  const int rows = LiveRows(Trans());
  ASSERT_TRUE(PortfolioDatabase->InstallSampleData());
  EXPECT_EQ(LiveRows(Trans()), rows);
  EXPECT_EQ(LiveRows(main->cbtblAccounts), 2);
  EXPECT_EQ(LiveRows(main->cbtblPortfolios), 2);
}

INSTANTIATE_TEST_SUITE_P(Countries, SampleDataTest,
                         ::testing::Values(TSampleCase{"Australia", "AUD", 6, "BHP"},
                                           TSampleCase{"India", "INR", 5, "500002"},
                                           TSampleCase{"France", "USD", 10, "MSFT"}),
                         [](const auto& info) { return std::string(info.param.Country); });

// ---------------------------------------------------------------------------
// Transactions and trades: the column maps

TEST_F(PortfolioStoreTest, TransColumnsHoldEveryFieldOfTheTransaction) {
  TPersistedTransaction t;
  t.PortfolioID = 3;
  t.AccountID = 4;
  t.TradeID = 5;
  t.LegID = 6;
  t.TransType = ttSell;
  t.Symbol = {"ignored", "ASX", "Option", 2, "BHPXYZ", ""};
  t.RootSymbol = Rec("BHP", "ASX", 1);
  t.OrderDate = EncodeDate(2024, 1, 2);
  t.OrderPrice = 1.25;
  t.OrderQuantity = 300;
  t.OrderExpiry = EncodeDate(2024, 2, 3);
  t.SetOrderInstructions("first|second|third");
  t.OrderType = "Limit";
  t.OrderLimit = 1.5;
  t.OrderStop = 1.1;
  t.OrderDuration = "GTC";
  t.FillType = 2;
  t.FillDate = EncodeDate(2024, 1, 5);
  t.FillPrice = 1.3;
  t.FillQuantity = 250.5;
  t.NextID = 9;
  t.Fees = 0.5;
  t.GST = 0.05;
  t.Commission = 19.95;
  t.Total = 345.67;
  t.Margin = 12.5;
  t.Cancelled = true;
  t.CancelledDate = EncodeDate(2024, 1, 6);
  t.Reason = "Breakout";
  t.Status = 4;
  t.TaxType = 2;
  t.Currency = "AUD";
  t.ExternalID = 88;
  t.ContractReference = "C-77";
  t.SettlementDate = EncodeDate(2024, 1, 8);
  t.AdjustAccountBalance = false;
  t.TradeType = "Opening";
  t.OffsetID = 10;
  t.OffsetQuantity = 11;
  t.OldQuantity = 12.5;
  t.Note = "note";
  t.Exit = true;
  t.PointSize = 0.01;
  t.PointValue = 10;
  t.PointCurrency = "USD";
  t.BrokerID = 13;
  t.Locked = true;
  t.BrokerageEdited = true;
  t.DoubleField1 = 14.25;
  ASSERT_TRUE(PortfolioDatabase->WriteTransaction(t));
  ASSERT_GT(t.TransID, 0);

  // The row, column by column.
  TCBTable& r = Trans();
  ASSERT_TRUE(r.Seek(IntToStr(t.TransID)));
  const std::pair<const char*, const char*> columns[] = {
      {"PORT_ID", "3"},         {"ACCOUNT_ID", "4"},       {"TRADE_ID", "5"},         {"LEG_ID", "6"},
      {"TRANS_TYP", "2"},       {"SYM_ID", "BHPXYZ"},      {"EXCHANGE", "ASX"},       {"OCCURRENCE", "2"},
      {"SYM_INST", "Option"},   {"ROOT_SYM", "BHP;ASX;1"}, {"ORDER_DATE", "20240102"}, {"ORDER_QTY", "300"},
      {"ORDER_EXP", "20240203"}, {"ORDER_INS", "first|second|third"}, {"ORDER_TYP", "Limit"},
      {"ORDER_DUR", "GTC"},     {"FILL_TYP", "2"},         {"FILL_DATE", "20240105"}, {"NEXT_ID", "9"},
      {"CANCELLED", "T"},       {"CANCEL_DTE", "20240106"}, {"REASON", "Breakout"},   {"STATUS", "4"},
      {"TAX_TYPE", "2"},        {"CURRENCY", "AUD"},       {"DVN_ID", "88"},          {"CONT_REF", "C-77"},
      {"SETTLE_DTE", "20240108"}, {"ADJ_ACCBAL", "F"},     {"TRADE_TYPE", "Opening"}, {"OFFSET_ID", "10"},
      {"OFFSET_QTY", "11"},     {"NOTE", "note"},          {"EXIT", "T"},             {"POINTCUR", "USD"},
      {"BROKER_ID", "13"},      {"LOCKED", "T"},           {"BROKER_EDT", "T"},
  };
  for (const auto& [column, text] : columns) EXPECT_EQ(r.FieldByName(column).AsString(), text) << column;
  const std::pair<const char*, double> numbers[] = {
      {"ORDER_PRI", 1.25}, {"ORDER_LIM", 1.5}, {"ORDER_STP", 1.1},    {"FILL_PRI", 1.3},   {"FILL_QTY", 250.5},
      {"FEES", 0.5},       {"GST", 0.05},      {"COMMISSION", 19.95}, {"TOTAL", 345.67},   {"MARGIN", 12.5},
      {"OLD_QTY", 12.5},   {"POINTSIZE", 0.01}, {"POINTVAL", 10},     {"DOUBLEFLD1", 14.25}};
  for (const auto& [column, value] : numbers) EXPECT_DOUBLE_EQ(r.FieldByName(column).AsFloat(), value) << column;
  EXPECT_TRUE(r.FieldByName("CROSS_RATE").IsBlank());

  // And back into a fresh object, field by field.
  r.First();
  TPersistedTransaction b;
  ASSERT_TRUE(b.Load(t.TransID));
  EXPECT_EQ(b.TransID, t.TransID);
  EXPECT_EQ(b.PortfolioID, 3);
  EXPECT_EQ(b.AccountID, 4);
  EXPECT_EQ(b.TradeID, 5);
  EXPECT_EQ(b.LegID, 6);
  EXPECT_EQ(b.TransType, ttSell);
  EXPECT_EQ(SymbolRecToShortKey(b.Symbol), "BHPXYZ;ASX;2");
  EXPECT_EQ(b.Symbol.Instrument, "Option");
  EXPECT_EQ(SymbolRecToShortKey(b.RootSymbol), "BHP;ASX;1");
  EXPECT_EQ(b.OrderDate, t.OrderDate);
  EXPECT_DOUBLE_EQ(b.OrderPrice, 1.25);
  EXPECT_EQ(b.OrderQuantity, 300);
  EXPECT_EQ(b.OrderExpiry, t.OrderExpiry);
  EXPECT_EQ(b.OrderInstruction1, "first");
  EXPECT_EQ(b.OrderInstruction2, "second|third");
  EXPECT_EQ(b.OrderType, "Limit");
  EXPECT_DOUBLE_EQ(b.OrderLimit, 1.5);
  EXPECT_DOUBLE_EQ(b.OrderStop, 1.1);
  EXPECT_EQ(b.OrderDuration, "GTC");
  EXPECT_EQ(b.FillType, 2);
  EXPECT_EQ(b.FillDate, t.FillDate);
  EXPECT_DOUBLE_EQ(b.FillPrice, 1.3);
  EXPECT_DOUBLE_EQ(b.FillQuantity, 250.5);
  EXPECT_EQ(b.NextID, 9);
  EXPECT_DOUBLE_EQ(b.Fees, 0.5);
  EXPECT_DOUBLE_EQ(b.GST, 0.05);
  EXPECT_DOUBLE_EQ(b.Commission, 19.95);
  EXPECT_DOUBLE_EQ(b.Total, 345.67);
  EXPECT_DOUBLE_EQ(b.Margin, 12.5);
  EXPECT_TRUE(b.Cancelled);
  EXPECT_EQ(b.CancelledDate, t.CancelledDate);
  EXPECT_EQ(b.Reason, "Breakout");
  EXPECT_EQ(b.Status, 4);
  EXPECT_EQ(b.TaxType, 2);
  EXPECT_EQ(b.Currency, "AUD");
  EXPECT_EQ(b.ExternalID, 88);
  EXPECT_EQ(b.ContractReference, "C-77");
  EXPECT_EQ(b.SettlementDate, t.SettlementDate);
  EXPECT_FALSE(b.AdjustAccountBalance);
  EXPECT_EQ(b.TradeType, "Opening");
  EXPECT_EQ(b.OffsetID, 10);
  EXPECT_EQ(b.OffsetQuantity, 11);
  EXPECT_DOUBLE_EQ(b.OldQuantity, 12.5);
  EXPECT_EQ(b.Note, "note");
  EXPECT_TRUE(b.Exit);
  EXPECT_DOUBLE_EQ(b.PointSize, 0.01);
  EXPECT_DOUBLE_EQ(b.PointValue, 10);
  EXPECT_EQ(b.PointCurrency, "USD");
  EXPECT_EQ(b.BrokerID, 13);
  EXPECT_TRUE(b.Locked);
  EXPECT_TRUE(b.BrokerageEdited);
  EXPECT_DOUBLE_EQ(b.DoubleField1, 14.25);

  // Written again, the same row is edited and keeps its cross rate.
  r.Seek(IntToStr(t.TransID));
  r.Edit();
  r.FieldByName("CROSS_RATE").SetAsFloat(1.5);
  r.Post();
  t.Note = "edited";
  ASSERT_TRUE(PortfolioDatabase->WriteTransaction(t));
  EXPECT_EQ(LiveRows(r), 1);
  r.Seek(IntToStr(t.TransID));
  EXPECT_EQ(r.FieldByName("NOTE").AsString(), "edited");
  EXPECT_DOUBLE_EQ(r.FieldByName("CROSS_RATE").AsFloat(), 1.5);
}

TEST_F(PortfolioStoreTest, InstructionsWithoutABarAreAllSecondPart) {
  TPersistedTransaction t = Txn(1, 1, ttBuy, "BHP", 45000);
  t.OrderInstruction2 = "x";
  const std::int32_t id = Write(t);
  Trans().Seek(IntToStr(id));
  Trans().Edit();
  Trans().FieldByName("ORDER_INS").SetAsString("no bar here");
  Trans().Post();
  TPersistedTransaction b;
  ASSERT_TRUE(b.Load(id));
  EXPECT_EQ(b.OrderInstruction1, "");
  EXPECT_EQ(b.OrderInstruction2, "no bar here");
}

TEST_F(PortfolioStoreTest, AnIdNotInTheTableAppendsAFreshNumber) {
  TPersistedTransaction t = Txn(1, 1, ttBuy, "BHP", 45000);
  t.TransID = 5000;
  ASSERT_TRUE(PortfolioDatabase->WriteTransaction(t));
  EXPECT_NE(t.TransID, 5000);
  EXPECT_EQ(main->NextUniqueNumber("TRANS"), t.TransID + 1);
  TPersistedTransaction missing;
  EXPECT_FALSE(PortfolioDatabase->ReadTransaction(missing, 5000));
}

TEST_F(PortfolioStoreTest, LongRootKeysAreStoredCodedAndMatchOnlyTheirOwnRoot) {
  struct TCase {
    TSymbolRec Root;
    std::string Stored;
  };
  const TCase cases[] = {
      {Rec("BHP", "ASX", 1), "BHP;ASX;1"},
      {Rec("ABCDEFGHI", "ASX", 1), "ABCDEFGHI;ASX;1"},  // exactly the width
      {Rec("WESFARMERSLTD", "ASX", 1), StoredRootKey(Rec("WESFARMERSLTD", "ASX", 1))},
      {Rec("ABCDEFGHIJ", "ASX", 12), StoredRootKey(Rec("ABCDEFGHIJ", "ASX", 12))},
      {Rec("ABCDEFGHIJKLMNOPQ", "ASX", 1), StoredRootKey(Rec("ABCDEFGHIJKLMNOPQ", "ASX", 1))},
  };
  for (const TCase& c : cases) {
    TPersistedTransaction t = Txn(1, 1, ttBuy, "X", 45000);
    t.RootSymbol = c.Root;
    const std::int32_t id = Write(t);
    Trans().Seek(IntToStr(id));
    EXPECT_EQ(Trans().FieldByName("ROOT_SYM").AsString(), c.Stored);
    Trans().First();
    TPersistedTransaction back;
    ASSERT_TRUE(back.Load(id));
    EXPECT_TRUE(RootKeysMatch(back.RootSymbol, c.Root)) << c.Stored;
    EXPECT_FALSE(RootKeysMatch(back.RootSymbol, Rec("BHP", "ASX", 2))) << c.Stored;
  }
  // Roots that only differ after the width no longer match each other's rows.
  EXPECT_FALSE(RootKeysMatch(Rec("ABCDEFGHIJ", "ASX", 12), Rec("ABCDEFGHIJ", "ASX", 13)));
  EXPECT_FALSE(RootKeysMatch(Rec("WESFARMERSLTD", "ASX", 1), Rec("WESFARMERSLTD", "AXE", 1)));
  // A key that fits reads back whole.
  TPersistedTransaction back;
  ASSERT_TRUE(back.Load(Write([&] {
    TPersistedTransaction t = Txn(1, 1, ttBuy, "X", 45000);
    t.RootSymbol = Rec("NAB", "ASX", 3);
    return t;
  }())));
  EXPECT_TRUE(SameSymbol(back.RootSymbol, Rec("NAB", "ASX", 3)));
}

TEST_F(PortfolioStoreTest, TradesColumnsHoldEveryFieldOfTheTrade) {
  TTrade t;
  t.TradeID = 41;
  t.PortfolioID = 2;
  t.AccountID = 3;
  t.StrategyID = 4;
  t.LineID = 5;
  t.Kind = 0;
  t.Status = 6;
  t.SymbolCode = "BHP";
  t.Exchange = "ASX";
  t.Occurrence = 1;
  t.Underlying = Rec("XJO", "ASX", 1);
  t.Description = "desc";
  t.Name = "name";
  t.Group = "group";
  t.Currency = "USD";
  t.Created = EncodeDate(2024, 1, 3);
  ASSERT_TRUE(PortfolioDatabase->WriteTrade(t));
  EXPECT_EQ(t.Kind, 1);  // 0 is stored as 1

  TCBTable& r = Trades();
  ASSERT_TRUE(r.Seek("41"));
  const std::pair<const char*, const char*> columns[] = {
      {"TRADE_ID", "41"},     {"PORT_ID", "2"},          {"ACCOUNT_ID", "3"}, {"STRAT_ID", "4"},
      {"LINE_ID", "5"},       {"TRADE_TYP", "1"},        {"STATUS", "6"},     {"SYMBOL_ID", "BHP"},
      {"EXCHANGE", "ASX"},    {"OCCURRENCE", "1"},       {"UNDERLYING", "XJO;ASX;1"},
      {"DESC", "desc"},       {"NAME", "name"},          {"GROUP", "group"},  {"CURRENCY", "USD"},
      {"CREATED", "20240103"}};
  for (const auto& [column, text] : columns) EXPECT_EQ(r.FieldByName(column).AsString(), text) << column;

  TTrade b;
  b.TradeID = 41;
  ASSERT_TRUE(b.Load());
  EXPECT_EQ(b.PortfolioID, 2);
  EXPECT_EQ(b.AccountID, 3);
  EXPECT_EQ(b.StrategyID, 4);
  EXPECT_EQ(b.LineID, 5);
  EXPECT_EQ(b.Kind, 1);
  EXPECT_EQ(b.Status, 6);
  EXPECT_EQ(b.SymbolCode, "BHP");
  EXPECT_EQ(b.Exchange, "ASX");
  EXPECT_EQ(b.Occurrence, 1);
  EXPECT_EQ(SymbolRecToShortKey(b.Underlying), "XJO;ASX;1");
  EXPECT_EQ(b.Description, "desc");
  EXPECT_EQ(b.Name, "name");
  EXPECT_EQ(b.Group, "group");
  EXPECT_EQ(b.Currency, "USD");
  EXPECT_EQ(b.Created, t.Created);
  EXPECT_EQ(b.InstrumentText, "Stock");
  TTrade missing;
  missing.TradeID = 42;
  EXPECT_FALSE(missing.Load());
}

TEST_F(PortfolioStoreTest, ATradeWithoutAnIdIsRefused) {
  TTrade t;
  t.TradeID = NoTradeID;
  try {
    PortfolioDatabase->WriteTrade(t);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TPortfolioDatabaseCB.WriteTrade: Invalid Trade Id");
  }
  EXPECT_EQ(LiveRows(Trades()), 0);
}

// ---------------------------------------------------------------------------
// New trades

TEST_F(PortfolioStoreTest, ATransactionWithTheNewTradeIdMakesANumberedTrade) {
  struct TCase {
    std::uint8_t NewTradeType;
    const char* Instrument;
    int StoredType;
    const char* SymbolId;
    int Occurrence;
  };
  const TCase cases[] = {
      {3, "Option", 3, "Option Strategy", 0},
      {2, "Option", 2, "Option", 0},
      {0, "Stock", 1, "BHP", 1},
  };
  for (const TCase& c : cases) {
    TPersistedTransaction t = Txn(7, 8, ttBuy, "BHP", 45000, NewTradeID);
    t.Symbol.Instrument = c.Instrument;
    t.NewTradeType = c.NewTradeType;
    t.Currency = "NZD";
    ASSERT_TRUE(PortfolioDatabase->WriteTransaction(t));
    ASSERT_GT(t.TradeID, 0);
    TCBTable& r = Trades();
    ASSERT_TRUE(r.Seek(IntToStr(t.TradeID)));
    EXPECT_EQ(r.FieldByName("TRADE_TYP").AsInteger(), c.StoredType);
    EXPECT_EQ(r.FieldByName("SYMBOL_ID").AsString(), c.SymbolId);
    EXPECT_EQ(r.FieldByName("OCCURRENCE").AsInteger(), c.Occurrence);
    EXPECT_EQ(r.FieldByName("PORT_ID").AsInteger(), 7);
    EXPECT_EQ(r.FieldByName("ACCOUNT_ID").AsInteger(), 8);
    EXPECT_EQ(r.FieldByName("CURRENCY").AsString(), "NZD");
    TPersistedTransaction back;
    ASSERT_TRUE(back.Load(t.TransID));
    EXPECT_EQ(back.TradeID, t.TradeID);
  }
  // Numbered from the counter, one after the other.
  EXPECT_EQ(main->NextUniqueNumber("TRADES"), 4);
}

TEST_F(PortfolioStoreTest, AnEmptyInstrumentIsTakenFromTheSymbolsStore) {
  AddLocal({"CLZ4", "NYMEX", 1, "Future", "Crude"});
  TPersistedTransaction t = Txn(1, 1, ttBuy, "CLZ4", 45000, NewTradeID);
  t.Symbol.Exchange = "NYMEX";
  t.Symbol.Instrument.clear();
  ASSERT_TRUE(PortfolioDatabase->WriteTransaction(t));
  EXPECT_EQ(t.Symbol.Instrument, "Future");
  TTradeBaseList trades;
  ASSERT_TRUE(PortfolioDatabase->ReadTrades(trades, 1));
  ASSERT_EQ(trades.Count(), 1);
  EXPECT_EQ(trades.GetTrade(0)->TradeID, t.TradeID);
}

TEST_F(PortfolioStoreTest, AFailedTradeLeavesNoTransactionBehind) {
  platform::TDbfTable holder;
  HoldElsewhere(Trades(), holder);
  TPersistedTransaction t = Txn(1, 1, ttBuy, "BHP", 45000, NewTradeID);
  EXPECT_FALSE(PortfolioDatabase->WriteTransaction(t));
  EXPECT_EQ(t.TradeID, NewTradeID);
  EXPECT_EQ(t.TransID, -1);
  EXPECT_EQ(LiveRows(Trans()), 0);
  holder.Close();

  // The next save makes its trade.
  ASSERT_TRUE(PortfolioDatabase->WriteTransaction(t));
  EXPECT_GT(t.TradeID, 0);
  EXPECT_EQ(LiveRows(Trans()), 1);
  EXPECT_EQ(LiveRows(Trades()), 1);
}

TEST_F(PortfolioStoreTest, AFailedTransactionWriteTakesItsNewTradeBack) {
  platform::TDbfTable holder;
  HoldElsewhere(Trans(), holder);
  TPersistedTransaction t = Txn(1, 1, ttBuy, "BHP", 45000, NewTradeID);
  EXPECT_FALSE(PortfolioDatabase->WriteTransaction(t));
  EXPECT_EQ(t.TradeID, NewTradeID);
  EXPECT_EQ(LiveRows(Trades()), 0);
  holder.Close();
  ASSERT_TRUE(PortfolioDatabase->WriteTransaction(t));
  EXPECT_EQ(LiveRows(Trades()), 1);
}

TEST_F(PortfolioStoreTest, EachPortfolioHasOneBinTrade) {
  const std::int32_t first = PortfolioDatabase->GetPortfolioTradeOfType(1, 10, PortfolioBinTradeType);
  ASSERT_GT(first, 0);
  EXPECT_EQ(PortfolioDatabase->GetPortfolioTradeOfType(1, 10, PortfolioBinTradeType), first);
  const std::int32_t other = PortfolioDatabase->GetPortfolioTradeOfType(1, 11, PortfolioBinTradeType);
  EXPECT_NE(other, first);
  EXPECT_EQ(PortfolioDatabase->GetPortfolioTradeOfType(1, 10, 2), 0);
  TTrade bin;
  bin.TradeID = first;
  ASSERT_TRUE(bin.Load());
  EXPECT_EQ(bin.Description, "Portfolio Bin");
  EXPECT_EQ(bin.Kind, PortfolioBinTradeType);
}

TEST_F(PortfolioStoreTest, TradeDescriptions) {
  for (const char* d : {"B", "B 1", "C"}) {
    TTrade t;
    t.TradeID = NewTradeID;
    t.Description = d;
    ASSERT_TRUE(t.Save());
  }
  std::string unique;
  PortfolioDatabase->MakeUniqueTradeDescription("B", unique);
  EXPECT_EQ(unique, "B 2");
  PortfolioDatabase->MakeUniqueTradeDescription("D", unique);
  EXPECT_EQ(unique, "D");
  PortfolioDatabase->MakeUniqueTradeDescription("B ", unique);
  EXPECT_EQ(unique, "B ");

  EXPECT_TRUE(PortfolioDatabase->TradeDescriptionExists("C", -1));
  EXPECT_FALSE(PortfolioDatabase->TradeDescriptionExists("C", 3));
  EXPECT_FALSE(PortfolioDatabase->TradeDescriptionExists("E", -1));
}

// ---------------------------------------------------------------------------
// Lists

TEST_F(PortfolioStoreTest, ListsSkipCancelledRowsAndTypesOutsideTheirSets) {
  TPersistedTransaction buy = Txn(1, 1, ttBuy, "BHP", 45010);
  buy.FillType = 1;
  buy.Total = 1000;
  const std::int32_t buyId = Write(buy);
  TPersistedTransaction cancelled = Txn(1, 1, ttBuy, "BHP", 45011);
  cancelled.Cancelled = true;
  Write(cancelled);
  TPersistedTransaction fill7 = Txn(1, 1, ttBuy, "BHP", 45012);
  fill7.FillType = 7;
  Write(fill7);
  Write(Txn(1, 1, ttMiscellaneousIncome, "BHP", 45013));
  TPersistedTransaction option = Txn(1, 1, ttSell, "BHPZZ9", 45005);
  option.Symbol.Instrument = "Option";
  const std::int32_t optionId = Write(option);
  TPersistedTransaction future = Txn(1, 2, ttBuy, "AP", 45006);
  future.Symbol.Instrument = "Future";
  Write(future);
  Write(Txn(2, 2, ttBuy, "NAB", 45007));
  TPersistedTransaction cash = Txn(1, 1, ttCashIn, "", 45001);
  cash.Total = 5000;
  Write(cash);

  // The options model's class, as it registers it at start-up.
  RegisterOptionTransactionFactory([](TPersistedTransactionBase* s) { return std::make_unique<TPlainOptionTransaction>(s); });
  struct TUnregister {
    ~TUnregister() { RegisterOptionTransactionFactory({}); }
  } unregister;
  TTransBaseList list;
  ASSERT_TRUE(PortfolioDatabase->ReadTransactions(list, kStandardTransactionTypes, kStandardFillTypes,
                                                  tlkPortfolio, 1));
  ASSERT_EQ(list.Count(), 4);
  // By fill date, with the running cash.
  EXPECT_EQ(list.GetItem(0)->Stored().SymbolCode(), "");
  EXPECT_EQ(list.GetItem(1)->Stored().TransID, optionId);
  EXPECT_NE(dynamic_cast<TPlainOptionTransaction*>(list.GetItem(1)), nullptr);
  EXPECT_EQ(list.GetItem(2)->Stored().SymbolCode(), "AP");
  EXPECT_NE(dynamic_cast<TFutureTransaction*>(list.GetItem(2)), nullptr);
  EXPECT_EQ(list.GetItem(3)->Stored().TransID, buyId);
  EXPECT_DOUBLE_EQ(list.GetItem(2)->RunningCash, 5000);
  EXPECT_DOUBLE_EQ(list.GetItem(3)->RunningCash, 4000);

  // By account, and the plain list in date order.
  TTransBaseStoreList plain;
  ASSERT_TRUE(PortfolioDatabase->ReadTransactionsToList(plain, kBuySellTypes, kStandardFillTypes, tlkAccount, 2));
  ASSERT_EQ(plain.Count(), 2);
  EXPECT_EQ(plain[0]->Stored().SymbolCode(), "AP");
  EXPECT_EQ(plain[1]->Stored().SymbolCode(), "NAB");

  TTransBaseList found;
  ASSERT_TRUE(PortfolioDatabase->FindTransactions(found, kStandardTransactionTypes, kStandardFillTypes, 0, 0, ""));
  EXPECT_EQ(found.Count(), 5);
  TTransBaseList range;
  ASSERT_TRUE(PortfolioDatabase->FindTransactions(range, kStandardTransactionTypes, kStandardFillTypes, 45006,
                                                  45010, "bhp"));
  ASSERT_EQ(range.Count(), 1);
  EXPECT_EQ(range.GetItem(0)->Stored().TransID, buyId);
}

TEST_F(PortfolioStoreTest, OneObjectPerRowWhoeverReadsIt) {
  const std::int32_t id = Write(Txn(1, 1, ttBuy, "BHP", 45000));
  TTransBaseList first, second;
  ASSERT_TRUE(PortfolioDatabase->ReadTransactions(first, kStandardTransactionTypes, kStandardFillTypes,
                                                  tlkPortfolio, 1));
  ASSERT_TRUE(PortfolioDatabase->ReadTransactions(second, kStandardTransactionTypes, kStandardFillTypes,
                                                  tlkPortfolio, 1));
  ASSERT_EQ(first.Count(), 1);
  ASSERT_EQ(second.Count(), 1);
  EXPECT_NE(first[0], second[0]);
  EXPECT_EQ(first[0]->StoredPtr(), second[0]->StoredPtr());
  EXPECT_EQ(first[0]->Stored().RefCount, 2);
  first.Clear();
  EXPECT_EQ(second[0]->Stored().RefCount, 1);
  second.Clear();
  EXPECT_EQ(Repository().IndexOfClassAndID<TPersistedTransactionBase>(id), -1);
}

TEST_F(PortfolioStoreTest, ARowReadThroughTheStoreShowsItsColumns) {
  TPersistedTransaction cash = Txn(3, 1, ttCashOut, "", 45001);
  cash.Total = -100;
  const std::int32_t cashId = Write(cash);
  TPersistedTransaction buy = Txn(3, 1, ttBuy, "BHP", 45002);
  buy.FillQuantity = 100;
  buy.FillPrice = 10.5;
  buy.Total = 1050;
  buy.Commission = 10;
  const std::int32_t buyId = Write(buy);

  TTransBaseList list;
  ASSERT_TRUE(PortfolioDatabase->ReadTransactions(list, kStandardTransactionTypes, kStandardFillTypes,
                                                  tlkPortfolio, 3));
  ASSERT_EQ(list.Count(), 2);
  TTransBase& out = *list[0];
  TTransBase& in = *list[1];
  EXPECT_EQ(out.GetTransID(), cashId);
  EXPECT_EQ(out.Stored().ID, cashId);  // the repository key is the row's id
  EXPECT_EQ(in.GetTransID(), buyId);
  EXPECT_DOUBLE_EQ(out.GetCashAmount(), -100);
  EXPECT_DOUBLE_EQ(out.RunningCash, -100);
  EXPECT_DOUBLE_EQ(in.RunningCash, -1150);
  EXPECT_EQ(out.GetSummaryText(), "Cash Out: $100.00");
  EXPECT_EQ(in.GetSummaryText(), "100 BHP @ $10.50");
  std::string text;
  in.GetColumnTextFormatted("0.00", mdfTotalWithComm, text, 1);
  EXPECT_EQ(text, "1060.00");
  in.GetColumnTextFormatted("0.00", mdfType, text, 1);
  EXPECT_EQ(text, "Buy");
  out.GetColumnTextFormatted("0.00", mdfFillQuantity, text, 1);
  EXPECT_EQ(text, "-");
}

TEST_F(PortfolioStoreTest, ReasonsAreSortedOnceForTheRun) {
  for (const char* reason : {"Value", "breakout", "Breakout", ""}) {
    TPersistedTransaction t = Txn(1, 1, ttBuy, "BHP", 45000);
    t.Reason = reason;
    Write(t);
  }
  const std::vector<std::string>& reasons = PortfolioDatabase->GetReasons();
  EXPECT_EQ(reasons, (std::vector<std::string>{"", "breakout", "Value"}));
  TPersistedTransaction later = Txn(1, 1, ttBuy, "BHP", 45000);
  later.Reason = "Later";
  Write(later);
  EXPECT_EQ(&PortfolioDatabase->GetReasons(), &reasons);
  EXPECT_EQ(reasons.size(), 3u);
}

TEST_F(PortfolioStoreTest, BrokersWithTransactions) {
  TPersistedTransaction t = Txn(1, 1, ttBuy, "BHP", 45000);
  t.BrokerID = 12;
  Write(t);
  EXPECT_TRUE(PortfolioDatabase->BrokerHasTransactions(12));
  EXPECT_FALSE(PortfolioDatabase->BrokerHasTransactions(13));
}

// ---------------------------------------------------------------------------
// Deletions

TEST_F(PortfolioStoreTest, ATradeGoesOnlyWhenNoTransactionRefersToIt) {
  TPersistedTransaction first = Txn(1, 1, ttBuy, "BHP", 45000, NewTradeID);
  ASSERT_TRUE(PortfolioDatabase->WriteTransaction(first));
  const std::int32_t trade = first.TradeID;
  TPersistedTransaction other = Txn(1, 1, ttBuy, "NAB", 45000, NewTradeID);
  ASSERT_TRUE(PortfolioDatabase->WriteTransaction(other));
  // A second transaction of the trade in another portfolio, hidden by the
  // filter a list of portfolio 1 leaves on.
  Write(Txn(2, 1, ttSell, "BHP", 45001, trade));
  TTransBaseList list;
  PortfolioDatabase->ReadTransactions(list, kStandardTransactionTypes, kStandardFillTypes, tlkPortfolio, 1);

  EXPECT_FALSE(PortfolioDatabase->DeleteTrade(trade, false));
  TTrade kept;
  kept.TradeID = trade;
  EXPECT_TRUE(kept.Load());

  ASSERT_TRUE(PortfolioDatabase->DeleteTrade(trade, true));
  EXPECT_FALSE(kept.Load());
  EXPECT_EQ(LiveRows(Trans()), 1);  // the other trade's transaction stays
  EXPECT_EQ(Trans().RecordCount(), 1u);  // packed
  TTrade untouched;
  untouched.TradeID = other.TradeID;
  EXPECT_TRUE(untouched.Load());
}

TEST_F(PortfolioStoreTest, DeletingTransactions) {
  const std::int32_t before = LiveRows(Trans());
  EXPECT_TRUE(PortfolioDatabase->DeleteTransaction(12345, true));
  EXPECT_EQ(LiveRows(Trans()), before);

  TPersistedTransaction only = Txn(1, 1, ttBuy, "BHP", 45000, NewTradeID);
  ASSERT_TRUE(PortfolioDatabase->WriteTransaction(only));
  TPersistedTransaction second = Txn(1, 1, ttBuy, "BHP", 45001, only.TradeID);
  ASSERT_TRUE(PortfolioDatabase->WriteTransaction(second));
  // Deleting one transaction of two keeps the trade; the last takes it along.
  ASSERT_TRUE(PortfolioDatabase->DeleteTransaction(only.TransID, true));
  TTrade trade;
  trade.TradeID = only.TradeID;
  EXPECT_TRUE(trade.Load());
  ASSERT_TRUE(PortfolioDatabase->DeleteTransaction(second.TransID, true));
  EXPECT_FALSE(trade.Load());
  TPersistedTransaction gone;
  EXPECT_FALSE(gone.Load(second.TransID));
  TTransBaseList none;
  ASSERT_TRUE(PortfolioDatabase->ReadTransactions(none, kStandardTransactionTypes, kStandardFillTypes, tlkTrade,
                                                  only.TradeID));
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(Repository().IndexOfClassAndID<TPersistedTransactionBase>(second.TransID), -1);

  // Of a portfolio, of an account: the rows leave the file.
  for (int i = 0; i < 3; ++i) Write(Txn(5, 6, ttBuy, "BHP", 45000 + i));
  Write(Txn(7, 6, ttBuy, "BHP", 45000));
  Write(Txn(7, 8, ttBuy, "BHP", 45000));
  ASSERT_TRUE(PortfolioDatabase->DeleteTransactionsOf(tlkPortfolio, 5));
  EXPECT_EQ(Trans().RecordCount(), 2u);
  ASSERT_TRUE(PortfolioDatabase->DeleteTransactionsOf(tlkAccount, 6));
  EXPECT_EQ(Trans().RecordCount(), 1u);
  EXPECT_TRUE(Trans().Active());
}

// ---------------------------------------------------------------------------
// The model through the store

TEST_F(PortfolioStoreTest, AnAccountLoadsItsPortfoliosAndCashPortfolio) {
  const std::int32_t acc = NewAccount("Main");
  const std::int32_t port = NewPortfolio("Growth", acc);
  TPersistedTransaction cash = Txn(port, acc, ttCashIn, "", mivo::Today() - 10);
  cash.Total = 1000;
  Write(cash);
  TPersistedTransaction future = Txn(port, acc, ttBuy, "BHP", mivo::Today() + 10);
  future.Total = 400;
  Write(future);

  TAccount account(acc);
  ASSERT_EQ(account.Portfolios.Count(), 1);
  TPortfolio* p = account.Portfolios.GetPortfolio(0);
  EXPECT_EQ(p->StoredTransactions->Count(), 2);
  // The cash portfolio stands as at today.
  EXPECT_EQ(account.CashPortfolio.StoredTransactions->Count(), 2);
  ASSERT_EQ(account.CashPortfolio.Transactions->Count(), 1);
  EXPECT_DOUBLE_EQ(account.CashPortfolio.Transactions->GetItem(0)->RunningCash, 1000);
  // One stored object per transaction, whoever loaded it.
  EXPECT_EQ(&p->StoredTransactions->GetItem(0)->Stored(), &account.CashPortfolio.StoredTransactions->GetItem(0)->Stored());
  p->RecalculateAsOf(mivo::Today() + 20);
  EXPECT_EQ(p->Transactions->Count(), 2);
}

}  // namespace
}  // namespace mivo::test
