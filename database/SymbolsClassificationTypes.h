#pragma once
// The classification objects the symbols database reads and writes: named
// classifications with their (description, data) pairs, the downloaded tree
// of class codes, the classification of each symbol, and the scan search
// groups whose symbols the selection collects.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"

namespace mivo {

class TClassification {
public:
  void AddPair(const std::string& description, const std::string& data) { Pairs.emplace_back(description, data); }

  std::int32_t Id = 0;
  std::string ClassType;
  std::string ClassCode;
  std::vector<std::pair<std::string, std::string>> Pairs;  // (description, data) in order
};

class TClassificationList {
public:
  int Add(std::unique_ptr<TClassification> item);
  int Count() const { return static_cast<int>(items_.size()); }
  TClassification* GetItem(int index) const;  // nullptr out of range
  TClassification* FindById(std::int32_t id) const;
  void Clear() { items_.clear(); }
  // "Inst;Exch" and ";" + the data of each pair of the classification with
  // that id, or "Inst;Exch;Undefined" when it is missing or has no pair.
  std::string GetPathText(std::int32_t classId) const;

private:
  std::vector<std::unique_ptr<TClassification>> items_;
};

// One node of the downloaded class-code tree.
class TDownloadedClassification {
public:
  std::int32_t Id = 0;
  std::int32_t ParentId = 0;
  std::string ClassType;
  std::int32_t ClassTypeId = 0;
  std::string ClassCode;
  std::int32_t Level = 0;
  std::string CodeName;
  std::string LevelName;
};

class TDownloadedClassificationList {
public:
  // Appends the node and indexes it by Id (a later node with the same Id
  // takes the index).
  int Add(std::unique_ptr<TDownloadedClassification> node);
  int Count() const { return static_cast<int>(items_.size()); }
  TDownloadedClassification* GetItem(int index) const;
  TDownloadedClassification* FindById(std::int32_t id) const;
  void Clear();

private:
  std::vector<std::unique_ptr<TDownloadedClassification>> items_;
  std::map<std::int32_t, TDownloadedClassification*> byId_;
};

// The classification of one symbol (a row of SMBCLASS).
class TSymbolClassification {
public:
  std::int32_t Occurrence = 0;
  std::int32_t SymbolId = 0;
  std::int32_t ExchangeId = 0;
  std::int32_t ClassId = 0;
  std::int32_t ClassTypeId = 0;
  std::string Country;
  std::string ClassType;
  std::string Instrument;
  std::string Symbol;
  std::string ExchangeCode;
  TDateTime UpdatedTS = 0;
};

class TSymbolClassificationList {
public:
  // Appends the entry and indexes it by Key().
  int Add(std::unique_ptr<TSymbolClassification> item);
  int Count() const { return static_cast<int>(items_.size()); }
  TSymbolClassification* GetItem(int index) const;
  TSymbolClassification* Find(const std::string& key) const;
  void Clear();
  // "symbol_occurrence_exchange_classtype".
  static std::string Key(const TSymbolClassification& item);

private:
  std::vector<std::unique_ptr<TSymbolClassification>> items_;
  std::map<std::string, TSymbolClassification*> byKey_;
};

// The SMBCLASS key of a symbol classification: SymbolId, Occurrence,
// ExchangeId and ClassId, each right-aligned in 11 characters.
std::string SymbolClassificationKey(const TSymbolClassification& item);

// A scan search group: an instrument, a country and optional classification
// ids (a comma list of numbers).
class TSearchGroup {
public:
  // The filter of the group's unexpired symbols as of the day (0: rows without
  // expiry only count as unexpired against blanks). The instrument goes in as
  // a quoted constant; ids that are not whole numbers are left out.
  std::string GetFilter(std::int32_t asOfDay) const;

  std::string Instrument;  // "Equity" stands for "Stock"
  std::string Country;
  std::string Exchange;
  std::string ClassIds;
};

class TSearchGroupList {
public:
  int Add(std::unique_ptr<TSearchGroup> group);
  int Count() const { return static_cast<int>(items_.size()); }
  TSearchGroup* GetItem(int index) const;

private:
  std::vector<std::unique_ptr<TSearchGroup>> items_;
};

}  // namespace mivo
