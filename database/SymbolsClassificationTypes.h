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
#include "core/SymbolListUnit.h"

namespace mivo {

class TObjectFilerObject;

// (name, value) pairs of a user classification, in order.
using TClassificationFields = std::vector<std::pair<std::string, std::string>>;

class TClassification {
public:
  void AddPair(const std::string& description, const std::string& data) { Pairs.emplace_back(description, data); }
  void AddField(const std::string& name, const std::string& value) { AddPair(name, value); }
  // The values joined by the separator; "&" doubled when asked (menu texts).
  std::string JoinValues(const std::string& separator, bool doubleAmpersands) const;
  // Class type, then the number of fields, then the values in order, all
  // without regard to case; 0 means the same classification.
  int CompareTo(const TClassification& other) const;

  std::int32_t Id = 0;
  std::string ClassType;
  std::string ClassCode;
  TClassificationFields Pairs;  // (name, value) in order
};

class TClassificationNodeList;

// One node of a classification tree (the group-selection frame's tree, and
// the leaf nodes scans keep). Stored as a "ClassificationNode" filer object.
class TClassificationNode {
public:
  TClassificationNode();
  ~TClassificationNode();
  TClassificationNode(const TClassificationNode&) = delete;
  TClassificationNode& operator=(const TClassificationNode&) = delete;

  // Every field but the children.
  void Assign(const TClassificationNode& other);
  std::unique_ptr<TClassificationNode> Clone() const;
  // The children's ids in order, then this node's own: its id and "," when it
  // is positive, its Description and "," when it is negative.
  std::string CollectIds() const;
  // From a server scan's "instrument,country,..." text (up to four items).
  void SetFromServerText(const std::string& commaText, const std::string& stockP1);

  TClassificationNodeList& Children() { return *children_; }
  const TClassificationNodeList& Children() const { return *children_; }

  std::string AllChildrenIds;
  std::int32_t ClassificationId = 0;  // 0: a node that only groups
  std::string Country;
  std::string Description;
  std::string Display;
  std::string Exchange;
  std::string Instrument;
  std::int32_t Level = 0;
  std::string P1;
  std::string P2;
  std::int32_t Selected = 0;
  std::string ServerText;

private:
  std::unique_ptr<TClassificationNodeList> children_;
};

// The nodes of one level; the roots of a group-selection tree are one.
class TClassificationNodeList {
public:
  // Flags of AddGroupPath.
  enum : std::uint32_t {
    gpSingleLevel = 1,
    gpClassificationIds = 2,
    gpFuturesRoots = 4,
    gpStopAtExchange = 8,
    gpMarketRoots = 16,
    gpMarketRoots2 = 32
  };

  int Count() const { return static_cast<int>(items_.size()); }
  TClassificationNode* GetItem(int index) const;
  TClassificationNode* Add(std::unique_ptr<TClassificationNode> node);
  TClassificationNode* AddNew(const std::string& description);
  void Delete(int index);
  void Clear() { items_.clear(); }

  // First node named so (case-insensitive); a "Forex" node also answers to
  // "Foreign Exchange" and a "Future" node to "World Futures".
  int IndexOfName(const std::string& name) const;
  TClassificationNode* FindChild(const std::string& name) const;
  // By Description (case-insensitive), every level.
  void SortTree();
  void CollectLeaves(std::vector<TClassificationNode*>& target) const;
  void LoadFromFiler(const TObjectFilerObject& object);
  // Replaces the object's children with one "ClassificationNode" per node.
  void SaveToFiler(TObjectFilerObject& object) const;
  // The classification's nodes, with its class type as the root when asked.
  void AddToTree(const TClassification& classification, bool withRoot);

  // Group-selection tree.
  TClassificationNode* FindOrAddRoot(const std::string& name);
  // The node a comma path names, made as needed; nullptr when the path names
  // none. Flags: the gp values above.
  TClassificationNode* AddGroupPath(const std::string& path, std::uint32_t flags);
  void RemoveGroup(const std::string& name);
  void RemovePath(const std::string& path);
  // The futures roots of a group and class as nodes.
  void AddFuturesRootNodes(const std::string& group, const std::string& className);

private:
  std::vector<std::unique_ptr<TClassificationNode>> items_;
};

// The roots of a group-selection tree.
using TScanableInstrumentList = TClassificationNodeList;

// The user classifications, kept in CompareTo order, with their node tree.
class TClassificationList {
public:
  TClassificationList();
  ~TClassificationList();

  // Appends as read; Load sorts afterwards.
  int Add(std::unique_ptr<TClassification> item);
  int Count() const { return static_cast<int>(items_.size()); }
  TClassification* GetItem(int index) const;  // nullptr out of range
  int IndexOf(const TClassification& classification) const;
  int IndexOfId(std::int32_t id) const;
  TClassification* FindById(std::int32_t id) const;
  void Clear() { items_.clear(); }

  // A new classification with the next (negative) id, saved and put in the
  // tree; -1 when an equal one exists (nothing saved).
  int AddClassification(const std::string& classType, const TClassificationFields& fields);
  // Fills the list from the symbols database, then the tree.
  void Load();
  // New class type and fields for the id, saved; the tree is built anew.
  void Update(std::int32_t id, const std::string& classType, const TClassificationFields& fields);
  // "Inst;Exch" and ";" + each value of the classification with that id, or
  // "Inst;Exch;Undefined" when it is missing or has no field.
  std::string GetClassificationText(std::int32_t classId) const;

  std::int32_t NextId() const { return nextId_; }
  TClassificationNodeList& Tree() { return *tree_; }

private:
  void Sort();
  void RebuildTree();

  std::vector<std::unique_ptr<TClassification>> items_;
  std::int32_t nextId_ = -1;
  std::unique_ptr<TClassificationNodeList> tree_;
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
  // "co=|..| e=|..| inst=|..| P1=|..| P2=|..|" of a server scan request.
  std::string RequestText() const;

  // The filter of the group's unexpired symbols as of the day (0: rows without
  // expiry only count as unexpired against blanks). The instrument goes in as
  // a quoted constant; ids that are not whole numbers are left out.
  std::string GetFilter(std::int32_t asOfDay) const;

  std::string Instrument;  // "Equity" stands for "Stock"
  std::string Country;
  std::string Exchange;
  std::string ClassIds;  // P1
  std::string P2;
};

class TSearchGroupList {
public:
  int Add(std::unique_ptr<TSearchGroup> group);
  int Count() const { return static_cast<int>(items_.size()); }
  TSearchGroup* GetItem(int index) const;
  // The node's P1 and P2 join the group of its instrument, country and
  // exchange, or start a new one.
  void AddNode(const TClassificationNode& node);

private:
  std::vector<std::unique_ptr<TSearchGroup>> items_;
};

// The program-wide downloaded codes and symbol classifications, read from
// the symbols database on first use.
TDownloadedClassificationList& DownloadedClassifications();
TSymbolClassificationList& SymbolClassifications();
void FreeClassificationLists();
// The industry path of a security, top level first, joined by "\"; empty
// when the security has no classification.
std::string GetClassificationPath(const TSymbolRec& rec);

}  // namespace mivo
