#pragma once
// The "Economic Reports Calendar" window: the reports of the chosen day, the
// events of the chosen report in local time, general headlines beside them,
// and the offline day files it keeps.
#include <QToolBar>

#include <memory>

#include "core/forms/SubjectForms.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/kit/forms/MainFrameInterface.h"
#include "startpage/EconomicCalendar.h"
#include "startpage/forms/NewsHeadlinesFrame.h"

class QCalendarWidget;
class QListWidget;
class QTableWidget;

namespace mivo {

inline constexpr const char* kEconomicCalendarClass = "Economic Reports Calendar";

class TfrmKXCalendarEntries : public TSubjectForm, public IOpenedWindow, public IWindowToolbar {
  Q_OBJECT
public:
  explicit TfrmKXCalendarEntries(QWidget* Owner = nullptr);
  ~TfrmKXCalendarEntries() override;
  static constexpr int kHelpContext = 21035;
  // The first day with report data.
  static constexpr int kFirstDay = 39211;

  std::string GetTabCaption() override { return kEconomicCalendarClass; }
  std::string GetWindowTitle() override { return kEconomicCalendarClass; }
  std::string GetDescription() override { return kEconomicCalendarClass; }
  std::string GetGroupName() override { return "Commentary"; }
  QToolBar* GetChildToolbar() override { return tools_; }

  TCalendarEntriesDataSource& Source() { return *source_; }
  TSorvaneNewsFrame* NewsFrame() const { return news_; }
  // A day chosen in the calendar.
  void ChooseDay(TDateTime Date);
  void Refresh();
  void DeleteOfflineContent();
  // The folder of the day files ("CalendarEvents" beside the program).
  std::string CacheFolder() const;

private:
  void Changed(TCalendarEntriesDataSource* Source);
  void ReloadGrid();
  QToolBar* tools_;
  QListWidget* titles_;
  QCalendarWidget* calendar_;
  QTableWidget* grid_;
  TSorvaneNewsFrame* news_;
  std::unique_ptr<TCalendarEntriesDataSource> source_;
  TDateTime wanted_ = 0;
  int steps_ = 0;
  bool filling_ = false;
};

}  // namespace mivo
