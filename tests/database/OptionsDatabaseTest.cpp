// The options data module and the options store: strategies, lines and legs
// numbered and read back, templates by group, manual volatilities (also of
// long underlying keys) and prices from the default price database.
#include <gtest/gtest.h>

#include "database/MainDatabaseUnit.h"
#include "options/OptionsDatabaseCBUnit.h"
#include "portfolio/StoredRootKeys.h"
#include "tests/database/StoresFixture.h"

namespace mivo::test {
namespace {

class OptionsStoreTest : public StoresFixture {
protected:
  // The templates table without its shipped rows.
  TCBTable& EmptyStrategies() {
    TCBTable& t = options->cbtblOptionStrat;
    t.Open();
    t.Zap();
    return t;
  }

  static std::unique_ptr<TStrategyLeg> Leg(int id, TMoneyType money) {
    auto leg = std::make_unique<TStrategyLeg>(id, -1, 0);
    leg->MoneyType = money;
    return leg;
  }
};

TEST(OptionsStoreReference, TheInstallerSetsTheDbaseImplementationOverAnAbstractBase) {
  InstallOptionsStore();
  EXPECT_EQ(OptionsDatabase, OptionsDatabaseCB());
  TOptionsDatabase abstract;
  TStrategyTemplate s;
  EXPECT_THROW(abstract.SaveStrategy(s), EOptionsAbstractCall);
  EXPECT_THROW(abstract.LoadManualVolatilities(*std::make_unique<TUnderlyingAsset>()), EOptionsAbstractCall);
}

TEST_F(OptionsStoreTest, CreatingTheModuleMakesTheMainModuleWhenThereIsNone) {
  options.reset();
  symbols.reset();
  main.reset();
  ASSERT_EQ(dmMain, nullptr);
  {
    auto own = TdmOptions::CreateAt(dir.Path() / "Other");
    ASSERT_NE(dmMain, nullptr);
    EXPECT_EQ(dmMain->cbdbMain.DataPath, dir.Path() / "Other");
    TStrategyTemplate s;
    s.Desc = "Own folder";
    OptionsDatabase->SaveStrategy(s);
    EXPECT_TRUE(platform::TDbfTable::Exists(dir.Path() / "Other", "OPTSTRAT"));
  }
  EXPECT_EQ(dmMain, nullptr);
  main = std::make_unique<TdmMain>(dir.Path());
  symbols = std::make_unique<TdmSymbolsCB>();
  options = std::make_unique<TdmOptions>(dir.Path());
}

TEST_F(OptionsStoreTest, NewStrategiesAreNumberedAndReadBack) {
  TCBTable& t = EmptyStrategies();
  TStrategyTemplate s;
  s.Desc = "Bull Call Spread";
  s.MarketBias = "Bullish";
  s.Volatility = "Low";
  s.TimeEffect = "Hurts";
  s.GroupId = 3;
  s.StratType = 7;
  ASSERT_EQ(OptionsDatabase->SaveStrategy(s), 1);
  ASSERT_GT(s.ID, 0);
  EXPECT_EQ(main->NextUniqueNumber("OPT_STRAT"), s.ID + 1);

  TStrategyTemplate again;
  again.Desc = "Unsaved";
  again.MarketBias = "Bearish";
  ASSERT_EQ(OptionsDatabase->SaveStrategy(again), 1);
  EXPECT_EQ(again.ID, s.ID + 2);

  TStrategyTemplate loaded(s.ID);
  OptionsDatabase->LoadStrategy(loaded);
  EXPECT_EQ(loaded.Desc, "Bull Call Spread");
  EXPECT_EQ(loaded.MarketBias, "Bullish");
  EXPECT_EQ(loaded.Volatility, "Low");
  EXPECT_EQ(loaded.TimeEffect, "Hurts");
  EXPECT_EQ(loaded.GroupId, 3);
  EXPECT_EQ(loaded.StratType, 7);

  // Saving a stored template edits its row.
  s.Desc = "Bull Call";
  OptionsDatabase->SaveStrategy(s);
  EXPECT_EQ(LiveRows(t), 2);
  TStrategyTemplate reread(s.ID);
  OptionsDatabase->LoadStrategy(reread);
  EXPECT_EQ(reread.Desc, "Bull Call");

  // An id no row has leaves the template as it was.
  TStrategyTemplate missing(999999);
  missing.Desc = "kept";
  OptionsDatabase->LoadStrategy(missing);
  EXPECT_EQ(missing.Desc, "kept");
}

TEST_F(OptionsStoreTest, NewLinesAreNumberedWithOneIdForAllTheirLegs) {
  TCBTable& lines = options->cbtblStratLine;
  lines.Open();
  lines.Zap();
  // The shipped templates keep their ids; a new one takes a number none of
  // them has.
  TCBTable& strategies = options->cbtblOptionStrat;
  const int shipped = LiveRows(strategies);
  ASSERT_GT(shipped, 0);
  TStrategyTemplate s;
  s.Desc = "Butterfly";
  OptionsDatabase->SaveStrategy(s);
  EXPECT_EQ(LiveRows(strategies), shipped + 1);
  int sameId = 0;
  for (strategies.First(); !strategies.Eof(); strategies.Next())
    sameId += strategies.FieldByName("ID").AsInteger() == s.ID;
  EXPECT_EQ(sameId, 1);

  TStrategyLineBase line;
  line.StratId = s.ID;
  line.Natural = true;
  line.Legs.push_back(Leg(11, mtInTheMoney));
  line.Legs.push_back(Leg(12, mtAtTheMoney));
  line.Legs.push_back(Leg(13, mtOutTheMoney));
  ASSERT_EQ(OptionsDatabase->SaveStrategyLine(line), 1);
  ASSERT_GT(line.LineId, 0);
  EXPECT_TRUE(line.UserDefined);

  std::vector<std::tuple<int, int, int, std::string>> rows;
  for (lines.First(); !lines.Eof(); lines.Next())
    rows.emplace_back(lines.FieldByName("LINEID").AsInteger(), lines.FieldByName("LEGID").AsInteger(),
                      lines.FieldByName("ORDER").AsInteger(), lines.FieldByName("MONEY_TYPE").AsString());
  const int id = line.LineId;
  EXPECT_EQ(rows, (std::vector<std::tuple<int, int, int, std::string>>{
                      {id, 11, 0, "mtInTheMoney"}, {id, 12, 1, "mtAtTheMoney"}, {id, 13, 2, "mtOutTheMoney"}}));

  // A second line, then both read back sorted by id with their legs in order.
  TStrategyLineBase second;
  second.StratId = s.ID;
  second.Legs.push_back(Leg(21, mtNone));
  OptionsDatabase->SaveStrategyLine(second);
  EXPECT_EQ(second.LineId, id + 1);

  TStrategyTemplate loaded(s.ID);
  OptionsDatabase->LoadStrategyLines(loaded);
  ASSERT_EQ(loaded.Lines.size(), 2u);
  EXPECT_EQ(loaded.Lines[0]->LineId, id);
  EXPECT_TRUE(loaded.Lines[0]->Natural);
  ASSERT_EQ(loaded.Lines[0]->Legs.size(), 3u);
  EXPECT_EQ(loaded.Lines[0]->Legs[1]->Id, 12);
  EXPECT_EQ(loaded.Lines[0]->Legs[2]->MoneyType, mtOutTheMoney);
  EXPECT_EQ(loaded.Lines[1]->LineId, id + 1);

  TStrategyTemplate one(s.ID);
  OptionsDatabase->LoadStrategyLine(one, id + 1);
  ASSERT_EQ(one.Lines.size(), 1u);
  EXPECT_EQ(one.Lines[0]->Legs[0]->Id, 21);

  // Saving a stored line replaces its rows; deleting the template removes
  // its lines and its row.
  line.Legs.pop_back();
  OptionsDatabase->SaveStrategyLine(line);
  EXPECT_EQ(LiveRows(lines), 3);
  OptionsDatabase->DeleteStrategy(loaded);
  EXPECT_EQ(LiveRows(lines), 0);
  TStrategyTemplate gone(s.ID);
  OptionsDatabase->LoadStrategy(gone);
  EXPECT_EQ(gone.Desc, "");
}

TEST_F(OptionsStoreTest, TemplatesLoadByGroupWithTheirBiasAndVolatilitySets) {
  TCBTable& t = EmptyStrategies();
  struct TRow {
    int Id;
    int Group;
    const char* Desc;
    const char* Bias;
    const char* Volatility;
    const char* Ost;
  };
  const TRow rows[] = {
      {1, 1, "straddle", "Bullish and NEUTRAL", "", "y"},
      {2, 2, "Other group", "Bearish", "High", "N"},
      {3, 300, "Never", "", "", ""},
      {4, 1, "Collar", "", "low or high", ""},
  };
  for (const TRow& r : rows) {
    t.Append();
    t.FieldByName("ID").SetAsInteger(r.Id);
    t.FieldByName("GROUP_ID").SetAsInteger(r.Group);
    t.FieldByName("DESC").SetAsString(r.Desc);
    t.FieldByName("MKTBIAS").SetAsString(r.Bias);
    t.FieldByName("VOLITILITY").SetAsString(r.Volatility);
    t.FieldByName("OST").SetAsString(r.Ost);
    t.FieldByName("PRICE_TYPE").SetAsString(r.Id == 4 ? "ptSameStrikeGap" : "nonsense");
    t.Post();
  }
  TStrategyGroupSet groups;
  groups.Include(1);
  TStrategyTemplateList list;
  OptionsDatabase->LoadStrategyTemplates(list, groups);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(0)->Desc, "Collar");  // sorted ignoring case
  EXPECT_EQ(list.GetItem(1)->Desc, "straddle");
  EXPECT_EQ(list.GetItem(1)->MarketBiasSet, mbBullish | mbNeutral);
  EXPECT_EQ(list.GetItem(1)->VolatilitySet, vsNeutral);
  EXPECT_TRUE(list.GetItem(1)->OST);
  EXPECT_EQ(list.GetItem(1)->PriceType, ptNone);
  EXPECT_EQ(list.GetItem(0)->MarketBiasSet, mbNeutral);
  EXPECT_EQ(list.GetItem(0)->VolatilitySet, vsHigh | vsLow);
  EXPECT_EQ(list.GetItem(0)->PriceType, ptSameStrikeGap);

  // Group ids above 255 are in no set.
  TStrategyGroupSet all;
  for (int g = 0; g < 256; ++g) all.Include(g);
  all.Include(300);
  TStrategyTemplateList everything;
  OptionsDatabase->LoadStrategyTemplates(everything, all);
  EXPECT_EQ(everything.Count(), 3);
}

TEST_F(OptionsStoreTest, LegsReadTheirOptionTypeAndTransactionKind) {
  TCBTable& t = options->cbtblStratLeg;
  t.Open();
  t.Zap();
  for (int code : {90, 91, 17}) {
    t.Append();
    t.FieldByName("ID").SetAsInteger(code);
    t.FieldByName("OPT_TYPE").SetAsInteger(code);
    t.FieldByName("TRANS_TYP").SetAsInteger(2);
    t.FieldByName("QUANTITY").SetAsInteger(-3);
    t.FieldByName("DATE_TYPE").SetAsInteger(1);
    t.FieldByName("SYM_DESC").SetAsString("Near");
    t.FieldByName("USERDEF").SetAsBoolean(true);
    t.Post();
  }
  std::vector<std::unique_ptr<TStrategyLeg>> legs;
  OptionsDatabase->LoadStrategyLegs(legs);
  ASSERT_EQ(legs.size(), 3u);
  const std::pair<int, TOptionType> cases[] = {{90, otCall}, {91, otPut}, {17, otNone}};
  for (const auto& [id, type] : cases) {
    TStrategyLeg leg(id);
    ASSERT_EQ(OptionsDatabase->LoadStrategyLeg(leg), 1) << id;
    EXPECT_EQ(leg.OptionType, type) << id;
    EXPECT_EQ(leg.TransactionKind, 2);
    EXPECT_EQ(leg.Quantity, -3);
    EXPECT_EQ(leg.DateType, 1);
    EXPECT_EQ(leg.SymbolDescription, "Near");
    EXPECT_TRUE(leg.UserDefined);
  }
  TStrategyLeg missing(5);
  EXPECT_EQ(OptionsDatabase->LoadStrategyLeg(missing), 0);
}

// Two roots that only differ after the column's width keep their own rows:
// saving one's volatilities used to delete the other's.
TEST_F(OptionsStoreTest, LongUnderlyingKeysThatShareTheirStartKeepTheirOwnRows) {
  TUnderlyingAsset a, b;
  a.Symbol = Rec("XJOINDEXFUTURESA", "ASX", 1);
  b.Symbol = Rec("XJOINDEXFUTURESB", "ASX", 1);
  ASSERT_EQ(CutRootKey(a.Symbol), CutRootKey(b.Symbol));
  ASSERT_NE(StoredRootKey(a.Symbol), StoredRootKey(b.Symbol));
  a.ManualVolatilities = {{EncodeDate(2024, 3, 28), 7000, 0.11}, {EncodeDate(2024, 6, 27), 7100, 0.12}};
  b.ManualVolatilities = {{EncodeDate(2024, 3, 28), 7000, 0.51}};
  OptionsDatabase->SaveManualVolatilities(a);
  OptionsDatabase->SaveManualVolatilities(b);
  a.ManualVolatilities = {{EncodeDate(2024, 9, 26), 7200, 0.13}};
  OptionsDatabase->SaveManualVolatilities(a);

  TUnderlyingAsset readA, readB;
  readA.Symbol = a.Symbol;
  readB.Symbol = b.Symbol;
  OptionsDatabase->LoadManualVolatilities(readA);
  OptionsDatabase->LoadManualVolatilities(readB);
  ASSERT_EQ(readA.ManualVolatilities.size(), 1u);
  EXPECT_DOUBLE_EQ(readA.ManualVolatilities[0].Volatility, 0.13);
  ASSERT_EQ(readB.ManualVolatilities.size(), 1u);
  EXPECT_DOUBLE_EQ(readB.ManualVolatilities[0].Volatility, 0.51);
  // A key that fits exactly is stored as it is, and never taken for a coded one.
  for (const TSymbolRec& r : {Rec("ABCDEFGHI", "ASX", 1), Rec("ABCDE~GHIJ", "A", 1), Rec("ABCDE~GHI", "A", 10)}) {
    EXPECT_EQ(StoredRootKey(r), SymbolRecToShortKey(r));
    EXPECT_FALSE(IsCodedRootKey(StoredRootKey(r))) << StoredRootKey(r);
  }
}

// Rows an earlier version wrote under the cut key are still read, and the
// root that was shown them takes them over at its next save.
TEST_F(OptionsStoreTest, RowsUnderTheEarlierCutKeyAreReadAndMovedOnSave) {
  TUnderlyingAsset u;
  u.Symbol = Rec("WESFARMERSLTD", "ASX", 1);
  OptionsDatabase->LoadManualVolatilities(u);  // opens the table
  ASSERT_TRUE(u.ManualVolatilities.empty());
  TCBTable& t = options->cbtblVolatility;
  t.Append();
  t.FieldByName("ROOT_SYM").SetAsString("WESFARMERSLTD;A");
  t.FieldByName("EXP_DATE").SetAsDateTime(EncodeDate(2024, 3, 28));
  t.FieldByName("STRIKE").SetAsFloat(50);
  t.FieldByName("VALUE").SetAsFloat(0.3);
  t.Post();
  OptionsDatabase->LoadManualVolatilities(u);
  ASSERT_EQ(u.ManualVolatilities.size(), 1u);
  EXPECT_DOUBLE_EQ(u.ManualVolatilities[0].Volatility, 0.3);
  u.ManualVolatilities[0].Volatility = 0.33;
  OptionsDatabase->SaveManualVolatilities(u);
  std::vector<std::string> keys;
  t.SetTag("");
  for (t.First(); !t.Eof(); t.Next()) keys.push_back(t.FieldByName("ROOT_SYM").AsString());
  EXPECT_EQ(keys, std::vector<std::string>{StoredRootKey(u.Symbol)});
  TUnderlyingAsset again;
  again.Symbol = u.Symbol;
  OptionsDatabase->LoadManualVolatilities(again);
  ASSERT_EQ(again.ManualVolatilities.size(), 1u);
  EXPECT_DOUBLE_EQ(again.ManualVolatilities[0].Volatility, 0.33);
}

TEST_F(OptionsStoreTest, ManualVolatilitiesOfShortAndLongUnderlyingKeys) {
  TUnderlyingAsset shortKey;
  shortKey.Symbol = Rec("BHP", "ASX", 1);
  shortKey.ManualVolatilities = {{EncodeDate(2024, 3, 28), 40, 0.21}, {EncodeDate(2024, 6, 27), 42, 0.23}};
  // 20 characters: more than the column holds.
  TUnderlyingAsset longKey;
  longKey.Symbol = Rec("WESFARMERSLTD", "ASX", 1);
  ASSERT_GT(SymbolRecToShortKey(longKey.Symbol).size(), kRootKeyWidth);
  longKey.ManualVolatilities = {{EncodeDate(2024, 3, 28), 50, 0.31}};
  OptionsDatabase->SaveManualVolatilities(shortKey);
  OptionsDatabase->SaveManualVolatilities(longKey);

  // A key that fits is stored as it is; a longer one as its start and a check code, in the same column.
  TCBTable& t = options->cbtblVolatility;
  std::vector<std::string> keys;
  t.SetTag("");
  for (t.First(); !t.Eof(); t.Next()) keys.push_back(t.FieldByName("ROOT_SYM").AsString());
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], "BHP;ASX;1");
  EXPECT_EQ(keys[1], "BHP;ASX;1");
  EXPECT_EQ(keys[2], StoredRootKey(longKey.Symbol));
  EXPECT_EQ(keys[2].size(), kRootKeyWidth);
  EXPECT_EQ(keys[2].substr(0, 6), "WESFA~");

  TUnderlyingAsset reread;
  reread.Symbol = longKey.Symbol;
  OptionsDatabase->LoadManualVolatilities(reread);
  ASSERT_EQ(reread.ManualVolatilities.size(), 1u);
  EXPECT_DOUBLE_EQ(reread.ManualVolatilities[0].Volatility, 0.31);

  // Saving again replaces the key's rows and leaves the others.
  longKey.ManualVolatilities = {{EncodeDate(2024, 3, 28), 50, 0.35}, {EncodeDate(2024, 9, 26), 55, 0.4}};
  OptionsDatabase->SaveManualVolatilities(longKey);
  OptionsDatabase->LoadManualVolatilities(reread);
  ASSERT_EQ(reread.ManualVolatilities.size(), 2u);
  EXPECT_DOUBLE_EQ(reread.ManualVolatilities[0].Volatility, 0.35);

  // Expiries before the first one of interest are left out; a key that only
  // begins like a stored one finds nothing.
  TUnderlyingAsset later;
  later.Symbol = shortKey.Symbol;
  later.FirstExpiryOfInterest = EncodeDate(2024, 4, 1);
  OptionsDatabase->LoadManualVolatilities(later);
  ASSERT_EQ(later.ManualVolatilities.size(), 1u);
  EXPECT_DOUBLE_EQ(later.ManualVolatilities[0].Strike, 42);
  TUnderlyingAsset prefix;
  prefix.Symbol = Rec("BH", "ASX", 1);
  OptionsDatabase->LoadManualVolatilities(prefix);
  EXPECT_TRUE(prefix.ManualVolatilities.empty());
}

TEST_F(OptionsStoreTest, PricesComeFromTheDefaultPriceDatabase) {
  const TSymbolRec bhp = Rec("BHP", "ASX", 1);
  // Without a price database nothing is found.
  EXPECT_EQ(OptionsDatabase->GetCloseOnDate(bhp, EncodeDate(2024, 1, 10)), 0);
  TOptionPrices none;
  none.Close = 5;
  EXPECT_FALSE(OptionsDatabase->LoadOptionPrices(none, true, EncodeDate(2024, 1, 10)));
  EXPECT_EQ(none.Close, 0);
  TUnderlyingAsset u;
  u.Symbol = bhp;
  EXPECT_FALSE(OptionsDatabase->LoadUnderlyingPrices(u, true));

  // A database whose last record on or before a date is that of 9 January.
  const TDateTime jan9 = EncodeDate(2024, 1, 9);
  TPriceDataLink link;
  link.HasSecurity = [](const TSymbolRec& s) { return s.Symbol == "BHP"; };
  link.RecordAt = [=](const TSymbolRec& s, TDateTime date, TPriceRecordValues& r) {
    if (s.Symbol != "BHP" || date < jan9) return false;
    r.Date = jan9;
    r.Values = {{"Close", 45.5}, {"Bid", 0.00001}, {"Ask", 45.6}, {"Volume", 1234.9}, {"Open Interest", 7.8}};
    return true;
  };
  link.LastRecords = [=](const TSymbolRec&, TDateTime, int, std::string& name) {
    name = "BHP Group";
    return std::vector<TPriceRecordValues>{{jan9 - 1, {{"Close", 44.0}}}, {jan9, {{"Close", 45.5}}}};
  };
  SetPriceDataLink(link);
  EXPECT_EQ(OptionsDatabase->GetCloseOnDate(bhp, EncodeDate(2024, 1, 10)), 0);
  EXPECT_EQ(OptionsDatabase->GetCloseOnDate(bhp, jan9), 45.5);
  EXPECT_EQ(OptionsDatabase->GetCloseAtDate(bhp, EncodeDate(2024, 1, 10)), 45.5);
  EXPECT_EQ(PortfolioDatabase->GetClosePrice(bhp, EncodeDate(2024, 1, 10)), 45.5);

  TOptionPrices option;
  option.Symbol = bhp;
  ASSERT_TRUE(OptionsDatabase->LoadOptionPrices(option, true, EncodeDate(2024, 1, 10)));
  EXPECT_EQ(option.Date, jan9);
  EXPECT_EQ(option.Close, 45.5);
  EXPECT_EQ(option.Bid, 0);  // below 0.0001
  EXPECT_EQ(option.Volume, 1234);
  EXPECT_EQ(option.OpenInterest, 7);

  // A remote quote newer than the database's record wins.
  link.LatestQuote = [=](const TSymbolRec&, TPriceRecordValues& q) {
    q.Date = jan9 + 1.5;
    q.Values = {{"Close", 46.25}};
    return true;
  };
  SetPriceDataLink(link);
  ASSERT_TRUE(OptionsDatabase->LoadOptionPrices(option, false, EncodeDate(2024, 1, 10)));
  EXPECT_EQ(option.Close, 46.25);

  ASSERT_TRUE(OptionsDatabase->LoadUnderlyingPrices(u, true));
  EXPECT_EQ(u.Name, "BHP Group");
  EXPECT_EQ(u.Price.Close, 45.5);
  EXPECT_EQ(u.Price.PreviousClose, 44.0);
  // A live quote is kept unless asked to keep the stored one.
  u.HasLiveQuote = true;
  u.LiveQuote.Close = 47;
  EXPECT_TRUE(OptionsDatabase->LoadUnderlyingPrices(u, false));
  EXPECT_EQ(u.Price.Close, 47);
}

TEST_F(OptionsStoreTest, MainDatabaseClosesTheTradeSettings) {
  options->cbtblTradeSettings.Open();
  options->cbtblVolatility.Open();
  MainDatabase->CloseTables();
  EXPECT_FALSE(options->cbtblTradeSettings.Active());
  EXPECT_TRUE(options->cbtblVolatility.Active());
  std::vector<std::string> files;
  MainDatabase->GetPortfolioFiles(files);
  ASSERT_EQ(files.size(), 34u);
  EXPECT_EQ(std::filesystem::path(files.back()).filename(), "TRADESET.DBF");
}

}  // namespace
}  // namespace mivo::test
