#include "optionquotes/OptionScanRequest.h"

#include <cctype>
#include <cstdio>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/ComUtils.h"
#include "options/OptionsClasses.h"
#include "scanner/ServerScanRequest.h"

namespace mivo {

namespace {

constexpr const char* kPrice = " Price ";
constexpr const char* kVolume = " Volume and Open Interest ";
constexpr const char* kExpiry = " Time to Expiry ";
constexpr const char* kVolatility = " Volatility ";
constexpr const char* kGreeks = " Greeks ";
constexpr const char* kModel = " Theoretical / Model Values ";
constexpr const char* kMoney = " Money ";
constexpr const char* kStrikes = " Strikes ";
constexpr const char* kTrade = " Trade ";
constexpr const char* kCalendar = " Calendar Spread ";

const TOptionScanFilterInfo kFilters[kOptionScanFilterCount + 1] = {
    {},
    {1, "OptionType", " Option Type ", sfpFilters, "", "", svkNone},
    {2, "Strike", kPrice, sfpFilters, "Strike is", "", svkDollars},
    {3, "Bid", kPrice, sfpFilters, "Bid is", "", svkDollars},
    {4, "Ask", kPrice, sfpFilters, "Ask is", "", svkDollars},
    {5, "Last", kPrice, sfpFilters, "Last is", "", svkDollars},
    {6, "AssetLast", kPrice, sfpFilters, "Underlying Last is", "", svkDollars},
    {7, "Volume", kVolume, sfpFilters, "Volume is", "", svkInteger},
    {8, "OpenInt", kVolume, sfpFilters, "Open Interest is", "", svkInteger},
    {9, "HasTraded", kVolume, sfpFilters, "Has Traded", "", svkDays},
    {10, "ExpiryGreater", kExpiry, sfpFilters, "greater than", "days", svkSpin},
    {11, "ExpiryLess", kExpiry, sfpFilters, "less than", "days", svkSpin},
    {12, "ModelIV", kVolatility, sfpFilters, "Model IV is", "", svkPercent},
    {13, "BidIV", kVolatility, sfpFilters, "Bid Price IV is", "", svkPercent},
    {14, "AskIV", kVolatility, sfpFilters, "Ask Price IV is", "", svkPercent},
    {15, "ModelIVHist", kVolatility, sfpFilters, "Model IV is", "Hist. Volty.", svkPercent},
    {16, "Percentile", kVolatility, sfpFilters, "Model IV is", "percentile", svkSpin},
    {17, "Delta", kGreeks, sfpFilters, "Delta is", "", svkNumber},
    {18, "Gamma", kGreeks, sfpFilters, "Gamma is", "", svkNumber},
    {19, "Theta", kGreeks, sfpFilters, "Theta is", "", svkNumber},
    {20, "Vega", kGreeks, sfpFilters, "Vega is", "", svkNumber},
    {21, "ModelPrice", kModel, sfpFilters, "Model Price is", "", svkDollars},
    {22, "ModelLast", kModel, sfpFilters, "Model Price is", "", svkPercent},
    {23, "ITM", kMoney, sfpFilters, "ITM by", "", svkPercent},
    {24, "OTM", kMoney, sfpFilters, "OTM by", "", svkPercent},
    {25, "ATM", kMoney, sfpFilters, "ATM by", "", svkPercent},
    {26, "StrikeUp", kStrikes, sfpParameters, "Primary strike up from close", "", svkPercent},
    {27, "StrikeDown", kStrikes, sfpParameters, "Primary strike down from close", "", svkPercent},
    {28, "MaxStrikeInc", kStrikes, sfpParameters, "Maximum strike increment", "", svkDollars},
    {29, "MinStrikeInc", kStrikes, sfpParameters, "Minimum strike increment", "", svkDollars},
    {30, "TradeDelta", kTrade, sfpParameters, "Delta is between + and -", "", svkPositive},
    {31, "TradeGamma", kTrade, sfpParameters, "Gamma is between + and -", "", svkPositive},
    {32, "TradeCost", kTrade, sfpParameters, "Cost is less than or equal to", "", svkWholeDollars},
    {33, "TradeRisk", kTrade, sfpParameters, "Maximum Risk  is less than or equal to", "", svkWholeDollars},
    {34, "BuySell", kTrade, sfpParameters, "Buy IV is lower than sell IV by at least", "", svkPercent},
    {35, "CalendarMin", kCalendar, sfpParameters, "Minimum days between legs", "", svkInteger},
    {36, "CalendarMax", kCalendar, sfpParameters, "Maximum days between legs", "", svkInteger},
    {37, "NearIVHigher", kCalendar, sfpParameters, "Near IV is higher than far IV by at least", "", svkPercent},
    {38, "NearIVLower", kCalendar, sfpParameters, "Near IV is lower than far IV by at least", "", svkPercent},
    {39, "AssetVolume", kPrice, sfpFilters, "Underlying Volume is", "", svkInteger},
    {40, "PercentToDouble", kTrade, sfpParameters, "% to Double", "", svkPercent},
};

// Numbers of the service's documents are written and read with a point.
const TFormatSettings& Point() { return TFormatSettings::Invariant(); }

std::string RemoveAll(std::string text, const std::string& part) {
  for (std::size_t at; (at = text.find(part)) != std::string::npos;) text.erase(at, part.size());
  return text;
}

// Digits, at most one ".", a "-" only first; not "." or "-" alone.
bool PlainDecimal(const std::string& text) {
  if (text.empty() || text == "." || text == "-" || text == "-.") return false;
  bool point = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '-' && i == 0) continue;
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The text a value edit's number is read from.
std::string CleanValueText(const std::string& text) {
  return Trim(RemoveAll(RemoveAll(RemoveAll(RemoveAll(text, "$"), "%"), "days"), "day"));
}

std::string Attr(const std::string& value) { return EscapeRequestAttribute(value); }
std::string Num(double value) { return FloatToStr(value, Point()); }

}  // namespace

const TOptionScanFilterInfo& OptionScanFilter(int Index) {
  return kFilters[Index >= 1 && Index <= kOptionScanFilterCount ? Index : 0];
}

std::vector<std::pair<std::string, TScannerOperator>> OptionScanOperators(int Index) {
  if (Index < 2 || Index > kOptionScanFilterCount || Index == 10 || Index == 11 || (Index >= 26 && Index <= 38))
    return {};
  if (Index == 9) return {{"in the last", ioIsGreaterThan}};
  if (Index == 16) return {{"above the", ioIsGreaterThan}, {"below the", ioIsLessThan}};
  if (Index == 25) return {{"within", ioIsWithin}, {"closest to", ioIsEqualTo}};
  std::vector<std::pair<std::string, TScannerOperator>> list = {{"greater than", ioIsGreaterThan},
                                                                {"less than", ioIsLessThan}};
  if (Index >= 17 && Index <= 20) list.push_back({"between + and -", ioIsBetween});
  if (Index != 15 && Index != 23 && Index != 24 && Index != 40) list.push_back({"equal to", ioIsEqualTo});
  if (Index == 22) list.push_back({"within", ioIsWithin});
  return list;
}

std::string OptionScanOperatorCode(TScannerOperator Operator) {
  switch (Operator) {
    case ioIsGreaterThan: return "1";
    case ioIsGreaterThanOrEqualTo: return "2";
    case ioIsLessThan: return "3";
    case ioIsLessThanOrEqualTo: return "4";
    case ioIsEqualTo: return "5";
    case ioIsWithin:
    case ioIsBetween: return "6";
    default: return "0";
  }
}

bool CheckScanValue(TScanValueKind Kind, const std::string& Text, std::string& Shown, std::string& Message) {
  static const std::string invalid = "Please enter a valid value.";
  Message.clear();
  Shown = Text;
  std::string t;
  switch (Kind) {
    case svkDollars:
    case svkWholeDollars: t = Trim(RemoveAll(Text, "$")); break;
    case svkPercent: t = Trim(RemoveAll(Text, "%")); break;
    case svkDays: t = Trim(RemoveAll(RemoveAll(Text, "days"), "day")); break;
    default: t = Trim(Text); break;
  }
  double v = 0;
  bool ok = PlainDecimal(t) && TryStrToFloat(t, v, Point());
  if (Kind == svkInteger) {
    std::int64_t whole = 0;
    ok = !t.empty() && TryStrToInt(t, whole) && whole >= 0 && t.find_first_not_of("0123456789") == std::string::npos;
  } else if (Kind == svkPositive) {
    if (ok && v < 0) ok = false;
    if (!ok) {
      Message = invalid + "  Value must be greater than or equal to 0";
      return false;
    }
  }
  if (!ok) {
    Message = invalid;
    return false;
  }
  switch (Kind) {
    case svkDollars: Shown = FormatFloat("$0.00##", v, Point()); break;
    case svkWholeDollars: Shown = FormatFloat("$0", v, Point()); break;
    case svkPercent: Shown = FormatFloat("0.##", v, Point()) + "%"; break;
    case svkDays: Shown = FormatFloat("0", v, Point()) + " days"; break;
    default: break;
  }
  return true;
}

const std::vector<std::pair<std::string, int>>& OptionScanRankings() {
  static const std::vector<std::pair<std::string, int>> list = {
      {"Max Profit", 3}, {"Max Profit / Risk", 4}, {"Expected Profit / Risk", 5},
      {"Odds", 6},       {"Max Profit / Cost", 7}, {"Cost", 9}};
  return list;
}

const std::vector<std::pair<std::string, int>>& OptionScanEntryPrices() {
  static const std::vector<std::pair<std::string, int>> list = {
      {"Last Price", 0}, {"Model Price", 1}, {"Mid Price", 2}, {"Natural Price", 3}};
  return list;
}

const std::vector<std::pair<std::string, TImpliedAverageType>>& OptionScanImpliedAverages() {
  static const std::vector<std::pair<std::string, TImpliedAverageType>> list = {
      {"Auto Bands", iaAuto},
      {"All Calls and Puts", iaIvagAll},
      {"All Calls or All Puts", iaPutOrCallAll},
      {"7 to 30 Day Calls and Puts", iaIvag0to30},
      {"30 to 60 Day Calls and Puts", iaIvag30to60},
      {"60 to 90 Day Calls and Puts", iaIvag60to90},
      {"Over 90 Day Calls and Puts", iaIvagOver90}};
  return list;
}

int MarketOutlookImage(std::uint8_t s) {
  switch (s) {
    case 1: return 70;
    case 4: return 71;
    case 3: return 124;
    case 6: return 125;
    case 5: return 126;
    case 7: return 127;
    default: return 72;
  }
}

int VolatilityOutlookImage(std::uint8_t s) {
  switch (s) {
    case 1: return 73;
    case 4: return 74;
    case 6: return 128;
    case 5: return 129;
    case 7: return 130;
    case 3: return 131;
    default: return 75;
  }
}

bool ReadOptionScanFilter(const TOptionScanView& View, int Index, TOptionScanFilter& F) {
  if (Index <= 1 || Index > kOptionScanFilterCount) return false;
  const std::string name = OptionScanFilter(Index).Name;
  const auto at = View.Filters.find(Index);
  const bool noOperatorNeeded = Index == 10 || Index == 11 || (Index >= 26 && Index <= 38);
  if (at == View.Filters.end() || !at->second.HasCheckBox || !at->second.HasValueEdit ||
      (!at->second.HasOperatorList && !noOperatorNeeded))
    throw Exception("TfrmOptionScanner.RequestXML: Can not find scan filter component [" + name + "]");
  const TOptionScanFilterControls& c = at->second;
  F.Use = c.Checked;
  if (c.HasOperatorList) F.Operator = c.Operator;
  switch (Index) {
    case 9: F.Operator = ioIsLessThanOrEqualTo; break;
    case 10: F.Operator = ioIsGreaterThan; break;
    case 11: F.Operator = ioIsLessThan; break;
    case 16:
      F.Value1 = View.PercentileMonths;
      F.Additional = ImpliedAverageTypeValueNames[View.PercentileAverage];
      break;
    case 22: F.Additional = View.ModelPriceBasis; break;
    case 40:
      F.Additional.clear();
      F.Value1 = 0;
      break;
    default: break;
  }
  F.Value = StrToFloat(CleanValueText(c.ValueText), Point());
  F.FilerName = name;
  if (Index == 9) {
    // A window reaching into a weekend reaches back to the Friday before it.
    const TDateTime base = View.UseCurrentData ? View.Today : static_cast<double>(static_cast<std::int32_t>(View.SearchDate));
    const int day = DayOfWeek(base - F.Value);
    if (day == 1) F.Value += 2;
    else if (day == 7) F.Value += 1;
  }
  return true;
}

TOptionScanRequest BuildOptionScanRequest(const TOptionScanView& View) {
  TOptionScanRequest out;
  const std::string searchDate =
      View.UseCurrentData ? std::string("0") : TComUtils::FormatDateOrZero("yyyymmdd", View.SearchDate);
  auto symbolElement = [&](const std::string& symbol, const std::string& exchange, std::int32_t occurrence,
                           const std::string& instrument) {
    return "<Symbols Symbol=\"" + Attr(symbol) + "\" Exchange=\"" + Attr(exchange) + "\" Occurrence=\"" +
           std::to_string(occurrence) + "\" Instrument=\"" + Attr(instrument) + "\" SearchDate=\"" + searchDate +
           "\"</Symbols> ";
  };
  auto refuse = [&out](const char* message) {
    out.Message = message;
    return out;
  };

  std::string symbols;
  switch (View.Source) {
    case ossSingle: {
      const TSymbolRec& r = View.Symbol;
      if (r.Exchange.empty() || r.Symbol.empty() || r.Occurrence < 1) return refuse("Please select a symbol to scan");
      symbols = symbolElement(r.Symbol, r.Exchange, r.Occurrence, InstrumentDisplayName(r.Instrument));
      break;
    }
    case ossMarket:
      if (View.Market.empty()) return refuse("Please select market to scan");
      symbols = symbolElement("AllSymbolsForMarket", View.Market, 0, "Equity");
      break;
    case ossQuoteList:
    case ossScanResult: {
      if (!View.ListSymbols || View.ListSymbols->Count() == 0) return refuse("No symbols to scan");
      for (int i = 0; i < View.ListSymbols->Count(); ++i) {
        const TSymbolData& s = *View.ListSymbols->GetItem(i);
        const int kind = InstrumentTypeFromText(s.Instrument);
        if (kind != itStock && kind != itIndex) continue;  // futures and options are not scanned
        symbols += symbolElement(s.Symbol, s.Exchange, s.Occurrence, InstrumentDisplayName(s.Instrument));
      }
      break;
    }
  }

  auto filterElement = [](const std::string& name, const std::string& op, const std::string& addit,
                          const std::string& value, const std::string& value1, const std::string& value2) {
    return "<Filters Filter=\"" + Attr(name) + "\" Operater=\"" + op + "\" Addit=\"" + Attr(addit) + "\" Value=\"" +
           value + "\" Value1=\"" + value1 + "\" Value2=\"" + value2 + "\" </Filters>";
  };
  std::string filters;
  if (!View.TradeMode) filters = filterElement("OptionType", "0", "", std::to_string(View.OptionType), "0", "0");
  // One record for the whole walk: filters without a value of their own
  // carry what an earlier filter left in it.
  TOptionScanFilter record;
  for (int i = 0; i <= kOptionScanFilterCount; ++i)
    if (ReadOptionScanFilter(View, i, record) && record.Use)
      filters += filterElement(record.FilerName, OptionScanOperatorCode(record.Operator), record.Additional,
                               Num(record.Value), Num(record.Value1), Num(record.Value2));

  std::string strategies;
  if (View.TradeMode) {
    for (const TStrategyTemplate* t : View.Strategies) {
      if (!t || t->Lines.empty()) continue;
      const TStrategyLineBase& line = *t->Lines.front();
      out.MaxLegs = std::max(out.MaxLegs, static_cast<int>(line.Legs.size()));
      for (const auto& leg : line.Legs) {
        static const char* const money[] = {"mtNone", "mtInTheMoney", "mtAtTheMoney", "mtOutTheMoney"};
        const int option = leg->OptionType == otCall ? 90 : leg->OptionType == otPut ? 91 : -1;
        strategies += "<Strategy StratId=\"" + std::to_string(t->ID) + "\" StratName=\"" + Attr(t->Desc) +
                      "\" PriceType=\"" + std::to_string(static_cast<int>(t->PriceType)) + "\" LineId=\"" +
                      std::to_string(line.LineId) + "\" LegId=\"" + std::to_string(leg->Id) + "\" Qty=\"" +
                      std::to_string(leg->Quantity) + "\" Desc=\"" + Attr(leg->SymbolDescription) + "\" Order=\"" +
                      std::to_string(leg->Order) + "\" Trans=\"" + std::to_string(leg->TransactionKind) +
                      "\" Option=\"" + std::to_string(option) + "\" Date=\"" + std::to_string(leg->DateType) +
                      "\" Money=\"" + money[leg->MoneyType <= mtOutTheMoney ? leg->MoneyType : 0] +
                      "\" </Strategy>";
      }
    }
    if (strategies.empty()) {
      out.MaxLegs = 0;
      return refuse("Please select a strategy to scan");
    }
  }

  auto q = [](const char* name, const std::string& value) { return std::string(name) + "=\"" + value + "\""; };
  const std::string general = q("TradeScan", View.TradeMode ? "true" : "false") + q("Return", Attr(View.Return)) +
                              q("SortBy", std::to_string(View.SortBy)) + q("Entry", std::to_string(View.Entry)) +
                              q("StartSymbol", Attr(View.StartSymbol)) +
                              q("NaturalIV", View.NaturalIV ? "true" : "false");
  out.Document = "<?xml version=\"1.0\" standalone=\"yes\" ?><ScanParams>" + symbols + filters + strategies +
                 "<OptionModel " + OptionModelAttributes(View.Model) + "</OptionModel>" + "<General " + general +
                 "</General>" + "</ScanParams>";
  out.Built = true;
  return out;
}

bool StrategyMatchesPreset(const std::string& RowName, const std::string& RowMoney, const std::string& RowCrDr,
                           const std::string& Strategy, int CallPut, const std::string& Money,
                           const std::string& CrDr) {
  const std::string name = UpperCase(RowName), wanted = UpperCase(Strategy);
  if (wanted == "LONG CALL" || wanted == "LONG PUT") {
    if (name != wanted) return false;
  } else {
    if (name.find(wanted) == std::string::npos) return false;
    if ((wanted == "BUTTERFLY" || wanted == "CALENDAR SPREAD" || wanted == "STRADDLE") &&
        name.find("LONG") == std::string::npos)
      return false;
  }
  if (CallPut == 1 && RowName.find("Call") == std::string::npos) return false;
  if (CallPut == 2 && RowName.find("Put") == std::string::npos) return false;
  if (!Money.empty() && !SameText(Money, RowMoney)) return false;
  if (!CrDr.empty() && !SameText(CrDr, RowCrDr)) return false;
  return true;
}

std::string OutlookText(const std::vector<std::pair<const char*, bool>>& Boxes) {
  std::string text;
  for (const auto& [word, ticked] : Boxes)
    if (ticked) text += word;
  return text;
}

std::string PercentToDoubleText(double Value) {
  if (Value == 0) return "n/a";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f%%", Value);
  return buffer;
}

}  // namespace mivo
