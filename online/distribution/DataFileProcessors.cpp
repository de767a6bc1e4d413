#include "online/distribution/DataFileProcessors.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "database/ClientExchangeUnit.h"
#include "database/PriceDataLayout.h"
#include "database/SymbolsDatabaseUnit.h"

namespace mivo {

namespace {

// The default database's layout of the instrument on the exchange.
void LayoutOfDefaultDatabase(const std::string& instrument, const std::string& exchange, std::int32_t& fieldCount,
                             TPriceFieldIndexes& indexes) {
  GetPriceDataLayout(fieldCount, instrument, exchange, 2, indexes);
}

TPriceFieldMapLookup& FieldMapLookup() {
  static TPriceFieldMapLookup lookup = LayoutOfDefaultDatabase;
  return lookup;
}

std::string ExchangeCodeFromSymbols(std::int64_t exchangeId) {
  if (!SymbolsDatabase) return {};
  TClientExchangeList* list = SymbolsDatabase->GetExchanges();
  if (!list) return {};
  const int i = list->IndexOfID(static_cast<std::int32_t>(exchangeId));
  return i < 0 ? std::string() : list->GetItem(i)->MivoCode;
}

TExchangeCodeLookup& ExchangeLookup() {
  static TExchangeCodeLookup lookup = ExchangeCodeFromSymbols;
  return lookup;
}

double RoundMillionth(double value) { return std::nearbyint(value * 1e6) / 1e6; }

[[noreturn]] void NotANumber(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

// A number of digits and at most one point, rounded to the nearest millionth
// (ties to even) on its decimal digits, so the stored value is the double
// nearest to the rounded decimal.
double MillionthsOf(std::string_view text) {
  std::uint64_t whole = 0;
  int wholeDigits = 0, fracDigits = 0, points = 0, roundDigit = -1;
  std::uint64_t frac = 0;
  bool sticky = false;
  for (char c : text) {
    if (c == '.') {
      if (++points > 1) NotANumber(text);
      continue;
    }
    const int d = c - '0';
    if (points == 0) {
      if (++wholeDigits > 12) {
        // Too large for the exact path; such prices do not occur, but a
        // long text must still convert or fail cleanly.
        char* end = nullptr;
        const std::string copy(text);
        const double v = std::strtod(copy.c_str(), &end);
        if (end != copy.c_str() + copy.size()) NotANumber(text);
        return RoundMillionth(v);
      }
      whole = whole * 10 + static_cast<std::uint64_t>(d);
    } else if (fracDigits < 6) {
      frac = frac * 10 + static_cast<std::uint64_t>(d);
      ++fracDigits;
    } else if (roundDigit < 0) {
      roundDigit = d;
    } else if (d != 0) {
      sticky = true;
    }
  }
  if (wholeDigits + fracDigits == 0 && roundDigit < 0) NotANumber(text);
  for (int i = fracDigits; i < 6; ++i) frac *= 10;
  std::uint64_t total = whole * 1000000 + frac;
  if (roundDigit > 5 || (roundDigit == 5 && (sticky || (total & 1)))) ++total;
  return static_cast<double>(total) / 1e6;
}

}  // namespace

TPriceFieldMapLookup SetPriceFieldMapLookup(TPriceFieldMapLookup lookup) {
  if (!lookup) lookup = LayoutOfDefaultDatabase;
  return std::exchange(FieldMapLookup(), std::move(lookup));
}

TExchangeCodeLookup SetExchangeCodeLookup(TExchangeCodeLookup lookup) {
  if (!lookup) lookup = ExchangeCodeFromSymbols;
  return std::exchange(ExchangeLookup(), std::move(lookup));
}

// ---------------------------------------------------------------------------
// TIntlDataFileProcessor

TIntlDataFileProcessor::TIntlDataFileProcessor() {
  FieldMap.fill(-1);
  const std::pair<char, double> deltas[] = {
      {'{', -0.001}, {'}', 0.001}, {'[', -0.002}, {']', 0.002}, {'(', -0.003}, {')', 0.003}, {'F', -0.004},
      {'G', 0.004},  {'H', -0.005}, {'J', 0.005}, {'#', -0.01}, {'$', 0.01},  {'%', -0.02}, {'^', 0.02},
      {'<', -0.03},  {'>', 0.03},   {'?', -0.04}, {'~', 0.04},  {'&', -0.05}, {'*', 0.05}};
  for (const auto& [c, delta] : deltas) {
    IsDeltaChar[static_cast<unsigned char>(c)] = true;
    DeltaValue[static_cast<unsigned char>(c)] = delta;
  }
}

void TIntlDataFileProcessor::ParsePrices(std::string_view text, std::array<double, 6>& values) const {
  values.fill(0);
  int count = 0;
  char number[64];
  std::size_t length = 0;
  bool pending = false, relative = false, negative = false, tooLong = false;

  auto store = [&](double v) {
    if (count >= 6) throw EConvertError("'" + std::string(text) + "' holds more than six price values");
    values[static_cast<std::size_t>(count++)] = RoundMillionth(v);
  };
  auto flush = [&] {
    if (!pending) return;
    if (tooLong) NotANumber(text);
    double n = MillionthsOf(std::string_view(number, length));
    if (negative) n = -n;
    store(relative ? values[0] + n : n);
    pending = relative = negative = false;
    length = 0;
  };

  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((c >= '0' && c <= '9') || c == '.') {
      pending = true;
      if (length < sizeof number) number[length++] = c;
      else tooLong = true;
    } else if (c == '+' || c == '-') {
      flush();
      pending = relative = true;
      negative = c == '-';
    } else if (IsDeltaChar[u]) {
      flush();
      store(values[0] + DeltaValue[u]);
    } else if (c == '!') {
      flush();
      store(values[0]);
    } else if (c == ';') {
      flush();
      store(count > 0 ? values[static_cast<std::size_t>(count - 1)] : 0.0);
    } else if (c == '@') {
      flush();
      store(values[1]);
    } else if (c == ':') {
      flush();
      for (int i = count; i < 6; ++i) values[static_cast<std::size_t>(i)] = values[0];
      return;
    }
    // Any other character neither ends a number nor makes one.
  }
  flush();
}

bool TIntlDataFileProcessor::LoadFieldMap(const std::string& instrument, const std::string& exchange) {
  // The map of one instrument and exchange does not change within a file.
  if (!mapLoaded_ || instrument != mapInstrument_ || exchange != mapExchange_) {
    FieldCount = 0;
    FieldMap.fill(-1);
    if (const TPriceFieldMapLookup& lookup = FieldMapLookup()) lookup(instrument, exchange, FieldCount, FieldMap);
    mapInstrument_ = instrument;
    mapExchange_ = exchange;
    mapLoaded_ = true;
  }
  return FieldCount > 0;
}

void TIntlDataFileProcessor::Put(TVKTPriceDataRecord& price, int position, double value) const {
  const std::int32_t index = FieldMap[static_cast<std::size_t>(position)];
  if (index >= 0 && static_cast<std::size_t>(index) < price.Values.size())
    price.Values[static_cast<std::size_t>(index)] = value;
}

bool TIntlDataFileProcessor::ParseRecord(const TFieldInputFilter& reader, TVKTPriceDataRecord& price,
                                         TSymbolRec& symbol) {
  price.Values.assign(static_cast<std::size_t>(FieldCount > 0 ? FieldCount : 0), 0.0);
  try {
    const std::string date = reader.GetField(3);
    if (!date.empty()) LastDate = YYYYMMDDToDate(date, false);
  } catch (const std::exception&) {
    return false;
  }
  price.Date = LastDate;
  std::array<double, 6> prices;
  try {
    ParsePrices(reader.GetField(4), prices);
  } catch (const std::exception& e) {
    LogError({"Error Converting Options Data Record", e.what(), reader.CurrentLine()});
    return false;
  }
  try {
    for (int i = 0; i < 6; ++i) Put(price, i + 1, prices[static_cast<std::size_t>(i)]);
    Put(price, 7, static_cast<double>(ParseScaledInt64(reader.GetField(5))));
    Put(price, 8, ParseScaledInt(reader.GetField(6)));
    const std::int64_t occurrence = StrToInt(reader.GetField(7));
    Put(price, 9, static_cast<double>(occurrence));
    symbol.Symbol = reader.GetField(2);
    symbol.Occurrence =
        static_cast<std::int32_t>(occurrence) + (InstrumentTypeFromText(symbol.Instrument) == itOption ? 2 : 0);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Descendants

bool TFuturesDataFileProcessor::ParseRecord(const TFieldInputFilter& reader, TVKTPriceDataRecord& price,
                                            TSymbolRec& symbol) {
  if (!IsMine(reader) || !LoadFieldMap("Future", symbol.Exchange)) return false;
  if (!TIntlDataFileProcessor::ParseRecord(reader, price, symbol)) return false;
  // An exchange the symbols database does not know leaves the line without one.
  std::int64_t id = 0;
  try {
    id = StrToIntNaN(reader.GetField(8));
  } catch (const std::exception&) {
    id = 0;
  }
  const TExchangeCodeLookup& lookup = ExchangeLookup();
  symbol.Exchange = lookup ? lookup(id) : std::string();
  return true;
}

bool TAsxEquityDataFileProcessor::ParseRecord(const TFieldInputFilter& reader, TVKTPriceDataRecord& price,
                                              TSymbolRec& symbol) {
  if (!IsMine(reader) || !LoadFieldMap("Stock", symbol.Exchange)) return false;
  return TIntlDataFileProcessor::ParseRecord(reader, price, symbol);
}

bool TAsxOptionDataFileProcessor::ParseRecord(const TFieldInputFilter& reader, TVKTPriceDataRecord& price,
                                              TSymbolRec& symbol) {
  if (!IsMine(reader) || !LoadFieldMap(symbol.Instrument, symbol.Exchange)) return false;
  if (!TIntlDataFileProcessor::ParseRecord(reader, price, symbol)) return false;
  try {
    Put(price, 10, DDMMYYTimeToDateTime(reader.GetField(8)));
    Put(price, 11, static_cast<double>(StrToInt(reader.GetField(9))));
    Put(price, 12, static_cast<double>(StrToInt(reader.GetField(10))));
    for (int i = 0; i < 4; ++i) Put(price, 13 + i, StrToFloat(reader.GetField(11 + i)));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void RegisterDataFileProcessors(TDataFileProcessorRegistry& registry) {
  registry.Add("Future", std::make_unique<TFuturesDataFileProcessorAgent>());
  registry.Add("ASX Equity", std::make_unique<TAsxEquityDataFileProcessorAgent>());
  registry.Add("ASX Option", std::make_unique<TAsxOptionDataFileProcessorAgent>());
}

}  // namespace mivo
