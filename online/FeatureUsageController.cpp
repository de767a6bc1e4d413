#include "online/FeatureUsageController.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/Formatting.h"
#include "core/ComUtils.h"
#include "core/ObjectFilers.h"
#include "core/SleeplessWorker.h"
#include "online/MivoThread.h"
#include "online/RemoteDataUnit.h"
#include "platform/Http.h"
#include "settings/MIVOKelvarnSettings.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {

constexpr std::int64_t kHourMs = 3600000;
constexpr const char* kServicePath = "mivofeatureusageservice/featureusage.asmx/RegisterUsage";
// Where the usage service's address is set, as the refusal names it.
constexpr const char* kUsageServiceSetting = "UsageServiceAddress in the [Online] section of the program's settings";
const char* const kTypeNames[] = {"ctNA", "ctITM", "ctTRM", "ctSOD", "ctEOD", "ctTME"};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TCacheItemType TypeOf(const std::string& item) {
  if (item.size() < 5) return ctNA;
  const std::string head = item.substr(0, 5);
  for (int k = 0; k < 6; ++k)
    if (SameText(head, kTypeNames[k])) return static_cast<TCacheItemType>(k);
  return ctNA;
}

}  // namespace

// --- the day cache ------------------------------------------------------------

void TFeatureUsageCache::Count(const std::string& Key) {
  std::lock_guard<std::mutex> guard(Lock);
  for (TCacheItem& item : Items)
    if (SameText(item.Key, Key)) {
      ++item.Count;
      return;
    }
  Items.push_back({Key, 1});
}

std::string TFeatureUsageCache::DayFileName(TDateTime Day) const {
  return CacheFolder + FormatDateTime("yyyymmdd", Day) + ".fua";
}

std::string TFeatureUsageCache::Encode() const {
  TMemoryStream stream;
  {
    TFilerWriter writer(stream);
    writer.WriteString(AccountName);
    writer.WriteInteger(SoftwareID);
    writer.WriteString(SoftwareVersion);
    writer.WriteListBegin();
    for (const TCacheItem& item : Items) {
      writer.WriteString(item.Key);
      writer.WriteInteger(item.Count);
    }
    writer.WriteListEnd();
  }
  return stream.TakeBytes();
}

void TFeatureUsageCache::Decode(const std::string& Bytes) {
  TFilerReader reader(Bytes.data(), Bytes.size());
  AccountName = reader.ReadString();
  SoftwareID = reader.ReadInteger();
  SoftwareVersion = reader.ReadString();
  reader.ReadListBegin();
  std::vector<TCacheItem> items;
  while (!reader.EndOfList()) {
    TCacheItem item;
    item.Key = reader.ReadString();
    item.Count = reader.ReadInteger();
    items.push_back(std::move(item));
    Items = items;  // what was read so far stays when a later value is damaged
  }
  reader.ReadListEnd();
  Items = std::move(items);
}

void TFeatureUsageCache::SaveToFile() {
  std::lock_guard<std::mutex> guard(Lock);
  const fs::path file = DayFileName(CacheDay);
  std::error_code ec;
  if (fs::exists(file, ec)) {
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove(file, ec);
  }
  const std::string bytes = Encode();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw Exception("The usage day file could not be written");
}

bool TFeatureUsageCache::LoadFromFile(const std::string& FileName) {
  std::lock_guard<std::mutex> guard(Lock);
  std::ifstream in(FileName, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  try {
    Decode(text.str());
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// --- the worker ---------------------------------------------------------------

class TCacheItemWorker : public TSleeplessWorker {
public:
  explicit TCacheItemWorker(TFeatureUsageController* controller)
      : TSleeplessWorker(controller, "TCacheItemWorker"), Controller(controller) {}
  ~TCacheItemWorker() override { Shutdown(); }

protected:
  void ProcessElement() override {
    try {
      if (auto* e = dynamic_cast<TSLinkStringElement*>(CurrentElement.get())) Controller->ProcessItem(e->Text);
    } catch (...) {
      // A failed step ends there; the next item is handled.
    }
    std::lock_guard<std::mutex> guard(Controller->CountLock_);
    ++Controller->Handled_;
    Controller->CountChanged_.notify_all();
  }

private:
  TFeatureUsageController* Controller;
};

// --- the controller -----------------------------------------------------------

TFeatureUsageController::TFeatureUsageController(const std::string& Account, const std::string& CacheFolder,
                                                 const std::string& SoftwareVersion, std::int32_t SoftwareID,
                                                 TFeatureUsageEnvironment Environment)
    : Env_(std::move(Environment)) {
  try {
    std::error_code ec;
    Debug_ = !Env_.ProgramFolder.empty() && fs::exists(fs::path(Env_.ProgramFolder) / "debug.txt", ec);
    if (!Env_.Now) Env_.Now = [] { return Now(); };
    if (!Env_.TickCount)
      Env_.TickCount = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
      };
    Cache_ = std::make_unique<TFeatureUsageCache>();
    Cache_->AccountName = Account;
    Cache_->SoftwareID = SoftwareID;
    Cache_->SoftwareVersion = SoftwareVersion;
    Cache_->CacheFolder = CacheFolder;
    if (!Cache_->CacheFolder.empty() && Cache_->CacheFolder.back() != '/') Cache_->CacheFolder += '/';
    Cache_->CacheDay = Env_.Now();
    if (!Cache_->CacheFolder.empty()) fs::create_directories(Cache_->CacheFolder, ec);
    Worker_ = std::make_unique<TCacheItemWorker>(this);
    LastTimed_ = Env_.TickCount();
    Queue(kTypeNames[ctSOD]);
  } catch (...) {
    // A partly built controller records nothing further.
  }
}

TFeatureUsageController::~TFeatureUsageController() {
  Trace("-> TFeatureUsageController.Destroy");
  Trace("TFeatureUsageController.Destroy: Before TerminateQueue");
  if (Worker_) Queue(kTypeNames[ctTRM]);
  Ending_ = true;
  Trace("TFeatureUsageController.Destroy: After TerminateQueue");
  if (Worker_) {
    Trace("TFeatureUsageController.Destroy: Waiting for FCacheItemWorker.WaitForWithTimeout");
    std::unique_lock<std::mutex> lock(CountLock_);
    const bool done = CountChanged_.wait_for(lock, std::chrono::milliseconds(Env_.EndWaitMs),
                                             [this] { return Handled_ >= Queued_; });
    lock.unlock();
    if (!done) {
      // The calls in flight are cancelled rather than the thread killed:
      // the termination step then saves the counts and the worker ends.
      Trace("TFeatureUsageController.Destroy: FCacheItemWorker.WaitForWithTimeout is STILL_ACTIVE - about to cancel");
      Cancelled_ = true;
      {
        std::lock_guard<std::mutex> guard(ClientLock_);
        if (Client_) Client_->Cancel();
      }
      lock.lock();
      CountChanged_.wait(lock, [this] { return Handled_ >= Queued_; });
      lock.unlock();
      Trace("TFeatureUsageController.Destroy: FCacheItemWorker cancelled and joined");
    } else {
      Trace("TFeatureUsageController.Destroy: FCacheItemWorker terminated naturally");
    }
    Worker_.reset();
  }
  Trace("TFeatureUsageController.Destroy: Destroying FIdIPWatch");
  Env_.Online = nullptr;
  Trace("TFeatureUsageController.Destroy: Destroyed FIdIPWatch");
  Trace("<- TFeatureUsageController.Destroy");
}

void TFeatureUsageController::Queue(const std::string& Item) {
  {
    std::lock_guard<std::mutex> guard(CountLock_);
    ++Queued_;
  }
  Worker_->AddWork(std::make_unique<TSLinkStringElement>(Item));
}

bool TFeatureUsageController::Idle() {
  std::lock_guard<std::mutex> guard(CountLock_);
  return Handled_ >= Queued_;
}

void TFeatureUsageController::RecordFeatureUsage(std::int32_t Activity) {
  try {
    if (!Worker_ || Ending_ || Worker_->Terminated()) return;
    {
      std::lock_guard<std::mutex> guard(Cache_->Lock);
      if (DayNumber(Env_.Now()) > DayNumber(Cache_->CacheDay) && !EodQueued_.exchange(true))
        Queue(kTypeNames[ctEOD]);
    }
    Queue(std::string(kTypeNames[ctITM]) + "|" + IntToStr(Activity));
  } catch (...) {
  }
}

void TFeatureUsageController::ProcessItem(const std::string& Item) {
  std::int64_t last;
  {
    std::lock_guard<std::mutex> guard(TimedLock_);
    last = LastTimed_;
  }
  // The hourly transmission goes first; the item that noticed it is still
  // counted afterwards, so no event is lost to it.
  if (Env_.TickCount() - last >= kHourMs) TransmitCache(ctTME);
  switch (TypeOf(Item)) {
    case ctITM:
      if (Item.size() > 6) {
        std::int64_t number = 0;
        if (TryStrToInt(Item.substr(6), number)) Cache_->Count(IntToStr(number));
      }
      break;
    case ctTRM:
      TransmitCache(ctTRM);
      Worker_->Terminate();
      break;
    case ctSOD:
      LoadTodayFile();
      TransmitCache(ctSOD);
      break;
    case ctEOD: TransmitCache(ctEOD); break;
    default: break;
  }
}

void TFeatureUsageController::TransmitCache(TCacheItemType Kind) {
  static const char* const names[] = {"NA", "ITM", "TRM", "SOD", "EOD", "TME"};
  Trace("-> TFeatureUsageController.TransmitCache");
  Trace(std::string("TFeatureUsageController.TransmitCache: -> ") + names[Kind]);
  auto clearItems = [this] {
    std::lock_guard<std::mutex> guard(Cache_->Lock);
    Cache_->Items.clear();
  };
  switch (Kind) {
    case ctTRM:
      if (IsOnline() && Transmit(*Cache_))
        clearItems();
      else if (!Cache_->Items.empty())
        Cache_->SaveToFile();
      break;
    case ctSOD: {
      DeleteOldDayFiles();
      if (!IsOnline()) break;
      const TDateTime today = DateOf(Env_.Now());
      for (int back = 1; back <= 5; ++back) {
        TFeatureUsageCache old;
        old.AccountName = Cache_->AccountName;
        old.SoftwareID = Cache_->SoftwareID;
        old.SoftwareVersion = Cache_->SoftwareVersion;
        old.CacheFolder = Cache_->CacheFolder;
        const std::string file = old.DayFileName(today - back);
        std::error_code ec;
        if (!fs::exists(file, ec)) continue;
        if (old.LoadFromFile(file) && Transmit(old)) fs::remove(file, ec);
      }
      break;
    }
    case ctEOD:
      if (!IsOnline() || !Transmit(*Cache_)) {
        if (!Cache_->Items.empty()) Cache_->SaveToFile();
      }
      {
        std::lock_guard<std::mutex> guard(Cache_->Lock);
        Cache_->Items.clear();
        Cache_->CacheDay = Env_.Now();
        EodQueued_ = false;
      }
      break;
    case ctTME:
      LastTimed_ = Env_.TickCount();
      if (IsOnline() && Transmit(*Cache_)) clearItems();
      break;
    default: break;
  }
  Trace(std::string("TFeatureUsageController.TransmitCache: <- ") + names[Kind]);
  Trace("<- TFeatureUsageController.TransmitCache");
}

void TFeatureUsageController::LoadTodayFile() {
  const TDateTime today = Env_.Now();
  const std::string file = Cache_->DayFileName(today);
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  if (Cache_->LoadFromFile(file)) {
    std::lock_guard<std::mutex> guard(Cache_->Lock);
    Cache_->CacheDay = today;
    fs::remove(file, ec);
  }
}

void TFeatureUsageController::DeleteOldDayFiles() {
  std::error_code ec;
  const int today = DayNumber(Env_.Now());
  for (fs::directory_iterator it(Cache_->CacheFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path p = it->path();
    if (!SameText(p.extension().string(), ".fua")) continue;
    const TDateTime day = YYYYMMDDToDateChecked(p.stem().string(), true);
    if (day > 0 && today - DayNumber(day) > 6) {
      std::error_code rc;
      fs::remove(p, rc);
    }
  }
}

bool TFeatureUsageController::Transmit(TFeatureUsageCache& Cache) {
  std::lock_guard<std::mutex> guard(Cache.Lock);
  if (Cache.Items.empty()) return true;
  std::string pairs;
  for (const TCacheItem& item : Cache.Items) {
    if (!pairs.empty()) pairs += ',';
    pairs += item.Key + "=" + IntToStr(item.Count);
  }
  if (pairs.empty() || Env_.ServiceAddress.empty() || Cancelled_) return false;
  std::string base = Env_.ServiceAddress;
  // The counts go with the account name: only over https.
  if (base.find("://") == std::string::npos) base = "https://" + base;
  while (!base.empty() && base.back() == '/') base.pop_back();
  const std::string url = Format("%s/%s?", base.c_str(), kServicePath);
  try {
    platform::RequireHttps(url, kUsageServiceSetting);
  } catch (const std::exception& e) {
    // Nothing of the usage reports is shown; the counts stay for later.
    Trace(std::string("TFeatureUsageController.Transmit: ") + e.what());
    return false;
  }
  try {
    platform::THttpSettings settings;
    settings.ConnectTimeoutMs = Env_.TimeoutMs;
    settings.ReadTimeoutMs = Env_.TimeoutMs;
    platform::THttpClient client(settings);
    {
      std::lock_guard<std::mutex> g(ClientLock_);
      if (Cancelled_) return false;
      Client_ = &client;
    }
    struct TForget {
      TFeatureUsageController* c;
      ~TForget() {
        std::lock_guard<std::mutex> g(c->ClientLock_);
        c->Client_ = nullptr;
      }
    } forget{this};
    const platform::THttpReply reply = client.PostForm(url, {{"AccountName", Cache.AccountName},
                                                              {"SoftwareID", IntToStr(Cache.SoftwareID)},
                                                              {"SoftwareVersion", Cache.SoftwareVersion},
                                                              {"DataValuePairs", pairs}});
    return Lower(reply.Body).find("<result>true</result>") != std::string::npos;
  } catch (const std::exception&) {
    return false;
  }
}

void TFeatureUsageController::Trace(const std::string& Message) {
  if (!Debug_) return;
  std::ostringstream id;
  id << std::this_thread::get_id();
  const std::string line = "Thread: " + id.str() + ", " + Message;
  if (Env_.TraceOut)
    Env_.TraceOut(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

// --- the factory -------------------------------------------------------------

std::string UsageSoftwareVersion() {
  int v[4] = {0, 0, 0, 0};
  std::sscanf(ProgramFileVersion().c_str(), "%d.%d.%d.%d", &v[0], &v[1], &v[2], &v[3]);
  return Format("%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
}

std::unique_ptr<IFeatureUsageController> CreateFeatureUsageController(const std::string& Login,
                                                                      std::int32_t ProductNumber,
                                                                      const std::string& Folder) {
  TFeatureUsageEnvironment env;
  std::shared_ptr<INetworkWatcher> watcher = CreateSystemNetworkWatcher();
  env.Online = [watcher] { return watcher && watcher->Connected(); };
  if (TMIVOKelvarnSettings* settings = KelvarnSettings()) {
    env.ServiceAddress = settings->ReadString("Online", "UsageServiceAddress", "");
    env.ProgramFolder = settings->ProgramFolder();
  }
  return std::make_unique<TFeatureUsageController>(Login, Folder, UsageSoftwareVersion(), ProductNumber,
                                                   std::move(env));
}

}  // namespace mivo
