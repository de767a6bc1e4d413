#include "options/OptionFilters.h"

#include <algorithm>
#include <cmath>

#include "base/DateTime.h"
#include "base/Formatting.h"
#include "core/ObjectFilers.h"
#include "options/OptionChain.h"
#include "platform/FileLookup.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

constexpr const char* kOperatorNames[] = {"otEquals", "otGreaterThan", "otLessThan", "otWithin"};
constexpr const char* kDateTypeNames[] = {"dtAll", "dtBetween", "dtNext", "dtAfter", "dtMonths"};
constexpr std::uint8_t kUnknownName = 255;
constexpr const char* kFileType = "OptionFilterListFile";

template <std::size_t N>
std::uint8_t IndexOfEnumName(const char* const (&names)[N], const std::string& name) {
  for (std::size_t i = 0; i < N; ++i)
    if (SameText(names[i], name)) return static_cast<std::uint8_t>(i);
  return kUnknownName;
}

// Today plus whole calendar months, the day clamped to a shorter month.
double TodayPlusMonths(int months) { return DateOf(IncMonth(Today(), months)); }

bool Holds(std::uint8_t op, double value, double bound) {
  switch (op) {
    case otEquals: return value == bound;
    case otGreaterThan: return value > bound;
    case otLessThan: return value < bound;
    default: return false;  // an operator this criterion does not evaluate fails
  }
}

std::unique_ptr<TOptionFilterList> gFilterList;

}  // namespace

const char* OperatorTypeName(TOperatorType value) { return value <= otWithin ? kOperatorNames[value] : ""; }
const char* DateTypeName(TDateType value) { return value <= dtMonths ? kDateTypeNames[value] : ""; }
std::uint8_t OperatorTypeOfName(const std::string& name) { return IndexOfEnumName(kOperatorNames, name); }
std::uint8_t DateTypeOfName(const std::string& name) { return IndexOfEnumName(kDateTypeNames, name); }

// ---------------------------------------------------------------------------

TOptionFilter::TOptionFilter() : Criteria(kFilterCriteriaCount) {
  const double today = DateOf(Today());
  Criteria[0].Value = today;
  Criteria[1].Value = today;
}

void TOptionFilter::Assign(const TOptionFilter* Source) {
  if (!Source) {
    Name.clear();
    return;
  }
  Name = Source->Name;
  Criteria = Source->Criteria;
  MonthsAfter = Source->MonthsAfter;
  MonthsNext = Source->MonthsNext;
}

void TOptionFilter::SaveToObject(TObjectFilerObject& Object) const {
  try {
    Object.WriteString("FilterName", Name);
    auto filter = std::make_unique<TObjectFilerObject>("Filter");
    TObjectFilerObject& f = *filter;
    Object.Objects().Add(std::move(filter));
    f.WriteString("DateType", DateTypeName(static_cast<TDateType>(DateType)));
    f.WriteInteger("MonthsAfter", MonthsAfter);
    f.WriteInteger("MonthsNext", MonthsNext);
    for (int i = 0; i < kFilterCriteriaCount && i < static_cast<int>(Criteria.size()); ++i) {
      auto part = std::make_unique<TObjectFilerObject>("Part");
      part->WriteInteger("FilterIndex", i);
      part->WriteString("Operator", OperatorTypeName(static_cast<TOperatorType>(Criteria[i].Operator)));
      part->WriteBoolean("Active", Criteria[i].Active);
      part->WriteFloat("Value", Criteria[i].Value);
      f.Objects().Add(std::move(part));
    }
  } catch (...) {
    // What was written stays.
  }
}

void TOptionFilter::LoadFromObject(TObjectFilerObject& Object) {
  try {
    Name = Object.ReadString("FilterName", "Filter Name");
    TObjectFilerObject& f = *Object.GetObject("Filter");
    DateType = DateTypeOfName(f.ReadString("DateType", "dtAll"));
    MonthsAfter = f.ReadInteger("MonthsAfter", 12);
    MonthsNext = f.ReadInteger("MonthsNext", 12);
    for (int i = 0; i < f.Objects().Count(); ++i) {
      TObjectFilerObject& part = *f.Objects().GetItem(i);
      const std::int32_t index = part.ReadInteger("FilterIndex", -1);
      if (index < 0 || index >= kFilterCriteriaCount) continue;
      TFilterCriterion& c = Criteria[static_cast<std::size_t>(index)];
      c.Operator = OperatorTypeOfName(part.ReadString("Operator", ""));
      c.Active = part.ReadBoolean("Active", false);
      c.Value = part.ReadFloat("Value", 0);
    }
    // The expiry bounds always follow today, whatever was stored.
    Criteria[0].Value = TodayPlusMonths(MonthsNext);
    Criteria[1].Value = TodayPlusMonths(MonthsAfter);
  } catch (...) {
    // What was read stays.
  }
}

// ---------------------------------------------------------------------------

TOptionFilterList::TOptionFilterList(std::string FileName) : FileName_(std::move(FileName)) {}

void TOptionFilterList::Load() {
  Items_.clear();
  TObjectFiler filer;
  filer.LoadFromFile(FileName_);
  if (filer.FileType() != kFileType) return;
  for (int i = 0; i < filer.Objects().Count(); ++i) {
    TObjectFilerObject* o = filer.Objects().GetItem(i);
    if (!SameText(o->Name(), "OptionFilter")) continue;
    auto filter = std::make_unique<TOptionFilter>();
    filter->LoadFromObject(*o);
    Items_.push_back(std::move(filter));
  }
}

void TOptionFilterList::Save() const {
  TObjectFiler filer;
  filer.SetFileType(kFileType);
  filer.SetVersion(1.0);
  for (const auto& f : Items_) {
    auto o = std::make_unique<TObjectFilerObject>("OptionFilter");
    f->SaveToObject(*o);
    filer.Objects().Add(std::move(o));
  }
  filer.SaveToFile(FileName_);
}

int TOptionFilterList::Add(std::unique_ptr<TOptionFilter> Filter) {
  Items_.push_back(std::move(Filter));
  return Count() - 1;
}

TOptionFilter* TOptionFilterList::GetFilter(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

void TOptionFilterList::Delete(int Index) {
  if (Index >= 0 && Index < Count()) Items_.erase(Items_.begin() + Index);
}

int TOptionFilterList::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items_[static_cast<std::size_t>(i)]->Name, Name)) return i;
  return -1;
}

void TOptionFilterList::Sort() {
  std::stable_sort(Items_.begin(), Items_.end(),
                   [](const auto& a, const auto& b) { return CompareFilterNames(*a, *b) < 0; });
}

void TOptionFilterList::FillComboBox(TFilterComboBox& Combo, const std::string& Name) const {
  Combo.Items.clear();
  for (const auto& f : Items_) Combo.Items.push_back(f->Name);
  Combo.ItemIndex = IndexOfName(Name);
}

void TOptionFilterList::BuildMenu(std::vector<TFilterMenuItem>& Menu, const TFilterMenuClick& OnClick,
                                  void* Target) const {
  Menu.clear();
  const auto add = [&](const std::string& caption) {
    TFilterMenuItem item;
    item.Caption = caption;
    if (OnClick) item.OnClick = [OnClick, Target, caption] { OnClick(Target, caption); };
    Menu.push_back(std::move(item));
  };
  add("No Filter Set");
  add("-");
  for (const auto& f : Items_) add(f->Name);
}

void TOptionFilterList::Notify(std::int32_t Kind, const std::string& Data) { Observers_.Notify(Kind, Data, true); }

void TOptionFilterList::Attach(IObserver* Observer) { Observers_.Attach(Observer, true); }

void TOptionFilterList::Detach(IObserver* Observer) { Observers_.Detach(Observer); }

int CompareFilterNames(const TOptionFilter& A, const TOptionFilter& B) { return CompareText(A.Name, B.Name); }

TOptionFilterList& OptionFilterList() {
  if (!gFilterList) {
    TMIVOKelvarnSettings* settings = KelvarnSettings();
    const std::string folder = settings ? settings->ProgramFolder() : std::string();
    auto list = std::make_unique<TOptionFilterList>(platform::ResolvePath(folder, "OptionFilters.dat").string());
    list->Load();
    gFilterList = std::move(list);
  }
  return *gFilterList;
}

void FreeOptionFilterList() { gFilterList.reset(); }

// ---------------------------------------------------------------------------

TOptionFilter* TOptionFilterFunctions::FindFilter(const std::string& Name) {
  TOptionFilterList& list = OptionFilterList();
  for (int i = 0; i < list.Count(); ++i)
    if (list.GetFilter(i)->Name == Name) return list.GetFilter(i);
  return nullptr;
}

bool TOptionFilterFunctions::OptionPassesFilter(const TOptionBase& Option, const TOptionFilter* Filter,
                                                double UnderlyingPrice) {
  if (!Filter || Filter->Name.empty()) return true;
  const auto& c = Filter->Criteria;
  if (c.size() < kFilterCriteriaCount) return true;
  const double values[4] = {Option.Last, Option.Volatility, static_cast<double>(Option.Volume),
                            static_cast<double>(Option.OpenInterest)};
  for (int i = 2; i <= 5; ++i)
    if (c[i].Active && !Holds(c[i].Operator, values[i - 2], c[i].Value)) return false;
  if (c[6].Active) {
    if (c[6].Operator == otWithin) {
      // Without an underlying price nothing is near the money.
      if (UnderlyingPrice == 0) return false;
      if (!(std::fabs(UnderlyingPrice - Option.Strike) / UnderlyingPrice < c[6].Value)) return false;
    } else if (!Holds(c[6].Operator, Option.Strike, c[6].Value)) {
      return false;
    }
  }
  if (c[7].Active && !(c[7].Operator == otWithin && Option.GetDaysSinceLastTrade() <= c[7].Value)) return false;
  const std::int32_t expiry = Option.GetExpiryDate();
  if (Filter->DateType == dtMonths) {
    int year = 0, month = 0, day = 0;
    DecodeDate(expiry, year, month, day);
    for (const TFilterMonth& m : Filter->Months)
      if (m.Month == month && m.Year == year) return true;
    return false;
  }
  if (c[0].Active && !(c[0].Operator == otLessThan && expiry < c[0].Value)) return false;
  if (c[1].Active && !(c[1].Operator == otGreaterThan && expiry > c[1].Value)) return false;
  return true;
}

}  // namespace mivo
