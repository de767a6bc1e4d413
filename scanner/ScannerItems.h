#pragma once
// Criteria items: the abstract criterion every scan, back-test rule and alert
// is built from, the owning list of them with its persistence, the registry
// of prototypes that kinds register under a category and a name, and the
// support object a scan hands each criterion before a date.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "core/ObjectFilers.h"
#include "core/OwnedList.h"
#include "core/SeriesData.h"
#include "core/SymbolListUnit.h"
#include "scanner/ScannerOperators.h"

namespace mivo {

class TScannerCriteriaItem;

// Given a symbol and an exchange, fills the array with all records of that security.
using TLoadPriceDataEvent =
    std::function<void(const std::string& Symbol, const std::string& Exchange, TMIVOPriceDataRecordArray& Records)>;

// What a scan hands every criterion before each date.
class TScannerItemSupport {
public:
  std::int32_t Date = 0;  // day number being evaluated; 0 for the last record
  TLoadPriceDataEvent OnLoadPriceData;
};

// The kind of embedded parameters form a criterion edits itself in. The
// window layer keys its forms by it; the model only passes it around.
struct TParametersFormClass {
  const char* Name;
};
// The plain form: a criterion without parameters.
extern const TParametersFormClass PlainParametersFormClass;

// What a criterion sees of its embedded parameters form.
class TScannerParametersForm {
public:
  virtual ~TScannerParametersForm() = default;
  virtual const TParametersFormClass* FormClass() const = 0;
};

using TScannerItemChangeEvent = std::function<void(TScannerCriteriaItem* Sender)>;

// One criterion. A kind derives from it, answers NewItem with a fresh object
// of its own class and LoadDefaults with its defaults, and overrides the
// slots it uses; the others keep the neutral behaviour given here.
class TScannerCriteriaItem {
public:
  virtual ~TScannerCriteriaItem() = default;
  TScannerCriteriaItem(const TScannerCriteriaItem&) = delete;
  TScannerCriteriaItem& operator=(const TScannerCriteriaItem&) = delete;

  // Made through the kind's virtual constructor with the source's names, then Assign.
  std::unique_ptr<TScannerCriteriaItem> Clone() const;

  virtual void GetCaption(std::string& Text) const;                                            // 0
  virtual const TParametersFormClass* GetParametersFormClass() const;                          // 1
  virtual void GetParametersFormClassName(std::string& Text) const;                            // 2
  virtual void GetDescription(std::string& Text) const;                                        // 3
  virtual void ApplyParameterText(const std::string& Text);                                    // 4
  virtual void GetShortDescription(std::string& Text) const;                                   // 5
  virtual int GetRequestVariant() const;                                                       // 6
  virtual TDateTime GetResultDate() const;                                                     // 7
  // 8: stores the names, clears WeeklyData and loads the kind's defaults.
  void Create(const std::string& GroupName, const std::string& ItemName);
  virtual void Assign(const TScannerCriteriaItem& Source);                                     // 9
  virtual void SetScanSupport(TScannerItemSupport* Support);                                   // 10
  virtual bool IsAvailable() const;                                                            // 11
  virtual void AttachParametersForm(TScannerParametersForm* Form, bool ServerScan);            // 12
  virtual void DetachParametersForm();                                                         // 13
  virtual void LoadFromFiler(const TObjectFilerObject& Object);                                // 14
  virtual bool EvaluateBars(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const std::string& Symbol,
                            const std::string& Exchange, std::int32_t Occurrence, TDateTime Date,
                            std::string& ResultText);                                          // 15
  virtual bool EvaluatePriceData(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const std::string& Symbol,
                                 TDateTime Date, std::string& ResultText);                     // 16
  virtual bool EvaluateSymbol(const TMIVOPriceDataRecordArray& Prices, int LastIndex, const TSymbolRec& Symbol,
                              TDateTime Date, std::string& ResultText);                        // 17
  virtual bool EvaluateSymbolOnly(const TSymbolRec& Symbol, std::string& ResultText, TDateTime Date);  // 18
  virtual int GetRequiredBars() const;                                                         // 19
  virtual bool ExecuteParametersDialog(bool ServerScan);                                       // 20
  virtual void LoadDefaults() = 0;                                                             // 21
  virtual void SaveToFiler(TObjectFilerObject& Object) const;                                  // 22
  virtual void GetRequiredSeries(std::string& SeriesName, std::string& SeriesDefinition) const;  // 23
  virtual bool ValidateParameters(bool ShowMessage);                                           // 24
  virtual void GetRequestCloseTag(std::string& Text) const;                                    // 25
  virtual void BuildRequestRecord(const std::string& KeyAttributes, TDateTime FromDate, std::string& Text) const;  // 26
  virtual void GetRequestOpenTag(std::string& Text) const;                                     // 27

  std::string ItemName;
  std::string GroupName;
  std::string Note;
  std::uint8_t Ranking = 0;  // 0 weighs 5, 1 weighs 4, 2 weighs 3
  bool WeeklyData = false;
  TScannerItemChangeEvent OnChange;

protected:
  TScannerCriteriaItem() = default;
  // The virtual constructor: a fresh, empty object of the kind's own class.
  virtual std::unique_ptr<TScannerCriteriaItem> NewItem() const = 0;
};

// A kind's prototype or working item, made the way the registry makes them.
template <typename TKind, typename... Args>
std::unique_ptr<TKind> CreateScannerItem(const std::string& GroupName, const std::string& ItemName, Args&&... args) {
  std::unique_ptr<TKind> item(new TKind(std::forward<Args>(args)...));
  item->Create(GroupName, ItemName);
  return item;
}

// The owning, ordered list of a scan's (a rule's, an alert's) criteria.
class TScannerCriteriaItemList : public TOwnedList<TScannerCriteriaItem> {
public:
  TScannerCriteriaItemList() = default;
  TScannerCriteriaItemList(const TScannerCriteriaItemList&) = delete;
  TScannerCriteriaItemList& operator=(const TScannerCriteriaItemList&) = delete;

  int AddItem(std::unique_ptr<TScannerCriteriaItem> Item) { return Add(std::move(Item)); }
  // Appends a clone of each item of the other list.
  void AssignClones(const TScannerCriteriaItemList& Other);
  // Each series definition the items need, once per series name, each followed by "|".
  void GetRequiredSeries(std::string& Text) const;
  // One "ItemName:   description" line per item, joined by CR LF.
  void GetCriteriaText(std::string& Text) const;
  // Appends the criteria of the object's children whose kinds either
  // registry knows; the others are skipped.
  virtual void LoadFromFiler(const TObjectFilerObject& Object);
  // One "ScannerItem" child per item.
  virtual void SaveToFiler(TObjectFilerObject& Object) const;
};

// The prototypes of one category, sorted by name (letter case ignored), one
// per name.
class TScannerCategoryItems {
public:
  int Count() const { return static_cast<int>(Items_.size()); }
  const std::string& Name(int Index) const { return Items_.at(static_cast<std::size_t>(Index)).Name; }
  const TScannerCriteriaItem* Prototype(int Index) const { return Items_.at(static_cast<std::size_t>(Index)).Item.get(); }
  int IndexOf(const std::string& Name) const;  // letter case ignored; -1 when absent
  // False (and the prototype dropped) when the name is present.
  bool Add(const std::string& Name, std::unique_ptr<TScannerCriteriaItem> Prototype);

private:
  struct TEntry {
    std::string Name;
    std::unique_ptr<TScannerCriteriaItem> Item;
  };
  std::vector<TEntry> Items_;
};

struct TScannerCategory {
  std::string Name;
  std::unique_ptr<TScannerCategoryItems> Items;
};

class TScannerRegistry {
public:
  // A name already present in the category keeps its first prototype.
  void RegisterItem(const std::string& Category, const std::string& ItemName,
                    std::unique_ptr<TScannerCriteriaItem> Prototype);
  // A clone of the prototype whose category and name equal the texts
  // exactly; nullptr when none.
  std::unique_ptr<TScannerCriteriaItem> FindItem(const std::string& Category, const std::string& ItemName) const;
  // In registration order (after MoveIndicatorsLast).
  const std::vector<TScannerCategory>& GetCategories() const { return Categories_; }
  // Letter case ignored; nullptr for an unknown category.
  const TScannerCategoryItems* GetCategoryItems(const std::string& Category) const;
  int CountCategoryItems(const std::string& Category, bool ExcludeAbc) const;
  void MoveIndicatorsLast();

private:
  std::vector<TScannerCategory> Categories_;
};

// The registry every kind registers in, and the one the fundamental kinds
// register a second prototype in; each made on first use, kept to the end.
TScannerRegistry& ScannerRegistry();
TScannerRegistry& FallbackScannerRegistry();

}  // namespace mivo
