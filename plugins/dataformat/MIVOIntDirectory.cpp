#include "plugins/dataformat/MIVOIntDirectory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "base/Formatting.h"
#include "base/TextCodec.h"
#include "plugins/dataformat/MIVOFileUtils.h"
#include "plugins/dataformat/MIVOIntFormat.h"

namespace mivo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexFile = "mexdex.dat";
constexpr const char* kDataFile = "mexdat.dat";

// Text into a fixed area of the file: Windows-1252, cut to `chars`, zero-filled behind.
void PutText(char* area, std::size_t areaSize, std::size_t chars, const std::string& text) {
  const std::string bytes = Utf8ToCp1252(text);
  std::memset(area, 0, areaSize);
  std::memcpy(area, bytes.data(), std::min(bytes.size(), std::min(chars, areaSize)));
}

std::string GetText(const char* area, std::size_t areaSize) {
  std::size_t n = 0;
  while (n < areaSize && area[n] != 0) ++n;
  return Cp1252ToUtf8(std::string_view(area, n));
}

// The form a text takes in a 21-character area, for comparisons with stored texts.
std::string StoredForm(const std::string& text) {
  char area[kMIVOTextSize];
  PutText(area, sizeof area, kMIVOTextSize, text);
  return GetText(area, sizeof area);
}

std::int64_t TruncToInt64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

std::vector<TMIVODirectory*>& RegisterList() {
  // Never freed: it must outlive every static that frees directories at unload.
  static auto* list = new std::vector<TMIVODirectory*>();
  return *list;
}

std::int64_t FileSizeOrZero(const std::string& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

bool Exists(const std::string& file) {
  std::error_code ec;
  return fs::exists(file, ec);
}

bool PlainRename(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

TMIVODirectory::TRenameFunction gRename = &PlainRename;

bool RenameFile(const std::string& from, const std::string& to) { return gRename(from, to); }

void RemoveQuietly(const std::string& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

std::string WithSeparator(const std::string& path) {
  if (path.empty() || path.back() == '/') return path;
  return path + '/';
}

}  // namespace

// --- field values ---------------------------------------------------------------------

void EncodeFieldValue(std::uint8_t Type, double Value, std::uint8_t* Bytes) {
  switch (Type) {
    case 0:
    case 1:
      Bytes[0] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(TruncToInt64(Value)));
      break;
    case 2: {
      std::int64_t t = TruncToInt64(Value);
      if (Value - static_cast<double>(t) > 0 && t < std::numeric_limits<std::int64_t>::max()) ++t;
      const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(t)));
      std::memcpy(Bytes, &v, 4);
      break;
    }
    case 3:
    case 4:
      std::memcpy(Bytes, &Value, 8);
      break;
    case 5: {
      // Nearest, halves to even (the default rounding mode).
      const std::int64_t v = TruncToInt64(std::nearbyint(Value));
      std::memcpy(Bytes, &v, 8);
      break;
    }
    default:
      break;
  }
}

double DecodeFieldValue(std::uint8_t Type, const std::uint8_t* Bytes) {
  switch (Type) {
    case 0:
    case 1:
      return Bytes[0];
    case 2: {
      std::int32_t v;
      std::memcpy(&v, Bytes, 4);
      return v;
    }
    case 3:
    case 4: {
      double v;
      std::memcpy(&v, Bytes, 8);
      return v;
    }
    case 5: {
      std::int64_t v;
      std::memcpy(&v, Bytes, 8);
      return static_cast<double>(v);
    }
    default:
      return 0;
  }
}

// --- directory -------------------------------------------------------------------------

TMIVODirectory::TMIVODirectory() {
  std::memset(&Header_, 0, sizeof Header_);
  Header_.Version = kMIVOVersion;
  RegisterList().push_back(this);
}

TMIVODirectory::~TMIVODirectory() {
  try {
    Close();
  } catch (...) {
  }
  FreeFiles();
  auto& reg = RegisterList();
  reg.erase(std::remove(reg.begin(), reg.end(), this), reg.end());
}

TMIVODirectory::TRenameFunction TMIVODirectory::SetRenameFunction(TRenameFunction Function) {
  TRenameFunction old = gRename;
  gRename = Function ? Function : &PlainRename;
  return old;
}

const std::vector<TMIVODirectory*>& TMIVODirectory::Register() { return RegisterList(); }

void TMIVODirectory::FreeRegistered() {
  auto& reg = RegisterList();
  while (!reg.empty()) {
    TMIVODirectory* d = reg.back();
    try {
      delete d;
    } catch (...) {
    }
    if (!reg.empty() && reg.back() == d) reg.pop_back();
  }
}

std::string TMIVODirectory::GetFormatName() { return "MIVO Int"; }

int TMIVODirectory::GetFieldCount() { return static_cast<int>(FieldList_.size()); }

std::uint8_t TMIVODirectory::GetVersion() { return Header_.Version; }

void TMIVODirectory::SetPath(const std::string& Path) {
  TVKTDataDirectory::SetPath(Path);
  IndexFileName_ = Path_ + kIndexFile;
  DataFileName_ = Path_ + kDataFile;
}

std::string TMIVODirectory::GetExchange() const { return GetText(Header_.Exchange, sizeof Header_.Exchange); }

std::string TMIVODirectory::GetInstrument() const { return GetText(Header_.Instrument, sizeof Header_.Instrument); }

void TMIVODirectory::SetExchange(const std::string& Text) {
  PutText(Header_.Exchange, sizeof Header_.Exchange, kMIVOTextSize, Text);
}

void TMIVODirectory::SetInstrument(const std::string& Text) {
  PutText(Header_.Instrument, sizeof Header_.Instrument, kMIVOTextSize, Text);
}

int TMIVODirectory::IndexOfStandardField(int StandardIndex) const {
  return StandardIndex >= 0 && StandardIndex < kVKTStandardFieldCount ? StandardFields_[StandardIndex] : -1;
}

void TMIVODirectory::SetFields(const TVKTFieldRecordArray& Fields) {
  std::vector<std::string> names;
  std::vector<std::uint8_t> types;
  for (const auto& f : Fields) {
    names.push_back(f.FieldName);
    types.push_back(f.FieldType);
  }
  SetFieldDefs(names, types);
}

void TMIVODirectory::SetFieldDefs(const std::vector<std::string>& Names, const std::vector<std::uint8_t>& Types) {
  // The header has room for 50 fields of 49 characters.
  const std::size_t count = std::min<std::size_t>(std::min(Names.size(), Types.size()), kMIVOMaxFields);
  Header_.FieldCount = static_cast<std::uint8_t>(count);
  std::memset(Header_.FieldNames, 0, sizeof Header_.FieldNames);
  std::memset(Header_.FieldTypes, 0, sizeof Header_.FieldTypes);
  for (std::size_t i = 0; i < count; ++i) {
    PutText(Header_.FieldNames[i], kMIVOFieldNameSize, kMIVOFieldNameSize - 1, Names[i]);
    Header_.FieldTypes[i] = Types[i];
  }
  RebuildLayout();
}

void TMIVODirectory::RebuildLayout() {
  FieldList_.clear();
  Fields_.clear();
  const int count = std::min<int>(Header_.FieldCount, kMIVOMaxFields);
  int offset = 0;
  for (int i = 0; i < count; ++i) {
    TFieldDataRecord f;
    f.Name = GetText(Header_.FieldNames[i], kMIVOFieldNameSize);
    f.Type = Header_.FieldTypes[i];
    f.Width = FieldTypeWidth(f.Type);
    f.Offset = offset;
    offset += f.Width;
    Fields_.push_back(TVKTFieldRecord{f.Name, f.Type});
    FieldList_.push_back(std::move(f));
  }
  DataLength_ = offset;
  RecordLength_ = DataLength_ + kMIVORecordHeadLength;
  for (int s = 0; s < kVKTStandardFieldCount; ++s) {
    StandardFields_[s] = -1;
    for (int i = 0; i < count; ++i)
      if (FieldList_[static_cast<std::size_t>(i)].Name == VKTStandardFieldNames[s]) {
        StandardFields_[s] = i;
        break;
      }
  }
  for (int i = 0; i < Securities_.Count(); ++i)
    if (auto* s = dynamic_cast<TMIVOSecurity*>(Securities_.Items(i))) s->TakeLayout();
}

void TMIVODirectory::BindHeaderEvents(TaaRecordStream& File) {
  File.OnGetHeaderSize = [](TaaRecordStream&, int& size) { size += static_cast<int>(sizeof(TMIVOHeaderExtension)); };
  File.OnWriteHeader = [this](TaaRecordStream&, std::vector<std::uint8_t>& header, int offset) {
    Header_.Version = kMIVOVersion;
    const std::size_t room = header.size() > static_cast<std::size_t>(offset) ? header.size() - offset : 0;
    std::memcpy(header.data() + offset, &Header_, std::min(room, sizeof Header_));
  };
  File.OnReadHeader = [this](TaaRecordStream&, std::vector<std::uint8_t>& header, int offset) {
    // Never more than the extension holds, whatever the file claims.
    const std::size_t have = header.size() > static_cast<std::size_t>(offset) ? header.size() - offset : 0;
    TMIVOHeaderExtension ext;
    std::memset(&ext, 0, sizeof ext);
    std::memcpy(&ext, header.data() + offset, std::min(have, sizeof ext));
    if (ext.FieldCount > kMIVOMaxFields)
      throw Exception("mexdex.dat: not a valid index file (" + std::to_string(ext.FieldCount) +
                      " fields, at most 50): " + IndexFileName_);
    Header_ = ext;
    Header_.Period = Period_;
    RebuildLayout();
  };
}

void TMIVODirectory::OpenIndexFile() {
  if (IndexFile_) return;
  auto file = std::make_unique<TaaRecordStreamCache>(IndexFileName_, 100, kMIVOEntryLength, false);
  BindHeaderEvents(*file);
  file->Open();
  IndexFile_ = std::move(file);
}

void TMIVODirectory::OpenDataFile(int CacheMode) {
  int pages;
  switch (CacheMode) {
    case 0: pages = 1; break;
    case 1: pages = 100; break;
    case 3: pages = 1000; break;
    case 4: pages = 5000; break;
    default: pages = 200; break;
  }
  if (DataFile_) {
    DataFile_->Flush();
    DataFile_.reset();
  }
  auto file = std::make_unique<TaaRecordStreamCache>(DataFileName_, pages, RecordLength_, !Exists(DataFileName_));
  file->CheckRange = DataRangeCheck_;
  file->Open();
  DataFile_ = std::move(file);
}

TaaRecordStreamCache* TMIVODirectory::GetDataFile() {
  if (!DataFile_) OpenDataFile(0);
  return DataFile_.get();
}

void TMIVODirectory::LoadEntries() {
  Securities_.Clear();
  Entries_.clear();
  if (!Opened_) return;
  OpenIndexFile();
  const int count = IndexFile_->RecordCount();
  TMIVOEntry zero;
  std::memset(&zero, 0, sizeof zero);
  Entries_.assign(static_cast<std::size_t>(count), zero);
  for (int i = 0; i < count; ++i) IndexFile_->Read(i, &Entries_[static_cast<std::size_t>(i)]);
}

void TMIVODirectory::Open(bool CreateWhenMissing) {
  if (Opened_) return;
  if (CreateWhenMissing) {
    std::error_code ec;
    fs::create_directories(Path_, ec);
  }
  if (Exists(IndexFileName_)) {
    OpenIndexFile();
  } else if (!CreateWhenMissing) {
    return;
  } else {
    auto file = std::make_unique<TaaRecordStreamCache>(IndexFileName_, 100, kMIVOEntryLength, true);
    BindHeaderEvents(*file);
    file->Open();
    IndexFile_ = std::move(file);
  }
  Opened_ = true;
  try {
    LoadEntries();
  } catch (...) {
    Opened_ = false;
    try {
      FreeFiles();
    } catch (...) {
    }
    throw;
  }
}

void TMIVODirectory::FreeFiles() {
  // Both files go even when writing one back fails; the first failure is raised.
  std::exception_ptr failure;
  for (auto* file : {&IndexFile_, &DataFile_}) {
    if (!*file) continue;
    try {
      (*file)->Flush();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    file->reset();
  }
  if (failure) std::rethrow_exception(failure);
}

void TMIVODirectory::CloseSecurities() {
  TVKTDataDirectory::CloseSecurities();
  FreeFiles();
}

void TMIVODirectory::Close() {
  Securities_.Clear();
  if (Opened_) {
    Opened_ = false;
    CloseSecurities();
  }
}

void TMIVODirectory::AddSecurity(TVKTSecurity* Security) {
  std::unique_ptr<TVKTSecurity> owned(Security);
  if (!Opened_) throw Exception("TMIVODirectory.AddSecurity: the directory is not open: " + Path_);
  auto* s = dynamic_cast<TMIVOSecurity*>(Security);
  if (!s) throw Exception("TMIVODirectory.AddSecurity: not a MIVO Int security");
  OpenIndexFile();
  TMIVOEntry entry = s->Entry();
  const int n = IndexFile_->Add(&entry);
  s->SetEntryNumber(n);
  entry = s->Entry();
  IndexFile_->Write(n, &entry);
  s->SetDirectory(this);
  Securities_.Add(owned.release());
}

void TMIVODirectory::SaveSecurity(TVKTSecurity* Security, int, int) {
  if (!Opened_) return;
  auto* s = dynamic_cast<TMIVOSecurity*>(Security);
  if (!s) return;
  OpenIndexFile();
  TMIVOEntry entry = s->Entry();
  IndexFile_->Write(s->GetEntryNumber(), &entry);
}

int TMIVODirectory::IndexOfSecurity(const std::string& Symbol, const std::string& Exchange, std::uint8_t Period,
                                    std::int32_t Occurrence, const std::string&) {
  if (!SameText(MIVOFolderName(Exchange), Exchange_) || Period != Period_) return -1;
  const std::string symbol = StoredForm(Symbol);
  for (int i = 0; i < Securities_.Count(); ++i) {
    TVKTSecurity* s = Securities_.Items(i);
    if (SameText(s->GetSymbol(), symbol) && s->GetOccurrence() == Occurrence) return i;
  }
  for (const TMIVOEntry& e : Entries_) {
    if (e.Occurrence != Occurrence || !SameText(GetText(e.Symbol, sizeof e.Symbol), symbol)) continue;
    auto s = std::make_unique<TMIVOSecurity>();
    s->LoadFromEntry(e);
    s->SetDirectory(this);
    return Securities_.Add(s.release());
  }
  return -1;
}

bool TMIVODirectory::IsDirectoryFor(const std::string& Group, const std::string& Exchange, std::uint8_t Period) {
  return SameText(MIVOFolderName(Exchange), Exchange_) && SameText(MIVOFolderName(Group), Group_) &&
         Period == Period_;
}

void TMIVODirectory::LoadAllSecurities() {
  const std::vector<TMIVOEntry> entries = Entries_;
  for (const TMIVOEntry& e : entries) {
    const std::string symbol = GetText(e.Symbol, sizeof e.Symbol);
    if (symbol.empty()) continue;  // a slot that never held an entry
    IndexOfSecurity(symbol, Exchange_, Period_, e.Occurrence, Group_);
  }
}

void TMIVODirectory::MergeFieldTypes(const TVKTFieldRecordArray& Provided, TVKTFieldRecordArray& Merged) const {
  Merged.clear();
  for (const TVKTFieldRecord& own : Fields_) {
    TVKTFieldRecord m = own;
    for (const TVKTFieldRecord& p : Provided)
      if (p.FieldName == own.FieldName) m.FieldType = p.FieldType;
    Merged.push_back(m);
  }
}

bool TMIVODirectory::NeedsUpgrade() { return Header_.Version != kMIVOVersion; }

bool TMIVODirectory::HasSpaceForUpgrade(TVKTFieldProvider Provider, void* ProviderData) {
  const std::int64_t free = DiskFreeOfPath(Path_);
  TVKTFieldRecordArray provided, merged;
  if (Provider) Provider(ProviderData, GetInstrument(), provided);
  MergeFieldTypes(provided, merged);
  std::int64_t mergedWidth = 0, currentWidth = 0;
  for (const auto& f : merged) mergedWidth += FieldTypeWidth(f.FieldType);
  for (const auto& f : FieldList_) currentWidth += f.Width;
  std::int64_t records = 0;
  if (DataFile_)
    records = DataFile_->RecordCount();
  else if (Exists(DataFileName_))
    records = GetDataFile()->RecordCount();
  // In 64 bits: large data files overflow 32-bit sums.
  const double needed = 1.5 * static_cast<double>((mergedWidth - currentWidth) * records +
                                                   FileSizeOrZero(IndexFileName_) + FileSizeOrZero(DataFileName_));
  return free >= 0 && static_cast<double>(free) >= std::round(needed);
}

void TMIVODirectory::CopyDirectoryDefinition(TMIVODirectory& Target) const {
  Target.SetInstrument(GetInstrument());
  Target.SetExchange(GetExchange());
  Target.SetPeriod(GetPeriod());
}

void TMIVODirectory::CopySecuritiesInto(TMIVODirectory& Target, bool* Cancel, double WindowEnd, double WindowStart,
                                        TVKTRebuildProgress RebuildProgress, void* RebuildData,
                                        TVKTUpgradeProgress UpgradeProgress, void* UpgradeData, bool& Cancelled) {
  Cancelled = false;
  const int n = Securities_.Count();
  const double step = n > 0 ? (WindowEnd - WindowStart) / n : 0;
  double position = WindowStart;
  TVKTPriceDataRecordArray records;
  for (int i = 0; i < n; ++i) {
    if (Cancel && *Cancel) {
      Cancelled = true;
      return;
    }
    position += step;
    if (RebuildProgress) RebuildProgress(RebuildData, position);
    auto* old = dynamic_cast<TMIVOSecurity*>(Securities_.Items(i));
    if (!old) continue;
    auto fresh = std::make_unique<TMIVOSecurity>();
    fresh->SetSymbol(old->GetSymbol());
    fresh->SetDescription(old->GetDescription());
    fresh->SetOccurrence(old->GetOccurrence());
    TMIVOSecurity* added = fresh.get();
    Target.AddSecurity(fresh.release());
    // Straight from record to record: a price series would keep only one
    // record a day, and only its day, of a daily directory.
    old->ReadPriceRecords(records);
    added->AddRecords(records);
    if (UpgradeProgress) UpgradeProgress(UpgradeData, old->GetSymbol() + " on " + Exchange_);
  }
}

bool TMIVODirectory::SwapInFiles(const std::string& NewIndexFile, const std::string& NewDataFile) {
  const std::string dex = IndexFileName_, dat = DataFileName_;
  const std::string dexBak = Path_ + "mexdexbak", datBak = Path_ + "mexdatbak";
  // A backup left by an earlier failure may be the only copy of something: never overwrite it.
  if (Exists(dexBak) || Exists(datBak)) return false;
  const bool hadDex = Exists(dex), hadDat = Exists(dat);
  bool dexSaved = false, datSaved = false;
  auto restore = [&] {
    if (dexSaved) RenameFile(dexBak, dex);
    if (datSaved) RenameFile(datBak, dat);
  };
  if (hadDex && !(dexSaved = RenameFile(dex, dexBak))) return false;
  if (hadDat && !(datSaved = RenameFile(dat, datBak))) {
    restore();
    return false;
  }
  const bool dexIn = RenameFile(NewIndexFile, dex);
  const bool datIn = dexIn && (!Exists(NewDataFile) || RenameFile(NewDataFile, dat));
  if (dexIn && datIn) {
    RemoveQuietly(dexBak);
    RemoveQuietly(datBak);
    return true;
  }
  // Only what was put in place goes; the originals come back.
  if (dexIn) RemoveQuietly(dex);
  restore();
  return false;
}

double TMIVODirectory::Analyse(int DirectoryCount, bool* Cancel, double SumSoFar, double WindowEnd,
                               double WindowStart, TVKTAnalyseProgress Progress, void* ProgressData) {
  Close();
  OpenDataFile(1);
  TaaRecordStreamCache& file = *DataFile_;
  const int c = file.RecordCount();
  const double step = c > 0 ? (WindowEnd - WindowStart) / c : 0;
  const int n = std::max(DirectoryCount, 1);
  double position = WindowStart;
  int fragmented = 0, freeSlots = 0;
  std::vector<std::uint8_t> record(static_cast<std::size_t>(file.RecordLength()));
  for (int i = 0; i < c; ++i) {
    if (Cancel && *Cancel) {
      Close();
      FreeFiles();
      return 0;
    }
    position += step;
    if (Progress) {
      const double share = i == freeSlots ? 0 : static_cast<double>(fragmented) / (i - freeSlots) * 100;
      Progress(ProgressData, (share + SumSoFar) / n, position);
    }
    if (!file.Read(i, record.data())) {
      ++freeSlots;
      continue;
    }
    std::int32_t next;
    std::memcpy(&next, record.data(), 4);
    if (next != -1 && next != i + 1) ++fragmented;
  }
  Close();
  FreeFiles();
  // No active records: nothing is fragmented.
  return c - freeSlots > 0 ? static_cast<double>(fragmented) / (c - freeSlots) * 100 : 0;
}

void TMIVODirectory::Rebuild(const std::string& ScratchFolder, bool* Cancel, double WindowEnd, double WindowStart,
                             TVKTRebuildProgress Progress, void* ProgressData) {
  if (!Opened_) Open(false);
  if (!Opened_) return;
  const std::string scratch = WithSeparator(ScratchFolder);
  // Files left by a cancelled rebuild would be taken as the start of this one.
  RemoveQuietly(scratch + kIndexFile);
  RemoveQuietly(scratch + kDataFile);
  bool cancelled = false;
  {
    auto target = std::make_unique<TMIVODirectory>();
    target->SetPath(scratch);
    target->SetFields(Fields_);
    CopyDirectoryDefinition(*target);
    target->Open(true);
    target->GetDataFile();
    LoadAllSecurities();
    OpenDataFile(1);
    CopySecuritiesInto(*target, Cancel, WindowEnd, WindowStart, Progress, ProgressData, nullptr, nullptr, cancelled);
    target->Close();
  }
  if (cancelled) return;
  Close();
  FreeFiles();
  // Copies next to the live files first, so that the swap is a rename on one file system.
  const std::string newDex = IndexFileName_ + ".new", newDat = DataFileName_ + ".new";
  std::error_code ec1, ec2;
  fs::copy_file(scratch + kIndexFile, newDex, fs::copy_options::overwrite_existing, ec1);
  fs::copy_file(scratch + kDataFile, newDat, fs::copy_options::overwrite_existing, ec2);
  if (ec1 || ec2 || !SwapInFiles(newDex, newDat)) {
    RemoveQuietly(newDex);
    RemoveQuietly(newDat);
    throw Exception("TMIVODirectory.Rebuild: the rebuilt files could not be put in place in " + Path_ +
                    "; the directory is as it was");
  }
  RemoveQuietly(scratch + kIndexFile);
  RemoveQuietly(scratch + kDataFile);
}

bool TMIVODirectory::Upgrade(TVKTFieldProvider Provider, void* ProviderData, TVKTUpgradeProgress Progress,
                             void* ProgressData) {
  const std::string temp = Path_ + "temp/";
  if (!Opened_) Open(false);
  if (!Opened_) return true;  // no files here: nothing to upgrade
  if (!Provider) return true;
  TVKTFieldRecordArray provided, merged;
  Provider(ProviderData, GetInstrument(), provided);
  MergeFieldTypes(provided, merged);
  if (merged.empty()) return true;
  auto cleanUp = [&] {
    try {
      Close();
      FreeFiles();
    } catch (...) {
    }
    RemoveQuietly(temp + kIndexFile);
    RemoveQuietly(temp + kDataFile);
    RemoveQuietly(temp);
  };
  try {
    RemoveQuietly(temp + kIndexFile);
    RemoveQuietly(temp + kDataFile);
    {
      auto target = std::make_unique<TMIVODirectory>();
      target->SetPath(temp);
      target->SetFields(merged);
      CopyDirectoryDefinition(*target);
      target->Open(true);
      target->GetDataFile();
      LoadAllSecurities();
      bool cancelled = false;
      CopySecuritiesInto(*target, nullptr, 0, 0, nullptr, nullptr, Progress, ProgressData, cancelled);
      target->Close();
    }
    Close();
    FreeFiles();
    if (!SwapInFiles(temp + kIndexFile, temp + kDataFile)) throw EOnDBUpgrade("Exception copying data files.");
  } catch (const EOnDBUpgrade&) {
    cleanUp();
    throw;
  } catch (const std::exception& e) {
    cleanUp();
    throw EOnDBUpgrade(std::string("Exception during Database upgrade: \"") + e.what() + "\"");
  }
  cleanUp();
  return true;
}

// --- security ------------------------------------------------------------------------------

namespace {

// Where the named fields land in a TVKTDataRecord, and their room there.
struct TNamedTarget {
  const char* Name;
  std::size_t Offset;
  int Room;
};
constexpr TNamedTarget kNamedTargets[] = {
    {"Open", offsetof(TVKTDataRecord, Open), 8},
    {"High", offsetof(TVKTDataRecord, High), 8},
    {"Low", offsetof(TVKTDataRecord, Low), 8},
    {"Close", offsetof(TVKTDataRecord, Close), 8},
    {"Bid", offsetof(TVKTDataRecord, Bid), 8},
    {"Ask", offsetof(TVKTDataRecord, Ask), 8},
    {"Volume", offsetof(TVKTDataRecord, Volume), 8},
    {"Open Interest", offsetof(TVKTDataRecord, OpenInterest), 4},
};

// From 1 January 1 to 31 December 9999; anything else is no date a price can have.
bool ValidDate(double date) { return std::isfinite(date) && date >= -693593.0 && date < 2958466.0; }

TDataCompression CompressionOfPeriod(std::uint8_t period) {
  switch (period) {
    case kPeriodTick: return dcTick;
    case kPeriodMinute: return dcMinute;
    case kPeriodWeekly: return dcWeekly;
    case kPeriodMonthly: return dcMonthly;
    case kPeriodYearly: return dcYearly;
    default: return dcDaily;
  }
}

// Restores a series' notification switch on every way out.
struct TNotifyPause {
  TSeriesData& Series;
  bool Was;
  explicit TNotifyPause(TSeriesData& s) : Series(s), Was(s.NotifyEnabled()) { Series.SetNotifyEnabled(false); }
  ~TNotifyPause() { Series.SetNotifyEnabled(Was); }
};

}  // namespace

TMIVOSecurity::TMIVOSecurity() : Template_(std::make_unique<TSeriesData>()) {
  Template_->InitCompression(dcDaily, 1);
  std::memset(&Entry_, 0, sizeof Entry_);
  Entry_.FirstRecord = Entry_.LastRecord = -1;
  SetSymbol(std::string());
  Reserved28(std::string());
  Reserved29(std::string());
  Reserved32(2);
}

TMIVOSecurity::~TMIVOSecurity() = default;

TMIVODirectory* TMIVOSecurity::Dir() const { return MDir_; }

TaaRecordStreamCache& TMIVOSecurity::DataFile() const {
  if (!MDir_) throw Exception("TMIVOSecurity: \"" + GetText(Entry_.Symbol, sizeof Entry_.Symbol) + "\" has no directory");
  TaaRecordStreamCache* f = MDir_->GetDataFile();
  if (f->RecordLength() != RecordLength_)
    throw Exception("TMIVOSecurity: the record length of " + MDir_->DataFileName() + " (" +
                    std::to_string(f->RecordLength()) + ") differs from the directory's field set (" +
                    std::to_string(RecordLength_) + ")");
  return *f;
}

double TMIVOSecurity::GetValue(int Index) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= CurrentValues_.size()) return 0;
  return CurrentValues_[static_cast<std::size_t>(Index)];
}

double TMIVOSecurity::GetValueByName(const std::string& Name) { return GetValue(IndexOfField(Name)); }

std::string TMIVOSecurity::GetFieldName(int Index) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= FieldList_.size())
    throw EListError("FieldName Index is Invalid (out of range)");
  return FieldList_[static_cast<std::size_t>(Index)].Name;
}

int TMIVOSecurity::IndexOfField(const std::string& Name) {
  for (std::size_t i = 0; i < FieldList_.size(); ++i)
    if (SameText(FieldList_[i].Name, Name)) return static_cast<int>(i);
  return -1;
}

int TMIVOSecurity::IndexOfFieldName(const std::string& Name) { return IndexOfField(Name); }

void TMIVOSecurity::GetFields(TVKTFieldRecordArray& Fields) {
  Fields = MDir_ ? MDir_->Fields() : TVKTFieldRecordArray();
}

std::string TMIVOSecurity::GetDescription() { return std::string(); }
void TMIVOSecurity::SetDescription(const std::string&) {}
void TMIVOSecurity::Reserved26() {}
void TMIVOSecurity::Reserved28(const std::string&) {}
void TMIVOSecurity::Reserved29(const std::string&) {}
void TMIVOSecurity::Reserved32(std::uint8_t) {}
void TMIVOSecurity::Reserved33() {}
void TMIVOSecurity::Reserved38() {}

std::string TMIVOSecurity::GetExchange() { return MDir_ ? MDir_->GetExchange() : std::string(); }
std::string TMIVOSecurity::GetInstrument() { return MDir_ ? MDir_->GetInstrument() : std::string(); }
std::uint8_t TMIVOSecurity::GetPeriod() { return MDir_ ? MDir_->GetPeriod() : kPeriodUnknown; }
std::string TMIVOSecurity::GetPeriodName() { return DataPeriodName(GetPeriod()); }
std::int32_t TMIVOSecurity::GetOccurrence() { return Entry_.Occurrence; }
int TMIVOSecurity::GetRecordCount() { return Entry_.RecordCount; }
std::string TMIVOSecurity::GetSymbol() { return GetText(Entry_.Symbol, sizeof Entry_.Symbol); }

TDateTime TMIVOSecurity::GetFirstDate() {
  if (Entry_.FirstRecord == -1) return 0;
  TMIVODataRecord r;
  ReadRecord(Entry_.FirstRecord, r);
  return r.Date;
}

TDateTime TMIVOSecurity::GetLastDate() {
  if (Entry_.LastRecord == -1) return 0;
  TMIVODataRecord r;
  ReadRecord(Entry_.LastRecord, r);
  return r.Date;
}

void TMIVOSecurity::SetOccurrence(std::int32_t Occurrence) {
  Entry_.Occurrence = Occurrence;
  Template_->SetOccurrence(Occurrence);
}

void TMIVOSecurity::SetDirectory(TVKTDataDirectory* Directory) {
  TVKTSecurity::SetDirectory(Directory);
  MDir_ = dynamic_cast<TMIVODirectory*>(Directory);
  if (MDir_) Template_->SetExchange(MDir_->GetExchange());
  TakeLayout();
}

void TMIVOSecurity::TakeLayout() {
  if (!MDir_) return;
  DataLength_ = MDir_->DataLength();
  RecordLength_ = MDir_->RecordLength();
  FieldList_ = MDir_->FieldList();
  std::vector<std::string> names;
  for (const auto& f : FieldList_) names.push_back(f.Name);
  Template_->ClearFieldNames();
  Template_->AddFieldNames(names);
  NamedSlots_.clear();
  for (const TNamedTarget& t : kNamedTargets) {
    for (const auto& f : FieldList_) {
      if (!SameText(f.Name, t.Name)) continue;
      if (f.Width > 0) NamedSlots_.push_back({f.Offset, std::min(f.Width, t.Room), t.Offset});
      break;
    }
  }
  Buffer_.assign(static_cast<std::size_t>(RecordLength_), 0);
}

void TMIVOSecurity::SetSymbol(const std::string& Symbol) {
  PutText(Entry_.Symbol, sizeof Entry_.Symbol, kMIVOTextSize, Symbol);
  const std::string stored = GetSymbol();
  Template_->SetSymbol(stored);
  Template_->SetDescription(stored);
  Save(1, 0);
}

void TMIVOSecurity::SetEntryNumber(int Number) {
  if (Entry_.EntryNumber == 0) Entry_.EntryNumber = Number;
}

void TMIVOSecurity::LoadFromEntry(const TMIVOEntry& Entry) {
  Entry_ = Entry;
  const std::string symbol = GetSymbol();
  Template_->SetSymbol(symbol);
  Template_->SetExchange(GetExchange());
  Template_->SetOccurrence(Entry_.Occurrence);
  Template_->SetDescription(symbol);
}

void TMIVOSecurity::SaveEntry() { Save(1, 0); }

void TMIVOSecurity::UnpackRecord(const std::uint8_t* Bytes, TMIVODataRecord& Record) const {
  std::memcpy(&Record.Next, Bytes, 4);
  std::memcpy(&Record.Previous, Bytes + 4, 4);
  std::memcpy(&Record.Date, Bytes + 8, 8);
  Record.Data.assign(Bytes + kMIVORecordHeadLength, Bytes + kMIVORecordHeadLength + DataLength_);
}

void TMIVOSecurity::PackRecord(const TMIVODataRecord& Record, TPackedByteArray& Bytes) const {
  Bytes.assign(static_cast<std::size_t>(RecordLength_), 0);
  std::memcpy(Bytes.data(), &Record.Next, 4);
  std::memcpy(Bytes.data() + 4, &Record.Previous, 4);
  std::memcpy(Bytes.data() + 8, &Record.Date, 8);
  std::memcpy(Bytes.data() + kMIVORecordHeadLength, Record.Data.data(),
              std::min(Record.Data.size(), static_cast<std::size_t>(DataLength_)));
}

void TMIVOSecurity::DecodeValues(const TMIVODataRecord& Record, std::vector<double>& Values) const {
  Values.resize(FieldList_.size());
  const std::uint8_t* data = Record.Data.data();
  const std::size_t have = Record.Data.size();
  for (std::size_t i = 0; i < FieldList_.size(); ++i) {
    const TFieldDataRecord& f = FieldList_[i];
    Values[i] = f.Width > 0 && static_cast<std::size_t>(f.Offset + f.Width) <= have
                    ? DecodeFieldValue(f.Type, data + f.Offset)
                    : 0;
  }
}

void TMIVOSecurity::RecordToDataRecord(const TMIVODataRecord& Record, TVKTDataRecord& Out) const {
  Out.Date = Record.Date;
  Out.Open = Out.High = Out.Low = Out.Close = Out.Bid = Out.Ask = 0;
  Out.Volume = 0;
  Out.OpenInterest = 0;
  auto* out = reinterpret_cast<std::uint8_t*>(&Out);
  for (const TNamedSlot& s : NamedSlots_)
    if (static_cast<std::size_t>(s.Offset + s.Width) <= Record.Data.size())
      std::memcpy(out + s.Target, Record.Data.data() + s.Offset, static_cast<std::size_t>(s.Width));
}

void TMIVOSecurity::AddRecordToSeries(TSeriesData& Series, const TMIVODataRecord& Record) {
  DecodeValues(Record, Values_);
  Series.AddValues(Values_, Record.Date);
}

void TMIVOSecurity::ReadRecord(int Number, TMIVODataRecord& Record) {
  TaaRecordStreamCache& file = DataFile();
  if (!file.Read(Number, Buffer_.data()))
    throw Exception("mexdat.dat: the price records of \"" + GetSymbol() + "\" are damaged (record " +
                    std::to_string(Number) + " of the chain is free): " + MDir_->DataFileName());
  UnpackRecord(Buffer_.data(), Record);
  if (!ValidDate(Record.Date))
    throw Exception("mexdat.dat: the price records of \"" + GetSymbol() + "\" are damaged (record " +
                    std::to_string(Number) + " has no valid date): " + MDir_->DataFileName());
}

void TMIVOSecurity::WriteRecord(int Number, const TMIVODataRecord& Record) {
  TaaRecordStreamCache& file = DataFile();
  PackRecord(Record, PackBuffer_);
  file.Write(Number, PackBuffer_.data());
}

int TMIVOSecurity::AddRecordToFile(const TMIVODataRecord& Record) {
  TaaRecordStreamCache& file = DataFile();
  PackRecord(Record, PackBuffer_);
  return file.Add(PackBuffer_.data());
}

TMIVOSecurity::TWalk TMIVOSecurity::StartWalk() const {
  TWalk w;
  w.Limit = DataFile().SlotCount();
  return w;
}

void TMIVOSecurity::Step(TWalk& Walk) const {
  if (++Walk.Steps > Walk.Limit)
    throw Exception("mexdat.dat: the price records of \"" + GetText(Entry_.Symbol, sizeof Entry_.Symbol) +
                    "\" are damaged (their chain runs in a loop): " + MDir_->DataFileName());
}

int TMIVOSecurity::FindOnOrBefore(TDateTime Date, TMIVODataRecord& Record) {
  TWalk walk = StartWalk();
  for (int n = Entry_.LastRecord; n != -1; n = Record.Previous) {
    Step(walk);
    ReadRecord(n, Record);
    if (Record.Date <= Date) return n;
  }
  return -1;
}

int TMIVOSecurity::GetRecords(TVKTDataRecordArray& Records) {
  int filled = 0;
  if (Entry_.FirstRecord == -1 || Records.empty()) return 0;
  TWalk walk = StartWalk();
  TMIVODataRecord r;
  for (int n = Entry_.FirstRecord; n != -1 && filled < static_cast<int>(Records.size()); n = r.Next) {
    Step(walk);
    ReadRecord(n, r);
    RecordToDataRecord(r, Records[static_cast<std::size_t>(filled++)]);
  }
  return filled;
}

void TMIVOSecurity::PrepareSeries(TSeriesData& Series, TDateTime First, TDateTime Last) {
  const bool notify = Series.NotifyEnabled();
  Series.Clear();
  Series.Assign(*Template_);
  Series.SetNotifyEnabled(notify);
  const std::uint8_t period = GetPeriod();
  Series.InitCompression(CompressionOfPeriod(period), 1);
  Series.SetIntraday(period < kPeriodDaily);
  Series.SetDateRange(First, Last);
}

int TMIVOSecurity::FillSeriesData(TSeriesData& Series) {
  const TDateTime first = GetFirstDate(), last = GetLastDate();
  PrepareSeries(Series, first, last);
  TNotifyPause pause(Series);
  int count = 0;
  if (Entry_.FirstRecord == -1) return 0;
  TWalk walk = StartWalk();
  TMIVODataRecord r;
  for (int n = Entry_.FirstRecord; n != -1; n = r.Next) {
    Step(walk);
    ReadRecord(n, r);
    AddRecordToSeries(Series, r);
    ++count;
  }
  return count;
}

int TMIVOSecurity::FillSeriesDataRange(TSeriesData& Series, TDateTime From, TDateTime To) {
  TMIVODataRecord r;
  if (FindOnOrBefore(From, r) < 0) return 0;
  PrepareSeries(Series, From, To);
  TNotifyPause pause(Series);
  TWalk walk = StartWalk();
  int count = 0;
  while (r.Date <= To) {
    AddRecordToSeries(Series, r);
    ++count;
    if (r.Next == -1) break;
    Step(walk);
    ReadRecord(r.Next, r);
  }
  return count;
}

bool TMIVOSecurity::LocateOnOrBefore(TDateTime Date) {
  TMIVODataRecord r;
  if (FindOnOrBefore(Date, r) < 0) return false;
  CurrentDate_ = r.Date;
  DecodeValues(r, CurrentValues_);
  return true;
}

void TMIVOSecurity::GetRecordsUpTo(TVKTDataRecordArray& Records, int HighIndex, TDateTime Date, int& Count) {
  Count = 0;
  if (HighIndex < 0 || Entry_.LastRecord == -1) return;
  if (Records.size() < static_cast<std::size_t>(HighIndex) + 1) Records.resize(static_cast<std::size_t>(HighIndex) + 1);
  TWalk walk = StartWalk();
  TMIVODataRecord r;
  int n = Entry_.LastRecord;
  bool found = false;
  while (n != -1) {
    Step(walk);
    ReadRecord(n, r);
    if (r.Date == Date) {
      found = true;
      break;
    }
    if (r.Date < Date) break;  // dates fall along the way back: no exact match
    n = r.Previous;
  }
  if (!found) return;
  int pos = HighIndex;
  while (true) {
    RecordToDataRecord(r, Records[static_cast<std::size_t>(pos)]);
    ++Count;
    --pos;
    if (pos < 0 || r.Previous == -1) break;
    Step(walk);
    ReadRecord(r.Previous, r);
  }
  if (pos >= 0)
    std::move(Records.begin() + (pos + 1), Records.begin() + (HighIndex + 1), Records.begin());
}

void TMIVOSecurity::GetRecordsFrom(TVKTDataRecordArray& Records, TDateTime Date) {
  if (Records.empty()) return;
  TMIVODataRecord r;
  if (FindOnOrBefore(Date, r) < 0) return;
  TWalk walk = StartWalk();
  std::size_t pos = 0;
  while (true) {
    RecordToDataRecord(r, Records[pos++]);
    if (pos >= Records.size() || r.Next == -1) break;
    Step(walk);
    ReadRecord(r.Next, r);
  }
}

void TMIVOSecurity::AddRecords(const TVKTPriceDataRecordArray& Records) {
  TMIVODataRecord rec;
  for (const TVKTPriceDataRecord& p : Records)
    if (!ValidDate(p.Date))
      throw Exception("TMIVOSecurity.AddRecords: " + std::to_string(p.Date) + " is not a valid date; nothing stored");
  for (const TVKTPriceDataRecord& p : Records) {
    rec.Next = rec.Previous = -1;
    rec.Date = p.Date;
    rec.Data.assign(static_cast<std::size_t>(DataLength_), 0);
    const std::size_t n = std::min(p.Values.size(), FieldList_.size());
    for (std::size_t i = 0; i < n; ++i) {
      const TFieldDataRecord& f = FieldList_[i];
      if (f.Width > 0) EncodeFieldValue(f.Type, p.Values[i], rec.Data.data() + f.Offset);
    }
    InsertRecord(rec);
  }
  SaveEntry();
  Changed();
}

void TMIVOSecurity::InsertRecord(TMIVODataRecord& N) {
  std::int32_t& F = Entry_.FirstRecord;
  std::int32_t& L = Entry_.LastRecord;
  std::int32_t& C = Entry_.RecordCount;
  const double d = N.Date;
  if (F == -1) {
    N.Next = N.Previous = -1;
    const int n = AddRecordToFile(N);
    F = L = n;
    C = 1;
    return;
  }
  TMIVODataRecord first;
  ReadRecord(F, first);
  if (first.Date == d) {
    N.Next = first.Next;
    N.Previous = first.Previous;
    WriteRecord(F, N);
    return;
  }
  if (d < first.Date) {
    N.Next = F;
    N.Previous = -1;
    const int n = AddRecordToFile(N);
    first.Previous = n;
    WriteRecord(F, first);
    F = n;
    ++C;
    return;
  }
  TMIVODataRecord last;
  ReadRecord(L, last);
  if (last.Date == d) {
    N.Next = last.Next;
    N.Previous = last.Previous;
    WriteRecord(L, N);
    return;
  }
  if (d > last.Date) {
    N.Next = -1;
    N.Previous = L;
    const int n = AddRecordToFile(N);
    last.Next = n;
    WriteRecord(L, last);
    L = n;
    ++C;
    return;
  }
  // Strictly between the ends: walk from the nearer one. `ahead` is the link
  // walked along, `behind` the other; `beyond` says a record lies past d.
  TWalk walk = StartWalk();
  auto walkFrom = [&](int en, TMIVODataRecord e, std::int32_t TMIVODataRecord::*ahead,
                      std::int32_t TMIVODataRecord::*behind, std::int32_t& behindEnd, auto beyond) {
    while (true) {
      if (e.Date == d) {
        N.Next = e.Next;
        N.Previous = e.Previous;
        WriteRecord(en, N);
        return true;
      }
      if (beyond(e.Date)) {
        N.*ahead = en;
        N.*behind = e.*behind;
        const int n = AddRecordToFile(N);
        e.*behind = n;
        WriteRecord(en, e);
        if (N.*behind == -1) {
          behindEnd = n;
        } else {
          TMIVODataRecord p;
          ReadRecord(N.*behind, p);
          p.*ahead = n;
          WriteRecord(N.*behind, p);
        }
        ++C;
        return true;
      }
      if (e.*ahead == -1) return false;
      Step(walk);
      en = e.*ahead;
      ReadRecord(en, e);
    }
  };
  const bool placed =
      (last.Date - d) > (d - first.Date)
          ? walkFrom(F, first, &TMIVODataRecord::Next, &TMIVODataRecord::Previous, F,
                     [d](double date) { return date > d; })
          : walkFrom(L, last, &TMIVODataRecord::Previous, &TMIVODataRecord::Next, L,
                     [d](double date) { return date < d; });
  if (placed) return;
  throw Exception("mexdat.dat: the price records of \"" + GetSymbol() +
                  "\" are damaged (their chain does not reach its own ends): " + MDir_->DataFileName());
}

void TMIVOSecurity::ReadPriceRecords(TVKTPriceDataRecordArray& Records) {
  Records.clear();
  if (Entry_.FirstRecord == -1) return;
  TWalk walk = StartWalk();
  TMIVODataRecord r;
  for (int n = Entry_.FirstRecord; n != -1; n = r.Next) {
    Step(walk);
    ReadRecord(n, r);
    TVKTPriceDataRecord p;
    p.Date = r.Date;
    DecodeValues(r, p.Values);
    Records.push_back(std::move(p));
  }
}

void TMIVOSecurity::DeleteAllRecords() {
  if (Entry_.FirstRecord != -1) {
    TaaRecordStreamCache& file = DataFile();
    TWalk walk = StartWalk();
    TMIVODataRecord r;
    for (int n = Entry_.FirstRecord; n != -1;) {
      Step(walk);
      ReadRecord(n, r);
      const int next = r.Next;
      file.Delete(n);
      n = next;
    }
  }
  Entry_.FirstRecord = Entry_.LastRecord = -1;
  Entry_.RecordCount = 0;
  SaveEntry();
  Changed();
}

}  // namespace mivo
