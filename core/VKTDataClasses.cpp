#include "core/VKTDataClasses.h"

#include "base/Formatting.h"

namespace mivo {

const char* const DataPeriodNames[kDataPeriodCount] = {"Tick",   "Minute",  "Daily",   "Weekly",
                                                       "Monthly", "Yearly", "Unknown", "Snapshot"};

const char* const VKTStandardFieldNames[kVKTStandardFieldCount] = {
    "Data Date", "Open",      "High",          "Low",           "Close",          "Bid",
    "Ask",       "Volume",    "Open Interest", "Occurrence",    "LastTraded",     "NumBuyers",
    "NumSellers", "CumSalesValue", "IntrinsicValue", "TimeValue", "MarginValue"};

std::string DataPeriodName(std::uint8_t Period) {
  const int p = Period & 0x7F;
  return p < kDataPeriodCount ? DataPeriodNames[p] : DataPeriodNames[kPeriodUnknown];
}

std::uint8_t DataPeriodFromName(const std::string& Name) {
  for (int i = 0; i < kDataPeriodCount; ++i)
    if (SameText(Name, DataPeriodNames[i])) return static_cast<std::uint8_t>(i);
  return kPeriodUnknown;
}

int FieldTypeWidth(std::uint8_t FieldType) {
  switch (FieldType) {
    case 0:
    case 1:
      return 1;
    case 2:
      return 4;
    case 3:
    case 4:
    case 5:
      return 8;
    default:
      return 0;
  }
}

TVKTNewSecurityData DefaultNewSecurityData(const std::string& Symbol) {
  TVKTNewSecurityData d;
  d.Symbol = d.Description = Symbol;
  d.Exchange = d.Instrument = d.Country = d.Class = d.RootSymbol = d.SubClass = d.Classification = "Unknown";
  d.Occurrence = 0;
  d.Period = kPeriodDaily;
  return d;
}

// --- settings -------------------------------------------------------------------

TVKTExtendedSettings::~TVKTExtendedSettings() = default;

// --- security list ----------------------------------------------------------------

TVKTSecurityList::~TVKTSecurityList() { Clear(); }

TVKTSecurity* TVKTSecurityList::Items(int Index) const {
  CheckListIndex(Index, Count());
  return Items_[static_cast<std::size_t>(Index)];
}

int TVKTSecurityList::Add(TVKTSecurity* Security) {
  Items_.push_back(Security);
  return Count() - 1;
}

void TVKTSecurityList::Put(int Index, TVKTSecurity* Security) {
  CheckListIndex(Index, Count());
  TVKTSecurity*& slot = Items_[static_cast<std::size_t>(Index)];
  if (slot == Security) return;
  TVKTSecurity* old = slot;
  slot = Security;
  delete old;
}

int TVKTSecurityList::IndexOf(const TVKTSecurity* Security) const {
  for (std::size_t i = 0; i < Items_.size(); ++i)
    if (Items_[i] == Security) return static_cast<int>(i);
  return -1;
}

void TVKTSecurityList::Delete(int Index) {
  CheckListIndex(Index, Count());
  TVKTSecurity* gone = Items_[static_cast<std::size_t>(Index)];
  Items_.erase(Items_.begin() + Index);
  delete gone;
}

void TVKTSecurityList::Clear() {
  std::vector<TVKTSecurity*> items;
  items.swap(Items_);
  for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
}

// --- directory --------------------------------------------------------------------

TVKTDataDirectory::TVKTDataDirectory() {
  for (auto& f : StandardFields_) f = -1;
}

TVKTDataDirectory::~TVKTDataDirectory() = default;

TVKTWriteBatch::~TVKTWriteBatch() = default;

double TVKTDataDirectory::Analyse(int, bool*, double, double, double, TVKTAnalyseProgress, void*) { return 0; }

void TVKTDataDirectory::Rebuild(const std::string&, bool*, double, double, TVKTRebuildProgress, void*) {}

int TVKTDataDirectory::GetSecurityCount() { return Securities_.Count(); }

std::string TVKTDataDirectory::GetPath() { return Path_; }

int TVKTDataDirectory::GetFieldCount() { return 0; }

bool TVKTDataDirectory::IsOpen() { return Opened_; }

TVKTSecurity* TVKTDataDirectory::FindSecurity(const std::string& Symbol) {
  const int i = IndexOfSecurity(Symbol, std::string(), kPeriodDaily, 0, std::string());
  return i < 0 ? nullptr : GetSecurity(i);
}

TVKTSecurity* TVKTDataDirectory::GetSecurity(int Index) {
  if (Index < 0 || Index >= Securities_.Count()) return nullptr;
  return Securities_.Items(Index);
}

void TVKTDataDirectory::SetPath(const std::string& Path) {
  Path_ = Path;
  if (Path_.empty() || (Path_.back() != '/' && Path_.back() != '\\')) Path_ += '/';
  // The last three folder names: period, instrument group, exchange.
  std::vector<std::string> parts;
  std::string cur;
  for (char c : Path_) {
    if (c == '/' || c == '\\') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  const std::size_t n = parts.size();
  Exchange_ = n >= 1 ? parts[n - 1] : std::string();
  Group_ = n >= 2 ? parts[n - 2] : std::string();
  Period_ = n >= 3 ? DataPeriodFromName(parts[n - 3]) : kPeriodUnknown;
}

int TVKTDataDirectory::RequestBySymbol(const std::string& Symbol, int Value) {
  const int i = IndexOfSecurity(Symbol, std::string(), kPeriodDaily, 0, std::string());
  if (i < 0) throw Exception("Symbol Not Found");
  return Securities_.Items(i)->Reserved35(Value);
}

void TVKTDataDirectory::ReplaceSecurity(int Index, TVKTSecurity* Security) {
  if (Index >= 0 && Index < Securities_.Count()) Securities_.Put(Index, Security);
}

std::uint8_t TVKTDataDirectory::GetVersion() { return 1; }

void TVKTDataDirectory::Close() { Securities_.Clear(); }

void TVKTDataDirectory::CloseSecurities() {
  for (int i = Securities_.Count() - 1; i >= 0; --i) Securities_.Items(i)->Release();
}

int TVKTDataDirectory::IndexOfSecurity(const std::string& Symbol, const std::string& Exchange, std::uint8_t Period,
                                       std::int32_t, const std::string&) {
  for (int i = 0; i < Securities_.Count(); ++i) {
    TVKTSecurity* s = Securities_.Items(i);
    if (!SameText(s->GetSymbol(), Symbol)) continue;
    if (!Exchange.empty() && s->GetExchange() != Exchange) continue;
    if (s->GetPeriod() != Period) continue;
    return i;
  }
  return -1;
}

bool TVKTDataDirectory::IsDirectoryFor(const std::string&, const std::string&, std::uint8_t) { return false; }

bool TVKTDataDirectory::NeedsUpgrade() { return false; }

bool TVKTDataDirectory::HasSpaceForUpgrade(TVKTFieldProvider, void*) { return false; }

bool TVKTDataDirectory::Upgrade(TVKTFieldProvider, void*, TVKTUpgradeProgress, void*) { return false; }

// --- security ----------------------------------------------------------------------

TVKTSecurity::TVKTSecurity() = default;

TVKTSecurity::~TVKTSecurity() = default;

double TVKTSecurity::GetValue(int) { return 0; }

double TVKTSecurity::GetValueByName(const std::string&) { return 0; }

std::string TVKTSecurity::GetFieldName(int) { return std::string(); }

int TVKTSecurity::IndexOfField(const std::string&) { return 0; }

std::int32_t TVKTSecurity::GetOccurrence() { return 0; }

TVKTDataDirectory* TVKTSecurity::GetDirectory() { return Directory_; }

void TVKTSecurity::Save(int Value1, int Value2) {
  if (Directory_) Directory_->SaveSecurity(this, Value1, Value2);
}

void TVKTSecurity::SetOccurrence(std::int32_t) {}

void TVKTSecurity::SetDirectory(TVKTDataDirectory* Directory) { Directory_ = Directory; }

int TVKTSecurity::Reserved35(int) { return 0; }

void TVKTSecurity::Release() {}

void TVKTSecurity::Changed() { Notify(kNotifyPricesChanged, std::string()); }

bool TVKTSecurity::LocateOnOrBefore(TDateTime) { return false; }

int TVKTSecurity::FillSeriesDataRange(TSeriesData&, TDateTime, TDateTime) { return 0; }

// --- directory list ------------------------------------------------------------------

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

// --- format -------------------------------------------------------------------------

TVKTDataFormat::TVKTDataFormat() = default;

TVKTDataFormat::~TVKTDataFormat() = default;

std::string TVKTDataFormat::GetIndexFileName() { return std::string(); }

int TVKTDataFormat::AddNewSecurity(const std::string&, TVKTDataDirectoryList&, const TVKTNewSecurityData&,
                                   const TVKTPriceDataRecordArray&) {
  return -1;
}

double TVKTDataFormat::AnalyseDirectories(TVKTDataDirectoryList& Directories, bool* Cancel,
                                          TVKTAnalyseProgress Progress, void* ProgressData) {
  const int n = Directories.Count();
  if (n == 0) return 0;  // no directories: nothing fragmented
  const double share = 100.0 / n;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    if (TVKTDataDirectory* d = Directories.GetItem(i))
      sum += d->Analyse(n, Cancel, sum, share * i + share, share * i, Progress, ProgressData);
  }
  return sum / n;
}

void TVKTDataFormat::RebuildDirectories(TVKTDataDirectoryList& Directories, const std::string& ScratchFolder,
                                        bool* Cancel, TVKTRebuildProgress Progress, void* ProgressData) {
  const int n = Directories.Count();
  if (n == 0) return;
  const double share = 100.0 / n;
  for (int i = 0; i < n; ++i)
    if (TVKTDataDirectory* d = Directories.GetItem(i))
      d->Rebuild(ScratchFolder, Cancel, share * i + share, share * i, Progress, ProgressData);
}

void TVKTDataFormat::EditExtendedSettings(TVKTExtendedSettings*) {}

TVKTDataDirectory* TVKTDataFormat::CreateDirectory() { return nullptr; }

void TVKTDataFormat::LoadDirectories(const std::string&, TVKTDataDirectoryList&, TVKTFoundDirectoryProc, void*) {}

}  // namespace mivo
