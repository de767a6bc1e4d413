#include "core/VKTDataClasses.h"

namespace mivo {

TVKTExtendedSettings::~TVKTExtendedSettings() = default;

TVKTDataDirectory::~TVKTDataDirectory() = default;

void TVKTDataDirectory::Close() {}

bool TVKTDataDirectory::IsDirectoryFor(const std::string&, const std::string&, std::uint8_t) { return false; }

TVKTDataDirectoryList::~TVKTDataDirectoryList() { Clear(); }

TVKTDataDirectory* TVKTDataDirectoryList::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)] : nullptr;
}

int TVKTDataDirectoryList::Add(TVKTDataDirectory* Directory) {
  Items_.push_back(Directory);
  return Count() - 1;
}

void TVKTDataDirectoryList::Delete(int Index) {
  TVKTDataDirectory* d = Extract(Index);
  if (OwnsObjects_) delete d;
}

TVKTDataDirectory* TVKTDataDirectoryList::Extract(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  TVKTDataDirectory* d = Items_[static_cast<std::size_t>(Index)];
  Items_.erase(Items_.begin() + Index);
  return d;
}

void TVKTDataDirectoryList::Clear() {
  // Last first, as the directories were opened.
  while (!Items_.empty()) Delete(Count() - 1);
}

int TVKTDataDirectoryList::FindDirectory(const std::string& Group, const std::string& Exchange,
                                         std::uint8_t Period) const {
  for (int i = 0; i < Count(); ++i)
    if (Items_[static_cast<std::size_t>(i)]->IsDirectoryFor(Group, Exchange, Period)) return i;
  return -1;
}

TVKTDataFormat::TVKTDataFormat() = default;

TVKTDataFormat::~TVKTDataFormat() = default;

}  // namespace mivo
