#include "watchlists/UserFileCatalogue.h"
#include "watchlists/WatchListUnit.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/Formatting.h"
#include "core/Encrypt.h"
#include "core/ObjectFilers.h"
#include "database/MainDataModule.h"
#include "platform/SystemUtils.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {
constexpr char kSep = static_cast<char>(fs::path::preferred_separator);

std::string Folder(const char* Name) { return Name[0] ? std::string(Name) + kSep : std::string(); }

// The part after the last separator of either kind.
std::string LastComponent(const std::string& Path) {
  const auto at = Path.find_last_of("/\\");
  return at == std::string::npos ? Path : Path.substr(at + 1);
}

// Whether the folder holds the file, its name compared without regard to
// case as the catalogue's scan compares extensions.
bool FileInFolder(const std::string& Path) {
  std::error_code ec;
  if (fs::exists(Path, ec)) return true;
  const fs::path p(Path);
  const std::string name = p.filename().string();
  for (fs::directory_iterator it(p.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    if (SameText(it->path().filename().string(), name)) return true;
  return false;
}

std::string ProgramFolder() {
  std::string base = MainProgramFolder().string();
  if (!base.empty() && base.back() != kSep) base += kSep;
  return base;
}
}  // namespace

const std::array<TFileStruct, kFileStructCount>& FileStructs() {
  static const std::array<TFileStruct, kFileStructCount> table = {{
      {"Chart Template", Folder("Chart Templates"), ".MCT", "Chart Template (*.mct)|*.mct"},
      {"Chart Page", Folder("Chart Pages"), ".MCP", "Chart Page (*.mcp)|*.mcp"},
      {"Split Screen Chart Page", Folder("Chart Pages"), ".MCS", "Split Screen Chart (*.mcs)|*.mcs"},
      {"Market Scan", Folder("Market Scans"), ".MKS", "Market Scan (*.mks)|*.mks"},
      {"Market Scan Result", Folder("Market Scan Results"), ".MSR", "Market Scan Result (*.msr)|*.msr"},
      {"Quote List", Folder("Quote Lists"), ".MQL", "Quote Lists (*.mql)|*.mql"},
      {"System Test", Folder("Trading Systems"), ".TDS", "Trading System (*.tds)|*.tds"},
      {"System Stop", Folder("System Stops"), ".STP", "System Stop (*.stp)|*.stp"},
      {"Option Scan", Folder("Trade Scans"), ".OPS", "Option Scan (*.ops)|*.ops"},
      {"Trade Scan", Folder("Trade Scans"), ".TRS", "Trade Scan (*.trs)|*.trs"},
      {"Trade Scan Result", Folder("Trade Scan Results"), ".TSR", "Trade Scan Result (*.tsr)|*.tsr"},
      {"Option Position", Folder("Positions"), ".OPL", "Option Position (*.opl)|*.opl"},
      {"Inter Market Screen", Folder("Chart Pages"), ".IMS", "Inter Market Screen (*.ims)|*.ims"},
      {"Inter Economy Screen", Folder("Chart Pages"), ".IES", "Inter Economy Screen (*.ies)|*.ies"},
      {"Excel File", std::string(), ".XLS", "Excel Files (*.xls)|*.xls"},
      {"Broker Account File", std::string("Settings") + kSep + "BrokerAccounts" + kSep, ".BAF",
       "Broker Account Files (*.baf)|*.baf"},
  }};
  return table;
}

// ---------------------------------------------------------------------------
// File descriptors

void TFileDesc::LoadFromFiler(const TObjectFilerObject& O) {
  Name = O.ReadString("Name", "");
  Filename = O.ReadString("Filename", "");
  Group = O.ReadString("Group", "");
  Description = O.ReadString("Description", "");
  Author = O.ReadString("Author", "");
  DateModified = O.ReadFloat("DateModified", std::floor(Now()));
  ImageIndex = O.ReadInteger("ImageIndex", -1);
  String1 = O.ReadString("String1", "");
  ContentsCount = O.ReadInteger("ContentsCount", 0);
  Market = DecryptText(O.ReadString("kdsjuwadk", ""));
}

void TFileDesc::SaveToFiler(TObjectFilerObject& O) const {
  O.WriteString("Name", Name);
  O.WriteString("Filename", LastComponent(Filename));
  O.WriteString("Group", LastComponent(Group));
  O.WriteString("Description", Description);
  O.WriteString("Author", Author);
  O.WriteFloat("DateModified", DateModified);
  O.WriteInteger("ImageIndex", ImageIndex);
  O.WriteString("String1", String1);
  O.WriteInteger("ContentsCount", ContentsCount);
  O.WriteString("kdsjuwadk", EncryptText(Market));
}

// ---------------------------------------------------------------------------
// Groups

void TGroup::AddPath(const std::string& Path, std::int32_t Contents) {
  auto at = std::lower_bound(Paths.begin(), Paths.end(), Path,
                             [](const auto& e, const std::string& p) { return CompareText(e.first, p) < 0; });
  if (at != Paths.end() && SameText(at->first, Path)) return;
  Paths.insert(at, {Path, Contents});
}

TGroup* TGroupList::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

int TGroupList::IndexOfGroup(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[static_cast<std::size_t>(i)]->Name, Name)) return i;
  return -1;
}

void TGroupList::AddPath(const std::string& GroupName, const std::string& Path, std::int32_t Contents) {
  const int at = IndexOfGroup(GroupName);
  TGroup* group = GetItem(at);
  if (!group) {
    auto g = std::make_unique<TGroup>();
    g->Name = GroupName;
    group = g.get();
    auto before = std::find_if(items_.begin(), items_.end(),
                               [&](const auto& e) { return CompareText(e->Name, GroupName) > 0; });
    items_.insert(before, std::move(g));
  }
  if (!Path.empty()) group->AddPath(Path, Contents);
}

void TGroupList::ClearPaths() {
  for (const auto& g : items_) g->Paths.clear();
}

bool TGroupList::PromptGroupName(std::string& Name) const {
  const std::string given = Name;
  std::string value = Name;
  for (;;) {
    if (!InputQuery("New Group", "New Group Name:", value)) return false;
    if (value.empty()) {
      MessageDlg("Please enter a valid filename.", mtInformation, {mbOK});
    } else if (!SameText(value, given) && IndexOfGroup(value) >= 0) {
      MessageDlg("A group already exist with that name. Please choose another.", mtInformation, {mbOK});
    } else {
      Name = value;
      return true;
    }
  }
}

bool TGroupList::DeleteGroup(const std::string& KindName, const std::string& GroupName) {
  // A copy: the name may be the group's own, which the erase frees.
  const std::string name = GroupName;
  const int at = IndexOfGroup(name);
  if (at < 0) return false;
  items_.erase(items_.begin() + at);
  if (MainDatabase) MainDatabase->DeleteSelectionGroup(KindName, name);
  return true;
}

// ---------------------------------------------------------------------------
// Catalogues

TFileDescList::TFileDescList(int Row, std::uint8_t Category)
    : row_(Row), category_(Category), kind_(FileStructs()[static_cast<std::size_t>(Row)]) {}

TFileDesc* TFileDescList::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? items_[static_cast<std::size_t>(Index)].get() : nullptr;
}

int TFileDescList::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(items_[static_cast<std::size_t>(i)]->Name, Name)) return i;
  return -1;
}

std::string TFileDescList::Folder() const { return ProgramFolder() + kind_.Folder; }

std::string TFileDescList::GetFileName(const std::string& Name) const {
  return Folder() + Name.substr(0, Name.find('.')) + kind_.Extension;
}

void TFileDescList::Refresh() {
  items_.clear();
  groups_.ClearPaths();
  Scan(Folder());
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    if (int c = CompareText(a->Name, b->Name)) return c < 0;
    if (int c = CompareText(a->Description, b->Description)) return c < 0;
    if (std::round(a->DateModified - b->DateModified) == 0) return false;
    return a->DateModified < b->DateModified;
  });
}

void TFileDescList::Scan(const std::string& FolderPath) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(FolderPath, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  // The listing order of the file system is not fixed; the names are.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return CompareText(a.path().filename().string(), b.path().filename().string()) < 0;
  });
  for (const fs::directory_entry& e : entries) {
    const std::string name = e.path().filename().string();
    // A link to a folder is not followed: it could lead back up the tree.
    if (e.is_directory(ec) && !e.is_symlink(ec)) {
      Scan(FolderPath + name + kSep);
    } else if (SameText(e.path().extension().string(), kind_.Extension)) {
      AddFile(FolderPath + name);
    }
  }
}

void TFileDescList::AddFile(const std::string& FileName) {
  const std::string path = FileName.find_first_of("/\\") == std::string::npos ? Folder() + FileName : FileName;
  TObjectFiler filer;
  try {
    filer.LoadFromFile(path);
  } catch (const Exception&) {
    return;
  }
  if (!SameText(filer.FileType(), kind_.Name)) return;
  auto d = std::make_unique<TFileDesc>();
  if (const TObjectFilerObject* o = filer.Objects().FindByName("FileDesc")) d->LoadFromFiler(*o);
  else d->LoadFromFiler(TObjectFilerObject("FileDesc"));
  d->Name = platform::ExtractFileNameWithoutExt(path);
  d->Filename = path;
  d->Group = fs::path(path).parent_path().filename().string();
  groups_.AddPath(d->Group, d->Name, d->ContentsCount);
  items_.push_back(std::move(d));
}

bool TFileDescList::NextUntitledNumber(std::string& Prefix, const std::vector<std::string>& Captions) const {
  Prefix += NextUntitledCaption(Captions);
  return true;
}

bool TFileDescList::ValidateFileName(const std::string& Name, const std::string& OldName) const {
  if (Name.empty()) {
    MessageDlg("Please enter a valid filename.", mtInformation, {mbOK});
    return false;
  }
  if (Name.find_first_of(".*?|<>/\\:\"") != std::string::npos) {
    MessageDlg("A filename cannot contain any of the following characters:\r<> : \" \\ / | . * ?", mtError, {mbOK});
    return false;
  }
  if (SameText(Name, OldName)) return true;
  // Looked for where CreateFile would put it, not in the current folder.
  if (FileInFolder(GetFileName(Name))) {
    MessageDlg("A " + kind_.Name + " already exist with that name. Please choose another.", mtInformation, {mbOK});
    return false;
  }
  return true;
}

bool TFileDescList::CreateFile(const std::string& Name, const std::string& Group) {
  if (!ValidateFileName(Name, std::string())) return false;
  const std::string path = GetFileName(Name);
  if (FileInFolder(path)) return false;
  std::error_code ec;
  fs::create_directories(Folder(), ec);
  TObjectFiler filer;
  filer.SetFileType(kind_.Name);
  filer.SetVersion(1.0);
  filer.SaveToFile(path);
  Refresh();
  SetFileGroup(Name, Group);
  return true;
}

void TFileDescList::RebuildGroups() {
  groups_.ClearPaths();
  for (const auto& d : items_) groups_.AddPath(d->Group, d->Name, d->ContentsCount);
}

void TFileDescList::SetFileGroup(const std::string& Name, const std::string& Group) {
  TFileDesc* d = GetItem(IndexOfName(Name));
  if (!d) return;
  d->Group = Group;
  StoreDescriptor(*d);
  RebuildGroups();
}

void TFileDescList::SetImageIndex(const std::string& FileName, std::int32_t ImageIndex) {
  TFileDesc* d = GetItem(IndexOfName(platform::ExtractFileNameWithoutExt(FileName)));
  if (!d) return;
  d->ImageIndex = ImageIndex;
  StoreDescriptor(*d);
}

void TFileDescList::StoreDescriptor(TFileDesc& Descriptor) {
  // A document deleted since the scan is not written anew as an empty one.
  std::error_code ec;
  if (!fs::is_regular_file(Descriptor.Filename, ec)) return;
  TObjectFiler filer;
  filer.LoadFromFile(Descriptor.Filename);
  TObjectFilerObject* o = filer.GetObject("FileDesc");
  o->WriteFloat("DateModified", Now());
  o->WriteString("Description", Descriptor.Description);
  o->WriteString("Group", Descriptor.Group);
  o->WriteInteger("ImageIndex", Descriptor.ImageIndex);
  filer.SaveToFile(Descriptor.Filename);
}

void TFileDescList::ListFiles(std::vector<std::string>& List) const {
  platform::FindFiles(Folder(), "*" + kind_.Extension, true, List);
}

// ---------------------------------------------------------------------------

void RegisterUserFileCatalogues() {
  RegisterUserFileList(0, [] { return std::make_unique<TMarketScanResults>(); });
  RegisterUserFileList(1, [] { return std::make_unique<TChartTemplates>(); });
  RegisterUserFileList(2, [] { return std::make_unique<TQuoteLists>(); });
  RegisterUserFileList(3, [] { return std::make_unique<TOptionScans>(); });
  RegisterUserFileList(4, [] { return std::make_unique<TTradeScans>(); });
  RegisterUserFileList(5, [] { return std::make_unique<TTradeScanResults>(); });
  RegisterUserFileList(6, [] { return std::make_unique<TOnlineMarketScans>(); });
  // A saved quote list shows in the quote-list catalogue at once.
  WatchListHooks().RescanQuoteListCatalogue = [] {
    if (TFileDescList* lists = UserFileCatalogue(2)) lists->Refresh();
  };
}

TFileDescList* UserFileCatalogue(int Kind) {
  return MainDatabase ? dynamic_cast<TFileDescList*>(MainDatabase->FileList(Kind)) : nullptr;
}

}  // namespace mivo
