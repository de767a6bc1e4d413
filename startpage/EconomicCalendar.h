#pragma once
// The economic reports of a day and their events, fetched from the
// data-on-demand service ("calendarentries") and kept on disk one file per
// day, so that a day fetched once is shown again without a request.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "online/MivoThread.h"

namespace mivo {

struct TCalendarElement {
  std::int32_t ReportId = 0;
  std::string Title;
  TDateTime DataDate = 0;
};

struct TCalendarEntry {
  std::string Title;
  TDateTime EventTime = 0;  // universal time, as sent
  TDateTime LocalTime = 0;
};

class TMivoDailyCalendarEntriesThread : public TMivoThread {
public:
  TMivoDailyCalendarEntriesThread();
  ~TMivoDailyCalendarEntriesThread() override;
  // The reply text, kept only from a code-0 reply.
  std::string Reply;
  void ProcessReply(const std::string& reply) override;
};

class TCalendarEntriesDataSource {
public:
  using TReports = std::vector<TCalendarElement>;
  using TEntries = std::vector<TCalendarEntry>;

  TCalendarEntriesDataSource();
  ~TCalendarEntriesDataSource();

  std::map<std::string, TReports> ReportsByDate;  // key: the day as "yyyymmdd"
  std::map<std::string, TEntries> EntriesByReport;
  TDateTime SelectedDate = 0;
  const TReports* DayReports = nullptr;
  std::int32_t SelectedReport = -1;
  const TEntries* CurrentEntries = nullptr;
  std::string CacheFolder;  // ends with "/"
  TMivoDailyCalendarEntriesThread* Thread = nullptr;
  std::int32_t RequestNumber = 0;
  // With the source after a load or a request, with none after a change of day.
  std::function<void(TCalendarEntriesDataSource*)> OnChanged;
  // The grid reloads.
  std::function<void()> OnReload;

  void SetCacheFolder(const std::string& Folder);
  void SelectDate(TDateTime Date);
  void SelectReport(std::int32_t ReportId);
  void RefreshDay();
  void LoadDay(bool Force, TDateTime Date);
  int DayReportCount() const { return DayReports ? static_cast<int>(DayReports->size()) : 0; }
  const TCalendarElement* GetDayReport(int Index) const;
  int RowCount() const { return CurrentEntries ? static_cast<int>(CurrentEntries->size()) : 0; }
  std::string DayFile(TDateTime Date) const;
  // Reads a reply text; days and reports add to those held.
  void Parse(const std::string& Text);

private:
  void SelectDayReports();
  void SelectEntries();
  void ConvertTimes();
  void Reply(TMivoDailyCalendarEntriesThread& Thread);
  void RequestEnded(TMivoThread* Thread);
  // Its requests' remote-action entries; they leave the log with it.
  TRemoteActionRows rows_;
};

}  // namespace mivo
