#pragma once
// The enumerations in which the program and the broker plug-ins speak about
// markets, exchanges, orders and instruments. Ordinals and set widths are
// shared by both sides and must not change.
#include <cstdint>
#include <string>

namespace mivo::broking {

enum TBCountry : std::uint8_t {
  bcNone, bcAU, bcBR, bcCA, bcEU, bcFR, bcDE, bcNL, bcHK, bcIN, bcIE, bcIT,
  bcJP, bcKR, bcMY, bcNZ, bcSG, bcES, bcSE, bcCH, bcUK, bcUA, bcUS
};
constexpr int kLastCountry = bcUS;

enum TBExchange : std::uint8_t {
  beNone, beAMEX, beASX, beBSE, beCBOE, beCBOT, beCME, beDFM, beDTB, beEUNX, beEUREX, beFRX, beHKEX,
  beICE, beISE, beKCBT, beKLSE, beLIFFE, beLME, beLSE, beMATI, beMCX, beMDEX, beMONT, beNASD, beNCDEX,
  beNSE, beNYBT, beNYMX, beNYSE, beNZX, beOPTS, bePHLX, beSFE, beSGX, beTSE, beTSX, beWCE, beXSSE
};
constexpr int kLastExchange = beXSSE;

enum TBOrderAction : std::uint8_t { baNone, baBTO, baBTC, baSTO, baSTC, baBUY, baSELL, baSHRT, baBTOC };
enum TBOrderDuration : std::uint8_t { bdNone, bdDay, bdGTC, bdDate };
enum TBOrderPrice : std::uint8_t {
  bpNone, bpMarket, bpLimit, bpStop, bpStopLimit, bpMarketOnClose, bpEven, bpLimitDebit, bpLimitCredit,
  bpFillOrKill, bpMarketToLimit
};
constexpr int kLastPrice = bpMarketToLimit;
enum TBInstrumentType : std::uint8_t { biNone, biStock, biCFD, biFutures, biFX, biOption, biWarrant, biIndex };

// Bit sets, bit n for ordinal n, in the widths both sides pass by value.
using TBCountrySet = std::uint32_t;
using TBOrderActionSet = std::uint16_t;
using TBOrderDurationSet = std::uint8_t;
using TBOrderPriceSet = std::uint16_t;
using TBInstrumentTypeSet = std::uint8_t;
struct TBExchangeSet {
  std::uint8_t Bits[5] = {};
  bool Has(TBExchange e) const { return (Bits[e / 8] >> (e % 8)) & 1u; }
  void Add(TBExchange e) { Bits[e / 8] = static_cast<std::uint8_t>(Bits[e / 8] | (1u << (e % 8))); }
  void Remove(TBExchange e) { Bits[e / 8] = static_cast<std::uint8_t>(Bits[e / 8] & ~(1u << (e % 8))); }
  bool operator==(const TBExchangeSet&) const = default;
};
static_assert(sizeof(TBExchangeSet) == 5);

template <class Set> constexpr Set SetOf(std::initializer_list<int> members) {
  Set s = 0;
  for (int m : members) s = static_cast<Set>(s | (Set(1) << m));
  return s;
}
template <class Set> constexpr bool InSet(Set s, int member) {
  return member >= 0 && member < int(sizeof(Set) * 8) && ((s >> member) & 1u);
}

// Enumeration names ("bcUS", "beNYSE", ...); empty outside the range.
std::string CountryEnumName(int value);
std::string ExchangeEnumName(int value);
std::string PriceEnumName(int value);
std::string InstrumentEnumName(int value);

// One value and its two texts, as the choice lists show them.
class TBrokingCountry {
public:
  explicit TBrokingCountry(int value) : Value(value) {}
  std::string DisplayText() const;
  std::string Code() const;
  int Value;
};
class TBrokingExchange {
public:
  explicit TBrokingExchange(int value) : Value(value) {}
  std::string Code() const;
  int Value;
};
class TBrokingOrderAction {
public:
  explicit TBrokingOrderAction(int value) : Value(value) {}
  std::string DisplayText() const;
  std::string Code() const;
  int Value;
};
class TBrokingOrderDuration {
public:
  explicit TBrokingOrderDuration(int value) : Value(value) {}
  std::string DisplayText() const;
  std::string Code() const;
  int Value;
};
class TBrokingOrderPrice {
public:
  explicit TBrokingOrderPrice(int value) : Value(value) {}
  std::string DisplayText() const;
  std::string Code() const;
  int Value;
};
class TBrokingInstrument {
public:
  explicit TBrokingInstrument(int value) : Value(value) {}
  std::string DisplayText() const;
  int Value;
};

// Texts by ordinal.
extern const char* const kActionTexts[9];
extern const char* const kPastActionTexts[9];
extern const char* const kOrderStatusTexts[8];
extern const char* const kDurationTexts[4];
extern const char* const kOrderStrategyTexts[14];

TBOrderPrice PriceFromName(const std::string& text);
TBOrderPriceSet PriceSetFromText(const std::string& commaText);
std::string PriceSetToText(TBOrderPriceSet set);

}  // namespace mivo::broking
