#pragma once
// Symbol records: how every security is named (code, exchange, occurrence,
// instrument kind, description), their text keys and identity rule, the
// object form of a symbol, lists of them and the recently-used symbol list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/OwnedList.h"

namespace mivo {

// A security key. Occurrence tells apart securities that reuse one code on
// one exchange; 1 or more for a valid record. Extra is carried by copies but
// takes no part in keys, identity or validity.
struct TSymbolRec {
  std::string Description;
  std::string Exchange;
  std::string Instrument;
  std::int32_t Occurrence = 0;
  std::string Symbol;
  std::string Extra;
};
using TSymbolRecArray = std::vector<TSymbolRec>;

// Instrument kinds; the texts are what TSymbolRec::Instrument holds.
enum TInstrumentType : int {
  itNone = 0,
  itFuture = 1,
  itStock = 2,
  itOption = 3,
  itWarrant = 4,
  itForex = 5,
  itIndex = 6,
  itExtras = 7,
  itRoot = 8,
  itCFD = 9
};

// Decided by the text's second character, so "Equity" counts as a stock.
int InstrumentTypeFromText(const std::string& text);
// The kind's text; empty for codes outside the table.
std::string InstrumentTypeName(int code);
// "Equity" for a stock, the text unchanged otherwise.
std::string InstrumentDisplayName(const std::string& text);

// Empties the five key fields; Extra is left.
void ClearSymbolRec(TSymbolRec& rec);
void CopySymbolRec(const TSymbolRec& source, TSymbolRec& target);
bool IsValidSymbolRec(const TSymbolRec& rec);
// Same exchange and symbol ignoring case, same occurrence.
bool SameSymbol(const TSymbolRec& a, const TSymbolRec& b);
// Order by exchange, symbol (ignoring case), then occurrence.
int CompareSymbolRec(const TSymbolRec& a, const TSymbolRec& b);
// "Symbol;Exchange;Occurrence;Instrument;Description".
std::string SymbolRecToKey(const TSymbolRec& rec);
// "Symbol;Exchange;Occurrence".
std::string SymbolRecToShortKey(const TSymbolRec& rec);
// Parses either key form. Never raises: a bad occurrence clears the record;
// parts missing from the key leave their fields as they were.
void KeyToSymbolRec(const std::string& key, TSymbolRec& rec);
// Two keys joined by "|"; an empty text clears both records.
void KeyPairToSymbolRecs(const std::string& text, TSymbolRec& first, TSymbolRec& second);

// A security object (of a data format) matches a record when exchange and
// symbol agree ignoring case and the occurrences are equal; false for none.
template <class Security>
bool SecurityMatchesSymbolRec(const Security* security, const TSymbolRec& rec) {
  if (!security) return false;
  TSymbolRec other;
  other.Exchange = security->Exchange();
  other.Symbol = security->Symbol();
  other.Occurrence = security->Occurrence();
  return SameSymbol(other, rec);
}

class TSymbolRecEx {
public:
  std::string Description;
  std::string Exchange;
  std::string Instrument;
  std::int32_t Occurrence = 0;
  std::string Symbol;
  std::string Extra;
  std::int32_t RecordNumber = 0;  // the symbols table's record number
  TDateTime ExpiryDate = 0;
};

class TSymbolData {
public:
  TSymbolData() = default;
  explicit TSymbolData(const TSymbolRec& rec) { SetSymbolRec(rec); }
  TSymbolData(const std::string& symbol, const std::string& exchange, std::int32_t occurrence,
              const std::string& instrument, const std::string& description);
  virtual ~TSymbolData() = default;

  static std::unique_ptr<TSymbolData> CreateFromRec(const TSymbolRec& rec) {
    return std::make_unique<TSymbolData>(rec);
  }
  static std::unique_ptr<TSymbolData> CreateFromFields(const std::string& symbol, const std::string& exchange,
                                                       std::int32_t occurrence, const std::string& instrument,
                                                       const std::string& description) {
    return std::make_unique<TSymbolData>(symbol, exchange, occurrence, instrument, description);
  }

  virtual void Clear() {}

  void GetSymbolRec(TSymbolRec& rec) const;
  TSymbolRec GetSymbolRec() const {
    TSymbolRec r;
    GetSymbolRec(r);
    return r;
  }
  void SetSymbolRec(const TSymbolRec& rec);
  // Copies the five key fields, not LastUsed.
  void Assign(const TSymbolData& other);
  virtual std::unique_ptr<TSymbolData> Clone() const;
  std::string GetKey() const { return SymbolRecToKey(GetSymbolRec()); }

  std::string Description;
  std::string Exchange;
  std::string Instrument;
  TDateTime LastUsed = 0;
  std::int32_t Occurrence = 0;
  std::string Symbol;
};

bool IsValidSymbolData(const TSymbolData& data);

// The detailed security of the symbols database and the symbol search.
class TSymbolDataEx : public TSymbolData {
public:
  using TSymbolData::TSymbolData;
  TSymbolDataEx() = default;
  // Empties the texts (not the two provider texts), zeroes numbers and dates,
  // and sets the two floats after SubClass to 0.01.
  void Clear() override;
  std::unique_ptr<TSymbolData> Clone() const override;

  std::string AbbDesc;
  std::int32_t ClassId = 0;
  std::string Class;
  TDateTime DateDeleted = 0;
  TDateTime ExpiryDate = 0;
  std::string ExerciseType;
  TDateTime FirstActive = 0;
  TDateTime LastActive = 0;
  std::int32_t Multiplier = 0;
  std::string ProviderName;    // filled only by the symbol search
  std::string ProviderSymbol;  // filled only by the symbol search
  std::string RootCode;
  std::string RootSymbol;
  std::int32_t SecurityType = 0;
  std::string ShortDesc;
  std::int32_t SpareInteger = 0;
  double Strike = 0;
  std::string SubClass;
  double SpareFloat1 = 0.01;
  double SpareFloat2 = 0.01;
  std::string SpareText;
};

// A futures root as the symbol search delivers it.
class TFutureDataEx : public TSymbolData {
public:
  using TSymbolData::TSymbolData;
  std::unique_ptr<TSymbolData> Clone() const override;

  std::string Class;
  std::string Group;
  std::string MinFluctuation;
  std::string MinFluctuationValue;
  std::string MinFluctuationCurrency;
  std::string Units;
  std::string ExpiryCalculation;
  std::string MonthOffset;
  std::string WeekdayOccurrence;
  std::string DayOfWeek;
  std::string DayOfMonth;
  std::string BusinessDayOffset;
  std::string DayOffset;
  std::string OptionExpiry;
  bool Months[12] = {};  // January first
};

// Owning list of symbols in insertion order.
class TSymbolList : public TOwnedList<TSymbolData> {
public:
  TSymbolList() = default;
  virtual ~TSymbolList() = default;
  TSymbolList(const TSymbolList&) = delete;
  TSymbolList& operator=(const TSymbolList&) = delete;

  // Every item's full key followed by "|".
  std::string GetKeysText() const;
  // Appends an item for every valid key followed by "|"; with optionShift,
  // options get their occurrence raised by 2 first.
  void AddFromKeys(const std::string& text, bool optionShift);
  // Occurrence 0 stands for the latest occurrence.
  int IndexOfSymbol(const std::string& symbol, const std::string& exchange, std::int32_t occurrence) const;
  int IndexOfSymbolRec(const TSymbolRec& rec) const;
  int FindLatestOccurrence(const std::string& symbol, const std::string& exchange, bool allowSeveral) const;
};

class TSymbolListEx : public TSymbolList {
public:
  TSymbolDataEx* GetItem(int index) const { return dynamic_cast<TSymbolDataEx*>(TSymbolList::GetItem(index)); }
};

class TFutureListEx : public TSymbolList {
public:
  TFutureDataEx* GetItem(int index) const { return dynamic_cast<TFutureDataEx*>(TSymbolList::GetItem(index)); }
};

// The recently used symbols, kept in "MRUSymbols.dat" in the program folder.
// Each item's LastUsed holds the time of its last use.
class TMRUSymbolList : public TSymbolList {
public:
  explicit TMRUSymbolList(std::string programFolder);
  // Saves the list; a failure here is not reported.
  ~TMRUSymbolList() override;

  // Marks the symbol used now (appending it when new); futures, stocks,
  // forex, indices and CFDs also become LastSymbol. With resort the list is
  // sorted by symbol, most recent first, exchange and occurrence.
  void AddSymbol(const TSymbolRec& rec, bool resort);
  // The first admitted item whose symbol starts with `text` (ignoring case);
  // on meeting an admitted item that sorts after `text` first, that position
  // less one with returnPrevious, else -1. kindSet holds one bit per
  // instrument code; bit 0 admits every kind.
  int FindByPrefix(const std::string& text, bool returnPrevious, std::uint32_t kindSet) const;
  // Errors while loading are swallowed; what was read stays.
  void Load();
  // Replaces the file; errors reach the caller.
  void Save() const;
  std::string FileName() const;

  TSymbolRec LastSymbol;

private:
  std::string folder_;
};

// One row of the symbols database's update-time table.
class TSystemUpdatedTimestamp {
public:
  std::string SystemObject;
  TDateTime UpdateDate = 0;
};

class TSystemUpdatedTimestampList : public TOwnedList<TSystemUpdatedTimestamp> {};

}  // namespace mivo
