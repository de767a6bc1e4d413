#pragma once
// Named option filters: up to eight criteria an option contract must meet to
// be shown or combined, the process-wide list the user keeps in
// "OptionFilters.dat", the pass rule, and the observers (open filter frames)
// that hear of changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ObserverSubjectInterfaces.h"

namespace mivo {

class TObjectFilerObject;
class TOptionBase;

enum TOperatorType : std::uint8_t { otEquals = 0, otGreaterThan = 1, otLessThan = 2, otWithin = 3 };
enum TDateType : std::uint8_t { dtAll = 0, dtBetween = 1, dtNext = 2, dtAfter = 3, dtMonths = 4 };

// The enumeration names; an unknown name gives an out-of-range byte (255).
const char* OperatorTypeName(TOperatorType value);
const char* DateTypeName(TDateType value);
std::uint8_t OperatorTypeOfName(const std::string& name);
std::uint8_t DateTypeOfName(const std::string& name);

struct TFilterCriterion {
  bool Active = false;
  std::uint8_t Operator = otEquals;  // may hold an unknown value read from a damaged file
  double Value = 0;
};

struct TFilterMonth {
  std::int32_t Month = 0;
  std::int32_t Year = 0;
};

inline constexpr int kFilterCriteriaCount = 8;

class TOptionFilter {
public:
  TOptionFilter();
  virtual ~TOptionFilter() = default;

  // Name, criteria and the month counts; nullptr empties the name only.
  void Assign(const TOptionFilter* Source);
  virtual void LoadFromObject(TObjectFilerObject& Object);
  virtual void SaveToObject(TObjectFilerObject& Object) const;

  std::uint8_t DateType = dtAll;
  std::vector<TFilterMonth> Months;  // accepted under dtMonths; not stored
  std::string Name;
  std::vector<TFilterCriterion> Criteria;  // always eight
  std::int32_t MonthsAfter = 0;
  std::int32_t MonthsNext = 0;
  std::string PreviousName;  // the editor's, not stored
};

// A plain drop-down and menu the window layer mirrors into its controls.
struct TFilterComboBox {
  std::vector<std::string> Items;
  int ItemIndex = -1;
};
using TFilterMenuClick = std::function<void(void* Target, const std::string& Caption)>;
struct TFilterMenuItem {
  std::string Caption;
  std::function<void()> OnClick;
};

class TOptionFilterList : public ISubject {
public:
  explicit TOptionFilterList(std::string FileName);
  ~TOptionFilterList() override = default;
  TOptionFilterList(const TOptionFilterList&) = delete;
  TOptionFilterList& operator=(const TOptionFilterList&) = delete;

  // The whole file; a missing file or one of another type leaves the list empty.
  virtual void Load();
  virtual void Save() const;

  int Count() const { return static_cast<int>(Items_.size()); }
  int Add(std::unique_ptr<TOptionFilter> Filter);
  TOptionFilter* GetFilter(int Index) const;  // nullptr out of range
  void Delete(int Index);
  void Clear() { Items_.clear(); }
  // The first filter of that name ignoring case; -1.
  int IndexOfName(const std::string& Name) const;
  void Sort();  // CompareFilterNames
  void FillComboBox(TFilterComboBox& Combo, const std::string& Name) const;
  void BuildMenu(std::vector<TFilterMenuItem>& Menu, const TFilterMenuClick& OnClick, void* Target) const;
  const std::string& FileName() const { return FileName_; }

  // No reference counting: the list lives to program end.
  std::int32_t AddRef() { return -1; }
  std::int32_t Release() { return -1; }
  void Update(std::int32_t, const std::string&) override {}
  // Last attached first; one observer that raises does not stop the rest.
  void Notify(std::int32_t Kind, const std::string& Data) override;
  void Attach(IObserver* Observer) override;
  void Detach(IObserver* Observer) override;
  const std::vector<IObserver*>& Observers() const { return Observers_.Items(); }

private:
  std::string FileName_;
  std::vector<std::unique_ptr<TOptionFilter>> Items_;
  TObserverList Observers_;
};

// Ignoring case; negative when A sorts first.
int CompareFilterNames(const TOptionFilter& A, const TOptionFilter& B);

// The program's list over "OptionFilters.dat" in the program folder, loaded
// on first use.
TOptionFilterList& OptionFilterList();
void FreeOptionFilterList();

class TOptionFilterFunctions {
public:
  // Exact, case-sensitive name; nullptr.
  static TOptionFilter* FindFilter(const std::string& Name);
  static bool OptionPassesFilter(const TOptionBase& Option, const TOptionFilter* Filter, double UnderlyingPrice);
};

}  // namespace mivo
