#pragma once
// The host's conversions between its symbol data and the broking types, and
// the small helpers of its trading services.
#include <string>

#include <QLocale>

#include "broking/BrokerObjects.h"

namespace mivo::broking {

// "AU" ... "US" (trimmed, any case) to their country; anything else bcNone.
TBCountry CountryFromCode(const std::string& text);
// "AMEX" ... "XSSE" (trimmed, any case) to their exchange; anything else beNone.
TBExchange ExchangeFromCode(const std::string& text);
// "STOCK"/"EQUITY", "CFD", "FUTURE", "FX", "OPTION", "WARRANT", "INDEX".
TBInstrumentType InstrumentTypeFromText(const std::string& text);
TBCountry ExchangeCountry(TBExchange exchange);
// The telephone country code of a locale's territory (1 when unknown).
int LocaleTelephoneCode(const QLocale& locale);
TBCountry CountryFromTelephoneCode(int code);
TBCountry DefaultCountryFromLocale(const QLocale& locale = QLocale());
// The strategy a description names: spreads first, then covered calls,
// butterflies, condors, straddles and strangles, collars; 0 otherwise.
std::uint8_t StrategyFromText(const std::string& text);
int StrategyCount(TBOrderStrategySet strategies);
// Two decimals, halves away from zero.
double RoundPrice(double value);

// What an account's result text says.
struct TResultXML {
  bool Error = true;
  std::string Message, Instrument, Exchange, Symbol, ReceiptId;
};
TResultXML ParseResultXML(const std::string& text);

}  // namespace mivo::broking
