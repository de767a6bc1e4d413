#pragma once
// The catalogue of pre-computed lists: the scan service publishes the
// results of a set of daily market scans; the catalogue files them by
// country, list type, group and subgroup with their result counts, keeps
// the catalogue document ("MivoLists.xml") in a folder of its date below
// "PrecomputedLists" and fetches a list's results on demand into a scan
// result file beside it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "online/MivoThread.h"
#include "scanner/ScannerResults.h"

namespace mivo {

class TMivoScanThread;
class TCountryGroupList;

// Availability bits, and the feature bits of a list.
inline constexpr std::uint8_t kAvailDaily = 1u << 0, kAvailWeekly = 1u << 1;
inline constexpr std::uint8_t kFeatureChart = 1u << 1, kFeatureTradeSetup = 1u << 2;
// The list types and their names.
inline constexpr int kVireldoListType = 0, kMivoListType = 1;
const char* ListTypeName(int ListType);

class TDownloadList {
public:
  TDownloadList();
  virtual ~TDownloadList();
  TDownloadList(const TDownloadList&) = delete;
  TDownloadList& operator=(const TDownloadList&) = delete;

  std::uint8_t Availability = kAvailDaily;
  std::string Country;
  std::int32_t DailyCount = 0, WeeklyCount = 0;
  TDateTime Date = 0;
  bool Loaded = false;
  std::string GroupName;
  int ListType = kMivoListType;
  std::string ScanName;
  std::int32_t ListId = 0;
  std::int32_t SortOrder = 99999;
  std::function<void(TDownloadList*)> OnLoaded;
  std::int32_t DailyOptionableCount = 0, WeeklyOptionableCount = 0;
  std::int32_t DisplayMode = 0;
  std::uint8_t Features = 0;
  std::unique_ptr<TScanerResult> Results;
  TDateTime Modified = 0;
  std::string SubGroupName, SuperGroup;
  std::string Lamc = "-", Memc = "-", Smmc = "-", Mimc = "-";
  std::string Mimc2 = "-", Smmc2 = "-", Lamc2 = "-", Memc2 = "-";
  bool Strs = false;

  // The results file below the folder; empty when the country or the scan
  // name cannot be a file name (a separator, "..", a drive or NUL), and
  // then results are neither stored nor read.
  std::string ResultsFile(const std::string& ListsFolder) const;
  std::string ListsFolder;  // the catalogue's "PrecomputedLists/" folder
  std::function<bool()> IsOnline;  // the global services' state unless set

  bool LoadResults();
  void SaveResults();
  void SetDisplayMode(std::int32_t Mode) { DisplayMode = Mode; }
  virtual void Download() {}
};

class TMivoDownloadList : public TDownloadList {
public:
  ~TMivoDownloadList() override;
  void Download() override;
  // The request document of the download.
  std::string DownloadRequest() const;
  TMivoScanThread* Worker = nullptr;

private:
  void DownloadFinished(TMivoScanThread* Thread);
  std::int32_t LogId_ = 0;
  TRemoteActionRows rows_;  // its download's entry goes with it
};

struct TDownloadListSubGroup {
  std::string Name;
  std::vector<TDownloadList*> Lists;  // not owned
};

class TDownloadListGroup {
public:
  std::string GroupName, SuperGroup;
  int ListType = kMivoListType;
  std::vector<std::unique_ptr<TDownloadList>> Lists;
  // Lists with the feature bit (any list for 0) and the availability bit.
  int CountLists(std::uint8_t Feature, std::uint8_t Availability) const;
  // The n-th list with the feature bit; -1 when none (bits above 7 never match).
  int IndexOfNth(unsigned Feature, int N) const;
};

class TDownloadListGroupList {
public:
  std::string CountryName;
  std::vector<std::string> SelectedNames;
  std::vector<std::unique_ptr<TDownloadListGroup>> Groups;
  std::vector<std::unique_ptr<TDownloadListSubGroup>> SubGroups;

  void AddList(std::unique_ptr<TDownloadList> List);
  int IndexOf(int ListType, const std::string& GroupName) const;
  TDownloadListGroup* GetItem(int Index) const { return Groups[static_cast<std::size_t>(Index)].get(); }
  int IndexOfNthWithLists(int ListType, std::uint8_t Feature, int N) const;
  int CountWithLists(int ListType, std::uint8_t Feature) const;
  void SelectLists(const std::string& SelectionText);
  void LoadAllResults();
};

// The catalogue worker ("GetResultList"): a plain "FromDate=" request and a
// reply kept as it came.
class TMivoPrecomputedThread : public TMivoThread {
public:
  TMivoPrecomputedThread();
  ~TMivoPrecomputedThread() override;
  void SetFromDate(TDateTime Date);
  TDateTime FromDate = 0;
  std::string ReplyText;

protected:
  void ProcessReply(const std::string& Reply) override;
};

class TCountryGroupList {
public:
  TCountryGroupList();
  ~TCountryGroupList();
  TCountryGroupList(const TCountryGroupList&) = delete;
  TCountryGroupList& operator=(const TCountryGroupList&) = delete;

  int Period = 0;  // 0 daily, 1 weekly
  TMivoPrecomputedThread* Worker = nullptr;
  std::vector<std::string> SelectedNames;
  std::string SelectionText;
  bool Loaded = false;
  std::function<void(TMivoThread*)> OnLoaded;
  bool OptionablesOnly = false;
  TDateTime Date = 0;
  std::vector<std::unique_ptr<TDownloadListGroupList>> Countries;
  // "PrecomputedLists/" of the program folder unless set.
  std::string Folder;
  // Whether the program is online; the global services unless set.
  std::function<bool()> IsOnline;

  bool Load(TDateTime Date, int RequestKind, bool Fetch, std::function<void(TMivoThread*)> OnLoaded);
  void ParseCatalogue(const std::string& Text);
  void SaveCatalogue(const std::string& Text, TDateTime Date);
  bool CatalogueExists() const;
  std::string CatalogueFile(TDateTime Date) const;
  TDownloadListGroupList* GetCountry(int Index) const { return Countries[static_cast<std::size_t>(Index)].get(); }
  int IndexOfCountry(const std::string& Name) const;
  TDownloadList* FindList(const std::string& Country, const std::string& ScanName) const;
  TDownloadList* FindListById(const std::string& Country, std::int32_t ListId) const;
  std::int32_t ResultCount(const TDownloadList& List) const;
  // The catalogue's countries that the user chose, sorted, each once.
  std::vector<std::string> CountryNames(const std::vector<std::string>& Chosen) const;
  void SelectLists(const std::string& CommaText, const std::string& SelectionText);
  void StopLoading();
  void AddList(std::unique_ptr<TDownloadList> List);
  void Clear();

private:
  void PrecomputedFinished(TMivoThread* Thread);
  std::string FolderPath() const;
  TRemoteActionRows rows_;  // its requests' entries go with it
};

}  // namespace mivo
