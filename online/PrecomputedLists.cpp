#include "online/PrecomputedLists.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "core/ComUtils.h"
#include "core/GeneralUtils.h"
#include "online/ScanThread.h"
#include "platform/SystemUtils.h"
#include "platform/xml/XmlParser.h"
#include "core/RemoteData.h"
#include "settings/MIVOKelvarnSettings.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {

std::string Yyyymmdd(TDateTime d) { return FormatDateTime("yyyymmdd", d); }

// A name the catalogue gives may become one folder or file name, nothing more.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find("..") != std::string::npos) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
  return true;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

const char* ListTypeName(int ListType) { return ListType == kVireldoListType ? "Vireldo Lists" : "Mivo Lists"; }

// --- one list -------------------------------------------------------------------

TDownloadList::TDownloadList() : Results(std::make_unique<TScanerResult>()) {}
TDownloadList::~TDownloadList() = default;

std::string TDownloadList::ResultsFile(const std::string& Folder) const {
  if (!IsPlainName(Country) || !IsPlainName(ScanName) || Folder.empty()) return {};
  return Folder + Yyyymmdd(Date) + "/" + Country + "/" + ListTypeName(ListType) + "/" + ScanName + ".MSR";
}

bool TDownloadList::LoadResults() {
  Loaded = false;
  const std::string file = ResultsFile(ListsFolder);
  std::error_code ec;
  if (!file.empty() && fs::exists(file, ec) && Results->LoadFromFile(file))
    // Saving stamps a results file with the time of writing, so the stamp
    // of the catalogue version it belongs to is the one the reply carried.
    Loaded = SameDateTime(Results->ServerDate, Modified);
  if (!Loaded) Results->Clear(true, true);
  return Loaded;
}

void TDownloadList::SaveResults() {
  const std::string file = ResultsFile(ListsFolder);
  if (!Results || file.empty()) return;
  try {
    fs::create_directories(fs::path(file).parent_path());
    Results->SaveToFile(file, ScanName, true);
    // The scanner's writer names the file by its own rule (".msr", the name
    // up to its first dot); the list's file keeps the exact name.
    const std::string written = TScanerResult::FilePath(file);
    if (written != file) fs::rename(written, file);
  } catch (const std::exception&) {
    // A results file that cannot be written is fetched again next time.
  }
}

TMivoDownloadList::~TMivoDownloadList() {
  if (Worker) {
    TMivoScanThread* t = Worker;
    Worker = nullptr;
    t->OnScanDone = nullptr;
    t->Result = nullptr;
    t->Terminate();
    t->WaitFor();
  }
}

std::string TMivoDownloadList::DownloadRequest() const {
  return "<?xml version=|1.0| standalone=|yes| ?><ScanParams><S7><r co=|" + Country +
         "| e=|| inst=|| P1=|| P2=|| ScanName=|" + ScanName + "| FromDate=|" + Yyyymmdd(Date) +
         "| /></S7></ScanParams>";
}

void TMivoDownloadList::Download() {
  if (Worker) return;
  if (!(IsOnline ? IsOnline() : RemoteData()->IsOnline())) {
    MessageDlg("Please connect to the internet before downloading Pre-Computed results", mtInformation, {mbOK});
    return;
  }
  auto* t = new TMivoScanThread(true);
  t->CriteriaCount = -1;
  Results->Clear(true, true);
  Results->DataDate = 0;
  Results->DateModified = 0;
  Results->ServerDate = 0;
  t->Result = Results.get();
  t->RequestXML = DownloadRequest();
  if (TMIVOKelvarnSettings* s = KelvarnSettings()) {
    t->AccountName = s->GetLoginID(true);
    t->Password = s->GetLoginPassword(true);
  }
  t->UniqueID = platform::GetSystemDriveSerial();
  t->OnScanDone = [this](TMivoScanThread* done) { DownloadFinished(done); };
  LogId_ = t->RequestId;
  rows_.Log({2, LogId_, true, "Precomputed", "Scan", "", 0});
  Worker = t;
  t->Resume();
}

void TMivoDownloadList::DownloadFinished(TMivoScanThread* Thread) {
  Loaded = true;
  Worker = nullptr;
  LogRemoteAction({3, LogId_, Thread->Failed, "Precomputed", "Scan", Thread->ErrorMessage, Thread->ErrorCode});
  if (Results->ServerDate == 0) Results->ServerDate = Modified;
  SaveResults();
  if (OnLoaded) OnLoaded(this);
}

// --- groups ---------------------------------------------------------------------

int TDownloadListGroup::CountLists(std::uint8_t Feature, std::uint8_t Avail) const {
  int n = 0;
  for (const auto& l : Lists)
    if ((Feature == 0 || (l->Features & Feature)) && (l->Availability & Avail)) ++n;
  return n;
}

int TDownloadListGroup::IndexOfNth(unsigned Feature, int N) const {
  if (Feature > 0xff) return -1;
  int seen = 0;
  for (std::size_t i = 0; i < Lists.size(); ++i)
    if (Lists[i]->Features & Feature)
      if (seen++ == N) return static_cast<int>(i);
  return -1;
}

int TDownloadListGroupList::IndexOf(int ListType, const std::string& GroupName) const {
  for (std::size_t i = 0; i < Groups.size(); ++i)
    if (Groups[i]->ListType == ListType && SameText(Groups[i]->GroupName, GroupName)) return static_cast<int>(i);
  return -1;
}

void TDownloadListGroupList::AddList(std::unique_ptr<TDownloadList> List) {
  if (List->GroupName.empty()) List->GroupName = ListTypeName(List->ListType);
  int g = IndexOf(List->ListType, List->GroupName);
  if (g < 0) {
    auto group = std::make_unique<TDownloadListGroup>();
    group->GroupName = List->GroupName;
    group->SuperGroup = List->SuperGroup;
    group->ListType = List->ListType;
    Groups.push_back(std::move(group));
    g = static_cast<int>(Groups.size()) - 1;
  }
  TDownloadListSubGroup* sub = nullptr;
  for (auto& s : SubGroups)
    if (s->Name == List->SubGroupName) sub = s.get();
  if (!sub) {
    SubGroups.push_back(std::make_unique<TDownloadListSubGroup>());
    sub = SubGroups.back().get();
    sub->Name = List->SubGroupName;
  }
  sub->Lists.push_back(List.get());
  GetItem(g)->Lists.push_back(std::move(List));
}

int TDownloadListGroupList::IndexOfNthWithLists(int ListType, std::uint8_t Feature, int N) const {
  int seen = 0;
  for (std::size_t i = 0; i < Groups.size(); ++i)
    if (Groups[i]->ListType == ListType && Groups[i]->IndexOfNth(Feature, 0) >= 0)
      if (seen++ == N) return static_cast<int>(i);
  return -1;
}

int TDownloadListGroupList::CountWithLists(int ListType, std::uint8_t Feature) const {
  int n = 0;
  for (const auto& g : Groups)
    if (g->ListType == ListType && g->IndexOfNth(Feature, 0) >= 0) ++n;
  return n;
}

void TDownloadListGroupList::SelectLists(const std::string& SelectionText) {
  SelectedNames.clear();
  for (const auto& g : Groups)
    for (const auto& l : g->Lists)
      if (!l->ScanName.empty() && SelectionText.find(l->ScanName) != std::string::npos)
        SelectedNames.push_back(l->ScanName);
}

void TDownloadListGroupList::LoadAllResults() {
  for (const auto& g : Groups)
    for (const auto& l : g->Lists) l->LoadResults();
}

// --- the catalogue worker ---------------------------------------------------------

TMivoPrecomputedThread::TMivoPrecomputedThread() : TMivoThread(WithRequestId) {
  Compressed = false;
  URL = ServiceURL(ServerAddress, "MivoScanWebSrvP", "GetResultList");
  RequestXML = MakeGeneralRequest("FromDate=0");
}

TMivoPrecomputedThread::~TMivoPrecomputedThread() { StopThread(); }

void TMivoPrecomputedThread::SetFromDate(TDateTime Date) {
  FromDate = Date;
  RequestXML = "FromDate=" + (Date > 0 ? Yyyymmdd(Date) : std::string("0"));
}

void TMivoPrecomputedThread::ProcessReply(const std::string& Reply) {
  ReplyText = Reply;
  Failed = false;
}

// --- the catalogue ------------------------------------------------------------------

TCountryGroupList::TCountryGroupList() = default;

TCountryGroupList::~TCountryGroupList() {
  OnLoaded = nullptr;
  if (Worker) {
    LogRemoteAction({3, Worker->RequestId, false, "Precomputed Scans", "Scan", "", 0});
    StopLoading();
  }
}

std::string TCountryGroupList::FolderPath() const {
  if (!Folder.empty()) return Folder.back() == '/' ? Folder : Folder + "/";
  TMIVOKelvarnSettings* s = KelvarnSettings();
  return (s ? s->ProgramFolder() : std::string()) + "PrecomputedLists/";
}

std::string TCountryGroupList::CatalogueFile(TDateTime D) const {
  return FolderPath() + (D > 0 ? Yyyymmdd(D) + "/" : std::string()) + "MivoLists.xml";
}

bool TCountryGroupList::CatalogueExists() const {
  std::error_code ec;
  return fs::exists(CatalogueFile(Date), ec);
}

void TCountryGroupList::Clear() { Countries.clear(); }

bool TCountryGroupList::Load(TDateTime D, int RequestKind, bool Fetch, std::function<void(TMivoThread*)> Event) {
  Date = D > 0 ? static_cast<TDateTime>(DayNumber(D)) : 0;
  const std::string file = CatalogueFile(Date);
  Clear();
  Loaded = false;
  std::error_code ec;
  const bool online = IsOnline ? IsOnline() : RemoteData()->IsOnline();
  if (!Fetch || !online || (Date > 0 && fs::exists(file, ec))) {
    if (fs::exists(file, ec)) {
      ParseCatalogue(ReadText(file));
      for (const auto& c : Countries) c->LoadAllResults();
      Loaded = true;
    }
    return Loaded;
  }
  if (RequestKind == 1 && !Worker) {
    Loaded = true;
    OnLoaded = std::move(Event);
    auto* t = new TMivoPrecomputedThread;
    if (TMIVOKelvarnSettings* s = KelvarnSettings()) {
      t->AccountName = s->GetLoginID(true);
      t->Password = s->GetLoginPassword(true);
    }
    t->SetFromDate(Date);
    t->OnTerminate = [this](TMivoThread* done) { PrecomputedFinished(done); };
    rows_.Log({2, t->RequestId, true, "Precomputed Scans", "Scan", "", 0});
    Worker = t;
    t->Resume();
  }
  return false;
}

void TCountryGroupList::PrecomputedFinished(TMivoThread* Thread) {
  if (Thread != Worker) return;
  auto* t = static_cast<TMivoPrecomputedThread*>(Thread);
  if (!t->Failed) {
    ParseCatalogue(t->ReplyText);
    SaveCatalogue(t->ReplyText, t->FromDate);
  }
  LogRemoteAction({3, t->RequestId, t->Failed, "Precomputed Scans", "Scan", t->ErrorMessage, t->ErrorCode});
  std::function<void(TMivoThread*)> event = std::move(OnLoaded);
  OnLoaded = nullptr;
  Worker = nullptr;
  if (event) event(Thread);
}

void TCountryGroupList::SaveCatalogue(const std::string& Text, TDateTime D) {
  try {
    const fs::path file = CatalogueFile(D > 0 ? static_cast<TDateTime>(DayNumber(D)) : 0);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(Text.data(), static_cast<std::streamsize>(Text.size()));
  } catch (const std::exception&) {
  }
}

void TCountryGroupList::AddList(std::unique_ptr<TDownloadList> List) {
  int c = IndexOfCountry(List->Country);
  if (c < 0) {
    Countries.push_back(std::make_unique<TDownloadListGroupList>());
    Countries.back()->CountryName = List->Country;
    c = static_cast<int>(Countries.size()) - 1;
  }
  GetCountry(c)->AddList(std::move(List));
}

void TCountryGroupList::ParseCatalogue(const std::string& Text) {
  Clear();
  const std::string folder = FolderPath();
  platform::TXmlParser parser;
  parser.Normalize = true;
  parser.LoadFromString(Text);
  bool sorted = true;
  try {
    while (parser.Scan()) {
      if ((parser.CurPartType() != platform::ptStartTag && parser.CurPartType() != platform::ptEmptyTag) ||
          parser.CurName() != "r")
        continue;
      auto list = std::make_unique<TMivoDownloadList>();
      list->ListType = kMivoListType;
      list->ListsFolder = folder;
      list->IsOnline = IsOnline;
      for (const platform::TXmlAttr& a : parser.CurAttr()) {
        const std::string& v = a.Value;
        switch (TComUtils::TagIndex(a.Name)) {
          case 97: list->Country = v; break;
          case 89: list->DailyCount = static_cast<std::int32_t>(StrToIntNaN(v)); break;
          case 154:
            list->WeeklyCount = static_cast<std::int32_t>(StrToIntNaN(v));
            list->Availability |= kAvailWeekly;
            break;
          case 12: list->Date = TComUtils::TextToDateTime(v); break;
          case 144: list->GroupName = v; break;
          case 26: list->ScanName = v; break;
          case 34: list->SortOrder = static_cast<std::int32_t>(StrToInt(v)); break;
          case 147: list->DailyOptionableCount = static_cast<std::int32_t>(StrToIntNaN(v)); break;
          case 155: list->WeeklyOptionableCount = static_cast<std::int32_t>(StrToIntNaN(v)); break;
          case 150:
            if (TextToBoolean(v)) list->Features |= kFeatureChart;
            break;
          case 148: list->Modified = TComUtils::TextToDateTime(v); break;
          case 215: list->SubGroupName = v; break;
          case 469: list->SuperGroup = v; break;
          case 349: list->Lamc = v; break;
          case 350: list->Memc = v; break;
          case 351: list->Smmc = v; break;
          case 352: list->Mimc = v; break;
          case 434: list->Mimc2 = v; break;
          case 433: list->Smmc2 = v; break;
          case 431: list->Lamc2 = v; break;
          case 432: list->Memc2 = v; break;
          case 365: list->Strs = SameText(v, "true"); break;
          default: break;
        }
      }
      if (SameText(list->GroupName, "Trade Setups") || SameText(list->SuperGroup, "Trade Setup"))
        list->Features |= kFeatureTradeSetup;
      AddList(std::move(list));
    }
  } catch (const std::exception&) {
    sorted = false;  // the lists filed so far stay, unsorted
  }
  if (!sorted) return;
  for (const auto& c : Countries)
    for (const auto& g : c->Groups)
      std::stable_sort(g->Lists.begin(), g->Lists.end(), [](const auto& a, const auto& b) {
        if (a->SortOrder != b->SortOrder) return a->SortOrder < b->SortOrder;
        return CompareText(a->ScanName, b->ScanName) < 0;
      });
}

int TCountryGroupList::IndexOfCountry(const std::string& Name) const {
  for (std::size_t i = 0; i < Countries.size(); ++i)
    if (SameText(Countries[i]->CountryName, Name)) return static_cast<int>(i);
  return -1;
}

TDownloadList* TCountryGroupList::FindList(const std::string& Country, const std::string& ScanName) const {
  const int c = IndexOfCountry(Country);
  if (c < 0) return nullptr;
  for (const auto& g : GetCountry(c)->Groups)
    for (const auto& l : g->Lists)
      if (SameText(l->ScanName, ScanName)) return l.get();
  return nullptr;
}

TDownloadList* TCountryGroupList::FindListById(const std::string& Country, std::int32_t ListId) const {
  const int c = IndexOfCountry(Country);
  if (c < 0) return nullptr;
  for (const auto& g : GetCountry(c)->Groups)
    for (const auto& l : g->Lists)
      if (l->ListId == ListId) return l.get();
  return nullptr;
}

std::int32_t TCountryGroupList::ResultCount(const TDownloadList& L) const {
  if (Period == 0) return OptionablesOnly ? L.DailyOptionableCount : L.DailyCount;
  if (Period == 1) return OptionablesOnly ? L.WeeklyOptionableCount : L.WeeklyCount;
  return 0;
}

std::vector<std::string> TCountryGroupList::CountryNames(const std::vector<std::string>& Chosen) const {
  std::vector<std::string> out;
  for (const auto& c : Countries) {
    const bool chosen = std::any_of(Chosen.begin(), Chosen.end(), [&](const std::string& n) {
      return SameText(n, c->CountryName);
    });
    const bool seen = std::any_of(out.begin(), out.end(), [&](const std::string& n) { return SameText(n, c->CountryName); });
    if (chosen && !seen) out.push_back(c->CountryName);
  }
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  return out;
}

void TCountryGroupList::SelectLists(const std::string& CommaText, const std::string& Text) {
  SelectedNames.clear();
  std::string part;
  for (char ch : CommaText + ",") {
    if (ch == ',') {
      if (!part.empty()) SelectedNames.push_back(part);
      part.clear();
    } else {
      part += ch;
    }
  }
  SelectionText = Text;
  for (const auto& c : Countries) c->SelectLists(Text);
}

void TCountryGroupList::StopLoading() {
  if (!Worker) return;
  TMivoPrecomputedThread* t = Worker;
  Worker = nullptr;
  t->OnTerminate = nullptr;
  t->Terminate();
  t->WaitFor();
}

}  // namespace mivo
