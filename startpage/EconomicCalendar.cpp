#include "startpage/EconomicCalendar.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Formatting.h"
#include "core/GeneralUtils.h"
#include "platform/SystemUtils.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {

std::string DayKey(TDateTime d) { return FormatDateTime("yyyymmdd", d); }

// Attribute names are read without regard to their letter case.
std::string Attr(const platform::TXmlParser& p, const std::string& name) {
  for (const auto& a : p.CurAttr())
    if (SameText(a.Name, name)) return a.Value;
  return std::string();
}

// Local time minus universal time, in days, to the minute.
double LocalBias() {
  const double bias = SystemNow() - UnixToDateTime(static_cast<std::int64_t>(std::time(nullptr)));
  return std::round(bias * 24 * 60) / (24 * 60);
}

std::string Setting(std::string (TMIVOKelvarnSettings::*get)(bool)) {
  try {
    return (KelvarnSettings()->*get)(false);
  } catch (const std::exception&) {
    return std::string();
  }
}

}  // namespace

TMivoDailyCalendarEntriesThread::TMivoDailyCalendarEntriesThread() {
  FreeOnTerminate = true;
  URL = ServiceURL(ServerAddress, "MivoDODWebSrvP", "calendarentries");
}

TMivoDailyCalendarEntriesThread::~TMivoDailyCalendarEntriesThread() { StopThread(); }

void TMivoDailyCalendarEntriesThread::ProcessReply(const std::string& reply) {
  // The base hands a -101 body here too: only a code-0 reply is a calendar.
  if (ErrorCode != 0) return;
  platform::TXmlParser parser;
  BeginWalk(parser, reply);
  const TParserReset reset{Parser};
  while (NextPart(parser)) {
  }
  if (!EndWalk(parser)) return;
  Reply = reply;
  Failed = false;
}

TCalendarEntriesDataSource::TCalendarEntriesDataSource() = default;

TCalendarEntriesDataSource::~TCalendarEntriesDataSource() {
  if (Thread) {
    Thread->OnTerminate = nullptr;
    TRemoteActionEntry finish;
    finish.Kind = 3;
    finish.RequestId = RequestNumber;
    finish.Failed = false;
    LogRemoteAction(finish);
    Thread->Terminate();  // it frees itself once it has stopped
    Thread = nullptr;
  }
}

void TCalendarEntriesDataSource::SetCacheFolder(const std::string& Folder) {
  CacheFolder = Folder;
  if (CacheFolder.empty() || CacheFolder.back() != '/') CacheFolder += '/';
}

std::string TCalendarEntriesDataSource::DayFile(TDateTime Date) const {
  return CacheFolder + "Daily_Calendar_Entries_" + DayKey(Date);
}

const TCalendarElement* TCalendarEntriesDataSource::GetDayReport(int Index) const {
  return Index >= 0 && Index < DayReportCount() ? &(*DayReports)[static_cast<std::size_t>(Index)] : nullptr;
}

void TCalendarEntriesDataSource::Parse(const std::string& Text) {
  platform::TXmlParser parser;
  parser.LoadFromString(Text);
  while (parser.Scan()) {
    const auto kind = parser.CurPartType();
    if (kind != platform::ptStartTag && kind != platform::ptEmptyTag) continue;
    if (parser.CurName() == "CalendarReportTitle") {
      TCalendarElement e;
      e.ReportId = static_cast<std::int32_t>(StrToIntNaN(Attr(parser, "CalendarReportID")));
      e.DataDate = DDMMYYYYToDate(Attr(parser, "DataDate"));
      e.Title = Attr(parser, "Title");
      if (e.DataDate > 0) ReportsByDate[DayKey(e.DataDate)].push_back(e);
    } else if (parser.CurName() == "CalendarEntry") {
      TCalendarEntry e;
      e.Title = Attr(parser, "Title");
      const std::string when = Attr(parser, "DataDateTime");
      e.EventTime = DDMMYYYYToDate(when.substr(0, 10));
      if (when.size() > 10) {
        std::string time = Trim(when.substr(10));
        int h = 0, m = 0, s = 0;
        if (std::sscanf(time.c_str(), "%d:%d:%d", &h, &m, &s) >= 2 && h >= 0 && h < 24 && m >= 0 && m < 60 &&
            s >= 0 && s < 60)
          e.EventTime += (h * 3600 + m * 60 + s) / 86400.0;
      }
      EntriesByReport[Attr(parser, "CalendarReportID")].push_back(e);
    }
  }
}

void TCalendarEntriesDataSource::SelectDayReports() {
  auto it = ReportsByDate.find(DayKey(SelectedDate));
  DayReports = it == ReportsByDate.end() ? nullptr : &it->second;
  SelectedReport = DayReports && !DayReports->empty() ? DayReports->front().ReportId : -1;
}

void TCalendarEntriesDataSource::SelectEntries() {
  auto it = EntriesByReport.find(std::to_string(SelectedReport));
  CurrentEntries = SelectedReport < 0 || it == EntriesByReport.end() ? nullptr : &it->second;
}

void TCalendarEntriesDataSource::ConvertTimes() {
  const double bias = LocalBias();
  for (auto& [report, entries] : EntriesByReport)
    for (auto& e : entries) e.LocalTime = e.EventTime + bias;
}

void TCalendarEntriesDataSource::SelectReport(std::int32_t ReportId) {
  SelectedReport = ReportId;
  SelectEntries();
  if (OnReload) OnReload();
}

void TCalendarEntriesDataSource::LoadDay(bool Force, TDateTime Date) {
  if (!Force) {
    std::ifstream in(DayFile(Date), std::ios::binary);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      if (in.good() || in.eof()) {
        Parse(text.str());
        SelectDayReports();
        SelectEntries();
        ConvertTimes();
        if (OnReload) OnReload();
        if (OnChanged) OnChanged(this);
        return;
      }
    }
  }
  auto* t = new TMivoDailyCalendarEntriesThread();
  t->AccountName = Setting(&TMIVOKelvarnSettings::GetLoginID);
  t->Password = Setting(&TMIVOKelvarnSettings::GetLoginPassword);
  t->UniqueID = platform::GetSystemDriveSerial();
  t->RequestXML = "DataDate=" + DayKey(Date);
  t->OnTerminate = [this](TMivoThread* w) { RequestEnded(w); };
  Thread = t;
  RequestNumber = GlobalProperties()->NextSequenceNumber();
  TRemoteActionEntry start;
  start.Kind = 2;
  start.RequestId = RequestNumber;
  start.Failed = true;
  start.Caption1 = "Calendar Entries";
  start.Caption2 = "Commentary";
  rows_.Log(start);
  t->Resume();
}

void TCalendarEntriesDataSource::Reply(TMivoDailyCalendarEntriesThread& T) {
  // Only a whole code-0 calendar is kept for the day; a day without data
  // and every error are asked for again next time.
  if (T.Reply.find("nodata") == std::string::npos) {
    std::error_code ec;
    fs::create_directories(CacheFolder, ec);
    std::ofstream out(DayFile(SelectedDate), std::ios::binary | std::ios::trunc);
    out << T.Reply;
  }
  Parse(T.Reply);
}

void TCalendarEntriesDataSource::RequestEnded(TMivoThread* W) {
  auto* t = static_cast<TMivoDailyCalendarEntriesThread*>(W);
  if (!t->Failed && t->ErrorCode == 0 && !t->Reply.empty()) Reply(*t);
  SelectDayReports();
  SelectEntries();
  ConvertTimes();
  TRemoteActionEntry finish;
  finish.Kind = 3;
  finish.RequestId = RequestNumber;
  finish.Failed = t->Failed;
  finish.ErrorMessage = t->ErrorMessage;
  finish.ErrorCode = t->ErrorCode;
  LogRemoteAction(finish);
  Thread = nullptr;
  if (OnReload) OnReload();
  if (OnChanged) OnChanged(this);
}

void TCalendarEntriesDataSource::RefreshDay() {
  if (Thread) return;
  ReportsByDate.clear();
  EntriesByReport.clear();
  DayReports = nullptr;
  CurrentEntries = nullptr;
  SelectedReport = -1;
  LoadDay(true, SelectedDate);
}

void TCalendarEntriesDataSource::SelectDate(TDateTime Date) {
  if (Thread || DayKey(Date) == DayKey(SelectedDate)) return;
  SelectedDate = DateOf(Date);
  SelectDayReports();
  if (DayReports) {
    SelectEntries();
    if (OnReload) OnReload();
  } else {
    CurrentEntries = nullptr;
    LoadDay(false, SelectedDate);
  }
  if (OnChanged) OnChanged(nullptr);
}

}  // namespace mivo
