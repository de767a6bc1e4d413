#pragma once
// The decoders of security data files: one price line per record, field 1 the
// record code, field 4 the prices in the compact notation. "F1" futures,
// "E1" equities and "O2" options; registered in that order.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "online/distribution/FileProcessors.h"

namespace mivo {

using TPriceFieldIndexes = std::array<std::int32_t, 17>;

// Where each decoded value goes for an instrument on an exchange: the value
// indexes (-1: the database has no such field) and the record's field count
// (0 or less: the instrument is not defined). The default asks the default
// price database (GetPriceDataLayout, lookup mode 2); an empty lookup
// restores it.
using TPriceFieldMapLookup =
    std::function<void(const std::string& instrument, const std::string& exchange, std::int32_t& fieldCount,
                       TPriceFieldIndexes& indexes)>;
TPriceFieldMapLookup SetPriceFieldMapLookup(TPriceFieldMapLookup lookup);

// The maker's code (MIVOCODE) of the exchange with that identifier; empty
// when none. The default asks the symbols database's exchange list.
using TExchangeCodeLookup = std::function<std::string(std::int64_t exchangeId)>;
TExchangeCodeLookup SetExchangeCodeLookup(TExchangeCodeLookup lookup);

class TIntlDataFileProcessor : public TDataFileProcessor {
public:
  TIntlDataFileProcessor();

  // The common decoding of fields 2 to 7 with the current field map.
  bool ParseRecord(const TFieldInputFilter& reader, TVKTPriceDataRecord& price, TSymbolRec& symbol) override;
  // The compact price notation into six values. EConvertError for a number
  // that does not convert (two points, a sign without digits) and for more
  // than six values.
  void ParsePrices(std::string_view text, std::array<double, 6>& values) const;

  std::int32_t FieldCount = -1;
  TPriceFieldIndexes FieldMap{};
  std::array<bool, 256> IsDeltaChar{};
  std::array<double, 256> DeltaValue{};
  TDateTime LastDate = 0;

protected:
  // FieldMap and FieldCount for the instrument on the exchange; false when
  // the instrument is not defined there.
  bool LoadFieldMap(const std::string& instrument, const std::string& exchange);
  // Stores the value at the map position unless it has no field.
  void Put(TVKTPriceDataRecord& price, int position, double value) const;

private:
  std::string mapInstrument_, mapExchange_;
  bool mapLoaded_ = false;
};

class TFuturesDataFileProcessor : public TIntlDataFileProcessor {
public:
  TFuturesDataFileProcessor() { RecordCode = "F1"; }
  bool ParseRecord(const TFieldInputFilter& reader, TVKTPriceDataRecord& price, TSymbolRec& symbol) override;
};

class TAsxEquityDataFileProcessor : public TIntlDataFileProcessor {
public:
  TAsxEquityDataFileProcessor() { RecordCode = "E1"; }
  bool ParseRecord(const TFieldInputFilter& reader, TVKTPriceDataRecord& price, TSymbolRec& symbol) override;
};

class TAsxOptionDataFileProcessor : public TIntlDataFileProcessor {
public:
  TAsxOptionDataFileProcessor() { RecordCode = "O2"; }
  bool ParseRecord(const TFieldInputFilter& reader, TVKTPriceDataRecord& price, TSymbolRec& symbol) override;
};

using TFuturesDataFileProcessorAgent = TProcessorAgent<TDataFileProcessorAgent, TFuturesDataFileProcessor>;
using TAsxEquityDataFileProcessorAgent = TProcessorAgent<TDataFileProcessorAgent, TAsxEquityDataFileProcessor>;
using TAsxOptionDataFileProcessorAgent = TProcessorAgent<TDataFileProcessorAgent, TAsxOptionDataFileProcessor>;

// "Future", "ASX Equity", "ASX Option".
void RegisterDataFileProcessors(TDataFileProcessorRegistry& registry);

}  // namespace mivo
