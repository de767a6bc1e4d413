#pragma once
// Alert definitions and activated alerts, their owning lists and the two
// ".mal" files they live in (in the user's data folder).
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/ObjectFilers.h"
#include "core/SymbolListUnit.h"
#include "scanner/ScannerItems.h"

namespace mivo {

// One alert definition: a criterion that is tested on a security's latest prices.
class TAlert {
public:
  virtual ~TAlert() = default;
  void SetSymbol(const TSymbolRec& Record) { Symbol = Record; }
  virtual void LoadFromObject(const TObjectFilerObject& Object);
  virtual void SaveToObject(TObjectFilerObject& Object) const;

  bool Active = true;
  TSymbolRec Symbol;
  std::unique_ptr<TScannerCriteriaItem> ScannerItem;
};

// One alert that fired, with the date of the price record it fired on.
class TActivatedAlert {
public:
  virtual ~TActivatedAlert() = default;
  void SetSymbol(const TSymbolRec& Record) { Symbol = Record; }
  virtual void LoadFromObject(const TObjectFilerObject& Object);
  virtual void SaveToObject(TObjectFilerObject& Object) const;

  TSymbolRec Symbol;
  std::unique_ptr<TScannerCriteriaItem> ScannerItem;
  TDateTime DateActivated = 0;
};

// What both lists share: entries in order, and the stored objects whose
// criterion could not be rebuilt, kept so a save does not lose them.
template <class T>
class TAlertFileList {
public:
  virtual ~TAlertFileList() = default;
  int Count() const { return static_cast<int>(Items_.size()); }
  T* GetItem(int Index) const { return Items_.at(static_cast<std::size_t>(Index)).get(); }
  int Add(std::unique_ptr<T> Item) {
    Items_.push_back(std::move(Item));
    return Count() - 1;
  }
  void Insert(int Index, std::unique_ptr<T> Item) { Items_.insert(Items_.begin() + Index, std::move(Item)); }
  void Delete(int Index) { Items_.erase(Items_.begin() + Index); }
  void Clear() { Items_.clear(); }
  // Objects of the file that are not listed (their criterion is not registered).
  int KeptCount() const { return static_cast<int>(Kept_.size()); }

  // A missing file leaves the list empty. After a read error the entries read
  // before it stay, and the next save first keeps a copy of the old file.
  virtual void LoadFromFile();
  // Raises when the file cannot be written.
  virtual void SaveToFile();
  // Where the list lives; tests and callers may point it elsewhere.
  std::string FileName;

protected:
  TAlertFileList(const char* ObjectName, const char* File);

private:
  const char* ObjectName_;
  std::vector<std::unique_ptr<T>> Items_;
  std::vector<std::unique_ptr<TObjectFilerObject>> Kept_;
  bool Damaged_ = false;
};

class TAlertList : public TAlertFileList<TAlert> {
public:
  TAlertList();
};

class TActivatedAlertList : public TAlertFileList<TActivatedAlert> {
public:
  TActivatedAlertList();
};

inline constexpr const char* kAlertListingFile = "AlertListing.mal";
inline constexpr const char* kActivatedAlertsFile = "ActivatedAlerts.mal";

// The item a "ScannerItem" child names, read from it; nullptr when no
// registry knows its category and name.
std::unique_ptr<TScannerCriteriaItem> ReadAlertScannerItem(const TObjectFilerObject& Child);

}  // namespace mivo
