#include "broking/BrokingTypes.h"

#include "base/Formatting.h"
#include "core/InputFilters.h"

namespace mivo::broking {

namespace {
const char* const kCountryNames[] = {"bcNone", "bcAU", "bcBR", "bcCA", "bcEU", "bcFR", "bcDE", "bcNL",
                                     "bcHK",   "bcIN", "bcIE", "bcIT", "bcJP", "bcKR", "bcMY", "bcNZ",
                                     "bcSG",   "bcES", "bcSE", "bcCH", "bcUK", "bcUA", "bcUS"};
const char* const kExchangeNames[] = {
    "beNone", "beAMEX", "beASX",  "beBSE",  "beCBOE", "beCBOT",  "beCME",  "beDFM",  "beDTB",  "beEUNX",
    "beEUREX", "beFRX", "beHKEX", "beICE",  "beISE",  "beKCBT",  "beKLSE", "beLIFFE", "beLME", "beLSE",
    "beMATI", "beMCX",  "beMDEX", "beMONT", "beNASD", "beNCDEX", "beNSE",  "beNYBT", "beNYMX", "beNYSE",
    "beNZX",  "beOPTS", "bePHLX", "beSFE",  "beSGX",  "beTSE",   "beTSX",  "beWCE",  "beXSSE"};
const char* const kPriceNames[] = {"bpNone",          "bpMarket", "bpLimit",      "bpStop",
                                   "bpStopLimit",     "bpMarketOnClose", "bpEven", "bpLimitDebit",
                                   "bpLimitCredit",   "bpFillOrKill",    "bpMarketToLimit"};
const char* const kInstrumentNames[] = {"biNone", "biStock", "biCFD", "biFutures",
                                        "biFX",   "biOption", "biWarrant", "biIndex"};

template <std::size_t N> std::string Pick(const char* const (&table)[N], int value) {
  return value >= 0 && value < int(N) ? table[value] : "";
}
}  // namespace

std::string CountryEnumName(int value) { return Pick(kCountryNames, value); }
std::string ExchangeEnumName(int value) { return Pick(kExchangeNames, value); }
std::string PriceEnumName(int value) { return Pick(kPriceNames, value); }
std::string InstrumentEnumName(int value) { return Pick(kInstrumentNames, value); }

std::string TBrokingCountry::DisplayText() const {
  static const char* const texts[] = {"",          "Australia", "Brazil",    "Canada",     "Europe",
                                      "France",    "Germany",   "Holland",   "Hong Kong",  "India",
                                      "Ireland",   "Italy",     "Japan",     "Korea",      "Malaysia",
                                      "New Zealand", "Singapore", "Spain",   "Sweden",     "Switzerland",
                                      "United Kingdom", "United Arab Emirites", "United States"};
  return Pick(texts, Value);
}
std::string TBrokingCountry::Code() const {
  if (Value == bcNone) return "None";
  const std::string name = CountryEnumName(Value);
  return name.size() > 2 ? name.substr(2) : "";
}

std::string TBrokingExchange::Code() const {
  if (Value == beNone) return "";
  const std::string name = ExchangeEnumName(Value);
  return name.size() > 2 ? name.substr(2) : "";
}

std::string TBrokingOrderAction::DisplayText() const {
  static const char* const texts[] = {"",     "Buy to Open", "Buy to Close", "Sell to Open", "Sell to Close",
                                      "Buy",  "Sell",        "Sell Short",   "Buy to cover"};
  if (Value < 0 || Value > baBTOC) return "Unknown";
  return texts[Value];
}
std::string TBrokingOrderAction::Code() const {
  static const char* const codes[] = {"", "BTO", "BTC", "STO", "STC", "BUY", "SELL", "SHRT", "BTOC"};
  return Pick(codes, Value);
}

std::string TBrokingOrderDuration::DisplayText() const {
  static const char* const texts[] = {"", "Day Order", "Good Until Cancelled", "Explicit Date"};
  return Pick(texts, Value);
}
std::string TBrokingOrderDuration::Code() const {
  static const char* const codes[] = {"", "DAY", "GTC", "DATE"};
  return Pick(codes, Value);
}

std::string TBrokingOrderPrice::DisplayText() const {
  static const char* const texts[] = {"",     "Market",      "Limit",        "Stop",         "Stop Limit",
                                      "Market On Close", "Even", "Limit/Debit", "Limit/Credit", "Fill or Kill",
                                      "Market to Limit"};
  return Pick(texts, Value);
}
std::string TBrokingOrderPrice::Code() const {
  static const char* const codes[] = {"", "MKT", "LMT", "STOP", "STOPLMT", "MOC", "EVN",
                                      "DEBIT", "CREDIT", "FILLKILL", "MKTLMT"};
  return Pick(codes, Value);
}

std::string TBrokingInstrument::DisplayText() const {
  static const char* const texts[] = {"", "Stock", "CFD", "Future", "Foreign Exchange", "Option", "Warrant", "Index"};
  return Pick(texts, Value);
}

const char* const kActionTexts[9] = {"None", "Buy To Open", "Buy To Close", "Sell To Open", "Sell To Close",
                                     "Buy",  "Sell",        "Short",        "Buy To Cover"};
const char* const kPastActionTexts[9] = {"None",   "Bought To Open", "Bought To Close", "Sold To Open",
                                         "Sold To Close", "Bought",  "Sold",            "Short",
                                         "Bought To Cover"};
const char* const kOrderStatusTexts[8] = {"None",       "Composing", "With Broker",      "In Market",
                                          "Cancelling", "Cancelled", "Partially Filled", "Filled"};
const char* const kDurationTexts[4] = {"None", "Day", "Good 'til Cancelled", "Date"};
const char* const kOrderStrategyTexts[14] = {"None",   "Equity",    "Option", "CFD",    "Future",
                                             "FX",     "Warrant",   "Spread", "Combo",  "Straddle",
                                             "Butterfly", "Collar", "Condor", "Covered Call"};

TBOrderPrice PriceFromName(const std::string& text) {
  const std::string t = LowerCase(Trim(text));
  if (t.empty()) return bpNone;
  for (int p = 1; p <= kLastPrice; ++p)
    if (t == LowerCase(kPriceNames[p])) return static_cast<TBOrderPrice>(p);
  return bpNone;
}

TBOrderPriceSet PriceSetFromText(const std::string& commaText) {
  TBOrderPriceSet set = 0;
  for (const std::string& item : SplitCommaText(commaText)) {
    const TBOrderPrice p = PriceFromName(item);
    if (p != bpNone) set = static_cast<TBOrderPriceSet>(set | (1u << p));
  }
  return set;
}

std::string PriceSetToText(TBOrderPriceSet set) {
  std::string out;
  for (int p = 0; p <= kLastPrice; ++p)
    if (InSet(set, p)) {
      if (!out.empty()) out += ",";
      out += kPriceNames[p];
    }
  return out;
}

}  // namespace mivo::broking
