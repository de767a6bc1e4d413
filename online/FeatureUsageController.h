#pragma once
// The usage controller: counts each recorded activity number per day in
// memory and reports the counts to the usage service at the start and end
// of a day, once an hour and when the program ends. What could not be sent
// waits in day files ("yyyymmdd.fua" in the cache folder) until a later
// start sends them. The work runs on a queue-driven worker; nothing of it is
// ever shown to the user.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "settings/NeighbourServices.h"

namespace mivo {

namespace platform {
class THttpClient;
}

struct TCacheItem {
  std::string Key;  // the activity number as decimal text
  std::int32_t Count = 0;
};

// One day's counts and the identity they are reported under.
class TFeatureUsageCache {
public:
  std::mutex Lock;
  std::string AccountName;
  TDateTime CacheDay = 0;
  std::vector<TCacheItem> Items;
  std::int32_t SoftwareID = 0;
  std::string SoftwareVersion;
  std::string CacheFolder;  // ends with '/'

  // Adds one to the key's count (keys compared ignoring case).
  void Count(const std::string& Key);
  // The day file of a day: folder + yyyymmdd + ".fua".
  std::string DayFileName(TDateTime Day) const;
  // The day-file bytes of the account, id, version and items.
  std::string Encode() const;
  // Replaces account, id, version and items from day-file bytes; raises on
  // damaged data (the fields read so far stay).
  void Decode(const std::string& Bytes);
  // Under the lock: writes the day file of the cache day (a read-only file
  // of that name is replaced). Raises on write errors.
  void SaveToFile();
  // Under the lock: reads the file; false (nothing changed beyond what was
  // read) when it is missing or damaged.
  bool LoadFromFile(const std::string& FileName);
};

// Kinds of queued work, in order; an item's text starts with the name.
enum TCacheItemType { ctNA, ctITM, ctTRM, ctSOD, ctEOD, ctTME };

// What the controller needs from around it; tests replace each.
struct TFeatureUsageEnvironment {
  std::function<TDateTime()> Now;                  // the date and time
  std::function<std::int64_t()> TickCount;         // milliseconds, rising
  std::function<bool()> Online;                    // the network watcher's state
  std::string ServiceAddress;                      // base address; empty: nothing is posted
  std::string ProgramFolder;                       // "debug.txt" there switches the trace on
  std::function<void(const std::string&)> TraceOut;  // the debugger output
  long TimeoutMs = 1000;                           // connect and read
  long EndWaitMs = 5000;                           // how long the end waits before cancelling
};

class TCacheItemWorker;

class TFeatureUsageController : public IFeatureUsageController {
public:
  TFeatureUsageController(const std::string& Account, const std::string& CacheFolder,
                          const std::string& SoftwareVersion, std::int32_t SoftwareID,
                          TFeatureUsageEnvironment Environment);
  ~TFeatureUsageController() override;

  void RecordFeatureUsage(std::int32_t Activity) override;

  // Posts one cache's counts; true on "<result>true</result>". No items is
  // success without a post. Worker thread (tests call it directly too).
  bool Transmit(TFeatureUsageCache& Cache);
  // Worker thread.
  void ProcessItem(const std::string& Item);
  // The day's counts (tests read them once the worker is idle).
  TFeatureUsageCache& DayCache() { return *Cache_; }
  // True once every queued item was handled (tests wait on it).
  bool Idle();
  bool DebugFlag() const { return Debug_; }

private:
  void TransmitCache(TCacheItemType Kind);
  void LoadTodayFile();
  void DeleteOldDayFiles();
  void Trace(const std::string& Message);
  void Queue(const std::string& Item);
  bool IsOnline() const { return Env_.Online && Env_.Online(); }

  friend class TCacheItemWorker;
  TFeatureUsageEnvironment Env_;
  bool Debug_ = false;
  std::unique_ptr<TFeatureUsageCache> Cache_;
  std::unique_ptr<TCacheItemWorker> Worker_;
  std::mutex TimedLock_;
  std::int64_t LastTimed_ = 0;
  std::atomic<bool> Ending_{false};
  std::atomic<bool> EodQueued_{false};  // one end of day per change of date
  // The post in flight, so that the end can cancel it.
  std::mutex ClientLock_;
  platform::THttpClient* Client_ = nullptr;
  std::atomic<bool> Cancelled_{false};
  // Queued and handled items, for the end's wait and for Idle.
  std::mutex CountLock_;
  std::condition_variable CountChanged_;
  std::int64_t Queued_ = 0, Handled_ = 0;
};

// The factory the shell calls: the program's version, the setting's service
// address, the system network watcher and the real clocks.
std::unique_ptr<IFeatureUsageController> CreateFeatureUsageController(const std::string& Login,
                                                                      std::int32_t ProductNumber,
                                                                      const std::string& Folder);
// The version text "%d.%d.%d.%d" of the program's version numbers.
std::string UsageSoftwareVersion();

}  // namespace mivo
