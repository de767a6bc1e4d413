// The option scanner's request document, built from fixture settings and
// compared character for character, its refusals, the filter walk's
// carried values and weekend shifts, and the value edits' checks and texts.
#include <gtest/gtest.h>

#include "base/Exception.h"
#include "options/OptionsClasses.h"
#include "optionquotes/OptionScanRequest.h"

namespace mivo {
namespace {

const std::string kHead = "<?xml version=\"1.0\" standalone=\"yes\" ?><ScanParams>";
const std::string kModel =
    "<OptionModel Steps=\"100\" VolatilityRate=\"0.25\" CascadeVolatility=\"False\" DividendType=\"dtNone\" "
    "ImpliedAverageType=\"iaAuto\" ImpliedVolatilityType=\"ivLast\" PricingModel=\"pmBinomial\" "
    "PricingStyle=\"psAmerican\" VolatilityType=\"vtImplied\" </OptionModel>";

// Every filter's controls as the window has them: unticked, the first
// operator of its list, a zero value ("1 days" for HasTraded).
TOptionScanView Fixture() {
  TOptionScanView v;
  v.TradeMode = false;
  v.Symbol.Symbol = "BHP";
  v.Symbol.Exchange = "ASX";
  v.Symbol.Occurrence = 1;
  v.Symbol.Instrument = "Stock";
  v.Today = EncodeDate(2024, 1, 10);  // a Wednesday
  v.Model.Steps = 100;
  v.Model.VolatilityRate = 0.25;
  v.Model.CascadeVolatility = false;
  v.Model.ImpliedVolatilityType = ivLast;
  v.Model.PricingModel = pmBinomial;
  v.Model.PricingStyle = psAmerican;
  v.Model.VolatilityType = vtImplied;
  for (int i = 2; i <= kOptionScanFilterCount; ++i) {
    TOptionScanFilterControls c;
    const auto ops = OptionScanOperators(i);
    c.HasOperatorList = !ops.empty();
    if (!ops.empty()) c.Operator = ops.front().second;
    c.ValueText = i == 9 ? "1 days" : "0";
    v.Filters[i] = c;
  }
  return v;
}

void Tick(TOptionScanView& v, int index, const std::string& value, int operatorEntry = 0) {
  TOptionScanFilterControls& c = v.Filters[index];
  c.Checked = true;
  c.ValueText = value;
  if (c.HasOperatorList) c.Operator = OptionScanOperators(index).at(static_cast<std::size_t>(operatorEntry)).second;
}

std::string General(bool trade, const std::string& natural = "false") {
  return std::string("<General TradeScan=\"") + (trade ? "true" : "false") +
         "\"Return=\"100\"SortBy=\"9\"Entry=\"3\"StartSymbol=\"\"NaturalIV=\"" + natural + "\"</General>";
}

const std::string kBhp =
    "<Symbols Symbol=\"BHP\" Exchange=\"ASX\" Occurrence=\"1\" Instrument=\"Equity\" SearchDate=\"0\"</Symbols> ";
const std::string kOptionType =
    "<Filters Filter=\"OptionType\" Operater=\"0\" Addit=\"\" Value=\"0\" Value1=\"0\" Value2=\"0\" </Filters>";

TEST(OptionScanRequest, OneSymbolInOptionModeWithoutFilters) {
  const TOptionScanRequest r = BuildOptionScanRequest(Fixture());
  ASSERT_TRUE(r.Built) << r.Message;
  EXPECT_EQ(r.Document, kHead + kBhp + kOptionType + kModel + General(false) + "</ScanParams>");
  EXPECT_EQ(r.MaxLegs, 0);
}

// A bull call spread's first line: buy the lower strike, sell the higher,
// and a third leg to make the rows three lines high.
TStrategyTemplate ThreeLegTemplate() {
  TStrategyTemplate t(12);
  t.Desc = "Call \"Ladder\" <3>";
  t.PriceType = ptSameStrikeGap;
  auto line = std::make_unique<TStrategyLineBase>();
  line->LineId = 7;
  struct L {
    int id, qty, order, trans;
    TOptionType type;
    int date;
    TMoneyType money;
    const char* desc;
  };
  for (const L& l : {L{1, 1, 1, 1, otCall, 1, mtAtTheMoney, "A"}, L{2, 1, 2, 2, otCall, 1, mtOutTheMoney, "B"},
                     L{3, 2, 3, 2, otPut, 2, mtNone, "C & D"}}) {
    auto leg = std::make_unique<TStrategyLeg>(l.id, l.date, l.qty);
    leg->Order = l.order;
    leg->TransactionKind = l.trans;
    leg->OptionType = l.type;
    leg->MoneyType = l.money;
    leg->SetSymbolDescription(l.desc);
    line->Legs.push_back(std::move(leg));
  }
  t.Lines.push_back(std::move(line));
  auto second = std::make_unique<TStrategyLineBase>();  // only the first line is sent
  second->LineId = 8;
  second->Legs.push_back(std::make_unique<TStrategyLeg>(9, 1, 1));
  t.Lines.push_back(std::move(second));
  return t;
}

TEST(OptionScanRequest, TradeModeSendsTheFirstLineOfEachTickedStrategy) {
  TOptionScanView v = Fixture();
  v.TradeMode = true;
  const TStrategyTemplate t = ThreeLegTemplate();
  v.Strategies = {&t};
  v.NaturalIV = true;
  v.Return = "25";
  v.SortBy = 4;
  v.Entry = 1;
  v.StartSymbol = "NCM";
  const TOptionScanRequest r = BuildOptionScanRequest(v);
  ASSERT_TRUE(r.Built) << r.Message;
  const std::string name = "Call &quot;Ladder&quot; &lt;3&gt;";
  const std::string legs =
      "<Strategy StratId=\"12\" StratName=\"" + name +
      "\" PriceType=\"2\" LineId=\"7\" LegId=\"1\" Qty=\"1\" Desc=\"A\" Order=\"1\" Trans=\"1\" Option=\"90\" "
      "Date=\"1\" Money=\"mtAtTheMoney\" </Strategy>"
      "<Strategy StratId=\"12\" StratName=\"" + name +
      "\" PriceType=\"2\" LineId=\"7\" LegId=\"2\" Qty=\"1\" Desc=\"B\" Order=\"2\" Trans=\"2\" Option=\"90\" "
      "Date=\"1\" Money=\"mtOutTheMoney\" </Strategy>"
      "<Strategy StratId=\"12\" StratName=\"" + name +
      "\" PriceType=\"2\" LineId=\"7\" LegId=\"3\" Qty=\"2\" Desc=\"C &amp; D\" Order=\"3\" Trans=\"2\" "
      "Option=\"91\" Date=\"2\" Money=\"mtNone\" </Strategy>";
  EXPECT_EQ(r.Document, kHead + kBhp + legs + kModel +
                            "<General TradeScan=\"true\"Return=\"25\"SortBy=\"4\"Entry=\"1\"StartSymbol=\"NCM\""
                            "NaturalIV=\"true\"</General></ScanParams>");
  EXPECT_EQ(r.MaxLegs, 3);
}

TEST(OptionScanRequest, QuoteListsSendStocksAndIndicesOnly) {
  TOptionScanView v = Fixture();
  v.Source = ossQuoteList;
  TSymbolList list;
  list.Add(TSymbolData::CreateFromFields("BHPKL9", "ASX", 1, "Option", ""));
  list.Add(TSymbolData::CreateFromFields("SPI", "SFE", 1, "Future", ""));
  v.ListSymbols = &list;
  TOptionScanRequest r = BuildOptionScanRequest(v);
  ASSERT_TRUE(r.Built);
  EXPECT_EQ(r.Document, kHead + kOptionType + kModel + General(false) + "</ScanParams>");

  list.Add(TSymbolData::CreateFromFields("XJO", "ASX", 1, "Index", ""));
  list.Add(TSymbolData::CreateFromFields("A\"B", "ASX", 2, "Stock", ""));
  v.UseCurrentData = false;
  v.SearchDate = EncodeDate(2023, 12, 29);
  r = BuildOptionScanRequest(v);
  EXPECT_EQ(r.Document,
            kHead +
                "<Symbols Symbol=\"XJO\" Exchange=\"ASX\" Occurrence=\"1\" Instrument=\"Index\" "
                "SearchDate=\"20231229\"</Symbols> "
                "<Symbols Symbol=\"A&quot;B\" Exchange=\"ASX\" Occurrence=\"2\" Instrument=\"Equity\" "
                "SearchDate=\"20231229\"</Symbols> " +
                kOptionType + kModel + General(false) + "</ScanParams>");
  // A whole market.
  v.Source = ossMarket;
  v.Market = "Australia";
  v.UseCurrentData = true;
  r = BuildOptionScanRequest(v);
  EXPECT_EQ(r.Document, kHead +
                            "<Symbols Symbol=\"AllSymbolsForMarket\" Exchange=\"Australia\" Occurrence=\"0\" "
                            "Instrument=\"Equity\" SearchDate=\"0\"</Symbols> " +
                            kOptionType + kModel + General(false) + "</ScanParams>");
}

TEST(OptionScanRequest, TheFourRefusalsBuildNothing) {
  struct Case {
    const char* name;
    std::function<void(TOptionScanView&)> set;
    const char* message;
  };
  const Case cases[] = {
      {"no exchange", [](TOptionScanView& v) { v.Symbol.Exchange.clear(); }, "Please select a symbol to scan"},
      {"no occurrence", [](TOptionScanView& v) { v.Symbol.Occurrence = 0; }, "Please select a symbol to scan"},
      {"no market", [](TOptionScanView& v) { v.Source = ossMarket; }, "Please select market to scan"},
      {"an empty quote list", [](TOptionScanView& v) { v.Source = ossQuoteList; }, "No symbols to scan"},
      {"no scan result", [](TOptionScanView& v) { v.Source = ossScanResult; }, "No symbols to scan"},
      {"no strategy", [](TOptionScanView& v) { v.TradeMode = true; }, "Please select a strategy to scan"},
  };
  for (const Case& c : cases) {
    TOptionScanView v = Fixture();
    c.set(v);
    const TOptionScanRequest r = BuildOptionScanRequest(v);
    EXPECT_FALSE(r.Built) << c.name;
    EXPECT_EQ(r.Message, c.message) << c.name;
    EXPECT_EQ(r.Document, "") << c.name;
  }
}

std::string Filter(const std::string& name, const std::string& op, const std::string& addit,
                   const std::string& value, const std::string& value1) {
  return "<Filters Filter=\"" + name + "\" Operater=\"" + op + "\" Addit=\"" + addit + "\" Value=\"" + value +
         "\" Value1=\"" + value1 + "\" Value2=\"0\" </Filters>";
}

// The filters part only: from the OptionType element to the model.
std::string Filters(const TOptionScanView& v) {
  const std::string d = BuildOptionScanRequest(v).Document;
  const std::size_t from = d.find(kOptionType) + kOptionType.size();
  return d.substr(from, d.find("<OptionModel") - from);
}

TEST(OptionScanRequest, HasTradedReachesBackToTheFridayBeforeAWeekend) {
  struct Case {
    TDateTime base;
    const char* typed;
    const char* sent;
  };
  const Case cases[] = {
      {EncodeDate(2024, 1, 8), "1 days", "3"},   // Monday: Sunday becomes Friday
      {EncodeDate(2024, 1, 7), "1 days", "2"},   // Sunday: Saturday becomes Friday
      {EncodeDate(2024, 1, 10), "1 days", "1"},  // Wednesday: Tuesday stays
      {EncodeDate(2024, 1, 10), "4", "5"},       // Wednesday back to Saturday
  };
  for (const Case& c : cases) {
    for (bool current : {true, false}) {
      TOptionScanView v = Fixture();
      // The base is today with current data, else the search date.
      v.UseCurrentData = current;
      (current ? v.Today : v.SearchDate) = c.base;
      (current ? v.SearchDate : v.Today) = EncodeDate(2024, 1, 10);
      Tick(v, 9, c.typed);
      EXPECT_EQ(Filters(v), Filter("HasTraded", "4", "", c.sent, "0")) << c.sent << " current " << current;
    }
  }
}

TEST(OptionScanRequest, FiltersWithoutValuesOfTheirOwnCarryTheLastOnes) {
  struct Case {
    const char* name;
    int atm;  // ATM's operator entry: 0 within, 1 closest to
    bool percentileTicked;
    std::string expected;
  };
  const Case cases[] = {
      {"closest to", 1, false,
       Filter("Delta", "1", "iaIvag30to60", "0.5", "12") + Filter("StrikeUp", "5", "Mid", "5", "12")},
      {"within", 0, true,
       Filter("Percentile", "3", "iaIvag30to60", "80", "12") + Filter("Delta", "1", "iaIvag30to60", "0.5", "12") +
           Filter("StrikeUp", "6", "Mid", "5", "12")},
  };
  for (const Case& c : cases) {
    TOptionScanView v = Fixture();
    v.PercentileMonths = 12;
    v.PercentileAverage = iaIvag30to60;
    v.ModelPriceBasis = "Mid";
    v.Filters[16].ValueText = "80";
    v.Filters[16].Operator = ioIsLessThan;  // "below the"
    if (c.percentileTicked) v.Filters[16].Checked = true;
    v.Filters[25].Operator = OptionScanOperators(25)[static_cast<std::size_t>(c.atm)].second;
    Tick(v, 17, "0.5");
    Tick(v, 26, "5%");
    EXPECT_EQ(Filters(v), c.expected) << c.name;
  }
}

TEST(OptionScanRequest, ValueTextsLoseTheirSymbolsAndPercentToDoubleClearsTheCarry) {
  TOptionScanView v = Fixture();
  v.PercentileMonths = 18;
  Tick(v, 2, "$12.50");
  Tick(v, 7, "1500", 1);
  Tick(v, 10, "30");
  Tick(v, 11, "90");
  Tick(v, 22, "2.5%", 3);  // "within"
  Tick(v, 40, "100%", 1);
  EXPECT_EQ(Filters(v), Filter("Strike", "1", "", "12.5", "0") + Filter("Volume", "3", "", "1500", "0") +
                            Filter("ExpiryGreater", "1", "", "30", "0") + Filter("ExpiryLess", "3", "", "90", "0") +
                            Filter("ModelLast", "6", "Last", "2.5", "18") +
                            Filter("PercentToDouble", "3", "", "100", "0"));
}

TEST(OptionScanRequest, MissingControlsAndBadValuesRaise) {
  TOptionScanView v = Fixture();
  v.Filters.erase(12);
  TOptionScanFilter f;
  try {
    ReadOptionScanFilter(v, 12, f);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "TfrmOptionScanner.RequestXML: Can not find scan filter component [ModelIV]");
  }
  // Filters without an operator list need none; others do.
  v = Fixture();
  v.Filters[26].HasOperatorList = false;
  EXPECT_TRUE(ReadOptionScanFilter(v, 26, f));
  v.Filters[2].HasOperatorList = false;
  EXPECT_THROW(ReadOptionScanFilter(v, 2, f), Exception);
  EXPECT_FALSE(ReadOptionScanFilter(v, 0, f));
  EXPECT_FALSE(ReadOptionScanFilter(v, 1, f));
  v = Fixture();
  Tick(v, 3, "abc");
  EXPECT_THROW(BuildOptionScanRequest(v), Exception);
}

TEST(OptionScanValues, ChecksAndTextsByKind) {
  struct Case {
    TScanValueKind kind;
    const char* typed;
    bool ok;
    const char* shown;  // or the message
  };
  const std::string bad = "Please enter a valid value.";
  const Case cases[] = {
      {svkDollars, "5", true, "$5.00"},
      {svkDollars, "12.5", true, "$12.50"},
      {svkDollars, "$1.23456", true, "$1.2346"},
      {svkDollars, "abc", false, "Please enter a valid value."},
      {svkDollars, "1.2.3", false, "Please enter a valid value."},
      {svkDollars, "5-", false, "Please enter a valid value."},
      {svkDollars, "-", false, "Please enter a valid value."},
      {svkDollars, ".", false, "Please enter a valid value."},
      {svkWholeDollars, "250", true, "$250"},
      {svkPercent, "5", true, "5%"},
      {svkPercent, "12.345%", true, "12.35%"},
      {svkDays, "3", true, "3 days"},
      {svkDays, "1 day", true, "1 days"},
      {svkInteger, "1500", true, "1500"},
      {svkInteger, "-3", false, "Please enter a valid value."},
      {svkInteger, "2.5", false, "Please enter a valid value."},
      {svkNumber, "-0.5", true, "-0.5"},
      {svkNumber, "0.5x", false, "Please enter a valid value."},
      {svkPositive, "0.3", true, "0.3"},
      {svkPositive, "-1", false, "Please enter a valid value.  Value must be greater than or equal to 0"},
  };
  for (const Case& c : cases) {
    std::string shown, message;
    EXPECT_EQ(CheckScanValue(c.kind, c.typed, shown, message), c.ok) << c.typed;
    EXPECT_EQ(c.ok ? shown : message, c.shown) << c.typed;
  }
}

TEST(OptionScanLists, OperatorCodesOfTheRequest) {
  struct Case {
    TScannerOperator op;
    const char* code;
  };
  for (const Case& c : {Case{ioIsGreaterThan, "1"}, Case{ioIsGreaterThanOrEqualTo, "2"}, Case{ioIsLessThan, "3"},
                        Case{ioIsLessThanOrEqualTo, "4"}, Case{ioIsEqualTo, "5"}, Case{ioIsWithin, "6"},
                        Case{ioIsBetween, "6"}})
    EXPECT_EQ(OptionScanOperatorCode(c.op), c.code) << int(c.op);
}

TEST(OptionScanLists, OperatorListsByIndex) {
  auto names = [](int i) {
    std::string s;
    for (const auto& [text, op] : OptionScanOperators(i)) s += text + "/";
    return s;
  };
  EXPECT_EQ(names(2), "greater than/less than/equal to/");
  EXPECT_EQ(names(9), "in the last/");
  EXPECT_EQ(names(15), "greater than/less than/");
  EXPECT_EQ(names(16), "above the/below the/");
  EXPECT_EQ(names(17), "greater than/less than/between + and -/equal to/");
  EXPECT_EQ(names(22), "greater than/less than/equal to/within/");
  EXPECT_EQ(names(24), "greater than/less than/");
  EXPECT_EQ(names(25), "within/closest to/");
  EXPECT_EQ(names(40), "greater than/less than/");
  for (int i : {1, 10, 11, 26, 30, 38}) EXPECT_EQ(names(i), "") << i;
  EXPECT_EQ(OptionScanOperators(9)[0].second, ioIsGreaterThan);
  EXPECT_EQ(OptionScanOperators(25)[1].second, ioIsEqualTo);
  struct Icon {
    std::uint8_t set;
    int market, volatility;
  };
  for (const Icon& i : {Icon{1, 70, 73}, Icon{4, 71, 74}, Icon{3, 124, 131}, Icon{6, 125, 128}, Icon{5, 126, 129},
                        Icon{7, 127, 130}, Icon{2, 72, 75}, Icon{0, 72, 75}}) {
    EXPECT_EQ(MarketOutlookImage(i.set), i.market) << int(i.set);
    EXPECT_EQ(VolatilityOutlookImage(i.set), i.volatility) << int(i.set);
  }
}

}  // namespace
TEST(OptionScanPreset, StrategyRowsMatchByNameCallPutMoneyAndCreditDebit) {
  struct Case {
    const char* row;
    const char* money;
    const char* crdr;
    const char* strategy;
    int callPut;
    const char* wantMoney;
    const char* wantCrDr;
    bool match;
  };
  const Case cases[] = {
      {"Long Call", "ATM", "DR", "Long Call", 0, "", "", true},
      {"LONG CALL", "ATM", "DR", "Long Call", 0, "", "", true},           // case ignored
      {"Long Call Butterfly", "ATM", "DR", "Long Call", 0, "", "", false},  // the whole name only
      {"Long Put", "OTM", "DR", "Long Put", 2, "", "", true},
      {"Bull Call Spread", "ATM", "DR", "call spread", 0, "", "", true},    // a part of the name
      {"Long Straddle", "ATM", "DR", "Straddle", 0, "", "", true},
      {"Short Straddle", "ATM", "CR", "Straddle", 0, "", "", false},       // only the long form
      {"Short Call Butterfly", "ATM", "CR", "Butterfly", 0, "", "", false},
      {"Long Calendar Spread", "ATM", "DR", "Calendar Spread", 0, "", "", true},
      {"Bull Put Spread", "ATM", "CR", "Spread", 1, "", "", false},         // calls wanted
      {"Bull Call Spread", "ATM", "DR", "Spread", 1, "", "", true},
      {"Bull Call Spread", "ATM", "DR", "Spread", 2, "", "", false},        // puts wanted
      {"Bull Call Spread", "ATM", "DR", "Spread", 3, "", "", true},         // other codes want nothing
      {"Bull Call Spread", "ATM", "DR", "Spread", 0, "otm", "", false},
      {"Bull Call Spread", "ATM", "DR", "Spread", 0, "atm", "dr", true},
      {"Bull Call Spread", "ATM", "DR", "Spread", 0, "", "CR", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StrategyMatchesPreset(c.row, c.money, c.crdr, c.strategy, c.callPut, c.wantMoney, c.wantCrDr), c.match)
        << c.row << " / " << c.strategy << " / " << c.callPut << " / " << c.wantMoney << c.wantCrDr;
}

TEST(OptionScanPreset, PercentToDoubleAndOutlookTexts) {
  EXPECT_EQ(PercentToDoubleText(12.5), "12.50%");
  EXPECT_EQ(PercentToDoubleText(-3.456), "-3.46%");
  EXPECT_EQ(PercentToDoubleText(0), "n/a");
  EXPECT_EQ(OutlookText({{"Bullish", true}, {"Bearish", false}, {"Neutral", true}}), "BullishNeutral");
  EXPECT_EQ(OutlookText({{"High", false}, {"Low", false}, {"Neutral", false}}), "");
}

}  // namespace mivo
